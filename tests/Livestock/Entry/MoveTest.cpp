// Moves through the wizard from the diary: the mobs and destinations page, the spread of the head
// moving over the destinations (by area or by hand), the pasture covers of the move, and Finish
// writing the move as one job; a failure at a destination's move leaves nothing of it.

#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/MoveMobfrm.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/PastureCovers.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <QTest>

using namespace GridDriving;

namespace {

// Holds what the move tests share: one mob of 20 ewes in North, three paddocks of known area, and
// the helpers that drive the wizard's two move pages. SetUp swaps the global write right and
// program options for its own and keeps the old values in members, so a test that changes these
// globals relies on TearDown to put them back.
class MoveRoad : public LivestockFixture {
protected:
    // The order of these ids matters to the expected lists: queries sorted by paddock id give
    // North, South, East, while the move grid shows East above South. The same spread therefore
    // reads 11, 4 in the grid and 4, 11 in LS_Moves.
    static constexpr int North = 21, South = 22, East = 23;
    void SetUp() override
    {
        LivestockFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // tested for here before the database is used.
        if (HasFatalFailure())
            return;
        // The one area goes into Size, AArea and DseArea, because arg() replaces every %3 in the
        // text. South at 10 and East at 30 give shares of one quarter and three quarters, which
        // the expected allocations rest on.
        for (const auto& [id, name, area] : {std::tuple{North, "North", 20}, std::tuple{South, "South", 10}, std::tuple{East, "East", 30}})
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, DseArea, IsCurrent) VALUES (1, %1, 1, '%2', %3, %3, %3, "
                                "True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name))
                     .arg(area));
        SavedRight = LivestockWriteRight;
        LivestockWriteRight = [] { return true; };
        SavedOptions = ProgramOptions;
        ProgramOptions.Pasture = true;
        ProgramOptions.IndividualAnimalsInUse = false;
        // The purchase is dated before 12 March 2024, the day the tests move the mob, so the 20
        // head already stand in North on that day.
        Purchase(Ewes, North, 20, Day(2024, 3, 1));
        ValidateLivestockDiary(false, false, false, 0);
        // Clears what the set-up itself put in the list, so a test body starts with an empty one.
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramOptions = SavedOptions;
        // The diary goes before the main window it is docked in.
        delete LSDiaryForm();
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    // F9 in the main window: the diary docked.
    TLS_DiaryForm* OpenDiary()
    {
        TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
        // Pasture monitoring on, as the covers need.
        ProgramOptions.Pasture = true;
        Dialogs.Shown.clear();
        return diary;
    }
    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    // Gives null when no wizard is open and also when the current page is of another type, so a
    // null check on the result doubles as a check that the wizard reached the expected page.
    template <class T>
    static T* Page()
    {
        return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    static void ClickOutline(TCustomMultiOutline* outline, const QString& text) { WizardDriving::ClickOutlineEntry(outline, text); }
    // The first page to the move grid: the activity and date, the mob ticked, the destinations ticked.
    static void ToMoveGrid(TForm& wizard, const QStringList& destinations)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Movements"), QStringLiteral("12/03/2024"));
        auto* first = Page<TMoveStockFrm>();
        // A failed ASSERT in this helper leaves the helper only, not the test that called it. That
        // is why the callers fetch the page again and assert on it before using it.
        ASSERT_NE(first, nullptr);
        // Next is checked at three points: with nothing chosen, with a mob but no destination, and
        // with both. Only the last may let the user on.
        EXPECT_FALSE(Button(wizard, "Next")->isEnabled()) << "nothing chosen yet";
        ClickOutline(first->moMobCodes, QStringLiteral("EWE19"));
        EXPECT_EQ(first->Selected->Cells(3, 1), QStringLiteral("20"));
        EXPECT_FALSE(Button(wizard, "Next")->isEnabled()) << "no destination yet";
        for (const QString& d : destinations)
            ClickOutline(first->moDestPaddocks, d);
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        ASSERT_NE(Page<TMoveMobfrm>(), nullptr);
    }
    // Types into a cell of the move grid and leaves it with Tab.
    static void TypeInGrid(TkxStringGrid* grid, int col, int row, const QString& text)
    {
        Activate(grid);
        grid->setFocus();
        grid->FocusCell(col, row);
        // The target is looked up anew for each character, since the in-place editor may not exist
        // until the first key reaches the grid. A pointer taken once before the loop could send
        // the rest of the text to the wrong widget.
        for (QChar c : text)
            QTest::keyClicks(grid->InplaceEditor() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, QString(c));
        QTest::keyClick(grid->InplaceEditor() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, Qt::Key_Tab);
    }
    // Starts at row 1 to pass over the heading row and keeps the grid's own order, giving entries
    // such as "East (Hom)=15". The expected lists must follow that order, not the order in which
    // the destinations were ticked.
    static QStringList Allocations(TkxStringGrid* grid)
    {
        QStringList a;
        for (int r = 1; r < grid->RowCount(); ++r)
            a << grid->Cells(TMoveMobfrm::colDest, r) + QLatin1Char('=') + grid->Cells(TMoveMobfrm::colAlloc, r);
        return a;
    }
    // The covers dialog of the move: North out 1500, East and South in 2200, OK.
    static void Covers(TTestScript& script)
    {
        // This only queues the handler; it runs when a test clicks btPastureCovers, so Covers must
        // be called before the wizard is started.
        script.ExpectForm(QStringLiteral("PastureCoversForm")).Do([](TForm& f) {
            auto& covers = dynamic_cast<TPastureCoversForm&>(f);
            // Paddocks left and paddocks entered share rows, so one out and two in make two rows,
            // not three. The first row takes both a Tdm and a ToTdm, the second a ToTdm alone.
            EXPECT_EQ(covers.tbPastureRecs->RecordCount(), 2) << "one out paddock beside two in paddocks";
            TypeInCell(covers.grd, 0, QStringLiteral("Tdm"), QStringLiteral("1500"));
            Key(Qt::Key_Tab);
            TypeInCell(covers.grd, 0, QStringLiteral("ToTdm"), QStringLiteral("2200"));
            Key(Qt::Key_Tab);
            TypeInCell(covers.grd, 1, QStringLiteral("ToTdm"), QStringLiteral("2200"));
            Key(Qt::Key_Tab);
            Click(covers.btOK);
        });
    }
    // One text per row, as mob|from|to|tally. Sorted by destination id, so South (22) comes before
    // East (23).
    QStringList Moves() { return Rows(QStringLiteral("SELECT MobID, FromPdkID, ToPdkID, Tally FROM LS_Moves ORDER BY ToPdkID")); }
    // Reads just the open rows of the chain, as paddock|tally|BCDExcept. The tests expect "#" in
    // the last field after a plain move and "B" once a new body weight was typed.
    QStringList Current() { return Rows(QStringLiteral("SELECT PdkID, Tally, BCDExcept FROM LS_StkdPdks WHERE [Current] <> 0 ORDER BY PdkID")); }
    std::function<bool()> SavedRight;
    TProgramOptions SavedOptions;
    // Stays null in the tests that call ShowLivestockWizard directly instead of opening the diary;
    // deleting null in TearDown then does nothing.
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// F9, Add, "Livestock Movements" on 12 March 2024: 15 of the 20 ewes in North go to South (10 ha) and
// East (30 ha) by area, the covers entered at the move; Finish writes the two moves, the chain, and the
// covers under the job's number and date. The five left stay in North, with no adjustment job.
TEST_F(MoveRoad, AMobSpreadByAreaIsOneJobWithItsCovers)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    // The whole script is queued before Add is clicked further down, because the handlers run
    // while that click is still being processed.
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToMoveGrid(wizard, {QStringLiteral("South"), QStringLiteral("East")});
        TMoveMobfrm* page = Page<TMoveMobfrm>();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->rbAuto->Checked());
        // All 20 head over 30 and 10 ha: 20 * 30 / 40 = 15 for East and 20 * 10 / 40 = 5 for
        // South, with nothing to round.
        EXPECT_EQ(Allocations(page->Grid), (QStringList{QStringLiteral("East (Hom)=15"), QStringLiteral("South (Hom)=5")}))
            << "the whole mob by area at first";
        TypeInGrid(page->Grid, TMoveMobfrm::colMoved, 1, QStringLiteral("15"));
        // With 15 moving the exact shares are 11.25 and 3.75, which become 11 and 4 and still add
        // up to 15.
        EXPECT_EQ(Allocations(page->Grid), (QStringList{QStringLiteral("East (Hom)=11"), QStringLiteral("South (Hom)=4")}));
        // The block starting at row 1 is the mob's own: 20 head less the 15 moving leaves 5.
        EXPECT_EQ(page->BlockAdjustments(1)->Figures.Leaving, 5);
        Click(page->btPastureCovers);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "back to the first page for the next job";
        // Commit saves the job but leaves the wizard open, so Cancel is what closes it. The checks
        // after the script show that the committed job outlives this Cancel.
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // The stock remaining dialog opens with the head left behind and is accepted as it stands.
    script.ExpectForm(QStringLiteral("StockRemain")).Click(QStringLiteral("btOK")).Always();
    Covers(script);
    diary->Add->Click();
    script.Verify();

    EXPECT_EQ(Moves(), (QStringList{QStringLiteral("%1|%2|%3|4").arg(Ewes).arg(North).arg(South), QStringLiteral("%1|%2|%3|11").arg(Ewes).arg(North).arg(East)}));
    // The number is read back from the saved moves so that the covers can be compared with it
    // below.
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_Moves"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM LS_Moves")), 1);
    // The open rows still account for the whole mob: 5 + 4 + 11 = 20.
    EXPECT_EQ(Current(), (QStringList{QStringLiteral("%1|5|#").arg(North), QStringLiteral("%1|4|#").arg(South), QStringLiteral("%1|11|#").arg(East)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE PdkID = %1 AND [Current] = 0 AND Tally = 20").arg(North)), 1)
        << "the mob's row in North closed";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Attributes WHERE BCDExcept = 'B'")), 0) << "figures unchanged";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1154")), 0) << "leaving some behind is no adjustment";
    // The covers were entered before the job was saved, yet must now carry its real number, which
    // ties each of the three records to the move.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tdm, MoveJobNo FROM PastureRecs ORDER BY PdkID")),
              (QStringList{QStringLiteral("%1|1500|%2").arg(North).arg(job), QStringLiteral("%1|2200|%2").arg(South).arg(job),
                           QStringLiteral("%1|2200|%2").arg(East).arg(job)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PastureRecs WHERE TheDate = %1").arg(DateToSQLStr(false, Day(2024, 3, 12)))), 3)
        << "on the move's date";
}

// A failure at the second destination's move, answered Abort or Ignore: nothing of the job, the covers
// keep their number of the move, and the wizard stays on its page.
TEST_F(MoveRoad, AFailureAtADestinationsMoveLeavesNothing)
{
    const QStringList chainBefore = Chain();
    for (const TModalResult answer : {mrAbort, mrIgnore}) {
        SCOPED_TRACE(answer == mrAbort ? "Abort" : "Ignore");
        // A failed job leaves its covers behind, so those of the first pass must go before the
        // second. Otherwise the check for one distinct MoveJobNo at the end of the pass could meet
        // two.
        ExecuteSQL(QStringLiteral("DELETE FROM PastureRecs"));
        // Failing the second insert rather than the first means one move has already been written
        // when the error comes, so the test proves that a half-written job is taken back. The
        // fault is held in a local of the loop body and set up anew for each answer.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_Moves"), TestSupport::TWriteKind::Insert, 2);
        // Declared outside the handler because it is compared after the wizard has closed.
        int provisional = 0;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToMoveGrid(wizard, {QStringLiteral("South"), QStringLiteral("East")});
            TMoveMobfrm* page = Page<TMoveMobfrm>();
            ASSERT_NE(page, nullptr);
            // No head count is typed, so the whole mob moves and none stay behind; this script
            // therefore expects no StockRemain dialog.
            Click(page->btPastureCovers);
            // Read before Commit, while the covers still carry the number given to them for the
            // unsaved move.
            provisional = page->CoverJobNo();
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(Page<TMoveMobfrm>(), page) << "the wizard stays on the page";
            // Checked while the wizard is still open, so the clean tables are the result of the
            // failed Commit and not of the Cancel that follows.
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Moves")), 0);
            EXPECT_EQ(Chain(), chainBefore);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        Covers(script);
        script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        // False, because the wizard closes without having saved a job.
        EXPECT_FALSE(ShowLivestockWizard(day, 24));
        script.Verify();
        EXPECT_LT(provisional, 0) << "a number no job has";
        // The covers survive the failure and still hold the one provisional number, not a job
        // number from the failed attempt.
        EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT MoveJobNo FROM PastureRecs")), QStringList{QString::number(provisional)});
    }
    EXPECT_EQ(Chain(), chainBefore);
}

// The spread by area keeps every share within the head moving; with no area at all there is none.
TEST(MoveAllocation, SharesByAreaStayWithinTheTotal)
{
    // An empty Shares means that no spread is possible, which differs from a list of zeros: a
    // total of 0 over 10 and 30 ha gives {0, 0}, while 15 over two areas of 0 gives {}.
    struct Case {
        int Total;
        std::vector<double> Areas;
        std::vector<int> Shares;
    };
    // Uneven cases show where the rounding goes. 15 over 10 and 30 is 3.75 and 11.25, so 4 and 11;
    // 15 over two equal areas is 7.5 each, so 8 and then 7; 1 over three equal areas rounds to 0
    // twice and the last takes the one head.
    const Case cases[] = {
        {15, {30}, {15}},
        {15, {10, 30}, {4, 11}},
        {15, {10, 10}, {8, 7}},
        {15, {10, 10, 0}, {8, 7, 0}},
        {15, {10, 10, 10}, {5, 5, 5}},
        {1, {10, 10, 10}, {0, 0, 1}},
        {0, {10, 30}, {0, 0}},
        {15, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<int> shares = AllocateByArea(c.Total, c.Areas);
        EXPECT_EQ(shares, c.Shares) << c.Total << " over " << c.Areas.size();
        int sum = 0;
        for (int s : shares) {
            // Guards against early shares being rounded up too far. For 15 over {10, 10, 0}, two
            // shares of 8 would make 16 and leave -1 for the third; the second must stop at 7.
            EXPECT_GE(s, 0);
            sum += s;
        }
        // With no area the list is empty and its sum is 0, which would not equal the total of 15,
        // so the sum is compared only when there are shares.
        if (!shares.empty()) {
            EXPECT_EQ(sum, c.Total);
        }
    }
    // Rows below the heading are grouped in blocks, here of 3, starting at 1, 4 and 7. Row 6
    // belongs to the block at 4, since 1 + (6 - 1) / 3 * 3 = 4 in whole numbers.
    for (const auto& [row, start] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 1}, std::pair{4, 4}, std::pair{6, 4}, std::pair{7, 7}})
        EXPECT_EQ(BlockStartRow(row, 3), start) << row;
}

// The move grid for the mob of 20 in North, case by case: what the destinations and the keys typed
// give as allocations, the messages shown, and what Finish writes of the figures.
TEST_F(MoveRoad, TheGridSpreadsTheHeadAsTheMethodSays)
{
    // West and Wold have a Size of 10 but zero in AArea and DseArea. The case using them expects
    // the message about missing areas, so Size alone must not be enough for a spread.
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, DseArea, IsCurrent) VALUES (1, 24, 1, 'West', 10, 0, 0, True)"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, DseArea, IsCurrent) VALUES (1, 25, 1, 'Wold', 10, 0, 0, True)"));
    // Manual is written to the LSMoveMode setting before the wizard opens, Typing runs once the
    // move grid is shown, and an empty Message means that none is expected.
    struct Case {
        const char* Name;
        QStringList Destinations;
        bool Manual;
        std::function<void(TMoveMobfrm*)> Typing;
        QString Message;
        QStringList Allocations;
        bool PanelEnabled;
    };
    // By hand, 6 typed for East leaves 20 - 6 = 14 for South. Typing 25 exceeds the 20 moving, and
    // both rows go to 0 rather than being cut back to 20. With a single destination there is
    // nothing to divide, so the method panel is disabled and South takes all 20.
    const Case cases[] = {
        {"one destination takes all", {QStringLiteral("South")}, false, [](TMoveMobfrm*) {}, QString(), {QStringLiteral("South (Hom)=20")}, false},
        {"no area: the message, nothing changed",
         {QStringLiteral("West"), QStringLiteral("Wold")},
         false,
         [](TMoveMobfrm* p) { TypeInGrid(p->Grid, TMoveMobfrm::colMoved, 1, QStringLiteral("15")); },
         QStringLiteral("no grazable areas are defined"),
         {QStringLiteral("West (Hom)=0"), QStringLiteral("Wold (Hom)=0")},
         true},
        {"by hand: the rest to the next",
         {QStringLiteral("South"), QStringLiteral("East")},
         true,
         [](TMoveMobfrm* p) { TypeInGrid(p->Grid, TMoveMobfrm::colAlloc, 1, QStringLiteral("6")); },
         QString(),
         {QStringLiteral("East (Hom)=6"), QStringLiteral("South (Hom)=14")},
         true},
        {"by hand over the total: the message, 0",
         {QStringLiteral("South"), QStringLiteral("East")},
         true,
         [](TMoveMobfrm* p) { TypeInGrid(p->Grid, TMoveMobfrm::colAlloc, 1, QStringLiteral("25")); },
         QStringLiteral("You cannot allocate more than your Total Moving livestock."),
         {QStringLiteral("East (Hom)=0"), QStringLiteral("South (Hom)=0")},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Must be set before ShowLivestockWizard, since the handler expects the radio button to
        // match it as soon as the grid page appears.
        SetConfigBoolean(clPrivate, QStringLiteral("LSMoveMode"), c.Manual);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToMoveGrid(wizard, c.Destinations);
            TMoveMobfrm* page = Page<TMoveMobfrm>();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->AllocMethod->Enabled(), c.PanelEnabled);
            // The button is expected to follow the setting only where the panel is enabled.
            EXPECT_EQ(page->rbManual->Checked(), c.Manual && c.PanelEnabled);
            c.Typing(page);
            EXPECT_EQ(Allocations(page->Grid), c.Allocations);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        if (!c.Message.isEmpty())
            script.ExpectMessage(c.Message);
        // The stock-remaining dialog's notice, shown once in the run.
        // The stock remaining dialog opens with the head left behind and is accepted as it stands.
    script.ExpectForm(QStringLiteral("StockRemain")).Click(QStringLiteral("btOK")).Always();
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        // Each case ends in Cancel without a Commit, so the result is false.
        EXPECT_FALSE(ShowLivestockWizard(day, 24));
        script.Verify();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Moves")), 0) << "every case cancelled";
}

// A new body weight typed for the mob: each destination's chain row is marked "B" and has an attribute
// record weighing its own head.
TEST_F(MoveRoad, ANewBodyWeightGivesEachDestinationItsRecord)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToMoveGrid(wizard, {QStringLiteral("South"), QStringLiteral("East")});
        TMoveMobfrm* page = Page<TMoveMobfrm>();
        ASSERT_NE(page, nullptr);
        // Only the weight is typed, so all 20 head move by area: 15 to East and 5 to South.
        TypeInGrid(page->Grid, TMoveMobfrm::colBW, 1, QStringLiteral("52"));
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    // True although the wizard was closed with Cancel, because a job had been committed before
    // that.
    EXPECT_TRUE(ShowLivestockWizard(day, 24));
    script.Verify();
    // North is absent: the whole mob left, so it has no open row there.
    EXPECT_EQ(Current(), (QStringList{QStringLiteral("%1|5|B").arg(South), QStringLiteral("%1|15|B").arg(East)}));
    // Both records carry the weight of 52, but TallyWeighed is the head that arrived, 5 and 15,
    // not the mob's 20.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, BW, TallyWeighed FROM LS_Attributes WHERE BCDExcept = 'B' ORDER BY PdkID")),
              (QStringList{QStringLiteral("%1|52|5").arg(South), QStringLiteral("%1|52|15").arg(East)}));
}

// The diary's Edit of a move: the mob comes back as it stood before the move, with the destinations and
// what each took; Finish without a change keeps the saved rows; a changed spread with a failure injected
// at the second destination's move, answered Abort or Ignore, leaves the move and the chain as they were;
// without the failure the move is written anew under its own number.
TEST_F(MoveRoad, EditingAMoveKeepsItWholeOrRewritesIt)
{
    {
        // The move to be edited is made first, in a block of its own, so its script is verified
        // and gone before the next one is set up. 15 of the 20 head go, 11 to East and 4 to South.
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToMoveGrid(wizard, {QStringLiteral("South"), QStringLiteral("East")});
            TypeInGrid(Page<TMoveMobfrm>()->Grid, TMoveMobfrm::colMoved, 1, QStringLiteral("15"));
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectForm(QStringLiteral("StockRemain")).Click(QStringLiteral("btOK")).Always();
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_TRUE(ShowLivestockWizard(day, 24));
        script.Verify();
    }
    // JobNo and URI are read along with the figures, so an equal list means more than equal
    // tallies.
    const QString all = QStringLiteral("SELECT JobNo, MobID, FromPdkID, ToPdkID, Tally, URI FROM LS_Moves ORDER BY ToPdkID");
    const QStringList saved = Rows(all);
    ASSERT_EQ(saved.size(), 2);
    const int job = saved[0].section(QLatin1Char('|'), 0, 0).toInt();
    const QStringList chain = Chain(true);
    // Queues the dialogs of one edit without starting it; editMove does that. An empty text for
    // east leaves the spread alone, otherwise the text is typed as East's allocation.
    auto edit = [&](TTestScript& script, const QString& east) {
        script.ExpectForm(QStringLiteral("StockRemain")).Click(QStringLiteral("btOK")).Always();
        // The text is captured by copy because the handler runs in editMove, after this lambda has
        // returned and the temporary string passed to it is gone. The other captures are by
        // reference.
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&, east](TForm& wizard) {
            Click(Button(wizard, "Next"));
            auto* first = Page<TMoveStockFrm>();
            ASSERT_NE(first, nullptr);
            // The chain now has 5 head in North, but the page must show the 20 from before the
            // move, or the edit could not reallocate the head already moved.
            EXPECT_EQ(first->Selected->Cells(3, 1), QStringLiteral("20")) << "the mob as it stood before the move";
            ASSERT_TRUE(Button(wizard, "Next")->isEnabled()) << "the destinations ticked";
            Click(Button(wizard, "Next"));
            TMoveMobfrm* page = Page<TMoveMobfrm>();
            ASSERT_NE(page, nullptr);
            // An edited move opens in the by-hand method, with the saved tallies as its
            // allocations.
            EXPECT_TRUE(page->rbManual->Checked());
            EXPECT_EQ(page->Grid->Cells(TMoveMobfrm::colMoved, 1), QStringLiteral("15"));
            EXPECT_EQ(Allocations(page->Grid), (QStringList{QStringLiteral("East (Hom)=11"), QStringLiteral("South (Hom)=4")}));
            // The total moving stays 15, so typing 10 for East sends the remaining 5 to South.
            if (!east.isEmpty())
                TypeInGrid(page->Grid, TMoveMobfrm::colAlloc, 1, east);
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
    };
    // Selects both rows of the job and hands the open query to EditLivestockRecord. The query is a
    // local and lives until that call has returned.
    auto editMove = [&] {
        TkxQuery record;
        record.SetName(QStringLiteral("MovRecs"));
        record.SetDatabaseName(TavLocalDBName);
        record.SetSQLText(QStringLiteral("SELECT * FROM LS_Moves WHERE JobNo = %1").arg(job));
        record.Open();
        TDateTime day = Day(2024, 3, 12);
        return EditLivestockRecord(&record, day);
    };
    {
        TTestScript script;
        edit(script, QString());
        editMove();
        script.Verify();
    }
    // Committing the same figures must leave the rows equal in every column read, job number and
    // URI included.
    EXPECT_EQ(Rows(all), saved) << "nothing rewritten";
    for (const TModalResult answer : {mrAbort, mrIgnore}) {
        SCOPED_TRACE(answer == mrAbort ? "Abort" : "Ignore");
        // The failure comes at the second insert of the rewrite, when one new row has gone in. The
        // comparisons below then show both that the new row is gone and that the old move is back.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_Moves"), TestSupport::TWriteKind::Insert, 2);
        TTestScript script;
        edit(script, QStringLiteral("10"));
        script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        EXPECT_FALSE(editMove());
        script.Verify();
        EXPECT_EQ(Rows(all), saved);
        // Compared with a snapshot taken by the same Chain(true) call, as the two forms of Chain
        // need not give the same text.
        EXPECT_EQ(Chain(true), chain);
    }
    {
        TTestScript script;
        // The same change as in the failed passes, now with no fault set up, so the difference in
        // outcome comes from the fault alone.
        edit(script, QStringLiteral("10"));
        EXPECT_TRUE(editMove());
        script.Verify();
    }
    EXPECT_EQ(Moves(), (QStringList{QStringLiteral("%1|%2|%3|5").arg(Ewes).arg(North).arg(South), QStringLiteral("%1|%2|%3|10").arg(Ewes).arg(North).arg(East)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM LS_Moves WHERE JobNo = %1").arg(job)), 1) << "under its own number";
    // The 5 left in North are untouched by the edit, and 5 + 5 + 10 still makes 20.
    EXPECT_EQ(Current(), (QStringList{QStringLiteral("%1|5|#").arg(North), QStringLiteral("%1|5|#").arg(South), QStringLiteral("%1|10|#").arg(East)}));
}
