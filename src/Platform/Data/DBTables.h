#pragma once

#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDatabase;
class TDBDataSet;
class TSession;

// Gives the database file of an alias name (empty when the alias is unknown).
using TAliasResolver = std::function<QString(const QString& aliasName)>;

// A session: the named set of database connections the datasets of the program use. Datasets name
// their connection by its DatabaseName; a name that no TDatabase of the session carries is opened
// as an alias by a temporary connection that the session owns.
class TSession : public TComponent {
public:
    QString ClassName() const override { return QStringLiteral("TSession"); }
    explicit TSession(TComponent* owner = nullptr);
    ~TSession() override;

    const QString& SessionName() const { return FSessionName; }
    void SetSessionName(const QString& name) { FSessionName = name; }
    bool KeepConnections() const { return FKeepConnections; }
    void SetKeepConnections(bool keep) { FKeepConnections = keep; }

    int DatabaseCount() const { return int(FDatabases.size()); }
    TDatabase* Databases(int index) const { return FDatabases.at(size_t(index)); }
    // The connection whose DatabaseName is name (without case), or nullptr.
    TDatabase* FindDatabase(const QString& name) const;
    // The connection of that name, opened (a temporary one over the alias when there is none).
    TDatabase* OpenDatabase(const QString& name);
    void CloseDatabase(TDatabase* database);
    // Closes the temporary connections that no open dataset uses.
    void DropConnections();
    void Close();

    void GetDatabaseNames(TStringList& list) const;
    void GetAliasNames(TStringList& list) const;
    // Tables of a connection (pattern "*" or a name with * and ? wildcards; extensions are ignored
    // as database files have none for their tables).
    void GetTableNames(const QString& databaseName, const QString& pattern, bool extensions, bool systemTables,
                       TStringList& list);
    void GetFieldNames(const QString& databaseName, const QString& tableName, TStringList& list);

    // Aliases kept in the session itself (name and database file); they are found before the
    // resolver's.
    void AddStandardAlias(const QString& name, const QString& path, const QString& driver = QString());
    void DeleteAlias(const QString& name);
    bool IsAlias(const QString& name) const;
    // The database file of an alias: the session's own, else the resolver's; empty when unknown.
    QString AliasPath(const QString& name) const;
    // The resolver consulted for aliases the session does not hold (the registry of aliases).
    void SetAliasResolver(const TAliasResolver& resolver) { FResolver = resolver; }
    const TAliasResolver& AliasResolver() const { return FResolver; }

    // --- used by the connections --------------------------------------------------------------
    void AddDatabase(TDatabase* database);
    void RemoveDatabase(TDatabase* database);

private:
    QString FSessionName;
    bool FKeepConnections = true;
    std::vector<TDatabase*> FDatabases;
    std::vector<std::pair<QString, QString>> FAliases;
    TAliasResolver FResolver;
};

class TSessionList {
public:
    TSessionList();
    virtual ~TSessionList();
    int Count() const { return int(FSessions.size()); }
    TSession* Sessions(int index) const { return FSessions.at(size_t(index)); }
    TSession* FindSession(const QString& name) const;
    // The session of that name, created when missing.
    TSession* OpenSession(const QString& name);
    void GetSessionNames(TStringList& list) const;
    TSession* CurrentSession() const { return FCurrent; }
    void SetCurrentSession(TSession* session) { FCurrent = session; }

    void AddSession(TSession* session);
    void RemoveSession(TSession* session);

private:
    std::vector<TSession*> FSessions;
    TSession* FCurrent = nullptr;
};

// The process-wide session list and default session ("Default").
TSessionList* Sessions();
TSession* Session();
// Replaces the process-wide session list and default session (the old ones are freed).
void ReplaceSessions(std::unique_ptr<TSessionList> list, std::unique_ptr<TSession> defaultSession);

enum TTransIsolation { tiDirtyRead, tiReadCommitted, tiRepeatableRead };

// A connection to one database, found by the datasets through its DatabaseName. The file comes from
// the parameter Path (with Database appended when given), else from the alias AliasName, else from
// DatabaseName itself when it names a file. DriverName (or the parameter Engine) chooses the engine;
// SQLite when empty.
class TDatabase : public TComponent {
public:
    QString ClassName() const override { return QStringLiteral("TDatabase"); }
    explicit TDatabase(TComponent* owner = nullptr);
    ~TDatabase() override;

    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& name);
    const QString& AliasName() const { return FAliasName; }
    void SetAliasName(const QString& name);
    const QString& DriverName() const { return FDriverName; }
    void SetDriverName(const QString& name) { FDriverName = name; }
    TStringList& Params() { return FParams; }
    const TStringList& Params() const { return FParams; }
    const QString& SessionName() const { return FSessionName; }
    void SetSessionName(const QString& name);
    TSession* Session() const;
    bool KeepConnection() const { return FKeepConnection; }
    void SetKeepConnection(bool keep) { FKeepConnection = keep; }
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool prompt) { FLoginPrompt = prompt; }
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool exclusive) { FExclusive = exclusive; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    TTransIsolation TransIsolation() const { return FTransIsolation; }
    void SetTransIsolation(TTransIsolation t) { FTransIsolation = t; }
    // Created by the session for a dataset that named an alias.
    bool Temporary() const { return FTemporary; }
    void SetTemporary(bool temporary) { FTemporary = temporary; }

    void Open();
    void Close();
    bool Connected() const { return bool(FConnection); }
    void SetConnected(bool connected);
    // The database file the connection opens (resolved as described above).
    QString FileName() const;
    bool IsSQLBased() const { return false; }

    // Transactions of the connection. Connections to the same file share one transaction.
    // StartTransaction while one is running raises EDatabaseError.
    void StartTransaction();
    // Starts a transaction unless one is running; true when it started one (and so must end it).
    bool StartTransactionIfNone();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // How many transactions of the connection the program has rolled back through Rollback (of any
    // database sharing it): a transaction that ends without one was ended by the engine.
    qint64 RollbackCount() const;

    // Runs a SQL text of the system's dialect with optional parameters; returns the rows changed.
    qint64 Execute(const QString& sql, const TParams* params = nullptr);
    void GetTableNames(TStringList& list, bool systemTables = false);
    void GetFieldNames(const QString& tableName, TStringList& list);

    int DataSetCount() const { return int(FDataSets.size()); }
    TDBDataSet* DataSets(int index) const { return FDataSets.at(size_t(index)); }
    void CloseDataSets();

    // The engine connection (opens the database when needed).
    TDbConnection* Connection();
    TDbConnectionPtr ConnectionPtr();

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    // Called for every record that a dataset asking for it posts (after the dataset's own
    // BeforePost): the place for a connection class to act on the records posted through it.
    virtual void DataSetBeforePost(TDataSet* dataSet) { (void)dataSet; }

    // --- used by the datasets -----------------------------------------------------------------
    void AddDataSet(TDBDataSet* dataSet);
    void RemoveDataSet(TDBDataSet* dataSet);

private:
    friend class TSession;
    QString FDatabaseName;
    QString FAliasName;
    QString FDriverName;
    QString FSessionName;
    TStringList FParams;
    bool FKeepConnection = true;
    bool FLoginPrompt = false;
    bool FExclusive = false;
    bool FReadOnly = false;
    bool FTemporary = false;
    TTransIsolation FTransIsolation = tiReadCommitted;
    TDbConnectionPtr FConnection;
    std::vector<TDBDataSet*> FDataSets;
    TSession* FSession = nullptr;
};

// Runs a SQL text of the system's dialect on an engine connection, binding the parameters by name;
// returns the rows changed. Files named by IN 'file' are attached first.
qint64 ExecuteSql(TDbConnection& connection, const QString& sql, const TParams* params = nullptr);

// A dataset over a database connection, found by DatabaseName in its session.
enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };

class TDBDataSet : public TDataSet {
public:
    QString ClassName() const override { return QStringLiteral("TDBDataSet"); }
    explicit TDBDataSet(TComponent* owner = nullptr);
    ~TDBDataSet() override;

    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& name);
    const QString& SessionName() const { return FSessionName; }
    void SetSessionName(const QString& name);
    TSession* DBSession() const;
    // The connection the dataset uses (opened when needed); nullptr while none is found.
    TDatabase* Database() const;
    TDatabase* OpenDatabase();

    bool CanModify() const override;
    QString DisplayNameForErrors() const override;

    // A lookup of the parameters' values by name for the engine.
    static TDbParamLookup ParamLookup(const TParams& params);

    // Whether the data of the connection changed since the records were read (other than by this
    // dataset's own posts and deletes): a Refresh would read something else.
    bool DataChangedSinceLoad();
    // Takes in the write the other dataset just made through the same connection to the same table
    // (TDataSet::TakeInWrite) when this one's records were as current as the writer's before it and
    // nothing else changed since: they then stay current without being read again. False otherwise,
    // and the records are read again when next looked at as before.
    bool TakeInWrite(const TDBDataSet& writer, const std::vector<Variant>* before, bool deleted);
    // The transaction of the connection ended: after a rollback, a dataset that wrote records inside
    // it reads its records again (at once, or once its pending edit is posted or cancelled).
    void TransactionEnded(bool rolledBack);

    // How a post finds the record it changes: by its key and the old values of all its fields (the
    // default), of the fields it changes, or by its key only. With the first two, a record another
    // program changed meanwhile is not found, and the post fails with "Record changed by another
    // user", the dataset still in edit with its values.
    TUpdateMode UpdateMode() const { return FUpdateMode; }
    void SetUpdateMode(TUpdateMode mode);
    // After a post refused so (ERecordChanged): the record being edited is read again from its table;
    // the fields typed since Edit keep what was typed, the others take the stored values, and the next
    // post is checked against the record as now stored. False (nothing changed) when the record is no
    // longer there or the dataset is not editing a stored record.
    bool RereadKeepingEdits();

    // --- what the kinds provide ---------------------------------------------------------------
    // The base table the records are written to (empty: none, read-only).
    const QString& UpdateTableName() const { return FUpdateTable; }

protected:
    friend class TDatabase;
    void InternalClose() override;
    void InternalPost(bool inserting) override;
    void InternalDelete() override;
    void InternalRefresh() override;
    QString ReadOnlyReason() const override;
    void DoAfterClose() override;

    // Loads the rows of a cursor: field definitions from its columns (when defineFields), the fields,
    // then the records; with oneRow only the first row, the others being read as the dataset moves
    // (KeepReading). Given the statement's text (sql), a refresh whose statement describes the same
    // columns as the load before it keeps the definitions and fields as they are and answers true:
    // what the caller derived from them then stands too.
    bool LoadFromCursor(TDbCursor& cursor, bool defineFields, bool oneRow = false, const QString* sql = nullptr);
    // What the caller derives from the definitions just made is in place: a refresh of the same
    // statement may keep them.
    void DefinitionsComplete();
    // The next load makes the definitions again (a setting they were derived with has changed).
    void ForgetDefinitions();
    // Keeps the cursor loaded with oneRow for the rows after the first.
    void KeepReading(TDbCursorPtr cursor);
    bool InternalFetchNext() override;
    // Sets the table that posts go to and its key columns (empty table: read-only for the reason).
    void SetUpdateTarget(const QString& table, const QStringList& keyColumns, const QString& reason);
    TDbConnection& EngineConnection();
    // A number that moves whenever the rows the dataset reads may have changed through this
    // connection (tables: the changes of their own table).
    virtual qint64 LocalChangeStamp(TDbConnection& conn) { return conn.LocalChangeCount(); }
    // A number that moves whenever another program committed a change of the rows the dataset reads
    // (tables: of their own table); ask: whether the engine is asked anew or tells what it last heard.
    virtual qint64 ExternalChangeStamp(TDbConnection& conn, bool ask)
    {
        return ask ? conn.ExternalChangeCount() : conn.ExternalChangeCountAsRead();
    }

    QString FUpdateTable;
    QString FUpdateSchema;
    QStringList FKeyColumns;
    // Per field definition: the column of the update table it is written to (empty: not written).
    QStringList FTargets;
    QString FReadOnlyReason;
    // The cursor of a dataset that reads its rows as it moves, and how its columns are read.
    TDbCursorPtr FReading;
    std::vector<TFieldType> FReadTypes;
    // The last SQL run and its parameters, for Refresh.
    QString FLastSql;
    TParams FLastParams;

private:
    TUpdateMode FUpdateMode = upWhereAll;
    struct PostCache;
    void PreparePostCache();
    // The columns whose old values an update of the chosen columns compares besides the key.
    const std::vector<int>& UpdateChecks(const PostCache& pc, const std::vector<int>& chosen) const;
    // Whether the record still holds, in the columns given, the values this dataset read.
    bool SameAsStored(PostCache& pc, const std::vector<int>& checks, const TSlot* old);
    // Takes the engine's new identity of the row just written into the record's hidden identity column.
    void NoteRowIdentity(PostCache& pc, TSlot* values);
    // Takes the values the engine gave the columns an insert left to it into the record.
    void NoteServerFilledValues(PostCache& pc, TSlot* values);
    // Notes a write of this dataset: its records stay as current as they were, and a rollback of the
    // running transaction must read them again.
    void NoteWrite(TDbConnection& conn, qint64 localBefore);
    qint64 FLoadedLocal = -1;
    qint64 FLoadedExternal = -1;
    // The connection's changes of the rows just before and just after this dataset's last write.
    qint64 FWriteLocalBefore = -1;
    qint64 FWriteLocalAfter = -1;
    bool FWrittenInTransaction = false;
    std::unique_ptr<PostCache> FPostCache;
    // What the field definitions were made from, while a refresh may keep them.
    struct TDefinitionsSource;
    std::unique_ptr<TDefinitionsSource> FDefsSource;
    bool KeepsDefinitions(TDbCursor& cursor, const QString& sql, const TDbConnection& conn) const;
    bool FRefreshing = false;
    QString FDatabaseName;
    QString FSessionName;
    mutable TDatabase* FDatabase = nullptr;
};

enum TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

// A table of the database: every column, ordered by the chosen index, written back by its key
// (primary key, else a unique index, else the engine's own identity of the row, which the dataset
// keeps in a hidden column). A stored query (view) opened as a table is read-only and says so.
class TTable : public TDBDataSet {
public:
    QString ClassName() const override { return QStringLiteral("TTable"); }
    explicit TTable(TComponent* owner = nullptr);
    ~TTable() override;

    const QString& TableName() const { return FTableName; }
    void SetTableName(const QString& name);
    TTableType TableType() const { return FTableType; }
    void SetTableType(TTableType type) { FTableType = type; }
    // The index that orders the records (its name), or the fields that do (names separated by ";").
    const QString& IndexName() const { return FIndexName; }
    void SetIndexName(const QString& name);
    const QString& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names);
    TIndexDefs& IndexDefs();
    void GetIndexNames(TStringList& list);
    void UpdateIndexDefs() override;
    int IndexFieldCount() const;
    TField* IndexFields(int index) const;
    // Master link: the records whose index fields equal the master's MasterFields.
    TDataSource* MasterSource() const { return FMasterSource; }
    void SetMasterSource(TDataSource* source);
    const QString& MasterFields() const { return FMasterFields; }
    void SetMasterFields(const QString& fields);
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool exclusive) { FExclusive = exclusive; }

    bool Exists();
    // Adds an index to the table (its fields separated by ";"; descFields those ordered downwards,
    // all of them with ixDescending). An index with ixPrimary on the columns of the table's key is
    // the key itself and adds nothing.
    void AddIndex(const QString& name, const QString& fields, TIndexOptions options, const QString& descFields = QString());
    // Removes the table's index of that name (the key's own index stays).
    void DeleteIndex(const QString& name);
    // Creates the table from FieldDefs and IndexDefs (ftAutoInc becomes the counter key); a table of
    // the same name is replaced.
    void CreateTable();
    void DeleteTable();
    // Deletes every row of the table.
    void EmptyTable();
    void RenameTable(const QString& newName);

    // The record whose index fields hold the values (exact), or the first at or after them.
    bool FindKey(const QVariantList& values);
    void FindNearest(const QVariantList& values);
    // Limits the records to those whose index fields lie between the bounds.
    void SetRange(const QVariantList& startValues, const QVariantList& endValues);
    void CancelRange();

    QString DisplayNameForErrors() const override;

protected:
    void InternalOpen() override;
    void InternalInitFieldDefs() override;
    qint64 LocalChangeStamp(TDbConnection& conn) override { return conn.TableChangeCount(FTableName); }
    qint64 ExternalChangeStamp(TDbConnection& conn, bool ask) override { return conn.TableExternalChangeCount(FTableName, ask); }
    QStringList OrderFields(bool* caseInsensitive = nullptr) const;
    // Per field of OrderFields: whether the index orders it from the highest value down.
    QList<bool> OrderDescending() const;
    void ApplyMasterLink();

private:
    void ApplyOrder();
    void UpdateIndexDefsList();
    QString FTableName;
    TTableType FTableType = ttDefault;
    QString FIndexName;
    QString FIndexFieldNames;
    std::unique_ptr<TIndexDefs> FIndexDefs;
    bool FRowIdentity = false;
    TDataSource* FMasterSource = nullptr;
    QString FMasterFields;
    bool FExclusive = false;
};

// A SQL query of the system's dialect with ":Name" parameters. With RequestLive, a result whose
// rows come from one base table with its key columns can be edited: its columns of that table are
// written back to it, the columns of joined tables and expressions are read-only. A result of one
// table without a key is written by matching all of a record's original values.
class TQuery : public TDBDataSet {
public:
    QString ClassName() const override { return QStringLiteral("TQuery"); }
    explicit TQuery(TComponent* owner = nullptr);
    ~TQuery() override;

    // The SQL text; changing it closes the query and rebuilds the parameters.
    TStringList& SQL()
    {
        TakeLines();
        return FSQL;
    }
    const TStringList& SQL() const
    {
        TakeLines();
        return FSQL;
    }
    QString Text() const;
    void SetSQLText(const QString& text);
    // The text `make` gives, made when the text, its lines or its parameters are first asked for (an
    // opening asks for them): for a text that costs work to build and that most runs never open.
    void SetSQLTextLater(std::function<QString()> make);
    // The making of the text while it is still to be made; empty once made or when the text was set.
    const std::function<QString()>& TextStillToMake() const { return FTextMaker; }
    TParams& Params()
    {
        UpdateParams();
        return FParams;
    }
    const TParams& Params() const
    {
        UpdateParams();
        return FParams;
    }
    TParam* ParamByName(const QString& name) { return Params().ParamByName(name); }
    int ParamCount() const { return Params().Count(); }
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool check) { FParamCheck = check; }
    // The master of a detail query: parameters without a value take the master's fields of the same
    // names, and the query opens again when the master moves.
    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* source);
    bool RequestLive() const { return FRequestLive; }
    void SetRequestLive(bool live)
    {
        if (live != FRequestLive)
            ForgetDefinitions(); // the update target is found with the definitions
        FRequestLive = live;
    }
    bool UniDirectional() const { return FUniDirectional; }
    void SetUniDirectional(bool u) { FUniDirectional = u; }

    void Prepare();
    void UnPrepare();
    bool Prepared() const { return FPrepared; }
    // Runs a statement that returns no records (or several separated by ";").
    void ExecSQL();
    // Rows changed by the last ExecSQL.
    qint64 RowsAffected() const { return FRowsAffected; }

    bool CanModify() const override;
    QString DisplayNameForErrors() const override;

protected:
    void InternalOpen() override;
    void InternalInitFieldDefs() override;
    void MasterChanged() override;
    QString ReadOnlyReason() const override;

private:
    void SQLChanged();
    // The base table and key that posts of a live result go to, the columns written and their defaults.
    void FindUpdateTarget(TDbConnection& conn);
    // A text given whole is kept as it is, and cut into the list's lines when they are first asked
    // for; the parameters follow a change of the text when they are next read (a change before that is
    // taken first). The many queries that are made and never opened so cut and scan no text.
    void TakeLines() const;
    void MakeText() const;
    // The list's lines from the text, without the list's notice of a change.
    void SetLinesQuietly(const QString& text) const;
    void UpdateParams() const;
    TParams EffectiveParams() const;
    mutable TStringList FSQL;
    mutable QString FWholeText;       // the text, while its lines are not cut
    mutable bool FLinesPending = false;
    mutable std::function<QString()> FTextMaker; // the text still to be made, while it is not
    mutable TParams FParams;
    mutable QString FParamsSQL;       // the text whose parameters FParams has yet to take
    mutable bool FParamsPending = false;
    mutable bool FParamsFromMadeText = false; // the pending parameters are those of the text still to be made
    bool FParamCheck = true;
    TDataSource* FDataSource = nullptr;
    bool FRequestLive = false;
    bool FUniDirectional = false;
    bool FPrepared = false;
    qint64 FRowsAffected = 0;
    bool FLiveResult = false;
};

// A stored procedure of the database. The embedded engine has none of its own: a procedure is a
// stored query (a view) of that name, opened with its parameters; ExecProc of a name that is neither
// raises EDatabaseError.
class TStoredProc : public TDBDataSet {
public:
    QString ClassName() const override { return QStringLiteral("TStoredProc"); }
    explicit TStoredProc(TComponent* owner = nullptr);
    ~TStoredProc() override;

    const QString& StoredProcName() const { return FStoredProcName; }
    void SetStoredProcName(const QString& name);
    TParams& Params() { return FParams; }
    TParam* ParamByName(const QString& name) { return FParams.ParamByName(name); }
    int ParamCount() const { return FParams.Count(); }
    void Prepare();
    bool Prepared() const { return FPrepared; }
    void ExecProc();

protected:
    void InternalOpen() override;

private:
    QString FStoredProcName;
    TParams FParams;
    bool FPrepared = false;
};
