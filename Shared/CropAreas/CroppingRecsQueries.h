#pragma once

#include "Shared/CropAreas/RecsIDSet.h"
#include "Shared/db/SQLParams.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <QStringList>

class TDataSet;

// Questions over all cropping records, which live in one table per record kind: sums, minimum and
// maximum of an expression, record counts of a paddock, season, crop, day, job or plan, one statement
// run on every table. Conditions are the program's own texts; their values may be bound as parameters.

// Options of the queries (bits).
constexpr int crTestTables = 0x01; // the laboratory test tables join the cropping record tables
constexpr int crSkipNulls = 0x02;  // rows whose first column is null are left out

// The cropping record tables (record kinds 3 to 22 but the cotton kind 18), in kind order.
const QStringList& CroppingRecordTables();
// The laboratory test tables (SoilRecs, SapRecs, LeafRecs, NutrientRecs).
const QStringList& CroppingTestTables();

// One statement per table (the tests' too with crTestTables): the format text with every "%s" the
// table's name, joined by a blank, the joiner and a blank; the tables excluded are left out. Empty
// when no table is left.
QString BuildSQLFromAllCroppingRecs(const QString& FormatText, const QString& Joiner, const QStringList& ExcludeTables, int Options);
// The minimum (operation 1), maximum (2) or sum (0 or 3) of the expression over the rows of one table,
// joined to its plan row, or over all cropping record tables when the table is empty (the condition,
// beginning with WHERE, must then hold for each); any other operation gives 0. A null result gives
// the default (a minimum or maximum that meets no value is 0). Errors are shown and give 0.
void GetValueFromCroppingRecs(const QString& Table, int Operation, const QString& Expression, const QString& Condition, int Options,
                              const Variant& Default, Variant& Result, const TSQLParams& Params = {});

// Record counts over the cropping record tables (one table or all when it is empty).
int CountCroppingRecsInTable(const QString& Table, const QString& Condition, int Options, const TSQLParams& Params = {});
int CountCroppingRecsForPaddock(int PdkID, const QString& Condition, int Options);
int CountCroppingRecsForPaddockSeason(int PdkID, const QString& Year, const QString& Condition, int Options);
// The records of a paddock-season over all cropping record tables that meet the condition (none: all).
int CountPaddockSeasonRecords(int PdkID, const QString& Season, const QString& Condition);
int CountCroppingRecsForCrop(int PdkID, const QString& Year, const QString& CropCode, int Options, const QString& Condition);
int CountCroppingRecsForDate(TDateTime TheDate, const QString& Condition, int Options);
int CountCroppingRecsForJob(int JobNo, int Options);
int CountCroppingRecsForPABR(int PABRID, int Options);

// Bits of the Flags of SQLExecuteOnAllCroppingRecs: a failure is shown (both bits), passed to the
// caller (crRaise alone) or dropped (neither).
constexpr int crRaise = 0x04;
constexpr int crShow = 0x08;
// Runs, for each record kind of the set in order, Head with every "%s" the kind's table, a blank, the
// table, a blank and Tail with every "%s" the table. A failure ends the walk.
void SQLExecuteOnAllCroppingRecs(const TRecsIDSet& Kinds, const QString& Head, const QString& Tail, const QString& Context, int Flags,
                                 const TSQLParams& Params = {});

// The number of cropping records of a perennial crop of a paddock, over the seasons and crop codes
// its crop totals (actual and budget) give it; option 0x10 stops at the first record found.
int CountPerennialCropRecords(int PdkID, int PerennialID, int Options);

// The object every row of an activity grid carries: the record behind the row.
class TDiaryGridRowInfo : public TObject {
public:
    int ImageIndex = -1;
    bool HasJobNotes = false;
    TDateTime TheDate = 0;
    TDateTime TheTime = 0;
    int JobNo = 0;
    int PABRID = 0;
    int Mode = 0; // 0 actual, 1 recommendation, 2 plan, 3 budget, 4 verifiable
    QString PABRName;
    bool Applied = false;
    TDateTime PeriodStart = 0;
    int PeriodIndex = 0;
    int AutoRecID = 0;
    QString URI;
    int RecsID = 0;
    QString DatasetName;
    QString TableName;
    TDataSet* Dataset = nullptr; // the record query holding the record (not owned)
    QString Farm;
    int PdkID = -1;
    int CropID = -1;
    int VarietyID = -1;
    QString CropCode;
    QString Year;
    TDateTime RecheckDate = 0;
    bool HasRecheckDate = false;
    TDateTime EndDate = 0;
    QString PlanNoText;
    QString PlanName;
    int ValveID = -1;
    int SeedDressingsKey = 0;
};
// A new row object with every field of the source; the caller owns it.
TDiaryGridRowInfo* CopyDiaryGridRowInfo(const TDiaryGridRowInfo* Source);
