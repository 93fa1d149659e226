#pragma once

#include "Reports/ReportSelector.h"

#include <QStringList>

class TMasterObj;

// "Pasture Budget Reports": the selector of the plan's printed reports, over the farms and their
// paddocks; the item list holds the plan's stock classes.
class TfmPBPdkSRSelect : public T_ReportSelector {
public:
    explicit TfmPBPdkSRSelect(TMasterObj* plan, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmPBPdkSRSelect"); }

    void RefreshLists(bool reloadAreas, bool reloadItems) override;
    void btDoItClick() override;
    void ReportChanged();
    // The names of the chosen paddocks of the area tree, sorted without case.
    QStringList ChosenPaddockNames() const;

private:
    TMasterObj* FPlan;
};

void ShowPBReports(TMasterObj* plan);
