/*
 * Turns the figures of one machine into yearly costs and costs per usage unit. MachineInputsOf
 * reads the row, then CalculatorCosts or ReportCosts sets the insurance, shelter, fuel, lubricant,
 * repair and tyre amounts, and both finish in MachineTotals. CostForBasis can convert a resulting
 * unit cost to another basis. Nothing here writes to the dataset.
 */
#include "Setup/MachineCosts.h"

#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"

namespace {

double PerUsageUnit(double amount, double useage) { return amount == 0 || useage == 0 ? 0 : amount / useage; }

// Reads the six yearly amounts already in c, so they must be set before the call; any left out
// counts as 0 in the totals.
void MachineTotals(const TMachineInputs& in, TMachineCosts& c)
{
    // Interest on the average of purchase and sale value: 8 % on 100000 and 40000 gives 0.08 *
    // 140000 * 0.5 = 5600.
    c.nOppCost = in.Interest * 0.01 * (in.Price + in.SaleValue) * 0.5;
    // A life of 0 counts as one year, which avoids dividing by zero: 100000 down to 40000 is then
    // 60000, against 6000 over 10 years.
    c.nDepreciation = (in.Price - in.SaleValue) / (in.Life == 0 ? 1 : in.Life);
    c.nFuelCon = in.Useage * in.FuelCons;
    c.nTFC = c.nDepreciation + c.nOppCost + c.nInsurance + c.nShelter;
    c.nTVC = c.nFuelCost + c.nLubeCosts + c.nRepairs + c.nTyres;
    // The PerHour figures are per usage unit, so a machine measured in hectares gets costs per
    // hectare here.
    c.nVCPerHour = PerUsageUnit(c.nTVC, in.Useage);
    c.nFCPerHour = PerUsageUnit(c.nTFC, in.Useage);
    c.nTCPerHour = PerUsageUnit(c.nTFC + c.nTVC, in.Useage);
    c.nFuelPerHour = PerUsageUnit(c.nFuelCost, in.Useage);
    c.nTCPerYear = c.nTFC + c.nTVC;
}

} // namespace

TMachineInputs MachineInputsOf(TDataSet* w)
{
    const auto v = [w](const char* name) {
        // A column missing from the dataset reads as 0.
        const TField* f = w->FindField(QString::fromLatin1(name));
        return f ? f->AsFloat() : 0.0;
    };
    TMachineInputs in;
    in.Price = v("Price");
    in.SaleValue = v("SaleValue");
    in.Interest = v("Interest");
    in.Life = v("Life");
    in.Useage = v("Useage");
    in.Insurance = v("Insurance");
    in.Shelter = v("Shelter");
    in.FuelPrice = v("FuelPrice");
    in.FuelCons = v("FuelCons");
    in.OilGrease = v("OilGrease");
    in.Repairs = v("Repairs");
    in.TyresTube = v("TyresTube");
    in.nInsurance = v("nInsurance");
    in.nShelter = v("nShelter");
    in.nLubeCosts = v("nLubeCosts");
    in.nRepairs = v("nRepairs");
    in.nTyres = v("nTyres");
    return in;
}

TMachineCosts CalculatorCosts(const TMachineInputs& in)
{
    TMachineCosts c;
    c.nInsurance = in.nInsurance;
    c.nShelter = in.nShelter;
    c.nLubeCosts = in.nLubeCosts;
    c.nRepairs = in.nRepairs;
    c.nTyres = in.nTyres;
    c.nFuelCost = in.FuelCons * in.FuelPrice * in.Useage;
    MachineTotals(in, c);
    return c;
}

TMachineCosts ReportCosts(const TMachineInputs& in)
{
    TMachineCosts c;
    c.nInsurance = in.Insurance * in.Price * 0.01;
    c.nShelter = in.Shelter * 0.01 * in.Price;
    c.nFuelCost = in.FuelPrice * 0.01 * in.FuelCons * in.Useage;
    // Needs nFuelCost from the line above: 10 % of 15000 is 1500.
    c.nLubeCosts = c.nFuelCost * in.OilGrease * 0.01;
    c.nRepairs = in.Price * in.Repairs * 0.01;
    c.nTyres = in.Useage * in.TyresTube;
    MachineTotals(in, c);
    return c;
}

bool CostForBasis(double perUsageUnit, const QString& usageUnit, const QString& costBasis, double haPerHour, double& rate)
{
    if (costBasis == usageUnit) {
        rate = perUsageUnit;
        return true;
    }
    const bool areaAndHours = (usageUnit == QLatin1String("A") && costBasis == QLatin1String("T"))
                              || (usageUnit == QLatin1String("T") && costBasis == QLatin1String("A"));
    // On false, rate keeps the value the caller gave it.
    if (!areaAndHours || haPerHour <= 0)
        return false;
    // At 2 hectares per hour, 30 per hectare becomes 60 per hour, and 60 per hour becomes 30 per
    // hectare.
    rate = costBasis == QLatin1String("T") ? perUsageUnit * haPerHour : perUsageUnit / haPerHour;
    return true;
}

const QString& MachineUsageUnits()
{
    // Static because the function returns a reference, which must outlive the call.
    static const QString units = QStringLiteral("TADHVM");
    return units;
}

QString MachineUsageUnitCaption(QChar unit)
{
    switch (unit.toLatin1()) {
    case 'T': return QStringLiteral("Hours");
    case 'A': return QStringLiteral("Hectares");
    case 'D': return QStringLiteral("Kilometres");
    case 'H': return QStringLiteral("Harvest Units");
    case 'V': return QStringLiteral("Applied Litres");
    case 'M': return QStringLiteral("Applied Tonnes");
    default: return QString();
    }
}
