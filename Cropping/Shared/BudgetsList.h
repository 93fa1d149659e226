#pragma once

class TObject;

// The budgets (plan rows of type 3) by name, each carrying its PABRID; mapped combos get
// "name<TAB>PABRID" pairs.
void FillBudgetsCombo(TObject* control, bool mapped = false);
