/*
 * Shows the dialog from which the reports of a pasture plan in memory are chosen and printed. The
 * constructor adapts the general report selector: it lists the one report, hides the date and
 * style controls and hooks the events. RefreshLists puts the plan's stock classes in the item
 * list, and btDoItClick hands the chosen paddock names to the report that is selected. The plan is
 * borrowed, so it must outlive the dialog.
 */
#include "PastureBudget/fmPBPdkSRSelect.h"

#include "PastureBudget/PBObjects.h"
#include "PastureBudget/fmPBPdkRpt.h"
#include "src/Controls/kxTreeView.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QTreeWidgetItem>
#include <algorithm>

TfmPBPdkSRSelect::TfmPBPdkSRSelect(TMasterObj* plan, TComponent* owner) : T_ReportSelector(owner, QStringLiteral("fmPBPdkSRSelect")), FPlan(plan)
{
    SetCaption(QStringLiteral("Pasture Budget Reports"));
    AreaKind = 1;
    cbReportList->Items().Clear();
    cbReportList->Items().Add(QStringLiteral("Paddock Report"));
    cbReportList->SetItemIndex(0);
    TheStory->SetCaption(QStringLiteral("This report lists, paddock by paddock and period by period, the stock, the supplementary feeds and the "
                                        "fertilisers of the plan."));
    // The plan sets the periods: no seasons, dates or style to choose.
    for (QWidget* w : std::initializer_list<QWidget*>{GrpReportDateType, grpYearSelection, grpDateSelection, FullorSummary, btHelp})
        w->setVisible(false);
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };
    cbReportList->OnChange = [this](TObject*) {
        cbReportListChange();
        ReportChanged();
    };
    // Runs at every showing, so the first report is selected again and the item controls are
    // matched to it.
    OnShow = [this](TObject*) {
        FormShow();
        cbReportList->SetItemIndex(0);
        cbReportListChange();
        ReportChanged();
    };
}

void TfmPBPdkSRSelect::RefreshLists(bool reloadAreas, bool reloadItems)
{
    T_ReportSelector::RefreshLists(reloadAreas, reloadItems);
    // The base class has filled its own items by now. They are replaced only when the items were
    // to be reloaded and there is a plan to read.
    if (!reloadItems || !FPlan)
        return;
    AvailableItems->Items().Clear();
    for (int i = 0; i < FPlan->Budgets.Count(); ++i) {
        const TBudgetObj* b = FPlan->Budgets.Items(i);
        AvailableItems->Items().AddObject(b->StockClass, IntToObj(b->StockClassID));
    }
}

void TfmPBPdkSRSelect::ReportChanged()
{
    // The paddock report lists every stock class: the items are for the reports after it.
    const bool items = cbReportList->ItemIndex() > 0;
    AvailableItems->setEnabled(items);
    AvailableItems->SetColor(items ? clWindow : clSilver);
    for (QWidget* w : std::initializer_list<QWidget*>{SelectAll, DeSelectAll, Invert})
        w->setEnabled(items);
}

QStringList TfmPBPdkSRSelect::ChosenPaddockNames() const
{
    QStringList names;
    for (QTreeWidgetItem* leaf : tvAvailableAreas->GetLowestNodeList()) {
        if (!tvAvailableAreas->NodeIsSelected(leaf))
            continue;
        const TReportAreaObject* area = AreaOf(leaf);
        // The area object's paddock name comes first; a leaf without one gives its tree text.
        names << (area && !area->Pdk.isEmpty() ? area->Pdk : leaf->text(0));
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void TfmPBPdkSRSelect::btDoItClick()
{
    T_ReportSelector::btDoItClick();
    // An empty list is passed on as it is, and the report then covers every paddock of the plan.
    const QStringList names = ChosenPaddockNames();
    if (cbReportList->ItemIndex() == 0)
        RunPBPaddockReport(FPlan, names);
}

void ShowPBReports(TMasterObj* plan)
{
    if (!plan)
        return;
    TfmPBPdkSRSelect form(plan);
    form.ShowModal();
}
