// An animal file applied: a farm of 5,000 tagged animals in 20 mobs over 40 paddocks, each with its
// move into its mob, two earlier weighings and an earlier fat depth, and a scale's file of a weight, its
// date and a fat depth for every one of them. The project side matches the file's tags to the animals
// on file (the matching form's model) and applies it (TAnimalFileApply: the run's transaction, a
// savepoint a record, the animal's flags, its trait and weight rows); the peer, the floor of the same
// work, looks each tag up by its index and writes the same rows (the flags reset, the animal's flags,
// a trait row and a weight row) in one transaction through the sqlite3 C API. The same pair at 50,000
// animals gives each side's growth at ten times the data.

#include "AnimalExchange/ApplyAnimalFile.h"
#include "AnimalExchange/ImportMatching.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::AddSecondClient;
using BenchSchemaData::AnimalsOption;
using BenchSchemaData::TQuietHandler;

namespace {

constexpr int FatDepth = 71;
const double WeighDay = double(EncodeDate(2025, 3, 12));

QString Tag(int first, int i)
{
    return QStringLiteral("2024AAAAA%1").arg(first + i, 5, 10, QLatin1Char('0'));
}

// The animals of a herd whose AnimalIDs start at first: tags, mobs, paddocks, moves and earlier records.
void FillHerd(sqlite3* db, int first, int animals)
{
    const double born = double(EncodeDate(2024, 6, 1));
    for (int i = 0; i < animals; ++i) {
        const int id = first + i;
        const int mob = 1 + i % 20, pdk = 100 + i % 40;
        Exec(db, QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, BirthDate, MobID, PdkID, Status, OffFarm) VALUES (1, %1, '%2', "
                                "'%3', %4, %5, %6, 0, 0)")
                     .arg(id)
                     .arg(Tag(first, i), i % 2 ? QStringLiteral("F") : QStringLiteral("M"))
                     .arg(born + i % 60)
                     .arg(mob)
                     .arg(pdk));
        Exec(db, QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo) VALUES (1, '%1', -1, %2)").arg(Tag(first, i)).arg(id));
        Exec(db, QStringLiteral("INSERT INTO SA_StkdPdks (ClientID, AnimalID, JobNo, [Sequence], TheDate, FromMobID, FromPdkID, ToMobID, ToPdkID) VALUES "
                                "(1, %1, -1, 1, %2, -99, -99, %3, %4)")
                     .arg(id)
                     .arg(double(EncodeDate(2024, 9, 1)))
                     .arg(mob)
                     .arg(pdk));
        for (const double day : {double(EncodeDate(2024, 10, 1)), double(EncodeDate(2025, 1, 15))})
            Exec(db, QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, Weight, IsValidWeight) VALUES (1, %1, %2, %3, -1)")
                         .arg(id)
                         .arg(day)
                         .arg(30 + i % 25));
        Exec(db, QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate, IsValidTrait) VALUES (1, %1, %2, %3, %4, -1)")
                     .arg(id)
                     .arg(FatDepth)
                     .arg(double(EncodeDate(2025, 1, 15)))
                     .arg(2 + i % 10));
    }
}

// Two herds in two client datasets of the one file: 5,000 animals of client 1 and 50,000 of client 2.
void FillAll(const QString& file, int animals)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    Exec(db, QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, CreateType, IsCurrent, IsBreedPlan, IsLambPlan, ApplyRange, "
                            "ValidateOnImport, RangeFrom, RangeTo) VALUES (1, %1, 'Fat Depth', 'N', 'M', -1, 0, 0, -1, -1, 1, 20)")
                 .arg(FatDepth));
    FillHerd(db, 100000, animals);
    FillHerd(db, 1000000, animals * 10);
    Exec(db, QStringLiteral("UPDATE SA_AllAnimals SET ClientID = 2 WHERE AnimalID >= 1000000"));
    Exec(db, QStringLiteral("UPDATE SA_VIDList SET ClientID = 2 WHERE AssignedTo >= 1000000"));
    Exec(db, QStringLiteral("CREATE INDEX bench_vid ON SA_VIDList (VisualID)"));
    Exec(db, QStringLiteral("INSERT INTO Formulae (ClientID) SELECT 1 WHERE NOT EXISTS (SELECT * FROM Formulae)"));
    Exec(db, QStringLiteral("UPDATE Formulae SET PrimaryID = 5000000"));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// The scale's file of a herd, as the wizard hands it over: tag, weight, weighing date, fat depth.
struct TScaleFile {
    TImportRecords Records;
    TImportColumns Columns{{"Visual ID", "Animal", "VisualID", 1}, {"Weight", "Weight", "Weight", 2}, {"Weigh Date", "Weight Date", "Weight", 3},
                           {"Fat", "Trait", "Fat Depth", 4}};
};
std::unique_ptr<TScaleFile> MakeFile(int first, int animals)
{
    auto file = std::make_unique<TScaleFile>();
    for (int i = 0; i < animals; ++i) {
        auto r = std::make_unique<TImportRecord>();
        r->Fields = QStringList{Tag(first, i), QString::number(40 + (i % 300) / 10.0), QStringLiteral("12/03/2025"), QString::number(1 + i % 15)};
        r->Key = r->Fields[0];
        r->Line = i + 2;
        file->Records.push_back(std::move(r));
    }
    return file;
}

// The rows an import wrote, gone before each round.
void RemoveImport(int client)
{
    SetCurrentClientID(client);
    ExecuteSQL(QStringLiteral("DELETE FROM SA_WeightRecs WHERE TheDate = :Day"), {{"Day", WeighDay, ftDateTime}});
    ExecuteSQL(QStringLiteral("DELETE FROM SA_TraitRecs WHERE TheDate = :Day"), {{"Day", WeighDay, ftDateTime}});
}

// The project: the tags matched to the client's animals and the file applied.
bool Apply(TScaleFile& file, int client)
{
    SetCurrentClientID(client);
    TImportMatching matching;
    matching.SetClientAnimals();
    std::vector<TIncomingItem> items;
    for (const auto& r : file.Records)
        items.push_back({r->Key, r.get()});
    matching.SetIncoming(items);
    matching.AutoMatch({});
    TAnimalFileImport import;
    import.Matched = matching.MatchedRows();
    import.GridRowCount = matching.RowCount() + 1;
    for (const auto& r : file.Records)
        import.Incoming.push_back(r.get());
    import.Columns = file.Columns;
    import.Keys.VisualID = 0;
    import.ImportDate = WeighDay;
    import.UpdateVIDs = false;
    TImportEventLog log;
    TAnimalFileApply apply(import, log);
    const TAnimalFileResult result = apply.ApplyAnimalFile();
    return result.Failure.isEmpty() && !result.Aborted && result.Updated == int(file.Records.size());
}

// The floor: each tag looked up by its index, the flags and the same trait and weight rows written.
void Floor(const QString& main, const TScaleFile& file, int client)
{
    sqlite3* db = nullptr;
    sqlite3_open(main.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    Exec(db, QStringLiteral("UPDATE SA_AllAnimals SET JustImported = 0, MissingImportData = 0 WHERE ClientID = %1").arg(client));
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    sqlite3_stmt *find = nullptr, *flag = nullptr, *trait = nullptr, *weight = nullptr;
    sqlite3_prepare_v2(db, "SELECT AnimalID FROM SA_AllAnimals WHERE VisualID = ? AND ClientID = ?", -1, &find, nullptr);
    sqlite3_prepare_v2(db, "UPDATE SA_AllAnimals SET JustImported = -1, MissingImportData = 0 WHERE AnimalID = ?", -1, &flag, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, IsValidTrait, Rate) VALUES (?, ?, ?, ?, ?, ?)", -1, &trait, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, IsValidWeight, Weight) VALUES (?, ?, ?, -1, ?)", -1, &weight, nullptr);
    for (const auto& r : file.Records) {
        const QByteArray tag = r->Key.toUtf8();
        sqlite3_bind_text(find, 1, tag.constData(), int(tag.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(find, 2, client);
        const int id = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int(find, 0) : 0;
        sqlite3_reset(find);
        if (id <= 0)
            continue;
        sqlite3_bind_int(flag, 1, id);
        sqlite3_step(flag);
        sqlite3_reset(flag);
        const double fat = r->Fields[3].toDouble();
        sqlite3_bind_int(trait, 1, client);
        sqlite3_bind_int(trait, 2, id);
        sqlite3_bind_int(trait, 3, FatDepth);
        sqlite3_bind_double(trait, 4, WeighDay);
        sqlite3_bind_int(trait, 5, fat >= 1 && fat <= 20 ? -1 : 0);
        sqlite3_bind_double(trait, 6, fat);
        sqlite3_step(trait);
        sqlite3_reset(trait);
        sqlite3_bind_int(weight, 1, client);
        sqlite3_bind_int(weight, 2, id);
        sqlite3_bind_double(weight, 3, WeighDay);
        sqlite3_bind_double(weight, 4, r->Fields[1].toDouble());
        sqlite3_step(weight);
        sqlite3_reset(weight);
    }
    for (sqlite3_stmt* st : {find, flag, trait, weight})
        sqlite3_finalize(st);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

int Written()
{
    return GetIntegerFromSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM SA_WeightRecs WHERE TheDate = :Day) + (SELECT COUNT(*) FROM SA_TraitRecs WHERE "
                                            "TheDate = :Day)"),
                             {{"Day", WeighDay, ftDateTime}}, 0);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int animals = AnimalsOption(argc, argv, 5000);
    TPairBench bench("A scale's file of " + std::to_string(animals) + " weighings and fat depths matched and applied (and ten times that) against index "
                     "look-ups and inserts of the same rows");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { FillAll(file, animals); });
    AddSecondClient();
    auto small = MakeFile(100000, animals);
    auto large = MakeFile(1000000, animals * 10);
    bool applied = true;
    const auto project = [&applied](TScaleFile& file, int client) { return [&applied, &file, client] { applied = Apply(file, client) && applied; }; };
    const auto peer = [&main](TScaleFile& file, int client) { return [&main, &file, client] { Floor(main, file, client); }; };
    const auto prepare = [](int client) { return [client] { RemoveImport(client); }; };
    bench.Add({"applied / index look-ups and inserts", {prepare(1), project(*small, 1)}, {prepare(1), peer(*small, 1)}, 5, "within 3 times", double(animals)});
    bench.Add({"applied, ten times the animals / index look-ups and inserts", {prepare(2), project(*large, 2)}, {prepare(2), peer(*large, 2)}, 3, "",
               double(animals * 10)});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    // Each side once before the timing: the rows it writes, checked alike, and its peak memory.
    RemoveImport(1);
    const double projectPeak = PeakResidentMb(project(*small, 1));
    const int projectRows = Written();
    RemoveImport(1);
    const double peerPeak = PeakResidentMb(peer(*small, 1));
    const int peerRows = Written();
    if (!applied || projectRows != 2 * animals || peerRows != 2 * animals) {
        std::fprintf(stderr, "the imports differ: expected %d rows, project %d, peer %d\n", 2 * animals, projectRows, peerRows);
        return 1;
    }
    std::printf("rows written by each side: %d; peak resident growth: project %.1f MB, peer %.1f MB\n", 2 * animals, projectPeak, peerPeak);
    bench.Run();
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return applied ? 0 : 1;
}
