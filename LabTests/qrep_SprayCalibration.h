#pragma once

// The sprayer calibrations of one calendar year, one page per sprayer and date: the settings, the
// nozzle rows (not for CDA sprayers) and the water applied per sprayed hectare. Only calibrations
// (Action 1) of the current client are printed.

#include "Reports/StdListingForm.h"

class TfrmHerbicideSprayCalibrationReport : public T_StdListingForm {
public:
    explicit TfrmHerbicideSprayCalibrationReport(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmHerbicideSprayCalibrationReport"); }

    // Opens the calibrations of the year.
    void Prepare(int year);

    TQRLabel* lblCalibrationTitle = nullptr;
    TQRLabel* lblLastHeading = nullptr;
    TQRLabel* qrSprayUnit = nullptr;
    TQRLabel* qrDate = nullptr;
    TQRLabel* qrVehicle = nullptr;
    TQRLabel* qrGear = nullptr;
    TQRLabel* qrRPM = nullptr;
    TQRLabel* qrPressure = nullptr;
    TQRLabel* qrLast = nullptr;
    TQRLabel* lblScales = nullptr;
    TQRLabel* lblAdjustments = nullptr;
    TQRLabel* qrNozzleNo = nullptr;
    TQRLabel* qrManufacturer = nullptr;
    TQRLabel* qrType = nullptr;
    TQRLabel* qrSpecified = nullptr;
    TQRLabel* qrActual = nullptr;
    TQRLabel* ftSpeed = nullptr;
    TQRLabel* lblRowWidth = nullptr;
    TQRLabel* ftRowWidth = nullptr;
    TQRLabel* ftTotal = nullptr;
    TQRLabel* ftRate = nullptr;
};

// The nozzle type in words: "Cone" for "1", "Fan" for "2", any other as stored.
QString NozzleTypeWord(const QString& type);
// Previews the calibrations of the year.
void PreviewSprayCalibrationReport(int year);
