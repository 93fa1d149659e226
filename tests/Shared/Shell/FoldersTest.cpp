// The folders decided at start-up: the user's own data folder by default, a private data folder per
// user in the multi-client editions.

#include "Shared/Shell/Folders.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Shared/SystemInfo.h"
#include "src/Shared/TextUtils.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, folder.File(QStringLiteral("machine.hive")));
        EditionFlags = TEditionFlags();
    }
    void TearDown() override
    {
        EditionFlags = TEditionFlags();
        SetMultiClientMultiUser(false);
        SetSharedData(false);
        SetAppPath(QString());
        SetDatabasePath(QString());
        SetUserPath(QString());
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
    }
    TestSupport::TempFolder folder;
};

const QString TavKey = QStringLiteral("\\Software\\Brindell\\TAV\\");

} // namespace

TEST_F(FoldersTest, PrivateDataFolderPerUserInTheMultiClientEditions)
{
    RegistryWriteString(HKEY_LOCAL_MACHINE, TavKey, QStringLiteral("PrivateDataPath"), folder.Path());
    RegistryWriteInteger(HKEY_LOCAL_MACHINE, TavKey, QStringLiteral("PrivateDataPath_AppendUserName"), 1);

    // Without several client datasets the private folder is ignored.
    InitialiseGlobalPaths();
    EXPECT_FALSE(IsMultiClientMultiUser());
    EXPECT_FALSE(GetDatabasePath().startsWith(folder.Path()));

    EditionFlags.UseMultiClient = true;
    InitialiseGlobalPaths();
    const QString expected = folder.Path() + QLatin1Char('/') + ValidateFileName(GetWindowsUserName()) + QLatin1Char('/');
    EXPECT_EQ(GetDatabasePath(), expected);
    EXPECT_EQ(PrivateDataPath(), expected);
    EXPECT_TRUE(IsMultiClientMultiUser());
    EXPECT_FALSE(IsSharedData());
    EXPECT_TRUE(EditionFlags.Network1);
    const QStringList lines = GetPathsDescription();
    EXPECT_TRUE(lines.contains(QStringLiteral("MultiClientMultiUser = 1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Shared Mapping Data (Default) = OFF")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Database Path = ") + expected));
}

TEST_F(FoldersTest, AMissingPrivateFolderIsReportedAndStartUpGoesOn)
{
    EditionFlags.UseMultiClient = true;
    RegistryWriteString(HKEY_LOCAL_MACHINE, TavKey, QStringLiteral("PrivateDataPath"), folder.File(QStringLiteral("gone")));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("I was unable to locate your data at")).Answer(mrIgnore);
    EXPECT_NO_THROW(InitialiseGlobalPaths());
    script.Verify();
    EXPECT_FALSE(IsMultiClientMultiUser());
}
