#include "src/Map/Coords/UnitsClasses.h"

#include "src/Platform/Rtl/Exceptions.h"

namespace UnitsClasses {

std::unique_ptr<TUnitInfo> TUnitInfo::Duplicate() const
{
    return std::make_unique<TUnitInfo>(*this);
}

TUnitsList::~TUnitsList()
{
    Clear();
}

int TUnitsList::Add(std::unique_ptr<TUnitInfo> info)
{
    FItems.push_back(info.release());
    return Count() - 1;
}

void TUnitsList::Clear()
{
    for (TUnitInfo* info : FItems)
        delete info;
    FItems.clear();
}

void TUnitsList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TUnitInfo* TUnitsList::GetObject(int index) const
{
    CheckIndex(index);
    return FItems[size_t(index)];
}

TUnitInfo* TUnitsList::PutObject(int index, TUnitInfo* info)
{
    CheckIndex(index);
    TUnitInfo* replaced = FItems[size_t(index)];
    FItems[size_t(index)] = info;
    return replaced;
}

int TUnitsList::IndexOfUnitID(int unitID) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)] && FItems[size_t(i)]->UnitID == unitID)
            return i;
    return -1;
}

TUnitInfo* TUnitsList::FindUnitInfoObject(int unitID) const
{
    const int i = IndexOfUnitID(unitID);
    if (i < 0)
        throw Exception(QStringLiteral("Unit %1 not found!").arg(unitID));
    return FItems[size_t(i)];
}

int TUnitsList::IndexOfUnitName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)] && FItems[size_t(i)]->ShortName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TUnitsList::CopyFrom(const TUnitsList* list)
{
    if (list == this)
        return;
    Clear();
    if (!list)
        return;
    for (const TUnitInfo* info : list->FItems)
        if (info)
            Add(info->Duplicate());
}

} // namespace UnitsClasses
