#pragma once

#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QList>
#include <QString>

// The configuration store: every setting that is not a registry value is a text under a key (the
// domain) in table Config (ClientID, UserName, Domain, Value1 to Value5) of the database that serves
// its location. The host says once which database serves each location and who the user is; a call
// then names only the location, the key and the value.
//
// Locations: 1 private per-user settings (client-stamped), 2 per-user settings, 3 dataset-wide
// settings (client-stamped), 4 system-wide settings (written only by an administrator), 5 the user's
// value falling back to location 4, 6 the dataset's rows of every client (client number -2).
//
// The setters answer whether the value was stored: a non-administrator's write to location 4 stores
// nothing and answers false.

enum TConfigLocation {
    clPrivate = 1,
    clUser = 2,
    clDataset = 3,
    clSystem = 4,
    clUserOrSystem = 5,
    clAllClients = 6,
};

enum TConfigMode { cmTables = 0, cmQueries = 1 };

TAV_DECLARE_EXCEPTION(EConfigLocationNotSupported, Exception)

// The client number of the rows shared by every client (location 6).
constexpr int SharedConfigClientID = -2;

// --- set-up ---------------------------------------------------------------------------------------
void SetConfigUserName(const QString& name, bool isAdmin);
QString ConfigUserName();
bool ConfigUserIsAdmin();
// Tables (each location a table dataset over Config) or queries; a change drops the datasets cached
// for the old kind.
void SetConfigMode(TConfigMode mode);
TConfigMode ConfigMode();
// The database name of a location; a name beginning "\HKCU" or "\HKLM" switches the single-value
// routines to registry keys (the prefix and its backslash dropped). Location 3 also sets location 6.
// A location pointed at another database drops the dataset cached for the old one.
void SetConfigDatabase(TConfigLocation location, const QString& name);
// The stored name; an empty one raises "ConfigFiler: DatabaseName not set".
QString GetConfigDatabaseName(TConfigLocation location);
// The location's dataset (a TkxTable or TkxQuery over Config), created on first use.
TDBDataSet* GetConfigQuery(TConfigLocation location);
// Closes the connection of the location's dataset and frees the datasets of all locations.
void CloseConfigDatabase(TConfigLocation location);

// --- single values --------------------------------------------------------------------------------
QString GetConfigString(TConfigLocation location, const QString& domain, const QString& defaultValue);
QString GetConfigString(const QString& domain, const QString& defaultValue);
QString GetPrivateConfigString(const QString& domain, const QString& defaultValue);
QString GetConfigPathString(TConfigLocation location, const QString& domain, const QString& defaultValue);
QString GetConfigPathString(const QString& domain, const QString& defaultValue);
int GetConfigInteger(TConfigLocation location, const QString& domain, int defaultValue);
int GetConfigInteger(const QString& domain, int defaultValue);
int GetPrivateConfigInteger(const QString& domain, int defaultValue);
bool GetConfigBoolean(TConfigLocation location, const QString& domain, bool defaultValue);
bool GetConfigBoolean(const QString& domain, bool defaultValue);
bool GetPrivateConfigBoolean(const QString& domain, bool defaultValue);
TDateTime GetConfigDateTime(TConfigLocation location, const QString& domain, TDateTime defaultValue);
double GetConfigFloat(TConfigLocation location, const QString& domain, double defaultValue);

bool SetConfigString(TConfigLocation location, const QString& domain, const QString& value);
bool SetConfigString(const QString& domain, const QString& value);
bool SetPrivateConfigString(const QString& domain, const QString& value);
bool SetConfigInteger(TConfigLocation location, const QString& domain, int value);
bool SetConfigInteger(const QString& domain, int value);
bool SetPrivateConfigInteger(const QString& domain, int value);
bool SetConfigBoolean(TConfigLocation location, const QString& domain, bool value);
bool SetConfigBoolean(const QString& domain, bool value);
bool SetPrivateConfigBoolean(const QString& domain, bool value);
bool SetConfigDateTime(TConfigLocation location, const QString& domain, TDateTime value);
bool SetConfigFloat(TConfigLocation location, const QString& domain, double value);

// The fields of the record that a write of a new key to the location would add (each field's text,
// none where it stays null), with the key and the value left out: the defaults of the location's
// table and what its own and its connection's stamping put in. Nothing is stored. False where the
// writes do not go through a cached table (the registry form, queries).
struct TConfigField {
    QString Name;
    bool Null = true;
    QString Text;
};
bool ConfigNewRecordFields(TConfigLocation location, QList<TConfigField>& fields);

// --- rows -----------------------------------------------------------------------------------------
// The location's dataset positioned on the key's row when there is one (locations 5 and 6 raise
// EConfigLocationNotSupported).
TDBDataSet* OpenConfig(TConfigLocation location, const QString& domain);
TDBDataSet* OpenConfig(const QString& domain);
TDBDataSet* OpenPrivateConfig(const QString& domain);
// Nothing to do: the dataset stays open in the cache.
void CloseConfig(TConfigLocation location);
void CloseConfig();
void ClosePrivateConfig();
// Deletes the key's rows (locations 5 and 6 raise EConfigLocationNotSupported).
void ClearConfigDomain(TConfigLocation location, const QString& domain);
void ClearConfigDomain(const QString& domain);
void ClearPrivateConfigDomain(const QString& domain);

// Value1 (as the single-value getter gives it) and the four extra texts of the key's row.
QString GetConfigStringMultiple(TConfigLocation location, const QString& domain, const QString& defaultValue,
                                QString& value2, QString& value3, QString& value4, QString& value5);
bool GetConfigBooleanMultiple(TConfigLocation location, const QString& domain, bool defaultValue, QString& value2,
                              QString& value3, QString& value4, QString& value5);
bool SetConfigStringMultiple(TConfigLocation location, const QString& domain, const QString& value1,
                             const QString& value2, const QString& value3, const QString& value4,
                             const QString& value5);
bool SetConfigBooleanMultiple(TConfigLocation location, const QString& domain, bool value1, const QString& value2,
                              const QString& value3, const QString& value4, const QString& value5);

// The before-post handler of the configuration datasets: stamps the client number (or -2 for a
// shared row) into the field the connection names.
void ConfigStampClientID(TDataSet* dataSet);
