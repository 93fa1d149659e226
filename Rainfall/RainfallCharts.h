#pragma once

// The rainfall totals and deciles charts of a station: the decile ranges against one year's
// growing-season rain (TDeciles), five years of monthly totals against the long-term averages
// (TRainPattern), the annual totals split into growing season and the rest (TAnnualTots), one month's
// totals over a span of years (TAnnualMTots), and twelve months of a year against the long-term
// averages or another year, as cumulative lines (TMonthTots1) or bars (TMonthtots).

#include "Rainfall/RainChartData.h"
#include "Reports/GraphForm.h"

#include <optional>
#include <vector>

class TAreaSeries;
class TBarSeries;
class TComboBox;
class TLabel;
class TLineSeries;
class TSpinEdit;

// A chart of one station: the station list in the top panel, and the lists each chart adds beside it.
class TRainChartForm : public TGraphForm {
public:
    TRainChartForm(TComponent* owner, const QString& name, const QString& caption);
    TLabel* lblStation = nullptr;
    TComboBox* StrChosenGauge = nullptr;
    // Fills the station list and chooses the first; false when there is no station.
    bool FillStations();
    int Gauge() const { return ChosenGauge(StrChosenGauge); }

protected:
    // A labelled drop-down list in the top panel at the left edge.
    TComboBox* AddList(const QString& name, const QString& caption, int left, int labelWidth, int width, const QString& hint = QString());
    void Redraw() { Chart1->Refresh(); }
};

// One point of a month walk: the month, and the chosen year's and the comparison's value where known.
struct TMonthStep {
    int Month = 0;
    std::optional<double> Value;
    std::optional<double> Compared;
};
// What the second series of a month walk shows.
enum TMonthCompare { mcNothing, mcLongTerm, mcYear };
// Twelve months from the start month of the year: past December the walk goes on with the following
// year, and it stops where the chosen year or the comparison year has no row (a missing year never
// lets a later one take its place).
std::vector<TMonthStep> WalkMonths(const std::map<int, TRainYearRow>& years, const std::optional<TRainLongTerm>& longTerm, int year, int startMonth,
                                   TMonthCompare compare, int comparedYear);

class TDeciles : public TRainChartForm {
public:
    explicit TDeciles(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TDeciles"); }
    TComboBox* YearStart = nullptr;
    TAreaSeries* Series1 = nullptr;
    TAreaSeries* Series2 = nullptr;
    TAreaSeries* Series3 = nullptr;
    TLineSeries* Series4 = nullptr;
    int StartMonth = 4;
    int StopMonth = 10;
    void StrChosenGaugeChange();
    void Draw();
};

class TRainPattern : public TRainChartForm {
public:
    explicit TRainPattern(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TRainPattern"); }
    TLabel* lblYearStart = nullptr;
    TSpinEdit* YearStart = nullptr;
    TAreaSeries* Series1 = nullptr;
    TLineSeries* Series2 = nullptr;
    void StrChosenGaugeChange();
    void Draw();

private:
    bool FFilling = false;
};

class TAnnualTots : public TRainChartForm {
public:
    explicit TAnnualTots(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TAnnualTots"); }
    TComboBox* YearStart = nullptr;
    TComboBox* YearEnd = nullptr;
    TBarSeries* Series1 = nullptr;
    TBarSeries* Series2 = nullptr;
    TLineSeries* Series3 = nullptr;
    void StrChosenGaugeChange();
    void Draw();

private:
    bool FFilling = false;
};

class TAnnualMTots : public TRainChartForm {
public:
    explicit TAnnualMTots(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TAnnualMTots"); }
    TComboBox* YearStart = nullptr;
    TComboBox* YearEnd = nullptr;
    TComboBox* Months = nullptr;
    TBarSeries* Series1 = nullptr;
    void FormShow() override;
    void StrChosenGaugeChange();
    void Draw();

private:
    bool FFilling = false;
};

// The cumulative lines (cumulative) or the bars of twelve months of a year.
class TMonthTotsChart : public TRainChartForm {
public:
    TMonthTotsChart(TComponent* owner, bool cumulative);
    TComboBox* Years = nullptr;
    TComboBox* Months = nullptr;
    TComboBox* ComparedTo = nullptr;
    TChartSeries* Series1 = nullptr;
    TChartSeries* Series2 = nullptr;
    bool Loading = false;
    void StrChosenGaugeChange();
    void Draw();

private:
    bool FCumulative;
};

class TMonthTots1 : public TMonthTotsChart {
public:
    explicit TMonthTots1(TComponent* owner = nullptr) : TMonthTotsChart(owner, true) {}
    QString ClassName() const override { return QStringLiteral("TMonthTots1"); }
};

class TMonthtots : public TMonthTotsChart {
public:
    explicit TMonthtots(TComponent* owner = nullptr) : TMonthTotsChart(owner, false) {}
    QString ClassName() const override { return QStringLiteral("TMonthtots"); }
};

// The openers: each fills the station list and chooses the first; without a station the chart is not
// opened (the annual totals chart opens empty).
void ShowRainDecilesChart(int startMonth, int stopMonth);
void ShowRainMonthPattern();
void ShowAnnualRainTotals();
void ShowAnnualMonthTotals();
void ShowCumulativeMonthTotals();
void ShowMonthTotalsCharts();
