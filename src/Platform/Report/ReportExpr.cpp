/*
 * Parses report expressions into a tree, evaluates the tree for the current record and turns
 * values into printed text. The parser reads one token ahead and has one method for each level of
 * precedence, from OR down to single values. Evaluation gets fields and report values through the
 * callbacks of the context it is given. Aggregates keep their running totals inside the tree:
 * Accumulate adds the current record, Evaluate reads the totals without changing them, and Reset
 * clears them, so the caller decides which records a total covers. The value helpers at the end
 * define how nulls, dates, texts and numbers convert, for expressions and for masked data texts
 * alike.
 */
#include "src/Platform/Report/ReportExpr.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <cmath>
#include <vector>

// One node of the tree, which owns its arguments. The kind decides what is used: a constant reads
// value, a field reads dataSet and name, an operator or function reads name and args, and the
// state below belongs to aggregates.
struct TQRExpression::Node {
    enum Kind { Const, Field, Call, Negate, Not, Binary, If, Aggregate };
    Kind kind = Const;
    Variant value;
    QString dataSet;
    QString name; // field, function, report value or operator
    std::vector<std::unique_ptr<Node>> args;
    // Aggregate state.
    double sum = 0;
    // Counts the values that were not null, or the records for a COUNT without an argument.
    int count = 0;
    Variant min, max;
};

using Node = TQRExpression::Node;

namespace {

// Names are stored in upper case, and the parser converts an identifier before looking it up, so
// expressions may use either case.
const QSet<QString>& AggregateNames()
{
    static const QSet<QString> names = {"SUM", "COUNT", "AVERAGE", "AVG", "MIN", "MAX"};
    return names;
}

// The functions the parser accepts. Except for IF, which has its own node kind, a name added here
// also needs a branch in EvalCall, or it evaluates to null.
const QSet<QString>& FunctionNames()
{
    static const QSet<QString> names = {"IF",     "STR",           "UPPER", "LOWER", "PRETTY", "COPY",
                                        "LENGTH", "TRIM",          "INT",   "FRAC",  "ROUND",  "ABS",
                                        "SQRT",   "FORMATNUMERIC", "FORMATDATETIME"};
    return names;
}

// These names work with or without empty parentheses. They hide fields of the same name, which can
// still be reached in brackets, as in [Date].
const QSet<QString>& ReportValueNames()
{
    static const QSet<QString> names = {"PAGENUMBER", "PAGECOUNT", "REPORTTITLE", "DETAILNO",
                                        "DATE",       "TIME",      "NOW",         "COLUMNNUMBER"};
    return names;
}

// The text of a quoted string or a bracketed name is stored without its delimiters; number is
// filled for numbers alone.
struct Token {
    enum Type { End, Number, String, Ident, Op, LParen, RParen, Comma, Bracket };
    Type type = End;
    QString text;
    double number = 0;
};

// A recursive descent parser. FTok holds the next token not yet used, and a parsing method returns
// with FTok on the first token that is not part of its result.
class Parser {
public:
    explicit Parser(const QString& text)
        : FText(text)
    {
        // Reads the first token, so a malformed start of the text already throws here.
        Advance();
    }

    std::unique_ptr<Node> ParseAll()
    {
        // A blank expression is valid: it has no tree and evaluates to null.
        if (FTok.type == Token::End)
            return nullptr;
        auto n = Or();
        // Anything left over is an error. "1 2" stops at the 2, and "a < b < c" at the second "<",
        // since Compare takes a single comparison.
        if (FTok.type != Token::End)
            Fail(QStringLiteral("unexpected \"%1\"").arg(FTok.text));
        return n;
    }

private:
    [[noreturn]] void Fail(const QString& why) const
    {
        throw EQRExpressionError(QStringLiteral("Invalid expression \"%1\": %2").arg(FText, why));
    }

    void Advance()
    {
        const int n = FText.size();
        while (FPos < n && FText.at(FPos).isSpace())
            ++FPos;
        // A fresh token has the type End, which is what remains when the text is used up.
        FTok = Token();
        if (FPos >= n)
            return;
        const QChar c = FText.at(FPos);
        // A point begins a number only if a digit follows, as in ".5".
        if (c.isDigit() || (c == QLatin1Char('.') && FPos + 1 < n && FText.at(FPos + 1).isDigit())) {
            const int start = FPos;
            while (FPos < n && (FText.at(FPos).isDigit() || FText.at(FPos) == QLatin1Char('.')))
                ++FPos;
            // An exponent is taken only when it has digits: "2e-3" is one number, while "2em"
            // gives the number 2 followed by the identifier "em".
            if (FPos < n && (FText.at(FPos) == QLatin1Char('e') || FText.at(FPos) == QLatin1Char('E'))) {
                int p = FPos + 1;
                if (p < n && (FText.at(p) == QLatin1Char('+') || FText.at(p) == QLatin1Char('-')))
                    ++p;
                if (p < n && FText.at(p).isDigit()) {
                    FPos = p;
                    while (FPos < n && FText.at(FPos).isDigit())
                        ++FPos;
                }
            }
            FTok.type = Token::Number;
            FTok.text = FText.mid(start, FPos - start);
            bool ok = false;
            FTok.number = FTok.text.toDouble(&ok);
            // The scan accepts several points, so "1.2.3" is read as a whole and rejected here.
            if (!ok)
                Fail(QStringLiteral("bad number \"%1\"").arg(FTok.text));
            return;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString s;
            ++FPos;
            for (;;) {
                if (FPos >= n)
                    Fail(QStringLiteral("unterminated text"));
                if (FText.at(FPos) == c) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    // The other kind of quote needs no doubling.
                    if (FPos + 1 < n && FText.at(FPos + 1) == c) {
                        s += c;
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                s += FText.at(FPos++);
            }
            FTok.type = Token::String;
            FTok.text = s;
            return;
        }
        if (c == QLatin1Char('[')) {
            // The name runs to the next "]", so it may hold blanks, operators or reserved words,
            // but not a "]" itself.
            const int close = FText.indexOf(QLatin1Char(']'), FPos + 1);
            if (close < 0)
                Fail(QStringLiteral("missing \"]\""));
            FTok.type = Token::Bracket;
            FTok.text = FText.mid(FPos + 1, close - FPos - 1).trimmed();
            FPos = close + 1;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = FPos;
            // The point belongs to the identifier, so "Qry.Amount" is one token. For "Qry.[Field
            // name]" the token is "Qry." and the bracket follows as the next one; Primary joins
            // them.
            while (FPos < n && (FText.at(FPos).isLetterOrNumber() || FText.at(FPos) == QLatin1Char('_')
                                || FText.at(FPos) == QLatin1Char('.')))
                ++FPos;
            FTok.type = Token::Ident;
            FTok.text = FText.mid(start, FPos - start);
            return;
        }
        // The symbol is passed before the switch, so the two-character operators below find their
        // second character at FPos.
        ++FPos;
        switch (c.toLatin1()) {
        case '(': FTok.type = Token::LParen; FTok.text = QStringLiteral("("); return;
        case ')': FTok.type = Token::RParen; FTok.text = QStringLiteral(")"); return;
        case ',': FTok.type = Token::Comma; FTok.text = QStringLiteral(","); return;
        case '+': case '-': case '*': case '/': case '=':
            FTok.type = Token::Op;
            FTok.text = c;
            return;
        case '<':
            FTok.type = Token::Op;
            if (FPos < n && (FText.at(FPos) == QLatin1Char('>') || FText.at(FPos) == QLatin1Char('='))) {
                FTok.text = QString(c) + FText.at(FPos++);
            } else {
                FTok.text = c;
            }
            return;
        case '>':
            FTok.type = Token::Op;
            if (FPos < n && FText.at(FPos) == QLatin1Char('=')) {
                FTok.text = QStringLiteral(">=");
                ++FPos;
            } else {
                FTok.text = c;
            }
            return;
        default:
            Fail(QStringLiteral("unexpected \"%1\"").arg(c));
        }
    }

    // Keywords are tested on identifiers alone, so the quoted text 'or' and the field [Or] are not
    // taken for operators.
    bool IsKeyword(const char* word) const
    {
        return FTok.type == Token::Ident && FTok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    static std::unique_ptr<Node> MakeBinary(const QString& op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Binary;
        n->name = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    // The loosest level. The loop makes operators of one level group from the left, and each
    // operand comes from the next tighter level.
    std::unique_ptr<Node> Or()
    {
        auto left = And();
        while (IsKeyword("OR")) {
            Advance();
            left = MakeBinary(QStringLiteral("OR"), std::move(left), And());
        }
        return left;
    }

    std::unique_ptr<Node> And()
    {
        auto left = NotExpr();
        while (IsKeyword("AND")) {
            Advance();
            left = MakeBinary(QStringLiteral("AND"), std::move(left), NotExpr());
        }
        return left;
    }

    // NOT binds more loosely than a comparison: "NOT a = b" means NOT (a = b). The recursion
    // allows a repeated NOT.
    std::unique_ptr<Node> NotExpr()
    {
        if (IsKeyword("NOT")) {
            Advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->args.push_back(NotExpr());
            return n;
        }
        return Compare();
    }

    std::unique_ptr<Node> Compare()
    {
        auto left = Additive();
        if (FTok.type == Token::Op
            && (FTok.text == QLatin1String("=") || FTok.text == QLatin1String("<>") || FTok.text == QLatin1String("<")
                || FTok.text == QLatin1String(">") || FTok.text == QLatin1String("<=")
                || FTok.text == QLatin1String(">="))) {
            const QString op = FTok.text;
            Advance();
            left = MakeBinary(op, std::move(left), Additive());
        }
        return left;
    }

    // Grouping from the left matters for subtraction: 10 - 4 - 3 becomes (10 - 4) - 3 = 3.
    std::unique_ptr<Node> Additive()
    {
        auto left = Multiplicative();
        while (FTok.type == Token::Op && (FTok.text == QLatin1String("+") || FTok.text == QLatin1String("-"))) {
            const QString op = FTok.text;
            Advance();
            left = MakeBinary(op, std::move(left), Multiplicative());
        }
        return left;
    }

    std::unique_ptr<Node> Multiplicative()
    {
        auto left = Unary();
        while (FTok.type == Token::Op && (FTok.text == QLatin1String("*") || FTok.text == QLatin1String("/"))) {
            const QString op = FTok.text;
            Advance();
            left = MakeBinary(op, std::move(left), Unary());
        }
        return left;
    }

    // A sign binds tighter than "*" and may be repeated. Minus turns its operand into a number,
    // whereas plus adds no node and leaves a text a text.
    std::unique_ptr<Node> Unary()
    {
        if (FTok.type == Token::Op && FTok.text == QLatin1String("-")) {
            Advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Negate;
            n->args.push_back(Unary());
            return n;
        }
        if (FTok.type == Token::Op && FTok.text == QLatin1String("+")) {
            Advance();
            return Unary();
        }
        return Primary();
    }

    std::unique_ptr<Node> Primary()
    {
        auto n = std::make_unique<Node>();
        switch (FTok.type) {
        case Token::Number:
            n->value = FTok.number;
            Advance();
            return n;
        case Token::String:
            n->value = FTok.text;
            Advance();
            return n;
        case Token::Bracket:
            n->kind = Node::Field;
            n->name = FTok.text;
            Advance();
            return n;
        case Token::LParen: {
            Advance();
            // Parentheses start again at the loosest level, so comparisons and logic may stand
            // inside them.
            auto inner = Or();
            if (FTok.type != Token::RParen)
                Fail(QStringLiteral("missing \")\""));
            Advance();
            return inner;
        }
        case Token::Ident:
            break;
        default:
            Fail(FTok.type == Token::End ? QStringLiteral("unexpected end") : QStringLiteral("unexpected \"%1\"").arg(FTok.text));
        }
        // The name is copied because the next Advance overwrites the token.
        const QString ident = FTok.text;
        const QString upper = ident.toUpper();
        Advance();
        if (FTok.type == Token::LParen) {
            Advance();
            std::vector<std::unique_ptr<Node>> args;
            // An empty list is accepted here, as in COUNT() or DATE(). After a comma another
            // argument is required, so "STR(a,)" fails in Primary at the closing parenthesis.
            if (FTok.type != Token::RParen) {
                for (;;) {
                    args.push_back(Or());
                    if (FTok.type == Token::Comma) {
                        Advance();
                        continue;
                    }
                    break;
                }
            }
            if (FTok.type != Token::RParen)
                Fail(QStringLiteral("missing \")\" after the arguments of %1").arg(ident));
            Advance();
            if (AggregateNames().contains(upper)) {
                n->kind = Node::Aggregate;
                // Both spellings are stored as one, so that AggregateValue has a single name to
                // test.
                n->name = upper == QLatin1String("AVG") ? QStringLiteral("AVERAGE") : upper;
                if (args.size() > 1 || (args.empty() && n->name != QLatin1String("COUNT")))
                    Fail(QStringLiteral("%1 takes one argument").arg(ident));
            } else if (upper == QLatin1String("IF")) {
                n->kind = Node::If;
                if (args.size() != 3)
                    Fail(QStringLiteral("IF takes three arguments"));
            } else if (FunctionNames().contains(upper)) {
                // The number of arguments is not checked for these functions; EvalCall reads an
                // absent one as null.
                n->kind = Node::Call;
                n->name = upper;
            } else if (ReportValueNames().contains(upper) && args.empty()) {
                n->kind = Node::Call;
                n->name = upper;
            } else {
                Fail(QStringLiteral("unknown function %1").arg(ident));
            }
            n->args = std::move(args);
            return n;
        }
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
            n->value = upper == QLatin1String("TRUE");
            return n;
        }
        // COUNT without parentheses counts records, just as COUNT() does.
        if (upper == QLatin1String("COUNT")) {
            n->kind = Node::Aggregate;
            n->name = upper;
            return n;
        }
        // This test stands before the field case, so a plain PageNumber or Date is the report's
        // value and not a column.
        if (ReportValueNames().contains(upper)) {
            n->kind = Node::Call;
            n->name = upper;
            return n;
        }
        n->kind = Node::Field;
        const int dot = ident.indexOf(QLatin1Char('.'));
        // The name is split at the first point: "A.B.C" is the field "B.C" of the dataset "A".
        // Without a point the dataset name stays empty and the context decides where to look.
        if (dot > 0) {
            n->dataSet = ident.left(dot);
            n->name = ident.mid(dot + 1);
            if (FTok.type == Token::Bracket) { // Qry.[Field name]
                n->name = FTok.text;
                Advance();
            }
        } else {
            n->name = ident;
        }
        return n;
    }

    QString FText;
    int FPos = 0;
    Token FTok;
};

// Dates and Booleans do not count as numbers here; callers that accept them test for them
// separately.
bool IsNumber(const Variant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool IsText(const Variant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QChar;
}

// Null is false. A text is false when it is blank, "0" or "false" in any case, and true otherwise,
// so even "0.0" is true. Other values are true when they are not zero.
bool ToBool(const Variant& v)
{
    if (VarIsNull(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (IsText(v)) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (s != QLatin1String("0") && !s.isEmpty() && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0);
    }
    return QRValueToFloat(v) != 0;
}

// Compares two values: numbers and dates as numbers, anything else as text.
int CompareValues(const Variant& a, const Variant& b)
{
    // Null counts as the number 0 beside a number, a date or a Boolean, but as empty text beside a
    // text.
    const bool an = IsNumber(a) || QRIsDateValue(a) || a.typeId() == QMetaType::Bool || VarIsNull(a);
    const bool bn = IsNumber(b) || QRIsDateValue(b) || b.typeId() == QMetaType::Bool || VarIsNull(b);
    // One numeric side is enough if the other is a text that holds a number: 10 is greater than
    // '9'. Two texts are compared as texts, where '10' comes before '9'.
    if ((an && bn) || (an && IsText(b) && !VarIsNull(a)) || (bn && IsText(a) && !VarIsNull(b))) {
        double x = 0, y = 0;
        bool okA = true, okB = true;
        if (IsText(a))
            okA = TryStrToFloat(a.toString(), x);
        else
            x = QRValueToFloat(a);
        if (IsText(b))
            okB = TryStrToFloat(b.toString(), y);
        else
            y = QRValueToFloat(b);
        // A text that holds no number drops through to the text comparison, which is case
        // sensitive.
        if (okA && okB)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(QRValueToText(a), QRValueToText(b));
}

Variant Eval(const Node& n, const TQRExprContext& ctx);

Variant EvalBinary(const Node& n, const TQRExprContext& ctx)
{
    const QString& op = n.name;
    // The right side is evaluated only if the left side has not settled the result.
    if (op == QLatin1String("AND"))
        return ToBool(Eval(*n.args[0], ctx)) && ToBool(Eval(*n.args[1], ctx));
    if (op == QLatin1String("OR"))
        return ToBool(Eval(*n.args[0], ctx)) || ToBool(Eval(*n.args[1], ctx));
    const Variant a = Eval(*n.args[0], ctx);
    const Variant b = Eval(*n.args[1], ctx);
    if (op == QLatin1String("+")) {
        // A text on either side makes "+" join: 'No ' + 5 gives "No 5", and '2' + 3 gives "23".
        if (IsText(a) || IsText(b))
            return QRValueToText(a) + QRValueToText(b);
        if (QRIsDateValue(a) != QRIsDateValue(b)) // a date moved by days stays a date
            return DateTimeToQDateTime(QRValueToFloat(a) + QRValueToFloat(b));
        return QRValueToFloat(a) + QRValueToFloat(b);
    }
    if (op == QLatin1String("-")) {
        // A date less a number of days stays a date; a date less a date gives the days between
        // them as a number.
        if (QRIsDateValue(a) && !QRIsDateValue(b))
            return DateTimeToQDateTime(QRValueToFloat(a) - QRValueToFloat(b));
        return QRValueToFloat(a) - QRValueToFloat(b);
    }
    if (op == QLatin1String("*"))
        return QRValueToFloat(a) * QRValueToFloat(b);
    if (op == QLatin1String("/")) {
        const double d = QRValueToFloat(b);
        // Division by zero gives null, which prints as nothing instead of stopping the report.
        if (d == 0)
            return Variant();
        return QRValueToFloat(a) / d;
    }
    const int c = CompareValues(a, b);
    if (op == QLatin1String("="))
        return c == 0;
    if (op == QLatin1String("<>"))
        return c != 0;
    if (op == QLatin1String("<"))
        return c < 0;
    if (op == QLatin1String(">"))
        return c > 0;
    if (op == QLatin1String("<="))
        return c <= 0;
    // The parser makes no other operators, so ">=" is what remains here.
    return c >= 0;
}

Variant EvalCall(const Node& n, const TQRExprContext& ctx)
{
    const QString& f = n.name;
    if (ReportValueNames().contains(f)) {
        Variant v;
        // The context is asked first, so a report can supply its own date and time. The clock is
        // read for DATE, TIME and NOW if it supplies none; other names are then null.
        if (ctx.ReportValue && ctx.ReportValue(f, v))
            return v;
        if (f == QLatin1String("DATE"))
            return DateTimeToQDateTime(Date());
        if (f == QLatin1String("TIME"))
            return DateTimeToQDateTime(Time());
        if (f == QLatin1String("NOW"))
            return DateTimeToQDateTime(Now());
        return Variant();
    }
    std::vector<Variant> a;
    // Unlike the branches of IF, a function's arguments are evaluated before the function is
    // chosen.
    for (const auto& arg : n.args)
        a.push_back(Eval(*arg, ctx));
    // An absent argument reads as null, which becomes empty text or 0 in the conversions below.
    auto arg = [&](size_t i) { return i < a.size() ? a[i] : Variant(); };
    if (f == QLatin1String("STR"))
        return QRValueToText(arg(0));
    if (f == QLatin1String("UPPER"))
        return AnsiUpperCase(QRValueToText(arg(0)));
    if (f == QLatin1String("LOWER"))
        return AnsiLowerCase(QRValueToText(arg(0)));
    // The first letter goes to upper case and the rest to lower case: "sMITH" gives "Smith".
    if (f == QLatin1String("PRETTY")) {
        const QString s = QRValueToText(arg(0));
        return s.isEmpty() ? s : AnsiUpperCase(s.left(1)) + AnsiLowerCase(s.mid(1));
    }
    // Without a third argument the length is the largest int, which takes the text to its end.
    if (f == QLatin1String("COPY"))
        return Copy(QRValueToText(arg(0)), int(QRValueToFloat(arg(1))), a.size() > 2 ? int(QRValueToFloat(arg(2))) : INT_MAX);
    if (f == QLatin1String("LENGTH"))
        return double(QRValueToText(arg(0)).size());
    if (f == QLatin1String("TRIM"))
        return Trim(QRValueToText(arg(0)));
    if (f == QLatin1String("INT"))
        return Int(QRValueToFloat(arg(0)));
    if (f == QLatin1String("FRAC"))
        return Frac(QRValueToFloat(arg(0)));
    // With a second argument the value is rounded to that many decimals, otherwise to a whole
    // number, which is still returned as a double like the other numeric results.
    if (f == QLatin1String("ROUND"))
        return a.size() > 1 ? RoundToDecimals(QRValueToFloat(arg(0)), int(QRValueToFloat(arg(1))))
                            : double(Round(QRValueToFloat(arg(0))));
    if (f == QLatin1String("ABS"))
        return std::fabs(QRValueToFloat(arg(0)));
    if (f == QLatin1String("SQRT")) {
        const double v = QRValueToFloat(arg(0));
        // The root of a negative number is null, so no "not a number" value reaches the later
        // arithmetic.
        return v < 0 ? Variant() : Variant(std::sqrt(v));
    }
    // The mask is the first argument and the value the second. The value becomes a number first,
    // so null is formatted as 0, whereas FORMATDATETIME below gives empty text for null.
    if (f == QLatin1String("FORMATNUMERIC"))
        return QRFormatValue(QRValueToFloat(arg(1)), QRValueToText(arg(0)));
    if (f == QLatin1String("FORMATDATETIME"))
        return VarIsNull(arg(1)) ? QString() : FormatDateTime(QRValueToText(arg(0)), QRValueToFloat(arg(1)));
    return Variant();
}

// Before a value has been accumulated, SUM, COUNT and AVERAGE give 0, while MIN and MAX give null
// and so print as nothing.
Variant AggregateValue(const Node& n)
{
    if (n.name == QLatin1String("SUM"))
        return n.sum;
    if (n.name == QLatin1String("COUNT"))
        return double(n.count);
    if (n.name == QLatin1String("AVERAGE"))
        return n.count > 0 ? n.sum / n.count : 0.0;
    if (n.name == QLatin1String("MIN"))
        return n.min;
    return n.max;
}

Variant Eval(const Node& n, const TQRExprContext& ctx)
{
    switch (n.kind) {
    case Node::Const:
        return n.value;
    case Node::Field: {
        Variant v;
        // A field the context does not find evaluates to null and raises no error here.
        if (ctx.Field && ctx.Field(n.dataSet, n.name, v))
            return v;
        return Variant();
    }
    case Node::Negate:
        return -QRValueToFloat(Eval(*n.args[0], ctx));
    case Node::Not:
        return !ToBool(Eval(*n.args[0], ctx));
    case Node::Binary:
        return EvalBinary(n, ctx);
    case Node::If:
        // Only the chosen branch is evaluated, so IF(b = 0, 0, a / b) never divides by zero.
        return ToBool(Eval(*n.args[0], ctx)) ? Eval(*n.args[1], ctx) : Eval(*n.args[2], ctx);
    case Node::Call:
        return EvalCall(n, ctx);
    case Node::Aggregate:
        return AggregateValue(n);
    }
    return Variant();
}

// Adds the current record to the aggregates of the tree, and must be called once for each record
// that counts. For the values 4, null and 6 of a field, COUNT gives 3, COUNT of the field 2, SUM
// 10 and AVERAGE 5.
void Accumulate(Node& n, const TQRExprContext& ctx)
{
    if (n.kind == Node::Aggregate) {
        if (n.name == QLatin1String("COUNT") && n.args.empty()) {
            ++n.count;
            return;
        }
        const Variant v = Eval(*n.args[0], ctx);
        // Nulls are left out of the count as well as the sum, so they do not pull an average down.
        if (VarIsNull(v))
            return;
        ++n.count;
        n.sum += QRValueToFloat(v);
        // The least and greatest values are kept only where they are printed.
        if (n.name == QLatin1String("MIN")) {
            // The null test is needed for the first value: null compares as 0, so a positive first
            // value would not be taken as the least.
            if (VarIsNull(n.min) || CompareValues(v, n.min) < 0)
                n.min = v;
        } else if (n.name == QLatin1String("MAX")) {
            if (VarIsNull(n.max) || CompareValues(v, n.max) > 0)
                n.max = v;
        }
        return;
    }
    // Arguments are visited whatever the conditions say: a SUM inside a branch of IF gathers its
    // records even while that branch is not chosen.
    for (auto& a : n.args)
        Accumulate(*a, ctx);
}

// Clears the state in the whole tree without looking at the kind; nodes other than aggregates do
// not use it.
void ResetNode(Node& n)
{
    n.sum = 0;
    n.count = 0;
    n.min = Variant();
    n.max = Variant();
    for (auto& a : n.args)
        ResetNode(*a);
}

// The mask without its quoted texts: the symbols that lay the value out.
QString OutsideQuotes(const QString& mask)
{
    QString symbols;
    // A null character means outside quotes; otherwise it holds the quote that must close the
    // text, so the other kind counts as plain text in between. An unclosed quote hides the rest of
    // the mask.
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            symbols += c;
        }
    }
    return symbols;
}

// Whether a display mask is a Format text ("%m", "%.2f", "Total %8.1n") rather than a FormatFloat
// picture: it holds, outside quoted text, a "%" that begins a format specifier. A "%" that begins
// none ("#.##%", "##0.#'%'") is a literal sign of the picture.
bool IsFormatMask(const QString& mask)
{
    const QString m = OutsideQuotes(mask);
    for (int i = 0; i < m.size(); ++i) {
        if (m.at(i) != QLatin1Char('%'))
            continue;
        // Tries to read a specifier from the "%": an index with ":", a "-", a width, a "." with
        // the precision, then a type letter. "%8.1n" passes as 8, ".", 1 and n; in "#.##%" nothing
        // follows the sign, so it is no specifier.
        int k = i + 1;
        auto digits = [&] {
            while (k < m.size() && (m.at(k).isDigit() || m.at(k) == QLatin1Char('*')))
                ++k;
        };
        // These digits may be an index or a width; the ":" that may follow decides. In "%0:8.2f"
        // the 0 is the index and the width is read after it.
        digits();
        if (k < m.size() && m.at(k) == QLatin1Char(':')) {
            ++k;
            digits();
        }
        if (k < m.size() && m.at(k) == QLatin1Char('-'))
            ++k;
        digits();
        if (k < m.size() && m.at(k) == QLatin1Char('.')) {
            ++k;
            digits();
        }
        if (k < m.size() && QStringLiteral("dDuUeEfFgGnNmMpPsSxX").contains(m.at(k)))
            return true;
    }
    return false;
}

// Whether a display mask is a date picture ("ddddd", "d/mm/yyyy", "mmm yy"): outside quoted text it
// names a day, a year or the short date ("c"), and holds no digit place of a number picture.
bool IsDatePicture(const QString& mask)
{
    // Format masks are ruled out first because "%d" would otherwise pass as a picture naming a
    // day.
    if (IsFormatMask(mask))
        return false;
    const QString m = OutsideQuotes(mask).toLower();
    // Months or times alone are not enough: "mmm" is no date picture here, but "mmm yy" is. A "0"
    // or "#" marks a number picture even if it holds one of these letters.
    return !m.contains(QLatin1Char('0')) && !m.contains(QLatin1Char('#'))
           && (m.contains(QLatin1Char('d')) || m.contains(QLatin1Char('y')) || m.contains(QLatin1Char('c')));
}

// Searches the node and then its arguments, and stops at the first match.
bool Any(const Node& n, const std::function<bool(const Node&)>& test)
{
    if (test(n))
        return true;
    for (const auto& a : n.args)
        if (Any(*a, test))
            return true;
    return false;
}

} // namespace

TQRExpression::TQRExpression() = default;

TQRExpression::TQRExpression(const QString& text)
    : FText(text)
{
    // A malformed text throws EQRExpressionError from the constructor, so an expression that
    // exists has parsed.
    Parser p(text);
    FRoot = p.ParseAll();
}

TQRExpression::~TQRExpression() = default;
TQRExpression::TQRExpression(TQRExpression&&) noexcept = default;
TQRExpression& TQRExpression::operator=(TQRExpression&&) noexcept = default;

// Leaves the totals as they are, so it may be called repeatedly for one record. An empty
// expression gives null.
Variant TQRExpression::Evaluate(const TQRExprContext& context) const
{
    return FRoot ? Eval(*FRoot, context) : Variant();
}

void TQRExpression::Accumulate(const TQRExprContext& context)
{
    if (FRoot)
        ::Accumulate(*FRoot, context);
}

void TQRExpression::Reset()
{
    if (FRoot)
        ResetNode(*FRoot);
}

bool TQRExpression::HasAggregates() const
{
    return FRoot && Any(*FRoot, [](const Node& n) { return n.kind == Node::Aggregate; });
}

bool TQRExpression::UsesPageCount() const
{
    // The tree is searched, not the text, so a quoted 'PageCount' or a field [PageCount] does not
    // count as a use.
    return FRoot && Any(*FRoot, [](const Node& n) { return n.kind == Node::Call && n.name == QLatin1String("PAGECOUNT"); });
}

// --- values as text ------------------------------------------------------------------------------

bool QRIsDateValue(const Variant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// The number behind a value. Dates become day counts with the time as the fraction, so noon adds
// 0.5; Booleans become 1 or 0. Null, and text that holds no number, give 0, so a caller that must
// tell these from a real zero has to test first.
double QRValueToFloat(const Variant& v)
{
    if (VarIsNull(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateToDateTime(v.toDate());
    case QMetaType::QDateTime: return QDateTimeToDateTime(v.toDateTime());
    case QMetaType::QTime: return QTimeToDateTime(v.toTime());
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        double d = 0;
        return TryStrToFloat(v.toString(), d) ? d : 0;
    }
    default:
        break;
    }
    if (v.canConvert<double>())
        return v.toDouble();
    return 0;
}

QString QRValueToText(const Variant& v)
{
    if (VarIsNull(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(v.toDouble());
    case QMetaType::QDate:
        return DateToStr(QDateToDateTime(v.toDate()));
    case QMetaType::QTime:
        return TimeToStr(QTimeToDateTime(v.toTime()));
    case QMetaType::QDateTime: {
        const TDateTime d = QDateTimeToDateTime(v.toDateTime());
        // A date and time at exactly midnight has no fraction and prints as a date alone.
        return Frac(d) == 0 ? DateToStr(d) : DateTimeToStr(d);
    }
    default:
        return v.toString();
    }
}

QString QRFormatValue(const Variant& value, const QString& mask)
{
    // Null prints as nothing under any mask; the number conversion would otherwise show it as 0.
    if (VarIsNull(value))
        return QString();
    if (mask.isEmpty())
        return QRValueToText(value);
    // Typed dates are handled before the number masks, so for them the mask is a date picture in
    // any case.
    if (QRIsDateValue(value))
        return FormatDateTime(mask, QRValueToFloat(value));
    // A date picture on a value the records could not type as a date (a view's or a union's column):
    // the number is the date's day count.
    if (IsDatePicture(mask) && !IsText(value) && value.typeId() != QMetaType::Bool)
        return FormatDateTime(mask, QRValueToFloat(value));
    if (IsText(value)) {
        // Texts holding numbers follow numeric masks; other texts print as they are.
        double d = 0;
        if (!TryStrToFloat(value.toString(), d))
            return value.toString();
        // The number goes through the same rules again; since it is no longer a text, this happens
        // just once.
        return QRFormatValue(d, mask);
    }
    const double d = QRValueToFloat(value);
    if (IsFormatMask(mask)) {
        // The value is offered as a real number first. A specifier that refuses one, such as "%d",
        // gets the nearest whole number instead: 2.6 prints as 3.
        try {
            return Format(mask, QVariantList{d});
        } catch (const EConvertError&) {
            return Format(mask, QVariantList{qint64(std::llround(d))});
        }
    }
    // "$" in a mask is the currency symbol; it is put in as quoted text so that no symbol is read as
    // a digit place.
    QString picture;
    // Follows the quoted parts of the mask, because a "$" inside them is literal text and must
    // stay as it is.
    bool quoted = false;
    QChar quote;
    for (const QChar c : mask) {
        if (quoted) {
            picture += c;
            if (c == quote)
                quoted = false;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quoted = true;
            quote = c;
            picture += c;
        } else if (c == QLatin1Char('$')) {
            picture += QLatin1Char('"') + FormatSettings.CurrencyString + QLatin1Char('"');
        } else {
            picture += c;
        }
    }
    return FormatFloat(picture, d);
}
