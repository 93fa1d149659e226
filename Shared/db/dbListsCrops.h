#pragma once

#include <QString>

class TCustomMultiOutline;
class TListBox;
class TObject;
class TwwDBComboBox;

// Pick lists of crops, varieties, growth and pest stages, chemical targets, monitoring items,
// nutrients, test items, harvest classes, soils, rain gauges and typed value lists.

// Crops (option 1 leaves out the viticulture master crop -999).
void FillCropNames(TObject* control, int options);
// The varieties of a crop (0: of every crop); option 1 current only.
void FillVarieties(TObject* control, int CropID, int options);
// The growth stages of a crop (-1: all); in viticulture-only mode the master crop's model stages.
void FillGrowthStages(TObject* control, int CropID);
// Pest stages. Options: 1 current only; 2 mapped.
void FillPestStages(TObject* control, int options);
// The targets of a chemical type: weeds for herbicides, pests and diseases (of the crop unless -1)
// for fungicides, insecticides, attractants and organics; other types raise an error.
void FillTargetsList(TObject* control, const QString& chemType, int CropID);
// The pests listed for a crop.
void FillCropPests(TListBox* listBox, int CropID);
// The weeds.
void FillPastList(TObject* control);
// Monitoring items of a kind: 0 items, 1 weeds, 2 pests, 3 built-in items, 4 contaminants. Flags:
// 1 restricted to the crop; 2 mapped.
void FillCMonItems(TObject* control, int kind, int CropID, int flags);
// Nutrients in a list box, combo box or string grid.
void FillNutr(TObject* control);
// Test items. Flags: 8 the nutrients the user picked; else the test kinds (1 leaf, 2 soil, 4 sap,
// 16 water, 32 bud, 64 virus, 128 salt) and the mode (256 recorded for the user's clients, 512
// recorded for the current client, 1024 picked by the user; outside the server editions always 1024).
void FillTestItems(TListBox* listBox, int flags);
// The harvest classes of a crop (option 1: current only); every entry carries the crop's ID.
void FillHarvestClasses(TObject* control, int CropID, int options);
void FillSoils(TwwDBComboBox* combo);
void FillRainGauges(TObject* control);
// The gauges with their seasons of rainfall, newest first.
void FillGaugeYear(TCustomMultiOutline* outline);
// A typed value list.
void FillTypeValues(TObject* control, const QString& listName);
