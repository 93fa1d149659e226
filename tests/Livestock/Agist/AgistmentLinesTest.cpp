// The agistment lines of the mob selection page: agistment out earns its income over the days since
// arrival, agistment away costs its expenses and, to a new mob, puts the head at the station.

#include "Livestock/Wizard/AgistmentLines.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

class AgistmentLinesFixture : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        ASSERT_TRUE(MakeAgistmentFarm());
        ASSERT_TRUE(MakeAgistmentPdkUsingKelmStation(QStringLiteral("Bourke Downs"), Station, false, -1));
    }
    // One line of the work table, as the page leaves it.
    std::unique_ptr<TkxQuery> Line(int mob, int pdk, int tally, double cost, int days, int station = 0, int newMob = 0)
    {
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LSMobSelections"));
        ExecuteWorkSQL(QStringLiteral("INSERT INTO LSMobSelections (ClientID, AutoID, LineNo, MobID, PdkID, MobCode, [Group], Tally, CurrentMobTally, "
                                      "CostPerHead, TotalDays, SupplierID, NewMobID, DressedOrLiveWeight, AvgWeight) VALUES (1, 1, 1, :MobID, :PdkID, "
                                      "'M', 'Mob', :Tally, 100, :Cost, :Days, :Station, :NewMob, :False, 42)"),
                       {{"MobID", mob}, {"PdkID", pdk}, {"Tally", tally}, {"Cost", cost}, {"Days", days}, {"Station", station}, {"NewMob", newMob},
                        {"False", false}});
        auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT * FROM LSMobSelections"), {}, ooLive | ooReRaise);
        q->First();
        return q;
    }
    void Job(int activity)
    {
        glsWizardData.JobNo = 7000 + activity;
        glsWizardData.SetSequence(7000 + activity);
        glsWizardData.ActivityID = activity;
        glsWizardData.SetTheDate(Day(2024, 3, 12));
        glsWizardData.SetTheTime(0);
    }
    QStringList JobRows(int activity)
    {
        return Rows(QStringLiteral("SELECT MobID, NewMobID, PdkID, SupplierID, Agistments, SaleGroup, TotVal, CostPerHead, MiscCosts, MiscIncome FROM "
                                   "LS_MobStats WHERE ActivityID = %1 ORDER BY SaleGroup")
                        .arg(activity));
    }
    int Station = 0;
};

} // namespace

// Totals of the two kinds: income per head per week over the days, or expenses per head.
TEST_F(AgistmentLinesFixture, LineTotals)
{
    struct Case {
        int Kind, Tally;
        double Cost;
        int Days;
        double Total;
    };
    for (const Case c : {Case{28, 10, 7.00, 14, 140}, Case{28, 10, 7.00, 0, 0}, Case{37, 50, 2.10, 14, 105}})
        EXPECT_NEAR(AgistmentLines::LineTotal(c.Kind, c.Tally, c.Cost, c.Days), c.Total, 1e-9) << c.Kind << " " << c.Days;
}

// Agistment out of 10 head at 7.00 a week for 14 days with 20 of shared costs: an income of 160, the
// costs as income, the head out of the yards.
TEST_F(AgistmentLinesFixture, AgistmentOutEarnsItsIncomeAndTakesTheHeadOut)
{
    Job(1156);
    MoveTheseIn(0, -1, Hoggets, Day(2024, 2, 27), 0, 30, QString(), 0, 0, 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, false, 0);
    Job(1168);
    auto line = Line(Hoggets, -1, 10, 7.00, 14);
    AgistmentLines::PostLine(28, line.get(), 20, 0, true);
    EXPECT_EQ(JobRows(1168), QStringList{QStringLiteral("%1|0|-1|0|-10|I|160|16|0|20").arg(Hoggets)});
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Hoggets)), QStringList{QStringLiteral("-1|20")});
}

// Agistment away: to a new mob two rows (the mob leaving Creek, the new mob at the station) and the head
// moved there; without a new mob the head leave the farm.
TEST_F(AgistmentLinesFixture, AgistmentAwayToANewMobStandsAtTheStation)
{
    Job(1172);
    auto line = Line(Ewes, Creek, 50, 2.10, 0, Station, Lambs);
    AgistmentLines::PostLine(37, line.get(), 0, 0, true);
    EXPECT_EQ(JobRows(1172), (QStringList{QStringLiteral("%1|%2|%3|%4|-50|E|105|2.1|0|0").arg(Ewes).arg(Lambs).arg(Creek).arg(Station),
                                          QStringLiteral("%1|%2|%3|%4|50|I|0|0|0|0").arg(Lambs).arg(Ewes).arg(Station).arg(Creek)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|%2|50").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|50").arg(Lambs).arg(Station)}));

    Job(1172);
    ExecuteSQL(QStringLiteral("DELETE FROM LS_MobStats WHERE ActivityID = 1172"), {});
    auto plain = Line(Ewes, Creek, 30, 2.10, 0, Station, 0);
    AgistmentLines::PostLine(37, plain.get(), 0, 0, true);
    EXPECT_EQ(JobRows(1172), QStringList{QStringLiteral("%1|0|%2|%3|-30|E|63|2.1|0|0").arg(Ewes).arg(Creek).arg(Station)});
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Ewes)),
              QStringList{QStringLiteral("%1|20").arg(Creek)});
}

// The arrival picked for a line gives it the income and the days since the stock came.
TEST_F(AgistmentLinesFixture, TheArrivalPickedFillsTheLine)
{
    Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, [Group], Agistments, SaleGroup, "
                        "CostPerHead) VALUES (1, 900, 900, 1156, %1, %2, -1, 'Agisted', 30, 'I', 0.45)")
             .arg(DateToSQLStr(false, Day(2024, 3, 2)))
             .arg(Hoggets));
    auto line = Line(Hoggets, -1, 10, 0, 0);
    TTestScript script;
    script.ExpectForm(QStringLiteral("AgistArrivalForm")).Do([](TForm& f) {
        auto* list = FindControl<TListBox>(&f, QStringLiteral("lbArrivals"));
        ASSERT_EQ(list->Items().Count(), 1);
        // A double click on the arrival chooses it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
    });
    EXPECT_TRUE(AgistmentLines::PickArrival(line.get(), Day(2024, 3, 12)));
    script.Verify();
    EXPECT_EQ(line->FieldByName(QStringLiteral("TotalDays"))->AsInteger(), 10);
    EXPECT_NEAR(line->FieldByName(QStringLiteral("CostPerHead"))->AsFloat(), 0.45, 1e-9);
    EXPECT_NEAR(line->FieldByName(QStringLiteral("IncomePerHead"))->AsFloat(), 0.45, 1e-9);
}
