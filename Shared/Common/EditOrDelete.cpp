/*
 * Logs changes to keyed records along two paths: dataset events, and bulk statements described by
 * a SELECT. An edit takes two steps, its old keys being remembered per dataset before editing and
 * matched up again before posting, while deletes and bulk changes are written at once. The
 * selected table, its key fields and the members holding the row are shared by both paths, so they
 * must be set for the record at hand before a row is written.
 */
#include "Shared/Common/EditOrDelete.h"

#include "Shared/Common/RecsCvt.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"

#include <memory>

namespace {

// Ends the table part of an FAllKeys entry, so that looking up CROP cannot also match the entries
// of CROPS.
const QString KeySeparator = QStringLiteral("!KWD!");
std::unique_ptr<TEditOrDelete> TheLog;

QString TableOf(TDataSet* dataSet, const QString& tableName)
{
    if (auto* table = dynamic_cast<TTable*>(dataSet))
        return table->TableName();
    return tableName;
}

} // namespace

TEditOrDelete::TEditOrDelete()
{
    // An exception here leaves the constructor, so GetEditOrDelete keeps no object and tries again
    // at its next call.
    LoadKeyFields();
    ReadEnabled();
}

void TEditOrDelete::LoadKeyFields()
{
    FAllKeys.clear();
    std::unique_ptr<TDatabase> connection = OpenDatabase(QStringLiteral("tavqueries"));
    TkxQuery q;
    q.SetDatabaseName(connection->DatabaseName());
    // Sorting by field name fixes the order of the parts in a key text, so old and new keys line
    // up.
    q.SetSQLText(QStringLiteral("Select TableName,FieldName from FieldList where IsKey = True Order by TableName, FieldName"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        FAllKeys << q.Fields().Fields(0)->AsString().toUpper() + KeySeparator + q.Fields().Fields(1)->AsString();
    q.Close();
    FCurrentTable.clear();
    FKeyFields.clear();
}

bool TEditOrDelete::ReadEnabled()
{
    FEnabled = GetConfigBoolean(clDataset, QStringLiteral("RecordEditsDeletes"), false);
    return FEnabled;
}

void TEditOrDelete::SetEnabled(bool on)
{
    SetConfigBoolean(clDataset, QStringLiteral("RecordEditsDeletes"), on);
    FEnabled = on;
}

void TEditOrDelete::SelectTable(const QString& table)
{
    FCurrentTable = table;
    FKeyFields.clear();
    // FAllKeys holds table names in upper case, so the case of the given name does not matter. A
    // table without entries leaves FKeyFields empty, and its key text is then empty too.
    const QString prefix = table.toUpper() + KeySeparator;
    for (const QString& entry : FAllKeys)
        if (entry.startsWith(prefix))
            FKeyFields << entry.mid(prefix.size());
}

QString TEditOrDelete::KeyValues(TDataSet* dataSet, const QString& replacedField, const QString& replacement) const
{
    QString text;
    // With keys CODE and YEAR a record may give "A1;2020"; replacing CODE by B2 gives "B2;2020".
    // The replaced field is not looked up in the dataset, and other key fields the dataset lacks
    // are left out.
    for (const QString& key : FKeyFields) {
        QString value;
        if (!replacedField.isEmpty() && key.compare(replacedField, Qt::CaseInsensitive) == 0) {
            value = replacement;
        } else {
            TField* field = dataSet->FindField(key);
            if (!field)
                continue;
            value = field->AsString();
        }
        if (!text.isEmpty())
            text += QLatin1Char(';');
        text += value;
    }
    return text;
}

// Empties only the members of the row being written; the edits remembered in FPendingEdits stay.
void TEditOrDelete::ClearPending()
{
    FOldKeyValues.clear();
    FNewKeyValues.clear();
    FURI.clear();
    FNewURI.clear();
}

void TEditOrDelete::WriteRow()
{
    // Exceptions end here, so a row that cannot be written does not stop the post or delete behind
    // it.
    try {
        ExecuteSQL(QStringLiteral("INSERT INTO EditDelete (TableName, OldKeyValues, NewKeyValues, EditOrDelete, URIField,NewURiField) "
                                  "VALUES (:TableName, :OldKeyValues, :NewKeyValues, :EditOrDelete, :URIField, :NewURiField)"),
                   {{"TableName", FCurrentTable},
                    {"OldKeyValues", FOldKeyValues},
                    {"NewKeyValues", FNewKeyValues},
                    {"EditOrDelete", FEdit ? QStringLiteral("E") : QStringLiteral("D")},
                    {"URIField", FURI},
                    {"NewURiField", FNewURI}});
    } catch (...) {
    }
}

void TEditOrDelete::BeforeEdit(TDataSet* dataSet, const QString& tableName)
{
    if (!FEnabled || !dataSet)
        return;
    FEdit = true;
    const QString table = TableOf(dataSet, tableName);
    if (!table.isEmpty() && table.compare(FCurrentTable, Qt::CaseInsensitive) != 0)
        SelectTable(table);
    TPendingEdit pending;
    pending.Table = FCurrentTable;
    if (TField* uri = dataSet->FindField("URI"))
        pending.URI = uri->AsString();
    // The old keys must be read now, before the edit can change them in the dataset.
    pending.OldKeyValues = KeyValues(dataSet);
    FPendingEdits.insert(dataSet, pending);
}

void TEditOrDelete::BeforePost(TDataSet* dataSet, const QString& tableName)
{
    if (!FEnabled || !dataSet)
        return;
    FEdit = true;
    // Without an entry from BeforeEdit, a record is logged only if its table is already selected,
    // or if it is being inserted and its table has a name.
    const auto pending = FPendingEdits.constFind(dataSet);
    QString table = TableOf(dataSet, tableName);
    if (pending != FPendingEdits.constEnd()) {
        // The table the record was remembered under, unless the dataset now names another.
        if (table.isEmpty())
            table = pending->Table;
        if (table.compare(pending->Table, Qt::CaseInsensitive) != 0)
            return;
    } else if (table.compare(FCurrentTable, Qt::CaseInsensitive) != 0
               && (dataSet->State() != dsInsert || table.isEmpty())) {
        // A new record names its table itself: the data exchange sends new records from their rows,
        // so one must not be lost because another table was edited last.
        return;
    }
    // Another dataset may have been edited since. When a master and then its detail are opened for
    // editing, the detail's key fields are selected, and posting the master must switch back.
    if (table.compare(FCurrentTable, Qt::CaseInsensitive) != 0)
        SelectTable(table);
    ClearPending();
    if (pending != FPendingEdits.constEnd()) {
        // Copied before the erase, since pending points into the hash.
        FOldKeyValues = pending->OldKeyValues;
        FURI = pending->URI;
        FPendingEdits.erase(pending);
    }
    FNewKeyValues = KeyValues(dataSet);
    // An inserted record has no remembered keys, so one with key A1 is written with A1 as both old
    // and new, marked E like an edit.
    if (FOldKeyValues.isEmpty())
        FOldKeyValues = FNewKeyValues;
    if (TField* uri = dataSet->FindField("URI"))
        FNewURI = uri->AsString();
    if (FURI.isEmpty())
        FURI = FNewURI;
    WriteRow();
    ClearPending();
}

void TEditOrDelete::ForgetEdit(TDataSet* dataSet)
{
    FPendingEdits.remove(dataSet);
}

void TEditOrDelete::LogDelete(TDataSet* dataSet, const QString& tableName)
{
    if (!FEnabled || !dataSet)
        return;
    FEdit = false;
    ClearPending();
    if (auto* table = dynamic_cast<TTable*>(dataSet)) {
        if (table->TableName() != FCurrentTable)
            SelectTable(table->TableName());
    } else if (auto* query = dynamic_cast<TQuery*>(dataSet)) {
        QString name = tableName;
        if (name.isEmpty()) {
            // Without a table name the query's own name is used. A RecsID of 1 keeps it; another
            // one is turned into a table name.
            name = query->Name();
            const int recsID = GetRecsIDForTableName(name);
            if (recsID != 1)
                name = GetTableNameForRecsID(recsID);
        }
        if (name.compare(FCurrentTable, Qt::CaseInsensitive) != 0)
            SelectTable(name);
    } else {
        return;
    }
    if (TField* uri = dataSet->FindField("URI"))
        FURI = uri->AsString();
    FOldKeyValues = KeyValues(dataSet);
    FNewKeyValues = FOldKeyValues;
    FNewURI = FURI;
    WriteRow();
    ClearPending();
}

void TEditOrDelete::LogBySQL(const QString& table, const QString& selectSQL, const TSQLParams& params, bool edit,
                             const QString& keyField, const QString& newValue)
{
    if (!FEnabled)
        return;
    FEdit = edit;
    ClearPending();
    if (table.compare(FCurrentTable, Qt::CaseInsensitive) != 0)
        SelectTable(table);
    std::unique_ptr<TkxQuery> q;
    try {
        q = OpenQuery(selectSQL, params, ooReRaise);
        // The SELECT has to run before the bulk statement, which may change or remove the keys
        // read here. With a keyField, each row gets the same newValue in that part of its new
        // keys.
        for (q->First(); !q->Eof(); q->Next()) {
            FOldKeyValues = KeyValues(q.get());
            FNewKeyValues = keyField.isEmpty() ? FOldKeyValues : KeyValues(q.get(), keyField, newValue);
            TField* uri = q->FindField("URI");
            FURI = uri ? uri->AsString() : QString();
            FNewURI = FURI;
            WriteRow();
        }
    } catch (...) {
    }
    if (q)
        q->Close();
    ClearPending();
}

void TEditOrDelete::LogDeleteBySQL(const QString& table, const QString& selectSQL, const TSQLParams& params)
{
    LogBySQL(table, selectSQL, params, false, QString(), QString());
}

void TEditOrDelete::LogEditBySQL(const QString& table, const QString& selectSQL, const TSQLParams& params)
{
    LogBySQL(table, selectSQL, params, true, QString(), QString());
}

void TEditOrDelete::LogKeyChangeBySQL(const QString& table, const QString& selectSQL, const QString& keyField,
                                      const QString& newValue, const TSQLParams& params)
{
    LogBySQL(table, selectSQL, params, true, keyField, newValue);
}

TEditOrDelete* GetEditOrDelete()
{
    if (!TheLog)
        TheLog = std::make_unique<TEditOrDelete>();
    // Ownership stays with TheLog, so the pointer is valid only until FreeEditOrDelete.
    return TheLog.get();
}

void FreeEditOrDelete()
{
    // Edits remembered but not yet posted are dropped with the object.
    TheLog.reset();
}

void AttachEditDeleteLog(TDataSet* dataSet, const QString& tableName)
{
    // The earlier handler is captured by value and runs first; if it throws, the log is not
    // reached. Attach a dataset only once: a second call wraps the first, and a delete would then
    // write two rows.
    const TDataSetNotifyEvent beforeEdit = dataSet->BeforeEdit;
    dataSet->BeforeEdit = [beforeEdit, tableName](TDataSet* ds) {
        if (beforeEdit)
            beforeEdit(ds);
        GetEditOrDelete()->BeforeEdit(ds, tableName);
    };
    const TDataSetNotifyEvent beforePost = dataSet->BeforePost;
    dataSet->BeforePost = [beforePost, tableName](TDataSet* ds) {
        if (beforePost)
            beforePost(ds);
        GetEditOrDelete()->BeforePost(ds, tableName);
    };
    const TDataSetNotifyEvent beforeDelete = dataSet->BeforeDelete;
    dataSet->BeforeDelete = [beforeDelete, tableName](TDataSet* ds) {
        if (beforeDelete)
            beforeDelete(ds);
        GetEditOrDelete()->LogDelete(ds, tableName);
    };
    const TDataSetNotifyEvent afterCancel = dataSet->AfterCancel;
    dataSet->AfterCancel = [afterCancel](TDataSet* ds) {
        if (afterCancel)
            afterCancel(ds);
        // Tests TheLog directly, since GetEditOrDelete would create a log that has nothing to
        // forget.
        if (TheLog)
            TheLog->ForgetEdit(ds);
    };
}
