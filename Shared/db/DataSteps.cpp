// The runner of the named data steps and the report of their failures.

#include "Shared/db/DataSteps.h"

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Forms.h"

#include <QScopeGuard>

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
            const auto markDone = qScopeGuard([&] {
                if (named) {
                    LogDebugMsg(QStringLiteral("End Function : ") + stepText);
                    SetConfigBoolean(run.Location, step.Name, true);
                }
            });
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
