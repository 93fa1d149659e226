#pragma once

#include "Reports/StdListingForm.h"

// The consumables needed month by month: the quantities or costs of each consumable (under a heading
// row per type of consumable) in a column per calendar month, over a budget's twelve months or the
// season's planned or recommended activities.
class TBudgetedMonthlyConsumablesForm : public T_StdListingForm {
public:
    explicit TBudgetedMonthlyConsumablesForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TBudgetedMonthlyConsumablesForm"); }

    // Modes: 1 the season's recommendations, 2 the season's plans, 3 a budget.
    bool Costs = false;
    TQRLabel* lblType = nullptr;
    TQRLabel* lblItem = nullptr;
    TQRLabel* lblUnit = nullptr;
    TQRDBText* dbtType = nullptr;
    TQRDBText* dbtItem = nullptr;
    TQRDBText* dbtUnit = nullptr;

    // Empties the work table and fills it: a placeholder row per month of the range, then a heading
    // row per type of consumable and a row per consumable and month.
    void FillWorkTable(int mode, int budgetID, const QString& season, TDateTime first, TDateTime last);
    void QryBeforeOpen();
};

// Previews the consumables per month: mode 3 for the budget's key, or 1 (recommendations) or 2
// (plans) with the key -1 and a season.
void ShowBudgetedMonthlyConsumables(int BudgetID, bool Costs, int Mode, const QString& Season);
