// The fodder, hay and straw page: the quantities and income of a row, packages, the whole row on every
// area, the hay split of a part-cut sowing and a hay cut without a sowing record.

#include "Cropping/Entry/HarvOtherPanel.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/ErrorTrap.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

// Checks the split arithmetic without a database or page. Cutting 4 of 10 ha leaves 6 ha, and the
// cost of 1,000 follows the area: 600 kept and 400 cut.
TEST(HaySplit, TheCutTakesItsShareOfTheSowing)
{
    const HaySplit::TSowingShare s = HaySplit::SplitSowing(10, 10, 1000, 4);
    EXPECT_DOUBLE_EQ(s.KeptArea, 6);
    EXPECT_DOUBLE_EQ(s.KeptWorkedArea, 6);
    EXPECT_DOUBLE_EQ(s.KeptCost, 600);
    EXPECT_DOUBLE_EQ(s.CutWorkedArea, 4);
    EXPECT_DOUBLE_EQ(s.CutCost, 400);
    // One hectare of three takes 33.333 of 100. Rounded separately, the sides are 66.67 and 33.33,
    // which still add up to 100.
    const HaySplit::TSowingShare third = HaySplit::SplitSowing(3, 3, 100, 1);
    EXPECT_DOUBLE_EQ(third.KeptCost, 66.67) << "each side to 2 decimals";
    EXPECT_DOUBLE_EQ(third.CutCost, 33.33);
    struct Case {
        double cut, seeded;
        bool perennial, splits;
    };
    // A sowing is split only when the cut is smaller than a seeded area above zero and the crop is
    // not perennial. A cut equal to the seeded area, or larger as in 12 of 10, keeps the sowing
    // whole.
    for (const Case c : {Case{4, 10, false, true}, Case{10, 10, false, false}, Case{4, 10, true, false}, Case{4, 0, false, false}, Case{12, 10, false, false}})
        EXPECT_EQ(HaySplit::SplitsSowing(c.cut, c.seeded, c.perennial), c.splits) << c.cut << " of " << c.seeded << (c.perennial ? " perennial" : "");
}

// A plain combo is refused with an exception instead of being left empty, so a wrongly typed
// control shows up at once.
TEST(HaySplit, VarietiesFillOnlyADataAwareCombo)
{
    TComboBox plain;
    EXPECT_THROW(FillHarvestVarieties(&plain), EBadParam);
}

// Oats sown on Creek's crop A over 10 ha for 1,000, a forage sorghum that is cut for fodder, and half-tonne bales.
class HarvOtherFixture : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The variety's ID is the crop's ID times 10 plus 1, so Oats 905 has variety 9051. The
        // crop rows, AddSowing and Open repeat that number literally and must change with it.
        for (const auto& [crop, name, fodder] : {std::tuple{905, "Oats", false}, std::tuple{906, "Forage sorghum", true}}) {
            Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, HarvestUnit, HarvestUnitPer, Fodder) VALUES (1, %1, '%2', "
                                "'Cereal', 3, 11, %3)")
                     .arg(crop)
                     .arg(QString::fromLatin1(name))
                     .arg(fodder ? QStringLiteral("True") : QStringLiteral("False")));
            Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, %1, %2, 'Yarran', True)")
                     .arg(crop * 10 + 1)
                     .arg(crop));
        }
        for (const char* season : {"2004", "2005", "2006"})
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 21, '%1', 'A', 905, "
                                "9051, 10, True)")
                     .arg(QString::fromLatin1(season)));
        // Multiples 0.5 makes one bale half a tonne, which is what the package test converts by.
        Exec(QStringLiteral("INSERT INTO Packages (ClientID, PackID, PackName, ShortName, UnitID, Multiples, HarvestUnit) VALUES (1, 78, 'Half-tonne bale', "
                            "'HTB', 3, 0.5, True)"));
    }
    // Records the sowing of crop A that a hay cut may split. The area fills both Area and
    // WorkedArea, because arg replaces every occurrence of the marker %2. Job 500 differs from the
    // page's job 9001, which lets a test tell the original sowing from one made by the cut.
    void AddSowing(double area, double cost)
    {
        Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, WorkedArea, TotCst, PABRID, "
                            "URI) VALUES (1, 500, %1, '2005', 21, 'A', 905, 9051, %2, %2, %3, 0, 'sow-1')")
                 .arg(double(EncodeDate(2004, 5, 20)))
                 .arg(area)
                 .arg(cost));
    }
    static double Value(TDataSet* rows, const char* field) { return rows->FieldByName(QString::fromLatin1(field))->AsFloat(); }
};

// The page outside a running wizard.
class HarvOtherPage : public HarvOtherFixture {
protected:
    // Does what the earlier wizard pages would have done and then brings the page up to its first
    // display. Each pair in areas is a paddock and its worked hectares. The tests pass activity 8
    // with operation 1142 for fodder and activity 10 with operation 1140 for hay.
    void Open(int activity, int operation, const std::vector<std::pair<int, double>>& areas)
    {
        Operation.OperationID = operation;
        // WizardData keeps only the address, so the operation is a member of the fixture; a local
        // would be gone once Open returned.
        WizardData.Operation = &Operation;
        WizardData.AreaList = new TAreaList;
        WizardData.Year = QStringLiteral("2005");
        WizardData.TheDate = EncodeDate(2005, 3, 12);
        WizardData.JobNo = 9001;
        for (const auto& [pdk, worked] : areas) {
            auto* area = new TAreaInfo;
            area->LoadForPaddock(pdk);
            // Set after LoadForPaddock so that these values stand, whatever the load put in the
            // fields.
            area->Year = WizardData.Year;
            area->CropCode = QStringLiteral("A");
            area->CropID = 905;
            area->VarietyID = 9051;
            area->WorkedArea = worked;
            WizardData.AreaList->Add(area);
        }
        // Needs the complete list, and has to come before the page, whose yields and totals are
        // worked out over the summed area.
        UpdateWizardAreaTotals();
        page = std::make_unique<THarvOtherPanelForm>(nullptr, activity);
        // The handlers run in the order Create, New, Entry. The row that the area's variety starts
        // is expected as soon as Open returns.
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
        page->kxWizardPanel1Entry();
        rows = page->NewRecs;
    }
    void TearDown() override
    {
        page.reset();
        // The areas were allocated one by one in Open, so they are freed before the list that
        // holds them.
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        // The operation belongs to this fixture and dies with it, so the global pointer to it is
        // cleared.
        WizardData.Operation = nullptr;
        HarvOtherFixture::TearDown();
    }
    PadWizard::TOperation Operation;
    std::unique_ptr<THarvOtherPanelForm> page;
    TDataSet* rows = nullptr;
};

// Checks which field gives way when another is typed: units follow the yield, the price follows a
// typed income, and the yield follows typed units.
TEST_F(HarvOtherPage, FodderYieldPriceAndIncomeFollowEachOther)
{
    Open(8, 1142, {{21, 25}});
    ASSERT_EQ(rows->RecordCount(), 1) << "the area's variety starts a row";
    EXPECT_EQ(rows->FieldByName("CropId")->AsInteger(), 905);
    EXPECT_TRUE(rows->FieldByName("LockedUp")->Visible()) << "fodder records the lock-up";
    rows->Edit();
    rows->FieldByName("UnitPrice")->SetAsFloat(40);
    rows->FieldByName("YieldPer")->SetAsFloat(3);
    EXPECT_DOUBLE_EQ(Value(rows, "TotUnits"), 75) << "3 a hectare over 25 ha";
    EXPECT_DOUBLE_EQ(Value(rows, "Income"), 3000);
    // The units stay at 75, so the price moves: 3,300 / 75 = 44. With 50 units typed next, the
    // price is kept, the yield becomes 50 / 25 = 2 and the income 50 x 44 = 2,200.
    rows->FieldByName("Income")->SetAsFloat(3300);
    EXPECT_DOUBLE_EQ(Value(rows, "UnitPrice"), 44);
    rows->FieldByName("TotUnits")->SetAsFloat(50);
    EXPECT_DOUBLE_EQ(Value(rows, "YieldPer"), 2);
    EXPECT_DOUBLE_EQ(Value(rows, "Income"), 2200);
    rows->Post();
}

TEST_F(HarvOtherPage, PackagesArePostedInTonnesAndEveryAreaCarriesTheWholeRow)
{
    Open(8, 1142, {{21, 30}, {22, 10}});
    rows->Edit();
    // The package comes first, so that the units and price typed after it are per bale. Posting
    // converts both: 10 x 0.5 = 5 t and 60 / 0.5 = 120, which leaves the income at 600.
    rows->FieldByName("PackID")->SetAsInteger(78);
    rows->FieldByName("TotUnits")->SetAsFloat(10);
    rows->FieldByName("UnitPrice")->SetAsFloat(60);
    EXPECT_EQ(page->GetUnitText(), QStringLiteral("U"));
    rows->Post();
    // Exit hands the package on to WizardData, and Post then writes the records, the same order in
    // every test of this page.
    page->kxWizardPanel1Exit();
    EXPECT_EQ(WizardData.DefaultCostPackID, 78);
    page->kxWizardPanel1Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, HarvType, CropCode, Area, TotUnits, UnitPrice, Income FROM HarvRecsOther ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|F|A|30|5|120|600"), QStringLiteral("22|F|A|10|5|120|600")}))
        << "10 bales of half a tonne at 60 each: 5 t at 120, the whole row on each area";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CropRecs")).toInt(), 0) << "fodder never splits a sowing";
}

// The 10 ha sowing is cut on 4 ha only, so posting must divide the sowing record, divide the crop
// of that season and file the hay under the new crop code.
TEST_F(HarvOtherPage, HayFromPartOfASowingGetsASowingOfItsOwn)
{
    AddSowing(10, 1000);
    Open(10, 1140, {{21, 4}});
    // Expects no form or message: the split goes ahead without asking.
    TTestScript script;
    rows->Edit();
    rows->FieldByName("TotUnits")->SetAsFloat(12);
    rows->Post();
    EXPECT_FALSE(rows->FieldByName("LockedUp")->Visible());
    page->kxWizardPanel1Exit();
    page->kxWizardPanel1Post();
    // The comparisons in the query come back as -1 for true and 0 for false. Crop A therefore
    // keeps job 500 while B has another, and both keep the sowing date of 20 May 2004.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, Area, WorkedArea, TotCst, JobNo = 500, TheDate = %1 FROM CropRecs ORDER BY CropCode")
                       .arg(double(EncodeDate(2004, 5, 20)))),
              (QStringList{QStringLiteral("A|6|6|600|-1|-1"), QStringLiteral("B|4|4|400|0|-1")}))
        << "the sowing keeps 6 ha; the cut 4 ha is a sowing of its own on the first free code, a job of its own, sown the same day";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, HarvType, CropCode, Area, TotUnits FROM HarvRecsOther")), QStringList{QStringLiteral("21|H|B|4|12")});
    // The season's crop rows are divided like the sowing, 6 and 4 ha, and only the cut part is
    // marked as hay.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, Area, HarvType FROM CropStats WHERE PdkID = 21 AND [Year] = '2005' ORDER BY CropCode")),
              (QStringList{QStringLiteral("A|6|NULL"), QStringLiteral("B|4|H")}));
}

// Two ways to avoid a split: first the cut takes all 10 ha, then it takes 4 of 10 ha of a
// perennial crop.
TEST_F(HarvOtherPage, HayFromTheWholeSowingOrAPerennialKeepsTheCrop)
{
    AddSowing(10, 1000);
    for (const bool perennial : {false, true}) {
        // Clears the hay of the first pass, since the query below expects a single row.
        Exec(QStringLiteral("DELETE FROM HarvRecsOther"));
        // Set before Open so that the crop already counts as perennial when the page loads its
        // areas.
        Exec(QStringLiteral("UPDATE CropStats SET PerennialID = %1 WHERE PdkID = 21").arg(perennial ? 77 : 0));
        Open(10, 1140, {{21, perennial ? 4 : 10}});
        rows->Edit();
        rows->FieldByName("TotUnits")->SetAsFloat(12);
        rows->Post();
        page->kxWizardPanel1Exit();
        page->kxWizardPanel1Post();
        EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, Area, TotCst FROM CropRecs")), QStringList{QStringLiteral("A|10|1000")}) << perennial;
        EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, HarvType FROM HarvRecsOther")), QStringList{QStringLiteral("A|H")}) << perennial;
        // Open allocates a new list each time, so the first one must be released within the loop.
        // The page goes before the list it works with, as in TearDown.
        page.reset();
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
    }
}

using HarvOtherRoad = HarvOtherFixture;

// Goes through the real wizard, because the subject is what Finish does when posting fails.
// AddSowing is left out on purpose, so the hay cut finds no sowing to measure itself against.
TEST_F(HarvOtherRoad, HayWithoutASowingRecordStopsTheFinishAndPostsNothing)
{
    TTestScript script;
    // The lambda runs while the wizard is open inside ShowPadWizard. The two messages scripted
    // below it appear during Finish, before the lambda ends.
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Hay Production"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Hay Production"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        Next(wizard);
        auto* areas = dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data());
        // Inside a lambda a fatal assertion leaves only the lambda, not the test, so the checks
        // after ShowPadWizard still run.
        ASSERT_NE(areas, nullptr);
        MarkNode(areas->moCroppedAreas, [](const TAreaInfo& area) { return area.PdkID == 21; });
        Next(wizard);
        auto* page = dynamic_cast<THarvOtherPanelForm*>(WizardForm->CurrentForm.data());
        ASSERT_NE(page, nullptr) << "the hay page follows the area page";
        EXPECT_EQ(page->DialogTitle->Caption().left(14), QStringLiteral("Hay Production"));
        TDataSet* rows = page->NewRecs;
        ASSERT_EQ(rows->RecordCount(), 1);
        rows->Edit();
        rows->FieldByName("TotUnits")->SetAsFloat(12);
        rows->Post();
        // The failed Finish leaves the wizard open, which is why it has to be closed with Cancel
        // afterwards.
        EXPECT_THROW(Finish(wizard), EAbort);
        // Counted before Cancel, which shows that the failed Finish itself kept nothing and that
        // closing the wizard did not do the tidying.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM HarvRecsOther")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CropRecs")).toInt(), 0);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("Seeding record for crop not found?!")).Answer(mrAbort);
    script.ExpectMessage(QStringLiteral("The job was not saved: none of its activity information was kept."));
    TDateTime date = EncodeDate(2005, 3, 1);
    // The result is false because no job was saved.
    EXPECT_FALSE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM HarvRecsOther")).toInt(), 0);
}

} // namespace
