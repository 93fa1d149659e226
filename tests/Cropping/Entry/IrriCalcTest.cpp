// The irrigation arithmetic over the units a fresh installation ships: depth from water and back, the
// pump's cost, rate pumps, emitter totals and each area's share of a job.

#include "Cropping/Entry/IrriCalc.h"
#include "Shared/Shell/UnitsList.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

#include <gtest/gtest.h>

using namespace IrriCalc;

namespace {

constexpr int unAcre = 25, unFeddan = 41;

class IrriCalcTest : public PadWizardFixture {};

TEST_F(IrriCalcTest, DepthFromWater)
{
    struct Case {
        const char* what;
        bool metric;
        int pump, waterUnit;
        double area;
        int areaUnit;
        double water, depth;
    };
    const Case cases[] = {
        {"metric: 400 kL over 20 ha is 2 mm", true, 1, unKilolitre, 20, unHectare, 400, 2},
        {"metric: the same water in megalitres", true, 1, unMegalitre, 20, unHectare, 0.4, 2},
        {"metric: the same water in litres", true, 1, unLitre, 20, unHectare, 400000, 2},
        {"metric: the area in feddans is taken to hectares", true, 1, unKilolitre, 20 * 10000 / 4200.83, unFeddan, 400, 2},
        {"imperial: 271542.85468 gallons over 10 acres is 100 points", false, 1, unUSGallon, 10, unAcre, 271542.85468, 100},
        {"no pump: 0", true, 0, unKilolitre, 20, unHectare, 400, 0},
        {"no area: 0", true, 1, unKilolitre, 0, unHectare, 400, 0},
        {"imperial, no area: 0", false, 1, unUSGallon, 0, unAcre, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(OutputToAppRate(c.pump, c.waterUnit, c.area, c.areaUnit, c.water, c.metric), c.depth, 1e-6) << c.what;
}

TEST_F(IrriCalcTest, WaterFromDepthReturnsTheWater)
{
    struct Case {
        const char* what;
        bool metric;
        int waterUnit;
        double area;
        int areaUnit;
        double depth, water, tolerance;
    };
    const Case cases[] = {
        {"metric: 2 mm over 20 ha is 400 kL", true, unKilolitre, 20, unHectare, 2, 400, 1e-9},
        {"metric: in megalitres", true, unMegalitre, 20, unHectare, 2, 0.4, 1e-12},
        {"metric: a rate pump's 15 mm over 30 ha", true, unKilolitre, 30, unHectare, 15, 4500, 1e-9},
        // The conversion factors between the systems are rounded: a gallon either way over 10 acres.
        {"imperial: 100 points over 10 acres", false, unUSGallon, 10, unAcre, 100, 271542.85468, 1.0},
    };
    for (const Case& c : cases) {
        const double water = AppRateToOutput(1, c.waterUnit, c.area, c.areaUnit, c.depth, c.metric);
        EXPECT_NEAR(water, c.water, c.tolerance) << c.what;
        EXPECT_NEAR(OutputToAppRate(1, c.waterUnit, c.area, c.areaUnit, water, c.metric), c.depth, 1e-3) << c.what << ": and back";
    }
    EXPECT_EQ(AppRateToOutput(0, unKilolitre, 20, unHectare, 2, true), 0) << "a row without a pump";
}

TEST_F(IrriCalcTest, PumpCostAndRatePumps)
{
    EXPECT_DOUBLE_EQ(PumpCost(QStringLiteral("H"), 12.5, 999, 3), 37.5) << "per hour";
    EXPECT_DOUBLE_EQ(PumpCost(QStringLiteral("h"), 12.5, 999, 3), 37.5) << "the letter in any case";
    EXPECT_DOUBLE_EQ(PumpCost(QStringLiteral("O"), 0.5, 400, 3), 200) << "per unit of water";
    EXPECT_DOUBLE_EQ(PumpCost(QStringLiteral("O"), 0.333, 1, 0), 0.33) << "rounded to cents";
    EXPECT_DOUBLE_EQ(PumpCost(QStringLiteral("O"), 0.5, 70000, 5, unLitre, true), 35) << "a cost per kilolitre over litres";
    EXPECT_DOUBLE_EQ(PumpCost(QStringLiteral("O"), 0.5, 70000, 5, unLitre, false), 35000) << "a cost per litre";

    EXPECT_TRUE(IsRatePump(unRateMetric));
    EXPECT_TRUE(IsRatePump(unRateImperial));
    EXPECT_FALSE(IsRatePump(unKilolitre));

    // A rate pump of 5 mm an hour run for 3 hours over 20 ha.
    const TRateRow metric = RatePumpRow(5, true);
    EXPECT_EQ(metric.UnitID, unKilolitre);
    const double appRate = metric.AppRatePerHour * 3;
    EXPECT_DOUBLE_EQ(appRate, 15);
    EXPECT_NEAR(AppRateToOutput(1, metric.UnitID, 20, unHectare, appRate, true), 15 * 20 * 10, 1e-9);
    // Inches an hour are kept as points.
    const TRateRow imperial = RatePumpRow(0.25, false);
    EXPECT_EQ(imperial.UnitID, unUSGallon);
    EXPECT_DOUBLE_EQ(imperial.AppRatePerHour, 25);
}

TEST_F(IrriCalcTest, EmitterTotalsAndCostSplit)
{
    // Two perennial crops: 1000 emitters of 2 L/h and 3000 of 4 L/h, run for 5 hours.
    const TEmitterTotals first = SumEmitters({{2, 1000}}, 0, 5);
    const TEmitterTotals second = SumEmitters({{4, 3000}}, 0, 5);
    const TEmitterTotals all = SumEmitters({{2, 1000}, {4, 3000}}, 0, 5);
    EXPECT_DOUBLE_EQ(all.Water, 70000);
    EXPECT_EQ(all.Emitters, 4000);
    EXPECT_DOUBLE_EQ(all.EmitterOutput, 3.5);
    EXPECT_DOUBLE_EQ(first.Water + second.Water, all.Water) << "the areas' water is the job's, once";
    const double f1 = EmitterCostFactor(first.Water, all.Water, first.Emitters, all.Emitters, 0, 0, 0.5);
    const double f2 = EmitterCostFactor(second.Water, all.Water, second.Emitters, all.Emitters, 0, 0, 0.5);
    EXPECT_DOUBLE_EQ(f2 / f1, 6) << "costs split 1 : 6";
    EXPECT_DOUBLE_EQ(f1 + f2, 1);

    // An emitter without an output of its own runs at the pump's output.
    EXPECT_DOUBLE_EQ(SumEmitters({{0, 100}}, 1.5, 2).Water, 300);
    EXPECT_DOUBLE_EQ(SumEmitters({}, 1.5, 2).EmitterOutput, 0) << "no emitters: no division";

    struct Case {
        const char* what;
        double areaWater, allWater;
        int areaEmitters, allEmitters;
        double areaCost, allCost, fallback, expected;
    };
    const Case cases[] = {
        {"an area without water among others carries nothing", 0, 100, 0, 10, 0, 0, 0.5, 0},
        {"no water: by emitters", 0, 0, 1, 4, 0, 0, 0.5, 0.25},
        {"no water nor emitters: by cost", 0, 0, 0, 0, 3, 12, 0.5, 0.25},
        {"nothing to divide by: the area share", 0, 0, 0, 0, 0, 0, 0.4, 0.4},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EmitterCostFactor(c.areaWater, c.allWater, c.areaEmitters, c.allEmitters, c.areaCost, c.allCost, c.fallback),
                         c.expected)
            << c.what;
}

TEST_F(IrriCalcTest, SharesPerAreaNeverCountWaterTwice)
{
    struct Case {
        const char* what;
        std::vector<double> worked;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"30 and 10 ha", {30, 10}, {0.75, 0.25}},
        {"one area", {12}, {1}},
        {"one area of no size keeps the whole job", {0}, {1}},
        {"an area of no size among others", {0, 10}, {0, 1}},
        {"no area at all: alike", {0, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25}},
    };
    for (const Case& c : cases) {
        double total = 0, sum = 0;
        for (double w : c.worked)
            total += w;
        for (size_t i = 0; i < c.worked.size(); ++i) {
            const double share = AreaShare(c.worked[i], total, int(c.worked.size()));
            EXPECT_DOUBLE_EQ(share, c.expected[i]) << c.what << ", area " << i;
            sum += share;
        }
        EXPECT_DOUBLE_EQ(sum, 1) << c.what << ": the shares make the job";
    }

    // A valve over 600 and 400 emitters.
    EXPECT_DOUBLE_EQ(ValveShare(600, 1000), 0.6);
    EXPECT_DOUBLE_EQ(ValveShare(400, 1000), 0.4);
    EXPECT_DOUBLE_EQ(ValveShare(0, 1000), 0) << "a paddock no longer under the valve";
    EXPECT_DOUBLE_EQ(ValveShare(10, 0), 1) << "a valve without emitters";

    // The valve's output an hour is kept in megalitres and posted in litres.
    const double row = ValveOutputToRow(1000, 2, true);
    EXPECT_DOUBLE_EQ(row, 0.002);
    EXPECT_DOUBLE_EQ(ValveRowToPosted(row, true), 2000);
    EXPECT_EQ(ValvePostedUnit(true), unLitre);
    EXPECT_DOUBLE_EQ(ValveOutputToRow(1000, 2, false), 2000) << "gallons stay gallons";
    EXPECT_EQ(ValvePostedUnit(false), unUSGallon);
}

} // namespace
