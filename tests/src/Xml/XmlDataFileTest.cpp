#include "src/Xml/XmlDataFile.h"

#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

// A database with a few tables of the kinds the data files carry, reached as "XmlDB".
class XmlDataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        FormatSettings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
        XMLSetContinueOnError(false);
        file = folder.File("Data.mdb");
        ASSERT_TRUE(CreateDatabaseFile(file));
        db = std::make_unique<TkxDatabase>();
        db->SetDatabaseName("XmlDB");
        db->Params().SetValues("Path", file);
        db->Connection()->Execute(
            "CREATE TABLE Farms (FarmID INTEGER PRIMARY KEY, Farm TEXT(30) COLLATE NOCASE, Started DATETIME,"
            " Area DOUBLE, Active BIT, Notes LONGTEXT);"
            "CREATE TABLE Empty (ID INTEGER PRIMARY KEY, Name TEXT(10));"
            "CREATE TABLE Units (Code TEXT(5) PRIMARY KEY, Caption TEXT(20));"
            "INSERT INTO Farms VALUES (2, 'Hill & <Dale>', 38426.5, 10.25, -1, 'line one' || char(13) || char(10) || 'line two'),"
            " (1, 'a&lt;', 0, NULL, 0, ''), (3, 'O''Neil \"Q\"', 38426, 1.5, 0, NULL);"
            "INSERT INTO Units VALUES ('deg', char(176) || 'C'), ('m2', 'm' || char(178)), ('om', char(937));"
            "INSERT INTO Empty VALUES (1, 'x')");
    }

    void TearDown() override
    {
        db.reset();
        XMLSetContinueOnError(false);
        ResetFormatSettings();
    }

    QStringList Lines(const QString& name)
    {
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        EXPECT_TRUE(all.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    Variant Scalar(const QString& sql)
    {
        TDbStatementPtr st = db->Connection()->Prepare(sql);
        Variant v;
        if (st->Step())
            v = st->Value(0);
        st->Reset();
        return v;
    }

    void WriteFile(const QString& name, const QByteArray& text)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    TestSupport::TempFolder folder;
    QString file;
    std::unique_ptr<TkxDatabase> db;
};

TEST_F(XmlDataFileTest, ExportWritesTheExactLines)
{
    const QString out = folder.File("out.xml");
    TStringList params;
    params.Add("Client=Home");
    params.Add("TimeStamp=old");
    params.Add("Version=2");
    TStringList tables;
    tables.Add("farms");
    tables.AddObject("Empty", new TXMLSQLInfo("x", "ID"));
    tables.SetOwnsObjects(true);
    QStringList log;
    QList<int> progress;
    ASSERT_TRUE(DBtoXMLWithParams("XmlDB", out, params, &tables, [&](TObject*, const QString& t) { log << t; },
                                  [&](TObject*, int percent, int, int) { progress << percent; }, dbBrindell));
    QStringList lines = Lines(out);
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[4].startsWith("    <TimeStamp>20")) << lines[4].toStdString(); // replaced in its place
    lines[4] = "    <TimeStamp>*</TimeStamp>";
    const QStringList expected = {
        "<?xml version=\"1.0\"?>",
        "<root>",
        "  <parameters>",
        "    <Client>Home</Client>",
        "    <TimeStamp>*</TimeStamp>",
        "    <Version>2</Version>",
        "  </parameters>",
        "<tables>",
        "  <Empty>",
        "    <record>",
        "      <ID>1</ID>",
        "      <Name>x</Name>",
        "    </record>",
        "  </Empty>",
        "  <Farms>",
        "    <record>",
        "      <FarmID>1</FarmID>",
        "      <Farm>a&amp;lt;</Farm>",
        "      <Started>30/12/1899</Started>",
        "      <Active>False</Active>",
        "    </record>",
        "    <record>",
        "      <FarmID>2</FarmID>",
        "      <Farm>Hill &amp; &lt;Dale&gt;</Farm>",
        "      <Started>15/03/2005 12:00:00</Started>",
        "      <Area>10.25</Area>",
        "      <Active>True</Active>",
        "      <Notes>line one",
        "line two</Notes>",
        "    </record>",
        "    <record>",
        "      <FarmID>3</FarmID>",
        "      <Farm>O&apos;Neil &quot;Q&quot;</Farm>",
        "      <Started>15/03/2005</Started>",
        "      <Area>1.5</Area>",
        "      <Active>False</Active>",
        "    </record>",
        "  </Farms>",
        "</tables>",
        "</root>",
    };
    EXPECT_EQ(lines, expected);
    // Progress for every table of the database, also those not written.
    EXPECT_EQ(progress, QList<int>({0, 33, 66}));
    EXPECT_TRUE(log.first().startsWith("DBtoXML - Begin - XmlDB to "));
    EXPECT_EQ(log.last(), "DBtoXML - End");
    EXPECT_TRUE(log.contains("Exported SELECT * FROM [Farms]     (3 records)"));
}

TEST_F(XmlDataFileTest, TheDataSurvivesARoundTrip)
{
    const QString out = folder.File("round.xml");
    ASSERT_TRUE(DBtoXML("XmlDB", out, nullptr, {}, {}, dbBrindell));
    // Characters outside the code page are references; the degree sign has its own.
    const QStringList lines = Lines(out);
    EXPECT_TRUE(lines.contains("      <Caption>&#176;C</Caption>"));
    EXPECT_TRUE(lines.contains("      <Caption>&#937;</Caption>"));
    db->Connection()->Execute("DELETE FROM Farms; DELETE FROM Units; INSERT INTO Empty VALUES (2, 'gone')");
    TStringList params;
    ASSERT_TRUE(XMLtoDBWithParams(out, "XmlDB", nullptr, {}, {}, params, dbBrindell));
    EXPECT_TRUE(params.Values("TimeStamp").startsWith("20"));
    EXPECT_EQ(Scalar("SELECT Farm FROM Farms WHERE FarmID = 1").toString(), "a&lt;");
    EXPECT_EQ(Scalar("SELECT Farm FROM Farms WHERE FarmID = 2").toString(), "Hill & <Dale>");
    EXPECT_EQ(Scalar("SELECT Notes FROM Farms WHERE FarmID = 2").toString(), "line one\r\nline two");
    EXPECT_DOUBLE_EQ(Scalar("SELECT Started FROM Farms WHERE FarmID = 2").toDouble(), 38426.5);
    EXPECT_TRUE(Scalar("SELECT Notes FROM Farms WHERE FarmID = 1").isNull()); // empty text comes back as null
    EXPECT_TRUE(Scalar("SELECT Area FROM Farms WHERE FarmID = 1").isNull());
    EXPECT_EQ(Scalar("SELECT Active FROM Farms WHERE FarmID = 2").toInt(), -1);
    EXPECT_EQ(Scalar("SELECT Caption FROM Units WHERE Code = 'deg'").toString(), QString(QChar(176)) + "C");
    EXPECT_EQ(Scalar("SELECT Caption FROM Units WHERE Code = 'om'").toString(), QString(QChar(937)));
    EXPECT_EQ(Scalar("SELECT count(*) FROM Empty").toInt(), 1); // emptied first
    EXPECT_GT(XMLGetFileTimeStamp(out), Now() - 1);
}

TEST_F(XmlDataFileTest, ImportTouchesOnlyTablesOfTheDatabase)
{
    const QString in = folder.File("in.xml");
    WriteFile(in, "<?xml version=\"1.0\"?>\r\n<root>\r\n  <parameters>\r\n  </parameters>\r\n<tables>\r\n"
                  "  <Farms]; DROP TABLE Units; -->\r\n    <record>\r\n      <X>1</X>\r\n    </record>\r\n"
                  "  </Farms]; DROP TABLE Units; -->\r\n"
                  "  <Unknown>\r\n    <record>\r\n      <X>1</X>\r\n    </record>\r\n  </Unknown>\r\n"
                  "  <units>\r\n    <record>\r\n      <Code>kg</Code>\r\n      <Caption>&deg;K</Caption>\r\n"
                  "      <NotAColumn>x</NotAColumn>\r\n    </record>\r\n  </units>\r\n"
                  "  <Empty>\r\n  </Empty>\r\n"
                  "</tables>\r\n</root>\r\n");
    ASSERT_TRUE(XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell));
    EXPECT_EQ(Scalar("SELECT count(*) FROM Units").toInt(), 1);
    EXPECT_EQ(Scalar("SELECT Caption FROM Units").toString(), QString(QChar(176)) + "K");
    EXPECT_EQ(Scalar("SELECT count(*) FROM Empty").toInt(), 0); // a table without records is emptied
    EXPECT_EQ(Scalar("SELECT count(*) FROM Farms").toInt(), 3);
    // A caller's list narrows the tables further.
    TStringList only;
    only.Add("Farms");
    ASSERT_TRUE(XMLtoDB(in, "XmlDB", &only, {}, {}, dbBrindell));
    EXPECT_EQ(Scalar("SELECT count(*) FROM Units").toInt(), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Farms").toInt(), 3);
    EXPECT_THROW(XMLtoDB(in, "NoSuchDB", nullptr, {}, {}, dbBrindell), Exception);
}

TEST_F(XmlDataFileTest, FailedRecordsAreReported)
{
    const QString in = folder.File("bad.xml");
    WriteFile(in, "<?xml version=\"1.0\"?>\r\n<root>\r\n<tables>\r\n  <Units>\r\n"
                  "    <record>\r\n      <Code>a</Code>\r\n    </record>\r\n"
                  "    <record>\r\n      <Code>a</Code>\r\n    </record>\r\n"
                  "    <record>\r\n      <Code>b</Code>\r\n    </record>\r\n"
                  "  </Units>\r\n</tables>\r\n</root>\r\n");
    try {
        XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Error adding record 2 to Units - ")) << e.Message().toStdString();
    }
    // Nothing of the failed table is lost: its old rows are back.
    EXPECT_EQ(Scalar("SELECT count(*) FROM Units").toInt(), 3);

    XMLSetContinueOnError(true);
    QStringList log;
    EXPECT_TRUE(XMLtoDB(in, "XmlDB", nullptr, [&](TObject*, const QString& t) { log << t; }, {}, dbBrindell));
    EXPECT_EQ(XMLLastImportFailures().size(), 1);
    EXPECT_EQ(Scalar("SELECT group_concat(Code) FROM (SELECT Code FROM Units ORDER BY Code)").toString(), "a,b");
    EXPECT_TRUE(log.contains("Imported Units     (2 records)"));
    EXPECT_TRUE(log.contains("INSERT INTO Units ([Code],[Caption]) VALUES ('a',NULL)"));
}

TEST_F(XmlDataFileTest, DatesAreReadInSeveralFormsAndUnreadableOnesAreErrors)
{
    struct Case {
        const char* text;
        double expected; // 0: an error
    };
    for (const Case c : {Case{"15/03/2005", 38426}, Case{"15.03.2005", 38426}, Case{"15-Mar-2005", 38426},
                         Case{"15/03/2005 12:00:00", 38426.5}, Case{"not a date", 0}}) {
        const QString in = folder.File("dates.xml");
        WriteFile(in, QStringLiteral("<?xml version=\"1.0\"?>\r\n<root>\r\n<tables>\r\n  <Farms>\r\n    <record>\r\n"
                                     "      <FarmID>9</FarmID>\r\n      <Started>%1</Started>\r\n    </record>\r\n"
                                     "  </Farms>\r\n</tables>\r\n</root>\r\n")
                          .arg(c.text)
                          .toLatin1());
        if (c.expected == 0) {
            EXPECT_THROW(XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell), Exception) << c.text;
        } else {
            ASSERT_TRUE(XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell)) << c.text;
            EXPECT_DOUBLE_EQ(Scalar("SELECT Started FROM Farms WHERE FarmID = 9").toDouble(), c.expected) << c.text;
        }
    }
}

TEST_F(XmlDataFileTest, FileDatesAreDayFirstWhateverTheDateSettings)
{
    // 4 March 2005 at 06:30 is written as 04/03/2005 06:30:00 and 5 March as 05/03/2005, and both are
    // read back as themselves, also where the short date format puts the month first.
    FormatSettings.ShortDateFormat = QStringLiteral("M/d/yyyy");
    db->Execute("UPDATE Farms SET Started = 38415.2708333333 WHERE FarmID = 2");
    db->Execute("UPDATE Farms SET Started = 38416 WHERE FarmID = 3");
    const QString out = folder.File("us.xml");
    ASSERT_TRUE(DBtoXML("XmlDB", out, nullptr, {}, {}, dbBrindell));
    EXPECT_TRUE(Lines(out).contains("      <Started>04/03/2005 06:30:00</Started>"));
    EXPECT_TRUE(Lines(out).contains("      <Started>05/03/2005</Started>"));
    ASSERT_TRUE(XMLtoDB(out, "XmlDB", nullptr, {}, {}, dbBrindell));
    EXPECT_NEAR(Scalar("SELECT Started FROM Farms WHERE FarmID = 2").toDouble(), 38415.2708333, 1e-6);
    EXPECT_DOUBLE_EQ(Scalar("SELECT Started FROM Farms WHERE FarmID = 3").toDouble(), 38416);
}

TEST_F(XmlDataFileTest, TimeStampsAndFilesThatCannotBeRead)
{
    const QString in = folder.File("nostamp.xml");
    WriteFile(in, "<?xml version=\"1.0\"?>\r\n<root>\r\n</root>\r\n");
    try {
        XMLGetFileTimeStamp(in);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "No, or incorrect timestamp");
    }
    EXPECT_TRUE(XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell)); // no tables section: nothing to do
    try {
        XMLtoDB(folder.File("absent.xml"), "XmlDB", nullptr, {}, {}, dbBrindell);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Unable to open the file named ")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith("\r\nPerhaps it is being used by another application?"));
    }
    EXPECT_EQ(XMLDataUnescape(XMLDataEscape("a&lt; & \" ' < >")), "a&lt; & \" ' < >");
    EXPECT_EQ(XMLDataUnescape("&DEG;&shy;&sup2;"), QString(QChar(176)) + QChar(173) + QChar(178));
}
