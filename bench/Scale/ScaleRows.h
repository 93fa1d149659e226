#pragma once
// What the scale bench's rows share: the peer's database, the answers to the program's modal
// requests, the command line, and the registry through which a unit of rows joins the bench.
//
// A unit of rows (bench/Scale/Scale<Work>.cpp) registers an adder at load time:
//
//     static const int wizardRowsRegistered = ScaleRows::Register(&AddWizardRows);
//
// (a name of its own: the units are compiled together in unity batches)
//
// The adder sets up its work on the run's dataset, adds its pairs to `Run.Bench` and leaves in
// `Run.Checks` what compares its results with the peer's before anything is timed (run only when one
// of its rows is chosen), in `Run.Memory` a peak-memory measurement, and in `Run.Done` what must go
// before the program's datasets close (its forms).

#include "bench/BenchSupport.h"
#include "bench/Scale/ScaleData.h"

#include "src/Platform/Data/ReadCounts.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

class TPdkStatsForm;

namespace ScaleRows {

inline std::string Option(int argc, char** argv, const char* name, const std::string& otherwise = std::string())
{
    const std::string prefix = std::string(name) + "=";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(prefix, 0) == 0)
            return std::string(argv[i]).substr(prefix.size());
    return otherwise;
}

inline bool Flag(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == name)
            return true;
    return false;
}

inline QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

// Job numbers from here up are the rows' own fixed jobs (a row's prepared job, the peers' jobs); the
// program's counter and the generated jobs stay below, so that a row can tell its records from
// another row's.
constexpr int BenchJobNumbers = 1000000000;

// --- the peer's database work ------------------------------------------------------------------

class TPeerDb {
public:
    explicit TPeerDb(const QString& file, int flags = SQLITE_OPEN_READONLY)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &FDb, flags, nullptr);
        sqlite3_busy_timeout(FDb, 5000);
    }
    ~TPeerDb()
    {
        for (auto& [sql, st] : FStatements)
            sqlite3_finalize(st);
        sqlite3_close(FDb);
    }
    TPeerDb(const TPeerDb&) = delete;
    TPeerDb& operator=(const TPeerDb&) = delete;
    // The statement of the text, prepared once and reset for each use.
    sqlite3_stmt* operator()(const char* sql)
    {
        sqlite3_stmt*& st = FStatements[sql];
        if (!st && sqlite3_prepare_v2(FDb, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "peer: %s: %s\n", sql, sqlite3_errmsg(FDb));
            std::exit(3);
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return st;
    }
    sqlite3* Handle() const { return FDb; }
    // The engine's steps of the kept statements since they were last taken (a scan takes some for each
    // row it passes, a keyed read a few in all): what the peer's reading cost the engine.
    qint64 TakeEngineSteps()
    {
        qint64 steps = 0;
        for (auto& [sql, st] : FStatements)
            steps += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
        return steps;
    }

private:
    sqlite3* FDb = nullptr;
    std::map<std::string, sqlite3_stmt*> FStatements;
};

inline QString Text(sqlite3_stmt* st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
}

// Runs a statement of the peer's; a failure ends the bench (the peer's statements are the bench's own).
inline void PeerExec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "peer: %s: %s\n", qPrintable(sql.left(300)), error ? error : "");
        sqlite3_free(error);
        std::exit(3);
    }
}

// The rows of a statement as lines of "|"-joined values, numbers rounded to the cent: what the checks
// compare of the program's and the peer's results.
inline QStringList PeerRows(sqlite3* db, const QString& sql)
{
    QStringList rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "peer: %s: %s\n", qPrintable(sql.left(300)), sqlite3_errmsg(db));
        std::exit(3);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            values << (sqlite3_column_type(st, c) == SQLITE_FLOAT ? QString::number(sqlite3_column_double(st, c), 'f', 2) : Text(st, c));
        rows << values.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return rows;
}

// --- what a round read ---------------------------------------------------------------------------

// What the last round of a pair's sides read: the program's statements and rows as the engines counted
// them (src/Platform/Data/ReadCounts.h), the peer's rows and engine steps as it counted them itself,
// and the rows of the work's own (the job's records, the paddock-season's records) they are measured
// against. Printed under the pair's times.
struct TReadNote {
    TDbReadCounts Project;
    qint64 PeerRows = -1, PeerSteps = -1;
    qint64 OwnRows = 0;
    const char* Own = "records"; // what the own rows are

    // The project's work of a round, its counts kept.
    void CountProject(const std::function<void()>& work)
    {
        const TDbReadCounts before = DbReadCounts();
        work();
        Project = DbReadCounts() - before;
    }
    std::string Text() const
    {
        QString text = QStringLiteral("read: program %1 statements prepared, %2 run, %3 rows, %4 engine steps")
                           .arg(Project.Prepared)
                           .arg(Project.Runs)
                           .arg(Project.Rows)
                           .arg(Project.EngineSteps);
        if (PeerRows >= 0)
            text += QStringLiteral("; peer %1 rows, %2 engine steps").arg(PeerRows).arg(PeerSteps);
        text += QStringLiteral("; %1 %2 of its own").arg(OwnRows).arg(QLatin1String(Own));
        return text.toStdString();
    }
};

// --- the project side ----------------------------------------------------------------------------

// Answers what the program asks: the list is closed as soon as it is shown; a unit's own answers
// (`Answers`, the first that gives a result wins); everything else takes its default.
class TBenchHandler : public TModalHandler {
public:
    TModalResult Execute(TModalRequest& request) override;
    std::function<void(TPdkStatsForm&)> OnList;
    std::vector<std::function<std::optional<TModalResult>(TModalRequest&)>> Answers;
};

// One run of a scale's child process, as the units of rows see it.
struct TRun {
    int Argc = 0;
    char** Argv = nullptr;
    int Scale = 1;
    const ScaleData::THome& Home;
    BenchSupport::TPairBench& Bench;
    TBenchHandler& Handler;
    TPeerDb& PeerDb;           // read-only, statements kept
    sqlite3* PeerWrite = nullptr; // read-write, for the peers that write
    QString Season;            // the dataset's last season
    QString OutFolder;         // a temporary folder for files the rows write
    // Run after the options are read, before timing, when a row whose name holds the key is chosen.
    std::vector<std::pair<std::string, std::function<void()>>> Checks;
    // Peak memory: the key as above, a title, the goal, each side's work (measured in a child of its
    // own) and what readies both first (in this process, not measured).
    struct TMemoryRow {
        std::string Key, Title, Goal;
        std::function<void()> Project, Peer, Before;
    };
    std::vector<TMemoryRow> Memory;
    // Run after the rows, before the program's datasets close.
    std::vector<std::function<void()>> Done;
};

using TAdder = void (*)(TRun&);
// Joins a unit's adder to the bench; the adders run in the order of their names' registration.
int Register(TAdder adder);
const std::vector<TAdder>& Adders();

} // namespace ScaleRows
