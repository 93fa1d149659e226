// The server editions' backup, restore and import of lists for clients, which are not built there:
// each road of the main window to them shows the not-built notice and goes no further.

#include "Shared/Shell/ProgramOptions.h"
#include "tests/Shared/Backup/DataMaintenanceTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ServerEditionBackup : public MaintenanceFixture {};

TEST_F(ServerEditionBackup, EveryRoadToABackupOrRestoreShowsTheNotBuiltNotice)
{
    if (!OnServer())
        GTEST_SKIP() << "the file editions' backups and restores are tested by ClientBackup, RestoreRun and ListExchange";
    OpenMain();
    for (const char* command : {"BackupDataClick", "RestoreDataClick", "ImportConfigurationListsforaClient1Click"}) {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk);
        Main->RunCommand(QString::fromLatin1(command), nullptr);
        script.Verify();
    }
    ProgramOptions.BackupOnExit = true;
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Would you like to backup your data now?")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk);
    EXPECT_TRUE(Main->close());
    script.Verify();
}

} // namespace
