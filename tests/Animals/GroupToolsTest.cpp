// The register's group tools from the animal screen: the group delete (batches, one commit, cancelled,
// failures), detaching from mobs, the whereabouts run and the orphaned job records.

#include "Animals/fmIARMain.h"
#include "Animals/sa_GroupAction.h"
#include "Animals/sa_Objects.h"
#include "Animals/sa_OrphanedJobs.h"
#include "Animals/sa_Whereabouts.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Animals/FormDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace FormDriving;

// Every test starts from 121 animals: 1001 to 1120, which are in no mob, and lamb 2001, which is
// in mob 12 and has animal 1005 as its dam. The expected counts of 120, 121 and 1 below come from
// this split, so a change in SetUp moves them all.
class GroupTools : public AnimalsFixture {
protected:
    void TearDown() override
    {
        // The screen goes before the main window whose command opened it, and both go before the
        // base class tears down. Tests that loop have already deleted both, which is why they set
        // Main to null: deleting null does nothing.
        delete IARMainForm();
        delete Main;
        Main = nullptr;
        AnimalsFixture::TearDown();
    }
    // The animal screen from the main window's command, on the show-list of the tag.
    TfmIARMain* OpenScreen(int showList)
    {
        Main = OpenMain();
        Main->SetProgramOptions(true);
        Main->RunCommand(QStringLiteral("SARecordClick"), nullptr);
        TfmIARMain* screen = IARMainForm();
        // An ASSERT cannot be used in a function that returns a value, so a missing screen is
        // recorded here and null is returned. The caller has to stop on it.
        EXPECT_NE(screen, nullptr);
        if (screen)
            screen->ShowListItem(showList)->Click();
        return screen;
    }
    // Chooses every row of the screen's list as a person does: the first row, then Shift on the last.
    static void ChooseAllRows(TfmIARMain* screen)
    {
        // Needs at least one row, as the last click goes to rowCount() - 1. RunGroupDelete checks
        // the animal count before it calls this.
        auto* grid = screen->grdAnimals;
        const auto click = [grid](int row, Qt::KeyboardModifiers modifiers) {
            const QModelIndex index = grid->model()->index(row, 0);
            // visualRect gives viewport coordinates, so the row must be scrolled into view before
            // its centre is worked out. For a row further down, the click would otherwise land
            // outside the viewport.
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
        };
        // The plain click sets the anchor of the selection, and the Shift click then extends it
        // from there to the last row. The order matters.
        click(0, Qt::NoModifier);
        click(grid->model()->rowCount() - 1, Qt::ShiftModifier);
    }
    // Animals 1001.. in no mob and paddock, each with its tag booked in the pool and a move of its own.
    void AddUnplacedAnimals(int count)
    {
        for (int i = 1; i <= count; ++i) {
            // With i = 5 the animal is 1005 and its tag G005. The zero padding to three digits
            // makes the tags sort in the same order as the IDs.
            const int id = 1000 + i;
            AddAnimal(id, QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')));
            Exec(QStringLiteral("UPDATE SA_AllAnimals SET MobID = -99, PdkID = -99, OffFarm = 0 WHERE AnimalID = %1").arg(id));
            // Assigned is -1 for a tag in use, with the animal's ID in AssignedTo. A freed tag has
            // 0 in both, which the batch test counts.
            Exec(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo) VALUES (1, 'G%1', -1, %2)").arg(i, 3, 10, QLatin1Char('0')).arg(id));
            Exec(QStringLiteral("INSERT INTO SA_StkdPdks (ClientID, AnimalID, JobNo, TheDate, Sequence, FromMobID, FromPdkID, ToMobID, ToPdkID, OperationID) "
                                "VALUES (1, %1, -1, %2, 1, -99, -99, -99, -99, -1)")
                     .arg(id)
                     .arg(Day(2024, 1, 1)));
        }
    }
    // The register's state that a group delete changes.
    QStringList RegisterState()
    {
        // The three results are joined into one list, so a single comparison covers animals, dams,
        // moves and tags. Moves are only counted, and the ORDER BY keeps the other rows comparable
        // between two calls.
        return Rows(QStringLiteral("SELECT AnimalID, DamAID FROM SA_AllAnimals ORDER BY AnimalID")) + Rows(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks"))
               + Rows(QStringLiteral("SELECT VisualID, Assigned, AssignedTo FROM SA_VIDList ORDER BY VisualID"));
    }
    // Runs the group delete over the screen's 120 chosen animals; the action is run on the form.
    void RunGroupDelete(TTestScript& script, const std::function<void(TfmSAGroupAction*)>& action)
    {
        // Callers add the messages they expect before calling this, although those messages come
        // up only while the form is open and the action runs. An ASSERT that fails here leaves
        // this function alone, and the calling test goes on.
        TfmIARMain* screen = OpenScreen(1);
        ASSERT_NE(screen, nullptr);
        // 120 and not 121: the lamb is in a mob, and this show-list leaves it out.
        ASSERT_EQ(screen->AnimalCount(), 120);
        ChooseAllRows(screen);
        // False is the expected result even though all 120 animals are collected, as the next line
        // checks. It does not mean that nothing was chosen.
        ASSERT_FALSE(screen->CollectSelectedAnimals(1));
        ASSERT_EQ(screen->AnimalSelection().size(), 120u);
        // The lambda captures by reference, which works because it runs inside the
        // ShowGroupDeleteAnimals call below, while these locals still exist.
        script.ExpectForm(QStringLiteral("fmSAGroupAction")).Do([&](TForm& f) {
            auto* form = dynamic_cast<TfmSAGroupAction*>(&f);
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(form->rbMainSelected->Checked());
            EXPECT_EQ(form->lbAnimals->Count(), 120);
            Click(f, QStringLiteral("btnSelectAll"));
            EXPECT_EQ(form->StatusBar1->Panels()[1]->Text(), QStringLiteral("120 Animals Selected"));
            action(form);
        });
        // True is expected after a commit, a cancel and a failure alike, so it says nothing about
        // whether animals were deleted. Each test has to read that from the database.
        EXPECT_TRUE(ShowGroupDeleteAnimals(screen->AnimalSelection(), false));
        script.Verify();
    }
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the inserts below would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        AddUnplacedAnimals(120);
        // A lamb in a mob whose dam is among the deleted animals.
        AddAnimal(2001, QStringLiteral("LAMB1"), QStringLiteral("M"), 0, 0, 1005);
        // Being in mob 12 keeps the lamb off the screen's list, so it survives the delete and can
        // show what happened to its DamAID.
        Exec(QStringLiteral("UPDATE SA_AllAnimals SET MobID = 12, PdkID = 12 WHERE AnimalID = 2001"));
    }
};

// 120 chosen animals go in batches of 50, 50 and 20 inside one transaction; the lamb loses its dam and
// the tags are free again.
TEST_F(GroupTools, GroupDeleteRemovesInBatchesAndCommitsOnce)
{
    QList<int> batches;
    QList<bool> inTransaction;
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Do you want to delete these animals")).Answer(mrYes);
    RunGroupDelete(script, [&](TfmSAGroupAction* form) {
        // The hook is set while the form is open but before the button is clicked, so it sees the
        // first batch too. Each call adds one entry to both lists.
        form->OnBatch = [&](int size) {
            batches << size;
            inTransaction << CurrentDatabase()->InTransaction();
        };
        Click(*form, QStringLiteral("btnAction"));
    });
    EXPECT_EQ(batches, (QList<int>{50, 50, 20}));
    EXPECT_EQ(inTransaction, (QList<bool>{true, true, true}));
    // Together with the three true values above, this shows that the transaction stays open across
    // the batches and is closed only after the last.
    EXPECT_FALSE(CurrentDatabase()->InTransaction());
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, DamAID FROM SA_AllAnimals")), QStringList{"2001|NULL"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks")).toInt(), 0);
    // The tag rows stay in the pool and are only released: all 120 are still there, with 0 in both
    // columns.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_VIDList WHERE Assigned = 0 AND AssignedTo = 0")).toInt(), 120);
}

// Cancel pressed after the first batch: Yes rolls every batch back, No goes on to the end.
TEST_F(GroupTools, CancelledGroupDeleteRollsBackOnYes)
{
    const QStringList before = RegisterState();
    // After Yes all 121 animals are left, the 120 and the lamb. After No only the lamb is.
    struct TCancelCase {
        TModalResult Answer;
        int AnimalsLeft;
    };
    // Yes has to come first: it leaves the register as it was, so the No case still finds 120
    // animals to delete. The other way round, the second pass would have none.
    for (const TCancelCase c : {TCancelCase{mrYes, 121}, TCancelCase{mrNo, 1}}) {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Do you want to delete these animals")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("Are you sure you want to cancel the group delete?")).Answer(c.Answer);
        RunGroupDelete(script, [](TfmSAGroupAction* form) {
            form->OnBatch = [form](int) {
                if (form->OnBatch)
                    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
                // Clearing the hook limits the test to one press of Cancel. The later batches of
                // the No case then run without a second question.
                form->OnBatch = nullptr;
            };
            Click(*form, QStringLiteral("btnAction"));
        });
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals")).toInt(), c.AnimalsLeft) << c.Answer;
        EXPECT_FALSE(CurrentDatabase()->InTransaction());
        if (c.Answer == mrYes) {
            EXPECT_EQ(RegisterState(), before);
        }
        // Each pass opens a main window and screen of its own through RunGroupDelete, so those of
        // this pass must go first.
        delete IARMainForm();
        delete Main;
        Main = nullptr;
    }
}

// A failure at a row of the first, second or last batch, answered Abort or Ignore: nothing is removed.
TEST_F(GroupTools, GroupDeleteFailureRemovesNothing)
{
    const QStringList before = RegisterState();
    for (const TModalResult answer : {mrAbort, mrIgnore})
        for (const int nth : {1, 75, 120}) {
            auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_AllAnimals"), TestSupport::TWriteKind::Delete, nth);
            TTestScript script;
            script.ExpectMessage(QStringLiteral("Do you want to delete these animals")).Answer(mrYes);
            script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
            RunGroupDelete(script, [](TfmSAGroupAction* form) { Click(*form, QStringLiteral("btnAction")); });
            // Ends the fault before the next pass sets up its own, which counts its deletes from
            // one again.
            fault.reset();
            EXPECT_EQ(RegisterState(), before) << answer << " at " << nth;
            delete IARMainForm();
            delete Main;
            Main = nullptr;
        }
}

// A detach dated today: one move -99/-99 to -99/-99 with JobNo -2 and a sequence of its own per animal,
// a job row, and the animal current at -99/-99; a failure at the second animal detaches none.
TEST_F(GroupTools, DetachWritesOneMoveAndJobPerAnimal)
{
    // Only these three are put in a mob; the other 117 stay at -99. With the lamb that makes the
    // four names the detach form is expected to list.
    for (const int id : {1001, 1002, 1003}) {
        Exec(QStringLiteral("UPDATE SA_AllAnimals SET MobID = 12, PdkID = 12, Status = 0 WHERE AnimalID = %1").arg(id));
        // %2 stands twice in the text, so one date fills both TheDate and DateSequence.
        Exec(QStringLiteral("INSERT INTO SA_StkdPdks (ClientID, AnimalID, JobNo, TheDate, Sequence, FromMobID, FromPdkID, ToMobID, ToPdkID, OperationID, "
                            "DateSequence) VALUES (1, %1, 5, %2, 1, 0, 0, 12, 12, 1, %2)")
                 .arg(id)
                 .arg(Day(2024, 1, 2)));
    }
    const auto run = [](const QStringList& chosen, bool failing) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSAGroupAction")).Do([&](TForm& f) {
            auto* form = dynamic_cast<TfmSAGroupAction*>(&f);
            // The form opens on all animals because it is given an empty selection. The group
            // delete passes its chosen animals and opens on the selected ones instead.
            EXPECT_TRUE(form->rbAll->Checked());
            EXPECT_EQ(form->Caption(), QStringLiteral("Detach Animals from Mobs"));
            EXPECT_EQ(form->lbAnimals->Items().Text(), QStringLiteral("G001\nG002\nG003\nLAMB1\n"));
            // Ctrl adds each item to the selection; a plain click would leave only the last one
            // chosen.
            for (const QString& vid : chosen)
                ClickItem(f, QStringLiteral("lbAnimals"), vid, Qt::ControlModifier);
            Click(f, QStringLiteral("btnAction"));
        });
        script.ExpectMessage(QStringLiteral("Do you want to detach these animals from their mobs?")).Answer(mrYes);
        if (failing)
            script.ExpectMessage(QStringLiteral("disk full")).Answer(mrAbort);
        std::vector<std::unique_ptr<TAnimalObj>> none;
        EXPECT_TRUE(ShowDetachAnimals(none, false));
        script.Verify();
    };
    {
        // The fault hits the second job row, when the first animal's job row has already been
        // written. Finding no move with JobNo -2 afterwards therefore proves that G001 was undone
        // as well. The inner block ends the fault before the second run.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_Jobs"), TestSupport::TWriteKind::Insert, 2);
        run({QStringLiteral("G001"), QStringLiteral("G002")}, true);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE JobNo = -2")).toInt(), 0);
    EXPECT_EQ(Whereabouts(1001), QStringLiteral("12/12"));
    Dialogs.Shown.clear();
    // G002 is left out on purpose: animal 1002 must still be at 12/12 afterwards, which shows that
    // only the chosen animals are detached.
    run({QStringLiteral("G001"), QStringLiteral("G003")}, false);
    const TDateTime today = DateOf(Now());
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, FromMobID, FromPdkID, ToMobID, ToPdkID, OperationID FROM SA_StkdPdks WHERE JobNo = -2 AND TheDate = %1 "
                                  "ORDER BY AnimalID")
                       .arg(today)),
              (QStringList{"1001|-99|-99|-99|-99|-1", "1003|-99|-99|-99|-99|-1"}));
    // Both moves share JobNo -2 and the date, so the sequence is what tells them apart.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT Sequence) FROM SA_StkdPdks WHERE JobNo = -2")).toInt(), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, SAID, OperationID FROM SA_Jobs WHERE JobNo = -2 ORDER BY AnimalID")),
              (QStringList{"1001|-1|-1", "1003|-1|-1"}));
    EXPECT_EQ(Whereabouts(1001), QStringLiteral("-99/-99"));
    EXPECT_EQ(Whereabouts(1002), QStringLiteral("12/12"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Status FROM SA_AllAnimals WHERE AnimalID = 1003")).toInt(), 0);
}

// The automatic run derives only the flagged animals again, fired by its timer, and clears the flags;
// the manual run asks first and a No changes nothing.
TEST_F(GroupTools, WhereaboutsRunOverFlaggedAnimals)
{
    // Both animals get the same move to mob 12, paddock 13, while the register still has them at
    // -99/-99. Only 1001 is flagged below, so 1002 keeping its old place shows that the run
    // skipped it.
    for (const int id : {1001, 1002}) {
        Exec(QStringLiteral("INSERT INTO SA_StkdPdks (ClientID, AnimalID, JobNo, TheDate, Sequence, FromMobID, FromPdkID, ToMobID, ToPdkID, OperationID, "
                            "DateSequence) VALUES (1, %1, 5, %2, 1, 0, 0, 12, 13, 1, %2)")
                 .arg(id)
                 .arg(Day(2024, 2, 1)));
    }
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET RecalcWhereabouts = -1 WHERE AnimalID = 1001"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmRecalculateIARWhereabouts")).Do([](TForm& f) {
        auto* form = dynamic_cast<TfmRecalculateIARWhereabouts*>(&f);
        EXPECT_EQ(form->lblStatus->Caption(), QStringLiteral("Preparing..."));
        EXPECT_FALSE(form->btnOK->Enabled());
        EXPECT_TRUE(form->tmrStart->Enabled());
        EXPECT_EQ(form->tmrStart->Interval(), 1000);
        // Runs the timer's handler at once, so the test does not wait out the 1000 ms interval.
        form->tmrStart->Fire();
    });
    EXPECT_TRUE(ShowRecalculateWhereabouts(true));
    script.Verify();
    EXPECT_EQ(Whereabouts(1001), QStringLiteral("12/13"));
    EXPECT_EQ(Whereabouts(1002), QStringLiteral("-99/-99"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE RecalcWhereabouts <> 0")).toInt(), 0);

    TTestScript manual;
    manual.ExpectForm(QStringLiteral("fmRecalculateIARWhereabouts")).Do([](TForm& f) {
        // After the No the form is still open, so Cancel is needed to close it, and the call then
        // returns false.
        Click(f, QStringLiteral("btnOK"));
        Click(f, QStringLiteral("btnCancel"));
    });
    // All 121 animals are counted, although the automatic run has just cleared every flag: the
    // manual run does not go by the flags.
    manual.ExpectMessage(QStringLiteral("121 animals will be updated.")).Answer(mrNo);
    EXPECT_FALSE(ShowRecalculateWhereabouts(false));
    manual.Verify();
    // Deriving 1002 again would have given 12/13 from its move, so the old value proves that
    // nothing was run.
    EXPECT_EQ(Whereabouts(1002), QStringLiteral("-99/-99"));
}

// An orphaned job (its moves and job rows left without the livestock job) removed and restored: the
// rows go to the "_Orphaned" tables and come back stamped, the animals flagged and derived again on
// "Finished".
TEST_F(GroupTools, OrphanedJobRemovedAndRestored)
{
    // No livestock job 77 is added, which is what makes these rows orphaned. FromMobID is left
    // null on purpose, for the filter check below.
    for (const int id : {1001, 1002}) {
        Exec(QStringLiteral("INSERT INTO SA_StkdPdks (ClientID, AnimalID, JobNo, TheDate, Sequence, FromMobID, FromPdkID, ToMobID, ToPdkID, OperationID, "
                            "DateSequence) VALUES (1, %1, 77, %2, 3, NULL, 0, 12, 13, 1, %2)")
                 .arg(id)
                 .arg(Day(2024, 3, 1)));
        Exec(QStringLiteral("INSERT INTO SA_Jobs (ClientID, AnimalID, JobNo, Sequence, TheDate, OperationID, SAID) VALUES (1, %1, 77, 3, %2, 1, -1)")
                 .arg(id)
                 .arg(Day(2024, 3, 1)));
        // The register already agrees with the move to 12/13, so the run after the restore must
        // arrive at the same place.
        Exec(QStringLiteral("UPDATE SA_AllAnimals SET MobID = 12, PdkID = 13 WHERE AnimalID = %1").arg(id));
    }
    // The stamp column is left out because the round trip changes it. It is checked separately, so
    // that before and after can be compared as equal.
    const auto current = [this] {
        return Rows(QStringLiteral("SELECT AnimalID, JobNo, FromMobID, ToPdkID FROM SA_StkdPdks WHERE JobNo = 77 ORDER BY AnimalID"))
               + Rows(QStringLiteral("SELECT AnimalID, SAID FROM SA_Jobs WHERE JobNo = 77 ORDER BY AnimalID"));
    };
    const QStringList before = current();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmIAROrphanedJobs")).Do([this](TForm& f) {
        auto* form = dynamic_cast<TfmIAROrphanedJobs*>(&f);
        // The moves of the two animals make one job in the list, with 2 in TotalAnimals.
        ASSERT_EQ(form->Current.Jobs->RecordCount(), 1);
        EXPECT_EQ(form->Current.Jobs->FieldByName("TotalAnimals")->AsInteger(), 2);
        EXPECT_EQ(form->Current.Animals->RecordCount(), 2);
        // The click goes to the filter of the current jobs, and the one on the removed page is
        // expected to follow it.
        QTest::mouseClick(form->Current.Filter, Qt::LeftButton);
        EXPECT_TRUE(form->Removed.Filter->Checked());
        EXPECT_EQ(form->Current.Animals->RecordCount(), 2) << "the null From mob is matched with IS NULL";
        EXPECT_TRUE(form->btnRemove->Enabled());
        Click(f, QStringLiteral("btnRemove"));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE JobNo = 77")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks_Orphaned WHERE JobNo = 77 AND RemovedReinstatedDate > 0")).toInt(), 2);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs_Orphaned WHERE JobNo = 77")).toInt(), 2);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE RecalcWhereabouts <> 0")).toInt(), 2);
        EXPECT_TRUE(form->Current.Jobs->IsEmpty());
        ASSERT_EQ(form->Removed.Jobs->RecordCount(), 1);
        form->pcJobs->SetActivePage(form->tsRemoved);
        // Setting the active page from code does not raise OnChange in the VCL, so the test calls
        // the handler itself, as a user's click on the tab would.
        form->pcJobs->OnChange(form->pcJobs);
        ASSERT_TRUE(form->btnRestore->Enabled());
        Click(f, QStringLiteral("btnRestore"));
        EXPECT_TRUE(form->Removed.Jobs->IsEmpty());
        ASSERT_EQ(form->Current.Jobs->RecordCount(), 1);
        // The job's own date is 1 March 2024, so a later MaxDate can only come from the restore.
        EXPECT_GT(form->Current.Jobs->FieldByName("MaxDate")->AsFloat(), Day(2024, 3, 1)) << "Date~Restored";
        Click(f, QStringLiteral("btnFinished"));
    });
    // This second form comes up after Finished, because the removal and restore have flagged the
    // animals. Firing its timer does the run that clears the flags.
    script.ExpectForm(QStringLiteral("fmRecalculateIARWhereabouts")).Do([](TForm& f) {
        dynamic_cast<TfmRecalculateIARWhereabouts*>(&f)->tmrStart->Fire();
    });
    ShowOrphanedJobRecords();
    script.Verify();
    EXPECT_EQ(current(), before);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks_Orphaned")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE JobNo = 77 AND RemovedReinstatedDate > 0")).toInt(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE RecalcWhereabouts <> 0")).toInt(), 0);
    EXPECT_EQ(Whereabouts(1001), QStringLiteral("12/13"));
}

// With no orphaned job the form is not shown, only the message.
TEST_F(GroupTools, NoOrphanedJobsShowsTheMessage)
{
    TTestScript script;
    // SetUp has already added 120 moves with JobNo -1, so this also shows that such moves do not
    // count as orphaned.
    script.ExpectMessage(QStringLiteral("No orphaned IAR records were found.")).Answer(mrOk);
    ShowOrphanedJobRecords();
    script.Verify();
}

} // namespace
