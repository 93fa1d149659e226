#include "tests/Shared/Fixture/DatasetFixture.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/DefaultData.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/DbDDF/ServerDDF.h"
#include "src/Platform/Data/PgConnection.h"
#include "tests/Shared/Fixture/SchemaDatabases.h"
#include "tests/Support/ServerTestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>

#include <cstdio>

TModalResult TRecordingModalHandler::Execute(TModalRequest& request)
{
    Shown << request.Caption + QStringLiteral(" | ") + request.Text;
    if (Answer != mrNone)
        return Answer;
    if (request.Caption == QLatin1String("Error Trap..."))
        return ErrorTrapAnswer;
    return request.DefaultResult;
}

// The names, sizes and times of the program folder's libraries, programs and data files (the test
// suites' and benches' own aside) and of the schema and fixture sources. What a run writes into the
// folder (a log, an error list) does not count: a suite that starts after it would make a template of
// its own and drop the one the suites before it still copy.
QString ServerTemplateStamp(const QString& programFolder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QFileInfoList files = QDir(programFolder).entryInfoList(QDir::Files, QDir::Name);
    for (const char* source : {"data/dbSchema.xml", "tests/Shared/Fixture/DatasetFixture.cpp"})
        files << QFileInfo(TestSupport::SourceFile(QString::fromLatin1(source)));
    for (const QFileInfo& f : files) {
        if (f.fileName().startsWith(QLatin1String("test_")) || f.fileName().startsWith(QLatin1String("bench_")))
            continue;
        if (!f.isExecutable() && f.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0 && f.suffix() != QLatin1String("cpp"))
            continue;
        hash.addData(QStringLiteral("%1|%2|%3\n").arg(f.fileName()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch()).toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

namespace {

// The program's folder of the build, with its schema and static data files.
QString BinFolder()
{
    QString bin = qEnvironmentVariable("TAV_BIN_DIR");
    if (bin.isEmpty())
        bin = QCoreApplication::applicationDirPath();
    return bin;
}

// The files of one set of databases, built once per run and copied for every test: what a first start
// of the built program makes of the shipped schema and reference rows (the program's folder is the
// build's; the program-data folder is the fixture's own).
QString TemplateFolder()
{
    static TestSupport::TempFolder templates;
    static bool built = false;
    if (!built) {
        SetAppPath(BinFolder());
        SetProgramDataPath(templates.Path());
        PrepareDefaultDatabases();
        SetAppPath(QString());
        SetProgramDataPath(QString());
        // A dataset without the reference rows, for the tests that lay out their own.
        SchemaDatabases::Build(templates.File(QStringLiteral("Empty.mdb")), QStringLiteral("TAV"));
        built = true;
    }
    return templates.Path();
}

TDatabase* Connection(TComponent* owner, const QString& component, const QString& alias, const QString& name);

// The kinds of dataset a test starts on: empty tables, the shipped reference rows, or what an
// installation makes of a server (tav-serverdb's database, its business unit and first-start rows).
enum class TDatasetKind { Empty, Shipped, Installed };

TDatasetKind KindOf(bool shipped, bool installed)
{
    return installed ? TDatasetKind::Installed : shipped ? TDatasetKind::Shipped : TDatasetKind::Empty;
}

// The environment of tav-serverdb run for the tests: a home of its own, so that the server alias it
// writes and the secrets it reads are not the user's running the tests.
QProcessEnvironment ServerDbEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("TAV_MACHINE_DIR"), home + QStringLiteral("/machine"));
    return env;
}

// tav-serverdb of the build, as an installer runs it, on the database of the test server; the failure
// with what the program said.
void RunServerDb(const TPgServer& server)
{
    QStringList args{QStringLiteral("--database"), server.Database, QStringLiteral("--user-hive")};
    if (!server.Host.isEmpty())
        args << QStringLiteral("--host") << server.Host;
    if (server.Port > 0)
        args << QStringLiteral("--port") << QString::number(server.Port);
    if (!server.User.isEmpty())
        args << QStringLiteral("--user") << server.User;
    TestSupport::TempFolder home;
    QProcess p;
    p.setProcessEnvironment(ServerDbEnvironment(home.Path()));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QDir(BinFolder()).filePath(QStringLiteral("tav-serverdb")), args);
    const bool finished = p.waitForFinished(600000);
    if (!finished) {
        p.kill();
        p.waitForFinished();
    }
    const QString said = QString::fromUtf8(p.readAll());
    ASSERT_TRUE(finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << "tav-serverdb did not prepare the test database:\n" << said.toStdString();
}

// The suite's run against the test server: the client dataset and the clients-and-budgets database
// are a server database made once per run (the dataset in its public schema, the clients and budgets
// in the schema tavclientsandbudgets, the interface database in tav_interfacing), copied for every
// test. An installed one is what tav-serverdb makes. Otherwise it is made from the schema file: the
// clients and budgets hold their shipped rows; the dataset holds the reference rows a new dataset
// starts with when the template is the shipped one, else nothing.
class TServerTemplate {
public:
    explicit TServerTemplate(TDatasetKind kind) : FKind(kind) {}
    ~TServerTemplate()
    {
        if (FDatabase)
            FDatabase.reset();
    }
    // The template to copy. A suite of the run that saw other program files (a build during the run)
    // makes a template of its own and drops this one: it is then made again, or taken from that suite.
    QString Name()
    {
        if (FDatabase && FDatabase->Valid() && !FDatabase->Owned() && !Exists(FDatabase->Server().Database))
            FDatabase.reset();
        if (!FDatabase)
            return Shared();
        return FDatabase->Valid() ? FDatabase->Server().Database : QString();
    }

private:
    // The schema files applied to the new database, and the reference rows its kind holds; whether the
    // schema went in without errors.
    bool Build()
    {
        bool applied = true;
        CreateServerSchema(FDatabase->Server(), QStringLiteral("tavclientsandbudgets"));
        CreateServerSchema(FDatabase->Server(), QStringLiteral("tav_interfacing"));
        const TDatabaseAliasMode mode = DatabaseAliasMode();
        SetDatabaseAliasMode(dmComponent);
        SetDatabaseAlias(false, QStringLiteral("TAVServerTemplate"), FDatabase->Descriptor());
        SetDatabaseAlias(false, QStringLiteral("TAVCBServerTemplate"), FDatabase->Descriptor(QStringLiteral("tavclientsandbudgets")));
        SetDatabaseAlias(false, QStringLiteral("TAVIFServerTemplate"), FDatabase->Descriptor(QStringLiteral("tav_interfacing")));
        const QString file = TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml"));
        for (const auto& [database, alias] : {std::pair{"TAV", "TAVServerTemplate"}, std::pair{"TAVClientsAndBudgets", "TAVCBServerTemplate"},
                                              std::pair{"TAV_Interfacing", "TAVIFServerTemplate"}}) {
            TMSSQLDDF ddf;
            QStringList log;
            ddf.OnLog = [&log](TObject*, const QString& line) { log << line; };
            ddf.ApplySchemaFromFile(file, QString::fromLatin1(database), QString::fromLatin1(alias), TDDFOptions());
            EXPECT_FALSE(ddf.ErrorsOccurred) << log.join('\n').toStdString();
            applied = applied && !ddf.ErrorsOccurred;
        }
        {
            const QString bin = BinFolder() + QLatin1Char('/');
            TDatabase* dataset = Connection(nullptr, QString(), QStringLiteral("TAVServerTemplate"), QStringLiteral("zServerTemplateTAV"));
            TDatabase* clients = Connection(nullptr, QString(), QStringLiteral("TAVCBServerTemplate"), QStringLiteral("zServerTemplateCB"));
            const auto free = qScopeGuard([&] {
                delete dataset;
                delete clients;
            });
            dataset->Open();
            clients->Open();
            FillClientsReferenceRows(bin, clients->DatabaseName());
            if (FKind == TDatasetKind::Shipped)
                FillDatasetReferenceRows(bin + QStringLiteral("TavQueries.xml"), dataset->DatabaseName());
            dataset->Close();
            clients->Close();
        }
        Session()->DropConnections();
        SetDatabaseAlias(false, QStringLiteral("TAVServerTemplate"), QString());
        SetDatabaseAlias(false, QStringLiteral("TAVCBServerTemplate"), QString());
        SetDatabaseAlias(false, QStringLiteral("TAVIFServerTemplate"), QString());
        SetDatabaseAliasMode(mode);
        return applied;
    }

    // What a template holds depends only on the build's program folder (its libraries, tav-serverdb,
    // the shipped files) and the schema and fixture files of the sources: the suites of a run share one
    // template of each kind, made by the first of them (the others wait for it) and kept on the test
    // cluster under a name of those files; a build that changes them makes a new one and drops the old.
    QString Shared()
    {
        const std::optional<TPgServer> server = TestSupport::TestServer();
        if (!server) {
            ADD_FAILURE() << "TAV_PG_TEST is not set: run ./test, which starts the private database server of the tests";
            return QString();
        }
        static const char* const Kinds[] = {"empty", "shipped", "installed"};
        const QString prefix = QStringLiteral("tav_tpl_%1_").arg(QLatin1String(Kinds[static_cast<int>(FKind)]));
        const QString shared = prefix + BuildStamp();
        TPgServer admin = *server;
        admin.Database = QStringLiteral("postgres");
        TDbConnectionPtr lock = TestSupport::OtherConnection(PgDescriptor(admin));
        const auto query = [&lock](const QString& sql) {
            TDbStatementPtr st = lock->Prepare(sql);
            QStringList rows;
            while (st->Step())
                rows << st->Value(0).toString();
            st->Reset();
            return rows;
        };
        // The first suite of a run may take a minute to make the template: wait for it however long,
        // not the program's lock wait.
        lock->Execute(QStringLiteral("SET lock_timeout = 0"));
        query(QStringLiteral("SELECT pg_advisory_lock(1096041291, hashtext('%1'))").arg(shared));
        const auto unlock = qScopeGuard([&] {
            try {
                query(QStringLiteral("SELECT pg_advisory_unlock(1096041291, hashtext('%1'))").arg(shared));
            } catch (...) {
            }
        });
        TPgServer named = *server;
        named.Database = shared;
        if (!query(QStringLiteral("SELECT datname FROM pg_database WHERE datname = '%1'").arg(shared)).isEmpty()) {
            FDatabase = TestSupport::TServerDatabase::Naming(named);
            return shared;
        }
        FDatabase = std::make_unique<TestSupport::TServerDatabase>();
        if (!FDatabase->Valid())
            return QString();
        if (FKind == TDatasetKind::Installed) {
            RunServerDb(FDatabase->Server());
            if (::testing::Test::HasFatalFailure()) {
                FDatabase.reset();
                return QString();
            }
        } else if (!Build()) {
            // The test fails; a template with faults is not given to the other suites.
            return FDatabase->Server().Database;
        }
        try {
            TPgConnection::CloseParked(FDatabase->Server().Database);
            for (const QString& old : query(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE '%1' || '%' AND datname <> '%2'")
                                                .arg(QString(prefix).replace(QLatin1String("_"), QLatin1String("\\_")), shared)))
                try {
                    lock->Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(old));
                } catch (...) {
                    // another suite of an earlier build still copies it; a later build drops it
                }
            lock->Execute(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(FDatabase->Server().Database, shared));
            FDatabase.reset(); // its own name is no longer there
            FDatabase = TestSupport::TServerDatabase::Naming(named);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The template database is not shared with the other suites (%s).\n", e.what());
        }
        return FDatabase->Server().Database;
    }

    static bool Exists(const QString& database)
    {
        const std::optional<TPgServer> server = TestSupport::TestServer();
        if (!server)
            return false;
        TPgServer admin = *server;
        admin.Database = QStringLiteral("postgres");
        // the names are the fixture's own (a kind and a stamp of hex digits)
        return TestSupport::OtherConnection(PgDescriptor(admin))
            ->Prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(database))
            ->Step();
    }

    static QString BuildStamp() { return ServerTemplateStamp(BinFolder()); }

    TDatasetKind FKind;
    std::unique_ptr<TestSupport::TServerDatabase> FDatabase;
};

// The server databases of the run, dropped when the application object goes (before the data layer's
// own objects of the process are destroyed).
struct TServerDatabases;
TServerDatabases& ServerDatabases();

TServerTemplate& ServerTemplate(TDatasetKind kind);

// The server database of the suite's tests: a copy of the template made once per run and brought back
// to the template's rows after every test, which costs a few statements where a copy of the database
// costs a second of the server's time. A statement-level trigger of every table notes the tables a
// test wrote (schema kx_reset, which the datasets do not see); they are emptied and given the
// template's rows again, and the counters their numbers. A test that changed the structure (a table,
// column, trigger or function made or dropped) leaves a database that is dropped, and the next test
// gets a new copy; the structure is compared only after a test that ran a command of the structure (an
// event trigger notes one).
class TServerWorkspace {
public:
    explicit TServerWorkspace(TDatasetKind kind) : FKind(kind) {}
    ~TServerWorkspace() { Drop(); }

    // The database for a test, as the template has it; empty when it cannot be made.
    QString Take()
    {
        if (!FDatabase)
            Make();
        return FDatabase ? FDatabase->Server().Database : QString();
    }
    // The business unit an installed server's tests start in (tav-serverdb made it).
    int StartClientID() const { return FStartClientID; }
    // After a test whose connections are closed: the database as the template has it again.
    void GiveBack()
    {
        if (!FDatabase)
            return;
        try {
            Reset();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The test database could not be reset (%s); a new copy is made.\n", e.what());
            Drop();
        }
    }

private:
    static constexpr const char* Schemas = "'public', 'tavclientsandbudgets', 'tav_interfacing'";

    void Make()
    {
        const QString copyOf = ServerTemplate(FKind).Name();
        if (copyOf.isEmpty())
            return;
        auto database = std::make_unique<TestSupport::TServerDatabase>(copyOf);
        if (!database->Valid())
            return;
        FConnection = TestSupport::OtherConnection(database->Descriptor());
        // The dataset registry is each test's own (a first start ships only the demonstration
        // dataset's row): the suite's database starts without those rows; an installed server keeps
        // the business unit tav-serverdb made, and its tests start in it.
        if (FKind != TDatasetKind::Installed)
            FConnection->Execute(QStringLiteral("DELETE FROM tavclientsandbudgets.clientbudget"));
        else
            FStartClientID = ServerRow(QStringLiteral("SELECT min(id) FROM public.clientbudget WHERE childtype = 'CLIENT'")).toInt();
        FConnection->Execute(QStringLiteral(
            "CREATE SCHEMA kx_reset; "
            "CREATE UNLOGGED TABLE kx_reset.dirty (rel oid PRIMARY KEY); "
            "CREATE FUNCTION kx_reset.mark() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN INSERT INTO kx_reset.dirty VALUES (TG_RELID) ON CONFLICT DO NOTHING; RETURN NULL; END$$; "
            "DO $$DECLARE r record; rows boolean; BEGIN "
            "FOR r IN SELECT c.oid, n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relkind = 'r' AND n.nspname IN (%1) LOOP "
            "EXECUTE format('CREATE TRIGGER kx_dirty AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %I.%I FOR EACH STATEMENT "
            "EXECUTE FUNCTION kx_reset.mark()', r.nspname, r.relname); "
            "EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.%I)', r.nspname, r.relname) INTO rows; "
            "IF rows THEN EXECUTE format('CREATE TABLE kx_reset.%I AS SELECT * FROM %I.%I', 'p' || r.oid, r.nspname, r.relname); END IF; "
            "END LOOP; END$$; "
            "CREATE TABLE kx_reset.sequences AS SELECT schemaname, sequencename, last_value, start_value FROM pg_sequences "
            "WHERE schemaname IN (%1); "
            // Whether a command may have changed the copy's own structure since the last reset: only
            // then is the structure compared (ddl). A command that only made something (a working table
            // of the program's, a trigger of the fault injection) notes what it made instead, which is
            // dropped again when it is still there. A read-only transaction can make nothing but
            // temporary tables.
            "CREATE TABLE kx_reset.state (ddl boolean NOT NULL); INSERT INTO kx_reset.state VALUES (false); "
            "CREATE UNLOGGED TABLE kx_reset.new_objects (cat regclass, oid oid, PRIMARY KEY (cat, oid)); "
            // What a test makes is dropped again after it (its tables and views, triggers, indexes,
            // counters, functions and schemas); what it changed or dropped of the copy's own shows
            // in the comparison of the structure, and the database is dropped. The kill harness's
            // schema kx_kill and its triggers kx_kill* stay from one of its tests to the next.
            "CREATE TABLE kx_reset.objects AS SELECT 'pg_class'::regclass AS cat, oid FROM pg_class "
            "UNION ALL SELECT 'pg_trigger'::regclass, oid FROM pg_trigger UNION ALL SELECT 'pg_proc'::regclass, oid FROM pg_proc "
            "UNION ALL SELECT 'pg_namespace'::regclass, oid FROM pg_namespace; ALTER TABLE kx_reset.objects ADD PRIMARY KEY (cat, oid); "
            "CREATE FUNCTION kx_reset.made(catalog regclass, object oid) RETURNS boolean LANGUAGE sql STABLE AS "
            "$$SELECT NOT EXISTS (SELECT 1 FROM kx_reset.objects o WHERE o.cat = catalog AND o.oid = object)$$; "
            "CREATE FUNCTION kx_reset.undo() RETURNS void LANGUAGE plpgsql AS $$DECLARE r record; BEGIN "
            "FOR r IN SELECT t.tgname, t.tgrelid FROM pg_trigger t WHERE NOT t.tgisinternal AND kx_reset.made('pg_trigger', t.oid) "
            "AND NOT kx_reset.made('pg_class', t.tgrelid) AND t.tgname NOT LIKE 'kx\\_kill%' LOOP "
            "EXECUTE format('DROP TRIGGER IF EXISTS %I ON %s', r.tgname, r.tgrelid::regclass); END LOOP; "
            "FOR r IN SELECT c.oid, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE kx_reset.made('pg_class', c.oid) AND n.nspname NOT LIKE 'pg\\_%' AND n.nspname NOT IN ('information_schema', 'kx_reset', 'kx_kill') "
            "AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'i', 'S') ORDER BY c.relkind IN ('i', 'S'), c.oid LOOP "
            "IF EXISTS (SELECT 1 FROM pg_class WHERE oid = r.oid) THEN "
            "EXECUTE format('DROP %s IF EXISTS %s CASCADE', CASE r.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW' "
            "WHEN 'f' THEN 'FOREIGN TABLE' WHEN 'i' THEN 'INDEX' WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END, r.oid::regclass); END IF; END LOOP; "
            "FOR r IN SELECT p.oid FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE kx_reset.made('pg_proc', p.oid) "
            "AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'kx_reset', 'kx_kill') LOOP "
            "IF EXISTS (SELECT 1 FROM pg_proc WHERE oid = r.oid) THEN EXECUTE format('DROP ROUTINE IF EXISTS %s CASCADE', r.oid::regprocedure); END IF; "
            "END LOOP; "
            "FOR r IN SELECT nspname FROM pg_namespace WHERE kx_reset.made('pg_namespace', oid) AND nspname NOT LIKE 'pg\\_%' "
            "AND nspname <> 'kx_kill' LOOP "
            "EXECUTE format('DROP SCHEMA IF EXISTS %I CASCADE', r.nspname); END LOOP; "
            "END$$; "
            // A command that made an object in one of the catalogues above notes it; any other command
            // of the structure, or a drop of one of the copy's own objects, asks for the comparison.
            "CREATE FUNCTION kx_reset.ddl() RETURNS event_trigger LANGUAGE plpgsql AS $$DECLARE r record; BEGIN "
            "IF current_setting('transaction_read_only') = 'on' THEN RETURN; END IF; "
            "FOR r IN SELECT classid, objid, schema_name, object_identity FROM pg_event_trigger_ddl_commands() LOOP "
            "IF r.schema_name LIKE 'pg\\_temp%' OR r.schema_name = 'kx_kill' "
            "OR (r.classid = 'pg_trigger'::regclass AND r.object_identity LIKE 'kx\\_kill%') THEN CONTINUE; END IF; "
            "IF r.classid IN ('pg_class'::regclass, 'pg_trigger'::regclass, 'pg_proc'::regclass, 'pg_namespace'::regclass) "
            "AND kx_reset.made(r.classid, r.objid) THEN "
            "INSERT INTO kx_reset.new_objects VALUES (r.classid, r.objid) ON CONFLICT DO NOTHING; "
            "ELSE UPDATE kx_reset.state SET ddl = true WHERE NOT ddl; END IF; "
            "END LOOP; END$$; "
            "CREATE FUNCTION kx_reset.dropped() RETURNS event_trigger LANGUAGE plpgsql AS $$BEGIN "
            "IF EXISTS (SELECT 1 FROM pg_event_trigger_dropped_objects() d WHERE NOT d.is_temporary "
            "AND d.classid IN ('pg_class'::regclass, 'pg_trigger'::regclass, 'pg_proc'::regclass, 'pg_namespace'::regclass) "
            "AND NOT kx_reset.made(d.classid, d.objid)) THEN UPDATE kx_reset.state SET ddl = true WHERE NOT ddl; END IF; END$$; "
            "CREATE EVENT TRIGGER kx_reset_ddl ON ddl_command_end EXECUTE FUNCTION kx_reset.ddl(); "
            "CREATE EVENT TRIGGER kx_reset_drop ON sql_drop EXECUTE FUNCTION kx_reset.dropped(); "
            // The reset puts rows back as they were copied: the tables' own triggers (keys, counters,
            // notices of changes) do not run for them, and the counters are set back after.
            "SET session_replication_role = replica;")
                                  .arg(QLatin1String(Schemas)));
        FDatabase = std::move(database);
        FFingerprint = Fingerprint();
    }

    void Drop()
    {
        FConnection.reset();
        FDatabase.reset();
    }

    // What a change of the structure changes: the relations, columns, triggers, defaults and comments
    // of the dataset's schemas, and the functions (their texts) and schemas of the database.
    QString Fingerprint()
    {
        const QString in = QStringLiteral("(SELECT oid FROM pg_namespace WHERE nspname IN (%1, 'tav_access'))").arg(QLatin1String(Schemas));
        TDbStatementPtr st = FConnection->Prepare(
            QStringLiteral("SELECT concat_ws('/', (SELECT count(*) || ':' || coalesce(max(oid::int8), 0) FROM pg_class WHERE relnamespace IN %1 "
                           "AND relname NOT LIKE 'kx\\_fault%'), "
                           "(SELECT count(*) || ':' || sum(hashtext(concat_ws(':', a.attrelid, a.attnum, a.attname, a.atttypid, a.atttypmod, "
                           "a.attnotnull, a.attisdropped))) "
                           "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid WHERE a.attnum > 0 AND c.relnamespace IN %1), "
                           "(SELECT count(*) || ':' || sum(hashtext(concat_ws(':', t.tgrelid, t.tgname, t.tgfoid, t.tgtype, t.tgenabled))) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid WHERE c.relnamespace IN %1 "
                           "AND t.tgname NOT LIKE 'kx\\_kill%'), "
                           "(SELECT count(*) || ':' || sum(hashtext(concat_ws(':', d.adrelid, d.adnum, d.adbin::text))) "
                           "FROM pg_attrdef d JOIN pg_class c ON c.oid = d.adrelid WHERE c.relnamespace IN %1), "
                           "(SELECT count(*) || ':' || sum(hashtext(concat_ws(':', d.objoid, d.objsubid, d.description))) FROM pg_description d JOIN pg_class c ON c.oid = d.objoid AND d.classoid = 'pg_class'::regclass "
                           "WHERE c.relnamespace IN %1), "
                           "(SELECT count(*) || ':' || sum(hashtext(p.oid || ':' || coalesce(p.prosrc, ''))) FROM pg_proc p "
                           "WHERE pronamespace NOT IN (SELECT oid FROM pg_namespace WHERE nspname IN ('pg_catalog', 'information_schema', 'kx_kill'))), "
                           "(SELECT count(*) FROM pg_namespace WHERE nspname NOT LIKE 'pg_%temp%' AND nspname <> 'kx_kill'))")
                .arg(in));
        const QString print = st->Step() ? st->Value(0).toString() : QString();
        st->Reset();
        return print;
    }

    // The tables a test wrote emptied and given the template's rows again (a DELETE of a test's few rows
    // costs less than a TRUNCATE's new files), and the counters their numbers; what a test made and left
    // is dropped; a test that may have changed the structure and did leaves the database to be dropped.
    void Reset()
    {
        TDbStatementPtr st = FConnection->Prepare(
            QStringLiteral("SELECT s.ddl OR EXISTS (SELECT 1 FROM kx_reset.new_objects m WHERE "
                           "(m.cat = 'pg_class'::regclass AND EXISTS (SELECT 1 FROM pg_class WHERE oid = m.oid)) "
                           "OR (m.cat = 'pg_trigger'::regclass AND EXISTS (SELECT 1 FROM pg_trigger WHERE oid = m.oid)) "
                           "OR (m.cat = 'pg_proc'::regclass AND EXISTS (SELECT 1 FROM pg_proc WHERE oid = m.oid)) "
                           "OR (m.cat = 'pg_namespace'::regclass AND EXISTS (SELECT 1 FROM pg_namespace WHERE oid = m.oid))), "
                           "s.ddl, w.name, w.kept, w.oid::int8 FROM kx_reset.state s LEFT JOIN "
                           "(SELECT format('%I.%I', n.nspname, c.relname) AS name, c.oid, EXISTS (SELECT 1 FROM pg_class p WHERE p.relname = 'p' || c.oid AND "
                           "p.relnamespace = 'kx_reset'::regnamespace) AS kept "
                           "FROM kx_reset.dirty d JOIN pg_class c ON c.oid = d.rel JOIN pg_namespace n ON n.oid = c.relnamespace) w ON true"));
        bool undo = false, ddl = false;
        QStringList empty, refill;
        while (st->Step()) {
            undo = st->Value(0).toBool();
            ddl = st->Value(1).toBool();
            if (st->IsNull(2))
                continue;
            empty << QStringLiteral("DELETE FROM %1;").arg(st->Value(2).toString());
            if (st->Value(3).toBool())
                refill << QStringLiteral("INSERT INTO %1 SELECT * FROM kx_reset.p%2;").arg(st->Value(2).toString()).arg(st->Value(4).toLongLong());
        }
        st->Reset();
        if (undo)
            FConnection->Execute(QStringLiteral("SELECT kx_reset.undo()"));
        if (ddl && Fingerprint() != FFingerprint) {
            Drop();
            return;
        }
        QString sql = empty.join(QLatin1Char(' ')) + QLatin1Char(' ') + refill.join(QLatin1Char(' '));
        // The counters, those of tables whose rows went back with a rollback among them.
        sql += QStringLiteral(
            " SELECT setval(format('%I.%I', s.schemaname, s.sequencename), coalesce(s.last_value, s.start_value), s.last_value IS NOT NULL) "
            "FROM kx_reset.sequences s JOIN pg_sequences q ON q.schemaname = s.schemaname AND q.sequencename = s.sequencename "
            "WHERE q.last_value IS DISTINCT FROM s.last_value; DELETE FROM kx_reset.dirty; DELETE FROM kx_reset.new_objects; "
            "UPDATE kx_reset.state SET ddl = false WHERE ddl;");
        FConnection->Execute(sql);
    }

    // The first column of a query's first row on the reset's own connection.
    QVariant ServerRow(const QString& sql)
    {
        TDbStatementPtr st = FConnection->Prepare(sql);
        const QVariant value = st->Step() ? st->Value(0) : QVariant();
        st->Reset();
        return value;
    }

    TDatasetKind FKind;
    std::unique_ptr<TestSupport::TServerDatabase> FDatabase;
    TDbConnectionPtr FConnection;
    QString FFingerprint;
    int FStartClientID = 0;
};

struct TServerDatabases {
    TServerTemplate Templates[3]{TServerTemplate{TDatasetKind::Empty}, TServerTemplate{TDatasetKind::Shipped},
                                 TServerTemplate{TDatasetKind::Installed}};
    TServerWorkspace Workspaces[3]{TServerWorkspace{TDatasetKind::Empty}, TServerWorkspace{TDatasetKind::Shipped},
                                   TServerWorkspace{TDatasetKind::Installed}};
};

TServerDatabases*& ServerDatabasesOfRun()
{
    static TServerDatabases* databases = nullptr;
    return databases;
}

TServerDatabases& ServerDatabases()
{
    TServerDatabases*& databases = ServerDatabasesOfRun();
    if (!databases) {
        databases = new TServerDatabases;
        qAddPostRoutine([] {
            delete ServerDatabasesOfRun();
            ServerDatabasesOfRun() = nullptr;
        });
    }
    return *databases;
}

TServerTemplate& ServerTemplate(TDatasetKind kind)
{
    return ServerDatabases().Templates[static_cast<int>(kind)];
}

TServerWorkspace& ServerWorkspace(TDatasetKind kind)
{
    return ServerDatabases().Workspaces[static_cast<int>(kind)];
}

TDatabase* Connection(TComponent* owner, const QString& component, const QString& alias, const QString& name)
{
    auto* db = new TkxDatabase(owner);
    db->SetName(component);
    db->SetAliasName(alias);
    db->SetDatabaseName(name);
    db->SetLoginPrompt(false);
    return db;
}

} // namespace

DatasetFixture::DatasetFixture() = default;

DatasetFixture::~DatasetFixture() = default;

void DatasetFixture::SetUp()
{
    // Every test starts from the standard edition with the options at their defaults.
    EditionFlags = TEditionFlags();
    ProgramFlags = TProgramFlags();
    ProgramOptions = TProgramOptions();
    ResetFormatSettings();
    FOldHandler = SetModalHandler(&Dialogs);
    Registry::ResetHives();
    Registry::SetHiveFileName(HKEY_CURRENT_USER, folder.File(QStringLiteral("user.hive")));
    Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, folder.File(QStringLiteral("machine.hive")));
    SetUserPath(folder.Path());
    SetWorkPath(folder.Path());
    SetDatabasePath(folder.Path());

    const QDir templates(TemplateFolder());
    SetProgramDataPath(folder.Path());
    TavFile = folder.File(QStringLiteral("TAV.mdb"));
    WorkFile = folder.File(QStringLiteral("TAVWork.mdb"));
    QueriesFile = folder.File(QStringLiteral("TAVQueries.mdb"));
    CBFile = folder.File(QStringLiteral("ClientsAndBudgets.mdb"));
    ChemDBFile = folder.File(QStringLiteral("ChemDB.mdb"));
    ASSERT_TRUE(QFile::copy(templates.filePath(ShippedDataset || FromInstall ? QStringLiteral("Template/TAV.mdb") : QStringLiteral("Empty.mdb")), TavFile));
    ASSERT_TRUE(QFile::copy(templates.filePath(QStringLiteral("Template/TAVWork.MDB")), WorkFile));
    ASSERT_TRUE(QFile::copy(templates.filePath(QStringLiteral("TAVQueries.MDB")), QueriesFile));
    ASSERT_TRUE(QFile::copy(templates.filePath(QStringLiteral("Template/ClientsAndBudgets.mdb")), CBFile));
    ASSERT_TRUE(QFile::copy(templates.filePath(QStringLiteral("ChemDB.mdb")), ChemDBFile));
    SetDatabaseAlias(false, QStringLiteral("TAV"), TavFile);
    SetDatabaseAlias(false, QStringLiteral("TAVWork"), WorkFile);
    SetDatabaseAlias(true, QStringLiteral("TavQueries"), QueriesFile);
    SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), CBFile);
    if (TestSupport::ServerRun()) {
        const QString workspace = ServerWorkspace(KindOf(ShippedDataset, FromInstall)).Take();
        ASSERT_FALSE(workspace.isEmpty());
        TPgServer server = *TestSupport::TestServer();
        server.Database = workspace;
        Server = TestSupport::TServerDatabase::Naming(server);
        FWorkspace = true;
        // A dataset on the server is a server edition's: switching to a client keeps the server's dataset.
        EditionFlags.SqlServerEdition = true;
        SetDatabaseAlias(false, QStringLiteral("TAV"), Server->Descriptor());
        SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), Server->Descriptor(QStringLiteral("tavclientsandbudgets")));
    }
    SetDatabaseAlias(false, QStringLiteral("KWDChemDB"), ChemDBFile);
    // The dataset registry is each test's own (a first start ships only the demonstration dataset's row),
    // but for a road's: it keeps the rows the installation made, the shipped registry's on the file
    // engine, and on an installed server the business unit tav-serverdb made, which the test starts in.
    // On the server the suite's database is made so (TServerWorkspace).
    FStartClientID = 1;
    if (FromInstall && OnServer()) {
        FStartClientID = ServerWorkspace(TDatasetKind::Installed).StartClientID();
        ASSERT_GT(FStartClientID, 0) << "tav-serverdb made no business unit";
    } else if (!OnServer() && !FromInstall) {
        Exec(QStringLiteral("DELETE FROM ClientBudget"), QStringLiteral("TAVClientsAndBudgets"));
    }
    Session()->DropConnections();

    if (StandInModules) {
        Lists = std::make_unique<TComponent>();
        Lists->SetName(QStringLiteral("Lists"));
        TavDatabase = Connection(Lists.get(), QStringLiteral("TavDatabase"), QStringLiteral("TAV"), QStringLiteral("TavLocal"));
        WorkDatabase = Connection(Lists.get(), QStringLiteral("TavWorkDatabase"), QStringLiteral("TAVWork"), QStringLiteral("TavWorkLocal"));
        Connection(Lists.get(), QStringLiteral("TAVQueries"), QStringLiteral("TavQueries"), QStringLiteral("TAVQueriesLocal"));
        CBModule = std::make_unique<TComponent>();
        CBModule->SetName(QStringLiteral("dbMultiClient"));
        Connection(CBModule.get(), QStringLiteral("ClientsAndBudgets"), QStringLiteral("TAVClientsAndBudgets"), QStringLiteral("TAVCBLocal"));
        SetGlobalDataModule(QStringLiteral("TLists"), Lists.get());
        SetGlobalDataModule(QStringLiteral("TdbMultiClient"), CBModule.get());
        SetCurrentDatasetConnection(TavDatabase);
        SetWorkConnection(WorkDatabase);
    }
    SetCurrentDatabaseName(TavLocalDBName);
    SetCurrentClientID(FStartClientID);

    // The configuration store in its default table mode, over the indexes the schema gives Config.
    try {
        CloseConfigDatabase(clDataset); // frees what an earlier test left cached
    } catch (...) {
    }
    SetConfigMode(cmTables);
    SetConfigUserName(QString(), true);
    SetConfigDatabase(clPrivate, QStringLiteral("TavLocal"));
    SetConfigDatabase(clDataset, QStringLiteral("TavLocal"));
    SetConfigDatabase(clUser, QStringLiteral("TAVCBLocal"));
    SetConfigDatabase(clSystem, QStringLiteral("TAVCBLocal"));
}

std::unique_ptr<TestSupport::TServerDatabase> DatasetFixture::InstalledServerDatabase()
{
    const QString copyOf = ServerTemplate(TDatasetKind::Installed).Name();
    if (copyOf.isEmpty())
        return nullptr;
    return std::make_unique<TestSupport::TServerDatabase>(copyOf);
}

TestSupport::TInjectedFault& DatasetFixture::InjectFault(const TestSupport::TWriteFault& fault, const QString& databaseName)
{
    Faults.push_back(std::make_unique<TestSupport::TInjectedFault>(databaseName, fault));
    return *Faults.back();
}

void DatasetFixture::TearDown()
{
    Faults.clear();
    // A server run whose dataset ended on a file tested the file edition again.
    if (FWorkspace) {
        QString dataset;
        try {
            dataset = GetDatabaseAlias(QStringLiteral("TAV"));
        } catch (const Exception&) {
        }
        if (!dataset.isEmpty() && !IsPgDescriptor(dataset))
            ADD_FAILURE() << "the dataset of the run against the server was pointed at a file: " << dataset.toStdString();
    }
    try {
        CloseConfigDatabase(clDataset);
    } catch (...) {
    }
    FreeEditOrDelete();
    FreeFetchQuery();
    ClearRegisteredTableLists();
    FreeGlobalDataModules();
    SetCurrentDatasetConnection(nullptr);
    SetWorkConnection(nullptr);
    SetGlobalDataModule(QStringLiteral("TLists"), nullptr);
    SetGlobalDataModule(QStringLiteral("TdbMultiClient"), nullptr);
    Lists.reset();
    CBModule.reset();
    ReleaseBusinessUnit();
    Session()->DropConnections();
    Server.reset();
    if (FWorkspace)
        ServerWorkspace(KindOf(ShippedDataset, FromInstall)).GiveBack();
    FWorkspace = false;
    SetCurrentClientID(0);
    SetUserIsAdmin(false);
    SetModalHandler(FOldHandler);
    Registry::ResetHives();
    Registry::SetHiveFileName(HKEY_CURRENT_USER, QString());
    Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
    SetUserPath(QString());
    SetWorkPath(QString());
    SetDatabasePath(QString());
    SetProgramDataPath(QString());
}

void DatasetFixture::Exec(const QString& sql, const QString& databaseName)
{
    TkxQuery q;
    q.SetDatabaseName(databaseName);
    q.SetSQLText(sql);
    q.ExecSQL();
}

QVariant DatasetFixture::Scalar(const QString& sql, const QString& databaseName)
{
    TkxQuery q;
    q.SetDatabaseName(databaseName);
    q.SetSQLText(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields().Fields(0)->Value();
}

QStringList DatasetFixture::Rows(const QString& sql, const QString& databaseName)
{
    TkxQuery q;
    q.SetDatabaseName(databaseName);
    q.SetSQLText(sql);
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i)
            values << (q.Fields().Fields(i)->IsNull() ? QStringLiteral("NULL") : q.Fields().Fields(i)->AsString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

void DatasetFixture::RegisterTables(const QStringList& tables)
{
    // A table of the test's own (the shipped lists hold every table of the schema already).
    for (const QString& t : tables)
        if (Scalar(QStringLiteral("SELECT COUNT(*) FROM TableList WHERE TableName = '%1'").arg(t), QStringLiteral("TAVQueriesLocal")).toInt() == 0)
            Exec(QStringLiteral("INSERT INTO TableList (TableName) VALUES ('%1')").arg(t), QStringLiteral("TAVQueriesLocal"));
    ClearRegisteredTableLists();
}

void DatasetFixture::RegisterField(const QString& table, const QString& field, bool isKey, bool isID)
{
    Exec(QStringLiteral("DELETE FROM FieldList WHERE TableName = '%1' AND FieldName = '%2'").arg(table, field), QStringLiteral("TAVQueriesLocal"));
    Exec(QStringLiteral("INSERT INTO FieldList (TableName, FieldName, IsKey, IsID) VALUES ('%1', '%2', %3, %4)")
             .arg(table, field, isKey ? QStringLiteral("True") : QStringLiteral("False"),
                  isID ? QStringLiteral("True") : QStringLiteral("False")),
         QStringLiteral("TAVQueriesLocal"));
}
