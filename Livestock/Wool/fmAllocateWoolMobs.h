#pragma once

#include "Livestock/Wool/WoolBook.h"
#include "src/Platform/Vcl/Forms.h"

#include <memory>
#include <vector>

class TButton;
class TListBox;
class TRadioButton;
class TkxCellGrid;

// "Allocate Wool to Mobs": which contributing mobs of the shearing put wool into each bale. In the
// allocate mode the chosen mobs are added to the ticked bales; in the single bale mode a bale's mobs
// become the chosen ones.
class TfmAllocateWoolMobs : public TForm {
public:
    explicit TfmAllocateWoolMobs(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmAllocateWoolMobs"); }

    void Load();
    bool Save();

    TkxCellGrid* BaleGrid = nullptr;
    TListBox* lbMobs = nullptr;
    TRadioButton* rbAllocate = nullptr;
    TRadioButton* rbSingle = nullptr;
    TButton* btnApply = nullptr;
    TButton* btnAll = nullptr;
    TButton* btnClear = nullptr;
    TButton* btnInvert = nullptr;
    TButton* btnSave = nullptr;
    TButton* btnClose = nullptr;
    // The line " Saving Allocations :" while a save runs.
    std::unique_ptr<TWoolSaveProgress> SaveProgress;
    bool Modified = false;
    // Whether the bale of the grid row is ticked (allocate mode).
    std::vector<bool> Ticked;

private:
    void FillRow(int index);
    void MobsChanged();
    void RowChanged();
    void Apply();
    std::vector<TWoolBale> FBales;
    std::vector<int> FMobKeys, FMobTallies;
};
