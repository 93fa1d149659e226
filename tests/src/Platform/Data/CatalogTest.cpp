#include "tests/src/Platform/Data/DataFixture.h"
#include "tests/Support/OtherProgram.h"

#include <functional>
#include <string>
#include <vector>

// What the connections of the program know of a database's tables: their columns, keys and indexes
// as the database holds them now, whichever connection, program or kind of statement changed them.
class CatalogTest : public DataFixture {
protected:
    // Another connection of this process to the same database (the readers' connection).
    TDbConnectionPtr Reader()
    {
        TDbConnectParams p;
        p.Database = file;
        p.ReadOnly = true;
        return OnServer() ? PostgresEngine().Connect(p) : SqliteEngine().Connect(p);
    }

    // A connection of this process made now: on the server one of its own, on files the readers'
    // connection made again.
    TDbConnectionPtr Fresh()
    {
        if (OnServer())
            return TestSupport::OtherConnection(file);
        TDbConnectParams p;
        p.Database = file;
        p.ReadOnly = true;
        return SqliteEngine().Connect(p);
    }

    // A table as a connection describes it: each column's name, declared type, whether it is
    // required, in the key, its default; then each index with its fields.
    static std::string Described(TDbConnection& c, const QString& table)
    {
        if (!c.TableExists(table))
            return "(none)";
        QStringList parts;
        for (const TDbColumnInfo& col : c.TableColumns(table))
            parts << QStringLiteral("%1 %2%3%4%5")
                         .arg(col.Name, col.DeclType, col.NotNull ? QStringLiteral(" required") : QString(),
                              col.PrimaryKey ? QStringLiteral(" key") : QString(),
                              col.HasDefault ? QStringLiteral(" =") + col.DefaultValue : QString());
        for (const TDbIndexInfo& i : c.TableIndexes(table))
            parts << QStringLiteral("index %1 (%2)%3").arg(i.Name, i.Fields.join(QLatin1Char(',')), i.Unique ? QStringLiteral(" unique") : QString());
        parts << QStringLiteral("keys %1").arg(c.KeyColumns(table).join(QLatin1Char(',')));
        return parts.join(QStringLiteral("; ")).toStdString();
    }

    static std::string Names(TDbConnection& c, const QString& table)
    {
        if (!c.TableExists(table))
            return "(none)";
        QStringList names;
        for (const TDbColumnInfo& col : c.TableColumns(table))
            names << col.Name;
        return names.join(QLatin1Char(',')).toStdString();
    }
};

// A change of structure made through one connection of the program is seen by its other connections
// to the database: a column added, a table made from a query, dropped and made again with other
// columns.
TEST_F(CatalogTest, TheProgramsConnectionsSeeTheStructureEachOfThemChanged)
{
    TDbConnection& mine = *db->Connection();
    TDbConnectionPtr reader = Reader();
    ASSERT_NE(reader.get(), &mine);
    struct Step {
        const char* what;
        std::function<void()> run;
        QString table;
        std::string expected;
    };
    const Step steps[] = {
        {"as made", [] {}, QStringLiteral("Log"), "Line,Amount"},
        {"a column added", [&] { mine.ExecuteText("ALTER TABLE Log ADD COLUMN Note TEXT(10)"); }, QStringLiteral("Log"), "Line,Amount,Note"},
        {"a table made from a query", [&] { mine.ExecuteText("SELECT Pdk, Area AS AreaHa INTO PdkCopy FROM Paddocks"); },
         QStringLiteral("PdkCopy"), "Pdk,AreaHa"},
        {"the first table still", [] {}, QStringLiteral("Log"), "Line,Amount,Note"},
        {"the table dropped", [&] { mine.ExecuteText("DROP TABLE PdkCopy"); }, QStringLiteral("PdkCopy"), "(none)"},
        {"made again with other columns", [&] { mine.ExecuteText("SELECT FarmID AS Owner, Pdk AS Name INTO PdkCopy FROM Paddocks"); },
         QStringLiteral("PdkCopy"), "Owner,Name"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(Names(mine, step.table), step.expected);
        EXPECT_EQ(Names(*reader, step.table), step.expected);
    }
    EXPECT_EQ(Rows("SELECT Owner, Name FROM PdkCopy ORDER BY Name"), QStringList({"2|East", "1|North", "1|South", "2|West"}));
}

// After tables made from queries and dropped, the connection that made them describes every table,
// its keys and indexes as a connection that reads the database whole does, also where a new table
// spells a column's name otherwise than the tables before it.
TEST_F(CatalogTest, AfterTablesMadeAndDroppedEveryTableIsDescribedAsAWholeReadGivesIt)
{
    TDbConnection& mine = *db->Connection();
    const QStringList tables = {"Paddocks", "Crops", "Farms", "Log"};
    // Read before the changes, so that what the connection keeps of them is put to the test.
    for (const QString& t : tables)
        Described(mine, t);
    const struct {
        const char* what;
        const char* text;
        const char* table;
    } steps[] = {
        {"a table before the others, spelling a key column otherwise", "SELECT PdkID AS PDKID, Pdk AS PDK INTO ACopy FROM Paddocks", "ACopy"},
        {"a table after the others", "SELECT CropCode, Year AS TheYear INTO ZCopy FROM Crops", "ZCopy"},
        {"the first one dropped", "DROP TABLE ACopy", "ACopy"},
        {"the second one dropped", "DROP TABLE ZCopy", "ZCopy"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        mine.ExecuteText(QString::fromUtf8(step.text));
        TDbConnectionPtr whole = Fresh();
        for (const QString& t : tables + QStringList{QString::fromUtf8(step.table)}) {
            SCOPED_TRACE(t.toStdString());
            EXPECT_EQ(Described(mine, t), Described(*whole, t));
        }
    }
}

// A change of structure by another program (another process) is seen by a connection the program
// makes after it, though the program read the database's tables before.
TEST_F(CatalogTest, AConnectionMadeAfterAnotherProgramChangedATableSeesTheChange)
{
    TDbConnection& mine = *db->Connection();
    ASSERT_EQ(Names(mine, "Log"), "Line,Amount");
    ASSERT_EQ(Names(*Reader(), "Log"), "Line,Amount");
    const QString descriptor = file;
    const bool onServer = OnServer();
    struct Step {
        const char* what;
        const char* sql;
        // A statement of the engine's own (no comment spells the column) instead of the dialect's.
        bool native;
        std::string expected;
    };
    const Step steps[] = {
        {"a column added", "ALTER TABLE Log ADD COLUMN Note TEXT(10)", false, "Line,Amount,Note"},
        {"a column added by a statement of the engine's own", "ALTER TABLE Log ADD COLUMN extra INTEGER", true, "Line,Amount,Note,extra"},
        {"a column dropped", "ALTER TABLE Log DROP COLUMN Amount", false, "Line,Note,extra"},
    };
    // Each connection stays open, so that the next one is made anew (a closed one kept for a while
    // for the next opening is another matter).
    std::vector<TDbConnectionPtr> made;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        TestSupport::OtherProgram other([&](TestSupport::OtherProgram&) {
            TDbConnectParams p;
            p.Database = descriptor;
            p.Options << QStringLiteral("Shared=0");
            TDbConnectionPtr c = onServer ? PostgresEngine().Connect(p) : SqliteEngine().Connect(p);
            if (step.native)
                c->Execute(QString::fromUtf8(step.sql));
            else
                c->ExecuteText(QString::fromUtf8(step.sql));
            return 0;
        });
        ASSERT_EQ(other.Finish(), 0);
        made.push_back(Fresh());
        EXPECT_EQ(Names(*made.back(), "Log"), step.expected);
    }
}

// A session whose prepared statements went without the connection's knowing still reads the keys and
// indexes of a table it meets anew, inside a transaction too, and the transaction goes on.
TEST_F(CatalogTest, KeysAreReadAfterTheSessionsPreparedStatementsWent)
{
    if (!OnServer())
        GTEST_SKIP() << "prepared statements are a server session's";
    TDbConnection& mine = *db->Connection();
    EXPECT_EQ(mine.KeyColumns(QStringLiteral("Crops")), QStringList({"CropCode", "Year", "PdkID"}));
    mine.Execute(QStringLiteral("DEALLOCATE ALL"));
    mine.BeginTransaction();
    mine.ExecuteText(QStringLiteral("CREATE TABLE Bins (BinID INTEGER PRIMARY KEY, Bin TEXT(20))"));
    mine.ExecuteText(QStringLiteral("CREATE UNIQUE INDEX BinName ON Bins (Bin)"));
    EXPECT_EQ(Described(mine, QStringLiteral("Bins")),
              "BinID INTEGER required key; Bin TEXT(20); index PrimaryKey (BinID) unique; index binname (Bin) unique; keys BinID");
    mine.ExecuteText(QStringLiteral("INSERT INTO Bins VALUES (1, 'Silo')"));
    ASSERT_TRUE(mine.InTransaction());
    mine.Commit();
    EXPECT_EQ(Rows("SELECT BinID, Bin FROM Bins"), QStringList({"1|Silo"}));
    // And the farms' keys and indexes, read for the first time after the change of structure.
    EXPECT_EQ(Described(*Fresh(), QStringLiteral("Farms")), Described(mine, QStringLiteral("Farms")));
}
