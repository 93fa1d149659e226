#pragma once

#include "Shared/Shell/PickRecs.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>
#include <vector>

class TCheckBox;
class TField;
class TLabel;

// The batch numbers and storage locations of one use of a consumable: the parts of the use (rows of
// the work table ChemRecsBatchWork with the use's BatchID), each an entry of the batches and
// locations the inventory holds for the item at the activity's date with its stock on hand, their
// quantities and percentages adding up to the use.

// How a use of an item is asked for its batches and locations: the type (a chemical's own), whether a
// batch or location is asked at all, whether batch numbers are mandatory and whether locations are
// tracked.
struct TBatchTracking {
    int Type = 0;
    bool Required = false, BatchMandatory = false, LocationTracked = false;
    // Locations are tracked and batch numbers are not mandatory: the batches the purchases named are
    // offered at each location all the same, and the batch picked goes with the use.
    bool BatchesAtLocations() const { return LocationTracked && !BatchMandatory; }
};
TBatchTracking BatchTrackingFor(int itemID, int area);
// The options of CalculateStockOnHand (StockOnHand.h) for a use's parts.
int BatchStockOptions(const TBatchTracking& tracking);
// The moment a use's stock is taken at: the end of the activity's day, or the moment of the activity
// while a saved job is being edited (so that what came in or went out by then counts, and later uses
// do not).
TDateTime BatchStockMoment(TDateTime date);
// A saved job being edited: its own use as saved of the item, batch and location (by the options'
// tracking), which its stock is not to be taken off by, the parts being edited taking its place; 0
// otherwise.
double SavedJobUse(int options, int itemID, const QString& batch, int locID);
// The parts of a use (its rows of ChemRecsBatchWork) that draw more than their batch and location hold
// for the activity, each told in the picker's words ("SP-2601 / Shed 1: Stock On Hand 10,000 kg, New
// Stock Level -2,000 kg"): the stock at the end of the activity's day, a saved job being edited not
// counting its own use as saved; a part of a batch or location the inventory does not hold has no
// stock to draw past. Empty when every part is covered.
QStringList BatchStockShortfalls(int batchID, int itemID, int stockUnit, int useUnit, int area, TDateTime date);

// The stock value of a part whose batch or location is not in the inventory.
constexpr double UnknownStock = 987654321.987654321;
bool IsUnknownStock(double stock);
// Whether a part's new stock level is to be drawn as short: a known stock left below zero.
bool NewStockLevelShort(double stock, double newLevel);
// The summary a page shows in its batch column for a use of one part (the batch empty for none, the
// location name empty for none), by the tracking of batches and locations; where only locations are
// tracked a part of a named batch shows the batch too.
QString BatchSummaryText(const QString& batch, const QString& location, bool batchMandatory, bool locationTracked);

// One batch and location the inventory holds for the item.
struct TBatchEntry {
    QString BatchNo;   // "Un-specified" for none
    QString Location;  // "Un-specified" for none
    int LocID = -2;
    TDateTime ExpiryDate = 0;
    TDateTime ManufactureDate = 0;
    double SOH = 0;
    QString Display;   // what the picking column shows and stores
};

class TPickBatchNosForm : public T_PickRecsForm {
public:
    explicit TPickBatchNosForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPickBatchNosForm"); }

    // Loads the use's rows and the entries; the arguments as PickBatchNumbersAndLocations takes them.
    void Prepare(int batchID, int itemID, int stockUnit, int useUnit, double total, int area, TDateTime date);
    // The summary of the rows after OK (their placeholders back to none).
    QString FinishSummary();
    // The use's rows back as they were.
    void Restore();

    TCheckBox* cbxToday = nullptr;
    TLabel* lblQuantity = nullptr;
    TLabel* lblTotalQuantity = nullptr;
    TLabel* lblTotalPercent = nullptr;

    const std::vector<TBatchEntry>& Entries() const { return FEntries; }
    bool BatchMandatory() const { return FBatchMandatory; }
    bool LocationTracked() const { return FLocationTracked; }

protected:
    void PickRecsBeforePost() override;

private:
    QString Condition() const;
    QString DisplayText(const QString& batch, const QString& location) const;
    void SetLookupSQL();
    void CalcEntryStock();
    void FillPickList();
    const TBatchEntry* LocateLookupRecord(const QString& batch, int locID) const;
    const TBatchEntry* FindEntry(const QString& batch, int locID) const;
    void UpdateAllBatchNoAndLocationDisplay();
    void PickChanged();
    void QuantityChanged();
    void PercentChanged();
    void NewRecord();
    void ComputeNewLevel();
    void ShowTotals();
    void OKClick();
    void TodayClick();
    bool EditingExistingJob() const;

    int FBatchID = 0, FItemID = 0, FType = 0, FStockUnit = 0, FUseUnit = 0;
    double FTotal = 0;
    TDateTime FDate = 0;
    QString FUseUnitName, FStockUnitName;
    bool FRequired = false, FBatchMandatory = false, FLocationTracked = false, FFreeText = false, FSeedLayout = false;
    TBatchTracking FTracking;
    bool BatchesAtLocations() const { return FTracking.BatchesAtLocations(); }
    double FSumQuantity = 0, FSumPercent = 0;
    bool FGuard = false;
    std::vector<TBatchEntry> FEntries;
};

// Shows the picker over the use's rows; true when the user confirmed, with the summary for the page's
// batch column. The stock unit is the item's purchase unit, the use's unit that of the quantity.
bool PickBatchNumbersAndLocations(int batchID, int itemID, int stockUnit, int useUnit, double quantity, int area, TDateTime date,
                                  QString& summary);
