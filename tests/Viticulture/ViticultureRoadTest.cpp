// The road of a grower in viticulture-only mode, from the dataset a fresh install makes, through the
// main window and the forms alone: a farm and a block whose new weather station "North/Block*2" is
// added on the stations page (its twelve months), the block given that station, the station's model
// location chosen (its temperatures, place and paddocks), "Weather Station Data Maintenance..." run
// with the stand-in conversion program, the files it was given read back, the station page's last
// model update and the next moth event. And a bare block planted in the paddock activities diary,
// its planting listed in the estimates of its season beside one made in the farm list.

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/CropPanelForm.h"
#include "Cropping/Entry/PadView.h"
#include "Rainfall/frmEnvironConfigLists.h"
#include "Rainfall/frmPickTendroLocation.h"
#include "Setup/PdkStats.h"
#include "Setup/PdkStatsPanels.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "src/Controls/kxTreeView.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/GlobalTools.h"
#include "Shared/Shell/Scafold.h"
#include "Viticulture/fmCropSeasonEstimates.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/TendroDriving.h"
#include "tests/Viticulture/ViticultureDriving.h"
#include "tests/Support/EditionStart.h"
#include "tests/Viticulture/ViticultureFixture.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

using namespace ListsDriving;
using namespace ViticultureDriving;

namespace {

class ViticultureRoad : public ViticultureFixture {
protected:
    ViticultureRoad() { FromInstall = true; }
    void SetUp() override
    {
        ViticultureFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The viticulture-only edition with its models, whose main dataset is a vineyard's, started as
        // the README says.
        const EditionStart::TEditionRow edition = EditionStart::ReadmeEdition(QStringLiteral("Viticulture-only, Tendro"));
        Edition = EditionStart::StartEdition(edition);
        OpenMainWindow();
        EditionStart::TakeSteps(edition, Main);
    }
    void TearDown() override
    {
        CloseMainWindow();
        Edition.reset();
        ViticultureFixture::TearDown();
    }
    std::unique_ptr<EditionStart::TProgramFolder> Edition;
    static TfrmEnvironConfigLists& Lists(TForm& f) { return dynamic_cast<TfrmEnvironConfigLists&>(f); }
};

} // namespace

TEST_F(ViticultureRoad, AStationsModelSettingsAndConversionFromAFreshInstall)
{
    ASSERT_TRUE(ProgramOptions.VitOnly);
    ASSERT_EQ(Count(QStringLiteral("RainGauges")) + Count(QStringLiteral("PdkStats")) + Count(QStringLiteral("Temperatures")), 0) << "a fresh dataset";
    // The model locations ship empty: they are the site's own reference rows, written here as a site
    // fills them.
    ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroLocations (LocationID, Location, State, AvgRain, Latitude, Longitude, TimeZone) VALUES (3, "
                                   "'Test Valley', 'SA', 510, -34.5, -139.25, 9.5)"),
                    TavCBDBName);
    for (int m = 1; m <= 12; ++m)
        ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroDefaultTemps (Location, MonthNumber, AvgMin, AvgMax) VALUES ('Test Valley', %1, %2, %3)")
                            .arg(m)
                            .arg(m + 0.25)
                            .arg(m + 15),
                        TavCBDBName);

    // The farm, its block and the block's new station, added on the stations page: the name dialog
    // takes no "/" or "*" as they are typed.
    AddFarmAndBlock(*Main, {.Block = QStringLiteral("Block A"), .Station = QStringLiteral("North/Block*2"), .StationOffered = QStringLiteral("NorthBlock2")});
    const int gauge = Scalar(QStringLiteral("SELECT GaugeID FROM RainGauges WHERE Gauge = 'NorthBlock2'")).toInt();
    ASSERT_GT(gauge, 0);
    EXPECT_EQ(Count(QStringLiteral("Temperatures"), QStringLiteral("GaugeID = %1 AND MinReading IS NULL").arg(gauge)), 12) << "twelve empty months";
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, GaugeId FROM PdkStats")), QStringList{QStringLiteral("Block A|%1").arg(gauge)});

    // The station's model location from "Weather and Rainfall Stations List...".
    const TStationPage page = GiveStationLocation(*Main, QStringLiteral("Test Valley"));
    EXPECT_EQ(page.LastModelUpdate, QString()) << "nothing converted yet";
    EXPECT_EQ(page.Location, QStringLiteral(" Test Valley"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TendroLocationID, Latitude, Longitude FROM RainGauges")), QStringList{QStringLiteral("3|-34.5|139.25")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT TendroLocationID, Latitude, Longitude FROM PdkStats")), QStringList{QStringLiteral("3|-34.5|139.25")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT MinReading, MaxReading FROM Temperatures WHERE MonthNumber = 10")), QStringList{QStringLiteral("10.25|25")});

    // "Weather Station Data Maintenance..." with the conversion writing its end time and moth events.
    StandIn({{"VARIV", "file", "station:convert.ini"},
             {"VARIV:Tendro", "EndTime", "2006.11.15"},
             {"VARIV:lbam", "DD", "420"},
             {"VARIV:lbam", "event1", "2006.11.02 00:00,MF"},
             {"VARIV:lbam", "event2", "2006.12.01 00:00,EH"}});
    {
        TTestScript script;
        EditionStart::RunReachable(Main, QStringLiteral("Weather Station Data Maintenance..."));
        script.Verify();
    }
    const QString folder = GetTendroWorkFolder() + QStringLiteral("NorthBlock2/");
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("NorthBlock2.wtr")));
    EXPECT_EQ(TMemIniFile(GetTendroWorkFolder() + QStringLiteral("LBAM.ini")).ReadSection(QStringLiteral("defaults")).size()
                  + TMemIniFile(GetTendroWorkFolder() + QStringLiteral("LBAM.ini")).ReadSection(QStringLiteral("events")).size(),
              9);
    EXPECT_EQ(TMemIniFile(GetTendroWorkFolder() + QStringLiteral("profile.dat")).ReadSection(QStringLiteral("Plot")),
              (QStringList{"winery", "name", "enterprise", "season", "site", "StationPath", "ausstate"}));
    const TMemIniFile convert(folder + QStringLiteral("convert.ini"));
    EXPECT_EQ(convert.ReadString(QStringLiteral("MonthlyAvMin"), QStringLiteral("10"), QString()), QStringLiteral("10.25"));
    EXPECT_EQ(convert.ReadString(QStringLiteral("Rain"), QStringLiteral("SeptOctAv"), QString()), QStringLiteral("0"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
            EXPECT_EQ(Lists(f).txLastModelUpdate->Caption(), QStringLiteral("Wed. 15 Nov 2006"));
        }).Click(QStringLiteral("btnClose"));
        Main->RunCommand(QStringLiteral("WeatherStationsList1Click"), nullptr);
        script.Verify();
    }
    QString type, date;
    ASSERT_TRUE(GetNextLBAMEvent(gauge, type, date));
    EXPECT_EQ(type + QLatin1Char(' ') + date, QStringLiteral("EH Fri. 1 December 2006"));
}

// The road of a grower planting a block in the paddock activities diary: the variety Shiraz with its
// clone C1, added with the block North's planting in the farm list; the block South, bare, planted with
// Shiraz C1 by the diary's "Planting" job; then "Paddock Harvest and Budburst Date Estimates..." of the
// season lists both plantings, the one the wizard made among them, and takes a budburst date for it.
TEST_F(ViticultureRoad, APlantingMadeInTheDiaryIsListedInTheEstimates)
{
    WizardData = TWizardData();
    const auto clearWizard = qScopeGuard([] { WizardData = TWizardData(); });
    AddCropName(*Main, QStringLiteral("Shiraz"));
    AddFarmAndBlock(*Main, {.Block = QStringLiteral("North"), .Crop = QStringLiteral("Shiraz"), .Variety = QStringLiteral("C1")});
    AddFarmAndBlock(*Main, {.Farm = QStringLiteral("Hill"), .Block = QStringLiteral("South")});
    ASSERT_FALSE(HasFatalFailure());
    const int south = Scalar(QStringLiteral("SELECT PdkID FROM PdkStats WHERE Pdk = 'South'")).toInt();
    ASSERT_GT(south, 0);
    ASSERT_EQ(Count(QStringLiteral("PerennialCrops"), QStringLiteral("PdkID = %1").arg(south)), 0) << "South bare";

    TPadViewForm* diary = DiaryDriving::OpenDiary(Main);
    ASSERT_NE(diary, nullptr);
    {
        TTestScript script;
        // The season's areas built at the first entry of the area page.
        script.ExpectForm(QStringLiteral("fmProgress")).WithCaption(QStringLiteral("Area Selection"));
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        script.ExpectForm(QStringLiteral("WizardForm")).Do([](TForm& wizard) {
            DiaryDriving::StartJob(wizard, QStringLiteral("Planting"), {QStringLiteral("Planting")}, EncodeDate(2023, 8, 1));
            auto* areas = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(areas, nullptr) << "the area page follows the first page";
            RoadDriving::MarkArea(areas->moUnCroppedAreas, QStringLiteral("South"));
            GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
            auto* page = WizardForm ? dynamic_cast<TCropPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(page, nullptr) << "the planting page";
            GridDriving::PickInCell(page->Selections, 0, QStringLiteral("VarietyID"), QStringLiteral("Shi"), QStringLiteral("Shiraz : C1"));
            GridDriving::Key(Qt::Key_Return);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("SowRate"), QStringLiteral("2000"));
            GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
            GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
            GridDriving::Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
        });
        GridDriving::Click(diary->Add);
        script.Verify();
    }
    delete diary;
    ASSERT_FALSE(HasFatalFailure());
    const QStringList planted = Rows(QStringLiteral("SELECT CropYear, Current FROM PerennialCrops WHERE PdkID = %1").arg(south));
    ASSERT_EQ(planted.size(), 1) << "the wizard's planting of South";
    EXPECT_EQ(planted[0].section(QLatin1Char('|'), 1), QStringLiteral("True")) << "a planting the program makes is current";
    const QString season = planted[0].section(QLatin1Char('|'), 0, 0);

    QStringList listed;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmCropSeasonEstimates")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfmCropSeasonEstimates&>(f);
            EXPECT_TRUE(ChooseItem(form.cbSeasons, season)) << form.cbSeasons->Items().Text().toStdString();
            EXPECT_TRUE(ChooseItem(form.cbCrops, QStringLiteral("Shiraz")));
            for (int r = 0; r < form.tbl->RecordCount(); ++r)
                listed << form.grd->CellText(r, QStringLiteral("Pdk"));
            const int row = int(listed.indexOf(QStringLiteral("South")));
            ASSERT_GE(row, 0) << listed.join('|').toStdString();
            GridDriving::TypeInCell(form.grd, row, QStringLiteral("EstimatedBudBurst"), DateToStr(EncodeDate(2023, 9, 25)));
            GridDriving::Key(Qt::Key_Return);
        }).Click(QStringLiteral("btnOK"));
        EditionStart::RunReachable(Main, QStringLiteral("Paddock Harvest and Budburst Date Estimates..."));
        script.Verify();
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("South"), QStringLiteral("North")})) << "Hill's South, then Home's North";
    const int planting = Scalar(QStringLiteral("SELECT AutoRecID FROM PerennialCrops WHERE PdkID = %1").arg(south)).toInt();
    EXPECT_DOUBLE_EQ(GetCropSeasonEstimate(planting, season, QStringLiteral("EstimatedBudBurst")), EncodeDate(2023, 9, 25));
}
