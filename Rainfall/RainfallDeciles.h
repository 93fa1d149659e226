#pragma once

// The deciles of a station's rainfall: per period (the summer months before the growing season, and
// the growing season's first month, first two months and so on to the whole season), the rainfall of
// deciles 1, 5 and 9 over every year the station has monthly totals for.

#include "src/Platform/Rtl/Exceptions.h"

#include <QList>
#include <QString>
#include <array>
#include <bitset>
#include <memory>
#include <vector>

// A station or a summer length the deciles cannot be made for.
TAV_DECLARE_EXCEPTION(EDecileError, Exception)

// One decile period: 0 the summer months; k (1 to 12) the growing season's first k months together.
class TRainfallPeriod {
public:
    explicit TRainfallPeriod(int number) : FNumber(number) {}
    int PeriodNo() const { return FNumber; }
    // The text read as a number (0 when empty or no number), rounded to two decimals.
    void AddValue(const QString& text);
    void AddValue(double value);
    // The value at the position of the sorted values (from 0); 0 past the end.
    double GetValue(int position) const;
    int Count() const { return int(FValues.size()); }
    // Sorts the values ascending by their numbers (duplicates kept).
    void SetSorted();

private:
    int FNumber;
    std::vector<double> FValues;
};

// One row of the decile table: the period and its deciles 1, 5 and 9.
struct TDecileRow {
    int Period = 0;
    double Decile1 = 0, Decile5 = 0, Decile9 = 0;
};

class TCDecileList {
public:
    // The periods of the station filled from its monthly rows: the summer period from the first
    // summerMonths months of each year (0 each year when there are none), the season periods from the
    // months after. A station ID below 1 or more than 11 summer months raise EDecileError.
    TCDecileList(int gaugeID, int summerMonths);
    // The same over the monthly totals given (one row of twelve per year), for the computation alone.
    TCDecileList(const QList<std::array<double, 12>>& years, int summerMonths);

    // Numbers the table rows 0 to 12 and fills their deciles 1, 5 and 9.
    void CalcDeciles();
    // Decile d (1, 5 or 9) of every period: the value at rank d times the rank step (the year count
    // divided by 10, whole numbers), as it stands; 0 for a period that does not exist.
    void CalcDecile(int d);

    TRainfallPeriod* EnsurePeriod(int number);
    void AddValue(int number, const QString& text);
    // The value at the position of the period (0 when there is no such period).
    double GetValue(int number, int position) const;
    void SortPeriods();
    bool HasPeriod(int number) const { return number >= 0 && number < 16 && FPeriodSet.test(size_t(number)); }

    int YearCount() const { return FYearCount; }
    int RankStep() const { return FYearCount / 10; }
    const std::array<TDecileRow, 13>& Table() const { return FTable; }

private:
    void Fill(const QList<std::array<double, 12>>& years, int summerMonths);
    const TRainfallPeriod* Period(int number) const;
    std::vector<std::unique_ptr<TRainfallPeriod>> FPeriods;
    std::bitset<16> FPeriodSet;
    std::array<TDecileRow, 13> FTable{};
    int FYearCount = 0;
};

// The label of decile period j of a growing season starting in the month: "Summer", the start month's
// short name, or the start and the j-th month's short names joined by "-".
QString DecilePeriodLabel(int j, int startMonth);
