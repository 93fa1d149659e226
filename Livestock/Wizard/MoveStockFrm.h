#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>

class TButton;
class TComboBox;
class TFrameSelectAnimals;
class TPageControl;
class TTabSheet;
class TkxStringGrid;
class TkxWizardPanel;
class TLabel;
class TMultiOutline;
class TNotebook;
class TPanel;
class TRadioGroup;

// A destination paddock of a move as the wizard's destination list holds it: the paddock and its
// grazable area.
class TPdkID : public TObject {
public:
    int PdkID = 0;
    double Area = 0;
};

// The first page of a move (page 121): the mobs to move, ticked in an outline of the mobs standing in
// the paddocks of a farm and category at the activity's point, and the destination paddocks, ticked in
// an outline of the farms' paddocks. It fills the wizard's mob list (a copy per mob and paddock) and
// destination list (display text and a TPdkID) and writes nothing.
class TMoveStockFrm : public TForm {
public:
    explicit TMoveStockFrm(TComponent* owner = nullptr);
    ~TMoveStockFrm() override;
    QString ClassName() const override { return QStringLiteral("TMoveStockFrm"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* stOnlyView = nullptr;
    // With individual animals in use the mobs are chosen as mobs or through their animals.
    TPageControl* pcSelect = nullptr;
    TTabSheet* tshMobs = nullptr;
    TTabSheet* tshAnimals = nullptr;
    TFrameSelectAnimals* FrameSelectAnimals1 = nullptr;
    TPanel* paMobs = nullptr;
    TLabel* lbFromFarm = nullptr;
    TComboBox* cbFromFarm = nullptr;
    TLabel* Label1 = nullptr;
    TComboBox* cbStocktype = nullptr;
    TNotebook* Notebook1 = nullptr;
    TMultiOutline* moMobCodes = nullptr;
    TMultiOutline* MOMobCodesPdk = nullptr;
    TRadioGroup* PdkMobSort = nullptr;
    TPanel* paDest = nullptr;
    TLabel* lbToX = nullptr;
    TComboBox* cbToX = nullptr;
    TMultiOutline* moDestPaddocks = nullptr;
    TButton* ClearDestPdks = nullptr;
    TLabel* PaddocksSelected = nullptr;
    TPanel* Panel5 = nullptr;
    TkxStringGrid* Selected = nullptr;
    TButton* RemoveAllItems = nullptr;
    TLabel* MobsSelected = nullptr;

    void kxWizardPanel1New();
    void kxWizardPanel1Enter();
    void kxWizardPanel1Activate();
    void kxWizardPanel1Exit();
    void kxWizardPanel1Destroy();

    void cbFromFarmChange();
    void RefreshMobList();
    bool BuildSelection();
    void ShowSelected();
    void SelectedDblClick(int row);
    void FillToFarms();
    void cbToXCloseUp();
    void moDestPaddocksSelect();
    void ClearDestPdksClick();
    void RemoveAllItemsClick();
    bool CheckCanNext();
    // The animals tab: its tabs shown by the option, the tab's choice, the ticked animals as mobs.
    void SetupSelectTabs();
    void pcSelectChange(bool byPerson);
    void AnimalsChanged();
    // The animals tab with the animals handed over from the animal records screen, ticked.
    void StartFromChosenAnimals();
    // While the animals tab is active one destination only: its animals all go there.
    void KeepOneAnimalDestination();
    // The ticked animals that cannot move named, on leaving forward; false when none is left.
    bool ApplyAnimalSelection();

    // The destination text of a paddock entry: the paddock, and the farm's first three letters in
    // brackets unless it is the yards.
    static QString DestinationText(const QString& paddock, const QString& farm);

private:
    TMultiOutline* ShownOutline() const;
    void FillDestinations();
    // A saved move: its mobs, standing as before it, and its destinations ticked.
    void LoadEditedMove();
    bool FLoading = false;
    int FToFarmID = 0;
};
