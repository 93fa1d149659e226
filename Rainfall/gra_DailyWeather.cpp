/*
 * Graphs a station's daily weather over a run of whole months, rainfall against the left axis and
 * the other measures against the right. Changing the year, start month, month count or a series
 * box leads to ReadChoices, which copies the controls into the form's fields and calls Redraw to
 * query and plot. A new station first has its list of years refilled. The Loading flag holds back
 * the list and box handlers while the lists are being filled, so no query runs on half-set
 * choices.
 */
#include "Rainfall/gra_DailyWeather.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// One plotted measure: the check box's component name and caption, the series' first title, and
// the WeatherStationData column it is read from.
struct TWeatherMeasure {
    const char* Box;
    const char* Caption;
    const char* Title;
    const char* Field;
};
// The position in this table is also the index into Boxes, Series, the box widths and the fields
// fetched in Redraw, so a reordering must be carried through all of them. Entry 0 has to stay
// rainfall, as index 0 gets the left axis and the locked box, and the last entry is the one
// ShowDailyWeatherGraphs can hide.
const TWeatherMeasure WeatherMeasures[TDailyWeather::SeriesCount] = {
    {"cbRainfall", "Rainfall", "Rainfall", "Rainfall"},
    {"cbEvaporation", "Evaporation", "Evaporation", "Evaporation"},
    {"cbMinTemp", "Min Temp.", "Min Temperature", "MinTemp"},
    {"cbMaxTemp", "Max Temp.", "MaxTemperature", "MaxTemp"},
    {"cbMinHumidity", "Min Humidity", "Min Humidity", "MinHumidity"},
    {"cbMaxHumidity", "Max Humidity", "Max Humidity", "MaxHumidity"},
    {"cbMaxTempHumidity", "Humidity at Max Temp", "Humidity @ Max Temp", "MaxTempHumidity"},
};

} // namespace

// Gives the first and last day, both inclusive, of a span of whole months. Stepping back one day
// from the first of the following month copes with month lengths and year ends: 2023, month 11, 3
// months runs from 1 November 2023 to 31 January 2024. A count below 1 is taken as 1.
void DailyWeatherPeriod(int year, int startMonth, int months, TDateTime& from, TDateTime& to)
{
    from = EncodeDate(year, startMonth, 1);
    to = IncDay(IncMonth(from, std::max(1, months)), -1);
}

TDailyWeather::TDailyWeather(TComponent* owner) : TGraphForm(owner, QStringLiteral("DailyWeather"))
{
    SetCaption(QStringLiteral("Daily Environmental Data Graphs"));
    // Builds a caption with its drop-down list 4 pixels to the right; a caption at 8 that is 52
    // wide puts its list at 64.
    const auto list = [this](const char* name, const char* caption, int left, int labelWidth, int width) {
        auto* label = new TLabel(Panel2, QStringLiteral("lbl") + QLatin1String(name), QLatin1String(caption));
        label->SetBounds(left, 16, labelWidth, 16);
        auto* combo = new TComboBox(Panel2, QLatin1String(name));
        combo->SetStyle(csDropDownList);
        combo->SetBounds(left + labelWidth + 4, 12, width, 21);
        label->SetFocusControl(combo);
        return combo;
    };
    StrChosenGauge = list("StrChosenGauge", "Station :", 8, 52, 130);
    StrChosenGauge->SetSorted(true);
    Years = list("Years", "Year :", 200, 36, 60);
    Months = list("Months", "Start Month :", 306, 74, 90);
    auto* lblMonths = new TLabel(Panel2, QStringLiteral("lblMonths"), QStringLiteral("Months :"));
    lblMonths->SetBounds(482, 16, 50, 16);
    stMonths = new TStaticText(Panel2, QStringLiteral("stMonths"), QStringLiteral("1"));
    stMonths->SetBounds(536, 16, 28, 16);
    SeasonSpin = new TUpDown(Panel2, QStringLiteral("SeasonSpin"));
    SeasonSpin->SetBounds(568, 10, 18, 26);
    SeasonSpin->SetHint(QStringLiteral("Alter season displayed"));

    paSeries = new TPanel(this, QStringLiteral("paSeries"));
    paSeries->SetAlign(alBottom);
    paSeries->SetHeight(30);
    TChart& chart = Chart();
    static const int widths[SeriesCount] = {70, 90, 80, 82, 96, 98, 150};
    // Each box starts 8 pixels after the end of the one before: 8, then 86, then 184.
    for (int i = 0, left = 8; i < SeriesCount; left += widths[i] + 8, ++i) {
        const TWeatherMeasure& m = WeatherMeasures[i];
        Boxes[i] = new TCheckBox(paSeries, QLatin1String(m.Box), QLatin1String(m.Caption));
        Boxes[i]->SetBounds(left, 6, widths[i], 18);
        Series[i] = chart.AddSeries<TLineSeries>(QStringLiteral("Series%1").arg(i + 1));
        Series[i]->Title = QLatin1String(m.Title);
        Series[i]->XValuesDateTime = true;
        Series[i]->VertAxis = i == 0 ? aLeftAxis : aRightAxis;
        Series[i]->Marks.Visible = false;
        Boxes[i]->OnClick = [this](TObject*) {
            if (!Loading)
                ReadChoices();
        };
    }
    // Rainfall is ticked and locked, so its series is drawn every time.
    Boxes[0]->SetChecked(true);
    Boxes[0]->SetEnabled(false);
    chart.Title.Line(0) = QStringLiteral("Daily Weather Data");
    chart.Title.Line(1) = QString();
    chart.BottomAxis.Title = QStringLiteral("Date");
    chart.LeftAxis.Title = QStringLiteral("Rainfall (mm)");
    chart.RightAxis.Title = QStringLiteral("Percentages & Degrees");
    // Automatic scaling is off so that the limits Redraw works out from the data are the ones
    // shown.
    chart.LeftAxis.Automatic = false;
    chart.LeftAxis.AutomaticMinimum = false;
    chart.LeftAxis.AutomaticMaximum = false;
    chart.LeftAxis.SetMinMax(0, 10);

    StrChosenGauge->OnChange = [this](TObject*) { StrChosenGaugeChange(); };
    Years->OnChange = [this](TObject*) {
        if (!Loading)
            ReadChoices();
    };
    Months->OnChange = Years->OnChange;
    SeasonSpin->OnClick = [this](TObject*, TUDBtnType button) {
        if (button == btNext)
            SeasonSpinUpClick();
        else
            SeasonSpinDownClick();
    };
    DoCreate();
}

void TDailyWeather::StrChosenGaugeChange()
{
    if (Loading)
        return;
    // With nothing selected the index is -1, which is raised to 0 to read the first station. The
    // ID must be set before FillYears, whose query uses it.
    StationID = int(ObjToInt(StrChosenGauge->Items().Objects(std::max(0, StrChosenGauge->ItemIndex()))));
    FillYears();
    ReadChoices();
}

// Lists the years that have a monthly totals row for the station, latest first.
void TDailyWeather::FillYears()
{
    Years->Items().Clear();
    const std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("Select [Year] FROM MonthTot WHERE GaugeID = :GaugeID AND ClientID = :ClientID ORDER By [Year] DESC"),
                                                  {{"GaugeID", StationID}, {"ClientID", CurrentClientID()}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        Years->Items().Add(q->Fields().Fields(0)->AsString().trimmed());
}

void TDailyWeather::ReadChoices()
{
    StationName = StrChosenGauge->Text();
    const int at = StrChosenGauge->ItemIndex();
    StationID = at >= 0 ? int(ObjToInt(StrChosenGauge->Items().Objects(at))) : -1;
    // List positions count from 0 and months from 1, so no selection gives 0, which Redraw clamps
    // to January.
    StartMonth = Months->ItemIndex() + 1;
    Year = Years->ItemIndex() >= 0 ? Years->Text() : QString();
    Redraw();
}

void TDailyWeather::SeasonSpinUpClick()
{
    ++MonthCount;
    // The caption must be updated before ReadChoices, because Redraw takes the number of months
    // from its text.
    stMonths->SetCaption(QString::number(MonthCount));
    ReadChoices();
}

void TDailyWeather::SeasonSpinDownClick()
{
    // The count stops at 1, though the graph is still redrawn.
    if (MonthCount != 1) {
        --MonthCount;
        stMonths->SetCaption(QString::number(MonthCount));
    }
    ReadChoices();
}

void TDailyWeather::Redraw()
{
    // Without a year there is no period to query, so the chart is left as it was.
    if (Year.isEmpty())
        return;
    TChart& chart = Chart();
    // The left axis spans every value drawn: from 0 to 10 at least, a low once reached kept.
    chart.LeftAxis.Maximum = 10;
    if (chart.LeftAxis.Minimum > 0)
        chart.LeftAxis.Minimum = 0;
    for (int i = 0; i < SeriesCount; ++i) {
        // Cleared even when its box is unticked, so no points from an earlier period remain in a
        // hidden series.
        Series[i]->Clear();
        Series[i]->Active = Boxes[i]->Checked();
        if (Series[i]->Active)
            Series[i]->Title = Boxes[i]->Caption();
    }
    TDateTime from, to;
    DailyWeatherPeriod(StrToInt(Year), std::clamp(StartMonth, 1, 12), StrToInt(stMonths->Caption()), from, to);
    chart.Title.Line(0) = QStringLiteral("Daily Weather Data For -") + StationName;
    chart.Title.Line(1) = DateToStr(from) + QStringLiteral("-") + DateToStr(to);
    const std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("Select * from WeatherStationData Where (TheDate BETWEEN :FromDate AND :ToDate) AND GaugeID = "
                                                                 ":GaugeID AND ClientID = :ClientID ORDER BY THEDATE"),
                                                  {{"FromDate", double(from), ftDateTime},
                                                   {"ToDate", double(to), ftDateTime},
                                                   {"GaugeID", StationID},
                                                   {"ClientID", CurrentClientID()}},
                                                  ooReRaise);
    // The columns are looked up once, ahead of the row loop, rather than for every day and
    // measure.
    std::array<TField*, SeriesCount> fields{};
    for (int i = 0; i < SeriesCount; ++i)
        fields[i] = q->FieldByName(QLatin1String(WeatherMeasures[i].Field));
    TField* date = q->FieldByName(QStringLiteral("TheDate"));
    for (q->First(); !q->Eof(); q->Next())
        for (int i = 0; i < SeriesCount; ++i) {
            if (!Series[i]->Active)
                continue;
            const double v = fields[i]->AsFloat();
            Series[i]->AddXY(date->AsFloat(), v);
            // Headroom of 5 is added only when a value passes the current top: 12 lifts it from 10
            // to 17, a later 15 leaves it, and 18 makes it 23.
            if (v > chart.LeftAxis.Maximum)
                chart.LeftAxis.Maximum = v + 5;
            if (v < chart.LeftAxis.Minimum)
                chart.LeftAxis.Minimum = v;
        }
    Chart1->Refresh();
}

void ShowDailyWeatherGraphs()
{
    TDailyWeather form;
    // Loading is dropped again before StrChosenGaugeChange is called directly, as that method
    // returns at once while the flag is set. With no stations listed, the form is never shown.
    form.Loading = true;
    FillObjectWithMonthNames(form.Months, true, false);
    FillRainGauges(form.StrChosenGauge);
    form.Loading = false;
    if (form.StrChosenGauge->Items().Count() == 0)
        return;
    form.Loading = true;
    form.Months->SetItemIndex(0);
    form.StrChosenGauge->SetItemIndex(0);
    form.Loading = false;
    form.StrChosenGaugeChange();
    if (ProgramFlags.HaldenCompanyFlag)
        form.Boxes[TDailyWeather::SeriesCount - 1]->SetVisible(false);
    form.ShowModal();
}
