#pragma once

#include "PastureBudget/fmSupplyDemandGraph.h"

// "Budgeted Feed on Offer": the feed on offer period by period against the monthly residual; the
// exact values on the points are kept for the next window.
class TfmPastureCoverGraph : public TPBPlanGraph {
public:
    explicit TfmPastureCoverGraph(TMasterObj* plan, TComponent* owner = nullptr);
    ~TfmPastureCoverGraph() override;
    QString ClassName() const override { return QStringLiteral("TfmPastureCoverGraph"); }
    TCheckBox* chkMarks = nullptr;
    TLineSeries* Series1 = nullptr;
    TLineSeries* Series2 = nullptr;
    void Redraw() override;
};

void ShowPastureCoverGraph(TMasterObj* plan);
