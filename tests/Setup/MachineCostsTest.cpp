// The machinery costs calculator and the machine details report: the yearly and per-unit figures of
// each, the cost rate per basis, the road from the main window (Alt+F3) to the rates written back and
// the report, and the rates left alone when the units do not match or no option is ticked.

#include "Setup/MachineCosts.h"
#include "Setup/Machinesreport.h"
#include "Setup/frmMachines.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Report/Preview.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TMachineInputs Inputs(double price, double sale, double interest, double life, double useage)
{
    TMachineInputs in;
    in.Price = price;
    in.SaleValue = sale;
    in.Interest = interest;
    in.Life = life;
    in.Useage = useage;
    return in;
}

class MachineCalculator : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        SetCurrentClientID(1);
        GrantAllRecordRights();
        SetUserIsAdmin(true);
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            titles << r.Pages->Title;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
        });
        Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, IsCurrent, Units, WorkCostType, WorkCost, FuelCostType, Fuel, DefaultHaHr, "
             "Useage, FuelCons, FuelPrice, nRepairs) VALUES (1, 200, 'Tractor', 0, -1, 'A', 'T', 1, 'T', 2, 5, 1000, 2, 1.5, 2000)");
        Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, IsCurrent, Units, WorkCostType, Useage, FuelCons, FuelPrice, OilGrease) "
             "VALUES (1, 201, 'Ute', 0, -1, 'T', 'T', 500, 10, 150, 10)");
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    TQRPreviewer old;
    QStringList titles;
    QString text;
};

void Type(TDBEdit* edit, const QString& value)
{
    edit->SetText(value);
    edit->UpdateRecord();
}

} // namespace

TEST(MachineCosts, YearlyAndPerUnitFigures)
{
    struct Case {
        const char* what;
        TMachineInputs in;
        double opp, dep, perUnitTotal;
    };
    const Case cases[] = {
        {"price, sale value, interest and life", Inputs(100000, 20000, 8, 10, 500), 4800, 8000, (4800 + 8000) / 500.0},
        {"no life: one year", Inputs(100000, 20000, 8, 0, 500), 4800, 80000, (4800 + 80000) / 500.0},
        {"no usage: nothing per unit", Inputs(100000, 20000, 8, 10, 0), 4800, 8000, 0},
    };
    for (const Case& c : cases)
        for (const TMachineCosts& costs : {CalculatorCosts(c.in), ReportCosts(c.in)}) {
            EXPECT_DOUBLE_EQ(costs.nOppCost, c.opp) << c.what;
            EXPECT_DOUBLE_EQ(costs.nDepreciation, c.dep) << c.what;
            EXPECT_DOUBLE_EQ(costs.nTCPerHour, c.perUnitTotal) << c.what;
            if (c.in.Useage == 0) {
                EXPECT_EQ(costs.nVCPerHour + costs.nFCPerHour + costs.nFuelPerHour, 0) << c.what;
            }
        }

    // The report takes the fuel price in cents and lubricants as a percentage; the calculator does not.
    TMachineInputs fuel = Inputs(0, 0, 0, 0, 500);
    fuel.FuelCons = 10;
    fuel.FuelPrice = 150;
    fuel.OilGrease = 10;
    fuel.nLubeCosts = 30;
    const TMachineCosts report = ReportCosts(fuel), calculator = CalculatorCosts(fuel);
    EXPECT_DOUBLE_EQ(report.nFuelCost, 7500);
    EXPECT_DOUBLE_EQ(report.nLubeCosts, 750);
    EXPECT_DOUBLE_EQ(calculator.nFuelCost, 750000);
    EXPECT_DOUBLE_EQ(calculator.nLubeCosts, 30);
    EXPECT_DOUBLE_EQ(report.nFuelCon, 5000);
}

TEST(MachineCosts, RateForTheCostBasis)
{
    struct Case {
        const char *usage, *basis;
        double haPerHour;
        bool written;
        double rate;
    };
    const Case cases[] = {
        {"A", "A", 0, true, 10}, {"H", "H", 0, true, 10}, {"A", "T", 5, true, 50},
        {"T", "A", 5, true, 2},  {"A", "T", 0, false, 0}, {"A", "H", 5, false, 0},
    };
    for (const Case& c : cases) {
        double rate = 0;
        EXPECT_EQ(CostForBasis(10, c.usage, c.basis, c.haPerHour, rate), c.written) << c.usage << c.basis;
        EXPECT_DOUBLE_EQ(rate, c.rate) << c.usage << c.basis;
    }
}

// Alt+F3 opens the calculator on the first machine; the report of another machine prints the report's
// fuel and lubricant costs; the figures typed give the opportunity cost and depreciation, a yearly
// repairs amount gives its rate, and closing writes the machine cost per hour from the cost per hectare.
TEST_F(MachineCalculator, FromTheMainWindowToTheRatesAndTheReport)
{
    TScafoldForm main;
    main.SetProgramOptions(true);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(main.MenuItem("Machinerylist1")->ShortCut(), TextToShortCut("Alt+F3"));
    TTestScript script;
    script.ExpectForm("frmMachines").Do([&](TForm& form) {
        auto& f = static_cast<TfrmMachines&>(form);
        EXPECT_EQ(f.Caption(), "Machinery Costs Calculator");
        EXPECT_EQ(f.MethodID, 200);
        EXPECT_EQ(f.cbUnits->Text(), "Hectares");

        f.tvMachines->SetSelectedItem(2);
        EXPECT_EQ(f.MethodID, 201);
        ClickFormButton(f, "btReport");
        EXPECT_EQ(titles, QStringList({"Machine Details and Costs Report - Ute"}));
        EXPECT_TRUE(text.contains("7,500.00")) << text.toStdString();
        EXPECT_TRUE(text.contains("750.00")) << text.toStdString();

        f.tvMachines->SetSelectedItem(1);
        Type(f.edPrice, "100000");
        Type(f.edSaleValue, "20000");
        Type(f.edInterest, "8");
        Type(f.edLife, "10");
        EXPECT_EQ(f.nOppCost->Caption(), "4,800.00");
        EXPECT_EQ(f.nDepreciation->Caption(), "8,000.00");
        Type(f.ednRepairs, "5000");
        EXPECT_DOUBLE_EQ(f.Machines->FieldByName("Repairs")->AsFloat(), 5);
        EXPECT_EQ(f.nTVC->Caption(), "8,000.00");
        f.cbMachCosts->SetChecked(true);
        f.cbCostingType->SetItemIndex(0);
    }).Click("btClose");
    QTest::keyClick(&main, Qt::Key_F3, Qt::AltModifier);
    // Fixed 12,800 plus variable 8,000 over 1,000 ha, less fuel 3 per ha: 17.8 per ha, 89 per hour.
    EXPECT_EQ(Rows("SELECT Price, SaleValue, Interest, Life, nRepairs, Repairs, WorkCost, Fuel FROM WorkList WHERE MethodId = 200"),
              QStringList({"100000|20000|8|10|5000|5|89|2"}));
    EXPECT_EQ(Scalar("SELECT WorkCost FROM WorkList WHERE MethodId = 201").isNull(), true);
}

// Units that do not match leave the rate alone and say so once; with both options off nothing is
// written.
TEST_F(MachineCalculator, RatesLeftAloneWithoutMatchingUnitsOrOptions)
{
    Exec("UPDATE WorkList SET DefaultHaHr = 0 WHERE MethodId = 200");
    TTestScript script;
    script.ExpectForm("frmMachines").Do([&](TForm& form) {
        auto& f = static_cast<TfrmMachines&>(form);
        f.cbMachCosts->SetChecked(true);
        f.cbFuelCosts->SetChecked(true);
    }).Click("btClose");
    script.ExpectMessage("\"Annual Usage\" units and this Machine's \"Fuel Costing Units\" are not the same.").Answer(mrOk);
    ShowMachineryCostsCalculator(200);
    EXPECT_EQ(Rows("SELECT WorkCost, Fuel FROM WorkList WHERE MethodId = 200"), QStringList({"1|2"}));

    Exec("UPDATE WorkList SET DefaultHaHr = 5 WHERE MethodId = 200");
    script.ExpectForm("frmMachines").Do([&](TForm& form) {
        auto& f = static_cast<TfrmMachines&>(form);
        // The options come back as they were left.
        EXPECT_TRUE(f.cbMachCosts->Checked());
        f.cbMachCosts->SetChecked(false);
        f.cbFuelCosts->SetChecked(false);
        Type(f.edPrice, "50000");
    }).Click("btClose");
    ShowMachineryCostsCalculator(200);
    EXPECT_EQ(Rows("SELECT Price, WorkCost, Fuel FROM WorkList WHERE MethodId = 200"), QStringList({"50000|1|2"}));
}

TEST_F(MachineCalculator, ReportOfAMachineThatIsGoneShowsNothing)
{
    ShowMachineDetailsReport(999);
    EXPECT_TRUE(titles.isEmpty());
    ShowMachineDetailsReport(200);
    ASSERT_EQ(titles, QStringList({"Machine Details and Costs Report - Tractor"}));
    EXPECT_TRUE(text.contains("Annual Total Variable Costs")) << text.toStdString();
}

// Machines no longer in use are left out while "Hide Non Current Machines" is ticked (its first
// state for one who maintains the configuration); others never see the box.
TEST_F(MachineCalculator, HideNonCurrentMachines)
{
    Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, IsCurrent) VALUES (1, 202, 'Old Truck', 0, 0)");
    TTestScript script;
    script.ExpectForm("frmMachines").Do([&](TForm& form) {
        auto& f = static_cast<TfrmMachines&>(form);
        EXPECT_TRUE(f.cbHideNonCurrent->Checked());
        EXPECT_EQ(f.tvMachines->GetItemCount(), 2);
        f.cbHideNonCurrent->click();
        EXPECT_EQ(f.tvMachines->GetItemCount(), 3);
        EXPECT_EQ(f.tvMachines->Get(1)->Text(), "Old Truck");
        EXPECT_EQ(f.MethodID, 200);
    }).Click("btClose");
    ShowMachineryCostsCalculator(200);

    SetUserIsAdmin(false);
    script.ExpectForm("frmMachines").Do([&](TForm& form) {
        auto& f = static_cast<TfrmMachines&>(form);
        EXPECT_FALSE(f.cbHideNonCurrent->Visible());
        EXPECT_EQ(f.tvMachines->GetItemCount(), 3);
    }).Click("btClose");
    ShowMachineryCostsCalculator(200);
}
