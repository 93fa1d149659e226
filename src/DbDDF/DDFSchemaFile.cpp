// Reading and writing schema files.

#include "src/DbDDF/kxDDF.h"

#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/TextUtils.h"
#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLSimpleDoc.h"
#include "src/Xml/XmlWriter.h"

#include <QFile>
#include <QTextStream>

#include <memory>

namespace {

// Because it never returns, callers can go on after the call as if the file were open. Both values
// go into one arg call, so a file name that contains %2 is shown as it is.
[[noreturn]] void CannotOpen(const QString& fileName, const QString& reason)
{
    throw Exception(QStringLiteral("Unable to open Schema file \"%1\" - %2").arg(fileName, reason));
}

// Tests the kind of node as well as its name, so a text node never matches. Case does not matter.
bool IsElement(const TXMLElement* e, const char* name)
{
    return e->ElementType == xtElement && SameTextNoCase(e->Name(), QLatin1String(name));
}

// An attribute's value, its name compared without case, un-escaped (the parser gives values as written);
// empty when missing.
QString Attribute(const TXMLElement* e, const char* name)
{
    QStringView value;
    if (!e->Attributes.FindValue(QLatin1String(name), value))
        return QString();
    // Most values hold no ampersand and need no un-escaping, so that work is done only when one is
    // found. The result is a copy and does not depend on the document staying alive.
    return value.contains(QLatin1Char('&')) ? XMLUnEscape(value.toString()) : value.toString();
}

// The text of an element whose first child must be its text (a missing child fails as a list does).
QString FirstChildText(const TXMLElement* e)
{
    if (e->Children.Count() == 0)
        throw EListError(QStringLiteral("List index out of bounds (0)"));
    return e->Children.Items(0)->Text();
}

} // namespace

void TCustomDDF::LoadContentsFromFile(const QString& fileName)
{
    // Clearing comes before opening, so if the file cannot be opened the object holds no databases
    // but already carries the new file name.
    Clear();
    SchemaFileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        CannotOpen(fileName, file.errorString());
    // The contents list sits at the head of the file: its lines are read one at a time and decoded
    // alone, so that nothing after the list is read or decoded. A file in a wide encoding is decoded
    // through a text stream.
    const QByteArray head = file.peek(4);
    // Peeking leaves the position at the start, so the text stream still sees the mark and picks
    // the encoding by it. The last mark begins with zero bytes and needs its length given, as a
    // plain C string would end at once.
    const bool wide = head.startsWith("\xff\xfe") || head.startsWith("\xfe\xff") || head.startsWith(QByteArray("\0\0\xfe\xff", 4));
    std::unique_ptr<QTextStream> stream;
    if (wide)
        stream = std::make_unique<QTextStream>(&file);
    QList<QByteArray> pending; // the lines of a read piece that ends its lines with a lone carriage return
    // Gives the next line without its line end, or returns false when nothing is left.
    const auto nextLine = [&](QString& line) {
        if (stream) {
            if (stream->atEnd())
                return false;
            line = stream->readLine();
            return true;
        }
        // Lines left over from an earlier piece come first; the file is read again only when they
        // are used up.
        if (pending.isEmpty()) {
            if (file.atEnd())
                return false;
            QByteArray raw = file.readLine();
            if (raw.endsWith('\n'))
                raw.chop(1);
            if (raw.endsWith('\r'))
                raw.chop(1);
            // What still holds a carriage return here uses it as a line end. A piece a\rb\r\n
            // loses its ending first and is then split into a and b, handed out one per call.
            if (!raw.contains('\r')) {
                line = QString::fromUtf8(raw);
                return true;
            }
            pending = raw.split('\r');
        }
        line = QString::fromUtf8(pending.takeFirst());
        return true;
    };
    bool inContents = false;
    TStringList attributes;
    QString line;
    while (nextLine(line)) {
        if (!inContents) {
            // Entries are looked for from the line after the opening tag.
            inContents = line.contains(QLatin1String("<contents"), Qt::CaseInsensitive);
            continue;
        }
        if (line.contains(QLatin1String("</contents"), Qt::CaseInsensitive))
            break;
        const qsizetype at = line.indexOf(QLatin1String("<database"), 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // The tag's opening is 9 characters long, so the attributes start at at + 9. At most 999
        // characters are parsed.
        ParseStringAttributes(line.mid(at + 9, 999).trimmed(), attributes);
        if (attributes.Count() == 0)
            continue;
        // ParseStringAttributes works on the raw line, so the name is un-escaped here, as
        // Attribute does for a parsed element.
        TDDFDatabaseSchema* schema = AddDatabase(XMLUnEscape(attributes.Values(QStringLiteral("Name"))));
        schema->TimeStamp = XMLStrToDateTime(attributes.Values(QStringLiteral("TimeStamp")));
    }
}

void TCustomDDF::LoadFromFile(const QString& fileName)
{
    Clear();
    SchemaFileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        CannotOpen(fileName, file.errorString());
    TSAXInputSource source(file);
    source.SystemId = fileName;
    file.close();
    auto doc = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(doc, doc, nullptr, doc);
    parser.Parse(source);
    // A document without a root gives no databases, and SchemaLoaded is not set.
    if (!doc->Root())
        return;
    doc->Root()->Normalise();

    const QString schemaId = GetSchemaID();
    // The database whose lists are being read. It is null until the first Database element, and
    // until then a Tables, Views or StoredProcs element is only searched for what lies inside it.
    TDDFDatabaseSchema* current = nullptr;
    // Fills a list from the Definition elements of a Tables, Views or StoredProcs element.
    auto readList = [&](const TXMLElement* e, TDDFList& list) {
        // A second element of the same kind in one database replaces the first list instead of
        // adding to it.
        list.Clear();
        list.TimeStamp = XMLStrToDateTime(Attribute(e, "TimeStamp"));
        for (const TXMLElement* d : e->Children) {
            if (!IsElement(d, "Definition"))
                continue;
            // The definition's text has to come first within its element; an empty definition, or
            // one that starts with another element, is skipped.
            if (d->Children.Count() == 0 || d->Children.Items(0)->ElementType != xtText)
                continue;
            // The last text is the definition; blanks between the parts of a written file are not.
            QString text;
            QString dropCommand;
            // Text, drop command and version start afresh for each definition, so nothing carries
            // over from the one before. The version stays 8 when its element is missing or holds
            // no number.
            int version = 8;
            for (const TXMLElement* c : d->Children) {
                if (c->ElementType == xtText) {
                    const QStringView trimmed = c->TextView().trimmed();
                    // Later text replaces earlier text, but blank text does not, so the line
                    // breaks that follow DropCommand leave the definition intact.
                    if (!trimmed.isEmpty())
                        text = trimmed.toString();
                } else if (c->ElementType == xtElement && c->Name() == QLatin1String("DropCommand")) {
                    dropCommand = FirstChildText(c);
                } else if (c->ElementType == xtElement && c->Name() == QLatin1String("MinSQLServerVersion")) {
                    version = StrToIntDef(FirstChildText(c).trimmed(), 8);
                }
            }
            auto item = std::make_unique<TDDFItem>(Attribute(d, "Name"), text, dropCommand, version);
            if (OnProcessDDFContents)
                OnProcessDDFContents(this, item);
            // The handler is given the owning pointer itself and may empty it, which keeps the
            // definition out of the list.
            if (item)
                list.Add(std::move(item));
        }
    };
    // The lambda calls itself, which is why it is held in a std::function. Elements it does not
    // know are searched too, so a wrapper around the known ones does no harm.
    std::function<void(const TXMLElement*)> walk = [&](const TXMLElement* e) {
        for (const TXMLElement* c : e->Children) {
            if (c->ElementType != xtElement)
                continue;
            if (IsElement(c, "dbSchema")) {
                // A schema for another kind of database is refused before its contents are read. A
                // missing Type is compared as empty text.
                if (Attribute(c, "Type").compare(schemaId, Qt::CaseInsensitive) != 0)
                    throw Exception(QStringLiteral("Schema definition not for this database type"));
                walk(c);
            } else if (IsElement(c, "Contents")) {
                // The contents list has Database elements of its own; walking into it would add
                // each database a second time.
                continue;
            } else if (IsElement(c, "Database")) {
                current = AddDatabase(Attribute(c, "Name"));
                current->TimeStamp = XMLStrToDateTime(Attribute(c, "TimeStamp"));
                walk(c);
            } else if (current && IsElement(c, "Tables")) {
                readList(c, current->Tables);
            } else if (current && IsElement(c, "Views")) {
                readList(c, current->Views);
            } else if (current && IsElement(c, "StoredProcs")) {
                readList(c, current->StoredProcs);
            } else {
                walk(c);
            }
        }
    };
    // Only the children of the given element are tested, so dbSchema is recognised as a child of
    // what Root returns.
    walk(doc->Root());
    // A field line that cannot be read refuses the whole file before anything changes: skipped, its
    // column would look gone and be dropped with its data.
    try {
        CheckFieldLines(fileName);
    } catch (...) {
        // The databases have already been filled in by now, so they are removed again: a refused
        // file leaves nothing that could be applied.
        Clear();
        throw;
    }
    // Set last, so it stands only for a file that was read and checked to the end.
    SchemaLoaded = true;
}

void TCustomDDF::CheckFieldLines(const QString& fileName)
{
    QString fileText; // read only to say on which line of the file a fault is
    const auto lineOf = [&](const QString& table, const QString& line) {
        if (fileText.isEmpty()) {
            QFile f(fileName);
            if (f.open(QIODevice::ReadOnly))
                fileText = QString::fromUtf8(f.readAll());
        }
        // The search starts at the table's name, because the same field line may well occur in an
        // earlier table. If the name is not found, the whole text is searched.
        qsizetype from = fileText.indexOf(QStringLiteral("Name=\"%1\"").arg(XMLEscape(table)), 0, Qt::CaseInsensitive);
        if (from < 0)
            from = 0;
        qsizetype at = fileText.indexOf(line, from);
        // The definition has been un-escaped by the parser, so a line with an ampersand may stand
        // in the file only in its escaped form.
        if (at < 0)
            at = fileText.indexOf(XMLEscape(line), from);
        // Line numbers start at 1: with 11 line breaks before the place found, the answer is 12.
        // Zero means not found and is shown as unknown.
        return at < 0 ? 0 : int(fileText.left(at).count(QLatin1Char('\n'))) + 1;
    };
    QStringList items;
    TDDFFieldLine fieldLine;
    for (const auto& schema : FDatabases)
        for (const auto& item : schema->Tables) {
            // The lines read here are kept for applying the schema.
            auto kept = std::make_unique<TDDFKeptLines>();
            // The views stored below point into this text, so it must not change afterwards.
            // Handing kept over moves only the pointer, which leaves them valid.
            kept->Text = item->Definition;
            // Room for the fields of most tables at once.
            kept->Fields.reserve(16);
            qsizetype from = 0;
            for (QStringView view; DDFNextDefinitionLine(kept->Text, from, view);) {
                if (view == QLatin1String("Indexes:")) {
                    // The reader has already moved past the marker, so this is where the index
                    // lines begin. They are not checked here.
                    kept->IndexesFrom = from;
                    break;
                }
                TDDFKeptFieldLine& keptLine = kept->Fields.emplace_back();
                keptLine.Line = view;
                if (DDFReadFieldLine(view, fieldLine)) {
                    // Four parts are name, type, size and required, as StoredDefinition writes for
                    // a column without a default of its own. A line with more parts is kept as
                    // text only, without the plain mark.
                    if (fieldLine.Count == 4) {
                        keptLine.Plain = true;
                        keptLine.Name = fieldLine.Items[0];
                        keptLine.Type = fieldLine.Type;
                        keptLine.Size = fieldLine.Size;
                        keptLine.Required = fieldLine.Required;
                    }
                    continue;
                }
                const QString line = view.toString();
                // A line that the quick reader does not take is split by the general parser, and
                // only a problem found there refuses the file. Without one the line stays in the
                // list, not marked as plain.
                const QString problem = DDFFieldLineProblem(items, DDFParseString(line, items));
                if (problem.isEmpty())
                    continue;
                const int at = lineOf(item->Name, line);
                throw Exception(QStringLiteral("Schema file \"%1\", line %2, table \"%3\": %4 in \"%5\"; the file is refused "
                                               "and nothing was changed")
                                    .arg(fileName, at > 0 ? QString::number(at) : QStringLiteral("(unknown)"), item->Name,
                                         problem, line));
            }
            // Reached only when every field line of the table has passed.
            item->KeepLines(std::move(kept));
        }
}

void TCustomDDF::SaveToFile(const QString& fileName)
{
    // The writer keeps the open file to itself: the calls below name no file, so whatever happens
    // in between, it has to be closed again.
    CreateXmlFile(fileName);
    try {
        WriteXmlTag(QStringLiteral("dbSchema Type=\"%1\"").arg(XMLEscape(GetSchemaID())));
        WriteXmlTag(QStringLiteral("Contents"));
        for (const auto& schema : FDatabases)
            WriteXmlTag(QStringLiteral("Database Name=\"%1\" TimeStamp=\"%2\"/")
                            .arg(XMLEscape(schema->Name), XMLDateTimeToStr(schema->TimeStamp)));
        WriteXmlTag(QStringLiteral("/Contents"));
        // Taken once, so that every database element in the file carries the same time.
        const QString now = XMLDateTimeToStr(Now());
        for (const auto& schema : FDatabases) {
            WriteXmlTag(QStringLiteral("Database Name=\"%1\" TimeStamp=\"%2\"").arg(XMLEscape(schema->Name), now));
            // All three lists are written even when empty. The tags have to match the names that
            // LoadFromFile looks for.
            const std::pair<const char*, const TDDFList*> lists[] = {
                {"Tables", &schema->Tables}, {"Views", &schema->Views}, {"StoredProcs", &schema->StoredProcs}};
            for (const auto& [tag, list] : lists) {
                WriteXmlTag(QStringLiteral("%1 TimeStamp=\"%2\"").arg(QLatin1String(tag), XMLDateTimeToStr(list->TimeStamp)));
                for (const auto& item : *list) {
                    WriteXmlTag(QStringLiteral("Definition Name=\"%1\"").arg(XMLEscape(item->Name)));
                    // The text has to be written before the other parts, because LoadFromFile
                    // skips a definition whose first child is not text.
                    WriteXmlText(item->Definition);
                    if (!item->DropCommand.trimmed().isEmpty())
                        WriteXmlTag(QStringLiteral("DropCommand"), item->DropCommand);
                    WriteXmlTag(QStringLiteral("MinSQLServerVersion"), QString::number(item->MinSQLServerVersion()));
                    WriteXmlTag(QStringLiteral("/Definition"));
                }
                WriteXmlTag(QLatin1Char('/') + QLatin1String(tag));
            }
            WriteXmlTag(QStringLiteral("/Database"));
        }
        WriteXmlTag(QStringLiteral("/dbSchema"));
    } catch (...) {
        try {
            // A failure to close is swallowed here so that the caller gets the error that stopped
            // the writing.
            CloseXmlFile();
        } catch (...) {
        }
        throw;
    }
    // Closing stands outside the try block: an error from it reaches the caller, and the handler
    // above does not try to close the file a second time.
    CloseXmlFile();
}
