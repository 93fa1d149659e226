#pragma once

#include "Reports/ReportSelector.h"

// "Planned Chemical Applications Reports": the consumables that plans or recommendations need: in
// total over a season or two dates, or month by month (quantities or costs) over a season.
class TREP_PlannedConsumables : public T_ReportSelector {
public:
    explicit TREP_PlannedConsumables(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TREP_PlannedConsumables"); }

    void ReportChange();
    void btDoItClick() override;
};

// Opens the selector on the report (0 consumables required, 1 quantities per month, 2 costs per month)
// for plans or for recommendations.
void ShowPlannedConsumablesReports(int report, bool planned);
