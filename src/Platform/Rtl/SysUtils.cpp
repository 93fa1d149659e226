/*
 * Converts between texts and numbers, dates and times, and handles ASCII and Unicode case, 1-based
 * substrings, quoting, pictures such as "#,##0.00" and file names. Most conversions from text rest
 * on a Try function that returns false and leaves the caller's variable alone; the plain variant
 * raises EConvertError and the Def variant returns a default. Formatting a double goes through
 * Decimal: ToDecimal extracts the digits, RoundDecimal rounds them as text, and FixedText or
 * ApplyPicture lays them out. The number, money and date routines read separators, names and
 * layouts from the shared FormatSettings at the time of the call, so the same input can give
 * another result after a settings change.
 */
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Rtl/Currency.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

// --- Text -------------------------------------------------------------------------------------------

QString Trim(const QString& s)
{
    // The test is on the code unit, so tabs, line breaks and other control characters go together
    // with blanks, while a no-break space (U+00A0) stays. In a text of blanks alone b reaches e,
    // the second loop does not run and the result is empty.
    int b = 0, e = int(s.size());
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

QString TrimLeft(const QString& s)
{
    int b = 0;
    while (b < s.size() && s[b].unicode() <= ' ')
        ++b;
    return s.mid(b);
}

QString TrimRight(const QString& s)
{
    int e = int(s.size());
    while (e > 0 && s[e - 1].unicode() <= ' ')
        --e;
    return s.left(e);
}

// Changes a to z only; accented and non-Latin letters stay as they are. AnsiUpperCase is the one
// that uses the Unicode tables.
QString UpperCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    return r;
}

QString LowerCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return r;
}

QString AnsiUpperCase(const QString& s) { return s.toUpper(); }
// As QString::toLower; a text of plain ASCII (names and keys nearly always are) is lowered here without
// the Unicode tables, and one without capitals is given back without a copy.
QString AnsiLowerCase(const QString& s)
{
    const QChar* from = s.constData();
    const qsizetype size = s.size();
    bool upper = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = from[i].unicode();
        // One character outside ASCII sends the whole text to Qt. The second loop below can
        // therefore add a fixed offset, because this pass has shown that each character is ASCII.
        if (c >= 0x80)
            return s.toLower();
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    if (!upper)
        return s;
    QString lowered(size, Qt::Uninitialized);
    QChar* to = lowered.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = from[i].unicode();
        to[i] = QChar(c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c);
    }
    return lowered;
}

// Compares code units and takes no account of the locale, so "Z" comes before "a".
int CompareStr(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

// Folds ASCII letters alone, so "é" and "É" differ here though AnsiSameText holds them equal.
// Folding to capitals also fixes the order of the characters between the two alphabets: "_" (0x5F)
// sorts after every letter, where folding to small letters would put it before them.
int CompareText(const QString& a, const QString& b)
{
    return QString::compare(UpperCase(a), UpperCase(b), Qt::CaseSensitive);
}

// The locale's order, with texts that the locale holds equal but that differ (characters the
// collation ignores) put in the order of their characters, so that only equal texts compare equal.
int AnsiCompareText(const QString& a, const QString& b)
{
    const QString la = a.toLower(), lb = b.toLower();
    const int c = QString::localeAwareCompare(la, lb);
    return c != 0 ? c : QString::compare(la, lb, Qt::CaseSensitive);
}

// Like AnsiCompareText but with case kept: when the locale calls two differing texts equal, the
// character order decides, so a result of 0 means identical texts.
int AnsiCompareStr(const QString& a, const QString& b)
{
    const int c = QString::localeAwareCompare(a, b);
    return c != 0 ? c : QString::compare(a, b, Qt::CaseSensitive);
}

bool SameText(const QString& a, const QString& b)
{
    return CompareText(a, b) == 0;
}

// Folds case by the Unicode rules, unlike SameText, which folds ASCII letters only.
bool AnsiSameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

namespace {

// Shared body for UTF-16 and Latin-1 right-hand sides. It compares in place without making lowered
// copies, and passes to Qt's full comparison only when two differing characters include one
// outside ASCII.
template <class Text>
bool SameTextNoCaseOf(QStringView a, Text b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = QChar(b[i]).unicode();
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80) // a letter of another script may still fold to the other's
            return a.compare(b, Qt::CaseInsensitive) == 0;
        // Setting bit 0x20 folds "A" (0x41) to "a" (0x61), but it also pairs characters that are
        // no letters, such as "[" with "{" and "@" with "`". The range test refuses those: "{"
        // gives 26, and "`" lies below "a", so the subtraction wraps to 0xFFFF.
        if ((x | 0x20) != (y | 0x20) || char16_t((x | 0x20) - u'a') >= 26)
            return false;
    }
    return true;
}

} // namespace

bool SameTextNoCase(QStringView a, QStringView b)
{
    return SameTextNoCaseOf(a, b);
}

bool SameTextNoCase(QStringView a, QLatin1String b)
{
    return SameTextNoCaseOf(a, b);
}

bool AnsiStartsText(const QString& sub, const QString& s) { return s.startsWith(sub, Qt::CaseInsensitive); }
bool AnsiEndsText(const QString& sub, const QString& s) { return s.endsWith(sub, Qt::CaseInsensitive); }
bool AnsiContainsText(const QString& s, const QString& sub) { return s.contains(sub, Qt::CaseInsensitive); }

// Positions are 1-based and 0 means not found: indexOf returns -1 for a miss, and adding 1 turns
// that into 0. An empty sub is never found, although indexOf would report it at the start.
int Pos(const QString& sub, const QString& s)
{
    if (sub.isEmpty())
        return 0;
    return int(s.indexOf(sub)) + 1;
}

// Both offset and result count from the start of s, not from each other: PosEx("a", "banana", 3)
// searches from the first "n" and returns 4. An offset outside 1 to the length finds nothing.
int PosEx(const QString& sub, const QString& s, int offset)
{
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    return int(s.indexOf(sub, offset - 1)) + 1;
}

// An index below 1 is moved to 1 without shortening count, so Copy("abcdef", -2, 3) gives "abc". A
// count that runs past the end yields what is there.
QString Copy(const QString& s, int index, int count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

// Unlike Copy and Insert, this does not move a bad index into range: the text is left unchanged. A
// count past the end removes up to the end.
void Delete(QString& s, int index, int count)
{
    if (index < 1 || index > s.size() || count <= 0)
        return;
    s.remove(index - 1, count);
}

// An index outside the text is moved to the nearest end, so sub is always inserted: before the
// first character for 0 or less, after the last one for anything beyond the length.
void Insert(const QString& sub, QString& s, int index)
{
    if (index < 1)
        index = 1;
    if (index > s.size() + 1)
        index = int(s.size()) + 1;
    s.insert(index - 1, sub);
}

QString StringOfChar(QChar c, int count)
{
    return count > 0 ? QString(count, c) : QString();
}

QString DupeString(const QString& s, int count)
{
    return count > 0 ? s.repeated(count) : QString();
}

QString QuotedStr(const QString& s)
{
    return AnsiQuotedStr(s, QLatin1Char('\''));
}

// Each quote character within the text is doubled so that AnsiDequotedStr can tell it from the
// closing one: it's becomes 'it''s' with a single quote.
QString AnsiQuotedStr(const QString& s, QChar quote)
{
    QString r;
    r.reserve(s.size() + 2);
    r += quote;
    for (QChar c : s) {
        r += c;
        if (c == quote)
            r += c;
    }
    r += quote;
    return r;
}

// Undoes AnsiQuotedStr. The text is returned unchanged when it does not open with the quote or
// never closes it. Whatever follows the closing quote is dropped, so 'ab'cd gives ab.
QString AnsiDequotedStr(const QString& s, QChar quote)
{
    if (s.isEmpty() || s[0] != quote)
        return s;
    QString r;
    int i = 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                r += quote;
                i += 2;
                continue;
            }
            return r; // closing quote
        }
        r += s[i++];
    }
    return s; // no closing quote: the text is not a quoted string
}

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern, int flags)
{
    // An empty pattern would match between all characters, so it counts as no match.
    if (oldPattern.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags & rfReplaceAll) {
        QString r = s;
        return r.replace(oldPattern, newPattern, cs);
    }
    const qsizetype at = s.indexOf(oldPattern, 0, cs);
    if (at < 0)
        return s;
    // Without rfReplaceAll the first match alone is replaced, by joining the parts around it. The
    // length cut out is that of the pattern, not of the replacement.
    return s.left(at) + newPattern + s.mid(at + oldPattern.size());
}

// --- Numbers ----------------------------------------------------------------------------------------

namespace {

// Never returns, which lets callers such as StrToInt use their still unset local after the check.
// Both arguments go into one arg call, so a "%2" typed in the offending text is not taken for a
// placeholder.
[[noreturn]] void ConvertError(const QString& text, const char* what)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

// Common parser for the integer routines: optional sign, then decimal digits, or hexadecimal
// digits after "$" or "0x". Blanks around the text are allowed, blanks inside are not. The value
// is gathered unsigned and the sign applied at the end; on failure the caller's value is
// untouched.
bool ParseInt64(const QString& text, qint64& value)
{
    const QString s = Trim(text);
    if (s.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    if (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == QLatin1Char('0') && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A lone sign or prefix such as "-" or "$" has no digits and is no number.
    if (i >= s.size())
        return false;
    quint64 v = 0;
    for (; i < s.size(); ++i) {
        // isDigit also accepts the digits of other scripts, whose codes minus "0" would be no
        // digit value, hence the extra limit to ASCII.
        const int d = s[i].isDigit() && s[i].unicode() < 128 ? s[i].unicode() - '0'
                      : (base == 16 && s[i].toLower().unicode() >= 'a' && s[i].toLower().unicode() <= 'f')
                          ? s[i].toLower().unicode() - 'a' + 10
                          : -1;
        if (d < 0)
            return false;
        // More digits than 64 bits hold are no valid number, in either base.
        if (v > (UINT64_MAX - quint64(d)) / quint64(base))
            return false;
        v = v * quint64(base) + quint64(d);
    }
    // Decimal texts must fit the signed range, which reaches one further below zero:
    // 9223372036854775808 is accepted with a minus and refused without. Hexadecimal texts skip
    // this test because they may give a bit pattern, so "$FFFFFFFFFFFFFFFF" yields -1.
    if (base == 10) {
        if (negative ? v > quint64(1) << 63 : v > quint64(INT64_MAX))
            return false;
    }
    // The subtraction is done on the unsigned value. For a magnitude of 2^63 negating a signed
    // number would overflow, while 0 - v wraps to the right bits.
    value = negative ? qint64(0 - v) : qint64(v);
    return true;
}

} // namespace

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

// Pads with zeros to at least digits places and never cuts. A negative value is shown as its two's
// complement: -1 gives FFFFFFFF for up to 8 digits and sixteen Fs when more are asked for, or when
// the value lies below the 32-bit range.
QString IntToHex(qint64 value, int digits)
{
    QString s = QString::number(quint64(value), 16).toUpper();
    if (value >= INT32_MIN && value < 0 && digits <= 8)
        s = QString::number(quint32(value), 16).toUpper();
    if (s.size() < digits)
        s.prepend(QString(digits - s.size(), QLatin1Char('0')));
    return s;
}

bool TryStrToInt64(const QString& s, qint64& value)
{
    return ParseInt64(s, value);
}

bool TryStrToInt(const QString& s, int& value)
{
    qint64 v;
    if (!ParseInt64(s, v))
        return false;
    const QString t = Trim(s);
    // The text has already parsed, so "$" or "0x" can stand only as the prefix and finding it
    // anywhere is enough.
    const bool hex = t.contains(QLatin1Char('$')) || t.contains(QLatin1String("0x"), Qt::CaseInsensitive);
    // "$FFFFFFFF" parses as 4294967295, which the range test below would refuse; taken as a 32-bit
    // pattern it becomes -1. Decimal 4294967295 is not converted and is refused.
    if (hex && v >= 0 && v <= 0xFFFFFFFFLL)
        v = qint32(quint32(v)); // hexadecimal texts give the 32-bit pattern
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    value = int(v);
    return true;
}

int StrToInt(const QString& s)
{
    int v;
    if (!TryStrToInt(s, v))
        ConvertError(s, "integer value");
    return v;
}

qint64 StrToInt64(const QString& s)
{
    qint64 v;
    if (!TryStrToInt64(s, v))
        ConvertError(s, "integer value");
    return v;
}

// The default is returned for a text that is not a number and also for a number outside the 32-bit
// range.
int StrToIntDef(const QString& s, int def)
{
    int v;
    return TryStrToInt(s, v) ? v : def;
}

qint64 StrToInt64Def(const QString& s, qint64 def)
{
    qint64 v;
    return TryStrToInt64(s, v) ? v : def;
}

// Checks the text by hand and copies it to an ASCII buffer with "." as the decimal point, then
// lets strtod compute the value. Because only digits, a sign, a point and an exponent get through,
// words that strtod itself knows, such as "inf" and "nan", are refused. A thousand separator is
// refused too.
bool TryStrToFloat(const QString& text, double& value)
{
    const QString s = Trim(text);
    if (s.isEmpty())
        return false;
    const QChar dec = FormatSettings.DecimalSeparator;
    QByteArray ascii;
    ascii.reserve(s.size());
    int i = 0;
    // Gives a null character past the end, so the tests below can look at the next position
    // without checking the length first.
    auto at = [&](int k) { return k < s.size() ? s[k] : QChar(); };
    if (at(i) == QLatin1Char('-') || at(i) == QLatin1Char('+'))
        ascii += char(s[i++].unicode());
    int digits = 0;
    while (at(i).isDigit() && at(i).unicode() < 128) {
        ascii += char(s[i++].unicode());
        ++digits;
    }
    if (at(i) == dec) {
        ascii += '.';
        ++i;
        while (at(i).isDigit() && at(i).unicode() < 128) {
            ascii += char(s[i++].unicode());
            ++digits;
        }
    }
    // Digits on one side of the point are enough: ".5" and "5." are numbers, a point alone is not.
    if (digits == 0)
        return false;
    if (at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E')) {
        ascii += 'e';
        ++i;
        if (at(i) == QLatin1Char('-') || at(i) == QLatin1Char('+'))
            ascii += char(s[i++].unicode());
        int expDigits = 0;
        while (at(i).isDigit() && at(i).unicode() < 128) {
            ascii += char(s[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != s.size())
        return false;
    char* end = nullptr;
    const double v = std::strtod(ascii.constData(), &end);
    // strtod must have used the whole buffer. The finite test refuses values beyond a double's
    // range, such as 1E999, which strtod returns as infinity.
    if (end != ascii.constData() + ascii.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(const QString& s)
{
    double v;
    if (!TryStrToFloat(s, v))
        ConvertError(s, "floating point value");
    return v;
}

double StrToFloatDef(const QString& s, double def)
{
    double v;
    return TryStrToFloat(s, v) ? v : def;
}

// Accepts True, Yes, False and No in any ASCII case, then any number, where nonzero means true.
// Both forms that BoolToStr writes are thus read back: "-1" as true and "0" as false.
bool TryStrToBool(const QString& s, bool& value)
{
    const QString t = Trim(s);
    if (SameText(t, QStringLiteral("True")) || SameText(t, QStringLiteral("Yes"))) {
        value = true;
        return true;
    }
    if (SameText(t, QStringLiteral("False")) || SameText(t, QStringLiteral("No"))) {
        value = false;
        return true;
    }
    double d;
    if (TryStrToFloat(t, d)) {
        value = d != 0;
        return true;
    }
    return false;
}

bool StrToBool(const QString& s)
{
    bool v;
    if (!TryStrToBool(s, v))
        ConvertError(s, "boolean value");
    return v;
}

bool StrToBoolDef(const QString& s, bool def)
{
    bool v;
    return TryStrToBool(s, v) ? v : def;
}

QString BoolToStr(bool value, bool useBoolStrs)
{
    if (useBoolStrs)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// --- Decimal digits of a double ---------------------------------------------------------------------

namespace {

// The significant digits of a value, held in place: numbers are formatted one after another in lists
// and reports, and the digits never need more room than the 18 a double is shown with (and one
// carried in by rounding).
class TDigits {
public:
    TDigits() = default;
    TDigits(const char* from, int count) : FCount(std::min(count, Room)) { std::memcpy(FDigits, from, std::size_t(FCount)); }
    int size() const { return FCount; }
    bool isEmpty() const { return FCount == 0; }
    char operator[](int i) const { return FDigits[i]; }
    char& operator[](int i) { return FDigits[i]; }
    const char* constData() const { return FDigits; }
    void clear() { FCount = 0; }
    // The clamp lets callers pass lengths below zero or beyond the digits held; the count can only
    // shrink.
    void truncate(int count) { FCount = std::clamp(count, 0, FCount); }
    void chop(int count) { truncate(FCount - count); }
    bool endsWith(char c) const { return FCount > 0 && FDigits[FCount - 1] == c; }
    void prepend(char c)
    {
        // When the room is full the last digit is given up for the new first one, so the move
        // never passes the end of the array.
        const int kept = std::min(FCount, Room - 1);
        std::memmove(FDigits + 1, FDigits, std::size_t(kept));
        FDigits[0] = c;
        FCount = kept + 1;
    }
    // A view into this object's own array: it must be used before the digits change or the object
    // goes away.
    QByteArrayView mid(int from) const { return QByteArrayView(FDigits + from, FCount - from); }

private:
    static constexpr int Room = 32;
    char FDigits[Room] = {};
    int FCount = 0;
};

// A value as decimal digits: value = 0.d1d2d3... x 10^exponent, at most 'precision' significant
// digits, trailing zeros removed. Zero has no digits.
struct Decimal {
    bool negative = false;
    TDigits digits;
    int exponent = 0;
    bool special = false; // NaN or infinity
    QString specialText;
};

// Works by printing the value in scientific form and picking the digits out of that text. For
// example 1234.5 is printed as 1.2345 followed by e+03, which gives the digits 12345 and the
// exponent 4, meaning 0.12345 x 10^4.
Decimal ToDecimal(double value, int precision)
{
    Decimal d;
    if (std::isnan(value)) {
        d.special = true;
        d.specialText = QStringLiteral("NAN");
        return d;
    }
    if (std::isinf(value)) {
        d.special = true;
        d.negative = value < 0;
        d.specialText = value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
        return d;
    }
    d.negative = std::signbit(value);
    // Zero gets no digits and no sign, so negative zero is formatted like plain zero.
    if (value == 0) {
        d.negative = false;
        return d;
    }
    precision = std::clamp(precision, 1, 18);
    // The digits rounded as printf's "%.*e" rounds them (to_chars gives the same, without the locale).
    char buf[64];
    // One digit stands before the point, hence precision - 1 after it. With at most 18 digits the
    // text is far shorter than buf, which leaves space for the terminator written next.
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
    *written.ptr = '\0';
    // buf: d.ddddde[+-]xx
    const char* p = buf;
    char digits[32];
    int count = 0;
    while (*p && *p != 'e') {
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p;
        ++p;
    }
    int exp10 = 0;
    if (*p == 'e')
        exp10 = std::atoi(p + 1);
    // Trailing zeros are removed so that the digit count tells how many places matter; DigitAt
    // supplies zeros again where a place needs one.
    while (count > 1 && digits[count - 1] == '0')
        --count;
    d.digits = TDigits(digits, count);
    // The printed form has one digit before the point and Decimal has none, so the exponent is one
    // higher.
    d.exponent = exp10 + 1;
    return d;
}

// Rounds the digits to 'decimals' places after the decimal point, halves away from zero.
void RoundDecimal(Decimal& d, int decimals)
{
    if (d.special || d.digits.isEmpty())
        return;
    // Number of leading digits that survive. For 2.675 the digits are 2675 with exponent 1; two
    // decimals keep 3 of them, and the next digit, 5, rounds the result up to 268.
    const int keep = d.exponent + decimals;
    if (keep >= d.digits.size())
        return;
    // The first digit lies at least two places below the last one kept, so it cannot round up to
    // anything.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        // The carry runs leftwards through nines. If it passes the first digit, a new 1 goes in
        // front and the exponent grows: 9.99 to one decimal becomes digits 100 with exponent 2,
        // that is 10. The same path handles keep = 0, where 0.5 rounded to no decimals becomes 1.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0)
            d.digits[i] = char(d.digits[i] + 1);
        else {
            d.digits.prepend('1');
            d.exponent += 1;
        }
    }
    // Rounding can leave zeros at the end; removing them restores the form that ToDecimal delivers
    // and that the callers' digit counts rely on.
    while (!d.digits.isEmpty() && d.digits.endsWith('0'))
        d.digits.chop(1);
    if (d.digits.isEmpty()) {
        d.exponent = 0;
        d.negative = false;
    }
}

// Rounds to a number of significant digits, halves away from zero.
void RoundSignificant(Decimal& d, int significant)
{
    // The exponent is the number of digits before the point, so subtracting it turns a count of
    // significant digits into a count of decimals. It is negative for large numbers: 3 digits of
    // 12345 means -2 decimals.
    RoundDecimal(d, significant - d.exponent);
}

// The position counts from the first significant digit. Places past the stored digits read as 0,
// which brings back the trailing zeros that were removed.
QChar DigitAt(const Decimal& d, int position) // position 0 = first digit left of the point is exponent-1
{
    // digit index in d.digits for the place with weight 10^(exponent-1-i)
    if (position < 0 || position >= d.digits.size())
        return QLatin1Char('0');
    return QLatin1Char(d.digits[position]);
}

// Integer part digits ("0" when none) and the fraction digits up to 'decimals' (padded with zeros).
QString IntegerDigits(const Decimal& d)
{
    if (d.exponent <= 0 || d.digits.isEmpty())
        return QStringLiteral("0");
    // The exponent gives the length: 1200 is held as digits 12 with exponent 4, and the last two
    // places are filled by DigitAt.
    QString s(d.exponent, Qt::Uninitialized);
    QChar* out = s.data();
    for (int i = 0; i < d.exponent; ++i)
        out[i] = DigitAt(d, i);
    return s;
}

QString FractionDigits(const Decimal& d, int decimals)
{
    QString s(std::max(decimals, 0), Qt::Uninitialized);
    QChar* out = s.data();
    for (int i = 0; i < decimals; ++i) {
        // A negative index is a zero between the point and the first digit. For 0.05 the digits
        // are 5 with exponent -1, so two decimals read the indexes -1 and 0 and give "05".
        const int idx = d.exponent + i;
        out[i] = idx < 0 ? QLatin1Char('0') : DigitAt(d, idx);
    }
    return s;
}

// A separator follows a digit when the number of digits still to come is a multiple of three, so
// 1234567 gets one after the 1 and one after the 4. Expects digits without a sign; a null
// separator turns grouping off.
QString GroupThousands(const QString& digits)
{
    const QChar sep = FormatSettings.ThousandSeparator;
    if (sep.isNull())
        return digits;
    QString r;
    const int n = int(digits.size());
    r.reserve(n + n / 3);
    for (int i = 0; i < n; ++i) {
        r += digits[i];
        const int left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            r += sep;
    }
    return r;
}

QString ExponentText(int exponent, int minDigits, bool alwaysSign)
{
    QString e = QString::number(std::abs(exponent));
    if (e.size() < minDigits)
        e.prepend(QString(minDigits - e.size(), QLatin1Char('0')));
    if (exponent < 0)
        e.prepend(QLatin1Char('-'));
    else if (alwaysSign)
        e.prepend(QLatin1Char('+'));
    return QLatin1Char('E') + e;
}

// Digits past decimals are cut, not rounded, so the caller must have applied RoundDecimal first.
// No point is written when there are no decimals.
QString FixedText(const Decimal& d, int decimals, bool thousands)
{
    const QString whole = thousands ? GroupThousands(IntegerDigits(d)) : IntegerDigits(d);
    QString s;
    s.reserve(whole.size() + std::max(decimals, 0) + 2);
    if (d.negative)
        s += QLatin1Char('-');
    s += whole;
    if (decimals > 0) {
        s += FormatSettings.DecimalSeparator;
        s += FractionDigits(d, decimals);
    }
    return s;
}

// Decimal places of money and of fixed numbers are counted on the value's 15 significant digits, as
// FormatFloat does, so that a value stored as 2.675 shows as 2.68 whichever routine writes it.
constexpr int kShownDigits = 15;

QString CurrencyText(double value, int digits)
{
    Decimal d = ToDecimal(value, kShownDigits);
    RoundDecimal(d, digits);
    // The number is laid out without its sign because the patterns below place the minus or the
    // parentheses themselves, depending on FormatSettings.
    Decimal pos = d;
    pos.negative = false;
    const QString n = FixedText(pos, digits, true);
    const QString c = FormatSettings.CurrencyString;
    if (!d.negative) {
        // CurrencyFormat picks where the currency text stands for values that are not negative.
        // With "$" and 12.50 the cases give $12.50 by default, 12.50$ for 1, $ 12.50 for 2 and
        // 12.50 $ for 3.
        switch (FormatSettings.CurrencyFormat) {
        case 1: return n + c;
        case 2: return c + QLatin1Char(' ') + n;
        case 3: return n + QLatin1Char(' ') + c;
        default: return c + n;
        }
    }
    // The same choice for negative values, with the place of the minus added. For example 0 gives
    // ($12.50), 5 gives -12.50$, 8 gives -12.50 $ and the default gives -$12.50.
    switch (FormatSettings.NegCurrFormat) {
    case 0: return QLatin1Char('(') + c + n + QLatin1Char(')');
    case 2: return c + QLatin1Char('-') + n;
    case 3: return c + n + QLatin1Char('-');
    case 4: return QLatin1Char('(') + n + c + QLatin1Char(')');
    case 5: return QLatin1Char('-') + n + c;
    case 6: return n + QLatin1Char('-') + c;
    case 7: return n + c + QLatin1Char('-');
    case 8: return QLatin1Char('-') + n + QLatin1Char(' ') + c;
    case 9: return QLatin1Char('-') + c + QLatin1Char(' ') + n;
    case 10: return n + QLatin1Char(' ') + c + QLatin1Char('-');
    case 11: return c + QLatin1Char(' ') + n + QLatin1Char('-');
    case 12: return c + QLatin1Char(' ') + QLatin1Char('-') + n;
    case 13: return n + QLatin1Char('-') + QLatin1Char(' ') + c;
    case 14: return QLatin1String("(") + c + QLatin1Char(' ') + n + QLatin1Char(')');
    case 15: return QLatin1Char('(') + n + QLatin1Char(' ') + c + QLatin1Char(')');
    default: return QLatin1Char('-') + c + n;
    }
}

} // namespace

// Common end of the float and money conversions. The meaning of digits depends on the format:
// decimals for ffFixed, ffNumber and ffCurrency, but the least number of exponent digits for
// ffGeneral and ffExponent. NaN and infinities return as words before any layout is tried.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    precision = std::clamp(precision, 1, 18);
    Decimal d = ToDecimal(value, 18);
    if (d.special)
        return d.specialText;
    switch (format) {
    case ffGeneral: {
        RoundSignificant(d, precision);
        if (d.digits.isEmpty())
            return QStringLiteral("0");
        // Picks the scientific form. With precision 15, 1E14 has exponent 15 and is written in
        // full, while 1E15 has exponent 16 and becomes "1E15". At the small end 0.00001 has
        // exponent -4 and stays plain, and 0.000001 becomes "1E-6".
        if (d.exponent > precision || d.exponent < -4) {
            QString s = QString(QLatin1Char(d.digits[0]));
            if (d.digits.size() > 1)
                s += FormatSettings.DecimalSeparator + QString::fromLatin1(d.digits.mid(1));
            s += ExponentText(d.exponent - 1, digits, false);
            return d.negative ? QLatin1Char('-') + s : s;
        }
        // As many decimals as there are digits after the point: 12.5 has three digits and exponent
        // 2, so one. For 1200 the difference is negative and becomes 0.
        const int decimals = std::max(0, int(d.digits.size()) - d.exponent);
        return FixedText(d, decimals, false);
    }
    case ffExponent: {
        RoundSignificant(d, precision);
        QString s = d.digits.isEmpty() ? QStringLiteral("0") : QString(QLatin1Char(d.digits[0]));
        QString frac;
        // The mantissa always shows precision digits, with zeros in place of missing ones: 1.5
        // with precision 4 and digits 2 gives 1.500E+00 when the decimal separator is a point.
        for (int i = 1; i < precision; ++i)
            frac += i < d.digits.size() ? QLatin1Char(d.digits[i]) : QLatin1Char('0');
        if (!frac.isEmpty())
            s += FormatSettings.DecimalSeparator + frac;
        s += ExponentText(d.digits.isEmpty() ? 0 : d.exponent - 1, std::clamp(digits, 0, 4), true);
        return d.negative ? QLatin1Char('-') + s : s;
    }
    case ffFixed:
    case ffNumber: {
        // This rounding only decides whether the whole part fits into precision digits; the result
        // is built from a fresh Decimal below. A carry counts as well, because it raises the
        // exponent.
        RoundSignificant(d, precision);
        if (d.exponent > precision)
            return FloatToStrF(value, ffGeneral, precision, 0);
        // Starts again from 15 digits at most. The double stored for 2.675 is slightly smaller,
        // and 18 digits would show 2.67499999999999982 and round to 2.67; at 15 digits it reads
        // 2.675 and gives 2.68.
        Decimal r = ToDecimal(value, std::min(precision, kShownDigits));
        RoundDecimal(r, digits);
        return FixedText(r, std::clamp(digits, 0, 18), format == ffNumber);
    }
    case ffCurrency:
        return CurrencyText(value, std::clamp(digits, 0, 18));
    }
    return QString();
}

QString FloatToStr(double value)
{
    return FloatToStrF(value, ffGeneral, 15, 0);
}

namespace {

// Money keeps four decimals: the value as the currency type holds it (values beyond its range as
// they are).
double AsMoney(double value)
{
    // NaN fails the comparison and passes through unchanged, as infinities do, so FloatToStrF
    // still returns their words.
    return std::fabs(value) < 9e14 ? Currency(value).ToDouble() : value;
}

} // namespace

QString CurrToStr(double value)
{
    return FloatToStrF(AsMoney(value), ffGeneral, kShownDigits, 0);
}

QString CurrToStrF(double value, TFloatFormat format, int digits)
{
    return FloatToStrF(AsMoney(value), format, kShownDigits, digits);
}

// --- FormatFloat ------------------------------------------------------------------------------------

namespace {

// Splits a picture into its sections at the semicolons outside quotes.
QStringList PictureSections(const QString& format)
{
    QStringList sections;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        // Quotes are copied into the section along with their text, since AnalysePicture and
        // ApplyPicture need them to tell literals from places. A quote is closed only by the same
        // character that opened it.
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
        } else
            cur += c;
    }
    // The last section is added even when empty, so there is at least one, and "0;;" gives three.
    sections << cur;
    return sections;
}

struct Picture {
    int intPlaces = 0;       // digit places before the point
    int intZeros = 0;        // "0" places before the point, counted from the point leftwards
    int fracZeros = 0;       // places after the point up to the last "0"
    int fracPlaces = 0;      // all places after the point
    bool hasPoint = false;
    bool thousands = false;
    bool scientific = false;
    bool expSign = false;    // "E+" shows the sign always
    int expDigits = 0;
};

// Counts the places of one section without producing output. "#,##0.0#" gives four integer places,
// one integer zero, two fraction places with one fraction zero, and grouping. Quoted text is
// passed over, so a "0" inside quotes is no place.
Picture AnalysePicture(const QString& section)
{
    Picture p;
    QChar quote;
    bool afterPoint = false;
    int firstZero = -1, placeIndex = 0;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        // After the exponent mark the zeros are exponent places, counted in the inner loop below,
        // and must not be counted again as fraction places. Quotes are still followed above.
        if (p.scientific)
            continue;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++p.fracPlaces;
                // Takes the position of the last "0", so a "#" before it also becomes a place that
                // must be shown: ".#0" requires two.
                if (c == QLatin1Char('0'))
                    p.fracZeros = p.fracPlaces;
            } else {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = placeIndex;
                ++p.intPlaces;
                ++placeIndex;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            p.hasPoint = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            p.thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size()
                   && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            p.scientific = true;
            p.expSign = section[i + 1] == QLatin1Char('+');
            int j = i + 2;
            while (j < section.size() && section[j] == QLatin1Char('0')) {
                ++p.expDigits;
                ++j;
            }
        }
    }
    // From the first "0" on, each integer place is shown even if the number is shorter: "0##"
    // demands three digits and writes 5 as 005.
    p.intZeros = firstZero < 0 ? 0 : p.intPlaces - firstZero;
    return p;
}

// Lays the digits into the section: literals stay, digit places take digits, the first integer place
// takes every excess digit.
QString ApplyPicture(const QString& section, const Picture& p, const QString& intDigitsIn,
                     const QString& fracDigits, const QString& exponentText)
{
    QString intDigits = intDigitsIn;
    // Leading zeros only as the "0" places ask.
    while (intDigits.size() > 1 && intDigits[0] == QLatin1Char('0'))
        intDigits.remove(0, 1);
    // A picture without a required integer place shows no zero before the point, so "#.00" writes
    // 0.5 as .50.
    if (intDigits == QLatin1String("0") && p.intZeros == 0)
        intDigits.clear();
    if (intDigits.size() < p.intZeros)
        intDigits.prepend(QString(p.intZeros - intDigits.size(), QLatin1Char('0')));

    const int n = int(intDigits.size());
    const QChar sep = FormatSettings.ThousandSeparator;
    QString out;
    out.reserve(section.size() + n + n / 3 + fracDigits.size() + exponentText.size());
    QChar quote;
    bool afterPoint = false, expDone = false;
    int place = 0, digitIndex = 0, fracIndex = 0;
    auto emitDigit = [&](int idx) {
        out += intDigits[idx];
        // Counts the digits that remain in the number, not the places of the picture, so the
        // grouping stays right for excess digits and between literals.
        const int left = n - 1 - idx;
        if (p.thousands && left > 0 && left % 3 == 0 && !sep.isNull())
            out += sep;
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        // exponentText already stands in the output, so the zeros that described it are dropped
        // and other characters are still copied.
        if (expDone) {
            if (c != QLatin1Char('0'))
                out += c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                // Digits in excess go out ahead of the first place. For 1234 in "#-##" there are 4
                // digits for 3 places: 1 is written first, then the places take 2, 3 and 4, and
                // the result is 12-34.
                if (place == 0) {
                    // The first place takes the digits that have no place of their own.
                    const int excess = n - p.intPlaces;
                    for (; digitIndex < excess; ++digitIndex)
                        emitDigit(digitIndex);
                }
                // Digits and places are aligned at the right. For 5 in "#,##0" the index is -3,
                // -2, -1 and 0 over the four places, so the first three write nothing and the last
                // one takes the digit.
                const int wanted = place - (p.intPlaces - n); // index of the digit for this place
                if (wanted >= 0 && wanted < n) {
                    emitDigit(wanted);
                    digitIndex = wanted + 1;
                }
                ++place;
            } else {
                if (fracIndex < fracDigits.size())
                    out += fracDigits[fracIndex];
                ++fracIndex;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            // A picture such as ".00" has no place before the point, so the whole part is written
            // here and 12.5 keeps its 12.
            if (place == 0) {
                for (; digitIndex < n; ++digitIndex)
                    emitDigit(digitIndex);
            }
            // The point disappears together with the last fraction digit: "0.##" writes 5 as "5",
            // not "5.".
            if (!fracDigits.isEmpty())
                out += FormatSettings.DecimalSeparator;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            // a flag, not a character of the result
        } else if (p.scientific && (c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size()
                   && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            out += exponentText;
            expDone = true;
            ++i; // the sign
        } else {
            out += c;
        }
    }
    if (place == 0 && !afterPoint)
        for (; digitIndex < n; ++digitIndex)
            emitDigit(digitIndex);
    return out;
}

// The value's decimal digits may be given when the caller has them (ToDecimal(value, 15)).
QString FormatSection(const QString& section, double value, bool withSign, const Decimal* digits = nullptr,
                      const Picture* analysed = nullptr)
{
    const Picture p = analysed ? *analysed : AnalysePicture(section);
    if (p.intPlaces == 0 && p.fracPlaces == 0) {
        // A section without digit places is text only.
        QString out;
        QChar quote;
        for (QChar c : section) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    out += c;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                quote = c;
            else
                out += c;
        }
        return withSign && value < 0 ? QLatin1Char('-') + out : out;
    }
    // Works on a copy, because the exponent shift and the rounding below change the digits while
    // the caller's Decimal must stay as it was.
    Decimal d = digits ? *digits : ToDecimal(value, 15);
    QString expText;
    if (p.scientific) {
        // The exponent is chosen so that the mantissa fills the integer places. For 1234.5 in
        // "0.00E+00" there is one place, so exp is 3 and the shifted value 1.2345 is rounded to
        // 1.23, giving 1.23E+03.
        const int places = std::max(1, p.intPlaces);
        int exp = d.digits.isEmpty() ? 0 : d.exponent - places;
        d.exponent -= exp;
        RoundDecimal(d, p.fracPlaces);
        // 9.999 with two decimals rounds to 10.00, one digit too many for "0.00"; moving the point
        // once more and raising exp gives 1.00E+01.
        if (d.exponent > places) { // rounding carried into a new digit
            d.exponent -= 1;
            exp += 1;
        }
        expText = QLatin1Char('E');
        if (exp < 0)
            expText += QLatin1Char('-');
        else if (p.expSign)
            expText += QLatin1Char('+');
        QString e = QString::number(std::abs(exp));
        if (e.size() < p.expDigits)
            e.prepend(QString(p.expDigits - e.size(), QLatin1Char('0')));
        expText += e;
    } else {
        RoundDecimal(d, p.fracPlaces);
    }
    QString frac = FractionDigits(d, p.fracPlaces);
    int fracLen = int(frac.size());
    // Trailing zeros are removed only down to the last "0" place: in "0.0#" the value 1.5 shows as
    // 1.5 and 2 as 2.0.
    while (fracLen > p.fracZeros && frac[fracLen - 1] == QLatin1Char('0'))
        --fracLen;
    frac.truncate(fracLen);
    QString out = ApplyPicture(section, p, IntegerDigits(d), frac, expText);
    // A value that rounds to nothing has no digits left and gets no minus, so -0.004 in "0.00"
    // shows as 0.00.
    if (withSign && d.negative && !d.digits.isEmpty())
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

// Formats by a picture of up to three sections separated by semicolons: positive, negative and
// zero. An empty or absent section falls back to the first one.
QString FormatFloat(const QString& format, double value)
{
    if (format.isEmpty())
        return FloatToStr(value);
    if (std::isnan(value) || std::isinf(value))
        return FloatToStr(value);
    // The sections and the positive section's picture of the format used last: a list formats value
    // after value with one format.
    struct TAnalysed {
        QString Format;
        QStringList Sections;
        Picture Positive;
    };
    // One entry per thread, so no lock is needed. It holds nothing taken from FormatSettings: the
    // separators are read while the digits are laid out, and changing them does not make the entry
    // stale.
    thread_local TAnalysed last;
    if (last.Format != format || last.Sections.isEmpty()) {
        last.Sections = PictureSections(format);
        last.Positive = AnalysePicture(last.Sections.value(0));
        last.Format = format;
    }
    const QStringList& sections = last.Sections;
    const QString positive = sections.value(0);
    const Picture picture = last.Positive;
    // Which section: by the sign of the value as the positive section rounds it.
    const Decimal exact = ToDecimal(value, 15);
    Decimal rounded = exact;
    // The choice goes by what would be shown: -0.004 in "0.00;(0.00);none" rounds to zero and
    // takes the third section. A scientific picture is not rounded here, because it shows small
    // values through the exponent.
    if (!picture.scientific)
        RoundDecimal(rounded, picture.fracPlaces);
    const bool isZero = rounded.digits.isEmpty();
    if (isZero && sections.size() >= 3 && !sections[2].isEmpty())
        return FormatSection(sections[2], 0.0, false);
    // The negative section receives the absolute value and no sign, so it has to show the sign
    // itself, for instance with a minus or parentheses. Without such a section the positive one is
    // used with a minus in front.
    if (value < 0 && !isZero && sections.size() >= 2 && !sections[1].isEmpty())
        return FormatSection(sections[1], -value, false);
    return isZero ? FormatSection(positive, 0.0, true, nullptr, &picture)
                  : FormatSection(positive, value, true, &exact, &picture);
}

// --- Format -----------------------------------------------------------------------------------------

namespace {

[[noreturn]] void FormatError(const QString& format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Lists the types that %d, %u, %x and "*" accept. Booleans count as integers; a double is refused
// even when its value is whole.
bool IsIntegerVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool IsNumberVariant(const QVariant& v)
{
    return IsIntegerVariant(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

} // namespace

// Walks the format once and copies the text between specifiers. Each specifier reads its index,
// alignment, width and precision in that order, takes an argument, turns it into text by its type
// letter and pads it to the width. An incomplete specifier, an unknown letter, too few arguments
// or a wrong argument type raises EConvertError.
QString Format(const QString& format, const QVariantList& args)
{
    QString out;
    int argIndex = 0;
    const int n = int(format.size());
    // Arguments are taken in order through argIndex, which the "*" and index forms share. Running
    // past the list raises the error instead of reading beyond it.
    auto nextArg = [&]() -> const QVariant& {
        if (argIndex >= args.size())
            FormatError(format);
        return args[argIndex++];
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i >= n)
            FormatError(format);
        if (format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // [index ":"] ["-"] [width] ["." prec] type
        auto readNumber = [&](int& value) -> bool {
            // A "*" takes its number from the argument list and moves argIndex on, so in "%*d" the
            // width comes first and the value after it.
            if (i < n && format[i] == QLatin1Char('*')) {
                const QVariant& a = nextArg();
                if (!IsIntegerVariant(a))
                    FormatError(format);
                value = a.toInt();
                ++i;
                return true;
            }
            if (i < n && format[i].isDigit()) {
                value = 0;
                while (i < n && format[i].isDigit())
                    value = value * 10 + format[i++].digitValue();
                return true;
            }
            return false;
        };
        int number = -1;
        bool left = false;
        int width = -1, prec = -1;
        int first;
        // The first number may be an index or a width, and only a following ":" tells which.
        // "%1:5d" is argument 1 with width 5, and "%5d" is the next argument with width 5.
        if (readNumber(first)) {
            if (i < n && format[i] == QLatin1Char(':')) {
                // Sets the running position and not just this argument: after "%1:s" a plain "%s"
                // takes argument 2, and "%0:s %0:s" writes the first argument twice.
                argIndex = first;
                ++i;
                if (i < n && format[i] == QLatin1Char('-')) {
                    left = true;
                    ++i;
                }
                readNumber(width);
            } else
                width = first;
        } else {
            if (i < n && format[i] == QLatin1Char('-')) {
                left = true;
                ++i;
            }
            readNumber(width);
        }
        (void)number;
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            // A point without a number means precision 0, which differs from no precision (-1):
            // "%.f" shows no decimals while "%f" shows two.
            if (!readNumber(prec))
                prec = 0;
        }
        if (i >= n)
            FormatError(format);
        const QChar type = format[i].toLower();
        const QVariant& a = nextArg();
        QString s;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (!IsIntegerVariant(a))
                FormatError(format);
            qint64 v = a.toLongLong();
            // Shows a negative argument as its low 32 bits read without a sign, so -1 gives
            // 4294967295.
            if (type == QLatin1Char('u') && v < 0)
                v = qint64(quint32(v));
            s = QString::number(std::llabs(v));
            // The zeros go in before the sign, so precision counts digits only: "%.3d" writes -5
            // as -005.
            if (prec > 0 && s.size() < prec)
                s.prepend(QString(prec - s.size(), QLatin1Char('0')));
            if (v < 0)
                s.prepend(QLatin1Char('-'));
            break;
        }
        case 'x': {
            if (!IsIntegerVariant(a))
                FormatError(format);
            s = IntToHex(a.toLongLong(), prec > 0 ? prec : 0);
            break;
        }
        case 'f':
        case 'e':
        case 'g':
        case 'n':
        case 'm': {
            if (!IsNumberVariant(a))
                FormatError(format);
            const double v = a.toDouble();
            if (type == QLatin1Char('f'))
                s = FloatToStrF(v, ffFixed, 18, prec < 0 ? 2 : prec);
            else if (type == QLatin1Char('n'))
                s = FloatToStrF(v, ffNumber, 18, prec < 0 ? 2 : prec);
            else if (type == QLatin1Char('m'))
                s = FloatToStrF(v, ffCurrency, 18, prec < 0 ? FormatSettings.CurrencyDecimals : prec);
            else if (type == QLatin1Char('e'))
                s = FloatToStrF(v, ffExponent, prec < 0 ? 15 : prec, 3);
            else
                s = FloatToStrF(v, ffGeneral, prec < 0 ? 15 : prec, 0);
            break;
        }
        case 's': {
            if (a.typeId() == QMetaType::QString || a.typeId() == QMetaType::QByteArray
                || a.typeId() == QMetaType::QChar || a.canConvert<QString>())
                s = a.toString();
            else
                FormatError(format);
            // For texts the precision is the greatest length: "%.3s" cuts "abcdef" to "abc".
            if (prec >= 0 && s.size() > prec)
                s.truncate(prec);
            break;
        }
        case 'p': {
            s = IntToHex(a.toLongLong(), 8);
            break;
        }
        default:
            FormatError(format);
        }
        // Width is a minimum; a longer text is never cut. Without "-" the blanks go in front.
        if (width > s.size()) {
            const QString pad(width - s.size(), QLatin1Char(' '));
            s = left ? s + pad : pad + s;
        }
        out += s;
    }
    return out;
}

// --- FormatDateTime ---------------------------------------------------------------------------------

namespace {

void AppendDateTime(QString& out, const QString& format, TDateTime value, int depth);

bool StartsWithNoCase(const QString& s, int at, const char* token)
{
    // Only the text is lowered, so the token must be given in small letters.
    const int len = int(std::strlen(token));
    if (at + len > s.size())
        return false;
    for (int k = 0; k < len; ++k)
        if (s[at + k].toLower().unicode() != uchar(token[k]))
            return false;
    return true;
}

void AppendDateTime(QString& out, const QString& format, TDateTime value, int depth)
{
    // "c", "t" and long runs of "d" expand the formats held in FormatSettings, and those could
    // contain such letters again. The depth limit ends that recursion.
    if (depth > 2)
        return;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
    DecodeDateTime(value, y, mo, d, h, mi, se, ms);
    const TFormatSettings& fs = FormatSettings;
    // Is there an am/pm marker outside quoted text? Then hours are shown on the 12-hour clock.
    bool twelve = false;
    for (int k = 0; k < format.size() && !twelve; ++k) {
        const QChar q = format[k];
        if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(q, k + 1);
            if (close < 0)
                break;
            // Jumps to the closing quote so that an "a" inside a literal does not switch the
            // clock. An unclosed quote ends the search, as the rest is then literal.
            k = int(close);
        } else if (q == QLatin1Char('a') || q == QLatin1Char('A'))
            twelve = StartsWithNoCase(format, k, "am/pm") || StartsWithNoCase(format, k, "a/p")
                     || StartsWithNoCase(format, k, "ampm");
    }
    bool lastWasHour = false;
    const int n = int(format.size());
    int i = 0;
    auto countRun = [&](QChar lower) {
        int k = i;
        while (k < n && format[k].toLower() == lower)
            ++k;
        return k - i;
    };
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    while (i < n) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int k = i + 1;
            while (k < n && format[k] != c)
                out += format[k++];
            // Steps over the closing quote. When it is absent k equals n, and the loop ends with
            // the rest of the text written as a literal.
            i = k + 1;
            continue;
        }
        switch (lc.unicode()) {
        case 'c': {
            AppendDateTime(out, fs.ShortDateFormat, value, depth + 1);
            // A value at midnight exactly is shown by "c" as a date alone, without 00:00:00.
            if (TimeOf(value) != 0) {
                out += QLatin1Char(' ');
                AppendDateTime(out, fs.LongTimeFormat, value, depth + 1);
            }
            ++i;
            lastWasHour = false;
            continue;
        }
        case 'd': {
            const int run = countRun(lc);
            if (run == 1)
                out += QString::number(d);
            else if (run == 2)
                out += two(d);
            else if (run == 3)
                out += fs.ShortDayNames.value(DayOfWeek(value) - 1);
            else if (run == 4)
                out += fs.LongDayNames.value(DayOfWeek(value) - 1);
            else if (run == 5)
                AppendDateTime(out, fs.ShortDateFormat, value, depth + 1);
            else
                AppendDateTime(out, fs.LongDateFormat, value, depth + 1);
            i += run;
            lastWasHour = false;
            continue;
        }
        case 'm': {
            const int run = countRun(lc);
            // "m" stands for minutes when the last field was the hour and for the month otherwise.
            // Separators and quoted text do not reset the flag, so "hh:mm" gives minutes, while in
            // "hh:ss mm" the seconds have cleared it. "n" gives minutes in any position.
            if (lastWasHour) {
                out += run == 1 ? QString::number(mi) : two(mi);
            } else if (run == 1)
                out += QString::number(mo);
            else if (run == 2)
                out += two(mo);
            else if (run == 3)
                out += fs.ShortMonthNames.value(mo - 1);
            else
                out += fs.LongMonthNames.value(mo - 1);
            i += run;
            lastWasHour = false;
            continue;
        }
        case 'y': {
            const int run = countRun(lc);
            // One or two letters show the last two digits of the year, with a leading zero; three
            // or more show at least four.
            out += run <= 2 ? two(y % 100) : QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
            i += run;
            lastWasHour = false;
            continue;
        }
        case 'h': {
            const int run = countRun(lc);
            int hh = h;
            if (twelve) {
                // On the 12-hour clock both midnight and noon show as 12: 0 and 12 leave a
                // remainder of 0, and 13 gives 1.
                hh = h % 12;
                if (hh == 0)
                    hh = 12;
            }
            out += run == 1 ? QString::number(hh) : two(hh);
            i += run;
            lastWasHour = true;
            continue;
        }
        case 'n': {
            const int run = countRun(lc);
            out += run == 1 ? QString::number(mi) : two(mi);
            i += run;
            lastWasHour = false;
            continue;
        }
        case 's': {
            const int run = countRun(lc);
            out += run == 1 ? QString::number(se) : two(se);
            i += run;
            lastWasHour = false;
            continue;
        }
        case 'z': {
            const int run = countRun(lc);
            out += run >= 3 ? QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0')) : QString::number(ms);
            i += run;
            lastWasHour = false;
            continue;
        }
        case 't': {
            const int run = countRun(lc);
            AppendDateTime(out, run >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, value, depth + 1);
            i += run;
            lastWasHour = false;
            continue;
        }
        case 'a': {
            // The forms are tried one by one because each starts with "a". "am/pm" and "a/p"
            // follow the case of their first letter in the format, while "ampm" writes the texts
            // from FormatSettings. Any other "a" is copied as it stands.
            if (StartsWithNoCase(format, i, "am/pm")) {
                const QString t = h < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                out += format[i].isUpper() ? t.toUpper() : t;
                i += 5;
            } else if (StartsWithNoCase(format, i, "a/p")) {
                const QString t = h < 12 ? QStringLiteral("a") : QStringLiteral("p");
                out += format[i].isUpper() ? t.toUpper() : t;
                i += 3;
            } else if (StartsWithNoCase(format, i, "ampm")) {
                out += h < 12 ? fs.TimeAMString : fs.TimePMString;
                i += 4;
            } else {
                out += c;
                ++i;
            }
            lastWasHour = false;
            continue;
        }
        case '/':
            out += fs.DateSeparator;
            ++i;
            continue;
        case ':':
            out += fs.TimeSeparator;
            ++i;
            continue;
        default:
            out += c;
            ++i;
            continue;
        }
    }
}

} // namespace

QString FormatDateTime(const QString& format, TDateTime value)
{
    QString out;
    AppendDateTime(out, format.isEmpty() ? QStringLiteral("c") : format, value, 0);
    return out;
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(FormatSettings.ShortDateFormat, value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(FormatSettings.LongTimeFormat, value);
}

QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

// --- StrToDate --------------------------------------------------------------------------------------

namespace {

// A reading position over a text that it refers to but does not copy, so the text must outlive the
// scanner. Char and Number skip blanks first, and that skip remains even when they return false.
struct Scanner {
    const QString& s;
    int pos = 0;
    void Blanks()
    {
        while (pos < s.size() && s[pos] == QLatin1Char(' '))
            ++pos;
    }
    bool Char(QChar c)
    {
        Blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool Number(int& value, int& digits)
    {
        Blanks();
        digits = 0;
        value = 0;
        // Nine digits always fit an int. A tenth stays unread, and the caller then fails on it
        // because it is neither a separator nor the end.
        while (pos < s.size() && s[pos].unicode() >= '0' && s[pos].unicode() <= '9' && digits < 9) {
            value = value * 10 + (s[pos].unicode() - '0');
            ++pos;
            ++digits;
        }
        return digits > 0;
    }
    bool AtEnd()
    {
        Blanks();
        return pos >= s.size();
    }
};

enum class DateOrder { DMY, MDY, YMD };

// The order of the parts follows from the first d, m or y in ShortDateFormat: "yyyy-mm-dd" means
// year first and "m/d/yy" month first. Without any of these letters the day comes first.
DateOrder CurrentDateOrder()
{
    for (QChar c : FormatSettings.ShortDateFormat) {
        const QChar l = c.toLower();
        if (l == QLatin1Char('d'))
            return DateOrder::DMY;
        if (l == QLatin1Char('m'))
            return DateOrder::MDY;
        if (l == QLatin1Char('y'))
            return DateOrder::YMD;
    }
    return DateOrder::DMY;
}

int ExpandTwoDigitYear(int y)
{
    const int current = QDate::currentDate().year();
    const int window = FormatSettings.TwoDigitYearCenturyWindow;
    // The earliest year a short form can mean. In 2024 with a window of 50 it is 1974: 80 becomes
    // 1980, and 30 first becomes 1930, lies before 1974 and moves to 2030. A window of 0 keeps the
    // current century.
    const int century = current - window;
    y += (century / 100) * 100;
    if (window > 0 && y < century)
        y += 100;
    return y;
}

bool ScanDate(Scanner& sc, TDateTime& value)
{
    const QChar sep = FormatSettings.DateSeparator;
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    if (!sc.Number(n1, l1) || !sc.Char(sep) || !sc.Number(n2, l2))
        return false;
    // The second separator is optional. If it is absent the position goes back, undoing the blanks
    // that Char skipped, and a time may follow the two-part date.
    const int save = sc.pos;
    bool three = false;
    if (sc.Char(sep)) {
        if (!sc.Number(n3, l3))
            return false;
        three = true;
    } else
        sc.pos = save;
    int y, m, d, yLen;
    const DateOrder order = CurrentDateOrder();
    if (!three) {
        y = QDate::currentDate().year();
        // The year comes from today's date and is complete; a length of 4 keeps it out of the
        // two-digit expansion below.
        yLen = 4;
        if (order == DateOrder::MDY) {
            m = n1;
            d = n2;
        } else {
            d = n1;
            m = n2;
            if (order == DateOrder::YMD) {
                m = n1;
                d = n2;
            }
        }
    } else {
        switch (order) {
        case DateOrder::MDY: m = n1; d = n2; y = n3; yLen = l3; break;
        case DateOrder::YMD: y = n1; m = n2; d = n3; yLen = l1; break;
        default: d = n1; m = n2; y = n3; yLen = l3; break;
        }
    }
    // Decided by the digits typed, not by the value: "5" and "05" are expanded, and "0005" means
    // the year 5.
    if (yLen <= 2)
        y = ExpandTwoDigitYear(y);
    return TryEncodeDate(y, m, d, value);
}

bool ScanTime(Scanner& sc, TDateTime& value)
{
    const QChar sep = FormatSettings.TimeSeparator;
    int h, mi = 0, se = 0, ms = 0, len;
    if (!sc.Number(h, len))
        return false;
    bool hasMinutes = false;
    if (sc.Char(sep)) {
        if (!sc.Number(mi, len))
            return false;
        hasMinutes = true;
        if (sc.Char(sep)) {
            if (!sc.Number(se, len))
                return false;
            if (sc.Char(FormatSettings.DecimalSeparator)) {
                if (!sc.Number(ms, len))
                    return false;
                // The fraction is brought to milliseconds by the number of digits typed: ".5"
                // becomes 500, ".05" becomes 50 and ".1234" becomes 123.
                while (len > 3) {
                    ms /= 10;
                    --len;
                }
                while (len < 3) {
                    ms *= 10;
                    ++len;
                }
            }
        }
    }
    sc.Blanks();
    const QString rest = sc.s.mid(sc.pos);
    int ampm = 0;
    // The longer markers come before the single letter. If "A" were tried first, the "M" of "AM"
    // would remain and the callers' AtEnd test would refuse the text.
    for (const QString& marker : {FormatSettings.TimeAMString, QStringLiteral("AM"), QStringLiteral("A")}) {
        // An empty setting must be passed over, since each text starts with an empty one and would
        // count as a morning time.
        if (!marker.isEmpty() && rest.startsWith(marker, Qt::CaseInsensitive)) {
            ampm = 1;
            sc.pos += int(marker.size());
            break;
        }
    }
    if (ampm == 0)
        for (const QString& marker : {FormatSettings.TimePMString, QStringLiteral("PM"), QStringLiteral("P")}) {
            if (!marker.isEmpty() && rest.startsWith(marker, Qt::CaseInsensitive)) {
                ampm = 2;
                sc.pos += int(marker.size());
                break;
            }
        }
    // A bare number is no time: "5" is refused, "5:00" and "5 pm" are accepted.
    if (!hasMinutes && ampm == 0)
        return false;
    // With a marker the hour must be 1 to 12. 12 AM is hour 0, 12 PM stays 12, and 1 PM to 11 PM
    // gain 12.
    if (ampm != 0) {
        if (h < 1 || h > 12)
            return false;
        if (ampm == 1 && h == 12)
            h = 0;
        else if (ampm == 2 && h < 12)
            h += 12;
    }
    return TryEncodeTime(h, mi, se, ms, value);
}

} // namespace

// The result goes to a local first, so value changes only when the whole text has been read as a
// date; trailing characters make it fail.
bool TryStrToDate(const QString& s, TDateTime& value)
{
    Scanner sc{s};
    TDateTime v;
    if (!ScanDate(sc, v) || !sc.AtEnd())
        return false;
    value = v;
    return true;
}

TDateTime StrToDate(const QString& s)
{
    TDateTime v;
    if (!TryStrToDate(s, v))
        ConvertError(s, "date");
    return v;
}

TDateTime StrToDateDef(const QString& s, TDateTime def)
{
    TDateTime v;
    return TryStrToDate(s, v) ? v : def;
}

bool TryStrToTime(const QString& s, TDateTime& value)
{
    Scanner sc{s};
    TDateTime v;
    if (!ScanTime(sc, v) || !sc.AtEnd())
        return false;
    value = v;
    return true;
}

TDateTime StrToTime(const QString& s)
{
    TDateTime v;
    if (!TryStrToTime(s, v))
        ConvertError(s, "time");
    return v;
}

// Accepts a date, a date followed by a time, or a time alone. Once a date has been read the rest
// must be a valid time; there is no second attempt to read the whole as a time.
bool TryStrToDateTime(const QString& s, TDateTime& value)
{
    Scanner sc{s};
    TDateTime date = 0, time = 0;
    const int start = sc.pos;
    if (ScanDate(sc, date)) {
        if (sc.AtEnd()) {
            value = date;
            return true;
        }
        if (!ScanTime(sc, time) || !sc.AtEnd())
            return false;
        // In a TDateTime below zero the fraction still counts forward within the day, so it is
        // added to the magnitude: day -1 at 06:00 is -1.25 and not -0.75.
        value = date < 0 ? date - time : date + time;
        return true;
    }
    // ScanDate may have consumed the first number before it failed, as it does with the 10 of
    // "10:30", so the time is read from the start again.
    sc.pos = start;
    if (ScanTime(sc, time) && sc.AtEnd()) {
        value = time;
        return true;
    }
    return false;
}

TDateTime StrToDateTime(const QString& s)
{
    TDateTime v;
    if (!TryStrToDateTime(s, v))
        ConvertError(s, "date and time");
    return v;
}

TDateTime StrToDateTimeDef(const QString& s, TDateTime def)
{
    TDateTime v;
    return TryStrToDateTime(s, v) ? v : def;
}

// --- File names -------------------------------------------------------------------------------------

QString IncludeTrailingPathDelimiter(const QString& path)
{
    return path.endsWith(PathDelim) ? path : path + PathDelim;
}

// Removes several delimiters at the end if present, but leaves the last remaining character, so
// the root directory does not become an empty path.
QString ExcludeTrailingPathDelimiter(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(PathDelim))
        p.chop(1);
    return p;
}

// Keeps the trailing delimiter, so this path joined with ExtractFileName gives the original name
// again. ExtractFileDir returns the directory without it.
QString ExtractFilePath(const QString& fileName)
{
    const qsizetype at = fileName.lastIndexOf(PathDelim);
    return at < 0 ? QString() : fileName.left(at + 1);
}

QString ExtractFileDir(const QString& fileName)
{
    const qsizetype at = fileName.lastIndexOf(PathDelim);
    if (at < 0)
        return QString();
    // For a file directly under the root, cutting before the delimiter would leave nothing, so the
    // root itself is returned.
    return at == 0 ? QStringLiteral("/") : fileName.left(at);
}

QString ExtractFileName(const QString& fileName)
{
    return fileName.mid(fileName.lastIndexOf(PathDelim) + 1);
}

// The search is confined to the last part of the path, so the dot in "dir.d/file" is not taken for
// an extension. The result includes the dot, and a name such as ".profile" is an extension as a
// whole.
QString ExtractFileExt(const QString& fileName)
{
    const QString name = ExtractFileName(fileName);
    const qsizetype at = name.lastIndexOf(QLatin1Char('.'));
    return at < 0 ? QString() : name.mid(at);
}

// The new extension must bring its own dot: "a.txt" with ".bak" gives "a.bak". An empty one
// removes the old, and a name without an extension gets the new one appended.
QString ChangeFileExt(const QString& fileName, const QString& extension)
{
    const QString ext = ExtractFileExt(fileName);
    return fileName.left(fileName.size() - ext.size()) + extension;
}

QString ExpandFileName(const QString& fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

// A directory does not count as a file here; DirectoryExists tests for those. DeleteFile relies on
// this and returns false for a directory.
bool FileExists(const QString& fileName)
{
    const QFileInfo fi(fileName);
    return fi.exists() && !fi.isDir();
}

bool DirectoryExists(const QString& dir)
{
    return !dir.isEmpty() && QFileInfo(dir).isDir();
}

// Creates the missing parents too, and succeeds when the directory is already there. An empty name
// returns false.
bool ForceDirectories(const QString& dir)
{
    return !dir.isEmpty() && QDir().mkpath(dir);
}

bool DeleteFile(const QString& fileName)
{
    return FileExists(fileName) && QFile::remove(fileName);
}

// QFile::rename does not overwrite, so this returns false when newName already exists.
bool RenameFile(const QString& oldName, const QString& newName)
{
    return QFile::rename(oldName, newName);
}

QString GetCurrentDir()
{
    return QDir::currentPath();
}

// A missing file gives -1, which keeps it apart from an empty file of size 0.
qint64 FileSize(const QString& fileName)
{
    const QFileInfo fi(fileName);
    return fi.exists() ? fi.size() : -1;
}

// A missing file gives 0.0 and raises nothing, so callers that need to know must test for it.
TDateTime FileDateTime(const QString& fileName)
{
    const QFileInfo fi(fileName);
    return fi.exists() ? QDateTimeToDateTime(fi.lastModified()) : 0.0;
}
