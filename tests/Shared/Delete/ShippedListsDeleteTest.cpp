// The cascading deletes with the table and field lists as they ship (no table registered by the test):
// a row in every dataset table that holds the key, made from the schema file, and nothing of the
// deleted item left anywhere afterwards.

#include "Shared/Delete/RecDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "tests/Shared/Delete/DeleteFixture.h"
#include "tests/Shared/Fixture/SchemaTables.h"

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
