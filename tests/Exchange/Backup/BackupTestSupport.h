#pragma once

#include "src/Platform/Files/Volumes.h"

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

// A volume seam whose every folder lies on one medium of the test's choosing, or, with Stick set, only
// the folders under Stick (the others on a fixed disk with room to spare).
class TFakeVolume : public TVolumeSeam {
public:
    TFakeVolume() { FOld = SetVolumeSeam(this); }
    ~TFakeVolume() override { SetVolumeSeam(FOld); }
    QString RootOf(const QString& folder) override
    {
        if (!Mounted)
            return QString();
        return Stick.isEmpty() || folder.startsWith(Stick) ? QStringLiteral("/media/stick") : QStringLiteral("/");
    }
    TVolumeKind KindOf(const QString& root) override { return root.isEmpty() ? vkNoRoot : root == QLatin1String("/") ? vkFixed : Kind; }
    qint64 SizeOf(const QString& root) override { return root.isEmpty() ? -1 : 1 << 30; }
    qint64 FreeSpaceOf(const QString& root) override { return root.isEmpty() ? -1 : root == QLatin1String("/") ? qint64(1) << 40 : Free; }
    bool Mounted = true;
    TVolumeKind Kind = vkRemovable;
    qint64 Free = 1 << 30;
    QString Stick;

private:
    TVolumeSeam* FOld = nullptr;
};

// Runs a Python program (the system's Python 3, which carries the mail server the tests use) and
// answers its standard output; a failure fails the test.
QString RunPython(const QString& program, const QStringList& arguments = {});
// The system's Python 3 that has the module, empty when none has.
QString PythonWith(const QString& module);
