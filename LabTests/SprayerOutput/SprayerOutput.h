#pragma once

#include <QString>

class TDataSet;

// The water a sprayer applies per sprayed hectare, worked out from a calibration: the fields
// TotalOutput (litres a minute; a CDA sprayer's litres an hour), StripWidth (metres) and Speed (km/h)
// of the dataset's current record, whatever query it is. Each routine sets the rate (0 when it cannot
// be worked out) and the text: "Water per sprayed Hectare = ..." with the rate and the volume unit, or
// why there is no rate. No unit conversion is applied to the figures.

// Canopy sprayers (sprayer type 1): the speed is checked before the width.
void CalcCanopyOutput(TDataSet* DataSet, double& Rate, QString& Text);
// Ground sprayers (sprayer type 2): the width is checked before the speed.
void CalcGroundOutput(TDataSet* DataSet, double& Rate, QString& Text);
// Controlled droplet sprayers (sprayer type 3), whose total output is per hour.
void CalcCDAOutput(TDataSet* DataSet, double& Rate, QString& Text);
// The routine of a sprayer type (1 to 3); false, rate 0 and no text for another type.
bool CalcSprayerOutput(int SprayerTypeID, TDataSet* DataSet, double& Rate, QString& Text);
