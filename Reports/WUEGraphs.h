#pragma once

#include "Reports/GrossMarginGraph.h"
#include "Reports/ReportSelector.h"
#include "Reports/StdListingForm.h"

class TCheckBox;
class TDataSet;

// The water use figures of one crop area (a row of the water-use query) for a water amount: the yield
// converted to the yield unit (kilograms, pounds outside the metric system; 0 when the harvest unit does
// not convert), per area, the potential yield per area and the efficiency, cotton measured against
// the water as a volume per area.
struct TCropWater {
    double Area = 0;
    double Yield = 0;
    double YieldPerArea = 0;
    double Water = 0;
    double PotentialPerArea = 0;
    double WUE = 0;
};
TCropWater CropWaterOf(TDataSet* row, double water);
// The water to volume factor: 0.01 (mm to ML per ha) or 271.54285468 (points to US gallons per acre).
double WaterVolumeFactor();

// "Water Use Efficiency Graph": one bar per cropped area of a season, by mode: 1 net income per unit of
// water, 2 per cent of potential yield, 3 water use efficiency, 4 effective water.
class TWUEGraphForm : public TAreaComparisonGraph {
public:
    explicit TWUEGraphForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TWUEGraphForm"); }
    TCheckBox* Irrigation = nullptr;
    TBarSeries* Series1 = nullptr;
    int FMode = 1;

    QString AxisTitle() const;
    void GrabFPYData() override;
    void FillSeries(TDataSet* rows);

protected:
    QString PdksListCaption(const QString& season) const override;
};

// The efficiency and the actual and potential yields of the chosen crops over the seasons.
class TWUEvsYield : public TGraphForm {
public:
    explicit TWUEvsYield(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TWUEvsYield"); }
    TLineSeries* Series1 = nullptr;
    TLineSeries* Series2 = nullptr;
    TLineSeries* Series3 = nullptr;
    bool FIncludeIrrigation = false;
    bool FShowPotential = true;
    void FillGraph();
};

// "Crop Water Use Efficiency vs Yield": the crops of the graph (graph mode) or of the ranked report.
class TREP_WUEvsYieldForm : public T_ReportSelector {
public:
    TREP_WUEvsYieldForm(TComponent* owner, bool reportMode);
    ~TREP_WUEvsYieldForm() override;
    QString ClassName() const override { return QStringLiteral("TREP_WUEvsYieldForm"); }
    TCheckBox* Irrigation = nullptr;
    TCheckBox* cbIncludeRain = nullptr;
    TCheckBox* cbIncludeSoilMoisture = nullptr;
    TCheckBox* Irrigation2 = nullptr;
    bool FReportMode = false;
    void ReportListChange();
    void btDoItClick() override;
};

// "Water Use Efficiency vs Yield Report": the work table's rows ranked.
class TWueVSYieldRepForm : public T_StdListingForm {
public:
    explicit TWueVSYieldRepForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TWueVSYieldRepForm"); }
    TQRLabel* lblDollarsPerMM = nullptr;
};

void ShowWUEGraph(int mode);
void ShowWUEvsYieldGraphSelector();
void ShowWUEvsYieldReports();
void ShowWUEvsYieldGraph(bool includeIrrigation, bool showPotential);
// Fills the work table with the chosen crops' figures for the included water and previews it ranked
// by efficiency (0), per cent of potential (1) or money per water (2).
void RunWUEvsYieldReport(bool includeIrrigation, bool includeRain, bool includeSoilMoisture, int ranking);
