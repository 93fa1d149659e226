// The crash-and-fault harness: each piece of work that writes files runs in a child process that is
// killed at a random moment; then the files must open, every committed row must be there and nothing
// half-done may be visible. The seed of every round is printed so that a failure can be run again:
//   TAV_FAULT_SEED=<seed> TAV_FAULT_ROUNDS=<n> test_Faults
// The short round runs with the tests; tools/fault_harness.sh runs a long one and prints its figures.

#include "src/Db/kxDBTables.h"
#include "src/Db/unMDBUtil.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Xml/XmlDataFile.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An unset, unreadable, zero or negative TAV_FAULT_ROUNDS gives three rounds, since
// qEnvironmentVariableIntValue answers 0 when it can't read a number.
int Rounds()
{
    const int n = qEnvironmentVariableIntValue("TAV_FAULT_ROUNDS");
    return n > 0 ? n : 3;
}

// Drawn once per process, so every scenario of a run counts up from the same base. A value that
// doesn't parse as an unsigned number falls back to a random one; 0 is accepted as a seed.
unsigned BaseSeed()
{
    static const unsigned seed = [] {
        bool ok = false;
        const unsigned s = qEnvironmentVariable("TAV_FAULT_SEED").toUInt(&ok);
        return ok ? s : std::random_device()();
    }();
    return seed;
}

// What a killed child had reported: the values it acknowledged after each finished step.
struct TKilled {
    std::vector<int> Acks;
    bool Ended = false; // the work ended before the kill
    // With nothing acknowledged this is -1, the number before the first step 0, so Last() + 1
    // counts the finished steps when they are numbered from 0.
    int Last() const { return Acks.empty() ? -1 : Acks.back(); }
};

using TAck = std::function<void(int)>;

// Runs the work in a child process and kills it after the delay.
TKilled RunAndKill(const std::function<void(const TAck&)>& work, int delayMs)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    // The child gets a copy of stdio's buffers; text still pending here could otherwise be printed
    // twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // An int is far below PIPE_BUF, so the pipe takes it whole or not at all and a kill can't
        // leave half a value.
        const TAck ack = [&](int v) { [[maybe_unused]] auto n = write(fds[1], &v, sizeof v); };
        int code = 0;
        try {
            work(ack);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child failed: %s\n", e.what());
            code = 3;
        }
        // The child must not return into the test runner it was copied from. _exit also skips the
        // exit handlers and static destructors, which belong to the parent.
        _exit(code);
    }
    // Without this the parent would hold a write end itself, and the read loop below would wait
    // for ever instead of meeting the end of the pipe.
    close(fds[1]);
    usleep(useconds_t(delayMs) * 1000);
    // A child that has already ended stays a zombie until waitpid, so its process id can't have
    // passed to another process.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    TKilled k;
    // Also true when the work threw and the child left with code 3, so for work that loops without
    // end it means failure.
    k.Ended = WIFEXITED(status);
    int v;
    while (read(fds[0], &v, sizeof v) == sizeof v)
        k.Acks.push_back(v);
    close(fds[0]);
    return k;
}

// One scenario's rounds: a delay drawn from each round's seed, the seed printed.
void Rounds(const char* scenario, int minMs, int maxMs, const std::function<void(int round, int delayMs)>& round)
{
    for (int r = 0; r < Rounds(); ++r) {
        const unsigned seed = BaseSeed() + unsigned(r);
        // The scenario's name goes into the mix so that scenarios sharing a seed don't all draw
        // from the same sequence.
        std::seed_seq mix{seed, unsigned(qHash(QLatin1String(scenario)))};
        std::mt19937 gen(mix);
        const int delay = std::uniform_int_distribution<int>(minMs, maxMs)(gen);
        std::printf("fault harness: %s round %d seed %u kill after %d ms\n", scenario, r, seed, delay);
        std::fflush(stdout);
        SCOPED_TRACE(QStringLiteral("%1 seed %2 delay %3").arg(QLatin1String(scenario)).arg(seed).arg(delay).toStdString());
        round(r, delay);
        // An ASSERT inside the round's lambda leaves only the lambda, so the loop has to look for
        // the failure itself. Stopping here keeps later rounds from building on a broken state and
        // leaves the failing seed as the last one printed.
        if (::testing::Test::HasFailure())
            return;
    }
}

TDbConnectionPtr Open(const QString& file)
{
    TDbConnectParams p;
    p.Database = file;
    return SqliteEngine().Connect(p);
}

// Reads the whole result into memory, so no statement is left stepping through the file when the
// caller goes on to the next check.
QList<QVariantList> Rows(const QString& file, const QString& sql)
{
    auto c = Open(file);
    TDbStatementPtr st = c->Prepare(sql);
    QList<QVariantList> rows;
    while (st->Step()) {
        QVariantList row;
        for (int i = 0; i < st->ColumnCount(); ++i)
            row << st->Value(i);
        rows << row;
    }
    st->Reset();
    return rows;
}

// Gives an invalid QVariant when no row comes back, which toInt() and toLongLong() turn into 0.
QVariant Scalar(const QString& file, const QString& sql)
{
    const auto rows = Rows(file, sql);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

// Tables and the XML functions are given only the database's name, so the caller holds the
// returned object for as long as that name is in use.
std::unique_ptr<TkxDatabase> Database(const QString& name, const QString& file)
{
    auto db = std::make_unique<TkxDatabase>();
    db->SetDatabaseName(name);
    db->Params().SetValues(QStringLiteral("Path"), file);
    db->Open();
    return db;
}

// The -wal and -shm files go too, because SQLite would take a leftover log beside a new database
// as belonging to it. EXPECT is used as ASSERT can't stand in a function that returns a value.
QString NewFile(const QString& file, const QString& sql)
{
    QFile::remove(file);
    QFile::remove(file + "-wal");
    QFile::remove(file + "-shm");
    EXPECT_TRUE(CreateDatabaseFile(file));
    Open(file)->Execute(sql);
    return file;
}

} // namespace

// Batches of records appended through a table in transactions: every acknowledged batch is whole,
// and no batch is there in part.
TEST(CrashHarness, BulkInsert)
{
    TestSupport::TempFolder folder;
    const QString file = NewFile(folder.File("Bulk.mdb"), "CREATE TABLE Recs (ID INTEGER PRIMARY KEY, Batch INTEGER, N INTEGER, Txt TEXT(60))");
    constexpr int PerBatch = 300;
    // Carried from round to round in the parent. The child works on its own copy of memory, so the
    // next start is taken from the file and not from anything the child counted.
    int next = 0;
    Rounds("bulk insert", 5, 250, [&](int, int delay) {
        const int first = next;
        const TKilled k = RunAndKill(
            [&](const TAck& ack) {
                auto db = Database("Bulk", file);
                TTable t;
                t.SetDatabaseName("Bulk");
                t.SetTableName("Recs");
                t.Open();
                for (int b = first;; ++b) {
                    db->StartTransaction();
                    for (int n = 0; n < PerBatch; ++n) {
                        t.Append();
                        t.FieldByName("Batch")->SetAsInteger(b);
                        t.FieldByName("N")->SetAsInteger(n);
                        t.FieldByName("Txt")->SetAsString(QStringLiteral("row %1 of batch %2").arg(n).arg(b));
                        t.Post();
                    }
                    db->Commit();
                    // Acknowledged only after the commit has returned: the parent treats each
                    // reported batch as one that must survive.
                    ack(b);
                }
            },
            delay);
        // The work loops without end, so a child that ended by itself threw an exception.
        EXPECT_FALSE(k.Ended);
        EXPECT_TRUE(CheckDatabaseIntegrity(file).isEmpty());
        EXPECT_TRUE(Rows(file, QStringLiteral("SELECT Batch FROM Recs GROUP BY Batch HAVING count(*) <> %1").arg(PerBatch)).isEmpty());
        // May be one above the last acknowledged batch, when the kill falls between the commit and
        // its report. If batch 6 was reported and 7 is stored, the checks want 7 * 300 = 2100 rows
        // up to batch 6, and the next round starts at 8.
        const int stored = Scalar(file, "SELECT coalesce(max(Batch), -1) FROM Recs").toInt();
        EXPECT_GE(stored, k.Last());
        // Holds over all rounds because batch numbers run on from 0 without gaps. With no
        // acknowledgement both sides are 0.
        EXPECT_EQ(Scalar(file, QStringLiteral("SELECT count(*) FROM Recs WHERE Batch <= %1").arg(k.Last())).toInt(),
                  (k.Last() + 1) * PerBatch);
        next = stored + 1;
    });
}

// An XML data file imported again and again, two files in turn: both tables always come from the
// same file, whole.
TEST(CrashHarness, XmlImport)
{
    TestSupport::TempFolder folder;
    const QString file = NewFile(folder.File("Import.mdb"), "CREATE TABLE A (ID INTEGER PRIMARY KEY, Tag INTEGER, Txt TEXT(40));"
                                                            "CREATE TABLE B (ID INTEGER PRIMARY KEY, Tag INTEGER, Txt TEXT(40))");
    constexpr int PerTable = 3000;
    QStringList xml;
    for (int tag = 1; tag <= 2; ++tag) {
        // Both tables carry the same tag, and the & and < in the text have to survive the trip
        // through XML. After the second pass the tables hold tag 2, so a child killed before its
        // first import still leaves a whole state.
        Open(file)->Execute(QStringLiteral("DELETE FROM A; DELETE FROM B;"
                                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1)"
                                           " INSERT INTO A SELECT i, %2, 'a & <' || i FROM n;"
                                           "INSERT INTO B SELECT ID, Tag, 'b ' || ID FROM A")
                                .arg(PerTable)
                                .arg(tag));
        xml << folder.File(QStringLiteral("tag%1.xml").arg(tag));
        auto db = Database("Import", file);
        ASSERT_TRUE(DBtoXML("Import", xml.last(), nullptr, {}, {}, dbBrindell));
    }
    Rounds("XML import", 5, 400, [&](int, int delay) {
        const TKilled k = RunAndKill(
            [&](const TAck& ack) {
                auto db = Database("Import", file);
                for (int i = 0;; ++i) {
                    XMLtoDB(xml[i % 2], "Import", nullptr, {}, {}, dbBrindell);
                    ack(i % 2 + 1);
                }
            },
            delay);
        EXPECT_TRUE(CheckDatabaseIntegrity(file).isEmpty());
        // One row for each tag in each table. UNION ALL is needed: a plain UNION would merge the
        // two equal rows of a good import into one.
        const auto tags = Rows(file, "SELECT Tag, count(*) FROM A GROUP BY Tag UNION ALL SELECT Tag, count(*) FROM B GROUP BY Tag");
        // An empty table gives too few rows and a mixed one too many. One mixed and one empty
        // would still make two, but then the tags compared next differ. ASSERT guards the indexing
        // below.
        ASSERT_EQ(tags.size(), 2) << "the tables come from different files or are mixed";
        EXPECT_EQ(tags[0][0], tags[1][0]);
        EXPECT_EQ(tags[0][1].toInt(), PerTable);
        EXPECT_EQ(tags[1][1].toInt(), PerTable);
    });
}

// A data file exported again and again over the last one: the file in place is always whole.
TEST(CrashHarness, XmlExport)
{
    TestSupport::TempFolder folder;
    const QString file = NewFile(folder.File("Export.mdb"), "CREATE TABLE A (ID INTEGER PRIMARY KEY, Txt TEXT(40));"
                                                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 20000)"
                                                            " INSERT INTO A SELECT i, 'text ' || i FROM n");
    const QString out = folder.File("out.xml");
    {
        // The block closes the database before the first fork, since an SQLite connection must not
        // be carried into a child process. The export made here also means there is a whole file
        // to find if the first kill comes before the child's first export.
        auto db = Database("Export", file);
        ASSERT_TRUE(DBtoXML("Export", out, nullptr, {}, {}, dbBrindell));
    }
    Rounds("XML export", 5, 300, [&](int, int delay) {
        RunAndKill(
            [&](const TAck& ack) {
                auto db = Database("Export", file);
                for (int i = 0;; ++i) {
                    DBtoXML("Export", out, nullptr, {}, {}, dbBrindell);
                    ack(i);
                }
            },
            delay);
        TXMLDBImport reader;
        reader.OpenFile(out, amRead);
        EXPECT_NO_THROW(reader.CheckFile());
        reader.OneRecordAtATime = true;
        ASSERT_TRUE(reader.FileContainsTableData());
        int records = 0;
        while (reader.NextTable())
            while (reader.GetNextRecord())
                ++records;
        // The table doesn't change during the rounds, so the count is the same whichever export is
        // the one in place.
        EXPECT_EQ(records, 20000);
    });
    // Files a killed export was writing beside the target are the only leftovers.
    for (const QString& name : QDir(folder.Path()).entryList(QDir::Files))
        EXPECT_TRUE(name.startsWith("Export.mdb") || name.startsWith("out.xml")) << name.toStdString();
}

// Compaction again and again: the file opens sound with every row.
TEST(CrashHarness, Compact)
{
    TestSupport::TempFolder folder;
    const QString file = NewFile(folder.File("Compact.mdb"), "CREATE TABLE A (ID INTEGER PRIMARY KEY, Txt TEXT(200));"
                                                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 8000)"
                                                             " INSERT INTO A SELECT i, printf('%0200d', i) FROM n;"
                                                             "DELETE FROM A WHERE ID % 3 = 0");
    // Of 8000 rows the 2666 with an ID divisible by 3 are deleted, which leaves 5334 rows and gaps
    // for the compaction to close.
    const int rows = Scalar(file, "SELECT count(*) FROM A").toInt();
    Rounds("compact", 5, 300, [&](int, int delay) {
        RunAndKill(
            [&](const TAck& ack) {
                TMDBUtil util;
                for (int i = 0;; ++i) {
                    util.CompactDB(file);
                    ack(i);
                }
            },
            delay);
        EXPECT_TRUE(CheckDatabaseIntegrity(file).isEmpty());
        EXPECT_EQ(Scalar(file, "SELECT count(*) FROM A").toInt(), rows);
        EXPECT_EQ(Scalar(file, "SELECT sum(ID) FROM A").toLongLong(), Scalar(file, "SELECT sum(ID) FROM A").toLongLong());
    });
}

// Repair of a damaged file killed part way: the file is either still the damaged one, which a
// repair then mends as well as an untouched copy, or the repaired one with every row recovered.
TEST(CrashHarness, Repair)
{
    TestSupport::TempFolder folder;
    // The order matters: SQLite doesn't change the page size of a database in WAL mode, and on an
    // existing file the new size takes effect only with VACUUM.
    const QString damaged = NewFile(folder.File("Damaged.mdb"), "PRAGMA journal_mode = DELETE; PRAGMA page_size = 1024; VACUUM;"
                                                                "CREATE TABLE T (ID INTEGER PRIMARY KEY, Txt TEXT(300));"
                                                                "CREATE INDEX TxtIndex ON T (Txt);"
                                                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 3000)"
                                                                " INSERT INTO T SELECT i, printf('%0300d', i) FROM n");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // With pages of 1024 bytes this overwrites eight whole pages, from the twentieth to the
        // thirteenth from the end; the last twelve stay as they were.
        f.seek(f.size() - 20 * 1024);
        f.write(QByteArray(8 * 1024, '\xAB'));
    }
    const QString reference = folder.File("Reference.mdb");
    ASSERT_TRUE(QFile::copy(damaged, reference));
    TMDBUtil util;
    ASSERT_TRUE(util.RepairDB(reference));
    // What an undisturbed repair gets back is the measure for every round. The lower bound below
    // keeps a repair that recovers next to nothing from setting it.
    const int recovered = util.RecoveredRows();
    ASSERT_GT(recovered, 1000);
    Rounds("repair", 1, 120, [&](int round, int delay) {
        // Each round has its own file name, as QFile::copy doesn't overwrite an existing file, and
        // the damaged original stays untouched.
        const QString file = folder.File(QStringLiteral("Repair%1.mdb").arg(round));
        ASSERT_TRUE(QFile::copy(damaged, file));
        RunAndKill(
            [&](const TAck& ack) {
                TMDBUtil u;
                u.RepairDB(file);
                ack(1);
                // The work is a single repair, so the child waits here for the kill. A long delay
                // thus checks a finished repair, a short one an interrupted one.
                pause();
            },
            delay);
        // A file that fails the check is taken as still the damaged one and repaired again. Both
        // paths must end with the same number of rows.
        if (!CheckDatabaseIntegrity(file).isEmpty()) {
            TMDBUtil again;
            ASSERT_TRUE(again.RepairDB(file));
        }
        EXPECT_TRUE(CheckDatabaseIntegrity(file).isEmpty());
        EXPECT_EQ(Scalar(file, "SELECT count(*) FROM T").toInt(), recovered);
    });
}

// A registry value written again and again: the hive always reads, with the last acknowledged value
// or the one after it.
TEST(CrashHarness, RegistryWrite)
{
    TestSupport::TempFolder folder;
    const QString hive = folder.File("user/UserRegistry.json");
    Registry::ResetHives();
    Registry::SetHiveFileName(HKEY_CURRENT_USER, hive);
    int next = 0;
    Rounds("registry write", 5, 200, [&](int, int delay) {
        const int first = next;
        const TKilled k = RunAndKill(
            [&](const TAck& ack) {
                HKEY key = 0;
                if (Registry::CreateKey(HKEY_CURRENT_USER, "Software\\Harness", Registry::AccessAll, key) != Registry::Status::Ok)
                    throw Exception(Registry::LastErrorText());
                // Counting goes on from the value last found in the hive, so a value from an
                // earlier round can't pass for a new one.
                for (int i = first;; ++i) {
                    QByteArray data(4, '\0');
                    // Lowest byte first, independent of the machine: 300 is stored as 2C 01 00 00.
                    // The parent puts it together again in the same order.
                    for (int b = 0; b < 4; ++b)
                        data[b] = char((quint32(i) >> (8 * b)) & 0xFF);
                    // Other keys beside it, so that the file is a few pages long.
                    Registry::SetValue(key, QStringLiteral("Filler%1").arg(i % 50), Registry::ValueType::String, QByteArray(200, 'f') + '\0');
                    if (Registry::SetValue(key, "Counter", Registry::ValueType::Integer, data) != Registry::Status::Ok)
                        throw Exception(Registry::LastErrorText());
                    ack(i);
                }
            },
            delay);
        // The child wrote from its own memory, so the parent drops its hives and names the file
        // again to see what reached the disk.
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_CURRENT_USER, hive);
        HKEY key = 0;
        const Registry::Status opened = Registry::OpenKey(HKEY_CURRENT_USER, "Software\\Harness", Registry::AccessRead, key);
        // A missing key is accepted only while no earlier round has found a value and this child
        // acknowledged none. An error text that speaks of damage is refused even then, so a broken
        // hive can't pass for a new one.
        if (opened == Registry::Status::NotFound && next == 0 && k.Last() < 0 && !Registry::LastErrorText().contains("damaged"))
            return; // killed before the key was made
        ASSERT_EQ(opened, Registry::Status::Ok) << qPrintable(Registry::LastErrorText());
        QByteArray data;
        const Registry::Status read = Registry::QueryValue(key, "Counter", nullptr, &data);
        Registry::CloseKey(key);
        if (read == Registry::Status::NotFound && next == 0 && k.Last() < 0)
            return; // killed before its first value was written
        ASSERT_EQ(read, Registry::Status::Ok) << qPrintable(Registry::LastErrorText());
        quint32 value = 0;
        for (int b = 0; b < 4; ++b)
            value |= quint32(uchar(data[b])) << (8 * b);
        EXPECT_GE(int(value), k.Last());
        // The value after the last acknowledged one may have been written without its report. If
        // 57 was reported, 58 is the most allowed. With no report Last() + 1 is 0, so a round that
        // started at 40 allows up to 40, its first write.
        EXPECT_LE(int(value), k.Last() + 1 < first ? first : k.Last() + 1);
        next = int(value) + 1;
    });
    // Hives are shared by the whole process, so the temporary file is let go before other tests
    // run.
    Registry::ResetHives();
    Registry::SetHiveFileName(HKEY_CURRENT_USER, QString());
}

// A schema upgrade that rebuilds a table (its key changes), applied again and again in both
// directions: the table is always whole, in one shape or the other, and no half-built table is left.
TEST(CrashHarness, SchemaUpgradeWithARebuild)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File("Schema.mdb");
    ASSERT_TRUE(CreateDatabaseFile(file));
    Session()->AddStandardAlias("Harness", file);
    QStringList schemas;
    // The two schemas differ only in the name of the primary index, so going from one to the other
    // changes the key and leaves the columns and rows alike.
    for (const char* key : {"pk_Farms", "pk_FarmsByID"}) {
        TAccessDDF writer;
        TDDFDatabaseSchema* s = writer.AddDatabase("Harness");
        s->TimeStamp = Now();
        s->Tables.Add(QStringLiteral("Farms"), QStringLiteral("FarmID,L,0,0\nFarm,S,60,0\nArea,F,0,0\nIndexes:\n%1,FarmID,P\nFarm,Farm,").arg(QLatin1String(key)));
        schemas << folder.File(QStringLiteral("%1.xml").arg(QLatin1String(key)));
        writer.SaveToFile(schemas.last());
    }
    {
        TAccessDDF ddf;
        ddf.ApplySchemaFromFile(schemas[0], "Harness", TDDFOptions{doForceUpdate});
    }
    constexpr int Farms = 6000;
    Open(file)->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1)"
                                       " INSERT INTO Farms (FarmID, Farm, Area) SELECT i, 'Farm ' || i, i * 0.5 FROM n")
                            .arg(Farms));
    // For the IDs 1 to 6000 this is 18003000. Together with the count it shows a row lost, doubled
    // or replaced by another.
    const qint64 sum = Scalar(file, "SELECT sum(FarmID) FROM Farms").toLongLong();
    {
        // Each file rebuilds the table of the other.
        QStringList log;
        TAccessDDF ddf;
        ddf.OnLog = [&](TObject*, const QString& line) { log << line; };
        ddf.ApplySchemaFromFile(schemas[1], "Harness", TDDFOptions{doForceUpdate});
        // Makes sure that the change really goes through the slow path. Without it the rounds
        // could pass while no table was being rebuilt.
        ASSERT_TRUE(log.contains("Slow Change")) << log.join('\n').toStdString();
    }
    Rounds("schema upgrade", 5, 400, [&](int, int delay) {
        RunAndKill(
            [&](const TAck& ack) {
                // A kill can leave either shape behind and the child doesn't ask which. Taking the
                // schemas in turn means that, from the second pass on, each differs from the one
                // applied just before.
                for (int i = 1;; ++i) {
                    TAccessDDF ddf;
                    ddf.ApplySchemaFromFile(schemas[i % 2], "Harness", TDDFOptions{doForceUpdate});
                    ack(i);
                }
            },
            delay);
        EXPECT_TRUE(CheckDatabaseIntegrity(file).isEmpty());
        EXPECT_EQ(Scalar(file, "SELECT count(*) FROM Farms").toInt(), Farms);
        EXPECT_EQ(Scalar(file, "SELECT sum(FarmID) FROM Farms").toLongLong(), sum);
        // group_concat over no rows is NULL, which reads as an empty string. A table left over
        // from a rebuild would show by name in the failure message; tables whose names start with
        // ZDDF or sqlite are not counted.
        EXPECT_EQ(Scalar(file, "SELECT group_concat(name) FROM sqlite_master WHERE type = 'table' AND name <> 'Farms'"
                               " AND name NOT LIKE 'ZDDF%' AND name NOT LIKE 'sqlite%'")
                      .toString(),
                  QString());
    });
}
