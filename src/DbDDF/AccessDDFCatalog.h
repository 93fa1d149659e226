#pragma once

#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/Fields.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// How the schema processor keeps tables in an embedded database, and what it reads back.
//
// Columns: text "TEXT(n) COLLATE NOCASE", memo "LONGTEXT COLLATE NOCASE", 16-bit "SMALLINT", 32-bit
// "INTEGER", Boolean "BIT" (-1/0), floating "DOUBLE", date-time "DATETIME", time "TIME" (day
// numbers), counter "INTEGER PRIMARY KEY AUTOINCREMENT". A required column is NOT NULL; the default
// of a definition (and 0 for the client and user number columns and for Booleans) is the column's
// DEFAULT.
// The primary index is the table's primary key, named by its constraint; every other index is an
// index of the database named table + "." + index name, since index names are per table in the
// schema and per database in the engine.
namespace AccessDDF {

struct TColumnInfo {
    QString Name;
    // The definition's type letter; empty for a type the definition format has no letter for.
    QString Letter;
    TFieldType Type = ftUnknown;
    int Size = 0;
    bool Required = false;
    // The declared default as a plain text (a number, or a text without its quotes).
    bool HasDefault = false;
    QString Default;
    QString DeclType;
};

struct TIndexInfo {
    // The name the schema gives the index, and the engine's name of it (the primary key is part of
    // its table and is never dropped by its engine name, which is empty for a key of row numbers).
    QString Name;
    QString Physical;
    QStringList Fields;
    TIndexOptions Options = 0;
    bool PrimaryKey = false;
};

struct TTableInfo {
    QString Name;
    QString Sql;
    std::vector<TColumnInfo> Columns;
    std::vector<TIndexInfo> Indexes;
    // The counter column of the table, which is its primary key; empty when it has none.
    QString Counter;
    // A counter key without a name: part of the counter, not an index of the definition.
    bool ImplicitCounterKey = false;

    const TColumnInfo* FindColumn(const QString& name) const;
    int IndexOf(const QString& indexName) const;
};

// The tables, their columns and indexes, and the views of a database, read in one pass.
class TCatalog {
public:
    void Read(TDbConnection& connection);
    // Marks a table as changed: it is read again when it is next asked for.
    void Invalidate(const QString& table);
    // The table of that name (read again when it changed), nullptr when there is none.
    const TTableInfo* FindTable(const QString& name);
    // The stored CREATE VIEW text of a view, empty when there is none of that name.
    QString ViewSql(const QString& name) const;
    bool IsView(const QString& name) const;
    void SetViewSql(const QString& name, const QString& sql);
    void RemoveView(const QString& name);
    // The views in the order they were made, so that each comes after the views it reads.
    QStringList ViewNames() const;
    QStringList TableNames();

private:
    void ReadTables(const QString& onlyTable);
    void RereadAll();
    TDbConnection* FConnection = nullptr;
    // By lower-case name; a map, so that a table's entry stays where it is while others are read.
    std::map<QString, TTableInfo> FTables;
    QSet<QString> FStale;                               // lower-case names to read again
    // More stale tables than this: all are read again in one pass.
    static constexpr qsizetype RereadAllAfter = 16;
    QHash<QString, std::pair<QString, QString>> FViews; // lower-case name -> (name, sql)
    QStringList FViewOrder;                             // lower-case names
};

// The engine's identifier and literal quoting.
QString Q(const QString& name);
QString Literal(const QString& text);

// The default a column of the definition gets: its own, else 0 for the client and user numbers and
// for Booleans; empty when none. sqlValue receives the text for the column's DEFAULT clause.
QString ExpectedDefault(const TFieldDef& field, QString* sqlValue = nullptr);
// Normalised option sets for comparing a definition's index with a stored one: primary implies
// unique; texts always compare without case, so the case option is not stored.
TIndexOptions StoredOptions(TIndexOptions options);
// The fields of an index line (";"-separated, apostrophes removed).
QStringList IndexFields(const QString& fields);

// The engine's name of an index of a table.
QString PhysicalIndexName(const QString& table, const QString& index);
// The column's definition in the engine's SQL. keyName: the counter's primary-key name (or empty).
QString ColumnSql(const TFieldDef& field, const QString& keyName, bool implicitKey);
// CREATE TABLE and CREATE INDEX statements of a table definition (indexes only when given).
QStringList CreateTableSql(const QString& table, const TFieldDefs& fields, const TIndexDefs* indexes);
QString CreateIndexSql(const QString& table, const TIndexDef& index);
// The primary index of a definition, or nullptr.
const TIndexDef* PrimaryIndex(const TIndexDefs& indexes);

// The texts of the system's own SQL dialect that the log shows.
QString AccessColumnText(const TFieldDef& field);
QString AccessCreateIndexText(const QString& table, const TIndexDef& index);

// The processor's own statements without parameters, kept prepared for the connection it works on
// (the connection's cache of statements is emptied whenever a table or view is made, which the
// processor does all the time). Cleared before the connection closes.
class TStatementCache {
public:
    void Run(TDbConnection& connection, const QString& sql);
    void Clear();

private:
    TDbConnection* FConnection = nullptr;
    QHash<QString, TDbStatementPtr> FStatements;
};

// A savepoint of the engine: everything done after it is undone unless it is released. Its
// statements are run through the cache when one is given.
class TSavepoint {
public:
    TSavepoint(TDbConnection& connection, const char* name, TStatementCache* cache = nullptr);
    ~TSavepoint();
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;
    void Release();
    void Rollback();

private:
    TDbConnection& FConnection;
    QString FName;
    TStatementCache* FCache;
    bool FOpen = false;
};

// Renaming tables and dropping columns leave the views alone while it lives: views refer to tables
// by name and are made to match the schema after the tables.
class TLegacyAlter {
public:
    explicit TLegacyAlter(TDbConnection& connection);
    ~TLegacyAlter();
    TLegacyAlter(const TLegacyAlter&) = delete;
    TLegacyAlter& operator=(const TLegacyAlter&) = delete;

private:
    TDbConnection& FConnection;
    bool FWas = false;
};

// A stored query is kept as a view whose text carries the query's own SQL in a comment, so that
// extraction gives back what the schema said.
QString ViewCreateSql(const QString& name, const QString& engineSelect, const QString& originalSql);
// The query's own SQL of a stored view, or the engine's text when it carries none.
QString ViewOriginalSql(const QString& createSql);

} // namespace AccessDDF
