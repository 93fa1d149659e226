#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <exception>
#include <memory>
#include <vector>

class QIODevice;

// Event-style XML reading: a parser walks a document and calls its handlers for the start and end of
// the document, each element with its attributes, text, comments, processing instructions and the
// document-type declaration. Parsers and handlers meet through the interfaces below; handlers are
// shared between the parser and their creator (std::shared_ptr), so a caller that keeps reading what a
// handler collected simply keeps its own pointer.

// --- Exceptions -------------------------------------------------------------------------------------

// A failure of XML reading. It may wrap the failure that caused it; its message is its own, or the
// wrapped failure's when it has none of its own.
class ESAXException : public Exception {
public:
    explicit ESAXException(const QString& message);
    explicit ESAXException(std::exception_ptr inner);
    ESAXException(const QString& message, std::exception_ptr inner);
    QString ClassName() const override { return QStringLiteral("ESAXException"); }

    QString GetMessage() const { return Message(); }
    std::exception_ptr InnerException() const { return FInner; }

private:
    std::exception_ptr FInner;
};

class ISAXLocator;

// A failure at a place in a document: the document's ids and the line (from 1) and column (characters
// since the last line feed); -1 where the parser does not know the place.
class ESAXParseException : public ESAXException {
public:
    ESAXParseException(const QString& message, const QString& publicId, const QString& systemId,
                       int lineNumber, int columnNumber, std::exception_ptr inner = nullptr);
    ESAXParseException(const QString& message, const ISAXLocator& locator,
                       std::exception_ptr inner = nullptr);
    QString ClassName() const override { return QStringLiteral("ESAXParseException"); }

    const QString& PublicId() const { return FPublicId; }
    const QString& SystemId() const { return FSystemId; }
    int LineNumber() const { return FLineNumber; }
    int ColumnNumber() const { return FColumnNumber; }

private:
    QString FPublicId;
    QString FSystemId;
    int FLineNumber;
    int FColumnNumber;
};

// --- Input ------------------------------------------------------------------------------------------

// A whole document in memory, read from its start, with the public and system id its creator gives it.
class TSAXInputSource {
public:
    // A copy of the whole stream, taken from its beginning whatever its position.
    explicit TSAXInputSource(QIODevice& stream);
    explicit TSAXInputSource(const QByteArray& bytes);
    // The contents of the file; a file that does not exist or cannot be read raises ESAXException
    // "Cannot load URI - " followed by the name.
    static std::unique_ptr<TSAXInputSource> Create(const QString& fileName);
    static std::unique_ptr<TSAXInputSource> CreateURI(const QString& fileName);

    const QByteArray& Bytes() const { return FBytes; }

    QString PublicId;
    QString SystemId;

private:
    QByteArray FBytes;
};

// --- Interfaces -------------------------------------------------------------------------------------

enum TSAXAttributeType { atCData, atId, atIdref, atIdrefs, atNMToken, atNMTokens, atEntity, atEntities, atNotation };

// Supplies the text of an entity named by public and system id; nullptr leaves the job to the parser.
class ISAXEntityResolver {
public:
    virtual ~ISAXEntityResolver() = default;
    virtual std::unique_ptr<TSAXInputSource> ResolveEntity(const QString& publicId, const QString& systemId) = 0;
};

class ISAXDTDHandler {
public:
    virtual ~ISAXDTDHandler() = default;
    virtual void DocumentType(const QString& name, const QString& publicId, const QString& systemId) = 0;
    virtual void NotationDeclaration(const QString& name, const QString& publicId, const QString& systemId) = 0;
    virtual void UnparsedEntityDeclaration(const QString& name, const QString& publicId,
                                           const QString& systemId, const QString& notationName) = 0;
};

// Where the parser is in the document while it calls a handler.
class ISAXLocator {
public:
    virtual ~ISAXLocator() = default;
    virtual QString PublicId() const = 0;
    virtual QString SystemId() const = 0;
    virtual int LineNumber() const = 0;
    virtual int ColumnNumber() const = 0;
};

// The attributes of one start tag, in document order. Positions count from 0; asking a position outside
// 0..Length()-1 or a name the list does not hold raises EListError. Names are found whatever their case.
class ISAXAttributeList {
public:
    virtual ~ISAXAttributeList() = default;
    virtual int Length() const = 0;
    virtual QString Name(int index) const = 0;
    virtual TSAXAttributeType AttrType(int index) const = 0;
    virtual TSAXAttributeType AttrTypeByName(const QString& name) const = 0;
    virtual QString Value(int index) const = 0;
    virtual QString ValueByName(const QString& name) const = 0;
};

// The document's content. The attribute list and the texts handed to a call are valid during that call
// only: a handler copies what it keeps (QStringView::toString(), a TSAXAttributeList copy).
class ISAXDocumentHandler {
public:
    virtual ~ISAXDocumentHandler() = default;
    // The locator stays valid until EndDocument (or the failure that ends the parse).
    virtual void SetDocumentLocator(ISAXLocator* locator) = 0;
    virtual void StartDocument() = 0;
    virtual void EndDocument() = 0;
    virtual void StartElement(const QString& name, const ISAXAttributeList& attributes) = 0;
    virtual void EndElement(const QString& name) = 0;
    virtual void Characters(QStringView text) = 0;
    virtual void IgnorableWhiteSpace(QStringView text) = 0;
    virtual void ProcessingInstruction(const QString& target, const QString& data) = 0;
    virtual void Comment(QStringView text) = 0;
};

class ISAXErrorHandler {
public:
    virtual ~ISAXErrorHandler() = default;
    virtual void Warning(const ESAXParseException& e) = 0;
    virtual void Error(const ESAXParseException& e) = 0;
    virtual void FatalError(const ESAXParseException& e) = 0;
};

class ISAXParser {
public:
    virtual ~ISAXParser() = default;
    virtual std::shared_ptr<ISAXEntityResolver> EntityResolver() const = 0;
    virtual void SetEntityResolver(std::shared_ptr<ISAXEntityResolver> resolver) = 0;
    virtual std::shared_ptr<ISAXDTDHandler> DTDHandler() const = 0;
    virtual void SetDTDHandler(std::shared_ptr<ISAXDTDHandler> handler) = 0;
    virtual std::shared_ptr<ISAXDocumentHandler> DocumentHandler() const = 0;
    virtual void SetDocumentHandler(std::shared_ptr<ISAXDocumentHandler> handler) = 0;
    virtual std::shared_ptr<ISAXErrorHandler> ErrorHandler() const = 0;
    virtual void SetErrorHandler(std::shared_ptr<ISAXErrorHandler> handler) = 0;
    // Parses the document the system id names (a file name).
    virtual void Parse(const QString& systemId) = 0;
    virtual void Parse(TSAXInputSource& source) = 0;
};

// --- Attribute list ---------------------------------------------------------------------------------

struct TSAXAttribute {
    QString Name;
    QString Value;
    TSAXAttributeType AttrType = atCData;
};

// The attribute list the parsers hand to StartElement; a handler may copy it to keep it.
class TSAXAttributeList : public ISAXAttributeList {
public:
    void Add(const TSAXAttribute& attribute) { FItems.push_back(attribute); }
    void Add(TSAXAttribute&& attribute) { FItems.push_back(std::move(attribute)); }
    void Clear() { FItems.clear(); }
    // The attribute of that name (whatever its case), nullptr when the list holds none.
    const TSAXAttribute* FindAttribute(const QString& name) const;

    int Length() const override { return int(FItems.size()); }
    QString Name(int index) const override;
    TSAXAttributeType AttrType(int index) const override;
    TSAXAttributeType AttrTypeByName(const QString& name) const override;
    QString Value(int index) const override;
    QString ValueByName(const QString& name) const override;
    TSAXAttributeType AttrType(const QString& name) const { return AttrTypeByName(name); }
    QString Value(const QString& name) const { return ValueByName(name); }

    const TSAXAttribute& Item(int index) const;

private:
    const TSAXAttribute& ByName(const QString& name) const;
    std::vector<TSAXAttribute> FItems;
};

// --- Handler base -----------------------------------------------------------------------------------

// A handler of every kind whose events do nothing, except that ResolveEntity leaves the job to the
// parser and FatalError raises the failure it is given. Handlers derive from it and override what
// they need.
class TSAXHandlerBase : public ISAXEntityResolver, public ISAXDTDHandler, public ISAXDocumentHandler,
                        public ISAXErrorHandler {
public:
    std::unique_ptr<TSAXInputSource> ResolveEntity(const QString& publicId, const QString& systemId) override;
    void DocumentType(const QString& name, const QString& publicId, const QString& systemId) override;
    void NotationDeclaration(const QString& name, const QString& publicId, const QString& systemId) override;
    void UnparsedEntityDeclaration(const QString& name, const QString& publicId, const QString& systemId,
                                   const QString& notationName) override;
    void SetDocumentLocator(ISAXLocator* locator) override;
    void StartDocument() override;
    void EndDocument() override;
    void StartElement(const QString& name, const ISAXAttributeList& attributes) override;
    void EndElement(const QString& name) override;
    void Characters(QStringView text) override;
    void IgnorableWhiteSpace(QStringView text) override;
    void ProcessingInstruction(const QString& target, const QString& data) override;
    void Comment(QStringView text) override;
    void Warning(const ESAXParseException& e) override;
    void Error(const ESAXParseException& e) override;
    void FatalError(const ESAXParseException& e) override;
};

// The handler that receives every event a parser has no handler for; one object for the process.
std::shared_ptr<TSAXHandlerBase> DefaultSAXHandler();

// --- Parser base ------------------------------------------------------------------------------------

// Keeps a parser's four handlers (the default handler for any not given) and the ids of the document
// being parsed, and answers as the locator; each parser supplies ParseInput.
class TSAXCustomParser : public ISAXParser, public ISAXLocator {
public:
    TSAXCustomParser();

    std::shared_ptr<ISAXEntityResolver> EntityResolver() const override { return FEntityResolver; }
    void SetEntityResolver(std::shared_ptr<ISAXEntityResolver> resolver) override;
    std::shared_ptr<ISAXDTDHandler> DTDHandler() const override { return FDTDHandler; }
    void SetDTDHandler(std::shared_ptr<ISAXDTDHandler> handler) override;
    std::shared_ptr<ISAXDocumentHandler> DocumentHandler() const override { return FDocumentHandler; }
    void SetDocumentHandler(std::shared_ptr<ISAXDocumentHandler> handler) override;
    std::shared_ptr<ISAXErrorHandler> ErrorHandler() const override { return FErrorHandler; }
    void SetErrorHandler(std::shared_ptr<ISAXErrorHandler> handler) override;

    // Asks the entity resolver for the document first, else reads the file the id names.
    void Parse(const QString& systemId) override;
    void Parse(TSAXInputSource& source) override;
    // Takes the source's ids and parses it; the caller keeps the source.
    virtual void ParseSource(TSAXInputSource& source);

    QString PublicId() const override { return FPublicId; }
    QString SystemId() const override { return FSystemId; }
    int LineNumber() const override { return -1; }
    int ColumnNumber() const override { return -1; }

protected:
    virtual void ParseInput(TSAXInputSource& source) = 0;

    std::shared_ptr<ISAXEntityResolver> FEntityResolver;
    std::shared_ptr<ISAXDTDHandler> FDTDHandler;
    std::shared_ptr<ISAXDocumentHandler> FDocumentHandler;
    std::shared_ptr<ISAXErrorHandler> FErrorHandler;
    QString FPublicId;
    QString FSystemId;
};
