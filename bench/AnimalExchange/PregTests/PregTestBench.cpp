// A scanning contractor's file applied: a farm of 5,000 tagged animals in 20 mobs over 40 paddocks, each
// with its move into its mob, and a file of two tests an animal on two days (10,000 rows). The project
// side applies it as the matching form hands it over (TPregTestApply: the work rows with each animal's
// whereabouts on the test day, one diary record a day, mob and paddock, the tests, job rows, weights and
// flags, in one transaction); the peer, the floor of the same work, looks each animal's last move up by
// its index and writes the same test, job, weight, flag and diary rows in one transaction through the
// sqlite3 C API. The same pair at 50,000 animals gives each side's growth at ten times the data. A
// second pair fills the user's ear-tag filter from 10,000 tags (ApplyEarTagFilter) against one set
// statement over a table of the tags.

#include "AnimalExchange/ImportMatching.h"
#include "AnimalExchange/PregTestImport.h"
#include "Animals/sa_Global.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <sqlite3.h>
#include <tuple>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::AddSecondClient;
using BenchSchemaData::AnimalsOption;
using BenchSchemaData::TQuietHandler;

namespace {

// MakeFile writes these two days as text, 12/03/2025 and 20/03/2025, and Floor turns the text back
// into these constants. The dates have to be changed in all three places together.
const double FirstDay = double(EncodeDate(2025, 3, 12));
const double SecondDay = double(EncodeDate(2025, 3, 20));

// Seven digits with leading zeros: first 100000 and i = 5 give 2024PT0100005. MakeFile and
// FilterTags build their tags here too, so they match the VisualID of the herd.
QString Tag(int first, int i)
{
    return QStringLiteral("2024PT%1").arg(first + i, 7, 10, QLatin1Char('0'));
}

// The animals of a herd whose AnimalIDs start at first, of the client: tags, mobs, paddocks and moves.
void FillHerd(sqlite3* db, int client, int first, int animals)
{
    for (int i = 0; i < animals; ++i) {
        const int id = first + i;
        // Since 40 is a multiple of 20, a paddock belongs to one mob and a mob has two paddocks: i
        // = 5 gives mob 6 in paddock 105, i = 25 mob 6 in paddock 125. That makes 40 pairs of mob
        // and paddock, not 800, and the expected row count in main rests on it.
        const int mob = 1 + i % 20, pdk = 100 + i % 40;
        Exec(db, QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, MobID, PdkID, Status, OffFarm) VALUES (%1, %2, '%3', 'F', %4, %5, 0, "
                                "0)")
                     .arg(client)
                     .arg(id)
                     .arg(Tag(first, i))
                     .arg(mob)
                     .arg(pdk));
        // The move is dated before both test days and leads to the same mob and paddock as the
        // animal's own row, so the whereabouts found on either day are those two.
        Exec(db, QStringLiteral("INSERT INTO SA_StkdPdks (ClientID, AnimalID, JobNo, [Sequence], TheDate, FromMobID, FromPdkID, ToMobID, ToPdkID) VALUES "
                                "(%1, %2, -1, 1, %3, -99, -99, %4, %5)")
                     .arg(client)
                     .arg(id)
                     .arg(double(EncodeDate(2024, 9, 1)))
                     .arg(mob)
                     .arg(pdk));
    }
}

void FillAll(const QString& file, int animals)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    // The shipped activity the diary records are written under.
    Exec(db, QStringLiteral("INSERT INTO LS_Activity (ClientID, ActivityID, Activity, UserDefined) SELECT 1, 21, 'Pregnancy', 0 WHERE NOT EXISTS (SELECT * "
                            "FROM LS_Activity WHERE Activity = 'Pregnancy')"));
    // The ID ranges of the two herds are apart, 100000 to 104999 and 1000000 to 1049999 at the
    // default size, and so are the tags made from them.
    FillHerd(db, 1, 100000, animals);
    FillHerd(db, 2, 1000000, animals * 10);
    // The update below needs a row to work on, so one is added if the table is empty.
    Exec(db, QStringLiteral("INSERT INTO Formulae (ClientID) SELECT 1 WHERE NOT EXISTS (SELECT * FROM Formulae)"));
    // 5000000 lies above the animal IDs of both herds and below the 6000000 from which Floor
    // numbers its jobs.
    Exec(db, QStringLiteral("UPDATE Formulae SET PrimaryID = 5000000"));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// The file of a herd as the matching form hands it over: every animal matched, two tests each.
struct TTestFile {
    TImportRecords Records;
    TPregTestImport Import;
};
std::unique_ptr<TTestFile> MakeFile(int first, int animals)
{
    auto file = std::make_unique<TTestFile>();
    for (const QString& day : {QStringLiteral("12/03/2025"), QStringLiteral("20/03/2025")})
        for (int i = 0; i < animals; ++i) {
            auto r = std::make_unique<TImportRecord>();
            // The fields are tag, pregnant, embryos, day and weight. i % 3 decides the result: 0
            // gives N with 0 embryos, 1 gives Y with 1 and 2 gives Y with 2. Weights run from 40
            // to 64.
            r->Fields = QStringList{Tag(first, i), i % 3 ? QStringLiteral("Y") : QStringLiteral("N"), QString::number(i % 3), day, QString::number(40 + i % 25)};
            r->Key = r->Fields[0];
            r->Line = int(file->Records.size()) + 2;
            file->Records.push_back(std::move(r));
        }
    // The entries of PregTestColumns that are not -1 are positions in Fields as filled above: 0
    // the tag, 1 the result, 3 the day, 2 the embryos and 4 the weight.
    TPregTestImport& import = file->Import;
    import.PregTestColumns = {-1, 0, -1, 1, 3, -1, 2, -1, 4};
    import.Keys.VisualID = 0;
    import.ImportDate = FirstDay;
    import.ReproSeason = 7;
    // The pointers go to the records themselves and not to the vector's slots, so they stay good
    // when the vector grows or the file object is handed on.
    for (const auto& r : file->Records)
        import.Incoming.push_back(r.get());
    return file;
}

// The matched rows of the form's grid, each animal once (as the form shows a pregnancy file's keys).
void Match(TTestFile& file, int client)
{
    // The client is set first, because the matching is then filled with the animals of the current
    // client.
    SetCurrentClientID(client);
    TImportMatching matching;
    matching.SetClientAnimals();
    std::vector<TIncomingItem> items;
    // Each tag stands in the file twice, once a day. Only its first record is offered for
    // matching, so 10,000 records give 5,000 items.
    QSet<QString> seen;
    for (const auto& r : file.Records)
        if (!seen.contains(r->Key)) {
            seen.insert(r->Key);
            items.push_back({r->Key, r.get()});
        }
    matching.SetIncoming(items);
    matching.AutoMatch({});
    // One matched row an animal is kept in the import; Apply later compares the number of updated
    // animals with the size of this list.
    file.Import.Matched = matching.MatchedRows();
}

void RemoveTests(int client)
{
    SetCurrentClientID(client);
    // The weights go first, since they are found through the job numbers in SA_PregTests. Once the
    // tests are deleted the subquery would be empty and the weights would stay.
    ExecuteSQL(QStringLiteral("DELETE FROM SA_WeightRecs WHERE JobNo IN (SELECT JobNo FROM SA_PregTests)"));
    ExecuteSQL(QStringLiteral("DELETE FROM SA_Jobs WHERE OperationID = 1171"));
    ExecuteSQL(QStringLiteral("DELETE FROM SA_PregTests"));
    ExecuteSQL(QStringLiteral("DELETE FROM LS_MobRecs"));
}

bool Apply(TTestFile& file, int client)
{
    SetCurrentClientID(client);
    TImportEventLog log;
    TPregTestApply apply(file.Import, log);
    const TAnimalFileResult result = apply.ApplyPregTestFile();
    if (!result.Failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(result.Failure));
    // Updated is held against the animals matched and not against the tests: 5,000 for a file of
    // 10,000 rows. An aborted run counts as failed even without a failure text.
    return result.Failure.isEmpty() && !result.Aborted && result.Updated == int(file.Import.Matched.size());
}

// The floor: each row's animal by its tag, its last move before the test day by its index, the rows
// grouped by day, mob and paddock in memory and written in one transaction.
void Floor(const QString& main, const TTestFile& file, int client)
{
    sqlite3* db = nullptr;
    sqlite3_open(main.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    // Runs before BEGIN and so commits on its own. It clears the flags of the whole client, and
    // the loop below then sets JustImported only for the animals that have a test.
    Exec(db, QStringLiteral("UPDATE SA_AllAnimals SET JustImported = 0, MissingImportData = 0 WHERE ClientID = %1").arg(client));
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    sqlite3_stmt *find = nullptr, *move = nullptr, *test = nullptr, *job = nullptr, *weight = nullptr, *flag = nullptr, *diary = nullptr;
    sqlite3_prepare_v2(db, "SELECT AnimalID FROM SA_AllAnimals WHERE VisualID = ? AND ClientID = ?", -1, &find, nullptr);
    // The newest move comes first, by date and then by sequence within a date, and LIMIT 1 keeps
    // just that one.
    sqlite3_prepare_v2(db, "SELECT ToMobID, ToPdkID FROM SA_StkdPdks WHERE AnimalID = ? AND TheDate < ? ORDER BY TheDate DESC, Sequence DESC LIMIT 1", -1, &move,
                       nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO SA_PregTests (ClientID, AnimalID, Pregnant, TheDate, Embryo, JobNo, PredictedBirthDate, FoetalAge) VALUES (?, ?, ?, ?, ?, ?, 0, 0)", -1,
                       &test, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO SA_Jobs (ClientID, AnimalID, JobNo, Sequence, TheDate, OperationID, SAID, AlterType) VALUES (?, ?, ?, ?, ?, 1171, -1, 0)", -1, &job,
                       nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, Weight, JobNo) VALUES (?, ?, ?, ?, ?)", -1, &weight, nullptr);
    sqlite3_prepare_v2(db, "UPDATE SA_AllAnimals SET JustImported = -1, MissingImportData = 0 WHERE AnimalID = ?", -1, &flag, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO LS_MobRecs (ClientID, MatingID, MobID, PdkID, JobNo, Sequence, TheDate, ActivityID, ConID, MethodID, Tally, CurrentMobTally, DueDate) "
                       "VALUES (?, 7, ?, ?, ?, ?, ?, 21, -1, -1, ?, 0, 0)", -1, &diary, nullptr);
    struct TRow {
        int AnimalID;
        bool Pregnant;
        int Embryo;
        double Weight;
    };
    // Key is day, mob and paddock. A double can serve as a key here because its values come from
    // two constants and are never calculated, so equal days compare as equal.
    std::map<std::tuple<double, int, int>, std::vector<TRow>> groups;
    for (const auto& r : file.Records) {
        const QByteArray tag = r->Key.toUtf8();
        sqlite3_bind_text(find, 1, tag.constData(), int(tag.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(find, 2, client);
        const int id = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int(find, 0) : 0;
        // Reset before the continue, so that the statement can be bound again for the next record
        // even when this tag was not found.
        sqlite3_reset(find);
        if (id <= 0)
            continue;
        const double day = r->Fields[3] == QLatin1String("12/03/2025") ? FirstDay : SecondDay;
        sqlite3_bind_int(move, 1, id);
        // The query asks for dates below this one, so day + 1 lets in a move made on the test day
        // itself, whatever its time.
        sqlite3_bind_double(move, 2, day + 1);
        // An animal without a move is grouped under -99, the value FillHerd uses for where the
        // animals came from.
        int mob = -99, pdk = -99;
        if (sqlite3_step(move) == SQLITE_ROW) {
            mob = sqlite3_column_int(move, 0);
            pdk = sqlite3_column_int(move, 1);
        }
        sqlite3_reset(move);
        const int embryo = r->Fields[2].toInt();
        // An embryo count above 0 makes the animal pregnant even when the result field does not
        // say Y.
        groups[{day, mob, pdk}].push_back({id, r->Fields[1] == QLatin1String("Y") || embryo > 0, embryo, r->Fields[4].toDouble()});
    }
    int next = 6000000;
    for (const auto& [key, rows] : groups) {
        const auto& [day, mob, pdk] = key;
        // Each group takes two numbers: the first gets job 6000001 and sequence 6000002, the
        // second job 6000003. The count starts over with each call, so rows left from an earlier
        // round would share job numbers with the new ones; RemoveTests runs before.
        const int jobNo = ++next, sequence = ++next;
        for (const TRow& row : rows) {
            sqlite3_bind_int(test, 1, client);
            sqlite3_bind_int(test, 2, row.AnimalID);
            // True is stored as -1 and false as 0, as in the other flag columns written here.
            sqlite3_bind_int(test, 3, row.Pregnant ? -1 : 0);
            sqlite3_bind_double(test, 4, day);
            sqlite3_bind_int(test, 5, row.Embryo);
            sqlite3_bind_int(test, 6, jobNo);
            sqlite3_step(test);
            sqlite3_reset(test);
            sqlite3_bind_int(job, 1, client);
            sqlite3_bind_int(job, 2, row.AnimalID);
            sqlite3_bind_int(job, 3, jobNo);
            sqlite3_bind_int(job, 4, sequence);
            sqlite3_bind_double(job, 5, day);
            sqlite3_step(job);
            sqlite3_reset(job);
            sqlite3_bind_int(weight, 1, client);
            sqlite3_bind_int(weight, 2, row.AnimalID);
            sqlite3_bind_double(weight, 3, day);
            sqlite3_bind_double(weight, 4, row.Weight);
            // The weight carries the group's job number, which is what RemoveTests later finds it
            // by.
            sqlite3_bind_int(weight, 5, jobNo);
            sqlite3_step(weight);
            sqlite3_reset(weight);
            sqlite3_bind_int(flag, 1, row.AnimalID);
            sqlite3_step(flag);
            sqlite3_reset(flag);
        }
        // One diary record for the group, under the same job and sequence numbers as its job rows,
        // with the number of animals as the tally. At 5,000 animals that is 125 in each of 40
        // groups a day.
        sqlite3_bind_int(diary, 1, client);
        sqlite3_bind_int(diary, 2, mob);
        sqlite3_bind_int(diary, 3, pdk);
        sqlite3_bind_int(diary, 4, jobNo);
        sqlite3_bind_int(diary, 5, sequence);
        sqlite3_bind_double(diary, 6, day);
        sqlite3_bind_int(diary, 7, int(rows.size()));
        sqlite3_step(diary);
        sqlite3_reset(diary);
    }
    // All statements are finalized before sqlite3_close, which would otherwise leave the
    // connection open.
    for (sqlite3_stmt* st : {find, move, test, job, weight, flag, diary})
        sqlite3_finalize(st);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

int Written()
{
    // Counts tests, jobs and diary records. The weights are not part of the sum, so the check in
    // main does not cover them.
    return GetIntegerFromSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM SA_PregTests) + (SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1171) + (SELECT "
                                            "COUNT(*) FROM LS_MobRecs)"),
                             {}, 0);
}

// The ear-tag filter: 10,000 tags of client 2's herd, the project through ApplyEarTagFilter, the peer
// by one set statement over a table of the tags.
QStringList FilterTags(int count)
{
    // Every third animal of client 2's herd: the 10,000 tags reach up to number 1029997. With a
    // smaller herd the tags past its end match no animal.
    QStringList tags;
    for (int i = 0; i < count; ++i)
        tags << Tag(1000000, i * 3);
    return tags;
}

void FilterFloor(const QString& main, const QStringList& tags, int user)
{
    sqlite3* db = nullptr;
    sqlite3_open(main.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    Exec(db, QStringLiteral("DELETE FROM SA_AllAnimalsCSVFilter WHERE UserID = %1").arg(user));
    // A temporary table belongs to this connection and is gone after the close. The key ignores
    // case, so with INSERT OR IGNORE a tag that is repeated, even in another case, is put in once.
    Exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS bench_tags (Tag TEXT PRIMARY KEY COLLATE NOCASE)"));
    Exec(db, QStringLiteral("DELETE FROM bench_tags"));
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO bench_tags (Tag) VALUES (?)", -1, &put, nullptr);
    for (const QString& t : tags) {
        const QByteArray tag = t.toUpper().toUtf8();
        sqlite3_bind_text(put, 1, tag.constData(), int(tag.size()), SQLITE_TRANSIENT);
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    // The tag stands on the left of the comparison on purpose of effect: SQLite takes the
    // collation of the left column first, so NOCASE applies to the match. Turned round, the
    // collation of VisualID would decide.
    Exec(db, QStringLiteral("INSERT INTO SA_AllAnimalsCSVFilter (ClientID, UserID, AnimalID, VIDorEID) SELECT a.ClientID, %1, a.AnimalID, a.VisualID FROM "
                            "SA_AllAnimals a INNER JOIN bench_tags t ON t.Tag = a.VisualID")
                     .arg(user));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int animals = AnimalsOption(argc, argv, 5000);
    TPairBench bench("A scanning file of " + std::to_string(2 * animals) + " pregnancy tests over " + std::to_string(animals) +
                     " animals applied (and ten times that), and the ear-tag filter of 10,000 tags, against the sqlite3 C API");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { FillAll(file, animals); });
    AddSecondClient();
    auto small = MakeFile(100000, animals);
    auto large = MakeFile(1000000, animals * 10);
    // Matching is done once here, outside the functions given to the bench, so the pair compares
    // only the applying of rows already matched.
    Match(*small, 1);
    Match(*large, 2);
    const QStringList tags = FilterTags(10000);
    bool applied = true;
    // Apply comes before the && and so runs in each round, while one failure keeps applied false.
    // The file is held by reference and has to outlive the bench.
    const auto project = [&applied](TTestFile& file, int client) { return [&applied, &file, client] { applied = Apply(file, client) && applied; }; };
    const auto peer = [&main](TTestFile& file, int client) { return [&main, &file, client] { Floor(main, file, client); }; };
    const auto prepare = [](int client) { return [client] { RemoveTests(client); }; };
    bench.Add({"pregnancy tests applied / sqlite3 rows", {prepare(1), project(*small, 1)}, {prepare(1), peer(*small, 1)}, 5, "within 3 times",
               double(2 * animals)});
    bench.Add({"pregnancy tests applied, ten times the animals / sqlite3 rows", {prepare(2), project(*large, 2)}, {prepare(2), peer(*large, 2)}, 3, "",
               double(20 * animals)});
    // The tags belong to the herd of client 2, so both sides set that client first. The user ID is
    // read when the floor runs, not when the pair is added.
    bench.Add({"ear-tag filter of 10,000 tags / one set statement",
               {[] { SetCurrentClientID(2); }, [&tags] { ApplyEarTagFilter(tags, 0); }},
               {[] { SetCurrentClientID(2); }, [&main, &tags] { FilterFloor(main, tags, GetCurrentUserID()); }},
               5,
               "within 2 times",
               10000.0});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    // Each side once before the timing: the rows it writes, checked alike, and its peak memory.
    RemoveTests(1);
    const double projectPeak = PeakResidentMb(project(*small, 1));
    const int projectRows = Written();
    // Clears the project's rows, so the peer starts from the same tables and its count is its own.
    RemoveTests(1);
    const double peerPeak = PeakResidentMb(peer(*small, 1));
    const int peerRows = Written();
    // Two tests and two jobs an animal, and one diary record a day for each pair of mob and
    // paddock in use. At 5,000 animals that is 20,000 + 80 = 20,080; below 40 animals there are
    // only as many pairs as animals.
    const int expected = 4 * animals + 2 * std::min(animals, 40);
    if (!applied || projectRows != expected || peerRows != expected) {
        std::fprintf(stderr, "the imports differ: expected %d rows, project %d, peer %d\n", expected, projectRows, peerRows);
        return 1;
    }
    SetCurrentClientID(2);
    ApplyEarTagFilter(tags, 0);
    const int filtered = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimalsCSVFilter WHERE AnimalID > 0"), {}, 0);
    // FilterFloor deletes the current user's filter rows before it writes, so the next count is
    // not added to the one before.
    FilterFloor(main, tags, GetCurrentUserID());
    const int floorFiltered = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimalsCSVFilter WHERE AnimalID > 0"), {}, 0);
    // A herd of 10 * animals holds a third of that in listed tags, rounded up by the + 2: at 500
    // animals 5002 / 3 = 1667. At 5,000 the herd would give 16667, so the 10,000 tags are the
    // limit.
    if (filtered != floorFiltered || filtered != std::min(10000, (10 * animals + 2) / 3)) {
        std::fprintf(stderr, "the filters differ: project %d, peer %d\n", filtered, floorFiltered);
        return 1;
    }
    std::printf("rows written by each side: %d; peak resident growth: project %.1f MB, peer %.1f MB\n", expected, projectPeak, peerPeak);
    bench.Run();
    // Freed before main returns, while the application object and the directory with the database
    // still exist.
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return applied ? 0 : 1;
}
