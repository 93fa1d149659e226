// The planner's road on a fresh install, through the forms alone: the farm North with its paddocks A
// and B, the pasture defaults in Program Settings, a new plan with two new stock classes, head counts
// typed and dragged onto a paddock, the figures the grids show, the save, a copy under another name,
// edits kept while switching plans and the question about unsaved plans when the program closes.

#include "PastureBudget/PBGlobals.h"
#include "PastureBudget/PBObjects.h"
#include "PastureBudget/fmPBStockClasses.h"
#include "PastureBudget/fmPastureBudgetConfig.h"
#include "PastureBudget/fmPastureBudgetSave.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/ProgramSettings.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/ActnList.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/PastureBudget/PlannerDriving.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace PlannerDriving;

namespace {

class PlannerRoad : public MaintenanceFixture {
protected:
    PlannerRoad() { ShippedDataset = true; }
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedOptions = ProgramOptions;
        MainWindow = OpenMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWindow));
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        FreePastureBudgetView();
        delete MainWindow;
        MainWindow = nullptr;
        ProgramOptions = SavedOptions;
        MaintenanceFixture::TearDown();
    }

    // The farm North with A (10 ha) and B (20 ha), made in the Farms and Paddocks List.
    void MakeFarm()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
            ClickFormButton(f, QStringLiteral("btnNewFarm"));
            ClickFormButton(f, QStringLiteral("btnNewPdk"));
            ClickFormButton(f, QStringLiteral("btnNewPdk"));
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) { Type(Find<TEdit>(f, "edFarm"), QStringLiteral("north")); }).Click(
            QStringLiteral("btOK"));
        for (const auto& [name, size] : {std::pair{"A", "10"}, std::pair{"B", "20"}})
            script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([name, size](TForm& f) {
                Type(Find<TEdit>(f, "edPdk"), QString::fromLatin1(name));
                Type(Find<TEdit>(f, "edSize"), QString::fromLatin1(size));
            }).Click(QStringLiteral("btOK"));
        MainWindow->RunCommand(QStringLiteral("FarmPdkClick"), nullptr);
        script.Verify();
    }

    // Program Settings: livestock and pasture monitoring in use, and on the pasture page a DSE eats 1.2 kg
    // a day in July and pasture grows 20 kg.
    void PastureDefaults()
    {
        const auto tick = [](TForm& f, const char* name) {
            auto* pages = Find<TPageControl>(f, "PageControl1");
            auto* box = Find<TCheckBox>(f, name);
            ASSERT_TRUE(pages && box);
            for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
                if (auto* page = dynamic_cast<TTabSheet*>(w)) {
                    pages->SetActivePage(page);
                    break;
                }
            if (!box->isChecked())
                GridDriving::Click(box);
            EXPECT_TRUE(box->isChecked()) << name;
        };
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([tick](TForm& f) {
            tick(f, "cbxLivestock");
            tick(f, "Pasture");
            auto* pasture = Find<TTabSheet>(f, "PastureTab");
            ASSERT_TRUE(pasture && pasture->TabVisible()) << "the pasture page is offered";
            Find<TPageControl>(f, "PageControl1")->SetActivePage(pasture);
            auto* growth = Find<TkxCellGrid>(f, "grdPGR");
            auto* intake = Find<TkxCellGrid>(f, "grdIntake");
            const int july = PeriodColumn(growth, QStringLiteral("Jul"));
            TypeInCell(growth, july, 1, QStringLiteral("20"));
            TypeInCell(intake, july, 0, QStringLiteral("1.2"));
        }).Click(QStringLiteral("OKBtn"));
        script.ExpectMessage().Answer(mrOk).Always();
        MainWindow->RunCommand(QStringLiteral("CustomiseClick"), nullptr);
        script.Verify();
        EXPECT_TRUE(ProgramOptions.LivestockInUse);
        EXPECT_TRUE(ProgramOptions.Pasture);
    }

    TfmPastureBudgetView* OpenPlanner()
    {
        MainWindow->RunCommand(QStringLiteral("PastureBudget1Click"), nullptr);
        TfmPastureBudgetView* view = PastureBudgetView();
        EXPECT_NE(view, nullptr);
        if (view) {
            EXPECT_EQ(MainWindow->DockedPanel(), view->ParentPanel) << "docked in the main window";
            EXPECT_EQ(MainWindow->DockedViewKind, dvPastureBudget);
        }
        return view;
    }

    // "&Add...": "winter plan" for North from July 2025 over three months with 1500 kg on offer, the
    // classes Ewes and Wethers of Sheep made in "Stock Classes", A and B planned.
    void AddWinterPlan(TfmPastureBudgetView* view)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmPastureBudgetConfig")).Do([](TForm& f) {
            auto& config = dynamic_cast<TfmPastureBudgetConfig&>(f);
            Type(config.edtName, QStringLiteral("winter plan"));
            EXPECT_EQ(config.edtName->Text(), QStringLiteral("Winter Plan")) << "each word begins in capitals";
            Choose(config.cbxFarm, QStringLiteral("North"));
            Type(config.eYear, QStringLiteral("2025"));
            Choose(config.cbxMonth, QStringLiteral("July"));
            EXPECT_TRUE(config.rbBudget->isChecked());
            EXPECT_TRUE(config.rbMonths->isChecked());
            Type(config.ePeriods, QStringLiteral("3"));
            Type(config.edtInitial, QStringLiteral("1500"));
            Type(config.edtResidual, QStringLiteral("0"));
            GridDriving::Click(config.btnStockClass);
            config.pcLinks->SetActivePage(config.tsStockClasses);
            Choose(config.cbxLivestockType, QStringLiteral("Sheep"));
            Tick(config.lbxStockClass, QStringLiteral("Ewes"));
            Tick(config.lbxStockClass, QStringLiteral("Wethers"));
            config.pcLinks->SetActivePage(config.tsPaddocks);
            Tick(config.lbxPaddocks, QStringLiteral("A"));
            Tick(config.lbxPaddocks, QStringLiteral("B"));
        }).Click(QStringLiteral("OK_Btn"));
        script.ExpectForm(QStringLiteral("fmPBStockClasses")).Do([](TForm& f) {
            auto& classes = dynamic_cast<TfmPBStockClasses&>(f);
            Choose(classes.cbxLivestockType, QStringLiteral("Sheep"));
            for (const char* name : {"Ewes", "Wethers"}) {
                GridDriving::ClickNavigator(classes.DBNavigator1, nbInsert);
                GridDriving::TypeInCell(classes.grdSC, classes.grdSC->currentIndex().row(), QStringLiteral("StockClass"), QString::fromLatin1(name));
                GridDriving::Key(Qt::Key_Return);
                GridDriving::ClickNavigator(classes.DBNavigator1, nbPost);
            }
        }).Click(QStringLiteral("btOK"));
        GridDriving::Click(view->btnAdd);
        script.Verify();
    }

    TScafoldForm* MainWindow = nullptr;
    TProgramOptions SavedOptions;
};

} // namespace

TEST_F(PlannerRoad, NewPlanStockedSavedCopiedAndClosed)
{
    MakeFarm();
    ASSERT_EQ(Rows(QStringLiteral("SELECT Pdk, DseArea FROM PdkStats ORDER BY Pdk")), (QStringList{"A|10", "B|20"}));
    PastureDefaults();
    ASSERT_EQ(Rows(QStringLiteral("SELECT Intake FROM IntakeDefaults WHERE TheMonth = 7")), QStringList{"1.2"});
    ASSERT_EQ(Rows(QStringLiteral("SELECT PGR FROM PGRDefaults WHERE TheMonth = 7")), QStringList{"20"});

    TfmPastureBudgetView* view = OpenPlanner();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->cbxBudget->Items().Count(), 0);
    EXPECT_FALSE(view->actSave->Enabled());
    AddWinterPlan(view);
    ASSERT_EQ(Rows(QStringLiteral("SELECT BudgetName, Periods, StartDate, BudgetMode, BudgetType, ExistingCover FROM PB_Budgets")),
              QStringList{"Winter Plan|3|1/07/2025|0|0|1500"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PB_Paddocks")).toInt(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PB_UsedStockClasses")).toInt(), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT StockClass FROM PB_StockClasses WHERE UserDefined <> 0 ORDER BY StockClass")), (QStringList{"Ewes", "Wethers"}));
    ASSERT_EQ(view->cbxBudget->Text(), QStringLiteral("Winter Plan")) << "the new plan is open";

    // Head and DSE ratings typed, then each class dragged onto A's July tally columns.
    TkxCellGrid* budget = view->grdBudget;
    TkxCellGrid* paddocks = view->grdPaddock;
    const int july = PeriodColumn(budget, QStringLiteral("July 2025"));
    ASSERT_EQ(july, 2);
    const int ewes = RowOf(budget, 1, QStringLiteral("Ewes"));
    const int wethers = RowOf(budget, 1, QStringLiteral("Wethers"));
    TypeInCell(budget, july, ewes, QStringLiteral("200"));
    TypeInCell(budget, july + 1, ewes, QStringLiteral("1.5"));
    TypeInCell(budget, july, wethers, QStringLiteral("100"));
    TypeInCell(budget, july + 1, wethers, QStringLiteral("1.0"));
    EXPECT_EQ(budget->Cells(july, ewes), QStringLiteral("200"));
    EXPECT_EQ(budget->Cells(july + 1, ewes), QStringLiteral("1.5"));
    EXPECT_TRUE(view->actSave->Enabled());
    const int a = RowOf(paddocks, 0, QStringLiteral("A (10.0)"));
    DragCell(budget, july, ewes, paddocks, july, a);
    DragCell(budget, july, wethers, paddocks, july + 1, a);
    EXPECT_EQ(paddocks->Cells(july, a), QStringLiteral("200"));
    EXPECT_EQ(paddocks->Cells(july + 1, a), QStringLiteral("100"));
    EXPECT_EQ(paddocks->Cells(july + 2, a), QStringLiteral("40.0"));
    EXPECT_EQ(view->grdPdkFooter->Cells(july, 0), QStringLiteral("0"));
    EXPECT_EQ(StyleOf(view->grdPdkFooter, july, 0).FontColor, clBlue) << "every head of July allocated";
    EXPECT_EQ(StyleOf(budget, 1, ewes).Fill, TColor(65535));
    EXPECT_EQ(StyleOf(budget, 1, ewes).FontColor, clBlack) << "a class's name readable on its yellow";
    EXPECT_NE(StyleOf(view->grdPdkFooter, 0, 0).Fill, TColor(RGB(0, 0, 0))) << "the footer a shade darker than the fixed cells, not black";
    view->ViewIntake->Click();
    EXPECT_EQ(budget->Cells(july + 2, ewes), QStringLiteral("1.8"));
    EXPECT_EQ(budget->Cells(july + 2, wethers), QStringLiteral("1.2"));
    view->ViewCC->Click();
    const int capacity = RowOf(paddocks, 1, QStringLiteral("CC"));
    EXPECT_EQ(paddocks->Cells(july, capacity), QStringLiteral("58.3"));
    view->mnuSupplements->Click();
    EXPECT_EQ(view->Notebook1->PageIndex(), 2);
    const int aRow = RowOf(view->grdSupplements, 0, QStringLiteral("A"));
    EXPECT_EQ(view->grdSupplements->Cells(2, aRow), QStringLiteral("22.0"));
    EXPECT_EQ(StyleOf(view->grdSupplements, 2, aRow).FontColor, clBlack);
    view->mnuMain->Click();
    // The docked view, its grids filled, as the main window shows it.
    const TLayoutReport layout = CheckWindowLayout(MainWindow);
    for (const TLayoutProblem& problem : layout.Problems)
        ADD_FAILURE() << problem.Control.toStdString() << ": " << problem.Problem.toStdString();
    EXPECT_GT(layout.Grids, 0);
    EXPECT_EQ(layout.ClippedTitles + layout.ClippedCells, 0);

    GridDriving::Click(view->btnSave);
    const QString id = Scalar(QStringLiteral("SELECT BudgetID FROM PB_Budgets")).toString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT s.StockClass, p.TallyType, p.Tally FROM PB_Stats p INNER JOIN PB_StockClasses s ON p.StockClassID = "
                                  "s.StockClassID WHERE p.TheDate = #7/1/2025# ORDER BY s.StockClass, p.TallyType")),
              (QStringList{"Ewes|1|200", "Ewes|2|1.5", "Ewes|3|1.8", "Wethers|1|100", "Wethers|2|1", "Wethers|3|1.2"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT p.TallyType, p.Tally, p.ColumnNum FROM PB_PdkStats p INNER JOIN PdkStats k ON p.PdkID = k.PdkID "
                                  "WHERE k.Pdk = 'A' AND p.TheDate = #7/1/2025# ORDER BY p.TallyType, p.ColumnNum")),
              (QStringList{"1|40|0", "2|58.3333|0", "3|200|0", "3|100|1"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT k.Pdk, p.PGR FROM PB_PdkPGR p INNER JOIN PdkStats k ON p.PdkID = k.PdkID WHERE p.TheDate = #7/1/2025# "
                                  "ORDER BY k.Pdk")),
              (QStringList{"A|20", "B|20"}));
    EXPECT_FALSE(view->actSave->Enabled());
    EXPECT_FALSE(view->actUndo->Enabled());
    EXPECT_FALSE(view->btnSave->isEnabled());

    // Save As under another name: the copy opens with the same paddocks and figures.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& f) { Type(Find<TEdit>(f, "edInput"), QStringLiteral("winter plan")); }).Click(
            QStringLiteral("OK"));
        script.ExpectMessage(QStringLiteral("Plan Name Exists")).Answer(mrOk);
        script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& f) { Type(Find<TEdit>(f, "edInput"), QStringLiteral("winter plan b")); }).Click(
            QStringLiteral("OK"));
        view->actSaveAs->Execute();
        script.Verify();
    }
    ASSERT_EQ(view->cbxBudget->Text(), QStringLiteral("Winter Plan B"));
    const QString copy = Scalar(QStringLiteral("SELECT BudgetID FROM PB_Budgets WHERE BudgetName = 'Winter Plan B'")).toString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PB_Paddocks WHERE BudgetID = %1").arg(copy)).toInt(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PB_PdkStats WHERE BudgetID = %1").arg(copy)).toInt(),
              Scalar(QStringLiteral("SELECT Count(*) FROM PB_PdkStats WHERE BudgetID = %1").arg(id)).toInt());
    EXPECT_EQ(paddocks->Cells(july, RowOf(paddocks, 0, QStringLiteral("A (10.0)"))), QStringLiteral("200"));
    EXPECT_EQ(paddocks->Cells(july + 2, RowOf(paddocks, 0, QStringLiteral("A (10.0)"))), QStringLiteral("40.0"));

    // An edit of the copy survives a visit to the first plan; one of the first plan too.
    TypeInCell(budget, july, wethers, QStringLiteral("120"));
    Choose(view->cbxBudget, QStringLiteral("Winter Plan"));
    EXPECT_EQ(budget->Cells(july, wethers), QStringLiteral("100"));
    EXPECT_FALSE(view->actSave->Enabled());
    TypeInCell(budget, july, ewes, QStringLiteral("210"));
    Choose(view->cbxBudget, QStringLiteral("Winter Plan B"));
    EXPECT_EQ(budget->Cells(july, wethers), QStringLiteral("120"));
    EXPECT_TRUE(view->actSave->Enabled());

    // Closing asks about both; Cancel keeps the program open, unticking one saves only the other.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmPastureBudgetSave")).Do([](TForm& f) {
            auto& save = dynamic_cast<TfmPastureBudgetSave&>(f);
            ASSERT_EQ(save.lstBox->Items().Count(), 2);
            EXPECT_EQ(save.lstBox->Items().Strings(0), QStringLiteral("Winter Plan"));
            EXPECT_EQ(save.lstBox->Items().Strings(1), QStringLiteral("Winter Plan B"));
            EXPECT_TRUE(save.lstBox->Checked(0) && save.lstBox->Checked(1)) << "every plan ticked at first";
        }).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(MainWindow->close());
        script.Verify();
        EXPECT_TRUE(MainWindow->isVisible());
    }
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmPastureBudgetSave")).Do([](TForm& f) {
            Tick(dynamic_cast<TfmPastureBudgetSave&>(f).lstBox, QStringLiteral("Winter Plan"), false);
            Tick(dynamic_cast<TfmPastureBudgetSave&>(f).lstBox, QStringLiteral("Winter Plan B"), true);
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage().Answer(mrNo).Always(); // a backup on the way out, if asked
        EXPECT_TRUE(MainWindow->close());
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT b.BudgetName, p.Tally FROM PB_Stats p INNER JOIN PB_Budgets b ON p.BudgetID = b.BudgetID INNER JOIN "
                                  "PB_StockClasses s ON p.StockClassID = s.StockClassID WHERE p.TallyType = 1 AND p.TheDate = #7/1/2025# ORDER BY "
                                  "b.BudgetName, s.StockClass")),
              (QStringList{"Winter Plan|200", "Winter Plan|100", "Winter Plan B|200", "Winter Plan B|120"}));
}
