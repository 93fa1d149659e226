#pragma once

#include "Shared/db/DataModule.h"
#include "Shared/db/SQLParams.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Set.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TDbConnection;
class TStringList;
class TkxQuery;
class TProgressBar;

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
    // The business unit is active (the registry row's IsActive in the server editions; always in the
    // file editions).
    bool IsActive = true;
    QString ContactFirstName, ContactLastName, Address1, Address2, PostCode, State, CustomerNum;
    bool Listed = false;
    QString KindCaption;
};

// A new object with every field of the client's copied.
std::unique_ptr<TClientInfo> CopyClientInfo(const TClientInfo& info);
// The client's address on one line: address 1, then address 2, post code and state, each that is not
// empty after a blank.
QString GetClientAddressText(const TClientInfo& info);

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

// The text in double quotation marks, as the log lines and messages of the registry show names and paths.
QString InDoubleQuotes(const QString& text);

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
// Whether client datasets may be added and deleted: the multi-client feature, the machine's setting and,
// in the multi-user client mode, a data folder that can be written; never for a reporter.
bool CanCreateClients();

// Creating and deleting.
int CreateNewClient(TClientInfo& info);
void CreateNewClientDB(int clientID, QString& path);
// Deletes the client's registry row and dataset file, or in the server editions the business unit's
// row (its rows stay under its number). Refused with a message naming the client, nothing removed,
// when the dataset is open in this program or held by another program (under any row or spelling of
// its file), is the main dataset, or lies outside the clients folder. False when clients may not be
// deleted here.
bool DeleteClientDataset(int clientID);
bool CopyCBRecord(TDataSet* source, const QString& databaseName, int lookupID, int newID);

// --- Switching datasets ----------------------------------------------------------------------------

// What a switch of dataset leaves out, and how it reports a failure.
enum TSwitchOption {
    soBypassValidate,                // ValidateDatabases is not run
    soFastSwitch,                    // none of the after-open steps run
    soAppIsClosing,                  // no after-open steps, no rights update; a missing row gives up
    soBypassWriteFeatures,           // the edition values are not written
    soBypassRefreshFarmFilter,       // RefreshFarmFilter is not run
    soBypassRefreshActiveActivities, // the activity filter is not refreshed
    soBypassSetMainFormCaption,      // the main window caption is not renewed
    soBypassMappingDataLoad,         // no effect
    soBypassRefreshUnits,            // RefreshUnitsList is not run
    soBypassInitUserData,            // InitialiseUserData is not run
    soBypassInitClientData,          // InitialiseClientData is not run
    soQuiet,                         // SwitchToDB raises its failure instead of ending the program
    soBypassSetMainPanelNil,         // the docked view is not released
};
using TSwitchOptions = TSet<TSwitchOption>;
// "None", or the member names in order joined by ", ".
QString SwitchOptionsToText(TSwitchOptions options);

// What a validation of databases does.
enum TValidateOption {
    vdTAVData,                 // the data steps of the dataset's own data only
    vdMappingData,             // the data steps of mapping data only
    vdForceDDF,                // the schema is applied even when up to date
    vdForceDataUpdates,        // named data steps run even when done
    vdBypassDDF,               // no schema application
    vdBypassSystemDataUpdates, // InitialiseSystemData is not run
    vdNoDDFProgressDisplay,    // ValidateAllClientDatabases runs without the progress window
    vdDoDBUpgrade,             // the dataset's schema is applied as an upgrade
    vdBypassPreDDFRoutines,    // the before-schema steps are not hooked in
    vdBypassPostDDFRoutines,   // the after-schema steps are not hooked in
};
using TValidateOptions = TSet<TValidateOption>;
QString ValidateOptionsToText(TValidateOptions options);
// The data scope of the options: all data (neither scope member), the dataset's own, mapping data.
struct TValidateDataScope {
    bool AllData = false;
    bool TAVData = false;
    bool MappingData = false;
    // The dataset's own data is processed (all data or the dataset's own).
    bool OwnData() const { return AllData || TAVData; }
};
TValidateDataScope GetValidateDataScope(TValidateOptions options);
// Logs "Validate Options : " and the three scope lines under the context.
void LogValidateOptions(const QString& context, TValidateOptions options);

// Switches the program to the dataset: closes it, points the alias TAV at the dataset's file, reopens
// the data modules and (unless told otherwise) validates the dataset and refreshes the per-dataset
// state. A file that is missing, is not a database or cannot be written is refused before anything
// points at it. True when the switch went through; a failure is shown and gives false.
bool SetTavClient(int clientID, TSwitchOptions switchOptions, TValidateOptions validateOptions, TProgressBar* progress = nullptr);
bool SwitchToClient(int clientID, TSwitchOptions switchOptions, TValidateOptions validateOptions, TProgressBar* progress = nullptr);
bool SwitchToClientGUID(const QString& guid, TSwitchOptions switchOptions, TValidateOptions validateOptions,
                        TProgressBar* progress = nullptr);
// The switch of the file-based editions with the registry checks. True when the dataset asked for
// (or the main dataset in its place) is open; false when the program is closing or when the dataset
// could not be opened and the main dataset was opened in its place. A failure ends the program unless
// soQuiet is given, which raises it to the caller.
bool SwitchToDB(int clientID, TSwitchOptions switchOptions, TValidateOptions validateOptions, TProgressBar* progress = nullptr);
// The lock a program of the server editions holds on the business unit it has open, on a connection
// of its own to the server database (the descriptor), for as long as the object lives or until
// Release: a business unit is never deleted while a program holds it. Hold takes the unit's lock
// (waiting for a deletion of it under way) and lets the former unit go.
class TBusinessUnitHold {
public:
    explicit TBusinessUnitHold(const QString& descriptor);
    ~TBusinessUnitHold();
    TBusinessUnitHold(const TBusinessUnitHold&) = delete;
    TBusinessUnitHold& operator=(const TBusinessUnitHold&) = delete;
    void Hold(int clientID);
    void Release();
    int ClientID() const { return FClientID; }
    QString Descriptor() const { return FDescriptor; }

private:
    QString FDescriptor;
    std::shared_ptr<TDbConnection> FConnection;
    int FClientID = 0;
};
// This program's hold on the business unit the switch opens (on the server database of the alias TAV),
// and its end.
void HoldBusinessUnit(int clientID);
void ReleaseBusinessUnit();
// The start-up switch of the server editions.
void SwitchToDefaultClientForUser();
void CopyClientInfoToLocalDB();
void RebuildUserFarmFilter();
int GetDefaultClientForUser(int defaultID);
// The lowest dataset from ID 3 up of a user of the multi-user client mode.
void CreateMainDatasetRecordForUser(int& clientID);

// --- Validation ------------------------------------------------------------------------------------

QString GetDBSchemaFileName();
QString GetDBMapSchemaFileName();
QString GetChemDBSchemaFileName();
// Start-up validation of the shared databases (administrators only).
void ValidateGlobalDatabases(TValidateOptions options);
// Imports a static data file into the database when the file is newer than its stamp (administrators
// only).
void ImportStaticData(const QString& fileName, const QString& databaseName, const QString& keyPrefix);
// The same import without the administrator test, for the user's own copies of the program's
// databases that the first start makes: a missing file is only logged; after an import the stamp (the
// Config row KeyPrefix + "StaticData" of the database) holds the time of the import.
void ImportStaticDataFile(const QString& fileName, const QString& databaseName, const QString& keyPrefix);
// Validation of the current dataset (administrators only).
void ValidateDatabases(TValidateOptions options, TProgressBar* progress = nullptr);
// Validation of every client dataset, in the progress window unless vdNoDDFProgressDisplay.
void ValidateAllClientDatabases(TValidateOptions options);

// --- The client list file and the multi-user client mode ------------------------------------------

void PrepareListOfAvailableDatabases();
void GetLiveDatabaseList(TClientList* list, bool onlyWithGUID);
bool IsATavDBAndCanReadIt(const QString& path, TClientInfo* info);
void EnsureMainClientExists();
bool EnsureDatabasesHaveGUID();
// The file that keeps the IDs of the multi-user client mode: ClientData.xml in the program-data folder
// (GetProgramDataPath; the program folder is only read).
QString ClientDataFileName();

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
