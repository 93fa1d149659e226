// The client list file of the multi-user client mode and the registry brought in line with the
// datasets on disk, on databases built from the schema file.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class ClientListTest : public DatasetFixture {
protected:
    ClientListTest() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        if (OnServer())
            GTEST_SKIP() << "the file editions' registry of dataset files; the server editions keep their business units in one database";
        EditionFlags.UseMultiClient = true;
        SetUserIsAdmin(true);
        GetMultiClient();
        SetAppPath(app.Path());
        SetDatabasePath(data.Path());
        SetMultiClientMultiUser(true);
    }
    void TearDown() override
    {
        SetMultiClientMultiUser(false);
        SetAppPath(QString());
        DatasetFixture::TearDown();
        Application->ResetTerminated();
        EditionFlags = TEditionFlags();
    }
    // A dataset folder holding a copy of the fixture's dataset.
    void Dataset(const QString& name)
    {
        QDir().mkpath(data.File(name));
        ASSERT_TRUE(QFile::copy(TavFile, data.File(name + QStringLiteral("/TAV.MDB"))));
    }
    QStringList Registry()
    {
        return Rows(QStringLiteral("SELECT ID, ChildName, ChildMDB FROM ClientBudget ORDER BY ID"), TavCBDBName);
    }
    QString ListFile()
    {
        QFile f(ClientDataFileName());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    TestSupport::TempFolder app, data;
};

TEST_F(ClientListTest, IDsStayWithTheirDatasetsFromOneStartToTheNext)
{
    Dataset(QStringLiteral("Alpha"));
    Dataset(QStringLiteral("Bravo"));
    Dataset(QStringLiteral("Charlie"));
    PrepareListOfAvailableDatabases();
    EXPECT_EQ(Registry(), QStringList({"3|Alpha|Alpha/TAV.MDB", "4|Bravo|Bravo/TAV.MDB", "5|Charlie|Charlie/TAV.MDB"}));
    EXPECT_EQ(ListFile().count(QStringLiteral("<Client>")), 3);

    // Bravo goes, Delta comes: the others keep theirs, Delta gets the next, Bravo keeps its entry.
    ASSERT_TRUE(QDir(data.File(QStringLiteral("Bravo"))).removeRecursively());
    Dataset(QStringLiteral("Delta"));
    PrepareListOfAvailableDatabases();
    EXPECT_EQ(Registry(), QStringList({"3|Alpha|Alpha/TAV.MDB", "5|Charlie|Charlie/TAV.MDB", "6|Delta|Delta/TAV.MDB"}));
    EXPECT_EQ(ListFile().count(QStringLiteral("<Client>")), 4);
    EXPECT_TRUE(ListFile().contains(QStringLiteral("<ChildName>Bravo</ChildName>")));
}

TEST_F(ClientListTest, FolderNamesAreTakenAsTheyStand)
{
    Dataset(QStringLiteral("O'Brien & <Sons>"));
    Dataset(QStringLiteral("x' OR ''='"));
    QDir().mkpath(data.File(QStringLiteral("Empty")));
    PrepareListOfAvailableDatabases();
    EXPECT_EQ(Registry(), QStringList({"3|O'Brien & <Sons>|O'Brien & <Sons>/TAV.MDB", "4|x' OR ''='|x' OR ''='/TAV.MDB"}));
    EXPECT_FALSE(QFile::exists(data.File(QStringLiteral("Empty/TAV.MDB")))) << "a folder without a dataset is not given one";
    // The list file loads again at the next start.
    PrepareListOfAvailableDatabases();
    EXPECT_EQ(Registry().size(), 2);
    EXPECT_TRUE(ListFile().contains(QStringLiteral("O'Brien &amp; &lt;Sons&gt;")));
}

TEST_F(ClientListTest, OtherModesGiveEveryDatasetAGUID)
{
    if (OnServer())
        GTEST_SKIP() << "the file editions' datasets are files that the dataset alias is pointed at in turn";
    SetMultiClientMultiUser(false);
    SetDatabasePath(folder.Path());
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (1, 'TAV.MDB', 'TAV.mdb', 'CLIENT', 'Main')"),
         TavCBDBName);
    PrepareListOfAvailableDatabases();
    const QString guid = Scalar(QStringLiteral("SELECT GUID FROM ClientBudget WHERE ID = 1"), TavCBDBName).toString();
    EXPECT_EQ(guid.length(), 38);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT GUID FROM Formulae")).toString(), guid);
    EXPECT_TRUE(QDir(folder.File(QStringLiteral("Clients"))).exists());
}

} // namespace

// A client's address on one line, and a copy that keeps every field.
TEST(ClientInfo, AddressTextAndCopy)
{
    struct Case {
        const char* address1;
        const char* address2;
        const char* postCode;
        const char* state;
        const char* text;
    };
    const Case cases[] = {
        {"12 Creek Rd", "Hilltop", "2650", "NSW", "12 Creek Rd Hilltop 2650 NSW"},
        {"12 Creek Rd", "", "2650", "", "12 Creek Rd 2650"},
        {"", "", "2650", "NSW", " 2650 NSW"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        TClientInfo info;
        info.Address1 = QString::fromLatin1(c.address1);
        info.Address2 = QString::fromLatin1(c.address2);
        info.PostCode = QString::fromLatin1(c.postCode);
        info.State = QString::fromLatin1(c.state);
        EXPECT_EQ(GetClientAddressText(info), QString::fromLatin1(c.text)) << c.text;
    }
    TClientInfo info;
    info.Name = QStringLiteral("Creek Farm");
    info.GUID = QStringLiteral("{1}");
    info.DBFile = QStringLiteral("Client3.mdb");
    info.ID = 3;
    info.ContactFirstName = QStringLiteral("Jo");
    info.CustomerNum = QStringLiteral("C-9");
    info.Listed = true;
    info.KindCaption = QStringLiteral("Client Dataset");
    const std::unique_ptr<TClientInfo> copy = CopyClientInfo(info);
    info.Name.clear();
    EXPECT_EQ(copy->Name, QStringLiteral("Creek Farm"));
    EXPECT_EQ(copy->GUID + copy->DBFile + copy->ContactFirstName + copy->CustomerNum + copy->KindCaption,
              QStringLiteral("{1}Client3.mdbJoC-9Client Dataset"));
    EXPECT_EQ(copy->ID, 3);
    EXPECT_TRUE(copy->Listed);
}
