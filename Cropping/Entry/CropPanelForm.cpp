#include "Cropping/Entry/CropPanelForm.h"

#include "Shared/Shell/UnitsList.h"

namespace {

// The units of the seed quantities: metric tonnes, and the imperial mass unit of the same place.
constexpr int SeedTonnesUnit = 3;
constexpr int SeedImperialMassUnit = 20;
// Seed weights are entered in grams (ounces) and the required rate is shown in kilograms (pounds).
constexpr int SeedGramsUnit = 1, SeedKilogramsUnit = 2;
constexpr int SeedOuncesUnit = 21, SeedPoundsUnit = 19;

}

double SowRateInAreaUnit(int PlantUnitsPer, double SowRate)
{
    const TUnitRecord* area = GlobalAreaUnit();
    if (!area || !UnitsCompatible(PlantUnitsPer, area->UnitID))
        return SowRate;
    // A rate per unit grows with the size of the unit it is given per: the conversion runs from the
    // area unit to the unit of the rate.
    return UnitConvert(area->UnitID, PlantUnitsPer, SowRate);
}

double SeedQuantity(int PlantUnits, double Area, double Rate)
{
    const double quantity = Rate * Area;
    if (UnitsCompatible(PlantUnits, SeedTonnesUnit))
        return UnitConvert(PlantUnits, SeedTonnesUnit, quantity);
    if (UnitsCompatible(PlantUnits, SeedImperialMassUnit))
        return UnitConvert(PlantUnits, SeedImperialMassUnit, quantity);
    return quantity;
}

double SowTotalFromRate(double SowRate, double TotalArea)
{
    return SowRate * TotalArea;
}

double SowRateFromTotal(double TotUnits, double TotalArea)
{
    return TotalArea == 0 ? 0 : TotUnits / TotalArea;
}

double CalcSeedRequired(const TSeedRequirement& Seed, bool LocaleMetric)
{
    const TUnitRecord* area = GlobalAreaUnit();
    const double scale = area ? area->Scale : 1;
    const double perSeed = Seed.SeedWeight / (Seed.SeedsPerWeight == 1 ? 1 : 1000);
    const double weight = LocaleMetric ? UnitConvert(SeedGramsUnit, SeedKilogramsUnit, perSeed) : UnitConvert(SeedOuncesUnit, SeedPoundsUnit, perSeed);
    const double germination = Seed.Germination == 0 ? 0 : 100 / Seed.Germination;
    const double loss = Seed.FieldLoss == 100 ? 0 : 100 / (100 - Seed.FieldLoss);
    return Seed.EstablishmentRate * scale * weight * germination * loss;
}
