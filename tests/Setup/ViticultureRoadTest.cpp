// A farm's dataset becoming viticulture-only, from the dataset a fresh install makes: a crop with the
// pest "Blk Spot" set up through Crop Setup in the crop edition; the first opening in the viticulture
// edition runs the two model steps (the model's growth stages and pests on the master crop, its
// numbers on the leaf tests and pests); grape varieties added in the variety list take the master
// crop's set-up; a second opening runs neither step. Beside it the steps' copy to grape varieties that
// exist already, all or nothing, and by administrators only.

#include "Setup/ViticultureOnly.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/ClientData.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <utility>
#include <gtest/gtest.h>

namespace {

class ViticultureRoad : public DatasetFixture {
protected:
    ViticultureRoad()
    {
        ShippedDataset = true;
        StandInModules = false;
    }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        if (HasFatalFailure())
            return;
        OpenDatabases();
        SetCurrentClientID(1);
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES "
                            "(1, 'TAV.MDB', 'TAV.mdb', 'CLIENT', 'Valley Vines')"),
             ClientBudgetDatabaseName());
        SetUserIsAdmin(true);
        GetMultiClient();
        SetDebugLogging(true);
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        // The vineyard's words the viticulture edition gave the dataset go with it: the next test
        // starts with the farm's words a run starts with.
        for (const auto& [key, word] : {std::pair{"FarmName", "Farm"}, {"FarmNamePlural", "Farms"}, {"PaddockName", "Paddock"},
                                        {"PaddockNamePlural", "Paddocks"}})
            SetConfigString(clPrivate, QString::fromLatin1(key), QString::fromLatin1(word));
        LoadTerminology(true);
        SetUserIsAdmin(false);
        SetDebugLogging(false);
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        DatasetFixture::TearDown();
        Application->ResetTerminated();
    }

    // The edition of the program as its edition file gives it: the crop edition, or the viticulture
    // edition (on the server its Enterprise form).
    void Edition(bool viticulture)
    {
        EditionFlags = TEditionFlags();
        if (OnServer())
            EditionFlags.UseEnterprise = EditionFlags.SqlServerEdition = EditionFlags.UseMultiClient = true;
        EditionFlags.UseViticulture = EditionFlags.VitOnly = viticulture;
    }
    // A start of the program: the main dataset opened (with its data steps) and the main window on it.
    void Start()
    {
        delete Main;
        Main = nullptr;
        InitDebugLog();
        ASSERT_TRUE(SwitchToDB(1, {}, {})) << Dialogs.Shown.join('\n').toStdString();
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
    }
    QString DebugLog() const
    {
        QFile f(DebugLogFileName());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    bool Done(const char* step) { return GetConfigBoolean(clAllClients, QString::fromLatin1(step), false); }
    QStringList Notices() const
    {
        QStringList notices;
        for (const QString& s : Dialogs.Shown)
            if (s.contains(QStringLiteral("not been implemented")))
                notices << s;
        return notices;
    }
    // The names of a crop's rows of a configuration table, by their master list.
    QStringList Items(int cropID, const char* table)
    {
        const QString t = QString::fromLatin1(table);
        const QString sql = t == QLatin1String("GrowthStages")
                                ? QStringLiteral("SELECT M.Stage FROM GrowthStages G INNER JOIN GrowthStagesMaster M ON G.GrowthID = M.GrowthId WHERE "
                                                 "G.CropID = %1 ORDER BY M.Stage")
                                : QStringLiteral("SELECT M.ItemName FROM PestList P INNER JOIN TargetsList M ON P.PestID = M.ItemID WHERE P.CropID = %1 "
                                                 "ORDER BY M.ItemName");
        return Rows(sql.arg(cropID));
    }
    TScafoldForm* Main = nullptr;
};

const QStringList ModelStages{"Berries Pea Size", "Budburst", "Bunch Closure", "Flowering", "Fruit Set", "Harvest", "Shoots 10 cm", "Veraison"};

} // namespace

TEST_F(ViticultureRoad, AFarmDatasetOpenedViticultureOnlyTakesTheModelsOnceAndItsVarietiesTheMasterCropsSetUp)
{
    // The crop edition: a crop with its pest, through Crop Setup.
    Edition(false);
    Start();
    EXPECT_FALSE(Done("VitiMasterLists1"));
    {
        TTestScript script;
        script.ExpectForm("CropSetupForm").Do([](TForm& f) {
            ClickFormButton(f, "btNewCrop");
            auto* pages = FindControl<TPageControl>(&f, "pcPages");
            ASSERT_TRUE(pages->UserChangePage(FindControl<TTabSheet>(&f, "tsPests")));
            ClickFormButton(f, "btPickPests");
        }).Click("btClose");
        script.ExpectForm("frmCropNames").Do([](TForm& f) {
            auto* type = FindControl<TDBComboBox>(&f, "cbCropType");
            type->UserSelect(type->Items().IndexOf("Vine"));
            SimulateTyping(FindControl<TDBComboBox>(&f, "cbCropName"), "Table Grapes");
        }).Click("btOK");
        script.ExpectForm("frmPickItems").Do([](TForm& f) { ClickFormButton(f, "btnAdd"); }).Click("btnClose");
        script.ExpectForm("frmTargetsListMaster").Do([](TForm& f) {
            auto* name = FindControl<TDBEdit>(&f, "edName");
            SimulateTyping(name, "Blk Spot");
            name->OnExit(name);
            auto* type = FindControl<TwwDBComboBox>(&f, "cbItemType");
            type->UserSelect(type->Items().IndexOf("Disease\t0"));
        }).Click("btOK");
        Main->RunCommand(Main->CommandOf(QStringLiteral("Crops1")), nullptr);
    }
    const int blkSpot = Scalar("SELECT ItemID FROM TargetsList WHERE ItemName = 'Blk Spot'").toInt();
    ASSERT_GT(blkSpot, 0);

    // The first start of the viticulture edition runs both model steps and marks them done.
    Edition(true);
    Start();
    const QString log = DebugLog();
    for (const char* step : {"VitiMasterLists1", "VitiMapTendroIDs1"}) {
        EXPECT_TRUE(log.contains(QStringLiteral("Start Function : .%1()").arg(QString::fromLatin1(step)))) << step;
        EXPECT_TRUE(Done(step)) << step;
    }
    EXPECT_EQ(Scalar("SELECT TendroNutrientID FROM LeafTest WHERE LongName = 'Boron ppm'").toInt(), 192);
    EXPECT_EQ(Scalar("SELECT TendroID FROM TargetsList WHERE ItemName = 'Blk Spot'").toInt(), 1);
    EXPECT_EQ(Rows("SELECT ItemName, ShortName, TendroID FROM TargetsList WHERE ItemName LIKE '*ealy*'"), QStringList{"Mealybugs|MB|6"});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PestList P INNER JOIN TargetsList T ON P.PestID = T.ItemID WHERE P.CropID = -999 AND "
                     "T.ItemName = 'Mealybugs'")
                  .toInt(),
              1);
    EXPECT_EQ(Items(-999, "GrowthStages"), ModelStages);
    const QStringList masterPests = Items(-999, "PestList");
    EXPECT_EQ(masterPests, (QStringList{"Botrytis", "Downy Mildew", "Lt Brown Apple Moth", "Mealybugs", "Powdery Mildew"}));

    // Grape varieties added in the variety list take the master crop's set-up when it closes.
    {
        TTestScript script;
        script.ExpectForm("RootstockandClone").Do([](TForm& f) {
            for (int i = 0; i < 3; ++i)
                ClickFormButton(f, "btnAddVariety");
        }).Click("btnClose");
        for (const char* variety : {"Shiraz", "Merlot", "Riesling"})
            script.ExpectForm("frmCropNames").Do([variety](TForm& f) {
                SimulateTyping(FindControl<TDBComboBox>(&f, "cbCropName"), QString::fromLatin1(variety));
            }).Click("btOK");
        Main->RunCommand(Main->CommandOf(QStringLiteral("RootstockVarietiesandClonesLists1")), nullptr);
    }
    const QStringList varieties = Rows("SELECT CropID FROM CropNames WHERE Viticulture <> 0 AND CropID > 0 ORDER BY CropName");
    ASSERT_EQ(varieties.size(), 3);
    for (const QString& v : varieties) {
        EXPECT_EQ(Items(v.toInt(), "GrowthStages"), ModelStages) << v.toStdString();
        EXPECT_EQ(Items(v.toInt(), "PestList"), masterPests) << v.toStdString();
    }

    // The next start runs neither step again, and nothing is added twice.
    Start();
    const QString again = DebugLog();
    for (const char* step : {"VitiMasterLists1", "VitiMapTendroIDs1"})
        EXPECT_FALSE(again.contains(QStringLiteral("Start Function : .%1()").arg(QString::fromLatin1(step)))) << step;
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TargetsList WHERE ItemName = 'Mealybugs'").toInt(), 1);
    EXPECT_TRUE(Notices().isEmpty()) << Notices().join('\n').toStdString();
}

namespace {

// A dataset of grape varieties and their master crop as an earlier version left it, opened in the
// viticulture edition for the first time.
class ViticultureSteps : public ViticultureRoad {
protected:
    void SetUp() override
    {
        ViticultureRoad::SetUp();
        if (HasFatalFailure())
            return;
        RegisterTables({"CropNames", "GrowthStages", "PestList"});
        Exec("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture) VALUES (-999, 'Grapes', 'Vine', True)");
        int id = 501;
        for (const char* v : {"Shiraz", "Merlot", "Riesling"})
            Exec(QStringLiteral("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture) VALUES (%1, '%2', 'Vine', True)").arg(id++).arg(QString::fromLatin1(v)));
        // Each variety held a stage of its own, which the master crop's replace.
        Exec("INSERT INTO GrowthStagesMaster (GrowthID, Stage) VALUES (900, 'Pruning')");
        for (int v : {501, 502, 503})
            Exec(QStringLiteral("INSERT INTO GrowthStages (CropID, GrowthID, DaysFromOrigin) VALUES (%1, 900, 0)").arg(v));
        Edition(true);
    }
    QStringList Varieties() { return Rows("SELECT CropID, GrowthID FROM GrowthStages WHERE CropID > 0 ORDER BY CropID, GrowthID"); }
};

} // namespace

TEST_F(ViticultureSteps, TheFirstOpeningGivesEveryVarietyTheMasterCropsStagesAndPests)
{
    Start();
    EXPECT_TRUE(Done("VitiMasterLists1"));
    EXPECT_TRUE(Done("VitiMapTendroIDs1"));
    for (int v : {501, 502, 503}) {
        EXPECT_EQ(Items(v, "GrowthStages"), ModelStages) << v;
        EXPECT_EQ(Items(v, "PestList"), Items(-999, "PestList")) << v;
    }
    EXPECT_EQ(Items(501, "PestList").size(), 6);
    EXPECT_TRUE(Notices().isEmpty()) << Notices().join('\n').toStdString();
}

// A failure at the third variety's row leaves every crop as it was and the step undone, with the
// copy's message; the next opening runs it again and it goes through.
TEST_F(ViticultureSteps, AFailedCopyChangesNoCropAndTheStepRunsAgain)
{
    const QStringList before = Varieties();
    TestSupport::TWriteFault failure;
    failure.Table = QStringLiteral("GrowthStages");
    failure.When = QStringLiteral("NEW.CropID = 503");
    TestSupport::TInjectedFault& fault = InjectFault(failure);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Varieties(), before);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM GrowthStages WHERE CropID = -999").toInt(), 0) << "the step's own rows went back with the copy";
    EXPECT_FALSE(Done("VitiMasterLists1"));
    const QString shown = Dialogs.Shown.join('\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("ViticultureOnly.VitiUpdateCropConfigurationItems()")) && shown.contains(QStringLiteral("disk full")))
        << shown.toStdString();

    fault.Remove();
    Dialogs.Shown.clear();
    Start();
    EXPECT_TRUE(Done("VitiMasterLists1"));
    for (int v : {501, 502, 503})
        EXPECT_EQ(Items(v, "GrowthStages"), ModelStages) << v;
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// A user of the access mode that edits data but administers nothing.
TEST_F(ViticultureSteps, ANonAdministratorCopiesNothing)
{
    EditionFlags.AccessMode = 2;
    SetUserIsAdmin(false);
    Start();
    ASSERT_FALSE(IsAdminUser());
    EXPECT_FALSE(Done("VitiMasterLists1"));
    EXPECT_FALSE(Done("VitiMapTendroIDs1"));
    EXPECT_FALSE(VitiUpdateCropConfigurationItems({QStringLiteral("GrowthStages")}, vcForceUnpromoted));
    EXPECT_FALSE(VitiMasterLists1());
    EXPECT_EQ(Rows("SELECT DISTINCT GrowthID FROM GrowthStages"), QStringList{"900"});
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}
