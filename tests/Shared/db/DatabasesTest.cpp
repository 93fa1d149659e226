// The program's databases: aliases, opening with retries, closing, compacting, blank files, the data
// folder's set-up and the table lists.

#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/RegistryValues.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Fixture for the tests below. It adds a debug log and a short retry pause to what DatasetFixture
// sets up, and puts the program-wide settings back afterwards. The tests read results from three
// places: the log through LogLines, the messages collected in Dialogs.Shown, and the paths the
// aliases name.
class DatabasesTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetDebugLogging(true);
        SetDebugLogLevel(0);
        // The pause is in milliseconds and appears in the log text, so the "Sleeping for 20ms"
        // check in the retry test has to change along with this number.
        SetOpenDatabasePause(20);
    }
    void TearDown() override
    {
        // These settings outlive a single test. Putting them back here, and not at the end of a
        // test body, also covers a test that an ASSERT ends early.
        SetDebugLogging(false);
        SetOpenDatabasePause(1000);
        SetCommandLineParams({});
        SetSharedData(false);
        SetMultiClientMultiUser(false);
        SetAppPath(QString());
        DatasetFixture::TearDown();
    }
    // The log's lines after the stamp, without their indent.
    QStringList LogLines()
    {
        QFile f(DebugLogFileName());
        // A log that was not written gives an empty list, so a check for a missing line fails as
        // an ordinary expectation.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines << line.section(QLatin1Char(' '), 2).trimmed();
        return lines;
    }
    // Makes a file of exactly the given size, filled with 'x' and therefore no real database. The
    // tests use the size as a mark to tell which file was copied, kept or replaced. An existing
    // file is cut to nothing first, and the size has to fit in an int. The ASSERT leaves this
    // helper, not the calling test.
    void WriteFile(const QString& name, qint64 size)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(int(size), 'x'));
    }
};

} // namespace

TEST_F(DatabasesTest, OpeningTriesThreeTimesASecondApart)
{
    // The file does not exist, so opening through this alias fails on each attempt.
    SetDatabaseAlias(false, QStringLiteral("Broken"), folder.File(QStringLiteral("missing.mdb")));
    EXPECT_THROW(OpenDatabase(QStringLiteral("Broken")), EDatabaseError);
    QStringList lines = LogLines();
    EXPECT_EQ(lines.first(), QStringLiteral("Start dbUtil.OpenDatabase()"));
    EXPECT_EQ(lines.last(), QStringLiteral("End dbUtil.OpenDatabase()"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Open Database Options : None")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Opening Database \"Broken\" Attempt #1 of 3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Opening Database \"Broken\" Attempt #3 of 3")));
    // Three attempts have two gaps between them, so there are two pauses: none follows the last
    // failure.
    EXPECT_EQ(lines.filter(QStringLiteral("Sleeping for 20ms before trying again")).size(), 2);
    // The filter matches by substring and finds four lines for three attempts, so the failure text
    // is logged once more than there are attempts.
    EXPECT_EQ(lines.filter(QStringLiteral("**** FAILED to open Database \"Broken\"")).size(), 4);

    struct Case {
        TOpenDatabaseOptions options;
        const char* optionsLine;
        const char* openingLine;
    };
    // Either option alone stops after one attempt and without a pause. The log tells them apart:
    // odo_IgnoreWait still writes the "#1 of 3" counter, odo_IgnoreRetry leaves the counter out.
    const Case cases[] = {
        {{odo_IgnoreWait}, "Open Database Options : odo_IgnoreWait", "Opening Database \"Broken\" Attempt #1 of 3"},
        {{odo_IgnoreRetry}, "Open Database Options : odo_IgnoreRetry", "Opening Database \"Broken\""},
    };
    for (const Case& c : cases) {
        // The log is deleted so that the counts below see this case's lines and not those of the
        // opens before it.
        QFile::remove(DebugLogFileName());
        EXPECT_THROW(OpenDatabase(QStringLiteral("Broken"), c.options), EDatabaseError);
        lines = LogLines();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.optionsLine))) << c.optionsLine;
        EXPECT_EQ(lines.filter(QStringLiteral("Opening Database")).size(), 1) << c.optionsLine;
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.openingLine))) << c.optionsLine;
        EXPECT_TRUE(lines.filter(QStringLiteral("Sleeping")).isEmpty()) << c.optionsLine;
    }

    // A successful open hands the connected database to the caller, who owns it through the
    // unique_ptr.
    std::unique_ptr<TDatabase> db = OpenDatabase(QStringLiteral("TAV"));
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->Connected());
    EXPECT_EQ(db->DatabaseName(), QStringLiteral("TAV"));
    EXPECT_FALSE(db->KeepConnection());

    QFile::remove(DebugLogFileName());
    // In test mode the database is opened and destroyed again, so a null result here means
    // success. A failed open is reported by EDatabaseError, as above.
    EXPECT_EQ(OpenDatabase(QStringLiteral("TAV"), {odo_TestMode}), nullptr);
    lines = LogLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Database \"TAV\" opened successfully.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("TestMode : Component Destroyed")));
}

TEST_F(DatabasesTest, AliasesPointAtFiles)
{
    if (OnServer())
        GTEST_SKIP() << "pointing the dataset's alias at a file is the file editions' switch";
    // Opened beforehand so that the closing done by SetTavDBPath can be seen.
    TavDatabase->Open();
    const QString other = folder.File(QStringLiteral("Other.mdb"));
    EXPECT_TRUE(SetTavDBPath(TTavAlias::TAV, other));
    EXPECT_FALSE(TavDatabase->Connected()) << "the alias's connections are closed first";
    EXPECT_EQ(GetAliasPath(TTavAlias::TAV), other);
    EXPECT_EQ(GetDatabaseAlias(QStringLiteral("TAV")), other);

    for (TTavAlias refused : {TTavAlias::TAVWork, TTavAlias::Mapping, TTavAlias::MappingData}) {
        // Cleared on each pass, so that the size of 1 below means one message for this alias and
        // not a sum over the loop.
        Dialogs.Shown.clear();
        // A refused alias is answered with false and one message, not with an exception.
        EXPECT_FALSE(SetTavDBPath(refused, other));
        ASSERT_EQ(Dialogs.Shown.size(), 1);
        EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("Alias is unknown"))) << Dialogs.Shown[0].toStdString();
        EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("SetTavDBPath: Failure setting \"%1\" to ").arg(TavAliasName(refused))));
    }
    // The refusal leaves the stored path as it was.
    EXPECT_EQ(GetAliasPath(TTavAlias::TAVWork), WorkFile);

    // The query-definition database is always the machine's.
    SetDatabaseAlias(false, QStringLiteral("TavQueries"), other);
    // The path just written under this name is not what comes back.
    EXPECT_EQ(GetAliasPath(TTavAlias::TavQueries), QueriesFile);
    // In shared-data mode every alias is read from and written to the machine hive.
    SetSharedData(true);
    // Nothing has been written for this alias in the machine hive, and that gives an empty path,
    // not an error.
    EXPECT_TRUE(GetAliasPath(TTavAlias::TAVClientsAndBudgets).isEmpty());
    EXPECT_TRUE(SetTavDBPath(TTavAlias::KWDChemDB, folder.File(QStringLiteral("ChemDB.mdb"))));
    EXPECT_EQ(GetAliasPath(TTavAlias::KWDChemDB), folder.File(QStringLiteral("ChemDB.mdb")));
    // Reading with the hive named explicitly shows where the value was written. The check before
    // it would also pass if reading and writing both used some other place.
    EXPECT_EQ(RovuGetAliasPath(QStringLiteral("KWDChemDB"), HKEY_LOCAL_MACHINE), folder.File(QStringLiteral("ChemDB.mdb")));
}

TEST_F(DatabasesTest, ClosingEveryConnection)
{
    TavDatabase->Open();
    WorkDatabase->Open();
    // An open query is part of the test because closing the databases must also make the datasets
    // on them inactive.
    auto q = OpenQuery(QStringLiteral("Farms"));
    ASSERT_TRUE(q->Active());
    CloseAllDatabases();
    EXPECT_FALSE(TavDatabase->Connected());
    EXPECT_FALSE(WorkDatabase->Connected());
    EXPECT_FALSE(q->Active());
    const QStringList lines = LogLines();
    // The line carries both names: the alias is "TAV", while the component's own database name is
    // "TavLocal".
    EXPECT_TRUE(lines.contains(QStringLiteral("Database closed : Owner : \"Lists\"  Component Name : \"TavDatabase\"  AliasName : "
                                              "\"TAV\"  DatabaseName : \"TavLocal\"")))
        << lines.join(QLatin1Char('\n')).toStdString();

    TavDatabase->Open();
    WorkDatabase->Open();
    // The alias is matched without regard to case, and connections to other aliases stay open.
    CloseDatabase(QStringLiteral("tav"));
    EXPECT_FALSE(TavDatabase->Connected());
    EXPECT_TRUE(WorkDatabase->Connected());
}

TEST_F(DatabasesTest, BlankFilesAndCompacting)
{
    const QString file = folder.File(QStringLiteral("Blank.mdb"));
    EXPECT_TRUE(CreateBlankMDB(file, false));
    EXPECT_TRUE(QFile::exists(file));
    // Empties the table so that the 300 rows inserted below, numbered from 0, are the ones it
    // holds.
    ExecuteSQLOnDatabase(TavDatabase, QStringLiteral("DELETE FROM Farms"));
    // An existing file is kept as it is without replace, and replaced by an empty one with it.
    const QString kept = folder.File(QStringLiteral("Kept.mdb"));
    WriteFile(kept, 10);
    EXPECT_TRUE(CreateBlankMDB(kept, false));
    // Still 10 bytes, so the file was not touched. Keeping an existing file also counts as
    // success, hence the true result above.
    EXPECT_EQ(QFileInfo(kept).size(), 10);
    EXPECT_TRUE(CreateBlankMDB(kept, true));
    EXPECT_NE(QFileInfo(kept).size(), 10);

    // Compacting frees the space of deleted rows.
    TavDatabase->StartTransaction();
    // 300 rows with 70 characters of filler each put about 21,000 characters into the file. One
    // transaction around the loop saves a commit per row.
    for (int i = 0; i < 300; ++i)
        ExecuteSQL(QStringLiteral("INSERT INTO Farms (FarmID, Farm, MapReportView) VALUES (%1, 'F', '%2')").arg(i).arg(QString(70, QLatin1Char('x'))));
    TavDatabase->Commit();
    ExecuteSQL(QStringLiteral("DELETE FROM Farms"));
    TavDatabase->Close();
    // Taken after the delete and with the connection closed, so the difference measured below
    // comes from compacting and not from the delete.
    const qint64 before = QFileInfo(TavFile).size();
    EXPECT_TRUE(CompactDatabaseByAlias(TTavAlias::TAV, false));
    // A dataset on the server has no file: the server keeps its space itself.
    if (!OnServer()) {
        // A new QFileInfo is made for this reading because an existing object may return the size
        // it has cached.
        EXPECT_LT(QFileInfo(TavFile).size(), before);
    }
    EXPECT_TRUE(CompactAliasDB(TTavAlias::TAV, true));
    EXPECT_TRUE(WorkDatabase->Connected()) << "the work database is compacted too and opened again";
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();

    // A file that cannot be compacted gives false and a message naming the routine. The check
    // before this one found no messages, so the one counted next belongs to this call.
    EXPECT_FALSE(CompactDB(folder.File(QStringLiteral("missing.mdb")), false));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("dbUtil.CompactDB()")));
}

TEST_F(DatabasesTest, TheWorkDatabaseIsCompactedAboveTwoMillionBytes)
{
    // Opened first so that the checks can tell whether the connection is still there after the
    // calls.
    WorkDatabase->Open();
    // A file of exactly 2,000,000 bytes is left alone; the alias points at a file that is no database,
    // so an attempt to compact it shows.
    const QString big = folder.File(QStringLiteral("Big.mdb"));
    WriteFile(big, 2000000);
    SetDatabaseAlias(false, QStringLiteral("TAVWork"), big);
    CompactWorkDatabase(false);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    EXPECT_TRUE(WorkDatabase->Connected());
    // One byte more crosses the limit, so the comparison is "greater than" and not "at least". The
    // attempt fails on the junk file, and the message is the proof that it was made.
    WriteFile(big, 2000001);
    CompactWorkDatabase(false);
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("Compact Work Database")));

    // Forced, the work database is compacted and its connection opened again.
    SetDatabaseAlias(false, QStringLiteral("TAVWork"), WorkFile);
    // Drops the message from the failed attempt, so that the empty list below speaks for the
    // forced run.
    Dialogs.Shown.clear();
    CompactWorkDatabase(true);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(WorkDatabase->Connected());
}

TEST_F(DatabasesTest, TheDataFolderIsFilledFromTheTemplates)
{
    // The templates lie in the user's program-data folder, where the first start builds them.
    const QString app = folder.File(QStringLiteral("own"));
    SetProgramDataPath(app);
    // The trailing slash matters: the file names below are appended to this string directly.
    const QString data = folder.File(QStringLiteral("data")) + QLatin1Char('/');
    try {
        // A try block is used in place of EXPECT_THROW because the text is checked too: it must
        // hold the general opening as well as the actual cause.
        InitialDataSetup(data);
        ADD_FAILURE() << "no error without a template folder";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Whilst configuring your initial data setup"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Template folder missing!"))) << e.Message().toStdString();
    }

    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("/Template/Budgets")));
    // Each template has its own size, so the size of a file in the data folder tells which
    // template it came from. A copied TAV.mdb would have 11 bytes, the existing one has 99.
    WriteFile(app + QStringLiteral("/Template/TAV.mdb"), 11);
    WriteFile(app + QStringLiteral("/Template/ClientsAndBudgets.mdb"), 12);
    WriteFile(app + QStringLiteral("/Template/Budgets/Budget1.mdb"), 13);
    WriteFile(app + QStringLiteral("/Template/Mapping.mdb"), 17);
    WriteFile(app + QStringLiteral("/Template/MappingData.mdb"), 18);
    ASSERT_TRUE(QDir().mkpath(data));
    WriteFile(data + QStringLiteral("TAV.mdb"), 99);
    WriteFile(data + QStringLiteral("Mapping.mdb"), 98);
    InitialDataSetup(data);
    EXPECT_EQ(QFileInfo(data + QStringLiteral("TAV.mdb")).size(), 99) << "an existing dataset is left alone";
    EXPECT_EQ(QFileInfo(data + QStringLiteral("Mapping.mdb")).size(), 98) << "an existing map database is left alone";
    EXPECT_EQ(QFileInfo(data + QStringLiteral("ClientsAndBudgets.mdb")).size(), 12);
    EXPECT_EQ(QFileInfo(data + QStringLiteral("Budgets/Budget1.mdb")).size(), 13);
    EXPECT_EQ(QFileInfo(data + QStringLiteral("MappingData.mdb")).size(), 18);
    // These folders have no counterpart among the templates made above, so the set-up has to
    // create them itself.
    for (const char* sub : {"Clients", "EmailAttachments", "Logout", "Login"})
        EXPECT_TRUE(QDir(data + QString::fromLatin1(sub)).exists()) << sub;
}

TEST_F(DatabasesTest, AliasesNameTheFilesTheStartMade)
{
    if (OnServer())
        GTEST_SKIP() << "the first start's dataset file is the file editions' dataset";
    // The templates and program databases as the first start lays them out in the user's program-data
    // folder; the program writes the names of its files in more than one way ("TAVWork.MDB",
    // "TAVWork.mdb"), and each alias must still name the file that is there.
    const QString app = folder.File(QStringLiteral("own")) + QLatin1Char('/');
    const QString data = folder.File(QStringLiteral("data")) + QLatin1Char('/');
    const QString work = folder.File(QStringLiteral("work")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("Template/Budgets")));
    ASSERT_TRUE(QDir().mkpath(work));
    // Sizes 11 to 18 are each used once and identify the files in the checks below. The last two
    // files lie beside the Template folder, not inside it.
    WriteFile(app + QStringLiteral("Template/TAV.mdb"), 11);
    WriteFile(app + QStringLiteral("Template/ClientsAndBudgets.mdb"), 12);
    WriteFile(app + QStringLiteral("Template/Budgets/Budget1.mdb"), 13);
    WriteFile(app + QStringLiteral("Template/TAVWork.mdb"), 14);
    WriteFile(app + QStringLiteral("Template/Mapping.mdb"), 17);
    WriteFile(app + QStringLiteral("Template/MappingData.mdb"), 18);
    WriteFile(app + QStringLiteral("TAVQueries.mdb"), 15);
    WriteFile(app + QStringLiteral("chemdb.MDB"), 16);
    SetProgramDataPath(app);
    SetDatabasePath(data);
    SetWorkPath(work);

    struct Expected {
        TTavAlias alias;
        qint64 size;
    };
    // Checks that the path an alias gives exists exactly as spelled, and that its size is that of
    // the expected file. The mode goes into the failure text, because the same aliases are checked
    // again after each change of mode.
    auto check = [&](const char* mode, std::initializer_list<Expected> expected) {
        for (const Expected& e : expected) {
            const QString path = GetAliasPath(e.alias);
            EXPECT_TRUE(QFileInfo::exists(path)) << mode << ": " << TavAliasName(e.alias).toStdString() << " names " << path.toStdString();
            EXPECT_EQ(QFileInfo(path).size(), e.size) << mode << ": " << TavAliasName(e.alias).toStdString();
        }
    };

    // One user's data: the data folder is filled from the templates.
    AdjustAliasPaths();
    check("user", {{TTavAlias::TAVWork, 14}, {TTavAlias::TAVClientsAndBudgets, 12}, {TTavAlias::KWDChemDB, 16},
                   {TTavAlias::Mapping, 17}, {TTavAlias::MappingData, 18}});
    // The size alone cannot settle this, since template and copy both have 17 bytes. The path
    // shows that the alias names the copy in the data folder.
    EXPECT_TRUE(GetAliasPath(TTavAlias::Mapping).startsWith(data)) << GetAliasPath(TTavAlias::Mapping).toStdString();
    EXPECT_EQ(QFileInfo(data + QStringLiteral("TAV.mdb")).size(), 11);
    EXPECT_EQ(QFileInfo(data + QStringLiteral("Budgets/Budget1.mdb")).size(), 13);
    // On a file system that distinguishes case, "TAVWork.MDB" and "TAVWork.mdb" would be two
    // files, and the count would be 2.
    EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), 1) << "one work database, whatever the case of its name";

    // A start after the user's work database was changed keeps it.
    WriteFile(GetAliasPath(TTavAlias::TAVWork), 20);
    AdjustAliasPaths();
    check("user again", {{TTavAlias::TAVWork, 20}, {TTavAlias::TAVClientsAndBudgets, 12}});

    // A private data folder per user: the clients-and-budgets database lives in the work folder.
    SetMultiClientMultiUser(true);
    AdjustAliasPaths();
    // Switched off before the check, so the paths set by AdjustAliasPaths have to hold without the
    // mode being on.
    SetMultiClientMultiUser(false);
    check("multi-user", {{TTavAlias::TAVWork, 20}, {TTavAlias::TAVClientsAndBudgets, 12}});
    EXPECT_TRUE(GetAliasPath(TTavAlias::TAVClientsAndBudgets).startsWith(work));

    // Shared data: the machine's aliases name the shared copies of the program's databases.
    SetSharedData(true);
    AdjustAliasPaths();
    check("shared", {{TTavAlias::TAVWork, 20}, {TTavAlias::TAVClientsAndBudgets, 12}, {TTavAlias::TavQueries, 15},
                     {TTavAlias::KWDChemDB, 16}, {TTavAlias::Mapping, 17}, {TTavAlias::MappingData, 18}});
    // Looks in the user's hive directly, because in shared-data mode the alias functions read the
    // machine's and would not show a leftover.
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, AliasRootKey + QStringLiteral("TAVWork"), QStringLiteral("Path")))
        << "the user's aliases are gone";
    SetSharedData(false);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();

    // Without the templates the start ends after telling the user.
    ASSERT_TRUE(QDir(app + QStringLiteral("Template")).removeRecursively());
    // The data and work folders are already filled by now, so the missing Template folder is
    // enough by itself to end the start.
    EXPECT_THROW(AdjustAliasPaths(), EAbort);
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].startsWith(QStringLiteral("Setup Error | Problem"))) << Dialogs.Shown[0].toStdString();
    EXPECT_TRUE(Application->Terminated());
    // The application object is shared with the tests that follow, which must not find it marked
    // as ended.
    Application->ResetTerminated();
}

TEST_F(DatabasesTest, TableListsLeaveOutWorkAndUnregisteredTables)
{
    // The list covers three cases: a plain table, one whose case differs from the name passed in
    // below, and one that is registered but begins with "z".
    RegisterTables({QStringLiteral("Farms"), QStringLiteral("PdkStats"), QStringLiteral("zFarms")});
    ExecuteSQL(QStringLiteral("CREATE TABLE ZTempTable (x INTEGER)"));
    ExecuteSQL(QStringLiteral("CREATE TABLE Machines (x INTEGER)"));
    TStringList names;
    for (const char* n : {"Farms", "pdkstats", "ZDDFInfo", "ZTempTable", "Machines", "zFarms", "Unknown"})
        names.Add(QString::fromLatin1(n));
    RemoveUnlistedTables(names, false);
    // "pdkstats" matches the registered "PdkStats" regardless of case and keeps its own spelling.
    // "zFarms" goes although it is registered, because of its first letter; "Machines" and
    // "Unknown" go because they are not registered.
    EXPECT_EQ(names.ToQStringList(), (QStringList{QStringLiteral("Farms"), QStringLiteral("pdkstats")}));
    TStringList tables;
    TavDatabase->GetTableNames(tables, false);
    // ZDDFInfo was taken out of the names above but is still a table in the database, unlike
    // ZTempTable and Machines, which the database does not list.
    EXPECT_GE(tables.IndexOf(QStringLiteral("ZDDFInfo")), 0) << "tables beginning with ZDDF stay";
    EXPECT_EQ(tables.IndexOf(QStringLiteral("ZTempTable")), -1);
    EXPECT_EQ(tables.IndexOf(QStringLiteral("Machines")), -1);
    // Adding or removing a fixed work table means changing this number too.
    EXPECT_EQ(FixedWorkTables().size(), 28);

    EXPECT_FALSE(IsTableReadOnly(QStringLiteral("Farms")));
    // The switch takes effect for the same table without opening anything again; TearDown clears
    // it.
    SetCommandLineParams({QStringLiteral("-ReadOnly")});
    EXPECT_TRUE(IsTableReadOnly(QStringLiteral("Farms")));
}

namespace {
// Stands in for the main window and records the status bar calls in order, as "kind:value" or
// "hide", so a test can compare the whole sequence. FVisible lets a test hide the window while it
// is still registered.
class FakeMainWindow : public TMainWindowLink {
public:
    QString Caption() const override { return FCaption; }
    void SetCaption(const QString& caption) override { FCaption = caption; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    bool Visible() const override { return FVisible; }
    bool StatusBarVisible() const override { return true; }
    void StatusBarProgress(int kind, int value) override { Calls << QStringLiteral("%1:%2").arg(kind).arg(value); }
    void HideStatusBarProgress() override { Calls << QStringLiteral("hide"); }
    QString FCaption;
    bool FVisible = true;
    QStringList Calls;
};
} // namespace

TEST_F(DatabasesTest, ProgressAndCountsGoToTheMainWindowWhenThereIsOne)
{
    // No window is registered yet, so both calls have to pass quietly. There is nothing to
    // compare: the test simply has to get past them.
    StatusBarProgress(0, 10);
    HideStatusBarProgressIfAny();
    FakeMainWindow window;
    SetMainWindow(&window);
    StatusBarProgress(0, 10);
    StatusBarProgress(2, 0);
    window.FVisible = false;
    // Progress for a hidden window is dropped, so "1:5" is absent from the expected calls. The
    // request to hide the progress still gets through.
    StatusBarProgress(1, 5);
    HideStatusBarProgressIfAny();
    EXPECT_EQ(window.Calls, (QStringList{QStringLiteral("0:10"), QStringLiteral("2:0"), QStringLiteral("hide")}));

    // A schema processor reports on the status bar.
    TAccessDDF ddf;
    SetDDFProgressHandler(&ddf);
    // Made visible again, since progress would otherwise be dropped as above and the list would
    // lack its first three entries.
    window.FVisible = true;
    window.Calls.clear();
    ASSERT_TRUE(bool(ddf.OnProgress));
    ddf.OnProgress(&ddf, dpMax, 7);
    ddf.OnProgress(&ddf, dpPosition, 3);
    ddf.OnProgress(&ddf, dpInc, 0);
    ddf.OnProgress(&ddf, dpComplete, 0);
    // The handler turns the processor's kinds into the status bar's: dpMax becomes 0, dpPosition 1
    // and dpInc 2, while dpComplete hides the progress.
    EXPECT_EQ(window.Calls, (QStringList{QStringLiteral("0:7"), QStringLiteral("1:3"), QStringLiteral("2:0"), QStringLiteral("hide")}));

    SetCommandLineParams({QStringLiteral("/showcount")});
    // The result is kept in a variable because the caption counts open datasets, and this one has
    // to stay open for the later counts.
    auto q = OpenQuery(QStringLiteral("Farms"));
    EXPECT_EQ(window.Caption(), QStringLiteral("TAV: 1   C+B: 0   Work: 0"));
    auto work = OpenWorkQuery(QStringLiteral("ChemRecsWork"));
    auto second = OpenQuery(QStringLiteral("PdkStats"));
    EXPECT_EQ(window.Caption(), QStringLiteral("TAV: 2   C+B: 0   Work: 1"));
    // The query object still exists after this call. Being closed is enough to bring the TAV count
    // from 2 down to 1.
    CloseDataset(q.get());
    EXPECT_EQ(window.Caption(), QStringLiteral("TAV: 1   C+B: 0   Work: 1")) << "closed datasets are not counted";
    // The window is a local variable, so the link to it must be cleared before it goes out of
    // scope.
    SetMainWindow(nullptr);
}
