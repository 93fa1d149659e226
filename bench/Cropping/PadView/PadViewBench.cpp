// The Paddock Activities Diary over 100,000 cropping records (300 paddocks, five seasons, seven kinds
// of record in jobs of ten, a tenth of them plans and a tenth recommendations), in a dataset made
// from the shipped schema with its diary flags rebuilt by the program: a date clicked (both grids
// filled), a season's date tree filled, and the diary gone to a date (the years, the tree and the
// date's grids). The peer reads the same rows with the sqlite3 C API from a copy of the dataset
// (each record table indexed on its date, as the schema makes them): the day's flags and the day's
// shown records by indexed queries, the season's flags by the key; so the ratio is what the diary
// adds to the floor. Both sides count the rows and dates they read in each round; the program ends
// with an error when the counts differ.
//
//   bench_PadView [--scale=10]    ten times the records (1,000,000)

#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Cropping/Entry/PadView.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Rtl/Object.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstring>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

constexpr int Paddocks = 300;
constexpr int Seasons = 5;
constexpr int FirstSeason = 2021;
constexpr int JobSize = 10;
const char* const Tables[] = {"FertRecs", "ChemRecs", "MachRecs", "ManuRecs", "IrriRecs", "SundRecs", "CropRecs"};

using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

void Exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.constData(), error ? error : "?");
        std::exit(1);
    }
}

bool HasColumn(sqlite3* db, const char* table, const char* column)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info(%1)").arg(QString::fromLatin1(table)).toUtf8().constData(), -1, &st, nullptr);
    bool found = false;
    while (!found && sqlite3_step(st) == SQLITE_ROW)
        found = sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), column) == 0;
    sqlite3_finalize(st);
    return found;
}

// The farm, its paddocks, a recommendation, one fertiliser and the records: each job ten records of
// one kind on ten paddocks on one day; in every season every tenth job a plan (plans are linked to the
// dataset's own plan row, -1), the next a recommendation.
void Fill(const QString& file, int records)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, "BEGIN");
    Exec(db, "INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')");
    Exec(db, "INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits) VALUES (1, 501, 'Urea', 1, 100, 3, 2)");
    Exec(db, "INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, StartOrRecheckedDate, EndDate) VALUES (1, 3, 'Advice', 1, 44197, 46022)");
    for (int p = 0; p < Paddocks; ++p)
        Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, %1, 1, 'Paddock %2', "
                                "100, 100, 100, -1)")
                     .arg(100 + p)
                     .arg(p, 4, 10, QLatin1Char('0'))
                     .toUtf8());
    std::vector<sqlite3_stmt*> inserts;
    for (const char* table : Tables) {
        const bool con = HasColumn(db, table, "ConID");
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (ClientID, JobNo, PdkID, [Year], CropCode, Area, PABRID, TheDate, TotCst, YrPercent%2) "
                                              "VALUES (1, ?, ?, ?, 'A', 100, ?, ?, 50, 100%3)")
                                   .arg(QString::fromLatin1(table), con ? QStringLiteral(", ConID, Rate") : QString(),
                                        con ? QStringLiteral(", 501, 80") : QString())
                                   .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.constData(), sqlite3_errmsg(db));
            std::exit(1);
        }
        inserts.push_back(st);
    }
    const int jobs = records / JobSize;
    for (int job = 0; job < jobs; ++job) {
        sqlite3_stmt* st = inserts[size_t(job % 7)];
        const int season = FirstSeason + job % Seasons;
        const double day = double(EncodeDate(season, 1, 1)) + (job * 7 / Seasons) % 365;
        const QByteArray year = QByteArray::number(season);
        // The season's own job count picks the mode, so that every season has its plans and recommendations.
        const int nth = (job / Seasons) % 10;
        const int pabr = nth == 3 ? -1 : nth == 4 ? 3 : 0;
        for (int r = 0; r < JobSize; ++r) {
            sqlite3_bind_int(st, 1, job + 1);
            sqlite3_bind_int(st, 2, 100 + (job * JobSize + r) % Paddocks);
            sqlite3_bind_text(st, 3, year.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 4, pabr);
            sqlite3_bind_double(st, 5, day);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    for (sqlite3_stmt* st : inserts)
        sqlite3_finalize(st);
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The peer's copy: the same rows, with an index on each record table's date (the schema's own, made
// here when the schema has none).
void MakePeerCopy(const QString& file, const QString& copy)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("VACUUM INTO '%1'").arg(copy).toUtf8());
    sqlite3_close(db);
    sqlite3_open(copy.toUtf8().constData(), &db);
    for (const char* table : Tables)
        Exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1.TheDate\" ON %1 (TheDate)").arg(QString::fromLatin1(table)).toUtf8());
    Exec(db, "ANALYZE");
    sqlite3_close(db);
}

// The peer: the day's flags by the key, then each flagged kind's records of the day by the date's
// index with their paddocks' names, read through: the records the diary shows, those whose plan row
// makes them actuals, plans or recommendations.
class TPeer {
public:
    explicit TPeer(const QString& file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &FDb, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(FDb, "SELECT * FROM PA_Diary WHERE ClientID = 1 AND TheDate = ?", -1, &FDay, nullptr);
        sqlite3_prepare_v2(FDb, "SELECT * FROM PA_Diary WHERE ClientID = 1 AND TheDate >= ? AND TheDate < ? ORDER BY TheDate DESC", -1, &FSeason, nullptr);
        sqlite3_prepare_v2(FDb, "SELECT DISTINCT CAST(strftime('%Y', TheDate + 2415018.5) AS INTEGER) FROM PA_Diary ORDER BY 1 DESC", -1, &FYears, nullptr);
        for (const char* table : Tables) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(FDb,
                               QStringLiteral("SELECT r.*, p.Pdk FROM %1 r INNER JOIN PABR b ON b.PABRID = r.PABRID LEFT JOIN PdkStats p ON p.PdkID = r.PdkID "
                                              "WHERE r.TheDate = ? AND b.PABRType IN (0, 1, 2) ORDER BY r.JobNo")
                                   .arg(QString::fromLatin1(table))
                                   .toUtf8()
                                   .constData(),
                               -1, &st, nullptr);
            FRecords.push_back(st);
        }
    }
    ~TPeer()
    {
        for (sqlite3_stmt* st : FRecords)
            sqlite3_finalize(st);
        sqlite3_finalize(FDay);
        sqlite3_finalize(FSeason);
        sqlite3_finalize(FYears);
        sqlite3_close(FDb);
    }
    // The day's shown records of every kind flagged on it.
    int Day(double day)
    {
        int rows = 0;
        sqlite3_bind_double(FDay, 1, day);
        if (sqlite3_step(FDay) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(FDay);
            for (size_t t = 0; t < std::size(Tables); ++t)
                for (int c = 0; c < columns; ++c) {
                    const char* name = sqlite3_column_name(FDay, c);
                    if (sqlite3_strnicmp(name, Tables[t], int(std::strlen(Tables[t]))) != 0 || sqlite3_column_int(FDay, c) == 0)
                        continue;
                    rows += ReadThrough(FRecords[t], day);
                    break;
                }
        }
        sqlite3_reset(FDay);
        return rows;
    }
    // The season's days with their flags, newest first.
    int Season(int year)
    {
        sqlite3_bind_double(FSeason, 1, double(EncodeDate(year, 1, 1)));
        sqlite3_bind_double(FSeason, 2, double(EncodeDate(year + 1, 1, 1)));
        int days = 0;
        while (sqlite3_step(FSeason) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(FSeason); ++c)
                Sink += sqlite3_column_int(FSeason, c);
            ++days;
        }
        sqlite3_reset(FSeason);
        return days;
    }
    int Years()
    {
        int years = 0;
        while (sqlite3_step(FYears) == SQLITE_ROW)
            Sink += sqlite3_column_int(FYears, 0), ++years;
        sqlite3_reset(FYears);
        return years;
    }
    long long Sink = 0;

private:
    int ReadThrough(sqlite3_stmt* st, double day)
    {
        sqlite3_bind_double(st, 1, day);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (const unsigned char* text = sqlite3_column_text(st, c))
                    Sink += text[0];
            ++rows;
        }
        sqlite3_reset(st);
        return rows;
    }
    sqlite3* FDb = nullptr;
    sqlite3_stmt* FDay = nullptr;
    sqlite3_stmt* FSeason = nullptr;
    sqlite3_stmt* FYears = nullptr;
    std::vector<sqlite3_stmt*> FRecords;
};

// The date nodes of the tree, newest first.
std::vector<int> DateNodes(TPadViewForm* form)
{
    std::vector<int> nodes;
    for (int i = 1; i <= form->DateList->ItemCount(); ++i)
        if (form->DateList->Items(i)->GetLevel() == 2)
            nodes.push_back(i);
    return nodes;
}

// The record rows of both grids (a row object each; an empty grid keeps one blank row).
int GridRows(TPadViewForm* form)
{
    int rows = 0;
    for (TkxCellGrid* grid : {form->RecList, form->RecommendationsGrid})
        for (int r = 1; r < grid->RowCount(); ++r)
            rows += grid->Objects(3, r) ? 1 : 0;
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int scale = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--scale=", 8) == 0)
            scale = std::max(1, std::atoi(argv[i] + 8));
    const int records = 100000 * scale;
    const std::string title = "The Paddock Activities Diary over " + std::to_string(records) +
                              " records: a date's grids, a season's date tree, a date gone to, against the same day's indexed queries";
    TPairBench bench(title.c_str());
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { Fill(file, records); });
    ValidatePAD(-1, 0, 0);
    const QString peerFile = data + QStringLiteral("peer.db");
    MakePeerCopy(main, peerFile);
    TPeer peer(peerFile);

    // The diary as the main window opens it, on the last season's middle.
    auto* form = new TPadViewForm(nullptr);
    form->resize(1200, 800);
    for (TMenuItem* item : {form->ShowFins, form->ShowActuals, form->ShowPlans, form->ShowRecommendations})
        item->SetChecked(true);
    form->LoadDiaryLayout();
    form->ApplyShowOptions();
    const int lastSeason = FirstSeason + Seasons - 1;
    form->GotoDate(EncodeDate(lastSeason, 7, 1));
    std::vector<int> nodes = DateNodes(form);
    if (nodes.size() < 300 || GridRows(form) <= 0) {
        std::fprintf(stderr, "the diary listed %d dates and %d rows\n", int(nodes.size()), GridRows(form));
        return 1;
    }

    // Each side walks the same dates and seasons in the same order, from the first of each pair's
    // own, so that a pair run alone looks at the dates it looks at in the full run. Each round's count
    // of rows or dates is kept, and the two sides' counts are compared at the end.
    std::vector<int> shown, read, dates, days, gone, floorRows;
    size_t projectNode = 0, peerNode = 0;
    const auto dayOf = [form](int node) { return double(ObjToInt(form->DateList->Items(node)->Data)); };
    bench.Add({"a date clicked: both grids / the day's indexed queries",
               {{}, [&] {
                    const int node = nodes[projectNode++ % nodes.size()];
                    form->DateList->SetSelectedItem(node);
                    form->DateListClick();
                    shown.push_back(GridRows(form));
                }},
               {{}, [&] { read.push_back(peer.Day(dayOf(nodes[peerNode++ % nodes.size()]))); }},
               9,
               "3x; 10x data within 11x the time (note: under 200 ms)"});

    int projectSeason = 0, peerSeason = 0;
    bench.Add({"a season's date tree / the season's flags by the key",
               {{}, [&] {
                    const QString year = QString::number(FirstSeason + projectSeason++ % Seasons);
                    form->YearList->SetItemIndex(form->YearList->Items().IndexOf(year));
                    form->FillDateList();
                    dates.push_back(int(DateNodes(form).size()));
                }},
               {{}, [&] { days.push_back(peer.Season(FirstSeason + peerSeason++ % Seasons)); }},
               7,
               "3x; 10x data within 11x the time (note: under 200 ms)"});

    int projectGone = 0, peerGone = 0;
    bench.Add({"the diary gone to a date: years, tree, grids / the same queries",
               {{}, [&] {
                    // The season chosen last is the one the diary goes to first: choose the date's.
                    const int year = FirstSeason + projectGone++ % Seasons;
                    DiarySelectedYear() = QString::number(year);
                    form->GotoDate(EncodeDate(year, 3, 15));
                    gone.push_back(GridRows(form));
                }},
               {{}, [&] {
                    const int year = FirstSeason + peerGone++ % Seasons;
                    peer.Years();
                    peer.Season(year);
                    floorRows.push_back(peer.Day(double(EncodeDate(year, 3, 15))));
                }},
               7,
               "3x; 10x data within 11x the time (note: under 200 ms)"});

    if (!bench.ParseOptions(argc, argv))
        return 0;
    if (bench.Memory()) {
        // Each side in a child of its own, before anything is timed: the diary gone to a date.
        const TMemory ours = MeasureMemory([form] { form->GotoDate(EncodeDate(FirstSeason + 1, 3, 15)); });
        const TMemory floor = MeasureMemory([&peer] {
            peer.Years();
            peer.Season(FirstSeason + 1);
            peer.Day(double(EncodeDate(FirstSeason + 1, 3, 15)));
        });
        std::printf("peak resident growth going to a date: project %lld KB, peer %lld KB\n", ours.Peak / 1024, floor.Peak / 1024);
    }
    bench.Run();
    const auto last = [](const std::vector<int>& v) { return v.empty() ? 0 : v.back(); };
    std::printf("records: %d, diary days: %d; rows of the last date shown: %d (peer %d); dates of the last season: %d (peer %d); rows after going "
                "to a date: %d (peer %d)\n",
                records, GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM PA_Diary")), last(shown), last(read), last(dates), last(days),
                last(gone), last(floorRows));
    // Both sides must have read the same rows in every round that both ran.
    int differ = 0;
    const auto compare = [&differ](const char* what, const std::vector<int>& project, const std::vector<int>& floor) {
        for (size_t r = 0; r < std::min(project.size(), floor.size()); ++r)
            if (project[r] != floor[r]) {
                std::fprintf(stderr, "%s, round %zu: project %d, peer %d\n", what, r + 1, project[r], floor[r]);
                ++differ;
            }
    };
    compare("rows of a date clicked", shown, read);
    compare("dates of a season", dates, days);
    compare("rows after going to a date", gone, floorRows);
    delete form;
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return differ ? 1 : 0;
}
