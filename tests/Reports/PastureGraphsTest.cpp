// The pasture growth graphs' calculations: periods, cumulative growth and records moved to the
// displayed year.

#include "Reports/PastureGraphs.h"

#include <QDate>
#include <gtest/gtest.h>

TEST(PastureGraphs, PeriodOfSeasonAndCalendarYear)
{
    struct Case { int style, year; QDate start, end; };
    for (const Case& c : {Case{0, 2024, QDate(2023, 7, 1), QDate(2024, 6, 30)}, Case{1, 2024, QDate(2024, 1, 1), QDate(2024, 12, 31)},
                          Case{1, 0, QDate(1900, 1, 1), QDate(1900, 12, 31)}}) {
        TDateTime start = 0, end = 0;
        PastureGraphPeriod(c.style, c.year, start, end);
        EXPECT_EQ(DateTimeToQDate(start), c.start) << c.style << '/' << c.year;
        EXPECT_EQ(DateTimeToQDate(end), c.end) << c.style << '/' << c.year;
    }
}

// One record gives seven times its rate; later records add their rate for the days since the last.
TEST(PastureGraphs, CumulativeGrowth)
{
    EXPECT_EQ(CumulativeGrowth({{EncodeDate(2024, 3, 1), 12.5}}), std::vector<double>({87.5}));
    EXPECT_EQ(CumulativeGrowth({{EncodeDate(2024, 3, 1), 10}, {EncodeDate(2024, 3, 11), 20}, {EncodeDate(2024, 3, 12), 5}}),
              std::vector<double>({70, 270, 275}));
    EXPECT_TRUE(CumulativeGrowth({}).empty());
}

// A 29 February record moved into a year without that day lands on 28 February instead of raising an
// invalid date.
TEST(PastureGraphs, RecordMovedToTheDisplayedYear)
{
    struct Case { QDate from; int year; QDate to; };
    for (const Case& c : {Case{QDate(2024, 2, 29), 2023, QDate(2023, 2, 28)}, Case{QDate(2024, 2, 29), 2028, QDate(2028, 2, 29)},
                          Case{QDate(2023, 8, 15), 2024, QDate(2024, 8, 15)}})
        EXPECT_EQ(DateTimeToQDate(SameDayInYear(QDateToDateTime(c.from), c.year)), c.to) << c.from.toString(Qt::ISODate).toStdString();
}
