#pragma once

// An irrigation's depth and its water: the depth a job's water lays over its area and the water a
// depth takes, as the irrigation page works them out and the import of a consultant's recommendations
// works out an irrigation the file gives by its depth only.
namespace IrriCalc {

// The irrigation units of the units list.
constexpr int unLitre = 6, unKilolitre = 7, unMegalitre = 8, unHectare = 11, unUSGallon = 24;
// Pumps whose output is a depth per hour (millimetres or inches an hour).
constexpr int unRateMetric = 31, unRateImperial = 32;
// US gallons that cover one acre one inch deep.
constexpr double GallonsPerAcreInch = 27154.285468;

bool IsRatePump(int PumpUnitID);

// A value from one unit into another; as it stands when either unit is not given or both are one.
double Convert(int From, int To, double Value);

// The depth applied by Water (in WaterUnitID) over Area (in the area unit AreaUnitID): millimetres
// under metric units, points (hundredths of an inch, 6 decimals) under imperial units. 0 without a
// pump or without an area.
double OutputToAppRate(int PumpID, int WaterUnitID, double Area, int AreaUnitID, double Water, bool Metric);
// The water (in WaterUnitID) that lays AppRate (mm or points) over Area (in AreaUnitID); 0 without a pump.
double AppRateToOutput(int PumpID, int WaterUnitID, double Area, int AreaUnitID, double AppRate, bool Metric);

// What a rate pump puts in its row: water kept in kilolitres (metric) or US gallons (imperial) and
// the depth per hour in mm or points.
struct TRateRow {
    int UnitID = 0;
    double AppRatePerHour = 0;
};
TRateRow RatePumpRow(double PumpOutput, bool Metric);

} // namespace IrriCalc
