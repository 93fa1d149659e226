#include "Cropping/Entry/IrriCalc.h"

#include "Shared/Shell/Global.h"
#include "Shared/Shell/UnitsList.h"

namespace IrriCalc {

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
