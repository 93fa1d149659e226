#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <vector>

// The stocking of a paddock over a run of periods, from the stocked-paddock chain: livestock-unit
// grazing days per unit of the paddock's livestock area, less the days fed as supplements and plus the
// fodder locked up.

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
