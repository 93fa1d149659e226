#include "tests/Support/FaultInjection.h"

#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Data/SqliteEngine.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QRegularExpression>
#include <atomic>
#include <csignal>
#include <QScopeGuard>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// The counters of the faults on SQLite files: kept in the process, so that a rollback of the statement
// (or of the transaction) that wrote a row leaves the row counted.
struct TFaultCounter {
    int Count = 0;
    int Nth = 1;
    int Times = 1;
};

std::mutex& CountersLock()
{
    static std::mutex lock;
    return lock;
}

std::map<int, TFaultCounter>& Counters()
{
    static std::map<int, TFaultCounter> counters;
    return counters;
}

// kx_fault(id, counts): counts the row when counts is not 0, and answers 1 when the row is to fail.
void FaultFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    const int id = sqlite3_value_int(args[0]);
    const bool counts = sqlite3_value_int(args[1]) != 0;
    std::lock_guard guard(CountersLock());
    const auto it = Counters().find(id);
    if (it == Counters().end() || !counts) {
        sqlite3_result_int(context, 0);
        return;
    }
    TFaultCounter& c = it->second;
    const int n = ++c.Count;
    sqlite3_result_int(context, n >= c.Nth && (c.Times == 0 || n < c.Nth + c.Times) ? 1 : 0);
}

// The rows the kill harness's triggers counted in this process, and the row at which it ends (0: none).
std::atomic<int> RowsOfProcess{0};
std::atomic<int> KillAtRowOfProcess{0};

// kx_row(): counts a row written; the row the process is to end at ends it at once, as a power cut would.
void RowFunction(sqlite3_context* context, int, sqlite3_value**)
{
    const int n = ++RowsOfProcess;
    if (KillAtRowOfProcess > 0 && n >= KillAtRowOfProcess)
        kill(getpid(), SIGKILL);
    sqlite3_result_int(context, 0);
}

// Every connection to a file registers the counting functions from now on (those open at once).
void RegisterFaultFunction()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    SetSqliteConnectionHook([](sqlite3* db) {
        sqlite3_create_function_v2(db, "kx_fault", 2, SQLITE_UTF8, nullptr, FaultFunction, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, "kx_row", 0, SQLITE_UTF8, nullptr, RowFunction, nullptr, nullptr, nullptr);
    });
}

int NextFaultId()
{
    static int id = 0;
    return ++id;
}

const char* Verb(TWriteKind kind)
{
    switch (kind) {
    case TWriteKind::Insert: return "INSERT";
    case TWriteKind::Update: return "UPDATE";
    case TWriteKind::Delete: return "DELETE";
    }
    return "INSERT";
}

QString Literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The condition in the server's SQL: the columns of NEW and OLD and bracketed names as the server
// spells them.
QString ServerCondition(const QString& when)
{
    static const QRegularExpression names(QStringLiteral("\\b(NEW|OLD)\\s*\\.\\s*(\\[([^\\]]+)\\]|(\\w+))|\\[([^\\]]+)\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype at = 0;
    for (auto it = names.globalMatch(when); it.hasNext();) {
        const auto m = it.next();
        out += when.mid(at, m.capturedStart() - at);
        if (m.capturedLength(1) > 0) {
            const QString column = m.capturedLength(3) > 0 ? m.captured(3) : m.captured(4);
            out += m.captured(1).toUpper() + QLatin1Char('.') + PgQuoteName(column);
        } else {
            out += PgQuoteName(m.captured(5));
        }
        at = m.capturedEnd();
    }
    return out + when.mid(at);
}

} // namespace

TInjectedFault::TInjectedFault(const QString& databaseName, TWriteFault fault) : FDatabaseName(databaseName), FFault(std::move(fault))
{
    Make();
}

TInjectedFault::TInjectedFault(TDbConnectionPtr connection, TWriteFault fault) : FConnection(std::move(connection)), FFault(std::move(fault))
{
    Make();
}

TInjectedFault::~TInjectedFault()
{
    try {
        Remove();
    } catch (...) {
        // The database went first (a server database dropped with the test's): nothing is left to remove.
    }
}

void TInjectedFault::WithConnection(const std::function<void(TDbConnection&)>& work) const
{
    if (FConnection) {
        work(*FConnection);
        return;
    }
    TDatabase* db = Session()->FindDatabase(FDatabaseName);
    const bool temporary = !db;
    const bool wasOpen = db && db->Connected();
    db = temporary ? Session()->OpenDatabase(FDatabaseName) : db;
    const auto close = qScopeGuard([&] {
        if (wasOpen)
            return;
        if (temporary)
            Session()->CloseDatabase(db);
        else
            db->Close();
    });
    work(*db->Connection());
}

// The trigger's objects are named by the process and the fault, so that two programs' faults on one
// server database stay apart.
void TInjectedFault::Make()
{
    if (FFault.Nth < 1 || FFault.Times < 0 || FFault.Table.isEmpty())
        throw Exception(QStringLiteral("An injected fault needs a table, a row from 1 on and a count of rows"));
    FId = NextFaultId();
    WithConnection([this](TDbConnection& c) { Make(c); });
}

void TInjectedFault::Make(TDbConnection& c)
{
    FServer = c.EngineName() != QLatin1String("SQLite");
    const QString name = QStringLiteral("kx_fault_%1_%2").arg(getpid()).arg(FId);
    const QString verb = QString::fromLatin1(Verb(FFault.Kind));
    if (!FServer) {
        RegisterFaultFunction();
        {
            std::lock_guard guard(CountersLock());
            Counters()[FId] = TFaultCounter{0, FFault.Nth, FFault.Times};
        }
        const QString counts = FFault.When.trimmed().isEmpty() ? QStringLiteral("1")
                                                               : QStringLiteral("CASE WHEN (%1) THEN 1 ELSE 0 END").arg(FFault.When);
        c.Execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON [%3] WHEN kx_fault(%4, %5) <> 0 BEGIN SELECT RAISE(ABORT, %6); END")
                      .arg(name, verb, FFault.Table, QString::number(FId), counts, Literal(FFault.Message)));
        FMade = true;
        return;
    }
    const QString last = FFault.Times == 0 ? QStringLiteral("true") : QStringLiteral("n < %1").arg(FFault.Nth + FFault.Times);
    c.Execute(QStringLiteral("CREATE SEQUENCE %1_n").arg(name));
    c.Execute(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $kx$DECLARE n bigint; BEGIN "
                             "n := nextval('%1_n'); "
                             "IF n >= %2 AND %3 THEN RAISE EXCEPTION USING MESSAGE = %4; END IF; "
                             "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END$kx$")
                  .arg(name, QString::number(FFault.Nth), last, Literal(FFault.Message)));
    const QString when = FFault.When.trimmed().isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(ServerCondition(FFault.When));
    c.Execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION %1()")
                  .arg(name, verb, PgQuoteName(FFault.Table), when));
    FMade = true;
}

int TInjectedFault::Counted() const
{
    if (!FServer) {
        std::lock_guard guard(CountersLock());
        const auto it = Counters().find(FId);
        return it == Counters().end() ? 0 : it->second.Count;
    }
    int n = 0;
    WithConnection([&](TDbConnection& c) {
        TDbStatementPtr st = c.Prepare(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM kx_fault_%1_%2_n").arg(getpid()).arg(FId));
        n = st->Step() ? int(st->Value(0).toLongLong()) : 0;
        st->Reset();
    });
    return n;
}

void TInjectedFault::Remove()
{
    if (!FMade)
        return;
    FMade = false;
    const QString name = QStringLiteral("kx_fault_%1_%2").arg(getpid()).arg(FId);
    if (!FServer) {
        {
            std::lock_guard guard(CountersLock());
            Counters().erase(FId);
        }
        WithConnection([&](TDbConnection& c) { c.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name)); });
        return;
    }
    WithConnection([&](TDbConnection& c) {
        c.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, PgQuoteName(FFault.Table)));
        c.Execute(QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(name));
        c.Execute(QStringLiteral("DROP SEQUENCE IF EXISTS %1_n").arg(name));
    });
}

void RegisterRowCounting()
{
    RegisterFaultFunction();
}

void KillAtRow(int row)
{
    RowsOfProcess = 0;
    KillAtRowOfProcess = row;
}

int RowsCounted()
{
    return RowsOfProcess;
}

std::unique_ptr<TInjectedFault> FailNthWrite(const QString& databaseName, const QString& table, TWriteKind kind, int nth, const QString& message)
{
    TWriteFault f;
    f.Table = table;
    f.Kind = kind;
    f.Nth = nth;
    f.Message = message;
    return std::make_unique<TInjectedFault>(databaseName, f);
}

std::unique_ptr<TInjectedFault> FailWrites(const QString& databaseName, const QString& table, TWriteKind kind, const QString& when,
                                           const QString& message)
{
    TWriteFault f;
    f.Table = table;
    f.Kind = kind;
    f.Times = 0;
    f.When = when;
    f.Message = message;
    return std::make_unique<TInjectedFault>(databaseName, f);
}

} // namespace TestSupport
