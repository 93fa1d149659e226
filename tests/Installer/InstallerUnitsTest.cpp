// The installer support library without a database server: the variable table, the log, the scripts'
// placeholders and batches, the shortcuts under a private desktop, the database engine dialog of a
// server that does not answer, and the calendar exports.

#include "tests/Installer/InstallerFixture.h"
#include "tests/Support/TestSupport.h"
#include "tools/installer/InstallActions.h"
#include "tools/installer/InstallLog.h"
#include "tools/installer/InstallScript.h"
#include "tools/installer/InstallVars.h"
#include "tools/installer/TavUtilDates.h"
#include "tools/installer/fmDBSelector.h"

#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/FileUtils.h"
#include "src/Shared/NTRegistry.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Calls the installer's helper routines directly and checks what they return, write to the log
// file or put on disk. Most tests build a TVarTable as the input, hand it to one routine and
// compare the outcome with fixed expectations, often row by row from a local table of cases. The
// tests share the state that InstallActions holds and one log file, so the fixture clears the
// first on both sides of a test and removes the second before it. The shortcut tests derive from
// this fixture and add redirected folders and a program path in the registry, which they undo
// before the base fixture's own clean-up.
class InstallerUnits : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallActions::Reset();
        // The log test reads entries by position, so the file has to start with that test's own
        // first entry. A file that does not exist is no error here: remove() returns false and the
        // result is ignored.
        QFile::remove(InstallLog::FileName());
    }
    void TearDown() override { InstallActions::Reset(); }
};

TEST_F(InstallerUnits, TheVariableTableReadsByExactNameAndAppendsWithinItsRoom)
{
    // The 16 is the room for a value with its closing zero and the 3 is the number of entries. Two
    // are filled at the start, so exactly one new name can still be added below.
    TVarTable vars({{"SQL_SERVER", QStringLiteral("db1:5433")}, {"AUTH_MODE", QStringLiteral("0")}}, 32, 16, 3);
    EXPECT_EQ(InstallVars::Get(&vars, QStringLiteral("SQL_SERVER")), QStringLiteral("db1:5433"));
    // Names compare exactly, with case.
    EXPECT_EQ(InstallVars::Get(&vars, QStringLiteral("sql_server")), QString());
    // An absent name reads as an empty string through Get, which a variable with an empty value
    // would give too. Raw, used further down, answers with a marker text instead and so tells the
    // two apart.
    EXPECT_EQ(InstallVars::Get(&vars, QStringLiteral("SQL_DSTPATH")), QString());

    QString error;
    // Setting a name that is already there overwrites its entry, so the count stays at 2. The new
    // name set after it takes the third and last entry.
    ASSERT_TRUE(InstallVars::Set(&vars, QStringLiteral("AUTH_MODE"), QStringLiteral("1"), &error)) << error.toStdString();
    EXPECT_EQ(vars.Count(), 2u);
    EXPECT_EQ(vars.Raw("AUTH_MODE"), QStringLiteral("1"));
    ASSERT_TRUE(InstallVars::Set(&vars, QStringLiteral("SQL_DSTPATH"), QStringLiteral("/var/db/"), &error)) << error.toStdString();
    EXPECT_EQ(vars.Count(), 3u);
    EXPECT_EQ(vars.Raw("SQL_DSTPATH"), QStringLiteral("/var/db/"));

    // A value longer than its entry (15 bytes and the zero) is refused whole, the old value kept.
    EXPECT_FALSE(InstallVars::Set(&vars, QStringLiteral("SQL_DSTPATH"), QStringLiteral("/var/lib/postgres/"), &error));
    // The refused path has 18 characters against room for 15. The message has to name the
    // variable, as the return value alone does not say which one was too long.
    EXPECT_TRUE(error.contains(QStringLiteral("SQL_DSTPATH"))) << error.toStdString();
    EXPECT_EQ(vars.Raw("SQL_DSTPATH"), QStringLiteral("/var/db/"));
    // Fifteen bytes fit exactly.
    EXPECT_TRUE(InstallVars::Set(&vars, QStringLiteral("SQL_DSTPATH"), QStringLiteral("/var/lib/pg15a/")));
    // The table's three entries are used: a fourth name is refused, the count unchanged.
    EXPECT_FALSE(InstallVars::Set(&vars, QStringLiteral("NT_SERVER"), QStringLiteral("x"), &error));
    EXPECT_EQ(vars.Count(), 3u);
    EXPECT_EQ(vars.Raw("NT_SERVER"), QStringLiteral("<missing>"));
}

TEST_F(InstallerUnits, AuthModeDecidesTheLogin)
{
    // A mode that is empty or only blanks means the server login, and so does exactly "0".
    // Otherwise the text is compared as it stands, neither trimmed nor read as a number, which is
    // why " 0 " and "00" choose the other login.
    const std::pair<const char*, bool> cases[] = {{"", true}, {"   ", true}, {"0", true}, {" 0 ", false}, {"1", false}, {"00", false}};
    for (const auto& [mode, serverLogin] : cases) {
        TVarTable vars({{"AUTH_MODE", QString::fromLatin1(mode)}});
        EXPECT_EQ(InstallActions::ReadValues(&vars).ServerLogin(), serverLogin) << "AUTH_MODE \"" << mode << '"';
    }
}

TEST_F(InstallerUnits, TheLogIndentsByBeginAndEndAndShowsThePasswordAsStars)
{
    TVarTable vars({{"SQL_SERVER", QStringLiteral("db1")}, {"SQL_PWORD", QStringLiteral("s3cr3t!")}, {"NT_SERVER", QStringLiteral("FARM1")}});
    // Called for its log entries only, the result is dropped. It writes 18 lines, from its begin
    // at index 0 to its end at index 17, so the message logged next starts at index 18.
    InstallActions::ReadValues(&vars);
    InstallLog::Log(QStringLiteral("first\r\nsecond"));
    const QStringList lines = ReadText(InstallLog::FileName()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // 18 lines from ReadValues and 2 from the message make 20. The assertion stops the test before
    // a shorter list is indexed out of range.
    ASSERT_GE(lines.size(), 20);
    // Each entry: "d/m/yyyy hh:nn.ss", a blank, the indentation, the message.
    const QRegularExpression entry(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4} \\d{2}:\\d{2}\\.\\d{2} ( *)(.*)$"));
    // The pattern takes one blank after the time as the separator and captures the blanks after
    // it, so the captured length is the indentation alone. A line that does not match fails the
    // check and counts as 0.
    auto indentOf = [&](int i) {
        const QRegularExpressionMatch m = entry.match(lines[i]);
        EXPECT_TRUE(m.hasMatch()) << lines[i].toStdString();
        return m.captured(1).size();
    };
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("begin GetSQLVarsFromWise()")));
    // The begin line stands at the outer level itself; only the lines after it move in by two
    // blanks.
    EXPECT_EQ(indentOf(0), 0);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  SQL Server = \"db1\""))) << lines[1].toStdString();
    EXPECT_EQ(indentOf(1), 2);
    // Seven stars stand for a value of seven characters.
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("Password = *******"))) << lines[4].toStdString();
    // The domain falls back to the server.
    EXPECT_TRUE(lines[16].endsWith(QStringLiteral("NT_DOMAIN = \"FARM1\""))) << lines[16].toStdString();
    EXPECT_TRUE(lines[17].endsWith(QStringLiteral("end GetSQLVarsFromWise()")));
    // The indentation drops back before the end line is written, so begin and end line up.
    EXPECT_EQ(indentOf(17), 0);
    // A message of two lines keeps the indentation on its second.
    EXPECT_TRUE(lines[18].endsWith(QStringLiteral(" first")));
    // Only the first line of a message gets the date and time. The level is 0 again after the end
    // line, so the second line is the bare text with no blanks before it.
    EXPECT_EQ(lines[19], QStringLiteral("second"));
    EXPECT_FALSE(ReadText(InstallLog::FileName()).contains(QStringLiteral("s3cr3t!")));
    EXPECT_EQ(InstallLog::FileName(), QDir(GetMyDocumentsPath()).filePath(QStringLiteral("TAV/TAVInstall.txt")));
}

TEST_F(InstallerUnits, PlaceholdersAreFilledAsTheirPlaceAllows)
{
    // Variable is the name in the installer's table, which can differ from the name in the script:
    // SQL_SRCPATH fills %SOURCEPATH% and SQL_DSTPATH fills %DESTPATH%. As an empty Expanded means
    // refused, no case can expect an empty script as a good result.
    struct TCase {
        const char* Script;
        const char* Variable;
        QString Value;
        QString Expanded;  // empty: refused
    };
    // The text around a placeholder decides its treatment. Outside quotes a plain word or number
    // passes, while a blank, quote or semicolon is refused. Inside double or single quotes that
    // quote is doubled, and in an E'' literal backslashes are doubled too: C:\x' becomes C:\\x''.
    // The doubled apostrophe in 'it''s does not end the literal, so the placeholder after it still
    // counts as quoted. A line comment takes blanks but no line break, and a block comment refuses
    // a value holding its end mark, as the rest of the value would then run as SQL.
    const TCase cases[] = {
        {"CREATE DATABASE %TAV_DBNAME%;", "TAV_DBNAME", QStringLiteral("tav_data"), QStringLiteral("CREATE DATABASE tav_data;")},
        {"create database %tav_dbname%;", "TAV_DBNAME", QStringLiteral("Tav_Data"), QStringLiteral("create database Tav_Data;")},
        {"CREATE DATABASE %TAV_DBNAME%;", "TAV_DBNAME", QStringLiteral("x\"; DROP DATABASE y; --"), QString()},
        {"CREATE DATABASE %TAV_DBNAME%;", "TAV_DBNAME", QStringLiteral("tav data"), QString()},
        {"CREATE DATABASE \"%TAV_DBNAME%\";", "TAV_DBNAME", QStringLiteral("a\"b"), QStringLiteral("CREATE DATABASE \"a\"\"b\";")},
        {"COPY t FROM '%SOURCEPATH%rows.csv';", "SQL_SRCPATH", QStringLiteral("/srv/o'brien/"), QStringLiteral("COPY t FROM '/srv/o''brien/rows.csv';")},
        {"SELECT E'%SOURCEPATH%';", "SQL_SRCPATH", QStringLiteral("C:\\x'"), QStringLiteral("SELECT E'C:\\\\x''';")},
        {"SELECT 'it''s %DESTPATH%';", "SQL_DSTPATH", QStringLiteral("/d'"), QStringLiteral("SELECT 'it''s /d''';")},
        {"SELECT 1; -- for %TAV_DBNAME%\nSELECT 2;", "TAV_DBNAME", QStringLiteral("a b"), QStringLiteral("SELECT 1; -- for a b\nSELECT 2;")},
        {"SELECT 1; -- for %TAV_DBNAME%\nSELECT 2;", "TAV_DBNAME", QStringLiteral("a\nDROP TABLE t;"), QString()},
        {"/* %TAV_DBNAME% */ SELECT 1;", "TAV_DBNAME", QStringLiteral("x */ DROP TABLE t; /*"), QString()},
        {"SELECT %MAP_OPTION%;", "MAP_OPTION", QStringLiteral("1"), QStringLiteral("SELECT 1;")},
        {"SELECT '%MAP_OPTION%';", "MAP_OPTION", QString(), QStringLiteral("SELECT '';")},
        // A value is never searched for placeholders again.
        {"SELECT '%SOURCEPATH%';", "SQL_SRCPATH", QStringLiteral("%DESTPATH%"), QStringLiteral("SELECT '%DESTPATH%';")},
        // A percent sign of no placeholder stays.
        {"SELECT '5%' || '%UNKNOWN%';", "SQL_SRCPATH", QStringLiteral("x"), QStringLiteral("SELECT '5%' || '%UNKNOWN%';")},
    };
    for (const TCase& c : cases) {
        // Each placeholder starts with a recognisable filler, and the loop then replaces the one
        // under test. The filler shows a second pass if there were one: a source path of
        // %DESTPATH% would come out as dst instead of staying as it is.
        QList<InstallScript::TPlaceholder> placeholders = InstallScript::Placeholders(
            QStringLiteral("src"), QStringLiteral("dst"), QStringLiteral("ga"), QStringLiteral("gd"), QStringLiteral("gr"),
            QStringLiteral("db"), QStringLiteral("mapdb"), QStringLiteral("dom"), QStringLiteral("chem"), QStringLiteral("map"));
        for (InstallScript::TPlaceholder& p : placeholders)
            if (p.Variable == QLatin1String(c.Variable))
                p.Value = c.Value;
        QString refused;
        const QString expanded = InstallScript::Expand(QString::fromUtf8(c.Script), placeholders, &refused);
        // A refusal gives back no script at all, not a partly filled one, and names the variable
        // whose value did not fit. On success that name has to stay empty.
        if (c.Expanded.isEmpty()) {
            EXPECT_TRUE(expanded.isEmpty()) << c.Script << " gave " << expanded.toStdString();
            EXPECT_TRUE(refused.contains(QLatin1String(c.Variable))) << c.Script << ": " << refused.toStdString();
        } else {
            EXPECT_EQ(expanded, c.Expanded) << c.Script;
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
        }
    }
}

TEST_F(InstallerUnits, BatchesAreCutAtALineHoldingGoAlone)
{
    // Batches holds the pieces closed by a GO line, and Last is what follows the final one, empty
    // when the script ends with GO.
    struct TCase {
        const char* Script;
        QStringList Batches;
        QString Last;
    };
    // GO counts in any case and with blanks around it, but not as part of GOTO, with a semicolon
    // or inside other text. Two GO lines in a row leave an empty batch in the list, which keeps
    // its place. Lines of a closed batch are joined with CR LF whatever the script used, while
    // those of the last are joined with nothing between them: "SELECT 4 -- four" and ", 5" give
    // "SELECT 4 -- four, 5".
    const TCase cases[] = {
        {"SELECT category FROM t\nGO\nSELECT 2", {QStringLiteral("SELECT category FROM t")}, QStringLiteral("SELECT 2")},
        {"SELECT 1\r\ngo\r\n  Go  \r\nSELECT 2\r\n", {QStringLiteral("SELECT 1"), QString()}, QStringLiteral("SELECT 2")},
        {"SELECT 'GO'\nGOTO\nGO;\nSELECT 3\nGO", {QStringLiteral("SELECT 'GO'\r\nGOTO\r\nGO;\r\nSELECT 3")}, QString()},
        // The last batch runs with its lines run together: a line comment hides the rest of it.
        {"SELECT 1\nGO\nSELECT 4 -- four\n, 5", {QStringLiteral("SELECT 1")}, QStringLiteral("SELECT 4 -- four, 5")},
    };
    for (const TCase& c : cases) {
        const InstallScript::TBatches b = InstallScript::Split(QString::fromUtf8(c.Script));
        EXPECT_EQ(b.Batches, c.Batches) << c.Script;
        EXPECT_EQ(b.Last, c.Last) << c.Script;
    }
}

// The shortcuts under a private desktop: the system's data folder, the user's and the desktop.
class Shortcuts : public InstallerUnits {
protected:
    // The shortcut code finds its target folders through these environment variables, so pointing
    // them into the temporary folder keeps the real menus and desktop untouched. The old values
    // have to be saved before the first one is overwritten. If the registry assertion fails,
    // Google Test skips the test body but still runs TearDown, so the environment is put back.
    void SetUp() override
    {
        InstallerUnits::SetUp();
        for (const char* name : {"XDG_DATA_DIRS", "XDG_DATA_HOME", "HOME"})
            FSaved.emplace_back(name, qgetenv(name));
        qputenv("XDG_DATA_DIRS", FFolder.File(QStringLiteral("system")).toUtf8());
        qputenv("XDG_DATA_HOME", FFolder.File(QStringLiteral("home/.local/share")).toUtf8());
        qputenv("HOME", FFolder.File(QStringLiteral("home")).toUtf8());
        TNTRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Brindell\\Tav"), true));
        // The path holds a blank and ends in a slash on purpose: the blank makes quoting necessary
        // in the Exec line, and the slash has to be gone from the Path line.
        reg.WriteString(QStringLiteral("SQLInstallAppPath"), QStringLiteral("/opt/farm tav/"));
    }
    void TearDown() override
    {
        for (const auto& [name, value] : FSaved)
            qputenv(name, value);
        TNTRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // Passing false opens the key only if it exists, so the clean-up does not create it.
        if (reg.OpenKey(QStringLiteral("\\SOFTWARE\\Brindell\\Tav"), false))
            reg.DeleteValue(QStringLiteral("SQLInstallAppPath"));
        InstallerUnits::TearDown();
    }
    QString SystemEntry(const QString& name) const { return FFolder.File(QStringLiteral("system/applications/") + name); }
    QString UserEntry(const QString& name) const { return FFolder.File(QStringLiteral("home/.local/share/applications/") + name); }
    QString DesktopEntry(const QString& name) const { return FFolder.File(QStringLiteral("home/Desktop/") + name); }
    TestSupport::TempFolder FFolder;
    // The names are string literals, which live as long as the program, so plain pointers to them
    // can be kept from SetUp to TearDown.
    std::vector<std::pair<const char*, QByteArray>> FSaved;
};

TEST_F(Shortcuts, EachEditionGetsItsEntriesAndIcons)
{
    struct TCase {
        // TCase is a plain aggregate, so the arrays behind these lists live as long as the table
        // of cases. Given a constructor that takes the list, it would be left pointing at an array
        // that is already gone.
        std::initializer_list<std::pair<const char*, QString>> Choices;
        QString Name;
        QString Icon;
        bool Admin;
    };
    const QString a = QStringLiteral("A");
    // For the name, S8790 goes before S8791, and either one brings the desktop and Admin entries.
    // With neither, the standard name is used and only the system's menu gets an entry. When S8787
    // and S8777 are both chosen, S8787 decides the icon.
    const TCase cases[] = {
        {{{"S8790", a}, {"S8791", a}, {"S8806", a}}, QStringLiteral("TAV Enterprise"), QStringLiteral("VeriTrak_EE.ico"), true},
        {{{"S8791", a}, {"S8806", a}}, QStringLiteral("TAV Mid Tier Enterprise"), QStringLiteral("Maxilune_EE.ico"), true},
        {{{"S8791", a}, {"S8777", a}}, QStringLiteral("TAV Mid Tier Enterprise"), QStringLiteral("Peakfield_EE.ico"), true},
        {{{"S8777", a}}, QStringLiteral("TAV 8"), QStringLiteral("Peakfield.ico"), false},
        {{{"S8787", a}, {"S8777", a}}, QStringLiteral("TAV 8"), QStringLiteral("Maxilune.ico"), false},
        {{}, QStringLiteral("TAV 8"), QStringLiteral("VeriTrak.ico"), false},
    };
    for (const TCase& c : cases) {
        // Without the wipe, entries of an earlier case could satisfy a later one, or make the
        // standard edition seem to have written to the user's folders. Only the bare home folder
        // is made again, so a .local or Desktop found in it afterwards was made by
        // CreateShortcuts.
        QDir(FFolder.Path()).removeRecursively();
        QDir().mkpath(FFolder.File(QStringLiteral("home")));
        TVarTable vars(c.Choices);
        EXPECT_EQ(CreateShortcuts(&vars), 0);
        const QString entry = c.Name + QStringLiteral(".desktop");
        const QString menu = ReadText(SystemEntry(entry));
        // The line breaks on both sides make this match a whole line, so a longer name or a key
        // that merely ends in "Name" does not pass.
        EXPECT_TRUE(menu.contains(QStringLiteral("\nName=") + c.Name + QLatin1Char('\n'))) << menu.toStdString();
        // The program folder holds a blank: the Exec line quotes it.
        EXPECT_TRUE(menu.contains(QStringLiteral("\nExec=\"/opt/farm tav/tav\"\n"))) << menu.toStdString();
        EXPECT_TRUE(menu.contains(QStringLiteral("\nIcon=/opt/farm tav/") + c.Icon + QLatin1Char('\n'))) << c.Name.toStdString();
        EXPECT_TRUE(menu.contains(QStringLiteral("\nPath=/opt/farm tav\n"))) << menu.toStdString();
        if (c.Admin) {
            const QString desktop = ReadText(DesktopEntry(entry));
            EXPECT_EQ(desktop, menu);
            // Many desktops will not start an entry file on the desktop unless it is marked
            // executable.
            EXPECT_TRUE(QFileInfo(DesktopEntry(entry)).isExecutable());
            const QString admin = ReadText(UserEntry(c.Name + QStringLiteral(" Admin.desktop")));
            EXPECT_TRUE(admin.contains(QStringLiteral("\nName=") + c.Name + QStringLiteral(" Admin\n"))) << admin.toStdString();
            // The switch stands outside the quotes; inside them it would be read as part of the
            // program's file name.
            EXPECT_TRUE(admin.contains(QStringLiteral("\nExec=\"/opt/farm tav/tav\" /admin\n"))) << admin.toStdString();
        } else {
            // The standard edition leaves the user's folders alone.
            EXPECT_FALSE(QFileInfo::exists(FFolder.File(QStringLiteral("home/.local"))));
            EXPECT_FALSE(QFileInfo::exists(FFolder.File(QStringLiteral("home/Desktop"))));
        }
    }
}

TEST_F(Shortcuts, EntriesAreReplacedAndTheUsersMenuTakesThemWhenTheSystemsCannotBeWritten)
{
    QDir().mkpath(FFolder.File(QStringLiteral("home")));
    QDir().mkpath(FFolder.File(QStringLiteral("system/applications")));
    {
        // The inner block closes the file, and so flushes it, before CreateShortcuts has to
        // replace it.
        QFile old(SystemEntry(QStringLiteral("TAV 8.desktop")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[Desktop Entry]\nName=old\n");
    }
    // An empty table is the standard edition, the one whose entry has the name of the old file.
    TVarTable standard;
    EXPECT_EQ(CreateShortcuts(&standard), 0);
    EXPECT_FALSE(ReadText(SystemEntry(QStringLiteral("TAV 8.desktop"))).contains(QStringLiteral("Name=old")));

    // A system data folder whose "applications" cannot be a folder (as a read-only one cannot be
    // written, whoever runs this).
    QDir(FFolder.File(QStringLiteral("system/applications"))).removeRecursively();
    WriteText(FFolder.File(QStringLiteral("system/applications")), QStringLiteral("not a folder"));
    TVarTable enterprise({{"S8790", QStringLiteral("A")}});
    // Falling back to the user's menu counts as success: the result is 0, the same as for an entry
    // in the system's menu.
    EXPECT_EQ(CreateShortcuts(&enterprise), 0);
    EXPECT_TRUE(ReadText(UserEntry(QStringLiteral("TAV Enterprise.desktop"))).contains(QStringLiteral("Name=TAV Enterprise\n")));
    EXPECT_TRUE(QFileInfo::exists(UserEntry(QStringLiteral("TAV Enterprise Admin.desktop"))));
    // The file that blocks the folder is left as it was, neither removed nor overwritten.
    EXPECT_EQ(ReadText(FFolder.File(QStringLiteral("system/applications"))), QStringLiteral("not a folder"));
}

TEST_F(InstallerUnits, AServerThatDoesNotAnswerShowsTheDatabaseEngineDialog)
{
    TestSupport::TempFolder folder;
    QStringList opened;
    // The click on the link is recorded here instead of starting a browser, and true reports that
    // the address was opened.
    TfmDBSelector::SetUrlOpener([&opened](const QString& url) {
        opened << url;
        return true;
    });
    // The opener holds a reference to the local list. The guard is declared after the list and so
    // runs before the list is destroyed, also when the test leaves early.
    auto restore = qScopeGuard([] { TfmDBSelector::SetUrlOpener({}); });
    QString texts;
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // The steps have to be queued before DoesServerExist is called, because the modal dialog holds
    // that call until something closes it. The texts are copied while the form is still open.
    script.ExpectForm(QStringLiteral("TfmDBSelector"))
        .Do([&](TForm& form) {
            texts = FormTexts(form);
            auto* link = form.findChild<TLabel*>(QStringLiteral("lbDownload"));
            // The assertion returns from this lambda only, not from the test, and keeps the click
            // from using a null label.
            ASSERT_NE(link, nullptr);
            QTest::mouseClick(link, Qt::LeftButton);
        })
        .Click(QStringLiteral("btClose"));
    // A socket folder where no server listens.
    TVarTable vars({{"SQL_SERVER", folder.Path() + QStringLiteral(":5999")}});
    // PostgreSQL clients take a host that begins with a slash as the folder of a Unix socket. The
    // temporary folder has no socket in it, so the attempt fails without any network.
    EXPECT_EQ(DoesServerExist(&vars), -1);
    // Fails the test if the dialog did not appear, which the return value alone would not show.
    script.Verify();
    EXPECT_TRUE(texts.contains(QStringLiteral("Could not locate the Database Engine for TAV"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("apt install postgresql"))) << texts.toStdString();
    // Whether an engine is installed depends on the machine running the test, so the expected text
    // is built from the same query instead of a fixed version.
    const QString installed = InstallActions::InstalledEngineVersion();
    EXPECT_TRUE(texts.contains(QStringLiteral("Currently Installed Version : ")
                               + (installed.isEmpty() ? QStringLiteral("Unavailable or is not Installed") : installed)))
        << texts.toStdString();
    EXPECT_EQ(opened, QStringList{InstallActions::DatabaseEngineUrl()});
    EXPECT_TRUE(ReadText(InstallLog::FileName()).contains(QStringLiteral("No database server answers at")));
}

TEST_F(InstallerUnits, TheDownloadAddressIsAMachineSetting)
{
    TNTRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Brindell\\Tav"), true));
    // Read before the setting is written, to compare with once it is deleted again. This needs a
    // machine without a DatabaseEngineURL of its own, since the end of the test removes the value
    // and does not restore an earlier one.
    const QString before = InstallActions::DatabaseEngineUrl();
    reg.WriteString(QStringLiteral("DatabaseEngineURL"), QStringLiteral("https://mirror.example/engine"));
    // The new address shows at once, so the setting is looked up on each call and not kept from
    // the first.
    EXPECT_EQ(InstallActions::DatabaseEngineUrl(), QStringLiteral("https://mirror.example/engine"));
    reg.DeleteValue(QStringLiteral("DatabaseEngineURL"));
    EXPECT_EQ(InstallActions::DatabaseEngineUrl(), before);
    EXPECT_TRUE(before.startsWith(QStringLiteral("https://")));
}

TEST_F(InstallerUnits, ServerNamesGiveHostAndPort)
{
    // A port of 0 means that none was given. The brackets around an IPv6 address are dropped, and
    // its inner colons are not taken for the port's. When the text after the colon is not a
    // number, nothing is split off and "db1:x" stays whole as the host.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"db1", "db1", 0}, {"db1:5433", "db1", 5433}, {"/run/postgresql:5432", "/run/postgresql", 5432},
        {"[::1]:6000", "::1", 6000}, {"", "", 0}, {"db1:x", "db1:x", 0},
    };
    for (const auto& [server, host, port] : cases) {
        QString h;
        // Starts at -1 so that a port left unset does not pass for the 0 that means none given.
        int p = -1;
        InstallActions::SplitServer(QString::fromLatin1(server), h, p);
        EXPECT_EQ(h, QString::fromLatin1(host)) << server;
        EXPECT_EQ(p, port) << server;
    }
}

TEST_F(InstallerUnits, TheCalendarExportsAnswerAsTheProgramsRoutines)
{
    // These exports answer with the numbers 1 and 0. 2000 divides by 400 and is a leap year, while
    // 1900 divides by 100 but not by 400 and is not.
    EXPECT_EQ(IsLeapYear(2000), 1);
    EXPECT_EQ(IsLeapYear(1900), 0);
    EXPECT_EQ(IsLeapYear(2024), 1);
    EXPECT_EQ(LastDayInMonth(2024, 2), 29);
    EXPECT_EQ(LastDayInMonth(2023, 2), 28);
    // A month outside the year gives 0 days instead of an error.
    EXPECT_EQ(LastDayInMonth(2023, 13), 0);
    // The text is read as day, month, year. A day that its month does not have is no date, and
    // neither is a null pointer.
    EXPECT_EQ(IsDate("31/12/2024"), 1);
    EXPECT_EQ(IsDate("31/02/2024"), 0);
    EXPECT_EQ(IsDate(nullptr), 0);
    // 15 May 2024 is day 45427: its quarter starts on 1 April (45383), the one before on 1 January
    // (45292) and ended on 31 March (45382); the month before ended on 30 April (45412).
    EXPECT_EQ(StartThisQtr(45427), 45383);
    // The first quarter of the leap year 2024 has 31 + 29 + 31 = 91 days, so it starts at 45383 -
    // 91 = 45292 and ends on the day before 45383.
    EXPECT_EQ(StartLastQtr(45427), 45292);
    EXPECT_EQ(EndLastQtr(45427), 45382);
    EXPECT_EQ(GetLastMonthEnd(45427), 45412);
    EXPECT_EQ(IsDateValid(45427), 1);
}

} // namespace
