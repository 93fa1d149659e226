#pragma once

#include "Shared/db/SQLParams.h"
#include "src/Platform/Rtl/Currency.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TKeptStatement;
class TStringList;

// The pasture plan in memory: its stock classes with their head, DSE rating and intake by period, its
// paddocks with their stock, stocking rate, capacity, growth rate and supplements by period, the dated
// value lists that hold them, loading and saving a whole plan, and the working copies of the plans
// opened in a run. Every figure derived from them (supply, demand, available feed, feed on offer,
// capacity, balance, the farm averages) is worked out here too. Every object assumes that PBBudgetInfo
// describes its plan.

// --- dated values -----------------------------------------------------------------------------------------

struct TValueObj {
    TDateTime TheDate = 0;
    Currency Value;
};

// A head count of a stock class in a paddock, shown in grid column 0 or 1 of the paddock.
struct TPdkTallyObj : TValueObj {
    int StockClassID = 0;
    int ColumnNum = 0;
};

// The first and last whole day of a period.
struct TPBPeriodRange {
    double First = 0;
    double Last = 0;
};
TPBPeriodRange PBPeriodRangeOf(TDateTime date);

// Values kept in ascending date order. Modified: the list differs from what was loaded or last saved
// (Clear and SetValue set it; Add and Delete leave it).
class TValueList {
public:
    // With replace, the entry of exactly that date goes first; the item goes after the entries of its date.
    void Add(const TValueObj& item, bool replace);
    // The entry of exactly that date: 0 with both switches removes it, replace sets it, else the value
    // is added (and a sum of 0 with delete-zero removes it). Without one a value other than 0 is added.
    void SetValue(bool replace, bool deleteZero, TDateTime date, Currency value);
    // The sum of the entries dated within the date's period.
    Currency PeriodValue(TDateTime date) const;
    // PeriodValue of each range, in one walk of the list when the ranges ascend.
    void PeriodValues(const std::vector<TPBPeriodRange>& ranges, std::vector<Currency>& sums) const;
    int IndexOfDate(TDateTime date) const;
    const TValueObj* Items(int index) const;
    int Count() const { return int(FItems.size()); }
    void Delete(int index);
    void Clear();
    void Assign(const TValueList& source);
    // False only for the same entries (dates and values) in the same order.
    bool Differs(const TValueList& other) const;
    bool Modified = false;

protected:
    // The first entry dated on or after the day, and the first dated after it.
    int FirstAtOrAfter(double day) const;
    int FirstAfter(double day) const;
    std::vector<TPdkTallyObj> FItems;
};

// The tallies of a paddock, ordered by date, then column.
class TPdkTallyList : public TValueList {
public:
    void AddTally(const TPdkTallyObj& tally);
    // The first tally of exactly that date whose class (kind 1) or column (kind 2) is the key; kind 0: -1.
    int IndexOfTally(int kind, int key, TDateTime date) const;
    // As SetValue for the tally of the column at the date; replace also sets its class.
    void SetTally(int stockClassID, int columnNum, TDateTime date, Currency value, bool replace, bool deleteZero);
    // The sum over the date's period of every tally (kind 0), of a class (1) or of a column (2).
    Currency TallySum(int kind, int key, TDateTime date) const;
    // The class of the column's tally at exactly that date, -1 when none.
    int StockClassAt(int column, TDateTime date) const;
    int CountAt(TDateTime date) const;
    const TPdkTallyObj* Tally(int index) const;
    void AssignTallies(const TPdkTallyList& source) { Assign(source); }
    // Drops the tallies of the classes not among those given.
    void RemoveUnusedClasses(const QSet<int>& stockClassIDs);
};

// --- saving --------------------------------------------------------------------------------------------------

class TSupplementListObj;

// One save of a plan, under its own key (0) or under a new one: the statements its rows are written
// with, prepared once, and the marks to clear once the save's transaction is committed.
class TPBSaver {
public:
    TPBSaver(int ownKey, int newKey);
    ~TPBSaver();
    int Target() const { return FTarget; }
    bool OwnKey() const { return FOwn; }
    // A row of a stock class or a paddock for a period; 0 writes nothing.
    void Stats(int stockClassID, int tallyType, TDateTime date, Currency tally);
    void PdkStats(int pdkID, int tallyType, TDateTime date, Currency tally, int stockClassID, int columnNum);
    void PGR(int pdkID, TDateTime date, double pgr);
    void Supplement(int pdkID, TDateTime date, int conID, Currency applyPcnt, Currency rate);
    void Delete(const QString& sql, int key, int tallyType);
    // What to mark saved after the commit.
    void Saved(TValueList* list) { FLists.push_back(list); }
    void Saved(TSupplementListObj* list) { FSupplements.push_back(list); }
    void Committed();

private:
    void Run(std::unique_ptr<TKeptStatement>& statement, const QString& sql, TSQLParams values);
    int FTarget;
    bool FOwn;
    std::unique_ptr<TKeptStatement> FStats, FPdkStats, FPGR, FSupplement;
    std::vector<TValueList*> FLists;
    std::vector<TSupplementListObj*> FSupplements;
};

// --- stock classes ---------------------------------------------------------------------------------------------

class TBudgetObj {
public:
    TBudgetObj(int budgetID, int livestockType, int stockClassID, const QString& typeName, const QString& stockClass, int color);
    int BudgetID = 0;
    int LivestockType = 0;
    int StockClassID = 0;
    QString TypeName;
    QString StockClass;
    int Color = 0;
    TValueList TallyList;  // head by period
    TValueList DSEList;    // DSE rating per head by period
    TValueList IntakeList; // daily intake per head, kg DM, by period (worked out)

    // The period value of the head (1), DSE rating (2) or intake (3); 0 for other types.
    Currency ValueAt(int tallyType, TDateTime date) const;
    void Save(TPBSaver& saver);
    void Assign(const TBudgetObj& source);
    bool IsModified() const;
    Currency TotalDSE(TDateTime date) const;
    Currency TotalIntake(TDateTime date) const;
    void RecalcIntake(TDateTime date);
    void RecalcIntakes();
};

// The stock classes of a plan, ordered by livestock type, then name (case kept).
class TBudgetListObj {
public:
    TBudgetListObj() = default;
    int BudgetID = 0;
    // Reads the plan's classes and their values, then works the intakes out.
    void Load(int budgetID);
    void Save(TPBSaver& saver);
    // False, the item not taken, for a class of the same type and name.
    bool AddStockClass(std::unique_ptr<TBudgetObj> item);
    int Count() const { return int(FItems.size()); }
    TBudgetObj* Items(int index) const;
    int IndexOfStockClass(int stockClassID) const;
    void Clear() { FItems.clear(); }
    bool IsModified() const;
    void Assign(const TBudgetListObj& source);
    void RemoveUnused(const QSet<int>& stockClassIDs);
    Currency ValueTotal(int tallyType, TDateTime date) const;
    Currency TotalDSE(TDateTime date) const;
    Currency TotalIntake(TDateTime date) const;
    void RecalcIntakes(bool busyCursor = false);

private:
    std::vector<std::unique_ptr<TBudgetObj>> FItems;
};

// --- supplements -----------------------------------------------------------------------------------------------

struct TSupplementObj {
    int BudgetID = 0;
    TDateTime TheDate = 0;
    int PdkID = 0;
    int ConID = 0;
    int Type = 0; // 1 fertiliser, 32 supplementary feed
    QString Consumable;
    QString Unit;
    Currency ApplyPcnt;
    Currency FeedKgPerDay; // kg of the feed standing for one DSE's daily intake
    Currency Percent;      // nitrogen content, percent
    Currency Rate;         // kg/ha of fertiliser, or kg/day of feed for the whole paddock
    QString UnitCaption() const { return Type == 32 ? QStringLiteral("Kg") : Unit; }
};

// The supplements of one paddock, ordered by date, type, then name.
class TSupplementListObj {
public:
    TSupplementListObj() = default;
    TSupplementListObj(int budgetID, int pdkID) : BudgetID(budgetID), PdkID(pdkID) {}
    int BudgetID = 0;
    int PdkID = 0;
    bool Modified = false;
    void Load();
    void Save(TPBSaver& saver);
    // Takes the consumables' names, nitrogen, feed rates and units again; drops supplements whose
    // consumable is gone.
    void RefreshConsumables();
    bool AddSupplement(const TSupplementObj& item);
    // A consumable already given at that date takes the name and rate only; else a new supplement.
    void SetSupplement(int conID, const QString& consumable, TDateTime date, int type, Currency applyPcnt, Currency feedKgPerDay,
                       Currency percent, Currency rate, const QString& unit);
    int IndexOf(int conID, TDateTime date) const;
    void DeleteAt(TDateTime date);
    void DeleteFeedsAt(TDateTime date);
    int Count() const { return int(FItems.size()); }
    const TSupplementObj* Items(int index) const;
    void Delete(int index);
    int CountAt(TDateTime date) const;
    void Clear() { FItems.clear(); }
    void Assign(const TSupplementListObj& source);
    // The growth the fertilisers' nitrogen adds at the date (kg DM/ha/day).
    Currency NitrogenResponse(bool includeCurrent, TDateTime date) const;
    // The pasture the feeds given at exactly the date stand for (kg DM/ha/day).
    Currency FeedSupply(Currency area, TDateTime date) const;

private:
    std::vector<TSupplementObj> FItems;
};

// --- paddocks --------------------------------------------------------------------------------------------------

class TPaddockObj {
public:
    // Reads the paddock's growth rates (the plan's own, else the defaults) and supplements when load is set.
    TPaddockObj(int budgetID, int farmID, int pdkID, const QString& farm, const QString& pdk, Currency dseArea, bool useOwnPGR, bool load = true);
    int BudgetID = 0;
    int FarmID = 0;
    int PdkID = 0;
    QString Farm;
    QString Pdk;
    Currency DSEArea; // grazing area, ha
    TPdkTallyList Tallies;
    TValueList StockingRate; // DSE/ha by period (worked out from the tallies)
    TValueList Capacity;     // DSE/ha by period (worked out)
    TValueList PGR;          // growth rate, kg DM/ha/day, by period
    TSupplementListObj Supplements;

    // The period value of the stocking rate (1), capacity (2) or every tally (3); 0 for other kinds.
    Currency ValueAt(int kind, TDateTime date) const;
    void Save(TPBSaver& saver);
    // The growth rates: the plan's own, else the paddock's defaults, else the program's (a modified
    // list is left alone).
    void LoadPGR(bool useOwn);
    bool LoadPaddockDefaultPGR();
    bool LoadDefaultPGR();
    void CalcPGRFromHistory();
    void RetrieveActualPGR();
    void ClearPGR(bool positiveOnly);
    void SavePGR(TPBSaver& saver);
    bool IsModified() const;
    void Assign(const TPaddockObj& source);
    // A tally or a supplement dated exactly at the date, within the plan.
    bool HasDataAt(TDateTime date) const;

    Currency StockedDSE(TDateTime date) const;
    Currency CapacityDSE(TDateTime date) const;
    Currency Supply(TDateTime date, bool withSupplements, Currency* nitrogen = nullptr, Currency* feed = nullptr) const;
    Currency Demand(TDateTime date) const;
    Currency Available(TDateTime date, bool withSupplements, Currency* pasture = nullptr, Currency* carried = nullptr,
                       Currency* nitrogen = nullptr, Currency* feed = nullptr) const;
    Currency Balance(TDateTime date, bool withSupplements) const;
    Currency CoverAt(TDateTime date) const;
    Currency CapacityAt(TDateTime date) const;
    Currency SupplyArea(TDateTime date, Currency& area) const;
    void RecalcCapacity();
    // The feed carried into each period of the plan (Available's carried part), in one pass.
    std::vector<Currency> CarriedFeed(const std::vector<TDateTime>& dates) const;
    // Available and Balance of a period from its carried feed.
    Currency AvailableFrom(TDateTime date, bool withSupplements, Currency carried) const;
    Currency BalanceFrom(TDateTime date, bool withSupplements, Currency carried) const;
};

// The paddocks of a plan, ordered by farm, then paddock name (case kept).
class TPaddockListObj {
public:
    TPaddockListObj() = default;
    int BudgetID = 0;
    bool UseOwnPGR = false; // the plan has growth-rate rows of its own
    void Load(int budgetID);
    void AddMissingPaddocks();
    // Drops the paddocks the plan no longer has, then adds the new ones.
    void SyncPaddocks();
    void Save(TPBSaver& saver);
    bool AddPaddock(std::unique_ptr<TPaddockObj> item);
    int Count() const { return int(FItems.size()); }
    TPaddockObj* Items(int index) const;
    int IndexOfPaddock(int pdkID) const;
    void Clear() { FItems.clear(); }
    bool IsModified() const;
    Currency TotalArea() const;
    Currency TallyTotal(int kind, int key, TDateTime date) const;
    void RemoveUnusedTallies(const QSet<int>& stockClassIDs);
    void Assign(const TPaddockListObj& source);
    // The growth-rate tools, applied to every paddock in order.
    void RestoreDefaultPGR();
    void RestorePaddockDefaultPGR();
    void CopyFirstPaddockPGR();
    void CalcPGRFromHistory();
    void RetrieveActualPGR();
    void ReloadPGRAndSupplements();

    Currency AverageSupply(bool allPaddocks, TDateTime date) const;
    Currency AverageSupplyDetail(bool withSupplements, TDateTime date, Currency* nitrogen = nullptr, Currency* feed = nullptr) const;
    Currency TotalStockedDSE(TDateTime date) const;
    Currency TotalCapacityDSE(TDateTime date) const;
    void RecalcCapacity();

private:
    // The paddock query of the plan (with the plan's farm when it has one).
    QString PaddockSQL(bool withFarm) const;
    std::vector<std::unique_ptr<TPaddockObj>> FItems;
};

// --- plans --------------------------------------------------------------------------------------------------------

// The area-weighted means over the plan's paddocks of the feed available (with supplements) and its
// parts, and of the demand, in one period.
struct TPBAverageParts {
    Currency Available, Pasture, Carried, Nitrogen, Feed, Demand;
};

class TMasterObj {
public:
    TMasterObj() = default;
    // Reads the whole plan (PBBudgetInfo is loaded for it).
    explicit TMasterObj(int budgetID);
    int BudgetID = 0;
    QString BudgetName;
    TBudgetListObj Budgets;
    TPaddockListObj Paddocks;

    // Writes the plan under its own key (0) or a new one, in one transaction (the caller's when open):
    // on a failure nothing is written, the error is shown once, the plan stays modified and the answer is
    // false. Under its own key the plan is then unmodified. `first` runs inside the same transaction
    // before the rows (Save As copies the plan's own rows there); when it answers false nothing is
    // written and the answer is false (it has said why).
    bool Save(int newKey, const std::function<bool()>& first = {});
    // The rows of the plan, inside the caller's transaction; errors reach the caller.
    void SaveRows(TPBSaver& saver);
    void Reload();
    void SyncStockClasses();
    void SyncPaddocks();
    // After program settings changed: intakes, nitrogen, growth-rate defaults, supplements and capacity.
    void Recalculate();
    bool IsModified() const { return Budgets.IsModified() || Paddocks.IsModified(); }
    void Assign(const TMasterObj& source);
    static void SetStatusText(const QString& text);

    Currency AverageDemand(TDateTime date) const;
    Currency AverageCover(TDateTime date) const;
    Currency FarmAvailable(TDateTime date, bool withSupplements, Currency* pasture = nullptr, Currency* carried = nullptr,
                           Currency* nitrogen = nullptr, Currency* feed = nullptr) const;
    Currency FarmCover(TDateTime date) const;
    Currency PaddockAverages(TDateTime date, Currency* pasture = nullptr, Currency* carried = nullptr, Currency* nitrogen = nullptr,
                             Currency* feed = nullptr) const;
    // PaddockAverages and AverageDemand of every date given (the plan's periods from its start), each
    // paddock's carried feed worked out in one pass.
    std::vector<TPBAverageParts> PaddockAveragesOver(const std::vector<TDateTime>& dates) const;
    // FarmAvailable of every date given (the plan's periods in turn from its start) with its parts,
    // and the demand of the whole stock spread over the plan's area, the farm's carried feed worked
    // out in one pass.
    std::vector<TPBAverageParts> FarmAveragesOver(const std::vector<TDateTime>& dates) const;
    void RecalcStockingRates(TDateTime date);
    void RecalcAllStockingRates();
};

// The working copies of the plans opened since the planner started, at most one per plan.
class TMasterListObj {
public:
    // Loads the intakes and the nitrogen settings.
    TMasterListObj();
    void Store(const TMasterObj& plan);
    // The copy into the target (and PBBudgetInfo loaded for it); false without a copy of that plan.
    bool Restore(int budgetID, TMasterObj& target);
    void Remove(int budgetID);
    int IndexOfBudget(int budgetID) const;
    TMasterObj* Items(int index) const;
    int Count() const { return int(FItems.size()); }
    // The names of the copies that hold unsaved edits, each carrying its BudgetID.
    std::unique_ptr<TStringList> ModifiedPlans() const;

private:
    std::vector<std::unique_ptr<TMasterObj>> FItems;
};
