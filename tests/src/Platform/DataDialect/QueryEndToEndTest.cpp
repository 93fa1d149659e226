// Access texts through the dataset layer's TQuery and TDatabase: the path the system's code takes.

#include "tests/src/Platform/DataDialect/DialectFixture.h"

#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/DateTime.h"

#include <memory>
#include <sqlite3.h>

namespace {

// Two connections work on one file: seeded creates and fills it, and db opens it under a database
// name through which the queries reach it.
class QueryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file and its tables have to exist before db opens the path.
        seeded = std::make_unique<DialectDatabase>();
        db = std::make_unique<TDatabase>();
        db->SetDatabaseName(QStringLiteral("DialectDB"));
        db->Params().SetValues(QStringLiteral("Path"), seeded->MainFile());
        db->Open();
    }
    void TearDown() override
    {
        // db goes first, since it was opened on a file in the folder that seeded owns.
        db.reset();
        seeded.reset();
    }

    std::unique_ptr<TQuery> Query(const QString& sql)
    {
        auto q = std::make_unique<TQuery>();
        q->SetDatabaseName(QStringLiteral("DialectDB"));
        q->SetSQLText(sql);
        return q;
    }

    // Reads the first column of the first row, so the text has to return one. It need not be a
    // COUNT: one case reads a Boolean this way and gets -1.
    int Count(const QString& sql)
    {
        auto q = Query(sql);
        q->Open();
        return q->Fields()[0]->AsInteger();
    }

    std::unique_ptr<DialectDatabase> seeded;
    std::unique_ptr<TDatabase> db;
};

} // namespace

TEST_F(QueryEndToEnd, CrosstabOpensAsAReadOnlyDatasetWithColumnsNamedByTheData)
{
    auto q = Query(QStringLiteral(
        "TRANSFORM IIF(COUNT([Area]) > 0, MAX(LEFT([CropName],10)), \"No Crop\") AS [Crop] SELECT PaddockList.Farm, "
        "PaddockList.Pdk AS Paddock FROM (CropStats INNER JOIN PaddockList ON CropStats.PdkID = PaddockList.PdkID) "
        "INNER JOIN CropNames ON CropStats.CropId = CropNames.CropID WHERE ((CropStats.[Year] >= :First) AND "
        "(CropStats.[Year] <= :Last)) GROUP BY PaddockList.Farm, PaddockList.Pdk ORDER BY PaddockList.Farm, "
        "PaddockList.Pdk PIVOT CropStats.Year"));
    q->ParamByName(QStringLiteral("First"))->SetAsString(QStringLiteral("2019"));
    q->ParamByName(QStringLiteral("Last"))->SetAsString(QStringLiteral("2020"));
    q->Open();
    // North's 2021 crop is outside the range and makes no column, which leaves Farm, Paddock, 2019
    // and 2020.
    ASSERT_EQ(q->FieldCount(), 4);
    EXPECT_EQ(q->Fields()[2]->FieldName(), QStringLiteral("2019"));
    EXPECT_EQ(q->RecordCount(), 3);
    QStringList cells;
    for (q->First(); !q->Eof(); q->Next())
        cells << q->FieldByName("Paddock")->AsString() + QLatin1Char(':') + q->FieldByName("2019")->AsString()
                + QLatin1Char('/') + q->Fields()[3]->AsString();
    // South grew Wheat and Canola in 2020, and MAX keeps Wheat. It has no crop in 2019, so COUNT
    // is 0 for the empty cell and the IIF writes No Crop. Farm sorts first, which puts barn last.
    EXPECT_EQ(cells, (QStringList{"North:Wheat/Barley", "South:No Crop/Wheat", "barn:Barley/No Crop"}));
    EXPECT_FALSE(q->CanModify());
}

TEST_F(QueryEndToEnd, ParametersBindDatesBooleansAndNumbersByName)
{
    auto q = Query(QStringLiteral("SELECT JobNo FROM IrriRecs WHERE TheDate >= :From AND PdkID = :APdkID ORDER BY JobNo"));
    // 20 March 2013 is day 41353. Job 1 of paddock 1, on day 41338, is left out; jobs 2 (41353.25,
    // six in the morning), 3 and 4 remain.
    q->ParamByName(QStringLiteral("From"))->SetAsDateTime(EncodeDate(2013, 3, 20));
    q->ParamByName(QStringLiteral("APdkID"))->SetAsInteger(1);
    q->Open();
    EXPECT_EQ(DialectDatabase::Render(q->FieldByName("JobNo")->Value()), QStringLiteral("2"));
    EXPECT_EQ(q->RecordCount(), 3);

    // The parameter called 1 is found by name, not position: it is the second in the text. Paddock
    // 3 starts with IsCurrent 0.
    auto set = Query(QStringLiteral("UPDATE PaddockList SET IsCurrent = :Cur WHERE PdkID = :1"));
    set->ParamByName(QStringLiteral("Cur"))->SetAsBoolean(true);
    set->ParamByName(QStringLiteral("1"))->SetAsInteger(3);
    set->ExecSQL();
    EXPECT_EQ(set->RowsAffected(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT IsCurrent FROM PaddockList WHERE PdkID = 3")), -1);
}

TEST_F(QueryEndToEnd, TwoStatementsInOneExecuteCountTheirRows)
{
    // No semicolon separates the two statements, so the translation has to find the boundary. One
    // row inserted and two updated make 3.
    auto q = Query(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, WaterRate, uri) VALUES (1,9,50,'{u}')"
                                  "UPDATE ChemRecs SET SprayID = 9 WHERE JobNo IN (7, 8)"));
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ChemRecs WHERE SprayID = 9")), 2);
}

TEST_F(QueryEndToEnd, AnotherFileJoinsTheOpenTransaction)
{
    db->StartTransaction();
    // The inner LeafTest has no IN and means the main file, which holds Id 1, so Ids 2 and 3 are
    // copied. Read from the other file, it would leave nothing to copy.
    auto copy = Query(QStringLiteral(
        "INSERT INTO LeafTest (ClientID, [Id], LongName, ShortName) SELECT 0, [Id], LongName, ShortName FROM LeafTest IN "
        "\"%1\" WHERE ([Id] NOT IN (SELECT [Id] FROM LeafTest))")
                          .arg(seeded->OtherFile()));
    copy->ExecSQL();
    EXPECT_EQ(copy->RowsAffected(), 2);
    auto write = Query(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, WaterRate, uri) IN \"%1\" VALUES "
                                      "(1, 5, 50, 'u1')")
                           .arg(seeded->OtherFile()));
    write->ExecSQL();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ChemRecsSpray IN \"%1\"").arg(seeded->OtherFile())), 1);
    db->Rollback();

    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LeafTest")), 1);
    // The write to the other file went back with the transaction too.
    sqlite3* other = nullptr;
    // A fresh connection sees just what was committed to the file.
    ASSERT_EQ(sqlite3_open(seeded->OtherFile().toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM ChemRecsSpray", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    // sqlite3_close refuses with SQLITE_BUSY while a statement is open, so the statement goes
    // first.
    sqlite3_finalize(st);
    sqlite3_close(other);
}

TEST_F(QueryEndToEnd, ATextValueWithQuoteSemicolonAndCommentIsStoredAsText)
{
    // Pasted into the SQL, the apostrophe would end the literal and the rest would be read as
    // statements and comments. A bound value is not parsed.
    const QString value = QStringLiteral("O'Neil; DROP TABLE Notes; -- /* \"x\"");
    auto q = Query(QStringLiteral("INSERT INTO Notes (Txt) VALUES (:Txt)"));
    q->ParamByName(QStringLiteral("Txt"))->SetAsString(value);
    q->ExecSQL();
    auto read = Query(QStringLiteral("SELECT Txt FROM Notes WHERE Txt LIKE 'o''neil*'"));
    read->Open();
    ASSERT_FALSE(read->Eof());
    EXPECT_EQ(read->FieldByName("Txt")->AsString(), value);
}

TEST_F(QueryEndToEnd, StarOverAJoinNamesSharedColumnsByTableAndFollowsTheSchema)
{
    const QString text = QStringLiteral("SELECT * FROM ChemRecs INNER JOIN ChemRecsBatch ON ChemRecs.BatchID = "
                                        "ChemRecsBatch.BatchID WHERE JobNo = 7");
    auto q = Query(text);
    q->Open();
    EXPECT_EQ(q->FieldByName("ChemRecs.BatchID")->AsInteger(), 70);
    EXPECT_EQ(q->FieldByName("ChemRecsBatch.BatchID")->AsInteger(), 70);
    EXPECT_EQ(q->FieldByName("Quantity")->AsInteger(), 40);
    q->Close();
    // The same text opened after a column was added reads the new column too.
    auto alter = Query(QStringLiteral("ALTER TABLE ChemRecsBatch ADD COLUMN Supplier TEXT(20)"));
    alter->ExecSQL();
    // This is the same query object, so a column list kept from the first opening would miss
    // Supplier.
    q->Open();
    EXPECT_NE(q->FindField(QStringLiteral("Supplier")), nullptr);
    // Six columns of ChemRecs, two of ChemRecsBatch and the new one.
    EXPECT_EQ(q->FieldCount(), 9);
}

TEST_F(QueryEndToEnd, ATextParameterIntoADateColumnIsStoredAsTheDate)
{
    auto q = Query(QStringLiteral("UPDATE IrriRecs SET TheDate = :Day WHERE JobNo = 1"));
    // The numeric affinity of a DATETIME column cannot make a number of this text and would keep
    // it as text, which SQLite sorts after any number. It has to be stored as day 41061.
    q->ParamByName(QStringLiteral("Day"))->SetAsString(QStringLiteral("2012-06-01"));
    q->ExecSQL();
    auto read = Query(QStringLiteral("SELECT TheDate FROM IrriRecs WHERE JobNo = 1"));
    read->Open();
    EXPECT_FALSE(read->FieldByName("TheDate")->IsNull());
    EXPECT_EQ(read->FieldByName("TheDate")->AsDateTime(), EncodeDate(2012, 6, 1));
}
