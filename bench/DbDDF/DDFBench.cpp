// Building a client dataset from the full schema file with the schema processor, against
// sqlite3_exec running the same CREATE statements in one transaction in the same process; and the
// verify of a dataset that is already up to date (it runs at every start and every switch of
// dataset, so it must stay a small fraction of a second), timed alone.

#include "bench/BenchSupport.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

const QString Database = QStringLiteral("TAV");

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

// The databases' folder; kept after the run, and named on stderr, when KXBENCH_KEEP is set (to compare
// what two builds of the processor made).
QTemporaryDir& Folder()
{
    static QTemporaryDir dir = [] {
        QTemporaryDir d(QDir::temp().filePath(QStringLiteral("kxbench-XXXXXX")));
        if (qEnvironmentVariableIsSet("KXBENCH_KEEP")) {
            d.setAutoRemove(false);
            std::fprintf(stderr, "databases kept in %s\n", qPrintable(d.path()));
        }
        return d;
    }();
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
        std::printf("%d CREATE statements in the script\n", count);
        return text;
    }();
    return script;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TPairBench bench("The schema processor against sqlite3_exec of its statements, on " + SchemaFile().toStdString());
    QString baseline;
    bench.Add({"schema build / sqlite3_exec of the script",
               {[] { NewDatabase(QStringLiteral("Build")); }, [] { Apply(QStringLiteral("Build"), TDDFOptions()); }},
               {[&] {
                    Script();
                    baseline = NewDatabase(QStringLiteral("Baseline"));
                    Session()->DropConnections();
                },
                [&] {
                    sqlite3* db = nullptr;
                    char* error = nullptr;
                    if (sqlite3_open(baseline.toUtf8().constData(), &db) != SQLITE_OK
                        || sqlite3_exec(db, Script().constData(), nullptr, nullptr, &error) != SQLITE_OK)
                        std::fprintf(stderr, "sqlite3_exec: %s\n", error ? error : sqlite3_errmsg(db));
                    sqlite3_free(error);
                    sqlite3_close(db);
                }},
               9, "1.3"});
    bool verifyReady = false, checkReady = false;
    bench.Add({"verify of an up-to-date dataset (alone)",
               {[&] {
                    if (!verifyReady) {
                        NewDatabase(QStringLiteral("Verify"));
                        Apply(QStringLiteral("Verify"), TDDFOptions());
                        verifyReady = true;
                    }
                },
                [] { Apply(QStringLiteral("Verify"), TDDFOptions{doForceUpdate}); }},
               {}, 9, ""});
    bench.Add({"check of the version date at start (alone)",
               {[&] {
                    if (!checkReady) {
                        NewDatabase(QStringLiteral("Check"));
                        Apply(QStringLiteral("Check"), TDDFOptions());
                        checkReady = true;
                    }
                },
                [] { Apply(QStringLiteral("Check"), TDDFOptions()); }},
               {}, 15, ""});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    return 0;
}
