#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class TDatabase;
class TkxQuery;
class TDbStatement;

// The statements the chemical database's maintenance runs: every value bound, table and column names
// only those of the database's own schema or the import map.
namespace ChemDB {

// The connection of the chemical database ("ChemDBLocal"), opened; the data module is made when the
// program has none.
TDatabase* MaintDatabase();
// A query opened on the statement with the values bound (on another connection when named).
std::unique_ptr<TkxQuery> MaintSelect(const QString& sql, const QVariantMap& params = {}, const QString& databaseName = QString());
void MaintExec(const QString& sql, const QVariantMap& params = {}, const QString& databaseName = QString());
// The column names of a table or view, as the database gives them.
QStringList TableColumns(const QString& table);
// "[a] , [b]".
QString BracketedList(const QStringList& columns);
// " WHERE (CompanyCode = 'name') " for the logs.
QString WhereCCText(const QString& companyName);
// The IDs of the units by their lower-case text.
QMap<QString, int> UnitIdsByName();
// The source's row of VERSION with its date (added when missing).
void WriteVersionDate(const QString& companyName, double date);
// The date of the source's data; -1 when VERSION has no row (the first row's when none of the source).
double ReadVersionDate(const QString& companyName);

// One INSERT of the columns, run once per row.
class TMaintInsert {
public:
    TMaintInsert(const QString& table, const QStringList& columns);
    ~TMaintInsert();
    void Exec(const QVariantList& values);

private:
    std::shared_ptr<TDbStatement> FStatement;
    int FCount = 0;
};

// The connection to a database file of the chemical database's layout that the viticulture import
// reads, open while the object lives (TendroSourceDatabaseName). A file that is no database of this
// program's engine (the older file format of the viticulture edition) is refused naming it.
QString TendroSourceDatabaseName();
class TTendroSourceFile {
public:
    explicit TTendroSourceFile(const QString& fileName);
    ~TTendroSourceFile();

private:
    TDatabase* FDatabase = nullptr;
};

} // namespace ChemDB
