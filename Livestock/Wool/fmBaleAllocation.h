#pragma once

#include "Livestock/Wool/WoolBook.h"
#include "Livestock/Wool/SweptRowGrid.h"
#include "src/Platform/Vcl/Forms.h"

#include <memory>
#include <vector>

class TButton;
class TLabel;
class TListBox;

// The bale grid: a left press in the bale or brand column gives the row the chosen brand, and so does
// every further row the pointer crosses while the button is held (OnSweepRow); only the weight column
// is edited.
class TBaleGrid : public TSweptRowGrid {
public:
    using TSweptRowGrid::TSweptRowGrid;
    bool SelectCell(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;

protected:
    bool StartsSweep(int col) const override { return col == 0 || col == 1; }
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
    // The line " Saving Allocations :" while a save runs.
    std::unique_ptr<TWoolSaveProgress> SaveProgress;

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
