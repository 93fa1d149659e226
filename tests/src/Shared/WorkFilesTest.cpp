// Work files of processes that ended are removed, those of a process at work and every other file are
// kept: a child program (this test program run again) makes work files and is killed.

#include "src/Shared/FileUtils.h"
#include "src/Shared/WorkFiles.h"
#include "tests/Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const char* const ChildFolder = "TAV_WORKFILES_CHILD_FOLDER";

void Touch(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write("x");
}

QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The child: a work file beside an archive with the engine's own file beside it, a dataset rebuilt
// with its journal, and a copy under way; then it waits to be killed.
TEST(WorkFiles, ChildMakesWorkFilesAndWaits)
{
    const QString folder = qEnvironmentVariable(ChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "run as its own process by WorkFiles.AnEndedProcessLeavesNothingAndARunningOneKeepsItsFiles";
    const QString part = WorkFileBeside(folder + QStringLiteral("/Main.zip"), QStringLiteral("kxpart"));
    Touch(part);
    Touch(part + QStringLiteral(".Ab12Cd"));
    const QString restore = WorkFileBeside(folder + QStringLiteral("/TAV.MDB"), QStringLiteral("kxrestore"));
    Touch(restore);
    Touch(restore + QStringLiteral("-journal"));
    Touch(GetTemporaryPath() + QStringLiteral("KWD tav.xml"));
    std::printf("READY %s\n", qPrintable(GetTemporaryPath()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

TEST(WorkFiles, AnEndedProcessLeavesNothingAndARunningOneKeepsItsFiles)
{
    TestSupport::TempFolder tmp;
    const QString folder = tmp.Path();
    // What the user and other computers keep there.
    const QString host = WorkFileTag().section(QLatin1Char('-'), 1);
    const QStringList kept{QStringLiteral(".Main.zip.kxpart"), QStringLiteral("Main.zip"), QStringLiteral("TAV.MDB"),
                           QStringLiteral(".TAV.MDB.kxrestore-Zz99Zz-00000000"), QStringLiteral("notes.kxpart-Zz99Zz-") + host};
    for (const QString& name : kept)
        Touch(folder + QLatin1Char('/') + name);
    // Work files of a process of this computer whose temporary folder is gone (its computer restarted).
    const QString gone = QStringLiteral(".Old.zip.kxpart-Zz99Zz-") + host;
    Touch(folder + QLatin1Char('/') + gone);
    Touch(folder + QLatin1Char('/') + gone + QStringLiteral(".Qw12Er"));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildFolder), folder);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WorkFiles.ChildMakesWorkFilesAndWaits")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    while (!out.contains("READY") && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY")) << child.readAllStandardError().toStdString();
    const QString childTemp = QString::fromLocal8Bit(out.mid(out.indexOf("READY ") + 6).trimmed());
    ASSERT_TRUE(QFileInfo(childTemp).isDir());
    const QString childTag = QFileInfo(childTemp.chopped(1)).fileName().mid(3) + QLatin1Char('-') + host;
    QStringList childFiles;
    for (const QString& name : Names(folder))
        if (WorkFileTagOf(name) == childTag)
            childFiles << name;
    ASSERT_EQ(childFiles.size(), 4) << Names(folder).join(' ').toStdString();

    // While the child works its files stay; what is known to be ended goes.
    // (Temporary folders of other ended runs may go too; in this folder only the two ended files go.)
    const QStringList removed = RemoveEndedWorkFiles({folder}).filter(folder);
    EXPECT_EQ(removed.size(), 2) << removed.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + gone));
    EXPECT_TRUE(QFileInfo(childTemp).isDir());
    for (const QString& name : childFiles)
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + name)) << name.toStdString();

    // Killed, it leaves nothing: its temporary folder and the work files it noted go, the user's stay.
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    RemoveEndedWorkFiles({});
    EXPECT_FALSE(QFileInfo::exists(childTemp));
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(Names(folder), expected);
    // This process's own files stay however often it looks.
    const QString mine = WorkFileBeside(folder + QStringLiteral("/Mine.zip"), QStringLiteral("kxpart"));
    Touch(mine);
    RemoveEndedWorkFiles({folder});
    EXPECT_TRUE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo(GetTemporaryPath()).isDir());
}
