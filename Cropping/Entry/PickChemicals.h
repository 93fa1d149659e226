#pragma once

#include "Shared/Shell/PickRecs.h"
#include "src/Platform/Rtl/DateTime.h"

class TBitBtn;
class TwwDBComboBox;

// Modes of the applied-chemicals picker.
constexpr int pcmQualityAssurance = 0; // chemicals of a quality-assurance record (client dataset)
constexpr int pcmSeedDressings = 1;    // seed dressings of a sowing row (work database)
constexpr int pcmSeedDressingsQuiet = 2; // as 1, recosted without showing the form

// The chemicals applied for one job of another record (a quality-assurance record, a sowing row's
// seed dressings) with quantity, batches, targets and costs, in the caller's table.
class TPickChemicals : public T_PickRecsForm {
public:
    explicit TPickChemicals(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPickChemicals"); }

    TwwDBComboBox* cbChems = nullptr;
    TBitBtn *btnTargets = nullptr, *btnBatches = nullptr;
    TButton* btnChemicals = nullptr;
    TLabel *lblTotal = nullptr, *lblNote = nullptr;

    void Prepare(int Mode, const QString& TableName, int JobKey, double SeedQuantity, TDateTime Date);
    // Every row edited, its configuration read again (its cost kept when asked), recosted in the quiet
    // mode and posted; the first error is shown and stops the pass.
    void ValidateRecs(bool KeepCost);
    void Totals(int& Count, double& TotalCost);
    void btnTargetsClick();
    void btnBatchesClick();
    void btnChemicalsClick();
    void OKClick();
    QString Condition() const;

protected:
    void PickRecsBeforePost() override;

private:
    void BindFields();
    void ChemicalChosen(bool KeepCost);
    void CostStep();
    void TargetStep();
    QString ItemName() const;
    void MoveChildRowsToDataset();
    void LoadChildRowsFromDataset();
    void DeleteChildRows();
    void ShowTotal();
    int FMode = pcmSeedDressings;
    int FJobKey = 0;
    double FSeedQuantity = 0;
    TDateTime FDate = 0;
    QString FTable;
    bool FGuard = false;
};

// Edits (modes 0 and 1) or recosts (mode 2, without a form) the chemicals of one job of the caller's
// table; the count of rows and their total cost are returned in every case. True after OK and in
// mode 2; Cancel puts the rows back. Another mode raises "PickChemApplicationsAndTargets() - Unknown
// Pick Chem Mode".
bool PickChemApplicationsAndTargets(int Mode, const QString& TableName, int JobKey, double SeedQuantity, int& Count, double& TotalCost,
                                    TDateTime Date);
