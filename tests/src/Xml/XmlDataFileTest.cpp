/*
 * Exercises the export of a database to an XML data file and the import back, against a small real
 * database built afresh for each test. The tests either export and compare the written lines or
 * bytes, or write a file by hand, import it and query the tables to see what changed. Rows are
 * counted after failures too, because an import that throws must leave the old rows in place. The
 * date format settings and the continue-on-error switch are shared by the whole program, so the
 * fixture sets them before each test and restores them afterwards.
 */
#include "src/Xml/XmlDataFile.h"

#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// A database with a few tables of the kinds the data files carry, reached as "XmlDB".
class XmlDataFileTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs with a null db.
    // TearDown still runs and copes with that, since resetting an empty unique_ptr does nothing.
    void SetUp() override
    {
        ResetFormatSettings();
        // The reset comes first, so this format replaces the default rather than being overwritten
        // by it. One test below switches to a month-first format to show that files do not depend
        // on it.
        FormatSettings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
        XMLSetContinueOnError(false);
        file = folder.File("Data.mdb");
        ASSERT_TRUE(CreateDatabaseFile(file));
        db = std::make_unique<TkxDatabase>();
        // The import and export functions take a database name, not an object, so "XmlDB" has to
        // be set before any of them is called with it.
        db->SetDatabaseName("XmlDB");
        db->Params().SetValues("Path", file);
        // The rows cover the cases the format has to carry: markup characters, text that already
        // looks like a reference, both quotes, a line break, NULL beside empty text, and
        // characters in and out of Latin-1. Dates are days counted from 30/12/1899, so 38426.5 is
        // 15/03/2005 at 12:00 and 0 is the base day itself. Farms is filled in the order 2, 1, 3
        // while the export is expected in key order.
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
        // Drops the connection while the folder with its file still exists.
        db.reset();
        XMLSetContinueOnError(false);
        ResetFormatSettings();
    }

    // Returns the file as lines without their CRLF, one char per byte because of the Latin-1
    // decoding. EXPECT is used since gtest's ASSERT macros cannot return from a function with a
    // result.
    QStringList Lines(const QString& name)
    {
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        EXPECT_TRUE(all.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
        // The file ends in CRLF, so the split leaves one empty string after the last break;
        // without this it would count as a line.
        lines.removeLast();
        return lines;
    }

    // Gives the first column of the first row. A query without rows leaves the Variant as
    // constructed, so a test that must tell a missing row from a NULL value should count rows
    // instead.
    Variant Scalar(const QString& sql)
    {
        TDbStatementPtr st = db->Connection()->Prepare(sql);
        Variant v;
        if (st->Step())
            v = st->Value(0);
        // The value is taken before the reset, which ends the statement's hold on the row; an
        // unfinished read could stand in the way of later writes to the same tables.
        st->Reset();
        return v;
    }

    // Writes the bytes unchanged, without text mode, so tests control line ends and encoding
    // exactly. Truncate lets a loop reuse one file name. The ASSERT leaves only this helper, not
    // the calling test.
    void WriteFile(const QString& name, const QByteArray& text)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Declared before db, so it is destroyed after it.
    TestSupport::TempFolder folder;
    QString file;
    std::unique_ptr<TkxDatabase> db;
};

TEST_F(XmlDataFileTest, ExportWritesTheExactLines)
{
    const QString out = folder.File("out.xml");
    TStringList params;
    params.Add("Client=Home");
    // A stale value placed between two other parameters: the export must overwrite it where it
    // stands, not append a second TimeStamp.
    params.Add("TimeStamp=old");
    params.Add("Version=2");
    TStringList tables;
    // Lower case on purpose: the table is Farms, and the file must use the database's spelling.
    // The list also names farms before Empty, yet Empty is written first, so the list selects
    // tables without ordering them.
    tables.Add("farms");
    tables.AddObject("Empty", new TXMLSQLInfo("x", "ID"));
    // Hands the TXMLSQLInfo created above to the list, which then deletes it.
    tables.SetOwnsObjects(true);
    QStringList log;
    QList<int> progress;
    ASSERT_TRUE(DBtoXMLWithParams("XmlDB", out, params, &tables, [&](TObject*, const QString& t) { log << t; },
                                  [&](TObject*, int percent, int, int) { progress << percent; }, dbBrindell));
    QStringList lines = Lines(out);
    // Fatal, because the next statements index lines[4].
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[4].startsWith("    <TimeStamp>20")) << lines[4].toStdString(); // replaced in its place
    // The stamp differs on every run, so it is masked once its start has been checked, and the
    // whole file can then be compared.
    lines[4] = "    <TimeStamp>*</TimeStamp>";
    // A field that is NULL or empty text gets no element: farm 1 has neither Area nor Notes. A
    // date without a fraction is written without a time, so 38426 gives 15/03/2005 and 38426.5
    // adds 12:00:00. The stored "a&lt;" becomes "a&amp;lt;", so that one unescape restores it. The
    // note of farm 2 takes two entries because its own CRLF is split like a line end.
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
    // No table list is given, so every table is exported.
    const QString out = folder.File("round.xml");
    ASSERT_TRUE(DBtoXML("XmlDB", out, nullptr, {}, {}, dbBrindell));
    // Characters outside the code page are references; the degree sign has its own.
    const QStringList lines = Lines(out);
    EXPECT_TRUE(lines.contains("      <Caption>&#176;C</Caption>"));
    EXPECT_TRUE(lines.contains("      <Caption>&#937;</Caption>"));
    // Makes the database differ from the file in both directions: rows missing from Farms and
    // Units, and one too many in Empty. The import must restore the former and remove the latter.
    db->Connection()->Execute("DELETE FROM Farms; DELETE FROM Units; INSERT INTO Empty VALUES (2, 'gone')");
    TStringList params;
    ASSERT_TRUE(XMLtoDBWithParams(out, "XmlDB", nullptr, {}, {}, params, dbBrindell));
    EXPECT_TRUE(params.Values("TimeStamp").startsWith("20"));
    // Shows that text is unescaped exactly once; a second pass would turn this into "a<".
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
    // Now() counts in days, so this accepts a stamp from the last 24 hours.
    EXPECT_GT(XMLGetFileTimeStamp(out), Now() - 1);
}

TEST_F(XmlDataFileTest, ImportTouchesOnlyTablesOfTheDatabase)
{
    const QString in = folder.File("in.xml");
    // The first element's name matches no table, so it is skipped as a whole, like Unknown, and
    // its text must not reach the SQL. The element units does match Units, since case is ignored,
    // and its NotAColumn value is dropped while the rest of the record is stored.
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
    // Farms is allowed but the file has no element of exactly that name, so it keeps its 3 rows: a
    // table is emptied only when the file holds it.
    only.Add("Farms");
    ASSERT_TRUE(XMLtoDB(in, "XmlDB", &only, {}, {}, dbBrindell));
    EXPECT_EQ(Scalar("SELECT count(*) FROM Units").toInt(), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Farms").toInt(), 3);
    EXPECT_THROW(XMLtoDB(in, "NoSuchDB", nullptr, {}, {}, dbBrindell), Exception);
}

TEST_F(XmlDataFileTest, FailedRecordsAreReported)
{
    const QString in = folder.File("bad.xml");
    // The second record repeats the primary key 'a' and must fail, while the records around it are
    // sound. The file has no parameters section, which an import does not need.
    WriteFile(in, "<?xml version=\"1.0\"?>\r\n<root>\r\n<tables>\r\n  <Units>\r\n"
                  "    <record>\r\n      <Code>a</Code>\r\n    </record>\r\n"
                  "    <record>\r\n      <Code>a</Code>\r\n    </record>\r\n"
                  "    <record>\r\n      <Code>b</Code>\r\n    </record>\r\n"
                  "  </Units>\r\n</tables>\r\n</root>\r\n");
    try {
        XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell);
        // FAIL returns from the test rather than throwing, so the handler below cannot swallow it.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Error adding record 2 to Units - ")) << e.Message().toStdString();
    }
    // Nothing of the failed table is lost: its old rows are back.
    EXPECT_EQ(Scalar("SELECT count(*) FROM Units").toInt(), 3);

    // From here the same file imports with its bad record skipped: the call answers true, the
    // failure is kept in XMLLastImportFailures, and the logged count is of records stored, 2 of
    // the 3 read.
    XMLSetContinueOnError(true);
    QStringList log;
    EXPECT_TRUE(XMLtoDB(in, "XmlDB", nullptr, [&](TObject*, const QString& t) { log << t; }, {}, dbBrindell));
    EXPECT_EQ(XMLLastImportFailures().size(), 1);
    // The inner ORDER BY fixes the order of the joined text, which group_concat alone does not
    // promise.
    EXPECT_EQ(Scalar("SELECT group_concat(Code) FROM (SELECT Code FROM Units ORDER BY Code)").toString(), "a,b");
    EXPECT_TRUE(log.contains("Imported Units     (2 records)"));
    // Caption is absent from the record but still named in the statement, with NULL as its value.
    EXPECT_TRUE(log.contains("INSERT INTO Units ([Code],[Caption]) VALUES ('a',NULL)"));
}

TEST_F(XmlDataFileTest, DatesAreReadInSeveralFormsAndUnreadableOnesAreErrors)
{
    // Zero doubles as the mark for an error, so the day 30/12/1899, whose value is 0, cannot be a
    // case here.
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
            // Each successful import replaces all of Farms, so FarmID 9 is free again for the next
            // case.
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
    // The fraction is 6.5 hours out of 24, or 0.2708333333, which has no exact binary form; hence
    // the tolerance of 1e-6 days, under a tenth of a second, when it is read back.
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
    // Well formed, but with neither parameters nor tables, so it serves both the missing timestamp
    // and the missing tables section.
    WriteFile(in, "<?xml version=\"1.0\"?>\r\n<root>\r\n</root>\r\n");
    try {
        XMLGetFileTimeStamp(in);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "No, or incorrect timestamp");
    }
    try {
        XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell);
        FAIL() << "a file without tables imported";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "The file " + in + " is not a readable XML data file: it has no tables section");
    }
    try {
        XMLtoDB(folder.File("absent.xml"), "XmlDB", nullptr, {}, {}, dbBrindell);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Unable to open the file named ")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith("\r\nPerhaps it is being used by another application?"));
    }
    // Escaping and unescaping must cancel out even for text that already contains a reference.
    EXPECT_EQ(XMLDataUnescape(XMLDataEscape("a&lt; & \" ' < >")), "a&lt; & \" ' < >");
    // Named references are matched whatever their case, and cover more than the five names XML
    // itself defines.
    EXPECT_EQ(XMLDataUnescape("&DEG;&shy;&sup2;"), QString(QChar(176)) + QChar(173) + QChar(178));
}

namespace {

QByteArray DataFile(const QByteArray& tables)
{
    return "<?xml version=\"1.0\"?>\r\n<root>\r\n  <parameters>\r\n  </parameters>\r\n<tables>\r\n" + tables + "</tables>\r\n</root>\r\n";
}

} // namespace

// Damaged, truncated and crafted files: a clear error naming the line before any table changes, or
// a correct result; never a crash, a hang, a wrong success or lost rows.
TEST_F(XmlDataFileTest, HostileFilesAreRefusedBeforeAnyTableChanges)
{
    const QByteArray good = DataFile("  <Units>\r\n    <record>\r\n      <Code>kg</Code>\r\n    </record>\r\n  </Units>\r\n");
    QByteArray manyEmpty = "  <Units>\r\n";
    for (int i = 0; i < 100000; ++i)
        manyEmpty += "    <record>\r\n    </record>\r\n";
    manyEmpty += "  </Units>\r\n";
    QByteArray nested = "  <Units>\r\n    <record>\r\n";
    // Opens 20,000 elements and closes none, so neither the depth nor the search for a closing tag
    // may exhaust the stack or the time.
    for (int i = 0; i < 20000; ++i)
        nested += "      <Code>\r\n";
    // FF FE is the little-endian byte order mark. The code units that follow are copied from
    // memory in the machine's own order, so the two agree on a little-endian machine. The length
    // is in bytes, two for each unit.
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    const QString text = QString::fromLatin1(good);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* error; // the text the error holds; empty: the import succeeds
        int units;         // the rows of Units afterwards
    };
    // In the last column 3 means Units was left alone, 1 that it was replaced by the single kg
    // record, and 0 that it was emptied with nothing added, since a record without values stores
    // no row. The zero-byte case passes an explicit length of 2 because a plain literal would end
    // at the zero. In the false UTF-8 case, E9 announces a longer sequence but is followed by "<".
    const Case cases[] = {
        {"cut inside a record", good.left(good.indexOf("</record>")), "line 9: the record begun on line 7 is not closed", 3},
        {"cut inside a value", good.left(good.indexOf("kg") + 2), "the value of <Code> is not closed", 3},
        {"cut after a table", good.left(good.indexOf("</tables>")), "the file ends before the tables begun on line 5 are closed", 3},
        {"text inside a record",
         DataFile("  <Units>\r\n    <record>\r\n      <Code>kg</Code>\r\n      stray\r\n    </record>\r\n  </Units>\r\n"),
         "line 9: text outside an element", 3},
        {"a table inside a table", DataFile("  <Units>\r\n  <Farms>\r\n  </Farms>\r\n  </Units>\r\n"),
         "line 7: <Farms> where a record should begin", 3},
        {"a closing tag for another record", DataFile("  <Units>\r\n    <record>\r\n      </Units>\r\n  </Units>\r\n"),
         "</Units> inside a record", 3},
        {"unmatched nested tags", DataFile(nested), "the value of <Code> is not closed", 3},
        {"zero bytes (UTF-16 without its mark)", text.toUtf8().replace("<", QByteArray("<\0", 2)), "zero bytes", 3},
        {"an encoding not read here", QByteArray(good).replace("version=\"1.0\"", "version=\"1.0\" encoding=\"x-nothing\""),
         "encoding this program does not read", 3},
        {"declared UTF-8 but not", QByteArray(good).replace("version=\"1.0\"", "version=\"1.0\" encoding=\"UTF-8\"").replace("kg", "k\xE9"),
         "declares UTF-8 but is not", 3},
        {"UTF-16 with its mark", utf16, "", 1},
        {"an empty record written as one tag",
         DataFile("  <Units>\r\n    <record/>\r\n    <record>\r\n      <Code>kg</Code>\r\n    </record>\r\n  </Units>\r\n"), "", 1},
        {"100,000 empty records", DataFile(manyEmpty), "", 0},
        {"no tables section", "<?xml version=\"1.0\"?>\r\n<root>\r\n</root>\r\n", "it has no tables section", 3},
        {"parameters and no tables section",
         "<?xml version=\"1.0\"?>\r\n<root>\r\n  <parameters>\r\n    <TimeStamp>20050315T14:30:05</TimeStamp>\r\n  </parameters>\r\n</root>\r\n",
         "it has no tables section", 3},
    };
    for (const Case& c : cases) {
        // Three known rows for each case, so no case inherits what an earlier import did.
        db->Connection()->Execute("DELETE FROM Units; INSERT INTO Units VALUES ('a', 'x'), ('b', 'y'), ('c', 'z')");
        const QString in = folder.File("hostile.xml");
        WriteFile(in, c.bytes);
        if (*c.error) {
            try {
                XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell);
                // Not fatal, so the remaining cases still run and report.
                ADD_FAILURE() << c.name << ": no error";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains(c.error)) << c.name << ": " << e.Message().toStdString();
                // The message must also name the file, not just the place in it.
                EXPECT_TRUE(e.Message().contains(in)) << c.name;
            }
        } else {
            EXPECT_TRUE(XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell)) << c.name;
        }
        EXPECT_EQ(Scalar("SELECT count(*) FROM Units").toInt(), c.units) << c.name;
        EXPECT_EQ(Scalar("SELECT count(*) FROM Farms").toInt(), 3) << c.name;
    }
}

TEST_F(XmlDataFileTest, TextsInTheWindowsCodePageAndOtherEncodingsAreReadAsWritten)
{
    const QString euro = QString(QChar(0x20AC));
    struct Case {
        const char* name;
        QByteArray value; // the bytes of the value in the file
        QString expected;
    };
    // Without a declaration the bytes decide. E9 followed by a space is not valid UTF-8, so the
    // first value is read in the Windows code page, where 80 is the euro; the second value is
    // valid UTF-8 and is read as such. In the third, &#x1F600; lies beyond 16 bits and becomes two
    // QChars, and "&amp;lt;" is unescaped once to "&lt;".
    const Case cases[] = {
        {"Windows code page", "Caf\xE9 \x80 5", QStringLiteral("Caf") + QChar(0xE9) + QStringLiteral(" ") + euro + QStringLiteral(" 5")},
        {"UTF-8 without a declaration", "Caf\xC3\xA9 \xE2\x82\xAC", QStringLiteral("Caf") + QChar(0xE9) + QStringLiteral(" ") + euro},
        {"references", "&#8364;&#x1F600;&amp;lt;", euro + QString::fromUcs4(U"\U0001F600", 1) + QStringLiteral("&lt;")},
    };
    for (const Case& c : cases) {
        const QString in = folder.File("enc.xml");
        WriteFile(in, DataFile("  <Units>\r\n    <record>\r\n      <Code>x</Code>\r\n      <Caption>" + c.value
                               + "</Caption>\r\n    </record>\r\n  </Units>\r\n"));
        ASSERT_TRUE(XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell)) << c.name;
        EXPECT_EQ(Scalar("SELECT Caption FROM Units").toString(), c.expected) << c.name;
    }
    // Written back: the euro in the code page, a character it lacks (a surrogate pair) as one reference.
    db->Connection()->Execute("UPDATE Units SET Caption = '" + euro + QString::fromUcs4(U"\U0001F600", 1) + "'");
    const QString out = folder.File("enc-out.xml");
    ASSERT_TRUE(DBtoXML("XmlDB", out, nullptr, {}, {}, dbBrindell));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 128512 is 1F600 in decimal: the pair is joined into one code point before it is written, as
    // a reference to either half alone would not be a character.
    EXPECT_TRUE(f.readAll().contains("<Caption>\x80&#128512;</Caption>"));
}

TEST_F(XmlDataFileTest, RoundTripsKeepLineBreaksEarlyDatesAndEveryDouble)
{
    db->Connection()->Execute(
        "DELETE FROM Farms;"
        "INSERT INTO Farms (FarmID, Farm, Started, Area, Notes) VALUES"
        " (1, 'a', -18261.75, 0.30000000000000004, 'unix' || char(10) || 'line'),"  // 1 January 1850 18:00
        " (2, 'b', 0, 123456789.12345679, 'two' || char(13) || char(10) || char(13) || char(10) || 'breaks'),"
        " (3, 'c', -1, -2.5e-300, char(13) || 'cr first'),"
        " (4, 'd', 0.5, 1.7976931348623157e308, 'end' || char(10))");
    // What each row must return, in the order of FarmID, since the loop below reads rows[id - 1].
    struct Row {
        double started, area;
        QString notes;
    };
    // Rounding to 15 digits would lose these values: 0.30000000000000004 would come back as 0.3,
    // and the largest double would round up past the range. The notes hold a lone LF, a leading
    // CR, a doubled CRLF and a trailing LF, which ordinary XML reading would turn into LF or which
    // trimming would drop.
    const Row rows[] = {{-18261.75, 0.30000000000000004, "unix\nline"},
                        {0, 123456789.12345679, "two\r\n\r\nbreaks"},
                        {-1, -2.5e-300, "\rcr first"},
                        {0.5, 1.7976931348623157e308, "end\n"}};
    const QString out = folder.File("exact.xml");
    ASSERT_TRUE(DBtoXML("XmlDB", out, nullptr, {}, {}, dbBrindell));
    db->Connection()->Execute("DELETE FROM Farms");
    ASSERT_TRUE(XMLtoDB(out, "XmlDB", nullptr, {}, {}, dbBrindell));
    for (int id = 1; id <= 4; ++id) {
        const Row& r = rows[id - 1];
        const QString where = QStringLiteral(" FROM Farms WHERE FarmID = %1").arg(id);
        // EXPECT_EQ rather than EXPECT_DOUBLE_EQ, which would accept a value a few units off in
        // the last place.
        EXPECT_EQ(Scalar("SELECT Started" + where).toDouble(), r.started) << id;
        EXPECT_EQ(Scalar("SELECT Area" + where).toDouble(), r.area) << id;
        EXPECT_EQ(Scalar("SELECT Notes" + where).toString(), r.notes) << id;
    }
}

TEST_F(XmlDataFileTest, AFailingImportChangesNoTableAndSkippedRecordsAreReported)
{
    // Units comes first and is sound; the second Farms record cannot be stored.
    const QString in = folder.File("two.xml");
    // 31 February does not exist, so record 2 of Farms fails while records 1 and 3 are sound, and
    // so is the one in Units.
    WriteFile(in, DataFile("  <Farms>\r\n    <record>\r\n      <FarmID>7</FarmID>\r\n    </record>\r\n"
                           "    <record>\r\n      <FarmID>8</FarmID>\r\n      <Started>31/02/2005</Started>\r\n    </record>\r\n"
                           "    <record>\r\n      <FarmID>9</FarmID>\r\n    </record>\r\n  </Farms>\r\n"
                           "  <Units>\r\n    <record>\r\n      <Code>kg</Code>\r\n    </record>\r\n  </Units>\r\n"));
    EXPECT_THROW(XMLtoDB(in, "XmlDB", nullptr, {}, {}, dbBrindell), Exception);
    // The old keys, not 7: the deletion of the old rows and the insertion of record 1 are both
    // undone, and Units keeps its rows too.
    EXPECT_EQ(Scalar("SELECT group_concat(FarmID) FROM Farms").toString(), "1,2,3");
    EXPECT_EQ(Scalar("SELECT count(*) FROM Units").toInt(), 3);
    // With continue-on-error the unreadable date fails its record, which is reported, and the import
    // answers true: done, with a report.
    XMLSetContinueOnError(true);
    QStringList log;
    EXPECT_TRUE(XMLtoDB(in, "XmlDB", nullptr, [&](TObject*, const QString& t) { log << t; }, {}, dbBrindell));
    // The failing record is left out whole, rather than stored as FarmID 8 with an empty date.
    EXPECT_EQ(Scalar("SELECT group_concat(FarmID) FROM (SELECT FarmID FROM Farms ORDER BY FarmID)").toString(), "7,9");
    EXPECT_EQ(Scalar("SELECT count(*) FROM Units").toInt(), 1);
    ASSERT_EQ(XMLLastImportFailures().size(), 1);
    EXPECT_TRUE(XMLLastImportFailures()[0].startsWith("Error adding record 2 to Farms - ")) << XMLLastImportFailures()[0].toStdString();
    EXPECT_TRUE(log.contains(XMLLastImportFailures()[0]));
}

TEST_F(XmlDataFileTest, AFailedExportLeavesTheLastGoodFile)
{
    const QString out = folder.File("kept.xml");
    ASSERT_TRUE(DBtoXML("XmlDB", out, nullptr, {}, {}, dbBrindell));
    QFile before(out);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Kept as bytes, so that the later comparison would show even a partial rewrite or a new
    // timestamp.
    const QByteArray good = before.readAll();
    before.close();
    // Called by the export with the name of each table. It throws only at Units, which follows
    // Empty and Farms, so the failure strikes when part of the output has already been produced.
    const auto failing = [](TObject*, QString&, TDataSet*, const QString& table) {
        if (table == "Units")
            throw Exception("disk gone");
    };
    EXPECT_THROW(DBtoXML("XmlDB", out, nullptr, {}, {}, dbBrindell, failing), Exception);
    QFile after(out);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), good);
    // Counts the files whose name contains "kept": only the export itself may remain, with no
    // partial or temporary file of a similar name.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files).filter("kept").size(), 1); // nothing left beside it
}
