// An irrigation and a sowing line priced away from their pages, as an imported record is, over the
// units a new dataset ships: the pump's cost by the hour or by the water, the seed's cost by its units,
// rate and area, and the pump and variety rows as the lists hold them.

#include "Shared/CropAreas/RecordPricing.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/UnitsList.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Shared/Fixture/MetricCountry.h"

#include <algorithm>

namespace {

constexpr int unGram = 1, unKilogram = 2, unTonne = 3, unLitre = 6, unKilolitre = 7, unMegalitre = 8, unSquareMetre = 10, unHectare = 11,
              unUSGallon = 24, unMillimetresAnHour = 31, unInchesAnHour = 32, unAcres = 25,
              unFeddans = 41;

class RecordPricing : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        UseMetricCountry();
        ASSERT_NE(GlobalAreaUnit(), nullptr);
        ASSERT_EQ(GlobalAreaUnit()->UnitID, unHectare) << "a metric country works in hectares";
    }
    void TearDown() override
    {
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        PadWizardFixture::TearDown();
    }
    static TPumpCosting Pump(const char* costType, double cost, bool emitters = false)
    {
        TPumpCosting pump;
        pump.Found = true;
        pump.CostType = QString::fromLatin1(costType);
        pump.Cost = cost;
        pump.Emitters = emitters;
        return pump;
    }
    // A pump of the lists with its water's unit and its output an hour.
    static TPumpCosting Pump(int id, const char* costType, double cost, int unit, double output, bool emitters = false)
    {
        TPumpCosting pump = Pump(costType, cost, emitters);
        pump.PumpID = id;
        pump.UnitID = unit;
        pump.Output = output;
        return pump;
    }
    static TSowingCosting Seed(double cost, int costUnit, int plantUnits, int per)
    {
        TSowingCosting seed;
        seed.Found = true;
        seed.Cost = cost;
        seed.SeedCostUnit = costUnit;
        seed.PlantUnits = plantUnits;
        seed.PlantUnitsPer = per;
        return seed;
    }
};

// The pump's cost is by the hour ("H") or by the water in the row's unit; the emitters' pump and a
// valve under metric units take a cost per unit as a cost per kilolitre of the water.
TEST_F(RecordPricing, AnIrrigationLineIsPricedByThePumpsHoursOrWater)
{
    struct Case {
        const char* what;
        TPumpCosting pump;
        double water, hours;
        int unit;
        bool metric, valve;
        double cost;
    };
    const Case cases[] = {
        {"by the hour: the water aside", Pump("H", 12.5), 250, 4, unKilolitre, true, false, 50},
        {"by the hour, the letter in lower case", Pump("h", 12.5), 250, 4, unKilolitre, true, false, 50},
        {"by the water in its own unit", Pump("O", 0.5), 250, 4, unKilolitre, true, false, 125},
        {"a bore's litres priced per litre", Pump("O", 0.5), 70000, 5, unLitre, true, false, 35000},
        {"the emitters' litres priced per kilolitre", Pump("O", 0.5, true), 70000, 5, unLitre, true, false, 35},
        {"a valve's litres priced per kilolitre", Pump("O", 0.5), 70000, 5, unLitre, true, true, 35},
        {"outside metric units the emitters' water as it stands", Pump("O", 0.5, true), 70000, 5, unLitre, false, false, 35000},
        {"another letter is by the water, never taken to kilolitres", Pump("X", 0.5, true), 70000, 5, unLitre, true, false, 35000},
        {"no hours by the hour: nothing", Pump("H", 12.5), 250, 0, unKilolitre, true, false, 0},
        {"rounded to cents", Pump("O", 0.333), 1, 0, unKilolitre, true, false, 0.33},
        {"a pump not in the lists: nothing", TPumpCosting{}, 250, 4, unKilolitre, true, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PriceIrrigation(c.pump, c.water, c.hours, c.unit, c.metric, c.valve), c.cost) << c.what;
}

// A line given by its depth only is filled as the irrigation page fills a row of that depth: the
// water the depth takes over the area in the pump's unit, the hours the pump takes to give it (a rate
// pump: to lay the depth), and priced by those hours or that water.
TEST_F(RecordPricing, AnIrrigationLineGivenByItsDepthIsWorkedOutAtThePump)
{
    struct Case {
        const char* what;
        TPumpCosting pump;
        double depth, area;
        int areaUnit;
        bool metric;
        int unit;
        double water, hours, output, perHour, cost;
    };
    const Case cases[] = {
        {"25 mm over 10 ha at a bore of 50 kL an hour, by the hour", Pump(1, "H", 12.5, unKilolitre, 50), 25, 10, unHectare, true, unKilolitre, 2500,
         50, 50, 0.5, 625},
        {"the same water in megalitres, by the megalitre", Pump(2, "O", 30, unMegalitre, 0.1), 25, 10, unHectare, true, unMegalitre, 2.5, 25, 0.1,
         1, 75},
        {"2 mm over 1 ha in litres, by the litre", Pump(3, "O", 0.002, unLitre, 20000), 2, 1, unHectare, true, unLitre, 20000, 1, 20000, 2, 40},
        {"the emitters' litres by the kilolitre", Pump(4, "O", 0.5, unLitre, 14000, true), 0.35, 20, unHectare, true, unLitre, 70000, 5, 14000,
         0.07, 35},
        {"a metric farm in feddans: the area taken to hectares", Pump(5, "H", 12.5, unKilolitre, 50), 25, 100000 / 4200.83, unFeddans, true,
         unKilolitre, 2500, 50, 50, 0.5, 625},
        {"an area unit that does not convert to hectares: nothing", Pump(5, "H", 12.5, unKilolitre, 50), 25, 24.71053815, unAcres, true, 0, 0,
         0, 0, 0, 0},
        {"50 points over 40 acres in US gallons, by the hour", Pump(6, "H", 15, unUSGallon, 27154.285468), 50, 40, unAcres, false, unUSGallon,
         543085.709365662, 20, 27154.285468, 2.5, 300},
        {"the same by the gallon", Pump(7, "O", 0.001, unUSGallon, 27154.285468), 50, 40, unAcres, false, unUSGallon, 543085.709365662, 20,
         27154.285468, 2.5, 543.09},
        {"a rate pump of 5 mm an hour: the depth gives the hours, the water in kilolitres", Pump(8, "H", 12, unMillimetresAnHour, 5), 25, 10,
         unHectare, true, unKilolitre, 2500, 5, 500, 5, 60},
        {"a rate pump of a quarter inch an hour: its water in US gallons", Pump(9, "H", 15, unInchesAnHour, 0.25), 50, 40, unAcres, false,
         unUSGallon, 543085.709365662, 2, 271542.854682831, 25, 30},
        {"a pump without an output: the water, no hours", Pump(10, "O", 0.5, unKilolitre, 0), 25, 10, unHectare, true, unKilolitre, 2500, 0, 0, 0,
         1250},
        {"by the hour without an output: nothing", Pump(11, "H", 12.5, unKilolitre, 0), 25, 10, unHectare, true, unKilolitre, 2500, 0, 0, 0, 0},
        {"a pump not in the lists: nothing", TPumpCosting{}, 25, 10, unHectare, true, 0, 0, 0, 0, 0, 0},
        {"depth 0: nothing", Pump(1, "H", 12.5, unKilolitre, 50), 0, 10, unHectare, true, 0, 0, 0, 0, 0, 0},
        {"no area: nothing", Pump(1, "H", 12.5, unKilolitre, 50), 25, 0, unHectare, true, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TIrrigationLine line = IrrigationFromDepth(c.pump, c.depth, c.area, c.areaUnit, c.metric);
        EXPECT_EQ(line.UnitID, c.unit) << c.what;
        EXPECT_NEAR(line.Water, c.water, 1e-6 * std::max(1.0, c.water)) << c.what;
        EXPECT_NEAR(line.Hours, c.hours, 1e-6) << c.what;
        EXPECT_NEAR(line.Output, c.output, 1e-6 * std::max(1.0, c.output)) << c.what;
        EXPECT_NEAR(line.AppRatePerHour, c.perHour, 1e-6) << c.what;
        EXPECT_DOUBLE_EQ(PriceIrrigation(c.pump, line.Water, line.Hours, line.UnitID, c.metric), c.cost) << c.what;
    }
}

// The seed's cost per area unit follows the seed cost unit, the plant unit and the unit the rate is
// given per; the line is that over the area, the year's share of it its cost.
TEST_F(RecordPricing, ASowingLineIsPricedByTheSeedsUnitsRateAndArea)
{
    struct Case {
        const char* what;
        TSowingCosting seed;
        double rate, area, yrPercent;
        double perArea, total, totCst, units;
    };
    const Case cases[] = {
        {"$400 a tonne at 80 kg/ha over 20 ha", Seed(400, unTonne, unKilogram, unHectare), 80, 20, 100, 32, 640, 640, 1600},
        {"half the cost in the sowing's year", Seed(400, unTonne, unKilogram, unHectare), 80, 20, 50, 32, 640, 320, 1600},
        {"a rate per square metre is a rate per hectare", Seed(400, unTonne, unKilogram, unSquareMetre), 0.008, 20, 100, 32, 640, 640, 0.16},
        {"a price per kilogram of seed sown in grams", Seed(2, unKilogram, unGram, unHectare), 5000, 10, 100, 10, 100, 100, 50000},
        {"no seed cost unit: nothing", Seed(400, 0, unKilogram, unHectare), 80, 20, 100, 0, 0, 0, 1600},
        {"no unit the rate is given per: nothing", Seed(400, unTonne, unKilogram, 0), 80, 20, 100, 0, 0, 0, 1600},
        {"no area: nothing", Seed(400, unTonne, unKilogram, unHectare), 80, 0, 100, 32, 0, 0, 0},
        {"the line and the year's share each to cents", Seed(1, unKilogram, unKilogram, unHectare), 1.0 / 3, 1, 30, 1.0 / 3, 0.33, 0.1, 1.0 / 3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SowingCostPerArea(c.seed, c.rate), c.perArea, 1e-9) << c.what;
        const TSowingPrice price = PriceSowing(c.seed, c.rate, c.area, c.yrPercent);
        EXPECT_DOUBLE_EQ(price.Total, c.total) << c.what;
        EXPECT_DOUBLE_EQ(price.TotCst, c.totCst) << c.what;
        EXPECT_NEAR(price.TotUnits, c.units, 1e-9) << c.what;
    }
    EXPECT_ANY_THROW(SowingCostPerArea(Seed(400, unLitre, unKilogram, unHectare), 80)) << "a seed cost unit the plant unit does not convert into";
}

// The pump and the variety as the lists hold them: the pump's cost and letter, the emitters' pump by its
// name in any case; the variety's seed price with its crop's units, and whether they convert.
TEST_F(RecordPricing, ThePumpAndTheVarietyAreReadFromTheLists)
{
    const QString client = QString::number(CurrentClientID());
    Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, Cost, Ho, UnitID, Output) VALUES (%1, 801, 'Bore', 12.5, 'H', %2, 50)")
             .arg(client)
             .arg(unKilolitre));
    Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, Cost, Ho) VALUES (%1, 802, 'emitters', 0.5, 'O')").arg(client));
    const TPumpCosting bore = ReadPumpCosting(801), emitters = ReadPumpCosting(802);
    ASSERT_TRUE(bore.Found);
    EXPECT_DOUBLE_EQ(bore.Cost, 12.5);
    EXPECT_EQ(bore.CostType, QStringLiteral("H"));
    EXPECT_FALSE(bore.Emitters);
    EXPECT_EQ(bore.PumpID, 801);
    EXPECT_EQ(bore.UnitID, unKilolitre);
    EXPECT_DOUBLE_EQ(bore.Output, 50);
    EXPECT_DOUBLE_EQ(IrrigationFromDepth(bore, 25, 10, unHectare, true).Hours, 50) << "the bore's 2,500 kL at its 50 kL an hour";
    EXPECT_TRUE(emitters.Emitters) << "the emitters' pump by its name in any case";
    EXPECT_DOUBLE_EQ(PriceIrrigation(emitters, 70000, 5, unLitre, true), 35);
    EXPECT_FALSE(ReadPumpCosting(899).Found);

    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, PlantUnits, PlantUnitsPer) VALUES (%1, 811, 'Wheat', %2, %3)")
             .arg(client)
             .arg(unKilogram)
             .arg(unHectare));
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCost, SeedCostUnit) VALUES (%1, 812, 811, 'V1', 400, %2)")
             .arg(client)
             .arg(unTonne));
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCost, SeedCostUnit) VALUES (%1, 813, 811, 'V2', 400, %2)")
             .arg(client)
             .arg(unLitre));
    const TSowingCosting v1 = ReadSowingCosting(812);
    ASSERT_TRUE(v1.Found);
    EXPECT_DOUBLE_EQ(v1.Cost, 400);
    EXPECT_EQ(v1.SeedCostUnit, unTonne);
    EXPECT_EQ(v1.PlantUnits, unKilogram);
    EXPECT_EQ(v1.PlantUnitsPer, unHectare);
    EXPECT_TRUE(v1.UnitsConvert);
    EXPECT_DOUBLE_EQ(PriceSowing(v1, 80, 20).TotCst, 640);
    EXPECT_FALSE(ReadSowingCosting(813).UnitsConvert) << "litres of seed for kilograms sown";
    EXPECT_FALSE(ReadSowingCosting(899).Found);
}

} // namespace
