#include "Cropping/Entry/IrriCalc.h"

#include "Shared/Shell/Global.h"
#include "Shared/Shell/UnitsList.h"

namespace IrriCalc {

namespace {

// Hectares in an acre and US gallons in a kilolitre, as the depth from water converts them.
constexpr double AcresPerHectare = 2.471053815;
constexpr double GallonsPerKilolitre = 264.17205;

double Convert(int From, int To, double Value)
{
    if (From < 1 || To < 1 || From == To)
        return Value;
    return UnitConvert(From, To, Value);
}

double Hectares(double Area, int AreaUnitID)
{
    return Convert(AreaUnitID, unHectare, Area);
}

} // namespace

bool IsRatePump(int PumpUnitID)
{
    return PumpUnitID == unRateMetric || PumpUnitID == unRateImperial;
}

double OutputToAppRate(int PumpID, int WaterUnitID, double Area, int AreaUnitID, double Water, bool Metric)
{
    if (PumpID <= 0 || Area <= 0)
        return 0;
    if (Metric) {
        const double hectares = Hectares(Area, AreaUnitID);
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
    const double kilolitres = (Area / AcresPerHectare) * (inches * 25.4) * 10;
    return Convert(unUSGallon, WaterUnitID, kilolitres * GallonsPerKilolitre);
}

TRateRow RatePumpRow(double PumpOutput, bool Metric)
{
    return Metric ? TRateRow{unKilolitre, PumpOutput} : TRateRow{unUSGallon, PumpOutput * 100};
}

TEmitterTotals SumEmitters(const std::vector<TEmitterSource>& Sources, double PumpOutput, double Hours)
{
    TEmitterTotals totals;
    double perHour = 0;
    for (const TEmitterSource& source : Sources) {
        if (source.Emitters <= 0)
            continue;
        const double output = source.EmitterOutput > 0 ? source.EmitterOutput : PumpOutput;
        perHour += output * source.Emitters;
        totals.Emitters += source.Emitters;
    }
    totals.EmitterOutput = totals.Emitters > 0 ? perHour / totals.Emitters : 0;
    totals.Water = perHour * Hours;
    return totals;
}

double AreaShare(double WorkedArea, double TotalArea, int AreaCount)
{
    if (TotalArea <= 0)
        return AreaCount > 1 ? 1.0 / AreaCount : 1.0;
    const double share = WorkedArea / TotalArea;
    if (share <= 0)
        return AreaCount > 1 ? 0.0 : 1.0;
    return share;
}

double ValveShare(int PaddockEmitters, int ValveEmitters)
{
    if (ValveEmitters <= 0)
        return 1;
    return PaddockEmitters > 0 ? double(PaddockEmitters) / ValveEmitters : 0;
}

double EmitterCostFactor(double AreaWater, double AllWater, int AreaEmitters, int AllEmitters, double AreaCost, double AllCost,
                         double FallbackShare)
{
    if (AllWater > 0)
        return AreaWater / AllWater;
    if (AllEmitters > 0)
        return double(AreaEmitters) / AllEmitters;
    if (AllCost > 0)
        return AreaCost / AllCost;
    return FallbackShare;
}

double ValveOutputToRow(int Emitters, double EmitterOutput, bool Metric)
{
    const double litres = Emitters * EmitterOutput;
    return Metric ? Convert(unLitre, unMegalitre, litres) : litres;
}

double ValveRowToPosted(double Value, bool Metric)
{
    return Metric ? Convert(unMegalitre, unLitre, Value) : Value;
}

int ValvePostedUnit(bool Metric)
{
    return Metric ? unLitre : unUSGallon;
}

} // namespace IrriCalc
