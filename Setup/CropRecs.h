#pragma once

#include <QString>
#include <QStringList>

// Crop records: the rules every crop, variety and harvest class name follows, the master crop of the
// viticulture-only mode, and the cotton rule of Crop Setup.

// The master crop of the viticulture-only mode.
constexpr int MasterCropID = -999;

// Whether a character may be typed into a crop or variety name: none of " ; . / : * ? \ | < > and no
// character above code 128.
bool IsCropNameCharAllowed(QChar c);
// Whether the whole name keeps to that rule.
bool IsCropNameAllowed(const QString& name);
// Turns the first letter of every word into a capital, as the name boxes do while typing.
QString CapitaliseWords(const QString& text);

// Whether another crop than the one given already carries the trimmed name, compared without case
// (a change of case only of the crop's own name is allowed). cropID -1 when adding.
bool CropNameTaken(const QString& name, int cropID);
// Whether the crop has a variety of the trimmed name other than the one named oldName (compared
// without case; a case-only rename passes).
bool VarietyNameTakenInCrop(int cropID, const QString& name, const QString& oldName);
// The name of the first other crop that has a variety of the trimmed name, empty when none has.
QString OtherCropWithVariety(int cropID, const QString& name);
// Whether the crop has a harvest class of the trimmed name other than oldName (compared without case).
bool HarvestClassTaken(int cropID, const QString& name, const QString& oldName);

// The SQL of the crop list: the master crop is left out unless the viticulture-only mode is on.
QString CropListSQL(bool viticultureOnly);

// Every crop of type "Cotton" that has no harvest class "COTTON" (without case) gets one, when some
// crop has that type. Gives the number of classes added.
int ApplyCottonRule();

// Adds the named growth stages to the crop: a name not yet a master stage becomes one (new key, no
// short name or C.A. code); a stage the crop does not have yet gets a row with DaysFromOrigin 0.
// Names are trimmed and looked up without case. Gives the number of crop rows added.
int AddGrowthStagesToCrop(int cropID, const QStringList& names);

// The short name a master-list item takes from its name: its first three characters; for a growth
// stage without " ; . / : * ? \ | < > and with spaces cleaned.
QString DefaultShortName(const QString& name, bool growthStage);

// The ID of the dataset's unit that the program's area unit names (Units.Unit), 0 when none.
int GlobalAreaUnitID();
// A new crop's planting and harvest units: 2 and 3 under the metric system, 19 and 20 under the
// imperial system.
int DefaultPlantUnit();
int DefaultHarvestUnit();
