// Selection lists of crop items: include and exclude with the cursor kept in place, the guides cleaned
// when a growth stage or monitoring item leaves a crop, and the fixed monitoring items kept in the
// viticulture-only mode.

#include "Setup/_PickItems.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PickItems : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        Exec("INSERT INTO CropNames (CropID, CropName) VALUES (1, 'Wheat')");
    }
    void TearDown() override
    {
        ProgramFlags = TProgramFlags();
        DatasetFixture::TearDown();
    }
    static QStringList Column(TForm& f, const char* grid)
    {
        auto* g = FindControl<TkxCellGrid>(&f, grid);
        QStringList names;
        for (int r = 1; r < g->RowCount(); ++r)
            names << g->Cells(0, r);
        return names;
    }
    static int Row(TForm& f, const char* grid) { return FindControl<TkxCellGrid>(&f, grid)->Row(); }
    static void Select(TForm& f, const char* grid, int row) { FindControl<TkxCellGrid>(&f, grid)->MoveCurrent(0, row); }
};

} // namespace

TEST_F(PickItems, IncludeAndExcludeKeepTheCursor)
{
    for (int i = 1; i <= 4; ++i)
        Exec(QStringLiteral("INSERT INTO MasterNutrients (NutrientID, Nutrient, ShortName) VALUES (%1, 'N%1', 'S%1')").arg(i));
    auto chosen = OpenQuery("SELECT * FROM CropNutrRemoved WHERE CropID = 1 ORDER BY CropID, NutrientId", ooLive | ooReRaise);
    TTestScript script;
    script.ExpectForm("frmPickItems").Do([](TForm& f) {
        EXPECT_EQ(Column(f, "grdMaster"), (QStringList{"N1", "N2", "N3", "N4"}));
        EXPECT_FALSE(FindControl<TButton>(&f, "btnExclude")->Enabled());
        Select(f, "grdMaster", 1);                    // N1
        ClickFormButton(f, "btnInclude");
        Select(f, "grdSelect", 1);
        ClickFormButton(f, "btnExclude");
        Select(f, "grdMaster", 2);                    // N2, a middle row
        ClickFormButton(f, "btnInclude");
        EXPECT_EQ(Column(f, "grdSelect"), QStringList{"N2"});
        EXPECT_EQ(Row(f, "grdMaster"), 2);            // now showing the next item
        EXPECT_EQ(Column(f, "grdMaster")[1], QStringLiteral("N3"));
        Select(f, "grdMaster", 3);                    // N4, the last row
        ClickFormButton(f, "btnInclude");
        EXPECT_EQ(Row(f, "grdMaster"), 2);            // moved up one row
        Select(f, "grdSelect", 1);
        ClickFormButton(f, "btnExclude");
        EXPECT_EQ(Column(f, "grdSelect"), QStringList{"N4"});
    }).Click("btnClose");
    EXPECT_TRUE(PickNutrients(chosen.get(), 1));
    EXPECT_EQ(Rows("SELECT CropID, NutrientID FROM CropNutrRemoved"), QStringList{"1|4"});
}

TEST_F(PickItems, AnEmptyMasterListOffersNothing)
{
    auto chosen = OpenQuery("SELECT * FROM HarvMonSel WHERE CropID = 1", ooLive | ooReRaise);
    TTestScript script;
    script.ExpectForm("frmPickItems").Do([](TForm& f) {
        EXPECT_EQ(Column(f, "grdMaster"), QStringList{""});
        for (const char* b : {"btnInclude", "btnIncAll", "btnExclude", "btnExAll"})
            EXPECT_FALSE(FindControl<TButton>(&f, b)->Enabled()) << b;
    }).Click("btnClose");
    EXPECT_FALSE(PickCropHarvestMonitoringItems(chosen.get(), 1));
}

TEST_F(PickItems, ExcludedGrowthStageLeavesTheGuidesOfTheFirstVarietyOnly)
{
    Exec("INSERT INTO GrowthStagesMaster (GrowthId, Stage) VALUES (30, 'Boot')");
    Exec("INSERT INTO GrowthStagesMaster (GrowthId, Stage) VALUES (31, 'Heading')");
    Exec("INSERT INTO GrowthStages (CropID, GrowthID) VALUES (1, 30)");
    Exec("INSERT INTO GrowthStages (CropID, GrowthID) VALUES (1, 31)");
    Exec("INSERT INTO CropVarieties (VarietyID, CropID, Variety) VALUES (10, 1, 'Mace')");
    Exec("INSERT INTO CropVarieties (VarietyID, CropID, Variety) VALUES (11, 1, 'Scout')");
    for (const char* v : {"10", "11"})
        for (const char* g : {"30", "31"}) {
            Exec(QStringLiteral("INSERT INTO CropMIGSGuide (VarietyID, ItemID, GrowthID) VALUES (%1, 5, %2)").arg(v, g));
            Exec(QStringLiteral("INSERT INTO CropLTGSGuide (VarietyID, ItemID, GrowthID) VALUES (%1, 5, %2)").arg(v, g));
        }
    auto chosen = OpenQuery("SELECT * FROM GrowthStages WHERE CropID = 1 ORDER BY CropID, GrowthID", ooLive | ooReRaise);
    TTestScript script;
    script.ExpectForm("frmPickItems").Do([](TForm& f) {
        Select(f, "grdSelect", 1);   // Boot
        ClickFormButton(f, "btnExclude");
    }).Click("btnClose");
    EXPECT_TRUE(PickCropGrowthStages(chosen.get(), 1));
    EXPECT_EQ(Rows("SELECT GrowthID FROM GrowthStages"), QStringList{"31"});
    for (const char* guide : {"CropMIGSGuide", "CropLTGSGuide"})
        EXPECT_EQ(Rows(QStringLiteral("SELECT VarietyID, GrowthID FROM %1 ORDER BY VarietyID, GrowthID").arg(QString::fromLatin1(guide))),
                  (QStringList{"10|31", "11|30", "11|31"}))
            << guide;
}

TEST_F(PickItems, FixedMonitoringItemsStayChosenInTheViticultureOnlyMode)
{
    ProgramFlags.ViticultureOnlyFlag = true;
    for (int id : {-100, -101, -102, -103})
        Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ItemID, Item) VALUES (%1, 'Fixed %1')").arg(id));
    Exec("INSERT INTO CMonItemsMaster (ItemID, Item) VALUES (40, 'Berry Size')");
    for (int id : {-100, -101, -102, -103})
        Exec(QStringLiteral("INSERT INTO CMonItems (CropID, ItemID) VALUES (1, %1)").arg(id));
    auto chosen = OpenQuery("SELECT * FROM CMonItems WHERE CropID = 1 ORDER BY CropID, ItemID", ooLive | ooReRaise);
    TTestScript script;
    script.ExpectForm("frmPickItems").Do([](TForm& f) {
        EXPECT_EQ(Column(f, "grdMaster"), QStringList{"Berry Size"});   // fixed items are never offered
        EXPECT_FALSE(FindControl<TButton>(&f, "btnExAll")->Enabled());   // four chosen rows
        ClickFormButton(f, "btnInclude");
        Select(f, "grdSelect", 5);
        FindControl<TkxCellGrid>(&f, "grdSelect")->OnClick(nullptr);
        ASSERT_TRUE(FindControl<TButton>(&f, "btnExAll")->Enabled());
        ClickFormButton(f, "btnExAll");
    }).Click("btnClose");
    EXPECT_TRUE(PickCropMonitoringItems(chosen.get(), 1));
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CMonItems WHERE CropID = 1").toInt(), 4);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CMonItems WHERE ItemID = 40").toInt(), 0);
}

// A master item added from the list is chosen at once; adding alone does not count as a change.
TEST_F(PickItems, AddedMasterItemIsChosenAtOnce)
{
    auto chosen = OpenQuery("SELECT * FROM CropNutrRemoved WHERE CropID = 1 ORDER BY CropID, NutrientId", ooLive | ooReRaise);
    TTestScript script;
    script.ExpectForm("frmPickItems").Do([](TForm& f) {
        ClickFormButton(f, "btnAdd");
        EXPECT_EQ(Column(f, "grdSelect"), QStringList{"Zinc"});
    }).Click("btnClose");
    script.ExpectForm("frmMasterNutrients").Do([](TForm& f) {
        SimulateTyping(FindControl<TDBEdit>(&f, "edName"), "Zinc");
    }).Click("btOK");
    EXPECT_FALSE(PickNutrients(chosen.get(), 1));
    EXPECT_EQ(Rows("SELECT N.Nutrient FROM CropNutrRemoved C INNER JOIN MasterNutrients N ON C.NutrientID = N.NutrientID"), QStringList{"Zinc"});
}
