// Where a mob stands: head moved between paddocks, number changes in place, renames and new mobs on
// the stocked-paddock chain, and the chain read at a point.

#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Livestock/Entry/LivestockFixture.h"

namespace {

class StockedChain : public LivestockFixture {};

} // namespace

// A mob of 100 in Creek: 30 go to Flat, then the other 70 join them, and then the whole mob dies.
TEST_F(StockedChain, MovesAndNumberChangesOfOneMob)
{
    const TDateTime d1 = Day(2024, 3, 1), d2 = Day(2024, 3, 5), d3 = Day(2024, 3, 9), d4 = Day(2024, 3, 12);
    Purchase(Ewes, Creek, 100, d1);
    const int purchaseJob = glsWizardData.JobNo;

    Move(Ewes, Creek, Flat, 30, d2, 0.25);
    const int firstMove = glsWizardData.JobNo;
    // The purchase row is closed at the move; the job's remainder of 70 stands in Creek; 30 in Flat.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, [Current], Tally, GoneToPdkID FROM LS_StkdPdks WHERE MobID = %1 AND PdkID = %2 ORDER BY TheDate, [Sequence]")
                       .arg(Ewes)
                       .arg(Creek)),
              QStringList({QStringLiteral("%1|False|100|%2").arg(purchaseJob).arg(Flat), QStringLiteral("%1|True|70|NULL").arg(firstMove)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT SUM(Tally) FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 12 AND [Current] <> 0")), 30);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, FromPdkID, ToPdkID, Tally, Display FROM LS_Moves")),
              QStringList({QStringLiteral("%1|11|12|30|True").arg(firstMove)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 12 AND ArrivedOn = %1").arg(DateToSQLStr(false, d2))), 1);

    // All the rest out of Creek: the job's row there holds 0, is closed and came from Creek; in Flat the
    // two tallies are summed on a row that keeps the day they first arrived.
    Move(Ewes, Creek, Flat, 70, d3);
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Current], Tally, GoneToPdkID, ComeFromPdkID FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 11 AND JobNo = %1")
                       .arg(glsWizardData.JobNo)),
              QStringList({"False|0|12|11"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 11 AND [Current] <> 0")), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 12 AND [Current] <> 0")), QStringList({"100"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 12 AND [Current] <> 0 AND ArrivedOn = %1")
                        .arg(DateToSQLStr(false, d2))),
              1);

    // The whole mob dies where it stands: a row of 0 that is not current and says when it ended.
    Deaths(Ewes, Flat, 100, d4);
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Current], Tally, GoneToPdkID, BCDExcept FROM LS_StkdPdks WHERE MobID = 101 AND JobNo = %1").arg(glsWizardData.JobNo)),
              QStringList({"False|0|12|N"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE MobID = 101 AND [Current] <> 0")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE MobID = 101 AND OutDate = %1 AND JobNo = %2")
                        .arg(DateToSQLStr(false, d4))
                        .arg(glsWizardData.JobNo)),
              1);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// More head taken than stand there: the remainder is negative and stays current; the job's second
// move out adds to its own row rather than writing another.
TEST_F(StockedChain, NegativeRemainderAndTwoMovesOfOneJob)
{
    Purchase(Ewes, Creek, 10, Day(2024, 4, 1));
    NewJob(Day(2024, 4, 2));
    MoveTheseOut(Creek, Flat, Ewes, Day(2024, 4, 2), 0, QString(), 4, 0, false, false, 0, 0, false, 0);
    MoveTheseOut(Creek, Flat, Ewes, Day(2024, 4, 2), 0, QString(), 8, 0, false, false, 0, 0, false, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tally, [Current] FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 11 AND JobNo = %1").arg(glsWizardData.JobNo)),
              QStringList({"-2|True"}));
}

// A group rename keeps the tally and measures, writes a "G" row and names the group by its first 20
// characters; a new mob added where the mob stands sums the tallies.
TEST_F(StockedChain, RenameAndNewMobInPlace)
{
    Purchase(Ewes, Creek, 40, Day(2024, 5, 1));
    Rename(Ewes, Creek, QStringLiteral("Twenty-one characters"), Day(2024, 5, 2));
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Group], Tally, BCDExcept, DSE FROM LS_StkdPdks WHERE MobID = 101 AND [Current] <> 0")),
              QStringList({"Twenty-one character|40|G|2"}));
    NewJob(Day(2024, 5, 3));
    CreateNewMob(Creek, Ewes, QStringLiteral("Twenty-one character"), Day(2024, 5, 3), 5, QStringLiteral("B"), 0, 0, 0, 0, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tally, BCDExcept FROM LS_StkdPdks WHERE MobID = 101 AND [Current] <> 0")), QStringList({"45|B"}));
}

// A death dated before the mob arrived in the paddock starts its row where the mob's row there began;
// two moves of one job into one paddock at one instant add up on the job's row; further measures are
// carried only when the first of them is given.
TEST_F(StockedChain, NumberChangesBeforeTheRowAndMovesOfOneInstant)
{
    Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
    Move(Ewes, Creek, Flat, 30, Day(2024, 3, 10));
    Deaths(Ewes, Flat, 2, Day(2024, 3, 5));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate, Tally, BCDExcept FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 12 AND [Current] <> 0")),
              QStringList({DateToStr(Day(2024, 3, 10)) + QStringLiteral("|28|N")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT OutDate, DaysIn FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 12 AND [Current] = 0")),
              QStringList({DateToStr(Day(2024, 3, 10)) + QStringLiteral("|0")}));

    NewJob(Day(2024, 4, 1));
    for (const int tally : {10, 5}) {
        MoveTheseOut(Creek, Hill, Ewes, Day(2024, 4, 1), 0, QString(), tally, 0, true, true, 0, 0, false, 0);
        MoveTheseIn(Creek, Hill, Ewes, Day(2024, 4, 1), 0, tally, QString(), 0, 0, 0, 0, QStringLiteral("#"), 0, 0, 0, 0, 0, false, 0);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tally, [Current] FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 13")), QStringList({"15|True"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE MobID = 101 AND PdkID = 11 AND JobNo = %1").arg(glsWizardData.JobNo)),
              QStringList({"55"}));

    NewJob(Day(2024, 5, 1));
    MoveTheseIn(0, Hill, Lambs, Day(2024, 5, 1), 0, 8, QString(), 0, 0, 0, 0, QStringLiteral("N"), 1.5, 2, 3, 0, 0, false, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT X, Y, Z FROM LS_StkdPdks WHERE MobID = 103")), QStringList({"1.5|2|3"}));
    NewJob(Day(2024, 5, 2));
    MoveTheseIn(0, Hill, Lambs, Day(2024, 5, 2), 0, 1, QString(), 0, 0, 0, 0, QStringLiteral("N"), 0, 2, 3, 0, 0, false, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT X, Y, Z FROM LS_StkdPdks WHERE MobID = 103 AND [Current] <> 0")), QStringList({"NULL|NULL|NULL"}));
}

// The chain at a point: a row covers the days from its start up to, not including, its end day; on
// the latest day of the chain only its current flag counts.
TEST(StockedOnDate, DaysARowCovers)
{
    struct Case {
        bool current;
        double in, out, day, last;
        bool covered;
        const char* what;
    };
    const double d = 45000;
    for (const Case c : {Case{false, d, d + 5, d + 5, d + 20, false, "ended on the day"},
                         Case{false, d, d + 6, d + 5, d + 20, true, "ended the day after"},
                         Case{true, d - 3, 0, d, d + 20, true, "current, started before"},
                         Case{false, d, d, d, d + 20, false, "started and ended on the day"},
                         Case{true, d, d + 0.5, d, d, true, "latest day: current"},
                         Case{false, d - 9, d + 9, d, d, false, "latest day: not current"},
                         Case{true, d + 1, 0, d, d + 20, false, "starts after the day"}})
        EXPECT_EQ(IsStockedOnDate(c.current, c.in, c.out, c.day, c.last), c.covered) << c.what;
}

// The latest event: none on an empty chain (today), later rows when the point lies before it.
TEST_F(StockedChain, BeforeTheLastStockEvent)
{
    TDateTime last = 0;
    EXPECT_FALSE(IsBeforeLastStockEvent(-1, last, Day(2024, 1, 1)));
    EXPECT_EQ(last, std::floor(double(Date())));
    Purchase(Ewes, Creek, 10, Day(2024, 6, 1));
    const int seq = glsWizardData.Sequence;
    // The whole day of the latest event lies after its last sequence.
    EXPECT_FALSE(IsBeforeLastStockEvent(-1, last, Day(2024, 6, 1)));
    EXPECT_EQ(last, Day(2024, 6, 1));
    EXPECT_TRUE(IsBeforeLastStockEvent(-1, last, Day(2024, 5, 31)));
    EXPECT_TRUE(IsBeforeLastStockEvent(seq, last, Day(2024, 6, 1)));
    EXPECT_FALSE(IsBeforeLastStockEvent(seq + 1, last, Day(2024, 6, 1)));
    EXPECT_FALSE(IsBeforeLastStockEvent(-1, last, Day(2024, 6, 2)));
    EXPECT_EQ(GetTallyBeforeSequence(-1, Creek, Ewes, Day(2024, 6, 1)), 10);
    EXPECT_EQ(GetTallyBeforeSequence(seq, Creek, Ewes, Day(2024, 6, 1)), 0);
}
