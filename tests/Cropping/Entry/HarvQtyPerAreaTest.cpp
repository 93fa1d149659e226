// Harvest quantities per area: the split of a load over the job's areas when its rows are rebuilt,
// the automatic spreading of what is left, the check that the split adds up, and the dialog with its
// undo on Cancel.

#include "Shared/CropAreas/MachCosts.h"
#include "Cropping/Entry/PickHarvQtyPerArea.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

using namespace HarvQtyPerArea;

TEST(HarvQtySplit, ARebuildSharesTheLoadByAreaAndKeepsWhatWasGiven)
{
    struct Case {
        std::vector<TLoadArea> areas;
        double total;
        std::vector<double> quantities;
    };
    const Case cases[] = {
        {{{30, {}}, {10, {}}}, 100, {75, 25}},
        {{{1, {}}, {1, {}}, {1, {}}}, 100, {33.33, 33.33, 33.34}},
        {{{0, {}}, {0, {}}, {0, {}}}, 100, {0, 0, 100}},                 // no area: the last takes the load
        {{{30, 40.0}, {10, {}}, {10, {}}}, 100, {40, 20, 40}},           // a kept quantity; a new last area the rest
        {{{30, 0.0}, {10, 12.0}}, 100, {75, 12}},                        // an empty row takes its share
        {{{30, 55.0}}, 100, {100}},                                      // one area: the load's total
    };
    for (const Case& c : cases) {
        double totalArea = 0;
        for (const TLoadArea& a : c.areas)
            totalArea += a.WorkedArea;
        const std::vector<double> got = RebuildQuantities(c.areas, totalArea, c.total);
        ASSERT_EQ(got.size(), c.quantities.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.quantities[i], 1e-9) << "area " << i << " of " << got.size();
    }
}

TEST(HarvQtySplit, AutomaticSpreadingFollowsTheRowSaved)
{
    const std::vector<double> areas{1, 1, 2};
    std::vector<double> quantities{0, 0, 0};
    SpreadRemaining(quantities, areas, 4, 100, -1);
    EXPECT_EQ(quantities, (std::vector<double>{25, 25, 50}));
    quantities[1] = 30;
    SpreadRemaining(quantities, areas, 4, 100, 1);
    EXPECT_EQ(quantities, (std::vector<double>{25, 30, 45})) << "the first row stays, the third takes the rest";
    quantities[0] = 120;
    SpreadRemaining(quantities, areas, 4, 100, 0);
    EXPECT_EQ(quantities, (std::vector<double>{120, 0, 0})) << "nothing is left to spread";
    struct Case {
        double sum, total;
        bool matches;
    };
    for (const Case c : {Case{100, 100, true}, Case{100.000001, 100, true}, Case{99.99, 100, false}, Case{100.004, 100, true}})
        EXPECT_EQ(SplitMatchesTotal(c.sum, c.total), c.matches) << c.sum << " of " << c.total;
    EXPECT_DOUBLE_EQ(RoundedTotal(12.345678), 12.35);
}

class HarvQtyPerAreaPicker : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        WizardData.Year = QStringLiteral("2005");
        WizardData.AreaList = new TAreaList;
        for (int pdk : {21, 22}) {
            auto* area = new TAreaInfo;
            area->LoadForPaddock(pdk);
            area->Year = QStringLiteral("2005");
            WizardData.AreaList->Add(area);
        }
        UpdateWizardAreaTotals();
    }
    void TearDown() override
    {
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        PadWizardFixture::TearDown();
    }
    QStringList Split(int key = 55)
    {
        return Rows(QStringLiteral("SELECT PdkIDYearCropCode, Qty FROM HarvRecsQtyPerAreaWork WHERE HarvQtyPerAreaKey = %1 ORDER BY PdkIDYearCropCode").arg(key),
                    QStringLiteral("TavWorkLocal"));
    }
};

TEST_F(HarvQtyPerAreaPicker, RebuildingFollowsTheAreasAndTheCheckNamesWhatIsWrong)
{
    Exec(QStringLiteral("INSERT INTO HarvRecsQtyPerAreaWork (ClientID, HarvQtyPerAreaKey, PdkIDYearCropCode, Qty) VALUES (1, 55, '232005#', 9)"),
         QStringLiteral("TavWorkLocal"));
    Exec(QStringLiteral("INSERT INTO HarvRecsQtyPerAreaWork (ClientID, HarvQtyPerAreaKey, PdkIDYearCropCode, Qty) VALUES (1, 56, '212005#', 9)"),
         QStringLiteral("TavWorkLocal"));
    EXPECT_EQ(ValidateHarvQtyPerArea(55, QStringLiteral("t"), hqRebuild, 100, QStringLiteral("L1")), 0);
    EXPECT_EQ(Split(), (QStringList{QStringLiteral("212005#|75"), QStringLiteral("222005#|25")})) << "a paddock no longer in the job loses its row";
    EXPECT_EQ(Split(56), QStringList{QStringLiteral("212005#|9")}) << "another load is left alone";
    EXPECT_EQ(Rows(QStringLiteral("SELECT AreaDisplay FROM HarvRecsQtyPerAreaWork WHERE PdkIDYearCropCode = '212005#' AND HarvQtyPerAreaKey = 55"), QStringLiteral("TavWorkLocal")).value(0)
                  .left(14),
              QStringLiteral("Creek (Home)  "));
    EXPECT_DOUBLE_EQ(ValidateHarvQtyPerArea(55, QStringLiteral("t"), hqSum, 100, QStringLiteral("L1")), 100);
    EXPECT_DOUBLE_EQ(GetHarvQtyForArea(55, QStringLiteral("222005#")), 25);
    EXPECT_EQ(ValidateHarvQtyPerArea(55, QStringLiteral("t"), hqCheck | hqShowMismatch, 100, QStringLiteral("L1")), -1);

    TTestScript script;
    EXPECT_EQ(ValidateHarvQtyPerArea(55, QStringLiteral("t"), hqCheck, 100.01, QStringLiteral("L1")), 0) << "the mismatch unshown";
    script.ExpectMessage(QStringLiteral("Load ID : L1\n\nYou have specified a total allocation of quantities over your selected areas of...\n\n100 t\n\n"
                                        "The total quantity for this load is...\n\n100.01 t\n\nPlease adjust"))
        .WithCaption(QStringLiteral("Validating Harvest Quantities Per Area"))
        .Answer(mrOk);
    EXPECT_EQ(ValidateHarvQtyPerArea(55, QStringLiteral("t"), hqCheck | hqShowMismatch, 100.01, QStringLiteral("L1")), 0);
    Exec(QStringLiteral("UPDATE HarvRecsQtyPerAreaWork SET Qty = 110 WHERE PdkIDYearCropCode = '212005#'"), QStringLiteral("TavWorkLocal"));
    Exec(QStringLiteral("UPDATE HarvRecsQtyPerAreaWork SET Qty = -10 WHERE PdkIDYearCropCode = '222005#' AND HarvQtyPerAreaKey = 55"), QStringLiteral("TavWorkLocal"));
    script.ExpectMessage(QStringLiteral("You have Negative quantities assigned for an Area.")).Answer(mrOk);
    EXPECT_EQ(ValidateHarvQtyPerArea(55, QStringLiteral("t"), hqCheck, 100, QStringLiteral("L1")), 0) << "negatives are shown whatever the flags";
}

TEST_F(HarvQtyPerAreaPicker, TheDialogSpreadsTheTotalAndCancelPutsTheLoadBack)
{
    double total = 100;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PickHarvQtyPerAreaForm")).Do([this](TForm& form) {
            auto& f = dynamic_cast<TPickHarvQtyPerAreaForm&>(form);
            EXPECT_EQ(f.Caption(), QStringLiteral("Assign Harvest Quantities per Area per Load ID"));
            EXPECT_EQ(f.Panel3->Caption(), QStringLiteral("Load ID : None"));
            EXPECT_EQ(f.lbAllocated->Caption(), QStringLiteral("100 t allocated"));
            EXPECT_EQ(Split(), (QStringList{QStringLiteral("212005#|75"), QStringLiteral("222005#|25")}));
            f.edTotUnits->SetText(QStringLiteral("200"));
            EXPECT_EQ(Split(), (QStringList{QStringLiteral("212005#|150"), QStringLiteral("222005#|50")}));
            EXPECT_EQ(f.lbAllocated->Caption(), QStringLiteral("200 t allocated"));
        }).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(ShowHarvQtyPerAreaDialog(55, QString(), QStringLiteral("t"), total));
    }
    EXPECT_EQ(Split(), (QStringList{QStringLiteral("212005#|75"), QStringLiteral("222005#|25")})) << "as the dialog found them";
    EXPECT_DOUBLE_EQ(total, 100);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PickHarvQtyPerAreaForm")).Do([](TForm& form) {
            auto& f = dynamic_cast<TPickHarvQtyPerAreaForm&>(form);
            f.cbxAutoMode->SetChecked(false);
            TDataSet* rows = f.tbPickRecs;
            rows->First();
            rows->Edit();
            rows->FieldByName("Qty")->SetAsFloat(70);
            rows->Post();
            f.OK->Click();
            EXPECT_EQ(f.ModalResult(), mrNone) << "95 of 100 does not close";
            f.cbxAutoMode->SetChecked(true);
            rows->First();
            rows->Edit();
            rows->FieldByName("Qty")->SetAsFloat(80);
            rows->Post();
        }).Click(QStringLiteral("OK"));
        script.ExpectMessage(QStringLiteral("You have specified a total allocation")).Answer(mrOk);
        EXPECT_TRUE(ShowHarvQtyPerAreaDialog(55, QStringLiteral("L7"), QStringLiteral("t"), total));
    }
    EXPECT_EQ(Split(), (QStringList{QStringLiteral("212005#|80"), QStringLiteral("222005#|20")})) << "the row below the one typed took the rest";
}

} // namespace
