#pragma once

#include "src/Xml/SAX.h"
#include "src/Xml/XMLParser.h"

#include <QString>
#include <deque>
#include <memory>
#include <vector>

class TXMLSimpleDocHandler;

// The library's own SAX parser: reads a whole document and reports it to the handlers. It knows
// elements with attributes, text, CDATA sections, comments, processing instructions and a document-type
// declaration whose internal subset declares entities and notations; it checks that closing tags match
// and raises ESAXParseException with the line and column of a failure. It is permissive where the
// system's older files need it (attribute values without quotes, text outside the root element); a
// document without any element is an empty document, not a failure, so that readers can tell an empty
// file by its empty tree. Nothing outside the document is read: external entities and document-type
// files are never fetched, internal entities expand within the limits below, and elements nest no
// deeper than MaxElementDepth, so that handlers and the readers of a tree may walk it recursively.
class TSAXQuillParser : public TSAXCustomParser {
public:
    explicit TSAXQuillParser(std::shared_ptr<ISAXDocumentHandler> documentHandler = nullptr,
                             std::shared_ptr<ISAXDTDHandler> dtdHandler = nullptr,
                             std::shared_ptr<ISAXEntityResolver> entityResolver = nullptr,
                             std::shared_ptr<ISAXErrorHandler> errorHandler = nullptr);
    ~TSAXQuillParser() override;

    int LineNumber() const override;
    int ColumnNumber() const override;

    // Characters that the document's entity references may expand to in all, and how deeply they may
    // nest; a document that needs more fails.
    qint64 MaxEntityExpansion = TXMLParser::DefaultMaxEntityExpansion;
    int MaxEntityDepth = TXMLParser::DefaultMaxEntityDepth;
    // Elements open at one time; a document that nests deeper fails.
    static constexpr int DefaultMaxElementDepth = 1024;
    int MaxElementDepth = DefaultMaxElementDepth;
    // Attribute values reach the handler as written between their quotes, entity and character
    // references unresolved, as the exchange peers expect: they un-escape values themselves
    // (XMLUnEscape). False resolves them as text is resolved.
    bool AttributeValuesAsWritten = true;
    // A document built into an element tree (the handler a TXMLSimpleDocHandler itself, values as
    // written) is first read straight from its bytes when it has the common form ReadXmlTree takes;
    // any other document, or all of them when this is false, goes through the tokenizer.
    bool UseTreeReader = true;
    // Whether the last document was read straight into the element tree.
    bool ReadByTreeReader() const { return FReadByTreeReader; }

protected:
    void ParseInput(TSAXInputSource& source) override;

private:
    [[noreturn]] void Fail(const QString& message);
    void DoElement();
    void DoEntity();
    // The document read into the tree straight from its bytes; false when it has another form, the
    // tree then holding part of it until the tokenizer starts the document again.
    bool ReadTree(TXMLSimpleDocHandler& tree, const QByteArray& bytes);

    void Push(const QString& name);
    void Pop();

    // Names of the open elements: the tokenizer's kept names, or copies in FOverflowNames for names it
    // does not keep (pushed and popped in step with the stack).
    std::vector<const QString*> FElementStack;
    std::deque<QString> FOverflowNames;
    TXMLParser* FTokenizer = nullptr;
    // The document handler when it is an element tree itself (no class derived from it), which takes
    // the tokens without a list of attributes, blank texts, or a virtual call; nullptr otherwise.
    TXMLSimpleDocHandler* FTree = nullptr;
    bool FReadByTreeReader = false;
};
