#include "src/Xml/XMLSimpleDoc.h"

#include "src/Platform/Rtl/SysUtils.h"
#include "src/Xml/XMLParser.h"

#include <QHash>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <limits>

namespace {

// Changes made to trees from outside (a child added or put in place, a name or text set, an attribute
// list of a node's own): a handler whose tree saw none since its document started frees the tree
// without visiting its nodes.
std::atomic<quint64> treeChanges{0};

void NoteTreeChange()
{
    treeChanges.fetch_add(1, std::memory_order_relaxed);
}

// The name of texts and comments.
const QString emptyName;

const QString& EmptyName()
{
    return emptyName;
}

const QString& DocumentName()
{
    static const QString name = QStringLiteral("XML Document");
    return name;
}

QString Entry(const QString& name, QStringView value)
{
    QString entry(name.size() + 1 + value.size(), Qt::Uninitialized);
    QChar* out = std::copy(name.cbegin(), name.cend(), entry.data());
    *out++ = u'=';
    std::copy(value.cbegin(), value.cend(), out);
    return entry;
}

} // namespace

// --- TXMLAttributes --------------------------------------------------------------------------------

TXMLAttributes::~TXMLAttributes()
{
    if (!FData)
        return;
    delete FData->List;
    FData->List = nullptr;
    if (FData->Owned)
        delete FData;
}

QStringList TXMLAttributes::ToQStringList() const
{
    if (!FData)
        return QStringList();
    if (FData->List)
        return FData->List->ToQStringList();
    QStringList entries;
    entries.reserve(FData->Count);
    const TEntry* kept = FData->Entries();
    for (int i = 0; i < FData->Count; ++i)
        entries.append(Entry(*kept[i].Name, QStringView(kept[i].Value, kept[i].Size)));
    return entries;
}

bool TXMLAttributes::FindValue(QLatin1String name, QStringView& value) const
{
    if (!FData)
        return false;
    if (FData->List) {
        for (int i = 0; i < FData->List->Count(); ++i) {
            const QString& entry = FData->List->Strings(i);
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq == name.size() && QStringView(entry).left(eq).compare(name, Qt::CaseInsensitive) == 0) {
                value = QStringView(entry).mid(eq + 1);
                return true;
            }
        }
        return false;
    }
    const TEntry* kept = FData->Entries();
    for (int i = 0; i < FData->Count; ++i) {
        if (SameTextNoCase(*kept[i].Name, name)) {
            value = QStringView(kept[i].Value, kept[i].Size);
            return true;
        }
    }
    return false;
}

void TXMLAttributes::Add(const QString& entry)
{
    if (!FData) {
        FData = new TData;
        FData->Owned = true;
        NoteTreeChange();
    }
    const_cast<TStringList&>(List()).Add(entry);
}

const TStringList& TXMLAttributes::List() const
{
    static const TStringList empty;
    if (!FData)
        return empty;
    if (!FData->List) {
        FData->List = new TStringList(ToQStringList());
        if (FData->Made)
            FData->Made->push_back(FData);
    }
    return *FData->List;
}

// --- TXMLElementList --------------------------------------------------------------------------------

TXMLElementList::~TXMLElementList()
{
    Clear();
}

void TXMLElementList::Borrow(TXMLElement** items, int count)
{
    Clear();
    FItems = items;
    FCount = count;
}

TXMLElement* TXMLElementList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[index];
}

void TXMLElementList::SetItems(int index, TXMLElement* element)
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    FItems[index] = element;
    NoteTreeChange();
}

int TXMLElementList::Add(TXMLElement* element)
{
    NoteTreeChange();
    if (FCount >= Capacity()) {
        if (FCount >= std::numeric_limits<int>::max() / 4)
            throw EListError(QStringLiteral("List capacity exceeded (%1)").arg(FCount));
        // At least twice the count, as a power of two from 4 on.
        unsigned char bits = 3;
        while ((1 << (bits - 1)) < FCount * 2)
            ++bits;
        auto* items = new TXMLElement*[size_t(1) << (bits - 1)];
        std::copy(FItems, FItems + FCount, items);
        if (FCapacityBits > 0)
            delete[] FItems;
        FItems = items;
        FCapacityBits = bits;
    }
    FItems[FCount++] = element;
    return FCount - 1;
}

void TXMLElementList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    std::copy(FItems + index + 1, FItems + FCount, FItems + index);
    --FCount;
}

// --- TXMLElement ------------------------------------------------------------------------------------

TXMLElement::TXMLElement(TXMLElementType elementType, const QString& name, TXMLElement* parent)
    : FName(name.isEmpty() ? &EmptyName() : new QString(name))
    , Parent(parent)
    , ElementType(elementType)
    , FFlags(name.isEmpty() ? 0 : OwnsName)
{
}

TXMLElement::~TXMLElement()
{
    if (FFlags & OwnsName)
        delete FName;
    if (FFlags & OwnsText)
        delete[] FText;
    // Children are freed without recursion, so that a deeply nested document cannot exhaust the stack.
    if (Children.Count() == 0)
        return;
    std::vector<TXMLElement*> pending(Children.begin(), Children.end());
    Children.Clear();
    while (!pending.empty()) {
        TXMLElement* e = pending.back();
        pending.pop_back();
        if (e->Children.Count() > 0) {
            pending.insert(pending.end(), e->Children.begin(), e->Children.end());
            e->Children.Clear();
        }
        delete e;
    }
}

void TXMLElement::operator delete(TXMLElement* element, std::destroying_delete_t)
{
    const bool keptWithTree = element->FFlags & KeptWithTree;
    element->~TXMLElement();
    if (!keptWithTree)
        ::operator delete(element);
}

void TXMLElement::SetName(const QString& name)
{
    const QString* old = (FFlags & OwnsName) ? FName : nullptr;
    FName = name.isEmpty() ? &EmptyName() : new QString(name);
    FFlags = (FFlags & ~OwnsName) | (name.isEmpty() ? 0 : OwnsName);
    delete old;
    NoteTreeChange();
}

void TXMLElement::TakeText(const char16_t* text, qsizetype size, bool own)
{
    if (FFlags & OwnsText)
        delete[] FText;
    FText = text;
    FTextSize = size;
    FFlags = (FFlags & ~OwnsText) | (own ? OwnsText : 0);
}

void TXMLElement::SetText(QStringView text)
{
    char16_t* copy = nullptr;
    if (!text.isEmpty()) {
        copy = new char16_t[size_t(text.size())];
        std::copy(text.utf16(), text.utf16() + text.size(), copy);
        NoteTreeChange();
    }
    TakeText(copy, text.size(), copy != nullptr);
}

namespace {

// Joins each run of neighbouring text children into its first text at every level below top, in one
// pass over the children, so that an element of many texts (text and CDATA sections in turn) takes
// time in step with its size. join(first, next, end) gives first the texts of the run.
template <typename Join>
void JoinTexts(TXMLElement* top, Join join)
{
    std::vector<TXMLElement*> pending{top};
    while (!pending.empty()) {
        TXMLElement* e = pending.back();
        pending.pop_back();
        TXMLElement* const* items = e->Children.begin();
        const int count = e->Children.Count();
        int kept = 0;
        for (int i = 0; i < count;) {
            TXMLElement* child = items[i];
            int next = i + 1;
            if (child->ElementType == xtText) {
                while (next < count && items[next]->ElementType == xtText)
                    ++next;
                if (next - i > 1) {
                    join(child, items + i + 1, items + next);
                    for (int j = i + 1; j < next; ++j)
                        delete items[j];
                }
            }
            const_cast<TXMLElement**>(items)[kept++] = child;
            if (child->Children.Count() > 0)
                pending.push_back(child);
            i = next;
        }
        while (e->Children.Count() > kept)
            e->Children.Delete(e->Children.Count() - 1);
    }
}

// The length of a run of texts once joined, and their characters written from out on.
qsizetype JoinedSize(const TXMLElement* first, TXMLElement* const* next, TXMLElement* const* end)
{
    qsizetype size = first->TextView().size();
    for (auto it = next; it != end; ++it)
        size += (*it)->TextView().size();
    return size;
}

void WriteJoined(char16_t* out, const TXMLElement* first, TXMLElement* const* next, TXMLElement* const* end)
{
    const auto write = [&out](QStringView text) { out = std::copy(text.utf16(), text.utf16() + text.size(), out); };
    write(first->TextView());
    for (auto it = next; it != end; ++it)
        write((*it)->TextView());
}

} // namespace

void TXMLElement::Normalise()
{
    JoinTexts(this, [](TXMLElement* first, TXMLElement* const* next, TXMLElement* const* end) {
        const qsizetype size = JoinedSize(first, next, end);
        auto* joined = new char16_t[size_t(size)];
        WriteJoined(joined, first, next, end);
        first->TakeText(joined, size, true);
        NoteTreeChange();
    });
}

// --- TXMLSimpleDocHandler ---------------------------------------------------------------------------

TXMLSimpleDocHandler::TXMLSimpleDocHandler() = default;

TXMLSimpleDocHandler::~TXMLSimpleDocHandler()
{
    FreeTree();
    FreeLists();
}

void TXMLSimpleDocHandler::FreeTree()
{
    if (treeChanges.load(std::memory_order_relaxed) != FChangesAtStart) {
        // Nodes may hold memory of their own (or be the caller's): every node is visited.
        Settle();
        FRoot.reset();
    } else {
        // Everything the nodes hold is in the tree's memory, but for the attribute lists made below.
        (void)FRoot.release();
    }
    for (const TXMLAttributes::TData* data : FMadeLists) {
        delete data->List;
        data->List = nullptr;
    }
    FMadeLists.clear();
    FCurrent = nullptr;
    FGathered.clear();
    FOpen.clear();
    FBlocks.clear();
    FBlock = nullptr;
    FBlockUsed = 0;
    FBlockSize = 0;
    FTextNode = nullptr;
    FTextLimit = nullptr;
    FNamesSeen.fill(TNameSeen{});
    FNamesByText.clear();
    FNames.clear();
    FJoinAtEnd = false;
}

void* TXMLSimpleDocHandler::AllocateBlock(size_t size) const
{
    static_assert(alignof(TXMLElement) <= alignof(void*));
    static_assert(sizeof(void*) != 8 || sizeof(TXMLElement) <= 56, "a node's type and flags share the end of its list");
    // Blocks grow with the document, from 64 KB to 1 MB (so that the last one wastes little).
    const size_t next = FBlockSize == 0 ? 64 * 1024 : std::min<size_t>(FBlockSize * 2, 1024 * 1024);
    FBlockSize = std::max(next, size);
    FBlocks.emplace_back(new std::max_align_t[(FBlockSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)]);
    FBlock = reinterpret_cast<char*>(FBlocks.back().get());
    FBlockUsed = size;
    return FBlock;
}

char16_t* TXMLSimpleDocHandler::AllocateTextElsewhere(qsizetype size, qsizetype reserve)
{
    // A text longer than this goes to a piece of memory of its own, so that it leaves no block unused.
    constexpr size_t LongText = 64 * 1024;
    char16_t* text;
    if (size_t(reserve) * sizeof(char16_t) > LongText) {
        const size_t room = (size_t(reserve) * sizeof(char16_t) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        FBlocks.emplace_back(new std::max_align_t[room]);
        text = reinterpret_cast<char16_t*>(FBlocks.back().get());
        FTextLimit = text + reserve;
        FTextInBlock = false;
    } else {
        text = static_cast<char16_t*>(AllocateBlock(size_t(size) * sizeof(char16_t)));
        FTextLimit = reinterpret_cast<char16_t*>(FBlock + FBlockSize);
        FTextInBlock = true;
    }
    return text;
}

void TXMLSimpleDocHandler::JoinText(TXMLElement* e, QStringView text)
{
    const qsizetype size = text.size();
    if (char16_t* end = GrowingText(e, size)) {
        std::copy(text.utf16(), text.utf16() + size, end);
        TextGrown(e, size);
        return;
    }
    // The text moves to a place where it can grow to twice its length, so that a text of many pieces
    // is copied a few times in all.
    const qsizetype joined = e->FTextSize + size;
    char16_t* kept = AllocateText(joined, joined * 2);
    std::copy(text.utf16(), text.utf16() + size, std::copy(e->FText, e->FText + e->FTextSize, kept));
    e->TakeText(kept, joined, false);
    FTextNode = e;
}

void TXMLSimpleDocHandler::TakeChildren(TXMLElement* element, size_t start) const
{
    const size_t count = FGathered.size() - start;
    if (count == 0)
        return;
    TXMLElementList& children = element->Children;
    if (children.Count() == 0) {
        auto* items = static_cast<TXMLElement**>(Allocate(count * sizeof(TXMLElement*)));
        if (count == 1)
            items[0] = FGathered.back(); // most elements hold one text
        else
            std::copy(FGathered.begin() + start, FGathered.end(), items);
        children.Borrow(items, int(count));
    } else {
        for (size_t i = start; i < FGathered.size(); ++i)
            children.Add(FGathered[i]);
    }
    FGathered.resize(start);
}

void TXMLSimpleDocHandler::Settle() const
{
    if (!FGathered.empty())
        FJoinAtEnd = true;
    for (size_t i = FOpen.size(); i-- > 0;) {
        TakeChildren(FOpen[i].first, FOpen[i].second);
        FOpen[i].second = 0;
    }
}

void TXMLSimpleDocHandler::FreeLists()
{
    for (int i = 0; i < FEntities.Count(); ++i)
        delete FEntities.Items(i);
    for (int i = 0; i < FNotations.Count(); ++i)
        delete FNotations.Items(i);
    FEntities = TXMLEntityList();
    FNotations = TXMLNotationList();
}

const QString* TXMLSimpleDocHandler::KeepNewName(const QString& name, TNameSeen& seen)
{
    const QString* kept = FNamesByText.value(name);
    if (!kept) {
        // A name that does not own its characters is copied, so that the kept one always does (its
        // characters' address then tells it apart).
        FNames.push_back(name.data_ptr().isMutable() ? name : QString(name.constData(), name.size()));
        kept = &FNames.back();
        FNamesByText.insert(*kept, kept);
    }
    seen.Characters = kept->constData();
    seen.Name = kept;
    return kept;
}

void TXMLSimpleDocHandler::DocumentType(const QString& name, const QString& publicId, const QString& systemId)
{
    FDocTypeName = name;
    FPublicId = publicId;
    FSystemId = systemId;
}

void TXMLSimpleDocHandler::NotationDeclaration(const QString& name, const QString& publicId, const QString& systemId)
{
    FNotations.Add(new TXMLNotation{name, publicId, systemId});
}

void TXMLSimpleDocHandler::UnparsedEntityDeclaration(const QString& name, const QString& publicId,
                                                     const QString& systemId, const QString& notationName)
{
    FEntities.Add(new TXMLEntity{name, publicId, systemId, notationName});
}

void TXMLSimpleDocHandler::StartDocument()
{
    FDocTypeName.clear();
    FPublicId.clear();
    FSystemId.clear();
    FEncoding.clear();
    FStandalone = false;
    FVersion = 0;
    FreeTree();
    FreeLists();
    FChangesAtStart = treeChanges.load(std::memory_order_relaxed);
    FRoot.reset(new (Allocate(sizeof(TXMLElement)))
                    TXMLElement(TXMLElement::TKept{}, xtDocument, &DocumentName(), nullptr));
    FCurrent = FRoot.get();
    FOpen.push_back({FCurrent, 0});
}

void TXMLSimpleDocHandler::EndDocument()
{
    const bool join = FJoinAtEnd;
    Settle();
    if (FRoot && join)
        JoinTexts(FRoot.get(), [this](TXMLElement* first, TXMLElement* const* next, TXMLElement* const* end) {
            const qsizetype size = JoinedSize(first, next, end);
            char16_t* joined = AllocateText(size, size);
            WriteJoined(joined, first, next, end);
            first->TakeText(joined, size, false);
        });
    FTextNode = nullptr;
}

TXMLElement* TXMLSimpleDocHandler::AddChildElsewhere(TXMLElementType elementType, const QString* name)
{
    if (!FCurrent)
        StartDocument();
    auto* e = new (Allocate(sizeof(TXMLElement))) TXMLElement(TXMLElement::TKept{}, elementType, name, FCurrent);
    if (!FOpen.empty() && FOpen.back().first == FCurrent)
        FGathered.push_back(e);
    else {
        FCurrent->Children.Add(e); // a node of the tree made current from outside
        FJoinAtEnd = true;
    }
    return e;
}

namespace {

constexpr int FewAttributes = 8;

} // namespace

void TXMLSimpleDocHandler::KeepAttributes(TXMLElement* e, int count, const QString* const* names,
                                          const QStringView* values)
{
    using TData = TXMLAttributes::TData;
    using TEntry = TXMLAttributes::TEntry;
    size_t characters = 0;
    for (int i = 0; i < count; ++i)
        characters += size_t(values[i].size());
    auto* data = new (Allocate(sizeof(TData) + size_t(count) * sizeof(TEntry) + characters * sizeof(char16_t))) TData;
    data->Made = &FMadeLists;
    data->Count = count;
    TEntry* entries = data->Entries();
    auto* out = reinterpret_cast<char16_t*>(entries + count);
    for (int i = 0; i < count; ++i) {
        const QStringView value = values[i];
        entries[i] = TEntry{names[i], out, value.size()};
        out = std::copy(value.utf16(), value.utf16() + value.size(), out);
    }
    e->Attributes.FData = data;
}

template <typename NameOf, typename ValueOf>
void TXMLSimpleDocHandler::SetAttributes(TXMLElement* e, int count, NameOf nameOf, ValueOf valueOf)
{
    // Most tags hold a few attributes of distinct names with values: they are kept as they come.
    if (count <= FewAttributes) {
        const QString* names[FewAttributes];
        QStringView values[FewAttributes];
        bool plain = true;
        for (int i = 0; i < count && plain; ++i) {
            values[i] = valueOf(i);
            names[i] = KeepName(nameOf(i));
            plain = !values[i].isEmpty();
            for (int j = 0; j < i && plain; ++j)
                plain = names[j] != names[i]
                        && (names[j]->size() != names[i]->size() // case folding keeps the length
                            || names[j]->compare(*names[i], Qt::CaseInsensitive) != 0);
        }
        if (plain) {
            KeepAttributes(e, count, names, values);
            return;
        }
    }
    // The attributes are set by name in order, names found without regard to case: a repeated name
    // keeps its first place with the last spelling and value, an empty value takes the entry out (and
    // a later value adds it again at the end). Worked out in one pass; a tag of many attributes finds
    // names through a hash, so that it costs time in step with its length.
    struct Entry {
        const QString* name;
        QStringView value;
        bool kept;
    };
    QVarLengthArray<Entry, FewAttributes> entries; // on the stack for a tag of a few attributes
    QHash<QString, qsizetype> places;
    const auto find = [&](const QString& name) -> Entry* {
        if (count <= FewAttributes) {
            for (Entry& entry : entries)
                if (entry.kept && (entry.name == &name || entry.name->compare(name, Qt::CaseInsensitive) == 0))
                    return &entry;
            return nullptr;
        }
        const auto it = places.constFind(name.toLower());
        return it != places.constEnd() ? &entries[it.value()] : nullptr;
    };
    for (int i = 0; i < count; ++i) {
        const QString* name = KeepName(nameOf(i));
        const QStringView value = valueOf(i);
        if (Entry* entry = find(*name)) {
            if (value.isEmpty()) {
                entry->kept = false;
                if (count > FewAttributes)
                    places.remove(name->toLower());
            } else {
                entry->name = name;
                entry->value = value;
            }
        } else if (!value.isEmpty()) {
            if (count > FewAttributes)
                places.insert(name->toLower(), entries.size());
            entries.push_back(Entry{name, value, true});
        }
    }
    QVarLengthArray<const QString*, FewAttributes> names;
    QVarLengthArray<QStringView, FewAttributes> values;
    for (const Entry& entry : entries)
        if (entry.kept) {
            names.push_back(entry.name);
            values.push_back(entry.value);
        }
    if (!names.isEmpty())
        KeepAttributes(e, int(names.size()), names.data(), values.data());
}

void TXMLSimpleDocHandler::StartElement(const QString& name, const ISAXAttributeList& attributes)
{
    TXMLElement* e = AddChild(xtElement, KeepName(name));
    FCurrent = e;
    FOpen.push_back({e, FGathered.size()});
    const int count = attributes.Length();
    if (count == 0)
        return;
    if (const auto* list = dynamic_cast<const TSAXAttributeList*>(&attributes)) {
        SetAttributes(
            e, count, [list](int i) -> const QString& { return list->Item(i).Name; },
            [list](int i) { return QStringView(list->Item(i).Value); });
        return;
    }
    // Names and values of another list are copies: they are held while the entries are worked out.
    std::vector<std::pair<QString, QString>> copies;
    copies.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        copies.emplace_back(attributes.Name(i), attributes.Value(i));
    SetAttributes(
        e, count, [&copies](int i) -> const QString& { return copies[size_t(i)].first; },
        [&copies](int i) { return QStringView(copies[size_t(i)].second); });
}

void TXMLSimpleDocHandler::StartElementAsWritten(const QString& name,
                                                 const std::vector<TXMLParser::TRawAttribute>& attributes)
{
    TXMLElement* e = AddChild(xtElement, KeepName(name));
    FCurrent = e;
    FOpen.push_back({e, FGathered.size()});
    if (attributes.empty())
        return;
    SetAttributes(
        e, int(attributes.size()), [&attributes](int i) -> const QString& { return *attributes[size_t(i)].Name; },
        [&attributes](int i) { return attributes[size_t(i)].Value; });
}

void TXMLSimpleDocHandler::EndElement(const QString&)
{
    if (!FCurrent)
        return;
    if (FOpen.size() > 1 && FOpen.back().first == FCurrent) {
        TakeChildren(FCurrent, FOpen.back().second);
        FOpen.pop_back();
    }
    FCurrent = FCurrent->Parent ? FCurrent->Parent : FRoot.get();
}

void TXMLSimpleDocHandler::Characters(QStringView text)
{
    bool blank = true;
    for (const QChar c : text)
        if (c.unicode() > 32) {
            blank = false;
            break;
        }
    if (blank)
        return;
    // A text that follows a text of the same element is joined to it.
    if (!FOpen.empty() && FOpen.back().first == FCurrent && FGathered.size() > FOpen.back().second
        && FGathered.back()->ElementType == xtText) {
        TXMLElement* e = FGathered.back();
        if (char16_t* end = GrowingText(e, text.size())) {
            std::copy(text.utf16(), text.utf16() + text.size(), end);
            TextGrown(e, text.size());
        } else {
            JoinText(e, text);
        }
        return;
    }
    KeepText(AddChild(xtText, &EmptyName()), text);
}

void TXMLSimpleDocHandler::CharactersUtf8(QByteArrayView text)
{
    // A byte above 32 is a character above 32 once decoded (or the replacement character), so the
    // bytes tell a blank text as its characters do.
    bool blank = true;
    for (const char c : text)
        if (uchar(c) > 32) {
            blank = false;
            break;
        }
    if (blank)
        return;
    // A text decodes to no more UTF-16 characters than it has bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const auto decode = [&decoder, text](char16_t* out) {
        return reinterpret_cast<char16_t*>(decoder.appendToBuffer(reinterpret_cast<QChar*>(out), text));
    };
    if (!FOpen.empty() && FOpen.back().first == FCurrent && FGathered.size() > FOpen.back().second
        && FGathered.back()->ElementType == xtText) {
        TXMLElement* e = FGathered.back();
        if (char16_t* end = GrowingText(e, text.size())) {
            TextGrown(e, decode(end) - end);
        } else {
            JoinText(e, QString::fromUtf8(text));
        }
        return;
    }
    TXMLElement* e = AddChild(xtText, &EmptyName());
    char16_t* kept = AllocateText(text.size(), text.size());
    const qsizetype size = decode(kept) - kept;
    if (FTextInBlock) // the room not used goes back (it is the end of the block's used part)
        FBlockUsed -= size_t(text.size() - size) * sizeof(char16_t);
    e->FText = kept;
    e->FTextSize = size;
    FTextNode = e;
}

void TXMLSimpleDocHandler::ProcessingInstruction(const QString& target, const QString& data)
{
    if (UpperCase(target) == QLatin1String("XML")) {
        TStringList tokens;
        try {
            ExtractParameters(data, tokens);
        } catch (const EParserUnfinished&) {
            tokens.Clear();
        }
        for (int i = 0; i + 1 < tokens.Count(); i += 2) {
            const QString& name = tokens[i];
            const QString& value = tokens[i + 1];
            if (name == QLatin1String("encoding"))
                FEncoding = value;
            else if (name == QLatin1String("standalone"))
                FStandalone = UpperCase(value) == QLatin1String("YES");
            else if (name == QLatin1String("version"))
                FVersion = StrToFloatDef(value, 0);
        }
    }
    KeepText(AddChild(xtInstruction, KeepName(target)), data);
}

void TXMLSimpleDocHandler::Comment(QStringView text)
{
    KeepText(AddChild(xtComment, &EmptyName()), text);
}
