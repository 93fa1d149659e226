#pragma once

#include <QString>

class TAreaInfo;
class TAreaList;

// Perennial row selections: the rows of perennial blocks a job (or one labourer of a machinery or
// manual-task row) worked on, held in the work database while the wizard runs and saved with the job;
// the per-user area filter that lets a query join the selected areas; and the totals of rows, plants
// and area of a selection.

// Square metres per unit of the global area unit (10000 for the hectare); the hectare's when the
// program has no global area unit.
double AreaUnitSquareMetres();

// --- Area filter --------------------------------------------------------------------------------------
// Removes the user's filter rows (a user key of 0 or less: the program's filter user) of the client (0
// or less: the current one), or of every client. Errors are ignored.
void ClearAreaFilter(int UserKey, int ClientID, bool AllClients);
// Replaces the user's filter rows of the client by one row per distinct area of the list (the wizard's
// list when none is given). Errors are shown and give false.
bool PopulateAreaFilterTableFromAreaList(TAreaList* List, int ClientID, int UserKey);

// --- Totals -------------------------------------------------------------------------------------------
enum TRowSelectionMode {
    rsWorkTable = 0,   // the selected rows of a work table (JobRowRecs or LabrRowRecs), falling back to wider counts
    rsWholeBlocks = 1, // every row of the selected areas' perennial blocks
    rsSpacings = 2,    // the rows of the perennial sections the condition selects, at the given spacings
};
struct TRowSelectionTotals {
    int Rows = 0;
    int Plants = 0;
    double Area = 0; // in the global area unit, 3 decimals
};
// The totals of a selection. Conditions are the program's own texts, never typed by the user. Mode 0
// needs the work table ("Work Table not specified!" otherwise); a labourer without rows of his own
// counts the job's selected rows, a job without selected rows every row of its blocks. Mode 1 uses the
// user's filter rows already present when an area list is given, else fills them from the wizard's
// perennial crop areas for the count. Mode 2 counts at the given row and plant spacings (a plant
// spacing at or below 1e-6 counts as 1).
TRowSelectionTotals CalcRowSelectionTotals(int Mode, const QString& WorkTable, const QString& Condition, const QString& ExtraCondition,
                                           double RowSpacing, double PlantSpacing, TAreaList* AreaList);
// Mode 2 as the perennial set-up forms call it.
void CalcRowSelectionTotals(const QString& condition, int& plants, int& rows, double& area, double plantSpacing, double rowSpacing);

// --- Row selection of a job (only while perennial rows are recorded) ------------------------------------------
// The saved rows of the wizard's row-selection job into the work table, all selected.
void FillJobRowTempTables();
// The same for one work row's labourers.
void FillLabrRowTempTables(int WorkRecsKey);
// Saves the job's rows (when the wizard holds item rows) under the wizard's job number and empties the
// selection's job rows of the work table.
void UpdateJobRowDetails();
// Saves a labourer's rows under the posted work row's new key.
void InsertLabrRowDetails(int WorkKey, int NewWorkRecsKey);
void DeleteJobRowRecs(int JobNo, bool JobRows, bool LabourRows);
void ClearRowSelectionWork(int Key, bool JobRows, bool LabourRows);
void DeleteLabrRowWork(int Key, int WorkRecsKey, int LabrID);
void DeleteLabrRowWorkForKey(int Key, int WorkRecsKey);
// Removes the area's rows from the selection (a crop area without a perennial block: nothing).
void DeleteRowSelectionsForArea(const TAreaInfo* Area);
// A labourer's plants, else the wizard's selected plant count.
int GetLabourRowPlants(int WorkRecsKey, int LabrID);

// Row-length routines of the perennial set-up forms.
double RowLengthFromPlantSpaces(double PlantSpaces, double PlantSpacing);
int PlantSpacesFromRowLength(double RowLength, double PlantSpacing);
