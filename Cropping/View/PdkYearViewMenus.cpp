// The Paddock/Season View's report menus (season and budget mode), its budget maintenance menu and the
// read-only browses of crop rotations, cropped-area histories and chemical quarantines.

#include "Cropping/View/PdkYearView.h"

#include "Cropping/Reports/AreaSummaryReport.h"
#include "Cropping/Reports/BudgetSummaryRep.h"
#include "Cropping/Reports/BudgetedMonthlyConsumablesForm.h"
#include "Cropping/Reports/BudgetedMonthlyIESpreadSheetForm.h"
#include "Cropping/Reports/CropRotateFrom.h"
#include "Cropping/Reports/JobPapers.h"
#include "Cropping/Reports/PdkYearRecRpt.h"
#include "Cropping/Reports/REP_PlannedConsumables.h"
#include "Cropping/Reports/qrep_JobPlans.h"
#include "Shared/CropAreas/ActivityFilter.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobalsDisplay.h"
#include "Cropping/View/PdkBudgetsMaint.h"
#include "Reports/ConsumablesReport.h"
#include "Reports/HarvestIrriGraphs.h"
#include "Reports/PdkYearGraph.h"
#include "Reports/PaddockSummaryReports.h"
#include "Reports/ReportFavourites.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Common/ExportHooks.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// Tags of the items copied from the main window's report menus.
constexpr int PdkYearMenusCopiedTag = 9000;

// The budget's season as a whole number (1 when it is not one).
int PdkYearMenusSeasonNumber(const QString& season)
{
    // A season that is not a plain number falls back to 1 and does not fail: " 2024 " gives 2024,
    // while "2023/24" and an empty string both give 1.
    bool ok = false;
    const int n = season.trimmed().toInt(&ok);
    return ok ? n : 1;
}

// Opens a read-only browse titled with the menu item's own caption. Each ampersand is stripped
// first, because in a caption it marks the shortcut key and would otherwise show up in the title.
void PdkYearMenusBrowse(const QString& caption, const QString& sql)
{
    // The query belongs to this function and is destroyed on return; BrowseDataset gets only a
    // bare pointer, so it must be finished with the dataset by the time it comes back.
    const std::unique_ptr<TkxQuery> q = OpenQuery(sql, ooReRaise);
    BrowseDataset(QString(caption).remove(QLatin1Char('&')), q.get(), 49);
}

} // namespace

// Builds the three popup menus once, with the form as owner of every item. The item names are
// keys: EnableReportItems and BudgetsMenuPopup find items by name through FindComponent, so a name
// changed here must be changed there too. It has to run before AddBudgetReportItems, which appends
// to two submenus created here.
void TPdkYearForm::CreateReportMenus()
{
    // Creates an item, appends it to the parent and returns it, so the caller can set a help
    // context or attach a handler. Menu order is therefore simply the order of the calls.
    const auto add = [this](TMenuItem* parent, const char* name, const QString& caption, int tag = 0) {
        auto* i = new TMenuItem(this, QString::fromLatin1(name), caption);
        i->SetTag(tag);
        parent->Add(i);
        return i;
    };
    // Hidden items still exist under their names, so they can be looked up like the others, but
    // they get no click handler here.
    const auto hidden = [&](TMenuItem* parent, const char* name, const QString& caption, int tag = 0) {
        TMenuItem* i = add(parent, name, caption, tag);
        i->SetVisible(false);
        i->SetEnabled(false);
        return i;
    };
    // Runs the handler unless the view is being opened.
    const auto on = [this](TMenuItem* i, std::function<void()> handler) {
        // The handler is captured by copy because it outlives this function. Opening is tested at
        // the moment of the click, not while the menu is being built.
        i->OnClick = [this, handler](TObject*) {
            if (!Opening)
                handler();
        };
    };
    // The papers of the current record's job, by the item's tag, as the diary opens them.
    const auto jobReport = [&on, this](TMenuItem* i) { on(i, [this, i] { JobReportClick(i->Tag()); }); };

    // --- season mode ---
    Reports = new TPopupMenu(this, QStringLiteral("Reports"));
    TMenuItem* r = Reports->Items();
    // ReadSelection runs on each click, so the graph gets the farm, paddock and season chosen at
    // that moment; when it returns false nothing opens.
    on(add(r, "ShowGraph1", QStringLiteral("Show Graph of Paddock/Season..."), 0), [this] {
        if (ReadSelection())
            ShowPaddockSeasonGraph(FarmName, PdkName, Season);
    });
    // This item and the crop summary below make the same call and differ only in the last
    // argument, 0 for paddock and 1 for crop. The leading 0 stands where the budget reports pass a
    // budget ID.
    on(add(r, "AnnualPaddockSummaryReport1", QStringLiteral("Annual Paddock Summary Report"), 1), [this] {
        if (ReadSelection())
            ShowAnnualPaddockSummaryReports(0, PdkID, Season.toInt(), 0);
    });
    on(add(r, "AnnualCropSummaryReport1", QStringLiteral("Annual Crop Summary Report"), 2), [this] {
        if (ReadSelection())
            ShowAnnualPaddockSummaryReports(0, PdkID, Season.toInt(), 1);
    });
    hidden(r, "AllocatedOverheadsbyMonth1", QStringLiteral("Allocated Overheads by Month..."));
    hidden(r, "MapReportforSelectedJob1", QStringLiteral("Map Report for Selected Job (Actuals Only)... "), 10);
    add(r, "N8", QStringLiteral("-"));
    // Kept in a member because EnableReportItems shows, hides and enables the whole submenu, and
    // then reads its enabled state back to decide about the items inside.
    ActivityPlanningReports1 = add(r, "ActivityPlanningReports1", QStringLiteral("Activity Planning Reports"));
    ActivityPlanningReports1->SetHelpContext(17002);
    TMenuItem* a = ActivityPlanningReports1;
    // The worksheets and spray orders of a plan are the record commands' job reports.
    jobReport(add(a, "PlannedEventWorksheet1", QStringLiteral("Planned Event Worksheet..."), 4));
    hidden(a, "MapReportforSelectedPlan1", QStringLiteral("Map Report for Selected Plan..."), 8);
    on(add(a, "PaddockDiaryReportbyDatePlan1", QStringLiteral("All Plans for Selected Paddock/Season...")), [this] {
        // Both values go into the condition below, so the report needs a paddock and a season, not
        // just a successful read of the selection.
        if (!ReadSelection() || PdkID <= 0 || Season.isEmpty())
            return;
        // The "%s" markers are meant to survive into the finished text, which is why it is joined
        // with + and not passed through Format. With PdkID 12 it starts "(%s.PdkID = 12) AND
        // (%s.Year = ", followed by the quoted season.
        const QString condition = QStringLiteral("(%s.PdkID = ") + QString::number(PdkID) + QStringLiteral(") AND (%s.Year = ") + Quote(Season)
                                + QStringLiteral(")");
        // The condition and the hidden record kinds are given only to this call, not to the one
        // that opens the report, so the filling has to come first.
        FillPADiaryReportTable(condition, HiddenRecsIDs(), true, false, 4, true);
        ShowPaddockPlansReport(Season + QStringLiteral(" ") + Format(QStringLiteral("%s : %s"), {FarmName, PdkName}), PdkName, Season, 0);
    });
    // The tags of these job report items are not mere positions: JobReportClick hands them on to
    // ShowJobPaper, where the tag selects the paper. Renumbering one would open a different paper.
    jobReport(add(a, "SprayOrderForm1", QStringLiteral("Spray Order Form ..."), 6));
    jobReport(add(a, "SprayOrderFormBMP1", QStringLiteral("Spray Order Form with \"BMP\" Declaration..."), 7));
    add(a, "N9", QStringLiteral("-"));
    jobReport(add(a, "IrrigationPlansWorksheet1", QStringLiteral("Irrigation Plans Worksheet..."), 11));
    add(a, "N10", QStringLiteral("-"));
    // These captions are shared by the plan items here and the recommendation items further down,
    // so the order must fit both name arrays. The click handlers keep only the index, not the
    // array.
    const char* const consumables[3] = {"Consumables Required", "Consumable Quantities Required Per Month", "Consumables Costs Per Month"};
    static const char* const planNames[3] = {"ConsumablesRequired1", "ConsumableQuantitiesRequiredPerMonth2", "ConsumablesCostsPerMonth3"};
    // The index is captured by value, so each item keeps its own report number from 0 to 2. The
    // second argument is true for plans and false for the matching recommendation items.
    for (int report = 0; report < 3; ++report)
        on(add(a, planNames[report], QString::fromLatin1(consumables[report])), [report] { ShowPlannedConsumablesReports(report, true); });

    RecommendationReports1 = add(r, "RecommendationReports1", QStringLiteral("Recommendation Reports"));
    RecommendationReports1->SetHelpContext(17002);
    TMenuItem* c = RecommendationReports1;
    hidden(c, "MapReportforSelectedRecommendation1", QStringLiteral("Map Report for Selected Recommendation..."), 9);
    jobReport(add(c, "RecommendationReportforSelectedRecommendation1", QStringLiteral("Recommendation Report for Selected Recommendation"), 5));
    on(add(c, "AllRecoomendationsBeetweenTwoDates1", QStringLiteral("All Recommendations Between Two Dates...")),
       [] { ShowRecommendationsDateSpanDialog(); });
    add(c, "N11", QStringLiteral("-"));
    static const char* const recNames[3] = {"ConsumablesRequiredforCurrentBudget3", "ConsumableQuantitiesRequiredPerMonth1", "ConsumablesCostsPerMonth2"};
    for (int report = 0; report < 3; ++report)
        on(add(c, recNames[report], QString::fromLatin1(consumables[report])), [report] { ShowPlannedConsumablesReports(report, false); });
    add(r, "N12", QStringLiteral("-"));
    TMenuItem* quarantine = add(r, "PaddocksunderQuarantineforChemicalApplications1", QStringLiteral("Paddocks under Quarantine for Chemical Applications..."));
    // The item's pointer is captured so that the browse title is taken from the caption as it
    // stands when clicked.
    on(quarantine, [quarantine] { PdkYearMenusBrowse(quarantine->Caption(), QStringLiteral("select * from chemwithholding")); });
    hidden(r, "BlockYieldandGradeEstimates1", QStringLiteral("Block Yield and Grade Estimates"));

    // --- budget mode ---
    BudgetReports = new TPopupMenu(this, QStringLiteral("BudgetReports"));
    TMenuItem* b = BudgetReports->Items();
    on(add(b, "Favourites1", QStringLiteral("Favourites...")), [] { ShowReportFavourites(2); });
    add(b, "N13", QStringLiteral("-"));
    CroppedAreasBudgetReports1 = add(b, "CroppedAreasBudgetReports1", QStringLiteral("&Cropped Areas Budget Reports"));
    // Shared by both full budget summaries; form 1 is the cropped areas version and form 0 the
    // paddock version. ReportBudgetID is set before the report opens, and -1 takes the place of a
    // paddock ID because the report covers the budget, not one selected paddock.
    const auto fullSummary = [this](int form) {
        PABRState.ReportBudgetID = CurrentBudgetID;
        ShowAnnualPaddockSummaryReports(CurrentBudgetID, -1, PdkYearMenusSeasonNumber(BudgetSeason), form);
    };
    // Tags 1 and 2 on the two full summaries must stay different from PdkYearMenusCopiedTag, since
    // EnableBudgetReportItems recognises copied items in these submenus by that tag alone.
    TMenuItem* full2 = add(CroppedAreasBudgetReports1, "FullBudgetSummaryReport2", QStringLiteral("Full Budget Summary Report..."), 2);
    full2->SetHelpContext(17002);
    on(full2, [fullSummary] { fullSummary(1); });
    on(add(CroppedAreasBudgetReports1, "BudgetSummaryReportShowingTimings1", QStringLiteral("Budget Summary Report Showing Timings")),
       [this] { ShowBudgetSummaryReport(CurrentBudgetID); });
    on(add(CroppedAreasBudgetReports1, "CroppedAreasSummaryReport1", QStringLiteral("Cropped Areas Summary Reports && Graphs...")), [this] {
        // The season is looked up from the current budget's record at click time, whereas the full
        // summaries use BudgetSeason.
        const QString season = GetPABRFieldValue(QStringLiteral("Season"), MakePABRIDWhere(CurrentBudgetID, false), QString()).toString();
        ShowAreaSummaryReports(season, QString::number(CurrentBudgetID));
    });
    on(add(CroppedAreasBudgetReports1, "CropRotationReports1", QStringLiteral("Crop Rotation Reports...")), [] { RunCropRotationReport(true); });
    PaddockBudgetReports1 = add(b, "PaddockBudgetReports1", QStringLiteral("&Paddock Budget Reports"));
    TMenuItem* full1 = add(PaddockBudgetReports1, "FullBudgetSummaryReport1", QStringLiteral("Full Budget Summary Report..."), 1);
    full1->SetHelpContext(17002);
    on(full1, [fullSummary] { fullSummary(0); });
    add(b, "N14", QStringLiteral("-"));
    TMenuItem* monthly = add(b, "BudgetedMonthlyIncomeandExpensesReports1", QStringLiteral("Budgeted Monthly Income and Expenses Reports"));
    // Both spreadsheet items call the same function; the flag adds the comparison with actuals.
    // The test for a positive ID keeps out -999, the value this form uses for no budget.
    on(add(monthly, "BudgetedMonthlyIncomeandExpensesSpreadsheet1", QStringLiteral("Budgeted Monthly Income and Expenses Spreadsheet")), [this] {
        if (CurrentBudgetID > 0)
            ShowBudgetedMonthlyIESpreadsheet(CurrentBudgetID, false);
    });
    on(add(monthly, "BudgetedvsActualMonthlyFinancialsSpreadsheet1", QStringLiteral("Budget vs Actual Monthly Financials  Spreadsheet")), [this] {
        if (CurrentBudgetID > 0)
            ShowBudgetedMonthlyIESpreadsheet(CurrentBudgetID, true);
    });
    TMenuItem* operations = add(b, "BudgetedOperationsandCostsReport1", QStringLiteral("Budgeted Operations and Costs Report"));
    operations->SetHelpContext(17002);
    // Passing a paddock narrows the report that "Budget Summary Report Showing Timings" opens for
    // the whole budget, so a paddock must be selected here.
    on(operations, [this] {
        if (ReadSelection() && PdkID > 0)
            ShowBudgetSummaryReport(CurrentBudgetID, PdkID);
    });
    // Hiding the parent is enough to keep its two children out of reach; they are neither hidden
    // themselves nor given handlers.
    TMenuItem* labour = hidden(b, "BudgetedMonthlyLabourHoursReports1", QStringLiteral("Budgeted Monthly Labour Hours Reports"));
    add(labour, "ByTaskCategory1", QStringLiteral("By Task Category..."));
    add(labour, "ByTask1", QStringLiteral("By Task..."));
    TMenuItem* consumed = add(b, "BudgetedConsumablesReports1", QStringLiteral("Budgeted Consumables Reports"));
    TMenuItem* required = add(consumed, "ConsumablesRequiredForCurrentBudget1", QStringLiteral("Consumables Required for Current Budget"));
    required->SetHelpContext(17002);
    on(required, [this] {
        const QString name = GetPABRFieldValue(QStringLiteral("PABRName"), MakePABRIDWhere(CurrentBudgetID, false), QString()).toString();
        RunProductsConsumedReport(CurrentBudgetID, name, 3, 0, 0, 0);
    });
    // Shared by the two monthly consumables items: false gives quantities, true gives costs. As
    // with the full summaries, ReportBudgetID is set before the report is opened.
    const auto perMonth = [this](bool costs) {
        PABRState.ReportBudgetID = CurrentBudgetID;
        ShowBudgetedMonthlyConsumables(CurrentBudgetID, costs, 3, BudgetSeason);
    };
    on(add(consumed, "ConsumablePerBlockPermonthDetailed1", QStringLiteral("Consumable Quantities Required Per Month")), [perMonth] { perMonth(false); });
    on(add(consumed, "ConsumablesCostsPerMonth1", QStringLiteral("Consumables Costs Per Month")), [perMonth] { perMonth(true); });
    hidden(b, "SeedRequisitionForm1", QStringLiteral("Seed Requisition Form for Currently Selected Budget"));
    hidden(b, "SeedRequisitionForm2", QStringLiteral("Seed Requisition Form for Any Budget"));
    add(b, "N15", QStringLiteral("-"));
    TMenuItem* graph = add(b, "BudgetExpensesandIncomeGraph1", QStringLiteral("Budget Expenses and Income Graph"));
    graph->SetHelpContext(17002);
    on(graph, [this] {
        if (ReadSelection() && PdkID > 0)
            ShowBudgetPaddockSeasonGraph(FarmName, PdkName, QString::number(CurrentBudgetID));
    });
    // The tests run from left to right, so the selection is read only once budget mode and a valid
    // budget are established.
    on(add(b, "BudgetIrrigationRecordsComparisonGraph1", QStringLiteral("Budget Irrigation Records Comparison Graph")), [this] {
        if (BudgetMode && CurrentBudgetID > 0 && ReadSelection() && PdkID > 0)
            ShowBudgetIrrigationGraph(CurrentBudgetID, PdkID);
    });
    add(b, "N16", QStringLiteral("-"));
    TMenuItem* rotations = add(b, "CropRotationsBrowse1", QStringLiteral("Crop Rotations Browse"));
    on(rotations, [rotations] {
        // An Access crosstab with one row per farm, paddock and area, and one column per crop
        // year. A cell shows the first three letters of the crop name, taking the alphabetically
        // last when there are several, plus " *" if more than one area was counted: Wheat alone
        // gives "Whe", Barley and Wheat together give "Whe *". The inner joins leave out paddocks
        // with no cropping records, and records whose crop or variety has no match.
        PdkYearMenusBrowse(rotations->Caption(),
                           QStringLiteral("TRANSFORM Max(Left([CropName],3))+IIf(Count([Area])>1,\" *\",\"\") AS CAY SELECT  PaddockList.Farm, "
                                          "PaddockList.Pdk AS Paddock, PaddockList.AArea AS Area FROM ((CropStats INNER JOIN PaddockList ON "
                                          "CropStats.PdkID = PaddockList.PdkID) INNER JOIN CropNames ON CropStats.CropId = CropNames.CropID) "
                                          "INNER JOIN CropVarieties ON CropStats.VarietyId = CropVarieties.VarietyID GROUP BY  PaddockList.Farm, "
                                          "PaddockList.Pdk, PaddockList.AArea ORDER BY PaddockList.Farm, PaddockList.Pdk PIVOT CropStats.Year "));
    });
    TMenuItem* histories = add(b, "CroppedAreaHistoriesReport1", QStringLiteral("Cropped Area Histories Browse"));
    on(histories, [histories] { PdkYearMenusBrowse(histories->Caption(), QStringLiteral("Select * from CroppedAreasCondensed")); });
    add(b, "N17", QStringLiteral("-"));
    on(add(b, "ExportBudgettoAccountingSoftware1", QStringLiteral("Export Budget to Accounting Software...")), [this] {
        // The export runs with the budget view mode switched on for this budget. The guard puts it
        // back to false and -999 however the handler ends, including by an exception. It must stay
        // a named variable, as a temporary would reset the mode before the export started.
        SetBudgetViewMode(true, CurrentBudgetID);
        const auto back = qScopeGuard([] { SetBudgetViewMode(false, -999); });
        ExportHooks::ShowExportBudget();
    });

    // --- budget maintenance ---
    BudgetsMenu = new TPopupMenu(this, QStringLiteral("BudgetsMenu"));
    TMenuItem* m = BudgetsMenu->Items();
    hidden(m, "CreateNewSeedRequisitionBudget1", QStringLiteral("Create New Seed Requisition Budget..."), 4);
    hidden(m, "CreateAutumnRevisionofSeedRequisitionBudget1", QStringLiteral("Create Autumn Revision of Seed Requisition Budget..."), 5);
    add(m, "N18", QStringLiteral("-"));
    // The tag is the action number for the switch in AddANewBudget1Click: 0 add, 1 edit, 2 delete,
    // 3 save as. The items are not added in tag order, so the tag must not be derived from the
    // menu position.
    const auto budgetItem = [&](const char* name, const char* caption, int tag, int help) {
        TMenuItem* i = add(m, name, QString::fromLatin1(caption), tag);
        i->SetHelpContext(help);
        on(i, [this, tag] { AddANewBudget1Click(tag); });
        return i;
    };
    budgetItem("AddANewBudget1", "Add a new Paddock Budget...", 0, 17004);
    budgetItem("EditselectedPaddockBudget1", "Edit selected Paddock Budget...", 1, 17004);
    add(m, "N19", QStringLiteral("-"));
    budgetItem("SavePaddockBudgetAs1", "Save Paddock Budget As...", 3, 0);
    add(m, "N20", QStringLiteral("-"));
    budgetItem("DeleteselectedPaddockBudget1", "Delete selected Paddock Budget...", 2, 17004);
    // Refreshes the enabled items when the menu itself pops up, in addition to the explicit call
    // in btnBudgetsClick.
    BudgetsMenu->OnPopup = [this](TObject*) { BudgetsMenuPopup(); };
}

// --- Showing the menus -----------------------------------------------------------------------------------

void TPdkYearForm::ReportsBtnClick()
{
    // The states are worked out afresh on each click, before the menu appears, because they depend
    // on the selection, the current record and the mode at that moment.
    EnableCommands();
    EnableReportItems();
    PopupMenuBelow(BudgetMode ? BudgetReports : Reports, ReportsBtn);
}

void TPdkYearForm::btnBudgetsClick()
{
    BudgetsMenuPopup();
    PopupMenuBelow(BudgetsMenu, btnBudgets);
}

void TPdkYearForm::BudgetsMenuPopup()
{
    // Edit, save as and delete need an existing budget: budget mode, a positive ID and a selected
    // row in YearList. The add item is left alone, so it stays available when there is no budget
    // yet.
    const bool selected = BudgetMode && CurrentBudgetID > 0 && YearList->ItemIndex() >= 0;
    for (const char* name : {"EditselectedPaddockBudget1", "SavePaddockBudgetAs1", "DeleteselectedPaddockBudget1"})
        if (auto* i = dynamic_cast<TMenuItem*>(FindComponent(QString::fromLatin1(name))))
            i->SetEnabled(selected);
}

// Sets which report items are visible and enabled for the present mode. The budget part ends with
// its own return, so the season menu's items are touched only in season mode and the other way
// round.
void TPdkYearForm::EnableReportItems()
{
    ReadSelection();
    ReadCurrentRecord();
    // The result is used without a null test, so each name passed in must match an item made in
    // CreateReportMenus exactly. A renamed or removed item would give a null pointer here.
    const auto item = [this](const char* name) { return dynamic_cast<TMenuItem*>(FindComponent(QString::fromLatin1(name))); };
    // In budget mode the paddock alone is enough, since the season comes with the budget; in
    // season mode both are needed.
    const bool paddock = BudgetMode ? PdkID > 0 : PdkID > 0 && !Season.isEmpty();
    const bool irrigation = ProgramOptions.Irrigation;
    const bool crops = ProgramOptions.Crops || ProgramOptions.Perennial;
    if (BudgetMode) {
        const bool budget = CurrentBudgetID > 0 && YearList->ItemIndex() >= 0;
        for (const char* name : {"FullBudgetSummaryReport1", "FullBudgetSummaryReport2", "BudgetSummaryReportShowingTimings1", "CroppedAreasSummaryReport1",
                                 "BudgetedMonthlyIncomeandExpensesReports1", "ConsumablesRequiredForCurrentBudget1", "ConsumablePerBlockPermonthDetailed1"})
            item(name)->SetEnabled(budget);
        // These reports cover one paddock within the budget, so they need both selections.
        for (const char* name : {"BudgetedOperationsandCostsReport1", "BudgetExpensesandIncomeGraph1", "BudgetIrrigationRecordsComparisonGraph1"})
            item(name)->SetEnabled(budget && paddock);
        // The items copied from the main window are not in the name lists above; they are reached
        // through their tag.
        EnableBudgetReportItems(budget);
        const bool rotation = crops && !ProgramFlags.ViticultureOnlyFlag;
        item("CropRotationReports1")->SetVisible(rotation);
        item("CropRotationsBrowse1")->SetVisible(rotation);
        item("BudgetIrrigationRecordsComparisonGraph1")->SetVisible(crops && irrigation);
        // Exporting needs at least one entry in the paddock list as well as a selected budget.
        item("ExportBudgettoAccountingSoftware1")->SetEnabled(budget && moPdkYearList->ItemCount() > 0);
        return;
    }
    // The current record of a record panel: its kind and plan link.
    const bool record = CurrentDataSet || CurrentRowInfo;
    // A link of 0 means that the record has no link, and it stays 0 when there is no current
    // record or its dataset has no PABRID field. Such a record counts neither as a plan nor as a
    // recommendation.
    int kind = 0;
    int link = 0;
    // The dataset takes precedence; the row information is consulted only when there is no current
    // dataset.
    if (CurrentDataSet) {
        kind = GetRecsIDForTableName(CurrentDataSet->Name());
        if (TField* f = CurrentDataSet->FindField(QStringLiteral("PABRID")))
            link = f->AsInteger();
    } else if (CurrentRowInfo) {
        kind = CurrentRowInfo->RecsID;
        link = CurrentRowInfo->PABRID;
    }
    // A link of -1 marks a plan. A record linked to 57, for example, is not a plan, but it can
    // qualify for the recommendation reports below.
    const bool plan = paddock && record && link == -1;
    for (const char* name : {"ShowGraph1", "AnnualPaddockSummaryReport1", "AnnualCropSummaryReport1"})
        item(name)->SetEnabled(paddock);
    // Only the caption changes. The component name stays the same, so lookups by name go on
    // working.
    if (ProgramFlags.ViticultureOnlyFlag)
        item("AnnualCropSummaryReport1")->SetCaption(QStringLiteral("Variety Vintage Summary Report"));
    // The plans of the paddock-season: a record of any kind with the plan link -1.
    const bool hasPlans = paddock && !BudgetMode && CountPaddockSeasonRecords(PdkID, Season, QStringLiteral("(PABRID = -1)")) > 0;
    // The submenu follows the ShowPlans1 command: it appears only while that command is both
    // visible and ticked. Whether it is enabled is a separate matter, decided by the plans found.
    ActivityPlanningReports1->SetVisible(ShowPlans1->Visible() && ShowPlans1->Checked());
    ActivityPlanningReports1->SetEnabled(paddock && hasPlans);
    const bool planning = ActivityPlanningReports1->Enabled();
    // The worksheet needs more than plans somewhere in the season: the current record must itself
    // be a plan, and its job must have activity records. The database is asked last, only when the
    // cheaper tests have passed.
    item("PlannedEventWorksheet1")->SetEnabled(planning && plan && SelectedRecHasAssociatedReportActivity());
    item("PaddockDiaryReportbyDatePlan1")->SetEnabled(planning);
    // Spray orders count chemical records only, so a plan whose job has just machinery records
    // enables the worksheet but not these two items.
    const bool sprays = plan && SelectedRecHasAssociatedReportActivity({QStringLiteral("ChemRecs")});
    item("SprayOrderForm1")->SetEnabled(sprays);
    item("SprayOrderFormBMP1")->SetEnabled(sprays);
    // The separator is hidden together with the irrigation item; otherwise N9 and N10 would stand
    // next to each other with nothing between them.
    item("N9")->SetVisible(irrigation);
    item("IrrigationPlansWorksheet1")->SetVisible(irrigation);
    item("IrrigationPlansWorksheet1")->SetEnabled(irrigation && paddock && kind == 4 && link == -1);
    RecommendationReports1->SetVisible(ShowRecommendations1->Visible() && ShowRecommendations1->Checked());
    // Needs a current row in the recommendations grid with a real link: 57 qualifies, while 0 (no
    // link) and -1 (a plan) do not.
    RecommendationReports1->SetEnabled(paddock && CurrentGrid == RecommendationsGrid && CurrentRowInfo && link != 0 && link != -1);
    item("RecommendationReportforSelectedRecommendation1")->SetEnabled(RecommendationReports1->Enabled());
}

// Tells whether the current record's job has at least one record in the given tables, or in the
// five default activity tables when the list is empty. It returns false without a current dataset
// or a JobNo field, so a record known only through CurrentRowInfo does not qualify.
bool TPdkYearForm::SelectedRecHasAssociatedReportActivity(const QStringList& tables)
{
    ReadCurrentRecord();
    if (!CurrentDataSet)
        return false;
    TField* job = CurrentDataSet->FindField(QStringLiteral("JobNo"));
    if (!job)
        return false;
    const QStringList list = tables.isEmpty() ? QStringList{"ChemRecs", "MachRecs", "ManuRecs", "CropRecs", "FertRecs"} : tables;
    // The counts of the tables are added together, so one match anywhere is enough: 0 in ChemRecs
    // and 2 in MachRecs give 2, which is true.
    return GetValueFromTableList(TTavAlias::TAV, list, tlSum, QStringLiteral("COUNT(*)"),
                                 QStringLiteral("WHERE (JobNo = ") + QString::number(job->AsInteger()) + QStringLiteral(")"), 0, true, false)
               .toInt()
         > 0;
}

// --- The copied report items -----------------------------------------------------------------------------

void TPdkYearForm::AddBudgetReportItems()
{
    // Copies report items from the main window's menus into the two budget submenus. It needs
    // those submenus to exist already, and should run once per form, because it does not check for
    // copies made earlier.
    TScafoldForm* main = ScafoldForm();
    if (!main)
        return;
    const std::pair<const char*, TMenuItem*> sources[] = {{"CropYearreports1", CroppedAreasBudgetReports1}, {"PaddockYearreports1", PaddockBudgetReports1}};
    for (const auto& [name, target] : sources) {
        TMenuItem* source = main->MenuItem(QString::fromLatin1(name));
        if (!source)
            continue;
        for (int i = 0; i < source->Count(); ++i) {
            TMenuItem* original = source->Items(i);
            // On the main window's items, tag 1 marks those to be copied; all others are passed
            // over.
            if (original->Tag() != 1)
                continue;
            auto* copy = new TMenuItem(this, original->Name(), original->Caption());
            copy->SetHelpContext(original->HelpContext());
            // The original's tag is deliberately not carried over: this value is how
            // EnableBudgetReportItems later tells the copies from the form's own items.
            copy->SetTag(PdkYearMenusCopiedTag);
            // The original belongs to the main window and may be destroyed before this form. The
            // guarded pointer then turns null and the click does nothing; while the original
            // lives, the click is passed on to its own handler.
            QPointer<TMenuItem> guarded(original);
            copy->OnClick = [guarded](TObject*) {
                if (guarded)
                    guarded->Click();
            };
            target->Add(copy);
        }
    }
}

void TPdkYearForm::EnableBudgetReportItems(bool enabled)
{
    for (TMenuItem* menu : {CroppedAreasBudgetReports1, PaddockBudgetReports1})
        for (int i = 0; i < menu->Count(); ++i)
            if (menu->Items(i)->Tag() == PdkYearMenusCopiedTag)
                menu->Items(i)->SetEnabled(enabled);
}

// --- Budget maintenance ----------------------------------------------------------------------------------

void TPdkYearForm::AddANewBudget1Click(int tag)
{
    // Read-only sessions and users with read-only cropping rights leave before any dialog opens.
    // Both pointers are tested first because either may be null.
    TTavPermission* rights = TavPermission();
    if (IsReadOnlySession() || (rights && rights->Cropping && rights->Cropping->ReadOnly()))
        return;
    // Each entry in YearList carries its budget ID as the attached object; -999 stands for no
    // selected row.
    int budgetID = YearList->ItemIndex() >= 0 ? int(ObjToInt(YearList->Items().Objects(YearList->ItemIndex()))) : -999;
    bool ok = false;
    switch (tag) {
    case 0:
        // Adding ignores the selected row and starts from the no-budget value, so the selected
        // budget is not opened for editing.
        budgetID = -999;
        ok = EditPaddockBudget(budgetID);
        break;
    case 1:
        ok = EditPaddockBudget(budgetID);
        break;
    case 2:
        ok = DeletePaddockBudget(budgetID);
        // The deleted ID must not become current again below, so it is replaced by -999. After a
        // failed or cancelled deletion it keeps its value.
        if (ok)
            budgetID = -999;
        break;
    case 3:
        ok = SaveBudgetAs(budgetID);
        break;
    default:
        return;
    }
    // When the action did not go through, the current budget and the display stay as they were.
    if (!ok)
        return;
    // The current budget is set before the view is shown again, so that the refresh already finds
    // the new value.
    CurrentBudgetID = budgetID;
    ShowPaddockSeason(FarmID, PdkID, QString());
}

void TPdkYearForm::JobReportClick(int Tag)
{
    // A job number of 0 or less means there is no job to print, and the click is ignored.
    // Otherwise the item's tag goes straight on as the choice of paper, with the date of the
    // selected record.
    if (const int jobNo = CurrentJobNo(); jobNo > 0)
        ShowJobPaper(Tag, jobNo, SelectedRecordDate());
}
