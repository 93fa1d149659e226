/*
 * Sends statements through query objects and checks what comes back: rows, counts of changed rows,
 * crosstab columns, and the kind of error when a text fails. Where a test needs special rows,
 * Native puts them in place before the query under test runs. The later tests leave SQL aside: one
 * writes and reads back a DBF file in a temporary folder, the other compacts the fixture's own
 * database file.
 */
#include "tests/src/Platform/Data/DataFixture.h"

#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QDir>

// Queries in the system's own SQL dialect reach the engine through the dataset layer.
using QueryDialectTest = DataFixture;

TEST_F(QueryDialectTest, AccessTextsRunThroughQueries)
{
    // 45358 is the day number of 7 March 2024, so the literal #3/7/2024# has to be read month
    // first to find North.
    Native("UPDATE Paddocks SET Sown = 45358 WHERE Pdk = 'North'");
    // East comes in by the second half of the condition, where the asterisk of LIKE stands for the
    // rest of the name.
    auto q = Query("SELECT Pdk, IIf(Irrigated, 'wet', 'dry') AS Kind FROM Paddocks"
                   " WHERE Sown = #3/7/2024# OR (Irrigated = True AND Pdk LIKE 'E*') ORDER BY Pdk");
    q->Open();
    EXPECT_EQ(Column(*q, "Pdk"), QStringList({"East", "North"}));
    EXPECT_EQ(Column(*q, "Kind"), QStringList({"wet", "wet"}));
    // Two statements in one text; the rows changed by both are counted.
    auto exec = Query("UPDATE Paddocks SET Notes = 'a' WHERE FarmID = 1; UPDATE Paddocks SET Notes = 'b' WHERE FarmID = 2");
    exec->ExecSQL();
    EXPECT_EQ(exec->RowsAffected(), 4);
    // Numbered parameters.
    auto numbered = Query("SELECT Pdk FROM Paddocks WHERE FarmID = :1 AND Area > :2 ORDER BY Pdk");
    numbered->ParamByName("1")->SetAsInteger(2);
    numbered->ParamByName("2")->SetAsFloat(6);
    numbered->Open();
    EXPECT_EQ(Column(*numbered, "Pdk"), QStringList({"West"}));
}

TEST_F(QueryDialectTest, CrosstabsOpenAsReadOnlyDatasets)
{
    Native("INSERT INTO Crops VALUES ('x', '2013', 5, 5, 0, NULL, 2.5), ('x', '2014', 5, 5, 0, NULL, 3),"
           " ('y', '2013', 6, 7, 0, NULL, 1), ('y', '2013', 7, 7, 0, NULL, 4)");
    // Each distinct Year becomes a column after CropCode, and Sum fills the cells. For y in 2013
    // that is 1 + 4 = 5; y has no row for 2014, so that cell is Null and not 0.
    auto q = Query("TRANSFORM Sum(Yield) AS Total SELECT CropCode FROM Crops GROUP BY CropCode PIVOT Year", true);
    q->Open();
    QStringList names;
    for (TField* f : q->Fields())
        names << f->FieldName();
    EXPECT_EQ(names, QStringList({"CropCode", "2013", "2014"}));
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_TRUE(q->Locate("CropCode", "y"));
    EXPECT_DOUBLE_EQ(q->FieldByName("2013")->AsFloat(), 5.0);
    EXPECT_TRUE(q->FieldByName("2014")->IsNull());
    // A crosstab cell can sum up several rows, so there is no single record an edit could go to.
    // Edit itself throws, before a value can be set.
    EXPECT_FALSE(q->CanModify());
    EXPECT_THROW(q->Edit(), EDatabaseError);
}

// An INSERT of several rows: each row's values go to the columns as a row of its own would put them
// (a Boolean parameter as the engine stores Booleans, a date as a date, a null as a null); a row of
// another width is refused.
TEST_F(QueryDialectTest, AnInsertOfSeveralRowsStoresEachRowAsAlone)
{
    auto q = Query("INSERT INTO Paddocks ([Pdk], [FarmID], [Irrigated], [Sown], [Notes]) VALUES (:p0, :p1, :p2, :p3, :p4), "
                   "(:p5, :p6, :p7, :p8, :p9), ('Gully', 2, False, #3/7/2024#, Null)");
    const QVariantList values{QStringLiteral("Flat"), 1, true, QDate(2024, 3, 7), QStringLiteral("it's wet"),
                              QStringLiteral("Ridge"), 2, false, QVariant(), QVariant()};
    // The last two values, the date and note of Ridge, are Null and carry no type, so ftUnknown
    // must be accepted for a Null.
    const TFieldType types[] = {ftString, ftInteger, ftBoolean, ftDate, ftMemo, ftString, ftInteger, ftBoolean, ftUnknown, ftUnknown};
    // ASSERT ends the test on a wrong count, because the loop below indexes ten parameters.
    ASSERT_EQ(q->Params().Count(), 10);
    for (int i = 0; i < 10; ++i) {
        q->Params().Items(i)->SetValue(values[i]);
        q->Params().Items(i)->SetDataType(types[i]);
    }
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 3);
    // IIf turns the stored values into words that show a Null plainly. A Null date does not equal
    // the literal, so Ridge reads 'not'; a Null note reads '-', which keeps it apart from an empty
    // text.
    auto read = Query("SELECT Pdk, FarmID, IIf(Irrigated, 'wet', 'dry') AS Kind, IIf(Sown = #3/7/2024#, 'sown', 'not') AS Date, "
                      "IIf(Notes IS NULL, '-', Notes) AS Note FROM Paddocks WHERE Pdk IN ('Flat', 'Ridge', 'Gully') ORDER BY Pdk");
    read->Open();
    QStringList rows;
    for (read->First(); !read->Eof(); read->Next())
        rows << QStringList{read->FieldByName("Pdk")->AsString(), read->FieldByName("FarmID")->AsString(), read->FieldByName("Kind")->AsString(),
                            read->FieldByName("Date")->AsString(), read->FieldByName("Note")->AsString()}
                    .join(QLatin1Char('|'));
    EXPECT_EQ(rows, QStringList({"Flat|1|wet|sown|it's wet", "Gully|2|dry|sown|-", "Ridge|2|dry|not|-"}));
    auto uneven = Query("INSERT INTO Farms (FarmID, Farm) VALUES (3, 'Vale'), (4)");
    try {
        uneven->ExecSQL();
        FAIL() << "a row of one value went in";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Kind(), TDbErrorKind::Syntax);
    }
    // The row of Vale is complete, yet it must not be stored either: the statement is refused as a
    // whole.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID > 2")), QStringList());
}

TEST_F(QueryDialectTest, TranslationFailuresAreEngineErrors)
{
    auto q = Query("SELECT FROM WHERE");
    try {
        q->Open();
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Kind(), TDbErrorKind::Syntax);
    }
    EXPECT_FALSE(q->Active());
    // This text is well formed, so the failure comes from the table name and its kind is NotFound
    // instead of Syntax.
    auto missing = Query("SELECT * FROM NoSuchTable");
    try {
        missing->Open();
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Kind(), TDbErrorKind::NotFound);
    }
}

TEST(DbfFile, WritesAndReadsEveryKindOfField)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File("test.dbf");
    {
        // The writer goes out of scope at the end of this block, before the file is opened again
        // for reading.
        auto dbf = TDbfFile::Create(file,
                                    {{"NAME", 'C', 12}, {"COUNT", 'N', 5}, {"WEIGHT", 'N', 9, 2}, {"BORN", 'D', 8},
                                     {"ALIVE", 'L', 1}, {"NOTES", 'M', 10}},
                                    "CP850");
        dbf->AppendRecord({QString::fromUtf8("Café"), 12, 410.25, EncodeDate(2021, 2, 28), true, "line one\r\nline two"});
        dbf->AppendRecord({"Second", Variant(), Variant(), Variant(), false, Variant()});
        dbf->AppendRecord({"Third"});
        // Records count from 0, so this is Third. The mark does not remove it: the count below is
        // still 3, and ReadRecord(2) still reads it.
        dbf->SetDeleted(2, true);
        EXPECT_THROW(dbf->AppendRecord({"x", 123456}), EInOutError); // does not fit its field
    }
    auto dbf = TDbfFile::Open(file);
    EXPECT_EQ(dbf->RecordCount(), 3);
    // Open is given no code page, so it has to come from the file itself.
    EXPECT_EQ(dbf->CodePage(), "CP850");
    ASSERT_EQ(dbf->FieldCount(), 6);
    // Both are 'N' fields and the decimals decide: COUNT has none and is an integer, WEIGHT has 2
    // and is a float.
    EXPECT_EQ(TDbfFile::FieldTypeOf(dbf->Fields()[1]), ftInteger);
    EXPECT_EQ(TDbfFile::FieldTypeOf(dbf->Fields()[2]), ftFloat);
    dbf->ReadRecord(0);
    EXPECT_FALSE(dbf->Deleted());
    EXPECT_EQ(dbf->Value(0).toString(), QString::fromUtf8("Café"));
    EXPECT_EQ(dbf->Value(1).toInt(), 12);
    EXPECT_DOUBLE_EQ(dbf->Value(2).toDouble(), 410.25);
    EXPECT_EQ(dbf->Value(3).toDouble(), EncodeDate(2021, 2, 28));
    EXPECT_TRUE(dbf->Value(4).toBool());
    EXPECT_EQ(dbf->Value(dbf->FieldIndex("notes")).toString(), "line one\r\nline two");
    dbf->ReadRecord(1);
    EXPECT_TRUE(VarIsNull(dbf->Value(1)));
    EXPECT_TRUE(VarIsNull(dbf->Value(3)));
    EXPECT_FALSE(dbf->Value(4).toBool());
    EXPECT_TRUE(VarIsNull(dbf->Value(5)));
    dbf->ReadRecord(2);
    EXPECT_TRUE(dbf->Deleted());
    EXPECT_THROW(dbf->ReadRecord(3), EInOutError);
    EXPECT_THROW(TDbfFile::Open(folder.File("absent.dbf")), EInOutError);
}

using DatabaseFileTest = DataFixture;

TEST_F(DatabaseFileTest, FileOperationsRefuseOpenFiles)
{
    if (OnServer())
        GTEST_SKIP() << "compacting, checking and repairing are operations on the embedded engine's files";
    EXPECT_TRUE(IsDatabaseFileOpen(file));
    EXPECT_THROW(CompactDatabaseInto(file, folder.File("copy.mdb")), EDatabaseError);
    // Letting go of the fixture's database closes the file, without which compacting is refused.
    // From here on db is null.
    db.reset();
    EXPECT_FALSE(IsDatabaseFileOpen(file));
    CompactDatabaseInto(file, folder.File("copy.mdb"));
    EXPECT_TRUE(CheckDatabaseIntegrity(folder.File("copy.mdb")).isEmpty());
}
