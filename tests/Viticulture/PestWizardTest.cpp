// The pests and diseases wizard driven as a grower drives it: the first page's checks, the six pages
// answered and "Process", the crop-monitoring records of the job, the model updates of the black spot
// and downy mildew pages, two blocks on one date, and a job whose third page fails leaving nothing.

#include "Shared/Shell/ImportLog.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Rainfall/TendroDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Viticulture/PestRecommendationsFixture.h"
#include "tests/Viticulture/PestWizardDriving.h"

#include <QScopeGuard>

using namespace PestWizardDriving;

namespace {

class PestWizard : public PestRecommendationsFixture {
protected:
    void SetUp() override
    {
        PestRecommendationsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The wizard makes its own areas.
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        ConvertStation(QStringLiteral("2024.03.15"));
        SaveLastWeatherStationSettings(Gauge, Block, 501, QStringLiteral("A"), QStringLiteral("2024"));
    }
    QStringList Records()
    {
        return Rows(QStringLiteral("SELECT PdkID, ProblemID, Reading, Comment, CmonType FROM CMonRecs ORDER BY JobNo, ProblemID"));
    }
    QStringList WorkJobs()
    {
        QStringList jobs;
        for (const char* table : {"TendroBlackSpot", "TendroBotrytis", "TendroDownyMildew", "TendroLBAM", "TendroPowderyMildew", "TendroMealyBugs"})
            jobs << QLatin1String(table) + QLatin1Char(':') + Rows(QStringLiteral("SELECT JobNo FROM %1 ORDER BY JobNo").arg(QLatin1String(table))).join(',');
        return jobs;
    }
    // The area page makes the season's planting areas once, behind its progress window.
    static void AreaSelectionBuildsTheSeason(TTestScript& script) { script.ExpectForm(QStringLiteral("fmProgress")).WithCaption(QStringLiteral("Area Selection")); }
    // One run of the wizard on a block with only the mealybugs page, the leaves typed.
    void RunMealybugs(int block, const char* leaves, bool firstOfSeason)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm&) {
            ChooseTargets({5}, QStringLiteral("12/03/2024"));
            Press("Next");
            ClickBlock(block);
            Press("Next");
            Type(Page<TfmTendroCMonMBugs>()->edMB1, QLatin1String(leaves));
            Press("Commit");
            Press("Cancel");
        });
        if (firstOfSeason)
            AreaSelectionBuildsTheSeason(script);
        script.ExpectForm(QStringLiteral("fmTendroRecmd")).Click(QStringLiteral("btnOk"));
        EXPECT_TRUE(ShowPestsAndDiseasesModels());
        script.Verify();
    }
};

} // namespace

// Every page answered and "Process": one record per target under the job, each work row given the
// job's number, the models updated from their pages, and the conclusions shown.
TEST_F(PestWizard, ObservationsOfSixTargetsAreOneJobAndItsRecommendations)
{
    const QString site = GetModelSiteName(QString(), QStringLiteral("North"), QStringLiteral("2024")).trimmed();
    StandIn({{"QBLACK", "file", "bs.ini"}, {QStringLiteral("QBLACK:") + site, "Start", "2024.03.14 06:00"}, {QStringLiteral("QBLACK:") + site, "infval", "LOW"}});
    // The grower calls his paddocks blocks: the pages' notice says so.
    SetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Block"));
    LoadTerminology(false);
    const auto words = qScopeGuard([] {
        SetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Paddock"));
        LoadTerminology(true);
    });
    TTestScript script;
    TShown shown;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm&) {
        EXPECT_EQ(FirstPage()->edTheDate->Text(), QStringLiteral("15/03/2024")) << "the station's converted weather ends there";
        EXPECT_EQ(FirstPage()->edSeason->Text(), QStringLiteral("2024"));
        ChooseTargets({0, 1, 2, 3, 4, 5}, QStringLiteral("12/03/2024"));
        Press("Next");
        ClickBlock(Block);
        Press("Next");
        auto* bs = Page<TfmTendroCMonBS>();
        ASSERT_NE(bs, nullptr);
        EXPECT_EQ(bs->lblLastUpdated->Caption().remove(TerminologyMarker), QStringLiteral("** Unavailable for this Block/Season **"));
        Pick(bs->cbBlackSpot, QStringLiteral("Trace"));
        GridDriving::Click(bs->btnRunModel);
        EXPECT_EQ(bs->lblLastUpdated->Caption(), QStringLiteral("Thursday, 14 March 2024 6:00 am"));
        EXPECT_TRUE(bs->lblUpdate->isVisibleTo(bs)) << "older than the station's weather";
        Press("Next");
        auto* bot = Page<TfmTendroCMonBot>();
        ASSERT_NE(bot, nullptr);
        Type(bot->edBotIncidence, QStringLiteral("12.5"));
        Tick(bot->cbBotBerryDamage);
        Press("Next");
        auto* dm = Page<TfmTendroCMonDMildew>();
        ASSERT_NE(dm, nullptr);
        Type(dm->edDownyOilSpots, QStringLiteral("4"));
        {
            TTestScript question;
            question.ExpectMessage(QStringLiteral("The Downy Mildew model requires a location to be specified")).Answer(mrNo);
            GridDriving::Click(dm->btnRunModel);
            question.Verify();
        }
        EXPECT_FALSE(QFile::exists(GetTendroWorkFolder() + QStringLiteral("dm.ini"))) << "No runs nothing";
        Press("Next");
        Pick(Page<TfmTendroCMonPMildew>()->cbPowderyIncidence, QStringLiteral("High"));
        Press("Next");
        Type(Page<TfmTendroCMonLBAM>()->edAvgMoths, QStringLiteral("6"));
        Press("Next");
        Type(Page<TfmTendroCMonMBugs>()->edMB1, QStringLiteral("15"));
        Press("Commit");
        Press("Cancel");
    });
    AreaSelectionBuildsTheSeason(script);
    script.ExpectForm(QStringLiteral("fmTendroRecmd")).Do([&shown](TForm& f) { shown = ReadResults(f); }).Click(QStringLiteral("btnOk"));
    EXPECT_TRUE(ShowPestsAndDiseasesModels());
    script.Verify();
    const QString b = QString::number(Block);
    EXPECT_EQ(Records(), (QStringList{b + "|8001|5|Trace|1", b + "|8002|12.5|Incidence %|1", b + "|8003|4|Oil Spots per 50 vines|1",
                                      b + "|8004|6|Average number of Moths in each trap|1", b + "|8005|10|High|1", b + "|8006|15|Mealybugs on leaves %|1"}));
    const int job = Scalar(QStringLiteral("SELECT MAX(JobNo) FROM CMonRecs")).toInt();
    const QString j = QString::number(job);
    EXPECT_EQ(WorkJobs(), (QStringList{"TendroBlackSpot:" + j, "TendroBotrytis:" + j, "TendroDownyMildew:" + j, "TendroLBAM:" + j, "TendroPowderyMildew:" + j,
                                       "TendroMealyBugs:" + j}))
        << "each work table keeps the last job alone";
    EXPECT_EQ(Count(QStringLiteral("TendroBotrytis"), QStringLiteral("BerryDamage <> 0 AND BotrytisIncidence = 12.5")), 1) << "the answers under the job";
    EXPECT_EQ(GetFactValue(shown.Facts, QStringLiteral("bsinfpot"), QString()), QStringLiteral("low")) << "the model's prediction";
    EXPECT_EQ(GetFactValue(shown.Facts, QStringLiteral("qdm"), QString()), QStringLiteral("F")) << "downy mildew's model never ran";
    EXPECT_EQ(shown.Statuses, (QStringList{"LOW", "Refer to explanation", "Action Unknown", "Unknown at Unknown", "HIGH", "Take Action"}));
    EXPECT_EQ(GetConfigBoolean(TConfigLocation(1), QStringLiteral("TendroRecmdMB"), false), true) << "the choices kept";

    // The next run starts from this one's answers.
    TTestScript again;
    again.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm&) {
        ChooseTargets({1}, QStringLiteral("12/03/2024"));
        Press("Next");
        ClickBlock(Block);
        Press("Next");
        EXPECT_EQ(Page<TfmTendroCMonBot>()->edBotIncidence->Text(), QStringLiteral("12.5"));
        EXPECT_TRUE(Page<TfmTendroCMonBot>()->cbBotBerryDamage->Checked());
        Press("Cancel");
    });
    EXPECT_FALSE(ShowPestsAndDiseasesModels());
    again.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo FROM TendroBotrytis")), QStringList{QStringLiteral("-999")}) << "a fresh template of the last answers, alone";
    EXPECT_TRUE(GetConfigBoolean(TConfigLocation(1), QStringLiteral("TendroRecmdMB"), false)) << "a cancelled run stores no choices";
}

// Next waits for a target, a valid date and a season after 1899; targets without a model number are
// disabled and told.
TEST_F(PestWizard, TheFirstPageAsksForWhatTheRunNeeds)
{
    Exec(QStringLiteral("UPDATE TargetsList SET TendroID = NULL WHERE TendroID NOT IN (2, 6)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm&) {
        TfmTendroCMonWizard* first = FirstPage();
        ASSERT_NE(first, nullptr);
        QStringList disabled;
        for (int i = 0; i < 6; ++i)
            if (!first->lb->ItemEnabled(i))
                disabled << first->lb->Items()[i] + (first->lb->Checked(i) ? QStringLiteral(" checked") : QString());
        EXPECT_EQ(disabled, (QStringList{"Black Spot", "Downy Mildew", "Light Brown Apple Moth", "Powdery Mildew"}));
        EXPECT_TRUE(first->lblNoTendroID->isVisibleTo(first));
        auto* next = FindControl<TButton>(WizardForm, QStringLiteral("Next"));
        struct Case {
            const char* date;
            const char* season;
            bool next;
        } cases[] = {{"12/03/2024", "1899", false}, {"12/03/2024", "1900", true}};
        for (const Case& c : cases) {
            Type(first->edTheDate, QLatin1String(c.date));
            Type(first->edSeason, QLatin1String(c.season));
            EXPECT_EQ(next->Enabled(), c.next) << c.date << " " << c.season;
        }
        // A date that is no date, while it is in the box (leaving it puts today in).
        Type(first->edTheDate, QStringLiteral("31/02/2024"), false);
        EXPECT_FALSE(next->Enabled()) << "31 February";
        Type(first->edTheDate, QStringLiteral("12/03/2024"));
        EXPECT_TRUE(next->Enabled());
        for (int i : {1, 5})
            if (first->lb->Checked(i))
                first->lb->ToggleCheck(i);
        EXPECT_FALSE(next->Enabled()) << "no target";
        Press("Cancel");
    });
    EXPECT_FALSE(ShowPestsAndDiseasesModels());
    script.Verify();
}

// Two blocks observed on one date for one problem: each keeps its own record.
TEST_F(PestWizard, TwoBlocksOnOneDateKeepTheirOwnRecords)
{
    const int south = AddPaddock(Farm, QStringLiteral("South"), 3, 0, Gauge);
    AddPlanting(502, south);
    RunMealybugs(Block, "15", true);
    const QStringList first = Records();
    ASSERT_EQ(first.size(), 1);
    RunMealybugs(south, "40", false);
    const QStringList both = Records();
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0], first[0]) << "the first block's record unchanged";
    EXPECT_EQ(both[1], QStringLiteral("%1|8006|40|Mealybugs on leaves %|1").arg(south));
}

// A failure at the third page's record: nothing of the job stays and no recommendation runs.
TEST_F(PestWizard, AJobWhoseThirdPageFailsLeavesNothing)
{
    QFile::remove(GetRecommendationFolder() + QStringLiteral("Recommendations.txt"));
    TestSupport::TWriteFault third;
    third.Table = QStringLiteral("CMonRecs");
    third.Nth = 3;
    TestSupport::TInjectedFault fault(QStringLiteral("TavLocal"), third);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm&) {
        ChooseTargets({0, 1, 2}, QStringLiteral("12/03/2024"));
        Press("Next");
        ClickBlock(Block);
        Press("Next");
        Pick(Page<TfmTendroCMonBS>()->cbBlackSpot, QStringLiteral("Heaps"));
        Press("Next");
        Type(Page<TfmTendroCMonBot>()->edBotIncidence, QStringLiteral("3"));
        Press("Next");
        Type(Page<TfmTendroCMonDMildew>()->edDownyOilSpots, QStringLiteral("2"));
        {
            TTestScript failure;
            failure.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
            Press("Commit");
            failure.Verify();
        }
        Press("Cancel");
    });
    AreaSelectionBuildsTheSeason(script);
    EXPECT_FALSE(ShowPestsAndDiseasesModels());
    script.Verify();
    EXPECT_EQ(Records(), QStringList());
    EXPECT_EQ(WorkJobs().mid(0, 3), (QStringList{"TendroBlackSpot:-999", "TendroBotrytis:-999", "TendroDownyMildew:-999"})) << "the templates as they were";
    EXPECT_FALSE(QFile::exists(GetRecommendationFolder() + QStringLiteral("Recommendations.txt"))) << "no run";
}

// Downy mildew's Update Now on a station without a location: the location picked, the station, its
// paddocks and its temperatures take it as one job, then the model runs; a failure at the seventh
// temperature leaves the station as it was and runs nothing.
TEST_F(PestWizard, DownyMildewUpdateNowGivesTheStationItsLocationFirst)
{
    ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroLocations (LocationID, Location, State, AvgRain, Latitude, Longitude, TimeZone) VALUES (3, "
                                   "'Test Valley', 'SA', 510, -34.5, -139.25, 9.5)"),
                    TavCBDBName);
    for (int m = 1; m <= 12; ++m)
        ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroDefaultTemps (Location, MonthNumber, AvgMin, AvgMax) VALUES ('Test Valley', %1, %2, %3)").arg(m).arg(m).arg(m + 15),
                        TavCBDBName);
    const QString site = GetModelSiteName(QString(), QStringLiteral("North"), QStringLiteral("2024")).trimmed();
    StandIn({{"run", "log", "ran.txt"}, {"QDOWNY", "file", "dm.ini"}, {QStringLiteral("QDOWNY:") + site, "Start", "2024.03.15 00:00"}});
    const auto updateNow = [this](bool failing) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm&) {
            ChooseTargets({2}, QStringLiteral("12/03/2024"));
            Press("Next");
            ClickBlock(Block);
            Press("Next");
            auto* dm = Page<TfmTendroCMonDMildew>();
            ASSERT_NE(dm, nullptr);
            TTestScript question;
            question.ExpectMessage(QStringLiteral("Do you wish to configure a location now?")).Answer(mrYes);
            question.ExpectForm(QStringLiteral("frmPickTendroLocation")).Do(TendroDriving::PickLocation(QStringLiteral("Test Valley")));
            if (failing)
                question.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
            GridDriving::Click(dm->btnRunModel);
            question.Verify();
            EXPECT_EQ(dm->lblLastUpdated->Caption(), failing ? QStringLiteral("** Unavailable for this Paddock/Season **") : QStringLiteral("Friday, 15 March 2024 12:00 am"));
            Press("Cancel");
        });
        if (failing)
            AreaSelectionBuildsTheSeason(script);
        EXPECT_FALSE(ShowPestsAndDiseasesModels());
        script.Verify();
    };
    const auto station = [this] {
        return Rows(QStringLiteral("SELECT TendroLocationID, Latitude, Longitude FROM RainGauges WHERE GaugeID = %1").arg(Gauge))
               + Rows(QStringLiteral("SELECT TendroLocationID FROM PdkStats WHERE PdkID = %1").arg(Block))
               + Rows(QStringLiteral("SELECT MonthNumber, MinReading FROM Temperatures WHERE GaugeID = %1 ORDER BY MonthNumber").arg(Gauge));
    };
    const QStringList before = station();
    {
        TestSupport::TWriteFault seventh;
        seventh.Table = QStringLiteral("Temperatures");
        seventh.Nth = 7;
        TestSupport::TInjectedFault fault(QStringLiteral("TavLocal"), seventh);
        updateNow(true);
    }
    EXPECT_EQ(station(), before) << "the station, its paddocks and its temperatures as they were";
    EXPECT_FALSE(QFile::exists(GetTendroWorkFolder() + QStringLiteral("ran.txt"))) << "no model run";

    updateNow(false);
    EXPECT_EQ(Rows(QStringLiteral("SELECT TendroLocationID, Latitude, Longitude FROM RainGauges WHERE GaugeID = %1").arg(Gauge)), QStringList{QStringLiteral("3|-34.5|139.25")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT TendroLocationID FROM PdkStats WHERE PdkID = %1").arg(Block)), QStringList{QStringLiteral("3")});
    EXPECT_EQ(Count(QStringLiteral("Temperatures"), QStringLiteral("GaugeID = %1 AND MaxReading = MonthNumber + 15").arg(Gauge)), 12);
    EXPECT_EQ(TMemIniFile(GetTendroWorkFolder() + QStringLiteral("dm.ini")).ReadString(site, QStringLiteral("latitude"), QString()), QStringLiteral("-34.5"))
        << "the model's site at the location";
}

// "Pests and Diseases Modelling..." from the main window: the wizard's job and the results form, whose
// buttons show the two files in the file viewer.
TEST_F(PestWizard, TheMainWindowsCommandShowsTheResultsAndTheirFiles)
{
    EditionFlags.VitOnly = EditionFlags.UseViticulture = true;
    TScafoldForm main;
    main.SetProgramOptions(true);
    main.resize(1200, 760);
    main.show();
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm&) {
        ChooseTargets({1, 5}, QStringLiteral("12/03/2024"));
        Press("Next");
        ClickBlock(Block);
        Press("Next");
        Type(Page<TfmTendroCMonBot>()->edBotIncidence, QStringLiteral("2"));
        Press("Next");
        Type(Page<TfmTendroCMonMBugs>()->edMB2, QStringLiteral("7"));
        Press("Commit");
        Press("Cancel");
    });
    AreaSelectionBuildsTheSeason(script);
    QStringList details, explanations;
    script.ExpectForm(QStringLiteral("fmTendroRecmd")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfmTendroRecmd&>(f);
        EXPECT_EQ(form.stBot->Caption(), QStringLiteral("Refer to explanation"));
        EXPECT_EQ(form.stMB->Caption(), QStringLiteral("Take Action"));
        EXPECT_EQ(form.stBS->Caption(), QStringLiteral("Not processed"));
        script.ExpectForm(QStringLiteral("frmImportLog")).WithCaption(QStringLiteral("Tendro Recommendations")).Do([&](TForm& viewer) {
            details = dynamic_cast<TfrmImportLog&>(viewer).Memo1->Lines().ToQStringList();
        }).Click(QStringLiteral("btnClose"));
        GridDriving::Click(form.MoreDetBtn);
        script.ExpectForm(QStringLiteral("frmImportLog")).Do([&](TForm& viewer) {
            explanations = dynamic_cast<TfrmImportLog&>(viewer).Memo1->Lines().ToQStringList();
        }).Click(QStringLiteral("btnClose"));
        GridDriving::Click(form.SummaryBtn);
    }).Click(QStringLiteral("btnOk"));
    main.RunCommand(QStringLiteral("TendroRecommendations1Click"), nullptr);
    script.Verify();
    EXPECT_EQ(details.mid(7, 1), QStringList{QStringLiteral("Site : %1 North 2024 - Last Sprayed Never").arg(GetClientFileName())});
    EXPECT_TRUE(details.contains(QStringLiteral("   7 percent bunches damaged"))) << details.join('\n').toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("      Botrytis incidence : 2")));
    EXPECT_TRUE(explanations.contains(QStringLiteral("Wet bunches spread it.")));
    EXPECT_EQ(Count(QStringLiteral("CMonRecs")), 2);
}

