#pragma once

#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>

// The stock-take listing of the consumable-interfacing mode: each line of one stock take with its
// calculated and counted stock, the variances, the reason and the decision, totalled by value.

// The decision of a stock-take line in words: "Adjustment", "Write Off", "Stock Take", "Ignore", or
// "<In Progress>" while undecided.
QString StockTakeDecisionWords(const QString& decision);
// The type word of the listing: "Chemical" for type 2, "Fertliser" for type 1, "Sundry" otherwise.
QString StockTakeTypeWord(int type);
// The listing's percentage variance: 0 when nothing was calculated.
double StockTakeListingPercent(double calculated, double observed);

class Tqrep_stocktake : public T_StdListingForm {
public:
    explicit Tqrep_stocktake(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("Tqrep_stocktake"); }

    // Opens the lines of the current client's stock take of exactly that date and time, ordered by the
    // sort fields (Type, Consumable when empty).
    void Prepare(TDateTime stockTakeDate, const QString& sortFields);

    TQRLabel* lblStockTake = nullptr;
    TQRLabel* lblSubmitted = nullptr;
    TQRLabel* qrType = nullptr;
    TQRLabel* qrItem = nullptr;
    TQRLabel* qrItemCode = nullptr;
    TQRLabel* qrCalculated = nullptr;
    TQRLabel* qrObserved = nullptr;
    TQRLabel* qrQtyVariance = nullptr;
    TQRLabel* qrPercentVariance = nullptr;
    TQRLabel* qrValueVariance = nullptr;
    TQRLabel* qrReason = nullptr;
    TQRLabel* qrAction = nullptr;
    TQRLabel* ftDate = nullptr;
    TQRLabel* ftValue = nullptr;
    TQRLabel* ftTotal = nullptr;

private:
    double FGroupValue = 0, FTotalValue = 0;
};

// Previews the stock-take listing of the stock take of that date and time, in full detail.
void PrintStockTakeReport(TDateTime stockTakeDate, const QString& sortFields);
