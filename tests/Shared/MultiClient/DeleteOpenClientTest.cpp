// A client dataset is never deleted while it is open, through whichever registry row names its file
// and however the row spells it: open in this program (switched to through the other row), open in a
// second program that writes rows into it, and closed, where the delete goes through. The main
// dataset is never deleted through a row that names it. In the server editions a business unit is
// never deleted while this program or another has it open.

#include "Shared/MultiClient/DatasetInUse.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Shared/SystemInfo.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/OtherProgram.h"
#include "tests/Support/ServerTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using TestSupport::OtherProgram;

std::string Std(const QString& text)
{
    return text.toStdString();
}

TDbConnectionPtr OpenDatasetFile(const QString& file)
{
    TDbConnectParams params;
    params.Database = file;
    return SqliteEngine().Connect(params);
}

// The farms of the client's dataset, read on a connection of its own.
int FarmsInFile(const QString& file, int clientID)
{
    auto conn = OpenDatasetFile(file);
    auto st = conn->Prepare(QStringLiteral("SELECT count(*) FROM Farms WHERE ClientID = %1").arg(clientID));
    st->Step();
    const int n = st->Value(0).toInt();
    st->Reset();
    return n;
}

// A second program writing farms into a dataset, one commit at a time, each acknowledged once it has
// committed, until it is ended.
class TWriter {
public:
    TWriter(std::function<TDbConnectionPtr()> connect, int clientID)
        : FProgram([connect, clientID](OtherProgram& me) {
            TDbConnectionPtr conn = connect();
            for (int farm = 1;; ++farm) {
                conn->Execute(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, %2, 'Written %3')")
                                  .arg(clientID)
                                  .arg(clientID * 1000 + farm)
                                  .arg(farm));
                me.Ready();
                usleep(2000);
            }
            return 0;
        })
    {
    }
    // Waits until the writer has acknowledged n rows.
    bool WaitFor(int n)
    {
        while (FAcknowledged < n && FProgram.WaitUntilReady())
            ++FAcknowledged;
        return FAcknowledged >= n;
    }
    // Ends the writer and answers the rows it acknowledged.
    int End()
    {
        WaitFor(FAcknowledged + 5);
        FProgram.Kill();
        while (FProgram.WaitUntilReady())
            ++FAcknowledged;
        return FAcknowledged;
    }
    pid_t Pid() const { return FProgram.Pid(); }

private:
    OtherProgram FProgram;
    int FAcknowledged = 0;
};

class DeleteOpenClient : public DatasetFixture {
protected:
    DeleteOpenClient() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        EditionFlags.UseMultiClient = true;
        ProgramFlags = TProgramFlags();
        SetUserIsAdmin(true);
        GetMultiClient();
    }
    void TearDown() override
    {
        DatasetFixture::TearDown();
        Application->ResetTerminated();
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
    }
    // What the message boxes said, as the failures show it.
    std::string Message() const { return Dialogs.Shown.join(QLatin1Char('\n')).toStdString(); }
    QString Shown(const QString& file) const { return QDir::toNativeSeparators(QFileInfo(file).canonicalFilePath()); }
    QStringList Registry() { return Rows(QStringLiteral("SELECT ID, ChildMDB FROM ClientBudget ORDER BY ID"), TavCBDBName); }
};

class DeleteOpenClientFile : public DeleteOpenClient {
protected:
    void SetUp() override
    {
        DeleteOpenClient::SetUp();
        if (OnServer())
            GTEST_SKIP() << "client dataset files and their spellings are the file editions'; the server editions' business units are "
                            "tested by DeleteOpenBusinessUnit";
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (1, 'TAV.MDB', 'TAV.mdb', 'CLIENT', 'Main')"),
             TavCBDBName);
        ASSERT_TRUE(SwitchToDB(1, {}, {}));
        // A client as the dataset forms make one: its file built by its first switch.
        TClientInfo info;
        info.Name = QStringLiteral("Hill Farm");
        Hill = CreateNewClient(info);
        QString path;
        CreateNewClientDB(Hill, path);
        HillFile = Clients() + path;
        ASSERT_TRUE(SwitchToDB(Hill, {}, {}));
        ASSERT_TRUE(SwitchToDB(1, {}, {}));
        ASSERT_FALSE(IsDatabaseFileOpen(HillFile));
    }
    QString Clients() const { return folder.Path() + QStringLiteral("/Clients/"); }
    void AddRow(int id, const QString& name, const QString& file)
    {
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName, GUID) VALUES (%1, 'TAV.MDB', %2, 'CLIENT', %3, %4)")
                 .arg(id)
                 .arg(Quote(file), Quote(name), Quote(NewGUIDString())),
             TavCBDBName);
    }
    int Hill = 0;
    QString HillFile;
};

// Spellings of a client's file in a registry row other than the client's own "CLIENT1.MDB".
struct TSpelling {
    const char* what;
    const char* file;
};
const TSpelling Spellings[] = {
    {"relative", "./CLIENT1.MDB"},
    {"with ..", "../Clients/CLIENT1.MDB"},
    {"through a link to the file", "Link.MDB"},
    {"through a link to the folder", "../Linked/CLIENT1.MDB"},
    {"in other letters", "client1.mdb"},
};

TEST_F(DeleteOpenClientFile, NoSpellingOfAnOpenDatasetsFileDeletesIt)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("CLIENT1.MDB"), Clients() + QStringLiteral("Link.MDB")));
    ASSERT_TRUE(QFile::link(QStringLiteral("Clients"), folder.Path() + QStringLiteral("/Linked")));
    const QString inUse = QStringLiteral("The Database could not be deleted because it is currently being accessed by you or someone else.");
    const auto itsFile = [&](const char* client) {
        return QStringLiteral("Its file \"%1\" is the dataset of the client \"%2\", ").arg(Shown(HillFile), QLatin1String(client));
    };
    const int other = 5;
    // The rows this program wrote and saw committed, beside those the client's dataset was made with.
    int written = 0;
    const int made = FarmsInFile(HillFile, Hill) + FarmsInFile(HillFile, other);
    for (const TSpelling& spelling : Spellings) {
        const std::string where = spelling.what;
        AddRow(other, QStringLiteral("Hill again"), QString::fromLatin1(spelling.file));
        QString path;
        GetDBPathForClientID(other, path);
        ASSERT_TRUE(SameDatasetFile(path, HillFile)) << where << ": the row must lead to the client's file for the test to tell: " << path.toStdString();
        const QStringList rows = Registry();

        // Open in this program through either row, deleted through the other; rows written meanwhile.
        for (const auto& [open, deleted] : {std::pair{Hill, other}, std::pair{other, Hill}}) {
            ASSERT_TRUE(SwitchToDB(open, {}, {})) << where;
            ASSERT_EQ(CurrentClientID(), open) << where;
            Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, %2, 'Here')").arg(open).arg(1000 + written));
            ++written;
            Dialogs.Shown.clear();
            EXPECT_THROW(DeleteClientDataset(deleted), EAbort) << where << ", open through " << open;
            EXPECT_EQ(Message(), Std(QStringLiteral("Delete Client | Problem\n\n") + inUse + QStringLiteral("\n\n")
                                     + itsFile(open == Hill ? "Hill Farm" : "Hill again")
                                     + QStringLiteral("open in this program. Switch to another dataset first.")))
                << where << ", open through " << open;
            EXPECT_EQ(Registry(), rows) << where;
            ASSERT_TRUE(SwitchToDB(1, {}, {}));
            ASSERT_FALSE(IsDatabaseFileOpen(HillFile)) << where;
        }
        ASSERT_TRUE(QFile::exists(HillFile)) << where;

        // Open in a second program writing rows, deleted through the other row.
        {
            const QString file = HillFile;
            TWriter writer([file] { return OpenDatasetFile(file); }, 7);
            ASSERT_TRUE(writer.WaitFor(20)) << where;
            Dialogs.Shown.clear();
            EXPECT_THROW(DeleteClientDataset(other), EAbort) << where;
            EXPECT_EQ(Message(), Std(QStringLiteral("Delete Client | Problem\n\n") + inUse + QStringLiteral("\n\n") + itsFile("Hill Farm")
                                     + QStringLiteral("in use by another program (process %1). Close it there first.").arg(writer.Pid())))
                << where;
            const int acknowledged = writer.End();
            EXPECT_EQ(Registry(), rows) << where;
            ASSERT_TRUE(QFile::exists(HillFile)) << where;
            EXPECT_GE(FarmsInFile(HillFile, 7), acknowledged) << where << ": acknowledged rows lost";
            OpenDatasetFile(HillFile)->Execute(QStringLiteral("DELETE FROM Farms WHERE ClientID = 7"));
        }
        EXPECT_EQ(FarmsInFile(HillFile, Hill) + FarmsInFile(HillFile, other), made + written) << where << ": rows written here lost";

        // Closed: the row goes; the file stays with the client's own row, which still opens it.
        Dialogs.Shown.clear();
        EXPECT_TRUE(DeleteClientDataset(other)) << where << ": " << Message();
        EXPECT_TRUE(Dialogs.Shown.isEmpty()) << where << ": " << Message();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ID = %1").arg(other), TavCBDBName).toInt(), 0) << where;
        EXPECT_TRUE(QFile::exists(HillFile)) << where;
        ASSERT_TRUE(SwitchToDB(Hill, {}, {})) << where;
        EXPECT_EQ(CurrentClientID(), Hill) << where;
        ASSERT_TRUE(SwitchToDB(1, {}, {}));
    }
}

// With no other row naming it, a closed dataset goes with its file through any spelling of it (and a
// link the row named goes with it); the files beside it stay.
TEST_F(DeleteOpenClientFile, AClosedDatasetGoesThroughAnySpellingOfItsFile)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("Clients"), folder.Path() + QStringLiteral("/Linked")));
    ASSERT_TRUE(DeleteClientDataset(Hill));
    ASSERT_FALSE(QFile::exists(HillFile));
    const QString kept = Clients() + QStringLiteral("CLIENT7.MDB");
    ASSERT_TRUE(QFile::copy(TavFile, kept));
    for (const TSpelling& spelling : Spellings) {
        const std::string where = spelling.what;
        ASSERT_TRUE(QFile::copy(TavFile, Clients() + QStringLiteral("CLIENT1.MDB"))) << where;
        if (QLatin1String(spelling.file) == QLatin1String("Link.MDB")) {
            ASSERT_TRUE(QFile::link(QStringLiteral("CLIENT1.MDB"), Clients() + QStringLiteral("Link.MDB")));
        }
        AddRow(6, QStringLiteral("Spelt"), QString::fromLatin1(spelling.file));
        Dialogs.Shown.clear();
        EXPECT_TRUE(DeleteClientDataset(6)) << where << ": " << Message();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ID = 6"), TavCBDBName).toInt(), 0) << where;
        EXPECT_EQ(QDir(Clients()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"CLIENT7.MDB"}) << where;
        EXPECT_TRUE(QFileInfo(folder.Path() + QStringLiteral("/Linked")).isSymLink()) << where;
    }
    EXPECT_TRUE(QFile::exists(TavFile));
}

// A row naming the main dataset, by a relative path or a link, never deletes it: refused while the
// main dataset is open and while a client is, the main dataset and the registry as they were.
TEST_F(DeleteOpenClientFile, ARowNamingTheMainDatasetIsRefused)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("../TAV.mdb"), Clients() + QStringLiteral("Main.MDB")));
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 77, 'Main farm')"));
    const qint64 size = QFileInfo(TavFile).size();
    for (const char* spelling : {"../TAV.mdb", "../Clients/../TAV.mdb", "../tav.mdb", "Main.MDB"}) {
        for (int open : {1, Hill}) {
            Exec(QStringLiteral("DELETE FROM ClientBudget WHERE ID = 6"), TavCBDBName);
            AddRow(6, QStringLiteral("Main again"), QString::fromLatin1(spelling));
            ASSERT_TRUE(SwitchToDB(open, {}, {})) << spelling;
            const QStringList rows = Registry();
            Dialogs.Shown.clear();
            EXPECT_THROW(DeleteClientDataset(6), EAbort) << spelling << ", open " << open;
            EXPECT_EQ(Message(),
                      Std(QStringLiteral("Delete Client | Problem\n\nThe Database could not be deleted because its file \"%1\" is the main dataset \"Main\".")
                              .arg(Shown(TavFile))))
                << spelling;
            EXPECT_EQ(Registry(), rows) << spelling;
            ASSERT_TRUE(QFile::exists(TavFile)) << spelling;
        }
    }
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = 77")).toString(), QStringLiteral("Main farm"));
    EXPECT_GE(QFileInfo(TavFile).size(), size);
}

// The server editions: a business unit open in this program, or held open by a second program that
// writes rows into it, is not deleted; a unit no program has open is.
class DeleteOpenBusinessUnit : public DeleteOpenClient {
protected:
    void SetUp() override
    {
        DeleteOpenClient::SetUp();
        if (!OnServer())
            GTEST_SKIP() << "the server editions' business units; the file editions' client datasets are tested by DeleteOpenClientFile";
        // The program's data modules, as a start opens them before its first switch.
        OpenDatabases();
        for (const auto& [id, name] : {std::pair{1001, "Hill Farm"}, std::pair{1002, "Creek Farm"}})
            Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName, GUID, UserName) VALUES (%1, 'TAV.MDB', "
                                "'TAV.MDB', 'CLIENT', '%2', %3, %4)")
                     .arg(id)
                     .arg(QLatin1String(name), Quote(NewGUIDString()), Quote(GetWindowsUserName())));
    }
    int Units(int id) { return Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ID = %1").arg(id)).toInt(); }
    int Farms(int id) { return Scalar(QStringLiteral("SELECT COUNT(*) FROM Farms WHERE ClientID = %1").arg(id)).toInt(); }
    // A program that ended has its server session ended by the server a moment later, and its hold on
    // a business unit with it: true once no session holds the unit, false after the seconds given.
    bool HoldEnds(int id, int seconds)
    {
        QElapsedTimer waited;
        waited.start();
        while (Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = %1 AND objsubid = 2")
                          .arg(id))
                   .toInt()
               > 0) {
            if (waited.elapsed() > seconds * 1000)
                return false;
            usleep(20000);
        }
        return true;
    }
};

TEST_F(DeleteOpenBusinessUnit, AnOpenBusinessUnitIsNotDeleted)
{
    const QString inUse = QStringLiteral("Delete Business Unit | Problem\n\nThe Business Unit could not be deleted because it is currently being accessed by you "
                                         "or someone else.\n\n");
    // Open in this program.
    ASSERT_TRUE(SetTavClient(1001, {soFastSwitch}, {}));
    ASSERT_EQ(CurrentClientID(), 1001);
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1001, 1, 'Here')"));
    Dialogs.Shown.clear();
    EXPECT_THROW(DeleteClientDataset(1001), EAbort);
    EXPECT_EQ(Message(), Std(inUse + QStringLiteral("The business unit \"Hill Farm\" is open in this program. Switch to another business unit first.")));
    EXPECT_EQ(Units(1001), 1);
    EXPECT_EQ(Farms(1001), 1);

    // Open in a second program writing rows.
    const QString descriptor = GetAliasPath(TTavAlias::TAV);
    {
        TWriter writer(
            [descriptor] {
                // The program holds the unit it has open, as its switch does, and writes into it.
                static TBusinessUnitHold* hold = new TBusinessUnitHold(descriptor);
                hold->Hold(1002);
                return TestSupport::OtherConnection(descriptor);
            },
            1002);
        ASSERT_TRUE(writer.WaitFor(20));
        Dialogs.Shown.clear();
        EXPECT_THROW(DeleteClientDataset(1002), EAbort);
        const QString desk = PgSessionName().section(QLatin1Char(' '), 1, 1).replace(QLatin1Char('@'), QStringLiteral(" on "));
        EXPECT_EQ(Message(), Std(inUse + QStringLiteral("The business unit \"Creek Farm\" is open in another program (%1). Close it there first.").arg(desk)));
        const int acknowledged = writer.End();
        EXPECT_EQ(Units(1002), 1);
        EXPECT_GE(Farms(1002), acknowledged) << "acknowledged rows lost";
    }

    // Open nowhere: the unit's row goes, its rows stay under its number.
    ASSERT_TRUE(HoldEnds(1002, 30)) << "the ended program's session still holds the business unit";
    const int farms = Farms(1002);
    Dialogs.Shown.clear();
    EXPECT_TRUE(DeleteClientDataset(1002)) << Message();
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Message();
    EXPECT_EQ(Units(1002), 0);
    EXPECT_EQ(Farms(1002), farms);
    EXPECT_EQ(Units(1001), 1);
}

} // namespace
