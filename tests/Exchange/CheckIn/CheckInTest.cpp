// A client dataset checked out to a remote installation and back in: the log-out, the remote copy's
// import, its update file and the master's check-in, each through its dialog from the main window, on
// two installations (the master's databases and the remote's).

#include "Exchange/DataMerge.h"
#include "Exchange/DataMergeForms.h"
#include "Exchange/XMLClientDataLogin.h"
#include "Exchange/XMLImportClient.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Exchange;

namespace {

class CheckIn : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        if (HasFatalFailure())
            return;
        EditionFlags.UseDataMerging = true;
        DataMergeFlags() = TDataMergeFlags();
        // The remote installation starts as its own first start made it.
        if (OnServer()) {
            Remote = NewServerDataset();
            TestSupport::OtherConnection(Remote->Descriptor())->ExecuteText(QStringLiteral(
                "INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (1, 'TAV.MDB', 'TAV.mdb', 'CLIENT', 'Smith & Sons')"));
        } else {
            RemoteFolder = folder.File(QStringLiteral("remote"));
            QDir().mkpath(RemoteFolder);
            ASSERT_TRUE(QFile::copy(TavFile, QDir(RemoteFolder).filePath(QStringLiteral("TAV.mdb"))));
            ASSERT_TRUE(QFile::copy(CBFile, QDir(RemoteFolder).filePath(QStringLiteral("ClientsAndBudgets.mdb"))));
        }
        MasterFolder = GetDatabasePath();
        LogOutFile = folder.File(QStringLiteral("logout.xml"));
        UpdateFile = folder.File(QStringLiteral("update.xml"));
    }
    void TearDown() override
    {
        if (AtRemote)
            UseInstallation(false);
        Remote.reset();
        MaintenanceFixture::TearDown();
    }

    // The program from now on on the master's or the remote's installation, its main window open.
    void UseInstallation(bool remote)
    {
        delete Main;
        Main = nullptr;
        CloseConfigDatabase(clDataset);
        FreeFetchQuery();
        FreeEditOrDelete();
        if (OnServer()) {
            UseServerDataset(remote ? *Remote : *Server);
        } else {
            const QString dir = remote ? RemoteFolder : MasterFolder;
            SetDatabasePath(dir);
            SetDatabaseAlias(false, QStringLiteral("TAV"), QDir(dir).filePath(QStringLiteral("TAV.mdb")));
            SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), QDir(dir).filePath(QStringLiteral("ClientsAndBudgets.mdb")));
            Session()->DropConnections();
        }
        AtRemote = remote;
        ASSERT_TRUE(SwitchToDB(1, {}, {})) << Dialogs.Shown.join('\n').toStdString();
        // Both installations know the client by the same name.
        for (const QString& registry : {TavCBDBName, ClientBudgetDatabaseName()})
            Exec("UPDATE ClientBudget SET ChildName = 'Smith & Sons' WHERE ID = 1", registry);
        ASSERT_EQ(GetClientDetail(1), QStringLiteral("Smith & Sons"));
        SetConfigBoolean(clSystem, QStringLiteral("LoginLogout"), true);
        SetConfigInteger(clSystem, QStringLiteral("LoginLogoutType"), 2);
        OpenMain();
    }

    // A dialog of the data-merging menus, as a person fills it: the client picked by name, the file
    // name typed, the button pressed; the exchange dialog runs and the end is confirmed.
    void RunStep(const QString& menuItem, const QString& fileName, bool pickClient, const QString& ending = QStringLiteral("Process Complete"),
                 bool override = false)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("DataMergeForm")).Do([&](TForm& f) {
            if (pickClient) {
                auto* client = FindControl<TComboBox>(&f, "cbClient");
                client->setFocus();
                QTest::keyClicks(client, QStringLiteral("Smith"));
                EXPECT_EQ(client->Text(), QStringLiteral("Smith & Sons"));
            }
            if (override)
                QTest::mouseClick(FindControl<TCheckBox>(&f, "cbOverride"), Qt::LeftButton, {}, QPoint(6, 8));
            QTest::keyClicks(FindControl<TEdit>(&f, "edFileName"), fileName);
            QTest::mouseClick(FindControl<TButton>(&f, "btGo"), Qt::LeftButton);
            ShownFlags = f.findChild<TLabel*>(QStringLiteral("lblErrors")) ? FindControl<TLabel>(&f, "lblErrors")->Caption() : QString();
            if (f.ModalResult() == mrNone)
                QTest::mouseClick(FindControl<TButton>(&f, "btCancel"), Qt::LeftButton);
        });
        script.ExpectForm(QStringLiteral("XMLProgressForm"));
        if (!ending.isEmpty())
            script.ExpectMessage(ending);
        TMenuItem* item = Main->MenuItem(menuItem);
        ASSERT_NE(item, nullptr) << menuItem.toStdString();
        EXPECT_TRUE(item->Enabled()) << menuItem.toStdString();
        item->Click();
        script.Verify();
    }

    // The master's client with a paddock, a crop, a spray and a harvest record, its counter at 5001:
    // the last key handed out before the log-out is 5000.
    void SeedMaster()
    {
        Exec("INSERT INTO Farms (FarmID, Farm, ClientID) VALUES (4980, 'Home', 1)");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, IsCurrent, ClientID) VALUES (4990, 4980, 'North', True, 1)");
        Exec("INSERT INTO CropNames (CropID, CropName, URI) VALUES (4991, 'Wheat', 'CROP-WHEAT')");
        Exec("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, Year, PdkID, CropID, Area, URI) VALUES (1, 4995, #3/1/2005#, '2005', 4990, 4991, 10, 'SPRAY-1')");
        Exec("UPDATE ChemRecs SET TotCst = 100");
        Exec("INSERT INTO FPYStats (ClientID, PdkID, Year, Chem) VALUES (1, 4990, '2005', 100)");
        Exec("INSERT INTO HarvRecs (ClientID, JobNo, TheDate, Year, PdkID, CropID, Area, Class, URI) VALUES (1, 4996, #12/1/2005#, '2005', 4990, 4991, 10, 'H1', 'HARV-1')");
        Exec("UPDATE Formulae SET PrimaryID = 5001, SundID = 77");
    }

    QString RemoteFolder, MasterFolder, LogOutFile, UpdateFile, ShownFlags;
    std::unique_ptr<TestSupport::TServerDatabase> Remote;
    bool AtRemote = false;
};

TEST_F(CheckIn, ClientLoggedOutWorkedOnRemotelyAndCheckedBackIn)
{
    // Job numbers come from the record-ID counter.
    RegisterIDField(QStringLiteral("ChemRecs"), QStringLiteral("JobNo"));
    RegisterIDField(QStringLiteral("HarvRecs"), QStringLiteral("JobNo"));
    ClearRegisteredTableLists();
    SeedMaster();
    UseInstallation(false);

    // The master logs the client out.
    RunStep(QStringLiteral("LogOutaClientsData1"), LogOutFile, true);
    ASSERT_TRUE(QFile::exists(LogOutFile));
    EXPECT_FALSE(QFile::exists(LogOutFile + QStringLiteral(".part")));
    EXPECT_EQ(Rows("SELECT ClientID, exportedid, LastPrimaryID FROM BackupLog"), QStringList{"1|1|5000"});
    EXPECT_TRUE(LivestockLoggedOut);
    EXPECT_FALSE(LivestockEditAllowed) << "livestock entry is off at the master while the client is out";
    Main->SetProgramOptions(false);
    EXPECT_TRUE(Main->MenuItem(QStringLiteral("ResetLSLoggedOutStatus1"))->isVisible());
    {
        QFile f(LogOutFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<childname>Smith &amp; Sons</childname>"))) << "contact details escaped";
        EXPECT_FALSE(text.contains(QStringLiteral("<SystemFlags>"), Qt::CaseInsensitive));
        EXPECT_FALSE(text.contains(QStringLiteral("<BackupLog>")));
    }

    // The remote installation takes the file in; a table the file lacks keeps its rows.
    UseInstallation(true);
    Exec("UPDATE Formulae SET SundID = 999");
    Exec("INSERT INTO BackupLog (ClientID, exportedid, LoggedIn) VALUES (1, 7, 0)");
    Exec("INSERT INTO EditDelete (TableName, EditOrDelete) VALUES ('ChemRecs', 'E')");
    RunStep(QStringLiteral("RefreshOverwriteDatafromMasterDataset1"), LogOutFile, false);
    EXPECT_EQ(Rows("SELECT JobNo, URI FROM ChemRecs"), QStringList{"4995|SPRAY-1"});
    EXPECT_EQ(Rows("SELECT SundID, ExportedID, ExportedPrimaryID FROM Formulae"), QStringList{"999|1|5000"});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM EditDelete").toInt(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BackupLog").toInt(), 0);

    // The remote adds job 5010 on a crop of its own, edits the harvest and deletes the spray.
    ASSERT_TRUE(GetEditOrDelete()->ReadEnabled()) << "the remote copy records its changes";
    Exec("INSERT INTO CropNames (CropID, CropName, URI) VALUES (5011, 'Canola', 'CROP-CANOLA-R')");
    Exec("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, Year, PdkID, CropID, Area, URI) VALUES (1, 5010, #4/1/2006#, '2006', 4990, 5011, 4, 'SPRAY-NEW')");
    Exec("UPDATE ChemRecs SET TotCst = 40 WHERE URI = 'SPRAY-NEW'");
    Exec("UPDATE HarvRecs SET Class = 'H2' WHERE URI = 'HARV-1'");
    Exec("INSERT INTO EditDelete (TableName, OldKeyValues, NewKeyValues, EditOrDelete, URIField) SELECT 'HarvRecs', AutoRecID, AutoRecID, 'E', URI FROM HarvRecs");
    Exec("DELETE FROM ChemRecs WHERE URI = 'SPRAY-1'");
    Exec("INSERT INTO EditDelete (TableName, OldKeyValues, NewKeyValues, EditOrDelete, URIField) VALUES ('ChemRecs', '1', '1', 'D', 'SPRAY-1')");
    Exec("UPDATE Formulae SET PrimaryID = 5012");
    RunStep(QStringLiteral("CreateUpdatefileforMasterDataset1"), UpdateFile, false);
    ASSERT_TRUE(QFile::exists(UpdateFile));

    // Meanwhile the master handed out keys up to 5199 and added a crop of the remote's name.
    UseInstallation(false);
    Exec("INSERT INTO CropNames (CropID, CropName, URI) VALUES (5100, 'Canola', 'CROP-CANOLA-M')");
    Exec("UPDATE Formulae SET PrimaryID = 5200");
    RunStep(QStringLiteral("LoginDataFromARemoteDataset1"), UpdateFile, true);
    EXPECT_EQ(ShownFlags, QStringLiteral("No errors occurred."));
    EXPECT_EQ(Rows("SELECT JobNo, PdkID, CropID FROM ChemRecs"), QStringList{"5210|4990|5100"})
        << "the new job shifted above the counter, the old paddock kept, the remote crop mapped to the master's";
    EXPECT_EQ(Rows("SELECT JobNo, Class FROM HarvRecs"), QStringList{"4996|H2"});
    EXPECT_EQ(Rows("SELECT Year, Chem FROM FPYStats WHERE PdkID = 4990 ORDER BY Year"), QStringList{"2006|40"})
        << "both paddock-seasons recalculated: 2005 lost its only spray, 2006 has the new one";
    EXPECT_GT(Scalar("SELECT PrimaryID FROM Formulae").toInt(), 5210);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CropNames WHERE CropName = 'Canola'").toInt(), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BackupLog WHERE LoggedIn <> 0").toInt(), 1) << "the log-out answered";
    EXPECT_FALSE(LivestockLoggedOut);
}

} // namespace
