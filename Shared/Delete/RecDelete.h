#pragma once

#include <QString>
#include <QtGlobal>

class TDataSet;

// Deleting paddock activity records: a record with the child rows no other record shares, the job's
// rows when its last record goes, and the whole crop when the sowing of a main crop goes. Each delete
// runs in one transaction (the caller's when one is open): a failure part way leaves every row as it was.

using TDeleteOptions = quint16;
constexpr TDeleteOptions doConfirm = 1;                    // ask before deleting
constexpr TDeleteOptions doKeepOtherRecords = 2;           // main-crop sowing: hand the crop's other records to the paddock
constexpr TDeleteOptions doUpdatePaddockSeasonTotals = 4;  // recompute the paddock-season totals afterwards
constexpr TDeleteOptions doMarkViewsStale = 8;             // mark the diary views stale afterwards
constexpr TDeleteOptions doRebuildDiaryFlags = 16;         // rebuild the diary flags afterwards (not in budget mode)
constexpr TDeleteOptions doExcludeBudgets = 32;            // crop-wide deletes leave budget records
constexpr TDeleteOptions doExcludeActuals = 64;            // crop-wide deletes leave actual records
constexpr TDeleteOptions doWholePerennialCrop = 128;       // the row names a perennial crop: delete it and its records
constexpr TDeleteOptions doKeepWeedMonitoring = 256;       // weed monitoring records stay
constexpr TDeleteOptions doDeletePerennialConfig = 512;    // main-crop sowing: also delete the perennial it planted
constexpr TDeleteOptions DefaultDeleteOptions = doConfirm | doUpdatePaddockSeasonTotals | doMarkViewsStale | doRebuildDiaryFlags;

// Deletes the record the dataset (named after its table) stands on, or the whole crop for the sowing
// of a main crop. False when the user declined; nothing is then deleted.
bool DeleteJobOrRecord(TDataSet* record, TDeleteOptions options);
// Deletes the record with the child rows that no other record shares, and the job's own rows when it
// is the job's last record.
void DeleteRecAndChildRecs(TDataSet* record, TDeleteOptions options);
// Deletes, record by record, the table's records of the paddock, season and crop code (each may be left
// out: 0 or below, empty) and plan key (-999: any) of the current client. At least one of paddock,
// season and crop code must be given: a call naming none raises EBadParam and deletes nothing.
void DeleteCropRecords(const QString& table, int pdkID, const QString& season, const QString& cropCode, int planKey,
                       TDeleteOptions options);
// Whether the job sows a main crop that plants a perennial crop of this season only.
bool JobSowsNewPerennial(int jobNo);
// The perennial crop of the paddock, season and crop code, -999 when none.
int GetCropPerennialID(int pdkID, const QString& season, const QString& cropCode, int planKey);
bool IsPerennialOfCurrentSeasonOnly(int perennialID, int pdkID, const QString& season);
// Deletes the perennial crop with its row details and sections (noted in the edit/delete log).
bool DeletePerennialCrop(int perennialID);
// Deletes the child table's rows whose key field holds the value; nothing for an empty field or value.
void DoChildTableDelete(const QString& keyField, const QString& keyValue, const QString& childTable);

// The field's value, or the default when the dataset has no such field.
int SafeFieldAsInteger(TDataSet* dataSet, const QString& fieldName, int defaultValue);
double SafeFieldAsDouble(TDataSet* dataSet, const QString& fieldName, double defaultValue);
QString SafeFieldAsString(TDataSet* dataSet, const QString& fieldName, const QString& defaultValue);

// Configuration items whose removal takes every record and total that depends on them.
enum TConfigItemKind { ckPaddock = 0, ckPerennialCrop = 1, ckPaddockSeason = 2, ckCrop = 3, ckVariety = 4, ckBudget = 5 };
// Deletes what depends on a paddock, perennial crop, paddock season (of the budget in the budget
// view mode), crop, variety or budget, in one transaction (the caller's when one is open): a failure
// part way leaves every row as it was. ID is the paddock, perennial crop, crop or variety; the season
// is used by paddock seasons, the budget by paddock seasons and budgets. False for any other kind.
bool DeleteFromConfig(int kind, int id, const QString& season, const QString& cropCode, int budgetID,
                      const QString& unused1 = QString(), const QString& unused2 = QString());

// Deletes the livestock activity the dataset (named after its record table) stands on: the one mob's
// record of a treatment-like job, or the whole job, with the job's notes when the user agrees, the
// stock advice notices, stock numbers and individual-animal effects of the job, in one transaction (a
// failure part way leaves every row as it was); then the stocked paddocks of the job's mobs and
// paddocks are replayed from its date. True when something was deleted.
bool LSDeleteJobOrRecord(TDataSet* record);
// Rows the statement returns; 0 after a database error, which is shown.
int GetRecordCountForDS(const QString& sql, int queryOptions = 0);
// Undoes the individual-animal effects of the job of the record kind (individual animals in use only).
void DeleteAnimalJobRecords(int recordKind, int jobNo, double jobDate);
