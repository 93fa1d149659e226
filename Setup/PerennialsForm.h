#pragma once

// "Perennial Crop Details": one planting of a crop and variety on a paddock (a vineyard or orchard
// block) with its area, seasons, spacings and, with the horticulture option, its row sections.

#include "Setup/PerennialRows.h"
#include "Shared/Shell/BaseForms.h"

#include <QVector>
#include <memory>

class TButton;
class TComboBox;
class TDataSet;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TEdit;
class TkxQuery;
class TLabel;
class TPanel;

class TPerennialsForm : public T_KeyDlgDBTranForm {
public:
    // Adding (perennial ID -1) a planting to the paddock, or editing one; the arable area is the limit.
    TPerennialsForm(TComponent* owner, bool adding, int pdkID, double arableArea, int perennialID, bool viewOnly);
    ~TPerennialsForm() override;
    QString ClassName() const override { return QStringLiteral("TPerennialsForm"); }

    TkxPanel* paTitle = nullptr;
    TLabel* lbArable = nullptr;
    TComboBox *cbCrop = nullptr, *cbVariety = nullptr, *cbRootstock = nullptr, *cbClone = nullptr;
    TButton *btnNewCrop = nullptr, *btnNewVariety = nullptr, *btnNewRootstock = nullptr, *btnNewClone = nullptr;
    TDBEdit *edArea = nullptr, *edRowSpacing = nullptr, *edPlantsPerMetre = nullptr, *edTotalPlants = nullptr, *edTargetYield = nullptr;
    TEdit* edTargetYieldPerHa = nullptr;
    TComboBox *cbCropYear = nullptr, *cbRetiredYear = nullptr;
    TLabel* lbCropYear = nullptr;
    TLabel *lbRetired = nullptr, *lbRetiredSeason = nullptr, *lbCalcArea = nullptr;
    TLabel *lbTargetYieldUnit = nullptr, *lbTargetYieldPerHaUnit = nullptr;
    // The sections (horticulture option).
    TPanel* paSections = nullptr;
    TLabel* lbSectionsTitle = nullptr;
    TDBGrid* grdSections = nullptr;
    TDBNavigator* navSections = nullptr;
    TButton *btnAddSection = nullptr, *btnDeleteSection = nullptr, *btnRowDetails = nullptr;

    std::unique_ptr<TkxQuery> qryPerennial;
    std::unique_ptr<TkxQuery> qrySections;
    TDataSource* dsSections = nullptr;

    bool Adding = false;
    bool ViewOnly = false;
    int PdkID = 0;
    int PerennialID = -1;
    double ArableArea = 0;
    double OldArea = 0;
    QString OldCropYear, OldRetiredYear;
    bool SectionsLocked = false;

    // Opens the record (a new one when adding) and fills the pick lists.
    void Prepare();
    void UpdatePerennialTotals();
    void SetSectionsLocked(bool locked);
    // "&Add" needs the plant spacing, "&Delete" a section; neither while the sections are locked.
    void UpdateSectionButtons();
    void AddSectionClick();
    void DeleteSectionClick();
    void RowDetailsClick();
    void btOKClick();
    // Alt+F9 and Ctrl+Shift+1.
    void FormKeyDown(Word& key, TShiftState shift);
    // The planting's record (a live query of the one row).
    TDataSet* Record() const;

private:
    struct TItem {
        QString Name;
        int ID = 0;
        int CropID = 0;
    };
    QVector<TItem> FCrops, FAllVarieties, FVarieties, FRootstocks, FClones;
    bool FUpdating = false;
    bool FCalculating = false;
    int FRememberedRows = 1;
    bool FWritePermission = false;

    void FillCombo(TComboBox* combo, const QVector<TItem>& items, int selectedID);
    void FillVarieties(int cropID);
    void FillClones(int varietyID);
    void FillRootstocks();
    void FillSeasons();
    void CropChosen();
    void VarietyChosen();
    void NewCropClick();
    void NewVarietyClick();
    void NewRootstockClick();
    void NewCloneClick();
    void TargetYieldChanged(bool perArea);
    // Both target-yield unit labels show the short name of the crop's harvest unit.
    void ShowHarvestUnit();
    void SectionNewRecord(TDataSet* data);
    void SectionBeforePost(TDataSet* data);
    void SectionAfterPost(TDataSet* data);
    void SectionPlantsChanged(bool firstRow, bool fromLength);
    bool CheckPerennialArea();
    void Refuse(const QString& message, QWidget* focus);
    void RecordBeforePost(TDataSet* data);
    double PlantSpacing() const;
};

// The dialog's entry routines sit in a namespace of the unit's name: the delete layer has a
// DeletePerennialCrop of its own, which removes a planting's rows without asking.
namespace PerennialsForm {

// Opens the dialog on a new planting of the paddock; true when saved.
bool AddPerennialCrop(int PdkID, double ArableArea);
// Opens the dialog on a planting (view only: nothing can be saved); true when saved.
bool EditPerennialCrop(int AutoRecID, double ArableArea, bool ViewOnly = false);
// Confirms and removes a planting with everything that refers to it; true when removed.
bool DeletePerennialCrop(int AutoRecID);

} // namespace PerennialsForm
