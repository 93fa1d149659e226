#include "src/Platform/Rtl/DateTime.h"
#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLSimpleDoc.h"
#include "src/Xml/XmlWriter.h"
#include "tests/Support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

// The ways the rest of the system writes and reads XML with this library: schema files written with the
// writer and read back into a tree, outside files read into a tree and searched by name, and the web
// exchange documents whose readers un-escape attribute values themselves.

namespace {

void WriteFile(const QString& name, const QByteArray& content)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The first element child of the node whose name matches without regard to case, as readers search.
const TXMLElement* Child(const TXMLElement* e, const char* name)
{
    for (const TXMLElement* c : e->Children)
        if (c->ElementType == xtElement && c->Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

int ElementChildren(const TXMLElement* e)
{
    int n = 0;
    for (const TXMLElement* c : e->Children)
        n += c->ElementType == xtElement;
    return n;
}

} // namespace

TEST(ReaderPatterns, ASchemaFileWrittenWithTheWriterReadsBackIntoTheSameValues)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("dbSchema.xml"));
    const TDateTime stamp = EncodeDateTime(2005, 3, 15, 14, 30, 5, 0);
    const QString database = QStringLiteral("Farm & \"Co\" <main>");
    const QString definition = QStringLiteral("CREATE TABLE Paddock (\r\n  Name TEXT(50) DEFAULT '<none>',\r\n"
                                              "  Note TEXT(20) -- 18\u00b0C & 3 m\u00b2\r\n)");
    const QString dropCommand = QStringLiteral("DROP TABLE [Paddock] WHERE a < b & c");
    const int indent = XmlIndentLevel();

    CreateXmlFile(file);
    WriteXmlTag(QStringLiteral("dbSchema Type=\"%1\"").arg(XMLEscape(QStringLiteral("Access"))));
    WriteXmlTag(QStringLiteral("Contents"));
    WriteXmlTag(QStringLiteral("Database Name=\"%1\" TimeStamp=\"%2\"/").arg(XMLEscape(database), XMLDateTimeToStr(stamp)));
    WriteXmlTag(QStringLiteral("/Contents"));
    WriteXmlTag(QStringLiteral("Database Name=\"%1\" TimeStamp=\"%2\"").arg(XMLEscape(database), XMLDateTimeToStr(stamp)));
    WriteXmlTag(QStringLiteral("Tables TimeStamp=\"%1\"").arg(XMLDateTimeToStr(stamp)));
    WriteXmlTag(QStringLiteral("Definition Name=\"%1\"").arg(XMLEscape(QStringLiteral("Paddock"))));
    WriteXmlText(definition);
    WriteXmlTag(QStringLiteral("DropCommand"), dropCommand);
    WriteXmlTag(QStringLiteral("MinSQLServerVersion"), QString::number(9));
    WriteXmlTag(QStringLiteral("/Definition"));
    WriteXmlTag(QStringLiteral("/Tables"));
    WriteXmlTag(QStringLiteral("/Database"));
    WriteXmlTag(QStringLiteral("/dbSchema"));
    CloseXmlFile();
    EXPECT_EQ(XmlIndentLevel(), indent);

    // Read as the schema processor reads: the file's bytes as a source, one handler for the tree and
    // the failures, element and attribute names found without regard to case.
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    TSAXInputSource source(in);
    source.SystemId = file;
    auto doc = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(doc, doc, nullptr, doc);
    parser.Parse(source);

    const TXMLElement* schema = Child(doc->Root(), "DBSCHEMA");
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(schema->Attributes.Values(QStringLiteral("type")), "Access");
    const TXMLElement* contents = Child(schema, "contents");
    ASSERT_NE(contents, nullptr);
    ASSERT_EQ(ElementChildren(contents), 1);
    // Attribute values arrive as written; the reader un-escapes them.
    EXPECT_EQ(Child(contents, "database")->Attributes.Values(QStringLiteral("Name")), XMLEscape(database));
    EXPECT_EQ(XMLUnEscape(Child(contents, "database")->Attributes.Values(QStringLiteral("Name"))), database);

    const TXMLElement* db = schema->Children.Items(schema->Children.Count() - 1);
    EXPECT_EQ(db->Name(), "Database");
    EXPECT_EQ(XMLUnEscape(db->Attributes.Values(QStringLiteral("NAME"))), database);
    EXPECT_DOUBLE_EQ(XMLStrToDateTime(db->Attributes.Values(QStringLiteral("TimeStamp"))), stamp);
    const TXMLElement* tables = Child(db, "Tables");
    ASSERT_NE(tables, nullptr);
    EXPECT_DOUBLE_EQ(XMLStrToDateTime(tables->Attributes.Values(QStringLiteral("timestamp"))), stamp);
    const TXMLElement* def = Child(tables, "definition");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Attributes.Values(QStringLiteral("Name")), "Paddock");
    // The definition is the element's first child, a text that holds it exactly apart from the layout
    // blanks the writer puts before the next tag.
    ASSERT_GE(def->Children.Count(), 3);
    ASSERT_EQ(def->Children.Items(0)->ElementType, xtText);
    EXPECT_EQ(def->Children.Items(0)->Text().trimmed(), definition);
    const TXMLElement* drop = Child(def, "DropCommand");
    ASSERT_NE(drop, nullptr);
    ASSERT_EQ(drop->Children.Count(), 1);
    EXPECT_EQ(drop->Children.Items(0)->Text(), dropCommand);
    EXPECT_EQ(Child(def, "MinSQLServerVersion")->Children.Items(0)->Text(), "9");
}

TEST(ReaderPatterns, AnOutsideFileReadsIntoATreeAndAnEmptyFileIntoAnEmptyOne)
{
    TestSupport::TempFolder folder;
    // One parser and one handler, kept for several files, as the file services keep them.
    auto doc = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(doc, nullptr, nullptr, doc);

    const QString data = folder.File(QStringLiteral("recommendation.XML"));
    WriteFile(data, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Export>\r\n  <IDFILE Compatibility=\"1.0\" Source=\"Agronomy &amp; Co\"/>\r\n"
                    "  <Recommendation>\r\n    <Product>Urea &lt;46%&gt;</Product>\r\n    <Rate>1,5</Rate>\r\n"
                    "    <!-- checked -->\r\n  </Recommendation>\r\n</Export>\r\n");
    parser.Parse(data);
    const TXMLElement* root = Child(doc->Root(), "export");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Child(root, "idfile")->Attributes.Values(QStringLiteral("COMPATIBILITY")), "1.0");
    EXPECT_EQ(Child(root, "idfile")->Attributes.Values(QStringLiteral("source")), "Agronomy &amp; Co");
    const TXMLElement* rec = Child(root, "RECOMMENDATION");
    ASSERT_NE(rec, nullptr);
    // Layout between the tags gives no nodes: the children are the three tags and the comment.
    ASSERT_EQ(rec->Children.Count(), 3);
    EXPECT_EQ(Child(rec, "product")->Children.Items(0)->Text(), "Urea <46%>");
    EXPECT_EQ(Child(rec, "rate")->Children.Items(0)->Text(), "1,5");
    EXPECT_EQ(rec->Children.Items(2)->ElementType, xtComment);

    // An empty file and a file holding only the declaration read as documents without elements, which
    // the readers report as holding no data.
    const QString empty = folder.File(QStringLiteral("empty.XML"));
    WriteFile(empty, "");
    EXPECT_NO_THROW(parser.Parse(empty));
    ASSERT_NE(doc->Root(), nullptr);
    EXPECT_EQ(doc->Root()->Children.Count(), 0);
    const QString declarationOnly = folder.File(QStringLiteral("declaration.XML"));
    WriteFile(declarationOnly, "<?xml version=\"1.0\"?>\r\n");
    EXPECT_NO_THROW(parser.Parse(declarationOnly));
    EXPECT_EQ(ElementChildren(doc->Root()), 0);

    // A damaged file raises the parse failure with a message that says what and where.
    const QString damaged = folder.File(QStringLiteral("damaged.XML"));
    WriteFile(damaged, "<Export>\r\n  <Recommendation>\r\n</Export>\r\n");
    try {
        parser.Parse(damaged);
        FAIL() << "no exception";
    } catch (const ESAXParseException& e) {
        EXPECT_EQ(e.Message(), "Mismatched closing tag - Export - should be Recommendation");
        EXPECT_EQ(e.LineNumber(), 3);
        EXPECT_EQ(e.SystemId(), damaged);
    }
}

TEST(ReaderPatterns, WebExchangeDocumentsGiveAttributeValuesAsWrittenUnlessAskedToResolve)
{
    const QByteArray document = "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n"
                                "<Function Name=\"Get&amp;lt;Data&gt;\" Product=\"Tav\" Version=\"7.0\">\r\n"
                                "  <Params \r\n"
                                "        Grower=\"Smith &amp; Sons\" \r\n"
                                "        Code=\"&quot;A1&quot;\" \r\n"
                                "  ></Params>\r\n"
                                "  <Data ID=1 Compressed=1>UEsDBBQAAAAIAA\r\nAAIQBmYWtl</Data>\r\n"
                                "</Function>\r\n";
    // The source copies the whole stream whatever its position.
    QByteArray bytes = document;
    QBuffer stream(&bytes);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    stream.seek(stream.size());

    struct Case {
        bool asWritten;
        const char* name;
        const char* grower;
        const char* code;
    };
    for (const Case c : {Case{true, "Get&amp;lt;Data&gt;", "Smith &amp; Sons", "&quot;A1&quot;"},
                         Case{false, "Get&lt;Data>", "Smith & Sons", "\"A1\""}}) {
        auto doc = std::make_shared<TXMLSimpleDocHandler>();
        TSAXQuillParser parser(doc);
        parser.AttributeValuesAsWritten = c.asWritten;
        TSAXInputSource source(stream);
        parser.Parse(source);
        const TXMLElement* function = Child(doc->Root(), "Function");
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->Attributes.Values(QStringLiteral("Name")), c.name) << c.asWritten;
        const TXMLElement* params = Child(function, "params");
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->Children.Count(), 0);
        EXPECT_EQ(params->Attributes.Values(QStringLiteral("Grower")), c.grower) << c.asWritten;
        EXPECT_EQ(params->Attributes.Values(QStringLiteral("Code")), c.code) << c.asWritten;
        if (c.asWritten) {
            // What the writer of the document escaped once comes back with one un-escape.
            EXPECT_EQ(XMLUnEscape(function->Attributes.Values(QStringLiteral("Name"))), "Get&lt;Data>");
            EXPECT_EQ(XMLUnEscape(params->Attributes.Values(QStringLiteral("Code"))), "\"A1\"");
        }
        // Unquoted values, and the attachment's lines as the one text child of its element.
        const TXMLElement* data = Child(function, "Data");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Attributes.Values(QStringLiteral("ID")), "1");
        EXPECT_EQ(data->Attributes.Values(QStringLiteral("Compressed")), "1");
        ASSERT_EQ(data->Children.Count(), 1);
        EXPECT_EQ(data->Children.Items(0)->Text(), "UEsDBBQAAAAIAA\r\nAAIQBmYWtl");
    }
}
