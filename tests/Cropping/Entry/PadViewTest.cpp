// The Paddock Activities Diary: the texts of the display builder, the grid layouts and bands, and the
// road from the main window's F7 to a day of fertiliser actuals and plans posted by the wizard.

#include "Cropping/Entry/PadView.h"
#include "Shared/CropAreas/PadGlobalsDisplay.h"
#include "Shared/CropAreas/PadGlobalsGrids.h"
#include "Shared/CropAreas/PadGlobalsLookups.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/HelpViewer.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbRecs.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Global/MultiOutline.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QScopeGuard>
#include <QTest>
#include <sqlite3.h>
#include <algorithm>
#include <tuple>
#include <vector>

namespace {


TEST(DiaryTexts, RatesAreWholeNumbersUnlessTheyHaveAFraction)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    for (const Case c : {Case{120.0000001, 2, "120"}, Case{120.5, 2, "120.5"}, Case{120.456, 2, "120.46"}, Case{120.456, 3, "120.456"},
                         Case{0.25, 2, "0.25"}, Case{0, 3, "0"}})
        EXPECT_EQ(DiaryNumberText(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value << " to " << c.decimals;
}

// For one record kind the three lookups answer independently: a monitoring type or -1, a harvest
// type or an empty text, and an image or -1. Kind 15 has the monitoring type 0, so 0 is a real
// type and cannot stand for none. Kind 8 has none of the three.
TEST(DiaryTexts, RecordKindsMapToMonitoringAndHarvestTypes)
{
    struct Case {
        int kind;
        int cmonType;
        const char* harvType;
        int image;
    };
    for (const Case c : {Case{15, 0, "", 2}, Case{17, 1, "", 15}, Case{16, 2, "", 14}, Case{19, 3, "", 16}, Case{22, 4, "", 20},
                         Case{11, -1, "F", 6}, Case{12, -1, "H", 9}, Case{13, -1, "S", 10}, Case{5, -1, "", 5}, Case{9, -1, "", 4},
                         Case{8, -1, "", -1}}) {
        EXPECT_EQ(GetCMonTypeForRecsID(c.kind), c.cmonType) << c.kind;
        EXPECT_EQ(GetHarvTypeForRecsID(c.kind), QString::fromLatin1(c.harvType)) << c.kind;
        EXPECT_EQ(DiaryImageForRecsID(c.kind), c.image) << c.kind;
    }
}

// A grid with a row object per job and record, as the builder leaves it.
void AddRow(TkxCellGrid& grid, int job, int record, TDateTime date = EncodeDate(2005, 3, 12))
{
    // An empty grid has one blank row below the headings. The first record fills that row and
    // later ones append a row, and the object in column 3 tells the two situations apart.
    int row = grid.RowCount() - 1;
    if (grid.Objects(3, row)) {
        grid.SetRowCount(grid.RowCount() + 1);
        row = grid.RowCount() - 1;
    }
    auto* info = new TDiaryGridRowInfo;
    // Date, job and record number are the keys SortDiaryGridRows orders by, so they have to be set
    // for a row to sort properly.
    info->JobNo = job;
    info->AutoRecID = record;
    info->TheDate = date;
    grid.SetObjects(3, row, info);
    // The text repeats job and record, for example "8/3", so that a test can read the order from
    // column 1 and compare it with the objects.
    grid.SetCells(1, row, QStringLiteral("%1/%2").arg(job).arg(record));
}

// Starts at row 1, leaving out the headings.
QStringList Column1(const TkxCellGrid& grid)
{
    QStringList cells;
    for (int r = 1; r < grid.RowCount(); ++r)
        cells << grid.Cells(1, r);
    return cells;
}

// The columns share out the width of the grid. Each of the three layouts adds up to 784 for a grid
// 802 wide, for example 16 + 216 + 216 + 168 + 64 + 104, so a new or wider column has to take its
// space from the others.
TEST(DiaryGrids, ColumnWidthsFollowTheGridsWidth)
{
    TkxCellGrid grid(nullptr, QStringLiteral("RecList"));
    grid.resize(802, 300);
    struct Case {
        bool costs, plan;
        QList<int> widths;
    };
    for (const Case& c : {Case{false, false, {16, 216, 216, 168, 64, 104}}, Case{true, false, {16, 176, 176, 128, 64, 80, 64, 80}},
                          Case{false, true, {16, 200, 200, 176, 64, 88, 40}}}) {
        // The same grid is laid out three times with 6, 8 and 7 columns, so a layout must also
        // remove the columns the one before it added.
        SetDiaryGridColumns(&grid, c.costs, c.plan);
        QList<int> widths;
        for (int i = 0; i < grid.ColCount(); ++i)
            widths << grid.ColWidths(i);
        EXPECT_EQ(widths, c.widths) << "costs " << c.costs << ", plan column " << c.plan;
    }
    // The grid's name matters too: this one gets ten columns with both switches on.
    TkxCellGrid recommendations(nullptr, QStringLiteral("recommendationsgrid"));
    recommendations.resize(802, 300);
    SetDiaryGridColumns(&recommendations, true, true);
    EXPECT_EQ(recommendations.ColCount(), 10) << "the diary's recommendations grid, named in any case";
}

// A job's place in the list decides its band. Job 7 takes place 0 and is plain, job 9 takes place
// 1 and is shaded, job 7 is found again at place 0, and job 12 takes place 2 and is plain.
TEST(DiaryGrids, JobsBandInOrderOfFirstAppearance)
{
    TStringList bands;
    QList<bool> shaded;
    for (int job : {7, 9, 7, 12})
        shaded << JobBandShaded(job, bands);
    EXPECT_EQ(shaded, (QList<bool>{false, true, false, false}));
    // The list is still the one filled above, so job 9 keeps its shaded place. Both calls pass
    // null for the first argument and still get the colour back.
    EXPECT_EQ(SetJobBandColour(nullptr, 9, bands), DiaryShadedColour());
    EXPECT_EQ(SetJobBandColour(nullptr, 12, bands), clWindow);
}

// The date is the first key, then the job, then the record.
TEST(DiaryGrids, RowsSortByDateJobAndRecordAndAnEmptyGridStays)
{
    TkxCellGrid grid(nullptr, QStringLiteral("RecList"));
    ClearDiaryGrid(&grid, false, false);
    // The blank row has no object to take keys from, and sorting must leave it where it is.
    SortDiaryGridRows(&grid, true);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("Paddock : Farm"));

    AddRow(grid, 8, 3);
    AddRow(grid, 8, 1);
    // Job 5 has the lowest number but a date one day later, so in ascending order it must come
    // last. That shows that the date outranks the job.
    AddRow(grid, 5, 2, EncodeDate(2005, 3, 13));
    AddRow(grid, 8, 2);
    SortDiaryGridRows(&grid, true);
    EXPECT_EQ(Column1(grid), (QStringList{"8/1", "8/2", "8/3", "5/2"}));
    SortDiaryGridRows(&grid, false);
    EXPECT_EQ(Column1(grid), (QStringList{"5/2", "8/3", "8/2", "8/1"}));
    NumberDiaryGridJobBands(&grid);
    ClearDiaryGrid(&grid, false, false);
    // Clearing leaves the headings and one blank row without an object, which is the state AddRow
    // starts from.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Objects(3, 1), nullptr);
}

// Records of two kinds may share the date, the job and the record number: such rows keep the order
// the grids always gave them, while the others sort around them; clearing the grid after a wide row
// gives the columns back their titles' widths.
TEST(DiaryGrids, RowsOfEqualKeysKeepTheirOrderAndClearingNarrowsTheColumns)
{
    TkxCellGrid grid(nullptr, QStringLiteral("RecList"));
    grid.resize(802, 300);
    SetDiaryGridColumns(&grid, false, false);
    ClearDiaryGrid(&grid, false, false);
    // The widths right after clearing are those the titles need; they are the measure for the
    // clearing at the end.
    QList<int> titled;
    for (int c = 0; c < grid.ColCount(); ++c)
        titled << grid.columnWidth(c);
    const auto add = [&grid](int job, int record, const char* kind) {
        AddRow(grid, job, record);
        // AddRow has just filled the last row, so the kind goes into that same row.
        grid.SetCells(2, grid.RowCount() - 1, QString::fromLatin1(kind));
    };
    // The two rows 8/2 have equal keys and differ only in their kind, with Fert added before Chem.
    add(8, 2, "Fert");
    add(8, 1, "Fert");
    add(8, 2, "Chem");
    add(7, 5, "Sund");
    // Reads the kind along with the keys, because column 1 alone could not tell the two equal rows
    // apart.
    const auto order = [&grid] {
        QStringList rows;
        for (int r = 1; r < grid.RowCount(); ++r)
            rows << grid.Cells(1, r) + QLatin1Char(' ') + grid.Cells(2, r);
        return rows;
    };
    SortDiaryGridRows(&grid, true);
    // Chem now stands before Fert although it was added later. A stable sort would keep Fert
    // first, so replacing the grid's sorting with one would change the order users see.
    EXPECT_EQ(order(), (QStringList{"7/5 Sund", "8/1 Fert", "8/2 Chem", "8/2 Fert"}));
    SortDiaryGridRows(&grid, false);
    // This sort starts from the order the first one left, Chem before Fert, and turns the pair
    // round again. Here too a stable sort would give another result.
    EXPECT_EQ(order(), (QStringList{"8/2 Fert", "8/2 Chem", "8/1 Fert", "7/5 Sund"}));

    // A text of 120 wide letters is far longer than the title of column 3, so the column has to
    // grow before the clearing can be seen to narrow it.
    grid.SetCells(3, 2, QString(120, QLatin1Char('W')));
    EXPECT_GT(grid.columnWidth(3), titled.value(3)) << "the wide text widened its column";
    ClearDiaryGrid(&grid, false, false);
    EXPECT_EQ(grid.RowCount(), 2);
    QList<int> cleared;
    for (int c = 0; c < grid.ColCount(); ++c) {
        cleared << grid.columnWidth(c);
        EXPECT_TRUE(grid.Cells(c, 1).isEmpty()) << c;
        EXPECT_EQ(grid.Objects(c, 1), nullptr) << c;
    }
    // If the widths were not reset, one long text would leave the column wide for the next day
    // shown.
    EXPECT_EQ(cleared, titled);
}

// Sixty rows with mixed dates and jobs are sorted by the grid and by std::sort on the same keys,
// and both must agree. Cells and objects are checked separately.
TEST(DiaryGrids, RowsOfSeveralKindsSortIntoOneOrderWithTheirCellsAndObjects)
{
    // The rows of a day as the builder writes them: kind after kind, each kind in its own order.
    TkxCellGrid grid(nullptr, QStringLiteral("RecList"));
    ClearDiaryGrid(&grid, false, false);
    struct Key {
        int day, job, record;
    };
    std::vector<Key> keys;
    for (int k = 0; k < 60; ++k) {
        // Row 0 gets day 0, job 100, record 1000; row 1 gets day 1, job 107, record 999; row 2
        // gets day 2, job 101, record 998. The record numbers do not repeat, so there are no equal
        // keys and just one right order in each direction.
        keys.push_back({k % 3, 100 + (k * 7) % 13, 1000 - k});
        AddRow(grid, keys.back().job, keys.back().record, EncodeDate(2005, 3, 12) + keys.back().day);
    }
    // The second round starts from the grid as the first one left it, so it also covers turning
    // round rows that are already sorted.
    for (const bool ascending : {true, false}) {
        std::sort(keys.begin(), keys.end(), [ascending](const Key& a, const Key& b) {
            const auto ka = std::tuple(a.day, a.job, a.record), kb = std::tuple(b.day, b.job, b.record);
            // Descending swaps the operands and does not negate the result, since std::sort
            // requires that two equal keys compare as false.
            return ascending ? ka < kb : kb < ka;
        });
        SortDiaryGridRows(&grid, ascending);
        QStringList expected, objects;
        for (const Key& k : keys)
            expected << QStringLiteral("%1/%2").arg(k.job).arg(k.record);
        for (int r = 1; r < grid.RowCount(); ++r) {
            // The object is what the diary's commands work on. If a sort moved the texts and left
            // the objects behind, a command would act on a different record from the one the row
            // shows.
            const auto* info = dynamic_cast<TDiaryGridRowInfo*>(grid.Objects(3, r));
            objects << (info ? QStringLiteral("%1/%2").arg(info->JobNo).arg(info->AutoRecID) : QString());
        }
        EXPECT_EQ(Column1(grid), expected) << (ascending ? "ascending" : "descending");
        EXPECT_EQ(objects, expected) << "each row keeps its object";
    }
    ClearDiaryGrid(&grid, false, false);
}

// The fourth argument says whether the grid has the focus and the fifth whether the row is chosen.
// The highlight colour replaces the plan's red when both are true.
TEST(DiaryGrids, PlanRowsAreRedUnlessChosenInTheFocusedGrid)
{
    TkxCellGrid grid(nullptr, QStringLiteral("RecList"));
    ClearDiaryGrid(&grid, false, false);
    AddRow(grid, 8, 1);
    AddRow(grid, 9, 1);
    // AddRow leaves the link unset, so it is filled in here: -1 is drawn red and -2 green.
    dynamic_cast<TDiaryGridRowInfo*>(grid.Objects(3, 1))->PABRID = -1;
    dynamic_cast<TDiaryGridRowInfo*>(grid.Objects(3, 2))->PABRID = -2;
    // The bands are numbered once the rows stand, and DiaryGridCellLook takes the fill from them.
    // Job 9 is the second job and therefore shaded.
    NumberDiaryGridJobBands(&grid);
    EXPECT_EQ(DiaryGridCellLook(&grid, 2, 1, true, false).TextColour, clRed);
    EXPECT_EQ(DiaryGridCellLook(&grid, 2, 1, true, true).TextColour, clHighlightText) << "chosen in the focused grid";
    EXPECT_EQ(DiaryGridCellLook(&grid, 2, 1, false, true).TextColour, clRed) << "chosen, but the grid is not focused";
    EXPECT_EQ(DiaryGridCellLook(&grid, 2, 2, false, false).TextColour, clGreen);
    EXPECT_EQ(DiaryGridCellLook(&grid, 2, 2, false, false).Fill, DiaryShadedColour()) << "the second job's band";
    EXPECT_EQ(DiaryGridCellLook(&grid, 4, 1, false, false).Alignment, taRightJustify);
    ClearDiaryGrid(&grid, false, false);
}

// The dataset of the wizard's tests, with a day of fertiliser actuals and plans posted by the wizard.
class PadViewRoad : public PadWizardFixture {
protected:
    void TearDown() override
    {
        if (TPadViewForm* form = PadViewForm())
            delete form;
        // Two of the tests own their main window in a guard of their own and leave this pointer
        // null, and deleting a null pointer does nothing.
        delete Main;
        PadWizardFixture::TearDown();
    }
    // The main window shown, and its F7: the diary docked in it.
    TPadViewForm* DockDiary()
    {
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1100, 700);
        // The window is really shown, because the tests that use this helper measure the date tree
        // or read its drawn pixels, and those need a laid-out viewport.
        Main->show();
        auto* f7 = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
        // The function returns a pointer, so an ASSERT cannot be used; the failure is recorded and
        // null goes back to the caller.
        EXPECT_NE(f7, nullptr);
        if (!f7)
            return nullptr;
        f7->SetEnabled(true);
        f7->trigger();
        return PadViewForm();
    }
    TScafoldForm* Main = nullptr;
    // A fertiliser job of Urea at 100 kg/ha over both paddocks on 12 March 2005.
    void PostFertiliserJob(const char* mode)
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("require storage locations")).Answer(mrYes).Always();
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            // The mode is the name of a radio button, rbActual or rbPlan, and decides whether the
            // job becomes an actual or a plan.
            ToFertiliserRow(wizard, mode);
            FertPage()->CostAllocation = {50, 50, 0, 0, 0};
            // Commit saves the job with the wizard still open, and the Cancel after it closes the
            // wizard without taking the job back.
            WizardForm->CommitClick();
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        // This is just the date the wizard opens with. The job itself lands on 12 March, the day
        // the tests then look for.
        TDateTime date = EncodeDate(2005, 3, 1);
        ShowPadWizard(date, QStringLiteral("2005"), -999);
    }
    // Gives a row as paddock, item, rate and plan link, for example "Creek : Home|Urea|100 kg|-1".
    // The blank row of an empty grid has no object and is left out, so the size of the list is the
    // number of records.
    static QStringList GridRows(const TkxCellGrid* grid)
    {
        QStringList rows;
        for (int r = 1; r < grid->RowCount(); ++r)
            if (auto* info = dynamic_cast<TDiaryGridRowInfo*>(grid->Objects(3, r)))
                rows << QStringLiteral("%1|%2|%3|%4").arg(grid->Cells(1, r), grid->Cells(3, r), grid->Cells(5, r)).arg(info->PABRID);
        return rows;
    }
};

// Follows the diary from the menu item through docking, the date tree, the grid and the help to
// closing. The parts build on each other: the help and the closing need the diary still docked.
TEST_F(PadViewRoad, F7DocksTheDiaryOnADayOfFertiliserActualsAndPlans)
{
    PostFertiliserJob("rbActual");
    PostFertiliserJob("rbPlan");
    // Two jobs over two paddocks make four records.
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs")).toInt(), 4);

    auto* main = new TScafoldForm;
    // The guard also runs when an assertion ends the test early. It deletes the diary before the
    // main window it is docked in.
    const auto free = qScopeGuard([main] {
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete main;
    });
    main->SetProgramOptions(true);
    main->resize(1100, 700);
    auto* f7 = dynamic_cast<TMenuItem*>(main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
    ASSERT_NE(f7, nullptr);
    EXPECT_EQ(f7->ShortCut(), TextToShortCut(QStringLiteral("F7")));
    f7->SetEnabled(true);
    f7->trigger();

    TPadViewForm* view = PadViewForm();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(main->DockedPanel(), view->ParentPanel) << "the diary takes the main window's centre panel";
    EXPECT_EQ(main->DockedViewKind, dvPaddockDiary);
    // The diary is docked and not opened as a modal window, so the main window must stay usable.
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(view->YearList->Text(), QStringLiteral("2005"));

    // The tree: March with the day, "Fert" listed once for the actual and the plan flags.
    QStringList nodes;
    for (int i = 1; i <= view->DateList->ItemCount(); ++i)
        nodes << view->DateList->Items(i)->Text();
    EXPECT_EQ(nodes, (QStringList{"March", "12-Sat   (Fert)"}));
    TDateTime shown = 0;
    ASSERT_TRUE(view->GetSelectedDate(shown));
    EXPECT_EQ(shown, EncodeDate(2005, 3, 12));
    EXPECT_TRUE(view->pnlDiaryTitle->Text().endsWith(QStringLiteral(" - Sat. 12 Mar 2005"))) << view->pnlDiaryTitle->Text().toStdString();

    // The grid: the actuals and the plans of both paddocks, in job order, each plan row red.
    const QStringList rows = GridRows(view->RecList);
    // The actuals were posted first and have the lower job number, so they stand above the plans.
    // The last field is the link, 0 for an actual and -1 for a plan.
    EXPECT_EQ(rows, (QStringList{"Creek : Home|Urea|100 kg|0", "Flat : Home|Urea|100 kg|0", "Creek : Home|Urea|100 kg|-1",
                                 "Flat : Home|Urea|100 kg|-1"}));
    for (int r = 1; r < view->RecList->RowCount(); ++r) {
        auto* info = dynamic_cast<TDiaryGridRowInfo*>(view->RecList->Objects(3, r));
        ASSERT_NE(info, nullptr);
        // The look is asked for a row that is not chosen in a grid without focus, as a highlight
        // would hide the plan's red.
        EXPECT_EQ(DiaryGridCellLook(view->RecList, 3, r, false, false).TextColour, info->PABRID == -1 ? clRed : clWindowText) << r;
        EXPECT_EQ(info->TableName, QStringLiteral("FertRecs"));
        EXPECT_EQ(info->Year, QStringLiteral("2005"));
    }

    // F1 in the docked diary opens the diary's help: the main window takes the view's help context.
    view->RecList->setFocus();
    QTest::keyClick(view->RecList, Qt::Key_F1);
    THelpViewer* help = HelpViewerShown();
    ASSERT_NE(help, nullptr) << "F1 in the diary";
    EXPECT_EQ(help->CurrentPage(), QStringLiteral("diary.html"));
    EXPECT_EQ(help->CurrentAnchor(), QStringLiteral("diary"));
    EXPECT_TRUE(help->Browser->toPlainText().contains(QStringLiteral("day-by-day view of the cropping records")));
    // Closed before the next F1, so that the viewer found after it is one opened by the main
    // window and not this one left standing.
    CloseHelpViewer();

    // Closing gives the centre panel back, and the main window its own help.
    view->CloseUp->Click();
    EXPECT_EQ(main->DockedPanel(), nullptr);
    QTest::keyClick(main, Qt::Key_F1);
    ASSERT_NE(HelpViewerShown(), nullptr);
    EXPECT_EQ(HelpViewerShown()->CurrentPage(), QStringLiteral("main.html"));
    CloseHelpViewer();
}

// The date tree holds one chosen date, as a person sees it: clicking one date and then another, or the
// diary moving to the day of a job just added, never leaves two dates shown chosen.
TEST_F(PadViewRoad, TheDateTreeShowsOneChosenDateAtATime)
{
    // Just the 12th gets a real job. The 20th is added as a line of the diary table.
    PostFertiliserJob("rbActual");
    // The date tree is built from PA_Diary, so a flag there is enough to list a day that has no
    // records. It has to be inserted before the diary is docked and reads its dates.
    Exec(QStringLiteral("INSERT INTO PA_Diary (ClientID, TheDate, FertRecs) VALUES (1, #3/20/2005#, True)"));
    TPadViewForm* view = DockDiary();
    ASSERT_NE(view, nullptr);
    TMultiOutline* dates = view->DateList;
    ASSERT_EQ(dates->ItemCount(), 3) << "March and its two days";
    // The rows drawn in the highlight colour.
    const auto chosenRows = [dates] {
        // Pending layout and paint events are worked off first, otherwise the picture could show
        // the selection from before the click.
        QCoreApplication::processEvents();
        const QImage picture = dates->viewport()->grab().toImage();
        const QRgb highlight = dates->palette().color(QPalette::Highlight).rgb();
        QList<int> rows;
        for (int row = 0; row < dates->RowCount(); ++row) {
            // The row's rectangle is cut to the picture, because reading a pixel outside an image
            // is not allowed.
            const QRect cell = dates->RowRect(row).intersected(picture.rect());
            int lit = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    lit += picture.pixel(x, y) == highlight ? 1 : 0;
            // A chosen row is filled with the highlight colour and has far more than 20 such
            // pixels. The threshold keeps a few pixels of that colour by chance from counting.
            if (lit > 20)
                rows << row;
        }
        return rows;
    };
    // A real mouse click is sent to the viewport, so the tree's own handling of clicks and
    // selection takes part in the test.
    const auto clickRow = [dates](int row) {
        QTest::mouseClick(dates->viewport(), Qt::LeftButton, Qt::NoModifier, dates->RowRect(row).center());
    };
    // Row 0 is March and the days follow newest first, so the 20th is row 1 and the 12th is row 2.
    clickRow(1);  // the 20th
    EXPECT_EQ(chosenRows(), QList<int>{1});
    clickRow(2);  // the 12th
    EXPECT_EQ(chosenRows(), QList<int>{2});
    // This selects from code where the clicks above selected by mouse; the row clicked before, the
    // 12th, must lose its highlight.
    view->GotoDate(EncodeDate(2005, 3, 20));  // as after a job of that day is added
    EXPECT_EQ(chosenRows(), QList<int>{1});
    TDateTime shown = 0;
    ASSERT_TRUE(view->GetSelectedDate(shown));
    EXPECT_EQ(shown, EncodeDate(2005, 3, 20));
}

// A day of many kinds of records shows its line whole: the date tree widens to it.
TEST_F(PadViewRoad, TheDateTreeShowsEachDayWithItsKindsWhole)
{
    PostFertiliserJob("rbActual");
    // Seven kinds on one day make a line much longer than the 12th with its single "Fert".
    Exec(QStringLiteral("INSERT INTO PA_Diary (ClientID, TheDate, FertRecs, ChemRecs, MachRecs, ManuRecs, IrriRecs, HarvRecs, PestRecs) "
                        "VALUES (1, #3/20/2005#, True, True, True, True, True, True, True)"));
    TPadViewForm* view = DockDiary();
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    TMultiOutline* dates = view->DateList;
    ASSERT_EQ(dates->ItemCount(), 3);
    // Items are counted from 1: March is 1, the 20th is 2 and the 12th is 3.
    const QString busy = dates->Items(2)->Text();
    EXPECT_TRUE(busy.startsWith(QStringLiteral("20-Sun")) && busy.contains(QStringLiteral("Harv"))) << busy.toStdString();
    // A line wider than the viewport would be cut off at the edge, so the widths are compared for
    // the month and both days.
    for (int i = 1; i <= dates->ItemCount(); ++i)
        EXPECT_LE(dates->Items(i)->GetDisplayWidth(), dates->viewport()->width()) << dates->Items(i)->Text().toStdString();
}

// The switches for plans, actuals and recommendations are triggered one after another on a single
// view, so each check depends on the switches before it.
TEST_F(PadViewRoad, DisplayOptionsAndTheCommandsNotBuilt)
{
    PostFertiliserJob("rbActual");
    PostFertiliserJob("rbPlan");
    auto* main = new TScafoldForm;
    const auto free = qScopeGuard([main] {
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete main;
    });
    main->SetProgramOptions(true);
    // Opened by the function with a date, not through F7. The 31st has no records, so the view
    // falls back to the 12th.
    ShowPaddockActivitiesDiary(true, EncodeDate(2005, 3, 31));
    TPadViewForm* view = PadViewForm();
    ASSERT_NE(view, nullptr);
    TDateTime shown = 0;
    ASSERT_TRUE(view->GetSelectedDate(shown));
    EXPECT_EQ(shown, EncodeDate(2005, 3, 12)) << "the listed date on or before the one asked for";

    // Plans off: the plan rows go, and the stored setting follows.
    view->ShowPlans->trigger();
    // The default passed is true, so a false answer can only come from the stored setting.
    EXPECT_FALSE(GetConfigBoolean(clUserOrSystem, QStringLiteral("ShowPlans"), true));
    EXPECT_EQ(GridRows(view->RecList).size(), 2);
    EXPECT_EQ(view->pnlActualsAndPlansTitle->Text(), QStringLiteral("Actual Events"));
    // Everything off: the notice.
    view->ShowActuals->trigger();
    view->ShowRecommendations->trigger();
    // The main window is not shown in this test, so visibility is asked relative to the panel the
    // view sits in; isVisible() would be false for both panels.
    EXPECT_TRUE(view->pnlNoRecordTypesSelected->isVisibleTo(view->ParentPanel));
    EXPECT_FALSE(view->pnlActualsPlansVerifyable->isVisibleTo(view->ParentPanel));
    view->ShowActuals->trigger();
    view->ShowPlans->trigger();
    view->ShowRecommendations->trigger();
    // With all three switches on again, the two actuals and the two plans are back.
    EXPECT_EQ(GridRows(view->RecList).size(), 4);

    // Edit opens the editor of the saved job on the selected row; Cancel leaves the records alone.
    const QStringList before = Rows(QStringLiteral("SELECT Rate FROM FertRecs ORDER BY AutoRecID"));
    QString caption;
    TTestScript script;
    script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&caption](TForm& form) { caption = form.Caption(); }).Click(QStringLiteral("Cancel"));
    script.ExpectMessage().Always().Answer(mrYes);
    view->EditRec->Click();
    script.Verify();
    EXPECT_EQ(caption, QStringLiteral("Editing Existing Activity..."));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Rate FROM FertRecs ORDER BY AutoRecID")), before);
}

// Covers the limits of the row builder: an area of zero, for which no cost per hectare can be
// worked out, and a table name without a query. The report table is then filled from the same
// records.
TEST_F(PadViewRoad, AreaZeroAMissingQueryAndTheReportTable)
{
    PostFertiliserJob("rbActual");
    // Changes only the area, so Flat's record keeps its cost of 50 with no hectares to divide it
    // by.
    Exec(QStringLiteral("UPDATE FertRecs SET Area = 0 WHERE PdkID = 22"));
    RefreshFarmFilter();
    TkxCellGrid grid(nullptr, QStringLiteral("RecList"));
    ClearDiaryGrid(&grid, true, false);
    // The %s is left in the condition on purpose: it stands where the table qualifier goes and is
    // filled in when a query is built for a particular table.
    const QString condition = QStringLiteral("%s.TheDate = ") + DateToSQLStr(false, EncodeDate(2005, 3, 12));
    struct Case {
        const char* table;
        const char* message;
        int rows;
    };
    // The unknown table comes first and must leave the grid with its one blank row. FertRecs then
    // fills that row and adds another, which makes two.
    for (const Case c : {Case{"NoSuchRecs", "Internal Error: No dataset found for NoSuchRecs", 1}, Case{"FertRecs", "", 2}}) {
        // Emptied in each round, so a message from the first table is not counted against the
        // second.
        Dialogs.Shown.clear();
        GeneratePADiaryDisplayRowsForTable(QString::fromLatin1(c.table), condition, {}, nullptr, &grid, msActual, true, true, 0x0C);
        if (*c.message) {
            ASSERT_EQ(Dialogs.Shown.size(), 1) << c.table;
            EXPECT_TRUE(Dialogs.Shown.first().contains(QString::fromLatin1(c.message))) << Dialogs.Shown.first().toStdString();
        } else {
            EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
        }
        EXPECT_EQ(grid.RowCount() - 1, c.rows) << c.table;
    }
    // Sorted so that Creek is row 1 and Flat row 2 before single cells are read.
    SortDiaryGridRows(&grid, true);
    // Creek: 150 over 30 ha; Flat: area 0, two blanks.
    EXPECT_EQ(grid.Cells(6, 1), Format(QStringLiteral("%m"), {5.0}));
    EXPECT_EQ(grid.Cells(6, 2), QStringLiteral("  "));
    // The total of 50 is still shown for Flat; an area of zero blanks just the cost per hectare in
    // column 6.
    EXPECT_EQ(grid.Cells(7, 2), Format(QStringLiteral("%m"), {50.0}));
    ClearDiaryGrid(&grid, true, false);

    // The report table: the activity caption, the numbers as text (rates per hectare, the area unit of
    // the shipped units list), no cost per area for area 0.
    SetCurrentCountry(new TCountry(1));
    // The units list and the area unit object are set up after the country, and the report needs
    // them to write "kg/ha". The guard below takes all three down again, since they are global.
    RefreshUnitsList();
    ASSERT_TRUE(CreateGlobalAreaUnitObject());
    const auto dropUnits = qScopeGuard([] {
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
    });
    // Creek's cost per hectare is written as the text 5.0000, while Flat's stays NULL because
    // there is no area to divide by.
    FillPADiaryReportTable(condition, {}, true, false, msActual, true);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, Activity, Item, Area, Rate, CostHa, Season FROM PaDiaryReport ORDER BY Pdk"), QStringLiteral("TavWorkLocal"))
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "Creek|Fertiliser Applications|Urea|30|100 kg/ha|5.0000|2005\nFlat|Fertiliser Applications|Urea|0|100 kg/ha|NULL|2005");
}

// The steps the engine takes for a statement of the dataset, one detail line each.
QStringList PadViewQueryPlan(const QString& accessSql)
{
    TDbConnection* connection = CurrentDatabase()->Connection();
    // One statement in Access syntax may become several for the engine. The last of them is the
    // query itself, so that is the one explained.
    const QStringList statements = connection->Translate(accessSql).Statements;
    if (statements.isEmpty())
        return {QStringLiteral("no statement")};
    // The cast holds for a SQLite connection alone, so the test leaves its loop round early on a
    // server and does not get here.
    auto* db = static_cast<sqlite3*>(connection->NativeHandle());
    sqlite3_stmt* st = nullptr;
    // EXPLAIN QUERY PLAN describes the steps without running the query. If preparing fails, the
    // engine's message is returned as the plan, so it appears in the output of the failed check.
    // No statement exists in that case, and there is nothing to finalize.
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + statements.last()).toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return {QString::fromUtf8(sqlite3_errmsg(db))};
    QStringList details;
    // Column 3 of each result row holds the readable description of the step.
    while (sqlite3_step(st) == SQLITE_ROW)
        details << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return details;
}

// The indexes are dropped and the dataset is opened again, which must restore them. Then the query
// for each kind of record is built as the diary does it, and the engine is asked how it would run
// it.
TEST_F(PadViewRoad, ADaysRecordsAreReadThroughTheirTablesDateIndexAlsoAfterAnUpgrade)
{
    // A dataset of a schema without the date indexes, as an earlier version left it: the program's
    // opening brings its schema up to date.
    const char* const tables[] = {"FertRecs", "ChemRecs", "HarvRecs", "CropRecs", "IrriRecs", "MachRecs", "ManuRecs", "SundRecs",
                                  "CMonRecs", "HarvRecsOther", "PastureRecs", "DiseaseAssessmentRecs"};
    for (const char* table : tables)
        Exec(QStringLiteral("DROP INDEX [TheDate] ON [%1]").arg(QString::fromLatin1(table)));
    // The old version date makes the next opening treat the schema as outdated and bring it up to
    // date; the dropped indexes come back in that step.
    Exec(QStringLiteral("UPDATE ZDDFInfo SET VersionDate = #1/1/2000#"));
    ASSERT_TRUE(SwitchToDB(1, {}, {})) << Dialogs.Shown.join('\n').toStdString();
    // Posted after the upgrade, so the records also prove that the dataset can be written to
    // again.
    PostFertiliserJob("rbActual");

    // Each kind's query of a day, as the diary builds it, finds the day by the date index of its table.
    struct Case {
        const char* query;
        const char* table;
    };
    // Query and table are listed separately because several kinds share a table: four queries read
    // CMonRecs and three read HarvRecsOther. The index checked is that of the table, not of the
    // query's name.
    const Case cases[] = {{"FertRecs", "FertRecs"},       {"ChemRecs", "ChemRecs"},          {"HarvRecs", "HarvRecs"},
                          {"CropRecs", "CropRecs"},       {"IrriRecs", "IrriRecs"},          {"MachRecs", "MachRecs"},
                          {"ManuRecs", "ManuRecs"},       {"SundRecs", "SundRecs"},          {"CObsRecs", "CMonRecs"},
                          {"PestRecs", "CMonRecs"},       {"WeedRecs", "CMonRecs"},          {"YieldEstRecs", "CMonRecs"},
                          {"FoddRecs", "HarvRecsOther"},  {"StrawRecs", "HarvRecsOther"},    {"HayRecs", "HarvRecsOther"},
                          {"PastureRecs", "PastureRecs"}, {"DiseaseAssessmentRecs", "DiseaseAssessmentRecs"}};
    const QString condition = QStringLiteral("%s.TheDate = ") + DateToSQLStr(false, EncodeDate(2005, 3, 12));
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.query);
        // Without a grid no rows are written, but the query is still created under its name and
        // can be fetched below. The three modes are combined so that actuals, plans and
        // recommendations are all asked for.
        GeneratePADiaryDisplayRowsForTable(name, condition, {}, nullptr, nullptr, msActual | msPlan | msRecommendation, true, true, 0x0C);
        auto* query = dynamic_cast<TkxQuery*>(Recs()->FindDataSet(name));
        ASSERT_NE(query, nullptr) << c.query;
        // If the date condition were missing from the text, the plan would be that of a different
        // question and the check below would say nothing about days.
        ASSERT_TRUE(query->Text().contains(QStringLiteral(".TheDate = "))) << query->Text().toStdString();
        const QString table = QString::fromLatin1(c.table);
        if (OnServer()) {
            // The server's planner reads a table this small whole whatever its indexes; what the
            // upgrade owes it is the date index itself (led by the date; the record tables that need
            // no other column for the day's diary flags hold the plan link after it).
            const std::vector<TDbIndexInfo> indexes = CurrentDatabase()->Connection()->TableIndexes(table);
            EXPECT_TRUE(std::any_of(indexes.begin(), indexes.end(),
                                    [](const TDbIndexInfo& i) {
                                        // The date has to be the first field, because an index
                                        // helps a search by date alone only when the date leads
                                        // it. The name is compared without regard to case.
                                        return !i.Fields.isEmpty() && i.Fields.first().compare(QLatin1String("TheDate"), Qt::CaseInsensitive) == 0;
                                    }))
                << c.table;
            continue;
        }
        const QStringList plan = PadViewQueryPlan(query->Text());
        // SEARCH means that the engine goes straight to the matching entries, where SCAN would
        // read the whole table. The index's name includes its table, for example FertRecs.TheDate.
        const QString search = QStringLiteral("SEARCH %1 USING INDEX %1.TheDate (TheDate=?)").arg(table);
        EXPECT_TRUE(plan.contains(search)) << c.query << ":\n" << plan.join('\n').toStdString();
    }
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE TheDate = #3/12/2005#")).toInt(), 2);
}

// One setting is stored three times with different values: 111 for the system, 222 for another
// user and 333 for the current one. A reset that reached too far would therefore show which value
// it removed.
TEST_F(PadViewRoad, ResettingColumnWidthsLeavesOtherUsersAndTheSystemWidths)
{
    const QString original = ConfigUserName();
    // The user name is global to the configuration, so the original is put back however the test
    // ends.
    const auto restore = qScopeGuard([original] { SetConfigUserName(original, true); });
    const QString me = QStringLiteral("tester");
    SetConfigUserName(me, true);
    SetConfigInteger(clSystem, QStringLiteral("PdkCol1"), 111);
    // User settings are stored under the current name, so the name is changed before the other
    // user's width is written and changed back for the next.
    SetConfigUserName(QStringLiteral("someoneelse"), false);
    SetConfigInteger(clUser, QStringLiteral("PdkCol1"), 222);
    SetConfigUserName(me, true);
    SetConfigInteger(clUser, QStringLiteral("PdkCol1"), 333);

    TPadViewForm view;
    // The same width as in the column layout test, so the reset must lead to the 216 listed there
    // for column 1.
    view.RecList->resize(802, 300);
    view.ResetColumnWidths();
    // The default of -1 comes back because this user no longer has a value of their own.
    EXPECT_EQ(GetConfigInteger(clUser, QStringLiteral("PdkCol1"), -1), -1) << "this user's width goes";
    EXPECT_EQ(GetConfigInteger(clSystem, QStringLiteral("PdkCol1"), -1), 111);
    SetConfigUserName(QStringLiteral("someoneelse"), false);
    EXPECT_EQ(GetConfigInteger(clUser, QStringLiteral("PdkCol1"), -1), 222);
    SetConfigUserName(me, true);
    // The column gets the width worked out from the grid, 216, and not the 111 stored for the
    // system.
    EXPECT_EQ(view.RecList->ColWidths(1), 216);
}

// The table stores Disabled, the opposite of the visibility passed in. Both directions are tried,
// and the activity is left switched on at the end.
TEST_F(PadViewRoad, PastureMonitoringIsSwitchedInTheActivities)
{
    for (const bool visible : {false, true}) {
        SetPastureMonitoringVisibility(visible);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Disabled FROM Activities WHERE ActivityID = 27")).toBool(), !visible) << visible;
    }
}

} // namespace

namespace {

TEST_F(PadViewRoad, ManagementGroupsPerennialYieldAndBudgetPeriods)
{
    // Two groups hold paddock 21 (one of them twice); the other paddock's rows stay out.
    for (const char* row : {"('North', '2005', 21, 'A', 10)", "('North', '2005', 21, 'B', 5)", "('Wet', '2005', 21, '#', 30)",
                            "('Wet', '2005', 22, '#', 10)"})
        Exec(QStringLiteral("INSERT INTO PdkGroups (GroupName, [Year], PdkID, CropCode, Area) VALUES %1").arg(QString::fromLatin1(row)));
    TStringList groups;
    // The list is filled with objects by the function under test, so it is released by the
    // matching function and not just dropped.
    const auto free = qScopeGuard([&groups] { FreeManagementGroupsAreasList(&groups); });
    GetManagementGroupsAreasList(&groups, 21, QStringLiteral("2005"));
    // The second call repeats the first on a list that is already filled. The result must still be
    // 2 for North, from its rows A and B, and 1 for Wet; counts that added up would give 4 and 2.
    GetManagementGroupsAreasList(&groups, 21, QStringLiteral("2005"));
    EXPECT_EQ(groups.Text().trimmed().split(QLatin1Char('\n')), (QStringList{"North!KWD!2", "Wet!KWD!1"}));
    // A missing list is treated as an error of the caller and raises an exception.
    EXPECT_THROW(GetManagementGroupsAreasList(nullptr, 21, QString()), Exception);

    // With no plants, the yield per plant comes back as 0 and no division by zero takes place.
    EXPECT_EQ(GetPerennialTotalPlants(0, 21, 7), 0);
    EXPECT_EQ(GetPerennialYieldPerPlant(0, 21, 7, QStringLiteral("2005"), 0), 0.0) << "a block without plants";

    // A monthly budget of the 2005 season: a date inside it leaves it, one after it widens it.
    InsertPABRRecord(1, 900, QStringLiteral("Budget"), ptBudget, EncodeDate(2004, 7, 1), EncodeDate(2005, 6, 30), 1, 0, QStringLiteral("2005"), true);
    // GetBudgetPeriodDate is not given a budget number; the budget it works on is the one set in
    // this global state.
    PABRState.PABRID = 900;
    TDateTime start = 0, end = 0;
    // 12 March belongs to the monthly period that starts on 1 March. The day lies between 1 July
    // 2004 and 30 June 2005, so the stored limits must stay as they were.
    EXPECT_EQ(GetBudgetPeriodDate(true, true, start, EncodeDate(2005, 3, 12), end), EncodeDate(2005, 3, 1));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT StartOrRecheckedDate FROM PABR WHERE PABRID = 900")).toDouble(), EncodeDate(2004, 7, 1));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT EndDate FROM PABR WHERE PABRID = 900")).toDouble(), EncodeDate(2005, 6, 30));
    GetBudgetPeriodDate(true, true, start, EncodeDate(2005, 8, 15), end);
    // 15 August lies after the budget's end of 30 June, so the end has to move at least to the
    // start of August. The exact new end is left open here, and the start must not move.
    EXPECT_GE(Scalar(QStringLiteral("SELECT EndDate FROM PABR WHERE PABRID = 900")).toDouble(), EncodeDate(2005, 8, 1));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT StartOrRecheckedDate FROM PABR WHERE PABRID = 900")).toDouble(), EncodeDate(2004, 7, 1));
}

} // namespace
