#pragma once

#include <QString>
#include <functional>

// Evaluates an arithmetic expression given as text: decimal numbers with an optional exponent, "+", "-",
// "*", "/", "^" and the word MOD, parentheses, unary minus, the one-argument functions ABS, ATAN, COS,
// EXP, LN, ROUND, SIN, SQRT, SQR and TRUNC, and names whose values OnGetVar supplies. The breed index
// calculation and the trait browser's calculated fields evaluate their formulas with it. Every Parse
// reads ParseString afresh; a bad text never raises: ParseFailed is set and ParseValue is 0.
class TMathParser {
public:
    // Asked for the value of a name as written; the handler sets the value and sets found to accept it.
    using TGetVarEvent = std::function<void(TMathParser* sender, const QString& varName, long double& value, bool& found)>;
    // Told the syntax error code of a failed parse (1 stack full, 3 operand expected, 4 "+", "-" or
    // the end expected, 5 "(" expected after a function, 6 "+", "-" or ")" expected, 7 a literal that
    // does not convert). A math error alone is not told.
    using TParseErrorEvent = std::function<void(TMathParser* sender, int parseError)>;

    QString ParseString;
    TGetVarEvent OnGetVar;
    TParseErrorEvent OnParseError;

    // Evaluates ParseString into ParseValue and ParseFailed. Not re-entrant: a handler must not call
    // Parse on the same parser.
    void Parse();

    long double ParseValue = 0;
    bool ParseFailed = false;

private:
    enum class TToken { Plus, Minus, Times, Divide, Power, Open, Close, Number, Function, Mod, End, ErrorMarker, Bad };
    struct TEntry {
        int State = 0;
        long double Value = 0;
        QString FuncName;
    };
    static constexpr int MaxStack = 15;

    TToken NextToken();
    void Shift(int state);
    void Push(const TEntry& entry);
    void Reduce(int production);
    int GotoState(int production, int topState) const;
    long double ApplyFunction(const QString& name, long double x);

    int Position = 1;          // 1-based scan position
    int TokenLen = 0;
    TToken CurrToken = TToken::End;
    int ErrorCode = 0;
    bool MathError = false;
    TEntry CurrEntry;          // the value or function name the current token carries
    TEntry Stack[MaxStack];
    int StackTop = 0;          // number of entries on the stack
};
