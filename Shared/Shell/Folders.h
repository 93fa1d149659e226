#pragma once

#include <QString>
#include <QStringList>

// The program's folders, each ending in "/". The path set-up at start-up decides them; until it has
// set a folder, the defaults below apply. The program's own folder is only ever read: everything the
// program writes lives in the user's folders (XDG data and configuration folders) or, in shared-data
// mode, in the shared data folder.

// The folder of the program.
QString GetAppPath();
// The user's work folder (the per-user work database lives here), created when missing.
QString GetWorkPath();
// The user's copies of the program's own databases (the query definitions with their reference rows,
// the chemical database) and of the templates new datasets are made from: the user's data folder
// ("TAV/" in the XDG data folder), or the data folder when data is shared. Created when missing.
QString GetProgramDataPath();
// The folder "Template" of the program's databases, which the start-up builds from the shipped schema
// and data files; raises "Template folder missing! (" + path + ")" when it does not exist.
QString GetTemplatePath();
// The user folder: the documents folder followed by "TAV/" (created when missing), or the program's
// folder when data is shared and the multi-user client mode is off. The debug log lives here.
QString GetUserPath();
// The same folder without looking whether it exists (nor making it).
QString UserPathName();
// The data folder holding the client datasets and the clients-and-budgets database.
QString GetDatabasePath();

// Shared-data mode: every user works on the same data folder and the aliases are machine-wide.
bool IsSharedData();
void SetSharedData(bool shared);
// Multi-user client mode: a private data folder per user (then both the data and the private folder).
bool IsMultiClientMultiUser();
void SetMultiClientMultiUser(bool on);

// What the path set-up (and tests) decide; an empty text puts the default back.
void SetAppPath(const QString& folder);
void SetWorkPath(const QString& folder);
void SetDatabasePath(const QString& folder);
void SetUserPath(const QString& folder);
void SetProgramDataPath(const QString& folder);

// The private data folder of a multi-client, multi-user installation; empty when none applies.
QString PrivateDataPath();
// The temporary folder the start-up noted: a folder of this process alone.
QString TempPath();

// At start-up: decides the folders once. The machine setting "SharedData" (under
// "\Software\Brindell\TAV\", default off here: each user's data lives in the user's own data folder)
// and, with several client datasets, "PrivateDataPath" and "PrivateDataPath_AppendUserName" choose the
// data folder and the multi-user mode. A failure goes to the error trap with "FilePaths.
// InitialiseGlobalPaths() - Unable to config program paths" and start-up goes on with what was set.
void InitialiseGlobalPaths();
// The folders and mode flags as text lines for the debug log.
QStringList GetPathsDescription();
