#include "Shared/MultiClient/MultiClient.h"

#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Shared/SystemInfo.h"

#include <QUuid>

namespace {
int ClientID = 0;
}

int CurrentClientID()
{
    return ClientID;
}

void SetCurrentClientID(int clientID)
{
    ClientID = clientID;
}

QString GetUserClientFilterSQL()
{
    if (!EditionFlags.SqlServerEdition)
        return QString();
    return QStringLiteral(" AND (UserName = ") + QuotedSQLStr(GetWindowsUserName()) + QStringLiteral(") ");
}

QString GetClientIDWhereSQL(int clientID)
{
    QString where = QStringLiteral(" WHERE (ID = %1)").arg(clientID);
    if (clientID != 1)
        where += GetUserClientFilterSQL();
    return where;
}

QString NewGUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString ClientBudgetDatabaseName()
{
    return EditionFlags.SqlServerEdition ? CurrentDatabaseName() : TavCBDBName;
}

QString GetCurrentClientName()
{
    return GetStringFromSQL(QStringLiteral("SELECT ChildName FROM ClientBudget ") + GetClientIDWhereSQL(CurrentClientID()),
                            QStringLiteral("(Unknown)"), ClientBudgetDatabaseName());
}
