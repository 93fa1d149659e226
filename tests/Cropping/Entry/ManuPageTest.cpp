// The manual tasks page: a job over two paddocks posted record by record with its share of hours, cost
// and labour, the cost letters of a task row, a typed total, the hours a task brings, the costing units
// Entry fills and the harvest shares of a delivery.

#include "Cropping/Entry/ManuPanel.h"
#include "Cropping/Entry/PickLabour.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

#include <QScopeGuard>

namespace {

// Hand weeding paid 3 a hectare to staff and 40 an hour to a contractor; Sam is paid 25 an hour.
class ManuFixture : public PadWizardFixture {
protected:
    // Adds one task and one paid worker to the base data before each test of this file.
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so this one has to
        // stop itself before it inserts into a dataset that may not be ready.
        if (HasFatalFailure())
            return;
        AddTask(601, "Hand weeding", {3, 'A'}, {40, 'T'});
        Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent) VALUES (1, 7, 'Sam', 25, True, True)"));
        // The staff rows are held in a work table, so rows left there would show up in the labour
        // picker and add to the cost of the next task.
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork"));
    }
    // A price and the costing letter that says what it is multiplied by, for example {40, 'T'} for
    // 40 an hour.
    struct Rate {
        double value;
        char letter;
    };
    // Machine cost and fuel are stored as 0 a hectare, so a row's total comes from its labour and
    // contract alone. haPerHour goes into DefaultHaHr; with the default of 0 the tests type the
    // hours themselves.
    void AddTask(int id, const char* name, Rate labour, Rate contract, double haPerHour = 0)
    {
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, Labour, "
                            "LabourCostType, Contract, ContractCostType, DefaultHaHr, IsCurrent) VALUES (1, %1, '%2', True, 0, 0, 'A', 0, 'A', %3, '%4', "
                            "%5, '%6', %7, True)")
                 .arg(id)
                 .arg(QString::fromLatin1(name))
                 .arg(labour.value)
                 .arg(QLatin1Char(labour.letter))
                 .arg(contract.value)
                 .arg(QLatin1Char(contract.letter))
                 .arg(haPerHour));
    }
    static double Value(TDataSet* rows, const char* field) { return rows->FieldByName(QString::fromLatin1(field))->AsFloat(); }
};

using ManuRoad = ManuFixture;

// Runs the whole wizard. The 4 hours and the staff rows typed once for the job must come out
// divided 30 to 10 between paddocks 21 and 22, while the rates per hectare stay the same on both
// records.
TEST_F(ManuRoad, EachAreaGetsItsShareOfHoursCostAndStaffRows)
{
    // Copied out while the wizard is open, because the totals are queried by this year after it
    // has closed.
    QString season;
    TTestScript script;
    // The handler runs inside ShowPadWizard below. The picker's handler runs nested in this one,
    // at the click on LabourDlg.
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Manual Tasks"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Manual Tasks"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        PassAreaPage(wizard);
        season = WizardData.Year;
        auto* page = dynamic_cast<TManuPanelForm*>(WizardForm->CurrentForm.data());
        ASSERT_NE(page, nullptr) << "the manual tasks page follows the area page";
        EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 40);
        TDataSet* rows = page->NewRecs;
        rows->Append();
        rows->FieldByName("MethodID")->SetAsInteger(601);
        rows->FieldByName("Hours")->SetAsFloat(4);
        EXPECT_DOUBLE_EQ(Value(rows, "Labour"), 3);
        EXPECT_DOUBLE_EQ(Value(rows, "Contract"), 4) << "40 an hour for 4 hours over 40 ha";
        rows->Post();
        // The picker works on the row just posted and puts its cost into Labour, replacing the
        // task's own 3 a hectare; the second Post stores that.
        page->LabourDlg->Click();
        rows->Post();
        EXPECT_DOUBLE_EQ(Value(rows, "Labour"), 2.5) << "Sam's 4 hours at 25 over 40 ha";
        EXPECT_DOUBLE_EQ(Value(rows, "CostHa"), 6.5);
        // (2.5 + 4) a hectare over 40 ha makes 260.
        EXPECT_DOUBLE_EQ(Value(rows, "TotCst"), 260);
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
        auto& picker = static_cast<TPickLabourForm&>(form);
        EXPECT_DOUBLE_EQ(picker.Additional(), 120) << "the row's 3 a hectare over 40 ha, without rows yet";
        // Cleared so that Sam's 4 x 25 = 100 is the whole labour cost, which over 40 ha gives the
        // 2.5 checked in the wizard's handler.
        picker.edtAdditional->SetText(QStringLiteral("0"));
        TDataSet* rows = picker.tbPickRecs;
        rows->Append();
        EXPECT_DOUBLE_EQ(rows->FieldByName("HoursWorked")->AsFloat(), 4) << "the task's hours";
        rows->FieldByName("LabrID")->SetAsInteger(7);
    }).Click(QStringLiteral("OK"));

    // Just the date the wizard opens with; the handler above sets 12 March on the primary page.
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
    // Hours split by area: 4 x 30/40 = 3 and 4 x 10/40 = 1. Each total is 6.5 a hectare times the
    // record's own area, 195 and 65, which add up to the 260 of the page.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, MethodID, Area, Hours, Labour, Contract, TotCst, YrPercent FROM ManuRecs ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|601|30|3|2.5|4|195|100"), QStringLiteral("22|601|10|1|2.5|4|65|100")}));
    // Sam's 4 hours split like the task's, 3 and 1 at 25 an hour, so the two rows add up to the
    // 100 entered.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ManuRecs.PdkID, LabrRecs.LabrID, LabrRecs.HoursWorked, LabrRecs.TotalCost FROM LabrRecs INNER JOIN ManuRecs ON "
                                  "LabrRecs.WorkRecsKey = ManuRecs.WorkRecsKey ORDER BY ManuRecs.PdkID")),
              (QStringList{QStringLiteral("21|7|3|75"), QStringLiteral("22|7|1|25")}))
        << "the staff rows split by area, never counted twice";
    // The totals hold money, not rates: labour 2.5 x 30 = 75 and contract 4 x 30 = 120 for paddock
    // 21.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Labour, Contract FROM FPYStats WHERE [Year] = '%1' ORDER BY PdkID").arg(season)),
              (QStringList{QStringLiteral("21|75|120"), QStringLiteral("22|25|40")}));
}

// The page outside a running wizard over 40 ha.
class ManuPage : public ManuFixture {
protected:
    // Stands in for the wizard: it supplies the area list and the worked area, then calls the
    // page's steps by hand. The list stays empty here; a test that posts records adds its own
    // areas.
    void SetUp() override
    {
        ManuFixture::SetUp();
        if (HasFatalFailure())
            return;
        WizardData.AreaList = new TAreaList;
        WizardData.TotalWorkedArea = 40;
        page = std::make_unique<TManuPanelForm>(nullptr);
        // The page's steps in the order Create, New, Entry, before any test touches its rows.
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
        page->kxWizardPanel1Entry();
        // Borrowed from the page, so it must not be used after the page is reset in TearDown.
        rows = page->NewRecs;
    }
    // The page goes first, while the area list still exists. The list's items are freed before the
    // list itself, and the global pointers are set to null so that the next test does not find
    // this one's data.
    void TearDown() override
    {
        page.reset();
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        // Some tests point this at a local operation, which ends with the test body.
        WizardData.Operation = nullptr;
        PadWizardFixture::TearDown();
    }
    std::unique_ptr<TManuPanelForm> page;
    TDataSet* rows = nullptr;
};

// With a rate of 10 over 40 ha: T gives 10 x 8 / 40 = 2, H gives 10 x 20 / 40 = 5, V gives 10 x 20
// = 200 a hectare, and A stays at 10 whatever is typed.
TEST_F(ManuPage, EachLetterFollowsWhatItIsPricedBy)
{
    // Each letter on the staff labour at a rate of 10, the contract at a flat 1: 8 hours, then 20
    // costing units. Without row selection I is 0; M keeps what the row holds.
    struct Case {
        // The expected staff labour per hectare, first with the hours alone and then with the
        // costing units added.
        char letter;
        double afterHours, afterUnits;
    };
    for (const Case c : {Case{'T', 2, 2}, Case{'H', 0, 5}, Case{'V', 0, 200}, Case{'I', 0, 0}, Case{'O', 0, 0}, Case{'A', 10, 10}, Case{'M', 0, 0}}) {
        // The letter's character code makes a separate task for each case, for example 765 for
        // 'A'.
        const int id = 700 + c.letter;
        AddTask(id, "Letter", {10, c.letter}, {1, 'A'});
        rows->Append();
        rows->FieldByName("MethodID")->SetAsInteger(id);
        rows->FieldByName("Hours")->SetAsFloat(8);
        EXPECT_DOUBLE_EQ(Value(rows, "Labour"), c.afterHours) << c.letter << " after hours";
        rows->FieldByName("CostUnit")->SetAsFloat(20);
        EXPECT_DOUBLE_EQ(Value(rows, "Labour"), c.afterUnits) << c.letter << " after costing units";
        EXPECT_DOUBLE_EQ(Value(rows, "Contract"), 1) << c.letter;
        // The total follows the last change of either rate: for T it is (2 + 1) x 40 = 120.
        EXPECT_DOUBLE_EQ(Value(rows, "TotCst"), (c.afterUnits + 1) * 40) << c.letter;
        // Drops the unposted row, so the next letter starts from a new one.
        rows->Cancel();
    }
}

// The space key on a cell: on Staff Labour it opens the labour picker, whose cost comes back per
// hectare and the grid moves on; on any other cell it is left to the cell.
TEST_F(ManuPage, SpaceOnTheLabourCellOpensItsPicker)
{
    rows->Append();
    rows->FieldByName("MethodID")->SetAsInteger(601);
    rows->FieldByName("Hours")->SetAsFloat(4);
    rows->Post();
    // Sends the key to the grid itself, so the selected column decides what happens.
    auto space = [this] { SimulateKey(page->Selections, VK_SPACE, 0, QLatin1Char(' ')); };
    TTestScript script;
    script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
        auto& picker = static_cast<TPickLabourForm&>(form);
        picker.edtAdditional->SetText(QStringLiteral("0"));
        picker.tbPickRecs->Append();
        picker.tbPickRecs->FieldByName("LabrID")->SetAsInteger(7);
    }).Click(QStringLiteral("OK"));
    // The picker is tied to the column, so the Labour cell has to be selected before the key is
    // sent.
    page->Selections->SetSelectedField(rows->FieldByName("Labour"));
    space();
    script.Verify();
    EXPECT_DOUBLE_EQ(Value(rows, "Labour"), 2.5) << "Sam's 4 hours at 25 over 40 ha";
    EXPECT_EQ(page->Selections->SelectedField(), rows->FieldByName("TotCst")) << "the grid moves to the next column";
    page->Selections->SetSelectedField(rows->FieldByName("Hours"));
    space();
    script.Verify();
    EXPECT_DOUBLE_EQ(Value(rows, "Labour"), 2.5) << "the Hours cell opens no picker";
    rows->Cancel();
}

// A typed total is spread over the area and compared with the row's rates. What goes beyond them
// is put on staff labour, and the contract rate is left alone.
TEST_F(ManuPage, ATypedTotalAboveTheRowsCostRaisesStaffLabour)
{
    rows->Append();
    rows->FieldByName("MethodID")->SetAsInteger(601);
    rows->FieldByName("Hours")->SetAsFloat(4);
    ASSERT_DOUBLE_EQ(Value(rows, "TotCst"), 280) << "(3 + 4) over 40 ha";
    struct Step {
        double typed, labour, contract;
    };
    // The steps build on one another in the same row. 400 over 40 ha is 10 a hectare, and less the
    // contract's 4 that leaves 6 for labour. The row then costs 400, so 200 and 0 lie below it and
    // change neither rate.
    for (const Step s : {Step{400, 6, 4}, Step{200, 6, 4}, Step{0, 6, 4}}) {
        rows->FieldByName("TotCst")->SetAsFloat(s.typed);
        EXPECT_DOUBLE_EQ(Value(rows, "Labour"), s.labour) << s.typed;
        EXPECT_DOUBLE_EQ(Value(rows, "Contract"), s.contract) << s.typed;
    }
    rows->Post();
}

// The spray hours are a starting value for a new row; choosing a task with a pace of its own
// replaces them.
TEST_F(ManuPage, ATaskBringsItsOwnPaceNotTheSprayHours)
{
    AddTask(602, "Chipping", {20, 'T'}, {0, 'A'}, 8);
    // Three decimals on purpose: the new row must show the hours rounded to two, 2.35.
    WizardData.SprayHours = 2.346;
    // The wizard data is global, so the guard puts the hours back however the test ends.
    const auto restore = qScopeGuard([] { WizardData.SprayHours = 0; });
    rows->Append();
    EXPECT_DOUBLE_EQ(Value(rows, "Hours"), 2.35) << "a new row starts at the spray hours";
    rows->FieldByName("MethodID")->SetAsInteger(602);
    EXPECT_DOUBLE_EQ(Value(rows, "Hours"), 5) << "40 ha at 8 ha an hour";
    EXPECT_DOUBLE_EQ(Value(rows, "Labour"), 2.5) << "5 hours at 20 over 40 ha";
    rows->Post();
}

// Entering the page again after the delivered quantity has changed must bring the new quantity in
// without overwriting units that the user typed.
TEST_F(ManuPage, EntryFillsOnlyRowsWithoutCostingUnits)
{
    PadWizard::TOperation delivery;
    delivery.OperationID = 1151;
    WizardData.Operation = &delivery;
    // A task takes one row: the second row is another task priced alike.
    AddTask(604, "Picking", {3, 'A'}, {40, 'T'});
    // Units of 0 count as not filled in, while the 70 stands for a typed value that has to
    // survive.
    for (const auto& [method, units] : {std::pair{601, 0.0}, std::pair{604, 70.0}}) {
        rows->Append();
        rows->FieldByName("MethodID")->SetAsInteger(method);
        rows->FieldByName("CostUnit")->SetAsFloat(units);
        rows->Post();
    }
    WizardData.AppliedQuantity = 120;
    WizardData.ManualQuantityStale = true;
    // The second entry, now with a changed quantity and the stale flag set; it fills the row at 0
    // with 120 and clears the flag.
    page->kxWizardPanel1Entry();
    QStringList units;
    for (rows->First(); !rows->Eof(); rows->Next())
        units << rows->FieldByName("CostUnit")->AsString();
    // Sorted as text, so "120" comes before "70" and the check does not depend on the order of the
    // rows.
    units.sort();
    EXPECT_EQ(units, (QStringList{QStringLiteral("120"), QStringLiteral("70")}));
    EXPECT_FALSE(WizardData.ManualQuantityStale);
}

// A delivery of 100 harvested units priced 2 a unit on the contract, staff labour at 1 a hectare, over
// Creek (30 ha, 60 units) and Flat (10 ha, 40 units): each record's contract rate times its area is its
// harvested share of the job's contract cost, so the records and totals hold 150 and 90 of the job's
// 240, and the repair of the total costs agrees. Costing units of 50 (half the harvested 100) share the
// same way: each area's quantity over the 100.
TEST_F(ManuPage, AHarvestDeliveryIsSharedByWhatEachAreaHarvested)
{
    PadWizard::TOperation delivery;
    delivery.OperationID = 1151;
    WizardData.Operation = &delivery;
    WizardData.AppliedQuantity = 100;
    WizardData.Year = QStringLiteral("2005");
    WizardData.TheDate = EncodeDate(2005, 3, 12);
    WizardData.JobNo = 9001;
    // The worked areas add up to the 40 ha set in SetUp. The list's items are freed in TearDown.
    for (const auto& [pdk, worked] : {std::pair{21, 30.0}, std::pair{22, 10.0}}) {
        auto* area = new TAreaInfo;
        area->LoadForPaddock(pdk);
        area->Year = WizardData.Year;
        // The crop code is part of the key under which the harvested quantities are looked up.
        area->CropCode = QStringLiteral("#");
        area->WorkedArea = worked;
        WizardData.AreaList->Add(area);
    }
    AddTask(603, "Carting", {1, 'A'}, {2, 'H'});
    // The key is paddock, year and crop code run together: 21, 2005 and # make "212005#". It has
    // to match the areas above, or their quantities would not be found. 60 and 40 make up the
    // applied 100.
    for (const auto& [key, qty] : {std::pair{"212005#", 60}, std::pair{"222005#", 40}})
        ExecuteWorkSQL(QStringLiteral("INSERT INTO HarvRecsQtyPerAreaWork (ClientID, HarvQtyPerAreaKey, PdkIDYearCropCode, Qty) VALUES (1, 5, '%1', %2)")
                           .arg(QString::fromLatin1(key))
                           .arg(qty));
    // The units typed, the contract rate they give on the page, the expected records as paddock,
    // labour, contract and total, and the cost of the whole job.
    struct Case {
        double costUnits, contractPerHa;
        QStringList records;
        double job;
    };
    // With 50 units the contract costs 2 x 50 = 100, or 2.5 a hectare. Creek takes 60 of it, 2 a
    // hectare over 30 ha, and Flat 40, 4 a hectare over 10 ha. With labour at 1 the totals are 3 x
    // 30 = 90 and 5 x 10 = 50.
    for (const Case& c : {Case{100, 5, {QStringLiteral("21|1|4|150"), QStringLiteral("22|1|8|90")}, 240},
                          Case{50, 2.5, {QStringLiteral("21|1|2|90"), QStringLiteral("22|1|4|50")}, 140}}) {
        SCOPED_TRACE(c.costUnits);
        // Records and work rows are emptied between the cases, but FPYStats is not: the second
        // case must find 90 and 50 there, not the first case's figures added on.
        Exec(QStringLiteral("DELETE FROM ManuRecs"));
        page->EmptyWorkTable();
        page->kxWizardPanel1Entry();
        rows->Append();
        rows->FieldByName("MethodID")->SetAsInteger(603);
        rows->FieldByName("CostUnit")->SetAsFloat(c.costUnits);
        EXPECT_DOUBLE_EQ(Value(rows, "Contract"), c.contractPerHa) << "over 40 ha";
        rows->Post();
        page->kxWizardPanel1Post();
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Labour, Contract, TotCst FROM ManuRecs ORDER BY PdkID")), c.records);
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT SUM(TotCst) FROM ManuRecs")).toDouble(), c.job) << "the job's cost, once";
        QStringList totals;
        // Keeps the paddock and the total of each record, so "21|1|4|150" becomes "21|150".
        for (const QString& r : c.records)
            totals << r.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + r.section(QLatin1Char('|'), 3, 3);
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Labour + Contract FROM FPYStats WHERE [Year] = '2005' ORDER BY PdkID")), totals)
            << "the totals hold each record's cost";
        // Runs the stored repair query over records that are already right; it must leave them
        // unchanged.
        ExecuteSQL(::Lists()->Query(QStringLiteral("FixManuRecs"))->Text());
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Labour, Contract, TotCst FROM ManuRecs ORDER BY PdkID")), c.records) << "the repair agrees";
    }
}

} // namespace
