// Backups and restores killed at random moments: a child process runs the work and is killed
// (SIGKILL) after a random delay within the time a whole run takes; then the dataset, the registry and
// the archive must be as before or as after, never half done, and the next start must find the same
// dataset. The seed of every round is printed; TAV_FAULT_SEED and TAV_FAULT_ROUNDS repeat or lengthen
// the rounds.

#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Exchange/Backup/pt_BackupData.h"
#include "Exchange/Backup/pt_Globals.h"
#include "Exchange/Backup/pt_RestoreProgress.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Shared/WorkFiles.h"
#include "tests/Exchange/Backup/BackupTestSupport.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const StepFolder = "TAV_BACKUP_STEP_FOLDER";
const char* const StepToKill = "TAV_BACKUP_STEP_TO_KILL";

int Rounds()
{
    const int n = qEnvironmentVariableIntValue("TAV_FAULT_ROUNDS");
    return n > 0 ? n : 4;
}

unsigned Seed()
{
    bool ok = false;
    const unsigned s = qEnvironmentVariable("TAV_FAULT_SEED").toUInt(&ok);
    return ok ? s : std::random_device()();
}

// Runs the work in a child and kills it after the delay; true when the child ended by itself first
// (with the code 0).
bool RunAndKill(const std::function<void()>& work, int delayMs)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        int code = 0;
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child failed: %s\n", e.what());
            code = 3;
        }
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < delayMs) {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        usleep(2000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        ADD_FAILURE() << "the child died of signal " << WTERMSIG(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class BackupFaults : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        if (OnServer())
            GTEST_SKIP() << "backups and restores of the file editions' dataset files; the server editions' restore is one transaction "
                            "of the server, its failures tested by ServerEditionBackup";
        Volume.Kind = vkFixed;
        Archive = folder.File(QStringLiteral("Backups/Main.zip"));
        QDir().mkpath(folder.File(QStringLiteral("Backups")));
        Exec(QStringLiteral("DELETE FROM RainGauges"));
        for (int i = 1; i <= 200; ++i)
            Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, AvgRain) VALUES (1, %1, 'Gauge %1', %1.25)").arg(i));
    }

    QStringList FileRows(const QString& sql)
    {
        TDbConnectParams p;
        p.Database = TavFile;
        TDbConnectionPtr c = SqliteEngine().Connect(p);
        TDbStatementPtr st = c->Prepare(sql);
        QStringList rows;
        while (st->Step()) {
            QStringList values;
            for (int i = 0; i < st->ColumnCount(); ++i)
                values << st->Value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    QString State() { return FileRows(QStringLiteral("SELECT GaugeID, Gauge, AvgRain FROM RainGauges ORDER BY GaugeID")).join(';'); }
    QString Registry() { return Rows(QStringLiteral("SELECT ID, ChildName, ChildMDB, GUID FROM ClientBudget ORDER BY ID"), TavCBDBName).join(';'); }
    QByteArray Bytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void BackupNow()
    {
        CreateGlobalFileIO();
        TClientObj main(QStringLiteral("Main, Main Dataset"), 1, 1);
        const QString catalogue = WriteBackupCatalog({&main});
        GlobalFileIO()->CatalogFileName = catalogue;
        if (DoXMLZIPBackup({catalogue, TavFile}, Archive, false, true, QStringLiteral("Backup")) != 0)
            throw Exception(QStringLiteral("backup did not complete"));
        FreeGlobalFileIO();
    }
    bool RestoreNow()
    {
        TModalScript script([](const QString&) {});
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm")).Always();
        script.ExpectMessage().Always();
        TZipReader reader(Archive);
        const QString catalogue = folder.File(QStringLiteral("Backup.inf"));
        reader.Extract(0, catalogue);
        int fileVersion = 0;
        double backupVersion = 0;
        ReadBackupCatalog(catalogue, fileVersion, backupVersion);
        TStringList list;
        list.AddObject(QStringLiteral("Main"), IntToObj(1));
        CreateGlobalFileIO();
        const bool ok = RunRestore(Archive, &list, true, false, false, false, false, false);
        FreeGlobalFileIO();
        return ok;
    }

    TFakeVolume Volume;
    QString Archive;
};

TEST_F(BackupFaults, AKilledBackupLeavesTheOldArchiveOrAWholeNewOne)
{
    BackupNow();
    const QByteArray old = Bytes(Archive);
    ASSERT_FALSE(old.isEmpty());
    Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'after ' & GaugeID"));
    const QString state = State();
    const QString registry = Registry();
    CloseAllDatabases();
    QElapsedTimer timer;
    timer.start();
    const bool whole = RunAndKill([this] { BackupNow(); }, 60000);
    const int full = int(timer.elapsed());
    ASSERT_TRUE(whole) << "a backup run in a child did not finish";
    const QByteArray fresh = Bytes(Archive);
    ASSERT_NE(fresh, old);
    const unsigned seed = Seed();
    std::mt19937 random(seed);
    for (int round = 0; round < Rounds(); ++round) {
        QFile(Archive).open(QIODevice::WriteOnly | QIODevice::Truncate);
        {
            QFile f(Archive);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(old);
        }
        const int delay = int(random() % unsigned(full + 20));
        RunAndKill([this] { BackupNow(); }, delay);
        SCOPED_TRACE(QStringLiteral("seed %1 round %2 delay %3 ms").arg(seed).arg(round).arg(delay).toStdString());
        const QByteArray now = Bytes(Archive);
        if (now != old) {
            // A new archive is whole: it opens and holds the catalogue and the dataset's every row.
            TZipReader reader(Archive);
            ASSERT_EQ(reader.Entries().size(), 2);
            const QString out = folder.File(QStringLiteral("check/"));
            QDir().mkpath(out);
            ASSERT_TRUE(reader.Extract(1, out + QStringLiteral("tav.xml")));
            EXPECT_EQ(CountXMLRecords(out + QStringLiteral("tav.xml")).value(QStringLiteral("raingauges")), 200);
        }
        EXPECT_EQ(State(), state);
        EXPECT_EQ(Registry(), registry);
    }
}

// The child of the test below: a backup that removes the older archives of its folder, written into
// the folder it is given, which announces every change it makes to the files there and is killed at
// the one it is told.
TEST_F(BackupFaults, ChildBacksUpUntilKilledAtAStep)
{
    const QString backups = qEnvironmentVariable(StepFolder);
    if (backups.isEmpty())
        GTEST_SKIP() << "run as its own process by BackupFaults.KilledAtEveryChangeTheOldArchivesOrAWholeNewOneRemain";
    Volume.Kind = vkRemovable;
    const int killAt = qEnvironmentVariableIntValue(StepToKill);
    int step = 0;
    SetFileStepProbe([&](const QString& what, const QString& file) {
        std::printf("STEP %d %s %s\n", ++step, qPrintable(what), qPrintable(QFileInfo(file).fileName()));
        std::fflush(stdout);
        if (step == killAt)
            std::raise(SIGKILL);
    });
    Archive = backups + QStringLiteral("/Main.zip");
    CreateGlobalFileIO();
    TClientObj main(QStringLiteral("Main, Main Dataset"), 1, 1);
    const QString catalogue = WriteBackupCatalog({&main});
    GlobalFileIO()->CatalogFileName = catalogue;
    ASSERT_EQ(DoXMLZIPBackup({catalogue, TavFile}, Archive, true, true, QStringLiteral("Backup")), 0);
    std::printf("DONE\n");
    std::fflush(stdout);
}

// A backup with "delete old archives" on and room for the new archive beside the old ones, killed at
// each change it makes to the files of the folder in turn: afterwards the folder holds the old archives
// untouched or a new whole archive whose catalogue names what it holds, and the next start leaves no
// work file of the killed run.
TEST_F(BackupFaults, KilledAtEveryChangeTheOldArchivesOrAWholeNewOneRemain)
{
    const QString backups = folder.File(QStringLiteral("Steps"));
    QDir().mkpath(backups);
    const QStringList olds{backups + QStringLiteral("/Old one.zip"), backups + QStringLiteral("/OLD TWO.ZIP")};
    const QString target = backups + QStringLiteral("/Main.zip");
    int lastStep = 0;
    bool done = false;
    QStringList steps;
    for (int killAt = 1; !done && killAt < 200; ++killAt) {
        for (const QString& old : olds) {
            QFile f(old);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QFileInfo(old).fileName().toUtf8());
        }
        QFile::remove(target);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(StepFolder), backups);
        env.insert(QString::fromLatin1(StepToKill), QString::number(killAt));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BackupFaults.ChildBacksUpUntilKilledAtAStep")});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        done = out.contains(QStringLiteral("DONE"));
        SCOPED_TRACE(QStringLiteral("killed at step %1: %2").arg(killAt).arg(out.section(QStringLiteral("STEP"), -1).trimmed()).toStdString());
        ASSERT_TRUE(done || (child.exitStatus() == QProcess::CrashExit && out.contains(QStringLiteral("STEP %1 ").arg(killAt))))
            << out.toStdString() << child.readAllStandardError().toStdString();
        if (!done)
            lastStep = killAt;
        else
            for (const QString& line : out.split(QLatin1Char('\n')))
                if (line.startsWith(QStringLiteral("STEP ")))
                    steps << line.section(QLatin1Char(' '), 2, 2);
        bool oldsThere = true;
        for (const QString& old : olds) {
            QFile f(old);
            oldsThere = oldsThere && f.open(QIODevice::ReadOnly) && f.readAll() == QFileInfo(old).fileName().toUtf8();
        }
        if (QFileInfo::exists(target)) {
            // A new archive in its place is whole: it opens, holds the catalogue and the dataset, and the
            // catalogue names the member that holds the dataset's every row.
            TZipReader reader(target);
            ASSERT_EQ(reader.Entries().size(), 2);
            const QString out2 = folder.File(QStringLiteral("check/"));
            QDir().mkpath(out2);
            ASSERT_TRUE(reader.Extract(0, out2 + QStringLiteral("Backup.inf")));
            int fileVersion = 0;
            double backupVersion = 0;
            ReadBackupCatalog(out2 + QStringLiteral("Backup.inf"), fileVersion, backupVersion);
            const QString member = RestoreMemberName(GetCatalogValue(QStringLiteral("FullPath"), 1));
            EXPECT_EQ(reader.Entries().at(1).Name.toLower(), member.toLower());
            ASSERT_TRUE(reader.Extract(1, out2 + QStringLiteral("dataset.xml")));
            EXPECT_EQ(CountXMLRecords(out2 + QStringLiteral("dataset.xml")).value(QStringLiteral("raingauges")), 200);
        } else {
            EXPECT_TRUE(oldsThere) << "neither the old archives nor a new one";
        }
        // The next start removes what the killed run was working on, and nothing else.
        RemoveEndedWorkFiles({backups});
        EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kx")), QStringList());
    }
    EXPECT_TRUE(done) << "the backup never ran to its end";
    // The run was killed at every change it makes: the archive begun and written, put in its place, and
    // the two old archives deleted after it.
    EXPECT_EQ(lastStep, steps.size());
    EXPECT_EQ(steps.first(), QStringLiteral("create"));
    EXPECT_TRUE(steps.contains(QStringLiteral("write")));
    EXPECT_EQ(steps.mid(steps.lastIndexOf(QStringLiteral("write")) + 1), (QStringList{"rename", "delete", "delete"}));
}

TEST_F(BackupFaults, AKilledRestoreLeavesTheDatasetAsBeforeOrRestoredWhole)
{
    const QString alias = GetAliasPath(TTavAlias::TAV);
    BackupNow();
    const QString backedUp = State();
    const QString registry = Registry();
    CloseAllDatabases();
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(RunAndKill([this] {
        if (!RestoreNow())
            throw Exception(QStringLiteral("the restore did not succeed"));
    }, 60000)) << "a restore run in a child did not finish";
    const int full = int(timer.elapsed());
    EXPECT_EQ(State(), backedUp);
    const unsigned seed = Seed();
    std::mt19937 random(seed);
    for (int round = 0; round < Rounds(); ++round) {
        CloseAllDatabases();
        {
            TDbConnectParams p;
            p.Database = TavFile;
            SqliteEngine().Connect(p)->Execute(QStringLiteral("UPDATE RainGauges SET Gauge = 'changed ' || GaugeID, AvgRain = NULL"));
        }
        const QString changed = State();
        const int delay = int(random() % unsigned(full + 20));
        RunAndKill([this] { RestoreNow(); }, delay);
        SCOPED_TRACE(QStringLiteral("seed %1 round %2 delay %3 ms").arg(seed).arg(round).arg(delay).toStdString());
        const QString now = State();
        EXPECT_TRUE(now == changed || now == backedUp) << now.left(200).toStdString();
        EXPECT_EQ(FileRows(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
        EXPECT_EQ(Registry(), registry);
        EXPECT_EQ(GetAliasPath(TTavAlias::TAV), alias);
    }
    // The next start opens the same dataset.
    EXPECT_TRUE(SwitchToDB(1, {}, {}));
    EXPECT_EQ(GetAliasPath(TTavAlias::TAV), alias);
}

} // namespace
