/*
 * Checks the routines that turn numbers, dates and argument lists into text and read them back,
 * along with string helpers and rounding. Separators and date order come from the global
 * FormatSettings, which the fixture resets around its tests; the expected texts assume those
 * defaults unless a test changes them first. Many tests are tables of input and expected text run
 * through one loop that puts the input into the failure message. A new rule can therefore be
 * covered by adding a row.
 */
#include "src/Platform/Rtl/Rtl.h"

#include <gtest/gtest.h>

// Some tests change the global settings, so they are reset afterwards as well as before; otherwise
// a change would leak into tests that run without this fixture. The aliases below give groups of
// tests names of their own with the same set-up.
class FormatFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
};

using FormatFloatTest = FormatFixture;

TEST_F(FormatFloatTest, Pictures)
{
    struct Case { const char* mask; double value; const char* text; };
    // Halves round away from zero, so 0.005 gives 0.01. A negative value that rounds to zero loses
    // its sign, and a second section replaces the minus with its own marks, here brackets. An
    // empty picture gives the general form, in which 0.1 + 0.2 shows as 0.3 without its binary
    // remainder.
    const Case cases[] = {
        {"########0.###", 12.5, "12.5"},
        {"########0.###", 0, "0"},
        {"########0.###", 1234567.12345, "1234567.123"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0.005, "0.01"},
        {"0.00", 2.675, "2.68"},
        {"0.00", -0.001, "0.00"},
        {"#.##", 0, ""},
        {"000", 7, "007"},
        {"0.0#", 5, "5.0"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00;(#,##0.00);\"nil\"", 0, "nil"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"$#,##0", 1500, "$1,500"},
        {"0 'ha'", 12, "12 ha"},
        {"", 0.1 + 0.2, "0.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.mask, c.value), QString(c.text)) << c.mask << " " << c.value;
}

TEST_F(FormatFloatTest, FollowsTheSeparatorsInForce)
{
    // In a picture the comma and the point keep their roles as thousands and decimal marks; the
    // settings change only the characters written.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char('.');
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
    EXPECT_EQ(StrToFloat("1234,5"), 1234.5);
    // The point is now the thousand separator, which is not accepted in input, so the text is
    // refused and not read as 12345.
    EXPECT_THROW(StrToFloat("1234.5"), EConvertError);
}

using FloatToStrTest = FormatFixture;

TEST_F(FloatToStrTest, GeneralAndFixed)
{
    EXPECT_EQ(FloatToStr(123.456), "123.456");
    // Very large and very small values switch to the exponent form, with no plus sign and no
    // padding in the exponent.
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    EXPECT_EQ(FloatToStr(0.000001), "1E-6");
    EXPECT_EQ(FloatToStr(-2.5), "-2.5");
    // Four significant digits and at least two exponent digits: 1234.5 is rounded to 1.235 times
    // ten to the third.
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03");
    EXPECT_EQ(FloatToStrF(1234.567, ffNumber, 15, 2), "1,234.57");
    EXPECT_EQ(FloatToStrF(-5, ffCurrency, 15, 2), "-$5.00");
}

using FormatTest = FormatFixture;

TEST_F(FormatTest, Specifiers)
{
    EXPECT_EQ(Format("%s - %d", {QStringLiteral("Paddock"), 5}), "Paddock - 5");
    // A width pads on the left, a minus moves the padding to the right, and a precision on a whole
    // number fills up with zeros.
    EXPECT_EQ(Format("%5d|%-5d|%.3d", {42, 42, 7}), "   42|42   |007");
    EXPECT_EQ(Format("%.2f %n %m", {2.345, 1234.5, 3.0}), "2.35 1,234.50 $3.00");
    // The number before the colon picks the argument, counted from 0.
    EXPECT_EQ(Format("%1:s %0:s", {QStringLiteral("a"), QStringLiteral("b")}), "b a");
    EXPECT_EQ(Format("%x %%", {255}), "FF %");
    // The star takes the width from the arguments, so 4 is the width and 1 the value.
    EXPECT_EQ(Format("%*d", {4, 1}), "   1");
}

TEST_F(FormatTest, MismatchRaisesConvertError)
{
    // A fraction is not cut to fit a whole-number specifier. Too few arguments and a "%" with
    // nothing after it are refused as well.
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%s %s", {QStringLiteral("only one")}), EConvertError);
    EXPECT_THROW(Format("%", {}), EConvertError);
}

using DateTextTest = FormatFixture;

TEST_F(DateTextTest, FormatDateTimePictures)
{
    const TDateTime v = EncodeDateTime(2004, 3, 7, 14, 5, 9, 0);
    // "ddddd" stands for the short date of the settings, and "c" for the short date followed by
    // the long time. Letters in quotes, such as the T, are copied as they are.
    struct Case { const char* mask; const char* text; };
    for (const Case c : {Case{"d/m/yyyy hh:nn.ss", "7/3/2004 14:05.09"}, Case{"dd mmm yy", "07 Mar 04"},
                         Case{"dddd d mmmm", "Sunday 7 March"}, Case{"hh:mm", "14:05"},
                         Case{"h:nn am/pm", "2:05 pm"}, Case{"yyyymmdd'T'hh:nn:ss", "20040307T14:05:09"},
                         Case{"ddddd", "7/03/2004"}, Case{"c", "7/03/2004 2:05:09 PM"}})
        EXPECT_EQ(FormatDateTime(c.mask, v), QString(c.text)) << c.mask;
}

TEST_F(DateTextTest, StrToDateFollowsTheShortDateOrder)
{
    EXPECT_EQ(StrToDate("7/3/2004"), EncodeDate(2004, 3, 7));
    // The same text now means 3 July: the order of day, month and year is taken from the short
    // date picture.
    FormatSettings.ShortDateFormat = "m/d/yyyy";
    EXPECT_EQ(StrToDate("7/3/2004"), EncodeDate(2004, 7, 3));
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    // The separator is a setting of its own and has to change with the picture, since a date typed
    // with another separator is refused.
    FormatSettings.DateSeparator = QLatin1Char('-');
    EXPECT_EQ(StrToDate("2004-07-03"), EncodeDate(2004, 7, 3));
}

TEST_F(DateTextTest, BadDatesRaiseTheConversionError)
{
    // In turn: no text, a day that its month lacks, a word, characters left over after a good
    // date, and a separator other than the one in force.
    for (const char* bad : {"", "31/2/2004", "abc", "7/3/2004x", "7-3-2004"}) {
        EXPECT_THROW(StrToDate(bad), EConvertError) << bad;
        TDateTime v;
        EXPECT_FALSE(TryStrToDate(bad, v)) << bad;
    }
    try {
        StrToDate("xx");
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'xx' is not a valid date");
    }
}

TEST_F(DateTextTest, DateAndTimeTogether)
{
    EXPECT_EQ(StrToDateTime("7/3/2004 2:05:09 PM"), EncodeDateTime(2004, 3, 7, 14, 5, 9, 0));
    EXPECT_EQ(StrToDateTime("7/3/2004 14:05"), EncodeDateTime(2004, 3, 7, 14, 5, 0, 0));
    // On the 12-hour clock 12 AM is the hour 0, so this is half past midnight.
    EXPECT_EQ(StrToTime("12:30 AM"), EncodeTime(0, 30, 0, 0));
    EXPECT_THROW(StrToTime("25:00"), EConvertError);
}

TEST_F(DateTextTest, TwoDigitYearsFallInsideTheWindow)
{
    const int thisYear = QDate::currentDate().year();
    int y, m, d;
    // Writes the current year as two digits with a leading zero, 2005 as "05", so the expected
    // result holds in whatever year the test runs.
    DecodeDate(StrToDate(QStringLiteral("1/1/%1").arg(thisYear % 100, 2, 10, QLatin1Char('0'))), y, m, d);
    EXPECT_EQ(y, thisYear);
}

TEST(Conversions, IntegersAndHexadecimal)
{
    EXPECT_EQ(StrToInt(" 42 "), 42);
    // A leading "$" marks a hexadecimal number.
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_THROW(StrToInt("4x2"), EConvertError);
    // The number has eleven digits and does not fit 32 bits, so it is refused instead of wrapping
    // round.
    EXPECT_THROW(StrToInt("99999999999"), EConvertError);
    EXPECT_EQ(StrToIntDef("", -1), -1);
    EXPECT_EQ(IntToHex(255, 4), "00FF");
}

TEST(Text, CopyPosAndQuoting)
{
    // Positions count from 1. A start beyond the end gives an empty text, and a search without a
    // match gives 0.
    EXPECT_EQ(Copy("Paddock", 2, 3), "add");
    EXPECT_EQ(Copy("Paddock", 10, 3), "");
    EXPECT_EQ(Pos("dd", "Paddock"), 3);
    // The search starts at the fifth character, behind both letters d.
    EXPECT_EQ(PosEx("d", "Paddock", 5), 0);
    EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
    EXPECT_EQ(AnsiDequotedStr("'O''Brien'", '\''), "O'Brien");
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    // Without rfReplaceAll only the first match is replaced, and without rfIgnoreCase the capital
    // A would stay.
    EXPECT_EQ(StringReplace("aAa", "a", "x", rfReplaceAll | rfIgnoreCase), "xxx");
    EXPECT_EQ(StringReplace("aAa", "a", "x", 0), "xAa");
}

TEST(RtlMath, RoundingRules)
{
    // Round takes a half to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. RoundToDecimals
    // takes it away from zero, so -2.5 gives -3. The two are not interchangeable.
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(RoundToDecimals(2.675, 2), 2.68);
    EXPECT_EQ(RoundToDecimals(-2.5, 0), -3);
    // Setting the same seed again must repeat the same number.
    RandSeed = 1;
    const int a = Random(100);
    RandSeed = 1;
    EXPECT_EQ(Random(100), a);
}

TEST(Conversions, NumbersBeyondSixtyFourBitsAreRefused)
{
    struct Case { const char* text; bool ok; qint64 value; };
    // Hexadecimal text gives a 64-bit pattern, so sixteen F digits read as -1, while a seventeenth
    // significant digit is refused. Decimal text must lie within the signed range: the lowest
    // value passes, and one above the highest does not. A prefix without digits and a double sign
    // are no numbers.
    const Case cases[] = {
        {"$7FFFFFFFFFFFFFFF", true, INT64_MAX},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"$1FFFFFFFFFFFFFFFF", false, 0},
        {"0x10000000000000000", false, 0},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
        {"99999999999999999999999", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        qint64 v = 0;
        EXPECT_EQ(TryStrToInt64(c.text, v), c.ok) << c.text;
        // The value is compared only after a success; on a refusal the test asks nothing of it.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(StrToInt("$FFFFFFFF"), -1); // a hexadecimal text gives the 32-bit pattern
    EXPECT_THROW(StrToInt("$1FFFFFFFF"), EConvertError);
}

TEST(RtlMath, WholeNumbersOutOfRangeAreInvalidOperations)
{
    // A 64-bit integer ends near 9.22e18, so 1e19 does not fit. In C++ converting such a value, an
    // infinity or a NaN is undefined, so the range has to be checked before the conversion.
    for (double bad : {1e19, -1e19, std::nan(""), HUGE_VAL}) {
        EXPECT_THROW(Round(bad), EInvalidOp) << bad;
        EXPECT_THROW(Trunc(bad), EInvalidOp) << bad;
        EXPECT_THROW(Ceil(bad), EInvalidOp) << bad;
        EXPECT_THROW(Floor(bad), EInvalidOp) << bad;
    }
    // Trunc goes towards zero, Ceil up and Floor down, which differ only in part for -2.7. Round
    // takes -2.5 to the even -2.
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Ceil(-2.7), -2);
    EXPECT_EQ(Floor(-2.7), -3);
    EXPECT_EQ(Round(-2.5), -2);
    RandSeed = 5;
    // A range of zero or less gives 0, with no division by zero and no error.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-3), 0);
}

TEST(Text, LocaleComparisonsHoldOnlyEqualTextsEqual)
{
    // Locale collation can pass over control characters, which would make these two texts equal.
    EXPECT_NE(AnsiCompareStr(QString::fromUtf8("a\u0001b"), "ab"), 0);
    EXPECT_NE(AnsiCompareText(QString::fromUtf8("a\u00ADb"), "AB"), 0); // a soft hyphen is a character too
    EXPECT_EQ(AnsiCompareText("Paddock", "PADDOCK"), 0);
    // By character code the capital B would come before the small a; the comparison has to follow
    // the alphabet and ignore case.
    EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
    TStringList l;
    l.SetSorted(true);
    l.Add("ab");
    l.Add(QString::fromUtf8("a\u0001b"));
    // Both entries must stay. A comparison that called them equal would make the second look like
    // a duplicate of the first.
    EXPECT_EQ(l.Count(), 2);
}

TEST_F(FormatTest, UpperCaseDatePicturesAfterNormalising)
{
    const TDateTime v = EncodeDate(2005, 3, 7);
    struct Case { const char* mask; const char* text; };
    // Capital D, M and Y mean the same as small ones, and the number of letters still decides on
    // leading zeros.
    for (const Case c : {Case{"D/MM/YYYY", "7/03/2005"}, Case{"DD/M/YYYY", "07/3/2005"}, Case{"M/D/YYYY", "3/7/2005"},
                         Case{"YYYY/MM/DD", "2005/03/07"}, Case{"DD-MMM-YY", "07-Mar-05"}})
        EXPECT_EQ(FormatDateTime(c.mask, v), QString(c.text)) << c.mask;
    // The backslash is no escape character to Format and comes out unchanged.
    EXPECT_EQ(Format("Create Key Failed! (%s)", {QStringLiteral("Software\\X")}), "Create Key Failed! (Software\\X)");
}

// The date pictures that the system's forms, reports, logs and file names use.
TEST_F(DateTextTest, PicturesTheSystemUses)
{
    // The 45 milliseconds tell padded from unpadded output: "zzz" gives 045 and "zz" gives 45.
    const TDateTime v = EncodeDateTime(2004, 3, 7, 14, 5, 9, 45); // a Sunday afternoon
    struct Case { const char* mask; const char* text; };
    // Runs without separators are split where the letter changes, so "yyyymmddhhnn" gives
    // 200403071405. "am/pm" is written as it stands in the picture, while "ampm" takes the text
    // from the settings. "dddddd" is the long date, "t" the short time, and "tt" and longer runs
    // the long time.
    const Case cases[] = {
        {"ddd. d mmmm yyyy", "Sun. 7 March 2004"},
        {"ddd. d mmm yyyy", "Sun. 7 Mar 2004"},
        {"ddd d mmm yyyy", "Sun 7 Mar 2004"},
        {"ddd  d  mmm  yyyy", "Sun  7  Mar  2004"},
        {"ddd d/m/yyyy", "Sun 7/3/2004"},
        {"d-ddd", "7-Sun"},
        {"dddd, d mmmm yyyy h:nn am/pm", "Sunday, 7 March 2004 2:05 pm"},
        {"yyyy.mm.dd", "2004.03.07"},
        {"yy.mm.dd", "04.03.07"},
        {"yyyymmdd", "20040307"},
        {"yyyymmddhhnn", "200403071405"},
        {"yymmddnn", "04030705"},
        {"ddmmyyyy", "07032004"},
        {"mmdd", "0307"},
        {"dd/mm/yyyy", "07/03/2004"},
        {"dd/mm/yy", "07/03/04"},
        {"dd-mm-yyyy", "07-03-2004"},
        {"mm/dd/yyyy", "03/07/2004"},
        {"yyyy-mm-dd hh:nn:ss", "2004-03-07 14:05:09"},
        {"dd/mm/yyyy hh:nn", "07/03/2004 14:05"},
        {"d/m/yyyy hh:nn.ss", "7/3/2004 14:05.09"},
        {"mmmm yyyy", "March 2004"},
        {"mmmm yyy", "March 2004"},
        {"mmm d, yyyy", "Mar 7, 2004"},
        {"mm.", "03."},
        {"yyyy-mmmm-dd hhmm", "2004-March-07 1405"}, // "mm" after the hour is minutes
        {"hh:mm:ss", "14:05:09"},
        {"hh:nn", "14:05"},
        {"h:nn", "14:05"},
        {"hh.nn.ss", "14.05.09"},
        {"hh.nn.ss am/pm", "02.05.09 pm"},
        {"hh:nn am/pm", "02:05 pm"},
        {"hh.nn.ss ampm", "02.05.09 PM"},
        {"sszzz", "09045"},
        {"zz", "45"},                                // one run, one value
        {"hhmmm", "1405"},
        {"dddddd", "Sunday, 7 March 2004"},
        {"dddddd tttt", "Sunday, 7 March 2004 2:05:09 PM"},
        {"dddddd tt", "Sunday, 7 March 2004 2:05:09 PM"},
        {"ddddd t", "7/03/2004 2:05 PM"},
        {"hh:nn 'am/pm'", "14:05 am/pm"},          // a marker in quotes is text, not the 12-hour clock
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.mask, v), QString(c.text)) << c.mask;
    // Midnight and noon on the 12-hour clock.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 30, 0, 0)), "12:30 am");
    // Noon is 12 PM, not 0 PM, and the marker follows the capitals of the picture.
    EXPECT_EQ(FormatDateTime("h:nn AM/PM", EncodeTime(12, 0, 0, 0)), "12:00 PM");
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2004, 3, 7)), "7/03/2004"); // no time at midnight
}

// The number pictures that the system's forms and reports use, with the values where they differ:
// "#" places show no zero of their own, sections give negative and zero values their own text.
TEST_F(FormatFloatTest, PicturesTheSystemUses)
{
    struct Case { const char* mask; double value; const char* text; };
    // Rounding comes before the choice of digits: 99.95 with one optional decimal becomes 100, and
    // its zero decimal is dropped. Whole digits beyond the places of the picture are still
    // written, so ",###" shows 1,234,567 in full. A percent sign is plain text and does not
    // multiply, so 12.4 gives 12%.
    const Case cases[] = {
        {"#########0.###", 0, "0"},
        {"#########0.###", 0.0004, "0"},
        {"#########0.###", 1234.5678, "1234.568"},
        {"#########0.###", -0.5, "-0.5"},
        {"#########0.##", 99.955, "99.96"},
        {"#########0.#", 99.95, "100"},
        {"#########0.#", 0.05, "0.1"},
        {"#########0.####", 0.0004, "0.0004"},
        {"########0.0###", 12, "12.0"},
        {"#######0.0", 0, "0.0"},
        {"#########.###", 0, ""},
        {"#########.###", 0.5, ".5"},
        {"#########.###", -1234.5678, "-1234.568"},
        {"#.##", 0.05, ".05"},
        {"#.0", 0, ".0"},
        {"##########", 0.4, ""},
        {"##########", 1234.5, "1235"},
        {"######", 12, "12"},
        {"000000", 1234.5, "001235"},
        {"00", 7, "07"},
        {"0.0", 0.05, "0.1"},
        {"0.00", 12, "12.00"},
        {"0.000", -0.5, "-0.500"},
        {"#0.0", 0.04, "0.0"},
        {"#0.00#", 1234.5678, "1234.568"},
        {"#0.0##", 2.5, "2.5"},
        {"0.", 2.5, "3"},
        {",###", 1234567, "1,234,567"},
        {"#,##0.###", 1234.5, "1,234.5"},
        {"#,##0.#", -1234.56, "-1,234.6"},
        {"#,###.0", 1234567.89, "1,234,567.9"},
        {"#,##0.00", 0, "0.00"},
        {"0%", 12.4, "12%"},
        {"0.0##%", 12.5, "12.5%"},
        {"###.00 %", 5, "5.00 %"},
        {"######.00 %", 0.5, ".50 %"},
        // Sections: positive;negative;zero. A section of a blank shows a blank.
        {"#########.###; ; ", 12.5, "12.5"},
        {"#########.###; ; ", -12.5, " "},
        {"#########.###; ; ", 0, " "},
        {"#########.###; ; ", 0.0001, " "},            // rounds to zero: the zero section
        {"#########; ; ", 0.4, " "},
        {"#########.###;-#########.###; ", -2.25, "-2.25"},
        {"#########.###;-#########.###; ", 0, " "},
        {"#########;-#########; ", -3, "-3"},
        {"#######0.0; ;0", 0, "0"},
        {"#######0.0; ;0", -1, " "},
        {"#########.00;-#########.00; ", -0.5, "-.50"},
        {"#########0.00; ; ", 3, "3.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.mask, c.value), QString(c.text)) << c.mask << " " << c.value;
}

// A value stored as 2.675 (a little below it in binary) is shown as written, rounded the same way by
// every routine that writes decimals, and money keeps its four decimals without binary noise.
TEST_F(FloatToStrTest, DecimalsRoundAlikeInEveryRoutine)
{
    // Here two is the value at two fixed decimals, and money is what CurrToStr gives without
    // trailing zeros.
    struct Case { double value; const char* two; const char* money; };
    const Case cases[] = {
        {2.675, "2.68", "2.675"}, {1.005, "1.01", "1.005"}, {0.285, "0.29", "0.285"},
        {2.345, "2.35", "2.345"}, {-1.115, "-1.12", "-1.115"}, {1234.5, "1234.50", "1234.5"},
    };
    for (const Case& c : cases) {
        // The value takes four separate routes to two decimals, and all must agree, so that a
        // figure on a form matches the same figure in a report or a log.
        EXPECT_EQ(FormatFloat("0.00", c.value), QString(c.two)) << c.value;
        EXPECT_EQ(Format("%.2f", {c.value}), QString(c.two)) << c.value;
        EXPECT_EQ(FloatToStrF(c.value, ffFixed, 18, 2), QString(c.two)) << c.value;
        EXPECT_EQ(CurrToStrF(c.value, ffFixed, 2), QString(c.two)) << c.value;
        EXPECT_EQ(CurrToStr(c.value), QString(c.money)) << c.value;
    }
    EXPECT_EQ(Format("%m", {2.675}), "$2.68");
    // The fifth decimal, 6, rounds the fourth up from 6 to 7.
    EXPECT_EQ(CurrToStr(12.34567), "12.3457"); // four decimals at most
}

// The specifiers the system's texts use. A width written with a leading zero ("%02d") is a width:
// the run time pads with blanks; zeros come from a precision ("%.5d", "%0.3d").
TEST_F(FormatTest, SpecifiersTheSystemUses)
{
    struct Case { const char* format; QVariantList args; const char* text; };
    // A precision counts digits and not the sign, so -3 with "%.2d" gives -03. Decimals round
    // halves away from zero: 2.25 gives 2.3 and 2.5 gives 3. A whole number beyond 32 bits, such
    // as 5000000000, still passes through "%d".
    const Case cases[] = {
        {"%s - %.5d", {QStringLiteral("12"), 42}, "12 - 00042"},
        {"%.5d  ", {7}, "00007  "},
        {"%d\u00B0 %02d' %.03f\"", {12, 5, 7.5}, "12\u00B0  5' 7.500\""},
        {"%2d\u00B0 %2d' %2d.%0.3d\"", {3, 5, 7, 45}, " 3\u00B0  5'  7.045\""},
        {".%0.6d'", {1234}, ".001234'"},
        {"%6.2f|%4.1f|%12.4f", {3.14159, 2.0, -1.5}, "  3.14| 2.0|     -1.5000"},
        {"%0.1f|%0.0f|%.0f", {2.25, 2.5, 3.5}, "2.3|3|4"},
        {"\"%s\",%.9f,%.9f", {QStringLiteral("Gate"), 151.2093, -33.8688}, "\"Gate\",151.209300000,-33.868800000"},
        {"%g|%g|%g", {0.1, 151.25, 1e20}, "0.1|151.25|1E20"},
        {"%3d|%-3d|%.2d", {5, 5, -3}, "  5|5  |-03"},
        {"%d", {qint64(5000000000LL)}, "5000000000"},
        {"%.1f%%", {12.34}, "12.3%"},
        {"Between %s and %s", {QStringLiteral("1/7/2004"), QStringLiteral("30/6/2005")}, "Between 1/7/2004 and 30/6/2005"},
    };
    // Formats and expected texts are decoded as UTF-8 because the degree sign lies outside ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.text)) << c.format;
}
