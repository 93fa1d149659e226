#pragma once

#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Forms.h"

#include "Livestock/Wizard/BreedingParts.h"

class TButton;
class TComboBox;
class TDateTimePicker;
class TkxWizardPanel;
class TLabel;
class TMultiOutline;
class TPanel;
class TRightEdit;

// Pregnancy tests (page 109): the breeding female mobs scanned, the number tested and the females
// carrying one to four or more embryos, the reproductive season, the expected birth date and the cost.
// Finish writes one mob record and one attribute record per mob, the numbers shared by tally.
class TPregTestForm : public TForm {
public:
    explicit TPregTestForm(TComponent* owner = nullptr);
    ~TPregTestForm() override;
    QString ClassName() const override { return QStringLiteral("TPregTestForm"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* stOnlyView = nullptr;
    TPanel* paLeft = nullptr;
    TLabel* lbFarm = nullptr;
    TComboBox* cbFarm = nullptr;
    TComboBox* cbStock = nullptr;
    TMultiOutline* MO = nullptr;
    TPanel* paRight = nullptr;
    TComboBox* cbxMatingSeason = nullptr;
    TRightEdit* edtNum = nullptr;
    TLabel* lblOutOf = nullptr;
    TPanel* pnlTotals = nullptr;
    TRightEdit* edtTotal = nullptr;
    TLabel* edtPerc = nullptr;
    TRightEdit* edtTotalMultiples = nullptr;
    TLabel* edtExtra = nullptr;
    TRightEdit* edtcph = nullptr;
    TRightEdit* edtTotalCost = nullptr;
    TPanel* pnlEmbryos = nullptr;
    TRightEdit* edt1 = nullptr;
    TRightEdit* edt2 = nullptr;
    TRightEdit* edt3 = nullptr;
    TRightEdit* edt4 = nullptr;
    TLabel* stEmpty = nullptr;
    TLabel* stExpectedTally = nullptr;
    TLabel* stExpectedPcnt = nullptr;
    TDateTimePicker* edDueDate = nullptr;
    TButton* btnMobAttribs = nullptr;

    // Copies of the ticked mobs in ascending tally order (equal tallies in the order ticked).
    TStringList SelectedMobs;
    int TotalTally = 0;

    void BuildMobSelection();
    bool CheckCanFinish();

private:
    void New();
    // A saved test opened again: its mobs ticked, its season, numbers, embryo counts, due date and dams' weights.
    void LoadEditedTest();
    void FillOutline();
    void ResetEntries();
    void ApplyTotalsLimits();
    void RefreshDisplays();
    void Typed(TRightEdit* edit);
    int EmbryoSum() const;
    // The question asked when a mob's share of the number tested comes to nothing; false to stay.
    bool AllocationAccepted();
    void Exit();
    // The mobs and their shares of the number tested for the animal page that follows.
    void BuildFemaleList();
    void Post();
    void SetJobChanged();
    bool FLoading = false;
    double FExpectedPercent = 0;
};
