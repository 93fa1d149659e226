#pragma once

#include <QObject>
#include <QString>

class TButton;
class TDBText;
class TfmIARMain;
class TIARMeasureTabs;
class TkxCellGrid;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TTabSheet;

// The register screen's detail tabs of the animal's identity and breeding: "Other Details" (its IDs,
// parents and comments, with adding, editing, the ID histories and the bloodline) and "Breed
// Composition" (its breed shares, edited or worked out from its parents). A tab is filled when it is
// chosen and again whenever the current animal changes. Created on the screen, which owns it.
class TIARDetailTabs : public QObject {
public:
    explicit TIARDetailTabs(TfmIARMain* screen);

    // Fills the active tab when it is one of these; the screen calls it after its own changes.
    void ShowAnimalDetailTab();

    TTabSheet* tsOtherDetails = nullptr;
    TPanel* pnlOtherDetailsTools = nullptr;
    TButton* btnAddAnimal = nullptr;
    TButton* btnEditAnimal = nullptr;
    TButton* btnVIDHistory = nullptr;
    TButton* btnEIDHistory = nullptr;
    TButton* btnBloodline = nullptr;
    TDBText* txtStatus = nullptr;
    TLabel* lblOffFarm = nullptr;

    TTabSheet* tsBreedComposition = nullptr;
    TLabel* lblBreedTitle = nullptr;
    TButton* btnBreedTools = nullptr;
    TkxCellGrid* grdBreeds = nullptr;
    TPopupMenu* BreedToolsMenu = nullptr;
    TMenuItem* miCalculateBreeds = nullptr;
    TMenuItem* miEditBreeds = nullptr;
    TTabSheet* tsPerformanceGroups = nullptr;
    // The tabs of weighings, traits, breed values and breed index values.
    TIARMeasureTabs* Measures = nullptr;

private:
    void CreateOtherDetails();
    void CreateBreedComposition();
    void FillOtherDetails();
    void FillBreedComposition();
    bool HasAnimal() const;
    int CurrentAnimalID() const;
    QString CurrentText(const char* field) const;
    void AddAnimalClick();
    void EditAnimalClick();
    void EditBreedsClick();
    void CalculateBreedsClick();

    TfmIARMain* Screen;
    bool FilledWithAnimals = false;
};

// The screen's detail tabs (nullptr without a screen).
TIARDetailTabs* IARDetailTabs(TfmIARMain* screen);
// "Breeding Values" and "Breeding Indexes" shown only while some are defined; the screen asks each time
// it is shown.
void UpdateIARBreedingTabs(TfmIARMain* screen);
