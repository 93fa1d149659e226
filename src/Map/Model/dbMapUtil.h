#pragma once

#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Set.h"

#include <QString>
#include <QVariantList>

// The map library's SQL vocabulary for its two databases: the map database (maps, groups, layers,
// objects, point tables, views, images, palettes, the key table) and the map data database (data
// sets, snapshots, data groups and areas). Every helper takes the options; the database is the one
// named (a map manager passes its own alias), else the current map database (gMapDatabaseName).
// Values reach the engine as bound parameters (":Name" in the text, TParams beside it).

enum TkxMapSQLOption : quint8 { spMapRequestLive, spMapNoClientID };
using TkxMapSQLOptions = TSet<TkxMapSQLOption>;
// The options of statements that address rows by their own key, and of live results of such rows.
inline const TkxMapSQLOptions MapNoClient{spMapNoClientID};
inline const TkxMapSQLOptions MapLive{spMapRequestLive, spMapNoClientID};

// The alias a helper runs on: the given one, else the current map database.
QString MapDatabaseOf(const QString& database);

// The shared map query: one open result at a time, kept open until MapClearSQL. A statement other
// than SELECT, INSERT, DELETE, DROP T(able), DROP I(ndex), UPDATE raises "Unidentified SQL?" and runs
// nothing. A failure goes to the map manager's database-error handler ("FetchSQL"), which shows it and
// aborts silently.
TkxQuery* MapFetchSQL(const QString& sql, TkxMapSQLOptions options = {}, const QString& database = QString(),
                      const TParams* params = nullptr);
void MapClearSQL();
// A second shared query on the map database, so that one result of each can be open at once.
TkxQuery* MapDataFetchSQL(const QString& sql, TkxMapSQLOptions options = {}, const QString& database = QString());
void MapDataClearSQL();
// A new query, run; the caller frees it. Errors propagate.
TkxQuery* MapCreateQuery(const QString& sql, TkxMapSQLOptions options = {}, const QString& database = QString(),
                         const TParams* params = nullptr);
// A statement without result on the map database (errors propagate) or the data database.
void MapExecSQL(const QString& sql, TkxMapSQLOptions options = {}, const QString& database = QString(),
                const TParams* params = nullptr);
void MapDataExecSQL(const QString& sql, TkxMapSQLOptions options = {}, const QString& dataDatabase = QString());
void MapSQLExec(const QString& sql, TkxMapSQLOptions options = {}, const QString& database = QString(),
                const TParams* params = nullptr);
// MapExecSQL with every error but a silent abort swallowed; true when the statement ran.
bool MapSQLExecNoError(const QString& sql, TkxMapSQLOptions options = {}, const QString& database = QString(),
                       const TParams* params = nullptr);
void MapSQLDelete(const QString& table, const QString& condition, TkxMapSQLOptions options = {},
                  const QString& database = QString());
// First column of the first row: an integer (a Boolean gives -1 or 0), else the default (no column,
// no row or a null).
int MapSQLScalar(const QString& sql, int def = 0, TkxMapSQLOptions options = {}, const QString& database = QString(),
                 const TParams* params = nullptr);
double MapSQLScalarFloat(const QString& sql, double def, TkxMapSQLOptions options = {}, const QString& database = QString());
int MapDataSQLScalar(const QString& sql, int def, TkxMapSQLOptions options, const QString& dataDatabase);
QString MapDataSQLScalarText(const QString& sql, const QString& def, TkxMapSQLOptions options, const QString& dataDatabase);

// Opens the dataset unless it is active (filter options reset, wait cursor); a failure goes to the
// database-error handler ("Open Dataset"). CloseTb closes it and unprepares a query ("Close Table").
void OpenTb(TDataSet* dataSet, TkxMapSQLOptions options = {});
void CloseTb(TDataSet* dataSet);
// "PATH=" among the alias's parameters, else the alias's file, else empty.
QString GetAliasPath(const QString& alias);
// A description of the dataset for error reports.
QString IdentifyDataset(TDataSet* dataSet);

// An Access string literal: between apostrophes, or between double quotes when the text holds an
// apostrophe; a text with both kinds raises EMapError (bind it instead).
QString Quote(const QString& text);
// A dataset-filter literal: apostrophes doubled, between apostrophes.
QString FilterQuote(const QString& text);
QString SQLDate(TDateTime date);
QString SQLDateAndTime(TDateTime date);
QString SQLFloat(double value);
double SQLFloat(const QString& text);
QString SQLFormatFloat(const QString& format, double value);

// Field helpers.
void CopyMatchingFields(TDataSet* source, TDataSet* target);
void SetHexValue(TField* field, int value);
void SetHexValue2(TField* field, int value);
void SetStringValue(TField* field, const QString& value);

// A statement kept for reuse, one per database and text: set its parameters, then open or run it.
TkxQuery& MapStatement(const QString& database, const QString& sql);

// A transaction on the database unless one is running there: Commit ends the one it started; going
// out of scope without Commit rolls it back.
class TMapTransaction {
public:
    explicit TMapTransaction(const QString& database);
    ~TMapTransaction();
    TMapTransaction(const TMapTransaction&) = delete;
    TMapTransaction& operator=(const TMapTransaction&) = delete;
    void Commit();

private:
    TDatabase* FDatabase;
    bool FStarted;
    bool FDone = false;
};

// Parameters of a statement from name/value pairs ({"X", 1.5}, ...).
TParams MapParams(std::initializer_list<std::pair<const char*, QVariant>> values);
