#pragma once

#include "Cropping/Entry/MultiPanelForm.h"

class TBitBtn;
class TkxQuery;

// The manual tasks page of the paddock activity wizard: the manual tasks of the job (one row per task
// in ManuRecsWork) with their hours and staff and contract labour costs per area unit, priced by each
// task's cost-type letters, with the staff and contract rows of each task; on Finish one ManuRecs
// record per row and area carrying the area's share of hours and cost.
class TManuPanelForm : public TMultiPanelForm {
public:
    explicit TManuPanelForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TManuPanelForm"); }

    TwwDBComboBox* Method = nullptr;
    TBitBtn *LabourDlg = nullptr, *ContractDlg = nullptr;
    TkxQuery* WorkList = nullptr;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    bool kxWizardPanel1Abort() override;

    // Work-table events.
    void NewRecsNewRecord();
    void NewRecsBeforePost();
    void NewRecsCalcFields();
    void NewRecsMethodIDChange();
    void NewRecsHoursChange();
    void NewRecsCostUnitChange();
    void NewRecsTotCstChange();
    void SumValChange();
    void LabourDlgCustomDlg(bool Contract);
    // The space key on the Labour or Contract cell opens that cell's picker.
    void LabourDlgKeyUp(Word& Key, TShiftState Shift);
    void NewConsumableClick() override;

    // Rows without costing units take the quantity the earlier pages measured, when they changed it.
    void RefreshCostUnits();
    // Rows without hours take the chemical page's spray hours (and so do the rows' labour).
    void ApplySprayHours();
    void UpdateColumns();

    // The bit of this page in WizardData.AreaChangedPages.
    static constexpr unsigned AreaChangeBit = 1u << 9;

private:
    bool LoadingEditedJob() const;
    // The Labour or Contract field when the grid is on that cell, else nullptr.
    TField* LabourCell() const;
    bool LocateMethod(int MethodID);
    void CopyCostTypes();
    void SetDefaultCostUnits();
    void FillMethods();
    // Recomputes the current row's Labour and Contract: full mode, or only those that follow the cost units.
    void CalcRowCosts(bool FullMode);
    void RecalcAllRows();
    int OperationID() const;
    bool FHarvestDelivery = false;
    bool FGuard = false;
    bool FLabourWarned = false;
    bool FCostTypesRefreshed = false;
};
