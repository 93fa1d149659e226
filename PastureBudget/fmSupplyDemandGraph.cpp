/*
 * Holds the controls and helpers shared by the plan graphs, and the window that stacks the
 * available feed against demand. The base constructor fills the paddock list and the period dates
 * once; a derived constructor then adds its series and calls its own Redraw. After that, a change
 * of paddock or demand choice runs Redraw again through the virtual call, which reads the controls
 * afresh and rebuilds the points. The plan is held by bare pointer, so it must outlive the window.
 */
#include "PastureBudget/fmSupplyDemandGraph.h"

#include "PastureBudget/PBGlobals.h"
#include "PastureBudget/PBObjects.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

TPBPlanGraph::TPBPlanGraph(TMasterObj* plan, const QString& caption, TComponent* owner, const QString& name)
    : TGraphForm(owner, name), FPlan(plan)
{
    SetCaption(caption);
    HelpButton->SetVisible(false);
    lblPaddock = new TLabel(Panel2, QStringLiteral("lblPaddock"), QStringLiteral("Paddock"));
    lblPaddock->SetBounds(8, 18, 50, 16);
    cbxPaddock = new TComboBox(Panel2, QStringLiteral("cbxPaddock"));
    cbxPaddock->SetStyle(csDropDownList);
    cbxPaddock->SetDropDownCount(20);
    cbxPaddock->SetBounds(62, 14, 190, 21);
    lblPaddock->SetFocusControl(cbxPaddock);
    rgDemand = new TRadioGroup(Panel2, QStringLiteral("rgDemand"), QStringLiteral("Feed Demand Graph"));
    rgDemand->SetColumns(2);
    rgDemand->Items().Add(QStringLiteral("Total Demand"));
    rgDemand->Items().Add(QStringLiteral("Allocated Demand Only"));
    rgDemand->SetItemIndex(0);
    rgDemand->SetBounds(260, 2, 290, 45);
    TChart& chart = Chart();
    chart.View3D = false;
    chart.BottomAxis.Increment = 30;
    chart.BottomAxis.LabelsAngle = 0;
    chart.BottomAxis.LabelsMultiLine = true; // the month over its year
    // The dates are taken once per window; a Redraw reuses them and does not notice periods
    // changed later.
    FDates = PBPeriodDates();
    FillPaddocks();
    // The handlers are attached after the list is filled, because Redraw is pure virtual here and
    // must not be reached before the derived object exists.
    cbxPaddock->OnChange = [this](TObject*) {
        // The demand choice has no effect on a single paddock, so it is hidden then; its setting
        // is kept and applies again once all paddocks are chosen.
        rgDemand->SetVisible(AllPaddocks());
        Redraw();
    };
    rgDemand->OnClick = [this](TObject*) { Redraw(); };
}

void TPBPlanGraph::FillPaddocks()
{
    const QString plural = PaddockTermPluralCap.isEmpty() ? QStringLiteral("Paddocks") : PaddockTermPluralCap;
    cbxPaddock->Items().Clear();
    cbxPaddock->Items().AddObject(QStringLiteral("All %1").arg(plural), IntToObj(0));
    for (int i = 0; i < FPlan->Paddocks.Count(); ++i) {
        // The item carries the paddock's ID, not its position, so the choice is looked up by
        // identity. Both names go into one arg call, so a "%2" inside a farm name is not taken for
        // a placeholder.
        const TPaddockObj* p = FPlan->Paddocks.Items(i);
        cbxPaddock->Items().AddObject(QStringLiteral("%1 : %2").arg(p->Farm, p->Pdk), IntToObj(p->PdkID));
    }
    cbxPaddock->SetItemIndex(0);
}

bool TPBPlanGraph::AllPaddocks() const
{
    // Goes by position: 0 is the "All" entry, and -1, nothing selected, counts as all too. The
    // entry must therefore stay first in the list.
    return cbxPaddock->ItemIndex() <= 0;
}

bool TPBPlanGraph::AllocatedOnly() const
{
    return rgDemand->ItemIndex() == 1;
}

TPaddockObj* TPBPlanGraph::ChosenPaddock() const
{
    // Past this test the item index is at least 1, so the item read below is a real paddock entry.
    if (AllPaddocks())
        return nullptr;
    const int pdkID = int(ObjToInt(cbxPaddock->Items().Objects(cbxPaddock->ItemIndex())));
    const int index = FPlan->Paddocks.IndexOfPaddock(pdkID);
    return index < 0 ? nullptr : FPlan->Paddocks.Items(index);
}

void TPBPlanGraph::SetTitleLines()
{
    TChartTitle& title = Chart().Title;
    title.Text.clear();
    title.Line(0) = Caption();
    title.Line(1) = PBBudgetInfo.BudgetName;
    title.Line(2) = cbxPaddock->Text();
}

double TPBPlanGraph::Point(double value)
{
    // Rounds only what is drawn, 12.34 becoming 12.3; the sums for the utilisation title use the
    // unrounded values.
    return RoundToDecimals(1, value);
}

// --- supply and demand ---------------------------------------------------------------------------------------

QString PBUtilisationTitle(double demand, double available)
{
    // With demand 30 and available 40 the title shows 75.0%. Demand equal to or above the feed
    // shows 100%, and so does an available total of zero, which this test also keeps out of the
    // division.
    if (available > 0 && available > demand)
        return QStringLiteral("%Utilisation (Average = ") + QString::asprintf("%2.1f", demand / available * 100) + QStringLiteral("%)");
    return QStringLiteral("%Utilisation (Average = 100%)");
}

TfmSupplyDemandGraph::TfmSupplyDemandGraph(TMasterObj* plan, TComponent* owner)
    : TPBPlanGraph(plan, QStringLiteral("Feed Supply vs Demand"), owner, QStringLiteral("fmSupplyDemandGraph"))
{
    SetClientWidth(920);
    cbUtilisation = new TCheckBox(Panel2, QStringLiteral("cbUtilisation"), QStringLiteral("Show Utilisation"));
    cbUtilisation->SetBounds(560, 16, 130, 20);
    cbUtilisation->SetChecked(true);
    TChart& chart = Chart();
    chart.BottomAxis.DateTimeFormat = QStringLiteral("mmmm yyy");
    // A label on the first of every month, however close, and no minor ticks: a monthly plan's bar stands
    // over its own month's label (its period is dated at the month's first day), where labels counted
    // from the axis's start (half a bar before the first period) named the month before.
    chart.BottomAxis.MinorTickCount = 0;
    chart.BottomAxis.LabelsSeparation = 0;
    chart.BottomAxis.RoundFirstLabel = true;
    chart.LeftAxis.AutomaticMinimum = false;
    chart.LeftAxis.Minimum = -5;
    const QString area = AreaUnitShort();
    // With units "kg" and "ha" this reads "kg Dry Matter / ha / Day"; without a weight unit the
    // axis has no title.
    chart.LeftAxis.Title = WeightUnitShort().isEmpty() ? QString()
                                                       : WeightUnitShort() + QStringLiteral(" Dry Matter") + QStringLiteral(" / ") + area
                                                             + QStringLiteral(" / ") + QStringLiteral("Day");
    chart.RightAxis.AutomaticMaximum = false;
    chart.RightAxis.Maximum = 100;
    chart.RightAxis.Title = QStringLiteral("% Utilisation");
    // An invalid colour leaves the series with the chart's own choice. The bars are created in the
    // order growth, fertiliser, feed, residual, which the numbers in their names do not follow.
    const auto bars = [&chart](const char* name, const QString& title, const QColor& colour) {
        auto* s = chart.AddSeries<TBarSeries>(QString::fromLatin1(name));
        s->Title = title;
        s->MultiBar = mbStacked;
        s->XValuesDateTime = true;
        if (colour.isValid())
            s->SeriesColor = colour;
        return s;
    };
    Series1 = bars("Series1", QStringLiteral("Growth"), QColor());
    Series4 = bars("Series4", QStringLiteral("Fertiliser"), ColorToQColor(clYellow));
    Series5 = bars("Series5", QStringLiteral("Feed"), ColorToQColor(clBlue));
    Series3 = bars("Series3", QStringLiteral("Residual"), ColorToQColor(clRed));
    Series3->BarBrush.Style = bsDiagCross;
    Series3->BarBrush.Color = Qt::white;
    Series6 = bars("Series6", QStringLiteral("% Utilisation"), ColorToQColor(clLime));
    Series6->VertAxis = aRightAxis;
    // A stack group of its own keeps the percentage from being piled on top of the feed bars,
    // which are measured on the other axis.
    Series6->StackGroup = 1;
    Series6->Marks.ValueFormat = QStringLiteral("0%");
    Series2 = chart.AddSeries<TLineSeries>(QStringLiteral("Series2"));
    Series2->Title = QStringLiteral("Demand");
    Series2->XValuesDateTime = true;
    Series2->LinePen.Width = 3;
    Series2->Pointer.Visible = true;
    Series2->Pointer.Style = psRectangle;
    cbUtilisation->OnClick = [this](TObject*) { Redraw(); };
    // Must come last: Redraw uses all six series and the check box without testing for null.
    Redraw();
}

void TfmSupplyDemandGraph::Redraw()
{
    // Points are appended below, so without clearing, every redraw would add a second set on the
    // same dates.
    for (TChartSeries* s : std::initializer_list<TChartSeries*>{Series1, Series2, Series3, Series4, Series5, Series6})
        s->Clear();
    Series6->Active = cbUtilisation->Checked();
    SetTitleLines();
    TPaddockObj* paddock = ChosenPaddock();
    const bool all = AllPaddocks();
    double demandSum = 0, availableSum = 0;
    // Every period's means at once: the carried feed is worked out in one pass.
    const std::vector<TPBAverageParts> averages = !all ? std::vector<TPBAverageParts>()
                                                  : AllocatedOnly() ? FPlan->PaddockAveragesOver(FDates)
                                                                    : FPlan->FarmAveragesOver(FDates);
    // The averages run parallel to the dates, so k indexes both. For a single paddock that vector
    // is empty and must not be read.
    for (size_t k = 0; k < FDates.size(); ++k) {
        const TDateTime d = FDates[k];
        Currency pasture, carried, nitrogen, feed, available;
        double demand = 0;
        if (!all) {
            // If the paddock is no longer in the plan, all amounts stay zero and the period still
            // gets its points.
            if (paddock) {
                // The call returns the total and fills in its four parts through the pointers.
                available = paddock->Available(d, true, &pasture, &carried, &nitrogen, &feed);
                demand = paddock->Demand(d).ToDouble();
            }
        } else {
            const TPBAverageParts& a = averages[k];
            available = a.Available;
            pasture = a.Pasture;
            carried = a.Carried;
            nitrogen = a.Nitrogen;
            feed = a.Feed;
            demand = a.Demand.ToDouble();
        }
        // A negative growth is taken out of the carried feed, never drawn below the axis.
        if (pasture.Raw() < 0) {
            // Growth of -3 with 10 carried is drawn as growth 0 and residual 7, so the stack's
            // height still equals the sum of its parts.
            carried = PBMax0(carried - Currency::FromRaw(-pasture.Raw()));
            pasture = Currency();
        }
        Series1->AddXY(d, Point(pasture.ToDouble()));
        Series4->AddXY(d, Point(nitrogen.ToDouble()));
        Series5->AddXY(d, Point(feed.ToDouble()));
        Series3->AddXY(d, Point(carried.ToDouble()));
        Series2->AddXY(d, Point(demand));
        // Totals are gathered so that the title gives a ratio of sums, not a mean of ratios:
        // demands 10 and 30 against 20 and 100 available give 40 / 120, or 33.3%, where averaging
        // 50% and 30% would give 40%.
        demandSum += demand;
        availableSum += available.ToDouble();
    }
    if (cbUtilisation->Checked())
        Series6->Title = PBUtilisationTitle(demandSum, availableSum);
    Chart1->Refresh();
}

void ShowSupplyDemandGraph(TMasterObj* plan)
{
    // The constructor reads the plan's paddocks straight away, so a missing plan has to be turned
    // away before the window is built.
    if (!plan)
        return;
    TfmSupplyDemandGraph form(plan);
    form.ShowModal();
}
