#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TPageControl;
class TPanel;
class TRadioButton;
class TRadioGroup;
class TTabSheet;
class TkxCellGrid;
class TCheckListBox;
class TSpinEdit;

// Program Settings: the one dialog in which the user switches the program's optional features on and
// off and sets its working options, page by page. Every option lives in the configuration store under
// its key and location; the dialog reads them when it opens and writes them, in a fixed order, only
// when it is closed with OK.
class TMoreGeneralSettingsForm : public TForm {
public:
    explicit TMoreGeneralSettingsForm(TComponent* owner);
    ~TMoreGeneralSettingsForm() override;
    QString ClassName() const override { return QStringLiteral("TMoreGeneralSettingsForm"); }

    // One feature check box of a page: its key, the location it is written at, where and with which
    // default it is read, and whether Select All / Select None touch it (tag 100).
    struct TOptionBox {
        TCheckBox* Box = nullptr;
        QString Domain;
        int StoreLocation = 4;
        int LoadLocation = 4;
        bool Default = true;
        bool Tagged = false;
        bool AdminOnly = false;
        // Bits of the editions in which the option is always off: 1 crop-diary, 2 viticulture only.
        int OffIn = 0;
    };

    TPageControl* PageControl = nullptr;
    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TButton* HelpBtn = nullptr;

    // Settings (1)
    TTabSheet* GS1 = nullptr;
    TPanel *paLivestock = nullptr, *paCACodes = nullptr, *paCountryFeatures = nullptr, *paBackup = nullptr,
           *paDataMerge = nullptr;
    TLabel *laCACodes = nullptr, *laCountryFeatures = nullptr, *laBackup = nullptr, *laDataMerge = nullptr, *Label5 = nullptr;
    TCheckBox* cbxLivestock = nullptr;
    TComboBox* cbxShowCACodes = nullptr;
    TComboBox* cbxCountry = nullptr;
    TRadioButton *rbA4 = nullptr, *rbUSLetter = nullptr;
    TCheckBox* cbxAskForBackup = nullptr;
    TCheckBox* cbxLoginLogout = nullptr;
    TLabel* laLogType = nullptr;
    TRadioButton *rbLogMaster = nullptr, *rbLogRemote = nullptr, *rbLogBoth = nullptr;
    TCheckBox* cbxEnableEmail = nullptr;

    // Settings (2)
    TTabSheet* GS2 = nullptr;
    TPanel* Panel5 = nullptr;
    std::vector<TOptionBox> Settings2Boxes;
    TCheckBox* cbEnforceChemQAChecking = nullptr;
    TRadioGroup* rgPdkIrrigationVolumeCost = nullptr;
    TRadioGroup* rgWeather = nullptr;
    TCheckBox* cbMachMaintenaceAndScheduling = nullptr;
    TCheckBox* cbGeneralOverheads = nullptr;
    TLabel* laGeneralOverheadsDefaultName = nullptr;
    TEdit* edtGeneralOverheadsDefaultName = nullptr;
    TCheckBox* cbDEConfigurationRights = nullptr;
    TButton *btnSettings2SelectAll = nullptr, *btnSettings2SelectNone = nullptr;

    // Cropping
    TTabSheet* Cropping = nullptr;
    TComboBox* cbxCycle = nullptr;
    TComboBox* cbxStartFinish = nullptr;
    TLabel* Label2 = nullptr;
    TPanel* CropFeatures = nullptr;
    TCheckBox *Crops = nullptr, *Perennial = nullptr, *cbRowSelection = nullptr, *SoilMoisture = nullptr;
    std::vector<TOptionBox> CropBoxes;
    TButton *AllCropStuff = nullptr, *NoCropStuff = nullptr;

    // Livestock
    TTabSheet* LSTab = nullptr;
    TEdit* aDSE = nullptr;
    TEdit* eDSEName = nullptr;
    std::vector<TOptionBox> LivestockBoxes;
    TCheckBox *CattleBaron = nullptr, *Transfers = nullptr, *TransfersIn = nullptr, *EstDeaths = nullptr,
              *BodyWeights = nullptr;
    TLabel *laLongSAN = nullptr, *laShortSAN = nullptr;
    TEdit *edLongSAN = nullptr, *edShortSAN = nullptr;

    // Individual Animals
    TTabSheet* tshtSingleAnimal = nullptr;
    TEdit* edtLookBackWk = nullptr;
    TEdit* edtUnIDName = nullptr;
    TCheckBox *chbxTattoo = nullptr, *chbxEID = nullptr, *chbxNickname = nullptr, *chbxOtherID = nullptr,
              *chbxSex = nullptr, *chkbxBreedplan = nullptr, *chkbxLambplan = nullptr;
    TCheckBox *chkVIDTag = nullptr, *chkVIDYear = nullptr, *chkVIDNumber = nullptr, *chxVIDNumberZeros = nullptr,
              *chkEnforceVIDFormat = nullptr;
    TSpinEdit *spnVIDTagLength = nullptr, *spnVIDNumberLength = nullptr;
    TComboBox *cbxVIDYearLength = nullptr, *cbxVIDTagOrder = nullptr, *cbxVIDYearOrder = nullptr,
              *cbxVIDNumberOrder = nullptr, *cbxVIDSeparator = nullptr;
    TLabel* lblNLISPICInfo = nullptr;
    TComboBox* cbxBirthWeightType = nullptr;
    QList<int> FBirthWeightIDs; // the weight types of cbxBirthWeightType's entries; -1 for "(none)"

    // Pasture Monitoring
    TTabSheet* PastureTab = nullptr;
    TComboBox *SeasonBreak = nullptr, *GSEnd = nullptr;
    TEdit *FOOAtBreak = nullptr, *FOOLow = nullptr, *FOOHigh = nullptr, *FOOResidual = nullptr, *NResponse = nullptr,
          *NResponsePeriod = nullptr;
    TPanel* pnlPGR = nullptr;
    TkxCellGrid *grdPGR = nullptr, *grdIntake = nullptr;
    TLabel* laIntake = nullptr;
    TButton *btnCalcPGR = nullptr, *btnApplyPGR = nullptr;

    // User Settings
    TTabSheet* tsUserSettings = nullptr;
    TCheckBox *ToolBarVisible = nullptr, *StatusBarVisible = nullptr, *cbFlat = nullptr;
    TRadioGroup* rgColourSchemes = nullptr;
    TComboBox* cbStartupView = nullptr;
    TPanel* paLanguage = nullptr;
    TComboBox* cbLanguage = nullptr;
    TEdit *ProdUnit = nullptr, *eFarm = nullptr, *ProdUnitPlural = nullptr, *eFarmPlural = nullptr;

    // Inventory Settings
    TTabSheet* tsInventorySettings = nullptr;
    TCheckBox* cbxTrackByBatchNo = nullptr;
    TCheckBox *cbxBatchNosForFertilisers = nullptr, *cbxBatchNosForSundries = nullptr, *cbxBatchNosForCrops = nullptr,
              *cbxBatchNosForSupplementaryFeeds = nullptr, *cbxBatchNosForVetTreatments = nullptr;
    TCheckListBox* cbBatchNosForChemicalTypes = nullptr;
    TLabel* laChemicalTypes = nullptr;
    TCheckBox* cbxTrackByLocation = nullptr;

    // The page of each page number (nullptr for the reserved numbers 2 and 7).
    TTabSheet* PageOfNumber(int page) const;
    // The box of a feature key on any page; nullptr when the key has none.
    TCheckBox* OptionBox(const QString& domain) const;

    // Loading, checks and storing (the steps of ShowProgramSettings).
    void LoadSettings(int page);
    bool CheckRequiredTexts();
    void StoreSettings();
    void RestoreAfterCancel();

    // Handlers.
    void cbxLivestockClick();
    void cbxLoginLogoutClick();
    void SelectAllSettings2(bool on);
    void ChemicalsClick();
    void IrrigationClick();
    void WeatherClick();
    void PastureClick();
    void InventoryClick();
    void cbGeneralOverheadsClick();
    void AddRemoveDefaultEmitterConfigRecord();
    void UpdateSeasonCodeChoices();
    void cbxCycleChange(TObject* sender);
    void CropsClick();
    void SelectAllCropFeatures(bool on);
    void PestsClick();
    void CattleBaronClick();
    // The three order boxes always hold 1, 2 and 3 once each: a box given the position of another
    // passes that one its own previous position.
    void ReorderVisualID(TComboBox* changed);
    void LoadIndividualAnimalSettings();
    // Adds the birth and terminal weights to the weight list once per dataset.
    void SetUpIndividualAnimalWeights();
    void cbxTrackByBatchNoClick();
    void SetPGRMonths(bool carry);
    void FillPGRRow(const QString& sql, const QString& field, bool calculate);
    void btnCalcPGRClick();
    void btnApplyPGRClick();
    // Replaces the cell's text by the number it holds with one decimal (0 for text that is no number).
    void grdPGRCellValidate(TkxCellGrid* grid, int col, int row);
    void FillStartScreenList();
    int GetSelectedStartScreen() const;
    void FillLanguageList();
    void cbLanguageChange();
    void rgColourSchemesClick();
    void cbFlatClick();
    // Restyles every open form with the scheme chosen and notes that it changed.
    void ApplySchemeChange();

    int RememberedSeasonCode = -1;
    bool LoadingSchemes = false;
    bool SchemeChanged = false;
    // Whether Apply to every Paddock replaced the paddocks' growth rates while the dialog was open, and
    // the rows it replaced (put back when the dialog is cancelled).
    bool GrowthRatesApplied = false;
    QList<QStringList> ReplacedGrowthRates;

private:
    void BuildSettings1();
    void BuildSettings2();
    void BuildCropping();
    void BuildLivestock();
    void BuildIndividualAnimals();
    void BuildPasture();
    void BuildUserSettings();
    void BuildInventory();
    void AdminGating(bool admin);
    void LoadSettings1();
    void LoadSettings2();
    void LoadCropping();
    void LoadLivestock();
    void LoadIndividualAnimals();
    void LoadPasture();
    void LoadUserSettings();
    void LoadInventory();
    void StoreTerms();
    void StoreInventory();
    void StoreLivestock();
    void StorePasture();
    void StoreActivities();
    void NumberSettings1Panels();
    double CellNumber(TkxCellGrid* grid, int col, int row) const;

    QString FCapturedScheme;
    bool FCapturedFlat = false;
    bool FCapturedToolBar = true;
    bool FCapturedStatusBar = true;
    bool FAdmin = false;
    QStringList FSchemeNames;
    QStringList FLanguageCodes;
    QMap<TComboBox*, int> FOrderBefore;
};

// The numbers of the pages (their positions; 2 and 7 belong to no page).
enum TProgramSettingsPage {
    psAll = 0,
    psSettings2 = 1,
    psCropping = 3,
    psLivestock = 4,
    psIndividualAnimals = 5,
    psPasture = 6,
    psUserSettings = 8,
    psInventory = 9,
};

// Shows the dialog on every page (0) or on one page; true after OK, when every option has been stored.
bool ShowProgramSettings(int page);

// Run after the dialog has restyled the open forms (an open diary takes the new colours).
extern std::function<void()> AfterSchemeApplied;

// The start screen the main window opens (DefaultScreen), as the dialog last stored it.
int DefaultStartScreen();
void SetDefaultStartScreen(int screen);

// The interface language: the codes of the translations installed beside the program ("TAV_es.qm"
// gives "ES"), the code recorded for this user (English "EN" when none), and recording a new one.
QStringList InstalledLanguageCodes();
QString CurrentLanguageCode();
void SetCurrentLanguageCode(const QString& code);
// The folder the translations are looked for in (the program's folder unless a test points elsewhere).
void SetTranslationFolder(const QString& folder);
// Loads the recorded language's translation into the application, when one is installed.
void InstallInterfaceTranslation();
