// Client datasets cannot be lost: a new dataset's file is made before its registry row and a deleted
// dataset's row goes before its file; a file that a row holds is never given to another client; a
// file in use (in this program under another number, or in another program) is never deleted. Two
// programs run as child processes: one writes into a dataset while the other deletes it, and
// programs killed at random moments of creating and deleting leave a registry whose every client
// opens. The seed of every round is printed:
//   TAV_FAULT_SEED=<seed> TAV_FAULT_ROUNDS=<n> test_Shared_MultiClient --gtest_filter='ClientDatasetSafety*'

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/ServerTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const ChildTask = "TAV_CLIENT_CHILD_TASK";
const char* const ChildFolder = "TAV_CLIENT_CHILD_FOLDER";
const char* const ChildSeed = "TAV_CLIENT_CHILD_SEED";

int Rounds()
{
    const int n = qEnvironmentVariableIntValue("TAV_FAULT_ROUNDS");
    return n > 0 ? n : 3;
}

unsigned BaseSeed()
{
    static const unsigned seed = [] {
        bool ok = false;
        const unsigned s = qEnvironmentVariable("TAV_FAULT_SEED").toUInt(&ok);
        return ok ? s : std::random_device()();
    }();
    return seed;
}

TDbConnectionPtr OpenFile(const QString& file)
{
    TDbConnectParams params;
    params.Database = file;
    return SqliteEngine().Connect(params);
}

// Whether the file opens as a database (a private connection, closed again).
bool Opens(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return false;
    try {
        auto conn = OpenFile(file);
        conn->Execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

class ClientDatasetSafety : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // Client dataset files, their locks and processes holding them are the file editions' own; a
        // server edition's clients are schemas of its server database.
        if (TestSupport::ServerRun())
            GTEST_SKIP() << "client dataset files belong to the file editions";
        EditionFlags.UseMultiClient = true;
    }
    void TearDown() override
    {
        EditionFlags = TEditionFlags();
        DatasetFixture::TearDown();
    }
    void AddRow(int id, const QString& name, const QString& file)
    {
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildMDB, ChildType, ParentMDB) VALUES (:ID, :Name, :File, 'CLIENT', 'TAV.MDB')")
                 .replace(QLatin1String(":ID"), QString::number(id))
                 .replace(QLatin1String(":Name"), Quote(name))
                 .replace(QLatin1String(":File"), Quote(file)),
             TavCBDBName);
    }
    QString Clients() { return folder.Path() + QStringLiteral("/Clients/"); }
    // The files of the clients folder, in name order.
    QStringList ClientFiles() { return QDir(Clients()).entryList({QStringLiteral("*.MDB")}, QDir::Files, QDir::Name); }
    QStringList Registry() { return Rows(QStringLiteral("SELECT ID, ChildMDB FROM ClientBudget ORDER BY ID"), TavCBDBName); }
    // A client dataset made from the schema (the dataset a new client is validated into), registered.
    QString RealClient(int id, const QString& fileName)
    {
        QDir().mkpath(Clients());
        const QString file = Clients() + fileName;
        EXPECT_TRUE(QFile::copy(TavFile, file));
        AddRow(id, QStringLiteral("Client %1").arg(id), fileName);
        return file;
    }
    // Every registered client (but the main dataset) names a file of its own that opens.
    void ExpectEveryListedClientOpens(const std::string& where, bool filesOfTheirOwn = true)
    {
        QSet<QString> seen;
        for (const QString& row : Rows(QStringLiteral("SELECT ID FROM ClientBudget WHERE ID >= 3 ORDER BY ID"), TavCBDBName)) {
            QString path;
            GetDBPathForClientID(row.toInt(), path);
            EXPECT_TRUE(Opens(path)) << where << ": client " << row.toStdString() << " at " << path.toStdString();
            const QString canonical = QFileInfo(path).canonicalFilePath();
            EXPECT_FALSE(filesOfTheirOwn && seen.contains(canonical)) << where << ": two rows name " << path.toStdString();
            seen.insert(canonical);
        }
    }
};

// A table whose writes the engine refuses, as a full disk or a broken trigger would.
void RefuseChanges(ClientDatasetSafety& t, const char* verb)
{
    (void)t;
    TkxQuery q;
    q.SetDatabaseName(TavCBDBName);
    q.SetSQLText(QStringLiteral("/*KX*/CREATE TRIGGER kx_refuse BEFORE %1 ON ClientBudget BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(QLatin1String(verb)));
    q.ExecSQL();
}

} // namespace

TEST_F(ClientDatasetSafety, ANewClientHasItsFileBeforeItsRowAndAFailedRowLeavesNeither)
{
    AddRow(1, QStringLiteral("Main"), QStringLiteral("TAV.MDB"));
    // A row naming a file that is gone still holds its name: the new file passes it.
    AddRow(3, QStringLiteral("Stale"), QStringLiteral("CLIENT5.MDB"));
    QDir().mkpath(Clients());
    ASSERT_TRUE(CreateDatabaseFile(Clients() + QStringLiteral("CLIENT2.MDB")));

    TClientInfo info;
    info.Name = QStringLiteral("Creek");
    const int id = CreateNewClient(info);
    EXPECT_EQ(info.DBFile, QStringLiteral("CLIENT6.MDB"));
    EXPECT_TRUE(Opens(Clients() + info.DBFile));
    QString path;
    CreateNewClientDB(id, path);
    EXPECT_EQ(path, QStringLiteral("CLIENT6.MDB")) << "the file made with the row is the dataset's";
    EXPECT_EQ(ClientFiles(), (QStringList{QStringLiteral("CLIENT2.MDB"), QStringLiteral("CLIENT6.MDB")}));

    // A row that cannot be written takes its new file with it.
    RefuseChanges(*this, "INSERT");
    const QStringList before = Registry();
    TClientInfo refused;
    refused.Name = QStringLiteral("River");
    EXPECT_THROW(CreateNewClient(refused), Exception);
    EXPECT_EQ(Registry(), before);
    EXPECT_EQ(ClientFiles(), (QStringList{QStringLiteral("CLIENT2.MDB"), QStringLiteral("CLIENT6.MDB")}));
    EXPECT_TRUE(refused.DBFile.isEmpty());
}

TEST_F(ClientDatasetSafety, ADeleteRemovesTheRowFirstAndRefusesWhatItMayNotRemove)
{
    AddRow(1, QStringLiteral("Main"), QStringLiteral("TAV.MDB"));
    const QString three = RealClient(3, QStringLiteral("CLIENT1.MDB"));
    const QString four = RealClient(4, QStringLiteral("CLIENT2.MDB"));
    // A stale row naming the file of client 4.
    AddRow(5, QStringLiteral("Stale"), QStringLiteral("CLIENT2.MDB"));

    struct Case {
        const char* what;
        int id;
        std::function<void()> before; // what holds the file meanwhile
        bool refused;
        const char* message;
        QStringList rows;  // registry afterwards
        QStringList files; // clients folder afterwards
    };
    TDbConnectionPtr held;
    const Case cases[] = {
        {"open in this program under another number", 3, [&] { held = OpenFile(QStringLiteral("%1/../Clients/CLIENT1.MDB").arg(Clients())); }, true,
         "currently being accessed",
         {"1|TAV.MDB", "3|CLIENT1.MDB", "4|CLIENT2.MDB", "5|CLIENT2.MDB"}, {"CLIENT1.MDB", "CLIENT2.MDB"}},
        {"a row failing to go", 3, [&] { held.reset(); RefuseChanges(*this, "DELETE"); }, true, nullptr,
         {"1|TAV.MDB", "3|CLIENT1.MDB", "4|CLIENT2.MDB", "5|CLIENT2.MDB"}, {"CLIENT1.MDB", "CLIENT2.MDB"}},
        {"the stale row of another client's file", 5, [&] { Exec(QStringLiteral("/*KX*/DROP TRIGGER kx_refuse"), TavCBDBName); }, false,
         nullptr, {"1|TAV.MDB", "3|CLIENT1.MDB", "4|CLIENT2.MDB"}, {"CLIENT1.MDB", "CLIENT2.MDB"}},
        {"a free client", 3, [] {}, false, nullptr, {"1|TAV.MDB", "4|CLIENT2.MDB"}, {"CLIENT2.MDB"}},
    };
    for (const Case& c : cases) {
        c.before();
        Dialogs.Shown.clear();
        bool refused = false;
        try {
            EXPECT_TRUE(DeleteClientDataset(c.id)) << c.what;
        } catch (const std::exception&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.what;
        if (c.message) {
            EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char('\n')).contains(QLatin1String(c.message))) << c.what;
        }
        EXPECT_EQ(Registry(), c.rows) << c.what;
        EXPECT_EQ(ClientFiles(), c.files) << c.what;
        ExpectEveryListedClientOpens(c.what, false);
    }
    EXPECT_TRUE(Opens(four));
    EXPECT_FALSE(QFile::exists(three));
}

// In the multi-user client mode a client's folder goes with its dataset, but never what another
// registry row names in it: a dataset of another client kept in the same folder and open meanwhile
// stays, as does a file two rows name; a folder no other row reaches goes whole. A file two rows name
// that is open through the other row is not deleted through either.
TEST_F(ClientDatasetSafety, AClientsFolderKeepsWhatAnotherRowNamesInIt)
{
    SetMultiClientMultiUser(true);
    const auto single = qScopeGuard([] { SetMultiClientMultiUser(false); });
    const QString data = GetDatabasePath();
    struct Case {
        const char* what;
        const char* other; // the other row's file, empty for none
        bool open;         // the other row's dataset open in this program meanwhile
        bool refused;      // the delete is refused, the row kept
        QStringList left;  // what the folder holds afterwards, empty when it is gone
    };
    const Case cases[] = {
        {"another client's dataset in the folder, open", "Hill/Extra.MDB", true, false, {"Extra.MDB"}},
        {"another client's dataset in the folder", "Hill/Extra.MDB", false, false, {"Extra.MDB"}},
        {"another row names the same file, open", "Hill/TAV.MDB", true, true, {"TAV.MDB"}},
        {"another row names the same file", "Hill/TAV.MDB", false, false, {"TAV.MDB"}},
        {"nothing else in the folder", "", false, false, {}},
    };
    for (const Case& c : cases) {
        Exec(QStringLiteral("DELETE FROM ClientBudget"), TavCBDBName);
        AddRow(1, QStringLiteral("Main"), QStringLiteral("TAV.MDB"));
        QDir(data + QStringLiteral("Hill")).removeRecursively();
        QDir().mkpath(data + QStringLiteral("Hill"));
        ASSERT_TRUE(QFile::copy(TavFile, data + QStringLiteral("Hill/TAV.MDB")));
        AddRow(3, QStringLiteral("Hill"), QStringLiteral("Hill/TAV.MDB"));
        TDbConnectionPtr held;
        if (*c.other) {
            if (!QFile::exists(data + QString::fromLatin1(c.other))) {
                ASSERT_TRUE(QFile::copy(TavFile, data + QString::fromLatin1(c.other)));
            }
            AddRow(5, QStringLiteral("Other"), QString::fromLatin1(c.other));
            if (c.open) {
                held = OpenFile(data + QString::fromLatin1(c.other));
                held->Execute(QStringLiteral("SELECT COUNT(*) FROM Farms"));
            }
        }
        Dialogs.Shown.clear();
        if (c.refused) {
            EXPECT_THROW(DeleteClientDataset(3), EAbort) << c.what;
            EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char('\n')).contains(QLatin1String("open in this program"))) << c.what;
        } else {
            EXPECT_TRUE(DeleteClientDataset(3)) << c.what;
        }
        EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM ClientBudget WHERE ID = 3"), TavCBDBName), c.refused ? QStringList{"3"} : QStringList())
            << c.what;
        const QDir folder(data + QStringLiteral("Hill"));
        EXPECT_EQ(folder.exists() ? folder.entryList({QStringLiteral("*.MDB")}, QDir::Files, QDir::Name) : QStringList(), c.left) << c.what;
        if (*c.other) {
            EXPECT_TRUE(Opens(data + QString::fromLatin1(c.other))) << c.what;
        }
    }
}

// Two programs: one writes farms into a client dataset, acknowledging each commit, while this one
// deletes the dataset. The delete is refused while the writer holds the file; every acknowledged row
// is there afterwards.
TEST_F(ClientDatasetSafety, AnotherProgramWritingKeepsItsDatasetAndEveryAcknowledgedRow)
{
    AddRow(1, QStringLiteral("Main"), QStringLiteral("TAV.MDB"));
    const QString file = RealClient(3, QStringLiteral("CLIENT1.MDB"));
    ASSERT_FALSE(IsDatabaseFileOpen(file));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        try {
            auto conn = OpenFile(file);
            for (int farm = 1;; ++farm) {
                conn->Execute(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (3, %1, 'Farm %1')").arg(farm));
                [[maybe_unused]] auto n = write(fds[1], &farm, sizeof farm);
                usleep(2000);
            }
        } catch (...) {
        }
        _exit(3);
    }
    close(fds[1]);
    int acked = 0;
    // The writer is under way before the delete is tried, and goes on while it is tried.
    while (acked < 40 && read(fds[0], &acked, sizeof acked) == sizeof acked) {
    }
    ASSERT_GE(acked, 40);
    Dialogs.Shown.clear();
    EXPECT_THROW(DeleteClientDataset(3), EAbort);
    EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char('\n')).contains(QLatin1String("currently being accessed")));
    int more = acked;
    for (int i = 0; i < 10 && read(fds[0], &more, sizeof more) == sizeof more; ++i)
        acked = more;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(fds[0], &more, sizeof more) == sizeof more)
        acked = more;
    close(fds[0]);
    EXPECT_EQ(Registry(), (QStringList{QStringLiteral("1|TAV.MDB"), QStringLiteral("3|CLIENT1.MDB")}));
    ASSERT_TRUE(QFile::exists(file));
    {
        auto conn = OpenFile(file);
        auto st = conn->Prepare(QStringLiteral("SELECT count(*), max(FarmID) FROM Farms"));
        ASSERT_TRUE(st->Step());
        EXPECT_GE(st->Value(0).toInt(), acked) << "acknowledged rows lost";
        EXPECT_GE(st->Value(1).toInt(), acked);
        st->Reset();
    }
    // With the writer gone the delete goes through.
    EXPECT_TRUE(DeleteClientDataset(3));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Registry(), (QStringList{QStringLiteral("1|TAV.MDB")}));
}

// The child program of the test below: creates and deletes clients in the folder it is given, in an
// order from its seed, printing "C id" once a client is created and "D id" once one is deleted.
TEST_F(ClientDatasetSafety, ChildCreatesAndDeletesClients)
{
    const QString task = qEnvironmentVariable(ChildTask);
    if (task.isEmpty())
        GTEST_SKIP() << "run as its own process by ClientDatasetSafety.KilledWhileCreatingAndDeletingEveryListedClientOpens";
    const QString dir = qEnvironmentVariable(ChildFolder);
    // This program's registry and data folder are the parent's.
    TDatabase* registry = Session()->FindDatabase(TavCBDBName);
    ASSERT_NE(registry, nullptr);
    registry->Close();
    SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), dir + QStringLiteral("/ClientsAndBudgets.mdb"));
    SetDatabasePath(dir);
    registry->Open();
    std::mt19937 random(qEnvironmentVariable(ChildSeed).toUInt());
    std::printf("READY\n");
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        const QStringList ids = Rows(QStringLiteral("SELECT ID FROM ClientBudget WHERE ID >= 3 ORDER BY ID"), TavCBDBName);
        if (!ids.isEmpty() && random() % 2 == 0) {
            const int id = ids.at(int(random() % unsigned(ids.size()))).toInt();
            std::printf("d %d\n", id);
            std::fflush(stdout);
            DeleteClientDataset(id);
            std::printf("D %d\n", id);
        } else {
            TClientInfo info;
            info.Name = QStringLiteral("Client %1-%2").arg(qEnvironmentVariable(ChildSeed)).arg(i);
            // The number the new client will take (this program is the registry's only writer).
            std::printf("c %d\n", GetNextClientID());
            std::fflush(stdout);
            const int id = CreateNewClient(info);
            QString path;
            CreateNewClientDB(id, path);
            if (path.isEmpty())
                std::printf("FAILED %d\n", id);
            else
                std::printf("C %d\n", id);
        }
        std::fflush(stdout);
    }
}

TEST_F(ClientDatasetSafety, KilledWhileCreatingAndDeletingEveryListedClientOpens)
{
    if (!qEnvironmentVariable(ChildTask).isEmpty())
        GTEST_SKIP() << "the child runs only its own test";
    AddRow(1, QStringLiteral("Main"), QStringLiteral("TAV.MDB"));
    Session()->DropConnections();
    std::printf("client dataset kill rounds: TAV_FAULT_SEED=%u\n", BaseSeed());
    for (int round = 0; round < Rounds(); ++round) {
        const unsigned seed = BaseSeed() + unsigned(round);
        std::mt19937 random(seed);
        const int delayMs = int(random() % 600);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildTask), QStringLiteral("create-delete"));
        env.insert(QString::fromLatin1(ChildFolder), folder.Path());
        env.insert(QString::fromLatin1(ChildSeed), QString::number(seed));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ClientDatasetSafety.ChildCreatesAndDeletesClients")});
        ASSERT_TRUE(p.waitForStarted()) << "seed " << seed;
        QByteArray out;
        while (!out.contains("READY\n") && p.waitForReadyRead(60000))
            out += p.readAllStandardOutput();
        ASSERT_TRUE(out.contains("READY\n")) << "seed " << seed << ": " << p.readAllStandardError().toStdString();
        QThread::msleep(delayMs);
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        out += p.readAllStandardOutput();
        const std::string where = "seed " + std::to_string(seed) + " killed after " + std::to_string(delayMs) + " ms";
        // What the child acknowledged: created clients not deleted afterwards are listed, deleted ones are not.
        // A create or delete under way when the child was killed ("c" or "d" without its "C" or "D")
        // may have gone either way.
        QMap<int, bool> alive;
        int pending = 0;
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("C ")) {
                alive[line.mid(2).toInt()] = true;
                pending = 0;
            } else if (line.startsWith("d ") || line.startsWith("c "))
                pending = line.mid(2).toInt();
            else if (line.startsWith("D ")) {
                alive[line.mid(2).toInt()] = false;
                pending = 0;
            }
            EXPECT_FALSE(line.startsWith("FAILED")) << where;
        }
        for (auto it = alive.cbegin(); it != alive.cend(); ++it)
            if (it.key() != pending) {
                EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ID = %1").arg(it.key()), TavCBDBName).toInt(),
                      it.value() ? 1 : 0)
                << where << ": client " << it.key();
            }
        ExpectEveryListedClientOpens(where);
        std::printf("round %d: seed %u, killed after %d ms, %lld clients acknowledged, %lld listed\n", round, seed, delayMs,
                    static_cast<long long>(alive.size()),
                    static_cast<long long>(Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ID >= 3"), TavCBDBName).toInt()));
        Session()->DropConnections();
    }
}
