// The writes that fail on purpose (tests/Support/FaultInjection.h), on the engine of the suite's run:
// the n-th row of each kind fails and only it, a rollback does not take a counted row back, a
// condition picks the rows, and the fault's going lets every write through again.

#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataErrors.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/FaultInjection.h"

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

class FaultInjection : public DatasetFixture {
protected:
    // Runs one statement; "ok", or the engine's message when it fails.
    QString Try(const QString& sql)
    {
        try {
            Exec(sql);
            return QStringLiteral("ok");
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
    }
    QStringList Farms() { return Rows(QStringLiteral("SELECT FarmID, Farm FROM Farms ORDER BY FarmID")); }
    void AddFarms(int count)
    {
        for (int id = 1; id <= count; ++id)
            Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, %1, 'F%1')").arg(id));
    }
};

} // namespace

TEST_F(FaultInjection, OnlyTheNthRowOfTheKindFails)
{
    struct Case {
        TWriteKind kind;
        const char* statement; // %1: the farm
        const char* after;
    };
    const Case cases[] = {
        {TWriteKind::Insert, "INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, %1 + 10, 'N%1')",
         "1|F1,2|F2,3|F3,11|N1,13|N3"},
        {TWriteKind::Update, "UPDATE Farms SET Farm = 'U%1' WHERE FarmID = %1", "1|U1,2|F2,3|U3"},
        {TWriteKind::Delete, "DELETE FROM Farms WHERE FarmID = %1", "2|F2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        Exec(QStringLiteral("DELETE FROM Farms"));
        AddFarms(3);
        // Rows of the other kinds do not count.
        auto fault = FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("Farms"), c.kind, 2, QStringLiteral("disk full"));
        Exec(QStringLiteral("UPDATE Farms SET NearestTown = 'X' WHERE FarmID = 0"));
        QStringList results;
        for (int farm = 1; farm <= 3; ++farm)
            results << Try(QString::fromLatin1(c.statement).arg(farm));
        ASSERT_EQ(results.size(), 3);
        EXPECT_EQ(results[0], QStringLiteral("ok"));
        EXPECT_TRUE(results[1].contains(QStringLiteral("disk full"))) << results[1].toStdString();
        EXPECT_EQ(results[2], QStringLiteral("ok")) << "only the second row fails";
        EXPECT_EQ(Farms().join(QLatin1Char(',')), QString::fromLatin1(c.after));
        EXPECT_EQ(fault->Counted(), 3);
    }
}

TEST_F(FaultInjection, ARowRolledBackStaysCounted)
{
    AddFarms(3);
    auto fault = FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("Farms"), TWriteKind::Update, 2);
    // A statement of three rows: the second row fails, so the statement changes none of them.
    EXPECT_TRUE(Try(QStringLiteral("UPDATE Farms SET Farm = 'All'")).contains(QStringLiteral("disk full")));
    EXPECT_EQ(Farms(), (QStringList{"1|F1", "2|F2", "3|F3"}));
    {
        // In a job's transaction: the failed row is past, so the statement now runs; the job is then
        // abandoned, and its rows go back but stay counted.
        TTransactionScope transaction(TavDatabase, StartWriteTransaction(TavDatabase));
        EXPECT_EQ(Try(QStringLiteral("UPDATE Farms SET Farm = 'Again'")), QStringLiteral("ok"));
    }
    EXPECT_EQ(Farms(), (QStringList{"1|F1", "2|F2", "3|F3"}));
    EXPECT_EQ(fault->Counted(), 5);
    EXPECT_EQ(Try(QStringLiteral("UPDATE Farms SET Farm = 'Last'")), QStringLiteral("ok"));
    EXPECT_EQ(Farms(), (QStringList{"1|Last", "2|Last", "3|Last"}));
}

TEST_F(FaultInjection, AFailedRowLeavesTheJobsTransactionAlive)
{
    AddFarms(3);
    auto fault = FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("Farms"), TWriteKind::Delete, 2, QStringLiteral("record locked"));
    TTransactionScope transaction(TavDatabase, StartWriteTransaction(TavDatabase));
    QStringList results;
    for (int farm = 1; farm <= 3; ++farm)
        results << Try(QStringLiteral("DELETE FROM Farms WHERE FarmID = %1").arg(farm));
    EXPECT_EQ(results.value(0), QStringLiteral("ok"));
    EXPECT_TRUE(results.value(1).contains(QStringLiteral("record locked"))) << results.value(1).toStdString();
    EXPECT_EQ(results.value(2), QStringLiteral("ok"));
    ASSERT_TRUE(TavDatabase->InTransaction()) << "the job goes on after an Ignore";
    transaction.Commit();
    EXPECT_EQ(Farms(), QStringList{"2|F2"});
}

TEST_F(FaultInjection, AConditionPicksTheRowsAndTheFaultsGoingEndsIt)
{
    AddFarms(4);
    {
        TWriteFault f;
        f.Table = QStringLiteral("Farms");
        f.Kind = TWriteKind::Update;
        f.When = QStringLiteral("OLD.FarmID >= 2 AND NEW.[Farm] <> 'Keep'");
        f.Nth = 2;
        f.Times = 0;
        TInjectedFault fault(QStringLiteral("TavLocal"), f);
        QStringList results;
        for (int farm = 1; farm <= 4; ++farm)
            results << Try(QStringLiteral("UPDATE Farms SET Farm = 'U%1' WHERE FarmID = %1").arg(farm));
        EXPECT_EQ(results.value(0), QStringLiteral("ok")) << "farm 1 does not count";
        EXPECT_EQ(results.value(1), QStringLiteral("ok")) << "farm 2 is the first that counts";
        EXPECT_TRUE(results.value(2).contains(QStringLiteral("disk full")));
        EXPECT_TRUE(results.value(3).contains(QStringLiteral("disk full"))) << "every row from the second on";
        EXPECT_EQ(Try(QStringLiteral("UPDATE Farms SET Farm = 'Keep' WHERE FarmID = 4")), QStringLiteral("ok"));
        EXPECT_EQ(fault.Counted(), 3);
        // A second fault on the same table at once.
        auto inserts = FailWrites(QStringLiteral("TavLocal"), QStringLiteral("Farms"), TWriteKind::Insert, QString(), QStringLiteral("full"));
        EXPECT_TRUE(Try(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 9, 'N')")).contains(QStringLiteral("full")));
    }
    EXPECT_EQ(Try(QStringLiteral("UPDATE Farms SET Farm = 'Free' WHERE FarmID = 3")), QStringLiteral("ok"));
    EXPECT_EQ(Try(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 9, 'N')")), QStringLiteral("ok"));
    EXPECT_EQ(Farms(), (QStringList{"1|U1", "2|U2", "3|Free", "4|Keep", "9|N"}));
}
