/*
 * Exercises the file-level database helpers: derived names and date literals, creation,
 * compaction, repair, and the linking of a folder of DBF files as tables. Tests on the fixture
 * make a real SQLite file in its temporary folder, let TMDBUtil work on it and read the result
 * back over a fresh engine connection, so they check what reached the disk. Competing access comes
 * from OtherProgram bodies that take a lock, report Ready and hold on until they get the word,
 * which fixes the order of events. Tests that shorten the lock wait set it back to 5000
 * themselves.
 */
#include "tests/src/Db/DbFixture.h"
#include "tests/Support/OtherProgram.h"

#include "src/Db/unMDBUtil.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QDir>
#include <QFile>

using MDBUtilTest = DbFixture;

TEST(MDBUtilNames, DerivedNamesSizesAndDateLiterals)
{
    // The name is cut at its first dot while the extension kept is the last one: b.c.mdb gives b,
    // then the suffix, then .mdb.
    EXPECT_EQ(DeriveTempFileName("/a/b.c.mdb", "_Compacted"), "/a/b_Compacted.mdb");
    // Blanks round the suffix are trimmed, and the extension keeps its upper case.
    EXPECT_EQ(DeriveTempFileName("/Data/TAV.MDB", " _Compacted "), "/Data/TAV_Compacted.MDB");
    EXPECT_EQ(DeriveTempFileName("/a/noext", "_Compacted"), "/a/_Compacted");
    // 1536 / 1024 = 1.5, and 3145728 / 1024 / 1024 = 3 below; the number is right-aligned in eight
    // characters and the unit follows it.
    EXPECT_EQ(GetByteSizeFmt(1536, 1), "     1.5KB");
    EXPECT_EQ(GetByteSizeFmt(3145728, 0), "       3MB");
    // A negative size gives empty text, which suits the -1 that GetFileSizeInBytes returns for a
    // missing file.
    EXPECT_EQ(GetByteSizeFmt(-1, 2), "");
    // Month, day, year, without leading zeros.
    EXPECT_EQ(TMDBUtil::SQLDate(EncodeDate(2004, 3, 5)), "#3/5/2004#");
    EXPECT_EQ(TMDBUtil::SQLDateTime(EncodeDateTime(2004, 3, 5, 13, 7, 9, 0)), "#3/5/2004 #");
    // The parts of the time have two digits and are joined by dots, not colons.
    EXPECT_EQ(TMDBUtil::SQLDateAndTime(EncodeDateTime(2004, 3, 5, 13, 7, 9, 0)), "#3/5/2004 13.07.09#");
    EXPECT_EQ(GetFileSizeInBytes("/no/such/file"), -1);
}

TEST_F(MDBUtilTest, CreateLeavesAnExistingFileAlone)
{
    TMDBUtil util;
    const QString file = folder.File("New.mdb");
    EXPECT_TRUE(util.CreateMDB(file));
    EXPECT_TRUE(QFileInfo::exists(file));
    TDbConnectParams p;
    p.Database = file;
    // The row marks the file's content: had the second CreateMDB started the file afresh, table
    // Kept would be gone and the count below would fail.
    SqliteEngine().Connect(p)->Execute("CREATE TABLE Kept (X INTEGER); INSERT INTO Kept VALUES (1)");
    EXPECT_FALSE(util.CreateMDB(file));
    EXPECT_EQ(Scalar(file, "SELECT count(*) FROM Kept").toInt(), 1);
}

TEST_F(MDBUtilTest, CompactionShrinksTheFileInPlaceAndKeepsEveryRow)
{
    const QString file = MakeDatabase("Big.mdb", "CREATE TABLE T (ID INTEGER PRIMARY KEY, Txt TEXT(200))");
    {
        // The block ends this connection before the size is measured and before the compaction
        // starts.
        TDbConnectParams p;
        p.Database = file;
        auto c = SqliteEngine().Connect(p);
        // 5000 rows of 200 characters make about 1 MB, of which 100 rows stay. SQLite keeps the
        // pages freed by a DELETE inside the file unless auto-vacuum is on, so the space comes
        // back only through the compaction.
        c->Execute("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 5000)"
                   " INSERT INTO T SELECT i, printf('%0200d', i) FROM n; COMMIT; DELETE FROM T WHERE ID > 100");
    }
    const qint64 before = QFileInfo(file).size();
    TMDBUtil util;
    EXPECT_TRUE(util.CompactDB(file));
    EXPECT_LT(QFileInfo(file).size(), before);
    EXPECT_EQ(Scalar(file, "SELECT count(*) FROM T").toInt(), 100);
    // After a success neither helper file may remain: not the _Bck copy, and not the compacted one
    // under its derived name.
    EXPECT_FALSE(QFileInfo::exists(file + "_Bck"));
    EXPECT_FALSE(QFileInfo::exists(folder.File("Big_Compacted.mdb")));
    EXPECT_TRUE(CheckDatabaseIntegrity(file).isEmpty());
}

TEST_F(MDBUtilTest, CompactionNeverRemovesTheFileBeforeItsBackupExists)
{
    const QString file = MakeDatabase("Safe.mdb", "CREATE TABLE T (X INTEGER); INSERT INTO T VALUES (7)");
    // A folder in the way of the "_Bck" copy makes that copy fail.
    QDir().mkpath(file + "_Bck/blocked");
    TMDBUtil util;
    // The result is true even though the backup could not be made: the compacted copy was built
    // but not put in the original's place, so the original keeps its name and content.
    EXPECT_TRUE(util.CompactDB(file));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Scalar(file, "SELECT X FROM T").toInt(), 7);
    EXPECT_TRUE(QFileInfo::exists(folder.File("Safe_Compacted.mdb"))); // left on disk, nothing lost
    // The obstacle goes first, so that the refusal below can only come from the open connection.
    QDir(file + "_Bck").removeRecursively();

    // A file that a connection holds open is not compacted.
    auto db = Connect("SafeDB", file);
    EXPECT_THROW(util.CompactDB(file), EDatabaseError);
    EXPECT_EQ(Scalar(file, "SELECT X FROM T").toInt(), 7);
}

TEST_F(MDBUtilTest, RepairRebuildsADamagedFileFromWhatCanBeRead)
{
    const QString file = MakeDatabase("Damaged.mdb", nullptr);
    {
        TDbConnectParams p;
        p.Database = file;
        auto c = SqliteEngine().Connect(p);
        // On a file that already exists a new page_size takes effect at the next VACUUM, hence the
        // pair. The small pages let the damage below be measured in whole pages of 1024 bytes.
        c->Execute("PRAGMA page_size = 1024; VACUUM; CREATE TABLE T (ID INTEGER PRIMARY KEY, Txt TEXT(300));"
                   "CREATE INDEX TxtIndex ON T (Txt);"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 2000)"
                   " INSERT INTO T SELECT i, printf('%0300d', i) FROM n");
    }
    TMDBUtil util;
    EXPECT_TRUE(util.RepairDB(file)); // a sound file: nothing to do
    EXPECT_EQ(util.LostRows(), 0);
    // Damage pages of the index.
    {
        // The end of the block closes the file, so the damage is written out before the integrity
        // check opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        // Overwrites 8 pages, starting 20 pages before the end. The length stays the same, so only
        // content is damaged, not the shape of the file.
        f.seek(size - 20 * 1024);
        f.write(QByteArray(8 * 1024, '\xAB'));
    }
    EXPECT_FALSE(CheckDatabaseIntegrity(file).isEmpty());
    EXPECT_TRUE(util.RepairDB(file));
    EXPECT_TRUE(CheckDatabaseIntegrity(file).isEmpty());
    // No exact count is asked for, since the overwritten range may hold table pages too; more than
    // half of the 2000 rows must come back.
    EXPECT_GT(Scalar(file, "SELECT count(*) FROM T").toInt(), 1000);
    // T is the file's single table, so the total reported for the repair has to equal its row
    // count.
    EXPECT_EQ(util.RecoveredRows(), Scalar(file, "SELECT count(*) FROM T").toInt());
    EXPECT_TRUE(util.RepairReport().startsWith("The database was damaged")) << util.RepairReport().toStdString();
}

TEST_F(MDBUtilTest, DBaseFilesOfAFolderAreLinkedAsTables)
{
    const QString dir = folder.File("dbase");
    QDir().mkpath(dir);
    {
        // Each field is a name, a type letter, a width and, for numbers, the decimals: WEIGHT is 8
        // wide with 1 decimal. Both files are let go at the end of the block, before the linking
        // reads them.
        auto animals = TDbfFile::Create(dir + "/ANIMALS.DBF",
                                        {{"TAG", 'C', 10}, {"WEIGHT", 'N', 8, 1}, {"BORN", 'D', 8}, {"SOLD", 'L', 1}}, "CP850");
        animals->AppendRecord({"A1", 410.5, EncodeDate(2020, 8, 1), false});
        animals->AppendRecord({QString::fromUtf8("Bé"), 388.0, Variant(), true});
        animals->AppendRecord({"Gone", 1.0, Variant(), false});
        // Record numbers start at 0 here, so 2 is the third record, "Gone".
        animals->SetDeleted(2, true);
        animals->Flush();
        auto sires = TDbfFile::Create(dir + "/sires.dbf", {{"NAME", 'C', 20}});
        sires->AppendRecord({"Big Red"});
    }
    const QString file = MakeDatabase("Import.mdb", "CREATE TABLE Own (X INTEGER)");
    TMDBUtil util;
    util.EstLinkDosDBtoDB(file, dir, "dBASE 5.0;", false);
    auto db = Connect("ImportDB", file);
    TkxQuery q;
    // The query finds its connection by this name in the default session, so db has to stay open
    // until the query is closed.
    q.SetDatabaseName("ImportDB");
    q.SetSQLText("SELECT TAG, WEIGHT, BORN, SOLD FROM ZLNK_ANIMALS ORDER BY TAG");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2); // the deleted record is not read
    EXPECT_EQ(q.FieldByName("TAG")->AsString(), "A1");
    EXPECT_DOUBLE_EQ(q.FieldByName("WEIGHT")->AsFloat(), 410.5);
    EXPECT_EQ(q.FieldByName("BORN")->AsDateTime(), EncodeDate(2020, 8, 1));
    q.Next();
    EXPECT_EQ(q.FieldByName("TAG")->AsString(), QString::fromUtf8("Bé")); // code page 850 read back
    EXPECT_TRUE(q.FieldByName("SOLD")->AsBoolean());
    q.Close();
    db->Close();
    // Linking again leaves one set of links.
    util.EstLinkDosDBtoDB(file, dir, "dBASE 5.0;", true);
    // A link is named ZLNK_ plus the file's base name with its case kept, and .DBF and .dbf are
    // both picked up. The inner query sorts the names so that the joined text can be compared as a
    // whole.
    EXPECT_EQ(Scalar(file, "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE name LIKE 'ZLNK%' ORDER BY name)").toString(),
              "ZLNK_ANIMALS,ZLNK_sires");
    // Takes away the links alone; the table Own, made before any linking, has to survive.
    util.FreeLinkDosDBtoDB(file);
    EXPECT_EQ(Scalar(file, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'ZLNK%'").toInt(), 0);
    EXPECT_EQ(Scalar(file, "SELECT count(*) FROM sqlite_master WHERE name = 'Own'").toInt(), 1);
    try {
        TMDBUtil other;
        other.ConnectToDBDos(folder.File("missing"), "dBASE 5.0;");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unable To Connect to Database : " + folder.File("missing"));
    }
}

namespace {

using TestSupport::OtherProgram;

// Opens a plain engine connection, outside any session. It lasts as long as the returned pointer,
// so the end of the caller's scope decides when its locks are given up.
TDbConnectionPtr Open(const QString& file)
{
    TDbConnectParams p;
    p.Database = file;
    return SqliteEngine().Connect(p);
}

} // namespace

// Repair never makes things worse: what it cannot read or cannot have to itself it leaves as it is.
TEST_F(MDBUtilTest, RepairNeverMakesAFileWorse)
{
    const char* rows = "CREATE TABLE T (ID INTEGER PRIMARY KEY, Txt TEXT(300));"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 3000)"
                       " INSERT INTO T SELECT i, printf('%0300d', i) FROM n";
    TMDBUtil util;

    // A journal left by a writer killed in the middle of a large change: the file copied with its
    // journal while the change was half on disk.
    const QString source = MakeDatabase("Source.mdb", rows);
    const QString hot = folder.File("Hot.mdb");
    {
        auto c = Open(source);
        // With a cache of two pages the UPDATE of some 900 KB cannot stay in memory, so SQLite
        // writes changed pages into the file before any commit, after saving the old ones in the
        // -journal file. DELETE mode matters: in WAL mode the changes would go to a separate log
        // and the file itself would not be half changed.
        c->Execute("PRAGMA journal_mode = DELETE; PRAGMA cache_size = 2; BEGIN; UPDATE T SET Txt = 'changed'");
        ASSERT_TRUE(QFileInfo::exists(source + "-journal"));
        ASSERT_TRUE(QFile::copy(source, hot));
        // SQLite looks for a journal named after the database file, so it is renamed along with
        // the copy; under another name the half-made change would be taken as it stands.
        ASSERT_TRUE(QFile::copy(source + "-journal", hot + "-journal"));
        // Brings the source back to its old rows, because the next part uses it again.
        c->Execute("ROLLBACK");
    }
    EXPECT_TRUE(util.RepairDB(hot));
    // Opening the copy lets SQLite roll the journal back, so the file counts as sound.
    // RecoveredRows still gives the full 3000 for a file that needed no rebuilding.
    EXPECT_EQ(util.RecoveredRows(), 3000);
    EXPECT_TRUE(util.RepairReport().startsWith("The database is sound")) << util.RepairReport().toStdString();
    EXPECT_EQ(Scalar(hot, "SELECT count(*) FROM T WHERE Txt = 'changed'").toInt(), 0);
    EXPECT_EQ(Scalar(hot, "SELECT count(*) FROM T").toInt(), 3000);
    EXPECT_FALSE(QFileInfo::exists(hot + "_Bck"));

    // Another program holds the file (with the rollback journal a network folder keeps, its lock
    // keeps readers out too): the repair waits, then refuses; nothing is touched.
    SetDatabaseLockWait(300);
    {
        // The body keeps its exclusive lock until it gets the word. Finish is the one call made on
        // it after WaitUntilReady, so Finish both gives that word and collects the exit code.
        OtherProgram other([&](OtherProgram& me) {
            auto c = Open(source);
            c->Execute("PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE");
            me.Ready();
            me.WaitForWord();
            c->Execute("COMMIT");
            return 0;
        });
        // Without this the repair could start before the lock is taken, and would then succeed.
        other.WaitUntilReady();
        try {
            util.RepairDB(source);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains("is in use by another program")) << e.Message().toStdString();
        }
        EXPECT_EQ(other.Finish(), 0);
    }
    // Neither SetUp nor TearDown touches the lock wait, so the test puts it back itself.
    SetDatabaseLockWait(5000);
    EXPECT_EQ(Scalar(source, "SELECT count(*) FROM T").toInt(), 3000);
    EXPECT_FALSE(QFileInfo::exists(source + "_Bck"));

    // A damaged header: nothing can be read, so nothing is rebuilt and the file stays as it is.
    const QString header = MakeDatabase("Header.mdb", rows);
    {
        QFile f(header);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // A SQLite file starts with a 16-byte signature. Overwriting it makes the whole file
        // unrecognisable, although the pages behind it are intact.
        f.write(QByteArray(16, 'x'));
    }
    QFile before(header);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Kept to compare byte for byte: a repair that refuses must not have written anything to the
    // file.
    const QByteArray bytes = before.readAll();
    before.close();
    try {
        util.RepairDB(header);
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("cannot be read")) << e.Message().toStdString();
    }
    QFile after(header);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

// Compaction from a second program while the first has the file open: the first goes on writing, and
// a write of the first that holds the lock is waited for, not lost.
TEST_F(MDBUtilTest, CompactionFromASecondProgramLosesNothing)
{
    // 1990 of the 2000 rows are deleted again, so there is free space for the compaction to
    // reclaim.
    const QString file = MakeDatabase("Shared.mdb", "CREATE TABLE T (ID INTEGER PRIMARY KEY, Txt TEXT(200));"
                                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 2000)"
                                                    " INSERT INTO T SELECT i, printf('%0200d', i) FROM n;"
                                                    "DELETE FROM T WHERE ID > 10");
    OtherProgram first([&](OtherProgram& me) {
        auto c = Open(file);
        // BEGIN IMMEDIATE takes the write lock at once, so the lock is certain to be held when
        // Ready is reported. The pause that follows has to stay shorter than the lock wait in
        // force, or CompactDB would refuse as it does in the second half.
        c->Execute("BEGIN IMMEDIATE; INSERT INTO T VALUES (100, 'during')");
        me.Ready();
        usleep(300 * 1000); // holds its write lock while the compaction starts
        c->Execute("COMMIT");
        me.WaitForWord();
        // Had the compaction put a new file under the old name, this connection would go on
        // writing to the replaced one, and row 101 would be missing from the check below.
        c->Execute("INSERT INTO T VALUES (101, 'after')"); // the same connection, after the compaction
        return 0;
    });
    first.WaitUntilReady();
    TMDBUtil util;
    EXPECT_TRUE(util.CompactDB(file));
    // Has to come before the rows are read, since row 101 is inserted only after Finish gives the
    // word.
    EXPECT_EQ(first.Finish(), 0);
    // 10 is the last row the DELETE kept, 100 was committed while the compaction waited, and 101
    // was written after it.
    EXPECT_EQ(Scalar(file, "SELECT group_concat(ID) FROM (SELECT ID FROM T WHERE ID >= 10 ORDER BY ID)").toString(), "10,100,101");
    EXPECT_TRUE(CheckDatabaseIntegrity(file).isEmpty());

    // A write held longer than the wait: the compaction refuses with a clear message, and the
    // other program's write goes through.
    SetDatabaseLockWait(200);
    // This lock is not released by time but by Finish, which comes after the refusal, so the wait
    // of 200 is bound to run out.
    OtherProgram holder([&](OtherProgram& me) {
        auto c = Open(file);
        c->Execute("BEGIN IMMEDIATE; INSERT INTO T VALUES (102, 'held')");
        me.Ready();
        me.WaitForWord();
        c->Execute("COMMIT");
        return 0;
    });
    holder.WaitUntilReady();
    try {
        util.CompactDB(file);
        ADD_FAILURE() << "compacted under another program's write";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("is in use by another program")) << e.Message().toStdString();
    }
    SetDatabaseLockWait(5000);
    EXPECT_EQ(holder.Finish(), 0);
    // Rows 100, 101 and 102: the refused compaction cost neither the earlier writes nor the one it
    // ran into.
    EXPECT_EQ(Scalar(file, "SELECT count(*) FROM T WHERE ID >= 100").toInt(), 3);
    EXPECT_TRUE(CheckDatabaseIntegrity(file).isEmpty());
}
