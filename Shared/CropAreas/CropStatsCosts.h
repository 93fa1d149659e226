#pragma once

#include "Shared/CropAreas/RecsIDSet.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <vector>

class TkxQuery;

// Crop statistics: one CropStats row per crop of a paddock-season (CropStats_Budget per budget too),
// keyed by paddock, season and crop code, with the crop's identity and its running cost and income
// totals. Whole-paddock records (crop code "#") are shared out to the crops by crop area; records of
// "@" never reach a crop. The openers position the records module's shared CropStats query; each
// saves its text first and, asked to restore, puts it back (the query must then be opened again).

// The records module's shared crop statistics query (the module is made when it does not exist yet).
TkxQuery* SharedCropStatsQuery();

// Recomputes the columns of the record kinds for the crop, or for every crop of the paddock-season
// when the code is "#"; nothing for "@". The area does not change the result (the crop row's own area
// shares out the whole-paddock records). Silent keeps the error dialog back.
void UpdateCropStatsCosts(int PdkID, const QString& Year, const QString& CropCode, double Area, const TRecsIDSet& Kinds, bool Silent);

// One crop row of a run of totals: its paddock, crop code and the record kinds to recompute.
struct TCropRowKinds {
    int PdkID = 0;
    QString CropCode;
    TRecsIDSet Kinds;
};
// UpdateCropStatsCosts of each crop row of a run in the season, the rows of a crop code read by one
// opening of the shared query per few hundred paddocks rather than one each ("#" and "@" as there).
void UpdateCropStatsCostsOfSeason(const QString& Year, const std::vector<TCropRowKinds>& Crops, bool Silent);

// The shared query on the crop row (of the current budget while the budget totals apply); true when
// it exists. Without RestoreSQL the query stays open on what it found.
bool OpenCropStatsForCropCode(int PdkID, const QString& Year, const QString& CropCode, bool RestoreSQL);
bool OpenCropStatsForPaddockSeason(int PdkID, const QString& Year, bool RestoreSQL);
bool OpenCropStatsForPerennial(int PdkID, const QString& Year, int PerennialID, bool RestoreSQL);

// Makes sure the crop row exists (a row another user made meanwhile is found again), then refreshes
// the paddock-season's other-cost shares (unless deferred, below); true when the row exists
// afterwards. Errors are shown.
bool MakeCropStatsRec(int PdkID, const QString& Year, const QString& CropCode, int CropID, int VarietyID, double Area, int MapID,
                      bool RestoreSQL);
// Makes sure the row of a perennial crop exists in the season (a new one gets the first free crop
// code from "A") and gives its crop code; empty when it could not be made (the error is shown).
void MakePerennialCropStatsRec(int PdkID, int PerennialID, const QString& Year, int CropID, int VarietyID, int MapID, double Area,
                               bool UpdateOtherCosts, bool RestoreSQL, QString& CropCode);

// Notes in the edit/delete log and deletes the crop row (the current budget's in budget mode).
void DeleteCropStatsRec(int PdkID, const QString& Year, const QString& CropCode);
// Whether the paddock-season has crop rows (the current budget's in budget mode).
bool HasCropStatsForPaddockSeason(int PdkID, const QString& Year);
// Value := the expression of the first crop row the condition (the program's own text) selects, of the
// budget's rows when BudgetID names a budget (-999: none); Default when there is none or it is null.
void GetCropStatsFieldValue(const QString& FieldExpression, int BudgetID, const QString& Condition, Variant& Value,
                            const Variant& Default);

// While one lives, MakeCropStatsRec leaves the other-cost shares to the caller: the recalculation
// of a paddock-season shares them once, in its paddock-season step, after all its crop rows are made.
class TDeferProRateCosts {
public:
    TDeferProRateCosts();
    ~TDeferProRateCosts();
    TDeferProRateCosts(const TDeferProRateCosts&) = delete;
    TDeferProRateCosts& operator=(const TDeferProRateCosts&) = delete;
};
