#pragma once

#include "src/Platform/Rtl/StringList.h"
#include "src/Xml/SAX.h"
#include "src/Xml/XMLParser.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// A small in-memory tree of a parsed document, built by a SAX handler: elements with their attributes
// and children, texts, comments and instructions under a document root, with the document's declaration
// data, document-type ids, unparsed entities and notations beside it.

enum TXMLElementType : unsigned char { xtDocument, xtElement, xtComment, xtInstruction, xtText };

class TXMLElement;

// The attributes of an element as name=value entries, read as a string list is; an element without
// attributes (most of them) takes no memory for them. An element of a parsed document keeps its
// entries as texts in the tree's memory until it is asked for an entry or a look-up by name; the
// string list is then made once (and freed with the tree).
class TXMLAttributes {
public:
    TXMLAttributes() = default;
    ~TXMLAttributes();
    TXMLAttributes(const TXMLAttributes&) = delete;
    TXMLAttributes& operator=(const TXMLAttributes&) = delete;

    int Count() const { return !FData ? 0 : FData->List ? FData->List->Count() : FData->Count; }
    const QString& Strings(int index) const { return List().Strings(index); }
    const QString& operator[](int index) const { return Strings(index); }
    QString Names(int index) const { return List().Names(index); }
    QString Values(const QString& name) const { return List().Values(name); }
    QString ValueFromIndex(int index) const { return List().ValueFromIndex(index); }
    int IndexOfName(const QString& name) const { return List().IndexOfName(name); }
    QChar NameValueSeparator() const { return List().NameValueSeparator(); }
    QStringList ToQStringList() const;
    // The value, as written, of the first entry of that name (compared without case), without making
    // the list; false when there is none.
    bool FindValue(QLatin1String name, QStringView& value) const;
    void Add(const QString& entry);
    // The entries as a string list (an empty one when there are none).
    const TStringList& List() const;

private:
    friend class TXMLSimpleDocHandler;
    // One entry kept with the tree: the name (kept once by the handler) and the value's characters.
    struct TEntry {
        const QString* Name;
        const char16_t* Value;
        qsizetype Size;
    };
    // The entries kept with the tree follow the head in the same piece of memory.
    struct TData {
        mutable TStringList* List = nullptr; // made when first asked for; then it holds every entry
        // Where the handler notes the lists it has to free with the tree (none for a list of its own).
        std::vector<const TData*>* Made = nullptr;
        int Count = 0;
        bool Owned = false; // on the heap, freed with the element
        const TEntry* Entries() const { return reinterpret_cast<const TEntry*>(this + 1); }
        TEntry* Entries() { return reinterpret_cast<TEntry*>(this + 1); }
    };
    static_assert(sizeof(TData) % alignof(TEntry) == 0);
    TData* FData = nullptr;
};

// The children of an element; the list does not free them (their element does). The children of an
// element of a parsed document sit in one array of their exact number, kept with the tree; the list
// takes an array of its own when a child is added to it.
class TXMLElementList {
public:
    TXMLElementList() = default;
    ~TXMLElementList();
    TXMLElementList(const TXMLElementList&) = delete;
    TXMLElementList& operator=(const TXMLElementList&) = delete;

    int Count() const { return FCount; }
    TXMLElement* Items(int index) const;
    TXMLElement* GetItems(int index) const { return Items(index); }
    void SetItems(int index, TXMLElement* element);
    int Add(TXMLElement* element);
    // Takes the entry out of the list without freeing it.
    void Delete(int index);
    TXMLElement* const* begin() const { return FItems; }
    TXMLElement* const* end() const { return FItems + FCount; }

private:
    friend class TXMLElement;
    friend class TXMLSimpleDocHandler;
    // Empties the list (its own array is freed).
    void Clear()
    {
        if (FCapacityBits > 0)
            delete[] FItems;
        FItems = nullptr;
        FCount = 0;
        FCapacityBits = 0;
    }
    // Takes an array kept elsewhere (with the tree) as the entries of an empty list.
    void Borrow(TXMLElement** items, int count);

    int Capacity() const { return FCapacityBits > 0 ? 1 << (FCapacityBits - 1) : 0; }

    TXMLElement** FItems = nullptr;
    int FCount = 0;
    // The size of the list's own array as a power of two (its exponent plus one), 0 while the array is
    // not the list's own; kept in one byte, so that the node holding the list can use the rest.
    unsigned char FCapacityBits = 0;
};

// One node of the tree. It owns its attribute list and its children. The nodes of a parsed document
// are kept together in the memory of the handler that built them and live as long as its tree, their
// texts and names too; deleting one of them (or its element) frees what it holds of its own.
class TXMLElement {
    // The name: kept by the handler for the nodes of a parsed document, the node's own otherwise.
    const QString* FName;
    // The text's characters: in the tree's memory for a parsed document, the node's own when set here.
    const char16_t* FText = nullptr;
    qsizetype FTextSize = 0;

public:
    TXMLElement(TXMLElementType elementType, const QString& name, TXMLElement* parent);
    ~TXMLElement();
    TXMLElement(const TXMLElement&) = delete;
    TXMLElement& operator=(const TXMLElement&) = delete;
    // A node of a parsed document is emptied in place; its memory goes with the tree's.
    void operator delete(TXMLElement* element, std::destroying_delete_t);

    // Tag name of an element, target of an instruction, "XML Document" for the root, "" otherwise;
    // valid while the node lives.
    const QString& Name() const { return *FName; }
    void SetName(const QString& name);
    // Text of a text or comment node, data of an instruction, "" for elements: a copy of its own, and
    // the characters in place (valid while the node and its tree live, and its text is not set again).
    QString Text() const { return QString(reinterpret_cast<const QChar*>(FText), FTextSize); }
    QStringView TextView() const { return QStringView(FText, FTextSize); }
    void SetText(QStringView text);

    // name=value entries.
    TXMLAttributes Attributes;
    TXMLElement* Parent;
    // The type and the flags below sit in the unused end of the list of children, so that a node takes
    // 56 bytes.
    [[no_unique_address]] TXMLElementList Children;
    TXMLElementType ElementType;

private:
    friend class TXMLSimpleDocHandler;
    enum : unsigned char { KeptWithTree = 1, OwnsName = 2, OwnsText = 4 };
    unsigned char FFlags = 0;

    // A node of a parsed document: name and text are the tree's.
    struct TKept {};
    TXMLElement(TKept, TXMLElementType elementType, const QString* name, TXMLElement* parent)
        : FName(name)
        , Parent(parent)
        , ElementType(elementType)
        , FFlags(KeptWithTree)
    {
    }
    // Takes the characters as the node's text (its own to free, or the tree's).
    void TakeText(const char16_t* text, qsizetype size, bool own);

public:
    // Joins text children that follow one another, at every level below this node.
    void Normalise();
};

struct TXMLEntity {
    QString Name;
    QString PublicId;
    QString SystemId;
    QString NotationName;
};

struct TXMLNotation {
    QString Name;
    QString PublicId;
    QString SystemId;
};

// Entities and notations of a document; the handler that fills the lists frees their items.
template <typename T>
class TXMLItemList {
public:
    int Count() const { return int(FItems.size()); }
    T* Items(int index) const { return FItems.at(size_t(index)); }
    void SetItems(int index, T* item) { FItems.at(size_t(index)) = item; }
    int Add(T* item)
    {
        FItems.push_back(item);
        return int(FItems.size()) - 1;
    }

private:
    std::vector<T*> FItems;
};
using TXMLEntityList = TXMLItemList<TXMLEntity>;
using TXMLNotationList = TXMLItemList<TXMLNotation>;

// Builds the tree of the document being parsed. The tree lives until the next document starts or the
// handler goes; a caller that reads it after the parse keeps its own pointer to the handler.
//   auto doc = std::make_shared<TXMLSimpleDocHandler>();
//   TSAXQuillParser parser(doc, doc, nullptr, doc);
//   parser.Parse(fileName);
//   for (TXMLElement* e : doc->Root()->Children) ...
class TXMLSimpleDocHandler : public TSAXHandlerBase {
public:
    TXMLSimpleDocHandler();
    ~TXMLSimpleDocHandler() override;

    void DocumentType(const QString& name, const QString& publicId, const QString& systemId) override;
    void NotationDeclaration(const QString& name, const QString& publicId, const QString& systemId) override;
    void UnparsedEntityDeclaration(const QString& name, const QString& publicId, const QString& systemId,
                                   const QString& notationName) override;
    void StartDocument() override;
    void EndDocument() override;
    void StartElement(const QString& name, const ISAXAttributeList& attributes) override;
    void EndElement(const QString& name) override;
    void Characters(QStringView text) override;
    void ProcessingInstruction(const QString& target, const QString& data) override;
    void Comment(QStringView text) override;
    // Characters of a text given as UTF-8 (read as QString::fromUtf8 reads it: a leading byte-order
    // mark dropped, bytes that are not UTF-8 as replacement characters), decoded straight into the
    // tree's memory: for a reader that holds the document's bytes.
    void CharactersUtf8(QByteArrayView text);

    // The document node ("XML Document"), nullptr before the first parse.
    TXMLElement* Root() const
    {
        Settle();
        return FRoot.get();
    }
    const QString& DocTypeName() const { return FDocTypeName; }
    const QString& PublicId() const { return FPublicId; }
    const QString& SystemId() const { return FSystemId; }
    const QString& Encoding() const { return FEncoding; }
    bool Standalone() const { return FStandalone; }
    double Version() const { return FVersion; }
    const TXMLEntityList& Entities() const { return FEntities; }
    const TXMLNotationList& Notations() const { return FNotations; }
    TXMLElement* Current() const
    {
        Settle();
        return FCurrent;
    }

private:
    friend class TSAXQuillParser;
    // StartElement with the attributes as the built-in tokenizer found them, values as written.
    void StartElementAsWritten(const QString& name, const std::vector<TXMLParser::TRawAttribute>& attributes);
    // Sets the attributes by name in order, as a list of name=value entries does, and keeps them with
    // the tree. nameOf(i) gives a const QString&, valueOf(i) a QStringView.
    template <typename NameOf, typename ValueOf>
    void SetAttributes(TXMLElement* e, int count, NameOf nameOf, ValueOf valueOf);
    void KeepAttributes(TXMLElement* e, int count, const QString* const* names, const QStringView* values);
    void FreeLists();
    TXMLElement* AddChild(TXMLElementType elementType, const QString* name)
    {
        if (!FCurrent || FOpen.empty() || FOpen.back().first != FCurrent) [[unlikely]]
            return AddChildElsewhere(elementType, name);
        auto* e = new (Allocate(sizeof(TXMLElement))) TXMLElement(TXMLElement::TKept{}, elementType, name, FCurrent);
        FGathered.push_back(e);
        return e;
    }
    // A child of a document not started yet, or of a node made current from outside.
    TXMLElement* AddChildElsewhere(TXMLElementType elementType, const QString* name);
    // The name kept once for the tree. The parser hands the same string for a repeated name, so a
    // name is first looked for by its characters' address among those seen last.
    const QString* KeepName(const QString& name)
    {
        TNameSeen& seen = FNamesSeen[(quintptr(&name) / sizeof(void*)) % NamesSeen];
        if (seen.Characters == name.constData() && seen.Name->size() == name.size() && name.data_ptr().isMutable())
            return seen.Name;
        return KeepNewName(name, seen);
    }
    struct TNameSeen;
    const QString* KeepNewName(const QString& name, TNameSeen& seen);
    void* Allocate(size_t size) const
    {
        // Nodes and arrays of pointers need no more than the alignment of a pointer; texts that sit
        // between them may have left the place at any even address.
        FTextNode = nullptr;
        const size_t at = (FBlockUsed + alignof(void*) - 1) & ~(alignof(void*) - 1);
        if (at + size > FBlockSize)
            return AllocateBlock(size);
        FBlockUsed = at + size;
        return FBlock + at;
    }
    void* AllocateBlock(size_t size) const;
    // Room for a text of size characters in the tree's memory, where it can grow to reserve if it has
    // to go to a new place.
    char16_t* AllocateText(qsizetype size, qsizetype reserve)
    {
        FTextNode = nullptr;
        const size_t bytes = size_t(size) * sizeof(char16_t);
        if (FBlockUsed + bytes > FBlockSize)
            return AllocateTextElsewhere(size, reserve);
        auto* text = reinterpret_cast<char16_t*>(FBlock + FBlockUsed);
        FBlockUsed += bytes;
        FTextLimit = reinterpret_cast<char16_t*>(FBlock + FBlockSize);
        FTextInBlock = true;
        return text;
    }
    char16_t* AllocateTextElsewhere(qsizetype size, qsizetype reserve);
    // Keeps the text as the text of new node e.
    void KeepText(TXMLElement* e, QStringView text)
    {
        char16_t* kept = AllocateText(text.size(), text.size());
        std::copy(text.utf16(), text.utf16() + text.size(), kept);
        e->FText = kept;
        e->FTextSize = text.size();
        FTextNode = e;
    }
    // Joins the text to the text of node e (the last text made, which grows in place where it can).
    void JoinText(TXMLElement* e, QStringView text);
    // Where the text of node e ends, when it is the last text made and can grow there by size
    // characters (nullptr otherwise); and the growth once written.
    char16_t* GrowingText(TXMLElement* e, qsizetype size) const
    {
        char16_t* end = const_cast<char16_t*>(e->FText) + e->FTextSize;
        return e == FTextNode && !(e->FFlags & TXMLElement::OwnsText) && size <= FTextLimit - end ? end : nullptr;
    }
    void TextGrown(TXMLElement* e, qsizetype size)
    {
        e->FTextSize += size;
        if (FTextInBlock)
            FBlockUsed += size_t(size) * sizeof(char16_t);
    }
    // Gives the element the children gathered for it from place start on.
    void TakeChildren(TXMLElement* element, size_t start) const;
    // Hands every child gathered so far to its element, so that the tree can be read as it stands.
    void Settle() const;
    void FreeTree();

    std::unique_ptr<TXMLElement> FRoot;
    TXMLElement* FCurrent = nullptr;
    // The children of the open elements, gathered until their element ends (each then takes its
    // own in one array of their number), and where each open element's begin.
    // A stack whose growth is out of line, so that a push stays a few instructions.
    template <typename T>
    class TStack {
    public:
        size_t size() const { return FSize; }
        bool empty() const { return FSize == 0; }
        T& back() const { return FItems[FSize - 1]; }
        T& operator[](size_t index) const { return FItems[index]; }
        const T* begin() const { return FItems.get(); }
        const T* end() const { return FItems.get() + FSize; }
        void push_back(const T& item)
        {
            if (FSize == FCapacity) [[unlikely]]
                Grow();
            FItems[FSize++] = item;
        }
        void pop_back() { --FSize; }
        // Drops the items from place size on.
        void resize(size_t size) { FSize = std::min(size, FSize); }
        void clear() { FSize = 0; }

    private:
        Q_NEVER_INLINE void Grow()
        {
            const size_t capacity = std::max<size_t>(64, FCapacity * 2);
            auto items = std::make_unique<T[]>(capacity);
            std::copy(FItems.get(), FItems.get() + FSize, items.get());
            FItems = std::move(items);
            FCapacity = capacity;
        }
        std::unique_ptr<T[]> FItems;
        size_t FSize = 0;
        size_t FCapacity = 0;
    };
    mutable TStack<TXMLElement*> FGathered;
    mutable TStack<std::pair<TXMLElement*, size_t>> FOpen;
    // The memory of the nodes, their texts and attributes and their arrays of children.
    mutable std::vector<std::unique_ptr<std::max_align_t[]>> FBlocks;
    mutable char* FBlock = nullptr; // the last block
    mutable size_t FBlockUsed = 0;
    mutable size_t FBlockSize = 0;
    // The last text made, while nothing came after it: it grows in place up to the limit.
    mutable TXMLElement* FTextNode = nullptr;
    char16_t* FTextLimit = nullptr;
    bool FTextInBlock = false; // at the end of the last block (else in a piece of its own)
    // Names kept once for the tree, found by their characters, and the last seen of each place.
    std::deque<QString> FNames;
    QHash<QString, const QString*> FNamesByText;
    struct TNameSeen {
        const QChar* Characters = nullptr;
        const QString* Name = nullptr;
    };
    static constexpr size_t NamesSeen = 64;
    std::array<TNameSeen, NamesSeen> FNamesSeen{};
    // Attribute lists made for look-ups, freed with the tree.
    std::vector<const TXMLAttributes::TData*> FMadeLists;
    // The count of changes made to trees from outside when this document started: while it stands, no
    // node of the tree holds memory of its own, and the tree goes without a walk over its nodes.
    quint64 FChangesAtStart = 0;
    // Texts are joined to the text before them as they arrive; a tree read or changed in the middle of
    // a document is joined once more at its end.
    mutable bool FJoinAtEnd = false;
    QString FDocTypeName;
    QString FPublicId;
    QString FSystemId;
    QString FEncoding;
    bool FStandalone = false;
    double FVersion = 0;
    TXMLEntityList FEntities;
    TXMLNotationList FNotations;
};
