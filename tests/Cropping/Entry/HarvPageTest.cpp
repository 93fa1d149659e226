// The harvest page: a delivery over three areas posted load by load with each area's own quantity, the
// manual tasks of the delivery shared by what each area harvested, the split that does not add up, the
// prices a typed total sets, packages, the average yield of a budget, cotton over two areas, the
// monitoring picker and the wording of harvest uses.

#include "Cropping/Entry/HarvPanel.h"
#include "Shared/CropAreas/HarvestUse.h"
#include "Cropping/Entry/ManuPanel.h"
#include "Cropping/Entry/PickHarvMon.h"
#include "Cropping/Entry/PickHarvQtyPerArea.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

#include <QScopeGuard>

namespace {

// Codes match in either case but only as a whole: "CS" is not read as "C". An unknown or empty
// code gives an empty text and no error.
TEST(HarvestUse, EachCodeHasItsWordsWhateverTheCase)
{
    struct Case {
        const char* code;
        const char* text;
    };
    for (const Case c : {Case{"C", "Sold Commercially"}, Case{"f", "On Farm Stock Feed"}, Case{"s", "On Farm Crop Seed"}, Case{"X", ""}, Case{"", ""},
                         Case{"CS", ""}})
        EXPECT_EQ(GetHarvestUseText(QString::fromLatin1(c.code)), QString::fromLatin1(c.text)) << c.code;
}

// The typed total divided by the units is the new net price. What it lies below the old price is
// added to the discounts, what it lies above is added to the premiums, and the other side keeps
// its value.
TEST(HarvestPrices, ATypedTotalMovesTheDifferenceToDiscountsOrPremiums)
{
    // The first line holds the arguments in the order FromTypedTotal takes them, the second the
    // expected results.
    struct Case {
        double unitPrice, units, base, discounts, premiums, total;
        double wantDiscounts, wantPremiums, wantPrice;
        bool changed;
    };
    // In the third row the price was 9, a base of 10 less a discount of 1. A total of 1,200 for
    // 100 units makes it 12, so the premium becomes 3 and the discount stays: 10 + 3 - 1 = 12.
    // Where nothing can be worked out, the old values come back with Changed false.
    const Case cases[] = {
        {10, 100, 10, 0, 0, 900, 1, 0, 9, true},      // lower: a discount
        {10, 100, 10, 0, 0, 1100, 0, 1, 11, true},    // higher: a premium
        {9, 100, 10, 1, 0, 1200, 1, 3, 12, true},     // a premium over the discount
        {13, 100, 10, 0, 3, 1200, 1, 3, 12, true},    // a discount under the premium
        {13, 100, 10, 0, 3, 1500, 0, 5, 15, true},    // more premium
        {0, 100, 10, 0, 0, 900, 0, 0, 0, false},      // no net price: nothing
        {10, 0, 10, 0, 0, 900, 0, 0, 10, false},      // no units: nothing
        {10, 100, 0, 0, 0, 900, 0, 0, 9, true},       // no base price: the price alone
        {10, 3, 10, 0, 0, 29, 0.33, 0, 29.0 / 3, true}, // to 2 decimals
    };
    for (const Case& c : cases) {
        const HarvPrices::TLoadPrices p = HarvPrices::FromTypedTotal(c.unitPrice, c.units, c.base, c.discounts, c.premiums, c.total);
        EXPECT_EQ(p.Changed, c.changed) << c.total;
        EXPECT_NEAR(p.Discounts, c.wantDiscounts, 1e-9) << c.total;
        EXPECT_NEAR(p.Premiums, c.wantPremiums, 1e-9) << c.total;
        EXPECT_NEAR(p.UnitPrice, c.wantPrice, 1e-9) << c.total;
        // Without a base price the parts cannot add up to the net price, so those cases are left
        // out. The tolerance is half a cent because only the discount is rounded: 10 - 0.33 =
        // 9.67, against an exact price of 29 / 3 = 9.6667.
        if (c.changed && c.base > 0) {
            EXPECT_NEAR(HarvPrices::NetPrice(c.base, p.Premiums, p.Discounts), p.UnitPrice, 0.005) << "the prices add up to the typed one: " << c.total;
        }
    }
}

// Wheat harvested in tonnes with two monitoring items, sown on North (10 ha), South (20 ha) and West
// (70 ha); carting is paid 2 a harvested tonne to a contractor.
class HarvFixture : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, HarvestUnit, HarvestUnitPer, SpecialHarvestUnits) VALUES (1, 901, "
                            "'Wheat', 'Cereal', 3, 11, False)"));
        // Items 1 and 2 are the ones the monitoring tests expect to find for crop 901.
        for (int item : {1, 2})
            Exec(QStringLiteral("INSERT INTO HarvMonSel (ClientID, CropID, HarvMonID) VALUES (1, 901, %1)").arg(item));
        // Class H2 brings its base price of 250 into a load when the class is chosen.
        Exec(QStringLiteral("INSERT INTO HarvestClasses (ClientID, CropID, Class, BasePrice, IsCurrent) VALUES (1, 901, 'H2', 250, True)"));
        // One size fills every area column, and the three add up to 100 ha. Each paddock's
        // hectares are therefore also its percentage of the delivery: 10, 20 and 70.
        for (const auto& [id, name, size] : {std::tuple{31, "North", 10}, std::tuple{32, "South", 20}, std::tuple{33, "West", 70}}) {
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, %1, 1, '%2', %3, %3, %3, True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name))
                     .arg(size));
            for (const char* season : {"2004", "2005", "2006"}) {
                Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '%2')").arg(id).arg(QString::fromLatin1(season)));
                Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '%2', 'A', 901, "
                                    "-1, %3, True)")
                         .arg(id)
                         .arg(QString::fromLatin1(season))
                         .arg(size));
            }
        }
        // Machinery, fuel and labour all cost 0, so the whole cost of this task is the contract
        // rate of 2.
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, Labour, "
                            "LabourCostType, Contract, ContractCostType, DefaultHaHr, IsCurrent) VALUES (1, 603, 'Carting', True, 0, 0, 'A', 0, 'A', 0, 'A', "
                            "2, 'H', 0, True)"));
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork"));
    }
    void TearDown() override
    {
        // Both are globals that single tests change, such as the budget mode, and they would
        // otherwise carry over into the next test.
        ProgramFlags.BrenmoorCompanyFlag = false;
        PABRState = TPABRState();
        PadWizardFixture::TearDown();
    }
    // Ticks exactly the activities named.
    static void TickPages(TForm& wizard, const QStringList& captions)
    {
        auto* list = FindControl<TCheckListBox>(&wizard, QStringLiteral("ActivitiesList"));
        ASSERT_NE(list, nullptr);
        // ToggleCheck flips a box, so only those in the wrong state are touched; a box that is
        // already right would be turned the wrong way.
        for (int i = 0; i < list->Items().Count(); ++i)
            if (list->Checked(i) != captions.contains(list->Items()[i]))
                list->ToggleCheck(i);
    }
    // From the first page over the area page with the crops of the paddocks to the harvest page.
    static THarvPanelForm* ToHarvestPage(TForm& wizard, const std::vector<int>& paddocks, const QStringList& pages)
    {
        // The operation is chosen before the pages are ticked, so TickPages works on the list as
        // that choice leaves it.
        ChooseOperation(wizard, QStringLiteral("Harvest Delivery"));
        TickPages(wizard, pages);
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        Next(wizard);
        auto* areas = dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data());
        // This function returns a pointer, so ASSERT_NE, which returns no value, cannot be used.
        // The failure is recorded and null returned for the caller to assert on.
        if (!areas) {
            ADD_FAILURE() << "the area page follows the first page";
            return nullptr;
        }
        for (int pdk : paddocks)
            MarkNode(areas->moCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
        Next(wizard);
        // Null when another page follows the areas, which is why each caller checks the result
        // first.
        return dynamic_cast<THarvPanelForm*>(WizardForm->CurrentForm.data());
    }
    // Reads how one load is divided, one "area key|quantity" text per area. The rows lie in the
    // local work database until the delivery is posted, hence the second argument.
    QStringList Split(int key)
    {
        return Rows(QStringLiteral("SELECT PdkIDYearCropCode, Qty FROM HarvRecsQtyPerAreaWork WHERE HarvQtyPerAreaKey = %1 ORDER BY PdkIDYearCropCode").arg(key),
                    QStringLiteral("TavWorkLocal"));
    }
    static double Value(TDataSet* rows, const char* field) { return rows->FieldByName(QString::fromLatin1(field))->AsFloat(); }
};

using HarvRoad = HarvFixture;

// Follows a delivery of two loads of 100 t through the whole wizard: entry, division over the
// areas, monitoring, the check on leaving the page, manual tasks and the saved records.
TEST_F(HarvRoad, TwoLoadsOverThreeAreasAreSixRecordsOfEachAreasShare)
{
    QString season;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        THarvPanelForm* page = ToHarvestPage(wizard, {31, 32, 33}, {QStringLiteral("Harvest Delivery"), QStringLiteral("Manual Tasks")});
        ASSERT_NE(page, nullptr) << "the harvest page follows the area page";
        // Read back from the wizard because the season is part of each area's key in the split, as
        // in 31, the season, then A.
        season = WizardData.Year;
        EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 100);
        EXPECT_TRUE(page->QtyPerAreaPicker()) << "three areas of one crop split each load";
        EXPECT_EQ(page->DialogTitle->Caption(), QStringLiteral("Harvest Delivery"));
        TDataSet* rows = page->NewRecs;
        rows->Append();
        EXPECT_EQ(rows->FieldByName("Monitoring")->AsString(), QStringLiteral("(space)"));
        rows->FieldByName("Class")->SetAsString(QStringLiteral("H2"));
        EXPECT_DOUBLE_EQ(Value(rows, "BasePrice"), 250) << "the class's base price";
        rows->FieldByName("TotUnits")->SetAsFloat(100);
        EXPECT_DOUBLE_EQ(Value(rows, "TotalValue"), 25000);
        rows->Post();
        // The key ties a load to its split rows. It is read again for the second load, which must
        // have a key of its own.
        const int firstLoad = rows->FieldByName("HarvQtyPerAreaKey")->AsInteger();
        // Opens the quantity picker and returns once the script has pressed OK. By then the load
        // is divided by worked area: 10, 20 and 70 of 100 t.
        page->QtyPerAreaDlg->Click();
        EXPECT_EQ(Split(firstLoad).join(','), QStringLiteral("31%1A|10,32%1A|20,33%1A|70").arg(season));
        // The scripted picker puts 12.5 in the first item here, before the next load is added, so
        // that there is a value to copy.
        page->MonitoringDlg->Click();
        rows->Append();
        EXPECT_DOUBLE_EQ(Value(rows, "TotUnits"), 100) << "a second load starts as the first";
        EXPECT_EQ(rows->FieldByName("Class")->AsString(), QStringLiteral("H2"));
        // The copied monitoring rows hang on this key, so the new load must have one before it is
        // posted.
        EXPECT_NE(rows->FieldByName("HarvRecsKey")->AsInteger(), 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT HarvMonID, MonItemValue FROM HarvRecsMonWork WHERE HarvRecsKey = %1 ORDER BY HarvMonID")
                           .arg(rows->FieldByName("HarvRecsKey")->AsInteger()),
                       QStringLiteral("TavWorkLocal")),
                  (QStringList{QStringLiteral("1|12.5"), QStringLiteral("2|0")}))
            << "with the monitoring values of the load before";
        rows->Post();
        const int secondLoad = rows->FieldByName("HarvQtyPerAreaKey")->AsInteger();
        EXPECT_NE(secondLoad, firstLoad);

        // 99 of a load of 100 keeps the page.
        Exec(QStringLiteral("UPDATE HarvRecsQtyPerAreaWork SET Qty = 69 WHERE HarvQtyPerAreaKey = %1 AND PdkIDYearCropCode LIKE '33%'").arg(secondLoad),
             QStringLiteral("TavWorkLocal"));
        // The areas now hold 10 + 20 + 69 = 99 of a load of 100. Leaving the page shows the
        // message with the 99 and aborts, so the wizard must not move on.
        EXPECT_THROW(Next(wizard), EAbort);
        EXPECT_EQ(WizardForm->CurrentForm.data(), page) << "the wizard stays on the harvest page";
        // Restores the full 100, after which the same Next goes through.
        Exec(QStringLiteral("UPDATE HarvRecsQtyPerAreaWork SET Qty = 70 WHERE HarvQtyPerAreaKey = %1 AND PdkIDYearCropCode LIKE '33%'").arg(secondLoad),
             QStringLiteral("TavWorkLocal"));
        Next(wizard);
        // Both loads together, 200 t, are handed on with their unit as the quantity that the
        // manual tasks are costed by.
        EXPECT_DOUBLE_EQ(WizardData.AppliedQuantity, 200);
        EXPECT_EQ(WizardData.CostingUnitID, 3);
        auto* manual = dynamic_cast<TManuPanelForm*>(WizardForm->CurrentForm.data());
        ASSERT_NE(manual, nullptr) << "the manual tasks page follows";
        TDataSet* tasks = manual->NewRecs;
        tasks->Append();
        // Choosing the task brings in the delivered quantity and spreads the cost over the area: 2
        // x 200 t = 400, which over 100 ha is 4 a hectare.
        tasks->FieldByName("MethodID")->SetAsInteger(603);
        EXPECT_DOUBLE_EQ(Value(tasks, "CostUnit"), 200) << "the delivery's tonnes";
        EXPECT_DOUBLE_EQ(Value(tasks, "Contract"), 4) << "2 a tonne for 200 t over 100 ha";
        tasks->Post();
        // Finish saves the job but leaves the wizard open for another, so Cancel only closes it
        // and the result is still true.
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // The two pickers and the message appear while the wizard form is open. They are scripted in
    // the order in which the lambda above brings them up.
    script.ExpectForm(QStringLiteral("PickHarvQtyPerAreaForm")).Do([](TForm& form) {
        EXPECT_EQ(static_cast<TPickHarvQtyPerAreaForm&>(form).lbAllocated->Caption(), QStringLiteral("100 Tonnes allocated"));
    }).Click(QStringLiteral("OK"));
    script.ExpectForm(QStringLiteral("PickHarvMonForm")).Do([](TForm& form) {
        auto& picker = static_cast<TPickHarvMonForm&>(form);
        EXPECT_EQ(picker.Caption(), QStringLiteral("Harvest Monitoring"));
        TDataSet* rows = picker.tbPickRecs;
        EXPECT_EQ(rows->RecordCount(), 2) << "one row per monitoring item of the crop";
        rows->First();
        EXPECT_EQ(rows->FieldByName("Item")->AsString(), QStringLiteral("Moisture (%)"));
        rows->Edit();
        // This reading is the one the second load is expected to start with, and it ends up in six
        // of the saved records.
        rows->FieldByName("MonItemValue")->SetAsFloat(12.5);
        rows->Post();
    }).Click(QStringLiteral("OK"));
    script.ExpectMessage(QStringLiteral("You have specified a total allocation of quantities over your selected areas of...\n\n99")).Answer(mrOk);

    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
    // Each load becomes one record per area with that area's share, and Area is stored as 0. The
    // loads had no receipt typed, so they are numbered 1 and 2 on each paddock.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, Receipt, Class, Area, TotUnits, UnitPrice FROM HarvRecs ORDER BY PdkID, Receipt")),
              (QStringList{QStringLiteral("31|A|1|H2|0|10|250"), QStringLiteral("31|A|2|H2|0|10|250"), QStringLiteral("32|A|1|H2|0|20|250"),
                           QStringLiteral("32|A|2|H2|0|20|250"), QStringLiteral("33|A|1|H2|0|70|250"), QStringLiteral("33|A|2|H2|0|70|250")}));
    // 200 t at 250 make 50,000. Had each of the three areas carried the whole loads, the sum would
    // be 150,000.
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT SUM(TotUnits * UnitPrice) FROM HarvRecs")).toDouble(), 50000) << "the delivery's income once";
    // Two loads on three areas make six records, each with two items, so twelve rows. Half of them
    // are the first item with its 12.5.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM HarvRecsMon INNER JOIN HarvRecs ON HarvRecsMon.HarvRecsKey = HarvRecs.HarvRecsKey")).toInt(), 12)
        << "each record its own copy of the load's two readings";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM HarvRecsMon WHERE MonItemValue = 12.5")).toInt(), 6);
    // The 400 for carting is divided by the tonnes each paddock delivered, giving 40, 80 and 280.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, TotCst FROM ManuRecs ORDER BY PdkID")),
              (QStringList{QStringLiteral("31|40"), QStringLiteral("32|80"), QStringLiteral("33|280")}))
        << "the carting shared 10, 20 and 70 % by the tonnes harvested";
}

// With this flag set there is no picker for the quantities, and the load is divided by worked area
// without asking. The second pass has a single paddock, which needs no division.
TEST_F(HarvRoad, ABrenmoorSplitFollowsTheAreasAndOneAreaTakesTheWholeLoad)
{
    ProgramFlags.BrenmoorCompanyFlag = true;
    for (const bool threeAreas : {true, false}) {
        // Both passes use the same database, so the records of the first are removed before the
        // second is checked.
        Exec(QStringLiteral("DELETE FROM HarvRecs"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            THarvPanelForm* page = threeAreas ? ToHarvestPage(wizard, {31, 32, 33}, {QStringLiteral("Harvest Delivery")})
                                              : ToHarvestPage(wizard, {32}, {QStringLiteral("Harvest Delivery")});
            ASSERT_NE(page, nullptr);
            EXPECT_FALSE(page->QtyPerAreaPicker());
            TDataSet* rows = page->NewRecs;
            rows->Append();
            // A typed receipt is kept as it is and repeated on the record of each area, unlike the
            // numbering of loads that have none.
            rows->FieldByName("Receipt")->SetAsString(QStringLiteral("T-7"));
            rows->FieldByName("TotUnits")->SetAsFloat(threeAreas ? 100 : 12.5);
            rows->Post();
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime date = EncodeDate(2005, 3, 1);
        EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
        script.Verify();
        const QStringList expected = threeAreas ? QStringList{QStringLiteral("31|T-7|0|10"), QStringLiteral("32|T-7|0|20"), QStringLiteral("33|T-7|0|70")}
                                                : QStringList{QStringLiteral("32|T-7|0|12.5")};
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Receipt, Area, TotUnits FROM HarvRecs ORDER BY PdkID")), expected);
    }
}

// The page outside a running wizard over one or two areas of the crop.
class HarvPage : public HarvFixture {
protected:
    // Stands in for the area page: builds the list of areas for crop A, adds up their hectares and
    // starts the page as the wizard would. Each pair is a paddock and its worked hectares, which
    // may differ from the paddock's size, as with 30 ha on South.
    void Open(const std::vector<std::pair<int, double>>& areas)
    {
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
            area->CropID = 901;
            area->WorkedArea = worked;
            WizardData.AreaList->Add(area);
        }
        // Comes after the last area and before the page, which works out its averages and shares
        // from the totals.
        UpdateWizardAreaTotals();
        page = std::make_unique<THarvPanelForm>(nullptr);
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
        page->kxWizardPanel1Entry();
        rows = page->NewRecs;
    }
    void TearDown() override
    {
        // The page is dropped while its areas still exist, then the areas, then the list. The base
        // TearDown, which also resets the global flags, runs last.
        page.reset();
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        HarvFixture::TearDown();
    }
    std::unique_ptr<THarvPanelForm> page;
    TDataSet* rows = nullptr;
};

// Checks the price rule of FromTypedTotal through the fields of the page, where each assignment
// sets off the next calculation.
TEST_F(HarvPage, TypingTheTotalValueSetsDiscountsOrPremiums)
{
    Open({{32, 20}});
    rows->Append();
    rows->FieldByName("TotUnits")->SetAsFloat(100);
    rows->FieldByName("BasePrice")->SetAsFloat(10);
    EXPECT_DOUBLE_EQ(Value(rows, "UnitPrice"), 10);
    EXPECT_DOUBLE_EQ(Value(rows, "TotalValue"), 1000);
    struct Step {
        double typed, discounts, premiums, price;
    };
    for (const Step s : {Step{900, 1, 0, 9}, Step{1100, 0, 1, 11}}) {
        // Brings the net price back to the base of 10 before each step, so that 900 gives a
        // discount of 1 and 1,100 a premium of 1 independently of each other.
        rows->FieldByName("Discounts")->SetAsFloat(0);
        rows->FieldByName("Premiums")->SetAsFloat(0);
        ASSERT_DOUBLE_EQ(Value(rows, "UnitPrice"), 10);
        rows->FieldByName("TotalValue")->SetAsFloat(s.typed);
        EXPECT_DOUBLE_EQ(Value(rows, "Discounts"), s.discounts) << s.typed;
        EXPECT_DOUBLE_EQ(Value(rows, "Premiums"), s.premiums) << s.typed;
        EXPECT_DOUBLE_EQ(Value(rows, "UnitPrice"), s.price) << s.typed;
        // The recalculated price must lead back to the total as typed and not overwrite it.
        EXPECT_DOUBLE_EQ(Value(rows, "TotalValue"), s.typed) << s.typed;
    }
    // Takes the net price to 0 by clearing all its parts. A total of 700 for 100 units then has no
    // price to be compared with, so the price and the discounts stay at 0.
    rows->FieldByName("Discounts")->SetAsFloat(0);
    rows->FieldByName("BasePrice")->SetAsFloat(0);
    rows->FieldByName("Premiums")->SetAsFloat(0);
    ASSERT_DOUBLE_EQ(Value(rows, "UnitPrice"), 0);
    rows->FieldByName("TotalValue")->SetAsFloat(700);
    EXPECT_DOUBLE_EQ(Value(rows, "UnitPrice"), 0) << "without a net price a typed value changes nothing else";
    EXPECT_DOUBLE_EQ(Value(rows, "Discounts"), 0);
    // The row was only a means of trying out the calculation and is dropped unposted.
    rows->Cancel();
}

TEST_F(HarvPage, PackagesArePostedPerUnit)
{
    // Has to be in place before Open, since the package column is expected to be visible as soon
    // as the page is up.
    Exec(QStringLiteral("UPDATE CropNames SET SpecialHarvestUnits = True WHERE CropID = 901"));
    Exec(QStringLiteral("INSERT INTO Packages (ClientID, PackID, PackName, ShortName, UnitID, Multiples, HarvestUnit) VALUES (1, 77, 'Tote of 20', 'T20', 3, "
                        "20, True)"));
    Open({{32, 20}});
    EXPECT_TRUE(rows->FieldByName("PackID")->Visible()) << "the crop is harvested in packages";
    rows->Append();
    rows->FieldByName("PackID")->SetAsInteger(77);
    rows->FieldByName("TotUnits")->SetAsFloat(5);
    rows->FieldByName("BasePrice")->SetAsFloat(500);
    EXPECT_EQ(page->GetUnitTypeText(), QStringLiteral("U"));
    EXPECT_EQ(page->GetUnitLongText(), QStringLiteral("Tote of 20"));
    // The row itself is kept in totes; the conversion comes with the page's Post. Five totes of 20
    // are 100 t, and 500 a tote is 500 / 20 = 25 a tonne, so the value stays 2,500.
    rows->Post();
    page->kxWizardPanel1Exit();
    EXPECT_EQ(WizardData.DefaultCostPackID, 77);
    page->kxWizardPanel1Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, PackID, TotUnits, UnitPrice, Receipt FROM HarvRecs")), QStringList{QStringLiteral("32|77|100|25|1")});
}

TEST_F(HarvPage, ABudgetsAverageYieldSetsTheLoad)
{
    // Set before Open, as the column for the average yield is checked straight after it.
    // HarvFixture resets the mode in TearDown.
    PABRState.PABRMode = amBudget;
    Open({{31, 10}, {32, 30}});
    ASSERT_TRUE(rows->FieldByName("AvgUnitsPerHa")->Visible()) << "a budget entry shows the average yield";
    rows->Append();
    // The average and the load set each other over the 40 ha in total: 3 x 40 = 120, and the other
    // way round 80 / 40 = 2.
    rows->FieldByName("AvgUnitsPerHa")->SetAsFloat(3);
    EXPECT_DOUBLE_EQ(Value(rows, "TotUnits"), 120) << "3 a hectare over 40 ha";
    rows->FieldByName("TotUnits")->SetAsFloat(80);
    EXPECT_DOUBLE_EQ(Value(rows, "AvgUnitsPerHa"), 2);
    rows->Post();
}

// Two loads over two areas split unlike the areas: each record carries its area's quantity and the
// loads without an ID are numbered within each area.
TEST_F(HarvPage, EachAreaTakesItsOwnQuantityOfEachLoad)
{
    Open({{31, 10}, {32, 30}});
    for (double total : {100.0, 60.0}) {
        rows->Append();
        rows->FieldByName("TotUnits")->SetAsFloat(total);
        rows->FieldByName("BasePrice")->SetAsFloat(5);
        rows->Post();
    }
    rows->First();
    // Each load has its own key, needed below to give the two loads different splits.
    const int first = rows->FieldByName("HarvQtyPerAreaKey")->AsInteger();
    rows->Next();
    const int second = rows->FieldByName("HarvQtyPerAreaKey")->AsInteger();
    // Throws away the existing splits, so that the rows inserted next are the only ones the page
    // can follow.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsQtyPerAreaWork"));
    // The quantities add up to each load, 80 + 20 = 100 and 0 + 60 = 60, because leaving the page
    // refuses a split that does not. By area the first load would have been 25 and 75, so a page
    // that ignored the rows would be found out.
    for (const auto& [key, pdk, qty] : {std::tuple{first, 31, 80}, std::tuple{first, 32, 20}, std::tuple{second, 31, 0}, std::tuple{second, 32, 60}})
        ExecuteWorkSQL(QStringLiteral("INSERT INTO HarvRecsQtyPerAreaWork (ClientID, HarvQtyPerAreaKey, PdkIDYearCropCode, Qty) VALUES (1, :Key, :Area, :Qty)"),
                       {{"Key", key}, {"Area", HarvQtyAreaKey(pdk, QStringLiteral("2005"), QStringLiteral("A"))}, {"Qty", qty}});
    page->kxWizardPanel1Exit();
    page->kxWizardPanel1Post();
    // An area with no share of a load still gets its record, with 0 units, so the second load is
    // number 2 on both paddocks. The last column shows that each record has a key.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Receipt, TotUnits, UnitPrice, HarvRecsKey IS NULL FROM HarvRecs ORDER BY PdkID, Receipt")),
              (QStringList{QStringLiteral("31|1|80|5|0"), QStringLiteral("31|2|0|5|0"), QStringLiteral("32|1|20|5|0"), QStringLiteral("32|2|60|5|0")}));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT SUM(TotUnits * UnitPrice) FROM HarvRecs")).toDouble(), 800) << "160 t at 5, never counted twice";
}

// Cotton over two areas: both records carry the whole load, the gin rows follow the first area's
// record, and the trash is the row's.
TEST_F(HarvPage, CottonCarriesTheWholeLoadOnEveryAreaAndItsGinRowsOnTheFirst)
{
    Exec(QStringLiteral("UPDATE CropNames SET CropType = 'Cotton', CropName = 'Cotton' WHERE CropID = 901"));
    // The gin row carries key 4242, the same as the delivery inserted into the work table further
    // down; the key is what ties the two together.
    Exec(QStringLiteral("INSERT INTO CottRecs (ClientID, HarvRecsKey) VALUES (1, 4242)"));
    RefreshFarmFilter();
    Open({{31, 10}, {32, 30}});
    ASSERT_TRUE(page->Cotton());
    EXPECT_EQ(page->DialogTitle->Caption(), QStringLiteral("Cotton Harvest Delivery"));
    EXPECT_FALSE(page->QtyPerAreaPicker()) << "cotton is never split";
    EXPECT_FALSE(rows->FieldByName("Class")->Visible());
    // The row was in the work table when the page was entered, as an edited delivery's would be.
    ASSERT_EQ(rows->RecordCount(), 0) << "a new entry starts empty";
    ExecuteWorkSQL(QStringLiteral("INSERT INTO HarvRecsWork (ClientID, Receipt, TotUnits, TotCottonUnits, TrashKg, HarvRecsKey, Monitoring) VALUES (1, 'M17', "
                                  "50, 20, 3, 4242, '(space)')"));
    // The row was written by SQL, past the open data set, which has to be refreshed before it can
    // see it. Entry then runs again with the row in place.
    rows->Refresh();
    page->kxWizardPanel1Entry();
    page->kxWizardPanel1Exit();
    page->kxWizardPanel1Post();
    // Both records repeat the full 50 and 20, because a cotton load is not shared out. The
    // turn-out was not in the inserted row; it comes to 20 / 50 = 40 per cent.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Receipt, TotUnits, TotCottonUnits, TurnOut, TrashKg FROM HarvRecs ORDER BY PdkID")),
              (QStringList{QStringLiteral("31|M17|50|20|40|3"), QStringLiteral("32|M17|50|20|40|3")}));
    // The join gives a single row: the gin row is tied to the record on paddock 31 and not
    // repeated for 32.
    EXPECT_EQ(Rows(QStringLiteral("SELECT HarvRecs.PdkID FROM CottRecs INNER JOIN HarvRecs ON CottRecs.HarvRecsKey = HarvRecs.HarvRecsKey")),
              QStringList{QStringLiteral("31")});
}

TEST_F(HarvPage, TheMonitoringRowsFollowTheCropsItems)
{
    Open({{32, 20}});
    // Load 808 starts with item 2, which the crop has, and item 5, which it does not, and lacks
    // item 1. Load 809 holds item 5 as well, to show that the check keeps to the load it is given.
    ExecuteWorkSQL(QStringLiteral("INSERT INTO HarvRecsMonWork (ClientID, HarvRecsKey, HarvMonID, MonItemValue) VALUES (1, 808, 2, 7)"));
    ExecuteWorkSQL(QStringLiteral("INSERT INTO HarvRecsMonWork (ClientID, HarvRecsKey, HarvMonID, MonItemValue) VALUES (1, 808, 5, 9)"));
    ExecuteWorkSQL(QStringLiteral("INSERT INTO HarvRecsMonWork (ClientID, HarvRecsKey, HarvMonID, MonItemValue) VALUES (1, 809, 5, 9)"));
    ValidateHarvMonItems(808, 901);
    EXPECT_EQ(Rows(QStringLiteral("SELECT HarvRecsKey, HarvMonID, MonItemValue FROM HarvRecsMonWork ORDER BY HarvRecsKey, HarvMonID"), QStringLiteral("TavWorkLocal")),
              (QStringList{QStringLiteral("808|1|0"), QStringLiteral("808|2|7"), QStringLiteral("809|5|9")}))
        << "an item the crop no longer has goes, a missing one comes at 0, another load is left alone";
    TTestScript script;
    script.ExpectForm(QStringLiteral("PickHarvMonForm")).Do([](TForm& form) {
        TDataSet* rows = static_cast<TPickHarvMonForm&>(form).tbPickRecs;
        // The last row is item 2 with its value of 7. The 99 is posted within the picker, so
        // Cancel has to undo a change already stored and not just drop an open edit.
        rows->Last();
        rows->Edit();
        rows->FieldByName("MonItemValue")->SetAsFloat(99);
        rows->Post();
    }).Click(QStringLiteral("btCancel"));
    // False tells the caller that the picker was cancelled.
    EXPECT_FALSE(ShowHarvMonitoring(808, 901));
    EXPECT_EQ(Rows(QStringLiteral("SELECT HarvMonID, MonItemValue FROM HarvRecsMonWork WHERE HarvRecsKey = 808 ORDER BY HarvMonID"), QStringLiteral("TavWorkLocal")),
              (QStringList{QStringLiteral("1|0"), QStringLiteral("2|7")}))
        << "Cancel puts the values back";
}

} // namespace
