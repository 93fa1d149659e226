// The import of a rainfall file of daily lines (the generic CSV of dates and amounts, rain on about a
// third of the days as on a farm's gauge) for 10 and 100 years into a station's day and monthly rows,
// each round overwriting the years as a person re-importing a file does, against the floor of the
// same work: the same lines parsed and the same rows deleted and written with prepared statements of
// the sqlite3 C API in one transaction.

#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "bench/Rainfall/DayRain.h"
#include "Rainfall/RainImportForm.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <array>
#include <map>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

namespace {

constexpr int LastYear = 2019;
// The station of each file: 10 years, 100 years.
constexpr int Gauges[] = {101, 102};
constexpr int YearsOf[] = {10, 100};

// A line a day from January of the first year to the end of LastYear.
QStringList DailyLines(int years)
{
    QStringList lines;
    for (QDate d(LastYear - years + 1, 1, 1); d.year() <= LastYear; d = d.addDays(1))
        lines << QString::asprintf("%04d%02d%02d,%6.2f", d.year(), d.month(), d.day(), DayRain(0, d.year(), d.month(), d.day()));
    return lines;
}

void Fill(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    for (const int gauge : Gauges)
        Exec(db, QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, %1, 'Gauge %1')").arg(gauge));
    sqlite3_close(db);
}

// The project: the dialog's run on the lines, daily, Overwrite, every year of the file.
void ProjectImport(const QStringList& lines, int gauge)
{
    TRainImportForm form;
    form.Lines = lines;
    form.Layout = RainFileLayoutFor(QStringLiteral("rain.csv"), 0);
    form.GetCSVYears();
    form.cbxGauge->SetItemIndex(form.cbxGauge->Items().IndexOf(QStringLiteral("Gauge %1").arg(gauge)));
    form.DestinationTable->SetItemIndex(1);
    form.btOKClick();
}

// The floor: the lines parsed by their columns, the month totals made, the years' rows deleted and
// written again with prepared statements, one transaction.
void PeerImport(const QString& file, const QStringList& lines, int gauge, int firstYear)
{
    struct TMonth {
        std::array<double, 31> Days{};
        int Wets = 0;
        double Total = 0;
    };
    std::map<std::pair<int, int>, TMonth> months;
    for (const QString& line : lines) {
        const QByteArray text = line.toLatin1();
        const int year = text.left(4).toInt(), month = text.mid(4, 2).toInt(), day = text.mid(6, 2).toInt();
        const double amount = text.mid(text.indexOf(',') + 1).trimmed().toDouble();
        TMonth& m = months[{year, month}];
        m.Days[size_t(day - 1)] = amount;
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    sqlite3_stmt *del = nullptr, *dayRow = nullptr, *monthRow = nullptr;
    for (const char* table : {"MonthTot", "DayTotal"}) {
        sqlite3_prepare_v2(db, (QByteArray("DELETE FROM ") + table + " WHERE GaugeID = ?1 AND [Year] >= ?2 AND [Year] <= ?3").constData(), -1, &del, nullptr);
        sqlite3_bind_int(del, 1, gauge);
        const QByteArray from = QByteArray::number(firstYear), to = QByteArray::number(LastYear);
        sqlite3_bind_text(del, 2, from.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(del, 3, to.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(del);
        sqlite3_finalize(del);
    }
    QByteArray dayColumns, dayMarks, monthColumns, monthMarks;
    for (int d = 1; d <= 31; ++d) {
        dayColumns += ", Day" + QByteArray::number(d);
        dayMarks += ", ?";
    }
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (const char* n : names) {
        monthColumns += QByteArray(", ") + n + "Tot, " + n + "Wet";
        monthMarks += ", ?, ?";
    }
    sqlite3_prepare_v2(db, ("INSERT INTO DayTotal (ClientID, GaugeID, [Year], [Month], Wets, MonthTot" + dayColumns + ") VALUES (1, ?, ?, ?, ?, ?" + dayMarks + ")").constData(),
                       -1, &dayRow, nullptr);
    sqlite3_prepare_v2(db, ("INSERT INTO MonthTot (ClientID, GaugeID, [Year], Rain, Gsr" + monthColumns + ") VALUES (1, ?, ?, ?, ?" + monthMarks + ")").constData(), -1,
                       &monthRow, nullptr);
    for (int year = firstYear; year <= LastYear; ++year) {
        const QByteArray y = QByteArray::number(year);
        double rain = 0;
        sqlite3_bind_int(monthRow, 1, gauge);
        sqlite3_bind_text(monthRow, 2, y.constData(), -1, SQLITE_TRANSIENT);
        for (int month = 1; month <= 12; ++month) {
            TMonth& m = months[{year, month}];
            for (const double v : m.Days)
                if (v > 0) {
                    ++m.Wets;
                    m.Total += v;
                }
            m.Total = RoundToDecimals(2, m.Total);
            rain += m.Total;
            sqlite3_bind_int(dayRow, 1, gauge);
            sqlite3_bind_text(dayRow, 2, y.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(dayRow, 3, month);
            sqlite3_bind_int(dayRow, 4, m.Wets);
            sqlite3_bind_double(dayRow, 5, m.Total);
            for (int d = 0; d < 31; ++d)
                sqlite3_bind_double(dayRow, 6 + d, m.Days[size_t(d)]);
            sqlite3_step(dayRow);
            sqlite3_reset(dayRow);
            sqlite3_bind_double(monthRow, 5 + (month - 1) * 2, m.Total);
            sqlite3_bind_int(monthRow, 6 + (month - 1) * 2, m.Wets);
        }
        sqlite3_bind_double(monthRow, 3, rain);
        sqlite3_bind_double(monthRow, 4, rain);
        sqlite3_step(monthRow);
        sqlite3_reset(monthRow);
    }
    sqlite3_finalize(dayRow);
    sqlite3_finalize(monthRow);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("The import of 10 and 100 years of daily rainfall lines against the same lines and rows by the C API");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { Fill(file); });
    const QStringList files[] = {DailyLines(YearsOf[0]), DailyLines(YearsOf[1])};
    for (int i = 0; i < 2; ++i) {
        const int gauge = Gauges[i], years = YearsOf[i];
        const QStringList& lines = files[i];
        bench.Add({i == 0 ? "import 10 years of days / the same rows by the C API" : "import 100 years of days / the same rows by the C API",
                   {[] {}, [&lines, gauge] { ProjectImport(lines, gauge); }},
                   {[] {}, [&main, &lines, gauge, years] { PeerImport(main, lines, gauge, LastYear - years + 1); }},
                   i == 0 ? 7 : 3,
                   "within 3 times; 100 years near 10 times the 10",
                   double(lines.size())});
    }
    if (!bench.ParseOptions(argc, argv))
        return 0;
    if (bench.Memory()) {
        const TMemory ours = MeasureMemory([&] { ProjectImport(files[1], Gauges[1]); });
        const TMemory floor = MeasureMemory([&] { PeerImport(main, files[1], Gauges[1], LastYear - YearsOf[1] + 1); });
        std::printf("peak resident growth importing 100 years: project %lld KB, peer %lld KB\n", ours.Peak / 1024, floor.Peak / 1024);
    }
    bench.Run();
    std::printf("day rows: %d, monthly rows: %d\n", GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM DayTotal")),
                GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM MonthTot")));
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
