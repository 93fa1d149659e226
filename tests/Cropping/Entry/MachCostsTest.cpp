// The machinery cost letters, the harvest shares of a delivery and the harvested quantity of an area.

#include "Shared/CropAreas/MachCosts.h"
#include "Shared/CropAreas/RecordPricing.h"
#include "Shared/db/dbUtil.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

#include <gtest/gtest.h>

using namespace MachCosts;

namespace {

TEST(MachCosts, CostLetters)
{
    struct Case {
        const char* what;
        char letter;
        double rate, hours, costUnit, tonnes, area;
        double expected;
    };
    // H is 2 x 300 / 40 = 15, V is 0.5 x 100 = 50 with no division, and M is 10 x 6 / 40 = 1.5.
    // The last row is 1 / 8 = 0.125, which becomes 0.13 at two decimals.
    const Case cases[] = {
        {"A is the rate, hours aside", 'A', 20, 7, 0, 0, 40, 20},
        {"T with hours 0", 'T', 40, 0, 0, 0, 40, 0},
        {"T: 40 an hour for 4 hours over 40 ha", 'T', 40, 4, 0, 0, 40, 4},
        {"H over the area", 'H', 2, 0, 300, 0, 40, 15},
        {"V is already per area unit", 'V', 0.5, 0, 100, 0, 40, 50},
        {"M by the tonnes", 'M', 10, 0, 0, 6, 40, 1.5},
        {"O is nothing", 'O', 99, 1, 1, 1, 1, 0},
        {"no area: 0", 'T', 40, 4, 0, 0, 0, 0},
        {"rounded half away from zero", 'T', 1, 1, 0, 0, 8, 0.13},
    };
    for (const Case& c : cases) {
        // Each case gets fresh inputs, so one letter's quantities cannot leak into the next.
        TMachInputs in;
        in.Hours = c.hours;
        in.CostUnit = c.costUnit;
        in.Tonnes = c.tonnes;
        in.WorkedArea = c.area;
        EXPECT_DOUBLE_EQ(ComponentPerArea(QLatin1Char(c.letter), c.rate, in), c.expected) << c.what;
    }
    TMachInputs plants;
    plants.WorkedArea = 10;
    plants.SelectedPlants = 600;
    EXPECT_DOUBLE_EQ(ComponentPerArea(QLatin1Char('I'), 0.5, plants), 0) << "no row selection";
    plants.RowSelection = true;
    EXPECT_DOUBLE_EQ(ComponentPerArea(QLatin1Char('I'), 0.5, plants), 30);
    EXPECT_DOUBLE_EQ(ComponentPerArea(QLatin1Char('I'), 0.5, plants, 12), 12) << "a priced component stays";
    // These are the letters priced by the cost units or the tonnes; for the others a change of
    // either must leave the component alone.
    for (char c : {'H', 'V', 'M'})
        EXPECT_TRUE(FollowsCostUnits(QLatin1Char(c)));
    for (char c : {'A', 'T', 'I', 'O'})
        EXPECT_FALSE(FollowsCostUnits(QLatin1Char(c)));
}

// A machinery or manual task line priced away from the pages, as an imported record is: each component
// by its method's letter, the total over the record's area; a manual task carries no machine or fuel.
TEST(MachCosts, AWorkLineIsPricedByItsMethodsLetters)
{
    TWorkCosting method;
    method.Found = true;
    // Rates and Letters share one order: machine, fuel, labour, contract. For 2 hours over 20 ha
    // the fuel is 30 x 2 / 20 = 3 and the labour 40 x 2 / 20 = 4.
    method.Rates = {5, 30, 40, 2};
    method.Letters = {QLatin1Char('A'), QLatin1Char('T'), QLatin1Char('T'), QLatin1Char('A')};
    struct Case {
        const char* what;
        bool machinery;
        double hours, area;
        TComponents components;
        double total;
    };
    // The total is the sum of the components times the area, as in (5 + 3 + 4 + 2) x 20 = 280.
    // With no area the A rates still show, because they are not divided by it, while the T
    // components and the total are 0.
    const Case cases[] = {
        {"machine per hectare, fuel and labour by the hour over 20 ha", true, 2, 20, {5, 3, 4, 2}, 280},
        {"no hours: only the per-hectare rates", true, 0, 20, {5, 0, 0, 2}, 140},
        {"a manual task: labour and contract only", false, 2, 20, {0, 0, 4, 2}, 120},
        {"no area: nothing", true, 2, 0, {5, 0, 0, 2}, 0},
    };
    for (const Case& c : cases) {
        const TWorkPrice price = PriceWorkItem(method, c.hours, c.area, c.machinery);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(price.Components[size_t(i)], c.components[size_t(i)]) << c.what << ", component " << i;
        EXPECT_DOUBLE_EQ(price.TotCst, c.total) << c.what;
        EXPECT_EQ(price.Letters[mcWork].isNull(), !c.machinery) << c.what << ": a manual task keeps no machine letter";
    }
}

TEST(MachCosts, HarvestSharesKeepTheWholeCost)
{
    // The third argument is the area's share of the job, used as the fallback when either the
    // area's quantity or the whole quantity is 0.
    EXPECT_DOUBLE_EQ(HarvestShare(60, 100, 0.75), 0.6);
    EXPECT_DOUBLE_EQ(HarvestShare(40, 100, 0.25), 0.4);
    EXPECT_DOUBLE_EQ(HarvestShare(0, 100, 0.25), 0.25) << "no quantity: the area's share, not the whole job again";
    EXPECT_DOUBLE_EQ(HarvestShare(60, 0, 0.75), 0.75);
}

using HarvQty = PadWizardFixture;

TEST_F(HarvQty, QuantitiesByLoadAndArea)
{
    ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsQtyPerAreaWork"));
    // The key joins paddock, year and crop code: 21, 2005, A. That area is in loads 5 and 6, so
    // the load -999 sums 60 + 7 = 67, while an empty key within load 5 sums 60 + 40 = 100.
    for (const char* row : {"(1, 5, '212005A', 60)", "(1, 5, '222005A', 40)", "(1, 6, '212005A', 7)"})
        ExecuteWorkSQL(QStringLiteral("INSERT INTO HarvRecsQtyPerAreaWork (ClientID, HarvQtyPerAreaKey, PdkIDYearCropCode, Qty) VALUES ")
                       + QString::fromLatin1(row));
    EXPECT_DOUBLE_EQ(GetHarvQtyForArea(5, QStringLiteral("212005A")), 60);
    EXPECT_DOUBLE_EQ(GetHarvQtyForArea(5, QStringLiteral("222005A")), 40);
    EXPECT_DOUBLE_EQ(GetHarvQtyForArea(-999, QStringLiteral("212005A")), 67) << "every load";
    EXPECT_DOUBLE_EQ(GetHarvQtyForArea(5, QString()), 100) << "every area of the load";
    EXPECT_DOUBLE_EQ(GetHarvQtyForArea(5, QStringLiteral("x' OR '1'='1")), 0) << "the key is a value, not SQL";
}

} // namespace
