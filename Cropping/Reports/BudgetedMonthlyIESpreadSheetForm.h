#pragma once

#include "Reports/StdListingForm.h"

#include <vector>

// A budget's income and expenditure month by month: a row per kind of record under "Income" and
// "Expenses" with a column per calendar month of the budget and the monthly balance; or the budget
// set against the actual records of the same months ("B" and "A" rows, and the budget, actual and
// variance balances of each month).
class TBudgetedMonthlyIESpreadSheetForm : public T_StdListingForm {
public:
    explicit TBudgetedMonthlyIESpreadSheetForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TBudgetedMonthlyIESpreadSheetForm"); }

    bool AgainstActuals = false;
    TQRLabel* lblActual = nullptr;
    TQRDBText* dbItem = nullptr;
    TQRBand* Budget = nullptr;
    TQRBand* Actual = nullptr;
    TQRBand* Variance = nullptr;

    // Empties the work table and fills it with the section rows, a row per month of the range and the
    // records' sums by kind, year and month (the actuals' first, within the budget's months).
    void FillWorkTable(int budgetID, TDateTime start, TDateTime end);
    void QryBeforeOpen();
    // Under each month of the balance row: the budget's and the actuals' balances of that year and
    // month and their variance, with the running totals under the total column.
    void AddBalanceRows(const std::vector<TQRPrintable*>& monthSums);
};

// The record kinds of the spreadsheet: 7 and 11 to 13 are income, 3 to 6, 9, 10 and 14 expenditure.
// Kind 8 (all other harvests) is not a row, as its sums are those of 11 to 13 again.
const std::vector<int>& IESpreadsheetKinds();
bool IESpreadsheetIsIncome(int recsID);

void ShowBudgetedMonthlyIESpreadsheet(int BudgetID, bool AgainstActuals);
