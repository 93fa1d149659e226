#pragma once

#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>

// Database aliases: the name under which a connection finds its database file. They are kept in
// the registry (user hive first, then the machine hive) under
// \Software\Rovu\DirectAccess\Configuration\Aliases\<name>, value Path; or, in component mode, in
// a list inside the process from which every connection of the current session gets its path.

enum TDatabaseAliasMode { dmRegistry = 0, dmComponent = 1 };

// The registry key under which the aliases are kept, and that of the server aliases.
extern const QString AliasRootKey;
extern const QString SQLServerAliasRootKey;

TDatabaseAliasMode DatabaseAliasMode();
// Sets the mode and gives every session of the list the alias-change handler.
void SetDatabaseAliasMode(TDatabaseAliasMode mode);

void SetDatabaseAlias(bool machine, const QString& aliasName, const QString& path);
void SetUserDatabaseAlias(const QString& aliasName, const QString& path);
void SetMachineDatabaseAlias(const QString& aliasName, const QString& path);
// The alias's file; a missing alias raises Exception "Alias <name> not found (registry mode)" or
// "... (component mode)".
QString GetDatabaseAlias(const QString& aliasName);
bool AliasExistsInRegistry(const QString& aliasName);
// Removes the alias from the user hive (and the machine hive unless userOnly); never fails.
void DeleteDatabaseAlias(const QString& aliasName, bool userOnly);
bool SetAccessAliasPath(const QString& aliasName, const QString& path, HKEY rootKey);
bool RovuSetAliasPath(const QString& aliasName, const QString& path, HKEY rootKey);
QString RovuGetAliasPath(const QString& aliasName, HKEY rootKey);
bool RovuAliasExistsInRegistry(const QString& aliasName, HKEY rootKey);
// The alias names of both hives (user hive's spelling first), "(Default)" left out.
void GetRovuAliases(TStrings& list);
// The server alias names kept below \Software\Brindell\SQLServer\.
void GetMSSQLAliases(TStrings& list);
// A server alias: the key \Software\Brindell\SQLServer\<name> (user hive first, then the machine
// hive) with the string values Server (a host, or the folder of the server's socket), Port, Database,
// User and SSLMode. No password is ever kept there (ServerPassword of PgEngine.h gives it). False when
// the alias is missing or its names are not server identifiers.
bool ReadServerAlias(const QString& aliasName, TPgServer& server);
void WriteServerAlias(bool machine, const QString& aliasName, const TPgServer& server);
// Component mode: gives the connection its alias's path (parameter Path). Raises
// "Invalid DB class <class>" for an object that is not a connection.
void UpdateDatabasePath(TObject* connection);
// One line per connection of the current session: index, alias, database name and path.
QString GetAliasesDebugText();
TkxSession* CurrentSession();
TkxSessionList* CurrentSessions();

// The file the engine opens for an alias: the in-memory list in component mode, the registry
// otherwise; empty when the alias is unknown.
QString AliasPathForEngine(const QString& aliasName);
