// "Assign Tagged Animals To Mobs" from the main window: the counts per mob and paddock, hiding fully
// assigned rows, assigning tags through the identity dialog (all or nothing), and the diagnostic view.

#include "Animals/fmAssignIdentity.h"
#include "Animals/sa_Global.h"
#include "Livestock/View/LSDiaryFilters.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Animals/FormDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three mobs whose tally and number of recorded animals differ in each possible direction: too few
// recorded, equal, and too many. Two further tags belong to no mob and are there to be assigned.
// Each test registers its answers to the forms on a script and then calls Run, which opens the
// window, drives the form and verifies the script.
class AssignIdentity : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Ewes on the flat, tally 50, 48 recorded; wethers on the hill, 3 and 3; rams in the creek, 1 and 2.
        int id = 3000;
        // Incremented before use, so the ewes get job 901, the wethers 902 and the rams 903. The
        // purchase row below and the diagnostic test name 901 directly; changing the start or the
        // order of the mobs breaks both.
        int job = 900;
        for (const auto& [mob, pdk, tally, recorded] : {std::tuple{Ewes, Flat, 50, 48}, std::tuple{Wethers, Hill, 3, 3}, std::tuple{Rams, Creek, 1, 2}}) {
            Exec(QStringLiteral("INSERT INTO LS_StkdPdks (ClientID, JobNo, Sequence, TheDate, MobID, PdkID, Tally, [Current]) VALUES (1, %1, 1, %2, %3, %4, %5, "
                                "True)")
                     .arg(++job)
                     .arg(Day(2024, 1, 1))
                     .arg(mob)
                     .arg(pdk)
                     .arg(tally));
            // The unidentified head is the tally less these animals: 50 - 48 = 2 for the ewes, 3 -
            // 3 = 0 for the wethers and 1 - 2 = -1 for the rams. The IDs run from 3001 to 3053 and
            // so stay below the 4000 that Assigned() filters on.
            for (int i = 0; i < recorded; ++i) {
                ++id;
                AddAnimal(id, QStringLiteral("R%1").arg(id));
                // The move carries the same job, mob and paddock as the stocking row above, which
                // ties the animal to that stocking.
                InsertAnimalMove(id, job, 1, 1, Day(2024, 1, 1), 0, 0, mob, pdk);
            }
        }
        // Two tags of no mob to assign.
        for (const int tag : {1, 2})
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, BirthDate, Status, MobID, PdkID, OffFarm) VALUES (1, :AnimalID, "
                                      ":VisualID, 'U', :BirthDate, 0, -99, -99, 0)"),
                       {{"AnimalID", 4000 + tag}, {"VisualID", QStringLiteral("T%1").arg(tag)}, {"BirthDate", Day(2023, 8, 1), ftDateTime}});
        // The ewes' purchase, the livestock event behind their stocking.
        Exec(QStringLiteral("INSERT INTO LS_Moves (ClientID, TheDate, Sequence, JobNo, MobID, FromPdkID, ToPdkID) VALUES (1, %1, 1, 901, %2, %3, %3)")
                 .arg(Day(2024, 1, 1))
                 .arg(Ewes)
                 .arg(Flat));
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        // The window goes before the base fixture tears down what lies beneath it. Main may
        // already be null here, as after the assigning test, and deleting a null pointer does
        // nothing.
        delete Main;
        Main = nullptr;
        AnimalsFixture::TearDown();
    }
    // The grid's data rows: "paddock|mob|identified|unidentified".
    static QStringList GridRows(TfmAssignIdentity* form)
    {
        QStringList rows;
        // Row 0 holds the headings, and a row with an empty mob cell is a blank one, so neither is
        // reported.
        for (int r = 1; r < form->grdMobs->RowCount(); ++r)
            if (!form->grdMobs->Cells(2, r).isEmpty())
                rows << QStringList{form->grdMobs->Cells(1, r), form->grdMobs->Cells(2, r), form->grdMobs->Cells(4, r), form->grdMobs->Cells(5, r)}.join('|');
        return rows;
    }
    // The mob chooser answered with every mob ticked.
    static void ChooseMobs(TTestScript& script)
    {
        // Only registers the answer; the clicks happen when the chooser opens, which the tests
        // cause with btnMobs. A failed ASSERT inside the handler leaves the handler, not the test.
        script.ExpectForm(QStringLiteral("MemoEditForm1")).Do([](TForm& f) {
            auto& chooser = static_cast<TMemoEditForm1&>(f);
            for (const char* node : {"EWE05A : Mob EWE05A", "WET05B : Mob WET05B", "RAM05C : Mob RAM05C"}) {
                const int index = chooser.MobOutline->GetTextItem(QString::fromLatin1(node));
                ASSERT_GT(index, 0) << node;
                QTest::mouseClick(chooser.MobOutline->viewport(), Qt::LeftButton, Qt::NoModifier, chooser.MobOutline->TextRect(index).center());
            }
            FormDriving::Click(f, QStringLiteral("btOK"));
        });
    }
    static void PressRow(TfmAssignIdentity* form, int row)
    {
        // Rows count from 1 because of the heading row: in the full list 1 is the rams, 2 the ewes
        // and 3 the wethers.
        QTest::mouseClick(form->grdMobs->viewport(), Qt::LeftButton, Qt::NoModifier, form->grdMobs->CellRect(0, row).center());
    }
    // Runs the form from the main window's command with the action.
    void Run(TTestScript& script, const std::function<void(TfmAssignIdentity*)>& action)
    {
        // The handler has to be registered before RunCommand opens the form. It holds the action
        // by reference, which is sound because the script is verified before Run returns.
        script.ExpectForm(QStringLiteral("fmAssignIdentity")).Do([&](TForm& f) {
            auto* form = dynamic_cast<TfmAssignIdentity*>(&f);
            ASSERT_NE(form, nullptr);
            action(form);
            FormDriving::Click(f, QStringLiteral("btnClose"));
        });
        Main = OpenMain();
        Main->RunCommand(QStringLiteral("AssignIdentity1Click"), nullptr);
        script.Verify();
    }
    QStringList Assigned()
    {
        // The inner join leaves out a tag without a stocking row, so before any assignment both
        // queries are empty. After one, the list holds the move lines first and the job lines
        // after them.
        return Rows(QStringLiteral("SELECT a.VisualID, a.MobID, a.PdkID, m.JobNo FROM SA_AllAnimals AS a INNER JOIN SA_StkdPdks AS m ON m.AnimalID = a.AnimalID "
                                   "WHERE a.AnimalID > 4000 ORDER BY a.VisualID"))
               + Rows(QStringLiteral("SELECT AnimalID, JobNo FROM SA_Jobs WHERE AnimalID > 4000 ORDER BY AnimalID"));
    }
};

// Counts per mob and paddock; hiding keeps the negative row; the buttons follow the marked rows.
TEST_F(AssignIdentity, CountsAndHiddenRows)
{
    TTestScript script;
    ChooseMobs(script);
    Run(script, [](TfmAssignIdentity* form) {
        EXPECT_EQ(form->edtMobs->Text(), QStringLiteral("None Selected"));
        FormDriving::Click(*form, QStringLiteral("btnMobs"));
        EXPECT_EQ(form->edtMobs->Text(), QStringLiteral("3 Mobs Selected"));
        // Ordered by paddock name, not by the order of insertion. The last figure is tally less
        // recorded, hence -1 for the rams.
        EXPECT_EQ(GridRows(form), (QStringList{"Creek|RAM05C|2|-1", "Flat|EWE05A|48|2", "Hill|WET05B|3|0"}));
        QTest::mouseClick(form->cbHideAssigned, Qt::LeftButton);
        // Only the row with 0 left to identify disappears. The -1 row stays, because more animals
        // recorded than counted is not a finished assignment.
        EXPECT_EQ(GridRows(form), (QStringList{"Creek|RAM05C|2|-1", "Flat|EWE05A|48|2"}));
        // No row has been marked yet.
        EXPECT_FALSE(form->btnAssign->Enabled());
        PressRow(form, 1);
        EXPECT_FALSE(form->btnAssign->Enabled()) << "a negative row gives nothing to assign";
        EXPECT_TRUE(form->btnUnassign->Enabled());
        // Hiding the wethers leaves the ewes at row 2, with 2 head still to identify.
        PressRow(form, 2);
        EXPECT_TRUE(form->btnAssign->Enabled());
        EXPECT_FALSE(form->btnDebug->isVisible());
        // The form is made the active window before the shortcut keys are sent to it.
        QApplication::setActiveWindow(form);
        QTest::keyClick(form, Qt::Key_F5, Qt::ControlModifier);
        EXPECT_FALSE(form->btnDebug->Enabled()) << "only Ctrl+Shift+F5 shows it";
        QTest::keyClick(form, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(form->btnDebug->Enabled());
    });
}

// Two tags assigned to the ewes' unidentified head write their moves and jobs; a failure injected on
// the second tag's job, answered Abort or Ignore, writes nothing.
TEST_F(AssignIdentity, AssigningTwoTagsIsAllOrNothing)
{
    // One complete run from a new main window to its removal, so that the failing and the
    // succeeding attempts go through the same steps.
    const auto assign = [this](bool failing, TModalResult answer) {
        TTestScript script;
        ChooseMobs(script);
        script.ExpectForm(QStringLiteral("fmSelectAnimal")).Do([](TForm& f) {
            auto& select = dynamic_cast<TfmSelectAnimal&>(f);
            TkxStringGrid* grid = select.grdAssignID;
            GridDriving::Activate(grid);
            // Marks the first data row of the identity grid as the place the tags will go to.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, 1).center());
            for (const char* tag : {"T1", "T2"}) {
                const int index = select.lbxLeft->Items().IndexOf(QString::fromLatin1(tag));
                ASSERT_GE(index, 0) << tag;
                // The Ctrl key keeps T1 selected while T2 is added; a plain click would leave only
                // the last tag for btnInclude.
                QTest::mouseClick(select.lbxLeft->viewport(), Qt::LeftButton, Qt::ControlModifier, select.lbxLeft->ItemRect(index).center());
            }
            GridDriving::Click(select.btnInclude);
            GridDriving::Click(select.btnOk);
        });
        // The message is expected only in the failing runs, as the script is verified at the end
        // of each.
        if (failing)
            script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
        Run(script, [failing](TfmAssignIdentity* form) {
            FormDriving::Click(*form, QStringLiteral("btnMobs"));
            PressRow(form, 2);
            FormDriving::Click(*form, QStringLiteral("btnAssign"));
            if (!failing) {
                // Both tags are now counted: 48 + 2 = 50 identified and 2 - 2 = 0 left. value(1)
                // gives an empty string if the row is missing, so the comparison fails without
                // reading past the end.
                EXPECT_EQ(GridRows(form).value(1), QStringLiteral("Flat|EWE05A|50|0"));
            }
        });
        // The next run opens its own window, and a null pointer keeps TearDown from deleting this
        // one twice.
        delete Main;
        Main = nullptr;
    };
    for (const TModalResult answer : {mrAbort, mrIgnore}) {
        // The fault hits the second insert into SA_Jobs, when the first tag's job has already been
        // written. An empty result therefore shows that the earlier writes were taken back too.
        // The fault object lives for one pass of the loop, so the last, successful run is not
        // affected.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_Jobs"), TestSupport::TWriteKind::Insert, 2);
        assign(true, answer);
        EXPECT_TRUE(Assigned().isEmpty()) << answer;
    }
    assign(false, mrNone);
    // Mob and paddock are both 12 here, so the first line reads "T1|12|12|-1". Animals 4001 and
    // 4002 are T1 and T2, and their moves and jobs share job -1, not the ewes' 901.
    EXPECT_EQ(Assigned(), (QStringList{QStringLiteral("T1|%1|%2|-1").arg(Ewes).arg(Flat), QStringLiteral("T2|%1|%2|-1").arg(Ewes).arg(Flat), "4001|-1",
                                       "4002|-1"}));
}

// The diagnostic view: removing a job takes its animals out of the counts inside a transaction that
// "Finished" rolls back.
TEST_F(AssignIdentity, DebugViewRollsBackItsRemovals)
{
    TTestScript script;
    ChooseMobs(script);
    Run(script, [](TfmAssignIdentity* form) {
        FormDriving::Click(*form, QStringLiteral("btnMobs"));
        QApplication::setActiveWindow(form);
        QTest::keyClick(form, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
        FormDriving::Click(*form, QStringLiteral("btnDebug"));
        TfmIARDebug* view = IARDebugView();
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(view->qryCurrent->IsEmpty());
        // Job 901 is the ewes' stocking, so the removal must affect their row and no other.
        ASSERT_TRUE(view->qryCurrent->Locate(QStringLiteral("JobNo"), 901, 0));
        FormDriving::Click(*view, QStringLiteral("btnRemove"));
        EXPECT_EQ(view->mtRemoved->RecordCount(), 1);
        EXPECT_EQ(view->mtRemoved->FieldByName("DeleteOrder")->AsInteger(), 1);
        // The main form reads through the same open transaction, which is why it already shows the
        // removal.
        EXPECT_EQ(GridRows(form), (QStringList{"Creek|RAM05C|2|-1", "Hill|WET05B|3|0"})) << "the ewes' stocking is gone inside the transaction";
        FormDriving::Click(*view, QStringLiteral("btnFinished"));
        EXPECT_EQ(IARDebugView(), nullptr);
        // Finishing has to end the transaction as well as close the view; the counts on the next
        // line come back only through the rollback.
        EXPECT_FALSE(CurrentDatabase()->InTransaction());
        EXPECT_EQ(GridRows(form).value(1), QStringLiteral("Flat|EWE05A|48|2"));
    });
    // Asked again after the form has closed, to show that the stocking row itself survived and not
    // just the grid's figures.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE JobNo = 901")).toInt(), 1);
}

} // namespace
