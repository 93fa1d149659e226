#pragma once

#include <QString>

// The installer's log: "TAVInstall.txt" in the folder "TAV" of the user's documents folder, appended
// to. Each entry is the date and time ("d/m/yyyy hh:nn.ss"), the indentation and the message, whose
// every line break is followed by the indentation; a message starting "end" takes two blanks off the
// indentation before it is written, one starting "begin" adds two after. Nothing a failure to log
// does reaches the installer.
namespace InstallLog {

void Log(const QString& message);
// The log file (its folder is made when missing).
QString FileName();
// The indentation in force, in blanks.
int Indent();
// Forgets the folder and the indentation (the library is unloaded, or a test starts afresh).
void Reset();

} // namespace InstallLog
