#pragma once

#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

// The stock-on-hand report: the stock of the chosen consumables at a date with their last purchase
// prices and values, grouped by consumable type or by storage location, optionally per batch number.

// Bits of the report's options.
enum TSOHReportOption : int {
    sohrByBatch = 2,
    sohrHideZero = 8,
    sohrShowCosts = 16,
    sohrSummary = 32,
    sohrByType = 64,
    sohrByLocation = 128,
};

// A price and a value as the report holds them: fixed-point currency of four decimals.
double SOHReportPrice(double price);
double SOHReportValue(double price, double stock);

class Tqrep_soh : public T_StdListingForm {
public:
    explicit Tqrep_soh(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("Tqrep_soh"); }

    // Lays the report out for the options; raises "Unknown Group By Report Option Type." without a
    // grouping.
    void Prepare(int options, const QStringList& items, const QList<QPair<QString, int>>& locations, TDateTime reportDate);

    TQRLabel* lblBatch = nullptr;
    TQRLabel* lblPrice = nullptr;
    TQRLabel* lblValue = nullptr;
    TQRLabel* lblNote = nullptr;
    TQRLabel* qrItem = nullptr;
    TQRLabel* qrSOH = nullptr;
    TQRLabel* lblUnits = nullptr;
    TQRLabel* qrBatch = nullptr;
    TQRLabel* qrPrice = nullptr;
    TQRLabel* qrValue = nullptr;
    TQRLabel* qrItemNo = nullptr;
    TQRLabel* dbtGroup = nullptr;
    TQRLabel* ftItem = nullptr;
    TQRLabel* ftItemNo = nullptr;
    TQRLabel* ftUnit = nullptr;
    TQRLabel* ftQuantity = nullptr;
    TQRLabel* ftValue = nullptr;
    TQRLabel* ftGroup = nullptr;
    TQRLabel* ftGroupValue = nullptr;
    TQRLabel* ftTotalValue = nullptr;

private:
    void QryFilterRecord(TDataSet* dataSet, bool& accept);
    QString GroupText() const;

    int FOptions = 0;
    QSet<QString> FItems;
    QSet<QString> FLocations;
    double FItemQty = 0, FItemValue = 0, FGroupValue = 0, FTotalValue = 0;
    // The footnote of the "*" that marks a totally consumed item or batch, and whether the page has one.
    QString FNoteText;
    bool FMarkedOnPage = false;
};

// Fills InvSOH for the options (as-at the end of the report date) and previews the listing.
void PrintStockOnHandReport(int options, const QStringList& items, const QList<QPair<QString, int>>& locations, TDateTime reportDate);
