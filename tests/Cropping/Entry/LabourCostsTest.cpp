// The labour rows' arithmetic: each changed field and what follows it, a new row's defaults, the
// remembered rate per item up to the labourer's choice, and the additional costs.

#include "Cropping/Entry/LabourCosts.h"

#include <gtest/gtest.h>

using namespace LabourCosts;

namespace {

TEST(LabourCosts, EachChangeMovesItsPartners)
{
    struct Case {
        const char* what;
        TCause cause;
        bool items;
        TLabourRow row;      // hours, rate, items, rate per item, total
        TLabourRow expected;
    };
    // A typed total of 150 gives 150 / 10 hours = 15 an hour and 150 / 3 items = 50 an item. A
    // changed rate gives 30 x 4 hours = 120, and 120 / 2 items = 60 replaces the stale 10. With
    // items hidden the 7 stays, although 150 / 3 would be 50. Zero hours and zero items give rates
    // of 0 instead of a division by zero, and the typed total survives.
    const Case cases[] = {
        {"a typed total moves both rates", lcTotalCost, true, {10, 0, 3, 0, 150}, {10, 15, 3, 50, 150}},
        {"hours at the rate", lcHours, true, {4, 25, 2, 0, 0}, {4, 25, 2, 50, 100}},
        {"a changed rate moves the rate per item", lcRate, true, {4, 30, 2, 10, 0}, {4, 30, 2, 60, 120}},
        {"a changed rate per item moves the hourly rate", lcRatePerItem, true, {4, 30, 3, 20, 0}, {4, 15, 3, 20, 60}},
        {"items hidden keep their pair", lcTotalCost, false, {10, 0, 3, 7, 150}, {10, 15, 3, 7, 150}},
        {"no hours: rate 0", lcTotalCost, true, {0, 9, 0, 9, 150}, {0, 0, 0, 0, 150}},
    };
    for (const Case& c : cases) {
        // Recalculate changes the row it is given, so it works on a copy and the table stays as
        // written.
        TLabourRow row = c.row;
        Recalculate(row, c.cause, c.items);
        EXPECT_DOUBLE_EQ(row.HoursWorked, c.expected.HoursWorked) << c.what;
        EXPECT_DOUBLE_EQ(row.Rate, c.expected.Rate) << c.what;
        EXPECT_DOUBLE_EQ(row.NumItems, c.expected.NumItems) << c.what;
        EXPECT_DOUBLE_EQ(row.RatePerItem, c.expected.RatePerItem) << c.what;
        EXPECT_DOUBLE_EQ(row.TotalCost, c.expected.TotalCost) << c.what;
    }
}

TEST(LabourCosts, NewRowsAndTheRememberedRatePerItem)
{
    TLabourDefaults hoursOnly;
    TLabourRow row;
    hoursOnly.NewRow(row, false);
    EXPECT_DOUBLE_EQ(row.HoursWorked, 1) << "no default hours: one hour";
    hoursOnly.LabourerChosen(row, 25, false);
    EXPECT_DOUBLE_EQ(row.TotalCost, 25) << "letter T: hours x hourly rate";

    TLabourDefaults items{4, 12};
    TLabourRow first;
    items.NewRow(first, true);
    EXPECT_DOUBLE_EQ(first.HoursWorked, 4);
    EXPECT_DOUBLE_EQ(first.NumItems, 1);
    EXPECT_DOUBLE_EQ(first.RatePerItem, 12) << "a new row starts at the remembered rate per item";
    first.RatePerItem = 0;
    // Items are shown, so the labourer's hourly 20 does not price the row: 1 item x 12 is 12, not
    // 4 hours x 20 = 80, and the hourly rate is then worked back from that total.
    items.LabourerChosen(first, 20, true);
    EXPECT_DOUBLE_EQ(first.RatePerItem, 12) << "the remembered rate survives until the labourer is chosen";
    EXPECT_DOUBLE_EQ(first.TotalCost, 12);
    EXPECT_DOUBLE_EQ(first.Rate, 3) << "12 over 4 hours";

    first.NumItems = 5;
    Recalculate(first, lcNumItems, true);
    // Posted hands the finished row to the defaults that the next NewRow reads, so the 5 items are
    // priced before the row is remembered.
    items.Posted(first, true);
    TLabourRow second;
    items.NewRow(second, true);
    EXPECT_DOUBLE_EQ(second.HoursWorked, 4) << "the last posted row's hours";
    EXPECT_DOUBLE_EQ(second.RatePerItem, 12) << "and its rate per item";
}

TEST(LabourCosts, AdditionalCostsAndTheCostReturned)
{
    EXPECT_DOUBLE_EQ(OpeningAdditional(500, 350), 150);
    // This mirrors the line above: 500 given less 350 in rows opens as 150 additional, and 350 +
    // 150 returns the 500.
    EXPECT_DOUBLE_EQ(ResultCost(350, 150, false, 0), 500);
    EXPECT_DOUBLE_EQ(ResultCost(350, 150, true, 40), 12.5) << "per area unit of the job";
    EXPECT_DOUBLE_EQ(ResultCost(350, 150, true, 0), 0) << "no area: 0";
    EXPECT_DOUBLE_EQ(OpeningAdditional(300, 350), 0) << "a given cost below the rows adds nothing";
    EXPECT_DOUBLE_EQ(ResultCost(350, 0, false, 0), 350);
}

} // namespace
