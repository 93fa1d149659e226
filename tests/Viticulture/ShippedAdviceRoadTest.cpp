// The road of a grower in viticulture-only mode to advice from what the program ships, from the dataset
// a fresh install makes, through the main window and the forms alone, with the model programs of the
// program folder's Tendro/Exe, the rule images of its Tendro/Clips and the reference rows that ship:
// the variety Chardonnay, the block North on its new station "North", planted for early wine under
// drippers with a tension limit of 60 kPa; the station given the shipped location Mildura (its
// monthly temperatures filled from the location's); the planting's budburst estimate; a season's
// logger export brought in from the station's Tools menu (a damaged copy refused) and converted from
// the wizard's area page; the pests and diseases wizard for black spot, downy mildew and powdery
// mildew, refused without the vines' stage, with both models updated, to the recommendations on
// screen and in both files with the explanations that ship, three days after an infection and again
// six days after it; and the irrigation schedule of the block's soil moisture readings either side
// of its tension limit.

#include "Rainfall/frmEnvironConfigLists.h"
#include "Viticulture/TendroRules.h"
#include "Viticulture/fmCropSeasonEstimates.h"
#include "Viticulture/fmTendroCMonRecmd.h"
#include "Viticulture/fmTendroIrriSched.h"
#include "Shared/Shell/ImportLog.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Viticulture/IrrigationDriving.h"
#include "tests/Viticulture/PestWizardDriving.h"
#include "tests/Viticulture/ViticultureDriving.h"
#include "tests/Support/EditionStart.h"
#include "tests/Viticulture/ViticultureFixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class ShippedAdviceRoad : public ViticultureFixture {
protected:
    ShippedAdviceRoad() { FromInstall = true; }
    void SetUp() override
    {
        ViticultureFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The programs and rule images where the program finds them as shipped: no machine setting
        // moves them.
        RegistryWriteString(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroProgramFolder"), QString());
        RegistryWriteString(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroRulesFolder"), QString());
        // The viticulture-only edition with its models, started as the README says.
        const EditionStart::TEditionRow edition = EditionStart::ReadmeEdition(QStringLiteral("Viticulture-only, Tendro"));
        Edition = EditionStart::StartEdition(edition);
        ASSERT_TRUE(SwitchToDB(StartClientID(), {}, {})) << Dialogs.Shown.join('\n').toStdString();
        OpenMainWindow();
        EditionStart::TakeSteps(edition, Main);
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

// A season of the station's logger: every hour from budburst (20 September 2023) to 15 March 2024,
// 15 C and 60% at night, 25 C and 45% by day, dry; on 5 March 2024 a wet day at 14 C and 95% with
// 1 mm of rain in each of its first twelve hours. That day is a downy mildew primary infection (12 mm
// within 24 hours at 10 C or more) and a black spot infection period (24 wet hours at 14 C, where 4
// are needed), 24 hours of infection below the model's high level of 33.
QString LoggerExport()
{
    QString text = QStringLiteral("Date,Time,Temperature,Humidity,Rain,Wetness\n");
    const QDate wet(2024, 3, 5);
    for (QDate day(2023, 9, 20); day <= QDate(2024, 3, 15); day = day.addDays(1))
        for (int h = 0; h < 24; ++h) {
            const bool rainy = day == wet;
            const bool night = h < 7 || h >= 19;
            text += QStringLiteral("%1,%2:00,%3,%4,%5,%6\n")
                        .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                        .arg(h, 2, 10, QLatin1Char('0'))
                        .arg(rainy ? 14 : night ? 15 : 25)
                        .arg(rainy ? 95 : night ? 60 : 45)
                        .arg(rainy && h < 12 ? 1 : 0)
                        .arg(rainy ? 1 : 0);
        }
    return text;
}

QString Explanation(const char* scenario)
{
    return GetValueFromSQL(QStringLiteral("SELECT Descr FROM TendroExplanations WHERE Scenario = :S"), {{"S", QLatin1String(scenario), ftString}},
                           QString(), TavCBDBName)
        .toString();
}

} // namespace

TEST_F(ShippedAdviceRoad, AFreshInstallAdvisesOnABlocksPestsAndIrrigationWithWhatShips)
{
    using namespace ViticultureDriving;
    using namespace PestWizardDriving;
    ASSERT_TRUE(ProgramOptions.VitOnly);
    ASSERT_EQ(Count(QStringLiteral("PdkStats")) + Count(QStringLiteral("RainGauges")) + Count(QStringLiteral("CMonRecs")), 0) << "a fresh dataset";
    // Nothing of the site's own: the locations, varieties and explanations are those that ship.
    ASSERT_GT(GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM TendroExplanations"), {}, 0, TavCBDBName).toInt(), 0);
    ASSERT_TRUE(QFileInfo(GetTendroProgramPath(QStringLiteral("QDOWNY"))).isExecutable()) << GetTendroProgramPath(QStringLiteral("QDOWNY")).toStdString();

    AddCropName(*Main, QStringLiteral("Chardonnay"));
    AddFarmAndBlock(*Main, {.Block = QStringLiteral("North"),
                            .Station = QStringLiteral("North"),
                            .Crop = QStringLiteral("Chardonnay"),
                            .Variety = QStringLiteral("I10V1"),
                            .Established = QStringLiteral("2020"),
                            .EndUse = QStringLiteral("Early wine"),
                            .Irrigation = QStringLiteral("Dripper"),
                            .TensionLimit = QStringLiteral("60")});
    const int gauge = Scalar(QStringLiteral("SELECT GaugeID FROM RainGauges WHERE Gauge = 'North'")).toInt();
    const int block = Scalar(QStringLiteral("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'")).toInt();
    ASSERT_GT(gauge, 0);
    ASSERT_GT(block, 0);
    const int planting = Scalar(QStringLiteral("SELECT AutoRecID FROM PerennialCrops WHERE PdkID = %1").arg(block)).toInt();

    // The shipped location, picked on the station page: the station takes its place and its monthly
    // temperatures (the means that ship: the maxima; no minimum ships).
    GiveStationLocation(*Main, QStringLiteral("Mildura"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Latitude, Longitude FROM RainGauges WHERE GaugeID = %1").arg(gauge)), QStringList{"-34.1833|142.15"});
    const QStringList temperatures = Rows(QStringLiteral("SELECT MonthNumber, MaxReading FROM Temperatures WHERE GaugeID = %1 ORDER BY MonthNumber").arg(gauge));
    ASSERT_EQ(temperatures.size(), 12);
    EXPECT_EQ(temperatures.first(), QStringLiteral("1|32.6"));
    EXPECT_EQ(temperatures[6], QStringLiteral("7|15.5"));

    // The planting's budburst estimate of the season, from which the models count.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmCropSeasonEstimates")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfmCropSeasonEstimates&>(f);
            EXPECT_TRUE(ChooseItem(form.cbSeasons, QStringLiteral("2024"))) << form.cbSeasons->Items().Text().toStdString();
            EXPECT_TRUE(ChooseItem(form.cbCrops, QStringLiteral("Chardonnay")));
            ASSERT_EQ(form.tbl->RecordCount(), 1);
            GridDriving::TypeInCell(form.grd, 0, QStringLiteral("EstimatedBudBurst"), DateToStr(EncodeDate(2023, 9, 20)));
            GridDriving::Key(Qt::Key_Return);
        }).Click(QStringLiteral("btnOK"));
        Main->RunCommand(QStringLiteral("CropSeasonEstimates1Click"), nullptr);
        script.Verify();
    }
    ASSERT_DOUBLE_EQ(GetCropSeasonEstimate(planting, QStringLiteral("2024"), QStringLiteral("EstimatedBudBurst")), EncodeDate(2023, 9, 20));

    // The season's logger export as the logger's own software saves it, outside the data folder, brought
    // in from the station's Tools menu on "Weather and Rainfall Stations List...": first a copy with a
    // damaged line, refused naming it, then the export itself, copied into the station's folder.
    const QString stationFolder = QFileInfo(GetStationConvertFile(gauge)).absolutePath() + QLatin1Char('/');
    TestSupport::TempFolder loggerFolder;
    const QString exported = loggerFolder.File(QStringLiteral("North 2023-24.csv"));
    const QString damaged = loggerFolder.File(QStringLiteral("North damaged.csv"));
    {
        QFile f(exported);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(LoggerExport().toUtf8());
        QFile g(damaged);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(LoggerExport().replace(QStringLiteral("2024-03-05,03:00,14"), QStringLiteral("2024-03-05,03:00,1e9")).toUtf8());
    }
    const int records = int(LoggerExport().count(QLatin1Char('\n'))) - 1; // a line an hour below the column names
    const int wetLine = int(LoggerExport().left(LoggerExport().indexOf(QStringLiteral("2024-03-05,03:00"))).count(QLatin1Char('\n'))) + 1;
    for (const QString& file : {damaged, exported}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
            ListsDriving::ClickItem(dynamic_cast<TfrmEnvironConfigLists&>(f).molWeatherStations, QStringLiteral("North"));
            ListsDriving::ChooseMenu(f, "miBringInLoggerFile");
        }).Click(QStringLiteral("btnClose"));
        script.ExpectOpenFile().Answer(file);
        if (file == damaged)
            script.ExpectMessage(QStringLiteral("North damaged.csv:%1: Temperature: \"1e9\" is not a number from -50 to 60\n\nNothing was copied.").arg(wetLine));
        else
            script.ExpectMessage(QStringLiteral("The logger file \"North 2023-24.csv\" is in the folder of the station \"North\": %1 records, from "
                                                "%2 00:00 to %3 23:00.")
                                     .arg(records)
                                     .arg(DateToStr(EncodeDate(2023, 9, 20)), DateToStr(EncodeDate(2024, 3, 15))));
        EditionStart::RunReachable(Main, QStringLiteral("Weather and Rainfall Stations List..."));
        script.Verify();
    }
    EXPECT_FALSE(QFile::exists(stationFolder + QStringLiteral("North damaged.csv"))) << "a refused file is not copied";
    {
        QFile copied(stationFolder + QStringLiteral("North 2023-24.csv"));
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << "the export in the station's folder";
        EXPECT_EQ(copied.readAll(), LoggerExport().toUtf8());
    }

    // "Pests and Diseases Modelling...": black spot, downy mildew and powdery mildew on 8 March 2024,
    // three days after the wet day; on the area page the block's station updated (the shipped
    // conversion of the logger export, for the block's planting and season), Next without a phenology
    // refused, then the vines at flowering; both models updated on their pages.
    QStringList statuses;
    QList<TColor> colours;
    QString blackSpotModel, downyModel, weatherUpdated;
    const auto readResults = [&](TTestScript& script) {
        statuses.clear();
        colours.clear();
        script.ExpectForm(QStringLiteral("fmTendroRecmd")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfmTendroRecmd&>(f);
            for (int t = 1; t <= 6; ++t) {
                statuses << form.Status(t)->Caption();
                colours << form.Status(t)->Color();
            }
        }).Click(QStringLiteral("btnOk"));
    };
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm&) {
            ChooseTargets({0, 2, 4}, DateToStr(EncodeDate(2024, 3, 8)));
            Type(FirstPage()->edSeason, QStringLiteral("2024"));
            Press("Next");
            ClickBlock(block);
            auto* area = Page<TAreaPanelForm>();
            ASSERT_NE(area, nullptr);
            ASSERT_TRUE(area->btnUpdateWeather->Enabled());
            GridDriving::Click(area->btnUpdateWeather);
            weatherUpdated = area->pnlWeatherLastUpdated->Caption();
            EXPECT_EQ(area->cbPhenology->ItemIndex(), -1) << "a new planting has no stage";
            Press("Next");
            ASSERT_EQ(Page<TAreaPanelForm>(), area) << "refused without a stage";
            ChoosePhenology(QStringLiteral("Flowering"));
            Press("Next");
            auto* bs = Page<TfmTendroCMonBS>();
            ASSERT_NE(bs, nullptr);
            GridDriving::Click(bs->btnRunModel);
            blackSpotModel = bs->lblLastUpdated->Caption();
            Press("Next");
            auto* dm = Page<TfmTendroCMonDMildew>();
            ASSERT_NE(dm, nullptr);
            GridDriving::Click(dm->btnRunModel);
            downyModel = dm->lblLastUpdated->Caption();
            Press("Next");
            Pick(Page<TfmTendroCMonPMildew>()->cbPowderyIncidence, QStringLiteral("Low"));
            Press("Commit");
            Press("Cancel");
        });
        script.ExpectForm(QStringLiteral("fmProgress")).WithCaption(QStringLiteral("Area Selection"));
        script.ExpectMessage(QStringLiteral("Please specify the Phenology before proceeding."));
        readResults(script);
        EditionStart::RunReachable(Main, QStringLiteral("Pest and Disease Modelling..."));
        script.Verify();
    }
    // The conversion: the weather up to the end of the export, its rain days since the planting's
    // budburst, the budburst the models count from.
    EXPECT_EQ(weatherUpdated, QStringLiteral("Fri. 15 Mar 2024"));
    const TMemIniFile converted(GetStationConvertFile(gauge));
    EXPECT_EQ(converted.ReadString(QStringLiteral("Tendro"), QStringLiteral("EndTime"), QString()), QStringLiteral("2024.03.15 23:00"));
    EXPECT_EQ(converted.ReadString(QStringLiteral("botrytis"), QStringLiteral("RainyDays"), QString()), QStringLiteral("1"));
    EXPECT_EQ(converted.ReadString(QStringLiteral("lbam"), QStringLiteral("budburst"), QString()), QStringLiteral("2023.09.20"));
    EXPECT_TRUE(QFileInfo(stationFolder + QStringLiteral("North.wtr")).size() > 0) << "the station's weather file";
    EXPECT_EQ(blackSpotModel, QStringLiteral("Friday, 15 March 2024 11:00 pm")) << "the black spot model ran to the end of the weather";
    EXPECT_EQ(downyModel, QStringLiteral("Friday, 15 March 2024 11:00 pm")) << "the downy mildew model ran to the end of the weather";
    EXPECT_EQ(Rows(QStringLiteral("SELECT GrowthStagesMaster.Stage FROM PerennialCrops INNER JOIN GrowthStagesMaster ON PerennialCrops.GrowthID = "
                                  "GrowthStagesMaster.GrowthID WHERE PerennialCrops.AutoRecID = %1")
                       .arg(planting)),
              QStringList{QStringLiteral("Flowering")})
        << "the stage chosen is the planting's";
    // Black spot: an infection period of 24 hours, a low potential, a variety without a rating; downy
    // mildew: the primary infection of 5 March (its window of 10 mm ended at 09:00) still in its
    // incubation, shoots past 10 cm, no spray: a post-infection spray within five days of it, two of
    // them left on 8 March; powdery mildew seen at a low level on a variety rated highly susceptible.
    EXPECT_EQ(statuses, (QStringList{"LOW", "Not processed", "Apply post infection (2 days left)", "Not processed", "HIGH", "Not processed"}));
    ASSERT_EQ(colours.size(), 6);
    EXPECT_EQ(colours[0], clYellow);
    EXPECT_EQ(colours[2], clRed);
    EXPECT_EQ(colours[4], clRed);

    // Both files name the actions; the explanations file gives the explanations that ship, black
    // spot's with the others'.
    QStringList recommendations = RecommendationFile(QStringLiteral("Recommendations.txt"));
    QStringList explained = RecommendationFile(QStringLiteral("Explanations.txt"));
    EXPECT_TRUE(recommendations.contains(QStringLiteral("DOWNY MILDEW : [Apply post infection (2 days left)]"))) << recommendations.join('\n').toStdString();
    EXPECT_TRUE(recommendations.contains(QStringLiteral("   Primary incubation"))) << recommendations.join('\n').toStdString();
    EXPECT_TRUE(recommendations.contains(QStringLiteral("   Infection on %1, 3 days before the observation")
                                             .arg(FormatDateTime(QStringLiteral("dddddd"), EncodeDate(2024, 3, 5)))))
        << recommendations.join('\n').toStdString();
    EXPECT_TRUE(recommendations.contains(QStringLiteral("BLACK SPOT : [Spray need low]")));
    EXPECT_TRUE(recommendations.contains(QStringLiteral("POWDERY MILDEW : [Spray need high]")));
    for (const char* scenario : {"bs_infection", "dm_infection", "pm_seen", "pm_susceptible_variety"}) {
        const QString text = Explanation(scenario);
        ASSERT_FALSE(text.isEmpty()) << scenario;
        EXPECT_TRUE(explained.contains(text)) << scenario << "\n" << explained.join('\n').toStdString();
    }
    const qsizetype blackSpot = explained.indexOf(QStringLiteral("BLACK SPOT : [Spray need low]"));
    ASSERT_GE(blackSpot, 0) << explained.join('\n').toStdString();
    EXPECT_EQ(explained.mid(blackSpot + 1, 4), (QStringList{"   0 days of cover remaining", "", Explanation("bs_infection"), ""}))
        << "black spot's explanation under its title";

    // The same observation on 11 March, six days after the infection: past the five days a
    // post-infection spray works in, the advice is to look for the oil spots, and says why. The stage
    // is the planting's now; the models are not updated again.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm&) {
            ChooseTargets({0, 2, 4}, DateToStr(EncodeDate(2024, 3, 11)));
            Type(FirstPage()->edSeason, QStringLiteral("2024"));
            Press("Next");
            ClickBlock(block);
            auto* area = Page<TAreaPanelForm>();
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(area->cbPhenology->Text(), QStringLiteral("Flowering"));
            Press("Next");
            for (int page = 0; page < 2; ++page)
                Press("Next");
            Press("Commit");
            Press("Cancel");
        });
        readResults(script);
        EditionStart::RunReachable(Main, QStringLiteral("Pest and Disease Modelling..."));
        script.Verify();
    }
    EXPECT_EQ(statuses, (QStringList{"LOW", "Not processed", "Look for oil spots", "Not processed", "HIGH", "Not processed"}));
    ASSERT_EQ(colours.size(), 6);
    EXPECT_NE(colours[2], clRed) << "no spray is advised";
    recommendations = RecommendationFile(QStringLiteral("Recommendations.txt"));
    explained = RecommendationFile(QStringLiteral("Explanations.txt"));
    EXPECT_TRUE(recommendations.contains(QStringLiteral("DOWNY MILDEW : [Look for oil spots]"))) << recommendations.join('\n').toStdString();
    EXPECT_TRUE(recommendations.contains(QStringLiteral("   Infection on %1, 6 days before the observation")
                                             .arg(FormatDateTime(QStringLiteral("dddddd"), EncodeDate(2024, 3, 5)))))
        << recommendations.join('\n').toStdString();
    EXPECT_TRUE(explained.contains(Explanation("dm_infection_past"))) << explained.join('\n').toStdString();
    EXPECT_FALSE(explained.contains(Explanation("dm_infection"))) << "the post-infection advice is past";
    EXPECT_EQ(Count(QStringLiteral("CMonRecs")), 6) << "two observations of three targets";

    // "Vine Growth and Irrigation Scheduling...": readings of 1 and 5 March at flowering, 20 and 40 kPa,
    // below the block's limit of 60: wait until 60, four days on at the drying of 5 kPa a day; then a
    // reading of 8 March at 65 kPa, past it: irrigate.
    const auto enter = [](TfmTendroIrriSched& f, const QDate& date, const QString& tension) {
        GridDriving::Activate(&f);
        GridDriving::Click(f.btnAdd);
        ASSERT_EQ(f.SoilMoistureRecs->State(), dsInsert);
        GridDriving::TypeOver(f.edSeason, QStringLiteral("2024"));
        GridDriving::TypeOver(f.edTheDate, DateToStr(EncodeDate(date.year(), date.month(), date.day())));
        IrrigationDriving::PickStarting(f.cbCrops, QStringLiteral("North"));
        IrrigationDriving::PickStarting(f.cbGrowthStage, QStringLiteral("Flowering"));
        GridDriving::TypeOver(f.edTension[1], tension);
        GridDriving::ClickNavigator(f.navSoilMoisture, nbPost);
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmTendroIrriSched")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TfmTendroIrriSched&>(form);
        enter(f, QDate(2024, 3, 1), QStringLiteral("20"));
        enter(f, QDate(2024, 3, 5), QStringLiteral("40"));
        EXPECT_EQ(f.SoilMoistureRecs->State(), dsBrowse);
        GridDriving::Click(f.btnSuggest);
        EXPECT_EQ(f.lblRecmd->Caption(), QStringLiteral("Irrigation is NOT necessary until soil water tension reaches 60kPa."));
        EXPECT_EQ(f.lblIrriDays->Caption(), QStringLiteral("4 days"));
        EXPECT_EQ(f.lblIrriDate->Caption(), QStringLiteral("Sat. 9 Mar 2024"));
        enter(f, QDate(2024, 3, 8), QStringLiteral("65"));
        GridDriving::Click(f.btnSuggest);
        EXPECT_EQ(f.lblRecmd->Caption(), QStringLiteral("Irrigate to field capacity."));
    }).Click(QStringLiteral("btClose"));
    EditionStart::RunReachable(Main, QStringLiteral("Vine Growth and Irrigation Scheduling..."));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT TensionAtDepth2 FROM SoilMoistureRecs WHERE PdkID = %1 ORDER BY TheDate").arg(block)),
              (QStringList{"20", "40", "65"}));
}
