// The named data steps on a dataset built from the schema file: the runner and its done-flags, the
// before- and after-schema steps, the system, user and client data steps, the repair steps and the
// batch-number tracking settings.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/BatchNoTracking.h"
#include "Shared/db/ClientData.h"
#include "Shared/db/DataSteps.h"
#include "Shared/db/SystemData.h"
#include "Shared/db/TavDDFSteps.h"
#include "Shared/db/UserData.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/ReadCounts.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Fixture for the step tests. Log collects the names of the steps whose bodies ran, in order, so a
// test can tell a step that ran from one that its done-flag held back.
class DataStepsTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the admin right and the user name are laid over the dataset
        // it prepares.
        DatasetFixture::SetUp();
        SetUserIsAdmin(true);
        SetConfigUserName(QStringLiteral("ann"), true);
    }
    void TearDown() override
    {
        // EditionFlags is global and several tests switch editions, so it goes back to its
        // defaults here; otherwise a crop-only or lite edition would carry over into the next
        // test.
        EditionFlags = TEditionFlags();
        DatasetFixture::TearDown();
    }
    QStringList Log;
    // Builds a step whose body only records its name and, if asked, throws. The name is logged
    // before the throw, so a failing step still shows up in Log. The lambda keeps its own copies
    // of name and fails, because it runs long after this call has returned.
    TDataStep Step(const QString& name, bool fails = false)
    {
        return {name, [this, name, fails] {
                    Log << name;
                    if (fails)
                        throw Exception(QStringLiteral("broken ") + name);
                }};
    }
};

TEST_F(DataStepsTest, NamedStepsRunOnceAndFailedOnesAreReportedAndMarkedDone)
{
    TDataStepRun run;
    run.RoutineName = QStringLiteral("Test.Run()");
    run.Location = clAllClients;
    run.ReportText = QStringLiteral("Errors in %1 (%2)");
    TProgressBar bar;
    // A maximum of 7 is neither the number of steps nor 100, so finding it again after the run
    // shows that the runner puts the bar's own range back.
    bar.SetMax(7);
    run.Progress = &bar;
    QList<int> positions;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int v) { positions << v; });
    // The first step has no name and therefore no done-flag to store; the five others are each
    // flagged under their own name in run.Location.
    const TDataStepList steps{Step(QString()), Step(QStringLiteral("A1")), Step(QStringLiteral("B1")), Step(QStringLiteral("C1")),
                              Step(QStringLiteral("D1")), Step(QStringLiteral("E1"))};
    RunDataSteps(run, steps);
    EXPECT_EQ(Log, QStringList({"", "A1", "B1", "C1", "D1", "E1"}));
    // The positions are whole percentages of the steps done, rounded down: with six steps 100*1/6
    // gives 16, 100*4/6 gives 66 and the last gives 100. The closing 0 is the bar being cleared.
    EXPECT_EQ(positions, QList<int>({16, 33, 50, 66, 83, 100, 0}));
    EXPECT_EQ(bar.Max(), 7);

    // Again: only the unnamed step; forced: all.
    Log.clear();
    RunDataSteps(run, steps);
    EXPECT_EQ(Log, QStringList({""}));
    // Force makes the runner pass over the done-flags, so the five named steps run a second time
    // beside the unnamed one.
    run.Force = true;
    Log.clear();
    RunDataSteps(run, steps);
    EXPECT_EQ(Log.size(), 6);

    // A failing step: the others run, the failure is reported once and the run ends silently; the
    // failed step is not tried again.
    run.Force = false;
    // A run without a progress bar is allowed; the runner has to cope with a null Progress.
    run.Progress = nullptr;
    Log.clear();
    // The failure surfaces as EAbort, and only after G1 has had its turn. EAbort is the silent
    // exception: the user has already seen the report, so nothing further should be shown for it.
    EXPECT_THROW(RunDataSteps(run, {Step(QStringLiteral("F1"), true), Step(QStringLiteral("G1"))}), EAbort);
    EXPECT_EQ(Log, QStringList({"F1", "G1"}));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].startsWith(QStringLiteral("Test.Run() | Error")));
    // The default passed here is false, so the check passes only if the flag was really stored,
    // although the body of F1 threw.
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("F1"), false));
    Log.clear();
    // F1 would throw again if its body ran. That nothing is thrown and Log stays empty shows that
    // both flags hold the steps back.
    RunDataSteps(run, {Step(QStringLiteral("F1"), true), Step(QStringLiteral("G1"))});
    EXPECT_TRUE(Log.isEmpty());
}

// The commits of a run reach the disk together at its end: during the run the database of the
// done-flags writes without waiting for the disk; afterwards, a failed run too, every commit waits again.
TEST_F(DataStepsTest, ARunsCommitsAreWrittenOutAtItsEnd)
{
    TDatabase* flags = Session()->FindDatabase(GetConfigDatabaseName(clAllClients));
    ASSERT_NE(flags, nullptr);
    ASSERT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("Z0"), true)); // the flags' database opened
    if (flags->Connection()->EngineName() != QLatin1String("SQLite"))
        GTEST_SKIP() << "the deferred syncs are the file engine's; a server commits as it always does";
    auto synchronous = [&] {
        TDbStatementPtr st = flags->Connection()->Prepare(QStringLiteral("PRAGMA synchronous"));
        const int level = st->Step() ? st->Value(0).toInt() : -1;
        st->Reset();
        return level;
    };
    // The level has to start at 2, or finding 2 after the runs would not show that anything was
    // restored.
    ASSERT_EQ(synchronous(), 2);
    TDataStepRun run;
    run.RoutineName = QStringLiteral("Test.Run()");
    run.Location = clAllClients;
    run.ReportText = QStringLiteral("Errors in %1 (%2)");
    QList<int> during;
    // The step measures the level from inside its own body, the only moment at which the lowered
    // setting can be seen. fails is captured by value because the parameter is gone by the time
    // the body runs; the rest are locals of the test that outlive the run.
    auto step = [&](const QString& name, bool fails) {
        return TDataStep{name, [&, fails] {
                             during << synchronous();
                             // Sets the column to itself: a real write statement that leaves the
                             // data unchanged.
                             ExecuteSQL(QStringLiteral("UPDATE Units SET LongUnit = LongUnit"));
                             if (fails)
                                 throw Exception(QStringLiteral("broken"));
                         }};
    };
    RunDataSteps(run, {step(QStringLiteral("S1"), false), step(QStringLiteral("S2"), false)});
    EXPECT_EQ(during, QList<int>({1, 1}));
    EXPECT_EQ(synchronous(), 2);
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("S2"), false));
    // The way out through an exception must restore the level as well; otherwise a failed step
    // would leave the connection at the lower level for the rest of the session.
    EXPECT_THROW(RunDataSteps(run, {step(QStringLiteral("S3"), true)}), EAbort);
    EXPECT_EQ(synchronous(), 2);
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("S3"), false));
}

TEST_F(DataStepsTest, SystemStepsFollowTheScopeAndTheEdition)
{
    // Empty options: neither forced nor narrowed to one kind of data, so the done-flags and the
    // edition decide what runs. The system steps keep their flags under clSystem, not under
    // clAllClients as the client steps do.
    InitialiseSystemData({});
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("SystemMachOps1"), false));
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("SetMaxLocksPerFile"), false));
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("SystemLSTypes1"), false));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TypeID, TypeName FROM LivestockTypes ORDER BY TypeID")),
              QStringList({"0|Beef Cattle", "1|Sheep", "2|Horses", "3|Goats", "4|Pigs", "5|Dairy Cattle", "6|Deer", "99|Other"}));
    // A pump list with an emitter pump already is left alone.
    Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, IsEmitterPump) VALUES (1, 1, 'Bore', True)"));
    // The first call has flagged the steps as done, so without the force option this call would
    // pass over them and the pump list would not be looked at again.
    InitialiseSystemData(TValidateOptions{vdForceDataUpdates});
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT IsEmitterPump FROM PumpList")).toBool());
}

// A step that the edition leaves out must not be flagged as done. Its flag stays unset, so the
// step is still due if the dataset is later opened under an edition with livestock.
TEST_F(DataStepsTest, ACropOnlyEditionLeavesTheLivestockStepsForLater)
{
    // The edition has to be set before the steps are asked for, since the list of steps is chosen
    // from EditionFlags at that time.
    EditionFlags.UseCropOnly = true;
    InitialiseSystemData({});
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("SystemLSTypes1"), false));
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("SystemMachOps1"), false));
    const QStringList mappingOnly = ClientDataStepNames(TValidateOptions{vdMappingData});
    // Stamping the client ID into every table is no step of the server editions.
    EXPECT_EQ(mappingOnly, OnServer() ? QStringList() : QStringList({"UpdateClientID2"}));
    // ClientDataStepNames gives the names without running anything, so the choice of steps can be
    // checked without touching the data.
    for (const QString& name : ClientDataStepNames({}))
        EXPECT_FALSE(name.startsWith(QStringLiteral("UpdateSA")) || name == QStringLiteral("RemoveEIDSpaces")) << name.toStdString();
}

TEST_F(DataStepsTest, TheDefaultViewLayoutReplacesOnlyTheUsersOwnRows)
{
    // The layout comes from rows in the stored-query database whose Data columns hold text: 'Pdk'
    // and 'Paddock' arrive as field name and label, and a '1' or '0' arrives as True or False in
    // the Yes/No columns.
    Exec(QStringLiteral("INSERT INTO Updates (UpdateName, [Table], Data1, Data2, Data3, Data4, Data5, Data6) VALUES ('PDKYearViewLayout1', "
                        "'PdkStats', 'Pdk', 'Paddock', '80', '1', '1', '0')"),
         TavQueriesDBName);
    // Two rows for the same table: the one of user 77 must survive untouched, while the one of
    // user 0, the shared default layout, is replaced and its field 'Old' disappears.
    Exec(QStringLiteral("INSERT INTO PdkYearViewLayout (UserID, TableName, FieldName, DisplayOrder) VALUES (77, 'PdkStats', 'Size', 4)"));
    Exec(QStringLiteral("INSERT INTO PdkYearViewLayout (UserID, TableName, FieldName, DisplayOrder) VALUES (0, 'PdkStats', 'Old', 9)"));
    InitialiseUserData({});
    EXPECT_EQ(Rows(QStringLiteral("SELECT UserID, FieldName, DisplayLabel, ShowWithFinancialsOff, ShowWithPlanNumbersOff FROM PdkYearViewLayout "
                                  "WHERE TableName = 'PdkStats' ORDER BY UserID")),
              QStringList({"0|Pdk|Paddock|True|False", "77|Size|NULL|False|False"}));
    // The shipped columns of the record panels come with it: the sowings' cost per area is a cost column.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DisplayLabel, DisplayWidth, ShowWithFinancialsOff, ShowWithPlanNumbersOff FROM PdkYearViewLayout "
                                  "WHERE UserID = 0 AND TableName = 'CropRecs' AND FieldName IN ('Cost/Ha', 'PlanNo') ORDER BY DisplayOrder")),
              QStringList({"Cost/Ha|10|False|True", "Plan #|6|True|False"}));
}

TEST_F(DataStepsTest, ANewUsersOperationActivitiesEachGetAURIAndAreReadOnce)
{
    // Another user's row without its URI is given one too; a row with its URI keeps it.
    Exec(QStringLiteral("INSERT INTO OperationActivities (UserID, OperationID, ProcessOrder, ActivityID, CanFinish, CanDisable, [Enabled], IsVisible, "
                        "URI, ClientID) VALUES (41, 1145, 1, 9001, False, False, True, True, NULL, 0)"));
    Exec(QStringLiteral("INSERT INTO OperationActivities (UserID, OperationID, ProcessOrder, ActivityID, CanFinish, CanDisable, [Enabled], IsVisible, "
                        "URI, ClientID) VALUES (42, 1145, 1, 9002, False, False, True, True, 'kept', 0)"));
    // Operation 1188 is left out of the expected number, as its template rows are not among those
    // the user receives here.
    const int template_ = Scalar(QStringLiteral("SELECT COUNT(*) FROM OperationActivities WHERE OperationID <> 1188"), TavQueriesDBName).toInt();
    // The statement limit at the end grows with the number of rows; with only a few rows the cost
    // of each would be lost among the other statements.
    ASSERT_GT(template_, 20);
    // The counts are running totals, so a run is measured as the difference between two readings.
    const TDbReadCounts before = DbReadCounts();
    InitialiseUserData({});
    const TDbReadCounts run = DbReadCounts() - before;
    const int user = GetCurrentUserID();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OperationActivities WHERE UserID = %1").arg(user)).toInt(), template_);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OperationActivities WHERE (URI IS NULL) OR (URI = '')")).toInt(), 0);
    // Users' URIs must differ across users too: the template_ rows of the new user and the one row
    // of user 41 give template_ + 1 different values. A URI shared by two rows would make the
    // number smaller.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT URI FROM OperationActivities WHERE UserID IN (%1, 41)) AS U").arg(user)).toInt(),
              template_ + 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT URI, ClientID FROM OperationActivities WHERE UserID = 42")), QStringList({"kept|0"}));
    // The rows are read once and each is posted in turn by its key: reading the rows left again after
    // each post runs three statements a row and more (the reading, the row's own for its edit, its
    // write), and a post that reads its row again before writing it two. A second run, with nothing
    // left to write, gives what the rest of the steps run.
    const TDbReadCounts before2 = DbReadCounts();
    InitialiseUserData({});
    const TDbReadCounts again = DbReadCounts() - before2;
    // Subtracting the second run leaves the cost of writing the rows. With 30 template rows there
    // are 31 to write and the limit is 62: one statement a row passes, while exactly two a row
    // gives 62 and fails, because the comparison is strict.
    EXPECT_LT(run.Runs - again.Runs, 2 * (template_ + 1)) << run.Runs << " and " << again.Runs << " statements for " << template_ + 1 << " rows";
}

TEST_F(DataStepsTest, TheUsersWordsFollowTheKindOfDataset)
{
    // Both words are set to something other than the usual ones. On this dataset 'Block' is turned
    // back into 'Paddock' while 'Station' is kept, so the step must not reset every word the user
    // chose.
    SetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Block"));
    SetConfigString(clPrivate, QStringLiteral("FarmName"), QStringLiteral("Station"));
    InitialiseUserData({});
    // The default is an empty string, so the expected word can only come from a stored value.
    EXPECT_EQ(GetConfigString(clPrivate, QStringLiteral("PaddockName"), QString()), QStringLiteral("Paddock"));
    EXPECT_EQ(GetConfigString(clPrivate, QStringLiteral("FarmName"), QString()), QStringLiteral("Station"));
}

TEST_F(DataStepsTest, MasterRowsComeFromTheStoredQueryDatabaseOnlyWhenNew)
{
    Exec(QStringLiteral("DELETE FROM LeafTest"), TavQueriesDBName); // the test's own template rows
    // mid(1) drops the opening bracket because the format supplies it together with the client:
    // "(1, 'Nitrogen', 'N')" becomes "(0, 1, 'Nitrogen', 'N')".
    for (const char* row : {"(1, 'Nitrogen', 'N')", "(2, 'Boron', 'B')", "(3, 'Zinc', 'ZN')"})
        Exec(QStringLiteral("INSERT INTO LeafTest (ClientID, [Id], LongName, ShortName) VALUES (0, %1").arg(QString::fromLatin1(row).mid(1)),
             TavQueriesDBName);
    // The dataset has its own row for ZN under another Id and another long name. The template's
    // Zinc with Id 3 is still not added, so a row counts as known by its short name; matching by
    // Id would bring in a second ZN.
    Exec(QStringLiteral("INSERT INTO LeafTest (ClientID, [Id], LongName, ShortName) VALUES (1, 9, 'Zinc ppm', 'ZN')"));
    AfterTAVDDF();
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Id], LongName FROM LeafTest ORDER BY [Id]")), QStringList({"1|Nitrogen", "2|Boron", "9|Zinc ppm"}));
}

TEST_F(DataStepsTest, BeforeStepsDropRetiredColumnsOnceAndSurviveColumnsAlreadyGone)
{
    BeforeTAVDDF();
    for (const char* step : {"DropSAAllAnimalFields", "DropSAAllAnimalCurrentFarm", "DropInvStockTakeObservedSOHGColumn", "DropOverheadsSpreadMethodColumn"})
        EXPECT_TRUE(GetConfigBoolean(clAllClients, QString::fromLatin1(step), false)) << step;
    // A step that fails is flagged as done as well, so the flags alone would not show success. The
    // absence of any dialog does.
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(DataStepsTest, AnEmptyTemplateLeavesTheRowsInPlace)
{
    // Both templates are emptied first. A step that removed the dataset's rows before looking for
    // replacements would leave the user with no operations or event types.
    Exec(QStringLiteral("DELETE FROM Operations WHERE GroupID = 1"), TavQueriesDBName);
    Exec(QStringLiteral("DELETE FROM LS_EventTypes"), TavQueriesDBName);
    Exec(QStringLiteral("INSERT INTO Operations (OperationID, GroupID, Operation) VALUES (1301, 1, 'Drench')"));
    Exec(QStringLiteral("INSERT INTO LS_EventTypes (ClientID, EventID, [Description]) VALUES (1, 4, 'Weaning')"));
    InitialiseClientData({});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Operation FROM Operations WHERE OperationID = 1301")).toString(), QStringLiteral("Drench"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_EventTypes")).toInt(), 1);
    // The step counts as done even though it replaced nothing, which is why the second call below
    // needs the force option to run it again.
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("UpdateLSOperation4"), false));

    // With template rows the livestock operations are replaced by the template's.
    Exec(QStringLiteral("INSERT INTO Operations (OperationID, GroupID, Operation) VALUES (1302, 1, 'Mark')"), TavQueriesDBName);
    InitialiseClientData(TValidateOptions{vdForceDataUpdates});
    // Within group 1 the template replaces rather than adds: 1301 is gone and only 1302 is left.
    EXPECT_EQ(Rows(QStringLiteral("SELECT OperationID FROM Operations WHERE GroupID = 1")), QStringList({"1302"}));
}

// A step that replaces rows by the template's does both in one transaction: a failed insert puts the
// removed rows back. A schema that failed to apply is never marked current by a later step.
TEST_F(DataStepsTest, AFailedReplacementKeepsTheRowsAndAFailedSchemaStaysNotCurrent)
{
    Exec(QStringLiteral("INSERT INTO Operations (OperationID, GroupID, Operation) VALUES (1301, 1, 'Drench')"));
    Exec(QStringLiteral("INSERT INTO Operations (OperationID, GroupID, Operation) VALUES (1302, 1, 'Mark')"), TavQueriesDBName);
    // Only inserts into the dataset's Operations are refused, so the removal before them succeeds
    // and there is something to put back. The template row above is already written by now.
    const auto refuse = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("Operations"), TestSupport::TWriteKind::Insert,
                                                QString(), QStringLiteral("refused"));
    // Marks the schema as not current, the state that the flag step later in the run must
    // preserve.
    SetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false);
    Dialogs.Answer = mrYes; // the list of errors is asked for
    EXPECT_THROW(InitialiseClientData(TValidateOptions{vdForceDataUpdates}), EAbort) << "the failed step is reported";
    EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char('\n')).contains(QStringLiteral("UpdateLSOperation4"))) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT OperationID, Operation FROM Operations WHERE GroupID = 1")), QStringList({"1301|Drench"}));
    // The failed step must also close its transaction; one left open would take in the writes of
    // the steps after it.
    EXPECT_FALSE(TavDatabase->InTransaction());
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("FixDupTAV6DBConfigFlag1"), false)) << "the flag step ran";
    // The default is true here, so a flag that had been removed would fail the check: it has to be
    // stored as false.
    EXPECT_FALSE(GetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), true)) << "and kept the dataset not current";
}

TEST_F(DataStepsTest, RepairStepsTouchOnlyTheCurrentClientsRowsAndKeepWholeIDs)
{
    // Spray rows: the current client's orphan goes, a row without client becomes the current
    // client's, another client's rows stay as they are.
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, ChemRecsKey, SprayID) VALUES (1, 1, 1, 10)"));
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, ChemRecsKey, SprayID) VALUES (5, 2, 2, 20)"));
    Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID) VALUES (1, 10)"));
    Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID) VALUES (1, 11)"));
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, ChemRecsKey, SprayID) VALUES (1, 3, 3, 12)"));
    Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID) VALUES (NULL, 12)"));
    Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID) VALUES (5, 20)"));
    Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID) VALUES (5, 21)"));
    // The repair steps are called directly here, not through the runner, so no done-flag decides
    // whether they run.
    FixChemSprayRecords1();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, SprayID FROM ChemRecsSpray ORDER BY ClientID, SprayID")),
              QStringList({"1|10", "1|12", "5|20", "5|21"}));

    struct Case { const char* id; const char* result; };
    // The second ID has 24 digits, more than a 64-bit integer or a double can hold exactly. The
    // spaces must be removed from the text; a detour through a number would change the last
    // digits. The third has no spaces and must come back as it was.
    const Case ids[] = {{"982 000 123 456 789", "982000123456789"},
                        {"982 000123456789012345678", "982000123456789012345678"},
                        {"982000123456789", "982000123456789"}};
    int n = 0;
    for (const Case c : ids)
        Exec(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, ElectronicID) VALUES (1, %1, '%2')").arg(++n).arg(QString::fromLatin1(c.id)));
    RemoveEIDSpaces();
    // The counter starts again so that each case finds the AnimalID it was inserted under.
    n = 0;
    for (const Case c : ids)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ElectronicID FROM SA_AllAnimals WHERE AnimalID = %1").arg(++n)).toString(), QString::fromLatin1(c.result)) << c.id;

    // Row records of a planting: a group of another client with the same job is not this one's.
    Exec(QStringLiteral("INSERT INTO JobRowRecs (ClientID, JobNo, PdkID, PerennialID) VALUES (1, 7, 3, 4)"));
    // The two rows differ only in their client. Client 1's is removed and client 5's stays, so the
    // delete must be limited by client and not just by job, paddock and perennial.
    Exec(QStringLiteral("INSERT INTO JobRowRecs (ClientID, JobNo, PdkID, PerennialID) VALUES (5, 7, 3, 4)"));
    FixJobAndLabourRowRecs1();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID FROM JobRowRecs")), QStringList({"5"}));
}

TEST_F(DataStepsTest, DuplicateConsumableNamesAreNumbered)
{
    for (int key : {10, 11, 12})
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable) VALUES (1, %1, 'Urea')").arg(key));
    FixDupConsumables1();
    // The lowest key keeps the plain name, and the numbers are given from the highest key down: 12
    // becomes Urea1 and 11 becomes Urea2. The rows and their keys stay, so references by ConID
    // remain valid.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, Consumable FROM Consumables ORDER BY ConID")), QStringList({"10|Urea", "11|Urea2", "12|Urea1"}));
}

TEST_F(DataStepsTest, BatchNumberTrackingCountsOnlyBelowTheOverallSwitch)
{
    TInventoryBatchNoTracking tracking(true);
    tracking.Fertilisers.Mandatory = true;
    tracking.Chemicals.Herbicide.Mandatory = true;
    EXPECT_TRUE(tracking.Fertilisers.IsMandatory());
    // ForType finds the setting for a chemical type by its letter. A known type gives an object
    // even when its own setting is off, as for F; an unknown one gives null, so callers must check
    // before using the result.
    EXPECT_TRUE(tracking.Chemicals.ForType(QStringLiteral("H"))->IsMandatory());
    EXPECT_FALSE(tracking.Chemicals.ForType(QStringLiteral("F"))->IsMandatory());
    EXPECT_EQ(tracking.Chemicals.ForType(QStringLiteral("X")), nullptr);
    // Turning the overall switch off leaves the children's own Mandatory fields as they are; only
    // IsMandatory, which takes the switch into account, changes its answer. This reaches the
    // herbicides too, one level further down.
    tracking.Mandatory = false;
    EXPECT_FALSE(tracking.Fertilisers.IsMandatory());
    EXPECT_FALSE(tracking.Chemicals.Herbicide.IsMandatory());
    // Saving with the switch off stores the effective values, so the children come back off.
    tracking.Save();
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Fertilisers"), true));
    // Written straight into the settings, past the object, so that what it holds afterwards can
    // only have come from Load.
    SetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking"), true);
    SetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Chemicals.SeedDressing"), true);
    tracking.Load();
    EXPECT_TRUE(tracking.Mandatory);
    // The lower-case letter finds the seed dressings, so the lookup ignores case.
    EXPECT_TRUE(tracking.Chemicals.ForType(QStringLiteral("s"))->IsMandatory());
    // The field was set to true in memory earlier; Load has overwritten it with the false that
    // Save stored.
    EXPECT_FALSE(tracking.Fertilisers.Mandatory);
    // The lite edition keeps the switch off whatever is stored.
    EditionFlags.CropDiaryEdition = true;
    // The stored switch is still true at this point, so the false comes from the edition and not
    // from the settings.
    tracking.Load();
    EXPECT_FALSE(tracking.Mandatory);
}

} // namespace

namespace {

TEST_F(DataStepsTest, LivestockStepsFillWhatOlderVersionsLeftEmpty)
{
    // The date literal is month first, 14 March 2024, and the missing name is made from it as
    // "March 2024". The second shearing has the same date but a name of its own, which is kept.
    Exec(QStringLiteral("INSERT INTO LS_Shearings (ClientID, ShearingID, StartDate, ShearYear) VALUES (1, 1, #3/14/2024#, '2024')"));
    Exec(QStringLiteral("INSERT INTO LS_Shearings (ClientID, ShearingID, StartDate, ShearYear, [Name]) VALUES (1, 2, #3/14/2024#, '2024', 'Autumn')"));
    // Animal 7 stands in a mob and a paddock and gets a starting record with job number -1 that
    // carries both. Animal 8 has -99 for both and gets none.
    Exec(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, MobID, PdkID) VALUES (1, 7, 30, 40)"));
    Exec(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, MobID, PdkID) VALUES (1, 8, -99, -99)"));
    // Categories as the category dialog wrote them before it put new ones in the pick lists.
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, IncludeInPickLists) VALUES (1, 1, 'Sheep', False)"));
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category) VALUES (1, 2, 'Cattle')"));
    // NULL is written explicitly, so the step meets both forms of "not included": False in
    // category 1 and NULL in category 2.
    Exec(QStringLiteral("UPDATE LS_Categories SET IncludeInPickLists = NULL WHERE CatID = 2"));
    InitialiseClientData({});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CatID FROM LS_Categories WHERE IncludeInPickLists <> 0 ORDER BY CatID")), QStringList({"1", "2"}))
        << "their mobs are offered again";
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Name] FROM LS_Shearings ORDER BY ShearingID")), QStringList({"March 2024", "Autumn"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, JobNo, ToMobID, ToPdkID FROM SA_StkdPdks")), QStringList({"7|-1|30|40"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, JobNo FROM SA_Jobs")), QStringList({"7|-1"}));
}

} // namespace

namespace {

TEST_F(DataStepsTest, AViticultureDatasetGetsTheModelsActivitiesAndOperations)
{
    // The flags are put back by a scope guard, so they are restored even if the test leaves early.
    const TEditionFlags saved = EditionFlags;
    const auto restore = qScopeGuard([saved] { EditionFlags = saved; });
    EditionFlags.UseEnterprise = true;   // an Enterprise dataset is viticulture-only by its own flag
    // The Enterprise edition alone does not bring the viticulture steps; the dataset's own VitOnly
    // setting, added next, is needed as well.
    EXPECT_FALSE(ClientDataStepNames({}).contains(QStringLiteral("VitiRecs1")));
    Exec(QStringLiteral("INSERT INTO Config (ClientID, Domain, Value1) VALUES (-2, 'VitOnly', '1')"));
    Exec(QStringLiteral("INSERT INTO Activities (ClientID, ActivityID, Activity) VALUES (0, 18, 'Crop Obs')"));
    // Two existing activities show the two treatments: 18 is renamed to 'Crop Observations', while
    // 22 keeps the user's own name. Activities 20 and 21 are missing and get added.
    Exec(QStringLiteral("INSERT INTO Activities (ClientID, ActivityID, Activity) VALUES (0, 22, 'Botrytis (own)')"));
    InitialiseClientData({});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, Activity FROM Activities WHERE ActivityID IN (18, 20, 21, 22) ORDER BY ActivityID")),
              QStringList({"18|Crop Observations", "20|Yield Estimates", "21|Tendro Black Spot", "22|Botrytis (own)"}));
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT Tips FROM Activities WHERE ActivityID = 20")).toString().contains(QStringLiteral("Yield Estimate items")));
    // Each operation points to the activity with the matching ID, 20 and 21, so the activities and
    // the operations have to agree on these numbers.
    EXPECT_EQ(Rows(QStringLiteral("SELECT OperationID, Operation, PrimaryActivityID FROM Operations WHERE OperationID IN (1177, 1179) ORDER BY OperationID")),
              QStringList({"1177|Yield Estimates|20", "1179|Pests and Diseases Models|21"}));
}

TEST_F(DataStepsTest, AttributesWithoutABodyWeightTakeTheMobsWeight)
{
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, DefaultLSUnitRating) VALUES (1, 2, 'Ewes', 3)"));
    Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, CatID) VALUES (1, 9, 2)"));
    // The two weight columns have similar names and different values, so the result tells which is
    // read: 51.5 comes from AveWeight, not the 48 of AvgWeight.
    Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, MobID, PdkID, AveWeight, AvgWeight) VALUES (1, 5, 9, 4, 51.5, 48)"));
    Exec(QStringLiteral("INSERT INTO LS_Attributes (ClientID, JobNo, MobID, PdkID, BW, DSE) VALUES (1, 5, 9, 4, 0, 0)"));
    // Job 6 has no mob statistics, so there is no weight to take. Its row must stay at 0 for both
    // BW and DSE instead of becoming NULL.
    Exec(QStringLiteral("INSERT INTO LS_Attributes (ClientID, JobNo, MobID, PdkID, BW, DSE) VALUES (1, 6, 9, 4, 0, 0)"));
    InitialiseClientData({});
    // For job 5 the DSE of 3 equals the default rating of category 2, to which mob 9 belongs.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, BW, DSE FROM LS_Attributes ORDER BY JobNo")), QStringList({"5|51.5|3", "6|0|0"}));
}

} // namespace
