/*
 * Converts between a volume of water and the depth it lays over an area, in both directions, with
 * unit changes going through Convert. The metric branches work in kilolitres and hectares; the
 * imperial ones take Area as acres and ignore AreaUnitID.
 */
#include "Shared/CropAreas/IrrigationDepth.h"

#include "Shared/Shell/Global.h"
#include "Shared/Shell/UnitsList.h"

namespace IrriCalc {

namespace {

// Hectares in an acre and US gallons in a kilolitre, as the depth from water converts them.
constexpr double AcresPerHectare = 2.471053815;
constexpr double GallonsPerKilolitre = 264.17205;

double Hectares(double Area, int AreaUnitID)
{
    return Convert(AreaUnitID, unHectare, Area);
}

} // namespace

bool IsRatePump(int PumpUnitID)
{
    return PumpUnitID == unRateMetric || PumpUnitID == unRateImperial;
}

double Convert(int From, int To, double Value)
{
    if (From < 1 || To < 1 || From == To)
        return Value;
    return UnitConvert(From, To, Value);
}

double OutputToAppRate(int PumpID, int WaterUnitID, double Area, int AreaUnitID, double Water, bool Metric)
{
    if (PumpID <= 0 || Area <= 0)
        return 0;
    if (Metric) {
        const double hectares = Hectares(Area, AreaUnitID);
        // One kilolitre over one hectare is 0.1 mm deep, so 50 kL over 2 ha gives 2.5 mm.
        return hectares > 0 ? Convert(WaterUnitID, unKilolitre, Water) * 0.1 / hectares : 0;
    }
    const double gallons = Convert(WaterUnitID, unUSGallon, Water);
    return RoundToDecimals(6, gallons / Area / GallonsPerAcreInch * 100);
}

double AppRateToOutput(int PumpID, int WaterUnitID, double Area, int AreaUnitID, double AppRate, bool Metric)
{
    if (PumpID <= 0)
        return 0;
    if (Metric)
        return Convert(unKilolitre, WaterUnitID, AppRate * Hectares(Area, AreaUnitID) * 10);
    const double inches = AppRate / 100;
    // Millimetres times hectares times 10 is kilolitres: 100 points over 2.471053815 acres is 25.4
    // mm over 1 ha, 254 kL.
    const double kilolitres = (Area / AcresPerHectare) * (inches * 25.4) * 10;
    return Convert(unUSGallon, WaterUnitID, kilolitres * GallonsPerKilolitre);
}

TRateRow RatePumpRow(double PumpOutput, bool Metric)
{
    // An imperial output of 0.5 inches an hour is kept as 50 points.
    return Metric ? TRateRow{unKilolitre, PumpOutput} : TRateRow{unUSGallon, PumpOutput * 100};
}

} // namespace IrriCalc
