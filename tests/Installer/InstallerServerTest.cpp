// The installer support library against the test server: the server check, its data folder, scripts
// expanded and run batch by batch into a database of their own, refused values, the user group, and
// the office's order of set-up through tav-install and tav-serverdb.

#include "tests/Installer/InstallerFixture.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"
#include "tools/installer/InstallActions.h"
#include "tools/installer/InstallLog.h"

#include "src/Platform/Vcl/ModalScript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

// The first column of each row of a query on a database of the test server.
QStringList Query(const TPgServer& server, const QString& database, const QString& sql)
{
    // The encoded strings are kept in named variables because the arrays below only hold pointers
    // into them.
    const QByteArray host = server.Host.toUtf8(), port = QByteArray::number(server.Port), user = server.User.toUtf8(),
                     db = database.toUtf8();
    const char* keys[] = {"host", "port", "user", "dbname", nullptr};
    const char* values[] = {host.constData(), port.constData(), user.constData(), db.constData(), nullptr};
    // The two arrays run in parallel and end at the null. The last 0 has libpq take the database
    // name as it stands and not as a connection string.
    PGconn* c = PQconnectdbParams(keys, values, 0);
    QStringList rows;
    // A failed connection still has to be given to PQfinish, once its message has been read.
    if (PQstatus(c) != CONNECTION_OK) {
        ADD_FAILURE() << PQerrorMessage(c);
        PQfinish(c);
        return rows;
    }
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    // Statements without rows, such as the DROP calls of the tests, are welcome too and give an
    // empty list. A refused statement is a test failure but does not stop the caller. A NULL reads
    // as an empty string.
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int i = 0; i < PQntuples(r); ++i)
            rows << QString::fromUtf8(PQgetvalue(r, i, 0));
    else if (PQresultStatus(r) != PGRES_COMMAND_OK)
        ADD_FAILURE() << PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
    return rows;
}

// Gives each test a database of its own on the test server and a folder for its scripts. Vars
// builds the table the library works from, and Query and Tables look at the outcome over a
// separate connection, so they see only what the library has committed.
class InstallerServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip comes before anything is made. TearDown runs all the same and finds no database
        // to let go.
        if (!TestSupport::ServerRun())
            GTEST_SKIP() << "the installer's server routines work on the test server: this suite's run against it";
        FServer = *TestSupport::TestServer();
        FDatabase = std::make_unique<TestSupport::TServerDatabase>();
        ASSERT_TRUE(FDatabase->Valid());
        // Library state and log are cleared, so what a test finds in the log was written by that
        // test.
        InstallActions::Reset();
        QFile::remove(InstallLog::FileName());
    }
    void TearDown() override
    {
        // The library's connection may stand in the test's database: it goes first.
        InstallActions::Reset();
        FDatabase.reset();
    }
    QString Server() const { return FServer.Host + QLatin1Char(':') + QString::number(FServer.Port); }
    QString Database() const { return FDatabase->Server().Database; }
    // A table of the installer's values for this server, its database and the script.
    TVarTable Vars(const QString& script, std::initializer_list<std::pair<const char*, QString>> more = {})
    {
        TVarTable vars({{"SQL_SERVER", Server()},
                        {"AUTH_MODE", QStringLiteral("0")},
                        {"SQL_USERNAME", FServer.User},
                        {"SQL_SCRIPT", script},
                        {"TAV_DBNAME", Database()},
                        {"SQL_SRCPATH", FFolder.Path() + QLatin1Char('/')},
                        {"GRP_ADMIN", QStringLiteral("tav_admins")}});
        // Further values are appended and do not replace the standard ones: a name given again
        // would stand twice, and Raw would find the first.
        for (const auto& [name, value] : more)
            vars.Add(name, value);
        return vars;
    }
    QStringList Tables() const
    {
        // The view information_schema.tables lists views as well, which is why the tests name them
        // among the tables. Sorting gives the comparisons a fixed order.
        return Query(FServer, Database(),
                     QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' ORDER BY 1"));
    }
    TPgServer FServer;
    std::unique_ptr<TestSupport::TServerDatabase> FDatabase;
    TestSupport::TempFolder FFolder;
};

TEST_F(InstallerServer, AScriptRunsBatchByBatchIntoItsDatabase)
{
    const QString script = FFolder.File(QStringLiteral("create.sql"));
    // The batches are parted by "GO", "go" and "  GO  ": case and surrounding spaces do not matter
    // as long as the word has the line to itself. "GOLD" and "category" hold the same letters and
    // test that they are left alone.
    WriteText(script, QStringLiteral("USE %TAV_DBNAME%\nGO\n"
                                     "CREATE TABLE farm (id integer, category text, source text);\n"
                                     "INSERT INTO farm VALUES (1, 'GOLD', '%SOURCEPATH%');\n"
                                     "go\n"
                                     "CREATE VIEW farm_categories AS SELECT category FROM farm\n"
                                     "  GO  \n"
                                     "GRANT SELECT ON farm_categories TO %GRP_ADMIN% -- IGNORE ERROR\n"));
    // No message is announced to this script object, so the run has to pass without a dialog,
    // although its last batch fails.
    TModalScript modal([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    TVarTable vars = Vars(script);
    EXPECT_EQ(RunSQLScript(&vars), 0);
    modal.Verify();
    EXPECT_EQ(Tables(), (QStringList{QStringLiteral("farm"), QStringLiteral("farm_categories")}));
    // "CATEGORY" and "GOLD" were never cut; the source folder's path stands in its literal.
    EXPECT_EQ(Query(FServer, Database(), QStringLiteral("SELECT category || source FROM farm")),
              QStringList{QStringLiteral("GOLD") + FFolder.Path() + QLatin1Char('/')});
    // The expanded script is left beside the original under the same name with the ending .txt. It
    // shows what was sent to the server: the placeholder of the first line has become the
    // database's name.
    const QString expanded = ReadText(FFolder.File(QStringLiteral("create.txt")));
    EXPECT_TRUE(expanded.startsWith(QStringLiteral("USE ") + Database() + QLatin1Char('\n'))) << expanded.toStdString();
    EXPECT_FALSE(expanded.contains(QLatin1Char('%')));
    // The group does not exist yet: the last batch's failure is logged and ignored.
    const QString log = ReadText(InstallLog::FileName());
    EXPECT_TRUE(log.contains(QStringLiteral("Error: ERROR:  role \"tav_admins\" does not exist"))) << log.toStdString();
    // The table has no password entry, so the log's line for it ends right after the equals sign.
    EXPECT_TRUE(log.contains(QStringLiteral("Password = \r\n")));
}

TEST_F(InstallerServer, AFailedBatchStopsTheRunUnlessItIgnoresItsError)
{
    struct TCase {
        const char* Script;
        int Result;
        QStringList Tables;
    };
    // The first two scripts differ only in the "IGNORE ERROR" remark. With it the failed DROP is
    // passed over and b is made; without it the run ends there with -1. Table a stays in both, as
    // a batch that has run is not taken back.
    const TCase cases[] = {
        {"USE %TAV_DBNAME%\nGO\nCREATE TABLE a (x int)\nGO\nDROP TABLE nothing -- IGNORE ERROR\nGO\nCREATE TABLE b (x int)\nGO\n", 0,
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"USE %TAV_DBNAME%\nGO\nCREATE TABLE a (x int)\nGO\nDROP TABLE nothing\nGO\nCREATE TABLE b (x int)\nGO\n", -1,
         {QStringLiteral("a")}},
        // Without the separator on a line of its own the script is one batch, refused whole by the engine.
        {"USE %TAV_DBNAME%\nGO\nCREATE TABLE a (x int) GO CREATE TABLE b (x int)\n", -1, {}},
    };
    for (const TCase& c : cases) {
        // The cases share one database, so the tables of the case before go first; otherwise
        // making a again would fail for the wrong reason.
        for (const QString& t : Tables())
            Query(FServer, Database(), QStringLiteral("DROP TABLE ") + t);
        const QString script = FFolder.File(QStringLiteral("batches.sql"));
        WriteText(script, QString::fromUtf8(c.Script));
        TModalScript modal([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        QString shown;
        // Only a case that is to fail announces a dialog. The handler keeps the text for the check
        // after the run and answers OK.
        if (c.Result != 0)
            modal.ExpectMessage(QStringLiteral("ERROR! ")).Handle([&shown](TModalRequest& r) {
                shown = r.Text;
                EXPECT_EQ(r.Caption, QStringLiteral("Install"));
                return mrOk;
            });
        TVarTable vars = Vars(script);
        EXPECT_EQ(RunSQLScript(&vars), c.Result) << c.Script;
        modal.Verify();
        EXPECT_EQ(Tables(), c.Tables) << c.Script;
        if (c.Result != 0) {
            // The message gives the engine's error and then the statement at which the run
            // stopped.
            EXPECT_TRUE(shown.contains(QStringLiteral(" whilst executing: \r\n"))) << shown.toStdString();
        }
    }
}

TEST_F(InstallerServer, BadValuesRunNothing)
{
    const QString script = FFolder.File(QStringLiteral("bad.sql"));
    // The script uses two names from the table: a good one in its first line and a refused one in
    // its last batch.
    WriteText(script, QStringLiteral("USE %TAV_MAPDBNAME%\nGO\nCREATE TABLE marker (x int)\nGO\nCREATE DATABASE %TAV_DBNAME%\nGO\n"));
    TModalScript modal([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    QString shown;
    modal.ExpectMessage(QStringLiteral("Install Error: ")).Handle([&shown](TModalRequest& r) {
        shown = r.Text;
        return mrOk;
    });
    // The map database's batches come before the refused name's, so a half run would show.
    TVarTable bad({{"SQL_SERVER", Server()},
                   {"SQL_USERNAME", FServer.User},
                   {"SQL_SCRIPT", script},
                   {"TAV_MAPDBNAME", Database()},
                   {"TAV_DBNAME", QStringLiteral("x\"; DROP DATABASE y; --")}});
    EXPECT_EQ(RunSQLScript(&bad), -1);
    modal.Verify();
    // The message names the variable whose value was refused, and the script it was meant for.
    EXPECT_TRUE(shown.contains(QStringLiteral("TAV_DBNAME"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("SQL Script in ") + script)) << shown.toStdString();
    // The table named marker would have been made in a good database before the bad name came up.
    // That it is missing shows that the values are checked before the first batch runs.
    EXPECT_TRUE(Tables().isEmpty());
    // Nor is an expanded script written when a value is refused.
    EXPECT_FALSE(QFileInfo::exists(FFolder.File(QStringLiteral("bad.txt"))));
}

TEST_F(InstallerServer, AScriptThatIsATextFileKeepsItsText)
{
    // With the ending .txt the expanded copy would have the script's own name and overwrite it. It
    // goes to create.expanded.txt instead, and the placeholders in the script stay for a later
    // run.
    const QString script = FFolder.File(QStringLiteral("create.txt"));
    const QString text = QStringLiteral("USE %TAV_DBNAME%\nGO\nCREATE TABLE t (x int)\nGO\n");
    WriteText(script, text);
    TVarTable vars = Vars(script);
    // ParseSQLScript does only the first half of the work of RunSQLScript: it writes the expanded
    // file and leaves the database as it is.
    EXPECT_EQ(ParseSQLScript(&vars), 0);
    EXPECT_EQ(ReadText(script), text);
    EXPECT_EQ(ReadText(FFolder.File(QStringLiteral("create.expanded.txt"))), QStringLiteral("USE ") + Database() + QStringLiteral("\nGO\nCREATE TABLE t (x int)\nGO\n"));
    // Parsing runs nothing.
    EXPECT_TRUE(Tables().isEmpty());

    TModalScript modal([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // A script that does not exist is told to the user in a dialog and answered with -1.
    modal.ExpectMessage(QStringLiteral("not found!?")).Answer(mrOk);
    TVarTable missing = Vars(FFolder.File(QStringLiteral("none.sql")));
    EXPECT_EQ(ParseSQLScript(&missing), -1);
    modal.Verify();
}

TEST_F(InstallerServer, TheDataFolderIsWrittenBackWithItsSeparator)
{
    // Finding the data folder needs no script, so that entry is left empty.
    TVarTable vars = Vars(QString());
    EXPECT_EQ(GetSQLDataPath(&vars), 0);
    const QString folder = vars.Raw("SQL_DSTPATH");
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/'))) << folder.toStdString();
    // The expected folder is asked of the server itself. PostgreSQL shows data_directory only to
    // superusers and members of pg_read_all_settings, so the test's user needs that right.
    EXPECT_EQ(folder, Query(FServer, QStringLiteral("postgres"), QStringLiteral("SHOW data_directory")).value(0) + QLatin1Char('/'));

    // A table whose values hold five bytes cannot take the folder: refused, the table as it was. The
    // server is libpq's default here, which the environment names.
    const QByteArray host = qgetenv("PGHOST"), port = qgetenv("PGPORT");
    qputenv("PGHOST", FServer.Host.toUtf8());
    qputenv("PGPORT", QByteArray::number(FServer.Port));
    TModalScript modal([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    modal.ExpectMessage(QStringLiteral("Install Error: ")).Answer(mrOk);
    // Slots of 6 bytes leave 5 for the value beside the closing zero: "/old/" just fits, a
    // server's address would not, and so the table has no SQL_SERVER.
    TVarTable small({{"SQL_USERNAME", QStringLiteral("tav")}, {"SQL_DSTPATH", QStringLiteral("/old/")}}, 64, 6, 4);
    EXPECT_EQ(GetSQLDataPath(&small), -1);
    modal.Verify();
    qputenv("PGHOST", host);
    qputenv("PGPORT", port);
    // The entry is either replaced whole or left alone; a folder cut to five bytes would be worse
    // than the old value.
    EXPECT_EQ(small.Raw("SQL_DSTPATH"), QStringLiteral("/old/"));
}

TEST_F(InstallerServer, TheUserGroupIsMadeOnceAndCountsWhenItExists)
{
    // Roles belong to the whole server and not to a database, so the test's own database does not
    // keep them apart. The random part does, and the role is dropped at the end. The spaces show
    // that the name is quoted when the role is made.
    const QString group = QStringLiteral("tav users ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    TModalScript modal([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // The first round makes the group and the second finds it there; both have to answer 0, so
    // that an installation can be repeated.
    for (int i = 0; i < 2; ++i) {
        TVarTable vars = Vars(QString(), {{"NT_SERVER", QStringLiteral("FARM1")}, {"NT_GROUPNAME", group}});
        EXPECT_EQ(CreateUserGroup(&vars), 0) << "run " << i + 1;
    }
    modal.Verify();
    // The query finds the role only if it cannot log in, which is what makes it a group here, and
    // reads the description stored with it.
    EXPECT_EQ(Query(FServer, QStringLiteral("postgres"),
                    QStringLiteral("SELECT shobj_description(oid, 'pg_authid') FROM pg_roles WHERE rolname = '%1' AND NOT rolcanlogin").arg(group)),
              QStringList{QStringLiteral("TAV Enterprise User Group")});
    // The name has spaces, so it needs the double quotes.
    Query(FServer, QStringLiteral("postgres"), QStringLiteral("DROP ROLE \"%1\"").arg(group));
}

TEST_F(InstallerServer, TestVarsShowsThePasswordAsStars)
{
    TModalScript modal([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    QString shown;
    // The dialog lists the table one NAME=value line at a time. Its text is kept, as the checks
    // need several of its lines.
    modal.ExpectMessage(QStringLiteral("SQL_SERVER=")).Handle([&shown](TModalRequest& r) {
        shown = r.Text;
        return mrOk;
    });
    TVarTable vars = Vars(QString(), {{"SQL_PWORD", QStringLiteral("Pa55word")}});
    EXPECT_EQ(TestVars(&vars), 0);
    modal.Verify();
    // Eight characters give eight stars, so the length of the password can still be read, but not
    // the password.
    EXPECT_TRUE(shown.contains(QStringLiteral("SQL_PWORD=********\r\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("TAV_DBNAME=") + Database() + QStringLiteral("\r\n")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Pa55word")));
    // The log is looked at as well, since hiding the password in the dialog alone would not be
    // enough.
    EXPECT_FALSE(ReadText(InstallLog::FileName()).contains(QStringLiteral("Pa55word")));
}

// How a tool's run ended. The exit code stays -1 unless the program ended by itself, so a crash or
// a time-out cannot pass for success.
struct TRun {
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

// Runs one of the built programs from the folder that TAV_BIN_DIR names and waits for it. The
// tools are separate processes, so the Reset calls of the fixture do not touch their state.
TRun RunTool(const QString& program, const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(QDir(qEnvironmentVariable("TAV_BIN_DIR")).filePath(program), args);
    p.write(input);
    // Closing the channel ends the tool's standard input; a tool that reads to the end would
    // otherwise wait until the time-out.
    p.closeWriteChannel();
    TRun run;
    // Two minutes at most. A program that could not be started ends up here too. After the kill
    // the process is waited for, so that none is still running when p goes.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return run;
    }
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Output = QString::fromUtf8(p.readAllStandardOutput());
    run.Errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// The office's order of set-up, as tools/README.md gives it: the server found, its data folder, a
// further script, the user group twice, and the dataset tav-serverdb prepares.
TEST_F(InstallerServer, TheOfficeSetsUpTheServerThroughTavInstall)
{
    // The tool takes the entries of the variable table as NAME=value arguments, the same names
    // that Vars fills in for the library.
    const QString server = QStringLiteral("SQL_SERVER=") + Server();
    const QString user = QStringLiteral("SQL_USERNAME=") + FServer.User;
    TRun found = RunTool(QStringLiteral("tav-install"), {QStringLiteral("DoesServerExist"), server});
    EXPECT_EQ(found.ExitCode, 0) << found.Output.toStdString() << found.Errors.toStdString();
    EXPECT_TRUE(found.Output.endsWith(QStringLiteral("DoesServerExist answered 0\n"))) << found.Output.toStdString();

    // Another port of the same socket folder: nobody answers, and the dialog says what to install
    // (without a display it is reported on the error output and closed).
    TRun closed = RunTool(QStringLiteral("tav-install"),
                      {QStringLiteral("DoesServerExist"), QStringLiteral("SQL_SERVER=%1:%2").arg(FServer.Host).arg(FServer.Port == 1 ? 2 : 1)});
    // The 1 is the tool's own answer: RunTool would give -1 had it crashed or hung. The port tried
    // is 1, or 2 if the test server itself is on 1.
    EXPECT_EQ(closed.ExitCode, 1);
    EXPECT_TRUE(closed.Errors.contains(QStringLiteral("Could not locate the Database Engine for TAV"))) << closed.Errors.toStdString();

    // The first line of the standard input is the password. The line end does not belong to it:
    // "not-asked-for" has 13 characters, and 13 stars are expected below.
    TRun data = RunTool(QStringLiteral("tav-install"), {QStringLiteral("--password-stdin"), QStringLiteral("GetSQLDataPath"), server, user},
                    QByteArrayLiteral("not-asked-for\n"));
    EXPECT_EQ(data.ExitCode, 0) << data.Output.toStdString() << data.Errors.toStdString();
    // The folder as the server gives it has no separator at its end; the tool's line is expected
    // with one.
    const QString folder = Query(FServer, QStringLiteral("postgres"), QStringLiteral("SHOW data_directory")).value(0);
    EXPECT_TRUE(data.Output.contains(QStringLiteral("\nSQL_DSTPATH=") + folder + QStringLiteral("/\n"))) << data.Output.toStdString();
    // The password came in through the standard input and goes out as stars only.
    EXPECT_TRUE(data.Output.contains(QStringLiteral("\nSQL_PWORD=*************\n"))) << data.Output.toStdString();
    EXPECT_FALSE(data.Output.contains(QStringLiteral("not-asked-for")));

    const QString script = FFolder.File(QStringLiteral("extra.sql"));
    WriteText(script, QStringLiteral("USE %TAV_DBNAME%\nGO\nCREATE TABLE season (id int)\nGO\nCREATE VIEW seasons AS SELECT id FROM season\nGO\n"));
    TRun ran = RunTool(QStringLiteral("tav-install"), {QStringLiteral("RunSQLScript"), server, user, QStringLiteral("SQL_SCRIPT=") + script,
                                                   QStringLiteral("TAV_DBNAME=") + Database()});
    EXPECT_EQ(ran.ExitCode, 0) << ran.Output.toStdString() << ran.Errors.toStdString();
    // The tool ran in a process of its own, so finding both the table and the view shows that each
    // batch was committed before it ended.
    EXPECT_EQ(Tables(), (QStringList{QStringLiteral("season"), QStringLiteral("seasons")}));
    EXPECT_TRUE(ReadText(FFolder.File(QStringLiteral("extra.txt"))).contains(QStringLiteral("USE ") + Database()));

    const QString group = QStringLiteral("tav_office_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // As with the library, the second call meets the group the first one made and has to succeed
    // too.
    for (int i = 0; i < 2; ++i) {
        TRun made = RunTool(QStringLiteral("tav-install"), {QStringLiteral("CreateUserGroup"), server, user, QStringLiteral("NT_GROUPNAME=") + group});
        EXPECT_EQ(made.ExitCode, 0) << made.Output.toStdString() << made.Errors.toStdString();
    }
    // The count is a single row, "1", whether or not the role may log in.
    EXPECT_EQ(Query(FServer, QStringLiteral("postgres"), QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(group)),
              QStringList{QStringLiteral("1")});
    // This name has only lower-case letters, digits and underscores, so it can stand without
    // quotes.
    Query(FServer, QStringLiteral("postgres"), QStringLiteral("DROP ROLE %1").arg(group));

    // Then the dataset itself, on a database of its own.
    TestSupport::TServerDatabase dataset;
    // The tables made above lie in the fixture's database, so they cannot be taken for the work of
    // tav-serverdb.
    ASSERT_TRUE(dataset.Valid());
    TRun prepared = RunTool(QStringLiteral("tav-serverdb"), {QStringLiteral("--host"), FServer.Host, QStringLiteral("--port"),
                                                         QString::number(FServer.Port), QStringLiteral("--user"), FServer.User,
                                                         QStringLiteral("--database"), dataset.Server().Database, QStringLiteral("--user-hive")});
    EXPECT_EQ(prepared.ExitCode, 0) << prepared.Output.toStdString() << prepared.Errors.toStdString();
    // Looks in all schemas but the system's, while Tables sees public alone. One table is enough;
    // which ones the tool makes is not checked here.
    EXPECT_FALSE(Query(FServer, dataset.Server().Database,
                       QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema NOT IN ('pg_catalog', 'information_schema')"))
                     .isEmpty());
}

} // namespace
