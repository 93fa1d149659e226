#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <memory>

class TDataSet;
class TDiaryGridRowInfo;
class TStringList;
class TkxQuery;

// Lookups the diary views, the copies and the editor of saved activities share: the one record behind
// a diary row, budget period ranges, the areas of the management groups, the plants and yield of a
// perennial block, and the pasture-monitoring activity.

// The row's record ("SELECT * FROM [table] WHERE (Jobno = ...) AND (AutoRecID = ...)"), live when
// editable, named as the row's record query; nullptr without a row.
std::unique_ptr<TkxQuery> OpenDiaryRowRecordQuery(const TDiaryGridRowInfo* Info, bool Editable);
// The same for the current record of a record dataset; nullptr when it lacks JobNo or AutoRecID or
// its table is unknown.
std::unique_ptr<TkxQuery> OpenRecordQueryForDataset(TDataSet* DataSet, bool Editable);
// The budget period start of the date. With Update, Start and End become the current budget's range
// and the range is widened (and stored) to take in the date's period.
TDateTime GetBudgetPeriodDate(bool Update, bool Monthly, TDateTime& Start, TDateTime Date, TDateTime& End);
// One entry per management group ("name!KWD!count", its object a TAreaList of the group's areas) of
// the paddock (-999 any) and season (empty any). Raises for a nullptr list.
void GetManagementGroupsAreasList(TStringList* List, int PdkID, const QString& Season);
// Frees the areas and area lists of the entries and empties the list.
void FreeManagementGroupsAreasList(TStringList* List);
// The plants of a perennial block (0 when none are recorded); a client of 0 or less is the current one.
int GetPerennialTotalPlants(int ClientID, int PdkID, int PerennialID);
// The block's yield of the season per plant (the block's plants when Plants is 0 or less); 0 without
// yield or plants.
double GetPerennialYieldPerPlant(int ClientID, int PdkID, int PerennialID, const QString& Season, int Plants);
// Switches the pasture-monitoring activity (27) on or off in the dataset's activities.
void SetPastureMonitoringVisibility(bool Visible);
