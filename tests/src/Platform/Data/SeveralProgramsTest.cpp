// Several programs on one dataset: each is a child process with connections of its own, started
// before this process opens the file.

#include "src/Platform/Data/Data.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "tests/Support/OtherProgram.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using TestSupport::OtherProgram;

namespace {

TDbConnectionPtr Open(const QString& file)
{
    TDbConnectParams p;
    p.Database = file;
    return SqliteEngine().Connect(p);
}

Variant Scalar(const QString& file, const QString& sql)
{
    auto c = Open(file);
    TDbStatementPtr st = c->Prepare(sql);
    Variant v;
    if (st->Step())
        v = st->Value(0);
    st->Reset();
    return v;
}

std::unique_ptr<TDatabase> OpenDatabase(const QString& name, const QString& file)
{
    auto db = std::make_unique<TDatabase>();
    db->SetDatabaseName(name);
    db->Params().SetValues(QStringLiteral("Path"), file);
    db->Open();
    return db;
}

// A dataset file with one table, open through the program's connection and through another program's
// plain engine connection.
class OneTableTwoConnections : public ::testing::Test {
protected:
    void Make(const char* fileName, const char* createTable)
    {
        file = folder.File(fileName);
        ASSERT_TRUE(CreateDatabaseFile(file));
        mine = Open(file);
        mine->Execute(QString::fromLatin1(createTable));
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(other); }
    // A statement of the other program.
    void OtherRuns(const char* sql) { ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    TestSupport::TempFolder folder;
    QString file;
    TDbConnectionPtr mine;
    sqlite3* other = nullptr;
};
} // namespace

// A record read by two programs, changed and posted by the other first: this program's post fails
// with the error and keeps its edit; a post of fields the other did not change, once read again,
// goes through.
TEST(SeveralPrograms, APostOverARecordTheOtherChangedFailsAndKeepsTheEdit)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File("Shared.mdb");
    ASSERT_TRUE(CreateDatabaseFile(file));
    Open(file)->Execute("CREATE TABLE Paddocks (PdkID INTEGER PRIMARY KEY, Pdk TEXT(20), Area DOUBLE, Irrigated BIT);"
                        "INSERT INTO Paddocks VALUES (1, 'North', 10.5, 1), (2, 'South', 20, 0)");
    OtherProgram other([&](OtherProgram& me) {
        me.WaitForWord(); // both have read the paddocks
        auto db = OpenDatabase("Other", file);
        TTable t;
        t.SetDatabaseName("Other");
        t.SetTableName("Paddocks");
        t.Open();
        t.Edit();
        t.FieldByName("Area")->SetAsFloat(11);
        t.Post();
        me.Ready();
        return 0;
    });
    auto db = OpenDatabase("Mine", file);
    TTable t;
    t.SetDatabaseName("Mine");
    t.SetTableName("Paddocks");
    t.Open();
    ASSERT_EQ(t.UpdateMode(), upWhereAll);
    other.Resume();
    other.WaitUntilReady();
    t.Edit();
    t.FieldByName("Pdk")->SetAsString("North side");
    try {
        t.Post();
        ADD_FAILURE() << "posted over the other program's change";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("Record changed by another user")) << e.Message().toStdString();
    }
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_EQ(t.FieldByName("Pdk")->AsString(), "North side"); // the edit is kept
    EXPECT_EQ(Scalar(file, "SELECT Pdk || ' ' || Area FROM Paddocks WHERE PdkID = 1").toString(), "North 11.0");
    t.Cancel();
    // Read again, the same edit goes through and keeps the other's area.
    t.Refresh();
    t.Edit();
    t.FieldByName("Pdk")->SetAsString("North side");
    t.Post();
    EXPECT_EQ(Scalar(file, "SELECT Pdk || ' ' || Area FROM Paddocks WHERE PdkID = 1").toString(), "North side 11.0");
    EXPECT_EQ(other.Finish(), 0);

    // By key only, as the platform allowed, the post writes over.
    Open(file)->Execute("UPDATE Paddocks SET Area = 12 WHERE PdkID = 2");
    t.SetUpdateMode(upWhereKeyOnly);
    t.Next();
    t.Edit();
    t.FieldByName("Pdk")->SetAsString("South side");
    t.Post();
    EXPECT_EQ(Scalar(file, "SELECT Pdk || ' ' || Area FROM Paddocks WHERE PdkID = 2").toString(), "South side 12.0");
}

// Eight writers and four readers at once, with a ninth program keeping the disk busy: every one
// finishes without "database is locked" reaching it, and every committed row is there.
TEST(SeveralPrograms, WritersAndReadersOnABusyDiskAllFinish)
{
    // The programs share a file of the embedded engine whatever engine the suite runs on: the suite's
    // server run would only load the disk a second time, beside its embedded run's own.
    if (TestSupport::ServerRun())
        GTEST_SKIP() << "the programs share a file of the embedded engine, which the embedded run tests";
    TestSupport::TempFolder folder;
    const QString file = folder.File("Busy.mdb");
    ASSERT_TRUE(CreateDatabaseFile(file));
    Open(file)->Execute("CREATE TABLE Readings (ID INTEGER PRIMARY KEY, Writer INTEGER, Step INTEGER, Txt TEXT(100))");
    EXPECT_EQ(Scalar(file, "PRAGMA journal_mode").toString(), "wal"); // a local file: readers go on while one writes
    constexpr int Writers = 8, Readers = 4, Steps = 40;
    std::vector<std::unique_ptr<OtherProgram>> programs;
    // Exit codes: 0 done, 1 "locked" reached the program, 2 any other failure.
    const auto guarded = [](const std::function<void()>& work) {
        try {
            work();
            return 0;
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            return e.Message().contains("locked", Qt::CaseInsensitive) ? 1 : 2;
        }
    };
    programs.push_back(std::make_unique<OtherProgram>([&](OtherProgram&) {
        QFile load(folder.File("load.bin"));
        if (!load.open(QIODevice::WriteOnly))
            return 2;
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 64; ++i) {
            load.write(block);
            load.flush();
            fdatasync(load.handle());
        }
        return 0;
    }));
    for (int w = 0; w < Writers; ++w)
        programs.push_back(std::make_unique<OtherProgram>([&, w](OtherProgram&) {
            return guarded([&] {
                auto c = Open(file);
                for (int s = 0; s < Steps; ++s)
                    c->Execute(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO Readings (Writer, Step, Txt) VALUES (%1, %2, "
                                              "printf('%0100d', %2)); COMMIT")
                                   .arg(w)
                                   .arg(s));
            });
        }));
    for (int r = 0; r < Readers; ++r)
        programs.push_back(std::make_unique<OtherProgram>([&](OtherProgram&) {
            return guarded([&] {
                auto c = Open(file);
                for (int s = 0; s < Steps * 2; ++s) {
                    TDbStatementPtr st = c->Prepare("SELECT count(*), max(Step) FROM Readings");
                    st->Step();
                    st->Reset();
                }
            });
        }));
    for (auto& p : programs)
        EXPECT_EQ(p->Finish(), 0);
    EXPECT_EQ(Scalar(file, "SELECT count(*) FROM Readings").toInt(), Writers * Steps);
    EXPECT_EQ(Scalar(file, "SELECT count(DISTINCT Writer) FROM Readings").toInt(), Writers);
    QFile::remove(folder.File("load.bin"));
}

// The count of other programs' commits that a connection gives (which tells datasets whether to read
// their records again) is, after every kind of step, the count the engine itself gives when asked at
// that moment, and it moves with the other program's commits only.
TEST_F(OneTableTwoConnections, TheCountOfOtherCommitsFollowsEveryStep)
{
    ASSERT_NO_FATAL_FAILURE(Make("Counted.mdb", "CREATE TABLE Farms (FarmID INTEGER PRIMARY KEY, Farm TEXT(20))"));
    auto otherRuns = [this](const char* sql) { OtherRuns(sql); };
    // What the engine answers when asked directly, on the same connection.
    auto engineCount = [&] {
        sqlite3* db = static_cast<sqlite3*>(mine->NativeHandle());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr);
        const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return v;
    };
    TDbStatementPtr reading;
    struct Step {
        const char* what;
        std::function<void()> run;
        int moves; // 1: the count moves, 0: it stays, -1: either, as the engine says
    };
    const Step steps[] = {
        {"asked again", [] {}, 0},
        {"another program's insert", [&] { otherRuns("INSERT INTO Farms (Farm) VALUES ('Hill')"); }, 1},
        {"asked again after it", [] {}, 0},
        {"two more of its commits", [&] {
             otherRuns("INSERT INTO Farms (Farm) VALUES ('Vale')");
             otherRuns("UPDATE Farms SET Farm = 'Dale' WHERE Farm = 'Vale'");
         }, 1},
        {"an insert of its own", [&] { mine->Execute("INSERT INTO Farms (Farm) VALUES ('Mine')"); }, 0},
        {"a rolled-back transaction of its own", [&] {
             mine->BeginTransaction();
             mine->Execute("INSERT INTO Farms (Farm) VALUES ('Gone')");
             mine->Rollback();
         }, 0},
        {"the other program empties the log", [&] { otherRuns("PRAGMA wal_checkpoint(TRUNCATE)"); }, -1},
        {"its insert into the emptied log", [&] { otherRuns("INSERT INTO Farms (Farm) VALUES ('Ridge')"); }, 1},
        {"its insert while a read is under way", [&] {
             reading = mine->Prepare("SELECT Farm FROM Farms");
             ASSERT_TRUE(reading->Step());
             otherRuns("INSERT INTO Farms (Farm) VALUES ('Flat')");
         }, 0},
        {"the read ended", [&] { reading->Reset(); reading.reset(); }, 1},
        {"asked again at the end", [] {}, 0},
    };
    qint64 last = mine->ExternalChangeCount();
    ASSERT_GE(last, 0);
    for (const Step& step : steps) {
        step.run();
        const qint64 count = mine->ExternalChangeCount();
        EXPECT_EQ(count, engineCount()) << step.what;
        if (step.moves >= 0) {
            EXPECT_EQ(count != last, step.moves == 1) << step.what;
        }
        last = count;
    }
}

// The columns a connection describes follow every change of the table, made by another program or
// by the connection itself, inside a transaction and after it was rolled back.
TEST_F(OneTableTwoConnections, TableDescriptionsFollowEveryChangeOfTheSchema)
{
    ASSERT_NO_FATAL_FAILURE(Make("Described.mdb", "CREATE TABLE Crops (CropID INTEGER PRIMARY KEY, Crop TEXT(20))"));
    auto otherRuns = [this](const char* sql) { OtherRuns(sql); };
    auto columns = [&] {
        QStringList names;
        for (const TDbColumnInfo& c : mine->TableColumns("Crops"))
            names << c.Name;
        return names.join(QLatin1Char(',')).toStdString();
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        std::string expected;
    };
    const Step steps[] = {
        {"as made", [] {}, "CropID,Crop"},
        {"asked again", [] {}, "CropID,Crop"},
        {"another program adds a column", [&] { otherRuns("ALTER TABLE Crops ADD COLUMN Variety TEXT(20)"); }, "CropID,Crop,Variety"},
        {"another program writes rows", [&] { otherRuns("INSERT INTO Crops (Crop) VALUES ('Wheat')"); }, "CropID,Crop,Variety"},
        {"the connection adds a column", [&] { mine->Execute("ALTER TABLE Crops ADD COLUMN Sown DATETIME"); }, "CropID,Crop,Variety,Sown"},
        {"a column added inside a transaction", [&] {
             mine->BeginTransaction();
             mine->Execute("ALTER TABLE Crops ADD COLUMN Yield DOUBLE");
         }, "CropID,Crop,Variety,Sown,Yield"},
        {"the transaction rolled back", [&] { mine->Rollback(); }, "CropID,Crop,Variety,Sown"},
        {"another program drops a column", [&] { otherRuns("ALTER TABLE Crops DROP COLUMN Variety"); }, "CropID,Crop,Sown"},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(columns(), step.expected) << step.what;
    }
}

// A query of every column of a table ("table.*", whose statement is written from the table's columns
// and kept for the next opening) gives the columns the table has at each opening, whoever changed
// it: another program, the connection itself, inside a transaction and after it was rolled back, and
// a table of another file the query names.
TEST_F(OneTableTwoConnections, QueriesOfEveryColumnFollowEveryChangeOfTheSchema)
{
    ASSERT_NO_FATAL_FAILURE(Make("Starred.mdb", "CREATE TABLE Crops (CropID INTEGER PRIMARY KEY, Crop TEXT(20))"));
    const QString otherFile = folder.File("Other.mdb");
    ASSERT_TRUE(CreateDatabaseFile(otherFile));
    sqlite3* otherFileDb = nullptr;
    ASSERT_EQ(sqlite3_open(otherFile.toUtf8().constData(), &otherFileDb), SQLITE_OK);
    const auto closeOther = qScopeGuard([&] { sqlite3_close(otherFileDb); });
    ASSERT_EQ(sqlite3_exec(otherFileDb, "CREATE TABLE Sowings (SowID INTEGER PRIMARY KEY, Rate DOUBLE)", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto columnsOf = [&](const QString& text) {
        QStringList names;
        TDbCursorPtr rows = mine->OpenQuery(text);
        for (int i = 0; i < rows->ColumnCount(); ++i)
            names << rows->Column(i).Name;
        return names.join(QLatin1Char(',')).toStdString();
    };
    const QString crops = QStringLiteral("SELECT Crops.* FROM Crops WHERE Crops.CropID > 0");
    const QString sowings = QStringLiteral("SELECT Sowings.* FROM Sowings IN '%1'").arg(otherFile);
    struct Step {
        const char* what;
        std::function<void()> run;
        const QString& text;
        std::string expected;
    };
    const Step steps[] = {
        {"as made", [] {}, crops, "CropID,Crop"},
        {"opened again", [] {}, crops, "CropID,Crop"},
        {"another program adds a column", [&] { OtherRuns("ALTER TABLE Crops ADD COLUMN Variety TEXT(20)"); }, crops, "CropID,Crop,Variety"},
        {"another program writes rows", [&] { OtherRuns("INSERT INTO Crops (Crop) VALUES ('Wheat')"); }, crops, "CropID,Crop,Variety"},
        {"the connection adds a column", [&] { mine->Execute("ALTER TABLE Crops ADD COLUMN Sown DATETIME"); }, crops, "CropID,Crop,Variety,Sown"},
        {"a column added inside a transaction", [&] {
             mine->BeginTransaction();
             mine->Execute("ALTER TABLE Crops ADD COLUMN Yield DOUBLE");
         }, crops, "CropID,Crop,Variety,Sown,Yield"},
        {"the transaction rolled back", [&] { mine->Rollback(); }, crops, "CropID,Crop,Variety,Sown"},
        {"another program drops a column", [&] { OtherRuns("ALTER TABLE Crops DROP COLUMN Variety"); }, crops, "CropID,Crop,Sown"},
        {"a table of another file", [] {}, sowings, "SowID,Rate"},
        {"another program adds a column there", [&] {
             ASSERT_EQ(sqlite3_exec(otherFileDb, "ALTER TABLE Sowings ADD COLUMN Depth DOUBLE", nullptr, nullptr, nullptr), SQLITE_OK);
         }, sowings, "SowID,Rate,Depth"},
        {"the first table again", [] {}, crops, "CropID,Crop,Sown"},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(columnsOf(step.text), step.expected) << step.what;
    }
}

namespace {

// Whether the process has the file open (one of its open files is the file).
bool HoldsFile(pid_t pid, const QString& file)
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    const QString target = QFileInfo(file).canonicalFilePath();
    for (const QFileInfo& fd : QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == target)
            return true;
    return false;
}

} // namespace

// A program that opens a dataset while another holds the file's lock waits for it. When the holder
// removes the file before it lets the lock go (a client dataset deleted), the waiting program refuses
// the file as missing and writes nothing anywhere; when the holder lets go of a file left in place, it
// opens and writes as usual.
TEST(SeveralPrograms, AProgramWaitingForAFileRemovedMeanwhileRefusesIt)
{
    for (const bool removed : {true, false}) {
        TestSupport::TempFolder folder;
        const QString file = folder.File("CLIENT1.MDB");
        ASSERT_TRUE(CreateDatabaseFile(file));
        Open(file)->Execute("CREATE TABLE Farms (FarmID INTEGER PRIMARY KEY, Farm TEXT(20))");
        // The opener starts before this process holds the file (a held file must not be carried into it).
        OtherProgram opener([&](OtherProgram& me) {
            me.WaitForWord();
            me.Ready();
            try {
                Open(file)->Execute("INSERT INTO Farms VALUES (1, 'Written')");
                return 1; // opened and wrote
            } catch (const EDatabaseError& e) {
                return e.Message().contains("Could not find file") ? 2 : 3;
            }
        });
        TDatabaseFileLock lock;
        ASSERT_TRUE(lock.TryLock(file));
        ASSERT_TRUE(lock.Held());
        opener.Resume();
        ASSERT_TRUE(opener.WaitUntilReady());
        // The opener is under way once it has the file open, waiting for the lock.
        int looks = 0;
        while (!HoldsFile(opener.Pid(), file) && ++looks < 4000)
            QThread::msleep(5);
        ASSERT_TRUE(HoldsFile(opener.Pid(), file)) << "the opener never opened the file";
        // Removed as a client dataset is deleted: the file and the engine's files beside it.
        if (removed) {
            ASSERT_TRUE(QFile::remove(file));
            for (const char* companion : {"-wal", "-shm", "-journal"})
                QFile::remove(file + QLatin1String(companion));
        }
        lock.Release();
        EXPECT_EQ(opener.Finish(), removed ? 2 : 1) << (removed ? "removed" : "left");
        if (removed) {
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList()) << "the opener left files beside a removed dataset";
        } else {
            EXPECT_EQ(Scalar(file, "SELECT Farm FROM Farms WHERE FarmID = 1").toString(), "Written");
        }
    }
}

// A scratch database (the work tables) commits without forcing each commit to the disk, every other
// file forces each; the scratch file's commits still reach another program at once, and after the
// connection closes they are in the file itself.
TEST(SeveralPrograms, AScratchDatabaseCommitsWithoutWaitingForTheDiskAndAnotherProgramReadsThem)
{
    TestSupport::TempFolder folder;
    const QString scratch = folder.File("Work.mdb"), dataset = folder.File("Data.mdb");
    for (const QString& file : {scratch, dataset}) {
        ASSERT_TRUE(CreateDatabaseFile(file));
        Open(file)->Execute("CREATE TABLE Picks (ID INTEGER PRIMARY KEY, Name TEXT(20))");
    }
    const auto synchronous = [](TDatabase& db) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(static_cast<sqlite3*>(db.Connection()->NativeHandle()), "PRAGMA synchronous", -1, &st, nullptr);
        const int level = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return level;
    };
    {
        TDatabase work, data;
        work.SetDatabaseName("Work");
        work.Params().SetValues(QStringLiteral("Path"), scratch);
        work.Params().SetValues(QStringLiteral("Scratch"), QStringLiteral("1"));
        work.Open();
        data.SetDatabaseName("Data");
        data.Params().SetValues(QStringLiteral("Path"), dataset);
        data.Open();
        EXPECT_EQ(synchronous(work), 1); // the log's checkpoints take the commits to the disk
        EXPECT_EQ(synchronous(data), 2); // each commit on the disk before it returns
        EXPECT_EQ(Scalar(scratch, "PRAGMA journal_mode").toString(), "wal");

        work.Execute("INSERT INTO Picks (ID, Name) VALUES (1, 'North')");
        OtherProgram reader([&](OtherProgram&) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(scratch.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                return 2;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT Name FROM Picks WHERE ID = 1", -1, &st, nullptr);
            const bool found = sqlite3_step(st) == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "North";
            sqlite3_finalize(st);
            sqlite3_close(db);
            return found ? 0 : 1;
        });
        EXPECT_EQ(reader.Finish(), 0);
    }
    // The last connection's close checkpoints the log into the file and removes it.
    EXPECT_FALSE(QFileInfo::exists(scratch + "-wal"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(scratch.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Picks", -1, &st, nullptr);
    EXPECT_EQ(sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
