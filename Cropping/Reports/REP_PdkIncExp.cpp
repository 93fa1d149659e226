/*
 * Runs the selection dialog for four paddock income and expense reports and starts the chosen one.
 * The position in the report list steers everything: which date controls show, which explanation
 * appears, whether overhead centres may be chosen, which SQL is built and which report runs.
 * Positions 0 to 2 are season listings fed by ReportSQL, while position 3 is the summary, which
 * works from a date range. A report budget key above 0 switches the listings to budget rows and
 * removes the summary from the list.
 */
#include "Cropping/Reports/REP_PdkIncExp.h"

#include "Cropping/Reports/PdkGM_Ha.h"
#include "Cropping/Reports/Pdk_GM.h"
#include "Cropping/Reports/Pdk_GM1.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// The position of an entry is its report number. PdkIncExpStories, ReportChange, ReportSQL,
// FillAreas and btDoItClick all rely on it, so a new or moved entry means changing them together.
const char* const PdkIncExpReports[] = {
    "Income and expenditure : Values in $/Ha",
    "Income and expenditure : Values in Total $'s",
    "Income and expenditure : Ranked by Net $/Ha",
    "Operations and Financial Summary Report",
};

// In the same order as the report names. Each text holds one %s, which ReportChange fills with the
// plural word for paddocks.
const char* const PdkIncExpStories[] = {
    "This report lists income and expenses for %s shown as $ Per Ha. The report groups records by farms. That is sub-totals are calculated "
    "for each farm.",
    "This report lists income and expenses for %s shown as total $'s. The report groups records by farms. That is sub-totals are calculated "
    "for each farm.",
    "This report lists income and expenses for %s shown as total $'s. The report groups records by farms. That is sub-totals are calculated "
    "for each farm.",
    "This report lists all paddock details, income and expenses for %s with Totals for each Operation. The report groups records by "
    "paddocks and farms.",
};

// Prefers the text of the named query held by the browse object and falls back to a plain select
// when there is no browse object or no such query.
QString PdkIncExpBrowseSQL(const char* query)
{
    if (TBrowse* b = Browse())
        if (TQuery* q = b->Query(QString::fromLatin1(query)))
            return q->Text();
    return QString::fromLatin1(query) == QLatin1String("FPYStats_Budget") ? QStringLiteral("select * from FPYStats_BudgetBrowse")
                                                                        : QStringLiteral("select * from FPYStatsBrowse");
}

} // namespace

TREP_PdkIncExp::TREP_PdkIncExp(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("REP_PdkIncExp"))
{
    SetCaption(QStringLiteral("Paddock Income and Expenses Reports"));
    for (const char* r : PdkIncExpReports)
        cbReportList->Items().Add(QString::fromLatin1(r));
    FullorSummary->SetText(QStringLiteral("Step &4 : Select Report Style"));
    OverheadsRecorded = GetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), false);
    cbxAllocateOverheadsToPaddocks = new TCheckBox(this, QStringLiteral("cbxAllocateOverheadsToPaddocks"), QStringLiteral("Allocate Overheads to Paddocks"));
    // Under the style: the explanation panel moves down to make room.
    cbxAllocateOverheadsToPaddocks->SetBounds(FullorSummary->Left() + 4, FullorSummary->Top() + FullorSummary->Height() + 4, FullorSummary->Width() - 8, 17);
    if (auto* panel2 = findChild<TPanel*>(QStringLiteral("Panel2"))) {
        // The panel moves down by 22 and loses 22 in height, so its lower edge stays where it was;
        // the story text inside gives up the same amount.
        panel2->SetBounds(panel2->Left(), panel2->Top() + 22, panel2->Width(), panel2->Height() - 22);
        TheStory->SetHeight(TheStory->Height() - 22);
    }
    lblBudgetReport->SetBounds(8, 20, 250, 16);
    lblBudgetReport2->SetBounds(8, 40, 250, 16);
    cbxAllocateOverheadsToPaddocks->SetVisible(OverheadsRecorded);
    cbxAllocateOverheadsToPaddocks->OnClick = [this](TObject*) {
        // Only the summary's area list depends on this box, so the other reports skip the refresh.
        // Clicks raised while the selector is still being built are ignored.
        if (!SelectorIsBuilding && OverheadsRecorded && cbReportList->ItemIndex() == 3)
            RefreshLists(true, false);
    };
    GrpReportDateType->SetVisible(false);
    cbReportList->OnChange = [this](TObject*) { ReportChange(); };
    // The handler already in place is copied first, because the assignment below replaces it. It
    // still runs before ReportChange, which then sets the controls for the current report.
    const TNotifyEvent baseShow = OnShow;
    OnShow = [this, baseShow](TObject* sender) {
        if (baseShow)
            baseShow(sender);
        ReportChange();
    };
    DoCreate();
    AreaKind = 1;
    // Position 3 exists only when the list has at least four entries. The change handler is called
    // directly after the position is set.
    if (DatePanel1->cbDate->Items().Count() > 3) {
        DatePanel1->cbDate->SetItemIndex(3);
        DatePanel1->cbDateChange(DatePanel1->cbDate);
    }
    if (PABRState.ReportBudgetID > 0) {
        lblBudgetReport2->SetCaption(GetPABRFieldValue(QStringLiteral("PABRName"), QStringLiteral("PABRID = :PABRID"), QStringLiteral("Unknown"), true,
                                                       TSQLParams{{"PABRID", PABRState.ReportBudgetID}})
                                         .toString());
        // The summary is the last entry, so deleting it leaves report numbers 0 to 2 as they were.
        // This comes before the first report is selected below.
        cbReportList->Items().Delete(3);
    }
    cbReportList->SetItemIndex(0);
}

// The incoming flag is ignored and worked out afresh, so whatever a caller asks for, the rule
// below decides. The base version is named explicitly, as a plain call would come back to this
// override.
void TREP_PdkIncExp::FillAreas(bool, int pdkID)
{
    // The overhead centres are chosen only for the summary, and only while their costs are not shared out.
    const bool include = OverheadsRecorded && cbReportList->ItemIndex() == 3 && cbxAllocateOverheadsToPaddocks->Visible()
                         && !cbxAllocateOverheadsToPaddocks->Checked();
    T_ReportSelector::FillAreas(include, pdkID);
}

void TREP_PdkIncExp::ReportChange()
{
    // With nothing selected the position is -1, which is treated as the first report.
    const int report = std::max(0, cbReportList->ItemIndex());
    const bool range = report == 3;
    GrpReportDateType->SetItemIndex(range ? 1 : 0);
    grpDateSelection->SetVisible(range);
    grpYearSelection->SetVisible(!range);
    FullorSummary->SetEnabled(true);
    FullorSummary->SetVisible(true);
    const QString word = PaddockTermPluralLower.isEmpty() ? QStringLiteral("paddocks") : PaddockTermPluralLower;
    TheStory->SetCaption(Format(QString::fromLatin1(PdkIncExpStories[std::min(report, 3)]), {word}));
    // The area lists can differ between reports only where overheads are recorded, so the refresh
    // is skipped otherwise.
    if (OverheadsRecorded && !SelectorIsBuilding) {
        TCursorGuard busy;
        RefreshLists(true, false);
    }
    cbReportListChange();
}

// Takes a base query, clears its sort order and sets the one the report needs. With a budget key
// above 0 the report number affects the order only, since the listings then share one query,
// limited to that budget and pointed at CropStats_Budget in place of CropStats.
QString TREP_PdkIncExp::ReportSQL(int report, int budgetID)
{
    QString sql;
    if (budgetID > 0) {
        sql = PdkIncExpBrowseSQL("FPYStats_Budget");
        SetSQLSortOrder(sql, QString(), QString());
        InsertSQLWhere(sql, MakeBudgetIDWhere(budgetID, false));
        ReplaceTableInSQL(sql, QStringLiteral("CropStats"), QStringLiteral("CropStats_Budget"));
    } else {
        sql = PdkIncExpBrowseSQL(report == 0 ? "FPYStatsPerHa" : "FPYStats");
        SetSQLSortOrder(sql, QString(), QString());
    }
    // The letters pair up with the fields in turn: D sorts net per area downwards, so 120 comes
    // before 80, and each A sorts upwards, which settles ties by farm, paddock and season.
    if (report == 2)
        SetSQLSortOrder(sql, QStringLiteral("[NetPerHa (Arable)];Farm;Pdk;[Year]"), QStringLiteral("DAAA"));
    else
        SetSQLSortOrder(sql, QStringLiteral("Farm;Pdk;[Year]"), QStringLiteral("AAA"));
    return sql;
}

void TREP_PdkIncExp::btDoItClick()
{
    T_ReportSelector::btDoItClick();
    TCursorGuard busy;
    const int report = std::max(0, cbReportList->ItemIndex());
    const int budgetID = PABRState.ReportBudgetID;
    const bool full = FullorSummary->ItemIndex() == 0;
    // The box counts only while it is visible, that is, when overheads are recorded.
    const bool allocate = cbxAllocateOverheadsToPaddocks->Visible() && cbxAllocateOverheadsToPaddocks->Checked();
    QString season = GetSelections();
    // A budget replaces the season text, so the report caption names the budget instead.
    if (budgetID > 0)
        season = QStringLiteral(" - ") + QStringLiteral("Budget") + QStringLiteral(": ") + lblBudgetReport2->Caption();
    // The summary takes dates and no SQL, so it leaves before ReportSQL is called.
    if (report == 3) {
        RunFinancialPdkSummaryReport(budgetID, full, allocate, DatePanel1->FromDate(), DatePanel1->ToDate());
        return;
    }
    const QString sql = ReportSQL(report, budgetID);
    switch (report) {
    case 0: ShowPaddockIncExpPerHaReport(season, sql, full, allocate, budgetID); break;
    case 1: ShowPaddockIncExpTotalsReport(season, sql, full, allocate, budgetID); break;
    case 2: ShowPaddockIncExpRankedReport(season, sql, allocate, budgetID); break;
    }
}

void ShowPaddockIncomeExpenseReports()
{
    TREP_PdkIncExp form;
    form.ShowModal();
}
