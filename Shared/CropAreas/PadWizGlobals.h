#pragma once

#include "Shared/CropAreas/RecsIDSet.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

class QTextEdit;
class TAreaInfo;
class TAreaList;
class TDataSet;
class TForm;
class TControl;
class TStringList;

// Services of the paddock activity wizard that every road posting cropping records uses: the wizard's
// one state record, the area shares, the carried-cost rows, the totals after posting, job notes, the
// lookups the pages make and the machinery work rows.

// The 42 crop codes of a paddock-season, in the order they are handed out.
extern const QString CropCodeAlphabet;
// A free crop code of the paddock-season (its crop rows; the current budget's while the budget totals
// apply): the wanted letter in upper case when it is free, else the first free code. "#" and "@" use
// up none. Raises "You have reached the maximum number of allowed Crop Codes! (42)" when none is free.
QString GetFreeCropCode(int PdkID, const QString& Year, const QString& WantedLetter);

// After every record of one area was posted: the crop totals of the crop code (errors shown), the
// paddock-season totals (errors shown unless Silent) and the diary flag of the activity on the date.
void UpdateTotalsAfterPost(int ActivityID, int PdkID, const QString& Year, TDateTime TheDate, const QString& CropCode, double WorkedArea,
                           const TRecsIDSet& Kinds, bool Silent);

// The totals of a run of posts, brought up to date once at its end rather than after each record:
// each crop code's totals over the kinds posted under it, each paddock-season's over its kinds, and
// each activity's diary flag on each date, as UpdateTotalsAfterPost after every record would leave them.
class TTotalsAfterPosts {
public:
    void Add(int ActivityID, int PdkID, const QString& Year, TDateTime TheDate, const QString& CropCode, int Kind);
    // Writes them (errors shown; the paddock-season's unless Silent) and forgets them.
    void Apply(bool Silent);
    bool IsEmpty() const { return FSeasons.empty(); }

private:
    struct TCrop {
        int PdkID;
        QString Year, CropCode;
        TRecsIDSet Kinds;
    };
    struct TSeason {
        int PdkID;
        QString Year;
        TRecsIDSet Kinds;
    };
    std::vector<TCrop> FCrops;
    std::vector<TSeason> FSeasons;
    std::vector<std::pair<int, TDateTime>> FDiary;
    // Where each crop row and paddock-season is in its list, by its key.
    QHash<QString, size_t> FCropAt, FSeasonAt;
};

// Every crop row and the row of the paddock-season recomputed from the records of every kind, in the
// totals tables the shared queries point at (the current budget's in budget mode), as a rebuild of
// all totals leaves them; errors shown. For a job that went on past an error, whose areas' totals
// were left part-way.
void RecalcPaddockSeasonTotals(int PdkID, const QString& Year);
// The same for the season of each paddock of the areas, once each (a job's records carry its season).
void RecalcAreaListTotals(const TAreaList* Areas, const QString& Year);

namespace PadWizard {

// An operation of the paddock activity wizard (its name is the built-in one) with the flags folded
// from its activities: the area page and the area rebuilding read them. The class lives in this
// namespace because the component notification enum of the platform layer is named TOperation too.
class TOperation : public TObject {
public:
    QString Name;
    int OperationID = 0;
    bool UsesPaddocks = true;
    bool UsesCroppedAreas = true;
    bool MultipleAllowed = true;
    bool UniqueCrops = false;
    bool NeedArea = false;
};

} // namespace PadWizard

// The one state record of the paddock activity wizard and of the editor of saved activities
// (interface thread only; one wizard or editor at a time).
struct TWizardData {
    PadWizard::TOperation* Operation = nullptr; // the operation of the first page; not owned
    int JobNo = 0;                // the job being posted, taken when Finish starts
    TDateTime TheDate = 0;        // the activity date (a budget's period)
    TDateTime OperationTime = 0;  // time of day, 0 when not entered
    TDateTime PreviousDate = 0;   // the job's date before an edit
    QString Year;                 // the season every record gets
    TAreaList* AreaList = nullptr; // the selected areas, owned from the first page's creation to the close
    double TotalWorkedArea = 0;
    double TotalCroppedArea = 0;
    bool EditingExisting = false;
    bool EditorRowsLoaded = false;
    int EditActivityID = 0;
    int CurrentMachOpID = 0;      // the machinery operation of the machinery page; 0 when none
    int LastPdkID = -1;
    TStringList* WizardJobNotes = nullptr; // owned, lives as AreaList does
    int NewRecCount = 0;          // item rows held by all pages of the running wizard
    int DefaultCostUnitID = -999, DefaultCostPackID = -999;
    double DefaultCostUnit = 0;
    int RowSelectionJobID = 0;
    int SelectedRowCount = 0, SelectedPlantCount = 0;
    int WizardProjectID = 0;
    bool Recheck = false;
    bool RecordByValves = false;

    // Working values of the area page, the editor and the item pages, cleared when the first page is
    // left (ClearEntryValues).
    // The editor's "Apply changes" (to every area of the job); false: the edited record alone.
    bool ApplyChangesToAll = true;
    // The edited record's area, paddock and crop code (editor).
    double EditedRecordArea = 0;
    int EditedPdkID = -1;
    QString EditedCropCode;
    // The area page offered "Link all areas as one Job" and its tick.
    bool LinkAreasOffered = false;
    bool LinkAllAreas = true;
    // One bit per item page that still has to follow an area change (set by the area page).
    unsigned AreaChangedPages = 0;
    // The applied quantity shared with the machinery and manual-task pages, and their costing unit.
    double AppliedQuantity = 0;
    int CostingUnitID = -999;
    // The machinery and manual-task pages must recompute their costing quantity.
    bool MachineryQuantityStale = false;
    bool ManualQuantityStale = false;
    // The spray of the chemical page, read by the machinery and manual-task pages: the hours of its
    // weather rows, the water per area unit and in all, the tank volume, the band and configuration
    // percentages, the sprayer's work method and sprayer type (-999: none) and the saved mix's key.
    double SprayHours = 0;
    double SprayWaterRate = 0, SprayTotalWater = 0, SprayTankVolume = 0, SprayBandPc = 100, SprayConfigPc = 100;
    int SprayerMethodID = -999, SprayerTypeID = -999;
    int ChemMixID = 0;
    // The observer, inspection number and growth stage of the monitoring row saved last (null: none).
    QVariant CmonLabrID, CmonInspection, CmonGrowthID;
    // Perennial plantings a sowing replaces (the existing-crop dialog's answers 3 and 4): each is
    // retired by the sowing post of its paddock, inside the job's transaction.
    struct TPlantingRetirement {
        int PdkID = -1;
        int PerennialID = -1;
        QString RetiredYear;
    };
    std::vector<TPlantingRetirement> PlantingRetirements;

    // Clears the per-entry working values (the first page does so when it is left).
    void ClearEntryValues();
};
extern TWizardData WizardData;

// The editor of saved activities reaches the wizard services through these while it runs: whether it
// has a page for an activity, and that page's form.
struct TActivityEditorHooks {
    std::function<bool(int ActivityID)> HasActivity;
    std::function<TForm*(int ActivityID)> ActivityForm;
};
extern TActivityEditorHooks ActivityEditorHooks;

// --- Area shares and lists --------------------------------------------------------------------------
// The area the rates apply to: the total worked area, or the edited record's own area while an edit
// applies to that record alone.
double GetWizardTotalArea();
// The area's share of the total: 1 while an edit applies to the edited record alone; else area /
// total, and 1 whenever that is not above 0 (a total of 0 included).
double GetAreaShareFactor(double Area, double Total);
// TotalWorkedArea and TotalCroppedArea from AreaList.
void UpdateWizardAreaTotals();
// Rebuilds a list of areas from AreaList: mode 0 one whole-paddock area per paddock (with TakeArable
// its worked area the paddock's arable area), 1 crop areas, 2 perennial crop areas; into the target
// (emptied first, its areas freed), or without a target into AreaList itself.
void RebuildWizardAreaList(int Mode, TAreaList* Target, bool TakeArable);

// --- Carried costs ------------------------------------------------------------------------------------
// The page's cost allocation: this season's percentage and the four following seasons'.
using TCostAllocation = std::array<double, 5>;
// A new YearAlloc key when the record is an actual one and a following season has a percentage; else 0.
int NewYearAllocID(const TCostAllocation& Percents);
// Whether NewYearAllocID takes a key for these percentages.
bool TakesYearAllocID(const TCostAllocation& Percents);
// Writes the YearAlloc rows of the following seasons with a percentage (actual records only): each
// its percentage of the posted cost, rounded half away from zero to 2 decimals. A source letter outside
// "FCWMS" raises "Unknown Source Table in Save Year Percent".
void SaveYearAllocPercents(const TCostAllocation& Percents, int YearPCID, double TotCst, const QString& SrcTable);

// --- Job notes --------------------------------------------------------------------------------------
// Saves the wizard's notes under the job when rows were posted (clearing them when asked); with no
// rows clears them and removes the job's notes. Nothing without a notes list. Errors are shown.
void SaveWizardJobNotes(int JobNo, int RowCount, bool ClearAfter, TStringList* Notes, QTextEdit* LinkedDocuments);

// --- Lookups ----------------------------------------------------------------------------------------
// The edited record's activity while editing, else that of the wizard's current page; -1 without one.
int GetCurrentActivityID();
// The activity's place in the running wizard's page list; -1 while editing, without a wizard or page.
int IndexOfWizardActivity(int ActivityID);
// Whether the running wizard (or the editor) has a page for the activity.
bool WizardHasActivity(int ActivityID);
// The activity's page form and its work table (the component "NewRecs"); true when both were found.
bool FindActivityPageNewRecs(int ActivityID, TForm*& Form, TDataSet*& DataSet);
// The activity's tips, or the default text.
QString GetActivityTips(int ActivityID);
int GetActivityHelpContext(int ActivityID);
// The operation's primary activity; -1 when there is no row.
int GetPrimaryActivityID(int OperationID);
// The built-in name of an operation ("Unknown Operation (n)" for others).
QString GetOperationName(int OperationID);
bool UseSowingSoilMoisture();
// The volume units of irrigation and their scales.
void GetIrrigationUnits(bool Option, int& Unit1, double& Factor1, int& Unit2, double& Factor2);
// The word of a record mode ("Actual", "Recommendation", "Plan", "Budget", "Verifiable").
QString RecordModeWord(int Mode);
// The source and target words of a conversion kind; false for kind 0, 6 and unknown kinds.
bool ConversionWords(int Kind, QString& From, QString& To);

// Whether the text follows the code pattern: at least as long as the pattern, and each of its first
// characters a letter where the pattern has "A" and a digit (0 to 9) elsewhere; characters beyond the
// pattern are not tested.
bool MatchesCodePattern(const QString& Text, const QString& Pattern);

// --- Page titles --------------------------------------------------------------------------------------
// Marks the page's titles with the record mode (new entries: " (Plan)" and the like at the end;
// editing: "Plan : " in front with the number, the moved panel under the title) and colours them;
// shows "Allocate costs to future..." only where costs can be carried; adds the conversion label once.
void DecoratePageTitles(TForm* PageForm, TControl* MovedPanel, int ActivityID, const QString& NumberText);

// --- Machinery work rows (work database) ---------------------------------------------------------------
void ClearAllAssociatedMachineryWorkTables();
void ClearAssociatedMachineryWorkTablesForMethodID(int MethodID);
bool InsertDefaultMachineryWorkTablesRecordForMethodID(int MethodID, double Hours);
void GetWorkRecsLabourState(int WorkKey, bool& HasLabour, int ContractKey, bool& HasContractLabour);

// --- Harvest monitoring -----------------------------------------------------------------------------
// Replaces the harvest's monitoring work rows by one row per monitoring item selected for the crop.
void MakeNewHarvMonItems(TDataSet* WorkTable, int HarvRecsKey, int CropID);
