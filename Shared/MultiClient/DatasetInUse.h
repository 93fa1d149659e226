#pragma once

#include <QString>

// Whether a dataset file may be removed or replaced: true when any connection of this program (under
// whichever client number it was opened) or another program holds the file open. why receives a
// reason to show the user. A missing file is not in use.
bool DatasetFileInUse(const QString& path, QString* why = nullptr);
