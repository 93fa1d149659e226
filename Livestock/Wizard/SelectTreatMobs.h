#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <exception>
#include <functional>
#include <vector>

// The record kinds of stock leaving the farm that the selection page and the sales details page share.
namespace SaleRecordKind {
constexpr int Sales = 25;
constexpr int GroupTransfers = 38;
} // namespace SaleRecordKind

class TButton;
class TCheckBox;
class TComboBox;
class TCustomMultiOutline;
class TEdit;
class TkxStringGrid;
class TkxWizardPanel;
class TLabel;
class TMenuItem;
class TMobObj;
class TPopupMenu;
class TSelectMobLines;
class TPageControl;
class TPanel;
class TRadioGroup;
class TTabSheet;

// The wizard page on which the mobs a count job applies to are chosen, with the head of each: the
// mobs standing on the chosen farm and category at the job's date, in three views (management groups,
// mob codes by paddock, paddocks by mob code), and the chosen ones in a grid with one editable count
// each. It serves treatments (kind 23), production (31) and supplementary feeding (35), whose own
// pages follow and post, and shearing and crutching (45), whose job this page writes itself: one
// mob record per chosen mob under the chosen shearing, the job's labour and the shearing's
// contributing mobs rebuilt, inside the wizard's job transaction.
//
// The choice goes to the wizard's mob list (glsWizardData.MobList: one copy of the mob object per
// chosen mob or group, keyed by its code or group text and its paddock, ActionTally the number
// chosen) and its head total (glsWizardData.TotalHead).
class TSelectTreatMobs : public TForm {
public:
    explicit TSelectTreatMobs(TComponent* owner = nullptr);
    ~TSelectTreatMobs() override;
    QString ClassName() const override { return QStringLiteral("TSelectTreatMobs"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paLeft = nullptr;
    TLabel* lbFarm = nullptr;
    TComboBox* cbFarm = nullptr;
    TLabel* lbCategory = nullptr;
    TComboBox* cbCategory = nullptr;
    TPageControl* pcViews = nullptr;
    TTabSheet *tsGroups = nullptr, *tsMobCodes = nullptr, *tsPaddocks = nullptr;
    TCustomMultiOutline *moGroups = nullptr, *moMobCodes = nullptr, *MOMobCodesPdk = nullptr;
    TRadioGroup* rgSortBy = nullptr;
    TPanel* paRight = nullptr;
    TPanel* paInfo = nullptr;
    TLabel* lbHeader = nullptr;
    TLabel* lbGuide = nullptr;
    TPanel* paShearing = nullptr;
    TLabel* lbShearing = nullptr;
    TComboBox* cbShearing = nullptr;
    TButton* btNewShearing = nullptr;
    TLabel* lbRateHd = nullptr;
    TEdit* edRateHd = nullptr;
    TLabel* lbLabour = nullptr;
    TEdit* edLabour = nullptr;
    TButton* btLabour = nullptr;
    TCheckBox* cbCrutching = nullptr;
    TLabel* lbViewOnly = nullptr;
    TPanel* paBottom = nullptr;
    TkxStringGrid* Selected = nullptr;
    TButton* btClear = nullptr;
    TLabel* lbTotal = nullptr;
    // The line layout (sales, agistment out, transfers out, agistment away, group transfers): the lines'
    // grid, the costs (agistment out: the income) for all mobs,
    // the Tools menu and the stock advice notice button.
    TSelectMobLines* Lines = nullptr;
    TPanel* paOther = nullptr;
    TLabel* lbMiscCosts = nullptr;
    TEdit* edMiscCosts = nullptr;
    TLabel* lbForAll = nullptr;
    TButton* btTools = nullptr;
    TPopupMenu* ToolsMenu = nullptr;
    TMenuItem* NewBreed1 = nullptr;
    TMenuItem* MaintainBreeds1 = nullptr;
    TMenuItem* MaintainContacts1 = nullptr;
    // Agistment away to an outside station: its paddocks on the agistment farm.
    TMenuItem* NewAgistPaddock1 = nullptr;
    TMenuItem* MaintainAgistPaddocks1 = nullptr;
    TButton* btnSAN = nullptr;
    TLabel* lbSAN = nullptr;

    // The record kind of the wizard's activity (0 before a job starts).
    int RecordKind() const { return FRecordKind; }
    // The mobs stand one line each in the work table (the kinds that take mobs off the farm).
    bool IsLineLayout() const;
    // The job finishes on this page (shearing; transfers out; sales and group transfers without their
    // details page).
    bool FinishesHere() const;
    // The shearing chosen (-1 none).
    int ShearingID() const;
    // The page passes: mobs chosen, every count a number above 0, at least one head, and for shearing
    // a shearing chosen. Sets the wizard's head total and the Next and Finish buttons.
    bool CanNext();

    void kxWizardPanel1Create();
    void kxWizardPanel1Destroy();
    void kxWizardPanel1New();
    void kxWizardPanel1Entry();
    void kxWizardPanel1Exit();
    void kxWizardPanel1Post();

    // The selection rebuilt from the current view's marked nodes, then the grid.
    void BuildSelectionList();
    // Unmarks every node and empties the selection.
    void ClearSelectedClick();
    // The count typed into a row of the grid: cut back to the mob's tally, into the mob's entry.
    void CountEdited(int row);
    // "New..." of the shearing panel.
    void NewShearingClick();
    // "..." of the shearing panel: the job's labour rows in the labour picker.
    void LabourClick();
    // The notice button: the job's stock advice notice in the mode of the kind.
    void btnSANClick();
    // Cancel of the wizard: a new job's notice made on this page and not kept goes.
    void kxWizardPanel1Cancel();
    // "New Agistment Paddock...": a paddock of the agistment farm by the name asked for.
    void NewAgistmentPaddockClick();

private:
    void FillOutlines();
    void RefreshGrid();
    TCustomMultiOutline* CurrentView() const;
    void SetLayout();
    void FillShearings(int select);
    void LoadEditedJob();
    void SaveShearing();
    void LoadEditedLines();
    void SaveLines();
    void ShowNoticeState(bool& valid);
    void ShowTotal();
    double MoneyOf(const TEdit* edit) const;
    int FRecordKind = 0;
    bool FBusy = false;
    bool FViewOnly = false;
    // The page was valid at the last check.
    bool FLastValid = false;
    // The animal page of the kind (the page of its animals after this one, for sales the one after the
    // sales details); -1 for none.
    int AnimalPageOfKind() const;
    // The animal page is passed over when nothing is left to choose on it.
    void UpdateAnimalPageSkip(bool valid);
    int FLoadedHead = 0;
    int FLoadedRows = 0;
    int FLoadedShearingID = -1;
    int FLabourKey = 0;
    bool FNoticeKept = false;
    std::vector<int> FShearingIDs;
};

// One mob's part of a count job: the chosen entry it comes from, the mob, its head in the job and its
// own head where it stands (a group member's; a mob's is the entry's tally).
struct TChosenMobRow {
    const TMobObj* Entry = nullptr;
    int MobID = 0;
    int Tally = 0;
    int MemberTally = 0;
};
// The rows of the wizard's chosen mobs at the job's point: one per chosen mob with head, and for a
// management group one per member standing in its paddock, each with its share of the group's head
// (a group without members gives none). With the choice made by animals, a mob ID of -999 is -99.
std::vector<TChosenMobRow> ChosenMobRows();

// A member's head of a group's treated head: its share of the group's tally, rounded to the nearest
// whole head with halves to the even number; 0 when the group has no head.
int GroupMemberShare(int memberTally, int groupTally, int groupChosen);
