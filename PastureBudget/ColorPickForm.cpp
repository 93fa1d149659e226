/*
 * Shows a palette as a grid and hands back the colour of the cell that was selected when the
 * dialog closed with OK. PickColour runs the form modally, and Chosen turns the grid's current
 * column and row into a colour through CellColour, which the drawing code uses too, so the colour
 * painted is the colour returned. FKeyMove links the form's key handler to the grid's click
 * handler.
 */
#include "PastureBudget/ColorPickForm.h"

#include "src/Controls/CellGrid.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPainter>
#include <memory>

namespace {

constexpr int PickColumns = 24;
constexpr int PickRows = 11;
constexpr int PickCell = 15;

} // namespace

TColorPickForm::TColorPickForm(TComponent* owner) : T_KeyForm(owner, QStringLiteral("ColorPickForm"))
{
    SetCaption(QStringLiteral("Colour Selector"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poOwnerFormCenter);
    // Each cell takes one pixel more than its size for the grid line: 24 x 16 + 3 = 387 wide and
    // 11 x 16 + 3 = 179 high.
    const int gridWidth = PickColumns * (PickCell + 1) + 3;
    const int gridHeight = PickRows * (PickCell + 1) + 3;
    SetClientWidth(gridWidth + 16);
    SetClientHeight(gridHeight + 50);
    grdColors = new TkxCellGrid(this, QStringLiteral("grdColors"));
    grdColors->SetColCount(PickColumns);
    grdColors->SetRowCount(PickRows);
    grdColors->SetFixedCols(0);
    grdColors->SetFixedRows(0);
    grdColors->SetDefaultColWidth(PickCell);
    grdColors->SetDefaultRowHeight(PickCell);
    grdColors->SetShowScrollBars(false);
    grdColors->SetBounds(8, 8, gridWidth, gridHeight);
    grdColors->SetDefaultDrawing(false);
    grdColors->OnDrawCell = [this](TObject*, int col, int row, const QRect& rect, TkxCellStates state) {
        QPainter* canvas = grdColors->Canvas();
        // The mask removes the palette-relative marker in the top byte and leaves the plain blue,
        // green and red bytes.
        canvas->fillRect(rect, ColorToQColor(CellColour(col, row) & 0xFFFFFF));
        if (state & csSelected) {
            canvas->setPen(QPen(Qt::black, 1));
            canvas->drawRect(rect.adjusted(0, 0, -1, -1));
        }
    };
    // A click picks the cell; the arrow keys only move to another (Enter picks it).
    grdColors->OnClick = [this](TObject*) {
        if (FKeyMove)
            FKeyMove = false;
        else
            SetModalResult(mrOk);
    };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_RETURN && ActiveControl() == grdColors) {
            key = 0;
            SetModalResult(mrOk);
        } else if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END) {
            // The flag makes the next grid click event count as a move and is spent by it; without
            // it an arrow key would close the dialog.
            FKeyMove = true;
        }
    };
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(ClientWidth() - 91, gridHeight + 18, 83, 24);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    auto* styling = new TkxGlobalForm(this);
    OnResize = [styling](TObject*) { styling->Update(); };
    SetActiveControl(grdColors);
    DoCreate();
}

TColor TColorPickForm::CellColour(int col, int row)
{
    // Cells run row by row: column 3 of row 2 is entry 2 x 24 + 3 = 51.
    const int entry = row * PickColumns + col;
    if (entry < 0 || entry >= int(kxPalette.size()))
        return clWhite;
    const TColor c = kxPalette[size_t(entry)];
    return TColor(0x2000000 | (GetBValue(c) << 16) | (GetGValue(c) << 8) | GetRValue(c));
}

TColor TColorPickForm::Chosen() const
{
    return CellColour(grdColors->Col(), grdColors->Row());
}

bool PickColour(TColor& colour)
{
    auto form = std::make_unique<TColorPickForm>();
    if (form->ShowModal() != mrOk)
        return false;
    // The colour is read while the form still exists, as the grid holds the selection.
    colour = form->Chosen();
    return true;
}
