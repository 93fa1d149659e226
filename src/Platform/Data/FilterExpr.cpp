/*
 * Turns the text of a record filter into a tree of nodes once, then tests that tree against the
 * slots of one record at a time. The constructor runs a recursive-descent parser that looks one
 * token ahead; it resolves field names to slot offsets, checks and converts constants, and picks
 * fast node kinds where it can. Matches then walks the tree through two methods that call each
 * other: Test answers yes or no, Eval yields a value. Null makes comparisons false instead of
 * spreading through AND, OR and NOT. Malformed text raises EDatabaseError while parsing, so a tree
 * exists only for a filter that was read to its end.
 */
#include "src/Platform/Data/FilterExpr.h"

#include "src/Platform/Data/ParseDepth.h"
#include "src/Platform/Data/RecordSlots.h"

#include "src/Platform/Rtl/SysUtils.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A value while evaluating: Null, a number (dates are numbers marked as dates), a text or a Boolean.
struct FVal {
    enum Kind : quint8 { Null, Num, Str, Bool };
    // A default-built value is Null, which is why "return {}" stands for Null in the evaluation
    // code and why a fresh Const node already means NULL.
    Kind k = Null;
    // Matters only when k is Num. It decides how the number prints, how a text beside it is read,
    // and whether "+" adds or joins.
    bool isDate = false;
    bool b = false;
    double n = 0;
    QString s;

    static FVal Number(double v, bool date = false)
    {
        FVal r;
        r.k = Num, r.n = v, r.isDate = date;
        return r;
    }
    static FVal Text(const QString& v)
    {
        FVal r;
        r.k = Str, r.s = v;
        return r;
    }
    static FVal Boolean(bool v)
    {
        FVal r;
        r.k = Bool, r.b = v;
        return r;
    }
};

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// Expects a three-way result of which just the sign counts: negative when the left side is
// smaller, zero when equal, positive when larger. CompareAscii may hand over a raw memcmp result
// for that reason.
bool ApplyOp(Op op, int cmp)
{
    switch (op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Le: return cmp <= 0;
    case Op::Ge: return cmp >= 0;
    }
    return false;
}

// Mirrors the operator for exchanged operands; it does not negate it. "5 > A" becomes "A < 5", so
// Gt turns into Lt, while Eq and Ne read the same from both sides.
Op Swap(Op op)
{
    switch (op) {
    case Op::Lt: return Op::Gt;
    case Op::Gt: return Op::Lt;
    case Op::Le: return Op::Ge;
    case Op::Ge: return Op::Le;
    default: return op;
    }
}

int CompareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool IsAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Two texts of plain ASCII compared as QString::compare compares them (the sign only).
int CompareAscii(const char* a, qsizetype aSize, const char* b, qsizetype bSize, Qt::CaseSensitivity cs)
{
    // The common length is compared first and the lengths decide a tie, so "abc" sorts before
    // "abcd".
    const qsizetype n = std::min(aSize, bSize);
    if (cs == Qt::CaseSensitive) {
        if (const int c = n > 0 ? std::memcmp(a, b, size_t(n)) : 0)
            return c;
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            unsigned x = static_cast<unsigned char>(a[i]);
            unsigned y = static_cast<unsigned char>(b[i]);
            // The subtraction is unsigned, so one test covers both ends of the range: 'B' gives 66
            // - 65 = 1 and is folded to 98, while '5' gives 53 - 65, which wraps to a huge number
            // and stays as it is. Folding goes to lower case, and that affects order: '_' (95)
            // comes before a folded 'B' (98), but would come after an upper-case one (66).
            x = x - 'A' < 26u ? x + 32 : x;
            y = y - 'A' < 26u ? y + 32 : y;
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
    return aSize < bSize ? -1 : aSize > bSize ? 1 : 0;
}

bool TextToDate(const QString& text, double& out)
{
    TDateTime d;
    if (TryStrToDateTime(text.trimmed(), d)) {
        out = d;
        return true;
    }
    return false;
}

bool TextToNumber(const QString& text, double& out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    if (ok)
        return true;
    return TryStrToFloat(text, out);
}

// A stored value as the filter sees it.
FVal SlotToVal(const TSlot& v, TFieldType type)
{
    if (v.IsNull())
        return {};
    // The declared field type is looked at before the way the slot happens to store the value. A
    // Boolean field kept as a number therefore still yields a Boolean, and a date field yields a
    // number carrying the date mark that later steps rely on.
    if (type == ftBoolean) {
        double n = 0;
        return FVal::Boolean(v.Kind == TSlotKind::Bool ? v.I != 0 : (SlotNumberOf(v, n) && n != 0));
    }
    if (IsDateTimeType(type)) {
        double n = 0;
        SlotNumberOf(v, n);
        return FVal::Number(n, true);
    }
    if (IsIntegerType(type) || IsFloatType(type)) {
        double n = 0;
        SlotNumberOf(v, n);
        return FVal::Number(n);
    }
    // Reached for field types that are neither Boolean, date nor number; here the stored kind
    // decides, and what is not a number or a Boolean becomes text.
    switch (v.Kind) {
    case TSlotKind::Int:
    case TSlotKind::Long: return FVal::Number(double(v.I));
    case TSlotKind::Double: return FVal::Number(v.D);
    case TSlotKind::Bool: return FVal::Boolean(v.I != 0);
    case TSlotKind::Boxed:
        switch (v.V->typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double: return FVal::Number(v.V->toDouble());
        case QMetaType::Bool: return FVal::Boolean(v.V->toBool());
        default: return FVal::Text(v.V->toString());
        }
    default: return FVal::Text(SlotText(v));
    }
}

// The text form used for joining with "+", for LIKE, for the text functions and for comparisons
// that fall back to text. Null gives an empty text, so callers that must tell Null from empty
// check for it beforehand.
QString ValText(const FVal& v)
{
    switch (v.k) {
    case FVal::Str: return v.s;
    case FVal::Num: return v.isDate ? DateTimeToStr(v.n) : FloatToStr(v.n);
    case FVal::Bool: return v.b ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString();
    }
}

// Decides whether a bare value counts as a match when it stands where a condition is expected. A
// text is true when it is not empty, so 'False' is true here; reading such words is left to
// TextBool.
bool Truthy(const FVal& v)
{
    switch (v.k) {
    case FVal::Bool: return v.b;
    case FVal::Num: return v.n != 0;
    case FVal::Str: return !v.s.isEmpty();
    default: return false;
    }
}

// Compares two non-null values; false in ok when they cannot be compared.
int CompareVals(const FVal& a, const FVal& b, Qt::CaseSensitivity cs, bool& ok)
{
    ok = true;
    // One Boolean is enough to compare both sides as true or false: TRUE against the number 5
    // gives 1 - 1 = 0, equal.
    if (a.k == FVal::Bool || b.k == FVal::Bool)
        return int(Truthy(a)) - int(Truthy(b));
    if (a.k == FVal::Num && b.k == FVal::Num)
        return CompareNumbers(a.n, b.n);
    if (a.k == FVal::Str && b.k == FVal::Str)
        return a.s.compare(b.s, cs);
    // A number (or date) against a text: read the text as the other's kind.
    const FVal& num = a.k == FVal::Num ? a : b;
    const FVal& str = a.k == FVal::Num ? b : a;
    double other = 0;
    // The text is converted instead of the number, so that 10 against '9' compares as 10 > 9; as
    // texts "10" would come before "9". If the text cannot be read, both sides are compared as
    // texts after all.
    const bool read = num.isDate ? TextToDate(str.s, other) : TextToNumber(str.s, other);
    if (!read)
        return ValText(a).compare(ValText(b), cs);
    // num and str were picked by kind, not by side, so the arguments are put back in the order of
    // a and b here. Otherwise the sign would be reversed whenever the text stands on the left.
    return a.k == FVal::Num ? CompareNumbers(num.n, other) : CompareNumbers(other, num.n);
}

// Builds an anchored expression, because LIKE has to cover the whole text and not just a part of
// it. Both wildcard styles are accepted: "a_b%" and "a?b*" each become "^a.b.*$". Other characters
// are escaped, so a dot in the pattern matches just a dot.
QRegularExpression LikeToRegex(const QString& pattern, bool caseInsensitive)
{
    QString rx = QStringLiteral("^");
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%') || c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('_') || c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    rx += QLatin1Char('$');
    // Lets "%" and "_" match line breaks too, which a plain dot does not.
    QRegularExpression::PatternOptions opts = QRegularExpression::DotMatchesEverythingOption;
    if (caseInsensitive)
        opts |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(rx, opts);
}

} // namespace

struct TFilterExpression::Node {
    // Each kind is handled by a case of its own in either Test or Eval. A new kind needs one as
    // well: both methods pass unknown kinds to the other in their default branch, so a kind
    // missing from both would recurse without end.
    enum Kind { Const, Field, Arith, Compare, FieldCompare, And, Or, Not, IsNull, In, Like, Func, Neg };
    Kind kind = Const;
    FVal value;              // Const; the prepared constant of FieldCompare
    // Index into the slot array given to Test and Eval. The tree keeps no pointer to the field
    // itself, so the records tested must have the slot layout the fields had when the filter was
    // parsed.
    int offset = -1;         // Field, FieldCompare
    TFieldType type = ftUnknown;
    Op op = Op::Eq;          // Compare, FieldCompare
    QChar arith;             // Arith
    bool negate = false;     // IsNull, In, Like
    bool partial = false;    // FieldCompare / Compare: the text constant ends with * (prefix match)
    QString prefix;          // the text before the *
    QByteArray ascii;        // FieldCompare: the text constant as bytes, when it is plain ASCII
    bool asciiText = false;
    // Starts at zero and receives just the bytes of the text, so the unused bytes stay zero as
    // they are in the slot. Without that, comparing whole words would fail for equal short texts.
    qint64 asciiWord = 0;    // a constant of up to 8 bytes as a slot holds it in itself (zero-filled)
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    QString func;            // Func
    QRegularExpression regex; // Like with a constant pattern
    bool constPattern = false;
    // Operands in the order they were written. In keeps the tested value at index 0 and its list
    // from index 1; Like keeps the text at 0 and the pattern at 1.
    std::vector<std::unique_ptr<Node>> kids;

    FVal Eval(const TSlot* values) const;
    bool Test(const TSlot* values) const;
};

bool TFilterExpression::Node::Test(const TSlot* values) const
{
    switch (kind) {
    // AND stops at the first operand that fails and OR at the first that holds, so a cheap
    // condition written first spares the later ones.
    case And:
        for (const auto& k : kids)
            if (!k->Test(values))
                return false;
        return true;
    case Or:
        for (const auto& k : kids)
            if (k->Test(values))
                return true;
        return false;
    // Plain two-valued negation. With A null, "A <> 1" is false, yet "NOT (A = 1)" is true,
    // because the inner comparison gave a plain false.
    case Not: return !kids[0]->Test(values);
    case FieldCompare: {
        const TSlot& v = values[offset];
        // A null field fails each comparison, "<>" included. Only IS NULL and its "= NULL" form
        // find such records.
        if (v.IsNull())
            return false;
        switch (value.k) {
        case FVal::Str: {
            if (partial) {
                const bool starts = SlotTextStartsWith(v, prefix, cs);
                return op == Op::Ne ? !starts : starts;
            }
            // The byte route needs both sides to qualify: a constant known to be ASCII and a slot
            // that stores Latin-1 bytes. Slots stored in another way take the CompareSlotText
            // route below, with the constant as a QString.
            if (asciiText && v.Kind == TSlotKind::Latin1) {
                if ((op == Op::Eq || op == Op::Ne) && cs == Qt::CaseSensitive) {
                    // Equal only at equal length; a short text is compared as one word.
                    const bool equal = v.Len == ascii.size()
                                       && (v.Len <= SlotInlineBytes ? v.I == asciiWord
                                                                    : std::memcmp(v.P, ascii.constData(), size_t(v.Len)) == 0);
                    // Serves both operators at once: for Eq the answer is equal itself, for Ne it
                    // is the opposite.
                    return equal == (op == Op::Eq);
                }
                return ApplyOp(op, CompareAscii(SlotBytes(v), v.Len, ascii.constData(), ascii.size(), cs));
            }
            return ApplyOp(op, CompareSlotText(v, value.s, cs));
        }
        case FVal::Num: {
            double n = 0;
            // A slot that cannot be read as a number fails the test whatever the operator is, just
            // as a null does.
            if (!SlotNumberOf(v, n))
                return false;
            return ApplyOp(op, CompareNumbers(n, value.n));
        }
        case FVal::Bool: {
            double n = 0;
            const bool b = v.Kind == TSlotKind::Bool ? v.I != 0 : (SlotNumberOf(v, n) && n != 0);
            return ApplyOp(op, int(b) - int(value.b));
        }
        default: return false;
        }
    }
    case Compare: {
        const FVal a = kids[0]->Eval(values);
        const FVal b = kids[1]->Eval(values);
        if (a.k == FVal::Null || b.k == FVal::Null)
            return false;
        // The prefix test applies to a text on the left. Other kinds go on to CompareVals, with
        // the star still part of the constant.
        if (partial && a.k == FVal::Str) {
            const bool starts = a.s.startsWith(prefix, cs);
            return op == Op::Ne ? !starts : starts;
        }
        bool ok = false;
        const int c = CompareVals(a, b, cs, ok);
        return ok && ApplyOp(op, c);
    }
    case IsNull: {
        const bool isNull = kids[0]->Eval(values).k == FVal::Null;
        return negate ? !isNull : isNull;
    }
    case In: {
        const FVal a = kids[0]->Eval(values);
        // A null tested value gives false before negate is looked at, so a record with a null
        // field is found by neither IN nor NOT IN.
        if (a.k == FVal::Null)
            return false;
        bool found = false;
        for (size_t i = 1; i < kids.size() && !found; ++i) {
            const FVal b = kids[i]->Eval(values);
            bool ok = false;
            // Null entries in the list are skipped. "A NOT IN (1, NULL)" thus accepts a record
            // where A is 2, unlike standard SQL, where the result would be unknown.
            if (b.k != FVal::Null && CompareVals(a, b, cs, ok) == 0 && ok)
                found = true;
        }
        return negate ? !found : found;
    }
    case Like: {
        const FVal a = kids[0]->Eval(values);
        if (a.k == FVal::Null)
            return false;
        bool m;
        if (constPattern) {
            m = regex.match(ValText(a)).hasMatch();
        } else {
            const FVal p = kids[1]->Eval(values);
            if (p.k == FVal::Null)
                return false;
            // The pattern comes from the record here, so the expression is rebuilt for each test.
            // A constant pattern avoids this by being compiled during parsing.
            m = LikeToRegex(ValText(p), cs == Qt::CaseInsensitive).match(ValText(a)).hasMatch();
        }
        return negate ? !m : m;
    }
    // Value kinds such as a field or a function used as a condition: the value is computed and
    // then judged by Truthy.
    default: return Truthy(Eval(values));
    }
}

FVal TFilterExpression::Node::Eval(const TSlot* values) const
{
    switch (kind) {
    case Const: return value;
    case Field: return SlotToVal(values[offset], type);
    case Neg: {
        FVal a = kids[0]->Eval(values);
        // Only the sign changes, so a date keeps its mark. A text is read as a number first and
        // gives Null when it is not one; Booleans and Null pass through unchanged.
        if (a.k == FVal::Num)
            a.n = -a.n;
        else if (a.k == FVal::Str) {
            double n = 0;
            if (!TextToNumber(a.s, n))
                return {};
            return FVal::Number(-n);
        }
        return a;
    }
    case Arith: {
        const FVal a = kids[0]->Eval(values);
        const FVal b = kids[1]->Eval(values);
        if (a.k == FVal::Null || b.k == FVal::Null)
            return {};
        // "+" joins as soon as one side is a text, so '5' + 1 gives "51". A date on either side
        // turns this off: a date plus '1' reads the text as a number and gives the next day.
        if (arith == QLatin1Char('+') && (a.k == FVal::Str || b.k == FVal::Str)
            && !(a.k == FVal::Num && a.isDate) && !(b.k == FVal::Num && b.isDate))
            return FVal::Text(ValText(a) + ValText(b));
        // Remaining cases are numeric. A Boolean counts as -1 for true and 0 for false, and a text
        // that is not a number makes the whole result Null.
        double x = 0, y = 0;
        if (a.k == FVal::Num)
            x = a.n;
        else if (a.k == FVal::Bool)
            x = a.b ? -1 : 0;
        else if (!TextToNumber(a.s, x))
            return {};
        if (b.k == FVal::Num)
            y = b.n;
        else if (b.k == FVal::Bool)
            y = b.b ? -1 : 0;
        else if (!TextToNumber(b.s, y))
            return {};
        const bool date = (a.k == FVal::Num && a.isDate) || (b.k == FVal::Num && b.isDate);
        switch (arith.unicode()) {
        case '+': return FVal::Number(x + y, date);
        // A date minus a number is still a date, but a date minus a date is a plain count of days.
        // Multiplying or dividing drops the mark in any case.
        case '-': return FVal::Number(x - y, date && !(a.isDate && b.isDate));
        case '*': return FVal::Number(x * y);
        // Division by zero gives Null instead of infinity, so a comparison built on it is simply
        // false for that record.
        default: return y == 0 ? FVal() : FVal::Number(x / y);
        }
    }
    case Func: {
        std::vector<FVal> args;
        for (const auto& k : kids)
            args.push_back(k->Eval(values));
        const QString& f = func;
        // Answered before the check for a first argument, since it needs none; the functions after
        // it return Null when the first argument is missing or null.
        if (f == QLatin1String("GETDATE"))
            return FVal::Number(Now(), true);
        if (args.empty() || args[0].k == FVal::Null)
            return {};
        if (f == QLatin1String("UPPER"))
            return FVal::Text(ValText(args[0]).toUpper());
        if (f == QLatin1String("LOWER"))
            return FVal::Text(ValText(args[0]).toLower());
        if (f == QLatin1String("TRIM"))
            return FVal::Text(ValText(args[0]).trimmed());
        if (f == QLatin1String("TRIMLEFT"))
            return FVal::Text(TrimLeft(ValText(args[0])));
        if (f == QLatin1String("TRIMRIGHT"))
            return FVal::Text(TrimRight(ValText(args[0])));
        if (f == QLatin1String("SUBSTRING")) {
            const QString s = ValText(args[0]);
            // Without a second argument the part starts at 1, and without a third the length is
            // INT_MAX, which leaves the end open.
            const int from = args.size() > 1 ? int(args[1].n) : 1;
            const int len = args.size() > 2 ? int(args[2].n) : INT_MAX;
            return FVal::Text(Copy(s, from, len));
        }
        // From here on the functions take a date. A number is accepted with or without the date
        // mark, a text must read as a date, and a Boolean gives Null.
        double d = 0;
        if (args[0].k == FVal::Num)
            d = args[0].n;
        else if (args[0].k != FVal::Str || !TextToDate(args[0].s, d))
            return {};
        int y, m, dd, h, n, s, ms;
        DecodeDateTime(d, y, m, dd, h, n, s, ms);
        if (f == QLatin1String("YEAR"))
            return FVal::Number(y);
        if (f == QLatin1String("MONTH"))
            return FVal::Number(m);
        if (f == QLatin1String("DAY"))
            return FVal::Number(dd);
        if (f == QLatin1String("HOUR"))
            return FVal::Number(h);
        if (f == QLatin1String("MINUTE"))
            return FVal::Number(n);
        if (f == QLatin1String("SECOND"))
            return FVal::Number(s);
        if (f == QLatin1String("DATE"))
            return FVal::Number(std::floor(d), true);
        // The whole part of the number is the day and the fraction the time of day: 45000.75
        // splits into the date 45000 and the time 0.75, which is 18:00. Both halves keep the date
        // mark, so they print and compare as dates.
        if (f == QLatin1String("TIME"))
            return FVal::Number(d - std::floor(d), true);
        return {};
    }
    // The counterpart of the default branch in Test: a condition used as a value, such as one in
    // parentheses inside a sum, becomes a Boolean.
    default: return FVal::Boolean(Test(values));
    }
}

namespace {

struct Token {
    enum Kind { End, Name, Number, String, Date, Symbol, Keyword };
    Kind kind = End;
    QString text;
    double number = 0;
    int pos = 0;
};

// Each Parse method starts with tok on its first unread token and leaves tok on the first one it
// did not use. From loosest to tightest the operators rank OR, AND, NOT, comparisons, "+" and "-",
// "*" and "/", then signs; each level calls the next tighter one for its operands.
class FilterParser {
public:
    FilterParser(const QString& text, const TFields& fields, TFilterOptions options)
        : s(text), fields(fields), options(options)
    {
        // Loads the first token, which the Parse methods expect to find ready. It can already
        // throw, for instance on an unclosed quote.
        Advance();
    }

    using NodePtr = std::unique_ptr<TFilterExpression::Node>;
    using Node = TFilterExpression::Node;

    NodePtr ParseAll()
    {
        NodePtr n = ParseOr();
        // Leftover input is an error, not ignored. In "A = 1 B" the comparison ends after 1, and
        // the remaining B is reported here.
        if (tok.kind != Token::End)
            Fail(QStringLiteral("unexpected '%1'").arg(tok.text));
        return n;
    }
    bool usesCalc = false;

private:
    [[noreturn]] void Fail(const QString& what) const
    {
        const QString shown = s.size() > 200 ? s.left(200) + QStringLiteral("...") : s;
        // Passing both values in one arg call matters: filter text that itself contains "%1" or
        // "%2" is then not taken for a placeholder.
        throw EDatabaseError(QStringLiteral("Filter expression incorrectly formed: %1 in \"%2\"").arg(what, shown));
    }

    // Parsing, testing a record and freeing the filter recurse once for every level.
    TParseDepth levels{[this](const QString& why) { Fail(why); }};
    using Level = TParseDepth::TLevel;

    void Advance()
    {
        while (i < s.size() && s[i].isSpace())
            ++i;
        // Clearing the token first leaves its kind at End, which is what the caller sees when
        // nothing but spaces remained.
        tok = Token();
        tok.pos = i;
        if (i >= s.size())
            return;
        const QChar c = s[i];
        // Either quote character opens a text and the same one closes it. Doubling it puts one
        // into the text: 'O''Neil' reads as O'Neil.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString v;
            ++i;
            for (;;) {
                if (i >= s.size())
                    Fail(QStringLiteral("unterminated text"));
                if (s[i] == c) {
                    if (i + 1 < s.size() && s[i + 1] == c) {
                        v += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v += s[i++];
            }
            tok.kind = Token::String;
            tok.text = v;
            return;
        }
        // Brackets allow names with spaces. The keyword check is skipped as well, so [Not] is a
        // field name and not an operator.
        if (c == QLatin1Char('[')) {
            const int end = s.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                Fail(QStringLiteral("missing ']'"));
            tok.kind = Token::Name;
            tok.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
            return;
        }
        if (c == QLatin1Char('#')) {
            const int end = s.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                Fail(QStringLiteral("missing '#'"));
            tok.kind = Token::Date;
            tok.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
            return;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s.size() && s[i + 1].isDigit())) {
            const int start = i;
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
                int j = i + 1;
                if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
                    ++j;
                if (j < s.size() && s[j].isDigit()) {
                    i = j;
                    while (i < s.size() && s[i].isDigit())
                        ++i;
                }
            }
            tok.kind = Token::Number;
            tok.text = s.mid(start, i - start);
            bool ok = false;
            tok.number = tok.text.toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("bad number '%1'").arg(tok.text));
            return;
        }
        // Dots belong to the name, so a qualified name such as Orders.Id arrives as one token and
        // is taken apart only when the field is looked up.
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = i;
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('.')))
                ++i;
            tok.text = s.mid(start, i - start);
            tok.kind = Token::Name;
            // No keyword is longer than five letters, and upper case makes no word shorter.
            if (tok.text.size() <= 5) {
                static const QStringList keywords = {"AND", "OR", "NOT", "IS", "NULL", "IN", "LIKE", "TRUE", "FALSE"};
                const QString up = tok.text.toUpper();
                if (keywords.contains(up)) {
                    tok.kind = Token::Keyword;
                    tok.text = up;
                }
            }
            return;
        }
        // Two-character operators must be tried before the single ones; otherwise "<=" would be
        // read as "<" followed by "=".
        static const char* two[] = {"<>", "<=", ">=", "!="};
        for (const char* t : two) {
            if (QStringView(s).mid(i, 2) == QLatin1String(t)) {
                tok.kind = Token::Symbol;
                tok.text = QLatin1String(t);
                i += 2;
                return;
            }
        }
        if (QStringLiteral("=<>()+-*/,").contains(c)) {
            tok.kind = Token::Symbol;
            tok.text = c;
            ++i;
            return;
        }
        Fail(QStringLiteral("unexpected character '%1'").arg(c));
    }

    bool IsKeyword(const char* k) const { return tok.kind == Token::Keyword && tok.text == QLatin1String(k); }
    bool IsSymbol(const char* k) const { return tok.kind == Token::Symbol && tok.text == QLatin1String(k); }
    void Expect(const char* sym)
    {
        if (!IsSymbol(sym))
            Fail(QStringLiteral("'%1' expected").arg(QLatin1String(sym)));
        Advance();
    }

    Qt::CaseSensitivity Cs() const { return (options & foCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive; }

    NodePtr ParseOr()
    {
        Level level(levels);
        // Parentheses and function arguments come back through here, so counting at this point
        // bounds how deep they can nest.
        level.Nest();
        return ParseJoined("OR", Node::Or, &FilterParser::ParseAnd);
    }
    NodePtr ParseAnd() { return ParseJoined("AND", Node::And, &FilterParser::ParseNot); }

    // Operands of the next level joined by one keyword into one node of the given kind.
    NodePtr ParseJoined(const char* keyword, decltype(Node::kind) kind, NodePtr (FilterParser::*operand)())
    {
        NodePtr left = (this->*operand)();
        if (!IsKeyword(keyword))
            return left;
        // The operands of a run like "A AND B AND C" become children of one flat node, so a long
        // run adds no depth to the tree and needs no level counting. A single operand is returned
        // as it is, without a node around it.
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->kids.push_back(std::move(left));
        while (IsKeyword(keyword)) {
            Advance();
            n->kids.push_back((this->*operand)());
        }
        return n;
    }

    NodePtr ParseNot()
    {
        // The operand is again a NOT or a whole comparison, so "NOT A = 1" means "NOT (A = 1)".
        if (IsKeyword("NOT")) {
            Advance();
            Level level(levels);
            level.Nest();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->kids.push_back(ParseNot());
            return n;
        }
        return ParseComparison();
    }

    NodePtr ParseComparison()
    {
        NodePtr left = ParseAdd();
        if (IsKeyword("IS")) {
            Advance();
            bool neg = false;
            if (IsKeyword("NOT")) {
                neg = true;
                Advance();
            }
            if (!IsKeyword("NULL"))
                Fail(QStringLiteral("NULL expected"));
            Advance();
            return MakeNullTest(std::move(left), neg);
        }
        bool neg = false;
        if (IsKeyword("NOT")) {
            neg = true;
            Advance();
            // A NOT that follows an operand can only belong to IN or LIKE; a leading NOT has been
            // consumed by ParseNot.
            if (!IsKeyword("IN") && !IsKeyword("LIKE"))
                Fail(QStringLiteral("IN or LIKE expected"));
        }
        if (IsKeyword("IN")) {
            Advance();
            Expect("(");
            auto n = std::make_unique<Node>();
            n->kind = Node::In;
            n->negate = neg;
            n->cs = Cs();
            n->kids.push_back(std::move(left));
            for (;;) {
                // At least one entry is required: for "IN ()" the closing parenthesis reaches
                // ParsePrimary, which rejects it.
                n->kids.push_back(ParseAdd());
                if (IsSymbol(",")) {
                    Advance();
                    continue;
                }
                break;
            }
            Expect(")");
            return n;
        }
        if (IsKeyword("LIKE")) {
            Advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Like;
            n->negate = neg;
            n->cs = Cs();
            n->kids.push_back(std::move(left));
            NodePtr pattern = ParseAdd();
            if (pattern->kind == Node::Const && pattern->value.k == FVal::Str) {
                n->constPattern = true;
                n->regex = LikeToRegex(pattern->value.s, n->cs == Qt::CaseInsensitive);
            }
            n->kids.push_back(std::move(pattern));
            return n;
        }
        Op op;
        if (IsSymbol("="))
            op = Op::Eq;
        else if (IsSymbol("<>") || IsSymbol("!="))
            op = Op::Ne;
        else if (IsSymbol("<"))
            op = Op::Lt;
        else if (IsSymbol(">"))
            op = Op::Gt;
        else if (IsSymbol("<="))
            op = Op::Le;
        else if (IsSymbol(">="))
            op = Op::Ge;
        else
            return left;
        // One comparison is read and no second one, so "A = B = C" stops at the second "=" and
        // ends as an error in ParseAll.
        Advance();
        NodePtr right = ParseAdd();
        return MakeCompare(std::move(left), op, std::move(right));
    }

    NodePtr MakeNullTest(NodePtr operand, bool negate)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::IsNull;
        n->negate = negate;
        n->kids.push_back(std::move(operand));
        return n;
    }

    // Picks the cheapest node that can do the comparison. A field against a constant becomes a
    // FieldCompare whose constant is converted once, to the type of the field; the rest becomes a
    // Compare that evaluates both sides for each record.
    NodePtr MakeCompare(NodePtr left, Op op, NodePtr right)
    {
        const bool leftNull = left->kind == Node::Const && left->value.k == FVal::Null;
        const bool rightNull = right->kind == Node::Const && right->value.k == FVal::Null;
        // "Field = NULL" and "Field <> NULL" test for an empty field.
        if ((leftNull || rightNull) && (op == Op::Eq || op == Op::Ne))
            return MakeNullTest(leftNull ? std::move(right) : std::move(left), op == Op::Ne);
        // Brings the field to the left so that the branch below handles both ways of writing it.
        if (right->kind == Node::Field && left->kind == Node::Const) {
            std::swap(left, right);
            op = Swap(op);
        }
        // A trailing star means a prefix match only for "=" and "<>", unless the options turn it
        // off: "Name = 'ab*'" finds texts starting with "ab". For "<" and the like the star is an
        // ordinary character.
        const bool partialAllowed = !(options & foNoPartialCompare) && (op == Op::Eq || op == Op::Ne);
        if (left->kind == Node::Field && right->kind == Node::Const) {
            auto n = std::make_unique<Node>();
            n->kind = Node::FieldCompare;
            n->offset = left->offset;
            n->type = left->type;
            n->op = op;
            n->cs = Cs();
            const FVal& c = right->value;
            // Only the order operators get here with a null constant, since "=" and "<>" became
            // null tests above. "A < NULL" can hold for no record and turns into a constant false.
            if (c.k == FVal::Null)
                return Never();
            if (left->type == ftBoolean) {
                n->value = FVal::Boolean(Truthy(c.k == FVal::Str ? TextBool(c.s) : c));
            } else if (IsDateTimeType(left->type) || IsIntegerType(left->type) || IsFloatType(left->type)) {
                // Converting now means a value that does not fit, such as 'abc' for an integer
                // field, is reported while parsing and not met again on each record.
                double v = 0;
                if (c.k == FVal::Num)
                    v = c.n;
                else if (c.k == FVal::Bool)
                    v = c.b ? -1 : 0;
                else if (IsDateTimeType(left->type) ? !TextToDate(c.s, v) : !TextToNumber(c.s, v))
                    Fail(QStringLiteral("'%1' is not a valid value for field '%2'").arg(c.s, FieldName(left->offset)));
                n->value = FVal::Number(v, IsDateTimeType(left->type));
            } else if (IsStringType(left->type) || left->type == ftUnknown) {
                n->value = FVal::Text(ValText(c));
                if (partialAllowed && c.k == FVal::Str && c.s.endsWith(QLatin1Char('*'))) {
                    n->partial = true;
                    n->prefix = c.s.left(c.s.size() - 1);
                } else if (IsAscii(n->value.s)) {
                    // Compared byte by byte with the plain ASCII texts the dataset holds.
                    n->asciiText = true;
                    n->ascii = n->value.s.toLatin1();
                    // Only a text that fits into a slot goes into the word; for a longer one Test
                    // compares the bytes instead.
                    if (n->ascii.size() <= SlotInlineBytes)
                        std::memcpy(&n->asciiWord, n->ascii.constData(), size_t(n->ascii.size()));
                }
            } else {
                // Field types with no prepared form fall back to evaluating both sides; the
                // operator and case setting were already set above.
                n->kind = Node::Compare;
                n->kids.push_back(std::move(left));
                n->kids.push_back(std::move(right));
            }
            return n;
        }
        auto n = std::make_unique<Node>();
        n->kind = Node::Compare;
        n->op = op;
        n->cs = Cs();
        if (partialAllowed && right->kind == Node::Const && right->value.k == FVal::Str
            && right->value.s.endsWith(QLatin1Char('*'))) {
            n->partial = true;
            n->prefix = right->value.s.left(right->value.s.size() - 1);
        }
        n->kids.push_back(std::move(left));
        n->kids.push_back(std::move(right));
        return n;
    }

    // Reads a text constant compared with a Boolean field: true and yes, false and no in either
    // case, otherwise a number that is not zero. '1' is therefore true, and a word it does not
    // know is false, not an error.
    static FVal TextBool(const QString& s)
    {
        const QString t = s.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return FVal::Boolean(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
            return FVal::Boolean(false);
        double n = 0;
        return FVal::Boolean(TextToNumber(t, n) && n != 0);
    }

    NodePtr Never()
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Const;
        n->value = FVal::Boolean(false);
        return n;
    }

    // Nodes keep just the offset, so the name for an error message is found again by searching the
    // fields for it.
    QString FieldName(int offset) const
    {
        for (TField* f : fields)
            if (f->Offset() == offset)
                return f->FieldName();
        return QString();
    }

    NodePtr ParseAdd() { return ParseArith("+", "-", &FilterParser::ParseMul); }
    NodePtr ParseMul() { return ParseArith("*", "/", &FilterParser::ParseUnary); }

    // One level of arithmetic: operands of the next level joined, left to right, by the two operators.
    NodePtr ParseArith(const char* op1, const char* op2, NodePtr (FilterParser::*operand)())
    {
        NodePtr left = (this->*operand)();
        Level chain(levels);
        while (IsSymbol(op1) || IsSymbol(op2)) {
            // "1 - 2 - 3" becomes (1 - 2) - 3, each operator wrapping the tree built so far. The
            // parser merely loops here, but the tree gets one level deeper each time, and
            // evaluating or freeing it recurses that deep, so the chain has to be counted.
            chain.Chain();
            const QChar op = tok.text[0];
            Advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Arith;
            n->arith = op;
            n->kids.push_back(std::move(left));
            n->kids.push_back((this->*operand)());
            left = std::move(n);
        }
        return left;
    }

    NodePtr ParseUnary()
    {
        if (IsSymbol("-") || IsSymbol("+")) {
            const bool minus = IsSymbol("-");
            Advance();
            Level level(levels);
            level.Nest();
            NodePtr operand = ParseUnary();
            // A plus sign is dropped without converting its operand, so +'5' is still a text.
            if (!minus)
                return operand;
            // Folding the sign into the constant keeps it a Const node. "A = -5" can then still
            // become a FieldCompare, which a Neg node would prevent.
            if (operand->kind == Node::Const && operand->value.k == FVal::Num) {
                operand->value.n = -operand->value.n;
                return operand;
            }
            auto n = std::make_unique<Node>();
            n->kind = Node::Neg;
            n->kids.push_back(std::move(operand));
            return n;
        }
        return ParsePrimary();
    }

    NodePtr ParsePrimary()
    {
        // A new node is a Const holding Null, so the literal cases just fill in the value and NULL
        // returns the node untouched.
        auto n = std::make_unique<Node>();
        switch (tok.kind) {
        case Token::Number:
            n->value = FVal::Number(tok.number);
            Advance();
            return n;
        case Token::String:
            n->value = FVal::Text(tok.text);
            Advance();
            return n;
        case Token::Date: {
            // #m/d/yyyy[ h:n:s]#, month first as the system's SQL writes it.
            const QStringList parts = tok.text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The parts stand as month, day, year despite the name of the list: #2/1/2020# is
            // encoded as year 2020, month 2, day 1.
            const QStringList dmy = parts.value(0).split(QLatin1Char('/'));
            TDateTime d = 0;
            if (dmy.size() != 3 || !TryEncodeDate(dmy[2].toInt(), dmy[0].toInt(), dmy[1].toInt(), d))
                Fail(QStringLiteral("bad date #%1#").arg(tok.text));
            if (parts.size() > 1) {
                QString t = parts[1];
                // Dots are accepted between the parts of the time, and missing parts count as
                // zero: "8.30" becomes 8:30:00.
                t.replace(QLatin1Char('.'), QLatin1Char(':'));
                const QStringList hms = t.split(QLatin1Char(':'));
                TDateTime tm = 0;
                if (TryEncodeTime(hms.value(0).toInt(), hms.value(1).toInt(), hms.value(2).toInt(), 0, tm))
                    d += tm;
            }
            n->value = FVal::Number(d, true);
            Advance();
            return n;
        }
        case Token::Keyword:
            if (tok.text == QLatin1String("TRUE") || tok.text == QLatin1String("FALSE")) {
                n->value = FVal::Boolean(tok.text == QLatin1String("TRUE"));
                Advance();
                return n;
            }
            if (tok.text == QLatin1String("NULL")) {
                Advance();
                return n;
            }
            // Fail does not return, so control cannot run on into the next case.
            Fail(QStringLiteral("unexpected '%1'").arg(tok.text));
        case Token::Symbol:
            if (IsSymbol("(")) {
                Advance();
                NodePtr inner = ParseOr();
                Expect(")");
                return inner;
            }
            Fail(QStringLiteral("unexpected '%1'").arg(tok.text));
        case Token::Name: {
            const QString name = tok.text;
            // Must be taken before Advance, which replaces the token. The character at this
            // position is the one way left to tell a bracketed name from a bare one.
            const int namePos = tok.pos;
            const bool bracketed = namePos < s.size() && s[namePos] == QLatin1Char('[');
            Advance();
            static const QStringList functions = {"UPPER", "LOWER", "TRIM", "TRIMLEFT", "TRIMRIGHT", "SUBSTRING",
                                                  "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND",
                                                  "DATE", "TIME", "GETDATE"};
            // A function needs a bare name followed by a parenthesis. Without one, DATE is looked
            // up as a field, and [DATE] is a field even in front of a parenthesis.
            if (!bracketed && IsSymbol("(") && functions.contains(name.toUpper())) {
                Advance();
                n->kind = Node::Func;
                n->func = name.toUpper();
                if (!IsSymbol(")")) {
                    for (;;) {
                        n->kids.push_back(ParseOr());
                        if (IsSymbol(",")) {
                            Advance();
                            continue;
                        }
                        break;
                    }
                }
                Expect(")");
                return n;
            }
            // The full name is tried first, so a field whose own name contains a dot is found.
            // Otherwise the part after the last dot counts: Orders.Name falls back to Name.
            TField* f = fields.FindField(name);
            if (!f && name.contains(QLatin1Char('.')))
                f = fields.FindField(name.section(QLatin1Char('.'), -1));
            if (!f)
                throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
            // Noted for the whole filter as soon as one field of a kind other than fkData appears,
            // wherever it stands in the expression.
            if (f->FieldKind() != fkData)
                usesCalc = true;
            n->kind = Node::Field;
            n->offset = f->Offset();
            n->type = f->DataType();
            return n;
        }
        default: Fail(QStringLiteral("unexpected end"));
        }
    }

    // Text and fields are held by reference and must outlive the parser. The finished nodes refer
    // to neither of them.
    const QString& s;
    const TFields& fields;
    TFilterOptions options;
    int i = 0;
    Token tok;
};

} // namespace

TFilterExpression::TFilterExpression(const QString& text, const TFields& fields, TFilterOptions options)
{
    FilterParser p(text, fields, options);
    // An exception from the parser leaves the constructor, so no half-built filter remains. Blank
    // text throws too, with "unexpected end"; it does not mean "match everything".
    FRoot = p.ParseAll();
    FUsesCalc = p.usesCalc;
}

// Defaulted here and not in the class, because destroying the tree needs the full definition of
// Node, which this file provides.
TFilterExpression::~TFilterExpression() = default;

bool TFilterExpression::Matches(const TSlot* values) const
{
    // Without a tree there is no condition to fail, so the record matches.
    return FRoot ? FRoot->Test(values) : true;
}
