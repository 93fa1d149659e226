#pragma once

#include "Cropping/Entry/AreaRules.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QMultiHash>
#include <QString>
#include <map>

class TAreaInfo;
class TButton;
class TCheckBox;
class TComboBox;
class TCustomMultiOutline;
class TEdit;
class TkxCellGrid;
class TkxWizardPanel;
class TLabel;
class TMultiOutline;
class TNotebook;
class TOutlineNode;
class TPageControl;
class TRadioButton;
class TPanel;
class TTabSheet;

// The area page of the paddock activity wizard ("Areas"): the crop areas, whole paddocks, management
// groups and (irrigation by valves) valves of the season as source lists, each an outline or a grid,
// and the grid of the areas chosen for the job with their worked areas (or, for an operation on one
// area, the single-area panel). On leaving, the chosen areas go to the wizard's area list with their
// totals; the size checks run first. The source lists live in AreaPanelViews.cpp.
class TAreaPanelForm : public TForm {
public:
    explicit TAreaPanelForm(TComponent* owner = nullptr);
    ~TAreaPanelForm() override;
    QString ClassName() const override { return QStringLiteral("TAreaPanelForm"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel *DialogTitle = nullptr, *pnlBottom = nullptr;
    // The source lists: each as an outline (mo...) and, but for the groups, as a grid (grd...).
    TPageControl* pgSourceAreas = nullptr;
    TTabSheet *tbsCroppedAreas = nullptr, *tbsUnCroppedAreas = nullptr, *tbsMgmntGroups = nullptr, *tbsValves = nullptr;
    TMultiOutline *moCroppedAreas = nullptr, *moUnCroppedAreas = nullptr, *moMgmntGroups = nullptr, *moValves = nullptr;
    TkxCellGrid *grdCroppedAreas = nullptr, *grdUnCroppedAreas = nullptr, *grdValves = nullptr;
    TkxCellGrid* grdSelectedAreas = nullptr;
    TRadioButton *rbCroppedAreasSortByCrop = nullptr, *rbCroppedAreasSortByPdk = nullptr;
    TCheckBox* cbHideFullPaddocksList = nullptr;
    TCheckBox *cbxCroppedAreasDisplayAsList = nullptr, *cbxCroppedAreasCollapseExpandOutline = nullptr;
    TCheckBox *cbxUnCroppedAreasDisplayAsList = nullptr, *cbxUnCroppedAreasCollapseExpandOutline = nullptr,
              *cbxUnCroppedAreasDisplayIndicatorPaddocksOnly = nullptr;
    TCheckBox* cbxUseValvesList = nullptr;
    TButton* btnUnCroppedAreasNewPdk = nullptr;
    // The chosen areas: the grid page (several areas) or the single-area panel (one area).
    TPageControl* pgSelectedAreas = nullptr;
    TTabSheet *MultiAreaTab = nullptr, *SingleAreaTab = nullptr;
    TButton* btnClearSelectedAreas = nullptr;
    TButton *btnMaintainMgmntGroups = nullptr, *btnRowDetails = nullptr;
    TCheckBox* cbOneJobNo = nullptr;
    TLabel* TotalAreaLabel = nullptr;
    TPanel *PdkInfo = nullptr, *FarmInfo = nullptr, *SeasonInfo = nullptr, *pnlCroppedAreaInfo = nullptr;
    TLabel* lblCroppedAreaInfo = nullptr;
    TNotebook* nbSingleArea = nullptr;
    TPanel* TheAreaInfo = nullptr;
    TEdit *CropArea = nullptr, *WorkedArea = nullptr;
    TButton* btnRowDetails2 = nullptr;
    TComboBox* cbPhenology = nullptr;
    TPanel *pnlPhenologyIDLastUpdated = nullptr, *pnlWeatherStation = nullptr, *pnlWeatherLastUpdated = nullptr;
    TButton* btnUpdateWeather = nullptr;
    TPanel* pnlEditingSeeding = nullptr;
    TPanel* pnlFormButtons = nullptr; // OK and Cancel of the stand-alone use
    TButton *btOK = nullptr, *btCancel = nullptr;
    // Options of the stand-alone use: 4 no row details, 8 the caller's list held areas already; the
    // page sets 1 and 2 in a valve operation (2 hides the management groups).
    int Options = 0;

    // Panel events.
    void kxWizardPanel1Create();
    void kxWizardPanel1New();
    void kxWizardPanel1Entry();
    void kxWizardPanel1Exit();
    void kxWizardPanel1Destroy();
    void kxWizardPanel1Activate();
    // Stand-alone use: OK runs the leaving checks and closes only when they pass.
    void btOKClick();
    void btCancelClick();

    // The selection (the grid's rows each own a clone of their area).
    void AddSelection(TAreaInfo* Area);
    void AddSelectionWithArea(TAreaInfo* Area, double WorkedArea);
    void AskAreaUsed(TAreaInfo* Area);
    void ToggleSelection(TAreaInfo* Area);
    void RemoveSelectedRow(int Row);
    void ClearSelectedAreas();
    int SelectedAreaRow(const TAreaInfo* Area) const;
    int SelectedCount() const;
    TAreaInfo* SelectedArea(int Row) const;
    // Clicking a source list row: a right click asks for the area used; a selected area is removed
    // when several are allowed.
    void SourceRowClicked(TkxCellGrid* Grid, int Row, bool RightButton);
    // A number typed into column 4 or 5 of the selection.
    void SetSelectedCell(int Col, int Row, const QString& Text);
    void SetRowWorkedArea(int Row, double Area);
    void WizardData_UpdateAreaList();
    void WizardData_CalcSelectedArea();
    bool ValidateSelectedAreas();
    void UpdateOneJobChoice();
    // A seeding being edited (not converted) keeps its areas: adding, removing and clearing raise the
    // notice shown on the page.
    bool SeedingLocked() const;
    void AbortIf_Editing_Not_Converting_Seeding() const;
    void btnClearSelectedAreasClick();
    TLabel* lblEditSeedingMsg = nullptr;
    // The crop list's order ("Crop/Paddock" or "Paddock/Crop") and "Hide Paddock List", both kept in
    // the settings (WizSortByCropPdk, WizShowPdkTab); a change clears the selection.
    void SortClick(TRadioButton* Chosen);
    void cbHideFullPaddocksListClick();
    void SetupHidePaddockList();
    void Refresh_VisibleTabsAndControls();
    void Refresh_UnCroppedAreas();
    void Refresh_CroppedAreas();
    void Refresh_Paddocks();
    void Refresh_MgmntGroups();
    void Refresh_Valves();
    void SourceAreas_SetDefaultActivePage();
    void SelectedAreas_SetActivePage();
    void SetMultiAreaSelectionControlsDisplayAndLayout();
    void Editing_PreSelectJobAreas();
    // A valve operation: irrigation by valves, where the areas are the paddocks each valve waters.
    bool ValveOperation() const;
    // Marks or unmarks the area in every source list.
    void UpdateAllCtrls(const TAreaInfo* Area, bool Mark);
    // An outline node marked or unmarked by the user (several areas allowed), or chosen (one area).
    void OutlineNodeMarked(TCustomMultiOutline* Outline, TOutlineNode* Node);
    void OutlineClicked(TCustomMultiOutline* Outline);
    // Space or Backspace on a source grid's current row.
    void SourceGridKey(TkxCellGrid* Grid, bool Space);
    // The display options of the lists (each "Display as a list" and "Display Collapsed" box).
    void DisplayOptionClicked(TCheckBox* Box);
    // The single-area panel from the first chosen area; typing into its edits.
    void ShowSingleAreaInfo();
    void CropAreaChange();
    void WorkedAreaChange();
    // Buttons.
    void btnMaintainMgmntGroupsClick();
    void btnUnCroppedAreasNewPdkClick();
    void btnRowDetailsClick();
    void btnUpdateWeatherClick();

    // What the rules need of this entry.
    AreaRules::TAreaEntry Entry() const;
    bool CroppedEditable() const { return FCroppedEditable; }
    bool WorkedEditable() const { return FWorkedEditable; }

private:
    void BuildSourceViews();
    void BuildSelectedViews();
    void ShowPendingCropMessage();
    void CheckDiseaseModelArea();
    void HandleValveAreas(int ValveID, bool Mark);
    void HandleOutlineArea(TAreaInfo* Area, bool Marked, TOutlineNode* Node);
    void MarkOutline(TCustomMultiOutline* Outline, bool MakeCurrent, bool AlwaysCurrent);
    void ShowListOrOutline(TCustomMultiOutline* Outline, TkxCellGrid* Grid, TCheckBox* AsList, TCheckBox* Collapsed);
    void SetOutlinesMultiSelect();
    // The area nodes of a source outline by paddock and crop code, made again after every fill.
    void IndexOutline(TCustomMultiOutline* Outline);
    static bool SameArea(const TAreaInfo* A, const TAreaInfo* B, bool ByValve);
    bool RunSelectionChecks(const TAreaInfo* Area);
    void ApplyMultipleAllowed(bool Allowed);
    void RemoveConflictingSelection(const TAreaInfo* Area);
    void WriteHeaders();
    void UpdateButtons();
    bool FLoading = true;
    bool FOptionEvents = true;
    bool FRejectedByCropCheck = false;
    bool FPreselecting = false;
    bool FPageExitedBefore = false;
    bool FSavedMultipleAllowed = true;
    bool FCroppedEditable = false, FWorkedEditable = true;
    bool FSelectEvents = true;
    std::map<const TCustomMultiOutline*, QMultiHash<quint64, TOutlineNode*>> FNodeIndex;
    // The chosen grid's rows by area key (paddock and crop code) and by paddock, and its last row with
    // an area: made again from the grid when a row went or moved, kept up to date as areas are added.
    void IndexSelectedRows() const;
    void InvalidateSelectedIndex() { FSelectedIndexValid = false; }
    int LastSelectedRow() const;
    mutable QMultiHash<quint64, int> FSelectedByKey;
    mutable QMultiHash<int, int> FSelectedByPdk;
    mutable int FSelectedRows = 0, FLastSelectedRow = 0, FWholeSelected = 0;
    mutable bool FSelectedIndexValid = false;
    // A heading of a source outline marks or unmarks its areas one after another: while that burst
    // lasts, the chosen grid keeps its rows (taken in one step at the start, blanks left by removals
    // closed up at the end) and the totals, buttons and the other lists' current entries follow once
    // at its end.
    void BeginSelectionBurst(int Areas);
    void EndSelectionBurst();
    void CloseUpSelectedRows();
    bool FBurst = false;
    bool FBurstRemoved = false;
    bool FBurstAdded = false;
    // The general-overheads switch, read once per entry.
    bool FOverheadsRecorded = false;
    bool FShowingSingle = false;
    bool FActivated = false;
    int FCallerOptions = 0;
    // The settings of the hidden paddocks tab, kept as they were read.
    bool FPdksAsList2 = false, FPdksCollapsed2 = false;
    double FEntryTotal = 0;
    // The time up to which the single area's weather station was converted (disease models).
    TDateTime FStationEndTime = 0;
};

// The area page as a dialog over the wizard's area list (the caller sets the operation, the season and
// edit mode first); true on OK with the list replaced, false on Cancel with the list as it was.
bool EditAreaSelection(int Options);

// The page form now open (the driver clears its selection after each posted job); nullptr when none.
extern TAreaPanelForm* AreaPanelForm;
