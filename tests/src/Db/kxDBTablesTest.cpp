/*
 * Checks the session, database, table and query classes the way a program uses them, over real
 * SQLite files. Connect opens a named connection, and the datasets find it by that name, so the
 * database object has to outlive their use of it. What was stored is read back with Scalar over a
 * connection of its own, not from the dataset that wrote it. Handlers set on a database or session
 * refer to locals of the test, so their lifetimes matter.
 */
#include "tests/src/Db/DbFixture.h"

#include "src/Db/DBAlias.h"

using KxDataSetTest = DbFixture;

// Nothing here creates a session, so the pointers must have been filled before the test starts.
TEST_F(KxDataSetTest, TheLibraryInstallsItsSessionsWhenItLoads)
{
    ASSERT_NE(kxSession(), nullptr);
    EXPECT_EQ(kxSession()->SessionName(), "Default");
    ASSERT_NE(kxSessions(), nullptr);
    EXPECT_EQ(kxSessions()->FindSession("Default"), kxSession());
    EXPECT_EQ(CurrentSession(), kxSession());
}

TEST_F(KxDataSetTest, AboutAndEngineAlwaysSayJet)
{
    TkxDatabase db;
    TStringList serverLines;
    serverLines.Add("Mode=Microsoft SQL Server");
    // The given line is replaced, not added to: the list still has one entry, with the fixed text.
    db.SetAbout(serverLines);
    EXPECT_EQ(db.About().Count(), 1);
    EXPECT_EQ(db.About().Strings(0), "Mode=Microsoft JET");
    EXPECT_EQ(db.DBEngine(), deAccess);
    EXPECT_EQ(TkxTable().DBEngine(), deAccess);
    EXPECT_EQ(TkxQuery().DBEngine(), deAccess);
    EXPECT_EQ(TkxStoredProc().DBEngine(), deAccess);
}

TEST_F(KxDataSetTest, ChangingTheAliasTellsTheDefaultSession)
{
    TkxDatabase db;
    db.SetAliasName("First"); // no handler: only the alias changes
    EXPECT_EQ(db.AliasName(), "First");
    QList<TObject*> told;
    kxSession()->OnDatabaseAliasChange = [&](TObject* sender) { told << sender; };
    db.SetAliasName("Second");
    // The session outlives this test while the handler refers to the local list, so the handler is
    // taken off before the list goes.
    kxSession()->OnDatabaseAliasChange = nullptr;
    // One entry: the change made before the handler was set is not reported afterwards.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], &db);
    EXPECT_EQ(db.AliasName(), "Second");
}

TEST_F(KxDataSetTest, TheConnectionHookRunsAfterTheDatasetsOwnBeforePost)
{
    const QString file = MakeDatabase("Hook.mdb", "CREATE TABLE Items (ItemID INTEGER PRIMARY KEY, Name TEXT(20), ClientID INTEGER)");
    auto db = Connect("HookDB", file);
    QStringList log;
    db->BeforePost = [&](TDataSet* ds) {
        log << "connection:" + ds->Name();
        ds->FieldByName("ClientID")->SetAsInteger(77); // the program stamps its client number here
    };
    TkxQuery q;
    q.SetName("Q");
    q.SetDatabaseName("HookDB");
    q.SetSQLText("SELECT * FROM Items");
    q.SetRequestLive(true);
    q.BeforePost = [&](TDataSet* ds) {
        log << "dataset:" + ds->Name();
        ds->FieldByName("ClientID")->SetAsInteger(1);
    };
    q.Open();
    q.AppendRecord({1, "a"});
    q.AppendRecord({2, "b"});
    EXPECT_EQ(log, QStringList({"dataset:Q", "connection:Q", "dataset:Q", "connection:Q"}));
    // The dataset's handler wrote 1 first and the connection's hook then wrote 77, so the hook's
    // value is the one stored, in both rows.
    EXPECT_EQ(Scalar(file, "SELECT group_concat(ClientID) FROM Items").toString(), "77,77");

    // A table with no BeforePost of its own: the connection's hook runs all the same, and alone.
    TkxTable t;
    t.SetName("T");
    t.SetDatabaseName("HookDB");
    t.SetTableName("Items");
    t.Open();
    log.clear();
    t.Edit();
    t.FieldByName("Name")->SetAsString("x");
    t.Post();
    EXPECT_EQ(log, QStringList({"connection:T"}));

    // A failing hook stops the post like any before-post failure; the record stays in edit mode.
    db->BeforePost = [](TDataSet*) { throw EDatabaseError("refused"); };
    t.Edit();
    t.FieldByName("Name")->SetAsString("y");
    EXPECT_THROW(t.Post(), EDatabaseError);
    EXPECT_EQ(t.State(), dsEdit);
    t.Cancel();

    // A plain connection of the dataset layer has no hook.
    TDatabase plain;
    plain.SetDatabaseName("PlainDB");
    plain.Params().SetValues("Path", file);
    TkxTable other;
    other.SetDatabaseName("PlainDB");
    other.SetTableName("Items");
    other.Open();
    other.Edit();
    other.FieldByName("Name")->SetAsString("z");
    other.Post(); // no connection-level call, no failure
    EXPECT_EQ(Scalar(file, "SELECT count(*) FROM Items WHERE Name='z'").toInt(), 1);
}

TEST_F(KxDataSetTest, TablesGiveWholeNumberFieldsForSixtyFourBitColumnsQueriesKeepThem)
{
    // 6000000000 is above 2147483647, the largest signed 32-bit number; 42 fits either way.
    const QString file = MakeDatabase("Big.mdb", "CREATE TABLE Big (ID INTEGER PRIMARY KEY, Amount BIGINT);"
                                                 "INSERT INTO Big VALUES (1, 42), (2, 6000000000)");
    auto db = Connect("BigDB", file);
    TkxTable t;
    t.SetDatabaseName("BigDB");
    t.SetTableName("Big");
    t.Open();
    EXPECT_EQ(t.FieldByName("Amount")->DataType(), ftInteger);
    // The class is checked along with the type, because a program may cast the field to
    // TIntegerField.
    EXPECT_NE(dynamic_cast<TIntegerField*>(t.FieldByName("Amount")), nullptr);
    EXPECT_EQ(t.FieldByName("Amount")->AsInteger(), 42);
    // A value beyond 32 bits is kept whole and refuses to be read as a 32-bit number.
    t.Next();
    EXPECT_EQ(t.FieldByName("Amount")->AsString(), "6000000000");
    EXPECT_EQ(t.FieldByName("Amount")->AsLargeInt(), 6000000000LL);
    EXPECT_THROW(t.FieldByName("Amount")->AsInteger(), ERangeError);
    t.Edit();
    // Only the ID changes, yet the post must leave Amount whole: cut to 32 bits it would read
    // 1705032704 (6000000000 - 4294967296).
    t.FieldByName("ID")->SetAsInteger(3);
    t.Post();
    EXPECT_EQ(Scalar(file, "SELECT Amount FROM Big WHERE ID = 3").toLongLong(), 6000000000LL);

    TkxQuery q;
    q.SetDatabaseName("BigDB");
    q.SetSQLText("SELECT * FROM Big");
    q.Open();
    // Same column, same file: a query reports the wide type where the table reports ftInteger.
    EXPECT_EQ(q.FieldByName("Amount")->DataType(), ftLargeint);
}

TEST_F(KxDataSetTest, IndexFieldNamesAndMasterOfATableAreStoredOnly)
{
    const QString file = MakeDatabase("Order.mdb", "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT(5));"
                                                   "INSERT INTO T VALUES (1, 'c'), (2, 'a'), (3, 'b')");
    auto db = Connect("OrderDB", file);
    TkxTable t;
    t.SetDatabaseName("OrderDB");
    t.SetTableName("T");
    t.SetIndexFieldNames("Name");
    TDataSource source;
    t.SetMasterSource(&source);
    t.SetMasterFields("Name");
    t.Open();
    EXPECT_EQ(t.IndexFieldNames(), "Name");
    QStringList names;
    for (t.First(); !t.Eof(); t.Next())
        names << t.FieldByName("Name")->AsString();
    // Ordered by Name the rows would read a, b, c; they come in the order of ID instead, and the
    // master settings do not narrow them either.
    EXPECT_EQ(names, QStringList({"c", "a", "b"}));
    // The source given above is not passed on to the dataset layer, so no master link is active.
    EXPECT_EQ(t.MasterDataSource(), nullptr);

    // Options and control types are copied when given.
    TMSDataSetOptions options;
    options.LongStrings = true;
    options.DetailDelay = 5;
    t.SetOptions(options);
    EXPECT_TRUE(t.Options().LongStrings);
    EXPECT_EQ(t.Options().DetailDelay, 5);
    TStringList controls;
    controls.Add("Apply;CheckBox;1;0");
    t.SetControlType(controls);
    EXPECT_EQ(t.ControlType().Strings(0), "Apply;CheckBox;1;0");
    EXPECT_FALSE(TMSDataSetOptions().CursorUpdate); // a new object holds False everywhere
}
