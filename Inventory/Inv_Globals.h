#pragma once

#include <QString>

// The inventory rules that every page using stock applies: whether the batch numbers (and storage
// locations) of the stock a record consumes must be named.

// Consumable areas the tracking tests take: the consumable type of the item used.
enum TInvTrackingArea : int {
    itaFertiliser = 1,
    itaChemical = 2,
    itaSundry = 4,
    itaLiquidFertiliser = 9,
    itaVetTreatment = 16,
    itaSuppFeed = 32,
    itaCropSeed = 64,
};

// Whether batch numbers are mandatory for a use of a consumable of the area (for chemicals, of the
// chemical type letter): false in the crop-diary edition and while batch tracking is off.
bool IsBatchNumberMandatory(int area, const QString& chemType);
// Whether the user must be offered the batch and location choice at all: the batch numbers are
// mandatory, or storage locations are tracked. False in the crop-diary edition.
bool IsBatchOrLocationRequired(int area, const QString& chemType);
