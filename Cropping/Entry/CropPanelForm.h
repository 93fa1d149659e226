#pragma once

#include "Cropping/Entry/MultiPanelForm.h"
#include "Shared/CropAreas/RecordPricing.h"

// The quantities of the sowing page: a sow rate per area unit, the total seed sown, the quantity that
// follows from a rate and back, and the sow rate that a required establishment needs.

// The sow rate per area unit and the seed's cost (SowRateInAreaUnit, SowingCostPerArea, PriceSowing)
// are the record pricing's, which the import of recommendations shares.

// The seed sown at a rate over an area (rate x area), in tonnes when the unit is a metric mass, in the
// imperial mass unit 20 when it is one of those, else in the plant unit itself.
double SeedQuantity(int PlantUnits, double Area, double Rate);

// The row's total quantity from its rate, and its rate from the total (0 over an area of 0).
double SowTotalFromRate(double SowRate, double TotalArea);
double SowRateFromTotal(double TotUnits, double TotalArea);

// The seed details of the main crop that give the required sow rate.
struct TSeedRequirement {
    double EstablishmentRate = 0; // plants wanted per square metre (square foot outside a metric locale)
    double SeedWeight = 0; // grams (ounces) per SeedsPerWeight seeds
    int SeedsPerWeight = 1000; // 1 or 1000
    double Germination = 0; // percent
    double FieldLoss = 0; // percent
};
// The seed mass per area unit, in kilograms in a metric locale (pounds otherwise), that gives the
// establishment rate: est x area-unit scale x weight of one seed x 100/germination x 100/(100 - loss).
// A factor whose divisor is 0 makes the rate 0.
double CalcSeedRequired(const TSeedRequirement& Seed, bool LocaleMetric);

// --- the sowing page ---------------------------------------------------------------------------------------

class TBitBtn;
class TCheckBox;
class TComboBox;
class TEdit;
class TkxQuery;

// Whether the running entry sows under an existing crop: a new sowing entry whose first selected area
// is a crop area (its crop code neither "#" nor "@").
bool IsUnderSowingEntry();

// The sowing page of the paddock activity wizard: the varieties sown or planted on the selected areas,
// one row per variety, with seed cost, rate, total quantity, batches, seed dressings, depth, spacing and
// the main-crop mark, in the work table CropRecsWork; below the grid the main crop's seed details when
// the sowing soil-moisture option is on. Leaving it forward settles which crop code each area's sowing
// gets (and what becomes of a crop already there); on Finish one CropRecs record per row and area, the
// crop statistics row of the main crop (a new crop area when its code is new) and the perennial
// plantings.
class TCropPanelForm : public TMultiPanelForm {
public:
    explicit TCropPanelForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TCropPanelForm"); }

    TwwDBComboBox* cbCropPick = nullptr;
    // The sowing methods of the current row's variety, the drop-down of the method column.
    TwwDBComboBox* cbMethods = nullptr;
    TBitBtn *BatchDlg = nullptr, *cbSeedDressings = nullptr;
    TButton* btnSeedDetail = nullptr;
    TkxQuery *qryCropVarieties = nullptr, *qryChemList = nullptr;
    TPanel *TipPanel = nullptr, *paSpacer = nullptr, *pnlSeedDetails = nullptr;
    TLabel *TipText = nullptr, *lblSeedDetails = nullptr, *lblEstRate = nullptr, *lblEstRateUnit = nullptr, *lblSeedWeight = nullptr,
           *lblSeedWeightUnit = nullptr, *lblGermination = nullptr, *lblFieldLoss = nullptr, *lblRequired = nullptr,
           *stKgOrLbsSeedPerAreaRequired = nullptr, *lblRequiredUnit = nullptr, *lblSoilMoisture = nullptr, *lblSoilMoistureUnit = nullptr;
    TEdit *edtEstRate = nullptr, *edtSeedWeight = nullptr, *edtGermination = nullptr, *edtFieldLossPerc = nullptr, *edtSoilMoisture = nullptr;
    TComboBox* cbSeedWeightPerXSeeds = nullptr;
    TCheckBox *chkSeedGraded = nullptr, *chkInoculated = nullptr;
    TMenuItem* NewEditSeedDressings1 = nullptr;

    // The page state of one entry (New resets it).
    bool ExistingCropsTested = false;
    bool MainCropDefaulted = false;
    int OrigMainCropID = -1, OrigMainVarietyID = -1;
    QString OrigMainCropVariety;
    bool NewCropsCreated = false;
    bool OldCropRecordsExist = false;
    int ClashChoice = 2;
    bool UseExistingCropStats = false, SetCropStatsPerennial = false;
    int SeedDressingCount = 0;
    double SeedDressingCost = 0;
    bool SeedPanelLoaded = false, DressingsRescaled = false;
    QString SavedDialogTitle, SavedSeedDetailsTitle;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    bool kxWizardPanel1Abort() override;
    int MixKind() const override { return 15; }

    void NewRecsNewRecord();
    void NewRecsBeforePost();
    void NewRecsAfterPost();
    void NewRecsBeforeDelete();
    void NewRecsCalcFields();
    void NewRecsVarietyIDChange();
    void NewRecsSowRateChange();
    void NewRecsTotUnitsChange();
    // The row's seed batches follow its total (FollowBatchQuantity).
    void FollowRowSeedBatches();
    void NewRecsAfterScroll();
    // Fills cbMethods with the sowing methods of the current row's variety (the current ones outside
    // the editor), each with its method ID.
    void cbMethodsDropDown();
    // The method chosen in cbMethods becomes the row's MethodName and MethodID.
    void cbMethodsCloseUp();
    void BatchDlgCustomDlg();
    void cbSeedDressingsCustomDlg();
    void NewConsumableClick() override;
    void NewEditSeedDressings1Click();
    void btnSeedDetailClick();

    // Whether the seed-details panel shows (the sowing soil-moisture option).
    bool SeedPanelShown() const;
    // The required sow rate from the panel's values, shown on the panel (only while it shows).
    void CalcSeedRequiredShown();
    TSeedRequirement PanelSeedRequirement() const;
    // The current row's rate per area unit, and its seed cost per area unit (0 without a cost unit or
    // a rate unit).
    double RowSowRateInAreaUnit() const;
    double RowCostPerArea() const;
    // The current row's seed price and units, as the record pricing takes them.
    TSowingCosting RowSeed() const;
    // The existing-crop test of a forward exit: the crop code every area's sowing gets; false keeps the
    // page.
    bool TestExistingCrops();
    // Turns the seed-dressing work rows of a sowing row into rates per area unit under the record's key;
    // false after a database error (shown).
    bool UpdateSeedDressingsWorkRecs(int DressingsKey, int RecordKey, int PlantUnit, double SowRateArea, double TotalArea);
    // The titles of an entry (planting in the viticulture-only edition, under-sowing).
    void SetSowingTitles();
    // The editor's load of the saved rows: the seed panel from the first row, the dressings rescaled.
    void LoadSavedSeedDetails();

    // The bit of this page in WizardData.AreaChangedPages.
    static constexpr unsigned AreaChangeBit = 1u << 15;

private:
    void FillCropPick();
    // A variety's row of the varieties the page offers: what a sowing row takes from it.
    struct TVarietyRow {
        bool Found = false;
        QString Item, CropName, Variety;
        int CropID = 0, SeedCostUnit = 0, PlantUnits = 0, PlantUnitsPer = 0;
        double SeedCost = 0;
    };
    // The variety's row, read by its key once until the varieties change (nullptr when not offered).
    const TVarietyRow* VarietyRow(int VarietyID);
    QHash<int, TVarietyRow> FVarieties;
    QString FVarietyRowSQL;
    // The varieties the grid's cells offer, read whole when a cell's list first drops down.
    TPageItemList FItems;
    void SetSeedPanelValue(TEdit* edit, TField* field);
    void WriteSeedDetails(TDataSet* target) const;
    bool FChanging = false;
    bool FPickingMethod = false;
    bool FMainCropGuard = false;
    bool FLoadingPanel = false;
};
