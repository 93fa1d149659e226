#pragma once

#include "src/Platform/Files/Volumes.h"

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

// A volume seam whose every folder lies on one medium of the test's choosing.
class TFakeVolume : public TVolumeSeam {
public:
    TFakeVolume() { FOld = SetVolumeSeam(this); }
    ~TFakeVolume() override { SetVolumeSeam(FOld); }
    QString RootOf(const QString&) override { return Mounted ? QStringLiteral("/media/stick") : QString(); }
    TVolumeKind KindOf(const QString& root) override { return root.isEmpty() ? vkNoRoot : Kind; }
    qint64 SizeOf(const QString& root) override { return root.isEmpty() ? -1 : 1 << 30; }
    qint64 FreeSpaceOf(const QString& root) override { return root.isEmpty() ? -1 : Free; }
    bool Mounted = true;
    TVolumeKind Kind = vkRemovable;
    qint64 Free = 1 << 30;

private:
    TVolumeSeam* FOld = nullptr;
};

// Runs a Python program (the system's Python 3, which carries the mail server the tests use) and
// answers its standard output; a failure fails the test.
QString RunPython(const QString& program, const QStringList& arguments = {});
// The system's Python 3 that has the module, empty when none has.
QString PythonWith(const QString& module);
