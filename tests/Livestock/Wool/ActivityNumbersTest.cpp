// The system's livestock activities at their shipped numbers: a fresh dataset has them; a dataset made
// with the earlier numbers has its rows and every record naming them moved in one transaction, a
// user's row in the way given a new key; nothing moves while a diary record names 1, 9 or 13.

#include "Shared/db/LSActivityIDs.h"
#include "Shared/db/dbListsLivestock.h"
#include "src/Platform/Data/ReadCounts.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"

namespace {

class ActivityNumbers : public LivestockFixture {
protected:
    // The activities as the earlier numbering shipped them, with a user's own row at 20.
    void EarlierNumbers()
    {
        Exec(QStringLiteral("DELETE FROM LS_Activity"));
        const char* rows[] = {"1, 'Drenching', False",  "2, 'Vaccinating', False", "9, 'Ear Tagging', False", "13, 'Shearing', False",
                              "14, 'Crutching', False", "15, 'Feeding', False",     "20, 'Tail Docking', True"};
        for (const char* row : rows)
            Exec(QStringLiteral("INSERT INTO LS_Activity (ClientID, ActivityId, Activity, UserDefined) VALUES (1, %1)").arg(QLatin1String(row)));
        Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, ActivityID, MobID, PdkID, Tally) VALUES (1, 5, 2, 101, 11, 30)"));
        Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, ActivityID, MobID, PdkID, Tally) VALUES (1, 6, 20, 101, 11, 30)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], ActivityId) VALUES (1, 8001, 'Ivomec', 16, 1)"));
        Exec(QStringLiteral("INSERT INTO LS_ActMethod (ClientID, ActivityId, MethodId) VALUES (1, 15, 6001)"));
    }
    QStringList Named(const QString& names)
    {
        return Rows(QStringLiteral("SELECT Activity, ActivityId FROM LS_Activity WHERE Activity IN (%1) ORDER BY Activity").arg(names));
    }
    QStringList References()
    {
        return Rows(QStringLiteral("SELECT JobNo, ActivityID FROM LS_MobRecs ORDER BY JobNo")) + Rows(QStringLiteral("SELECT ActivityId FROM Consumables"))
               + Rows(QStringLiteral("SELECT ActivityId FROM LS_ActMethod"));
    }
    const QString Names = QStringLiteral("'Drenching', 'Vaccinating', 'Ear Tagging', 'Shearing', 'Crutching', 'Feeding', 'Mating', 'Pregnancy', 'Mulesing'");
};

} // namespace

TEST_F(ActivityNumbers, AFreshDatasetHasTheShippedNumbers)
{
    EXPECT_EQ(Named(Names), (QStringList{"Crutching|14", "Drenching|2", "Ear Tagging|11", "Feeding|15", "Mating|20", "Mulesing|22", "Pregnancy|21",
                                         "Shearing|9", "Vaccinating|3"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Activity WHERE ActivityId <= 1")), 0);
    TComboBox combo;
    FillLSActivities(&combo, false);
    EXPECT_GE(combo.Items().IndexOf(QStringLiteral("Drenching")), 0) << "drenching is offered";
    EXPECT_EQ(combo.Items().IndexOf(QStringLiteral("Shearing")), -1);
}

TEST_F(ActivityNumbers, EarlierNumbersMoveWithTheirRecords)
{
    EarlierNumbers();
    RenumberSystemLivestockActivities();
    EXPECT_EQ(Named(Names), (QStringList{"Crutching|14", "Drenching|2", "Ear Tagging|11", "Feeding|15", "Mating|20", "Mulesing|22", "Pregnancy|21",
                                         "Shearing|9", "Vaccinating|3"}));
    const int docking = Scalar(QStringLiteral("SELECT ActivityId FROM LS_Activity WHERE Activity = 'Tail Docking'")).toInt();
    EXPECT_GT(docking, 22) << "the user's row took a new key";
    EXPECT_EQ(References(), (QStringList{"5|3", QStringLiteral("6|%1").arg(docking), "2", "15"}));
    // A second run changes nothing, and reads the dataset's activities once rather than asking after
    // each shipped one (a statement or two for every shipped activity).
    const QStringList all = Rows(QStringLiteral("SELECT ActivityId, Activity FROM LS_Activity ORDER BY ActivityId"));
    const int shipped = Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_Activity WHERE UserDefined = False"), TavQueriesDBName).toInt();
    ASSERT_GT(shipped, 10);
    const TDbReadCounts before = DbReadCounts();
    RenumberSystemLivestockActivities();
    const TDbReadCounts run = DbReadCounts() - before;
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityId, Activity FROM LS_Activity ORDER BY ActivityId")), all);
    EXPECT_LT(run.Runs, shipped) << run.Runs << " statements for " << shipped << " shipped activities";
}

// A diary record at 1, 9 or 13 could mean either numbering: nothing moves. A failure at any record
// leaves every row as it was.
TEST_F(ActivityNumbers, NothingMovesWhenItCouldMisreadARecordOrFails)
{
    EarlierNumbers();
    const QStringList before = Rows(QStringLiteral("SELECT ActivityId, Activity FROM LS_Activity ORDER BY ActivityId")) + References();
    Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, ActivityID, MobID, PdkID, Tally) VALUES (1, 7, 13, 101, 11, 30)"));
    RenumberSystemLivestockActivities();
    Exec(QStringLiteral("DELETE FROM LS_MobRecs WHERE JobNo = 7"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityId, Activity FROM LS_Activity ORDER BY ActivityId")) + References(), before);
    using TestSupport::TWriteKind;
    for (const auto& [table, kind] : {std::pair{"LS_MobRecs", TWriteKind::Update}, std::pair{"Consumables", TWriteKind::Update},
                                      std::pair{"LS_Activity", TWriteKind::Insert}}) {
        SCOPED_TRACE(table);
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QLatin1String(table), kind, 1);
        EXPECT_ANY_THROW(RenumberSystemLivestockActivities());
        EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityId, Activity FROM LS_Activity ORDER BY ActivityId")) + References(), before);
    }
}
