// The grazing, comparison, feed wedge and age-sex graphs and the stocking calculations under them: days
// a stocked row covers, feed and fodder adjustments, the twelve-month window and the crosstab by sex.

#include "Reports/LivestockGraphs.h"
#include "Reports/StockingCalcs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/db/dBLists.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Gives the same day numbers the SQL below uses, so D(2023, 1, 1) is 44927 and D(2023, 3, 1) is
// 44986.
TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

// North (10 ha of livestock area, gauge 3), South (no livestock area), Creek (never stocked) and Yard.
// Ewes: mob 1 on North from 1 January to 1 March 2023 (10 head, 1.5 LU each), then on South; mob 2
// (mixed ages) on North from 10 June 2023. Cattle: a bull and cows in the Yard.
class LivestockGraphs : public DatasetFixture {
protected:
    LivestockGraphs() { StandInModules = false; }
    // Builds one small farm that the stocking calculations and the four livestock graphs all read.
    // Mobs hold the animals' category, sex and birth year, while LS_StkdPdks says where each mob
    // stood, from when, and with how many head. The tests that need feed, fodder or pasture
    // records add them on top of this.
    void SetUp() override
    {
        DatasetFixture::SetUp();
        OpenDatabases();
        SetConfigInteger(clDataset, QStringLiteral("CropCycleMonth"), 1);
        const QString client = QString::number(CurrentClientID());
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, 1, 'Hillview')").arg(client));
        // The values are ID, name, livestock area and rain gauge. South's area of 0 tests the
        // division by area, and Creek has an area but no stocked row.
        for (const char* p : {"11, 'North', 10, 3", "12, 'South', 0, 3", "13, 'Creek', 20, 3", "14, 'Yard', 2, 3"})
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, FarmID, PdkID, Pdk, DseArea, GaugeID, IsCurrent) VALUES (%1, 1, %2, -1)").arg(client, QString::fromLatin1(p)));
        // Each category brings its own words for males, females and neuters, which the age-sex
        // graph uses as series titles.
        Exec(QStringLiteral("INSERT INTO LS_Categories (CatID, Category, Males, Females, Neuter) VALUES (1, 'Ewes', 'Rams', 'Ewes', 'Wethers')"));
        Exec(QStringLiteral("INSERT INTO LS_Categories (CatID, Category, Males, Females, Neuter) VALUES (2, 'Cattle', 'Bulls', 'Cows', 'Steers')"));
        for (const char* m : {"1, 1, 'F', '2020'", "2, 1, 'F', 'MX'", "3, 2, 'M', '2021'", "4, 2, 'F', '2021'"})
            Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, CatID, Sex, YearBorn) VALUES (%1, %2)").arg(client, QString::fromLatin1(m)));
        // The values are mob, paddock, date in, date out, current, head and livestock units per
        // head. A current row has no date out. Mob 1 leaves North and enters South on the same
        // day, 44986, so it has one past row and one current row.
        for (const char* r : {"1, 11, 44927, 44986, 0, 10, 1.5", "1, 12, 44986, NULL, -1, 10, 1.5", "2, 11, 45087, NULL, -1, 4, 1",
                              "3, 14, 44958, NULL, -1, 1, 8", "4, 14, 44958, NULL, -1, 5, 8"})
            Exec(QStringLiteral("INSERT INTO LS_StkdPdks (ClientID, MobID, PdkID, TheDate, OutDate, [Current], Tally, DSE, TheTime, OutTime) VALUES (%1, %2, 0, 0)")
                     .arg(client, QString::fromLatin1(r)));
        // Just January and June have rain in 2023, and the other months of the row stay null. No
        // other year has a row, which lets the tests tell a dry month from a missing year.
        Exec(QStringLiteral("INSERT INTO MonthTot (GaugeID, [Year], JanTot, JunTot) VALUES (3, '2023', 12, 60)"));
        Exec(QStringLiteral("DELETE FROM Formulae"));
        Exec(QStringLiteral("INSERT INTO Formulae (Year1, Year2) VALUES ('2022', '2024')"));
        RefreshFarmFilter();
    }
    // A null point prints as "=-", so missing data can't be mistaken for a value of 0.
    static QStringList Points(const TChartSeries* s, int decimals = 1)
    {
        QStringList out;
        for (int i = 0; i < s->Count(); ++i)
            out << (s->IsNull(i) ? s->Label(i) + QStringLiteral("=-") : QStringLiteral("%1=%2").arg(s->Label(i)).arg(s->YValue(i), 0, 'f', decimals));
        return out;
    }
};

} // namespace

TEST(StockingCalcs, DaysAStockedRowCoversInAPeriod)
{
    struct Case { bool current; TDateTime in, out; TDateTime start, end; double days; const char* why; };
    // Today's date is needed because a current row has no date out and is counted up to today, as
    // the last case shows.
    const TDateTime today = Date();
    const Case cases[] = {
        {false, D(2023, 1, 10) + 0.5, D(2023, 1, 20) + 0.25, D(2023, 1, 1), D(2023, 1, 31), 9.75, "within the period, fractions kept"},
        {false, D(2023, 1, 1), D(2023, 3, 1), D(2023, 2, 1), D(2023, 2, 28), 28 + EndOfDay, "across the period: from the day before its start"},
        {false, D(2023, 1, 1), D(2023, 1, 5), D(2023, 2, 1), D(2023, 2, 28), 0, "gone before the period"},
        {true, D(2023, 3, 1), 0, D(2023, 1, 1), D(2023, 1, 31), 0, "arrived after the period"},
        {true, today - 3, 0, today - 10, today + 20, 3 + EndOfDay, "a current row counts to the end of today only"},
    };
    // The function takes dates and times of day separately, so each moment is split into its whole
    // and fractional part. In the first case day 10.5 to day 20.25 gives 9.75.
    for (const Case& c : cases)
        EXPECT_NEAR(CalcStockedDaysInPeriod(c.current, c.start, c.end, int(c.in), int(c.out), c.in - int(c.in), c.out - int(c.out)), c.days, 1e-6) << c.why;
}

TEST(StockingCalcs, TwelveMonthWindow)
{
    std::vector<TDateTime> first, last;
    // The arguments are the last month and its year. Month 12 of 2023 gives January to December
    // 2023.
    TwelveMonthWindow(12, 2023, first, last);
    EXPECT_EQ(first.front(), D(2023, 1, 1));
    EXPECT_EQ(last.back(), D(2023, 12, 31));
    // The same vectors are passed again and must be replaced, not extended, for front() to be July
    // 2023. Index 7 is February 2024, which checks the leap day.
    TwelveMonthWindow(6, 2024, first, last);
    EXPECT_EQ(first.front(), D(2023, 7, 1));
    EXPECT_EQ(last[7], D(2024, 2, 29));
    EXPECT_EQ(last.back(), D(2024, 6, 30));
}

TEST_F(LivestockGraphs, MonthlyStockingWithFeedAndFodder)
{
    // 20 livestock-unit days fed in July; fodder locked up for ten days in August and across October.
    Exec(QStringLiteral("INSERT INTO Consumables (ConID, Consumable, Type, FeedKgPerDay) VALUES (50, 'Hay', 32, 1.5)"));
    // The feed is worth 10 head x 3 kg / 1.5 kg per day = 20 livestock-unit days on 15 July. The
    // record after it has a rate of 0 and must add nothing.
    Exec(QStringLiteral("INSERT INTO LS_MobRecs (JobNo, PdkID, TheDate, Tally, ConID, RateHd) VALUES (900, 11, 45122, 10, 50, 3)"));
    Exec(QStringLiteral("INSERT INTO LS_MobRecs (JobNo, PdkID, TheDate, Tally, ConID, RateHd) VALUES (901, 11, 45123, 10, 50, 0)"));
    Exec(QStringLiteral("UPDATE Consumables SET FeedKgPerDay = 1.5 WHERE ConID = 50"));
    // The first lock-up runs from 10 to 20 August, ten days at 5. The second runs from 15
    // September to 15 November, so it has no start or end date inside October.
    Exec(QStringLiteral("INSERT INTO HarvRecsOther (AutoRecID, PdkID, LockedUp, TheDate, DSEHa) VALUES (1, 11, 45148, 45158, 5)"));
    Exec(QStringLiteral("INSERT INTO HarvRecsOther (AutoRecID, PdkID, LockedUp, TheDate, DSEHa) VALUES (2, 11, 45184, 45245, 1)"));
    std::vector<TDateTime> first, last;
    TwelveMonthWindow(12, 2023, first, last);
    std::vector<TLSPdkMonthInfo> plain, adjusted, perKm;
    // The three calls differ in the adjustment flag and the per-km² flag, so each effect can be
    // compared with the plain result. They are ASSERTs because the vectors are indexed below.
    ASSERT_TRUE(CalcPdkMonthlyStocking(plain, 11, false, first, last, false, 0));
    ASSERT_TRUE(CalcPdkMonthlyStocking(adjusted, 11, true, first, last, false, 0));
    ASSERT_TRUE(CalcPdkMonthlyStocking(perKm, 11, false, first, last, true, 0));
    ASSERT_EQ(plain.size(), 12u);
    EXPECT_EQ(plain[0].Key, QStringLiteral("Jan"));
    // Mob 1 gives 10 head x 1.5 units over the whole of January, divided by 10 ha. EndOfDay stands
    // for the last day up to its end, so the result is very close to 46.5.
    EXPECT_NEAR(plain[0].Stocking, 1.5 * 10 * (31 - 1 + EndOfDay) / 10, 1e-6);
    // Mob 2 gives 4 head x 1 unit from 10 to 30 June over 10 ha, about 8.4.
    EXPECT_NEAR(plain[5].Stocking, 4 * (20 + EndOfDay) / 10.0, 1e-6) << "mob 2 from 10 June";
    // Bought-in feed lowers the stocking: 20 unit days over 10 ha take 2 off July.
    EXPECT_NEAR(adjusted[6].Stocking, plain[6].Stocking - 20 / 10.0, 1e-6) << "July's feeding";
    EXPECT_TRUE(adjusted[6].Adjusted);
    // Fodder growth locked away from stock raises it instead: 10 days x 5 over 10 ha adds 5.
    EXPECT_NEAR(adjusted[7].Stocking, plain[7].Stocking + 50 / 10.0, 1e-6) << "ten days of 5 in August";
    // October contributes 30 days, the distance from its first day to its last, so 3 is added.
    EXPECT_NEAR(adjusted[9].Stocking, plain[9].Stocking + 30 / 10.0, 1e-6) << "the lock-up spans October";
    EXPECT_FALSE(adjusted[3].Adjusted);
    // A km² is 100 ha, so the same stocking is 100 times as large.
    EXPECT_NEAR(perKm[5].Stocking, plain[5].Stocking * 100, 1e-6) << "per km² of a hectare area";
    std::vector<TLSPdkMonthInfo> south;
    ASSERT_TRUE(CalcPdkMonthlyStocking(south, 12, false, first, last, false, 0));
    // Mob 1 stands on South from March, yet an area of 0 gives a stocking of 0 and the call still
    // succeeds. A paddock without any stocked row makes it return false instead.
    EXPECT_EQ(south[5].Stocking, 0) << "no livestock area";
    EXPECT_FALSE(CalcPdkMonthlyStocking(south, 13, false, first, last, false, 0)) << "never stocked";
}

TEST_F(LivestockGraphs, GrazingHistoryWithRainfallAndComparison)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("LSGraph1Form")).Do([](TForm& f) {
        auto& g = dynamic_cast<TLSGraph1Form&>(f);
        EXPECT_EQ(g.cbMonth->Text(), QStringLiteral("December"));
        g.cbYear->SetItemIndex(g.cbYear->Items().IndexOf(QStringLiteral("2023")));
        g.cbPaddock->SetItemIndex(g.cbPaddock->Items().IndexOf(QStringLiteral("North : Hillview")));
        // A name missing from the list would leave the index negative, so the test stops here
        // before drawing.
        ASSERT_GE(g.cbPaddock->ItemIndex(), 0);
        g.DrawGraph();
        ASSERT_EQ(g.Series1->Count(), 12);
        EXPECT_EQ(g.Series1->Label(0), QStringLiteral("Jan"));
        // The tolerance is wider than in the calculation test because EndOfDay falls slightly
        // short of a full day.
        EXPECT_NEAR(g.Series1->YValue(0), 46.5, 1e-3);
        // February has no rain recorded but its year has a row, so it shows 0 and not a null
        // point.
        EXPECT_EQ(Points(g.Series2).mid(0, 2), QStringList({"Jan=12.0", "Feb=0.0"}));
        EXPECT_EQ(Points(g.Series2).value(5), QStringLiteral("Jun=60.0"));
        EXPECT_TRUE(g.Chart().RightAxis.Visible);
        EXPECT_EQ(g.Chart().Title.Text.value(0), QStringLiteral("12 Month Grazing History for North : Hillview ending Dec 2023"));
        TestSupport::TempFolder folder;
        EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("grazing.png"))));
        // Index 5 is June, so with 2024 the window runs from July 2023 to June 2024.
        g.cbMonth->SetItemIndex(5);
        g.cbYear->SetItemIndex(g.cbYear->Items().IndexOf(QStringLiteral("2024")));
        g.DrawGraph();
        EXPECT_EQ(g.Series2->Label(0), QStringLiteral("Jul"));
        // Index 6 is January 2024, the first month in a year without a rainfall row.
        EXPECT_TRUE(g.Series2->IsNull(6)) << "no rainfall row for 2024";
        // Switching rainfall off hides both the series and its axis. The handler does this itself,
        // without a DrawGraph call.
        g.cbRainfall->click();
        EXPECT_FALSE(g.Series2->Active);
        EXPECT_FALSE(g.Chart().RightAxis.Visible);
        g.cbPaddock->SetItemIndex(g.cbPaddock->Items().IndexOf(QStringLiteral("Creek : Hillview")));
        g.DrawGraph();
        // The bars of the paddock drawn before are gone, and the title still moves on to Creek.
        EXPECT_EQ(g.Series1->Count(), 0) << "never stocked";
        EXPECT_EQ(g.Chart().Title.Text.value(0), QStringLiteral("12 Month Grazing History for Creek : Hillview ending Jun 2024"));
    }).Click(QStringLiteral("CloseButton"));
    ShowGrazingHistoryGraph();

    script.ExpectForm(QStringLiteral("lsGraphForm2")).Do([](TForm& f) {
        auto& g = dynamic_cast<TlsGraphForm2&>(f);
        EXPECT_TRUE(g.Chart().Title.Text.value(0).endsWith(QStringLiteral(" : Paddock Grazing Days Comparison Graph")));
        EXPECT_EQ(g.Series1->Count(), 0) << "nothing drawn before a choice";
        g.cbYear->SetItemIndex(g.cbYear->Items().IndexOf(QStringLiteral("2023")));
        g.DrawGraph();
        QStringList labels;
        for (int i = 0; i < g.Series1->Count(); ++i)
            labels << g.Series1->Label(i);
        // Sorted because this check is about which paddocks are drawn, not the order of their
        // bars.
        labels.sort();
        EXPECT_EQ(labels, QStringList({"North (Hil)", "Yard (Hil)"})) << "South's stocking is 0, Creek was never stocked";
        EXPECT_EQ(g.Chart().Title.Text.value(1), QStringLiteral("All Paddock 12 Month Grazing Histories ending Dec 2023"));
        // The click turns the filter off and redraws, so South appears beside North and Yard.
        // Creek stays out, as it has no stocking figures at all.
        g.cbOnlyStocked->click();
        EXPECT_EQ(g.Series1->Count(), 3) << "South's bar of 0";
        // Chosen paddocks are identified by paddock and farm name run together, without a
        // separator.
        g.FPaddocks.Add(QStringLiteral("NorthHillview"));
        g.DrawGraph();
        EXPECT_EQ(g.Series1->Count(), 1);
        EXPECT_EQ(g.Chart().Title.Text.value(1), QStringLiteral("1 Select Paddock 12 Month Grazing Histories ending Dec 2023"));
    }).Click(QStringLiteral("CloseButton"));
    ShowGrazingComparisonGraph();
}

TEST_F(LivestockGraphs, FeedWedgeRanksTheCoversOfTheDays)
{
    const QString client = QString::number(CurrentClientID());
    int job = 1;
    // Covers up to 10 March 2024: North 1500 and 1700, South 2000 on 6 March, Creek 900, the newly sown
    // Yard 3000.
    for (const char* r : {"11, 45358, 1500", "11, 45360, 1700", "12, 45357, 2000", "13, 45361, 900", "14, 45359, 3000"})
        Exec(QStringLiteral("INSERT INTO PastureRecs (ClientID, JobNo, PdkID, TheDate, Tdm, PABRID, [Year], CropCode) VALUES (%1, %2, %3, 0, '2024', '#')")
                 .arg(client)
                 .arg(job++)
                 .arg(QString::fromLatin1(r)));
    // A crop record for the Yard on 9 January 2024 makes its pasture count as newly planted.
    Exec(QStringLiteral("INSERT INTO CropRecs (JobNo, PdkID, TheDate, [Year], CropCode, PABRID) VALUES (77, 14, 45300, '2024', 'A', 0)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("lsFeedWedge")).Do([](TForm& f) {
        auto& g = dynamic_cast<TlsFeedWedge&>(f);
        EXPECT_EQ(g.seDaysPrior->Value(), 7);
        // Three days before 10 March takes in 7 to 10 March, so South's cover of 6 March is left
        // out.
        g.seDaysPrior->SetValue(3);
        g.dtEndDate->SetDate(D(2024, 3, 10));
        g.DrawGraph();
        // North has two covers in the period and shows their average, (1500 + 1700) / 2 = 1600.
        EXPECT_EQ(Points(g.Series1, 0), QStringList({"North=1600", "Creek=900"})) << "7 to 10 March, most cover first, the sown Yard left out";
        // The mark shows the paddock's livestock area, 10 ha for North, not its cover.
        EXPECT_EQ(g.Series1->MarkText(0), QStringLiteral("10.0"));
        EXPECT_EQ(g.Chart().Title.Text.value(1), QStringLiteral("Hillview Feed Wedge as at %1 (Excluding Newly Planted Pasture)").arg(DateToStr(D(2024, 3, 10))));
        // The click includes sown paddocks and redraws, which puts the Yard's 3000 at the top of
        // the ranking.
        g.cbExcludeSown->click();
        EXPECT_EQ(Points(g.Series1, 0).value(0), QStringLiteral("Yard=3000"));
        g.cbShowAreas->click();
        EXPECT_FALSE(g.Series1->Marks.Visible);
        TestSupport::TempFolder folder;
        EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("feedwedge.png"))));
    }).Click(QStringLiteral("CloseButton"));
    ShowFeedWedgeGraph();
}

TEST_F(LivestockGraphs, AgeSexStacksTheCategorysTallies)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("AgeSex")).Do([](TForm& f) {
        auto& g = dynamic_cast<TAgeSex&>(f);
        // Cattle is offered first although Ewes has the lower category ID.
        EXPECT_EQ(g.cbCategory->Text(), QStringLiteral("Cattle"));
        EXPECT_EQ(g.Series[0]->Title, QStringLiteral("Bulls"));
        EXPECT_EQ(Points(g.Series[0], 0), QStringList({"2021=1"}));
        EXPECT_EQ(g.Series[1]->Title, QStringLiteral("Cows"));
        EXPECT_EQ(Points(g.Series[1], 0), QStringList({"2021=5"}));
        EXPECT_EQ(g.Chart().BottomAxis.Title, QStringLiteral("Year Born"));
        // The second category is Ewes, whose mobs are all female.
        g.cbCategory->SetItemIndex(1);
        g.DrawGraph();
        EXPECT_EQ(g.Series[0]->Title, QStringLiteral("Ewes")) << "an all-female category draws one series, titled with its word for females";
        // Mob 1 has two stocked rows of 10 head but counts once, through its current row on South.
        // The birth year 'MX' is labelled "Mixed".
        EXPECT_EQ(Points(g.Series[0], 0), QStringList({"2020=10", "Mixed=4"}));
        // The series filled for Cattle must be emptied when the category changes, and unused ones
        // are kept out of the legend.
        for (int i : {1, 2, 3}) {
            EXPECT_EQ(g.Series[i]->Count(), 0);
            EXPECT_FALSE(g.Series[i]->ShowInLegend);
        }
        EXPECT_TRUE(g.Chart().Title.Text.value(0).endsWith(QStringLiteral(" : Current Age - Sex - Numbers Graph for Ewes")));
        TestSupport::TempFolder folder;
        EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("agesex.png"))));
    }).Click(QStringLiteral("CloseButton"));
    ShowAgeSexGraph();
}
