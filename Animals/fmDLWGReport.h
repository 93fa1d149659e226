#pragma once

#include "Animals/fmSARepSel.h"
#include "Reports/StdListingForm.h"

class TCheckBox;
class TNotebook;
class TRadioButton;
class TRightEdit;
class TwwDBDateEdit;

// "Daily Liveweight Gain Projection Report Options": each chosen animal's daily live-weight gain from
// its weighings, projected to a target weight (days to reach it) or to a target date (the weight
// then), or the gains alone. Each Generate fills the work table SA_DLWG, prints it and drops it.
class TfmSARep_DLWG : public TfmSARepSel {
public:
    explicit TfmSARep_DLWG(TComponent* owner = nullptr);
    ~TfmSARep_DLWG() override;
    QString ClassName() const override { return QStringLiteral("TfmSARep_DLWG"); }

    TGroupBox* gbReportTarget = nullptr;
    TNotebook* nbReportTarget = nullptr;
    TRightEdit* edTargetWeight = nullptr;
    TLabel* lblKg1 = nullptr;
    TwwDBDateEdit* edTargetDate = nullptr;
    TCheckBox* cbxCalcDLWG = nullptr;
    TRadioButton* rbCalcTypeAll = nullptr;
    TRadioButton* rbCalcTypeRange = nullptr;
    TRadioButton* rbCalcTypeLast = nullptr;
    TLabel* lblCalcDateFrom = nullptr;
    TLabel* lblCalcDateTo = nullptr;
    TwwDBDateEdit* edCalcDateFrom = nullptr;
    TwwDBDateEdit* edCalcDateTo = nullptr;
    TRightEdit* edDefaultDLWG = nullptr;
    TLabel* lblKg2 = nullptr;
    TLabel* lblUseDef = nullptr;
    TGroupBox* gbSort = nullptr;
    TRadioButton* rbSortVisualID = nullptr;
    TRadioButton* rbSortDLWG = nullptr;
    TRadioButton* rbSortOther = nullptr;
    // The ID batches of the last Generate, as they went to FillDLWGBatch.
    QStringList Batches;

    void cbReportListChange() override;
    void btnGenerateReportClick() override;
    void cbxCalcDLWGClick();
    // Drops and creates SA_DLWG in the work database; false (the error shown) when that fails.
    bool CreateDLWGWorkTable();
    // The rows of up to 50 animals (comma-separated AnimalIDs) with their weighings and gains.
    void FillDLWGBatch(const QString& animalIDs, const QString& datasetPath);

private:
    void LoadSettings();
    void SaveSettings();
    // The UPDATE of one animal's row.
    void UpdateAnimalRow(int animalID, double gain, double startWeight, TDateTime startDate, double endWeight, TDateTime endDate);
};

// "Daily Liveweight Gain Report...": the dialog, modal, with the screen's show-list item (or none).
void ShowDLWGReportOptions(TMenuItem* showItem);

// A layout of the work table: 0 days to target weight, 1 expected weight at target date, 2 daily gains.
class TfmSARep_DLWGList : public T_StdListingForm {
public:
    TfmSARep_DLWGList(int layout, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmSARep_DLWGList"); }
    int Layout;
};

void ShowDLWGByWeightReport(const QString& title, const QString& sql);
void ShowDLWGByDateReport(const QString& title, const QString& sql);
void ShowDLWGByDLWGReport(const QString& title, const QString& sql);
