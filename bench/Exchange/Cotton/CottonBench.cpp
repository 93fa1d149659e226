// A gin's bale results CSV file imported: a season of 125 modules of 40 bales (5,000 bale lines), and
// ten times that. The project reads the file, splits its lines and runs the import of the dialog
// (TCottonCSVImport: the module of each line found, the bale added or updated with every value bound,
// each line in a savepoint of the run's transaction, then every touched module's totals). The peer, the
// floor of the same work, reads the file with QFile, splits each line at its commas, looks the module
// up by its receipt and inserts the bale through the sqlite3 C API in one transaction.

#include "Exchange/Cotton/CottonGinningCSV.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

namespace {

constexpr int BalesPerModule = 40;

// The modules of both files as harvest records of season 2025: "S<n>" for the small file, "L<n>" for
// the large one.
void FillModules(const QString& file, int small, int large)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    int key = 100000;
    for (const auto& [prefix, count] : {std::pair{"S", small}, std::pair{"L", large}})
        for (int m = 0; m < count; ++m, ++key)
            Exec(db, QStringLiteral("INSERT INTO HarvRecs (ClientID, JobNo, PdkID, [Year], CropCode, Receipt, Class, HarvRecsKey, PABRID, TotUnits) VALUES "
                                    "(1, %1, 101, '2025', 'A', '%2%3', '%2%3', %1, 0, 25000)")
                         .arg(key)
                         .arg(QString::fromLatin1(prefix))
                         .arg(m));
    // The peer finds a module by its receipt through an index, as the import finds it in its map.
    Exec(db, QStringLiteral("CREATE INDEX bench_receipt ON HarvRecs (Receipt, [Year])"));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// A gin's CSV file: module, bale, weight, micronaire, grade, colour, price, three deductions.
QString WriteFile(const QString& path, const char* prefix, int modules)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("Gin ID,Module,Bale,Weight,Mic,Grade,Colour,Price,Grade Disc,Mic Disc,Other Prem\r\n");
    for (int m = 0; m < modules; ++m)
        for (int b = 0; b < BalesPerModule; ++b)
            f.write(QStringLiteral("Riverside,%1%2,B%3,%4,%5,31,2,%6,0.02,0.01,0.03\r\n")
                        .arg(QString::fromLatin1(prefix))
                        .arg(m)
                        .arg(m * BalesPerModule + b)
                        .arg(220 + b % 15)
                        .arg(3.5 + (b % 12) / 10.0)
                        .arg(3.4 + (b % 5) / 100.0)
                        .toUtf8());
    return path;
}

void Project(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    Cotton::TCottonCSVImport import;
    import.FileName = path;
    import.LoadLines(lines);
    import.Fields = {QString(), Cotton::ChoiceModuleNumber, Cotton::ChoiceBaleNumber, Cotton::ChoiceBaleWeight, Cotton::ChoiceMicronRange,
                     QStringLiteral("GradeCode"), QStringLiteral("ColourCode"), QStringLiteral("PricePerKg"), QStringLiteral("GradeDiscounts"),
                     QStringLiteral("MicronDiscounts"), QStringLiteral("OtherPremiums")};
    import.CheckMap();
    import.Season = 2025;
    import.RunImport();
}

void Floor(const QString& main, const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = f.readAll().split('\n');
    sqlite3* db = nullptr;
    sqlite3_open(main.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    sqlite3_stmt *find = nullptr, *insert = nullptr;
    sqlite3_prepare_v2(db, "SELECT HarvRecsKey FROM HarvRecs WHERE Receipt = ? AND [Year] = '2025'", -1, &find, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO CottRecs (ClientID, HarvRecsKey, BaleNumbers, LintKg, GradeCode, ColourCode, PricePerKg, GrossIncome, GradeDiscounts, "
                           "MicronDiscounts, OtherPremiums, NetIncome) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].trimmed().split(',');
        if (fields.size() < 11)
            continue;
        sqlite3_bind_text(find, 1, fields[1].constData(), int(fields[1].size()), SQLITE_TRANSIENT);
        const int key = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int(find, 0) : 0;
        sqlite3_reset(find);
        const double lint = fields[3].toDouble(), price = fields[7].toDouble();
        sqlite3_bind_int(insert, 1, key);
        sqlite3_bind_text(insert, 2, fields[2].constData(), int(fields[2].size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, lint);
        sqlite3_bind_text(insert, 4, fields[5].constData(), int(fields[5].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, fields[6].constData(), int(fields[6].size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 6, price);
        sqlite3_bind_double(insert, 7, lint * price);
        sqlite3_bind_double(insert, 8, fields[8].toDouble());
        sqlite3_bind_double(insert, 9, fields[9].toDouble());
        sqlite3_bind_double(insert, 10, fields[10].toDouble());
        sqlite3_bind_double(insert, 11, lint * price + (fields[10].toDouble() - fields[8].toDouble() - fields[9].toDouble()) * lint);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(insert);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

void RemoveBales() { ExecuteSQL(QStringLiteral("DELETE FROM CottRecs")); }

int Bales() { return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CottRecs")); }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int modules = 125;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--modules=", 10) == 0)
            modules = std::max(1, std::atoi(argv[i] + 10));
    const int lines = modules * BalesPerModule;
    TPairBench bench("A gin's bale CSV file of " + std::to_string(lines) + " bale lines imported (and ten times that) against a plain Qt reader "
                     "inserting through the sqlite3 C API");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { FillModules(file, modules, modules * 10); });
    const QString small = WriteFile(data + QStringLiteral("small.csv"), "S", modules);
    const QString large = WriteFile(data + QStringLiteral("large.csv"), "L", modules * 10);
    const auto project = [](const QString& path) { return [path] { Project(path); }; };
    const auto peer = [&main](const QString& path) { return [&main, path] { Floor(main, path); }; };
    bench.Add({"imported / read and inserted", {RemoveBales, project(small)}, {RemoveBales, peer(small)}, 5, "within 4 times", double(lines)});
    bench.Add({"imported, ten times the lines / read and inserted", {RemoveBales, project(large)}, {RemoveBales, peer(large)}, 3, "", double(lines * 10)});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    // Each side once before the timing: the bales it writes, counted alike, and its peak memory.
    RemoveBales();
    const double projectPeak = PeakResidentMb(project(small));
    const int projectRows = Bales();
    RemoveBales();
    const double peerPeak = PeakResidentMb(peer(small));
    const int peerRows = Bales();
    if (projectRows != lines || peerRows != lines) {
        std::fprintf(stderr, "the imports differ: expected %d bales, project %d, peer %d\n", lines, projectRows, peerRows);
        return 1;
    }
    std::printf("bales written by each side: %d; peak resident growth: project %.1f MB, peer %.1f MB\n", lines, projectPeak, peerPeak);
    bench.Run();
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
