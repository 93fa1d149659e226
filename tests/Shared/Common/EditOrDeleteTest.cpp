// The edit/delete log and record URIs on a client dataset built from the schema file: every edit and
// delete of a keyed record made through the program's datasets leaves its row.

#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Checks which EditDelete rows are left when records change through datasets, through the log's
// own BySQL calls and through the bulk deletes, and how record URIs are made and stamped. A
// dataset takes part once AttachEditDeleteLog has been called on it; its log row is then written
// when it posts or deletes. SetUp registers the key fields and turns the setting on before a test
// first asks for the log, because the log reads the setting when it is made. The tests compare
// Log() with rows of the form table, old keys, new keys, E or D, old URI and new URI, joined by
// bars.
class EditOrDeleteTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // The first flag marks a key field, and only those appear in the logged key values.
        // FPYStats has two, and though Year is registered before PdkID its keys are logged as
        // "10;2012".
        RegisterField(QStringLiteral("Farms"), QStringLiteral("FarmID"), true, true);
        RegisterField(QStringLiteral("Farms"), QStringLiteral("Farm"), false, false);
        RegisterField(QStringLiteral("FPYStats"), QStringLiteral("Year"), true, false);
        RegisterField(QStringLiteral("FPYStats"), QStringLiteral("PdkID"), true, true);
        RegisterField(QStringLiteral("CMonRecs"), QStringLiteral("AutoRecID"), true, true);
        // River has no URI on purpose: its log rows must end in two empty parts.
        for (const char* row : {"1, 'Home', 'u1'", "2, 'Hill', 'u2'", "3, 'River', NULL"})
            Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm, URI) VALUES (%1)").arg(QString::fromUtf8(row)));
        SetConfigBoolean(clDataset, QStringLiteral("RecordEditsDeletes"), true);
    }
    // There is no ORDER BY, so callers compare the rows in the order they come back; a test that
    // cannot rely on that order sorts the list itself.
    QStringList Log()
    {
        return Rows(QStringLiteral("SELECT TableName, OldKeyValues, NewKeyValues, EditOrDelete, URIField, NewURiField FROM EditDelete"));
    }
    std::unique_ptr<TTable> FarmsTable()
    {
        auto t = std::make_unique<TTable>();
        t->SetDatabaseName(TavLocalDBName);
        t->SetTableName(QStringLiteral("Farms"));
        // Attached before opening, and with an empty name: a TTable already carries its table
        // name, whereas a live query is given one or is recognised by its component name.
        AttachEditDeleteLog(t.get(), QString());
        t->Open();
        return t;
    }
};

} // namespace

TEST_F(EditOrDeleteTest, EveryEditAndDeleteThroughADatasetIsLogged)
{
    // Stops the test at once if the setting did not reach the log, since otherwise each row below
    // would simply be missing.
    ASSERT_TRUE(GetEditOrDelete()->Enabled());
    auto farms = FarmsTable();
    ASSERT_TRUE(farms->Locate(QStringLiteral("FarmID"), 1));
    farms->Edit();
    farms->FieldByName("Farm")->SetAsString(QStringLiteral("Homestead"));
    farms->Post();
    ASSERT_TRUE(farms->Locate(QStringLiteral("FarmID"), 2));
    farms->Edit();
    // Key and URI change in one edit, so the row must hold both states: old key 2 with u2, new key
    // 20 with u20.
    farms->FieldByName("FarmID")->SetAsInteger(20);
    farms->FieldByName("URI")->SetAsString(QStringLiteral("u20"));
    farms->Post();
    // A new record leaves an edit row whose old keys and URI are its new ones.
    farms->Append();
    farms->FieldByName("FarmID")->SetAsInteger(4);
    farms->FieldByName("Farm")->SetAsString(QStringLiteral("New"));
    farms->Post();
    ASSERT_TRUE(farms->Locate(QStringLiteral("FarmID"), 3));
    farms->Delete();
    // The record is looked up again because the delete moved the cursor away from it.
    ASSERT_TRUE(farms->Locate(QStringLiteral("FarmID"), 4));
    farms->Edit();
    farms->FieldByName("Farm")->SetAsString(QStringLiteral("Newer"));
    farms->Post();

    EXPECT_EQ(Log(), (QStringList{
                         QStringLiteral("Farms|1|1|E|u1|u1"),
                         QStringLiteral("Farms|2|20|E|u2|u20"),
                         QStringLiteral("Farms|4|4|E||"),
                         QStringLiteral("Farms|3|3|D||"),
                         QStringLiteral("Farms|4|4|E||"),
                     }));
}

// A record inserted, then edited, then deleted leaves three rows, from which the data exchange sends
// the new record, its change and its removal; the insert is logged even when another table was the
// last one logged, through a table or a live query.
TEST_F(EditOrDeleteTest, InsertEditAndDeleteLeaveThreeRows)
{
    Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year], URI) VALUES (10, '2012', 's1')"));
    struct Case { const char* name; bool table; };
    for (const Case c : {Case{"table", true}, Case{"live query", false}}) {
        // Both passes expect the same four rows, so the log is emptied first. Farms needs no
        // clearing, as each pass deletes the record it added.
        Exec(QStringLiteral("DELETE FROM EditDelete"));
        GetEditOrDelete()->LogEditBySQL(QStringLiteral("FPYStats"), QStringLiteral("SELECT * FROM FPYStats"));
        std::unique_ptr<TDataSet> farms;
        if (c.table) {
            farms = FarmsTable();
        } else {
            farms = OpenQuery(QStringLiteral("SELECT * FROM Farms"), ooLive);
            // The query is told its table here; FarmsTable() has already attached its own dataset.
            AttachEditDeleteLog(farms.get(), QStringLiteral("Farms"));
        }
        farms->Append();
        farms->FieldByName("FarmID")->SetAsInteger(5);
        farms->FieldByName("Farm")->SetAsString(QStringLiteral("Creek"));
        farms->FieldByName("URI")->SetAsString(QStringLiteral("u5"));
        farms->Post();
        ASSERT_TRUE(farms->Locate(QStringLiteral("FarmID"), 5)) << c.name;
        farms->Edit();
        // Changing the key between insert and delete shows that each row takes the values of its
        // moment: 5 to 5, then 5 to 6, then 6 to 6.
        farms->FieldByName("FarmID")->SetAsInteger(6);
        farms->FieldByName("URI")->SetAsString(QStringLiteral("u6"));
        farms->Post();
        ASSERT_TRUE(farms->Locate(QStringLiteral("FarmID"), 6)) << c.name;
        farms->Delete();
        EXPECT_EQ(Log(), (QStringList{
                             QStringLiteral("FPYStats|10;2012|10;2012|E|s1|s1"),
                             QStringLiteral("Farms|5|5|E|u5|u5"),
                             QStringLiteral("Farms|5|6|E|u5|u6"),
                             QStringLiteral("Farms|6|6|D|u6|u6"),
                         }))
            << c.name;
    }
}

// Each dataset has to hold the old values of its own open edit. The farm's edit is begun first and
// posted last, so values kept in one shared place would be overwritten by the season's.
TEST_F(EditOrDeleteTest, RecordsOfSeveralTablesEditedAtOnceEachLeaveTheirRow)
{
    // A form edits a farm and, before posting it, one of its paddock seasons (a master and its detail).
    Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year], URI) VALUES (10, '2012', 's1')"));
    auto farms = FarmsTable();
    auto seasons = OpenQuery(QStringLiteral("SELECT * FROM FPYStats"), ooLive);
    AttachEditDeleteLog(seasons.get(), QStringLiteral("FPYStats"));
    ASSERT_TRUE(farms->Locate(QStringLiteral("FarmID"), 2));
    farms->Edit();
    farms->FieldByName("FarmID")->SetAsInteger(22);
    seasons->Edit();
    seasons->FieldByName("Year")->SetAsString(QStringLiteral("2013"));
    seasons->Post();
    farms->Post();

    // An edit given up leaves nothing behind for the next post of that dataset.
    seasons->Edit();
    seasons->FieldByName("Year")->SetAsString(QStringLiteral("2014"));
    seasons->Cancel();
    ASSERT_TRUE(farms->Locate(QStringLiteral("FarmID"), 1));
    farms->Edit();
    farms->FieldByName("Farm")->SetAsString(QStringLiteral("Homestead"));
    farms->Post();

    // The rows follow the order of the posts and not of the edits, so the season comes first. The
    // cancelled change to 2014 leaves no row.
    EXPECT_EQ(Log(), (QStringList{
                         QStringLiteral("FPYStats|10;2012|10;2013|E|s1|s1"),
                         QStringLiteral("Farms|2|22|E|u2|u2"),
                         QStringLiteral("Farms|1|1|E|u1|u1"),
                     }));
}

TEST_F(EditOrDeleteTest, QueriesNameTheirTableOrAreFoundByTheirComponentName)
{
    Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year]) VALUES (10, '2012')"));
    auto seasons = OpenQuery(QStringLiteral("SELECT * FROM FPYStats"), ooLive);
    AttachEditDeleteLog(seasons.get(), QStringLiteral("FPYStats"));
    seasons->Edit();
    // Seed is not a key field, so the old and new keys of this edit are equal.
    seasons->FieldByName("Seed")->SetAsFloat(1);
    seasons->Post();
    seasons->Delete();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM FPYStats")).toInt(), 0);
    // An empty key value adds no separator (a file's key may be empty; the server's may not).
    if (!OnServer()) {
        Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year]) VALUES (NULL, '5')"));
        // PdkID is null here, so the key is logged as "5" and not as ";5".
        GetEditOrDelete()->LogDeleteBySQL(QStringLiteral("FPYStats"), QStringLiteral("SELECT * FROM FPYStats"));
    }

    // The URI holds an apostrophe and double quotes, which must reach the log unchanged.
    Exec(QStringLiteral("INSERT INTO CMonRecs (AutoRecID, JobNo, URI) VALUES (7, 1, 'Bob''s \"mark\"')"));
    auto monitoring = OpenQuery(QStringLiteral("SELECT * FROM CMonRecs"), ooLive);
    // The table is not named at the attach call. The component name CObsRecs differs from the
    // table's, yet the row is logged under CMonRecs.
    monitoring->SetName(QStringLiteral("CObsRecs"));
    AttachEditDeleteLog(monitoring.get(), QString());
    monitoring->Delete();

    QStringList logged{
        // Key fields in name order.
        QStringLiteral("FPYStats|10;2012|10;2012|E||"),
        QStringLiteral("FPYStats|10;2012|10;2012|D||"),
        QStringLiteral("FPYStats|5|5|D||"),
        QStringLiteral("CMonRecs|7|7|D|Bob's \"mark\"|Bob's \"mark\""),
    };
    // The record with the empty key was not added on the server, so its expected row, the third,
    // is taken out.
    if (OnServer())
        logged.removeAt(2);
    EXPECT_EQ(Log(), logged);
}

TEST_F(EditOrDeleteTest, BulkStatementsLogEveryRecordTheyTouch)
{
    RegisterTables({QStringLiteral("Farms")});
    // This call only writes the log. Farm 2 keeps its key, which is why the delete below still
    // finds it and logs it as 2 and not as 12.
    GetEditOrDelete()->LogKeyChangeBySQL(QStringLiteral("Farms"), QStringLiteral("SELECT * FROM Farms WHERE FarmID = :F"),
                                          QStringLiteral("FarmID"), QStringLiteral("12"), {{"F", 2}});
    GetEditOrDelete()->LogEditBySQL(QStringLiteral("Farms"), QStringLiteral("SELECT * FROM Farms WHERE FarmID = 1"));
    // Takes farms 2 and 3 and logs one row for each, leaving farm 1 for the delete over every
    // table.
    DeleteRecords(QStringLiteral("Farms"), QStringLiteral("FarmID >= :F"), {{"F", 2}});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Farms")).toInt(), 1);
    DeleteFromAllTables(QStringLiteral("FarmID"), 1, {}, QStringLiteral("Test"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Farms")).toInt(), 0);
    // A failing SELECT logs nothing and reports nothing.
    GetEditOrDelete()->LogDeleteBySQL(QStringLiteral("Farms"), QStringLiteral("SELECT * FROM NoSuchTable"));

    QStringList log = Log();
    // Sorted so that the order in which the statements touch their records does not matter.
    // Capitals sort before small letters, so the row under "farms" comes last.
    log.sort();
    // The delete over every table names the tables as it lists them, in lower case.
    EXPECT_EQ(log, (QStringList{
                       QStringLiteral("Farms|1|1|E|u1|u1"),
                       QStringLiteral("Farms|2|12|E|u2|u2"),
                       QStringLiteral("Farms|2|2|D|u2|u2"),
                       QStringLiteral("Farms|3|3|D||"),
                       QStringLiteral("farms|1|1|D|u1|u1"),
                   }));
    // The failing SELECT above must not have opened a message box either.
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EditOrDeleteTest, NothingIsLoggedWhileTheSettingIsOff)
{
    GetEditOrDelete()->SetEnabled(false);
    // The default passed is true, so a false answer proves that SetEnabled stored the setting and
    // did not merely change the object.
    EXPECT_FALSE(GetConfigBoolean(clDataset, QStringLiteral("RecordEditsDeletes"), true));
    auto farms = FarmsTable();
    farms->Edit();
    farms->FieldByName("Farm")->SetAsString(QStringLiteral("x"));
    farms->Post();
    farms->Delete();
    // An empty condition deletes all that is left of the table, here the two farms remaining after
    // the delete above.
    DeleteRecords(QStringLiteral("Farms"), QString());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Farms")).toInt(), 0);
    EXPECT_TRUE(Log().isEmpty());

    // The setting is read when the log is made: a new log of the run reads it again.
    FreeEditOrDelete();
    EXPECT_FALSE(GetEditOrDelete()->Enabled());
    GetEditOrDelete()->SetEnabled(true);
    // Dropping the log makes the next GetEditOrDelete build a new one, so its answer comes from
    // the stored setting and not from the object just changed.
    FreeEditOrDelete();
    EXPECT_TRUE(GetEditOrDelete()->Enabled());
}

TEST_F(EditOrDeleteTest, RecordUris)
{
    // Many more URIs than the clock has milliseconds between them: each is new, later than the
    // one before, and keeps the form a URI field holds (a day count to at most 10 decimals).
    QSet<QString> uris;
    double previous = 0;
    for (int i = 0; i < 2000; ++i) {
        const QString uri = NewURI();
        uris.insert(uri);
        const double value = uri.toDouble();
        // Strictly greater, so two URIs made within the same clock tick may not be equal.
        ASSERT_GT(value, previous) << uri.toStdString();
        previous = value;
        // Five digits for the day count, the point and ten decimals make 16 characters.
        ASSERT_LE(uri.size(), 16) << uri.toStdString();
        const int point = uri.indexOf(QLatin1Char('.'));
        // A URI without a point is accepted too, as a whole number has no decimals to count.
        ASSERT_TRUE(point < 0 || uri.size() - point - 1 <= 10) << uri.toStdString();
        // Reading the text as a number and writing it again must give the same text, so a URI does
        // not change when it passes through a numeric value.
        ASSERT_EQ(uri, FloatToSQLStr(RoundToDecimals(value, 10))) << "the number's own text";
    }
    EXPECT_EQ(uris.size(), 2000) << "every URI is new";
    bool number = false;
    const double value = NewURI().toDouble(&number);
    EXPECT_TRUE(number);
    // Now() counts in days, so the tolerance of 1e-3 is about 86 seconds. It leaves room for URIs
    // that run ahead of the clock after 2000 were made in a burst.
    EXPECT_NEAR(value, Now(), 1e-3);

    auto farms = OpenQuery(QStringLiteral("SELECT * FROM Farms ORDER BY FarmID"), ooLive);
    // SetURIField returns the URI it wrote, or an empty string when it wrote none. Even when
    // forced it needs a record that is being edited or inserted.
    EXPECT_EQ(SetURIField(farms.get(), true), QString()) << "not while browsing";
    farms->Append();
    farms->FieldByName("FarmID")->SetAsInteger(9);
    const QString stamped = SetURIField(farms.get(), false);
    EXPECT_FALSE(stamped.isEmpty());
    EXPECT_EQ(farms->FieldByName("URI")->AsString(), stamped);
    farms->Post();
    // The query is ordered by FarmID, so this is farm 1, which already has the URI u1.
    farms->First();
    farms->Edit();
    EXPECT_EQ(SetURIField(farms.get(), false), QString()) << "a URI is kept";
    EXPECT_EQ(farms->FieldByName("URI")->AsString(), QStringLiteral("u1"));
    // With the flag set an existing URI is replaced, unlike in the call before.
    const QString forced = SetURIField(farms.get(), true);
    EXPECT_NE(forced, QStringLiteral("u1"));
    EXPECT_EQ(farms->FieldByName("URI")->AsString(), forced);
    farms->FieldByName("URI")->SetAsString(QStringLiteral("0"));
    QString given = QStringLiteral("old");
    EXPECT_FALSE(SetURIField(farms.get(), false, given).isEmpty()) << "\"0\" counts as no URI";
    // The third argument is overwritten with the new URI, so "old" must be gone.
    EXPECT_EQ(given, farms->FieldByName("URI")->AsString());
    // Gives up the edit, so the stamps tried on farm 1 are not posted.
    farms->Cancel();

    auto noUri = OpenQuery(QStringLiteral("SELECT FarmID, Farm FROM Farms"), ooLive);
    noUri->Edit();
    // Without a URI field in the query there is nothing to stamp, and even a forced call returns
    // an empty string and does not throw.
    EXPECT_EQ(SetURIField(noUri.get(), true), QString());
    noUri->Cancel();
}
