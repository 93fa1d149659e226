#include "Reports/WoolGraphs.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QLocale>

namespace {

const QString WoolHistorySQL = QStringLiteral(
    "SELECT LS_Shearings.ShearYear, LS_Shearings.ShearMonth, Ls_WoolSummaries.Aveyield, Ls_WoolSummaries.AveMicron, "
    "IIF(([SumTotGFW] = 0) OR ([SumTotGFW] IS NULL) , 0, [SumNet]/[SumTotGFW]) AS NetPerKg, Ls_WoolSummaries.SumTotGfw AS TotalGreasy, "
    "Ls_WoolSummaries.SumTally AS Tally\nFROM Ls_WoolSummaries INNER JOIN LS_Shearings ON Ls_WoolSummaries.ShearingID = LS_Shearings.ShearingID\n"
    "Order By ShearYear,ShearMonth");

double Divided(double a, double b)
{
    return b == 0 ? 0 : a / b;
}

double Number(TDataSet* d, const char* field)
{
    TField* f = d->FieldByName(QString::fromLatin1(field));
    return f->IsNull() ? 0 : f->AsFloat();
}

} // namespace

std::vector<TWoolYear> WoolHistoryYears(TDataSet* summaries)
{
    std::vector<TWoolYear> years;
    for (summaries->First(); !summaries->Eof(); summaries->Next()) {
        const QString year = summaries->FieldByName(QStringLiteral("ShearYear"))->AsString();
        if (years.empty() || years.back().Year != year)
            years.push_back({year, summaries->FieldByName(QStringLiteral("ShearMonth"))->AsString()});
        TWoolYear& y = years.back();
        const double greasy = Number(summaries, "TotalGreasy");
        y.G += greasy;
        y.M += Number(summaries, "AveMicron") * greasy;
        y.Y += Number(summaries, "Aveyield") * greasy;
        y.N += Number(summaries, "NetPerKg") * greasy;
        y.H += Number(summaries, "Tally");
    }
    return years;
}

TWoolGraphs::TWoolGraphs(TComponent* owner) : TGraphForm(owner, QStringLiteral("WoolGraphs"))
{
    SetCaption(QStringLiteral("Wool Graphs"));
    const QString currency = FormatSettings.CurrencyString;
    cbMicron = new TCheckBox(Panel2, QStringLiteral("cbMicron"), QStringLiteral("Micron"));
    cbMicron->SetBounds(8, 4, 80, 17);
    cbMicron->SetChecked(true);
    cbYield = new TCheckBox(Panel2, QStringLiteral("cbYield"), QStringLiteral("Yield"));
    cbYield->SetBounds(8, 26, 80, 17);
    cbKgHead = new TCheckBox(Panel2, QStringLiteral("cbKgHead"), QStringLiteral("Kilograms/Head"));
    cbKgHead->SetBounds(92, 4, 110, 17);
    cbKgHead->SetChecked(true);
    cbDollarHead = new TCheckBox(Panel2, QStringLiteral("cbDollarHead"), QStringLiteral("%1 / Head").arg(currency));
    cbDollarHead->SetBounds(92, 26, 110, 17);
    cbDollarKg = new TCheckBox(Panel2, QStringLiteral("cbDollarKg"),
                               QStringLiteral("%1 / %2").arg(currency, MetricFlag() ? QStringLiteral("Kilogram") : QStringLiteral("Pound")));
    cbDollarKg->SetBounds(206, 4, 110, 17);
    cbValueLabels = new TCheckBox(Panel2, QStringLiteral("cbValueLabels"), QStringLiteral("Show value labels?"));
    cbValueLabels->SetBounds(206, 26, 130, 17);
    rgXAxis = new TRadioGroup(Panel2, QStringLiteral("rgXAxis"), QStringLiteral("X Axis"));
    rgXAxis->Items().Add(QStringLiteral("Years"));
    rgXAxis->Items().Add(QStringLiteral("Shearings"));
    rgXAxis->SetItemIndex(0);
    // Side by side: the bar above the chart has room for one row of them.
    rgXAxis->SetColumns(2);
    rgXAxis->SetBounds(340, 0, 180, 48);
    for (int i = 0; i < 5; ++i) {
        Series[i] = Chart().AddSeries<TLineSeries>(QStringLiteral("Series%1").arg(i + 1));
        Series[i]->Pointer.Visible = true;
    }
    Series[0]->Marks.ValueFormat = QStringLiteral("#,##0.0 µ");
    Series[1]->Marks.ValueFormat = QStringLiteral("#,##0.0 %");
    Series[2]->Marks.ValueFormat = QStringLiteral("#0.0");
    Series[3]->Marks.ValueFormat = QStringLiteral("$#,##0.00");
    Series[4]->Marks.ValueFormat = QStringLiteral("$#,##0.00");
    Series[1]->VertAxis = aLeftAxis;
    for (int i : {2, 3, 4})
        Series[i]->VertAxis = aRightAxis;
    for (TCheckBox* box : {cbMicron, cbYield, cbKgHead, cbDollarHead, cbDollarKg, cbValueLabels})
        box->OnClick = [this](TObject*) { DrawGraph(); };
    rgXAxis->OnClick = [this](TObject*) { DrawGraph(); };
    DoCreate();
}

void TWoolGraphs::FormShow()
{
    TGraphForm::FormShow();
    DrawGraph();
}

void TWoolGraphs::DrawGraph()
{
    TChart& chart = Chart();
    const QString currency = FormatSettings.CurrencyString;
    const QString weight = MetricFlag() ? QStringLiteral("Kilograms") : QStringLiteral("Pounds");
    for (TLineSeries* s : Series) {
        s->Clear();
        s->ShowInLegend = false;
        s->Active = false;
    }
    chart.LeftAxis.Title.clear();
    chart.RightAxis.Title.clear();
    const bool byShearing = rgXAxis->ItemIndex() == 1;
    chart.BottomAxis.Title = byShearing ? QStringLiteral("Shearings") : QStringLiteral("Years");
    auto summaries = OpenQuery(WoolHistorySQL, ooReRaise);
    const std::vector<TWoolYear> years = WoolHistoryYears(summaries.get());
    struct Line { TCheckBox* box; int series; QString title; };
    const Line lines[] = {
        {cbMicron, 0, QStringLiteral("Micron")},
        {cbYield, 1, QStringLiteral("Yield (%)")},
        {cbKgHead, 2, QStringLiteral("Avg.Kg/Head")},
        {cbDollarHead, 3, QStringLiteral("Avg. %1 / Head").arg(currency)},
        {cbDollarKg, 4, QStringLiteral("Avg. %1 / %2").arg(currency, MetricFlag() ? QStringLiteral("Kilogram") : QStringLiteral("Pound"))},
    };
    for (const Line& line : lines) {
        if (!line.box->Checked())
            continue;
        TLineSeries* s = Series[line.series];
        s->Title = line.title;
        s->ShowInLegend = true;
        s->Active = true;
        s->Marks.Visible = cbValueLabels->Checked();
        for (const TWoolYear& y : years) {
            QString label = y.Year;
            if (byShearing)
                label = QLocale::c().monthName(qBound(1, y.Month.toInt(), 12), QLocale::ShortFormat) + QLatin1Char(' ') + y.Year;
            const double values[] = {Divided(y.M, y.G), Divided(y.Y, y.G), Divided(y.G, y.H), Divided(y.N, y.H), Divided(y.N, y.G)};
            s->Add(values[line.series], label);
        }
        switch (line.series) {
        case 0: chart.LeftAxis.Title = QStringLiteral("Microns"); break;
        case 1:
            chart.LeftAxis.Title = chart.LeftAxis.Title == QLatin1String("Microns") ? QStringLiteral("Microns and Percentage Yield")
                                                                                   : QStringLiteral("Percentage Yield");
            break;
        case 2: chart.RightAxis.Title = weight; break;
        case 3: chart.RightAxis.Title = chart.RightAxis.Title == weight ? QStringLiteral("Kilograms and %1").arg(currency) : currency; break;
        case 4:
            if (chart.RightAxis.Title != weight)
                chart.RightAxis.Title = currency;
            break;
        }
    }
    Chart1->Refresh();
}

void ShowWoolGraphs()
{
    TWoolGraphs form;
    form.Chart().Title.Text = QStringList{GetCurrentClientName() + QStringLiteral(" : Wool History Graph")};
    form.ShowModal();
}
