// The cell grid under the library's own grids.

#include "src/Controls/CellGrid.h"

#include "src/Platform/Vcl/ExtCtrls.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCompleter>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <array>

namespace {

// The widest a text can be drawn in the font: each character's own advance (kept per font for the
// first 256 characters, any other or a control character counted as the font's widest) and two pixels
// besides, for kerning (the text is drawn with two pixels to spare on either side). A text whose bound
// fits its column needs no measuring.
int TextWidthBound(const QFontMetrics& metrics, const QFont& font, const QString& text)
{
    // One table serves one font at a time and outlives the call, so measuring a long column costs
    // 256 advances once and a sum for each text. A call with another font fills the whole table
    // again.
    struct TAdvances {
        QFont Font;
        std::array<int, 256> Advance{};
        bool Valid = false;
    };
    static TAdvances table;
    const int widest = metrics.maxWidth();
    if (!table.Valid || !(table.Font == font)) {
        for (int c = 0; c < 256; ++c)
            table.Advance[size_t(c)] = c < 32 || (c >= 127 && c < 160) ? widest : std::max(metrics.horizontalAdvance(QChar(c)), 0);
        table.Font = font;
        table.Valid = true;
    }
    // The result may be too large but must not be too small, because callers skip real measuring
    // on the strength of it. With advances of 7 and 8, a two-letter text gives 2 + 7 + 8 = 17.
    int bound = 2;
    for (const QChar ch : text)
        bound += ch.unicode() < 256 ? table.Advance[ch.unicode()] : widest;
    return bound;
}

} // namespace

// Keeps no data of its own: counts and texts are read from the grid on each call, so the grid must
// have its arrays and counts in step before the view is told of a change. Edited text goes back
// through the grid's SetEditText.
class TkxCellGridModel : public QAbstractTableModel {
public:
    explicit TkxCellGridModel(TkxCellGrid* grid) : QAbstractTableModel(grid), FGrid(grid) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : FGrid->FRowCount;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : FGrid->FColCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        if (role == Qt::DisplayRole)
            return FGrid->Cells(index.column(), index.row());
        if (role == Qt::EditRole)
            return FGrid->GetEditText(index.column(), index.row());
        return QVariant();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // The model doesn't announce a change itself, and it reports success once the text has
        // been handed to the grid, whatever the grid then does with it.
        SafeEvent(FGrid, [&] { FGrid->SetEditText(index.column(), index.row(), value.toString()); });
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // A fixed cell is enabled but neither selectable nor editable. For other cells the flag
        // follows the grid-wide switch only; whether one particular cell may be edited is asked in
        // the grid's edit and ShowEditor.
        if (FGrid->IsFixed(index.column(), index.row()))
            return Qt::ItemIsEnabled;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (FGrid->FEditing)
            f |= Qt::ItemIsEditable;
        return f;
    }
    // A model reset makes the view forget its current index, which is why the grid's callers
    // follow it with ApplySizes and MoveCurrent.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    // Rows first to last (the grid's new row count less one) added at the end.
    void BeginAppend(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void EndAppend() { endInsertRows(); }
    void CellChanged(int col, int row)
    {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }

private:
    TkxCellGrid* FGrid;
};

// Stands between the view and the grid: painting is passed on to PaintCell with the cell's state
// worked out, and editing uses a plain line edit that is reported to the grid through
// EditorCreated.
class TkxCellGridDelegate : public QStyledItemDelegate {
public:
    explicit TkxCellGridDelegate(TkxCellGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int col = index.column();
        const int row = index.row();
        // The states build on each other: a fixed cell is never marked selected, only the grid's
        // current cell is selected, and only a selected cell can be focused. A list whose single
        // row is blank shows no selection at all.
        TkxCellStates state = 0;
        if (FGrid->IsFixed(col, row))
            state |= csFixed;
        else if (col == FGrid->Col() && row == FGrid->Row() && !FGrid->EmptyList()) {
            state |= csSelected;
            if (FGrid->hasFocus())
                state |= csFocused;
        }
        painter->save();
        // Keeps whatever the grid or a drawing handler paints inside the cell; the restore
        // afterwards gives the next cell an unchanged clip, pen and font.
        painter->setClipRect(option.rect);
        FGrid->PaintCell(*painter, col, row, option.rect, state);
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // The editor takes the cell's text once, when it opens; later changes of the cell (made by
        // the grid while the user types) must not overwrite what is being typed.
        if (!line || line->property("kxStarted").toBool())
            return;
        line->setProperty("kxStarted", true);
        line->setText(FGrid->GetEditText(index.column(), index.row()));
        line->selectAll();
        // Told last, so that the grid's own start-of-edit steps find the editor already holding
        // the cell's text with all of it selected.
        FGrid->EditorCreated(line);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            model->setData(index, line->text(), Qt::EditRole);
    }

private:
    TkxCellGrid* FGrid;
};

TkxCellGrid::TkxCellGrid(QWidget* parent, const QString& name)
    : QTableView(ClientOf(parent)), TControl(this)
{
    SetName(name);
    resize(320, 120);
    FModel = new TkxCellGridModel(this);
    // The cell and size arrays exist before the view takes the model, since ApplySizes and the
    // first painting index into them.
    Resize();
    setModel(FModel);
    setItemDelegate(new TkxCellGridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Without a minimum of 0 the header would force a column or row given 0 or 1 pixel, which is
    // how one is hidden, back to a visible size.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // Rows come at the grid's own row height: a list filled with thousands of rows at once gave each
    // a height other than the one it came with, and each such change laid out every row above it again.
    verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
    // The view's own selection is switched off because the selected cell is the grid's FCol and
    // FRow, drawn by PaintCell from the state the delegate passes.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolled by pixels: the fixed columns and rows stay over the scrolled cells, and the cell beside
    // them is the one that follows those scrolled away, whatever its width.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    ApplySizes();
    MoveCurrent(FFixedCols, FFixedRows);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] {
            // Runs for both scroll bars on each change of value. As scrolling goes by pixels,
            // OnTopLeftChanged can come several times while the same cell stays at the top left.
            PlaceCellButton();
            if (OnTopLeftChanged)
                SafeEvent(this, [this] { OnTopLeftChanged(this); });
        });
}

TkxCellGrid::~TkxCellGrid()
{
    // Let the view release an open in-place editor itself, before its widgets are torn down.
    if (QLineEdit* editor = FEditor) {
        editor->removeEventFilter(this);
        // The pointer is cleared and the base class's closeEditor is called by name, so neither
        // OnEditDone nor the putting back of the old text runs for a grid that is being destroyed.
        FEditor = nullptr;
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Fits the arrays to the counts. Rows beyond the count are dropped with their cells, but a row's
// cells never shrink: going from 5 columns to 3 and back to 5 brings the old texts of the last two
// back, though their widths start again at the default. Existing widths and heights are kept, and
// new ones take the defaults.
void TkxCellGrid::Resize()
{
    FCells.resize(size_t(FRowCount));
    for (auto& r : FCells)
        r.resize(size_t(std::max(FColCount, int(r.size()))));
    FColWidths.resize(size_t(FColCount), FDefaultColWidth);
    FRowHeights.resize(size_t(FRowCount), FDefaultRowHeight);
}

// Hands the stored sizes to the view. The column pass goes through the text of every cell, so it
// is run after structural changes and at the end of an update, not for each cell written.
void TkxCellGrid::ApplySizes()
{
    for (int c = 0; c < FColCount; ++c)
        setColumnWidth(c, ShownWidth(c));
    for (int r = 0; r < FRowCount; ++r)
        setRowHeight(r, FRowHeights[size_t(r)]);
}

void TkxCellGrid::SetColCount(int count)
{
    count = std::max(1, count);
    if (count == FColCount)
        return;
    // Comes before the count changes, so the text being typed is committed while its column still
    // exists.
    HideEditor();
    FColCount = count;
    // At least one column always stays unfixed: with 2 fixed columns, a count of 2 leaves 1 fixed.
    // LeftCol, SetLeftCol and the clamping of the current cell rely on this.
    FFixedCols = std::min(FFixedCols, FColCount - 1);
    Resize();
    FModel->Reset();
    ApplySizes();
    MoveCurrent(std::min(std::max(FCol, FFixedCols), FColCount - 1), FRow);
}

// Tells a list without entries, which still has one blank row under its fixed rows, from a list
// with content. With 1 fixed row and 2 rows in all, a blank row 1 gives true; a third row gives
// false even if it is blank too. Texts in the fixed columns don't count.
bool TkxCellGrid::EmptyList() const
{
    if (FRowCount != FFixedRows + 1)
        return false;
    for (int c = FFixedCols; c < FColCount; ++c)
        if (!Cells(c, FFixedRows).isEmpty())
            return false;
    return true;
}

void TkxCellGrid::SetRowCount(int count)
{
    count = std::max(1, count);
    if (count == FRowCount)
        return;
    HideEditor();
    if (count > FRowCount) {
        // Rows added at the end (a list filled a row at a time): only they are made and given their
        // heights, and the view keeps its current cell; the columns keep their widths, as the new
        // cells are empty. Resetting the whole view and sizing every row again for each added row
        // made filling a list quadratic in its rows.
        const int first = FRowCount;
        // The count and the arrays must change between BeginAppend and EndAppend: the view reads
        // the new row count and the new cells as soon as the insertion is announced as finished.
        FModel->BeginAppend(first, count - 1);
        FRowCount = count;
        FCells.resize(size_t(count));
        for (size_t r = size_t(first); r < FCells.size(); ++r)
            FCells[r].resize(size_t(FColCount));
        FRowHeights.resize(size_t(count), FDefaultRowHeight);
        FModel->EndAppend();
        for (int r = first; r < count; ++r)
            setRowHeight(r, FRowHeights[size_t(r)]);
        const int row = std::min(std::max(FRow, FFixedRows), FRowCount - 1);
        // The current cell is set again only if it had to be clamped or the view's index no longer
        // agrees with FCol and FRow. Doing it for each added row would scroll and repaint for
        // nothing.
        if (row != FRow || currentIndex() != FModel->index(FRow, FCol))
            MoveCurrent(FCol, row);
        return;
    }
    // Fewer rows take the long way: the removed cells are dropped, the view is reset and the
    // current row is pulled back, so row 9 becomes row 4 when the count falls to 5.
    FRowCount = count;
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    Resize();
    FModel->Reset();
    ApplySizes();
    MoveCurrent(FCol, std::min(std::max(FRow, FFixedRows), FRowCount - 1));
}

// The count is held between 0 and one less than the columns. A current cell that would now be
// fixed moves right to the first unfixed column.
void TkxCellGrid::SetFixedCols(int count)
{
    FFixedCols = std::clamp(count, 0, FColCount - 1);
    FModel->Reset();
    ApplySizes();
    MoveCurrent(std::max(FCol, FFixedCols), FRow);
}

void TkxCellGrid::SetFixedRows(int count)
{
    FFixedRows = std::clamp(count, 0, FRowCount - 1);
    FModel->Reset();
    ApplySizes();
    MoveCurrent(FCol, std::max(FRow, FFixedRows));
}

// Replaces the width of every column, including those set one by one with SetColWidths, and also
// serves columns added later.
void TkxCellGrid::SetDefaultColWidth(int width)
{
    FDefaultColWidth = width;
    std::fill(FColWidths.begin(), FColWidths.end(), width);
    ApplySizes();
}

void TkxCellGrid::SetDefaultRowHeight(int height)
{
    FDefaultRowHeight = height;
    std::fill(FRowHeights.begin(), FRowHeights.end(), height);
    verticalHeader()->setDefaultSectionSize(std::max(height, 0));
    ApplySizes();
}

// Gives the width on screen, which may be more than the width set: a column set to 40 whose text
// needs 55 answers 55. A column set to 0 or 1 counts as hidden and answers the value that was set.
int TkxCellGrid::ColWidths(int col) const
{
    if (col < 0 || col >= FColCount)
        return FDefaultColWidth;
    return FColWidths[size_t(col)] > 1 ? columnWidth(col) : FColWidths[size_t(col)];
}

void TkxCellGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= FColCount)
        return;
    // The width asked for is stored apart from the width shown, so the column can return to it
    // once its long text is gone and the sizes are applied again.
    FColWidths[size_t(col)] = width;
    setColumnWidth(col, ShownWidth(col));
}

void TkxCellGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Texts take another width in another font.
    if (event->type() == QEvent::FontChange)
        ApplySizes();
}

int TkxCellGrid::CellWidthNeeded(int col, int row) const
{
    // A cell merged over several columns, and the cells it covers, ask no width of their column.
    if (columnSpan(row, col) > 1 || rowSpan(row, col) > 1 || columnSpan(row, col) < 1)
        return 0;
    const QString text = PlainText(Cells(col, row));
    // The text is drawn 2 pixels in from both sides of the cell, the grid line beside it.
    return text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text) + 4 + FGridLineWidth;
}

// The width a column is drawn at: the given one, widened to the longest text that needs more. A
// given width of 0 or 1 hides the column, and its texts don't widen it; a negative one becomes 0.
int TkxCellGrid::ShownWidth(int col) const
{
    const int given = FColWidths[size_t(col)];
    if (given <= 1)
        return std::max(0, given);
    int shown = given;
    const QFontMetrics metrics = fontMetrics();
    const int widest = metrics.maxWidth();
    const int sides = 4 + FGridLineWidth;
    for (int r = 0; r < FRowCount; ++r) {
        // The tests run from cheap to costly. With 64 pixels shown, 5 for the sides and a widest
        // character of 20, a text of 4 characters fails the first (85), but at 7 pixels a
        // character its bound is 2 + 28 + 5 = 35, so it is skipped unmeasured. Bold marks in the
        // raw text can only raise the bound, so they can't hide a text that needs room.
        const QString& text = FCells[size_t(r)][size_t(col)].Text;
        // A text that surely fits is not measured.
        if (text.isEmpty() || text.size() * widest + sides <= shown || TextWidthBound(metrics, font(), text) + sides <= shown)
            continue;
        shown = std::max(shown, CellWidthNeeded(col, r));
    }
    return shown;
}

// Unlike ColWidths, this gives the height as it was set, since text doesn't change a row's height.
// A row outside the grid gets the default.
int TkxCellGrid::RowHeights(int row) const
{
    return row >= 0 && row < FRowCount ? FRowHeights[size_t(row)] : FDefaultRowHeight;
}

void TkxCellGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= FRowCount)
        return;
    FRowHeights[size_t(row)] = height;
    setRowHeight(row, std::max(0, height));
}

// The width decides whether lines are drawn at all and how much room column widths leave beside
// the text; the view itself draws its lines one pixel wide.
void TkxCellGrid::SetGridLineWidth(int width)
{
    FGridLineWidth = std::max(0, width);
    setShowGrid(FGridLineWidth > 0);
}

void TkxCellGrid::SetEditing(bool editing)
{
    FEditing = editing;
    // Only keys open the editor through the view. A double click reaches it by way of
    // mouseDoubleClickEvent and ShowEditor, which also check the cell.
    setEditTriggers(editing ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

void TkxCellGrid::SetColor(TColor color)
{
    TControl::SetColor(color);
    QPalette p = palette();
    p.setColor(QPalette::Base, ColorToQColor(color));
    setPalette(p);
    viewport()->update();
}

// The flag is kept beside the view's own setting because FilterKey and eventFilter treat Tab
// differently by it.
void TkxCellGrid::SetTabKeys(bool on)
{
    FTabKeys = on;
    setTabKeyNavigation(on);
}

void TkxCellGrid::SetFixedColor(TColor color)
{
    FFixedColor = color;
    viewport()->update();
}

void TkxCellGrid::HookStyledDrawing(TkxGlobalForm* styling)
{
    if (!styling)
        return;
    FStyling = styling;
    // Asks to be told when the form goes away, so that Notification can drop the pointer the
    // drawing handler uses.
    FreeNotification(styling);
    SetDefaultDrawing(false);
    OnDrawCell = [this](TObject* sender, int col, int row, const QRect& rect, TkxCellStates state) {
        // FCanvas is set only while PaintCell runs; a call from anywhere else finds no painter and
        // draws nothing.
        if (!FCanvas)
            return;
        // A grid that gives its cells their own colours, weights and alignments, or draws bold runs,
        // keeps its own drawing (it takes the scheme's colours itself): the scheme's plain text would
        // drop them and show the markup.
        if (OnGetCellStyle || FMarkupText)
            DrawCell(*FCanvas, col, row, rect, state);
        else if (FStyling)
            FStyling->OnStringGridDrawCellInternal(this, sender, *FCanvas, col, row, rect, state);
    };
}

// When the styling form is being removed, its drawing handler goes with it and the grid's default
// drawing returns, so the cells don't stay unpainted. Other components and operations are ignored.
void TkxCellGrid::Notification(TComponent* component, TOperation operation)
{
    if (operation != opRemove || component != FStyling)
        return;
    FStyling = nullptr;
    OnDrawCell = nullptr;
    SetDefaultDrawing(true);
}

void TkxCellGrid::SetDefaultDrawing(bool on)
{
    FDefaultDrawing = on;
    viewport()->update();
}

void TkxCellGrid::PaintCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state)
{
    // The painter is put back rather than cleared, so a cell painted from within another cell's
    // painting leaves the outer one its canvas.
    QPainter* const saved = FCanvas;
    FCanvas = &painter;
    SafeEvent(this, [&] {
        if (!OnDrawCell)
            DrawCell(painter, col, row, rect, state);
        else {
            // With a handler set, the grid's own drawing is only a ground beneath it, and only
            // while default drawing is on. The qualified name picks this class's DrawCell and not
            // an override of it.
            if (FDefaultDrawing)
                TkxCellGrid::DrawCell(painter, col, row, rect, state);
            OnDrawCell(this, col, row, rect, state);
        }
    });
    FCanvas = saved;
}

void TkxCellGrid::SetShowScrollBars(bool show)
{
    setHorizontalScrollBarPolicy(show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Checked against the stored cells and not the counts, so a position outside them gives an empty
// string instead of an error.
QString TkxCellGrid::Cells(int col, int row) const
{
    if (col < 0 || row < 0 || size_t(row) >= FCells.size() || size_t(col) >= FCells[size_t(row)].size())
        return QString();
    return FCells[size_t(row)][size_t(col)].Text;
}

void TkxCellGrid::SetCells(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || row >= FRowCount || col >= FColCount)
        return;
    FCells[size_t(row)][size_t(col)].Text = text;
    // Inside BeginUpdate and EndUpdate the text is only stored; EndUpdate then announces all cells
    // and works out the widths in one pass.
    if (FUpdateCount > 0)
        return;
    FModel->CellChanged(col, row);
    // A text wider than its shown column widens it; a text that surely fits is not measured.
    if (FColWidths[size_t(col)] > 1 && !text.isEmpty() && columnSpan(row, col) == 1) {
        // A single write only ever widens its column. A shorter text leaves the width as it is
        // until ApplySizes next works it out from all the rows.
        const int width = columnWidth(col);
        const QFontMetrics metrics = fontMetrics();
        if (text.size() * metrics.maxWidth() + 4 + FGridLineWidth > width && TextWidthBound(metrics, font(), text) + 4 + FGridLineWidth > width) {
            const int need = CellWidthNeeded(col, row);
            if (need > width)
                setColumnWidth(col, need);
        }
    }
}

// Calls nest: only the outermost one stops the painting, and each needs its own EndUpdate.
void TkxCellGrid::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TkxCellGrid::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, and an inner one only lowers the count.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    if (FRowCount > 0 && FColCount > 0)
        emit FModel->dataChanged(FModel->index(0, 0), FModel->index(FRowCount - 1, FColCount - 1));
    // The sizes are applied while painting is still off, so the screen goes straight to the final
    // layout. The cell button is placed last, when its cell has its final position.
    ApplySizes();
    setUpdatesEnabled(true);
    PlaceCellButton();
}

// Empties texts and object pointers but keeps the rows, columns, sizes and merges. Within an
// update the view hears of it from EndUpdate.
void TkxCellGrid::ClearCells()
{
    for (auto& row : FCells)
        for (Cell& cell : row) {
            cell.Text.clear();
            cell.Object = nullptr;
        }
    if (FUpdateCount == 0 && FRowCount > 0 && FColCount > 0)
        emit FModel->dataChanged(FModel->index(0, 0), FModel->index(FRowCount - 1, FColCount - 1));
}

// The text as one line without its marks, used for measuring: "<B>Sum</B>\r\nnet" becomes "Sum
// net". Without markup the text is returned untouched, so a literal "<B>" then counts as text.
QString TkxCellGrid::PlainText(const QString& text) const
{
    if (!FMarkupText)
        return text;
    QString plain = text;
    plain.remove(QStringLiteral("<B>"), Qt::CaseInsensitive).remove(QStringLiteral("</B>"), Qt::CaseInsensitive);
    return plain.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

void TkxCellGrid::MergeCells(int col, int row, int colSpan, int rowSpan)
{
    if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
        return;
    // A span that reaches past the edge is cut to the grid: from column 3 of 5, a span of 4
    // becomes 2.
    colSpan = std::clamp(colSpan, 1, FColCount - col);
    rowSpan = std::clamp(rowSpan, 1, FRowCount - row);
    // Qt complains about a span of a single cell where there is none, so that case is left out. On
    // a merged cell 1 by 1 does go through and undoes the merge.
    if (colSpan == 1 && rowSpan == 1 && columnSpan(row, col) == 1 && QTableView::rowSpan(row, col) == 1)
        return;
    setSpan(row, col, rowSpan, colSpan);
}

void TkxCellGrid::ClearMerges()
{
    clearSpans();
}

int TkxCellGrid::ColSpan(int col, int row) const
{
    // Qt takes the row first, while the grid's own methods take the column first.
    return columnSpan(row, col);
}

int TkxCellGrid::RowSpan(int col, int row) const
{
    return QTableView::rowSpan(row, col);
}

void TkxCellGrid::SetMarkupText(bool on)
{
    FMarkupText = on;
    ApplySizes();
    viewport()->update();
}

void TkxCellGrid::DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int alignment, bool bold) const
{
    const Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight : alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    // These 2 pixels on each side are the 4 that CellWidthNeeded and ShownWidth add; change them
    // together, or fitted columns will cut their texts.
    const QRect area = rect.adjusted(2, 0, -2, 0);
    QFont font = painter.font();
    if (bold)
        font.setBold(true);
    // Most texts take this short way: with markup off, or without a mark or line break in the
    // text, one call draws it all.
    if (!FMarkupText || (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('\r')))) {
        painter.setFont(font);
        painter.drawText(area, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return;
    }
    // Lines of runs, each run bold or not; the lines are centred as a block.
    struct TRun {
        QString Text;
        bool Bold;
    };
    // Starts with one empty line, so there is always a last line to add runs to.
    std::vector<std::vector<TRun>> lines(1);
    bool inBold = bold;
    QString rest = text;
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int at = 0;
    // Each pass takes the text up to the nearest mark, in the weight that holds so far, and then
    // steps over the mark. "a<B>b</B>" gives a plain "a" with the position moving to 4, then a
    // bold "b" with the position moving to 9, the end. Without a further mark the rest is taken
    // whole and the loop ends.
    while (at < rest.size()) {
        const int open = rest.indexOf(QStringLiteral("<B>"), at, Qt::CaseInsensitive);
        const int close = rest.indexOf(QStringLiteral("</B>"), at, Qt::CaseInsensitive);
        int next = rest.size();
        int markLength = 0;
        bool toBold = inBold;
        if (open >= 0 && (close < 0 || open < close)) {
            next = open;
            markLength = 3;
            toBold = true;
        } else if (close >= 0) {
            next = close;
            markLength = 4;
            // A closing mark returns to the weight the caller asked for, so a cell drawn bold as a
            // whole stays bold after it. Marks don't nest: the first closing mark ends the bold
            // run.
            toBold = bold;
        }
        const QStringList parts = rest.mid(at, next - at).split(QLatin1Char('\n'));
        for (int i = 0; i < parts.size(); ++i) {
            // Each line break starts a line even if nothing stands on it, so blank lines count in
            // the height of the block.
            if (i > 0)
                lines.emplace_back();
            if (!parts[i].isEmpty())
                lines.back().push_back({parts[i], inBold});
        }
        inBold = toBold;
        at = next + markLength;
    }
    const QFont plainFont = painter.font();
    QFont boldFont = plainFont;
    boldFont.setBold(true);
    const QFontMetrics plainMetrics(plainFont), boldMetrics(boldFont);
    const int lineHeight = std::max(plainMetrics.height(), boldMetrics.height());
    // Two lines of 14 pixels in an area of 40 start 6 below its top. A block taller than the area
    // starts at the top, so its first lines are the ones that stay visible.
    int y = area.top() + std::max(0, (area.height() - lineHeight * int(lines.size())) / 2);
    for (const auto& line : lines) {
        // The runs of a line are measured together first, because right and centred alignment
        // place the line as a whole.
        int width = 0;
        for (const TRun& run : line)
            width += (run.Bold ? boldMetrics : plainMetrics).horizontalAdvance(run.Text);
        int x = horizontal == Qt::AlignRight ? area.right() - width : horizontal == Qt::AlignHCenter ? area.left() + (area.width() - width) / 2
                                                                                                       : area.left();
        for (const TRun& run : line) {
            painter.setFont(run.Bold ? boldFont : plainFont);
            const int w = (run.Bold ? boldMetrics : plainMetrics).horizontalAdvance(run.Text);
            // One pixel more than measured, as drawText cuts the text at its rectangle; the next
            // run still starts at the measured width.
            painter.drawText(QRect(x, y, w + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run.Text);
            x += w;
        }
        y += lineHeight;
    }
}

TObject* TkxCellGrid::Objects(int col, int row) const
{
    if (col < 0 || row < 0 || size_t(row) >= FCells.size() || size_t(col) >= FCells[size_t(row)].size())
        return nullptr;
    return FCells[size_t(row)][size_t(col)].Object;
}

void TkxCellGrid::SetObjects(int col, int row, TObject* object)
{
    if (col < 0 || row < 0 || row >= FRowCount || col >= FColCount)
        return;
    FCells[size_t(row)][size_t(col)].Object = object;
}

// Moves the current cell without asking: it neither calls SelectCell nor refuses fixed cells,
// which is left to callers such as FocusCell. A position outside the grid is ignored.
void TkxCellGrid::MoveCurrent(int col, int row)
{
    if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
        return;
    const int oldCol = FCol;
    const int oldRow = FRow;
    FCol = col;
    FRow = row;
    FMoving = true;
    setCurrentIndex(FModel->index(row, col));
    FMoving = false;
    // The view doesn't draw the selection, so the cell left and the cell entered are both
    // repainted here.
    InvalidateCell(oldCol, oldRow);
    InvalidateCell(col, row);
    // Raised only for a real move and after FCol and FRow are set, so the handler already sees the
    // new cell.
    if ((oldCol != col || oldRow != row) && OnCellMoved)
        SafeEvent(this, [&] { OnCellMoved(col, row); });
}

// The checked way to move: the current cell itself, fixed cells and positions outside the grid are
// passed over, and SelectCell has the last word.
void TkxCellGrid::FocusCell(int col, int row)
{
    if (col == FCol && row == FRow)
        return;
    if (col < FFixedCols || row < FFixedRows || col >= FColCount || row >= FRowCount)
        return;
    if (SelectCell(col, row))
        MoveCurrent(col, row);
}

// Asked before a move by FocusCell, the mouse and the arrow keys; this grid lets every cell be
// chosen.
bool TkxCellGrid::SelectCell(int, int)
{
    return true;
}

QRect TkxCellGrid::CellRect(int col, int row) const
{
    // Uses the grid's own visualRect, so a fixed cell is given where it stays on screen, in
    // viewport coordinates.
    return visualRect(FModel->index(row, col));
}

// A point outside the columns or rows gives -1 for that part, which callers must check. Within a
// merged cell it gives the column and row under the point, not the first cell of the merge.
void TkxCellGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    const QPoint p = ScrolledPoint(QPoint(x, y));
    col = columnAt(p.x());
    row = rowAt(p.y());
}

void TkxCellGrid::InvalidateCell(int col, int row)
{
    if (col >= 0 && row >= 0 && col < FColCount && row < FRowCount)
        viewport()->update(CellRect(col, row));
}

// Fixed cells are refused before the handler is asked; without a handler every other cell may be
// edited.
bool TkxCellGrid::CanEditCell(int col, int row) const
{
    if (IsFixed(col, row))
        return false;
    bool may = true;
    if (OnCanEditCell)
        SafeEvent(const_cast<TkxCellGrid*>(this), [&] { may = OnCanEditCell(col, row); });
    return may;
}

void TkxCellGrid::ShowEditor()
{
    if (!FEditing || FEditor || !CanEditCell(FCol, FRow))
        return;
    // The AllEditTriggers value makes Qt open the editor whatever triggers are set. The delegate
    // then creates it and calls EditorCreated, which sets FEditor.
    edit(FModel->index(FRow, FCol), QAbstractItemView::AllEditTriggers, nullptr);
}

void TkxCellGrid::HideEditor()
{
    if (!FEditor)
        return;
    // A copy is needed because closeEditor clears FEditor. The text is committed first and the
    // editor closed after it, which raises OnEditDone.
    QLineEdit* editor = FEditor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TkxCellGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The cell is copied and FEditor cleared before the base class runs, since closing may move on
    // and open an editor in another cell, which would overwrite FEditCol and FEditRow.
    const bool ours = editor && editor == FEditor;
    const int col = FEditCol;
    const int row = FEditRow;
    if (ours)
        FEditor = nullptr;
    QTableView::closeEditor(editor, hint);
    if (!ours)
        return;
    // Escape puts back what the cell held when editing began; any other way of closing keeps the text.
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        SafeEvent(this, [&] { SetEditText(col, row, FEditStartText); });
        return;
    }
    if (OnEditDone)
        SafeEvent(this, [&] { OnEditDone(col, row); });
}

// Records the edited cell and its starting text, which Escape needs later, and takes over the
// editor's keys and changes. It is called by the delegate once the editor holds its text.
void TkxCellGrid::EditorCreated(QLineEdit* editor)
{
    FEditor = editor;
    FEditCol = FCol;
    FEditRow = FRow;
    FEditStartText = GetEditText(FCol, FRow);
    editor->installEventFilter(this);
    // This signal comes only from the user's typing, so every change reaches SetEditText at once
    // and not just when editing ends. A signal from an editor that is no longer the current one is
    // ignored.
    QObject::connect(editor, &QLineEdit::textEdited, this, [this, editor](const QString& text) {
        if (FEditor != editor)
            return;
        SafeEvent(this, [&] { SetEditText(FCol, FRow, text); });
    });
    // Covers an editor deleted without passing through closeEditor; a newer editor's pointer is
    // left alone.
    QObject::connect(editor, &QObject::destroyed, this, [this, editor] {
        if (FEditor == editor)
            FEditor = nullptr;
    });
    AttachPickList(editor);
    SafeEvent(this, [this] { EditorStarted(); });
}

QStringList TkxCellGrid::PickList(int col, int row) const
{
    return OnGetPickList ? OnGetPickList(col, row) : QStringList();
}

void TkxCellGrid::AttachPickList(QLineEdit* editor)
{
    QStringList choices;
    SafeEvent(this, [&] { choices = PickList(FCol, FRow); });
    if (choices.isEmpty())
        return;
    // The list model and the completer belong to the editor and go with it.
    auto* completer = new QCompleter(new QStringListModel(choices, editor), editor);
    completer->setObjectName(QStringLiteral("PickList"));
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Shows all choices whatever has been typed; the list offers values but doesn't restrict the
    // text to them.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    editor->setCompleter(completer);
    // A choice taken from the list is the cell's text, as typing it would be.
    QObject::connect(completer, qOverload<const QString&>(&QCompleter::activated), this, [this, editor](const QString& text) {
        if (FEditor != editor)
            return;
        // Setting the text by code doesn't raise textEdited, so the cell has to be given the text
        // explicitly.
        editor->setText(text);
        SafeEvent(this, [&] { SetEditText(FCol, FRow, text); });
    });
    // Waits for the event loop, because the editor isn't visible yet while it is being set up and
    // DropPickList does nothing for a hidden one. With the editor as context, the call is dropped
    // if the editor is gone by then.
    QTimer::singleShot(0, editor, [editor] { DropPickList(editor); });
}

void TkxCellGrid::DropPickList(QLineEdit* editor)
{
    QCompleter* completer = editor ? editor->completer() : nullptr;
    if (!completer || !editor->isVisible())
        return;
    completer->setCompletionPrefix(QString());
    completer->complete();
    // The list opens on the cell's own choice.
    const QString text = editor->text().trimmed();
    auto* model = completer->completionModel();
    // Marks the first choice equal to the editor's text, ignoring case and the blanks around the
    // text; if none matches, no choice is marked here.
    for (int i = 0; i < model->rowCount(); ++i)
        if (model->index(i, 0).data().toString().compare(text, Qt::CaseInsensitive) == 0) {
            completer->popup()->setCurrentIndex(model->index(i, 0));
            break;
        }
}

bool TkxCellGrid::WantsKey(Word key) const
{
    if (FEditor && (key == VK_ESCAPE || key == VK_RETURN))
        return true;
    return TControl::WantsKey(key);
}

void TkxCellGrid::KeyDown(Word&, TShiftState) {}

void TkxCellGrid::KeyPress(QChar&) {}

// Offers a key to KeyDown and then its character to KeyPress, and returns true if either swallowed
// it, by setting the key to 0 or the character to null. It serves both the grid and its open
// editor, so the two treat keys alike.
bool TkxCellGrid::FilterKey(QKeyEvent* event)
{
    Word key = QtKeyToVK(event->key(), event->modifiers());
    TShiftState shift = ShiftStateFromQt(event->modifiers());
    // Qt reports Shift+Tab as a key of its own; the handlers get it as Tab with Shift.
    if (event->key() == Qt::Key_Backtab)
        shift |= ssShift;
    if (key) {
        SafeEvent(this, [&] { KeyDown(key, shift); });
        // The form's key handlers never see Tab; a grid that moves with it shows it to its own.
        if (key == VK_TAB && FTabKeys && OnKeyDown)
            SafeEvent(this, [&] { OnKeyDown(this, key, shift); });
        if (!key)
            return true;
    }
    QString typed = event->text();
    if (typed.isEmpty() && (event->key() == Qt::Key_Escape))
        typed = QString(QChar(27));
    // Characters typed with Ctrl alone are commands and are left out. Ctrl together with Alt
    // passes, because AltGr arrives that way on some keyboards.
    if (typed.size() == 1 && (shift & (ssCtrl | ssAlt)) != ssCtrl) {
        QChar ch = typed.front();
        SafeEvent(this, [&] { KeyPress(ch); });
        if (ch.isNull())
            return true;
    }
    return false;
}

bool TkxCellGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEditor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // F4 and Alt+Down open the list again, before the key handlers are asked; without a pick
        // list these keys go the usual way.
        if (FEditor->completer()
            && (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)))) {
            DropPickList(FEditor);
            return true;
        }
        if (FilterKey(key))
            return true;
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !FTabKeys && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Tab leaves the grid from its editor as it does from the grid.
            const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            // The order matters: the text is committed, the grid takes the focus back, and only
            // then does the focus move on, counted from the grid. With Tab moving between cells,
            // this branch is skipped and the view handles the key.
            HideEditor();
            setFocus(Qt::TabFocusReason);
            QWidget::focusNextPrevChild(next);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void TkxCellGrid::keyPressEvent(QKeyEvent* event)
{
    if (FilterKey(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F2 && FEditing) {
        ShowEditor();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TkxCellGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Mouse and other triggers go to the base class, which opens nothing for triggers not set in
    // SetEditing. The key triggers and ShowEditor are held to the current cell and to CanEditCell,
    // which the model's flags don't know about.
    if (trigger != QAbstractItemView::AllEditTriggers && trigger != QAbstractItemView::AnyKeyPressed
        && trigger != QAbstractItemView::EditKeyPressed)
        return QTableView::edit(index, trigger, event);
    if (!FEditing || !index.isValid() || index.column() != FCol || index.row() != FRow || !CanEditCell(index.column(), index.row()))
        return false;
    return QTableView::edit(index, trigger, event);
}

QModelIndex TkxCellGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = FModel->index(FRow, FCol);
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    // Returning the present index tells the view to stay: it does so at the edge of the grid and
    // where the move would enter a fixed cell.
    if (!target.isValid() || target == current || IsFixed(target.column(), target.row()))
        return current;
    if (SelectCell(target.column(), target.row())) {
        FCol = target.column();
        FRow = target.row();
        // A move made with the keys is a click on the new cell, as a mouse click is.
        SafeEvent(this, [this] { Click(); });
    }
    // Built after Click, so that a move made by the click handler is the one the view follows.
    return FModel->index(FRow, FCol);
}

void TkxCellGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    int col = -1;
    int row = -1;
    MouseToCell(p.x(), p.y(), col, row);
    if (event->button() == Qt::LeftButton && col >= 0 && row >= 0 && !IsFixed(col, row)
        && (col != FCol || row != FRow)) {
        // The edit is finished before SelectCell is asked, so the old cell has its text even if
        // the move is then refused.
        HideEditor();
        if (SelectCell(col, row))
            MoveCurrent(col, row);
    }
    const TMouseButton button = event->button() == Qt::RightButton ? mbRight
                              : event->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    FPressed = event->button() == Qt::LeftButton;
    FDragPending = false;
    // Only arms a drag: the cell and point are noted here, and mouseMoveEvent starts it once the
    // mouse has gone far enough. Fixed cells may be offered to the handler too.
    if (event->button() == Qt::LeftButton && col >= 0 && row >= 0 && OnCanStartDrag) {
        bool may = false;
        SafeEvent(this, [&] { may = OnCanStartDrag(col, row); });
        if (may) {
            FDragPending = true;
            FDragPress = p;
            FDragCol = col;
            FDragRow = row;
        }
    }
    // Called after the move, so it finds the pressed cell already current if the move was allowed.
    SafeEvent(this, [&] { GridMouseDown(button, ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y()); });
    event->accept();
}

namespace {

// The grid a drag runs from, while one runs.
QPointer<TkxCellGrid>& RunningDrag()
{
    // Shared by all grids, so one drag runs at a time. The guarded pointer turns null if the
    // source grid is destroyed during the drag.
    static QPointer<TkxCellGrid> grid;
    return grid;
}

} // namespace

bool TkxCellGrid::Dragging() const
{
    return RunningDrag() == this;
}

void TkxCellGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The distance is the sum of both directions: with a start distance of 10, a press at (50, 50)
    // becomes a drag at (56, 54).
    if (FDragPending && (event->buttons() & Qt::LeftButton) && (p - FDragPress).manhattanLength() >= QApplication::startDragDistance()) {
        FDragPending = false;
        // A drag isn't a click, so the release that ends it must not raise one.
        FPressed = false;
        HideEditor();
        RunningDrag() = this;
    }
    if (RunningDrag() == this) {
        // The source grid goes on receiving the mouse while the button is held, even over another
        // grid, so the point is converted through the screen into the target's own coordinates.
        const QPoint global = viewport()->mapToGlobal(p);
        TkxCellGrid* target = GridAt(global);
        bool accepted = false;
        if (target && target->OnDragOver) {
            const QPoint at = target->viewport()->mapFromGlobal(global);
            SafeEvent(target, [&] { accepted = target->OnDragOver(this, at.x(), at.y()); });
        }
        viewport()->setCursor(accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        event->accept();
        return;
    }
    SafeEvent(this, [&] { GridMouseMove(ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y()); });
    event->accept();
}

// Finds the visible grid of the same window whose viewport holds the point, this one included.
// Grids in other windows can't be drop targets.
TkxCellGrid* TkxCellGrid::GridAt(const QPoint& global) const
{
    for (TkxCellGrid* grid : window()->findChildren<TkxCellGrid*>()) {
        if (!grid->isVisible())
            continue;
        const QRect area(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size());
        if (area.contains(global))
            return grid;
    }
    return nullptr;
}

void TkxCellGrid::FinishDrag(const QPoint& global)
{
    TkxCellGrid* source = RunningDrag();
    // Cleared before any handler runs, so Dragging is already false in the drop handlers and the
    // drag is over however they end.
    RunningDrag() = nullptr;
    if (!source)
        return;
    source->viewport()->unsetCursor();
    TkxCellGrid* target = source->GridAt(global);
    if (target && target->OnDragOver && target->OnDragDrop) {
        const QPoint at = target->viewport()->mapFromGlobal(global);
        bool accepted = false;
        // The target is asked once more at the point of release, as nothing remembers its answer
        // from the last mouse move. A grid needs both handlers to take a drop.
        SafeEvent(target, [&] { accepted = target->OnDragOver(source, at.x(), at.y()); });
        if (accepted)
            SafeEvent(target, [&] { target->OnDragDrop(source, at.x(), at.y()); });
    }
    // Reset only now, so the cell the drag came from is still known while OnDragDrop runs.
    source->FDragCol = -1;
    source->FDragRow = -1;
}

void TkxCellGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FDragPending = false;
    // The release ends a running drag (from this grid or another of the window) with a drop here.
    if (RunningDrag() && event->button() == Qt::LeftButton) {
        FPressed = false;
        FinishDrag(viewport()->mapToGlobal(p));
        event->accept();
        return;
    }
    const TMouseButton button = event->button() == Qt::RightButton ? mbRight
                              : event->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    SafeEvent(this, [&] { GridMouseUp(button, ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y()); });
    // The click of a grid is the viewport's, which the interface layer does not see as the control's.
    const bool click = FPressed && event->button() == Qt::LeftButton && viewport()->rect().contains(p);
    FPressed = false;
    if (click)
        SafeEvent(this, [this] { Click(); });
    event->accept();
}

void TkxCellGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    int col = -1;
    int row = -1;
    MouseToCell(p.x(), p.y(), col, row);
    // The first press has already made the cell current if it may be, so a double click elsewhere,
    // such as on a fixed cell, opens nothing.
    if (col == FCol && row == FRow)
        ShowEditor();
    event->accept();
}

void TkxCellGrid::GridMouseDown(TMouseButton, TShiftState, int, int) {}

void TkxCellGrid::GridMouseUp(TMouseButton, TShiftState, int, int) {}

void TkxCellGrid::GridMouseMove(TShiftState, int, int) {}

// Draws ground, frame, left line and text in that order. A fixed cell takes its own fill or the
// fixed colour, a selected one without its own fill takes the highlight, and a cell with its own
// fill keeps it even when selected.
void TkxCellGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state)
{
    const QPalette& pal = palette();
    TCellStyle style;
    if (OnGetCellStyle)
        OnGetCellStyle(col, row, state, style);
    if (state & csFixed) {
        painter.fillRect(rect, style.Fill != clNone ? ColorToQColor(style.Fill) : ColorToQColor(FFixedColor));
        QRect r = rect;
        DrawBevel(painter, r, bvRaised, 1);
        painter.setPen(pal.color(QPalette::ButtonText));
    } else if ((state & csSelected) && style.Fill == clNone) {
        painter.fillRect(rect, pal.color(QPalette::Highlight));
        painter.setPen(pal.color(QPalette::HighlightedText));
    } else {
        painter.fillRect(rect, style.Fill != clNone ? ColorToQColor(style.Fill) : pal.color(QPalette::Base));
        painter.setPen(pal.color(QPalette::Text));
    }
    if (state & csFocused) {
        // The current cell keeps a frame when its own colour fills it.
        if (style.Fill != clNone) {
            painter.save();
            painter.setPen(QPen(pal.color(QPalette::Highlight), 2));
            // Drawn in by one pixel so that the two-pixel pen stays within the cell.
            painter.drawRect(rect.adjusted(1, 1, -1, -1));
            painter.restore();
        }
    }
    // Comes after the ground is chosen, so a cell's own font colour also wins over the highlighted
    // text colour.
    if (style.FontColor != clNone)
        painter.setPen(ColorToQColor(style.FontColor));
    if (style.LeftLine != clNone) {
        painter.save();
        painter.setPen(QPen(ColorToQColor(style.LeftLine), 1));
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.restore();
    }
    DrawCellText(painter, rect, Cells(col, row), style.Alignment, style.Bold);
}

bool TkxCellGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && OnGetCellHint) {
        auto* help = static_cast<QHelpEvent*>(event);
        int col = -1, row = -1;
        MouseToCell(help->pos().x(), help->pos().y(), col, row);
        QString hint;
        if (col >= 0 && row >= 0)
            SafeEvent(this, [&] { hint = OnGetCellHint(col, row); });
        // Taking the event as handled also ends any tip still showing from the cell before.
        if (hint.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // Everything is escaped first and only the bold marks are turned back, so "<5 <B>x</B>"
        // shows its first "<" as text and x in bold. The pair "\r\n" is replaced before the single
        // "\n", which gives one break and leaves no stray "\r".
        QString html = hint.toHtmlEscaped();
        html.replace(QStringLiteral("&lt;B&gt;"), QStringLiteral("<b>"), Qt::CaseInsensitive)
            .replace(QStringLiteral("&lt;/B&gt;"), QStringLiteral("</b>"), Qt::CaseInsensitive)
            .replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
            .replace(QStringLiteral("\n"), QStringLiteral("<br>"));
        // With the cell's rectangle given, Qt hides the tip when the mouse leaves the cell.
        QToolTip::showText(help->globalPos(), QStringLiteral("<qt>") + html + QStringLiteral("</qt>"), viewport(), CellRect(col, row));
        return true;
    }
    return QTableView::viewportEvent(event);
}

// --- the cell button ---------------------------------------------------------------------------------------

void TkxCellGrid::ShowCellButton(int col, int row, const QString& caption, int width, int height)
{
    // One button serves the whole grid: it is made on first use and afterwards only moved to
    // another cell and relabelled. It takes no focus, so a click on it leaves the focus where it
    // was.
    if (!FCellButton) {
        FCellButton = new QToolButton(viewport());
        FCellButton->setObjectName(Name() + QStringLiteral("CellButton"));
        FCellButton->setFocusPolicy(Qt::NoFocus);
        QObject::connect(FCellButton, &QToolButton::clicked, this, [this] {
            if (OnCellButtonClick)
                SafeEvent(this, [this] { OnCellButtonClick(this); });
        });
    }
    FCellButton->setText(caption);
    FCellButton->setFixedSize(width, height);
    FButtonCol = col;
    FButtonRow = row;
    PlaceCellButton();
}

void TkxCellGrid::HideCellButton()
{
    // Forgetting the cell keeps the button hidden when scrolling or a new layout calls
    // PlaceCellButton again.
    FButtonCol = FButtonRow = -1;
    if (FCellButton)
        FCellButton->hide();
}

void TkxCellGrid::PlaceCellButton()
{
    if (!FCellButton)
        return;
    if (FButtonCol < 0 || FButtonRow < 0 || FButtonCol >= FColCount || FButtonRow >= FRowCount) {
        FCellButton->hide();
        return;
    }
    const QRect cell = CellRect(FButtonCol, FButtonRow);
    // A cell scrolled under the fixed columns or rows is out of view.
    const bool covered = (FButtonCol >= FFixedCols && cell.left() < FrozenWidth() && horizontalOffset() > 0)
                      || (FButtonRow >= FFixedRows && cell.top() < FrozenHeight() && verticalOffset() > 0);
    if (!cell.isValid() || !viewport()->rect().intersects(cell) || covered) {
        FCellButton->hide();
        return;
    }
    // One pixel in from the left and centred in height: a button of 16 in a cell of 20 sits 2
    // below its top.
    FCellButton->move(cell.left() + 1, cell.top() + (cell.height() - FCellButton->height()) / 2);
    FCellButton->show();
    FCellButton->raise();
}

void TkxCellGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The view moved its pixels, the fixed cells with them: they are drawn again where they stay.
    if ((dx && FFixedCols > 0) || (dy && FFixedRows > 0))
        viewport()->update();
    PlaceCellButton();
}

void TkxCellGrid::updateGeometries()
{
    // The base class works out steps of its own, so the grid sets its steps after it.
    QTableView::updateGeometries();
    // A step of the scroll bars is a column or a row.
    horizontalScrollBar()->setSingleStep(std::max(1, FDefaultColWidth));
    verticalScrollBar()->setSingleStep(std::max(1, FDefaultRowHeight));
    PlaceCellButton();
}

// --- fixed cells that stay in view ---------------------------------------------------------------------

int TkxCellGrid::FrozenWidth() const
{
    // The strip on the left that doesn't scroll, in pixels as shown, so widened columns count at
    // their full width and hidden ones not at all.
    int width = 0;
    for (int c = 0; c < FFixedCols && c < FColCount; ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    return width;
}

int TkxCellGrid::FrozenHeight() const
{
    int height = 0;
    for (int r = 0; r < FFixedRows && r < FRowCount; ++r)
        if (!isRowHidden(r))
            height += rowHeight(r);
    return height;
}

// Turns a point on screen into the one the view expects. With 40 pixels fixed and 100 scrolled
// away, x = 10 becomes -90, where the view finds the first column; points right of the strip stay
// as they are. Each direction is treated by itself.
QPoint TkxCellGrid::ScrolledPoint(const QPoint& point) const
{
    QPoint p = point;
    if (p.x() >= 0 && p.x() < FrozenWidth())
        p.rx() -= horizontalOffset();
    if (p.y() >= 0 && p.y() < FrozenHeight())
        p.ry() -= verticalOffset();
    return p;
}

// The counterpart of ScrolledPoint: the view places a fixed column at -100 after scrolling 100
// pixels, and adding the offset brings it back to 0. Painting, repainting and the cell button all
// get their places from here.
QRect TkxCellGrid::visualRect(const QModelIndex& index) const
{
    QRect rect = QTableView::visualRect(index);
    if (!index.isValid() || rect.isNull())
        return rect;
    if (index.column() < FFixedCols)
        rect.translate(horizontalOffset(), 0);
    if (index.row() < FFixedRows)
        rect.translate(0, verticalOffset());
    return rect;
}

QModelIndex TkxCellGrid::indexAt(const QPoint& point) const
{
    return QTableView::indexAt(ScrolledPoint(point));
}

void TkxCellGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Noted before the base class scrolls, so that a fixed column or row can have its direction
    // put back.
    const int left = horizontalScrollBar()->value();
    const int top = verticalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A fixed column or row is always in view: the grid scrolls only along the other way.
    if (index.column() < FFixedCols)
        horizontalScrollBar()->setValue(left);
    if (index.row() < FFixedRows)
        verticalScrollBar()->setValue(top);
    // The view brought the cell into the viewport; it must also come out from under the fixed cells.
    const QRect rect = visualRect(index);
    const int width = FrozenWidth();
    // With 40 pixels fixed and the cell's left edge at 25, the bar goes back by 15 and the cell
    // starts just beside the fixed columns.
    if (index.column() >= FFixedCols && rect.left() < width)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (width - rect.left()));
    const int height = FrozenHeight();
    if (index.row() >= FFixedRows && rect.top() < height)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (height - rect.top()));
}

void TkxCellGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // Unscrolled, the view drew the fixed cells where they belong.
    const int width = horizontalOffset() > 0 ? FrozenWidth() : 0;
    const int height = verticalOffset() > 0 ? FrozenHeight() : 0;
    if (width == 0 && height == 0)
        return;
    // The base class has finished its own painting by now; the fixed cells are drawn over the
    // scrolled ones that ran beneath them.
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor lines = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const int line = showGrid() ? 1 : 0;
    // The viewport as far as the cells reach: below the last row and right of the last column the
    // view stays empty.
    const QRect view = viewport()->rect().intersected(
        QRect(0, 0, horizontalHeader()->length() - horizontalOffset(), verticalHeader()->length() - verticalOffset()));
    // Draws the cells of the given columns and rows that fall in an area of the viewport: the grid's
    // lines are the area's fill showing between them.
    const auto paintArea = [&](const QRect& area, int firstCol, int lastCol, int firstRow, int lastRow) {
        // Only the part that needs painting is touched, so a small update doesn't draw every fixed
        // cell again.
        const QRegion clip = event->region().intersected(area);
        if (clip.isEmpty() || firstCol < 0 || firstRow < 0)
            return;
        painter.save();
        painter.setClipRegion(clip);
        painter.fillRect(area, showGrid() ? lines : palette().color(QPalette::Base));
        QList<QPoint> spans;
        for (int r = firstRow; r <= lastRow && r < FRowCount; ++r) {
            if (isRowHidden(r))
                continue;
            for (int c = firstCol; c <= lastCol && c < FColCount; ++c) {
                if (isColumnHidden(c))
                    continue;
                const QModelIndex index = FModel->index(r, c);
                const QRect rect = visualRect(index);
                if (!rect.isValid() || !rect.intersects(area))
                    continue;
                // A merged cell is drawn once.
                if (columnSpan(r, c) > 1 || QTableView::rowSpan(r, c) > 1) {
                    // Each cell of a merge reports the rectangle of the whole merge, so its top
                    // left corner tells whether it has been drawn.
                    if (spans.contains(rect.topLeft()))
                        continue;
                    spans << rect.topLeft();
                }
                // Leaves one pixel free at the right and bottom, where the fill shows through as
                // the grid line.
                option.rect = rect.adjusted(0, 0, -line, -line);
                itemDelegate()->paint(&painter, option, index);
            }
        }
        painter.restore();
    };
    // No column or row is found when the area reaches past the last one; the last one is then
    // meant.
    const auto lastOf = [](int found, int count) { return found < 0 ? count - 1 : found; };
    if (height > 0) {
        // The fixed rows over the scrolled columns (and over the fixed ones while they do not scroll).
        const QRect area(width, 0, view.width() - width, height);
        paintArea(area, std::max(0, columnAt(area.left())), lastOf(columnAt(area.right()), FColCount), 0, FFixedRows - 1);
    }
    if (width > 0) {
        const QRect area(0, height, width, view.height() - height);
        paintArea(area, 0, FFixedCols - 1, std::max(0, rowAt(area.top())), lastOf(rowAt(area.bottom()), FRowCount));
    }
    // Where both strips meet, scrolled cells of each would show, so the corner is drawn last. With
    // only one direction scrolled, the strip for it already covers the corner.
    if (width > 0 && height > 0)
        paintArea(QRect(0, 0, width, height), 0, FFixedCols - 1, 0, FFixedRows - 1);
}

// --- scrolling -----------------------------------------------------------------------------------------------

int TkxCellGrid::LeftCol() const
{
    // The first unfixed column at the edge of the fixed strip, even if part of it is scrolled
    // under. When nothing lies there, the first unfixed column is the answer.
    const int col = horizontalHeader()->logicalIndexAt(FrozenWidth());
    return col < 0 ? std::min(FFixedCols, FColCount - 1) : std::max(col, FFixedCols);
}

void TkxCellGrid::SetLeftCol(int col)
{
    col = std::clamp(col, FFixedCols, FColCount - 1);
    // With a fixed column of 40 and others of 60, column 3 starts at 160 and the bar is set to
    // 120, which puts it right beside the fixed one. Near the end the bar's maximum may stop it
    // earlier.
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(col) - FrozenWidth());
}

int TkxCellGrid::TopRow() const
{
    const int row = verticalHeader()->logicalIndexAt(FrozenHeight());
    return row < 0 ? std::min(FFixedRows, FRowCount - 1) : std::max(row, FFixedRows);
}

void TkxCellGrid::SetTopRow(int row)
{
    // Fixed rows can't be the top row, so a smaller number means the first unfixed row; the range
    // is valid because at least one row always stays unfixed.
    row = std::clamp(row, FFixedRows, FRowCount - 1);
    verticalScrollBar()->setValue(verticalHeader()->sectionPosition(row) - FrozenHeight());
}
