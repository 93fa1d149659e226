#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <utility>
#include <vector>

// The calculations of the pasture growth graphs: the period of a year style, the cumulative dry
// matter grown, and the place of a record of another year on the displayed year.

// The period of a year: season (style 0: 1 July of the year before to 30 June) or calendar year
// (style 1: 1 January to 31 December); a year that is no number counts as 1900.
void PastureGraphPeriod(int yearStyle, int year, TDateTime& start, TDateTime& end);
// The dry matter grown up to each record (date, growth rate per day, in date order): the first
// record gives seven days of its rate, each later one adds its rate for the days since the one before.
std::vector<double> CumulativeGrowth(const std::vector<std::pair<TDateTime, double>>& records);
// The same month and day in another year; 29 February in a year without it falls on 28 February.
TDateTime SameDayInYear(TDateTime date, int year);

#include "Reports/GraphForm.h"

#include <QString>
#include <array>

class TButton;
class TCheckBox;
class TCheckedComboBox;
class TComboBox;
class TLabel;
class TRadioButton;

// Fills a combo with the distinct paddock-season years, newest first.
void FillPastureGraphYears(TComboBox* combo);

// The common top panel of the pasture growth graphs: the year style ("Season" only with the Orvane
// features, "Calendar Year", "Date Span"), the year or "Select Date Span...", and the paddocks not in
// crop this year that have pasture records in the period.
class TPastureGraphBase : public TGraphForm {
public:
    TPastureGraphBase(TComponent* owner, const QString& name);

    TLabel* lblYearType = nullptr;
    TComboBox* cbYearType = nullptr;
    TComboBox* cbYear = nullptr;
    TButton* btDateSpan = nullptr;
    TLabel* lblPaddock = nullptr;
    TComboBox* cbPaddock = nullptr;

    TDateTime FStartDate = 0;
    TDateTime FEndDate = 0;
    int FPdkID = -999;

    // Fills the year styles and years and computes the first period.
    void Setup();
    void PeriodChange();
    void btDateSpanClick();
    void FillPaddocks();
    virtual void PaddockChange();
    virtual void DrawGraph() = 0;
    // The year combo's number (1900 when it is none).
    int DisplayedYear() const;
    QString PaddockText() const;
    // " and (PastureRecs.TheDate >= start) and (PastureRecs.TheDate <= end)" of a period.
    static QString PeriodCondition(TDateTime start, TDateTime end);
    QString TitlePeriod() const;
};

// "Pasture Growth Rate": the growth rate of one paddock over the period, its forecast, the farm's
// average, the carrying capacity the growth supports and comparisons with other years and paddocks.
class TFoodOnOfferGraph : public TPastureGraphBase {
public:
    explicit TFoodOnOfferGraph(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TFoodOnOfferGraph"); }

    TCheckBox* cbFarmAverage = nullptr;
    TCheckBox* cbOmitFirstYear = nullptr;
    TCheckBox* cbCalculatedPGR = nullptr;
    TCheckBox* cbValueLabels = nullptr;
    TCheckBox* cbForecast = nullptr;
    TCheckBox* cbCarryingCapacity = nullptr;
    TCheckBox* cbUseDefaults = nullptr;
    TLabel* lblUseDefaults = nullptr;
    TLabel* lblCompareTo = nullptr;
    TCheckedComboBox* cbCompareTo = nullptr;
    TLineSeries* srPGR = nullptr;
    TLineSeries* srForecast = nullptr;
    TLineSeries* srFarmAverage = nullptr;
    TLineSeries* srCapacity = nullptr;
    std::vector<TLineSeries*> FCompareSeries;

    // Reads the remembered boxes of the user.
    void LoadSettings();
    void CheckBoxClick(TCheckBox* box);
    void PaddockChange() override;
    void DrawGraph() override;

private:
    std::array<double, 12> FDefaultPGR{};
    double FMinY = 0, FMaxY = 10;
    void Track(double value);
    // The paddock's growth rates in a period: (date, rate rounded to one decimal) in date order.
    std::vector<std::pair<TDateTime, double>> GrowthRates(int pdkID, TDateTime start, TDateTime end, const char* field) const;
    void WidenBottomAxis(TDateTime start, TDateTime end);
};

// "Cummulative PGR Graph": the dry matter grown, the feed on offer (measured or left after a pasture
// budget's demand), the share utilised and the feed-on-offer watch limits.
class TCummPGRGraph : public TPastureGraphBase {
public:
    explicit TCummPGRGraph(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TCummPGRGraph"); }

    TCheckBox* cbShowFOO = nullptr;
    TCheckBox* cbWatchLimits = nullptr;
    TCheckBox* cbValueLabels = nullptr;
    TCheckBox* cbHideUtilisation = nullptr;
    TRadioButton* rbFOO = nullptr;
    TRadioButton* rbDemand = nullptr;
    TComboBox* cbBudget = nullptr;
    TBarSeries* srFOO = nullptr;
    TLineSeries* srTDM = nullptr;
    TLineSeries* srBreak = nullptr;
    TLineSeries* srHigh = nullptr;
    TLineSeries* srLow = nullptr;
    TLineSeries* srResidual = nullptr;
    TBarSeries* srUtilisation = nullptr;

    void FillBudgets();
    void ShowFOOClick();
    void DrawGraph() override;
};

void ShowPastureGrowthRateGraph();
void ShowCumulativePGRGraph();
