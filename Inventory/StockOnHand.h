#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

// The stock on hand of consumables, never stored: computed on demand from the inventory transactions
// view (purchases, adjustments and transfers in; the uses of paddock and livestock records out) of
// the current client.

// Options of the computations (bits).
enum TStockOnHandOption : int {
    sohByBatch = 1,       // distinguish batch numbers (of the types whose batches are tracked)
    sohByLocation = 2,    // distinguish storage locations
    sohOmitZero = 4,      // FillStockOnHandTable: no row for a stock of exactly 0
    sohPostingDate = 8,   // the posting date in place of the movement's date
    sohByAnyBatch = 16,   // distinguish batch numbers of every type (the batches a purchase named)
};

// The stock on hand of one item at the moment: with sohByBatch of the batch (empty: the rows without
// one; sohByAnyBatch the same whether or not the item's type tracks batches), with sohByLocation of the location (0 or less: the rows without one). Consumption before the
// item's first inventory record (of that batch and location) is not deducted, except in the
// consumable-interfacing mode from the inventory start date on. A result within 0.0000001 of 0 is 0;
// an item key not above 0 gives 0 without reading.
double CalculateStockOnHand(int options, int itemID, const QString& batchNo, TDateTime asAt, int locID);

// Fills the work table InvSOH (emptied first; Cost is the item's own price) with the stock on hand at the date of the items of the
// comma-separated key list (empty: all), one row per item, or per item and batch and/or location by
// the options; the location list holds location keys with -2 for the rows without one (empty: all).
void FillStockOnHandTable(int options, const QString& itemIDs, const QString& locIDs, TDateTime asAt);

// The whole numbers of a comma-separated list; what is not a whole number is left out.
QList<int> IntegerList(const QString& text);
