// Texts compared without case: the quick comparison answers as QString::compare without case does,
// for plain ASCII and for letters of other scripts.

#include "src/Platform/Rtl/SysUtils.h"

#include <gtest/gtest.h>

TEST(TextCompare, SameTextNoCaseAnswersAsTheUnicodeComparison)
{
    const std::pair<QString, QString> pairs[] = {
        {"ClientID", "clientid"}, {"ClientID", "CLIENTID"}, {"ClientID", "ClientIE"}, {"UserID", "User"},
        {"", ""}, {"a", ""}, {"@", "`"}, {"[", "{"}, {"^", "~"}, {"_a", "_A"}, {"a1", "A1"}, {"a1", "A2"},
        {QString::fromUtf16(u"\x212A" "elvin"), "kelvin"},  // the Kelvin sign folds to k
        {QString::fromUtf16(u"\x017F" "ort"), "Sort"},      // the long s folds to s
        {QString::fromUtf16(u"Caf\x00E9"), QString::fromUtf16(u"CAF\x00C9")},
        {QString::fromUtf16(u"Caf\x00E9"), "Cafe"},
        {QString::fromUtf16(u"\x0130"), "i"},              // a capital dotted I is not an i
        {QString::fromUtf16(u"\x0131"), "I"},              // nor a dotless i an I
    };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        const bool expected = a.compare(b, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(SameTextNoCase(a, b), expected);
        EXPECT_EQ(SameTextNoCase(b, a), expected);
        if (b.size() == b.toLatin1().size() && QString::fromLatin1(b.toLatin1()) == b) {
            const QByteArray latin1 = b.toLatin1();
            EXPECT_EQ(SameTextNoCase(a, QLatin1String(latin1)), expected);
        }
    }
}

// Lowering a text answers as QString::toLower, whether the text is plain ASCII or not.
TEST(TextCompare, AnsiLowerCaseAnswersAsTheUnicodeLowering)
{
    const QString texts[] = {"", "home", "Hill & Dale", "RIVER 12", "@[`{", "Z_a",
                             QString::fromUtf16(u"\x00C9COLE"), QString::fromUtf16(u"Stra\x00DF" "E"),
                             QString::fromUtf16(u"\x0130stanbul"), QString::fromUtf16(u"\x212A" "ELVIN")};
    for (const QString& text : texts)
        EXPECT_EQ(AnsiLowerCase(text), text.toLower()) << text.toStdString();
}
