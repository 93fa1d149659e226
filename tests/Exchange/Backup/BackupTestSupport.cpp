#include "tests/Exchange/Backup/BackupTestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

QString PythonWith(const QString& module)
{
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return QString();
}

QString RunPython(const QString& program, const QStringList& arguments)
{
    const QString python = PythonWith(QStringLiteral("zipfile"));
    if (python.isEmpty()) {
        ADD_FAILURE() << "no python3";
        return QString();
    }
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), program} + arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        ADD_FAILURE() << "python failed: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
