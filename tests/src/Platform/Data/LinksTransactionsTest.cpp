#include "tests/src/Platform/Data/DataFixture.h"
#include "src/Platform/Data/DatabaseFiles.h"

#include <sqlite3.h>

using LinksTest = DataFixture;

TEST_F(LinksTest, DataSourceTellsItsLinksWhatHappens)
{
    auto t = Table("Paddocks");
    TDataSource source;
    source.SetDataSet(t.get());
    TCallbackDataLink link;
    QStringList log;
    link.OnActiveChanged = [&] { log << QStringLiteral("active:%1").arg(link.Active()); };
    link.OnEditingChanged = [&] { log << QStringLiteral("editing:%1").arg(link.Editing()); };
    link.OnDataSetChanged = [&] { log << "changed"; };
    link.OnDataSetScrolled = [&](int d) { log << QStringLiteral("scrolled:%1").arg(d); };
    link.OnRecordChanged = [&](TField* f) { log << QStringLiteral("field:%1").arg(f ? f->FieldName() : "-"); };
    link.SetDataSource(&source);
    int stateChanges = 0;
    source.OnStateChange = [&](TDataSource*) { ++stateChanges; };

    t->Open();
    EXPECT_TRUE(log.contains("active:1"));
    log.clear();
    t->Next();
    EXPECT_EQ(log, QStringList({"scrolled:1"}));
    log.clear();
    t->Edit();
    t->FieldByName("Area")->SetAsFloat(2);
    EXPECT_EQ(log, QStringList({"editing:1", "field:-", "field:Area"}));
    log.clear();
    t->Post();
    EXPECT_TRUE(log.contains("editing:0"));
    EXPECT_TRUE(log.contains("changed"));
    EXPECT_GE(stateChanges, 3); // browse, edit, browse

    // While controls are disabled nothing is told; enabling tells once that the data changed.
    log.clear();
    t->DisableControls();
    t->First();
    t->Next();
    t->Edit();
    t->FieldByName("Area")->SetAsFloat(3);
    t->Post();
    EXPECT_TRUE(log.isEmpty()) << log.join(',').toStdString();
    t->EnableControls();
    EXPECT_EQ(log, QStringList({"changed"}));

    log.clear();
    t->Close();
    EXPECT_TRUE(log.contains("active:0"));
    EXPECT_EQ(source.State(), dsInactive);
}

TEST_F(LinksTest, FieldDataLinkFollowsItsField)
{
    auto t = Table("Paddocks");
    TDataSource source;
    source.SetDataSet(t.get());
    TFieldDataLink link;
    link.SetFieldName("Pdk");
    QString shown;
    QString typed;
    link.OnDataChange = [&] { shown = link.Field() ? link.Field()->DisplayText() : QString(); };
    link.OnUpdateData = [&] { link.Field()->SetAsString(typed); };
    link.SetDataSource(&source);
    t->Open();
    EXPECT_EQ(link.Field(), t->FieldByName("Pdk"));
    EXPECT_EQ(shown, "North");
    t->Next();
    EXPECT_EQ(shown, "South");
    // The control edits: the dataset goes to edit mode and takes the typed text when posting.
    EXPECT_TRUE(link.Edit());
    typed = "Typed";
    link.SetModified();
    t->Post();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks WHERE Pdk='Typed'").toInt(), 1);
    EXPECT_EQ(shown, "Typed");
    // A read-only source does not go to edit mode.
    source.SetAutoEdit(false);
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(t->State(), dsBrowse);
}

TEST_F(LinksTest, GridsReadRowsWithoutMoving)
{
    auto t = Table("Paddocks");
    t->Open();
    TField* pdk = t->FieldByName("Pdk");
    TField* area = t->FieldByName("Area");
    area->SetDisplayFormat("0.0");
    EXPECT_EQ(t->RowCount(), 4);
    EXPECT_EQ(t->RowValue(2, pdk).toString(), "East");
    EXPECT_EQ(t->RowDisplayText(3, area), "7.0");
    EXPECT_EQ(t->ActiveRow(), 0);
    t->Append();
    EXPECT_EQ(t->RowCount(), 5); // the new record shows
    EXPECT_EQ(t->RecordCount(), 4);
    pdk->SetAsString("Edited");
    EXPECT_EQ(t->RowValue(4, pdk).toString(), "Edited");
    t->Cancel();
    EXPECT_EQ(t->RowCount(), 4);
}

TEST_F(LinksTest, DetailTableFollowsItsMaster)
{
    auto farms = Table("Farms");
    TDataSource masterSource;
    masterSource.SetDataSet(farms.get());
    auto pdks = Table("Paddocks");
    pdks->SetIndexFieldNames("FarmID;Pdk");
    pdks->SetMasterSource(&masterSource);
    pdks->SetMasterFields("FarmID");
    farms->Open();
    pdks->Open();
    EXPECT_EQ(Column(*pdks, "Pdk"), QStringList({"North", "South"}));
    farms->Next();
    EXPECT_EQ(Column(*pdks, "Pdk"), QStringList({"East", "West"}));
    // A new detail record takes the master's key.
    pdks->Append();
    EXPECT_EQ(pdks->FieldByName("FarmID")->AsInteger(), 2);
    pdks->FieldByName("Pdk")->SetAsString("Gully");
    pdks->Post();
    EXPECT_EQ(Scalar("SELECT FarmID FROM Paddocks WHERE Pdk='Gully'").toInt(), 2);
    farms->First();
    EXPECT_EQ(pdks->RecordCount(), 2);
}

TEST_F(LinksTest, DetailQueryTakesItsParametersFromTheMaster)
{
    auto farms = Table("Farms");
    TDataSource masterSource;
    masterSource.SetDataSet(farms.get());
    auto q = Query("SELECT Pdk FROM Paddocks WHERE FarmID = :FarmID ORDER BY Pdk");
    q->SetDataSource(&masterSource);
    farms->Open();
    q->Open();
    EXPECT_EQ(Column(*q, "Pdk"), QStringList({"North", "South"}));
    farms->Next();
    EXPECT_EQ(Column(*q, "Pdk"), QStringList({"East", "West"}));
    // A parameter given a value keeps it.
    q->Close();
    q->ParamByName("FarmID")->SetAsInteger(1);
    q->Open();
    farms->First();
    farms->Next();
    EXPECT_EQ(Column(*q, "Pdk"), QStringList({"North", "South"}));
}

TEST_F(LinksTest, QueryParametersByName)
{
    auto q = Query("SELECT Pdk FROM Paddocks WHERE FarmID = :Farm AND Area > :MinArea AND Irrigated = :Irr ORDER BY Pdk");
    EXPECT_EQ(q->ParamCount(), 3);
    q->ParamByName("Farm")->SetAsInteger(1);
    q->ParamByName("MinArea")->SetAsFloat(5);
    q->ParamByName("Irr")->SetAsBoolean(true);
    q->Open();
    EXPECT_EQ(Column(*q, "Pdk"), QStringList({"North"}));
    EXPECT_THROW(q->ParamByName("Nope"), EDatabaseError);
    // Changing the text closes the query and keeps the values of the parameters that stay.
    q->SetSQLText("SELECT count(*) AS N FROM Paddocks WHERE FarmID = :Farm");
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->ParamCount(), 1);
    q->Open();
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 2);
    // Texts in quotes and times are not parameters.
    q->SetSQLText("SELECT ':NotAParam' AS T, :Real AS R");
    EXPECT_EQ(q->ParamCount(), 1);
    EXPECT_EQ(q->Params().Items(0)->Name(), "Real");
}

// The parameters follow every change of the text, however it is made and whether or not they are read
// in between: a parameter that leaves the text loses its value, one that stays keeps its value and name.
TEST_F(LinksTest, ParametersFollowEveryChangeOfTheText)
{
    auto q = Query("SELECT count(*) AS N FROM Paddocks WHERE FarmID = :Farm");
    q->ParamByName("Farm")->SetAsInteger(1);
    q->SetSQLText("SELECT count(*) AS N FROM Paddocks");
    q->SetSQLText("SELECT count(*) AS N FROM Paddocks WHERE FarmID = :Farm");
    ASSERT_EQ(q->ParamCount(), 1);
    EXPECT_TRUE(q->ParamByName("Farm")->IsNull()) << "the parameter left the text in between";

    q->ParamByName("Farm")->SetAsInteger(2);
    q->SetSQLText("SELECT count(*) AS N FROM Paddocks WHERE FarmID = :farm AND Area > :Min");
    q->SetSQLText("SELECT count(*) AS N FROM Paddocks WHERE FarmID = :FARM");
    ASSERT_EQ(q->ParamCount(), 1);
    EXPECT_EQ(q->Params().Items(0)->Name(), "Farm") << "a parameter that stays keeps its name";
    q->Open();
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 2) << "and its value";
    q->Close();

    // The text's lines, and lines added to a text given whole.
    q->SetSQLText("SELECT count(*) AS N\nFROM Paddocks\n\nWHERE FarmID = :Farm");
    ASSERT_EQ(q->SQL().Count(), 4);
    EXPECT_EQ(q->SQL().Strings(1), "FROM Paddocks");
    EXPECT_EQ(q->SQL().Strings(2), "");
    q->SetSQLText("SELECT count(*) AS N\nFROM Paddocks");
    q->SQL().Add("WHERE Area > :Min");
    EXPECT_EQ(q->Text(), "SELECT count(*) AS N\nFROM Paddocks\nWHERE Area > :Min");
    ASSERT_EQ(q->ParamCount(), 1);
    q->ParamByName("Min")->SetAsFloat(10);
    q->Open();
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 2);
    q->SetSQLText("SELECT count(*) AS N\nFROM Paddocks\n");
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->SQL().Count(), 2);
    EXPECT_EQ(q->Text(), "SELECT count(*) AS N\nFROM Paddocks");

    // Lines added one by one, and texts with carriage returns or a closing line break.
    q->SQL().Clear();
    q->SQL().Add("SELECT count(*) AS N FROM Paddocks");
    EXPECT_EQ(q->ParamCount(), 0);
    q->SQL().Add("WHERE FarmID = :Farm AND Area >= :Min");
    EXPECT_EQ(q->ParamCount(), 2);
    q->SetSQLText("SELECT count(*) AS N FROM Paddocks\r\nWHERE Area >= :Min\n");
    ASSERT_EQ(q->ParamCount(), 1);
    q->ParamByName("Min")->SetAsFloat(0);
    q->Open();
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 4);
    q->Close();

    // Without the parameter check a change leaves the parameters as they were.
    q->SetParamCheck(false);
    q->SetSQLText("SELECT :One AS A, :Two AS B");
    q->SetParamCheck(true);
    ASSERT_EQ(q->ParamCount(), 1);
    EXPECT_EQ(q->Params().Items(0)->Name(), "Min");

    // A statement run straight after its text is set takes the parameters' values.
    q->SetSQLText("UPDATE Paddocks SET Notes = :Note WHERE FarmID = :Farm");
    q->ParamByName("Note")->SetAsString("seen");
    q->ParamByName("Farm")->SetAsInteger(1);
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 2);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks WHERE Notes = 'seen'").toInt(), 2);
}

// A text made when first asked for is made once, by whatever asks for it first, and behaves from then
// on as the same text set straight away; a query never asked for its text never makes it.
TEST_F(LinksTest, ATextMadeLaterIsMadeOnceByWhatFirstAsksForIt)
{
    const QString text = QStringLiteral("SELECT count(*) AS N FROM Paddocks WHERE FarmID = :Farm");
    struct Case {
        const char* what;
        std::function<void(TQuery&)> ask;
    } cases[] = {
        {"text", [&](TQuery& q) { EXPECT_EQ(q.Text(), text); }},
        {"lines", [](TQuery& q) { EXPECT_EQ(q.SQL().Count(), 1); }},
        {"parameters", [](TQuery& q) { EXPECT_EQ(q.ParamCount(), 1); }},
        {"opening", [](TQuery& q) {
             q.ParamByName("Farm")->SetAsInteger(1);
             q.Open();
             EXPECT_EQ(q.FieldByName("N")->AsInteger(), 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto q = Query("SELECT 1 AS One");
        int made = 0;
        q->SetSQLTextLater([&] {
            ++made;
            return text;
        });
        EXPECT_EQ(made, 0);
        c.ask(*q);
        EXPECT_EQ(made, 1);
        EXPECT_EQ(q->Text(), text);
        ASSERT_EQ(q->ParamCount(), 1);
        EXPECT_EQ(q->Params().Items(0)->Name(), "Farm");
        EXPECT_EQ(made, 1);
    }

    // A text with carriage returns and a closing line break is cut into lines as a text set straight away.
    auto q = Query("SELECT 1 AS One");
    q->SetSQLTextLater([] { return QStringLiteral("SELECT count(*) AS N\r\nFROM Paddocks WHERE Area >= :Min\n"); });
    EXPECT_EQ(q->Text(), "SELECT count(*) AS N\nFROM Paddocks WHERE Area >= :Min");
    EXPECT_EQ(q->SQL().Count(), 2);
    q->ParamByName("Min")->SetAsFloat(0);
    q->Open();
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 4);

    // Setting a text later closes the query; a parameter that stays in the made text keeps its value,
    // and a text set over one not yet made replaces it.
    q->SetSQLTextLater([] { return QStringLiteral("SELECT count(*) AS N FROM Paddocks WHERE Area >= :Min AND FarmID = :Farm"); });
    EXPECT_FALSE(q->Active());
    q->ParamByName("Farm")->SetAsInteger(2);
    q->Open();
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 2);
    bool made = false;
    q->SetSQLTextLater([&] {
        made = true;
        return QStringLiteral("SELECT :Other AS O");
    });
    q->SetSQLText("SELECT count(*) AS N FROM Paddocks WHERE FarmID = :Farm");
    ASSERT_EQ(q->ParamCount(), 1);
    EXPECT_EQ(q->Text(), "SELECT count(*) AS N FROM Paddocks WHERE FarmID = :Farm");
    q->ParamByName("Farm")->SetAsInteger(1);
    q->Open();
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 2);
    EXPECT_TRUE(made) << "the replaced text's parameters are taken first, as for any other text";
}

TEST_F(LinksTest, LiveQueryOverAJoinPostsToItsBaseTable)
{
    auto q = Query("SELECT p.PdkID, p.Pdk, p.Area, f.Farm FROM Paddocks p INNER JOIN Farms f ON p.FarmID = f.FarmID ORDER BY p.Pdk",
                   true);
    q->Open();
    EXPECT_TRUE(q->CanModify());
    EXPECT_EQ(q->UpdateTableName(), "Paddocks");
    EXPECT_TRUE(q->FieldByName("Farm")->ReadOnly());
    EXPECT_FALSE(q->FieldByName("Area")->ReadOnly());
    q->Locate("Pdk", "West");
    q->Edit();
    q->FieldByName("Area")->SetAsFloat(70);
    EXPECT_THROW(q->FieldByName("Farm")->SetAsString("Renamed"), EDatabaseError);
    q->Post();
    EXPECT_EQ(Scalar("SELECT Area FROM Paddocks WHERE Pdk='West'").toDouble(), 70.0);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Farms WHERE Farm='Renamed'").toInt(), 0);
    // Appending through the query gets the counter back.
    q->Append();
    q->FieldByName("Pdk")->SetAsString("Via query");
    q->Post();
    EXPECT_GT(q->FieldByName("PdkID")->AsInteger(), 4);
    q->Delete();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks WHERE Pdk='Via query'").toInt(), 0);

    // Without the base table's key the result is read-only and says why.
    auto noKey = Query("SELECT p.Pdk, p.Area FROM Paddocks p", true);
    noKey->Open();
    EXPECT_FALSE(noKey->CanModify());
    try {
        noKey->Edit();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("no key")) << e.Message().toStdString();
    }
}

TEST_F(LinksTest, ExecSQLReportsTheRowsItChanged)
{
    auto q = Query("UPDATE Paddocks SET Area = Area + 1 WHERE FarmID = :F");
    q->ParamByName("F")->SetAsInteger(2);
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 2);
    q->SetSQLText("DELETE FROM Paddocks WHERE Pdk = 'Nowhere'");
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 0);
    EXPECT_EQ(db->Execute("UPDATE Paddocks SET Notes = 'n'"), 4);
}

using TransactionTest = DataFixture;

TEST_F(TransactionTest, RollbackUndoesEveryRowOfTheTransaction)
{
    auto t = Table("Paddocks");
    t->Open();
    EXPECT_FALSE(db->InTransaction());
    db->StartTransaction();
    EXPECT_TRUE(db->InTransaction());
    EXPECT_THROW(db->StartTransaction(), EDatabaseError);
    EXPECT_FALSE(db->StartTransactionIfNone());
    for (int i = 0; i < 50; ++i)
        t->AppendRecord({Variant(), QStringLiteral("Tx%1").arg(i)});
    db->Execute("DELETE FROM Farms");
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks").toInt(), 54);
    db->Rollback();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks").toInt(), 4);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Farms").toInt(), 2);

    EXPECT_TRUE(db->StartTransactionIfNone());
    t->AppendRecord({Variant(), "Kept"});
    db->Commit();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks WHERE Pdk='Kept'").toInt(), 1);
}

TEST_F(TransactionTest, ATransactionHoldsTheFilesWriteLockFromItsStart)
{
    if (OnServer()) {
        // Another program's connection to the same server database waits for the write lock, then
        // gives up as busy; readers go on.
        SetDatabaseLockWait(300);
        TDbConnectionPtr other = TestSupport::OtherConnection(file);
        db->StartTransaction();
        try {
            other->BeginTransaction();
            ADD_FAILURE() << "the other program began a writing transaction while this one held the lock";
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.Kind(), TDbErrorKind::Busy) << e.what();
        }
        EXPECT_EQ(other->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM Paddocks"))->Next(), true);
        db->Commit();
        other->BeginTransaction();
        other->Rollback();
        SetDatabaseLockWait(5000);
        return;
    }
    // Another program's connection to the same file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    auto otherBegins = [&] {
        const int rc = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    };
    db->StartTransaction();
    // Nothing written yet, and still the other program must wait for this job to end.
    EXPECT_EQ(otherBegins(), SQLITE_BUSY);
    db->Commit();
    EXPECT_EQ(otherBegins(), SQLITE_OK);
    sqlite3_close_v2(other);
}

TEST_F(TransactionTest, AFailureInsideTheTransactionLeavesNothingBehind)
{
    auto t = Table("Farms");
    t->Open();
    db->StartTransaction();
    try {
        t->AppendRecord({10, "Ten"});
        t->AppendRecord({11, "Eleven"});
        t->AppendRecord({12, "Home"}); // duplicate name
        db->Commit();
        FAIL() << "the duplicate was accepted";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(IsKeyViolationError(e));
        t->Cancel();
        db->Rollback();
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM Farms").toInt(), 2);
}

// A job that goes on past a failed statement (a row answered Ignore) keeps what it wrote before and
// after it: the failure undoes that statement alone, whichever way it failed.
TEST_F(TransactionTest, AFailedStatementLeavesTheTransactionGoing)
{
    const struct {
        const char* what;
        const char* sql;
    } failures[] = {
        {"a duplicate key of a statement that ran before", "INSERT INTO Farms (FarmID, Farm) VALUES (99, 'Spare')"},
        {"a text the server cannot prepare", "INSERT INTO Farms (FarmID, NoSuchColumn) VALUES (20, 'x')"},
        {"a read of a missing table", "SELECT * FROM NoSuchTable"},
        {"a value missing where one is required", "INSERT INTO Paddocks (Pdk, FarmID) VALUES (NULL, 1)"},
    };
    // The statement of the first kind runs once successfully first, so that it fails as a statement
    // the connection already holds prepared; its key is then taken by another row.
    db->Execute("INSERT INTO Farms (FarmID, Farm) VALUES (99, 'Spare')");
    db->Execute("DELETE FROM Farms WHERE FarmID = 99");
    db->Execute("INSERT INTO Farms (Farm, FarmID) VALUES ('Taken', 99)");
    int id = 30;
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        db->StartTransaction();
        db->Execute(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (%1, 'Before %1')").arg(id));
        EXPECT_ANY_THROW(db->Execute(failure.sql));
        EXPECT_TRUE(db->InTransaction());
        db->Execute(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (%1, 'After %1')").arg(id + 1));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Farms WHERE FarmID IN (%1, %2)").arg(id).arg(id + 1)).toInt(), 2);
        db->Commit();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Farms WHERE FarmID IN (%1, %2)").arg(id).arg(id + 1)).toInt(), 2);
        id += 2;
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks").toInt(), 4);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Farms").toInt(), 3 + 2 * int(std::size(failures)));
}

TEST_F(TransactionTest, DatasetsThatWroteInsideARolledBackTransactionReadTheFileAgain)
{
    auto t = Table("Paddocks");
    auto reader = Table("Paddocks");
    t->Open();
    reader->Open();
    reader->Last();
    db->StartTransaction();
    t->AppendRecord({Variant(), "Tx"});
    t->First();
    t->Delete();
    t->Edit();
    t->FieldByName("Area")->SetAsFloat(1);
    t->Post();
    db->Rollback();
    EXPECT_EQ(Column(*t, "Pdk"), QStringList({"North", "South", "East", "West"}));
    EXPECT_EQ(t->FieldByName("Area")->AsFloat(), 7); // the last record, as the file holds it
    EXPECT_EQ(reader->RecNo(), 4); // a dataset that wrote nothing is left as it was

    // A record being edited when the rollback comes keeps its edit; the records are read again
    // once it is cancelled (or posted).
    db->StartTransaction();
    t->AppendRecord({Variant(), "Tx2"});
    t->Append();
    t->FieldByName("Pdk")->SetAsString("Pending");
    db->Rollback();
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "Pending");
    t->Cancel();
    EXPECT_EQ(Column(*t, "Pdk"), QStringList({"North", "South", "East", "West"}));
    // A committed transaction leaves the records as they are.
    db->StartTransaction();
    t->AppendRecord({Variant(), "Kept"});
    db->Commit();
    EXPECT_EQ(t->RecordCount(), 5);
}

TEST_F(TransactionTest, ConnectionsToOneFileShareTheTransaction)
{
    TDatabase other;
    other.SetDatabaseName("Other");
    other.Params().SetValues("Path", file);
    other.Open();
    db->StartTransaction();
    EXPECT_TRUE(other.InTransaction());
    other.Execute("INSERT INTO Farms VALUES (5, 'Shared')");
    db->Rollback();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Farms").toInt(), 2);
}

TEST_F(TransactionTest, AnotherDatabaseFileJoinsTheTransactionThroughIn)
{
    if (OnServer())
        GTEST_SKIP() << "IN 'file' names a database file, which the server cannot read";
    const QString otherFile = folder.File("Other.mdb");
    ASSERT_TRUE(CreateDatabaseFile(otherFile));
    {
        TDatabase other;
        other.SetDatabaseName("OtherDB");
        other.Params().SetValues("Path", otherFile);
        other.Execute("CREATE TABLE Stock (Item TEXT(10), Qty DOUBLE)");
    }
    db->StartTransaction();
    auto q = Query(QStringLiteral("INSERT INTO Stock IN '%1' (Item, Qty) SELECT Pdk, Area FROM Paddocks").arg(otherFile));
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 4);
    auto read = Query(QStringLiteral("SELECT Sum(Qty) AS Total FROM Stock IN '%1'").arg(otherFile));
    read->Open();
    EXPECT_DOUBLE_EQ(read->FieldByName("Total")->AsFloat(), 42.75);
    db->Rollback();
    read->Close();
    read->Open();
    EXPECT_TRUE(read->FieldByName("Total")->IsNull());
}

// A table of another database file read through IN is read as the file stands at each statement:
// rows the file's own connection wrote since (kept in its write-ahead log, the file itself unchanged)
// are seen at the next read, also on the server, which reads a copy of the file's table.
TEST_F(TransactionTest, AnotherDatabaseFilesTableIsReadAsItStandsAtEachStatement)
{
    const QString otherFile = folder.File("Work.mdb");
    ASSERT_TRUE(CreateDatabaseFile(otherFile));
    TDatabase other;
    other.SetDatabaseName("WorkDB");
    other.Params().SetValues("Path", otherFile);
    other.Execute("CREATE TABLE Spray (Band DOUBLE)");
    other.Execute("INSERT INTO Spray (Band) VALUES (100)");
    auto read = Query(QStringLiteral("SELECT Sum(Band) AS Total FROM Spray IN '%1'").arg(otherFile));
    read->Open();
    EXPECT_DOUBLE_EQ(read->FieldByName("Total")->AsFloat(), 100);
    read->Close();
    for (const double band : {50.0, 25.0}) {
        other.Execute(QStringLiteral("UPDATE Spray SET Band = %1").arg(band));
        read->Open();
        EXPECT_DOUBLE_EQ(read->FieldByName("Total")->AsFloat(), band);
        read->Close();
    }
}

TEST(DatabaseResolution, AliasesSessionsAndMissingFiles)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File("Alias.mdb");
    ASSERT_TRUE(CreateDatabaseFile(file));
    EXPECT_FALSE(CreateDatabaseFile(file)); // an existing file is left alone
    Session()->AddStandardAlias("AliasTest", file);
    {
        // A dataset naming an alias gets a temporary connection of the session.
        TQuery q;
        q.SetDatabaseName("AliasTest");
        q.SetSQLText("SELECT 1 AS One");
        q.Open();
        EXPECT_EQ(q.FieldByName("One")->AsInteger(), 1);
        ASSERT_NE(q.Database(), nullptr);
        EXPECT_TRUE(q.Database()->Temporary());
        EXPECT_EQ(q.Database()->FileName(), file);
    }
    Session()->DropConnections();
    Session()->DeleteAlias("AliasTest");

    // A resolver (the registry of aliases) is asked for names the session does not hold.
    Session()->SetAliasResolver([&](const QString& name) { return name == "FromResolver" ? file : QString(); });
    TDatabase viaResolver;
    viaResolver.SetDatabaseName("X");
    viaResolver.SetAliasName("FromResolver");
    viaResolver.Open();
    EXPECT_TRUE(viaResolver.Connected());
    EXPECT_THROW(viaResolver.SetAliasName("Other"), EDatabaseError);
    viaResolver.Close();
    Session()->SetAliasResolver(nullptr);

    TDatabase unknown;
    unknown.SetDatabaseName("NoSuchAlias");
    EXPECT_THROW(unknown.Open(), EDBEngineError);
    TDatabase missing;
    missing.SetDatabaseName("Missing");
    missing.Params().SetValues("Path", folder.File("Absent.mdb"));
    try {
        missing.Open();
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Kind(), TDbErrorKind::CantOpen);
    }
    EXPECT_FALSE(QFileInfo::exists(folder.File("Absent.mdb")));
}
