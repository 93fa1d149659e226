// The irrigation page: a job over two paddocks posted record by record with each area's share of the
// water and cost, by pumps, by emitters and by valves; the depth from water and back, rate pumps, the
// key of the work rows and the notice about valves that no longer exist.

#include "Cropping/Entry/IrriPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Support/GridDriving.h"

#include <QScopeGuard>

namespace {

// A bore of 50 kilolitres an hour at 20 an hour, a pump priced per kilolitre, a rate pump laying 5 mm
// an hour, a pump of unknown output and the "Emitters" pump at 2 a kilolitre.
class IrriFixture : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetIsMetric(true);
        CreateGlobalAreaUnitObject();
        AddPump(71, "Bore", 50, IrriCalc::unKilolitre, "H", 20);
        AddPump(72, "River", 100, IrriCalc::unKilolitre, "O", 0.5);
        AddPump(73, "Pivot", 5, IrriCalc::unRateMetric, "H", 10);
        Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, UnitID, Ho, Cost) VALUES (1, 74, 'Dam', 7, 'H', 12)"));
        AddPump(75, "Emitters", 0, IrriCalc::unLitre, "O", 2);
        AddPump(76, "Well", 1000, IrriCalc::unUSGallon, "H", 20);
    }
    void TearDown() override
    {
        ProgramOptions.UseEmitter = ProgramOptions.UseValves = false;
        ProgramFlags.HorticultureFlag = false;
        WizardData.RecordByValves = false;
        SetIsMetric(true);
        CreateGlobalAreaUnitObject();
        PadWizardFixture::TearDown();
    }
    void AddPump(int id, const char* name, double output, int unit, const char* costType, double cost)
    {
        Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, Output, UnitID, Ho, Cost) VALUES (1, %1, '%2', %3, %4, '%5', %6)")
                 .arg(id)
                 .arg(QString::fromLatin1(name))
                 .arg(output)
                 .arg(unit)
                 .arg(QString::fromLatin1(costType))
                 .arg(cost));
    }
    static double Value(TDataSet* rows, const char* field) { return rows->FieldByName(QString::fromLatin1(field))->AsFloat(); }
    static TIrriPanelForm* IrriPage() { return WizardForm ? dynamic_cast<TIrriPanelForm*>(WizardForm->CurrentForm.data()) : nullptr; }
    // The wizard from its first page over the area page to the irrigation page.
    void ToIrrigationPage(TForm& wizard)
    {
        ChooseOperation(wizard, QStringLiteral("Irrigation"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Irrigation"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        PassAreaPage(wizard);
    }
    // Runs the wizard: the script's page step, then Finish.
    void RunWizard(const std::function<void(TForm&, TIrriPanelForm&)>& onPage)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToIrrigationPage(wizard);
            TIrriPanelForm* page = IrriPage();
            ASSERT_NE(page, nullptr) << "the irrigation page follows the area page";
            onPage(wizard, *page);
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime date = EncodeDate(2005, 3, 1);
        EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
        script.Verify();
    }
    QStringList Posted()
    {
        return Rows(QStringLiteral("SELECT PdkID, PumpID, Area, Hours, UnitID, ROUND(Output, 6), ROUND(TotOp, 6), ROUND(AppRate, 6), ROUND(TotCst, 6) "
                                   "FROM IrriRecs ORDER BY PdkID"));
    }
};

using IrriRoad = IrriFixture;

TEST_F(IrriRoad, PumpWaterAndCostAreSharedByWorkedArea)
{
    QString season;
    RunWizard([&](TForm&, TIrriPanelForm& page) {
        season = WizardData.Year;
        EXPECT_EQ(page.Mode(), TIrriPanelForm::imPump);
        EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 40);
        QStringList offered;
        for (int i = 0; i < page.KeyCombo->Items().Count(); ++i)
            offered << page.KeyCombo->DisplayText(i);
        EXPECT_FALSE(offered.contains(QStringLiteral("Emitters"))) << "the emitters' pseudo-pump is not a pump to choose";
        EXPECT_FALSE(page.AllocateCosts1->Visible()) << "irrigation carries no costs to later seasons";
        EXPECT_FALSE(page.NewEditPaddocks1->Visible());
        TDataSet* rows = page.NewRecs;
        rows->Append();
        rows->FieldByName("PumpID")->SetAsInteger(71);
        EXPECT_DOUBLE_EQ(Value(rows, "Hours"), 1) << "a pump starts at an hour";
        rows->FieldByName("Hours")->SetAsFloat(4);
        EXPECT_DOUBLE_EQ(Value(rows, "Output"), 50);
        EXPECT_DOUBLE_EQ(Value(rows, "TotOp"), 200);
        EXPECT_DOUBLE_EQ(Value(rows, "AppRate"), 0.5) << "200 kL over 40 ha";
        EXPECT_DOUBLE_EQ(Value(rows, "AppRatePerHour"), 0.125);
        EXPECT_DOUBLE_EQ(Value(rows, "TotCst"), 80) << "4 hours at 20";
        EXPECT_DOUBLE_EQ(Value(rows, "CostHa"), 2);
        rows->Post();
        EXPECT_EQ(page.Selections->CellText(0, QStringLiteral("TotCst")).right(4), QStringLiteral(" (H)"));
        EXPECT_EQ(page.Selections->CellText(0, QStringLiteral("AppRate")), QStringLiteral("0.5 mm."));
    });
    EXPECT_EQ(Posted(), (QStringList{QStringLiteral("21|71|30|4|7|50|150|0.5|60"), QStringLiteral("22|71|10|4|7|50|50|0.5|20")}))
        << "each area its share of the water and cost, never the whole twice";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Irrigation FROM FPYStats WHERE [Year] = '%1' ORDER BY PdkID").arg(season)),
              (QStringList{QStringLiteral("21|60"), QStringLiteral("22|20")}));
}

TEST_F(IrriRoad, EmittersGiveEachPaddockItsOwnWaterAndCost)
{
    ProgramOptions.UseEmitter = true;
    Exec(QStringLiteral("UPDATE PdkStats SET EmitterOutput = 2, TotalEmmitters = 1000 WHERE PdkID = 21"));
    Exec(QStringLiteral("UPDATE PdkStats SET EmitterOutput = 4, TotalEmmitters = 3000 WHERE PdkID = 22"));
    RunWizard([&](TForm&, TIrriPanelForm& page) {
        EXPECT_EQ(page.Mode(), TIrriPanelForm::imEmitter);
        TDataSet* rows = page.NewRecs;
        ASSERT_EQ(rows->RecordCount(), 1) << "one row on the emitters";
        EXPECT_EQ(rows->FieldByName("PumpID")->AsInteger(), 75);
        EXPECT_TRUE(rows->FieldByName("PumpID")->ReadOnly());
        EXPECT_TRUE(page.NewEditPaddocks1->Visible());
        rows->Edit();
        rows->FieldByName("Hours")->SetAsFloat(5);
        EXPECT_DOUBLE_EQ(Value(rows, "TotOp"), 70000) << "(1000 x 2 + 3000 x 4) litres an hour for 5 hours";
        EXPECT_DOUBLE_EQ(Value(rows, "TotCst"), 140) << "70 kL at 2";
        rows->Post();
        EXPECT_EQ(page.Selections->CellText(0, QStringLiteral("AppRate")), QStringLiteral("Various"));
    });
    EXPECT_EQ(Posted(), (QStringList{QStringLiteral("21|75|30|5|6|2000|10000|0.033333|20"),
                                     QStringLiteral("22|75|10|5|6|12000|60000|0.6|120")}))
        << "water by each paddock's emitters, costs 1 : 6";
}

// Valves in use but this job by pump (an operation not recorded by valve): one area's emitters give
// the pump's output an hour, and an area without emitters takes the pump's own output, never none.
TEST_F(IrriRoad, WithValvesInUseAPumpOnOneAreaRunsAtItsEmittersOrItsOwnOutput)
{
    ProgramOptions.UseValves = true;
    AreaPaddocks = {21};
    struct Case {
        const char* what;
        const char* emitters; // the paddock's emitter output and count
        double output, water, depth;
    };
    const Case cases[] = {{"no emitters: the bore's 50 kL an hour", "NULL, NULL", 50, 200, 200 * 0.1 / 30},
                          {"1000 emitters of 2 L an hour", "2, 1000", 2, 8, 8 * 0.1 / 30}};
    for (const Case& c : cases) {
        Exec(QStringLiteral("UPDATE PdkStats SET EmitterOutput = %1 WHERE PdkID = 21").arg(QString::fromLatin1(c.emitters).section(',', 0, 0)));
        Exec(QStringLiteral("UPDATE PdkStats SET TotalEmmitters = %1 WHERE PdkID = 21").arg(QString::fromLatin1(c.emitters).section(',', 1, 1)));
        Exec(QStringLiteral("DELETE FROM IrriRecs"));
        RunWizard([&](TForm&, TIrriPanelForm& page) {
            EXPECT_EQ(page.Mode(), TIrriPanelForm::imPump) << c.what;
            TDataSet* rows = page.NewRecs;
            rows->Append();
            rows->FieldByName("PumpID")->SetAsInteger(71);
            rows->FieldByName("Hours")->SetAsFloat(4);
            EXPECT_DOUBLE_EQ(Value(rows, "Output"), c.output) << c.what;
            EXPECT_DOUBLE_EQ(Value(rows, "TotOp"), c.water) << c.what;
            EXPECT_NEAR(Value(rows, "AppRate"), c.depth, 1e-9) << c.what;
            EXPECT_DOUBLE_EQ(Value(rows, "TotCst"), 80) << "4 hours at 20: " << c.what;
            rows->Post();
        });
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ROUND(TotOp, 6) FROM IrriRecs")), QStringList{QStringLiteral("21|%1").arg(c.water)}) << c.what;
    }
}

// Irrigation by valves: one row per valve; each paddock under it takes its emitters' part.
TEST_F(IrriRoad, AValveSharesByTheEmittersOfItsPaddocks)
{
    Exec(QStringLiteral("INSERT INTO Valves (ClientID, ValveID, Valve, PumpID, EmmiterOutput) VALUES (1, 81, 'East', 72, 2)"));
    Exec(QStringLiteral("INSERT INTO ValvePdks (ClientID, ValveID, PdkID, Area, Emmiters) VALUES (1, 81, 21, 30, 600)"));
    Exec(QStringLiteral("INSERT INTO ValvePdks (ClientID, ValveID, PdkID, Area, Emmiters) VALUES (1, 81, 22, 10, 400)"));
    ProgramOptions.Irrigation = ProgramOptions.Horticulture = ProgramOptions.UseValves = true;
    ProgramFlags.HorticultureFlag = true;
    // Emitters switched on too: the valves govern the page and its posting.
    ProgramOptions.UseEmitter = true;
    AreaPaddocks.clear();
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Irrigation"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Irrigation"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        Next(wizard);
        auto* area = dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data());
        ASSERT_NE(area, nullptr);
        for (int i = 1; i <= area->moValves->ItemCount(); ++i)
            if (area->moValves->Items(i)->Text() == QLatin1String("East"))
                ClickNode(area->moValves, i);
        ASSERT_EQ(area->SelectedCount(), 2) << "the valve brings both paddocks";
        Next(wizard);
        TIrriPanelForm* page = IrriPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Mode(), TIrriPanelForm::imValve);
        TDataSet* rows = page->NewRecs;
        ASSERT_EQ(rows->RecordCount(), 1) << "one row per valve";
        EXPECT_EQ(rows->FieldByName("ValveID")->AsInteger(), 81);
        EXPECT_EQ(rows->FieldByName("PumpID")->AsInteger(), 72);
        EXPECT_EQ(rows->FieldByName("TotalValveEmmiters")->AsInteger(), 1000);
        EXPECT_DOUBLE_EQ(Value(rows, "Output"), 0.002) << "1000 emitters of 2 litres an hour, kept in megalitres";
        const QString shown = page->Selections->CellText(0, QStringLiteral("Output"));
        EXPECT_TRUE(shown.startsWith(QStringLiteral("2000 L")) && shown.endsWith(QStringLiteral(" / Hr"))) << "shown in litres: " << shown.toStdString();
        rows->Edit();
        rows->FieldByName("Hours")->SetAsFloat(10);
        rows->Post();
        EXPECT_DOUBLE_EQ(Value(rows, "TotOp"), 0.02);
        EXPECT_DOUBLE_EQ(Value(rows, "AppRate"), 0.05) << "20 kL over 40 ha";
        EXPECT_DOUBLE_EQ(Value(rows, "TotCst"), 10) << "20 kL at 0.5";
        EXPECT_EQ(page->Selections->CellText(0, QStringLiteral("TotOp")), QStringLiteral("20000 L")) << "the total in the litres of its output an hour";
        // A total typed in litres, as shown: the hours follow; then the hours typed back.
        GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("TotOp"), QStringLiteral("30000"));
        GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
        EXPECT_DOUBLE_EQ(Value(rows, "TotOp"), 0.03);
        EXPECT_DOUBLE_EQ(Value(rows, "Hours"), 15) << "30000 L at 2000 L an hour";
        GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Hours"), QStringLiteral("10"));
        GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
        EXPECT_DOUBLE_EQ(Value(rows, "TotOp"), 0.02);
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ValveID, PumpID, UnitID, ROUND(Output, 6), ROUND(TotOp, 6), ROUND(TotCst, 6) FROM IrriRecs ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|81|72|6|2000|12000|6"), QStringLiteral("22|81|72|6|2000|8000|4")}))
        << "60 and 40 % by the paddocks' emitters, in litres";
}

// The page outside a running wizard over the given areas (worked area each).
class IrriPage : public IrriFixture {
protected:
    struct TArea {
        int PdkID;
        double Worked;
        const char* CropCode = "#";
        int PerennialID = -1;
    };
    void Open(std::vector<std::pair<int, double>> areas = {{21, 20}})
    {
        std::vector<TArea> list;
        for (const auto& [pdk, worked] : areas)
            list.push_back({pdk, worked});
        OpenOver(list);
    }
    void OpenOver(const std::vector<TArea>& areas)
    {
        page.reset();
        if (WizardData.AreaList) {
            FreeAreaListItems(WizardData.AreaList);
            delete WizardData.AreaList;
        }
        WizardData.AreaList = new TAreaList;
        for (const TArea& a : areas) {
            auto* area = new TAreaInfo;
            area->PdkID = a.PdkID;
            area->FarmID = 1;
            area->Year = QStringLiteral("2005");
            area->CropCode = QString::fromLatin1(a.CropCode);
            area->PerennialID = a.PerennialID;
            area->WorkedArea = a.Worked;
            WizardData.AreaList->Add(area);
        }
        UpdateWizardAreaTotals();
        WizardData.Year = QStringLiteral("2005");
        WizardData.TheDate = EncodeDate(2005, 3, 12);
        WizardData.JobNo = 900;
        page = std::make_unique<TIrriPanelForm>(nullptr);
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
        page->kxWizardPanel1Entry();
        rows = page->NewRecs;
    }
    void TearDown() override
    {
        page.reset();
        if (WizardData.AreaList) {
            FreeAreaListItems(WizardData.AreaList);
            delete WizardData.AreaList;
            WizardData.AreaList = nullptr;
        }
        IrriFixture::TearDown();
    }
    std::unique_ptr<TIrriPanelForm> page;
    TDataSet* rows = nullptr;
};

TEST_F(IrriPage, DepthFromWaterAndBackByUnits)
{
    struct Case {
        const char* what;
        bool metric;
        double area;
        int pump;
        const char* field;
        double typed;
        const char* checked;
        double expected;
    };
    const Case cases[] = {
        {"metric: 400 kL over 20 ha is 2 mm", true, 20, 71, "TotOp", 400, "AppRate", 2},
        {"metric: 2 mm over 20 ha is 400 kL", true, 20, 71, "AppRate", 2, "TotOp", 400},
        {"imperial: 271542.85468 US gallons over 10 acres is 100 points", false, 10, 76, "TotOp", 271542.85468, "AppRate", 100},
        {"a pump of unknown output: the water over the hours is its output", true, 20, 74, "TotOp", 300, "Output", 300},
    };
    for (const Case& c : cases) {
        SetIsMetric(c.metric);
        CreateGlobalAreaUnitObject();
        Open({{21, c.area}});
        rows->Append();
        rows->FieldByName("PumpID")->SetAsInteger(c.pump);
        rows->FieldByName(QString::fromLatin1(c.field))->SetAsFloat(c.typed);
        EXPECT_NEAR(Value(rows, c.checked), c.expected, 1e-6) << c.what;
        rows->Cancel();
    }
}

TEST_F(IrriPage, RatePumpsAndTypedWater)
{
    Open();
    rows->Append();
    rows->FieldByName("PumpID")->SetAsInteger(73);
    rows->FieldByName("Hours")->SetAsFloat(3);
    EXPECT_EQ(rows->FieldByName("UnitID")->AsInteger(), IrriCalc::unKilolitre) << "a rate pump's water is kept in kilolitres";
    EXPECT_DOUBLE_EQ(Value(rows, "AppRatePerHour"), 5);
    EXPECT_DOUBLE_EQ(Value(rows, "AppRate"), 15);
    EXPECT_DOUBLE_EQ(Value(rows, "TotOp"), 15 * 20 * 10) << "15 mm over 20 ha";
    EXPECT_DOUBLE_EQ(Value(rows, "TotCst"), 30) << "3 hours at 10";
    rows->Post();

    // Water typed for a pump whose output is 0: the hours become 0, not a division's fault.
    Exec(QStringLiteral("UPDATE PumpList SET Output = 0 WHERE PumpID = 72"));
    Open();
    rows->Append();
    rows->FieldByName("PumpID")->SetAsInteger(72);
    rows->FieldByName("TotOp")->SetAsFloat(100);
    EXPECT_DOUBLE_EQ(Value(rows, "Hours"), 0);
    EXPECT_DOUBLE_EQ(Value(rows, "TotCst"), 50) << "100 kL at 0.5";
    rows->Post();
}

TEST_F(IrriPage, APumpIsEnteredOnceAndARowNeedsAPump)
{
    Open();
    rows->Append();
    rows->FieldByName("PumpID")->SetAsInteger(71);
    rows->Post();
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("You have already entered this item.")).Answer(mrOk);
        rows->Append();
        rows->FieldByName("PumpID")->SetAsInteger(71);
        EXPECT_THROW(rows->Post(), EAbort);
        rows->Cancel();
        script.Verify();
    }
    rows->Append();
    rows->FieldByName("Hours")->SetAsFloat(2);
    EXPECT_THROW(rows->Post(), EAbort) << "a row without a pump is dropped";
    EXPECT_EQ(rows->RecordCount(), 1);
}

// A share of 0 stays 0 among several areas: the others' water is never counted again.
TEST_F(IrriPage, EachAreaTakesItsShareOnce)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> areas;
        QStringList posted;
    };
    const Case cases[] = {
        {"30 and 10 ha", {{21, 30}, {22, 10}}, {QStringLiteral("21|150|60"), QStringLiteral("22|50|20")}},
        {"an area of 0 among others takes nothing", {{21, 40}, {22, 0}}, {QStringLiteral("21|200|80"), QStringLiteral("22|0|0")}},
        {"one area takes the whole", {{22, 10}}, {QStringLiteral("22|200|80")}},
    };
    for (const Case& c : cases) {
        Exec(QStringLiteral("DELETE FROM IrriRecs"));
        Open(c.areas);
        rows->Append();
        rows->FieldByName("PumpID")->SetAsInteger(71);
        rows->FieldByName("Hours")->SetAsFloat(4);
        rows->Post();
        page->kxWizardPanel1Post();
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ROUND(TotOp, 6), ROUND(TotCst, 6) FROM IrriRecs ORDER BY PdkID")), c.posted) << c.what;
    }
}

TEST_F(IrriPage, AValveGoneSinceTheJobIsReportedOnce)
{
    Exec(QStringLiteral("INSERT INTO Valves (ClientID, ValveID, Valve, PumpID, EmmiterOutput) VALUES (1, 81, 'East', 72, 2)"));
    Exec(QStringLiteral("INSERT INTO ValvePdks (ClientID, ValveID, PdkID, Area, Emmiters) VALUES (1, 81, 21, 30, 600)"));
    WizardData.RecordByValves = true;
    TTestScript script;
    script.ExpectMessage(QStringLiteral("TAV has found that one or more Valves, previously recorded for this activity, no longer exist.")).Answer(mrOk);
    Open({{21, 30}, {22, 10}});
    WizardData.AreaList->Items(0)->ValveID = 81;
    WizardData.AreaList->Items(1)->ValveID = 99;
    page->PrepareWorkTableRecordsForSelectedValves();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ValveID, TotalValveEmmiters FROM IrriRecsWork"), QStringLiteral("TavWorkLocal")),
              QStringList{QStringLiteral("81|600")});
    page->PrepareWorkTableRecordsForSelectedValves();
    script.Verify();

    // A paddock no longer under its valve takes none of its water.
    rows->Edit();
    rows->FieldByName("Hours")->SetAsFloat(10);
    rows->Post();
    WizardData.AreaList->Items(1)->ValveID = 81;
    page->PrepareWorkTableRecordsForSelectedValves();
    page->kxWizardPanel1Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ROUND(TotOp, 6) FROM IrriRecs ORDER BY PdkID")), (QStringList{QStringLiteral("21|12000"), QStringLiteral("22|0")}));
}

// Emitters of perennial crops (viticulture): a crop's own emitters, or for the whole paddock those
// of every crop current in the season; one area alone gives the row its output an hour.
TEST_F(IrriPage, PerennialCropEmitters)
{
    ProgramOptions.UseEmitter = true;
    ProgramFlags.ViticultureOnlyFlag = true;
    const auto restore = qScopeGuard([] { ProgramFlags.ViticultureOnlyFlag = false; });
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropYear, EmitterOutput, TotalEmmitters) VALUES (1, 1, 21, '2001', 2, 1000)"));
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropYear, EmitterOutput, TotalEmmitters) VALUES (1, 2, 21, '2003', 4, 3000)"));
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropYear, RetiredYear, EmitterOutput, TotalEmmitters) "
                        "VALUES (1, 3, 21, '1990', '2002', 9, 5000)"));

    OpenOver({{21, 5, "A", 1}, {21, 15, "B", 2}});
    ASSERT_EQ(page->Mode(), TIrriPanelForm::imEmitter);
    rows->Edit();
    rows->FieldByName("Hours")->SetAsFloat(5);
    rows->Post();
    EXPECT_DOUBLE_EQ(Value(rows, "TotOp"), 70000) << "1000 x 2 and 3000 x 4 litres an hour for 5 hours";
    page->kxWizardPanel1Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, ROUND(TotOp, 6), ROUND(TotCst, 6) FROM IrriRecs ORDER BY CropCode")),
              (QStringList{QStringLiteral("A|10000|20"), QStringLiteral("B|60000|120")}))
        << "costs 1 : 6 by the crops' water";

    // One crop alone: its emitters give the output an hour, the hours start again at 0.
    OpenOver({{21, 5, "B", 2}});
    EXPECT_DOUBLE_EQ(Value(rows, "Output"), 12000);
    EXPECT_DOUBLE_EQ(Value(rows, "Hours"), 0);
    EXPECT_DOUBLE_EQ(Value(rows, "EmitterOutput"), 4);
    rows->Edit();
    rows->FieldByName("Hours")->SetAsFloat(2);
    rows->Post();
    EXPECT_DOUBLE_EQ(Value(rows, "TotOp"), 24000);
    EXPECT_DOUBLE_EQ(Value(rows, "AppRate"), 0.48) << "24 kL over 5 ha";
    page->IrriClearAllClick();
    ASSERT_EQ(rows->RecordCount(), 1) << "Clear All leaves the emitters' row, empty again";
    EXPECT_EQ(rows->FieldByName("PumpID")->AsInteger(), 75);
    EXPECT_DOUBLE_EQ(Value(rows, "Hours"), 0);
    EXPECT_TRUE(rows->FieldByName("AppRate")->ReadOnly());

    // The whole paddock: the two crops current in 2005, not the one retired in 2002.
    OpenOver({{21, 20, "#", -1}, {22, 10, "#", -1}});
    rows->Edit();
    rows->FieldByName("Hours")->SetAsFloat(1);
    rows->Post();
    EXPECT_DOUBLE_EQ(Value(rows, "TotOp"), 14000);
}

} // namespace
