// The growth stage guides of a crop variety, opened from Crop Setup: the windows make one guide row per
// item and growth stage of the crop (never twice, never for an item performed at one stage), the grid
// edits only the values, and a stage gone from the master list shows as unavailable.

#include "Setup/CropGuideForm.h"
#include "Setup/CropSetupForm.h"
#include "Setup/frmCropLTGSGuide.h"
#include "Setup/frmCropMIGSGuide.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

void ClickMenu(TForm& f, const char* name)
{
    auto* item = dynamic_cast<TMenuItem*>(f.FindComponent(QString::fromLatin1(name)));
    ASSERT_NE(item, nullptr) << name;
    item->Click();
}

// The texts of a grid's column, top to bottom.
QStringList Column(TForm& f, const QString& field)
{
    auto* grid = FindControl<TDBGrid>(&f, "grGuide");
    QStringList texts;
    for (int row = 0; row < grid->DataSet()->RecordCount(); ++row)
        texts << grid->CellText(row, field);
    return texts;
}

QStringList Items(TForm& f)
{
    auto* box = FindControl<TComboBox>(&f, "cbItem");
    QStringList names;
    for (int i = 0; i < box->Items().Count(); ++i)
        names << box->Items().Strings(i);
    return names;
}

class CropGuides : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        SetUserIsAdmin(true);
        Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (1, 'Wheat', 'Cereal')");
        Exec("INSERT INTO CropVarieties (VarietyID, CropID, Variety) VALUES (10, 1, 'Mace')");
        for (const char* row : {"1, 'Tillering'", "2, 'Anthesis'", "3, 'Booting'"})
            Exec(QStringLiteral("INSERT INTO GrowthStagesMaster (GrowthID, Stage) VALUES (%1)").arg(QString::fromLatin1(row)));
        Exec("INSERT INTO GrowthStages (CropID, GrowthID) VALUES (1, 1)");
        Exec("INSERT INTO GrowthStages (CropID, GrowthID) VALUES (1, 2)");
        // Two items observed at any stage, one performed at tillering only.
        for (const char* row : {"5, 'Weeds  '", "6, 'Aphids'", "7, 'Head count'"})
            Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ItemID, Item) VALUES (%1)").arg(QString::fromLatin1(row)));
        Exec("INSERT INTO CMonItems (CropID, ItemID) VALUES (1, 5)");
        Exec("INSERT INTO CMonItems (CropID, ItemID, GrowthID) VALUES (1, 6, 0)");
        Exec("INSERT INTO CMonItems (CropID, ItemID, GrowthID) VALUES (1, 7, 1)");
    }
    void TearDown() override
    {
        SetUserIsAdmin(false);
        DatasetFixture::TearDown();
    }
    // Crop Setup on Wheat's varieties, running the guide command of the menu item.
    void RunGuideCommand(const char* menuItem, TTestScript& script)
    {
        script.ExpectForm("CropSetupForm").Do([menuItem](TForm& f) { ClickMenu(f, menuItem); }).Click("btClose");
        ShowCropSetupForCrop(1, TCropSetupForm::pgVarieties, 7);
        script.Verify();
    }
};

} // namespace

TEST_F(CropGuides, MonitoringItemGuidesMakeOneRowPerItemAndStageAndEditTheValues)
{
    for (int opening = 0; opening < 2; ++opening) {
        TTestScript script;
        script.ExpectForm("frmCropMIGSGuide").Do([opening](TForm& f) {
            EXPECT_EQ(f.Caption(), "Monitoring Item Growth Stage Guides");
            // Item-name order, trimmed, without the item tied to one stage.
            EXPECT_EQ(Items(f), (QStringList{"Aphids", "Weeds"}));
            EXPECT_EQ(FindControl<TComboBox>(&f, "cbItem")->Text(), "Aphids");
            EXPECT_EQ(Column(f, "Stage"), (QStringList{"Tillering", "Anthesis"}));
            auto* grid = FindControl<TDBGrid>(&f, "grGuide");
            if (opening == 0) {
                EXPECT_TRUE(grid->EditCell(1, "LowValue", 2.5));
                EXPECT_TRUE(grid->EditCell(1, "HighValue", 7.0));
            }
            // Another item shows its own rows; the changed row was posted on the way.
            FindControl<TComboBox>(&f, "cbItem")->UserSelect(1);
            EXPECT_EQ(Column(f, "Stage"), (QStringList{"Tillering", "Anthesis"}));
            EXPECT_EQ(Column(f, "LowValue"), (QStringList{"", ""}));
        }).Click("btOK");
        RunGuideCommand("miObservationGuides", script);
    }
    EXPECT_EQ(Rows("SELECT VarietyID, ItemID, GrowthID, LowValue, HighValue, ClientID FROM CropMIGSGuide ORDER BY ItemID, GrowthID"),
              (QStringList{"10|5|1|NULL|NULL|1", "10|5|2|NULL|NULL|1", "10|6|1|NULL|NULL|1", "10|6|2|2.5|7|1"}));
}

TEST_F(CropGuides, MonitoringItemGuidesFollowTheCropsStages)
{
    struct Case {
        const char* change;
        QStringList stages;   // the Aphids rows shown
        int rows;             // guide rows of the variety afterwards
    };
    const Case cases[] = {
        // A stage chosen later gets its rows at the next opening.
        {"INSERT INTO GrowthStages (CropID, GrowthID) VALUES (1, 3)", {"Tillering", "Anthesis", "Booting"}, 6},
        // A stage gone from the master list shows as unavailable.
        {"DELETE FROM GrowthStagesMaster WHERE GrowthID = 2", {"Tillering", "** Unavailable **", "Booting"}, 6},
        // Without chosen stages no row is made (the rows made before stay).
        {"DELETE FROM GrowthStages", {"Tillering", "** Unavailable **", "Booting"}, 6},
    };
    Exec("INSERT INTO CropMIGSGuide (ClientID, VarietyID, ItemID, GrowthID) VALUES (1, 10, 6, 1)");
    for (const Case& c : cases) {
        Exec(QString::fromLatin1(c.change));
        TTestScript script;
        script.ExpectForm("frmCropMIGSGuide").Do([&c](TForm& f) { EXPECT_EQ(Column(f, "Stage"), c.stages) << c.change; }).Click("btOK");
        RunGuideCommand("miObservationGuides", script);
        EXPECT_EQ(Scalar("SELECT Count(*) FROM CropMIGSGuide").toInt(), c.rows) << c.change;
    }
}

TEST_F(CropGuides, ACropWithoutStagesGetsNoRowsAndOneItemShowsNoDropDown)
{
    Exec("DELETE FROM GrowthStages");
    Exec("DELETE FROM CMonItems WHERE ItemID = 6");
    TTestScript script;
    script.ExpectForm("frmCropMIGSGuide").Do([](TForm& f) {
        EXPECT_EQ(Items(f), QStringList{"Weeds"});
        EXPECT_EQ(FindControl<TComboBox>(&f, "cbItem")->Text(), "Weeds");
        EXPECT_FALSE(dynamic_cast<TCropGuideForm&>(f).ItemButtonShown());
        EXPECT_EQ(FindControl<TDBGrid>(&f, "grGuide")->DataSet()->RecordCount(), 0);
    }).Click("btOK");
    RunGuideCommand("miObservationGuides", script);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CropMIGSGuide").toInt(), 0);
}

TEST_F(CropGuides, TheGridTakesNoNewRows)
{
    TTestScript script;
    script.ExpectForm("frmCropMIGSGuide").Do([](TForm& f) {
        TDataSet* rows = FindControl<TDBGrid>(&f, "grGuide")->DataSet();
        EXPECT_ANY_THROW(rows->Append());
        EXPECT_FALSE(rows->State() == dsInsert);
    }).Click("btOK");
    RunGuideCommand("miObservationGuides", script);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CropMIGSGuide").toInt(), 4);
}

TEST_F(CropGuides, TestItemGuidesMakeTheRowsOfEachItemWhenItIsShown)
{
    struct Case {
        const char* table;
        const char* menuItem;
        const char* guideTable;
        const char* caption;
    };
    for (const Case& c : {Case{"LeafTest", "miLeafTestGuides", "CropLTGSGuide", "Leaf Test Item Growth Stage Guides"},
                          Case{"SapTest", "miSapTestGuides", "CropSTGSGuide", "Sap Test Item Growth Stage Guides"}}) {
        // Picked items in pick order; an unpicked item is not offered.
        for (const char* row : {"31, 'Zinc', 1", "32, 'Boron', 2", "33, 'Copper', 0"})
            Exec(QStringLiteral("INSERT INTO %1 (Id, LongName, UserPick) VALUES (%2)").arg(QString::fromLatin1(c.table), QString::fromLatin1(row)));
        const QString rowsSQL = QStringLiteral("SELECT VarietyID, ItemID, GrowthID, LongName FROM %1 ORDER BY ItemID, GrowthID").arg(QString::fromLatin1(c.guideTable));
        TTestScript script;
        script.ExpectForm("frmCropLTGSGuide").Do([&](TForm& f) {
            EXPECT_EQ(f.Caption(), QString::fromLatin1(c.caption));
            EXPECT_EQ(Items(f), (QStringList{"Boron", "Zinc"}));   // the box keeps its names sorted
            EXPECT_EQ(FindControl<TComboBox>(&f, "cbItem")->Text(), "Zinc");
            // Only the first test item has its rows so far.
            EXPECT_EQ(Rows(rowsSQL), (QStringList{"10|31|1|Zinc", "10|31|2|Zinc"}));
            EXPECT_EQ(Column(f, "Stage"), (QStringList{"Tillering", "Anthesis"}));
            EXPECT_TRUE(FindControl<TDBGrid>(&f, "grGuide")->EditCell(0, "HighValue", 40.0));
            FindControl<TComboBox>(&f, "cbItem")->UserSelect(0);
            EXPECT_EQ(FindControl<TComboBox>(&f, "cbItem")->Text(), "Boron");
            EXPECT_EQ(Column(f, "Stage"), (QStringList{"Tillering", "Anthesis"}));
        }).Click("btOK");
        RunGuideCommand(c.menuItem, script);
        EXPECT_EQ(Rows(rowsSQL), (QStringList{"10|31|1|Zinc", "10|31|2|Zinc", "10|32|1|Boron", "10|32|2|Boron"})) << c.table;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT HighValue FROM %1 WHERE ItemID = 31 AND GrowthID = 1").arg(QString::fromLatin1(c.guideTable))).toDouble(), 40.0);
    }
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CropMIGSGuide").toInt(), 0);
}

TEST_F(CropGuides, GuideCommandsNeedAVarietyAndTestItems)
{
    Exec("DELETE FROM CropVarieties");
    {
        TTestScript script;
        script.ExpectMessage("Please select at least one Variety to configure a Monitoring Item guide.").Answer(mrOk);
        RunGuideCommand("miObservationGuides", script);
    }
    {
        // No leaf test item chosen: the question; No leaves it there.
        TTestScript script;
        script.ExpectMessage("Would you like to select / setup leaf test items now?").Answer(mrNo);
        RunGuideCommand("miLeafTestGuides", script);
    }
    Exec("INSERT INTO SapTest (Id, LongName, UserPick) VALUES (31, 'Zinc', 1)");
    {
        TTestScript script;
        script.ExpectMessage("Please select at least one Variety to configure a Sap Test Item guide.").Answer(mrOk);
        RunGuideCommand("miSapTestGuides", script);
    }
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CropSTGSGuide").toInt(), 0);
}
