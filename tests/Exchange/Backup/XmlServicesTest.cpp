// The XML and text services of the file service: names, groups of values and records taken out of a
// parsed file, work tables made from them with every name quoted, and path shortening.

#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Shared/Shell/GlobalLists.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/FileIO.h"
#include "src/Platform/Rtl/StringList.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

class XmlServices : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        CreateGlobalFileIO();
        io = GlobalFileIO();
    }
    void TearDown() override
    {
        FreeGlobalFileIO();
        DatasetFixture::TearDown();
    }
    bool Parse(const QByteArray& xml)
    {
        const QString file = folder.File(QStringLiteral("in.xml"));
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(xml);
        f.close();
        return io->ParseXMLFile(file);
    }
    TfmGlobalFileIO* io = nullptr;
    bool abort = false;
};

QStringList Groups(const TStringList& list)
{
    QStringList groups;
    for (int i = 0; i < list.Count(); ++i)
        groups << static_cast<TStringList*>(list.Objects(i))->ToQStringList().join(QLatin1Char('|'));
    return groups;
}

} // namespace

// A file with no element is reported; a missing file is only false.
TEST_F(XmlServices, ParsingReportsAnEmptyFile)
{
    EXPECT_FALSE(Parse("<?xml version=\"1.0\"?>\r\n"));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QLatin1String("Unable to open or read .XML File..."))) << Dialogs.Shown[0].toStdString();
    EXPECT_TRUE(Dialogs.Shown[0].endsWith(QLatin1String("No Data found in File")));
    Dialogs.Shown.clear();
    EXPECT_FALSE(io->ParseXMLFile(folder.File(QStringLiteral("none.xml"))));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

// Names of the first matching element's children, each once, in document order; only listed ones
// with a list; attribute names; a missing target reported.
TEST_F(XmlServices, TagAndAttributeNames)
{
    ASSERT_TRUE(Parse("<Doc><Load><B>1</B><A>2</A><B>3</B><C/></Load><Load><D>4</D></Load>"
                      "<Rows><Row Id=\"1\" Name=\"x\" Id2=\"y\"/></Rows></Doc>"));
    TStringList names;
    EXPECT_TRUE(io->ExtractTagNamesFromXMLToObject(&names, QStringLiteral("load"), QString(), abort));
    EXPECT_EQ(names.ToQStringList(), (QStringList{"B", "A", "C"}));
    EXPECT_TRUE(io->ExtractTagNamesFromXMLToObject(&names, QStringLiteral("Load"), QStringLiteral("C,B"), abort));
    EXPECT_EQ(names.ToQStringList(), (QStringList{"B", "C"}));
    EXPECT_TRUE(io->ExtractAttributeNamesFromXMLToObject(&names, QStringLiteral("Rows"), QStringLiteral("Row"), abort));
    EXPECT_EQ(names.ToQStringList(), (QStringList{"Id", "Name", "Id2"}));
    EXPECT_FALSE(io->ExtractTagNamesFromXMLToObject(&names, QStringLiteral("Nothing"), QString(), abort));
    // The error box answered Ignore goes on with a false result (its default, Abort, abandons the operation).
    Dialogs.Answer = mrIgnore;
    EXPECT_FALSE(io->ExtractTagNamesFromXMLToObject(nullptr, QStringLiteral("Load"), QString(), abort));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QLatin1String("ExtractTagNamesFromXMLToObject() - AObject not defined")));
}

// Three tag names over a, b, c, a, b, c give two groups; a value with a comma stays one value.
TEST_F(XmlServices, GroupsOfTagValues)
{
    ASSERT_TRUE(Parse("<Doc><Set><a>1,5</a><b>2</b><c>3%</c><a>4</a><b>5</b><c>6</c></Set>"
                      "<Deeper><Set><a>7</a><b>8</b><c>9</c></Set></Deeper></Doc>"));
    TStringList groups;
    EXPECT_TRUE(io->ExtractTagDataFromXMLToStringList(QStringLiteral("a,b,c"), &groups, false, abort));
    EXPECT_EQ(Groups(groups), (QStringList{"1,5|2|3%", "4|5|6", "7|8|9"}));
    ClearObjects(&groups);
}

// Records from tags: one element's LoadNumber carried into each of its three test records; with no
// tag list each element one record, a repeated tag keeping its first value.
TEST_F(XmlServices, RecordsFromTags)
{
    ASSERT_TRUE(Parse("<Doc><Load><LoadNumber>L7</LoadNumber><TestName>Moisture</TestName><TestResult>11.5</TestResult>"
                      "<TestName>Protein</TestName><TestResult>10.2</TestResult><TestName>Screenings</TestName>"
                      "<TestResult>2</TestResult></Load></Doc>"));
    TMemTable tests;
    for (const char* f : {"LoadNumber", "TestName", "TestResult"})
        tests.FieldDefs().Add(QLatin1String(f), ftString, 20);
    tests.CreateTable();
    EXPECT_TRUE(io->ExtractRecordsFromXMLToObject(&tests, QStringLiteral("Load"), QStringLiteral("LoadNumber,TestName,TestResult"), 1,
                                                  2, false, QStringLiteral("LoadNumber"), abort));
    QStringList rows;
    for (tests.First(); !tests.Eof(); tests.Next())
        rows << tests.FieldByName("LoadNumber")->AsString() + QLatin1Char('/') + tests.FieldByName("TestName")->AsString()
                    + QLatin1Char('/') + tests.FieldByName("TestResult")->AsString();
    EXPECT_EQ(rows, (QStringList{"L7/Moisture/11.5", "L7/Protein/10.2", "L7/Screenings/2"}));

    ASSERT_TRUE(Parse("<Doc><Load><TestName>A</TestName><TestName>B</TestName><TestResult>1</TestResult></Load>"
                      "<Load><TestName>C</TestName><TestResult>2</TestResult></Load></Doc>"));
    TMemTable plain;
    for (const char* f : {"TestName", "TestResult"})
        plain.FieldDefs().Add(QLatin1String(f), ftString, 20);
    plain.CreateTable();
    EXPECT_TRUE(io->ExtractRecordsFromXMLToObject(&plain, QStringLiteral("Load"), QString(), 0, 0, true, QString(), abort));
    rows.clear();
    for (plain.First(); !plain.Eof(); plain.Next())
        rows << plain.FieldByName("TestName")->AsString() + QLatin1Char('/') + plain.FieldByName("TestResult")->AsString();
    EXPECT_EQ(rows, (QStringList{"A/1", "C/2"}));
}

// Work tables: the statement of the type codes, a table made from a file's tags, and names that
// would break out of their brackets quoted or refused.
TEST_F(XmlServices, WorkTablesQuoteEveryName)
{
    EXPECT_EQ(TfmGlobalFileIO::CreateTableSQL(QStringLiteral("T"), {QStringLiteral(" [Qty] FLOAT"), QStringLiteral(" [Name] TEXT(50)")}),
              QStringLiteral("CREATE TABLE [T] ( [Qty] FLOAT, [Name] TEXT(50)) "));
    TStringList defs(QStringList{"Qty", "F", "", "Name", "S", "", "When", "D", "", "Odd]Name", "T", "12"});
    ASSERT_TRUE(io->CreateWorkTableFromStringList(QStringLiteral("T"), &defs));
    Exec(QStringLiteral("INSERT INTO T (Qty, Name, [When], [Odd]]Name]) VALUES (1.5, 'n', #1/2/2005#, 'odd')"), QStringLiteral("TavWorkLocal"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Qty, Name, [Odd]]Name] FROM T"), QStringLiteral("TavWorkLocal")), QStringList{"1.5|n|odd"});
    EXPECT_TRUE(WorkDatabase->Connection()->TableExists(QStringLiteral("T")));

    TStringList bad(QStringList{"A\nB", "T", ""});
    EXPECT_FALSE(io->CreateWorkTableFromStringList(QStringLiteral("U"), &bad));
    EXPECT_FALSE(WorkDatabase->Connection()->TableExists(QStringLiteral("U")));
    TStringList none;
    EXPECT_THROW(io->CreateWorkTableFromStringList(QStringLiteral("U"), &none), Exception);

    ASSERT_TRUE(Parse("<Doc><Delivery><Load>1</Load><Grade>APW</Grade></Delivery></Doc>"));
    TStringList sizes(QStringList{"10"});
    ASSERT_TRUE(io->CreateWorkTableFromXMLTags(QStringLiteral("Drop]Me; X"), QStringLiteral("Delivery"), QString(), &sizes, abort));
    Exec(QStringLiteral("INSERT INTO [Drop]]Me; X] (Load, Grade) VALUES ('1234567890', 'APW')"), QStringLiteral("TavWorkLocal"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Load, Grade FROM [Drop]]Me; X]"), QStringLiteral("TavWorkLocal")), QStringList{"1234567890|APW"});
}

// Version attributes: exact and maximum checks.
TEST_F(XmlServices, VersionCheck)
{
    ASSERT_TRUE(Parse("<Doc><IDFILE Compatibility=\"1.0\" Release=\"3\"/></Doc>"));
    EXPECT_TRUE(io->CheckXMLVersionInfo(QStringLiteral("IDFILE"), QString(), 0, QStringLiteral("Compatibility"), 1.0, false));
    EXPECT_TRUE(io->CheckXMLVersionInfo(QStringLiteral("IDFILE"), QStringLiteral("Release"), 3, QStringLiteral("Compatibility"), 1.0, false));
    EXPECT_FALSE(io->CheckXMLVersionInfo(QStringLiteral("IDFILE"), QString(), 0, QStringLiteral("Compatibility"), 0.5, false));
    EXPECT_FALSE(io->CheckXMLVersionInfo(QStringLiteral("NOFILE"), QString(), 0, QStringLiteral("Compatibility"), 1.0, false));
    ASSERT_FALSE(Dialogs.Shown.isEmpty());
    EXPECT_TRUE(Dialogs.Shown.last().contains(QLatin1String("No Version information found in file...\n\nProcess Cancelled")));
}

// One record as one line of attributes, the named field taking the given value.
TEST_F(XmlServices, RecordAsOneLine)
{
    TMemTable t;
    t.FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    t.FieldDefs().Add(QStringLiteral("Qty"), ftInteger);
    t.CreateTable();
    t.Append();
    t.FieldByName("Name")->SetAsString(QStringLiteral("a<b"));
    t.FieldByName("Qty")->SetAsInteger(2);
    t.Post();
    const QString file = folder.File(QStringLiteral("rec.xml"));
    TextFile out;
    TfmGlobalFileIO::OpenTextFile(out, file, 1);
    io->WriteDatasetRecordToTextFile(out, &t, QStringLiteral("<RECORD"), QStringLiteral("/>"), QStringLiteral("Qty"), QStringLiteral("9"));
    io->WriteDatasetRecordToTextFile(out, &t, QStringLiteral("<RECORD"), QStringLiteral("/>"), QStringLiteral("Extra"), QStringLiteral("x"));
    TfmGlobalFileIO::CloseTextFile(out);
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("<RECORD  Name=\"a&lt;b\" Qty=\"9\" />\r\n<RECORD  Name=\"a&lt;b\" Qty=\"2\" Extra=\"x\" />\r\n"));
    EXPECT_THROW(TfmGlobalFileIO::OpenTextFile(out, folder.File(QStringLiteral("missing/none.txt")), 0), Exception);
}

// A path loses its folders from the front until it fits, down to the file name alone.
TEST(PathShortening, FoldersGoFromTheFront)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const QString path = QStringLiteral("/home/ann/Tav/Data/file.xml");
    for (const char* expected : {"/home/ann/Tav/Data/file.xml", "/.../ann/Tav/Data/file.xml", "/.../Tav/Data/file.xml", "/.../Data/file.xml",
                                 "/.../file.xml", ".../file.xml", "file.xml"}) {
        QString result;
        ShortenPathToWidth(path, font, metrics.horizontalAdvance(QString::fromLatin1(expected)), result);
        EXPECT_EQ(result, QString::fromLatin1(expected));
    }
    QString result;
    ShortenPathToWidth(path, font, 1, result);
    EXPECT_EQ(result, QStringLiteral("file.xml"));
    ShortenPathToWidth(QStringLiteral("plain.xml"), font, 1, result);
    EXPECT_EQ(result, QStringLiteral("plain.xml"));
}
