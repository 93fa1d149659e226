#pragma once

// Re-scaling of a consumable's past records and inventory after its purchase or application unit
// changed, so that the stored quantities, rates and costs keep their meaning in the new units.

// Runs the purchase-unit pass when that unit changed and then the application-unit pass when that
// unit changed (asking the user once at most); true when nothing changed or every pass succeeded.
bool BackCalculateConsumableUnits(int consumableType, int ConID, int oldPurchaseUnit, int newPurchaseUnit, int oldApplicationUnit,
                                  int newApplicationUnit, bool ask);
// One pass: the application rates of the records (application) or the costs of the records and the
// inventory's costs and quantities (purchase). Incompatible units leave every figure as it is. False
// for a unit -1, a declined question or an error (which is shown; rows already posted stay changed).
bool BackCalculateOneConsumableUnit(int consumableType, int ConID, int oldUnit, int newUnit, bool application, bool ask);
