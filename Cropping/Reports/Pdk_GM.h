#pragma once

#include "Cropping/Reports/PdkIncExpListing.h"

// Paddock income and expenses in total money, grouped by farm: each paddock-season's costs by kind,
// total costs, income, net and net per area, with farm and report totals. With the overheads shared,
// each line's share goes into its other costs and total costs and comes off its net.
class TPdk_GM : public TPdkIncExpListing {
public:
    explicit TPdk_GM(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TPdk_GM"); }

    TQRLabel* lblOverheadsNote = nullptr;
};

void ShowPaddockIncExpTotalsReport(const QString& Season, const QString& SQL, bool FullStyle, bool Allocate, int BudgetID = 0);
