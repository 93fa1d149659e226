#pragma once

#include "Shared/CropAreas/RecordPricing.h"

#include <QString>
#include <vector>

// The irrigation page's arithmetic apart from the page: depth applied from water and back, the pump's
// cost, rate pumps, emitter totals and each area's share of a job's water and cost.
namespace IrriCalc {

// The irrigation units of the units list.
constexpr int unLitre = 6, unKilolitre = 7, unMegalitre = 8, unHectare = 11, unUSGallon = 24;
// Pumps whose output is a depth per hour (millimetres or inches an hour).
constexpr int unRateMetric = 31, unRateImperial = 32;
// US gallons that cover one acre one inch deep.
constexpr double GallonsPerAcreInch = 27154.285468;

bool IsRatePump(int PumpUnitID);

// The pump's cost for a job is the record pricing's, which the import of recommendations shares.
using ::PumpCost;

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

// One source of emitters: a perennial crop or a paddock.
struct TEmitterSource {
    double EmitterOutput = 0; // water an emitter gives an hour; not above 0: the pump's output per hour
    int Emitters = 0;
};
struct TEmitterTotals {
    double Water = 0;         // all emitters' water over the hours, in the base unit (litres or gallons)
    double EmitterOutput = 0; // the average output of an emitter an hour
    int Emitters = 0;
};
TEmitterTotals SumEmitters(const std::vector<TEmitterSource>& Sources, double PumpOutput, double Hours);

// An area's share of a job's water and cost by its worked area. Several areas over no area at all
// share alike; an area's 0 share stays 0 among several so that the others' water is not counted again.
double AreaShare(double WorkedArea, double TotalArea, int AreaCount);
// A paddock's share of its valve's water by its emitters; 1 when the valve's emitters are unknown, 0
// for a paddock no longer under the valve.
double ValveShare(int PaddockEmitters, int ValveEmitters);
// An area's part of the job's cost in emitter mode: by its water, else by its emitters, else by its
// cost over the job's, else by AreaShare (the caller's fallback).
double EmitterCostFactor(double AreaWater, double AllWater, int AreaEmitters, int AllEmitters, double AreaCost, double AllCost,
                         double FallbackShare);

// A valve's output an hour kept in its row: emitters x emitter output, taken from litres to
// megalitres under metric units (gallons stay gallons); and back from the row to what is shown and
// posted (litres).
double ValveOutputToRow(int Emitters, double EmitterOutput, bool Metric);
double ValveRowToPosted(double Value, bool Metric);
int ValvePostedUnit(bool Metric);

} // namespace IrriCalc
