// Recalculating all crop and paddock-season totals, and rebuilding every diary flag, of a dataset of
// 200 paddocks over 10 seasons with 50,000 cropping records, against the floor of the same work: the
// sums and the days read by grouped queries of the sqlite3 C API (and, for the flags, written back).

#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

// Builds a throwaway dataset, runs the program's own recalculation over it and times that beside
// plain SQL on the same tables. main hands Fill to OpenProgramDatasets as a callback and gets back
// the path of the main file. The program reaches that file through its own data layer, while
// GroupedSums and GroupedDays each open and close a connection of their own. The season range in
// Formulae has to be written after the data is open and before the first recalculation. The row
// counts printed at the end are read back through the program's layer.
constexpr int Paddocks = 200;
constexpr int Seasons = 10;
constexpr int FirstSeason = 2015;
constexpr int Records = 50000;

using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

// Any result but SQLITE_OK ends the process, so a failed insert cannot leave a smaller dataset
// that is then timed as if it were whole.
void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        std::exit(1);
    }
}

// The paddocks, one main-crop sowing per paddock-season and the other records spread over the
// paddock-seasons, the record kinds and the days of each season.
void Fill(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // One transaction holds all the inserts. Without it SQLite would commit after each statement,
    // and filling 50,000 records would take far longer.
    Exec(db, "BEGIN");
    Exec(db, "INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, AArea, Size, IsCurrent) VALUES (1, ?, 1, ?, 100, 100, -1)", -1, &st,
                       nullptr);
    for (int p = 0; p < Paddocks; ++p) {
        sqlite3_bind_int(st, 1, 100 + p);
        const QByteArray name = QStringLiteral("Paddock %1").arg(p, 3, 10, QLatin1Char('0')).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text. The binding outlives name, which is
        // destroyed at the end of each pass.
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        // A stepped statement has to be reset before it can be bound and stepped again. The old
        // bindings survive the reset and are overwritten in the next pass.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const char* tables[] = {"FertRecs", "ChemRecs", "MachRecs", "ManuRecs", "IrriRecs", "SundRecs", "HarvRecs"};
    int job = 1;
    const int sowings = Paddocks * Seasons;
    for (int i = 0; i < Records; ++i) {
        // The first 200 * 10 = 2000 records are the sowings and go to CropRecs; the other 48,000
        // are dealt in turn to the seven tables above.
        const bool sowing = i < sowings;
        const char* table = sowing ? "CropRecs" : tables[i % 7];
        const int pdk = 100 + i % Paddocks;
        // The season moves on after each full pass over the paddocks: i = 1 is paddock 101 in
        // 2015, i = 200 is paddock 100 in 2016, and i = 2000 is back at paddock 100 in 2015. The
        // sowings therefore meet each paddock-season exactly once.
        const int season = FirstSeason + (i / Paddocks) % Seasons;
        // 7 and 365 have no common factor, so the offsets reach each value from 0 to 364. The
        // largest still falls in the season's own year, leap year or not.
        const double day = double(EncodeDate(season, 1, 1)) + (i * 7) % 365;
        // The first arg call fills %1 and %2 together and each later one fills the lowest marker
        // left, so the calls must stay in marker order. The extra columns of %2 and the extra
        // values of %10 are chosen by the same tests and must change together. For i = 2001 the
        // row goes to HarvRecs as job 2002 with crop code '#', area 100, cost 101, and 20 units at
        // 150.
        const QByteArray sql =
            QStringLiteral("INSERT INTO %1 (ClientID, JobNo, PdkID, [Year], CropCode, Area, PABRID, TheDate, TotCst, YrPercent%2) VALUES (1, %3, %4, "
                           "'%5', '%6', %7, 0, %8, %9, 100%10)")
                .arg(QString::fromLatin1(table),
                     sowing ? QStringLiteral(", MainCrop, CropID, VarietyID")
                            : QString::fromLatin1(table) == QLatin1String("MachRecs") ? QStringLiteral(", OHeads, Fuel, Labour, Contract")
                            : QString::fromLatin1(table) == QLatin1String("ManuRecs") ? QStringLiteral(", Labour, Contract")
                            : QString::fromLatin1(table) == QLatin1String("HarvRecs") ? QStringLiteral(", TotUnits, UnitPrice")
                                                                                      : QString())
                .arg(job++)
                .arg(pdk)
                .arg(season)
                .arg(sowing || i % 3 ? QStringLiteral("A") : QStringLiteral("#"))
                .arg(sowing ? 60 : 100)
                .arg(day, 0, 'f', 0)
                .arg(100 + i % 50)
                .arg(sowing ? QStringLiteral(", -1, 1, 1")
                            : QString::fromLatin1(table) == QLatin1String("MachRecs") ? QStringLiteral(", 5, 3, 2, 1")
                            : QString::fromLatin1(table) == QLatin1String("ManuRecs") ? QStringLiteral(", 2, 1")
                            : QString::fromLatin1(table) == QLatin1String("HarvRecs") ? QStringLiteral(", 20, 150")
                                                                                      : QString())
                .toUtf8();
        Exec(db, sql.constData());
    }
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The floor of the recalculation: the crop and paddock-season sums of every record table by grouped
// queries, read through.
double GroupedSums(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    double total = 0;
    // Fill writes PABRID 0 in each record, so the filter drops none of them. A machinery record
    // adds 5 * 100 * 100 * 0.01 = 500 to the first sum of its group.
    for (const char* sql : {
             "SELECT PdkID, Year, CropCode, SUM(TotCst), SUM(Area) FROM FertRecs WHERE PABRID = 0 GROUP BY PdkID, Year, CropCode",
             "SELECT PdkID, Year, CropCode, SUM(TotCst), SUM(Area) FROM ChemRecs WHERE PABRID = 0 GROUP BY PdkID, Year, CropCode",
             "SELECT PdkID, Year, CropCode, SUM(TotCst), SUM(Area) FROM IrriRecs WHERE PABRID = 0 GROUP BY PdkID, Year, CropCode",
             "SELECT PdkID, Year, CropCode, SUM(TotCst), SUM(Area) FROM SundRecs WHERE PABRID = 0 GROUP BY PdkID, Year, CropCode",
             "SELECT PdkID, Year, CropCode, SUM(TotCst), SUM(MainCrop) FROM CropRecs WHERE PABRID = 0 GROUP BY PdkID, Year, CropCode",
             "SELECT PdkID, Year, CropCode, SUM(OHeads * Area * YrPercent * 0.01), SUM(Fuel * Area), SUM(Labour * Area), SUM(Contract * Area) "
             "FROM MachRecs WHERE PABRID = 0 GROUP BY PdkID, Year, CropCode",
             "SELECT PdkID, Year, CropCode, SUM(Labour * Area), SUM(Contract * Area) FROM ManuRecs WHERE PABRID = 0 GROUP BY PdkID, Year, CropCode",
             "SELECT PdkID, Year, CropCode, SUM(TotUnits), SUM(UnitPrice * TotUnits) FROM HarvRecs WHERE PABRID = 0 GROUP BY PdkID, Year, CropCode",
         }) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        // Column 3 is the first sum of each query. The further sums are not fetched, but the
        // engine has computed them by the time the row is returned.
        while (sqlite3_step(st) == SQLITE_ROW)
            total += sqlite3_column_double(st, 3);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return total;
}

// The floor of the flag rebuild: the days of every record table grouped, written back one row a day.
int GroupedDays(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, "BEGIN");
    // Starting from an empty table makes each run do the same work, whatever the run before it
    // left there.
    Exec(db, "DELETE FROM PA_Diary");
    int rows = 0;
    for (const char* table : {"FertRecs", "ChemRecs", "MachRecs", "ManuRecs", "IrriRecs", "SundRecs", "HarvRecs", "CropRecs"}) {
        // The diary column has the name of its record table, so %1 stands for both. The first
        // table with records on a day inserts that day's row; a later table hits the conflict on
        // client and date and only sets its own column. This needs a unique key on (ClientID,
        // TheDate).
        const QByteArray sql = QStringLiteral("INSERT INTO PA_Diary (ClientID, TheDate, %1) SELECT 1, TheDate, -1 FROM %1 GROUP BY TheDate "
                                              "ON CONFLICT (ClientID, TheDate) DO UPDATE SET %1 = -1")
                                   .arg(QString::fromLatin1(table))
                                   .toUtf8();
        Exec(db, sql.constData());
        // sqlite3_changes counts updated rows as well as inserted ones, so a day found in three
        // tables adds 3. The result is a number of table-days, not of diary rows.
        rows += sqlite3_changes(db);
    }
    Exec(db, "COMMIT");
    sqlite3_close(db);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is made, so this has to come first.
    // With it the forms need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("Totals of 200 paddocks over 10 seasons with 50,000 cropping records against grouped queries of the C API");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    // The handler is a local object, which is why it is taken out again before main returns.
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { Fill(file); });
    // The years are literals that must cover FirstSeason to FirstSeason + Seasons - 1, here 2015
    // to 2024. Change them together with those constants.
    ExecuteSQL(QStringLiteral("UPDATE Formulae SET Year1 = '2015', Year2 = '2024'"));

    // A new form is made for each run, so its construction and destruction count towards the
    // measured work.
    const auto recalculate = [] {
        TCalcTotalsForm form;
        form.Job = ctAllTotals;
        form.FormVisible = false;
        form.Run();
    };
    bench.Add({"recalculate all totals / grouped sums of the records",
               {{}, recalculate},
               {{}, [&main] { GroupedSums(main); }},
               3,
               "within 5 times",
               double(Paddocks * Seasons)});
    bench.Add({"rebuild every diary flag / grouped days written back",
               {{}, [] { ValidatePAD(-1, 0, 0); }},
               {{}, [&main] { GroupedDays(main); }},
               5,
               "5x; 10x data within 11x the time (note: the rebuild under 2 s)"});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    // The data has 200 * 10 = 2000 paddock-seasons, a figure to hold the first count against.
    std::printf("paddock-seasons: %d, crop rows: %d, diary days: %d\n",
                GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM FPYStats")), GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropStats")),
                GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM PA_Diary")));
    // The data modules are released while the application object and the temporary directory still
    // exist, since both go only when main returns.
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
