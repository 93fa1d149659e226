#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <vector>

// The stocking of a paddock over a run of periods, from the stocked-paddock chain: livestock-unit
// grazing days per unit of the paddock's livestock area, less the days fed as supplements and plus the
// fodder locked up; the liveweight a paddock carried and the weights of a mob by month; livestock units
// from a body weight.

// The fraction of a day that reaches the end of it.
constexpr double EndOfDay = 0.999989571759259;

// One period of one paddock.
struct TLSPdkMonthInfo {
    QString Key; // the short month name of the period start
    int PdkID = 0;
    double Stocking = 0; // livestock-unit days per area
    bool Adjusted = false; // feed or fodder changed the period
    double WeightLoad = 0;
    double Area = 0;
};

// One month of one mob: the head counted in it, their summed and average weight, and the first and
// last day with head (FirstDay starts at 99999999, LastDay at 0).
struct TLSMobMonthInfo {
    QString Key; // the short month name
    int Month = 0;
    int Year = 0;
    int DaysInMonth = 0;
    int FirstDay = 99999999;
    int LastDay = 0;
    int Days = 0;
    int MobID = 0;
    int Head = 0;
    double AvgWeight = 0;
    double WeightSum = 0;
};

// Livestock units of one head of the body weight in kilograms: weight^0.75 over the weight of one
// livestock unit (setting LivestockUnit, 45 kg) to the same power, to 2 decimals; 0 for no weight.
double CalcLivestockUnitsFromWeight(double weight);

// The days a stocked row covers within a period, never beyond the end of today; 0 when none.
double CalcStockedDaysInPeriod(bool current, TDateTime periodStart, TDateTime periodEnd, TDateTime inDate, TDateTime outDate, TDateTime inTime,
                               TDateTime outTime);
// Livestock-unit days fed as supplements on the paddock within the period.
int CalcFeedDSEDays(int pdkID, TDateTime start, TDateTime end);
// Livestock-unit days of fodder locked up on the paddock within the period.
int CalcLockedUpFodderDSEDays(int pdkID, TDateTime start, TDateTime end);
// One entry per period (starts and ends of equal length) for the paddock; the area per hundred with
// perHundred (per km² of a hectare area); a factor of 0 counts as 1. False when the paddock has no
// stocked rows.
bool CalcPdkMonthlyStocking(std::vector<TLSPdkMonthInfo>& months, int pdkID, bool includeFeed, const std::vector<TDateTime>& periodStarts,
                            const std::vector<TDateTime>& periodEnds, bool perHundred, double factor);
// The liveweight a paddock carried in each period, per area unit and day of the period's month. False
// when the paddock has no stocked rows.
bool CalcPdkMonthlyWeightLoad(std::vector<TLSPdkMonthInfo>& months, int pdkID, const std::vector<TDateTime>& periodStarts,
                              const std::vector<TDateTime>& periodEnds, bool perHundred);
// The mob's head and average weight in each of the months from the month of the first date; true when
// any month has head.
bool CalcMobMonthlyWeights(std::vector<TLSMobMonthInfo>& months, int mobID, int monthCount, TDateTime firstMonthDate);
// lastDate becomes the last day of the livestock diary (today when it is empty); whether the date lies
// before it.
bool IsBeforeLastDiaryDate(TDateTime& lastDate, TDateTime date);
