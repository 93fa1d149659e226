#pragma once

#include "Reports/StdListingForm.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The consumables transactions listing: each movement of the chosen items in the period, grouped by
// item with its totals in, out, balance and cost.

class Tqrep_inventory : public T_StdListingForm {
public:
    explicit Tqrep_inventory(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("Tqrep_inventory"); }

    // Lays the listing out and opens the SQL; only rows after 1 November 1997 of the chosen items print.
    void Prepare(const QString& sql, const QString& title, bool fullDetail, bool showCosts, bool purchasesOnly, const QStringList& items);

    TQRLabel* lblDate = nullptr;
    TQRLabel* lblQtyOut = nullptr;
    TQRLabel* lblExpiry = nullptr;
    TQRLabel* lblCost = nullptr;
    TQRLabel* lblManufacture = nullptr;
    TQRLabel* lblTotalCost = nullptr;
    TQRLabel* lblTransactionType = nullptr;
    TQRLabel* lblBalance = nullptr;
    TQRLabel* dbtGroupItem = nullptr;
    TQRLabel* qrDate = nullptr;
    TQRLabel* dbtQuantityIn = nullptr;
    TQRLabel* dbtQuantityOut = nullptr;
    TQRLabel* qrBatch = nullptr;
    TQRLabel* qrExpiry = nullptr;
    TQRLabel* qrCost = nullptr;
    TQRLabel* lblAdj = nullptr;
    TQRLabel* qrManufacture = nullptr;
    TQRLabel* qrTotalCost = nullptr;
    TQRLabel* qrLocation = nullptr;
    TQRLabel* qrTransactionType = nullptr;
    TQRLabel* ftItem = nullptr;
    TQRLabel* ftQtyIn = nullptr;
    TQRLabel* ftQtyOut = nullptr;
    TQRLabel* ftBalance = nullptr;
    TQRLabel* ftCost = nullptr;
    TQRLabel* lblTotals = nullptr;
    TQRLabel* smCost = nullptr;

private:
    QSet<QString> FItems;
    bool FPurchasesOnly = false;
    bool FFullDetail = true;
    double FIn = 0, FOut = 0, FCost = 0, FTotalCost = 0;
};

// Previews the consumables transactions listing of the SQL's rows (of the chosen items).
void PrintInventoryTransactions(const QString& sql, const QString& title, bool fullDetail, bool showCosts, bool purchasesOnly,
                                const QStringList& items);
// A quantity of the listing: blank for 0, else two decimals followed by the unit.
QString InventoryListingQuantity(double quantity, const QString& unit);
