/*
 * Checks date values, which are doubles counting days from 30 December 1899 with the time of day
 * as the fraction. Known dates, Qt's own dates and values far outside the calendar are encoded,
 * decoded and moved by months. The tests share no state and can run in any order.
 */
#include "src/Platform/Rtl/Rtl.h"

#include <gtest/gtest.h>

TEST(DateTime, EncodesDayNumbersFromTheEndOf1899)
{
    struct Case { int y, m, d; double serial; };
    for (const Case c : {Case{1899, 12, 30, 0}, Case{1900, 1, 1, 2}, Case{2000, 1, 1, 36526},
                         Case{2024, 2, 29, 45351}, Case{1899, 12, 29, -1}})
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << '-' << c.m << '-' << c.d;
}

TEST(DateTime, RefusesImpossibleDatesAndTimes)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    TDateTime v;
    // There is no year 0. The Try form answers false where EncodeDate would throw.
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
}

TEST(DateTime, NegativeValuesKeepTheirTimeAsAPositiveFraction)
{
    int y, m, d, h, n, s, ms;
    // The whole part counts days and the fraction is added as time: day -1 is 29 December and 0.25
    // is 06:00. Plain subtraction would give 18:00 on 28 December.
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
}

TEST(DateTime, IncMonthCutsTheDayToTheMonthEnd)
{
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
    // Thirteen months back crosses a year end and lands in February 2023, which has 28 days.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -13), EncodeDate(2023, 2, 28));
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 7, 7)), 1); // a Sunday
}

TEST(DateTime, QtConversionsRoundTrip)
{
    const QDateTime q(QDate(2013, 7, 3), QTime(14, 5, 6, 7));
    EXPECT_EQ(DateTimeToQDateTime(QDateTimeToDateTime(q)), q);
}

// Now is the local date and time, as the system's clock and zone give them, on every call.
TEST(DateTime, NowIsTheLocalDateAndTime)
{
    for (int i = 0; i < 3; ++i) {
        // Now is bracketed by two readings of the clock, so the check needs no tolerance.
        const TDateTime before = QDateTimeToDateTime(QDateTime::currentDateTime());
        const TDateTime now = Now();
        const TDateTime after = QDateTimeToDateTime(QDateTime::currentDateTime());
        EXPECT_GE(now, before);
        EXPECT_LE(now, after);
    }
}

TEST(DateTime, ValuesOutsideTheCalendarDecodeToNothingWithoutOverflow)
{
    // The finite 3e6 is out of range too: 31 December 9999 is day 2958465.
    for (double v : {1e300, -1e300, std::nan(""), HUGE_VAL, 3e6}) {
        // Starting from -1 shows that a failed decode sets the year to 0 and does not leave it as
        // it was.
        int y = -1, m = -1, d = -1;
        EXPECT_FALSE(TryDecodeDate(v, y, m, d)) << v;
        EXPECT_EQ(y, 0) << v;
        EXPECT_FALSE(DateTimeToQDate(v).isValid()) << v;
        EXPECT_GE(DayOfWeek(v), 1) << v;
        EXPECT_LE(DayOfWeek(v), 7) << v;
        EXPECT_NO_THROW(FormatDateTime("d/m/yyyy hh:nn", v)) << v;
    }
    EXPECT_EQ(IncMonth(1e300, 1), 1e300); // left as it was
}

TEST(DateTime, QuartersOfTheCalendarAroundTheYearEnd)
{
    // Days of the week run from 1 for Sunday to 7 for Saturday. 1900 was no leap year, so its 1
    // March is day 31 + 28 + 1 = 60.
    struct Case { int y, m, d; int dow; int doy; };
    for (const Case c : {Case{2004, 12, 31, 6, 366}, Case{2005, 1, 1, 7, 1}, Case{1900, 3, 1, 5, 60},
                         Case{1899, 12, 30, 7, 364}})
    {
        EXPECT_EQ(DayOfWeek(EncodeDate(c.y, c.m, c.d)), c.dow) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(DayOfTheYear(EncodeDate(c.y, c.m, c.d)), c.doy) << c.y << '-' << c.m << '-' << c.d;
    }
    int y, m, d, h, n, sec, ms;
    // The end of a month is its last millisecond, not midnight of its last day.
    DecodeDateTime(EndOfTheMonth(EncodeDate(2005, 2, 10)), y, m, d, h, n, sec, ms);
    EXPECT_EQ(QDateTime(QDate(y, m, d), QTime(h, n, sec, ms)), QDateTime(QDate(2005, 2, 28), QTime(23, 59, 59, 999)));
    EXPECT_EQ(StartOfTheYear(EncodeDate(2005, 6, 30)), EncodeDate(2005, 1, 1));
}
