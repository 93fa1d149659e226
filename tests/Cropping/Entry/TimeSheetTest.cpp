// The time sheet from the main window: staff and contractor rows costed into machinery and
// manual-task records with their labour rows (client, keys and decimals as stored), one entry spread
// over areas picked on the area page, deleting a job's rows, Cancel and a failing save that write
// nothing; the costing arithmetic and the week offered.

#include "Cropping/Entry/TimeSheetForm.h"
#include "Shared/CropAreas/PadGlobalsDisplay.h"
#include "Shared/CropAreas/Seasons.h"
#include "Cropping/View/PdkYearView.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Controls/kxCombo.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QDate>
#include <QScopeGuard>

namespace {

// Joins the rows with semicolons into one std::string, so that two result lists compare as a
// single value and a mismatch prints as readable text: rows "1|22" and "1|21" become "1|22;1|21".
std::string Str(const QStringList& rows)
{
    return rows.join(QLatin1Char(';')).toStdString();
}

// Day offsets in the tests count from here, so day 1 in StartRow is 8 March 2005 and day 9 is 16
// March.
const TDateTime WeekStart = EncodeDate(2005, 3, 7);  // a Monday

// Adds to the wizard fixture the paddocks, employees and work items whose rates the expected costs
// below are worked from, and a main window to open the time sheet from. A change to a rate or a
// size in SetUp changes those expected figures too.
class TimeSheet : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before more data is added.
        if (HasFatalFailure())
            return;
        // The time sheet command opens the form only with this option on; OnlyWithHorticulture
        // switches it off again.
        ProgramOptions.Horticulture = true;
        // The area unit text is global, so the old value is kept for TearDown. "ha" is what the
        // area count label is expected to show.
        SavedAreaUnit = AreaUnitShort();
        SetAreaUnitShort(QStringLiteral("ha"));
        // Taken from day 1, the date of Ann's row in the first save test, which expects this
        // season both in the combo and in the stored record.
        Season = QString::number(CalculateSeason(WeekStart + 1));
        // The sizes 1, 1 and 2 add up to 4 ha, so that a shared entry splits into exact quarters
        // and a half. The one size fills Size, AArea and SeedArea alike.
        for (const auto& [id, name, size] : {std::tuple{31, "Alpha", 1}, std::tuple{32, "Bravo", 1}, std::tuple{33, "Charlie", 2}}) {
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, %1, 1, '%2', %3, %3, %3, True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name))
                     .arg(size));
        }
        // Gives each paddock a row for the season under test. The NOT EXISTS test keeps a row that
        // is already there from being added twice.
        for (int pdk : {21, 22, 31, 32, 33})
            Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) SELECT 1, %1, '%2' WHERE NOT EXISTS "
                                "(SELECT * FROM FPYStats WHERE PdkID = %1 AND [Year] = '%2')")
                     .arg(pdk)
                     .arg(Season));
        // Ann is staff at 10.35 an hour; Bob a contractor without a rate.
        Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent) VALUES (1, 601, 'Ann', 10.35, -1, -1)"));
        // The rate of 0 counts as no rate, so Bob's work is costed from the contract figure of the
        // work item.
        Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent) VALUES (1, 602, 'Bob', 0, 0, -1)"));
        // A tractor: overheads 20 an hour, fuel 3 per hectare, labour 5 an hour, contract 7 an hour.
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, "
                            "Labour, LabourCostType, Contract, ContractCostType, IsCurrent) VALUES (1, 701, 'Tractor', 0, 2, 20, 'T', 3, 'A', 5, 'T', 7, 'T', -1)"));
        // Pruning: labour 6 an hour, contract 8 per hectare.
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, "
                            "Labour, LabourCostType, Contract, ContractCostType, IsCurrent) VALUES (1, 702, 'Pruning', -1, 0, 0, 'A', 0, 'A', 6, 'T', 8, 'A', -1)"));
        // The seasons offered reach back to the week entered.
        Exec(QStringLiteral("UPDATE Formulae SET Year1 = '2004'"));
        // Created last, when the options and the data it may read are in place.
        mainWindow = std::make_unique<TScafoldForm>();
    }
    void TearDown() override
    {
        // The window goes first, while the options and the dataset it was created with still
        // stand.
        mainWindow.reset();
        ProgramOptions = TProgramOptions();
        SetAreaUnitShort(SavedAreaUnit);
        PadWizardFixture::TearDown();
    }

    // The cast is unchecked: it holds only for the form the script hands over under the name
    // TimeSheetForm.
    static TTimeSheetForm& Sheet(TForm& f) { return static_cast<TTimeSheetForm&>(f); }
    // Selects the first entry that is the text itself or starts with the text and " :", so "Flat"
    // finds "Flat" or "Flat : ..." but not "Flatlands". If nothing matches, the test is marked
    // failed with the list of entries, but it carries on with the old selection.
    static void Choose(TComboBox* combo, const QString& text)
    {
        for (int i = 0; i < combo->Items().Count(); ++i)
            if (combo->Items()[i] == text || combo->Items()[i].startsWith(text + QStringLiteral(" :"))) {
                combo->UserSelect(i);
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString() << " in " << combo->objectName().toStdString() << ": "
                      << combo->Items().Text().toStdString();
    }
    // The week of WeekStart, as a person picks its first day.
    static void PickWeek(TTimeSheetForm& sheet)
    {
        // The range becomes 7 to 14 March 2005. A row dated outside it is refused when it is
        // saved.
        sheet.dtpStartDate->setDate(DateTimeToQDate(WeekStart));
        sheet.dtpEndDate->setDate(DateTimeToQDate(WeekStart + 7));
    }
    // Adds a row of the employee on the day (days after WeekStart) with the hours, typed as a person
    // types them, and the task type.
    static void StartRow(TTimeSheetForm& sheet, const QString& employee, int day, const QString& hours, bool machinery)
    {
        // The employee is chosen before Add, and the details are filled in after it. The paddock
        // is left to the caller, who uses OnPaddock or the area page, and the row is not kept
        // until btnSave is clicked.
        Choose(sheet.cbEmployee, employee);
        sheet.btnAdd->Click();
        sheet.dtpDate->setDate(DateTimeToQDate(WeekStart + day));
        sheet.edHours->SetText(hours);
        // Entry 1 of the task types is machinery and entry 0 the manual task. The tests pick no
        // work item themselves; the form is expected to offer Tractor or Pruning to match.
        sheet.cbTaskType->UserSelect(machinery ? 1 : 0);
    }
    static void OnPaddock(TTimeSheetForm& sheet, const QString& paddock)
    {
        Choose(sheet.cbBlock, paddock);
    }
    // The name goes into the SQL as it is, so pass a plain table name.
    int Count(const char* table) { return Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }
    // Opens the time sheet by its command name, as the main menu would. The script's expectations
    // must be set up before this call, because the form's handler runs within it.
    void Run() { mainWindow->RunCommand(QStringLiteral("TimeSheetQuickAdd1Click"), nullptr); }

    QString Season, SavedAreaUnit;
    std::unique_ptr<TScafoldForm> mainWindow;
};

} // namespace

TEST(TimeSheetCosting, RatesByCostTypeAndTheEmployeesRate)
{
    // The first fields are the input to CalcTimeSheetCosts. The last seven are the expected
    // result: two totals for the job, four figures per area unit and the overall cost.
    struct Case {
        const char* name;
        TTimeSheetRates rates;
        double hourly;
        bool staff;
        double area, hours;
        bool machinery;
        double labourTotal, contractTotal, labour, contract, oheads, fuel, totCst;
    };
    // Overheads 20, contract 7, labour 5 and fuel 3, then in the same order whether each is per
    // area: only the fuel is, the others are per hour.
    const TTimeSheetRates tractor{20, 7, 5, 3, false, false, false, true};
    // In the first case labour is 10 x 4 = 40, or 4 per hectare over 10 ha; overheads are 20 x 4 /
    // 10 = 8 and fuel is 3, so the total is (4 + 8 + 3) x 10 = 150. With area 0 the labour total
    // stays 40, but the hourly costs per area and the overall cost are 0. In the manual case the
    // contract is per area, so 8 x 2 = 16 whatever the hours.
    const Case cases[] = {
        {"staff rate wins over the labour rate", tractor, 10, true, 10, 4, true, 40, 0, 4, 0, 8, 3, 150},
        {"staff without a rate: the item's hourly labour", tractor, 0, true, 10, 4, true, 20, 0, 2, 0, 8, 3, 130},
        {"contractor without a rate: the item's contract", tractor, 0, false, 10, 4, true, 0, 28, 0, 2.8, 8, 3, 138},
        {"contractor's own rate replaces the contract", tractor, 12.5, false, 10, 4, true, 0, 50, 0, 5, 8, 3, 160},
        {"area 0: nothing per area", tractor, 10, true, 0, 4, true, 40, 0, 0, 0, 0, 3, 0},
        {"manual task: no overheads or fuel", {0, 8, 6, 0, true, true, false, true}, 0, false, 2, 3, false, 0, 16, 0, 8, 0, 0, 16},
    };
    for (const Case& c : cases) {
        const TTimeSheetCosts r = CalcTimeSheetCosts(c.rates, c.hourly, c.staff, c.area, c.hours, c.machinery);
        EXPECT_DOUBLE_EQ(r.LabourTotal, c.labourTotal) << c.name;
        EXPECT_DOUBLE_EQ(r.ContractTotal, c.contractTotal) << c.name;
        EXPECT_DOUBLE_EQ(r.LabourPerArea, c.labour) << c.name;
        EXPECT_DOUBLE_EQ(r.ContractPerArea, c.contract) << c.name;
        EXPECT_DOUBLE_EQ(r.OHeadsPerArea, c.oheads) << c.name;
        EXPECT_DOUBLE_EQ(r.FuelPerArea, c.fuel) << c.name;
        EXPECT_DOUBLE_EQ(r.TotCst, c.totCst) << c.name;
    }
}

TEST(TimeSheetCosting, TheWeekOfferedStartsOnTheMondayBeforeLastWeek)
{
    struct Case { TDateTime today, start; };
    // Monday the 14th and Sunday the 20th both give Monday the 7th; the next Monday moves the week
    // on. The half day added to the 21st shows that the time of day is dropped.
    for (const Case c : {Case{EncodeDate(2005, 3, 14), EncodeDate(2005, 3, 7)}, Case{EncodeDate(2005, 3, 20), EncodeDate(2005, 3, 7)},
                         Case{EncodeDate(2005, 3, 21) + 0.5, EncodeDate(2005, 3, 14)}})
        EXPECT_EQ(TimeSheetStartDate(c.today), c.start) << DateToStr(c.today).toStdString();
}

// A staff member at 10.35 an hour on the tractor (labour 5 an hour) for 4 hours over Flat (10 ha), and
// a contractor on pruning (8 per hectare) for 1.25 hours over Creek (30 ha): each row is written once
// with the client, its key on the right side, the costs and the hours to the last decimal.
TEST_F(TimeSheet, SaveAndExitWritesEachRowCostedWithItsClient)
{
    // Marked current beforehand, so that the check at the end can only pass if the save clears the
    // mark.
    MarkDatasetCurrent(10, 0);
    TTestScript script;
    script.ExpectForm(QStringLiteral("TimeSheetForm")).Do([&](TForm& f) {
        TTimeSheetForm& sheet = Sheet(f);
        PickWeek(sheet);
        StartRow(sheet, QStringLiteral("Ann"), 1, QStringLiteral("4"), true);
        OnPaddock(sheet, QStringLiteral("Flat"));
        EXPECT_EQ(sheet.cbOperation->Text(), QStringLiteral("* All Operations *"));
        EXPECT_EQ(sheet.cbMachine->Text(), QStringLiteral("Tractor"));
        EXPECT_EQ(sheet.cbSeason->Text(), Season) << "the season of the date";
        sheet.btnSave->Click();
        EXPECT_FALSE(sheet.lblMessage->Visible()) << sheet.lblMessage->Caption().toStdString();
        StartRow(sheet, QStringLiteral("Bob"), 2, QStringLiteral("1.25"), false);
        OnPaddock(sheet, QStringLiteral("Creek"));
        EXPECT_EQ(sheet.cbMachine->Text(), QStringLiteral("Pruning"));
        sheet.btnSave->Click();
        EXPECT_EQ(sheet.tbTimeSheet->RecordCount(), 2);
        // The sum covers the chosen employee only; with Ann's 4 hours it would be 5.25.
        EXPECT_EQ(sheet.stHours->Caption(), QStringLiteral("1.25")) << "Bob's hours";
        // Until then the rows live only in the form's own table, tbTimeSheet.
        EXPECT_EQ(Count("MachRecs") + Count("ManuRecs") + Count("LabrRecs"), 0) << "nothing written before Save and Exit";
        sheet.btnSaveExit->Click();
    });
    Run();
    script.Verify();

    // Labour is 10.35 x 4 / 10 = 4.14 and overheads 20 x 4 / 10 = 8 per hectare; with fuel at 3
    // the total is 15.14 x 10 = 151.4. A true comparison reads as -1, so the contract key is null
    // and the work key is set.
    EXPECT_EQ(Str(Rows(QStringLiteral("SELECT ClientID, PdkID, [Year], CropCode, Area, TheDate, MachOpID, MethodID, Hours, OHeads, Contract, Labour, "
                                  "Fuel, TotCst, ContractRecsKey IS NULL, WorkRecsKey > 0, YrPercent FROM MachRecs"))),
              Str(QStringList{QStringLiteral("1|22|%1|#|10|%2|2|701|4|8|0|4.14|3|151.4|-1|-1|100").arg(Season, DateToStr(WeekStart + 1))}));
    // Staff labour hangs on the record's WorkRecsKey, contractor labour on its ContractRecsKey;
    // the join finds nothing if the key was stored on the wrong side.
    EXPECT_EQ(Str(Rows(QStringLiteral("SELECT L.ClientID, L.LabrID, L.HoursWorked, L.TotalCost, L.ReceiptNumber FROM LabrRecs L INNER JOIN MachRecs M "
                                  "ON L.WorkRecsKey = M.WorkRecsKey"))),
              Str(QStringList{QStringLiteral("1|601|4|41.4|NULL")}))
        << "the staff rate wins: 4 hours at 10.35";
    // Pruning is contracted at 8 per hectare, so 30 ha cost 240 and the 1.25 hours are recorded
    // without affecting the cost.
    EXPECT_EQ(Str(Rows(QStringLiteral("SELECT ClientID, PdkID, Area, Hours, Contract, Labour, TotCst, WorkRecsKey IS NULL FROM ManuRecs"))),
              Str(QStringList{QStringLiteral("1|21|30|1.25|8|0|240|-1")}));
    EXPECT_EQ(Str(Rows(QStringLiteral("SELECT L.ClientID, L.LabrID, L.HoursWorked, L.TotalCost FROM LabrRecs L INNER JOIN ManuRecs M "
                                  "ON L.WorkRecsKey = M.ContractRecsKey"))),
              Str(QStringList{QStringLiteral("1|602|1.25|240")}));
    // The joins above would not show a labour row that belongs to no record, so the plain count
    // rules one out.
    EXPECT_EQ(Count("LabrRecs"), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PA_Diary")).toInt(), 2) << "the diary flags of both days";
    EXPECT_FALSE(IsDatasetCurrent(10, 0)) << "the views read machinery records again";
}

// 8 hours over areas of 1, 1 and 2 hectares picked on the area page: three rows of 2, 2 and 4 hours
// with one job number; deleting one deletes the three; entered again and saved, three records.
TEST_F(TimeSheet, OneEntryOverPickedAreasIsSharedByArea)
{
    // Queues one visit to the area page, which marks the three small paddocks and presses OK. It
    // is called once for each time the entry is made.
    auto pickAreas = [this](TTestScript& script) {
        script.ExpectForm(QStringLiteral("AreaPanelForm")).Do([](TForm& form) {
            auto& page = static_cast<TAreaPanelForm&>(form);
            for (int pdk : {31, 32, 33})
                MarkNode(page.moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
        }).Click(QStringLiteral("btOK"));
    };
    auto enter = [](TTimeSheetForm& sheet) {
        StartRow(sheet, QStringLiteral("Ann"), 0, QStringLiteral("8"), false);
        sheet.btnSelectAreas->Click();
        // 1 + 1 + 2 ha, with the unit text set in SetUp.
        EXPECT_EQ(sheet.lblSelectedAreasCount->Caption().toStdString(), "(3 Area(s) selected totaling 4 ha)");
        sheet.btnSave->Click();
        EXPECT_FALSE(sheet.lblMessage->Visible()) << sheet.lblMessage->Caption().toStdString();
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("TimeSheetForm")).Do([&](TForm& f) {
        TTimeSheetForm& sheet = Sheet(f);
        PickWeek(sheet);
        enter(sheet);
        TDataSet* rows = sheet.tbTimeSheet.get();
        ASSERT_EQ(rows->RecordCount(), 3);
        QStringList seen;
        for (rows->First(); !rows->Eof(); rows->Next())
            seen << QStringLiteral("%1:%2:%3").arg(rows->FieldByName(QStringLiteral("PdkID"))->AsInteger()).arg(rows->FieldByName(QStringLiteral("Hours"))->AsFloat()).arg(rows->FieldByName(QStringLiteral("Area"))->AsFloat());
        // Each row gets hours x its area / total area: 8 x 1 / 4 = 2 for the small paddocks and 8
        // x 2 / 4 = 4 for Charlie.
        EXPECT_EQ(seen, (QStringList{QStringLiteral("31:2:1"), QStringLiteral("32:2:1"), QStringLiteral("33:4:2")}));
        EXPECT_EQ(sheet.stHours->Caption(), QStringLiteral("8"));
        rows->First();
        // Deletes from the middle row, so the rows before and after it must both be found through
        // the job.
        rows->Next();
        sheet.btnDelete->Click();
        EXPECT_EQ(rows->RecordCount(), 0) << "every row of the job goes";
        enter(sheet);
        sheet.btnSaveExit->Click();
    });
    // The expectations follow the order in which the windows open inside the time sheet: area
    // page, delete question, area page again.
    pickAreas(script);
    script.ExpectMessage(QStringLiteral("Are you sure you want to Delete this record?")).Answer(TavMsgYes);
    pickAreas(script);
    Run();
    script.Verify();
    // Ann's 10.35 replaces the item's labour rate of 6. Charlie's 4 hours cost 41.4, which over 2
    // ha is again 20.7 per hectare.
    EXPECT_EQ(Str(Rows(QStringLiteral("SELECT PdkID, Area, Hours, Labour, TotCst, ClientID FROM ManuRecs ORDER BY PdkID"))),
              Str(QStringList{QStringLiteral("31|1|2|20.7|20.7|1"), QStringLiteral("32|1|2|20.7|20.7|1"), QStringLiteral("33|2|4|20.7|41.4|1")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM ManuRecs")).toInt(), 1);
    // The shares must add up to the undivided job: 8 hours x 10.35 = 82.8.
    EXPECT_EQ(Str(Rows(QStringLiteral("SELECT SUM(HoursWorked), SUM(TotalCost) FROM LabrRecs"))), Str(QStringList{QStringLiteral("8|82.8")}));
}

// Cancel with rows asks and writes nothing; a save that fails at its last statement writes nothing of
// the batch and leaves the form open with its rows; a missing paddock is named before the row is kept.
TEST_F(TimeSheet, CancelAndAFailedSaveWriteNothing)
{
    // Only Bob's labour row is refused. Ann's rows and Bob's manual record are acceptable by
    // themselves, so they would stay behind if the save were not undone as a whole.
    const auto failLabour = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("LabrRecs"), TestSupport::TWriteKind::Insert,
                                                    QStringLiteral("NEW.LabrID = 602"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("TimeSheetForm")).Do([&](TForm& f) {
        TTimeSheetForm& sheet = Sheet(f);
        PickWeek(sheet);
        StartRow(sheet, QStringLiteral("Ann"), 0, QStringLiteral("3"), true);
        sheet.btnSave->Click();
        EXPECT_TRUE(sheet.lblMessage->Visible()) << "no paddock";
        EXPECT_EQ(sheet.lblPaddock->Font().Color, clRed);
        OnPaddock(sheet, QStringLiteral("Flat"));
        // Day 9 is 16 March, past the end of the week picked. The same row is then corrected and
        // saved without being typed again.
        sheet.dtpDate->setDate(DateTimeToQDate(WeekStart + 9));
        sheet.btnSave->Click();
        EXPECT_TRUE(sheet.lblMessage->Caption().startsWith(QStringLiteral("Dates must be between"))) << sheet.lblMessage->Caption().toStdString()
;
        sheet.dtpDate->setDate(DateTimeToQDate(WeekStart + 1));
        sheet.btnSave->Click();
        StartRow(sheet, QStringLiteral("Bob"), 1, QStringLiteral("2"), false);
        OnPaddock(sheet, QStringLiteral("Creek"));
        sheet.btnSave->Click();
        // Two rows and no more: the two refused attempts left none of their own.
        ASSERT_EQ(sheet.tbTimeSheet->RecordCount(), 2);
        sheet.btnSaveExit->Click();
        EXPECT_EQ(f.ModalResult(), mrNone) << "the form stays open";
        EXPECT_EQ(sheet.tbTimeSheet->RecordCount(), 2) << "with its rows";
        EXPECT_EQ(Count("MachRecs") + Count("ManuRecs") + Count("LabrRecs"), 0) << "nothing of the batch is written";
        // The form still holds rows, so this brings up the question about losing all records that
        // the script answers with Yes.
        sheet.btnCancelAll->Click();
    });
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
    script.ExpectMessage(QStringLiteral("ALL records are about to be lost!")).Answer(TavMsgYes);
    Run();
    script.Verify();
    EXPECT_EQ(Count("MachRecs") + Count("ManuRecs") + Count("LabrRecs"), 0);
}

// Without horticulture the command opens nothing.
TEST_F(TimeSheet, OnlyWithHorticulture)
{
    // SetUp has switched it on; TearDown puts the default options back.
    ProgramOptions.Horticulture = false;
    TTestScript script;
    Run();
    script.Verify();
}

namespace {

// A stand-in of the docked Paddock/Season View, found by its class name as the real one is.
class TPdkYearStandIn : public TForm {
public:
    TPdkYearStandIn() : TForm(nullptr, QStringLiteral("PdkYearForm")) {}
    QString ClassName() const override { return QStringLiteral("TPdkYearForm"); }
};

} // namespace

// A save re-shows the docked Paddock/Season View; Cancel, or another docked view, does not.
TEST_F(TimeSheet, ASaveReshowsTheDockedSeasonView)
{
    TPdkYearStandIn view;
    SetPaddockSeasonViewFormFinder([&view]() -> TComponent* { return &view; });
    const auto realView = qScopeGuard([] { SetPaddockSeasonViewFormFinder([]() -> TComponent* { return PdkYearForm(); }); });
    QWidget panel;
    mainWindow->SetMainPanel(&panel);
    int refreshed = 0;
    mainWindow->OnRefreshDockedView = [&refreshed] { ++refreshed; };
    struct Case { TDockedViewKind docked; bool save; int refreshes; };
    // Only a save with the season view docked refreshes it; the other two cases each change one of
    // those conditions.
    for (const Case c : {Case{dvSeasonView, true, 1}, Case{dvSeasonView, false, 0}, Case{dvLivestockDiary, true, 0}}) {
        refreshed = 0;
        mainWindow->DockedViewKind = c.docked;
        TTestScript script;
        script.ExpectForm(QStringLiteral("TimeSheetForm")).Do([&](TForm& f) {
            TTimeSheetForm& sheet = Sheet(f);
            if (!c.save) {
                // Without rows Cancel closes the form with no question, so the script expects no
                // message here.
                sheet.btnCancelAll->Click();
                return;
            }
            PickWeek(sheet);
            StartRow(sheet, QStringLiteral("Ann"), 1, QStringLiteral("1"), false);
            OnPaddock(sheet, QStringLiteral("Flat"));
            sheet.btnSave->Click();
            sheet.btnSaveExit->Click();
        });
        Run();
        script.Verify();
        EXPECT_EQ(refreshed, c.refreshes) << c.docked << " saved " << c.save;
    }
    // The window outlives this test body, while the panel is a local, so the window must let go of
    // it first.
    mainWindow->SetMainPanel(nullptr);
}
