// Switching between two client datasets of 50,000 diary records each, up to date (so the switch only
// checks their structure and steps), against the floor of any switch: opening both files with the
// sqlite3 C API and running one query. The time of each step of a switch is taken from the debug log
// and printed as medians.

#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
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
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

namespace {

constexpr int DiaryRecords = 50000;

void FillDiary(const QString& file, int client)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO FertRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, TotCst) VALUES (?,?,?,?,?,?,?,?)", -1,
                       &st, nullptr);
    for (int i = 0; i < DiaryRecords; ++i) {
        sqlite3_bind_int(st, 1, client);
        sqlite3_bind_int(st, 2, i + 1);
        sqlite3_bind_double(st, 3, 40000 + i / 10);
        sqlite3_bind_text(st, 4, "2024", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 5, 100 + i % 500);
        sqlite3_bind_text(st, 6, "A", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 7, 12.5);
        sqlite3_bind_double(st, 8, 310.0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

int OpenAndQuery(const QString& a, const QString& b)
{
    int count = 0;
    for (const QString& file : {a, b}) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM FertRecs", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            count += sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("Switching between two client datasets against opening both files and one query");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    QDir().mkpath(data + QStringLiteral("Clients"));
    const QString second = data + QStringLiteral("Clients/CLIENT1.MDB");
    EditionFlags.UseMultiClient = true;
    const QString main = OpenProgramDatasets(data, [&second](const QString& file) {
        QFile::copy(file, second);
        FillDiary(file, 1);
        FillDiary(second, 3);
    });
    ExecuteSQLAlias(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (3, 'TAV.MDB', 'CLIENT1.MDB', 'CLIENT', 'Creek')"),
                    TavCBDBName);
    // The first switch to each brings it up to date (its data steps run once; the main dataset's was
    // made while opening it); the timed ones follow.
    SwitchToDB(3, {}, {});
    SetDebugLogging(true);
    InitDebugLog();

    int next = 1;
    bench.Add({"switch to an up-to-date dataset of 50,000 diary records / open both files and run one query",
               {{}, [&] {
                    SwitchToDB(next, {}, {});
                    next = next == 1 ? 3 : 1;
                }},
               {{}, [&] { OpenAndQuery(main, second); }},
               11,
               "2x; 10x data within 11x the time (note: a switch under 0.5 s)"});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();

    // The steps of the switches, from the debug log.
    QFile log(DebugLogFileName());
    std::map<std::string, std::vector<double>> steps;
    if (log.open(QIODevice::ReadOnly)) {
        const QRegularExpression line(QStringLiteral("Step (\\w+) took ([0-9.]+) ms"));
        for (const QString& text : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = line.match(text);
            if (m.hasMatch())
                steps[m.captured(1).toStdString()].push_back(m.captured(2).toDouble());
        }
    }
    std::printf("\nsteps of a switch (median ms over %zu switches, from the debug log):\n", steps.empty() ? size_t(0) : steps.begin()->second.size());
    for (const auto& [name, times] : steps)
        std::printf("  %-22s %8.1f\n", name.c_str(), Median(times));
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
