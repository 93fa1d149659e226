// The pasture growth graphs' calculations: periods, cumulative growth and records moved to the
// displayed year.

#include "Reports/PastureGraphs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dBLists.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckCombo.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDate>
#include <gtest/gtest.h>

TEST(PastureGraphs, PeriodOfSeasonAndCalendarYear)
{
    struct Case { int style, year; QDate start, end; };
    for (const Case& c : {Case{0, 2024, QDate(2023, 7, 1), QDate(2024, 6, 30)}, Case{1, 2024, QDate(2024, 1, 1), QDate(2024, 12, 31)},
                          Case{1, 0, QDate(1900, 1, 1), QDate(1900, 12, 31)}}) {
        TDateTime start = 0, end = 0;
        PastureGraphPeriod(c.style, c.year, start, end);
        EXPECT_EQ(DateTimeToQDate(start), c.start) << c.style << '/' << c.year;
        EXPECT_EQ(DateTimeToQDate(end), c.end) << c.style << '/' << c.year;
    }
}

// One record gives seven times its rate; later records add their rate for the days since the last.
TEST(PastureGraphs, CumulativeGrowth)
{
    EXPECT_EQ(CumulativeGrowth({{EncodeDate(2024, 3, 1), 12.5}}), std::vector<double>({87.5}));
    EXPECT_EQ(CumulativeGrowth({{EncodeDate(2024, 3, 1), 10}, {EncodeDate(2024, 3, 11), 20}, {EncodeDate(2024, 3, 12), 5}}),
              std::vector<double>({70, 270, 275}));
    EXPECT_TRUE(CumulativeGrowth({}).empty());
}

// A 29 February record moved into a year without that day lands on 28 February instead of raising an
// invalid date.
TEST(PastureGraphs, RecordMovedToTheDisplayedYear)
{
    struct Case { QDate from; int year; QDate to; };
    for (const Case& c : {Case{QDate(2024, 2, 29), 2023, QDate(2023, 2, 28)}, Case{QDate(2024, 2, 29), 2028, QDate(2028, 2, 29)},
                          Case{QDate(2023, 8, 15), 2024, QDate(2024, 8, 15)}})
        EXPECT_EQ(DateTimeToQDate(SameDayInYear(QDateToDateTime(c.from), c.year)), c.to) << c.from.toString(Qt::ISODate).toStdString();
}

namespace {

// North and South are out of crop, Crop is in crop this year. North grows 10, 20 and 5 kg a day in
// March and April 2024 (and 7 in March 2023); South 30 on 1 March; the feed on offer is measured on the
// first two dates. March's default growth is 15 and April's 12; March's intake is 2, April has none.
class PastureGrowthGraphs : public DatasetFixture {
protected:
    PastureGrowthGraphs() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        OpenDatabases();
        ProgramFlags.OrvaneCompanyFlag = false;
        SetCurrentCountry(new TCountry(1));
        SetUnitsList({Unit(10, "m2", "Sq. Metres", 1), Unit(11, "ha", "Hectares", 10000)});
        CreateGlobalAreaUnitObject();
        Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (1, 'Hillview')"));
        for (const char* p : {"11, 'North', 0, 10, 100, 2000, 800, 600", "12, 'South', 0, 30, 0, 0, 0, 0", "13, 'Crop', -1, 5, 0, 0, 0, 0"})
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, FarmID, PdkID, Pdk, InCropThisYear, DseArea, FOOatBreakOfSeason, FOOHigh, FOOLow, "
                                "FOOResidual, InCrop) VALUES (%1, 1, %2, 0)")
                     .arg(CurrentClientID())
                     .arg(QString::fromLatin1(p)));
        Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year]) VALUES (11, '2024')"));
        int job = 1;
        for (const char* r : {"11, 45352, 10, 1200, NULL", "11, 45362, 20, 1500, NULL", "11, 45387, 5, NULL, 8", "11, 44990, 7, NULL, NULL",
                              "12, 45352, 30, 900, NULL", "13, 45352, 50, 100, NULL"})
            Exec(QStringLiteral("INSERT INTO PastureRecs (JobNo, PdkID, TheDate, PGR, Tdm, ForecastPGR, PABRID, [Year], CropCode) VALUES (%1, %2, 0, '2024', '#')")
                     .arg(job++)
                     .arg(QString::fromLatin1(r)));
        Exec(QStringLiteral("INSERT INTO PGRDefaults (TheMonth, PGR) VALUES (3, 15)"));
        Exec(QStringLiteral("INSERT INTO PGRDefaults (TheMonth, PGR) VALUES (4, 12)"));
        Exec(QStringLiteral("INSERT INTO IntakeDefaults (TheMonth, Intake) VALUES (3, 2)"));
        Exec(QStringLiteral("INSERT INTO PB_Budgets (BudgetID, BudgetName) VALUES (1, 'Spring')"));
        Exec(QStringLiteral("INSERT INTO PB_PdkStats (BudgetID, TheDate, PdkID, TallyType, Tally) VALUES (1, 45352, 11, 1, 2)"));
        RefreshFarmFilter();
    }
    void TearDown() override
    {
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        SetCurrentCountry(nullptr);
        DatasetFixture::TearDown();
    }
    static TUnitRecord Unit(int id, const char* shortName, const char* longName, double scale)
    {
        TUnitRecord u;
        u.UnitID = id;
        u.ShortName = u.ShortSingular = QString::fromLatin1(shortName);
        u.LongName = u.LongSingular = QString::fromLatin1(longName);
        u.TypeLetter = QStringLiteral("A");
        u.Scale = scale;
        u.IsMetric = true;
        return u;
    }
    static QStringList Points(const TChartSeries* s)
    {
        QStringList out;
        for (int i = 0; i < s->Count(); ++i)
            out << QStringLiteral("%1=%2").arg(DateTimeToQDate(s->XValue(i)).toString(QStringLiteral("d/M"))).arg(s->YValue(i));
        return out;
    }
};

} // namespace

TEST_F(PastureGrowthGraphs, GrowthRateCapacityForecastAverageAndComparisons)
{
    SetConfigBoolean(clUser, QStringLiteral("ShowForecast"), true);
    TTestScript script;
    script.ExpectForm(QStringLiteral("FoodOnOfferGraph")).Do([](TForm& f) {
        auto& g = dynamic_cast<TFoodOnOfferGraph&>(f);
        EXPECT_EQ(g.cbYearType->Items().Strings(0), QStringLiteral("Calendar Year")) << "no season without the Orvane features";
        EXPECT_EQ(g.cbYear->Text(), QStringLiteral("2024"));
        ASSERT_EQ(g.cbPaddock->Items().Count(), 2) << "the paddock in crop is not listed";
        EXPECT_EQ(g.cbPaddock->Text(), QStringLiteral("North : Hillview"));
        EXPECT_TRUE(g.cbForecast->Checked()) << "remembered";
        EXPECT_EQ(Points(g.srPGR), QStringList({"1/3=10", "11/3=20", "5/4=5"}));
        EXPECT_EQ(Points(g.srCapacity), QStringList({"1/3=0", "11/3=10", "5/4=0"}))
            << "nothing while the growth is below the FOO at break of season; April has no intake";
        EXPECT_EQ(Points(g.srForecast), QStringList({"12/4=8"})) << "a week ahead";
        EXPECT_EQ(Points(g.srFarmAverage), QStringList({"1/3=25", "11/3=20", "5/4=5"})) << "weighted by the livestock area";
        EXPECT_EQ(g.srFarmAverage->Title, QStringLiteral("Hillview Average PGR"));
        EXPECT_EQ(g.srCapacity->Title, QStringLiteral("Carrying Capacity (LU / ha)"));
        EXPECT_EQ(g.Chart().RightAxis.Title, QStringLiteral("Carrying Capacity LU / ha"));
        EXPECT_EQ(g.Chart().Title.Text,
                  QStringList({QStringLiteral("Pasture Growth Rate North : Hillview ") + DateToStr(EncodeDate(2024, 1, 1)) + QStringLiteral(" - ")
                                   + DateToStr(EncodeDate(2024, 12, 31)),
                               QStringLiteral(" and Estimated Carrying Capacity to Maintain FOO at 100 Kg/Ha")}));
        ASSERT_EQ(g.cbCompareTo->Items().Count(), 4);
        EXPECT_EQ(g.cbCompareTo->Items().Strings(0), QStringLiteral("North : Hillview-Long Term Average"));
        EXPECT_EQ(g.cbCompareTo->Items().Strings(1), QStringLiteral("North : Hillview-2024")) << "newest year first";
        EXPECT_EQ(g.cbCompareTo->Items().Strings(3), QStringLiteral("South : Hillview"));
        for (int i : {0, 2, 3})
            g.cbCompareTo->SetChecked(i, true);
        g.DrawGraph();
        ASSERT_EQ(g.FCompareSeries.size(), 3u);
        EXPECT_EQ(Points(g.FCompareSeries[0]), QStringList({"1/3=15", "11/3=15", "5/4=12", "12/4=12"})) << "the month's default on every date";
        EXPECT_EQ(Points(g.FCompareSeries[1]), QStringList({"5/3=7"})) << "2023 drawn on the displayed year";
        EXPECT_EQ(g.Chart().BottomAxis.Minimum, EncodeDate(2024, 1, 1)) << "the axis keeps the displayed period";
        EXPECT_EQ(g.Chart().BottomAxis.Maximum, EncodeDate(2024, 12, 31));
        EXPECT_EQ(Points(g.FCompareSeries[2]), QStringList({"1/3=30"}));
        EXPECT_EQ(g.srPGR->Title, QStringLiteral("North : Hillview"));
        EXPECT_TRUE(g.Chart().Title.Text.value(0).startsWith(QStringLiteral("Pasture Growth Rate Within Farm Comparisons ")));
        TestSupport::TempFolder folder;
        EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("pasture-growth.png"))));
        g.cbCarryingCapacity->click();
        EXPECT_FALSE(GetConfigBoolean(clUser, QStringLiteral("ShowCC"), true)) << "each click is remembered";
        EXPECT_FALSE(g.srCapacity->Active);
        EXPECT_EQ(g.FCompareSeries.size(), 3u) << "the earlier comparison series were replaced";
        EXPECT_EQ(g.Chart().SeriesCount(), 7);
    }).Click(QStringLiteral("CloseButton"));
    ShowPastureGrowthRateGraph();
}

TEST_F(PastureGrowthGraphs, CumulativeDryMatterFeedOnOfferAndDemand)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("CummPGRGraph")).Do([](TForm& f) {
        auto& g = dynamic_cast<TCummPGRGraph&>(f);
        EXPECT_EQ(Points(g.srTDM), QStringList({"1/3=70", "11/3=270", "5/4=395"})) << "seven days of the first rate, then the days between";
        EXPECT_EQ(Points(g.srFOO), QStringList({"1/3=1200", "11/3=1500", "5/4=0"})) << "an empty cover counts 0";
        EXPECT_EQ(Points(g.srUtilisation), QStringList({"1/3=-1614.29", "11/3=-455.56"})) << "hidden where the bar is 0";
        EXPECT_EQ(g.srHigh->Count(), 0) << "watch limits off";
        g.cbWatchLimits->click();
        EXPECT_EQ(Points(g.srHigh), QStringList({"1/3=2000", "5/4=2000"}));
        ASSERT_EQ(g.srBreak->Count(), 2);
        EXPECT_NEAR(g.srBreak->XValue(1) - g.srBreak->XValue(0), 35.0 / 3, 1e-9) << "the first third";
        EXPECT_EQ(Points(g.srResidual).value(1), QStringLiteral("5/4=600"));

        // The budget's demand: March needs 2 a day x 2 head x 31 days = 124.
        g.rbDemand->click();
        EXPECT_TRUE(g.cbBudget->isEnabled());
        g.cbBudget->SetItemIndex(0);
        g.DrawGraph();
        EXPECT_EQ(Points(g.srFOO), QStringList({"1/3=0", "11/3=146"})) << "April has no budget row";
        EXPECT_EQ(Points(g.srUtilisation), QStringList({"11/3=45.93"}));
        g.cbHideUtilisation->click();
        EXPECT_EQ(Points(g.srUtilisation), QStringList({"1/3=100", "11/3=45.93", "5/4=100"}));
        g.cbShowFOO->click();
        EXPECT_FALSE(g.srFOO->Active);
        EXPECT_FALSE(g.cbWatchLimits->Checked());
        EXPECT_TRUE(g.Chart().Title.Text.value(0).startsWith(QStringLiteral("Total Dry Matter Production and Feed on Offer North : Hillview ")));
        TestSupport::TempFolder folder;
        EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("pasture-cumulative.png"))));
    }).Click(QStringLiteral("CloseButton"));
    ShowCumulativePGRGraph();
}
