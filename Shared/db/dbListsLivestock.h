#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TComboBox;
class TCustomMultiOutline;
class TObject;
class TwwDBComboBox;

// Pick lists of livestock activities, veterinary treatments and supplementary feeds, livestock types,
// produce items, suppliers, projects, other-cost items and pasture budgets.

// The livestock activities above 1 but shearing and crutching (and mulesing while the wool system is
// off); with the flag only the user's own.
void FillLSActivities(TObject* control, bool userDefinedOnly);
// The activity "Feeding", appended once when the dataset has none.
int GetFeedingActivityID();
// Veterinary treatments and supplementary feeds in a list box or data-aware combo ("name<TAB>ConID").
void FillVet(TObject* control, bool inUseOnly);
void FillFeeds(TObject* control, bool inUseOnly);
void FillLivestockTypes(TComboBox* combo);
// The produce items of the register under a "Produce Item" node, with "Wool" (key -1) last.
void FillProduceItems(TCustomMultiOutline* outline);
// Supplier kinds of FillLivestockSuppliers: bit 0 vendors, 1 clients, 2 agents, 3 carriers.
enum TSupplierKind : int { skVendor = 1, skClient = 2, skAgent = 4, skCarrier = 8 };
// The contacts of any of the kinds (option 1: current only); an empty set of kinds raises an error.
void FillLivestockSuppliers(TwwDBComboBox* combo, int supplierKinds, int options);
// Projects. Options: 2 current only; 4 an "All Projects" entry first (key -999); 8 by code (in the
// project-code mode); 16 mapped.
void FillProjects(TObject* control, int options);
// The projects of the clients in the user's farm filter whose years overlap the seasons (server
// editions). Option 16: mapped.
void FillUserClientProjects(TObject* control, int firstSeason, int lastSeason, int options);
// The projects of the current client running at the date. Options: 1 an "N/A" entry first; 16 mapped.
void FillClientProjectsAtDate(TObject* control, int options, TDateTime date);
// Other-cost items (option 1: mapped).
void FillOtherCostItems(TwwDBComboBox* combo, int options);
// Pasture budgets.
void FillPBBudgets(TComboBox* combo);
// Livestock category names, each with its CatID: every category (all asked, or no farm given), else
// the categories with number records on the farm.
void FillCategoryList(TObject* control, bool allCategories, int farmID);
