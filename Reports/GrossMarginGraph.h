#pragma once

#include "Reports/GraphForm.h"
#include "src/Platform/Rtl/StringList.h"

#include <QStringList>

class TButton;
class TComboBox;
class TDataSet;

// The season and chosen areas shared by the comparison bar graphs: a season list, "Select Paddocks"
// and the keys of the chosen areas (all areas of the season when none are chosen).
class TAreaComparisonGraph : public TGraphForm {
public:
    TAreaComparisonGraph(TComponent* owner, const QString& name);
    TComboBox* YearList = nullptr;
    TButton* PdksList = nullptr;
    bool FPaddockMode = false;
    TStringList FAreas;    // the chosen areas (owned)
    QStringList FAreaKeys;

    void YearListChange();
    void PdksListClick();
    bool QryFilterRecord(TDataSet* record) const;
    // Loads the season's totals into the chart.
    virtual void GrabFPYData() = 0;

protected:
    // The keys of the chosen areas, and the title text of the choice ("ALL AREAS for the year : " or
    // "n Selected Areas").
    QString BuildKeys();
    virtual QString PdksListCaption(const QString& season) const = 0;
};

// "Gross Margin Comparisons Graph": one bar per paddock-season (paddock mode) or cropped area.
class TGrossMarginGraphForm : public TAreaComparisonGraph {
public:
    explicit TGrossMarginGraphForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TGrossMarginGraphForm"); }
    TBarSeries* Series1 = nullptr;
    void FormShow() override;
    void GrabFPYData() override;
    void FillFPYSeries(TDataSet* totals);

protected:
    QString PdksListCaption(const QString& season) const override;
};

// "Costs and Income vs Yield Comparisons Graph": per cropped area, net income and costs per harvest
// unit and the yield per unit area.
class TCropCostsGraphs : public TAreaComparisonGraph {
public:
    explicit TCropCostsGraphs(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TCropCostsGraphs"); }
    TBarSeries* Series1 = nullptr;
    TBarSeries* Series2 = nullptr;
    TBarSeries* Series3 = nullptr;
    void GrabFPYData() override;
    void FillSeries(TDataSet* totals);

protected:
    QString PdksListCaption(const QString& season) const override;
};

void ShowCropGrossMarginGraph();
void ShowPaddockGrossMarginGraph();
void ShowCropCostsGraph();
