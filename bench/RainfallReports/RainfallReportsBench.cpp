// The weekly rainfall totals report's rows (a station's day rows read, each day put into the week that
// holds it, the weeks written to the work table in one transaction) over 10 and 100 years of daily
// rainfall shaped like a farm's (rain on about a third of the days), against the floor of the same
// work: the same day rows read, summed into the same weeks and written with prepared statements of the
// sqlite3 C API in one transaction.

#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "bench/Rainfall/DayRain.h"
#include "Rainfall/qrep_WeeklyTotals.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

namespace {

constexpr int LastYear = 2024;
// Station 1 keeps 10 years, station 2 a hundred.
constexpr int YearsOf[] = {0, 10, 100};

void Fill(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    QStringList columns{QStringLiteral("ClientID"), QStringLiteral("GaugeID"), QStringLiteral("[Year]"), QStringLiteral("[Month]")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    for (int d = 1; d <= 31; ++d) {
        columns << QStringLiteral("Day%1").arg(d);
        marks << QStringLiteral("?");
    }
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db,
                       QStringLiteral("INSERT INTO DayTotal (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))).toUtf8().constData(),
                       -1, &row, nullptr);
    for (int gauge : {1, 2}) {
        Exec(db, QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, %1, 'Gauge %1')").arg(gauge));
        for (int y = LastYear - YearsOf[gauge] + 1; y <= LastYear; ++y)
            for (int m = 1; m <= 12; ++m) {
                sqlite3_bind_int(row, 1, 1);
                sqlite3_bind_int(row, 2, gauge);
                const QByteArray year = QByteArray::number(y);
                sqlite3_bind_text(row, 3, year.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(row, 4, m);
                for (int d = 1; d <= 31; ++d)
                    sqlite3_bind_double(row, 4 + d, d <= QDate(y, m, 1).daysInMonth() ? DayRain(gauge, y, m, d) : 0);
                sqlite3_step(row);
                sqlite3_reset(row);
            }
    }
    sqlite3_finalize(row);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// The report's rows through the program: the station's rows, its weeks, the work table.
int ProjectWeeks(int gauge)
{
    const int first = LastYear - YearsOf[gauge] + 1;
    const std::vector<TRainWeek> weeks =
        WeeklyRainTotals(ReadRainMonthRows(gauge, first, LastYear), EncodeDate(first, 1, 1), EncodeDate(LastYear, 12, 31));
    StoreRainWeeks(QStringLiteral("Gauge %1").arg(gauge), weeks);
    return int(weeks.size());
}

// The floor: the same rows read and the same weeks written by the C API, on connections of its own.
int PeerWeeks(const QString& main, const QString& work, int gauge)
{
    sqlite3 *db = nullptr, *wdb = nullptr;
    sqlite3_open(main.toUtf8().constData(), &db);
    sqlite3_open(work.toUtf8().constData(), &wdb);
    QByteArray days;
    for (int d = 1; d <= 31; ++d)
        days += ", Day" + QByteArray::number(d);
    sqlite3_stmt *rows = nullptr, *insert = nullptr;
    sqlite3_prepare_v2(db, ("SELECT [Year], [Month]" + days + " FROM DayTotal WHERE GaugeID = ? ORDER BY GaugeID, [Year], [Month]").constData(), -1, &rows,
                       nullptr);
    Exec(wdb, QStringLiteral("BEGIN"));
    Exec(wdb, QStringLiteral("DELETE FROM DailyRain"));
    sqlite3_prepare_v2(wdb, "INSERT INTO DailyRain (ClientID, gauge, thedate, rainfall) VALUES (1, ?, ?, ?)", -1, &insert, nullptr);
    const QByteArray name = QByteArray("Gauge ") + QByteArray::number(gauge);
    const int first = LastYear - YearsOf[gauge] + 1;
    QDate monday;
    double sum = 0;
    int weeks = 0;
    const auto flush = [&] {
        if (!monday.isValid())
            return;
        sqlite3_bind_text(insert, 1, name.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 2, double(EncodeDate(monday.year(), monday.month(), monday.day())));
        sqlite3_bind_double(insert, 3, sum);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        ++weeks;
    };
    sqlite3_bind_int(rows, 1, gauge);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const int year = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))).toInt();
        const int month = sqlite3_column_int(rows, 1);
        if (year < first || year > LastYear)
            continue;
        for (int d = 1; d <= 31; ++d) {
            if (!QDate::isValid(year, month, d))
                continue;
            const QDate date(year, month, d);
            const QDate start = date.addDays(1 - date.dayOfWeek());
            if (start != monday) {
                flush();
                monday = start;
                sum = 0;
            }
            sum += sqlite3_column_double(rows, 1 + d);
        }
    }
    flush();
    sqlite3_finalize(rows);
    sqlite3_finalize(insert);
    Exec(wdb, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    sqlite3_close(wdb);
    return weeks;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("The weekly rainfall totals of 10 and 100 years of daily rainfall against the same weeks by the C API");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { Fill(file); });
    const QString work = data + QStringLiteral("TAVWork.mdb");
    if (ProjectWeeks(2) != PeerWeeks(main, work, 2)) {
        std::printf("the two sides made different weeks\n");
        return 1;
    }
    for (const auto& [gauge, name] : {std::pair{1, "weekly totals of 10 years / the same weeks by the C API"},
                                      std::pair{2, "weekly totals of 100 years / the same weeks by the C API"}}) {
        const int g = gauge;
        bench.Add({name, {{}, [g] { ProjectWeeks(g); }}, {{}, [&main, &work, g] { PeerWeeks(main, work, g); }}, g == 1 ? 7 : 3,
                   "within 4 times; 100 years near 10 times the 10", double(YearsOf[g] * 12)});
    }
    if (!bench.ParseOptions(argc, argv))
        return 0;
    if (bench.Memory()) {
        const TMemory ours = MeasureMemory([] { ProjectWeeks(2); });
        const TMemory floor = MeasureMemory([&main, &work] { PeerWeeks(main, work, 2); });
        std::printf("peak resident growth for 100 years: project %lld KB, peer %lld KB\n", ours.Peak / 1024, floor.Peak / 1024);
    }
    bench.Run();
    std::printf("day rows: %d, weeks in the work table after the last round: %d\n", GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM DayTotal")),
                GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM DailyRain"), 0, TavWorkDBName));
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
