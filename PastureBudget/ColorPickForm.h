#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Vcl/Graphics.h"

class TButton;
class TkxCellGrid;

// "Colour Selector": the scheme's palette as a grid of 24 by 11 cells; a click on a cell picks its
// colour. The cells past the palette stand for white.
class TColorPickForm : public T_KeyForm {
public:
    explicit TColorPickForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TColorPickForm"); }

    TkxCellGrid* grdColors = nullptr;
    TButton* btCancel = nullptr;

    // The colour of a cell: the palette entry's red, green and blue as a palette-relative colour
    // (2000000 hexadecimal added, red in the lowest byte), white past the palette.
    static TColor CellColour(int col, int row);
    TColor Chosen() const;

private:
    bool FKeyMove = false;
};

// Shows the selector; true with the colour of the clicked cell, false on Cancel (colour unchanged).
bool PickColour(TColor& colour);
