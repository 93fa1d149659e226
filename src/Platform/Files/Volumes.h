#pragma once

#include <QString>
#include <QStringList>

// The volumes (mounted file systems) that folders live on, in place of drives: what kind a volume is,
// its size and its free space. A folder's volume is that of its nearest existing folder; a folder that
// would sit on a removable medium that is not mounted (a missing folder directly inside /media/<user>,
// /run/media/<user> or /mnt) has no volume yet: the medium is "not ready".
//
// Tests replace the answers through the seam (SetVolumeSeam), so that a small or full medium, a
// removable stick or a CD-ROM can be played without one.

// Kinds of volume, numbered as the drive kinds the program's messages and checks were written for.
enum TVolumeKind {
    vkUnknown = 0,
    vkNoRoot = 1,   // no volume: a medium that is not mounted
    vkRemovable = 2,
    vkFixed = 3,
    vkRemote = 4,
    vkCDRom = 5,
    vkRamDisk = 6,
};

class TVolumeSeam {
public:
    virtual ~TVolumeSeam() = default;
    // The mount point of the folder's volume ("/", "/media/ann/STICK"); empty when it has none.
    virtual QString RootOf(const QString& folder) = 0;
    virtual TVolumeKind KindOf(const QString& root) = 0;
    // Bytes in all and bytes free; -1 when they cannot be told.
    virtual qint64 SizeOf(const QString& root) = 0;
    virtual qint64 FreeSpaceOf(const QString& root) = 0;
};

// Installs answers of a test's own (nullptr puts the system's back); answers the seam it replaced.
TVolumeSeam* SetVolumeSeam(TVolumeSeam* seam);

QString VolumeRootOf(const QString& folder);
TVolumeKind VolumeKindOf(const QString& root);
qint64 VolumeSizeOf(const QString& root);
qint64 VolumeFreeSpaceOf(const QString& root);

// The mount points of the volumes a file can be written to (the system's own file systems left
// out), "/" first, then in name order.
QStringList MountedVolumes();
