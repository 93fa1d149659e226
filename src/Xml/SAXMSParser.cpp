/*
 * Loads a whole document into a TXmlDocument tree and replays the tree as handler events.
 * ParseInput writes a source's bytes to a temporary file and passes its name to Parse, which loads
 * it and lets Walk and WalkElement recurse over the nodes. These share FElementStack, the names of
 * the open elements, and FPendingText, text gathered until another event flushes it. An
 * ESAXParseException raised on the way ends in one catch in Parse, which clears the tree and calls
 * FatalError.
 */
#include "src/Xml/SAXMSParser.h"

#include "src/Platform/Xml/XmlDocument.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryFile>

TSAXMSParser::TSAXMSParser(std::shared_ptr<ISAXDocumentHandler> documentHandler,
                           std::shared_ptr<ISAXDTDHandler> dtdHandler,
                           std::shared_ptr<ISAXEntityResolver> entityResolver,
                           std::shared_ptr<ISAXErrorHandler> errorHandler)
    : MaxEntityExpansion(TXmlDocument::DefaultMaxEntityExpansion)
    , FDocument(std::make_unique<TXmlDocument>())
{
    SetDocumentHandler(std::move(documentHandler));
    SetDTDHandler(std::move(dtdHandler));
    SetEntityResolver(std::move(entityResolver));
    SetErrorHandler(std::move(errorHandler));
}

// Defined here because the header only declares TXmlDocument, and the unique_ptr that owns it
// needs the complete type to delete it.
TSAXMSParser::~TSAXMSParser() = default;

void TSAXMSParser::Fail(const QString& message)
{
    throw ESAXParseException(message, FPublicId, FSystemId, -1, -1);
}

void TSAXMSParser::ParseInput(TSAXInputSource& source)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kxXXXXXX.xml"));
    // The flush puts the bytes in the file before Parse opens it a second time by name. The local
    // object removes the file when this method returns or throws.
    if (!file.open() || file.write(source.Bytes()) != source.Bytes().size() || !file.flush())
        throw ESAXException(QStringLiteral("Cannot write temporary file - %1").arg(file.errorString()));
    // Keeps Parse from replacing FPublicId and FSystemId with the temporary file's name. Both ways
    // out reset it, or the next direct Parse would keep stale ids.
    FParsingSource = true;
    try {
        Parse(file.fileName());
    } catch (...) {
        FParsingSource = false;
        throw;
    }
    FParsingSource = false;
}

void TSAXMSParser::Parse(const QString& systemId)
{
    if (!FParsingSource) {
        FPublicId.clear();
        FSystemId = systemId;
    }
    FDocument->MaxEntityExpansion = MaxEntityExpansion;
    try {
        try {
            // Loading comes before any handler call, so a document that fails to load gives no
            // events. A file that cannot be opened passes to the caller as ESAXException; a load
            // error goes on to FatalError.
            FDocument->SetURL(systemId);
        } catch (const EFOpenError&) {
            throw ESAXException(QStringLiteral("Cannot load URI - ") + systemId);
        } catch (const EXmlLoadError& e) {
            throw ESAXParseException(e.Message(), FPublicId, FSystemId, e.Line(), e.Column());
        }
        FDocumentHandler->SetDocumentLocator(this);
        FElementStack.clear();
        FPendingText.clear();
        FDocumentHandler->StartDocument();
        // The document type comes first, named or empty, whether the document declares one or not;
        // the XML declaration is no node of the tree and gives no event.
        FDTDHandler->DocumentType(FDocument->DocType(), FDocument->DocTypePublicId(), FDocument->DocTypeSystemId());
        try {
            Walk(FDocument->TopLevel(), 0);
        } catch (const EXmlLoadError& e) {
            Fail(e.Message());
        }
        if (!FElementStack.empty()) {
            QStringList open;
            for (auto it = FElementStack.rbegin(); it != FElementStack.rend(); ++it)
                open << *it;
            Fail(QStringLiteral("Missing closing tag(s) - %1").arg(open.join(QStringLiteral(", "))));
        }
        FDocumentHandler->EndDocument();
    } catch (const ESAXParseException& e) {
        // The tree is released first, since FatalError may throw.
        FDocument->Clear();
        FErrorHandler->FatalError(e);
        return;
    }
    FDocument->Clear();
}

void TSAXMSParser::FlushText()
{
    if (FPendingText.isEmpty())
        return;
    // The text leaves the field before the handler runs, so that a handler that throws does not
    // leave it pending. The clear is needed because a moved-from string has no specified value.
    const QString text = std::move(FPendingText);
    FPendingText.clear();
    FDocumentHandler->Characters(text);
}

// Text and the text of entity references that follow one another reach the handler as one piece, as
// the built-in parser reads them; CDATA sections, comments and instructions each on their own.
void TSAXMSParser::Walk(const std::vector<TXmlNode>& nodes, int depth)
{
    for (const TXmlNode& node : nodes) {
        switch (node.Type()) {
        case xntText:
            FPendingText += node.Text();
            break;
        case xntEntityReference:
            if (!node.IsInternalEntityReference()) {
                FPendingText += u'&' + node.TagName() + u';';
            } else {
                // The depth counts entity references, not elements, which pass it on unchanged.
                // With a limit of 32, references at depths 0 to 31 are walked and one at depth 32
                // fails.
                if (depth >= MaxEntityDepth)
                    Fail(QStringLiteral("Entity references nested too deeply - %1").arg(node.TagName()));
                // Nothing is flushed around the children, so text joins across the reference:
                // "a&e;b", where e stands for "x", arrives as the one piece "axb".
                Walk(node.Children(), depth + 1);
            }
            break;
        case xntCData:
            FlushText();
            FDocumentHandler->Characters(node.Text());
            break;
        case xntElement:
            FlushText();
            WalkElement(node, depth);
            break;
        case xntComment:
            FlushText();
            FDocumentHandler->Comment(node.Text());
            break;
        case xntProcessingInstruction:
            FlushText();
            FDocumentHandler->ProcessingInstruction(node.TagName(), node.Text());
            break;
        case xntDTD:
            FlushText();
            for (const TXmlDeclaration& d : FDocument->Declarations()) {
                if (d.DeclarationKind == TXmlDeclaration::Notation)
                    DoNotation(d.Name, d.PublicId, d.SystemId);
                else
                    DoEntity(d.Name, d.PublicId, d.SystemId, d.NotationName);
            }
            break;
        default:
            break;
        }
    }
}

void TSAXMSParser::WalkElement(const TXmlNode& node, int depth)
{
    const QString name = node.TagName();
    TSAXAttributeList attributes;
    for (TXmlAttribute& a : node.Attributes())
        attributes.Add(TSAXAttribute{std::move(a.Name), std::move(a.Value), atCData});
    FElementStack.push_back(name);
    FDocumentHandler->StartElement(name, attributes);
    Walk(node.Children(), depth);
    // Text after the last child is still pending here and has to arrive before the element's end.
    FlushText();
    if (FElementStack.empty())
        Fail(QStringLiteral("Mismatched closing tag - %1 - should be %2").arg(name, QStringLiteral("absent")));
    if (FElementStack.back() != name)
        Fail(QStringLiteral("Mismatched closing tag - %1 - should be %2").arg(name, FElementStack.back()));
    FElementStack.pop_back();
    // The name is a local copy, so it outlives the stack entry popped above.
    FDocumentHandler->EndElement(name);
}

void TSAXMSParser::DoEntity(const QString& name, const QString& publicId, const QString& systemId,
                            const QString& notationName)
{
    FDTDHandler->UnparsedEntityDeclaration(name, publicId, systemId, notationName);
}

void TSAXMSParser::DoNotation(const QString& name, const QString& publicId, const QString& systemId)
{
    FDTDHandler->NotationDeclaration(name, publicId, systemId);
}
