#pragma once

#include "Shared/CropAreas/MachCosts.h"

class TDataSet;

// What a diary record costs, worked out from its item's row of the lists as the item pages work out a
// line: a record made outside the pages (an imported recommendation) carries the costs a person
// entering the same line would have seen. An item's row is read once (ReadItemCosting,
// ReadWorkCosting, ReadPumpCosting, ReadSowingCosting) and priced for every line of it.

// The band and configuration factor of a spray: 1 unless the band and configuration percentages are in
// use and differ from 100 each.
double SprayBandFactor(bool BandAndConfigOn, double BandPc, double ConfigPc);

// The purchase units a rate per area unit in application units takes over an area, the band factor of
// a spray applied.
double AppliedUnits(int ApplUnits, int PurchUnits, double Rate, double Area, double BandFactor = 1.0);

// A consumable's row as the pages price it.
struct TItemCosting {
    bool Found = false; // the item is in the lists
    double Cost = 0;    // per purchase unit
    int ApplUnits = 0, PurchUnits = 0;
};
TItemCosting ReadItemCosting(int ConID);

struct TItemPrice {
    double Cost = 0; // per purchase unit
    double TotUnits = 0;
    double TotCst = 0;
};
// A chemical or fertiliser line: the item's cost per purchase unit times the units its rate takes over
// the area (none when the units do not convert).
TItemPrice PriceAppliedItem(const TItemCosting& Item, double Rate, double Area, double BandFactor = 1.0);
// A sundry line: the item's unit cost times the quantity.
TItemPrice PriceSundryItem(const TItemCosting& Item, double Quantity);

// A machinery or manual task method's rates and cost-type letters, in the order of MachCosts.
struct TWorkCosting {
    bool Found = false;
    MachCosts::TComponents Rates{};
    MachCosts::TLetters Letters{};
};
TWorkCosting ReadWorkCosting(int MethodID);

struct TWorkPrice {
    MachCosts::TComponents Components{}; // per area unit: machine, fuel, labour, contract
    MachCosts::TLetters Letters{};       // the letters the record keeps
    double TotCst = 0;
};
// A machinery (or, with Machinery false, a manual task) line of the method over the area for the
// hours: each component from the method's rate by its letter; a manual task has no machine or fuel
// cost.
TWorkPrice PriceWorkItem(const TWorkCosting& Method, double Hours, double Area, bool Machinery);

// A pump's row as the irrigation page prices a line.
struct TPumpCosting {
    bool Found = false;
    int PumpID = 0;
    double Cost = 0;       // per hour, or per unit of water
    QString CostType;      // "H" (any case): per hour; any other: per unit of water
    bool Emitters = false; // the emitters' own pump
    int UnitID = 0;        // the unit of its water (a rate pump: its depth an hour, 31 or 32)
    double Output = 0;     // its water an hour (a rate pump: its depth an hour)
};
// The name of the pump the emitters' water is kept under.
constexpr const char* EmittersPumpName = "Emitters";
// The pump of the pump list row the data set stands on (its Cost, Ho and Pump).
TPumpCosting PumpCostingOf(TDataSet* Pump);
TPumpCosting ReadPumpCosting(int PumpID);

// The pump's cost for a job: cost type "H" (any case) Cost x Hours, any other Cost x water; rounded to
// 2 decimals. With ToKilolitres the water is taken in kilolitres from the row's unit first (a cost per
// kilolitre priced against water kept in another unit).
double PumpCost(const QString& CostType, double Cost, double Water, double Hours, int WaterUnitID = 0, bool ToKilolitres = false);

// An irrigation line: the pump's cost for the water (in WaterUnitID) or the hours. Under metric units a
// cost per unit of water ("O") of the emitters' pump or of a valve is a cost per kilolitre.
double PriceIrrigation(const TPumpCosting& Pump, double Water, double Hours, int WaterUnitID, bool Metric, bool Valve = false);

// An irrigation line a depth gives over an area at the pump, as the irrigation page fills the row of
// that depth: the water the depth takes over the area, in the pump's unit (a rate pump's in
// kilolitres or US gallons), and the hours the pump takes to give it at its output an hour (a rate
// pump: to lay the depth at its depth an hour). Nothing without a pump, a depth or an area, or where
// the units do not convert; no hours from a pump without an output.
struct TIrrigationLine {
    int UnitID = 0;
    double Water = 0; // the total output
    double Hours = 0;
    double Output = 0;         // an hour
    double AppRatePerHour = 0; // the depth an hour
};
TIrrigationLine IrrigationFromDepth(const TPumpCosting& Pump, double Depth, double Area, int AreaUnitID, bool Metric);

// A variety's seed price and its crop's units, as the sowing page prices a line.
struct TSowingCosting {
    bool Found = false;
    double Cost = 0; // per SeedCostUnit
    int SeedCostUnit = 0, PlantUnits = 0, PlantUnitsPer = 0;
    bool UnitsConvert = true; // the plant unit converts into the seed cost unit
};
TSowingCosting ReadSowingCosting(int VarietyID);

// The sow rate, given per PlantUnitsPer, as a rate per the global area unit: 20 per square metre is
// 200,000 per hectare. A PlantUnitsPer that is no area unit leaves the rate as it stands.
double SowRateInAreaUnit(int PlantUnitsPer, double SowRate);

// The seed's cost per area unit at the sow rate: the cost taken from the seed cost unit to the plant
// unit, times the rate per area unit; none without a seed cost unit or a rate unit. Units that do not
// convert raise the units list's error.
double SowingCostPerArea(const TSowingCosting& Seed, double SowRate);

struct TSowingPrice {
    double TotUnits = 0; // the seed sown: the rate over the area
    double Total = 0;    // the line's cost over the area, to cents
    double TotCst = 0;   // the year's share of it, to cents
};
// A sowing line over the area, YrPercent of its cost falling in the sowing's year.
TSowingPrice PriceSowing(const TSowingCosting& Seed, double SowRate, double Area, double YrPercent = 100);
