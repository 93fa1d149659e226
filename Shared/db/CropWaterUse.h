#pragma once

#include <QString>

class TDataSet;

// The water figures of one paddock-season crop, from the current row of a crop dataset (Farm, Pdk, Year,
// CropCode, CropEndMonth, optionally MaxOfTheDate, SoilMoisture, GaugeID, PercRain01 to PercRain12 and
// LossToRunOff), in rainfall units.

// The irrigation applied to the crop: every irrigation record (through a listed pump) of its farm,
// paddock and season booked to its crop code or to the whole paddock ("#", "@").
double GetCropIrrigationApplied(TDataSet* cropQuery);
// The stored soil moisture plus the rainfall of the crop's twelve-month water year weighted by its
// monthly shares, less run-off; the soil moisture alone when the gauge has no monthly totals.
double GetCropAvailableRainfall(TDataSet* cropQuery);

// The potential yield, in tonnes per area unit, that the rainfall of a gauge-year supports: its
// growing-season rainfall plus the dataset's share of the summer rainfall (January up to and including
// the growing season's first month, at most June, each month rounded), less the runoff, times the
// potential yield factor. Never below 0; 0 when the gauge has no monthly totals for the year.
double GetPotentialYield(const QString& year, int gaugeID);
// The same for two rainfall amounts as given (the deciles' rainfall): no floor, and the factor is not
// tested, so it may be negative.
double CalcPotentialYield(int growingSeasonRain, int summerRain);
