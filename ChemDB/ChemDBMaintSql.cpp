/*
 * Runs the maintenance SQL by looking up a connection by name, binding named values and then
 * opening or executing the statement. MaintSelect and MaintExec use gDatabaseName unless given
 * another name, such as the one TTendroSourceFile registers for an import file. They do not call
 * MaintDatabase themselves; it creates the data module when needed and opens the connection.
 * TMaintInsert works on that connection directly and keeps one prepared statement for many rows.
 */
#include "ChemDB/ChemDBMaintSql.h"

#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/Common/dbChemDB.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QFile>
#include <QFileInfo>

namespace ChemDB {

TDatabase* MaintDatabase()
{
    if (!dmChemDB())
        CreateChemDBDataModule();
    TDatabase* db = Session()->FindDatabase(gDatabaseName);
    if (!db)
        throw Exception(QStringLiteral("The Chemical Database is not open"));
    db->Open();
    return db;
}

namespace {

// The map's keys are parameter names without the colon, so the key "Code" fills :Code.
void Bind(TkxQuery& q, const QVariantMap& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.ParamByName(it.key())->SetValue(it.value());
}

} // namespace

// The caller owns the open query, and it stays open until the pointer is released. Loops here hold
// it in the for statement, test Eof before the first row and call Next after each one, so an empty
// result runs no pass.
std::unique_ptr<TkxQuery> MaintSelect(const QString& sql, const QVariantMap& params, const QString& databaseName)
{
    auto q = std::make_unique<TkxQuery>();
    q->SetDatabaseName(databaseName.isEmpty() ? gDatabaseName : databaseName);
    q->SetSQLText(sql);
    Bind(*q, params);
    q->Open();
    return q;
}

void MaintExec(const QString& sql, const QVariantMap& params, const QString& databaseName)
{
    TkxQuery q;
    q.SetDatabaseName(databaseName.isEmpty() ? gDatabaseName : databaseName);
    q.SetSQLText(sql);
    Bind(q, params);
    q.ExecSQL();
}

// Expects the list in the form "[a] , [b]": it splits on the exact separator " , " and cuts one
// character from both ends of each part, so "[Rate]" becomes "Rate". BracketedList does the
// reverse.
QStringList TableColumns(const QString& table)
{
    QStringList names;
    const QString list = GetFieldListForTableAsCSV(table);
    if (list.isEmpty())
        return names;
    for (QString n : list.split(QStringLiteral(" , ")))
        names << n.mid(1, n.size() - 2);
    return names;
}

QString BracketedList(const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out << QLatin1Char('[') + c + QLatin1Char(']');
    return out.join(QStringLiteral(" , "));
}

QString WhereCCText(const QString& companyName)
{
    return WhereCC(companyName, QString());
}

// Keys are trimmed and lower-cased, so a lookup must treat its text the same way. Units without
// text are skipped. If "Kg " and "kg" both exist they share the key "kg", and the row read last
// wins.
QMap<QString, int> UnitIdsByName()
{
    QMap<QString, int> ids;
    for (auto q = MaintSelect(QStringLiteral("SELECT UnitID, Unit FROM ChemDB_Units")); !q->Eof(); q->Next())
        if (!q->FieldByName("Unit")->IsNull())
            ids.insert(q->FieldByName("Unit")->AsString().trimmed().toLower(), q->FieldByName("UnitID")->AsInteger());
    return ids;
}

void WriteVersionDate(const QString& companyName, double date)
{
    auto q = MaintSelect(QStringLiteral("SELECT COUNT(*) AS N FROM VERSION WHERE (CompanyCode = :Code)"), {{QStringLiteral("Code"), companyName}});
    const bool present = q->FieldByName("N")->AsInteger() > 0;
    // Closes the counting query before VERSION is written, so no read stays open on the table
    // being changed.
    q.reset();
    MaintExec(present ? QStringLiteral("UPDATE VERSION SET VersionDate = :VersionDate WHERE (CompanyCode = :Code)")
                      : QStringLiteral("INSERT INTO VERSION (VersionDate, CompanyCode) VALUES (:VersionDate, :Code)"),
              {{QStringLiteral("VersionDate"), date}, {QStringLiteral("Code"), companyName}});
}

// Matches the code without regard to case and falls back on the first row. With rows (100, A) and
// (120, B), "b" gives 120, "C" gives 100, and an empty table gives -1. A null date counts as 0,
// which still differs from having no row.
double ReadVersionDate(const QString& companyName)
{
    double date = -1;
    bool first = true;
    for (auto q = MaintSelect(QStringLiteral("SELECT VersionDate, CompanyCode FROM VERSION")); !q->Eof(); q->Next()) {
        const double d = q->FieldByName("VersionDate")->IsNull() ? 0 : q->FieldByName("VersionDate")->AsFloat();
        if (first)
            date = d, first = false;
        if (q->FieldByName("CompanyCode")->AsString().compare(companyName, Qt::CaseInsensitive) == 0)
            return d;
    }
    return date;
}

// Prepared once on the engine's connection and run per row with the values bound: a table's rows are
// many, and the statement is the same for each.
TMaintInsert::TMaintInsert(const QString& table, const QStringList& columns) : FCount(int(columns.size()))
{
    TDbConnection& c = *MaintDatabase()->Connection();
    QStringList names, marks;
    for (const QString& column : columns) {
        names << c.QuoteIdentifier(column);
        marks << QStringLiteral("?");
    }
    // Names cannot be bound as values, so they are quoted into the text; two columns give the
    // marks "?,?". Values are later matched by position, so Exec needs them in the order of the
    // columns passed here.
    FStatement = c.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(c.QuoteIdentifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
}

TMaintInsert::~TMaintInsert() = default;

void TMaintInsert::Exec(const QVariantList& values)
{
    // Every position is bound again for each row, so nothing carries over from the row before.
    // With three columns and two values the third gets an empty QVariant; values beyond the column
    // count are ignored.
    for (int i = 0; i < FCount; ++i)
        FStatement->Bind(i, i < values.size() ? values[i] : QVariant());
    try {
        FStatement->Step();
    } catch (...) {
        // The statement is reset after a failure too, so that it can be bound and run again if the
        // caller goes on with the next row.
        FStatement->Reset();
        throw;
    }
    FStatement->Reset();
}

QString TendroSourceDatabaseName()
{
    return QStringLiteral("ChemDBImportSource");
}

TTendroSourceFile::TTendroSourceFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open the database file %1").arg(fileName));
    // A SQLite file starts with these 16 bytes, the last being zero. The explicit length keeps
    // that zero in the comparison; without it the constant would be 15 bytes long and no file
    // would match. A file shorter than 16 bytes is refused as well.
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        throw Exception(QStringLiteral("The file %1 is not a database of this program: save the viticulture edition's chemical tables as "
                                       "dBase tables, or as a database of this program's format, and import those")
                            .arg(fileName));
    f.close();
    FDatabase = new TDatabase(nullptr);
    FDatabase->SetDatabaseName(TendroSourceDatabaseName());
    FDatabase->Params().Add(QStringLiteral("Path=") + fileName);
    FDatabase->SetReadOnly(true);
    FDatabase->SetLoginPrompt(false);
    FDatabase->Open();
}

TTendroSourceFile::~TTendroSourceFile()
{
    if (FDatabase) {
        // An exception leaving a destructor would end the program, so a failed Close is swallowed
        // and the object is still deleted.
        try {
            FDatabase->Close();
        } catch (...) {
        }
        delete FDatabase;
    }
}

} // namespace ChemDB
