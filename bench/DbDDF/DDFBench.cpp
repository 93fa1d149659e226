// Building a client dataset from the full schema file, and verifying one that is already up to date,
// against the sqlite3 program running the same CREATE statements in one transaction. Each runs in
// the same process; the times and ratios are printed at the end. The verify runs at every start and
// every switch of dataset, so it must stay a small fraction of a second.

#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

const QString Database = QStringLiteral("TAV");

std::map<std::string, double>& Totals()
{
    static std::map<std::string, double> t;
    return t;
}

std::map<std::string, int>& Counts()
{
    static std::map<std::string, int> c;
    return c;
}

void Record(benchmark::State& state, const char* name, double seconds)
{
    state.SetIterationTime(seconds);
    Totals()[name] += seconds;
    Counts()[name] += 1;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The shipped schema file: beside the program (the build copies it there), else in the checkout.
QString SchemaFile()
{
    static const QString file = [] {
        QDir dir(QCoreApplication::applicationDirPath());
        if (dir.exists(QStringLiteral("dbSchema.xml")))
            return dir.filePath(QStringLiteral("dbSchema.xml"));
        while (!dir.exists(QStringLiteral("cmake/Tav.cmake")) && dir.cdUp()) {
        }
        return dir.filePath(QStringLiteral("data/dbSchema.xml"));
    }();
    return file;
}

QTemporaryDir& Folder()
{
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("kxbench-XXXXXX")));
    return dir;
}

// A new empty database file under the alias.
QString NewDatabase(const QString& alias)
{
    const QString file = Folder().filePath(alias + QStringLiteral(".mdb"));
    Session()->DropConnections();
    QFile::remove(file);
    CreateDatabaseFile(file);
    Session()->AddStandardAlias(alias, file);
    return file;
}

void Apply(const QString& alias, TDDFOptions options)
{
    TAccessDDF ddf;
    ddf.ApplySchemaFromFile(SchemaFile(), Database, alias, options);
    if (ddf.ErrorsOccurred)
        std::fprintf(stderr, "the schema was applied with errors\n");
}

// The statements the processor ran, in the order it ran them, as one script for sqlite3.
const QByteArray& Script()
{
    static const QByteArray script = [] {
        NewDatabase(QStringLiteral("ScriptSource"));
        Apply(QStringLiteral("ScriptSource"), TDDFOptions());
        TDatabase db;
        db.SetAliasName(QStringLiteral("ScriptSource"));
        db.SetDatabaseName(QStringLiteral("ScriptSourceDb"));
        db.Open();
        TDbStatementPtr st = db.Connection()->Prepare(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
        QByteArray text = "BEGIN;\n";
        int count = 0;
        while (st->Step()) {
            text += st->Value(0).toString().toUtf8() + ";\n";
            ++count;
        }
        st->Reset();
        text += "INSERT INTO ZDDFInfo (VersionDate) VALUES (46000.5);\nCOMMIT;\n";
        std::printf("%d CREATE statements\n", count);
        return text;
    }();
    return script;
}

void BM_Build_Processor(benchmark::State& state)
{
    for (auto _ : state) {
        NewDatabase(QStringLiteral("Build"));
        const auto start = std::chrono::steady_clock::now();
        Apply(QStringLiteral("Build"), TDDFOptions());
        Record(state, "build processor", Since(start));
    }
}

void BM_Build_Sqlite3(benchmark::State& state)
{
    const QByteArray& script = Script();
    for (auto _ : state) {
        const QString file = NewDatabase(QStringLiteral("Baseline"));
        Session()->DropConnections();
        const auto start = std::chrono::steady_clock::now();
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {file});
        sqlite.write(script);
        sqlite.closeWriteChannel();
        sqlite.waitForFinished(-1);
        const double seconds = Since(start);
        if (sqlite.exitCode() != 0 || sqlite.error() == QProcess::FailedToStart) {
            state.SkipWithError("sqlite3 (Debian package sqlite3) did not run the script");
            return;
        }
        Record(state, "build sqlite3", seconds);
    }
}

// An up-to-date dataset verified table by table: nothing to change.
void BM_Verify_Processor(benchmark::State& state)
{
    NewDatabase(QStringLiteral("Verify"));
    Apply(QStringLiteral("Verify"), TDDFOptions());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Apply(QStringLiteral("Verify"), TDDFOptions{doForceUpdate});
        Record(state, "verify processor", Since(start));
    }
}

// The check at every start: the dataset's version date against the schema file's.
void BM_Check_Processor(benchmark::State& state)
{
    NewDatabase(QStringLiteral("Check"));
    Apply(QStringLiteral("Check"), TDDFOptions());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Apply(QStringLiteral("Check"), TDDFOptions());
        Record(state, "check processor", Since(start));
    }
}

BENCHMARK(BM_Build_Sqlite3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Build_Processor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Verify_Processor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Check_Processor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto mean = [](const char* name) { return Counts()[name] ? Totals()[name] / Counts()[name] : 0.0; };
    const double baseline = mean("build sqlite3");
    std::printf("\nThe client dataset's schema (%s) against sqlite3 running its CREATE statements:\n", qUtf8Printable(SchemaFile()));
    std::printf("  %-26s %8.1f ms\n", "sqlite3, CREATE statements", baseline * 1000);
    for (const char* what : {"build processor", "verify processor", "check processor"}) {
        const double t = mean(what);
        if (t > 0 && baseline > 0)
            std::printf("  %-26s %8.1f ms  ratio %.2f\n", what, t * 1000, t / baseline);
    }
    std::printf("(goal: the verify of an up-to-date dataset a small fraction of a second)\n");
    return 0;
}
