#include "tests/src/Platform/Data/DataFixture.h"

#include "src/Platform/Data/ReadCounts.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"
#include "tests/Support/OtherProgram.h"

#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <sqlite3.h>

using DataSetTest = DataFixture;

TEST_F(DataSetTest, NavigationOverTheVisibleRecords)
{
    auto t = Table("Paddocks");
    t->Open();
    EXPECT_EQ(t->RecordCount(), 4);
    EXPECT_TRUE(t->Bof());
    EXPECT_FALSE(t->Eof());
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "North");
    t->Next();
    t->Next();
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_FALSE(t->Bof());
    EXPECT_EQ(t->MoveBy(5), 1); // only one record left to move to
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "West");
    t->Next(); // at the end: stays
    EXPECT_EQ(t->RecNo(), 4);
    t->Prior();
    EXPECT_FALSE(t->Eof());
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "East");
    t->First();
    t->Prior();
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->RecNo(), 1);
    t->Last();
    EXPECT_TRUE(t->Eof());
    t->SetRecNo(2);
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "South");
    EXPECT_EQ(Column(*t, "Pdk"), QStringList({"North", "South", "East", "West"}));

    Native("DELETE FROM Paddocks");
    t->Close();
    t->Open();
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_TRUE(t->Bof());
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->RecNo(), 0);
    EXPECT_TRUE(t->FieldByName("Pdk")->IsNull());
}

TEST_F(DataSetTest, AUnidirectionalQueryHoldsOneRowAndOnlyMovesForward)
{
    // Texts longer than a block of the record pool, so that a row's texts cannot outlive it unseen.
    db->Connection()->ExecuteText(QStringLiteral("UPDATE Paddocks SET Notes = Pdk & ' ' & :Pad WHERE PdkID > 2"),
                                  [](const QString&, Variant& value, TFieldType& type) {
                                      value = QString(300000, QLatin1Char('0'));
                                      type = ftMemo;
                                      return true;
                                  });
    auto q = Query(QStringLiteral("SELECT Pdk, Area, Notes FROM Paddocks ORDER BY PdkID"));
    q->SetUniDirectional(true);
    q->Open();
    EXPECT_TRUE(q->Bof());
    q->First(); // still on the first row: allowed
    QStringList names;
    QList<double> areas;
    while (!q->Eof()) {
        EXPECT_EQ(q->RowCount(), 1) << "rows held at " << q->FieldByName("Pdk")->AsString().toStdString();
        names << q->FieldByName("Pdk")->AsString();
        areas << q->FieldByName("Area")->AsFloat();
        const QString notes = q->FieldByName("Notes")->AsString();
        EXPECT_EQ(notes.isEmpty() ? 0 : notes.size(), names.size() > 2 ? names.last().size() + 1 + 300000 : 0);
        EXPECT_TRUE(notes.isEmpty() || notes.startsWith(names.last() + QLatin1Char(' ')));
        q->Next();
    }
    EXPECT_EQ(names, QStringList({"North", "South", "East", "West"}));
    EXPECT_EQ(areas, QList<double>({10.5, 20, 5.25, 7}));
    EXPECT_EQ(q->FieldByName("Pdk")->AsString(), "West"); // the last row stays current at the end
    EXPECT_EQ(q->MoveBy(1), 0);
    EXPECT_THROW(q->Prior(), EDatabaseError);
    EXPECT_THROW(q->First(), EDatabaseError);

    // Open again, it reads from the first row; Last reads to the end; no rows leaves it empty.
    q->Close();
    q->Open();
    EXPECT_EQ(q->FieldByName("Pdk")->AsString(), "North");
    q->Last();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->FieldByName("Pdk")->AsString(), "West");
    q->Close();
    q->SetSQLText(QStringLiteral("SELECT Pdk FROM Paddocks WHERE PdkID < 0"));
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_TRUE(q->Eof());
    q->Next();
    EXPECT_TRUE(q->Eof());

    // A filter needs every row: the query then holds them all and moves both ways.
    q->Close();
    q->SetSQLText(QStringLiteral("SELECT Pdk, FarmID FROM Paddocks ORDER BY PdkID"));
    q->SetFilter(QStringLiteral("FarmID = 2"));
    q->SetFiltered(true);
    q->Open();
    EXPECT_EQ(Column(*q, "Pdk"), QStringList({"East", "West"}));
}

TEST_F(DataSetTest, FieldsTakeTheirTypesFromTheColumns)
{
    auto t = Table("Paddocks");
    t->Open();
    struct Case {
        const char* field;
        TFieldType type;
    };
    for (const Case c : {Case{"PdkID", ftAutoInc}, Case{"Pdk", ftString}, Case{"FarmID", ftInteger},
                         Case{"Area", ftFloat}, Case{"Irrigated", ftBoolean}, Case{"Sown", ftDateTime},
                         Case{"Notes", ftMemo}})
        EXPECT_EQ(t->FieldByName(c.field)->DataType(), c.type) << c.field;
    EXPECT_EQ(t->FieldByName("Pdk")->Size(), 20);
    EXPECT_TRUE(t->FieldByName("Pdk")->Required());
    EXPECT_FALSE(t->FieldByName("PdkID")->Required());
    EXPECT_TRUE(t->FieldByName("PdkID")->IsKeyField());
    EXPECT_NE(dynamic_cast<TAutoIncField*>(t->FieldByName("PdkID")), nullptr);
    EXPECT_NE(dynamic_cast<TBooleanField*>(t->FieldByName("Irrigated")), nullptr);
    EXPECT_EQ(t->FindField("NoSuchField"), nullptr);
    EXPECT_THROW(t->FieldByName("NoSuchField"), EDatabaseError);
    // Names are found without case.
    EXPECT_EQ(t->FieldByName("pdk"), t->FieldByName("PDK"));
    TStringList names;
    t->GetFieldNames(names);
    EXPECT_EQ(names.CommaText(), "PdkID,Pdk,FarmID,Area,Irrigated,Sown,Notes");
}

TEST_F(DataSetTest, EditAppendAndDeleteWriteThroughToTheFile)
{
    auto t = Table("Paddocks");
    t->Open();
    t->Edit();
    EXPECT_EQ(t->State(), dsEdit);
    t->FieldByName("Area")->SetAsFloat(11.75);
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(t->FieldByName("Area")->OldValue().toDouble(), 10.5);
    t->Post();
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(Scalar("SELECT Area FROM Paddocks WHERE Pdk='North'").toDouble(), 11.75);

    t->Append();
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_TRUE(t->FieldByName("PdkID")->IsNull());
    // Column defaults reach new records.
    EXPECT_EQ(t->FieldByName("Area")->AsFloat(), 0.0);
    EXPECT_FALSE(t->FieldByName("Irrigated")->AsBoolean());
    t->FieldByName("Pdk")->SetAsString("Creek");
    t->FieldByName("Irrigated")->SetAsBoolean(true);
    t->FieldByName("Sown")->SetAsDateTime(EncodeDateTime(2024, 3, 7, 12, 0, 0, 0));
    t->Post();
    const int newId = t->FieldByName("PdkID")->AsInteger();
    EXPECT_EQ(newId, 5); // the counter the database gave
    EXPECT_EQ(t->RecordCount(), 5);
    // Booleans are stored as -1, dates as day counts from 30 December 1899.
    EXPECT_EQ(Scalar("SELECT Irrigated FROM Paddocks WHERE PdkID=5").toInt(), -1);
    EXPECT_DOUBLE_EQ(Scalar("SELECT Sown FROM Paddocks WHERE PdkID=5").toDouble(), 45358.5);

    t->Edit();
    t->FieldByName("Pdk")->SetAsString("Changed");
    t->Cancel();
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "Creek");
    EXPECT_EQ(Scalar("SELECT Pdk FROM Paddocks WHERE PdkID=5").toString(), "Creek");

    t->Locate("Pdk", "South");
    t->Delete();
    EXPECT_EQ(t->RecordCount(), 4);
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "East"); // the next record becomes current
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks").toInt(), 4);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks WHERE Pdk='South'").toInt(), 0);

    // Insert puts the new record before the current one; Cancel takes it away again.
    t->First();
    t->Insert();
    EXPECT_EQ(t->RecNo(), 1);
    t->Cancel();
    EXPECT_EQ(t->RecordCount(), 4);
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "North");
}

TEST_F(DataSetTest, WritingOutsideEditModeOrToReadOnlyDataIsRefused)
{
    auto t = Table("Paddocks");
    t->Open();
    EXPECT_THROW(t->FieldByName("Pdk")->SetAsString("x"), EDatabaseError);
    EXPECT_THROW(t->Post(), EDatabaseError);

    Native("CREATE VIEW BigPaddocks AS SELECT Pdk, Area FROM Paddocks WHERE Area > 6");
    auto view = Table("BigPaddocks"); // a stored query opened as a table
    view->Open();
    EXPECT_EQ(view->RecordCount(), 3);
    try {
        view->Append();
        FAIL() << "a stored query accepted a new record";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("read-only")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("is a query")) << e.Message().toStdString();
    }
    EXPECT_FALSE(view->CanModify());

    auto q = Query("SELECT * FROM Paddocks");
    q->Open();
    EXPECT_FALSE(q->CanModify());
    EXPECT_THROW(q->Edit(), EDatabaseError);
}

TEST_F(DataSetTest, AFailedPostKeepsTheRecordInEditStateWithAClearError)
{
    auto t = Table("Paddocks");
    t->Open();
    t->Append();
    t->FieldByName("FarmID")->SetAsInteger(1);
    try {
        t->Post();
        FAIL() << "a record without its required field was posted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'Pdk' must have a value");
    }
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_EQ(t->FieldByName("FarmID")->AsInteger(), 1); // nothing lost
    t->FieldByName("Pdk")->SetAsString("Flat");
    t->Post();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks WHERE Pdk='Flat'").toInt(), 1);

    auto farms = Table("Farms");
    farms->Open();
    farms->Append();
    farms->FieldByName("FarmID")->SetAsInteger(3);
    farms->FieldByName("Farm")->SetAsString("HOME"); // the unique name compares without case
    try {
        farms->Post();
        FAIL() << "a duplicate key was posted";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(IsKeyViolationError(e));
        EXPECT_EQ(e.Errors(0).ErrorCode, 13059);
        EXPECT_EQ(e.Errors(0).NativeError, 3022);
        EXPECT_EQ(e.Kind(), TDbErrorKind::KeyViolation);
    }
    EXPECT_EQ(farms->State(), dsInsert);
    EXPECT_EQ(farms->FieldByName("Farm")->AsString(), "HOME");
    farms->FieldByName("Farm")->SetAsString("Plain");
    farms->Post();
    EXPECT_EQ(Scalar("SELECT Farm FROM Farms WHERE FarmID=3").toString(), "Plain");

    // A primary key that already exists.
    farms->Append();
    farms->FieldByName("FarmID")->SetAsInteger(1);
    farms->FieldByName("Farm")->SetAsString("Other");
    EXPECT_THROW(farms->Post(), EDBEngineError);
    EXPECT_EQ(farms->State(), dsInsert);
    farms->Cancel();
    EXPECT_EQ(farms->RecordCount(), 3);
}

TEST_F(DataSetTest, EventsComeInTheirOrder)
{
    auto t = Table("Paddocks");
    QStringList log;
    auto note = [&](const char* what) { return [&log, what](TDataSet*) { log << what; }; };
    t->BeforeOpen = note("BeforeOpen");
    t->AfterOpen = note("AfterOpen");
    t->BeforeScroll = note("BeforeScroll");
    t->AfterScroll = note("AfterScroll");
    t->BeforeInsert = note("BeforeInsert");
    t->OnNewRecord = note("OnNewRecord");
    t->AfterInsert = note("AfterInsert");
    t->BeforePost = note("BeforePost");
    t->AfterPost = note("AfterPost");
    t->BeforeEdit = note("BeforeEdit");
    t->AfterEdit = note("AfterEdit");
    t->BeforeCancel = note("BeforeCancel");
    t->AfterCancel = note("AfterCancel");
    t->BeforeDelete = note("BeforeDelete");
    t->AfterDelete = note("AfterDelete");
    t->BeforeClose = note("BeforeClose");
    t->AfterClose = note("AfterClose");

    t->Open();
    EXPECT_EQ(log, QStringList({"BeforeOpen", "AfterOpen", "AfterScroll"}));
    log.clear();
    t->Next();
    EXPECT_EQ(log, QStringList({"BeforeScroll", "AfterScroll"}));
    log.clear();
    t->Append();
    t->FieldByName("Pdk")->SetAsString("New");
    t->Post();
    EXPECT_EQ(log, QStringList({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                "BeforePost", "AfterPost"}));
    // Cancelling a new record moves back to a stored one; cancelling an edit does not move.
    log.clear();
    t->Insert();
    t->Cancel();
    EXPECT_EQ(log, QStringList({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                "BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}));
    log.clear();
    t->Edit();
    t->Cancel();
    EXPECT_EQ(log, QStringList({"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
    log.clear();
    t->Delete();
    EXPECT_EQ(log, QStringList({"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    log.clear();
    // Moving away from a modified record posts it; from an unmodified new one cancels it.
    t->Edit();
    t->FieldByName("Area")->SetAsFloat(1);
    t->First();
    EXPECT_EQ(log.mid(0, 4), QStringList({"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));
    log.clear();
    t->Append();
    t->First();
    EXPECT_TRUE(log.contains("BeforeCancel"));
    EXPECT_FALSE(log.contains("BeforePost"));
    log.clear();
    t->Close();
    EXPECT_EQ(log, QStringList({"BeforeClose", "AfterClose"}));
}

TEST_F(DataSetTest, ABeforePostFailureLeavesTheRecordInEditMode)
{
    auto t = Table("Paddocks");
    t->BeforePost = [](TDataSet* ds) {
        if (ds->FieldByName("Area")->AsFloat() < 0)
            throw EDatabaseError("Area cannot be negative");
    };
    t->Open();
    t->Edit();
    t->FieldByName("Area")->SetAsFloat(-1);
    EXPECT_THROW(t->Post(), EDatabaseError);
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_EQ(Scalar("SELECT Area FROM Paddocks WHERE Pdk='North'").toDouble(), 10.5);
    // OnPostError sees the failures of the post itself and may turn them into a silent abort.
    t->BeforePost = nullptr;
    t->FieldByName("Area")->SetAsFloat(1);
    t->FieldByName("Pdk")->Clear();
    int errors = 0;
    t->OnPostError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
        ++errors;
        action = daAbort;
    };
    EXPECT_THROW(t->Post(), EAbort);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(t->State(), dsEdit);
    // Or retry once the handler has mended the record.
    t->OnPostError = [&](TDataSet* ds, EDatabaseError&, TDataAction& action) {
        ds->FieldByName("Pdk")->SetAsString("Mended");
        action = daRetry;
    };
    t->Post();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Paddocks WHERE Pdk='Mended'").toInt(), 1);
}

TEST_F(DataSetTest, EditOnAnEmptyDatasetInserts)
{
    Native("DELETE FROM Farms");
    auto t = Table("Farms");
    t->Open();
    t->Edit();
    EXPECT_EQ(t->State(), dsInsert);
    t->FieldByName("FarmID")->SetAsInteger(9);
    t->FieldByName("Farm")->SetAsString("Only");
    t->Post();
    EXPECT_EQ(Scalar("SELECT Farm FROM Farms").toString(), "Only");
}

TEST_F(DataSetTest, TablesWithoutAKeyAreWrittenRecordByRecord)
{
    Native("INSERT INTO Log VALUES ('same', 1), ('same', 1), ('other', 2)");
    auto log = Table("Log");
    log->Open();
    EXPECT_EQ(log->FieldCount(), 2); // the row identity is not a field
    EXPECT_EQ(log->FindField("rowid"), nullptr);
    log->Next(); // the second of two equal rows
    log->Edit();
    log->FieldByName("Amount")->SetAsFloat(5);
    log->Post();
    EXPECT_EQ(Rows("SELECT Line, Amount FROM Log", true), QStringList({"other|2", "same|1", "same|5"}));
    log->Append();
    log->FieldByName("Line")->SetAsString("new");
    log->Post();
    log->Edit();
    log->FieldByName("Amount")->SetAsFloat(9);
    log->Post();
    log->First();
    log->Delete();
    EXPECT_EQ(Rows("SELECT Line, Amount FROM Log", true), QStringList({"new|9", "other|2", "same|5"}));

    // A live query over that one table finds records by all their old values.
    auto q = Query("SELECT Line, Amount FROM Log WHERE Amount > 4", true);
    q->Open();
    EXPECT_TRUE(q->CanModify());
    q->Last();
    q->Edit();
    q->FieldByName("Line")->SetAsString("changed");
    q->Post();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Log WHERE Line = 'changed' AND Amount = 9").toInt(), 1);
    q->Delete();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Log").toInt(), 2);
}

TEST_F(DataSetTest, ValuesConvertBetweenTheAccessors)
{
    auto t = Table("Paddocks");
    t->Open();
    t->Edit();
    TField* area = t->FieldByName("Area");
    area->SetAsString("12.5");
    EXPECT_EQ(area->AsFloat(), 12.5);
    EXPECT_EQ(area->AsInteger(), 12); // halves to even
    EXPECT_EQ(area->AsString(), "12.5");
    EXPECT_THROW(area->SetAsString("twelve"), EConvertError);
    area->Clear();
    EXPECT_TRUE(area->IsNull());
    EXPECT_EQ(area->AsFloat(), 0.0);
    EXPECT_EQ(area->AsString(), "");

    TField* irrigated = t->FieldByName("Irrigated");
    irrigated->SetAsString("False");
    EXPECT_FALSE(irrigated->AsBoolean());
    irrigated->SetValue(-1);
    EXPECT_TRUE(irrigated->AsBoolean());
    EXPECT_EQ(irrigated->AsString(), "True");

    TField* sown = t->FieldByName("Sown");
    sown->SetAsString("07/03/2024");
    EXPECT_EQ(sown->AsDateTime(), EncodeDate(2024, 3, 7));
    EXPECT_EQ(sown->AsString(), "07/03/2024");
    sown->SetValue(QDateTime(QDate(2024, 3, 7), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(sown->AsFloat(), EncodeDate(2024, 3, 7) + 0.25);

    TField* pdk = t->FieldByName("Pdk");
    pdk->SetAsString(QString(30, QLatin1Char('x'))); // a text longer than its field is cut
    EXPECT_EQ(pdk->AsString().size(), 20);
    pdk->SetAsInteger(42);
    EXPECT_EQ(pdk->AsString(), "42");
    t->Cancel();
}

TEST_F(DataSetTest, RecordsKeepEveryKindOfValueThroughLoadingEditingAndReading)
{
    if (OnServer())
        GTEST_SKIP() << "columns without a type and the embedded engine's literals (the server's kinds of values: "
                        "ServerDatasets.ValuesOfEveryKindRoundTrip)";
    Native("CREATE TABLE Kinds (ID INTEGER PRIMARY KEY, Txt TEXT(40) COLLATE NOCASE, Big BIGINT, Flag BIT, Amount DOUBLE,"
           " Pic BLOB, Loose);"
           "INSERT INTO Kinds VALUES (1, 'Äpfel und Birnen', 6000000000, -1, 2.5, x'00ff10', 'text'),"
           " (2, '', 7, 0, -1, NULL, 12), (3, 'plain ascii text longer than eight', NULL, NULL, NULL, NULL, 1.5),"
           " (4, NULL, 1, 1, 0, x'', NULL)");
    auto t = Table("Kinds");
    t->Open();
    // The Variants keep the types the fields hold.
    EXPECT_EQ(t->FieldByName("Txt")->Value().toString(), QString::fromUtf8("Äpfel und Birnen"));
    EXPECT_EQ(t->FieldByName("Big")->Value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(t->FieldByName("ID")->Value().typeId(), QMetaType::Int);
    EXPECT_EQ(t->FieldByName("Flag")->Value().typeId(), QMetaType::Bool);
    EXPECT_EQ(t->FieldByName("Amount")->Value().typeId(), QMetaType::Double);
    EXPECT_EQ(t->FieldByName("Pic")->AsBytes(), QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(t->FieldByName("Loose")->AsString(), "text");
    t->Next();
    EXPECT_FALSE(t->FieldByName("Txt")->IsNull()); // an empty text is a text, not Null
    EXPECT_EQ(t->FieldByName("Txt")->AsString(), "");
    EXPECT_EQ(t->FieldByName("Loose")->AsString(), "12");
    t->Next();
    EXPECT_EQ(t->FieldByName("Txt")->AsString(), "plain ascii text longer than eight");
    EXPECT_TRUE(t->FieldByName("Big")->IsNull());
    t->Next();
    EXPECT_TRUE(t->FieldByName("Txt")->IsNull());
    EXPECT_FALSE(t->FieldByName("Pic")->IsNull());

    // Texts that are not plain ASCII are found, filtered and sorted without regard to case.
    EXPECT_TRUE(t->Locate("Txt", QString::fromUtf8("äPFEL UND BIRNEN"), loCaseInsensitive));
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 1);
    EXPECT_TRUE(t->Locate("Txt", QString::fromUtf8("Äpf"), loPartialKey));
    t->SetFilter(QString::fromUtf8("Txt = 'äpfel und birnen'"));
    t->SetFilterOptions(foCaseInsensitive);
    t->SetFiltered(true);
    EXPECT_EQ(t->RecordCount(), 1);
    t->SetFiltered(false);
    t->SetIndexFieldNames("Txt"); // by character codes, as the engine's ORDER BY sorts them
    EXPECT_EQ(Column(*t, "ID"), QStringList({"4", "2", "3", "1"}));

    // Values edited many times, posted, read back, and a text taken before closing stays whole.
    t->SetIndexFieldNames("");
    ASSERT_TRUE(t->Locate("ID", 3));
    for (int i = 0; i < 50; ++i) {
        t->Edit();
        t->FieldByName("Txt")->SetAsString(QString::fromUtf8("Grüße %1").arg(i));
        t->FieldByName("Amount")->SetAsFloat(i);
        t->Post();
    }
    const QString kept = t->FieldByName("Txt")->AsString();
    EXPECT_EQ(kept, QString::fromUtf8("Grüße 49"));
    EXPECT_EQ(Scalar("SELECT Txt || '/' || Amount FROM Kinds WHERE ID = 3").toString(), QString::fromUtf8("Grüße 49/49.0"));
    t->Append();
    t->FieldByName("ID")->SetAsInteger(5);
    t->FieldByName("Pic")->SetAsBytes(QByteArray("\x01\x02", 2));
    t->FieldByName("Flag")->SetAsBoolean(true);
    t->Post();
    t->Close();
    EXPECT_EQ(kept, QString::fromUtf8("Grüße 49"));
    t->Open();
    ASSERT_TRUE(t->Locate("ID", 5));
    EXPECT_EQ(t->FieldByName("Pic")->AsBytes(), QByteArray("\x01\x02", 2));
    EXPECT_TRUE(t->FieldByName("Flag")->AsBoolean());
    EXPECT_EQ(Scalar("SELECT Flag FROM Kinds WHERE ID = 5").toInt(), -1);
    // An unchanged text posted again writes nothing; a changed one is written.
    ASSERT_TRUE(t->Locate("ID", 1));
    t->Edit();
    t->FieldByName("Txt")->SetAsString(QString::fromUtf8("Äpfel und Birnen"));
    t->Post();
    t->Edit();
    t->FieldByName("Txt")->SetAsString(QString::fromUtf8("Äpfel"));
    t->Post();
    EXPECT_EQ(Scalar("SELECT Txt FROM Kinds WHERE ID = 1").toString(), QString::fromUtf8("Äpfel"));
}

TEST_F(DataSetTest, TextWithQuotesSemicolonsAndCommentMarkersIsStoredAsText)
{
    const QString nasty = QStringLiteral("O'Neil's; DROP TABLE Farms; -- /* x */ \"q\"");
    auto t = Table("Paddocks");
    t->Open();
    t->Append();
    t->FieldByName("Pdk")->SetAsString("Odd");
    t->FieldByName("Notes")->SetAsString(nasty);
    t->Post();
    EXPECT_EQ(Scalar("SELECT Notes FROM Paddocks WHERE Pdk='Odd'").toString(), nasty);

    auto q = Query("UPDATE Paddocks SET Notes = :Notes WHERE Pdk = :Pdk");
    q->ParamByName("Notes")->SetAsString(nasty + nasty);
    q->ParamByName("Pdk")->SetAsString("North");
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 1);
    EXPECT_EQ(Scalar("SELECT Notes FROM Paddocks WHERE Pdk='North'").toString(), nasty + nasty);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Farms").toInt(), 2);

    auto sel = Query("SELECT PdkID FROM Paddocks WHERE Notes = :N");
    sel->ParamByName("N")->SetAsString(nasty);
    sel->Open();
    EXPECT_EQ(sel->RecordCount(), 1);
}

// A statement asks for its values by name in its own order, a name written twice in two cases
// included: each gets the query's value of that name, whatever the order of the query's list.
TEST_F(DataSetTest, ParametersAskedOutOfOrderTakeTheirOwnValues)
{
    auto q = Query("UPDATE Paddocks SET Area = :b + 10 * :a + 100 * :B WHERE Pdk = :Pdk");
    q->ParamByName("a")->SetAsInteger(2);
    q->ParamByName("Pdk")->SetAsString("North");
    q->ParamByName("b")->SetAsInteger(1);
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 1);
    EXPECT_EQ(Scalar("SELECT Area FROM Paddocks WHERE Pdk='North'").toInt(), 121);

    auto back = Query("UPDATE Paddocks SET Area = :Pdk2 * 1000 + :A WHERE Pdk = :pdk");
    back->ParamByName("pdk")->SetAsString("North");
    back->ParamByName("A")->SetAsInteger(7);
    back->ParamByName("Pdk2")->SetAsInteger(3);
    back->ExecSQL();
    EXPECT_EQ(Scalar("SELECT Area FROM Paddocks WHERE Pdk='North'").toInt(), 3007);
}

TEST_F(DataSetTest, PersistentAndCalculatedFields)
{
    auto t = Table("Paddocks");
    auto* id = new TIntegerField(t.get());
    id->SetFieldName("PdkID");
    id->SetDataSet(t.get());
    auto* area = new TFloatField(t.get());
    area->SetFieldName("Area");
    area->SetDisplayFormat("0.00");
    area->SetDataSet(t.get());
    auto* doubled = new TFloatField(t.get());
    doubled->SetFieldName("Doubled");
    doubled->SetFieldKind(fkCalculated);
    doubled->SetDataSet(t.get());
    int calcs = 0;
    t->OnCalcFields = [&](TDataSet* ds) {
        ++calcs;
        ds->FieldByName("Doubled")->SetAsFloat(ds->FieldByName("Area")->AsFloat() * 2);
    };
    t->Open();
    EXPECT_EQ(t->FieldCount(), 3); // only the persistent fields
    EXPECT_EQ(t->FindField("Pdk"), nullptr);
    EXPECT_EQ(doubled->AsFloat(), 21.0);
    EXPECT_EQ(area->DisplayText(), "10.50");
    t->Next();
    EXPECT_EQ(doubled->AsFloat(), 40.0);
    // While editing, a change of a data field calculates again.
    t->Edit();
    area->SetAsFloat(3);
    EXPECT_EQ(doubled->AsFloat(), 6.0);
    t->Post();
    EXPECT_EQ(doubled->AsFloat(), 6.0);
    EXPECT_THROW(doubled->SetValue(1.0), EDatabaseError); // not while browsing
    EXPECT_GT(calcs, 0);
    // Filters can read calculated fields.
    t->SetFilter("Doubled > 10");
    t->SetFiltered(true);
    EXPECT_EQ(t->RecordCount(), 3);
    t->Close();

    // A persistent data field without its column stops the open.
    auto bad = Table("Farms");
    auto* missing = new TStringField(bad.get());
    missing->SetFieldName("NotThere");
    missing->SetDataSet(bad.get());
    EXPECT_THROW(bad->Open(), EDatabaseError);
    EXPECT_FALSE(bad->Active());
}

TEST_F(DataSetTest, LookupFieldsReadTheOtherDataset)
{
    auto farms = Table("Farms");
    farms->Open();
    auto t = Table("Paddocks");
    for (const char* name : {"PdkID", "Pdk", "FarmID"}) {
        TField* f = new TIntegerField(t.get());
        if (QString(name) == "Pdk") {
            delete f;
            f = new TStringField(t.get());
        }
        f->SetFieldName(name);
        f->SetDataSet(t.get());
    }
    auto* farm = new TStringField(t.get());
    farm->SetFieldName("FarmName");
    farm->SetFieldKind(fkLookup);
    farm->SetLookupDataSet(farms.get());
    farm->SetKeyFields("FarmID");
    farm->SetLookupKeyFields("FarmID");
    farm->SetLookupResultField("Farm");
    farm->SetDataSet(t.get());
    t->Open();
    EXPECT_EQ(Column(*t, "FarmName"), QStringList({"Home", "Home", "Hill", "Hill"}));
    EXPECT_EQ(t->RowValue(2, farm).toString(), "Hill");
}

TEST_F(DataSetTest, RefreshShowsChangesMadeElsewhereAndKeepsThePosition)
{
    auto t = Table("Paddocks");
    t->Open();
    TField* pdk = t->FieldByName("Pdk");
    t->Locate("Pdk", "East");
    Native("UPDATE Paddocks SET Area = 99 WHERE Pdk = 'East'; INSERT INTO Paddocks (Pdk) VALUES ('Extra');"
           "DELETE FROM Paddocks WHERE Pdk = 'North'");
    t->Refresh();
    EXPECT_EQ(t->FieldByName("Pdk"), pdk); // fields survive a refresh
    EXPECT_EQ(pdk->AsString(), "East");
    EXPECT_EQ(t->FieldByName("Area")->AsFloat(), 99.0);
    EXPECT_EQ(t->RecordCount(), 4);
}

// A live query refreshed for another record of the same statement (as a form shows the next paddock)
// keeps the fields a form holds: they read the new record, write it, and the query still writes new
// records with the table's defaults and counter, its joined column still read-only.
TEST_F(DataSetTest, RefreshOfTheSameStatementKeepsTheFieldsAndWhereTheyWrite)
{
    auto q = Query("SELECT Paddocks.*, Farms.Farm FROM Paddocks LEFT JOIN Farms ON Farms.FarmID = Paddocks.FarmID "
                   "WHERE Paddocks.FarmID = :FarmID ORDER BY Paddocks.PdkID",
                   true);
    q->ParamByName("FarmID")->SetAsInteger(1);
    q->Open();
    TField* pdk = q->FieldByName("Pdk");
    TField* area = q->FieldByName("Area");
    TField* farm = q->FieldByName("Farm");
    const int fields = q->FieldCount();
    for (int farmID : {2, 1, 2}) {
        q->ParamByName("FarmID")->SetAsInteger(farmID);
        q->Refresh();
        ASSERT_EQ(q->FieldCount(), fields) << farmID;
        EXPECT_EQ(q->FieldByName("Pdk"), pdk) << farmID;
        EXPECT_EQ(q->FieldByName("Area"), area) << farmID;
        EXPECT_EQ(Column(*q, "Pdk"), farmID == 1 ? QStringList({"North", "South"}) : QStringList({"East", "West"})) << farmID;
        EXPECT_EQ(farm->AsString(), farmID == 1 ? "Home" : "Hill") << farmID;
        EXPECT_TRUE(farm->ReadOnly()) << farmID;
    }
    q->First();
    q->Edit();
    area->SetAsFloat(6.5);
    EXPECT_THROW(farm->SetAsString("Elsewhere"), EDatabaseError);
    q->Post();
    EXPECT_EQ(Scalar("SELECT Area FROM Paddocks WHERE Pdk = 'East'").toDouble(), 6.5);
    q->Append();
    pdk->SetAsString("Gully");
    q->FieldByName("FarmID")->SetAsInteger(2);
    q->Post();
    EXPECT_GT(q->FieldByName("PdkID")->AsInteger(), 4); // numbered by the table's counter
    EXPECT_EQ(Scalar("SELECT Area FROM Paddocks WHERE Pdk = 'Gully'").toDouble(), 0.0); // the column's default
    q->Refresh();
    EXPECT_EQ(Column(*q, "Pdk"), QStringList({"East", "West", "Gully"}));
}

// A refresh reads the columns the statement now gives: after a change of the table (a column added,
// one of another type in place of one, one dropped) and after a different text, whose records are then
// written to its own table.
TEST_F(DataSetTest, RefreshFollowsTheTableAndTheTextOfTheStatement)
{
    Native("INSERT INTO Log (Line, Amount) VALUES ('Fuel', 12.5)");
    auto q = Query("SELECT Log.* FROM Log", true);
    q->Open();
    TField* line = q->FieldByName("Line");
    const auto shape = [&] {
        QStringList names;
        for (int i = 0; i < q->FieldDefs().Count(); ++i)
            names << q->FieldDefs().Items(i)->Name + QLatin1Char(':') + QString::number(int(q->FieldDefs().Items(i)->DataType));
        return names.join(QLatin1Char(',')).toStdString();
    };
    const auto named = [](const char* name, TFieldType type) { return QStringLiteral("%1:%2").arg(QString::fromLatin1(name)).arg(int(type)); };
    struct Step {
        const char* what;
        const char* change;
        QStringList expected;
    };
    const Step steps[] = {
        {"unchanged", "", {named("Line", ftString), named("Amount", ftFloat)}},
        {"a column added", "ALTER TABLE Log ADD COLUMN Shed INTEGER", {named("Line", ftString), named("Amount", ftFloat), named("Shed", ftInteger)}},
        {"a column of another type", "ALTER TABLE Log DROP COLUMN Shed;ALTER TABLE Log ADD COLUMN Shed TEXT(10)",
         {named("Line", ftString), named("Amount", ftFloat), named("Shed", ftString)}},
        {"a column dropped", "ALTER TABLE Log DROP COLUMN Amount", {named("Line", ftString), named("Shed", ftString)}},
    };
    for (const Step& step : steps) {
        for (const QString& sql : QString::fromLatin1(step.change).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            db->Connection()->ExecuteText(sql);
        q->Refresh();
        EXPECT_EQ(shape(), step.expected.join(QLatin1Char(',')).toStdString()) << step.what;
        EXPECT_EQ(q->FieldByName("Line"), line) << step.what;
        EXPECT_EQ(line->AsString(), "Fuel") << step.what;
    }
    q->Edit();
    q->FieldByName("Shed")->SetAsString("North");
    q->Post();
    EXPECT_EQ(Scalar("SELECT Shed FROM Log").toString(), "North");
    // Another text: its own columns, and its records written to its own table.
    q->SetSQLText("SELECT * FROM Farms ORDER BY FarmID");
    q->Open();
    q->Refresh();
    EXPECT_EQ(shape(), (named("FarmID", ftInteger) + QLatin1Char(',') + named("Farm", ftString)).toStdString());
    EXPECT_EQ(q->FindField("Line"), nullptr);
    q->Edit();
    q->FieldByName("Farm")->SetAsString("Homestead");
    q->Post();
    EXPECT_EQ(Scalar("SELECT Farm FROM Farms WHERE FarmID = 1").toString(), "Homestead");
}

// A column of no declared type keeps the type its first values gave it, and a refresh reads its new
// values into it as text, as they were at the opening.
TEST_F(DataSetTest, RefreshReadsAnUntypedColumnAsItsFirstValuesTypedIt)
{
    auto q = Query("SELECT Pdk, (SELECT MAX(Yield) FROM Crops) AS Best FROM Paddocks ORDER BY PdkID");
    q->Open();
    TField* best = q->FieldByName("Best");
    EXPECT_EQ(q->FieldDefs().Find("Best")->DataType, ftString); // every value Null
    EXPECT_TRUE(best->IsNull());
    for (const char* yield : {"2.5", "7", "12.25"}) {
        Native(QStringLiteral("INSERT INTO Crops (CropCode, Year, PdkID, Yield) VALUES ('W', '%1', 1, %1)").arg(QString::fromLatin1(yield)).toUtf8().constData());
        q->Refresh();
        EXPECT_EQ(q->FieldByName("Best"), best) << yield;
        EXPECT_EQ(q->FieldDefs().Find("Best")->DataType, ftString) << yield;
        EXPECT_EQ(best->AsFloat(), QString::fromLatin1(yield).toDouble()) << yield;
        EXPECT_EQ(q->RecordCount(), 4) << yield;
    }
}

TEST_F(DataSetTest, DatasetsTellWhetherTheirRecordsAreOutOfDate)
{
    auto pdks = Table("Paddocks");
    auto farms = Table("Farms");
    auto crops = Query("SELECT * FROM Crops", true);
    pdks->Open();
    farms->Open();
    crops->Open();
    EXPECT_FALSE(pdks->DataChangedSinceLoad());
    // Its own posts leave a table up to date; another table's posts do not touch it.
    pdks->Edit();
    pdks->FieldByName("Area")->SetAsFloat(1);
    pdks->Post();
    farms->AppendRecord({3, "Third"});
    EXPECT_FALSE(pdks->DataChangedSinceLoad());
    EXPECT_TRUE(crops->DataChangedSinceLoad()); // a query can read any table: every change counts
    crops->Refresh();
    EXPECT_FALSE(crops->DataChangedSinceLoad());
    const auto otherProgram = [&](const char* sql) {
        if (OnServer()) {
            TestSupport::OtherConnection(file)->ExecuteText(QString::fromUtf8(sql));
            return;
        }
        sqlite3* raw = nullptr;
        sqlite3_open(file.toUtf8().constData(), &raw);
        sqlite3_exec(raw, sql, nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a statement of the connection", [&] { db->Execute("UPDATE Paddocks SET Area = 2 WHERE PdkID = 1"); }},
        {"another dataset", [&] {
             auto other = Table("Paddocks");
             other->Open();
             other->Delete();
         }},
        {"the table emptied at once", [&] { Native("DELETE FROM Paddocks"); }},
        {"another program", [&] { otherProgram("INSERT INTO Paddocks (Pdk) VALUES ('Elsewhere')"); }},
        {"a rolled-back transaction", [&] {
             db->StartTransaction();
             db->Execute("INSERT INTO Paddocks (Pdk) VALUES ('Gone')");
             pdks->Refresh(); // reads the row of the running transaction
             db->Rollback();
         }},
    };
    for (const Case& c : cases) {
        pdks->Refresh();
        ASSERT_FALSE(pdks->DataChangedSinceLoad()) << c.what;
        c.change();
        EXPECT_TRUE(pdks->DataChangedSinceLoad()) << c.what;
    }
    // Another program's commit to one table: the tables of it and the queries (which may read any
    // table) read again; on the server, which tells which table changed, another table's records stay;
    // a database file tells only that something changed.
    pdks->Refresh();
    farms->Refresh();
    crops->Refresh();
    otherProgram("INSERT INTO Farms (FarmID, Farm) VALUES (9, 'Elsewhere')");
    EXPECT_TRUE(farms->DataChangedSinceLoad());
    EXPECT_TRUE(crops->DataChangedSinceLoad());
    EXPECT_EQ(pdks->DataChangedSinceLoad(), !OnServer());
    pdks->Refresh();
    farms->Refresh();
    otherProgram("INSERT INTO Paddocks (Pdk) VALUES ('Later')");
    EXPECT_TRUE(pdks->DataChangedSinceLoad());
    EXPECT_EQ(farms->DataChangedSinceLoad(), !OnServer());
}

// On the server, checks in a burst (a form reading its settings) ask the server once and take what it
// sends of its own accord after that; another program's commit is still seen while the checks go on,
// and a commit of another connection of the process is seen by the next check, while that
// connection's reads cost no question.
TEST_F(DataSetTest, ABurstOfChecksAsksTheServerOnceAndStillSeesOtherCommits)
{
    if (!OnServer())
        GTEST_SKIP() << "the server's notifications";
    TDbConnection& mine = *db->Connection();
    const auto asks = [] { return DbReadCounts().ChangeAsks; };

    const qint64 before = asks();
    QElapsedTimer burst;
    burst.start();
    qint64 count = mine.ExternalChangeCount();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(mine.ExternalChangeCount(), count);
    const qint64 asked = asks() - before;
    EXPECT_GE(asked, 1) << "the first check asks";
    EXPECT_LE(asked, 1 + burst.elapsed() / 10) << "one question each 10 ms of the burst at most";

    // Another program commits while this one keeps checking.
    TestSupport::OtherProgram other([this](TestSupport::OtherProgram& me) {
        me.WaitForWord();
        TDbConnectParams p;
        p.Database = file;
        p.Options << QStringLiteral("Shared=0");
        PostgresEngine().Connect(p)->Execute(QStringLiteral("INSERT INTO Paddocks (Pdk) VALUES ('Elsewhere')"));
        return 0;
    });
    count = mine.ExternalChangeCount();
    ASSERT_EQ(other.Finish(), 0);
    QElapsedTimer waited;
    waited.start();
    while (mine.ExternalChangeCount() == count && waited.elapsed() < 10000)
        QThread::usleep(200);
    EXPECT_NE(mine.ExternalChangeCount(), count) << "another program's commit is seen";

    // Another connection of this process: each of its commits is seen by the very next check (its
    // notification to this session may still be on its way: some of the rounds would miss it).
    TDbConnectionPtr second = TestSupport::OtherConnection(file);
    for (int round = 0; round < 50; ++round) {
        count = mine.ExternalChangeCount();
        second->Execute(QStringLiteral("INSERT INTO Paddocks (Pdk) VALUES ('Next door')"));
        EXPECT_NE(mine.ExternalChangeCount(), count) << "the commit of the process's other connection, round " << round;
    }

    // Its reads commit nothing: checks between them still ask once a burst.
    const qint64 beforeReads = asks();
    burst.restart();
    for (int i = 0; i < 20; ++i) {
        TDbStatementPtr read = second->Prepare(QStringLiteral("SELECT Pdk FROM Paddocks"));
        EXPECT_TRUE(read->Step());
        mine.ExternalChangeCount();
    }
    EXPECT_LE(asks() - beforeReads, 1 + burst.elapsed() / 10) << "the other connection's reads";
}

TEST_F(DataSetTest, TablesOrderByTheirIndexAndFindKeys)
{
    auto t = Table("Paddocks");
    t->SetIndexFieldNames("Pdk");
    t->Open();
    EXPECT_EQ(Column(*t, "Pdk"), QStringList({"East", "North", "South", "West"}));
    EXPECT_TRUE(t->FindKey({"south"}));
    EXPECT_EQ(t->FieldByName("PdkID")->AsInteger(), 2);
    EXPECT_FALSE(t->FindKey({"Nowhere"}));
    t->FindNearest({"O"});
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "South");
    t->SetRange({"E"}, {"O"});
    EXPECT_EQ(Column(*t, "Pdk"), QStringList({"East", "North"}));
    t->CancelRange();
    EXPECT_EQ(t->RecordCount(), 4);
    t->SetIndexFieldNames("Area");
    EXPECT_EQ(Column(*t, "Pdk"), QStringList({"East", "West", "North", "South"}));
    // A posted record takes its place in the index order and stays the current record.
    t->Append();
    t->FieldByName("Pdk")->SetAsString("Middle");
    t->FieldByName("Area")->SetAsFloat(8);
    t->Post();
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "Middle");
    t->First();
    t->Edit();
    t->FieldByName("Area")->SetAsFloat(100);
    t->Post();
    EXPECT_EQ(t->RecNo(), 5);
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "East");
    EXPECT_EQ(Column(*t, "Pdk"), QStringList({"West", "Middle", "North", "South", "East"}));
    // Many records posted out of order, one of them deleted before the order is looked at: every
    // look at the records finds them in order, the current one still current.
    for (const double area : {50.0, 3.0, 30.0, 1.0, 9.5, 60.0, 2.0, 8.5, 40.0, 0.5}) {
        t->Append();
        t->FieldByName("Pdk")->SetAsString(QStringLiteral("A%1").arg(area));
        t->FieldByName("Area")->SetAsFloat(area);
        t->Post();
    }
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "A0.5");
    t->Delete(); // A0.5 goes; the next record in order becomes current
    t->Append();
    t->FieldByName("Pdk")->SetAsString("A7");
    t->FieldByName("Area")->SetAsFloat(7);
    t->Post();
    EXPECT_EQ(t->RecNo(), 5);
    QStringList areas;
    for (int row = 0; row < t->RowCount(); ++row)
        areas << t->RowValue(row, t->FieldByName("Area")).toString();
    EXPECT_EQ(areas, QStringList({"1", "2", "3", "7", "7", "8", "8.5", "9.5", "10.5", "20", "30", "40", "50", "60", "100"}));
    EXPECT_EQ(t->FieldByName("Pdk")->AsString(), "A7"); // after West's 7: posted after it

    auto farms = Table("Farms");
    farms->SetIndexName("FarmName");
    farms->Open();
    EXPECT_EQ(Column(*farms, "Farm"), QStringList({"Hill", "Home"}));
    TStringList names;
    farms->GetIndexNames(names);
    EXPECT_TRUE(names.IndexOf("FarmName") >= 0);
    EXPECT_TRUE(names.IndexOf("PrimaryKey") >= 0);
}

TEST_F(DataSetTest, TableAndFieldNamesOfTheDatabase)
{
    TStringList tables;
    db->GetTableNames(tables);
    EXPECT_EQ(tables.CommaText(), "Crops,Farms,Log,Paddocks");
    TStringList fields;
    db->GetFieldNames("Farms", fields);
    EXPECT_EQ(fields.CommaText(), "FarmID,Farm");
    TStringList viaSession;
    Session()->GetTableNames("TestDB", "P*", false, false, viaSession);
    EXPECT_EQ(viaSession.CommaText(), "Paddocks");
    auto missing = Table("NoSuchTable");
    EXPECT_FALSE(missing->Exists());
    EXPECT_THROW(missing->Open(), EDBEngineError);
}

TEST_F(DataSetTest, CreateEmptyAndDeleteTables)
{
    auto t = Table("Work");
    t->FieldDefs().Add("ID", ftAutoInc);
    t->FieldDefs().Add("Name", ftString, 15, true);
    t->FieldDefs().Add("When", ftDateTime);
    t->FieldDefs().Add("Done", ftBoolean);
    t->IndexDefs().Add("", "ID", ixPrimary);
    t->IndexDefs().Add("WorkName", "Name", ixUnique);
    t->CreateTable();
    EXPECT_TRUE(t->Exists());
    t->Open();
    EXPECT_EQ(t->FieldByName("ID")->DataType(), ftAutoInc);
    EXPECT_EQ(t->FieldByName("Name")->Size(), 15);
    t->AppendRecord({Variant(), "a", Variant(), true});
    t->AppendRecord({Variant(), "b", Variant(), false});
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 2);
    t->EmptyTable();
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Work").toInt(), 0);
    t->AppendRecord({Variant(), "c"});
    t->Close();
    // Creating it again replaces it, rows and all.
    t->FieldDefs().Clear();
    t->IndexDefs().Clear();
    t->FieldDefs().Add("Code", ftString, 5);
    t->CreateTable();
    t->Open();
    EXPECT_EQ(t->FieldCount(), 1);
    EXPECT_EQ(t->RecordCount(), 0);
    t->Close();
    t->DeleteTable();
    EXPECT_FALSE(t->Exists());
}

TEST_F(DataSetTest, IndexesAddedAndRemovedByTheirNamesWithinTheirTable)
{
    auto crops = Table("Crops");
    auto pdks = Table("Paddocks");
    crops->AddIndex("ixYear", "Year;PdkID", ixUnique, "PdkID");
    pdks->AddIndex("ixYear", "Area", ixDescending); // the same name on another table
    crops->UpdateIndexDefs();
    const TIndexDef* def = crops->IndexDefs().Find("ixYear");
    EXPECT_EQ(def->Fields, "Year;PdkID");
    EXPECT_EQ(def->DescFields, "PdkID");
    EXPECT_TRUE(def->Options & ixUnique);
    pdks->UpdateIndexDefs();
    EXPECT_TRUE(pdks->IndexDefs().Find("ixYear")->Options & ixDescending);
    pdks->SetIndexName("ixYear");
    pdks->Open();
    EXPECT_EQ(Column(*pdks, "Pdk"), QStringList({"South", "North", "West", "East"}));
    pdks->Close();
    // The key stays: adding it again or removing it changes nothing.
    crops->AddIndex("PrimaryKey", "CropCode;Year;PdkID", ixPrimary);
    crops->DeleteIndex("PrimaryKey");
    crops->DeleteIndex("ixYear");
    crops->UpdateIndexDefs();
    EXPECT_LT(crops->IndexDefs().IndexOf("ixYear"), 0);
    const auto indexNames = [&](const char* table) {
        QStringList names;
        for (const TDbIndexInfo& i : db->Connection()->TableIndexes(QString::fromLatin1(table)))
            names << i.Name;
        return names;
    };
    EXPECT_FALSE(indexNames("Crops").contains("ixYear", Qt::CaseInsensitive));
    EXPECT_TRUE(indexNames("Paddocks").contains("ixYear", Qt::CaseInsensitive));
    EXPECT_THROW(crops->DeleteIndex("ixYear"), EDBEngineError);
}

TEST_F(DataSetTest, SixtyFourBitValuesAreKept)
{
    Native("CREATE TABLE Big (ID INTEGER PRIMARY KEY, Amount BIGINT); INSERT INTO Big VALUES (1, 5000000000)");
    auto t = Table("Big");
    t->Open();
    EXPECT_EQ(t->FieldByName("Amount")->DataType(), ftLargeint);
    EXPECT_EQ(t->FieldByName("Amount")->AsLargeInt(), 5000000000LL);
    EXPECT_EQ(t->FieldByName("Amount")->AsString(), "5000000000");
    EXPECT_THROW(t->FieldByName("Amount")->AsInteger(), ERangeError);
}

// A table dropped and made again with other columns is read with its new columns by the same text.
TEST_F(DataSetTest, ATableMadeAgainIsReadWithItsNewColumns)
{
    const struct {
        const char* Create;
        const char* Insert;
        const char* Names;
        const char* Row;
    } shapes[] = {
        {"CREATE TABLE Shape (A TEXT(10), B TEXT(10))", "INSERT INTO Shape VALUES ('a', 'b')", "A,B", "a|b"},
        {"CREATE TABLE Shape (A TEXT(10), C TEXT(10), D TEXT(10))", "INSERT INTO Shape VALUES ('a', 'c', 'd')", "A,C,D", "a|c|d"},
        {"CREATE TABLE Shape (E DOUBLE)", "INSERT INTO Shape VALUES (2.5)", "E", "2.5"},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.Create);
        try {
            db->Connection()->ExecuteText(QStringLiteral("DROP TABLE Shape"));
        } catch (const std::exception&) {
        }
        db->Connection()->ExecuteText(QString::fromUtf8(s.Create));
        db->Connection()->ExecuteText(QString::fromUtf8(s.Insert));
        auto q = Query(QStringLiteral("SELECT * FROM Shape"));
        q->Open();
        TStringList names;
        q->GetFieldNames(names);
        EXPECT_EQ(names.CommaText(), QString::fromUtf8(s.Names));
        QStringList cells;
        for (int i = 0; i < q->FieldCount(); ++i)
            cells << q->Fields().Fields(i)->AsString();
        EXPECT_EQ(cells.join(QLatin1Char('|')), QString::fromUtf8(s.Row));
    }
}
