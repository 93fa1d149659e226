// The program block and its start-up sequence, run headless in the test's private home on the
// databases that the start-up builds from the schema file: the debug log line by line, and the ways
// the start-up ends early.

#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Initialise.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers every dialog with its default button and keeps "caption | text" of each.
// Forms run as a person would leave them to run (the progress window of a validation closes itself).
struct TAnswerAll : TModalHandler {
    TModalResult Execute(TModalRequest& r) override
    {
        if (r.Kind == mkForm && r.Form) {
            Shown << QStringLiteral("form ") + r.Form->Name();
            TModalScript script;
            script.ExpectForm(r.Form->Name()).Always();
            return script.Execute(r);
        }
        Shown << r.Caption + QStringLiteral(" | ") + r.Text;
        return r.DefaultResult != mrNone ? r.DefaultResult : mrCancel;
    }
    QStringList Shown;
};

// A pattern matches a line when its pieces between "*" stand in the line in order, the first at the
// start and the last at the end.
bool Matches(const QString& line, const QString& pattern)
{
    const QStringList pieces = pattern.split(QLatin1Char('*'));
    if (pieces.size() == 1)
        return line == pattern;
    if (!line.startsWith(pieces.first()) || !line.endsWith(pieces.last()))
        return false;
    int at = int(pieces.first().size());
    for (int i = 1; i + 1 < pieces.size(); ++i) {
        at = int(line.indexOf(pieces[i], at));
        if (at < 0)
            return false;
        at += int(pieces[i].size());
    }
    return at <= line.size() - pieces.last().size();
}

// The log's entries without their time stamps and indents.
QStringList LogEntries()
{
    QFile f(DebugLogFileName());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList entries;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString entry = line.mid(20); // "dd/mm/yyyy hh:nn.ss "
        while (entry.startsWith(QLatin1Char(' ')))
            entry.remove(0, 1);
        if (entry.endsWith(QLatin1Char('\r')))
            entry.chop(1);
        entries << entry;
    }
    return entries;
}

// Where the expected lines stand in the log, in order (other lines may come between them); the first
// one missing is reported.
void ExpectInOrder(const QStringList& log, const QStringList& expected)
{
    int at = 0;
    for (const QString& pattern : expected) {
        while (at < log.size() && !Matches(log[at], pattern))
            ++at;
        ASSERT_LT(at, log.size()) << "not found in order: " << pattern.toStdString() << "\n--- log ---\n"
                                  << log.join(QLatin1Char('\n')).toStdString();
        ++at;
    }
}

class StartupRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user folder (and so the debug log) is the documents folder of the test's own home.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        FOld = SetModalHandler(&Dialogs);
    }
    void TearDown() override
    {
        SetModalHandler(FOld);
        EndRun();
    }
    // The process's state after a run of the program block is put back, as between two starts.
    void EndRun()
    {
        SetCommandLineParams({});
        SetAppPath(QString());
        // The program block ended the application; an event loop run to its end lets the later
        // tests' event loops run again.
        if (Application->Terminated()) {
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
        Application->ResetTerminated();
        ResetFormatSettings();
        // The form hooks that the start-up installed stay with this test.
        kxGlobal()->OnExecute = nullptr;
        kxGlobal()->SetOnLoadFormDimensions(nullptr);
        kxGlobal()->SetOnSaveFormDimensions(nullptr);
    }
    TAnswerAll Dialogs;
    TModalHandler* FOld = nullptr;
};

} // namespace

TEST_F(StartupRun, AMalformedEditionFileShowsTheEditionErrorAndEnds)
{
    TestSupport::TempFolder app;
    QFile f(app.File(QStringLiteral("TAVExe.config")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<Function><Config><UseLivestock>1</UseLivestock></Conf></Function>");
    f.close();
    SetAppPath(app.Path());
    SetCommandLineParams({QStringLiteral("nosplash")});
    EXPECT_FALSE(Init());
    ASSERT_EQ(Dialogs.Shown.size(), 1) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("Error Extracting Version Information...\n\n")));
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("cannot be executed.\n\nAn invalid or corrupted file has been detected.")));
}

// A server edition on a machine whose server alias was never made ends with a message that says which
// alias is missing and what makes one, before any of the server editions' SQL is run.
TEST_F(StartupRun, AServerEditionWithoutAServerAliasSaysWhatSetsOneUp)
{
    TestSupport::TempFolder app;
    QFile f(app.File(QStringLiteral("TAVExe.config")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<Function><Config><UseEnterprise>1</UseEnterprise><UseLivestock>1</UseLivestock><UseMultiClient>1</UseMultiClient>"
            "<AccessMode>2</AccessMode></Config></Function>");
    f.close();
    // The files that ship beside the program, with the edition file above in place of the shipped one.
    const QDir data(TestSupport::SourceFile(QStringLiteral("data")));
    for (const QString& file : data.entryList(QDir::Files))
        if (file != QLatin1String("TAVExe.config"))
            QFile::copy(data.filePath(file), app.File(file));
    SetAppPath(app.Path());
    SetCommandLineParams({QStringLiteral("nosplash")});
    EXPECT_FALSE(Init()) << Dialogs.Shown.join('\n').toStdString();
    const QStringList told = Dialogs.Shown.filter(QStringLiteral("No database server is set up for this edition"));
    ASSERT_EQ(told.size(), 1) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("tav-serverdb"))) << told[0].toStdString();
    EXPECT_TRUE(Dialogs.Shown.filter(QStringLiteral("syntax error")).isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    EditionFlags = TEditionFlags();
    SetUserIsAdmin(true); // as the standard edition answers without the switch "reporter"
}

TEST_F(StartupRun, TheProgramBlockStartsAndLogsEveryStep)
{
    SetCommandLineParams({QStringLiteral("nosplash"), QStringLiteral("/Debug")});
    EXPECT_EQ(RunProgram(), 0);
    // A clean start shows nothing but the block's own note that no main window was given: no notice of
    // an area not built, and no offer to recalculate the totals of a dataset made new.
    ASSERT_EQ(Dialogs.Shown.size(), 1) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("The main window is not part of this build yet."))) << Dialogs.Shown[0].toStdString();
    ExpectInOrder(LogEntries(), {
        "Start Initialise.Init()",
        "Start Initialise.InitialiseWorkFolder()",
        "Testing existance of TavWork database in \"*TavWork.mdb\"",
        "End Initialise.InitialiseWorkFolder()",
        "Start Application Settings",
        "Version Description = TAV Veri Trak with Livestock, IAR and MultiClient",
        "Version Number = 7.2.9",
        "Version Build Date = 9/07/2012",
        "Enterprise Version = 0",
        "Windows UserName = *",
        "AppPath = *",
        "Database Path = *",
        "TempPath = *",
        "UserPath = *",
        "PrivateDataPath = *",
        "WorkPath = *",
        "MultiClient = 1",
        "MultiClientMultiUser = 0",
        "Shared Data = OFF",
        "Shared Mapping Data (Default) = ON",
        "Network1 = 0",
        "Network2 = 0",
        "Computer Name = *",
        "Start Initialise.CheckUACPrivileges()",
        "Application is *running with elevated Administrator privileges",
        "End Initialise.CheckUACPrivileges()",
        "End Application Settings",
        "Loading Queries into cache from \"*Queries.dat\"",
        "Closing ALL Databases",
        "Windows User Name set to : \"\" (Not Applicable for this version)",
        "Windows User Name written to SetConfigUserName()",
        "Config Mode set to cmTables",
        "Initialising Splash Screen",
        "AutoQA = False",
        "Initialising Database Alias Paths",
        "Creating Data Modules and Opening Databases",
        "Setting Program Icon",
        "Setting Splash Screen layout",
        "Start Initialise.Init.ShowSplash()",
        "Result = False",
        "End Initialise.Init.ShowSplash()",
        "Validating Global Databases",
        "Start MultiClient.ValidateGlobalDatabases()",
        "Start Configure Country settings",
        "Country Object created and Country Code set to -1",
        "End Configure Country settings",
        "Start Configure Units of Measure",
        "Application UOM is *",
        "End Configure Units of Measure",
        "PrepareListOfAvailableDatasets()",
        "RegisterUserInDB()",
        "SwitchToDB()",
        "Start MultiClient.SwitchToDB()",
        "End MultiClient.SwitchToDB()",
        "UpdateUserIsAdmin()",
        "Start UserCaps.UpdateUserIsAdmin()",
        "Configuration",
        "WriteProgramFeaturesToPrivateConfig()",
        "Initialisation process Successfull",
        "Waiting 1.5 seconds",
        "End Initialise.Init()",
    });
}

TEST_F(StartupRun, DdfAllEndsWithoutTheMainWindow)
{
    // An installation that has started once: the first start made its main dataset.
    SetCommandLineParams({QStringLiteral("nosplash")});
    ASSERT_EQ(RunProgram(), 0) << Dialogs.Shown.join('\n').toStdString();
    EndRun();
    Dialogs.Shown.clear();
    QFile::remove(DebugLogFileName());

    SetCommandLineParams({QStringLiteral("nosplash"), QStringLiteral("debug"), QStringLiteral("ddfall")});
    EXPECT_FALSE(Init());
    EXPECT_TRUE(Dialogs.Shown.filter(QStringLiteral("is unable to start")).isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    const QStringList log = LogEntries();
    ExpectInOrder(log, {"Start Forced DDF", "Start MultiClient.ValidateAllClientDatabases()", "*Validating \"Main Dataset\"",
                        "End MultiClient.ValidateAllClientDatabases()", "Exiting Application", "End Forced DDF",
                        "End Initialise.Init()"});
    EXPECT_FALSE(log.contains(QStringLiteral("Initialisation process Successfull")));
}

TEST_F(StartupRun, AutoQAWithoutAQADatasetCannotStart)
{
    SetCommandLineParams({QStringLiteral("nosplash"), QStringLiteral("debug"), QStringLiteral("/autoqa")});
    EXPECT_FALSE(Init());
    const QStringList failures = Dialogs.Shown.filter(QStringLiteral("is unable to start"));
    ASSERT_EQ(failures.size(), 1) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Reason :\n\nQADB Unavailable\n\nPlease contact your System Administrator")));
    ExpectInOrder(LogEntries(), {"AutoQA = True", "RegisterUserInDB()", "End Initialise.Init()"});
}
