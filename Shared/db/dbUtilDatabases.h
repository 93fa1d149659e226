#pragma once

#include "src/Platform/Rtl/Set.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <functional>
#include <QStringList>
#include <memory>
#include <vector>

class TDbConnection;

class TCustomDDF;
class TDatabase;
class TkxDatabase;

// The program's database aliases; an alias's name is its enumerator's name.
enum class TTavAlias {
    TAV = 0,              // the current client dataset
    TAVMaster,            // a master dataset
    TAVClientsAndBudgets, // the registry of client datasets, users and shared settings
    TAVWork,              // the per-user work database
    Mapping,
    KWDChemDB,            // the chemical database
    TavQueries,           // stored queries, FieldList, TableList, report definitions
    MappingData,
    TavSrcTemp,           // the source of a restore
    TAVDstTemp,           // the destination of a restore
    TAVSyncWork,
    P2P,
};
QString TavAliasName(TTavAlias alias);

enum TOpenDatabaseOption {
    odo_TestMode,    // open, then close and free the connection: a test that the database opens
    odo_IgnoreWait,  // no pause between attempts (and so no second attempt)
    odo_IgnoreRetry, // one attempt only
};
using TOpenDatabaseOptions = TSet<TOpenDatabaseOption>;

// Points an alias at a file (machine-wide in shared-data mode, else for the user), closing the
// alias's connections first where they could hold the old file. The work and mapping aliases are
// refused. An error is shown and gives false.
bool SetTavDBPath(TTavAlias alias, const QString& path);
// The alias's file (from the machine hive in shared-data mode and for TavQueries); empty when missing.
QString GetAliasPath(TTavAlias alias);
// At start, before the databases are opened: points the aliases at the program's files, unless the
// machine setting AdjustDBAliasPaths is off.
void AdjustAliasPaths();
void SetupUserAliases();
void SetupLocalMachineAliases();
// The server editions: the aliases TAV and TAVClientsAndBudgets name schemas of the server database of
// the server alias TAV (the database "/db" names, else the alias's, else Tav_Data), and so do Mapping
// and MappingData (the schemas tav-serverdb gives the map databases). Raises when no server is set up
// or the database's name is not a server identifier.
void SetupServerAliases();
// The aliases Mapping and MappingData name the data folder's Mapping.mdb and MappingData.mdb (the
// machine's hive or the user's).
void SetMapDatabaseAliases(bool machine, const QString& dataFolder);
// The map database and the map data database of a dataset's file. A client dataset has its own map
// database beside it (CLIENTn.MDB's MAPn.MDB, GetMappingDatabaseName); the main dataset and the
// budget dataset share the data folder's Mapping.mdb, and the map data database is the data folder's.
// In the multi-user client mode both are in the dataset's own folder. A file name the rule does not
// know (a dataset brought in under a name of its own) shares the data folder's.
struct TMapDatabaseFiles {
    QString Map, Data;
};
TMapDatabaseFiles MapDatabaseFilesOf(const QString& datasetFile);
// Makes each of the files that is missing (the template's copy, else from the schema and the point
// tables' rows); raises when one cannot be made.
void MakeMissingMapDatabaseFiles(const TMapDatabaseFiles& files);
// Points the aliases Mapping and MappingData at the files; an alias's connections are closed only
// when it moves.
void PointMapDatabasesAt(const TMapDatabaseFiles& files);
// The word after the command-line switch "/db" (the server database), empty without it.
QString GetDBCommandLineName();
// The schema of the server database that holds the clients-and-budgets database.
extern const QString ServerRegistrySchema;
// The schema of the server database that holds the interface database of the consumable-interfacing
// mode (TAV_Interfacing).
extern const QString ServerInterfacingSchema;
// Fills the data folder from the template folder (existing files are left alone): with the dataset and
// the registry, the map database and the map data database a new user starts from.
void InitialDataSetup(const QString& dataFolder);
// The file of that name in the folder (which ends in "/"): a file whose name differs only in the case
// of its letters when one is there (the program writes its database files' names in more than one way,
// "TAVWork.MDB" and "TAVWork.mdb", and names of files compare with case here), else the name as given.
QString FileInFolder(const QString& folder, const QString& fileName);

// A new connection on the alias, up to three attempts a second apart, every step in the debug log; the
// caller owns it. The last error goes to the caller. In test mode the connection is closed and
// nothing is returned.
std::unique_ptr<TkxDatabase> OpenDatabase(const QString& aliasName, TOpenDatabaseOptions options = {});
// The pause between attempts, in milliseconds (1000; tests shorten it).
void SetOpenDatabasePause(int milliseconds);
// Closes every connection of every session that uses the alias.
void CloseDatabase(const QString& aliasName);
// Closes every connection of every session and lets the sessions drop them.
void CloseAllDatabases();

// Keeps one engine connection to the file of each alias open while it lives (files that do not exist
// are left alone). The start-up closes and reopens its datasets and checks each file's schema again and
// again; with the files kept open each is opened, and its schema read, once. When the keeper goes, a
// transaction that nothing else holds is rolled back, as the last close of a connection does.
class TKeepDatabasesOpen {
public:
    explicit TKeepDatabasesOpen(const QStringList& aliasNames);
    ~TKeepDatabasesOpen();
    TKeepDatabasesOpen(const TKeepDatabasesOpen&) = delete;
    TKeepDatabasesOpen& operator=(const TKeepDatabasesOpen&) = delete;

private:
    std::vector<std::shared_ptr<TDbConnection>> FConnections;
};
// Compacts the file (all databases are closed first); with alsoWork the work database too. An error
// is shown and gives false.
bool CompactDB(const QString& fileName, bool alsoWork);
bool CompactDatabaseByAlias(TTavAlias alias, bool alsoWork);
// The same, under the name the main window's commands use.
bool CompactAliasDB(TTavAlias alias, bool alsoWork);
// Compacts the work database when forced or when its file is larger than 2,000,000 bytes, reopening
// the work connection afterwards in every case.
void CompactWorkDatabase(bool force);
// Creates an empty database file; an existing file is kept (true) or, with replace, replaced.
bool CreateBlankMDB(const QString& fileName, bool replace);
// Whether the run may only read the tables (the switch "readonly").
bool IsTableReadOnly(const QString& tableName);

// The program's own scratch and retired tables, never data.
QStringList FixedWorkTables();
// Removes from the list the fixed work tables and every table not registered in TableList (or
// MappingTableList), and drops the fixed work tables from the current dataset.
void RemoveUnlistedTables(TStringList& tableNames, bool mapping);
// The registered tables (names not beginning with "z"), read once per run.
const QStringList& LoadTableList();
const QStringList& LoadMappingTableList();
// Forgets the registered tables read so far (after the query-definition database changed).
void ClearRegisteredTableLists();
void AddWorkTableNames(TStringList& list);
// Drops the fixed work tables from the current dataset; with keepZddf those beginning with "zddf" stay.
void DropWorkTables(bool keepZddf);

// Progress of database work on the main window's status bar (while the window and its status bar are
// visible): kind 0 shows the bar with value as maximum, 1 sets its position, 2 advances it.
void StatusBarProgress(int kind, int value);
void HideStatusBarProgress();
void HideStatusBarProgressIfAny();
// Lets a schema processor report its progress on the main window's status bar while the main window
// exists (the start-up's splash form, while it is shown, reports the progress of the first
// validation itself); without a main window the processor reports nowhere.
void SetDDFProgressHandler(TCustomDDF* processor);
// While the start-up runs (before the main window exists) its splash form takes the progress instead:
// kind 0 the maximum, 1 the position, 2 one step, 3 the end. An empty function removes it.
void SetStartupDDFProgress(std::function<void(unsigned char kind, int value)> progress);
