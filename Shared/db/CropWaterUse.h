#pragma once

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
