#pragma once

#include "Reports/ReportSelector.h"
#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>

// "Livestock Reconciliation Report": for one date, the tallies and livestock-unit equivalents of the
// stock on the farms, grouped by farm, category, sex and mob, over the query the reconciliation
// reports selector passes (its rows one per mob and paddock interval).
class TLS_ReconRep : public T_StdListingForm {
public:
    explicit TLS_ReconRep(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TLS_ReconRep"); }

    TQRGroup* MobGroup = nullptr;
    TQRBand* MobFooter = nullptr;
    TQRLabel* lblMobCode = nullptr;
    TQRLabel* lblCommonName = nullptr;

    TDateTime ReportDate = 0;
    TDateTime LastDiaryDate = 0;

    // The mob lines (detail rows and the mob group's header) or only the totals.
    void SetShowMobLines(bool show);
    // Sets the query and its record filter, opens it and previews; the query is closed afterwards.
    void Run(const QString& sql, TDateTime reportDate);
};

// Whether a row of the category numbers query counts on the report date: its farm, paddock and
// category are among the report selector's choices and its stocked interval covers the date.
bool CategoryNumbersRowCounts(TDataSet* row, TDateTime reportDate, TDateTime lastDiaryDate);

// The category numbers query, ordered for the report: one row per mob and stocked interval with the
// category's word for the mob's sex, the tally and the livestock units (rating 0 counts as 1).
QString CategoryNumbersSQL();

// "Category Numbers Listing : Grouped by Farm": builds the report on the SQL, previews it and frees it.
void RunCategoryNumbersReport(const QString& sql, bool showMobLines, TDateTime reportDate);

// "Livestock Reconciliation Reports": the selector of the reconciliation reports, chosen by paddock
// (with the yards) and category, on the report date (the end date of its date panel), in full or
// summary style. Its report is the category numbers listing grouped by farm.
class TLS_ReconReps : public T_ReportSelector {
public:
    explicit TLS_ReconReps(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TLS_ReconReps"); }

    void RefreshLists(bool reloadAreas, bool reloadItems) override;
    void btDoItClick() override;
};

// Shows the reconciliation reports selector.
void ShowReconciliationReports();
