#pragma once

#include "Shared/db/DataModule.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QString>

// The registry of client datasets: the rows of ClientBudget in the clients-and-budgets database (in
// the server editions, in the current dataset), and which of them is the current one.

// A dataset that has no registry row.
class EClientNotFound : public Exception {
public:
    explicit EClientNotFound(int clientID)
        : Exception(QStringLiteral("I was unable to locate the details for Client ID #%1").arg(clientID)), FClientID(clientID)
    {
    }
    QString ClassName() const override { return QStringLiteral("EClientNotFound"); }
    int ClientID() const { return FClientID; }

private:
    int FClientID;
};

// The ID of the client dataset in use (1 the main dataset, 2 the budget dataset, 3 and up client
// datasets); 0 until the first switch of dataset sets it.
int CurrentClientID();
void SetCurrentClientID(int clientID);

// " AND (UserName = 'logon name') " in the server editions (a user sees the rows he created), else empty.
QString GetUserClientFilterSQL();
// " WHERE (ID = n)", with the user filter for every dataset but the main one.
QString GetClientIDWhereSQL(int clientID);
// A new GUID in registry text form, with braces.
QString NewGUIDString();
// The name of the current dataset's row; "(Unknown)" when there is none.
QString GetCurrentClientName();
// The database name that holds ClientBudget: the current dataset in the server editions, else the
// clients-and-budgets database.
QString ClientBudgetDatabaseName();

// The registry module: the connections of the clients-and-budgets database and of its companions, and
// the registry's datasets. Created on first use; never while the program is ending.
class TdbMultiClient : public TDataModule {
public:
    explicit TdbMultiClient(TComponent* owner);

    TkxDatabase* ClientsAndBudgets = nullptr;     // "TAVCBLocal"
    TkxDatabase* ClientsAndBudgetsTemp = nullptr; // "TAVClientsTempLocal"
    TkxDatabase* TavTemp = nullptr;               // "TavTempLocal", the probe of a client's file
    TkxDatabase* ChemDB = nullptr;                // "ChemDBLocal"

    // Closes every connection of the module and lets the session drop its unused connections.
    void CloseAllDatabases();
};

// The registry module, created on first use; nullptr while the program is ending.
TdbMultiClient* GetMultiClient();
