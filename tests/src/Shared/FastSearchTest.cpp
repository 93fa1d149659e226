#include "src/Shared/FastSearch.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Plain searches to check the fast ones against: character by character, without case by the same
// upper-case form.
bool SameAt(const QString& s, int at, const QString& sub, bool cs)
{
    for (int j = 0; j < sub.size(); ++j)
        if (cs ? s[at + j] != sub[j] : UpCaseChar(s[at + j]) != UpCaseChar(sub[j]))
            return false;
    return true;
}

int PlainForward(const QString& s, const QString& sub, int start, bool cs)
{
    if (sub.isEmpty())
        return 0;
    for (int i = std::max(start, 1) - 1; i + sub.size() <= s.size(); ++i)
        if (SameAt(s, i, sub, cs))
            return i + 1;
    return 0;
}

int PlainBackward(const QString& s, const QString& sub, int start, bool cs)
{
    const int n = int(s.size()), m = int(sub.size());
    if (m == 0 || m > n)
        return 0;
    int p = (start <= 0 || start + m >= n) ? n - m + 1 : start;
    for (; p >= 1; --p)
        if (SameAt(s, p - 1, sub, cs))
            return p;
    return 0;
}

QString PlainReplace(const QString& s, const QString& find, const QString& repl, bool cs)
{
    if (s.isEmpty() || find.isEmpty())
        return QString();
    QString r;
    int i = 0;
    while (i < s.size()) {
        if (i + find.size() <= s.size() && SameAt(s, i, find, cs)) {
            r += repl;
            i += int(find.size());
        } else
            r += s[i++];
    }
    return r;
}

// Texts from a small alphabet so that partial and repeated matches are frequent, with letters whose
// case forms lie outside ASCII.
QString RandomText(QRandomGenerator& rng, int n)
{
    static const char16_t alphabet[] = {u'a', u'A', u'b', u'B', u'c', u' ', u'_', u'é', u'É', u'ſ', u's',
                                        u'S', u'ı', u'I', u'i', u'Σ', u'σ', u'ς', u'0', u'\u20AC'};
    QString s(n, Qt::Uninitialized);
    for (QChar& c : s)
        c = QChar(alphabet[rng.bounded(int(std::size(alphabet)))]);
    return s;
}

} // namespace

TEST(FastSearch, CharacterPositions)
{
    struct Case { const char* text; char c; int start; int cs; int nocase; };
    const Case cases[] = {
        {"Paddock", 'd', 1, 3, 3}, {"Paddock", 'd', 4, 4, 4}, {"Paddock", 'd', 5, 0, 0},
        {"Paddock", 'P', 1, 1, 1}, {"Paddock", 'p', 1, 0, 1}, {"Paddock", 'K', 1, 0, 7},
        {"Paddock", 'd', 8, 0, 0}, {"", 'd', 1, 0, 0}, {"Paddock", 'p', -3, 0, 1},
    };
    for (const Case& c : cases) {
        if (c.start >= 1) {
            EXPECT_EQ(FastCharPos(c.text, c.c, c.start), c.cs) << c.text << " " << c.c << " " << c.start;
        }
        EXPECT_EQ(FastCharPosNoCase(c.text, c.c, c.start), c.nocase) << c.text << " " << c.c << " " << c.start;
    }
}

TEST(FastSearch, MemoryBlocks)
{
    const char buffer[] = "SELECT * FROM Paddocks";
    const int n = int(sizeof buffer - 1);
    EXPECT_EQ(FastmemPos(buffer, "FROM", n, 4), buffer + 9);
    EXPECT_EQ(FastmemPos(buffer, "from", n, 4), nullptr);
    EXPECT_EQ(FastmemPosNC(buffer, "from", n, 4), buffer + 9);
    EXPECT_EQ(FastmemPosNC(buffer, "paddocks", n, 8), buffer + 14);
    EXPECT_EQ(FastmemPos(buffer, "x", n, 0), nullptr);
    EXPECT_EQ(FastmemPos(buffer, buffer, n, n + 1), nullptr);
    const char latin[] = "caf\xE9";
    EXPECT_EQ(FastmemPosNC(latin, "\xC9", 4, 1), latin + 3); // é and É are one letter
    char moved[8] = "abcdefg";
    FastCharMove(moved, moved + 2, 4); // overlapping ranges
    EXPECT_STREQ(moved, "ababcdg");
}

TEST(FastSearch, ForwardAndBackwardCases)
{
    struct Case { const char* source; const char* search; int start; int fwd; int fwdNoCase; int back; };
    const Case cases[] = {
        {"abcabc", "bc", 1, 2, 2, 0},     // backwards from 1: nothing begins there
        {"abcabc", "bc", 3, 5, 5, 2},
        {"abcabc", "BC", 1, 0, 2, 0},
        {"abcabc", "abc", 0, 1, 1, 4},     // start 0: backwards from the last possible position
        {"abcabc", "abc", 4, 4, 4, 4},
        {"abcabc", "abcabcd", 1, 0, 0, 0}, // longer than the source
        {"abcabc", "", 1, 0, 0, 0},
        {"", "a", 1, 0, 0, 0},
        {"aaaa", "aa", 2, 2, 2, 3},         // start + length reaches the end: from the last position
        {"aaaaa", "aa", 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        const QString s = c.source, f = c.search;
        const int n = int(s.size()), m = int(f.size());
        const int start = std::max(c.start, 1);
        EXPECT_EQ(FastPos(s, f, n, m, start), c.fwd) << c.source << " " << c.search << " " << c.start;
        EXPECT_EQ(FastPosNoCase(s, f, n, m, start), c.fwdNoCase) << c.source << " " << c.search;
        EXPECT_EQ(FastPosBack(s, f, n, m, c.start), c.back) << c.source << " " << c.search << " " << c.start;
        EXPECT_EQ(SmartPos(f, s, true, start, true), c.fwd) << c.source << " " << c.search;
        EXPECT_EQ(SmartPos(f, s, true, c.start, false), c.back) << c.source << " " << c.search;
    }
    // Lengths beyond the texts are cut to them; lengths shorter use only the start of the texts.
    EXPECT_EQ(FastPos("abcabc", "ca", 1000, 1000, 1), 3);
    EXPECT_EQ(FastPos("abcabc", "cab", 4, 2, 1), 3);
    EXPECT_EQ(FastPos("abcabc", "ca", 3, 2, 1), 0);
    EXPECT_EQ(FastPosBack("abcabc", "ab", 3, 2, 0), 1);
}

// The vector scans against the plain ones on random texts, at every alignment and near the ends.
TEST(FastSearch, AgreesWithAPlainScanOnRandomTexts)
{
    QRandomGenerator rng(1101);
    for (int round = 0; round < 3000; ++round) {
        const QString source = RandomText(rng, int(rng.bounded(0, 80)));
        QString search;
        if (!source.isEmpty() && rng.bounded(3) != 0) {
            const int at = int(rng.bounded(int(source.size())));
            search = source.mid(at, int(rng.bounded(1, 6)));
            if (rng.bounded(2))
                search = search.toUpper();
        } else
            search = RandomText(rng, int(rng.bounded(1, 4)));
        const int n = int(source.size()), m = int(search.size());
        const int start = int(rng.bounded(1, n + 3));
        const int backStart = int(rng.bounded(0, n + 3));
        for (bool cs : {true, false}) {
            EXPECT_EQ(cs ? FastPos(source, search, n, m, start) : FastPosNoCase(source, search, n, m, start),
                      PlainForward(source, search, start, cs))
                << qPrintable(source) << " / " << qPrintable(search) << " from " << start << " cs " << cs;
            EXPECT_EQ(cs ? FastPosBack(source, search, n, m, backStart) : FastPosBackNoCase(source, search, n, m, backStart),
                      PlainBackward(source, search, backStart, cs))
                << qPrintable(source) << " / " << qPrintable(search) << " back from " << backStart << " cs " << cs;
            EXPECT_EQ(FastReplace(source, search, QStringLiteral("<>"), cs), PlainReplace(source, search, "<>", cs))
                << qPrintable(source) << " / " << qPrintable(search) << " cs " << cs;
        }
    }
}

TEST(FastSearch, CaseRulesOutsideAscii)
{
    // Every character whose upper-case form is the same matches without case.
    EXPECT_EQ(FastPosNoCase("Straße", "STRASSE", 6, 7, 1), 0);
    EXPECT_EQ(FastPosNoCase("Crème", "CRÈME", 5, 5, 1), 1);
    EXPECT_EQ(FastPosNoCase("ſun", "SUN", 3, 3, 1), 1); // long s reads as S
    EXPECT_EQ(FastPosNoCase("ΣΙΣΥΦΟΣ and σισυφος", "σισυφοσ", 19, 7, 2), 13);
    EXPECT_EQ(FastCharPosNoCase("xyé", QChar(0xC9), 1), 3);
}

TEST(FastSearch, Replacing)
{
    struct Case { const char* source; const char* search; const char* replace; bool cs; const char* result; };
    const Case cases[] = {
        {"a.b.c", ".", "::", true, "a::b::c"},
        {"aaa", "a", "aa", true, "aaaaaa"},       // inserted text is not searched again
        {"SELECT x FROM t", "from", "IN", false, "SELECT x IN t"},
        {"SELECT x FROM t", "from", "IN", true, "SELECT x FROM t"},
        {"abc", "", "x", true, ""},
        {"", "a", "x", true, ""},
        {"abcabc", "abc", "", true, ""},
        {"xxxx", "xx", "y", true, "yy"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FastReplace(c.source, c.search, c.replace, c.cs), QString(c.result)) << c.source << " " << c.search;
    // A replacement many times longer than what it replaces grows the result as it goes.
    const QString many(10000, QLatin1Char('a'));
    const QString grown = FastReplace(many, "a", QString(50, QLatin1Char('b')), true);
    EXPECT_EQ(grown.size(), 500000);
    EXPECT_EQ(grown.count(QLatin1Char('b')), 500000);
}
