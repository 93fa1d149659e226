/*
 * Parses XML with libxml2 and gives access to the tree through light TXmlNode handles. A load
 * drops the old document, parses the bytes with entity references left in the tree, and then picks
 * the XML declaration's text out of the raw bytes. Reading text, attributes or children expands
 * internal entities on demand and charges each expansion to the document, which throws once its
 * limit is passed. The handles point into the tree that TXmlDocument owns, so they must not be
 * used after Clear, a new load or the document's end.
 */
#include "src/Platform/Xml/XmlDocument.h"

#include <QFile>
#include <QStringDecoder>

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace {

QString FromXml(const xmlChar* s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

TXmlDocument* DocumentOf(const xmlNode* node)
{
    // LoadFromBytes stores the owner in the tree's _private field once parsing has succeeded;
    // until then this gives nullptr.
    return node && node->doc ? static_cast<TXmlDocument*>(node->doc->_private) : nullptr;
}

// The entity a reference node names, when the document declares it with its text.
xmlEntity* InternalEntity(const xmlNode* node)
{
    if (!node || node->type != XML_ENTITY_REF_NODE || !node->doc)
        return nullptr;
    xmlEntity* entity = xmlGetDocEntity(node->doc, node->name);
    if (!entity || entity->etype != XML_INTERNAL_GENERAL_ENTITY)
        return nullptr;
    return entity;
}

// Text of a list of nodes and their descendants, expanding internal entities within the budget.
void AppendText(const xmlNode* node, QString& out, int depth)
{
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            out += FromXml(node->content);
        } else if (node->type == XML_ENTITY_REF_NODE) {
            xmlEntity* entity = InternalEntity(node);
            // A reference that is not to an internal entity, or one nested more than 40 entities
            // deep, is put out as it was written, such as "&name;". The depth limit also ends the
            // recursion of entities that refer to each other.
            if (!entity || depth > 40) {
                out += u'&' + FromXml(node->name) + u';';
                continue;
            }
            // The charge comes before the expansion, so passing the limit throws before the
            // entity's text is appended.
            if (TXmlDocument* doc = DocumentOf(node))
                doc->ChargeExpansion(entity->length, FromXml(node->name));
            AppendText(entity->children, out, depth + 1);
        } else if (node->type == XML_ELEMENT_NODE) {
            // Only entities count towards the depth, so elements pass it on unchanged. Comments
            // and processing instructions add nothing to the text.
            AppendText(node->children, out, depth);
        }
    }
}

} // namespace

EXmlLoadError::EXmlLoadError(const QString& message, int line, int column)
    : Exception(message)
    , FLine(line)
    , FColumn(column)
{
}

// --- TXmlNode ---------------------------------------------------------------------------------------

TXmlNodeType TXmlNode::Type() const
{
    if (!FNode)
        return xntOther;
    switch (FNode->type) {
    case XML_ELEMENT_NODE: return xntElement;
    case XML_TEXT_NODE: return xntText;
    case XML_CDATA_SECTION_NODE: return xntCData;
    case XML_COMMENT_NODE: return xntComment;
    case XML_PI_NODE: return xntProcessingInstruction;
    case XML_DTD_NODE: return xntDTD;
    case XML_DOCUMENT_NODE: return xntDocument;
    case XML_ENTITY_REF_NODE: return xntEntityReference;
    default: return xntOther;
    }
}

QString TXmlNode::TagName() const
{
    if (!FNode)
        return QString();
    if (FNode->type == XML_ELEMENT_NODE && FNode->ns && FNode->ns->prefix)
        return FromXml(FNode->ns->prefix) + u':' + FromXml(FNode->name);
    // libxml2 gives text and comment nodes internal names such as "text", which must not pass for
    // tag names.
    if (FNode->type == XML_TEXT_NODE || FNode->type == XML_CDATA_SECTION_NODE || FNode->type == XML_COMMENT_NODE)
        return QString();
    return FromXml(FNode->name);
}

QString TXmlNode::Text() const
{
    if (!FNode)
        return QString();
    switch (FNode->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return FromXml(FNode->content);
    case XML_ELEMENT_NODE: {
        QString text;
        AppendText(FNode->children, text, 0);
        return text;
    }
    default:
        return QString();
    }
}

std::vector<TXmlAttribute> TXmlNode::Attributes() const
{
    std::vector<TXmlAttribute> result;
    if (!FNode || FNode->type != XML_ELEMENT_NODE)
        return result;
    // libxml2 keeps namespace declarations apart from the attributes. They are listed first under
    // their written names: prefix "a" gives "xmlns:a", the default namespace "xmlns".
    for (const xmlNs* ns = FNode->nsDef; ns; ns = ns->next)
        result.push_back({ns->prefix ? QStringLiteral("xmlns:") + FromXml(ns->prefix) : QStringLiteral("xmlns"),
                          FromXml(ns->href)});
    for (const xmlAttr* a = FNode->properties; a; a = a->next) {
        TXmlAttribute attribute;
        attribute.Name = a->ns && a->ns->prefix ? FromXml(a->ns->prefix) + u':' + FromXml(a->name) : FromXml(a->name);
        // An attribute's value is itself a list of text and reference nodes, so it is expanded and
        // charged in the same way as element text.
        AppendText(a->children, attribute.Value, 0);
        result.push_back(std::move(attribute));
    }
    return result;
}

std::vector<TXmlNode> TXmlNode::Children() const
{
    std::vector<TXmlNode> result;
    if (!FNode)
        return result;
    xmlNode* first = nullptr;
    // A reference to an internal entity shows the entity's parsed content as its children. Each
    // call charges the expansion again, so a caller walking the tree through nested entities is
    // held to the same limit as Text.
    if (FNode->type == XML_ENTITY_REF_NODE) {
        xmlEntity* entity = InternalEntity(FNode);
        if (!entity)
            return result;
        if (TXmlDocument* doc = DocumentOf(FNode))
            doc->ChargeExpansion(entity->length, FromXml(FNode->name));
        first = entity->children;
    } else if (FNode->type == XML_ELEMENT_NODE || FNode->type == XML_DOCUMENT_NODE) {
        first = FNode->children;
    }
    for (xmlNode* n = first; n; n = n->next)
        result.push_back(TXmlNode(n));
    return result;
}

bool TXmlNode::IsInternalEntityReference() const
{
    return InternalEntity(FNode) != nullptr;
}

// --- Loading ----------------------------------------------------------------------------------------

// The parser's callbacks for one load: external resources are refused, and the declarations of the
// document type are recorded in their order.
struct TXmlDocumentLoader {
    static void Silent(void*, const char*, ...) {}

    // Messages the parser writes outside a parse context (encoding failures) are kept off the console
    // while a document loads; they come back to the caller as the load failure.
    struct QuietMessages {
        // The member initialisers run before the constructor's body, so the old handler is saved
        // before Silent replaces it. The destructor puts it back, also when the load throws.
        xmlGenericErrorFunc previous = xmlGenericError;
        void* previousContext = xmlGenericErrorContext;
        QuietMessages() { xmlSetGenericErrorFunc(nullptr, Silent); }
        ~QuietMessages() { xmlSetGenericErrorFunc(previousContext, previous); }
    };

    static xmlParserInputPtr RefuseEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }
    static void IgnoreExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

    static TXmlDocument* Owner(void* ctx) { return static_cast<TXmlDocument*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

    static void Notation(void* ctx, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId)
    {
        // The standard handler still has to run, or the declaration would be absent from the
        // libxml2 tree; the record in FDeclarations is an addition to it.
        xmlSAX2NotationDecl(ctx, name, publicId, systemId);
        Owner(ctx)->FDeclarations.push_back(
            {TXmlDeclaration::Notation, FromXml(name), FromXml(publicId), FromXml(systemId), QString()});
    }

    static void UnparsedEntity(void* ctx, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId,
                               const xmlChar* notationName)
    {
        xmlSAX2UnparsedEntityDecl(ctx, name, publicId, systemId, notationName);
        Owner(ctx)->FDeclarations.push_back({TXmlDeclaration::UnparsedEntity, FromXml(name), FromXml(publicId),
                                             FromXml(systemId), FromXml(notationName)});
    }
};

TXmlDocument::TXmlDocument()
{
    xmlInitParser();
}

TXmlDocument::~TXmlDocument()
{
    Clear();
}

void TXmlDocument::Clear()
{
    if (FDoc)
        xmlFreeDoc(FDoc);
    FDoc = nullptr;
    FHasDeclaration = false;
    FDeclarationText.clear();
    FDeclarations.clear();
    // The expansion total builds up over all reads of one document and starts again from zero
    // here.
    FExpanded = 0;
}

void TXmlDocument::SetURL(const QString& fileName)
{
    FURL = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    LoadFromBytes(file.readAll());
}

void TXmlDocument::LoadFromBytes(const QByteArray& bytes)
{
    // Clearing first means that a failed load leaves an empty document, not the previous one.
    Clear();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw EOutOfMemory(QStringLiteral("Out of memory"));
    // The callbacks find the document through this field, so it must be set before parsing starts.
    ctxt->_private = this;
    // The handler table belongs to this parser context, so the replacements last for this load
    // only.
    ctxt->sax->resolveEntity = TXmlDocumentLoader::RefuseEntity;
    ctxt->sax->externalSubset = TXmlDocumentLoader::IgnoreExternalSubset;
    ctxt->sax->notationDecl = TXmlDocumentLoader::Notation;
    ctxt->sax->unparsedEntityDecl = TXmlDocumentLoader::UnparsedEntity;
    // No entity substitution, no external document type, no network, no messages on the console.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const TXmlDocumentLoader::QuietMessages quiet;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, nullptr, options);
    if (!doc || !ctxt->wellFormed) {
        const xmlError* error = xmlCtxtGetLastError(ctxt);
        // The error record belongs to the parser context, so the message and position are copied
        // out before the context is freed.
        const QString message = error && error->message ? FromXml(reinterpret_cast<const xmlChar*>(error->message)).trimmed()
                                                        : QStringLiteral("Document is not well-formed");
        // An unknown position is reported as -1. libxml2 passes the column of a parser error in
        // int2.
        const int line = error && error->line > 0 ? error->line : -1;
        const int column = error && error->int2 > 0 ? error->int2 : -1;
        if (doc)
            xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        // The callbacks may have recorded declarations before the error was met.
        FDeclarations.clear();
        throw EXmlLoadError(message, line, column);
    }
    xmlFreeParserCtxt(ctxt);
    FDoc = doc;
    // Without this link DocumentOf finds no owner and expansions go uncharged.
    FDoc->_private = this;
    ReadDeclaration(bytes);
}

// The XML declaration's text as written, for readers that look at it as an instruction.
void TXmlDocument::ReadDeclaration(const QByteArray& bytes)
{
    QString head;
    // The declaration has to end within these 1024 bytes, which are 512 characters in UTF-16, or
    // it counts as absent. Without a byte order mark the zero byte tells the encoding: "<" is 3C
    // 00 in little-endian UTF-16 and 00 3C in big-endian. Latin-1 serves for the rest, as the
    // declaration's own syntax is plain ASCII.
    const QByteArray start = bytes.left(1024);
    if (start.startsWith("\xEF\xBB\xBF"))
        head = QString::fromUtf8(start.mid(3));
    else if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF"))
        head = QStringDecoder(start.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE)
                   .decode(start.mid(2));
    else if (start.size() >= 2 && start[1] == '\0')
        head = QStringDecoder(QStringDecoder::Utf16LE).decode(start);
    else if (start.size() >= 2 && start[0] == '\0')
        head = QStringDecoder(QStringDecoder::Utf16BE).decode(start);
    else
        head = QString::fromLatin1(start);
    // The sixth character must be white space or a control character (code 32 or below). This
    // keeps out "<?xml-stylesheet", where it is "-", code 45.
    if (!head.startsWith(QLatin1String("<?xml")) || head.size() < 6 || head[5].unicode() > 32)
        return;
    qsizetype from = 5;
    while (from < head.size() && head[from].unicode() <= 32)
        ++from;
    // For <?xml version="1.0"?> from is 6 and end is 19, so the 13 characters version="1.0" are
    // kept.
    const qsizetype end = head.indexOf(QLatin1String("?>"), from);
    if (end < 0)
        return;
    FHasDeclaration = true;
    FDeclarationText = head.mid(from, end - from);
}

bool TXmlDocument::HasDocType() const
{
    // libxml2 makes this node for every DOCTYPE, also one that has only an external identifier and
    // no declarations of its own.
    return FDoc && FDoc->intSubset;
}

QString TXmlDocument::DocType() const
{
    return HasDocType() ? FromXml(FDoc->intSubset->name) : QString();
}

QString TXmlDocument::DocTypePublicId() const
{
    return HasDocType() ? FromXml(FDoc->intSubset->ExternalID) : QString();
}

QString TXmlDocument::DocTypeSystemId() const
{
    return HasDocType() ? FromXml(FDoc->intSubset->SystemID) : QString();
}

std::vector<TXmlNode> TXmlDocument::TopLevel() const
{
    std::vector<TXmlNode> result;
    if (!FDoc)
        return result;
    for (xmlNode* n = FDoc->children; n; n = n->next)
        result.push_back(TXmlNode(n));
    return result;
}

TXmlNode TXmlDocument::Root() const
{
    // Without a document the handle is null; its methods then give xntOther, empty strings and
    // empty lists.
    return TXmlNode(FDoc ? xmlDocGetRootElement(FDoc) : nullptr);
}

void TXmlDocument::ChargeExpansion(qint64 size, const QString& entityName)
{
    // An empty entity still costs 1, so endless references to it reach the limit too. With a of 5
    // characters and b defined as "&a;&a;" (6 characters), reading b's text costs 6 + 5 + 5 = 16.
    FExpanded += qMax<qint64>(size, 1);
    if (FExpanded > MaxEntityExpansion)
        throw EXmlLoadError(QStringLiteral("Entity expansion exceeds the limit - %1").arg(entityName), -1, -1);
}
