#pragma once

#include "src/Platform/Data/AccessSql.h"
#include "src/Platform/Data/Engine.h"

#include <QHash>
#include <QString>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The field type of a declared column type, as the schema files of the system write them:
// TEXT(n)/VARCHAR(n)/CHAR(n) text of n characters (TEXT alone: 255), MEMO/LONGTEXT/NOTE long text,
// INTEGER/LONG/INT whole numbers, SMALLINT/SHORT/BYTE small ones, BIGINT 64-bit, COUNTER/AUTOINCREMENT
// (or INTEGER PRIMARY KEY AUTOINCREMENT) counters, DOUBLE/FLOAT/REAL/SINGLE/NUMERIC/DECIMAL floating
// numbers, CURRENCY/MONEY money, DATETIME/TIMESTAMP dates with times, DATE dates, TIME times (all as
// day counts), BIT/BOOLEAN/YESNO/LOGICAL Booleans (-1/0), GUID texts of 38 characters,
// BLOB/LONGBINARY/OLEOBJECT/IMAGE binary data. size receives the declared size of a text.
TFieldType FieldTypeOfDeclType(const QString& declType, int* size = nullptr);

// A value bound to a date column: its day count (dates, times and texts of dates converted).
double DayCountOf(const Variant& value);
// A value bound to a yes/no column: True/Yes or any number other than 0.
bool TruthOf(const Variant& value);

// Maps a SQLite result code (with the connection's message) to the engine error the layer raises.
[[noreturn]] void RaiseSqliteError(sqlite3* db, int code, const QString& context = QString());
TDBError SqliteErrorInfo(int extendedCode, const QString& message);

// A routine run on the handle of every connection to a file as it opens (after the layer's own
// functions are registered) and, when it is set, at once on the connections open then: the tests
// register functions of their own with it. The program sets none; an empty routine removes it.
void SetSqliteConnectionHook(std::function<void(sqlite3*)> hook);

// The connection to one SQLite file (shared by every TDatabase that opens that file).
class TSqliteConnection : public TDbConnection {
public:
    // scratch: a database of passing work tables (see TDbConnectParams::Options, "Scratch=1").
    TSqliteConnection(const QString& fileName, bool readOnly, bool create, bool scratch = false);
    ~TSqliteConnection() override;

    QString EngineName() const override { return QStringLiteral("SQLite"); }
    QString DatabaseName() const override { return FFileName; }
    bool ReadOnly() const override { return FReadOnly; }

    TDbStatementPtr Prepare(const QString& sql) override;
    qint64 Execute(const QString& sql) override;
    TTranslatedSql Translate(const QString& text) override;
    qint64 ExecuteText(const QString& text, const TDbParamLookup& params = {}) override;
    TDbCursorPtr OpenQuery(const QString& text, const TDbParamLookup& params = {}) override;
    void AttachDatabase(const QString& name, const QString& fileName) override;

    void BeginTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    qint64 LastInsertId() const override;
    qint64 LocalChangeCount() const override;
    qint64 ExternalChangeCount() override;
    qint64 TableChangeCount(const QString& table) override;
    void ReleaseCache() override;

    QStringList TableNames(bool systemTables, bool views) override;
    bool TableExists(const QString& table) override;
    bool IsView(const QString& table) override;
    std::vector<TDbColumnInfo> TableColumns(const QString& table) override;
    std::vector<TDbIndexInfo> TableIndexes(const QString& table) override;
    QStringList KeyColumns(const QString& table) override;

    QString QuoteIdentifier(const QString& name) const override;
    void* NativeHandle() const override { return FDb; }

    sqlite3* Handle() const { return FDb; }
    // Drops the cached statements and table descriptions (after the schema changed).
    void ClearCaches();

private:
    // The translation of a text of the system's dialect (kept for texts used again).
    std::shared_ptr<const AccessSql::TTranslation> TranslationOf(const QString& text);
    void AttachExternals(const AccessSql::TTranslation& translation);
    // Lets go of the attached files no statement is reading.
    void DetachIdleDatabases();
    void BindNamed(TDbStatement& statement, const TDbParamLookup& params);
    qint64 RunStatement(const AccessSql::TStatement& statement, const TDbParamLookup& params);

    struct TableInfo {
        std::vector<TDbColumnInfo> Columns;
        std::vector<TDbIndexInfo> Indexes;
        QStringList Keys;
        bool View = false;
    };
    const TableInfo* Describe(const QString& table);
    void CheckSchemaVersion();
    // The table descriptions forgotten after a change of the schema, which the kept statements and
    // the translations that read the tables' columns also follow.
    void ForgetSchema();
    // What a kept statement (its text given) or a translation that read the tables' columns (no text)
    // depends on: the connection's own changes of the schema and the schema version of each database
    // it may read.
    QList<int> SchemaStamp(const QString* statementText);
    // A stamp is being taken: its own statements are kept without one.
    bool FStamping = false;
    // Splits "schema.table" into its parts (schema "main" when none).
    static void SplitName(const QString& name, QString& schema, QString& table);

    // The statement's text in UTF-8 for the engine, written into the connection's own buffer (kept for
    // the next statement) unless that is in use or the text is long; own receives the text then.
    const char* Utf8Text(const QString& sql, QByteArray& own);

    QString FFileName;
    bool FReadOnly = false;
    QByteArray FUtf8;
    bool FUtf8Busy = false;
    sqlite3* FDb = nullptr;
    QHash<QString, TDbStatementPtr> FStatements;
    QHash<QString, std::shared_ptr<TableInfo>> FTables;
    QHash<QString, QString> FAttached; // name -> file
    QHash<QString, std::shared_ptr<const AccessSql::TTranslation>> FTranslations;
    struct TSchemaTranslation {
        std::shared_ptr<const AccessSql::TTranslation> Translation;
        QList<int> Stamp;
    };
    QHash<QString, TSchemaTranslation> FSchemaTranslations;
    int FSchemaVersion = -1;
    int FSchemaGeneration = 0;

    // Rows changed per table ("schema.table" in lower case), counted by the engine's update hook,
    // and all the changes it counted; the changes it did not see (a table emptied at once) count
    // for every table.
    static void RowChanged(void* self, int operation, const char* database, const char* table, qint64 rowid);
    std::map<QByteArray, qint64> FTableChanges; // (its counters stay where they are)
    qint64 FHookedChanges = 0;
    // Transactions rolled back: the rows go back without being counted, so every table counts them.
    qint64 FRollbacks = 0;
    // The table of the last change, to count the next change of the same table quickly.
    const char* FLastDatabase = nullptr;
    const char* FLastTable = nullptr;
    QByteArray FLastDatabaseName, FLastTableName;
    qint64* FLastCounter = nullptr;
    // The table last asked about and its counter.
    QString FLastAskedTable;
    qint64* FLastAskedCounter = nullptr;

    // Whether the file is in the engine's write-ahead log mode (set at opening).
    bool FWal = false;
    // An answer of the engine kept with the header of the log's index that programs share (every commit
    // rewrites it) as it was when the engine was asked: while the header is the same, so is the answer,
    // and the engine (which takes and releases the file's locks for each question) is not asked again.
    struct TLogLook {
        bool Valid = false;
        unsigned char Header[96] = {};
        qint64 Answer = -1;
        // Whether the answer holds for the header just read (looked: it could be read).
        bool Holds(bool looked, const unsigned char (&header)[96]) const
        {
            return looked && Valid && std::memcmp(header, Header, sizeof header) == 0;
        }
    };
    // The engine's answer, kept when the header read before the question is the one after it (a commit
    // between the two looks shows as a change).
    void KeepLook(TLogLook& look, bool looked, const unsigned char (&header)[96], qint64 answer) const;
    // The count of other connections' commits, with the connection's own changes as they were then
    // (the count holds while neither moved).
    TLogLook FExternalLook;
    qint64 FExternalLookLocal = -1;
    // The schema's version.
    TLogLook FSchemaLook;
    // The shared index header of the log (its two copies), read without locks; false when there is
    // no log index mapped for the file.
    bool ReadLogIndexHeader(unsigned char (&header)[96]) const;
    // The header read between reads and outside transactions (a read under way answers for the moment
    // it began, a transaction for its own changes); false otherwise.
    bool LookAtLog(unsigned char (&header)[96]) const;
};
