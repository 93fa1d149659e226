#pragma once

// "Spray Calibration Report": the year dialog of the calibrations report.

#include "Shared/Shell/BaseForms.h"

class TButton;
class TComboBox;

class TfrmRepSprayCalibration : public T_KeyForm {
public:
    explicit TfrmRepSprayCalibration(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmRepSprayCalibration"); }

    TComboBox* cbYear = nullptr;
    TButton* btGenerate = nullptr;
    TButton* btClose = nullptr;

private:
    void UpdateGenerate();
};

// Shows the year dialog; "Generate" previews the chosen year's calibrations.
void ShowSprayCalibrationReport();
