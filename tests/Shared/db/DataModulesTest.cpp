// The global data modules on databases built from the schema file: opening them stage by stage, the
// datasets they hold, the client stamping of every post and the modules' own rules and captions.

#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/NotesDataModule.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbLSBrowse.h"
#include "Shared/db/dbLSData.h"
#include "Shared/db/dbRecs.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/sa_DataMod.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The databases without the stand-ins: the test opens the program's own data modules.
class DataModulesTest : public DatasetFixture {
protected:
    // GoogleTest runs a fixture's constructor before SetUp(), so the flag already has its value
    // when any set-up code looks at it. Setting it in a test body would be too late for that.
    DataModulesTest() { StandInModules = false; }
    void TearDown() override
    {
        // The base tear-down runs first, so it still sees the flags and the log setting the test
        // ran with. The resets after it touch objects that outlive the test: without them a raised
        // Terminated(), a switched-on log or a company flag such as KelmCompanyFlag would carry
        // over into the next test of the same process.
        DatasetFixture::TearDown();
        Application->ResetTerminated();
        SetDebugLogging(false);
        ProgramFlags = TProgramFlags();
        EditionFlags = TEditionFlags();
    }

    // The debug log's lines from the start of the test.
    QStringList LogLines()
    {
        // Reads the whole file, so the result holds what was written since the file was last
        // removed. That is why the tests remove it just before the step they look at. A file that
        // cannot be opened gives an empty list, so a check that some text is absent means
        // something only beside a check that other text is present.
        QFile file(DebugLogFileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Whether each text occurs in a line after the line of the one before.
    static QString MissingInOrder(const QStringList& lines, const QStringList& texts)
    {
        int from = 0;
        for (const QString& text : texts) {
            int found = -1;
            for (int i = from; i < lines.size() && found < 0; ++i)
                if (lines[i].contains(text))
                    found = i;
            if (found < 0)
                return text;
            // Starting one past the match keeps a single line from serving two texts.
            from = found + 1;
        }
        return QString();
    }
    // A farm, a paddock, a crop with a variety and its crop totals, and the units of a fertiliser.
    void SeedCropData()
    {
        // All rows belong to client 1, and their numbers are relied on by the tests: farm 10,
        // paddock 100, crop 5 with variety 50, and consumables 7 and 8. A test that adds rows of
        // its own has to keep clear of these keys or refer to them on purpose.
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 10, 'Home')"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, AArea, Size, IsCurrent) VALUES (1, 100, 10, 'Creek', 20, 25, True)"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, HarvestUnit) VALUES (1, 5, 'Wheat', 'Cereal', 3)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 50, 5, 'Spitfire')"));
        // The area of 0 matters: the water-use test needs a paddock without area, and the logging
        // test later changes this same row's area to 18.
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area) VALUES (1, 100, '2024', 'A', 5, 50, 0)"));
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, Scale) VALUES (1, 1, 'kg', 1)"));
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, Scale) VALUES (1, 2, 't', 1000)"));
        // A scale of 0 makes this unit useless as a divisor. Consumable 8 below is bought in it,
        // while consumable 7 is bought in tonnes with a scale of 1000, so the two give the normal
        // and the zero case of the fertiliser totals.
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, Scale) VALUES (1, 3, 'bag', 0)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ApplUnits, PurchUnits) VALUES (1, 7, 'Urea', 1, 1, 2)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ApplUnits, PurchUnits) VALUES (1, 8, 'Mix', 1, 1, 3)"));
        // Number 0 is a real row here, and the record rows the tests insert refer to it with
        // PABRID 0.
        Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType) VALUES (1, 0, 'Actual', 0)"));
    }
};

// The class names are the keys GlobalDataModule() is asked for. The first test also pairs this
// array by index with the modules it found, and the dataset test has a hash of counts with the
// same eight names, so a new module has to be added in both places.
const char* const ModuleClasses[] = {"TLists", "TRecs", "TDirect", "TLSData", "TBrowse", "TLSBrowse", "TNotesDataModule", "Tdm"};

} // namespace

TEST_F(DataModulesTest, OpeningCreatesTheModulesStageByStageAndASecondOpeningCreatesNothing)
{
    // Logging is switched on before the file is removed, and the file goes again after the first
    // check, so that the log read later holds the opening alone.
    SetDebugLogging(true);
    QFile::remove(DebugLogFileName());
    CloseAllListTables(); // before the module exists: only its note
    EXPECT_EQ(LogLines().filter(QStringLiteral("Lists.CloseAllListTables() - Lists NOT initialised ... exiting")).size(), 1);
    QFile::remove(DebugLogFileName());
    OpenDatabases();
    // The ten stages stand in the order they must be logged. Eight of them create a module and so
    // have an entry in the hash below; "Clients" and "Company Specific" have none and are expected
    // only to start and complete.
    const QStringList stages{"Clients", "Lists", "Company Specific", "Recs", "Direct", "LSData", "Browse", "LSBrowse", "Notes", "SingleAnimals"};
    const QHash<QString, QString> created{{"Lists", "  DataModule is NIL - Creating new"},
                                          {"Recs", "  DataModule is NIL - Creating new"},
                                          {"Direct", "  DataModule is NIL - Creating new"},
                                          {"LSData", "  LSData DataModule is NIL - Creating new"},
                                          {"Browse", "  Browse DataModule is NIL - Creating new"},
                                          {"LSBrowse", "  DataModule is NIL - Creating new"},
                                          {"Notes", "  DataModule is NIL - Creating new"},
                                          {"SingleAnimals", "  DataModule is NIL - Creating new"}};
    QStringList expected{QStringLiteral("Start Lists.OpenDatabases()")};
    // Each stage gives its start line, the creation line if it has one, and its completion line.
    // With the start and end of the whole run that makes 1 + 10 + 8 + 10 + 1 = 30 texts, which
    // must turn up in this order, with other log lines allowed in between.
    for (const QString& stage : stages) {
        expected << QStringLiteral("Lists.OpenDatabases() - Stage : ") + stage;
        if (created.contains(stage))
            expected << created.value(stage);
        expected << QStringLiteral("Stage : ") + stage + QStringLiteral(" - complete");
    }
    expected << QStringLiteral("End Lists.OpenDatabases()");
    EXPECT_EQ(MissingInOrder(LogLines(), expected), QString());

    // The pointers are kept so that the second opening can be compared with them: the same address
    // afterwards shows that the module was kept and not replaced.
    QList<TComponent*> modules;
    for (const char* name : ModuleClasses) {
        modules << GlobalDataModule(QString::fromLatin1(name));
        EXPECT_NE(modules.last(), nullptr) << name;
    }
    // An ASSERT, because the lines below go through this pointer and would crash on null instead
    // of reporting a failure.
    ASSERT_NE(::Lists(), nullptr);
    EXPECT_EQ(CurrentDatasetConnection(), ::Lists()->TavDatabase);
    EXPECT_EQ(WorkConnection(), ::Lists()->TavWorkDatabase);
    EXPECT_TRUE(GetMultiClient()->ClientsAndBudgets->Connected());

    // From here the log covers the second opening only; with the first one's lines still in it,
    // each stage would be counted twice.
    QFile::remove(DebugLogFileName());
    OpenDatabases();
    const QStringList again = LogLines();
    // The second opening still walks through all ten stages and completes each once. The "Stage :
    // " in front keeps the count for "Browse" from also taking in the line for "LSBrowse".
    for (const QString& stage : stages)
        EXPECT_EQ(again.filter(QStringLiteral("Stage : ") + stage + QStringLiteral(" - complete")).size(), 1) << stage.toStdString();
    // The counts above have shown that the log was written, so an empty result here really means
    // that no module was created again.
    EXPECT_TRUE(again.filter(QStringLiteral("Creating new")).isEmpty());
    for (int i = 0; i < modules.size(); ++i)
        EXPECT_EQ(GlobalDataModule(QString::fromLatin1(ModuleClasses[i])), modules[i]) << ModuleClasses[i];
}

// The work tables' database, opened by the program's own modules, commits without waiting for the
// disk each time; the dataset's commits each wait until they are on the disk.
TEST_F(DataModulesTest, TheWorkTablesCommitWithoutWaitingForTheDiskAndTheDatasetWaitsForEachCommit)
{
    // The lambda below asks SQLite itself for the level. The setting belongs to a connection and
    // not to the file, so it has to be read through the very handle the program uses; a second
    // connection to the same file would report its own value.
    OpenDatabases();
    const auto synchronous = [](TDatabase* db) {
        db->Open();
        // The engine is checked before the native handle is cast to sqlite3*, since a handle of
        // another engine must not reach the SQLite calls. The -1 is none of SQLite's levels, so it
        // cannot pass for one.
        if (db->Connection()->EngineName() != QLatin1String("SQLite"))
            return -1;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(static_cast<sqlite3*>(db->Connection()->NativeHandle()), "PRAGMA synchronous", -1, &st, nullptr);
        // If the prepare failed, st is still null; sqlite3_step() then returns an error code and
        // not SQLITE_ROW, the result is -1, and finalizing a null statement does nothing.
        const int level = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return level;
    };
    // Ties the connection that is measured to the one the lists module owns, so the level read
    // next is that of the program's own work database.
    ASSERT_EQ(WorkConnection(), ::Lists()->TavWorkDatabase);
    // Level 1 is SQLite's NORMAL and level 2, expected of the dataset below, is FULL.
    EXPECT_EQ(synchronous(WorkConnection()), 1);
    // On a server run the dataset is left out: for an engine other than SQLite the lambda answers
    // -1, which says nothing about its commits.
    if (!OnServer()) {
        EXPECT_EQ(synchronous(CurrentDatasetConnection()), 2);
    }
    // Shows that the work database also takes a write and a read through the program's own helpers
    // at this level. A count cannot be -1, so the 0 expected below is not to be confused with the
    // -1 handed in.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM WorkRecsWork"));
    EXPECT_EQ(GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM WorkRecsWork"), -1, TavWorkDBName), 0);
}

TEST_F(DataModulesTest, AClientsFileThatCannotBeOpenedEndsTheRunAtStageClients)
{
    // The alias has to be turned to the missing file before OpenDatabases(), whose first stage
    // opens this database.
    SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), folder.File(QStringLiteral("missing.mdb")));
    SetDebugLogging(true);
    QFile::remove(DebugLogFileName());
    // The failure leaves as EAbort, after the message box checked below has been shown, so a
    // caller has nothing more to tell the user.
    EXPECT_THROW(OpenDatabases(), EAbort);

    const QStringList boxes = Dialogs.Shown.filter(QStringLiteral("Open Databases | "));
    // Exactly one box is allowed, and the ASSERT also guards first(), which must not be called on
    // an empty list.
    ASSERT_EQ(boxes.size(), 1) << Dialogs.Shown.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Open Databases | Error\n\nUnable to open all the required databases!\n(At stage \"Clients\")")))
        << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("missing.mdb")));
    // The flag is application-wide and stays up after this test body; the fixture's tear-down
    // lowers it again.
    EXPECT_TRUE(Application->Terminated());
    // The clients stage comes before the lists stage, so a failure there must leave neither a
    // current dataset connection nor a lists module behind.
    EXPECT_EQ(CurrentDatasetConnection(), nullptr);
    EXPECT_EQ(::Lists(), nullptr);
    // Before the lists module exists only the clients-and-budgets connection is described.
    const QStringList log = LogLines();
    // This line must be present, which proves that the log was written and gives the two checks
    // for absent lines below their weight.
    EXPECT_FALSE(log.filter(QStringLiteral("CBDB Info : ")).isEmpty());
    EXPECT_TRUE(log.filter(QStringLiteral("TAVDB Info : ")).isEmpty());
    EXPECT_TRUE(log.filter(QStringLiteral("Stage : Clients - complete")).isEmpty());
}

TEST_F(DataModulesTest, EveryDatasetOfEveryModuleOpensOnADatasetBuiltFromTheSchema)
{
    OpenDatabases();
    SeedCropData();
    // The zero usage and life and the fertiliser row below give the calculated fields real records
    // to work on; with empty tables the loop would open the datasets without computing a row.
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, Price, SaleValue, Useage, Life) VALUES (1, 3, 'Header', 0, 9, 1000, 200, 0, 0)"));
    Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, ConID, Rate) VALUES (1, 1, 45000, '2024', 100, 'A', 10, 0, 7, 2)"));
    // Failures are collected and reported together at the end, so one run names every dataset that
    // does not open and does not stop at the first.
    QStringList failures;
    QStringList skipped;
    int opened = 0;
    for (const char* name : ModuleClasses) {
        auto* module = dynamic_cast<TDataModule*>(GlobalDataModule(QString::fromLatin1(name)));
        ASSERT_NE(module, nullptr) << name;
        for (TDataSet* ds : module->DataSets()) {
            // Null for a plain table, which is why each use below tests the pointer before asking
            // for a text.
            auto* query = dynamic_cast<TkxQuery*>(ds);
            // A text that reads another database of the firm's server runs only there.
            if (query && query->Text().contains(QLatin1String("[dbo]"))) {
                // The skipped names are compared with a fixed list after the loop, so another
                // dataset that starts to fall under this rule makes the test fail and does not
                // drop out unnoticed.
                skipped << QStringLiteral("%1.%2").arg(QLatin1String(name), ds->Name());
                continue;
            }
            try {
                // Queries whose type is neither 1 nor 6 are executed, since they yield no rows to
                // open. All others, tables included, are opened.
                if (query && GetSQLType(query->Text()) != 1 && GetSQLType(query->Text()) != 6)
                    query->ExecSQL();
                else
                    ds->Open();
                ++opened;
                // Opening alone does not ask for the shown values. Reading the display text of
                // each field makes the display handlers run, so an exception in one of them is
                // caught and reported under its dataset's name.
                for (int i = 0; i < ds->FieldCount(); ++i)
                    (void)ds->Fields().Fields(i)->DisplayText();
            } catch (const std::exception& e) {
                failures << QStringLiteral("%1.%2: %3").arg(QLatin1String(name), ds->Name(), ErrorMessage(e));
            }
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(skipped, QStringList{QStringLiteral("TLSBrowse.CapWeights")});
    // Each module holds every dataset of its description.
    const QHash<QString, int> counts{{"TLists", 60}, {"TRecs", 26}, {"TDirect", 26}, {"TLSData", 91}, {"TBrowse", 123},
                                     {"TLSBrowse", 30}, {"TNotesDataModule", 22}, {"Tdm", 14}};
    // The counts add up to 392. With the one dataset skipped above, 391 must have been opened or
    // executed, so a dataset that is neither opened, skipped nor reported as failed shows up in
    // the last check.
    int total = 0;
    for (auto i = counts.constBegin(); i != counts.constEnd(); ++i) {
        EXPECT_EQ(dynamic_cast<TDataModule*>(GlobalDataModule(i.key()))->DataSets().size(), i.value()) << i.key().toStdString();
        total += i.value();
    }
    EXPECT_EQ(opened, total - 1);
}

TEST_F(DataModulesTest, EveryPostThroughTheProgramsConnectionsGetsTheClientAndAURIAfterTheDatasetsOwnHandler)
{
    OpenDatabases();
    SeedCropData();
    // Client 7 owns none of the seeded rows, so a 7 in the stored rows below can only come from
    // the stamping.
    SetCurrentClientID(7);
    // Each dataset's own before-post handler puts in the number the configuration store gives its rows.
    const auto ownHandler = [](TDataSet* ds) { ds->FieldByName("ClientID")->SetAsInteger(-2); };

    TkxTable* farms = ::Lists()->Table(QStringLiteral("Farms"));
    // The chained handler writes -2 into ClientID on each post. The row must be stored with 7 all
    // the same, which holds only if the client is stamped after this handler has run; in the
    // opposite order the -2 would be what is stored.
    TDataModule::ChainEvent(farms->BeforePost, ownHandler);
    farms->Open();
    farms->Append();
    farms->FieldByName("FarmID")->SetAsInteger(11);
    farms->FieldByName("Farm")->SetAsString(QStringLiteral("Ridge"));
    farms->Post();

    TkxQuery* fert = Recs()->Query(QStringLiteral("FertRecs"));
    TDataModule::ChainEvent(fert->BeforePost, ownHandler);
    fert->Open();
    fert->Append();
    fert->FieldByName("JobNo")->SetAsInteger(2);
    fert->FieldByName("PdkID")->SetAsInteger(100);
    // A URI that is already filled in must survive the post, while the client number is
    // overwritten whatever it holds. The expected row is therefore "7|kept".
    fert->FieldByName("URI")->SetAsString(QStringLiteral("kept"));
    fert->Post();

    // A query of no module, on the current dataset's connection, and a table of the work database.
    TkxQuery jottings;
    // This query has no module and no handler of its own, so the stamp it gets must come by way of
    // the connection that its database name leads to.
    jottings.SetDatabaseName(TavLocalDBName);
    jottings.SetSQLText(QStringLiteral("SELECT * FROM Jottings"));
    // The query has to be live for Append() and Post() to write to the table.
    jottings.SetRequestLive(true);
    jottings.Open();
    jottings.Append();
    jottings.FieldByName("TheDate")->SetAsFloat(45000);
    jottings.Post();

    TkxQuery work;
    work.SetDatabaseName(TavWorkDBName);
    work.SetSQLText(QStringLiteral("SELECT * FROM ChemRecsWork"));
    work.SetRequestLive(true);
    work.Open();
    work.Append();
    work.FieldByName("JobNo")->SetAsInteger(5);
    work.FieldByName("ConID")->SetAsInteger(7);
    // There is no handler on this query, so the -2 is typed straight into the field and must give
    // way to 7 in the work database as well.
    work.FieldByName("ClientID")->SetAsInteger(-2);
    work.Post();

    // The rows are read back with separate SQL, so these checks see what was stored and not what
    // the dataset still holds in its buffer. The second column is a comparison, and a true one
    // reads as -1: "7|-1" means client 7 with a URI that is not empty.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, Length(URI) > 0 FROM Farms WHERE FarmID = 11")), QStringList{"7|-1"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, Length(URI) > 0 FROM ChemRecsWork"), TavWorkDBName), QStringList{"7|-1"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, URI FROM FertRecs WHERE JobNo = 2")), QStringList{"7|kept"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, Length(URI) > 0 FROM Jottings")), QStringList{"7|-1"});
}

TEST_F(DataModulesTest, StampingShowsItsOwnErrorsAndLetsThePostGoOn)
{
    OpenDatabases();
    // A memory table is a kind of dataset the stamping does not handle, which makes it an easy way
    // to bring about an error inside the handler. The handler is called by hand below, between
    // Append() and Post(), where it would run for a real post.
    TMemTable memory;
    memory.FieldDefs().Add(QStringLiteral("ClientID"), ftInteger);
    memory.CreateTable();
    memory.Append();
    ::Lists()->DatabaseBeforePost(&memory);
    // Reached only if the handler kept its error to itself; an exception leaving it would end the
    // test before the row is posted.
    memory.Post();
    ASSERT_EQ(Dialogs.Shown.filter(QStringLiteral("Lists.DatabaseBeforePost()")).size(), 1) << Dialogs.Shown.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(Dialogs.Shown.filter(QStringLiteral("Lists.DatabaseBeforePost()")).first().contains(QStringLiteral("Unsupported Dataset TMemTable")));
    EXPECT_EQ(memory.RecordCount(), 1);
    // The row went in unstamped: the handler gave up before touching the field.
    EXPECT_TRUE(memory.FieldByName("ClientID")->IsNull());
}

TEST_F(DataModulesTest, SuppliersOfTheClientFollowASwitchOfDataset)
{
    OpenDatabases();
    // Each client gets a supplier of its own and a link row to it, so a list that mixed the
    // clients would show both names or the wrong one.
    Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier) VALUES (1, 1, 'Agronomy Co')"));
    Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier) VALUES (3, 2, 'Seed Co')"));
    Exec(QStringLiteral("INSERT INTO ClientInvSupplier (ClientID, SupplierID) VALUES (1, 1)"));
    Exec(QStringLiteral("INSERT INTO ClientInvSupplier (ClientID, SupplierID) VALUES (3, 2)"));
    TkxQuery* suppliers = ::Lists()->Query(QStringLiteral("qySuppliers"));
    suppliers->Open();
    EXPECT_EQ(suppliers->FieldByName("Supplier")->AsString(), QStringLiteral("Agronomy Co"));
    suppliers->Close();
    // The switch is made while the query is closed. The next Open() must take up client 3 by
    // itself, with no one setting its text or parameters again.
    SetCurrentClientID(3);
    suppliers->Open();
    // One row exactly: the supplier of client 1 must be gone, and not merely stand behind the new
    // one.
    ASSERT_EQ(suppliers->RecordCount(), 1);
    EXPECT_EQ(suppliers->FieldByName("Supplier")->AsString(), QStringLiteral("Seed Co"));
}

TEST_F(DataModulesTest, NewPerennialPlantingsAndMixesGetAMergeKeyAtOnce)
{
    OpenDatabases();
    for (const char* name : {"PerennialCrops", "VetMixes", "SuppFeedMixes"}) {
        TkxTable* table = Direct()->Table(QString::fromLatin1(name));
        table->Open();
        table->Append();
        // The key is checked straight after Append(), before any post, so it must be given when
        // the new record begins. Records that refer to the planting or mix can then use it while
        // it is still being entered.
        EXPECT_GT(table->FieldByName("MergeJobNo")->AsInteger(), 0) << name;
        // Drops the new record, so the test leaves no row in the table.
        table->Cancel();
    }
    // Table() is asked by component name, which need not be the name of the table in the database:
    // "VetMixes" stands for LS_VetMixes, and "CmonRecs" differs from its table in case. SQL
    // written by hand needs the TableName().
    EXPECT_EQ(Direct()->Table(QStringLiteral("CmonRecs"))->TableName(), QStringLiteral("CMonRecs"));
    EXPECT_EQ(Direct()->Table(QStringLiteral("VetMixes"))->TableName(), QStringLiteral("LS_VetMixes"));
}

TEST_F(DataModulesTest, ListsKeepToTheCurrentClientsRowsWhereTheyFilterByClient)
{
    OpenDatabases();
    SeedCropData();
    // This farm belongs to client 2 and is inserted before the table is opened, so the single row
    // counted below shows the filter at work.
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (2, 20, 'Other client')"));
    TkxTable* farms = ::Lists()->Table(QStringLiteral("Farms"));
    farms->Open();
    EXPECT_EQ(farms->RecordCount(), 1);
    EXPECT_EQ(farms->FieldByName("Farm")->AsString(), QStringLiteral("Home"));
    // Crop names are every client's.
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (2, 6, 'Barley')"));
    TkxTable* crops = ::Lists()->Table(QStringLiteral("CropNames"));
    crops->Open();
    EXPECT_EQ(crops->RecordCount(), 2);
    // The declared fields carry the label with its trailing blank and the hidden client columns.
    EXPECT_EQ(farms->FieldByName("Farm")->DisplayLabel(), QStringLiteral("Farm "));
    EXPECT_FALSE(farms->FieldByName("ClientID")->Visible());
    // The field is found on the module as the dataset's name followed by the field's name, and it
    // is the same object the dataset uses. A property set through either way is therefore seen
    // through the other.
    EXPECT_EQ(::Lists()->FindComponent(QStringLiteral("FarmsFarm")), farms->FieldByName("Farm"));
}

TEST_F(DataModulesTest, EditsAndInsertsOfKeyedTablesAndCropTotalsAreLogged)
{
    OpenDatabases();
    SeedCropData();
    // The fields registered here are the ones whose values the log rows show. CropStats needs
    // three of them to name a row, Farms just one.
    RegisterField(QStringLiteral("Farms"), QStringLiteral("FarmID"), true, true);
    RegisterField(QStringLiteral("CropStats"), QStringLiteral("PdkID"), true, true);
    RegisterField(QStringLiteral("CropStats"), QStringLiteral("Year"), true, false);
    RegisterField(QStringLiteral("CropStats"), QStringLiteral("CropCode"), true, false);
    SetConfigBoolean(clDataset, QStringLiteral("RecordEditsDeletes"), true);
    TkxTable* farms = ::Lists()->Table(QStringLiteral("Farms"));
    farms->Open();
    farms->Edit();
    farms->FieldByName("Farm")->SetAsString(QStringLiteral("Homestead"));
    farms->Post();
    // An insert is logged like an edit: farm 12, new here, is expected with the same "E" as farm
    // 10, which was changed.
    farms->Append();
    farms->FieldByName("FarmID")->SetAsInteger(12);
    farms->Post();
    TkxQuery* cropStats = Recs()->Query(QStringLiteral("CropStats"));
    cropStats->Open();
    cropStats->Edit();
    cropStats->FieldByName("Area")->SetAsFloat(18);
    cropStats->Post();
    // The key values are joined by semicolons in the order of the field names, CropCode, PdkID,
    // Year, and not in the order of registration above; hence "A;100;2024". The sorting makes the
    // result independent of the order in which the rows were written.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TableName, OldKeyValues, EditOrDelete FROM EditDelete ORDER BY TableName, OldKeyValues")),
              (QStringList{"CropStats|A;100;2024|E", "Farms|10|E", "Farms|12|E"}));
}

// The record tables of the direct-access module: a new record and an edit write a log row each; the
// pasture monitoring tables write none.
TEST_F(DataModulesTest, DirectRecordTablesReachTheLogButPastureMonitoringDoesNot)
{
    OpenDatabases();
    // The two pasture tables get registered keys like the others. Their absence from the log thus
    // comes from the tables themselves and not from a missing key.
    for (const char* table : {"ChemRecs", "SundRecs", "PastureRecs", "PastureRecsDet"})
        RegisterField(QString::fromLatin1(table), QStringLiteral("AutoRecID"), true, true);
    SetConfigBoolean(clDataset, QStringLiteral("RecordEditsDeletes"), true);
    for (const char* name : {"ChemRecs", "SundRecs", "PastureRecs", "PastureRecsDet"}) {
        TkxTable* table = Direct()->Table(QString::fromLatin1(name));
        table->Open();
        table->Append();
        table->FieldByName("AutoRecID")->SetAsInteger(7);
        table->FieldByName("JobNo")->SetAsInteger(1);
        table->Post();
        // The cursor is still on the row just posted, so this edits the new record.
        table->Edit();
        table->FieldByName("JobNo")->SetAsInteger(2);
        table->Post();
    }
    // Two rows for each of the two logged tables, one for the insert and one for the edit. Only
    // JobNo changes from 1 to 2; the key AutoRecID stays 7, so the old and new key values are
    // equal.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TableName, OldKeyValues, NewKeyValues FROM EditDelete ORDER BY TableName")),
              (QStringList{"ChemRecs|7|7", "ChemRecs|7|7", "SundRecs|7|7", "SundRecs|7|7"}));
}

TEST_F(DataModulesTest, RecordsModuleClosesItsSharedTablesOnlyWhenAskedAndKeepsTheDesignText)
{
    CloseRecsDatasets(true); // before the module exists: nothing
    OpenDatabases();
    SeedCropData();
    TRecs* recs = Recs();
    for (const char* name : {"CropStats", "PADiary", "FPYStats", "YearAlloc", "FertRecs", "PdkStats"})
        recs->DataSet(QString::fromLatin1(name))->Open();
    // With true, the four tables named below are closed and the record query FertRecs stays open.
    // With false, further down, FertRecs is closed too; the four are already closed by then, so
    // that call shows nothing about them.
    CloseRecsDatasets(true);
    for (const char* name : {"CropStats", "PADiary", "FPYStats", "YearAlloc"})
        EXPECT_FALSE(recs->DataSet(QString::fromLatin1(name))->Active()) << name;
    EXPECT_TRUE(recs->DataSet(QStringLiteral("FertRecs"))->Active());
    CloseRecsDatasets(false);
    EXPECT_FALSE(recs->DataSet(QStringLiteral("FertRecs"))->Active());

    const QString design = recs->Query(QStringLiteral("FertRecs"))->Text();
    QString narrowed = design;
    // InsertSQLWhere() changes the string it is given, so it works on a copy and the design text
    // remains for the comparison.
    InsertSQLWhere(narrowed, QStringLiteral("(FertRecs.PdkID = 100)"));
    recs->Query(QStringLiteral("FertRecs"))->SetSQLText(narrowed);
    // The query now runs the narrowed text, but the module still hands out the one it was designed
    // with. Code that narrows a query can therefore start again from DesignSQL() and does not pile
    // one condition on another.
    EXPECT_EQ(recs->DesignSQL(QStringLiteral("FertRecs")), design);
    QStringList tagged;
    // Tag 2 marks the datasets whose design text is kept. The two lists are compared as they
    // stand, so the names must also come in the order of DataSets().
    for (TDataSet* ds : recs->DataSets())
        if (ds->Tag() == 2)
            tagged << ds->Name();
    QStringList listed;
    for (int i = 0; i < recs->DesignSQLList().Count(); ++i)
        listed << recs->DesignSQLList().Strings(i);
    EXPECT_EQ(listed, tagged);
    // A name that must be in the list and one that must not: without them, two empty lists would
    // pass the comparison above.
    EXPECT_TRUE(listed.contains(QStringLiteral("ContaminantsRecs")));
    EXPECT_FALSE(listed.contains(QStringLiteral("CropStats")));
}

TEST_F(DataModulesTest, FertiliserTotalUnitsComeFromTheUnitScalesAndAreZeroWithoutAPurchaseScale)
{
    OpenDatabases();
    SeedCropData();
    // Job 1 uses consumable 7, applied in kg and bought in tonnes: 10 × 200 = 2000 kg, times 1 and
    // divided by 1000, gives 2. Job 2 has the same area and rate but consumable 8, whose purchase
    // unit has scale 0.
    Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, ConID, Rate) VALUES (1, 1, 45000, '2024', 100, 'A', 10, 0, 7, 200)"));
    Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, ConID, Rate) VALUES (1, 2, 45001, '2024', 100, 'A', 10, 0, 8, 200)"));
    TkxQuery* fert = Recs()->Query(QStringLiteral("FertRecs"));
    fert->Open();
    ASSERT_TRUE(fert->Locate(QStringLiteral("JobNo"), 1));
    EXPECT_DOUBLE_EQ(fert->FieldByName("TotUnits")->AsFloat(), 2.0); // 200 kg on 10 ha, in tonnes
    ASSERT_TRUE(fert->Locate(QStringLiteral("JobNo"), 2));
    // The division by a scale of 0 is not made: the total is a plain 0, not an infinity or an
    // error.
    EXPECT_DOUBLE_EQ(fert->FieldByName("TotUnits")->AsFloat(), 0.0);
    EXPECT_EQ(fert->FieldByName("Rate")->DisplayLabel(), QStringLiteral("Rate "));
    EXPECT_FALSE(fert->FieldByName("PABRName")->Visible());
    EXPECT_TRUE(fert->FieldByName("PABRName")->ReadOnly());
    EXPECT_TRUE(dynamic_cast<TFloatField*>(fert->FieldByName("TotCst"))->Currency());
    // Still on job 2 after the Locate() above, so the name is that of consumable 8.
    EXPECT_EQ(fert->FieldByName("Fertiliser")->AsString(), QStringLiteral("Mix"));
}

TEST_F(DataModulesTest, NoticeCaptionsFollowTheTypeAndStatus)
{
    struct Case {
        int type;
        const char* caption;
    };
    // The last case is 256 + 4 = 260, which gets the caption of type 4: only the low byte of the
    // type counts. The types 14 and 200 have no caption and give an empty text, not an error.
    for (const Case c : {Case{0, "External Sale"}, Case{3, "Transfers Out"}, Case{11, "Stock Adjustment"}, Case{13, "Stock Adjustment"},
                         Case{12, "Memo"}, Case{14, ""}, Case{200, ""}, Case{256 + 4, "Agistments In"}})
        EXPECT_EQ(TLSData::GetSANTypeCaption(c.type), QString::fromLatin1(c.caption)) << c.type;
    // The company flag changes captions for the same number: type 3 was "Transfers Out" in the
    // loop above and is "Group Transfer" from here on. The flag is read at each call, so nothing
    // has to be reloaded, and the tear-down clears it.
    ProgramFlags.KelmCompanyFlag = true;
    EXPECT_EQ(TLSData::GetSANTypeCaption(3), QStringLiteral("Group Transfer"));
    EXPECT_EQ(TLSData::GetORVSANTypes(3), QStringLiteral("Stock Transfer"));
    EXPECT_EQ(TLSData::GetORVSANTypes(0), QStringLiteral("External Stock Movement Livestock"));
    EXPECT_EQ(TLSData::GetSANStatusCaption(QStringLiteral("o")), QStringLiteral("Open"));
    EXPECT_EQ(TLSData::GetSANStatusCaption(QStringLiteral("B")), QStringLiteral("Cancelled"));
    // An unknown status letter gives an empty text. Qt compares a null and an empty string as
    // equal, so either passes.
    EXPECT_EQ(TLSData::GetSANStatusCaption(QStringLiteral("X")), QString());
}

TEST_F(DataModulesTest, NoticeListShowsTheOtherPartyInThePastoralFirmsMode)
{
    CloseLSDataDatasets(); // before the module exists: nothing
    OpenDatabases();
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category) VALUES (1, 3, 'Weaners')"));
    // The notice has a receiving herd, number 3, but no client name, and its two numbers differ, 1
    // and 41, so the checks below can tell which one is shown.
    Exec(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID, DisplaySANID, SANType, JobNo, TheDate, HerdIDTo, Status) VALUES (1, 1, 41, 4, 9, 45000, 3, 'o')"));
    TkxQuery* sans = LSData()->Query(QStringLiteral("SANS"));
    sans->Open();
    ASSERT_EQ(sans->RecordCount(), 1);
    EXPECT_EQ(sans->FieldByName("SANDisplayType")->AsString(), QStringLiteral("Agistments In"));
    EXPECT_EQ(sans->FieldByName("StatusDisplay")->AsString(), QStringLiteral("Open"));
    // The shown number is the SANID of 1 and not the DisplaySANID of 41.
    EXPECT_EQ(sans->FieldByName("SAN No")->DisplayText(), QStringLiteral("1"));
    // Outside the firm's mode the column stays empty although the notice has a herd; the same row
    // gives "Weaners" once the flag is set.
    EXPECT_EQ(sans->FieldByName("ConsignedFrom")->DisplayText(), QString());
    EXPECT_EQ(sans->FieldByName("SAN No")->DisplayLabel(), QStringLiteral("SAN~Number"));
    EXPECT_FALSE(sans->FieldByName("Cancelled")->Visible());

    ProgramFlags.KelmCompanyFlag = true;
    // The query is closed and opened again after the flag changes, so the captions, the hidden
    // columns and the row texts checked below are those of an opening made in the firm's mode.
    sans->Close();
    sans->Open();
    // A type-4 notice without a client shows the herd it goes to.
    EXPECT_EQ(sans->FieldByName("ConsignedFrom")->DisplayText(), QStringLiteral("Weaners"));
    EXPECT_EQ(sans->FieldByName("ConsignedFrom")->DisplayLabel(), QStringLiteral("Consigned~From or Herd"));
    EXPECT_FALSE(sans->FieldByName("DocumentRef")->Visible());
}

TEST_F(DataModulesTest, MovesShowNewAndYardsAndLeaveOutTheMovesOfSplits)
{
    OpenDatabases();
    SeedCropData();
    Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName) VALUES (1, 4, 'M4', 'Heifers')"));
    // Paddock numbers 0 and -1 stand for no real paddock: 0 is shown as "New" and -1 as "Yards",
    // and neither has a farm.
    Exec(QStringLiteral("INSERT INTO LS_Moves (ClientID, Display, TheDate, MobID, JobNo, FromPdkID, ToPdkID, Tally) VALUES (1, True, 45000, 4, 20, 0, -1, 30)"));
    Exec(QStringLiteral("INSERT INTO LS_Moves (ClientID, Display, TheDate, MobID, JobNo, FromPdkID, ToPdkID, Tally) VALUES (1, True, 45001, 4, 21, -1, 100, 30)"));
    Exec(QStringLiteral("INSERT INTO LS_Moves (ClientID, Display, TheDate, MobID, JobNo, FromPdkID, ToPdkID, Tally) VALUES (1, True, 45002, 4, 22, 100, -1, 5)"));
    // This split carries job 22, the job of the third move, which must therefore be missing from
    // the list.
    Exec(QStringLiteral("INSERT INTO LS_Splits (ClientID, JobNo, MobID, PdkID, Tally) VALUES (1, 22, 4, 100, 5)"));
    // A split without a job number must not disturb the rest. In SQL a NOT IN test against a list
    // containing a NULL is true for no row, so a query that excluded split jobs that way would
    // lose jobs 20 and 21 as well.
    Exec(QStringLiteral("INSERT INTO LS_Splits (ClientID, JobNo, MobID, PdkID, Tally) VALUES (1, NULL, 4, 100, 1)"));
    TkxQuery* moves = LSData()->Query(QStringLiteral("MovRecs"));
    moves->Open();
    QStringList rows;
    for (moves->First(); !moves->Eof(); moves->Next())
        rows << QStringList{moves->FieldByName("JobNo")->AsString(), moves->FieldByName("FromPdk")->AsString(),
                            moves->FieldByName("ToFarm")->AsString(), moves->FieldByName("ToPdk")->AsString(),
                            moves->FieldByName("MobGroup")->AsString()}
                    .join(QLatin1Char('|'));
    // Job 20 goes from 0 to -1, so it reads "New", no farm, "Yards". Job 21 goes from -1 to
    // paddock 100, which gives "Yards", "Home", "Creek". The last column is the mob's nickname.
    EXPECT_EQ(rows, (QStringList{"20|New||Yards|Heifers", "21|Yards|Home|Creek|Heifers"}));
}

// The server twins of the record queries, whose texts are made when first asked for, hold the server
// dialect of their record queries' texts.
TEST_F(DataModulesTest, ServerTwinsHoldTheServerTextOfTheirRecordQueries)
{
    OpenDatabases();
    TLSData* data = LSData();
    struct Case {
        const char* twin;
        const char* record;
    };
    for (const Case c : {Case{"MovRecs_SQLServer", "MovRecs"}, Case{"AgtRecs_SQLServer", "Agtrecs"},
                         Case{"ShearingRecs_SQLServer", "ShearingRecs"}}) {
        SCOPED_TRACE(c.twin);
        // The twin is looked up before its text is read, so the checks below cover both ways to
        // the text: through DesignSQL() first and then through the query itself.
        TkxQuery* twin = data->Query(QLatin1String(c.twin));
        TkxQuery* record = data->Query(QLatin1String(c.record));
        ASSERT_NE(twin, nullptr);
        ASSERT_NE(record, nullptr);
        // The design text, asked for first, is the text the query is made with.
        EXPECT_EQ(data->DesignSQL(QLatin1String(c.twin)), ServerDialectSQL(record->Text()));
        EXPECT_TRUE(twin->Text().endsWith(QLatin1String(" /*KX*/")));
        EXPECT_EQ(twin->Text(), ServerDialectSQL(record->Text()));
        // Asking for the design text a second time, now that the query has its text, must give the
        // same answer as the first time.
        EXPECT_EQ(data->DesignSQL(QLatin1String(c.twin)), twin->Text());
        EXPECT_TRUE(twin->FilterByID());
    }
}

TEST_F(DataModulesTest, HealthStatusFieldIsAddedOnceAndCattleStationFieldsFollowTheSetting)
{
    OpenDatabases();
    TLSData* data = LSData();
    TkxQuery* purchases = data->Query(QStringLiteral("PchRecs"));
    ASSERT_NE(data->FindComponent(QStringLiteral("PchRecsHealthStatusEntered")), nullptr);
    // The field is already there, as the line above shows, so the call below has nothing to add.
    // An unchanged count means that calling it again for the same query does no harm; a second
    // field of the same name would make the count grow.
    const int fields = purchases->Fields().Count();
    data->AddHealthStatusField(purchases);
    EXPECT_EQ(purchases->Fields().Count(), fields);
    purchases->Open();
    EXPECT_NE(purchases->FindField("HealthStatusEntered"), nullptr);

    TkxQuery* sales = data->Query(QStringLiteral("SalesRpt"));
    // This query is open, with its fields made, before the setting is applied. TrnRecs at the end
    // covers the other order: it is opened after the last SetCattleStationFields() and gets no
    // call of its own.
    sales->Open();
    ProgramFlags.CattleStation = true;
    // The flag and the call go together in both directions: the fields are checked only after
    // SetCattleStationFields() has brought them in line with the new value.
    data->SetCattleStationFields();
    EXPECT_TRUE(sales->FieldByName("AvgWeight")->Visible());
    EXPECT_FALSE(sales->FieldByName("Supplier")->Visible());
    EXPECT_EQ(sales->FieldByName("SaleGroup")->DisplayLabel(), QStringLiteral("Sale~Group"));
    ProgramFlags.CattleStation = false;
    data->SetCattleStationFields();
    EXPECT_FALSE(sales->FieldByName("AvgWeight")->Visible());
    EXPECT_TRUE(sales->FieldByName("Supplier")->Visible());
    EXPECT_EQ(sales->FieldByName("SaleGroup")->DisplayLabel(), QStringLiteral("Sub~Category"));
    // Fields made after the setting was applied follow it too.
    TkxQuery* transfers = data->Query(QStringLiteral("TrnRecs"));
    transfers->Open();
    EXPECT_FALSE(transfers->FieldByName("AvgWeight")->Visible());
}

TEST_F(DataModulesTest, AnimalTablesExpandTagYearsAndGiveNewAnimalsAStatus)
{
    OpenDatabases();
    TkxTable* tags = dm()->Table(QStringLiteral("tblVIDList"));
    tags->Open();
    struct Case {
        QVariant year;
        int stored;
    };
    int n = 0;
    // The cases lie on both sides of the turn of the century: 80 becomes 2080 and 81 becomes 1981.
    // A four-digit year such as 1999 is stored as it is, and an empty year counts as 0 and is
    // stored as 2000.
    for (const Case& c : {Case{5, 2005}, Case{80, 2080}, Case{81, 1981}, Case{1999, 1999}, Case{0, 2000}, Case{QVariant(), 2000}}) {
        // A new visual number for each case lets the query below find just the row of that case.
        const QString visual = QStringLiteral("V%1").arg(++n);
        tags->Append();
        tags->FieldByName("VisualID")->SetAsString(visual);
        tags->FieldByName("VIDYear")->SetValue(c.year);
        tags->Post();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT VIDYear FROM SA_VIDList WHERE VisualID = '%1'").arg(visual)).toInt(), c.stored)
            << c.year.toString().toStdString();
    }
    TkxTable* animals = dm()->Table(QStringLiteral("tblAllAnimals"));
    animals->Open();
    animals->Append();
    animals->FieldByName("AnimalID")->SetAsInteger(1);
    animals->Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Status FROM SA_AllAnimals WHERE AnimalID = 1")).toInt(), 0);
    // An empty value also turns into 0 with toInt(), so the check above cannot tell a status of 0
    // from none at all. This one can.
    EXPECT_FALSE(Scalar(QStringLiteral("SELECT Status FROM SA_AllAnimals WHERE AnimalID = 1")).isNull());
}

TEST_F(DataModulesTest, TraitListShowsTypeAndCreationNames)
{
    OpenDatabases();
    struct Case {
        const char* code;
        const char* name;
    };
    // The type letters are matched by case: "N" is Numeric while "n" has no name, and neither has
    // an unknown letter.
    for (const Case c : {Case{"N", "Numeric"}, Case{"T", "Text"}, Case{"L", "List"}, Case{"B", "Yes/No"}, Case{"D", "Date"}, Case{"n", ""},
                         Case{"X", ""}})
        EXPECT_EQ(TraitTypeName(QString::fromLatin1(c.code)), QString::fromLatin1(c.name)) << c.code;
    // The creation types of the two traits differ only in case: a small "s" means Multiple and a
    // capital "S" Single. Folding the case of this column would merge the two.
    Exec(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, CreateType, IsCurrent) VALUES (1, 1, 'Fleece', 'N', 's', True)"));
    Exec(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, CreateType, IsCurrent) VALUES (1, 2, 'Colour', 'L', 'S', True)"));
    TkxTable* traits = dm()->Table(QStringLiteral("tblTraitList"));
    traits->Open();
    ASSERT_TRUE(traits->Locate(QStringLiteral("TraitID"), 1));
    EXPECT_EQ(traits->FieldByName("CreateTypeLong")->AsString(), QStringLiteral("Multiple"));
    EXPECT_EQ(traits->FieldByName("TraitTypeLong")->AsString(), QStringLiteral("Numeric"));
    ASSERT_TRUE(traits->Locate(QStringLiteral("TraitID"), 2));
    EXPECT_EQ(traits->FieldByName("CreateTypeLong")->AsString(), QStringLiteral("Single"));
}

TEST_F(DataModulesTest, CrosstabColumnsAreLabelledByTheirItemsAndKeyColumnsHidden)
{
    OpenDatabases();
    // Gives the item number 5 a short name. The query below has a column called 5, which finds it,
    // and one called 7, for which there is no item.
    Exec(QStringLiteral("INSERT INTO LeafTest (ClientID, Id, LongName, ShortName) VALUES (1, 5, 'Nitrogen', 'N')"));
    TkxQuery crosstab(Browse());
    crosstab.SetName(QStringLiteral("Crosstab"));
    crosstab.SetDatabaseName(TavLocalDBName);
    crosstab.SetSQLText(QStringLiteral("SELECT 1 AS [Growth Stage], 2 AS [-1], 3 AS [5], 4 AS [7], 'x' AS [Two Blank Words], 'y' AS [Trailing ], "
                                       "9 AS PdkID, 8 AS CropCode, 6 AS Season, 1 AS ClientID"));
    // The tag picks the crosstab treatment; the untagged query further down goes through the same
    // handler and keeps nearly all of its fields as they were.
    crosstab.SetTag(100);
    crosstab.Open();
    // The handler is called by hand on the open query, since it works on the fields that opening
    // has made.
    Browse()->DatasetAfterOpen(&crosstab);
    QStringList labels;
    QStringList visible;
    for (int i = 0; i < crosstab.FieldCount(); ++i) {
        TField* f = crosstab.Fields().Fields(i);
        labels << f->DisplayLabel();
        if (f->Visible())
            visible << f->FieldName();
        EXPECT_TRUE(f->ReadOnly()) << f->FieldName().toStdString();
    }
    // Only the first blank turns into a tilde, and only one with more text after it: "Two Blank
    // Words" becomes "Two~Blank Words", while "Trailing " stays as it is. Column 5 takes the short
    // name N, column 7 becomes "na" for want of an item, and -1 keeps its name.
    EXPECT_EQ(labels, (QStringList{"Growth~Stage", "-1", "N", "na", "Two~Blank Words", "Trailing ", "PdkID", "CropCode", "Season", "ClientID"}));
    // The three key columns PdkID, CropCode and ClientID are hidden; Season, though plain data of
    // the same kind, stays in sight.
    EXPECT_EQ(visible, (QStringList{"Growth Stage", "-1", "5", "7", "Two Blank Words", "Trailing ", "Season"}));

    // An untagged query only loses its client column, and its business unit outside the server editions.
    TkxQuery plain(Browse());
    plain.SetDatabaseName(TavLocalDBName);
    plain.SetSQLText(QStringLiteral("SELECT 1 AS ClientID, 'x' AS BusinessUnit, 9 AS PdkID, 'A' AS CropCode, 5 AS Other1"));
    plain.Open();
    // There is no other-cost item yet, so Other1 keeps its own name as label.
    Browse()->DatasetAfterOpen(&plain);
    EXPECT_EQ(plain.FieldByName("Other1")->DisplayLabel(), QStringLiteral("Other1"));
    // With the farm's one other-cost item its name labels the column.
    Exec(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType) VALUES (1, 1, 'Spray Contract', False)"));
    // The captions are read by this call, so it has to come after the insert and before the
    // handler labels the columns again.
    LoadOtherCostCaptions();
    Browse()->DatasetAfterOpen(&plain);
    EXPECT_EQ(plain.FieldByName("Other1")->DisplayLabel(), QStringLiteral("Spray Contract"));
    EXPECT_FALSE(plain.FieldByName("ClientID")->Visible());
    EXPECT_EQ(plain.FieldByName("BusinessUnit")->Visible(), EditionFlags.SqlServerEdition);
    EXPECT_TRUE(plain.FieldByName("PdkID")->Visible());
    // In the crosstab every field was made read-only and PdkID hidden; without the tag neither
    // happens.
    EXPECT_FALSE(plain.FieldByName("PdkID")->ReadOnly());
    const bool serverEdition = EditionFlags.SqlServerEdition;  // the server runs' datasets are a server edition's
    // Both values of the flag are tried, whatever edition the run has. The handler sets the
    // column's visibility anew at each call, so the same open query can be used for both.
    EditionFlags.SqlServerEdition = false;
    Browse()->DatasetAfterOpen(&plain);
    EXPECT_FALSE(plain.FieldByName("BusinessUnit")->Visible());
    EditionFlags.SqlServerEdition = true;
    Browse()->DatasetAfterOpen(&plain);
    EXPECT_TRUE(plain.FieldByName("BusinessUnit")->Visible());
    // Puts the run's own edition back before the rest of the test and the base tear-down, which
    // runs ahead of the fixture's reset of the flags.
    EditionFlags.SqlServerEdition = serverEdition;
}

TEST_F(DataModulesTest, MachineCostsCountAZeroUsageOrLifeAsOne)
{
    OpenDatabases();
    Exec(QStringLiteral("INSERT INTO MachOps (ClientID, MachOpID, Description) VALUES (1, 9, 'Harvesting')"));
    // Usage and life are both 0, and each would be a divisor in the costs below. The other figures
    // are round, so that each cost can be worked out by hand.
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, Price, SaleValue, Useage, Life, Interest, "
                        "Insurance, Shelter, FuelCons, FuelPrice, Repairs, TyresTube, OilGrease) VALUES (1, 3, 'Header', 0, 9, 1000, 200, 0, 0, "
                        "10, 2, 1, 20, 150, 5, 3, 10)"));
    TkxQuery* machines = Browse()->Query(QStringLiteral("Machines"));
    machines->Open();
    ASSERT_EQ(machines->RecordCount(), 1);
    const auto v = [machines](const char* f) { return machines->FieldByName(f)->AsFloat(); };
    // With a life of one year instead of 0: (1000 - 200) / 1 = 800.
    EXPECT_DOUBLE_EQ(v("Depr"), 800);
    // The interest of 10 percent is taken on the mean of price and sale value, (1000 + 200) / 2 =
    // 600, which gives 60.
    EXPECT_DOUBLE_EQ(v("OpCost"), 10 * 0.01 * 600);
    // The parts fit 2 percent insurance on the price of 1000 (20), the interest (60), 1 percent
    // shelter (10) and the depreciation (800), 890 in all.
    EXPECT_DOUBLE_EQ(v("TFC"), 20 + 60 + 10 + 800);
    EXPECT_DOUBLE_EQ(v("Fuel"), 20 * 150 * 0.01);
    // The parts fit repairs of 5 percent of the price (50), the fuel (30), the tyres (3) and oil
    // at 10 percent of the fuel (3), 86 in all.
    EXPECT_DOUBLE_EQ(v("TVC"), 50 + 30 + 3 + 3);
    // Counting the usage as 1 makes the cost per hour and per year the same, 86 + 890 = 976.
    EXPECT_DOUBLE_EQ(v("CostPerHr"), v("TVC") + v("TFC"));
    EXPECT_DOUBLE_EQ(v("CostPerYr"), v("TVC") + v("TFC"));
    EXPECT_EQ(machines->FieldByName("Method")->DisplayLabel(), QStringLiteral("Name"));
    EXPECT_FALSE(machines->FieldByName("Insurance")->Visible());

    // The operation of the machinery list is named by the machine's number among the built-in ones.
    TkxQuery* workList = Browse()->Query(QStringLiteral("WorkList"));
    workList->Open();
    // The MachOps row above calls operation 9 "Harvesting", so this text shows that the column
    // does not take its name from that table.
    EXPECT_EQ(workList->FieldByName("Operation")->DisplayText(), QStringLiteral("Scarifying"));
}

TEST_F(DataModulesTest, WaterUseOfAPaddockWithoutAreaIsZeroAndInventoryWithoutItemHasNoUnit)
{
    OpenDatabases();
    SeedCropData();
    // Yield and price are filled in so that the zeros expected below come from the missing area
    // and not from a lack of figures.
    Exec(QStringLiteral("UPDATE CropStats SET TotYield = 50, AvgHarvPrice = 10"));
    Exec(QStringLiteral("INSERT INTO HarvRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, TotUnits) VALUES (1, 3, 45000, '2024', 100, 'A', 0, 50)"));
    // No consumable and no variety: the row has nothing to take a unit from, so quantity and cost
    // appear as bare numbers, without a unit or a currency sign.
    Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, Quantity, Cost) VALUES (1, 1, 12, 30)"));
    TkxQuery* wue = Browse()->Query(QStringLiteral("WUEQry"));
    wue->Open();
    ASSERT_EQ(wue->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(wue->FieldByName("Net")->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(wue->FieldByName("YieldinKgs")->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(wue->FieldByName("WUE")->AsFloat(), 0);

    TkxQuery* inventory = Browse()->Query(QStringLiteral("InventoryRecords"));
    inventory->Open();
    ASSERT_EQ(inventory->RecordCount(), 1);
    EXPECT_EQ(inventory->FieldByName("Unit")->AsString(), QString());
    EXPECT_EQ(inventory->FieldByName("Quantity")->DisplayText(), QStringLiteral("12"));
    EXPECT_EQ(inventory->FieldByName("Cost")->DisplayText(), QStringLiteral("30"));
}

// The browser's inventory shows each row's unit by its kind of item (a crop variety's seed unit, a
// sundry's own unit, any other consumable's purchase unit), with the quantity and the cost per unit;
// chemical types and the permanence of staff show as words.
TEST_F(DataModulesTest, InventoryChemicalAndStaffTextsFollowTheirRecords)
{
    OpenDatabases();
    // Each text is the number and the name of a unit, put in as two values of the statement at
    // once.
    for (const char* row : {"6, 'L'", "9, 'ea'", "2, 'kg'"})
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, Type, Scale) VALUES (1, %1, 'O', 1)").arg(QLatin1String(row)));
    // Both consumables have the same two units, 6 for purchase and 9 for sundries. Only the type
    // differs, 4 here and 2 below, so the shown unit tells which of the two columns was used: "ea"
    // for the twine and "L" for the chemical.
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, SundUnitId, ChemType) VALUES (1, 10, 'Twine', 4, 6, 9, NULL)"));
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, SundUnitId, ChemType) VALUES (1, 11, 'Glyphosate', 2, 6, 9, 'H')"));
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 50, 'Wheat')"));
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCostUnit) VALUES (1, 400, 50, 'Mace', 2)"));
    Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, VarietyID, Quantity, Cost) VALUES (1, 1, 10, NULL, 5, 2.5)"));
    Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, VarietyID, Quantity, Cost) VALUES (1, 2, 11, NULL, 20, 9)"));
    Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, VarietyID, Quantity, Cost) VALUES (1, 3, NULL, 400, 100, 0.8)"));
    TkxQuery* inventory = Browse()->Query(QStringLiteral("InventoryRecords"));
    inventory->Open();
    struct Case {
        int id;
        const char* unit;
        const char* quantity;
        const char* cost;
    };
    for (const Case c : {Case{1, "ea", "5 ea", "$2.50 / ea"}, Case{2, "L", "20 L", "$9.00 / L"}, Case{3, "kg", "100 kg", "$0.80 / kg"}}) {
        // The rows are found by number, so the checks do not depend on the order in which the
        // query returns them.
        ASSERT_TRUE(inventory->Locate(QStringLiteral("InventoryID"), c.id)) << c.id;
        EXPECT_EQ(inventory->FieldByName("Unit")->AsString(), QString::fromLatin1(c.unit)) << c.id;
        EXPECT_EQ(inventory->FieldByName("Quantity")->DisplayText(), QString::fromLatin1(c.quantity)) << c.id;
        EXPECT_EQ(inventory->FieldByName("Cost")->DisplayText(), QString::fromLatin1(c.cost)) << c.id;
        // The unit and the currency belong to the display text alone. The text offered for editing
        // is the bare number, such as 2.5, which can be read back as a number.
        EXPECT_EQ(inventory->FieldByName("Cost")->Text(), QString::number(c.id == 1 ? 2.5 : c.id == 2 ? 9 : 0.8)) << "the edit text is the number";
    }

    TkxQuery* chemicals = Browse()->Query(QStringLiteral("ChemList"));
    chemicals->Open();
    ASSERT_EQ(chemicals->RecordCount(), 1) << "the one chemical";
    EXPECT_EQ(chemicals->FieldByName("Chemical Type")->DisplayText(), QStringLiteral("Herbicide"));
    // The word is made for display only; the editing text of the column is empty.
    EXPECT_EQ(chemicals->FieldByName("Chemical Type")->Text(), QString());

    Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, Staff) VALUES (1, 300, 'Sam', -1)"));
    Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, Staff) VALUES (1, 301, 'Contract Co', 0)"));
    // The work record's key of 900 is what the two labour rows below hang on.
    Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, AutoRecID, JobNo, PdkID, WorkRecsKey, PABRID) VALUES (1, 1, 7, 1, 900, 0)"));
    Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 900, 300, 2, 80)"));
    Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 900, 301, 1, 50)"));
    TkxQuery* staff = Browse()->Query(QStringLiteral("AllLabrRecs"));
    staff->Open();
    QStringList permanence;
    for (staff->First(); !staff->Eof(); staff->Next())
        permanence << staff->FieldByName("LabrName")->AsString() + QLatin1Char('=') + staff->FieldByName("Permanent")->DisplayText();
    // A Staff value of -1 reads as Yes and 0 as No. The comparison also fixes the order of the
    // rows: "Contract Co" comes first although it was added second.
    EXPECT_EQ(permanence, (QStringList{"Contract Co=No", "Sam=Yes"}));
}

TEST(DataModuleLookups, CaptionsOfTypeCodes)
{
    struct Case {
        const char* letter;
        const char* caption;
    };
    // The letter is accepted in either case, as the small "h" shows, and both an unlisted letter
    // and an empty text fall back to "Other".
    for (const Case c : {Case{"h", "Herbicide"}, Case{"E", "Rodenticide"}, Case{"X", "Other"}, Case{"", "Other"}})
        EXPECT_EQ(GetConsumableTypeDescriptionForChemType(QString::fromLatin1(c.letter)), QString::fromLatin1(c.caption)) << c.letter;
    // Blanks and unlisted letters give "Unknown" here, unlike the chemical types above, whose
    // fallback is "Other".
    for (const Case c : {Case{"T", "per Hour"}, Case{"H", "per Harvest Unit"}, Case{"O", "per Item (Piece Work)"}, Case{"  ", "Unknown"},
                         Case{"Q", "Unknown"}})
        EXPECT_EQ(GetCostTypeCaption(QString::fromLatin1(c.letter)), QString::fromLatin1(c.caption)) << c.letter;
    ProgramFlags.HorticultureFlag = true;
    ProgramFlags.ViticultureOnlyFlag = true;
    EXPECT_EQ(GetCostTypeCaption(QStringLiteral("I")), QStringLiteral("per Vine"));
    // These tests have no fixture to tidy up after them, so the flags are reset by hand. The check
    // before is an EXPECT, which lets the test go on to this line even when it fails.
    ProgramFlags = TProgramFlags();
    // A number with a built-in name, like 12, ignores the stored text; for 13 there is none and
    // the stored text comes back unchanged.
    EXPECT_EQ(GetInternalMachOpCaption(12, QStringLiteral("stored")), QStringLiteral("Rolling"));
    EXPECT_EQ(GetInternalMachOpCaption(13, QStringLiteral("stored")), QStringLiteral("stored"));
}

TEST(DataModuleLookups, ServerTextsOfTheLivestockRecordQueries)
{
    struct Case {
        const char* access;
        const char* server;
    };
    // The second case nests one IIf in another, so the arguments have to be split only at the
    // commas of the outer call; cutting at every comma would tear the inner one apart. It also
    // shows a double-quoted text becoming single-quoted and True becoming 1, while the number -1
    // in the condition is left alone. Every result ends with the mark that the server twins' texts
    // carry.
    for (const Case c : {Case{"SELECT IIf(Nz(A.[Group],'') = '', B.Nick, A.[Group]) AS G FROM A",
                              "SELECT CASE WHEN COALESCE(A.[Group], '') = '' THEN B.Nick ELSE A.[Group] END AS G FROM A /*KX*/"},
                         Case{"SELECT IIf(A.X = -1, IIf(B.Y, 'a', \"b\"), 'c') AS Z, True AS T FROM A",
                              "SELECT CASE WHEN A.X = -1 THEN CASE WHEN B.Y THEN 'a' ELSE 'b' END ELSE 'c' END AS Z, 1 AS T FROM A /*KX*/"},
                         Case{"SELECT A.F & ' : ' & A.G FROM A", "SELECT A.F + ' : ' + A.G FROM A /*KX*/"}})
        EXPECT_EQ(ServerDialectSQL(QString::fromLatin1(c.access)), QString::fromLatin1(c.server)) << c.access;
}
