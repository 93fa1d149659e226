// A client dataset checked out to a remote installation and back in: the log-out, the remote copy's
// import, its update file and the master's check-in, each through its dialog from the main window, on
// two installations (the master's databases and the remote's), both as a first start made them. The
// paddock, the crops, the chemical and the jobs at either end are made through the lists and the
// paddock activities diary from the main window.

#include "Exchange/DataMerge.h"
#include "Exchange/DataMergeForms.h"
#include "Exchange/XMLClientDataLogin.h"
#include "Exchange/XMLImportClient.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "tests/Support/CurrentCountry.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/UnitsList.h"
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
#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/CropPanelForm.h"
#include "Cropping/Entry/HarvPanel.h"
#include "Cropping/Entry/PadView.h"
#include "Cropping/Entry/AreaPanel.h"
#include "src/Controls/kxWizard.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Exchange/CheckIn/ConsultantFixture.h"
#include "tests/Support/EditionStart.h"
#include "tests/Support/RoadDriving.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Exchange;

namespace {

class CheckIn : public ConsultantInstallations {
protected:
    void SetUp() override
    {
        ConsultantInstallations::SetUp();
        if (HasFatalFailure())
            return;
        LogOutFile = folder.File(QStringLiteral("logout.xml"));
        UpdateFile = folder.File(QStringLiteral("update.xml"));
    }

    // The program from now on on the master's or the remote's installation, its main window open.
    void UseInstallation(bool remote)
    {
        TwoInstallationsFixture::UseInstallation(remote);
        ASSERT_EQ(GetClientDetail(1), QStringLiteral("Smith & Sons"));
        SetConfigBoolean(clSystem, QStringLiteral("LoginLogout"), true);
        SetConfigInteger(clSystem, QStringLiteral("LoginLogoutType"), 2);
        OpenMain();
        Main->resize(1200, 760);
        Main->show();
    }

    // A dialog of the data-merging menus, as a person fills it: the client picked by name, the file
    // name typed, the button pressed; the exchange dialog runs and the end is confirmed.
    void RunStep(const QString& menuItem, const QString& fileName, bool pickClient, const QString& ending = QStringLiteral("Process Complete"),
                 bool override = false, const QString& clientName = QStringLiteral("Smith & Sons"))
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("DataMergeForm")).Do([&](TForm& f) {
            if (pickClient) {
                auto* client = FindControl<TComboBox>(&f, "cbClient");
                client->setFocus();
                QTest::keyClicks(client, clientName.left(5));
                EXPECT_EQ(client->Text(), clientName);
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
        EXPECT_TRUE(EditionStart::ReachableEntries(Main, item->Caption().remove(QLatin1Char('&'))).contains(item))
            << menuItem.toStdString() << " is not reached in the main window";
        item->Click();
        script.Verify();
    }

    TPadViewForm* OpenDiary() { return DiaryDriving::OpenDiary(Main); }
    void CloseDiary()
    {
        delete PadViewForm();
    }
    template <class Page> static Page* Shown() { return WizardForm ? dynamic_cast<Page*>(WizardForm->CurrentForm.data()) : nullptr; }
    // The area page: the paddock's bare or cropped area clicked; then Next.
    static void ChooseNorth(TForm& wizard, bool cropped)
    {
        auto* areas = Shown<TAreaPanelForm>();
        ASSERT_NE(areas, nullptr) << "the area page follows the first page";
        RoadDriving::MarkArea(cropped ? static_cast<TCustomMultiOutline*>(areas->moCroppedAreas) : areas->moUnCroppedAreas, QStringLiteral("North"));
        GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
    }
    // A line of a page: the item picked by typing part of its name, the rate typed, the line saved.
    static void EnterLine(TMultiPanelForm* page, const QString& itemField, const QString& typed, const QString& name, const QString& rateField,
                          const QString& rate)
    {
        ASSERT_NE(page, nullptr);
        GridDriving::PickInCell(page->Selections, 0, itemField, typed, name);
        GridDriving::Key(Qt::Key_Return);
        GridDriving::TypeInCell(page->Selections, 0, rateField, rate);
        GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
    }
    static void Commit(TForm& wizard) { GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"))); }
    // A sowing of the variety on North's bare area, and a spray of the chemical at the rate on the crop.
    static void SowAndSpray(TForm& wizard, TDateTime day, const QString& typed, const QString& variety, const QString& sprayRate)
    {
        using namespace DiaryDriving;
        StartJob(wizard, QStringLiteral("Seeding and Planting"), {QStringLiteral("Seeding and Planting")}, day);
        ChooseNorth(wizard, false);
        EnterLine(Shown<TCropPanelForm>(), QStringLiteral("VarietyID"), typed, variety, QStringLiteral("SowRate"), QStringLiteral("80"));
        Commit(wizard);
        StartJob(wizard, QStringLiteral("Chemical Applications"), {QStringLiteral("Chemical Applications")}, day);
        ChooseNorth(wizard, true);
        EnterLine(Shown<TChemPanelForm>(), QStringLiteral("ConID"), QStringLiteral("Gly"), QStringLiteral("Glyphosate"), QStringLiteral("Rate"), sprayRate);
        Commit(wizard);
    }

    // The master's client as its farmer enters it: the farm Home with the paddock North (10 ha), wheat
    // of the variety Stronghold and the herbicide Glyphosate at $10 a litre in the lists; in the diary
    // the wheat sown on 1 March 2005 and sprayed with 1 L/ha ($100), and a harvest of class H1 on
    // 1 December 2005.
    void EnterMastersSeason()
    {
        RoadDriving::MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("10")}});
        RoadDriving::MakeCropAndVariety(Main, QStringLiteral("Cereal"), QStringLiteral("Wheat"), QStringLiteral("Stronghold"));
        RoadDriving::AddChemical(Main, QStringLiteral("Glyphosate"), QStringLiteral("Herbicide"), QStringLiteral("10"));
        if (HasFatalFailure())
            return;
        DiaryDriving::PostJobs(OpenDiary(), [](TForm& wizard) {
            SowAndSpray(wizard, EncodeDate(2005, 3, 1), QStringLiteral("Stro"), QStringLiteral("Wheat : Stronghold"), QStringLiteral("1"));
            DiaryDriving::StartJob(wizard, QStringLiteral("Harvest Delivery"), {QStringLiteral("Harvest Delivery")}, EncodeDate(2005, 12, 1));
            ChooseNorth(wizard, true);
            auto* harvest = Shown<THarvPanelForm>();
            ASSERT_NE(harvest, nullptr);
            GridDriving::TypeInCell(harvest->Selections, 0, QStringLiteral("Class"), QStringLiteral("H1"));
            GridDriving::Key(Qt::Key_Return);
            GridDriving::TypeInCell(harvest->Selections, 0, QStringLiteral("TotUnits"), QStringLiteral("30"));
            GridDriving::ClickNavigator(harvest->DBNavigator1, nbPost);
            Commit(wizard);
        });
        CloseDiary();
    }

    QString LogOutFile, UpdateFile, ShownFlags;
};

TEST_F(CheckIn, ClientLoggedOutWorkedOnRemotelyAndCheckedBackIn)
{
    UseInstallation(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Scalar("SELECT COUNT(*) FROM PdkStats").toInt(), 0) << "the master starts from the shipped dataset";
    EnterMastersSeason();
    ASSERT_FALSE(HasFatalFailure());
    const int north = Scalar("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'").toInt();
    const int harvestJob = Scalar("SELECT JobNo FROM HarvRecs").toInt();
    const QStringList masterSprays = Rows("SELECT JobNo, URI FROM ChemRecs");
    ASSERT_EQ(masterSprays.size(), 1);
    ASSERT_EQ(Rows("SELECT Class, TotUnits FROM HarvRecs"), QStringList{"H1|30"});
    ASSERT_EQ(Rows("SELECT Year, Chem FROM FPYStats WHERE PdkID = " + QString::number(north)), QStringList{"2005|100"}) << "the spray's $100 in the season's totals";
    const int counterAtLogOut = Scalar("SELECT PrimaryID FROM Formulae").toInt();

    // The master logs the client out.
    RunStep(QStringLiteral("LogOutaClientsData1"), LogOutFile, true);
    ASSERT_TRUE(QFile::exists(LogOutFile));
    EXPECT_FALSE(QFile::exists(LogOutFile + QStringLiteral(".part")));
    const int lastKey = counterAtLogOut - 1;
    EXPECT_EQ(Rows("SELECT ClientID, exportedid, LastPrimaryID FROM BackupLog"), QStringList{QStringLiteral("%1|1|%2").arg(StartClientID()).arg(lastKey)})
        << "the last key handed out before the log-out";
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

    // The remote installation takes the file in: the master's rows, its own counter settings kept.
    UseInstallation(true);
    const int remoteSundID = Scalar("SELECT SundID FROM Formulae").toInt();
    RunStep(QStringLiteral("RefreshOverwriteDatafromMasterDataset1"), LogOutFile, false);
    EXPECT_EQ(Rows("SELECT JobNo, URI FROM ChemRecs"), masterSprays);
    EXPECT_EQ(Scalar("SELECT SundID FROM Formulae").toInt(), remoteSundID);
    EXPECT_EQ(Rows("SELECT ExportedID, ExportedPrimaryID FROM Formulae"), QStringList{QStringLiteral("1|%1").arg(lastKey)});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM EditDelete").toInt(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BackupLog").toInt(), 0);

    // The remote adds Canola of its own, sows and sprays it in 2006 (0.4 L/ha, $40), corrects the
    // harvest's class and deletes the 2005 spray, all in the diary.
    ASSERT_TRUE(GetEditOrDelete()->ReadEnabled()) << "the remote copy records its changes";
    RoadDriving::MakeCropAndVariety(Main, QStringLiteral("Cereal"), QStringLiteral("Canola"), QStringLiteral("Hyola"));
    TPadViewForm* diary = OpenDiary();
    DiaryDriving::PostJobs(diary, [](TForm& wizard) {
        SowAndSpray(wizard, EncodeDate(2006, 4, 1), QStringLiteral("Hyo"), QStringLiteral("Canola : Hyola"), QStringLiteral("0.4"));
    });
    ASSERT_FALSE(HasFatalFailure());
    diary->GotoDate(EncodeDate(2005, 12, 1));
    DiaryDriving::EditFromTheDiary(diary, 7, [](TPadEditRecsForm& editor) {
        auto* page = dynamic_cast<TMultiPanelForm*>(editor.Pages[0].Form);
        ASSERT_NE(page, nullptr);
        GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Class"), QStringLiteral("H2"));
        GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
        GridDriving::Click(editor.Save);
    });
    EXPECT_EQ(Rows("SELECT Class FROM HarvRecs"), QStringList{"H2"});
    diary->GotoDate(EncodeDate(2005, 3, 1));
    {
        ASSERT_TRUE(DiaryDriving::ChooseRow(diary, 3));
        ASSERT_TRUE(diary->DeleteJobforSelectedRecord1->Enabled());
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Are you sure you want to delete 1 records for the selected Job?")).Answer(mrYes);
        diary->DeleteJobforSelectedRecord1->trigger();
        script.Verify();
    }
    CloseDiary();
    const QStringList remoteSprays = Rows("SELECT JobNo, URI FROM ChemRecs");
    ASSERT_EQ(remoteSprays.size(), 1) << "the 2005 spray deleted, the 2006 one made";
    const int remoteJob = remoteSprays[0].section(QLatin1Char('|'), 0, 0).toInt();
    EXPECT_GT(remoteJob, lastKey) << "a key of the remote's own";
    RunStep(QStringLiteral("CreateUpdatefileforMasterDataset1"), UpdateFile, false);
    ASSERT_TRUE(QFile::exists(UpdateFile));

    // Meanwhile the master added a crop of the remote's name, handing out keys of its own.
    UseInstallation(false);
    RoadDriving::MakeCropAndVariety(Main, QStringLiteral("Cereal"), QStringLiteral("Canola"), QStringLiteral("Hyola"));
    const int masterCanola = Scalar("SELECT CropID FROM CropNames WHERE CropName = 'Canola'").toInt();
    const int counterAtCheckIn = Scalar("SELECT PrimaryID FROM Formulae").toInt();
    ASSERT_GT(counterAtCheckIn, counterAtLogOut);
    RunStep(QStringLiteral("LoginDataFromARemoteDataset1"), UpdateFile, true);
    EXPECT_EQ(ShownFlags, QStringLiteral("No errors occurred."));
    const int shiftedJob = remoteJob + counterAtCheckIn - lastKey;
    EXPECT_EQ(Rows("SELECT JobNo, PdkID, CropID FROM ChemRecs"), QStringList{QStringLiteral("%1|%2|%3").arg(shiftedJob).arg(north).arg(masterCanola)})
        << "the new job shifted above the counter, the old paddock kept, the remote crop mapped to the master's";
    EXPECT_EQ(Rows("SELECT DISTINCT CropID FROM CropRecs WHERE Year = '2006'"), QStringList{QString::number(masterCanola)})
        << "the remote's sowing refers to the master's Canola too";
    EXPECT_EQ(Rows("SELECT JobNo, Class FROM HarvRecs"), QStringList{QStringLiteral("%1|H2").arg(harvestJob)});
    EXPECT_EQ(Rows("SELECT Year, Chem FROM FPYStats WHERE PdkID = " + QString::number(north) + " ORDER BY Year"), (QStringList{"2005|0", "2006|40"}))
        << "both paddock-seasons recalculated: 2005 lost its only spray, 2006 has the new one";
    EXPECT_GT(Scalar("SELECT PrimaryID FROM Formulae").toInt(), shiftedJob);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CropNames WHERE CropName = 'Canola'").toInt(), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BackupLog WHERE LoggedIn <> 0").toInt(), 1) << "the log-out answered";
    EXPECT_FALSE(LivestockLoggedOut);
}

// From the dataset of one client, the log-out of another client chosen in the dialog's Client box: the
// program switches to that client's dataset and logs it out from there, as the dialog's list offers it.
TEST_F(CheckIn, AnotherClientChosenIsLoggedOutFromItsOwnDataset)
{
    if (OnServer())
        GTEST_SKIP() << "the file editions' client datasets; the server editions' business units share one database";
    UseInstallation(false);
    ASSERT_FALSE(HasFatalFailure());
    const int first = CurrentClientID();
    TClientInfo info;
    info.Name = QStringLiteral("Jones Pastoral");
    const int jones = CreateNewClient(info);
    QString path;
    CreateNewClientDB(jones, path);
    ASSERT_GT(jones, 0);
    ASSERT_NE(jones, first);
    RunStep(QStringLiteral("LogOutaClientsData1"), LogOutFile, true, QStringLiteral("Process Complete"), false, QStringLiteral("Jones Pastoral"));
    EXPECT_EQ(CurrentClientID(), jones) << "the dataset of the client chosen is the current one";
    EXPECT_EQ(GetClientDetail(1), QStringLiteral("Jones Pastoral"));
    EXPECT_EQ(Rows("SELECT ClientID, exportedid FROM BackupLog"), QStringList{QStringLiteral("%1|1").arg(jones)}) << "noted in the client's own dataset";
    QFile f(LogOutFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<clientid>%1</clientid>").arg(jones))) << "the file is the client's";
    EXPECT_TRUE(text.contains(QStringLiteral("<childname>Jones Pastoral</childname>")));
}

} // namespace

namespace {

// The check-out file taken straight to "Log In Client Data...": it is the file the remote installation
// imports, not the one it writes back. It is refused once, saying so and naming both steps between,
// and nothing of the dataset changes.
TEST_F(CheckIn, TheCheckOutFileItselfIsRefusedOnceAsACheckOutFile)
{
    UseInstallation(false);
    ASSERT_FALSE(HasFatalFailure());
    EnterMastersSeason();
    ASSERT_FALSE(HasFatalFailure());
    RunStep(QStringLiteral("LogOutaClientsData1"), LogOutFile, true);
    ASSERT_TRUE(QFile::exists(LogOutFile));
    const QStringList sprays = Rows("SELECT JobNo, URI FROM ChemRecs");
    const int counter = Scalar("SELECT PrimaryID FROM Formulae").toInt();
    TTestScript script;
    script.ExpectForm(QStringLiteral("DataMergeForm")).Do([&](TForm& f) {
        auto* client = FindControl<TComboBox>(&f, "cbClient");
        client->setFocus();
        QTest::keyClicks(client, QStringLiteral("Smith"));
        QTest::keyClicks(FindControl<TEdit>(&f, "edFileName"), LogOutFile);
        QTest::mouseClick(FindControl<TButton>(&f, "btGo"), Qt::LeftButton);
        if (f.ModalResult() == mrNone)
            QTest::mouseClick(FindControl<TButton>(&f, "btCancel"), Qt::LeftButton);
    });
    script.ExpectForm(QStringLiteral("XMLProgressForm"));
    script.ExpectMessage(QStringLiteral("it is the check-out file")).Answer(mrOk);
    TMenuItem* item = Main->MenuItem(QStringLiteral("LogInClientData1"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(EditionStart::ReachableEntries(Main, item->Caption().remove(QLatin1Char('&'))).contains(item));
    item->Click();
    script.Verify();
    const QStringList shown = script.Log().filter(QStringLiteral("message"));
    EXPECT_EQ(shown.size(), 1) << "one box: " << shown.join('\n').toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Refresh/Overwrite Data from Master Data Store...")) && shown[0].contains(QStringLiteral("Create Update file for Master Data Store...")))
        << "the two steps of the remote installation: " << shown[0].toStdString();
    EXPECT_EQ(Rows("SELECT JobNo, URI FROM ChemRecs"), sprays);
    EXPECT_EQ(Scalar("SELECT PrimaryID FROM Formulae").toInt(), counter);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BackupLog WHERE LoggedIn <> 0").toInt(), 0) << "the log-out is still open";
}

} // namespace
