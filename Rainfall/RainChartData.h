#pragma once

// What the rainfall charts read of a station: its monthly rows by year, its long-term averages, and the
// station list and year lists every chart offers.

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>

class TComboBox;

// A station-year's monthly row: the month totals (January first), the year's total and its
// growing-season rain, each read as stored (0 for an empty value).
struct TRainYearRow {
    std::array<double, 12> Months{};
    double Rain = 0;
    double Gsr = 0;
};

// The station's monthly rows by year (rows whose year is not a number are left out).
std::map<int, TRainYearRow> ReadRainYears(int gaugeID);

// The station's long-term averages: the month averages and the annual average.
struct TRainLongTerm {
    std::array<double, 12> Months{};
    double LtRain = 0;
};
std::optional<TRainLongTerm> ReadRainLongTerm(int gaugeID);

// The nearest whole number, halves to the even one: how the charts read their values.
int RainWhole(double x);

// The station of a station list (its GaugeID as the entry's object); -1 when none is chosen.
int ChosenGauge(const TComboBox* stations);
// The years of the station's rows, oldest first.
QStringList RainYearTexts(int gaugeID);
// A month's short name (1 January).
QString ShortMonth(int month);
QString LongMonth(int month);
