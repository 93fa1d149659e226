#pragma once

#include "Shared/CropAreas/MachCosts.h"

// What a diary record costs, worked out from its item's row of the lists as the item pages work out a
// line: a record made outside the pages (an imported recommendation) carries the costs a person
// entering the same line would have seen. An item's row is read once (ReadItemCosting,
// ReadWorkCosting) and priced for every line of it.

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
