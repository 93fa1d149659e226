#include "Rainfall/Rain_Frequencies.h"

#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>
#include <cmath>

namespace {

// The nearest whole number, halves to the even one.
int RoundEven(double x)
{
    return int(std::nearbyint(x));
}

} // namespace

TRainFrequencies RainFrequencyClasses(const std::vector<int>& values, bool cumulative)
{
    TRainFrequencies f;
    f.Lowest = 9999;
    f.Highest = 0;
    for (int v : values) {
        f.Lowest = std::min(f.Lowest, v);
        f.Highest = std::max(f.Highest, v);
    }
    f.Width = RoundEven((f.Highest - f.Lowest) / 9.0);
    f.HalfWidth = RoundEven(f.Width / 2.0);
    const int n = int(values.size()) - 1;
    if (n <= 0)
        return f;
    double previous = 0;
    for (int k = 1; k <= 9; ++k) {
        const int low = f.Lowest + (k - 1) * f.Width, high = f.Lowest + k * f.Width;
        const auto count = std::count_if(values.begin(), values.end(), [&](int v) { return v > low && v <= high; });
        double point = 100.0 / n * double(count);
        if (cumulative) {
            point = RoundEven(point + previous);
            previous = point;
        }
        f.Labels.push_back(low + f.HalfWidth);
        f.Points.push_back(point);
    }
    return f;
}

TRain_Frequencies::TRain_Frequencies(TComponent* owner) : TGraphForm(owner, QStringLiteral("Rain_Frequencies"))
{
    SetCaption(QStringLiteral("Rain Frequencies"));
    lblDataSource = new TLabel(Panel2, QStringLiteral("lblDataSource"), QStringLiteral("Data source :"));
    lblDataSource->SetBounds(8, 16, 74, 16);
    DataSource = new TComboBox(Panel2, QStringLiteral("DataSource"));
    DataSource->SetStyle(csDropDownList);
    DataSource->SetBounds(84, 12, 120, 21);
    for (const char* s : {"Annual totals", "Monthly totals", "Growing season"})
        DataSource->Items().Add(QLatin1String(s));
    lblStation = new TLabel(Panel2, QStringLiteral("lblStation"), QStringLiteral("Station :"));
    lblStation->SetBounds(212, 16, 50, 16);
    StrChosenGauge = new TComboBox(Panel2, QStringLiteral("StrChosenGauge"));
    StrChosenGauge->SetStyle(csDropDownList);
    StrChosenGauge->SetSorted(true);
    StrChosenGauge->SetHint(QStringLiteral("Choose rainfall station"));
    StrChosenGauge->SetBounds(264, 12, 150, 21);
    lblMonths = new TLabel(Panel2, QStringLiteral("lblMonths"), QStringLiteral("Month:"));
    lblMonths->SetBounds(422, 16, 40, 16);
    Months = new TComboBox(Panel2, QStringLiteral("Months"));
    Months->SetStyle(csDropDownList);
    Months->SetHint(QStringLiteral("Choose the graph starting month "));
    Months->SetBounds(464, 12, 112, 21);

    TChart& chart = Chart();
    Series1 = chart.AddSeries<TBarSeries>(QStringLiteral("Series1"));
    Series1->BarStyle = bsRectGradient;
    Series1->Marks.Visible = false;
    chart.BottomAxis.Title = QStringLiteral("Rainfall");

    DataSource->OnChange = [this](TObject*) { DataSourceChange(); };
    StrChosenGauge->OnChange = [this](TObject*) { fillseries1(); };
    Months->OnChange = [this](TObject*) { fillseries1(); };
    DoCreate();
}

void TRain_Frequencies::FormShow()
{
    TGraphForm::FormShow();
    FShowing = true;
    DataSource->SetItemIndex(0);
    if (Months->Items().Count() > 0)
        Months->SetItemIndex(0);
    Months->SetEnabled(false);
    FShowing = false;
    fillseries1();
}

void TRain_Frequencies::DataSourceChange()
{
    Months->SetEnabled(DataSource->ItemIndex() == 1);
    fillseries1();
}

void TRain_Frequencies::fillseries1()
{
    if (FShowing)
        return;
    TChart& chart = Chart();
    Series1->Clear();
    const int source = std::max(0, DataSource->ItemIndex());
    const QString monthName = Months->Text();
    QString line;
    if (source == 0)
        line = Cumulative ? QStringLiteral("Annual totals, cumulative frequencies for ") : QStringLiteral("Annual totals, relative frequencies for ");
    else if (source == 1)
        line = monthName + (Cumulative ? QStringLiteral(" cumulative frequencies for ") : QStringLiteral(" relative frequencies for "));
    else
        line = Cumulative ? QStringLiteral("Growing season totals, cumulative frequencies for ")
                          : QStringLiteral("Growing season totals, relative frequencies for ");
    chart.Title.Line(0) = line + StrChosenGauge->Text();
    Series1->Title = QStringLiteral("mm. Rainfall");
    chart.Legend.Visible = false;
    chart.LeftAxis.Title = Cumulative ? QStringLiteral("% Chance of rain less than X mm.") : QStringLiteral("Relative Chance (%)");

    const int at = StrChosenGauge->ItemIndex();
    if (at < 0) {
        Chart1->Refresh();
        return;
    }
    const int gaugeID = int(ObjToInt(StrChosenGauge->Items().Objects(at)));
    QString field = QStringLiteral("Rain");
    if (source == 1) {
        QString code;
        GetMonthCode(std::max(1, Months->ItemIndex() + 1), code);
        field = code + QStringLiteral("tot");
    } else if (source == 2) {
        field = QStringLiteral("Gsr");
    }
    int thisYear = 0, m = 0, d = 0;
    DecodeDate(Date(), thisYear, m, d);
    std::vector<int> values;
    const std::unique_ptr<TkxQuery> rows = OpenQuery(QStringLiteral("SELECT * FROM MonthTot WHERE GaugeID = :GaugeID ORDER BY GaugeID, [Year]"),
                                                     {{"GaugeID", gaugeID}}, ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        bool ok = false;
        int year = rows->FieldByName(QStringLiteral("Year"))->AsString().trimmed().toInt(&ok);
        if (!ok)
            year = 1;
        // The current (incomplete) year and any later one end the scan.
        if (year >= thisYear)
            break;
        values.push_back(RoundEven(rows->FieldByName(field)->AsFloat()));
    }
    const TRainFrequencies f = RainFrequencyClasses(values, Cumulative);
    for (size_t k = 0; k < f.Points.size(); ++k)
        Series1->Add(f.Points[k], QString::number(f.Labels[k]));
    Chart1->Refresh();
}

void ShowRainFrequencies(bool cumulative)
{
    TRain_Frequencies form;
    FillObjectWithMonthNames(form.Months, true, false);
    FillRainGauges(form.StrChosenGauge);
    if (form.StrChosenGauge->Items().Count() == 0)
        return;
    form.StrChosenGauge->SetItemIndex(0);
    form.Cumulative = cumulative;
    form.ShowModal();
}
