#pragma once

#include "Reports/GraphForm.h"

#include <QString>
#include <vector>

class TCheckBox;
class TDataSet;
class TRadioGroup;

// One shear year of the wool history: greasy weight G, micron x greasy M, yield x greasy Y, net return
// N and tally H summed over the year's wool summaries, with the year's first shearing month.
struct TWoolYear {
    QString Year;
    QString Month;
    double G = 0, M = 0, Y = 0, N = 0, H = 0;
};

// The shear years of the wool summaries, in shearing order.
std::vector<TWoolYear> WoolHistoryYears(TDataSet* summaries);

// "Wool Graphs": micron, yield, kilograms per head and returns per head and per kilogram over the shear
// years.
class TWoolGraphs : public TGraphForm {
public:
    explicit TWoolGraphs(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TWoolGraphs"); }

    TCheckBox* cbMicron = nullptr;
    TCheckBox* cbYield = nullptr;
    TCheckBox* cbKgHead = nullptr;
    TCheckBox* cbDollarHead = nullptr;
    TCheckBox* cbDollarKg = nullptr;
    TCheckBox* cbValueLabels = nullptr;
    TRadioGroup* rgXAxis = nullptr;
    TLineSeries* Series[5] = {};

    void FormShow() override;
    void DrawGraph();
};

void ShowWoolGraphs();
