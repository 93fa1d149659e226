// Tokeniser of Access SQL texts: literals, comments, bracketed names, parameters and date literals are
// recognised once here, so that the parser and the writer never look at raw text again.

#include "src/Platform/Data/AccessSqlTree.h"

#include "src/Platform/Rtl/DateTime.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace AccessSql::Tree {

bool Token::WordEquals(const char* word) const
{
    const qsizetype n = Text.size();
    const QChar* d = Text.constData();
    qsizetype i = 0;
    for (; word[i]; ++i) {
        if (i == n)
            return false;
        const char16_t c = d[i].unicode();
        if (c >= 0x80)
            return WordFolded(word); // a letter outside ASCII may fold to one of the keyword's
        if (AsciiLower(c) != AsciiLower(char16_t(uchar(word[i]))))
            return false;
    }
    return i == n;
}

bool Token::SymbolEquals(const char* symbol) const
{
    const qsizetype n = Text.size();
    const QChar* d = Text.constData();
    qsizetype i = 0;
    for (; symbol[i]; ++i)
        if (i == n || d[i].unicode() != char16_t(uchar(symbol[i])))
            return false;
    return i == n;
}

bool Token::WordFolded(const char* word) const
{
    return Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

namespace {

// The reserved words, sorted.
const char* const ReservedWords[] = {
    "ALL",      "ALTER",   "AND",    "AS",        "ASC",     "BETWEEN",   "BY",         "CASE",
    "CONSTRAINT", "CREATE", "DELETE", "DESC",     "DISTINCT", "DISTINCTROW", "DROP",    "ELSE",
    "END",      "EQV",     "EXISTS", "FALSE",     "FROM",    "FULL",      "GROUP",      "HAVING",
    "IMP",      "IN",      "INDEX",  "INNER",     "INSERT",  "INTO",      "IS",         "JOIN",
    "KEY",      "LEFT",    "LIKE",   "MOD",       "NOT",     "NULL",      "ON",         "OR",
    "ORDER",    "OUTER",   "PARAMETERS", "PERCENT", "PIVOT", "PRIMARY",   "RIGHT",      "SELECT",
    "SET",      "TABLE",   "THEN",   "TOP",       "TRANSFORM", "TRUE",    "UNION",      "UPDATE",
    "VALUES",   "WHEN",    "WHERE",  "XOR",
};
constexpr qsizetype LongestReservedWord = 11;
constexpr int ReservedWordCount = int(std::size(ReservedWords));

// The index in ReservedWords of the upper-case ASCII word of n letters, or -1: only the words of its
// first letter are compared.
int FindReservedWord(const char* upper, qsizetype n)
{
    struct TIndex {
        // The words of each first letter, and (bit n) whether one of them has n letters.
        std::array<std::pair<int, int>, 26> ByLetter{};
        std::array<unsigned, 26> LengthsOfLetter{};
        std::array<size_t, ReservedWordCount> Lengths{};
    };
    static const TIndex index = [] {
        TIndex x;
        for (int i = 0; i < ReservedWordCount; ++i) {
            const size_t letter = size_t(ReservedWords[i][0] - 'A');
            auto& [first, end] = x.ByLetter[letter];
            if (end == 0)
                first = i;
            end = i + 1;
            x.Lengths[size_t(i)] = std::strlen(ReservedWords[i]);
            x.LengthsOfLetter[letter] |= 1u << x.Lengths[size_t(i)];
        }
        return x;
    }();
    if (n == 0 || n > LongestReservedWord || upper[0] < 'A' || upper[0] > 'Z')
        return -1;
    const size_t letter = size_t(upper[0] - 'A');
    if ((index.LengthsOfLetter[letter] >> n & 1u) == 0)
        return -1;
    const auto [first, end] = index.ByLetter[letter];
    for (int i = first; i < end; ++i)
        if (index.Lengths[size_t(i)] == size_t(n) && std::memcmp(ReservedWords[i], upper, size_t(n)) == 0)
            return i;
    return -1;
}

// The index in ReservedWords of the plain ASCII word of n letters, digits and "_" at d, compared
// without case, or -1; exact tells whether it is written as the reserved word is (in upper case).
int FindReservedWordIn(const char16_t* d, qsizetype n, bool& exact)
{
    // The reserved words of each first letter and length (no more than four share both).
    struct TWords {
        unsigned char Count = 0;
        std::array<unsigned char, 4> Index{};
    };
    using TIndex = std::array<std::array<TWords, LongestReservedWord + 1>, 26>;
    static const TIndex index = [] {
        TIndex x{};
        for (int i = 0; i < ReservedWordCount; ++i) {
            TWords& words = x[size_t(ReservedWords[i][0] - 'A')][std::strlen(ReservedWords[i])];
            Q_ASSERT(words.Count < words.Index.size());
            words.Index[words.Count++] = uchar(i);
        }
        return x;
    }();
    exact = false;
    const char16_t c = d[0];
    const char16_t letter = c >= u'a' ? char16_t(c - 32) : c;
    if (n > LongestReservedWord || letter < u'A' || letter > u'Z')
        return -1;
    const TWords& words = index[size_t(letter - u'A')][size_t(n)];
    for (int m = 0; m < words.Count; ++m) {
        const int i = words.Index[size_t(m)];
        const char* w = ReservedWords[i];
        bool same = true, upper = true;
        for (qsizetype k = 0; k < n && same; ++k) {
            const char16_t u = d[k];
            upper = upper && u == char16_t(uchar(w[k]));
            same = (u >= u'a' && u <= u'z' ? char16_t(u - 32) : u) == char16_t(uchar(w[k]));
        }
        if (same) {
            exact = upper;
            return i;
        }
    }
    return -1;
}

// The operator that a reserved word is, as WordOp tells it of a token that spells it.
TokOp ReservedWordOp(int index)
{
    static const std::array<TokOp, ReservedWordCount> ops = [] {
        std::array<TokOp, ReservedWordCount> all{};
        const std::pair<const char*, TokOp> words[] = {
            {"OR", TokOp::Or},   {"IS", TokOp::Is},   {"IN", TokOp::In},   {"AND", TokOp::And},
            {"NOT", TokOp::Not}, {"MOD", TokOp::Mod}, {"IMP", TokOp::Imp}, {"EQV", TokOp::Eqv},
            {"XOR", TokOp::Xor}, {"LIKE", TokOp::Like}, {"BETWEEN", TokOp::Between},
        };
        for (int i = 0; i < ReservedWordCount; ++i)
            for (const auto& [word, op] : words)
                if (std::strcmp(ReservedWords[i], word) == 0)
                    all[size_t(i)] = op;
        return all;
    }();
    return ops[size_t(index)];
}

// The text of a reserved word written in upper case, shared by every token that spells it so.
const QString& ReservedWordText(int index)
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> all;
        for (const char* w : ReservedWords)
            all.push_back(QString::fromLatin1(w));
        return all;
    }();
    return texts[size_t(index)];
}

} // namespace

bool IsReservedWord(const QString& word)
{
    const qsizetype n = word.size();
    if (n == 0 || n > LongestReservedWord) {
        // Only a letter outside ASCII could upper-case to a shorter or longer reserved word.
        bool ascii = true;
        for (const QChar c : word)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            return false;
    }
    char upper[LongestReservedWord + 1];
    const QChar* d = word.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c >= 0x80 || i >= LongestReservedWord) {
            static const QSet<QString> set = [] {
                QSet<QString> all;
                for (const char* w : ReservedWords)
                    all.insert(QString::fromLatin1(w));
                return all;
            }();
            return set.contains(word.toUpper());
        }
        upper[i] = char(c >= u'a' && c <= u'z' ? c - 32 : c);
    }
    return FindReservedWord(upper, n) >= 0;
}

void FailAt(const QString& text, int pos, const QString& what)
{
    const QString near = text.mid(pos, 30).simplified();
    throw EAccessSqlError(QStringLiteral("Access SQL: %1 at position %2%3")
                              .arg(what)
                              .arg(pos + 1)
                              .arg(near.isEmpty() ? QString() : QStringLiteral(" near \"%1\"").arg(near)));
}

namespace {

inline bool IsWordStart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
    return c.isLetter();
}

// Each ASCII character of a word upper-cased (letters, digits and "_"), and 0 for the others.
constexpr std::array<char, 128> WordCharUpper = [] {
    std::array<char, 128> t{};
    for (int c = 0; c < 128; ++c) {
        if (c >= 'a' && c <= 'z')
            t[size_t(c)] = char(c - 32);
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            t[size_t(c)] = char(c);
    }
    return t;
}();

inline bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
    return c.isLetterOrNumber();
}

// A symbol token: its text, shared by every token of the symbol, and its operator.
struct TSymbol {
    QString Text;
    TokOp Op = TokOp::None;
};

// The symbol of one character, or of two when second is not 0 (<=, >=, <>, !=); null when there is
// none.
[[gnu::always_inline]] inline const TSymbol* FindSymbol(char16_t first, char16_t second)
{
    struct TTable {
        std::array<TSymbol, 128> Single;
        TSymbol LessEqual, GreaterEqual, NotEqual, BangEqual;
    };
    static const TTable table = [] {
        TTable t;
        const std::pair<char, TokOp> singles[] = {
            {'=', TokOp::Compare}, {'<', TokOp::Compare}, {'>', TokOp::Compare}, {'+', TokOp::Plus},
            {'-', TokOp::Minus},   {'*', TokOp::Star},    {'/', TokOp::Slash},   {'\\', TokOp::Backslash},
            {'^', TokOp::Caret},   {'&', TokOp::Amp},     {'(', TokOp::None},    {')', TokOp::None},
            {',', TokOp::None},    {'.', TokOp::None},    {';', TokOp::None},    {'!', TokOp::None},
        };
        for (const auto& [c, op] : singles)
            t.Single[size_t(c)] = {QString(QLatin1Char(c)), op};
        t.LessEqual = {QStringLiteral("<="), TokOp::Compare};
        t.GreaterEqual = {QStringLiteral(">="), TokOp::Compare};
        t.NotEqual = {QStringLiteral("<>"), TokOp::Compare};
        t.BangEqual = {QStringLiteral("!="), TokOp::Compare};
        return t;
    }();
    if (second == 0) {
        if (first >= 128 || table.Single[first].Text.isNull())
            return nullptr;
        return &table.Single[first];
    }
    if (first == u'<' && second == u'=')
        return &table.LessEqual;
    if (first == u'>' && second == u'=')
        return &table.GreaterEqual;
    if (first == u'<' && second == u'>')
        return &table.NotEqual;
    if (first == u'!' && second == u'=')
        return &table.BangEqual;
    return nullptr;
}

// Year of a literal written with two digits, as Access reads it: 00 to 29 this century, 30 to 99 the
// last.
int FullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

int MonthOfName(const QString& name)
{
    static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString n = name.left(3).toLower();
    if (name.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i)
        if (n == QLatin1String(names[i]))
            return i + 1;
    return 0;
}

bool ParseTimePart(const QString& text, double& value)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2}))?\\s*(am|pm|a|p)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hourOnly(QStringLiteral("^(\\d{1,2})\\s*(am|pm|a|p)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    int h = 0, n = 0, s = 0;
    QString ampm;
    auto m = re.match(text);
    if (m.hasMatch()) {
        h = m.captured(1).toInt();
        n = m.captured(2).toInt();
        s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        ampm = m.captured(4).toLower();
    } else {
        auto m2 = hourOnly.match(text);
        if (!m2.hasMatch())
            return false;
        h = m2.captured(1).toInt();
        ampm = m2.captured(2).toLower();
    }
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return false;
        if (ampm.startsWith(QLatin1Char('p')))
            h = h == 12 ? 12 : h + 12;
        else if (h == 12)
            h = 0;
    }
    TDateTime t = 0;
    if (!TryEncodeTime(h, n, s, 0, t))
        return false;
    value = t;
    return true;
}

bool ParseDatePart(const QString& text, int& y, int& m, int& d)
{
    // m/d/yyyy, m-d-yyyy, m/d/yy, m/d (this year); yyyy-m-d, yyyy/m/d; d-mmm-yyyy, mmm d yyyy
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,4})[/\\-.](\\d{1,2})(?:[/\\-.](\\d{1,4}))?$"));
    static const QRegularExpression named1(QStringLiteral("^(\\d{1,2})[\\s\\-/]+([A-Za-z]{3,})[\\s\\-/,]+(\\d{2,4})$"));
    static const QRegularExpression named2(QStringLiteral("^([A-Za-z]{3,})[\\s\\-/]+(\\d{1,2})[\\s,\\-/]+(\\d{2,4})$"));
    auto mm = numeric.match(text);
    if (mm.hasMatch()) {
        const QString a = mm.captured(1), b = mm.captured(2), c = mm.captured(3);
        if (a.size() > 2) { // year first
            if (c.isEmpty())
                return false;
            y = a.toInt();
            m = b.toInt();
            d = c.toInt();
        } else {
            m = a.toInt();
            d = b.toInt();
            if (c.isEmpty()) {
                int cy, cm, cd;
                DecodeDate(::Date(), cy, cm, cd);
                y = cy;
            } else {
                y = FullYear(c.toInt(), int(c.size()));
            }
        }
        return true;
    }
    auto n1 = named1.match(text);
    if (n1.hasMatch()) {
        d = n1.captured(1).toInt();
        m = MonthOfName(n1.captured(2));
        y = FullYear(n1.captured(3).toInt(), int(n1.captured(3).size()));
        return m > 0;
    }
    auto n2 = named2.match(text);
    if (n2.hasMatch()) {
        m = MonthOfName(n2.captured(1));
        d = n2.captured(2).toInt();
        y = FullYear(n2.captured(3).toInt(), int(n2.captured(3).size()));
        return m > 0;
    }
    return false;
}

} // namespace

bool ParseDateLiteral(const QString& literal, double& value)
{
    const QString text = literal.simplified();
    if (text.isEmpty())
        return false;
    // A date, a time, or a date, a blank and a time.
    double timeValue = 0;
    if (ParseTimePart(text, timeValue)) {
        value = timeValue;
        return true;
    }
    // A date, or a date, a blank and a time: the time is the shortest tail that reads as one.
    QString datePart = text;
    for (int i = int(text.size()) - 1; i > 0; --i) {
        if (text.at(i) == QLatin1Char(' ') && ParseTimePart(text.mid(i + 1), timeValue)) {
            datePart = text.left(i).trimmed();
            break;
        }
    }
    int y = 0, m = 0, d = 0;
    if (!ParseDatePart(datePart, y, m, d))
        return false;
    TDateTime date = 0;
    if (!TryEncodeDate(y, m, d, date))
        return false;
    value = date >= 0 ? date + timeValue : date - timeValue;
    return true;
}

namespace {

// The operator of a word token, as Token::IsWord tells it. Every operator word has 2, 3, 4 or 7
// letters, and no word of another length folds to one of them.
TokOp WordOp(const Token& t)
{
    auto first = [&](std::initializer_list<std::pair<const char*, TokOp>> words) {
        for (const auto& [word, op] : words)
            if (t.IsWord(word))
                return op;
        return TokOp::None;
    };
    switch (t.Text.size()) {
    case 2:
        return first({{"OR", TokOp::Or}, {"IS", TokOp::Is}, {"IN", TokOp::In}});
    case 3:
        return first({{"AND", TokOp::And}, {"NOT", TokOp::Not}, {"MOD", TokOp::Mod}, {"IMP", TokOp::Imp},
                      {"EQV", TokOp::Eqv}, {"XOR", TokOp::Xor}});
    case 4:
        return first({{"LIKE", TokOp::Like}});
    case 7:
        return first({{"BETWEEN", TokOp::Between}});
    default:
        return TokOp::None;
    }
}

// The part of the text as a string that views it without a copy (see Tokenize).
[[gnu::always_inline]] inline QString Slice(const QString& text, int pos, int length)
{
    if (length <= 0)
        return text.mid(pos, length);
    // As QString::fromRawData, built here without a call.
    return QString(QStringPrivate(nullptr, const_cast<char16_t*>(reinterpret_cast<const char16_t*>(text.constData())) + pos, length));
}

} // namespace

std::vector<Token> Tokenize(const QString& text)
{
    std::vector<Token> tokens;
    Tokenize(text, tokens);
    return tokens;
}

namespace {

// The end of the run of plain ASCII letters, digits and "_" from j, before n.
inline int AsciiWordEnd(const char16_t* d, int j, int n)
{
#if defined(__SSE2__)
    // Eight characters at a time while the text has them.
    const __m128i before0 = _mm_set1_epi16(u'0' - 1), after9 = _mm_set1_epi16(u'9' + 1);
    const __m128i beforeA = _mm_set1_epi16(u'a' - 1), afterZ = _mm_set1_epi16(u'z' + 1);
    const __m128i lowerBit = _mm_set1_epi16(0x20), underscore = _mm_set1_epi16(u'_');
    while (n - j >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j));
        // Units from 0x8000 up compare as negative: none of them is taken.
        const __m128i lower = _mm_or_si128(v, lowerBit);
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(lower, beforeA), _mm_cmplt_epi16(lower, afterZ));
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi16(v, before0), _mm_cmplt_epi16(v, after9));
        const __m128i word = _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi16(v, underscore));
        const unsigned mask = unsigned(_mm_movemask_epi8(word));
        if (mask != 0xFFFF)
            return j + std::countr_one(mask) / 2;
        j += 8;
    }
#endif
    while (j < n && d[j] < 0x80 && WordCharUpper[d[j]] != 0)
        ++j;
    return j;
}

} // namespace

void Tokenize(const QString& text, std::vector<Token>& tokens)
{
    tokens.clear();
    const int n = int(text.size());
    tokens.reserve(size_t(n / 4 + 2));
    int i = 0;
    auto push = [&](TokKind kind, QString&& t, int pos) -> Token& {
        Token& tok = tokens.emplace_back();
        tok.Kind = kind;
        tok.Text = std::move(t);
        tok.Pos = pos;
        return tok;
    };
    // The word at i, which starts with a letter or "_".
    auto readWord = [&] {
        const int start = i;
        const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
        // Plain ASCII letters, digits and "_" are passed in a loop of their own; a letter or digit
        // outside ASCII makes the rest of the word be read by the loop after it.
        int j = AsciiWordEnd(d, i + 1, n);
        bool ascii = d[i] < 0x80;
        if (!ascii || (j < n && d[j] >= 0x80)) {
            for (; j < n; ++j) {
                const char16_t u = d[j];
                if (u >= 0x80) {
                    if (!QChar(u).isLetterOrNumber())
                        break;
                    ascii = false;
                    continue;
                }
                if (WordCharUpper[u] == 0)
                    break;
            }
        }
        i = j;
        if (!ascii) {
            Token& word = push(TokKind::Word, Slice(text, start, j - start), start);
            word.Op = WordOp(word);
            word.Reserved = IsReservedWord(word.Text);
            return;
        }
        bool upper = false;
        const int reserved = FindReservedWordIn(d + start, j - start, upper);
        // A keyword written in upper case, as most are, shares one text.
        Token& word = push(TokKind::Word, upper ? QString(ReservedWordText(reserved)) : Slice(text, start, j - start), start);
        if (reserved >= 0) {
            word.Op = ReservedWordOp(reserved);
            word.Reserved = true;
        } else {
            word.PlainName = true;
        }
    };
    while (i < n) {
        const QChar c = text.at(i);
        if (c.unicode() == u' ' || c.isSpace()) {
            ++i;
            continue;
        }
        // Names and keywords first, as most tokens are: no other token starts with a letter or "_"
        // (a digit outside ASCII starts a number, and is no letter).
        if (const char16_t u = c.unicode(); u < 0x80 ? WordCharUpper[u] != 0 && (u < u'0' || u > u'9') : c.isLetter()) {
            readWord();
            continue;
        }
        const int start = i;
        // Comments: -- to the end of the line, /* ... */
        if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n') && text.at(i) != QLatin1Char('\r'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                FailAt(text, start, QStringLiteral("comment without its closing */"));
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // The value is taken in runs up to each doubled quote.
            QString value;
            ++i;
            int run = i;
            bool closed = false;
            while (i < n) {
                const QChar ch = text.at(i);
                if (ch == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {
                        value += QStringView(text).mid(run, i + 1 - run);
                        i += 2;
                        run = i;
                        continue;
                    }
                    if (value.isEmpty()) {
                        if (i > run)
                            value = Slice(text, run, i - run);
                    } else {
                        value += QStringView(text).mid(run, i - run);
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                FailAt(text, start, QStringLiteral("text literal without its closing quote"));
            push(TokKind::String, std::move(value), start);
            continue;
        }
        if (c == QLatin1Char('[')) {
            int end = text.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                FailAt(text, start, QStringLiteral("name without its closing bracket"));
            if (end + 1 < n && text.at(end + 1) == QLatin1Char(']')) {
                // A closing bracket inside a name is written twice.
                QString name;
                int from = i + 1;
                while (end >= 0 && end + 1 < n && text.at(end + 1) == QLatin1Char(']')) {
                    name += text.mid(from, end - from + 1);
                    from = end + 2;
                    end = text.indexOf(QLatin1Char(']'), from);
                }
                if (end < 0)
                    FailAt(text, start, QStringLiteral("name without its closing bracket"));
                push(TokKind::Bracket, QString(name + text.mid(from, end - from)), start);
                i = end + 1;
                continue;
            }
            push(TokKind::Bracket, Slice(text, i + 1, end - i - 1), start);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const int end = text.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                FailAt(text, start, QStringLiteral("date literal without its closing #"));
            double v = 0;
            if (!ParseDateLiteral(text.mid(i + 1, end - i - 1), v))
                FailAt(text, start, QStringLiteral("date literal that is not a date"));
            push(TokKind::Date, Slice(text, i, end - i + 1), start).Value = v;
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && IsWordChar(text.at(i + 1))) {
            int j = i + 1;
            while (j < n && IsWordChar(text.at(j)))
                ++j;
            push(TokKind::Param, Slice(text, i + 1, j - i - 1), start);
            i = j;
            continue;
        }
        auto afterName = [&] {
            return !tokens.empty()
                && (tokens.back().Kind == TokKind::Word || tokens.back().Kind == TokKind::Bracket
                    || tokens.back().IsSymbol(")"));
        };
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text.at(i + 1).isDigit() && !afterName())) {
            int j = i;
            while (j < n && text.at(j).isDigit())
                ++j;
            if (j < n && text.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && text.at(j).isDigit())
                    ++j;
            }
            if (j < n && (text.at(j) == QLatin1Char('e') || text.at(j) == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && text.at(k).isDigit()) {
                    while (k < n && text.at(k).isDigit())
                        ++k;
                    j = k;
                }
            }
            if (j < n && IsWordStart(text.at(j))) {
                // A name that starts with digits (Access allows them in brackets only, but
                // table names such as 2ndCrop occur bare in old texts).
                while (j < n && IsWordChar(text.at(j)))
                    ++j;
                Token& word = push(TokKind::Word, Slice(text, i, j - i), start);
                word.Op = WordOp(word);
                word.Reserved = IsReservedWord(word.Text);
                i = j;
                continue;
            }
            push(TokKind::Number, Slice(text, i, j - i), start);
            i = j;
            continue;
        }
        const char16_t second = i + 1 < n ? text.at(i + 1).unicode() : 0;
        const TSymbol* symbol = nullptr;
        if ((c == QLatin1Char('<') && (second == u'=' || second == u'>')) || (c == QLatin1Char('>') && second == u'=')
            || (c == QLatin1Char('!') && second == u'=')) {
            symbol = FindSymbol(c.unicode(), second);
            i += 2;
        } else if ((symbol = FindSymbol(c.unicode(), 0))) {
            ++i;
        }
        if (symbol) {
            push(TokKind::Symbol, QString(symbol->Text), start).Op = symbol->Op;
            continue;
        }
        FailAt(text, start, QStringLiteral("unexpected character '%1'").arg(c));
    }
    push(TokKind::End, QString(), n);
}

} // namespace AccessSql::Tree
