// Switching between client datasets on databases built from the schema file: the whole run from a
// fresh dataset to its deletion, the options, and the fallback to the main dataset when a dataset's
// file cannot be used.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class SwitchTest : public DatasetFixture {
protected:
    SwitchTest() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        if (OnServer())
            GTEST_SKIP() << "the file editions' registry of dataset files; the server editions keep their business units in one database";
        EditionFlags.UseMultiClient = true;
        ProgramFlags = TProgramFlags();
        SetUserIsAdmin(true);
        GetMultiClient(); // the registry's connections
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (1, 'TAV.MDB', 'TAV.mdb', 'CLIENT', 'Main')"),
             TavCBDBName);
    }
    void TearDown() override
    {
        DatasetFixture::TearDown();
        Application->ResetTerminated();
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        SetMultiClientMultiUser(false);
    }
    // A client dataset registered and created as the dataset forms create one.
    int NewClient(const QString& name, QString* file = nullptr)
    {
        TClientInfo info;
        info.Name = name;
        const int id = CreateNewClient(info);
        QString path;
        CreateNewClientDB(id, path);
        if (file)
            *file = folder.Path() + QStringLiteral("/Clients/") + path;
        return id;
    }
    bool ShownContains(const QString& text) const
    {
        for (const QString& s : Dialogs.Shown)
            if (s.contains(text))
                return true;
        return false;
    }
};

TEST_F(SwitchTest, ADatasetIsCreatedSwitchedToAndDeleted)
{
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    EXPECT_EQ(CurrentClientID(), 1);
    EXPECT_EQ(GetCurrentClientName(), QStringLiteral("Main"));
    // The main dataset was seeded once: its built-in plan rows and its own copy of the registry row.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PABRType, PABRID, PABRName FROM PABR ORDER BY PABRType")),
              QStringList({"0|0|Main", "2|-1|Plan", "4|-2|Verifiable"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ChildName FROM ClientBudget")).toString(), QStringLiteral("Main"));
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("PABRDefaults1"), false));

    QString file;
    const int id = NewClient(QStringLiteral("Creek Farm"), &file);
    ASSERT_EQ(id, 3);
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_TRUE(SwitchToDB(id, {}, {})) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CurrentClientID(), 3);
    EXPECT_EQ(GetDatabaseAlias(QStringLiteral("TAV")), file);
    // The blank file got the whole structure, was stamped as up to date and seeded.
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PABR")).toInt(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = -20")).toString(), QStringLiteral("General Overheads"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ChildName FROM ClientBudget")).toString(), QStringLiteral("Creek Farm"));

    // Nothing of the second dataset reached the main one.
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientBudget")).toInt(), 1);
    EXPECT_TRUE(DeleteClientDataset(id));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ID = 3"), TavCBDBName).toInt(), 0);
    // A deleted dataset's ID opens the main dataset.
    EXPECT_TRUE(SwitchToDB(id, {}, {}));
    EXPECT_EQ(CurrentClientID(), 1);
}

TEST_F(SwitchTest, AnUnusableDatasetFileFallsBackToTheMainDataset)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"missing", [](const QString& f) { QFile::remove(f); }, "could not be found"},
        {"not a database",
         [](const QString& f) {
             QFile::remove(f);
             QFile text(f);
             ASSERT_TRUE(text.open(QIODevice::WriteOnly));
             text.write("Paddock,Crop\nCreek,Wheat\n");
         },
         "is not a TAV database"},
        {"read-only", [](const QString& f) { QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup); }, "is read-only"},
    };
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    int n = 0;
    for (const Case& c : cases) {
        QString file;
        const int id = NewClient(QStringLiteral("Client %1").arg(++n), &file);
        c.spoil(file);
        const bool existed = QFile::exists(file);
        const QByteArray before = existed ? [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }() : QByteArray();
        Dialogs.Shown.clear();
        EXPECT_FALSE(SwitchToDB(id, {}, {})) << c.what;
        EXPECT_EQ(CurrentClientID(), 1) << c.what;
        EXPECT_EQ(GetDatabaseAlias(QStringLiteral("TAV")), TavFile) << c.what;
        EXPECT_TRUE(ShownContains(QString::fromLatin1(c.message))) << c.what << ": " << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(Application->Terminated()) << c.what;
        // Nothing was written to the file that was refused.
        EXPECT_EQ(QFile::exists(file), existed) << c.what;
        if (existed) {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            EXPECT_EQ(f.readAll(), before) << c.what;
        }
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ChildName FROM ClientBudget")).toString(), QStringLiteral("Main")) << c.what;
    }
}

TEST_F(SwitchTest, WhenNothingCanBeOpenedTheCallerOrTheUserIsTold)
{
    Exec(QStringLiteral("UPDATE ClientBudget SET ChildMDB = 'Gone.mdb' WHERE ID = 1"), TavCBDBName);
    // Quiet: the caller gets the failure. (Without soQuiet the program shows "Unable to select
    // database - " and ends; ending the program here would end the test run's event loops.)
    EXPECT_THROW(SwitchToDB(1, TSwitchOptions{soQuiet}, {}), Exception);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(ShownContains(QStringLiteral("could not be found")));
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("Gone.mdb"))));
}

TEST_F(SwitchTest, OptionsAndTheirTexts)
{
    EXPECT_EQ(SwitchOptionsToText({}), QStringLiteral("None"));
    EXPECT_EQ(SwitchOptionsToText(TSwitchOptions{soQuiet, soFastSwitch}), QStringLiteral("soFastSwitch, soQuiet"));
    EXPECT_EQ(ValidateOptionsToText(TValidateOptions{vdBypassPostDDFRoutines, vdTAVData}), QStringLiteral("vdTAVData, vdBypassPostDDFRoutines"));
    EXPECT_EQ(ValidateOptionsToText({}), QStringLiteral("None"));

    // A fast switch opens the dataset and runs no after-open step.
    ASSERT_TRUE(SwitchToDB(1, TSwitchOptions{soFastSwitch, soBypassValidate}, {}));
    EXPECT_EQ(CurrentClientID(), 1);
    EXPECT_FALSE(GetConfigBoolean(clAllClients, QStringLiteral("PABRDefaults1"), false));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PABR")).toInt(), 0);
    // A dataset without a registry row while the program closes: false, no message.
    Dialogs.Shown.clear();
    EXPECT_FALSE(SwitchToDB(9, TSwitchOptions{soAppIsClosing}, {}));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    // Without the multi-client feature another ID is refused.
    EditionFlags.UseMultiClient = false;
    EXPECT_THROW(SwitchToDB(9, TSwitchOptions{soQuiet}, {}), Exception);
}

TEST_F(SwitchTest, AUserWhoIsNotAnAdministratorGetsNoSchemaOrDataSteps)
{
    SetUserIsAdmin(false);
    EXPECT_TRUE(SwitchToDB(1, TSwitchOptions{soQuiet}, TValidateOptions{vdForceDDF, vdForceDataUpdates}));
    EXPECT_EQ(CurrentClientID(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PABR")).toInt(), 0);
    EXPECT_FALSE(GetConfigBoolean(clAllClients, QStringLiteral("PABRDefaults1"), false));
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("SystemMachOps1"), false));
    EXPECT_FALSE(GetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false));
}

TEST_F(SwitchTest, MultiUserClientModeOpensTheLowestAssignedDataset)
{
    SetMultiClientMultiUser(true);
    Exec(QStringLiteral("DELETE FROM ClientBudget"), TavCBDBName);
    EXPECT_THROW(SwitchToDB(1, TSwitchOptions{soQuiet}, {}), Exception);
    try {
        SwitchToDB(1, TSwitchOptions{soQuiet}, {});
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("You have not been assigned any datasets - please contact your system administrator."));
    }
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildMDB, ChildType, ChildName) VALUES (5, 'TAV.mdb', 'CLIENT', 'Mine')"), TavCBDBName);
    EXPECT_TRUE(SwitchToDB(1, TSwitchOptions{soQuiet}, {}));
    EXPECT_EQ(CurrentClientID(), 5);
}

} // namespace

// Each dataset keeps its own words for farms and paddocks: after a switch from the main window the
// words of the dataset switched to are the ones in use.
TEST_F(SwitchTest, TheWordsOfTheDatasetSwitchedToAreLoaded)
{
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    SetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Block"));
    SetConfigString(clPrivate, QStringLiteral("PaddockNamePlural"), QStringLiteral("Blocks"));
    const int id = NewClient(QStringLiteral("Creek Farm"));
    ASSERT_TRUE(SwitchToDB(id, {}, {}));
    LoadTerminology(true);
    ASSERT_EQ(PaddockTerm, QStringLiteral("Paddock"));
    {
        TScafoldForm main;
        main.RunCommand(QStringLiteral("ReturnToMainDataset1Click"), nullptr);
        EXPECT_EQ(CurrentClientID(), 1);
        EXPECT_EQ(PaddockTerm, QStringLiteral("Block"));
        EXPECT_EQ(PaddockTermPlural, QStringLiteral("Blocks"));
        // The words of before stay the previous ones, so texts rewritten with them take the new words.
        EXPECT_EQ(PreviousPaddockTerm, QStringLiteral("Paddock"));
    }
    LoadTerminology(true);
}

// The dataset's own copy of its registry row is made when it has none and left as it is afterwards.
TEST_F(SwitchTest, TheDatasetsOwnRegistryRowIsCopiedOnlyWhenMissing)
{
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    Exec(QStringLiteral("UPDATE ClientBudget SET ChildName = 'Edited here'"));
    CopyClientInfoToLocalDB();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ChildName FROM ClientBudget")), QStringList{QStringLiteral("Edited here")});
    Exec(QStringLiteral("DELETE FROM ClientBudget"));
    CopyClientInfoToLocalDB();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ChildName FROM ClientBudget")), QStringList{QStringLiteral("Main")});
}
