// The schema processor of the database server: the shipped schema files applied to a fresh server
// database, then an older structure brought up to date without losing rows.

#include "src/Db/DBAlias.h"
#include "src/DbDDF/ServerDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Points two database aliases at one fresh server database and lets the tests run the schema
// processor there. The lines the processor logs gather in `log`, which Failures() sifts, and
// Open() gives a test its own connection to look at the resulting structure. The first test
// applies a schema file; the second lends such a connection to the processor and verifies a single
// table by hand.
class ServerSchema : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp at once and the test body does not run, but TearDown still does,
        // so it has to work with no alias set and nothing opened.
        if (!TestSupport::ServerRun())
            GTEST_SKIP() << "the schema processor of the database server runs in this suite's run against the test server";
        ResetFormatSettings();
        SetDatabaseAliasMode(dmComponent);
        ASSERT_TRUE(server.Valid());
        SetDatabaseAlias(false, QStringLiteral("TAV"), server.Descriptor());
        // The second alias shares the server database but has a schema of its own there. That
        // schema is created before the alias whose descriptor names it, in the same lower-case
        // spelling.
        CreateServerSchema(server.Server(), QStringLiteral("tavclientsandbudgets"));
        SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), server.Descriptor(QStringLiteral("tavclientsandbudgets")));
        ddf.OnLog = [this](TObject*, const QString& line) { log << line; };
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the session's connections are
        // dropped while `server` still exists.
        Session()->DropConnections();
        SetDatabaseAliasMode(dmRegistry);
    }

    // The log lines that report a failure.
    QStringList Failures() const
    {
        QStringList bad;
        // "Warning" is looked for after trimming, so an indented warning counts; "FAILED" counts
        // anywhere in the line; the two error texts must stand at its very start. A line that
        // meets several tests is listed once.
        for (const QString& l : log)
            if (l.trimmed().startsWith(QLatin1String("Warning")) || l.contains(QLatin1String("FAILED")) || l.startsWith(QLatin1String("Error"))
                || l.startsWith(QLatin1String("Verify Table Error")))
                bad << l;
        return bad;
    }

    std::unique_ptr<TDatabase> Open(const QString& alias)
    {
        auto db = std::make_unique<TDatabase>();
        // The database gets a name apart from its alias: "TAV" opens as "TAVCheck". The caller
        // owns the result, and as a local of the test body it is gone before TearDown.
        db->SetDatabaseName(alias + QStringLiteral("Check"));
        db->SetAliasName(alias);
        UpdateDatabasePath(db.get());
        db->Open();
        return db;
    }

    // Declared first and therefore destroyed last, after the processor that worked on it.
    TestSupport::TServerDatabase server;
    TMSSQLDDF ddf;
    QStringList log;
};

} // namespace

TEST_F(ServerSchema, ShippedSchemaAppliesWithEveryTableAndView)
{
    const QString file = TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml"));
    ddf.ApplySchemaFromFile(file, QStringLiteral("TAV"), QStringLiteral("TAV"), TDDFOptions());
    EXPECT_TRUE(ddf.SchemaApplied);
    EXPECT_FALSE(ddf.ErrorsOccurred);
    EXPECT_EQ(Failures(), QStringList());
    // The processor is emptied between the two applications but `log` is not, so the second look
    // at Failures() covers the lines of both.
    ddf.Clear();
    ddf.ApplySchemaFromFile(file, QStringLiteral("TAVClientsAndBudgets"), QStringLiteral("TAVClientsAndBudgets"), TDDFOptions());
    EXPECT_EQ(Failures(), QStringList());

    std::unique_ptr<TDatabase> db = Open(QStringLiteral("TAV"));
    TDbConnection& engine = *db->Connection();
    const TDDFDatabaseSchema* schema = ddf.FindDatabase(QStringLiteral("TAVClientsAndBudgets"));
    ASSERT_NE(schema, nullptr);
    // The tables keep the schema's spelling and declared types; both databases are schemas of one server database.
    EXPECT_TRUE(engine.TableExists(QStringLiteral("PdkStats")));
    // Fails just when ClientBudget is visible through this alias and Farms is not; seeing both is
    // accepted.
    EXPECT_FALSE(engine.TableExists(QStringLiteral("ClientBudget")) && !engine.TableExists(QStringLiteral("Farms")));
    std::unique_ptr<TDatabase> cb = Open(QStringLiteral("TAVClientsAndBudgets"));
    EXPECT_TRUE(cb->Connection()->TableExists(QStringLiteral("ClientBudget")));
    QStringList farmColumns;
    for (const TDbColumnInfo& c : engine.TableColumns(QStringLiteral("Farms")))
        farmColumns << c.Name + QLatin1Char(':') + c.DeclType;
    // The entries are "name:type" texts compared exactly, so the spelling FarmID counts as well as
    // the type. Either declared type for the counter will do.
    EXPECT_TRUE(farmColumns.contains(QStringLiteral("FarmID:COUNTER")) || farmColumns.contains(QStringLiteral("FarmID:INTEGER")))
        << farmColumns.join(QLatin1Char(' ')).toStdString();

    // A view's columns taken whole from a table keep that column's declared type: a date read through
    // a view, or through a view of that view, is a date; a column the view computes is typed by its
    // values, as on the embedded engine.
    const auto viewColumn = [&engine](const char* view, const char* column) {
        // The name is matched in any case, which is why the spelling needs a check of its own
        // below. A missing column records a failure and yields a default entry, so the remaining
        // checks still run.
        for (const TDbColumnInfo& c : engine.TableColumns(QString::fromLatin1(view)))
            if (c.Name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return c;
        ADD_FAILURE() << view << " has no column " << column;
        return TDbColumnInfo();
    };
    EXPECT_EQ(viewColumn("InventoryRecords", "TheDate").FieldType, ftDateTime);
    EXPECT_EQ(viewColumn("InventoryEvents", "TheDate").FieldType, ftDateTime) << "a view of the view";
    EXPECT_EQ(viewColumn("InventoryRecords", "TheDate").Name, QStringLiteral("TheDate")) << "spelled as the table spells it";
    EXPECT_NE(viewColumn("InventoryRecords", "DisplayItem").FieldType, ftDateTime);
    // The statement is prepared and no row is fetched: the column types have to be known from the
    // statement alone, and to agree with those listed for the view.
    TDbStatementPtr read = engine.Prepare(QStringLiteral("SELECT InventoryRecords.TheDate, InventoryRecords.Quantity FROM InventoryRecords"));
    EXPECT_EQ(read->Column(0).FieldType, ftDateTime);
    EXPECT_EQ(read->Column(1).FieldType, viewColumn("InventoryRecords", "Quantity").FieldType);
    EXPECT_NE(read->Column(1).FieldType, ftDateTime);

    // A second application of the same schema changes nothing: the version date holds it back.
    ddf.Clear();
    log.clear();
    // The options do not hold doForceUpdate, so the stored version date decides.
    ddf.ApplySchemaFromFile(file, QStringLiteral("TAV"), QStringLiteral("TAV"), TDDFOptions());
    EXPECT_FALSE(ddf.SchemaApplied);
}

TEST_F(ServerSchema, OlderStructureIsBroughtUpToDateKeepingItsRows)
{
    std::unique_ptr<TDatabase> db = Open(QStringLiteral("TAV"));
    TDbConnection& engine = *db->Connection();
    engine.ExecuteText(QStringLiteral("CREATE TABLE Crops (CropID INTEGER NOT NULL, CropName TEXT(20), Old DOUBLE, Yield TEXT(10), "
                                      "PRIMARY KEY (CropID))"));
    // Yield is text here and a number in the definition below, so '3.5' has to be converted, while
    // the NULL of the second row has to stay NULL.
    engine.ExecuteText(QStringLiteral("INSERT INTO Crops (CropID, CropName, Old, Yield) VALUES (1, 'Wheat', 2, '3.5')"));
    engine.ExecuteText(QStringLiteral("INSERT INTO Crops (CropID, CropName, Old, Yield) VALUES (2, 'Barley', 2, NULL)"));

    TFieldDefs fields(nullptr);
    // The definition widens CropName from 20 to 50 and makes it required, turns Yield into a
    // number, adds two columns and leaves out Old, which is to be dropped.
    fields.Add(QStringLiteral("CropID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("CropName"), ftString, 50, true);
    fields.Add(QStringLiteral("Yield"), ftFloat, 0, false);
    fields.Add(QStringLiteral("Viticulture"), ftBoolean, 0, false);
    fields.Add(QStringLiteral("ClientID"), ftInteger, 0, false);
    TIndexDefs indexes(nullptr);
    indexes.Add(QStringLiteral("PrimaryKey"), QStringLiteral("CropID"), ixPrimary);
    indexes.Add(QStringLiteral("CropName"), QStringLiteral("CropName"), ixUnique);
    // The processor borrows a connection that `db` owns. It is taken back after the call because
    // `ddf` belongs to the fixture and outlives this local.
    ddf.Connection = db.get();
    ddf.VerifyTable(QStringLiteral("Crops"), fields, indexes, TDDFOptions());
    ddf.Connection = nullptr;
    EXPECT_FALSE(ddf.ErrorsOccurred) << log.join(QLatin1Char('\n')).toStdString();

    TDbCursorPtr rows = engine.OpenQuery(QStringLiteral("SELECT CropID, CropName, Yield, Viticulture, ClientID FROM Crops ORDER BY CropID"));
    QStringList seen;
    // A NULL reads as empty text, so the second row has nothing between its bars for Yield. The
    // last two columns are asked for as integers, which gives 0 and not "false" for the boolean.
    while (rows->Next())
        seen << QStringList{rows->Value(0).toString(), rows->Value(1).toString(), rows->Value(2).toString(),
                            rows->Value(3, ftInteger).toString(), rows->Value(4, ftInteger).toString()}
                    .join(QLatin1Char('|'));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1|Wheat|3.5|0|0"), QStringLiteral("2|Barley||0|0")}));
    QStringList names;
    // An exclamation mark stands for NOT NULL. The joined text fixes the order of the columns too,
    // and shows that Old is gone.
    for (const TDbColumnInfo& c : engine.TableColumns(QStringLiteral("Crops")))
        names << c.Name + QLatin1Char(':') + c.DeclType + (c.NotNull ? QStringLiteral("!") : QString());
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("CropID:INTEGER! CropName:TEXT(50)! Yield:DOUBLE Viticulture:BIT ClientID:INTEGER"));
    // The unique index refuses a second crop of the same name, in any case.
    EXPECT_THROW(engine.ExecuteText(QStringLiteral("INSERT INTO Crops (CropID, CropName) VALUES (3, 'WHEAT')")), EDBEngineError);
}
