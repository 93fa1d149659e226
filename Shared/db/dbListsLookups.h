#pragma once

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
