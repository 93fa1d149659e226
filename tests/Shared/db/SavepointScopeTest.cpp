// A part of a job kept or taken back inside the job's transaction (TSavepointScope), on the engine of
// the suite's run: a part left without Release takes back only its own rows, a failed row inside it
// leaves the job's transaction alive, parts nest, and without a transaction a released part is kept.

#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataErrors.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/FaultInjection.h"

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

class SavepointScope : public DatasetFixture {
protected:
    void AddFarm(int id) { Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, %1, 'F%1')").arg(id)); }
    QStringList Farms() { return Rows(QStringLiteral("SELECT FarmID FROM Farms ORDER BY FarmID")); }
};

} // namespace

TEST_F(SavepointScope, APartTakenBackLeavesTheRestOfTheJob)
{
    TTransactionScope job(TavDatabase, StartWriteTransaction(TavDatabase));
    AddFarm(1);
    {
        TSavepointScope part(TavDatabase);
        AddFarm(2);
        part.Release();
    }
    {
        TSavepointScope part(TavDatabase);
        AddFarm(3);
        {
            TSavepointScope inner(TavDatabase);
            AddFarm(4);
            inner.Release();
        }
        // Left without Release: its rows and those of the part it holds go.
    }
    {
        TSavepointScope part(TavDatabase);
        AddFarm(5);
        part.RollbackTo();
        AddFarm(6); // after the part: the job's own
    }
    ASSERT_TRUE(TavDatabase->InTransaction());
    job.Commit();
    EXPECT_EQ(Farms(), (QStringList{"1", "2", "6"}));
}

TEST_F(SavepointScope, AFailedRowInAPartLeavesTheJobAlive)
{
    auto fault = FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("Farms"), TWriteKind::Insert, 3);
    TTransactionScope job(TavDatabase, StartWriteTransaction(TavDatabase));
    for (int part = 0; part < 2; ++part) {
        TSavepointScope record(TavDatabase);
        try {
            AddFarm(part * 10 + 1);
            AddFarm(part * 10 + 2);
            record.Release();
        } catch (const EDatabaseError&) {
            record.RollbackTo();
        }
    }
    ASSERT_TRUE(TavDatabase->InTransaction());
    job.CheckOpen();
    job.Commit();
    EXPECT_EQ(Farms(), (QStringList{"1", "2"})) << "the second part's first row failed: none of it stays";
}

TEST_F(SavepointScope, WithoutATransactionAReleasedPartIsKept)
{
    ASSERT_FALSE(TavDatabase->InTransaction());
    {
        TSavepointScope part(TavDatabase);
        AddFarm(1);
        part.Release();
    }
    {
        TSavepointScope part(TavDatabase);
        AddFarm(2);
    }
    EXPECT_FALSE(TavDatabase->InTransaction());
    EXPECT_EQ(Farms(), QStringList{"1"});
}
