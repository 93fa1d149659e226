#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// Re-costing of past records with today's prices: the rules of each kind of item, run over the
// records of a period of actuals or of one budget, in one transaction.

// The kinds of item the back-dater re-costs (the first argument of ShowBackDater).
enum TBackDateKind {
    bdChemicals = 0,
    bdFertilisers = 1,
    bdSundries = 2,
    bdFeeds = 3,
    bdVetTreatments = 4,
    bdMachinery = 5,
    bdStaff = 6,
    bdManualTasks = 7,
    bdSeed = 8,
    bdHarvestIncome = 9,
    bdPumps = 10,
};

// One chosen item: its key (ConID, MethodID, LabrID, VarietyID, PumpID; the crop for a harvest
// class) and, for a harvest class, the class's name.
struct TBackDateItem {
    int ID = 0;
    QString ClassName;
};

// What one run re-costs and how it prices.
struct TBackDateSettings {
    int Kind = bdChemicals;
    QList<TBackDateItem> Items;
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    // Budget: the records of the budget; otherwise the actual (and planned) records of the period.
    bool Budget = false;
    int BudgetID = -999;
    // The average purchase (or sale) price of the period in place of the item's price.
    bool UseAveragePrice = false;
    // Budget runs only: the item's price raised or lowered by the percentage.
    bool UsePercentage = false;
    double Percentage = 0;
    // Caption of the messages the run shows.
    QString Caption = QStringLiteral("Backdate...");
};

// What the run brings up to date: the totals of each re-costed record (activity, paddock, season,
// flag, record kinds, area, crop code, date) and, in actuals, the carried-forward allocations of the
// paddock-seasons the SELECT text finds. The default hands them to the paddock activities diary.
struct TBackDateTotals {
    std::function<void(int activity, int pdkID, const QString& season, int flag, const QSet<int>& recordKinds,
                       double area, const QString& cropCode, TDateTime date)>
        AfterPost;
    std::function<void(const QString& sql)> YearAllocations;
};
TBackDateTotals DefaultBackDateTotals();

struct TBackDateResult {
    // Records the run selected (on failure: those re-costed before it, whose changes were undone).
    int Count = 0;
    bool Failed = false;
    QString Error;
};

// The activity number and record kinds a kind's records give to the totals (machinery and manual
// tasks by the table: manual tasks 9 with {6}, machinery 12 with {10}); activity 0 for none.
int BackDateActivity(int kind, bool manual);
QSet<int> BackDateRecordKinds(int kind, bool manual);

// The condition that chooses a table's records for the run: the budget's records, or those of the
// period that belong to no budget.
QString BackDateCondition(const QString& table, const TBackDateSettings& settings);

// Re-costs every record of the chosen items in one transaction: a failure undoes the whole run.
// Items whose units do not match are reported and skipped; items without a price row are skipped.
TBackDateResult RunBackDate(const TBackDateSettings& settings, const TBackDateTotals& totals = DefaultBackDateTotals());

// The message that ends a run: the count and "Process Complete", or the failure with what was undone.
QString BackDateSummary(const TBackDateResult& result);
