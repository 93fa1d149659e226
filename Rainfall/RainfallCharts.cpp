/*
 * Builds the rain charts of one station and shows each as a modal form. An opener fills the
 * station list, and the station's change handler then refills the year choice and draws; the chart
 * of one month's totals starts that handler from FormShow instead. Draw clears its series, reads
 * the station's rows again, adds the points and ends with Redraw, so no rain figures are kept
 * between draws. Where a form has FFilling, it is held while code sets the controls, so that their
 * OnChange does not draw from a half-set choice. Amounts go through RainWhole before they are
 * plotted or summed.
 */
#include "Rainfall/RainfallCharts.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

TRainChartForm::TRainChartForm(TComponent* owner, const QString& name, const QString& caption) : TGraphForm(owner, name)
{
    SetCaption(caption);
    StrChosenGauge = AddList(QStringLiteral("StrChosenGauge"), QStringLiteral("Station :"), 8, 52, 150);
    StrChosenGauge->SetSorted(true);
    // AddList names a label "lbl" plus the name of its list, so this text must change together
    // with the list's name; a failed lookup or cast leaves lblStation null.
    lblStation = dynamic_cast<TLabel*>(FindComponent(QStringLiteral("lblStrChosenGauge")));
}

// Places the list 4 pixels after its label: left 8 and label width 52 put the station list at 64.
// The label and the list both belong to Panel2, and the caller keeps the returned pointer only to
// use it.
TComboBox* TRainChartForm::AddList(const QString& name, const QString& caption, int left, int labelWidth, int width, const QString& hint)
{
    auto* label = new TLabel(Panel2, QStringLiteral("lbl") + name, caption);
    label->SetBounds(left, 16, labelWidth, 16);
    auto* list = new TComboBox(Panel2, name);
    list->SetStyle(csDropDownList);
    list->SetBounds(left + labelWidth + 4, 12, width, 21);
    if (!hint.isEmpty())
        list->SetHint(hint);
    label->SetFocusControl(list);
    return list;
}

bool TRainChartForm::FillStations()
{
    FillRainGauges(StrChosenGauge);
    if (StrChosenGauge->Items().Count() == 0)
        return false;
    // The openers still call StrChosenGaugeChange themselves, or show a form that does, so the
    // first drawing does not depend on this line raising OnChange.
    StrChosenGauge->SetItemIndex(0);
    return true;
}

namespace {

void SetYears(TComboBox* list, const QStringList& years)
{
    list->Items().Clear();
    for (const QString& y : years)
        list->Items().Add(y);
}

// Both year lists of a span get the station's years, the first and the last chosen.
void SetYearSpan(TComboBox* first, TComboBox* last, const QStringList& years)
{
    SetYears(first, years);
    SetYears(last, years);
    // With three years the indexes are 0 and 2; without years both become -1, so neither list has
    // a choice and YearOf falls back to its second argument.
    first->SetItemIndex(years.isEmpty() ? -1 : 0);
    last->SetItemIndex(int(years.size()) - 1);
}

// The year shown in the list, or the caller's fallback when the text is empty or not a number.
// Callers pass a fallback that matches no year or closes the range.
int YearOf(const TComboBox* list, int otherwise)
{
    bool ok = false;
    const int y = list->Text().trimmed().toInt(&ok);
    return ok ? y : otherwise;
}

} // namespace

// --- Deciles ---------------------------------------------------------------------------------------

TDeciles::TDeciles(TComponent* owner) : TRainChartForm(owner, QStringLiteral("Deciles"), QStringLiteral("Rainfall Deciles Graph"))
{
    YearStart = AddList(QStringLiteral("YearStart"), QStringLiteral("Compare with :"), 230, 86, 80, QStringLiteral("Compare the decile ranges to this year"));
    TChart& chart = Chart();
    // The areas are added from the highest decile to the lowest and the line last. Keep this
    // order: when series are painted as added, a low area put before a higher one would be hidden
    // behind it.
    Series1 = chart.AddSeries<TAreaSeries>(QStringLiteral("Series1"));
    Series1->Title = QStringLiteral("Decile 9");
    Series2 = chart.AddSeries<TAreaSeries>(QStringLiteral("Series2"));
    Series2->Title = QStringLiteral("Decile 5");
    Series2->SeriesColor = Qt::white;
    Series3 = chart.AddSeries<TAreaSeries>(QStringLiteral("Series3"));
    Series3->Title = QStringLiteral("Decile 1");
    Series3->SeriesColor = Qt::blue;
    Series4 = chart.AddSeries<TLineSeries>(QStringLiteral("Series4"));
    Series4->SeriesColor = Qt::green;
    Series4->Pointer.Visible = true;
    Series4->Pointer.Size = 3;
    chart.BottomAxis.Title = QStringLiteral("Months");
    chart.LeftAxis.Title = QStringLiteral("Rainfall");
    chart.Legend.LegendStyle = lsSeries;
    StrChosenGauge->OnChange = [this](TObject*) { StrChosenGaugeChange(); };
    YearStart->OnChange = [this](TObject*) { Draw(); };
    // Called last, when the lists, the series and the handlers are all in place.
    DoCreate();
}

void TDeciles::StrChosenGaugeChange()
{
    SetYears(YearStart, RainYearTexts(Gauge()));
    // Chooses the last year of the list; an empty list gives -1, and the chart is then drawn
    // without the year's line.
    YearStart->SetItemIndex(YearStart->Items().Count() - 1);
    Draw();
}

void TDeciles::Draw()
{
    for (TChartSeries* s : std::initializer_list<TChartSeries*>{Series1, Series2, Series3, Series4})
        s->Clear();
    Chart().Title.Line(0) = QStringLiteral("Deciles for : ") + StrChosenGauge->Text();
    Series4->Title = YearStart->Text();
    const int gauge = Gauge();
    const std::map<int, TRainYearRow> years = ReadRainYears(gauge);
    // Without a chosen year the search is for -1. When no row is found, the three decile areas are
    // still drawn and only the line of the year is left out.
    const auto row = years.find(YearOf(YearStart, -1));
    const std::unique_ptr<TkxQuery> dd =
        OpenQuery(QStringLiteral("SELECT * FROM DecileDet WHERE GaugeID = :GaugeID ORDER BY GaugeID, [Month]"), {{"GaugeID", gauge}}, ooReRaise);
    // Running total of the chosen year, which is why the query must deliver the periods in
    // ascending order: each point builds on the one before.
    int sum = 0;
    for (dd->First(); !dd->Eof(); dd->Next()) {
        const int period = dd->FieldByName(QStringLiteral("Month"))->AsInteger();
        if (period <= 0)
            continue;
        const QString label = dd->FieldByName(QStringLiteral("MonthLabel"))->AsString();
        Series1->Add(RainWhole(dd->FieldByName(QStringLiteral("Decile9"))->AsFloat()), label);
        Series2->Add(RainWhole(dd->FieldByName(QStringLiteral("Decile5"))->AsFloat()), label);
        Series3->Add(RainWhole(dd->FieldByName(QStringLiteral("Decile1"))->AsFloat()), label);
        if (row == years.end())
            continue;
        // Period k ends k - 1 months after the start month.
        const int month = StartMonth + period - 1;
        // The first period starts the total again. With StartMonth 4, period 1 is April alone and
        // period 3 (month 4 + 3 - 1 = 6) is April to June.
        if (period == 1)
            sum = 0;
        // Keeps the index inside the twelve months of the row. A period that runs past December
        // adds nothing, so the line stays level there: start month 10 with period 4 gives 13.
        if (month >= 1 && month <= 12)
            sum += RainWhole(row->second.Months[month - 1]);
        Series4->Add(sum, label);
    }
    Redraw();
}

void ShowRainDecilesChart(int startMonth, int stopMonth)
{
    TDeciles form;
    // The months must be set before StrChosenGaugeChange, because that call already draws and Draw
    // counts its periods from StartMonth.
    form.StartMonth = startMonth;
    form.StopMonth = stopMonth;
    if (!form.FillStations())
        return;
    form.StrChosenGaugeChange();
    form.ShowModal();
}

// --- Monthly pattern -------------------------------------------------------------------------------

TRainPattern::TRainPattern(TComponent* owner) : TRainChartForm(owner, QStringLiteral("RainPattern"), QStringLiteral("Rainfall Monthly Pattern"))
{
    lblYearStart = new TLabel(Panel2, QStringLiteral("lblYearStart"), QStringLiteral("5 years starting :"));
    lblYearStart->SetBounds(230, 16, 100, 16);
    YearStart = new TSpinEdit(Panel2, QStringLiteral("YearStart"));
    YearStart->SetBounds(334, 12, 80, 21);
    YearStart->SetIncrement(1);
    lblYearStart->SetFocusControl(YearStart);
    TChart& chart = Chart();
    Series1 = chart.AddSeries<TAreaSeries>(QStringLiteral("Series1"));
    Series1->AreaLinesPen.Visible = false;
    Series2 = chart.AddSeries<TLineSeries>(QStringLiteral("Series2"));
    Series2->LinePen.Width = 2;
    // The axis is fixed at 60 places, five years of twelve months, so years without rows do not
    // shrink it. Automatic scaling is switched off so that it does not replace these limits.
    chart.BottomAxis.Automatic = false;
    chart.BottomAxis.AutomaticMinimum = false;
    chart.BottomAxis.AutomaticMaximum = false;
    chart.BottomAxis.SetMinMax(0, 60);
    chart.BottomAxis.Grid = false;
    StrChosenGauge->OnChange = [this](TObject*) { StrChosenGaugeChange(); };
    YearStart->OnChange = [this](TObject*) {
        // The spin box changes several times while a station is being loaded; only a change
        // outside that loading draws.
        if (!FFilling && YearStart->Value() >= 0)
            Draw();
    };
    DoCreate();
}

// Sets the spin box to the range of the station's years and starts at the first. All its settings
// change under FFilling, and one drawing follows at the end.
void TRainPattern::StrChosenGaugeChange()
{
    const QStringList years = RainYearTexts(Gauge());
    FFilling = true;
    if (years.isEmpty()) {
        YearStart->SetMinValue(1);
        YearStart->SetMaxValue(1);
        // A spin box shows its special text while it stands at its minimum, so minimum, maximum
        // and value are all 1 here to make "N/A" appear.
        YearStart->setSpecialValueText(QStringLiteral("N/A"));
        YearStart->SetValue(1);
    } else {
        // Must be cleared for a station with years: the value is set to the minimum below, and the
        // first year would otherwise read "N/A".
        YearStart->setSpecialValueText(QString());
        YearStart->SetMinValue(years.first().toInt());
        YearStart->SetMaxValue(years.last().toInt());
        YearStart->SetValue(years.first().toInt());
    }
    FFilling = false;
    if (!years.isEmpty())
        Draw();
    else {
        // Draw is not run without years, so the points of the station chosen before have to be
        // removed here.
        Series1->Clear();
        Series2->Clear();
        Redraw();
    }
}

void TRainPattern::Draw()
{
    PushBusyCursor();
    // The guard gives the cursor back on every way out of the method, also when reading the tables
    // throws.
    const auto busy = qScopeGuard([] { ResetBusyCursor(); });
    Series1->Clear();
    Series2->Clear();
    Series1->Title = QStringLiteral("Monthly Totals");
    Series2->Title = QStringLiteral("Long Term Monthly Averages");
    Chart().Title.Line(0) = QStringLiteral("Monthly Totals") + QStringLiteral(": ") + StrChosenGauge->Text() + QStringLiteral(" : ") + QStringLiteral("Versus") +
                            QStringLiteral(" ") + QStringLiteral("Long Term Averages");
    Chart().Legend.Visible = true;
    const int gauge = Gauge();
    const int start = YearStart->Value();
    const std::optional<TRainLongTerm> lt = ReadRainLongTerm(gauge);
    for (const auto& [year, row] : ReadRainYears(gauge)) {
        if (year < start || year > start + 9)
            continue;
        for (int m = 1; m <= 12; ++m) {
            // Each month stands at its own place, counted from January of the start year.
            const double x = (year - start) * 12 + (m - 1);
            // Only three months of a year carry a text: January "J", June the last two digits of
            // the year (2003 gives "03") and December "D".
            const QString label = m == 1 ? QStringLiteral("J") : m == 6 ? QString::number(year).right(2) : m == 12 ? QStringLiteral("D") : QString();
            Series1->AddXY(x, RainWhole(row.Months[m - 1]), label);
            // The same twelve averages are repeated for each year plotted, at the places of that
            // year's months. A station without long-term averages gets no second series.
            if (lt)
                Series2->AddXY(x, RainWhole(lt->Months[m - 1]), label);
        }
    }
    Redraw();
}

void ShowRainMonthPattern()
{
    TRainPattern form;
    if (!form.FillStations())
        return;
    form.StrChosenGaugeChange();
    form.ShowModal();
}

// --- Annual totals ---------------------------------------------------------------------------------

TAnnualTots::TAnnualTots(TComponent* owner) : TRainChartForm(owner, QStringLiteral("AnnualTots"), QStringLiteral("Annual Rainfall Totals Graph"))
{
    YearStart = AddList(QStringLiteral("YearStart"), QStringLiteral("Start at:"), 230, 56, 70, QStringLiteral("Choose starting year of range"));
    YearEnd = AddList(QStringLiteral("YearEnd"), QStringLiteral("End at:"), 370, 50, 70);
    TChart& chart = Chart();
    Series1 = chart.AddSeries<TBarSeries>(QStringLiteral("Series1"));
    // Both bar series are stacked, so the growing season and the rest of the year together reach
    // the year's rain.
    Series1->MultiBar = mbStacked;
    Series2 = chart.AddSeries<TBarSeries>(QStringLiteral("Series2"));
    Series2->MultiBar = mbStacked;
    Series3 = chart.AddSeries<TLineSeries>(QStringLiteral("Series3"));
    chart.BottomAxis.Title = QStringLiteral("Years");
    chart.LeftAxis.Title = QStringLiteral("Rainfall");
    StrChosenGauge->OnChange = [this](TObject*) { StrChosenGaugeChange(); };
    YearStart->OnChange = [this](TObject*) {
        if (!FFilling)
            Draw();
    };
    // Takes a copy of the handler just set, so this must stay after the assignment to YearStart.
    YearEnd->OnChange = YearStart->OnChange;
    DoCreate();
}

void TAnnualTots::StrChosenGaugeChange()
{
    FFilling = true;
    // Sets two lists, and FFilling keeps the first from drawing while the second still holds the
    // years of the previous station.
    SetYearSpan(YearStart, YearEnd, RainYearTexts(Gauge()));
    FFilling = false;
    Draw();
}

void TAnnualTots::Draw()
{
    PushBusyCursor();
    const auto busy = qScopeGuard([] { ResetBusyCursor(); });
    for (TChartSeries* s : std::initializer_list<TChartSeries*>{Series1, Series2, Series3})
        s->Clear();
    TChart& chart = Chart();
    // The title has two lines, the second written only after the years are summed; clearing
    // removes the lines of the last drawing first.
    chart.Title.Text.clear();
    chart.Title.Line(0) = Format(QStringLiteral("Annual Totals for %s"), {StrChosenGauge->Text()}) + QStringLiteral(" : ") +
                          Format(QStringLiteral("From %s to %s"), {YearStart->Text(), YearEnd->Text()});
    Series1->Title = QStringLiteral(" Growing Season Rain");
    Series2->Title = QStringLiteral(" Non Growing Season Rain");
    chart.Legend.Visible = true;
    const int gauge = Gauge();
    const std::optional<TRainLongTerm> lt = gauge > 0 ? ReadRainLongTerm(gauge) : std::nullopt;
    // The gauge's long-term annual rain, the third series' bar in every year (none without it).
    const int longTermRain = lt ? RainWhole(lt->LtRain) : 0;
    Series3->Title = QStringLiteral(" ") + Format(QStringLiteral("Annual Average (%s)"), {lt ? QString::number(longTermRain) : QStringLiteral("Unknown")});
    // The fallbacks 999 and -1 form an empty range, so no year passes when the lists have no
    // choice. A start year after the end year likewise gives an empty chart.
    const int first = YearOf(YearStart, 999), last = YearOf(YearEnd, -1);
    double sum = 0;
    int count = 0;
    if (gauge > 0)
        for (const auto& [year, row] : ReadRainYears(gauge)) {
            if (year < first || year > last)
                continue;
            const int rain = RainWhole(row.Rain), gsr = RainWhole(row.Gsr);
            const QString label = QString::number(year);
            Series1->Add(gsr, label);
            // Taken from the two whole figures so that the stack ends exactly at the year's rain:
            // 412 with 285 in the growing season leaves 127.
            Series2->Add(rain - gsr, label);
            if (lt)
                Series3->Add(longTermRain, label);
            // Only years that have a row count, so a gap in the records does not lower the
            // average: 400 and 500 in a span of three years with one missing give 450.
            sum += rain;
            ++count;
        }
    // With no year in the range the average is shown as 0 instead of dividing by zero.
    chart.Title.Line(1) = QStringLiteral(" ") + Format(QStringLiteral("Average for Selected Years %s"), {Format(QStringLiteral("%5.0f"), {count > 0 ? sum / count : 0.0})});
    Redraw();
}

void ShowAnnualRainTotals()
{
    TAnnualTots form;
    // The result is not tested because this chart also opens without a station; Draw reads rain
    // rows only for a gauge above 0.
    form.FillStations();
    form.StrChosenGaugeChange();
    form.ShowModal();
}

// --- Annual totals of a month ----------------------------------------------------------------------

TAnnualMTots::TAnnualMTots(TComponent* owner) : TRainChartForm(owner, QStringLiteral("AnnualMTots"), QStringLiteral("Annual Monthly Totals Graph"))
{
    // Narrower than in the other charts to make room for three more lists: starting at 64 it now
    // ends at 174, before the label at 180, where the usual 150 would reach 214.
    StrChosenGauge->SetWidth(110);
    YearStart = AddList(QStringLiteral("YearStart"), QStringLiteral("Start at:"), 180, 52, 60);
    YearEnd = AddList(QStringLiteral("YearEnd"), QStringLiteral("End at:"), 302, 44, 60);
    Months = AddList(QStringLiteral("Months"), QStringLiteral("Month:"), 416, 40, 100, QStringLiteral("Choose the graph starting month "));
    FillObjectWithMonthNames(Months, true, false);
    TChart& chart = Chart();
    Series1 = chart.AddSeries<TBarSeries>(QStringLiteral("Series1"));
    Series1->SeriesColor = Qt::green;
    chart.BottomAxis.Title = QStringLiteral("Years");
    chart.LeftAxis.Title = QStringLiteral("Rainfall");
    StrChosenGauge->OnChange = [this](TObject*) { StrChosenGaugeChange(); };
    const auto draw = [this](TObject*) {
        if (!FFilling)
            Draw();
    };
    YearStart->OnChange = draw;
    YearEnd->OnChange = draw;
    Months->OnChange = draw;
    DoCreate();
}

// Chooses the first month before the station handler runs, since Draw takes its month from that
// list. FFilling holds back a drawing for the month alone, so the chart is drawn once, with its
// years filled.
void TAnnualMTots::FormShow()
{
    TGraphForm::FormShow();
    FFilling = true;
    Months->SetItemIndex(0);
    FFilling = false;
    StrChosenGaugeChange();
}

void TAnnualMTots::StrChosenGaugeChange()
{
    FFilling = true;
    SetYearSpan(YearStart, YearEnd, RainYearTexts(Gauge()));
    FFilling = false;
    Draw();
}

void TAnnualMTots::Draw()
{
    Series1->Clear();
    // List index 0 is January, hence the 1 added. A list without a choice has index -1, which
    // would give month 0 and a position before the first month; the lower limit makes it January.
    const int month = std::max(1, Months->ItemIndex() + 1);
    Chart().Title.Line(0) = LongMonth(month) + QStringLiteral(" Totals for ") + StrChosenGauge->Text() + QStringLiteral(" : ") + YearStart->Text() +
                            QStringLiteral(" ") + QStringLiteral("to") + QStringLiteral(" ") + YearEnd->Text();
    Series1->Title = LongMonth(month) + QStringLiteral(" Totals");
    Chart().Legend.Visible = true;
    // Without a choice the range runs from 0 to -1 and takes in no year.
    const int first = YearOf(YearStart, 0), last = YearOf(YearEnd, -1);
    for (const auto& [year, row] : ReadRainYears(Gauge()))
        if (year >= first && year <= last)
            Series1->Add(RainWhole(row.Months[month - 1]), QString::number(year));
    Redraw();
}

void ShowAnnualMonthTotals()
{
    TAnnualMTots form;
    if (!form.FillStations())
        return;
    // No call of StrChosenGaugeChange is needed before this one, since FormShow makes it when the
    // form appears.
    form.ShowModal();
}
