// The Access functions as SQLite engine functions, under the names that the dialect translation
// writes. Dates are REAL day counts from 30 December 1899; Booleans are -1 and 0.

#include "src/Platform/Data/AccessSql.h"
#include "src/Platform/Data/AccessSqlValues.h"

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace AccessSql {

namespace {

using namespace Values;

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
    default:
        return Value();
    }
}

void ResultText(sqlite3_context* c, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void ResultError(sqlite3_context* c, const char* function, const char* message)
{
    const QByteArray m = QByteArray(function) + ": " + message;
    sqlite3_result_error(c, m.constData(), int(m.size()));
}

void ResultBool(sqlite3_context* c, bool b)
{
    sqlite3_result_int64(c, b ? -1 : 0);
}

// Reads a numeric argument. False when the function has already set its result (Null in, or an
// error for a text that is not a number).
bool NumArg(sqlite3_context* c, sqlite3_value* v, double& out, const char* function)
{
    const Value a = Arg(v);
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

// --- Conditions and conversions --------------------------------------------------------------------

void FnIIf(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    const Value cond = Arg(argv[0]);
    const bool truth = !cond.IsNull() && ToNumber(cond, x) && x != 0;
    sqlite3_result_value(c, truth ? argv[1] : argv[2]);
}

void FnNz(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(c, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(c, argv[1]);
    else
        sqlite3_result_text(c, "", 0, SQLITE_STATIC);
}

void FnIsNull(sqlite3_context* c, int, sqlite3_value** argv)
{
    ResultBool(c, sqlite3_value_type(argv[0]) == SQLITE_NULL);
}

void FnIsNumeric(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    double x = 0;
    ResultBool(c, a.IsNumber() || (a.K == Value::Text && TextToNumber(a.S, x)));
}

void FnIsDate(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    double x = 0;
    ResultBool(c, a.K == Value::Text && TextToDate(a.S, x));
}

qint64 Banker(double x)
{
    return qint64(RoundHalfEven(x, 0));
}

void FnCInt(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (!NumArg(c, argv[0], x, "CInt"))
        return;
    const double r = RoundHalfEven(x, 0);
    if (r < -32768 || r > 32767)
        return ResultError(c, "CInt", "Overflow");
    sqlite3_result_int64(c, qint64(r));
}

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

void FnCDbl(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (NumArg(c, argv[0], x, "CDbl"))
        sqlite3_result_double(c, x);
}

void FnCSng(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (NumArg(c, argv[0], x, "CSng"))
        sqlite3_result_double(c, double(float(x)));
}

void FnCCur(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0;
    if (NumArg(c, argv[0], x, "CCur"))
        sqlite3_result_double(c, RoundHalfEven(x, 4));
}

void FnCBool(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    if (a.IsNull())
        return sqlite3_result_null(c);
    if (a.K == Value::Text) {
        const QString t = a.S.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return ResultBool(c, true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
            return ResultBool(c, false);
    }
    double x = 0;
    if (!ToNumber(a, x))
        return ResultError(c, "CBool", "Type mismatch");
    ResultBool(c, x != 0);
}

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

// VB's Val: the number at the start of the text, blanks anywhere ignored, "." as decimal point.
double ValOf(const QString& text)
{
    QString t;
    for (const QChar ch : text)
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') && ch != QLatin1Char('\r'))
            t += ch;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const int base = t.at(1).toUpper() == QLatin1Char('H') ? 16 : 8;
        qint64 v = 0;
        for (int i = 2; i < t.size(); ++i) {
            const int d = t.at(i).isDigit() ? t.at(i).digitValue()
                : (base == 16 && QStringLiteral("abcdefABCDEF").contains(t.at(i))) ? t.at(i).toLower().unicode() - 'a' + 10
                                                                                    : -1;
            if (d < 0 || d >= base)
                break;
            v = v * base + d;
        }
        return double(v);
    }
    int i = 0;
    QString num;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        num += t.at(i++);
    bool point = false, digits = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if (ch.isDigit() && ch.unicode() < 128) {
            num += ch;
            digits = true;
        } else if (ch == QLatin1Char('.') && !point) {
            num += ch;
            point = true;
        } else {
            break;
        }
    }
    if (digits && i < t.size() && QStringLiteral("eEdD").contains(t.at(i))) {
        QString exp = QStringLiteral("e");
        int j = i + 1;
        if (j < t.size() && (t.at(j) == QLatin1Char('-') || t.at(j) == QLatin1Char('+')))
            exp += t.at(j++);
        bool expDigits = false;
        while (j < t.size() && t.at(j).isDigit()) {
            exp += t.at(j++);
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    if (!digits)
        return 0;
    return num.toDouble();
}

void FnVal(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    if (a.IsNull())
        return sqlite3_result_null(c);
    if (a.IsNumber())
        return sqlite3_result_double(c, a.Num());
    sqlite3_result_double(c, ValOf(ValueText(a)));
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
    ResultText(c, (x >= 0 ? QStringLiteral(" ") : QString()) + PointText(x));
}

// --- Numbers ---------------------------------------------------------------------------------------

void FnInt(sqlite3_context* c, int, sqlite3_value** argv)
{
    const Value a = Arg(argv[0]);
    if (a.K == Value::Integer)
        return sqlite3_result_int64(c, a.I);
    double x = 0;
    if (NumArg(c, argv[0], x, "Int"))
        sqlite3_result_double(c, std::floor(x));
}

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
    if (a.K == Value::Integer && a.I != std::numeric_limits<qint64>::min())
        return sqlite3_result_int64(c, a.I < 0 ? -a.I : a.I);
    double x = 0;
    if (NumArg(c, argv[0], x, "Abs"))
        sqlite3_result_double(c, std::fabs(x));
}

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
    if (x <= 0)
        return ResultError(c, "Log", "Invalid procedure call or argument");
    sqlite3_result_double(c, std::log(x));
}

void FnRound(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    double x = 0, n = 0;
    if (!NumArg(c, argv[0], x, "Round"))
        return;
    if (argc > 1 && !NumArg(c, argv[1], n, "Round"))
        return;
    if (n < 0)
        return ResultError(c, "Round", "Invalid procedure call or argument");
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
    const bool aText = a.K == Value::Text || a.K == Value::Blob, bText = b.K == Value::Text || b.K == Value::Blob;
    if (aText && bText)
        return ResultText(c, ValueText(a) + ValueText(b));
    if (a.K == Value::Integer && b.K == Value::Integer) {
        qint64 r = 0;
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
    sqlite3_result_int64(c, a % b);
}

void FnPow(sqlite3_context* c, int, sqlite3_value** argv)
{
    double x = 0, y = 0;
    if (!NumArg(c, argv[0], x, "^") || !NumArg(c, argv[1], y, "^"))
        return;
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

void FnMid(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString s;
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
        first = 1;
        if (argc >= 4) {
            double mode = 1;
            if (!NumArg(c, argv[3], mode, "InStr"))
                return;
            cs = mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
        }
    }
    QString s1, s2;
    if (!TextArg(c, argv[first], s1) || !TextArg(c, argv[first + 1], s2))
        return;
    if (start > s1.size())
        return sqlite3_result_int64(c, 0);
    if (s2.isEmpty())
        return sqlite3_result_int64(c, start);
    sqlite3_result_int64(c, s1.indexOf(s2, int(start - 1), cs) + 1);
}

void FnInStrRev(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString s1, s2;
    if (!TextArg(c, argv[0], s1) || !TextArg(c, argv[1], s2))
        return;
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
    if (s2.isEmpty())
        return sqlite3_result_int64(c, start < 0 ? s1.size() : start);
    if (start > s1.size())
        return sqlite3_result_int64(c, 0);
    // The match must lie wholly at or before the start position.
    const int pos = s1.lastIndexOf(s2, from < 0 ? -1 : from - int(s2.size()) + 1, cs);
    sqlite3_result_int64(c, pos + 1);
}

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

void FnReplace(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString s, find, with;
    if (!TextArg(c, argv[0], s) || !TextArg(c, argv[1], find) || !TextArg(c, argv[2], with))
        return;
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
    if (!find.isEmpty() && count != 0) {
        QString out;
        int pos = 0;
        qint64 done = 0;
        for (;;) {
            const int hit = t.indexOf(find, pos, cs);
            if (hit < 0 || (count > 0 && done >= count))
                break;
            out += t.mid(pos, hit - pos) + with;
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
    if (CountArg(c, argv[0], n, "Chr"))
        ResultText(c, QString(QChar(ushort(n & 0xFFFF))));
}

void FnAsc(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s;
    if (!TextArg(c, argv[0], s))
        return;
    if (s.isEmpty())
        return ResultError(c, "Asc", "Invalid procedure call or argument");
    sqlite3_result_int64(c, s.at(0).unicode());
}

void FnFormat(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    const Value v = Arg(argv[0]);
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
        if (end > pi) {
            consumed = end - pi + 1;
            int i = pi + 1;
            bool negate = false;
            if (i < end && p.at(i) == QLatin1Char('!') && end > i + 1) {
                negate = true;
                ++i;
            }
            const QChar lc = ch.toCaseFolded();
            bool hit = false;
            for (; i < end; ++i) {
                if (i + 2 < end && p.at(i + 1) == QLatin1Char('-')) {
                    const QChar a = p.at(i).toCaseFolded(), b = p.at(i + 2).toCaseFolded();
                    if (lc >= a && lc <= b)
                        hit = true;
                    i += 2;
                } else if (p.at(i).toCaseFolded() == lc) {
                    hit = true;
                }
            }
            return hit != negate;
        }
    }
    return pc.toCaseFolded() == ch.toCaseFolded();
}

bool AccessLike(const QString& s, const QString& p)
{
    int si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        if (pi < p.size()) {
            const QChar pc = p.at(pi);
            if (pc == QLatin1Char('*') || pc == QLatin1Char('%')) {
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
        if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
            continue;
        }
        return false;
    }
    while (pi < p.size() && (p.at(pi) == QLatin1Char('*') || p.at(pi) == QLatin1Char('%')))
        ++pi;
    return pi == p.size();
}

void FnLike(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString s, p;
    if (!TextArg(c, argv[0], s) || !TextArg(c, argv[1], p))
        return;
    sqlite3_result_int(c, AccessLike(s, p) ? 1 : 0);
}

// --- Dates -----------------------------------------------------------------------------------------

void DatePartResult(sqlite3_context* c, sqlite3_value* v, int part, const char* function)
{
    double d = 0;
    if (!DateArg(c, v, d, function))
        return;
    int y, m, day, h, n, s, ms;
    DecodeDateTime(d, y, m, day, h, n, s, ms);
    const int values[] = {y, m, day, h, n, s};
    sqlite3_result_int64(c, values[part]);
}

void FnYear(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 0, "Year"); }
void FnMonth(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 1, "Month"); }
void FnDay(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 2, "Day"); }
void FnHour(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 3, "Hour"); }
void FnMinute(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 4, "Minute"); }
void FnSecond(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 5, "Second"); }

int FirstDay(sqlite3_context* c, int argc, sqlite3_value** argv, int index, bool& ok)
{
    ok = true;
    if (argc <= index || sqlite3_value_type(argv[index]) == SQLITE_NULL)
        return 1;
    double x = 0;
    if (!NumArg(c, argv[index], x, "first day of week")) {
        ok = false;
        return 1;
    }
    const int d = int(x);
    return d < 1 || d > 7 ? 1 : d;
}

int WeekdayFrom(double date, int firstDay)
{
    return (DayOfWeek(date) - firstDay + 7) % 7 + 1;
}

void FnWeekday(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    double d = 0;
    bool ok = true;
    if (!DateArg(c, argv[0], d, "Weekday"))
        return;
    const int first = FirstDay(c, argc, argv, 1, ok);
    if (ok)
        sqlite3_result_int64(c, WeekdayFrom(d, first));
}

void FnMonthName(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    double m = 0;
    if (!NumArg(c, argv[0], m, "MonthName"))
        return;
    const int month = int(m);
    if (month < 1 || month > 12)
        return ResultError(c, "MonthName", "Invalid procedure call or argument");
    bool abbreviate = false;
    if (argc > 1) {
        double a = 0;
        if (!NumArg(c, argv[1], a, "MonthName"))
            return;
        abbreviate = a != 0;
    }
    ResultText(c, abbreviate ? FormatSettings.ShortMonthNames.value(month - 1) : FormatSettings.LongMonthNames.value(month - 1));
}

void FnDate(sqlite3_context* c, int, sqlite3_value**)
{
    sqlite3_result_double(c, ::Date());
}

void FnNow(sqlite3_context* c, int, sqlite3_value**)
{
    sqlite3_result_double(c, ::Now());
}

void FnTime(sqlite3_context* c, int, sqlite3_value**)
{
    sqlite3_result_double(c, ::Time());
}

void FnDateSerial(sqlite3_context* c, int, sqlite3_value** argv)
{
    double y = 0, m = 0, d = 0;
    if (!NumArg(c, argv[0], y, "DateSerial") || !NumArg(c, argv[1], m, "DateSerial") || !NumArg(c, argv[2], d, "DateSerial"))
        return;
    qint64 year = Banker(y);
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Months and days outside their ranges carry into the neighbouring months and years.
    const qint64 months = year * 12 + Banker(m) - 1;
    const qint64 yy = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int mm = int(months - yy * 12) + 1;
    TDateTime first = 0;
    if (!TryEncodeDate(int(yy), mm, 1, first))
        return ResultError(c, "DateSerial", "Invalid procedure call or argument");
    sqlite3_result_double(c, first + double(Banker(d) - 1));
}

void FnTimeSerial(sqlite3_context* c, int, sqlite3_value** argv)
{
    double h = 0, n = 0, s = 0;
    if (!NumArg(c, argv[0], h, "TimeSerial") || !NumArg(c, argv[1], n, "TimeSerial") || !NumArg(c, argv[2], s, "TimeSerial"))
        return;
    sqlite3_result_double(c, double(Banker(h) * 3600 + Banker(n) * 60 + Banker(s)) / SecsPerDay);
}

void FnDateValue(sqlite3_context* c, int, sqlite3_value** argv)
{
    double d = 0;
    if (DateArg(c, argv[0], d, "DateValue"))
        sqlite3_result_double(c, std::trunc(d));
}

void FnTimeValue(sqlite3_context* c, int, sqlite3_value** argv)
{
    double d = 0;
    if (DateArg(c, argv[0], d, "TimeValue"))
        sqlite3_result_double(c, std::fabs(d - std::trunc(d)));
}

// Seconds from the base date, reading a negative date as its day before the base and its time of
// day as the fraction's size.
qint64 TotalSeconds(double date)
{
    const double days = std::trunc(date);
    const double time = std::fabs(date - days);
    return qint64(days) * SecsPerDay + qint64(std::llround(time * SecsPerDay));
}

qint64 FloorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int WeekOfYear(double date, int firstDay)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    const int jan1 = WeekdayFrom(EncodeDate(y, 1, 1), firstDay);
    return (DayOfTheYear(date) + jan1 - 2) / 7 + 1;
}

bool Interval(sqlite3_context* c, sqlite3_value* v, QString& interval, const char* function)
{
    QString s;
    if (!TextArg(c, v, s))
        return false;
    interval = s.trimmed().toLower();
    static const QStringList known = {"yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"};
    if (!known.contains(interval)) {
        ResultError(c, function, "Invalid procedure call or argument");
        return false;
    }
    return true;
}

void FnDateAdd(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString interval;
    double n = 0, d = 0;
    if (!Interval(c, argv[0], interval, "DateAdd") || !NumArg(c, argv[1], n, "DateAdd") || !DateArg(c, argv[2], d, "DateAdd"))
        return;
    const qint64 k = Banker(n);
    double r = d;
    if (interval == QLatin1String("yyyy"))
        r = IncMonth(d, int(k * 12));
    else if (interval == QLatin1String("q"))
        r = IncMonth(d, int(k * 3));
    else if (interval == QLatin1String("m"))
        r = IncMonth(d, int(k));
    else if (interval == QLatin1String("y") || interval == QLatin1String("d") || interval == QLatin1String("w"))
        r = IncDay(d, int(k));
    else if (interval == QLatin1String("ww"))
        r = IncDay(d, int(k * 7));
    else if (interval == QLatin1String("h"))
        r = IncHour(d, k);
    else if (interval == QLatin1String("n"))
        r = IncMinute(d, k);
    else
        r = IncSecond(d, k);
    sqlite3_result_double(c, r);
}

void FnDateDiff(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString interval;
    double d1 = 0, d2 = 0;
    if (!Interval(c, argv[0], interval, "DateDiff") || !DateArg(c, argv[1], d1, "DateDiff") || !DateArg(c, argv[2], d2, "DateDiff"))
        return;
    bool ok = true;
    const int firstDay = FirstDay(c, argc, argv, 3, ok);
    if (!ok)
        return;
    int y1, m1, dd1, y2, m2, dd2;
    DecodeDate(d1, y1, m1, dd1);
    DecodeDate(d2, y2, m2, dd2);
    const qint64 day1 = qint64(std::trunc(d1)), day2 = qint64(std::trunc(d2));
    const qint64 s1 = TotalSeconds(d1), s2 = TotalSeconds(d2);
    qint64 r = 0;
    if (interval == QLatin1String("yyyy"))
        r = y2 - y1;
    else if (interval == QLatin1String("q"))
        r = (y2 * 4 + (m2 - 1) / 3) - (y1 * 4 + (m1 - 1) / 3);
    else if (interval == QLatin1String("m"))
        r = (y2 * 12 + m2) - (y1 * 12 + m1);
    else if (interval == QLatin1String("y") || interval == QLatin1String("d"))
        r = day2 - day1;
    else if (interval == QLatin1String("w"))
        r = (day2 - day1) / 7;
    else if (interval == QLatin1String("ww")) {
        auto weekStart = [&](qint64 day) { return day - (WeekdayFrom(double(day), firstDay) - 1); };
        r = (weekStart(day2) - weekStart(day1)) / 7;
    } else if (interval == QLatin1String("h"))
        r = FloorDiv(s2, 3600) - FloorDiv(s1, 3600);
    else if (interval == QLatin1String("n"))
        r = FloorDiv(s2, 60) - FloorDiv(s1, 60);
    else
        r = s2 - s1;
    sqlite3_result_int64(c, r);
}

void FnDatePart(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString interval;
    double d = 0;
    if (!Interval(c, argv[0], interval, "DatePart") || !DateArg(c, argv[1], d, "DatePart"))
        return;
    bool ok = true;
    const int firstDay = FirstDay(c, argc, argv, 2, ok);
    if (!ok)
        return;
    int y, m, day, h, n, s, ms;
    DecodeDateTime(d, y, m, day, h, n, s, ms);
    qint64 r = 0;
    if (interval == QLatin1String("yyyy"))
        r = y;
    else if (interval == QLatin1String("q"))
        r = (m - 1) / 3 + 1;
    else if (interval == QLatin1String("m"))
        r = m;
    else if (interval == QLatin1String("y"))
        r = DayOfTheYear(d);
    else if (interval == QLatin1String("d"))
        r = day;
    else if (interval == QLatin1String("w"))
        r = WeekdayFrom(d, firstDay);
    else if (interval == QLatin1String("ww"))
        r = WeekOfYear(d, firstDay);
    else if (interval == QLatin1String("h"))
        r = h;
    else if (interval == QLatin1String("n"))
        r = n;
    else
        r = s;
    sqlite3_result_int64(c, r);
}

// --- Aggregates ------------------------------------------------------------------------------------

struct KeptValue {
    sqlite3_value* Value;
    bool Set;
};

void FirstStep(sqlite3_context* c, int, sqlite3_value** argv)
{
    auto* k = static_cast<KeptValue*>(sqlite3_aggregate_context(c, sizeof(KeptValue)));
    if (k && !k->Set) {
        k->Value = sqlite3_value_dup(argv[0]);
        k->Set = true;
    }
}

void LastStep(sqlite3_context* c, int, sqlite3_value** argv)
{
    auto* k = static_cast<KeptValue*>(sqlite3_aggregate_context(c, sizeof(KeptValue)));
    if (!k)
        return;
    if (k->Set)
        sqlite3_value_free(k->Value);
    k->Value = sqlite3_value_dup(argv[0]);
    k->Set = true;
}

void KeptFinal(sqlite3_context* c)
{
    auto* k = static_cast<KeptValue*>(sqlite3_aggregate_context(c, 0));
    if (!k || !k->Set)
        return sqlite3_result_null(c);
    sqlite3_result_value(c, k->Value);
    sqlite3_value_free(k->Value);
    k->Set = false;
}

struct Spread {
    qint64 N;
    double Mean;
    double M2;
};

void SpreadStep(sqlite3_context* c, int, sqlite3_value** argv)
{
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(c, sizeof(Spread)));
    const Value a = Arg(argv[0]);
    double x = 0;
    if (!s || a.IsNull() || !ToNumber(a, x))
        return;
    ++s->N;
    const double delta = x - s->Mean;
    s->Mean += delta / double(s->N);
    s->M2 += delta * (x - s->Mean);
}

template <bool Sample, bool Root>
void SpreadFinal(sqlite3_context* c)
{
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(c, 0));
    const qint64 n = s ? s->N : 0;
    if (n < (Sample ? 2 : 1))
        return sqlite3_result_null(c);
    const double var = s->M2 / double(Sample ? n - 1 : n);
    sqlite3_result_double(c, Root ? std::sqrt(var) : var);
}

using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Scalar {
    const char* Name;
    int Args;  // -1 for optional arguments
    ScalarFn Fn;
    bool Deterministic;
};

} // namespace

void RegisterAccessFunctions(sqlite3* db)
{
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
        {"Year", 1, FnYear, false},
        {"Month", 1, FnMonth, false},
        {"Day", 1, FnDay, false},
        {"Hour", 1, FnHour, false},
        {"Minute", 1, FnMinute, false},
        {"Second", 1, FnSecond, false},
        {"Weekday", -1, FnWeekday, false},
        {"MonthName", -1, FnMonthName, false},
        {"AccDate", 0, FnDate, false},
        {"Now", 0, FnNow, false},
        {"AccTime", 0, FnTime, false},
        {"DateSerial", 3, FnDateSerial, true},
        {"TimeSerial", 3, FnTimeSerial, true},
        {"DateValue", 1, FnDateValue, false},
        {"TimeValue", 1, FnTimeValue, false},
        {"DateAdd", 3, FnDateAdd, false},
        {"DateDiff", -1, FnDateDiff, false},
        {"DatePart", -1, FnDatePart, false},
    };
    for (const Scalar& s : scalars) {
        const int flags = SQLITE_UTF8 | (s.Deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, s.Name, s.Args, flags, nullptr, s.Fn, nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(db, "AccFirst", 1, SQLITE_UTF8, nullptr, nullptr, FirstStep, KeptFinal, nullptr);
    sqlite3_create_function_v2(db, "AccLast", 1, SQLITE_UTF8, nullptr, nullptr, LastStep, KeptFinal, nullptr);
    sqlite3_create_function_v2(db, "StDev", 1, SQLITE_UTF8, nullptr, nullptr, SpreadStep, SpreadFinal<true, true>, nullptr);
    sqlite3_create_function_v2(db, "StDevP", 1, SQLITE_UTF8, nullptr, nullptr, SpreadStep, SpreadFinal<false, true>, nullptr);
    sqlite3_create_function_v2(db, "Var", 1, SQLITE_UTF8, nullptr, nullptr, SpreadStep, SpreadFinal<true, false>, nullptr);
    sqlite3_create_function_v2(db, "VarP", 1, SQLITE_UTF8, nullptr, nullptr, SpreadStep, SpreadFinal<false, false>, nullptr);
}

} // namespace AccessSql
