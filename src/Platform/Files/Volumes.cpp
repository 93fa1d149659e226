#include "src/Platform/Files/Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

// Folders inside which removable media are mounted, each medium in a folder of its own.
bool IsMediaParent(const QString& folder)
{
    const QString f = QDir::cleanPath(folder);
    if (f == QLatin1String("/media") || f == QLatin1String("/mnt") || f == QLatin1String("/run/media"))
        return true;
    const QString parent = QFileInfo(f).path();
    return parent == QLatin1String("/media") || parent == QLatin1String("/run/media");
}

// The block device's own folder in /sys (the disk, for a partition).
QString SysBlockFolder(const QString& device)
{
    const QString name = QFileInfo(device).fileName();
    if (name.isEmpty())
        return QString();
    const QString link = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (link.isEmpty())
        return QString();
    // A partition's folder lies inside its disk's, which carries "removable".
    if (QFile::exists(link + QStringLiteral("/partition")))
        return QFileInfo(link).path();
    return link;
}

class TSystemVolumes : public TVolumeSeam {
public:
    QString RootOf(const QString& folder) override
    {
        QString f = QDir::cleanPath(QDir(folder).absolutePath());
        while (!f.isEmpty() && !QFileInfo(f).isDir()) {
            const QString parent = QFileInfo(f).path();
            if (parent == f)
                break;
            // The first missing folder sits where a medium would be mounted: the medium is not there.
            if (IsMediaParent(parent))
                return QString();
            f = parent;
        }
        const QStorageInfo storage(f);
        if (!storage.isValid() || !storage.isReady())
            return QString();
        return storage.rootPath();
    }

    TVolumeKind KindOf(const QString& root) override
    {
        if (root.isEmpty())
            return vkNoRoot;
        const QStorageInfo storage(root);
        if (!storage.isValid())
            return vkNoRoot;
        if (!storage.isReady())
            return vkUnknown;
        const QByteArray type = storage.fileSystemType().toLower();
        if (type == "iso9660" || type == "udf")
            return vkCDRom;
        if (type == "tmpfs" || type == "ramfs")
            return vkRamDisk;
        if (type.startsWith("nfs") || type == "cifs" || type == "smbfs" || type == "smb3" || type.contains("sshfs")
            || type == "9p" || type == "afs")
            return vkRemote;
        const QString device = QString::fromLocal8Bit(storage.device());
        if (QFileInfo(device).fileName().startsWith(QLatin1String("sr")))
            return vkCDRom;
        const QString sys = SysBlockFolder(device);
        if (!sys.isEmpty()) {
            QFile removable(sys + QStringLiteral("/removable"));
            if (removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1")
                return vkRemovable;
            // Sticks and card readers on USB often call themselves fixed.
            if (sys.contains(QLatin1String("/usb")))
                return vkRemovable;
        }
        return vkFixed;
    }

    qint64 SizeOf(const QString& root) override
    {
        const QStorageInfo storage(root);
        if (root.isEmpty() || !storage.isValid() || !storage.isReady())
            return -1;
        const qint64 size = storage.bytesTotal();
        return size > 0 ? size : -1;
    }

    qint64 FreeSpaceOf(const QString& root) override
    {
        const QStorageInfo storage(root);
        if (root.isEmpty() || !storage.isValid() || !storage.isReady())
            return -1;
        const qint64 free = storage.bytesAvailable();
        return free >= 0 ? free : -1;
    }
};

TVolumeSeam* SystemSeam()
{
    static TSystemVolumes system;
    return &system;
}

TVolumeSeam*& CurrentSeam()
{
    static TVolumeSeam* seam = SystemSeam();
    return seam;
}

} // namespace

TVolumeSeam* SetVolumeSeam(TVolumeSeam* seam)
{
    TVolumeSeam* old = CurrentSeam();
    CurrentSeam() = seam ? seam : SystemSeam();
    return old;
}

QString VolumeRootOf(const QString& folder)
{
    return CurrentSeam()->RootOf(folder);
}

TVolumeKind VolumeKindOf(const QString& root)
{
    return CurrentSeam()->KindOf(root);
}

qint64 VolumeSizeOf(const QString& root)
{
    return CurrentSeam()->SizeOf(root);
}

qint64 VolumeFreeSpaceOf(const QString& root)
{
    return CurrentSeam()->FreeSpaceOf(root);
}

QStringList MountedVolumes()
{
    static const QStringList pseudo = {QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devtmpfs"),
                                       QStringLiteral("devpts"), QStringLiteral("cgroup"), QStringLiteral("cgroup2"),
                                       QStringLiteral("securityfs"), QStringLiteral("debugfs"), QStringLiteral("tracefs"),
                                       QStringLiteral("pstore"), QStringLiteral("bpf"), QStringLiteral("mqueue"),
                                       QStringLiteral("hugetlbfs"), QStringLiteral("fusectl"), QStringLiteral("configfs"),
                                       QStringLiteral("autofs"), QStringLiteral("binfmt_misc"), QStringLiteral("squashfs"),
                                       QStringLiteral("overlay"), QStringLiteral("nsfs")};
    QStringList roots;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady() || storage.isReadOnly())
            continue;
        const QString type = QString::fromLatin1(storage.fileSystemType());
        const QString root = storage.rootPath();
        if (pseudo.contains(type) || root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys"))
            || root.startsWith(QLatin1String("/dev")) || root.startsWith(QLatin1String("/run/user/"))
            || (root.startsWith(QLatin1String("/run")) && !root.startsWith(QLatin1String("/run/media"))))
            continue;
        if (!roots.contains(root))
            roots << root;
    }
    std::sort(roots.begin(), roots.end(), [](const QString& a, const QString& b) {
        if (a == QLatin1String("/") || b == QLatin1String("/"))
            return a == QLatin1String("/") && b != QLatin1String("/");
        return a < b;
    });
    if (roots.isEmpty())
        roots << QStringLiteral("/");
    return roots;
}
