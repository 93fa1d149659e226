#include "tests/src/Xml/EventRecorder.h"

#include "src/Xml/SAXMSParser.h"
#include "src/Xml/SAXQuillParser.h"

namespace {

// Control characters shown as \n, \t, \r, so that failures print readably.
QString Visible(QStringView text)
{
    QString s;
    for (const QChar c : text) {
        if (c == u'\n')
            s += QStringLiteral("\\n");
        else if (c == u'\t')
            s += QStringLiteral("\\t");
        else if (c == u'\r')
            s += QStringLiteral("\\r");
        else
            s += c;
    }
    return s;
}

} // namespace

void TEventRecorder::Add(const QString& line)
{
    Events.push_back(line.toStdString());
}

void TEventRecorder::DocumentType(const QString& name, const QString& publicId, const QString& systemId)
{
    Add(QStringLiteral("doctype %1 public[%2] system[%3]").arg(name, publicId, systemId));
}

void TEventRecorder::NotationDeclaration(const QString& name, const QString& publicId, const QString& systemId)
{
    Add(QStringLiteral("notation %1 public[%2] system[%3]").arg(name, publicId, systemId));
}

void TEventRecorder::UnparsedEntityDeclaration(const QString& name, const QString& publicId,
                                               const QString& systemId, const QString& notationName)
{
    Add(QStringLiteral("unparsed %1 public[%2] system[%3] ndata[%4]").arg(name, publicId, systemId, notationName));
}

void TEventRecorder::StartDocument() { Add(QStringLiteral("start document")); }
void TEventRecorder::EndDocument() { Add(QStringLiteral("end document")); }

void TEventRecorder::StartElement(const QString& name, const ISAXAttributeList& attributes)
{
    QString line = QStringLiteral("<") + name;
    for (int i = 0; i < attributes.Length(); ++i) {
        line += QStringLiteral(" %1=[%2]").arg(attributes.Name(i), Visible(attributes.Value(i)));
        if (attributes.AttrType(i) != atCData)
            line += QStringLiteral("(not CDATA)");
    }
    Add(line + u'>');
}

void TEventRecorder::EndElement(const QString& name) { Add(QStringLiteral("</%1>").arg(name)); }

void TEventRecorder::Characters(QStringView text)
{
    CharactersReceived += text.size();
    Add(QStringLiteral("text[%1]").arg(Visible(text)));
}

void TEventRecorder::ProcessingInstruction(const QString& target, const QString& data)
{
    Add(QStringLiteral("instruction %1 [%2]").arg(target, Visible(data)));
}

void TEventRecorder::Comment(QStringView text) { Add(QStringLiteral("comment[%1]").arg(Visible(text))); }

const char* ParserName(TParserKind kind)
{
    return kind == TParserKind::BuiltIn ? "built-in parser" : "platform parser";
}

std::unique_ptr<TSAXCustomParser> MakeParser(TParserKind kind, const std::shared_ptr<TSAXHandlerBase>& handler)
{
    if (kind == TParserKind::BuiltIn)
        return std::make_unique<TSAXQuillParser>(handler, handler);
    return std::make_unique<TSAXMSParser>(handler, handler);
}

std::vector<std::string> EventsOf(TParserKind kind, const QByteArray& document)
{
    auto recorder = std::make_shared<TEventRecorder>();
    auto parser = MakeParser(kind, recorder);
    TSAXInputSource source(document);
    try {
        parser->Parse(source);
    } catch (const Exception& e) {
        recorder->Events.push_back("ERROR " + e.ClassName().toStdString());
    }
    return recorder->Events;
}

std::vector<std::string> PlatformShape(const std::vector<std::string>& builtInEvents)
{
    std::vector<std::string> shaped;
    std::string docType = "doctype  public[] system[]";
    for (const std::string& e : builtInEvents) {
        if (e.rfind("doctype ", 0) == 0)
            docType = e;
        else if (e.rfind("instruction xml [", 0) != 0)
            shaped.push_back(e);
    }
    if (!shaped.empty() && shaped.front() == "start document")
        shaped.insert(shaped.begin() + 1, docType);
    return shaped;
}
