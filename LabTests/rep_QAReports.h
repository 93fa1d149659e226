#pragma once

// The reports of the quality-assurance registers: which reports a register group offers, and what
// each report reads.

#include "Reports/ReportSelector.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TQAReport {
    int Code = 0;
    QString Entry;
    QString StepCaption;
    // The view (or table) read, its sort fields and the field the chosen items filter.
    QString Source;
    QString SortFields;
    QString FilterField;
};

// The report of a code (10 to 90); a report with code 0 for an unknown code.
const TQAReport& QAReportOf(int code);
// The reports a register group offers (-1 every register, or a register index 0-8): grain storage
// (50) only for group 4 with the horticulture feature off, the maintenance schedule (81) only with
// maintenance scheduling, water sources (90) only for group 8.
QList<int> QAReportCodes(int group);
// The SQL of a report over its source's rows of the current client, sorted by its sort fields, with
// the date condition of the range (none for the approved vendor reports and the maintenance schedule).
QString QAReportSQL(int code, double fromDate, double toDate);
// Runs a report of the stored definitions ("qrep_SkarnQARep" and the code) over its source for the
// date range (no range for the approved vendor reports), in full detail, every item's rows.
// The chosen items' rows only, when any are chosen.
void RunQAStandardReport(int code, double fromDate, double toDate, const QStringList& chosen = QStringList(),
                         const QString& titleSuffix = QString());
// The title suffix of a report over the range: "Between" and both dates; none for the approved vendor
// reports and the maintenance schedule.
QString QAReportTitleSuffix(int code, double fromDate, double toDate);
// Runs the report of a code: a dedicated listing (50, 70, 80, 81, 90) or a stored definition.
void RunQAReport(int code, double fromDate, double toDate, const QStringList& chosen);

// "Quality Assurance Reports": the reports of one register group, the items of the chosen report and
// a date range.
class TREPQAReports : public T_ReportSelector {
public:
    explicit TREPQAReports(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TREPQAReports"); }

    // The register group (-1 every register, else 0-8).
    int Group = -1;

    void FillReportList(int group);
    void ReportChange();
    void btDoItClick() override;
    // The chosen report's code (0 when none).
    int ChosenCode() const;
    // The chosen items' names; every item when none is chosen is an empty list.
    QStringList ChosenItemNames() const;

private:
    void FillItems(int code);
};

// Shows the selector on a register group; modal.
void ShowQAReports(int group);
