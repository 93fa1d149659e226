/*
 * Runs the selection dialog for planned or recommended consumables: one product list and two
 * monthly breakdowns, by quantity and by cost. ReportChange fits the controls to the chosen
 * report, and btDoItClick turns the choices into a mode, a season and a date range for the report.
 * The product list can go by season or by dates, the monthly ones by season only. A caller can
 * preset report and activity type through the function at the end.
 */
#include "Cropping/Reports/REP_PlannedConsumables.h"

#include "Cropping/Reports/BudgetedMonthlyConsumablesForm.h"
#include "Shared/CropAreas/Seasons.h"
#include "Reports/ConsumablesReport.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbListsConsumables.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// In the order of the report list filled by the constructor; ReportChange picks the text by
// position.
const char* const PlannedConsumablesStories[] = {
    "Show consumables which you have planned to use for a given season.",
    "Show consumable quantities required for a given season, broken down by month.",
    "Show consumable costs required for a given season, broken down by month.",
};

} // namespace

TREP_PlannedConsumables::TREP_PlannedConsumables(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("REP_PlannedConsumables"))
{
    SetCaption(QStringLiteral("Planned Chemical Applications Reports"));
    for (const char* r : {"Consumables Required", "Consumable Quantities Required Per Month", "Consumables Costs Per Month"})
        cbReportList->Items().Add(QString::fromLatin1(r));
    // The group that offers the report style in the base selector is reused here for the activity
    // type. Its order matters, as btDoItClick reads position 0 as planned.
    FullorSummary->SetText(QStringLiteral("Step &5 : Activity Type"));
    FullorSummary->Items().Clear();
    FullorSummary->Items().AddStrings(QStringList{"Planned", "Recommended"});
    FullorSummary->SetItemIndex(0);
    GrpReportDateType->Items().Clear();
    GrpReportDateType->Items().AddStrings(QStringList{"Generate Report for Selected Season", "Generate Report between Two Dates"});
    GrpReportDateType->SetItemIndex(0);
    grpSelect_1->SetText(QStringLiteral("Step &2 : Chemical Selection"));
    grpSelect_2->SetText(QStringLiteral("Step &3 : Paddock Selection"));
    cbReportList->OnChange = [this](TObject*) { ReportChange(); };
    DoCreate();
    AreaKind = 1;
    FillChemicalsByChemType(AvailableItems, QString(), 0, QString());
}

void TREP_PlannedConsumables::ReportChange()
{
    const int report = std::max(0, cbReportList->ItemIndex());
    FullorSummary->SetVisible(true);
    chkClientGrouping->SetVisible(false);
    RefreshLists(false, false);
    GrpReportDateType->SetEnabled(report == 0);
    // Must come before the visibility lines, which read this position. If dates were chosen and
    // the user moves to a monthly report, the position goes from 1 back to 0 and the season picker
    // replaces the date picker.
    if (report != 0)
        GrpReportDateType->SetItemIndex(0);
    grpDateSelection->SetVisible(GrpReportDateType->ItemIndex() == 1);
    grpYearSelection->SetVisible(GrpReportDateType->ItemIndex() == 0);
    TheStory->SetCaption(QString::fromLatin1(PlannedConsumablesStories[std::min(report, 2)]));
    // The monthly reports are given no chemical or paddock selection, so both steps are greyed out
    // for them.
    for (QWidget* w : {static_cast<QWidget*>(grpSelect_1), static_cast<QWidget*>(grpSelect_2)})
        w->setEnabled(report == 0);
    cbReportListChange();
}

void TREP_PlannedConsumables::btDoItClick()
{
    T_ReportSelector::btDoItClick();
    const QString chosen = GetSelections();
    const int report = std::max(0, cbReportList->ItemIndex());
    // Planned becomes mode 2 and recommended mode 1.
    const int mode = FullorSummary->ItemIndex() == 0 ? 2 : 1;
    // Stays 0 when the report goes by dates.
    int season = 0;
    if (GrpReportDateType->ItemIndex() == 0) {
        season = chosen.toInt();
        // "2024" gives 2024. For "9999", or text that is not a number and so converts to 0, the
        // first listed season is taken, or the one calculated from today's date if the list is
        // empty.
        if (chosen == QLatin1String("9999") || season <= 0)
            season = YearList->Count() > 0 ? YearList->Items()[0].toInt() : CalculateSeason(Date());
    }
    TCursorGuard busy;
    if (report == 0)
        RunProductsConsumedReport(-1, QString(), mode, season, DatePanel1->FromDate(), DatePanel1->ToDate());
    else
        ShowBudgetedMonthlyConsumables(-1, report == 2, mode, QString::number(season));
}

void ShowPlannedConsumablesReports(int report, bool planned)
{
    TREP_PlannedConsumables form;
    {
        // The inner block ends the busy cursor guard before the modal dialog opens. Both positions
        // are set before ReportChange because it reads the report position to arrange the
        // controls.
        TCursorGuard busy;
        form.FullorSummary->SetItemIndex(planned ? 0 : 1);
        form.cbReportList->SetItemIndex(report);
        form.ReportChange();
    }
    form.ShowModal();
}
