#pragma once

#include "Cropping/Entry/LabourCosts.h"
#include "Shared/Shell/PickRecs.h"

class TBitBtn;
class TEdit;

// Modes of the labour picker, combined.
constexpr int plPerArea = 1;   // the cost is the job's total; the cost returned is per area unit
constexpr int plViewOnly = 2;
constexpr int plContract = 4;  // contractors
constexpr int plLabour = 8;    // staff

// The labour picker: the labour or contract rows (LabrRecsWork) of one work row, who worked, hours at
// an hourly rate, items at a rate per item and the row's cost, with the additional costs beyond them.
class TPickLabourForm : public T_PickRecsForm {
public:
    explicit TPickLabourForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPickLabourForm"); }

    TLabel *stOnlyView = nullptr, *lblTotalXCosts = nullptr, *stTotalXCosts = nullptr, *stTotal = nullptr,
           *stTotalXCostsPerX = nullptr, *stTotalPerX = nullptr;
    TEdit *edtAdditional = nullptr, *edtAdditionalPerX = nullptr;
    TBitBtn* RowsDlg = nullptr;

    // Prepares the picker for the work row (the rows snapshot taken and filtered) before it shows.
    void Prepare(const QString& CostType, int WorkKey, double GivenCost, int Flags, double DefaultRatePerItem, double DefaultHours);
    bool ItemsShown() const { return FItemsShown; }
    // Perennial rows are recorded and the work is paid per plant: the rows each labourer worked are
    // chosen in the row picker and their plants are the items.
    bool RowsMode() const { return FRowsMode; }
    // The current row's labourer's rows in the row picker; their plants become the row's items.
    void RowsDlgCustomDlg();
    // The rows the current row's labourer worked (the job's selected rows when he has none).
    int RowCount() const;
    double SumRowCosts() const;
    double Additional() const;
    // The cost handed back after OK.
    double ResultCost() const;
    void ShowTotals();
    void OKClick();

protected:
    void PickRecsBeforePost() override;

private:
    void BindFields();
    LabourCosts::TLabourRow ReadRow() const;
    void WriteRow(const LabourCosts::TLabourRow& Row);
    void FieldChanged(LabourCosts::TCause Cause);
    void NewRecord();
    void LabourerChanged();
    void AfterPost();
    void CalcFields();
    void BeforeDelete();
    int FWorkKey = 0;
    int FFlags = 0;
    bool FItemsShown = true;
    bool FRowsMode = false;
    bool FGuard = false;
    LabourCosts::TLabourDefaults FDefaults;
};

// Edits the labour (or contract) rows of a work row; true on OK with the new cost, false on Cancel with
// the rows as they were.
bool PickLabourForWorkRec(const QString& CostType, int WorkKey, double& Cost, int Flags, double DefaultRatePerItem,
                          double DefaultHours);
