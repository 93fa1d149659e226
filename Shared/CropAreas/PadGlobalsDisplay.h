#pragma once

#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/RecsIDSet.h"
#include "Shared/db/SQLParams.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TComponent;
class TDataSet;
class TkxCellGrid;

// The diary display builder: every list of paddock activities (the Paddock Activities Diary, the
// recommendations grids and the diary reports) turns the saved cropping records into the same texts
// (paddock and farm, crop, item, area, rate, cost per area unit and total) through these routines. The
// records are read through the record queries of the records module, narrowed to a date or period and
// to the wanted record modes (bits of PABR.h: msActual, msRecommendation, msPlan, msBudget,
// msVerifiable).

// Display options.
constexpr int doPerAreaSuffix = 0x02;  // rates get "/" and the area unit
constexpr int doUnitTexts = 0x04;      // application, purchase and package units
constexpr int doFinancials = 0x08;     // the cost per area unit and total columns
constexpr int doPlanNumbers = 0x10;    // plan numbers shown for actual rows too


// Builds the rows of every record table whose flag column of the diary query (PADiary of the records
// module, or its field definitions while closed) names it in one of the modes, each table once. The
// condition holds "%s" for the record table. Farm filter: records of farms the user's farm filter
// leaves out are skipped; kind check: the hidden kinds are skipped. Rows go to the report table
// and/or the grid (either may be nullptr). Errors are shown by the error trap. The condition may name
// parameters, given their values in Params.
void GeneratePADiaryDisplayTable(TDataSet* DiaryQuery, const QString& Condition, const TRecsIDSet& HiddenKinds, TDataSet* ReportTable,
                                 TkxCellGrid* Grid, int Modes, bool FarmFilter, bool KindCheck, int DisplayOptions,
                                 const TSQLParams& Params = {});
// The same for one record query of the records module ("FertRecs", "HayRecs", ...). A missing query
// is reported as "Internal Error: No dataset found for " and the name.
// The condition may name parameters (":PdkID"), given their values in Params.
void GeneratePADiaryDisplayRowsForTable(const QString& TableName, const QString& Condition, const TRecsIDSet& HiddenKinds,
                                        TDataSet* ReportTable, TkxCellGrid* Grid, int Modes, bool FarmFilter, bool KindCheck,
                                        int DisplayOptions, const TSQLParams& Params = {});
// Of the record queries named, those whose table may hold a record under the condition ("%s" for the
// table, parameters bound from Params) in the modes, found by one statement over all the tables: a
// query left out holds none. On an error every name is given back.
QSet<QString> PADiaryTablesWithRows(const QStringList& TableNames, const QString& Condition, const TSQLParams& Params, int Modes);
// Empties the work table PaDiaryReport and fills it with the records of every record table in the
// modes under the condition (display options 0x06, 0x26 with Extra).
void FillPADiaryReportTable(const QString& Condition, const TRecsIDSet& HiddenKinds, bool KindCheck, bool Extra, int Modes, bool FarmFilter);

// The texts of the query's current record as the date-change list shows them.
struct TRecordDisplayTexts {
    QString Caption;
    QString Season;
    QString Date;
    QString Rate;
    QString Item;
};
TRecordDisplayTexts GetRecordDisplayTexts(int RecsID, TDataSet* Query);

// The CmonType of CMonRecs for a monitoring kind (15 gives 0, 17 1, 16 2, 19 3, 22 4); -1 otherwise.
int GetCMonTypeForRecsID(int RecsID);
// The HarvType of HarvRecsOther for fodder (11 "F"), hay (12 "H") and straw (13 "S"); empty otherwise.
QString GetHarvTypeForRecsID(int RecsID);

// A rate or amount as the diary shows it: a whole number when the fraction is at most 0.000001,
// else with up to Decimals decimals.
QString DiaryNumberText(double Value, int Decimals);
// The image of the kind in the main window's activity images; -1 for a kind without one.
int DiaryImageForRecsID(int RecsID);

// The Paddock Activities Diary form while one exists (the diary status legend shows only then);
// nullptr until the diary's library installs the finder.
TComponent* PaddockDiaryViewForm();
void SetPaddockDiaryViewFormFinder(std::function<TComponent*()> finder);
// The Paddock/Season View form while one exists (the diary status legend shows then too); nullptr
// until the view's library installs the finder.
TComponent* PaddockSeasonViewForm();
void SetPaddockSeasonViewFormFinder(std::function<TComponent*()> finder);
