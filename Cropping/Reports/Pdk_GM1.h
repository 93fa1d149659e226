#pragma once

#include "Cropping/Reports/PdkIncExpListing.h"

// Paddock income and expenses in total money, ranked by net per area (as stored, before any overhead
// share): area, total costs, income, other income, net and net per area, with report totals. With
// the overheads shared, each line's share goes into its total costs and comes off its net.
class TPdk_GM1 : public TPdkIncExpListing {
public:
    explicit TPdk_GM1(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TPdk_GM1"); }

    TQRLabel* lblOverheadsNote = nullptr;
};

void ShowPaddockIncExpRankedReport(const QString& Season, const QString& SQL, bool Allocate, int BudgetID = 0);
