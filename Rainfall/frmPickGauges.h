#pragma once

// "Select Rain Gauge to include": the choice of one rain station of the current dataset, or of all.

#include "Shared/Shell/BaseForms.h"

class TButton;
class TComboBox;
class TLabel;

class TfrmPickGauges : public T_KeyForm {
public:
    explicit TfrmPickGauges(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmPickGauges"); }

    TkxPanel* paTitle = nullptr;
    TLabel* lbGauge = nullptr;
    TComboBox* cbGauges = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
};

// The stations by name (with includeAll "All Rain Gauges" first, standing for 0), the first chosen.
// True when OK was pressed; gaugeID is then the chosen station's GaugeID (0 for all), and -999 when
// nothing was chosen or the picker was cancelled.
bool PickRainGauge(int& gaugeID, bool includeAll);
