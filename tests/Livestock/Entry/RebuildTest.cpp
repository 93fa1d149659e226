// The stock-number rebuild: the chain derived again from the recorded events, from a date, under the
// rebuild lock, and a failure in the middle of it.

#include "Reports/StockingCalcs.h"
#include "Shared/Common/LivestockRoutines.h"
#include "src/Db/ConfigFiler.h"
#include "tests/Livestock/Entry/LivestockFixture.h"

namespace {

class StockRebuild : public LivestockFixture {
protected:
    // Ewes bought, moved, sold, some dead; hoggets split off them; a rename: from March to July.
    void PostSeason()
    {
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        Purchase(Hoggets, Hill, 20, Day(2024, 3, 1));
        Move(Ewes, Creek, Flat, 30, Day(2024, 3, 10), 0.5);
        Sale(Ewes, Creek, 10, Day(2024, 4, 2));
        Deaths(Ewes, Flat, 3, Day(2024, 5, 20));
        Split(Ewes, Creek, Lambs, Hill, 25, Day(2024, 6, 15));
        Rename(Ewes, Flat, QStringLiteral("Old ewes"), Day(2024, 7, 1));
        Move(Hoggets, Hill, Flat, 20, Day(2024, 7, 3));
    }
    void Rebuild(TDateTime start, bool lock)
    {
        RebuildStockedPaddocks(0, nullptr, nullptr, start, nullptr, true, lock);
    }
};

} // namespace

// Purchase, move, sale, deaths, split and rename, then a rebuild from the first event: the same rows.
TEST_F(StockRebuild, ReplayFromTheFirstEventGivesTheSameChain)
{
    PostSeason();
    const QStringList posted = Chain();
    ASSERT_EQ(Count(QStringLiteral("SELECT SUM(Tally) FROM LS_StkdPdks WHERE [Current] <> 0")), 100 - 10 - 3 + 20);
    Exec(QStringLiteral("UPDATE LS_StkdPdks SET Tally = 999"));
    Rebuild(0, false);
    EXPECT_EQ(Chain(), posted);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    // The replay table is gone and the diary index names every day with records.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LA_Diary")), 7);
}

// Two deaths recorded at a move at 12:00 on 12 March (the page posts them in their paddock at the
// move's time, then the move with the 11.5 days the mob stood there): the rebuild closes the rows at
// 12:00 again with those days, each number row comes from its own paddock, and March's stocking of
// both paddocks is the same before and after.
TEST_F(StockRebuild, DeathsAtAMoveAtNoonKeepTheirTime)
{
    const TDateTime noon = EncodeTime(12, 0, 0, 0);
    Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
    Deaths(Ewes, Creek, 2, Day(2024, 3, 12), noon);
    Move(Ewes, Creek, Flat, 30, Day(2024, 3, 12), noon, 11.5);
    const auto stocking = [this] {
        QStringList figures;
        for (const int pdk : {Creek, Flat}) {
            std::vector<TLSPdkMonthInfo> months;
            EXPECT_TRUE(CalcPdkMonthlyStocking(months, pdk, false, {Day(2024, 3, 1)}, {Day(2024, 3, 31) + EndOfDay}, false, 1));
            figures << (months.empty() ? QStringLiteral("none") : QString::number(months[0].Stocking, 'f', 6));
        }
        return figures;
    };
    const QStringList posted = Chain();
    const QStringList march = stocking();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ComeFromPdkID, Tally FROM LS_StkdPdks WHERE BCDExcept = 'N' AND JobNo IN (SELECT JobNo FROM LS_MobStats WHERE "
                                  "Deaths = 2)")),
              QStringList{QStringLiteral("%1|98").arg(Creek)});
    Rebuild(0, false);
    EXPECT_EQ(Chain(), posted);
    EXPECT_EQ(stocking(), march);
}

// A rebuild from a date keeps the rows before it; with the rebuild lock on, a rebuild from the first
// event starts at the lock date.
TEST_F(StockRebuild, TheLockStartsARebuildFromTheFirstEventAtItsDate)
{
    PostSeason();
    const QStringList posted = Chain();
    SetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), true);
    SetConfigDateTime(clAllClients, QStringLiteral("MinLSRebuildDate"), Day(2024, 6, 1));
    // Rows before and after the lock date spoilt: only those from the lock date on are derived again.
    Exec(QStringLiteral("UPDATE LS_StkdPdks SET DSE = 7 WHERE TheDate < %1").arg(DateToSQLStr(false, Day(2024, 6, 1))));
    Exec(QStringLiteral("UPDATE LS_StkdPdks SET DSE = 7 WHERE TheDate >= %1").arg(DateToSQLStr(false, Day(2024, 6, 1))));
    Rebuild(0, true);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE DSE = 7 AND TheDate < %1").arg(DateToSQLStr(false, Day(2024, 6, 1)))),
              Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE TheDate < %1").arg(DateToSQLStr(false, Day(2024, 6, 1)))));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE DSE = 7 AND TheDate >= %1").arg(DateToSQLStr(false, Day(2024, 6, 1)))), 0);
    EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE TheDate >= %1").arg(DateToSQLStr(false, Day(2024, 6, 1)))), 0);
    // Without the lock the same call replays everything.
    Rebuild(0, false);
    EXPECT_EQ(Chain(), posted);
}

// An empty list of mobs says that nothing lies after the job: nothing is replayed, the diary index is.
TEST_F(StockRebuild, AnEmptyListReplaysNothing)
{
    PostSeason();
    Exec(QStringLiteral("UPDATE LS_StkdPdks SET Tally = 999"));
    const TRebuildMobList empty;
    RebuildStockedPaddocks(0, &empty, nullptr, 0, nullptr, true, false);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE Tally <> 999")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LA_Diary")), 7);
    // Any pair, even of another mob, replays every mob.
    const TRebuildMobList one{TRebuildMobObj(Lambs, Hill)};
    RebuildStockedPaddocks(0, &one, nullptr, 0, nullptr, false, false);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE Tally = 999")), 0);
}

// Two jobs sharing a sequence each take their job number before the replay, and the rows cut by the
// start are current again until the first replayed event closes them.
TEST_F(StockRebuild, SharedSequencesAreRepairedAndCutRowsReopened)
{
    PostSeason();
    const int sale = Count(QStringLiteral("SELECT JobNo FROM LS_MobStats WHERE Sales > 0"));
    const int deaths = Count(QStringLiteral("SELECT JobNo FROM LS_MobStats WHERE DeathsSA > 0"));
    Exec(QStringLiteral("UPDATE LS_MobStats SET [Sequence] = 5 WHERE JobNo IN (%1, %2)").arg(sale).arg(deaths));
    Rebuild(Day(2024, 6, 1), false);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, [Sequence] FROM LS_MobStats WHERE JobNo IN (%1, %2) ORDER BY JobNo").arg(sale).arg(deaths)),
              QStringList({QStringLiteral("%1|%1").arg(std::min(sale, deaths)), QStringLiteral("%1|%1").arg(std::max(sale, deaths))}));
    EXPECT_EQ(Count(QStringLiteral("SELECT SUM(Tally) FROM LS_StkdPdks WHERE [Current] <> 0")), 107);
}
