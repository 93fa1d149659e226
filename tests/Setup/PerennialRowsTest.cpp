// The rows of perennial sections: generating a section's rows, renumbering them with the job and labour
// rows that point at them, the totals and summaries worked out from them and the growth rates of a
// paddock; a failure part way through renumbering or recalculating changes nothing.

#include "Setup/PerennialRows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/FaultInjection.h"

#include <gtest/gtest.h>

namespace {

// The tests share paddock 10 with its one planting, 100, at a row spacing of 3 and 1.5 plants per
// metre. They add sections to it and compare what the row routines leave in the tables, read back
// as text with the columns joined by "|".
class PerennialRows : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        SetIsMetric(true);
        EditionFlags.CropDiaryEdition = false;
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Size, AArea) VALUES (1, 10, 1, 'Block A', 5, 5)"));
        Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, RowSpacing, PlantsPerMetre, "
                            "Current) VALUES (1, 100, 10, 1, 1, 1, 3, 1.5, -1)"));
    }

    // The section's record is written before its rows are generated, since the numbering of rows
    // goes by SectionNumber. The arguments fill the placeholders in the order ID, number, row
    // count, first, last, which is not the order of the parameters.
    void AddSection(int sectionID, int number, int first, int last, int rows)
    {
        Exec(QStringLiteral("INSERT INTO PerennialRowSections (ClientID, PerennialID, SectionID, SectionNumber, NumberOfRows, VineFirstRow, "
                            "VineLastRow) VALUES (1, 100, %1, %2, %3, %4, %5)")
                 .arg(sectionID)
                 .arg(number)
                 .arg(rows)
                 .arg(first)
                 .arg(last));
        GenerateSectionRows(100, sectionID, first, last, rows, 1.5);
    }

    QStringList SectionRows(int sectionID)
    {
        return Rows(QStringLiteral("SELECT RowID, RowNumber, VineSpace FROM PerennialRowDetail WHERE SectionID = %1 ORDER BY RowID").arg(sectionID));
    }

    // Each job and labour reference as the label of the row it points at, with the row's section.
    QStringList References()
    {
        // The LEFT JOIN keeps a reference whose row has gone, so it shows up as a changed line
        // instead of dropping out of the result. Sorting by the text puts the job lines before the
        // labour lines.
        return Rows(QStringLiteral("SELECT 'job ' & J.JobNo & ': ' & D.SectionID & '/' & D.RowNumber FROM JobRowRecs J LEFT JOIN "
                                   "PerennialRowDetail D ON J.PerennialID = D.PerennialID AND J.SectionID = D.SectionID AND J.RowID = D.RowID "
                                   "UNION ALL SELECT 'labour ' & L.LabrID & ': ' & D.SectionID & '/' & D.RowNumber FROM LabrRowRecs L LEFT "
                                   "JOIN PerennialRowDetail D ON L.PerennialID = D.PerennialID AND L.SectionID = D.SectionID AND L.RowID = D.RowID "
                                   "ORDER BY 1"));
    }

    void PointJobAndLabourAt(int job, int sectionID, int rowID)
    {
        Exec(QStringLiteral("INSERT INTO JobRowRecs (ClientID, JobNo, PdkID, PerennialID, SectionID, RowID) VALUES (1, %1, 10, 100, %2, %3)")
                 .arg(job)
                 .arg(sectionID)
                 .arg(rowID));
        // %1 stands twice and QString::arg fills both places, so LabrID equals the job number and
        // the job and labour lines of References() pair up.
        Exec(QStringLiteral("INSERT INTO LabrRowRecs (ClientID, JobNo, WorkRecsKey, LabrID, PdkID, PerennialID, SectionID, RowID) VALUES "
                            "(1, %1, 1, %1, 10, 100, %2, %3)")
                 .arg(job)
                 .arg(sectionID)
                 .arg(rowID));
    }
};

} // namespace

// The cases run one after another on the same section, so each starts from the rows the one before
// it left. Rows that already exist keep their plant count, except the one that becomes the last.
TEST_F(PerennialRows, ASectionsRowsFollowItsFigures)
{
    struct Case {
        const char* what;
        int rows;
        QStringList expected;  // "RowID|RowNumber|VineSpace"
    };
    // The step is (120 - 100) / 10 = 2, so row 9 gets 100 + 8 x 2 = 116. By the step row 10 would
    // get 118, but the last row takes the last count, 120.
    const QStringList ten{"1|01|100", "2|02|102", "3|03|104", "4|04|106", "5|05|108", "6|06|110", "7|07|112", "8|08|114", "9|09|116", "10|10|120"};
    // With 12 rows the step is 20 / 12, so the new row 11 gets 100 + 10 x 1.667 = 116.67, rounded
    // to 117, while row 10 keeps the 120 it had as the last row. Existing labels keep their
    // leading zero when the section shrinks.
    const QList<Case> cases{
        {"a new section of 10 rows", 10, ten},
        {"raised to 12 rows: two rows added, the last with 120", 12, ten + QStringList{"11|11|117", "12|12|120"}},
        {"cut to 8 rows: rows above 8 go, row 8 takes the last count", 8, ten.mid(0, 7) + QStringList{"8|08|120"}},
        {"one row holds the last row's count", 1, {"1|01|120"}},
    };
    AddSection(1, 1, 100, 120, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GenerateSectionRows(100, 1, 100, 120, c.rows, 1.5);
        EXPECT_EQ(SectionRows(1), c.expected);
        // The first value returned belongs to the row with the highest ID. It is 120 x 1.5 = 180
        // in each case, because the last row holds 120 plants whatever the number of rows.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT RowLength FROM PerennialRowDetail WHERE SectionID = 1 ORDER BY RowID DESC")).toDouble(), 180.0);
    }
}

// RowID runs through the whole planting in the order of the section numbers, so a new number can
// shift the IDs of both sections, and the job and labour records, which store SectionID and RowID,
// must shift with them. The labels in RowNumber stay as they are, which is how References() can
// tell that a record still means the same row.
TEST_F(PerennialRows, RenumberingFollowsTheSectionOrderAndTakesJobAndLabourRowsAlong)
{
    struct Case {
        const char* what;
        int numberOfA, numberOfB;
        QStringList idsA, idsB;
    };
    // In the second case B takes IDs 1 and 2 and A takes 3 to 5, so job 1 moves from ID 2 to 4 and
    // job 2 from 5 to 2. Old and new IDs overlap. Section numbers only give the order: 0 is as
    // good as any for putting B first.
    const QList<Case> cases{
        {"A before B", 1, 2, {"1", "2", "3"}, {"4", "5"}},
        {"A renumbered after B", 3, 2, {"3", "4", "5"}, {"1", "2"}},
        {"A back in front", 1, 2, {"1", "2", "3"}, {"4", "5"}},
        {"B numbered first", 1, 0, {"3", "4", "5"}, {"1", "2"}},
    };
    AddSection(1, 1, 50, 60, 3);
    AddSection(2, 2, 70, 80, 2);
    ASSERT_EQ(Rows(QStringLiteral("SELECT RowID FROM PerennialRowDetail WHERE SectionID = 2 ORDER BY RowID")), (QStringList{"4", "5"}));
    PointJobAndLabourAt(1, 1, 2);  // section A's second row, labelled "2"
    PointJobAndLabourAt(2, 2, 5);  // section B's second row, labelled "2" when it was created
    const QStringList before = References();
    ASSERT_EQ(before, (QStringList{"job 1: 1/2", "job 2: 2/2", "labour 1: 1/2", "labour 2: 2/2"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("UPDATE PerennialRowSections SET SectionNumber = %1 WHERE SectionID = 1").arg(c.numberOfA));
        Exec(QStringLiteral("UPDATE PerennialRowSections SET SectionNumber = %1 WHERE SectionID = 2").arg(c.numberOfB));
        // Only A is regenerated, with unchanged figures, yet B's rows must be renumbered too.
        GenerateSectionRows(100, 1, 50, 60, 3, 1.5);
        EXPECT_EQ(Rows(QStringLiteral("SELECT RowID FROM PerennialRowDetail WHERE SectionID = 1 ORDER BY RowID")), c.idsA);
        EXPECT_EQ(Rows(QStringLiteral("SELECT RowID FROM PerennialRowDetail WHERE SectionID = 2 ORDER BY RowID")), c.idsB);
        EXPECT_EQ(References(), before) << "every job and labour row still points at its own row";
        // A's middle row gets 50 + 10 / 3 = 53.33, rounded to 53.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT SUM(VineSpace) FROM PerennialRowDetail")).toInt(), 50 + 53 + 60 + 70 + 80) << "no row lost or changed";
    }
}

TEST_F(PerennialRows, AFailurePartWayThroughRenumberingChangesNothing)
{
    AddSection(1, 1, 50, 60, 3);
    AddSection(2, 2, 70, 80, 2);
    PointJobAndLabourAt(1, 2, 5);
    // Number 0 puts B before A, so all five rows need a new ID, and the labour record at B's ID 5
    // would have to move to 2.
    Exec(QStringLiteral("UPDATE PerennialRowSections SET SectionNumber = 0 WHERE SectionID = 2"));
    const QString all = QStringLiteral("SELECT SectionID, RowID, RowNumber, VineSpace FROM PerennialRowDetail ORDER BY SectionID, RowID");
    const QStringList rows = Rows(all);
    const QStringList jobs = Rows(QStringLiteral("SELECT JobNo, SectionID, RowID FROM JobRowRecs"));
    // The labour row's update fails once the job row and several rows have already moved.
    const auto fail = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("LabrRowRecs"), TestSupport::TWriteKind::Update,
                                              QStringLiteral("NEW.RowID < 100"));
    // The failure is set for updates that give a labour record a RowID below 100, such as the
    // final 2. It stays in force to the end of the test, which is no hindrance to the checks
    // below, as they only read.
    EXPECT_ANY_THROW(RenumberPerennialRows(100));
    EXPECT_EQ(Rows(all), rows);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, SectionID, RowID FROM JobRowRecs")), jobs);
    EXPECT_EQ(Rows(QStringLiteral("SELECT SectionID, RowID FROM LabrRowRecs")), (QStringList{"2|5"}));
}

TEST_F(PerennialRows, TheTotalsAndTheAreaOfAPlantingComeFromItsRows)
{
    // 10000 / (3 x 1.5) x 1 ha gives 2222 plants. A spacing of zero gives 0 plants instead of a
    // division by zero.
    EXPECT_EQ(CalcPlantsFromSpacing(3, 1.5, 1), 2222);
    EXPECT_EQ(CalcPlantsFromSpacing(0, 1.5, 1), 0);
    AddSection(1, 1, 100, 120, 10);
    const TPerennialRowTotals t = PerennialRowTotals(100, 3, 1.5);
    EXPECT_EQ(t.Rows, 10);
    // Rows 1 to 9 hold 100 to 116, together 972, and row 10 holds 120. The average length is 1092
    // x 1.5 / 10 = 163.8.
    EXPECT_EQ(t.Plants, 1092);
    EXPECT_DOUBLE_EQ(t.Area, 0.491);  // 1092 x 3 x 1.5 / 10000
    EXPECT_DOUBLE_EQ(t.AvRowLength, 163.8);
    EXPECT_EQ(t.Sections, 1);

    struct Case {
        double area, expected;
    };
    // NumOfRows is cleared each time, so the 10 that is read back must come from the
    // recalculation.
    for (const Case c : {Case{0.2, 0.491}, Case{1.0, 1.0}}) {
        Exec(QStringLiteral("UPDATE PerennialCrops SET Area = %1, NumOfRows = 0").arg(c.area));
        RecalcPerennialArea(100);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Area, NumOfRows, TotalPlants FROM PerennialCrops")),
                  QStringList{QStringLiteral("%1|10|1092").arg(c.expected)})
            << "the area is raised to the rows' area, never lowered";
    }
}

TEST_F(PerennialRows, ThePaddockSummaryCountsCurrentPlantingsOnly)
{
    struct Case {
        const char* what;
        QStringList plantings;  // rows, average length, plants, area, current
        QString expected;       // TotalPlants|NumOfRows|AvRowLength|PlantsPerHa
    };
    // The average length is weighted by the number of rows: (10 x 100 + 20 x 130) / 30 = 120,
    // where the plain mean would be 115. The plants per area are 2000 / 2 = 1000.
    const QList<Case> cases{
        {"10 rows of 100 m and 20 of 130 m", {"10, 100, 500, 1, -1", "20, 130, 1500, 1, -1"}, "2000|30|120|1000"},
        {"a retired planting counts in no summary", {"10, 100, 500, 2, -1", "20, 130, 1500, 1, 0"}, "500|10|100|250"},
        {"no area: no plants per area", {"10, 100, 500, 0, -1"}, "500|10|100|0"},
        {"no plantings", {}, "0|0|0|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE FROM PerennialCrops"));
        int id = 200;
        for (const QString& p : c.plantings)
            Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, NumOfRows, AvRowLength, TotalPlants, Area, Current) "
                                "VALUES (1, %1, 10, %2)")
                     .arg(id++)
                     .arg(p));
        // The paddock still holds the figures of the case before, so with no plantings left the
        // zeros have to be written over them.
        UpdatePaddockPerennialSummary(10);
        EXPECT_EQ(Rows(QStringLiteral("SELECT TotalPlants, NumOfRows, AvRowLength, PlantsPerHa FROM PdkStats WHERE PdkID = 10")),
                  QStringList{c.expected});
    }
}

TEST_F(PerennialRows, RecalculatingAllAreasRunsAsOneWhole)
{
    AddSection(1, 1, 100, 120, 10);
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, Area, Current) VALUES (1, 101, 10, 2.5, -1)"));
    Exec(QStringLiteral("UPDATE PerennialCrops SET Area = 0.3 WHERE AutoRecID = 100"));
    const QString areas = QStringLiteral("SELECT AutoRecID, Area FROM PerennialCrops ORDER BY AutoRecID");

    // A failure while the paddock summaries are written, after every area was already recomputed.
    auto fail = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("PdkStats"), TestSupport::TWriteKind::Update, QString(),
                                        QStringLiteral("locked"));
    EXPECT_ANY_THROW(RecalcAllPerennialAreasOf({10}));
    EXPECT_EQ(Rows(areas), (QStringList{"100|0.3", "101|2.5"})) << "no area changed";

    // Releasing the object lifts the failure, so the same call can now go through.
    fail.reset();
    RecalcAllPerennialAreasOf({10});
    // An area can go down here: 101 has no rows and drops from 2.5 to 0.01.
    EXPECT_EQ(Rows(areas), (QStringList{"100|0.491", "101|0.01"})) << "a planting without rows is set to 0.01";
    EXPECT_EQ(Rows(QStringLiteral("SELECT TotalPlants, NumOfRows FROM PdkStats WHERE PdkID = 10")), QStringList{"1092|10"});
}

TEST_F(PerennialRows, GrowthRatesRunFromTheSeasonBreakAndAreSavedAsOneSet)
{
    EXPECT_EQ(GrowthRateMonths(7), (QList<int>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(GrowthRateMonths(1).first(), 1);
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case c : {Case{"12.34", "12.3"}, Case{"abc", "0.0"}, Case{"", "0.0"}, Case{"7", "7.0"}, Case{"12.36", "12.4"}})
        EXPECT_EQ(GrowthRateText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;

    // An older rate for March, which the saved set must replace: a leftover 99 or a thirteenth
    // record would show in the checks below.
    Exec(QStringLiteral("INSERT INTO PdkGrowthRates (ClientID, PdkID, TheMonth, PGR) VALUES (1, 10, 3, 99)"));
    QList<QPair<int, QString>> rates;
    // The remaining months get their own number as the rate, so a rate stored under the wrong
    // month would show.
    for (int month : GrowthRateMonths(7))
        rates.append({month, month == 7 ? QStringLiteral("12.34") : month == 8 ? QStringLiteral("abc") : QString::number(month)});
    SavePaddockGrowthRates(10, rates);
    const QStringList saved = Rows(QStringLiteral("SELECT TheMonth, PGR FROM PdkGrowthRates WHERE PdkID = 10 ORDER BY TheMonth"));
    ASSERT_EQ(saved.size(), 12);
    // The records are sorted by month, so the index is the month less one, although the rates were
    // passed from July on. Saving reduces the typed text as GrowthRateText does: "12.34" becomes
    // 12.3 and "abc" becomes 0.
    EXPECT_EQ(saved[2], QStringLiteral("3|3"));
    EXPECT_EQ(saved[6], QStringLiteral("7|12.3"));
    EXPECT_EQ(saved[7], QStringLiteral("8|0"));
}
