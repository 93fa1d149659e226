// Super summaries after a shearing goes: the super summary that held its summary is recomputed from the
// members left (sums, averages weighted by greasy kilograms, the net), the link to the summary that
// went is dropped, a super summary without members comes to nothing, and others stay as they were.

#include "Livestock/Wool/lsShearings.h"
#include "Livestock/Wool/lsWoolSuperSummaries.h"
#include "Shared/db/dbUtil.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

namespace {

class SuperSummaries : public LivestockFixture {
protected:
    void Shearing(int id, const char* name, TDateTime start)
    {
        Exec(QStringLiteral("INSERT INTO LS_Shearings (ClientID, ShearingID, [Name], StartDate, ShearYear, ShearMonth, LotsOnly) VALUES (1, %1, '%2', %3, "
                            "'2024', '9', 0)")
                 .arg(id)
                 .arg(QString::fromLatin1(name), DateToSQLStr(false, start)));
    }
    // A shearing's summary: head, greasy and clean kilograms, bales, micron, gross and shearing cost.
    void Summary(int summaryID, int shearingID, int tally, double gfw, double cfw, double bales, double micron, double gross, double shearing)
    {
        Exec(QStringLiteral("INSERT INTO LS_WoolSummaries (ClientID, SummaryID, ShearingID, IsSuperSummary, SumTally, SumLambs, SumLots, SumBales, SumFlcs, "
                            "SumPcs, SumTotGfw, SumTotCfw, AveMicron, SumGross, SumShearing, SumFreight, SumTests, SumLevy, SumTax, SumBroker, SumOther) "
                            "VALUES (1, %1, %2, False, %3, 0, 2, %4, %4, 0, %5, %6, %7, %8, %9, 10, 0, 0, 0, 0, 0)")
                 .arg(summaryID)
                 .arg(shearingID)
                 .arg(tally)
                 .arg(bales)
                 .arg(gfw)
                 .arg(cfw)
                 .arg(micron)
                 .arg(gross)
                 .arg(shearing));
    }
    void Super(int id, const char* name, std::initializer_list<int> members)
    {
        Exec(QStringLiteral("INSERT INTO LS_WoolSummaries (ClientID, SummaryID, ShearingID, SummaryName, IsSuperSummary, SumTally, SumTotGfw, SumNet) "
                            "VALUES (1, %1, %1, '%2', True, 999, 999, 999)")
                 .arg(id)
                 .arg(QString::fromLatin1(name)));
        for (int m : members)
            Exec(QStringLiteral("INSERT INTO LS_WoolSummariesToSuperSummaries (ClientID, SummaryID, SuperSummaryID) VALUES (1, %1, %2)").arg(m).arg(id));
    }
    QStringList Figures(int id)
    {
        return Rows(QStringLiteral("SELECT SumTally, SumTotGfw, SumTotCfw, SumBales, AvWgt, AvGfw, Aveyield, AveMicron, SumGross, SumShearing, SumFreight, "
                                   "SumNet FROM LS_WoolSummaries WHERE SummaryID = %1")
                        .arg(id));
    }
};

} // namespace

TEST_F(SuperSummaries, DeletingAShearingRecomputesTheSuperSummariesThatHeldIt)
{
    Shearing(501, "Spring 2024", Day(2024, 9, 1));
    Shearing(502, "Autumn 2025", Day(2025, 3, 1));
    Shearing(503, "Spring 2025", Day(2025, 9, 1));
    Summary(601, 501, 100, 500, 350, 3, 19, 5000, 400);
    Summary(602, 502, 200, 1000, 650, 6, 22, 9000, 700);
    Summary(603, 503, 50, 200, 140, 1, 18, 1500, 100);
    Super(701, "Both years", {601, 602, 603});
    Super(702, "Only spring 2024", {601});
    Super(703, "Autumn alone", {602});
    const QStringList untouched = Figures(703);

    Dialogs.Answer = mrYes;
    ASSERT_TRUE(DeleteShearing(501));
    Dialogs.Answer = mrNone;

    // 602 and 603: 1200 kg greasy, 790 clean, 7 bales; micron (22 x 1000 + 18 x 200) / 1200; net
    // 10500 - (800 shearing + 20 freight).
    const QStringList both = Figures(701);
    ASSERT_EQ(both.size(), 1);
    const QStringList f = both[0].split(QLatin1Char('|'));
    ASSERT_EQ(f.size(), 12);
    EXPECT_EQ(f[0], QStringLiteral("250"));
    EXPECT_DOUBLE_EQ(f[1].toDouble(), 1200);
    EXPECT_DOUBLE_EQ(f[2].toDouble(), 790);
    EXPECT_DOUBLE_EQ(f[3].toDouble(), 7);
    EXPECT_NEAR(f[4].toDouble(), 1200.0 / 7, 1e-9);
    EXPECT_NEAR(f[5].toDouble(), 4.8, 1e-9);
    EXPECT_NEAR(f[6].toDouble(), 790.0 / 1200 * 100, 1e-9);
    EXPECT_NEAR(f[7].toDouble(), (22.0 * 1000 + 18.0 * 200) / 1200, 1e-9);
    EXPECT_DOUBLE_EQ(f[8].toDouble(), 10500);
    EXPECT_DOUBLE_EQ(f[9].toDouble(), 800);
    EXPECT_DOUBLE_EQ(f[10].toDouble(), 20);
    EXPECT_DOUBLE_EQ(f[11].toDouble(), 10500 - 820);
    EXPECT_EQ(Rows(QStringLiteral("SELECT SuperSummaryID, SummaryID FROM LS_WoolSummariesToSuperSummaries ORDER BY SuperSummaryID, SummaryID")),
              (QStringList{QStringLiteral("701|602"), QStringLiteral("701|603"), QStringLiteral("703|602")}))
        << "the links to the deleted shearing's summary go";
    EXPECT_EQ(Figures(702), QStringList{QStringLiteral("0|0|0|0|0|0|0|0|0|0|0|0")}) << "no member left: nothing, and no division by 0";
    EXPECT_EQ(Figures(703), untouched) << "a super summary without the shearing is left as it was";
}

// A summary in no super summary, and a shearing without a summary, change nothing.
TEST_F(SuperSummaries, ASummaryOutsideEverySuperSummaryChangesNothing)
{
    Shearing(501, "Spring 2024", Day(2024, 9, 1));
    Summary(601, 501, 100, 500, 350, 3, 19, 5000, 400);
    Super(701, "Empty", {});
    const QStringList before = Figures(701);
    EXPECT_TRUE(UpdateWoolSuperSummaries(601));
    EXPECT_TRUE(UpdateWoolSuperSummaries(0, 999));
    EXPECT_EQ(Figures(701), before);
}
