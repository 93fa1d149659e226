// The program's work on both engines at the generated 1x data: a switch of client datasets, the Farms
// and Paddocks List opened, and the Products Consumed report's query read through. Each is set beside
// the same SQL through the engine's own C library alone (libpq for the server, the sqlite3 C API for
// the files): the engine's statement, as the dataset layer translates it, read row by row.
//
// One engine per run: TAV_BENCH_ENGINE=sqlite (default) or postgres; the server is the one TAV_PG_TEST
// names (bench/DataServer/run.sh starts a private cluster and runs both). The 1x data: 500 farms,
// 20,000 paddocks, 200 crops with 1,000 varieties, 2,000 consumables, 80,000 crop seasons and 200,000
// diary records (fertiliser, chemical and sundry) over five seasons.

#include "bench/BenchSupport.h"
#include "Reports/ConsumablesReport.h"
#include "Setup/PdkStats.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/MultiClient/ServerDataset.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/Controls/kxTreeView.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Shared/SystemInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTreeWidget>
#include <map>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

// Sets up a complete program environment in a temporary directory, on SQLite files or on a
// PostgreSQL database, and times three user actions against the bare client library. Build creates
// the files from the schema, Generate fills one client, and main registers a second client without
// generated rows so that there is something to switch to. The peer side goes through
// TNativeReader, whose two subclasses hide the engine from the timed code. The SQL of the peers is
// translated once, before the runs, from the connection of the first client. At the end the
// connections are closed before the server database is dropped.
class TQuietHandler : public TModalHandler {
public:
    // Each modal request is answered at once with its own default result, so no dialog can stop a
    // run to wait for a user.
    TModalResult Execute(TModalRequest& request) override { return request.DefaultResult; }
};

// The totals are tied to each other: 80,000 crop seasons over 20,000 paddocks make four seasons,
// 2020 to 2023, and 20,000 paddocks over 500 farms make 40 for each farm.
constexpr int Farms = 500, Paddocks = 20000, Crops = 200, Varieties = 1000, Consumables = 2000, CropSeasons = 80000,
              DiaryRecords = 200000;

// Creates one database file and applies to it the part of the schema that database names. A file
// that cannot be created ends the process.
void Build(const QString& file, const QString& database)
{
    if (!CreateDatabaseFile(file))
        std::exit(1);
    // The schema is applied through an alias, so the file gets one for the length of this call.
    // Each call uses the same name, which is why it is deleted again below.
    Session()->AddStandardAlias(QStringLiteral("zBench"), file);
    {
        // The inner block destroys the schema object before its alias and the connections are
        // taken away.
        TAccessDDF ddf;
        ddf.ApplySchemaFromFile(GetDBSchemaFileName(), database, QStringLiteral("zBench"), TDDFOptions());
    }
    Session()->DeleteAlias(QStringLiteral("zBench"));
    Session()->DropConnections();
}

// The 1x data of one client, written through the engine's statements in one transaction.
void Generate(TDbConnection& c, int client)
{
    c.BeginTransaction();
    // Prepares the statement once and runs it rows times, with bind setting the values of row i.
    // Parameters count from 0 here, unlike those of sqlite3_bind, which start at 1.
    const auto insert = [&](const QString& sql, int rows, const std::function<void(TDbStatement&, int)>& bind) {
        TDbStatementPtr st = c.Prepare(sql);
        for (int i = 0; i < rows; ++i) {
            // Bindings outlast a reset, so without this a parameter that bind leaves out would
            // keep the value of the row before.
            st->ClearBindings();
            bind(*st, i);
            st->Step();
            st->Reset();
        }
    };
    // A server dataset starts with the shipped units: the bench's two take the place of units 1 and 2.
    insert("DELETE FROM Units WHERE UnitID IN (1, 2)", 1, [](TDbStatement&, int) {});
    // These two rows are the ones the consumables refer to: unit 1 is kg and unit 2 is L.
    insert("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale) VALUES (?, ?, ?, ?, 'M', 1)", 2, [&](TDbStatement& s, int i) {
        s.BindInt64(0, client);
        s.BindInt64(1, i + 1);
        s.BindText(2, i ? QStringLiteral("L") : QStringLiteral("kg"));
        s.BindText(3, i ? QStringLiteral("Litres") : QStringLiteral("Kilograms"));
    });
    insert("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (?, ?, ?)", Farms, [&](TDbStatement& s, int i) {
        s.BindInt64(0, client);
        s.BindInt64(1, i + 1);
        // The number is padded to three digits so that the order by name is also the order by
        // number: "Farm 002" comes before "Farm 010".
        s.BindText(2, QStringLiteral("Farm %1").arg(i + 1, 3, 10, QLatin1Char('0')));
    });
    insert("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Size, AArea, IsCurrent) VALUES (?, ?, ?, ?, ?, ?, -1)", Paddocks,
           [&](TDbStatement& s, int i) {
               s.BindInt64(0, client);
               s.BindInt64(1, i + 1);
               // Farms are dealt in turn, so paddocks 1, 501 and 1001 all belong to farm 1.
               s.BindInt64(2, i % Farms + 1);
               s.BindText(3, QStringLiteral("Paddock %1").arg(i + 1, 5, 10, QLatin1Char('0')));
               s.BindDouble(4, 40 + i % 60);
               s.BindDouble(5, 35 + i % 50);
           });
    insert("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (?, ?, ?)", Crops, [&](TDbStatement& s, int i) {
        s.BindInt64(0, client);
        s.BindInt64(1, i + 1);
        s.BindText(2, QStringLiteral("Crop %1").arg(i + 1));
    });
    insert("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (?, ?, ?, ?)", Varieties, [&](TDbStatement& s, int i) {
        s.BindInt64(0, client);
        s.BindInt64(1, i + 1);
        // A variety's crop follows from its number: variety 235 has i = 234 and belongs to crop
        // 234 % 200 + 1 = 35.
        s.BindInt64(2, i % Crops + 1);
        s.BindText(3, QStringLiteral("Variety %1").arg(i + 1));
    });
    insert("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ApplUnits, SundUnitId) VALUES (?, ?, ?, ?, ?, ?)", Consumables,
           [&](TDbStatement& s, int i) {
               s.BindInt64(0, client);
               s.BindInt64(1, i + 1);
               s.BindText(2, QStringLiteral("Product %1").arg(i + 1, 4, 10, QLatin1Char('0')));
               s.BindInt64(3, i % 3 == 0 ? 2 : i % 3 == 1 ? 1 : 4);
               // Alternates between units 1 and 2, the two inserted above.
               s.BindInt64(4, i % 2 + 1);
               s.BindInt64(5, 1);
           });
    insert("INSERT INTO CropStats (ClientID, PdkID, Year, CropCode, CropID, VarietyID, Area) VALUES (?, ?, ?, ?, ?, ?, ?)", CropSeasons,
           [&](TDbStatement& s, int i) {
               s.BindInt64(0, client);
               s.BindInt64(1, i % Paddocks + 1);
               // Each block of 20,000 rows is one season, so no paddock has two rows in a year: i
               // = 45,000 is paddock 5001 in 2022.
               s.BindText(2, QString::number(2020 + i / Paddocks));
               s.BindText(3, QStringLiteral("A"));
               s.BindInt64(4, i % Crops + 1);
               // Crop and variety agree because 1000 is a multiple of 200: i = 1234 gives crop 35
               // and variety 235, which was stored under crop 35. Other counts could pair a
               // variety with the wrong crop.
               s.BindInt64(5, i % Varieties + 1);
               s.BindDouble(6, 30 + i % 40);
           });
    const char* diary[] = {"FertRecs", "ChemRecs", "SundRecs"};
    for (int t = 0; t < 3; ++t) {
        const bool sundry = t == 2;
        // 200,000 does not divide by 3, so the first table takes the remainder: 66,668 + 66,666 +
        // 66,666.
        const int rows = DiaryRecords / 3 + (t == 0 ? DiaryRecords % 3 : 0);
        // The three tables differ only in the name of one column, Quantity for SundRecs and Rate
        // for the others. Nine values are bound; the crop code 'A' is fixed and matches that of
        // CropStats.
        insert(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, TheDate, Year, PdkID, CropCode, ConID, Area, %2, TotCst, PABRID) "
                              "VALUES (?, ?, ?, ?, ?, 'A', ?, ?, ?, ?, 0)")
                   .arg(QLatin1String(diary[t]), sundry ? QStringLiteral("Quantity") : QStringLiteral("Rate")),
               rows, [&](TDbStatement& s, int i) {
                   // 20,000 paddocks and 2,000 products are both multiples of 5, so a given
                   // paddock or product falls in the same season each time it comes round. One
                   // season holds a fifth of the records and 400 of the products.
                   const int season = 2020 + i % 5;
                   s.BindInt64(0, client);
                   // Each table has a number range of its own, starting at 1, 200,001 and 400,001.
                   // A table has fewer than 200,000 rows, so the ranges cannot meet.
                   s.BindInt64(1, t * DiaryRecords + i + 1);
                   // For i = 7 the season is 2022 and the day 43831 + 730 + 7 = 44568.
                   s.BindDouble(2, 43831 + (season - 2020) * 365 + i % 300);
                   s.BindText(3, QString::number(season));
                   s.BindInt64(4, i % Paddocks + 1);
                   s.BindInt64(5, i % Consumables + 1);
                   s.BindDouble(6, 25 + i % 30);
                   s.BindDouble(7, 1.5 + i % 7);
                   s.BindDouble(8, 100 + i % 400);
               });
    }
    c.Commit();
}

// The peer's reading: every row of the engine's statement through its C library, each value taken as
// text (libpq gives nothing else) or as the column's type (sqlite3).
class TNativeReader {
public:
    virtual ~TNativeReader() = default;
    // Calls row(values) for each row.
    virtual void Read(const QString& sql, const std::function<void(const std::vector<QString>&)>& row) = 0;
    // Closes the connection if there is one and opens a new one. The constructors of both readers
    // use it for their first connection.
    virtual void Reconnect() = 0;
};

class TLibpqReader : public TNativeReader {
public:
    // FInfo is set before Reconnect reads it, and FConn is already null from its initialiser.
    // Called in a constructor, Reconnect is this class's own version.
    explicit TLibpqReader(QByteArray conninfo) : FInfo(std::move(conninfo)) { Reconnect(); }
    ~TLibpqReader() override { PQfinish(FConn); }
    void Reconnect() override
    {
        if (FConn)
            PQfinish(FConn);
        FConn = PQconnectdb(FInfo.constData());
        // The search path belongs to the session, so it is set again after each connect. It lets
        // unqualified names be found in either schema.
        PQclear(PQexec(FConn, "SET search_path = public, tav_access"));
    }
    void Read(const QString& sql, const std::function<void(const std::vector<QString>&)>& row) override
    {
        // PQexec collects the whole result in memory before it returns, so the callbacks start
        // only when the last row has arrived.
        PGresult* r = PQexec(FConn, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "libpq: %s\n%s\n", PQerrorMessage(FConn), qPrintable(sql));
            std::exit(1);
        }
        const int rows = PQntuples(r), cols = PQnfields(r);
        // One vector serves all rows. A callback must copy what it wants to keep, since the next
        // row overwrites the values.
        std::vector<QString> values(static_cast<size_t>(cols), QString());
        for (int i = 0; i < rows; ++i) {
            // For an SQL NULL, PQgetvalue gives an empty string of length 0, so NULL and empty
            // text look alike to the callback.
            for (int c = 0; c < cols; ++c)
                values[size_t(c)] = QString::fromUtf8(PQgetvalue(r, i, c), PQgetlength(r, i, c));
            row(values);
        }
        PQclear(r);
    }

private:
    QByteArray FInfo;
    PGconn* FConn = nullptr;
};

class TSqliteReader : public TNativeReader {
public:
    explicit TSqliteReader(QString file) : FFile(std::move(file)) { Reconnect(); }
    ~TSqliteReader() override { sqlite3_close(FDb); }
    void Reconnect() override
    {
        if (FDb)
            sqlite3_close(FDb);
        // Without SQLITE_OPEN_CREATE a wrong path does not leave a new empty file behind.
        sqlite3_open_v2(FFile.toUtf8().constData(), &FDb, SQLITE_OPEN_READWRITE, nullptr);
    }
    void Read(const QString& sql, const std::function<void(const std::vector<QString>&)>& row) override
    {
        sqlite3_stmt* st = nullptr;
        // SQL that cannot be prepared ends the process with its text on stderr, so a pair is never
        // timed against a query that did not run.
        if (sqlite3_prepare_v2(FDb, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite3: %s\n%s\n", sqlite3_errmsg(FDb), qPrintable(sql));
            std::exit(1);
        }
        const int cols = sqlite3_column_count(st);
        std::vector<QString> values(static_cast<size_t>(cols), QString());
        // Rows are handed on as the engine produces them, with no result set held in between.
        // sqlite3_column_text turns numbers into text, so the callbacks get strings from either
        // reader.
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c)
                values[size_t(c)] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            row(values);
        }
        sqlite3_finalize(st);
    }

private:
    QString FFile;
    sqlite3* FDb = nullptr;
};

// The engine's statement of a text of the system's dialect (the last one of its translation).
QString EngineSql(TDbConnection& c, const QString& text)
{
    // A translation may hold several statements. Only the last is returned, so the peer does not
    // run the ones before it.
    return c.Translate(text).Statements.last();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object, which chooses the platform plugin as it is
    // made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Upper and lower case are the same here. An unset variable or any value but "postgres"
    // selects the files.
    const bool server = qEnvironmentVariable("TAV_BENCH_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
    if (server && qEnvironmentVariable("TAV_PG_TEST").isEmpty()) {
        std::fprintf(stderr, "TAV_PG_TEST names no server: bench/DataServer/run.sh starts a private cluster and runs the bench on it\n");
        return 1;
    }
    TPairBench bench(server ? "The program on the database server (PostgreSQL) against the same SQL through libpq alone, 1x data"
                            : "The program on database files (SQLite) against the same SQL through the sqlite3 C API alone, 1x data");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    // Both registry hives are placed in the temporary directory before the configuration calls
    // below, so the run works on its own settings.
    Registry::SetHiveFileName(HKEY_CURRENT_USER, data + QStringLiteral("user.hive"));
    Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, data + QStringLiteral("machine.hive"));
    SetUserPath(data);
    SetWorkPath(data);
    SetDatabasePath(data);
    SetAppPath(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // The second client's file is created in this folder further down, so the folder has to be
    // there first.
    QDir().mkpath(data + QStringLiteral("Clients"));
    // The work and query databases are local files with either engine; only the dataset itself
    // moves to the server.
    Build(data + QStringLiteral("TAVWork.mdb"), QStringLiteral("TAVWork"));
    Build(data + QStringLiteral("TAVQueries.mdb"), QStringLiteral("TAVQueries"));
    SetDatabaseAlias(false, QStringLiteral("TAVWork"), data + QStringLiteral("TAVWork.mdb"));
    SetDatabaseAlias(true, QStringLiteral("TavQueries"), data + QStringLiteral("TAVQueries.mdb"));
    SetConfigUserName(QString(), true);
    SetConfigDatabase(clPrivate, TavLocalDBName);
    SetConfigDatabase(clDataset, TavLocalDBName);
    // On the server the user and system configuration sit in the dataset's own database. With
    // files they sit in the separate clients and budgets file.
    SetConfigDatabase(clUser, server ? TavLocalDBName : TavCBDBName);
    SetConfigDatabase(clSystem, server ? TavLocalDBName : TavCBDBName);
    SetUserIsAdmin(true);

    std::printf("generating the 1x data ...\n");
    std::fflush(stdout);
    // Client numbers for the file engine, matching the ClientBudget rows inserted below. The
    // server branch replaces both.
    int first = 1, second = 3;
    std::unique_ptr<TNativeReader> native;
    std::function<void()> nativeSwitch;
    // Declared out here because the database it describes is dropped at the very end of main.
    TPgServer pg;
    if (server) {
        pg = ParsePgDescriptor(QStringLiteral("postgresql: ") + qEnvironmentVariable("TAV_PG_TEST"));
        // The process number in the name keeps two runs on one server from using the same
        // database.
        pg.Database = QStringLiteral("tav_bench_%1").arg(getpid());
        TServerDatasetSetup setup;
        setup.Server = pg;
        setup.SchemaFile = GetDBSchemaFileName();
        setup.Owner = GetWindowsUserName();
        setup.BusinessUnitName = QStringLiteral("North");
        PrepareServerDataset(setup);
        // From here on the generated rows belong to client 1000; client 1001 is the row added to
        // ClientBudget below.
        first = 1000;
        second = 1001;
        {
            TDbConnectParams p;
            p.Database = PgDescriptor(pg);
            p.Options << QStringLiteral("Shared=0");
            TDbConnectionPtr c = PostgresEngine().Connect(p);
            c->ExecuteText(QStringLiteral("INSERT INTO ClientBudget (ID, ChildType, ChildName, GUID, UserName) VALUES (1001, 'CLIENT', 'South', "
                                          "'{B0000000-0000-0000-0000-000000001001}', '%1')")
                               .arg(GetWindowsUserName()));
            c->ExecuteText(QStringLiteral("INSERT INTO UserClients (UserID, ClientID) VALUES (0, 1001)"));
            Generate(*c, first);
            // Gives the planner statistics on the rows just loaded. Program and peer query the
            // same tables, so both benefit alike.
            c->Execute(QStringLiteral("ANALYZE"));
        }
        EditionFlags.UseEnterprise = true;
        EditionFlags.SqlServerEdition = true;
        SetupServerAliases();
        // libpq takes dbname exactly as written and does not fold its case, so the name is put in
        // lower case here.
        QByteArray info = qgetenv("TAV_PG_TEST") + " dbname=" + pg.Database.toLower().toUtf8();
        native = std::make_unique<TLibpqReader>(info);
        // info is captured by value because it is local to this branch, while the function is
        // called later from bench.Run.
        nativeSwitch = [info] {
            // The floor of a switch: a connection to the server and one query of the dataset's rows.
            for (int client : {1000, 1001}) {
                PGconn* c = PQconnectdb(info.constData());
                PQclear(PQexec(c, QStringLiteral("SELECT COUNT(*) FROM fertrecs WHERE clientid = %1").arg(client).toUtf8().constData()));
                PQfinish(c);
            }
        };
    } else {
        // These are SQLite files in spite of the extension: the readers below open them with the
        // sqlite3 API.
        const QString main = data + QStringLiteral("TAV.mdb"), other = data + QStringLiteral("Clients/CLIENT1.MDB");
        Build(main, QStringLiteral("TAV"));
        // The second client gets the schema but none of the generated rows, so the switches
        // alternate between a full dataset and one without them.
        Build(other, QStringLiteral("TAV"));
        Build(data + QStringLiteral("ClientsAndBudgets.mdb"), QStringLiteral("TAVClientsAndBudgets"));
        {
            TDbConnectParams p;
            p.Database = main;
            TDbConnectionPtr c = SqliteEngine().Connect(p);
            Generate(*c, first);
            c->Execute(QStringLiteral("ANALYZE"));
        }
        // The connections used for loading are closed, so the program starts with its own.
        Session()->DropConnections();
        SetDatabaseAlias(false, QStringLiteral("TAV"), main);
        SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), data + QStringLiteral("ClientsAndBudgets.mdb"));
        EditionFlags.UseMultiClient = true;
        GetMultiClient();
        // ID 1 is the client in the main file and ID 3, added next, the one in CLIENT1.MDB. These
        // are the values of first and second that SwitchToClient is given.
        ExecuteSQLAlias(
            QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (1, 'TAV.MDB', 'TAV.mdb', 'CLIENT', 'North')"),
            TavCBDBName);
        ExecuteSQLAlias(QStringLiteral(
                            "INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (3, 'TAV.MDB', 'CLIENT1.MDB', 'CLIENT', 'South')"),
                        TavCBDBName);
        native = std::make_unique<TSqliteReader>(main);
        // The paths are copied into the function because main and other end with this branch.
        nativeSwitch = [main, other] {
            // The floor of a switch: both files opened and one query of each.
            for (const QString& file : {main, other}) {
                sqlite3* db = nullptr;
                sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM FertRecs", -1, &st, nullptr);
                sqlite3_step(st);
                sqlite3_finalize(st);
                sqlite3_close(db);
            }
        };
    }
    // The first switch to each brings it up to date; the timed ones follow.
    SwitchToClient(second, {}, {});
    // The generated client comes last so that it is the current one when the connection is taken
    // below.
    SwitchToClient(first, {}, {});
    TDbConnection& engine = *Lists()->TavDatabase->Connection();

    // The Farms and Paddocks List: the form's tree built from the dataset.
    const QString listSql = QStringLiteral("SELECT Farms.FarmID, Farms.Farm, PdkStats.PdkID, PdkStats.Pdk FROM Farms INNER JOIN PdkStats ON "
                                           "Farms.FarmID = PdkStats.FarmID WHERE (Farms.FarmID <> -20) AND (Farms.ClientID = %1) "
                                           "ORDER BY Farms.Farm, PdkStats.Pdk")
                                .arg(first);
    // The join leaves out farms without paddocks, so the farms are also queried on their own.
    const QString farmsSql = QStringLiteral("SELECT Farms.Farm, Farms.FarmID FROM Farms WHERE (Farms.FarmID <> -20) AND (Farms.ClientID = %1) "
                                            "ORDER BY Farms.Farm")
                                 .arg(first);
    // Translated once and outside the timed code, so the peer is not charged for the dataset
    // layer's translation.
    const QString listNative = EngineSql(engine, listSql), farmsNative = EngineSql(engine, farmsSql);
    // Filled in by the timed work and printed at the end. It stays 0 if the pair is not run.
    int nodes = 0;
    bench.Add({"Farms and Paddocks List opened / its SQL filling a QTreeWidget",
               {{}, [&] {
                    TPdkStatsForm form;
                    form.BuildTree();
                    nodes = form.PdkList->topLevelItemCount();
                }},
               {{}, [&] {
                    QTreeWidget tree;
                    QTreeWidgetItem* farm = nullptr;
                    QString last;
                    native->Read(listNative, [&](const std::vector<QString>& v) {
                        // A new farm item starts whenever the farm number changes. That works only
                        // because the rows are sorted by farm name and the names are unique, which
                        // keeps the 40 paddocks of a farm together.
                        if (!farm || v[0] != last) {
                            farm = new QTreeWidgetItem(&tree, QStringList{v[1].trimmed()});
                            last = v[0];
                        }
                        new QTreeWidgetItem(farm, QStringList{v[3].trimmed()});
                    });
                    // The rows are read and thrown away; only the cost of the second query is
                    // wanted.
                    native->Read(farmsNative, [&](const std::vector<QString>&) {});
                    tree.expandAll();
                }},
               5,
               "2x"});

    // The Products Consumed report of one season: its query read through as the report reads it.
    const QString reportSql = ProductsConsumedSQL(0, 2, 2023, 0, 0);
    const QString reportNative = EngineSql(engine, reportSql);
    double total = 0;
    bench.Add({"Products Consumed of a season read / its SQL alone",
               {{}, [&] {
                    TkxQuery q;
                    q.SetDatabaseName(TavLocalDBName);
                    q.SetSQLText(reportSql);
                    q.Open();
                    double sum = 0;
                    // The field is looked up once, so the loop measures reading rows and not
                    // searching for a name.
                    TField* qty = q.FieldByName(QStringLiteral("Qty"));
                    for (q.First(); !q.Eof(); q.Next())
                        sum += qty->AsFloat();
                    total = sum;
                }},
               {{}, [&] {
                    double sum = 0;
                    // Columns are counted from 0, so v[8] is the ninth column of the report's SQL
                    // and has to remain the quantity. An empty value counts as 0.
                    native->Read(reportNative, [&](const std::vector<QString>& v) { sum += v[8].toDouble(); });
                }},
               5,
               "2x"});

    // The switch between the two datasets.
    int next = second;
    bench.Add({"switch of client datasets / connecting and one query each",
               {{}, [&] {
                    // Each run goes to the client that is not current, starting with second.
                    // Asking for the same client twice would not be a switch.
                    SwitchToClient(next, {}, {});
                    next = next == first ? second : first;
                }},
               {{}, [&] { nativeSwitch(); }},
               7,
               "2x; 10x data within 11x the time (note: a switch under 0.5 s)"});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    // Logging starts after the two preparatory switches, so their steps do not enter the medians
    // below.
    SetDebugLogging(true);
    InitDebugLog();
    bench.Run();
    // The steps of the switches, from the debug log.
    QFile log(DebugLogFileName());
    // Each step name collects one time for each occurrence in the log. If the log cannot be opened
    // the map stays empty and only the heading is printed.
    std::map<std::string, std::vector<double>> steps;
    if (log.open(QIODevice::ReadOnly)) {
        // A line containing "Step Open took 12.5 ms" gives the name "Open" and the time 12.5.
        // Lines of any other form are skipped.
        const QRegularExpression line(QStringLiteral("Step (\\w+) took ([0-9.]+) ms"));
        for (const QString& text : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = line.match(text);
            if (m.hasMatch())
                steps[m.captured(1).toStdString()].push_back(m.captured(2).toDouble());
        }
    }
    std::printf("steps of a switch (median ms, from the debug log):\n");
    for (const auto& [name, times] : steps)
        std::printf("  %-22s %8.1f\n", name.c_str(), Median(times));
    std::printf("(%d farms in the list, %.0f units in the report's season)\n", nodes, total);
    // The order matters from here: PostgreSQL refuses to drop a database that still has sessions,
    // so the program's modules, the pooled connections and the peer's reader all go first.
    FreeGlobalDataModules();
    Session()->DropConnections();
    native.reset();
    if (server)
        DropServerDatabase(pg);
    SetModalHandler(nullptr);
    return 0;
}
