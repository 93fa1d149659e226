#pragma once

#include "Shared/Common/LSWizardData.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Forms.h"

#include <vector>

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

// One pair of an offspring line and a dam mob: the newborns, mothers and stillborn it takes.
struct TBirthShare {
    int Births = 0;
    int Mothers = 0;
    int StillBorn = 0;
};

// The births of offspring lines over dam mobs by the dams' tallies: each line's newborns and the
// mothers shared as their tallies stand (the last dam mob taking the rest of a line's newborns); the
// stillborn shared first over the lines by their newborns and then over the dam mobs, never below 0 and
// adding up to the number stillborn. [line][dam].
std::vector<std::vector<TBirthShare>> ShareBirths(const std::vector<int>& damTallies, const std::vector<int>& lineBirths, int mothers, int stillBorn);

// Births (page 106): the dam mobs, the reproductive season, the number of mothers, the live and
// stillborn offspring and the offspring lines (a mob and its newborns each). Finish writes a births row
// per line and dam mob and puts the newborns into the offspring mob in the dam mob's paddock.
class TBirthsFrm : public TForm {
public:
    explicit TBirthsFrm(TComponent* owner = nullptr);
    ~TBirthsFrm() override;
    QString ClassName() const override { return QStringLiteral("TBirthsFrm"); }

    static constexpr int ColMobCode = 0, ColGroup = 1, ColNumber = 2, ColAttribs = 3;

    struct TOffspringLine {
        int LineNo = 0;
        int MobID = -1;
        QString MobCode;
        QString Group;
        QString YearBorn;
        int Tally = 0;
        bool Attribs = false; // weights entered for the line's newborns
        int IARTally = 0;     // the individual animals chosen for the line in the offspring picker
    };

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* stOnlyView = nullptr;
    TPanel* paLeft = nullptr;
    TLabel* lbFarm = nullptr;
    TComboBox* cbFarm = nullptr;
    TComboBox* cbStock = nullptr;
    TMultiOutline* MO = nullptr;
    // With individual animals in use the dams are chosen by mobs or, on the second tab, one by one.
    TPageControl* pcSelect = nullptr;
    TTabSheet* tshMobs = nullptr;
    TTabSheet* tshAnimals = nullptr;
    TFrameSelectAnimals* FrameSelectAnimals1 = nullptr;
    TPanel* paRight = nullptr;
    TComboBox* cbxMatingSeason = nullptr;
    TButton* btnNewSeason = nullptr;
    TRightEdit* edtNum = nullptr;
    TLabel* TotalMums = nullptr;
    TRightEdit* edtLive = nullptr;
    TLabel* PercentageLabel = nullptr;
    TRightEdit* edtStillBorn = nullptr;
    TButton* btnDamAttribs = nullptr;
    TButton* btnAddOffspring = nullptr;
    TButton* btnDeleteOffspring = nullptr;
    TkxStringGrid* grdOffspring = nullptr;
    TLabel* lblOffspringMobs = nullptr;
    TLabel* lblStillToAssign = nullptr;
    TLabel* lblOffspringTotal = nullptr;

    TStringList SelectedMobs;
    std::vector<TOffspringLine> Lines;
    int TotalFemaleTally = 0;

    void BuildDamMobList();
    bool CheckCanFinish();
    // The move on to the pages of the individual animals (the dams, then the newborns' parents).
    bool CheckCanChange();
    int SumOffspringTally() const;

private:
    void New();
    // A saved birth opened again: its dam mobs ticked, season, mothers, live and stillborn, offspring lines and weights.
    void LoadEditedBirths();
    void ResetEntries();
    void FillOutline();
    void FillSeasons();
    void AddOffspringMobs();
    void DeleteOffspringLine();
    void FillGrid();
    void NumberEdited(int row);
    // The weights of a line's newborns in each dam's paddock, through the mob attributes dialog.
    void OffspringAttributes(int row);
    void RefreshFooters();
    void Typed(TRightEdit* edit);
    std::vector<int> DamTallies() const;
    bool AllocationAccepted();
    void Exit();
    void Post();
    // The individual animals (BirthsAnimals.cpp): the tabs of the dams, the dams ticked one by one, the
    // newborns of an offspring line through the picker, the lists the dams and parents pages work on,
    // and the animals saved with the job when no parents page follows.
    void SetupSelectTabs();
    void pcSelectChange(bool byPerson);
    void ApplyAnimalSelection();
    void OffspringAnimals(int row);
    void PrepareAnimalPages();
    void LoadEditedAnimals();
    void PostBirthAnimals();
    // Next and Finish as the page's entries allow.
    void UpdateButtons(bool canFinish);
    // The mothers, the offspring and their lines are all entered.
    bool EntriesComplete() const;
    bool FLoading = false;
};
