#include "Shared/MultiClient/DatasetInUse.h"

#include "src/Platform/Data/DatabaseFiles.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first process other than this one that has the file open (same device and inode), as far as
// the process list of this user shows it; 0 when none.
pid_t ProcessHoldingFile(const QString& path)
{
    struct stat target {};
    if (stat(QFile::encodeName(path).constData(), &target) != 0)
        return 0;
    const pid_t self = getpid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : pids) {
        bool ok = false;
        const pid_t pid = pid_t(name.toInt(&ok));
        if (!ok || pid == self)
            continue;
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
        // Processes of other users cannot be looked into; their locks still show below.
        const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            struct stat st {};
            if (stat(QFile::encodeName(fdDir + QLatin1Char('/') + fd).constData(), &st) == 0 && st.st_dev == target.st_dev
                && st.st_ino == target.st_ino)
                return pid;
        }
    }
    return 0;
}

} // namespace

bool DatasetFileInUse(const QString& path, QString* why, TDatabaseFileLock& lock)
{
    const auto answer = [why](const QString& reason) {
        if (why)
            *why = reason;
        return true;
    };
    if (why)
        why->clear();
    lock.Release();
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (IsDatabaseFileOpen(path))
        return answer(QStringLiteral("The dataset \"%1\" is open in this program. Switch to another dataset first.").arg(shown));
    if (const pid_t pid = ProcessHoldingFile(info.absoluteFilePath()))
        return answer(QStringLiteral("The dataset \"%1\" is in use by another program (process %2). Close it there first.")
                          .arg(shown)
                          .arg(pid));
    if (!lock.TryLock(path))
        return answer(QStringLiteral("The dataset \"%1\" is in use by another program. Close it there first.").arg(shown));
    return false;
}

bool DatasetFileInUse(const QString& path, QString* why)
{
    TDatabaseFileLock lock;
    return DatasetFileInUse(path, why, lock);
}
