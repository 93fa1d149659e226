// The history tabs of the Individual Animal Records screen: what each shows of the current animal, and
// the edits it refuses.

#include "Animals/fmIARMain.h"
#include "Animals/fmIARMainHistory.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"
#include "tests/Support/GridDriving.h"

#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Seeds five animals and the ewe's history straight into the tables, so each test only has to open
// the screen and read it. A test calls OpenScreen, takes the tabs object from the form, then uses
// Show to pick an animal and a tab with real mouse clicks. After that it compares whole grid
// columns, read by Column, with values worked out from the seeded rows. The text functions for
// unit costs and dates are tested without the screen.
class IARHistory : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // inserts would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        // A ram (401) and a ewe (402) with two lambs (403, 404); an animal of unknown sex (405).
        AddAnimal(401, QStringLiteral("RAM1"), QStringLiteral("M"), Day(2020, 8, 1));
        AddAnimal(402, QStringLiteral("EWE2"), QStringLiteral("F"), Day(2021, 8, 1));
        // The last two arguments are sire and dam: 401 and 402 make this lamb the offspring of
        // both RAM1 and EWE2, which the progeny test relies on.
        AddAnimal(403, QStringLiteral("LAMB3"), QStringLiteral("F"), Day(2023, 9, 1), 401, 402);
        AddAnimal(404, QStringLiteral("LAMB4"), QStringLiteral("M"), Day(2023, 9, 2), 401, 402);
        AddAnimal(405, QStringLiteral("ODD5"), QStringLiteral("U"), Day(2022, 1, 1));
        Exec(QStringLiteral("UPDATE SA_AllAnimals SET NickName = 'Bess', Tattoo = 'T3' WHERE AnimalID = 402"));
        // The ewe's moves: created by the bookkeeping move, a move, an addition and a death of alter numbers.
        InsertAnimalMove(402, -1, 0, -1, Day(2024, 1, 2), -99, -99, Ewes, Creek);
        struct Move {
            int day, job, operation;
            const char* comment;
        };
        // Jobs 802 and 803 share operation 1154 and differ in the comment: "0" shows as an
        // addition, "2" is the death that the movements tab leaves out.
        for (const Move m : {Move{3, 801, 1153, ""}, Move{4, 802, 1154, "0"}, Move{5, 803, 1154, "2"}}) {
            InsertAnimalMove(402, m.job, 1, m.operation, Day(2024, 1, m.day), Ewes, Creek, Ewes, Flat);
            InsertAnimalJob(402, m.job, 1, Day(2024, 1, m.day), m.operation, 0, QString::fromLatin1(m.comment), 0, 0, 0);
        }
        Exec(QStringLiteral("INSERT INTO SA_SuppFeed (ClientID, AnimalID, Consumable, Method, TheDate, RateHd, Unit, LabourCost, FeedCost, TotalCost, JobNo, "
                            "OperationID) VALUES (1, 402, 'Oats', 'Trail', 45300, 0.5, 'kg', 1, 2.5, 3.5, 804, 1163)"));
        // An empty unit is stored as an unquoted NULL, so the quotes are added here and not in the
        // statement. The three tasks cover a unit of "?", none and "ml".
        for (const auto& [job, unit] : {std::pair{805, "?"}, std::pair{806, ""}, std::pair{807, "ml"}})
            Exec(QStringLiteral("INSERT INTO SA_VetManuTask (ClientID, JobNo, AnimalID, OperationID, ActivityID, Activity, TheDate, RateHd, Unit, LabourCost, "
                                "UnitCost, TotalCost) VALUES (1, %1, 402, 1158, 7, 'Drench', 45301, 10, %2, 1, 0.25, 2)")
                     .arg(job)
                     .arg(*unit ? QStringLiteral("'%1'").arg(QString::fromLatin1(unit)) : QStringLiteral("NULL")));
    }
    void TearDown() override
    {
        // The screen goes first, while what the base fixture set up is still there; deleting a
        // null pointer does nothing.
        delete IARMainForm();
        AnimalsFixture::TearDown();
    }
    TfmIARMain* OpenScreen() { return OpenRecordsScreen(6); }
    // A click on the animal's row, then on the tab's title.
    static void Show(TfmIARMain* form, const char* vid, TTabSheet* tab)
    {
        int row = -1;
        for (int r = 0; r < form->qryAnimals->RecordCount(); ++r)
            if (form->grdAnimals->CellText(r, QStringLiteral("VisualID")) == QLatin1String(vid))
                row = r;
        // A failed ASSERT leaves only Show, not the calling test, which then carries on with the
        // previous row and tab.
        ASSERT_GE(row, 0) << vid;
        // visualRect gives viewport coordinates, so the click is sent to the viewport and not to
        // the grid itself.
        const QRect cell = form->grdAnimals->visualRect(form->grdAnimals->model()->index(row, 0));
        QTest::mouseClick(form->grdAnimals->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        GridDriving::ClickTab(form->pgDetails, tab);
        ASSERT_EQ(form->pgDetails->currentWidget(), tab);
    }
    static QStringList Column(TkxStringGrid* grid, int col)
    {
        QStringList cells;
        // Row 0, the titles, is skipped, so the first entry of the result is grid row 1.
        for (int r = 1; r < grid->RowCount(); ++r)
            cells << grid->Cells(col, r);
        return cells;
    }
    static void ClickCell(TkxStringGrid* grid, int col, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(col, row).center());
    }
};

} // namespace

// The movements leave out the death of alter numbers; a bookkeeping row cannot be edited.
TEST_F(IARHistory, MovementsOfTheCurrentAnimal)
{
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARHistoryTabs* tabs = IARHistoryTabs(form);
    ASSERT_NE(tabs, nullptr);
    Show(form, "EWE2", tabs->tsMovements);
    // Four moves are seeded but three rows show, as job 803 is left out.
    EXPECT_EQ(Column(tabs->grdMovements, 6), (QStringList{"", "", "Add (Alter Mob Number)"}));
    EXPECT_EQ(Column(tabs->grdMovements, 4), (QStringList{"Creek", "Flat", "Flat"}));
    // Row 1 is the bookkeeping move; it has to be current before Edit is clicked, or another row
    // would be tried.
    ClickCell(tabs->grdMovements, 0, 1);
    TTestScript script;
    // The expected message is set before the click, because the dialog is answered while the click
    // is still being handled.
    script.ExpectMessage(QStringLiteral("The currently selected record is not editable"));
    QTest::mouseClick(tabs->btnEditMovement, Qt::LeftButton);
    script.Verify();
    // Another animal: the list follows the current row.
    Show(form, "RAM1", tabs->tsMovements);
    // An animal without moves leaves one blank row in the grid, so the empty list itself is
    // checked as well.
    EXPECT_EQ(Column(tabs->grdMovements, 0), QStringList{""});
    EXPECT_TRUE(tabs->Movements.empty());
}

// Rates with two decimals and their unit; the unit cost per head for "?", bare without a unit; totals.
TEST_F(IARHistory, FeedingsAndTasksWithTheirTotals)
{
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARHistoryTabs* tabs = IARHistoryTabs(form);
    Show(form, "EWE2", tabs->tsSuppFeed);
    EXPECT_EQ(Column(tabs->grdSuppFeed, 3), QStringList{"0.50kg"});
    EXPECT_EQ(Column(tabs->grdSuppFeedTotal, 3), QStringList{"$3.50"});
    Show(form, "EWE2", tabs->tsVetTasks);
    EXPECT_EQ(Column(tabs->grdVetTasks, 6), (QStringList{"$0.25/Head", "$0.25", "$0.25/ml"}));
    // Three tasks at 0.25 give 0.75 for the unit costs, and three at 2 give 6.00 for the totals.
    EXPECT_EQ(Column(tabs->grdVetTasksTotal, 2), QStringList{"$0.75"});
    EXPECT_EQ(Column(tabs->grdVetTasksTotal, 3), QStringList{"$6.00"});
    // The activity filter: an activity of no task empties the grid, "All" brings them back.
    const int all = tabs->cbxActivityFilter->Items().IndexOf(QStringLiteral("All"));
    // Above 0 means that "All" exists and that item 0, chosen next, is a real activity.
    ASSERT_GT(all, 0);
    tabs->cbxActivityFilter->UserSelect(0);
    // Only the first twelve characters are compared, so the test does not depend on which activity
    // is listed first.
    EXPECT_EQ(tabs->VetManuTaskFilter.left(12), QStringLiteral("(ActivityID="));
    EXPECT_EQ(tabs->VetTasks.size(), 0u);
    tabs->cbxActivityFilter->UserSelect(all);
    EXPECT_TRUE(tabs->VetManuTaskFilter.isEmpty());
    EXPECT_EQ(tabs->VetTasks.size(), 3u);
}

TEST(HistoryTexts, UnitCostAndDates)
{
    EXPECT_EQ(VetUnitCostText(1.5, QString()), QStringLiteral("$1.50"));
    EXPECT_EQ(VetUnitCostText(1.5, QStringLiteral("?")), QStringLiteral("$1.50/Head"));
    EXPECT_EQ(VetUnitCostText(1.5, QStringLiteral("ml")), QStringLiteral("$1.50/ml"));
    // The second argument is the lower limit: 25000 lies below 25569, the day number of 1 January
    // 1970, so the third argument comes back. 45000 lies above it and gives a date.
    EXPECT_EQ(HistoryDateText(25000, 25569, QStringLiteral("-")), QStringLiteral("-")) << "a mating before 1970";
    EXPECT_NE(HistoryDateText(45000, 25569, QStringLiteral("-")), QStringLiteral("-"));
}

// Unknown sex: the notice and no grid; a ram's offspring show their dam beside the grid, a ewe's their sire.
TEST_F(IARHistory, MatingsByTheSexAndProgenyWithTheOtherParent)
{
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARHistoryTabs* tabs = IARHistoryTabs(form);
    struct Case {
        const char* vid;
        bool notice, sireGrid, damGrid;
    };
    for (const Case c : {Case{"ODD5", true, false, false}, Case{"RAM1", false, true, false}, Case{"EWE2", false, false, true}}) {
        Show(form, c.vid, tabs->tsMatings);
        // isVisibleTo asks about the control within its tab, so the answer does not depend on
        // whether the window itself is showing.
        EXPECT_EQ(tabs->lblNoMatings->isVisibleTo(tabs->tsMatings), c.notice) << c.vid;
        EXPECT_EQ(tabs->grdSireMatings->isVisibleTo(tabs->tsMatings), c.sireGrid) << c.vid;
        EXPECT_EQ(tabs->grdDamMatings->isVisibleTo(tabs->tsMatings), c.damGrid) << c.vid;
    }
    Show(form, "RAM1", tabs->tsProgeny);
    EXPECT_EQ(Column(tabs->grdProgeny, 0), (QStringList{"LAMB3", "LAMB4"}));
    EXPECT_EQ(form->StatusBar1->Panels()[2]->Text(), QStringLiteral(" Number of Offspring: 2"));
    // The parent labels follow the clicked offspring: row 1 is LAMB3, whose dam 402 carries the
    // nickname Bess from SetUp.
    ClickCell(tabs->grdProgeny, 0, 1);
    EXPECT_EQ(tabs->lblParentVIDTitle->Caption(), QStringLiteral("Dam VID"));
    EXPECT_EQ(tabs->lblParentVID->Caption(), QStringLiteral("EWE2"));
    EXPECT_EQ(tabs->lblParentNickname->Caption(), QStringLiteral("Bess"));
    Show(form, "EWE2", tabs->tsProgeny);
    // The same labels now serve the other parent: row 2 is LAMB4, and from the ewe's side its sire
    // 401 is shown.
    ClickCell(tabs->grdProgeny, 0, 2);
    EXPECT_EQ(tabs->lblParentVIDTitle->Caption(), QStringLiteral("Sire VID"));
    EXPECT_EQ(tabs->lblParentVID->Caption(), QStringLiteral("RAM1"));
}
