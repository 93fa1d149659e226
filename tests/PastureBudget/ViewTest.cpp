// The docked budget view on a plan of the fixture's farm: what typing, dragging and the context menus
// do to the plan, the refusals of wrong entries, failures at a save's rows, a user without the right to
// change plans, the retrieval of an actual plan's tallies, the page panels of the status bar and the
// question asked before the dataset changes.

#include "PastureBudget/ColorPickForm.h"
#include "PastureBudget/fmPBApplySuppFeeds.h"
#include "PastureBudget/fmPBStockClasses.h"
#include "PastureBudget/fmPastureBudgetConfig.h"
#include "PastureBudget/fmPastureBudgetSave.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/ActnList.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/PastureBudget/PlanFixture.h"
#include "tests/PastureBudget/PlannerDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace PlannerDriving;

namespace {

// Each test runs in a real main window on top of the plan fixture. A test first calls Open or
// OpenActualPlan, which writes a plan to the dataset, records its id in PlanID and brings up the
// docked view. The rest of the test then works through the grids, buttons and actions, and checks
// both the view's model and the dataset's rows.
class PlannerView : public PlanFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base set-up only returns from that function, so it has to be
        // asked for before the window is built on a fixture that is not ready.
        PlanFixture::SetUp();
        if (HasFatalFailure())
            return;
        MainWindow = OpenMainWindow();
        // The tests send mouse input and read widths and visibility, which need a window that is
        // really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWindow));
        // Cleared last, so that anything recorded while the main window opened is not mixed up
        // with what the test itself brings up.
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        // The view is docked in the main window, so it goes first, while its host still exists.
        // Deleting a null MainWindow, as after a failed set-up, does nothing.
        FreePastureBudgetView();
        delete MainWindow;
        MainWindow = nullptr;
        // One test takes the budgeting right away. The rights are not rebuilt here, so write
        // access is given back for the tests that follow in the same process.
        if (TTavPermission* rights = TavPermission())
            TTavPermission::SetAllWrite(rights, true);
        PlanFixture::TearDown();
    }
    // The winter plan of Creek and Flat from July 2025, opened in the docked view.
    TfmPastureBudgetView* Open(bool weekly = false, int periods = 3)
    {
        // The weekly plan starts on Wednesday 2 July 2025 on purpose: the scrolling test checks
        // that its first column is moved back to Sunday 29 June.
        PlanID = MakePlan(QStringLiteral("Winter Plan"), weekly ? Day(2025, 7, 2) : Day(2025, 7, 1), periods, weekly, 1500, 0, {Creek, Flat});
        MainWindow->RunCommand(QStringLiteral("PastureBudget1Click"), nullptr);
        TfmPastureBudgetView* view = PastureBudgetView();
        // A fatal assertion cannot be used in a function that returns a value, so this one only
        // records the failure. Callers repeat the check with ASSERT_NE before they use the
        // pointer.
        EXPECT_NE(view, nullptr);
        if (view)
            Choose(view->cbxBudget, QStringLiteral("Winter Plan"));
        return view;
    }
    // An actual plan of the three paddocks whose mobs of ewes, hoggets (its code in other letters) and
    // lambs (sold on 30 June) are linked to the class Ewes, opened in the view.
    TfmPastureBudgetView* OpenActualPlan()
    {
        // The purchases leave 120 + 80 = 200 head in July. The 50 lambs are bought and all sold
        // again before the plan's first day, so they must add nothing.
        Purchase(Ewes, Creek, 120, Day(2025, 6, 1));
        Purchase(Hoggets, Flat, 80, Day(2025, 6, 1));
        Purchase(Lambs, Hill, 50, Day(2025, 6, 1));
        Sale(Lambs, Hill, 50, Day(2025, 6, 30));
        Exec(QStringLiteral("UPDATE LS_MobsList SET MobCode = 'Hog20' WHERE MobID = %1").arg(Hoggets));
        PlanID = MakePlan(QStringLiteral("Actual"), Day(2025, 7, 1), 3, false, 0, 0, {Creek, Flat, Hill});
        // The plan is made as an ordinary one and turned into an actual plan with linked mobs by
        // this update, which has to come before the view opens and reads it.
        Exec(QStringLiteral("UPDATE PB_Budgets SET BudgetType = 1, LinkedMobs = 1 WHERE BudgetID = %1").arg(PlanID));
        // All three mobs are linked to the one class, the sold lambs too, so a retrieval has to
        // add mobs together and leave out the one without stock.
        for (int mob : {int(Ewes), int(Hoggets), int(Lambs)})
            Exec(QStringLiteral("INSERT INTO PB_MobSCLinks (ClientID, BudgetID, MobID, StockClassID) VALUES (1, %1, %2, %3)").arg(PlanID).arg(mob).arg(EwesClass));
        MainWindow->RunCommand(QStringLiteral("PastureBudget1Click"), nullptr);
        TfmPastureBudgetView* view = PastureBudgetView();
        EXPECT_NE(view, nullptr);
        if (view)
            Choose(view->cbxBudget, QStringLiteral("Actual"));
        return view;
    }
    // The index found is used as it is, so the id has to be that of a class in the open plan. The
    // same holds for Paddock below.
    TBudgetObj* Class(TfmPastureBudgetView* view, int id) { return view->Plan->Budgets.Items(view->Plan->Budgets.IndexOfStockClass(id)); }
    TPaddockObj* Paddock(TfmPastureBudgetView* view, int id) { return view->Plan->Paddocks.Items(view->Plan->Paddocks.IndexOfPaddock(id)); }
    // Four decimals are written out, so comparing the text shows a rounding that went wrong: 3.46
    // kept in the model would give 3.4600 where 3.5000 is expected.
    QString Text(Currency c) { return QString::number(c.ToDouble(), 'f', 4); }

    TScafoldForm* MainWindow = nullptr;
    int PlanID = 0;
};

} // namespace

// Typed numbers are rounded and made positive; a head count of 0 takes the rating with it; a class's
// head goes by drag and drop to the paddocks that are short of it; copies to another period are held to
// what is unallocated there; fill right carries a period's figures to the later ones.
TEST_F(PlannerView, TypingDraggingAndFillingRight)
{
    TfmPastureBudgetView* view = Open();
    ASSERT_NE(view, nullptr);
    TkxCellGrid* budget = view->grdBudget;
    TkxCellGrid* paddocks = view->grdPaddock;
    // PeriodColumn gives the head count's column of the period; the rating stands in the next one,
    // hence the july + 1 below. The paddock grid and its footer use the same column numbers.
    const int july = PeriodColumn(budget, QStringLiteral("July 2025"));
    const int august = PeriodColumn(budget, QStringLiteral("August 2025"));
    const int ewes = RowOf(budget, 1, QStringLiteral("Ewes"));
    const TDateTime jul = Day(2025, 7, 1), aug = Day(2025, 8, 1);

    // The sign is dropped and the figure rounded to one decimal, so -3.46 becomes 3.5. The model
    // is checked as well as the cell, to show that the rounding is not only in the display.
    TypeInCell(budget, july + 1, ewes, QStringLiteral("-3.46"));
    EXPECT_EQ(budget->Cells(july + 1, ewes), QStringLiteral("3.5"));
    EXPECT_EQ(Text(Class(view, EwesClass)->ValueAt(2, jul)), QStringLiteral("3.5000"));
    // A head count is entered first, so that the 0 typed next has both a head count and the 3.5
    // rating to clear.
    TypeInCell(budget, july, ewes, QStringLiteral("20"));
    TypeInCell(budget, july, ewes, QStringLiteral("0"));
    EXPECT_EQ(budget->Cells(july, ewes), QString());
    EXPECT_EQ(budget->Cells(july + 1, ewes), QString()) << "no head, no rating";
    EXPECT_EQ(Class(view, EwesClass)->ValueAt(2, jul).Raw(), 0);

    // From here on July holds 500 ewes, and the footer shows how many of them are not yet in a
    // paddock.
    TypeInCell(budget, july, ewes, QStringLiteral("500"));
    TypeInCell(budget, july + 1, ewes, QStringLiteral("1"));
    const int creek = RowOf(paddocks, 0, QStringLiteral("Creek"));
    const int flat = RowOf(paddocks, 0, QStringLiteral("Flat"));
    ClickCell(paddocks, july, creek);
    EXPECT_FALSE(paddocks->OnCanEditCell(july, creek)) << "a tally cell without a head count cannot be typed into";
    // Nothing is allocated yet, so the drop gives Flat all 500. Only now does the cell have a head
    // count, and only now can it be typed into.
    DragCell(budget, july, ewes, paddocks, july, flat);
    EXPECT_EQ(paddocks->Cells(july, flat), QStringLiteral("500"));
    TypeInCell(paddocks, july, flat, QStringLiteral("200"));
    EXPECT_EQ(paddocks->Cells(july, flat), QStringLiteral("200"));
    // 500 in the class less the 200 left in Flat gives 300 unallocated, shown in red. Blue stands
    // for a remainder of 0 further down.
    EXPECT_EQ(view->grdPdkFooter->Cells(july, 0), QStringLiteral("300"));
    EXPECT_EQ(StyleOf(view->grdPdkFooter, july, 0).FontColor, clRed);
    // The drag offers the class's 500 again, but Creek gets only the remaining 300.
    DragCell(budget, july, ewes, paddocks, july, creek);
    EXPECT_EQ(paddocks->Cells(july, creek), QStringLiteral("300")) << "the head not yet allocated";
    EXPECT_EQ(view->grdPdkFooter->Cells(july, 0), QStringLiteral("0"));
    EXPECT_EQ(StyleOf(view->grdPdkFooter, july, 0).FontColor, clBlue);
    // The same drag with a remainder of 0 must neither add to Creek nor take head from Flat.
    DragCell(budget, july, ewes, paddocks, july, creek);
    EXPECT_EQ(paddocks->Cells(july, creek), QStringLiteral("300")) << "nothing more is unallocated";
    EXPECT_TRUE(paddocks->Cells(july, flat).startsWith(QStringLiteral("200")));
    // Dragged back onto the stock-class grid, Creek's tally goes.
    DragCell(paddocks, july, creek, budget, july, ewes);
    // Creek's 300 go back to the unallocated head, while Flat keeps its 200, so the footer is at
    // 300 again.
    EXPECT_EQ(paddocks->Cells(july, creek), QString());
    EXPECT_EQ(view->grdPdkFooter->Cells(july, 0), QStringLiteral("300"));
    // A copy to August is held to August's unallocated head.
    TypeInCell(budget, august, ewes, QStringLiteral("100"));
    DragCell(paddocks, july, flat, paddocks, august, flat);
    // Flat has 200 in July, but August has only 100 ewes and none of them allocated, so the copy
    // is cut to 100.
    EXPECT_EQ(paddocks->Cells(august, flat), QStringLiteral("100"));
    EXPECT_EQ(Text(Paddock(view, Flat)->Tallies.TallySum(1, EwesClass, aug)), QStringLiteral("100.0000"));

    // Fill right from July's cell: every later month takes July's head and rating.
    ClickCell(budget, july, ewes, Qt::RightButton);
    // The right click before this makes July's ewes the current cell, which is where the fill
    // starts. August's typed 100 is overwritten by 500, and the empty September gets both the head
    // and the rating.
    view->FillBudgetRight->Click();
    EXPECT_EQ(budget->Cells(august, ewes), QStringLiteral("500"));
    const int september = PeriodColumn(budget, QStringLiteral("September 2025"));
    EXPECT_EQ(budget->Cells(september, ewes), QStringLiteral("500"));
    EXPECT_EQ(budget->Cells(september + 1, ewes), QStringLiteral("1.0"));
    ClickCell(paddocks, july, flat, Qt::RightButton);
    // The same fill for a paddock: Flat's 200 replace August's 100 and reach September. Creek is
    // not filled and stays without stock, which the supplements figure below relies on.
    view->FillPaddockRight->Click();
    EXPECT_EQ(paddocks->Cells(september, flat), QStringLiteral("200"));

    // A typed growth rate changes the balance at once and leaves the capacity until a recomputation.
    const Currency capacity = Paddock(view, Creek)->ValueAt(2, jul);
    view->mnuPGR->Click();
    // The growth rate page heads its months without the year, unlike the main page.
    const int pgrJuly = PeriodColumn(view->grdPaddockPGR, QStringLiteral("Jul"));
    const int pgrCreek = RowOf(view->grdPaddockPGR, 0, QStringLiteral("Creek"));
    TypeInCell(view->grdPaddockPGR, pgrJuly, pgrCreek, QStringLiteral("35.44"));
    EXPECT_EQ(view->grdPaddockPGR->Cells(pgrJuly, pgrCreek), QStringLiteral("35.4"));
    EXPECT_EQ(Text(Paddock(view, Creek)->PGR.PeriodValue(jul)), QStringLiteral("35.4000"));
    // Raw values are compared, so that even a difference hidden by rounding in the display would
    // be seen.
    EXPECT_EQ(Paddock(view, Creek)->ValueAt(2, jul).Raw(), capacity.Raw());
    view->mnuSupplements->Click();
    // Creek's tally was dragged away earlier, so nothing is eaten there and the balance is 50 +
    // 35.4 = 85.4. It uses the rounded rate; the typed 35.44 would not give this figure from the
    // stored value.
    EXPECT_EQ(view->grdSupplements->Cells(2, RowOf(view->grdSupplements, 0, QStringLiteral("Creek"))), QStringLiteral("85.4"))
        << "50 carried plus 35.4 grown, no stock";
    EXPECT_TRUE(view->actSave->Enabled());
}

// The paddock grid follows the stock-class grid's scrolling and period, and the other way round.
TEST_F(PlannerView, GridsScrollAndFollowTogether)
{
    // Twenty-six weeks give the grids enough columns to scroll, which the three-period plan of the
    // other tests is not meant for.
    TfmPastureBudgetView* view = Open(true, 26);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->grdBudget->Cells(2, 0), QStringLiteral("29 June 2025")) << "weeks begin on the Sunday";
    view->mnuPGR->Click();
    EXPECT_EQ(view->grdPaddockPGR->Cells(2, 0), QStringLiteral("29 Jun"));
    view->mnuMain->Click();
    // Both directions are tried with different columns, 5 and then 3, so a grid that merely stayed
    // where it was would fail the second check.
    view->grdPaddock->SetLeftCol(5);
    EXPECT_EQ(view->grdBudget->LeftCol(), 5);
    EXPECT_EQ(view->grdPdkFooter->LeftCol(), 5);
    view->grdBudget->SetLeftCol(3);
    EXPECT_EQ(view->grdPaddock->LeftCol(), 3);
    // Weeks take three columns each from column 2 on: 2 to 4, 5 to 7, 8 to 10. Column 6 is the
    // middle of the second week, and the paddock grid goes to that week's first column, 5.
    ClickCell(view->grdBudget, 6, 2);
    EXPECT_EQ(view->grdPaddock->Col(), 5) << "the paddock grid goes to the start of the same week";
    // The other way round the place within the week is kept: column 9 is the second column of the
    // third week, and the stock-class grid goes to 9 and not to 8.
    ClickCell(view->grdPaddock, 9, 1);
    EXPECT_EQ(view->grdBudget->Col(), 9) << "the same place in the paddock grid's week";
}

// Entries the planner refuses leave the dataset as it was.
TEST_F(PlannerView, RefusedEntriesWriteNothing)
{
    TfmPastureBudgetView* view = Open();
    ASSERT_NE(view, nullptr);
    // Both snapshots are taken after the plan was made, so whatever the refused dialogs leave
    // behind shows up as a difference.
    const QStringList before = Rows(QStringLiteral("SELECT BudgetID, BudgetName FROM PB_Budgets ORDER BY BudgetID"));
    const int paddocksBefore = Scalar(QStringLiteral("SELECT Count(*) FROM PB_Paddocks")).toInt();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmPastureBudgetConfig")).Do([&script](TForm& f) {
            auto& config = dynamic_cast<TfmPastureBudgetConfig&>(f);
            // The message has to be expected before the click, because the click does not return
            // until the message box is answered. After each refusal the dialog must still be open
            // for the next entry.
            const auto refusal = [&](const char* text) {
                script.ExpectMessage(QString::fromLatin1(text)).Answer(mrOk);
                GridDriving::Click(config.OK_Btn);
                EXPECT_TRUE(config.isVisible()) << text;
            };
            // The checks come one after the other, and each entry mends only the last refusal:
            // first no name, then a name already taken, then a good name without paddocks.
            refusal("Please enter a Pasture Plan Name");
            // Typed in lower case, the name still counts as that of the existing Winter Plan.
            Type(config.edtName, QStringLiteral("winter plan"));
            refusal("Pasture Plan Name already exists");
            Type(config.edtName, QStringLiteral("spring"));
            refusal("Please select paddocks before continuing");
        }).Click(QStringLiteral("Cancel_Btn"));
        GridDriving::Click(view->btnAdd);
        script.Verify();
    }
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmPBStockClasses")).Do([&script](TForm& f) {
            auto& classes = dynamic_cast<TfmPBStockClasses&>(f);
            Choose(classes.cbxLivestockType, QStringLiteral("Sheep"));
            GridDriving::ClickNavigator(classes.DBNavigator1, nbInsert);
            GridDriving::TypeInCell(classes.grdSC, classes.grdSC->currentIndex().row(), QStringLiteral("StockClass"), QStringLiteral("ewes"));
            // The duplicate is found when the row is posted, not while it is typed. The refused
            // row stays in edit, so it is cancelled before the test goes on.
            script.ExpectMessage(QStringLiteral("Stock Class already exists")).Answer(mrOk);
            GridDriving::ClickNavigator(classes.DBNavigator1, nbPost);
            GridDriving::ClickNavigator(classes.DBNavigator1, nbCancel);
            // A class of the dataset is not deleted; two new classes of one name pass in one sitting.
            classes.memSC->Locate(QStringLiteral("StockClass"), QStringLiteral("Ewes"));
            // Ewes is already stored in the dataset, so the navigator's delete must leave it; the
            // class list is checked after the dialog has closed.
            GridDriving::ClickNavigator(classes.DBNavigator1, nbDelete);
            for (int i = 0; i < 2; ++i) {
                GridDriving::ClickNavigator(classes.DBNavigator1, nbInsert);
                GridDriving::TypeInCell(classes.grdSC, classes.grdSC->currentIndex().row(), QStringLiteral("StockClass"), QStringLiteral("Rams"));
                GridDriving::ClickNavigator(classes.DBNavigator1, nbPost);
            }
        }).Click(QStringLiteral("btCancel"));
        view->actConfigSC->Execute();
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT BudgetID, BudgetName FROM PB_Budgets ORDER BY BudgetID")), before);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PB_Paddocks")).toInt(), paddocksBefore);
    // Cancel drops the two new Rams rows that the dialog had accepted, and Ewes is still there
    // after the attempt to delete it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT StockClass FROM PB_StockClasses ORDER BY StockClass")), (QStringList{"Ewes", "Wethers"}));

    // Without a farm a new plan cannot be set up.
    Exec(QStringLiteral("DELETE FROM Farms"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPastureBudgetConfig")).Do([&script](TForm& f) {
        auto& config = dynamic_cast<TfmPastureBudgetConfig&>(f);
        Type(config.edtName, QStringLiteral("spring"));
        // No paddock is chosen here either, yet the farm is what the message asks for: the farm is
        // checked before the paddocks.
        script.ExpectMessage(QStringLiteral("Please select a farm before proceeding")).Answer(mrOk);
        GridDriving::Click(config.OK_Btn);
    }).Click(QStringLiteral("Cancel_Btn"));
    GridDriving::Click(view->btnAdd);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT BudgetID, BudgetName FROM PB_Budgets ORDER BY BudgetID")), before);
}

// The stock classes dialog writes every class on OK, the new ones as the user's own, in one go.
TEST_F(PlannerView, StockClassesWrittenOnOK)
{
    // This script serves the last showing of the dialog, further down. The showing in between,
    // with the failing write, has a script of its own.
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPBStockClasses")).Do([](TForm& f) {
        auto& classes = dynamic_cast<TfmPBStockClasses&>(f);
        Choose(classes.cbxLivestockType, QStringLiteral("Sheep"));
        for (int i = 0; i < 2; ++i) {
            GridDriving::ClickNavigator(classes.DBNavigator1, nbInsert);
            GridDriving::TypeInCell(classes.grdSC, classes.grdSC->currentIndex().row(), QStringLiteral("StockClass"), QStringLiteral("Rams"));
            GridDriving::ClickNavigator(classes.DBNavigator1, nbPost);
        }
        // A TColor keeps red in its lowest byte and green in the next, so 0xFFFF is full red and
        // full green, which is yellow. The query at the end sees the same number as 65535.
        EXPECT_EQ(classes.memSC->FieldByName("Color")->AsInteger(), 0xFFFF) << "a new class starts yellow";
    }).Click(QStringLiteral("btOK"));
    {
        // The second new class refused at its row: nothing of either is written and the dialog stays open.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("PB_StockClasses"), TestSupport::TWriteKind::Insert, 2);
        // The fault lasts only as long as this block. Rams is inserted first and Hoggets is the
        // second insert, the one refused, so Rams has to be taken back as well.
        TTestScript refused;
        refused.ExpectForm(QStringLiteral("fmPBStockClasses")).Do([&refused](TForm& f) {
            auto& classes = dynamic_cast<TfmPBStockClasses&>(f);
            Choose(classes.cbxLivestockType, QStringLiteral("Sheep"));
            for (const char* name : {"Rams", "Hoggets"}) {
                GridDriving::ClickNavigator(classes.DBNavigator1, nbInsert);
                GridDriving::TypeInCell(classes.grdSC, classes.grdSC->currentIndex().row(), QStringLiteral("StockClass"), QString::fromLatin1(name));
                GridDriving::ClickNavigator(classes.DBNavigator1, nbPost);
            }
            refused.ExpectMessage(QStringLiteral("disk full")).WithCaption(QStringLiteral("Error Trap...")).Answer(mrAbort);
            GridDriving::Click(classes.btOK);
            EXPECT_TRUE(classes.isVisible());
        }).Click(QStringLiteral("btCancel"));
        // The dialog was left with Cancel after the failure, so the call reports that nothing was
        // accepted.
        EXPECT_FALSE(ShowPBStockClasses());
        refused.Verify();
        EXPECT_EQ(Rows(QStringLiteral("SELECT StockClass FROM PB_StockClasses ORDER BY StockClass")), (QStringList{"Ewes", "Wethers"}));
    }
    // With the fault gone the same kind of entry goes through. Two classes named Rams are written,
    // since names are not compared among the new rows, and the query sorts them by id to keep a
    // fixed order.
    ASSERT_TRUE(ShowPBStockClasses());
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT StockClass, LivestockType, Color FROM PB_StockClasses WHERE UserDefined <> 0 ORDER BY StockClass, "
                                  "StockClassID")),
              (QStringList{"Ewes|1|65535", "Rams|1|65535", "Rams|1|65535", "Wethers|1|65535"}));
}

// The colour selector: a cell of the palette gives its colour relative to the palette, one past it white.
TEST_F(PlannerView, ColourSelectorCells)
{
    // The expected value puts the entry's three colour bytes back in their places and sets the top
    // byte to 2, which marks a palette-relative colour: an entry 0x00112233 would give 0x02112233.
    // Column 1 of row 0 is entry 1.
    for (const auto& [col, row, expected] : {std::tuple{1, 0, TColor(0x2000000 | (GetBValue(kxPalette[1]) << 16) | (GetGValue(kxPalette[1]) << 8) |
                                                                         GetRValue(kxPalette[1]))},
                                             std::tuple{23, 10, clWhite}}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("ColorPickForm")).Do([col, row](TForm& f) { ClickCell(Find<TkxCellGrid>(f, "grdColors"), col, row); });
        TColor colour = 0;
        // No button is scripted: the click on the cell alone closes the dialog and makes the call
        // return true.
        ASSERT_TRUE(PickColour(colour));
        EXPECT_EQ(colour, expected) << col << "," << row;
        script.Verify();
    }
    TTestScript script;
    script.ExpectForm(QStringLiteral("ColorPickForm")).Click(QStringLiteral("btCancel"));
    // Starts at a value other than 0, so that the check after Cancel proves the variable was left
    // alone and not reset.
    TColor colour = 7;
    EXPECT_FALSE(PickColour(colour));
    EXPECT_EQ(colour, 7);
}

// A save is one transaction: a failure at its third paddock row leaves every table as it was, is shown,
// and the plan can be saved again. A new plan that fails at its paddocks is not there at all.
TEST_F(PlannerView, FailedSavesWriteNothing)
{
    TfmPastureBudgetView* view = Open();
    ASSERT_NE(view, nullptr);
    const int july = PeriodColumn(view->grdBudget, QStringLiteral("July 2025"));
    const int ewes = RowOf(view->grdBudget, 1, QStringLiteral("Ewes"));
    TypeInCell(view->grdBudget, july, ewes, QStringLiteral("200"));
    TypeInCell(view->grdBudget, july + 1, ewes, QStringLiteral("1.5"));
    // Puts the ewes into Creek, so that the save has paddock rows with a tally to write.
    DragCell(view->grdBudget, july, ewes, view->grdPaddock, july, RowOf(view->grdPaddock, 0, QStringLiteral("Creek")));
    // Read from the dataset, so it holds the plan as stored, without the figures just typed and
    // dragged.
    const QStringList before = PlanRows(PlanID);
    {
        // Two rows have already gone in when the third insert fails, so a save without a rollback
        // would leave them behind and PlanRows would differ.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("PB_PdkStats"), TestSupport::TWriteKind::Insert, 3);
        TTestScript script;
        script.ExpectMessage(QStringLiteral("An error occured while saving values")).Answer(mrOk);
        GridDriving::Click(view->btnSave);
        script.Verify();
        EXPECT_EQ(PlanRows(PlanID), before);
        EXPECT_TRUE(view->actSave->Enabled()) << "still modified";
    }
    // The fault ended with the block above. The view still has the unsaved figures, so the same
    // button now writes them and the action is disabled.
    GridDriving::Click(view->btnSave);
    EXPECT_FALSE(view->actSave->Enabled());
    EXPECT_TRUE(PlanRows(PlanID)[1].contains(QStringLiteral("11|3|1/07/2025|200|501|0")));

    const QStringList plans = Rows(QStringLiteral("SELECT BudgetID FROM PB_Budgets"));
    // The used classes are compared along with the plans, so that a half-made plan is noticed by
    // rows other than its own.
    const QStringList used = Rows(QStringLiteral("SELECT BudgetID, StockClassID FROM PB_UsedStockClasses ORDER BY BudgetID, StockClassID"));
    auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("PB_Paddocks"), TestSupport::TWriteKind::Insert, 1);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPastureBudgetConfig")).Do([&script](TForm& f) {
        auto& config = dynamic_cast<TfmPastureBudgetConfig&>(f);
        Type(config.edtName, QStringLiteral("spring"));
        config.pcLinks->SetActivePage(config.tsPaddocks);
        // A paddock has to be ticked, or the dialog would refuse the entry before it wrote
        // anything and the fault would never be reached.
        Tick(config.lbxPaddocks, QStringLiteral("Hill"));
        script.ExpectMessage(QStringLiteral("disk full")).WithCaption(QStringLiteral("Error Trap...")).Answer(mrAbort);
        GridDriving::Click(config.OK_Btn);
        EXPECT_TRUE(config.isVisible()) << "the dialog stays open on what was typed";
        // The name typed as "spring" has been given a capital letter, and it is still in the box
        // after the failure.
        EXPECT_EQ(config.edtName->Text(), QStringLiteral("Spring"));
    }).Click(QStringLiteral("Cancel_Btn"));
    GridDriving::Click(view->btnAdd);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT BudgetID FROM PB_Budgets")), plans);
    EXPECT_EQ(Rows(QStringLiteral("SELECT BudgetID, StockClassID FROM PB_UsedStockClasses ORDER BY BudgetID, StockClassID")), used);
    EXPECT_EQ(view->cbxBudget->Text(), QStringLiteral("Winter Plan")) << "the open plan stays";
    // The shared record of the current plan must still name the open plan and not the one that was
    // never written.
    EXPECT_EQ(PBBudgetInfo.BudgetID, PlanID);
}

// Without the right to change plans nothing can be typed, dragged or saved, and closing writes nothing.
TEST_F(PlannerView, ReadOnlyWithoutTheBudgetingRight)
{
    // Taken away before the view is opened, so that the view comes up read-only. TearDown gives
    // the right back.
    TavPermission()->Livestock->Budgeting->Write = false;
    TfmPastureBudgetView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->ReadOnlyView);
    EXPECT_FALSE(view->btnTools->isVisible());
    EXPECT_FALSE(view->btnAdd->isEnabled());
    // A read-only view cannot be used to enter a head count, so it is put straight into the table.
    // The date literal has the month first: 7/1/2025 is 1 July.
    Exec(QStringLiteral("INSERT INTO PB_Stats (ClientID, BudgetID, TheDate, StockClassID, TallyType, Tally) VALUES (1, %1, #7/1/2025#, %2, 1, 200)")
             .arg(PlanID)
             .arg(EwesClass));
    // The row was written behind the view's back, so the plan is chosen again and undone to get it
    // read. The snapshot follows, and so includes it.
    Choose(view->cbxBudget, QStringLiteral("Winter Plan"));
    view->UndoClick();
    const QStringList before = PlanRows(PlanID);
    const int july = PeriodColumn(view->grdBudget, QStringLiteral("July 2025"));
    const int ewes = RowOf(view->grdBudget, 1, QStringLiteral("Ewes"));
    TypeInCell(view->grdBudget, july, ewes, QStringLiteral("300"));
    EXPECT_EQ(view->grdBudget->Cells(july, ewes), QStringLiteral("200"));
    const int creek = RowOf(view->grdPaddock, 0, QStringLiteral("Creek"));
    // The class does have 200 head to give and Creek is empty, so only the missing right can be
    // the reason for the drop having no effect.
    DragCell(view->grdBudget, july, ewes, view->grdPaddock, july, creek);
    EXPECT_EQ(view->grdPaddock->Cells(july, creek), QString()) << "the drag is refused";
    EXPECT_FALSE(view->actSave->Enabled());
    // The button is clicked although the action is disabled; the comparison of the plan's rows at
    // the end shows that it wrote nothing.
    GridDriving::Click(view->btnSave);
    // The supplements dialog opens from the page's cell button read-only: OK writes neither the
    // slider's position nor a supplement.
    view->mnuSupplements->Click();
    const int supplementsCreek = RowOf(view->grdSupplements, 0, QStringLiteral("Creek"));
    // The cell has to be the current one before the grid has a cell button for opening the dialog.
    ClickCell(view->grdSupplements, 2, supplementsCreek);
    ASSERT_NE(view->grdSupplements->CellButton(), nullptr);
    {
        TTestScript dialog;
        dialog.ExpectForm(QStringLiteral("fmPBApplySuppFeeds")).Do([](TForm& f) {
            auto& d = dynamic_cast<TfmPBApplySuppFeeds&>(f);
            EXPECT_TRUE(d.ReadOnlyDialog);
            EXPECT_FALSE(d.tbSupplement->isEnabled());
            EXPECT_FALSE(d.btClear->isEnabled());
        }).Click(QStringLiteral("btOK"));
        // The dialog is closed with OK rather than Cancel, since OK is the way out that would
        // write.
        GridDriving::Click(view->grdSupplements->CellButton());
        dialog.Verify();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PB_Slider")).toInt(), 0);
    EXPECT_FALSE(view->actSave->Enabled()) << "nothing changed";
    // Any message that appears on closing is answered with No, so closing cannot save the plan by
    // way of a question.
    TTestScript script;
    script.ExpectMessage().Answer(mrNo).Always();
    EXPECT_TRUE(MainWindow->close());
    EXPECT_EQ(PlanRows(PlanID), before);
}

// An actual plan's tallies up to July from the stocked paddocks: the head of the two linked mobs of
// ewes (one code in other letters) in one row, a rating of 1, and nothing of a mob gone on 30 June.
TEST_F(PlannerView, RetrievedTalliesOfAnActualPlan)
{
    TfmPastureBudgetView* view = OpenActualPlan();
    ASSERT_NE(view, nullptr);
    const int id = PlanID;
    EXPECT_TRUE(view->actRetrieveTallies->Enabled());
    TTestScript script;
    // The plan already counts as changed although the test has typed nothing, so retrieving first
    // asks to save it. Only after that answer does the set-up dialog open, here under the title
    // for retrieving tallies.
    script.ExpectForm(QStringLiteral("fmTavMessage")).WithText(QStringLiteral("Changes have been made to this plan")).Click(QStringLiteral("Save"));
    script.ExpectForm(QStringLiteral("fmPastureBudgetConfig")).Do([](TForm& f) {
        auto& config = dynamic_cast<TfmPastureBudgetConfig&>(f);
        EXPECT_EQ(config.pnlTitle->Caption(), QStringLiteral("Retrieve Livestock Tallies"));
        // The lambs' link is listed too; that they are gone matters only when the head is counted.
        EXPECT_EQ(config.memLink->RecordCount(), 3);
        Choose(config.cbxDate, QStringLiteral("July 2025"));
    }).Click(QStringLiteral("OK_Btn"));
    view->actRetrieveTallies->Execute();
    script.Verify();
    // Type 1 is the head, 120 + 80 = 200 for class 501, and type 2 the rating of 1. The lambs add
    // nothing, and there are no rows for August or September because the retrieval was asked for
    // up to July.
    EXPECT_EQ(Rows(QStringLiteral("SELECT StockClassID, TallyType, Tally FROM PB_Stats WHERE BudgetID = %1 ORDER BY TallyType").arg(id)),
              (QStringList{"501|1|200", "501|2|1"}));
    const int july = PeriodColumn(view->grdBudget, QStringLiteral("July 2025"));
    EXPECT_EQ(view->grdBudget->Cells(july, RowOf(view->grdBudget, 1, QStringLiteral("Ewes"))), QStringLiteral("200")) << "the plan is read again";
    // The -1 passed in is the answer when nothing is stored, so 0 shows that the chosen month was
    // kept.
    EXPECT_EQ(GetPrivateConfigInteger(QStringLiteral("PB_TallyDate"), -1), 0);
}

// A retrieval that fails at a row writes nothing: the links and head rows stay as they were.
TEST_F(PlannerView, FailedRetrievalWritesNothing)
{
    TfmPastureBudgetView* view = OpenActualPlan();
    ASSERT_NE(view, nullptr);
    // Saving first clears the changed state, so the question answered in the test before does not
    // come up here. It also makes the two snapshots below those of a stored plan.
    view->SaveClick();
    const QStringList links = Rows(QStringLiteral("SELECT MobID, StockClassID FROM PB_MobSCLinks ORDER BY MobID"));
    const QStringList stats = Rows(QStringLiteral("SELECT * FROM PB_Stats ORDER BY TheDate, StockClassID, TallyType"));
    // One row has been inserted when the second one fails, so a retrieval that was not undone
    // would show up in the comparison of PB_Stats.
    auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("PB_Stats"), TestSupport::TWriteKind::Insert, 2);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPastureBudgetConfig")).Do([&script](TForm& f) {
        auto& config = dynamic_cast<TfmPastureBudgetConfig&>(f);
        Choose(config.cbxDate, QStringLiteral("August 2025"));
        script.ExpectMessage(QStringLiteral("disk full")).WithCaption(QStringLiteral("Error Trap...")).Answer(mrAbort);
        GridDriving::Click(config.OK_Btn);
        EXPECT_TRUE(config.isVisible());
    }).Click(QStringLiteral("Cancel_Btn"));
    view->actRetrieveTallies->Execute();
    script.Verify();
    // The links are compared as well as the tallies: the retrieval goes through the dialog that
    // shows them, and they must not be left half rewritten.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, StockClassID FROM PB_MobSCLinks ORDER BY MobID")), links);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM PB_Stats ORDER BY TheDate, StockClassID, TallyType")), stats);
    EXPECT_EQ(GetPrivateConfigInteger(QStringLiteral("PB_TallyDate"), -1), -1) << "the choice is kept only when the retrieval was written";
}

// The status bar's page panels: a click on one that is not lowered shows its page; a resize lays them
// out again.
TEST_F(PlannerView, StatusBarPagePanels)
{
    TfmPastureBudgetView* view = Open();
    ASSERT_NE(view, nullptr);
    TStatusPanels& panels = MainWindow->StatusBar1->Panels();
    ASSERT_EQ(panels.Count(), 6) << "the window's two, the three pages and an empty one";
    EXPECT_EQ(panels[2]->Text(), QStringLiteral("Main"));
    EXPECT_EQ(panels[3]->Text(), QStringLiteral("Paddock PGR"));
    EXPECT_EQ(panels[4]->Text(), QStringLiteral("Supplements"));
    EXPECT_EQ(panels[2]->Bevel(), pbLowered);
    // A point in the middle of panel 3: the widths of the three panels before it plus half its
    // own.
    const int x = panels[0]->Width() + panels[1]->Width() + panels[2]->Width() + panels[3]->Width() / 2;
    MainWindow->StatusBar1MouseDown(x);
    // The page panels start at panel 2, so panel 3 stands for page 3 - 2 = 1.
    EXPECT_EQ(view->Notebook1->PageIndex(), 1);
    EXPECT_EQ(panels[3]->Bevel(), pbLowered);
    const int wide = panels[1]->Width();
    MainWindow->resize(MainWindow->width() - 200, MainWindow->height());
    // Lets the events of the resize run before the widths are read; the panels are laid out again
    // in response to them.
    QCoreApplication::processEvents();
    // Laying out again must not add a second set of page panels.
    EXPECT_EQ(panels.Count(), 6);
    EXPECT_EQ(panels[1]->Width(), wide - 200) << "panel 1 takes what the page panels leave";
    GridDriving::Click(view->btnClose);
    EXPECT_EQ(MainWindow->DockedPanel(), nullptr);
    EXPECT_EQ(panels.Count(), 2) << "the page panels go with the view";
}

// Before the dataset changes the unsaved plans are offered; after OK the ticked ones are saved and the
// working copies go.
TEST_F(PlannerView, DatasetChangeSavesAndDiscards)
{
    TfmPastureBudgetView* view = Open();
    ASSERT_NE(view, nullptr);
    const int july = PeriodColumn(view->grdBudget, QStringLiteral("July 2025"));
    // Left unsaved, so that there is a plan to offer when the dataset is about to change.
    TypeInCell(view->grdBudget, july, RowOf(view->grdBudget, 1, QStringLiteral("Wethers")), QStringLiteral("75"));
    TTestScript script;
    // OK is clicked without touching the ticks, so the plan is saved because it is ticked from the
    // start.
    script.ExpectForm(QStringLiteral("fmPastureBudgetSave")).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(MainWindow->CheckPastureBudgets(true));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tally FROM PB_Stats WHERE BudgetID = %1 AND StockClassID = %2 AND TallyType = 1").arg(PlanID).arg(WethersClass)),
              QStringList{"75"});
    // The view itself stays open but is emptied, so that no plan of the old dataset can be chosen
    // in it.
    EXPECT_EQ(view->cbxBudget->Items().Count(), 0) << "the working copies are gone";
    EXPECT_EQ(view->Copies->Count(), 0);
}

// The list of unsaved plans: sorted, all ticked; "&None" and OK give none; Cancel gives none and false.
TEST_F(PlannerView, UnsavedPlansList)
{
    // Each row gives the button, the result of the call and the number of plans left in the list.
    // The first two cases go on from "None"; the last ticks everything again before OK.
    for (const auto& [button, result, kept] : {std::tuple{"btOK", true, 0}, std::tuple{"btCancel", false, 0}, std::tuple{"btAll", true, 3}}) {
        TStringList plans;
        // Added out of order, each with its own number, so that the sorting has to move the
        // numbers together with the names.
        plans.AddObject(QStringLiteral("Winter"), IntToObj(3));
        plans.AddObject(QStringLiteral("Autumn"), IntToObj(1));
        plans.AddObject(QStringLiteral("Spring"), IntToObj(2));
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmPastureBudgetSave")).Do([button](TForm& f) {
            auto& save = dynamic_cast<TfmPastureBudgetSave&>(f);
            EXPECT_EQ(save.lstBox->Items().Strings(0), QStringLiteral("Autumn"));
            EXPECT_EQ(save.lstBox->Items().Strings(2), QStringLiteral("Winter"));
            // The ticks are cleared in every case, so that the three plans kept in the last one
            // come from the "All" button and not from the ticks the dialog opened with.
            GridDriving::Click(save.btNone);
            if (QByteArray(button) == "btAll") {
                // "All" only sets the ticks and leaves the dialog open, so OK is needed to close
                // it.
                GridDriving::Click(save.btAll);
                GridDriving::Click(save.btOK);
            } else {
                ClickFormButton(f, QString::fromLatin1(button));
            }
        });
        EXPECT_EQ(ShowPastureBudgetSave(plans), result) << button;
        // Cancel empties the caller's list as well, so only the result tells it apart from OK with
        // nothing ticked.
        EXPECT_EQ(plans.Count(), kept) << button;
        if (kept == 3) {
            EXPECT_EQ(plans.Strings(0), QStringLiteral("Autumn"));
            // Autumn was added second but now comes first, and still has its own number 1.
            EXPECT_EQ(ObjToInt(plans.Objects(0)), 1);
        }
        script.Verify();
    }
}
