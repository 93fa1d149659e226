// The environment lists driven with the mouse and the keys: names refused or stored as typed, the
// rules of a water source's units, the rows a new item starts with, deletes (a station's paddocks kept,
// a water source's valves and their paddock rows with it, a failure writing nothing), the delete
// right, the emitter mode and the station's temperatures.

#include "Rainfall/frmEnvironConfigLists.h"
#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Controls/kxDBDate.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"

#include <QApplication>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

using namespace ListsDriving;
using TestSupport::TWriteKind;

namespace {

class EnvironLists : public RainfallFixture {
protected:
    static TfrmEnvironConfigLists& Lists(TForm& f) { return dynamic_cast<TfrmEnvironConfigLists&>(f); }
    QStringList Pumps() { return Rows(QStringLiteral("SELECT Pump FROM PumpList ORDER BY PumpID")); }
};

} // namespace

TEST_F(EnvironLists, TheRulesOfAWaterSourcesUnits)
{
    RefreshUnitsList();
    struct Units {
        int shownWater, shownReport;
        bool metric;
        int water, report, stored;
    };
    for (const Units c : {Units{0, 0, true, UnitLitre, -999, UnitLitre}, Units{0, 0, false, UnitGallon, -999, UnitGallon},
                          Units{UnitMillimetre, 0, true, UnitMillimetre, -999, UnitKilolitre}, Units{UnitMillimetre, 0, false, UnitMillimetre, -999, UnitGallon},
                          Units{UnitMillimetre, UnitLitre, true, UnitMillimetre, UnitLitre, UnitLitre}, Units{UnitLitre, UnitMillimetre, true, UnitLitre,
                                                                                                          UnitMillimetre, UnitKilolitre}}) {
        int water = 0, report = 0;
        DefaultWaterUnits(c.shownWater, c.shownReport, c.metric, water, report);
        EXPECT_EQ(QStringLiteral("%1/%2").arg(water).arg(report), QStringLiteral("%1/%2").arg(c.water).arg(c.report)) << c.shownWater << ' ' << c.shownReport;
        EXPECT_EQ(ReportUnitFor(report, water, c.metric), c.stored) << c.shownWater << ' ' << c.shownReport << ' ' << c.metric;
    }
    struct Cost {
        const char* type;
        int water;
        bool emitters, valves, perKilolitre;
    };
    for (const Cost c : {Cost{"H", UnitMillimetre, true, true, false}, Cost{"h", UnitLitre, false, true, false}, Cost{"", UnitMillimetre, true, true, false},
                         Cost{"O", UnitMillimetre, false, false, true}, Cost{"o", UnitMillimetre + 1, false, false, true},
                         Cost{"O", UnitLitre, false, false, false}, Cost{"O", UnitLitre, true, false, true}, Cost{"O", UnitLitre, false, true, true}})
        EXPECT_EQ(CostIsPerKilolitre(QLatin1String(c.type), c.water, c.emitters, c.valves), c.perKilolitre)
            << c.type << ' ' << c.water << ' ' << c.emitters << c.valves;
}

// Names are compared without letter case and stored as typed; an empty one does nothing; a rename in
// other letter case only is ignored; nothing is written on a refusal.
TEST_F(EnvironLists, NamesAreRefusedInAnyCaseAndStoredAsTyped)
{
    struct Step {
        const char* action;   // "add", or "rename" of the item named
        const char* item;
        const char* typed;
        const char* message;  // the refusal, none for an accepted or empty name
        const char* pumps;    // the water sources after it, by key
    };
    const Step steps[] = {
        {"add", nullptr, "Bore 1", nullptr, "Bore 1"},
        {"add", nullptr, "bore 1", "Water Source \"bore 1\" already exists\n\nPlease try again.", "Bore 1"},
        {"add", nullptr, "   ", nullptr, "Bore 1"},
        {"add", nullptr, " Dam 2 ", nullptr, "Bore 1| Dam 2 "},
        {"rename", "Bore 1", "BORE 1", nullptr, "Bore 1| Dam 2 "},
        {"rename", "Bore 1", " dam 2 ", "Water Source \" dam 2 \" already exists\n\nPlease try again.", "Bore 1| Dam 2 "},
        {"rename", "Bore 1", "Creek Pump", nullptr, "Creek Pump| Dam 2 "},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.action) + " " + s.typed);
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([&s](TForm& f) {
            TfrmEnvironConfigLists& lists = Lists(f);
            if (QLatin1String(s.action) == QLatin1String("add"))
                Press(f, "btnAddWater");
            else
                ClickItem(lists.molWater, QLatin1String(s.item), true);
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("InputForm")).Do(TypeName(QLatin1String(s.typed)));
        if (s.message)
            script.ExpectMessage(QLatin1String(s.message)).WithCaption(QStringLiteral("Water Sources")).Answer(mrOk);
        ShowEnvironConfigLists(epWater, true);
        script.Verify();
        EXPECT_EQ(Pumps().join(QLatin1Char('|')), QLatin1String(s.pumps));
    }
}

// A new item's row as its page gives it, and a water source's units as the boxes show them.
TEST_F(EnvironLists, NewItemsStartWithTheirDefaults)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) { Press(f, "btnAddStations"); }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("InputForm")).Do(TypeName(QStringLiteral("Home Gauge")));
    ShowEnvironConfigLists(epStations, true);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT WeatherStationTypeID, SamplingInterval, AvgRain, TotalRain FROM RainGauges")), QStringList{QStringLiteral("4|10|0|0")})
        << "no station types ship: the fourth kind";
    EXPECT_EQ(Count(QStringLiteral("RainGauges"), QStringLiteral("LBAM = Date()")), 1) << "the moth model starts today";
    EXPECT_EQ(Count(QStringLiteral("Temperatures")), 0) << "outside viticulture-only mode a station gets no temperature rows";
    EXPECT_EQ(Count(QStringLiteral("WeatherStationTypes")), 0) << "the station types as shipped, none added";

    // A valve without water sources is fed by none; with them, by the lowest.
    ProgramOptions.UseValves = true;
    for (const char* valve : {"V1", "V2"}) {
        if (QLatin1String(valve) == QLatin1String("V2")) {
            AddPump(QStringLiteral("Dam"));
            AddPump(QStringLiteral("Bore"));
        }
        TTestScript valves;
        valves.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) { Press(f, "btnAddValves"); }).Click(QStringLiteral("btnClose"));
        valves.ExpectForm(QStringLiteral("InputForm")).Do(TypeName(QLatin1String(valve)));
        ShowEnvironConfigLists(epValves, false);
        valves.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Valve, PumpID, EmmiterType FROM Valves ORDER BY Valve")),
              (QStringList{QStringLiteral("V1|0|0"), QStringLiteral("V2|%1|0").arg(Scalar(QStringLiteral("SELECT MIN(PumpID) FROM PumpList")).toInt())}));
}

// Deleting a station through its page: declined, everything stays linked; confirmed, the paddocks stay
// without it and its rain and temperature rows go; a failure at its monthly rows writes nothing.
TEST_F(EnvironLists, AStationsDeleteKeepsItsPaddocks)
{
    TwoStationsWithPaddocks();
    const auto paddocks = [this] { return Rows(QStringLiteral("SELECT Pdk, GaugeId FROM PdkStats ORDER BY Pdk")); };
    const QStringList linked = paddocks();
    const auto deleteHome = [](TForm& f) {
        ClickItem(Lists(f).molWeatherStations, QStringLiteral("Home Gauge"));
        ChooseMenu(f, "miDeleteStation");
    };
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do(deleteHome).Click(QStringLiteral("btnClose"));
        script.ExpectMessage(QStringLiteral("Delete the Weather / Rainfall Station \"Home Gauge\"")).Answer(mrNo);
        ShowEnvironConfigLists(epStations, true);
    }
    EXPECT_EQ(paddocks(), linked) << "declined";
    {
        FailAt(QStringLiteral("MonthTot"), TWriteKind::Delete);
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do(deleteHome).Click(QStringLiteral("btnClose"));
        script.ExpectMessage(QStringLiteral("Delete the Weather / Rainfall Station \"Home Gauge\"")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
        ShowEnvironConfigLists(epStations, true);
    }
    EXPECT_EQ(paddocks(), linked) << "failed";
    EXPECT_EQ(Rows(QStringLiteral("SELECT Gauge FROM RainGauges ORDER BY Gauge")), (QStringList{QStringLiteral("Creek"), QStringLiteral("Home Gauge")}));
}

TEST_F(EnvironLists, ADeletedStationTakesItsRowsAndTheFirstStationIsShown)
{
    const int creek = TwoStationsWithPaddocks().Creek;
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
        TfrmEnvironConfigLists& lists = Lists(f);
        ClickItem(lists.molWeatherStations, QStringLiteral("Home Gauge"));
        ChooseMenu(f, "miDeleteStation");
        EXPECT_EQ(Names(lists.molWeatherStations), QStringList{QStringLiteral("Creek")});
        EXPECT_EQ(lists.Pages[epStations].Title->Caption(), QStringLiteral("Creek"));
        EXPECT_TRUE(lists.Deleted);
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Delete the Weather / Rainfall Station \"Home Gauge\"")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(mrYes);
    ShowEnvironConfigLists(epStations, true);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, GaugeId FROM PdkStats ORDER BY Pdk")),
              (QStringList{QStringLiteral("North|NULL"), QStringLiteral("South|%1").arg(creek)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT GaugeID FROM MonthTot")), QStringList{QString::number(creek)});
    EXPECT_EQ(Count(QStringLiteral("DayTotal")) + Count(QStringLiteral("Temperatures")), 0);
}

// A water source takes its valves with it, and their paddock rows: other valves keep theirs.
TEST_F(EnvironLists, ADeletedWaterSourceTakesItsValvesPaddockRows)
{
    ProgramOptions.UseValves = true;
    const int bore = AddPump(QStringLiteral("Bore 1"));
    const int dam = AddPump(QStringLiteral("Dam"));
    const int farm = AddFarm(QStringLiteral("Home"));
    const int north = AddPaddock(farm, QStringLiteral("North"), 12.5, 40);
    const int south = AddPaddock(farm, QStringLiteral("South"), 20, 10);
    const int v1 = AddValve(QStringLiteral("V1"), bore);
    const int v2 = AddValve(QStringLiteral("V2"), dam);
    AddValvePaddock(v1, north, 12.5, 40);
    AddValvePaddock(v1, south, 20, 10);
    AddValvePaddock(v2, south, 5, 3);
    ExecuteSQL(QStringLiteral("INSERT INTO IrriRecs (ClientID, JobNo, PdkID, PumpID, [Year], CropCode, AppRate) VALUES (1, 1, :Pdk, :Pump, '2005', 'W', 5)"),
               {{"Pdk", north}, {"Pump", bore}});
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
        ClickItem(Lists(f).molWater, QStringLiteral("Bore 1"));
        ChooseMenu(f, "miDeleteWater");
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Delete the Water Source \"Bore 1\"")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(mrYes);
    ShowEnvironConfigLists(epWater, true);
    script.Verify();
    EXPECT_EQ(Pumps(), QStringList{QStringLiteral("Dam")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Valve FROM Valves")), QStringList{QStringLiteral("V2")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ValveID, PdkID FROM ValvePdks")), QStringList{QStringLiteral("%1|%2").arg(v2).arg(south)})
        << "the deleted valve's paddock rows went with it";
    EXPECT_EQ(Count(QStringLiteral("IrriRecs")), 0);
}

// Without the delete right no list offers a delete, the valves' included.
TEST_F(EnvironLists, EveryDeleteNeedsTheDeleteRight)
{
    ProgramOptions.UseValves = true;
    AddValve(QStringLiteral("V1"), AddPump(QStringLiteral("Bore 1")));
    AddStation(QStringLiteral("Home Gauge"));
    for (const bool reporter : {false, true}) {
        SCOPED_TRACE(reporter ? "reporter" : "user");
        SetCommandLineParams(reporter ? QStringList{QStringLiteral("/reporter")} : QStringList{});
        UpdateUserIsAdmin();
        const auto restore = qScopeGuard([] {
            SetCommandLineParams({});
            UpdateUserIsAdmin();
            SetUserIsAdmin(true);
            GrantAllRecordRights();
        });
        for (int page : {epWater, epStations, epValves}) {
            TTestScript script;
            script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([reporter](TForm& f) {
                TfrmEnvironConfigLists& lists = Lists(f);
                EXPECT_EQ(lists.Current->Delete->Visible(), !reporter) << lists.Current->ItemKind.toStdString();
                EXPECT_TRUE(lists.Current->Rename->Visible());
            }).Click(QStringLiteral("btnClose"));
            ShowEnvironConfigLists(page, true);
        }
    }
    EXPECT_EQ(Count(QStringLiteral("Valves")), 1);
}

// In emitter mode the water list holds the emitters' source alone, and cannot add, rename or delete.
TEST_F(EnvironLists, EmitterModeListsTheEmittersSourceOnly)
{
    ProgramOptions.UseEmitter = true;
    AddPump(QStringLiteral("Bore 1"));
    AddPump(QStringLiteral("Emitters"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
        TfrmEnvironConfigLists& lists = Lists(f);
        EXPECT_EQ(Names(lists.molWater), QStringList{QStringLiteral("Emitters")});
        EXPECT_FALSE(lists.Pages[epWater].Add->Enabled());
        EXPECT_EQ(lists.molWater->PopupMenu(), nullptr);
        const QList<QWidget*> details{lists.edMake, lists.edType, lists.edDop, lists.edPressure, lists.cbUnitId};
        for (QWidget* w : details)
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(lists.cbHo->isEnabled());
        ClickItem(lists.molWater, QStringLiteral("Emitters"), true);  // no rename
    }).Click(QStringLiteral("btnClose"));
    ShowEnvironConfigLists(epWater, false);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pump FROM PumpList ORDER BY Pump")), (QStringList{QStringLiteral("Bore 1"), QStringLiteral("Emitters")}));
}

// The station's monthly temperatures: the month by name, its minimum typed into the grid, Tab to its
// maximum (the selection stays on a column that can be edited), Shift+Tab back to the minimum.
TEST_F(EnvironLists, AStationsTemperaturesAreTypedIntoItsGrid)
{
    const int gauge = AddStation(QStringLiteral("Home Gauge"));
    for (int m = 1; m <= 12; ++m)
        Exec(QStringLiteral("INSERT INTO Temperatures (ClientID, GaugeID, MonthNumber, MinReading, MaxReading) VALUES (1, %1, %2, 0, 0)").arg(gauge).arg(m));
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
        TfrmEnvironConfigLists& lists = Lists(f);
        TDBGrid* grid = lists.grdTemps;
        EXPECT_EQ(grid->CellText(0, QStringLiteral("Month")), QLocale().monthName(1));
        GridDriving::TypeInCell(grid, 0, QStringLiteral("MinReading"), QStringLiteral("4.5"));
        GridDriving::Key(Qt::Key_Tab);
        ASSERT_NE(grid->SelectedField(), nullptr);
        EXPECT_EQ(grid->SelectedField()->FieldName(), QStringLiteral("MaxReading")) << "Tab goes on to the maximum";
        // Typed where the keys go: the first opens the cell's editor.
        for (const QChar c : QStringLiteral("21"))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        GridDriving::Key(Qt::Key_Return);
        GridDriving::Key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(grid->SelectedField()->FieldName(), QStringLiteral("MinReading")) << "Shift+Tab comes back to the minimum";
    }).Click(QStringLiteral("btnClose"));
    ShowEnvironConfigLists(epStations, true);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT MonthNumber, MinReading, MaxReading FROM Temperatures WHERE MinReading <> 0 OR MaxReading <> 0")),
              QStringList{QStringLiteral("1|4.5|21")});
}
