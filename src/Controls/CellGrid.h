#pragma once

#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Layout.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

class QLineEdit;
class QPainter;
class QToolButton;
class TkxCellGridModel;
class TkxCellGridDelegate;

// How a cell of a cell grid is being drawn.
enum TkxCellState : unsigned { csSelected = gdSelected, csFocused = gdFocused, csFixed = gdFixed };
using TkxCellStates = unsigned;

// Draws one cell of a grid on its Canvas(): the cell's column, row, rectangle and state.
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const QRect& Rect, TkxCellStates State)>;

// How a cell is drawn by the grid: its fill, its text's colour and weight, its alignment and a line
// along its left edge. What a handler leaves unset keeps the grid's own look.
struct TCellStyle {
    TColor Fill = clNone;
    TColor FontColor = clNone;
    bool Bold = false;
    int Alignment = -1; // taLeftJustify, taRightJustify or taCenter; -1 left
    TColor LeftLine = clNone;
};
using TGetCellStyleEvent = std::function<void(int ACol, int ARow, TkxCellStates State, TCellStyle& Style)>;

class TkxCellGrid;
// A drag between grids: the grid the drag began on and the point of the grid it is over or dropped on.
using TCellDragOverEvent = std::function<bool(TkxCellGrid* Source, int X, int Y)>;
using TCellDragDropEvent = std::function<void(TkxCellGrid* Source, int X, int Y)>;

// The grid under the library's own grids (the editable text grid and the month calendar): cells of
// text addressed by column and row from 0, of which the first FixedCols columns and FixedRows rows are
// fixed (titles: never current). The current cell (Col, Row) moves with the mouse and the keys, every
// move asked of SelectCell first and followed by Click (OnClick) when the user made it; with Editing a cell is edited in place: the in-place editor starts
// on a typed key, F2 or a double-click, takes its text from GetEditText and hands every change of its
// text to SetEditText. Each cell is drawn by DrawCell, which derived grids replace; a form that sets
// OnDrawCell draws the cells itself instead (after the plain drawing while DefaultDrawing is on).
//
// Besides: cells merged over several columns and rows (drawn as one, at the first cell); texts with
// bold runs ("<B>Totals</B>") and line breaks when MarkupText is on; each cell's colours, weight and
// alignment from OnGetCellStyle; hints per cell; a drag from a cell to a cell of this or another grid
// of the window (OnCanStartDrag, OnDragOver, OnDragDrop); a small button inside one cell.
class TkxCellGrid : public QTableView, public TControl, public IStyledStringGrid, public TMeasuredCells {
public:
    explicit TkxCellGrid(QWidget* parent = nullptr, const QString& name = QString());
    ~TkxCellGrid() override;
    QString ClassName() const override { return QStringLiteral("TkxCellGrid"); }

    int ColCount() const { return FColCount; }
    void SetColCount(int count);
    int RowCount() const { return FRowCount; }
    // The grid holds no entries: its one row below the titles is empty (a string grid keeps one row
    // for an empty list). That row is not shown as chosen.
    bool EmptyList() const;
    void SetRowCount(int count);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int count);
    bool IsFixed(int col, int row) const { return col < FFixedCols || row < FFixedRows; }
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int height);
    // A column is at least as wide as the texts of its cells need (a width given by code is the least
    // width); a column of no width stays hidden.
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int CellWidthNeeded(int col, int row) const override;
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int width);
    bool Editing() const { return FEditing; }
    void SetEditing(bool editing);
    void SetShowScrollBars(bool show);
    // Tab and Shift+Tab move to the next and previous cell (the grid's OnKeyDown sees them first and
    // may take them) instead of leaving the grid.
    bool TabKeys() const { return FTabKeys; }
    void SetTabKeys(bool on);
    // The fill of the cells that are not fixed.
    void SetColor(TColor color) override;
    // The fill of the fixed cells.
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor color);
    // Whether a cell is filled and its text drawn before OnDrawCell.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool on);
    // The painter of the cell being drawn, for OnDrawCell (nullptr outside drawing).
    QPainter* Canvas() const { return FCanvas; }
    TDrawCellEvent OnDrawCell;

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    // A text as shown: without its bold marks and with line breaks as blanks (with MarkupText).
    QString PlainText(const QString& text) const;
    // Many cells written at once: between BeginUpdate and EndUpdate (the pairs nest) no cell tells the
    // view that it changed and no column is widened; EndUpdate shows them all and sizes the columns once.
    void BeginUpdate();
    void EndUpdate();
    // Every cell's text and object cleared.
    void ClearCells();

    // --- merged cells, marked-up texts, looks and hints -------------------------------------------------
    // The cell and the colSpan x rowSpan cells from it show as one (a span of 1 x 1 undoes a merge).
    void MergeCells(int col, int row, int colSpan, int rowSpan);
    void ClearMerges();
    int ColSpan(int col, int row) const;
    int RowSpan(int col, int row) const;
    // Cell texts with "<B>" ... "</B>" drawn bold and "\r\n" as line breaks.
    bool MarkupText() const { return FMarkupText; }
    void SetMarkupText(bool on);
    TGetCellStyleEvent OnGetCellStyle;
    // The hint of a cell (marked up as the texts are), shown when the mouse rests on it.
    std::function<QString(int ACol, int ARow)> OnGetCellHint;
    // Draws a marked-up text in the rectangle, aligned (taLeftJustify, taRightJustify or taCenter).
    void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int alignment, bool bold) const;

    // --- editing ------------------------------------------------------------------------------------------
    // Whether a cell that is not fixed may be edited (all of them without a handler).
    std::function<bool(int ACol, int ARow)> OnCanEditCell;
    // The in-place editor of the cell closed with its text kept (Enter, Tab, a click elsewhere).
    std::function<void(int ACol, int ARow)> OnEditDone;
    // The current cell moved to the column and row.
    std::function<void(int ACol, int ARow)> OnCellMoved;

    // --- dragging between grids ------------------------------------------------------------------------------
    // A left press on a cell the handler accepts begins a drag once the mouse has moved the usual
    // distance; releasing it over a grid of the window asks that grid's OnDragOver and then runs its
    // OnDragDrop, given this grid and the point in the target's cells.
    std::function<bool(int ACol, int ARow)> OnCanStartDrag;
    TCellDragOverEvent OnDragOver;
    TCellDragDropEvent OnDragDrop;
    // The cell the running drag began on (-1, -1 when none runs from this grid).
    int DragCol() const { return FDragCol; }
    int DragRow() const { return FDragRow; }
    bool Dragging() const;

    // --- a button inside a cell ---------------------------------------------------------------------------------
    // Shows the button at the left of the cell, vertically centred; it follows the cell as the grid
    // scrolls and is hidden while the cell is out of view.
    void ShowCellButton(int col, int row, const QString& caption, int width, int height);
    void HideCellButton();
    QToolButton* CellButton() const { return FCellButton; }
    TNotifyEvent OnCellButtonClick;

    // --- scrolling ----------------------------------------------------------------------------------------------
    // The fixed columns and rows stay in place while the others scroll under them (titles and row
    // names stay in view). The first column and row in view beside them (never a fixed one); setting
    // them scrolls the grid.
    int LeftCol() const;
    void SetLeftCol(int col);
    int TopRow() const;
    void SetTopRow(int row);
    TNotifyEvent OnTopLeftChanged;
    TObject* Objects(int col, int row) const;
    void SetObjects(int col, int row, TObject* object);

    // The current cell. SetCol/SetRow ask SelectCell first; MoveCurrent does not.
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    void SetCol(int col) { FocusCell(col, FRow); }
    void SetRow(int row) { FocusCell(FCol, row); }
    void MoveCurrent(int col, int row);
    void FocusCell(int col, int row);

    // The rectangle of a cell in the viewport, and the cell under a point of it (-1 outside); a fixed
    // cell is where it stays, over the scrolled cells.
    QRect CellRect(int col, int row) const;
    void MouseToCell(int x, int y, int& col, int& row) const;
    void InvalidateCell(int col, int row);

    bool EditorMode() const { return bool(FEditor); }
    void ShowEditor();
    void HideEditor();
    // The in-place editor while a cell is edited, nullptr otherwise.
    QLineEdit* InplaceEditor() const { return FEditor; }

    // Draws a cell as the grid does: OnDrawCell when it is set, else DrawCell.
    void PaintCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state);

    // --- the steps derived grids replace ------------------------------------------------------
    virtual bool SelectCell(int col, int row);
    // Draws the cell; the default fills it and draws its text, fixed cells as a button face.
    virtual void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state);
    virtual QString GetEditText(int col, int row) { return Cells(col, row); }
    virtual void SetEditText(int col, int row, const QString& value) { SetCells(col, row, value); }
    // The choices a cell is edited from: when not empty the in-place editor drops them down as it
    // opens (again with F4 or Alt+Down), typing still allowed. OnGetPickList answers when it is set.
    virtual QStringList PickList(int col, int row) const;
    std::function<QStringList(int ACol, int ARow)> OnGetPickList;
    // Keys of the grid and of its in-place editor; clearing the key swallows it.
    virtual void KeyDown(Word& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    // The in-place editor started on the current cell.
    virtual void EditorStarted() {}
    virtual void GridMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void GridMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The pointer moved over the cells (while a button is held, outside a drag).
    virtual void GridMouseMove(TShiftState shift, int x, int y);
    // The cell may be edited: not fixed, and OnCanEditCell agrees.
    virtual bool CanEditCell(int col, int row) const;
    // Escape and Enter belong to the in-place editor while it is open.
    bool WantsKey(Word key) const override;

    // --- as a string grid of a styled form ---------------------------------------------------------
    int StyledColCount() const override { return ColCount(); }
    int StyledColWidth(int col) const override { return ColWidths(col); }
    void SetStyledColWidth(int col, int width) override { SetColWidths(col, width); }
    int StyledFixedRows() const override { return FixedRows(); }
    int TitleRows() const override { return FixedRows(); }
    void SetStyledFixedColor(TColor color) override { SetFixedColor(color); }
    QString StyledCellText(int col, int row) const override { return Cells(col, row); }
    // The styling component draws the cells from now on (OnDrawCell, without the default drawing),
    // until it goes.
    void HookStyledDrawing(TkxGlobalForm* styling) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;

public:
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Runs a key through KeyDown and KeyPress; true when they swallowed it.
    bool FilterKey(QKeyEvent* event);
    // The styling component that draws the cells went: the grid draws them itself again.
    void Notification(TComponent* component, TOperation operation) override;
    TkxGlobalForm* FStyling = nullptr;

private:
    friend class TkxCellGridModel;
    friend class TkxCellGridDelegate;
    struct Cell {
        QString Text;
        TObject* Object = nullptr;
    };
    void Resize();
    void ApplySizes();
    // The width a column is shown at: its given width, grown to its cells' texts.
    int ShownWidth(int col) const;
    void EditorCreated(QLineEdit* editor);
    // The grid of the window under a point of the screen (this one or another), nullptr when none.
    TkxCellGrid* GridAt(const QPoint& global) const;
    void FinishDrag(const QPoint& global);
    void PlaceCellButton();
    // The width of the fixed columns and the height of the fixed rows, which stay in view.
    int FrozenWidth() const;
    int FrozenHeight() const;
    // A point of the viewport as the scrolled view places the cells: a point over a fixed column or
    // row is moved to where that column or row would have scrolled.
    QPoint ScrolledPoint(const QPoint& point) const;
    void AttachPickList(QLineEdit* editor);
    static void DropPickList(QLineEdit* editor);

    TkxCellGridModel* FModel;
    QPointer<QLineEdit> FEditor;
    std::vector<std::vector<Cell>> FCells;
    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    bool FEditing = false;
    bool FTabKeys = false;
    TColor FFixedColor = clBtnFace;
    bool FDefaultDrawing = true;
    QPainter* FCanvas = nullptr;
    int FCol = 1;
    int FRow = 1;
    bool FMoving = false;
    bool FPressed = false;
    bool FMarkupText = false;
    int FUpdateCount = 0;
    QString FEditStartText;
    int FEditCol = -1;
    int FEditRow = -1;
    int FDragCol = -1;
    int FDragRow = -1;
    bool FDragPending = false;
    QPoint FDragPress;
    QToolButton* FCellButton = nullptr;
    int FButtonCol = -1;
    int FButtonRow = -1;
};
