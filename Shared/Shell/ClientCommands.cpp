/*
 * Wraps the dialogs that switch, add, fill, back up or restore client datasets in the steps the
 * main window needs around them. The dialogs come from one table of functions, and an entry left
 * empty leads to a notice and a result that means no change. The commands stop the timers before
 * the work and start them again afterwards, mostly through scope guards, so that an exception does
 * not leave them stopped. What the dialog returns then decides how much of the window is
 * refreshed. The two outside programs share one start routine that checks the path first.
 */
#include "Shared/Shell/ClientCommands.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/Forms.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

namespace {

TClientDatasetDialogs& Dialogs()
{
    // Created at the first call, so the table can be filled safely even from start-up code that
    // runs before this file's own statics would be ready.
    static TClientDatasetDialogs dialogs;
    return dialogs;
}

bool SelectClient()
{
    if (!Dialogs().SelectClient) {
        ShowNotImplemented();
        return false;
    }
    return Dialogs().SelectClient();
}

int AddClientDataset()
{
    if (!Dialogs().AddClient) {
        ShowNotImplemented();
        // Fails the id > 0 test in AddClientCommand, so a missing dialog causes no refresh.
        return -1;
    }
    return Dialogs().AddClient();
}

bool ImportClientConfigurationLists()
{
    if (!Dialogs().ImportClientLists) {
        ShowNotImplemented();
        return false;
    }
    return Dialogs().ImportClientLists();
}

void ShowBackupData()
{
    if (!Dialogs().Backup) {
        ShowNotImplemented();
        return;
    }
    Dialogs().Backup();
}

bool RestoreFromBackup(int helpContext, const QString& caption)
{
    if (!Dialogs().Restore) {
        ShowNotImplemented();
        return false;
    }
    return Dialogs().Restore(helpContext, caption);
}

// Whether the data may close: the pasture budget planner's check, skipped in the crop-only edition.
bool BudgetsMayClose()
{
    if (EditionFlags.UseCropOnly)
        return true;
    TScafoldForm* main = ScafoldForm();
    // Without a main window there is nothing to ask, so the answer is yes.
    return !main || main->CheckPastureBudgets(true);
}

void StopTimers()
{
    if (TScafoldForm* main = ScafoldForm())
        main->StopRunningTimers();
}

void RestartTimers()
{
    if (TScafoldForm* main = ScafoldForm())
        main->ReStartStoppedTimers();
}

void Undock()
{
    if (TScafoldForm* main = ScafoldForm())
        main->SetMainPanel(nullptr);
}

void SetClientChosen()
{
    if (TScafoldForm* main = ScafoldForm())
        main->ClientChosen = true;
}

void AfterSwitch(bool changed)
{
    if (TScafoldForm* main = ScafoldForm())
        main->AfterClientSwitch(changed);
}

void RefreshAfterChange(int flags)
{
    // The datasets are marked before the farm filter and the window refresh, so that both work
    // with the marks already set.
    MarkAllDatasetsStale();
    RefreshFarmFilter();
    if (TScafoldForm* main = ScafoldForm())
        main->RefreshAfterDatasetChange(flags);
}

bool StartOutsideProgram(const QString& path, const QStringList& arguments, const QString& missingText)
{
    const QFileInfo file(path);
    // A relative name would be looked up in the current folder, which need not be the program's,
    // so it is turned away like a missing file. The file test also rejects folders.
    if (path.isEmpty() || !file.isAbsolute() || !file.isFile()) {
        ShowInfoMessage(QStringLiteral("File Load Error"), QStringLiteral("File Load Error"), missingText, 1, 2);
        return false;
    }
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    // Started directly, never through a shell, so nothing in the path or arguments is interpreted.
    if (!QProcess::startDetached(file.absoluteFilePath(), arguments, file.absolutePath())) {
        ShowInfoMessage(QStringLiteral("File Load Error"), QStringLiteral("File Load Error"), missingText, 1, 2);
        return false;
    }
    return true;
}

} // namespace

void SetClientDatasetDialogs(TClientDatasetDialogs dialogs)
{
    // Replaces the whole table: an entry left empty in the new one goes back to the notice, even
    // if it was set before.
    Dialogs() = std::move(dialogs);
}

QString OutsideProgramPath(const QString& settingKey, const QString& fileName)
{
    // The configured value is returned as it stands; StartOutsideProgram is what rejects one that
    // is not absolute. With neither a setting nor a program folder the result is empty, which is
    // reported there as a missing file.
    const QString configured = GetConfigString(clSystem, settingKey, QString());
    if (!configured.isEmpty())
        return configured;
    const QString app = GetAppPath();
    return app.isEmpty() ? QString() : QDir(app).absoluteFilePath(fileName);
}

bool StartDisconnectedDesktop()
{
    return StartOutsideProgram(OutsideProgramPath(QStringLiteral("DisconnectedDesktopProgram"), QStringLiteral("TAVRemoteClient.exe")),
                               {QStringLiteral("SyncronizeOptions"), QString::number(CurrentClientID())},
                               QStringLiteral("Could not Find the TAV Disconnected Desktop Files in the TAV Directory\n\rPlease "
                                              "contact Brindell for assistance"));
}

bool StartRemoteSupport()
{
    return StartOutsideProgram(OutsideProgramPath(QStringLiteral("RemoteSupportProgram"), QStringLiteral("KXTeamViewerQS.exe")), {},
                               QStringLiteral("Could not locate the Remote Support Program in the TAV Directory\n\rPlease contact "
                                              "Brindell for assistance"));
}

void SelectClientCommand()
{
    if (!BudgetsMayClose())
        return;
    StopTimers();
    const auto restart = qScopeGuard([] { RestartTimers(); });
    SetClientChosen();
    Undock();
    // The guard fires after this call returns, so the timers start again only once the window has
    // followed the switch.
    AfterSwitch(SelectClient());
}

void AddClientCommand()
{
    // Both checks come before the timers stop and the view is undocked, so a refusal has nothing
    // to undo.
    if (!BudgetsMayClose() || !CanCreateClients())
        return;
    StopTimers();
    Undock();
    int id = -1;
    // Takes id by reference and reads it on leaving. If the dialog throws, id is still -1: the
    // timers restart and the pointer is reset, but nothing is refreshed.
    const auto finish = qScopeGuard([&id] {
        RestartTimers();
        if (id > 0) {
            RefreshAfterChange(5);
            if (TScafoldForm* main = ScafoldForm())
                main->SetProgramOptions(true);
        }
        // A reset, not a pop, so that busy sections left open by an error cannot keep the
        // hourglass.
        ResetBusyCursor();
    });
    id = AddClientDataset();
    RefreshActiveForm(false);
}

void SwitchToMainDatasetCommand()
{
    if (!BudgetsMayClose())
        return;
    StopTimers();
    SetClientChosen();
    const auto restart = qScopeGuard([] { RestartTimers(); });
    // The window follows the dataset in the normal flow, never from a guard that an error could leave.
    SwitchToDB(1, {}, {});
    AfterSwitch(true);
}

void DemoSwitchCommand()
{
    if (EditionFlags.SqlServerEdition || !BudgetsMayClose())
        return;
    SetClientChosen();
    StopTimers();
    const auto restart = qScopeGuard([] { RestartTimers(); });
    // From the demonstration dataset the switch always goes back to the main dataset.
    if (CurrentClientID() == 2) {
        SwitchToDB(1, {}, {});
        AfterSwitch(false);
    } else {
        SwitchToDB(2, {}, {});
        AfterSwitch(true);
    }
}

void ImportConfigurationListsCommand()
{
    StopTimers();
    Undock();
    bool imported = false;
    const auto finish = qScopeGuard([&imported] {
        RestartTimers();
        if (imported)
            RefreshAfterChange(5);
        ResetBusyCursor();
    });
    imported = ImportClientConfigurationLists();
    RefreshActiveForm(true);
}

void BackupDataCommand()
{
    StopTimers();
    const auto finish = qScopeGuard([] {
        RestartTimers();
        RefreshActiveForm(true);
        ResetBusyCursor();
    });
    ShowBackupData();
}

void RestoreDataCommand()
{
    StopTimers();
    bool restored = false;
    // Handles only the repaint and the pointer. The timers are left to the code below, because
    // they must wait for the databases.
    const auto finish = qScopeGuard([] {
        RefreshActiveForm(true);
        ResetBusyCursor();
    });
    // On both paths the databases are opened before the timers restart, since a timer that fires
    // may want data. This is written out and not put in a guard, because an exception leaving a
    // guard's destructor would end the program.
    try {
        restored = RestoreFromBackup(120310, QStringLiteral("Restore Data from Backup"));
    } catch (...) {
        OpenDatabases();
        RestartTimers();
        throw;
    }
    OpenDatabases();
    RestartTimers();
    // False covers a cancelled restore as well as a missing dialog; the databases are open again
    // by then, and the window keeps its view.
    if (restored)
        RefreshAfterChange(5);
}
