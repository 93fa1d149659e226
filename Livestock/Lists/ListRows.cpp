/*
 * Binds each parameter as an integer, runs the statement and returns its affected rows, giving a
 * negative count as 0.
 */
#include "Livestock/Lists/ListRows.h"

#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"

#include <algorithm>

qint64 ExecuteCountingRows(const QString& sql, const TSQLParams& params)
{
    TkxQuery q;
    q.SetDatabaseName(CurrentDatabaseName());
    q.SetSQLText(sql);
    for (const TSQLParam& p : params)
        q.ParamByName(p.Name)->SetAsInteger(p.Value.toInt());
    q.ExecSQL();
    return std::max<qint64>(q.RowsAffected(), 0);
}
