#include "Shared/Delete/unDBDelete.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"

#include <QPair>
#include <algorithm>
#include <QStringList>
#include <memory>
#include <optional>

namespace {

// A table of the dataset with the field definitions of the requested key fields.
struct TDeleteTable {
    QString Name;
    std::vector<TFieldType> Types;  // one per requested field, in the request's order
};

QString ListedTableName(const TStringList& list, const QString& name)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Strings(i).compare(name, Qt::CaseInsensitive) == 0)
            return list.Strings(i);
    return QString();
}

// The tables of the mask that the current dataset holds. A ";"-listed name that is not a table of the
// dataset (an empty piece included) ends the call before any row changes.
QStringList MaskTables(TDatabase* db, const QString& tableMask)
{
    TStringList all;
    db->GetTableNames(all, false);
    QStringList result;
    if (tableMask == QLatin1String("*") || tableMask.endsWith(QLatin1Char('*'))) {
        TStringList listed;
        listed.Assign(all);
        RemoveUnlistedTables(listed, false);
        const QString prefix = tableMask.left(tableMask.size() - 1);
        for (int i = 0; i < listed.Count(); ++i)
            if (listed.Strings(i).startsWith(prefix, Qt::CaseInsensitive))
                result << listed.Strings(i);
        return result;
    }
    for (const QString& piece : tableMask.split(QLatin1Char(';'))) {
        const QString name = ListedTableName(all, piece);
        if (name.isEmpty())
            throw EDBDeleteError(QStringLiteral("Table \"%1\" is not a table of the current dataset.").arg(piece));
        result << name;
    }
    return result;
}

// The tables that hold every field, each with the types of those fields.
std::vector<TDeleteTable> TablesHoldingFields(TDatabase* db, const QStringList& tables, const QStringList& fields)
{
    std::vector<TDeleteTable> result;
    for (const QString& table : tables) {
        TTable inspector;
        inspector.SetDatabaseName(db->DatabaseName());
        inspector.SetTableName(table);
        inspector.SetReadOnly(true);
        inspector.UpdateFieldDefs();
        TDeleteTable kept{table, {}};
        for (const QString& field : fields) {
            const int i = inspector.FieldDefs().IndexOf(field);
            if (i < 0)
                break;
            kept.Types.push_back(inspector.FieldDefs().Items(i)->DataType);
        }
        if (kept.Types.size() == size_t(fields.size()))
            result.push_back(kept);
    }
    return result;
}

bool IsDateType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime;
}

// The value of one field bound as the column's type: text for text columns, a day count for dates
// (the value read in the short date format, raising when it cannot be read), a number for numbers.
// The word NULL is compared as the statement "field = NULL" compares it: it matches no row, and is
// bound as a null of the column's type (a text would not convert to a number or a date on the server).
// A value of a number column that reads as no number matches no row either, bound the same way.
TSQLParam BoundValue(const QString& name, const QString& value, TFieldType type)
{
    if (IsStringType(type))
        return TSQLParam(name, value, ftString);
    if (value.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return TSQLParam(name, Variant(), IsDateType(type) ? ftDateTime : ftFloat);
    if (IsDateType(type))
        return TSQLParam(name, double(StrToDateTime(value)), ftDateTime);
    bool ok = false;
    const qlonglong n = value.trimmed().toLongLong(&ok);
    if (ok)
        return TSQLParam(name, Variant(n));
    const double x = value.trimmed().toDouble(&ok);
    if (ok)
        return TSQLParam(name, x);
    return TSQLParam(name, Variant(), ftFloat);
}

enum TDeleteVerb { dvDelete, dvCount, dvNull, dvSelect };

// One statement for one table, its values bound.
QString BuildStatement(const TDeleteTable& table, const QStringList& fields, const QStringList& values,
                       TDeleteVerb verb, bool inLists, TSQLParams& params)
{
    QStringList lines;
    switch (verb) {
    case dvCount:
        lines << QStringLiteral("SELECT COUNT(*) FROM [") + table.Name + QLatin1Char(']');
        break;
    case dvSelect:
        lines << QStringLiteral("SELECT * FROM [") + table.Name + QLatin1Char(']');
        break;
    case dvDelete:
        lines << QStringLiteral("DELETE FROM [") + table.Name + QLatin1Char(']');
        break;
    case dvNull:
        lines << QStringLiteral("UPDATE [") + table.Name + QStringLiteral("] SET ");
        for (int i = 0; i < fields.size(); ++i)
            lines << QLatin1Char('[') + fields[i] + (i + 1 < fields.size() ? QStringLiteral("] = NULL, ") : QStringLiteral("] = NULL "));
        break;
    }
    lines << QStringLiteral("WHERE");
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            lines << QStringLiteral("AND");
        const QString field = QLatin1Char('[') + fields[i] + QLatin1Char(']');
        const QString value = values[i];
        if (inLists) {
            QStringList names;
            const QStringList items = value.split(QLatin1Char(','));
            for (int k = 0; k < items.size(); ++k) {
                const QString name = QStringLiteral("V%1_%2").arg(i).arg(k);
                params.push_back(BoundValue(name, items[k].trimmed(), table.Types[size_t(i)]));
                names << QLatin1Char(':') + name;
            }
            lines << field + QStringLiteral(" IN (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
        } else {
            const QString name = QStringLiteral("V%1").arg(i);
            params.push_back(BoundValue(name, value, table.Types[size_t(i)]));
            lines << field + QStringLiteral(" = :") + name;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// The condition of the rows whose fields hold the values, its values bound under names of the prefix;
// with survivors the opposite: the rows that keep one of the fields otherwise (a null field included).
QString MatchCondition(const TDeleteTable& table, const QStringList& fields, const QStringList& values, bool inLists, const QString& prefix,
                       bool survivors, TSQLParams& params)
{
    QStringList terms;
    for (int i = 0; i < fields.size(); ++i) {
        const QString field = QLatin1Char('[') + table.Name + QStringLiteral("].[") + fields[i] + QLatin1Char(']');
        QString test;
        if (inLists) {
            QStringList names;
            const QStringList items = values[i].split(QLatin1Char(','));
            for (int k = 0; k < items.size(); ++k) {
                const QString name = QStringLiteral("%1%2_%3").arg(prefix).arg(i).arg(k);
                params.push_back(BoundValue(name, items[k].trimmed(), table.Types[size_t(i)]));
                names << QLatin1Char(':') + name;
            }
            test = field + QStringLiteral(" IN (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
        } else {
            const QString name = QStringLiteral("%1%2").arg(prefix).arg(i);
            params.push_back(BoundValue(name, values[i], table.Types[size_t(i)]));
            test = field + QStringLiteral(" = :") + name;
        }
        terms << (survivors ? QStringLiteral("((%1 IS NULL) OR NOT (%2))").arg(field, test) : QLatin1Char('(') + test + QLatin1Char(')'));
    }
    return terms.join(survivors ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
}

// Rows of a child table that hang from the rows of its owner tables holding the same value
// (ChildRowList of the query-definition database).
struct TChildRows {
    QString Table, Field;
    QList<QPair<QString, QString>> Owners;  // table, field
};

std::vector<TChildRows> ChildRowRelations(TDatabase* db)
{
    TStringList names;
    db->GetTableNames(names, false);
    const auto held = [&names](const QString& table) { return !ListedTableName(names, table).isEmpty(); };
    std::vector<TChildRows> relations;
    const auto rows = OpenQueryOn(TavQueriesDBName,
                                  QStringLiteral("SELECT TableName, FieldName, OwnerTable, OwnerField FROM ChildRowList ORDER BY TableName, FieldName"), {},
                                  ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString table = ListedTableName(names, rows->FieldByName(QStringLiteral("TableName"))->AsString().trimmed());
        const QString field = rows->FieldByName(QStringLiteral("FieldName"))->AsString().trimmed();
        const QString owner = ListedTableName(names, rows->FieldByName(QStringLiteral("OwnerTable"))->AsString().trimmed());
        const QString ownerField = rows->FieldByName(QStringLiteral("OwnerField"))->AsString().trimmed();
        if (table.isEmpty() || owner.isEmpty() || !held(table) || !held(owner))
            continue;
        if (relations.empty() || relations.back().Table != table || relations.back().Field.compare(field, Qt::CaseInsensitive) != 0)
            relations.push_back({table, field, {}});
        relations.back().Owners.append({owner, ownerField});
    }
    return relations;
}

struct TDeleteRequest {
    QString OwnerTable;  // DBNullAll: the table whose rows go; the others are set to NULL
    QString Mask, Fields, Values;
    bool CountOnly = false, InLists = false, StopWhenMoreThanOne = false, NullOthers = false;
    QString Context;
};

int RunDelete(const TDeleteRequest& r)
{
    if (r.Mask.isEmpty() || r.Fields.isEmpty() || r.Values.isEmpty())
        throw EDBDeleteError(QStringLiteral("All procedure parameters must have a value"));
    TDatabase* db = CurrentDatabase();
    QStringList fields = r.Fields.split(QLatin1Char(';'));
    for (QString& f : fields)
        f = f.toUpper();
    const QStringList values = r.Values.split(QLatin1Char(';'));
    const std::vector<TDeleteTable> tables = TablesHoldingFields(db, MaskTables(db, r.Mask), fields);

    db->Open();
    TTransactionScope transaction(db, !r.CountOnly && StartWriteTransaction(db));
    if (tables.empty())
        throw EDBDeleteError(QStringLiteral("No tables to delete from."));
    if (fields.size() != values.size())
        throw EDBDeleteError(QStringLiteral("Number of Fields don't match the number of Parameters"));

    // The rows that go: those of every table holding the fields, or of the owner table alone where the
    // others are set to NULL (their rows stay, and go on holding their child rows).
    const auto goes = [&](const QString& name) -> const TDeleteTable* {
        if (r.NullOthers && name.compare(r.OwnerTable, Qt::CaseInsensitive) != 0)
            return nullptr;
        for (const TDeleteTable& t : tables)
            if (t.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &t;
        return nullptr;
    };
    const std::vector<TChildRows> children = ChildRowRelations(db);
    // One statement: the rows it counts, or those it deletes or changes. A table that refuses its
    // statement ends the whole delete: the rows already gone from the other tables come back with the
    // rollback, so the item is never left half deleted.
    const auto run = [&](const QString& sql, const TSQLParams& params, bool counting) {
        TkxQuery query;
        query.SetDatabaseName(db->DatabaseName());
        query.SetSQLText(sql);
        BindSQLParams(&query, params);
        int rows = 0;
        try {
            if (counting) {
                query.Open();
                if (!query.IsEmpty())
                    rows = query.Fields().Fields(0)->AsInteger();
            } else {
                query.ExecSQL();
                rows = std::max(0, int(query.RowsAffected()));
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ResetBusyCursor();
            ShowDatasetError(e, &query, r.Context);
            Abort();
        }
        return rows;
    };
    int total = 0;
    // The child rows a table's going rows take with them: those whose value no row that stays holds,
    // in any of their owner tables; deleted (or counted) before the rows themselves.
    const auto takeChildRows = [&](const TDeleteTable& table) {
        for (const TChildRows& c : children) {
            bool owned = false;
            for (const auto& [owner, ownerField] : c.Owners)
                owned = owned || owner.compare(table.Name, Qt::CaseInsensitive) == 0;
            if (!owned)
                continue;
            TSQLParams params;
            int n = 0;
            QStringList held;
            for (const auto& [owner, ownerField] : c.Owners) {
                const QString key = QLatin1Char('[') + owner + QStringLiteral("].[") + ownerField + QLatin1Char(']');
                QString from = QStringLiteral("SELECT ") + key + QStringLiteral(" FROM [") + owner + QStringLiteral("] WHERE (") + key + QStringLiteral(" IS NOT NULL)");
                if (const TDeleteTable* going = goes(owner))
                    from += QStringLiteral(" AND (") + MatchCondition(*going, fields, values, r.InLists && !r.NullOthers, QStringLiteral("S%1_").arg(n++), true, params) +
                            QLatin1Char(')');
                held << QStringLiteral("([%1] NOT IN (%2))").arg(c.Field, from);
            }
            const QString ownKey = QLatin1Char('[') + table.Name + QStringLiteral("].[");
            QStringList mine;
            for (const auto& [owner, ownerField] : c.Owners)
                if (owner.compare(table.Name, Qt::CaseInsensitive) == 0)
                    mine << QStringLiteral("([%1] IN (SELECT %2%3] FROM [%4] WHERE %5))")
                                .arg(c.Field, ownKey, ownerField, table.Name,
                                     MatchCondition(table, fields, values, r.InLists && !r.NullOthers, QStringLiteral("M%1_").arg(n++), false, params));
            const QString where = QStringLiteral(" WHERE (") + mine.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ") + held.join(QStringLiteral(" AND "));
            total += run((r.CountOnly ? QStringLiteral("SELECT COUNT(*) FROM [") : QStringLiteral("DELETE FROM [")) + c.Table + QLatin1Char(']') + where,
                         params, r.CountOnly);
        }
    };
    for (const TDeleteTable& table : tables) {
        if (goes(table.Name))
            takeChildRows(table);
        TDeleteVerb verb = r.CountOnly ? dvCount : dvDelete;
        if (!r.CountOnly && r.NullOthers && table.Name.compare(r.OwnerTable, Qt::CaseInsensitive) != 0)
            verb = dvNull;
        TSQLParams params;
        const QString sql = BuildStatement(table, fields, values, verb, r.InLists && !r.NullOthers, params);
        total += run(sql, params, verb == dvCount);
        if (r.StopWhenMoreThanOne && total > 1)
            break;
    }
    transaction.Commit();
    return total;
}

// The cropping records an item's delete takes with it, read before the delete: the paddock-seasons
// (with their plan links) whose totals they fed, the keys of their labour rows and of their
// carried-cost rows. Finish, after the delete and inside its transaction, removes those labour and
// carried-cost rows and re-totals the paddock-seasons, the seasons their costs were carried into
// among them, so that no total keeps the cost of a record that is gone.
class TDeletedCostRecords {
public:
    TDeletedCostRecords(TDatabase* db, const QStringList& fields, const QStringList& values)
    {
        QStringList upper;
        for (const QString& f : fields)
            upper << f.toUpper();
        QStringList recordTables;
        for (const QString& t : CroppingRecordTables())
            recordTables << t;
        for (const TDeleteTable& table : TablesHoldingFields(db, MaskTables(db, QStringLiteral("*")), upper)) {
            if (!recordTables.contains(table.Name, Qt::CaseInsensitive))
                continue;
            TSQLParams params;
            const QString sql = BuildStatement(table, upper, values, dvSelect, false, params);
            const auto rows = OpenQuery(sql, params, ooReRaise);
            TField* pdk = rows->FindField(QStringLiteral("PdkID"));
            TField* year = rows->FindField(QStringLiteral("Year"));
            TField* plan = rows->FindField(QStringLiteral("PABRID"));
            TField* alloc = rows->FindField(QStringLiteral("YearPCID"));
            TField* work = rows->FindField(QStringLiteral("WorkRecsKey"));
            TField* contract = rows->FindField(QStringLiteral("ContractRecsKey"));
            if (!pdk || !year)
                continue;
            for (rows->First(); !rows->Eof(); rows->Next()) {
                const int pdkID = pdk->AsInteger();
                AddSeason(pdkID, year->AsString(), plan ? plan->AsInteger() : 0);
                if (alloc && alloc->AsInteger() > 0) {
                    FAllocations.append({pdkID, alloc->AsInteger()});
                    // The seasons its cost was carried into, read before its carried-cost rows go.
                    const auto carried = OpenQuery(QStringLiteral("SELECT DISTINCT [Year] FROM YearAlloc WHERE YearPCID = :Key"),
                                                   {{"Key", alloc->AsInteger()}}, ooReRaise);
                    for (carried->First(); !carried->Eof(); carried->Next())
                        AddSeason(pdkID, carried->Fields().Fields(0)->AsString(), 0);
                }
                for (TField* key : {work, contract})
                    if (key && key->AsInteger() > 0 && !FLabourKeys.contains(key->AsInteger()))
                        FLabourKeys.append(key->AsInteger());
            }
        }
    }

    void Finish()
    {
        for (const int key : std::as_const(FLabourKeys)) {
            ExecuteSQL(QStringLiteral("DELETE FROM LabrRecs WHERE WorkRecsKey = :Key"), {{"Key", key}});
            ExecuteSQL(QStringLiteral("DELETE FROM LabrRowRecs WHERE WorkRecsKey = :Key"), {{"Key", key}});
        }
        for (const auto& [pdkID, allocation] : std::as_const(FAllocations))
            ExecuteSQL(QStringLiteral("DELETE FROM YearAlloc WHERE YearPCID = :Key"), {{"Key", allocation}});
        if (FSeasons.isEmpty())
            return;
        const TKeepBudgetViewMode keep;
        for (const TSeason& season : std::as_const(FSeasons)) {
            // A paddock the delete took is not given totals again.
            if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM PdkStats WHERE PdkID = :PdkID"), {{"PdkID", season.PdkID}}, 0) == 0)
                continue;
            if (season.PABRID == 0) {
                SetBudgetViewMode(false, -999);
            } else if (season.PABRID > 0
                       && GetIntegerFromSQL(QStringLiteral("SELECT PABRType FROM PABR WHERE PABRID = :ID"), {{"ID", season.PABRID}}, 0) == ptBudget) {
                SetBudgetViewMode(true, season.PABRID);
            } else {
                continue; // plans and recommendations feed no totals
            }
            RecalcPaddockSeasonTotals(season.PdkID, season.Year);
        }
    }

private:
    struct TSeason {
        int PdkID = 0;
        QString Year;
        int PABRID = 0;
    };
    void AddSeason(int pdkID, const QString& year, int planLink)
    {
        for (const TSeason& s : std::as_const(FSeasons))
            if (s.PdkID == pdkID && s.Year == year && s.PABRID == planLink)
                return;
        FSeasons.append({pdkID, year, planLink});
    }
    QList<TSeason> FSeasons;
    QList<QPair<int, int>> FAllocations;  // paddock, carried-cost key
    QList<int> FLabourKeys;
};

} // namespace

QStringList DatasetTablesHoldingFields(const QString& tableMask, const QStringList& fields)
{
    TDatabase* db = CurrentDatabase();
    QStringList result;
    for (const TDeleteTable& t : TablesHoldingFields(db, MaskTables(db, tableMask), fields))
        result << t.Name;
    return result;
}

int DBDelAll(const QString& tableMask, const QString& fieldNames, const QString& paramValues, bool countOnly,
             bool inLists, bool stopWhenMoreThanOne)
{
    TDeleteRequest r;
    r.Mask = tableMask;
    r.Fields = fieldNames;
    r.Values = paramValues;
    r.CountOnly = countOnly;
    r.InLists = inLists;
    r.StopWhenMoreThanOne = stopWhenMoreThanOne;
    r.Context = QStringLiteral("unDBDelete.DBDelAll.ExecuteDelete()");
    return RunDelete(r);
}

int DBNullAll(const QString& ownerTable, const QString& tableMask, const QString& fieldNames,
              const QString& paramValues, bool countOnly)
{
    TDeleteRequest r;
    r.OwnerTable = ownerTable;
    r.Mask = tableMask;
    r.Fields = fieldNames;
    r.Values = paramValues;
    r.CountOnly = countOnly;
    r.NullOthers = true;
    r.Context = QStringLiteral("unDBDelete.DBNullAll.ExecuteDelete()");
    return RunDelete(r);
}

bool DeleteWithAssociatedData(TDataSet* dataSet, const QString& caption, const QString& itemKind,
                              const QString& itemName, const QString& fieldNames, const QString& paramValues,
                              bool countOnly, bool confirm)
{
    if (dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) {
        ShowInfoMessage(QStringLiteral(" "), QStringLiteral("Confirm"),
                        QStringLiteral("The record you are about to remove is currently being edited.\n\n"
                                       "Before attempting to remove this record please ensure you're not editing or "
                                       "inserting data."),
                        4, 2);
        return false;
    }
    const QString title = Application->Title();
    if (confirm) {
        const QString text = QStringLiteral("Delete the %1 and all its associated data?\n\nThis will remove the %2 from all areas of %3")
                                 .arg(itemKind + QStringLiteral(" \"") + itemName + QLatin1Char('"'), itemKind,
                                      QStringLiteral("\n") + title + QLatin1Char('.'))
                           + QStringLiteral("\n\nDo you wish to proceed?");
        if (AskYesNoCancel(caption, QStringLiteral("Confirmation"), text, 4, 2) != TavMsgYes)
            return false;
    }
    RefreshActiveForm(false);
    TDatabase* db = CurrentDatabase();
    db->Open();
    // The rows that would go are counted first, with the rows that hang from them, and the question
    // is asked before the delete's transaction starts: no question waits on the person while the
    // dataset is held for writing (a caller's own transaction aside).
    int total = 0;
    {
        TCursorGuard hourglass;
        total = DBDelAll(QStringLiteral("*"), fieldNames, paramValues, true, false, false);
    }
    if (total <= 0)
        return true;
    QString text = QStringLiteral("The number of records that will be removed from %1 is %2")
                       .arg(QStringLiteral("\n") + title, QStringLiteral("\n\n") + QString::number(total));
    if (confirm) {
        text += QStringLiteral("\n\nDo you wish to proceed?");
        if (AskYesNoCancel(caption, QStringLiteral("Confirmation"), text, 4, 2) != TavMsgYes)
            return false;
    }
    if (countOnly)
        return true;
    RefreshActiveForm(false);
    TCursorGuard hourglass;
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The records' labour and carried-cost rows go with them, and the totals they fed are taken again
    // from what is left, all in the delete's transaction.
    TDeletedCostRecords costRecords(db, fieldNames.split(QLatin1Char(';')), paramValues.split(QLatin1Char(';')));
    DBDelAll(QStringLiteral("*"), fieldNames, paramValues, false, false, false);
    costRecords.Finish();
    transaction.Commit();
    return true;
}
