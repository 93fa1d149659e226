/*
 * Keeps an ordered list of texts, each with an optional object pointer, and converts it to and
 * from delimited text, line text and files. Edits announce themselves through Changing before and
 * Changed after, and both stay silent while an update is open. In a sorted list additions pass
 * through InsertSorted, which relies on Find's binary search, so the entries must stay in the
 * order that Compare defines. Parsers clear the list and feed it through Add, so sorting and the
 * duplicate rule apply to loaded text too.
 */
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QFile>
#include <algorithm>

TStringList::TStringList() = default;

TStringList::TStringList(const QStringList& lines)
{
    AddStrings(lines);
}

TStringList::TStringList(const TStringList& other)
    : TObject()
{
    Assign(other);
}

TStringList& TStringList::operator=(const TStringList& other)
{
    // Assign begins by clearing this list, which would empty the source as well if both were the
    // same object.
    if (this != &other)
        Assign(other);
    return *this;
}

// Deletes the attached objects only when the list owns them, and raises no events.
TStringList::~TStringList()
{
    if (FOwnsObjects)
        for (Item& it : FItems)
            delete it.object;
}

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TStringList::FreeObject(TObject* object)
{
    if (FOwnsObjects)
        delete object;
}

void TStringList::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

void TStringList::Changing()
{
    if (FUpdateCount == 0 && OnChanging)
        OnChanging(this);
}

// Calls may nest: only the one that brings the count to zero raises OnChange, once for the whole
// group and even if nothing was altered. A call with no open update is ignored.
void TStringList::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

int TStringList::Compare(const QString& a, const QString& b) const
{
    return FCaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

const QString& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return FItems[size_t(index)].text;
}

void TStringList::SetStrings(int index, const QString& s)
{
    CheckIndex(index);
    // Replacing a text in place could put it out of order and mislead the binary search, so a
    // sorted list refuses it.
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    Changing();
    FItems[size_t(index)].text = s;
    Changed();
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return FItems[size_t(index)].object;
}

void TStringList::SetObjects(int index, TObject* object)
{
    CheckIndex(index);
    Changing();
    FItems[size_t(index)].object = object;
    Changed();
}

// Find sets the index in both cases: to the match, or to the place where the text belongs. With
// dupIgnore the existing entry's index is returned, the object passed in is not stored and no
// event is raised. With dupAccept the new entry goes before its equals.
int TStringList::InsertSorted(const QString& s, TObject* object)
{
    int index;
    if (Find(s, index)) {
        switch (FDuplicates) {
        case dupIgnore:
            return index;
        case dupError:
            throw EStringListError(QStringLiteral("String list does not allow duplicates"));
        case dupAccept:
            break;
        }
    }
    Changing();
    FItems.insert(FItems.begin() + index, Item{s, object});
    Changed();
    return index;
}

int TStringList::Add(const QString& s)
{
    return AddObject(s, nullptr);
}

// Returns the entry's actual position, which in a sorted list need not be the end.
int TStringList::AddObject(const QString& s, TObject* object)
{
    if (FSorted)
        return InsertSorted(s, object);
    Changing();
    FItems.push_back(Item{s, object});
    Changed();
    return Count() - 1;
}

void TStringList::AddStrings(const TStringList& other)
{
    // A copy of the entries first: a list may add its own entries to itself.
    const std::vector<Item> items = other.FItems;
    BeginUpdate();
    for (const Item& it : items)
        AddObject(it.text, it.object);
    EndUpdate();
}

void TStringList::AddStrings(const QStringList& other)
{
    BeginUpdate();
    for (const QString& s : other)
        Add(s);
    EndUpdate();
}

void TStringList::Insert(int index, const QString& s)
{
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const QString& s, TObject* object)
{
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    // An index equal to Count is valid here and appends, which is why CheckIndex, which rejects
    // it, is not used.
    if (index < 0 || index > Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    Changing();
    FItems.insert(FItems.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    Changing();
    // The pointer is saved before the entry goes, and the object is freed only once the list no
    // longer refers to it.
    TObject* object = FItems[size_t(index)].object;
    FItems.erase(FItems.begin() + index);
    FreeObject(object);
    Changed();
}

void TStringList::Clear()
{
    if (FItems.empty())
        return;
    Changing();
    std::vector<Item> old;
    // The entries are moved out first, so the list is already empty while the owned objects are
    // being destroyed.
    old.swap(FItems);
    for (Item& it : old)
        FreeObject(it.object);
    Changed();
}

void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FItems[size_t(index1)], FItems[size_t(index2)]);
    Changed();
}

// The new index counts positions after the entry has been taken out: moving 0 to 2 in a, b, c
// gives b, c, a.
void TStringList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Changing();
    Item it = FItems[size_t(curIndex)];
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, it);
    Changed();
}

// Takes over the entries together with the settings that their order depends on, so no new sort is
// needed. FOwnsObjects and the event handlers are not copied.
void TStringList::Assign(const TStringList& other)
{
    BeginUpdate();
    Clear();
    FSorted = other.FSorted;
    FCaseSensitive = other.FCaseSensitive;
    FDuplicates = other.FDuplicates;
    FDelimiter = other.FDelimiter;
    FQuoteChar = other.FQuoteChar;
    FNameValueSeparator = other.FNameValueSeparator;
    FStrictDelimiter = other.FStrictDelimiter;
    FLineBreak = other.FLineBreak;
    FItems = other.FItems; // objects are shared, never owned twice
    EndUpdate();
}

// Compares texts exactly, whatever the case setting, and ignores the attached objects.
bool TStringList::Equals(const TStringList& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].text != other.FItems[size_t(i)].text)
            return false;
    return true;
}

int TStringList::IndexOf(const QString& s) const
{
    if (FSorted) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(FItems[size_t(i)].text, s) == 0)
            return i;
    return -1;
}

// The name is what stands before the first separator; entries without one are passed over. The
// search is linear even in a sorted list, because the order is that of whole texts and not of
// names.
int TStringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& t = FItems[size_t(i)].text;
        const qsizetype at = t.indexOf(FNameValueSeparator);
        if (at >= 0 && Compare(t.left(at), name) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].object == object)
            return i;
    return -1;
}

// Binary search that needs the list in Compare order. Without a match, index is the insertion
// point: "bb" in a, b, c gives 2.
bool TStringList::Find(const QString& s, int& index) const
{
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(FItems[size_t(mid)].text, s);
        if (c < 0)
            lo = mid + 1;
        else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // With dupAccept the search goes on to the left to reach the first of several
                // equals: "b" in a, b, b, c gives 1. Otherwise one match is enough, and setting lo
                // to mid ends the loop, as hi is already below it.
                if (FDuplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::SetSorted(bool sorted)
{
    // The entries are put in order before the flag allows binary searches. Duplicates already
    // present are kept, and switching sorting off leaves the order as it is.
    if (sorted && !FSorted)
        Sort();
    FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool cs)
{
    if (cs == FCaseSensitive)
        return;
    FCaseSensitive = cs;
    // The old order may not hold under the new comparison, and Find would then miss entries.
    if (FSorted)
        Sort();
}

void TStringList::Sort()
{
    CustomSort([](TStringList& list, int a, int b) {
        return list.Compare(list.FItems[size_t(a)].text, list.FItems[size_t(b)].text);
    });
}

// The comparison gets indexes into the list as it stood before the sort, so FItems stays untouched
// until the swap at the end. For c, a, b the order becomes 1, 2, 0. Equal entries keep their
// relative order.
void TStringList::CustomSort(const TStringListSortCompare& compare)
{
    if (Count() < 2)
        return;
    Changing();
    // Sort a permutation with the caller's comparison of indexes into the current order, then apply it.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(FItems.size());
    for (int i : order)
        sorted.push_back(FItems[size_t(i)]);
    FItems.swap(sorted);
    Changed();
}

QString TStringList::Names(int index) const
{
    const QString& t = Strings(index);
    const qsizetype at = t.indexOf(FNameValueSeparator);
    return at < 0 ? QString() : t.left(at);
}

// An empty result can mean a missing name or an empty value; IndexOfName tells the two apart.
QString TStringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

// An empty value removes the entry, or does nothing if the name is absent. A new name goes through
// Add, so a sorted list puts it in its place.
void TStringList::SetValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString entry = name + FNameValueSeparator + value;
    if (i < 0)
        Add(entry);
    else {
        Changing();
        FItems[size_t(i)].text = entry;
        Changed();
    }
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& t = Strings(index);
    const qsizetype at = t.indexOf(FNameValueSeparator);
    return at < 0 ? QString() : t.mid(at + 1);
}

void TStringList::SetValueFromIndex(int index, const QString& value)
{
    // Names checks the index and throws if it is out of range, before FItems is accessed directly
    // below.
    const QString name = Names(index);
    if (value.isEmpty()) {
        Delete(index);
        return;
    }
    Changing();
    FItems[size_t(index)].text = name + FNameValueSeparator + value;
    Changed();
}

// Quotes an entry that the parser would otherwise split or misread. With a comma and double
// quotes, the entries a b and c give "a b",c unless the strict setting is on, when blanks need no
// quotes.
QString TStringList::DelimitedText() const
{
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FItems[size_t(i)].text;
        bool quote = false;
        for (QChar c : s)
            if (c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && c.unicode() <= ' '))
                quote = true;
        if (i > 0)
            out += FDelimiter;
        out += quote ? AnsiQuotedStr(s, FQuoteChar) : s;
    }
    // A single empty entry is written as a pair of quotes, since empty text would be read back as
    // a list with no entries.
    if (Count() == 1 && FItems[0].text.isEmpty())
        out = QString(2, FQuoteChar);
    return out;
}

// Unless the strict setting is on, blanks and control characters separate entries as the delimiter
// does, and those around a delimiter are skipped. With a comma and double quotes, the text a, "b
// ""c""", gives three entries: a, then b "c", then an empty one.
void TStringList::SetDelimitedText(const QString& text)
{
    BeginUpdate();
    Clear();
    const int n = int(text.size());
    int i = 0;
    auto isSpace = [&](QChar c) { return !FStrictDelimiter && c.unicode() <= ' '; };
    while (i < n && isSpace(text[i]))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == FQuoteChar) {
            ++i;
            while (i < n) {
                if (text[i] == FQuoteChar) {
                    // A doubled quote inside a quoted entry stands for one quote character; a
                    // single one ends the entry.
                    if (i + 1 < n && text[i + 1] == FQuoteChar) {
                        item += FQuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != FDelimiter && !isSpace(text[i]))
                item += text[i++];
        }
        Add(item);
        while (i < n && isSpace(text[i]))
            ++i;
        if (i < n && text[i] == FDelimiter) {
            ++i;
            while (i < n && isSpace(text[i]))
                ++i;
            if (i >= n)
                Add(QString()); // a trailing delimiter ends with an empty entry
        }
    }
    EndUpdate();
}

QString TStringList::CommaText() const
{
    // A new list supplies its own default delimiters, so this list's settings neither matter nor
    // change. The copy shares the object pointers and must not own them, or its destructor would
    // delete them.
    TStringList copy;
    copy.FItems = FItems;
    return copy.DelimitedText();
}

// SetDelimitedText takes its format from the fields, so they are set to the comma format for the
// call and put back afterwards.
void TStringList::SetCommaText(const QString& text)
{
    const QChar d = FDelimiter, q = FQuoteChar;
    const bool strict = FStrictDelimiter;
    FDelimiter = QLatin1Char(',');
    FQuoteChar = QLatin1Char('"');
    FStrictDelimiter = false;
    SetDelimitedText(text);
    FDelimiter = d;
    FQuoteChar = q;
    FStrictDelimiter = strict;
}

// Each entry is followed by a line break, the last one too; SetText adds no extra entry for that
// final break.
QString TStringList::Text() const
{
    QString out;
    for (const Item& it : FItems) {
        out += it.text;
        out += FLineBreak;
    }
    return out;
}

void TStringList::SetText(const QString& text)
{
    BeginUpdate();
    Clear();
    const int n = int(text.size());
    // Most texts break their lines with line feeds only: those are found by a quick search.
    const bool returns = text.contains(QLatin1Char('\r'));
    const auto nextBreak = [&](int from) {
        if (!returns)
            return int(text.indexOf(QLatin1Char('\n'), from));
        for (int i = from; i < n; ++i)
            if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n'))
                return i;
        return -1;
    };
    int start = 0;
    for (int i = nextBreak(0); i >= 0; i = nextBreak(start)) {
        Add(text.mid(start, i - start));
        // A carriage return followed by a line feed counts as one break, so "a\r\nb\rc" gives a, b
        // and c.
        if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last break is an entry only if there is some: "a\n" gives one entry, "a\n\n"
    // gives a and an empty one.
    if (start < n)
        Add(text.mid(start));
    EndUpdate();
}

// A null encoding means UTF-8, with or without a byte-order mark. The list is cleared only in
// SetText, after reading and decoding, so a file that cannot be opened leaves the entries as they
// were.
void TStringList::LoadFromFile(const QString& fileName, const char* encoding)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    QString text;
    if (encoding)
        text = DecodeText(bytes, QString::fromLatin1(encoding));
    else
        text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    SetText(text);
}

// A null encoding writes UTF-8 without a byte-order mark. Opening truncates the existing file
// before the new content is written.
void TStringList::SaveToFile(const QString& fileName, const char* encoding) const
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
    const QByteArray bytes = encoding ? EncodeText(Text(), QString::fromLatin1(encoding)) : Text().toUtf8();
    if (f.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, f.errorString()));
}

QStringList TStringList::ToQStringList() const
{
    QStringList r;
    r.reserve(Count());
    for (const Item& it : FItems)
        r << it.text;
    return r;
}
