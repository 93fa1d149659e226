#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <array>

class TButton;
class TComboBox;
class TEdit;
class TkxWizardPanel;
class TLabel;
class TMemTable;
class TMobObj;
class TMultiOutline;
class TPanel;
class TSpinEdit;

// The counts of a number change of one mob (the ten kinds) and what they make of a tally.
struct TMobNumberChange {
    int Add = 0, Remove = 0, Deaths = 0, ReinstDeaths = 0, Rations = 0, ReinstRations = 0, Losses = 0, Found = 0, StraysIn = 0, StraysOut = 0;
    // The tally change: the increases less the decreases.
    int Net() const { return Add + ReinstDeaths + ReinstRations + Found + StraysIn - Remove - Deaths - Rations - Losses - StraysOut; }
    bool Any() const { return Add || Remove || Deaths || ReinstDeaths || Rations || ReinstRations || Losses || Found || StraysIn || StraysOut; }
};

// Page 103 for a saved job and, while the multi-line page is not chosen, for new jobs: the number
// changes of one mob in one paddock (deaths with their causes, rations, losses and finds, strays and
// tally adjustments, and the reverse of each). Finish writes the job's LS_MobStats row, the change of
// the mob's tally in the paddock and the causes of its deaths.
class TDeathsFrm : public TForm {
public:
    explicit TDeathsFrm(TComponent* owner = nullptr);
    ~TDeathsFrm() override;
    QString ClassName() const override { return QStringLiteral("TDeathsFrm"); }

    enum TCount { cAlter, cRemove, cDeaths, cReinstDeaths, cRations, cReinstRations, cLosses, cFound, cStraysIn, cStraysRemoved, cCountKinds };

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* stOnlyView = nullptr;
    TLabel* lbFarm = nullptr;
    TComboBox* cbFarm = nullptr;
    TLabel* lbStock = nullptr;
    TComboBox* cbStock = nullptr;
    TMultiOutline* MO = nullptr;
    TSpinEdit* edtAlter = nullptr;
    TSpinEdit* edtRemove = nullptr;
    TSpinEdit* edtDeaths = nullptr;
    TSpinEdit* edtReinstDeaths = nullptr;
    TSpinEdit* edtRations = nullptr;
    TSpinEdit* edtReinstRations = nullptr;
    TSpinEdit* edtLosses = nullptr;
    TSpinEdit* edtFound = nullptr;
    TSpinEdit* edtStraysIn = nullptr;
    TSpinEdit* edtStraysRemoved = nullptr;
    TLabel* lblStraysNote = nullptr;
    TLabel* lbDeathsCause = nullptr;
    TEdit* edtDeathsCause = nullptr;
    TButton* btnDetails = nullptr;
    TLabel* lbNewTally = nullptr;
    TLabel* NewTally = nullptr;

    void kxWizardPanel1New();
    void kxWizardPanel1Enter();
    void kxWizardPanel1Activate();
    void kxWizardPanel1Exit();
    void kxWizardPanel1Post();
    void kxWizardPanel1Destroy();
    void FarmOrCategoryChange();
    void MobChange(int index);
    void DeathsChange();
    void DetailsClick();
    // The entry's validity (a mob and a count, a new tally of 0 or more), NewTally shown.
    bool Validate();

    TSpinEdit* CountEdit(TCount kind) const { return FEdits[kind]; }
    TMobNumberChange Counts() const;
    TMobObj* SelectedMob() const;
    int CausesTotal() const { return FCausesTotal; }

    // Finish follows the entry's validity.
    void UpdateFinish();
    // The mob's animals are chosen on the page that follows (individual animals in use, a mob chosen).
    bool AnimalPageFollows() const;

private:
    void ClearPage();
    void LoadSavedJob();
    void RewriteCauses();
    void SetRowVisible(TCount kind, bool visible);
    std::array<TSpinEdit*, cCountKinds> FEdits{};
    std::array<TLabel*, cCountKinds> FLabels{};
    TMemTable* FCauses = nullptr;
    int FCausesTotal = 0;
    int FRationTotal = 0;
    int FReinstRationTotal = 0;
    int FPrevious = -1;
    bool FLoading = false;
    bool FViewOnly = false;
    // The mob's head without an identity, and the mob and paddock it was counted for.
    int FUnidentified = 0;
    int FUnidentifiedMobID = 0;
    int FUnidentifiedPdkID = 0;
};
