#pragma once

#include "Shared/Common/LSWizardData.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Forms.h"

class TButton;
class TComboBox;
class TFrameSelectAnimals;
class TPageControl;
class TTabSheet;
class TkxStringGrid;
class TkxWizardPanel;
class TLabel;
class TMultiOutline;
class TPanel;
class TRightEdit;

// Matings (page 108): female mobs joined with sire mobs in a reproductive season. The number mating is
// shared over the female mobs by tally (one mob record each, with the season, the share of sires and
// the cost); each sire mob gives one row of the job's sires with the sires used and their out date.
class TMatingFrm : public TForm {
public:
    explicit TMatingFrm(TComponent* owner = nullptr);
    ~TMatingFrm() override;
    QString ClassName() const override { return QStringLiteral("TMatingFrm"); }

    // The sire grid's columns.
    static constexpr int ColMobCode = 0, ColGroup = 1, ColPaddock = 2, ColTally = 3, ColOutDate = 4;

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* stOnlyView = nullptr;
    TPanel* paLeft = nullptr;
    TLabel* lbFarm = nullptr;
    TComboBox* cbFarm = nullptr;
    TComboBox* cbStock = nullptr;
    TMultiOutline* MO = nullptr;
    // With individual animals in use the females are chosen by mobs or, on the second tab, one by one.
    TPageControl* pcSelect = nullptr;
    TTabSheet* tshMobs = nullptr;
    TTabSheet* tshAnimals = nullptr;
    TFrameSelectAnimals* FrameSelectAnimals1 = nullptr;
    TPanel* paRight = nullptr;
    TPanel* pnlSeason = nullptr;
    TComboBox* cbxMatingSeason = nullptr;
    TButton* btnNewSeason = nullptr;
    TRightEdit* edtNum = nullptr;
    TLabel* pnlNumTot = nullptr;
    TRightEdit* edtcph = nullptr;
    TRightEdit* edtTotalCost = nullptr;
    TRightEdit* edtPerc = nullptr;
    TRightEdit* edtTotalSires = nullptr;
    TButton* btnMobAttribs = nullptr;
    TButton* btnSelectSires = nullptr;
    TButton* btClear = nullptr;
    TLabel* lblSires = nullptr;
    TkxStringGrid* sgSires = nullptr;

    // Copies of the ticked female mobs in the order of the outline, and the sire mobs (ActionTally: the
    // sires used).
    TStringList SelectedMobs;
    TMobObjList SelectedMobs2;
    int TotalFemaleTally = 0;
    TDateTime EarliestDate = 0;
    bool SireSelectionAllowed = false;

    void BuildFemaleMobList();
    bool CheckPage();
    void FillSireGrid();
    int SireGridSum() const;

private:
    void New();
    // A saved mating opened again: its female mobs ticked, season, numbers, cost, sire mobs and dams' weights.
    void LoadEditedMating();
    void ClearDetails();
    void FillOutline();
    void FillSeasons();
    void UpdateSireButton();
    void DetailTyped(TRightEdit* edit);
    void UpdatePercentOfSires();
    void UpdateTotalSires(bool afterNumber);
    void EmptySires();
    void SireCellEdited(int col, int row);
    bool AllocationAccepted();
    void Exit();
    // The females and sires of the mobs for the animal pages that follow (pages 141 and 142).
    void PrepareMatingAnimals();
    // The chosen animals' job rows and the job's dams, sires and pairs, inside the job's transaction.
    void PostMatingAnimals();
    // Every female and every sire of the chosen mobs takes part.
    bool WholeMobsMating() const;
    // The choice of animals (page 141) is passed over while the mobs take part whole.
    void UpdateAnimalPageSkip();
    void Post();
    // Choosing the females one by one (MatingAnimals.cpp): the tabs, the females ticked as the female
    // mobs (each counting its ticked females), the sires picked one by one as the sire mobs.
    void SetupSelectTabs();
    void pcSelectChange(bool byPerson);
    void ApplyAnimalSelection();
    void SelectSiresByAnimals();
    // The sire mobs of the sires chosen one by one (each counting its chosen sires).
    void BuildSireMobsFromAnimals();
    // A saved mating whose females were ticked one by one opens on the animals' tab with them ticked.
    void LoadEditedAnimals();
    bool FLoading = false;
};
