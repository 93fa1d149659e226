#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

// A document read by the platform's XML parser into an element tree, with the node properties of an
// element-tree document object: type, tag name, text, attributes and children.
//
// Loading reads the document and nothing else: external entities and external document types are
// never loaded, the network is never used, and the parser's own limits on nesting and entity
// amplification stay on. References to internal entities are kept as reference nodes whose children
// are the entity's content; expanding them is charged against MaxEntityExpansion characters per
// document, and a document that needs more fails with EXmlLoadError.

enum TXmlNodeType {
    xntElement = 0,
    xntText = 1,
    xntComment = 2,
    xntDocument = 3,
    xntDTD = 4,
    xntProcessingInstruction = 5,
    xntOther = 6,
    xntCData = 7,
    xntEntityReference = 8,
};

// A document that could not be read, with the parser's message and the place (line and column from 1,
// -1 when unknown).
class EXmlLoadError : public Exception {
public:
    EXmlLoadError(const QString& message, int line, int column);
    QString ClassName() const override { return QStringLiteral("EXmlLoadError"); }
    int Line() const { return FLine; }
    int Column() const { return FColumn; }

private:
    int FLine;
    int FColumn;
};

struct TXmlAttribute {
    QString Name;
    QString Value;
};

// A notation or unparsed-entity declaration of the document type, in the order the document gives them.
struct TXmlDeclaration {
    enum Kind { Notation, UnparsedEntity };
    Kind DeclarationKind;
    QString Name;
    QString PublicId;
    QString SystemId;
    QString NotationName;
};

// A node of a loaded document; valid while its document is loaded.
class TXmlNode {
public:
    TXmlNode() = default;
    bool IsNull() const { return FNode == nullptr; }
    TXmlNodeType Type() const;
    // Element name (with its prefix), instruction target, entity name of a reference.
    QString TagName() const;
    // Text of a text, CDATA or comment node, data of an instruction, all text of an element.
    QString Text() const;
    // Namespace declarations first, then the attributes in document order; values with their
    // references resolved (references to entities outside the document stay as written).
    std::vector<TXmlAttribute> Attributes() const;
    // Child nodes in order; for a reference to an internal entity, the entity's content.
    std::vector<TXmlNode> Children() const;
    // True for a reference whose entity the document declares with its text.
    bool IsInternalEntityReference() const;

private:
    friend class TXmlDocument;
    explicit TXmlNode(_xmlNode* node)
        : FNode(node)
    {
    }
    _xmlNode* FNode = nullptr;
};

class TXmlDocument {
public:
    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Loads the file: EFOpenError when it cannot be read, EXmlLoadError when it is no XML document.
    void SetURL(const QString& fileName);
    const QString& URL() const { return FURL; }
    void LoadFromBytes(const QByteArray& bytes);
    void Clear();
    bool Loaded() const { return FDoc != nullptr; }

    // The XML declaration: whether the document has one, and its text after "<?xml" as written.
    bool HasDeclaration() const { return FHasDeclaration; }
    const QString& DeclarationText() const { return FDeclarationText; }
    // The document type: its root name and ids ("" when the document has none).
    bool HasDocType() const;
    QString DocType() const;
    QString DocTypePublicId() const;
    QString DocTypeSystemId() const;
    const std::vector<TXmlDeclaration>& Declarations() const { return FDeclarations; }
    // Nodes of the document itself in order: comments and instructions around the root element, the
    // document type node and the root element.
    std::vector<TXmlNode> TopLevel() const;
    TXmlNode Root() const;

    static constexpr qint64 DefaultMaxEntityExpansion = 4 * 1024 * 1024;
    qint64 MaxEntityExpansion = DefaultMaxEntityExpansion;

    // Charges an entity expansion of the given size; raises EXmlLoadError past the limit.
    void ChargeExpansion(qint64 size, const QString& entityName);

private:
    friend struct TXmlDocumentLoader;
    void ReadDeclaration(const QByteArray& bytes);

    _xmlDoc* FDoc = nullptr;
    QString FURL;
    bool FHasDeclaration = false;
    QString FDeclarationText;
    std::vector<TXmlDeclaration> FDeclarations;
    qint64 FExpanded = 0;
};
