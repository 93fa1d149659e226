#pragma once

#include "Livestock/Wool/WoolBook.h"
#include "Livestock/Wool/SweptRowGrid.h"
#include "src/Platform/Vcl/Forms.h"

#include <functional>
#include <memory>
#include <vector>

class TButton;
class TListBox;
class TPanel;
class TRadioButton;

// The lot set-up's bale grid: a left press on a row toggles its mark for the current lot, and so does
// every further row the pointer crosses while the button is held.
class TLotBaleGrid : public TSweptRowGrid {
public:
    using TSweptRowGrid::TSweptRowGrid;
};

// "Select Wool Bales to allocate to Lots": the lots of the shearing, and for the chosen lot the bales
// of its brand, marked for it or not; Save Lot stores the marks, the lot's count and weight and the
// mobs' shares of it.
class TSetupLotsForm : public TForm {
public:
    explicit TSetupLotsForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TSetupLotsForm"); }

    // Refills the lot list and picks the lot (-1 or not listed: the first).
    void FillLots(int lotID);
    // Shows the picked lot.
    void LotsClick();
    // Saves the current lot; false on an error (shown).
    bool SaveLotClick();

    TListBox* Lots = nullptr;
    TButton* btnNew = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnDelete = nullptr;
    TRadioButton* rbAll = nullptr;
    TRadioButton* rbUnassigned = nullptr;
    TRadioButton* rbThisLot = nullptr;
    TLotBaleGrid* BaleGrid = nullptr;
    TPanel* paWeight = nullptr;
    TPanel* paType = nullptr;
    TPanel* paBrand = nullptr;
    TPanel* paBales = nullptr;
    TButton* btnSaveLot = nullptr;
    TButton* btnCancelLot = nullptr;
    TButton* btnClose = nullptr;
    // The line " Saving Allocations :" while a save runs.
    std::unique_ptr<TWoolSaveProgress> SaveProgress;

    bool Saved = false;
    bool Modified = false;

private:
    void LoadGrid();
    void Toggle(int row);
    void UpdatePanels();
    // Asks about unsaved marks; Yes saves.
    void CheckModified();
    TLotBalesView View() const;
    std::vector<int> FLotIDs;
    std::vector<TLotBale> FRows;
    int FLotID = -123;
    int FBrandID = -123;
    QString FLotNumber;
};
