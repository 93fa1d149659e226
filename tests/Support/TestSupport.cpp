#include "tests/Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace TestSupport {

QString SourceDir()
{
    const QString fromEnv = qEnvironmentVariable("TAV_SOURCE_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Run by hand outside CTest: the checkout lies above the build folder.
    QDir dir(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    while (!dir.exists(QStringLiteral("cmake/Tav.cmake")) && dir.cdUp()) {
    }
    return dir.absolutePath();
}

QString SourceFile(const QString& relativePath)
{
    return QDir(SourceDir()).filePath(relativePath);
}

QByteArray FileBytes(const QString& path, const QByteArray& missing)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}

TempFolder::TempFolder()
    : dir_(QDir::temp().filePath(QStringLiteral("kxtest-XXXXXX")))
{
    if (!dir_.isValid())
        ADD_FAILURE() << "cannot create a temporary folder: " << dir_.errorString().toStdString();
}

ShowCounter::ShowCounter(const QString& name) : FName(name)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ShowCounter::~ShowCounter()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ShowCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->objectName() == FName)
        ++Count;
    return false;
}

} // namespace TestSupport
