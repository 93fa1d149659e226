#pragma once

#include "Shared/CropAreas/RecsIDSet.h"
#include "Shared/db/SQLParams.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// Paddock-season totals: one FPYStats row per paddock and season (FPYStats_Budget per budget too) with
// the season's costs by kind of input, the carried-in costs, the other costs and income, and the
// derived Total and Net. The rows are recomputed from the records after every save; the carried costs,
// other costs and other income are shared out to the paddock-season's crops by crop area.

// The plan link whose records the crop and paddock-season totals sum: the current budget's key while
// the budget totals apply (budget mode with no conversion, or a copy into a budget), else 0, the
// actual records.
int TotalsPlanLink();

// The key of a paddock-season in the run's lookups: the paddock and the season, without regard to case.
QString PaddockSeasonKey(int PdkID, const QString& Year);

// " (PABRID = n) " of that plan link.
QString TotalsPABRWhere();

// Makes sure the paddock-season row exists and recomputes the columns of the record kinds, then the
// carried and other costs, Total and Net. Silent keeps the error dialog back.
void UpdateFPYCosts(int PdkID, const QString& Year, const TRecsIDSet& Kinds, bool Silent);
// Refreshes the carried costs (outside budget mode), the other costs and the other income of the
// paddock-season row, and each crop's share of them by its area. A database error is shown.
void UpdateOtherProRateCosts(int PdkID, const QString& Year);
// The actual costs and income of the paddock's cropping records dated in the period; income - costs.
double GetPaddockNetForPeriod(int PdkID, double& Costs, double& Income, TDateTime FromDate, TDateTime ToDate);
// The lookup query of the whole-paddock records ("@" and "#") of a season and plan link, their costs
// and income grouped by client and paddock. On an error (shown) the text stays as far as it was built.
void BuildFPYCostsAndIncome_LookupSQL_UnAssignedRecs(const QString& Year, int PABRID, QString& SQL);

// The totals' own statements (the program's SQL, values bound by name) run straight on the current
// dataset's connection, which keeps each text's translation and prepared statement from call to call:
// no dataset is made for a sum or a row of the totals. Errors go to the caller.
qint64 ExecTotalsSQL(const QString& SQL, const TSQLParams& Params);
TDbCursorPtr OpenTotalsSQL(const QString& SQL, const TSQLParams& Params);
// The first column of the first row as a number; 0 for no row or a null.
double TotalsSum(const QString& SQL, const TSQLParams& Params);
// A column of the current row of a totals' statement as a number, a null 0.
double TotalsNumberAt(const TDbCursor& Cursor, int Column);

// A row of a totals table (CropStats, FPYStats and their budget twins) as the totals write it: its
// number columns, null ones read as 0, changed by name and written back in one bound statement with
// the number columns that changed or were null (as 0), the client and a URI where the row has none,
// as a post of the dataset's records stamps them.
class TTotalsRow {
public:
    // The rows of the table the condition (" WHERE ...", values bound) selects, in the table's order.
    static std::vector<TTotalsRow> Read(const QString& Table, const QString& Where, const TSQLParams& Params);
    // A new row of the table, every number 0 (not written until Insert).
    static TTotalsRow Blank(const QString& Table);

    // A column's value as text ("" for a null), e.g. the crop code.
    QString Text(const char* Column) const;
    // Whether the number column held 0 (not null) when read and has not been set since.
    bool HeldZero(const char* Column) const;
    double Number(const char* Column) const;
    void SetNumber(const char* Column, double Value);

    // Writes the row read back to its table, the row found by the condition.
    void Update(const QString& Where, const TSQLParams& Params) const;
    // Adds the row with the key values given.
    void Insert(const TSQLParams& Keys) const;

private:
    // What the rows of one read share: the table's columns, which of them are numbers, the columns'
    // positions by name, and the UPDATE texts made for them by the columns they write.
    struct TShape;
    static std::vector<TTotalsRow> ReadShaped(const QString& Table, const QString& Where, const TSQLParams& Params, TTotalsRow* Shape);
    int IndexOf(const char* Column) const;
    // The client and URI a post of the dataset would stamp into the row, as columns and values.
    void Stamp(TSQLParams& Values, QStringList& Columns, bool Inserted) const;
    // Runs the row's statement, its numbers bound from the row.
    void ExecRowSQL(const QString& SQL, const TSQLParams& Values) const;

    std::shared_ptr<TShape> FShape;
    std::vector<Variant> FValues;
    // The number columns to write: set to another value, or null when read.
    std::vector<bool> FChanged;
};

// The records one paddock-season's totals read, each table's rows in the order the paddock-season's
// own queries give them (by crop code, then as stored). Null numbers are 0.
struct TTotalsRecord {
    QString CropCode;
    bool CodeNull = false;
    double Area = 0, TotCst = 0, OHeads = 0, Fuel = 0, Labour = 0, Contract = 0, YrPercent = 0, TotUnits = 0, UnitPrice = 0;
    bool MainCrop = false;
    QString HarvType;
};
struct TSeasonRecords {
    std::vector<TTotalsRecord> Crop, Fert, Chem, Irri, Sund, Harv, HarvOther, Mach, Manu;
};

// While one lives, the crop and paddock-season totals of its plan link take their records from it:
// every record of the plan link read once, a query per table, instead of a dozen queries per
// paddock-season. Only for a run that writes no record that the totals read.
class TTotalsRecordsCache {
public:
    explicit TTotalsRecordsCache(int PlanLink);
    // Only the records of the paddock-seasons given (paddock, season) that totals of the kinds read,
    // and which of them hold other costs or income: the totals of other paddock-seasons or other
    // kinds, and their carried costs, are read by their own queries.
    TTotalsRecordsCache(int PlanLink, const QList<QPair<int, QString>>& PaddockSeasons, const TRecsIDSet& Kinds);
    ~TTotalsRecordsCache();
    TTotalsRecordsCache(const TTotalsRecordsCache&) = delete;
    TTotalsRecordsCache& operator=(const TTotalsRecordsCache&) = delete;
    // The records of the paddock-season that totals of the kinds read, when a cache of the plan link
    // holds them, else nullptr.
    static const TSeasonRecords* Find(int PdkID, const QString& Year, int PlanLink, const TRecsIDSet& Kinds);
    // True when a cache is open and the paddock-season has no carried-in costs (allocated from
    // records of other seasons), or no other cost or income records of the plan link: their queries
    // would give nothing.
    static bool KnowsNoCarriedCosts(int PdkID, const QString& Year);
    static bool KnowsNoOtherCosts(int PdkID, const QString& Year, int PlanLink);
    // True when a run of paddock-seasons holds the paddock-season's sum of carried-in costs (0 when
    // it has none), as its own statement gives it: the allocations of its one client summed.
    static bool KnowsCarriedSum(int PdkID, const QString& Year, double& Sum);
    // True when a cache is open (of any plan link or paddock-seasons).
    static bool IsOpen();
    // The paddock-season's row of the totals table (FPYStats, or FPYStats_Budget of the current
    // budget) as the run read it, handed out once: true when the run read the paddock-season's rows
    // of that table, with Row the row or empty when there was none.
    static bool TakeSeasonRow(int PdkID, const QString& Year, const QString& Table, std::optional<TTotalsRow>& Row);
    // What the run's crop rows of a paddock-season of the run held when read: whether every one's
    // shares of carried costs, other costs and other income were 0. Taken once: true when noted so.
    static void NoteCropSharesZero(int PdkID, const QString& Year, bool Zero);
    static bool TakeCropSharesZero(int PdkID, const QString& Year);

private:
    // Reads the plan link's records of the seasons (every season when empty) and of the paddocks
    // (every paddock when empty) into FSeasons.
    void LoadRecords(const QString& Year, const QList<int>& Paddocks);

    int FPlanLink;
    // The record tables held (TTotalsTables bits): every one but for a run of some kinds.
    unsigned FTables;
    // Only the records of these paddock-seasons are held; every one when false.
    bool FScoped = false;
    QSet<QString> FScope;
    QHash<QString, TSeasonRecords> FSeasons;
    QSet<QString> FCarried, FOther;
    // A scoped run's carried sums by paddock-season, where its allocations are of one client.
    QHash<QString, double> FCarriedSums;
    // The run's paddock-season rows of FSeasonRowsTable, by paddock-season; those not yet handed out.
    QString FSeasonRowsTable;
    QHash<QString, TTotalsRow> FSeasonRows;
    QSet<QString> FSeasonRowsLeft;
    QSet<QString> FCropSharesZero;
    TTotalsRecordsCache* FPrevious;
};
