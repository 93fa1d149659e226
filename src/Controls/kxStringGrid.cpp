// The editable text grid.

#include "src/Controls/kxStringGrid.h"

#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

namespace {

// Draws, validates and edits a grid of text cells on top of TkxCellGrid. A change of cell goes
// through SelectCell, which refuses read-only cells, puts back an entry that breaks its column's
// format and asks the exit event before it records the new cell. The text found when editing began
// is kept in FSavedText, and every rejected entry falls back on it. Painting turns a cell into a
// TkxCellLook, lets the styling form change it and only then draws. Mouse press and release work
// as a pair to operate the ellipsis button.
TFont BlackFont(const QFont& font)
{
    return TFont::FromQFont(font, clBlack);
}

Qt::Alignment HorizontalAlignment(TAlignment a)
{
    return a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

void DrawButtonFace(QPainter& painter, const QRect& rect, const QColor& face, bool sunk)
{
    painter.fillRect(rect, face);
    QRect r = rect;
    DrawBevel(painter, r, sunk ? bvLowered : bvRaised, 1);
}

} // namespace

TkxStringGrid::TkxStringGrid(QWidget* parent, const QString& name)
    : TkxCellGrid(parent, name)
{
    FReadOnlyFont = BlackFont(font());
    FDataFont = FReadOnlyFont;
    // The titles are drawn on navy: in black they could not be read.
    FTitleFont = FReadOnlyFont;
    FTitleFont.Color = clWhite;
    SetRowHeights(0, FTitleLineheight);
    // The grid draws every cell itself; a form's OnDrawCell replaces that drawing.
    SetDefaultDrawing(false);
}

// --- properties --------------------------------------------------------------------------------------

void TkxStringGrid::WriteTitles()
{
    // Titles live in row 0 as ordinary cell text. Titles beyond the last column are ignored, and
    // columns beyond the last title keep their text.
    for (int i = 0; i < FTitles.Count() && i < ColCount(); ++i)
        SetCells(i, 0, FTitles[i]);
}

void TkxStringGrid::SetTitles(const TStringList& titles)
{
    FTitles.Assign(titles);
    WriteTitles();
}

void TkxStringGrid::Loaded()
{
    TkxCellGrid::Loaded();
    // WriteTitles reaches only the columns that exist when it is called, so the titles are written
    // again once loading is done.
    if (FTitles.Count() > 0)
        WriteTitles();
}

void TkxStringGrid::SetTitleAlign(TAlignment align)
{
    FTitleAlign = align;
    if (FTitles.Count() > 0)
        Repaint();
}

void TkxStringGrid::SetDataAlignment(TAlignment align)
{
    if (align == FDataAlignment)
        return;
    FDataAlignment = align;
    Repaint();
}

void TkxStringGrid::SetTitleLineheight(int height)
{
    if (height == RowHeights(0))
        return;
    SetRowHeights(0, height);
    FTitleLineheight = height;
    Repaint();
}

void TkxStringGrid::SetReadOnlyColumns(const TStringList& columns)
{
    // A caller may change the grid's own list in place and pass it back; then there is nothing to
    // copy, only cells to redraw.
    if (&columns != &FReadOnlyColumns)
        FReadOnlyColumns.Assign(columns);
    Repaint();
}

void TkxStringGrid::SetReadOnlyCells(const TStringList& cells)
{
    if (&cells != &FReadOnlyCells)
        FReadOnlyCells.Assign(cells);
    Repaint();
}

void TkxStringGrid::SetColumnFormats(const TStringList& formats)
{
    // An empty list does not clear the formats; those already set stay in force.
    if (formats.Count() == 0)
        return;
    FColumnFormats.Assign(formats);
    Repaint();
}

void TkxStringGrid::SetkxGlobalForm(TkxGlobalForm* styling)
{
    if (!styling || styling == FkxGlobalForm)
        return;
    FkxGlobalForm = styling;
    Repaint();
}

void TkxStringGrid::HookStyledDrawing(TkxGlobalForm* styling)
{
    if (!styling)
        return;
    // Asks to be told when the form is destroyed, so that Notification can drop the pointer. A
    // styling form that is already set is not replaced.
    FreeNotification(styling);
    if (!FkxGlobalForm)
        SetkxGlobalForm(styling);
}

void TkxStringGrid::Notification(TComponent* component, TOperation operation)
{
    // CellLook tests this pointer and DrawCell calls through it, so it has to be cleared before
    // the next paint.
    if (operation == opRemove && component == FkxGlobalForm) {
        FkxGlobalForm = nullptr;
        Repaint();
    }
    TkxCellGrid::Notification(component, operation);
}

void TkxStringGrid::SetAlternateColours(bool on)
{
    if (on == FAlternateColours)
        return;
    FAlternateColours = on;
    Repaint();
}

void TkxStringGrid::SetAlternateFrequency(quint16 rows)
{
    if (rows == FAlternateFrequency)
        return;
    FAlternateFrequency = rows;
    Repaint();
}

void TkxStringGrid::SetColour1(TColor colour)
{
    FColour1 = colour;
    // The two colours are used only while alternate colours are on, so otherwise no repaint is
    // due.
    if (FAlternateColours)
        Repaint();
}

void TkxStringGrid::SetColour2(TColor colour)
{
    FColour2 = colour;
    if (FAlternateColours)
        Repaint();
}

void TkxStringGrid::SetEmptyReadOnlyColour(TColor colour)
{
    if (colour == FEmptyReadOnlyColour)
        return;
    FEmptyReadOnlyColour = colour;
    Repaint();
}

void TkxStringGrid::SetDrawLineAtSectionBottom(bool on)
{
    if (on == FDrawLineAtSectionBottom)
        return;
    FDrawLineAtSectionBottom = on;
    Repaint();
}

void TkxStringGrid::SetEllipseColumn(int col)
{
    if (col == FEllipseColumn)
        return;
    FEllipseColumn = col;
    if (col >= 0)
        Repaint();
}

void TkxStringGrid::SetEllipseWidth(int width)
{
    if (width == FEllipseWidth)
        return;
    FEllipseWidth = width;
    Repaint();
}

// --- rules of the cells ------------------------------------------------------------------------------

QString TkxStringGrid::ColumnFormat(int col) const
{
    // Columns past the end of the list count as text. A blank entry comes back empty: ValidEntry
    // then accepts any text, while CellLook marks the cell as not drawn.
    if (col >= 0 && col < FColumnFormats.Count())
        return Trim(FColumnFormats[col]);
    return QStringLiteral("%s");
}

bool TkxStringGrid::IsReadOnlyCell(int col, int row) const
{
    // Entries are compared as text: "3" locks column 3, and "3,5" locks the cell in column 3, row
    // 5. The column comes first and there is no space after the comma.
    return FReadOnlyColumns.IndexOf(QString::number(col)) >= 0
        || FReadOnlyCells.IndexOf(QStringLiteral("%1,%2").arg(col).arg(row)) >= 0;
}

// Both corners are included. Cells that do not parse as a number, such as empty ones, add nothing,
// and a block with reversed bounds sums to 0.
double TkxStringGrid::SumBlock(int left, int top, int right, int bottom) const
{
    double sum = 0;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            double v = 0;
            if (TryStrToFloat(Trim(Cells(c, r)), v))
                sum += v;
        }
    return sum;
}

bool TkxStringGrid::ValidEntry(int col, const QString& text) const
{
    const QString t = Trim(text);
    if (t.isEmpty())
        return true;
    QString pattern = ColumnFormat(col);
    if (!pattern.contains(QLatin1Char('%')))
        pattern = QStringLiteral("%s");
    if (pattern.contains(QLatin1Char('s')))
        return true;
    const bool isFloat = pattern.contains(QLatin1Char('f'));
    if (!isFloat && !pattern.contains(QLatin1Char('d')))
        return false;
    // A lone sign or decimal separator is no number yet, but it has to pass because entries are
    // checked while they are still being typed. The sign is allowed only if the range reaches
    // below zero.
    if (t == QLatin1String("-"))
        return MinNumber < 0;
    if (t == QString(FormatSettings.DecimalSeparator))
        return isFloat;
    double v = 0;
    if (!TryStrToFloat(t, v))
        return false;
    return MinNumber <= v && v <= MaxNumber;
}

bool TkxStringGrid::CanCellExit()
{
    // Starts as true, so a grid without a handler lets every cell be left. The handler gets the
    // last accepted cell first, then the current one.
    bool accept = true;
    if (OnCellExit)
        OnCellExit(this, FLastCol, FLastRow, Col(), Row(), accept);
    return accept;
}

void TkxStringGrid::SetFocusToCell(int col, int row)
{
    HideEditor();
    if (FLastCol >= 0 && FLastRow >= 0)
        InvalidateCell(FLastCol, FLastRow);
    MoveCurrent(col, row);
}

// Decides whether the grid may go to a cell and, if so, moves there itself. The target is tested
// first, then the text of the cell being left, and the exit event comes last, so a handler is
// never asked about a move that is refused anyway.
bool TkxStringGrid::SelectCell(int col, int row)
{
    if (FEllipseColumn >= 0 && FEllipseWidth > 0 && col == FEllipseColumn) {
        InvalidateCell(col, row); // the cell is drawn as a button
        return false;
    }
    if (IsReadOnlyCell(col, row))
        return false;
    // The cell being left holds an invalid entry: the focus returns to it and its saved text is
    // put back.
    if (FLastCol >= 0 && FLastRow >= 0 && !ValidEntry(FLastCol, Cells(FLastCol, FLastRow))) {
        SetFocusToCell(FLastCol, FLastRow);
        SetCells(FLastCol, FLastRow, FSavedText);
        return false;
    }
    // Starts as false, so that only a CanCellExit that ran to its end can accept the move.
    bool accepted = false;
    SafeEvent(this, [&] { accepted = CanCellExit(); });
    if (accepted) {
        FLastCol = col;
        FLastRow = row;
    } else {
        // On refusal the target becomes the last accepted cell, and the call below takes the focus
        // back there.
        col = FLastCol;
        row = FLastRow;
    }
    if (col >= 0 && row >= 0)
        SetFocusToCell(col, row);
    return accepted;
}

// --- editing -----------------------------------------------------------------------------------------

void TkxStringGrid::EditorStarted()
{
    FSavedText = Cells(Col(), Row());
}

void TkxStringGrid::SetEditText(int col, int row, const QString& value)
{
    // The flag is up while this class itself puts text into the editor; that change must not be
    // validated and stored as if it had been typed.
    if (FSettingText)
        return;
    if (ValidEntry(col, value)) {
        SetCells(col, row, value);
        return;
    }
    // The entry breaks the column's pattern: the cell keeps the text it had when editing began,
    // and the editor shows it again.
    SetCells(col, row, FSavedText);
    // The editor shows the current cell only, so it is left alone when the rejected text belongs
    // to another one.
    if (QLineEdit* editor = InplaceEditor(); editor && col == Col() && row == Row()) {
        FSettingText = true;
        editor->setText(FSavedText);
        editor->setModified(false);
        editor->selectAll();
        FSettingText = false;
        QApplication::beep();
    }
}

void TkxStringGrid::KeyPress(QChar& key)
{
    QLineEdit* editor = InplaceEditor();
    // Escape undoes the edit only while the editor holds changes. The key is then cleared and the
    // modified mark removed, so a second Escape is not taken here.
    if (key == QChar(27) && editor && editor->isModified()) {
        SetCells(Col(), Row(), FSavedText);
        FSettingText = true;
        editor->setText(FSavedText);
        FSettingText = false;
        editor->setModified(false);
        editor->selectAll();
        key = QChar();
        return;
    }
    // This looks at the text already stored, before the new key adds to it. If that text is
    // invalid, the saved text returns and the key is dropped.
    if (!ValidEntry(Col(), Cells(Col(), Row()))) {
        SetCells(Col(), Row(), FSavedText);
        key = QChar();
    }
}

// --- the ellipsis button -----------------------------------------------------------------------------

QRect TkxStringGrid::EllipsisRect(int col, int row) const
{
    if (FEllipseWidth <= 0 || col != FEllipseColumn || IsFixed(col, row) || IsReadOnlyCell(col, row))
        return QRect();
    const QRect cell = CellRect(col, row);
    // QRect::right() is the last pixel inside the cell, hence the + 1. A cell from 100 to 179 with
    // a button 16 wide gives 164 to 179.
    return QRect(cell.right() - FEllipseWidth + 1, cell.top(), FEllipseWidth, cell.height());
}

bool TkxStringGrid::InEllipsis(int col, int row, int x, int y) const
{
    const QRect r = EllipsisRect(col, row);
    return r.isValid() && r.contains(x, y);
}

void TkxStringGrid::GridMouseDown(TMouseButton, TShiftState, int x, int y)
{
    int col = -1;
    int row = -1;
    MouseToCell(x, y, col, row);
    if (col < 0 || row < 0 || IsFixed(col, row))
        return;
    // Noted before the editable test, so that GridMouseUp can compare the release with any data
    // cell that was pressed.
    FPressedCol = col;
    FPressedRow = row;
    if (!IsEditableCell(col, row))
        return;
    // Only the row follows the click, because SelectCell refuses the ellipsis column itself.
    if (row != Row())
        SetRow(row);
    if (InEllipsis(col, row, x, y) && OnEllipseClick) {
        FButtonDown = true;
        InvalidateCell(col, row);
    }
}

void TkxStringGrid::GridMouseUp(TMouseButton, TShiftState, int x, int y)
{
    int col = -1;
    int row = -1;
    MouseToCell(x, y, col, row);
    // The press is copied and cleared first, so each return below leaves no press behind and the
    // redraw shows the button raised.
    const int pressedCol = FPressedCol;
    const int pressedRow = FPressedRow;
    FPressedCol = -1;
    FPressedRow = -1;
    const bool wasDown = FButtonDown;
    FButtonDown = false;
    if (pressedCol < 0)
        return;
    // A click counts only if the button is released over the same cell's ellipsis. Dragging off it
    // cancels the click and redraws a sunken button.
    if (col != pressedCol || row != pressedRow || !IsEditableCell(col, row) || !InEllipsis(col, row, x, y)) {
        if (wasDown)
            InvalidateCell(pressedCol, pressedRow);
        return;
    }
    if (!OnEllipseClick) {
        if (QWidget* parent = parentWidget())
            parent->setFocus(Qt::OtherFocusReason);
        return;
    }
    InvalidateCell(col, row);
    SafeEvent(this, [this] { OnEllipseClick(this); });
    // Back to the nearest editable column to the left in the same row.
    int target = col;
    // With one fixed column, the ellipsis in column 4 and column 3 read-only, the search ends at
    // column 2. If no column qualifies, target stays at col and the focus does not move.
    for (int c = col - 1; c >= FixedCols(); --c)
        if (IsEditableCell(c, row) && c != FEllipseColumn) {
            target = c;
            break;
        }
    if (target != col && SelectCell(target, row))
        MoveCurrent(target, row);
    if (Editing() && target != col) {
        ShowEditor();
        if (QLineEdit* editor = InplaceEditor()) {
            editor->setFocus(Qt::OtherFocusReason);
            editor->selectAll();
        }
    }
}

// --- drawing -----------------------------------------------------------------------------------------

int TkxStringGrid::Band(int row) const
{
    // A frequency of 0 is taken as 1 to avoid dividing by zero. With 3, rows 1 to 3 are band 0,
    // rows 4 to 6 band 1 and rows 7 to 9 band 0 again; title row 0 falls into band 0.
    const int n = std::max<int>(1, FAlternateFrequency);
    return row <= n ? 0 : ((row - 1) / n) % 2;
}

bool TkxStringGrid::EndsBand(int row) const
{
    // With a frequency of 3 this holds for rows 3, 6 and 9, where the section line is drawn.
    return Band(row) != Band(row + 1);
}

// Works out text, colours, font and alignment without painting. Fixed cells return early and so
// ignore column formats; data cells get their text first and their colours after.
TkxCellLook TkxStringGrid::CellLook(int col, int row, TkxCellStates state) const
{
    TkxCellLook look;
    TColor titleColour = clNavy;
    TColor readOnlyColour = clSilver;
    TColor dataColour = clWindow;
    TFont titleFont = FTitleFont;
    TFont readOnlyFont = FReadOnlyFont;
    TFont dataFont = FDataFont;
    TColor emptyReadOnly = FEmptyReadOnlyColour;
    // The form pointer only switches styling on; the values come from kxGlobal(). Alternate
    // colours take precedence and keep the grid's own colours and fonts.
    if (FkxGlobalForm && !FAlternateColours) {
        const TControlStyle& style = kxGlobal()->DBGrid;
        titleColour = style.Fixed.Color;
        titleFont = style.Title.Font;
        readOnlyColour = style.ReadOnly.Color;
        readOnlyFont = style.ReadOnly.Font;
        dataColour = style.Normal.Color;
        dataFont = style.Normal.Font;
        emptyReadOnly = style.Fixed.Color;
        // Only the data colours change for a selected cell, so a read-only cell looks the same
        // whether selected or not.
        if (state & csSelected) {
            dataColour = clNavy;
            dataFont.Color = clWhite;
        }
    }

    if (IsFixed(col, row)) {
        look.Fixed = true;
        look.Fill = titleColour;
        look.Font = titleFont;
        look.Text = Cells(col, row);
        // A tilde in a title marks a line break. It becomes a carriage return here and a line feed
        // in DrawCell.
        look.Wrapped = look.Text.contains(QLatin1Char('~'));
        look.Text.replace(QLatin1Char('~'), QLatin1Char('\r'));
        look.Alignment = FTitleAlign;
        return look;
    }

    const QString pattern = ColumnFormat(col);
    const QString cell = Cells(col, row);
    if (pattern.contains(QLatin1Char('f'))) {
        double v = 0;
        // Text that is not a number is shown as it stands instead of being formatted.
        look.Text = TryStrToFloat(Trim(cell), v) ? Format(pattern, {v}) : cell;
    } else if (pattern.contains(QLatin1Char('s'))) {
        try {
            look.Text = Format(pattern, {cell});
        } catch (const Exception&) {
            look.Text = cell;
        }
    } else if (pattern.contains(QLatin1Char('d'))) {
        int v = 0;
        look.Text = TryStrToInt(Trim(cell), v) ? Format(pattern, {v}) : cell;
    } else {
        // Without a known conversion in the pattern the cell is not drawn at all; DrawCell returns
        // before filling it.
        look.Drawn = false;
        return look;
    }

    look.ReadOnly = IsReadOnlyCell(col, row);
    if (look.ReadOnly) {
        look.Fill = readOnlyColour;
        // Banding colours read-only cells only, and only from a frequency of 2 up. With 3, rows 4
        // to 6 get FColour1 and rows 1 to 3 get FColour2.
        if (FAlternateColours && FAlternateFrequency > 1)
            look.Fill = Band(row) == 1 ? FColour1 : FColour2;
        look.Font = readOnlyFont;
        // Tested last, so the colour for empty cells wins over the band colour. The value -1
        // switches it off.
        if (emptyReadOnly != -1 && look.Text.isEmpty())
            look.Fill = emptyReadOnly;
    } else {
        look.Fill = dataColour;
        look.Font = dataFont;
        // Matches EllipsisRect, which gives read-only cells no button, so what is drawn is also
        // what can be clicked.
        look.EllipsisButton = FEllipseWidth > 0 && col == FEllipseColumn;
    }
    look.Alignment = FDataAlignment;
    look.LineBelow = FDrawLineAtSectionBottom && EndsBand(row);
    return look;
}

void TkxStringGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state)
{
    if (FkxGlobalForm && !FAlternateColours) {
        // Taken over at each paint, so a changed style reaches the grid and its open editor with
        // the next redraw.
        FEmptyReadOnlyColour = kxGlobal()->DBGrid.Fixed.Color;
        if (QLineEdit* editor = InplaceEditor())
            editor->setFont(kxGlobal()->DBGrid.Normal.Font.ToQFont());
    }
    TkxCellLook look = CellLook(col, row, state);
    if (FkxGlobalForm && FkxGlobalForm->OnStringGridDrawCell && look.Drawn) {
        // The form's own say on the cell's colours, font and alignment, through the canvas.
        painter.save();
        // Brush, font and pen carry the look to the handler, and what it leaves in them is read
        // back. The save and restore around it keep its changes from reaching the next cell.
        painter.setBrush(ColorToQColor(look.Fill));
        painter.setFont(look.Font.ToQFont());
        painter.setPen(ColorToQColor(look.Font.Color));
        FkxGlobalForm->OnStringGridDrawCell(this, col, row, rect, state, look.Alignment);
        look.Fill = QColorToColor(painter.brush().color());
        look.Font = TFont::FromQFont(painter.font(), QColorToColor(painter.pen().color()));
        painter.restore();
    }
    if (look.Fixed) {
        // One pixel larger on each side, so the borders of neighbouring fixed cells overlap.
        const QRect face = rect.adjusted(-1, -1, 1, 1);
        DrawButtonFace(painter, face, ColorToQColor(look.Fill), false);
        painter.setPen(ColorToQColor(clGray));
        // An outline drawn by QPainter reaches one pixel past the rectangle's width and height, so
        // both are reduced to keep it on the edge of the face.
        painter.drawRect(face.adjusted(0, 0, -1, -1));
        painter.setFont(look.Font.ToQFont());
        painter.setPen(ColorToQColor(look.Font.Color));
        const Qt::Alignment h = HorizontalAlignment(look.Alignment);
        if (look.Wrapped) {
            QString text = look.Text;
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            const QRect area(rect.left() + 2, rect.top(), rect.width() - 4, rect.height());
            // The wrapped text is measured first and then centred by hand. In a row 40 high, text
            // of 26 gets a box of 31 that starts 4 pixels down; text taller than the row spills
            // over at top and bottom.
            const QRect needed = painter.fontMetrics().boundingRect(area, int(h) | Qt::TextWordWrap, text);
            const int height = needed.height() + 5;
            const QRect placed(area.left(), rect.top() + (rect.height() - height) / 2, area.width(), height);
            painter.drawText(placed, int(h | Qt::AlignVCenter) | Qt::TextWordWrap, text);
        } else
            painter.drawText(rect.adjusted(2, 0, -2, 0), int(h | Qt::AlignVCenter) | Qt::TextSingleLine, look.Text);
        return;
    }
    if (!look.Drawn)
        return;
    painter.fillRect(rect, ColorToQColor(look.Fill));
    QRect textArea = rect;
    const QRect button = look.EllipsisButton
                           ? QRect(rect.right() - FEllipseWidth + 1, rect.top(), FEllipseWidth, rect.height())
                           : QRect();
    // The text gives up the button's width, so right-aligned text ends beside the button and not
    // under it.
    if (look.EllipsisButton)
        textArea.setRight(button.left() - 1);
    painter.setFont(look.Font.ToQFont());
    painter.setPen(ColorToQColor(look.Font.Color));
    painter.drawText(textArea.adjusted(2, 2, -2, -2), int(HorizontalAlignment(look.Alignment) | Qt::AlignVCenter) | Qt::TextSingleLine,
                     look.Text);
    if (look.EllipsisButton) {
        // The button looks sunken only in the cell where the press began.
        const bool sunk = FButtonDown && FPressedCol == col && FPressedRow == row;
        DrawButtonFace(painter, button, ColorToQColor(clBtnFace), sunk);
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(8);
        f.setBold(true);
        painter.setFont(f);
        painter.setPen(Qt::black);
        painter.drawText(button, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("..."));
    }
    // Drawn last, so that it also covers the button. With the bottom pixel at 59, the line fills
    // 57 to 59.
    if (look.LineBelow)
        painter.fillRect(QRect(rect.left(), rect.bottom() - 2, rect.width(), 3), Qt::black);
}
