#include "tests/Support/KillHarness.h"

#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Data/Engine.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace TestSupport {

namespace {

// A child starts threads of its own (the raster engine draws with a pool of them). Locks of glib's
// allocator are copied from the parent at the fork as they stand, and a thread whose event dispatcher is
// glib's can wait on one of them for ever: the processes that use the harness take Qt's own dispatcher
// and glib's allocator takes plain malloc (made safe across a fork), both before the application starts.
const bool ForkSafeThreads = [] {
    qputenv("QT_NO_GLIB", "1");
    qputenv("G_SLICE", "always-malloc");
    return true;
}();

// One table as read: its columns and every row's values as texts.
struct TTableRows {
    QStringList Columns;
    std::vector<QStringList> Rows;
};
// Every table of the compared databases, by "database/table".
using TSnapshot = std::map<QString, TTableRows>;

// The columns of each table left out of the comparison; "*" leaves out the rows' values (their count
// stays compared).
using TUnsettled = std::map<QString, QSet<QString>>;

QStringList RowTexts(const TTableRows& table, const QSet<QString>& leftOut)
{
    QStringList texts;
    if (leftOut.contains(QStringLiteral("*"))) {
        texts << QString::number(table.Rows.size());
        return texts;
    }
    for (const QStringList& row : table.Rows) {
        QStringList cells;
        for (int i = 0; i < table.Columns.size(); ++i)
            if (!leftOut.contains(table.Columns[i].toLower()))
                cells << table.Columns[i] + QLatin1Char('=') + row.value(i);
        texts << cells.join(QLatin1Char(' '));
    }
    texts.sort();
    return texts;
}

// The tables in which two snapshots differ, the unsettled columns left out.
QStringList Differing(const TSnapshot& a, const TSnapshot& b, const TUnsettled& unsettled)
{
    QStringList tables;
    QSet<QString> names;
    for (const auto& [name, t] : a)
        names << name;
    for (const auto& [name, t] : b)
        names << name;
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    static const TTableRows none;
    for (const QString& name : sorted) {
        const auto ia = a.find(name), ib = b.find(name);
        const auto u = unsettled.find(name);
        const QSet<QString> leftOut = u == unsettled.end() ? QSet<QString>() : u->second;
        if (RowTexts(ia == a.end() ? none : ia->second, leftOut) != RowTexts(ib == b.end() ? none : ib->second, leftOut))
            tables << name;
    }
    return tables;
}

// With TAV_KILL_SHOW set, the rows of the tables named that stand in one snapshot and not in the
// other, each line marked with the snapshot it stands in.
void ShowRows(const QString& prefix, const QStringList& tables, const TSnapshot& a, const QString& inA, const TSnapshot& b, const QString& inB,
              const TUnsettled& unsettled)
{
    if (!qEnvironmentVariableIsSet("TAV_KILL_SHOW"))
        return;
    static const TTableRows none;
    for (const QString& table : tables) {
        const auto u = unsettled.find(table);
        const QSet<QString> leftOut = u == unsettled.end() ? QSet<QString>() : u->second;
        const QStringList ra = RowTexts(a.count(table) ? a.at(table) : none, leftOut);
        const QStringList rb = RowTexts(b.count(table) ? b.at(table) : none, leftOut);
        for (const auto& [rows, others, mark] : {std::tuple{&ra, &rb, &inA}, std::tuple{&rb, &ra, &inB}})
            for (const QString& row : *rows)
                if (!others->contains(row))
                    std::printf("%s%s %s %s\n", prefix.toUtf8().constData(), table.toUtf8().constData(), mark->toUtf8().constData(),
                                row.toUtf8().constData());
    }
}

// The settings of a table the whole job leaves as they were but found otherwise, by their key.
QStringList UnsettledSettings(const TSnapshot& found, const TSnapshot& before, const TSnapshot& after, const QString& table, const QStringList& key,
                              const QSet<QString>& leftOut)
{
    static const TTableRows none;
    const auto rowsOf = [&](const TSnapshot& s) {
        const auto it = s.find(table);
        const TTableRows& t = it == s.end() ? none : it->second;
        std::map<QString, QString> rows;
        for (const QStringList& row : t.Rows) {
            QStringList k, cells;
            for (int i = 0; i < t.Columns.size(); ++i) {
                if (key.contains(t.Columns[i], Qt::CaseInsensitive))
                    k << row.value(i);
                if (!leftOut.contains(t.Columns[i].toLower()))
                    cells << t.Columns[i] + QLatin1Char('=') + row.value(i);
            }
            rows[k.join(QLatin1Char('|'))] = cells.join(QLatin1Char(' '));
        }
        return rows;
    };
    const auto f = rowsOf(found), b = rowsOf(before), a = rowsOf(after);
    QSet<QString> keys;
    for (const auto* m : {&f, &b, &a})
        for (const auto& [k, row] : *m)
            keys << k;
    QStringList neither;
    for (const QString& k : keys) {
        const auto value = [&k](const std::map<QString, QString>& m) { const auto it = m.find(k); return it == m.end() ? QStringLiteral("(none)") : it->second; };
        if (value(b) == value(a) && value(f) != value(b))
            neither << k;
    }
    neither.sort();
    return neither;
}

// The counters of a table found outside the range from before to after ("column: value"); rows that do
// not pair up (another count of rows) count as one report.
QStringList CountersOutOfRange(const TSnapshot& found, const TSnapshot& before, const TSnapshot& after, const QString& table, const QStringList& columns)
{
    static const TTableRows none;
    const auto of = [&](const TSnapshot& s) -> const TTableRows& {
        const auto it = s.find(table);
        return it == s.end() ? none : it->second;
    };
    const TTableRows &f = of(found), &b = of(before), &a = of(after);
    if (f.Rows.size() != b.Rows.size() || f.Rows.size() != a.Rows.size() || f.Columns != b.Columns || f.Columns != a.Columns)
        return {QStringLiteral("the rows do not pair up")};
    QStringList outside;
    for (size_t r = 0; r < f.Rows.size(); ++r)
        for (int c = 0; c < f.Columns.size(); ++c) {
            if (!columns.contains(f.Columns[c], Qt::CaseInsensitive))
                continue;
            const double value = f.Rows[r].value(c).toDouble(), low = b.Rows[r].value(c).toDouble(), high = a.Rows[r].value(c).toDouble();
            if (value < std::min(low, high) || value > std::max(low, high))
                outside << f.Columns[c] + QStringLiteral(": ") + f.Rows[r].value(c);
        }
    return outside;
}

// The columns two whole runs wrote differently, table by table.
TUnsettled UnsettledColumns(const TSnapshot& first, const TSnapshot& second)
{
    TUnsettled unsettled;
    for (const QString& name : Differing(first, second, {})) {
        const auto ia = first.find(name), ib = second.find(name);
        if (ia == first.end() || ib == second.end() || ia->second.Columns != ib->second.Columns || ia->second.Rows.size() != ib->second.Rows.size()) {
            unsettled[name] << QStringLiteral("*");
            continue;
        }
        QSet<QString> columns;
        for (int c = 0; c < ia->second.Columns.size(); ++c) {
            QStringList va, vb;
            for (const QStringList& r : ia->second.Rows)
                va << r.value(c);
            for (const QStringList& r : ib->second.Rows)
                vb << r.value(c);
            va.sort();
            vb.sort();
            if (va != vb)
                columns << ia->second.Columns[c].toLower();
        }
        if (RowTexts(ia->second, columns) != RowTexts(ib->second, columns))
            columns = {QStringLiteral("*")};
        unsettled[name] = columns;
    }
    return unsettled;
}

// The failed parts of the running test so far.
int FailedParts()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return 0;
    int failed = 0;
    for (int i = 0; i < info->result()->total_part_count(); ++i)
        failed += info->result()->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// A row of a query of the server's own SQL, as texts.
QStringList ServerRow(TDbConnection& c, const QString& sql)
{
    TDbStatementPtr st = c.Prepare(sql);
    QStringList row;
    if (st->Step())
        for (int i = 0; i < st->ColumnCount(); ++i)
            row << (st->IsNull(i) ? QString() : st->Value(i).toString());
    st->Reset();
    return row;
}

} // namespace

std::vector<int> KillPoints(int writes)
{
    std::vector<int> points;
    if (writes < 1)
        return points;
    const QString round = qEnvironmentVariable("TAV_KILL_ROUND").trimmed();
    if (round.compare(QLatin1String("full"), Qt::CaseInsensitive) == 0) {
        for (int n = 1; n <= writes; ++n)
            points.push_back(n);
        return points;
    }
    bool number = false;
    const int count = std::max(round.toInt(&number), 3);
    const int spread = number ? count : 3;
    for (int k = 0; k < spread; ++k)
        points.push_back(spread == 1 ? 1 : 1 + int((long long)(writes - 1) * k / (spread - 1)));
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

struct TKillHarness::TImpl {
    TKillTarget Target;
    TempFolder Saved;
    TDbConnectionPtr Server;
    QSet<QString> SavedFiles;
    bool Installed = false;

    bool OnServer() const { return !Target.Server.isEmpty(); }

    void CloseAll()
    {
        if (Target.CloseAll)
            Target.CloseAll();
        Session()->Close();
    }

    // Every table of the compared databases, read through the session as the program reads them.
    TSnapshot Read()
    {
        TSnapshot snapshot;
        for (const QString& name : Target.Compared) {
            TDatabase* db = Session()->OpenDatabase(name);
            TDbConnection& c = *db->Connection();
            for (const QString& table : c.TableNames(false, false)) {
                if (table.startsWith(QLatin1String("kx_"), Qt::CaseInsensitive) || table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                    continue;
                TDbStatementPtr st = c.Prepare(QStringLiteral("SELECT * FROM ") + c.QuoteIdentifier(table));
                TTableRows rows;
                for (int i = 0; i < st->ColumnCount(); ++i)
                    rows.Columns << st->ColumnName(i);
                while (st->Step()) {
                    QStringList row;
                    for (int i = 0; i < st->ColumnCount(); ++i)
                        row << (st->IsNull(i) ? QStringLiteral("NULL") : st->Value(i).toString());
                    rows.Rows.push_back(row);
                }
                st->Reset();
                snapshot[name + QLatin1Char('/') + table] = rows;
            }
        }
        CloseAll();
        return snapshot;
    }

    // The counting triggers on every table of the compared databases.
    void Install()
    {
        RegisterRowCounting();
        CloseAll();
        if (OnServer()) {
            Server = OtherConnection(Target.Server);
            QStringList schemas;
            for (const QString& s : Target.ServerSchemas)
                schemas << QLatin1Char('\'') + s + QLatin1Char('\'');
            // What the harness keeps on the server stays in the database from one round to the next
            // (the suites' reset of the database leaves schema kx_kill and the triggers kx_kill*): it is
            // made when the database has none, and a table that has no counting triggers yet gets them.
            // A table is put back only when a statement wrote it since the rows were kept (a
            // statement-level trigger notes it in kx_kill.dirty, in the writer's transaction: a killed
            // job's note goes with its rolled back rows), from the rows kept of it in kx_kill.kept.
            if (ServerRow(*Server, QStringLiteral("SELECT CASE WHEN to_regclass('kx_kill.arm') IS NULL THEN 1 ELSE 0 END")).value(0) == QLatin1String("1"))
                Server->Execute(QStringLiteral(
                    "CREATE SCHEMA kx_kill; "
                    "CREATE SEQUENCE kx_kill.n; CREATE SEQUENCE kx_kill.pid; "
                    "CREATE TABLE kx_kill.arm (at bigint); INSERT INTO kx_kill.arm VALUES (0); "
                    "CREATE TABLE kx_kill.tables (rel oid PRIMARY KEY, nsp text, name text, kept boolean NOT NULL DEFAULT false); "
                    "CREATE UNLOGGED TABLE kx_kill.dirty (rel oid PRIMARY KEY); "
                    "CREATE UNLOGGED TABLE kx_kill.kept (rel oid NOT NULL, data jsonb NOT NULL); "
                    "CREATE UNLOGGED TABLE kx_kill.sequences (schemaname name, sequencename name, last_value bigint, start_value bigint); "
                    "CREATE FUNCTION kx_kill.row() RETURNS trigger LANGUAGE plpgsql AS $kx$DECLARE n bigint; BEGIN "
                    "n := nextval('kx_kill.n'); "
                    "IF n = (SELECT at FROM kx_kill.arm) THEN PERFORM setval('kx_kill.pid', pg_backend_pid()); PERFORM pg_sleep(3600); END IF; "
                    "RETURN NULL; END$kx$; "
                    "CREATE FUNCTION kx_kill.mark() RETURNS trigger LANGUAGE plpgsql AS "
                    "$kx$BEGIN INSERT INTO kx_kill.dirty VALUES (TG_RELID) ON CONFLICT DO NOTHING; RETURN NULL; END$kx$; "
                    "CREATE FUNCTION kx_kill.restore() RETURNS text LANGUAGE plpgsql AS $kx$DECLARE r record; restored text := ''; BEGIN "
                    "SET LOCAL session_replication_role = replica; "
                    "FOR r IN SELECT t.* FROM kx_kill.tables t JOIN kx_kill.dirty d ON d.rel = t.rel ORDER BY t.name LOOP "
                    "EXECUTE format('DELETE FROM %I.%I', r.nsp, r.name); "
                    "IF r.kept THEN EXECUTE format('INSERT INTO %I.%I SELECT p.* FROM kx_kill.kept k, LATERAL jsonb_populate_record(NULL::%I.%I, k.data) p "
                    "WHERE k.rel = %s', r.nsp, r.name, r.nsp, r.name, r.rel); END IF; "
                    "restored := restored || ' ' || r.name; "
                    "END LOOP; "
                    "DELETE FROM kx_kill.dirty; "
                    "PERFORM setval(format('%I.%I', s.schemaname, s.sequencename), coalesce(s.last_value, s.start_value), s.last_value IS NOT NULL) "
                    "FROM kx_kill.sequences s JOIN pg_sequences q ON q.schemaname = s.schemaname AND q.sequencename = s.sequencename "
                    "WHERE q.last_value IS DISTINCT FROM s.last_value; "
                    "RETURN restored; END$kx$;"));
            Server->Execute(QStringLiteral(
                "DELETE FROM kx_kill.tables t WHERE NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = t.rel); "
                "UPDATE kx_kill.arm SET at = 0; "
                "DO $kx$DECLARE r record; BEGIN "
                "FOR r IN SELECT c.oid, n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                "WHERE c.relkind = 'r' AND n.nspname IN (%1) AND NOT EXISTS (SELECT 1 FROM kx_kill.tables t WHERE t.rel = c.oid) LOOP "
                "EXECUTE format('CREATE TRIGGER kx_kill AFTER INSERT OR UPDATE OR DELETE ON %I.%I FOR EACH ROW EXECUTE FUNCTION kx_kill.row()', "
                "r.nspname, r.relname); "
                "EXECUTE format('CREATE TRIGGER kx_kill_dirty AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %I.%I FOR EACH STATEMENT "
                "EXECUTE FUNCTION kx_kill.mark()', r.nspname, r.relname); "
                "INSERT INTO kx_kill.tables VALUES (r.oid, r.nspname, r.relname); "
                "END LOOP; END$kx$;")
                                .arg(schemas.join(QStringLiteral(", "))));
        } else {
            // One transaction a database: a statement of its own each would wait on the disk.
            for (const QString& name : Target.Compared) {
                TDbConnection& c = *Session()->OpenDatabase(name)->Connection();
                c.BeginTransaction();
                int i = 0;
                for (const QString& table : c.TableNames(false, false)) {
                    if (table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                        continue;
                    ++i;
                    for (const char* verb : {"INSERT", "UPDATE", "DELETE"})
                        c.Execute(QStringLiteral("CREATE TRIGGER kx_kill_%1_%2 AFTER %2 ON %3 BEGIN SELECT kx_row(); END")
                                      .arg(i)
                                      .arg(QLatin1String(verb), c.QuoteIdentifier(table)));
                }
                c.Commit();
            }
        }
        CloseAll();
        Installed = true;
    }

    void Uninstall()
    {
        if (!Installed)
            return;
        Installed = false;
        CloseAll();
        if (OnServer()) {
            // The triggers and schema kx_kill stay for the next round on the database; they kill nothing
            // while unarmed, and the rows kept go.
            Server->Execute(QStringLiteral("UPDATE kx_kill.arm SET at = 0; TRUNCATE kx_kill.kept; DELETE FROM kx_kill.dirty;"));
            Server.reset();
        } else {
            for (const QString& name : Target.Compared) {
                TDbConnection& c = *Session()->OpenDatabase(name)->Connection();
                QStringList triggers;
                TDbStatementPtr st = c.Prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'kx_kill_%'"));
                while (st->Step())
                    triggers << st->Value(0).toString();
                st->Reset();
                c.BeginTransaction();
                for (const QString& t : triggers)
                    c.Execute(QStringLiteral("DROP TRIGGER ") + t);
                c.Commit();
            }
        }
        CloseAll();
    }

    // What stands before the job, kept to be put back: the folder's files, and on the server the rows of
    // the tables that hold any, and the counters.
    void Keep()
    {
        CloseAll();
        const QDir folder(Target.Folder);
        for (const QFileInfo& f : folder.entryInfoList(QDir::Files)) {
            QFile::remove(Saved.File(f.fileName()));
            if (!QFile::copy(f.absoluteFilePath(), Saved.File(f.fileName())))
                throw std::runtime_error("the run's files could not be kept");
            SavedFiles << f.fileName();
        }
        // On the server the rows are kept as rows of kx_kill.kept, which changes nothing of the
        // database's structure: the job's processes find the catalogue the harness's process read.
        if (OnServer())
            Server->Execute(QStringLiteral("TRUNCATE kx_kill.kept; UPDATE kx_kill.tables SET kept = false WHERE kept; "
                                           "DO $kx$DECLARE r record; n bigint; BEGIN FOR r IN SELECT * FROM kx_kill.tables LOOP "
                                           "EXECUTE format('INSERT INTO kx_kill.kept SELECT %s, to_jsonb(t) FROM %I.%I t', r.rel, r.nsp, r.name); "
                                           "GET DIAGNOSTICS n = ROW_COUNT; "
                                           "IF n > 0 THEN UPDATE kx_kill.tables SET kept = true WHERE rel = r.rel; END IF; "
                                           "END LOOP; END$kx$; "
                                           "DELETE FROM kx_kill.sequences; "
                                           "INSERT INTO kx_kill.sequences SELECT schemaname, sequencename, last_value, start_value FROM pg_sequences "
                                           "WHERE schemaname IN (SELECT DISTINCT nsp FROM kx_kill.tables); "
                                           "DELETE FROM kx_kill.dirty;"));
    }

    // Everything as it was kept.
    void PutBack()
    {
        CloseAll();
        const QDir folder(Target.Folder);
        for (const QFileInfo& f : folder.entryInfoList(QDir::Files)) {
            if (IsDatabaseFileOpen(f.absoluteFilePath()))
                throw std::runtime_error(("a connection of the test still holds " + f.fileName()).toStdString());
            if (!SavedFiles.contains(f.fileName()))
                QFile::remove(f.absoluteFilePath());
        }
        for (const QString& name : SavedFiles) {
            QFile::remove(folder.filePath(name));
            if (!QFile::copy(Saved.File(name), folder.filePath(name)))
                throw std::runtime_error("the run's files could not be put back");
        }
        if (OnServer()) {
            const QStringList restored = ServerRow(*Server, QStringLiteral("SELECT kx_kill.restore()"));
            if (qEnvironmentVariableIsSet("TAV_KILL_SHOW"))
                std::printf("tables put back: %s\n", restored.value(0).toUtf8().constData());
        }
    }

    QSet<QString> ServerBackends()
    {
        QSet<QString> pids;
        TDbStatementPtr st = Server->Prepare(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database()"));
        while (st->Step())
            pids << st->Value(0).toString();
        st->Reset();
        return pids;
    }

    // The job in a child that dies at the row (0: never). Gives the rows counted, whether the job ran
    // to its end without a test failure, and whether the child was killed.
    struct TChildRun {
        int Rows = 0;
        bool Finished = false;
        bool Killed = false;
        QString Problem;
    };
    TChildRun RunChild(int killAt, const std::function<void()>& job)
    {
        TChildRun run;
        CloseAll();
        QSet<QString> backends;
        if (OnServer()) {
            Server->Execute(QStringLiteral("UPDATE kx_kill.arm SET at = %1; SELECT setval('kx_kill.n', 1, false); SELECT setval('kx_kill.pid', 1, false);")
                                .arg(killAt));
            backends = ServerBackends();
        }
        int fds[2];
        if (pipe(fds) != 0) {
            run.Problem = QStringLiteral("no pipe");
            return run;
        }
        // The child keeps only this thread: the pool's idle threads go first, so that the child's pool
        // (the raster engine draws with it) makes threads of its own instead of waiting on missing ones.
        QThreadPool::globalInstance()->waitForDone();
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            KillAtRow(OnServer() ? 0 : killAt);
            const int failedBefore = FailedParts();
            int code = 0;
            try {
                job();
            } catch (...) {
                code = 3;
            }
            if (code == 0 && FailedParts() > failedBefore)
                code = 1;
            const int rows = RowsCounted();
            [[maybe_unused]] auto written = write(fds[1], &rows, sizeof rows);
            std::fflush(nullptr);
            _exit(code);
        }
        close(fds[1]);
        if (child < 0) {
            close(fds[0]);
            run.Problem = QStringLiteral("no child");
            return run;
        }
        QElapsedTimer clock;
        clock.start();
        int status = 0;
        for (;;) {
            if (waitpid(child, &status, WNOHANG) == child)
                break;
            if (OnServer()) {
                const QStringList held = ServerRow(*Server, QStringLiteral("SELECT CASE WHEN is_called THEN 1 ELSE 0 END, last_value FROM kx_kill.pid"));
                if (held.value(0) == QLatin1String("1")) {
                    kill(child, SIGKILL);
                    waitpid(child, &status, 0);
                    Server->Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(held.value(1).toLongLong()));
                    break;
                }
            }
            if (clock.elapsed() > 180000) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                run.Problem = QStringLiteral("the job did not end within three minutes");
                break;
            }
            usleep(OnServer() ? 2000 : 5000);
        }
        int rows = 0;
        if (read(fds[0], &rows, sizeof rows) != sizeof rows)
            rows = 0;
        close(fds[0]);
        if (OnServer()) {
            // The child's sessions end with it; the rows it wrote are counted by the server.
            for (int waited = 0; waited < 30000; waited += 10) {
                bool gone = true;
                for (const QString& pid : ServerBackends())
                    gone = gone && backends.contains(pid);
                if (gone)
                    break;
                usleep(10000);
            }
            rows = ServerRow(*Server, QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM kx_kill.n")).value(0).toInt();
        }
        run.Rows = rows;
        run.Killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        run.Finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (run.Problem.isEmpty() && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            run.Problem = QStringLiteral("the job ended with code %1").arg(WEXITSTATUS(status));
        return run;
    }
};

TKillHarness::TKillHarness(TKillTarget target) : F(std::make_unique<TImpl>())
{
    F->Target = std::move(target);
}

TKillHarness::~TKillHarness()
{
    try {
        F->Uninstall();
    } catch (...) {
    }
}

TKillRound TKillHarness::Run(const QString& name, const std::function<void()>& job)
{
    TKillRound round;
    round.Job = name;
    const auto fail = [&](const QString& report) {
        ++round.Failures;
        round.Reports << report;
    };
    F->Install();
    F->Keep();
    const TSnapshot before = F->Read();
    // Two whole runs: the rows after the job, and the columns no two runs write alike.
    const TImpl::TChildRun whole = F->RunChild(0, job);
    if (!whole.Finished) {
        fail(QStringLiteral("the whole job did not run through: ") + whole.Problem);
        F->PutBack();
        F->Uninstall();
        return round;
    }
    round.Writes = whole.Rows;
    const TSnapshot after = F->Read();
    F->PutBack();
    const TImpl::TChildRun again = F->RunChild(0, job);
    const TSnapshot second = F->Read();
    F->PutBack();
    if (!again.Finished || again.Rows != whole.Rows)
        fail(QStringLiteral("a second whole run went otherwise (%1 rows, %2)").arg(again.Rows).arg(again.Problem));
    TUnsettled unsettled = UnsettledColumns(after, second);
    for (const auto& [table, columns] : unsettled)
        for (const QString& c : columns)
            round.Unsettled << table.section(QLatin1Char('/'), 1) + QLatin1Char('.') + c;
    // The counters' columns are checked for their range apart from the rows' other values.
    for (const auto& [table, columns] : F->Target.Counters)
        for (const QString& c : columns)
            unsettled[table] << c.toLower();
    if (Differing(before, after, unsettled).isEmpty())
        fail(QStringLiteral("the whole job changed nothing"));
    ShowRows(QString(), Differing(before, after, unsettled), before, QStringLiteral("-"), after, QStringLiteral("+"), unsettled);
    for (const int n : KillPoints(round.Writes)) {
        ++round.Trials;
        const TImpl::TChildRun trial = F->RunChild(n, job);
        const TSnapshot found = F->Read();
        F->PutBack();
        if (!trial.Killed && !trial.Finished) {
            fail(QStringLiteral("row %1: %2").arg(n).arg(trial.Problem));
            continue;
        }
        QStringList asBefore = Differing(found, before, unsettled);
        QStringList asAfter = Differing(found, after, unsettled);
        QStringList settings;
        for (const auto& [table, key] : F->Target.Settings) {
            asBefore.removeAll(table);
            asAfter.removeAll(table);
            const auto u = unsettled.find(table);
            for (const QString& setting : UnsettledSettings(found, before, after, table, key, u == unsettled.end() ? QSet<QString>() : u->second))
                settings << table + QLatin1Char(' ') + setting;
        }
        for (const auto& [table, columns] : F->Target.Counters)
            for (const QString& outside : CountersOutOfRange(found, before, after, table, columns))
                settings << table + QLatin1Char(' ') + outside;
        if (!settings.isEmpty()) {
            fail(QStringLiteral("row %1 of %2: settings or counters as neither before nor after: %3").arg(n).arg(round.Writes).arg(settings.join(QStringLiteral(", "))));
            continue;
        }
        if (asBefore.isEmpty()) {
            ++round.AsBefore;
        } else if (asAfter.isEmpty()) {
            ++round.AsAfter;
        } else {
            QStringList neither;
            for (const QString& table : asBefore)
                if (asAfter.contains(table))
                    neither << table;
            ShowRows(QStringLiteral("row %1: ").arg(n), asBefore, before, QStringLiteral("before"), found, QStringLiteral("found"), unsettled);
            fail(QStringLiteral("row %1 of %2: as neither before nor after: %3 (as before: %4; as after: %5)")
                     .arg(n)
                     .arg(round.Writes)
                     .arg(neither.join(QStringLiteral(", ")), asBefore.join(QStringLiteral(", ")), asAfter.join(QStringLiteral(", "))));
        }
    }
    F->PutBack();
    F->Uninstall();
    return round;
}

QString TKillHarness::Table(const std::vector<TKillRound>& rounds, const QString& engine)
{
    QStringList lines{QStringLiteral("| job | engine | rows written | trials | as before | as after | failures |"),
                      QStringLiteral("|---|---|---|---|---|---|---|")};
    for (const TKillRound& r : rounds)
        lines << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |")
                     .arg(r.Job, engine)
                     .arg(r.Writes)
                     .arg(r.Trials)
                     .arg(r.AsBefore)
                     .arg(r.AsAfter)
                     .arg(r.Failures);
    return lines.join(QLatin1Char('\n'));
}

} // namespace TestSupport
