// A sale list written: a herd of 10,000 animals, each with three weighings of one weight type and a fat
// depth, to a delimited file of six columns (visual ID, sex, weight, weighing date, fat depth and a
// constant), one line a weighing. The project side writes the picked animals to the user's filter
// rows and the layout's items to theirs in one transaction, reads the four queries once each and writes
// the file through a save file (the export's writer); the peer, the floor of the same work, inserts the
// same filter rows, reads the same rows with the same joins through the sqlite3 C API, builds the same
// lines by hand and writes them with plain file writes. The same pair at 100,000 animals gives each
// side's growth at ten times the data.

#include "AnimalExchange/AnimalExportWriter.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::AddSecondClient;
using BenchSchemaData::AnimalsOption;
using BenchSchemaData::TQuietHandler;

namespace {

constexpr int FatDepth = 71, Adult = 81;

// The animals of a herd whose AnimalIDs start at first, of the client, with three weighings and a trait.
void FillHerd(sqlite3* db, int client, int first, int animals)
{
    for (int i = 0; i < animals; ++i) {
        const int id = first + i;
        Exec(db, QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, MobID, PdkID, Status, OffFarm) VALUES (%1, %2, 'T%3', '%4', "
                                "1, 1, 0, 0)")
                     .arg(client)
                     .arg(id)
                     .arg(id)
                     .arg(i % 2 ? QStringLiteral("F") : QStringLiteral("M")));
        for (int w = 0; w < 3; ++w)
            Exec(db, QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight) VALUES (%1, %2, %3, %4, %5)")
                         .arg(client)
                         .arg(id)
                         .arg(double(EncodeDate(2025, 1 + w, 10)))
                         .arg(Adult)
                         .arg(40 + (i % 200) / 10.0 + w));
        Exec(db, QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate) VALUES (%1, %2, %3, %4, %5)")
                     .arg(client)
                     .arg(id)
                     .arg(FatDepth)
                     .arg(double(EncodeDate(2025, 3, 1)))
                     .arg(2 + i % 10));
    }
}

void FillAll(const QString& file, int animals)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    Exec(db, QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, IsCurrent, IsBreedPlan, IsLambPlan, DecimalPlaces) "
                            "VALUES (1, %1, 'Fat Depth', 'N', -1, 0, 0, 1)")
                 .arg(FatDepth));
    Exec(db, QStringLiteral("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, IsCurrent, IsBreedPlan, IsLambPlan, DecimalPlaces) VALUES (1, %1, "
                            "'Adult', -1, 0, 0, 1)")
                 .arg(Adult));
    FillHerd(db, 1, 100000, animals);
    FillHerd(db, 2, 1000000, animals * 10);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

const std::vector<TExportColumn>& Columns()
{
    static const std::vector<TExportColumn> columns{
        {ectAnimal, "Visual ID", "VID", false, {}, 0, 0, 0, "VisualID"}, {ectAnimal, "Sex", "Sex", false, {}, 0, 0, 0, "Sex"},
        {ectWeight, "Adult", "Weight", false, {}, Adult},                 {ectWeightDate, "Adult", "Date", false, {}, Adult},
        {ectTrait, "Fat Depth", "Fat", false, {}, FatDepth},            {ectConstant, "FARM1", "Farm", false, "FARM1"}};
    return columns;
}

QList<int> AnimalIDs(int first, int animals)
{
    QList<int> ids;
    for (int i = 0; i < animals; ++i)
        ids << first + i;
    return ids;
}

// The project: the filter rows in one transaction as the export writes them, the lines read and built,
// the file written whole.
void Project(const QString& file, int client, const QList<int>& ids)
{
    SetCurrentClientID(client);
    TExportSetup setup;
    setup.FileName = file;
    setup.DateFormat = QStringLiteral("DD/MM/YYYY");
    setup.Headings = true;
    const int user = GetCurrentUserID();
    int count = 0;
    QStringList lines;
    {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        WriteAnimalFilter(ids, user);
        PrepareExportFilters(Columns(), user);
        lines = BuildAnimalExportLines(Columns(), setup, ids, user, count);
        transaction.Commit();
    }
    SaveExportLines(file, lines);
}

QByteArray DateText(double day)
{
    int y = 0, m = 0, d = 0;
    const QDate date = QDate(1899, 12, 30).addDays(qint64(day));
    date.getDate(&y, &m, &d);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d, m, y);
    return text;
}

// The floor: the same filter rows, the same reads, the lines built by hand and written with fwrite.
void Peer(const QString& main, const QString& file, int client, const QList<int>& ids)
{
    sqlite3* db = nullptr;
    sqlite3_open(main.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    const int user = 1;
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    Exec(db, QStringLiteral("DELETE FROM RptFilter1 WHERE UserID = %1").arg(user));
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO RptFilter1 (ClientID, UserID, Filter) VALUES (?, ?, ?)", -1, &insert, nullptr);
    for (int id : ids) {
        sqlite3_bind_int(insert, 1, client);
        sqlite3_bind_int(insert, 2, user);
        sqlite3_bind_int(insert, 3, id);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    QHash<int, QByteArray> visual, sex, fat;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT a.AnimalID, a.VisualID, a.Sex FROM SA_AllAnimals a INNER JOIN RptFilter1 f ON a.AnimalID = f.Filter WHERE f.UserID = ?", -1, &q,
                       nullptr);
    sqlite3_bind_int(q, 1, user);
    while (sqlite3_step(q) == SQLITE_ROW) {
        visual.insert(sqlite3_column_int(q, 0), reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
        sex.insert(sqlite3_column_int(q, 0), reinterpret_cast<const char*>(sqlite3_column_text(q, 2)));
    }
    sqlite3_finalize(q);
    sqlite3_prepare_v2(db, "SELECT t.AnimalID, t.Rate FROM SA_TraitRecs t INNER JOIN RptFilter1 f ON t.AnimalID = f.Filter WHERE f.UserID = ? AND t.TraitID = ? "
                       "ORDER BY t.AnimalID, t.TheDate DESC", -1, &q, nullptr);
    sqlite3_bind_int(q, 1, user);
    sqlite3_bind_int(q, 2, FatDepth);
    while (sqlite3_step(q) == SQLITE_ROW)
        if (!fat.contains(sqlite3_column_int(q, 0))) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", sqlite3_column_double(q, 1));
            fat.insert(sqlite3_column_int(q, 0), text);
        }
    sqlite3_finalize(q);
    QHash<int, std::vector<std::pair<QByteArray, QByteArray>>> weighings;
    sqlite3_prepare_v2(db, "SELECT w.AnimalID, w.Weight, w.TheDate FROM SA_WeightRecs w INNER JOIN RptFilter1 f ON w.AnimalID = f.Filter WHERE f.UserID = ? "
                       "AND w.WeightID = ? ORDER BY w.AnimalID, w.WeightID, w.TheDate DESC", -1, &q, nullptr);
    sqlite3_bind_int(q, 1, user);
    sqlite3_bind_int(q, 2, Adult);
    while (sqlite3_step(q) == SQLITE_ROW) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", sqlite3_column_double(q, 1));
        weighings[sqlite3_column_int(q, 0)].emplace_back(text, DateText(sqlite3_column_double(q, 2)));
    }
    sqlite3_finalize(q);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    FILE* out = std::fopen(file.toUtf8().constData(), "wb");
    std::fputs("VID,Sex,Weight,Date,Fat,Farm\r\n", out);
    for (int id : ids) {
        const auto& list = weighings[id];
        const QByteArray head = visual.value(id) + ',' + sex.value(id) + ',';
        const QByteArray tail = ',' + fat.value(id) + ",FARM1\r\n";
        if (list.empty())
            std::fputs((head + ',' + tail).constData(), out);
        for (const auto& [weight, date] : list)
            std::fputs((head + weight + ',' + date + tail).constData(), out);
    }
    std::fclose(out);
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int animals = AnimalsOption(argc, argv, 10000);
    TPairBench bench("A sale list of " + std::to_string(animals) + " animals with three weighings each (and ten times that) against the same rows read and "
                     "the same lines written through the sqlite3 C API");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { FillAll(file, animals); });
    AddSecondClient();
    const QList<int> small = AnimalIDs(100000, animals), large = AnimalIDs(1000000, animals * 10);
    const QString projectFile = data + QStringLiteral("project.csv"), peerFile = data + QStringLiteral("peer.csv");
    const auto project = [&](const QList<int>& ids, int client) { return [&, client] { Project(projectFile, client, ids); }; };
    const auto peer = [&](const QList<int>& ids, int client) { return [&, client] { Peer(main, peerFile, client, ids); }; };
    bench.Add({"sale list / sqlite3 reads and plain writes", {nullptr, project(small, 1)}, {nullptr, peer(small, 1)}, 5, "within 2 times", double(animals)});
    bench.Add({"sale list, ten times the animals / sqlite3 reads and plain writes", {nullptr, project(large, 2)}, {nullptr, peer(large, 2)}, 3, "",
               double(animals * 10)});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    // Each side once before the timing: the two files must be the same bytes.
    const double projectPeak = PeakResidentMb(project(small, 1));
    const double peerPeak = PeakResidentMb(peer(small, 1));
    const QByteArray a = Bytes(projectFile), b = Bytes(peerFile);
    if (a.isEmpty() || a != b) {
        std::fprintf(stderr, "the files differ: project %lld bytes, peer %lld bytes\n", qlonglong(a.size()), qlonglong(b.size()));
        return 1;
    }
    std::printf("lines written by each side: %lld; peak resident growth: project %.1f MB, peer %.1f MB\n", qlonglong(a.count('\n')), projectPeak, peerPeak);
    bench.Run();
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
