// The program's start-up: the process "tav nosplash" from its start until it ends after the start-up
// sequence (edition file, folders, configuration store, data modules, country, units), against a bare
// Qt program that opens the same SQLite files and reads their table lists. Both run in a private home
// whose databases the first, untimed start of the program created. Goal: the program's start under
// half a second on this machine.

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QDir>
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
    const QStringList tavArgs{QStringLiteral("nosplash")};
    // The first start builds the databases in the private home; it is not timed.
    RunProcess(tav, tavArgs, env);

    const QString data = home.filePath(QStringLiteral("data/TAV/"));
    const QStringList files{data + QStringLiteral("TAV.mdb"), data + QStringLiteral("ClientsAndBudgets.mdb"),
                            data + QStringLiteral("Work/TavWork.mdb"), bin + QStringLiteral("TAVQueries.MDB")};
    QStringList bareArgs{QStringLiteral("--bare-open")};
    bareArgs << files;
    const QString self = QCoreApplication::applicationFilePath();

    bench.Add({"start-up to the end of Init / bare Qt opening",
               {{}, [&] { RunProcess(tav, tavArgs, env); }},
               {{}, [&] { RunProcess(self, bareArgs, env); }},
               7,
               "the program under 500 ms"});
    bench.Run();
    return 0;
}
