// The cascading deletes with the table and field lists as they ship (no table registered by the test):
// a row in every dataset table that holds the key, made from the schema file, and nothing of the
// deleted item left anywhere afterwards.

#include "Shared/Delete/RecDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "tests/Shared/Delete/DeleteFixture.h"
#include "tests/Shared/Fixture/RowsPointingAtNothing.h"
#include "tests/Shared/Fixture/SchemaTables.h"
#include "src/Platform/Data/DBTables.h"

#include <gtest/gtest.h>

namespace {

class ShippedListsDeleteTest : public DeleteFixture {
protected:
    ShippedListsDeleteTest() { ShippedDataset = true; }
    void SetUp() override
    {
        DeleteFixture::SetUp();
        SetCurrentClientID(1);
        EditionFlags.IndividualAnimalsInUse = true;
    }
    void TearDown() override
    {
        EditionFlags = TEditionFlags();
        DeleteFixture::TearDown();
    }
    // Two rows in every table holding the field: one of the item (value 5), one of another (6).
    std::vector<TSchemaTable> Seed(const QString& field)
    {
        std::vector<TSchemaTable> holding;
        for (const TSchemaTable& t : ShippedDatasetTables()) {
            if (!t.Has(field))
                continue;
            for (int value : {5, 6})
                Exec(InsertFor(t, field, value));
            holding.push_back(t);
        }
        return holding;
    }
    // The rows pointing at nothing, as "relation: count" lines; empty when there are none.
    static QString Loose()
    {
        QStringList lines;
        for (const auto& [relation, n] : RowsPointingAtNothing())
            lines << QStringLiteral("%1: %2").arg(relation).arg(n);
        return lines.join(QLatin1Char('\n'));
    }
    int Count(const TSchemaTable& t, const QString& field, int value)
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = %3").arg(t.Name, field).arg(value)).toInt();
    }
};

} // namespace

TEST_F(ShippedListsDeleteTest, APaddockLeavesNoRowAnywhereAndItsAnimalsGoToNoPaddock)
{
    const std::vector<TSchemaTable> tables = Seed(QStringLiteral("PdkID"));
    ASSERT_GT(tables.size(), 50u) << "the schema's tables holding PdkID";
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET MobID = 3"));
    ASSERT_TRUE(DeleteFromConfig(ckPaddock, 5, QString(), QString(), -999));
    QStringList left;
    for (const TSchemaTable& t : tables)
        if (Count(t, QStringLiteral("PdkID"), 5) > 0)
            left << t.Name;
    EXPECT_TRUE(left.isEmpty()) << "rows of the deleted paddock in: " << left.join(QStringLiteral(", ")).toStdString();
    // The identified animals of the paddock are nowhere now; the other paddock's stay where they were.
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID & ':' & MobID & ':' & PdkID FROM SA_AllAnimals ORDER BY PdkID")),
              QStringList({"5:-99:-99", "6:3:6"}));
    QStringList lost;
    for (const TSchemaTable& t : tables)
        if (t.Name.compare(QLatin1String("SA_AllAnimals"), Qt::CaseInsensitive) != 0 && Count(t, QStringLiteral("PdkID"), 6) != 1)
            lost << t.Name;
    EXPECT_TRUE(lost.isEmpty()) << "the other paddock's rows changed in: " << lost.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ShippedListsDeleteTest, DeletingACropRemovesItsRowsFromEveryListedTable)
{
    const std::vector<TSchemaTable> tables = Seed(QStringLiteral("CropID"));
    ASSERT_GT(tables.size(), 10u) << "the schema's tables holding CropID";
    EXPECT_EQ(DBDelAll(QStringLiteral("*"), QStringLiteral("CropID"), QStringLiteral("5"), true), int(tables.size()));
    EXPECT_EQ(DBDelAll(QStringLiteral("*"), QStringLiteral("CropID"), QStringLiteral("5")), int(tables.size()));
    QStringList left, lost;
    for (const TSchemaTable& t : tables) {
        if (Count(t, QStringLiteral("CropID"), 5) > 0)
            left << t.Name;
        if (Count(t, QStringLiteral("CropID"), 6) != 1)
            lost << t.Name;
    }
    EXPECT_TRUE(left.isEmpty()) << "rows of the deleted crop in: " << left.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(lost.isEmpty()) << "another crop's rows changed in: " << lost.join(QStringLiteral(", ")).toStdString();
}

// A chemical two jobs used, deleted from its list as the chemical dialog deletes it: its records go
// with the rows that hang from them alone (their batch and target rows, the carried-cost rows, the
// spray and weather rows of the job it was the only chemical of); the spray row another chemical of
// the first job still holds stays, as do that chemical's own rows. The count the second question
// gives is every row that then goes, and no row of any relation of the shipped lists points at
// nothing afterwards.
TEST_F(ShippedListsDeleteTest, AChemicalTakesTheRowsThatHangFromItsRecordsAndNoMore)
{
    for (const char* row : {"(1, 5, 'Glyphosate', 2)", "(1, 6, 'Paraquat', 2)", "(1, 7, 'MAP', 1)"})
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES ") + QLatin1String(row));
    // ChemRecs: AutoRecID, JobNo, ConID, SprayID, BatchID, ChemRecsKey, YearPCID.
    for (const char* row : {"(1, 11, 100, 5, 900, 801, 701, 601)", "(1, 12, 100, 6, 900, 802, 702, NULL)", "(1, 13, 101, 5, 901, 803, 703, NULL)"})
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, AutoRecID, JobNo, ConID, SprayID, BatchID, ChemRecsKey, YearPCID) VALUES ") + QLatin1String(row));
    for (int spray : {900, 901}) {
        Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, WaterRate) VALUES (1, %1, 50)").arg(spray));
        Exec(QStringLiteral("INSERT INTO ChemRecsWeather (ClientID, SprayID, Temp) VALUES (1, %1, 18)").arg(spray));
    }
    for (int batch : {801, 802, 803, 804})
        Exec(QStringLiteral("INSERT INTO ChemRecsBatch (ClientID, BatchID, BatchNo, BatchPC, Quantity) VALUES (1, %1, 'B%1', 100, 10)").arg(batch));
    for (int key : {701, 702, 703})
        Exec(QStringLiteral("INSERT INTO ChemRecsTgt (ClientID, ChemRecsKey, TargetID) VALUES (1, %1, 3)").arg(key));
    Exec(QStringLiteral("INSERT INTO YearAlloc (ClientID, YearPCID, [Year], [Percent]) VALUES (1, 601, 2027, 50)"));
    // A fertiliser record's batch, which the chemical's delete has nothing to do with.
    Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, AutoRecID, JobNo, ConID, BatchID) VALUES (1, 14, 102, 7, 804)"));
    const auto rowsInAll = [this] {
        int n = 0;
        for (const TSchemaTable& t : ShippedDatasetTables())
            n += Scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(t.Name)).toInt();
        return n;
    };
    Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName) VALUES (1, 3, 'Ryegrass')"));
    ASSERT_EQ(Loose(), QString()) << "the seeded rows all point at rows that are there";
    const int before = rowsInAll();

    Dialogs.Shown.clear();
    Dialogs.Answer = mrYes;
    TQuery chemical;
    chemical.SetDatabaseName(TavLocalDBName);
    chemical.SetSQLText(QStringLiteral("SELECT * FROM Consumables WHERE ConID = 5"));
    chemical.Open();
    ASSERT_TRUE(DeleteWithAssociatedData(&chemical, QStringLiteral("Remove a Chemical"), QStringLiteral("Chemical"), QStringLiteral("Glyphosate"),
                                         QStringLiteral("ConId"), QStringLiteral("5"), false, true));
    chemical.Close();
    EXPECT_FALSE(TavDatabase->InTransaction());

    EXPECT_EQ(Rows(QStringLiteral("SELECT AutoRecID FROM ChemRecs ORDER BY AutoRecID")), QStringList{QStringLiteral("12")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT SprayID FROM ChemRecsSpray")), QStringList{QStringLiteral("900")}) << "the other chemical's spray stays";
    EXPECT_EQ(Rows(QStringLiteral("SELECT SprayID FROM ChemRecsWeather")), QStringList{QStringLiteral("900")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT BatchID FROM ChemRecsBatch ORDER BY BatchID")), (QStringList{QStringLiteral("802"), QStringLiteral("804")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ChemRecsKey FROM ChemRecsTgt")), QStringList{QStringLiteral("702")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM YearAlloc")).toInt(), 0);
    EXPECT_TRUE(RowsPointingAt(QStringLiteral("Consumables"), 5).empty());
    EXPECT_EQ(Loose(), QString()) << "no row is left pointing at nothing";
    // Two questions, the second counting every row that went.
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_TRUE(Dialogs.Shown[1].contains(QStringLiteral("\n\n%1\n\n").arg(before - rowsInAll()))) << Dialogs.Shown[1].toStdString();
}
