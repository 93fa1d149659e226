#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

// Every run of a suite starts on an empty home, as on a clean checkout: what an earlier run left there
// (a dataset, a registry, a settings file) would let a test pass that depends on it. The harness asks
// for it with TAV_FRESH_HOME=1; the flag is taken out of the environment at once, so that the suite's
// own child processes, which share the home, leave it as it is.
inline void StartOnAFreshHome()
{
    if (qgetenv("TAV_FRESH_HOME") != "1")
        return;
    qunsetenv("TAV_FRESH_HOME");
    const QString home = qEnvironmentVariable("HOME");
    // Only a home the harness made for its runs is emptied.
    if (home.isEmpty() || !QFileInfo(home).absolutePath().endsWith(QLatin1String("/testhome")))
        return;
    QDir dir(home);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}
