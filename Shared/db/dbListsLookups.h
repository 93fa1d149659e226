#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TkxQuery;

// Lookups of the lists data module's unit that other areas ask: whether the dataset grows cotton, and
// the captions of master-list IDs and type codes.

// Whether any crop of the dataset is of the crop type "Cotton" (the program's cotton flag).
bool HasCottonCrops();
// Whether the program's cotton flag is on and the name contains "cotton".
bool IsCottonCropName(const QString& cropName);

// The name (or short name) of a master-list item by its ID: "na" when there is none. The table decides
// the columns (nutrients, targets, monitoring items, staff, harvest-monitoring items; any other table
// ID, LongName, ShortName). A given query is used for the look-up and left with the caller.
void GetItemNameForID(bool shortName, const QString& idText, const QString& tableName, QString& result,
                      TkxQuery* query = nullptr);
// The caption of a work method's cost type letter ("per Hour" for T ...; "Unknown" for other letters
// and blanks).
QString GetCostTypeCaption(const QString& letter);
// The caption of a chemical type letter ("Herbicide" for H ...; "Other" for other letters).
QString GetConsumableTypeDescriptionForChemType(const QString& letter);
// The caption of a built-in machinery operation (0 to 12); other IDs give the stored description.
QString GetInternalMachOpCaption(int machOpID, const QString& storedDescription);

class TDataSet;
class TField;

// --- Names and keys of the current dataset -----------------------------------------------------------

// "(Crop n missing)" for an unknown crop; empty for -1.
QString GetCropName(int CropID);
// From the lists module's varieties; "(Variety n missing)" for an unknown variety, empty for -1.
QString GetCropVariety(int VarietyID);
// The crop of that name (exactly, or without regard to case); -1 when none.
int GetCropIDForName(const QString& CropName, bool Exact);
// The crop and variety of a crop area; false (both -1) when the area has no crop totals.
bool GetCropAndVarietyForArea(int PdkID, const QString& Season, const QString& CropCode, int& CropID, int& VarietyID);
// The paddock's name among the client's paddocks (with general overheads); "Yards" for -1.
QString GetPdkName(int PdkID);
int GetPdkIDForName(int FarmID, const QString& PdkName);
int GetFarmIDForName(const QString& FarmName);
QString GetFarmName(int FarmID);
// The paddock's and its farm's names and the FarmID; left unchanged for an unknown paddock.
void GetFarmAndPdkForPdkID(int PdkID, QString& PdkName, QString& FarmName, int& FarmID);
// The paddock's FarmID; -999 for an unknown paddock.
int GetFarmIDForPdkID(int PdkID, int OpenOptions = 0);
QString GetGaugeName(int GaugeID);
// The gauge of that name without regard to case; -1 when none.
int GetGaugeIDForName(const QString& GaugeName);
// The destination of a client (the current client when not above 0); the default when none.
QString GetHarvestDestinationName(int ClientID, int HarvDestID, const QString& Default);
// The name of a storage location (a destination that is an inventory store) of a client, as the
// inventory names it: the destination's name, the default when none.
inline QString GetLocationName(int ClientID, int HarvDestID, const QString& Default)
{
    return GetHarvestDestinationName(ClientID, HarvDestID, Default);
}
QString GetConsumableNameForConID(int ConID);
// The consumable's type (-999 when none) and, for chemicals, its chemical type letter.
void GetConsumableAndChemicalTypeCodesForConID(int ConID, int& Type, QString& ChemType);
// The short name and ID text of a master-list item by its long name; "na" when none. Without a table
// the long name serves as both.
void GetItemShortName(const QString& LongName, const QString& TableName, TkxQuery* Query, QString& ShortName,
                      QString& IDText);
// The work method's cost-type letter and rate: the contract figures when asked and set, else the
// labour figures; false (letter "A", rate 0) when the method has neither.
bool GetWorkMethodCostRate(int MethodID, bool UseContract, QString& CostType, double& Rate);

// The caption of a consumable type (1 "Fertiliser", 2 "Chemical" ...; "*Unknown*" for others).
QString GetConsumableTypeName(int Type);

// --- Numbers and other values ------------------------------------------------------------------------

// The next stock-movement notice number of the dataset (counter "id.san").
int GetNextSANID();
// The next site number of a test table's tests of the paddock on the date (1 when none).
int GetNextSiteNumber(const QString& TableName, int PdkID, TDateTime Date);
// The current client's company number.
int GetCompanyID();
// The default intake of the month; 0 when none.
double GetDSEMonth(int Month);

// --- Display texts -----------------------------------------------------------------------------------

// "crop variety (code - area unit) [P]" of a sowing or planting record.
QString GetFormattedDisplay_SeedingPlantingItem(TDataSet* DataSet);
// "a - b" when both fields hold non-zero numbers; otherwise Result is left as it was.
void FormatFieldRange(const TField* FieldA, const TField* FieldB, QString& Result);
// The text shown for a record ID: always empty.
QString EmptyTextForID(int ID);
