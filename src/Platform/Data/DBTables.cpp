/*
 * Links datasets to database engines: sessions keep databases and aliases, a database shares one
 * engine connection, and datasets load rows through it and write edits back as SQL. Opening a
 * dataset finds its session, then its database, then the connection, and LoadFromCursor copies the
 * cursor's rows into records. Posts and deletes run statements kept in a PostCache, which is built
 * from the update target found at open and dropped when the target or the update mode changes.
 * Change stamps taken around each write tell a dataset whether its rows still match the database.
 * Sessions, databases and datasets point at each other with raw pointers, so each destructor takes
 * itself out of the other side.
 */
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/PgEngine.h"

#include "src/Platform/Data/DataSetPrivate.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <algorithm>
#include <map>
#include <utility>

// --- sessions -------------------------------------------------------------------------------------

namespace {

// A result whose records take this much memory is larger than the engine's page cache.
constexpr size_t LargeResultBytes = 16 * 1024 * 1024;

// A static inside the function is made at the first call, so code that runs during start-up can
// use it. The pointer stays null until Sessions() or ReplaceSessions() fills it, and callers that
// must not create the list test it for that.
std::unique_ptr<TSessionList>& GlobalList()
{
    static std::unique_ptr<TSessionList> list;
    return list;
}

std::unique_ptr<TSession>& GlobalDefault()
{
    static std::unique_ptr<TSession> session;
    return session;
}

// Set while the global list and default session are being set up. TSession's constructor reads it
// and does not register itself then; the code that set the flag names the session first and adds
// it by hand.
bool& Creating()
{
    static bool creating = false;
    return creating;
}

// The pattern is matched against the whole name without regard to case: "Cust*" takes "CUSTOMERS"
// but not "OldCustomers". An empty pattern takes every name.
bool WildcardMatch(const QString& pattern, const QString& name)
{
    if (pattern.isEmpty() || pattern == QLatin1String("*"))
        return true;
    const QRegularExpression rx(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
    return rx.match(name).hasMatch();
}

} // namespace

// Builds the list and the default session at the first call. Later calls return the same list
// until ReplaceSessions() swaps it.
TSessionList* Sessions()
{
    auto& list = GlobalList();
    if (!list) {
        Creating() = true;
        list = std::make_unique<TSessionList>();
        auto& def = GlobalDefault();
        def = std::make_unique<TSession>();
        def->SetSessionName(QStringLiteral("Default"));
        list->AddSession(def.get());
        list->SetCurrentSession(def.get());
        Creating() = false;
    }
    return list.get();
}

// Calls Sessions() first, so the default session exists by the time it is needed as the fallback
// for a list without a current session.
TSession* Session()
{
    TSessionList* list = Sessions();
    return list->CurrentSession() ? list->CurrentSession() : GlobalDefault().get();
}

// Takes ownership of both objects. The list must not be null when a default session is given,
// since the session is added to it. With both null, the next call of Sessions() builds a new pair.
void ReplaceSessions(std::unique_ptr<TSessionList> list, std::unique_ptr<TSession> defaultSession)
{
    Creating() = true;
    // The default session goes before the list: its destructor takes it out of the list, which
    // must still exist then.
    GlobalDefault().reset();
    GlobalList().reset();
    GlobalList() = std::move(list);
    GlobalDefault() = std::move(defaultSession);
    if (GlobalDefault()) {
        if (GlobalDefault()->SessionName().isEmpty())
            GlobalDefault()->SetSessionName(QStringLiteral("Default"));
        GlobalList()->AddSession(GlobalDefault().get());
        GlobalList()->SetCurrentSession(GlobalDefault().get());
    }
    Creating() = false;
}

TSession::TSession(TComponent* owner)
    : TComponent(owner)
{
    // Joins a list that exists already but does not create one, so making a session does not by
    // itself bring the global default session into being.
    if (!Creating() && GlobalList())
        GlobalList()->AddSession(this);
}

// Databases owned by this session are deleted with it. Others belong to someone else: they are
// closed and lose their session pointer, after which TDatabase::Session() falls back to the
// current session.
TSession::~TSession()
{
    BeginDestroy();
    // Walks a copy, because deleting a database calls RemoveDatabase, which erases from
    // FDatabases.
    for (TDatabase* db : std::vector<TDatabase*>(FDatabases)) {
        if (db->Owner() == this) {
            delete db;
        } else {
            db->Close();
            db->FSession = nullptr;
        }
    }
    FDatabases.clear();
    if (GlobalList())
        GlobalList()->RemoveSession(this);
}

// Compares names without case and returns the first match in order of registration, or null.
// Nothing is created or opened.
TDatabase* TSession::FindDatabase(const QString& name) const
{
    for (TDatabase* db : FDatabases)
        if (db->DatabaseName().compare(name, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

// Returns the database of that name, opened, and makes a temporary one owned by this session when
// none is registered. If opening fails the exception passes on, and the new database stays
// registered, so the next call finds it instead of making another.
TDatabase* TSession::OpenDatabase(const QString& name)
{
    if (name.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("No database name given"));
    TDatabase* db = FindDatabase(name);
    if (!db) {
        db = new TDatabase(this);
        // Session and database name are set before Open, since the setters of TDatabase refuse a
        // change once it is connected.
        db->SetSessionName(FSessionName);
        db->FSession = this;
        db->SetDatabaseName(name);
        db->SetTemporary(true);
    }
    db->Open();
    return db;
}

// A database made by OpenDatabase is deleted here, so the caller's pointer is dead afterwards. One
// made by the program is closed and kept. Null is accepted and ignored.
void TSession::CloseDatabase(TDatabase* database)
{
    if (!database)
        return;
    database->Close();
    if (database->Temporary() && database->Owner() == this)
        delete database;
}

// Deletes the temporary databases of this session that no active dataset uses. Inactive datasets
// linked to them do not keep them alive: TDatabase's destructor clears their link, and they find
// or make a database by name at the next open.
void TSession::DropConnections()
{
    for (TDatabase* db : std::vector<TDatabase*>(FDatabases)) {
        if (!db->Temporary() || db->Owner() != this)
            continue;
        bool used = false;
        for (int i = 0; i < db->DataSetCount(); ++i)
            used = used || db->DataSets(i)->Active();
        if (!used)
            delete db;
    }
}

// Closing a database closes its datasets, so the temporary databases are unused by the time
// DropConnections looks at them.
void TSession::Close()
{
    for (TDatabase* db : std::vector<TDatabase*>(FDatabases))
        db->Close();
    DropConnections();
}

// Names of registered databases come first, then aliases not yet present in any case, and the
// result is sorted without case. A database "Main" with aliases "MAIN" and "Stock" gives Main,
// Stock.
void TSession::GetDatabaseNames(TStringList& list) const
{
    list.Clear();
    QStringList names;
    for (TDatabase* db : FDatabases)
        names << db->DatabaseName();
    for (const auto& a : FAliases)
        if (!names.contains(a.first, Qt::CaseInsensitive))
            names << a.first;
    names.sort(Qt::CaseInsensitive);
    list.AddStrings(names);
}

void TSession::GetAliasNames(TStringList& list) const
{
    list.Clear();
    for (const auto& a : FAliases)
        list.Add(a.first);
}

void TSession::GetTableNames(const QString& databaseName, const QString& pattern, bool, bool systemTables,
                             TStringList& list)
{
    // Opening comes before the list is cleared, so a database that cannot be opened leaves the
    // caller's list as it was. This connects the database, and creates a temporary one if the name
    // is not registered.
    TDatabase* db = OpenDatabase(databaseName);
    list.Clear();
    for (const QString& t : db->Connection()->TableNames(systemTables, false))
        if (WildcardMatch(pattern, t))
            list.Add(t);
}

void TSession::GetFieldNames(const QString& databaseName, const QString& tableName, TStringList& list)
{
    OpenDatabase(databaseName)->GetFieldNames(tableName, list);
}

// An alias of the same name in any case gets the new path and keeps its place and spelling. The
// third argument has no effect.
void TSession::AddStandardAlias(const QString& name, const QString& path, const QString&)
{
    for (auto& a : FAliases)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
            a.second = path;
            return;
        }
    FAliases.emplace_back(name, path);
}

void TSession::DeleteAlias(const QString& name)
{
    FAliases.erase(std::remove_if(FAliases.begin(), FAliases.end(),
                                  [&](const auto& a) { return a.first.compare(name, Qt::CaseInsensitive) == 0; }),
                   FAliases.end());
}

// Asks AliasPath, so names known to the resolver count too, and an alias with an empty path counts
// as none.
bool TSession::IsAlias(const QString& name) const
{
    return !AliasPath(name).isEmpty();
}

// The session's own aliases win over the resolver. An own alias ends the search even when its path
// is empty, so the resolver is not asked about it.
QString TSession::AliasPath(const QString& name) const
{
    for (const auto& a : FAliases)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    // An Exception from the resolver means the same as an unknown name: an empty path. Exceptions
    // of other types pass through to the caller.
    if (FResolver) {
        try {
            return FResolver(name);
        } catch (const Exception&) {
            return QString();
        }
    }
    return QString();
}

// Adding twice has no effect, so callers need not check whether the database is registered
// already.
void TSession::AddDatabase(TDatabase* database)
{
    if (std::find(FDatabases.begin(), FDatabases.end(), database) == FDatabases.end())
        FDatabases.push_back(database);
}

void TSession::RemoveDatabase(TDatabase* database)
{
    FDatabases.erase(std::remove(FDatabases.begin(), FDatabases.end(), database), FDatabases.end());
}

TSessionList::TSessionList() = default;

TSessionList::~TSessionList() = default;

// An empty name stands for "Default". The comparison ignores case, and null means no such session.
TSession* TSessionList::FindSession(const QString& name) const
{
    const QString n = name.isEmpty() ? QStringLiteral("Default") : name;
    for (TSession* s : FSessions)
        if (s->SessionName().compare(n, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

// Finds the session or makes one, so asking for a new name is enough to create it.
TSession* TSessionList::OpenSession(const QString& name)
{
    if (TSession* s = FindSession(name))
        return s;
    auto* s = new TSession();
    s->SetSessionName(name);
    // The constructor may have added the session already; AddSession ignores the repeat, and this
    // call covers the case where it did not.
    AddSession(s);
    return s;
}

void TSessionList::GetSessionNames(TStringList& list) const
{
    list.Clear();
    for (TSession* s : FSessions)
        list.Add(s->SessionName());
}

void TSessionList::AddSession(TSession* session)
{
    if (std::find(FSessions.begin(), FSessions.end(), session) == FSessions.end())
        FSessions.push_back(session);
}

void TSessionList::RemoveSession(TSession* session)
{
    FSessions.erase(std::remove(FSessions.begin(), FSessions.end(), session), FSessions.end());
    // The current session must not point at a removed one. The first remaining session takes its
    // place, or null, and then Session() falls back to the default.
    if (FCurrent == session)
        FCurrent = FSessions.empty() ? nullptr : FSessions.front();
}

// --- TDatabase ------------------------------------------------------------------------------------

TDatabase::TDatabase(TComponent* owner)
    : TComponent(owner)
{
    // A new database joins the current session, whoever its owner is. SetSessionName moves it to
    // another one later.
    FSession = ::Session();
    FSession->AddDatabase(this);
}

// A destructor must not throw, so an error while closing is swallowed. The datasets then lose
// their pointer to this database, or their own destructors would call RemoveDataSet on a freed
// object.
TDatabase::~TDatabase()
{
    // Comes before Close, which asks Destroying() before it calls the disconnect handlers.
    BeginDestroy();
    try {
        Close();
    } catch (...) {
    }
    for (TDBDataSet* ds : std::vector<TDBDataSet*>(FDataSets))
        ds->FDatabase = nullptr;
    FDataSets.clear();
    if (FSession)
        FSession->RemoveDatabase(this);
}

// After its session was destroyed the database still gets one: whichever session is current at the
// time of the call.
TSession* TDatabase::Session() const
{
    return FSession ? FSession : ::Session();
}

// The open connection was found through this name, so it may change only while closed. Setting the
// same name again is accepted even when open.
void TDatabase::SetDatabaseName(const QString& name)
{
    if (name == FDatabaseName)
        return;
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot change the name of the open database '%1'").arg(FDatabaseName));
    FDatabaseName = name;
}

void TDatabase::SetAliasName(const QString& name)
{
    if (name == FAliasName)
        return;
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot change the alias of the open database '%1'").arg(FDatabaseName));
    FAliasName = name;
}

// Moves the database from its old session's list to the new one. A session that does not exist yet
// is created by OpenSession, and an empty name means the current session.
void TDatabase::SetSessionName(const QString& name)
{
    if (name == FSessionName)
        return;
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot change the session of the open database '%1'").arg(FDatabaseName));
    FSessionName = name;
    TSession* target = name.isEmpty() ? ::Session() : Sessions()->OpenSession(name);
    // Sessions are found without regard to case, so changing "Main" to "MAIN" ends at the same
    // session and no registration moves.
    if (target != FSession) {
        if (FSession)
            FSession->RemoveDatabase(this);
        FSession = target;
        FSession->AddDatabase(this);
    }
}

// Finds what to connect to, in this order: the Path and Database parameters, Database alone, the
// alias (AliasName, or DatabaseName when that is empty), and last the name itself when it is a
// file or holds a slash. Empty means that nothing was found, and Open reports it.
QString TDatabase::FileName() const
{
    const QString path = FParams.Values(QStringLiteral("Path")).trimmed();
    const QString db = FParams.Values(QStringLiteral("Database")).trimmed();
    if (!path.isEmpty()) {
        if (db.isEmpty())
            return path;
        // A directory is joined with a separator: Path "/data/" and Database "a.db" give
        // "/data/a.db". Any other Path is a plain prefix: "/data/x_" and "a.db" give
        // "/data/x_a.db".
        if (QFileInfo(path).isDir() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
            return QDir(path).filePath(db);
        return path + db;
    }
    if (!db.isEmpty())
        return db;
    const QString alias = FAliasName.isEmpty() ? FDatabaseName : FAliasName;
    if (alias.isEmpty())
        return QString();
    const QString fromAlias = Session()->AliasPath(alias);
    if (!fromAlias.isEmpty())
        return fromAlias;
    // A name that is itself a file.
    if (alias.contains(QLatin1Char('/')) || QFileInfo::exists(alias))
        return alias;
    return QString();
}

// Does nothing when connected, so the other methods can call it freely. When the file, the engine
// or the connection fails, FConnection stays null and the database counts as closed.
void TDatabase::Open()
{
    if (FConnection)
        return;
    // Runs before the file name is worked out, so the handler can still set the alias or the
    // parameters used below.
    if (BeforeConnect)
        BeforeConnect(this);
    const QString file = FileName();
    if (file.isEmpty()) {
        TDBError e;
        e.Kind = TDbErrorKind::NotFound;
        e.NativeError = 3044;
        e.Message = QStringLiteral("Unknown database or alias: '%1'").arg(FAliasName.isEmpty() ? FDatabaseName : FAliasName);
        throw EDBEngineError(e.Message, {e});
    }
    // The engine is chosen by DriverName, then by the "Engine" parameter, then by the form of the
    // file text. If none of these names one, FindDbEngine is asked with an empty name.
    QString engineName = FDriverName;
    if (engineName.isEmpty())
        engineName = FParams.Values(QStringLiteral("Engine"));
    // An alias of a server database names its server instead of a file.
    if (engineName.isEmpty() && IsPgDescriptor(file))
        engineName = QStringLiteral("PostgreSQL");
    TDbEngine* engine = FindDbEngine(engineName);
    if (!engine)
        throw EDatabaseError(QStringLiteral("Unknown database engine '%1'").arg(engineName));
    TDbConnectParams p;
    p.Database = file;
    p.ReadOnly = FReadOnly;
    p.Exclusive = FExclusive;
    // All parameters go to the engine, including Path, Database and Engine, which were read above.
    for (int i = 0; i < FParams.Count(); ++i)
        p.Options << FParams.Strings(i);
    FConnection = engine->Connect(p);
    if (AfterConnect)
        AfterConnect(this);
}

// Undoes Open in a fixed order: handler, datasets, open transaction, connection. Calling it on a
// closed database does nothing, not even the events.
void TDatabase::Close()
{
    if (!FConnection)
        return;
    if (BeforeDisconnect && !Destroying())
        BeforeDisconnect(this);
    // Datasets go first because an open one can hold a share of the connection in its PostCache.
    // InternalClose drops that share; while it lasts, the use count below stays above 1 and an
    // open transaction is not rolled back.
    CloseDataSets();
    // The last user of the engine connection ends a transaction left open.
    if (FConnection.use_count() == 1 && FConnection->InTransaction()) {
        try {
            FConnection->Rollback();
        } catch (...) {
        }
    }
    // Gives up this database's share. The engine connection itself ends when the last holder lets
    // go of its pointer.
    FConnection.reset();
    if (AfterDisconnect && !Destroying())
        AfterDisconnect(this);
}

void TDatabase::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

// Opens the database on demand, so the call can fire the connect events and can throw. The raw
// pointer is not a share; use ConnectionPtr to keep the connection beyond a Close.
TDbConnection* TDatabase::Connection()
{
    Open();
    return FConnection.get();
}

// The returned share raises the use count that Close tests before it rolls back an open
// transaction.
TDbConnectionPtr TDatabase::ConnectionPtr()
{
    Open();
    return FConnection;
}

void TDatabase::StartTransaction()
{
    Connection()->BeginTransaction();
}

// True means that this call began the transaction, so the caller is the one to end it. False means
// that one was running and belongs to someone further up.
bool TDatabase::StartTransactionIfNone()
{
    if (InTransaction())
        return false;
    StartTransaction();
    return true;
}

namespace {

// Tells the datasets of every connection over the engine connection that its transaction ended.
void TellTransactionEnded(TDbConnection* connection, bool rolledBack)
{
    // The datasets are gathered first and told afterwards, so a reaction that changes a list
    // cannot disturb the walk over sessions and databases.
    std::vector<TDBDataSet*> dataSets;
    TSessionList* list = Sessions();
    for (int i = 0; i < list->Count(); ++i) {
        TSession* s = list->Sessions(i);
        for (int k = 0; k < s->DatabaseCount(); ++k) {
            TDatabase* db = s->Databases(k);
            // Connected() is tested first because Connection() would open a closed database.
            if (!db->Connected() || db->Connection() != connection)
                continue;
            for (int j = 0; j < db->DataSetCount(); ++j)
                dataSets.push_back(db->DataSets(j));
        }
    }
    for (TDBDataSet* ds : dataSets)
        ds->TransactionEnded(rolledBack);
}

} // namespace

// A closed database throws here instead of being opened, since a new connection could hold no
// transaction of this program. If the engine's commit throws, no dataset is told that the
// transaction ended.
void TDatabase::Commit()
{
    if (!FConnection)
        throw EDatabaseError(QStringLiteral("No transaction is active on '%1'").arg(FDatabaseName));
    FConnection->Commit();
    TellTransactionEnded(FConnection.get(), false);
}

namespace {

// The rollbacks the program asked for, by engine connection.
std::map<const TDbConnection*, qint64>& ProgramRollbacks()
{
    // Keyed by the engine connection, so databases that share one connection see the same count.
    static std::map<const TDbConnection*, qint64> counts;
    return counts;
}

} // namespace

// Counts the calls of Rollback on the present connection. The rollback that Close makes of a
// transaction left open goes straight to the engine and is not counted. A closed database gives 0.
qint64 TDatabase::RollbackCount() const
{
    if (!FConnection)
        return 0;
    const auto it = ProgramRollbacks().find(FConnection.get());
    return it == ProgramRollbacks().end() ? 0 : it->second;
}

void TDatabase::Rollback()
{
    if (!FConnection)
        throw EDatabaseError(QStringLiteral("No transaction is active on '%1'").arg(FDatabaseName));
    // Counted before the engine acts, so a rollback that throws counts as well.
    ++ProgramRollbacks()[FConnection.get()];
    FConnection->Rollback();
    // Records posted or deleted inside the transaction are read again as the file now holds them.
    TellTransactionEnded(FConnection.get(), true);
}

bool TDatabase::InTransaction() const
{
    return FConnection && FConnection->InTransaction();
}

// Opens the database if needed and returns what the engine reports for the statement. Null params
// are taken as an empty list.
qint64 TDatabase::Execute(const QString& sql, const TParams* params)
{
    return ExecuteSql(*Connection(), sql, params);
}

void TDatabase::GetTableNames(TStringList& list, bool systemTables)
{
    list.Clear();
    list.AddStrings(Connection()->TableNames(systemTables, false));
}

void TDatabase::GetFieldNames(const QString& tableName, TStringList& list)
{
    list.Clear();
    for (const TDbColumnInfo& c : Connection()->TableColumns(tableName))
        list.Add(c.Name);
}

// Works on a copy of the list, so handlers that run during a close may register or remove
// datasets. A closed dataset stays registered and is closed again at no cost.
void TDatabase::CloseDataSets()
{
    for (TDBDataSet* ds : std::vector<TDBDataSet*>(FDataSets))
        ds->Close();
}

void TDatabase::AddDataSet(TDBDataSet* dataSet)
{
    if (std::find(FDataSets.begin(), FDataSets.end(), dataSet) == FDataSets.end())
        FDataSets.push_back(dataSet);
}

void TDatabase::RemoveDataSet(TDBDataSet* dataSet)
{
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), dataSet), FDataSets.end());
}

qint64 ExecuteSql(TDbConnection& connection, const QString& sql, const TParams* params)
{
    // A named object, not a temporary, because the lookup keeps a reference to the list it is
    // given and reads it while the statement runs.
    TParams empty;
    return connection.ExecuteText(sql, TDBDataSet::ParamLookup(params ? *params : empty));
}

// --- TDBDataSet -----------------------------------------------------------------------------------

struct TDBDataSet::PostCache {
    // Shares ownership, so the statements below cannot outlive their connection. Posts compare it
    // with the dataset's present connection and build the cache again when they differ.
    TDbConnectionPtr Connection;
    QString Table; // quoted
    // Slots of the columns in the WHERE clause, in the order of its marks. Statements bind the old
    // values in this same order.
    std::vector<int> KeySlots;
    std::vector<QString> Columns; // quoted, per slot (empty: not written)
    std::vector<TFieldType> Types;
    // The slot that receives the number the engine gave a new record, if it is still Null after
    // the insert (-1: none).
    int AutoIncSlot = -1;
    // The slot of the engine's row identity of a table without a key (-1: none).
    int RowIdSlot = -1;
    // One statement per set of columns written, under the key made by MaskKey, because records
    // that fill different columns need different SQL.
    QHash<QByteArray, TDbStatementPtr> Inserts;
    QHash<QByteArray, TDbStatementPtr> Updates;
    // The same for tables of up to 64 columns, keyed by a bit per column.
    QHash<quint64, TDbStatementPtr> SmallInserts;
    // With columns 0 and 3 changed the key is 1 + 8 = 9.
    QHash<quint64, TDbStatementPtr> SmallUpdates;
    // One statement is enough for deletes: its text depends on the table and the key, not on the
    // record.
    TDbStatementPtr Delete;
    // Kept between posts so that its memory is used again; InternalPost clears it at the start.
    std::vector<int> Chosen; // scratch: the columns of the statement being run
    std::vector<int> Checked; // columns besides the key whose old values an update must find (where-all)
    // Belongs to Checked only, whose columns stay the same from post to post.
    TDbStatementPtr CheckSelect; // the statement that reads them again
    bool WhereAll = false;   // KeySlots are all the columns; the row is found by their old values
    // The condition that finds the record being written (its key, or all its old values).
    QString Where() const
    {
        // A key column gives "Id"=? and several are joined by AND. Without a key each column is
        // compared with IS, since = finds no row where the old value is Null and IS does.
        QStringList parts;
        for (int k : KeySlots)
            parts << Columns[size_t(k)] + (WhereAll ? QStringLiteral(" IS ?") : QStringLiteral("=?"));
        if (!WhereAll)
            return parts.join(QStringLiteral(" AND "));
        // Two rows may hold the same values in every column. The inner select picks one of them by
        // its row identity, so one row is written and not all its twins.
        const QString row = Connection->RowIdentity();
        return QStringLiteral("%3 = (SELECT %3 FROM %1 WHERE %2 LIMIT 1)").arg(Table, parts.join(QStringLiteral(" AND ")), row);
    }
};

namespace {

// What the values of a column of no declared type make of it.
struct TFoundType {
    // With Size this is what a refresh compares: if new values would give another type, the kept
    // definitions no longer fit.
    TFieldType Type = ftUnknown;
    int Size = 0;
    bool operator==(const TFoundType&) const = default;
};

} // namespace

struct TDBDataSet::TDefinitionsSource {
    // Records what the definitions were made from, so that a refresh of the same statement can
    // keep the definitions and their fields instead of making them again. The SQL must match
    // exactly.
    QString Sql;
    // Compared as an address and not owned.
    const TDbConnection* Connection = nullptr;
    // The columns as the engine described them, and the types their values were read as.
    std::vector<TDbColumnInfo> Columns;
    // One type per column, handed to ReadSlots when the definitions are kept.
    std::vector<TFieldType> ReadTypes;
    // The columns of no declared type, with the type their values gave them.
    std::vector<std::pair<int, TFoundType>> Found;
    // The fields bound to the definitions, in their order, and the number of definitions.
    std::vector<const TField*> Fields;
    int DefCount = 0;
    // The caller derived what it needs from the definitions (DefinitionsComplete).
    bool Complete = false;
};

TDBDataSet::TDBDataSet(TComponent* owner)
    : TDataSet(owner)
{
}

// Derived classes close themselves in their own destructors, because once this one runs their
// overrides are no longer reached. The Close here serves a dataset that is still open. Errors are
// swallowed, as a destructor must not throw.
TDBDataSet::~TDBDataSet()
{
    try {
        if (Active())
            Close();
    } catch (...) {
    }
    FPostCache.reset();
    if (FDatabase)
        FDatabase->RemoveDataSet(this);
}

// Allowed only while closed. The link to the old database is dropped, and the next open finds the
// new one by name.
void TDBDataSet::SetDatabaseName(const QString& name)
{
    if (name == FDatabaseName)
        return;
    CheckInactive();
    if (FDatabase)
        FDatabase->RemoveDataSet(this);
    FDatabase = nullptr;
    FDatabaseName = name;
}

// Unlike SetDatabaseName there is no shortcut for an unchanged value: the dataset must be inactive
// for any call.
void TDBDataSet::SetSessionName(const QString& name)
{
    CheckInactive();
    if (FDatabase)
        FDatabase->RemoveDataSet(this);
    FDatabase = nullptr;
    FSessionName = name;
}

// A session name that is not registered falls back to the current session; none is created for it.
TSession* TDBDataSet::DBSession() const
{
    if (FSessionName.isEmpty())
        return ::Session();
    if (TSession* s = Sessions()->FindSession(FSessionName))
        return s;
    return ::Session();
}

// Gives the linked database, or else looks the name up in the session. It neither creates nor
// opens one, so null is possible; OpenDatabase does the rest.
TDatabase* TDBDataSet::Database() const
{
    if (FDatabase)
        return FDatabase;
    if (FDatabaseName.isEmpty())
        return nullptr;
    return DBSession()->FindDatabase(FDatabaseName);
}

// Finds, or lets the session make, the database, opens it and registers this dataset with it. The
// registration lets the database close its datasets and tell them of the end of a transaction.
TDatabase* TDBDataSet::OpenDatabase()
{
    if (FDatabaseName.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Missing DatabaseName property").arg(DisplayNameForErrors()));
    TDatabase* db = Database();
    if (!db)
        db = DBSession()->OpenDatabase(FDatabaseName);
    else
        db->Open();
    // The link is changed only after the open succeeded, so a failure leaves the dataset
    // registered where it was.
    if (db != FDatabase) {
        if (FDatabase)
            FDatabase->RemoveDataSet(this);
        FDatabase = db;
        db->AddDataSet(this);
    }
    return db;
}

TDbConnection& TDBDataSet::EngineConnection()
{
    // The connection already found and open (the common case of every post).
    if (FDatabase && FDatabase->Connected() && FDatabase->DatabaseName().compare(FDatabaseName, Qt::CaseInsensitive) == 0)
        return *FDatabase->Connection();
    return *OpenDatabase()->Connection();
}

// An empty update table marks a result that cannot be written. SetUpdateTarget sets it and keeps
// the reason for it.
bool TDBDataSet::CanModify() const
{
    return TDataSet::CanModify() && !FUpdateTable.isEmpty();
}

// The program's own ReadOnly setting is reported before any reason found at open.
QString TDBDataSet::ReadOnlyReason() const
{
    if (TDataSet::ReadOnly())
        return QStringLiteral("ReadOnly is set");
    return FReadOnlyReason;
}

QString TDBDataSet::DisplayNameForErrors() const
{
    return Name().isEmpty() ? QStringLiteral("DataSet") : Name();
}

// The returned function holds the list by reference, so the list must outlive it. It also
// remembers its place in the list, and each copy of it goes on with its own place.
TDbParamLookup TDBDataSet::ParamLookup(const TParams& params)
{
    // A statement asks for its parameters mostly in the order of the text that made the list (which
    // names each value once), so the one after the last found is tried first; a statement of many
    // rows binds in one pass.
    return [&params, next = 0](const QString& name, Variant& value, TFieldType& type) mutable {
        // Different lengths rule a name out at once, and equal spelling is tried before the slower
        // comparison without case.
        const auto matches = [&](const TParam* candidate) {
            return candidate->Name().size() == name.size()
                   && (candidate->Name() == name || candidate->Name().compare(name, Qt::CaseInsensitive) == 0);
        };
        TParam* p = nullptr;
        // For a list A, B, C asked in that order, each name is found with one comparison while
        // next goes 0, 1, 2, 3. Asked for C first, the list is searched from the start and next
        // becomes 3; a request for A then searches from the start again.
        if (next < params.Count() && matches(params.Items(next)))
            p = params.Items(next++);
        else
            for (int i = 0; i < params.Count(); ++i)
                if (matches(params.Items(i))) {
                    p = params.Items(i);
                    next = i + 1;
                    break;
                }
        // Value and type are left untouched when the name is unknown; the false result tells the
        // engine so.
        if (!p)
            return false;
        value = p->Value();
        type = p->DataType();
        return true;
    };
}

// Sets where posts and deletes go. An empty table makes the dataset read-only, and the reason is
// kept for that case only. An empty key list with a table means that records are found by their
// old values.
void TDBDataSet::SetUpdateTarget(const QString& table, const QStringList& keyColumns, const QString& reason)
{
    FUpdateSchema.clear();
    FUpdateTable = table;
    // "arch.Orders" is parted into schema "arch" and table "Orders", so that each part is quoted
    // by itself later. A name without a dot has no schema.
    const int dot = table.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        FUpdateSchema = table.left(dot);
        FUpdateTable = table.mid(dot + 1);
    }
    FKeyColumns = keyColumns;
    FReadOnlyReason = table.isEmpty() ? reason : QString();
    // The cached statements contain the old table and key columns.
    FPostCache.reset();
}

// In doubt the answer is yes: a database no longer connected, or a stamp the engine cannot give
// (negative), counts as changed. An inactive dataset has no rows to be out of date.
bool TDBDataSet::DataChangedSinceLoad()
{
    if (!Active())
        return false;
    TDatabase* db = Database();
    if (!db || !db->Connected())
        return true;
    TDbConnection& conn = *db->Connection();
    const qint64 local = LocalChangeStamp(conn);
    const qint64 external = ExternalChangeStamp(conn, true);
    return local < 0 || external < 0 || local != FLoadedLocal || external != FLoadedExternal;
}

// Tries to take over one record written by another dataset on the same table instead of reading
// all rows again. It refuses unless that write is the one difference between the rows held here
// and the database.
bool TDBDataSet::TakeInWrite(const TDBDataSet& writer, const std::vector<Variant>* before, bool deleted)
{
    if (!Active() || !writer.Active() || FUpdateTable.isEmpty() || FUpdateTable.compare(writer.FUpdateTable, Qt::CaseInsensitive) != 0
        || FUpdateSchema.compare(writer.FUpdateSchema, Qt::CaseInsensitive) != 0)
        return false;
    TDatabase* db = Database();
    if (!db || db != writer.Database() || !db->Connected())
        return false;
    TDbConnection& conn = *db->Connection();
    const qint64 local = LocalChangeStamp(conn);
    // The stamps must join without a gap. Rows loaded at 10 and a write that went from 10 to 11
    // fit if the stamp is 11 now. At 12 another write came after it, and the record alone would
    // not bring these rows up to date.
    if (local < 0 || FLoadedLocal < 0 || FLoadedLocal != writer.FWriteLocalBefore || local != writer.FWriteLocalAfter
        || FLoadedExternal != ExternalChangeStamp(conn, false))
        return false;
    if (!TDataSet::TakeInWrite(writer, before, deleted))
        return false;
    // Moves the loaded stamp to the present one and records the same step as this dataset's own,
    // so the next write can be taken over in turn.
    NoteWrite(conn, FLoadedLocal);
    return true;
}

// To be called after each write with the stamp read before it. The pair before and after is what
// TakeInWrite of another dataset checks.
void TDBDataSet::NoteWrite(TDbConnection& conn, qint64 localBefore)
{
    FWriteLocalBefore = localBefore;
    FWriteLocalAfter = LocalChangeStamp(conn);
    // The loaded stamp moves on only if the rows were current before the write. If they were
    // loaded at 10 and the write began at 12, it stays at 10, and DataChangedSinceLoad still
    // reports the foreign change.
    if (localBefore >= 0 && localBefore == FLoadedLocal)
        FLoadedLocal = LocalChangeStamp(conn);
    // A rollback would undo this write while the record here still shows it; TransactionEnded
    // reads the flag.
    if (conn.InTransaction())
        FWrittenInTransaction = true;
}

// A refresh is needed only when a rollback undid something this dataset wrote. The flag is cleared
// after a commit too, or a later rollback would refresh without need.
void TDBDataSet::TransactionEnded(bool rolledBack)
{
    const bool written = FWrittenInTransaction;
    FWrittenInTransaction = false;
    if (rolledBack && written)
        MarkRefreshPending();
}

namespace {

// The field definitions of a result's columns: columns of the same name are told apart as the dataset
// layer does (Name, Name_1, ...); a column read from a table keeps where it comes from.
void DefineColumns(TFieldDefs& defs, const std::vector<TDbColumnInfo>& columns)
{
    defs.Clear();
    // The names given and their hashes (FoldedNameHash), compared only where the hashes meet.
    QStringList used;
    std::vector<size_t> usedHashes;
    used.reserve(qsizetype(columns.size()));
    usedHashes.reserve(columns.size());
    // A hash of 0 on either side decides nothing, so the names themselves are compared then.
    // Different hashes other than 0 rule a name out without touching its text.
    const auto isUsed = [&](const QString& name) {
        const size_t h = FoldedNameHash(name);
        for (qsizetype j = 0; j < used.size(); ++j)
            if ((h == 0 || usedHashes[size_t(j)] == 0 || usedHashes[size_t(j)] == h) && used.at(j).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const TDbColumnInfo& c : columns) {
        QString name = c.Name;
        // Three columns called Id become Id, Id_1 and Id_2: for the third, Id and Id_1 are taken,
        // so k goes to 2. The suffix is added to the original name, not to one that already has a
        // number.
        if (isUsed(name)) {
            int k = 1;
            while (isUsed(QStringLiteral("%1_%2").arg(c.Name).arg(k)))
                ++k;
            name = QStringLiteral("%1_%2").arg(c.Name).arg(k);
        }
        used << name;
        usedHashes.push_back(FoldedNameHash(name));
        TFieldDef* def = defs.Add(name, c.FieldType, c.Size, false);
        if (!c.TableName.isEmpty()) {
            // The origin is the table's own column, not the name given in the query: "Orders.Id",
            // or "arch.Orders.Id" for a table of another schema. The schema "main" is left out.
            // FindUpdateTarget parts this text again at its last dot.
            const bool attached = !c.SchemaName.isEmpty() && c.SchemaName != QLatin1String("main");
            def->Origin = (attached ? c.SchemaName + QLatin1Char('.') : QString()) + c.TableName + QLatin1Char('.') + c.OriginName;
        }
    }
}

// Whether the engine describes a column as it did before.
bool SameColumn(const TDbColumnInfo& a, const TDbColumnInfo& b)
{
    // Compares the cheap members first. The origin counts as well as the type, since the update
    // target was derived from it.
    return a.FieldType == b.FieldType && a.Size == b.Size && a.Name == b.Name && a.DeclType == b.DeclType && a.TableName == b.TableName
           && a.OriginName == b.OriginName && a.SchemaName == b.SchemaName;
}

// A column of no declared type takes the type of its values: text when any is text (a memo past 255
// characters), else binary data, numbers, whole numbers or flags; text when every value is Null.
TFoundType FoundType(const TDataSetPrivate& d, int i)
{
    // Looks at every record once. The values 1 and 2.5 give ftFloat, 1 and "abc" give text, and a
    // column without any value becomes ftString of size 255.
    bool anyDouble = false, anyInt = false, anyLong = false, anyText = false, anyBool = false, anyBytes = false;
    int maxLen = 0;
    for (const auto& r : d.Records) {
        const TSlot& v = r->Slots()[i];
        switch (v.Kind) {
        case TSlotKind::Double: anyDouble = true; break;
        case TSlotKind::Int: anyInt = true; break;
        case TSlotKind::Long:
            // A 64-bit slot does not by itself make the column ftLargeint. 42 held as Long still
            // gives ftInteger; 3000000000 is past INT_MAX and gives ftLargeint.
            anyInt = true;
            anyLong = anyLong || v.I < INT_MIN || v.I > INT_MAX;
            break;
        case TSlotKind::Latin1:
            anyText = true;
            maxLen = std::max(maxLen, int(v.Len));
            break;
        case TSlotKind::Utf8:
            anyText = true;
            // UTF-8 takes up to four bytes a character, so the text is decoded to count its
            // characters. Latin-1 has one byte each and its Len serves directly.
            maxLen = std::max(maxLen, int(SlotText(v).size()));
            break;
        case TSlotKind::Bool: anyBool = true; break;
        case TSlotKind::Bytes: anyBytes = true; break;
        case TSlotKind::Boxed:
            if (v.V->typeId() == QMetaType::QString) {
                anyText = true;
                maxLen = std::max(maxLen, int(v.V->toString().size()));
            } else if (v.V->typeId() == QMetaType::QByteArray) {
                anyBytes = true;
            }
            break;
        default: break;
        }
    }
    // The order of these tests is the precedence: one text makes the whole column text, whatever
    // the other values are.
    if (anyText)
        return maxLen > 255 ? TFoundType{ftMemo, 0} : TFoundType{ftString, 255};
    if (anyBytes)
        return {ftBlob, 0};
    if (anyDouble)
        return {ftFloat, 0};
    if (anyInt)
        return {anyLong ? ftLargeint : ftInteger, 0};
    if (anyBool)
        return {ftBoolean, 0};
    return {ftString, 255};
}

// The values of a column found to hold text, each as text.
void ValuesAsText(TDataSetPrivate& d, int i)
{
    // Run after a column was found to be text but some of its values are numbers or flags, so that
    // all slots agree with the column's type. Nulls stay Null.
    for (const auto& r : d.Records) {
        TSlot& v = r->Slots()[i];
        if (!v.IsNull() && !v.IsText())
            SlotAssignPooled(v, ConvertToFieldType(SlotToVariant(v), ftString), d.Pool);
    }
}

} // namespace

// Tells whether a refresh may keep definitions and fields. The cheap tests come first; the
// columns, which the engine must describe, come last.
bool TDBDataSet::KeepsDefinitions(TDbCursor& cursor, const QString& sql, const TDbConnection& conn) const
{
    const TDefinitionsSource* source = FDefsSource.get();
    if (!source || !source->Complete || source->Connection != &conn || source->Sql != sql)
        return false;
    // The same definitions and fields as the load made (none added or removed since).
    const TFields& fields = const_cast<TDBDataSet*>(this)->Fields();
    // The program may have added or removed definitions or fields since the load, and the stored
    // column types would then not fit.
    if (source->DefCount != const_cast<TDBDataSet*>(this)->FieldDefs().Count() || size_t(fields.Count()) != source->Fields.size())
        return false;
    size_t k = 0;
    // Fields are compared by address and order. The stored pointers are not followed, so it does
    // not matter if a field has been deleted.
    for (const TField* f : fields)
        if (f != source->Fields[k++])
            return false;
    // The statement gives the same columns (a changed table's statement describes its new columns).
    const int n = cursor.ColumnCount();
    if (size_t(n) != source->Columns.size())
        return false;
    for (int i = 0; i < n; ++i)
        if (!SameColumn(cursor.Column(i), source->Columns[size_t(i)]))
            return false;
    return true;
}

// Must be called once the caller has finished with the definitions and fields; until then
// KeepsDefinitions refuses them. Without a source, as after a load that was given no SQL text, it
// does nothing.
void TDBDataSet::DefinitionsComplete()
{
    if (!FDefsSource)
        return;
    FDefsSource->Fields.assign(Fields().begin(), Fields().end());
    FDefsSource->DefCount = FieldDefs().Count();
    // The types a load reads the columns as now the fields are made: the columns' own, or their
    // fields' where the fields decide (LoadFromCursor).
    std::vector<TFieldType>& types = FDefsSource->ReadTypes;
    // Worked out here once, so that a refresh can take the types as they are instead of matching
    // fields to columns again.
    types.resize(FDefsSource->Columns.size());
    for (size_t i = 0; i < types.size(); ++i)
        types[i] = FDefsSource->Columns[i].FieldType;
    for (const TField* f : Fields()) {
        // FieldNo counts from 1, so field 1 belongs to column 0. A column of ftLargeint keeps its
        // type whatever its field says, the same rule as in LoadFromCursor.
        const int idx = f->FieldNo() - 1;
        if (f->FieldKind() == fkData && idx >= 0 && size_t(idx) < types.size() && types[size_t(idx)] != ftLargeint)
            types[size_t(idx)] = f->DataType();
    }
    FDefsSource->Complete = true;
}

// Makes the next refresh build definitions and fields afresh.
void TDBDataSet::ForgetDefinitions()
{
    FDefsSource.reset();
}

// Copies the cursor's rows into records. With defineFields the definitions come from the cursor;
// otherwise the caller has set them. With sql given they are remembered for the next refresh. The
// result is true when the earlier definitions and fields were kept, and the caller can then keep
// what it derived from them.
bool TDBDataSet::LoadFromCursor(TDbCursor& cursor, bool defineFields, bool oneRow, const QString* sql)
{
    TDbConnection& conn = EngineConnection();
    // Taken before the first row is read. A write that happens during the load then makes the rows
    // look changed, where a stamp taken afterwards would hide it.
    FLoadedLocal = LocalChangeStamp(conn);
    FLoadedExternal = ExternalChangeStamp(conn, false);
    const int n = cursor.ColumnCount();
    TFieldDefs& defs = FieldDefs();
    bool kept = false;
    if (defineFields) {
        // A refresh of the same statement whose columns are described as before keeps its definitions.
        kept = sql && FRefreshing && KeepsDefinitions(cursor, *sql, conn);
        if (!kept) {
            // Dropped before anything is defined, so a failure below leaves no source that
            // describes other definitions.
            FDefsSource.reset();
            std::vector<TDbColumnInfo> columns;
            columns.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                columns.push_back(cursor.Column(i));
            DefineColumns(defs, columns);
            if (sql) {
                FDefsSource = std::make_unique<TDefinitionsSource>();
                FDefsSource->Sql = *sql;
                FDefsSource->Connection = &conn;
                FDefsSource->Columns = std::move(columns);
            }
        }
    }
    // Slots: one per column, then the calculated and lookup fields.
    int calc = 0;
    // Fields that are not read from a column need slots of their own behind the columns: 5 columns
    // and 2 calculated fields make 7 slots, with the calculated ones at 5 and 6.
    for (TField* f : Fields())
        calc += f->FieldKind() != fkData ? 1 : 0;
    d->DataCount = defs.Count();
    d->SlotCount = d->DataCount + calc;
    std::vector<TFieldType> types;
    if (kept) {
        types = FDefsSource->ReadTypes;
    } else {
        types.resize(size_t(d->DataCount));
        for (int i = 0; i < d->DataCount; ++i)
            types[size_t(i)] = defs.Items(i)->DataType;
        // Persistent fields decide the type their column is read as.
        const std::vector<size_t> defHashes = DefNameHashes(defs);
        for (TField* f : Fields()) {
            if (f->FieldKind() != fkData)
                continue;
            // A field without a column gives -1 and changes nothing. An ftLargeint column keeps
            // its type, so its values are read at full width.
            const int idx = DefIndexOf(defs, f->FieldName(), defHashes);
            if (idx >= 0 && types[size_t(idx)] != ftLargeint)
                types[size_t(idx)] = f->DataType();
        }
    }
    // Definitions and cursor can differ in number when the caller set the definitions, and reading
    // past either would go out of bounds.
    const int cols = std::min(n, d->DataCount);
    if (oneRow) {
        // The record's memory is its own, so that the pool can be used again for each row's texts.
        if (cursor.Next()) {
            // Only the first row is read here. InternalFetchNext later writes each further row
            // into this same record.
            TRecord* r = TRecord::Create(d->SlotCount);
            r->Serial = d->NextSerial++;
            cursor.ReadSlots(r->Slots(), types.data(), cols, d->Pool);
            d->Records.emplace_back(r);
        }
        // InternalFetchNext reads as many columns as this list has entries, so it is cut to those
        // actually read.
        types.resize(size_t(cols));
        FReadTypes = std::move(types);
    } else {
        while (cursor.Next()) {
            TRecord* r = d->NewRecord();
            cursor.ReadSlots(r->Slots(), types.data(), cols, d->Pool);
            d->Records.emplace_back(r);
        }
        // The list of a large result is held as long as the dataset is open: no room left over. The
        // rows are the dataset's own now, so the engine's cache of their pages is given back.
        d->Records.shrink_to_fit();
        // An estimate of rows times record size, without the texts in the pool. At 200 bytes a
        // record the limit of 16777216 bytes is reached with 83887 rows.
        if (d->Records.size() * TRecord::SizeFor(d->SlotCount) >= LargeResultBytes)
            EngineConnection().ReleaseCache();
    }
    if (kept) {
        // Kept definitions stand while the untyped columns' values give them the types they gave before.
        for (const auto& [i, found] : FDefsSource->Found)
            if (!(FoundType(*d, i) == found)) {
                // For example, the column held whole numbers at the first load and holds 2.5 now:
                // ftFloat is found where ftInteger was kept, so the definitions must be made
                // again.
                kept = false;
                break;
            }
        if (kept) {
            // The definitions stay but the rows are new, so their mixed values must be turned into
            // text as at the first load.
            for (const auto& [i, found] : FDefsSource->Found)
                if (IsStringType(found.Type))
                    ValuesAsText(*d, i);
            return true;
        }
        // Made again from the same columns, the rows read as they were.
        DefineColumns(defs, FDefsSource->Columns);
        // The source now describes definitions not yet finished; the caller completes them with
        // DefinitionsComplete.
        FDefsSource->Complete = false;
    }
    // Columns of no declared type take the type of their values.
    if (FDefsSource)
        FDefsSource->Found.clear();
    for (int i = 0; i < d->DataCount; ++i) {
        TFieldDef* def = defs.Items(i);
        if (def->DataType != ftUnknown)
            continue;
        // This can be decided only now that the rows are in memory, since the engine declared no
        // type for the column.
        const TFoundType found = FoundType(*d, i);
        def->DataType = found.Type;
        if (IsStringType(found.Type)) {
            def->Size = found.Size;
            ValuesAsText(*d, i);
        }
        if (FDefsSource)
            FDefsSource->Found.emplace_back(i, found);
    }
    // Comes last, when each definition has its final type and size, because the fields are made
    // from them.
    CreateFields();
    return false;
}

// The post cache and the cursor of a one-row query both hold on to the engine, so they are let go
// with the rows. The definitions' source goes too: closing and opening again defines from scratch,
// while a refresh does not pass through here.
void TDBDataSet::InternalClose()
{
    FPostCache.reset();
    FReading.reset();
    FDefsSource.reset();
}

// Takes over the cursor after a one-row load, whose first row is already in the record. Further
// rows come through InternalFetchNext.
void TDBDataSet::KeepReading(TDbCursorPtr cursor)
{
    if (d->Records.empty())
        return; // no rows: nothing more to read
    FReading = std::move(cursor);
    SetReadingForward(true);
}

// Reads the next row over the one record held. False means the end: the cursor is released and the
// record keeps the last row.
bool TDBDataSet::InternalFetchNext()
{
    if (!FReading)
        return false;
    if (!FReading->Next()) {
        FReading.reset();
        return false;
    }
    TRecord* r = d->Records.front().get();
    TSlot* values = r->Slots();
    // The old values are released while the pool memory they may refer to is still theirs, and
    // before ReadSlots writes over them. This covers the calculated slots too.
    for (int i = 0; i < int(r->Count); ++i)
        SlotRelease(values[i]);
    // Without this the texts of every row read would pile up in the pool. It is possible because
    // the record itself does not live there.
    d->Pool.Rewind();
    FReading->ReadSlots(values, FReadTypes.data(), int(FReadTypes.size()), d->Pool);
    // The record object is the same, so the new serial is what tells this row from the one before.
    r->Serial = d->NextSerial++;
    return true;
}

void TDBDataSet::DoAfterClose()
{
    TDataSet::DoAfterClose();
}

void TDBDataSet::InternalRefresh()
{
    // Kinds reload their rows themselves (TTable and TQuery override InternalOpen); a reload runs the
    // open again on the same fields.
    ClearRecords();
    // Lets LoadFromCursor know that kept definitions may be used. The old value comes back even if
    // opening throws.
    const QScopedValueRollback refreshing(FRefreshing, true);
    InternalOpen();
}

namespace {

// Two bytes a column, low byte first: columns 3 and 300 give 03 00 2C 01. The columns come in
// rising order, so the same set makes the same key. Used for tables of more than 64 columns, where
// one bit a column no longer fits.
QByteArray MaskKey(const std::vector<int>& chosen)
{
    QByteArray key;
    key.reserve(int(chosen.size() * 2));
    for (int s : chosen) {
        key.append(char(s & 0xff));
        key.append(char((s >> 8) & 0xff));
    }
    return key;
}

} // namespace

namespace {

// Binds a stored value as Bind binds its Variant, without making one for numbers and texts.
void BindSlot(TDbStatement& st, int index, const TSlot& v, TFieldType type)
{
    // The direct calls cover the cases where the slot's kind suits the column's type. Every other
    // pairing goes through Bind with a Variant, which converts by the type.
    switch (v.Kind) {
    case TSlotKind::Null: st.BindNull(index); return;
    case TSlotKind::Int:
    case TSlotKind::Long:
        // True is written as -1, so a flag held as 1 is stored as -1. For number and date columns
        // a whole value is passed as a double: 5 goes as 5.0.
        if (type == ftBoolean)
            st.BindInt64(index, v.I != 0 ? -1 : 0);
        else if (IsFloatType(type) || IsDateTimeType(type))
            st.BindDouble(index, double(v.I));
        else if (IsIntegerType(type) || type == ftUnknown)
            st.BindInt64(index, v.I);
        else
            st.Bind(index, SlotToVariant(v), type);
        return;
    case TSlotKind::Double:
        if (IsFloatType(type) || IsDateTimeType(type) || type == ftUnknown)
            st.BindDouble(index, v.D);
        else
            st.Bind(index, SlotToVariant(v), type);
        return;
    case TSlotKind::Latin1:
    case TSlotKind::Utf8:
        if (IsStringType(type) || type == ftUnknown)
            st.BindUtf8(index, SlotBytes(v), v.Len);
        else
            st.Bind(index, SlotToVariant(v), type);
        return;
    case TSlotKind::Boxed: st.Bind(index, *v.V, type); return;
    default: st.Bind(index, SlotToVariant(v), type); return;
    }
}

// Which kind of value a slot holds, to tell a changed value from the same value held otherwise.
int SlotFamily(const TSlot& v)
{
    // InternalPost uses this beside the comparison of values: replacing the number 5 by the text
    // "5" is a change to be written even where the two compare as equal. Int, Long and Double are
    // one family, so 5 and 5.0 are not told apart here.
    switch (v.Kind) {
    case TSlotKind::Int:
    case TSlotKind::Long:
    case TSlotKind::Double: return 1;
    case TSlotKind::Bool: return 2;
    case TSlotKind::Latin1:
    case TSlotKind::Utf8: return 3;
    case TSlotKind::Bytes: return 4;
    case TSlotKind::Boxed:
        switch (v.V->typeId()) {
        case QMetaType::QString: return 3;
        case QMetaType::QByteArray: return 4;
        case QMetaType::Bool: return 2;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double: return 1;
        // Type numbers are moved past the families 1 to 4, so a date, say, matches neither of them
        // nor a value of another type.
        default: return 100 + v.V->typeId();
        }
    default: return 0;
    }
}

} // namespace

// Works out once, for the present update target, which slots are written, which find the record
// and which are compared. InternalPost and InternalDelete call it when there is no cache or the
// connection is another one.
void TDBDataSet::PreparePostCache()
{
    TDbConnection& conn = EngineConnection();
    FPostCache = std::make_unique<PostCache>();
    FPostCache->Connection = OpenDatabase()->ConnectionPtr();
    FPostCache->Table = FUpdateSchema.isEmpty() ? conn.QuoteIdentifier(FUpdateTable)
                                                : conn.QuoteIdentifier(FUpdateSchema) + QLatin1Char('.') + conn.QuoteIdentifier(FUpdateTable);
    const TFieldDefs& defs = FieldDefs();
    for (int i = 0; i < defs.Count(); ++i) {
        // A definition without a target, such as an expression or a column of a joined table, gets
        // an empty name and is left out of every statement.
        const QString target = i < FTargets.size() ? FTargets[i] : QString();
        FPostCache->Columns.push_back(target.isEmpty() ? QString() : conn.QuoteIdentifier(target));
        FPostCache->Types.push_back(defs.Items(i)->DataType);
        if (!target.isEmpty() && defs.Items(i)->DataType == ftAutoInc)
            FPostCache->AutoIncSlot = i;
        // The hidden column of a table without a key: its value may move with each write, and
        // NoteRowIdentity keeps it current.
        if (!target.isEmpty() && target == conn.RowIdentity())
            FPostCache->RowIdSlot = i;
    }
    for (const QString& k : FKeyColumns) {
        // The key values are bound from the record's slots, so a key column that was not loaded
        // would leave the record impossible to find.
        int slot = -1;
        for (int i = 0; i < FTargets.size() && slot < 0; ++i)
            if (FTargets[i].compare(k, Qt::CaseInsensitive) == 0)
                slot = i;
        if (slot < 0)
            throw EDatabaseError(QStringLiteral("%1: The key column '%2' of table '%3' is not among the columns")
                                     .arg(DisplayNameForErrors(), k, FUpdateTable));
        FPostCache->KeySlots.push_back(slot);
    }
    // Without a key, a record is found by all its original values (binary data left out).
    FPostCache->WhereAll = FPostCache->KeySlots.empty();
    // All comparable columns take the place of the key. Binary columns are left out of the
    // condition, as they are from Checked below.
    if (FPostCache->WhereAll)
        for (int i = 0; i < int(FPostCache->Columns.size()); ++i)
            if (!FPostCache->Columns[size_t(i)].isEmpty() && !IsBlobType(FPostCache->Types[size_t(i)])
                && FPostCache->Types[size_t(i)] != ftBytes && FPostCache->Types[size_t(i)] != ftVarBytes)
                FPostCache->KeySlots.push_back(i);
    // The old values an update compares besides the key: every column that can be compared.
    if (!FPostCache->WhereAll && FUpdateMode == upWhereAll)
        for (int i = 0; i < int(FPostCache->Columns.size()); ++i)
            if (!FPostCache->Columns[size_t(i)].isEmpty() && !IsBlobType(FPostCache->Types[size_t(i)])
                && FPostCache->Types[size_t(i)] != ftBytes && FPostCache->Types[size_t(i)] != ftVarBytes
                && std::find(FPostCache->KeySlots.begin(), FPostCache->KeySlots.end(), i) == FPostCache->KeySlots.end())
                FPostCache->Checked.push_back(i);
    // A single whole-number key that the database numbers itself.
    if (FPostCache->AutoIncSlot < 0 && FPostCache->KeySlots.size() == 1 && !FPostCache->WhereAll) {
        // After an insert that left this key Null, InternalPost puts the engine's last inserted
        // number here. A key of two columns, or one that is not a whole number, does not qualify.
        const int ks = FPostCache->KeySlots.front();
        if (IsIntegerType(FPostCache->Types[size_t(ks)]))
            FPostCache->AutoIncSlot = ks;
    }
}

// Chooses the columns whose stored values must still equal the old ones before an update. Nothing
// is checked when the condition compares all columns anyway, or when the mode asks for the key
// alone. The result is a reference: SameAsStored recognises pc.Checked by its address.
const std::vector<int>& TDBDataSet::UpdateChecks(const PostCache& pc, const std::vector<int>& chosen) const
{
    static const std::vector<int> none;
    if (pc.WhereAll || FUpdateMode == upWhereKeyOnly)
        return none;
    if (FUpdateMode == upWhereChanged) {
        // Used again at each call on the same thread, so the result is good until the next call.
        // With key Id and changes in Name and a binary Photo, only Name is checked: the key is in
        // the condition already, and binary data is not compared.
        static thread_local std::vector<int> changed;
        changed.clear();
        for (int c : chosen)
            if (!IsBlobType(pc.Types[size_t(c)]) && pc.Types[size_t(c)] != ftBytes && pc.Types[size_t(c)] != ftVarBytes
                && std::find(pc.KeySlots.begin(), pc.KeySlots.end(), c) == pc.KeySlots.end())
                changed.push_back(c);
        return changed;
    }
    return pc.Checked;
}

// Reads the record's stored values by its key and compares them with those this dataset read.
// False means that another program changed or deleted it. The caller must keep the read and the
// following write in one transaction.
bool TDBDataSet::SameAsStored(PostCache& pc, const std::vector<int>& checks, const TSlot* old)
{
    TDbConnection& conn = *pc.Connection;
    // The changed columns differ from post to post, so their statement is prepared each time and
    // not kept.
    const bool all = &checks == &pc.Checked; // the same columns at every post: the statement is kept
    TDbStatementPtr st = all ? pc.CheckSelect : TDbStatementPtr();
    if (!st) {
        QStringList cols;
        for (int c : checks)
            cols << pc.Columns[size_t(c)];
        // The engine adds its own clause for locking the row, if it has one, so that it stays
        // unchanged between this read and the update.
        st = conn.Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4").arg(cols.join(QLatin1Char(',')), pc.Table, pc.Where(), conn.LockRowsClause()));
        if (all)
            pc.CheckSelect = st;
    }
    int p = 0;
    for (int k : pc.KeySlots)
        BindSlot(*st, p++, old[k], pc.Types[size_t(k)]);
    bool same = true;
    try {
        if (!st->Step()) {
            same = false; // deleted
        } else {
            // Holds the text of the values read, and ends with this block once they are compared.
            TRecordPool pool;
            for (size_t i = 0; i < checks.size() && same; ++i) {
                const int c = checks[i];
                const TFieldType type = pc.Types[size_t(c)];
                TSlot now{};
                SlotAssignPooled(now, st->Value(int(i), type), pool);
                const bool oldNull = old[c].IsNull(), nowNull = now.IsNull();
                // Null equals Null, and Null differs from any value. CompareSlots is asked only
                // when both sides hold something.
                same = oldNull == nowNull && (oldNull || CompareSlots(old[c], now, type, false) == 0);
                SlotRelease(now);
            }
        }
    } catch (...) {
        // The statement may be kept for the next post, so it must be left ready for use even when
        // the step failed.
        st->Reset();
        throw;
    }
    st->Reset();
    return same;
}

// Brings an edited record up to the stored state without losing the user's input. If Name was "A"
// and Qty 1, the user typed Qty 5 and another program stored Name "B", the old values become B and
// 1 and the edit becomes B and 5. False means that no edit is running, the result is read-only or
// the record was not found.
bool TDBDataSet::RereadKeepingEdits()
{
    if (State() != dsEdit || FUpdateTable.isEmpty())
        return false;
    TDbConnection& conn = EngineConnection();
    if (!FPostCache || FPostCache->Connection.get() != &conn)
        PreparePostCache();
    PostCache& pc = *FPostCache;
    TRecord* stored = d->CurrentRecord();
    TSlot* edited = EditSlots();
    if (!stored || !edited)
        return false;
    // Both lists grow together: the value at position c of the row belongs to slot columnSlots[c],
    // since columns without a target are not selected.
    QStringList cols;
    std::vector<int> columnSlots;
    for (size_t i = 0; i < pc.Columns.size(); ++i)
        if (!pc.Columns[i].isEmpty()) {
            cols << pc.Columns[i];
            columnSlots.push_back(int(i));
        }
    if (cols.isEmpty())
        return false;
    TDbStatementPtr st = conn.Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(QLatin1Char(',')), pc.Table, pc.Where()));
    int p = 0;
    // The old values find the record, so they are bound before the loop below replaces them.
    for (int k : pc.KeySlots)
        BindSlot(*st, p++, stored->Slots()[k], pc.Types[size_t(k)]);
    try {
        if (!st->Step()) {
            st->Reset();
            return false;
        }
        for (size_t c = 0; c < columnSlots.size(); ++c) {
            const int i = columnSlots[c];
            // The stored side takes each new value, so a following post compares with what the
            // database holds now. The edit takes it only where the user changed nothing.
            const Variant value = st->Value(int(c), pc.Types[size_t(i)]);
            SlotAssign(stored->Slots()[i], value);
            if (!FieldChanged(i + 1))
                SlotAssign(edited[i], value);
        }
    } catch (...) {
        st->Reset();
        throw;
    }
    st->Reset();
    DataEvent(deRecordChange);
    return true;
}

void TDBDataSet::SetUpdateMode(TUpdateMode mode)
{
    FUpdateMode = mode;
    FPostCache.reset(); // the statements find records another way
}

// Writes the edit buffer as an insert of the columns that hold a value or an update of those that
// changed. The statement for each set of columns is prepared once and kept. An update that finds
// no matching record throws ERecordChanged.
void TDBDataSet::InternalPost(bool inserting)
{
    if (FUpdateTable.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset%2")
                                 .arg(DisplayNameForErrors(), FReadOnlyReason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(FReadOnlyReason)));
    TDbConnection& conn = EngineConnection();
    if (!FPostCache || FPostCache->Connection.get() != &conn)
        PreparePostCache();
    PostCache& pc = *FPostCache;
    TSlot* values = EditSlots();
    // Read before the statement runs; NoteWrite needs it to tell this write from others.
    const qint64 localBefore = LocalChangeStamp(conn);
    const int count = int(pc.Columns.size());
    std::vector<int>& chosen = pc.Chosen;
    chosen.clear();
    // Valid for up to 64 columns, since shifting a 64-bit number by 64 or more is undefined.
    // Callers use MaskKey above that.
    auto bits = [&] {
        quint64 m = 0;
        for (int c : chosen)
            m |= quint64(1) << c;
        return m;
    };
    if (inserting) {
        // A Null column is not named in the insert, so the database's own default or counter fills
        // it.
        for (int i = 0; i < count; ++i)
            if (!pc.Columns[size_t(i)].isEmpty() && !values[i].IsNull())
                chosen.push_back(i);
        const bool small = count <= 64;
        const quint64 smallKey = small ? bits() : 0;
        const QByteArray key = small ? QByteArray() : MaskKey(chosen);
        TDbStatementPtr st = small ? pc.SmallInserts.value(smallKey) : pc.Inserts.value(key);
        if (!st) {
            QString sql;
            if (chosen.empty()) {
                // Reached when the new record holds no value at all; an insert with empty lists is
                // not valid SQL.
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(pc.Table);
            } else {
                QStringList cols, marks;
                for (int s : chosen) {
                    cols << pc.Columns[size_t(s)];
                    marks << QStringLiteral("?");
                }
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(pc.Table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            }
            st = conn.Prepare(sql);
            if (small)
                pc.SmallInserts.insert(smallKey, st);
            else
                pc.Inserts.insert(key, st);
        }
        for (size_t i = 0; i < chosen.size(); ++i)
            BindSlot(*st, int(i), values[chosen[i]], pc.Types[size_t(chosen[i])]);
        // Every parameter of the statement is bound again for the next record.
        try {
            st->Step();
        } catch (...) {
            st->Reset();
            throw;
        }
        st->Reset();
        // The values the engine stored are taken into the record before the counter is looked at,
        // so the last inserted number is used only if the slot is still Null after them.
        NoteRowIdentity(pc, values);
        NoteServerFilledValues(pc, values);
        if (pc.AutoIncSlot >= 0 && values[pc.AutoIncSlot].IsNull()) {
            const qint64 id = conn.LastInsertId();
            // The last argument is false only for a number within int range in a column other than
            // ftLargeint: 42 gives false there, 3000000000 gives true.
            SlotSetInt(values[pc.AutoIncSlot], id,
                       !(id >= INT_MIN && id <= INT_MAX && pc.Types[size_t(pc.AutoIncSlot)] != ftLargeint));
        }
        NoteWrite(conn, localBefore);
        return;
    }
    // The record as it was read. It shows what changed, and it supplies the old values that find
    // the record.
    const TSlot* old = CurrentSlots();
    for (int i = 0; i < count; ++i) {
        if (pc.Columns[size_t(i)].isEmpty() || !FieldChanged(i + 1))
            continue;
        const bool on = old[i].IsNull(), nn = values[i].IsNull();
        if (on && nn)
            continue;
        // A field that was touched but ends with its old value is not written. A change to or from
        // Null counts, and so does the same value held as another kind.
        if (on != nn || CompareSlots(old[i], values[i], pc.Types[size_t(i)], false) != 0
            || SlotFamily(old[i]) != SlotFamily(values[i]))
            chosen.push_back(i);
    }
    // Nothing differs, so no statement runs, no conflict is looked for and the stamps stay as they
    // are.
    if (chosen.empty())
        return;
    const bool small = count <= 64;
    const quint64 smallKey = small ? bits() : 0;
    const QByteArray key = small ? QByteArray() : MaskKey(chosen);
    TDbStatementPtr st = small ? pc.SmallUpdates.value(smallKey) : pc.Updates.value(key);
    if (!st) {
        QStringList sets;
        for (int s : chosen)
            sets << pc.Columns[size_t(s)] + QStringLiteral("=?");
        st = conn.Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(pc.Table, sets.join(QLatin1Char(',')), pc.Where()));
        if (small)
            pc.SmallUpdates.insert(smallKey, st);
        else
            pc.Updates.insert(key, st);
    }
    // The marks run on through both parts: in UPDATE T SET "Name"=?,"Qty"=? WHERE "Id"=? the new
    // values take 0 and 1 and the old Id takes 2. As the old key is bound, the key itself can be
    // changed.
    int p = 0;
    for (int s : chosen)
        BindSlot(*st, p++, values[s], pc.Types[size_t(s)]);
    for (int k : pc.KeySlots)
        BindSlot(*st, p++, old[k], pc.Types[size_t(k)]);
    // The record is read again and compared with what this dataset read, and written, in one step
    // of the engine: a change another program made meanwhile is not written over.
    const std::vector<int>& checks = UpdateChecks(pc, chosen);
    // Inside a transaction the file's write lock is held already; otherwise a savepoint makes the
    // read and the write one step.
    const bool guarded = !checks.empty() && !conn.InTransaction();
    // Outside a transaction a savepoint begins one in SQLite, and its release commits it.
    if (guarded)
        conn.Execute(QStringLiteral("SAVEPOINT tav_post"));
    qint64 rows = 0;
    try {
        // A difference found leaves rows at 0 and skips the update. The savepoint is still
        // released below, and the error is thrown after that.
        if (!checks.empty() && !SameAsStored(pc, checks, old))
            rows = 0;
        else {
            try {
                st->Step();
                rows = st->RowsAffected();
            } catch (...) {
                st->Reset();
                throw;
            }
            st->Reset();
        }
        if (guarded)
            conn.Execute(QStringLiteral("RELEASE tav_post"));
    } catch (...) {
        if (guarded) {
            // ROLLBACK TO undoes the work but leaves the savepoint standing; RELEASE removes it.
            // Errors here are swallowed so that the caller sees the one that started this.
            try {
                conn.Execute(QStringLiteral("ROLLBACK TO tav_post"));
                conn.Execute(QStringLiteral("RELEASE tav_post"));
            } catch (...) {
            }
        }
        throw;
    }
    // Either the comparison failed or the condition found no row, as when another program deleted
    // the record or changed its key.
    if (rows == 0)
        throw ERecordChanged(QStringLiteral("%1: Record changed by another user").arg(DisplayNameForErrors()));
    NoteRowIdentity(pc, values);
    NoteWrite(conn, localBefore);
}

void TDBDataSet::NoteServerFilledValues(PostCache& pc, TSlot* values)
{
    // The record holds what the engine stored in the columns the insert left to it, so that the record
    // as read back is the record as written (a later edit compares it with the stored one).
    const QStringList filled = pc.Connection->ServerFilledColumns();
    for (int f = 0; f < filled.size(); ++f) {
        // The value goes to the first slot of that column that is still Null; a value the user
        // gave is not replaced.
        for (size_t i = 0; i < pc.Columns.size(); ++i) {
            // Columns are kept quoted for the statements while the engine gives plain names, so
            // the quotes are cut off before comparing.
            QString column = pc.Columns[i];
            if (column.size() >= 2 && column.startsWith(QLatin1Char('"')) && column.endsWith(QLatin1Char('"')))
                column = column.mid(1, column.size() - 2);
            if (column.compare(filled[f], Qt::CaseInsensitive) != 0 || !values[i].IsNull())
                continue;
            const Variant value = pc.Connection->ServerFilledValue(f, pc.Types[i]);
            if (!VarIsNull(value))
                SlotAssign(values[i], value);
            break;
        }
    }
}

void TDBDataSet::NoteRowIdentity(PostCache& pc, TSlot* values)
{
    // An engine whose row identity moves when the row is written gives the new one.
    if (pc.RowIdSlot < 0)
        return;
    // Without the new identity the next update or delete of this record would look for the old one
    // and miss it. Null leaves the slot as it is.
    const Variant identity = pc.Connection->RowIdentityOfLastWrite();
    if (!VarIsNull(identity))
        SlotAssign(values[pc.RowIdSlot], identity);
}

// The record is found by its old key values, or by all its old values if there is no key. The
// update mode plays no part, and the number of rows removed is not looked at, so a record that is
// already gone raises no error.
void TDBDataSet::InternalDelete()
{
    if (FUpdateTable.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset%2")
                                 .arg(DisplayNameForErrors(), FReadOnlyReason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(FReadOnlyReason)));
    // The statement cache is built by a post; a delete may come first.
    if (!FPostCache || FPostCache->Connection.get() != &EngineConnection())
        PreparePostCache();
    PostCache& pc = *FPostCache;
    TDbConnection& conn = *pc.Connection;
    const TSlot* old = CurrentSlots();
    if (!pc.Delete)
        pc.Delete = conn.Prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(pc.Table, pc.Where()));
    TDbStatementPtr st = pc.Delete;
    // As in InternalPost, read before the write so that the dataset can move its own stamp on.
    const qint64 localBefore = LocalChangeStamp(conn);
    int p = 0;
    for (int k : pc.KeySlots)
        BindSlot(*st, p++, old[k], pc.Types[size_t(k)]);
    try {
        st->Step();
    } catch (...) {
        st->Reset();
        throw;
    }
    st->Reset();
    NoteWrite(conn, localBefore);
}

// --- TTable ---------------------------------------------------------------------------------------

namespace {

} // namespace

TTable::TTable(TComponent* owner)
    : TDBDataSet(owner)
    , FIndexDefs(std::make_unique<TIndexDefs>(this))
{
}

TTable::~TTable()
{
    try {
        if (Active())
            Close();
    } catch (...) {
    }
}

QString TTable::DisplayNameForErrors() const
{
    if (!Name().isEmpty())
        return Name();
    return FTableName.isEmpty() ? QStringLiteral("Table") : FTableName;
}

// The definitions of fields and indexes described the old table, so they are cleared with the
// name. Allowed only while closed.
void TTable::SetTableName(const QString& name)
{
    if (name == FTableName)
        return;
    CheckInactive();
    FTableName = name;
    FieldDefs().Clear();
    FIndexDefs->Clear();
}

// IndexName and IndexFieldNames exclude each other: setting one to a value clears the other, while
// setting it to empty leaves the other alone. An open table is sorted again at once.
void TTable::SetIndexName(const QString& name)
{
    FIndexName = name;
    if (!name.isEmpty())
        FIndexFieldNames.clear();
    if (Active())
        ApplyOrder();
}

void TTable::SetIndexFieldNames(const QString& names)
{
    FIndexFieldNames = names;
    if (!names.isEmpty())
        FIndexName.clear();
    if (Active())
        ApplyOrder();
}

TIndexDefs& TTable::IndexDefs()
{
    return *FIndexDefs;
}

void TTable::GetIndexNames(TStringList& list)
{
    UpdateIndexDefsList();
    list.Clear();
    for (int i = 0; i < FIndexDefs->Count(); ++i)
        list.Add(FIndexDefs->Items(i)->Name);
}

void TTable::UpdateIndexDefs()
{
    UpdateIndexDefsList();
}

// Reads the indexes from the database again, replacing the list. Without a table name the list
// stays as it is.
void TTable::UpdateIndexDefsList()
{
    if (FTableName.isEmpty())
        return;
    TDbConnection& conn = EngineConnection();
    FIndexDefs->Clear();
    for (const TDbIndexInfo& ii : conn.TableIndexes(FTableName)) {
        TIndexOptions o = 0;
        if (ii.Primary)
            o |= ixPrimary;
        if (ii.Unique)
            o |= ixUnique;
        o |= ixCaseInsensitive;
        // The option says that all fields run downwards. For an index on A;B with only B
        // descending it stays off, and DescFields holds "B".
        if (!ii.DescendingFields.isEmpty() && ii.DescendingFields.size() == ii.Fields.size())
            o |= ixDescending;
        TIndexDef* def = FIndexDefs->Add(ii.Name, ii.Fields.join(QLatin1Char(';')), o);
        def->DescFields = ii.DescendingFields.join(QLatin1Char(';'));
    }
}

// Builds the statement in the bracketed dialect that ExecuteText takes. Name ByName, fields
// "Last;First", ixUnique and descending "First" on table T give CREATE UNIQUE INDEX [ByName] ON
// [T] ([Last], [First] DESC). A primary index is created as unique too.
void TTable::AddIndex(const QString& name, const QString& fields, TIndexOptions options, const QString& descFields)
{
    if (FTableName.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Missing TableName property").arg(DisplayNameForErrors()));
    const QStringList names = SplitFieldNames(fields);
    if (name.trimmed().isEmpty() || names.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: An index needs a name and fields").arg(DisplayNameForErrors()));
    const QStringList down = SplitFieldNames(descFields);
    // A closing bracket inside a name would end the quoting early, so it is removed.
    auto bracket = [](const QString& n) { return QLatin1Char('[') + QString(n).remove(QLatin1Char(']')) + QLatin1Char(']'); };
    QStringList cols;
    for (const QString& f : names)
        cols << bracket(f) + (((options & ixDescending) || down.contains(f, Qt::CaseInsensitive)) ? QStringLiteral(" DESC") : QString());
    QString text = QStringLiteral("CREATE ") + ((options & (ixUnique | ixPrimary)) ? QStringLiteral("UNIQUE ") : QString())
                   + QStringLiteral("INDEX ") + bracket(name) + QStringLiteral(" ON ") + bracket(FTableName) + QStringLiteral(" (")
                   + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (options & ixPrimary)
        text += QStringLiteral(" WITH PRIMARY");
    EngineConnection().ExecuteText(text);
    // The new index is listed at once, so IndexName can be set to it.
    UpdateIndexDefsList();
}

void TTable::DeleteIndex(const QString& name)
{
    if (FTableName.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Missing TableName property").arg(DisplayNameForErrors()));
    auto bracket = [](const QString& n) { return QLatin1Char('[') + QString(n).remove(QLatin1Char(']')) + QLatin1Char(']'); };
    EngineConnection().ExecuteText(QStringLiteral("DROP INDEX ") + bracket(name) + QStringLiteral(" ON ") + bracket(FTableName));
    UpdateIndexDefsList();
}

// The fields the rows are ordered by: IndexFieldNames if set, else the fields of the index named
// by IndexName. An empty list means no order, and an unknown index name throws. It reads
// FIndexDefs as last filled, which is why InternalOpen refreshes them first.
QStringList TTable::OrderFields(bool* caseInsensitive) const
{
    if (caseInsensitive)
        *caseInsensitive = true;
    if (!FIndexFieldNames.isEmpty())
        return SplitFieldNames(FIndexFieldNames);
    if (!FIndexName.isEmpty()) {
        for (int i = 0; i < FIndexDefs->Count(); ++i)
            if (FIndexDefs->Items(i)->Name.compare(FIndexName, Qt::CaseInsensitive) == 0)
                return SplitFieldNames(FIndexDefs->Items(i)->Fields);
        // The primary key is also known by the engine's name for it.
        if (FIndexName.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0)
            for (int i = 0; i < FIndexDefs->Count(); ++i)
                if (FIndexDefs->Items(i)->Options & ixPrimary)
                    return SplitFieldNames(FIndexDefs->Items(i)->Fields);
        throw EDatabaseError(QStringLiteral("%1: Index '%2' not found").arg(DisplayNameForErrors(), FIndexName));
    }
    return {};
}

// Runs parallel to OrderFields: entry i tells whether field i goes downwards. The list can be
// empty or shorter, which means ascending, so callers test the index before they read it.
QList<bool> TTable::OrderDescending() const
{
    QList<bool> down;
    if (!FIndexFieldNames.isEmpty() || FIndexName.isEmpty())
        return down;
    const TIndexDef* def = nullptr;
    for (int i = 0; i < FIndexDefs->Count() && !def; ++i)
        if (FIndexDefs->Items(i)->Name.compare(FIndexName, Qt::CaseInsensitive) == 0)
            def = FIndexDefs->Items(i);
    if (!def)
        return down;
    const QStringList descFields = SplitFieldNames(def->DescFields);
    for (const QString& f : SplitFieldNames(def->Fields))
        down << ((def->Options & ixDescending) || descFields.contains(f, Qt::CaseInsensitive));
    return down;
}

int TTable::IndexFieldCount() const
{
    return int(OrderFields().size());
}

// Null for an index out of range, and for an order field that the table does not have.
TField* TTable::IndexFields(int index) const
{
    const QStringList f = OrderFields();
    return index >= 0 && index < f.size() ? FindField(f[index]) : nullptr;
}

// Defines one field per table column and, at the same index in FTargets, the column it is written
// to. The two lists must stay in step, because PreparePostCache pairs them by position.
void TTable::InternalInitFieldDefs()
{
    if (FTableName.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Missing TableName property").arg(DisplayNameForErrors()));
    TDbConnection& conn = EngineConnection();
    if (!conn.TableExists(FTableName)) {
        TDBError e;
        e.Kind = TDbErrorKind::NotFound;
        e.NativeError = 3078;
        e.Message = QStringLiteral("Table '%1' does not exist").arg(FTableName);
        throw EDBEngineError(e.Message, {e});
    }
    const QStringList keys = conn.KeyColumns(FTableName);
    TFieldDefs& defs = FieldDefs();
    defs.Clear();
    FTargets.clear();
    const std::vector<TDbColumnInfo> columns = conn.TableColumns(FTableName);
    for (const TDbColumnInfo& c : columns) {
        // A field is required if the database would refuse Null and would not fill the column
        // itself. Defaults, counters and a single whole-number primary key are filled by the
        // engine, so they may stay empty.
        TFieldDef* def = defs.Add(c.Name, c.FieldType == ftUnknown ? ftString : c.FieldType, c.Size,
                                  c.NotNull && !c.HasDefault && !c.AutoIncrement && !(c.PrimaryKey && IsIntegerType(c.FieldType) && keys.size() == 1));
        if (def->DataType == ftString && def->Size == 0)
            def->Size = 255;
        def->DefaultValue = c.DefaultValue;
        def->Origin = FTableName + QLatin1Char('.') + c.Name;
        def->InKey = keys.contains(c.Name, Qt::CaseInsensitive);
        FTargets << c.Name;
    }
    // A table without a key is written by the engine's own row identity, kept in a hidden column.
    FRowIdentity = keys.isEmpty() && !conn.IsView(FTableName);
    // Added last, matching the SELECT in InternalOpen, which asks for the row identity after all
    // the columns.
    if (FRowIdentity) {
        TFieldDef* def = defs.Add(conn.RowIdentity(), conn.RowIdentityType(), 0, false);
        def->Attributes = faHiddenCol;
        def->InKey = true;
        FTargets << conn.RowIdentity();
    }
}

// The steps depend on each other: the definitions decide whether the row identity is needed, the
// index list must be current before the order is asked for, and the update target must stand
// before anything is posted.
void TTable::InternalOpen()
{
    InternalInitFieldDefs();
    UpdateIndexDefsList();
    TDbConnection& conn = EngineConnection();
    const QStringList keys = conn.KeyColumns(FTableName);
    // Three cases: a table without a key is written by its row identity, a view has neither and is
    // read-only, and any other table is written by its key columns.
    if (FRowIdentity)
        SetUpdateTarget(FTableName, {conn.RowIdentity()}, QString());
    else if (keys.isEmpty())
        SetUpdateTarget(QString(), {}, QStringLiteral("'%1' is a query, not a table").arg(FTableName));
    else
        SetUpdateTarget(FTableName, keys, QString());
    // For a table T without a key this asks for all columns followed by the row identity, the
    // order in which the definitions were made.
    QString sql = QStringLiteral("SELECT *%2 FROM %1").arg(conn.QuoteIdentifier(FTableName), FRowIdentity ? QStringLiteral(", ") + conn.RowIdentity() : QString());
    const QStringList order = OrderFields();
    const QList<bool> down = OrderDescending();
    if (!order.isEmpty()) {
        QStringList cols;
        // The direction and the placing of Nulls are given per field, so the engine's order agrees
        // with the one the dataset is told below.
        for (int i = 0; i < order.size(); ++i)
            cols << conn.QuoteIdentifier(order[i]) + (i < down.size() && down[i] ? QStringLiteral(" DESC") : QString())
                    + conn.NullsOrder(i < down.size() && down[i]);
        sql += QStringLiteral(" ORDER BY ") + cols.join(QLatin1Char(','));
    }
    TStatementCursor cursor(conn.Prepare(sql));
    // No definitions are made from the cursor: InternalInitFieldDefs has set them from the table,
    // with defaults and keys.
    LoadFromCursor(cursor, false);
    SetRecordOrder(order, true, down);
    ApplyMasterLink();
}

// Sorts the rows already in memory instead of reading them again. With no order fields the rows
// stay where they are.
void TTable::ApplyOrder()
{
    CheckBrowseMode();
    bool ci = true;
    const QStringList fields = OrderFields(&ci);
    const QList<bool> down = OrderDescending();
    if (!fields.isEmpty())
        SortRecords(fields, ci, down);
    SetRecordOrder(fields, ci, down);
    ApplyMasterLink();
}

// Ties the leading fields of the present order to the master's fields. With master field CustNo
// and the order CustNo;OrderNo the detail field is CustNo. If the order has fewer fields than the
// master list, fields of the master's names are used.
void TTable::ApplyMasterLink()
{
    if (!FMasterSource || FMasterFields.isEmpty()) {
        // With empty arguments an existing link is taken away, so clearing either property is
        // enough to end it.
        SetMasterLink(nullptr, QString(), QString());
        return;
    }
    const QStringList master = SplitFieldNames(FMasterFields);
    QStringList detail = OrderFields();
    if (detail.size() < master.size())
        detail = master;
    detail = detail.mid(0, master.size());
    SetMasterLink(FMasterSource, FMasterFields, detail.join(QLatin1Char(';')));
}

void TTable::SetMasterSource(TDataSource* source)
{
    FMasterSource = source;
    if (Active())
        ApplyMasterLink();
}

void TTable::SetMasterFields(const QString& fields)
{
    FMasterFields = fields;
    if (Active())
        ApplyMasterLink();
}

bool TTable::Exists()
{
    return !FTableName.isEmpty() && EngineConnection().TableExists(FTableName);
}

namespace {

// Gives the column type in the embedded engine's form; CreateTable adapts it for others. The
// counter's text includes PRIMARY KEY, so no other key can stand beside it. A text without a size
// gets 255.
QString DeclTypeOf(const TFieldDef& def, bool& counter)
{
    counter = false;
    switch (def.DataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString: return QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(def.Size > 0 ? def.Size : 255);
    case ftGuid: return QStringLiteral("GUID");
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob: return QStringLiteral("LONGTEXT COLLATE NOCASE");
    case ftSmallint:
    case ftWord: return QStringLiteral("SMALLINT");
    case ftInteger: return QStringLiteral("INTEGER");
    case ftLargeint: return QStringLiteral("BIGINT");
    case ftAutoInc: counter = true; return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ftCurrency: return QStringLiteral("CURRENCY");
    case ftFloat:
    case ftBCD:
    case ftFMTBcd: return QStringLiteral("DOUBLE");
    case ftDate: return QStringLiteral("DATE");
    case ftTime: return QStringLiteral("TIME");
    case ftDateTime:
    case ftTimeStamp: return QStringLiteral("DATETIME");
    case ftBoolean: return QStringLiteral("BIT");
    default: return QStringLiteral("BLOB");
    }
}

} // namespace

// Puts together all the SQL before it touches the database, so an error in the definitions leaves
// an existing table of that name alone. Secondary indexes follow the table, since they need it to
// exist.
void TTable::CreateTable()
{
    CheckInactive();
    if (FTableName.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Missing TableName property").arg(DisplayNameForErrors()));
    TDbConnection& conn = EngineConnection();
    const TFieldDefs& defs = FieldDefs();
    if (defs.Count() == 0)
        throw EDatabaseError(QStringLiteral("%1: No fields defined").arg(DisplayNameForErrors()));
    // An engine other than the embedded one is given the definitions in the system's dialect, which it
    // translates as it does every text.
    const bool dialect = conn.EngineName() != QLatin1String("SQLite");
    const auto name = [&](const QString& n) { return dialect ? QLatin1Char('[') + n + QLatin1Char(']') : conn.QuoteIdentifier(n); };
    const auto run = [&](const QString& sql) {
        if (dialect)
            conn.ExecuteText(sql);
        else
            conn.Execute(sql);
    };
    QStringList cols;
    bool hasCounter = false;
    for (int i = 0; i < defs.Count(); ++i) {
        const TFieldDef& def = *defs.Items(i);
        bool counter = false;
        QString type = DeclTypeOf(def, counter);
        // The counter has its own word in the dialect, and the collation is not part of it.
        if (dialect)
            type = counter ? QStringLiteral("COUNTER") : type.remove(QStringLiteral(" COLLATE NOCASE"));
        QString text = name(def.Name) + QLatin1Char(' ') + type;
        // Each counter would declare the primary key, and a table has one.
        if (counter && hasCounter)
            throw EDatabaseError(QStringLiteral("%1: A table holds one counter").arg(DisplayNameForErrors()));
        hasCounter = hasCounter || counter;
        if (def.Required && !counter)
            text += QStringLiteral(" NOT NULL");
        if (!def.DefaultValue.isEmpty() && !counter) {
            // Text that reads as a number goes in bare and all else is quoted: 5 gives DEFAULT 5
            // and new gives DEFAULT 'new'. The dialect gets the value in parentheses.
            bool numeric = false;
            def.DefaultValue.toDouble(&numeric);
            const QString value = numeric ? def.DefaultValue : QuotedStr(def.DefaultValue);
            text += QStringLiteral(" DEFAULT ") + (dialect ? QLatin1Char('(') + value + QLatin1Char(')') : value);
        }
        cols << text;
    }
    QStringList afterwards;
    for (int i = 0; i < FIndexDefs->Count(); ++i) {
        const TIndexDef& ix = *FIndexDefs->Items(i);
        const QStringList fields = SplitFieldNames(ix.Fields);
        QStringList quoted;
        for (const QString& f : fields)
            quoted << name(f) + ((ix.Options & ixDescending) ? QStringLiteral(" DESC") : QString());
        if (ix.Options & ixPrimary) {
            // The counter's type already made it the primary key, so an index on that column alone
            // adds nothing and is skipped.
            if (hasCounter && fields.size() == 1 && defs.IndexOf(fields[0]) >= 0 && defs.Find(fields[0])->DataType == ftAutoInc)
                continue;
            if (hasCounter)
                throw EDatabaseError(QStringLiteral("%1: A table with a counter has the counter as its primary key").arg(DisplayNameForErrors()));
            cols << QStringLiteral("PRIMARY KEY (%1)").arg(quoted.join(QLatin1Char(',')));
        } else {
            // An index without a name gets its position in the list as one.
            const QString index = ix.Name.isEmpty() ? QString::number(i) : ix.Name;
            afterwards << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                              .arg((ix.Options & ixUnique) ? QStringLiteral("UNIQUE ") : QString(),
                                   // index names belong to their table: "<Table>.<Index>" in the file
                                   dialect ? name(index) : conn.QuoteIdentifier(FTableName + QLatin1Char('.') + index),
                                   name(FTableName), quoted.join(QLatin1Char(',')));
        }
    }
    // A table of the same name is replaced, rows and all (never a stored query).
    if (conn.TableExists(FTableName)) {
        if (conn.IsView(FTableName))
            throw EDatabaseError(QStringLiteral("%1: '%2' is a query, not a table").arg(DisplayNameForErrors(), FTableName));
        conn.Execute(QStringLiteral("DROP TABLE %1").arg(conn.QuoteIdentifier(FTableName)));
    }
    run(QStringLiteral("CREATE TABLE %1 (%2)").arg(name(FTableName), cols.join(QStringLiteral(", "))));
    for (const QString& s : afterwards)
        run(s);
}

void TTable::DeleteTable()
{
    CheckInactive();
    TDbConnection& conn = EngineConnection();
    conn.Execute(QStringLiteral("DROP TABLE %1").arg(conn.QuoteIdentifier(FTableName)));
}

// Works on an open table too. The statement bypasses the records held here, so they are cleared
// and the view is rebuilt to match.
void TTable::EmptyTable()
{
    TDbConnection& conn = EngineConnection();
    conn.Execute(QStringLiteral("DELETE FROM %1").arg(conn.QuoteIdentifier(FTableName)));
    if (Active()) {
        ClearRecords();
        RebuildView();
    }
}

void TTable::RenameTable(const QString& newName)
{
    CheckInactive();
    TDbConnection& conn = EngineConnection();
    conn.Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(conn.QuoteIdentifier(FTableName), conn.QuoteIdentifier(newName)));
    // Set after the statement succeeded, so a failed rename leaves the old name in place.
    FTableName = newName;
}

// Fewer values than index fields search by the leading ones: on Last;First one value looks in Last
// only. A single value is passed by itself and several as a list. Surplus values are ignored.
bool TTable::FindKey(const QVariantList& values)
{
    const QStringList fields = OrderFields();
    if (fields.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No index is active").arg(DisplayNameForErrors()));
    const int n = std::min(int(values.size()), int(fields.size()));
    const QStringList used = fields.mid(0, n);
    QVariantList keys = values.mid(0, n);
    return Locate(used.join(QLatin1Char(';')), n == 1 ? keys[0] : Variant(keys), loCaseInsensitive);
}

// Goes to the first row whose order fields are equal to or greater than the values. With rows 10,
// 20, 30 the value 15 goes to record 2, and 40, greater than all, to the last, record 3. An empty
// table has no row to go to and the position stays.
void TTable::FindNearest(const QVariantList& values)
{
    CheckBrowseMode();
    const QStringList fields = OrderFields();
    if (fields.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No index is active").arg(DisplayNameForErrors()));
    const int n = std::min(int(values.size()), int(fields.size()));
    std::vector<TField*> fs;
    QVariantList keys;
    for (int i = 0; i < n; ++i) {
        fs.push_back(FieldByName(fields[i]));
        // Converted once here, so each row is compared with values of the field's own type.
        keys << ConvertToFieldType(values[i], fs.back()->DataType());
    }
    int target = RowCount() - 1;
    for (int row = 0; row < RowCount(); ++row) {
        int c = 0;
        // Fields are compared from left to right, and the first difference decides.
        for (int i = 0; i < n && c == 0; ++i)
            c = CompareFieldValues(RowValue(row, fs[size_t(i)]), keys[i], fs[size_t(i)]->DataType(), true);
        if (c >= 0) {
            target = row;
            break;
        }
    }
    if (target >= 0)
        SetRecNo(target + 1);
}

// The longer of the two lists sets how many leading index fields take part: a start of one value
// and an end of two use two fields.
void TTable::SetRange(const QVariantList& startValues, const QVariantList& endValues)
{
    CheckBrowseMode();
    const QStringList fields = OrderFields();
    const int n = std::min(int(fields.size()), int(std::max(startValues.size(), endValues.size())));
    SetRangeFilter(fields.mid(0, n), startValues, endValues);
}

void TTable::CancelRange()
{
    CheckBrowseMode();
    SetRangeFilter({}, {}, {});
}

// --- TQuery ---------------------------------------------------------------------------------------

TQuery::TQuery(TComponent* owner)
    : TDBDataSet(owner)
{
    // The list tells this object of each change of its lines. The handler holds this pointer, so
    // the destructor takes it away first.
    FSQL.OnChange = [this](TObject*) { SQLChanged(); };
}

TQuery::~TQuery()
{
    FSQL.OnChange = nullptr;
    try {
        if (Active())
            Close();
    } catch (...) {
    }
    // The master must not keep a link to a query that is going away.
    if (FDataSource)
        SetMasterLink(nullptr, QString(), QString());
}

QString TQuery::DisplayNameForErrors() const
{
    return Name().isEmpty() ? QStringLiteral("Query") : Name();
}

namespace {

// Whether the lines of the text joined again give the same text (no carriage return, no line break at
// its end): such a text can be kept whole until its lines are asked for.
bool KeptWhole(const QString& text)
{
    return !text.contains(QLatin1Char('\r')) && !text.endsWith(QLatin1Char('\n'));
}

} // namespace

// The text lives in one of three places: a function that has yet to make it, one whole string, or
// the list of lines. MakeText settles the first, and FLinesPending tells the other two apart.
QString TQuery::Text() const
{
    MakeText();
    if (FLinesPending)
        return FWholeText;
    return FSQL.ToQStringList().join(QLatin1Char('\n'));
}

void TQuery::SetSQLText(const QString& text)
{
    MakeText(); // the parameters of the text being replaced are taken first, as for any other
    if (KeptWhole(text)) {
        FWholeText = text;
        FLinesPending = true;
        SQLChanged();  // as the list's notice of the change would
        return;
    }
    // Cleared before the list is filled: the list's notice runs SQLChanged, which calls Text(),
    // and with the flag still set it would get the old whole text.
    FLinesPending = false;
    FWholeText = QString();
    FSQL.SetText(text);
}

// Sets a text that is made only when something asks for it. From outside it acts as a change of
// text at once: the query closes and is no longer prepared.
void TQuery::SetSQLTextLater(std::function<QString()> make)
{
    MakeText();
    // As SQLChanged: the query closes, the parameters of the text being replaced are taken first and
    // the new ones once the text is made.
    if (Active())
        Close();
    FPrepared = false;
    if (FParamCheck)
        UpdateParams();
    FWholeText = QString();
    // Marks the whole string as the place to look, though it is still empty. MakeText fills it, or
    // clears the flag if the text has to go to the lines.
    FLinesPending = true;
    FTextMaker = std::move(make);
    if (FParamCheck) {
        // The text to parse is not known yet. The flag below tells MakeText to supply it, so
        // asking for the parameters makes the text first.
        FParamsSQL = QString();
        FParamsPending = true;
        FParamsFromMadeText = true;
    }
}

void TQuery::MakeText() const
{
    if (!FTextMaker)
        return;
    // The function is taken out before it is called, so it runs once, and a call of Text() from
    // inside it does not start it again.
    const QString text = std::exchange(FTextMaker, nullptr)();
    // Kept as SetSQLText keeps it, without a notice of change: the text was set already.
    if (KeptWhole(text)) {
        FWholeText = text;
    } else {
        FLinesPending = false;
        SetLinesQuietly(text);
    }
    // Text() calls this method again, which returns at once because the function is gone by now.
    if (std::exchange(FParamsFromMadeText, false))
        FParamsSQL = Text();
}

// Must run before the list of lines is read or changed, since the text may so far exist only as
// one string.
void TQuery::TakeLines() const
{
    MakeText();
    if (!FLinesPending)
        return;
    FLinesPending = false;
    SetLinesQuietly(std::exchange(FWholeText, QString()));
}

void TQuery::SetLinesQuietly(const QString& text) const
{
    // Cutting a text already set into lines changes nothing: the list gives no notice of it.
    const TNotifyEvent onChange = std::exchange(FSQL.OnChange, nullptr);
    const auto restore = qScopeGuard([&] { FSQL.OnChange = onChange; });
    FSQL.SetText(text);
}

// The steps follow an order: the rows go first, then the parameters of the earlier text are taken
// from it, and only then does the new text wait for its turn. Parsing is put off until the
// parameters are asked for.
void TQuery::SQLChanged()
{
    if (Active())
        Close();
    FPrepared = false;
    if (FParamCheck) {
        UpdateParams();
        FParamsSQL = Text();
        FParamsPending = true;
    }
}

// Parses the waiting text, if there is one, and otherwise costs nothing. The mark is cleared
// before the parsing, so the same text is not parsed twice.
void TQuery::UpdateParams() const
{
    MakeText();
    if (!FParamsPending)
        return;
    FParamsPending = false;
    const QString sql = std::exchange(FParamsSQL, QString());
    FParams.ParseSQL(sql, true);
}

// A query that is its own master, directly or through others, is refused before anything is
// stored.
void TQuery::SetDataSource(TDataSource* source)
{
    if (source && source->IsLinkedTo(this))
        throw EDatabaseError(QStringLiteral("%1: Circular data link").arg(DisplayNameForErrors()));
    FDataSource = source;
    // A detail query follows its master by opening again, not by filtering.
    SetMasterLink(source, QString(), QString());
}

// Opens the database and sets the mark; the SQL itself is not sent to the engine until the query
// is opened or run.
void TQuery::Prepare()
{
    OpenDatabase();
    FPrepared = true;
}

void TQuery::UnPrepare()
{
    FPrepared = false;
}

// A parameter without a value of its own takes that of the master's field of the same name: an
// unbound CustNo gets the master's CustNo. This works on a copy, so Params() stays unbound and
// takes the next master record's value in turn.
TParams TQuery::EffectiveParams() const
{
    TParams params(Params());
    TDataSet* master = FDataSource ? FDataSource->DataSet() : nullptr;
    if (master && master->Active()) {
        for (int i = 0; i < params.Count(); ++i) {
            TParam* p = params.Items(i);
            if (p->Bound())
                continue;
            if (TField* f = master->FindField(p->Name()))
                p->AssignField(f);
        }
    }
    return params;
}

void TQuery::InternalInitFieldDefs()
{
    // The columns are known once the query has run.
    const bool wasEmpty = FieldDefs().Count() == 0;
    if (!wasEmpty)
        return;
    // The query is opened for its columns alone and no row is fetched. An untyped column is
    // therefore defined as text here, while LoadFromCursor can judge by the values.
    const TParams params = EffectiveParams();
    TDbCursorPtr cursor = EngineConnection().OpenQuery(Text(), ParamLookup(params));
    TFieldDefs& defs = FieldDefs();
    for (int i = 0; i < cursor->ColumnCount(); ++i) {
        const TDbColumnInfo c = cursor->Column(i);
        defs.Add(c.Name, c.FieldType == ftUnknown ? ftString : c.FieldType, c.Size, false);
    }
}

namespace {

// A column name as names compared without case match it: plain ASCII lowered directly, anything
// else case-folded.
QString FoldedName(const QString& name)
{
    // The loop writes into a copy, so on the first character outside ASCII the untouched original
    // can be folded as a whole. "CustNo" gives "custno".
    QString folded = name;
    QChar* c = folded.data();
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const char16_t u = c[i].unicode();
        if (u >= 0x80)
            return name.toCaseFolded();
        if (u >= 'A' && u <= 'Z')
            c[i] = QChar(char16_t(u + ('a' - 'A')));
    }
    return folded;
}

} // namespace

// Runs the text and loads its rows, then finds out what may be written. DefinitionsComplete comes
// last, since a refresh may keep the definitions only once the update target has been derived from
// them.
void TQuery::InternalOpen()
{
    if (Text().trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No SQL statement available").arg(DisplayNameForErrors()));
    TDbConnection& conn = EngineConnection();
    const TParams params = EffectiveParams();
    // The lookup refers to its list, so it is given this member and not the local copy, which is
    // gone when the cursor of a one-row query reads on.
    FLastParams = params;
    FLastSql = Text();
    TDbCursorPtr cursor = conn.OpenQuery(FLastSql, ParamLookup(FLastParams));
    // A unidirectional query holds one row at a time, unless something must see every row first.
    const bool oneRow = FUniDirectional && !FRequestLive && !Filtered() && !OnFilterRecord() && !FDataSource;
    const bool kept = LoadFromCursor(*cursor, true, oneRow, &FLastSql);
    if (oneRow)
        KeepReading(std::move(cursor));
    // Ends the statement before the connection is asked about tables and keys. If KeepReading took
    // the cursor, the pointer is empty already.
    cursor.reset();
    // Definitions kept by a refresh keep the update target found with them.
    if (!kept)
        FindUpdateTarget(conn);
    DefinitionsComplete();
}

// Finds the one table that edits of this result go to, and the column each definition is written
// to. Columns of other tables, expressions and repeated columns become read-only. If no table
// qualifies, the whole result is read-only and the reason is kept.
void TQuery::FindUpdateTarget(TDbConnection& conn)
{
    FLiveResult = false;
    FTargets.clear();
    TFieldDefs& defs = FieldDefs();
    // Each definition gets an entry, empty for not written, so that the positions match even when
    // this returns early.
    for (int i = 0; i < defs.Count(); ++i)
        FTargets << QString();
    if (!FRequestLive) {
        SetUpdateTarget(QString(), {}, QStringLiteral("the query's result is read-only (RequestLive is off)"));
        return;
    }
    // Each column's table and name, parted once at the last dot of its origin (no dot: no table).
    std::vector<QString> originTables(size_t(defs.Count())), originColumns(size_t(defs.Count()));
    for (int i = 0; i < defs.Count(); ++i) {
        const QString& origin = defs.Items(i)->Origin;
        // "arch.Orders.Id" gives table "arch.Orders" and column "Id": the last dot parts them, so
        // a schema stays with its table.
        const qsizetype dot = origin.lastIndexOf(QLatin1Char('.'));
        originTables[size_t(i)] = dot < 0 ? QString() : origin.left(dot);
        originColumns[size_t(i)] = dot < 0 ? origin : origin.mid(dot + 1);
    }
    // The base table: the first table of the result whose key columns are all among its columns.
    QStringList tables;
    for (int i = 0; i < defs.Count(); ++i) {
        if (defs.Items(i)->Origin.isEmpty())
            continue;
        const QString& table = originTables[size_t(i)];
        if (!tables.contains(table, Qt::CaseInsensitive))
            tables << table;
    }
    QString base;
    QStringList keys;
    // In a join that selects Orders.Id and Customers.Name, with the keys Orders.Id and
    // Customers.CustNo, Orders is taken: its key is among the columns, while that of Customers is
    // not.
    for (const QString& t : tables) {
        const QStringList k = conn.KeyColumns(t);
        if (k.isEmpty())
            continue;
        bool all = true;
        for (const QString& col : k) {
            bool present = false;
            for (int i = 0; i < defs.Count() && !present; ++i)
                present = originTables[size_t(i)].compare(t, Qt::CaseInsensitive) == 0
                          && originColumns[size_t(i)].compare(col, Qt::CaseInsensitive) == 0;
            all = all && present;
        }
        if (all) {
            base = t;
            keys = k;
            break;
        }
    }
    // One table without a key: its records are found by all their old values.
    if (base.isEmpty() && tables.size() == 1 && conn.KeyColumns(tables[0]).isEmpty() && !conn.IsView(tables[0]))
        base = tables[0];
    if (base.isEmpty()) {
        SetUpdateTarget(QString(), {},
                        tables.isEmpty() ? QStringLiteral("the query's columns come from no table")
                                         : QStringLiteral("the query holds no key of one base table"));
        return;
    }
    // The first column of each name of the base table is written; names are matched without case.
    QSet<QString> seen;
    for (int i = 0; i < defs.Count(); ++i) {
        TFieldDef* def = defs.Items(i);
        const QString& column = originColumns[size_t(i)];
        if (!def->Origin.isEmpty() && originTables[size_t(i)].compare(base, Qt::CaseInsensitive) == 0) {
            const QString folded = FoldedName(column);
            // A column selected twice is written through its first appearance; the second is
            // read-only, so a statement does not name the same column twice.
            if (!seen.contains(folded)) {
                FTargets[i] = column;
                seen.insert(folded);
                def->InKey = keys.contains(column, Qt::CaseInsensitive);
                continue;
            }
        }
        def->ReadOnly = true;
    }
    // The fields were created before the targets were known: mark the read-only ones now.
    for (TField* f : Fields()) {
        if (f->FieldKind() != fkData)
            continue;
        // FieldNo counts from 1 and definitions from 0.
        const TFieldDef* def = defs.Items(f->FieldNo() - 1);
        if (def->ReadOnly)
            f->SetReadOnly(true);
        f->SetKeyField(def->InKey);
    }
    // Defaults and counters of the base table's columns.
    const std::vector<TDbColumnInfo> baseColumns = conn.TableColumns(base);
    // Folded names make the match independent of case, and the map saves searching all the table's
    // columns for each definition.
    QHash<QString, size_t> baseColumnOf;
    for (size_t c = 0; c < baseColumns.size(); ++c)
        baseColumnOf.insert(FoldedName(baseColumns[c].Name), c);
    for (int i = 0; i < defs.Count(); ++i) {
        if (FTargets[i].isEmpty())
            continue;
        const auto found = baseColumnOf.constFind(FoldedName(FTargets[i]));
        if (found == baseColumnOf.constEnd())
            continue;
        const TDbColumnInfo& c = baseColumns[found.value()];
        // PreparePostCache looks for this type to know which slot receives the number of a new
        // record.
        if (c.AutoIncrement)
            defs.Items(i)->DataType = ftAutoInc;
        if (!c.DefaultValue.isEmpty()) {
            try {
                // A default the engine states as an expression may not convert to a value; the
                // field then simply has none here. A counter's default is converted as a whole
                // number.
                d->Defaults[size_t(i)] = ConvertToFieldType(c.DefaultValue, defs.Items(i)->DataType == ftAutoInc ? ftInteger : defs.Items(i)->DataType);
            } catch (const Exception&) {
            }
        }
    }
    // An empty key list reaches this point for a single table without a key, and PreparePostCache
    // then finds records by all their old values. The live mark is set last, so an error on the
    // way leaves the result read-only.
    SetUpdateTarget(base, keys, QString());
    FLiveResult = true;
}

// Runs the text as a command and keeps the number of rows it affected. The rows of an open result
// are not touched.
void TQuery::ExecSQL()
{
    const QString& text = Text();
    // Looks for any character other than white space without making a trimmed copy of what may be
    // a long text.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }))
        throw EDatabaseError(QStringLiteral("%1: No SQL statement available").arg(DisplayNameForErrors()));
    TDbConnection& conn = EngineConnection();
    TDataSet* master = FDataSource ? FDataSource->DataSet() : nullptr;
    if (!master || !master->Active()) {
        // Without a master the values are the query's own: no copy of them is made.
        FRowsAffected = conn.ExecuteText(Text(), ParamLookup(Params()));
        return;
    }
    // Held in a variable because the lookup refers to it for as long as the statement runs.
    const TParams params = EffectiveParams();
    FRowsAffected = conn.ExecuteText(Text(), ParamLookup(params));
}

bool TQuery::CanModify() const
{
    return FLiveResult && TDBDataSet::CanModify();
}

QString TQuery::ReadOnlyReason() const
{
    return TDBDataSet::ReadOnlyReason();
}

// The query follows its master by running again: closing and opening makes EffectiveParams read
// the master's new values. An edit in progress is settled through CheckBrowseMode before the rows
// go.
void TQuery::MasterChanged()
{
    if (!Active())
        return;
    if (State() == dsEdit || State() == dsInsert)
        CheckBrowseMode();
    // Keeps controls from showing the moment without rows. Each path out, also the one through an
    // exception, must call EnableControls once to balance it.
    DisableControls();
    try {
        Close();
        Open();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// --- TStoredProc ----------------------------------------------------------------------------------

TStoredProc::TStoredProc(TComponent* owner)
    : TDBDataSet(owner)
{
}

TStoredProc::~TStoredProc()
{
    try {
        if (Active())
            Close();
    } catch (...) {
    }
}

// The mark is cleared because the new name has not been looked up in the database yet.
void TStoredProc::SetStoredProcName(const QString& name)
{
    CheckInactive();
    FStoredProcName = name;
    FPrepared = false;
}

// Checks that the procedure exists as a stored query of the database. A number after a semicolon
// and the owner prefix are cut off first: "dbo.GetOrders;1" is looked up as "GetOrders". The
// property keeps the name as given, so InternalOpen cuts it again.
void TStoredProc::Prepare()
{
    TDbConnection& conn = EngineConnection();
    QString name = FStoredProcName;
    const int semicolon = name.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        name = name.left(semicolon);
    if (name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        name = name.mid(4);
    if (!conn.TableExists(name))
        throw EDatabaseError(QStringLiteral("%1: Stored procedure '%2' does not exist in the database")
                                 .arg(DisplayNameForErrors(), FStoredProcName));
    FPrepared = true;
}

// Reads the stored query like a table. No SQL text is passed to the load, so a refresh defines the
// columns afresh each time.
void TStoredProc::InternalOpen()
{
    Prepare();
    TDbConnection& conn = EngineConnection();
    QString name = FStoredProcName.section(QLatin1Char(';'), 0, 0);
    if (name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        name = name.mid(4);
    TDbStatementPtr st = conn.Prepare(QStringLiteral("SELECT * FROM %1").arg(conn.QuoteIdentifier(name)));
    TStatementCursor cursor(st);
    LoadFromCursor(cursor, true);
    // One empty target per column, made after the load because only then is the number of columns
    // known.
    FTargets.clear();
    for (int i = 0; i < FieldDefs().Count(); ++i)
        FTargets << QString();
    SetUpdateTarget(QString(), {}, QStringLiteral("a stored procedure's result is read-only"));
}

// Throws if the stored query does not exist, and otherwise changes nothing.
void TStoredProc::ExecProc()
{
    Prepare();
    // A stored query has nothing to run on its own; its records are read with Open.
}
