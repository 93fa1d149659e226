#include "src/Controls/kxCalendar.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/src/Controls/ControlsFixture.h"
#include "tests/Support/TestSupport.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolButton>

namespace {

// A weights grid: a name column, a weight column of one decimal, a head count and a notes column,
// numbers between 0 and 100.
class StringGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        form = std::make_unique<TForm>(nullptr, QStringLiteral("WeightsForm"));
        form->SetBounds(0, 0, 600, 400);
        grid = new TkxStringGrid(form.get(), QStringLiteral("sgWeights"));
        grid->SetBounds(0, 0, 500, 300);
        grid->SetColCount(5);
        grid->SetRowCount(8);
        grid->SetDefaultRowHeight(24);
        grid->SetEditing(true);
        TStringList formats;
        formats.SetCommaText(QStringLiteral("%s,%s,%.1f,%d,%s"));
        grid->SetColumnFormats(formats);
        grid->MinNumber = 0;
        grid->MaxNumber = 100;
        TStringList titles;
        titles.SetCommaText(QStringLiteral("\"\",Mob,Weight~(kg),Head,Notes"));
        grid->SetTitles(titles);
        form->Show();
        QApplication::setActiveWindow(form.get());
        grid->setFocus();
    }
    void TearDown() override
    {
        form.reset();
        ResetFormatSettings();
    }
    TkxStringGrid* Grid() { return FindControl<TkxStringGrid>(form.get(), QStringLiteral("sgWeights")); }
    // Types into the current cell as a person does: the first key opens the editor.
    void Type(const QString& text)
    {
        for (QChar c : text) {
            QWidget* target = Grid()->InplaceEditor() ? static_cast<QWidget*>(Grid()->InplaceEditor()) : Grid();
            QTest::keyClicks(target, QString(c));
        }
    }

    std::unique_ptr<TForm> form;
    TkxStringGrid* grid = nullptr;
};

} // namespace

TEST_F(StringGridTest, AnEntryThatBreaksItsColumnsPatternIsRefused)
{
    TkxStringGrid* g = Grid();
    g->SetCells(2, 1, QStringLiteral("42"));
    g->SetCol(2);
    g->SetRow(1);
    Type(QStringLiteral("15"));
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("15"));
    Type(QStringLiteral("0"));
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("42")) << "150 is above the maximum";
    ASSERT_NE(g->InplaceEditor(), nullptr);
    EXPECT_EQ(g->InplaceEditor()->text(), QStringLiteral("42"));
    Type(QStringLiteral("x"));
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("42")) << "letters are no weight";
    Type(QStringLiteral("7.5"));
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("7.5"));
    QTest::keyClick(g->InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("7.5"));

    // Escape while the editor holds changes puts the text of the start back and keeps editing.
    g->SetCol(3);
    Type(QStringLiteral("12"));
    EXPECT_EQ(g->Cells(3, 1), QStringLiteral("12"));
    QTest::keyClick(g->InplaceEditor(), Qt::Key_Escape);
    EXPECT_EQ(g->Cells(3, 1), QString());
    ASSERT_NE(g->InplaceEditor(), nullptr);
    EXPECT_EQ(g->InplaceEditor()->text(), QString());
}

TEST_F(StringGridTest, EntriesAreCheckedAgainstTheColumnsPattern)
{
    struct Case {
        int col;
        double min;
        const char* text;
        bool valid;
    };
    for (const Case c : {Case{1, 0, "anything at all", true}, Case{2, 0, "", true}, Case{2, 0, "  ", true},
             Case{2, 0, "99.5", true}, Case{2, 0, "100.01", false}, Case{2, 0, ".", true}, Case{3, 0, ".", false},
             Case{3, 0, "-", false}, Case{3, -10, "-", true}, Case{3, -10, "-11", false}, Case{3, 0, "2.5", true},
             Case{3, 0, "12abc", false}, Case{7, 0, "beyond the formats", true}}) {
        Grid()->MinNumber = c.min;
        EXPECT_EQ(Grid()->ValidEntry(c.col, QString::fromLatin1(c.text)), c.valid)
            << "column " << c.col << " \"" << c.text << "\" min " << c.min;
    }
    TStringList odd;
    odd.Add(QStringLiteral("none"));
    odd.Add(QStringLiteral("%x"));
    Grid()->SetColumnFormats(odd);
    EXPECT_TRUE(Grid()->ValidEntry(0, QStringLiteral("12"))) << "a pattern without % counts as text";
    EXPECT_FALSE(Grid()->ValidEntry(1, QStringLiteral("12"))) << "a pattern of no kind takes nothing";
    // An empty list leaves the formats alone.
    Grid()->SetColumnFormats(TStringList());
    EXPECT_EQ(Grid()->ColumnFormat(1), QStringLiteral("%x"));
    Grid()->SetkxGlobalForm(nullptr);
    EXPECT_EQ(Grid()->kxGlobalForm(), nullptr);
}

TEST_F(StringGridTest, CellsShowTheirColumnsFormat)
{
    TkxStringGrid* g = Grid();
    TStringList formats;
    formats.SetCommaText(QStringLiteral("%s,%.2f,%.2f,%5d,%s"));
    g->SetColumnFormats(formats);
    g->SetCells(1, 1, QStringLiteral("3.14159"));
    g->SetCells(2, 1, QStringLiteral("abc"));
    g->SetCells(3, 1, QStringLiteral("42"));
    EXPECT_EQ(g->CellLook(1, 1).Text, QStringLiteral("3.14"));
    EXPECT_EQ(g->CellLook(2, 1).Text, QStringLiteral("abc"));
    EXPECT_EQ(g->CellLook(3, 1).Text, QStringLiteral("   42"));
    const TkxCellLook title = g->CellLook(2, 0);
    EXPECT_TRUE(title.Wrapped);
    EXPECT_EQ(title.Text, QStringLiteral("Weight\r(kg)"));
    EXPECT_FALSE(g->CellLook(1, 0).Wrapped);
    EXPECT_EQ(g->SumBlock(1, 1, 2, 1), 3.14159);
}

TEST_F(StringGridTest, ReadOnlyCellsCannotBeEnteredAndAreShadedInBands)
{
    TkxStringGrid* g = Grid();
    TStringList cells;
    cells.Add(QStringLiteral("2,3"));
    g->SetReadOnlyCells(cells);
    TStringList columns;
    columns.Add(QStringLiteral("4"));
    g->SetReadOnlyColumns(columns);
    g->SetCol(2);
    g->SetRow(2);
    g->SetRow(3);
    EXPECT_EQ(g->Row(), 2) << "the read-only cell refuses the move";
    g->SetCol(4);
    EXPECT_EQ(g->Col(), 2);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->CellRect(2, 3).center());
    EXPECT_EQ(g->Row(), 2);

    EXPECT_EQ(g->CellLook(2, 3).Fill, clSilver);
    EXPECT_EQ(g->CellLook(2, 2).Fill, clWindow);
    g->SetEmptyReadOnlyColour(clYellow);
    EXPECT_EQ(g->CellLook(2, 3).Fill, clYellow) << "an empty read-only cell";
    g->SetCells(2, 3, QStringLiteral("5"));
    EXPECT_EQ(g->CellLook(2, 3).Fill, clSilver);
    g->SetCells(2, 3, QString());

    g->SetAlternateColours(true);
    g->SetColour1(clAqua);
    g->SetColour2(clLime);
    g->SetEmptyReadOnlyColour(-1);
    g->SetDrawLineAtSectionBottom(true);
    const TColor expected[] = {clLime, clLime, clAqua, clAqua, clLime, clLime};
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(g->CellLook(4, row).Fill, expected[row - 1]) << "row " << row;
        EXPECT_EQ(g->CellLook(4, row).LineBelow, row % 2 == 0) << "row " << row;
    }
    // What is drawn is what the look says: the fill inside the cell and the thick line at its foot.
    const QImage shot = g->viewport()->grab().toImage();
    const QRect r3 = g->CellRect(4, 3);
    EXPECT_EQ(QColorToColor(shot.pixelColor(r3.left() + 1, r3.top() + 3)), clAqua);
    const QRect r2 = g->CellRect(4, 2);
    EXPECT_EQ(QColorToColor(shot.pixelColor(r2.left() + 1, r2.bottom() - 1)), clBlack);
    EXPECT_EQ(QColorToColor(shot.pixelColor(r3.left() + 1, r3.bottom() - 1)), clAqua);
}

TEST_F(StringGridTest, TheEllipsisButtonFiresItsEventAndReturnsToTheCellOnItsLeft)
{
    TkxStringGrid* g = Grid();
    TStringList columns;
    columns.Add(QStringLiteral("3"));
    g->SetReadOnlyColumns(columns);
    g->SetEllipseColumn(4);
    g->SetEllipseWidth(16);
    int clicks = 0;
    g->OnEllipseClick = [&](TObject*) { ++clicks; };
    const QRect button = g->EllipsisRect(4, 4);
    ASSERT_TRUE(button.isValid());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g->Row(), 4);
    EXPECT_EQ(g->Col(), 2) << "column 3 is read-only";

    // A press on the button released elsewhere does nothing.
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->EllipsisRect(4, 5).center());
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->CellRect(1, 6).center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(StringGridTest, CellExitIsAskedAboutTheCellBeingLeft)
{
    TkxStringGrid* g = Grid();
    QList<QList<int>> asked;
    bool allow = true;
    g->OnCellExit = [&](TObject*, int oldCol, int oldRow, int newCol, int newRow, bool& accept) {
        asked << QList<int>{oldCol, oldRow, newCol, newRow};
        accept = allow;
    };
    g->SetCol(2);
    g->SetRow(3);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], (QList<int>{2, 1, 2, 1}));
    EXPECT_EQ(g->Row(), 3);
    allow = false;
    g->SetRow(5);
    EXPECT_EQ(g->Row(), 3) << "a refused exit stays";
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->Row(), 3);
}

TEST_F(StringGridTest, AFormsOwnCellDrawingReplacesTheGrids)
{
    TkxStringGrid* g = Grid();
    g->SetCells(2, 1, QStringLiteral("12.5"));
    QList<QList<int>> drawn;
    g->OnDrawCell = [&](TObject* sender, int col, int row, const QRect& rect, TkxCellStates) {
        auto* grid = dynamic_cast<TkxStringGrid*>(sender);
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(grid->Canvas(), nullptr);
        drawn << QList<int>{col, row};
        grid->Canvas()->fillRect(rect, ColorToQColor(col == 2 && row == 1 ? clYellow : clWhite));
    };
    const QImage shot = g->viewport()->grab().toImage();
    EXPECT_TRUE(drawn.contains(QList<int>{2, 1}));
    EXPECT_TRUE(drawn.contains(QList<int>{2, 0})) << "titles too";
    EXPECT_EQ(g->Canvas(), nullptr) << "outside drawing";
    const QRect cell = g->CellRect(2, 1);
    EXPECT_EQ(QColorToColor(shot.pixelColor(cell.center())), clYellow) << "nothing of the grid's own drawing over it";
    EXPECT_EQ(QColorToColor(shot.pixelColor(g->CellRect(1, 0).center())), clWhite);

    // Without the handler the grid draws its titles in the title colour again; SetFrequency sets the
    // rows of a band.
    g->OnDrawCell = nullptr;
    g->SetFrequency(3);
    EXPECT_EQ(g->AlternateFrequency(), 3);
    const QImage plain = g->viewport()->grab().toImage();
    EXPECT_EQ(QColorToColor(plain.pixelColor(g->CellRect(1, 0).center().x(), g->CellRect(1, 0).top() + 3)), clNavy);
    // Unstyled titles are readable on their navy: white text, black data.
    EXPECT_EQ(g->CellLook(1, 0).Font.Color, clWhite);
    EXPECT_EQ(g->CellLook(1, 1).Font.Color, clBlack);
}

TEST_F(StringGridTest, TabMovesThroughTheCellsOnlyWhenTheGridTakesIt)
{
    TkxStringGrid* g = Grid();
    auto* next = new TEdit(form.get(), QStringLiteral("edAfter"));
    next->SetTop(320);
    // Without tab keys, Tab leaves the grid, from the grid and from its editor alike.
    g->SetCol(1);
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    g->setFocus();
    Type(QStringLiteral("Ewes"));
    ASSERT_NE(g->InplaceEditor(), nullptr);
    QTest::keyClick(g->InplaceEditor(), Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("Ewes"));
    EXPECT_EQ(g->Col(), 1);

    // With them Tab and Shift+Tab go to the next and previous cell, and the grid's OnKeyDown sees
    // them first: here Tab skips the weight column.
    g->SetTabKeys(true);
    QList<TShiftState> seen;
    g->OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
        if (key != VK_TAB)
            return;
        seen << shift;
        if (!(shift & ssShift) && g->Col() == 1) {
            g->SetCol(3);
            key = 0;
        }
    };
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(g->Col(), 3);
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(g->Col(), 4);
    QTest::keyClick(g, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(g->Col(), 3);
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(seen, (QList<TShiftState>{0, 0, ssShift}));
}

// String grids under the styling component, rendered to a picture: a plain cell grid takes the scheme's
// font and colours with no border in the flat look, its fixed cells in the Fixed colour (the title row
// in the Title colour), and with Tag 1 its columns share the spare width; its cells are drawn by the
// component, which lets the form's OnStringGridDrawCell change a cell's colour and alignment. The
// text grid keeps drawing its own cells in the scheme's colours, with the form's say too. A calendar,
// built on the same grid, is left alone.
TEST(StringGridStyling, GridsTakeTheSchemeAndTheFormsDrawCellHandler)
{
    TkxGlobal* g = kxGlobal();
    const auto restore = qScopeGuard([g, flat = g->FlatStyle, normal = g->DBGrid.Normal, fixed = g->DBGrid.Fixed,
                                      title = g->DBGrid.Title] {
        g->SetFlatStyle(flat);
        g->DBGrid.Normal = normal;
        g->DBGrid.Fixed = fixed;
        g->DBGrid.Title = title;
    });
    g->SetFlatStyle(true);
    g->DBGrid.Normal.Color = RGB(250, 250, 240);
    g->DBGrid.Normal.Font.Name = QStringLiteral("Liberation Serif");
    g->DBGrid.Normal.Font.Color = clBlack;
    g->DBGrid.Fixed.Color = RGB(200, 210, 230);
    g->DBGrid.Title.Color = RGB(0, 64, 0);
    g->DBGrid.Title.Font.Color = clWhite;

    TForm form(nullptr, QStringLiteral("FilterForm"));
    form.SetBounds(0, 0, 640, 420);
    auto* styling = new TkxGlobalForm(&form);
    auto* plain = new TkxCellGrid(&form, QStringLiteral("grdFarms"));
    plain->SetBounds(5, 5, 400, 150);
    plain->SetColCount(3);
    plain->SetRowCount(4);
    plain->SetFixedRows(1);
    plain->SetFixedCols(1);
    plain->SetTag(1);
    for (int c = 0; c < 3; ++c)
        plain->SetColWidths(c, 50);
    plain->SetCells(1, 0, QStringLiteral("Farm"));
    plain->SetCells(0, 1, QStringLiteral("1"));
    plain->SetCells(1, 1, QStringLiteral("Bindi"));
    plain->SetCells(2, 2, QStringLiteral("right"));
    plain->OnDrawCell = [](TObject*, int, int, const QRect&, TkxCellStates) { ADD_FAILURE() << "dropped by the styling"; };
    auto* text = new TkxStringGrid(&form, QStringLiteral("sgRates"));
    text->SetBounds(5, 160, 400, 120);
    text->SetColCount(3);
    text->SetRowCount(3);
    TStringList formats;
    formats.SetCommaText(QStringLiteral("%s,%s,%s"));
    text->SetColumnFormats(formats);
    text->SetCells(2, 1, QStringLiteral("Urea"));
    // A grid with cells of its own colours and bold runs (a plan's grid) keeps them in the scheme.
    auto* own = new TkxCellGrid(&form, QStringLiteral("grdPlan"));
    own->SetBounds(5, 285, 400, 120);
    own->SetColCount(3);
    own->SetRowCount(3);
    own->SetMarkupText(true);
    own->SetCells(1, 2, QStringLiteral("<B>Totals</B>"));
    own->SetCells(2, 2, QStringLiteral("30.0"));
    own->OnGetCellStyle = [](int col, int row, TkxCellStates, TCellStyle& s) {
        if (col == 2 && row == 2) {
            s.Fill = RGB(255, 0, 0);
            s.FontColor = clWhite;
        }
    };
    auto* calendar = new TkxCalendar(&form, QStringLiteral("calSowing"));
    calendar->SetBounds(410, 5, 220, 180);
    std::vector<std::pair<QString, QPoint>> drawn;
    styling->OnStringGridDrawCell = [&](TObject* sender, int col, int row, const QRect&, unsigned, TAlignment& alignment) {
        drawn.emplace_back(dynamic_cast<TControl*>(sender)->Name(), QPoint(col, row));
        auto* grid = dynamic_cast<TkxCellGrid*>(sender);
        if (col == 2 && row == 2 && grid->Canvas()) {
            grid->Canvas()->setBrush(QColor(255, 255, 0));
            alignment = taRightJustify;
        }
    };
    form.DoCreate();
    form.Show();

    // The look of the grids.
    EXPECT_EQ(plain->Color(), RGB(250, 250, 240));
    EXPECT_EQ(plain->Font().Name, QStringLiteral("Liberation Serif"));
    EXPECT_FALSE(plain->ParentFont());
    EXPECT_EQ(plain->FixedColor(), RGB(200, 210, 230));
    EXPECT_EQ(plain->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(plain->DefaultDrawing());
    EXPECT_EQ(text->kxGlobalForm(), styling);
    EXPECT_EQ(text->FixedColor(), RGB(200, 210, 230));
    EXPECT_NE(calendar->FixedColor(), RGB(200, 210, 230)) << "a calendar is no string grid";
    // Tag 1: every column widens by an equal share of the spare width.
    const int spare = plain->viewport()->width()
                      - (plain->verticalScrollBar()->isVisible() ? 0 : plain->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(plain->ColWidths(c), 50 + (spare - 150) / 3) << c;

    TestSupport::TempFolder folder;
    const QString png = folder.File(QStringLiteral("string_grids.png"));
    ASSERT_TRUE(form.grab().save(png));
    const QImage shot(png);
    const auto pixel = [&](TkxCellGrid* grid, int col, int row, int dx, int dy) {
        const QRect r = grid->CellRect(col, row);
        return QColor(shot.pixel(grid->viewport()->mapTo(&form, r.topLeft() + QPoint(dx, dy))));
    };
    EXPECT_EQ(pixel(plain, 1, 0, 3, 3), QColor(0, 64, 0)) << "the title row";
    EXPECT_EQ(pixel(plain, 0, 2, 3, 3), QColor(200, 210, 230)) << "a fixed column below the titles";
    EXPECT_EQ(pixel(plain, 2, 1, 3, 3), QColor(250, 250, 240)) << "a normal cell";
    EXPECT_EQ(pixel(plain, 2, 2, 3, 3), QColor(255, 255, 0)) << "the form's own colour";
    // The right-aligned text ends near the cell's right edge: dark pixels there, none at the left.
    const QRect right = plain->CellRect(2, 2);
    bool darkRight = false, darkLeft = false;
    for (int y = right.top(); y <= right.bottom(); ++y) {
        for (int x = right.right() - 30; x < right.right() - 1; ++x)
            darkRight |= QColor(shot.pixel(plain->viewport()->mapTo(&form, QPoint(x, y)))).lightness() < 100;
        for (int x = right.left() + 1; x < right.left() + 20; ++x)
            darkLeft |= QColor(shot.pixel(plain->viewport()->mapTo(&form, QPoint(x, y)))).lightness() < 100;
    }
    EXPECT_TRUE(darkRight);
    EXPECT_FALSE(darkLeft);
    EXPECT_EQ(pixel(text, 2, 1, 4, 4), QColor(250, 250, 240)) << "the text grid's normal cell in the scheme";
    EXPECT_EQ(pixel(own, 2, 2, 3, 3), QColor(255, 0, 0)) << "the grid's own colour of a cell";
    EXPECT_EQ(pixel(own, 2, 1, 3, 3), QColor(250, 250, 240)) << "its other cells in the scheme's colour";
    // The bold run is drawn as text in bold: no "<" and ">" at the cell's left, and wider than the
    // same word in the plain weight.
    const auto inkWidth = [&](TkxCellGrid* grid, int col, int row) {
        const QRect r = grid->CellRect(col, row);
        int first = -1, last = -1;
        for (int x = r.left() + 1; x < r.right(); ++x)
            for (int y = r.top() + 1; y < r.bottom(); ++y)
                if (QColor(shot.pixel(grid->viewport()->mapTo(&form, QPoint(x, y)))).lightness() < 100) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    QFont bold = own->font();
    bold.setBold(true);
    EXPECT_LE(inkWidth(own, 1, 2), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Totals")) + 2) << "no markup shown";
    EXPECT_GT(inkWidth(own, 1, 2), 0);
    const auto drew = [&](const char* name) {
        return std::any_of(drawn.begin(), drawn.end(), [name](const auto& d) { return d.first == QLatin1String(name); });
    };
    EXPECT_TRUE(drew("grdFarms"));
    EXPECT_TRUE(drew("sgRates"));
    EXPECT_FALSE(drew("calSowing"));
    EXPECT_FALSE(drew("grdPlan")) << "a grid of its own cell looks draws them itself";

    // The styling component goes: the plain grid draws its cells itself again.
    delete styling;
    EXPECT_TRUE(plain->DefaultDrawing());
    EXPECT_EQ(text->kxGlobalForm(), nullptr);
    EXPECT_FALSE(form.grab().isNull());
}

// An empty list keeps one blank row below its titles; that row is not drawn as the chosen one until
// the list holds an entry.
TEST(CellGrid, AnEmptyListShowsNoChosenRow)
{
    TForm form(nullptr, QStringLiteral("ListForm"));
    form.SetBounds(0, 0, 300, 200);
    auto* g = new TkxCellGrid(&form, QStringLiteral("grdItems"));
    g->SetBounds(0, 0, 280, 180);
    g->SetColCount(1);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetCells(0, 0, QStringLiteral("Items"));
    form.Show();
    g->SetRow(1);
    EXPECT_TRUE(g->EmptyList());
    const QColor highlight = g->palette().color(QPalette::Highlight);
    const QRect cell = g->CellRect(0, 1);
    QImage shot = g->viewport()->grab().toImage();
    EXPECT_NE(shot.pixelColor(cell.left() + 3, cell.center().y()), highlight) << "the blank row is not chosen";

    g->SetCells(0, 1, QStringLiteral("Ewes"));
    EXPECT_FALSE(g->EmptyList());
    shot = g->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(cell.left() + 1, cell.top() + 2), highlight) << "an entry is chosen";
    g->SetRowCount(3);
    g->SetCells(0, 1, QString());
    EXPECT_FALSE(g->EmptyList()) << "two rows: blank rows of a list being filled";
}

// A list filled a row at a time, as the diary's grids are: every added row is in the view with its
// text and height, the chosen row stays where it was, a wide text in an added row widens its column,
// and taking the rows away again narrows it.
TEST(CellGrid, RowsAddedOneAtATimeAreShownAndSizedLikeTheOthers)
{
    TForm form(nullptr, QStringLiteral("ListForm"));
    form.SetBounds(0, 0, 400, 300);
    auto* g = new TkxCellGrid(&form, QStringLiteral("grdRows"));
    g->SetBounds(0, 0, 380, 280);
    g->SetColCount(3);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetDefaultRowHeight(20);
    for (int c = 0; c < 3; ++c)
        g->SetColWidths(c, 40);
    g->SetCells(0, 0, QStringLiteral("Paddock"));
    form.Show();
    g->SetRow(1);
    const QString wide = QStringLiteral("A paddock name much wider than its column");
    for (int i = 1; i <= 40; ++i) {
        if (i > 1)
            g->SetRowCount(g->RowCount() + 1);
        const int row = g->RowCount() - 1;
        g->SetCells(0, row, QStringLiteral("Row %1").arg(i));
        if (i == 25)
            g->SetCells(1, row, wide);
    }
    ASSERT_EQ(g->RowCount(), 41);
    ASSERT_EQ(g->model()->rowCount(), 41);
    for (int r = 1; r < 41; ++r) {
        EXPECT_EQ(g->model()->data(g->model()->index(r, 0), Qt::DisplayRole).toString(), QStringLiteral("Row %1").arg(r)) << r;
        EXPECT_EQ(g->rowHeight(r), 20) << r;
        EXPECT_EQ(g->RowHeights(r), 20) << r;
    }
    EXPECT_EQ(g->CellRect(0, 40).top() - g->CellRect(0, 1).top(), 39 * 20) << "every row below the first at its place";
    EXPECT_EQ(g->Row(), 1) << "the chosen row stays";
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_GE(g->columnWidth(1), g->fontMetrics().horizontalAdvance(wide) + 4) << "the wide text widened its column";
    EXPECT_EQ(g->columnWidth(2), 40);

    g->SetRow(40);
    g->SetRowCount(2);
    EXPECT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(g->Row(), 1) << "the chosen row moves into the rows left";
    EXPECT_EQ(g->columnWidth(1), 40) << "the wide text went with its row";
}

// A plan of many periods and paddocks: the paddock names (the fixed column, wider than the periods)
// and the period titles (the fixed row) stay in view while the periods and paddocks scroll under
// them; clicks, the keys and the first cell in view keep to what is shown.
TEST(CellGrid, FixedColumnsAndRowsStayInViewWhileTheRestScrolls)
{
    TForm form(nullptr, QStringLiteral("PlanForm"));
    form.SetBounds(0, 0, 420, 320);
    auto* g = new TkxCellGrid(&form, QStringLiteral("grdPlan"));
    g->SetBounds(0, 0, 400, 300);
    g->SetColCount(30);
    g->SetRowCount(40);
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    g->SetDefaultRowHeight(20);
    g->SetColWidths(0, 120);
    for (int c = 1; c < 30; ++c) {
        g->SetColWidths(c, 50);
        g->SetCells(c, 0, QStringLiteral("W%1").arg(c));
    }
    for (int r = 1; r < 40; ++r)
        g->SetCells(0, r, QStringLiteral("Paddock %1").arg(r));
    g->SetFixedColor(clYellow);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(g->LeftCol(), 1);
    EXPECT_EQ(g->TopRow(), 1);

    g->SetLeftCol(7);
    g->SetTopRow(12);
    EXPECT_EQ(g->LeftCol(), 7);
    EXPECT_EQ(g->TopRow(), 12);
    EXPECT_EQ(g->CellRect(0, 12).left(), 0) << "the names stay at the left";
    EXPECT_EQ(g->CellRect(7, 0).top(), 0) << "the titles stay at the top";
    EXPECT_EQ(g->CellRect(7, 12).topLeft(), QPoint(120, 20)) << "the first cell in view beside them";

    int col = -1;
    int row = -1;
    g->MouseToCell(10, 25, col, row);
    EXPECT_EQ(std::pair(col, row), std::pair(0, 12)) << "a click on a name is on the name shown";
    g->MouseToCell(130, 5, col, row);
    EXPECT_EQ(std::pair(col, row), std::pair(7, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(180, 45));
    EXPECT_EQ(std::pair(g->Col(), g->Row()), std::pair(8, 13)) << "the cell under the pointer, not one scrolled under the names";

    // What is drawn: the fixed colour over the scrolled cells, the cell text beside it.
    const QImage shot = g->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(60, 5), ColorToQColor(clYellow)) << "the corner";
    EXPECT_EQ(shot.pixelColor(60, 70), ColorToQColor(clYellow)) << "the names' column";
    EXPECT_EQ(shot.pixelColor(200, 5), ColorToQColor(clYellow)) << "the titles' row";
    EXPECT_NE(shot.pixelColor(200, 70), ColorToQColor(clYellow)) << "a scrolled cell";

    // The keys bring a cell out from under the names.
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Left);
    QTest::keyClick(g, Qt::Key_Left);
    EXPECT_EQ(g->Col(), 6);
    EXPECT_EQ(g->CellRect(6, g->Row()).left(), 120) << "the cell shows beside the names, not under them";
    EXPECT_EQ(g->LeftCol(), 6);
    QTest::keyClick(g, Qt::Key_Up);
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(g->Row(), 11);
    EXPECT_EQ(g->CellRect(6, 11).top(), 20) << "below the titles";

    // A cell's button follows it out of view under the names.
    g->ShowCellButton(7, 15, QStringLiteral("..."), 16, 16);
    ASSERT_NE(g->CellButton(), nullptr);
    EXPECT_TRUE(g->CellButton()->isVisible());
    g->SetLeftCol(8);
    EXPECT_FALSE(g->CellButton()->isVisible()) << "its cell went under the names";

    // Fewer rows than the view holds: below the last row the view is empty, under the names too.
    g->SetRowCount(10);
    ASSERT_GT(g->LeftCol(), 1) << "still scrolled across";
    const QImage fewer = g->viewport()->grab().toImage();
    const int below = g->CellRect(0, 9).bottom() + 10;
    ASSERT_LT(below, g->viewport()->height());
    EXPECT_EQ(fewer.pixelColor(60, below), fewer.pixelColor(200, below));
    EXPECT_NE(fewer.pixelColor(60, below), ColorToQColor(clYellow));

    // A fixed cell brought into view (a name or the corner) is in view already: the grid stays
    // scrolled across.
    const int across = g->LeftCol();
    g->scrollTo(g->model()->index(3, 0));
    EXPECT_EQ(g->LeftCol(), across) << "a name";
    g->scrollTo(g->model()->index(0, 0));
    EXPECT_EQ(g->LeftCol(), across) << "the corner";
}
