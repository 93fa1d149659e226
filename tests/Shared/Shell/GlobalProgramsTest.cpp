// The help's binding and the start of the sibling pasture program.

#include "Shared/Shell/Folders.h"
#include "Shared/Shell/GlobalPrograms.h"
#include "Shared/Shell/HelpViewer.h"
#include "Shared/Shell/RegistryValues.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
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
        SetAppPath(QString());
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
    }
    TestSupport::TempFolder folder;
};

} // namespace

TEST_F(GlobalProgramsTest, HelpOpensTheLanguageVariantOrThePlainIndexOrSaysItIsMissing)
{
    // No help beside the program: a clear message, and no help window.
    SetHelpFile(DefaultHelpFile);
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("cannot be shown")).Answer(mrOk);
        Application->HelpContext(1200);
        script.Verify();
    }
    EXPECT_EQ(HelpViewerShown(), nullptr);

    // The plain index, then its language variant beside it; a path elsewhere is taken by its name.
    QDir(folder.Path()).mkdir(QStringLiteral("help"));
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(folder.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("help/contexts.txt"), "page plain.html\ncontext 1200 plain.html#there\n");
    write(QStringLiteral("help/plain.html"), "<html><head><title>Plain</title></head><body><h1><a name=\"there\"></a>There</h1></body></html>");
    write(QStringLiteral("help/contexts_EN.txt"), "page english.html\n");
    write(QStringLiteral("help/english.html"), "<html><head><title>English</title></head><body>Contents</body></html>");
    SetHelpFile(DefaultHelpFile);
    EXPECT_EQ(HelpFileName(), folder.File(QStringLiteral("help/contexts.txt")));
    Application->HelpContext(1200);
    THelpViewer* help = HelpViewerShown();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->CurrentPage(), QStringLiteral("plain.html"));
    EXPECT_EQ(help->CurrentAnchor(), QStringLiteral("there"));
    SetHelpLanguageCode(QStringLiteral("EN"));
    SetHelpFile(DefaultHelpFile);
    EXPECT_EQ(HelpViewerShown(), nullptr) << "binding the help again closes its window";
    EXPECT_EQ(HelpFileName(), folder.File(QStringLiteral("help/contexts_EN.txt")));
    Application->HelpContext(1200);
    ASSERT_NE(HelpViewerShown(), nullptr);
    EXPECT_EQ(HelpViewerShown()->CurrentPage(), QStringLiteral("english.html")) << "a context without a line opens the contents";
    SetHelpFile(QStringLiteral("/somewhere/else/contexts.txt"));
    EXPECT_EQ(HelpFileName(), folder.File(QStringLiteral("contexts.txt")));

    // An index that cannot be read names the file and the line.
    write(QStringLiteral("help/contexts.txt"), "page plain.html\ncontext twelve plain.html\n");
    SetHelpLanguageCode(QString());
    SetHelpFile(DefaultHelpFile);
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("line 2")).Answer(mrOk);
        Application->HelpContext(1200);
        script.Verify();
    }
    SetHelpFile(QString());
    EXPECT_TRUE(HelpFileName().isEmpty());
    EXPECT_EQ(HelpViewerShown(), nullptr);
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
