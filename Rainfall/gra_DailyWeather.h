#pragma once

// "Daily Environmental Data Graphs": a station's daily weather rows over a span of whole months as
// lines: the rainfall always, the other measures when ticked.

#include "Reports/GraphForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <array>

class TCheckBox;
class TComboBox;
class TLabel;
class TLineSeries;
class TPanel;
class TStaticText;
class TUpDown;

// The span of whole months drawn: the 1st of the start month of the year to the last day of the month
// that lies months - 1 months later (into the following years past December).
void DailyWeatherPeriod(int year, int startMonth, int months, TDateTime& from, TDateTime& to);

class TDailyWeather : public TGraphForm {
public:
    explicit TDailyWeather(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TDailyWeather"); }

    static constexpr int SeriesCount = 7;
    TComboBox* StrChosenGauge = nullptr;
    TComboBox* Years = nullptr;
    TComboBox* Months = nullptr;
    TStaticText* stMonths = nullptr;
    TUpDown* SeasonSpin = nullptr;
    TPanel* paSeries = nullptr;
    std::array<TCheckBox*, SeriesCount> Boxes{};
    std::array<TLineSeries*, SeriesCount> Series{};

    QString StationName;
    int StationID = -1;
    QString Year;
    int StartMonth = 1;
    int MonthCount = 1;
    bool Loading = false;

    void StrChosenGaugeChange();
    void FillYears();
    void ReadChoices();
    void Redraw();
    void SeasonSpinUpClick();
    void SeasonSpinDownClick();
};

// Shows the graphs of the first station; nothing without a station.
void ShowDailyWeatherGraphs();
