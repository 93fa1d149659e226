// A stand-in for the viticulture model programs, installed by the tests under each program's name. It
// honours the programs' contract with the system and nothing more: run in the working folder, it
// reads "standin.ini" there, which the test writes:
//   [run]       exit=<exit code>, delay=<milliseconds to wait first>, log=<file it appends its name to>
//   [<program>] file=<a file to write, relative to the working folder or to the station folder when it
//               starts with "station:">; every other section of the form "<program>:<section>" is
//               merged, key by key, into that file.
// The station folder is that of profile.dat's StationPath. Without standin.ini it ends with 0.

#include "src/Platform/Rtl/IniFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString program = QFileInfo(QCoreApplication::arguments().first()).fileName();
    const QString work = QDir::currentPath() + QLatin1Char('/');
    if (!QFile::exists(work + QStringLiteral("standin.ini")))
        return 0;
    try {
        const TMemIniFile control(work + QStringLiteral("standin.ini"));
        const QString log = control.ReadString(QStringLiteral("run"), QStringLiteral("log"), QString());
        if (!log.isEmpty()) {
            QFile f(work + log);
            if (f.open(QIODevice::Append))
                f.write((program + QLatin1Char(' ') + QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')) + QLatin1Char('\n')).toUtf8());
        }
        QThread::msleep(control.ReadString(QStringLiteral("run"), QStringLiteral("delay"), QStringLiteral("0")).toULong());
        QString target = control.ReadString(program, QStringLiteral("file"), QString());
        if (!target.isEmpty()) {
            if (target.startsWith(QStringLiteral("station:"))) {
                const TMemIniFile profile(work + QStringLiteral("profile.dat"));
                target = QFileInfo(profile.ReadString(QStringLiteral("Plot"), QStringLiteral("StationPath"), QString())).absolutePath() + QLatin1Char('/')
                         + target.mid(8);
            } else {
                target = work + target;
            }
            TMemIniFile out(target);
            const QString prefix = program + QLatin1Char(':');
            for (const QString& section : control.Sections())
                if (section.startsWith(prefix, Qt::CaseInsensitive))
                    for (const QString& key : control.ReadSection(section))
                        out.WriteString(section.mid(prefix.size()), key, control.ReadString(section, key, QString()));
            out.UpdateFile();
        }
        return control.ReadString(QStringLiteral("run"), QStringLiteral("exit"), QStringLiteral("0")).toInt();
    } catch (const std::exception&) {
        return 99;
    }
}
