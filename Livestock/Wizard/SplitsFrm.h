#pragma once

#include "Livestock/Wizard/AnimalPostings.h"

#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Forms.h"

#include <vector>

class TButton;
class TComboBox;
class TkxStringGrid;
class TkxWizardPanel;
class TLabel;
class TMultiOutline;
class TPanel;

// The head each source mob gives each destination line: the line's number times the source's part of
// the source total, rounded halves to even; [source][line].
std::vector<std::vector<int>> SplitShares(const std::vector<int>& sourceTallies, const std::vector<int>& lineTallies);

// Splitting a mob into several or joining several mobs into one (page 127): the source mobs ticked in
// the outline, one destination line per mob and paddock with its head. Finish moves each share out of
// its source into its destination and records the moves and the split.
class TSplitsForm : public TForm {
public:
    explicit TSplitsForm(TComponent* owner = nullptr);
    ~TSplitsForm() override;
    QString ClassName() const override { return QStringLiteral("TSplitsForm"); }

    static constexpr int ColMobCode = 0, ColGroup = 1, ColTally = 2, ColPaddock = 3;

    struct TLine {
        int LineNo = 0;
        int MobID = -1;
        QString MobCode;
        QString Group;
        QString SubCatID;
        QString YearBorn;
        int Tally = 0;
        int DestinationPdkID = 0;
        QString Destination;
    };

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* stOnlyView = nullptr;
    TLabel* lbFarm = nullptr;
    TComboBox* cbFarm = nullptr;
    TComboBox* cbStock = nullptr;
    TMultiOutline* MO = nullptr;
    TButton* btnAddLine = nullptr;
    TButton* btnDeleteLine = nullptr;
    TComboBox* cbDestination = nullptr;
    TkxStringGrid* grdSplits = nullptr;
    TLabel* lblTotalMobs = nullptr;
    TLabel* lblSourceTotal = nullptr;
    TLabel* lblDestinationTotal = nullptr;
    TLabel* lblFinishNeeds = nullptr;

    TStringList SelectedMobs;
    std::vector<TLine> Lines;
    int SourceTotal = 0;

    void BuildSourceSelection();
    bool CheckCanFinish();
    // What stops the page finishing, in words the page shows; empty when nothing does.
    QString FinishNeeds() const;
    int DestinationTotal() const;
    int DestinationMobCount() const;

private:
    void New();
    // A saved split or join opened again: its sources ticked and its destination lines with their head.
    void LoadEditedSplit();
    void FillOutline();
    void FillDestinations();
    void AddLines();
    void DeleteLine();
    void FillGrid();
    void TallyEdited(int row);
    void DestinationChosen();
    bool TallyReadOnly() const;
    void Post();
    // Individual animals in use and a split (one source): its animals are chosen on the page after.
    bool AnimalsFollow() const;
    std::vector<const TMobObj*> SourceMobs() const;
    std::vector<TSplitAnimalLine> AnimalLines() const;
    bool FLoading = false;
    bool FEntryValid = false;
};
