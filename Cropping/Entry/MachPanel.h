#pragma once

#include "Cropping/Entry/MultiPanelForm.h"

class TBitBtn;
class TComboBox;
class TkxQuery;
class TLabel;
class TPanel;

// The machinery page of the paddock activity wizard: the machines and machine operations of the job
// (one work row per method in WorkRecsWork) with their hours, worked area and costs per area unit,
// priced by each method's cost-type letters, with the staff and contract rows of each machine; on
// Finish one MachRecs record per row and area carrying the area's share of hours and cost.
class TMachPanelForm : public TMultiPanelForm {
public:
    explicit TMachPanelForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TMachPanelForm"); }

    // The operation chooser above the grid: its panel, label and combo (the saved-job editor shows the
    // label and the combo on its dates panel).
    TPanel* pnlOperation = nullptr;
    TLabel* lblOp = nullptr;
    TComboBox* cbOperation = nullptr;
    TwwDBComboBox* cbMethod = nullptr;
    TBitBtn *LabourDlg = nullptr, *ContractDlg = nullptr;
    TkxQuery* WorkList = nullptr;
    TMenuItem* EditMachineOperations = nullptr;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    bool kxWizardPanel1Abort() override;
    int MixKind() const override { return 12; }

    // Work-table events.
    void NewRecsNewRecord();
    void NewRecsBeforePost();
    void NewRecsBeforeDelete();
    void NewRecsCalcFields();
    void NewRecsMethodIDChange();
    void NewRecsHoursChange();
    void NewRecsAreaChange();
    void NewRecsCostUnitChange();
    void SumValChange();
    // Grid and controls.
    void cbOperationChange();
    void LabourDlgCustomDlg(bool Contract);
    void NewConsumableClick() override;
    void EditMachineOperationsClick();
    void SelectionsRowChanged();

    // The chosen machinery operation (0: any).
    int MachOpID() const { return FMachOpID; }
    void SelectOperation(int MachOpID);
    // The row's worked area: its Area when set, above 0.000001 and not above the total; else the total.
    double GetWorkedArea(double Total) const;
    // Sets every row's cost units to the quantity the earlier pages measured, when they changed it.
    void RefreshCostUnits();
    // Rows without hours take the chemical page's spray hours (and so do the rows' labour).
    void ApplySprayHours();
    void UpdateColumns();
    // On the sprayer's row the method cannot be changed and the row cannot be removed.
    void UpdateSprayerRowLock();
    bool SprayerTied() const { return FSprayerTied; }

    // The bit of this page in WizardData.AreaChangedPages.
    static constexpr unsigned AreaChangeBit = 1u << 12;

private:
    void FillOperationCombo();
    void ResetOperationCombo();
    void ChooseMachOp();
    bool LoadingEditedJob() const;
    // The machines list read again, as another window may have changed it since; while an edited job
    // loads, the list read when the page was made stands.
    void ReadWorkListAgain();
    bool LocateMethod(int MethodID);
    void CopyCostTypes();
    void SetDefaultCostUnits();
    // Recomputes the current row's components: full mode, or only those that follow the cost units.
    void CalcRowCosts(bool FullMode);
    void RecalcAllRows();
    bool IsSprayerRow() const;
    int FMachOpID = 0;
    bool FHarvestDelivery = false;
    bool FSprayerTied = false;
    double FTotalArea = 0;
    bool FGuard = false;
    bool FLabourWarned = false;
    bool FCostTypesRefreshed = false;
    // The operation whose methods the method list holds while an edited job loads (-1: none yet).
    int FMethodsLoadedFor = -1;
};
