#pragma once

#include "Cropping/Entry/AreaRules.h"
#include "src/Platform/Vcl/Forms.h"

class TAreaInfo;
class TButton;
class TCheckBox;
class TkxCellGrid;
class TkxWizardPanel;
class TLabel;
class TPageControl;
class TRadioButton;
class TPanel;
class TTabSheet;

// The area page of the paddock activity wizard ("Areas"): the crop areas and whole paddocks of the
// season as source lists, and the grid of the areas chosen for the job with their worked areas. On
// leaving, the chosen areas go to the wizard's area list with their totals; the size checks run first.
class TAreaPanelForm : public TForm {
public:
    explicit TAreaPanelForm(TComponent* owner = nullptr);
    ~TAreaPanelForm() override;
    QString ClassName() const override { return QStringLiteral("TAreaPanelForm"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel *DialogTitle = nullptr, *pnlBottom = nullptr;
    TPageControl* pgSourceAreas = nullptr;
    TTabSheet *tbsCroppedAreas = nullptr, *tbsUnCroppedAreas = nullptr;
    TkxCellGrid *grdCroppedAreas = nullptr, *grdUnCroppedAreas = nullptr;
    TkxCellGrid* grdSelectedAreas = nullptr;
    TRadioButton *rbCroppedAreasSortByCrop = nullptr, *rbCroppedAreasSortByPdk = nullptr;
    TCheckBox* cbHideFullPaddocksList = nullptr;
    TButton* btnClearSelectedAreas = nullptr;
    TCheckBox* cbOneJobNo = nullptr;
    TLabel* TotalAreaLabel = nullptr;
    TPanel* pnlFormButtons = nullptr; // OK and Cancel of the stand-alone use
    TButton *btOK = nullptr, *btCancel = nullptr;
    // Options of the stand-alone use: 4 no row details, 8 the caller's list held areas already.
    int Options = 0;

    // Panel events.
    void kxWizardPanel1Create();
    void kxWizardPanel1New();
    void kxWizardPanel1Entry();
    void kxWizardPanel1Exit();
    void kxWizardPanel1Destroy();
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

    // What the rules need of this entry.
    AreaRules::TAreaEntry Entry() const;
    bool CroppedEditable() const { return FCroppedEditable; }
    bool WorkedEditable() const { return FWorkedEditable; }

private:
    bool SameArea(const TAreaInfo* A, const TAreaInfo* B) const;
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
    double FEntryTotal = 0;
};

// The area page as a dialog over the wizard's area list (the caller sets the operation, the season and
// edit mode first); true on OK with the list replaced, false on Cancel with the list as it was.
bool EditAreaSelection(int Options);

// The page form now open (the driver clears its selection after each posted job); nullptr when none.
extern TAreaPanelForm* AreaPanelForm;
