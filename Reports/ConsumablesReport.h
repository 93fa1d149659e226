#pragma once

#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QSet>

#include <memory>

// "Products Consumed": the total quantity and cost of each consumable over the rows of
// ConsumablesTotal, grouped by kind of consumable; no detail lines.
class TConsumablesReportForm : public T_StdListingForm {
public:
    explicit TConsumablesReportForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TConsumablesReportForm"); }

    TQRLabel* lblProduct = nullptr;
    TQRLabel* lblUnits = nullptr;
    TQRLabel* lblCost = nullptr;
    TQRDBText* dbType = nullptr;
    TQRDBText* dbConsumable = nullptr;
    TQRExpr* exQty = nullptr;
    TQRDBText* dbUnit = nullptr;
    TQRExpr* exCost = nullptr;

    // The summary run's chosen keys (paddock name, ": ", farm name) and season; no keys: every row.
    std::unique_ptr<TStringList> Keys;
    QString Season;
    // The keys as the record filter looks them up (lower case unless the list tells case apart).
    QSet<QString> KeySet;
    void QryFilterRecord(TDataSet* dataSet, bool& accept);
};

// The SQL of the consumables required: mode 1 recommendations, 2 plans, 3 a budget's; for one season
// (above 0) or, with season 0, between the two dates when both are after 0.
QString ProductsConsumedSQL(int PABRID, int Mode, int Season, TDateTime FromDate, TDateTime ToDate);
// The title of that report.
QString ProductsConsumedTitle(const QString& reportTitle, const QString& BudgetName, int Mode, int Season, TDateTime FromDate,
                              TDateTime ToDate);
void RunProductsConsumedReport(int PABRID, const QString& BudgetName, int Mode, int Season, TDateTime FromDate, TDateTime ToDate);
// The actual consumables of the chosen paddocks (keys "paddock: farm") in one season.
void ShowProductsConsumedSummaryReport(const QString& SqlText, const QString& Season, const TStringList& Keys);
