#include "src/Shared/DebugOutput.h"
#include "src/Shared/TextUtils.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

TEST(TextUtils, HexAndBinaryTexts)
{
    struct Case { int value; const char* hex; const char* binary; };
    for (const Case c : {Case{0, "0", "0"}, Case{6, "6", "110"}, Case{255, "FF", "11111111"},
                         Case{-1, "FFFFFFFF", "11111111111111111111111111111111"},
                         Case{INT_MIN, "80000000", "10000000000000000000000000000000"}}) {
        EXPECT_EQ(IntToHexStr(c.value), QString(c.hex)) << c.value;
        EXPECT_EQ(IntToBinaryStr(c.value), QString(c.binary)) << c.value;
        EXPECT_EQ(HexStrToInt(c.hex), c.value) << c.hex;
    }
    EXPECT_EQ(HexStrToInt("ff"), 255);
    EXPECT_EQ(HexStrToInt("000000000001F"), 31);
}

TEST(TextUtils, MalformedHexadecimalRaisesTheConversionError)
{
    for (const char* bad : {"", "G1", "0x1F", "$1F", " 1F", "1F ", "-1", "1FFFFFFFF", "12.5", "ＦＦ"}) {
        try {
            HexStrToInt(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(bad)));
        }
    }
}

TEST(TextUtils, CharacterClassesAndCaseBits)
{
    EXPECT_TRUE(isDigit('7'));
    EXPECT_FALSE(isDigit(QChar(0x0663))); // an Arabic-Indic digit is not ASCII
    EXPECT_TRUE(isUpper('Q'));
    EXPECT_FALSE(isUpper(QChar(0xC9)));
    EXPECT_TRUE(isLower('q'));
    EXPECT_EQ(toUpper('a'), QChar('A'));
    EXPECT_EQ(toLower('A'), QChar('a'));
    EXPECT_EQ(toUpper('A'), QChar('A'));
    EXPECT_EQ(toUpper('1'), QChar(0x11)); // the bit is cleared whatever the character
}

TEST(TextUtils, StrippingAndFileNames)
{
    EXPECT_EQ(StripChars("a-b c-d", "- "), "abcd");
    EXPECT_EQ(StripChars("abc", ""), "abc");
    EXPECT_EQ(ValidateFileName("a.b/c:d"), "abc:d");
    EXPECT_EQ(ValidateFileName("x*?\\|<>\"y"), "xy");
}

TEST(TextUtils, PaddingNeverCuts)
{
    struct Case { const char* s; int length; QChar fill; int side; const char* result; };
    const Case cases[] = {
        {"ab", 5, '*', 2, "*ab**"}, {"ab", 5, '*', 0, "***ab"}, {"ab", 5, '*', 1, "ab***"},
        {"abcdef", 3, '*', 0, "abcdef"}, {"ab", 4, '\t', 0, "ab"}, {"ab", 0, '*', 0, "ab"},
        {"ab", 5, '*', 3, "ab"}, {"ab", 4, '-', 2, "-ab-"}, {"", 2, '0', 0, "00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadStr(c.s, c.length, c.fill, c.side), QString(c.result)) << c.s << " " << c.length << " " << c.side;
}

TEST(TextUtils, StartsMiddlesAndEnds)
{
    EXPECT_EQ(ReverseString("abc"), "cba");
    EXPECT_EQ(FillString(3, 'x'), "xxx");
    EXPECT_EQ(FillString(-2, 'x'), "");
    struct Case { const char* s; int n; const char* mid; const char* left; const char* right; };
    for (const Case c : {Case{"Paddock", 3, "ddock", "Pad", "ock"}, Case{"Paddock", 0, "Paddock", "", ""},
                         Case{"Paddock", 7, "k", "Paddock", "Paddock"}, Case{"Paddock", 8, "", "Paddock", "Paddock"},
                         Case{"Paddock", -1, "Paddock", "", ""}}) {
        EXPECT_EQ(Mid(c.s, c.n), QString(c.mid)) << c.n;
        EXPECT_EQ(Left(c.s, c.n), QString(c.left)) << c.n;
        EXPECT_EQ(Right(c.s, c.n), QString(c.right)) << c.n;
    }
}

TEST(TextUtils, SearchAndReplace)
{
    struct Case { const char* s; const char* find; const char* replace; bool whole; const char* result; };
    const Case cases[] = {
        {"cat catalog", "cat", "dog", true, "dog catalog"},
        {"cat catalog", "cat", "dog", false, "dog dogalog"},
        {"a_cat", "cat", "x", true, "a_x"},         // the underscore does not join words here
        {"ab", "a", "x", true, "ab"},
        {"abb", "b", "", false, "ab"},              // the search resumes one after a replaced occurrence
        {"Tom & Jerry", " & ", " && ", false, "Tom && Jerry"},
        {"aaa", "a", "b", false, "bbb"},
        {"abc", "", "x", false, "abc"},
        {"", "a", "x", false, ""},
        // Replacements that hold the search text further in end after the inserted text.
        {"a-a", "a", "aa", false, "aa-aa"},
        {"x", "x", "<x>", false, "<x>"},
        {"cat cat", "cat", "the cat", true, "the cat the cat"},
        {"ab", "ab", "abab", false, "abab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchAndReplace(c.s, c.find, c.replace, c.whole), QString(c.result))
            << c.s << " / " << c.find << " / " << c.replace;
}

TEST(TextUtils, WholeWords)
{
    struct Case { const char* word; const char* text; int start; bool cs; int pos; };
    const Case cases[] = {
        {"cat", "a_cat", 1, true, -1},
        {"cat", "cat", 1, true, 1},
        {"cat", "concat cat", 1, true, 8},
        {"CAT", "the cat", 1, false, 5},
        {"CAT", "the cat", 1, true, -1},
        {"ORDER BY", "SELECT * FROM T order by x", 1, false, 17},
        {"cat", "cat cat", 2, true, 5},
        {"cat", "cats", 1, true, -1},
        {"", "cat", 1, true, -1},
        {"cat", "cat", 0, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWordMatchPos(c.word, c.text, c.start, c.cs), c.pos) << c.word << " in " << c.text;

    struct Replace { const char* s; const char* old; const char* repl; bool cs; const char* result; };
    const Replace replaces[] = {
        {"Paddock.ID = Paddocks.ID", "ID", "Key", true, "Paddock.Key = Paddocks.Key"},
        {"a a_a a", "a", "b", true, "b a_a b"},
        {"aa a", "a", "a a", true, "aa a a"},
        {"x X", "x", "y", false, "y y"},
        {"abc", "", "y", false, "abc"},
    };
    for (const Replace& r : replaces)
        EXPECT_EQ(WordReplace(r.s, r.old, r.repl, r.cs), QString(r.result)) << r.s;
}

TEST(TextUtils, WordAtAPosition)
{
    struct Case { const char* s; int pos; bool brackets; const char* word; };
    const Case cases[] = {
        {"SELECT Field_1 FROM T", 10, false, "Field_1"},
        {"SELECT Field_1 FROM T", 8, false, "Field_1"},
        {"SELECT Field_1 FROM T", 7, false, "SELECT"}, // a blank: the word before it
        {"x [Crop Name].y", 5, true, "[Crop"},
        {"x [Crop].y", 5, true, "[Crop]"},
        {"x [Crop].y", 5, false, "Crop"},
        {"abc", 4, false, "abc"},   // just past the end: the word before
        {"abc", 9, false, ""},
        {"abc", 0, false, ""},
        {"", 1, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordAt(c.s, c.pos, c.brackets), QString(c.word)) << c.s << " @" << c.pos;
}

TEST(TextUtils, AttributeTexts)
{
    struct Case { const char* text; QStringList entries; };
    const Case cases[] = {
        {"a=\"1\" b=\"x y\"", {"a=1", "b=x y"}},
        {"a= \"x\"", {"=x"}},                 // a blank between "=" and the quote empties the name
        {"a=\" padded \"", {"a=padded"}},
        {"a=\"open", {}},                    // a value left open is dropped
        {"", {}},
        {"k=\"\"", {"k="}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.Add("stale");
        ParseStringAttributes(c.text, list);
        EXPECT_EQ(list.ToQStringList(), c.entries) << c.text;
    }
    for (const char* bad : {"a =\"1\"", "=\"1\"", "a=\"1\" =\"2\""}) {
        TStringList list;
        try {
            ParseStringAttributes(bad, list);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "No attribute name") << bad;
        }
    }
}

TEST(DebugOutput, TraceLinesReachTheDebugCategoryOnlyWhenSwitchedOn)
{
    static QStringList seen;
    seen.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& ctx, const QString& msg) {
        if (QLatin1String(ctx.category) == QLatin1String("tav.trace"))
            seen << msg;
    });
    SendDebug("hidden");
    QLoggingCategory::setFilterRules("tav.trace=true");
    SendDebug("shown");
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(seen, QStringList({"shown"}));
}
