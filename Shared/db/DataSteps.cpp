// The runner of the named data steps and the report of their failures.

#include "Shared/db/DataSteps.h"

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Forms.h"

#include <QScopeGuard>
#include <sqlite3.h>

namespace {

// The commits of a run of data steps reach the disk together when the run ends, rather than each on
// its own: the database that holds the steps' done-flags writes its log without waiting for the disk
// during the run (the log keeps the commits in order, so a computer that stops mid-way keeps a first
// part of the run, each step with its flag or neither, and the steps without theirs run again), and
// the log is written out once at the end. A run that wrote nothing writes nothing more.
class TDataStepsSync {
public:
    explicit TDataStepsSync(TConfigLocation location)
    {
        try {
            const QString name = GetConfigDatabaseName(location);
            if (name.startsWith(QLatin1Char('\\')))
                return; // the flags are registry values
            // The database the flags go to, opened now as their first reading would open it.
            TDatabase* database = Session()->OpenDatabase(name);
            TDbConnection* connection = database ? database->Connection() : nullptr;
            if (!connection || connection->EngineName() != QLatin1String("SQLite") || connection->InTransaction())
                return;
            FDb = static_cast<sqlite3*>(connection->NativeHandle());
            if (!FDb || sqlite3_exec(FDb, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
                FDb = nullptr;
                return;
            }
            FConnection = database->ConnectionPtr();
            FChanges = sqlite3_total_changes64(FDb);
        } catch (const std::exception&) {
            FDb = nullptr; // a location without a database of its own (a registry key) commits as it always does
        }
    }
    ~TDataStepsSync()
    {
        if (!FDb)
            return;
        sqlite3_exec(FDb, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        if (sqlite3_total_changes64(FDb) == FChanges)
            return;
        sqlite3_file* log = nullptr;
        if (sqlite3_file_control(FDb, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods)
            log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    }
    TDataStepsSync(const TDataStepsSync&) = delete;
    TDataStepsSync& operator=(const TDataStepsSync&) = delete;

private:
    TDbConnectionPtr FConnection; // kept open until the log is written out
    sqlite3* FDb = nullptr;
    sqlite3_int64 FChanges = 0;
};

} // namespace

QString MakerName()
{
    return QStringLiteral("Brindell");
}

QString QueriesDatabaseInSQL()
{
    return Quote(GetAliasPath(TTavAlias::TavQueries));
}

void ReportDataStepErrors(const QString& caption, const QString& reportText, const QString& errorList, const QString& errorListContext)
{
    const QString text = QString(reportText).arg(Application->Title(), MakerName()) + QStringLiteral("\n\n")
                         + QStringLiteral("Please contact %1 or your dealer if you require further assistance.").arg(MakerName());
    if (AskYesNoCancel(caption, QStringLiteral("Error"), text, 2, 1) == TavMsgYes)
        ShowError(Exception(errorList), errorListContext);
}

void RunDataSteps(const TDataStepRun& run, const TDataStepList& steps)
{
    TProgressBar* bar = run.Progress;
    int oldMax = 0;
    if (bar) {
        oldMax = bar->Max();
        bar->SetMax(100);
        bar->SetPosition(0);
        bar->repaint();
    }
    const auto restore = qScopeGuard([&] {
        if (bar) {
            bar->SetPosition(0);
            bar->repaint();
            bar->SetMax(oldMax);
        }
    });
    const TDataStepsSync sync(run.Location);
    QString errors;
    const int n = int(steps.size());
    for (int i = 0; i < n; ++i) {
        const TDataStep& step = steps[size_t(i)];
        const bool named = !step.Name.isEmpty();
        if (named && !run.Force && GetConfigBoolean(run.Location, step.Name, false))
            continue;
        const QString stepText = QLatin1Char('.') + step.Name + QStringLiteral("()");
        try {
            if (named)
                LogDebugMsg(QStringLiteral("Start Function : ") + stepText);
            // An attempt step is done only once its work is committed; any other step is marked done
            // also when it fails.
            bool done = !step.Attempt;
            const auto markDone = qScopeGuard([&] {
                if (named) {
                    LogDebugMsg(QStringLiteral("End Function : ") + stepText);
                    if (done)
                        SetConfigBoolean(run.Location, step.Name, true);
                }
            });
            if (step.Attempt)
                done = step.Attempt();
            else
                step.Routine();
            if (bar) {
                bar->SetPosition(int(double(i + 1) / n * 100));
                bar->repaint();
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            const QString message = ErrorMessage(e);
            errors += run.RoutineName + stepText + QStringLiteral("\n") + message + QStringLiteral("\n\n");
            LogDebugMsg(QStringLiteral("**** Errors encounted ... attempting to continue"));
            LogDebugMsg(stepText);
            LogDebugMsg(message);
        }
    }
    if (!errors.isEmpty()) {
        ReportDataStepErrors(run.RoutineName, run.ReportText, errors, run.RoutineName + QStringLiteral(" - Error List"));
        Abort();
    }
}
