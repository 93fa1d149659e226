// The rainfall recording screen opened on the newest year of a station, and "Refresh Rainfall Data"
// run on it, for a station of 10 and one of 100 years of daily rainfall shaped like a farm's (rain on
// about a third of the days), against the floor of the same reads and writes with prepared statements
// of the sqlite3 C API: the station-year outline, the year's monthly row and day rows, and for the
// refresh each day row's totals, its days' weather rows, the month's totals and the year's, and the
// station's long-term averages, in one transaction.

#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "bench/Rainfall/DayRain.h"
#include "Rainfall/frmRainfall.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

namespace {

// Fill makes this the newest year of both stations, so the 10-year station runs from 2010 and the
// 100-year one from 1920. The peer's SQL repeats the year as the literal 2019 in ShowYear and
// Refresh, so a change here has to be made there too.
constexpr int LastYear = 2019;
// The two stations: their IDs and their years of records.
constexpr int TenYears = 1, HundredYears = 2;
int YearsOf(int gauge)
{
    return gauge == TenYears ? 10 : 100;
}

// The names are also pieces of column names (JanTot, JanWet, LtJan), and a name's index is its
// month number less one, so neither spelling nor order may change.
const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A statement that does not compile ends the program, so callers use the result unchecked. The
// caller owns it and must finalize it.
sqlite3_stmt* Prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), sqlite3_errmsg(db));
        std::exit(1);
    }
    return st;
}

// Both stations' day rows with their totals, and the monthly rows they add up to.
void Fill(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // One transaction for all the inserts; without it SQLite would commit after each row.
    Exec(db, QStringLiteral("BEGIN"));
    // The order of these lists fixes the parameter numbers bound below. Six columns stand before
    // Day1, so day d is parameter 6 + d. In the monthly list five stand before JanTot.
    QStringList dayColumns{QStringLiteral("ClientID"), QStringLiteral("GaugeID"), QStringLiteral("[Year]"), QStringLiteral("[Month]"),
                           QStringLiteral("Wets"), QStringLiteral("MonthTot")};
    QStringList monthColumns{QStringLiteral("ClientID"), QStringLiteral("GaugeID"), QStringLiteral("[Year]"), QStringLiteral("Rain"),
                             QStringLiteral("Gsr")};
    for (int d = 1; d <= 31; ++d)
        dayColumns << QStringLiteral("Day%1").arg(d);
    for (const char* m : Months)
        monthColumns << QLatin1String(m) + QStringLiteral("Tot") << QLatin1String(m) + QStringLiteral("Wet");
    // One question mark per column, so marks(3) gives "?,?,?".
    const auto marks = [](int n) { return QStringList(qsizetype(n), QStringLiteral("?")).join(QLatin1Char(',')); };
    sqlite3_stmt* day = Prepare(db, QStringLiteral("INSERT INTO DayTotal (%1) VALUES (%2)").arg(dayColumns.join(QLatin1Char(',')), marks(int(dayColumns.size()))));
    sqlite3_stmt* month =
        Prepare(db, QStringLiteral("INSERT INTO MonthTot (%1) VALUES (%2)").arg(monthColumns.join(QLatin1Char(',')), marks(int(monthColumns.size()))));
    for (int gauge : {TenYears, HundredYears}) {
        Exec(db, QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, SamplingInterval) VALUES (1, %1, 'Gauge %1', 10)").arg(gauge));
        for (int y = LastYear - YearsOf(gauge) + 1; y <= LastYear; ++y) {
            // The year is bound as text, and the peer's queries on DayTotal and MonthTot compare
            // it with text as well.
            const QByteArray year = QByteArray::number(y);
            double rain = 0, gsr = 0;
            std::array<double, 12> totals{};
            std::array<int, 12> wets{};
            for (int m = 1; m <= 12; ++m) {
                sqlite3_bind_int(day, 1, 1);
                sqlite3_bind_int(day, 2, gauge);
                sqlite3_bind_text(day, 3, year.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(day, 4, m);
                for (int d = 1; d <= 31; ++d) {
                    // Every row fills all 31 day columns. Days past the month's end, such as Day30
                    // of February, are stored as 0 and not left null, so they add nothing to the
                    // total or the wet days.
                    const double r = d <= QDate(y, m, 1).daysInMonth() ? DayRain(gauge, y, m, d) : 0;
                    sqlite3_bind_double(day, 6 + d, r);
                    totals[size_t(m - 1)] += r;
                    wets[size_t(m - 1)] += r > 0 ? 1 : 0;
                }
                // Wets and MonthTot come before the days in the column list but can be bound only
                // now, when the day loop has added them up.
                sqlite3_bind_int(day, 5, wets[size_t(m - 1)]);
                sqlite3_bind_double(day, 6, totals[size_t(m - 1)]);
                sqlite3_step(day);
                sqlite3_reset(day);
                rain += totals[size_t(m - 1)];
                // Gsr takes April to October only. Refresh applies the same range with months
                // counted from 0, as 3 to 9.
                if (m >= 4 && m <= 10)
                    gsr += totals[size_t(m - 1)];
            }
            sqlite3_bind_int(month, 1, 1);
            sqlite3_bind_int(month, 2, gauge);
            sqlite3_bind_text(month, 3, year.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(month, 4, rain);
            sqlite3_bind_double(month, 5, gsr);
            for (int m = 0; m < 12; ++m) {
                // Each month has two neighbouring parameters: January 6 and 7, December 28 and 29,
                // which is the last of the 5 + 24 columns.
                sqlite3_bind_double(month, 6 + 2 * m, totals[size_t(m)]);
                sqlite3_bind_int(month, 7 + 2 * m, wets[size_t(m)]);
            }
            sqlite3_step(month);
            sqlite3_reset(month);
        }
    }
    // Both statements must be finalized before the close, because sqlite3_close refuses a
    // connection that still has statements.
    sqlite3_finalize(day);
    sqlite3_finalize(month);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// Every column of every row of the statement read, as a screen reads what it shows.
int ReadAll(sqlite3_stmt* st)
{
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Fetching each value makes SQLite deliver it as a screen would need it. Whatever is not
        // text is read as a number, and a null gives 0.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                (void)sqlite3_column_text(st, c);
            else
                (void)sqlite3_column_double(st, c);
        ++rows;
    }
    // The reset lets the caller bind and run the statement again; SQLite rejects new bindings on a
    // statement that has been stepped and not reset.
    sqlite3_reset(st);
    return rows;
}

// The floor of the screen: its own connection, the outline, the newest year's monthly row and day rows
// (read once more after a refresh, as the screen shows the year again).
class TPeerScreen {
public:
    TPeerScreen(const QString& file, int gauge) : FGauge(gauge)
    {
        sqlite3_open(file.toUtf8().constData(), &FDb);
        // Grouping leaves one line per station and year, newest year first. It covers both
        // stations whichever one is opened, so the filled data gives 10 + 100 = 110 lines each
        // time.
        FOutline = Prepare(FDb, QStringLiteral("SELECT RainGauges.Gauge, RainGauges.GaugeID, MonthTot.[Year] FROM RainGauges INNER JOIN MonthTot ON "
                                               "RainGauges.GaugeID = MonthTot.GaugeID GROUP BY RainGauges.Gauge, RainGauges.GaugeID, MonthTot.[Year] "
                                               "ORDER BY RainGauges.Gauge, MonthTot.[Year] DESC"));
        ReadAll(FOutline);
        ShowYear();
    }
    ~TPeerScreen()
    {
        // Finalizing a null statement does nothing, so members that were never prepared need no
        // test.
        for (sqlite3_stmt* st : {FOutline, FMonth, FDays})
            sqlite3_finalize(st);
        sqlite3_close(FDb);
    }
    void ShowYear()
    {
        // Prepared on the first call, from the constructor, and kept. The call at the end of
        // Refresh only binds and reads again.
        if (!FMonth) {
            FMonth = Prepare(FDb, QStringLiteral("SELECT * FROM MonthTot WHERE GaugeID = ?1 AND [Year] = ?2"));
            FDays = Prepare(FDb, QStringLiteral("SELECT * FROM DayTotal WHERE GaugeID = ?1 AND [Year] = ?2 ORDER BY ClientID, GaugeID, [Year], [Month]"));
        }
        for (sqlite3_stmt* st : {FMonth, FDays}) {
            sqlite3_bind_int(st, 1, FGauge);
            // SQLITE_STATIC spares a copy, which is allowed because the literal lives as long as
            // the program.
            sqlite3_bind_text(st, 2, "2019", -1, SQLITE_STATIC);
            ReadAll(st);
        }
    }
    // The year's day rows made again with their weather rows and month, and the long-term averages.
    void Refresh()
    {
        Exec(FDb, QStringLiteral("BEGIN"));
        // The key parameters ?1 to ?4 mean the same in find, update, remove and insert, so one
        // loop can bind all four. Rain is ?5 where it is written, and only insert has ?6, the
        // date.
        const char* where = " WHERE ClientID = 1 AND GaugeID = ?1 AND [Year] = ?2 AND MonthNumber = ?3 AND DayNumber = ?4";
        sqlite3_stmt* days = Prepare(FDb, QStringLiteral("SELECT * FROM DayTotal WHERE GaugeID = ?1 AND [Year] = '2019' ORDER BY [Month]"));
        sqlite3_stmt* dayRow = Prepare(FDb, QStringLiteral("UPDATE DayTotal SET Wets = ?1, MonthTot = ?2 WHERE GaugeID = ?3 AND [Year] = '2019' AND [Month] = ?4"));
        sqlite3_stmt* find = Prepare(FDb, QStringLiteral("SELECT DayNumber FROM WeatherStationData") + QLatin1String(where));
        sqlite3_stmt* update = Prepare(FDb, QStringLiteral("UPDATE WeatherStationData SET Rainfall = ?5") + QLatin1String(where));
        sqlite3_stmt* insert = Prepare(FDb, QStringLiteral("INSERT INTO WeatherStationData (ClientID, GaugeID, [Year], MonthNumber, DayNumber, TheDate, Rainfall) "
                                                           "VALUES (1, ?1, ?2, ?3, ?4, ?6, ?5)"));
        sqlite3_stmt* remove = Prepare(FDb, QStringLiteral("DELETE FROM WeatherStationData") + QLatin1String(where));
        std::array<sqlite3_stmt*, 12> month{};
        // Column names cannot be bound as parameters, so each month needs a statement of its own.
        // Both places of %1 take the month's name, as in JanTot and JanWet.
        for (int m = 0; m < 12; ++m)
            month[size_t(m)] = Prepare(FDb, QStringLiteral("UPDATE MonthTot SET %1Tot = ?1, %1Wet = ?2, Rain = ?3, Gsr = ?4 WHERE GaugeID = ?5 AND [Year] = '2019'")
                                                .arg(QLatin1String(Months[m])));
        sqlite3_bind_int(days, 1, FGauge);
        std::array<double, 12> totals{};
        const int monthColumn = Column(days, "Month");
        // Indexed by the day number itself, so element 0 stays unused. The columns are looked up
        // once here and not again for each row.
        std::array<int, 32> dayColumn{};
        for (int d = 1; d <= 31; ++d)
            dayColumn[size_t(d)] = Column(days, QStringLiteral("Day%1").arg(d).toLatin1().constData());
        while (sqlite3_step(days) == SQLITE_ROW) {
            const int m = sqlite3_column_int(days, monthColumn);
            double sum = 0;
            int wets = 0;
            for (int d = 1; d <= 31; ++d) {
                const double rain = sqlite3_column_double(days, dayColumn[size_t(d)]);
                sum += rain;
                wets += rain > 0 ? 1 : 0;
                // Only the weather row is skipped for a day that does not exist, such as 30
                // February; its value has already gone into the sum. For 2019 this leaves 365 days
                // with weather work.
                if (!QDate::isValid(LastYear, m, d))
                    continue;
                // A dry day keeps this choice: its weather row is deleted, and where there is none
                // the delete simply changes nothing. A wet day replaces it below with update or
                // insert.
                sqlite3_stmt* st = remove;
                for (sqlite3_stmt* s : {find, update, insert, remove}) {
                    sqlite3_bind_int(s, 1, FGauge);
                    sqlite3_bind_int(s, 2, LastYear);
                    sqlite3_bind_int(s, 3, m);
                    sqlite3_bind_int(s, 4, d);
                }
                if (rain > 0) {
                    const bool found = sqlite3_step(find) == SQLITE_ROW;
                    // Ends the lookup before the write, and makes find ready for the next day's
                    // bindings.
                    sqlite3_reset(find);
                    // A wet day already recorded is updated and keeps its TheDate; only a new row
                    // gets one. Since the day rows' rain does not change between refreshes, a
                    // later refresh finds the rows an earlier one inserted.
                    st = found ? update : insert;
                    sqlite3_bind_double(st, 5, rain);
                    if (!found)
                        sqlite3_bind_double(st, 6, double(EncodeDate(LastYear, m, d)));
                }
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            totals[size_t(m - 1)] = sum;
            sqlite3_bind_int(dayRow, 1, wets);
            sqlite3_bind_double(dayRow, 2, sum);
            sqlite3_bind_int(dayRow, 3, FGauge);
            sqlite3_bind_int(dayRow, 4, m);
            sqlite3_step(dayRow);
            sqlite3_reset(dayRow);
            // The year's sums are made again after each month, with months not yet reached
            // counting as 0. With 30 in January and 20 in February, Rain is written as 30 and then
            // 50. The full figures stand only after the last month's row, which is why the day
            // rows are read in month order.
            double rain = 0, gsr = 0;
            for (int i = 0; i < 12; ++i) {
                rain += totals[size_t(i)];
                gsr += i >= 3 && i <= 9 ? totals[size_t(i)] : 0;
            }
            sqlite3_stmt* st = month[size_t(m - 1)];
            sqlite3_bind_double(st, 1, sum);
            sqlite3_bind_int(st, 2, wets);
            sqlite3_bind_double(st, 3, rain);
            sqlite3_bind_double(st, 4, gsr);
            sqlite3_bind_int(st, 5, FGauge);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        // The old averages go first, so that the insert below leaves a single row for the station.
        Exec(FDb, QStringLiteral("DELETE FROM LngtRmav WHERE GaugeID = %1").arg(FGauge));
        QStringList wets;
        // A null in one month would make the whole sum null, and Avg would then leave that year
        // out; Coalesce counts such a month as 0.
        for (const char* m : Months)
            wets << QStringLiteral("Coalesce(%1Wet, 0)").arg(QLatin1String(m));
        QStringList averages{QStringLiteral("Avg(Rain)"), QStringLiteral("Avg(") + wets.join(QStringLiteral(" + ")) + QLatin1Char(')')};
        QStringList columns{QStringLiteral("LtRain"), QStringLiteral("LtWets")};
        // Both lists must grow in step, because the insert pairs them by position: Jan takes
        // Avg(JanTot) and LtJan takes Avg(JanWet).
        for (const char* m : Months) {
            averages << QStringLiteral("Avg(%1Tot)").arg(QLatin1String(m)) << QStringLiteral("Avg(%1Wet)").arg(QLatin1String(m));
            columns << QLatin1String(m) << QStringLiteral("Lt") + QLatin1String(m);
        }
        // GROUP BY also settles the empty case: a station with no monthly rows gets no averages
        // row, where a plain aggregate would insert one of nulls.
        Exec(FDb, QStringLiteral("INSERT INTO LngtRmav (ClientID, GaugeID, %1) SELECT 1, GaugeID, %2 FROM MonthTot WHERE GaugeID = %3 GROUP BY GaugeID")
                      .arg(columns.join(QLatin1Char(',')), averages.join(QLatin1Char(',')))
                      .arg(FGauge));
        for (sqlite3_stmt* st : {days, dayRow, find, update, insert, remove})
            sqlite3_finalize(st);
        for (sqlite3_stmt* st : month)
            sqlite3_finalize(st);
        Exec(FDb, QStringLiteral("COMMIT"));
        // The year is read again after the commit, so the read back belongs to the cost of a
        // refresh.
        ShowYear();
    }

private:
    static int Column(sqlite3_stmt* st, const char* name)
    {
        // The comparison ignores case. The name must be one of the statement's columns, since 0 is
        // also the number of the first.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (qstricmp(sqlite3_column_name(st, c), name) == 0)
                return c;
        return 0;
    }
    int FGauge;
    sqlite3* FDb = nullptr;
    sqlite3_stmt* FOutline = nullptr;
    sqlite3_stmt* FMonth = nullptr;
    sqlite3_stmt* FDays = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is made, because Qt picks its platform plugin while
    // constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("The recording screen opened on and refreshing 10 and 100 years of daily rainfall against the same reads and writes by the C API");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { Fill(file); });
    // The open and refresh rows share these two and hold them by reference, so they have to
    // outlive bench.Run.
    std::unique_ptr<TfrmRainfall> screen;
    std::unique_ptr<TPeerScreen> peer;
    for (int gauge : {TenYears, HundredYears}) {
        const std::string years = std::to_string(YearsOf(gauge)) + " years";
        // The first function of each pair drops the screen left by the round before, so that the
        // second builds one from nothing.
        bench.Add({"open on " + years + " / the same reads by the C API",
                   {[&screen] { screen.reset(); }, [&screen, gauge] {
                        screen = std::make_unique<TfrmRainfall>();
                        screen->Start(rpDaily, gauge, LastYear);
                    }},
                   {[&peer] { peer.reset(); }, [&peer, &main, gauge] { peer = std::make_unique<TPeerScreen>(main, gauge); }},
                   7,
                   "within 4 times; 100 years near 10 times the 10 at most",
                   0,
                   [&screen, &peer] {
                       screen.reset();
                       peer.reset();
                   }});
        // A refresh works on a screen already open, so one is made only if none exists. The
        // closing function at the end matters for that test: a 10-year screen left behind would be
        // taken for the 100-year one.
        bench.Add({"refresh on " + years + " / the same reads and writes by the C API",
                   {[&screen, gauge] {
                        if (!screen) {
                            screen = std::make_unique<TfrmRainfall>();
                            screen->Start(rpDaily, gauge, LastYear);
                        }
                    },
                    [&screen] { screen->RefreshRainfallData(); }},
                   {[&peer, &main, gauge] {
                        if (!peer)
                            peer = std::make_unique<TPeerScreen>(main, gauge);
                    },
                    [&peer] { peer->Refresh(); }},
                   7,
                   "within 4 times; 100 years near 10 times the 10 at most",
                   0,
                   [&screen, &peer] {
                       screen.reset();
                       peer.reset();
                   }});
    }
    if (!bench.ParseOptions(argc, argv))
        return 0;
    if (bench.Memory()) {
        // Each side gets an object of its own inside the measured function, so opening, refreshing
        // and closing all fall within it.
        const TMemory ours = MeasureMemory([] {
            TfrmRainfall form;
            form.Start(rpDaily, HundredYears, LastYear);
            form.RefreshRainfallData();
        });
        const TMemory floor = MeasureMemory([&main] {
            TPeerScreen p(main, HundredYears);
            p.Refresh();
        });
        std::printf("peak resident growth opening and refreshing 100 years: project %lld KB, peer %lld KB\n", ours.Peak / 1024, floor.Peak / 1024);
    }
    bench.Run();
    // Fill writes 12 day rows a year, so its 110 years give 1,320. The weather rows stand for wet
    // days only, as a refresh by the peer removes the dry ones.
    std::printf("day rows: %d, weather rows after the last round: %d, long-term rows: %d\n", GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM DayTotal")),
                GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM WeatherStationData")), GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LngtRmav")));
    FreeGlobalDataModules();
    // The handler is a local of this function, so the pointer to it is cleared before it goes out
    // of scope.
    SetModalHandler(nullptr);
    return 0;
}
