// Fuzz target: documents that the platform parser (libxml2) accepts must be accepted by the built-in
// parser with the same events, apart from the differences the two are known to have: the platform
// parser turns CR LF into LF and blanks in attribute values into spaces, lists namespace declarations
// before the other attributes and joins neighbouring CDATA sections; the built-in parser reads the text
// of an entity as text even when it holds markup, and reads Latin-1 as Windows-1252. The built-in parser
// is asked to resolve attribute values (it gives them as written by default); the platform parser
// reports the document type, empty when there is none, first and gives no event for the XML
// declaration, so both are compared apart from the other events.

#include "src/Xml/SAXMSParser.h"
#include "src/Xml/SAXQuillParser.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace {

class Recorder : public TSAXHandlerBase {
public:
    QStringList Events;
    QString Text;
    void Flush()
    {
        if (!Text.isEmpty())
            Events << QStringLiteral("text[") + Text + u']';
        Text.clear();
    }
    void DocumentType(const QString& n, const QString& p, const QString& s) override
    {
        Flush();
        Events << QStringLiteral("doctype %1|%2|%3").arg(n, p, s);
    }
    void NotationDeclaration(const QString& n, const QString& p, const QString& s) override
    {
        Flush();
        Events << QStringLiteral("notation %1|%2|%3").arg(n, p, s);
    }
    void UnparsedEntityDeclaration(const QString& n, const QString& p, const QString& s, const QString& nd) override
    {
        Flush();
        Events << QStringLiteral("unparsed %1|%2|%3|%4").arg(n, p, s, nd);
    }
    void StartElement(const QString& name, const ISAXAttributeList& attributes) override
    {
        Flush();
        QStringList list;
        for (int i = 0; i < attributes.Length(); ++i) {
            QString value = attributes.Value(i);
            value.replace(u'\t', u' ').replace(u'\n', u' ');
            list << attributes.Name(i) + u'=' + value;
        }
        list.sort();
        Events << u'<' + name + u' ' + list.join(u' ') + u'>';
    }
    void EndElement(const QString& name) override
    {
        Flush();
        Events << QStringLiteral("</") + name + u'>';
    }
    void Characters(QStringView text) override { Text += text; }
    void ProcessingInstruction(const QString& target, const QString& data) override
    {
        Flush();
        Events << QStringLiteral("pi %1|%2").arg(target, data);
    }
    void Comment(QStringView text) override
    {
        Flush();
        Events << QStringLiteral("comment ") + text.toString();
    }
    void EndDocument() override { Flush(); }
};

// The document type event taken out of the events ("doctype ||" when there is none), and the XML
// declaration dropped.
QString TakeDocType(QStringList& events)
{
    QString docType = QStringLiteral("doctype ||");
    QStringList rest;
    for (const QString& e : events) {
        if (e.startsWith(QLatin1String("doctype ")))
            docType = e;
        else if (!e.startsWith(QLatin1String("pi xml|")))
            rest << e;
    }
    events = rest;
    return docType;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Known differences: line ends, and entities whose text holds markup.
    if (bytes.contains('\r') || bytes.contains("<!ENTITY") || size > 4096)
        return 0;
    // Encodings other than UTF-8 are read differently on purpose (Latin-1 as Windows-1252; the platform
    // parser also accepts misspelt names).
    if (bytes.toLower().contains("encoding") && !bytes.toLower().contains("utf-8"))
        return 0;
    // The platform parser ends the document at a zero byte and passes over a byte-order mark inside it.
    if (bytes.contains('\0'))
        return 0;
    if (bytes.indexOf("\xEF\xBB\xBF", 1) >= 0)
        return 0;
    auto platform = std::make_shared<Recorder>();
    try {
        TSAXMSParser parser(platform, platform);
        TSAXInputSource source(bytes);
        parser.Parse(source);
    } catch (const ESAXException&) {
        return 0; // the platform parser refuses it; the built-in one may be more lenient
    }
    auto builtIn = std::make_shared<Recorder>();
    try {
        TSAXQuillParser parser(builtIn, builtIn);
        parser.AttributeValuesAsWritten = false;
        TSAXInputSource source(bytes);
        parser.Parse(source);
    } catch (const ESAXParseException& e) {
        std::fprintf(stderr, "built-in parser refused what the platform parser read: %s (line %d, column %d)\n",
                     qPrintable(e.Message()), e.LineNumber(), e.ColumnNumber());
        std::abort();
    }
    if (TakeDocType(builtIn->Events) != TakeDocType(platform->Events) || builtIn->Events != platform->Events) {
        std::fprintf(stderr, "events differ\nbuilt-in:\n%s\nplatform:\n%s\n", qPrintable(builtIn->Events.join(u'\n')),
                     qPrintable(platform->Events.join(u'\n')));
        std::abort();
    }
    return 0;
}
