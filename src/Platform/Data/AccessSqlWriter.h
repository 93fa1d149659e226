#pragma once

#include "src/Platform/Data/AccessSqlTree.h"

#include <QHash>
#include <QString>
#include <QStringList>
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

QString QuoteText(const QString& text);

QString DateNumber(double value);

bool IsPredicateKind(ExprKind k);

bool IsPlainColumn(const ExprPtr& e);

// An Access LIKE pattern as a SQLite LIKE pattern; false when it needs Access's own matching
// (# for a digit, [...] character lists).
bool SimpleLikePattern(const QString& pattern, QString& result);

// Every table of a FROM item that is not inside a subquery.
void CollectTables(const TableRefPtr& ref, std::vector<TableRef*>& tables);

void CollectExternals(const TableRefPtr& ref, QStringList& files);

// A file name in the one spelling that compares: absolute and clean.
QString FileKey(const QString& fileName);

class Writer {
public:
    Writer(TTranslation& out, const TTranslateOptions& options) : Out(out), Options(options) {}

    void Write(const Statement& s);

private:
    TTranslation& Out;
    TTranslateOptions Options;
    QHash<QString, QString> ParamSpelling;
    // Set while the ORDER BY of a whole union is written: columns lose their qualifiers, since the
    // union's rows are read from a subquery.
    bool StripQualifiers = false;

    [[noreturn]] void Fail(int pos, const QString& what);
    void Add(const QString& sql, bool countsRows = true);

    // --- Names and files --------------------------------------------------------------------------

    QString SchemaFor(const QString& file);
    QString TableName(const QStringList& parts, const QString& schema);

    // The schema of the tables of a FROM clause: IN 'file' anywhere in it names the database of
    // every table of the clause.
    QString FromSchema(const std::vector<TableRefPtr>& from);
    QString TableRefText(const TableRefPtr& ref, const QString& schema, bool rightOperand = false);
    QString FromText(const std::vector<TableRefPtr>& from, const QString& schema);

    // --- Types -----------------------------------------------------------------------------------

    Ty TypeOf(const ExprPtr& e);

    // Whether a comparison of the two needs COLLATE NOCASE to compare texts as Access does: not when
    // a column takes part (its own collation rules) or either side is a number.
    bool NeedsNoCase(const ExprPtr& a, const ExprPtr& b);
    static QString NoCase(const QString& text);

    // --- Expressions -----------------------------------------------------------------------------

    QString Param(const QString& name);

    // A condition: as a value it is -1 or 0 as in Access.
    static QString Pred(const QString& condition, bool predicate);
    QString Args(const ExprPtr& e, int from = 0);
    void FlattenConcat(const ExprPtr& e, std::vector<ExprPtr>& operands);
    QString E(const ExprPtr& e, bool predicate = false);
    QString BinaryText(const ExprPtr& e);
    void CheckArgs(const ExprPtr& e, int lo, int hi);
    QString Function(const ExprPtr& e, bool predicate);

    // --- Queries ---------------------------------------------------------------------------------

    // A copy of the expression with the select-list aliases replaced by their expressions
    // (subqueries keep their own scope).
    ExprPtr Substitute(const ExprPtr& e, const QHash<QString, ExprPtr>& aliases);
    static bool MentionsColumn(const ExprPtr& e, const QString& name);

    struct ResolvedItem {
        ExprPtr Value;
        QString Alias;
    };

    // The select list with aliases used again replaced, unnamed expressions named ExprNNNN and
    // columns of the same name from two tables named with their table.
    std::vector<ResolvedItem> ResolveItems(const SelectCore& core);
    QString ItemsText(const std::vector<ResolvedItem>& items);
    QString GroupTerm(const ExprPtr& e);
    QString OrderText(const std::vector<OrderItem>& order, const std::vector<ResolvedItem>* items);
    QString LimitText(const SelectCore& core, const QString& schema);
    // One SELECT, its tables read from the schema its FROM clause names (CoreTextIn: from the one given).
    QString CoreText(const SelectCore& core, bool withOrderAndLimit);
    QString CoreTextIn(const SelectCore& core, bool withOrderAndLimit, const QString& schema);
    QString SelectText(const Select& q);

    // --- Statements ------------------------------------------------------------------------------

    void WriteSelectStatement(const Statement& s);
    void WriteInsert(const Statement& s);

    // The table of a joined UPDATE or DELETE that a qualifier names (its alias or its name).
    TableRef* FindTable(const std::vector<TableRef*>& tables, const QString& qualifier, int pos);
    static QString RefName(const TableRef* t);
    void WriteUpdate(const Statement& s);
    void WriteDelete(const Statement& s);

    // --- Crosstabs -------------------------------------------------------------------------------

    QString PivotHeading(const ExprPtr& e);
    void WriteTransform(const Statement& s);

    // --- Definitions -----------------------------------------------------------------------------

    QString ColumnType(const ColumnDef& c, bool& counter);
    QString ColumnDefText(const ColumnDef& c, bool tableHasOtherKey, bool& counter);
    static QString ColumnsList(const QStringList& cols, const std::vector<bool>* descending = nullptr);
    void WriteDefinition(const Statement& s);
};

} // namespace AccessSql::Writing
