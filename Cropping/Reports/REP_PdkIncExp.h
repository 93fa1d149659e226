#pragma once

#include "Reports/ReportSelector.h"

class TCheckBox;

// "Paddock Income and Expenses Reports": the paddock-season financial listings per area, in total
// money, ranked by net per area, and the operations and financial summary; over actual records or,
// with the report budget key set, over that budget's rows (the summary is not offered then).
class TREP_PdkIncExp : public T_ReportSelector {
public:
    explicit TREP_PdkIncExp(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TREP_PdkIncExp"); }

    TCheckBox* cbxAllocateOverheadsToPaddocks = nullptr;

    void FillAreas(bool includeOverheads, int pdkID) override;
    void ReportChange();
    void btDoItClick() override;

    // The SQL a report reads: the budget's rows for a budget key above 0, else the actual totals; ordered
    // by farm, paddock and season, the ranked report by the stored net per area first.
    static QString ReportSQL(int report, int budgetID);

private:
    bool OverheadsRecorded = false;
};

// Opens the selector on its first report.
void ShowPaddockIncomeExpenseReports();
