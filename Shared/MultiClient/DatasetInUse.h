#pragma once

#include <QString>

class TDatabaseFileLock;

// Who holds a dataset file open.
enum class TDatasetFileUser { None, ThisProgram, OtherProgram };
struct TDatasetFileUse {
    TDatasetFileUser User = TDatasetFileUser::None;
    // The other program's process where its open files could be looked into; 0 when only its lock
    // shows (another user's program, another computer's).
    qint64 Process = 0;
};

// Whether two paths lead to one file: the same file of the file system once links, "." and ".." are
// followed (so names differing in case are one file where the file system ignores case); a path that
// leads to no file is compared with the other as a cleaned absolute path without case, so that a
// missing file is taken for any file whose name it could be.
bool SameDatasetFile(const QString& a, const QString& b);

// Who holds the dataset file: a connection of this program (under whichever path or client number it
// was opened), or another program, seen by the engine's lock on the file or by its open files. When
// nobody does, the file stays locked in lock until lock is released: the lock is taken before other
// programs' open files are looked at, so that a program opening the file after the look cannot read
// or write it before the caller has removed or replaced it. A missing file is held by nobody.
TDatasetFileUse DatasetFileUse(const QString& path, TDatabaseFileLock& lock);

// Whether a dataset file may be removed or replaced: true when any connection of this program (under
// whichever client number it was opened) or another program holds the file open. why receives a
// reason to show the user. A missing file is not in use.
bool DatasetFileInUse(const QString& path, QString* why = nullptr);
// The same, and when the file is free it stays locked in lock (until lock is released), so that no
// program can open it between the check and the removal or replacement of the file.
bool DatasetFileInUse(const QString& path, QString* why, TDatabaseFileLock& lock);
