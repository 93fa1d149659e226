#pragma once

#include "src/Platform/Data/AccessSqlTree.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <optional>
#include <vector>

// The writer of the dialect translation: parsed Access statements written out again as SQLite
// statements. Shared by the translation's source files only.
namespace AccessSql::Writing {

using namespace Tree;

// The type of an expression's value as far as the text shows it.
enum class Ty { Unknown, Text, Number, Null };

Ty Merge(Ty a, Ty b);

// An Access function and what the engine calls it.
struct FuncSpec {
    const char* Access;
    const char* Engine;
    int MinArgs;
    int MaxArgs;
    Ty Result;
    bool ResultFromArg; // the type of the first argument (Min, Max, First, Last)
};

const FuncSpec* FindFunc(const QString& name);

QString Q(const QString& name);
// Q(name) added to the end of out.
void AppendQuoted(QString& out, const QString& name);
// text.toLower(), without the Unicode tables for the plain ASCII names that most are.
QString LowerKey(const QString& text);

// A name as the key of a hash: equal to another when their LowerKey texts are, without a lowered
// copy of the plain ASCII names that most are. The text it views must outlive the key.
struct TNameKey {
    QStringView Name;
};
bool operator==(TNameKey a, TNameKey b);
size_t qHash(TNameKey key, size_t seed = 0);

// Values by name (TNameKey): the few names of most select lists are looked through one by one, and
// names are hashed only once there are more of them.
template <class T>
class TNameTable {
public:
    bool isEmpty() const { return FList.isEmpty() && FHash.isEmpty(); }
    // Room for n names.
    void reserve(qsizetype n)
    {
        if (n > MostListed)
            ToHash(n);
    }
    // The value of the name, or null.
    const T* Find(TNameKey key) const
    {
        if (FHashed) {
            const auto it = FHash.constFind(key);
            return it == FHash.cend() ? nullptr : &it.value();
        }
        const char16_t first = First(key);
        for (const TEntry& e : FList)
            if ((e.First == first || ((e.First | first) & NotAscii) != 0) && e.Key == key)
                return &e.Value;
        return nullptr;
    }
    T value(TNameKey key) const
    {
        const T* v = Find(key);
        return v ? *v : T();
    }
    // The value of the name, made T() when it had none.
    T& operator[](TNameKey key)
    {
        if (!FHashed) {
            if (const T* v = Find(key))
                return const_cast<T&>(*v);
            if (FList.size() < MostListed) {
                FList.append(TEntry{key, First(key), T()});
                return FList.last().Value;
            }
            ToHash(MostListed * 2);
        }
        return FHash[key];
    }
    void insert(TNameKey key, const T& value) { (*this)[key] = value; }

private:
    static constexpr qsizetype MostListed = 16;
    // First: a name can equal another only when the first characters are the same letter or either is
    // outside ASCII (letters outside ASCII lower to other lengths).
    static constexpr char16_t NotAscii = 0x8000;
    static char16_t First(TNameKey key)
    {
        if (key.Name.isEmpty())
            return 0;
        const char16_t c = key.Name.front().unicode();
        if (c >= 0x80)
            return NotAscii;
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    void ToHash(qsizetype n)
    {
        FHash.reserve(n);
        for (const TEntry& e : FList)
            FHash.insert(e.Key, e.Value);
        FList.clear();
        FHashed = true;
    }
    struct TEntry {
        TNameKey Key;
        char16_t First;
        T Value;
    };
    QVarLengthArray<TEntry, MostListed> FList;
    QHash<TNameKey, T> FHash;
    bool FHashed = false;
};

QString QuoteText(const QString& text);
// QuoteText(text) added to the end of out.
void AppendQuotedText(QString& out, const QString& text);

QString DateNumber(double value);

bool IsPredicateKind(ExprKind k);

bool IsPlainColumn(const ExprPtr& e);

// An Access LIKE pattern as a SQLite LIKE pattern; false when it needs Access's own matching
// (# for a digit, [...] character lists).
bool SimpleLikePattern(const QString& pattern, QString& result);

// Every table of a FROM item that is not inside a subquery.
void CollectTables(const TableRefPtr& ref, std::vector<TableRef*>& tables);

// The table or subquery of a FROM clause that a qualifier names (its alias or its name); null when
// none does.
TableRef* FindSource(const std::vector<TableRef*>& tables, const QString& qualifier);

// Whether the expression is a call of an aggregate (Sum, Count, First, ...), or holds one outside its
// subqueries.
bool IsAggregateCall(const ExprPtr& e);
bool HasAggregate(const ExprPtr& e);

void CollectExternals(const TableRefPtr& ref, QStringList& files);

// A file name in the one spelling that compares: absolute and clean.
QString FileKey(const QString& fileName);

class Writer {
public:
    // The copies it makes of parts of the trees are made in nodes; textSize is the size of the text.
    Writer(TTranslation& out, const TTranslateOptions& options, TNodes& nodes, qsizetype textSize = 0)
        : Out(out), Options(options), Nodes(nodes), TextSize(textSize)
    {
    }
    virtual ~Writer() = default;

    void Write(const Statement& s);

protected:
    // --- What each engine writes its own way (the embedded engine's here) ------------------------

    // A name as an identifier of the engine's SQL.
    virtual void AppendName(QString& out, const QString& name) { AppendQuoted(out, name); }
    QString Name(const QString& name)
    {
        QString t;
        AppendName(t, name);
        return t;
    }
    // The alias a subquery of a FROM clause that the text does not name needs (none here).
    virtual QString DerivedAlias(const char* name)
    {
        (void)name;
        return QString();
    }
    // The identity of a row of the table or alias named (its rowid).
    virtual QString RowIdOf(const QString& qualifier)
    {
        return qualifier.isEmpty() ? QStringLiteral("rowid") : Name(qualifier) + QStringLiteral(".rowid");
    }
    // What a condition used as a value is written between: it is then -1 or 0 as in Access.
    virtual QLatin1String PredicateValueOpen() const { return QLatin1String("(-"); }
    virtual QLatin1String PredicateValueClose() const { return QLatin1String(")"); }
    // Whether the value sorts and groups as a text (without case); Unknown counts as a text here.
    virtual bool IsTextValue(const ExprPtr& e);
    // The schema of the connection's temporary tables.
    virtual QString TempSchema() { return QStringLiteral("temp"); }
    // Called around the writing of a SELECT (or the FROM of an UPDATE or DELETE) with its tables.
    virtual void EnterScope(const std::vector<TableRefPtr>& from, const QString& schema)
    {
        (void)from;
        (void)schema;
    }
    virtual void LeaveScope() {}

    TTranslation& Out;
    TTranslateOptions Options;
    TNodes& Nodes;
    qsizetype TextSize = 0;
    QHash<QString, QString> ParamSpelling;
    // Set while the ORDER BY of a whole union is written: columns lose their qualifiers, since the
    // union's rows are read from a subquery.
    bool StripQualifiers = false;
    // Above 0 while a subquery of an expression is written (a value, IN, EXISTS): its TOP n takes n
    // rows, since the rows tied with the last would need the engine to count them per outer row.
    int ValueSubqueries = 0;
    // The subqueries of FROM clauses that the text leaves unnamed, numbered for their names.
    int UnnamedDerived = 0;

    // The table that an INSERT or UPDATE writes: values that may be texts are stored through
    // AccStore, which converts a text as the column's type asks.
    struct StoreTarget {
        QString Schema;       // empty: the engine looks the table up
        QString Table;
        QStringList Columns;  // empty: the values go to the columns in table order
    };
    // Set while the query of an INSERT ... SELECT is written, for the select list of its parts.
    const StoreTarget* Store = nullptr;
    virtual QString StoreText(const ExprPtr& value, const QString& text, const StoreTarget& target, int position);

    [[noreturn]] void Fail(int pos, const QString& what);
    void Add(const QString& sql, bool countsRows = true);

    // --- Names and files --------------------------------------------------------------------------

    virtual QString SchemaFor(const QString& file);
    QString TableName(const QStringList& parts, const QString& schema);
    virtual void AppendTableName(QString& out, const QStringList& parts, const QString& schema);

    // What the connection of the options tells of the tables (nothing without one, or for a table it
    // does not know; the translation is then marked as reading the schema).
    virtual std::optional<QStringList> TableColumns(const QString& schema, const QString& table);
    virtual bool HasRowId(const QString& schema, const QString& table);
    // The schema that a table of a FROM clause is read from (its qualifier, or the clause's file).
    static QString SchemaOf(const TableRef* ref, const QString& fromSchema);
    // The columns of a table or subquery of a FROM clause, by name.
    std::optional<QStringList> SourceColumns(const TableRef* ref, const QString& fromSchema);
    static QString SourceName(const TableRef* ref);

    // The schema of the tables of a FROM clause: IN 'file' anywhere in it names the database of
    // every table of the clause.
    QString FromSchema(const std::vector<TableRefPtr>& from);
    QString TableRefText(const TableRefPtr& ref, const QString& schema, bool rightOperand = false);
    void AppendTableRef(QString& out, const TableRefPtr& ref, const QString& schema, bool rightOperand = false);
    QString FromText(const std::vector<TableRefPtr>& from, const QString& schema);
    void AppendFrom(QString& out, const std::vector<TableRefPtr>& from, const QString& schema);

    // --- Types -----------------------------------------------------------------------------------

    virtual Ty TypeOf(const ExprPtr& e);

    // Whether a comparison of the two needs COLLATE NOCASE to compare texts as Access does: not when
    // a column takes part (its own collation rules) or either side is a number.
    bool NeedsNoCase(const ExprPtr& a, const ExprPtr& b);
    virtual QString NoCase(const QString& text);

    // --- Expressions -----------------------------------------------------------------------------

    // The spelling of the parameter's first appearance, which every use of it keeps.
    const QString& Param(const QString& name);

    // A condition: as a value it is -1 or 0 as in Access.
    virtual QString Pred(const QString& condition, bool predicate);
    QString Args(const ExprPtr& e, int from = 0);
    void FlattenConcat(const ExprPtr& e, std::vector<ExprPtr>& operands);
    QString E(const ExprPtr& e, bool predicate = false);
    // E(e, predicate) added to the end of out.
    virtual void AppendE(QString& out, const ExprPtr& e, bool predicate = false);
    // E of the kinds whose text is put together from the texts of their parts.
    virtual QString ComposedE(const ExprPtr& e, bool predicate);
    void AppendArgs(QString& out, const ExprPtr& e, int from = 0);
    virtual void AppendBinary(QString& out, const ExprPtr& e);
    void CheckArgs(const ExprPtr& e, int lo, int hi);
    virtual void AppendFunction(QString& out, const ExprPtr& e, bool predicate);

    // --- Queries ---------------------------------------------------------------------------------

    // A copy of the expression with the select-list aliases replaced by their expressions
    // (subqueries keep their own scope).
    ExprPtr Substitute(const ExprPtr& e, const TNameTable<ExprPtr>& aliases);
    static bool MentionsColumn(const ExprPtr& e, const QString& name);
    // Whether the expression is no deeper than a text may be (counting from depth) and has no more
    // nodes than the budget, which it uses up.
    static bool WithinBounds(const ExprPtr& e, int depth, int& budget);
    static constexpr int MaxItemSize = 100000;

    struct ResolvedItem {
        ExprPtr Value = nullptr;
        QString Alias;
    };

    // The select list with aliases used again replaced, unnamed expressions named ExprNNNN and
    // columns of the same name from two tables named with their table.
    std::vector<ResolvedItem> ResolveItems(const SelectCore& core);
    // * and t.* over several tables written out column by column when two columns would have the
    // same name, those of the stars named "Table.Column".
    void ExpandStars(const SelectCore& core, const QString& schema, std::vector<ResolvedItem>& items);
    // The name a column of the select list gets.
    static QString ItemName(const ResolvedItem& item);
    QString ItemsText(const std::vector<ResolvedItem>& items, const StoreTarget* store = nullptr);
    virtual void AppendItems(QString& out, const std::vector<ResolvedItem>& items, const StoreTarget* store = nullptr);
    // A term of GROUP BY, or the value of an ORDER BY term: texts without case.
    virtual QString GroupTerm(const ExprPtr& e);
    // The terms that leave one row per record of the tables whose fields a DISTINCTROW query
    // selects; empty when every table's fields are selected (or the tables cannot be told).
    QStringList RecordGroupTerms(const SelectCore& core, const QString& schema, const std::vector<ResolvedItem>& items);
    virtual QString OrderText(const std::vector<OrderItem>& order, const std::vector<ResolvedItem>* items);
    // The value an ORDER BY term sorts by: the item that an alias or a position names, or the term.
    static ExprPtr OrderKey(const ExprPtr& term, const std::vector<ResolvedItem>& items);
    virtual QString LimitText(const SelectCore& core, const QString& schema, const std::vector<ResolvedItem>& items);
    // SELECT [DISTINCT] items [, extra] FROM ... WHERE ... GROUP BY ... HAVING ...
    QString CoreBody(const SelectCore& core, const QString& schema, const std::vector<ResolvedItem>& items,
                     const QString& extra = QString(), const StoreTarget* store = nullptr);
    // One SELECT, its tables read from the schema its FROM clause names (CoreTextIn: from the one given).
    QString CoreText(const SelectCore& core, bool withOrderAndLimit);
    virtual QString CoreTextIn(const SelectCore& core, bool withOrderAndLimit, const QString& schema);
    // The SELECT whose select list is being written (set by CoreBody).
    const SelectCore* CurrentCore = nullptr;
    virtual QString SelectText(const Select& q);
    // The subquery of an expression.
    QString ValueSubqueryText(const Select& q);

    // --- Statements ------------------------------------------------------------------------------

    virtual void WriteSelectStatement(const Statement& s);
    void WriteInsert(const Statement& s);

    // The table of a joined UPDATE or DELETE that a qualifier names (its alias or its name).
    TableRef* FindTable(const std::vector<TableRef*>& tables, const QString& qualifier, int pos);
    QString RefName(const TableRef* t);
    static QString RefNameText(const TableRef* t);
    virtual void WriteUpdate(const Statement& s);
    virtual void WriteDelete(const Statement& s);

    // --- Crosstabs -------------------------------------------------------------------------------

    QString PivotHeading(const ExprPtr& e);
    // The cell expression of a cell whose group has no rows: every aggregate Null.
    ExprPtr EmptyCell(const ExprPtr& e);
    void WriteTransform(const Statement& s);

    // --- Definitions -----------------------------------------------------------------------------

    virtual QString ColumnType(const ColumnDef& c, bool& counter);
    virtual QString ColumnDefText(const ColumnDef& c, bool tableHasOtherKey, bool& counter);
    QString ColumnsList(const QStringList& cols, const std::vector<bool>* descending = nullptr);
    virtual void WriteDefinition(const Statement& s);
};

} // namespace AccessSql::Writing
