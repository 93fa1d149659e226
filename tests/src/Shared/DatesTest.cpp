#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/Dates.h"

#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

} // namespace

TEST(Dates, PartsOfADateAndInvalidValues)
{
    const TDateTime v = EncodeDateTime(2005, 2, 15, 13, 30, 0, 0);
    EXPECT_EQ(Year(v), 2005);
    EXPECT_EQ(Month(v), 2);
    EXPECT_EQ(DayOfMonth(v), 15);
    EXPECT_TRUE(IsDateValid(0)); // 30 December 1899
    for (double bad : {1e12, -1e12, std::nan(""), HUGE_VAL}) {
        EXPECT_FALSE(IsDateValid(bad)) << bad;
        EXPECT_EQ(Year(bad), 0) << bad;
        EXPECT_EQ(Month(bad), 0) << bad;
        EXPECT_EQ(DayOfMonth(bad), 0) << bad;
    }
}

TEST(Dates, IsDateFollowsTheShortDateFormat)
{
    ResetFormatSettings();
    struct Case { const char* text; bool date; };
    for (const Case c : {Case{"15/2/2005", true}, Case{"31/2/2005", false}, Case{"2005-02-15", false},
                         Case{"", false}, Case{"abc", false}, Case{"15/2", true}, Case{"99999999999/1/1", false}})
        EXPECT_EQ(IsDate(c.text), c.date) << c.text;
    FormatSettings.ShortDateFormat = "m/d/yyyy";
    EXPECT_TRUE(IsDate("2/15/2005"));
    EXPECT_FALSE(IsDate("15/2/2005"));
    ResetFormatSettings();
}

TEST(Dates, MonthLengthsAndLeapYears)
{
    struct Case { int y, m, days; };
    for (const Case c : {Case{1900, 2, 28}, Case{2000, 2, 29}, Case{2004, 2, 29}, Case{2005, 2, 28},
                         Case{2005, 4, 30}, Case{2005, 12, 31}, Case{2005, 1, 31}})
        EXPECT_EQ(LastDayInMonth(c.y, c.m), c.days) << c.y << "/" << c.m;
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_THROW(LastDayInMonth(2005, 0), ERangeError);
    EXPECT_THROW(LastDayInMonth(2005, 13), ERangeError);
}

TEST(Dates, QuartersAndMonthEnds)
{
    struct Case { TDateTime date; TDateTime startThis, startLast, endLast, lastMonthEnd; };
    const Case cases[] = {
        {D(2005, 2, 15), D(2005, 1, 1), D(2004, 10, 1), D(2004, 12, 31), D(2005, 1, 31)},
        {D(2005, 8, 1), D(2005, 7, 1), D(2005, 4, 1), D(2005, 6, 30), D(2005, 7, 31)},
        {D(2005, 12, 31), D(2005, 10, 1), D(2005, 7, 1), D(2005, 9, 30), D(2005, 11, 30)},
        {D(2005, 4, 1), D(2005, 4, 1), D(2005, 1, 1), D(2005, 3, 31), D(2005, 3, 31)},
        {D(2005, 1, 1) + 0.75, D(2005, 1, 1), D(2004, 10, 1), D(2004, 12, 31), D(2004, 12, 31)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartThisQtr(c.date), c.startThis) << FormatDateTime("d/m/yyyy", c.date).toStdString();
        EXPECT_EQ(StartLastQtr(c.date), c.startLast) << FormatDateTime("d/m/yyyy", c.date).toStdString();
        EXPECT_EQ(EndLastQtr(c.date), c.endLast) << FormatDateTime("d/m/yyyy", c.date).toStdString();
        EXPECT_EQ(GetLastMonthEnd(c.date), c.lastMonthEnd) << FormatDateTime("d/m/yyyy", c.date).toStdString();
    }
}

TEST(Dates, FinancialYearsFromTheFirstOfJuly)
{
    struct Case { TDateTime date; TDateTime start; const char* text; };
    for (const Case c : {Case{D(2005, 6, 30), D(2004, 7, 1), "2004/2005"}, Case{D(2005, 7, 1), D(2005, 7, 1), "2005/2006"},
                         Case{D(2000, 1, 1), D(1999, 7, 1), "1999/2000"}, Case{D(2005, 12, 31), D(2005, 7, 1), "2005/2006"}}) {
        EXPECT_EQ(GetFinYearStart(c.date), c.start) << c.text;
        EXPECT_EQ(GetFinYearText(c.date), QString(c.text));
    }
}

TEST(Dates, DayEndings)
{
    struct Case { int day; const char* ending; };
    for (const Case c : {Case{1, "st."}, Case{2, "nd."}, Case{3, "rd."}, Case{4, "th."}, Case{11, "th."},
                         Case{12, "th."}, Case{13, "th."}, Case{21, "st."}, Case{22, "nd."}, Case{23, "rd."},
                         Case{31, "st."}, Case{0, "th."}, Case{-1, "th."}})
        EXPECT_EQ(GetDayExtention(c.day), QString(c.ending)) << c.day;
}

TEST(Dates, MakeValidDateNormalisesTheDateSettings)
{
    struct Case { const char* format; QChar separator; const char* result; };
    const Case cases[] = {
        {"d/MM/yyyy", '/', "D/MM/YYYY"},
        {"dd-MMM-yy", '-', "DD/M/YYYY"},
        {"M/d/yy", '/', "M/D/YYYY"},
        {"yyyy-MM-dd", '-', "YYYY/MM/DD"},
        {"d.MM.yyyy", '.', "D.MM.YYYY"},   // only "-" turns into "/"
        {"dd/MMMM/y", '/', "DD/M/YYYY"},
        {"dd/MM", '/', "DD/MM"},           // no year, nothing to widen
    };
    for (const Case& c : cases) {
        ResetFormatSettings();
        FormatSettings.ShortDateFormat = c.format;
        FormatSettings.DateSeparator = c.separator;
        FormatSettings.CurrencyString = "  $ ";
        MakeValidDate();
        EXPECT_EQ(FormatSettings.ShortDateFormat, QString(c.result)) << c.format;
        EXPECT_EQ(FormatSettings.DateSeparator, QLatin1Char('/')) << c.format;
        EXPECT_EQ(FormatSettings.CurrencyString, "$");
    }
    // Dates then read and print in the normalised form.
    ResetFormatSettings();
    FormatSettings.ShortDateFormat = "dd-MMM-yy";
    FormatSettings.DateSeparator = '-';
    MakeValidDate();
    EXPECT_EQ(DateToStr(D(2005, 3, 7)), "07/3/2005");
    EXPECT_EQ(StrToDate("7/3/2005"), D(2005, 3, 7));
    ResetFormatSettings();
}
