// The help file's binding and the start of the sibling pasture program.

#include "Shared/Shell/Folders.h"
#include "Shared/Shell/GlobalPrograms.h"
#include "Shared/Shell/RegistryValues.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class GlobalProgramsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, folder.File(QStringLiteral("machine.hive")));
        SetAppPath(folder.Path());
    }
    void TearDown() override
    {
        SetHelpFile(QString());
        SetHelpLanguageCode(QString());
        SetDocumentOpener({});
        SetAppPath(QString());
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
    }
    void Touch(const QString& name)
    {
        QFile f(folder.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TestSupport::TempFolder folder;
};

} // namespace

TEST_F(GlobalProgramsTest, HelpOpensTheLanguageVariantOrThePlainFileOrSaysItIsMissing)
{
    QStringList opened;
    SetDocumentOpener([&](const QString& f) { opened << f; return true; });

    // No help file beside the program: a clear message.
    SetHelpFile(QStringLiteral("tav.chm"));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("cannot be shown")).Answer(mrOk);
        Application->HelpContext(1200);
        script.Verify();
    }
    EXPECT_TRUE(opened.isEmpty());

    Touch(QStringLiteral("tav.chm"));
    SetHelpLanguageCode(QStringLiteral("EN"));
    SetHelpFile(QStringLiteral("tav.chm"));
    Application->HelpContext(1200);
    Touch(QStringLiteral("tav_EN.chm"));
    SetHelpFile(QStringLiteral("C:/somewhere/tav.chm"));
    Application->HelpContext(1200);
    EXPECT_EQ(opened, (QStringList{folder.File(QStringLiteral("tav.chm")), folder.File(QStringLiteral("tav_EN.chm"))}));

    SetHelpFile(QString());
    EXPECT_TRUE(HelpFileName().isEmpty());
}

TEST_F(GlobalProgramsTest, SwardLookoutStartsOnlyFromAnAbsoluteConfiguredFolder)
{
    const QString key = QStringLiteral("\\Software\\Brindell\\SwardLookout");
    EXPECT_EQ(GetSwardLookoutPath(), QStringLiteral("/SwardLookout.exe"));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("SwardLookout was not found")).Answer(mrOk);
        EXPECT_FALSE(RunSwardLookout()) << "no folder configured: the root is never tried";
        script.Verify();
    }
    RegistryWriteString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Path"), QStringLiteral("relative/dir"));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("SwardLookout was not found")).Answer(mrOk);
        EXPECT_FALSE(RunSwardLookout());
        script.Verify();
    }
    // A program file in the configured folder runs and is waited for.
    const QString program = folder.File(QStringLiteral("SwardLookout.exe"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    RegistryWriteString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Path"), folder.Path());
    EXPECT_EQ(GetSwardLookoutPath(), program);
    EXPECT_TRUE(RunSwardLookout());
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("ran"))));
    EXPECT_FALSE(IsSwardLookoutAvailable()) << "livestock is not in use";
}
