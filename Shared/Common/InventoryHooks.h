#pragma once

#include <QString>
#include <functional>

// The inventory's dialogs that the libraries below it open (the set-up lists, the wizard's harvest
// pages): the inventory library installs them when it is loaded; until then each shows the program's
// "not implemented" notice and gives the answer stated.

// The "Inventory of Consumables" list with the option word (bit 0: the purchase dialog offers "New..."
// for items; 2 when opened from within another dialog). Without the inventory: the notice.
void ShowInventoryOfConsumables(int options);
// The "New..." package dialog: a unit above 0 is the package's unit and cannot be changed (-1: any
// unit); a special harvest unit rather than a package when asked. True when one was added, with its
// unit and name. Without the inventory: the notice; false.
bool AddNewPackage(int unitID, int& newUnitID, QString& name, bool harvestUnit);
// The edit of the package of that name (its unit and the unit's type letter): the new name, empty when
// cancelled. Without the inventory: the notice; empty.
QString EditPackage(int unitID, const QString& name, const QString& unitType, bool harvestUnit);

struct TInventoryHooks {
    std::function<void(int options)> ShowInventoryOfConsumables;
    std::function<bool(int unitID, int& newUnitID, QString& name, bool harvestUnit)> AddNewPackage;
    std::function<QString(int unitID, const QString& name, const QString& unitType, bool harvestUnit)> EditPackage;
};
// Installs the inventory's dialogs (an empty member keeps the notice).
void SetInventoryHooks(const TInventoryHooks& hooks);
