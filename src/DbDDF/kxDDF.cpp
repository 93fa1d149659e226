/*
 * Reads the text definitions of database schemas and drives their application to a database,
 * leaving the creating and altering of tables to overrides. A processor holds database schemas,
 * which hold lists of named items whose definitions are parsed only when a table is processed.
 * ApplySchemaFromFile decides by time stamp or force option whether there is work, then calls the
 * virtual ApplySchema; ProcessTableDDF turns each table item into field and index definitions and
 * passes them to VerifyTable or CreateTable. Field lines take a quick path that copies no text,
 * and whatever it refuses goes through a slower one that reports faults. Faults in a definition
 * are logged and set ErrorsOccurred rather than stopping the run, so callers have to look at that
 * flag.
 */
#include "src/DbDDF/kxDDF.h"

#include "src/Db/DBAlias.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/NTRegistry.h"

#include <QtAlgorithms>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// For message texts: quotes inside the text are not doubled, so the result is not meant as an SQL
// literal or identifier.
QString Quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

// --- TDDFItem ---------------------------------------------------------------------------------------

TDDFItem::TDDFItem(const QString& name, const QString& definition)
    : Name(name)
    , Definition(definition)
{
}

TDDFItem::TDDFItem(const QString& name, const QString& definition, const QString& dropCommand, int minSQLServerVersion)
    : Name(name)
    , Definition(definition)
    , DropCommand(dropCommand)
{
    // Goes through the setter so that its lower bound of 8 also holds for items built here,
    // including those made by CopyFrom.
    SetMinSQLServerVersion(minSQLServerVersion);
}

// Gives the field lines read earlier, or null when they no longer belong to Definition. The test
// compares the address and length of the characters, not their content: as long as both strings
// share one buffer the text cannot differ. An equal text in a buffer of its own also gives null,
// which merely costs a fresh parse.
const TDDFKeptLines* TDDFItem::KeptLines() const
{
    // A changed Definition no longer shares the kept text's characters.
    if (!FKeptLines || FKeptLines->Text.size() != Definition.size() || FKeptLines->Text.constData() != Definition.constData())
        return nullptr;
    return FKeptLines.get();
}

void TDDFItem::SetMinSQLServerVersion(int value)
{
    // Anything up to 7 is stored as 8, so 0 or a negative number also means 8, while 9 stays 9.
    FMinSQLServerVersion = value > 7 ? value : 8;
}

// --- TDDFList ---------------------------------------------------------------------------------------

TDDFList::TDDFList()
    : TimeStamp(Now())
{
}

// The list becomes the owner. The item must not be null, because Find and CopyFrom dereference
// every entry.
void TDDFList::Add(std::unique_ptr<TDDFItem> item)
{
    FItems.push_back(std::move(item));
}

// Names are not checked for duplicates. The returned item belongs to the list; its address
// survives later additions, since the vector moves only the owning pointers, but not Clear.
TDDFItem* TDDFList::Add(const QString& name, const QString& definition)
{
    FItems.push_back(std::make_unique<TDDFItem>(name, definition));
    return FItems.back().get();
}

// Compares without case and returns the first match, so of two items with the same name the later
// one is never found here.
TDDFItem* TDDFList::Find(const QString& name) const
{
    for (const auto& item : FItems)
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

void TDDFList::Clear()
{
    FItems.clear();
    // An emptied list counts as new from this moment, as in the constructor.
    TimeStamp = Now();
}

// Makes new items, so the two lists share no ownership. The time stamp becomes that of the
// copying, set by Clear, and kept lines are not passed on, so the copies are parsed from their
// text. The other list must not be this one, as clearing comes first.
void TDDFList::CopyFrom(const TDDFList& other)
{
    Clear();
    for (const auto& item : other.FItems)
        FItems.push_back(std::make_unique<TDDFItem>(item->Name, item->Definition, item->DropCommand,
                                                    item->MinSQLServerVersion()));
}

// --- TDDFDatabaseSchema -----------------------------------------------------------------------------

TDDFDatabaseSchema::TDDFDatabaseSchema(const QString& name, bool /*flag*/)
    : Name(name)
    , TimeStamp(Now())
{
}

// Empties the three lists but leaves the schema's own name and time stamp as they are; the lists
// renew theirs.
void TDDFDatabaseSchema::Clear()
{
    Tables.Clear();
    Views.Clear();
    StoredProcs.Clear();
}

// --- Type letters -----------------------------------------------------------------------------------

TFieldType DDFFieldType(const QString& letter)
{
    // Checked before at(0), which must not be called on an empty text. The letters are matched
    // with case, so "s" is an unknown type.
    if (letter.size() != 1)
        throw Exception(QStringLiteral("Illegal field type - must be one character"));
    switch (letter.at(0).unicode()) {
    case 'A': return ftAutoInc;
    case 'B': return ftBoolean;
    case 'D': return ftDateTime;
    case 'F': return ftFloat;
    case 'L': return ftInteger;
    case 'M': return ftMemo;
    case 'N': return ftSmallint;
    case 'S': return ftString;
    case 'T': return ftTime;
    default: break;
    }
    throw Exception(QStringLiteral("Unknown field type ") + Quoted(letter));
}

// Checks the items of a field line and describes the first fault found, or returns a null text
// when there is none. The items must already be split, with count being their number; the count is
// tested first because the later checks index up to items[3]. For example, the items Name, S, 300,
// 0 give "the size 300 is outside 0 to 255", while the same size with type M passes.
QString DDFFieldLineProblem(const QStringList& items, int count)
{
    if (count != 4 && count != 5)
        return QStringLiteral("a field line has 4 or 5 items, this one has %1").arg(count);
    if (items[0].trimmed().isEmpty())
        return QStringLiteral("the field has no name");
    try {
        DDFFieldType(items[1]);
    } catch (const Exception& e) {
        // DDFFieldType reports a bad letter by throwing; here its message becomes the result, so
        // the caller needs no handler.
        return e.Message();
    }
    bool ok = false;
    const qlonglong size = items[2].trimmed().toLongLong(&ok);
    const qlonglong limit = items[1] == QLatin1String("S") ? 255 : 65535;
    if (!ok)
        return QStringLiteral("the size %1 is not a number").arg(Quoted(items[2]));
    if (size < 0 || size > limit)
        return QStringLiteral("the size %1 is outside 0 to %2").arg(size).arg(limit);
    items[3].trimmed().toLongLong(&ok);
    if (!ok)
        return QStringLiteral("the required flag %1 is not a number").arg(Quoted(items[3]));
    return QString();
}

namespace {

// A character that is plainly not white space (printable ASCII).
inline bool PlainVisible(QChar c)
{
    return c.unicode() > ' ' && c.unicode() < 0x7f;
}

// The text without white space at either end (as trimmed() gives it); most texts of a definition have none.
inline QStringView Trimmed(QStringView text)
{
    // Looking at the two end characters is enough to know that nothing needs trimming. Any other
    // end character, such as a carriage return or a non-ASCII letter, goes to the full trimmed().
    if (text.isEmpty() || (PlainVisible(text.front()) && PlainVisible(text.back())))
        return text;
    return text.trimmed();
}

// A number of plain digits (no sign, no blanks) no greater than limit.
inline bool PlainNumber(QStringView text, int limit, int& value)
{
    // Ten digits cannot overflow the 64-bit sum below, so the limit can be tested once at the end.
    // Longer texts are refused even when the extra digits are leading zeros.
    if (text.isEmpty() || text.size() > 10)
        return false;
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    if (v > limit)
        return false;
    value = int(v);
    return true;
}

// Where the first of the two characters is from place i on, n when neither is before n. Definition
// lines are short: the characters are looked at in place, eight at a time where the processor can.
inline qsizetype NextOf(const char16_t* d, qsizetype i, qsizetype n, char16_t a, char16_t b)
{
#if defined(__SSE2__)
    const __m128i as = _mm_set1_epi16(short(a));
    const __m128i bs = _mm_set1_epi16(short(b));
    // The bound keeps each load of eight 16-bit characters inside the text; the loop after it
    // takes the remaining ones, or all of them without SSE2.
    for (; n - i >= 8; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, as), _mm_cmpeq_epi16(v, bs)));
        // The mask has two bits for each character, hence the halving: a match at the fourth
        // character sets bits 6 and 7, the count of trailing zeros is 6, and 6 / 2 gives offset 3.
        if (found)
            return i + qCountTrailingZeroBits(uint(found)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (d[i] == a || d[i] == b)
            return i;
    return n;
}

} // namespace

// Steps to the next line that is neither blank nor a comment starting with a semicolon, and leaves
// from behind it for the next call. The line is a view into text, so the text must outlive it.
// Trimming also removes the carriage return of a line ending in CR LF.
bool DDFNextDefinitionLine(QStringView text, qsizetype& from, QStringView& line)
{
    // Equality is let through so that the end of the text is handled like a last, empty line.
    // After the last line, from becomes size + 1, which ends this and all later calls: for "a\nb"
    // it goes 0, 2, 4.
    while (from <= text.size()) {
        const qsizetype to = NextOf(text.utf16(), from, text.size(), u'\n', u'\n');
        line = Trimmed(text.mid(from, to - from));
        from = to + 1;
        if (!line.isEmpty() && line.front() != QLatin1Char(';'))
            return true;
    }
    return false;
}

namespace {

// Splits a line of a table definition into its items as DDFParseString does, as views of the line:
// the runs between the commas outside double quotes, all but the last trimmed, each without the
// double quotes around it. Their count, -1 when there are more than most.
int SplitDefinitionLine(QStringView line, QStringView* items, int most)
{
    const char16_t* const d = line.utf16();
    const qsizetype n = line.size();
    int count = 0;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0;; ++i) {
        // To the next comma outside double quotes, or the end.
        for (; (i = NextOf(d, i, n, u',', u'"')) < n; ++i) {
            if (d[i] == u'"')
                quoted = !quoted;
            else if (!quoted)
                break;
        }
        // Tested before storing, because the caller's array has room for just this many items.
        if (count == most)
            return -1;
        QStringView item(d + start, i - start);
        if (i < n)
            item = Trimmed(item); // all but the last item
        // Done after trimming, so that blanks around the quotes go while blanks inside them stay.
        // Only one pair is removed.
        if (item.size() >= 2 && item.front() == u'"' && item.back() == u'"')
            item = item.sliced(1, item.size() - 2);
        items[count++] = item;
        // The end of the line closes the last item even if it is empty: "a," gives two items, the
        // second one empty. A quote left open makes the rest of the line a single item.
        if (i == n)
            return count;
        start = i + 1;
    }
}

} // namespace

// The quick reader of a field line. False does not have to mean a faulty line: a size written as
// "+5" is refused here yet can be read by the slower path, which also words the errors. On false,
// out may be partly filled and must not be used. The items are views of the line. For Name,S,40,1
// it gives Count 4, ftString, size 40 and Required true.
bool DDFReadFieldLine(QStringView line, TDDFFieldLine& out)
{
    out.Count = SplitDefinitionLine(line, out.Items, 5);
    if (out.Count != 4 && out.Count != 5)
        return false;
    if (Trimmed(out.Items[0]).isEmpty() || out.Items[1].size() != 1)
        return false;
    const char16_t letter = out.Items[1].front().unicode();
    // These letters must stay in step with DDFFieldType, otherwise the quick and the slow path
    // would read the same line differently.
    switch (letter) {
    case 'A': out.Type = ftAutoInc; break;
    case 'B': out.Type = ftBoolean; break;
    case 'D': out.Type = ftDateTime; break;
    case 'F': out.Type = ftFloat; break;
    case 'L': out.Type = ftInteger; break;
    case 'M': out.Type = ftMemo; break;
    case 'N': out.Type = ftSmallint; break;
    case 'S': out.Type = ftString; break;
    case 'T': out.Type = ftTime; break;
    default: return false;
    }
    int required = 0;
    // Sizes share the limits of DDFFieldLineProblem. The required flag may be any number of up to
    // nine significant digits; whatever is not zero means required.
    if (!PlainNumber(Trimmed(out.Items[2]), letter == u'S' ? 255 : 65535, out.Size)
        || !PlainNumber(Trimmed(out.Items[3]), 999999999, required))
        return false;
    out.Required = required != 0;
    return true;
}

// Several types share a letter, so going back through DDFFieldType may give a broader type:
// ftCurrency becomes F, which reads as ftFloat. A type without a letter gives a null text, which
// callers must check for.
QString DDFTypeLetter(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString: return QStringLiteral("S");
    case ftSmallint:
    case ftWord: return QStringLiteral("N");
    case ftInteger: return QStringLiteral("L");
    case ftBoolean: return QStringLiteral("B");
    case ftFloat:
    case ftCurrency:
    case ftBCD: return QStringLiteral("F");
    case ftDate:
    case ftDateTime: return QStringLiteral("D");
    case ftTime: return QStringLiteral("T");
    case ftAutoInc: return QStringLiteral("A");
    case ftBlob:
    case ftMemo:
    case ftFmtMemo: return QStringLiteral("M");
    default: return QString();
    }
}

TIndexOptions DDFIndexOptions(QStringView letters)
{
    // Leaving the letters out means case-insensitive, but once letters are given, C has to be
    // among them: "PU" gives primary and unique without case-insensitivity.
    if (letters.isEmpty())
        return ixCaseInsensitive;
    TIndexOptions options = 0;
    for (const QChar c : letters) {
        switch (c.unicode()) {
        case 'P': options |= ixPrimary; break;
        case 'U': options |= ixUnique; break;
        case 'D': options |= ixDescending; break;
        case 'C': options |= ixCaseInsensitive; break;
        case 'E': options |= ixExpression; break;
        default: break;
        }
    }
    return options;
}

// Writes the letters in the fixed order P, U, D, E, C, whatever order they were read in, so "CU"
// comes back as "UC".
QString DDFIndexLetters(TIndexOptions options)
{
    QString s;
    if (options & ixPrimary)
        s += QLatin1Char('P');
    if (options & ixUnique)
        s += QLatin1Char('U');
    if (options & ixDescending)
        s += QLatin1Char('D');
    if (options & ixExpression)
        s += QLatin1Char('E');
    if (options & ixCaseInsensitive)
        s += QLatin1Char('C');
    return s;
}

// --- TCustomDDF -------------------------------------------------------------------------------------

TCustomDDF::TCustomDDF() = default;

TCustomDDF::~TCustomDDF()
{
    for (auto& schema : FDatabases) {
        try {
            schema.reset();
        } catch (...) {
        }
    }
}

void TCustomDDF::Clear()
{
    FDatabases.clear();
    // Makes the next ApplySchemaFromFile read its file again instead of relying on schemas in
    // memory. Pointers from FindDatabase and AddDatabase are invalid after this.
    SchemaLoaded = false;
}

TDDFDatabaseSchema* TCustomDDF::AddDatabase(const QString& name)
{
    // Keeps names unique without regard to case, which FindDatabase relies on to return the one
    // match.
    if (FindDatabase(name))
        throw Exception(Quoted(name) + QStringLiteral(" already exists in schema!"));
    FDatabases.push_back(std::make_unique<TDDFDatabaseSchema>(name, false));
    return FDatabases.back().get();
}

TDDFDatabaseSchema* TCustomDDF::FindDatabase(const QString& name) const
{
    for (const auto& schema : FDatabases)
        if (schema->Name.compare(name, Qt::CaseInsensitive) == 0)
            return schema.get();
    return nullptr;
}

QStringList TCustomDDF::DatabaseNames() const
{
    QStringList names;
    for (const auto& schema : FDatabases)
        names << schema->Name;
    return names;
}

void TCustomDDF::DDFLog(const QString& text)
{
    if (!OnLog)
        return;
    // An exception from the handler is dropped, so a failing log cannot break off the work. This
    // is also needed because DDFLog is called from within catch blocks.
    try {
        OnLog(this, text);
    } catch (...) {
    }
}

void TCustomDDF::Log(const QString& text)
{
    DDFLog(text);
}

void TCustomDDF::DDFProgress(TDDFProgressMode mode, int value)
{
    if (!OnProgress)
        return;
    // As with the log, nothing thrown by the handler gets out, not even an EAbort; a progress
    // handler cannot cancel the run by throwing.
    try {
        OnProgress(this, mode, value);
    } catch (...) {
    }
}

// Any failure, be it a missing key, a missing value or an exception while reading, gives the
// default value, so callers cannot tell these cases apart.
QString TCustomDDF::GetRegistryValue(HKEY rootKey, const QString& key, const QString& valueName,
                                     const QString& defaultValue)
{
    try {
        TNTRegistry reg;
        reg.SetRootKey(rootKey);
        if (reg.OpenKey(key, false) && reg.ValueExists(valueName))
            return reg.ReadString(valueName);
    } catch (...) {
    }
    return defaultValue;
}

QString TCustomDDF::AliasLocation(const QString& alias)
{
    try {
        return GetDatabaseAlias(alias);
    } catch (const Exception&) {
        // An alias the program's session holds itself (a temporary or test database).
        return Session()->AliasPath(alias);
    }
}

// Splits a line into items and returns their number, which is at least 1, as an empty text gives
// one null item. For example, a, "b,c" ,d gives the three items a, b,c and d. The last item is not
// trimmed, so a blank after its closing quote keeps the quotes in place.
int TCustomDDF::DDFParseString(const QString& text, QStringList& list)
{
    list.clear();
    // Items are the runs between the commas outside double quotes (the quotes kept); every item but
    // the last is trimmed. An empty run is a null text.
    const auto run = [&](qsizetype from, qsizetype to) { return to > from ? text.mid(from, to - from) : QString(); };
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (d[i] == QLatin1Char(',') && !quoted) {
            list << run(start, i).trimmed();
            start = i + 1;
        }
    }
    list << run(start, n);
    for (QString& s : list)
        if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
            s = s.mid(1, s.size() - 2);
    return int(list.size());
}

void TCustomDDF::ParseTableDefinition(const QString& tableName, const QString& text, TDDFTableDefs& defs)
{
    ReadTableDefinition(tableName, text, nullptr, defs);
}

// Fills defs from a definition text: field lines first, then, after a line "Indexes:", index
// lines. With kept lines the field section is not split again, but its entries still go through
// readField, so duplicates and server defaults are treated alike on both ways. A faulty line is
// logged and left out, and the reading goes on, so defs may come back incomplete with
// ErrorsOccurred set.
void TCustomDDF::ReadTableDefinition(const QString& tableName, const QString& text, const TDDFKeptLines* kept,
                                     TDDFTableDefs& defs)
{
    // The caller reuses one defs for many tables; without clearing, fields of the previous table
    // would carry over.
    defs.Fields.Clear();
    defs.Indexes.Clear();
    bool indexSection = false;
    QStringList items;
    // The server engine's processor gives some columns defaults of its own: its lines go the long way.
    const bool server = ClassName().compare(QLatin1String("TMSSQLDDF"), Qt::CaseInsensitive) == 0;
    TDDFFieldLine fieldLine;
    // Whether a definition of that name is already in the list (compared without case).
    const auto listed = [](const auto& list, QStringView name) {
        for (int i = 0; i < list.Count(); ++i) {
            const QString& other = list.Items(i)->Name;
            if (SameTextNoCase(other, name))
                return true;
        }
        return false;
    };
    // A field line; plain when it has four items read without a fault.
    const auto readField = [&](QStringView view, bool plain, QStringView name, TFieldType plainType, int plainSize,
                               bool plainRequired) {
        // A plain line of a new field is read in place.
        if (!server && plain && !listed(defs.Fields, name)) {
            defs.Fields.Add(name.toString(), plainType, plainSize, plainRequired);
            return;
        }
        // Reached by lines with a default value, lines the quick reader refused, repeated names
        // and the server's processor. A repeated name comes here on purpose, so that the check
        // below raises and logs it.
        const QString line = view.toString();
        const int count = DDFParseString(line, items);
        if (count != 4 && count != 5)
            return;
        try {
            const TFieldType type = DDFFieldType(items[1]);
            const int size = StrToInt(items[2].trimmed());
            const bool required = StrToInt(items[3].trimmed()) != 0;
            if (defs.Fields.IndexOf(items[0]) >= 0)
                throw Exception(QStringLiteral("Duplicate field name '%1'").arg(items[0]));
            TFieldDef* def = defs.Fields.Add(items[0], type, size, required);
            // The server rules below run after this and replace a default given in the line for
            // the columns they name.
            def->DefaultValue = count == 5 ? items[4] : QString();
            if (server) {
                // The server engine fills these columns itself.
                if (def->Name == QLatin1String("GUID"))
                    def->DefaultValue = QStringLiteral("(('{'+CONVERT([varchar](40),newid(),0))+'}')");
                else if (def->Name.compare(QLatin1String("DBPOSTDATE"), Qt::CaseInsensitive) == 0)
                    def->DefaultValue = QStringLiteral("GetDate()");
                else if (def->Name.compare(QLatin1String("DBPOSTUSER"), Qt::CaseInsensitive) == 0)
                    def->DefaultValue = QStringLiteral("SUSER_SNAME()");
                else if (type == ftBoolean)
                    def->DefaultValue = QStringLiteral("(0)");
            }
        } catch (const Exception& e) {
            DDFLog(QStringLiteral("Error in structure file, fields section ") + tableName
                   + QStringLiteral(", offending line = ") + Quoted(line) + QStringLiteral("\n\n") + e.Message());
            ErrorsOccurred = true;
        }
    };
    qsizetype from = 0;
    if (kept) {
        for (const TDDFKeptFieldLine& e : kept->Fields)
            readField(e.Line, e.Plain, e.Name, TFieldType(e.Type), e.Size, e.Required);
        // A negative offset means the definition has no index section; otherwise reading continues
        // in the text at that offset, already in index mode.
        if (kept->IndexesFrom < 0)
            return;
        from = kept->IndexesFrom;
        indexSection = true;
    }
    for (QStringView view; DDFNextDefinitionLine(text, from, view);) {
        // The heading must match exactly, including case. From then on no line is read as a field,
        // and a repeated heading is merely skipped.
        if (view == QLatin1String("Indexes:")) {
            indexSection = true;
            continue;
        }
        if (!indexSection) {
            const bool plain = !server && DDFReadFieldLine(view, fieldLine) && fieldLine.Count == 4;
            readField(view, plain, fieldLine.Items[0], fieldLine.Type, fieldLine.Size, fieldLine.Required);
        } else {
            // An index line has exactly three items: name, fields and option letters. One with
            // more makes the splitter return -1, one with fewer returns its count, and both are
            // passed over.
            QStringView index[3];
            if (SplitDefinitionLine(view, index, 3) != 3)
                continue;
            if (!listed(defs.Indexes, index[0])) {
                defs.Indexes.Add(index[0].toString(), index[1].toString(), DDFIndexOptions(index[2]));
                continue;
            }
            const QString message = QStringLiteral("Duplicate index name '%1'").arg(index[0]);
            DDFLog(QStringLiteral("Error in structure file, index section ") + tableName + QStringLiteral(", offending line =")
                   + Quoted(view.toString()) + QStringLiteral("\n\n") + message);
            ErrorsOccurred = true;
        }
    }
}

// Creates or verifies the table of every item in list order. The names of existing tables are
// taken as they were before the loop and compared without case. A failing table is logged and the
// next one is processed; only EAbort ends the loop early.
void TCustomDDF::ProcessTableDDF(const QStringList& tableNames, const QString& /*alias*/, TDDFList& items,
                                 TDDFOptions options)
{
    DDFProgress(dpMax, items.Count());
    TDDFTableDefs defs;
    for (int i = 0; i < items.Count(); ++i) {
        DDFProgress(dpPosition, i);
        const TDDFItem& item = *items.Items(i);
        const QString table = item.Name;
        try {
            // Faults in single lines do not throw here, so the table is still processed with the
            // definitions that could be read.
            ReadTableDefinition(table, item.Definition, item.KeptLines(), defs);
            if (tableNames.contains(table, Qt::CaseInsensitive))
                VerifyTable(table, defs.Fields, defs.Indexes, options);
            else
                CreateTable(table, defs.Fields, &defs.Indexes, options);
        } catch (const EAbort&) {
            // Has to come before the general handler, which would otherwise turn a cancellation
            // into a logged error and carry on.
            throw;
        } catch (...) {
            DDFLog(QStringLiteral("Error processing table ") + Quoted(table) + QStringLiteral(" - ")
                   + CurrentExceptionMessage());
            ErrorsOccurred = true;
        }
    }
}

// This base version only writes the log entry; a processor's override does the actual work on the
// database.
void TCustomDDF::ApplySchema(const QString& databaseName, const QString& alias, TDDFOptions /*options*/)
{
    // The location is looked up only for the log.
    if (!OnLog)
        return;
    QString path;
    try {
        path = AliasLocation(alias);
    } catch (...) {
        path.clear();
    }
    if (path.isEmpty())
        path = QStringLiteral("(Unknown Location)");
    DDFLog(QStringLiteral("Applying Schema ") + Quoted(databaseName) + QStringLiteral(" to Alias ") + Quoted(alias)
           + QStringLiteral(" at ") + Quoted(path));
}

void TCustomDDF::ApplySchema(const QString& databaseName, TDDFOptions options)
{
    // The database name doubles as the alias. The call is virtual, so it reaches the override of
    // the actual processor.
    ApplySchema(databaseName, databaseName, options);
}

void TCustomDDF::ApplySchemaFromFile(const QString& fileName, const QString& databaseName, TDDFOptions options)
{
    ApplySchemaFromFile(fileName, databaseName, databaseName, options);
}

// Applies one database of a schema file to an alias if its version is older or the update is
// forced. Schemas already in memory are used whatever fileName says, so Clear has to come before
// turning to another file. A database name that is not in the schema throws.
void TCustomDDF::ApplySchemaFromFile(const QString& fileName, const QString& databaseName, const QString& alias,
                                     TDDFOptions options)
{
    // Set back first and set again only at the very end, so it stays false when nothing had to be
    // done or something threw.
    SchemaApplied = false;
    auto notFound = [&] {
        return Exception(QStringLiteral("Database \"%1\" not found in \"%2\"").arg(databaseName, fileName));
    };
    bool apply = false;
    if (SchemaLoaded) {
        TDDFDatabaseSchema* schema = FindDatabase(databaseName);
        if (!schema)
            throw notFound();
        // With doForceUpdate the version of the database is not even asked for on this path.
        apply = options.Contains(doForceUpdate) || HasSchemaExpired(alias, *schema);
    } else {
        // The comparison needs no more than the schema's name and time stamp, so the full load
        // further down is made only when the schema will be applied.
        if (FDatabases.empty()) {
            SchemaFileName = fileName;
            LoadContentsFromFile(fileName);
        }
        TDDFDatabaseSchema* schema = FindDatabase(databaseName);
        if (!schema)
            throw notFound();
        const bool expired = HasSchemaExpired(alias, *schema);
        apply = expired || options.Contains(doForceUpdate);
        if (apply) {
            // Loading may replace the schema objects, so the pointer found before must not be used
            // any more; the name is looked up again.
            LoadFromFile(fileName);
            if (!FindDatabase(databaseName))
                throw notFound();
        }
    }
    if (!apply)
        return;
    // The two events enclose the application only; if ApplySchema throws, OnAfterDDF is not
    // called.
    if (OnBeforeDDF)
        OnBeforeDDF(this);
    ApplySchema(databaseName, alias, options);
    if (OnAfterDDF)
        OnAfterDDF(this);
    SchemaApplied = true;
}

bool TCustomDDF::HasSchemaExpired(const QString& alias, const TDDFDatabaseSchema& schema)
{
    const TDateTime version = GetDBVersionDate(alias, QStringLiteral("ZDDFInfo"));
    if (OnLog) // the time stamps are written out only for the log
        DDFLog(QStringLiteral("DB") + Quoted(alias)
               + QStringLiteral(" .. Schema TimeStamp: %1,  Database TimeStamp: %2")
                     .arg(DateTimeToStr(schema.TimeStamp), DateTimeToStr(version)));
    // Strictly older: a database whose recorded date equals the schema's time stamp is up to date,
    // and one with a later date is left alone too.
    return version < schema.TimeStamp;
}

// The default for processors that cannot produce SQL; those that can, such as TMSSQLDDF, override
// it.
QString TCustomDDF::GetCreateTableSQL(const QString& /*tableName*/, const TFieldDefs& /*fieldDefs*/,
                                      const TIndexDefs& /*indexDefs*/, TDDFOptions /*options*/)
{
    throw Exception(QStringLiteral("Not implemented"));
}

// --- Routines of the older format -------------------------------------------------------------------

void ProcessDDF() { throw EDDFSystemUnsupported(QStringLiteral("ProcessDDF")); }
// Like ProcessDDF, these routines do no work: each throws EDDFSystemUnsupported with its own name,
// so a remaining caller fails at once and the message tells which routine it used.
void ProcessTableDDF() { throw EDDFSystemUnsupported(QStringLiteral("ProcessTableDDF")); }
void ProcessTableDDFEx() { throw EDDFSystemUnsupported(QStringLiteral("ProcessTableDDFEx")); }
void ProcessQueryDDF() { throw EDDFSystemUnsupported(QStringLiteral("ProcessQueryDDF")); }
void ZapDB() { throw EDDFSystemUnsupported(QStringLiteral("ZapDB")); }
void GetLastDDFDBVersionDateTime() { throw EDDFSystemUnsupported(QStringLiteral("GetLastDDFDBVersionDateTime")); }
void CreateDBQuery() { throw EDDFSystemUnsupported(QStringLiteral("CreateDBQuery")); }
void DropDBQuery() { throw EDDFSystemUnsupported(QStringLiteral("DropDBQuery")); }
