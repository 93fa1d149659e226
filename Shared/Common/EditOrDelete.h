#pragma once

#include "Shared/db/SQLParams.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TDataSet;

// The edit/delete log: while the dataset's setting RecordEditsDeletes is on, every insert, edit and
// delete of a keyed record writes a row to the table EditDelete of the current dataset, with the record's key
// values before and after and its URI, so that a copy of the dataset can be matched with it after both
// have changed. The key fields of each table come from FieldList of the query-definition database.
class TEditOrDelete {
public:
    // Loads the key fields and reads the setting; a query-definition database that cannot be read
    // goes to the caller.
    TEditOrDelete();

    // The setting RecordEditsDeletes of the current dataset (off when it cannot be read).
    bool ReadEnabled();
    void SetEnabled(bool on);
    bool Enabled() const { return FEnabled; }
    void LoadKeyFields();

    // From a keyed dataset's before-edit event: remembers the record's keys and URI. Each dataset's
    // record is remembered on its own, so records of several tables edited at once (a master and its
    // details) each leave their row when posted.
    void BeforeEdit(TDataSet* dataSet, const QString& tableName);
    // From the before-post event: writes an edit row for the record edited or inserted (a new record's
    // old keys and URI are its new ones).
    void BeforePost(TDataSet* dataSet, const QString& tableName);
    // The dataset's edit was cancelled (or the dataset goes): what BeforeEdit remembered of it goes.
    void ForgetEdit(TDataSet* dataSet);
    // Before a record is deleted: writes a delete row for it.
    void LogDelete(TDataSet* dataSet, const QString& tableName);
    // Before a bulk delete, edit or key change: a row for every record the SELECT returns.
    void LogDeleteBySQL(const QString& table, const QString& selectSQL, const TSQLParams& params = {});
    void LogEditBySQL(const QString& table, const QString& selectSQL, const TSQLParams& params = {});
    void LogKeyChangeBySQL(const QString& table, const QString& selectSQL, const QString& keyField,
                           const QString& newValue, const TSQLParams& params = {});

    const QString& CurrentTable() const { return FCurrentTable; }
    const QStringList& KeyFields() const { return FKeyFields; }
    // The key values of the current record, joined by ";" (the named field's value replaced).
    QString KeyValues(TDataSet* dataSet, const QString& replacedField = QString(),
                      const QString& replacement = QString()) const;

private:
    void SelectTable(const QString& table);
    void WriteRow();
    void ClearPending();
    void LogBySQL(const QString& table, const QString& selectSQL, const TSQLParams& params, bool edit,
                  const QString& keyField, const QString& newValue);

    // What BeforeEdit remembered of a dataset's record until it is posted.
    struct TPendingEdit {
        QString Table;
        QString OldKeyValues;
        QString URI;
    };
    QHash<const TDataSet*, TPendingEdit> FPendingEdits;

    QStringList FAllKeys; // upper-cased table, the separator, the field
    QStringList FKeyFields;
    QString FCurrentTable;
    QString FOldKeyValues;
    QString FNewKeyValues;
    QString FURI;
    QString FNewURI;
    bool FEdit = true;
    bool FEnabled = false;
};

// The log object of the run, created on first use.
TEditOrDelete* GetEditOrDelete();
// Frees it (when the program ends, or when another dataset's setting must be read afresh).
void FreeEditOrDelete();

// Hooks the log into a keyed dataset's before-edit, before-post, before-delete and after-cancel events,
// after the handlers the dataset already has. The data modules call it for every dataset of a keyed
// table.
void AttachEditDeleteLog(TDataSet* dataSet, const QString& tableName);
