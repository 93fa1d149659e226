// The exchange's database helper: the folders its links read, the dBase table names, and the alias
// look-up of the user's hive before the machine's.
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Data/Engine.h"
#include "src/Shared/NTRegistry.h"
#include "src/Sync/SyncDBUtils.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void WriteAliasPath(HKEY hive, const QString& alias, const QString& path)
{
    TNTRegistry reg;
    reg.SetRootKey(hive);
    ASSERT_TRUE(reg.OpenKey(AliasRootKey + alias, true));
    reg.WriteString(QStringLiteral("Path"), path);
}

} // namespace

TEST(SyncDBUtils, LinkedFoldersAndTableNamesAfterLinkingTwice)
{
    TestSupport::TempFolder folder;
    const QString first = folder.File("first"), second = folder.File("second");
    for (const QString& dir : {first, second}) {
        QDir().mkpath(dir);
        TDbfFile::Create(dir + "/PADDOCKS.DBF", {{"NAME", 'C', 20}})->AppendRecord({"Top"});
    }
    const QString file = folder.File("Sync.mdb");
    ASSERT_TRUE(CreateDatabaseFile(file));
    TMDBUtility util;
    EXPECT_THROW({
        TStringList none;
        util.DBDosExternalTables(none);
    }, Exception);
    util.EstLinkDosDBtoDB(file, first, QStringLiteral("dBASE 5.0;"), false);
    EXPECT_EQ(util.GetDBDosTableName(0), QStringLiteral("PADDOCKS"));
    TStringList folders(QStringList{QStringLiteral("stale")});
    util.DBDosExternalTables(folders);
    EXPECT_EQ(folders.ToQStringList(), QStringList{first});
    // A second run replaces the first run's links: one folder is read afterwards.
    util.EstLinkDosDBtoDB(file, second, QStringLiteral("dBASE 5.0;"), false);
    util.DBDosExternalTables(folders);
    EXPECT_EQ(folders.ToQStringList(), QStringList{second});
}

TEST(SyncDBUtils, AliasPathFromTheUserHiveElseTheMachines)
{
    TestSupport::TempFolder folder;
    const QString machineFile = folder.File("machine.mdb");
    ASSERT_TRUE(CreateDatabaseFile(machineFile));
    const QString userFile = folder.File("user.mdb");
    ASSERT_TRUE(CreateDatabaseFile(userFile));

    WriteAliasPath(HKEY_CURRENT_USER, QStringLiteral("SyncUser"), userFile);
    WriteAliasPath(HKEY_LOCAL_MACHINE, QStringLiteral("SyncUser"), machineFile);
    EXPECT_EQ(TMDBUtility::GetPathForMDBAlias(QStringLiteral("SyncUser")), userFile);

    // The user's entry names a file that has gone: the machine's is taken.
    WriteAliasPath(HKEY_CURRENT_USER, QStringLiteral("SyncGone"), folder.File("gone.mdb"));
    WriteAliasPath(HKEY_LOCAL_MACHINE, QStringLiteral("SyncGone"), machineFile);
    EXPECT_EQ(TMDBUtility::GetPathForMDBAlias(QStringLiteral("SyncGone")), machineFile);

    try {
        TMDBUtility::GetPathForMDBAlias(QStringLiteral("SyncNobody"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to access Alias \"SyncNobody\""));
    }
    WriteAliasPath(HKEY_LOCAL_MACHINE, QStringLiteral("SyncMissing"), folder.File("missing.mdb"));
    try {
        TMDBUtility::GetPathForMDBAlias(QStringLiteral("SyncMissing"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("I can't find the database \"%1\" - Aborting").arg(folder.File("missing.mdb")));
    }
}
