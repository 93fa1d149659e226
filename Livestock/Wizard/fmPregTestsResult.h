#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TGroupBox;
class TkxWizardPanel;
class TLabel;
class TListBox;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpinEdit;

// One tested female of a pregnancy test with individual animals: her result as entered.
class TPregTestObj : public TObject {
public:
    int AnimalID = 0;
    QString VisualID;
    int PdkID = 0;
    int MobID = 0;
    TDateTime TheDate = 0; // the stored test date of an edited row (0 for a new one)
    bool Pregnant = false;
    int Embryo = 0;
    QString PredictedBirthGroup; // empty, "E", "M" or "L"
    TDateTime PredictedBirthDate = 0;
    int Gestation = 0; // days, for the default birth date
};

// A result as stored: pregnant with fewer than one embryo carries one; not pregnant carries none.
void MakePregTestConsistent(TPregTestObj& female);
// The birth date a new result starts with: the whole day of the test date plus the gestation days.
TDateTime DefaultPredictedBirthDate(TDateTime testDate, int gestationDays);

struct TPregTestSummary {
    int Total = 0;
    int Pregnant = 0;
    int Empty = 0;
    int Multiples = 0; // females with more than one embryo
};
TPregTestSummary SummarisePregTests(const std::vector<const TPregTestObj*>& females);

// Writes the results of the wizard's pregnancy test inside its transaction: one test row and (for an
// animal not in the saved job) one job row per female; an edited job's rows are replaced, and the
// saved job's animals no longer tested lose their rows of the job. Errors reach the caller.
void PostPregTestResults(const std::vector<TPregTestObj*>& females, const std::vector<int>& originalAnimals);

// Pregnancy test results of individual animals (page 146): the females chosen on the animal page, each
// given whether she is pregnant, her embryos and predicted birth group and date; Finish writes them.
class TfmPregTestsResult : public TForm {
public:
    explicit TfmPregTestsResult(TComponent* owner = nullptr);
    ~TfmPregTestsResult() override;
    QString ClassName() const override { return QStringLiteral("TfmPregTestsResult"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* lblStep = nullptr;
    TListBox* lbxFemale = nullptr;
    TButton* btnTools = nullptr;
    TPopupMenu* popTools = nullptr;
    TMenuItem* SelectAll1 = nullptr;
    TMenuItem* UnSelectAll1 = nullptr;
    TMenuItem* InvertSelection1 = nullptr;
    std::vector<TMenuItem*> DisplayItems; // tags 1 to 5: nickname, other ID, tattoo, electronic ID, sex
    TGroupBox* grpCurrent = nullptr;
    TLabel* lblDetails = nullptr;
    TLabel* txtPregnant = nullptr;
    TLabel* txtEmbryos = nullptr;
    TLabel* txtBirthGroup = nullptr;
    TLabel* txtBirthDate = nullptr;
    TGroupBox* grpSet = nullptr;
    TCheckBox* chkPregnant = nullptr;
    TLabel* lblEmbryos = nullptr;
    TSpinEdit* spnEmbryos = nullptr;
    TLabel* lblBirthGroup = nullptr;
    TComboBox* cbxBirthGroup = nullptr;
    TLabel* lblBirthDate = nullptr;
    TDateTimePicker* dtpBirthDate = nullptr;
    TButton* btnApply = nullptr;
    TGroupBox* grpSummary = nullptr;
    TLabel* txtTotal = nullptr;
    TLabel* txtPregnantCount = nullptr;
    TLabel* txtEmpty = nullptr;
    TLabel* txtMultiples = nullptr;
    TGroupBox* grpLastMating = nullptr;

    // The females of the list, in its order.
    std::vector<TPregTestObj*> Females() const;
    void BuildList();
    void ShowCurrent();
    void ApplyToSelected();
    void UpdateSummary();

private:
    void Activate();
    void PregnantClicked();
    void ItemText(int index);
    void ClearList();
    void Post();
};
