#include "Cropping/Shared/AreaConditions.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"

TActivityBudget ActivityBudget;

namespace {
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

QString MakeJoinedClientWhereWithOverheads(int ClientID, const QString& FirstTable, const QString& SecondTable)
{
    const int client = ClientOrCurrent(ClientID);
    if (GeneralOverheads())
        return QStringLiteral(" ((%1.ClientID = %3) OR ((%2.ClientID = %3) AND (%1.FarmID = -20))) ")
            .arg(FirstTable, SecondTable)
            .arg(client);
    return QStringLiteral(" (%1.ClientID = %2) ").arg(FirstTable).arg(client);
}

QString MakeBudgetIDWhere(int BudgetID, bool WithWhere, const QString& Table)
{
    QString where = QStringLiteral(" (BudgetID = %1) ").arg(BudgetID);
    if (!Table.isEmpty())
        where.replace(QStringLiteral("BudgetID"), QStringLiteral("[%1].BudgetID").arg(Table));
    return WithWhere ? QStringLiteral(" WHERE") + where : where;
}

bool UseBudgetTables()
{
    return ActivityBudget.ActivityMode == 3 && (ActivityBudget.BudgetType == 0 || ActivityBudget.BudgetType == 6);
}
