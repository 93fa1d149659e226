#pragma once

// "Rain Frequencies": how often a station's rain of a period (the year, one month or the growing
// season) fell into each of nine equal classes between the lowest and the highest year on record, as
// the relative chance of each class or the cumulative chance of rain up to it.

#include "Reports/GraphForm.h"

#include <vector>

class TBarSeries;
class TComboBox;
class TLabel;

// The nine classes of a set of yearly values (whole numbers): the class width w and half width h
// (each rounded to the nearest whole number, halves to even), each class's label (the lowest value +
// (k - 1) w + h) and point. A class holds the values above its lower bound up to its upper bound, so
// the lowest year falls in none; the divisor is the number of years less one. Relative points are
// 100 / n times the class's count; cumulative ones add each class to the point before, rounded at
// every step. Fewer than two years give no classes.
struct TRainFrequencies {
    int Lowest = 0, Highest = 0, Width = 0, HalfWidth = 0;
    std::vector<int> Labels;
    std::vector<double> Points;
};
TRainFrequencies RainFrequencyClasses(const std::vector<int>& values, bool cumulative);

class TRain_Frequencies : public TGraphForm {
public:
    explicit TRain_Frequencies(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TRain_Frequencies"); }

    TLabel* lblDataSource = nullptr;
    TComboBox* DataSource = nullptr;
    TLabel* lblStation = nullptr;
    TComboBox* StrChosenGauge = nullptr;
    TLabel* lblMonths = nullptr;
    TComboBox* Months = nullptr;
    TBarSeries* Series1 = nullptr;
    bool Cumulative = false;

    void FormShow() override;
    void DataSourceChange();
    // Draws the chart from the chosen station's monthly rows.
    void fillseries1();

private:
    bool FShowing = false;
};

// Shows the chart of the first station (cumulative or relative); nothing without a station.
void ShowRainFrequencies(bool cumulative);
