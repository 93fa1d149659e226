// The expression parser: a scanner of one token of lookahead and a table-driven shift-reduce parser
// over the grammar
//   E -> E + T | E - T | T          T -> T * F | T / F | F          F -> S ^ F | S | F MOD F
//   S -> - P | P                    P -> A                          A -> ( E ) | number | function ( E )
// with all arithmetic in long double.

#include "Animals/MathParser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// A word is compared whole and in upper case with these names, so SQR after SQRT does no harm. A
// name added here also needs its own branch in ApplyFunction, where whatever matches no test is
// squared.
constexpr std::array<const char*, 10> FunctionNames = {"ABS", "ATAN", "COS", "EXP", "LN", "ROUND", "SIN", "SQRT", "SQR", "TRUNC"};

// Number of symbols on the right side of each production (1-based; 0 unused).
constexpr std::array<int, 16> ProductionLength = {0, 3, 3, 1, 3, 3, 1, 3, 1, 3, 2, 1, 1, 3, 1, 4};

// Accepts only ASCII digits, unlike QChar::isDigit, which also takes digits of other scripts.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Nearest integer, halves to the even neighbour.
long double RoundHalfEven(long double x)
{
    // The floor is taken first so that negative values follow the same rule: -2.5 has lower -3 and
    // diff 0.5, and since -3 is odd the result is -2. 2.5 gives 2 and 3.5 gives 4.
    const long double lower = std::floor(x);
    const long double diff = x - lower;
    if (diff < 0.5L)
        return lower;
    if (diff > 0.5L)
        return lower + 1;
    return std::fmod(lower, 2.0L) == 0 ? lower : lower + 1;
}

// The value as a 64-bit integer after rounding; false when it lies outside that range.
bool RoundToInt64(long double x, std::int64_t& result)
{
    const long double r = RoundHalfEven(x);
    // The test is negated so that NaN, which fails every comparison, is refused too. The upper
    // bound is exclusive because 2^63 itself does not fit, and casting a value out of range would
    // be undefined.
    if (!(r >= -9223372036854775807.0L - 1.0L && r < 9223372036854775808.0L))
        return false;
    result = static_cast<std::int64_t>(r);
    return true;
}

} // namespace

// Reads the token at Position, which counts from 1 while ParseString.at counts from 0, and moves
// Position past it. TokenLen is the length Parse subtracts to find the token's start. Numbers and
// variables both come back as Number with the value in CurrEntry, so the grammar needs no separate
// symbol for variables.
TMathParser::TToken TMathParser::NextToken()
{
    const int length = ParseString.size();
    while (Position <= length && ParseString.at(Position - 1) == QLatin1Char(' '))
        ++Position;
    TokenLen = 0;
    if (Position > length)
        return TToken::End;
    const QChar ch = ParseString.at(Position - 1).toUpper();
    // Position stays on the marker. Where an operand is expected, Parse accepts it as a math error
    // without an error code; elsewhere it is a syntax error.
    if (ch == QLatin1Char('!'))
        return TToken::ErrorMarker;

    if (IsDigit(ch) || ch == QLatin1Char('.')) {
        int i = Position - 1;
        bool point = false;
        while (i < length) {
            const QChar c = ParseString.at(i);
            if (IsDigit(c))
                ++i;
            else if (c == QLatin1Char('.') && !point) {
                point = true;
                ++i;
            } else
                break;
        }
        QString literal = ParseString.mid(Position - 1, i - (Position - 1));
        if (literal == QLatin1String("."))
            return TToken::Bad;
        // An E directly after a number is always read as its exponent, never as the start of a
        // name: "2EXP(1)" yields the literal "2E", which fails the conversion below.
        if (i < length && (ParseString.at(i) == QLatin1Char('E') || ParseString.at(i) == QLatin1Char('e'))) {
            ++i;
            if (i < length && (ParseString.at(i) == QLatin1Char('+') || ParseString.at(i) == QLatin1Char('-')))
                ++i;
            for (int digits = 0; digits < 4 && i < length && IsDigit(ParseString.at(i)); ++digits)
                ++i;
            literal = ParseString.mid(Position - 1, i - (Position - 1));
        }
        if (literal.startsWith(QLatin1Char('.')))
            literal.prepend(QLatin1Char('0'));
        // Always a point as the decimal separator, whatever the locale.
        const std::string text = literal.toStdString();
        long double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
        // The whole literal must be consumed. For "2E" the conversion stops after the 2, so end
        // falls short and code 7 is set; a value out of range fails through ec.
        if (ec != std::errc() || end != text.data() + text.size()) {
            ErrorCode = 7;
            MathError = true;
            return TToken::Bad;
        }
        CurrEntry.Value = value;
        TokenLen = i - (Position - 1);
        Position = i + 1;
        return TToken::Number;
    }

    if (IsLetter(ch)) {
        int i = Position - 1;
        while (i < length && (IsLetter(ParseString.at(i)) || IsDigit(ParseString.at(i)) || ParseString.at(i) == QLatin1Char('_')))
            ++i;
        const QString word = ParseString.mid(Position - 1, i - (Position - 1));
        const QString upper = word.toUpper();
        for (const char* name : FunctionNames)
            if (upper == QLatin1String(name)) {
                CurrEntry.FuncName = upper;
                TokenLen = word.size();
                Position = i + 1;
                return TToken::Function;
            }
        // Function names and MOD are tested before OnGetVar is asked, so a variable of such a name
        // can never be reached. The handler gets the word in its original case.
        if (upper == QLatin1String("MOD")) {
            TokenLen = word.size();
            Position = i + 1;
            return TToken::Mod;
        }
        long double value = 0;
        bool found = false;
        if (OnGetVar)
            OnGetVar(this, word, value, found);
        Position = i + 1;
        if (!found)
            return TToken::Bad;
        CurrEntry.Value = value;
        TokenLen = word.size();
        return TToken::Number;
    }

    TokenLen = 1;
    switch (ch.unicode()) {
    case '+': ++Position; return TToken::Plus;
    case '-': ++Position; return TToken::Minus;
    case '*': ++Position; return TToken::Times;
    case '/': ++Position; return TToken::Divide;
    case '^': ++Position; return TToken::Power;
    case '(': ++Position; return TToken::Open;
    case ')': ++Position; return TToken::Close;
    default: break;
    }
    TokenLen = 0;
    return TToken::Bad;
}

// A full stack sets code 1 and leaves the entry out, which ends the loop in Parse.
void TMathParser::Push(const TEntry& entry)
{
    if (StackTop >= MaxStack) {
        ErrorCode = 1;
        return;
    }
    Stack[StackTop++] = entry;
}

// The entry must be pushed before the next token is read, because NextToken overwrites the value
// or function name in CurrEntry.
void TMathParser::Shift(int state)
{
    CurrEntry.State = state;
    Push(CurrEntry);
    if (ErrorCode != 0)
        return;
    CurrToken = NextToken();
}

// Picks the state after a reduction from the symbol produced and the state uncovered beneath it. A
// T above state 12 (after a plus) goes to 21, above 13 (after a minus) to 22, and otherwise to 2,
// which is how Parse later knows whether to add or subtract.
int TMathParser::GotoState(int production, int top) const
{
    if (production <= 3) // E
        return top == 0 ? 1 : top == 9 ? 19 : 28;
    if (production <= 6) // T
        return top == 12 ? 21 : top == 13 ? 22 : 2;
    if (production <= 9) // F
        return top == 14 ? 23 : top == 15 ? 24 : top == 16 ? 25 : top == 40 ? 80 : 3;
    if (production <= 11) // S
        return 4;
    if (production == 12) // P
        return top == 5 ? 17 : 6;
    return 8; // A
}

// An argument outside a function's range sets MathError and returns 0 as a filler; parsing goes
// on, so a later syntax error is still found.
long double TMathParser::ApplyFunction(const QString& name, long double x)
{
    if (name == QLatin1String("ABS"))
        return std::fabs(x);
    if (name == QLatin1String("ATAN"))
        return std::atan(x);
    if (name == QLatin1String("COS") || name == QLatin1String("SIN")) {
        if (x < -9E18L || x > 9E18L) {
            MathError = true;
            return 0;
        }
        return name == QLatin1String("COS") ? std::cos(x) : std::sin(x);
    }
    if (name == QLatin1String("EXP")) {
        if (x < -11356 || x > 11356) {
            MathError = true;
            return 0;
        }
        return std::exp(x);
    }
    if (name == QLatin1String("LN")) {
        if (x <= 0) {
            MathError = true;
            return 0;
        }
        return std::log(x);
    }
    if (name == QLatin1String("ROUND") || name == QLatin1String("TRUNC")) {
        if (x < -1E9L || x > 1E9L) {
            MathError = true;
            return 0;
        }
        // ROUND sends halves to the even neighbour and TRUNC cuts toward zero: TRUNC(-2.7) is -2.
        return name == QLatin1String("ROUND") ? RoundHalfEven(x) : std::trunc(x);
    }
    if (name == QLatin1String("SQRT")) {
        if (x < 0) {
            MathError = true;
            return 0;
        }
        return std::sqrt(x);
    }
    // SQR
    if (std::fabs(x) > 1E2466L) {
        MathError = true;
        return 0;
    }
    return x * x;
}

void TMathParser::Reduce(int production)
{
    const int length = ProductionLength[production];
    // Points at the leftmost symbol of the right side. For E + T, rhs[0] is the E, rhs[1] the plus
    // and rhs[2] the T.
    const TEntry* rhs = &Stack[StackTop - length];
    long double value = 0;
    switch (production) {
    case 1: value = rhs[0].Value + rhs[2].Value; break;
    case 2: value = rhs[0].Value - rhs[2].Value; break;
    case 4: value = rhs[0].Value * rhs[2].Value; break;
    case 5:
        if (rhs[2].Value == 0)
            MathError = true;
        else
            value = rhs[0].Value / rhs[2].Value;
        break;
    case 7: {
        const long double base = rhs[0].Value, exponent = rhs[2].Value;
        if (base > 0) {
            // The power is computed as exp(exponent * ln(base)), hence the positive base. The
            // range is tested on the product before exp is called.
            const long double power = exponent * std::log(base);
            if (power >= -11356 && power <= 11356)
                value = std::exp(power);
            else
                MathError = true;
        } else
            MathError = true;
        break;
    }
    case 9: {
        std::int64_t left = 0, right = 0;
        if (!RoundToInt64(rhs[0].Value, left) || !RoundToInt64(rhs[2].Value, right) || right == 0)
            MathError = true;
        else
            value = right == -1 ? 0 : static_cast<long double>(left % right);
        break;
    }
    case 10: value = -rhs[1].Value; break;
    case 13: value = rhs[1].Value; break;
    case 15: value = ApplyFunction(rhs[0].FuncName, rhs[2].Value); break;
    default: value = rhs[0].Value; break; // 3, 6, 8, 11, 12, 14
    }
    // The right side is popped before GotoState is called, because the next state depends on the
    // entry beneath it.
    StackTop -= length;
    TEntry result;
    result.State = GotoState(production, Stack[StackTop - 1].State);
    result.Value = value;
    Push(result);
}

// Runs the parser over ParseString and leaves the outcome in ParseValue and ParseFailed. Each pass
// looks at the top state and the current token, then shifts, reduces, accepts or sets an error
// code. A reduction consumes no token, so the same token is looked at again in the new state.
void TMathParser::Parse()
{
    Position = 1;
    StackTop = 0;
    ErrorCode = 0;
    MathError = false;
    ParseFailed = false;
    CurrEntry = TEntry();
    // This bottom entry supplies the starting state and is what Reduce finds beneath the outermost
    // expression.
    Push(TEntry());
    CurrToken = NextToken();
    bool accepted = false;
    do {
        const int tokenStart = Position - TokenLen;
        // Puts Position back on the offending token for the handler: in "2+*3" the scanner has
        // reached 4, and the error is placed at 3.
        const auto error = [&](int code) {
            ErrorCode = code;
            Position = tokenStart;
        };
        switch (Stack[StackTop - 1].State) {
        case 0: case 9: case 12: case 13: case 14: case 15: case 16: case 20: case 40:
            switch (CurrToken) {
            case TToken::Number: Shift(10); break;
            case TToken::Function: Shift(11); break;
            case TToken::Minus: Shift(5); break;
            case TToken::Open: Shift(9); break;
            case TToken::ErrorMarker:
                MathError = true;
                accepted = true;
                break;
            default: error(3); break;
            }
            break;
        // A complete expression stands on the stack; anything but the end, a plus or a minus is
        // code 4, such as a stray closing parenthesis.
        case 1:
            if (CurrToken == TToken::End)
                accepted = true;
            else if (CurrToken == TToken::Plus)
                Shift(12);
            else if (CurrToken == TToken::Minus)
                Shift(13);
            else
                error(4);
            break;
        case 2:
            if (CurrToken == TToken::Times)
                Shift(14);
            else if (CurrToken == TToken::Divide)
                Shift(15);
            else
                Reduce(3);
            break;
        case 3:
            if (CurrToken == TToken::Mod)
                Shift(40);
            else
                Reduce(6);
            break;
        // A further ^ is shifted before anything is reduced, so powers group from the right: 2^3^2
        // is 2^9.
        case 4:
            if (CurrToken == TToken::Power)
                Shift(16);
            else
                Reduce(8);
            break;
        // After a sign a second minus is refused, so "--2" is code 3, while "2--3" is accepted
        // because the first minus is a subtraction.
        case 5:
            if (CurrToken == TToken::Number)
                Shift(10);
            else if (CurrToken == TToken::Function)
                Shift(11);
            else if (CurrToken == TToken::Open)
                Shift(9);
            else
                error(3);
            break;
        case 6: Reduce(11); break;
        case 8: Reduce(12); break;
        case 10: Reduce(14); break;
        case 11:
            if (CurrToken == TToken::Open)
                Shift(20);
            else
                error(5);
            break;
        case 17: Reduce(10); break;
        // State 19 is inside plain parentheses and 28 inside a function's; the closing one leads
        // to 27 or 29, which reduce differently. Reaching the end here, as in "(2+3", is code 6.
        case 19:
        case 28:
            if (CurrToken == TToken::Plus)
                Shift(12);
            else if (CurrToken == TToken::Minus)
                Shift(13);
            else if (CurrToken == TToken::Close)
                Shift(Stack[StackTop - 1].State == 19 ? 27 : 29);
            else
                error(6);
            break;
        // Times and divide are shifted before the sum is reduced, so 2+3*4 multiplies first and
        // gives 14. Another plus or minus reduces at once, so 8-3-2 is (8-3)-2 = 3.
        case 21:
        case 22:
            if (CurrToken == TToken::Times)
                Shift(14);
            else if (CurrToken == TToken::Divide)
                Shift(15);
            else
                Reduce(Stack[StackTop - 1].State == 21 ? 1 : 2);
            break;
        case 23: Reduce(4); break;
        case 24: Reduce(5); break;
        case 25: Reduce(7); break;
        case 27: Reduce(13); break;
        case 29: Reduce(15); break;
        case 80: Reduce(9); break;
        default: error(3); break;
        }
    } while (!accepted && ErrorCode == 0);

    // Only error codes reach the handler; a pure math error such as 1/0 shows in ParseFailed
    // alone. The call comes before ParseFailed and ParseValue are set for this run.
    if (ErrorCode != 0 && OnParseError)
        OnParseError(this, ErrorCode);
    if (MathError || ErrorCode != 0) {
        ParseFailed = true;
        // A failed parse also yields 0, so ParseFailed has to be checked to tell it from a genuine
        // 0.
        ParseValue = 0;
    } else {
        ParseFailed = false;
        ParseValue = Stack[StackTop - 1].Value;
    }
}
