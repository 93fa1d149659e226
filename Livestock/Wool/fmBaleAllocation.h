#pragma once

#include "Livestock/Wool/WoolBook.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/Forms.h"

#include <vector>

class TButton;
class TLabel;
class TListBox;

// The bale grid: a left press in the bale or brand column gives the row the chosen brand; only the
// weight column is edited.
class TBaleGrid : public TkxCellGrid {
public:
    using TkxCellGrid::TkxCellGrid;
    std::function<void(int row)> OnBrandPress;
    void GridMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool SelectCell(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
};

// "Allocate": the bale numbers of a range, each given a wool brand and a weight; a number with a
// brand is a bale of the shearing, one without is none.
class TfmBaleAllocation : public TForm {
public:
    explicit TfmBaleAllocation(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmBaleAllocation"); }

    TListBox* lbBrands = nullptr;
    TBaleGrid* BaleGrid = nullptr;
    TButton* btnNewBrand = nullptr;
    TButton* btnRange = nullptr;
    TButton* btnSave = nullptr;
    TButton* btnClose = nullptr;
    TLabel* lbRange = nullptr;

    void LoadGrid(int first, int last);
    bool Save();
    bool Modified = false;

private:
    void FillBrands();
    void AssignBrand(int row);
    // Asks about unsaved brands; false when the user cancelled.
    bool CheckModified();
    std::vector<TWoolBale> FBales;
    std::vector<int> FBrandIDs; // beside the brand list's items
    int FFirst = 0, FLast = 0;
};
