#pragma once

#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>

class TDataSet;

// The kinds of consumable and the rules every writer of the consumables tables keeps: one table of
// items (Consumables) told apart by their type code, the actives of a chemical held once each, and the
// values derived for display.

// Whether the dataset is editing or inserting a row.
bool IsEditingRow(TDataSet* ds);

// Consumables.Type codes.
constexpr int ctFertiliser = 1;
constexpr int ctChemical = 2;
constexpr int ctSundry = 4;
constexpr int ctFertiliserLiquid = 9;
constexpr int ctVetTreatment = 16;
constexpr int ctSupplementaryFeed = 32;

// Consumables.FertType of a "once off" special blend.
constexpr int ftOnceOffBlend = 2;

// The type of a fertiliser by its "Can be applied as liquid" box: 9 checked, 1 unchecked.
int FertiliserTypeForLiquid(bool canBeAppliedAsLiquid);
// Whether a type code is a fertiliser (1 or 9).
bool IsFertiliserType(int type);
// Whether a fertiliser shows on the fertiliser page: a once-off blend only when those are shown.
bool FertiliserListed(const Variant& fertType, bool showOnceOffBlends);

// What every post of a consumable row settles: an empty DefaultRateType is stored as 0.
void PrepareConsumableForPost(TDataSet* consumable);

// The description of a chemical type letter (upper-cased first letter; empty for a blank type).
QString ChemTypeDesc(const QString& chemType);
// The sum of the three softness indexes; Null when none is set (an empty one counts 0 otherwise).
Variant ChemicalSoftnessIndexTotal(const Variant& human, const Variant& soilWater, const Variant& ecological);

// The actives of a chemical (ConsumablesActiveIngredients).
// A new row: the chemical, numerator unit 1, and as denominator the base unit of the type of the
// chemical's purchase unit (unit 2 for a mass unit in the metric system; empty when the type is
// unknown or has no base unit).
void InitActiveIngredient(TDataSet* actives, int ConID, int purchaseUnit);
// Checks the row about to be posted: a row without chemical or active is refused silently, a
// duplicate active with the "already exists" message; both cancel the row and give false.
bool ValidateActiveIngredient(TDataSet* actives, const QString& activeName);

// Removes the active-ingredient rows of the consumable's purchases in the inventory (nothing for a
// ConID of 0 or less); errors are shown.
void DeleteInvActiveRecsForConID(int ConID);
// Adds an active to the dataset's actives list when it is not there yet.
void AddActiveToLocalMasterList(int ActiveID, const QString& name);

class TStringList;

// One constituent fertiliser of a saved fertiliser mix.
class TFertObj : public TObject {
public:
    int ConID = 0;
    bool Chosen = true;
    double Percentage = 0;
    int ApplUnits = 0;
};

// Frees the list's objects and empties it, then adds a TFertObj for each constituent of the mix under
// the fertiliser's name, in the order of the names; the caller owns the list and its objects.
void LoadFertiliserMixConstituents(int MixID, TStringList* List);
