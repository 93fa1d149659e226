#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QColor>

class TBarSeries;
class TButton;
class TChart;
class TChartSeries;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TLabel;
class TRadioGroup;
class TShape;

// A colour dialog through the modal seam: the answer is the colour's name ("#rrggbb") when a script
// answers it, the system's colour dialog otherwise. True when a colour was chosen.
bool ExecuteColourDialog(const QString& name, QColor& colour);

// "Graph settings": back panel and gradient colours, axis label font sizes, the first series' marks,
// and the style, pattern and colour of one series. Every change acts on the chart at once.
class TGraphStyles : public T_KeyDlgForm {
public:
    TGraphStyles(TComponent* owner, TChart& chart);
    QString ClassName() const override { return QStringLiteral("TGraphStyles"); }

    TGroupBox* gbGeneral = nullptr;
    TCheckBox* chkBackColor = nullptr;
    TButton* btBackColor = nullptr;
    TShape* shpBackColor = nullptr;
    TCheckBox* chkGradientOn = nullptr;
    TButton* btGradientColor = nullptr;
    TShape* shpGradientColor = nullptr;
    TLabel* lblXAxis = nullptr;
    TComboBox* cbXAxis = nullptr;
    TLabel* lblYAxis = nullptr;
    TComboBox* cbYAxis = nullptr;
    TCheckBox* ChartLabel = nullptr;
    TGroupBox* gbSeries = nullptr;
    TComboBox* cbSeries = nullptr;
    TComboBox* cbStyle = nullptr;
    TButton* btPattern = nullptr;
    TButton* btColour = nullptr;
    TShape* shpSeriesColor = nullptr;
    QColor CD2; // back panel colour
    QColor CD3; // gradient colour

    // Fills the controls from the chart.
    void Fill();
    void cbSeriesChange();
    void cbStyleChange();
    void btColourClick();
    void btPatternClick();
    void btBackColorClick();
    void btGradientColorClick();
    void chkBackColorClick();
    void chkGradientOnClick();
    void cbXAxisChange();
    void cbYAxisChange();
    void ChartLabelClick();
    TChartSeries* SelectedSeries() const;

private:
    TChart& FChart;
    bool FFilling = false;
};

// "Graph Patterns...": the brush style and colour of one bar series.
class TGraphPatterns : public T_KeyDlgForm {
public:
    TGraphPatterns(TComponent* owner, TBarSeries& series);
    QString ClassName() const override { return QStringLiteral("TGraphPatterns"); }

    TRadioGroup* RadioGroup1 = nullptr;
    TButton* Button1 = nullptr;
    TShape* Shape1 = nullptr;

    void RadioGroup1Click();
    void Button1Click();

private:
    TBarSeries& FSeries;
    bool FFilling = false;
};

// Shows the graph settings for the chart; OK and Cancel both close, nothing is undone.
void ShowGraphSettings(TChart& chart);
// Shows the bar patterns for the series.
void ShowGraphPatterns(TBarSeries& series);
