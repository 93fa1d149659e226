#pragma once

#include "src/Xml/SAX.h"

#include <QString>
#include <memory>
#include <vector>

class TXmlDocument;
class TXmlNode;

// SAX over the platform's XML parser: the platform parser reads the whole document into its element
// tree, which is then walked and reported to the handlers with the same events the built-in parser
// gives, except that the document type is reported right after the start of the document, named or
// empty whether the document declares one or not, the XML declaration gives no event (it is no node
// of the tree) and attribute values arrive resolved. Nothing in the system creates it; it is offered
// to other callers. A source is handed to the platform parser through a temporary file of its own
// (prefix "kx") that is removed afterwards.
// Nothing outside the document is read, and entity expansion is bounded as in the built-in parser.
// Failures reach the error handler's FatalError as ESAXParseException (the default handler raises
// them); line and column are those the platform parser reports, -1 for failures of the walk.
class TSAXMSParser : public TSAXCustomParser {
public:
    explicit TSAXMSParser(std::shared_ptr<ISAXDocumentHandler> documentHandler = nullptr,
                          std::shared_ptr<ISAXDTDHandler> dtdHandler = nullptr,
                          std::shared_ptr<ISAXEntityResolver> entityResolver = nullptr,
                          std::shared_ptr<ISAXErrorHandler> errorHandler = nullptr);
    ~TSAXMSParser() override;

    using TSAXCustomParser::Parse;
    // Loads the file the system id names and reports its tree.
    void Parse(const QString& systemId) override;

    // Pass unparsed-entity and notation declarations to the DTD handler.
    void DoEntity(const QString& name, const QString& publicId, const QString& systemId, const QString& notationName);
    void DoNotation(const QString& name, const QString& publicId, const QString& systemId);

    qint64 MaxEntityExpansion;
    int MaxEntityDepth = 32;

protected:
    void ParseInput(TSAXInputSource& source) override;

private:
    [[noreturn]] void Fail(const QString& message);
    void Walk(const std::vector<TXmlNode>& nodes, int depth);
    void WalkElement(const TXmlNode& node, int depth);
    void FlushText();

    std::unique_ptr<TXmlDocument> FDocument;
    std::vector<QString> FElementStack;
    QString FPendingText;
    bool FParsingSource = false;
};
