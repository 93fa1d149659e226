#pragma once

#include "PastureBudget/CheckListBoxForm.h"

class TStringList;

// "Pasture Budgets": the plans holding unsaved changes, each ticked at first; the ticked ones are to
// be saved, the unticked ones keep their changes unsaved.
class TfmPastureBudgetSave : public TCheckListBoxForm {
public:
    explicit TfmPastureBudgetSave(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmPastureBudgetSave"); }
};

// Shows the plans of the list (names carrying their BudgetID); true on OK, the list then holding the
// ticked plans in name order; false on Cancel with the list empty.
bool ShowPastureBudgetSave(TStringList& list);
