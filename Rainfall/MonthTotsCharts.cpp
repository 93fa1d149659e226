// The twelve months of a year against the long-term averages or another year: cumulative lines
// (TMonthTots1) and bars (TMonthtots).

#include "Rainfall/RainfallCharts.h"

#include "Shared/Shell/GlobalLists.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString LongTermEntry = QStringLiteral("L.T.Averages");
const QString NothingEntry = QStringLiteral("< Nothing >");

} // namespace

std::vector<TMonthStep> WalkMonths(const std::map<int, TRainYearRow>& years, const std::optional<TRainLongTerm>& longTerm, int year, int startMonth,
                                   TMonthCompare compare, int comparedYear)
{
    std::vector<TMonthStep> steps;
    int month = std::clamp(startMonth, 1, 12);
    for (int i = 0; i < 12; ++i) {
        if (i > 0 && month == 1) {
            // Past December the chosen year and the comparison year go on with the following year.
            ++year;
            if (!years.count(year))
                break;
            if (compare == mcYear) {
                ++comparedYear;
                if (!years.count(comparedYear))
                    break;
            }
        }
        TMonthStep step;
        step.Month = month;
        if (const auto row = years.find(year); row != years.end())
            step.Value = RainWhole(row->second.Months[month - 1]);
        if (compare == mcLongTerm && longTerm)
            step.Compared = RainWhole(longTerm->Months[month - 1]);
        else if (compare == mcYear)
            if (const auto other = years.find(comparedYear); other != years.end())
                step.Compared = other->second.Months[month - 1];
        steps.push_back(step);
        month = month % 12 + 1;
    }
    return steps;
}

TMonthTotsChart::TMonthTotsChart(TComponent* owner, bool cumulative)
    : TRainChartForm(owner, cumulative ? QStringLiteral("MonthTots1") : QStringLiteral("Monthtots"),
                     cumulative ? QStringLiteral("Cummulative Monthly Totals Graphs") : QStringLiteral("Monthly Totals Charts"))
    , FCumulative(cumulative)
{
    StrChosenGauge->SetWidth(104);
    Years = AddList(QStringLiteral("Years"), QStringLiteral("Year :"), 174, 36, 56, QStringLiteral("Choose the rainfall year"));
    Months = AddList(QStringLiteral("Months"), QStringLiteral("Start Month :"), 276, 70, 76);
    Months->SetDropDownCount(12);
    ComparedTo = AddList(QStringLiteral("ComparedTo"), QStringLiteral("Compare with :"), 432, 78, 82, QStringLiteral("Compare chosen year with this"));
    TChart& chart = Chart();
    if (cumulative) {
        Series1 = chart.AddSeries<TLineSeries>(QStringLiteral("Series1"));
        Series2 = chart.AddSeries<TLineSeries>(QStringLiteral("Series2"));
    } else {
        auto* bars1 = chart.AddSeries<TBarSeries>(QStringLiteral("Series1"));
        auto* bars2 = chart.AddSeries<TBarSeries>(QStringLiteral("Series2"));
        bars1->BarStyle = bars2->BarStyle = bsRectGradient;
        Series1 = bars1;
        Series2 = bars2;
    }
    chart.BottomAxis.Title = QStringLiteral("Months");
    chart.LeftAxis.Title = QStringLiteral("Rainfall");
    StrChosenGauge->OnChange = [this](TObject*) {
        if (!Loading)
            StrChosenGaugeChange();
    };
    const auto draw = [this](TObject*) {
        if (!Loading)
            Draw();
    };
    Years->OnChange = draw;
    Months->OnChange = draw;
    ComparedTo->OnChange = draw;
    DoCreate();
}

void TMonthTotsChart::StrChosenGaugeChange()
{
    const QStringList years = RainYearTexts(Gauge());
    const bool loading = Loading;
    Loading = true;
    Years->Items().Clear();
    ComparedTo->Items().Clear();
    if (!FCumulative)
        ComparedTo->Items().Add(NothingEntry);
    ComparedTo->Items().Add(LongTermEntry);
    for (const QString& y : years) {
        ComparedTo->Items().Add(y);
        Years->Items().Add(y);
    }
    int thisYear = 0, m = 0, d = 0;
    DecodeDate(Date(), thisYear, m, d);
    const int at = Years->Items().IndexOf(QString::number(thisYear));
    Years->SetItemIndex(at >= 0 ? at : int(years.size()) - 1);
    ComparedTo->SetItemIndex(0);
    Loading = loading;
    Draw();
}

void TMonthTotsChart::Draw()
{
    Series1->Clear();
    Series2->Clear();
    const int gauge = Gauge();
    const int start = std::max(1, Months->ItemIndex() + 1);
    const QString year = Years->Text(), compared = ComparedTo->Text();
    const TMonthCompare compare = compared == NothingEntry ? mcNothing : compared == LongTermEntry ? mcLongTerm : mcYear;
    const std::map<int, TRainYearRow> rows = ReadRainYears(gauge);
    const std::optional<TRainLongTerm> lt = ReadRainLongTerm(gauge);
    bool ok = false;
    const int chosen = year.toInt(&ok);
    const std::vector<TMonthStep> steps = ok ? WalkMonths(rows, lt, chosen, start, compare, compared.toInt()) : std::vector<TMonthStep>{};

    double sum1 = 0, sum2 = 0;
    for (const TMonthStep& s : steps) {
        const QString label = ShortMonth(s.Month);
        if (FCumulative) {
            sum1 += s.Value.value_or(0);
            Series1->Add(sum1, label);
            if (s.Compared) {
                sum2 += *s.Compared;
                Series2->Add(sum2, label);
            }
        } else {
            Series1->Add(s.Value.value_or(0), label);
            if (compare != mcNothing && s.Compared)
                Series2->Add(*s.Compared, label);
        }
    }

    // The titles of the chart and its two series.
    const QString station = StrChosenGauge->Text(), shortStart = ShortMonth(start), longStart = LongMonth(start);
    const bool january = start == 1;
    const QString kind = FCumulative ? QStringLiteral("Cumulative Totals") : QStringLiteral("Monthly Totals");
    const QString starting = QStringLiteral(" starting ") + shortStart + QStringLiteral(" ");
    Series1->Title = kind + (january ? QStringLiteral(" ") : starting) + year;
    QString title;
    if (compare == mcYear) {
        Series2->Title = kind + (january ? QStringLiteral(" ") : starting) + compared;
        if (FCumulative)
            title = january ? QStringLiteral("Cumulative Monthly Totals ") + station + QStringLiteral(" : ") + year + QStringLiteral(" Versus ") + compared
                            : kind + QStringLiteral(" ") + station + starting + year + QStringLiteral(" versus Cumulative Totals starting ") + shortStart +
                                  QStringLiteral(" ") + compared;
        else
            title = january ? kind + QStringLiteral(" ") + station + QStringLiteral(" : ") + year + QStringLiteral(" Versus ") + compared
                            : kind + QStringLiteral(" ") + station + QStringLiteral(" : starting ") + longStart + QStringLiteral(" : ") + year +
                                  QStringLiteral(" Versus ") + compared;
    } else if (compare == mcLongTerm) {
        Series2->Title = QStringLiteral("Long Term Averages") + (FCumulative && !january ? QStringLiteral(" ") + shortStart : QString());
        if (FCumulative)
            title = january ? kind + QStringLiteral(" ") + station + QStringLiteral(" : Versus Long Term Averages")
                            : kind + QStringLiteral(" ") + station + QStringLiteral(" : starting ") + shortStart + QStringLiteral(" ") + year +
                                  QStringLiteral(" Versus Long Term Averages");
        else
            title = january ? kind + QStringLiteral(" ") + station + QStringLiteral(" : ") + year + QStringLiteral(" Versus Long Term Averages")
                            : kind + QStringLiteral(": ") + station + QStringLiteral(" : starting ") + longStart + QStringLiteral(" ") + year +
                                  QStringLiteral(" Versus Long Term Averages");
    } else {
        if (january)
            Series2->Title = QStringLiteral("     ");
        title = january ? kind + QStringLiteral(" ") + station + QStringLiteral(" : ") + year
                        : kind + QStringLiteral(": ") + station + QStringLiteral(" : starting ") + longStart + QStringLiteral(" ") + year;
    }
    Series2->Active = compare != mcNothing;
    Chart().Title.Line(0) = title;
    Redraw();
}

namespace {

template <class Chart>
void ShowMonthTotsChart()
{
    Chart form;
    form.Loading = true;
    FillObjectWithMonthNames(form.Months, true, false);
    const bool any = form.FillStations();
    form.Months->SetItemIndex(0);
    form.Loading = false;
    if (!any)
        return;
    form.StrChosenGaugeChange();
    form.ShowModal();
}

} // namespace

void ShowCumulativeMonthTotals()
{
    ShowMonthTotsChart<TMonthTots1>();
}

void ShowMonthTotalsCharts()
{
    ShowMonthTotsChart<TMonthtots>();
}
