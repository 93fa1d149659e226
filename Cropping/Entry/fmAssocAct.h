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
    // The activities of the chosen list, in order.
    std::vector<int> Chosen() const;

private:
    bool MoveRow(TListBox* from, TListBox* to, int row);
    const PadWizard::TOperation* FOperation;
    std::vector<std::unique_ptr<TPadActivity>> FEntries;
};

// Edits the operation's associated activities; true when closed with OK.
bool ShowAssocActSelect(const PadWizard::TOperation* operation);
