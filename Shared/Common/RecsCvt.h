#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;

// Record types of the cropping and livestock diaries (RecsID 0 to 50) and what belongs to each: the
// record table, the activity under which the diaries list the kind, the caption and the dataset of the
// data modules that shows the records.

constexpr int MaxRecsID = 50;
// What an unknown table name or activity maps to.
constexpr int UnknownRecsID = 1;

// The type's record table; a type without one raises "RecsCVT.GetTableNameForRecsID() : Unknown
// RecsID " + the number.
QString GetTableNameForRecsID(int recsID);
// The type of a record table or of a record dataset's component name, without regard to case; 1 when
// unknown.
int GetRecsIDForTableName(const QString& tableName);
// The same, as callers that pass a quiet flag call it; an unknown name gives 1 without a word either way.
int GetRecsIDForTableName(const QString& tableName, bool quiet);
// The type's activity; a type without one shows an error box and gives -1.
int GetActivityIDForRecsID(int recsID);
// The type listed under an activity; an unknown activity gives 1, after an error box unless quiet.
int GetRecsIDForActivityID(int activityID, bool quiet = false);
// The type's caption; "Unknown Recs (n)" for a type without one.
QString GetCaptionForRecsID(int recsID);
int GetActivityIDForTableName(const QString& tableName);
QString GetTableNameForActivityID(int activityID, bool quiet = false);
QString GetCaptionForActivityID(int activityID);
QString GetCaptionForTableName(const QString& tableName);
// The distinct record tables of the types, in type order; types without a table are skipped.
QStringList GetTableNamesForRecsIDs(const QList<int>& recsIDs);
// The laboratory test record tables.
QStringList GetTestRecsTableNames();
// The direct-access module's dataset named after the type's table (the module must exist); raises
// when it has none.
TDataSet* GetDatasetForRecsID(int recsID);
// Closes the records or livestock module's dataset(s) of the type, so that they read again when next
// opened; types without one are ignored.
void CloseDatasetForRecsID(int recsID);
void CloseDatasetForActivityID(int activityID);
