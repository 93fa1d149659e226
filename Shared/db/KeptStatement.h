#pragma once

#include "Shared/db/SQLParams.h"
#include "src/Platform/Data/Engine.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDatabase;

// A statement of the system's dialect that its owner keeps for its own life, for values read again
// and again by their keys (a paddock clicked, a record chosen): translated and prepared once on the
// connection of the current database name (again after that connection changed), run with its values
// bound by name, its rows read from the engine without a dataset. The text must translate to one
// statement (no crosstab, no other database file). Given a database (the work database, say), the
// statement is kept on that database's connection instead.
class TKeptStatement {
public:
    explicit TKeptStatement(QString sql, TDatabase* database = nullptr);
    ~TKeptStatement();
    TKeptStatement(const TKeptStatement&) = delete;
    TKeptStatement& operator=(const TKeptStatement&) = delete;

    const QString& Sql() const { return FSql; }

    // Runs the statement with the values (a parameter without a value is Null): true when it gave a
    // row, whose values the readers below give until the next Next, Run or Done. Raises the engine's
    // errors.
    bool Run(const TSQLParams& params);
    // The next row.
    bool Next();
    // Lets go of the rows read (the statement is made ready to run again).
    void Done();

    // The number of columns the statement gives, and their names in order (known once it has run).
    int ColumnCount() const { return int(FColumns.size()); }
    const QStringList& ColumnNames() const { return FColumns; }
    // The column of the name (without case), -1 when the statement has none.
    int Column(const QString& name) const;
    bool IsNull(int column) const;
    // The value converted to what a field of the type holds (ftUnknown: as the engine gives it).
    Variant Value(int column, TFieldType asType = ftUnknown) const;
    // The first count values of the row as the engine gives them, into slots (texts and binary data
    // copied into the pool): many values read without a Variant made of each.
    void ReadSlots(TSlot* row, int count, TRecordPool& pool) const;
    // A number or text of the named column; 0 or empty for Null or no such column.
    double Number(const QString& name) const;
    QString Text(const QString& name) const;

private:
    void Prepare();

    QString FSql;
    TDatabase* FDatabase = nullptr;
    std::weak_ptr<TDbConnection> FConnection;
    TDbStatementPtr FStatement;
    QStringList FColumns;
    bool FOnRow = false;
    mutable std::vector<TFieldType> FEngineTypes;
};
