#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <memory>
#include <vector>

class TAction;
class TActionList;
class TBudgetObj;
class TButton;
class TComboBox;
class TkxCellGrid;
class TkxGlobalForm;
class TLabel;
class TMasterListObj;
class TMasterObj;
class TMenuItem;
class TNotebook;
class TPaddockObj;
class TPanel;
class TPopupMenu;
class TSplitter;

// "Pasture Budget": the planner's working window, docked in the main window's centre. The user picks
// a plan, sees its stock classes and paddocks period by period on three pages (the main grids, the
// paddocks' growth rates, the supplements), edits them and saves or undoes the changes. Every plan
// opened in a run stays as a working copy with its unsaved edits until it is saved, undone or the
// dataset changes.
class TfmPastureBudgetView : public T_KeyForm {
public:
    explicit TfmPastureBudgetView(TComponent* owner = nullptr);
    ~TfmPastureBudgetView() override;
    QString ClassName() const override { return QStringLiteral("TfmPastureBudgetView"); }

    // --- the controls --------------------------------------------------------------------------------
    TPanel* ParentPanel = nullptr;
    TPanel* pnlButtons = nullptr;
    TLabel* lblPlan = nullptr;
    TComboBox* cbxBudget = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnUndo = nullptr;
    TButton* btnSave = nullptr;
    TPanel* pnlFarm = nullptr;
    TButton* btnView = nullptr;
    TButton* btnTools = nullptr;
    TButton* btnReports = nullptr;
    TButton* btnClose = nullptr;
    TLabel* lblDSE = nullptr;
    TNotebook* Notebook1 = nullptr;
    TkxCellGrid* grdBudget = nullptr;
    TSplitter* Splitter1 = nullptr;
    TPanel* pnlPaddock = nullptr;
    TkxCellGrid* grdPaddock = nullptr;
    TkxCellGrid* grdPdkFooter = nullptr;
    TkxCellGrid* grdPaddockPGR = nullptr;
    TkxCellGrid* grdSupplements = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

    TActionList* ActionList1 = nullptr;
    TAction* actEdit = nullptr;
    TAction* actDelete = nullptr;
    TAction* actSave = nullptr;
    TAction* actUndo = nullptr;
    TAction* actSaveAs = nullptr;
    TAction* actSupplyDemand = nullptr;
    TAction* actPastureCover = nullptr;
    TAction* actPBReports = nullptr;
    TAction* actViewIntake = nullptr;
    TAction* actViewCC = nullptr;
    TAction* actViewDSETotals = nullptr;
    TAction* actConfigSC = nullptr;
    TAction* actConList = nullptr;
    TAction* actSwardLookout = nullptr;
    TAction* actPGRActuals = nullptr;
    TAction* actPGRDefault = nullptr;
    TAction* actPGRDefaultPdk = nullptr;
    TAction* actPGRCopyFirst = nullptr;
    TAction* actPGRAverage = nullptr;
    TAction* actRetrieveTallies = nullptr;

    TPopupMenu* popmView = nullptr;
    TMenuItem* mnuMain = nullptr;
    TMenuItem* mnuPGR = nullptr;
    TMenuItem* mnuSupplements = nullptr;
    TMenuItem* ViewIntake = nullptr;
    TMenuItem* ViewCC = nullptr;
    TMenuItem* ViewDSETotals = nullptr;
    TPopupMenu* popmTools = nullptr;
    TPopupMenu* popmGraphs = nullptr;
    TPopupMenu* popmBudget = nullptr;
    TMenuItem* FillBudgetRight = nullptr;
    TPopupMenu* popmPaddock = nullptr;
    TMenuItem* FillPaddockRight = nullptr;

    // --- the state ------------------------------------------------------------------------------------
    std::unique_ptr<TMasterObj> Plan;
    int PlanKey = -1;
    std::unique_ptr<TMasterListObj> Copies;
    bool Modified = false;
    bool Docked = false;
    int CurrentPage = 0;
    int RowsPerPaddock = 2;
    // The user may not change plans (no write right on budgeting): the form is read-only and nothing
    // it shows can be typed, dragged or saved.
    bool ReadOnlyView = false;

    // --- what the main window calls ---------------------------------------------------------------------
    // Offers to save the plans with unsaved changes; false when the user cancels or a save fails. With
    // Discard (a dataset change) the working copies go afterwards.
    bool CheckModifiedPlans(bool discard);
    // A click on a page panel of the status bar (panel index - 2 is the page).
    void SelectPagePanel(int panel);
    // The window was resized: the planner's status-bar panels are laid out again.
    void UpdateStatusPanels();

    // --- the form ---------------------------------------------------------------------------------------------
    void LoadPlanList(int selectID, bool newPlan);
    void cbxBudgetChange();
    void OpenPlan(bool fromDatabase);
    void RefreshPage();
    void ShowPage(bool showPanels, bool markCurrent, int page);
    void SetModified(bool modified);
    void UpdateActions();
    void LoadSettings();
    void SaveSettings();
    void AddClick();
    void EditClick();
    void DeleteClick();
    void SaveClick();
    void UndoClick();
    void SaveAsClick();
    void RefreshStockClasses();
    void GrowthRateTool(int tag);
    void RetrieveTalliesClick();
    void CloseClick();
    // Docked: the panel goes back to the form; the plans stay.
    void FormHide();
    // The period of a grid column (0 for the fixed and the extra last columns).
    TDateTime PeriodOfCol(int col) const;
    static int PeriodStartCol(int col) { return ((col - 2) / 3) * 3 + 2; }
    int PaddockFirstRow(int row) const { return ((row - 1) / RowsPerPaddock) * RowsPerPaddock + 1; }
    TBudgetObj* ClassOfRow(int row) const;
    TPaddockObj* PaddockOfRow(int row) const;

    // --- the grids -------------------------------------------------------------------------------------------
    void ResetGrids();
    void RefreshBudgetGrid(int col, int row);
    void RefreshBudgetTotals(int col);
    void RefreshPaddockGrid(int col);
    void RefreshPaddockFooter(int col);
    void RefreshPGRGrid();
    void RefreshSupplementsGrid(int col, int row);
    // Sets, adds, moves or copies a paddock's tally (the one routine behind every change of one); Col or
    // Row -1: the drag's start cell loses its tally.
    void AllocateTally(int col, int row, int value, TBudgetObj* stockClass, bool move, bool copy);
    void CopyClassToPeriod(int row, int fromCol, int toCol);
    void CopyPaddockTally(int col, int row, int toCol);
    QString TallyHint(TBudgetObj* stockClass, TDateTime date) const;
    // The edit of a cell of the stock-class grid, paddock grid or growth-rate grid was left.
    void grdBudgetCellValidate(int col, int row);
    void grdPaddockCellValidate(int col, int row);
    void grdPaddockPGRCellValidate(int col, int row);
    void FillBudgetRightClick();
    void FillPaddockRightClick();
    void SupplementButtonClick();

private:
    void BuildControls();
    void BuildActions();
    void BuildMenus();
    void HookGrids();
    void FillBudgetCells(int col, int row);
    void FillPaddockCells(int col);
    void FillAverageColumn();
    void AlignColumns();
    bool RevertPlan();
    void DiscardPlans();
    bool SaveAs(int newKey, const QString& name);
    void EnterToTab(bool on);
    void ParentPanelResize();
    // The drag's source and start cell.
    TkxCellGrid* FDragSource = nullptr;
    int FDragCol = -1;
    int FDragRow = -1;
    // The cell, top row and left column where a grid's context menu was opened.
    int FMenuCol = -1;
    int FMenuRow = -1;
    int FMenuTopRow = 0;
    int FMenuLeftCol = 0;
    bool FUpdating = false;
    bool FSyncing = false;
    bool FDestroying = false;
    bool FEnterToTabWas = false;
    std::vector<TDateTime> FPeriods;
};

// The one view of the run, nullptr before it is first shown.
TfmPastureBudgetView* PastureBudgetView();
// Opens the planner: docked in the main window (the main menu's "Livestock and Pasture Planner..."),
// or shown modal (then freed when it closes).
void ShowPastureBudgetView(bool docked);
// The main window's entry point: mode 1 is the docked view.
void ShowPastureBudget(int mode);
// Frees the view and its working copies (the program's end, a test's end).
void FreePastureBudgetView();
