#pragma once

#include <QString>
#include <functional>

// The commands that change which client dataset is current, add one, bring configuration lists or a
// backup into it, and start the two outside programs of the Help and Utilities menus. Each prepares
// the main window around the dialogs that do the work: open pasture budgets may close, the timers
// pause, the docked view is taken out, and afterwards the whole window follows the new data.

void SelectClientCommand();
void AddClientCommand();
void SwitchToMainDatasetCommand();
void DemoSwitchCommand();
void ImportConfigurationListsCommand();
void BackupDataCommand();
void RestoreDataCommand();

// The outside programs: the disconnected-desktop client (started with the current client ID) and the
// remote-support program. Each is found at the absolute path of its setting (system-wide; by default
// the program folder's file); a missing file or a path that is not absolute gives the "File Load
// Error" box. True when the program was started (it is not waited for).
bool StartDisconnectedDesktop();
bool StartRemoteSupport();
// The absolute path of an outside program: the setting's value, else the file in the program folder.
QString OutsideProgramPath(const QString& settingKey, const QString& fileName);

// The dialogs behind the client dataset commands, which the backup and client administration library
// installs when it is loaded: Client Selection (true when the program switched datasets), Add a Client
// (the new client's ID, -1 when none was added), Backup Data, and Restore Data from Backup with its
// help context and caption (true when a restore ran and succeeded). Without them each command shows
// the program's "not implemented" notice and changes nothing.
struct TClientDatasetDialogs {
    std::function<bool()> SelectClient;
    std::function<int()> AddClient;
    std::function<void()> Backup;
    std::function<bool(int helpContext, const QString& caption)> Restore;
    // Import Configuration Lists for Clients (true when lists were imported).
    std::function<bool()> ImportClientLists;
};
void SetClientDatasetDialogs(TClientDatasetDialogs dialogs);
