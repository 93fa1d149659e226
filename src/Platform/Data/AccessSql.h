#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// The system's SQL texts are written in the Access (Jet) dialect. This unit turns one such text into
// what SQLite runs: it tokenises the text (literals, comments, brackets, parameters), parses it into
// statements and expressions and writes them out again in SQLite's dialect, and registers the Access
// functions that the translated texts call on a connection. Values never enter the SQL: parameters
// stay parameters and the files of IN 'file' are attached by the caller with the path bound.
//
// The rules (see the table-driven tests for examples of each):
// - #m/d/yyyy# date literals, with or without a time ("h:n[:s]" or "h.n[.s]", optional am/pm), and
//   #yyyy-mm-dd#, become REAL day counts from 30 December 1899, the way dates are stored.
// - '...' and "..." are both text literals; their contents are never changed.
// - True and False are -1 and 0. A column compared with True (= or <>) reads any value other than 0
//   as true. A comparison or logical operation used as a value (not as a condition) gives -1 or 0
//   as in Access.
// - & joins texts: Null counts as "" and numbers are written as Access writes them; the result is
//   Null only when every operand is Null. + decides from the operands' types where the text shows
//   them (text literals and text functions are texts; number and date literals, arithmetic and
//   numeric functions are numbers): two texts are joined (Null gives Null), a number and anything
//   but a text are added; otherwise (columns or parameters on both sides, or a text beside a column)
//   the engine function AccAdd decides on the values as Access does: two texts joined, a text read
//   as a number beside a number, "Type mismatch" for a text that is not one. / always divides as
//   floating point; \ is integer division, Mod and ^ are Access's.
// - LIKE takes both wildcard styles: * and % match any run, ? and _ one character; a pattern with
//   # (digit) or [...] character lists, or a pattern that is not a literal, is matched by AccLike.
// - Text compares without case: table columns are COLLATE NOCASE; a comparison, IN, BETWEEN,
//   ORDER BY or GROUP BY term between expressions that are not columns and not numeric gets
//   COLLATE NOCASE.
// - TOP n (and TOP n PERCENT) become LIMIT; with ORDER BY the rows tied with the n-th on every
//   ORDER BY term come too, as in Access (not in a subquery of an expression, which takes n rows).
//   ORDER BY and TOP inside the parts of a UNION apply to their part, a final ORDER BY to the whole
//   union.
// - DISTINCTROW over several tables gives one row per record of the tables whose fields the select
//   list reads (with the connection of the options to tell unqualified columns and views apart);
//   over one table, or over all the tables, it changes nothing.
// - An alias of the select list may be used by a later item of the same list (not when the alias
//   names a column its own expression reads: Sum(Area) AS Area). An alias may be written without AS.
// - Unnamed expressions of a select list are named Expr1000, Expr1001, ... as Access names them;
//   columns of the same name from two tables are named "Table.Column", those of * and t.* too when
//   the options give the connection that tells the tables' columns.
// - A value that INSERT or UPDATE puts into a column, unless the text shows it is a number, a date,
//   a Boolean or Null, goes through AccStore, which converts a text as the column's declared type
//   asks: a date ('2012-06-01', the short date format), a number (whole numbers rounded as CLng, money
//   to four decimals) or a yes/no (True/Yes/False/No or a number, stored -1/0); a blank text is Null
//   (No for a yes/no); a text that is not of the type is refused with "Data type mismatch".
// - UPDATE over a join (the values are computed over the join, then written by rowid; a join that
//   sets columns of two tables writes both from the rows as they were), DELETE [t.*] FROM a join,
//   DELETE t WHERE, SELECT ... INTO, FROM t IN 'file' (IN anywhere in a FROM clause names the file
//   of all its tables, not of its subqueries), INSERT INTO t IN 'file', INSERT ... VALUES of several
//   rows (each stored as a row of its own would be), a qualified SET column and
//   the Access functions are rewritten; several statements in one text (separated by ";" outside
//   literals, or a new statement starting after a complete one) become several statements.
// - CASE ... WHEN ... END (the server editions' texts) is kept; IIf, Switch and Choose become CASE,
//   IsNull(x) x IS NULL and Nz COALESCE.
// - The translated texts call the Access functions under the names RegisterAccessFunctions gives
//   them: the Access name where the engine has no word or function of that name (Val, Mid, CInt,
//   DateAdd, Year, ...), "Acc" and the name otherwise (AccLeft, AccRight, AccFormat, AccRound,
//   AccTrim, AccInStr, AccDate, AccTime, AccFirst, AccLast, AccIsNull, ...), and the operators
//   AccAdd, AccConcat, AccIntDiv, AccMod, AccPow and AccLike.
// - Not done as Access does it: a division by zero gives Null instead of an error.
// - TRANSFORM ... PIVOT becomes a crosstab plan that RunCrosstab runs (see TCrosstabPlan).
// - CREATE TABLE, ALTER TABLE ADD/DROP COLUMN, DROP CONSTRAINT, CREATE [UNIQUE] INDEX ... WITH ...,
//   DROP INDEX ... ON and DROP TABLE are written with SQLite's types (texts COLLATE NOCASE,
//   COUNTER as INTEGER PRIMARY KEY AUTOINCREMENT).
// - A text that holds the comment /*KX*/ is the server dialect and is passed through untranslated.
// - Anything the translation does not understand raises EAccessSqlError naming the place, and so
//   does a text nested deeper than the engine would read (parentheses, subqueries, NOT and signs
//   more than 256 levels inside one another, or more than 1000 levels and chained operators).
namespace AccessSql {

TAV_DECLARE_EXCEPTION(EAccessSqlError, Exception)

// A failure that SQLite reported while ExecuteStatements or RunCrosstab ran a statement.
class ESqliteFailure : public EAccessSqlError {
public:
    ESqliteFailure(const QString& message, int extendedCode)
        : EAccessSqlError(message), FCode(extendedCode)
    {
    }
    QString ClassName() const override { return QStringLiteral("ESqliteFailure"); }
    // SQLite's extended result code (SQLITE_CONSTRAINT_UNIQUE, SQLITE_BUSY, ...).
    int ExtendedCode() const { return FCode; }

private:
    int FCode;
};

// Another database file named by IN 'file', and the schema name under which the translated
// statements read it. The caller attaches it on the connection that runs the statements
// ("ATTACH ?1 AS <Alias>" with the file bound). The alias depends on the file name only, so a file
// may stay attached between statements.
struct TExternalDatabase {
    QString FileName;
    QString Alias;
    // The server engine: the tables the statements read from the file, each as its temporary copy
    // pg_temp.<ExternalTableName(Alias, table)>.
    QStringList Tables;
};

// The name of the server's temporary copy of a table of a database file (not quoted).
QString ExternalTableName(const QString& alias, const QString& table);

enum class TStatementKind {
    Plain,
    // SELECT ... INTO: creates Table with the columns (types and collations) of SelectSql, then
    // fills it. Sql holds a CREATE TABLE ... AS SELECT that does the same with less exact types, for
    // a caller that runs statements without ExecuteStatements.
    CreateTableAs,
    // CREATE INDEX / ADD CONSTRAINT: Sql creates the index under its name in the file, the table's
    // name, "." and the index's name (index names belong to their table). WITH PRIMARY (or PRIMARY
    // KEY) on the columns of the table's existing primary key creates nothing.
    CreateIndex,
    // DROP INDEX ... ON / DROP CONSTRAINT: drops the table's index of that name (in the file as
    // "<Table>.<Index>" or as the bare name); the index of the table's primary key or of a UNIQUE
    // column constraint cannot be dropped and stays. Sql holds the plain DROP INDEX.
    DropIndex,
};

struct TStatement {
    QString Sql;
    TStatementKind Kind = TStatementKind::Plain;
    // Whether the rows it changes count towards the rows affected of the whole text.
    bool CountsRows = true;
    // For CreateTableAs: the table to create (quoted, schema-qualified when external) and the query.
    // For CreateIndex and DropIndex: the table (bare name, empty when DROP INDEX names none), the
    // index as the text names it, its columns and whether it is the primary key.
    QString Table;
    QString SelectSql;
    QString Index;
    QStringList Columns;
    bool Primary = false;
};

// A crosstab: TRANSFORM cell SELECT headings ... GROUP BY g PIVOT p [IN (...)].
// Rows come from RowSql, one per group of g: the visible row headings first (RowHeadingCount
// columns, named as the query names them), then the KeyCount values of g. Cells come from CellSql:
// the KeyCount values of g, the pivot value, then the cell value, one row per group of g and p.
// EmptyCellSql gives the value of a cell whose group has no rows: the cell expression with every
// aggregate Null, Count included (a plain Sum or Count shows Null; a cell such as
// IIF(COUNT(x) > 0, ..., "No Crop") shows its text there).
// Column headings are the pivot values as text in ascending order (numbers by value, texts without
// case), Null as "<>", or the fixed list of PIVOT ... IN (...) in its order.
struct TCrosstabPlan {
    QString RowSql;
    QString CellSql;
    QString EmptyCellSql;
    int RowHeadingCount = 0;
    int KeyCount = 0;
    bool FixedHeadings = false;
    QStringList Headings;
};

struct TTranslation {
    // The SQLite statements in order. For a text that returns rows, the rows come from the last.
    QList<TStatement> Statements;
    // Files named by IN 'file', each once, with the schema name the statements use for it.
    QList<TExternalDatabase> Externals;
    bool ReturnsRows = false;
    bool IsCrosstab = false;
    TCrosstabPlan Crosstab;
    // Parameter names (":Name" and numbered ":1" without their colon) in order of first appearance,
    // each once; the statements keep them as :Name with the spelling of the first appearance.
    QStringList Params;
    // The text was the server dialect and is passed through as it stands.
    bool Passthrough = false;
    // The names the columns of the rows get, as the text spells them (empty where the text does not
    // name a column, as for *); the server engine, which keeps its names in lower case, gives them.
    QStringList ColumnNames;
    // The statements were written from the columns of the tables as they were (the connection of
    // the options was asked): translate again rather than keep them across changes of the schema.
    bool ReadsSchema = false;

    // The SQL of the statements (convenience for callers that only run plain statements).
    QStringList Sql() const;
};

// The engine whose SQL a translation writes.
enum class TTargetEngine { Sqlite, Postgres };

// A column of a table as the server engine's translation needs it: its name as the schema spells it,
// what its values are, and its declared type as the schema files write it ("TEXT(50)", "BIT",
// "DATETIME", "INTEGER").
struct TColumnShape {
    enum Kind { Number, Text, Binary };
    QString Name;
    Kind Shape = Number;
    QString DeclType;
};
using TColumnShapes = QList<TColumnShape>;
// The columns of a table or view of the server database (schema empty: the connection's own); false
// when there is none of that name.
using TTableDescriber = std::function<bool(const QString& schema, const QString& table, TColumnShapes& columns, bool& view)>;

struct TTranslateOptions {
    // The file of the connection's own database: IN 'file' naming it reads "main" instead of
    // attaching the same file a second time.
    QString MainDatabaseFile;
    // The connection that will run the statements, asked for the columns of tables where the
    // translation depends on them (* over several tables, DISTINCTROW); null: not asked.
    sqlite3* Connection = nullptr;
    // The engine written for; the server engine's translation (see PgSql.h) asks Describe for the
    // tables' columns instead of Connection.
    TTargetEngine Engine = TTargetEngine::Sqlite;
    TTableDescriber Describe;
    // The server engine: the name of the server database the connection reads, so that db..table
    // naming it reads the connection's own tables.
    QString ServerDatabase;
};

TTranslation Translate(const QString& accessSql, const TTranslateOptions& options = {});

// The schema name under which a file of IN 'file' is attached ("ext_" and a digest of the path).
QString ExternalAlias(const QString& fileName);

// The value of a parameter by its name (without colon, compared without case by the caller).
using TParamValues = std::function<QVariant(const QString& name)>;

// Binds a value: bool as -1/0, QDate/QDateTime/QTime as day counts, numbers, texts, byte arrays as
// blobs, null/invalid as NULL.
void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
// Binds every named parameter of the statement from the values.
void BindParameters(sqlite3_stmt* stmt, const TParamValues& values);
// A column of the current row: qlonglong, double, QString, QByteArray, or a null QVariant.
QVariant ColumnValue(sqlite3_stmt* stmt, int column);

// Runs the statements of a translation that does not return rows (or all but the last of one that
// does, with untilLast): externals must be attached already. Returns the rows changed by the
// statements that count them. An engine failure raises ESqliteFailure with SQLite's message.
qint64 ExecuteStatements(sqlite3* db, const TTranslation& translation, const TParamValues& values = {},
                         bool untilLast = false);

struct TCrosstabResult {
    QStringList Columns;        // row headings, then the pivot column headings
    QList<QVariantList> Rows;   // one value per column
    int RowHeadingCount = 0;
};

// Runs a CreateIndex or DropIndex statement (see TStatementKind); returns 0.
qint64 RunIndexStatement(sqlite3* db, const TStatement& statement);

// Runs a crosstab plan on the connection and pivots it in memory.
TCrosstabResult RunCrosstab(sqlite3* db, const TCrosstabPlan& plan, const TParamValues& values = {});
// The same on any engine: read runs a query of the plan, gives its column names when asked and each of
// its rows (numbers as qlonglong or double) to the sink until the sink answers false.
using TRowSink = std::function<bool(const QVariantList& values)>;
using TRowReader = std::function<void(const QString& sql, QStringList* columns, const TRowSink& row)>;
TCrosstabResult RunCrosstab(const TCrosstabPlan& plan, const TRowReader& read);

// Registers the Access functions (IIf, Nz, Format, DateAdd, Left, First, ... with the engine names
// the translation writes, and AccStore) on the connection. Call once per connection before running
// translations.
void RegisterAccessFunctions(sqlite3* db);

} // namespace AccessSql
