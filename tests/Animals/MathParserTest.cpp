// The expression parser: values, syntax error codes and math errors over a table of texts, with a
// handler that knows the name x as 5.

#include "Animals/MathParser.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>
#include <vector>

namespace {

// Drives a TMathParser by setting its handlers and ParseString, calling Parse, then reading
// ParseFailed and ParseValue. A text ends in one of three ways: a value, a syntax error told to
// OnParseError, or a math error that only sets ParseFailed, for which this constant stands in the
// table. The table and name tests go through Evaluate, which installs both handlers; the last two
// tests use a bare parser, so there the fields alone tell the outcome.
constexpr int MathErr = -1; // failed without a syntax error event

struct Outcome {
    bool failed = false;
    long double value = 0;
    std::vector<int> errors; // every code the event was told, in order
    QStringList askedNames;
};

// Both handlers refer to the local out, so they hold only for this call; the next call replaces
// both before it parses. A parser used here must not be parsed directly afterwards without setting
// them again.
Outcome Evaluate(TMathParser& parser, const QString& text)
{
    Outcome out;
    // For a name other than x, found stays as the parser passed it in. The match is
    // case-sensitive: X is asked for but stays unknown, which the table expects as code 3.
    parser.OnGetVar = [&out](TMathParser*, const QString& name, long double& value, bool& found) {
        out.askedNames << name;
        if (name == QLatin1String("x")) {
            value = 5;
            found = true;
        }
    };
    parser.OnParseError = [&out](TMathParser*, int code) { out.errors.push_back(code); };
    parser.ParseString = text;
    parser.Parse();
    out.failed = parser.ParseFailed;
    out.value = parser.ParseValue;
    return out;
}

// Nested(2) gives ((42)). The table uses it on both sides of the depth limit: 12 pairs still give
// 42, 13 give code 1.
QString Nested(int pairs)
{
    return QString(pairs, QLatin1Char('(')) + QStringLiteral("42") + QString(pairs, QLatin1Char(')'));
}

} // namespace

TEST(MathParser, OutcomesOfTexts)
{
    struct Case {
        QString text;
        long double value; // when code is 0
        int code;          // 0 a value, MathErr a math error, else the syntax error code
    };
    // Rows that fix the grammar: 2^3^2 groups from the right, 2^9 = 512, while 17 MOD 7 MOD 2
    // groups from the left, 3 MOD 2 = 1 (from the right it would be 0). MOD rounds its operands
    // half to even: 7.5 becomes 8, leaving 0; 6.5 becomes 6, leaving 2; 0.4 becomes a zero
    // divisor. In "1/0 + )" the later syntax error is still told after the division by zero.
    const std::vector<Case> cases = {
        {QString(), 0, 3},
        {QStringLiteral("2+3*4"), 14, 0},
        {QStringLiteral("(2+3)*4"), 20, 0},
        {QStringLiteral("2^3^2"), 512, 0},
        {QStringLiteral("2^-1"), 0.5L, 0},
        {QStringLiteral("2 - -3"), 5, 0},
        {QStringLiteral("-(2+3)"), -5, 0},
        {QStringLiteral("-2^2"), 0, MathErr},
        {QStringLiteral("0^2"), 0, MathErr},
        {QStringLiteral("7 MOD 3"), 1, 0},
        {QStringLiteral("-7 MOD 3"), -1, 0},
        {QStringLiteral("7.5 MOD 2"), 0, 0},
        {QStringLiteral("6.5 MOD 4"), 2, 0},
        {QStringLiteral("7 MOD 0.4"), 0, MathErr},
        {QStringLiteral("7 MOD 3 * 2"), 2, 0},
        {QStringLiteral("2 * 7 MOD 3"), 0, 4},
        {QStringLiteral("10 / 4 MOD 3"), 0, 4},
        {QStringLiteral("(2 * 7) MOD 3"), 2, 0},
        {QStringLiteral("2 ^ 3 MOD 5"), 3, 0},
        {QStringLiteral("10 MOD 3 ^ 2"), 1, 0},
        {QStringLiteral("17 MOD 7 MOD 2"), 1, 0},
        {QStringLiteral("abs(-3)"), 3, 0},
        {QStringLiteral("AbS(-3)"), 3, 0},
        {QStringLiteral("round(2.5)"), 2, 0},
        {QStringLiteral("round(3.5)"), 4, 0},
        {QStringLiteral("round(-2.5)"), -2, 0},
        {QStringLiteral("trunc(-2.7)"), -2, 0},
        {QStringLiteral("sqr(3)"), 9, 0},
        {QStringLiteral("sqrt(16)"), 4, 0},
        {QStringLiteral("ln(1)"), 0, 0},
        {QStringLiteral("exp(0)"), 1, 0},
        {QStringLiteral("cos(0)+sin(0)+atan(0)"), 1, 0},
        {QStringLiteral("round(2E9)"), 0, MathErr},
        {QStringLiteral("trunc(-2E9)"), 0, MathErr},
        {QStringLiteral("sqrt(-1)"), 0, MathErr},
        {QStringLiteral("ln(0)"), 0, MathErr},
        {QStringLiteral("exp(20000)"), 0, MathErr},
        {QStringLiteral("sin(1E19)"), 0, MathErr},
        {QStringLiteral("1/0"), 0, MathErr},
        {QStringLiteral("1.5E2"), 150, 0},
        {QStringLiteral("2e-3"), 0.002L, 0},
        {QStringLiteral(".5+1"), 1.5L, 0},
        {QStringLiteral("5.*2"), 10, 0},
        {QStringLiteral("2+1E"), 0, 7},
        {QStringLiteral("1E"), 0, 3},
        {QStringLiteral("1E12345"), 0, 4},
        {QStringLiteral("1.2.3"), 0, 4},
        {QStringLiteral("."), 0, 3},
        {QStringLiteral("2 3"), 0, 4},
        {QStringLiteral("2)"), 0, 4},
        {QStringLiteral("(2"), 0, 6},
        {QStringLiteral("2*(3"), 0, 6},
        {QStringLiteral("abs(2"), 0, 6},
        {QStringLiteral("ABS 2"), 0, 5},
        {QStringLiteral("--2"), 0, 3},
        {QStringLiteral("2 + !"), 0, MathErr},
        {QStringLiteral("!"), 0, MathErr},
        {QStringLiteral("2\t+1"), 0, 4},
        {QStringLiteral("2 + _"), 0, 3},
        {QStringLiteral("x*2"), 10, 0},
        {QStringLiteral("X*2"), 0, 3},
        {QStringLiteral("mod"), 0, 3},
        {QStringLiteral("1/0 + )"), 0, 3},
        {Nested(12), 42, 0},
        {Nested(13), 0, 1},
    };
    // One parser serves every row, so a row that follows a failing one also checks that the
    // failure was cleared.
    TMathParser parser;
    for (const Case& c : cases) {
        const Outcome out = Evaluate(parser, c.text);
        const std::string name = "text \"" + c.text.toStdString() + "\"";
        if (c.code == 0) {
            EXPECT_FALSE(out.failed) << name;
            // The tolerance is relative above 1 and absolute below it: 5.12e-10 for 512, 1e-12 for
            // 0.002.
            EXPECT_NEAR(double(out.value), double(c.value), 1e-12 * std::max(1.0, std::fabs(double(c.value)))) << name;
            EXPECT_TRUE(out.errors.empty()) << name;
        } else {
            EXPECT_TRUE(out.failed) << name;
            // A failure must leave 0, not a partly computed result.
            EXPECT_EQ(double(out.value), 0.0) << name;
            // Comparing the whole list checks that a syntax error is told exactly once and a math
            // error not at all.
            const std::vector<int> told = c.code == MathErr ? std::vector<int>{} : std::vector<int>{c.code};
            EXPECT_EQ(out.errors, told) << name;
        }
    }
}

// Names go to the handler as written, never when they are a function name or MOD; a name that a
// function name begins is still a name.
TEST(MathParser, NamesAskedOfTheHandler)
{
    TMathParser parser;
    struct Case {
        QString text;
        QStringList asked;
    };
    // Only the names asked are compared, so a text that fails, such as X*2, still counts.
    for (const Case& c : {Case{QStringLiteral("X*2"), {QStringLiteral("X")}}, Case{QStringLiteral("abs2"), {QStringLiteral("abs2")}},
                          Case{QStringLiteral("mod"), {}}, Case{QStringLiteral("Sqrt(x) + x_1"), {QStringLiteral("x"), QStringLiteral("x_1")}},
                          Case{QStringLiteral("round(x)"), {QStringLiteral("x")}}})
        EXPECT_EQ(Evaluate(parser, c.text).askedNames, c.asked) << c.text.toStdString();
}

// Without a handler a name is a bad token; each Parse starts afresh, so a failure does not carry over
// and a changed text is read anew.
TEST(MathParser, EachParseStartsAfresh)
{
    TMathParser parser;
    parser.ParseString = QStringLiteral("x+1");
    parser.Parse();
    EXPECT_TRUE(parser.ParseFailed);
    EXPECT_EQ(double(parser.ParseValue), 0.0);

    parser.ParseString = QStringLiteral("1/0");
    parser.Parse();
    EXPECT_TRUE(parser.ParseFailed);
    parser.ParseString = QStringLiteral("  (1 + 2) * 3  ");
    parser.Parse();
    EXPECT_FALSE(parser.ParseFailed);
    EXPECT_EQ(double(parser.ParseValue), 9.0);
    // Parsing the unchanged text again must start from its beginning and give 9 once more.
    parser.Parse();
    EXPECT_EQ(double(parser.ParseValue), 9.0);
}

// Literals read with a point whatever the program's locale.
TEST(MathParser, PointIsTheDecimalSeparatorInEveryLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Where this locale is not installed, setlocale returns null and changes nothing; the Qt
    // default set above is German all the same.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    TMathParser parser;
    parser.ParseString = QStringLiteral("1.25*4");
    parser.Parse();
    // Both locales are put back before the checks, so later tests do not run under German rules.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(saved);
    EXPECT_FALSE(parser.ParseFailed);
    // A conversion that follows a decimal-comma locale, as strtod does, would stop at the point
    // and read 1, giving 4 instead of 5.
    EXPECT_EQ(double(parser.ParseValue), 5.0);
}
