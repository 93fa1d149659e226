#pragma once

#include <QString>
#include <QStringList>

// Work files: what a process makes beside other files while it works (an archive being written, a
// dataset being rebuilt, a copy being made) before it puts the finished file in its place. Each is
// named after the file it stands for with a mark of the process that makes it,
//
//   "." + file name + "." + kind + "-" + tag      (".Main.zip.kxpart-Ab3dE9-1f2e3d4c")
//
// and noted in the process's temporary folder (GetTemporaryPath) before it is made. That folder holds a
// lock file the process keeps locked while it runs, so that a later start can tell the work files of a
// process that has ended (killed, or its computer stopped) from those of one still at work, and remove
// them. Files without this naming are never touched.

// This process's mark: the name of its temporary folder and its computer, "<token>-<host>".
QString WorkFileTag();
// The work file of the kind (for instance "kxpart") beside the target, marked by this process, and
// noted so that it is removed should the process end before it does.
QString WorkFileBeside(const QString& target, const QString& kind);
// The tag a work file's name carries, empty when the name is not a work file's.
QString WorkFileTagOf(const QString& fileName);
// Whether the process that marked work files with the tag has ended. A tag of another computer, and one
// of a process whose temporary folder cannot be looked into (another user's), never counts as ended.
bool WorkFileOwnerEnded(const QString& tag);
// Removes what ended processes of this program left: their temporary folders with everything in them
// and the work files they noted, and the work files of ended processes in the folders given. Answers
// the removed paths.
QStringList RemoveEndedWorkFiles(const QStringList& folders);

// Takes the lock of a process's temporary folder, held until the process ends (GetTemporaryPath).
void HoldTemporaryFolderLock(const QString& folder);
