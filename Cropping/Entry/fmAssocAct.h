#pragma once

#include "Cropping/Entry/PadWizard.h"
#include "Shared/Shell/BaseForms.h"

#include <memory>
#include <vector>

class TLabel;
class TListBox;
class TPanel;

// The optional activities an operation of the paddock activity wizard may offer for an operation's
// primary activity (activity 18 never offers 20, 20 never 18; others offer none).
bool ActivityMayBeAssociated(int primaryActivityID, int activityID);

// "Configure Associated Operation Activities settings": which optional activities an operation offers
// and in which order, for the current user (each user keeps his own set).
class TfmAssocActSelect : public T_KeyDlgForm {
public:
    TfmAssocActSelect(TComponent* owner, const PadWizard::TOperation* operation);
    QString ClassName() const override { return QStringLiteral("TfmAssocActSelect"); }

    TPanel* Title = nullptr;
    TListBox* grdMaster = nullptr;
    TListBox* grdSelect = nullptr;
    TButton *btnInclude = nullptr, *btnExclude = nullptr, *btnIncAll = nullptr, *btnExAll = nullptr, *btnMoveUp = nullptr, *btnMoveDown = nullptr;
    TButton* btnhelp = nullptr;

    void FillGrid(TListBox* grid, bool available);
    void btnokClick();
    void btnIncludeClick();
    void btnExcludeClick();
    void btnIncAllClick();
    void btnExAllClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    // The space key released in a grid acts as the Include (available list) or Exclude (chosen list)
    // button when that button is enabled.
    void grdMasterKeyUp(Word& Key);
    void grdSelectKeyUp(Word& Key);
    // A row dragged from one grid is accepted over the other while the grid it came from has a data
    // row current; dropped there it acts as the Include or Exclude button when that is enabled. A drop
    // on the grid it came from does nothing.
    bool grdMasterDragOver(TListBox* Source);
    bool grdSelectDragOver(TListBox* Source);
    void grdMasterDragDrop(TListBox* Source);
    void grdSelectDragDrop(TListBox* Source);
    // The activities of the chosen list, in order.
    std::vector<int> Chosen() const;

private:
    bool MoveRow(TListBox* from, TListBox* to, int row);
    // A grid shows one empty data row when it holds no activity.
    static void KeepEmptyRow(TListBox* grid);
    static bool IsDataRow(TListBox* grid, int row);
    void WatchDrags(TListBox* grid);
    TListBox* GridAt(const QPoint& globalPos) const;
    const PadWizard::TOperation* FOperation;
    std::vector<std::unique_ptr<TPadActivity>> FEntries;
    // The row being dragged: the grid it came from, where the press was, whether it moved far enough
    // to be a drag.
    TListBox* FDragSource = nullptr;
    QPoint FDragStart;
    bool FDragging = false;
};

// Edits the operation's associated activities; true when closed with OK.
bool ShowAssocActSelect(const PadWizard::TOperation* operation);
