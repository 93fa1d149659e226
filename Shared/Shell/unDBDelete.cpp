/*
 * Removes an item by its key from each table that has the key fields, guarded by questions and a
 * transaction. DeleteWithAssociatedData lets DBDelAll run the deletes first, then shows the number
 * of rows really affected, and only after that commits or rolls back. DBDelAll opens no
 * transaction itself, so a direct caller that needs all tables to change together must open one.
 */
#include "Shared/Shell/unDBDelete.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Forms.h"

int DBDelAll(const QStringList& fieldNames, const QStringList& values, bool countOnly)
{
    if (fieldNames.isEmpty() || values.isEmpty())
        throw Exception(QStringLiteral("All procedure parameters must have a value"));
    if (fieldNames.size() != values.size())
        throw Exception(QStringLiteral("Number of Fields don't match the number of Parameters"));
    TDatabase* db = CurrentDatabase();
    TStringList tables;
    db->GetTableNames(tables);
    int total = 0;
    bool any = false;
    for (int t = 0; t < tables.Count(); ++t) {
        const QString table = tables[t];
        TStringList fields;
        db->GetFieldNames(table, fields);
        // A table with only some of the key fields is skipped, because a condition on part of the
        // key would match rows of other items.
        bool holdsAll = true;
        for (const QString& f : fieldNames)
            holdsAll = holdsAll && fields.IndexOf(f) >= 0;
        if (!holdsAll)
            continue;
        any = true;
        QStringList where;
        TSQLParams params;
        // Builds one condition and one parameter per field: fields A and B give " WHERE [A] = :P0
        // AND [B] = :P1". Names cannot be bound as parameters, so they go into the text in
        // brackets.
        for (int i = 0; i < fieldNames.size(); ++i) {
            where << QStringLiteral("[%1] = :P%2").arg(fieldNames[i]).arg(i);
            params.push_back({QStringLiteral("P%1").arg(i), values[i]});
        }
        const QString condition = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        auto q = std::make_unique<TkxQuery>();
        q->SetDatabaseName(CurrentDatabaseName());
        if (countOnly) {
            q->SetSQLText(QStringLiteral("SELECT Count(*) FROM [") + table + QLatin1Char(']') + condition);
            BindSQLParams(q.get(), params);
            q->Open();
            if (!q->IsEmpty())
                total += q->Fields().Fields(0)->AsInteger();
        } else {
            q->SetSQLText(QStringLiteral("DELETE FROM [") + table + QLatin1Char(']') + condition);
            BindSQLParams(q.get(), params);
            q->ExecSQL();
            // Only positive counts are added, so a negative count cannot lower the total.
            if (q->RowsAffected() > 0)
                total += int(q->RowsAffected());
        }
    }
    if (!any)
        throw Exception(QStringLiteral("No tables to delete from."));
    return total;
}

bool DeleteWithAssociatedData(TDataSet* dataSet, const QString& caption, const QString& itemKind, bool confirm, bool countOnly,
                              const QStringList& values, const QStringList& fieldNames, const QString& itemName)
{
    if (dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) {
        ShowInfoMessage(QStringLiteral(" "), QStringLiteral("Confirm"),
                        QStringLiteral("The record you are about to remove is currently being edited.\n\nBefore attempting to remove this "
                                       "record please ensure you're not editing or inserting data."),
                        4, 2);
        return false;
    }
    TDatabase* db = CurrentDatabase();
    if (confirm) {
        // The three texts are filled in by a single arg call, so a "%1" or "%2" inside an item
        // name stays as it is.
        const QString question = QStringLiteral("Delete the %1 and all its associated data?\n\nThis will remove the %2 from all areas of %3")
                                     .arg(itemKind + QStringLiteral(" \"") + itemName + QLatin1Char('"'), itemKind,
                                          QStringLiteral("\n") + Application->Title() + QLatin1Char('.'))
                                 + QStringLiteral("\n\nDo you wish to proceed?");
        if (AskYesNoCancel(caption, QStringLiteral("Confirmation"), question, 4, 2) != TavMsgYes)
            return false;
    }
    RefreshActiveForm(false);
    // True only when the transaction was started here; each commit and rollback below depends on
    // it.
    const bool own = db->StartTransactionIfNone();
    try {
        PushBusyCursor();
        int total = 0;
        // The inner try takes the busy cursor away before an error moves on, so each push has its
        // pop.
        try {
            total = DBDelAll(fieldNames, values, countOnly);
        } catch (...) {
            PopBusyCursor();
            throw;
        }
        PopBusyCursor();
        if (total > 0) {
            QString message = QStringLiteral("The number of records that will be removed from %1 is %2")
                                  .arg(QStringLiteral("\n") + Application->Title(), QStringLiteral("\n\n") + QString::number(total));
            if (confirm) {
                message += QStringLiteral("\n\nDo you wish to proceed?");
                // The rows are already deleted when this question appears, and the rollback brings
                // them back. Within a caller's transaction nothing is undone here, so on false the
                // caller has to roll back.
                if (AskYesNoCancel(caption, QStringLiteral("Confirmation"), message, 4, 2) != TavMsgYes) {
                    if (own)
                        db->Rollback();
                    return false;
                }
            }
            RefreshActiveForm(false);
            if (own)
                db->Commit();
            return true;
        }
        if (own)
            db->Rollback();
        return true;
    } catch (...) {
        // The transaction may already have ended when the error came, so it is checked before
        // rolling back.
        if (own && db->InTransaction())
            db->Rollback();
        throw;
    }
}
