#pragma once

#include <QString>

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
