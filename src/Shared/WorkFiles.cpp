#include "src/Shared/WorkFiles.h"

#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/FileUtils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The lock file of a process's temporary folder, and the list of the work files it made elsewhere.
const QString LockFileName = QStringLiteral(".kxowner");
const QString NotesFileName = QStringLiteral(".kxworkfiles");
// "kx-" and the six characters the system puts in place of "XXXXXX".
constexpr int TemporaryFolderNameLength = 9;

// The computer's part of a tag: eight hexadecimal digits of its name.
QString HostMark()
{
    static const QString mark =
        QString::fromLatin1(QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    return mark;
}

// The folders temporary folders are made in (GetTemporaryPath).
QStringList TemporaryRoots()
{
    return {QDir::tempPath(), QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)};
}

QString OwnToken()
{
    const QString own = GetTemporaryPath();
    if (own.isEmpty())
        return QStringLiteral("000000");
    return QFileInfo(own.chopped(1)).fileName().mid(3);
}

// The temporary folder of a token, empty when it is gone.
QString FolderOfToken(const QString& token)
{
    for (const QString& root : TemporaryRoots()) {
        const QString folder = root + QStringLiteral("/kx-") + token;
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QString();
}

// Whether the process of a temporary folder has ended: its lock file is there and nobody holds it. A
// folder without the lock file (being made, or not this program's) and one that cannot be looked into
// are taken as in use.
bool FolderOwnerEnded(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + LockFileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Removes a noted work file with the files the engines put beside it under its name (a journal, an
// archive's own temporary file), when they carry the tag.
void RemoveNotedWorkFile(const QString& path, const QString& tag, QStringList& removed)
{
    const QFileInfo noted(path);
    if (WorkFileTagOf(noted.fileName()) != tag)
        return;
    const QDir folder(noted.absolutePath());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.fileName().startsWith(noted.fileName()) && WorkFileTagOf(entry.fileName()) == tag && QFile::remove(entry.filePath()))
            removed << entry.filePath();
}

} // namespace

QString WorkFileTag()
{
    return OwnToken() + QLatin1Char('-') + HostMark();
}

QString WorkFileTagOf(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.kx[a-z]+-([A-Za-z0-9]{6}-[0-9a-f]{8})(?:[.-].*)?$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString WorkFileBeside(const QString& target, const QString& kind)
{
    const QFileInfo info(target);
    const QString work = IncludeTrailingPathDelimiter(info.absolutePath()) + QLatin1Char('.') + info.fileName() + QLatin1Char('.') + kind
                         + QLatin1Char('-') + WorkFileTag();
    const QString own = GetTemporaryPath();
    if (!own.isEmpty()) {
        // Noted before it is made, so that a process that ends meanwhile leaves nothing unnamed.
        QFile notes(own + NotesFileName);
        if (notes.open(QIODevice::WriteOnly | QIODevice::Append))
            notes.write(QFile::encodeName(work) + '\n');
    }
    return work;
}

bool WorkFileOwnerEnded(const QString& tag)
{
    const QString token = tag.section(QLatin1Char('-'), 0, 0);
    if (tag.section(QLatin1Char('-'), 1) != HostMark() || token.size() != TemporaryFolderNameLength - 3)
        return false;
    if (token == OwnToken())
        return false;
    const QString folder = FolderOfToken(token);
    // A folder that is gone went with its process (or with the system's restart).
    return folder.isEmpty() || FolderOwnerEnded(folder);
}

QStringList RemoveEndedWorkFiles(const QStringList& folders)
{
    QStringList removed;
    const QString own = OwnToken();
    for (const QString& root : TemporaryRoots()) {
        for (const QFileInfo& entry : QDir(root).entryInfoList({QStringLiteral("kx-*")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
            const QString name = entry.fileName();
            if (name.size() != TemporaryFolderNameLength || name.mid(3) == own || !FolderOwnerEnded(entry.filePath()))
                continue;
            const QString tag = name.mid(3) + QLatin1Char('-') + HostMark();
            QFile notes(entry.filePath() + QLatin1Char('/') + NotesFileName);
            if (notes.open(QIODevice::ReadOnly))
                for (const QByteArray& line : notes.readAll().split('\n'))
                    if (!line.isEmpty())
                        RemoveNotedWorkFile(QFile::decodeName(line), tag, removed);
            if (DeleteDir(entry.filePath(), TFileUtilOptions{foQuiet, foIncludeSubDirs}))
                removed << entry.filePath();
        }
    }
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString tag = WorkFileTagOf(entry.fileName());
            if (!tag.isEmpty() && WorkFileOwnerEnded(tag) && QFile::remove(entry.filePath()))
                removed << entry.filePath();
        }
    }
    return removed;
}

void HoldTemporaryFolderLock(const QString& folder)
{
    // Kept open (and locked) for the life of the process: the system releases the lock when it ends,
    // however it ends.
    const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + LockFileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    [[maybe_unused]] const ssize_t written = ::write(fd, pid.constData(), size_t(pid.size()));
}
