// The road of a grower in viticulture-only mode to a spray decision, from the dataset a fresh install
// makes, through the main window and the forms alone: the variety Shiraz added in the varieties list,
// the farm and its block North on its new station "North", planted with Shiraz for late wine under
// undervine sprinklers; the station's model location picked; the planting's budburst and harvest
// estimates of the season typed into the estimates form; "Weather Station Data Maintenance..." run
// with the stand-in conversion program; then "Pests and Diseases Modelling..." with all six targets,
// each page answered, "Process", and the results read back from the screen, the file viewer, the
// two files and the database.

#include "Shared/Shell/ImportLog.h"
#include "Shared/db/dbUtilClient.h"
#include "Viticulture/TendroPestRecmd.h"
#include "Viticulture/TendroRules.h"
#include "Viticulture/fmCropSeasonEstimates.h"
#include "Viticulture/fmTendroCMonRecmd.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Viticulture/PestWizardDriving.h"
#include "tests/Viticulture/ViticultureDriving.h"
#include "tests/Support/EditionStart.h"
#include "tests/Viticulture/ViticultureFixture.h"

#include <gtest/gtest.h>

namespace {

class PestRoad : public ViticultureFixture {
protected:
    PestRoad() { FromInstall = true; }
    void SetUp() override
    {
        ViticultureFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The machine's rule images: the tests' pest rules.
        RegistryWriteString(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroRulesFolder"), QStringLiteral(TAV_TEST_RULES_FOLDER));
        // The viticulture-only edition with its models, started as the README says, opening the
        // dataset: its model steps give the pests and diseases their model numbers.
        const EditionStart::TEditionRow edition = EditionStart::ReadmeEdition(QStringLiteral("Viticulture-only, Tendro"));
        Edition = EditionStart::StartEdition(edition);
        ASSERT_TRUE(SwitchToDB(StartClientID(), {}, {})) << Dialogs.Shown.join('\n').toStdString();
        OpenMainWindow();
        EditionStart::TakeSteps(edition, Main);
        ASSERT_FALSE(EditionFlags.Maxilune) << "the country the README gives";
    }
    void TearDown() override
    {
        CloseMainWindow();
        Edition.reset();
        if (WizardData.AreaList) {
            FreeAreaListItems(WizardData.AreaList);
            delete WizardData.AreaList;
            WizardData.AreaList = nullptr;
        }
        PestWizardState() = TPestWizardState{};
        ViticultureFixture::TearDown();
    }
    std::unique_ptr<EditionStart::TProgramFolder> Edition;
};

} // namespace

TEST_F(PestRoad, ASixTargetObservationOfABlockPlantedThroughTheFormsGivesItsSprayDecision)
{
    using namespace ViticultureDriving;
    using namespace PestWizardDriving;
    ASSERT_TRUE(ProgramOptions.VitOnly);
    ASSERT_EQ(Count(QStringLiteral("PdkStats")) + Count(QStringLiteral("RainGauges")) + Count(QStringLiteral("CMonRecs")), 0) << "a fresh dataset";
    // The model locations, the varieties' susceptibilities and the explanations ship empty: they are
    // the site's own reference rows, written here as a site fills them.
    ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroLocations (LocationID, Location, State, AvgRain, Latitude, Longitude, TimeZone) VALUES (3, "
                                   "'Test Valley', 'SA', 510, -34.5, -139.25, 9.5)"),
                    TavCBDBName);
    for (int m = 1; m <= 12; ++m)
        ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroDefaultTemps (Location, MonthNumber, AvgMin, AvgMax) VALUES ('Test Valley', %1, %2, %3)")
                            .arg(m)
                            .arg(m)
                            .arg(m + 15),
                        TavCBDBName);
    ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroVarieties (Variety, BSSUSCEPT, PMSUSCEPT) VALUES ('Shiraz', 'L', 'H')"), TavCBDBName);
    ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroExplanations (ExpType, Scenario, Descr) VALUES ('bt', 'BT_WET_BUNCHES', 'Wet bunches spread it.')"),
                    TavCBDBName);

    // The variety, the farm, the block on its new station and the block's planting.
    AddCropName(*Main, QStringLiteral("Shiraz"));
    AddFarmAndBlock(*Main, {.Block = QStringLiteral("North"),
                            .Station = QStringLiteral("North"),
                            .Crop = QStringLiteral("Shiraz"),
                            .Variety = QStringLiteral("Clone 1"),
                            .Established = QStringLiteral("2020"),
                            .EndUse = QStringLiteral("Late wine"),
                            .Irrigation = QStringLiteral("Undervine Sprinkler")});
    const int gauge = Scalar(QStringLiteral("SELECT GaugeID FROM RainGauges WHERE Gauge = 'North'")).toInt();
    const int block = Scalar(QStringLiteral("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'")).toInt();
    ASSERT_GT(gauge, 0);
    ASSERT_GT(block, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT GaugeId FROM PdkStats WHERE PdkID = %1").arg(block)), QStringList{QString::number(gauge)});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropYear, EndUse, IrrigationType FROM PerennialCrops WHERE PdkID = %1").arg(block)), QStringList{"2020|1|4"});
    const int planting = Scalar(QStringLiteral("SELECT AutoRecID FROM PerennialCrops WHERE PdkID = %1").arg(block)).toInt();

    // The station's model location.
    GiveStationLocation(*Main, QStringLiteral("Test Valley"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TendroLocationID FROM RainGauges WHERE GaugeID = %1").arg(gauge)), QStringList{"3"});

    // The planting's estimates of the season, typed into the grid, and read back on the screen.
    const QString budburst = DateToStr(EncodeDate(2023, 9, 20)), harvest = DateToStr(EncodeDate(2024, 3, 25));
    for (const bool again : {false, true}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmCropSeasonEstimates")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfmCropSeasonEstimates&>(f);
            EXPECT_TRUE(ChooseItem(form.cbSeasons, QStringLiteral("2024"))) << form.cbSeasons->Items().Text().toStdString();
            EXPECT_TRUE(ChooseItem(form.cbCrops, QStringLiteral("Shiraz")));
            ASSERT_EQ(form.tbl->RecordCount(), 1);
            EXPECT_EQ(form.grd->CellText(0, QStringLiteral("Farm")) + QLatin1Char('|') + form.grd->CellText(0, QStringLiteral("Pdk")), QStringLiteral("Home|North"));
            if (again) {
                EXPECT_EQ(form.grd->CellText(0, QStringLiteral("EstimatedBudBurst")), budburst);
                EXPECT_EQ(form.grd->CellText(0, QStringLiteral("EstimatedHarvestDate")), harvest);
                return;
            }
            GridDriving::TypeInCell(form.grd, 0, QStringLiteral("EstimatedBudBurst"), budburst);
            GridDriving::Key(Qt::Key_Return);
            GridDriving::TypeInCell(form.grd, 0, QStringLiteral("EstimatedHarvestDate"), harvest);
            GridDriving::Key(Qt::Key_Return);
        }).Click(QStringLiteral("btnOK"));
        Main->RunCommand(QStringLiteral("CropSeasonEstimates1Click"), nullptr);
        script.Verify();
    }
    EXPECT_DOUBLE_EQ(GetCropSeasonEstimate(planting, QStringLiteral("2024"), QStringLiteral("EstimatedBudBurst")), EncodeDate(2023, 9, 20));
    EXPECT_DOUBLE_EQ(GetCropSeasonEstimate(planting, QStringLiteral("2024"), QStringLiteral("EstimatedHarvestDate")), EncodeDate(2024, 3, 25));

    // The station's weather converted up to 15 March 2024 with a moth event after it; the black spot
    // and downy mildew models' predictions for the block's site.
    const QString site = GetModelSiteName(QString(), QStringLiteral("North"), QStringLiteral("2024")).trimmed();
    StandIn({{"VARIV", "file", "station:convert.ini"},
             {"VARIV:Tendro", "EndTime", "2024.03.15"},
             {"VARIV:lbam", "DD", "180"},
             {"VARIV:lbam", "event1", "2024.03.20 00:00,MF"},
             {"QBLACK", "file", "bs.ini"},
             {QStringLiteral("QBLACK:") + site, "Start", "2024.03.14 06:00"},
             {QStringLiteral("QBLACK:") + site, "infval", "LOW"},
             {"QDOWNY", "file", "dm.ini"},
             {QStringLiteral("QDOWNY:") + site, "Start", "2024.03.15 00:00"}});
    {
        TTestScript script;
        EditionStart::RunReachable(Main, QStringLiteral("Weather Station Data Maintenance..."));
        script.Verify();
    }

    // "Pests and Diseases Modelling...": every target, each page answered, "Process".
    QStringList statuses, facts, details, explanations;
    QList<TColor> colours;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm&) {
            ChooseTargets({0, 1, 2, 3, 4, 5}, DateToStr(EncodeDate(2024, 3, 12)));
            Type(FirstPage()->edSeason, QStringLiteral("2024"));
            Press("Next");
            ClickBlock(block);
            ChoosePhenology(QStringLiteral("Flowering"));
            Press("Next");
            auto* bs = Page<TfmTendroCMonBS>();
            ASSERT_NE(bs, nullptr);
            Pick(bs->cbBlackSpot, QStringLiteral("Trace"));
            GridDriving::Click(bs->btnRunModel);
            EXPECT_EQ(bs->lblLastUpdated->Caption(), QStringLiteral("Thursday, 14 March 2024 6:00 am"));
            Press("Next");
            auto* bot = Page<TfmTendroCMonBot>();
            ASSERT_NE(bot, nullptr);
            Type(bot->edBotIncidence, QStringLiteral("12.5"));
            Tick(bot->cbBotBerryDamage);
            Press("Next");
            auto* dm = Page<TfmTendroCMonDMildew>();
            ASSERT_NE(dm, nullptr);
            Type(dm->edDownyOilSpots, QStringLiteral("4"));
            GridDriving::Click(dm->btnRunModel);
            EXPECT_EQ(dm->lblLastUpdated->Caption(), QStringLiteral("Friday, 15 March 2024 12:00 am"));
            Press("Next");
            Pick(Page<TfmTendroCMonPMildew>()->cbPowderyIncidence, QStringLiteral("High"));
            Press("Next");
            Type(Page<TfmTendroCMonLBAM>()->edAvgMoths, QStringLiteral("6"));
            Press("Next");
            Type(Page<TfmTendroCMonMBugs>()->edMB1, QStringLiteral("15"));
            Press("Commit");
            Press("Cancel");
        });
        // The area page makes the season's planting areas once, behind its progress window.
        script.ExpectForm(QStringLiteral("fmProgress")).WithCaption(QStringLiteral("Area Selection"));
        script.ExpectForm(QStringLiteral("fmTendroRecmd")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfmTendroRecmd&>(f);
            for (int t = 1; t <= 6; ++t) {
                statuses << form.Status(t)->Caption();
                colours << form.Status(t)->Color();
            }
            ReadAllFacts(facts);
            script.ExpectForm(QStringLiteral("frmImportLog")).WithCaption(QStringLiteral("Tendro Recommendations")).Do([&](TForm& viewer) {
                details = dynamic_cast<TfrmImportLog&>(viewer).Memo1->Lines().ToQStringList();
            }).Click(QStringLiteral("btnClose"));
            GridDriving::Click(form.MoreDetBtn);
            script.ExpectForm(QStringLiteral("frmImportLog")).Do([&](TForm& viewer) {
                explanations = dynamic_cast<TfrmImportLog&>(viewer).Memo1->Lines().ToQStringList();
            }).Click(QStringLiteral("btnClose"));
            GridDriving::Click(form.SummaryBtn);
        }).Click(QStringLiteral("btnOk"));
        EditionStart::RunReachable(Main, QStringLiteral("Pest and Disease Modelling..."));
        script.Verify();
    }

    // The summary on the screen, and the facts the rules were given of the planting.
    EXPECT_EQ(statuses, (QStringList{"LOW", "Refer to explanation", "Apply pre infection", "MF at Wed. 20 March 2024", "HIGH", "Take Action"}));
    ASSERT_EQ(colours.size(), 6);
    EXPECT_EQ(colours[0], clYellow) << "black spot's low risk";
    EXPECT_EQ(colours[2], clRed) << "downy mildew's spray before infection";
    EXPECT_EQ(GetFactValue(facts, QStringLiteral("use"), QString()), QStringLiteral("late_wine"));
    EXPECT_EQ(GetFactValue(facts, QStringLiteral("irrigation"), QString()), QStringLiteral("uvsprink"));
    EXPECT_EQ(GetFactValue(facts, QStringLiteral("bssus"), QString()), QStringLiteral("L")) << "the variety's susceptibility";

    // One record of each target under the job, each the target's own item.
    QStringList expected;
    const char* readings[] = {"5|Trace", "12.5|Incidence %", "4|Oil Spots per 50 vines", "6|Average number of Moths in each trap", "10|High",
                              "15|Mealybugs on leaves %"};
    for (int t = 1; t <= 6; ++t) {
        const QString item = Scalar(QStringLiteral("SELECT ItemID FROM TargetsList WHERE TendroID = %1").arg(t)).toString();
        ASSERT_FALSE(item.isEmpty()) << "the opening numbered target " << t;
        expected << QStringLiteral("%1|%2|%3|1").arg(QString::number(block), item, QLatin1String(readings[t - 1]));
    }
    const int job = Scalar(QStringLiteral("SELECT MAX(JobNo) FROM CMonRecs")).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ProblemID, Reading, Comment, CmonType FROM CMonRecs WHERE JobNo = %1 ORDER BY ProblemID").arg(job)).size(), 6);
    QStringList stored = Rows(QStringLiteral("SELECT PdkID, ProblemID, Reading, Comment, CmonType FROM CMonRecs ORDER BY JobNo"));
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);

    // Both files: the header and the site line, then the targets; the viewer showed them.
    const QString siteLine = QStringLiteral("Site : %1 North 2024 - Last Sprayed Never").arg(GetClientFileName());
    const QString rule(80, QLatin1Char('='));
    const QString day = FormatDateTime(QStringLiteral("dddddd"), EncodeDate(2024, 3, 12));
    const QStringList recommendations = RecommendationFile(QStringLiteral("Recommendations.txt"));
    const QStringList explained = RecommendationFile(QStringLiteral("Explanations.txt"));
    EXPECT_EQ(recommendations.mid(0, 8), (QStringList{rule, "", "*** TENDRO RECOMMENDATION DETAILS ***", "", rule, day, "", siteLine}));
    EXPECT_EQ(explained.mid(0, 8), (QStringList{rule, "", "*** TENDRO EXPLANATIONS ***", "", rule, day, "", siteLine}));
    EXPECT_TRUE(recommendations.contains(QStringLiteral("BLACK SPOT : [Spray need low]"))) << recommendations.join('\n').toStdString();
    EXPECT_TRUE(explained.contains(QStringLiteral("Wet bunches spread it."))) << explained.join('\n').toStdString();
    EXPECT_EQ(details.mid(0, 8), recommendations.mid(0, 8)) << "the details viewer shows the recommendations file";
    EXPECT_EQ(explanations.mid(0, 8), explained.mid(0, 8)) << "the summary viewer shows the explanations file";

    // The station saved as the last used, and the planting's budburst estimate given to the moth model.
    EXPECT_EQ(GetLastWeatherStationSettings().GaugeID, gauge);
    EXPECT_EQ(TMemIniFile(GetStationConvertFile(gauge)).ReadString(QStringLiteral("lbam"), QStringLiteral("budburst"), QString()), QStringLiteral("2023.09.20"));
}
