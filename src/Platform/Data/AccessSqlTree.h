#pragma once

#include "src/Platform/Data/AccessSql.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

// The tokens and the syntax tree of an Access SQL text, shared by the parser and the writer of the
// dialect translation. Nothing outside the translation uses them.
namespace AccessSql::Tree {

enum class TokKind { Word, Bracket, String, Number, Date, Param, Symbol, End };

// The operator a token is, for the parser of expressions, which asks each token for the operators
// of every level of precedence: told once here rather than by comparing texts at every level.
enum class TokOp : unsigned char {
    None,
    Imp, Eqv, Xor, Or, And, Not,         // words, in any case
    Is, Like, Between, In, Mod,
    Compare,                             // =, <>, !=, <, >, <=, >=
    Amp, Plus, Minus, Star, Slash, Backslash, Caret,
};

struct Token {
    TokKind Kind = TokKind::End;
    // Word: as written; Bracket: the name inside the brackets; String: the value (quotes removed,
    // doubled quotes made single); Number: as written; Param: the name without colon; Symbol: the
    // operator or punctuation.
    QString Text;
    // Date: the day count.
    double Value = 0;
    // Offset of the token in the text, for messages.
    int Pos = 0;
    // Word or Symbol: the operator whose keyword (IsWord) or symbol (IsSymbol) it is.
    TokOp Op = TokOp::None;
    // Word: plain ASCII and no reserved word, so that it is none of the keywords (IsWord) either.
    bool PlainName = false;
    // Word: IsReservedWord(Text), told when the word is read.
    bool Reserved = false;

    // word: an ASCII keyword, compared without case; symbol: the operator or punctuation exactly.
    // The first character is compared here, so that most tokens are told apart without a call.
    bool IsWord(const char* word) const
    {
        if (Kind != TokKind::Word || Text.isEmpty())
            return false;
        const char16_t c = Text.front().unicode();
        if (c < 0x80 && AsciiLower(c) != AsciiLower(char16_t(uchar(word[0]))))
            return false;
        return WordEquals(word);
    }
    bool IsSymbol(const char* symbol) const
    {
        if (Kind != TokKind::Symbol || Text.isEmpty() || Text.front().unicode() != char16_t(uchar(symbol[0])))
            return false;
        return Text.size() == 1 ? symbol[1] == 0 : SymbolEquals(symbol);
    }
    bool IsName() const { return Kind == TokKind::Word || Kind == TokKind::Bracket; }
    // Word: IsReservedWord(Text).
    bool IsReserved() const { return Reserved; }

private:
    static char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
    bool WordEquals(const char* word) const;
    bool SymbolEquals(const char* symbol) const;
    bool WordFolded(const char* word) const;
};

// Splits the text into tokens, dropping blanks and comments. The texts of names, numbers, parameters,
// dates and literals without doubled quotes view the text without a copy of their own (the text
// must outlive them and every copy of them: Translate gives what it returns copies of its own). Raises EAccessSqlError on an
// unterminated literal, bracket or comment, or a date literal that does not read as a date.
std::vector<Token> Tokenize(const QString& text);
// The same into tokens, emptied first (its room is kept, so that one list serves many texts).
void Tokenize(const QString& text, std::vector<Token>& tokens);

// Raises EAccessSqlError "Access SQL: <what> at position <pos + 1> near "<text there>"".
[[noreturn]] void FailAt(const QString& text, int pos, const QString& what);

// The day count of the inside of a #...# literal; false when it is not a date or time.
bool ParseDateLiteral(const QString& text, double& value);

struct Expr;
struct Select;
struct TableRef;
// Nodes of a tree, owned by the TNodes of their translation.
using ExprPtr = Expr*;
using SelectPtr = Select*;
using TableRefPtr = TableRef*;

// The parts of a name with its qualifiers (a.b.c), held by the TNodes of their translation.
class TNameParts {
public:
    qsizetype size() const { return FSize; }
    bool isEmpty() const { return FSize == 0; }
    bool empty() const { return FSize == 0; }
    const QString& at(qsizetype i) const { return FData[i]; }
    const QString& operator[](qsizetype i) const { return FData[i]; }
    const QString& first() const { return FData[0]; }
    const QString& front() const { return FData[0]; }
    const QString& last() const { return FData[FSize - 1]; }
    const QString* begin() const { return FData; }
    const QString* end() const { return FData + FSize; }
    // The parts joined by separator (a null text when there are none).
    QString join(QChar separator) const;

private:
    friend class TNodes;
    const QString* FData = nullptr;
    qsizetype FSize = 0;
};

enum class ExprKind {
    Number,   // Text as written
    String,   // Text is the value
    Date,     // Value is the day count
    Null,
    Boolean,  // Value is -1 or 0
    Param,    // Text is the name
    Column,   // Parts: qualifiers then the name
    Star,     // Parts: the qualifiers of t.* (empty for *)
    Func,     // Text is the name as written; Args; Distinct; StarArg for COUNT(*)
    Unary,    // Text "-" or "+"; Args[0]
    Binary,   // Text "+", "-", "*", "/", "\\", "MOD", "^", "&"; Args[0], Args[1]
    Compare,  // Text "=", "<>", "<", ">", "<=", ">="; Args[0], Args[1]
    Like,     // Args[0] LIKE Args[1]; Negated
    Between,  // Args[0] BETWEEN Args[1] AND Args[2]; Negated
    InList,   // Args[0] IN (Args[1..]); Negated
    InSelect, // Args[0] IN (Sub); Negated
    IsNull,   // Args[0] IS NULL; Negated
    Exists,   // EXISTS (Sub)
    Subquery, // (Sub) as a value
    Not,      // NOT Args[0]
    Logic,    // Text "AND", "OR", "XOR", "EQV", "IMP"; Args[0], Args[1]
    Paren,    // (Args[0])
    Case,     // CASE [subject] WHEN a THEN b ... [ELSE c] END: Args = [subject], pairs, [else]
};

struct Expr {
    ExprKind Kind = ExprKind::Null;
    QString Text;
    double Value = 0;
    TNameParts Parts{};
    // Most nodes have no more than three operands, which are then held in the node itself.
    QVarLengthArray<ExprPtr, 3> Args{};
    SelectPtr Sub = nullptr;
    bool Negated = false;
    bool Distinct = false;
    bool StarArg = false;
    // Case: whether Args starts with the subject of a simple CASE and ends with an ELSE value.
    bool HasSubject = false;
    bool HasElse = false;
    int Pos = 0;
};


// An item of a FROM clause: a table, a subquery or a join of two items.
struct TableRef {
    enum Kind { Table, Subquery, Join } RefKind = Table;
    // Table: the name (with a leading qualifier when written "a.b").
    QStringList Name;
    QString Alias;
    SelectPtr Sub = nullptr;
    // Join: "INNER", "LEFT" or "RIGHT".
    QString JoinType;
    TableRefPtr Left = nullptr;
    TableRefPtr Right = nullptr;
    ExprPtr On = nullptr;
    // IN 'file' written after this item (for a table, its own database file).
    QString ExternalFile;
    bool HasExternal = false;
};

struct SelectItem {
    ExprPtr Value = nullptr;
    QString Alias;
};

struct OrderItem {
    ExprPtr Value = nullptr;
    bool Descending = false;
};

// One SELECT of a query (a part of a UNION, or the whole query).
struct SelectCore {
    bool Distinct = false;
    bool DistinctRow = false;
    bool HasTop = false;
    QString Top;  // the number as written
    bool TopPercent = false;
    std::vector<SelectItem> Items;
    bool HasInto = false;
    QStringList IntoTable;
    QString IntoFile;
    bool IntoHasFile = false;
    std::vector<TableRefPtr> From;
    ExprPtr Where = nullptr;
    std::vector<ExprPtr> GroupBy;
    ExprPtr Having = nullptr;
    std::vector<OrderItem> OrderBy;
};

// A query: one SELECT or several joined by UNION [ALL], with the ORDER BY of the whole union.
struct Select {
    std::vector<SelectCore> Parts;
    std::vector<bool> UnionAll;  // between part i and i + 1
    std::vector<OrderItem> OrderBy;
};

struct Assignment {
    QStringList Column;  // qualifier (optional) and name
    ExprPtr Value = nullptr;
};

struct ColumnDef {
    QString Name;
    QString Type;        // as written, upper case
    QStringList TypeArgs;
    bool NotNull = false;
    bool PrimaryKey = false;
    bool Unique = false;
    bool HasDefault = false;
    ExprPtr Default = nullptr;
};

struct Statement {
    enum Kind {
        SelectStmt,
        Transform,
        Insert,
        Update,
        Delete,
        CreateTable,
        CreateIndex,
        DropTable,
        DropIndex,
        DropView,
        AlterAddColumn,
        AlterDropColumn,
        AlterDropConstraint,
        AlterAddConstraint,
        Exec,          // EXEC procedure of the server dialect: Target, Values
    } StmtKind = SelectStmt;
    int Pos = 0;

    // SELECT and INSERT ... SELECT
    SelectPtr Query = nullptr;

    // TRANSFORM cell [AS alias] <Core> PIVOT pivot [IN (values)]
    ExprPtr Cell = nullptr;
    SelectCore Core;
    ExprPtr Pivot = nullptr;
    bool PivotHasIn = false;
    std::vector<ExprPtr> PivotIn;

    // INSERT INTO Target [IN 'file'] (Columns) VALUES (Values)[, (MoreValues[0]) ...] | Query
    // DDL: Target is the table; Name the index or constraint or column
    QStringList Target;
    QString TargetFile;
    bool TargetHasFile = false;
    QStringList Columns;
    std::vector<ExprPtr> Values;
    // The rows after the first of an INSERT of several rows, each with as many values as the first.
    std::vector<std::vector<ExprPtr>> MoreValues;

    // UPDATE From SET Sets WHERE Where;  DELETE [DeleteTarget.*] FROM From WHERE Where
    std::vector<TableRefPtr> From;
    std::vector<Assignment> Sets;
    ExprPtr Where = nullptr;
    QStringList DeleteTarget;

    // DDL
    QString Name;
    bool Unique = false;
    bool Primary = false;
    std::vector<ColumnDef> ColumnDefs;
    std::vector<QStringList> PrimaryKeys;   // table constraints PRIMARY KEY (cols)
    std::vector<QStringList> UniqueKeys;    // table constraints UNIQUE (cols)
    std::vector<bool> IndexDescending;
};

// Blocks of room for the nodes of translations. A translation's blocks are kept on its thread when
// it ends, up to a bound for each kind of node, and the next translation there makes its nodes in
// them: every query of the program is translated, and a block taken from the heap costs far more
// than the nodes made in it.
namespace NodeRoom {
struct TBlock {
    TBlock* Next = nullptr;
    size_t Count = 0;  // the objects it has room for
    size_t Used = 0;   // the objects made in it, first to last
};
// A block of bytes for kind (an index below Kinds); kept blocks are of standard size only.
TBlock* Take(int kind, size_t bytes, bool standard);
// The block back, its objects destroyed: kept for the thread's next translation, or freed.
void Give(int kind, TBlock* block, size_t bytes, bool standard);
constexpr int Kinds = 4;
} // namespace NodeRoom

// The nodes of the trees of one translation: made in blocks, one after another, and destroyed all
// together when it ends, rather than one by one.
class TNodes {
public:
    TNodes() = default;
    TNodes(const TNodes&) = delete;
    TNodes& operator=(const TNodes&) = delete;

    ExprPtr NewExpr(ExprKind kind, const QString& text = QString(), int pos = 0)
    {
        Expr* e = FExprs.NewWith([&] { return Expr{.Kind = kind, .Text = text}; });
        e->Pos = pos;
        return e;
    }
    ExprPtr CopyExpr(const Expr& e)
    {
        Expr* copy = FExprs.New();
        *copy = e;
        return copy;
    }
    // Copies of the n texts from parts.
    TNameParts NewParts(const QString* parts, qsizetype n)
    {
        TNameParts result;
        QString* run = FTexts.NewRun(size_t(n));
        std::copy(parts, parts + n, run);
        result.FData = run;
        result.FSize = n;
        return result;
    }
    TNameParts NewParts(std::initializer_list<QString> parts) { return NewParts(parts.begin(), qsizetype(parts.size())); }
    // n texts, the i-th a copy of textAt(i).
    template <class F>
    TNameParts NewParts(qsizetype n, F&& textAt)
    {
        TNameParts result;
        result.FData = FTexts.NewRunWith(size_t(n), [&](size_t i) -> const QString& { return textAt(qsizetype(i)); });
        result.FSize = n;
        return result;
    }
    SelectPtr NewSelect() { return FSelects.New(); }
    TableRefPtr NewTableRef() { return FTableRefs.New(); }

private:
    // Objects of one kind, made in blocks of Standard objects (a longer run in a block of its own).
    template <class T, int Kind, size_t Standard>
    class TPool {
    public:
        TPool() = default;
        TPool(const TPool&) = delete;
        TPool& operator=(const TPool&) = delete;
        ~TPool()
        {
            for (NodeRoom::TBlock* b = FHead; b;) {
                NodeRoom::TBlock* next = b->Next;
                std::destroy_n(Objects(b), b->Used);
                NodeRoom::Give(Kind, b, Bytes(b->Count), b->Count == Standard);
                b = next;
            }
        }
        T* New() { return NewRun(1); }
        // An object made by make().
        template <class F>
        T* NewWith(F&& make)
        {
            if (!FHead || FHead->Count == FHead->Used)
                Grow(1);
            T* object = new (Objects(FHead) + FHead->Used) T(make());
            ++FHead->Used;
            return object;
        }
        // n objects next to one another, the i-th made from make(i).
        template <class F>
        T* NewRunWith(size_t n, F&& make)
        {
            if (!FHead || FHead->Count - FHead->Used < n)
                Grow(n);
            T* run = Objects(FHead) + FHead->Used;
            for (size_t i = 0; i < n; ++i) {
                new (run + i) T(make(i));
                ++FHead->Used;
            }
            return run;
        }
        // n objects next to one another.
        T* NewRun(size_t n)
        {
            if (!FHead || FHead->Count - FHead->Used < n)
                Grow(n);
            T* run = Objects(FHead) + FHead->Used;
            for (size_t i = 0; i < n; ++i) {
                new (run + i) T();
                ++FHead->Used;
            }
            return run;
        }

    private:
        static constexpr size_t Header = (sizeof(NodeRoom::TBlock) + alignof(T) - 1) / alignof(T) * alignof(T);
        static size_t Bytes(size_t count) { return Header + count * sizeof(T); }
        static T* Objects(NodeRoom::TBlock* b) { return reinterpret_cast<T*>(reinterpret_cast<char*>(b) + Header); }
        void Grow(size_t n)
        {
            const size_t count = std::max(n, Standard);
            NodeRoom::TBlock* b = NodeRoom::Take(Kind, Bytes(count), count == Standard);
            b->Count = count;
            b->Used = 0;
            b->Next = FHead;
            FHead = b;
        }
        NodeRoom::TBlock* FHead = nullptr;
    };
    TPool<QString, 0, 128> FTexts;
    TPool<Expr, 1, 64> FExprs;
    TPool<Select, 2, 8> FSelects;
    TPool<TableRef, 3, 16> FTableRefs;
};

// The statements of a text, their nodes made in nodes. Raises EAccessSqlError on what it cannot parse, or on a text nested
// deeper than TParseDepth allows (the engine itself takes no expression deeper than 1000 and no
// parentheses nested much more than 100 deep).
std::vector<Statement> Parse(const QString& text, TNodes& nodes);

// Whether the word is reserved by the Access dialect (cannot be a bare column name).
bool IsReservedWord(const QString& word);

} // namespace AccessSql::Tree
