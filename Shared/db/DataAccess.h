#pragma once

#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <QStringList>

// What the database layer needs of the dataset library besides the dataset classes: SQL text
// rewriting, database aliases in the registry, the configuration store and the database file
// utilities. The program reaches them only through this header, so that it keeps working unchanged
// when the dataset library takes them over.

// --- SQL text rewriting ----------------------------------------------------------------------------
// Searches never look inside literals ('text', "text"), bracketed names ([name]) or parentheses, so a
// text value or a sub-select that holds a keyword does not move the clauses of the statement.

// Line breaks and ";" outside literals become blanks, runs of blanks outside literals become one, and
// the text is trimmed.
QString NormaliseSQL(const QString& sql);
// The parts of a UNION statement, in order; every part after the first begins with its own
// " UNION " (or " UNION ALL ") word. A statement without UNION is one part.
QStringList ExtractSQLClauses(const QString& sql);
// The statement without its ORDER BY clause (the clause, from "ORDER", goes to orderBy). In a UNION
// statement the ORDER BY of the last part that has one is taken and every part loses its own.
QString RemoveOrderByFromQry(const QString& sql, QString& orderBy);
// 0-based position of the first occurrence of the text at or after from that stands outside literals,
// bracketed names and parentheses (compared without case), or -1.
int FindSQLTopLevel(const QString& sql, const QString& text, int from = 0);

// --- Database aliases ------------------------------------------------------------------------------

// The registry key of an alias: "\Software\Rovu\DirectAccess\Configuration\Aliases\" + name.
QString AliasKey(const QString& aliasName);
// Writes the alias's Path under the machine hive or the user hive (created when missing); nothing is
// written when the key cannot be opened.
void SetDatabaseAlias(bool machine, const QString& aliasName, const QString& path);
// The alias's path: the user hive's when it has one, else the machine hive's; a missing alias raises
// "Alias <name> not found (registry mode)".
QString GetDatabaseAlias(const QString& aliasName);
bool AliasExistsInRegistry(const QString& aliasName);
// The Path value under the root (the machine hive when the user hive's key is missing); empty when
// the value is missing; raises when neither key exists.
QString RovuGetAliasPath(const QString& aliasName, HKEY rootKey);
// Deletes the alias key under the user hive and, unless userOnly, under the machine hive; failures
// are swallowed.
void DeleteDatabaseAlias(const QString& aliasName, bool userOnly);
// Lets the datasets' session find the files of the registry's aliases.
void InstallAliasResolver();

// --- Configuration store ---------------------------------------------------------------------------

// Where a setting lives: per user and client (1), per user (2), per dataset (3), system-wide (4), the
// user's own or else the system-wide one (5), the dataset's shared row of every client (6).
enum TConfigLocation { clPrivate = 1, clUser = 2, clDataset = 3, clSystem = 4, clUserOrSystem = 5, clAllClients = 6 };

TAV_DECLARE_EXCEPTION(EConfigLocationNotSupported, Exception)

void SetConfigUserName(const QString& userName, bool isAdmin);
// The database name (a connection of the session, or an alias) that serves a location; location 3
// also serves location 6.
void SetConfigDatabase(TConfigLocation location, const QString& databaseName);
// Raises "ConfigFiler: DatabaseName not set" when none is set.
QString GetConfigDatabaseName(TConfigLocation location);
// The client number that rows of locations 1 and 3 are stamped with.
void SetConfigFilterID(int clientID);
// Forgets every location's database (after the databases were closed or switched).
void CloseConfigDatabase(TConfigLocation location);

QString GetConfigString(TConfigLocation location, const QString& domain, const QString& defaultValue);
int GetConfigInteger(TConfigLocation location, const QString& domain, int defaultValue);
// The stored text as an integer, true when not 0; any failure gives the default.
bool GetConfigBoolean(TConfigLocation location, const QString& domain, bool defaultValue);
// Each returns false when the value was not written: a non-administrator's write of a system-wide
// value, which the store refuses.
bool SetConfigString(TConfigLocation location, const QString& domain, const QString& value);
bool SetConfigInteger(TConfigLocation location, const QString& domain, int value);
bool SetConfigBoolean(TConfigLocation location, const QString& domain, bool value);
// Deletes the key's rows; locations 5 and 6 raise EConfigLocationNotSupported.
void ClearConfigDomain(TConfigLocation location, const QString& domain);

// --- Database file utilities ----------------------------------------------------------------------

class TMDBUtil {
public:
    // Creates an empty database file; raises when the file exists or cannot be created.
    static void CreateMDB(const QString& fileName);
    // Rebuilds the file in place, dropping the free space (the engine keeps the old file until the
    // new one is complete); raises when the file is missing or cannot be opened alone.
    static void CompactDB(const QString& fileName);
};
