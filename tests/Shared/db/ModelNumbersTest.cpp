// The viticulture models' numbers given to a dataset's own pests by their names: the name patterns
// ("*" any run of characters, letter case ignored) on either engine, and which of two items that
// match one number keeps it.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/ClientData.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

class ModelNumbers : public DatasetFixture {
protected:
    ModelNumbers() { ShippedDataset = true; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
    }
    void AddPest(int id, const QString& name, const QString& tendroID = QStringLiteral("NULL"))
    {
        Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType, TendroID) VALUES (1, %1, '%2', 1, %3)")
                 .arg(id)
                 .arg(name, tendroID));
    }
    QString TendroID(int id)
    {
        return Rows(QStringLiteral("SELECT IIf(TendroID IS NULL, 'NULL', TendroID) FROM TargetsList WHERE ItemID = %1").arg(id)).value(0);
    }
};

} // namespace

TEST_F(ModelNumbers, ADatasetsPestTakesTheNumberOfTheModelPestItsNameMatches)
{
    struct Case {
        const char* name;
        int number;
        const char* added; // the model pest's own item, added because nothing matched it
    };
    const Case cases[] = {
        {"Black Spot", 1, nullptr},     {"BSpot x", 1, nullptr},         {"Blackspot", 1, nullptr},
        {"LBAM", 4, nullptr},           {"L B Apple Moth", 4, nullptr},  {"Powdery mildew", 5, nullptr},
        {"Mly Bug", 6, nullptr},        {"Botrytis Bunch Rot", 2, nullptr},
        {"Mealy-bug", 0, "Mealybugs"},  {"Spot Black", 0, "Black Spot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("DELETE FROM TargetsList"));
        Exec(QStringLiteral("DELETE FROM PestList"));
        AddPest(5000, QString::fromLatin1(c.name));
        MapModelNutrientsAndPests();
        EXPECT_EQ(TendroID(5000), c.number ? QString::number(c.number) : QStringLiteral("NULL"));
        // The six model pests are there once each, the dataset's own among them.
        EXPECT_EQ(Rows(QStringLiteral("SELECT TendroID FROM TargetsList WHERE TendroID IS NOT NULL ORDER BY TendroID")),
                  (QStringList{"1", "2", "3", "4", "5", "6"}));
        if (c.added) {
            EXPECT_EQ(Rows(QStringLiteral("SELECT P.CropID FROM TargetsList T INNER JOIN PestList P ON P.PestID = T.ItemID WHERE T.ItemName = '%1'")
                               .arg(QString::fromLatin1(c.added))),
                      QStringList{"-999"});
        }
    }
}

// The rows are walked from the last name back: the first that holds the number keeps it and the ones
// before it lose theirs; when none holds it, the first takes it.
TEST_F(ModelNumbers, OfTwoItemsMatchingOneNumberOneKeepsIt)
{
    struct Case {
        const char* what;
        const char* blackSpot; // TendroID before, of "Black Spot" and of "Blk Spot"
        const char* blkSpot;
        const char* after;     // "Black Spot|Blk Spot" after
    };
    const Case cases[] = {
        {"neither holds it", "NULL", "NULL", "NULL|1"},
        {"the first by name holds it", "1", "3", "1|NULL"},
        {"the last by name holds it", "NULL", "1", "NULL|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE FROM TargetsList"));
        AddPest(5001, QStringLiteral("Black Spot"), QString::fromLatin1(c.blackSpot));
        AddPest(5002, QStringLiteral("Blk Spot"), QString::fromLatin1(c.blkSpot));
        MapModelNutrientsAndPests();
        EXPECT_EQ(TendroID(5001) + QLatin1Char('|') + TendroID(5002), QString::fromLatin1(c.after));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TargetsList WHERE ItemName = 'Black Spot'")).toInt(), 1) << "nothing added for it";
    }
}
