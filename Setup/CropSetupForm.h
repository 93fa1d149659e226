#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class TBitBtn;
class TButton;
class TDataSet;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TkxQuery;
class TLabel;
class TListBox;
class TMenuItem;
class TPageControl;
class TPopupMenu;
class TTabSheet;

// Crop Setup: the crops of the current dataset with the rows configured per crop on seven pages
// (varieties, nutrients removed, growth stages, pests and diseases, crop monitoring, harvest classes
// and harvest monitoring). Every add and edit goes to the crop, variety and class dialogs. In the
// viticulture-only mode only the master crop shows, and the tables changed on it are copied to every
// grape variety when the form closes.
class TCropSetupForm : public T_KeyDlgForm {
public:
    explicit TCropSetupForm(TComponent* owner);
    ~TCropSetupForm() override;
    QString ClassName() const override { return QStringLiteral("TCropSetupForm"); }

    // The page numbers of the start page.
    enum { pgVarieties = 1, pgNutrients = 2, pgGrowthStages = 3, pgPests = 4, pgCmon = 5, pgClasses = 6, pgHarvMon = 7 };

    TListBox* lbCrops = nullptr;
    TLabel* lbCropName = nullptr;
    // The crop header: type, harvest and planting units, C.A. code and (one firm's) seed grade factor.
    TLabel* lbCropType = nullptr;
    TLabel* lbHarvestUnits = nullptr;
    TLabel* lbPlantUnits = nullptr;
    TLabel* lbCACode = nullptr;
    TDBEdit* edCACode = nullptr;
    TLabel* lbSeedGradeFactor = nullptr;
    TDBEdit* edSeedGradeFactor = nullptr;
    TDataSource* dsCrop = nullptr;
    // "&Tools" drops down the crop list's menu; "&Browse" and "&Notes".
    TButton* btTools = nullptr;
    TButton* btBrowse = nullptr;
    TBitBtn* btNotes = nullptr;
    TPopupMenu* mnuCrops = nullptr;
    TMenuItem* miNewCrop = nullptr;
    TMenuItem* miDeleteCrop = nullptr;
    TMenuItem* miEditCrop = nullptr;
    TMenuItem* miInventory = nullptr;
    TPageControl* pcPages = nullptr;
    TTabSheet* tsVarieties = nullptr;
    TTabSheet* tsNutrients = nullptr;
    TTabSheet* tsGrowthStages = nullptr;
    TTabSheet* tsPests = nullptr;
    TTabSheet* tsCmon = nullptr;
    TTabSheet* tsClasses = nullptr;
    TTabSheet* tsHarvMon = nullptr;
    TButton* btNewCrop = nullptr;
    TButton* btEditCrop = nullptr;
    TButton* btDeleteCrop = nullptr;
    TButton* btDeleteVariety = nullptr;
    TButton* btDeleteClass = nullptr;
    TButton* btGrowingSeason = nullptr;
    TButton* btAddVariety = nullptr;
    TButton* btEditVariety = nullptr;
    TButton* btAddClass = nullptr;
    // Re-costing past records of the crop (shown by the caller's option flags).
    TButton* btBackDateCosts = nullptr;
    TButton* btBackDateIncome = nullptr;
    TButton* btEditClass = nullptr;
    TButton* btClose = nullptr;
    // The Add/Remove buttons of the selection pages.
    TButton* btPickNutrients = nullptr;
    TButton* btPickGrowthStages = nullptr;
    TButton* btPickPests = nullptr;
    TButton* btPickCmon = nullptr;
    TButton* btPickHarvMon = nullptr;
    // "Crop Monitoring  Guides" and its menu of the growth stage guides of the current variety.
    TButton* btGuides = nullptr;
    TPopupMenu* mnuGuides = nullptr;
    TMenuItem* miObservationGuides = nullptr;
    TMenuItem* miLeafTestGuides = nullptr;
    TMenuItem* miSapTestGuides = nullptr;

    // The crop table positioned on the selected crop, and the detail tables of the selected crop.
    std::unique_ptr<TkxQuery> tblCropNames;
    // The client's chosen leaf and sap test items, each row with the selected crop and the current
    // variety (CropId, VarietyId): they drive the test item guides.
    std::unique_ptr<TkxQuery> qLeafTests, qSapTests;
    std::unique_ptr<TkxQuery> tblCropVarieties, tblCropNutrRemoved, tblGrowthStages, tblPestList, tblCMonItems, tblHarvestClasses, tblHarvMonSel;

    bool MayEdit = false;
    int OptionFlags = 0;
    // The configuration tables changed on the master crop (viticulture-only mode).
    QStringList ChangedTables;

    // Opens the datasets and applies the rights and settings.
    void Prepare(int optionFlags);
    // Fills the crop list; with keep the current crop stays selected.
    void FillCropList(bool keep);
    // Selects the crop of the list item and shows its rows.
    void SelectCrop(int index);
    int SelectedCropID() const;
    void ShowPage(int page);
    void NoteTableChanged(const QString& table);
    // Copies the changed configuration of the master crop (viticulture-only mode).
    void CopyChangedConfiguration();

private:
    void OpenDetails(int cropID);
    void NewCrop();
    void EditSelectedCrop();
    void DeleteSelectedCrop();
    void CropsChanged();
    void AddVariety(bool adding);
    void ClassCommand(bool adding);
    void PostPendingEdits();
    void MonitoringGuides();
    void TestGuides(bool leaf);
    void EditNotes();
    void BrowseCrops();
    void ShowCropHeader();
    // Refuses a row typed into the page's grid when the current row has no item (true: refused).
    bool RefuseGridInsert(TDataSet* table);
    // The edit log and the changed-table note of a detail table's rows.
    void WatchDetail(TkxQuery* table, const QString& tableName, bool mergeJobNo);
    void PickItems(TkxQuery* table, const QString& changedTable, bool (*pick)(TDataSet*, int));
    QList<int> FCropIDs;
    TDBGrid* AddGrid(TTabSheet* page, const char* name, TkxQuery* table);
};

// Opens Crop Setup on the first crop (option flags as the caller gives them; the main window passes 7).
void ShowCropSetup(int optionFlags);
// Opens it on the crop and page given; in the viticulture-only mode on the master crop, whose absence
// raises "Unable to Locate Master Crop!".
void ShowCropSetupForCrop(int cropID, int startPage, int optionFlags);
// Closes the lists module's shared crop datasets and, with reopen, opens the master lists again.
void ResetCropListDatasets(bool reopen);
// The laboratory test items' set-up opened on a page (1 leaf tests, 4 sap tests), which the guides
// offer when no item is chosen; the laboratory tests library installs it when it is loaded.
void SetLabTestItemsSetup(std::function<void(int page)> setup);
