// The program's start-up: the process "tav nosplash debug" from its start until its debug log says the
// start-up sequence ended (edition file, folders, configuration store, data modules, validation,
// country, units, client dataset), after which the main window opens and the process is ended, against a bare
// Qt program that opens the same SQLite files and reads their table lists. Both run in a private home
// whose databases the first, untimed start of the program created. Goal: within twice the bare
// program's time (on this machine that was a start under half a second).

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

// The peer: a Qt application that opens each file and reads its table list.
int BareOpen(int argc, char** argv)
{
    QApplication app(argc, argv);
    int tables = 0;
    for (int i = 2; i < argc; ++i) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(argv[i], &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    ++tables;
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    return tables > 0 ? 0 : 1;
}

void RunProcess(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        std::fprintf(stderr, "%s ended with %d\n", qPrintable(program), p.exitCode());
}

// Starts the program and waits until its debug log holds the start-up's last line; then ends it.
void RunUntilStarted(const QString& program, const QProcessEnvironment& env, const QString& log)
{
    QFile::remove(log);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, {QStringLiteral("nosplash"), QStringLiteral("debug")});
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120000) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("Initialisation process Successfull"))
            break;
        if (p.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "the program ended before its start-up did\n");
            break;
        }
        QThread::msleep(2);
    }
    p.kill();
    p.waitForFinished(10000);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare-open")
        return BareOpen(argc, argv);

    QCoreApplication app(argc, argv);
    TPairBench bench("Start-up of the program against a bare Qt program opening the same SQLite files");
    if (!bench.ParseOptions(argc, argv))
        return 0;

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("TAV_MACHINE_DIR"), home.filePath(QStringLiteral("machine")));
    QDir().mkpath(home.filePath(QStringLiteral("Documents")));

    const QString bin = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString tav = bin + QStringLiteral("tav");
    const QString log = home.filePath(QStringLiteral("Documents/TAV/TavDebug.txt"));
    // The first start builds the databases in the private home; it is not timed.
    RunUntilStarted(tav, env, log);

    const QString data = home.filePath(QStringLiteral("data/TAV/"));
    const QStringList files{data + QStringLiteral("TAV.mdb"), data + QStringLiteral("ClientsAndBudgets.mdb"),
                            data + QStringLiteral("Work/TavWork.mdb"), bin + QStringLiteral("TAVQueries.MDB")};
    QStringList bareArgs{QStringLiteral("--bare-open")};
    bareArgs << files;
    const QString self = QCoreApplication::applicationFilePath();

    bench.Add({"start-up to the end of Init / bare Qt opening",
               {{}, [&] { RunUntilStarted(tav, env, log); }},
               {{}, [&] { RunProcess(self, bareArgs, env); }},
               7,
               "2x (note: the program under 500 ms)"});
    bench.Run();
    return 0;
}
