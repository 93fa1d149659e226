/*
 * Draws a plan's cover as a line with one point per period date, against a level line at the
 * plan's residual. The base class supplies the dates and the paddock and demand choices, and calls
 * Redraw when a choice changes, which rebuilds both lines. The value labels hang on a check box
 * whose state is read from the configuration at opening and written back when the window is
 * destroyed.
 */
#include "PastureBudget/fmPastureCoverGraph.h"

#include "PastureBudget/PBGlobals.h"
#include "PastureBudget/PBObjects.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString MarksKey = QStringLiteral("PB_GraphPC_Marks");

} // namespace

TfmPastureCoverGraph::TfmPastureCoverGraph(TMasterObj* plan, TComponent* owner)
    : TPBPlanGraph(plan, QStringLiteral("Budgeted Feed on Offer"), owner, QStringLiteral("fmPastureCoverGraph"))
{
    setMinimumSize(761, 478);
    SetClientWidth(920);
    chkMarks = new TCheckBox(Panel2, QStringLiteral("chkMarks"), QStringLiteral("Show Exact &Values"));
    chkMarks->SetBounds(560, 16, 150, 20);
    chkMarks->SetChecked(GetPrivateConfigBoolean(MarksKey, false));
    TChart& chart = Chart();
    chart.BottomAxis.DateTimeFormat = QStringLiteral("mmmm yyyy");
    chart.Legend.LegendStyle = lsSeries;
    Series1 = chart.AddSeries<TLineSeries>(QStringLiteral("Series1"));
    Series1->Title = QStringLiteral("Feed on Offer");
    Series1->LinePen.Width = 3;
    Series1->Pointer.Visible = true;
    Series1->Pointer.Style = psRectangle;
    Series1->Marks.Style = smsValue;
    Series2 = chart.AddSeries<TLineSeries>(QStringLiteral("Series2"));
    Series2->Title = QStringLiteral("Monthly Residual");
    Series2->LinePen.Width = 3;
    for (TLineSeries* s : {Series1, Series2})
        s->XValuesDateTime = true;
    chkMarks->OnClick = [this](TObject*) {
        Series1->Marks.Visible = chkMarks->Checked();
        Chart1->Refresh();
    };
    // The stored tick was set before the click handler existed, so it is applied to the marks
    // here.
    Series1->Marks.Visible = chkMarks->Checked();
    Redraw();
}

TfmPastureCoverGraph::~TfmPastureCoverGraph()
{
    SetPrivateConfigBoolean(MarksKey, chkMarks->Checked());
}

void TfmPastureCoverGraph::Redraw()
{
    Series1->Clear();
    Series2->Clear();
    SetTitleLines();
    TPaddockObj* paddock = ChosenPaddock();
    const bool all = AllPaddocks();
    for (TDateTime d : FDates) {
        Currency cover;
        // A chosen paddock that the plan no longer has leaves cover at its zero default, so the
        // line runs along zero instead of ending.
        if (!all) {
            if (paddock)
                cover = paddock->CoverAt(d);
        } else if (AllocatedOnly()) {
            cover = FPlan->AverageCover(d);
        } else {
            cover = FPlan->FarmCover(d);
        }
        Series1->AddXY(d, Point(cover.ToDouble()));
        // The residual depends on neither the date nor the chosen paddock.
        Series2->AddXY(d, Point(PBBudgetInfo.ResidualCover.ToDouble()));
    }
    Chart1->Refresh();
}

void ShowPastureCoverGraph(TMasterObj* plan)
{
    if (!plan)
        return;
    TfmPastureCoverGraph form(plan);
    form.ShowModal();
}
