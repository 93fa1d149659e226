// Cascading deletes by key fields on a seeded client dataset: which tables and rows each call touches,
// the count-only forms, and that a table refusing its statement part way leaves every row in place.

#include "Shared/Delete/unDBDelete.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "tests/Shared/Delete/DeleteFixture.h"

#include <gtest/gtest.h>

namespace {

// Counts() walks the mob tables and then the animal tables, so the expected count strings in the
// cases depend on this order.
const QStringList MobTables{QStringLiteral("LS_MobsList"), QStringLiteral("LS_MobStats"), QStringLiteral("LS_Moves")};
const QStringList AnimalTables{QStringLiteral("SA_AllAnimals"), QStringLiteral("SA_StkdPdks"),
                               QStringLiteral("SA_WeightRecs")};

// The seeded numbers can be checked by hand: mobs 1 and 2 each own one list row, two statistics
// rows and one move, four rows in all, and each of the three animals has one row in each animal
// table. Mobs 3 and 4 have a list row and nothing else.
class DBDeleteTest : public DeleteFixture {
protected:
    void SetUp() override
    {
        DeleteFixture::SetUp();
        RegisterTables(MobTables + AnimalTables + QStringList{QStringLiteral("BeeHiveConfig"), QStringLiteral("ChemRecs")});
        for (int mob : {1, 2}) {
            Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode) VALUES (1, %1, 'M%1')").arg(mob));
            for (int job : {10, 11})
                Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, MobID, PdkID) VALUES (1, %1, %2, 5)").arg(job).arg(mob));
            Exec(QStringLiteral("INSERT INTO LS_Moves (ClientID, JobNo, MobID, FromPdkID, ToPdkID) VALUES (1, 10, %1, 5, 6)").arg(mob));
        }
        for (int animal : {1, 2, 3}) {
            Exec(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID) VALUES (1, %1, 'V%1')").arg(animal));
            Exec(QStringLiteral("INSERT INTO SA_StkdPdks (ClientID, AnimalID, JobNo) VALUES (1, %1, 10)").arg(animal));
            Exec(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, JobNo, Weight) VALUES (1, %1, 10, 300)").arg(animal));
        }
        // A mob code holding a quote and a mob without a code, for the value forms.
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode) VALUES (1, 3, 'O''Brien')"));
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode) VALUES (1, 4, NULL)"));
    }
    // Rows per table, as "table=n".
    QStringList Counts()
    {
        QStringList result;
        for (const QString& t : MobTables + AnimalTables)
            result << t + QLatin1Char('=') + Scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(t)).toString();
        return result;
    }
};

} // namespace

TEST_F(DBDeleteTest, DeletesAndCountsOnlyTheRowsOfTheTablesHoldingEveryField)
{
    struct Case {
        const char* mask;
        const char* fields;
        const char* values;
        // With inLists off, fields and values are paired up across their semicolons; with it on,
        // values is a comma list for one field, so "1,3" means animals 1 and 3. With countOnly the
        // rows stay in place, and stop ends the count early.
        bool countOnly, inLists, stop;
        int result;
        const char* counts;  // rows left per table
    };
    const char* seeded = "LS_MobsList=4 LS_MobStats=4 LS_Moves=2 SA_AllAnimals=3 SA_StkdPdks=3 SA_WeightRecs=3";
    // Mob 1 gives 1 + 2 + 1 = 4. MobID 2 with JobNo 10 gives one statistics row and one move, 2 in
    // all, because the mob list has no JobNo. Animals 1 and 3 across three tables give 6. The 3
    // under stop can only be the two statistics rows plus one single-row table, so one table went
    // uncounted.
    const Case cases[] = {
        {"ls_moves;ls_mobstats;ls_mobslist", "MobID", "1", false, false, false, 4,
         "LS_MobsList=3 LS_MobStats=2 LS_Moves=1 SA_AllAnimals=3 SA_StkdPdks=3 SA_WeightRecs=3"},
        // Names are matched without case; only the tables holding both fields are touched.
        {"*", "mobid;jobno", "2;10", false, false, false, 2,
         "LS_MobsList=4 LS_MobStats=3 LS_Moves=1 SA_AllAnimals=3 SA_StkdPdks=3 SA_WeightRecs=3"},
        {"sa_*", "AnimalID", "1,3", false, true, false, 6,
         "LS_MobsList=4 LS_MobStats=4 LS_Moves=2 SA_AllAnimals=1 SA_StkdPdks=1 SA_WeightRecs=1"},
        {"*", "MobID", "1", true, false, false, 4, seeded},
        {"*", "MobID", "1", true, false, true, 3, seeded},
        {"LS_MobsList", "MobCode", "O'Brien", false, false, false, 1,
         "LS_MobsList=3 LS_MobStats=4 LS_Moves=2 SA_AllAnimals=3 SA_StkdPdks=3 SA_WeightRecs=3"},
        // The word NULL is a value like any other: no mob is coded so, and the mob without a code
        // stays; as a number key it matches nothing rather than failing.
        {"LS_MobsList", "MobCode", "null", false, false, false, 0, seeded},
        {"*", "MobID", "NULL", false, false, false, 0, seeded},
        {"sa_*", "AnimalID", "NULL,2", false, true, false, 3,
         "LS_MobsList=4 LS_MobStats=4 LS_Moves=2 SA_AllAnimals=2 SA_StkdPdks=2 SA_WeightRecs=2"},
        // A value is bound, never spliced: a value written as SQL matches nothing and changes nothing.
        {"LS_MobsList", "MobCode", "x' OR 1=1 OR MobCode='x", false, false, false, 0, seeded},
        {"sa_*", "AnimalID", "1) OR (1=1", false, true, false, 0, seeded},
    };
    // Each case runs in a transaction of the test's, rolled back afterwards, so every case starts from
    // the seeded rows; the delete runs inside it without committing.
    for (const Case& c : cases) {
        TavDatabase->StartTransaction();
        const int n = DBDelAll(QString::fromUtf8(c.mask), QString::fromUtf8(c.fields), QString::fromUtf8(c.values),
                               c.countOnly, c.inLists, c.stop);
        EXPECT_EQ(n, c.result) << c.mask << " " << c.fields << "=" << c.values;
        EXPECT_EQ(Counts().join(QLatin1Char(' ')), QString::fromUtf8(c.counts)) << c.mask << " " << c.fields << "=" << c.values;
        // An open transaction shows that DBDelAll joined the caller's instead of ending it; the
        // rollback that follows needs it too.
        EXPECT_TRUE(TavDatabase->InTransaction());
        TavDatabase->Rollback();
    }
}

TEST_F(DBDeleteTest, BadArgumentsAndUnknownTablesChangeNothing)
{
    struct Case { const char* mask; const char* fields; const char* values; const char* message; };
    // A trailing semicolon counts as one more, empty table name. The last mask is split at its
    // semicolons first, so [LS_Moves] WHERE 1=1 is looked up as a name and reported without the
    // piece after it. In both, the valid LS_Moves comes first and still must not lose a row.
    const Case cases[] = {
        {"", "MobID", "1", "All procedure parameters must have a value"},
        {"*", "MobID", "", "All procedure parameters must have a value"},
        {"*", "NoSuchField", "1", "No tables to delete from."},
        {"LS_MobsList", "MobID;JobNo", "1;10", "No tables to delete from."},
        {"LS_Moves;LS_MobStats", "MobID;JobNo", "1", "Number of Fields don't match the number of Parameters"},
        {"LS_Moves;", "MobID", "1", "Table \"\" is not a table of the current dataset."},
        {"LS_Moves;[LS_Moves] WHERE 1=1; --", "MobID", "1",
         "Table \"[LS_Moves] WHERE 1=1\" is not a table of the current dataset."},
    };
    const auto before = Snapshot(MobTables + AnimalTables);
    for (const Case& c : cases) {
        try {
            DBDelAll(QString::fromUtf8(c.mask), QString::fromUtf8(c.fields), QString::fromUtf8(c.values));
            // ADD_FAILURE does not end the test, so the remaining cases still run after a call
            // that wrongly succeeds.
            ADD_FAILURE() << "no error for " << c.mask;
        } catch (const EDBDeleteError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.mask;
        }
        EXPECT_FALSE(TavDatabase->InTransaction()) << c.mask;
    }
    EXPECT_EQ(Snapshot(MobTables + AnimalTables), before);
}

TEST_F(DBDeleteTest, TheWordNullDeletesTheRowNamedSoAndKeepsTheRowsWithoutAKey)
{
    // Mob 5 holds the four letters NULL as its code, while the seeded mob 4 has no code at all;
    // the delete must tell the two apart.
    Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode) VALUES (1, 5, 'NULL')"));
    EXPECT_EQ(DBDelAll(QStringLiteral("LS_MobsList"), QStringLiteral("MobCode"), QStringLiteral("NULL")), 1);
    // Rows() prints a database null as NULL, so 4|NULL is the mob without a code. Had the delete
    // hit that row instead, the list would end in 5|NULL.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, MobCode FROM LS_MobsList ORDER BY MobID")),
              (QStringList{QStringLiteral("1|M1"), QStringLiteral("2|M2"), QStringLiteral("3|O'Brien"), QStringLiteral("4|NULL")}));
}

// The first argument of DBNullAll names the table whose matching rows are deleted; in the other
// listed tables the rows stay and their key column becomes null.
TEST_F(DBDeleteTest, NullAllDeletesTheOwnerRowsAndClearsTheKeyElsewhere)
{
    Exec(QStringLiteral("INSERT INTO BeeHiveConfig (ClientID, HiveConfigID, HiveConfig) VALUES (1, 7, 'Double')"));
    Exec(QStringLiteral("INSERT INTO BeeHiveConfig (ClientID, HiveConfigID, HiveConfig) VALUES (1, 8, 'Single')"));
    Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, MobID, PdkID) VALUES (1, 12, 7, 7)"));
    // The trailing true makes this a count: 1 list row and 2 statistics rows of mob 2 give 3, and
    // the next call still finds them.
    EXPECT_EQ(DBNullAll(QStringLiteral("LS_MobsList"), QStringLiteral("LS_MobsList;LS_MobStats"), QStringLiteral("MobID"),
                        QStringLiteral("2"), true),
              3);
    // The owner name is given in lower case and still matches. The result adds deleted and cleared
    // rows: 1 + 2 + 1 = 4.
    EXPECT_EQ(DBNullAll(QStringLiteral("ls_mobslist"), QStringLiteral("LS_MobsList;LS_MobStats;LS_Moves"),
                        QStringLiteral("MobID"), QStringLiteral("2")),
              4);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID FROM LS_MobsList ORDER BY MobID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    // Mob 2's statistics rows keep their JobNo and lose the MobID. Nulls sort ahead of 1, which
    // puts 10|NULL before 10|1.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, MobID FROM LS_MobStats WHERE PdkID = 5 ORDER BY JobNo, MobID")),
              (QStringList{QStringLiteral("10|NULL"), QStringLiteral("10|1"), QStringLiteral("11|NULL"), QStringLiteral("11|1")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID FROM LS_Moves ORDER BY MobID")),
              (QStringList{QStringLiteral("NULL"), QStringLiteral("1")}));
}

TEST_F(DBDeleteTest, ATableRefusingItsStatementPartWayLeavesEveryRowAsItWas)
{
    MakeTableRefuseChanges(QStringLiteral("LS_Moves"));
    // The refusal stays on for the rest of the test, so this one snapshot serves all three failing
    // calls.
    const auto before = Snapshot(MobTables + AnimalTables);
    // Its own transaction: the mob list and statistics rows deleted before the refusal come back.
    EXPECT_THROW(DBDelAll(QStringLiteral("LS_MobsList;LS_MobStats;LS_Moves"), QStringLiteral("MobID"), QStringLiteral("1")),
                 EAbort);
    EXPECT_FALSE(TavDatabase->InTransaction());
    EXPECT_EQ(Snapshot(MobTables + AnimalTables), before);
    // Checked before the DBNullAll call, so the one dialog belongs to DBDelAll; the assert also
    // guards the index used next.
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("unDBDelete.DBDelAll.ExecuteDelete()")));
    EXPECT_THROW(DBNullAll(QStringLiteral("LS_MobsList"), QStringLiteral("LS_MobsList;LS_MobStats;LS_Moves"),
                           QStringLiteral("MobID"), QStringLiteral("1")),
                 EAbort);
    EXPECT_EQ(Snapshot(MobTables + AnimalTables), before);

    // Inside the caller's transaction the delete neither commits nor rolls back: the caller does.
    {
        // The scope reaches the end of its block without a commit, so the caller's own weight
        // delete is undone along with the mob delete; the snapshot comparison after the block
        // relies on that.
        TTransactionScope caller(TavDatabase, StartWriteTransaction(TavDatabase));
        Exec(QStringLiteral("DELETE FROM SA_WeightRecs WHERE AnimalID = 2"));
        EXPECT_THROW(DBDelAll(QStringLiteral("LS_MobsList;LS_Moves"), QStringLiteral("MobID"), QStringLiteral("2")), EAbort);
        EXPECT_TRUE(TavDatabase->InTransaction());
    }
    EXPECT_EQ(Snapshot(MobTables + AnimalTables), before);
}

TEST_F(DBDeleteTest, DeleteWithAssociatedDataAsksTwiceAndCommitsOnlyOnYes)
{
    struct Case { TModalResult answer; bool result; int mobRows; int questions; };
    // The order matters: the declined pass leaves mob 1 in place for the accepted one, whose
    // delete is committed. mrNo ends the call after the first question, while mrYes answers both.
    for (const Case c : {Case{mrNo, false, 4, 1}, Case{mrYes, true, 3, 2}}) {
        Dialogs.Shown.clear();
        Dialogs.Answer = c.answer;
        EXPECT_EQ(DeleteWithAssociatedData(nullptr, QStringLiteral("Delete a mob"), QStringLiteral("Mob"), QStringLiteral("M1"),
                                           QStringLiteral("MobID"), QStringLiteral("1"), false, true),
                  c.result);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_MobsList")).toInt(), c.mobRows);
        EXPECT_EQ(Dialogs.Shown.size(), c.questions);
        EXPECT_FALSE(TavDatabase->InTransaction());
    }
    // Shown is cleared at the start of each pass, so these are the two dialogs of the mrYes pass.
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("Delete the Mob \"M1\" and all its associated data?")));
    EXPECT_TRUE(Dialogs.Shown[1].contains(QStringLiteral("The number of records that will be removed from")));
    // The total is counted while mob 1's rows still exist: 1 + 2 + 1 = 4.
    EXPECT_TRUE(Dialogs.Shown[1].contains(QStringLiteral("\n\n4\n\nDo you wish to proceed?")));
    // Nothing to delete: true without a second question and without a change.
    Dialogs.Shown.clear();
    // The answer is still mrYes from the loop, and none of the seeded rows has MobID 9, so the
    // call gets past the first question and finds nothing to count.
    EXPECT_TRUE(DeleteWithAssociatedData(nullptr, QStringLiteral("Delete a mob"), QStringLiteral("Mob"), QStringLiteral("M9"),
                                         QStringLiteral("MobID"), QStringLiteral("9"), false, true));
    EXPECT_EQ(Dialogs.Shown.size(), 1);
}

TEST_F(DBDeleteTest, DeleteWithAssociatedDataRefusesARecordBeingEditedAndLeavesTheCallersTransaction)
{
    TQuery mobs;
    mobs.SetDatabaseName(TavLocalDBName);
    mobs.SetSQLText(QStringLiteral("SELECT * FROM LS_MobsList"));
    // Edit() needs a live result set; a read-only one could not be put into edit state.
    mobs.SetRequestLive(true);
    mobs.Open();
    mobs.Edit();
    // The last argument turns confirmation off, so the one dialog shown is the refusal and not a
    // question.
    EXPECT_FALSE(DeleteWithAssociatedData(&mobs, QStringLiteral("Delete a mob"), QStringLiteral("Mob"), QStringLiteral("M1"),
                                          QStringLiteral("MobID"), QStringLiteral("1"), false, false));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("currently being edited")));
    mobs.Cancel();
    mobs.Close();

    // Declined inside the caller's transaction: the caller's own change and its transaction stay.
    TavDatabase->StartTransaction();
    Exec(QStringLiteral("DELETE FROM SA_WeightRecs WHERE AnimalID = 2"));
    Dialogs.Answer = mrNo;
    EXPECT_FALSE(DeleteWithAssociatedData(nullptr, QStringLiteral("Delete a mob"), QStringLiteral("Mob"), QStringLiteral("M1"),
                                          QStringLiteral("MobID"), QStringLiteral("1"), false, true));
    EXPECT_TRUE(TavDatabase->InTransaction());
    // Two of the three weight rows remain, so the caller's own delete is still applied after the
    // mob delete was declined.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_WeightRecs")).toInt(), 2);
    // Without confirm the delete runs in the caller's transaction and the caller decides.
    EXPECT_TRUE(DeleteWithAssociatedData(nullptr, QStringLiteral("Delete a mob"), QStringLiteral("Mob"), QStringLiteral("M1"),
                                         QStringLiteral("MobID"), QStringLiteral("1"), false, false));
    EXPECT_TRUE(TavDatabase->InTransaction());
    TavDatabase->Rollback();
    // One rollback brings back the mob and the caller's weight row, 4 and 3 as seeded, so the
    // unconfirmed delete cannot have committed.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_MobsList")).toInt(), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_WeightRecs")).toInt(), 3);
}
