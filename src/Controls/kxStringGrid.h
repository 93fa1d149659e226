#pragma once

#include "src/Controls/CellGrid.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Graphics.h"

#include <QPoint>

class TkxGlobalForm;

using TCellExitEvent = std::function<void(TObject* Sender, int OldCol, int OldRow, int NewCol, int NewRow, bool& Accept)>;
using TCellEnterEvent = std::function<void(TObject* Sender, int OldCol, int OldRow, int NewCol, int NewRow, bool& Accept)>;

// How one cell of the text grid is drawn: its fill and font, the text shown (formatted by its
// column's pattern) and the marks around it.
struct TkxCellLook {
    bool Drawn = true;          // false: the column's pattern cannot show the cell
    bool Fixed = false;
    bool ReadOnly = false;
    TColor Fill = clWindow;
    TFont Font;
    QString Text;               // fixed cells: "~" already turned into line breaks
    bool Wrapped = false;       // a title of several lines
    TAlignment Alignment = taLeftJustify;
    bool EllipsisButton = false; // an editable cell of the ellipsis column
    bool LineBelow = false;     // the last row of a band, with DrawLineAtSectionBottom
};

// The editable text grid of the livestock wizard pages, weather entry and similar forms: a titled
// header row, read-only columns and cells, a display and entry pattern per column ("%.2f", "%d",
// "%s") with a fixed accepted range for the numeric ones, optional banded colours, an optional
// ellipsis button column and a block sum. A typed entry that breaks its column's pattern is refused:
// the cell keeps the text it had when editing began. Colours and fonts come from the current scheme
// when a form styling component is attached.
class TkxStringGrid : public TkxCellGrid {
public:
    explicit TkxStringGrid(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TkxStringGrid"); }

    const TStringList& Titles() const { return FTitles; }
    void SetTitles(const TStringList& titles);
    TAlignment TitleAlign() const { return FTitleAlign; }
    void SetTitleAlign(TAlignment align);
    TAlignment DataAlignment() const { return FDataAlignment; }
    void SetDataAlignment(TAlignment align);
    int TitleLineheight() const { return FTitleLineheight; }
    void SetTitleLineheight(int height);
    const TStringList& ReadOnlyColumns() const { return FReadOnlyColumns; }
    void SetReadOnlyColumns(const TStringList& columns);
    const TStringList& ReadOnlyCells() const { return FReadOnlyCells; }
    void SetReadOnlyCells(const TStringList& cells);
    const TStringList& ColumnFormats() const { return FColumnFormats; }
    void SetColumnFormats(const TStringList& formats);
    TkxGlobalForm* kxGlobalForm() const { return FkxGlobalForm; }
    void SetkxGlobalForm(TkxGlobalForm* styling);
    bool AlternateColours() const { return FAlternateColours; }
    void SetAlternateColours(bool on);
    quint16 AlternateFrequency() const { return FAlternateFrequency; }
    void SetAlternateFrequency(quint16 rows);
    // The same: the rows of a band (banded colours and the lines under the bands show with
    // AlternateColours and DrawLineAtSectionBottom).
    void SetFrequency(quint16 rows) { SetAlternateFrequency(rows); }
    TColor Colour1() const { return FColour1; }
    void SetColour1(TColor colour);
    TColor Colour2() const { return FColour2; }
    void SetColour2(TColor colour);
    TColor EmptyReadOnlyColour() const { return FEmptyReadOnlyColour; }
    void SetEmptyReadOnlyColour(TColor colour);
    bool DrawLineAtSectionBottom() const { return FDrawLineAtSectionBottom; }
    void SetDrawLineAtSectionBottom(bool on);
    int EllipseColumn() const { return FEllipseColumn; }
    void SetEllipseColumn(int col);
    int EllipseWidth() const { return FEllipseWidth; }
    void SetEllipseWidth(int width);
    double MinNumber = -99999999;
    double MaxNumber = 99999999;

    TCellExitEvent OnCellExit;
    // Kept for the forms that set it; the grid never fires it.
    TCellEnterEvent OnCellEnter;
    TNotifyEvent OnEllipseClick;

    // The sum of the block's cells read as numbers (empty and other texts count 0).
    double SumBlock(int left, int top, int right, int bottom) const;
    // Whether the text may stand in the column: see the column's pattern and the number range.
    bool ValidEntry(int col, const QString& text) const;
    // Asks OnCellExit about leaving the grid's current cell (Accept true without a handler).
    bool CanCellExit();
    // Closes the in-place editor and makes the cell current.
    void SetFocusToCell(int col, int row);
    // The trimmed pattern of a column ("%s" when it has none).
    QString ColumnFormat(int col) const;
    bool IsReadOnlyCell(int col, int row) const;
    bool IsEditableCell(int col, int row) const { return !IsReadOnlyCell(col, row); }
    // Band of a row (0 or 1) and whether the row ends its band.
    int Band(int row) const;
    bool EndsBand(int row) const;
    // How a cell is drawn now.
    TkxCellLook CellLook(int col, int row, TkxCellStates state = 0) const;
    // The ellipsis button's area of a cell, empty for cells without one.
    QRect EllipsisRect(int col, int row) const;
    // The text saved when editing of the current cell began.
    const QString& SavedText() const { return FSavedText; }
    QPoint LastAcceptedCell() const { return QPoint(FLastCol, FLastRow); }

    void Loaded() override;
    // Under a styling component the grid keeps drawing its cells itself, in the scheme's colours (as
    // with kxGlobalForm set), and lets the component's OnStringGridDrawCell change each cell's look.
    void HookStyledDrawing(TkxGlobalForm* styling) override;
    bool SelectCell(int col, int row) override;
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state) override;
    void SetEditText(int col, int row, const QString& value) override;
    void KeyPress(QChar& key) override;
    void EditorStarted() override;
    void GridMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void GridMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void WriteTitles();
    bool InEllipsis(int col, int row, int x, int y) const;
    void Repaint() { viewport()->update(); }

    TStringList FTitles;
    TAlignment FTitleAlign = taLeftJustify;
    TAlignment FDataAlignment = taLeftJustify;
    int FTitleLineheight = 24;
    TStringList FReadOnlyColumns;
    TStringList FReadOnlyCells;
    TStringList FColumnFormats;
    TkxGlobalForm* FkxGlobalForm = nullptr;
    bool FAlternateColours = false;
    quint16 FAlternateFrequency = 2;
    TColor FColour1 = clWindow;
    TColor FColour2 = clWindow;
    TColor FEmptyReadOnlyColour = -1;
    bool FDrawLineAtSectionBottom = false;
    int FEllipseColumn = -1;
    int FEllipseWidth = -1;
    TFont FTitleFont;
    TFont FReadOnlyFont;
    TFont FDataFont;
    int FPressedCol = -1;
    int FPressedRow = -1;
    bool FButtonDown = false;
    int FLastCol = -1;
    int FLastRow = -1;
    QString FSavedText;
    bool FSettingText = false;
};
