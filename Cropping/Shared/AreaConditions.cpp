/*
 * Builds SQL condition fragments for clients, budgets and plans, reads single PABR fields, and
 * tells whether budget tables apply. The fragments carry a space at both ends, so callers can join
 * them to a statement directly. The global ActivityBudget is the shared state behind
 * UseBudgetTables.
 */
#include "Cropping/Shared/AreaConditions.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"

TActivityBudget ActivityBudget;

namespace {
// An ID of 0 or below stands for the current client.
int ClientOrCurrent(int clientID)
{
    return clientID > 0 ? clientID : CurrentClientID();
}
} // namespace

QString MakeClientWhereWithOverheads(int ClientID, const QString& Table)
{
    const int client = ClientOrCurrent(ClientID);
    if (GeneralOverheads())
        return QStringLiteral(" ((%1.ClientID = %2) OR (%1.FarmID = -20)) ").arg(Table).arg(client);
    return QStringLiteral(" (%1.ClientID = %2) ").arg(Table).arg(client);
}

// SecondTable has to be joined in the caller's query when general overheads are on: an overhead
// row of FirstTable counts only if its SecondTable row belongs to the client.
QString MakeJoinedClientWhereWithOverheads(int ClientID, const QString& FirstTable, const QString& SecondTable)
{
    const int client = ClientOrCurrent(ClientID);
    if (GeneralOverheads())
        return QStringLiteral(" ((%1.ClientID = %3) OR ((%2.ClientID = %3) AND (%1.FarmID = -20))) ")
            .arg(FirstTable, SecondTable)
            .arg(client);
    return QStringLiteral(" (%1.ClientID = %2) ").arg(FirstTable).arg(client);
}

// Budget 5 with WithWhere and table X gives " WHERE ([X].BudgetID = 5) ".
QString MakeBudgetIDWhere(int BudgetID, bool WithWhere, const QString& Table)
{
    QString where = QStringLiteral(" (BudgetID = %1) ").arg(BudgetID);
    if (!Table.isEmpty())
        where.replace(QStringLiteral("BudgetID"), QStringLiteral("[%1].BudgetID").arg(Table));
    return WithWhere ? QStringLiteral(" WHERE") + where : where;
}

QString MakePABRIDWhere(int PABRID, bool WithWhere, const QString& Table)
{
    const QString column = Table.isEmpty() ? QStringLiteral("PABRID") : QStringLiteral("[%1].PABRID").arg(Table);
    const QString where = QStringLiteral(" (%1 = %2) ").arg(column).arg(PABRID);
    return WithWhere ? QStringLiteral(" WHERE") + where : where;
}

QString MakePABRIDPdkYearWhere(int PABRID, int PdkID, const QString& Season, const QString& Table, bool WithWhere)
{
    const QString prefix = Table.isEmpty() ? QString() : QStringLiteral("[%1].").arg(Table);
    // The season is filled in last, so a percent sign in it cannot be taken for a place marker.
    const QString where = QStringLiteral(" (%1PABRID = %2) and (%1PdkID = %3) and (%1[Year] = %4) ").arg(prefix).arg(PABRID).arg(PdkID).arg(Quote(Season));
    return WithWhere ? QStringLiteral(" WHERE") + where : where;
}

QString GetPABRFieldValue(const QString& Field, const QString& Condition, const QString& Default)
{
    // The field name is the program's own; only letters, digits and underscores are taken.
    QString field;
    for (const QChar c : Field)
        if (c.isLetterOrNumber() || c == QLatin1Char('_'))
            field += c;
    auto q = OpenQuery(QStringLiteral("SELECT %1 FROM PABR WHERE %2").arg(field, Condition), ooReRaise);
    q->First();
    // A null field counts like a missing row; an empty text that is not null is returned as it is.
    if (q->Eof() || q->Fields().Fields(0)->IsNull())
        return Default;
    return q->Fields().Fields(0)->AsString();
}

bool UseBudgetTables()
{
    // Both parts have to hold: mode 3 with budget type 3 still reads the actual tables.
    return ActivityBudget.ActivityMode == 3 && (ActivityBudget.BudgetType == 0 || ActivityBudget.BudgetType == 6);
}
