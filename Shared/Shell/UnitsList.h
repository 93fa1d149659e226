#pragma once

#include <QString>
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
};
using TUnitsList = std::vector<TUnitRecord>;

// Reads the units of the current dataset again (by UnitID).
void RefreshUnitsList();
// The units list, or nullptr before it was read.
const TUnitsList* GetUnitsList();
// Forgets the units list (after a switch of dataset).
void FreeUnitsList();

// Flags of GetUnitName: 1 the short name, 2 the long name, 4 the singular form.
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
