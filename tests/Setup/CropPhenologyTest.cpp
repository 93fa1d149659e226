// Paddock crop phenology through its real dialog: a stage applied to every planting of a crop, a
// planting set on its own in the grid, edits kept across a change of crop, and nothing written on
// Cancel.

#include "Setup/fmCropGrowthStages.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with two paddocks and two growth stages but no perennial planting. Tests that
// need plantings call Plantings() themselves, which leaves the bare state available for the case
// where the dialog refuses to open.
class CropPhenology : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        Exec("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')");
        Exec("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, 10, 1, 'Block A')");
        Exec("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, 11, 1, 'Block B')");
        // The stages are linked to crop -999 only. The crops added later get no GrowthStages rows
        // of their own, yet the tests still pick "Flowering" for them by name.
        Exec("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, -999, 'Master')");
        Exec("INSERT INTO GrowthStagesMaster (ClientID, GrowthID, Stage) VALUES (1, 51, 'Budburst')");
        Exec("INSERT INTO GrowthStagesMaster (ClientID, GrowthID, Stage) VALUES (1, 52, 'Flowering')");
        Exec("INSERT INTO GrowthStages (ClientID, CropID, GrowthID) VALUES (1, -999, 51)");
        Exec("INSERT INTO GrowthStages (ClientID, CropID, GrowthID) VALUES (1, -999, 52)");
    }
    // Grapes has plantings 100 and 101 in different paddocks, while Apples has only 102, sharing
    // paddock 10 with 100. Only 100 starts with a stage and a date, so a test can see both an
    // overwrite and a first entry.
    void Plantings()
    {
        Exec("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 1, 'Grapes')");
        Exec("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 2, 'Apples')");
        Exec("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, Area, GrowthID, GrowthIDLastUpdated) VALUES (1, 100, 10, 1, 2, 51, #1/2/2020#)");
        Exec("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, Area) VALUES (1, 101, 11, 1, 3)");
        Exec("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, Area) VALUES (1, 102, 10, 2, 1)");
    }
    // Gives one "AutoRecID|GrowthID|date" text per planting. The format drops the time of day, so
    // a stray time would not show here.
    QStringList Stages()
    {
        return Rows("SELECT AutoRecID, GrowthID, Format(GrowthIDLastUpdated, 'yyyy-mm-dd') FROM PerennialCrops ORDER BY AutoRecID");
    }
    static TfmCropGrowthStages& Form(TForm& f) { return dynamic_cast<TfmCropGrowthStages&>(f); }
    // Uses the same date layout as Stages(), so it can be joined to an expected row. Qt writes the
    // month as MM, the SQL Format as mm.
    static QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
};

} // namespace

TEST_F(CropPhenology, WithoutCropsTheDialogIsNotShown)
{
    TTestScript script;
    script.ExpectMessage("You have no Perennial Crop Items defined.\n\nPlease configure at least one Perennial Crop via the Configuration menu")
        .Answer(mrOk);
    EXPECT_FALSE(ShowPaddockCropPhenology(-1, -1));
}

TEST_F(CropPhenology, AppliedToACropAndSetPerPlanting)
{
    Plantings();
    TTestScript script;
    script.ExpectForm("fmCropGrowthStages").Do([](TForm& f) {
        auto& form = Form(f);
        EXPECT_EQ(form.cbCrops->Text(), QStringLiteral("Grapes")) << "the crop asked for";
        EXPECT_EQ(form.tblPhenology->FieldByName("AutoRecID")->AsInteger(), 101) << "on the planting asked for";
        EXPECT_EQ(form.tblPhenology->RecordCount(), 2);
        // The half day makes it noon; the rows expected at the end hold just the date.
        form.dtObservationDate->SetDateTime(EncodeDate(2024, 10, 5) + 0.5);
        form.cbPhenology->UserSelect(form.cbPhenology->Items().IndexOf(QStringLiteral("Flowering")));
        // Apply covers both Grapes plantings: 100 goes from stage 51 to 52, and 101 gets its first
        // stage.
        ClickFormButton(f, "btApply");
        // The other crop: one planting set in the grid, without a date.
        form.cbCrops->UserSelect(form.cbCrops->Items().IndexOf(QStringLiteral("Apples")));
        ASSERT_EQ(form.tblPhenology->RecordCount(), 1);
        // The cell is given the stage's key, while CellText returns the stage's name.
        EXPECT_TRUE(form.grdPhenology->EditCell(0, QStringLiteral("GrowthID"), 51));
        // Back to the first crop: its applied stages are still there.
        form.cbCrops->UserSelect(form.cbCrops->Items().IndexOf(QStringLiteral("Grapes")));
        EXPECT_EQ(form.grdPhenology->CellText(0, QStringLiteral("GrowthID")), QStringLiteral("Flowering"));
    }).Click("btOK");
    EXPECT_TRUE(ShowPaddockCropPhenology(1, 101));
    // Planting 102 carries today's date, not the 2024-10-05 entered for Grapes: a stage set in the
    // grid is dated on the day of the edit.
    EXPECT_EQ(Stages(), (QStringList{"100|52|2024-10-05", "101|52|2024-10-05", "102|51|" + Today()}));
}

TEST_F(CropPhenology, CancelWritesNothingAndNoPlantingsLeaveTheGridDisabled)
{
    Plantings();
    const QStringList before = Stages();
    TTestScript script;
    script.ExpectForm("fmCropGrowthStages").Do([](TForm& f) {
        auto& form = Form(f);
        // Apples comes first by name, although its CropID is the higher one.
        EXPECT_EQ(form.cbCrops->Text(), QStringLiteral("Apples")) << "the first crop when none is asked for";
        form.cbPhenology->SetItemIndex(0);
        ClickFormButton(f, "btApply");
    }).Click("btCancel");
    EXPECT_FALSE(ShowPaddockCropPhenology(-1, -1));
    EXPECT_EQ(Stages(), before);

    // A crop with no plantings still opens the dialog, and OK returns true with nothing to save.
    Exec("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 3, 'Cherries')");
    script.ExpectForm("fmCropGrowthStages").Do([](TForm& f) {
        EXPECT_EQ(Form(f).tblPhenology->RecordCount(), 0);
        EXPECT_FALSE(Form(f).grdPhenology->Enabled());
    }).Click("btOK");
    EXPECT_TRUE(ShowPaddockCropPhenology(3, -1));
    EXPECT_EQ(Stages(), before);
}

TEST_F(CropPhenology, SetPerennialGrowthStageKeepsTheDateOnly)
{
    Plantings();
    // The added 0.75 is 18:00, which must be stored as midnight. The query therefore prints hours
    // and minutes, nn being the minutes.
    SetPerennialGrowthStage(101, 52, EncodeDate(2023, 3, 4) + 0.75);
    EXPECT_EQ(Rows("SELECT GrowthID, Format(GrowthIDLastUpdated, 'yyyy-mm-dd hh:nn') FROM PerennialCrops WHERE AutoRecID = 101"),
              QStringList{"52|2023-03-04 00:00"});
}
