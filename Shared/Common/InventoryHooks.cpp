// The inventory's dialogs reached from below the inventory library.

#include "Shared/Common/InventoryHooks.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

// Built on the first call, so SetInventoryHooks may run while libraries are still loading,
// whatever the order of static initialisation.
TInventoryHooks& Hooks()
{
    static TInventoryHooks hooks;
    return hooks;
}

} // namespace

// The new set takes the place of the old one as a whole, empty members included.
void SetInventoryHooks(const TInventoryHooks& hooks)
{
    Hooks() = hooks;
}

void ShowInventoryOfConsumables(int options)
{
    if (!Hooks().ShowInventoryOfConsumables) {
        ShowNotImplemented();
        return;
    }
    Hooks().ShowInventoryOfConsumables(options);
}

bool AddNewPackage(int unitID, int& newUnitID, QString& name, bool harvestUnit)
{
    // Without an installed dialog newUnitID and name are left untouched, so a caller must look at
    // the result before using them.
    if (!Hooks().AddNewPackage) {
        ShowNotImplemented();
        return false;
    }
    return Hooks().AddNewPackage(unitID, newUnitID, name, harvestUnit);
}

QString EditPackage(int unitID, const QString& name, const QString& unitType, bool harvestUnit)
{
    if (!Hooks().EditPackage) {
        ShowNotImplemented();
        return QString();
    }
    return Hooks().EditPackage(unitID, name, unitType, harvestUnit);
}
