#pragma once

#include <QString>

class TDatabaseFileLock;

// Whether a dataset file may be removed or replaced: true when any connection of this program (under
// whichever client number it was opened) or another program holds the file open. why receives a
// reason to show the user. A missing file is not in use.
bool DatasetFileInUse(const QString& path, QString* why = nullptr);
// The same, and when the file is free it stays locked in lock (until lock is released), so that no
// program can open it between the check and the removal or replacement of the file.
bool DatasetFileInUse(const QString& path, QString* why, TDatabaseFileLock& lock);
