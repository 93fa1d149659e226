#pragma once

#include "Cropping/Shared/RecsIDSet.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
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
    // Only the records of the paddock-seasons given (paddock, season) and which of them hold other
    // costs or income: the totals of other paddock-seasons, and their carried costs, are read by
    // their own queries.
    TTotalsRecordsCache(int PlanLink, const QList<QPair<int, QString>>& PaddockSeasons);
    ~TTotalsRecordsCache();
    TTotalsRecordsCache(const TTotalsRecordsCache&) = delete;
    TTotalsRecordsCache& operator=(const TTotalsRecordsCache&) = delete;
    // The records of the paddock-season when a cache of the plan link is open, else nullptr.
    static const TSeasonRecords* Find(int PdkID, const QString& Year, int PlanLink);
    // True when a cache is open and the paddock-season has no carried-in costs (allocated from
    // records of other seasons), or no other cost or income records of the plan link: their queries
    // would give nothing.
    static bool KnowsNoCarriedCosts(int PdkID, const QString& Year);
    static bool KnowsNoOtherCosts(int PdkID, const QString& Year, int PlanLink);
    // True when a cache is open (of any plan link or paddock-seasons).
    static bool IsOpen();

private:
    // Reads the plan link's records of the seasons (every season when empty) and of the paddocks
    // (every paddock when empty) into FSeasons.
    void LoadRecords(const QString& Year, const QList<int>& Paddocks);

    int FPlanLink;
    // Only the records of these paddock-seasons are held; every one when false.
    bool FScoped = false;
    QSet<QString> FScope;
    QHash<QString, TSeasonRecords> FSeasons;
    QSet<QString> FCarried, FOther;
    TTotalsRecordsCache* FPrevious;
};
