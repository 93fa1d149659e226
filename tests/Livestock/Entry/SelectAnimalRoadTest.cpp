// A move of a mob with individually recorded animals, from the diary's Add: the head spread over two
// destinations, the animals that move picked per line on the animal selection page (or given at once
// when the whole mob moves by area), and Finish writing each animal's move, job row and whereabouts
// with the mob's move, as one job.

#include "Animals/sa_Global.h"
#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/FrameSelectAnimals.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/MoveMobfrm.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/AnimalPageDriving.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace GridDriving;

namespace {

// Every wizard test works in two halves. The steps are first queued in a TTestScript, then the
// click on Add (or a direct wizard call) runs them while the wizard is open, and Verify and the
// database checks follow once it has closed. An ASSERT inside a queued step leaves just that step,
// not the test.
class SelectAnimalRoad : public LivestockFixture {
protected:
    // The IDs rise from North to East while the grids list destinations by name. Queries ordered
    // by paddock ID therefore give South (22) before East (23), but Counts gives East before
    // South.
    static constexpr int North = 21, South = 22, East = 23;
    void SetUp() override
    {
        LivestockFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so the failure
        // has to be asked for here before any rows are added.
        if (HasFatalFailure())
            return;
        AddPaddock(North, QStringLiteral("North"), 20);
        AddPaddock(South, QStringLiteral("South"), 10);
        AddPaddock(East, QStringLiteral("East"), 30);
        // All twenty head start in North, eleven days before the move of 12 March, so what stays
        // there is 20 less the head moved.
        Purchase(Ewes, North, 20, Day(2024, 3, 1));
        // The options and the write right are globals that outlive a test. They are copied here,
        // before OpenDiary or the next line changes them, and TearDown puts them back.
        SavedOptions = ProgramOptions;
        SavedRight = LivestockWriteRight;
        LivestockWriteRight = [] { return true; };
        // Eight of the twenty carry tags: A01 to A08, placed in the mob by an assignment of identities.
        for (int id = 1; id <= 8; ++id) {
            // The animal record starts with -99 as both mob and paddock; Ewes and North come from
            // the move inserted next. The number is padded to two digits so that ordering by
            // VisualID is also ordering by animal number.
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, :VisualID, "
                                      "'F', 0, -99, -99)"),
                       {{"AnimalID", id}, {"VisualID", QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0'))}});
            // These set-up rows carry job number -1. Later counts that ask for JobNo > 0 or for
            // one job's number leave them out for that reason.
            InsertAnimalMove(id, -1, 100 + id, -1, Day(2024, 3, 1), -99, -99, Ewes, North);
            InsertAnimalJob(id, -1, 100 + id, Day(2024, 3, 1), -1, -1, QString(), 0, 0, 0);
        }
        // The diary is validated once all the rows are in, and the dialog record is emptied
        // afterwards so that a test starts with none noted.
        ValidateLivestockDiary(false, false, false, 0);
        Dialogs.Shown.clear();
    }
    // The globals are restored first, then the diary goes before the main window and the base
    // fixture last. MainWindow stays null in a test that opens no diary, and deleting null does
    // nothing.
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramOptions = SavedOptions;
        delete LSDiaryForm();
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    TLS_DiaryForm* OpenDiary()
    {
        TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
        // The three options are set after the diary has opened and before Add is clicked, so the
        // wizard sees these values whatever opening the diary left in them.
        ProgramOptions.Pasture = false;
        ProgramOptions.IndividualAnimalsInUse = true;
        ProgramOptions.SA_PastoralMode = false;
        Dialogs.Shown.clear();
        return diary;
    }
    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    // Gives null both when no wizard is open and when its current page is of another type, so a
    // test can use the one call to check which page is showing and to reach its controls.
    template <class T>
    static T* Page()
    {
        return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    // The first page and the move grid: the mob and the destinations ticked, the head moving typed.
    static void ToAnimalPage(TForm& wizard, const QString& moving)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Movements"), QStringLiteral("12/03/2024"));
        auto* first = Page<TMoveStockFrm>();
        // A failed ASSERT here ends this helper but not its caller. That is why the tests ask for
        // the animal page again and check it for null after calling ToAnimalPage.
        ASSERT_NE(first, nullptr);
        WizardDriving::ClickOutlineEntry(first->moMobCodes, QStringLiteral("EWE19"));
        for (const char* d : {"South", "East"})
            WizardDriving::ClickOutlineEntry(first->moDestPaddocks, QString::fromLatin1(d));
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        TMoveMobfrm* grid = Page<TMoveMobfrm>();
        ASSERT_NE(grid, nullptr);
        // Commit stays disabled because the animals are still to be picked. When they were already
        // ticked on the first page, this same grid is the last page and Commit is enabled on it.
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the animals' page must follow";
        // An empty string leaves the grid's own figure alone, which is the full 20 head. A typed
        // 15 is shared by area over 10 and 30 ha: 3.75 and 11.25, which come out as 4 and 11.
        if (!moving.isEmpty()) {
            Activate(grid->Grid);
            grid->Grid->setFocus();
            grid->Grid->FocusCell(TMoveMobfrm::colMoved, 1);
            // The target is looked up again for every key, because the cell's editor may not exist
            // until the first key has gone to the grid. Once there is an editor, the remaining
            // keys must go to it.
            for (QChar c : moving)
                QTest::keyClicks(grid->Grid->InplaceEditor() ? static_cast<QWidget*>(grid->Grid->InplaceEditor()) : grid->Grid, QString(c));
            // Tab leaves the cell, so the typed figure is entered before Next is clicked.
            QTest::keyClick(grid->Grid->InplaceEditor() ? static_cast<QWidget*>(grid->Grid->InplaceEditor()) : grid->Grid, Qt::Key_Tab);
        }
        Click(Button(wizard, "Next"));
        ASSERT_NE(Page<TfmSelectAnimal>(), nullptr) << "the animal selection page after the move grid";
    }
    // The grid row of the destination clicked, then the first n animals of the left list chosen with
    // Ctrl and added with the [>] button.
    static void MarkAnimals(TfmSelectAnimal* page, const QString& destination, int n)
    {
        TkxStringGrid* grid = page->grdMobMove;
        // Row 0 is the heading, so the search begins at 1, and -1 remains when the destination
        // isn't in the grid. The ASSERT then stops before a cell that doesn't exist is clicked.
        int row = -1;
        for (int r = 1; r < grid->RowCount(); ++r)
            if (grid->Cells(2, r) == destination)
                row = r;
        ASSERT_GT(row, 0) << destination.toStdString();
        Activate(grid);
        // The [>] button adds to the line that is current in the grid, so the row must be selected
        // before any animal is chosen.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, row).center());
        ASSERT_EQ(grid->Row(), row);
        // The animals are taken from the top of what is still offered, so the order of calls
        // decides who goes where: two for South takes A01 and A02, and three for East after that
        // takes A03 to A05.
        for (int i = 0; i < n; ++i)
            QTest::mouseClick(page->lbxLeft->viewport(), Qt::LeftButton, Qt::ControlModifier, page->lbxLeft->ItemRect(i).center());
        // A Ctrl click toggles, so an animal that was already selected would be dropped by it. The
        // count catches that, as well as a list shorter than n.
        ASSERT_EQ(page->lbxLeft->SelCount(), n);
        Click(page->btnInclude);
    }
    static QStringList Counts(TfmSelectAnimal* page)
    {
        // Each line reads as head/picked/rest. "East 11/3/8" is 11 head for East, of which 3 are
        // picked tagged ewes and 8 are untagged.
        QStringList rows;
        for (int r = 1; r < page->grdMobMove->RowCount(); ++r)
            rows << QStringLiteral("%1 %2/%3/%4").arg(page->grdMobMove->Cells(2, r), page->grdMobMove->Cells(3, r), page->grdMobMove->Cells(4, r),
                                                        page->grdMobMove->Cells(5, r));
        return rows;
    }
    // Where each tagged animal stands, by visual ID.
    QStringList Whereabouts()
    {
        // Each row comes back as "A01|mob|paddock". Place builds the last two parts, so an
        // expected row is the visual ID, a bar and Place.
        return Rows(QStringLiteral("SELECT VisualID, MobID, PdkID FROM SA_AllAnimals ORDER BY VisualID"));
    }
    QString Place(int pdk) { return QStringLiteral("%1|%2").arg(Ewes).arg(pdk); }
    std::function<bool()> SavedRight;
    TProgramOptions SavedOptions;
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// F9, Add, "Livestock Movements" on 12 March 2024: 15 of the mob of 20 (8 tagged) go from North to
// South (10 ha) and East (30 ha), 4 and 11; two tagged ewes are picked for South and three for East.
// Finish writes the two moves, and for each picked ewe its move and job row of the job: 2 stand in
// South, 3 in East, 3 still in North.
TEST_F(SelectAnimalRoad, PickedAnimalsMoveWithTheirMob)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    // The script must be filled before Add is clicked further down, because that click doesn't
    // return until the wizard has closed.
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToAnimalPage(wizard, QStringLiteral("15"));
        TfmSelectAnimal* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Counts(page), (QStringList{QStringLiteral("East 11/0/11"), QStringLiteral("South 4/0/4")}));
        EXPECT_EQ(page->lbxLeft->Count(), 8) << "every tagged ewe of the mob at first";
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "15 untagged head in the lines, but the mob has 12";
        MarkAnimals(page, QStringLiteral("South"), 2);
        EXPECT_EQ(page->lbxRight->Count(), 2);
        MarkAnimals(page, QStringLiteral("East"), 3);
        EXPECT_EQ(page->lbxLeft->Count(), 3) << "those picked for South are not offered again";
        EXPECT_EQ(Counts(page), (QStringList{QStringLiteral("East 11/3/8"), QStringLiteral("South 4/2/2")}));
        // The five picked ewes bring the untagged need down to 2 + 8 = 10, within the 12 untagged
        // head of the mob. At least three had to be picked for the 15 to be covered.
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "back to the first page for the next job";
        // The job is already stored and the wizard is waiting for another one, so Cancel just
        // closes it and lets the click on Add return.
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();

    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_Moves"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, FromPdkID, ToPdkID, Tally FROM LS_Moves ORDER BY ToPdkID")),
              (QStringList{QStringLiteral("%1|%2|%3|4").arg(Ewes).arg(North).arg(South), QStringLiteral("%1|%2|%3|11").arg(Ewes).arg(North).arg(East)}));
    // North keeps 20 - 15 = 5 head, and the three current rows still add up to the mob of 20.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 ORDER BY PdkID")),
              (QStringList{QStringLiteral("%1|5").arg(North), QStringLiteral("%1|4").arg(South), QStringLiteral("%1|11").arg(East)}));
    // The mob appears as both source and destination, since the ewes change paddock and not mob.
    // The filter on the job number keeps the set-up assignments out of the list.
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, m.FromMobID, m.FromPdkID, m.ToMobID, m.ToPdkID, m.OperationID FROM SA_StkdPdks AS m INNER JOIN "
                                  "SA_AllAnimals AS a ON a.AnimalID = m.AnimalID WHERE m.JobNo = %1 ORDER BY a.VisualID")
                       .arg(job)),
              (QStringList{QStringLiteral("A01|%1|%2|%1|%3|1153").arg(Ewes).arg(North).arg(South), QStringLiteral("A02|%1|%2|%1|%3|1153").arg(Ewes).arg(North).arg(South),
                           QStringLiteral("A03|%1|%2|%1|%3|1153").arg(Ewes).arg(North).arg(East), QStringLiteral("A04|%1|%2|%1|%3|1153").arg(Ewes).arg(North).arg(East),
                           QStringLiteral("A05|%1|%2|%1|%3|1153").arg(Ewes).arg(North).arg(East)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE JobNo = %1 AND OperationID = 1153").arg(job)), 5);
    // All five animal moves share one sequence number within the job.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT [Sequence]) FROM SA_StkdPdks WHERE JobNo = %1").arg(job)), 1);
    EXPECT_EQ(Whereabouts(), (QStringList{QStringLiteral("A01|") + Place(South), QStringLiteral("A02|") + Place(South), QStringLiteral("A03|") + Place(East),
                                          QStringLiteral("A04|") + Place(East), QStringLiteral("A05|") + Place(East), QStringLiteral("A06|") + Place(North),
                                          QStringLiteral("A07|") + Place(North), QStringLiteral("A08|") + Place(North)}));
}

// The whole mob (20: East 15, South 5 by area): the page opens with the tagged ewes already given their
// lines in the grid's order, East first, so all 8 go to East and South takes 5 untagged ones.
TEST_F(SelectAnimalRoad, AWholeMobByAreaComesWithItsAnimalsMarked)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToAnimalPage(wizard, QString());
        TfmSelectAnimal* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        // By area East gets 20 x 30/40 = 15 and South 5. East has room for all eight tagged ewes,
        // which leaves it 7 untagged and South 5.
        EXPECT_EQ(Counts(page), (QStringList{QStringLiteral("East 15/8/7"), QStringLiteral("South 5/0/5")}));
        EXPECT_EQ(page->lbxLeft->Count(), 0) << "nothing left to pick for the first line";
        // The lines need 7 + 5 = 12 untagged head, exactly what the mob has, so Commit is enabled
        // without anything being picked by hand.
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();
    QStringList expected;
    for (int id = 1; id <= 8; ++id)
        expected << QStringLiteral("A%1|").arg(id, 2, 10, QLatin1Char('0')) + Place(East);
    EXPECT_EQ(Whereabouts(), expected);
    // No job number is needed in this count: the set-up job rows carry operation -1, not 1153.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1153")), 8);
}

// A failure at the third animal's move, answered Abort or Ignore: nothing of the job (animals, moves,
// chain) is kept and the wizard stays on the animal page.
TEST_F(SelectAnimalRoad, AFailureAtAnAnimalsMoveLeavesNothing)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    // Both snapshots are taken once, before the loop, so the second round also shows that the
    // first one left nothing behind.
    const QStringList chainBefore = Chain();
    const QStringList whereBefore = Whereabouts();
    for (const TModalResult answer : {mrAbort, mrIgnore}) {
        SCOPED_TRACE(answer == mrAbort ? "Abort" : "Ignore");
        // Failing the third insert means that two animal moves have already been written, so there
        // is something to undo. The set-up moves were inserted earlier and don't count towards the
        // three, and each round arms a new failure.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_StkdPdks"), TestSupport::TWriteKind::Insert, 3);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToAnimalPage(wizard, QStringLiteral("15"));
            TfmSelectAnimal* page = Page<TfmSelectAnimal>();
            ASSERT_NE(page, nullptr);
            MarkAnimals(page, QStringLiteral("South"), 2);
            MarkAnimals(page, QStringLiteral("East"), 3);
            Click(Button(wizard, "Commit"));
            // The comparison is with the pointer held from before Commit, so a newly made page of
            // the same type wouldn't pass.
            EXPECT_EQ(Page<TfmSelectAnimal>(), page) << "the wizard stays on the page";
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Moves")), 0);
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE JobNo > 0")), 0);
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE JobNo > 0")), 0);
            EXPECT_EQ(Chain(), chainBefore);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        // These messages come up during the Commit click inside the wizard step above, but they
        // have to be queued before Add starts it all. The first takes the answer under test; the
        // second must follow for both answers.
        script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        diary->Add->Click();
        script.Verify();
        // Shows that the third insert was really reached; otherwise the empty tables could just
        // mean that nothing had been tried.
        EXPECT_GE(fault->Counted(), 3);
    }
    EXPECT_EQ(Whereabouts(), whereBefore);
}

// The frame's animals at the move's point: a sold ewe is not offered; ticked ones become one chosen mob
// per mob and paddock counting its ticked animals; one standing in no paddock is taken off the list and
// named.
TEST_F(SelectAnimalRoad, TheFrameTurnsTickedAnimalsIntoMobs)
{
    // A08 goes from the mob in North to mob 0 and paddock 0 on 5 March, a week before the wizard's
    // date. A09, added below, has a record but no move at all, so it is listed yet stands in no
    // mob.
    InsertAnimalMove(8, 900, 1, 1160, Day(2024, 3, 5), Ewes, North, 0, 0);
    InsertAnimalJob(8, 900, 1, Day(2024, 3, 5), 1160, 0, QString(), 0, 0, 0);
    ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, 9, 'A09', 'F', 0, -99, -99)"));
    // The activity and the date are set after Reset and before the list is loaded, since the
    // animals offered depend on that point in time.
    glsWizardData.Reset();
    glsWizardData.ActivityID = 1153;
    glsWizardData.SetTheDate(Day(2024, 3, 12));
    // The job animals and mob lists are shared by the program, so they are emptied even when an
    // ASSERT ends the test early. Being declared before the host form, the guard runs after the
    // form is destroyed.
    const auto clear = qScopeGuard([] {
        JobAnimals().Clear();
        ClearWizardMobLists();
    });
    TForm host(nullptr, QStringLiteral("FrameHost"));
    host.resize(400, 300);
    auto* frame = new TFrameSelectAnimals(&host);
    frame->SetAlign(alClient);
    host.show();
    frame->LoadAnimalList(6, false);
    EXPECT_EQ(frame->lstAnimals->Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A09"}))
        << "the sold one is not offered";
    frame->lstAnimals->ToggleCheck(0);
    frame->lstAnimals->ToggleCheck(1);
    ASSERT_EQ(glsWizardData.MobList.Count(), 1);
    auto* mob = static_cast<TMobObj*>(glsWizardData.MobList.Objects(0));
    EXPECT_EQ(mob->MobID, Ewes);
    EXPECT_EQ(mob->PdkID, North);
    EXPECT_EQ(mob->Tally, 2) << "two of one mob and paddock";
    // Ticked as animals handed over from the animal records screen are (a click would drop it silently).
    frame->lstAnimals->SetChecked(7, true);
    QStringList errors;
    frame->ApplySelection(&errors, true);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Animal \"A09\" is not assigned to a mob/padock on 12/03/2024 00:00")});
    EXPECT_EQ(frame->lstAnimals->Count(), 7) << "taken off the list";
    EXPECT_EQ(glsWizardData.MobList.Count(), 1);
    // A09 was last in the list, so its removal leaves A01 and A02 at 0 and 1. These two toggles
    // untick them.
    frame->lstAnimals->ToggleCheck(0);
    frame->lstAnimals->ToggleCheck(1);
    EXPECT_EQ(glsWizardData.MobList.Count(), 0) << "no ticked animal, no mob";
    EXPECT_EQ(frame->CountSelectedFemales(), 0);
}

// On the "Select Animals" tab two ewes are ticked; a second destination is refused while the tab is
// active, so both go to South: the move of 2 head and each ewe's move of the job.
TEST_F(SelectAnimalRoad, AnimalsTickedOnTheFirstPageMoveToItsOneDestination)
{
    // The mob gets recognisable figures before the move, so the check on South's row can tell
    // values carried over from ones left at a default.
    Exec(QStringLiteral("UPDATE LS_StkdPdks SET DSE = 1.5, BodyWgt = 45 WHERE MobID = %1").arg(Ewes));
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Movements"), QStringLiteral("12/03/2024"));
        auto* first = Page<TMoveStockFrm>();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->tshAnimals->TabVisible());
        ASSERT_TRUE(first->pcSelect->UserChangePage(first->tshAnimals));
        Click(first->FrameSelectAnimals1->btnSelectAnimals);
        // The menu item is triggered directly instead of being clicked in the open popup, so the
        // popup is closed explicitly afterwards.
        first->FrameSelectAnimals1->AllCurrent->trigger();
        first->FrameSelectAnimals1->popmShowAnimals->close();
        ASSERT_EQ(first->FrameSelectAnimals1->lstAnimals->Count(), 8);
        // Positions 2 and 5 are A03 and A06. Leaving gaps shows that the ticked ewes move, and not
        // simply the first two of the list.
        first->FrameSelectAnimals1->lstAnimals->ToggleCheck(2);
        first->FrameSelectAnimals1->lstAnimals->ToggleCheck(5);
        EXPECT_EQ(first->Selected->Cells(3, 1), QStringLiteral("2"));
        EXPECT_TRUE(first->MobsSelected->Caption().endsWith(QStringLiteral(", 2 Animals Selected")));
        // The order matters: South is ticked first and is kept, and the click on East is the one
        // that has no effect.
        WizardDriving::ClickOutlineEntry(first->moDestPaddocks, QStringLiteral("South"));
        WizardDriving::ClickOutlineEntry(first->moDestPaddocks, QStringLiteral("East"));
        EXPECT_EQ(glsWizardData.DestPaddockList.Count(), 1) << "one destination while choosing animals";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        ASSERT_NE(Page<TMoveMobfrm>(), nullptr);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, FromPdkID, ToPdkID, Tally FROM LS_Moves WHERE SelectByIAR <> 0")),
              QStringList{QStringLiteral("%1|%2|%3|2").arg(Ewes).arg(North).arg(South)});
    // Two of the twenty leave, so North holds 18.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 ORDER BY PdkID")),
              (QStringList{QStringLiteral("%1|18").arg(North), QStringLiteral("%1|2").arg(South)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DSE, BodyWgt, BCDExcept FROM LS_StkdPdks WHERE [Current] <> 0 AND PdkID = %1").arg(South)),
              QStringList{QStringLiteral("1.5|45|#")})
        << "the ewes' figures go with them, unchanged";
    // The rows are ordered by visual ID, so position 2 is A03 and 5 is A06. Reading with value
    // gives an empty string for a missing row, which fails the check without an index out of
    // range.
    const QStringList where = Whereabouts();
    EXPECT_EQ(where.value(2), QStringLiteral("A03|") + Place(South));
    EXPECT_EQ(where.value(5), QStringLiteral("A06|") + Place(South));
    EXPECT_EQ(where.value(0), QStringLiteral("A01|") + Place(North));
}

// A move started from animals chosen on the animal records screen (A02 and A05 in the user's ear-tag
// filter): the first page opens on "Select Animals" with both listed and ticked, the ewes chosen with 2
// head; "From CSV File..." then lists a file's animals unticked.
TEST_F(SelectAnimalRoad, AMoveStartedFromChosenAnimalsOpensWithThemTicked)
{
    // The diary is opened for its main window and options; the wizard itself is started directly
    // by ShowLivestockWizard at the end of the test.
    OpenDiary();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("tags.csv"));
    {
        // The inner block closes the file, so its text is on disk before the wizard reads it. The
        // lower-case "a07" is there on purpose: it has to be listed as A07.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write("a07\nA08\n");
    }
    ApplyEarTagFilter({QStringLiteral("A02"), QStringLiteral("A05")}, 0);
    // Reset comes first so that it can't undo the three values set after it. The guard then
    // returns EntryState to 0, as the wizard data is shared with other tests.
    glsWizardData.Reset();
    glsWizardData.EntryState = 3;
    glsWizardData.JobNo = -1;
    glsWizardData.SelectByIAR = true;
    const auto reset = qScopeGuard([] { glsWizardData.EntryState = 0; });
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Movements"), QStringLiteral("12/03/2024"));
        auto* first = Page<TMoveStockFrm>();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->pcSelect->ActivePage(), first->tshAnimals);
        TCheckListBox* list = first->FrameSelectAnimals1->lstAnimals;
        EXPECT_EQ(list->Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{"A02", "A05"}));
        ASSERT_EQ(list->Count(), 2);
        EXPECT_TRUE(list->Checked(0) && list->Checked(1));
        EXPECT_EQ(first->Selected->Cells(3, 1), QStringLiteral("2"));
        // The import form and the file dialog are queued from within the running wizard step,
        // ahead of the menu item that opens them. Browse brings up the file dialog, which is
        // answered with the path.
        script.ExpectForm(QStringLiteral("fmSelectVIDFromCSV")).Do([](TForm& f) {
            ClickFormButton(f, QStringLiteral("btnBrowse"));
            ClickFormButton(f, QStringLiteral("btnImport"));
        });
        script.ExpectOpenFile().Answer(path);
        Click(first->FrameSelectAnimals1->btnSelectAnimals);
        first->FrameSelectAnimals1->FromCSVFile->trigger();
        first->FrameSelectAnimals1->popmShowAnimals->close();
        // The file's animals replace the two listed before; they aren't added to them.
        EXPECT_EQ(list->Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{"A07", "A08"}));
        EXPECT_FALSE(list->Checked(0) || list->Checked(1)) << "a file's animals come unticked";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TDateTime day = Day(2024, 3, 12);
    // The wizard was cancelled, so the call returns false.
    EXPECT_FALSE(ShowLivestockWizard(day, 24));
    script.Verify();
}

// Editing a move whose animals were picked: the animal page opens with the job's animals on their lines
// (South 2, East 3); A01 taken off South and A06 put on it, Finish takes A01 back to North and moves A06,
// each picked animal keeping one move of the job.
TEST_F(SelectAnimalRoad, EditingAMoveChangesItsAnimals)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    {
        // The first script has its own block, so it is verified and gone before the editing script
        // is set up. It stores the job that the rest of the test edits.
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToAnimalPage(wizard, QStringLiteral("15"));
            TfmSelectAnimal* page = Page<TfmSelectAnimal>();
            ASSERT_NE(page, nullptr);
            MarkAnimals(page, QStringLiteral("South"), 2);
            MarkAnimals(page, QStringLiteral("East"), 3);
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_Moves"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("StockRemain")).Click(QStringLiteral("btOK")).Always();
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        // An edited move opens with its entries already in place, so the pages are walked with
        // Next alone and nothing is ticked or typed on the way.
        Click(Button(wizard, "Next"));
        ASSERT_NE(Page<TMoveStockFrm>(), nullptr);
        Click(Button(wizard, "Next"));
        ASSERT_NE(Page<TMoveMobfrm>(), nullptr);
        Click(Button(wizard, "Next"));
        TfmSelectAnimal* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr) << "the animal page of the edited move";
        EXPECT_EQ(Counts(page), (QStringList{QStringLiteral("East 11/3/8"), QStringLiteral("South 4/2/2")}));
        int south = -1;
        for (int r = 1; r < page->grdMobMove->RowCount(); ++r)
            if (page->grdMobMove->Cells(2, r) == QLatin1String("South"))
                south = r;
        ASSERT_GT(south, 0);
        Activate(page->grdMobMove);
        QTest::mouseClick(page->grdMobMove->viewport(), Qt::LeftButton, Qt::NoModifier, page->grdMobMove->CellRect(1, south).center());
        AnimalPageDriving::UnpickAnimal(page, QStringLiteral("A01"));
        // A06 is found by its text because the unpicked A01 is back among those on offer. The
        // plain click, without Ctrl, selects A06 alone, and the count of 1 confirms it before the
        // button adds it.
        for (int i = 0; i < page->lbxLeft->Count(); ++i)
            if (page->lbxLeft->Items()[i] == QLatin1String("A06"))
                QTest::mouseClick(page->lbxLeft->viewport(), Qt::LeftButton, Qt::NoModifier, page->lbxLeft->ItemRect(i).center());
        ASSERT_EQ(page->lbxLeft->SelCount(), 1);
        Click(page->btnInclude);
        // One ewe left South and one joined it, so the figures match those before the change. The
        // exchange itself shows up in the whereabouts checked at the end.
        EXPECT_EQ(Counts(page), (QStringList{QStringLiteral("East 11/3/8"), QStringLiteral("South 4/2/2")}));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TkxQuery record;
    // The edit starts from a query open on the moves of the stored job, which here are its South
    // and East rows.
    record.SetName(QStringLiteral("MovRecs"));
    record.SetDatabaseName(TavLocalDBName);
    record.SetSQLText(QStringLiteral("SELECT * FROM LS_Moves WHERE JobNo = %1").arg(job));
    record.Open();
    TDateTime day = Day(2024, 3, 12);
    EditLivestockRecord(&record, day);
    script.Verify();
    EXPECT_EQ(Whereabouts(), (QStringList{QStringLiteral("A01|") + Place(North), QStringLiteral("A02|") + Place(South), QStringLiteral("A03|") + Place(East),
                                          QStringLiteral("A04|") + Place(East), QStringLiteral("A05|") + Place(East), QStringLiteral("A06|") + Place(South),
                                          QStringLiteral("A07|") + Place(North), QStringLiteral("A08|") + Place(North)}));
    // The count covers operation 1153 in any job, so moves left over from before the edit would
    // show as 2, and A01 would still be listed if its move had stayed.
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, COUNT(*) FROM SA_StkdPdks AS m INNER JOIN SA_AllAnimals AS a ON a.AnimalID = m.AnimalID WHERE "
                                  "m.OperationID = 1153 GROUP BY a.VisualID ORDER BY a.VisualID")),
              (QStringList{"A02|1", "A03|1", "A04|1", "A05|1", "A06|1"}));
}
