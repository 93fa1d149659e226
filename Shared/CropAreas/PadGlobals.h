#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TAreaList;
class TDBLookupComboBox;

// The paddock activities diary's shared routines: the crop statistics of perennial crops in every
// season of their life, the diary flags of each day, and the costs carried into later seasons.

// --- Perennial crop statistics ---------------------------------------------------------------------
// A perennial crop lives in season S when (CropYear is null or CropYear <= S) and (RetiredYear is null
// or RetiredYear >= S); its crop rows are those whose PerennialID is its AutoRecID. A built flag
// ("Perennials_" + season, for a budget further "_" + its key; dataset settings) records that the
// rows of a season were built.

// Builds the perennial crop rows of the season (of the current budget while the budget totals apply)
// once, behind a progress window. Budgets build only under PdkBudget.AutoCreatePerennials, the
// horticulture switch or a pending conversion.
void EnsurePerennialCropStatsForSeason(const QString& Season);
// For one paddock and season: cleans each perennial crop's rows, makes the rows of the crops alive in
// the season and, when it made any, updates the paddock-season totals.
void MakePerennialCropStatsForPaddock(int PdkID, const QString& Season);
// Deletes the crop rows of the perennial crop (its AutoRecID) in seasons outside its life, with their
// built flags. A database error is shown.
void CleanupPerennialCropStatsRecords(const QString& PerennialID);
// Deletes the crop rows of perennial crops that no longer exist, of seasons without a paddock-season
// row and of a perennial crop under another paddock; copies crop, variety and area from each
// perennial crop into its rows. Errors go to the caller.
void CleanupAllPerennialCropStats();
// Deletes the built flags of the season (every season when empty): the actual flag, with a budget key
// above 0 that budget's flags too, with AllBudgets every budget's.
void ClearPerennialsBuiltFlags(const QString& Season, int BudgetID, bool AllBudgets);
// Deletes the built flags of the seasons (and budgets) of the crop rows that the condition selects
// (the budget table's with BudgetTable, and also the budget table's unless ActualOnly).
void ClearPerennialsBuiltFlagsForCropStats(const QString& Condition, bool BudgetTable, bool ActualOnly);
// The first and last season of a perennial crop, 0 when unknown: from its configuration, or from its
// records, crop rows and budget rows. Errors are shown.
void GetMaxYearOfUseForPerennial(int PerennialID, int& FirstSeason, int& LastSeason, bool FromConfiguration);
// False when the season lies outside the configured life of the perennial crop (of any perennial crop
// of the paddock); with ShowMessages each reason is shown.
bool CheckSeasonForPerennial(int PerennialID, const QString& Season, bool ShowMessages);
bool CheckSeasonForPaddockPerennials(int PdkID, const QString& Season, bool ShowMessages);
// The columns a crop-code drop-down of a paddock-season shows: crop name, variety and area in the
// viticulture-only mode, otherwise variety, crop name and area (the first is the one the box shows).
void SetCropCodeLookupColumns(TDBLookupComboBox* lookup);
// Whether the crop is a perennial crop type; false for -1 or an unknown crop.
bool IsPerennialCropType(int CropID);

// --- Diary flags -----------------------------------------------------------------------------------
// PA_Diary holds one row per client and day with one Boolean column per kind of activity and mode:
// the pseudo table ("FertRecs", "StrawRecs") followed by nothing for actual records, "plan", "rmd"
// or "verifiable". Budget records have no flags.

// Sets the flag of the activity in the current mode on the day (the current client for 0 or less).
// Nothing in budget mode or for an unknown activity.
void UpdatePADiary(int ClientID, int ActivityID, TDateTime TheDate);
// Rebuilds the client's flags (the current client below 1) of the day, or of every day for 0, from the
// record tables, in one transaction (the caller's when one is open): a failure leaves the flags as
// they were. Flags: 1 the progress window for a rebuild of every day over more than 500 source rows,
// 2 errors shown instead of raised.
void ValidatePAD(int ClientID, int Flags, TDateTime TheDate);
// The pseudo table of a diary activity; empty, after a message, for an unknown one.
QString GetPseudoNameForActivityID(int ActivityID);
// Adds one record table's part to the union query of the rebuild: the days, the pseudo table and the
// record mode of its rows (under the condition), of one day when the date is above 0.
void AddPADiaryDatesSelect(const QString& Table, const QString& ColumnName, const QString& Condition, QString& SQL, TDateTime TheDate);
// The legend of event kinds on the main window's status bar while a diary view is open: bit 1 shows
// it, bit 2 with bits 4, 8 and 16 lowers the Actual, Planned and Recommended panels.
void SetupDiaryStatusLegend(int Flags);

// --- Carried costs ---------------------------------------------------------------------------------
// A record's cost can be carried into up to four following seasons: its own season's share is its
// YrPercent, each later season's a YearAlloc row (YearPCID, Year, Percent, TotCst).

// Recomputes the allocation rows of the job (a job number) and the paddock-seasons they touch.
void UpdateCarriedCostsForJob(const QString& JobNo);
// Adds one area per paddock and season (and per paddock and job season with WithJobYear) of the
// query's rows (columns PdkID, Year, JobYear) that the list does not hold yet; Clear frees the list's
// areas first.
void FillAreaListFromSQL(const QString& SQL, TAreaList* List, bool Clear, bool WithJobYear);
// Recomputes the allocation rows carried into each area's paddock-season and then the paddock-season
// totals (of the seasons carried into only with UpdateTotals).
void UpdateYearAllocCosts(TAreaList* List, bool UpdateTotals);
// Sets the carried cost of every allocation row of the key: its percentage of the full cost, taken to
// two decimals. A database error is shown.
void UpdateYearAlloc(int YearPCID, double FullCost);
// Every allocation row of the current client re-costed from its record's own cost (a rebuild of all
// totals does it before the paddock-seasons take their carried costs).
void UpdateAllYearAllocCosts();

// --- Child rows of posted records ------------------------------------------------------------------
// The wizard pages keep a record's child rows in work tables of the work database under the key the
// work row carries; posting copies them into the real table under the record's new key (inside the
// job's transaction), each with the current client and a new URI, and notes them in the edit/delete
// log outside the crop-diary edition. Nothing is copied unless both keys are above 0. Errors are shown
// through the error trap; Abort there leaves the caller's post silently.

// Labour rows: hours and cost scaled by the area share, the number of items and their rate as entered.
void InsertLabrRecs(int WorkKey, int NewKey, double AreaShare);
// Inventory batch rows; the batch text "Un-specified" (any case, blanks aside) is stored as no number.
void InsertBatchRecs(int WorkBatchKey, int NewBatchKey);
void InsertChemTargetsRecs(int WorkChemRecsKey, int NewChemRecsKey);
void InsertHarvMonRecs(int WorkHarvRecsKey, int NewHarvRecsKey);
// The saved batch rows of a key (noted in the log first).
void DeleteBatchRecs(int BatchKey);
// --- Batch work rows ---
void DeleteBatchWorkRec(int BatchKey);
// One batch work row of the whole quantity (replacing the key's rows): no number for "Un-specified" or
// a blank text, no location.
void InsertBatchWorkRec(int BatchKey, const QString& BatchText, double Quantity);
// Every batch work row's quantity times the factor (null quantities stay null).
void ScaleBatchWorkQuantities(double Factor);
// The key's batch rows take their percentage of the new total (rows without a percentage keep theirs).
void UpdateBatchWorkQuantities(int BatchKey, double TotalQuantity);
// Whether a batch text names a batch: not blank and not the grid's "(space)" placeholder.
bool BatchTextGiven(const QString& BatchText);
// Whether a batch text stands for no batch number ("Un-specified" in any case, or blank).
bool IsUnspecifiedBatch(const QString& BatchText);

// Options of ValidateInvTrackingRules.
constexpr int itCheckBatch = 1;
constexpr int itAskBatch = 2;
constexpr int itCheckLocation = 4;
constexpr int itAskLocation = 8;
constexpr int itActualOnly = 16;
// Whether a row passes the inventory tracking rules (a batch number where numbers are mandatory, a
// storage location where locations are tracked); Continue is the user's answer when asked.
bool ValidateInvTrackingRules(const QString& Caption, int Options, const QString& BatchText, const QString& LocationText, bool& Continue);
// While one lives (a save checking its pages), the answer "continue" to the batch and storage-location
// question stands for the rest of the save: the question is asked once.
class TTrackingQuestionOnce {
public:
    TTrackingQuestionOnce();
    ~TTrackingQuestionOnce();
    TTrackingQuestionOnce(const TTrackingQuestionOnce&) = delete;
    TTrackingQuestionOnce& operator=(const TTrackingQuestionOnce&) = delete;
};

class TControl;
class TField;
// The batch column's title (on the field) and whether its picker control shows.
void SetupBatchColumn(TControl* BatchControl, TField* BatchField, bool NumbersTracked, bool LocationsTracked);
// Warns once (the caller's flag) that a work row's labour rows should be checked before saving.
void WarnIfLabourRows(int WorkKey, bool& Warned);
