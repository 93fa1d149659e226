// The road of a new user from the dataset a fresh install makes, through the forms alone, with the mouse
// and the keys, metric, in the horticulture edition started as the README says (valves switched on in
// Program Settings, the program started again): the farm
// Home with North (12.5 ha, 40 emitters) and South (20 ha), North given a new station typed as
// "north block"; the water source Bore 1 in litres and then millimetres, browsed; the valve V1 on Bore 1
// watering North and South chosen by double clicks, a serviced area above the paddock's refused; then,
// started again in a viticulture-only edition, a station added and renamed on its stations list and the
// paddock's station deleted, the paddock kept.

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/IrriPanel.h"
#include "Cropping/Entry/PadView.h"
#include "Rainfall/fmPdkValves.h"
#include "Rainfall/frmEnvironConfigLists.h"
#include "Setup/PdkStats.h"
#include "Setup/PdkStatsPanels.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/kxTreeView.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"
#include "tests/Support/EditionStart.h"

#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace ListsDriving;

namespace {

class RainfallRoad : public RainfallFixture {
protected:
    RainfallRoad() { FromInstall = true; }
    void SetUp() override
    {
        RainfallFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The horticulture edition, whose paddocks carry their emitters, started as the README's row
        // says: its edition file, its Program Settings made through the dialog, a new start.
        const EditionStart::TEditionRow row = EditionStart::ReadmeEdition(QStringLiteral("Horticulture"));
        Edition = EditionStart::StartEdition(row);
        Main = ShowMainWindow();
        EditionStart::TakeSteps(row, Main);
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        Edition.reset();
        RainfallFixture::TearDown();
    }
    // A main-window entry clicked.
    void Run(const char* item)
    {
        auto* entry = dynamic_cast<TMenuItem*>(Main->FindComponent(QString::fromLatin1(item)));
        ASSERT_NE(entry, nullptr) << item;
        EditionStart::RunReachable(Main, entry->Caption().remove(QLatin1Char('&')));
    }
    static void TypeInto(QWidget* w, const QString& text)
    {
        ASSERT_NE(w, nullptr);
        GridDriving::Activate(w);
        w->setFocus();
        if (auto* line = dynamic_cast<QLineEdit*>(w))
            line->selectAll();
        QTest::keyClicks(w, text);
    }
    // The entry of that name chosen in the drop-down list, as a person chooses it.
    static void PickByName(TwwDBComboBox* combo, const QString& name)
    {
        ASSERT_NE(combo, nullptr);
        int index = -1;
        for (int i = 0; i < combo->Items().Count(); ++i)
            if (combo->DisplayText(i) == name)
                index = i;
        ASSERT_GE(index, 0) << name.toStdString() << " is not offered by " << combo->Name().toStdString();
        GridDriving::Activate(combo);
        combo->setFocus();
        combo->UserSelect(index);
        EXPECT_EQ(combo->Text(), name) << combo->Name().toStdString();
    }
    static TfrmEnvironConfigLists& Lists(TForm& f) { return dynamic_cast<TfrmEnvironConfigLists&>(f); }
    TScafoldForm* Main = nullptr;
    std::unique_ptr<EditionStart::TProgramFolder> Edition;
};

} // namespace

TEST_F(RainfallRoad, WaterSourcesValvesAndStationsFromAFreshInstall)
{
    const int stationTypes = Count(QStringLiteral("WeatherStationTypes"));
    ASSERT_EQ(Count(QStringLiteral("PumpList")) + Count(QStringLiteral("RainGauges")) + Count(QStringLiteral("PdkStats")), 0) << "a fresh dataset";

    // The README's Settings (2): irrigation volumes and costs by valves, in force since the new start.
    ASSERT_TRUE(ProgramOptions.UseValves);
    ASSERT_TRUE(ProgramOptions.Horticulture);

    // The farm, its paddocks, North's emitters and a new station for North from its details.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
            auto& list = dynamic_cast<TPdkStatsForm&>(f);
            ClickFormButton(f, QStringLiteral("btnNewFarm"));
            ClickFormButton(f, QStringLiteral("btnNewPdk"));
            ClickFormButton(f, QStringLiteral("btnNewPdk"));
            RoadDriving::ClickPaddock(list, QStringLiteral("Home"), QStringLiteral("North"));
            ASSERT_EQ(list.SelectedPaddock(), QStringLiteral("North"));
            TypeInto(list.DetailPanels->edTotalEmmitters, QStringLiteral("40"));
            GridDriving::Click(list.DetailPanels->btnNewGauge);
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) { TypeInto(FindControl<TEdit>(&f, QStringLiteral("edFarm")), QStringLiteral("Home")); })
            .Click(QStringLiteral("btOK"));
        for (const auto& [name, size] : {std::pair{"North", "12.5"}, std::pair{"South", "20"}})
            script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([name, size](TForm& f) {
                TypeInto(FindControl<TEdit>(&f, QStringLiteral("edPdk")), QString::fromLatin1(name));
                TypeInto(FindControl<TEdit>(&f, QStringLiteral("edSize")), QString::fromLatin1(size));
            }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("frmRainGaugeMaint")).Do([](TForm& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Add a Weather Station"));
            auto* edit = FindControl<TDBEdit>(&f, QStringLiteral("edStation"));
            TypeInto(edit, QStringLiteral("north block"));
            EXPECT_EQ(edit->Text(), QStringLiteral("North Block"));
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
        });
        Main->RunCommand(Main->CommandOf(QStringLiteral("FarmPdk")), nullptr);
        script.Verify();
    }
    const int northBlock = Scalar(QStringLiteral("SELECT GaugeID FROM RainGauges WHERE Gauge = 'North Block'")).toInt();
    ASSERT_GT(northBlock, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, AArea, TotalEmmitters, GaugeId FROM PdkStats ORDER BY Pdk")),
              (QStringList{QStringLiteral("North|12.5|40|%1").arg(northBlock), QStringLiteral("South|20|NULL|NULL")}));

    // "Irrigation Water Sources List...": Bore 1 in litres, then in millimetres, browsed.
    QStringList browsed;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
            TfrmEnvironConfigLists& lists = Lists(f);
            EXPECT_EQ(f.Caption(), QStringLiteral("Water Sources"));
            EXPECT_FALSE(lists.Pages[epStations].Sheet->TabVisible());
            EXPECT_TRUE(lists.Pages[epValves].Sheet->TabVisible()) << "valves are in use";
            Press(f, "btnAddWater");
            EXPECT_EQ(Names(lists.molWater), QStringList{QStringLiteral("Bore 1")});
            EXPECT_EQ(lists.Pages[epWater].Title->Caption(), QStringLiteral("Bore 1"));
            // With the report units left empty, litres report in litres and millimetres in kilolitres.
            const auto clearReportUnits = [&lists] {
                GridDriving::Activate(lists.cbReportUnitID);
                lists.cbReportUnitID->setFocus();
                QTest::keyClick(lists.cbReportUnitID, Qt::Key_Delete);
                EXPECT_TRUE(lists.tblPumps->FieldByName("ReportUnitID")->IsNull());
                EXPECT_EQ(lists.cbReportUnitID->Text(), QString());
            };
            clearReportUnits();
            PickByName(lists.cbUnitId, QStringLiteral("Litres"));
            EXPECT_EQ(lists.lbOutputUnit->Caption(), QStringLiteral("Litres / Hour"));
            EXPECT_EQ(lists.tblPumps->FieldByName("ReportUnitID")->AsInteger(), UnitLitre);
            clearReportUnits();
            PickByName(lists.cbUnitId, QStringLiteral("Millimetres"));
            EXPECT_EQ(lists.tblPumps->FieldByName("ReportUnitID")->AsInteger(), UnitKilolitre);
            EXPECT_EQ(lists.cbReportUnitID->Text(), QStringLiteral("KiloLitres"));
            TypeInto(lists.edMake, QStringLiteral("Grundfos"));
            Press(f, "btnBrowseWater");
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("InputForm")).Do(TypeName(QStringLiteral("Bore 1")));
        script.ExpectForm(QStringLiteral("BrowseViewForm")).Do([&browsed](TForm& f) {
            TDataSet* ds = static_cast<TBrowseViewForm&>(f).Source->DataSet();
            for (ds->First(); !ds->Eof(); ds->Next())
                browsed << ds->FieldByName("Pump")->AsString() + QLatin1Char('|') + ds->FieldByName("Make")->AsString();
            ClickFormButton(f, QStringLiteral("CloseButton"));
        });
        Run("Pump1");
        script.Verify();
    }
    EXPECT_EQ(browsed, QStringList{QStringLiteral("Bore 1|Grundfos")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pump, UnitID, ReportUnitID, Ho, Make FROM PumpList")), QStringList{QStringLiteral("Bore 1|31|7|H|Grundfos")});

    // The valve V1 on Bore 1 watering North and South; 13 ha serviced on North's 12.5 is refused.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
            TfrmEnvironConfigLists& lists = Lists(f);
            ClickTab(lists.PageControl, QStringLiteral("Irrigation Valves"));
            ASSERT_EQ(lists.Current, &lists.Pages[epValves]);
            EXPECT_FALSE(lists.btnAddRemovePdks->Enabled()) << "no valve yet";
            Press(f, "btnAddValves");
            PickByName(lists.cbValvePump, QStringLiteral("Bore 1"));
            EXPECT_EQ(lists.lbEmmiterOutputUnit->Caption(), QStringLiteral("Litres / Hour"));
            EXPECT_EQ(lists.rgEmmiterType->ItemIndex(), 0) << "drippers";
            ASSERT_TRUE(lists.btnAddRemovePdks->Enabled());
            Press(f, "btnAddRemovePdks");
            TDBGrid* grid = lists.grdPdks;
            ASSERT_EQ(lists.qryPdks->RecordCount(), 2);
            EXPECT_EQ(grid->CellText(0, QStringLiteral("Pdk")) + QLatin1Char('|') + grid->CellText(0, QStringLiteral("Emmiters")), QStringLiteral("North|40"));
            GridDriving::TypeInCell(grid, 0, QStringLiteral("Area"), QStringLiteral("13"));
            GridDriving::Key(Qt::Key_Return);
            // Leaving the row posts it: refused, the area is the paddock's again.
            GridDriving::Key(Qt::Key_Down);
            EXPECT_EQ(lists.qryPdks->FieldByName("Area")->AsFloat(), 12.5) << "set back to the paddock's area";
            EXPECT_EQ(grid->CellText(0, QStringLiteral("Area")), QStringLiteral("12.5"));
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("InputForm")).Do(TypeName(QStringLiteral("V1")));
        script.ExpectForm(QStringLiteral("fmPdkValves")).Do([](TForm& f) {
            auto& chooser = dynamic_cast<TfmPdkValves&>(f);
            EXPECT_EQ(chooser.paTitle->Caption(), QStringLiteral("Paddocks serviced by V1"));
            for (const char* paddock : {"Home / North", "Home / South"}) {
                TListView* master = chooser.lvSource;
                int index = -1;
                for (int i = 0; i < master->ItemCount(); ++i)
                    if (master->ItemCaption(i) == QLatin1String(paddock))
                        index = i;
                ASSERT_GE(index, 0) << paddock;
                GridDriving::Activate(master);
                const QPoint at = master->ItemRect(index).center();
                QTest::mouseClick(master->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(master->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            }
            EXPECT_EQ(chooser.lvDestination->ItemCount(), 2);
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QStringLiteral("The irrigated area can not be greater than the total area!")).Answer(mrOk);
        Run("Pump1");
        script.Verify();
    }
    const int bore = Scalar(QStringLiteral("SELECT PumpID FROM PumpList")).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Valve, PumpID, EmmiterType FROM Valves")), QStringList{QStringLiteral("V1|%1|0").arg(bore)});
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkStats.Pdk, ValvePdks.Area, ValvePdks.Emmiters FROM ValvePdks INNER JOIN PdkStats ON ValvePdks.PdkID = "
                                  "PdkStats.PdkID ORDER BY PdkStats.Pdk")),
              (QStringList{QStringLiteral("North|12.5|40"), QStringLiteral("South|20|0")}));

    // "Weather and Rainfall Stations List...", the viticulture-only editions' entry: the program started
    // again on the same dataset in the Maxilune edition, as the README says, the entry chosen from its
    // main window; a station added and renamed, and North's deleted.
    delete Main;
    Main = nullptr;
    Edition.reset();
    const EditionStart::TEditionRow vineyard = EditionStart::ReadmeEdition(QStringLiteral("Viticulture-only, Maxilune"));
    Edition = EditionStart::StartEdition(vineyard);
    Main = ShowMainWindow();
    EditionStart::TakeSteps(vineyard, Main);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ProgramOptions.VitOnly);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
            TfrmEnvironConfigLists& lists = Lists(f);
            EXPECT_EQ(f.Caption(), QStringLiteral("Weather and Rainfall Stations"));
            EXPECT_FALSE(lists.Pages[epWater].Sheet->TabVisible());
            EXPECT_FALSE(lists.btnHelp->isVisible());
            EXPECT_EQ(Names(lists.molWeatherStations), QStringList{QStringLiteral("North Block")});
            Press(f, "btnAddStations");
            ClickItem(lists.molWeatherStations, QStringLiteral("Creek Gauge"), true);
            EXPECT_EQ(Names(lists.molWeatherStations), (QStringList{QStringLiteral("Hill Gauge"), QStringLiteral("North Block")}));
            ClickItem(lists.molWeatherStations, QStringLiteral("North Block"));
            EXPECT_EQ(lists.lbAvgRainUnit->Caption(), QStringLiteral("mm."));
            ChooseMenu(f, "miDeleteStation");
            EXPECT_EQ(Names(lists.molWeatherStations), QStringList{QStringLiteral("Hill Gauge")});
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("InputForm")).Do(TypeName(QStringLiteral("Creek Gauge")));
        script.ExpectForm(QStringLiteral("InputForm")).Do(TypeName(QStringLiteral("Hill Gauge")));
        script.ExpectMessage(QStringLiteral("Delete the Weather / Rainfall Station \"North Block\"")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(mrYes);
        // A viticulture-only edition keeps a model folder per station, offered for deletion with it.
        script.ExpectMessage(QStringLiteral("Do you wish to also delete the Weather Station folder..")).Answer(mrYes);
        EditionStart::RunReachable(Main, QStringLiteral("Weather and Rainfall Stations List..."));
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Gauge, SamplingInterval, WeatherStationTypeID FROM RainGauges")), QStringList{QStringLiteral("Hill Gauge|10|4")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, GaugeId FROM PdkStats ORDER BY Pdk")), (QStringList{QStringLiteral("North|NULL"), QStringLiteral("South|NULL")}))
        << "North stays, without its station";
    EXPECT_EQ(Count(QStringLiteral("WeatherStationTypes")), stationTypes) << "the station types as shipped";
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT ClientID FROM PdkStats")), QStringList{QString::number(StartClientID())})
        << "the paddocks are the current dataset's (on the server, the business unit the installation made)";
}

// The road of a grower watering a block by its valve, from the dataset a fresh install makes, in the
// horticulture edition started as the README says: the farm Home with Block A (5 ha, 5,000 emitters),
// the water source Bore in litres, 20,000 litres an hour at $15 an hour, and the valve V1 on the bore,
// its emitters putting out 4 litres an hour, watering Block A; then in the paddock activities diary
// the irrigation of 12 March 2026 recorded by the valve for 3 hours. By hand: 5,000 emitters at 4
// litres give 20,000 litres an hour, 60,000 litres in 3 hours, which lie 1.2 mm deep on 5 ha (60
// kilolitres x 0.1 / 5 ha); the bore costs $45 for 3 hours at $15, $9 a hectare.
TEST_F(RainfallRoad, AnIrrigationByValveWithItsLitresAndMillimetresFromAFreshInstall)
{
    WizardData = TWizardData();
    const auto clearWizard = qScopeGuard([] { WizardData = TWizardData(); });
    ASSERT_TRUE(ProgramOptions.UseValves) << "the README's Settings (2)";
    ASSERT_TRUE(ProgramFlags.HorticultureFlag) << "the edition's horticulture, settled at the start";
    ASSERT_EQ(Count(QStringLiteral("PdkStats")) + Count(QStringLiteral("PumpList")) + Count(QStringLiteral("IrriRecs")), 0) << "a fresh dataset";

    // The farm and its block with the block's emitters.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
            auto& list = dynamic_cast<TPdkStatsForm&>(f);
            ClickFormButton(f, QStringLiteral("btnNewFarm"));
            ClickFormButton(f, QStringLiteral("btnNewPdk"));
            RoadDriving::ClickPaddock(list, QStringLiteral("Home"), QStringLiteral("Block A"));
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            TypeInto(list.DetailPanels->edTotalEmmitters, QStringLiteral("5000"));
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) { TypeInto(FindControl<TEdit>(&f, QStringLiteral("edFarm")), QStringLiteral("Home")); })
            .Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([](TForm& f) {
            TypeInto(FindControl<TEdit>(&f, QStringLiteral("edPdk")), QStringLiteral("Block A"));
            TypeInto(FindControl<TEdit>(&f, QStringLiteral("edSize")), QStringLiteral("5"));
        }).Click(QStringLiteral("btOK"));
        Main->RunCommand(Main->CommandOf(QStringLiteral("FarmPdk")), nullptr);
        script.Verify();
    }
    ASSERT_EQ(Rows(QStringLiteral("SELECT Pdk, AArea, TotalEmmitters FROM PdkStats")), QStringList{QStringLiteral("Block A|5|5000")});

    // "Irrigation Water Sources List...": the bore, then the valve on it watering Block A.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
            TfrmEnvironConfigLists& lists = Lists(f);
            Press(f, "btnAddWater");
            PickByName(lists.cbUnitId, QStringLiteral("Litres"));
            TypeInto(lists.edOutput, QStringLiteral("20000"));
            TypeInto(lists.edCost, QStringLiteral("15"));
            EXPECT_EQ(lists.cbHo->Text(), QStringLiteral("per Hour"));
            ClickTab(lists.PageControl, QStringLiteral("Irrigation Valves"));
            Press(f, "btnAddValves");
            PickByName(lists.cbValvePump, QStringLiteral("Bore"));
            TypeInto(lists.edEmmiterOutput, QStringLiteral("4"));
            Press(f, "btnAddRemovePdks");
            ASSERT_EQ(lists.qryPdks->RecordCount(), 1);
            EXPECT_EQ(lists.grdPdks->CellText(0, QStringLiteral("Emmiters")), QStringLiteral("5000")) << "the block's emitters";
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("InputForm")).Do(TypeName(QStringLiteral("Bore")));
        script.ExpectForm(QStringLiteral("InputForm")).Do(TypeName(QStringLiteral("V1")));
        script.ExpectForm(QStringLiteral("fmPdkValves")).Do([](TForm& f) {
            auto& chooser = dynamic_cast<TfmPdkValves&>(f);
            TListView* master = chooser.lvSource;
            ASSERT_EQ(master->ItemCount(), 1);
            GridDriving::Activate(master);
            const QPoint at = master->ItemRect(0).center();
            QTest::mouseClick(master->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(master->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            EXPECT_EQ(chooser.lvDestination->ItemCount(), 1);
        }).Click(QStringLiteral("btOK"));
        Run("Pump1");
        script.Verify();
    }
    const int bore = Scalar(QStringLiteral("SELECT PumpID FROM PumpList")).toInt();
    ASSERT_EQ(Rows(QStringLiteral("SELECT Pump, UnitID, Output, Ho, Cost FROM PumpList")), QStringList{QStringLiteral("Bore|6|20000|H|15")});
    ASSERT_EQ(Rows(QStringLiteral("SELECT Valve, PumpID, EmmiterOutput FROM Valves")), QStringList{QStringLiteral("V1|%1|4").arg(bore)});

    // The diary: "Irrigation" of 12 March 2026; its area page offers the valves, V1 clicked, which
    // brings Block A; the irrigation page has the valve's row, its hours typed.
    const TDateTime watered = EncodeDate(2026, 3, 12);
    TPadViewForm* view = DiaryDriving::OpenDiary(Main);
    ASSERT_NE(view, nullptr);
    QMap<QString, QString> shown;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            DiaryDriving::StartJob(wizard, QStringLiteral("Irrigation"), {QStringLiteral("Irrigation")}, watered);
            EXPECT_TRUE(WizardData.RecordByValves) << "the irrigation operation records by valve";
            auto* areas = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(areas, nullptr) << "the area page follows the first page";
            ASSERT_TRUE(areas->tbsValves->TabVisible()) << "the valves are offered";
            if (!areas->moValves->isVisible())
                areas->pgSourceAreas->UserChangePage(areas->tbsValves);
            TMultiOutline* valves = areas->moValves;
            int row = -1;
            for (int i = 1; i <= valves->ItemCount() && row < 0; ++i)
                if (valves->Items(i)->Text() == QLatin1String("V1"))
                    row = valves->GetRowOfNode(valves->Items(i));
            ASSERT_GE(row, 0) << "V1 among the valves";
            GridDriving::Activate(valves);
            QTest::mouseClick(valves->viewport(), Qt::LeftButton, Qt::NoModifier, valves->RowRect(row).center());
            ASSERT_EQ(areas->SelectedCount(), 1) << "the valve brings its block";
            GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
            auto* page = WizardForm ? dynamic_cast<TIrriPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(page, nullptr) << "the irrigation page";
            ASSERT_EQ(page->Mode(), TIrriPanelForm::imValve);
            ASSERT_EQ(page->NewRecs->RecordCount(), 1) << "the valve's row";
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Hours"), QStringLiteral("3"));
            GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
            for (const char* column : {"ValveID", "Output", "TotOp", "AppRate", "TotCst", "CostHa"})
                shown[QLatin1String(column)] = page->Selections->CellText(0, QLatin1String(column));
            GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
            GridDriving::Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
        });
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        GridDriving::Click(view->Add);
        script.Verify();
    }
    delete view;
    EXPECT_EQ(shown.value(QStringLiteral("ValveID")), QStringLiteral("V1"));
    EXPECT_EQ(shown.value(QStringLiteral("Output")), QStringLiteral("20000 L / Hr"));
    EXPECT_EQ(shown.value(QStringLiteral("TotOp")), QStringLiteral("60000 L"));
    EXPECT_EQ(shown.value(QStringLiteral("AppRate")), QStringLiteral("1.2 mm."));
    EXPECT_EQ(shown.value(QStringLiteral("TotCst")).left(6), QStringLiteral("$45.00"));
    EXPECT_EQ(shown.value(QStringLiteral("CostHa")), QStringLiteral("$9.00"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkStats.Pdk, IrriRecs.ValveID, IrriRecs.PumpID, IrriRecs.Hours, IrriRecs.UnitID, ROUND(IrriRecs.Output, 6), "
                                  "ROUND(IrriRecs.TotOp, 6), ROUND(IrriRecs.AppRate, 6), ROUND(IrriRecs.TotCst, 6) FROM IrriRecs INNER JOIN PdkStats "
                                  "ON IrriRecs.PdkID = PdkStats.PdkID")),
              QStringList{QStringLiteral("Block A|%1|%2|3|6|20000|60000|1.2|45")
                              .arg(Scalar(QStringLiteral("SELECT ValveID FROM Valves")).toInt())
                              .arg(bore)})
        << "the record in litres, its depth and its cost";
}
