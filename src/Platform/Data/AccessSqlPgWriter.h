#pragma once

#include "src/Platform/Data/AccessSqlWriter.h"

#include <QHash>
#include <vector>

// The writer of the server engine: the same parsed statements as the embedded engine's writer, written
// out as PostgreSQL. Where the embedded engine takes any value anywhere, the server wants its types to
// meet: the writer knows the type of each column from the database (the translation's Describe) and
// converts where Access would (a text read as a number beside a number, numbers joined as texts, texts
// compared without case). The server dialect's texts (db..table, ISNULL(a, b), GETDATE(), CONVERT,
// DATEPART(year, d), UPDATE ... FROM, EXEC) are read by the same parser and written here as well.
// Shared by the translation's source files only.
namespace AccessSql::Writing {

class PgWriter : public Writer {
public:
    PgWriter(TTranslation& out, const TTranslateOptions& options, TNodes& nodes, qsizetype textSize = 0)
        : Writer(out, options, nodes, textSize)
    {
    }

    // The statement, and the names of the columns its rows get.
    void WriteStatement(const Statement& s);

protected:
    void AppendName(QString& out, const QString& name) override;
    QString DerivedAlias(const char* name) override;
    QString RowIdOf(const QString& qualifier) override;
    QString TempSchema() override { return QStringLiteral("pg_temp"); }
    void EnterScope(const std::vector<TableRefPtr>& from, const QString& schema) override;
    void LeaveScope() override;
    QLatin1String PredicateValueOpen() const override { return QLatin1String("(-("); }
    QLatin1String PredicateValueClose() const override { return QLatin1String(")::int)"); }
    bool IsTextValue(const ExprPtr& e) override;

    QString SchemaFor(const QString& file) override;
    void AppendTableName(QString& out, const QStringList& parts, const QString& schema) override;
    std::optional<QStringList> TableColumns(const QString& schema, const QString& table) override;
    bool HasRowId(const QString& schema, const QString& table) override;

    Ty TypeOf(const ExprPtr& e) override;
    QString NoCase(const QString& text) override;
    void AppendE(QString& out, const ExprPtr& e, bool predicate = false) override;
    QString ComposedE(const ExprPtr& e, bool predicate) override;
    void AppendBinary(QString& out, const ExprPtr& e) override;
    void AppendFunction(QString& out, const ExprPtr& e, bool predicate) override;
    QString StoreText(const ExprPtr& value, const QString& text, const StoreTarget& target, int position) override;
    QString GroupTerm(const ExprPtr& e) override;
    QString OrderText(const std::vector<OrderItem>& order, const std::vector<ResolvedItem>* items) override;
    void AppendItems(QString& out, const std::vector<ResolvedItem>& items, const StoreTarget* store = nullptr) override;
    QString CoreTextIn(const SelectCore& core, bool withOrderAndLimit, const QString& schema) override;
    QString SelectText(const Select& q) override;

    void WriteSelectStatement(const Statement& s) override;
    QString ColumnType(const ColumnDef& c, bool& counter) override;
    QString ColumnDefText(const ColumnDef& c, bool tableHasOtherKey, bool& counter) override;
    void WriteDefinition(const Statement& s) override;

private:
    // What a table of the database holds, as Describe tells it (read once per translation).
    struct TableShape {
        bool Known = false;
        bool View = false;
        TColumnShapes Columns;
    };
    const TableShape& Shape(const QString& schema, const QString& table);
    QHash<QString, TableShape> FShapes;

    // The tables of the SELECTs being written, the innermost last, for the types of their columns.
    struct Scope {
        std::vector<TableRef*> Sources;
        QString Schema;
    };
    std::vector<Scope> FScopes;
    // The column a name of an expression reads: its shape, or null when no table in scope has it.
    const TColumnShape* FindColumn(const ExprPtr& column);
    const TColumnShape* ColumnOfSource(TableRef* source, const QString& schema, const QString& name);
    // The columns of a subquery of a FROM clause, with the types of its items.
    QHash<const TableRef*, TColumnShapes> FSubqueryShapes;
    const TColumnShapes& SubqueryShape(TableRef* source);
    // The tables that a FROM clause reads from a database file (IN 'file'), with the file.
    QHash<const TableRef*, QString> FFileOf;
    // The schema by which Describe knows a table of a FROM clause: the server schema its qualifier
    // names, "file:" and the file for a table of a database file, else empty.
    QString SchemaOfSource(const TableRef* t) const;

    // The schema of the server database a qualifier of the text names (db of db..table), empty for the
    // connection's own.
    QString ServerSchema(const QString& database) const;

    // The operand of arithmetic: texts read as numbers, parameters as floating point.
    QString Num(const ExprPtr& e);
    // The value as a text argument of a function.
    QString Txt(const ExprPtr& e);
    // A value that must be of the type t beside values of other types (branches of CASE, Nz).
    QString Unified(const ExprPtr& e, Ty t);
    Ty Unify(const std::vector<ExprPtr>& values);
    // The server dialect's date part words (year, yy, month, dd, ...) as Access interval texts, empty
    // when the expression is no such word.
    static QString DatePartWord(const ExprPtr& e);
    QString IntervalArg(const ExprPtr& e);
    // The type of the server's SQL for a type name of CAST or CONVERT.
    QString CastType(const QString& type);
    // The types of the columns a SELECT gives (its stars written out).
    std::vector<Ty> ItemTypes(const SelectCore& core);
    // While the parts of a UNION are written: the parts and the type each column must have in all.
    std::vector<const SelectCore*> FUnionParts;
    std::vector<Ty> FUnionTypes;
    // The value an ORDER BY term sorts by: a name or position of the select list stands for its item.
    ExprPtr SortKey(const ExprPtr& term, const std::vector<ResolvedItem>* items);
    // The spelling of the columns of the last statement, for the names of its rows.
    void NoteColumnNames(const SelectCore& core);
    // The comments of a new table that keep its spelling and its columns' declared types.
    void AddTableComments(const QString& table, const std::vector<ColumnDef>& columns);
};

} // namespace AccessSql::Writing
