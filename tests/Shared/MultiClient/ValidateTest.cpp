// Validating databases against the schema files: a fresh installation built from blank files, a
// dataset of an older structure upgraded with its rows kept, the static data files and their stamps,
// and the validation run over every dataset.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Controls/kxProgress.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Xml/XmlDataFile.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Tests that run validation against real database files. The databases lie in the base fixture's
// folder and the schema files in a second temporary folder set as the program folder. A test
// registers or creates files, calls a switch or a validation, then reads rows back and searches
// the debug log and the recorded dialogs.
class ValidateTest : public DatasetFixture {
protected:
    // Set in the constructor so that the value is in place before DatasetFixture::SetUp runs.
    ValidateTest() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // The skip leaves only this function. GoogleTest still calls TearDown, which therefore has
        // to work when none of the steps below were done.
        if (OnServer())
            GTEST_SKIP() << "the file editions' registry of dataset files; the server editions keep their business units in one database";
        EditionFlags.UseMultiClient = true;
        ProgramFlags = TProgramFlags();
        SetUserIsAdmin(true);
        GetMultiClient(); // the registry's connections
        // The program folder: the schema files beside it, and room for the list file.
        for (const char* file : {"dbSchema.xml", "ChemDBdbSchema.xml", "dbMapSchema.xml"})
            QFile::copy(TestSupport::SourceFile(QStringLiteral("data/") + QLatin1String(file)), app.File(QString::fromLatin1(file)));
        // Only the three files copied above exist here, so a lookup of another schema file in the
        // program folder finds nothing.
        SetAppPath(app.Path());
        SetDebugLogging(true);
        InitDebugLog();
    }
    void TearDown() override
    {
        // The base class closes down first, while the paths and flags still have the values the
        // test ran with. The settings reset after it are global and would otherwise carry over
        // into the next test.
        DatasetFixture::TearDown();
        SetAppPath(QString());
        SetDebugLogging(false);
        Application->ResetTerminated();
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
    }
    // Takes the bare file name, without the folder Clients. The name and file go into the SQL
    // literals as they are, so they must not contain a single quote. The last arg call fills %2,
    // %3 and %4 in one pass, so a percent sign in a name is not taken for a placeholder.
    void Register(int id, const QString& name, const QString& file)
    {
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName, GUID) VALUES (%1, 'TAV.MDB', '%2', 'CLIENT', "
                            "'%3', '%4')")
                 .arg(id)
                 .arg(file, name, NewGUIDString()),
             TavCBDBName);
    }
    // A client dataset file: a copy of the fixture's dataset in the folder Clients.
    QString ClientFile(const QString& name)
    {
        // An existing folder is fine for mkpath, but QFile::copy never overwrites, so each name
        // can be used once in a test.
        QDir().mkpath(folder.File(QStringLiteral("Clients")));
        const QString file = folder.File(QStringLiteral("Clients/") + name);
        EXPECT_TRUE(QFile::copy(TavFile, file));
        return file;
    }
    // Reads the whole file again at each call, so a text fetched earlier lacks the lines logged
    // since. A log that cannot be opened gives an empty text.
    QString DebugLog()
    {
        QFile f(DebugLogFileName());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // The dialogs shown, but for the notices of areas not built yet.
    QStringList Problems() const
    {
        QStringList problems;
        for (const QString& s : Dialogs.Shown)
            if (!s.contains(QStringLiteral("not been implemented")))
                problems << s;
        return problems;
    }
    TestSupport::TempFolder app;
};

TEST_F(ValidateTest, AFreshInstallationIsBuiltFromTheSchemaAndSeeded)
{
    // Blank files where the installation puts its databases.
    Session()->DropConnections();
    const QString chem = folder.File(QStringLiteral("ChemDB.mdb"));
    // The connections are dropped before this loop because a file still held open may refuse to be
    // removed.
    for (const QString& file : {TavFile, WorkFile, QueriesFile, CBFile}) {
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(CreateBlankMDB(file, false));
    }
    ASSERT_TRUE(CreateBlankMDB(chem, false));
    SetDatabaseAlias(false, QStringLiteral("KWDChemDB"), chem);

    // As the start-up does: the data modules first, then the shared databases' structure.
    OpenDatabases();
    GetMultiClient()->CloseAllDatabases();
    ValidateGlobalDatabases({});
    EXPECT_TRUE(Problems().isEmpty()) << Problems().join(QLatin1Char('\n')).toStdString();
    // A count of 0 shows two things: the table was created, since the query would fail without it,
    // and it has no rows yet.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientBudget"), TavCBDBName).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TableList"), TavQueriesDBName).toInt(), 0);
    // TavClients.xml was not copied in SetUp. Together with the empty list of problems this shows
    // that a missing schema file is logged without a dialog.
    EXPECT_TRUE(DebugLog().contains(QStringLiteral("Schema ") + app.File(QStringLiteral("TavClients.xml")) + QStringLiteral(" not found!")));

    PrepareListOfAvailableDatabases();
    // The registry was empty a moment ago, so the row with ID 1 checked next was made by the
    // preparation of the list or by this switch.
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ChildName FROM ClientBudget WHERE ID = 1"), TavCBDBName).toString(), QStringLiteral("Main Dataset"));
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PABR")).toInt(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PestStages")).toInt(), 6);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ChildName FROM ClientBudget")).toString(), QStringLiteral("Main Dataset"));
}

// The older schema is made by editing the current one, so the test follows later changes to the
// schema. A file built from it is filled with rows and registered, and an ordinary switch then has
// to upgrade it.
TEST_F(ValidateTest, ADatasetOfAnOlderStructureIsUpgradedWithEveryRowKept)
{
    // The older schema: the dataset's structure without the general diary's date index and without a
    // farm column,
    // stamped years before the current one.
    QFile current(TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml")));
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(current.readAll());
    const QRegularExpression tavStamp(QStringLiteral("(<Database Name=\"TAV\" TimeStamp=\")[^\"]+\""));
    // The pattern also consumes the closing quote, so the replacement writes it again. Although a
    // 2 follows, \1 is read as group 1 and not as group 12, because the pattern has a single
    // group.
    text.replace(tavStamp, QStringLiteral("\\1") + QStringLiteral("20200101T00:00:00\""));
    const int tav = int(text.indexOf(QStringLiteral("<Database Name=\"TAV\" TimeStamp=\"20200101T00:00:00\">")));
    // A stamp that was not replaced gives -1 here, and the test stops before the text is cut at a
    // wrong place.
    ASSERT_GT(tav, 0);
    // The part runs from the TAV element to the end, so the edits below leave the databases before
    // it untouched.
    QString part = text.mid(tav);
    part.replace(QRegularExpression(QStringLiteral("<Tables TimeStamp=\"[^\"]+\">")), QStringLiteral("<Tables TimeStamp=\"20200101T00:00:00\">"));
    // The lazy match ends at the first closing tag; a greedy one would also remove every
    // definition up to the last. The option lets the dot cross line ends.
    part.replace(QRegularExpression(QStringLiteral("<Definition Name=\"GPDDates\">.*?</Definition>\\n"),
                                    QRegularExpression::DotMatchesEverythingOption),
                 QString());
    // Both lines are matched together so that a UserPick column elsewhere, after a different
    // column, stays.
    part.replace(QStringLiteral("NearestTown,S,50,0\nUserPick,B,0,0\n"), QStringLiteral("NearestTown,S,50,0\n"));
    text = text.left(tav) + part;
    // Saved under another name, because the upgrade needs the current dbSchema.xml in the same
    // folder.
    const QString oldSchema = app.File(QStringLiteral("dbSchema-older.xml"));
    {
        // The block closes the file, so all of the text is on disk before the schema is applied
        // from it.
        QFile f(oldSchema);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    const QString file = folder.File(QStringLiteral("Clients/CLIENT1.MDB"));
    QDir().mkpath(folder.File(QStringLiteral("Clients")));
    ASSERT_TRUE(CreateDatabaseFile(file));
    Session()->AddStandardAlias(QStringLiteral("zOlder"), file);
    {
        TAccessDDF ddf;
        QStringList log;
        ddf.OnLog = [&log](TObject*, const QString& line) { log << line; };
        ddf.ApplySchemaFromFile(oldSchema, QStringLiteral("TAV"), QStringLiteral("zOlder"), TDDFOptions());
        ASSERT_TRUE(ddf.SchemaApplied && !ddf.ErrorsOccurred) << log.join(QLatin1Char('\n')).toStdString();
    }
    // The temporary alias and its connections go before the same file is opened under another
    // alias.
    Session()->DeleteAlias(QStringLiteral("zOlder"));
    Session()->DropConnections();
    // Its rows, written through the probe connection.
    SetDatabaseAlias(false, QStringLiteral("TAVCheck"), file);
    GetMultiClient()->TavTemp->Open();
    // Both places of %1 are filled by the one arg call: 150 gives FarmID 150 and the name 'Farm
    // 150', the pair looked up after the upgrade. ClientID 3 is the ID registered below.
    for (int i = 1; i <= 200; ++i)
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (3, %1, 'Farm %1')").arg(i), QStringLiteral("TavTempLocal"));
    Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, Scale) VALUES (3, 1, 'kg', 1)"), QStringLiteral("TavTempLocal"));
    GetMultiClient()->TavTemp->Close();
    Register(3, QStringLiteral("Older"), QStringLiteral("CLIENT1.MDB"));

    ASSERT_TRUE(SwitchToDB(3, {}, {})) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    // Seeding adds a farm with a negative ID, so the condition counts just the rows written above.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Farms WHERE FarmID > 0")).toInt(), 200);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = 150")).toString(), QStringLiteral("Farm 150"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Unit FROM Units WHERE UnitID = 1")).toString(), QStringLiteral("kg"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM GPDDates")).toInt(), 0) << "the new table was made";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PestStages")).toInt(), 6) << "the dataset was seeded";
    // The condition holds for every row; the query is there to fail if the column UserPick was not
    // added. The 201 are the 200 farms written above and the seeded one.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Farms WHERE UserPick IS NOT NULL OR UserPick IS NULL")).toInt(), 201);
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false));
    EXPECT_TRUE(DebugLog().contains(QStringLiteral("Start Function : .PestStageDefaults1()")));

    // The steps ran once: at the next switch they are not run again.
    Exec(QStringLiteral("DELETE FROM PestStages"));
    // The emptied table is the marker: if the seeding ran again on the return to dataset 3, its 6
    // rows would be back.
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    ASSERT_TRUE(SwitchToDB(3, {}, {}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PestStages")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Farms WHERE FarmID > 0")).toInt(), 200);
}

TEST_F(ValidateTest, StaticDataIsImportedOnlyWhenTheFileIsNewer)
{
    // A static data file of the registry's schemes.
    Exec(QStringLiteral("INSERT INTO Schemes (SchemeName) VALUES ('Autumn')"), TavCBDBName);
    TStringList tables;
    tables.Add(QStringLiteral("Schemes"));
    const QString file = app.File(QStringLiteral("Schemes.xml"));
    ASSERT_TRUE(DBtoXML(TavCBDBName, file, &tables, {}, {}, dbBrindell));
    // Emptied after the export, so the row found below can only have come from the file.
    Exec(QStringLiteral("DELETE FROM Schemes"), TavCBDBName);

    ImportStaticData(file, TavCBDBName, QStringLiteral("Test"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SchemeName FROM Schemes"), TavCBDBName).toString(), QStringLiteral("Autumn"));
    const double stamp = Scalar(QStringLiteral("SELECT Value1 FROM Config WHERE Domain = 'TestStaticData'"), TavCBDBName).toDouble();
    // The stored stamp must not be older than the file's, since that comparison decides whether
    // the next import is skipped.
    EXPECT_GE(stamp, XMLGetFileTimeStamp(file));

    Exec(QStringLiteral("DELETE FROM Schemes"), TavCBDBName);
    ImportStaticData(file, TavCBDBName, QStringLiteral("Test"));
    // A repeated import would have brought the row back and given 1.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Schemes"), TavCBDBName).toInt(), 0) << "an import that is up to date is not made again";
    EXPECT_TRUE(DebugLog().contains(QStringLiteral("Timestamp is up to date.")));
}

TEST_F(ValidateTest, EveryDatasetIsValidatedInTurnAndAFailingOneIsSkipped)
{
    Register(1, QStringLiteral("Main"), QStringLiteral("TAV.mdb"));
    Register(3, QStringLiteral("Bravo"), QStringLiteral("CLIENT1.MDB"));
    Register(4, QStringLiteral("Charlie"), QStringLiteral("CLIENT2.MDB"));
    ClientFile(QStringLiteral("CLIENT1.MDB"));
    ClientFile(QStringLiteral("CLIENT2.MDB"));
    // A fast switch runs no after-open steps, so the PABR rows found at the end come from the
    // validation.
    ASSERT_TRUE(SwitchToDB(4, TSwitchOptions{soFastSwitch}, {}));
    ASSERT_TRUE(QFile::remove(folder.File(QStringLiteral("Clients/CLIENT1.MDB"))));

    ValidateAllClientDatabases(TValidateOptions{vdNoDDFProgressDisplay});
    const QString log = DebugLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Processing 3 databases")));
    // Bravo, whose file is gone, still takes number 1. The run goes Bravo, Charlie, Main and not
    // by ID, which would put Main first.
    EXPECT_TRUE(log.contains(QStringLiteral("Validating \"2 of 3 : Charlie\"")));
    EXPECT_TRUE(log.contains(QStringLiteral("Validating \"3 of 3 : Main\"")));
    // The dataset that was open before is open again, and the others were seeded.
    EXPECT_EQ(CurrentClientID(), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PABR")).toInt(), 3);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("Clients/CLIENT1.MDB"))));
}

TEST_F(ValidateTest, AbortInTheProgressWindowStopsTheRun)
{
    Register(1, QStringLiteral("Main"), QStringLiteral("TAV.mdb"));
    Register(3, QStringLiteral("Bravo"), QStringLiteral("CLIENT1.MDB"));
    ClientFile(QStringLiteral("CLIENT1.MDB"));
    ASSERT_TRUE(SwitchToDB(1, TSwitchOptions{soFastSwitch}, {}));
    QStringList failures;
    {
        TModalScript script([&](const QString& m) { failures << m; });
        // The user presses Abort as soon as the first dataset is named.
        script.ExpectForm(QStringLiteral("kxProgressForm")).Do([](TForm& f) {
            // The form owns the timer, so it cannot outlive the window. With an interval of 0 it
            // looks at the caption on each pass of the event loop, and it is stopped before the
            // click so that Abort is pressed once.
            auto* watch = new QTimer(&f);
            QObject::connect(watch, &QTimer::timeout, &f, [&f, watch] {
                if (dynamic_cast<TkxProgressForm&>(f).laInfo->Caption() == QStringLiteral("1 of 2 : Bravo")) {
                    watch->stop();
                    ClickFormButton(f, QStringLiteral("btAbort"));
                }
            });
            watch->start(0);
        });
        script.ExpectMessage().Always();
        // The abort must reach the caller as an exception; returning normally after a partial run
        // would fail here.
        EXPECT_THROW(ValidateAllClientDatabases({}), EAbort);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(DebugLog().contains(QStringLiteral("Stopped by the user")));
    EXPECT_FALSE(DebugLog().contains(QStringLiteral("Validating \"2 of 2 : Main\"")));
    // The one open before is open again; the dataset named when Abort was pressed was left alone.
    EXPECT_EQ(CurrentClientID(), 1);
    // Opened with a fast switch because an ordinary one would seed the dataset itself and hide
    // whether the aborted run had touched it.
    ASSERT_TRUE(SwitchToDB(3, TSwitchOptions{soFastSwitch}, {}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PABR")).toInt(), 0);
}

} // namespace
