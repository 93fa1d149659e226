// The station page in viticulture-only mode, driven with the mouse and the keys: a new station's twelve
// months, the model location with its temperatures, place and paddocks (a failure leaving the station
// as it was), the moth model's note at every post, "Calculate", and the station's model folder (its
// name, names that would leave the models' folder, the offer after a delete that removes only that
// folder and follows no link).

#include "Rainfall/TendroStation.h"
#include "Rainfall/frmEnvironConfigLists.h"
#include "Rainfall/frmPickTendroLocation.h"
#include "Shared/Shell/Folders.h"
#include "src/Controls/kxDBDate.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Shared/Dates.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"
#include "tests/Rainfall/TendroDriving.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace ListsDriving;
using TendroDriving::PickLocation;
using TestSupport::TWriteKind;

namespace {

class ViticultureStation : public RainfallFixture {
protected:
    void SetUp() override
    {
        RainfallFixture::SetUp();
        ProgramOptions.VitOnly = true;
        ProgramOptions.Weather = true;
    }
    static TfrmEnvironConfigLists& Lists(TForm& f) { return dynamic_cast<TfrmEnvironConfigLists&>(f); }
    void AddLocation(int id, const QString& name, double avgRain, double latitude, double longitude)
    {
        ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroLocations (LocationID, Location, State, AvgRain, Latitude, Longitude, TimeZone) VALUES (:ID, "
                                       ":Location, 'SA', :Rain, :Latitude, :Longitude, 9.5)"),
                        TavCBDBName,
                        {{"ID", id}, {"Location", name, ftString}, {"Rain", avgRain, ftFloat}, {"Latitude", latitude, ftFloat}, {"Longitude", longitude, ftFloat}});
    }
    void AddDefaultTemps(const QString& location, const QList<int>& months)
    {
        for (int m : months)
            ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroDefaultTemps (Location, MonthNumber, AvgMin, AvgMax) VALUES (:Location, :Month, :Low, :High)"),
                            TavCBDBName, {{"Location", location, ftString}, {"Month", m}, {"Low", m + 0.5, ftFloat}, {"High", m + 20.0, ftFloat}});
    }
    QStringList Temperatures(int gauge)
    {
        return Rows(QStringLiteral("SELECT MonthNumber, MinReading, MaxReading FROM Temperatures WHERE GaugeID = %1 ORDER BY MonthNumber").arg(gauge));
    }
};

} // namespace

// A station added on the page gets a row for each month, none with readings.
TEST_F(ViticultureStation, ANewStationHasTwelveEmptyMonths)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) { Press(f, "btnAddStations"); }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("InputForm")).Do(TypeName(QStringLiteral("North/Block*2")));
    ShowEnvironConfigLists(epStations, true);
    script.Verify();
    const int gauge = Scalar(QStringLiteral("SELECT GaugeID FROM RainGauges")).toInt();
    QStringList empty;
    for (int m = 1; m <= 12; ++m)
        empty << QStringLiteral("%1|NULL|NULL").arg(m);
    EXPECT_EQ(Temperatures(gauge), empty);
}

// Choosing a location: the station and its paddocks take it, the months the location has get its
// defaults and the others none, the earlier readings go; Yes sets the paddocks' place too.
TEST_F(ViticultureStation, TheLocationButtonGivesTheStationItsPlaceAndTemperatures)
{
    AddLocation(2, QStringLiteral("Adelaide"), 540, -34.93, -138.6);
    AddDefaultTemps(QStringLiteral("Adelaide"), {1, 2, 3});
    AddDefaultTemps(QStringLiteral("Renmark"), {4});
    const int gauge = AddStation(QStringLiteral("Home Gauge"));
    const int farm = AddFarm(QStringLiteral("Home"));
    AddPaddock(farm, QStringLiteral("North"), 10, 0, gauge);
    const int other = AddPaddock(farm, QStringLiteral("South"), 10, 0, 0);
    Exec(QStringLiteral("INSERT INTO Temperatures (ClientID, GaugeID, MonthNumber, MinReading, MaxReading) VALUES (1, %1, 5, 9, 19)").arg(gauge));
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
        TfrmEnvironConfigLists& lists = Lists(f);
        EXPECT_EQ(lists.edLocation->Text(), QString());
        Press(f, "btnLocation");
        EXPECT_EQ(lists.edLocation->Text(), QStringLiteral(" Adelaide"));
        EXPECT_EQ(lists.grdTemps->CellText(0, QStringLiteral("MinReading")).toDouble(), 1.5) << "the grid shows the new temperatures";
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("frmPickTendroLocation")).Do(PickLocation(QStringLiteral("Adelaide")));
    script.ExpectMessage(QStringLiteral("Do you wish to update the Latitude and Longitude settings for all Paddock")).Answer(mrYes);
    ShowEnvironConfigLists(epStations, true);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT TendroLocationID, Latitude, Longitude FROM RainGauges")), QStringList{QStringLiteral("2|-34.93|138.6")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, TendroLocationID, Latitude, Longitude FROM PdkStats ORDER BY Pdk")),
              (QStringList{QStringLiteral("North|2|-34.93|138.6"), QStringLiteral("South|NULL|NULL|NULL")}));
    QStringList expected{QStringLiteral("1|1.5|21"), QStringLiteral("2|2.5|22"), QStringLiteral("3|3.5|23")};
    for (int m = 4; m <= 12; ++m)
        expected << QStringLiteral("%1|NULL|NULL").arg(m);
    EXPECT_EQ(Temperatures(gauge), expected);
    (void)other;

    // Chosen again and answered No: the paddocks keep the place they have.
    Exec(QStringLiteral("UPDATE PdkStats SET Latitude = 1, Longitude = 2"));
    TTestScript again;
    again.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) { Press(f, "btnLocation"); }).Click(QStringLiteral("btnClose"));
    again.ExpectForm(QStringLiteral("frmPickTendroLocation")).Do(PickLocation(QStringLiteral("Adelaide")));
    again.ExpectMessage(QStringLiteral("Do you wish to update the Latitude and Longitude")).Answer(mrNo);
    ShowEnvironConfigLists(epStations, true);
    again.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Latitude, Longitude FROM PdkStats")), QStringList{QStringLiteral("1|2")});
}

// The station and its paddocks take a location together: the second paddock that cannot be written
// leaves the station, both paddocks and the temperatures as they were, and nothing more is asked.
TEST_F(ViticultureStation, AFailedLocationLeavesTheStationAndItsPaddocksAsTheyWere)
{
    AddLocation(2, QStringLiteral("Adelaide"), 540, -34.93, -138.6);
    AddDefaultTemps(QStringLiteral("Adelaide"), {1, 2, 3});
    const int gauge = AddStation(QStringLiteral("Home Gauge"));
    const int farm = AddFarm(QStringLiteral("Home"));
    AddPaddock(farm, QStringLiteral("North"), 10, 0, gauge);
    AddPaddock(farm, QStringLiteral("South"), 10, 0, gauge);
    const auto state = [this, gauge] {
        return Rows(QStringLiteral("SELECT TendroLocationID, Latitude, Longitude FROM RainGauges"))
               + Rows(QStringLiteral("SELECT Pdk, TendroLocationID FROM PdkStats ORDER BY Pdk")) + Temperatures(gauge);
    };
    const QStringList before = state();
    FailAt(QStringLiteral("PdkStats"), TWriteKind::Update, 2);
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
        Press(f, "btnLocation");
        EXPECT_EQ(Lists(f).edLocation->Text(), QString()) << "no location shown that was not stored";
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("frmPickTendroLocation")).Do(PickLocation(QStringLiteral("Adelaide")));
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
    ShowEnvironConfigLists(epStations, true);
    script.Verify();
    EXPECT_EQ(state(), before);
}

// The seventh default month that cannot be written leaves the station's temperatures as they were.
TEST_F(ViticultureStation, AFailedTemperatureCopyLeavesTheStationsMonths)
{
    AddDefaultTemps(QStringLiteral("Adelaide"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const int gauge = AddStation(QStringLiteral("Home Gauge"));
    Exec(QStringLiteral("INSERT INTO Temperatures (ClientID, GaugeID, MonthNumber, MinReading, MaxReading) VALUES (1, %1, 5, 9, 19)").arg(gauge));
    const QStringList before = Temperatures(gauge);
    FailAt(QStringLiteral("Temperatures"), TWriteKind::Insert, 7);
    TTestScript script;
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
    AddDefaultTemperatureRecordsForWeatherStation(gauge, QStringLiteral("GaugeID"), QStringLiteral("Adelaide"));
    script.Verify();
    EXPECT_EQ(Temperatures(gauge), before);

    // Outside viticulture-only mode nothing is touched.
    ProgramOptions.VitOnly = false;
    AddDefaultTemperatureRecordsForWeatherStation(gauge, QStringLiteral("GaugeID"), QString());
    EXPECT_EQ(Temperatures(gauge), before);
}

// A changed moth model date is noted at each post while it differs from the date the station was
// chosen with; the row is stored all the same.
TEST_F(ViticultureStation, AChangedMothDateIsNotedAtEveryPost)
{
    const int gauge = AddStation(QStringLiteral("Home Gauge"));
    Exec(QStringLiteral("UPDATE RainGauges SET LBAM = #9/20/2006#"));
    const QString note = QStringLiteral("The start of the Lightbrown Apple Moth has changed.");
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
        TfrmEnvironConfigLists& lists = Lists(f);
        for (const TDateTime date : {EncodeDate(2006, 9, 25), EncodeDate(2006, 9, 27)}) {
            lists.edLBAM->setFocus();
            lists.edLBAM->selectAll();
            SimulateTyping(lists.edLBAM, DateToStr(date));
            GridDriving::ClickNavigator(lists.Pages[epStations].Navigator, nbPost);
        }
        lists.edAvgRain->setFocus();
        lists.edAvgRain->selectAll();
        QTest::keyClicks(lists.edAvgRain, QStringLiteral("12"));
        GridDriving::ClickNavigator(lists.Pages[epStations].Navigator, nbPost);
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(note).Answer(mrOk);
    script.ExpectMessage(note).Answer(mrOk);
    script.ExpectMessage(note).Answer(mrOk);
    ShowEnvironConfigLists(epStations, true);
    script.Verify();
    EXPECT_EQ(Count(QStringLiteral("RainGauges"), QStringLiteral("LBAM = #9/27/2006# AND AvgRain = 12 AND GaugeID = %1").arg(gauge)), 1);
}

// "Calculate" takes the chosen station's long-term September and October, or the location's average
// rain without them, and last year's September and October.
TEST_F(ViticultureStation, CalculateTakesTheChosenStationsSpringRain)
{
    AddLocation(2, QStringLiteral("Adelaide"), 540, -34.93, 138.6);
    const int home = AddStation(QStringLiteral("Home Gauge"));
    const int creek = AddStation(QStringLiteral("Creek"));
    Exec(QStringLiteral("UPDATE RainGauges SET TendroLocationID = 2"));
    Exec(QStringLiteral("INSERT INTO LngtRmav (ClientID, GaugeID, Sep, Oct) VALUES (1, %1, 40.5, 30)").arg(creek));
    const int last = Year(Date()) - 1;
    AddMonthRow(creek, last, {0, 0, 0, 0, 0, 0, 0, 0, 11, 22});
    AddMonthRow(creek, last - 1, {0, 0, 0, 0, 0, 0, 0, 0, 100, 100});
    struct Case {
        const char* chosen;
        const char* stored;
    } cases[] = {{"Creek", "70.5|33"}, {"Home Gauge", "540|0"}};
    for (const Case& c : cases) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
            ClickItem(Lists(f).molWeatherStations, QStringLiteral("Home Gauge"));
            Press(f, "btnCalculate");
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("frmPickGauges")).Do([&c](TForm& f) {
            auto* list = FindControl<TComboBox>(&f, QStringLiteral("cbGauges"));
            list->UserSelect(list->Items().IndexOf(QLatin1String(c.chosen)));
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
        });
        ShowEnvironConfigLists(epStations, true);
        script.Verify();
        EXPECT_EQ(Rows(QStringLiteral("SELECT AvgRain, TotalRain FROM RainGauges WHERE GaugeID = %1").arg(home)), QStringList{QLatin1String(c.stored)})
            << c.chosen;
    }
}

// A station's model folder is its name without the characters a folder name cannot keep; names that
// leave nothing, or would lead out of the models' folder, have none.
TEST_F(ViticultureStation, TheStationFolderStaysInsideTheModelsFolder)
{
    const QString tendro = GetTendroDataPath();
    EXPECT_EQ(tendro, QDir::cleanPath(GetDatabasePath() + QStringLiteral("/Tendro")) + QLatin1Char('/'));
    const int gauge = AddStation(QStringLiteral("North/Block*2"));
    EXPECT_EQ(GetWeatherStationPath(gauge), tendro + QStringLiteral("NorthBlock2/"));
    EXPECT_TRUE(QDir(tendro + QStringLiteral("NorthBlock2")).exists());
    for (const char* name : {"..", "../Data", "  ", "\"<>\"", ". .", "a\\..\\..\\b"}) {
        const int id = AddStation(QLatin1String(name));
        try {
            GetWeatherStationPath(id);
            ADD_FAILURE() << name << " gave a folder";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unable to retrieve Folder name from Weather Station ID")) << name;
        }
    }
    EXPECT_EQ(QDir(tendro).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("NorthBlock2")});
    EXPECT_FALSE(DeleteStationFolder(tendro)) << "never the models' folder itself";
    EXPECT_FALSE(DeleteStationFolder(GetDatabasePath())) << "never outside it";
    EXPECT_TRUE(QDir(tendro).exists());
}

// After a station's delete its folder is offered: Yes removes the folder and what it holds, a link in
// it going as a link, its target kept; a declined delete offers nothing.
TEST_F(ViticultureStation, TheFolderOfADeletedStationIsOfferedAndOnlyItGoes)
{
    const int gauge = AddStation(QStringLiteral("North/Block*2"));
    AddStation(QStringLiteral("Creek"));
    const QString folder = GetWeatherStationPath(gauge);
    QDir().mkpath(folder + QStringLiteral("old"));
    QFile(folder + QStringLiteral("old/convert.ini")).open(QIODevice::WriteOnly);
    const QString outside = GetDatabasePath() + QStringLiteral("/keep.txt");
    {
        QFile keep(outside);
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("kept");
    }
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("link.txt")));
    ASSERT_TRUE(QFile::link(GetDatabasePath(), folder + QStringLiteral("data")));
    const auto deleteStation = [](TForm& f) {
        ClickItem(Lists(f).molWeatherStations, QStringLiteral("North/Block*2"));
        ChooseMenu(f, "miDeleteStation");
    };
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do(deleteStation).Click(QStringLiteral("btnClose"));
        script.ExpectMessage(QStringLiteral("Delete the Weather / Rainfall Station \"North/Block*2\"")).Answer(mrNo);
        ShowEnvironConfigLists(epStations, true);
        script.Verify();
    }
    EXPECT_TRUE(QDir(folder).exists()) << "declined";
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do(deleteStation).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Delete the Weather / Rainfall Station \"North/Block*2\"")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Do you wish to also delete the Weather Station folder..\n\n") + QDir::cleanPath(folder)).Answer(mrYes);
    ShowEnvironConfigLists(epStations, true);
    script.Verify();
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_TRUE(QFile::exists(outside)) << "a link's target stays";
    EXPECT_TRUE(QDir(GetDatabasePath()).exists());
    EXPECT_TRUE(QDir(GetTendroDataPath()).exists());
    EXPECT_EQ(Rows(QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{QStringLiteral("Creek")});
}
