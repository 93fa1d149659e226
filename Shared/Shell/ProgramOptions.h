#pragma once

#include <QString>

#include <functional>

// Program options that the pick lists and paddock texts read: whether general overheads are recorded
// (farm -20 is a real cost centre), whether paddock texts carry the paddock number, the wool system,
// the measurement system, the current area unit and the project-code mode.

// Whether the general-overheads farm -20 is recorded ("GeneralOverheads", system-wide, default off).
bool GeneralOverheads();
// The name shown for the general-overheads farm ("GeneralOverheadsDefaultName", system-wide).
QString GeneralOverheadsCaption();
// Whether the wool activities are in use ("WoolSystem", dataset-wide, default on).
bool WoolSystem();
// Whether the country measures in metric units (every country but the one with ID 3).
bool MetricFlag();
// The first stock-movement notice number of a dataset without notices ("LSSANStart", system-wide,
// default 1).
int LSSANStart();

// Paddock texts append the paddock number in brackets; off at start-up, set from the user's choice.
extern bool ShowPdkNumbers;
// Projects are listed by their code (server editions only).
extern bool ProjectCodeModeFlag;

// The short name of the current area unit: the global area unit's, else the one set; empty when none.
QString AreaUnitShort();
void SetAreaUnitShort(const QString& shortName);

// The program-wide option values that every area reads, settled by the options pass after the main
// window is first shown, after every change of client dataset and after Program Settings. Each value
// is named after its configuration key; the pass is the only place that reads them from the store.
struct TProgramOptions {
    // Settled per client dataset.
    bool VitOnly = false;
    QString VitOnlyMasterCrop;
    bool LivestockInUse = false;
    bool IndividualAnimalsInUse = false;
    bool UsePrecisionMaps = false;
    bool Horticulture = false;
    bool UseGreenbook = false;
    // The options of the pass.
    bool CapitalProjectsInUse = false;
    bool UseCapitalPaddocks = false;
    bool WorkLedgerOutAvailable = false;
    bool BackupOnExit = true;
    bool Crops = true, Perennial = true, CroppingInUse = true;
    bool Fertilisers = true, Chemicals = true, ChemicalsBAndC = false, ChemicalsTargetsRequiredForActuals = false,
         ChemicalsGrowthStageRequiredForActuals = false, EnforceChemicalQACheckingForActuals = false;
    bool Irrigation = true, UseEmitter = false, UseValves = false, Sundries = true;
    bool SoilTests = true, LeafTests = true, SoilLeafZone = true, IndicatorPaddocks = true, WaterTests = true,
         WaterSources = true;
    bool Manual = true, Machinery = true, MachMaintenaceAndScheduling = false, Staff = true, GPD = true;
    bool Rainfall = true, Weather = true, DailyWeather = false;
    bool Inventory = true, InvLocationTracking = true, SoilMoisture = true, SeasonViewR = true;
    QString ReportPaperSize = QStringLiteral("A4");
    bool RowSelection = false;
    bool Pasture = false, WUE = true, Pests = true, PestsGrowthStages = true, PdkZones = false, Cmon = true, Sap = true,
         NutrientRemoval = true, Weeds = true, HarvInv = true, Fodder = true, Hay = true, Straw = true;
    int AreaSelectionMode = 0, PaddockCostsAllocationMode = 1, PdkYearViewListMode = 0;
    bool GeneralOverheads = false;
    QString GeneralOverheadsDefaultName;
    bool ReportLogo = false, ShowPdkRexCosts = false, ChemDBEnabled = false;
    bool Auditing = false, LocalMachines = false, LocalManTasks = false;
    bool WoolSystem = false, DeathCauses = false;
    // Livestock options (only settled while livestock is in use).
    bool LSAgistAway = true, LSAgistIn = true;
    QString DSEName;
    bool ShowinHaPerDSE = false;
    int LivestockUnit = 45;
    bool LsAutoUpdateLU = false, LSBreeding = true, LSBW = true, LSCS = true, LSEstDeaths = false, LSHarvest = true,
         ShowinLUPerKm = false, TallyCorrection = false, LSTransfers = true, LSTransfersIn = true, SA_PastoralMode = false,
         LSMultiSelectAlterNum = true;
    bool SA_BreedPlan = false, SA_LambPlan = false;
    bool SA_ShowNickname = true, SA_ShowOtherID = false, SA_ShowTattoo = false, SA_ShowEID = false, SA_ShowSex = false;
    bool LoginLogout = false;
    int LoginLogoutType = 0;
    bool UseEmail = false, RetainPlans = false;
    QString PerennialCropWord;
};

extern TProgramOptions ProgramOptions;

// What the pass needs of the world beyond the edition flags, the firm switches and the store.
struct TOptionsContext {
    // Several users share the data (backups on exit are then off).
    bool MultiUserMode = false;
    // The country of the installation (its ID; -1 when none is set).
    int Country = -1;
    // Whether a file exists in the program's folder ("WorkLedgerOut.exe", the chemical database library).
    bool (*ProgramFileExists)(const QString& name) = nullptr;
    // The capitalised paddock term (for the perennial crop word in viticulture-only mode).
    QString PaddockTermCapitalised = QStringLiteral("Paddock");
};

// Settles the values of the current client dataset (viticulture-only mode, livestock, individual animals,
// precision maps, horticulture, the green book), writing back the values the store keeps in step.
void SetClientSpecificFeatureFlags(const TOptionsContext& context);
// Settles the viticulture-only mode of the current dataset (the mode flag, the master crop, the fixed
// monitoring items and the promotion) before the dataset's options are read; the crop set-up library
// sets it when loaded.
extern std::function<void()> ViticultureModeEvaluation;
// Settles every other option value in the pass's order, reading and writing the configuration store.
// The chemical database's prerequisites are not checked here (ChemDBEnabled says only whether the
// edition allows it).
void SettleProgramOptionValues(const TOptionsContext& context);

// For an administrator: names the seeding activity for the edition and enables or disables the
// activities and operations of the current dataset that follow the options (viticulture, hay, straw,
// fodder, pasture monitoring, the firm-specific activities). A failure is shown and the rest skipped.
void SetOperationsAndActivities();
