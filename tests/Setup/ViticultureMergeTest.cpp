// Merge Items in the viticulture-only mode: two growth stages of the master crop picked by name in the
// dialog and merged; every grape variety then holds the master crop's stages, the merged one included,
// and a copy to the varieties that fails takes the merge back.

#include "Setup/ViticultureOnly.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/MergeItems.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class ViticultureMerge : public DatasetFixture {
protected:
    ViticultureMerge() { ShippedDataset = true; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        SetUserIsAdmin(true);
        EditionFlags.UseViticulture = EditionFlags.VitOnly = true;
        ProgramFlags.ViticultureOnlyFlag = true;
        ASSERT_TRUE(VitiSetConfigFlag(QStringLiteral("VitOnlyPromoted"), true, -1));
        RegisterTables({"CropNames", "GrowthStages", "GrowthStagesMaster"});
        Exec("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture) VALUES (-999, 'Grapes', 'Vine', True)");
        Exec("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture) VALUES (501, 'Shiraz', 'Vine', True)");
        Exec("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture) VALUES (502, 'Merlot', 'Vine', True)");
        // The stages the viticulture-only mode lists are the models'.
        Exec("INSERT INTO GrowthStagesMaster (GrowthID, Stage, TendroGrowthStageID) VALUES (901, 'Flowering', 3)");
        Exec("INSERT INTO GrowthStagesMaster (GrowthID, Stage, TendroGrowthStageID) VALUES (902, 'Flowering 50%', 9)");
        Exec("INSERT INTO GrowthStagesMaster (GrowthID, Stage, TendroGrowthStageID) VALUES (903, 'Veraison', 7)");
        // The master crop holds the two stages to merge and one more; the varieties their copy, and
        // Merlot a stage left from before that the master crop no longer holds.
        for (int crop : {-999, 501, 502})
            for (int stage : {901, 902, 903})
                Exec(QStringLiteral("INSERT INTO GrowthStages (CropID, GrowthID, DaysFromOrigin) VALUES (%1, %2, 0)").arg(crop).arg(stage));
        Exec("INSERT INTO GrowthStagesMaster (GrowthID, Stage) VALUES (904, 'Pruning')");
        Exec("INSERT INTO GrowthStages (CropID, GrowthID, DaysFromOrigin) VALUES (502, 904, 0)");
        Main = new TScafoldForm;
    }
    void TearDown() override
    {
        delete Main;
        SetUserIsAdmin(false);
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        DatasetFixture::TearDown();
    }
    QStringList Stages(int crop)
    {
        return Rows(QStringLiteral("SELECT GrowthID FROM GrowthStages WHERE CropID = %1 ORDER BY GrowthID").arg(crop));
    }
    // The merge opened from the main window's command.
    void RunMerge() { Main->RunCommand(Main->CommandOf(QStringLiteral("MergeConfigurationLists1")), nullptr); }
    TScafoldForm* Main = nullptr;
    // The dialog driven as a person drives it: the list, the stage to merge clicked in the list, the
    // target picked, Merge pressed.
    static void MergeStage(TForm& f, const QString& from, const QString& into)
    {
        auto* list = FindControl<TComboBox>(&f, "cbfrom");
        list->UserSelect(list->Items().IndexOf(QStringLiteral("Growth Stages")));
        auto* types = FindControl<TComboBox>(&f, "cbItemTypes");
        ASSERT_EQ(types->Text(), QStringLiteral("Grapes")) << "the stages hang on the master crop";
        auto* lb = FindControl<TListBox>(&f, "lb");
        const int row = lb->Items().IndexOf(from);
        ASSERT_GE(row, 0) << lb->Items().Text().toStdString();
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, Qt::NoModifier, lb->ItemRect(row).center());
        auto* to = FindControl<TComboBox>(&f, "cbTo");
        to->UserSelect(to->Items().IndexOf(into));
        ClickFormButton(f, "btnok");
    }
};

} // namespace

TEST_F(ViticultureMerge, EveryVarietyHoldsTheMergedStage)
{
    TTestScript script;
    script.ExpectForm("MergeForm").Do([](TForm& f) { MergeStage(f, QStringLiteral("Flowering 50%"), QStringLiteral("Flowering")); }).Click("btncancel");
    script.ExpectMessage("Merge process complete.").Answer(mrOk);
    RunMerge();
    EXPECT_EQ(Rows("SELECT GrowthID FROM GrowthStagesMaster WHERE GrowthID IN (901, 902) ORDER BY GrowthID"), QStringList{"901"});
    for (int crop : {-999, 501, 502})
        EXPECT_EQ(Stages(crop), (QStringList{"901", "903"})) << crop;
}

TEST_F(ViticultureMerge, AFailedCopyToTheVarietiesLeavesBothStagesAndEveryVariety)
{
    const QStringList master = Stages(-999), shiraz = Stages(501), merlot = Stages(502);
    TestSupport::TWriteFault failure;
    failure.Table = QStringLiteral("GrowthStages");
    failure.When = QStringLiteral("NEW.CropID = 502");
    InjectFault(failure);
    TTestScript script;
    script.ExpectForm("MergeForm").Do([](TForm& f) { MergeStage(f, QStringLiteral("Flowering 50%"), QStringLiteral("Flowering")); }).Click("btncancel");
    script.ExpectMessage("ViticultureOnly.VitiUpdateCropConfigurationItems()").Answer(mrOk);
    script.ExpectMessage("1 item(s) not merged").Answer(mrOk);
    script.ExpectForm("frmImportLog").Click("btnClose");
    RunMerge();
    EXPECT_EQ(Rows("SELECT GrowthID FROM GrowthStagesMaster WHERE GrowthID IN (901, 902) ORDER BY GrowthID"), (QStringList{"901", "902"}));
    EXPECT_EQ(Stages(-999), master);
    EXPECT_EQ(Stages(501), shiraz);
    EXPECT_EQ(Stages(502), merlot);
    EXPECT_FALSE(TavDatabase->InTransaction());
}
