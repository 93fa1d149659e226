/*
 * Turns one calibration record into litres per sprayed hectare and a line of text for the user.
 * CalcSprayerOutput picks the routine by sprayer type; each routine clears its outputs, reads the
 * three figures through ReadFigures, rejects a missing speed or width, and hands its result to
 * SetRateText. The routines differ in their factor and in which missing figure they report first.
 */
#include "LabTests/SprayerOutput/SprayerOutput.h"

#include "Shared/Shell/MeasurementWording.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

namespace {

const QString NoSpeedText = QStringLiteral("No speed entered. Can not calculate output");
const QString NoWidthText = QStringLiteral("No spray strip width entered. Can not calculate output");

struct TCalibrationFigures {
    double TotalOutput = 0, StripWidth = 0, Speed = 0;
};

TCalibrationFigures ReadFigures(TDataSet* DataSet)
{
    // A null dataset, an absent field and a Null value all read as 0, which the routines then
    // report as not entered.
    auto value = [DataSet](const char* name) {
        TField* f = DataSet ? DataSet->FindField(QString::fromLatin1(name)) : nullptr;
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    return {value("TotalOutput"), value("StripWidth"), value("Speed")};
}

void SetRateText(double rate, double& Rate, QString& Text)
{
    Rate = rate;
    Text = Format(QStringLiteral("Water per sprayed Hectare = %s"), {Format(QStringLiteral("%.2f"), {rate}) + QLatin1Char(' ') + VolumeUnitLong()});
}

} // namespace

// With 40 litres a minute, 8 km/h and 5 m: 40 * 6 / 8 * 100 / 5 = 600 litres a hectare.
void CalcCanopyOutput(TDataSet* DataSet, double& Rate, QString& Text)
{
    Rate = 0;
    Text.clear();
    const TCalibrationFigures f = ReadFigures(DataSet);
    // Written as "not above 0" so that zero, negative and NaN figures are all refused before the
    // division.
    if (!(f.Speed > 0))
        Text = NoSpeedText;
    else if (!(f.StripWidth > 0))
        Text = NoWidthText;
    else
        SetRateText(f.TotalOutput * 6 / f.Speed * 100 / f.StripWidth, Rate, Text);
}

// With 30 litres a minute, 12 m and 10 km/h: 30 * 600 / 12 / 10 = 150.
void CalcGroundOutput(TDataSet* DataSet, double& Rate, QString& Text)
{
    Rate = 0;
    Text.clear();
    const TCalibrationFigures f = ReadFigures(DataSet);
    if (!(f.StripWidth > 0))
        Text = NoWidthText;
    else if (!(f.Speed > 0))
        Text = NoSpeedText;
    else
        SetRateText(f.TotalOutput * 600 / f.StripWidth / f.Speed, Rate, Text);
}

// The factor is a sixtieth of the ground sprayer's 600, as the output is per hour: 60 * 10 / 6 /
// 10 = 10.
void CalcCDAOutput(TDataSet* DataSet, double& Rate, QString& Text)
{
    Rate = 0;
    Text.clear();
    const TCalibrationFigures f = ReadFigures(DataSet);
    if (!(f.StripWidth > 0))
        Text = NoWidthText;
    else if (!(f.Speed > 0))
        Text = NoSpeedText;
    else
        SetRateText(f.TotalOutput * 10 / f.StripWidth / f.Speed, Rate, Text);
}

bool CalcSprayerOutput(int SprayerTypeID, TDataSet* DataSet, double& Rate, QString& Text)
{
    switch (SprayerTypeID) {
    case 1:
        CalcCanopyOutput(DataSet, Rate, Text);
        return true;
    case 2:
        CalcGroundOutput(DataSet, Rate, Text);
        return true;
    case 3:
        CalcCDAOutput(DataSet, Rate, Text);
        return true;
    default:
        Rate = 0;
        Text.clear();
        return false;
    }
}
