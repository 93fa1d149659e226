#pragma once

#include "Reports/GraphForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <vector>

class TCheckBox;
class TComboBox;
class TLabel;
class TMasterObj;
class TPaddockObj;
class TRadioGroup;

// What the plan's graphs share: the paddock list ("All Paddocks" first, then each paddock of the plan
// as "farm : paddock"), the demand choice shown while every paddock is chosen, the three title lines
// and the period dates every point stands on. The windows only read the plan.
class TPBPlanGraph : public TGraphForm {
public:
    TPBPlanGraph(TMasterObj* plan, const QString& caption, TComponent* owner, const QString& name);
    TLabel* lblPaddock = nullptr;
    TComboBox* cbxPaddock = nullptr;
    TRadioGroup* rgDemand = nullptr;

    // The paddock chosen, nullptr for every paddock (or one the plan no longer has).
    TPaddockObj* ChosenPaddock() const;
    bool AllPaddocks() const;
    // "Allocated Demand Only" chosen.
    bool AllocatedOnly() const;
    virtual void Redraw() = 0;

protected:
    void FillPaddocks();
    // The title's lines: the caption, the plan's name, the paddock item.
    void SetTitleLines();
    // A model value (Currency) as a point: one decimal.
    static double Point(double value);
    TMasterObj* FPlan;
    std::vector<TDateTime> FDates;
};

// "Feed Supply vs Demand": the parts of the available feed stacked period by period (growth,
// fertiliser, feed, the residual carried) against the demand, with the average utilisation of the
// plan in the legend.
class TfmSupplyDemandGraph : public TPBPlanGraph {
public:
    explicit TfmSupplyDemandGraph(TMasterObj* plan, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmSupplyDemandGraph"); }
    TCheckBox* cbUtilisation = nullptr;
    TBarSeries* Series1 = nullptr;
    TBarSeries* Series4 = nullptr;
    TBarSeries* Series5 = nullptr;
    TBarSeries* Series3 = nullptr;
    TBarSeries* Series6 = nullptr;
    TLineSeries* Series2 = nullptr;
    void Redraw() override;
};

// The utilisation's legend title from the plan's summed demand and available feed.
QString PBUtilisationTitle(double demand, double available);

void ShowSupplyDemandGraph(TMasterObj* plan);
