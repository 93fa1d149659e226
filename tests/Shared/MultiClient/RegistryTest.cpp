// The registry of client datasets: numbering, names, files and paths, lists, and creating and deleting
// a dataset, on a clients-and-budgets database built from the schema file.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class RegistryTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        if (OnServer())
            GTEST_SKIP() << "the file editions' registry of dataset files; the server editions keep their business units in one database";
        EditionFlags.UseMultiClient = true;
    }
    void TearDown() override
    {
        EditionFlags = TEditionFlags();
        SetMultiClientMultiUser(false);
        DatasetFixture::TearDown();
    }
    void AddRow(int id, const QString& name, const QString& file = QString(), const QString& type = QStringLiteral("CLIENT"),
                const QString& guid = QString())
    {
        TkxQuery q;
        q.SetDatabaseName(TavCBDBName);
        q.SetSQLText(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildMDB, ChildType, GUID) VALUES (:ID, :Name, :File, :Type, :GUID)"));
        BindSQLParams(&q, {{"ID", id}, {"Name", name}, {"File", file}, {"Type", type}, {"GUID", guid.isEmpty() ? Variant() : Variant(guid)}});
        q.ExecSQL();
    }
    QString Clients() { return folder.Path() + QStringLiteral("/Clients/"); }
};

TEST_F(RegistryTest, NewIDsLeaveOutTheBudgetDatasetAndStartAtThree)
{
    EXPECT_EQ(GetNextClientID(), 3);
    AddRow(1, QStringLiteral("Main"));
    AddRow(2, QStringLiteral("Budget"), QString(), QStringLiteral("BUDGET"));
    EXPECT_EQ(GetNextClientID(), 3);
    AddRow(7, QStringLiteral("Seven"));
    EXPECT_EQ(GetNextClientID(), 8);
}

TEST_F(RegistryTest, NamesWithQuotesAreLookedUpAsTheyStand)
{
    AddRow(1, QStringLiteral("Main"));
    AddRow(3, QStringLiteral("O'Brien's \"Top\" Farm"));
    AddRow(4, QStringLiteral("x') OR (1=1"));
    EXPECT_EQ(GetClientIDForName(QStringLiteral("O'Brien's \"Top\" Farm")), 3);
    EXPECT_EQ(GetClientIDForName(QStringLiteral("x') OR (1=1")), 4);
    EXPECT_EQ(GetClientIDForName(QStringLiteral("' OR ''='")), -1);
    EXPECT_TRUE(ClientNameExists(QStringLiteral("O'Brien's \"Top\" Farm")));
    EXPECT_EQ(GetClientNameForID(3), QStringLiteral("O'Brien's \"Top\" Farm"));
    EXPECT_THROW(GetClientNameForID(9), EClientNotFound);

    AddRow(5, QStringLiteral("Riverside"));
    AddRow(6, QStringLiteral("Riverside 1"));
    EXPECT_EQ(MakeUniqueClientName(QStringLiteral("Riverside")), QStringLiteral("Riverside 2"));
    EXPECT_EQ(MakeUniqueClientName(QStringLiteral("Creek")), QStringLiteral("Creek"));
    EditionFlags.UseMultiClient = false;
    EXPECT_FALSE(ClientNameExists(QStringLiteral("Riverside")));
}

TEST_F(RegistryTest, ARowIsCheckedBeforeItIsPosted)
{
    AddRow(3, QStringLiteral("O'Brien's"));
    AddRow(4, QStringLiteral("Creek"));
    std::unique_ptr<TkxQuery> q = OpenClientsQuery(QStringLiteral("SELECT * FROM ClientBudget WHERE ID = 4"), true);
    q->Edit();
    q->FieldByName("ChildName")->SetAsString(QStringLiteral("  "));
    try {
        ValidateClientBudgetName(q.get());
        ADD_FAILURE() << "an empty name passed";
    } catch (const ETAV_InvalidClientBudget& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Please name this new Dataset."));
    }
    q->FieldByName("ChildName")->SetAsString(QStringLiteral("O'Brien's "));
    try {
        ValidateClientBudgetName(q.get());
        ADD_FAILURE() << "a taken name passed";
    } catch (const ETAV_InvalidClientBudget& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Dataset name \"O'Brien's\" already exists\n\nPlease specify another Dataset name before proceeding."));
    }
    // The row's own name is not a clash with itself.
    q->FieldByName("ChildName")->SetAsString(QStringLiteral("Creek"));
    EXPECT_NO_THROW(ValidateClientBudgetName(q.get()));
    q->Cancel();
}

TEST_F(RegistryTest, GUIDsAndFiles)
{
    EXPECT_THROW(GetClientIDForGUID(QString(32, QLatin1Char('A'))), Exception);
    try {
        GetClientIDForGUID(QStringLiteral("short"));
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("MultiClient.GetClientIDForGUID() - Invalid GUID \"short\""));
    }
    const QString guid = NewGUIDString();
    EXPECT_EQ(guid.length(), 38);
    AddRow(5, QStringLiteral("Five"), QStringLiteral("CLIENT2.MDB"), QStringLiteral("CLIENT"), guid);
    EXPECT_EQ(GetClientIDForGUID(guid), 5);
    EXPECT_THROW(GetClientIDForGUID(NewGUIDString()), Exception);
    EXPECT_EQ(GetClientIDForMDB(QStringLiteral("CLIENT2.MDB")), 5);
    EXPECT_EQ(GetClientIDForMDB(QStringLiteral("' OR 1=1 --")), 0);

    struct Case { const char* file; const char* mapping; };
    for (const Case c : {Case{"CLIENT12.MDB", "MAP12.MDB"}, Case{"Budget1.mdb", "Mapping.mdb"}, Case{"tav.mdb", "Mapping.mdb"},
                         Case{"BUDGET3.MDB", "MAP3.MDB"}})
        EXPECT_EQ(GetMappingDatabaseName(QString::fromLatin1(c.file)), QString::fromLatin1(c.mapping)) << c.file;
    EXPECT_THROW(GetMappingDatabaseName(QStringLiteral("Farm.mdb")), Exception);
}

TEST_F(RegistryTest, PathsOfEachKindOfDataset)
{
    AddRow(1, QStringLiteral("Main"), QStringLiteral("TAV.MDB"));
    AddRow(2, QStringLiteral("Budget"), QStringLiteral("Budget1.mdb"), QStringLiteral("BUDGET"));
    AddRow(3, QStringLiteral("Three"), QStringLiteral("CLIENT1.MDB"));
    const QString data = GetDatabasePath();
    QString path;
    GetDBPathForClientID(1, path);
    EXPECT_EQ(path, data + QStringLiteral("TAV.mdb")); // the fixture's file, found whatever the case of its name
    GetDBPathForClientID(2, path);
    EXPECT_EQ(path, data + QStringLiteral("Budgets/Budget1.mdb"));
    GetDBPathForClientID(3, path);
    EXPECT_EQ(path, data + QStringLiteral("Clients/CLIENT1.MDB"));
    EXPECT_THROW(GetDBPathForClientID(9, path), EClientNotFound);
    EXPECT_THROW(GetDBPathForClientIDEx(3, true, path), EMCMappingNotSupported);
    EXPECT_THROW(GetDBPathForClientID(-100003, path), EMCMappingNotSupported);

    SetMultiClientMultiUser(true);
    try {
        GetDBPathForClientID(0, path);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No ID supplied to GetDBPathForClientID()"));
    }
    ExecuteSQLAlias(QStringLiteral("UPDATE ClientBudget SET ChildMDB = 'Three\\TAV.MDB' WHERE ID = 3"), TavCBDBName);
    GetDBPathForClientID(3, path);
    EXPECT_EQ(path, data + QStringLiteral("Three/TAV.MDB"));
    EXPECT_EQ(GetPathRelativeToPrivateData(data + QStringLiteral("Three/TAV.MDB")), QStringLiteral("Three/TAV.MDB"));
    EXPECT_THROW(GetPathRelativeToPrivateData(QStringLiteral("/elsewhere/TAV.MDB")), Exception);
}

TEST_F(RegistryTest, ListsOfDatasets)
{
    AddRow(1, QStringLiteral("Main"), QStringLiteral("TAV.MDB"), QStringLiteral("CLIENT"), NewGUIDString());
    AddRow(2, QStringLiteral("Budget"), QStringLiteral("Budget1.mdb"), QStringLiteral("CLIENT"), NewGUIDString());
    AddRow(3, QStringLiteral("Zed"), QStringLiteral("CLIENT1.MDB"), QStringLiteral("CLIENT"), NewGUIDString());
    AddRow(4, QStringLiteral("Alpha"), QStringLiteral("CLIENT2.MDB"), QStringLiteral("CLIENT"), NewGUIDString());
    AddRow(5, QStringLiteral("No GUID"), QStringLiteral("CLIENT3.MDB"));

    TStringList names;
    GetClientNameList(names, true);
    EXPECT_EQ(names.Count(), 5);
    EXPECT_EQ(names[0], QStringLiteral("Alpha"));
    EXPECT_EQ(ObjToInt(names.Objects(0)), 4);
    GetClientNameList(names, false);
    EXPECT_EQ(names.Count(), 4);

    TClientList list;
    GetClientInfoList(&list, true);
    QStringList seen;
    for (int i = 0; i < list.Count(); ++i)
        seen << list.GetClient(i)->Name + QLatin1Char(':') + list.GetClient(i)->KindCaption;
    EXPECT_EQ(seen, QStringList({"Alpha:Client Dataset", "Main:Main Dataset", "Zed:Client Dataset"}));
    EXPECT_TRUE(list.GetClient(1)->IsMain && list.GetClient(1)->Listed);
    GetLocalClientInfoList(&list, false);
    EXPECT_EQ(list.Count(), 2);

    SetMultiClientMultiUser(true);
    GetClientNameList(names, true);
    EXPECT_EQ(names.Count(), 4) << "the main dataset is left out in the multi-user client mode";
    EXPECT_TRUE(HasMultipleClients());
    EditionFlags.UseMultiClient = false;
    EXPECT_FALSE(HasMultipleClients());
}

TEST_F(RegistryTest, NewFilesFollowTheLargestClientFile)
{
    AddRow(3, QStringLiteral("Three"));
    QString path;
    CreateNewClientDB(3, path);
    EXPECT_EQ(path, QStringLiteral("CLIENT1.MDB")) << "an empty folder gives the first file";
    EXPECT_TRUE(QFile::exists(Clients() + path));
    for (const char* name : {"CLIENT3.MDB", "client10.mdb", "CLIENTX.MDB"})
        ASSERT_TRUE(CreateDatabaseFile(Clients() + QString::fromLatin1(name)));
    AddRow(4, QStringLiteral("Four"));
    CreateNewClientDB(4, path);
    EXPECT_EQ(path, QStringLiteral("CLIENT11.MDB"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ChildMDB FROM ClientBudget WHERE ID = 4"), TavCBDBName).toString(), QStringLiteral("CLIENT11.MDB"));
}

TEST_F(RegistryTest, CreatingAndDeletingADataset)
{
    AddRow(1, QStringLiteral("Main"), QStringLiteral("TAV.MDB"));
    TClientInfo info;
    info.Name = QStringLiteral("  Creek O'Hara ");
    info.Address1 = QStringLiteral("1 Road");
    const int id = CreateNewClient(info);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(info.ID, 3);
    EXPECT_EQ(info.GUID.length(), 38);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, ChildName, ParentMDB, ChildType, GUID, Address1 FROM ClientBudget WHERE ID = 3"), TavCBDBName),
              QStringList({QStringLiteral("3|Creek O'Hara|TAV.MDB|CLIENT|%1|1 Road").arg(info.GUID)}));
    TClientInfo again;
    again.Name = QStringLiteral("Creek O'Hara");
    EXPECT_THROW(CreateNewClient(again), Exception);

    QString path;
    CreateNewClientDB(id, path);
    ASSERT_EQ(path, QStringLiteral("CLIENT1.MDB"));
    const QString file = Clients() + path;
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(DeleteClientDataset(id));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ID = 3"), TavCBDBName).toInt(), 0);
}

TEST_F(RegistryTest, DeletingRemovesOnlyFilesOfTheDataFolder)
{
    TestSupport::TempFolder outside;
    const QString victim = outside.File(QStringLiteral("precious.mdb"));
    ASSERT_TRUE(CreateDatabaseFile(victim));
    QDir().mkpath(Clients());
    AddRow(3, QStringLiteral("Escapes"), QDir(Clients()).relativeFilePath(victim));
    AddRow(4, QStringLiteral("Absolute"), victim);
    QString path;
    GetDBPathForClientID(3, path);
    ASSERT_TRUE(QFileInfo(path).exists()) << "the row must reach the outside file for the test to tell: " << path.toStdString();
    // A row naming a file outside the clients folder, or the main dataset's file, is refused: the row
    // and the file stay.
    AddRow(5, QStringLiteral("Main again"), QStringLiteral("../TAV.mdb"));
    struct Case {
        int id;
        const char* message;
    };
    for (const Case c : {Case{3, "is not a client dataset of the data folder"}, Case{4, "is not a client dataset of the data folder"},
                         Case{5, "is the main dataset"}}) {
        Dialogs.Shown.clear();
        EXPECT_THROW(DeleteClientDataset(c.id), EAbort) << c.id;
        ASSERT_EQ(Dialogs.Shown.size(), 1) << c.id;
        EXPECT_TRUE(Dialogs.Shown[0].contains(QLatin1String(c.message))) << Dialogs.Shown[0].toStdString();
    }
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_TRUE(QFile::exists(TavFile));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientBudget"), TavCBDBName).toInt(), 3) << "the rows stay";

    // The dataset in use and the main dataset stay.
    Dialogs.Shown.clear();
    AddRow(1, QStringLiteral("Main"), QStringLiteral("TAV.MDB"));
    EXPECT_THROW(DeleteClientDataset(1), EAbort);
    EXPECT_TRUE(QFile::exists(TavFile));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].startsWith(QStringLiteral("Delete Client | Problem")));
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("The Database could not be deleted because its file")));
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("is the main dataset \"Main\".")));
    EditionFlags.UseMultiClient = false;
    EXPECT_FALSE(DeleteClientDataset(3));
}

TEST_F(RegistryTest, CopyingTheRegistryRowIntoTheDataset)
{
    AddRow(5, QStringLiteral("Creek"), QStringLiteral("CLIENT4.MDB"), QStringLiteral("CLIENT"), QStringLiteral("{G}"));
    std::unique_ptr<TkxQuery> source = OpenClientsQuery(QStringLiteral("SELECT * FROM ClientBudget WHERE ID = 5"), false);
    EXPECT_TRUE(CopyCBRecord(source.get(), TavLocalDBName, 1, 1));
    // The copy is a record of its own: it gets a GUID of its own, as every copied record does.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, ParentMDB, ChildMDB, ChildType, ChildName, Len(GUID) FROM ClientBudget")).join(QLatin1Char('/')).toStdString(),
              "1|TAV.MDB|TAV.MDB|CLIENT|Creek|38");
    std::unique_ptr<TkxQuery> empty = OpenClientsQuery(QStringLiteral("SELECT * FROM ClientBudget WHERE ID = 99"), false);
    EXPECT_FALSE(CopyCBRecord(empty.get(), TavLocalDBName, 1, 1));
}

} // namespace
