// The plain routines of every area: numbers, the paddock-season conditions (also run against a
// dataset built from the schema), the line parser, text routines, imported dates, the table lists and
// the dataset's unique ID.

#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

QStringList Parsed(const QString& line, bool collapse, bool trim)
{
    TStringList fields;
    const int n = ParseStringEx(line, &fields, collapse, trim);
    EXPECT_EQ(n, fields.Count());
    return fields.ToQStringList();
}

class GlobalNumbers : public ::testing::Test {
protected:
    void TearDown() override { ResetFormatSettings(); }
};

} // namespace

TEST_F(GlobalNumbers, RoundingTakesHalvesAwayFromZero)
{
    struct Case {
        int digits;
        double x, expected;
    };
    const Case cases[] = {
        {0, 2.5, 3},      {0, -2.5, -3},      {0, 2.4999, 2},   {2, 0.125, 0.13}, {2, -0.125, -0.13},
        // Values are rounded as written, not as their nearest binary fraction.
        {2, 2.675, 2.68}, {2, 1.005, 1.01},   {3, 1.0005, 1.001},
        {-1, 7.5, 8},     {4, 12.34567, 12.3457}, {2, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.digits, c.x), c.expected) << c.digits << " " << c.x;
    EXPECT_DOUBLE_EQ(RoundTo2Decimals(-1.235), -1.24);
    for (auto [x, expected] : {std::pair{2.5, 3.0}, {-2.5, -3.0}, {0.4, 0.0}, {-0.4, 0.0}, {1e15 + 0.5, 1e15 + 1}})
        EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(x), expected) << x;
}

TEST_F(GlobalNumbers, DivisionAndReadingNumbers)
{
    EXPECT_EQ(SafeDivide(5, 0), 0);
    EXPECT_EQ(SafeDivide(0, 5), 0);
    EXPECT_DOUBLE_EQ(SafeDivide(5, 1e-300), 5e300);
    EXPECT_DOUBLE_EQ(SafeDivide(-9, 3), -3);

    EXPECT_EQ(SafeStrToFloat(QString(), -1), -1);
    EXPECT_EQ(SafeStrToFloat(QStringLiteral("   "), -1), -1);
    EXPECT_EQ(SafeStrToFloat(QStringLiteral("12kg"), -1), -1);
    EXPECT_DOUBLE_EQ(SafeStrToFloat(QStringLiteral(" 1.5 "), -1), 1.5);
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    EXPECT_DOUBLE_EQ(SafeStrToFloat(QStringLiteral("1,5"), -1), 1.5);
    EXPECT_EQ(SafeStrToFloat(QStringLiteral("1.5"), -1), -1) << "the locale's separator only";
    EXPECT_EQ(LocaliseDecimalSeparator(QStringLiteral("1.5 2,25")), QStringLiteral("1,5 2,25"));
}

TEST_F(GlobalNumbers, InvariantNumberFormatNestsAndRestores)
{
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char(' ');
    UseInvariantNumberFormat();
    {
        TInvariantNumberFormat inner;
        EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1.5"));
    }
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char('.')) << "the outer use is still in force";
    RestoreNumberFormat();
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(FormatSettings.ThousandSeparator, QLatin1Char(' '));
    RestoreNumberFormat(); // one too many changes nothing
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));
}

TEST(GlobalConditions, TextsOfThePaddockSeasonKey)
{
    struct Case {
        QString actual;
        const char* expected;
    };
    const Case cases[] = {
        {PdkWhere(12, false), " (PdkID = 12) "},
        {PdkWhere(-1, true, QStringLiteral("PdkStats")), " WHERE ([PdkStats].PdkID = -1) "},
        {YearWhere(QStringLiteral("2005"), false), " ([Year] = '2005') "},
        {PdkYearWhere(12, QStringLiteral("2005"), true, QStringLiteral("PA_Diary")),
         " WHERE ([PA_Diary].PdkID = 12) AND ([PA_Diary].[Year] = '2005') "},
        {PdkYearWhere(3, QStringLiteral("2005"), false), " (PdkID = 3) AND ([Year] = '2005') "},
        {PdkYearCropWhere(3, QStringLiteral("2005"), QStringLiteral("W"), false),
         " (PdkID = 3) AND ([Year] = '2005') AND (CropCode = 'W') "},
        // Values are quoted whatever they hold, and never rewritten with the table's name.
        {PdkYearCropWhere(3, QStringLiteral("O'Neil"), QStringLiteral("CropCode"), false, QStringLiteral("CropStats")),
         " ([CropStats].PdkID = 3) AND ([CropStats].[Year] = 'O''Neil') AND ([CropStats].CropCode = 'CropCode') "},
        {PdkYearCropInWhere({1, 2}, {QStringLiteral("2005"), QStringLiteral("2006")}, {QStringLiteral("W")}, true),
         " WHERE (PdkID IN (1,2)) AND ([Year] IN ('2005','2006')) AND (CropCode IN ('W')) "},
        {PdkYearCropInWhere({}, {}, {QStringLiteral("x')) OR (1=1")}, false),
         " (PdkID IN (NULL)) AND ([Year] IN (NULL)) AND (CropCode IN ('x'')) OR (1=1')) "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(c.actual), c.expected);
}

namespace {
class GlobalDataset : public DatasetFixture {};
} // namespace

TEST_F(GlobalDataset, ConditionsSelectTheRowsOfTheKey)
{
    for (const char* row : {"1, 10, '2005', 'W'", "1, 10, '2006', 'W'", "1, 11, '2005', 'B'", "1, 11, 'O''Neil', 'CropCode'"})
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode) VALUES (%1)").arg(QString::fromUtf8(row)));
    auto count = [](const QString& where) { return GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM CropStats") + where); };
    EXPECT_EQ(count(PdkWhere(10, true, QStringLiteral("CropStats"))), 2);
    EXPECT_EQ(count(YearWhere(QStringLiteral("2005"), true)), 2);
    EXPECT_EQ(count(PdkYearWhere(10, QStringLiteral("2006"), true, QStringLiteral("CropStats"))), 1);
    EXPECT_EQ(count(PdkYearCropWhere(11, QStringLiteral("O'Neil"), QStringLiteral("CropCode"), true, QStringLiteral("CropStats"))), 1);
    EXPECT_EQ(count(PdkYearCropInWhere({10, 11}, {QStringLiteral("2005")}, {QStringLiteral("W"), QStringLiteral("B")}, true)), 2);
    EXPECT_EQ(count(PdkYearCropInWhere({10, 11}, {}, {QStringLiteral("W")}, true)), 0);
    EXPECT_EQ(count(PdkYearCropInWhere({10}, {QStringLiteral("2005")}, {QStringLiteral("x')) OR (1=1")}, true)), 0);
    EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM CropStats")), 4);
}

TEST_F(GlobalDataset, TableListNamesByCondition)
{
    Exec(QStringLiteral("DELETE FROM TableList"), QStringLiteral("TAVQueriesLocal")); // the test's own table list
    RegisterTables({QStringLiteral("Farms"), QStringLiteral("PdkStats"), QStringLiteral("CropStats"), QStringLiteral("Jottings")});
    Exec(QStringLiteral("UPDATE TableList SET IsBackup = (TableName <> 'PdkStats'), IsSystem = False"), QStringLiteral("TAVQueriesLocal"));
    const Variant names = GetTableListNames(QStringLiteral("IsBackup <> 0"));
    ASSERT_EQ(names.toList().size(), 3);
    EXPECT_EQ(names.toList()[0].toString(), QStringLiteral("Farms"));
    EXPECT_EQ(names.toList()[2].toString(), QStringLiteral("Jottings"));
    EXPECT_EQ(GetTableListNames(QString()).toList().size(), 4);
    EXPECT_TRUE(VarIsNull(GetTableListNames(QStringLiteral("IsSystem <> 0"))));
    EXPECT_EQ(GetTableListNamesList(QStringLiteral("IsSystem <> 0")), nullptr);
    auto list = GetTableListNamesList(QStringLiteral("IsBackup = 0"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ToQStringList(), QStringList{QStringLiteral("PdkStats")});
}

TEST_F(GlobalDataset, UniqueDatasetIDIsMadeOnceAndDuplicatesGo)
{
    EXPECT_EQ(GetUniqueDataBaseID(), QString());
    ASSERT_TRUE(CreateUniqueDataBaseID());
    const QString id = GetUniqueDataBaseID();
    EXPECT_GT(SafeStrToFloat(id, -1), 40000) << "the time it was made";
    ASSERT_TRUE(CreateUniqueDataBaseID());
    EXPECT_EQ(GetUniqueDataBaseID(), id) << "an ID that is there stays";

    // A broken first row is mended; duplicates go and the first row stays.
    Exec(QStringLiteral("DELETE FROM Config"));
    for (const char* values : {"'-1', 'first'", "'45000.5', 'second'", "NULL, 'third'"})
        Exec(QStringLiteral("INSERT INTO Config (Domain, Value1, Value2) VALUES ('DBID', %1)").arg(QString::fromUtf8(values)));
    Exec(QStringLiteral("INSERT INTO Config (Domain, Value1) VALUES ('Other', '7')"));
    ASSERT_TRUE(CreateUniqueDataBaseID());
    const QStringList rows = Rows(QStringLiteral("SELECT Domain, Value2 FROM Config ORDER BY Domain"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("DBID|first"), QStringLiteral("Other|NULL")}));
    EXPECT_GT(SafeStrToFloat(GetUniqueDataBaseID(), -1), 45000.5) << "the broken first row got a new stamp";
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << S(Dialogs.Shown.join(QLatin1Char('\n')));
}

TEST(GlobalText, ParsingDelimitedLines)
{
    struct Case {
        const char* line;
        bool collapse, trim;
        QStringList fields;
    };
    const Case cases[] = {
        {"a,\"b,c\",,d", false, false, {"a", "b,c", "", "d"}},
        {"a,", false, false, {"a", ""}},
        {"a, \"b\"", false, true, {"a", "b"}},
        {"a, \"b\"", false, false, {"a", " \"b\""}},
        {"a   b", true, false, {"a  ", "b"}},
        {"a   b", true, true, {"a", "b"}},
        {"a b  ", true, false, {"a", "b  "}},
        {"\"\",x", false, false, {"", "x"}},
        {"\"say \"\"hi\"\"\",2", false, false, {"say \"\"hi\"\"", "2"}},
        {"", false, false, {}},
        {"   ", false, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(QString::fromUtf8(c.line), c.collapse, c.trim), c.fields) << c.line;

    SetParseDelimiter(QLatin1Char(';'));
    EXPECT_EQ(Parsed(QStringLiteral("a\tb;c,d"), false, false), (QStringList{"a", "b", "c,d"})) << "a tab always separates";
    ResetParseDelimiter();
    EXPECT_EQ(ParseDelimiter(), QLatin1Char(','));
    try {
        ParseStringEx(QStringLiteral("a"), nullptr, false, false);
        ADD_FAILURE() << "no error without a list";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Global.ParseStringEx() - StringList not assigned!?"));
    }
}

TEST(GlobalText, SmallTextRoutines)
{
    for (auto [in, out] : {std::pair{"o'neil mcdonald", "O'Neil Mcdonald"}, {"4WD", "4wd"}, {"HELLO world", "Hello World"},
                           {"mary-ann smith", "Mary-Ann Smith"}, {"x2y", "X2y"}, {"", ""}})
        EXPECT_EQ(S(ProperCase(QString::fromUtf8(in))), out) << in;
    EXPECT_EQ(CleanSpaces(QStringLiteral("  a\t\tb \r\n c  ")), QStringLiteral("a b c"));
    EXPECT_EQ(SplitAtSubstring(QStringLiteral("Paddock - North"), QStringLiteral(" - "), false), QStringLiteral("North"));
    EXPECT_EQ(SplitAtSubstring(QStringLiteral("Paddock - North"), QStringLiteral(" - "), true), QStringLiteral("Paddock"));
    EXPECT_EQ(SplitAtSubstring(QStringLiteral("Paddock - North"), QStringLiteral(" / "), false), QString());
    EXPECT_EQ(SplitAtSubstring(QStringLiteral("a:") + QString(1200, QLatin1Char('x')), QStringLiteral(":"), false).size(), 999);
    TStringList list(QStringList{QStringLiteral("Wheat"), QStringLiteral("BARLEY")});
    LowerCaseStrings(list);
    EXPECT_EQ(list.ToQStringList(), (QStringList{"wheat", "barley"}));
    for (auto [month, code] : {std::pair{1, "JAN"}, {6, "JUN"}, {12, "DEC"}, {13, "xyz"}, {0, "xyz"}}) {
        QString c = QStringLiteral("xyz");
        GetMonthCode(month, c);
        EXPECT_EQ(S(c), code) << month;
    }
}

namespace {
class GlobalDates : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        FormatSettings.ShortDateFormat = QStringLiteral("d/MM/yyyy");
        FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    }
    void TearDown() override
    {
        ResetFormatSettings();
        SetInterfaceLanguageCode(QStringLiteral("EN"));
    }
};
} // namespace

TEST_F(GlobalDates, ImportedDatesInTheLocalesFormat)
{
    const QString today = DateToStr(Date());
    struct Case {
        const char* text;
        TFieldType kind;
        bool today;
        QString expected;
    };
    const Case cases[] = {
        {"13/11/2004", ftDate, false, "13/11/2004"},
        {"13.11.2004", ftDate, false, "13/11/2004"},
        {"13-Nov-2004", ftDate, false, "13/11/2004"},
        {"13-November-2004", ftDate, false, "13/11/2004"},
        {"3.2.2004", ftDate, false, "3/02/2004"},
        {"31/02/2004", ftDate, false, ""},
        {"31/02/2004", ftDate, true, today},
        {"13112004", ftString, false, "13/11/2004"},
        {"13/11/2004", ftString, false, "13/11/2004"},
        // An unreadable text of an import stays empty unless today's date is asked for.
        {"no date", ftString, false, ""},
        {"no date", ftString, true, today},
        {"08:30:15", ftTime, false, "08:30:15"},
        {"25:99", ftTime, false, ""},
        {"2004-11-13T08:30:00", ftDateTime, false, "13/11/2004 08:30:00"},
        {"13/11/2004 08:30:00", ftDateTime, false, "13/11/2004 08:30:00"},
        {"2004-11-13T00:00:00", ftDateTime, false, "13/11/2004"},
        {"rubbish", ftDateTime, false, ""},
        {"rubbish", ftDateTime, true, today},
        {"", ftDate, true, ""},
        {"12 bags", ftInteger, true, "12 bags"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseDateText(QString::fromUtf8(c.text), c.kind, c.today), c.expected) << c.text << " kind " << c.kind;

    // Month first: a day above 12 is still found at its fixed place.
    FormatSettings.ShortDateFormat = QStringLiteral("M/d/yyyy");
    EXPECT_EQ(NormaliseDateText(QStringLiteral("13.11.2004"), ftDate, false), QStringLiteral("11/13/2004"));
    EXPECT_EQ(NormaliseDateText(QStringLiteral("2004-11-13T08:30:00"), ftDateTime, false), QStringLiteral("11/13/2004 08:30:00"))
        << "ISO dates are read without the locale";
}

TEST_F(GlobalDates, IsoDateTimes)
{
    TDateTime value = 0;
    ASSERT_TRUE(ParseIsoDateTime(QStringLiteral("2004-11-13t08:30:15"), value));
    EXPECT_DOUBLE_EQ(value, EncodeDateTime(2004, 11, 13, 8, 30, 15, 0));
    ASSERT_TRUE(ParseIsoDateTime(QStringLiteral("2004-11-13T08:30:15.250"), value));
    EXPECT_DOUBLE_EQ(value, EncodeDateTime(2004, 11, 13, 8, 30, 15, 0)) << "a point before the fraction reads as none";
    for (const char* text : {"2004-11-13 08:30:15", "1800-01-01T00:00:00", "2004-13-01T00:00:00", "2004-11-13T"})
        EXPECT_FALSE(ParseIsoDateTime(QString::fromUtf8(text), value)) << text;
    EXPECT_THROW(ParseIsoDateTime(QStringLiteral("2004-02-30T00:00:00"), value), EConvertError);
    EXPECT_THROW(NormaliseDateText(QStringLiteral("2004-02-30T00:00:00"), ftDateTime, true), EConvertError);
}

TEST_F(GlobalDates, OrdinalSuffixes)
{
    const std::pair<int, const char*> days[] = {{1, "st."}, {21, "st."}, {31, "st."}, {2, "nd."}, {22, "nd."}, {3, "rd."},
                                                {23, "rd."}, {11, "th."}, {12, "th."}, {13, "th."}, {4, "th."}, {30, "th."}};
    for (auto [day, suffix] : days)
        EXPECT_EQ(S(OrdinalSuffix(EncodeDate(2012, 1, day))), suffix) << day;
    EXPECT_EQ(FormatDateWithOrdinal(QStringLiteral("d"), QStringLiteral("mmm"), QStringLiteral("yyyy"), EncodeDate(2012, 1, 22)),
              QStringLiteral("22nd. Jan 2012"));
    SetInterfaceLanguageCode(QStringLiteral("de"));
    EXPECT_EQ(OrdinalSuffix(EncodeDate(2012, 1, 1)), QString());
    EXPECT_EQ(FormatDateWithOrdinal(QStringLiteral("d"), QStringLiteral("mmmm"), QStringLiteral("yy"), EncodeDate(2012, 3, 1)),
              QStringLiteral("1 March 12"));
}
