#include "src/Map/Coords/MapFile.h"

#include "src/Platform/Files/Volumes.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>

void SafeCopyFile(const QString& source, const QString& destination, bool complainWhenMissing)
{
    const QFileInfo src(source);
    if (!src.exists() || src.isDir()) {
        if (complainWhenMissing)
            throw Exception(QStringLiteral("Source file \"%1\" not found?!").arg(source));
        return;
    }
    const QFileInfo dst(destination);
    int code = 0;
    if (dst.isDir())
        code = EISDIR;
    else if (dst.exists() && !(dst.permissions() & QFileDevice::WriteOwner))
        code = EACCES; // a read-only destination is not copied over
    else if (dst.exists() && src.canonicalFilePath() == dst.canonicalFilePath())
        return; // the file is its own destination
    else
        code = CopyFileReplacing(source, destination);
    if (code == EACCES || code == EPERM || code == EROFS)
        throw Exception(QStringLiteral("Copy of \"%1\" to \"%2\" failed! - is destination file read only?").arg(source, destination));
    if (code != 0)
        throw Exception(QStringLiteral("Copy of \"%1\" to \"%2\" failed! (Code %3)").arg(source, destination).arg(code));
}

bool IsFileTransient(const QString& fileName, QString& kind)
{
    if (fileName.startsWith(QLatin1String("//")) || fileName.startsWith(QLatin1String("\\\\"))) {
        kind = QStringLiteral("network drive");
        return true;
    }
    if (!QFileInfo(fileName).isAbsolute())
        return false;
    const QString root = VolumeRootOf(QFileInfo(fileName).absolutePath());
    switch (VolumeKindOf(root)) {
    case vkRemovable: kind = QStringLiteral("removable disk"); return true;
    case vkRemote: kind = QStringLiteral("network drive"); return true;
    case vkCDRom: kind = QStringLiteral("CD Rom"); return true;
    default: return false;
    }
}

bool CopyTransientFile(const QString& fileName, const QString& destination, QString& newName)
{
    QString kind;
    if (!IsFileTransient(fileName, kind))
        return false;
    newName = JoinPath(ExtractFilePath(destination), ExtractFileName(fileName));
    const QString question =
        QStringLiteral("The file is located on a %1 and may not be available in future sessions...\n\nWould you like "
                       "to copy the file to your hard drive (to \"%2\") ?")
            .arg(kind, newName);
    if (MessageDlg(question, mtWarning, TMsgDlgButtons{mbYes, mbNo, mbCancel}) != mrYes)
        return false;
    ForceDirectories(ExtractFilePath(newName));
    SafeCopyFile(fileName, newName, false);
    return true;
}

QString GetUnique8Dot3FileName(const QString& fileName)
{
    const QString folder = ExtractFilePath(fileName);
    const QString name = ExtractFileName(fileName);
    const QString extension = ExtractFileExt(name);
    const QString base = name.left(name.size() - extension.size());
    if (base.size() <= 8 && extension.size() <= 4)
        return fileName;
    const QString shortExtension = extension.left(4);
    for (int i = 1; i <= 500; ++i) {
        const QString number = QString::number(i);
        const QString candidate = folder + base.left(8 - number.size()) + number + shortExtension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return fileName;
}

QString ChangeFilePath(const QString& fileName, const QString& folder)
{
    return JoinPath(folder, ExtractFileName(fileName));
}

QString JoinPath(const QString& folder, const QString& name)
{
    return FixPath(folder) + (name.startsWith(QLatin1Char('/')) ? name.mid(1) : name);
}

QString FixPath(const QString& path)
{
    QString fixed;
    for (const QChar c : path)
        if (!QStringLiteral("\\*?<\">|").contains(c))
            fixed += c;
    if (!fixed.endsWith(QLatin1Char('/')))
        fixed += QLatin1Char('/');
    return fixed;
}

QString FixFileName(const QString& fileName)
{
    QString fixed;
    for (const QChar c : fileName)
        if (!QStringLiteral("/\\:*?<\">|").contains(c))
            fixed += c;
    return fixed;
}

int GetFilesInDirectory(const QString& folder, const QString& pattern, TStrings& list)
{
    list.Clear();
    const QString path = JoinPath(folder, pattern);
    const QFileInfo where(path);
    const QDir dir(where.absolutePath());
    const QFileInfoList entries = dir.entryInfoList(QStringList{where.fileName()},
                                                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::Name);
    for (const QFileInfo& entry : entries)
        list.Add(entry.absoluteFilePath());
    return list.Count();
}

QString GetCDDrivePath()
{
    QStringList roots;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
        if (storage.isValid())
            roots << storage.rootPath();
    std::sort(roots.begin(), roots.end());
    roots.removeDuplicates();
    for (const QString& root : roots)
        if (VolumeKindOf(root) == vkCDRom)
            return IncludeTrailingPathDelimiter(root);
    return QString();
}
