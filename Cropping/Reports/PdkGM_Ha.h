#pragma once

#include "Cropping/Reports/PdkIncExpListing.h"

// Paddock income and expenditure per unit of arable area, grouped by farm: each paddock-season's
// costs by kind, its overhead share (while general overheads are recorded), total costs, income and
// net per area; farm and report averages as summed money over summed area.
class TPdkGM_Ha : public TPdkIncExpListing {
public:
    explicit TPdkGM_Ha(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TPdkGM_Ha"); }

    // Whether the "OHeads" column is there (general overheads recorded).
    bool HasOverheadsColumn = false;
    TQRLabel* lblOHeads = nullptr;
    TQRLabel* lblFarmAverages = nullptr;
};

// Previews the listing: the season text (or "9999" for several), the SQL of the rows, the full style
// and whether overheads are shared to the paddocks.
void ShowPaddockIncExpPerHaReport(const QString& Season, const QString& SQL, bool FullStyle, bool Allocate, int BudgetID = 0);
