#pragma once

#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/RecordSlots.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The database engine interface under the dataset layer. A connection runs the engine's own SQL
// through prepared statements, translates the system's SQL dialect into it, keeps transactions and
// describes the tables. SQLite is the embedded engine; a server engine implements the same classes.
// Every failure is raised as EDBEngineError with the engine's message and a TDBError describing it.

// A column of a table or of a statement's result.
struct TDbColumnInfo {
    QString Name;
    // The declared type as written in the table's definition ("TEXT(50)", "DOUBLE", "BIT").
    QString DeclType;
    TFieldType FieldType = ftUnknown;
    // Characters of a text column as declared (0 when not declared).
    int Size = 0;
    bool NotNull = false;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    // The declared default as a constant text (a number, or a text without its quotes), empty if none.
    QString DefaultValue;
    bool HasDefault = false;
    // For result columns: the table and column the value comes from (empty for expressions), and
    // the schema of that table ("main", or the name of an attached database).
    QString TableName;
    QString OriginName;
    QString SchemaName;
};

struct TDbIndexInfo {
    QString Name;
    QStringList Fields;
    bool Unique = false;
    bool Primary = false;
    // The fields ordered from the highest value down.
    QStringList DescendingFields;
};

// A prepared statement of the engine's SQL. Parameters are numbered from 0 in the order the engine
// gives them; ParamName gives a named parameter's name without its ":".
class TDbStatement {
public:
    virtual ~TDbStatement() = default;

    virtual QString SqlText() const = 0;
    virtual int ParamCount() const = 0;
    virtual QString ParamName(int index) const = 0;
    // Binds a value; type says how to store it (ftBoolean as -1/0, date types as day counts,
    // ftUnknown from the value's own type). Null binds NULL.
    virtual void Bind(int index, const Variant& value, TFieldType type = ftUnknown) = 0;
    virtual void BindInt64(int index, qint64 value) = 0;
    virtual void BindDouble(int index, double value) = 0;
    virtual void BindText(int index, const QString& value) = 0;
    virtual void BindNull(int index) = 0;
    virtual void ClearBindings() = 0;

    // Runs to the next row: true when a row is available, false when done.
    virtual bool Step() = 0;
    // Makes the statement ready to run again (bindings kept).
    virtual void Reset() = 0;
    // Rows changed by the last run of a writing statement.
    virtual qint64 RowsAffected() const = 0;

    virtual int ColumnCount() const = 0;
    virtual QString ColumnName(int index) const = 0;
    virtual TDbColumnInfo Column(int index) const = 0;
    virtual bool IsNull(int index) const = 0;
    // The value of a column of the current row, converted to what a field of the type stores
    // (ftUnknown: as the engine stores it).
    virtual Variant Value(int index, TFieldType asType = ftUnknown) const = 0;
    // Reads the first count columns of the current row into values, each as its type.
    virtual void ReadRow(Variant* values, const TFieldType* types, int count) const
    {
        for (int i = 0; i < count; ++i)
            values[i] = Value(i, types[i]);
    }
    // The same into the slots of a record, texts and binary data copied into the pool.
    virtual void ReadSlots(TSlot* row, const TFieldType* types, int count, TRecordPool& pool) const
    {
        for (int i = 0; i < count; ++i)
            SlotAssignPooled(row[i], Value(i, types[i]), pool);
    }
    // Binds a text given as UTF-8.
    virtual void BindUtf8(int index, const char* data, int size) { BindText(index, QString::fromUtf8(data, size)); }
};

using TDbStatementPtr = std::shared_ptr<TDbStatement>;

// What the dialect translation makes of one SQL text of the system.
struct TTranslatedSql {
    // The engine statements, run in order; a query's records come from the last one.
    QStringList Statements;
    // Database files that the statements name (FROM t IN 'file'), in the order of AttachNames: the
    // connection attaches each under its name before running the statements.
    QStringList AttachFiles;
    QStringList AttachNames;
    // A crosstab query: the last statement gives the grouped rows, pivoted in memory by the layer.
    bool Crosstab = false;
    // For a crosstab: the number of leading row-heading columns of the grouped rows, then the column
    // heading column and the value column.
    int CrosstabRowColumns = 0;
    // The fixed column headings of PIVOT ... IN (...), empty for headings taken from the data.
    QStringList CrosstabHeadings;
};

// The rows of a query of the system's dialect: a running statement, or rows the layer computed in
// memory (a crosstab). Next moves to the first row on its first call.
class TDbCursor {
public:
    virtual ~TDbCursor() = default;
    virtual int ColumnCount() const = 0;
    virtual TDbColumnInfo Column(int index) const = 0;
    virtual bool Next() = 0;
    virtual Variant Value(int index, TFieldType asType = ftUnknown) const = 0;
    // Reads the first count columns of the current row into values, each as its type.
    virtual void ReadRow(Variant* values, const TFieldType* types, int count) const
    {
        for (int i = 0; i < count; ++i)
            values[i] = Value(i, types[i]);
    }
    // The same into the slots of a record, texts and binary data copied into the pool.
    virtual void ReadSlots(TSlot* row, const TFieldType* types, int count, TRecordPool& pool) const
    {
        for (int i = 0; i < count; ++i)
            SlotAssignPooled(row[i], Value(i, types[i]), pool);
    }
};

using TDbCursorPtr = std::unique_ptr<TDbCursor>;

// The rows of a prepared statement, stepped as they are read; the statement is reset afterwards.
class TStatementCursor : public TDbCursor {
public:
    explicit TStatementCursor(TDbStatementPtr st) : FSt(std::move(st)) {}
    ~TStatementCursor() override { FSt->Reset(); }
    int ColumnCount() const override { return FSt->ColumnCount(); }
    TDbColumnInfo Column(int index) const override { return FSt->Column(index); }
    bool Next() override
    {
        if (FDone)
            return false;
        if (FSt->Step())
            return true;
        FDone = true;
        return false;
    }
    Variant Value(int index, TFieldType asType) const override { return FSt->Value(index, asType); }
    void ReadRow(Variant* values, const TFieldType* types, int count) const override
    {
        FSt->ReadRow(values, types, count);
    }
    void ReadSlots(TSlot* row, const TFieldType* types, int count, TRecordPool& pool) const override
    {
        FSt->ReadSlots(row, types, count, pool);
    }

private:
    TDbStatementPtr FSt;
    bool FDone = false;
};

// Rows the layer computed in memory (a crosstab), with their column names.
class TRowsCursor : public TDbCursor {
public:
    TRowsCursor(QStringList columns, QList<QVariantList> rows) : FColumns(std::move(columns)), FRows(std::move(rows)) {}
    int ColumnCount() const override { return int(FColumns.size()); }
    TDbColumnInfo Column(int index) const override
    {
        TDbColumnInfo c;
        c.Name = FColumns.value(index);
        return c;
    }
    bool Next() override { return ++FPos < FRows.size(); }
    Variant Value(int index, TFieldType asType) const override;

private:
    QStringList FColumns;
    QList<QVariantList> FRows;
    qsizetype FPos = -1;
};

// Gives the value and type of a parameter by its name (without ":"); false when there is none (the
// parameter is then bound as NULL).
using TDbParamLookup = std::function<bool(const QString& name, Variant& value, TFieldType& type)>;

class TDbConnection {
public:
    virtual ~TDbConnection() = default;

    virtual QString EngineName() const = 0;
    // The database file (or the server database's name).
    virtual QString DatabaseName() const = 0;
    virtual bool ReadOnly() const = 0;

    // A statement of the engine's SQL, prepared once and reused for the same text (the caller must
    // finish with it, Reset, before the same text is prepared again by someone else).
    virtual TDbStatementPtr Prepare(const QString& sql) = 0;
    // Runs engine SQL without parameters; returns the rows changed.
    virtual qint64 Execute(const QString& sql) = 0;
    // The single seam through which the system's SQL texts reach the engine: the texts of the
    // system's dialect become engine statements (texts marked as the server dialect are left as
    // they are); values stay parameters (":Name").
    virtual TTranslatedSql Translate(const QString& text) = 0;
    // Runs a text of the system's dialect (one or several statements) with its parameters; returns
    // the rows changed.
    virtual qint64 ExecuteText(const QString& text, const TDbParamLookup& params = {}) = 0;
    // Opens a query of the system's dialect with its parameters (statements before the last are run
    // first; a crosstab is pivoted).
    virtual TDbCursorPtr OpenQuery(const QString& text, const TDbParamLookup& params = {}) = 0;
    // Attaches another database file under a name for the statements of a translation (the path is
    // bound, never written into SQL); attaching the same file again does nothing.
    virtual void AttachDatabase(const QString& name, const QString& fileName) = 0;

    virtual void BeginTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
    virtual qint64 LastInsertId() const = 0;
    // How far the data has changed, to tell whether rows read earlier may be out of date: the rows
    // this connection changed so far, and a number that moves whenever another connection or program
    // commits to the database. -1 when the engine cannot tell (the rows are then taken as changed).
    virtual qint64 LocalChangeCount() const { return -1; }
    virtual qint64 ExternalChangeCount() { return -1; }
    // The same number as the engine last told it, without asking again: what the rows a statement has
    // just read are stamped with (a commit of another program after that statement is one they lack,
    // which the next ExternalChangeCount shows).
    virtual qint64 ExternalChangeCountAsRead() { return ExternalChangeCount(); }
    // As ExternalChangeCount (ask) or ExternalChangeCountAsRead, for the rows of one table: moves with
    // every commit of another program that changed the table (and may move with others).
    virtual qint64 TableExternalChangeCount(const QString& table, bool ask)
    {
        (void)table;
        return ask ? ExternalChangeCount() : ExternalChangeCountAsRead();
    }
    // As LocalChangeCount, for the rows of one table ("schema.table" or a table of the main
    // database); moves with every change of that table through this connection (and may move with
    // changes the engine cannot attribute to a table).
    virtual qint64 TableChangeCount(const QString& table) { (void)table; return LocalChangeCount(); }
    // Gives back the memory of the engine's page cache that no statement is using (after a large
    // result was read whole into a dataset, which then holds the rows itself).
    virtual void ReleaseCache() {}

    // Tables (and views when asked) of the database, in the order of their names.
    virtual QStringList TableNames(bool systemTables, bool views) = 0;
    virtual bool TableExists(const QString& table) = 0;
    virtual bool IsView(const QString& table) = 0;
    virtual std::vector<TDbColumnInfo> TableColumns(const QString& table) = 0;
    virtual std::vector<TDbIndexInfo> TableIndexes(const QString& table) = 0;
    // The names of the key columns by which rows of the table are written (its primary key, else the
    // first unique index), empty when it has none.
    virtual QStringList KeyColumns(const QString& table) = 0;

    // The identifier quoted for the engine's SQL.
    virtual QString QuoteIdentifier(const QString& name) const = 0;
    // What an ORDER BY term ends with so that Nulls come first going up and last going down, as in
    // the files of the system (empty where the engine sorts them so already).
    virtual QString NullsOrder(bool descending) const
    {
        (void)descending;
        return QString();
    }
    // The engine's identity of a row of a table ("rowid"), and the type of field it is read as.
    virtual QString RowIdentity() const { return QStringLiteral("rowid"); }
    virtual TFieldType RowIdentityType() const { return ftLargeint; }
    // What a SELECT that reads a record again before it is written ends with, so that no other
    // connection changes the record until the write (nothing where a write lock covers the file).
    virtual QString LockRowsClause() const { return QString(); }
    // The identity of the row the last INSERT or UPDATE of a table without a key wrote, where the
    // engine's identity of a row moves when it is written; Null otherwise.
    virtual Variant RowIdentityOfLastWrite() const { return Variant(); }
    // The columns of the row the last INSERT wrote that the statement did not name and the engine gave
    // values of its own working out (a new GUID, the time, the user), with the value of one of them as
    // a field of the type reads it; none where the engine's defaults are constants the datasets know.
    virtual QStringList ServerFilledColumns() const { return {}; }
    virtual Variant ServerFilledValue(int index, TFieldType asType) const
    {
        (void)index;
        (void)asType;
        return Variant();
    }
    // The engine's own handle (sqlite3* for SQLite).
    virtual void* NativeHandle() const = 0;
};

using TDbConnectionPtr = std::shared_ptr<TDbConnection>;

struct TDbConnectParams {
    // The database file (embedded engines) or the server database.
    QString Database;
    bool ReadOnly = false;
    bool Exclusive = false;
    // Create the file when it does not exist (otherwise opening a missing file fails).
    bool Create = false;
    // Further engine settings (server, user, ...), name=value. "Scratch=1": a database of passing work
    // tables, filled again for each piece of work, whose commits need not each be forced to the disk
    // (the embedded engine's first connection to the file decides).
    QStringList Options;
};

class TDbEngine {
public:
    virtual ~TDbEngine() = default;
    virtual QString Name() const = 0;
    // A connection to the database. Connections to the same file share one engine connection, so
    // they share its transaction.
    virtual TDbConnectionPtr Connect(const TDbConnectParams& params) = 0;
};

// The embedded engine.
TDbEngine& SqliteEngine();
// Creates an empty database file of the embedded engine; false (the file untouched) when it exists.
bool CreateDatabaseFile(const QString& fileName);
// The engine of that name ("SQLite"; empty gives SQLite), nullptr when unknown.
TDbEngine* FindDbEngine(const QString& name);
void RegisterDbEngine(TDbEngine* engine);
