#pragma once

#include <QString>
#include <memory>
#include <vector>

// The units of measure of the current dataset (table Units), read once and kept until the next
// refresh: names, type letter and scale factor, with the conversions between units of one kind.

struct TUnitRecord {
    int UnitID = 0;
    QString ShortName, ShortSingular;
    QString LongName, LongSingular;
    QString TypeLetter;
    double Scale = 1.0;
    bool IsMetric = false;
    bool IsImperial = false;
    bool UserDefined = false;
    // The area unit's conversion to square metres (the global area unit only).
    QString ConvertToLabel, ConvertToLabelLong;
    double ConvertToScale = 0;
};
using TUnitsList = std::vector<TUnitRecord>;

// Reads the units of the current dataset again (by UnitID).
void RefreshUnitsList();
// The units list, or nullptr before it was read.
const TUnitsList* GetUnitsList();
// Forgets the units list (after a switch of dataset).
void FreeUnitsList();

// Replaces the list (tests, and lists built elsewhere).
void SetUnitsList(const TUnitsList& units);

// Flags of GetUnitName: 1 the short name, 2 the long name, 4 the singular form.
constexpr int unShort = 1;
constexpr int unLong = 2;
constexpr int unSingular = 4;
QString GetUnitName(int unitID, int flags);
// The unit's scale factor; 1 for a unit not in the list.
double GetUnitScale(int unitID);
// Whether both units exist and share their type letter (without regard to case) and their metric and
// imperial flags; the reason is logged when not.
bool UnitsCompatible(int fromUnitID, int toUnitID);
// The value converted from one unit to another: the value itself for the same unit or an unknown
// unit, value x scale(from) / scale(to) for compatible units (0 when scale(to) is 0); incompatible
// units raise an error that names both units and the reason.
double UnitConvert(int fromUnitID, int toUnitID, double value);

// The display name of a standard unit by its UnitID in the form the flags choose ("Kilogram",
// "Hectares", "Plt"); the text for the units whose names the table gives.
QString GetStandardUnitName(int unitID, const QString& text, int flags);
// "Mass", "Area", "Other", "Distance", "Liquid", "Volume" by the type letter (without regard to case),
// else "Undefined".
QString GetUnitTypeName(const QString& type);
// "UnitID = 2, Name Long = "Kilograms", ..." for the logs.
QString DescribeUnit(const TUnitRecord& unit);

// Whether the program measures in metric units: every country but 3; before any country exists the
// program setting, which defaults to the desktop locale's measurement system.
bool IsMetric();
void SetIsMetric(bool metric);
bool IsLocaleMetric();

// The area unit of the current country and measurement system (acre for imperial units, feddan for
// country 12, else hectare), with the square metre as its conversion label; nullptr until created or
// when that failed.
const TUnitRecord* GlobalAreaUnit();
// Recreates the global area unit from the units list and the current country; true when it exists
// afterwards. A unit missing from the list is shown through the error trap.
bool CreateGlobalAreaUnitObject();
void DestroyGlobalAreaUnitObject();
// The unit's type letter; "?" for a unit not in the list.
QString GetUnitType(int unitID);
// The base unit of a type in the current measurement system: the first standard unit of that type
// with scale 1, Each (unit 16) for type O when it exists; nullptr when there is none.
const TUnitRecord* GetBaseUnitForType(const QString& typeLetter);

// The unit of the ID; for a unit not in the list nullptr with flags 1 (a missing unit allowed), else
// the error "Unit %d not found!".
const TUnitRecord* GetUnitInfo(int unitID, int flags = 0);
// A copy of the unit that outlives the next refresh of the list.
std::unique_ptr<TUnitRecord> CopyUnitInfo(const TUnitRecord& unit);
// "Mass", "Area", ... of the unit's type; a unit not in the list raises "Unit %d not found!".
QString GetUnitTypeNameForUnit(int unitID);
// Searches over the units of the type (the letter compared exactly) of the current measurement system,
// in list order: the smallest and the largest standard unit (user-defined units left out), and the
// smallest of any (user-defined included); on equal scales the first. For type "O" a largest or
// smallest-of-any unit of scale 1 gives way to Each (unit 16) when it exists. nullptr without a match.
const TUnitRecord* GetSmallestUnitForType(const QString& typeLetter);
const TUnitRecord* GetLargestUnitForType(const QString& typeLetter);
const TUnitRecord* GetSmallestUnitForTypeAny(const QString& typeLetter);

// Packages of units (table Packages of the current dataset) by PackID: whether the package exists, and
// its units per package, the scale and type of its unit, its name and short name. A package that does
// not exist raises "Package %d not found!".
bool GetPackageRow(int packID);
double GetPackageMultiples(int packID);
double GetPackageUnitScale(int packID);
QString GetPackageName(int packID);
QString GetPackageShortName(int packID);
QString GetPackageUnitType(int packID);
