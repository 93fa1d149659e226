/*
 * Reads an item's row from the lists into a plain costing struct, then prices any number of lines
 * from that struct without going back to the database. A key without a row gives a struct with
 * Found still false; the irrigation functions test it themselves, while the others calculate from
 * the default values, so a caller that must tell "missing" from "free" has to look at Found. Pump
 * and sowing costs are rounded to 2 decimals here, but item and work costs are returned unrounded.
 * Units that do not convert give zero for applied items and for irrigation from a depth, whereas
 * the sowing cost and the pump cost let the error through to the caller.
 */
#include "Shared/CropAreas/RecordPricing.h"

#include "Shared/CropAreas/IrrigationDepth.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"

#include <cmath>

double SprayBandFactor(bool BandAndConfigOn, double BandPc, double ConfigPc)
{
    if (!BandAndConfigOn || std::fabs(BandPc + ConfigPc - 200.0) < 1e-9)
        return 1.0;
    // Both percentages scale the treated area: a band of 50 with a configuration of 80 gives 0.5 x
    // 0.8 = 0.4.
    return BandPc / 100.0 * ConfigPc / 100.0;
}

// The rate is converted before it is spread over the area: 500 mL per area unit, bought in litres,
// over 10 area units at a band factor of 0.4 takes 0.5 x 10 x 0.4 = 2 litres. A failed conversion
// is not caught here; PriceAppliedItem does that.
double AppliedUnits(int ApplUnits, int PurchUnits, double Rate, double Area, double BandFactor)
{
    return UnitConvert(ApplUnits, PurchUnits, Rate) * Area * BandFactor;
}

TItemCosting ReadItemCosting(int ConID)
{
    TItemCosting item;
    const auto q = OpenQuery(QStringLiteral("SELECT Cost, ApplUnits, PurchUnits FROM Consumables WHERE ConID = :ConID"), {{"ConID", ConID}});
    if (q->Eof())
        return item;
    item.Found = true;
    item.Cost = q->FieldByName(QStringLiteral("Cost"))->AsFloat();
    item.ApplUnits = q->FieldByName(QStringLiteral("ApplUnits"))->AsInteger();
    item.PurchUnits = q->FieldByName(QStringLiteral("PurchUnits"))->AsInteger();
    return item;
}

TItemPrice PriceAppliedItem(const TItemCosting& Item, double Rate, double Area, double BandFactor)
{
    TItemPrice price;
    // Copied before the conversion is tried, so a line whose units do not convert still shows its
    // unit price beside zero units and zero cost.
    price.Cost = Item.Cost;
    try {
        price.TotUnits = AppliedUnits(Item.ApplUnits, Item.PurchUnits, Rate, Area, BandFactor);
    } catch (const std::exception&) {
        // Units that do not convert price the line at nothing, as the pages do.
        price.TotUnits = 0;
    }
    price.TotCst = price.TotUnits * price.Cost;
    return price;
}

// No conversion takes place, so the quantity must already be in the unit the cost is given for.
TItemPrice PriceSundryItem(const TItemCosting& Item, double Quantity)
{
    TItemPrice price;
    price.Cost = Item.Cost;
    price.TotUnits = Quantity;
    price.TotCst = Item.Cost * Quantity;
    return price;
}

TWorkCosting ReadWorkCosting(int MethodID)
{
    using namespace MachCosts;
    TWorkCosting method;
    const auto q = OpenQuery(QStringLiteral("SELECT WorkCost, Fuel, Labour, Contract, WorkCostType, FuelCostType, LabourCostType, ContractCostType "
                                            "FROM WorkList WHERE MethodID = :MethodID"),
                             {{"MethodID", MethodID}});
    if (q->Eof())
        return method;
    method.Found = true;
    static const char* const rateFields[4] = {"WorkCost", "Fuel", "Labour", "Contract"};
    // One index runs through the letter fields, the rate fields and both arrays, so rateFields
    // must keep the order from mcWork to mcContract.
    for (int c = mcWork; c <= mcContract; ++c) {
        // Upper case matters because PriceWorkItem compares with a capital "A"; a blank field
        // becomes a null character, which matches no letter.
        const QString letter = q->FieldByName(QString::fromLatin1(CostLetterFields[c]))->AsString().trimmed().toUpper();
        method.Letters[size_t(c)] = letter.isEmpty() ? QChar() : letter.at(0);
        method.Rates[size_t(c)] = q->FieldByName(QString::fromLatin1(rateFields[c]))->AsFloat();
    }
    return method;
}

TWorkPrice PriceWorkItem(const TWorkCosting& Method, double Hours, double Area, bool Machinery)
{
    using namespace MachCosts;
    TWorkPrice price;
    TComponents rates{};
    for (int c = mcWork; c <= mcContract; ++c) {
        // A manual task leaves these two with a zero rate and no letter, so the method's machine
        // and fuel rates do not reach the record.
        if (!Machinery && (c == mcWork || c == mcFuel))
            continue;
        price.Letters[size_t(c)] = Method.Letters[size_t(c)];
        rates[size_t(c)] = Method.Rates[size_t(c)];
        // A rate per area unit is the component as it stands; the others are worked out below.
        if (price.Letters[size_t(c)] == QLatin1Char('A'))
            price.Components[size_t(c)] = rates[size_t(c)];
    }
    TMachInputs inputs;
    inputs.Hours = Hours;
    inputs.WorkedArea = Area;
    RecalcComponents(price.Components, price.Letters, rates, inputs, true, false, false);
    // The components are per area unit, so the area is applied once, to their sum: 12 + 3 + 20 + 0
    // = 35 over 10 area units costs 350.
    double perArea = 0;
    for (double component : price.Components)
        perArea += component;
    price.TotCst = perArea * Area;
    return price;
}

TPumpCosting PumpCostingOf(TDataSet* Pump)
{
    TPumpCosting pump;
    // Found is set without a test, so the data set must stand on a row; ReadPumpCosting checks for
    // the end first. If the rows carry no PumpID it stays 0, and IrrigationFromDepth then gives an
    // empty line.
    pump.Found = true;
    pump.Cost = Pump->FieldByName(QStringLiteral("Cost"))->AsFloat();
    pump.CostType = Pump->FieldByName(QStringLiteral("Ho"))->AsString();
    pump.Emitters = Pump->FieldByName(QStringLiteral("Pump"))->AsString().compare(QLatin1String(EmittersPumpName), Qt::CaseInsensitive) == 0;
    // The pump's key, unit and output where the rows carry them.
    if (const TField* f = Pump->FindField(QStringLiteral("PumpID")))
        pump.PumpID = f->AsInteger();
    if (const TField* f = Pump->FindField(QStringLiteral("UnitID")))
        pump.UnitID = f->AsInteger();
    if (const TField* f = Pump->FindField(QStringLiteral("Output")))
        pump.Output = f->AsFloat();
    return pump;
}

TPumpCosting ReadPumpCosting(int PumpID)
{
    const auto q = OpenQuery(QStringLiteral("SELECT PumpID, Cost, Ho, Pump, UnitID, Output FROM PumpList WHERE PumpID = :PumpID"), {{"PumpID", PumpID}});
    return q->Eof() ? TPumpCosting{} : PumpCostingOf(q.get());
}

double PumpCost(const QString& CostType, double Cost, double Water, double Hours, int WaterUnitID, bool ToKilolitres)
{
    if (CostType.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0)
        return RoundTo2Decimals(Cost * Hours);
    // Reached only for a cost by water. A unit key below 1 means the unit is not known and the
    // water is taken as it stands; otherwise 2,000,000 litres become 2,000 kilolitres, which at
    // 0.50 cost 1,000.
    if (ToKilolitres && WaterUnitID >= 1 && WaterUnitID != IrriCalc::unKilolitre)
        Water = UnitConvert(WaterUnitID, IrriCalc::unKilolitre, Water);
    return RoundTo2Decimals(Cost * Water);
}

double PriceIrrigation(const TPumpCosting& Pump, double Water, double Hours, int WaterUnitID, bool Metric, bool Valve)
{
    if (!Pump.Found)
        return 0;
    const bool perUnit = Pump.CostType.compare(QLatin1String("O"), Qt::CaseInsensitive) == 0;
    // All three conditions are needed: a cost type of "O", metric units, and a valve or the
    // emitters' pump. Any other cost by water multiplies the water in the unit it was given in.
    const bool toKilolitres = perUnit && Metric && (Valve || Pump.Emitters);
    return PumpCost(Pump.CostType, Pump.Cost, Water, Hours, WaterUnitID, toKilolitres);
}

TIrrigationLine IrrigationFromDepth(const TPumpCosting& Pump, double Depth, double Area, int AreaUnitID, bool Metric)
{
    TIrrigationLine line;
    if (!Pump.Found || Pump.PumpID <= 0 || Depth <= 0 || Area <= 0)
        return line;
    // A pump without an output would otherwise put infinity into the record; here it gives zero
    // hours and a zero depth an hour.
    const auto divide = [](double a, double b) { return b != 0 ? a / b : 0.0; };
    try {
        if (IrriCalc::IsRatePump(Pump.UnitID)) {
            // The depth an hour gives the hours; the water is kept in the rate pump's own unit.
            const IrriCalc::TRateRow rate = IrriCalc::RatePumpRow(Pump.Output, Metric);
            line.UnitID = rate.UnitID;
            line.AppRatePerHour = rate.AppRatePerHour;
            line.Water = IrriCalc::AppRateToOutput(Pump.PumpID, line.UnitID, Area, AreaUnitID, Depth, Metric);
            // For a rate pump the hours come from the depth and the output from the water: depth
            // 20 at 5 an hour takes 4 hours, and 800 units of water then make 200 an hour.
            line.Hours = divide(Depth, rate.AppRatePerHour);
            line.Output = divide(line.Water, line.Hours);
            return line;
        }
        line.UnitID = Pump.UnitID;
        line.Water = IrriCalc::AppRateToOutput(Pump.PumpID, line.UnitID, Area, AreaUnitID, Depth, Metric);
        line.Output = Pump.Output;
        // Here the order is reversed, with the hours taken from the water: 800 units at 100 an
        // hour take 8 hours, and a depth of 20 then makes 2.5 an hour.
        line.Hours = divide(line.Water, Pump.Output);
        line.AppRatePerHour = divide(Depth, line.Hours);
    } catch (const std::exception&) {
        // Units that do not convert give no line, as the pages price such a line at nothing.
        line = TIrrigationLine{};
    }
    return line;
}

TSowingCosting ReadSowingCosting(int VarietyID)
{
    TSowingCosting seed;
    const auto q = OpenQuery(QStringLiteral("SELECT CropVarieties.SeedCost, CropVarieties.SeedCostUnit, CropNames.PlantUnits, CropNames.PlantUnitsPer "
                                            "FROM CropVarieties INNER JOIN CropNames ON CropVarieties.CropID = CropNames.CropID "
                                            "WHERE CropVarieties.VarietyID = :VarietyID"),
                             {{"VarietyID", VarietyID}});
    // The inner join means that a variety whose crop has no row also counts as not found.
    if (q->Eof())
        return seed;
    seed.Found = true;
    seed.Cost = q->FieldByName(QStringLiteral("SeedCost"))->AsFloat();
    seed.SeedCostUnit = q->FieldByName(QStringLiteral("SeedCostUnit"))->AsInteger();
    seed.PlantUnits = q->FieldByName(QStringLiteral("PlantUnits"))->AsInteger();
    seed.PlantUnitsPer = q->FieldByName(QStringLiteral("PlantUnitsPer"))->AsInteger();
    try {
        // A trial run whose result is dropped: only whether it raises matters. The flag lets a
        // caller find out beforehand that SowingCostPerArea would raise for this seed.
        UnitConvert(seed.PlantUnits, seed.SeedCostUnit, 1);
    } catch (const std::exception&) {
        seed.UnitsConvert = false;
    }
    return seed;
}

double SowRateInAreaUnit(int PlantUnitsPer, double SowRate)
{
    const TUnitRecord* area = GlobalAreaUnit();
    // Without a global area unit there is nothing to convert to, so the rate is returned
    // unchanged.
    if (!area || !UnitsCompatible(PlantUnitsPer, area->UnitID))
        return SowRate;
    // A rate per unit grows with the size of the unit it is given per: the conversion runs from the
    // area unit to the unit of the rate.
    return UnitConvert(area->UnitID, PlantUnitsPer, SowRate);
}

double SowingCostPerArea(const TSowingCosting& Seed, double SowRate)
{
    if (Seed.SeedCostUnit == 0 || Seed.PlantUnitsPer == 0)
        return 0;
    // A price converts the opposite way to a quantity, hence from plant unit to seed cost unit:
    // 2.00 per kg with grams as plant unit is 0.002 per gram, and 50,000 grams per area unit cost
    // 100.
    return UnitConvert(Seed.PlantUnits, Seed.SeedCostUnit, Seed.Cost) * SowRateInAreaUnit(Seed.PlantUnitsPer, SowRate);
}

TSowingPrice PriceSowing(const TSowingCosting& Seed, double SowRate, double Area, double YrPercent)
{
    TSowingPrice price;
    price.TotUnits = SowRate * Area;
    price.Total = RoundToDecimals(2, SowingCostPerArea(Seed, SowRate) * Area);
    // The share is taken from the total already rounded, so it agrees with the figure shown:
    // 12.345 per area unit over 10 gives 123.45, and 40 percent of that is 49.38.
    price.TotCst = RoundToDecimals(2, YrPercent / 100.0 * price.Total);
    return price;
}
