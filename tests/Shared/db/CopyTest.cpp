// Copying tables and records, and snapshots of a selection put back in one transaction.

#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/SystemInfo.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

// One list serves the inserts in SetUp and the selects on both the source and its copy, so that
// row texts from two databases can be compared column by column. Each row literal in SetUp must
// give its 16 values in this order.
const QString ChemColumns = QStringLiteral("AutoRecID, ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, Applied, Target, "
                                           "URI, GUID, RemoteGUID, dbPostDate, dbPostUser, Rate");

// Each test starts from the same three ChemRecs rows and refers to them by AutoRecID. Rows 1 and 2
// share JobNo 1, the selection most tests copy or restore; row 3 has JobNo 2 and shows whether
// rows outside that selection are left alone.
class CopyTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // Row 1 fills every column, row 2 is mostly NULL but has Applied False, and row 3 has a
        // NULL Applied, a small negative Area, a zero Rate and both kinds of quote. A copy that
        // confuses NULL with False, zero or empty text therefore shows up.
        const char* rows[] = {
            "1, 1, 1, #3/5/2012#, '2012', 10, '#', 12.5, True, 'Rye grass', '41000.1', '{A}', '{R1}', #3/5/2012 10:30:00#, 'amy', 1.25",
            "2, 1, 1, NULL, '2012', 11, 'A', NULL, False, NULL, NULL, '{B}', NULL, NULL, NULL, NULL",
            "3, 1, 2, #1/31/2011#, NULL, NULL, NULL, -0.001, NULL, 'Bob''s \"weed\"', '41000.3', NULL, NULL, NULL, 'bob', 0",
        };
        for (const char* row : rows)
            Exec(QStringLiteral("INSERT INTO ChemRecs (%1) VALUES (%2)").arg(ChemColumns, QString::fromUtf8(row)));
    }
    // The argument is a whole clause, including the word WHERE; left empty, it gives all rows. The
    // fixed order lets two results be compared as plain lists.
    QStringList ChemRows(const QString& where = QString())
    {
        return Rows(QStringLiteral("SELECT %1 FROM ChemRecs %2 ORDER BY AutoRecID").arg(ChemColumns, where));
    }
};

} // namespace

TEST_F(CopyTest, ACopiedTableKeepsEveryValueNullsIncluded)
{
    auto source = OpenQuery(QStringLiteral("SELECT %1 FROM ChemRecs ORDER BY AutoRecID").arg(ChemColumns));
    // Handing over a closed source makes CopyTable open it itself, and it has to be closed again
    // afterwards. The second half of the test passes the source open and expects it to stay open.
    source->Close();
    CopyTable(source.get(), QStringLiteral("ChemCopy"), TTavAlias::TAVWork);
    EXPECT_FALSE(source->Active()) << "the source is left as it was";
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    const QStringList copied = Rows(QStringLiteral("SELECT %1 FROM ChemCopy ORDER BY AutoRecID").arg(ChemColumns), TavWorkDBName);
    EXPECT_EQ(copied, ChemRows());
    ASSERT_EQ(copied.size(), 3);
    // Only row 2 lacks both values. Had a NULL been written as 0 or as a zero date, the count
    // would be 0 instead of 1.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Count(*) FROM ChemCopy WHERE Area IS NULL AND TheDate IS NULL"), TavWorkDBName),
              QStringList{QStringLiteral("1")});
    // The types stay: dates compare as dates, Booleans as Booleans.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ChemCopy WHERE TheDate < #1/1/2012# AND Applied IS NULL"), TavWorkDBName).toInt(), 1);
    // Only row 1 counts: row 2 holds False and row 3 holds NULL, which must not turn into True.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ChemCopy WHERE Applied = True"), TavWorkDBName).toInt(), 1);

    // A copy onto an existing table replaces it, in the current dataset too.
    source->Open();
    // The source is closed and reopened after this so that it reads the two rows left. The work
    // copy still holds three, so a count of 2 below proves replacement; appending would give 5.
    Exec(QStringLiteral("DELETE FROM ChemRecs WHERE AutoRecID = 3"));
    source->Close();
    source->Open();
    CopyTable(source.get(), QStringLiteral("ChemCopy"), TTavAlias::TAVWork);
    // Here the copy goes into the database the source itself is reading from, while the source is
    // open.
    CopyTable(source.get(), QStringLiteral("ChemCopy"), TTavAlias::TAV);
    EXPECT_TRUE(source->Active());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ChemCopy"), TavWorkDBName).toInt(), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT %1 FROM ChemCopy ORDER BY AutoRecID").arg(ChemColumns)), ChemRows());

    // Another database gives an error, shown.
    CopyTable(source.get(), QStringLiteral("ChemCopy"), TTavAlias::Mapping);
    // The failure reaches the user as one message and is not thrown to the caller.
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("dbUtil.CopyTable() Failed")));
}

TEST_F(CopyTest, ACopyOfADatasetWithCalculatedFieldsHoldsItsData)
{
    // A dataset of a form: some of the table's fields, and one calculated from them.
    TkxTable source;
    source.SetDatabaseName(TavLocalDBName);
    source.SetTableName(QStringLiteral("ChemRecs"));
    // The fields are made by hand and attached before Open, so the dataset has these three instead
    // of one for each table column.
    auto* id = new TIntegerField(&source);
    id->SetFieldName(QStringLiteral("AutoRecID"));
    id->SetDataSet(&source);
    auto* area = new TFloatField(&source);
    area->SetFieldName(QStringLiteral("Area"));
    area->SetDataSet(&source);
    auto* doubled = new TFloatField(&source);
    doubled->SetFieldName(QStringLiteral("Doubled"));
    doubled->SetFieldKind(fkCalculated);
    doubled->SetDataSet(&source);
    // The handler is set before Open so that it is in place when the first record is read.
    source.OnCalcFields = [](TDataSet* ds) { ds->FieldByName("Doubled")->SetAsFloat(ds->FieldByName("Area")->AsFloat() * 2); };
    source.Open();

    CopyTable(&source, QStringLiteral("ChemCopy"), TTavAlias::TAVWork);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT AutoRecID, Area FROM ChemCopy ORDER BY AutoRecID"), TavWorkDBName),
              (QStringList{QStringLiteral("1|12.5"), QStringLiteral("2|NULL"), QStringLiteral("3|-0.001")}));
    EXPECT_TRUE(source.Active());
}

TEST_F(CopyTest, AnInMemoryTableIsCopiedToo)
{
    // The individual-animal browser builds its rows in memory and shows a copy in the work database.
    TMemTable built;
    // The field definitions must be complete before CreateTable builds the table from them, and
    // only then can it be opened and appended to.
    built.FieldDefs().Add(QStringLiteral("VisualID"), ftString, 20);
    built.FieldDefs().Add(QStringLiteral("Weight"), ftFloat);
    built.FieldDefs().Add(QStringLiteral("Born"), ftDateTime);
    built.FieldDefs().Add(QStringLiteral("Sold"), ftBoolean);
    built.CreateTable();
    built.Open();
    for (int i = 0; i < 2; ++i) {
        built.Append();
        built.FieldByName("VisualID")->SetAsString(i ? QStringLiteral("B'2") : QStringLiteral("A1"));
        // Only the first animal gets a weight, birth date and sold flag. The second leaves them
        // unset, and they must arrive as NULL, not as 0 or False.
        if (!i) {
            built.FieldByName("Weight")->SetAsFloat(412.5);
            built.FieldByName("Born")->SetAsDateTime(EncodeDate(2010, 9, 1));
            built.FieldByName("Sold")->SetAsBoolean(true);
        }
        built.Post();
    }
    CopyTable(&built, QStringLiteral("SA_Browse"), TTavAlias::TAVWork);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, Weight, Sold FROM SA_Browse ORDER BY VisualID"), TavWorkDBName),
              (QStringList{QStringLiteral("A1|412.5|True"), QStringLiteral("B'2|NULL|NULL")}));
    // Born is compared with a date literal, which shows that it was stored as a date. The literal
    // is month first, so #9/1/2010# is the 1 September set above.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM SA_Browse WHERE Born = #9/1/2010#"), TavWorkDBName).toInt(), 1);
}

TEST_F(CopyTest, CopiedRecordsGetNewGuidsAndPostStamps)
{
    EditionFlags.RemoteMode = 0;
    const TDateTime before = Now();
    // The last argument names fields to leave empty. Its stray spaces and lower-case "uri" show
    // that names are trimmed and matched without regard to case. Row 1 proves the effect, as it
    // has both a URI and a Target to lose.
    CopyRecords(QString(), QStringLiteral("SELECT * FROM ChemRecs WHERE JobNo = 1 ORDER BY AutoRecID"), 0, QString(),
                QStringLiteral("SELECT * FROM ChemRecs"), 0, QStringLiteral(" uri , Target"));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    const QStringList copies =
        Rows(QStringLiteral("SELECT JobNo, PdkID, Area, Target, URI, RemoteGUID, dbPostUser FROM ChemRecs WHERE AutoRecID > 3 ORDER BY AutoRecID"));
    const QString user = GetWindowsUserName();
    // The two copies take the next counter values, 4 and 5. RemoteGUID {R1} is carried over in
    // this mode, while the post user 'amy' gives way to the current Windows user.
    EXPECT_EQ(copies, (QStringList{QStringLiteral("1|10|12.5|NULL|NULL|{R1}|") + user, QStringLiteral("1|11|NULL|NULL|NULL|NULL|") + user}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ChemRecs WHERE GUID IN ('{A}', '{B}')")).toInt(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(DISTINCT GUID) FROM ChemRecs WHERE AutoRecID > 3 AND GUID LIKE '{%}'")).toInt(), 2);
    // Dates count in days, so the 1e-6 allows about 0.09 seconds for rounding in the stored value.
    // Min covers both copies, so neither may keep the 2012 stamp of its source.
    EXPECT_GE(Scalar(QStringLiteral("SELECT Min(dbPostDate) FROM ChemRecs WHERE AutoRecID > 3")).toDouble(), before - 1e-6);

    // At a remote site the remote GUID is new as well.
    EditionFlags.RemoteMode = RemoteModeRemote;
    CopyRecords(QString(), QStringLiteral("SELECT * FROM ChemRecs WHERE AutoRecID = 1"), 0, TavLocalDBName,
                QStringLiteral("SELECT * FROM ChemRecs"), 0, QString());
    // The flags are global, so the mode is put back before the later copies run.
    EditionFlags.RemoteMode = 0;
    const QString remote = Scalar(QStringLiteral("SELECT RemoteGUID FROM ChemRecs WHERE AutoRecID = 6")).toString();
    EXPECT_NE(remote, QStringLiteral("{R1}"));
    // A GUID as text has 36 characters, plus the two braces.
    EXPECT_EQ(remote.size(), 38);

    // An empty source changes nothing; an unknown database is shown.
    const int count = Scalar(QStringLiteral("SELECT Count(*) FROM ChemRecs")).toInt();
    // The unknown name is on the destination side, yet no message appears: without a source row
    // the bad destination is never reported.
    CopyRecords(QString(), QStringLiteral("SELECT * FROM ChemRecs WHERE JobNo = 99"), 0, QStringLiteral("NoSuchDatabase"),
                QStringLiteral("SELECT * FROM ChemRecs"), 0, QString());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ChemRecs")).toInt(), count);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    CopyRecords(QStringLiteral("NoSuchDatabase"), QStringLiteral("SELECT * FROM ChemRecs"), 0, QString(), QStringLiteral("ChemRecs"), 0,
                QString());
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("Unsupported Database Name \"NoSuchDatabase\"")));
}

TEST_F(CopyTest, SnapshotsPutASelectionBackAsItWas)
{
    const QStringList before = ChemRows();
    // A snapshot without a value means "never taken" and restores nothing. One holding an empty
    // list means "there were no rows", and restoring it deletes whatever the selection holds by
    // then.
    TDatasetSnapshot snapshot;
    // A snapshot never taken changes nothing, not even the selection.
    RestoreDatasetSnapshot(snapshot, TTavAlias::TAV, QStringLiteral("ChemRecs"), QStringLiteral("JobNo = :J"), {{"J", 1}});
    EXPECT_EQ(ChemRows(), before);

    TakeDatasetSnapshot(snapshot, TTavAlias::TAV, QStringLiteral("ChemRecs"), QStringLiteral("JobNo = :J"), {{"J", 1}});
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->size(), 2u);
    Exec(QStringLiteral("UPDATE ChemRecs SET Rate = 99, Target = NULL WHERE AutoRecID = 1"));
    Exec(QStringLiteral("DELETE FROM ChemRecs WHERE AutoRecID = 2"));
    // This row falls within JobNo 1 but is not in the snapshot, so the restore has to remove it as
    // well as bring back rows 1 and 2 under their old AutoRecIDs.
    Exec(QStringLiteral("INSERT INTO ChemRecs (AutoRecID, JobNo) VALUES (10, 1)"));
    RestoreDatasetSnapshot(snapshot, TTavAlias::TAV, QStringLiteral("ChemRecs"), QStringLiteral("JobNo = :J"), {{"J", 1}});
    EXPECT_EQ(ChemRows(), before);

    // A restore that fails half way leaves the selection as it was before the restore.
    Exec(QStringLiteral("UPDATE ChemRecs SET Rate = 7 WHERE AutoRecID = 1"));
    // Moving row 2 to job 5 takes it out of the selection, so the restore's delete does not remove
    // it. Putting back the saved row then collides with the AutoRecID 2 still in the table, after
    // row 1 has already been deleted.
    Exec(QStringLiteral("UPDATE ChemRecs SET JobNo = 5 WHERE AutoRecID = 2"));
    const QStringList beforeFailure = ChemRows();
    EXPECT_THROW(RestoreDatasetSnapshot(snapshot, TTavAlias::TAV, QStringLiteral("ChemRecs"), QStringLiteral("JobNo = :J"), {{"J", 1}}),
                 EDatabaseError);
    EXPECT_EQ(ChemRows(), beforeFailure);
    // The failed restore must end its own transaction; one left open would swallow the caller's
    // later writes.
    EXPECT_FALSE(TavDatabase->InTransaction());

    // A selection without rows restores to an empty selection.
    TDatasetSnapshot empty;
    TakeDatasetSnapshot(empty, TTavAlias::TAVWork, QStringLiteral("ChemRecsWork"), QStringLiteral("JobNo = 1"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    Exec(QStringLiteral("INSERT INTO ChemRecsWork (JobNo, Area, ConID) VALUES (1, 2.5, 4)"), TavWorkDBName);
    RestoreDatasetSnapshot(empty, TTavAlias::TAVWork, QStringLiteral("ChemRecsWork"), QStringLiteral("JobNo = 1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ChemRecsWork"), TavWorkDBName).toInt(), 0);

    // Unlike CopyTable, taking a snapshot of an unsupported database throws, so a caller cannot
    // carry on believing it has one.
    EXPECT_THROW(TakeDatasetSnapshot(snapshot, TTavAlias::Mapping, QStringLiteral("ChemRecs"), QString()), EDatabaseError);
}

TEST_F(CopyTest, RecordValuesAndFieldSetters)
{
    auto source = OpenQuery(QStringLiteral("SELECT * FROM ChemRecs WHERE AutoRecID = 1"));
    auto dest = OpenQuery(QStringLiteral("SELECT * FROM ChemRecs"), ooLive);
    // The destination must be in a new record before values are copied, because CopyRecordValues
    // only fills fields and leaves the Post to the caller.
    dest->Append();
    CopyRecordValues(source.get(), dest.get(), QStringLiteral("Rate"));
    EXPECT_TRUE(dest->FieldByName("AutoRecID")->IsNull()) << "the counter is never copied";
    // The source has 1.25 here, so NULL shows that the excluded field was skipped.
    EXPECT_TRUE(dest->FieldByName("Rate")->IsNull());
    EXPECT_EQ(dest->FieldByName("Target")->AsString(), QStringLiteral("Rye grass"));
    EXPECT_NE(dest->FieldByName("GUID")->AsString(), QStringLiteral("{A}"));
    SetFieldIfExists(dest.get(), QStringLiteral("Rate"), 3.5);
    // A name the dataset lacks is passed over without an error.
    SetFieldIfExists(dest.get(), QStringLiteral("NoSuchField"), 3.5);
    EXPECT_DOUBLE_EQ(dest->FieldByName("Rate")->AsFloat(), 3.5);
    TField* pdk = dest->FieldByName("PdkID");
    pdk->SetReadOnly(true);
    // The value gets past the read-only flag, and the flag is set again afterwards, as the two
    // checks below require.
    SetReadOnlyFieldValue(pdk, 77, nullptr);
    EXPECT_EQ(pdk->AsInteger(), 77);
    EXPECT_TRUE(pdk->ReadOnly());
    dest->Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ChemRecs WHERE PdkID = 77 AND Rate = 3.5")).toInt(), 1);

    TMemTable mem;
    // The memory table has no field definitions of its own; it takes them from the query, even
    // when the query returns no rows.
    LoadMemTableFromWorkSQL(&mem, QStringLiteral("SELECT * FROM ChemRecsWork"));
    EXPECT_TRUE(mem.Active());
    EXPECT_NE(mem.FindField("JobNo"), nullptr);
    EXPECT_EQ(mem.RecordCount(), 0);
}
