#pragma once

#include "Shared/db/DataModule.h"
#include "Shared/db/SQLParams.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TStringList;
class TkxQuery;

// The registry of client datasets: the rows of ClientBudget in the clients-and-budgets database (in
// the server editions, in the current dataset), and which of them is the current one. ID 1 is the
// main dataset (TAV.MDB in the data folder), ID 2 the budget dataset (Budgets/Budget1.mdb), client
// datasets take 3 and up (Clients/CLIENTn.MDB; 1000 and up in the server editions). In the multi-user
// client mode each dataset is a folder of its own under the private data folder holding TAV.MDB.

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

// A mapping dataset was asked for where none is supported (no message of their own).
TAV_DECLARE_EXCEPTION(EMCMappingNotSupported, Exception)
TAV_DECLARE_EXCEPTION(EMappingNotSupported, Exception)
// A registry row that may not be posted (no name, or a name another dataset carries).
TAV_DECLARE_EXCEPTION(ETAV_InvalidClientBudget, Exception)

// One dataset of a client list.
class TClientInfo {
public:
    QString Name;
    QString GUID;
    QString DBFile; // ChildMDB
    int ID = 0;
    bool IsMain = false;
    QString ContactFirstName, ContactLastName, Address1, Address2, PostCode, State, CustomerNum;
    bool Listed = false;
    QString KindCaption;
};

// A list that owns its client information objects.
class TClientList {
public:
    int Count() const { return int(FItems.size()); }
    TClientInfo* GetClient(int index) const { return FItems.at(size_t(index)).get(); }
    TClientInfo* Add(std::unique_ptr<TClientInfo> info);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TClientInfo>> FItems;
};

// The ID of the client dataset in use; 0 until the first switch of dataset sets it.
int CurrentClientID();
void SetCurrentClientID(int clientID);

// The run's user ID: RegisterUserInDB sets it to 0 and nothing else sets it.
int GetCurrentUserID();
void RegisterUserInDB();
// The user ID of the per-user filter rows of the run: the run's user ID when above 0, else a number
// from the clock (seconds and milliseconds); kept when asked and already set.
void InitFilterUserID(bool keepExisting);
int FilterUserID();
// One more than the largest user ID of CurrentUsers.
int GetNextUserID();

// " AND (UserName = 'logon name') " in the server editions (a user sees the rows he created), else
// empty. The logon name is quoted as a string literal.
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

// A new open query on the clients-and-budgets database ("SELECT * FROM " in front of a bare table
// name), live as asked; its values are bound.
std::unique_ptr<TkxQuery> OpenClientsQuery(const QString& sql, bool live, const TSQLParams& params = {});
// The first column of the result as an integer, the default for no row or null. In the server
// editions only texts about CurrentUsers go to the clients-and-budgets database, the rest to the
// current dataset.
int GetClientsInteger(const QString& sql, int defaultValue, const TSQLParams& params = {});

// Names and identifiers. Names and GUIDs reach the SQL as bound values.
QString GetClientNameForID(int clientID);
int GetClientIDForName(const QString& name);
int GetClientIDForMDB(const QString& fileName);
int GetClientIDForGUID(const QString& guid);
bool ClientNameExists(const QString& name);
QString MakeUniqueClientName(const QString& name);
// The check of a ClientBudget row before the dataset forms post it (ETAV_InvalidClientBudget).
void ValidateClientBudgetName(TDataSet* query);
int GetNextClientID();
int GetNextClientIDForData();

// Paths and database names.
void GetDBPathForClientID(int clientID, QString& path);
void GetDBPathForClientIDEx(int clientID, bool mapping, QString& path);
[[noreturn]] void RaiseMappingNotSupported();
QString GetMappingDatabaseName(const QString& fileName);
QString GetPathRelativeToPrivateData(const QString& path);
QString GetClientDatabaseName(int clientID);
// Whether the path lies inside the program's data folder (after resolving "..", links and case), so
// that the program may remove it.
bool IsInsideDataFolder(const QString& path);

// Lists.
bool GetClientNameList(TStringList& names, bool includeMain);
bool GetLocalClientInfoList(TClientList* list, bool includeMain);
bool GetClientInfoList(TClientList* list, bool includeMain);
bool HasMultipleClients();
bool CanCreateClients();

// Creating and deleting.
int CreateNewClient(TClientInfo& info);
void CreateNewClientDB(int clientID, QString& path);
bool DeleteClientDataset(int clientID);
bool CopyCBRecord(TDataSet* source, const QString& databaseName, int lookupID, int newID);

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

    // Callbacks of the schema processor and of the static data import.
    void DDFLog(TObject* sender, const QString& message);
    void DDFProgress(TObject* sender, int position);
    void DoBeforeDDF(TObject* sender);
    void DoAfterDDF(TObject* sender);
    // The loop of the validation of every dataset.
    void DoValidate();
};

// The registry module, created on first use; nullptr while the program is ending.
TdbMultiClient* GetMultiClient();
