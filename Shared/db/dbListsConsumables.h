#pragma once

#include "src/Platform/Rtl/Object.h"

#include <QString>

class TComboBox;
class TCustomMultiOutline;
class TDataSet;
class TListBox;
class TwwDBComboBox;

// Pick lists of consumables (chemicals, fertilisers, sundries), saved mixes, units and packages,
// machinery operations and work methods, staff, nozzles, actives, inventory items and harvest
// destinations.

// Chemicals of the chemical types in the include letters and not in the exclude letters (each empty:
// no condition). Options: 1 in use only; 2 marked texts.
void FillChemicalsByChemType(TObject* control, const QString& includeTypes, int options, const QString& excludeTypes);
// Solid and liquid fertilisers (option 1: in use only).
void FillFertilisers(TObject* control, int options);
// Sundry items (option 1: in use only).
void FillSundries(TObject* control, int options);
// Fertilisers with their nutrients: a node per fertiliser, a child per nutrient ("N - 46%").
void FillFertNutrBlends(TCustomMultiOutline* outline, bool includeLiquidBlends);

// The mixes of a mix query: in an outline a node per mix with a child per row; in a menu item a
// sub-item per mix (machinery mixes: only those of the operation chosen in the wizard, and of 0)
// whose Tag is the row's key and whose click runs the handler.
void FillMixes(TObject* component, TDataSet* mixQuery, const TNotifyEvent& onClick = {});
void FillChemMixes(TCustomMultiOutline* outline);
void FillFertMixes(TCustomMultiOutline* outline);
void FillMachMixes(TCustomMultiOutline* outline);
void FillCropMixes(TCustomMultiOutline* outline);
void FillVetMixes(TCustomMultiOutline* outline);
void FillSuppFeedMixes(TCustomMultiOutline* outline);
void FillTransportMixes(TCustomMultiOutline* outline);
void FillSANOtherChargesMixes(TCustomMultiOutline* outline);
void FillBirthsMixes(TCustomMultiOutline* outline);
// The monitoring mixes of a kind for all crops and the crop.
void FillCmonMixes(TObject* component, int cmonType, int CropID, const TNotifyEvent& onClick = {});

// Flags of FillUnitsList (0 means built-in and user-defined units, mapped).
enum TUnitsListFlag : int {
    ulBuiltIn = 1,
    ulUserDefined = 2,
    ulMapped = 4,
    ulShortNames = 8,
    ulSingular = 16,
    ulNoReload = 32,
};
// The units of the type letters (empty: every type) in the country's measurement system.
void FillUnitsList(TComboBox* combo, const QString& types, int flags);
// The packages of a unit after a "<none>" entry: TUnitPackageItem objects, or with option 1 mapped
// texts in a data-aware combo.
void FillPackages(TComboBox* combo, int UnitID, int options);
void FillHarvestPackages(TwwDBComboBox* combo, int UnitID);

// Machine operations (option 1: current only; an ID other than -1: that operation and those built on
// it), the built-in "Any Operation" first.
void FillMachOps(TObject* control, int options, int machOpID);
void FillManualMachOps(TObject* control, int options);
void FillManualMachOpsList(TListBox* listBox, bool currentOnly);
void FillMachineryTypes(TwwDBComboBox* combo);
// Machine work methods. Options: 1 current only; 2 sprayer methods; 4 marked texts. Cost types: the
// quoted cost-type letters joined by commas (empty: any).
void FillWorkMethods(TObject* control, int options, int machOpID, const QString& costTypes);
void FillManualWorkMethods(TObject* control, int options, int machOpID, const QString& costTypes);
// Staff. Options: 1 current only; 2 non-staff; 4 staff.
void FillLabourList(TObject* control, int options);
// Spray nozzles. Options: 1 current only; 2 mapped; 8 marked texts.
void FillNozzles(TwwDBComboBox* combo, int options);
// Active ingredients, from the clients-and-budgets database when asked.
void FillActives(TwwDBComboBox* combo, bool fromSharedDatabase);
// Inventory items of a consumable type (0: all).
void FillInventoryItemsByType(TObject* control, int consumableType);
// Harvested crops with their varieties in stock.
void FillInvHarvCropVarieties(TCustomMultiOutline* outline);
// Harvest destinations of the kinds: 1 all; 2 off-farm stores; 4 on-farm stores; 8 off-farm
// destinations that are no stores.
void FillHarvestDestinationsByKind(TObject* control, int ClientID, const QString& nameField, const QString& idField, int options);
// The kinds of storage location (the options above) a consumable type is kept in: crop seed and
// supplementary feed in any store (the consumables stores and the on-farm silos), the others in the
// consumables stores.
int StorageLocationKinds(int consumableType);
// The storage locations for a consumable type, of its kinds.
void FillHarvestDestinations(TObject* control, int ClientID, int consumableType);
