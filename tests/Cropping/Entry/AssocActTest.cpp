// The associated activities of an operation: which activities may be offered, and the dialog that
// chooses them for the current user.

#include "Cropping/Entry/fmAssocAct.h"
#include "Shared/Common/RecsCvt.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Support/GridDriving.h"

#include <QTest>

namespace {

// Checks which activities an operation may take beside its primary one, then drives the selection
// dialog and compares what it leaves in OperationActivities. The dialog tests queue a handler in
// TTestScript before calling ShowAssocActSelect; the handler works the two lists, master and
// chosen, while the dialog is open, and the script then presses btOK or btCancel. They share
// operation 1148 and the rows of UserID 0, and rows are read back as text with the columns joined
// by a bar. The helpers in Driving send real mouse events to the grids, so moves by button, key
// and drag can be held against the same expectations.
TEST(AssociatedActivities, OfferedByThePrimaryActivity)
{
    // The question has a direction: primary is the activity the operation is built on, activity
    // the candidate to go with it.
    struct Case {
        int primary, activity;
        bool offered;
    };
    // The relation depends on the pair and not on the candidate alone: 18 is offered by 14 but not
    // by 7 or 20. It may hold both ways, as for 6 and 20, or fail both ways, as for 18 and 20.
    // Primaries 0 and 27 refuse activity 12, which primary 7 offers.
    for (const Case c : {Case{18, 20, false}, Case{20, 18, false}, Case{18, 17, true}, Case{20, 6, true}, Case{6, 20, true}, Case{14, 18, true},
                         Case{7, 18, false}, Case{7, 12, true}, Case{15, 3, true}, Case{0, 12, false}, Case{27, 12, false}})
        EXPECT_EQ(ActivityMayBeAssociated(c.primary, c.activity), c.offered) << c.primary << " offers " << c.activity;
}

using AssocActDialog = PadWizardFixture;

// The test leaves with OK and then looks at three groups of rows: the user's optional ones, which
// are renumbered, the essential ones, which keep their places, and another user's copy, which must
// not change.
TEST_F(AssocActDialog, OKRewritesTheUsersOptionalActivitiesAfterTheEssentialOnes)
{
    // User 7 gets a copy of user 0's rows for the same operation, so a write that forgot to filter
    // by user would show up in these rows.
    Exec(QStringLiteral("INSERT INTO OperationActivities (UserID, OperationID, ProcessOrder, ActivityID, CanFinish, CanDisable, Enabled, IsVisible) "
                        "SELECT 7, OperationID, ProcessOrder, ActivityID, CanFinish, CanDisable, Enabled, IsVisible FROM OperationActivities WHERE "
                        "UserID = 0 AND OperationID = 1148"));
    // Both snapshots have to be taken before the dialog runs, since they are the expected values
    // afterwards. This one has no filter on the operation, so it covers whatever user 7 owns.
    const QStringList otherUser = Rows(QStringLiteral("SELECT ActivityID, ProcessOrder, IsVisible FROM OperationActivities WHERE UserID = 7 ORDER BY ActivityID"));
    // A row is essential when either flag is zero; an optional row has both CanFinish and
    // CanDisable set. The queries after the dialog use the exact opposite condition.
    const QStringList essential = Rows(QStringLiteral("SELECT ActivityID, ProcessOrder FROM OperationActivities WHERE UserID = 0 AND OperationID = 1148 AND "
                                                      "(CanFinish = 0 OR CanDisable = 0) ORDER BY ProcessOrder"));
    PadWizard::TOperation op;
    op.OperationID = 1148;
    op.Name = QStringLiteral("Crop Monitoring");
    TTestScript script;
    // Nothing runs here yet: the handler is called when ShowAssocActSelect, further down, shows
    // the form.
    script.ExpectForm(QStringLiteral("fmAssocActSelect")).Do([](TForm& f) {
        auto* master = FindControl<TListBox>(&f, QStringLiteral("grdMaster"));
        auto* chosen = FindControl<TListBox>(&f, QStringLiteral("grdSelect"));
        QStringList offered;
        for (int i = 0; i < master->Items().Count(); ++i)
            offered << master->Items()[i].trimmed();
        EXPECT_FALSE(offered.contains(QStringLiteral("Yield Estimates"))) << "crop observations never offer yield estimates";
        // Emptying the chosen list first makes the later count of two independent of what was
        // already selected for the operation.
        FindControl<TButton>(&f, QStringLiteral("btnExAll"))->Click();
        for (int i = 0; i < master->Items().Count(); ++i)
            if (master->Items()[i].trimmed() == QLatin1String("Sundries Consumed") || master->Items()[i].trimmed() == QLatin1String("Manual Tasks")) {
                master->SetItemIndex(i);
                FindControl<TButton>(&f, QStringLiteral("btnInclude"))->Click();
                // Including a row takes it out of the master list, and the next row slides into
                // its index. Stepping back keeps the loop from skipping it: after row 3 is moved,
                // the old row 4 is looked at as the new row 3.
                --i;
            }
        // A failed ASSERT returns from this handler only, not from the test around it.
        ASSERT_EQ(chosen->Items().Count(), 2);
        // Moving the second of two rows up swaps them, so the written order must come from the
        // list as it stands and not from the order in which rows were included.
        chosen->SetItemIndex(1);
        FindControl<TButton>(&f, QStringLiteral("btnMoveUp"))->Click();
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowAssocActSelect(&op));
    // A row reads "ActivityID|ProcessOrder", so section 1 is the order, and the last row has the
    // highest because of the ORDER BY. With no essential rows the optional ones start at 1.
    const int last = essential.isEmpty() ? 0 : essential.last().section(QLatin1Char('|'), 1).toInt();
    // The activity in the slot right after the essential ones is read back, and the other of the
    // pair 9 and 16 is expected one place later. With last = 4 and first = 9 the expected rows are
    // 9|5 and 16|6.
    const QString first = Rows(QStringLiteral("SELECT ActivityID FROM OperationActivities WHERE UserID = 0 AND OperationID = 1148 AND IsVisible <> 0 AND ProcessOrder = %1").arg(last + 1)).value(0);
    // The filter on IsVisible leaves hidden optional rows out, so the comparison holds just the
    // two chosen activities.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, ProcessOrder FROM OperationActivities WHERE UserID = 0 AND OperationID = 1148 AND CanFinish <> 0 AND "
                                  "CanDisable <> 0 AND IsVisible <> 0 ORDER BY ProcessOrder")),
              (QStringList{QStringLiteral("%1|%2").arg(first).arg(last + 1), QStringLiteral("%1|%2").arg(first == QLatin1String("9") ? 16 : 9).arg(last + 2)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, ProcessOrder FROM OperationActivities WHERE UserID = 0 AND OperationID = 1148 AND "
                                  "(CanFinish = 0 OR CanDisable = 0) ORDER BY ProcessOrder")),
              essential);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, ProcessOrder, IsVisible FROM OperationActivities WHERE UserID = 7 ORDER BY ActivityID")), otherUser);
}

namespace Driving {

// An emptied grid keeps one blank row, so the result for it is a list holding one empty string and
// not an empty list. Callers test value(0) for that reason.
QStringList Names(TListBox* grid)
{
    QStringList names;
    for (int i = 0; i < grid->Items().Count(); ++i)
        names << grid->Items()[i].trimmed();
    return names;
}

// The row's middle, in the coordinates of the grid's viewport.
QPoint RowPoint(TListBox* grid, int row)
{
    return grid->ItemRect(row).center();
}

void ClickRow(TListBox* grid, int row)
{
    // Row rectangles are measured in the viewport, and Qt delivers a scroll area's mouse events
    // there, so the click goes to the viewport and not to the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(grid, row));
}

// A row pressed, dragged with the button held and let go over the other grid's middle (or, when
// target is the grid itself, over its own last row).
void DragRow(TListBox* from, int row, TListBox* target)
{
    // Press, moves and release all go to the source grid's viewport, because Qt keeps sending
    // mouse events to the widget that was pressed until the button is let go. A point over the
    // other grid therefore has to be converted through global coordinates.
    QWidget* view = from->viewport();
    const QPoint start = RowPoint(from, row);
    // The two extra pixels keep the end apart from the start when the row dragged onto its own
    // list is the last one, as it is in the test below.
    const QPoint end = target == from ? RowPoint(from, from->Items().Count() - 1) + QPoint(0, 2)
                                      : view->mapFromGlobal(target->viewport()->mapToGlobal(target->viewport()->rect().center()));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
    // The first move must exceed Qt's start-drag distance, or the gesture would still count as a
    // click. The moves that follow pass through the midpoint before reaching the end.
    QTest::mouseMove(view, start + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseMove(view, (start + end) / 2);
    QTest::mouseMove(view, end);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, end);
}

} // namespace Driving

// The keys and the mouse move activities between the lists as the buttons do: the space key in a grid,
// a row dragged from one grid to the other; a drop on the grid the row came from does nothing, and the
// empty row of an empty list moves nowhere, with a beep.
TEST_F(AssocActDialog, SpaceAndDraggingMoveRowsAsTheButtonsDo)
{
    using namespace Driving;
    PadWizard::TOperation op;
    op.OperationID = 1148;
    op.Name = QStringLiteral("Crop Monitoring");
    enum TAction { Space, Drag, DragToItself };
    // fromChosen names the list the row starts in. moves and beeps are the two outcomes checked,
    // and beeps counts just those raised by the action itself.
    struct Case {
        const char* what;
        bool fromChosen;
        TAction action;
        bool emptyFirst;   // the list the row comes from is emptied first with its All button
        bool moves;
        int beeps;
    };
    const Case cases[] = {
        {"space on an available row includes it", false, Space, false, true, 0},
        {"space on a chosen row excludes it", true, Space, false, true, 0},
        {"an available row dragged to the chosen list is included", false, Drag, false, true, 0},
        {"a chosen row dragged back is excluded", true, Drag, false, true, 0},
        {"a drop on the same list changes nothing", false, DragToItself, false, false, 0},
        {"the empty row of an emptied list moves nowhere", false, Drag, true, false, 1},
        {"space on the empty row moves nothing", true, Space, true, false, 1},
    };
    // Each case opens its own dialog and leaves it with btCancel, for which the call must return
    // false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmAssocActSelect")).Do([&c](TForm& f) {
            auto* master = FindControl<TListBox>(&f, QStringLiteral("grdMaster"));
            auto* chosen = FindControl<TListBox>(&f, QStringLiteral("grdSelect"));
            // The button that empties a list is the one that moves everything to the other side:
            // btnExAll empties the chosen list, btnIncAll the master list.
            if (c.emptyFirst)
                FindControl<TButton>(&f, c.fromChosen ? QStringLiteral("btnExAll") : QStringLiteral("btnIncAll"))->Click();
            TListBox* from = c.fromChosen ? chosen : master;
            TListBox* to = c.fromChosen ? master : chosen;
            // A case that needs a real row cannot start from a blank one, so a source list that
            // happens to be empty is filled from the other side first.
            if (!c.emptyFirst && Names(from).value(0).isEmpty())
                FindControl<TButton>(&f, c.fromChosen ? QStringLiteral("btnIncAll") : QStringLiteral("btnExAll"))->Click();
            ASSERT_FALSE(Names(from).isEmpty());
            // Taking the last row also means that the drop on the same list starts and ends on one
            // row.
            const int row = c.emptyFirst ? 0 : from->Items().Count() - 1;
            const QString name = Names(from)[row];
            // The name is blank exactly when the list was emptied, which confirms that the blank
            // row and not a leftover activity is being moved.
            EXPECT_EQ(name.isEmpty(), c.emptyFirst);
            const QStringList fromBefore = Names(from), toBefore = Names(to);
            // The counter runs on through the test, so the difference from this reading is what
            // gets compared.
            const int beeps = BeepCount();
            GridDriving::Activate(from);
            ClickRow(from, row);
            // Space and drag act on the current row; without this check a click that missed would
            // make the cases that expect no move pass for the wrong reason.
            ASSERT_EQ(from->ItemIndex(), row);
            if (c.action == Space) {
                from->setFocus();
                QTest::keyClick(from, Qt::Key_Space);
            } else {
                DragRow(from, row, c.action == DragToItself ? from : to);
            }
            if (c.moves) {
                EXPECT_FALSE(Names(from).contains(name));
                EXPECT_EQ(Names(to).last(), name);
                // A moved row goes to the end of the target list. If the target held just its
                // blank row, that row is replaced and the size is 1; otherwise the size grows by
                // one.
                EXPECT_EQ(Names(to).size(), toBefore.value(0).isEmpty() ? 1 : toBefore.size() + 1);
            } else {
                EXPECT_EQ(Names(from), fromBefore);
                EXPECT_EQ(Names(to), toBefore);
            }
            EXPECT_EQ(BeepCount() - beeps, c.beeps);
        }).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(ShowAssocActSelect(&op));
    }
}

// OK writes the chosen list's order, after the essential activities, as a person arranged it with the
// keys and the mouse.
TEST_F(AssocActDialog, OKWritesTheOrderOfTheChosenList)
{
    using namespace Driving;
    PadWizard::TOperation op;
    op.OperationID = 1148;
    op.Name = QStringLiteral("Crop Monitoring");
    // Filled by the handler while the dialog is open and compared with the database after it has
    // closed, so it has to outlive the script.
    QStringList arranged;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmAssocActSelect")).Do([&arranged](TForm& f) {
        auto* master = FindControl<TListBox>(&f, QStringLiteral("grdMaster"));
        auto* chosen = FindControl<TListBox>(&f, QStringLiteral("grdSelect"));
        FindControl<TButton>(&f, QStringLiteral("btnExAll"))->Click();
        // The steps below use the first and the third row, so fewer than three would index past
        // the end of the list.
        ASSERT_GE(master->Items().Count(), 3);
        EXPECT_EQ(Names(chosen), QStringList{QString()}) << "an empty list keeps one empty row";
        // The third by the space key, then the first dragged over, then the new first moved down.
        const QString third = Names(master)[2], first = Names(master)[0];
        GridDriving::Activate(master);
        ClickRow(master, 2);
        master->setFocus();
        QTest::keyClick(master, Qt::Key_Space);
        // Taking the third row out leaves the first one at index 0, so this still drags the
        // activity remembered as first.
        DragRow(master, 0, chosen);
        EXPECT_EQ(Names(chosen), (QStringList{third, first}));
        ClickRow(chosen, 0);
        FindControl<TButton>(&f, QStringLiteral("btnMoveDown"))->Click();
        arranged = Names(chosen);
        EXPECT_EQ(arranged, (QStringList{first, third}));
    }).Click(QStringLiteral("btOK"));
    // The visible essential rows set the base for the numbering: if their highest order is 4, the
    // two arranged activities must be stored as 5 and 6.
    const int essential = Scalar(QStringLiteral("SELECT MAX(ProcessOrder) FROM OperationActivities WHERE UserID = 0 AND OperationID = 1148 AND "
                                                "(CanFinish = 0 OR CanDisable = 0) AND IsVisible <> 0")).toInt();
    ASSERT_TRUE(ShowAssocActSelect(&op));
    ASSERT_EQ(arranged.size(), 2);
    QStringList written;
    // The table stores activity numbers while the lists show captions, so each row is turned into
    // "caption|order" before it is compared with what the handler saw.
    for (const QString& r : Rows(QStringLiteral("SELECT ActivityID, ProcessOrder FROM OperationActivities WHERE UserID = 0 AND OperationID = 1148 AND "
                                               "CanFinish <> 0 AND CanDisable <> 0 AND IsVisible <> 0 ORDER BY ProcessOrder")))
        written << GetCaptionForActivityID(r.section(QLatin1Char('|'), 0, 0).toInt()) + QLatin1Char('|') + r.section(QLatin1Char('|'), 1);
    EXPECT_EQ(written, (QStringList{arranged[0] + QStringLiteral("|%1").arg(essential + 1), arranged[1] + QStringLiteral("|%1").arg(essential + 2)}));
}

} // namespace
