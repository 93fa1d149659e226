// The season's earlier whole-paddock activities offered to the crop a sowing makes: posted through the
// wizard, the fertiliser and machinery of Creek and Flat, then wheat sown on 20 of Creek's 30 hectares
// and the whole of Flat.

#include "Cropping/View/CropFixRecs.h"

#include "Cropping/Entry/CropPanelForm.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Controls/kxStringGrid.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"

#include <functional>

namespace {

// SetUp gives each test the same rows: fertiliser on Creek (paddock 21, 30 ha, cost 300) and Flat
// (22, 10 ha, cost 100), machinery on Creek, and a fertiliser dated after the sowing. SowWheat
// then runs the sowing and hands the offer form to the test, and Records reads back how area and
// cost were divided. Crop code '#' marks what no crop has taken, 'A' what went to the wheat.
class CropCosts : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before more rows are added.
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial, PlantUnits, PlantUnitsPer) VALUES (1, 951, 'Wheat', 'Cereal', False, 2, 11)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCost, SeedCostUnit, IsCurrent) VALUES (1, 301, 951, 'Hindmarsh', 0.05, 2, True)"));
        SetAreaUnitShort(QStringLiteral("ha"));
        PostFertiliser(EncodeDate(2005, 3, 1), {21, 22});
        // Dated on the sowing day itself, so the tests also cover the inclusive end of the date
        // range.
        PostMachinery(SowDay, {21}, 4);
        PostFertiliser(EncodeDate(2005, 3, 20), {21}); // after the sowing: not offered
    }

    void TearDown() override
    {
        SetAreaUnitShort(QString());
        DiaryActionsFixture::TearDown();
    }

    // Sows wheat over Creek (20 ha) and Flat (10 ha) through the wizard; the offer, when it comes, is
    // handled by the action.
    void SowWheat(const std::function<void(TCropFixRecsForm&)>& offer)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QStringLiteral("Seeding and Planting"));
            OnlyThePrimaryPage(wizard, QStringLiteral("Seeding and Planting"));
            SetDate(wizard, SowDay, "rbActual");
            Next(wizard);
            auto* areas = dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(areas, nullptr);
            for (int pdk : {21, 22})
                MarkNode(areas->moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
            // Cuts Creek from 30 to 20 ha and leaves Flat at its full 10, which gives the 10 ha
            // surplus the tests rely on.
            areas->SetSelectedCell(5, 1, QStringLiteral("20"));
            Next(wizard);
            auto* page = dynamic_cast<TCropPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(page, nullptr);
            page->NewRecs->Append();
            page->NewRecs->FieldByName("VarietyID")->SetAsInteger(301);
            page->NewRecs->FieldByName("SowRate")->SetAsFloat(100);
            page->NewRecs->Post();
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        // An empty function, as from SowWheat(nullptr), adds no expectation for the offer form.
        if (offer)
            script.ExpectForm(QStringLiteral("CropFixRecsForm")).Do([&](TForm& form) { offer(static_cast<TCropFixRecsForm&>(form)); });
        TDateTime date = SowDay;
        EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
        script.Verify();
    }
    // Paddock, crop code, area and cost of the records of a table before the last fertiliser.
    QStringList Records(const QString& table)
    {
        // The bound includes the sowing day and leaves out the fertiliser of 20 March. '#' sorts
        // before 'A', so a paddock's surplus row comes ahead of its crop row.
        return Rows(QStringLiteral("SELECT PdkID, CropCode, Area, TotCst FROM %1 WHERE TheDate <= %2 ORDER BY PdkID, CropCode").arg(table).arg(double(SowDay)));
    }

    const TDateTime SowDay = EncodeDate(2005, 3, 12);
};

// The offer lists the paddocks' earlier fertiliser and machinery, the one on the day of the sowing
// too, with Creek's surplus 10 ha shown as remaining.
TEST_F(CropCosts, TheOfferListsEarlierWholePaddockRecordsWithTheirSplit)
{
    // Read before the sowing, while MachRecs still holds a single row; the split makes two, each
    // with a part of this cost.
    const QString machCost = Scalar(QStringLiteral("SELECT TotCst FROM MachRecs")).toString();
    SowWheat([](TCropFixRecsForm& form) {
        ASSERT_EQ(form.EntryCount(), 3);
        QStringList rows;
        // Columns 4 to 6 hold the recorded area, the part for the crop and the remainder. Flat is
        // sown whole, so its remainder reads n/a.
        for (int r = 1; r <= 3; ++r) {
            QStringList cells;
            for (int c = 1; c < 7; ++c)
                cells << form.grdRecordList->Cells(c, r);
            rows << cells.join('|');
        }
        EXPECT_EQ(rows, (QStringList{"Creek|Fertiliser Applications|Urea|30 ha|20 ha|10 ha", "Flat|Fertiliser Applications|Urea|10 ha|10 ha|n/a",
                                     "Creek|Machinery Operations|Tractor|30 ha|20 ha|10 ha"}))
            << rows.join('\n').toStdString();
        EXPECT_TRUE(form.lblHaveRemainingAreas->isVisible());
        EXPECT_EQ(form.btnSelectAll->Caption(), QStringLiteral("De-&Select All"));
        EXPECT_EQ(form.pnlTitle->Caption(), QStringLiteral("Associate Crop Costs - 2005"));
        ClickFormButton(form, QStringLiteral("OK"));
    });
    // Creek's 300 over 30 ha is 10 per ha: 20 ha take 200 to the wheat and 10 ha keep 100. Flat
    // moves whole, so no '#' row is left for it.
    EXPECT_EQ(Records(QStringLiteral("FertRecs")), (QStringList{"21|#|10|100", "21|A|20|200", "22|A|10|100"}));
    // Costs are compared as rounded thirds of the original, so the check needs no fixed machinery
    // price: 10 of 30 ha gives 1, 20 of 30 ha gives 2.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, Area, Int(TotCst * 3 / %1 + 0.5) FROM MachRecs ORDER BY CropCode").arg(machCost)),
              (QStringList{"21|#|10|1", "21|A|20|2"}))
        << "a third of the cost stays with the surplus";
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode FROM FertRecs WHERE TheDate > %1").arg(double(SowDay))), QStringList{"#"}) << "a later record stays";
}

// Allocating the remainder moves records whole; deselected rows, or Cancel, change nothing.
TEST_F(CropCosts, AllocatedRemaindersMoveWholeAndUnselectedRowsStay)
{
    struct Case {
        const char* what;
        std::function<void(TCropFixRecsForm&)> act;
        QStringList fert;
    };
    const QStringList untouched{"21|#|30|300", "22|#|10|100"};
    const std::vector<Case> cases{
        {"allocate remaining",
         [](TCropFixRecsForm& form) {
             // The form has to recall the 20/10 split after showing 30/0. OK then acts on the last
             // state, so Creek keeps no '#' row.
             ClickFormButton(form, QStringLiteral("btnAllocateRemainder"));
             EXPECT_FALSE(form.lblHaveRemainingAreas->isVisible());
             EXPECT_EQ(form.grdRecordList->Cells(5, 1), QStringLiteral("30 ha"));
             EXPECT_EQ(form.grdRecordList->Cells(6, 1), QStringLiteral("0 ha"));
             ClickFormButton(form, QStringLiteral("btnDeAllocateRemainder"));
             EXPECT_EQ(form.grdRecordList->Cells(5, 1), QStringLiteral("20 ha")) << "the first split comes back";
             ClickFormButton(form, QStringLiteral("btnAllocateRemainder"));
             ClickFormButton(form, QStringLiteral("OK"));
         },
         {"21|A|30|300", "22|A|10|100"}},
        {"nothing selected",
         [](TCropFixRecsForm& form) {
             ClickFormButton(form, QStringLiteral("btnSelectAll"));
             EXPECT_EQ(form.btnSelectAll->Caption(), QStringLiteral("&Select All"));
             ClickFormButton(form, QStringLiteral("OK"));
         },
         untouched},
        {"only Flat's row",
         [](TCropFixRecsForm& form) {
             // Rows 1 and 3 are Creek's fertiliser and machinery; toggling them off leaves row 2,
             // Flat's fertiliser.
             for (int row : {1, 3})
                 form.ToggleRow(row);
             ClickFormButton(form, QStringLiteral("OK"));
         },
         {"21|#|30|300", "22|A|10|100"}},
        {"cancelled", [](TCropFixRecsForm& form) { ClickFormButton(form, QStringLiteral("Cancel")); }, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on the records as they stood before the sowing.
        Exec(QStringLiteral("DELETE FROM CropRecs"));
        Exec(QStringLiteral("DELETE FROM CropStats"));
        // A split would leave Creek a second row of 10 ha, which the update below would turn into
        // another 30 ha, so it has to go first. The paddock condition spares Flat's own 10 ha row.
        Exec(QStringLiteral("DELETE FROM FertRecs WHERE CropCode = '#' AND Area = 10 AND PdkID = 21"));
        Exec(QStringLiteral("DELETE FROM MachRecs WHERE CropCode = '#' AND Area = 10"));
        Exec(QStringLiteral("UPDATE FertRecs SET CropCode = '#', Area = IIf(PdkID = 21, 30, 10), TotCst = IIf(PdkID = 21, 300, 100)"));
        Exec(QStringLiteral("UPDATE MachRecs SET CropCode = '#', Area = 30"));
        SowWheat(c.act);
        EXPECT_EQ(Records(QStringLiteral("FertRecs")), c.fert);
    }
}

// A sowing on paddocks without earlier whole-paddock records shows no offer.
TEST_F(CropCosts, NoEarlierRecordsNoOffer)
{
    // Only the season changes while the dates stay in March 2005, so the offer has to go by Year
    // and not by date alone.
    Exec(QStringLiteral("UPDATE FertRecs SET [Year] = '2004'"));
    Exec(QStringLiteral("UPDATE MachRecs SET [Year] = '2004'"));
    SowWheat(nullptr);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT CropCode FROM FertRecs")), QStringList{"#"});
}

TEST(CropCostSplit, SurplusAreasAndAmounts)
{
    struct Case {
        double area, crop;
        bool split;
        double newArea, splitArea, newCost, splitCost;
    };
    for (const Case& c : {Case{30, 20, true, 20, 10, 200, 100}, Case{10, 10, false, 10, 0, 300, 0}, Case{10.0000005, 10, false, 10.0000005, 0, 300, 0},
                          Case{5, 10, false, 5, 0, 300, 0}, Case{0, 10, false, 0, 0, 300, 0}}) {
        // A record larger than the crop's area is split and its cost shared by area: 300 over 30
        // ha with 20 sown gives 200 and 100. An excess of 0.0000005 ha counts as equal. A smaller
        // or zero area goes whole with the full 300.
        const TCropFixSplit s = CropFixSplit(c.area, c.crop);
        double newCost = 0, splitCost = 0;
        CropFixAmounts(s, 300, newCost, splitCost);
        EXPECT_EQ(s.Split, c.split) << c.area;
        // The tolerance is finer than that tiny excess, so a NewArea rounded to 10 would fail.
        EXPECT_NEAR(s.NewArea, c.newArea, 1e-9) << c.area;
        EXPECT_NEAR(s.SplitArea, c.splitArea, 1e-9) << c.area;
        EXPECT_NEAR(newCost, c.newCost, 1e-3) << c.area;
        EXPECT_NEAR(splitCost, c.splitCost, 1e-3) << c.area;
    }
}

} // namespace
