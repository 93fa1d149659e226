// Running translated statements on a SQLite connection: binding parameters, SELECT ... INTO with
// the source's column types, and crosstabs pivoted in memory.

#include "src/Platform/Data/AccessSql.h"
#include "src/Platform/Data/AccessSqlValues.h"
#include "src/Platform/Data/ReadCounts.h"

#include "src/Platform/Rtl/DateTime.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace AccessSql {

namespace {

// SQLite keeps only the latest error of a connection, so its text and extended code must be read
// before anything else runs on db. The SQL is cut to 300 characters to keep the message short.
[[noreturn]] void EngineFailure(sqlite3* db, const QString& sql)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    throw ESqliteFailure(QStringLiteral("%1 [%2]").arg(message, sql.left(300)), sqlite3_extended_errcode(db));
}

// A prepared statement, finalised when it goes.
class Stmt {
public:
    Stmt(sqlite3* db, const QString& sql) : FDb(db), FSql(sql)
    {
        const QByteArray u = sql.toUtf8();
        // SQLite answers SQLITE_OK with a null statement when the text holds nothing but blanks or
        // a comment, so a null FStmt counts as a failure as well.
        if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &FStmt, nullptr) != SQLITE_OK || !FStmt) {
            // The destructor does not run for an object whose constructor throws, so anything
            // prepared has to be released here.
            if (FStmt)
                sqlite3_finalize(FStmt);
            FStmt = nullptr;
            EngineFailure(db, sql);
        }
        DbReadCounting::Prepared();
    }
    ~Stmt()
    {
        if (FStmt) {
            // The step counter belongs to the statement and must be read before sqlite3_finalize
            // frees it; the last argument sets it back to zero.
            DbReadCounting::EngineSteps(sqlite3_stmt_status(FStmt, SQLITE_STMTSTATUS_VM_STEP, 1));
            sqlite3_finalize(FStmt);
        }
    }
    // The object owns its handle; a copy would finalise the same statement a second time.
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* get() const { return FStmt; }
    // Returns true while a row is ready to read and false at the end; any other result throws, so
    // callers need no error check of their own.
    bool Step()
    {
        // A statement is not busy before its first step or after its last, so a run is counted
        // once per execution and not once per row.
        if (!sqlite3_stmt_busy(FStmt))
            DbReadCounting::Run();
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW) {
            DbReadCounting::Row();
            return true;
        }
        if (rc == SQLITE_DONE)
            return false;
        EngineFailure(FDb, FSql);
    }

private:
    sqlite3* FDb;
    QString FSql;
    sqlite3_stmt* FStmt = nullptr;
};

// Without a value source nothing is bound, and SQLite reads an unbound parameter as NULL.
void Bind(sqlite3_stmt* stmt, const TParamValues& values)
{
    if (values)
        BindParameters(stmt, values);
}

qint64 RunPlain(sqlite3* db, const QString& sql, const TParamValues& values)
{
    Stmt st(db, sql);
    Bind(st.get(), values);
    // The difference of the running totals also counts rows changed by triggers. It is zero for a
    // statement that changes no rows, where sqlite3_changes would still report the count of an
    // earlier one.
    const qint64 before = sqlite3_total_changes64(db);
    // Rows are thrown away, but the statement must be stepped to its end for its work to be
    // complete.
    while (st.Step()) {
    }
    return sqlite3_total_changes64(db) - before;
}

// Tells by substring whether a declared type is a text: "varchar(50)" contains CHAR and gives
// true, while "DOUBLE" and an empty type give false.
bool HasTextAffinity(const QString& declType)
{
    const QString t = declType.toUpper();
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"));
}

// SELECT ... INTO: the new table takes the declared type and collation of each column that comes
// from a table column, the type of its first value otherwise; texts compare without case.
qint64 CreateTableFromSelect(sqlite3* db, const TStatement& st, const TParamValues& values)
{
    QStringList columns;
    {
        // The SELECT runs here only as far as its first row, to learn the columns. The block
        // finalises it before the table is created, so no read stays open while the schema
        // changes.
        Stmt sel(db, st.SelectSql);
        Bind(sel.get(), values);
        // With an empty result the column names and declared types can still be read, but there is
        // no value to take a type from, so computed columns then get no type.
        const bool row = sel.Step();
        const int n = sqlite3_column_count(sel.get());
        for (int i = 0; i < n; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(sel.get(), i));
            QString type;
            QString collation;
            // Null for a computed column; a column read straight from a table gives the type text
            // of its definition.
            const char* decl = sqlite3_column_decltype(sel.get(), i);
            if (decl) {
                type = QString::fromUtf8(decl);
                // These three give the real database, table and column behind any aliases in the
                // SELECT, which the lookup of the collation needs.
                const char* dbName = sqlite3_column_database_name(sel.get(), i);
                const char* table = sqlite3_column_table_name(sel.get(), i);
                const char* origin = sqlite3_column_origin_name(sel.get(), i);
                const char* coll = nullptr;
                if (table && origin
                    && sqlite3_table_column_metadata(db, dbName, table, origin, nullptr, &coll, nullptr, nullptr, nullptr) == SQLITE_OK
                    && coll)
                    collation = QString::fromUtf8(coll);
                const QString upper = type.toUpper();
                // The type text is pasted into the new definition, where these words would make
                // the copied column a key or counter, so a plain INTEGER takes its place.
                if (upper.contains(QLatin1String("AUTOINCREMENT")) || upper.contains(QLatin1String("PRIMARY")))
                    type = QStringLiteral("INTEGER");
            } else if (row) {
                switch (sqlite3_column_type(sel.get(), i)) {
                case SQLITE_INTEGER:
                    type = QStringLiteral("INTEGER");
                    break;
                case SQLITE_FLOAT:
                    type = QStringLiteral("DOUBLE");
                    break;
                case SQLITE_TEXT:
                    type = QStringLiteral("TEXT");
                    break;
                // A Null or a blob as first value leaves the type empty; the column is then
                // declared by name alone and SQLite stores later values in it unconverted.
                default:
                    break;
                }
            }
            // SQLite reports BINARY for a column that declares no collation, so BINARY is treated
            // like no answer and becomes NOCASE. Other collations are carried over unchanged.
            if (HasTextAffinity(type) && (collation.isEmpty() || collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0))
                collation = QStringLiteral("NOCASE");
            // A quote inside a name is doubled: a"b is written as "a""b".
            QString def = QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
            if (!type.isEmpty())
                def += QLatin1Char(' ') + type;
            if (!collation.isEmpty() && HasTextAffinity(type))
                def += QStringLiteral(" COLLATE ") + collation;
            columns << def;
        }
    }
    RunPlain(db, QStringLiteral("CREATE TABLE ") + st.Table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'), {});
    // The SELECT is executed a second time, now in full, with the same parameter values. Its
    // columns meet those of the new table by position, so the list above must keep the order of
    // the SELECT.
    return RunPlain(db, QStringLiteral("INSERT INTO ") + st.Table + QLatin1Char(' ') + st.SelectSql, values);
}

// The identity of a group key value: numbers by value, texts without case.
QString KeyPart(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("N");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QLatin1Char('I') + QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        // A whole number gets the same key whether it arrives as integer or floating point: 2 and
        // 2.0 both give I2. Below 9e15 a double holds each whole number exactly and fits qint64;
        // beyond that, 17 digits identify the double.
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            return QLatin1Char('I') + QString::number(qint64(d));
        return QLatin1Char('R') + QString::number(d, 'g', 17);
    }
    case QMetaType::QByteArray:
        return QLatin1Char('B') + QString::fromLatin1(v.toByteArray().toHex());
    default:
        return QLatin1Char('T') + v.toString().toCaseFolded();
    }
}

// A pivot value as column heading. Text is the caption and, case folded, the key of the cells;
// IsNull, IsNumber and Number serve only the sorting of the headings.
struct Heading {
    QString Text;
    bool IsNull = false;
    bool IsNumber = false;
    double Number = 0;
};

Heading HeadingOf(const QVariant& v)
{
    Heading h;
    if (!v.isValid() || v.isNull()) {
        h.IsNull = true;
        // Null needs a visible caption too, and its cells are stored under this text like those of
        // any other heading.
        h.Text = QStringLiteral("<>");
        return h;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        h.IsNumber = true;
        h.Number = double(v.toLongLong());
        h.Text = QString::number(v.toLongLong());
        return h;
    case QMetaType::Double:
        h.IsNumber = true;
        h.Number = v.toDouble();
        h.Text = Values::NumberText(h.Number);
        return h;
    default:
        h.Text = v.toString();
        return h;
    }
}

} // namespace

// Binds one value at a 1-based index. Only an invalid or null variant becomes NULL; an empty text
// is bound as an empty text.
void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True is -1 in Access, so it is bound that way to match comparisons and stored values
        // that follow that convention.
        sqlite3_bind_int64(stmt, index, value.toBool() ? -1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::QDate:
        // Dates and times are bound as floating point date-time numbers, the same form for all
        // three types, so they compare and calculate as numbers in SQL.
        sqlite3_bind_double(stmt, index, QDateToDateTime(value.toDate()));
        return;
    case QMetaType::QDateTime:
        sqlite3_bind_double(stmt, index, QDateTimeToDateTime(value.toDateTime()));
        return;
    case QMetaType::QTime:
        sqlite3_bind_double(stmt, index, QTimeToDateTime(value.toTime()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because b is gone when
        // this block ends.
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray u = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

// Asks the value source for each named parameter by its bare name, so :Id, @Id and $Id all ask for
// "Id". Here values must be callable; Bind makes that check for its callers.
void BindParameters(sqlite3_stmt* stmt, const TParamValues& values)
{
    const int n = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        // A plain ? has no name to ask for and keeps whatever is bound to it.
        if (!name)
            continue;
        QString key = QString::fromUtf8(name);
        if (key.startsWith(QLatin1Char(':')) || key.startsWith(QLatin1Char('@')) || key.startsWith(QLatin1Char('$')))
            key.remove(0, 1);
        BindValue(stmt, i, values(key));
    }
}

// Reads a column of the current row. Texts and blobs are copied, since SQLite's pointers end with
// the next step, and Null becomes an invalid variant. Dates bound by BindValue come back as plain
// doubles.
QVariant ColumnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant();
    }
}

namespace {

// The columns of the table's primary key in key order (empty: none).
QStringList PrimaryKeyColumns(sqlite3* db, const QString& table)
{
    // pk is the 1-based place of a column within the key and 0 outside it. The table name is
    // passed as a value, so it must be the bare name without quotes.
    Stmt st(db, QStringLiteral("SELECT name, pk FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk"));
    // The length is in bytes, and each UTF-16 unit takes two.
    sqlite3_bind_text16(st.get(), 1, table.utf16(), int(table.size() * 2), SQLITE_TRANSIENT);
    QStringList cols;
    while (st.Step())
        cols << ColumnValue(st.get(), 0).toString();
    return cols;
}

// Order counts: a key on (A, B) is not the same as an index on (B, A).
bool SameColumns(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

// Creates or drops an index, returning 0 where nothing needs doing. A primary index whose columns
// already are the table's key is not created again.
qint64 RunIndexStatement(sqlite3* db, const TStatement& statement)
{
    if (statement.Kind == TStatementKind::CreateIndex) {
        if (statement.Primary && !statement.Table.isEmpty()
            && SameColumns(PrimaryKeyColumns(db, statement.Table), statement.Columns))
            return 0;
        return RunPlain(db, statement.Sql, {});
    }
    // Without a table there is nothing to look the index up in, so the statement runs as written.
    if (statement.Table.isEmpty())
        return RunPlain(db, statement.Sql, {});
    // The table's index of that name, under its name in the file.
    Stmt list(db, QStringLiteral("SELECT name, origin FROM pragma_index_list(?1)"));
    sqlite3_bind_text16(list.get(), 1, statement.Table.utf16(), int(statement.Table.size() * 2), SQLITE_TRANSIENT);
    // For index Idx of table Orders both Orders.Idx and Idx are accepted. The qualified name wins
    // wherever it stands in the list, and the plain one is taken only while nothing has been
    // found.
    const QString qualified = statement.Table + QLatin1Char('.') + statement.Index;
    QString found, origin;
    // The loop has no early exit, as the qualified name may follow the plain one. Reading to the
    // end also closes the read, which would otherwise block the DROP INDEX below.
    while (list.Step()) {
        const QString name = ColumnValue(list.get(), 0).toString();
        if (name.compare(qualified, Qt::CaseInsensitive) == 0
            || (found.isEmpty() && name.compare(statement.Index, Qt::CaseInsensitive) == 0)) {
            found = name;
            origin = ColumnValue(list.get(), 1).toString();
        }
    }
    if (found.isEmpty()) {
        // The primary key of a table whose key is its row number has no index of its own.
        if (statement.Index.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0
            && !PrimaryKeyColumns(db, statement.Table).isEmpty())
            return 0;
        throw ESqliteFailure(QStringLiteral("no such index: %1 on table %2").arg(statement.Index, statement.Table),
                             SQLITE_ERROR);
    }
    // Indexes that SQLite made for a PRIMARY KEY or UNIQUE constraint cannot be dropped on their
    // own, so the index stays and the call returns 0.
    if (origin == QLatin1String("pk") || origin == QLatin1String("u"))
        return 0;
    return RunPlain(db, QStringLiteral("DROP INDEX \"%1\"").arg(QString(found).replace(QLatin1Char('"'), QLatin1String("\"\""))), {});
}

// Runs the statements in order and adds up the rows of those marked CountsRows. A failure throws
// at once, with the earlier statements already executed; no transaction is opened here.
qint64 ExecuteStatements(sqlite3* db, const TTranslation& translation, const TParamValues& values, bool untilLast)
{
    qint64 rows = 0;
    // With untilLast the final statement is left to the caller: of three, two run. An empty list
    // gives -1, and the loop does not start.
    const qsizetype count = untilLast ? translation.Statements.size() - 1 : translation.Statements.size();
    for (qsizetype i = 0; i < count; ++i) {
        const TStatement& st = translation.Statements[i];
        const qint64 changed = st.Kind == TStatementKind::CreateTableAs ? CreateTableFromSelect(db, st, values)
                               : (st.Kind == TStatementKind::CreateIndex || st.Kind == TStatementKind::DropIndex)
                                   ? RunIndexStatement(db, st)
                                   : RunPlain(db, st.Sql, values);
        if (st.CountsRows)
            rows += changed;
    }
    return rows;
}

// Supplies the pivoting below with a reader that runs each of its queries on this connection, with
// the same parameters.
TCrosstabResult RunCrosstab(sqlite3* db, const TCrosstabPlan& plan, const TParamValues& values)
{
    return RunCrosstab(plan, [&](const QString& sql, QStringList* columns, const TRowSink& row) {
        Stmt st(db, sql);
        Bind(st.get(), values);
        const int n = sqlite3_column_count(st.get());
        if (columns)
            for (int i = 0; i < n; ++i)
                *columns << QString::fromUtf8(sqlite3_column_name(st.get(), i));
        // From here on this name means the current row and hides the parameter source, so binding
        // has to come first. The list is reused for each row.
        QVariantList values;
        while (st.Step()) {
            values.clear();
            for (int i = 0; i < n; ++i)
                values << ColumnValue(st.get(), i);
            // The sink returns false when it needs no more rows.
            if (!row(values))
                break;
        }
    });
}

// Pivots in memory from up to three queries. RowSql gives the row headings followed by the group
// keys; CellSql gives the keys, the pivot value and the cell value; EmptyCellSql gives one value
// for cells without data.
TCrosstabResult RunCrosstab(const TCrosstabPlan& plan, const TRowReader& read)
{
    TCrosstabResult result;
    result.RowHeadingCount = plan.RowHeadingCount;

    // Rows: visible headings and group keys, in the query's order.
    struct Row {
        QVariantList Headings;
        QHash<QString, QVariant> Cells; // by heading text, case folded
        // Whether any group of the row has rows (a row whose groups a HAVING removed is left out).
        bool HasCells = false;
    };
    std::vector<Row> rows;
    // Holds positions and not pointers, because rows moves its elements as it grows.
    QHash<QString, size_t> rowOfKey;
    {
        QStringList columns;
        read(plan.RowSql, &columns, [&](const QVariantList& values) {
            Row r;
            for (int i = 0; i < plan.RowHeadingCount; ++i)
                r.Headings << values.value(i);
            QStringList key;
            for (int k = 0; k < plan.KeyCount; ++k)
                key << KeyPart(values.value(plan.RowHeadingCount + k));
            // The separator keeps neighbouring keys apart: "ab", "c" and "a", "bc" would otherwise
            // join to similar texts. With no keys at all, every row shares the empty text and only
            // the first is kept.
            const QString joined = key.join(QChar(0x1f));
            if (!rowOfKey.contains(joined)) {
                rowOfKey.insert(joined, rows.size());
                rows.push_back(r);
            }
            return true;
        });
        result.Columns << columns.mid(0, plan.RowHeadingCount);
    }

    // Cells: one per group and pivot value.
    std::map<QString, Heading> headings; // by case-folded text
    read(plan.CellSql, nullptr, [&](const QVariantList& values) {
        QStringList key;
        for (int k = 0; k < plan.KeyCount; ++k)
            key << KeyPart(values.value(k));
        auto it = rowOfKey.find(key.join(QChar(0x1f)));
        // A cell whose group is absent from the row query is passed over.
        if (it == rowOfKey.end())
            return true;
        Row& r = rows[it.value()];
        // Set before the fixed headings are checked, so a row whose pivot values are all unlisted
        // still appears, filled with empty cells.
        r.HasCells = true;
        const Heading h = HeadingOf(values.value(plan.KeyCount));
        const QString folded = h.Text.toCaseFolded();
        if (plan.FixedHeadings) {
            bool listed = false;
            for (const QString& f : plan.Headings)
                if (f.toCaseFolded() == folded)
                    listed = true;
            if (!listed)
                return true;
        }
        // emplace keeps the first spelling met: after "Jan", a later "JAN" falls into the same
        // column.
        headings.emplace(folded, h);
        r.Cells.insert(folded, values.value(plan.KeyCount + 1));
        return true;
    });

    // Column headings: the fixed list, or the values found in ascending order (Null first, then
    // numbers by value, then texts without case).
    QStringList order;
    if (plan.FixedHeadings) {
        // Listed headings appear in the plan's order, even those for which no cell was found.
        order = plan.Headings;
    } else {
        std::vector<Heading> list;
        for (const auto& [k, h] : headings)
            list.push_back(h);
        std::stable_sort(list.begin(), list.end(), [](const Heading& a, const Heading& b) {
            // Ranks put Null first, numbers next and texts last. Numbers compare by value, so 2
            // comes before 10, which a text comparison would reverse.
            const int ra = a.IsNull ? 0 : a.IsNumber ? 1 : 2, rb = b.IsNull ? 0 : b.IsNumber ? 1 : 2;
            if (ra != rb)
                return ra < rb;
            if (ra == 1)
                return a.Number < b.Number;
            return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
        });
        for (const Heading& h : list)
            order << h.Text;
    }
    result.Columns << order;

    // A cell whose group has no rows shows the cell expression over no rows.
    QVariant empty;
    // A separate flag is needed because the answer may itself be Null: a Sum over no rows gives
    // Null, a Count gives 0. The query runs at most once, and only if some cell is missing.
    bool emptyKnown = false;
    for (const Row& r : rows) {
        if (!r.HasCells)
            continue;
        QVariantList cells = r.Headings;
        for (const QString& h : order) {
            auto c = r.Cells.find(h.toCaseFolded());
            if (c != r.Cells.end()) {
                cells << c.value();
                continue;
            }
            if (!emptyKnown) {
                read(plan.EmptyCellSql, nullptr, [&](const QVariantList& values) {
                    empty = values.value(0);
                    return false;
                });
                emptyKnown = true;
            }
            cells << empty;
        }
        // Row headings come first and then one cell per entry of order, matching result.Columns
        // position by position.
        result.Rows << cells;
    }
    return result;
}

} // namespace AccessSql
