// The crop, monitoring, test and rainfall pick lists on a seeded dataset.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsFill.h"
#include "src/Controls/CellGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/db/ListsFixture.h"

#include <QScopeGuard>

namespace {

using ListsCropsTest = ListsFixture;

// Writes "=key" after each node, headings included, because in these outlines a heading has a key
// of its own. Nodes are numbered from 1, and those below the first level are indented by two
// spaces.
std::string OutlineNodes(TCustomMultiOutline& outline)
{
    QStringList texts;
    for (int i = 1; i <= outline.ItemCount(); ++i)
        texts << QString(outline.Items(i)->GetLevel() > 1 ? QStringLiteral("  ") : QString()) + outline.Items(i)->Text() + QLatin1Char('=')
                     + QString::number(ObjToInt(outline.Items(i)->Data));
    return Joined(texts);
}

} // namespace

TEST_F(ListsCropsTest, CropsAndTheirVarieties)
{
    // The crop with ID -999 is listed with option 0 and left out with option 1.
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, -999, 'Grapes (master)')"));
    TComboBox combo;
    FillCropNames(&combo, 0);
    EXPECT_EQ(ItemEntries(combo.Items()), "Barley=6 | Grapes (master)=-999 | Wheat=5");
    FillCropNames(&combo, 1);
    EXPECT_EQ(ItemEntries(combo.Items()), "Barley=6 | Wheat=5");
    struct Case {
        int crop, options;
        const char* expected;
    };
    // Crop 0 stands for all crops. Option 1 drops Compass, so barley, crop 6, comes out empty. The
    // combo is reused, so that last case also shows that an empty result removes the entries of
    // the fill before it.
    for (const Case& c : {Case{5, 0, "Spitfire=50"}, Case{0, 0, "Spitfire=50 | Compass=60"}, Case{0, 1, "Spitfire=50"}, Case{6, 1, ""}}) {
        FillVarieties(&combo, c.crop, c.options);
        EXPECT_EQ(ItemEntries(combo.Items()), c.expected) << c.crop << ' ' << c.options;
    }
}

TEST_F(ListsCropsTest, GrowthStagesInViticultureFollowTheModelsOrder)
{
    // The last column is the model's order: Flowering is 1 and Budburst is 2, the reverse of their
    // IDs, and Tillering has 0.
    for (const char* row : {"(1, 1, 'Budburst', 2)", "(1, 2, 'Flowering', 1)", "(1, 3, 'Tillering', 0)"})
        Exec(QStringLiteral("INSERT INTO GrowthStagesMaster (ClientID, GrowthID, Stage, TendroGrowthStageID) VALUES ") + QLatin1String(row));
    // Crop 5 has only Tillering, while crop -999 has all three stages. That tells apart which
    // crop's stages a fill has used.
    for (const char* row : {"(1, 5, 3)", "(1, -999, 1)", "(1, -999, 2)", "(1, -999, 3)"})
        Exec(QStringLiteral("INSERT INTO GrowthStages (ClientID, CropID, GrowthID) VALUES ") + QLatin1String(row));
    TComboBox combo;
    // A crop of -1 lists the stages without regard to a crop.
    FillGrowthStages(&combo, -1);
    EXPECT_EQ(ItemEntries(combo.Items()), "Budburst=1 | Flowering=2 | Tillering=3");
    FillGrowthStages(&combo, 5);
    EXPECT_EQ(ItemEntries(combo.Items()), "Tillering=3");
    // With the flag set, the same call for crop 5 gives the stages of crop -999 in the model's
    // order, and Tillering with its 0 is left out. The flag is global, so the ordinary fills have
    // to come first.
    ProgramFlags.ViticultureOnlyFlag = true;
    FillGrowthStages(&combo, 5);
    EXPECT_EQ(ItemEntries(combo.Items()), "Flowering=2 | Budburst=1");
}

TEST_F(ListsCropsTest, TargetsFollowTheChemicalType)
{
    for (const char* row : {"(1, 1, 'Ryegrass', 2)", "(1, 2, 'Aphid', 1)", "(1, 3, 'Rust', 0)"})
        Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES ") + QLatin1String(row));
    Exec(QStringLiteral("INSERT INTO PestList (ClientID, CropID, PestID) VALUES (1, 5, 2)"));
    struct Case {
        const char* type;
        int crop;
        const char* expected;
    };
    // The type letter is accepted in lower case too. "h" takes the item of type 2, and "I" takes
    // those of types 1 and 0. With crop 5 the list shrinks to the targets linked in PestList, so
    // "F" gives Aphid and not Rust.
    for (const Case& c : {Case{"h", -1, "Ryegrass=1"}, Case{"I", -1, "Aphid=2 | Rust=3"}, Case{"F", 5, "Aphid=2"}}) {
        TComboBox combo;
        FillTargetsList(&combo, QLatin1String(c.type), c.crop);
        EXPECT_EQ(ItemEntries(combo.Items()), c.expected) << c.type;
    }
    TComboBox combo;
    // A letter without a target type raises an exception instead of leaving an empty list.
    EXPECT_THROW(FillTargetsList(&combo, QStringLiteral("W"), -1), Exception);

    TwwDBComboBox weeds;
    FillPastList(&weeds);
    // The data-aware combo is filled with text and key separated by a TAB, which it can only split
    // while its map list is on.
    EXPECT_TRUE(weeds.MapList());
    EXPECT_EQ(weeds.Items().Strings(0), QStringLiteral("Ryegrass\t1"));
}

TEST_F(ListsCropsTest, MonitoringItemsOfEachKind)
{
    // Both items come from the same table and differ only in ID and name, so it is the ID that
    // puts 7 under kind 0 and -3 under kind 3. Kind 1 takes its entry from TargetsList instead.
    for (const char* row : {"(1, 7, 'Soil moisture')", "(1, -3, 'Plant height')"})
        Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ClientID, ItemID, Item) VALUES ") + QLatin1String(row));
    Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 1, 'Ryegrass', 2)"));
    struct Case {
        int kind;
        const char* expected;
    };
    for (const Case& c : {Case{0, "Soil moisture=7"}, Case{3, "Plant height=-3"}, Case{1, "Ryegrass=1"}}) {
        TComboBox combo;
        FillCMonItems(&combo, c.kind, -1, 0);
        EXPECT_EQ(ItemEntries(combo.Items()), c.expected) << c.kind;
    }
}

TEST_F(ListsCropsTest, NutrientsInAGridWithoutFixedRowsStartAtRowZero)
{
    Exec(QStringLiteral("INSERT INTO MasterNutrients (NutrientID, Nutrient, UserPick) VALUES (1, 'N', 2)"));
    Exec(QStringLiteral("INSERT INTO MasterNutrients (NutrientID, Nutrient, UserPick) VALUES (2, 'P', 1)"));
    TkxCellGrid grid;
    // With no fixed row there is no place for a heading, so the first nutrient goes to row 0 and
    // the second, with key 2, to row 1. In the grid with one fixed row below, the heading takes
    // row 0 and the nutrients move down by one.
    grid.SetFixedRows(0);
    FillNutr(&grid);
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("N"));
    EXPECT_EQ(ObjToInt(grid.Objects(0, 1)), 2);
    TkxCellGrid headed;
    headed.SetRowCount(3);
    headed.SetFixedRows(1);
    FillNutr(&headed);
    EXPECT_EQ(headed.Cells(0, 0), QStringLiteral("Nutrient"));
    EXPECT_EQ(headed.Cells(0, 1), QStringLiteral("N"));

    TListBox picked;
    // The test items are ordered by UserPick, where P has 1 and N has 2. This is the reverse of
    // the order in the grid.
    FillTestItems(&picked, 8);
    EXPECT_EQ(Joined(picked.Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)), "P | N");
}

TEST_F(ListsCropsTest, TestItemsOfSeveralKindsAreThePickedOnesInPickOrder)
{
    Exec(QStringLiteral("INSERT INTO LeafTest (ID, LongName, UserPick) VALUES (1, 'Leaf nitrogen', 2)"));
    Exec(QStringLiteral("INSERT INTO LeafTest (ID, LongName, UserPick) VALUES (2, 'Leaf boron', 0)"));
    Exec(QStringLiteral("INSERT INTO SoilTest (ID, LongName, UserPick) VALUES (3, 'Soil pH', 1)"));
    const TEditionFlags edition = EditionFlags;
    // The edition flags are global. The guard puts the saved copy back however the test ends, also
    // when a call throws, so later tests see the flags they expect.
    const auto restore = qScopeGuard([edition] { EditionFlags = edition; });
    // Outside the server editions every mode lists the picked items.
    EditionFlags.SqlServerEdition = false;
    TListBox listBox;
    // The option bits join the leaf and soil items in one list. Soil pH has pick 1 and Leaf
    // nitrogen pick 2, hence this order, and Leaf boron with pick 0 is not listed.
    FillTestItems(&listBox, 1 | 2 | 512);
    EXPECT_EQ(ItemEntries(listBox.Items()), "Soil pH=3 | Leaf nitrogen=1");

    // In the server editions this mode lists the items that the business unit's records hold, by name.
    EditionFlags.SqlServerEdition = true;
    SetCurrentClientID(1);
    // Client 1 has results for leaf item 2 and soil item 3. Leaf nitrogen occurs only in client
    // 2's record and must be missing, while Leaf boron appears despite its pick of 0, because in
    // this mode the records decide.
    Exec(QStringLiteral("INSERT INTO LeafRecsDet (ClientID, JobNo, Id, Result) VALUES (1, 10, 2, 4.5)"));
    Exec(QStringLiteral("INSERT INTO LeafRecsDet (ClientID, JobNo, Id, Result) VALUES (2, 11, 1, 3)"));
    Exec(QStringLiteral("INSERT INTO SoilRecsDet (ClientID, JobNo, Id, Result) VALUES (1, 12, 3, 6.5)"));
    TListBox used;
    FillTestItems(&used, 1 | 2 | 512);
    EXPECT_EQ(ItemEntries(used.Items()), "Leaf boron=2 | Soil pH=3");
}

TEST_F(ListsCropsTest, GaugesWithTheirSeasonsNewestFirst)
{
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 1, 'House')"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 2, 'Back')"));
    for (const char* row : {"(1, 1, '2023')", "(1, 1, '2024')", "(1, 2, '2022')"})
        Exec(QStringLiteral("INSERT INTO MonthTot (ClientID, GaugeID, [Year]) VALUES ") + QLatin1String(row));
    TMultiOutline outline;
    FillGaugeYear(&outline);
    // Gauges are sorted by name, so Back comes before House although its ID is higher. A season
    // node carries the key of its gauge, not a number of its own.
    EXPECT_EQ(OutlineNodes(outline), "Back=2 |   2022=2 | House=1 |   2024=1 |   2023=1");
    TComboBox gauges;
    FillRainGauges(&gauges);
    EXPECT_EQ(ItemEntries(gauges.Items()), "Back=2 | House=1");
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsCropsTest, TypedValuesOfOneListWithQuotesInItsName)
{
    // The doubled quote is SQL's way to write one quote in a literal, so the stored name is
    // Owner's. The fill below gets that name with its single quote and has to escape it, or its
    // statement would break.
    Exec(QStringLiteral("INSERT INTO KX_Type (TypeID, Name, DisplayValue) VALUES (1, 'Owner''s', 'Mine')"));
    Exec(QStringLiteral("INSERT INTO KX_Type (TypeID, Name, DisplayValue) VALUES (2, 'Other', 'Theirs')"));
    TComboBox combo;
    FillTypeValues(&combo, QStringLiteral("Owner's"));
    EXPECT_EQ(ItemEntries(combo.Items()), "Mine=1");
}
