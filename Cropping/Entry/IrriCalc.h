#pragma once

#include "Shared/CropAreas/IrrigationDepth.h"
#include "Shared/CropAreas/RecordPricing.h"

#include <QString>
#include <vector>

// The irrigation page's arithmetic apart from the page: emitter totals, each area's share of a job's
// water and cost and the valves' rows; the depth from water and back and rate pumps are
// IrrigationDepth's, the pump's cost the record pricing's, both shared with the import of
// recommendations.
namespace IrriCalc {

// The pump's cost for a job is the record pricing's, which the import of recommendations shares.
using ::PumpCost;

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
