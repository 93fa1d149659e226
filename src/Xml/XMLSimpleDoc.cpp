#include "src/Xml/XMLSimpleDoc.h"

#include "src/Platform/Rtl/SysUtils.h"
#include "src/Xml/XMLParser.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>

// --- TXMLAttributes --------------------------------------------------------------------------------

void TXMLAttributes::Add(const QString& entry)
{
    if (!FData)
        FData = std::make_unique<TData>();
    FData->Entries.append(entry);
    if (FData->List)
        FData->List->Add(entry);
}

const TStringList& TXMLAttributes::List() const
{
    static const TStringList empty;
    if (!FData)
        return empty;
    if (!FData->List)
        FData->List = std::make_unique<TStringList>(FData->Entries);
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
}

int TXMLElementList::Add(TXMLElement* element)
{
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
    : Name(name)
    , Parent(parent)
    , ElementType(elementType)
{
}

TXMLElement::~TXMLElement()
{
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
    const bool keptWithTree = element->FKeptWithTree;
    element->~TXMLElement();
    if (!keptWithTree)
        ::operator delete(element);
}

void TXMLElement::Normalise()
{
    // Each run of neighbouring texts is joined into its first text in one pass over the children, so
    // that an element of many texts (text and CDATA sections in turn) takes time in step with its size.
    std::vector<TXMLElement*> pending{this};
    while (!pending.empty()) {
        TXMLElement* e = pending.back();
        pending.pop_back();
        TXMLElementList& children = e->Children;
        const int count = children.Count();
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            TXMLElement* child = children.FItems[i];
            TXMLElement* previous = kept > 0 ? children.FItems[kept - 1] : nullptr;
            if (child->ElementType == xtText && previous && previous->ElementType == xtText) {
                previous->Text += child->Text;
                delete child;
            } else {
                children.FItems[kept++] = child;
                if (child->Children.Count() > 0)
                    pending.push_back(child);
            }
        }
        children.FCount = kept;
    }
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
    Settle();
    FCurrent = nullptr;
    FRoot.reset();
    FOpen.clear();
    FBlocks.clear();
    FBlock = nullptr;
    FBlockUsed = 0;
    FBlockSize = 0;
    FJoinAtEnd = false;
}

void* TXMLSimpleDocHandler::AllocateBlock(size_t size) const
{
    static_assert(alignof(TXMLElement) <= alignof(void*));
    static_assert(sizeof(void*) != 8 || sizeof(TXMLElement) <= 80, "a node's type and flag share the end of its list");
    // Blocks grow with the document, from 64 KB to 1 MB (so that the last one wastes little).
    const size_t next = FBlocks.empty() ? 64 * 1024 : std::min<size_t>(FBlockSize * 2, 1024 * 1024);
    FBlockSize = std::max(next, size);
    FBlocks.emplace_back(new std::max_align_t[(FBlockSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)]);
    FBlock = reinterpret_cast<char*>(FBlocks.back().get());
    FBlockUsed = size;
    return FBlock;
}

void TXMLSimpleDocHandler::TakeChildren(TXMLElement* element, size_t start) const
{
    const size_t count = FGathered.size() - start;
    if (count == 0)
        return;
    TXMLElementList& children = element->Children;
    if (children.Count() == 0) {
        auto* items = static_cast<TXMLElement**>(Allocate(count * sizeof(TXMLElement*)));
        std::copy(FGathered.begin() + qsizetype(start), FGathered.end(), items);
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
    FRoot = std::make_unique<TXMLElement>(xtDocument, QStringLiteral("XML Document"), nullptr);
    FCurrent = FRoot.get();
    FOpen.emplace_back(FCurrent, 0);
}

void TXMLSimpleDocHandler::EndDocument()
{
    const bool join = FJoinAtEnd;
    Settle();
    if (FRoot && join)
        FRoot->Normalise();
}

TXMLElement* TXMLSimpleDocHandler::AddChild(TXMLElementType elementType, const QString& name)
{
    if (!FCurrent)
        StartDocument();
    auto* e = new (Allocate(sizeof(TXMLElement))) TXMLElement(elementType, name, FCurrent);
    e->FKeptWithTree = true;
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

// Most tags hold a few attributes of distinct names with values: their entries are made at once.
// False (nothing made) for any other list.
template <typename NameOf, typename ValueOf>
bool MakePlainEntries(int count, NameOf nameOf, ValueOf valueOf, QStringList& entries)
{
    if (count > FewAttributes)
        return false;
    for (int i = 0; i < count; ++i) {
        if (QStringView(valueOf(i)).isEmpty())
            return false;
        const QString& name = nameOf(i);
        for (int j = 0; j < i; ++j) {
            const QString& other = nameOf(j);
            if (&other == &name || other.compare(name, Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString& name = nameOf(i);
        const QStringView value = valueOf(i);
        QString entry(name.size() + 1 + value.size(), Qt::Uninitialized);
        QChar* out = std::copy(name.cbegin(), name.cend(), entry.data());
        *out++ = u'=';
        std::copy(value.cbegin(), value.cend(), out);
        entries.append(std::move(entry));
    }
    return true;
}

} // namespace

void TXMLSimpleDocHandler::StartElement(const QString& name, const ISAXAttributeList& attributes)
{
    TXMLElement* e = AddChild(xtElement, name);
    FCurrent = e;
    FOpen.emplace_back(e, FGathered.size());
    const int count = attributes.Length();
    if (count == 0)
        return;
    if (const auto* list = dynamic_cast<const TSAXAttributeList*>(&attributes)) {
        QStringList entries;
        if (MakePlainEntries(
                count, [list](int i) -> const QString& { return list->Item(i).Name; },
                [list](int i) -> const QString& { return list->Item(i).Value; }, entries)) {
            e->Attributes.FData = std::make_unique<TXMLAttributes::TData>();
            e->Attributes.FData->Entries = std::move(entries);
            return;
        }
    }
    SetAttributes(e, attributes);
}

void TXMLSimpleDocHandler::StartElementAsWritten(const QString& name,
                                                 const std::vector<TXMLParser::TRawAttribute>& attributes)
{
    TXMLElement* e = AddChild(xtElement, name);
    FCurrent = e;
    FOpen.emplace_back(e, FGathered.size());
    if (attributes.empty())
        return;
    QStringList entries;
    if (MakePlainEntries(
            int(attributes.size()), [&](int i) -> const QString& { return *attributes[size_t(i)].Name; },
            [&](int i) { return attributes[size_t(i)].Value; }, entries)) {
        e->Attributes.FData = std::make_unique<TXMLAttributes::TData>();
        e->Attributes.FData->Entries = std::move(entries);
        return;
    }
    TSAXAttributeList list;
    for (const TXMLParser::TRawAttribute& a : attributes)
        list.Add(TSAXAttribute{*a.Name, a.Value.toString(), atCData});
    SetAttributes(e, list);
}

void TXMLSimpleDocHandler::SetAttributes(TXMLElement* e, const ISAXAttributeList& attributes)
{
    const int count = attributes.Length();
    // The attributes are set by name in order, names found without regard to case: a repeated name
    // keeps its first place with the last spelling and value, an empty value takes the entry out (and
    // a later value adds it again at the end). Worked out in one pass; a tag of many attributes finds
    // names through a hash, so that it costs time in step with its length.
    struct Entry {
        QString name;
        QString value;
        bool kept;
    };
    QVarLengthArray<Entry, FewAttributes> entries; // on the stack for a tag of a few attributes
    QHash<QString, size_t> places;
    const auto find = [&](const QString& name) -> Entry* {
        if (count <= FewAttributes) {
            for (Entry& entry : entries)
                if (entry.kept && entry.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &entry;
            return nullptr;
        }
        const auto it = places.constFind(name.toLower());
        return it != places.constEnd() ? &entries[qsizetype(it.value())] : nullptr;
    };
    for (int i = 0; i < count; ++i) {
        QString attributeName = attributes.Name(i);
        QString value = attributes.Value(i);
        if (Entry* entry = find(attributeName)) {
            if (value.isEmpty()) {
                entry->kept = false;
                if (count > FewAttributes)
                    places.remove(attributeName.toLower());
            } else {
                entry->name = std::move(attributeName);
                entry->value = std::move(value);
            }
        } else if (!value.isEmpty()) {
            if (count > FewAttributes)
                places.insert(attributeName.toLower(), size_t(entries.size()));
            entries.push_back(Entry{std::move(attributeName), std::move(value), true});
        }
    }
    QStringList kept;
    kept.reserve(entries.size());
    for (const Entry& entry : entries)
        if (entry.kept)
            kept.append(entry.name + QLatin1Char('=') + entry.value);
    if (!kept.isEmpty()) {
        e->Attributes.FData = std::make_unique<TXMLAttributes::TData>();
        e->Attributes.FData->Entries = std::move(kept);
    }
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
        FGathered.back()->Text += text;
        return;
    }
    AddChild(xtText, QString())->Text = text.toString();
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
    AddChild(xtInstruction, target)->Text = data;
}

void TXMLSimpleDocHandler::Comment(QStringView text)
{
    AddChild(xtComment, QString())->Text = text.toString();
}
