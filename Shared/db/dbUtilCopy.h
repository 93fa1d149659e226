#pragma once

#include "Shared/db/SQLParams.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <optional>
#include <vector>

class TDataSet;
class TDataSource;
class TField;
class TMemTable;
enum class TTavAlias;

// The value of a field as its kind is copied and bound: texts as text, whole numbers as integers,
// Booleans, numbers as floating point, dates as date-times, anything else as it is (bindType then
// ftUnknown); nulls stay null.
Variant CopiedValue(const TField* field, TFieldType& bindType);
// Copies the dataset's rows into a new table of that name (an existing one is dropped first) in the
// current dataset (TAV) or the work database (TAVWork), every value kept, nulls included. Errors are
// shown ("dbUtil.CopyTable() Failed").
void CopyTable(TDataSet* source, const QString& tableName, TTavAlias target);
// Appends a copy of every record of the source query to the destination query (each on the current
// database or the work database), with new GUIDs and post stamps. Errors are shown.
void CopyRecords(const QString& sourceDatabaseName, const QString& sourceSQL, int sourceOptions,
                 const QString& destDatabaseName, const QString& destSQL, int destOptions,
                 const QString& excludedFields);
// Copies the source's current record into the destination's record being edited or inserted, field by
// field of the same name, except calculated and lookup fields, read-only integer fields (counters) and
// the excluded ones (comma-separated); GUID, RemoteGUID, ServerGUID, dbPostDate and dbPostUser get new
// values.
void CopyRecordValues(TDataSet* source, TDataSet* destination, const QString& excludedFields);
// The same copy for many records between the same two open datasets: the fields are matched once,
// then Copy copies the source's current record into the destination's.
class TRecordValueCopier {
public:
    TRecordValueCopier(TDataSet* source, TDataSet* destination, const QString& excludedFields);
    void Copy() const;

private:
    enum TKind { ckValue, ckGUID, ckPostDate, ckPostUser };
    struct TPair {
        TField* From;
        TField* To;
        TKind Kind;
    };
    std::vector<TPair> FPairs;
};
// Sets the field when the dataset has it; an error is shown.
void SetFieldIfExists(TDataSet* dataSet, const QString& fieldName, const Variant& value);
// Sets a field already found (named fieldName); a value it refuses is shown, an abort goes on.
void SetFoundField(TField* field, const QString& fieldName, const Variant& value);
// Sets a read-only field's value and tells the data source's controls.
void SetReadOnlyFieldValue(TField* field, const Variant& value, TDataSource* dataSource);

// The rows of a selection of a table, one row per record and one value per field in field order;
// empty (no value) until a snapshot was taken.
using TDatasetSnapshot = std::optional<std::vector<std::vector<Variant>>>;
// Takes the rows of "SELECT * FROM table WHERE where" of the current dataset (TAV) or the work
// database (TAVWork).
void TakeDatasetSnapshot(TDatasetSnapshot& snapshot, TTavAlias alias, const QString& table, const QString& where,
                         const TSQLParams& params = {});
// Puts the selection back as it was in the snapshot: deletes it and appends the snapshot's rows, in one
// transaction (all or nothing). A snapshot never taken does nothing, not even the delete.
void RestoreDatasetSnapshot(const TDatasetSnapshot& snapshot, TTavAlias alias, const QString& table,
                            const QString& where, const TSQLParams& params = {});
// Loads the structure and rows of the work database's SQL into the in-memory table.
void LoadMemTableFromWorkSQL(TMemTable* table, const QString& sql);
// Fills a table of the work database from a query of the current dataset, as "INSERT INTO <table>
// (<columns>) <select>" with the select's values taken by position: the select names the dataset's
// tables and holds "%IN%" where the dataset file's "IN '<file>'" goes, and runs so on the work database
// while the dataset is a file. A dataset on the database server cannot be named by the work file: the
// select is then read on the dataset's own connection and its rows written into the work table, all of
// them or none. Errors go to the caller.
void InsertIntoWorkFromDataset(const QString& workTable, const QString& columns, const QString& select, const TSQLParams& params = {});
// Makes a table of the work database with the columns of a table of the current dataset ("SELECT TOP 1
// * INTO <work table> FROM <table> IN '<file>'" while the dataset is a file, so it may hold one row; a
// dataset on the server gives its columns, the table empty). An existing work table of the name raises.
void CreateWorkTableLike(const QString& workTable, const QString& datasetTable);
