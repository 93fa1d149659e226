#pragma once

// The reports of the quality-assurance registers: which reports a register group offers, and what
// each report reads.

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
// The SQL of a report over its source, sorted by its sort fields, with the date condition of the
// range (none for the approved vendor reports and the maintenance schedule).
QString QAReportSQL(int code, double fromDate, double toDate);
// Runs a report of the stored definitions ("qrep_SkarnQARep" and the code) over its source for the
// date range (no range for the approved vendor reports), in full detail, every item's rows.
void RunQAStandardReport(int code, double fromDate, double toDate);
