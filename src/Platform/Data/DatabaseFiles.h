#pragma once

#include <QString>
#include <QStringList>

// File-level operations on database files of the embedded engine: for creating, compacting and
// repairing the program's database files. None of them works on a file that a connection of this
// process holds open (they raise EDatabaseError saying so).

// Whether a connection of this process holds the file open (the same file under any of its paths).
bool IsDatabaseFileOpen(const QString& fileName);
// Whether some connection (another program's, or one of this process's) holds the file: an exclusive
// lock on it cannot be had at once on a private connection. False for a missing file or one that is
// not a database. The file is left as it was.
bool IsDatabaseFileLocked(const QString& fileName);

struct sqlite3;

// The exclusive lock of a database file, held on a private connection for as long as the object
// lives: no other connection can read or write the file meanwhile (for removing or replacing it). A
// connection opened meanwhile waits for the lock; when the file was removed or replaced before the
// lock went, it refuses the file as missing rather than use one that no name leads to any longer.
class TDatabaseFileLock {
public:
    TDatabaseFileLock() = default;
    ~TDatabaseFileLock() { Release(); }
    TDatabaseFileLock(const TDatabaseFileLock&) = delete;
    TDatabaseFileLock& operator=(const TDatabaseFileLock&) = delete;
    // False when another connection holds the file; true otherwise, with the lock held (Held) unless
    // the file is missing or is not a database.
    bool TryLock(const QString& fileName);
    bool Held() const { return FDb != nullptr; }
    void Release();

private:
    sqlite3* FDb = nullptr;
};
// Writes a compacted copy of the database to target (an existing target is replaced).
void CompactDatabaseInto(const QString& fileName, const QString& target);
// Writes a copy of the database, page for page, to target (an existing target is replaced), through
// the engine: a copy of a file that a program has open holds every row committed until then, those of
// its write-ahead log included, which a copy of the file's bytes may lack. Works on an open file too.
void CopyDatabaseInto(const QString& fileName, const QString& target);
// The problems the engine's integrity check finds; empty when the file is sound.
QStringList CheckDatabaseIntegrity(const QString& fileName);
// Copies every object and every readable row of the database to target (a new file); answers how
// many rows could not be read.
int RecoverDatabaseInto(const QString& fileName, const QString& target);

// How long the file operations below (and every connection) wait for another program's lock before
// they give up, in milliseconds (5000 unless set).
int DatabaseLockWait();
void SetDatabaseLockWait(int milliseconds);

// Compacts the file where it is, in one step of the engine under its write lock: another program
// with the file open keeps using it, and a commit of another program is never lost. A program that
// holds a lock longer than DatabaseLockWait makes it raise EDatabaseError saying the file is in use.
void CompactDatabaseInPlace(const QString& fileName);

// What a repair did.
struct TRepairResult {
    bool Damaged = false;  // the integrity check found problems
    int RecoveredRows = 0; // rows of the rebuilt file
    int LostRows = 0;      // rows (or tables) that could not be read
    QStringList Problems;  // what the integrity check found
};

// Repairs the file without ever making it worse. A journal left by a killed writer is rolled back
// first as the engine does on any open. A sound file is left as it is. A damaged one is rebuilt from
// every readable object and row into a new file, which is checked, and the rebuilt content is then
// written into the file under the engine's write lock. Raises EDatabaseError, the file unchanged,
// when another program holds it longer than DatabaseLockWait, when nothing of it can be read (a
// damaged header), or when the rebuilt file fails its check.
TRepairResult RepairDatabaseFile(const QString& fileName);
