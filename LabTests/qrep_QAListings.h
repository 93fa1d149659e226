#pragma once

// The dedicated listings of the quality-assurance reports, each over the SQL its selector built,
// keeping the rows whose item is among the chosen (all rows when none is chosen). The title suffix
// ("Between ... and ...") follows the caption unless it is "9999".

#include <QString>
#include <QStringList>

// "Grain Storage and Treatments Report : Listed by Silos" (over InvChemRecsBrowse).
void PreviewGrainStorageReport(const QString& sql, const QStringList& chosen, const QString& titleSuffix);
// "Unsealed Storage Maintenance Report : Listed by Storage" (over UnsealedStorageBrowse), each check
// with the chemicals applied to the cover and its notes.
void PreviewUnsealedStorageReport(const QString& sql, const QStringList& chosen, const QString& titleSuffix);
// "Machinery QA Report: Listed by Machine" (over MachineryQABrowse); the odometer only with
// maintenance scheduling.
void PreviewMachineryQAReport(const QString& sql, const QStringList& chosen, const QString& titleSuffix);
// "Water Source Monitoring Report: Listed By Water Source" (over PumpMonBrowse).
void PreviewWaterSourceReport(const QString& sql, const QStringList& chosen, const QString& titleSuffix);
