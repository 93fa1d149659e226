#pragma once

#include <QString>
#include <QStringList>

// File-level operations on database files of the embedded engine: for creating, compacting and
// repairing the program's database files. None of them works on a file that a connection of this
// process holds open (they raise EDatabaseError saying so).

// Whether a connection of this process holds the file open.
bool IsDatabaseFileOpen(const QString& fileName);
// Writes a compacted copy of the database to target (an existing target is replaced).
void CompactDatabaseInto(const QString& fileName, const QString& target);
// The problems the engine's integrity check finds; empty when the file is sound.
QStringList CheckDatabaseIntegrity(const QString& fileName);
// Copies every object and every readable row of the database to target (a new file); answers how
// many rows could not be read.
int RecoverDatabaseInto(const QString& fileName, const QString& target);
