#include "tools/installer/InstallLog.h"

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/FileUtils.h"

#include <QDir>
#include <QFile>

namespace InstallLog {

namespace {

QString& Folder()
{
    static QString folder;
    return folder;
}

int& Indentation()
{
    static int indent = 0;
    return indent;
}

} // namespace

QString FileName()
{
    if (Folder().isEmpty()) {
        try {
            Folder() = QDir(GetMyDocumentsPath()).filePath(QStringLiteral("TAV"));
        } catch (const std::exception&) {
            Folder() = QDir::home().filePath(QStringLiteral("TAV"));
        }
    }
    return QDir(Folder()).filePath(QStringLiteral("TAVInstall.txt"));
}

int Indent()
{
    return Indentation();
}

void Reset()
{
    Folder().clear();
    Indentation() = 0;
}

void Log(const QString& message)
{
    int& indent = Indentation();
    if (message.left(3).compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
        indent = std::max(0, indent - 2);
    const QString blanks(indent, QLatin1Char(' '));
    QString text = message;
    text.replace(QLatin1String("\r\n"), QLatin1String("\r\n") + blanks);
    const QString entry = FormatDateTime(QStringLiteral("d/m/yyyy hh:nn.ss"), Now()) + QLatin1Char(' ') + blanks + text;
    if (message.left(5).compare(QLatin1String("begin"), Qt::CaseInsensitive) == 0)
        indent += 2;
    try {
        const QString file = FileName();
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write((entry + QLatin1String("\r\n")).toUtf8());
    } catch (...) {
        // A log that cannot be written is no reason to stop an installation.
    }
}

} // namespace InstallLog
