// XML table files: every kind of column written and read back to the same value, the layout of the
// lines, the reader's handling of records and files it did not write, and the table check.

#include "Exchange/Backup/pt_BackupData.h"
#include "Exchange/XMLBase.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Exchange;

namespace {

class TableFile : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        for (const char* t : {"RT", "RT2"})
            Exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER, T TEXT(80), M MEMO, I INTEGER, B BIT, F FLOAT, C CURRENCY, "
                                "D DATETIME)")
                     .arg(QLatin1String(t)),
                 QStringLiteral("TavWorkLocal"));
        file = folder.File(QStringLiteral("tables.xml"));
    }

    // Appends a row; values by column, absent ones stay null.
    void Add(int id, const QVariantMap& values)
    {
        TkxQuery q;
        q.SetDatabaseName(QStringLiteral("TavWorkLocal"));
        q.SetSQLText(QStringLiteral("SELECT * FROM RT"));
        q.SetRequestLive(true);
        q.Open();
        q.Append();
        q.FieldByName("ID")->SetAsInteger(id);
        for (auto it = values.begin(); it != values.end(); ++it) {
            TField* f = q.FieldByName(it.key());
            if (it.value().typeId() == QMetaType::Double)
                f->DataType() == ftDateTime ? f->SetAsDateTime(it.value().toDouble()) : f->SetAsFloat(it.value().toDouble());
            else if (it.value().typeId() == QMetaType::Bool)
                f->SetAsBoolean(it.value().toBool());
            else
                f->SetAsString(it.value().toString());
        }
        q.Post();
    }

    void Export(bool nullNumbersEmpty)
    {
        TXMLExportBase writer;
        writer.WriteNullNumbersEmpty = nullNumbersEmpty;
        writer.CreateXMLTextFile(file);
        writer.WriteHeader();
        TkxQuery q;
        q.SetDatabaseName(QStringLiteral("TavWorkLocal"));
        q.SetSQLText(QStringLiteral("SELECT * FROM RT ORDER BY ID"));
        q.Open();
        writer.WriteTable(QStringLiteral("RT"), &q);
        writer.WriteClosingTags();
        writer.CloseXMLTextFile();
    }

    // Reads the file's one table into RT2, a record at a time.
    void Import()
    {
        TXMLImportBase reader;
        reader.StreamRecords = true;
        reader.OpenXMLTextFile(file);
        ASSERT_TRUE(reader.FindTables());
        ASSERT_TRUE(reader.ReadTable());
        EXPECT_EQ(reader.TableName, QStringLiteral("RT"));
        TkxQuery q;
        q.SetDatabaseName(QStringLiteral("TavWorkLocal"));
        q.SetSQLText(QStringLiteral("SELECT * FROM RT2"));
        q.SetRequestLive(true);
        q.Open();
        while (!reader.AtTablesEnd() && !reader.AtTableEnd()) {
            reader.ClearRecords();
            reader.ReadRecord();
            if (reader.Records.empty())
                continue;
            q.Append();
            for (const TFieldDefinition& f : reader.Records[0]->Fields)
                SetFieldFromXMLText(q.FieldByName(f.FieldName), f.Value);
            q.Post();
        }
        EXPECT_FALSE(reader.ReadTable());
        reader.CloseXMLTextFile();
    }

    QString FileText() const
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    QString file;
};

} // namespace

// Each kind of column comes back exactly: texts with the characters XML escapes and an entity's own
// text, memos with either line break, thirds and money to four places, dates long before 1900, the
// zero date, midnight and nulls.
TEST_F(TableFile, EveryKindOfColumnReadsBackEqual)
{
    Add(1, {{"T", "a & b < c > d \" e ' f &lt; g"}, {"M", "line one\nline two"}, {"I", "-7"}, {"B", true},
            {"F", 1.0 / 3.0}, {"C", 1.2345}, {"D", EncodeDateTime(2005, 12, 25, 14, 30, 0, 0)}});
    Add(2, {{"M", "first\r\nsecond\r\n"}, {"B", false}, {"F", 1e-300}, {"C", -0.0001}, {"D", EncodeDate(1800, 1, 1)}});
    Add(3, {{"T", "Ünïcödé € text"}, {"D", 0.0}, {"F", 123456789.123456789}});
    Add(4, {{"D", EncodeDateTime(1800, 1, 1, 6, 15, 0, 0)}, {"T", "  spaced  "}});
    Add(5, {});
    Export(true);
    Import();
    const QString columns = QStringLiteral("ID, T, M, I, B, F, C, D");
    EXPECT_EQ(Rows(QStringLiteral("SELECT %1 FROM RT2 ORDER BY ID").arg(columns), QStringLiteral("TavWorkLocal")).mid(0, 4),
              Rows(QStringLiteral("SELECT %1 FROM RT ORDER BY ID").arg(columns), QStringLiteral("TavWorkLocal")).mid(0, 4));
    // Doubles compare exactly, not as their display text.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM RT INNER JOIN RT2 ON RT.ID = RT2.ID WHERE Nz(RT.F, -9) = Nz(RT2.F, -9) "
                                    "AND Nz(RT.D, -9) = Nz(RT2.D, -9) AND Nz(RT.C, -9) = Nz(RT2.C, -9)"),
                     QStringLiteral("TavWorkLocal"))
                  .toInt(),
              5)
        << Rows(QStringLiteral("SELECT ID, F, C, D FROM RT2 ORDER BY ID"), QStringLiteral("TavWorkLocal")).join(' ').toStdString() << " vs "
        << Rows(QStringLiteral("SELECT ID, F, C, D FROM RT ORDER BY ID"), QStringLiteral("TavWorkLocal")).join(' ').toStdString();
    const QString text = FileText();
    EXPECT_TRUE(text.contains(QStringLiteral("        <D>2005-12-25T14:30:00</D>\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<D>1899-12-30T00:00:00</D>"))) << "the zero date is a date, not a null";
    EXPECT_TRUE(text.contains(QStringLiteral("<T>a &amp; b &lt; c &gt; d &quot; e &apos; f &amp;lt; g</T>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<M>line one\nline two</M>"))) << "a memo keeps its own line break";
    EXPECT_TRUE(text.contains(QStringLiteral("<F>0.3333333333333333</F>")));
    // The all-null record (but its ID) came back with its ID only.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, T, F FROM RT2 WHERE ID = 5"), QStringLiteral("TavWorkLocal")), QStringList{"5|NULL|NULL"});
}

// The lines of the layout, and the list files' rules: a null number is "0", other nulls are empty (a
// yes/no column is never null).
TEST_F(TableFile, LayoutAndNullsOfListFiles)
{
    Add(1, {{"T", "x"}});
    Export(false);
    EXPECT_EQ(FileText().toStdString(),
              std::string("<?xml version=\"1.0\"?>\r\n<root>\r\n  <tables>\r\n    <RT>\r\n      <record>\r\n        <ID>1</ID>\r\n"
                             "        <T>x</T>\r\n        <M></M>\r\n        <I></I>\r\n        <B>False</B>\r\n        <F>0</F>\r\n"
                             "        <C>0</C>\r\n        <D></D>\r\n      </record>\r\n    </RT>\r\n  </tables>\r\n</root>\r\n"));
}

// Written in blocks (the backups' way: values formatted straight into bytes) a file holds the bytes
// that writing it a line at a time through each value's text gives: every kind of column, the five
// characters XML escapes, letters beyond ASCII, memos over lines of each ending, numbers that take an
// exponent, money and decimals, dates before the year 1000 and after, the zero date, times, negative
// integers, nulls of each kind; in other regional separators too. The backup writer writes in blocks.
TEST_F(TableFile, BlockWritesGiveTheSameBytesAsLines)
{
    Exec(QStringLiteral("CREATE TABLE RB (ID INTEGER, T TEXT(80), M MEMO, I INTEGER, S SMALLINT, N NUMERIC, B BIT, F FLOAT, "
                        "C CURRENCY, D DATETIME, DD DATE, TM TIME, SystemFlags INTEGER)"),
         QStringLiteral("TavWorkLocal"));
    const auto add = [&](int id, const QVariantMap& values) {
        TkxQuery q;
        q.SetDatabaseName(QStringLiteral("TavWorkLocal"));
        q.SetSQLText(QStringLiteral("SELECT * FROM RB"));
        q.SetRequestLive(true);
        q.Open();
        q.Append();
        q.FieldByName("ID")->SetAsInteger(id);
        for (auto it = values.begin(); it != values.end(); ++it) {
            TField* f = q.FieldByName(it.key());
            if (it.value().typeId() == QMetaType::Double)
                IsDateTimeType(f->DataType()) ? f->SetAsDateTime(it.value().toDouble()) : f->SetAsFloat(it.value().toDouble());
            else if (it.value().typeId() == QMetaType::Bool)
                f->SetAsBoolean(it.value().toBool());
            else
                f->SetAsString(it.value().toString());
        }
        q.Post();
    };
    add(1, {{"T", "a & b < c > d \" e ' f &lt; g"}, {"M", "one\r\ntwo\rthree\nfour"}, {"I", "-7"}, {"S", "3"},
            {"N", 12.5}, {"B", true}, {"F", 1.0 / 3.0}, {"C", 1.2345},
            {"D", EncodeDateTime(2005, 12, 25, 14, 30, 0, 0)}, {"DD", EncodeDate(2006, 3, 1)}, {"TM", EncodeTime(6, 15, 30, 0)},
            {"SystemFlags", "5"}});
    add(2, {{"T", "\u00dcn\u00efc\u00f6d\u00e9 \u20ac & text"}, {"M", "\u00e9t\u00e9\r\n"}, {"F", 1e-300}, {"C", -0.0001},
            {"D", EncodeDate(1800, 1, 1)}, {"DD", EncodeDate(999, 5, 5)}, {"B", false}, {"N", -1.0}, {"I", "-2147483647"}});
    add(3, {});
    add(4, {{"F", 1e21}, {"C", 100.0}, {"D", 0.0}, {"DD", 0.0}, {"TM", 0.0}, {"I", "0"}, {"T", "12345678"}, {"M", "x"}});
    add(5, {{"F", 123456789.123456789}, {"D", EncodeDateTime(9999, 12, 31, 23, 59, 59, 0)}, {"DD", EncodeDate(1000, 1, 1)},
            {"C", -2.5}, {"T", "'"}});
    // A moment the clock stamped between whole seconds: a backup writes its fraction, the others the second.
    add(6, {{"D", 46385.8572435185}});
    const auto write = [&](Exchange::TXMLExportBase& writer, bool blocks) {
        writer.SetBlockWrites(blocks);
        writer.CreateXMLTextFile(file);
        writer.WriteHeader();
        TkxQuery q;
        q.SetDatabaseName(QStringLiteral("TavWorkLocal"));
        q.SetSQLText(QStringLiteral("SELECT * FROM RB ORDER BY ID"));
        q.Open();
        writer.WriteTable(QStringLiteral("RB"), &q);
        writer.WriteClosingTags();
        writer.CloseXMLTextFile();
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const TFormatSettings saved = FormatSettings;
    struct Case {
        const char* what;
        char16_t decimal, date, time;
    } const cases[] = {{"the usual separators", u'.', u'/', u':'},
                       {"other separators", u',', u'.', u'.'},
                       {"separators beyond ASCII", u'\u00b7', u'\u2013', u'\u00b7'}};
    for (const Case& c : cases) {
        FormatSettings.DecimalSeparator = QChar(c.decimal);
        FormatSettings.DateSeparator = QChar(c.date);
        FormatSettings.TimeSeparator = QChar(c.time);
        for (const bool nullNumbersEmpty : {false, true}) {
            Exchange::TXMLExportBase lines, blocks;
            lines.WriteNullNumbersEmpty = blocks.WriteNullNumbersEmpty = nullNumbersEmpty;
            const QByteArray byLines = write(lines, false);
            EXPECT_EQ(write(blocks, true).toStdString(), byLines.toStdString()) << c.what << (nullNumbersEmpty ? ", nulls empty" : "");
        }
        TBackupExportXMLZIP backup, byLines;
        EXPECT_TRUE(backup.BlockWrites());
        const QByteArray expected = write(byLines, false);
        EXPECT_EQ(write(backup, true).toStdString(), expected.toStdString()) << c.what;
    }
    FormatSettings = saved;
    // What a backup member holds of the first record, and of the others' odd values.
    TBackupExportXMLZIP backup;
    const QByteArray text = write(backup, true);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"?>\r\n<root>\r\n  <SourceVersion>7.2.9</SourceVersion>\r\n  <tables>\r\n    <RB>\r\n"));
    EXPECT_TRUE(text.contains("      <record>\r\n        <ID>1</ID>\r\n        <T>a &amp; b &lt; c &gt; d &quot; e &apos; f &amp;lt; g</T>\r\n"
                              "        <M>one\r\ntwo\rthree\nfour</M>\r\n        <I>-7</I>\r\n        <S>3</S>\r\n        <N>12.5</N>\r\n"
                              "        <B>True</B>\r\n        <F>0.3333333333333333</F>\r\n        <C>1.2345</C>\r\n"
                              "        <D>2005-12-25T14:30:00</D>\r\n        <DD>"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("SystemFlags"));
    EXPECT_TRUE(text.contains("        <ID>3</ID>\r\n        <T></T>\r\n        <M></M>\r\n        <I></I>\r\n        <S></S>\r\n        <N></N>\r\n"
                              "        <B>False</B>\r\n        <F></F>\r\n        <C></C>\r\n        <D></D>\r\n        <DD></DD>\r\n        <TM></TM>\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("<T>\xc3\x9cn\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9 \xe2\x82\xac &amp; text</T>")) << text.toStdString();
    for (const char* value : {"<C>-0.0001</C>", "<D>1800-01-01T00:00:00</D>", "<N>-1</N>", "<I>-2147483647</I>", "<C>100</C>",
                              "<D>1899-12-30T00:00:00</D>", "<T>12345678</T>", "<F>123456789.12345679</F>", "<D>9999-12-31T23:59:59</D>",
                              "<C>-2.5</C>", "<T>&apos;</T>"})
        EXPECT_TRUE(text.contains(value)) << value << "\n" << text.toStdString();
}

// The records of a table file counted as the reader walks it, on the file's bytes: lines ending in
// CR LF, LF or a CR alone, a byte order mark, a memo over lines (with what looks like a record's end
// inside it), a record of empty fields (counted), an empty table, a record cut off at the file's end
// (not counted), a file without tables, and lines that cross the parts the file is read in.
TEST(CountXMLRecords, RecordsAsTheReaderWalksThem)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("count.xml"));
    QByteArray large = "<root>\r\n  <tables>\r\n    <Big>\r\n";
    for (int i = 0; large.size() < (3 << 20); ++i)
        large += "      <record>\r\n        <Memo>" + QByteArray(i % 7 == 0 ? 70000 : 40 + i % 50, 'm') + (i % 2 ? "\r" : "\r\n")
                 + "more</Memo>\r\n      </record>\r\n";
    large += "    </Big>\r\n  </tables>\r\n</root>\r\n";
    const qsizetype bigRecords = large.count("<record>");
    // A field line that ends a given number of bytes before the first megabyte's end, where the file's
    // first part ends: its CR the part's last byte, or its end tag split between the parts.
    const auto across = [](qsizetype before) {
        const QByteArray head = "<root>\r\n<tables>\r\n<A>\r\n<record>\r\n<M>";
        const QByteArray tail = "</M>\r\n</record>\r\n<record>\r\n<X>2</X>\r\n</record>\r\n</A>\r\n</tables>\r\n</root>\r\n";
        return head + QByteArray((1 << 20) - before - head.size(), 'm') + tail;
    };
    const struct {
        const char* what;
        QByteArray bytes;
        QHash<QString, qint64> counts;
    } cases[] = {
        {"two tables, CR LF", "<root>\r\n  <tables>\r\n    <A>\r\n      <record>\r\n        <X>1</X>\r\n      </record>\r\n      <record>\r\n"
                              "        <X>2</X>\r\n      </record>\r\n    </A>\r\n    <B>\r\n    </B>\r\n  </tables>\r\n</root>\r\n",
         {{"a", 2}, {"b", 0}}},
        {"LF and CR alone, a byte order mark", "\xEF\xBB\xBF<root>\n<tables>\r<Aa>\n<record>\r<X>1</X>\n</record>\r</Aa>\n</tables>\r</root>\n",
         {{"aa", 1}}},
        {"a memo over lines", "<root>\r\n<tables>\r\n<A>\r\n<record>\r\n<M>one\r\n</record>\r\n</A>\r\nthree</M>\r\n</record>\r\n</A>\r\n</tables>\r\n</root>\r\n",
         {{"a", 1}}},
        {"a record of empty fields", "<root>\r\n<tables>\r\n<A>\r\n<record>\r\n<X></X>\r\n</record>\r\n<record>\r\n<X>1</X>\r\n</record>\r\n</A>\r\n</tables>\r\n</root>\r\n",
         {{"a", 2}}},
        {"a record cut off", "<root>\r\n<tables>\r\n<A>\r\n<record>\r\n<X>1</X>\r\n</record>\r\n<record>\r\n<X>2</X>\r\n", {{"a", 1}}},
        {"no tables", "<root>\r\n</root>\r\n", {}},
        {"lines across the parts read", large, {{"big", qint64(bigRecords)}}},
        {"a CR as the part's last byte", across(5), {{"a", 2}}},
        {"an end tag across two parts", across(2), {{"a", 2}}},
        {"a line end as the part's first byte", across(4), {{"a", 2}}},
    };
    for (const auto& c : cases) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(CountXMLRecords(file), c.counts) << c.what;
    }
}

// Files the reader did not write: an empty table, a record of empty fields (a row of nulls, kept, its
// fields named empty), a record end in capitals (not an end), a file without tables, and a file in the
// Windows code page.
TEST_F(TableFile, ReaderOnOtherFiles)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList expected; // per table: "Name:record;record" with records as "f=v,f=v", an empty field "f=NULL"
        bool tables = true;
    };
    const Case cases[] = {
        {"empty table", "<root>\r\n  <tables>\r\n    <A>\r\n    </A>\r\n  </tables>\r\n</root>\r\n", {"A:"}},
        {"record of empty fields",
         "<root>\r\n<tables>\r\n<A>\r\n<record>\r\n<X></X>\r\n</record>\r\n<record>\r\n<X>1</X>\r\n</record>\r\n</A>\r\n</tables>\r\n</root>\r\n",
         {"A:X=NULL;X=1"}},
        {"windows code page", "<root>\r\n<tables>\r\n<A>\r\n<record>\r\n<X>caf\xe9 \x80</X>\r\n</record>\r\n</A>\r\n</tables>\r\n</root>\r\n",
         {QStringLiteral("A:X=caf\u00e9 \u20ac")}},
        {"two tables, memo over lines",
         "<root>\r\n<tables>\r\n<A>\r\n<record>\r\n<X>a\r\nb</X>\r\n<Y>2</Y>\r\n</record>\r\n</A>\r\n<B>\r\n</B>\r\n</tables>\r\n</root>\r\n",
         {"A:X=a\r\nb,Y=2", "B:"}},
        {"no tables", "<root>\r\n</root>\r\n", {}, false},
    };
    for (const Case& c : cases) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        TXMLImportBase reader;
        reader.OpenXMLTextFile(file);
        EXPECT_EQ(reader.FindTables(), c.tables) << c.name;
        QStringList tables;
        while (c.tables && reader.ReadTable()) {
            QStringList records;
            for (const auto& r : reader.Records) {
                QStringList fields;
                for (const TFieldDefinition& d : r->Fields)
                    fields << d.FieldName + QLatin1Char('=') + d.Value;
                for (const QString& name : r->EmptyFields)
                    fields << name + QStringLiteral("=NULL");
                records << fields.join(QLatin1Char(','));
            }
            tables << reader.TableName + QLatin1Char(':') + records.join(QLatin1Char(';'));
            EXPECT_EQ(reader.RecordCount, int(reader.Records.size())) << c.name;
        }
        EXPECT_EQ(tables, c.expected) << c.name;
    }
}

// A file that cannot be opened says so and leaves the reader usable.
TEST_F(TableFile, UnopenableFile)
{
    TXMLImportBase reader;
    try {
        reader.OpenXMLTextFile(folder.File(QStringLiteral("missing.xml")));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to open the file named %1\r\nPerhaps it is being used by another application?")
                                   .arg(folder.File(QStringLiteral("missing.xml"))));
    }
    Add(1, {});
    Export(false);
    reader.OpenXMLTextFile(file);
    EXPECT_TRUE(reader.FindTables());
}

// The database's own list of tables answers: a name is never part of an SQL text.
TEST_F(TableFile, TableExistsAsksTheDatabase)
{
    TXMLBase base;
    EXPECT_TRUE(base.TableExists(QStringLiteral("RT"), QStringLiteral("TavWorkLocal")));
    EXPECT_TRUE(base.TableExists(QStringLiteral("Farms")));
    for (const char* name : {"Nowhere", "RT; DROP TABLE RT", "RT WHERE 1=0 UNION SELECT 1", ""})
        EXPECT_FALSE(base.TableExists(QString::fromLatin1(name), QStringLiteral("TavWorkLocal"))) << name;
    EXPECT_TRUE(base.TableExists(QStringLiteral("RT"), QStringLiteral("TavWorkLocal")));
}

// Each of the five characters is escaped wherever it stands, alone or among others; a text without
// them (digits, dates, letters beyond ASCII, nothing) is written as it is.
TEST(EscapeXMLText, OnlyTheFiveCharactersChange)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("2006-03-01T00:00:00"), QStringLiteral("2006-03-01T00:00:00")},
        {QStringLiteral("Paddock \u00e9 \u2013 north"), QStringLiteral("Paddock \u00e9 \u2013 north")},
        {QStringLiteral("&"), QStringLiteral("&amp;")},
        {QStringLiteral("\u00e9<"), QStringLiteral("\u00e9&lt;")},
        {QStringLiteral(">x"), QStringLiteral("&gt;x")},
        {QStringLiteral("\"'"), QStringLiteral("&quot;&apos;")},
        {QStringLiteral("a & b & c"), QStringLiteral("a &amp; b &amp; c")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Exchange::TXMLExportBase::EscapeXMLText(c.in), c.out) << c.in.toStdString();
}
