#include "Shared/MultiClient/MultiClient.h"

#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Forms.h"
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

namespace {

TkxDatabase* RegistryConnection(TComponent* owner, const QString& name, const QString& alias, const QString& databaseName)
{
    auto* db = new TkxDatabase(owner);
    db->SetName(name);
    db->SetAliasName(alias);
    db->SetDatabaseName(databaseName);
    db->SetKeepConnection(false);
    db->SetLoginPrompt(false);
    db->SetReadOnly(false);
    db->SetSessionName(QStringLiteral("Default"));
    db->SetFilterID(0);
    db->SetFilterIDActive(false);
    return db;
}

} // namespace

TdbMultiClient::TdbMultiClient(TComponent* owner)
    : TDataModule(owner, QStringLiteral("TdbMultiClient"))
{
    ClientsAndBudgets = RegistryConnection(this, QStringLiteral("ClientsAndBudgets"), QStringLiteral("TAVClientsAndBudgets"), TavCBDBName);
    ClientsAndBudgetsTemp = RegistryConnection(this, QStringLiteral("ClientsAndBudgetsTemp"), QStringLiteral("TAVClientsTemp"),
                                               QStringLiteral("TAVClientsTempLocal"));
    TavTemp = RegistryConnection(this, QStringLiteral("TavTemp"), QStringLiteral("TAVCheck"), QStringLiteral("TavTempLocal"));
    ChemDB = RegistryConnection(this, QStringLiteral("ChemDB"), QStringLiteral("KWDChemDB"), QStringLiteral("ChemDBLocal"));

    TkxQuery* clients = AddQuery(QStringLiteral("Clients"), QStringLiteral("SELECT * FROM ClientBudget ORDER BY ID"), true);
    clients->SetDatabaseName(TavCBDBName);
    TkxQuery* clientsTemp = AddQuery(QStringLiteral("ClientsTemp"), QStringLiteral("SELECT * FROM ClientBudget ORDER BY ID"), true);
    clientsTemp->SetDatabaseName(QStringLiteral("TAVClientsTempLocal"));
    TkxTable* budget = AddTable(QStringLiteral("ClientBudget"), QStringLiteral("ClientBudget"), true);
    budget->SetDatabaseName(TavCBDBName);
    TkxQuery* schemes = AddQuery(QStringLiteral("Schemes"), QStringLiteral("SELECT * FROM Schemes"), false);
    schemes->SetDatabaseName(TavCBDBName);
}

void TdbMultiClient::CloseAllDatabases()
{
    for (TkxDatabase* db : {ClientsAndBudgets, ClientsAndBudgetsTemp, TavTemp, ChemDB})
        db->Close();
    if (ClientsAndBudgets->Session())
        ClientsAndBudgets->Session()->DropConnections();
}

TdbMultiClient* GetMultiClient()
{
    if (auto* module = dynamic_cast<TdbMultiClient*>(GlobalDataModule(QStringLiteral("TdbMultiClient"))))
        return module;
    if (Application->Terminated())
        return nullptr;
    return new TdbMultiClient(DataModuleOwner());
}
