// The Access functions as SQLite engine functions, under the names that the dialect translation
// writes: conditions, conversions, numbers and texts. Dates are REAL day counts from 30 December 1899;
// Booleans are -1 and 0.

#include "src/Platform/Data/AccessSql.h"
#include "src/Platform/Data/AccessSqlFunctionArgs.h"

#include "src/Platform/Rtl/SysUtils.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace AccessSql {

namespace Functions {

using namespace Values;


// Copies one engine argument into a Value. Text and blob bytes belong to SQLite and need not
// outlive the call, so both are copied here.
Value Arg(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Value::OfInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return Value::OfReal(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return Value::OfText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB: {
        Value b;
        b.K = Value::Blob;
        b.B = QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        return b;
    }
    // SQL NULL lands here and becomes a default Value, which the functions below recognise with
    // IsNull.
    default:
        return Value();
    }
}

void ResultText(sqlite3_context* c, const QString& s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes the engine take its own copy; the UTF-8 buffer is gone when this
    // function returns.
    sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void ResultError(sqlite3_context* c, const char* function, const char* message)
{
    const QByteArray m = QByteArray(function) + ": " + message;
    // The engine copies the message during the call, so the local buffer is enough.
    sqlite3_result_error(c, m.constData(), int(m.size()));
}

void ResultBool(sqlite3_context* c, bool b)
{
    sqlite3_result_int64(c, b ? -1 : 0);
}

// A caller that gets false must return at once, as the functions below do, because setting another
// result would replace the Null or the error.
bool NumArg(sqlite3_context* c, sqlite3_value* v, double& out, const char* function)
{
    const Value a = Arg(v);
    // Null has to be caught before the conversion: ToNumber refuses it too, and it would then end
    // as a type mismatch instead of Null.
    if (a.IsNull()) {
        sqlite3_result_null(c);
        return false;
    }
    if (!ToNumber(a, out)) {
        ResultError(c, function, "Type mismatch");
        return false;
    }
    return true;
}

// Works like NumArg with ToDate as the conversion, so a number is accepted as a day count and a
// text is parsed.
bool DateArg(sqlite3_context* c, sqlite3_value* v, double& out, const char* function)
{
    const Value a = Arg(v);
    if (a.IsNull()) {
        sqlite3_result_null(c);
        return false;
    }
    if (!ToDate(a, out)) {
        ResultError(c, function, "Type mismatch");
        return false;
    }
    return true;
}

// Takes no function name because it has no error case: whatever is not Null has a text form,
// numbers included.
bool TextArg(sqlite3_context* c, sqlite3_value* v, QString& out)
{
    const Value a = Arg(v);
    if (a.IsNull()) {
        sqlite3_result_null(c);
        return false;
    }
    out = ValueText(a);
    return true;
}

// 2.5 becomes 2 and 3.5 becomes 4. The operands of FnIntDiv and FnMod and the counts and positions
// of the text functions go through here.
qint64 Banker(double x)
{
    return qint64(RoundHalfEven(x, 0));
}

// An argument count of -1 makes the engine accept any number of arguments, so such a function has
// to look at argc itself. With a fixed count the engine refuses a wrong call before the function
// runs.
void RegisterScalars(sqlite3* db, const Scalar* scalars, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Scalar& s = scalars[i];
        // SQLITE_DETERMINISTIC allows the engine to reuse a result for equal arguments, so it may
        // be set just for functions that depend on nothing else.
        const int flags = SQLITE_UTF8 | (s.Deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, s.Name, s.Args, flags, nullptr, s.Fn, nullptr, nullptr, nullptr);
    }
}

} // namespace Functions

namespace {

using namespace Values;
using namespace Functions;

// --- Conditions and conversions --------------------------------------------------------------------

void FnIIf(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    const Value cond = Arg(argv[0]);
    // A condition that is Null or cannot be read as a number counts as false rather than raising
    // an error. Both branches arrive here already evaluated, so an error in the branch not chosen
    // still fails the statement.
    const bool truth = !cond.IsNull() && ToNumber(cond, x) && x != 0;
    sqlite3_result_value(c, truth ? argv[1] : argv[2]);
}

// Passes the first argument through with its type unless it is Null; 0 and an empty text are not
// replaced. Without a second argument Null becomes an empty text.
void FnNz(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(c, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(c, argv[1]);
    else
        sqlite3_result_text(c, "", 0, SQLITE_STATIC);
}

// Answers -1 or 0, even for Null, so its result can be tested directly.
void FnIsNull(sqlite3_context* c, int, sqlite3_value** argv)
{
    ResultBool(c, sqlite3_value_type(argv[0]) == SQLITE_NULL);
}

// Applies the same text test as the numeric conversions, so a text accepted here can also be read
// by NumArg. Null and blobs give 0.
void FnIsNumeric(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    double x = 0;
    ResultBool(c, a.IsNumber() || (a.K == Value::Text && TextToNumber(a.S, x)));
}

// Just a text can be a date here. Dates are stored as plain REAL numbers and cannot be told from
// other numbers, so a day count gives 0 although CDate accepts it.
void FnIsDate(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    double x = 0;
    ResultBool(c, a.K == Value::Text && TextToDate(a.S, x));
}

void FnCInt(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (!NumArg(c, argv[0], x, "CInt"))
        return;
    const double r = RoundHalfEven(x, 0);
    // The 16-bit range is checked after rounding: 32767.4 becomes 32767 and passes, while 32767.5
    // is a tie over an odd number, becomes 32768 and overflows.
    if (r < -32768 || r > 32767)
        return ResultError(c, "CInt", "Overflow");
    sqlite3_result_int64(c, qint64(r));
}

// Same steps as CInt with the 32-bit range. The comparison is made on the double, before the cast,
// so a huge number reports an overflow instead of being cast.
void FnCLng(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (!NumArg(c, argv[0], x, "CLng"))
        return;
    const double r = RoundHalfEven(x, 0);
    if (r < -2147483648.0 || r > 2147483647.0)
        return ResultError(c, "CLng", "Overflow");
    sqlite3_result_int64(c, qint64(r));
}

// The result is REAL even for an integer argument, which matters in later engine arithmetic, where
// dividing two integers drops the fraction.
void FnCDbl(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (NumArg(c, argv[0], x, "CDbl"))
        sqlite3_result_double(c, x);
}

void FnCSng(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    // The detour through float drops the digits that single precision cannot hold: 0.1 comes back
    // as about 0.10000000149.
    if (NumArg(c, argv[0], x, "CSng"))
        sqlite3_result_double(c, double(float(x)));
}

void FnCCur(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    // Keeps four decimals: 2.34567 becomes 2.3457.
    if (NumArg(c, argv[0], x, "CCur"))
        sqlite3_result_double(c, RoundHalfEven(x, 4));
}

void FnCBool(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    if (a.IsNull())
        return sqlite3_result_null(c);
    bool b = false;
    // Text is read by TextToBool, which knows the words as well as numbers. Of the other kinds
    // just numbers pass, so a blob is a type mismatch; Null has already been answered above.
    if (a.K == Value::Text ? !TextToBool(a.S, b) : !a.IsNumber())
        return ResultError(c, "CBool", "Type mismatch");
    ResultBool(c, a.K == Value::Text ? b : a.Num() != 0);
}

// Answers a day count as REAL, never a text. A numeric argument keeps its value, time of day
// included.
void FnCDate(sqlite3_context* c, int, sqlite3_value** argv)
{
    double d = 0;
    if (DateArg(c, argv[0], d, "CDate"))
        sqlite3_result_double(c, d);
}

void FnCStr(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    if (TextArg(c, argv[0], s))
        ResultText(c, s);
}

// VB's Val: the number at the start of the text, blanks anywhere ignored, "." as decimal point, "&H"
// and "&O" for hexadecimal and octal. Read from the text's code units (UTF-16 or UTF-8 bytes alike):
// only ASCII characters make a number, any other ends it.
template <class Unit>
double ValOf(const Unit* units, qsizetype size)
{
    qsizetype at = 0;
    // The next character that is not a blank, or 0 at the end.
    const auto next = [&]() -> unsigned {
        while (at < size && (units[at] == ' ' || units[at] == '\t' || units[at] == '\n' || units[at] == '\r'))
            ++at;
        return at < size ? unsigned(units[at]) : 0u;
    };
    const auto digit = [](unsigned ch) { return ch >= '0' && ch <= '9'; };
    unsigned ch = next();
    if (ch == '&') {
        ++at;
        // Setting bit 0x20 turns an ASCII capital into its small letter, so "&H" and "&h" are the
        // same.
        const unsigned kind = next() | 0x20u;
        if (kind == 'h' || kind == 'o') {
            const int base = kind == 'h' ? 16 : 8;
            qint64 v = 0;
            for (++at, ch = next(); ch != 0; ++at, ch = next()) {
                const unsigned lower = ch | 0x20u;
                // A character that is no digit of the base gives -1 or a value of at least base,
                // and ends the number: "&H1F" gives 1 * 16 + 15 = 31, and "&O18" stops before the
                // 8 and gives 1.
                const int d = digit(ch) ? int(ch - '0') : (base == 16 && lower >= 'a' && lower <= 'f') ? int(lower - 'a' + 10) : -1;
                if (d < 0 || d >= base)
                    break;
                v = v * base + d;
            }
            return double(v);
        }
        return 0;
    }
    std::string num;
    // A leading plus is consumed but not stored, since std::from_chars does not accept one. In the
    // exponent below a plus is allowed and kept.
    if (ch == '-' || ch == '+') {
        if (ch == '-')
            num += '-';
        ++at;
        ch = next();
    }
    // A second point ends the number, so "1.2.3" reads as 1.2. Without any digit, as in "-" or
    // ".", the result is 0.
    bool point = false, digits = false;
    for (; ch != 0; ++at, ch = next()) {
        if (digit(ch))
            digits = true;
        else if (ch == '.' && !point)
            point = true;
        else
            break;
        num += char(ch);
    }
    if (!digits)
        return 0;
    // The letter D marks an exponent as E does, and is written as "e" because that is what the
    // conversion understands.
    if (ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D') {
        std::string exp = "e";
        ++at;
        ch = next();
        if (ch == '-' || ch == '+') {
            exp += char(ch);
            ++at;
            ch = next();
        }
        bool expDigits = false;
        for (; digit(ch); ++at, ch = next()) {
            exp += char(ch);
            expDigits = true;
        }
        // The exponent is added just when digits followed its letter. "12 days" therefore reads as
        // 12: the "d" starts an exponent, the "a" ends it without digits, and it is dropped.
        if (expDigits)
            num += exp;
    }
    double result = 0;
    const std::from_chars_result read = std::from_chars(num.data(), num.data() + num.size(), result);
    // The second condition makes sure that the whole collected text was used, not merely a part at
    // its start.
    if (read.ec == std::errc() && read.ptr == num.data() + num.size())
        return result;
    // A number beyond the range of a double: as the text conversion gives it.
    return QString::fromLatin1(num.data(), qsizetype(num.size())).toDouble();
}

void FnVal(sqlite3_context* c, int, sqlite3_value** argv)
{
    // A text column read for its number (a season's year) row by row: from the engine's own bytes.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const unsigned char* bytes = sqlite3_value_text(argv[0]);
        return sqlite3_result_double(c, bytes ? ValOf(bytes, sqlite3_value_bytes(argv[0])) : 0.0);
    }
    const Value a = Arg(argv[0]);
    if (a.IsNull())
        return sqlite3_result_null(c);
    // A number is answered directly. Through its text it could lose its fraction, because ValOf
    // knows just "." as decimal point while ValueText writes numbers by the format settings.
    if (a.IsNumber())
        return sqlite3_result_double(c, a.Num());
    // After Null, numbers and texts, a blob is what remains here; it is read as text.
    const QString text = ValueText(a);
    sqlite3_result_double(c, ValOf(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}

// The number with "." as decimal point (Str and the SQL texts), Access's 15 significant digits.
QString PointText(double x)
{
    if (x == std::floor(x) && std::fabs(x) < 1e15)
        return QString::number(qint64(x));
    QString s = QString::number(x, 'g', 15);
    s.replace(QLatin1String("e+"), QLatin1String("E+"));
    s.replace(QLatin1String("e-"), QLatin1String("E-"));
    return s;
}

void FnStr(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (!NumArg(c, argv[0], x, "Str"))
        return;
    // The leading blank holds the place of the sign: 5 gives " 5" and -5 gives "-5".
    ResultText(c, (x >= 0 ? QStringLiteral(" ") : QString()) + PointText(x));
}

// --- Numbers ---------------------------------------------------------------------------------------

void FnInt(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    // An integer is returned as it came. Through a double it would lose digits above 2^53 and
    // change its type to REAL.
    if (a.K == Value::Integer)
        return sqlite3_result_int64(c, a.I);
    double x = 0;
    if (NumArg(c, argv[0], x, "Int"))
        sqlite3_result_double(c, std::floor(x));
}

// Cuts the fraction off toward zero. Integers bypass the double for the same reason as in FnInt.
void FnFix(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    if (a.K == Value::Integer)
        return sqlite3_result_int64(c, a.I);
    double x = 0;
    if (NumArg(c, argv[0], x, "Fix"))
        sqlite3_result_double(c, std::trunc(x));
}

void FnAbs(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    // The smallest 64-bit integer has no positive counterpart, and negating it would overflow. It
    // takes the path through double below and comes back as REAL.
    if (a.K == Value::Integer && a.I != std::numeric_limits<qint64>::min())
        return sqlite3_result_int64(c, a.I < 0 ? -a.I : a.I);
    double x = 0;
    if (NumArg(c, argv[0], x, "Abs"))
        sqlite3_result_double(c, std::fabs(x));
}

// Answers an integer, 1, 0 or -1, whatever numeric type came in; a numeric text is accepted as
// well.
void FnSgn(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (NumArg(c, argv[0], x, "Sgn"))
        sqlite3_result_int64(c, x > 0 ? 1 : x < 0 ? -1 : 0);
}

void FnSqr(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (!NumArg(c, argv[0], x, "Sqr"))
        return;
    // Reported as an error, since a NaN result would reach the query as Null and look like missing
    // data. Zero is allowed.
    if (x < 0)
        return ResultError(c, "Sqr", "Invalid procedure call or argument");
    sqlite3_result_double(c, std::sqrt(x));
}

void FnExp(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (NumArg(c, argv[0], x, "Exp"))
        sqlite3_result_double(c, std::exp(x));
}

void FnLog(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (!NumArg(c, argv[0], x, "Log"))
        return;
    // Natural logarithm. Zero is refused along with the negative numbers, as it has no finite
    // logarithm.
    if (x <= 0)
        return ResultError(c, "Log", "Invalid procedure call or argument");
    sqlite3_result_double(c, std::log(x));
}

// Rounds ties to even, so Round(2.5) gives 2. The number of decimals is 0 when left out, and a
// Null in either argument gives Null.
void FnRound(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    double x = 0, n = 0;
    if (!NumArg(c, argv[0], x, "Round"))
        return;
    if (argc > 1 && !NumArg(c, argv[1], n, "Round"))
        return;
    if (n < 0)
        return ResultError(c, "Round", "Invalid procedure call or argument");
    // An integer has no decimals to round and stays an exact integer. This comes after the
    // argument checks, so a negative number of decimals is an error for integers too.
    const Value a = Arg(argv[0]);
    if (a.K == Value::Integer)
        return sqlite3_result_int64(c, a.I);
    sqlite3_result_double(c, RoundHalfEven(x, int(n)));
}

// Access's + : texts are joined, numbers added, a text with a number is read as a number.
void FnAdd(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]), b = Arg(argv[1]);
    if (a.IsNull() || b.IsNull())
        return sqlite3_result_null(c);
    // Two texts are joined even if both look like numbers: "1" + "2" gives "12", while "1" + 2
    // gives 3. A blob counts as text here, but beside a number it is a type mismatch, since
    // ToNumber refuses it.
    const bool aText = a.K == Value::Text || a.K == Value::Blob, bText = b.K == Value::Text || b.K == Value::Blob;
    if (aText && bText)
        return ResultText(c, ValueText(a) + ValueText(b));
    if (a.K == Value::Integer && b.K == Value::Integer) {
        qint64 r = 0;
        // The sum of two integers stays an exact integer as long as it fits into 64 bits; beyond
        // that it continues as REAL.
        if (!__builtin_add_overflow(a.I, b.I, &r))
            return sqlite3_result_int64(c, r);
        return sqlite3_result_double(c, double(a.I) + double(b.I));
    }
    double x = 0, y = 0;
    if (!ToNumber(a, x) || !ToNumber(b, y))
        return ResultError(c, "+", "Type mismatch");
    sqlite3_result_double(c, x + y);
}

// Access's & : every operand as text, Null as ""; Null only when every operand is Null.
void FnConcat(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString s;
    // Kept apart from the text because that can be empty without all operands being Null: "" &
    // Null gives "", not Null.
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        const Value a = Arg(argv[i]);
        if (a.IsNull())
            continue;
        any = true;
        s += ValueText(a);
    }
    if (!any)
        return sqlite3_result_null(c);
    ResultText(c, s);
}

void FnIntDiv(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0, y = 0;
    if (!NumArg(c, argv[0], x, "\\") || !NumArg(c, argv[1], y, "\\"))
        return;
    const qint64 a = Banker(x), b = Banker(y);
    if (b == 0)
        return sqlite3_result_null(c);
    sqlite3_result_int64(c, a / b);
}

void FnMod(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0, y = 0;
    if (!NumArg(c, argv[0], x, "Mod") || !NumArg(c, argv[1], y, "Mod"))
        return;
    const qint64 a = Banker(x), b = Banker(y);
    if (b == 0)
        return sqlite3_result_null(c);
    // The result takes the sign of the left operand, so -7 Mod 3 gives -1. Operands are rounded
    // and a zero divisor answered as in FnIntDiv.
    sqlite3_result_int64(c, a % b);
}

void FnPow(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0, y = 0;
    if (!NumArg(c, argv[0], x, "^") || !NumArg(c, argv[1], y, "^"))
        return;
    // Where the power has no real value, as for -8 ^ 0.5, std::pow gives NaN, which the engine
    // turns into Null.
    sqlite3_result_double(c, std::pow(x, y));
}

// --- Texts -----------------------------------------------------------------------------------------

bool CountArg(sqlite3_context* c, sqlite3_value* v, qint64& n, const char* function)
{
    double x = 0;
    if (!NumArg(c, v, x, function))
        return false;
    n = Banker(x);
    if (n < 0) {
        ResultError(c, function, "Invalid procedure call or argument");
        return false;
    }
    return true;
}

void FnLeft(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    qint64 n = 0;
    // The && stops at the first argument that failed, so its Null or error stays the result. The
    // count is limited to the text length while it is still 64 bits wide; a huge count would
    // otherwise be cut when it is narrowed to int.
    if (TextArg(c, argv[0], s) && CountArg(c, argv[1], n, "Left"))
        ResultText(c, s.left(int(std::min<qint64>(n, s.size()))));
}

void FnRight(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    qint64 n = 0;
    if (TextArg(c, argv[0], s) && CountArg(c, argv[1], n, "Right"))
        ResultText(c, s.right(int(std::min<qint64>(n, s.size()))));
}

// Positions count from 1: Mid("abcdef", 3, 2) becomes s.mid(2, 2) and gives "cd". A start beyond
// the end gives an empty text, not an error.
void FnMid(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString s;
    // A length of -1 stands for "up to the end". CountArg refuses negative numbers, so a caller
    // cannot pass this value.
    qint64 start = 0, n = -1;
    if (!TextArg(c, argv[0], s) || !CountArg(c, argv[1], start, "Mid"))
        return;
    if (argc > 2 && !CountArg(c, argv[2], n, "Mid"))
        return;
    if (start < 1)
        return ResultError(c, "Mid", "Invalid procedure call or argument");
    if (start > s.size())
        return ResultText(c, QString());
    ResultText(c, s.mid(int(start - 1), n < 0 ? -1 : int(std::min<qint64>(n, s.size()))));
}

// Counts UTF-16 units of the text form, so a number is measured as it would be written.
void FnLen(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    if (TextArg(c, argv[0], s))
        sqlite3_result_int64(c, s.size());
}

void FnInStr(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    qint64 start = 1;
    int first = 0;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc >= 3) {
        if (!CountArg(c, argv[0], start, "InStr"))
            return;
        if (start < 1)
            return ResultError(c, "InStr", "Invalid procedure call or argument");
        // The optional start position comes first in the argument list, so with three or more
        // arguments the two texts move up by one.
        first = 1;
        if (argc >= 4) {
            double mode = 1;
            if (!NumArg(c, argv[3], mode, "InStr"))
                return;
            // Mode 0 compares exactly, any other number ignores case, which is also what happens
            // without the argument.
            cs = mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
        }
    }
    QString s1, s2;
    if (!TextArg(c, argv[first], s1) || !TextArg(c, argv[first + 1], s2))
        return;
    // This test precedes the one for an empty search text, so looking for "" in "" gives 0, while
    // looking for "" in "abc" gives the start position.
    if (start > s1.size())
        return sqlite3_result_int64(c, 0);
    if (s2.isEmpty())
        return sqlite3_result_int64(c, start);
    // indexOf counts from 0 and gives -1 for no match; adding 1 yields both the position from 1
    // and the 0 for "not found".
    sqlite3_result_int64(c, s1.indexOf(s2, int(start - 1), cs) + 1);
}

void FnInStrRev(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString s1, s2;
    if (!TextArg(c, argv[0], s1) || !TextArg(c, argv[1], s2))
        return;
    // Here the optional arguments follow the texts, unlike in FnInStr. -1 means to search from the
    // end, and a caller may also pass it, which is why the start is read with NumArg and not with
    // CountArg.
    qint64 start = -1;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc >= 3) {
        double x = 0;
        if (!NumArg(c, argv[2], x, "InStrRev"))
            return;
        start = Banker(x);
    }
    if (argc >= 4) {
        double mode = 1;
        if (!NumArg(c, argv[3], mode, "InStrRev"))
            return;
        cs = mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }
    if (start == 0 || start < -1)
        return ResultError(c, "InStrRev", "Invalid procedure call or argument");
    const int from = start < 0 ? -1 : int(start - 1);
    // An empty search text is found at the start position, or at the length of the text when the
    // search begins at the end.
    if (s2.isEmpty())
        return sqlite3_result_int64(c, start < 0 ? s1.size() : start);
    if (start > s1.size())
        return sqlite3_result_int64(c, 0);
    // The match must lie wholly at or before the start position.
    const int pos = s1.lastIndexOf(s2, from < 0 ? -1 : from - int(s2.size()) + 1, cs);
    sqlite3_result_int64(c, pos + 1);
}

// Removes just the blank character; tabs and line breaks stay. The bounds a and b cannot cross, so
// a text of blanks alone ends as an empty one.
QString TrimBlanks(const QString& s, bool left, bool right)
{
    int a = 0, b = int(s.size());
    if (left)
        while (a < b && s.at(a) == QLatin1Char(' '))
            ++a;
    if (right)
        while (b > a && s.at(b - 1) == QLatin1Char(' '))
            --b;
    return s.mid(a, b - a);
}

void FnTrim(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    if (TextArg(c, argv[0], s))
        ResultText(c, TrimBlanks(s, true, true));
}

void FnLTrim(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    if (TextArg(c, argv[0], s))
        ResultText(c, TrimBlanks(s, true, false));
}

void FnRTrim(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    if (TextArg(c, argv[0], s))
        ResultText(c, TrimBlanks(s, false, true));
}

// Changes letters beyond ASCII as well. The text can grow, since "ß" becomes "SS".
void FnUCase(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    if (TextArg(c, argv[0], s))
        ResultText(c, s.toUpper());
}

void FnLCase(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    if (TextArg(c, argv[0], s))
        ResultText(c, s.toLower());
}

// Compares with case unless a mode other than 0 is given, the opposite default of FnInStr. A Null
// in any argument that is read gives Null.
void FnReplace(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString s, find, with;
    if (!TextArg(c, argv[0], s) || !TextArg(c, argv[1], find) || !TextArg(c, argv[2], with))
        return;
    // A count of 0 replaces nothing, and a negative one sets no limit.
    qint64 start = 1, count = -1;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    if (argc > 3 && !CountArg(c, argv[3], start, "Replace"))
        return;
    if (argc > 4) {
        double x = 0;
        if (!NumArg(c, argv[4], x, "Replace"))
            return;
        count = Banker(x);
    }
    if (argc > 5) {
        double mode = 0;
        if (!NumArg(c, argv[5], mode, "Replace"))
            return;
        cs = mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }
    if (start < 1)
        return ResultError(c, "Replace", "Invalid procedure call or argument");
    // Replace answers the text from the start position on.
    QString t = s.mid(int(start - 1));
    // An empty search text must be kept out of the loop: it would match at pos without moving it
    // forward, and the loop would not end.
    if (!find.isEmpty() && count != 0) {
        QString out;
        int pos = 0;
        qint64 done = 0;
        for (;;) {
            const int hit = t.indexOf(find, pos, cs);
            if (hit < 0 || (count > 0 && done >= count))
                break;
            out += t.mid(pos, hit - pos) + with;
            // The search goes on behind the match in the old text, so inserted text is not
            // searched again: replacing "a" by "aa" in "aa" ends with "aaaa".
            pos = hit + int(find.size());
            ++done;
        }
        out += t.mid(pos);
        t = out;
    }
    ResultText(c, t);
}

void FnString(sqlite3_context* c, int, sqlite3_value** argv)
{
    qint64 n = 0;
    if (!CountArg(c, argv[0], n, "String"))
        return;
    const Value ch = Arg(argv[1]);
    if (ch.IsNull())
        return sqlite3_result_null(c);
    QChar fill;
    // A number is taken as a character code, so String(3, 42) gives "***"; from a text just the
    // first character is used, and an empty text is an error.
    if (ch.IsNumber()) {
        fill = QChar(ushort(Banker(ch.Num()) & 0xFFFF));
    } else {
        const QString t = ValueText(ch);
        if (t.isEmpty())
            return ResultError(c, "String", "Invalid procedure call or argument");
        fill = t.at(0);
    }
    ResultText(c, QString(int(n), fill));
}

void FnSpace(sqlite3_context* c, int, sqlite3_value** argv)
{
    qint64 n = 0;
    if (CountArg(c, argv[0], n, "Space"))
        ResultText(c, QString(int(n), QLatin1Char(' ')));
}

void FnChr(sqlite3_context* c, int, sqlite3_value** argv)
{
    qint64 n = 0;
    // The code is reduced to its low 16 bits and becomes one UTF-16 unit: 65 gives "A", and so
    // does 65601.
    if (CountArg(c, argv[0], n, "Chr"))
        ResultText(c, QString(QChar(ushort(n & 0xFFFF))));
}

void FnAsc(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    if (!TextArg(c, argv[0], s))
        return;
    // There is no first character to read in an empty text, so it is refused before at(0).
    if (s.isEmpty())
        return ResultError(c, "Asc", "Invalid procedure call or argument");
    sqlite3_result_int64(c, s.at(0).unicode());
}

void FnFormat(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    const Value v = Arg(argv[0]);
    // A Null format becomes an empty text and so has the same effect as leaving the argument out:
    // the value is given as plain text.
    const QString format = argc > 1 ? ValueText(Arg(argv[1])) : QString();
    bool isNull = false;
    const QString out = FormatValue(v, format, isNull);
    if (isNull)
        return sqlite3_result_null(c);
    ResultText(c, out);
}

// Access's LIKE: * and % any run, ? and _ one character, # a digit, [abc], [a-z], [!a-z] lists;
// letters compare without case.
bool MatchOne(const QString& p, int pi, QChar ch, int& consumed)
{
    const QChar pc = p.at(pi);
    consumed = 1;
    if (pc == QLatin1Char('?') || pc == QLatin1Char('_'))
        return true;
    if (pc == QLatin1Char('#'))
        return ch.isDigit();
    if (pc == QLatin1Char('[')) {
        const int end = p.indexOf(QLatin1Char(']'), pi + 2 <= p.size() ? pi + 1 : pi);
        // Without a closing bracket the "[" is an ordinary character and falls through to the
        // comparison at the end.
        if (end > pi) {
            consumed = end - pi + 1;
            int i = pi + 1;
            bool negate = false;
            // "!" negates just when something follows it in the list, so "[!]" matches an
            // exclamation mark itself.
            if (i < end && p.at(i) == QLatin1Char('!') && end > i + 1) {
                negate = true;
                ++i;
            }
            const QChar lc = ch.toCaseFolded();
            bool hit = false;
            for (; i < end; ++i) {
                // A dash makes a range when it has a character on both sides within the list; in
                // "[a-]" it stands for itself. Other signs have no special meaning in a list, so
                // "[*]" matches an asterisk.
                if (i + 2 < end && p.at(i + 1) == QLatin1Char('-')) {
                    const QChar a = p.at(i).toCaseFolded(), b = p.at(i + 2).toCaseFolded();
                    if (lc >= a && lc <= b)
                        hit = true;
                    i += 2;
                } else if (p.at(i).toCaseFolded() == lc) {
                    hit = true;
                }
            }
            // With negation a character that was found fails, and one that was not found matches.
            return hit != negate;
        }
    }
    return pc.toCaseFolded() == ch.toCaseFolded();
}

// Matches without recursion by remembering just the latest run sign. On a mismatch that run takes
// one more character and the rest of the pattern is tried again. Earlier runs need no retry,
// because the shortest match for them leaves the most text for what follows.
bool AccessLike(const QString& s, const QString& p)
{
    int si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        if (pi < p.size()) {
            const QChar pc = p.at(pi);
            if (pc == QLatin1Char('*') || pc == QLatin1Char('%')) {
                // An empty run is tried first; starS marks where the text after the run begins.
                starP = pi++;
                starS = si;
                continue;
            }
            int consumed = 1;
            if (MatchOne(p, pi, s.at(si), consumed)) {
                pi += consumed;
                ++si;
                continue;
            }
        }
        // Reached on a mismatch or when the pattern ends before the text. For "aXbYb" and "a*b"
        // the first b matches, but "Yb" is left over, so the run grows until the last b is
        // matched.
        if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
            continue;
        }
        return false;
    }
    // Run signs left at the end match nothing more, so "abc" fits "abc*" and an empty text fits
    // "*".
    while (pi < p.size() && (p.at(pi) == QLatin1Char('*') || p.at(pi) == QLatin1Char('%')))
        ++pi;
    return pi == p.size();
}

void FnLike(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s, p;
    if (!TextArg(c, argv[0], s) || !TextArg(c, argv[1], p))
        return;
    // Answers 1 or 0 like the engine's own comparisons, not the -1 of ResultBool. A Null operand
    // gives Null, so neither LIKE nor its negation selects the row.
    sqlite3_result_int(c, AccessLike(s, p) ? 1 : 0);
}

} // namespace

// SQLite keeps functions per connection, so this has to run on each connection before a translated
// statement uses one of the names.
void RegisterAccessFunctions(sqlite3* db)
{
    // The count in each row must agree with what its function reads from argv. Names that carry
    // the prefix Acc leave the engine's built-in functions, such as abs, round, trim and replace,
    // in place.
    static const Scalar scalars[] = {
        {"IIf", 3, FnIIf, true},
        {"Nz", -1, FnNz, true},
        {"AccIsNull", 1, FnIsNull, true}, // ISNULL is an operator word of the engine
        {"IsNumeric", 1, FnIsNumeric, true},
        {"IsDate", 1, FnIsDate, true},
        {"CInt", 1, FnCInt, true},
        {"CLng", 1, FnCLng, true},
        {"CDbl", 1, FnCDbl, true},
        {"CSng", 1, FnCSng, true},
        {"CCur", 1, FnCCur, true},
        {"CBool", 1, FnCBool, true},
        {"CDate", 1, FnCDate, true},
        {"CStr", 1, FnCStr, true},
        {"Val", 1, FnVal, true},
        {"Str", 1, FnStr, true},
        {"Int", 1, FnInt, true},
        {"Fix", 1, FnFix, true},
        {"AccAbs", 1, FnAbs, true},
        {"Sgn", 1, FnSgn, true},
        {"Sqr", 1, FnSqr, true},
        {"AccExp", 1, FnExp, true},
        {"AccLog", 1, FnLog, true},
        {"AccRound", -1, FnRound, true},
        {"AccAdd", 2, FnAdd, true},
        {"AccConcat", -1, FnConcat, true},
        {"AccIntDiv", 2, FnIntDiv, true},
        {"AccMod", 2, FnMod, true},
        {"AccPow", 2, FnPow, true},
        {"AccLeft", 2, FnLeft, true},
        {"AccRight", 2, FnRight, true},
        {"Mid", -1, FnMid, true},
        {"Len", 1, FnLen, true},
        {"AccInStr", -1, FnInStr, true},
        {"InStrRev", -1, FnInStrRev, true},
        {"AccTrim", 1, FnTrim, true},
        {"AccLTrim", 1, FnLTrim, true},
        {"AccRTrim", 1, FnRTrim, true},
        {"UCase", 1, FnUCase, true},
        {"LCase", 1, FnLCase, true},
        {"AccReplace", -1, FnReplace, true},
        {"String", 2, FnString, true},
        {"Space", 1, FnSpace, true},
        {"Chr", 1, FnChr, true},
        {"Asc", 1, FnAsc, true},
        {"AccFormat", -1, FnFormat, false}, // follows the format settings
        {"AccLike", 2, FnLike, true},
    };
    RegisterScalars(db, scalars, std::size(scalars));
    RegisterDateFunctions(db);
    RegisterAggregates(db);
    RegisterStoreFunction(db);
}

} // namespace AccessSql
