#pragma once

#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <map>

// What a delete may leave behind, read over every relation the shipped lists know: each foreign key of
// FieldList (a field holding a key of another table) and each child-row relation of ChildRowList (the
// rows of a record by its batch, target, spray, labour or carried-cost key). Both lists come from the
// query-definition database as it ships (tools/schema, data/TavQueries).

namespace RowRelations {

// The count a statement reads; a statement that fails raises (a relation the check cannot read fails
// the test, it is not passed over).
inline int Count(const QString& sql, const TSQLParams& params = {})
{
    const auto q = OpenQuery(sql, params, ooReRaise);
    return q->Eof() ? 0 : q->Fields().Fields(0)->AsInteger();
}

inline QString TableOf(const TStringList& names, const QString& table)
{
    for (int i = 0; i < names.Count(); ++i)
        if (names.Strings(i).compare(table, Qt::CaseInsensitive) == 0)
            return names.Strings(i);
    return QString();
}

// The foreign keys of FieldList between tables of the current dataset: child table, field, parent
// table, key field.
struct TForeignKey {
    QString Table, Field, Parent, Key;
};

inline std::vector<TForeignKey> ForeignKeys()
{
    TStringList names;
    CurrentDatabase()->GetTableNames(names, false);
    std::vector<TForeignKey> keys;
    const auto rows = OpenQueryOn(TavQueriesDBName,
                                  QStringLiteral("SELECT TableName, FieldName, ForeignKeyTable, ForeignKeyField FROM FieldList WHERE (ForeignKeyTable IS NOT NULL) "
                                                 "AND (ForeignKeyTable <> '') ORDER BY TableName, FieldName"),
                                  {}, ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString table = TableOf(names, rows->FieldByName(QStringLiteral("TableName"))->AsString());
        const QString parent = TableOf(names, rows->FieldByName(QStringLiteral("ForeignKeyTable"))->AsString());
        if (!table.isEmpty() && !parent.isEmpty())
            keys.push_back({table, rows->FieldByName(QStringLiteral("FieldName"))->AsString(), parent,
                            rows->FieldByName(QStringLiteral("ForeignKeyField"))->AsString()});
    }
    return keys;
}

} // namespace RowRelations

// The rows of the dataset that point at nothing, by relation ("ChemRecs.SprayID > ChemRecsSpray",
// "ChemRecsBatch.BatchID < owners") with their count: a foreign key's value above 0 that no row of the
// table it names holds, a child row's value that no row of any of its owner tables holds. Relations
// without such rows are left out.
inline std::map<QString, int> RowsPointingAtNothing()
{
    std::map<QString, int> found;
    for (const RowRelations::TForeignKey& k : RowRelations::ForeignKeys()) {
        const int n = RowRelations::Count(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE ([%1].[%2] > 0) AND ([%1].[%2] NOT IN (SELECT [%3].[%4] FROM [%3] WHERE "
                                                       "[%3].[%4] IS NOT NULL))")
                                            .arg(k.Table, k.Field, k.Parent, k.Key),
                                        {});
        if (n > 0)
            found[k.Table + QLatin1Char('.') + k.Field + QStringLiteral(" > ") + k.Parent] = n;
    }
    TStringList names;
    CurrentDatabase()->GetTableNames(names, false);
    std::map<QString, QStringList> owners;
    const auto rows = OpenQueryOn(TavQueriesDBName, QStringLiteral("SELECT TableName, FieldName, OwnerTable, OwnerField FROM ChildRowList"), {}, ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString table = RowRelations::TableOf(names, rows->FieldByName(QStringLiteral("TableName"))->AsString());
        const QString owner = RowRelations::TableOf(names, rows->FieldByName(QStringLiteral("OwnerTable"))->AsString());
        if (table.isEmpty() || owner.isEmpty())
            continue;
        const QString field = rows->FieldByName(QStringLiteral("FieldName"))->AsString();
        const QString ownerField = rows->FieldByName(QStringLiteral("OwnerField"))->AsString();
        owners[table + QLatin1Char('.') + field] << QStringLiteral("([%1] NOT IN (SELECT [%2].[%3] FROM [%2] WHERE [%2].[%3] IS NOT NULL))").arg(field, owner, ownerField);
    }
    for (const auto& [relation, held] : owners) {
        const QString table = relation.section(QLatin1Char('.'), 0, 0), field = relation.section(QLatin1Char('.'), 1);
        const int n = RowRelations::Count(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE ([%2] IS NOT NULL) AND ").arg(table, field) + held.join(QStringLiteral(" AND ")),
                                        {});
        if (n > 0)
            found[relation + QStringLiteral(" < owners")] = n;
    }
    return found;
}

// The rows whose foreign key names the row of the table with the key, by "table.field".
inline std::map<QString, int> RowsPointingAt(const QString& parent, int key)
{
    std::map<QString, int> found;
    for (const RowRelations::TForeignKey& k : RowRelations::ForeignKeys()) {
        if (k.Parent.compare(parent, Qt::CaseInsensitive) != 0)
            continue;
        const int n = RowRelations::Count(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%1].[%2] = :Key").arg(k.Table, k.Field), {{"Key", key}});
        if (n > 0)
            found[k.Table + QLatin1Char('.') + k.Field] = n;
    }
    return found;
}
