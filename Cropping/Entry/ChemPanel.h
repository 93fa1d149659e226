#pragma once

#include "Cropping/Entry/MultiPanelForm.h"
#include "Shared/CropAreas/RecordPricing.h"
#include "src/Platform/Rtl/DateTime.h"

#include <vector>

class TAreaInfo;
class TBitBtn;
class TComboBox;
class TRadioGroup;
class TDBEdit;
class TkxQuery;
class TLabel;
class TPanel;

// --- Rules of the chemical page that need no window -----------------------------------------------------

// Whether a chemical type takes targets (weeds for herbicides, pests for the others of "FIHTG").
bool ChemTypeTakesTargets(const QString& ChemType);
// The total water of the selection at the water rate.
double SprayTotalWater(double WaterRate, double Area, bool BandAndConfigOn, double BandPc, double ConfigPc);
// The start of a new weather row: the job's day at 06:30, or an hour after the latest stop, or 7:30
// after the latest start when no row has a stop.
TDateTime NewWeatherStart(TDateTime JobDate, TDateTime LatestStart, TDateTime LatestStop);
// The stop of a weather row for its start (0: none) and stop (0: none): the job's day at 16:30 without
// a start, or when the start is not after the stop; else the start plus 4:30.
TDateTime WeatherStopFor(TDateTime JobDate, TDateTime Start, TDateTime Stop);
// The wind direction after a key typed into it: a blank and other signs are dropped; a digit is
// accepted only while the text stays a whole number from 0 to 360, otherwise the direction becomes
// "360". Letters are taken as typed. Accepted tells whether the key goes into the text.
QString WindDirAfterKey(const QString& Text, QChar Key, bool& Accepted);
// The hours between start and stop of the weather rows in the work table.
double TotalSprayHoursOfWeatherRows();

// Options of PostChemRecsData.
enum TPostChemOption : unsigned {
    pcoSpray = 1u << 0,     // a new spray key; the spray work row copied to ChemRecsSpray
    pcoWeather = 1u << 1,   // a new spray key; the weather work rows copied to ChemRecsWeather
    pcoBatches = 1u << 2,   // batch numbers and batch rows posted
    pcoTargets = 1u << 3,   // targets and target rows posted
    pcoGivenJob = 1u << 4,  // the job number argument instead of the wizard's
    pcoGivenArea = 1u << 5, // only the given area
};

// Writes the chemical records of the source rows into the dataset: one ChemRecs row per source row and
// area, its cost the area's share of the row's total cost (not rounded), with the spray row and
// weather rows copied once per job, the target and batch rows, the carried-cost rows and each area's
// totals. Runs inside the wizard's transaction; the spray and weather copies run on the dataset's own
// connection, so a rollback takes them back too. An error is shown and gives false.
bool PostChemRecsData(TDataSet* Source, const TCostAllocation& Percents, int JobNo, TAreaInfo* Area, unsigned Options);

// The chemical page of the paddock activity wizard: the chemicals of one spray job (rate per area unit
// or per 100 units of water, concentration factor, total units, the quantity taken from stock,
// targets, batches, cost) in the work table ChemRecsWork, and below them the spray conditions, the
// sprayer and the weather rows of the job.
class TChemPanelForm : public TMultiPanelForm {
public:
    explicit TChemPanelForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TChemPanelForm"); }

    TwwDBComboBox* KeyCombo = nullptr;
    TBitBtn *TargetDlg = nullptr, *BatchDlg = nullptr;
    TButton* btGreenbook = nullptr;
    TkxQuery *qryChemList = nullptr, *qryMixList = nullptr, *qryNewConsumable = nullptr, *qrySprayerCalibration = nullptr;
    TPanel *TipPanel = nullptr, *paSpacer = nullptr;
    TLabel* TipText = nullptr;
    TMenuItem *BrowseChemicals = nullptr, *NewGrowthStage1 = nullptr, *BrowseSprayers1 = nullptr;

    // Spray conditions and sprayer.
    TPanel* paSpray = nullptr;
    TkxTable* ChemRecsSprayWork = nullptr;
    TDataSource* ChemRecsSprayDataSource = nullptr;
    TDBEdit *edWaterRate = nullptr, *edTotalWater = nullptr, *edBandPc = nullptr, *edConfigPc = nullptr, *edTankVolume = nullptr,
            *edPressure = nullptr, *edGroundSpd = nullptr, *edVigour = nullptr;
    TLabel *lblBandPc = nullptr, *lblConfigPc = nullptr, *lblSprayer = nullptr, *lblCalibration = nullptr;
    TwwDBComboBox *cbNozzle = nullptr, *cbGrowthStage = nullptr;
    TComboBox* cbMethod = nullptr;
    TButton* btnLastSprayerCalibrationDetails = nullptr;
    // The central mixes panel (option CentralChemMixes): the client's mixes for the pick list.
    TPanel* paCentralMixes = nullptr;
    TLabel* lblCMMixes = nullptr;
    TComboBox* cbCMMixes = nullptr;
    TButton* btnClear = nullptr;
    TRadioGroup* rgSelectionMethod = nullptr;
    // Weather.
    TkxTable* tbWeather = nullptr;
    TDataSource* dsWeather = nullptr;
    TwwDBGrid* grdWeather = nullptr;
    TDBNavigator* navWeather = nullptr;
    TLabel* lblWeatherFooter = nullptr;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    bool kxWizardPanel1Abort() override;
    int MixKind() const override { return 3; }

    // Chemical rows.
    void NewRecsConIDChange();
    void NewRecsRateChange();
    void NewRecsTotUnitsChange();
    void NewRecsPcWaterChange();
    void NewRecsConcentrationFactorChange();
    void NewRecsAmountToDeductFromInventoryChange();
    // The row's batches follow what it takes from the stock (FollowBatchQuantity).
    void FollowRowChemicalBatches();
    void NewRecsCostChange();
    void NewRecsCalcFields();
    void NewRecsNewRecord();
    void NewRecsBeforePost();
    void NewRecsAfterScroll();
    void TargetDlgCustomDlg();
    void BatchDlgCustomDlg();
    void BrowseChemicalsClick();
    void NewConsumableClick() override;
    // Whether every row whose chemical takes targets has one.
    bool TargetsComplete();

    // Central mixes.
    void FillCentralMixes();
    void cbCMMixesChange();
    void rgSelectionMethodClick();
    void btnClearClick();
    // The key of the central mix chosen in the list; 0 when none.
    int SelectedCentralMix() const;

    // Spray, sprayer and weather.
    void ChemRecsSprayWorkWaterRateChange();
    void ChemRecsSprayWorkTotalWaterChange();
    void cbMethodChange();
    void btnLastSprayerCalibrationDetailsClick();
    void BrowseSprayers1Click();
    void NewGrowthStage1Click();
    void tbWeatherNewRecord();
    void tbWeatherStartTimeChange();
    // A saved job being edited, its date shown: a weather time on a later day moves the job's date there.
    void MoveJobDateToWeatherTime(TField* Time);
    void tbWeatherBeforePost();
    void tbWeatherAfterPost();
    void UpdateWeatherFooter();
    void PickWeatherTime();
    void FillSprayerList();
    void UpdateMachineryHoursAndCostsForAllMethods(double Hours);
    double TotalSprayHours() const { return FTotalSprayHours; }
    bool WeatherChanged() const { return FWeatherChanged; }

    // The bit of this page in WizardData.AreaChangedPages.
    static constexpr unsigned AreaChangeBit = 1u << 8;

private:
    void BuildSprayControls();
    void BuildCentralMixControls();
    void SelectCentralMix(int MixID);
    bool ConcentrationShown() const;
    bool DeductionShown() const;
    bool Deriving() const;
    double BandFactor() const;
    double SprayValue(const char* Field) const;
    void RecomputeRowByEntryMode();
    // The chemicals the grid's cells offer, read whole when a cell's list first drops down.
    TPageItemList FItems;
    void SetupSpray();
    void OpenSprayTables();
    void BindSprayFields();
    void BindWeatherFields();
    void RecalcTotalWater();
    void SetWaterControls();
    void UpdateCalibrationButton();
    void HandSprayValuesToWizard();
    void OfferHoursToOtherPages(bool Forwards);
    void ShowTargetButtonForRow();
    bool FChanging = false;
    bool FWeatherChanged = false;
    bool FMethodSuppressed = false;
    double FTotalSprayHours = 0;
    QString FExcludedTypes;
    bool FActual = true;
    std::vector<int> FCentralMixIDs;  // the MixID of each entry of cbCMMixes
    int FCentralMixIndex = -1;        // the entry shown before the user's choice
};
