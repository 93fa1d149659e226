// The outside programs of the Help and Utilities menus: started from an absolute path without a
// shell, with the current client for the disconnected desktop; a missing program gives its message.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ClientCommands.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Db/ConfigFiler.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class ClientCommandsTest : public DatasetFixture {
protected:
    // A program that writes its arguments to a file beside it. The file is written aside and
    // renamed into place, so a reader never sees it before the arguments are in it.
    QString MakeProgram(const QString& name)
    {
        const QString path = folder.File(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.args.part' && mv '%1.args.part' '%1.args'\n")
                    .arg(path)
                    .toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    QString ArgsOf(const QString& path)
    {
        QFile f(path + QStringLiteral(".args"));
        for (int i = 0; i < 100 && !f.exists(); ++i)
            QThread::msleep(50);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll()).trimmed();
    }
};

} // namespace

TEST_F(ClientCommandsTest, AMissingProgramGivesTheFileLoadErrorAndNothingStarts)
{
    SetAppPath(folder.Path());
    EXPECT_FALSE(StartRemoteSupport());
    EXPECT_FALSE(StartDisconnectedDesktop());
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_TRUE(Dialogs.Shown[0].startsWith(QStringLiteral("File Load Error")));
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("Could not locate the Remote Support Program")));
    EXPECT_TRUE(Dialogs.Shown[1].contains(QStringLiteral("Could not Find the TAV Disconnected Desktop Files")));
    // A configured path that is not absolute is refused the same way, even when such a file exists.
    MakeProgram(QStringLiteral("KXTeamViewerQS.exe"));
    SetConfigString(clSystem, QStringLiteral("RemoteSupportProgram"), QStringLiteral("KXTeamViewerQS.exe"));
    EXPECT_FALSE(StartRemoteSupport());
    EXPECT_EQ(Dialogs.Shown.size(), 3);
}

TEST_F(ClientCommandsTest, TheProgramsStartFromTheirPathsWithTheCurrentClient)
{
    SetAppPath(folder.Path());
    const QString client = MakeProgram(QStringLiteral("TAVRemoteClient.exe"));
    SetCurrentClientID(7);
    EXPECT_TRUE(StartDisconnectedDesktop());
    EXPECT_EQ(ArgsOf(client), QStringLiteral("SyncronizeOptions 7"));
    const QString support = MakeProgram(QStringLiteral("Support Tool"));
    SetConfigString(clSystem, QStringLiteral("RemoteSupportProgram"), support);
    EXPECT_TRUE(StartRemoteSupport());
    EXPECT_EQ(ArgsOf(support), QString());
    EXPECT_TRUE(QFile::exists(support + QStringLiteral(".args")));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

// The main window's Help > Remote Support... entry starts the configured program.
TEST_F(ClientCommandsTest, TheMainWindowsEntryStartsTheProgram)
{
    auto* main = new TScafoldForm;
    const auto free = qScopeGuard([main] { delete main; });
    const QString support = MakeProgram(QStringLiteral("Support Tool"));
    SetConfigString(clSystem, QStringLiteral("RemoteSupportProgram"), support);
    TMenuItem* item = main->MenuItem(QStringLiteral("RemoteSupport1"));
    ASSERT_NE(item, nullptr);
    item->SetEnabled(true);
    item->trigger();
    EXPECT_EQ(ArgsOf(support), QString()) << "started without arguments";
    EXPECT_TRUE(QFile::exists(support + QStringLiteral(".args")));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('|')).toStdString();
}
