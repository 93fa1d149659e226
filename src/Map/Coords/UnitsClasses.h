#pragma once

#include <QString>
#include <memory>
#include <vector>

// Units of measure that a host program hands the map library (its units table's rows), so that the
// library can show areas and distances in the user's units. In a namespace of their own: the host
// program has unit lists of its own under the same names.
namespace UnitsClasses {

// One unit of measure, a row of the host's units table.
class TUnitInfo {
public:
    int UnitID = 0;
    QString ShortName;
    QString ShortNamePlural;
    QString LongName;
    QString LongNamePlural;
    QString ShortType; // the unit's type (the Type column)
    QString LongType;
    // The unit's size in the base unit of its type; for an area unit, square metres.
    double Scale = 0;
    bool IsMetric = false;
    bool IsImperial = false;
    bool UserDefined = false;
    QString ConvertToLabel;
    QString ConvertToLabelLong;
    double ConvertToScale = 0;

    // A new unit with every field copied; the caller owns it.
    std::unique_ptr<TUnitInfo> Duplicate() const;
};

// A list that owns its units: clearing it, and destroying it, frees every unit.
class TUnitsList {
public:
    TUnitsList() = default;
    ~TUnitsList();
    TUnitsList(const TUnitsList&) = delete;
    TUnitsList& operator=(const TUnitsList&) = delete;

    int Count() const { return int(FItems.size()); }
    // Takes the unit over; its index.
    int Add(std::unique_ptr<TUnitInfo> info);
    void Clear();
    // The unit at the index; an index outside the list raises EListError.
    TUnitInfo* GetObject(int index) const;
    // Puts the unit in place of the one at the index and hands the replaced one back, not freed: the
    // caller owns it from then on.
    TUnitInfo* PutObject(int index, TUnitInfo* info);
    // The index of the first unit with the ID, -1 when none has it.
    int IndexOfUnitID(int unitID) const;
    // The unit with the ID; none raises "Unit <ID> not found!".
    TUnitInfo* FindUnitInfoObject(int unitID) const;
    // The index of the first unit whose short name is the name, without regard to case; -1 when none.
    int IndexOfUnitName(const QString& name) const;
    // Empties this list, then appends a duplicate of each unit of the other (none: the list stays empty).
    void CopyFrom(const TUnitsList* list);

private:
    void CheckIndex(int index) const;
    std::vector<TUnitInfo*> FItems;
};

} // namespace UnitsClasses
