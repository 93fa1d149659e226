#pragma once

#include <QString>
#include <QStringList>

class TDataSet;

// What the diary keeps process-wide and the counts over the cropping record tables that deletes and
// reports ask for.

// Plan/budget mode: 0 actual records, 3 the budget view mode.
constexpr int pbmActuals = 0;
constexpr int pbmBudget = 3;
extern int PlanBudgetMode;
// The budget shown in the budget view mode (-999 none).
extern int CurrentBudgetID;
// The conversion in progress: 0 none, 1 plan to actual, 8 plan to verifiable, others the other kinds.
extern int ConversionKind;
// Switches the budget view mode on (with the budget) or back to actuals.
void SetBudgetViewMode(bool budget, int budgetID);

// The cropping record tables, in the order the deletes visit them.
const QStringList& CroppingRecordTables();
// The cropping record tables followed by SoilRecs, SapRecs, LeafRecs and NutrientRecs.
const QStringList& JobCountTables();

// Rows of the table, joined to its plan row, that the WHERE text (beginning with "WHERE", values bound
// as :Value) selects.
int CountCroppingRecords(const QString& table, const QString& where, const QString& value);
// Records of the job in every cropping record table and the four test tables.
int CountJobRecords(int jobNo);
// Records carrying the plan key in the same tables.
int CountPlanRecords(int planKey);
// Records of the paddock in the same tables that also meet the condition (may be empty).
int CountPaddockRecords(int pdkID, const QString& condition);

// The record's plan key: 0 when the field is absent or empty.
int GetRecordPABRID(TDataSet* dataSet);
// The type of the plan row, 0 when there is none.
int GetPABRType(int planKey);
// Whether the job has a notes row.
bool JobHasNotes(int jobNo);
// Whether crop statistics rows exist for the paddock-season (rows of the current budget in the budget
// view mode).
bool PaddockSeasonHasCrops(int pdkID, const QString& season);
// Notes in the edit/delete log and deletes the crop statistics row of the paddock, season and crop
// code (the current budget's row in the budget view mode).
void DeleteCropStatsRow(int pdkID, const QString& season, const QString& cropCode);
// The field of the crop statistics row of the paddock, season and crop code (the budget's row for a
// budget plan key); the default when there is none or it is empty.
int GetCropStatsInteger(const QString& field, int planKey, int pdkID, const QString& season, const QString& cropCode,
                        int defaultValue);
