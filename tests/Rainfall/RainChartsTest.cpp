// The rainfall totals and deciles charts, their series read from the chart model: each month of the
// pattern at its own year and month, the month walk going on past December with the following year or
// stopping, the annual bars as high as the year's rain, the deciles against one year's cumulative
// season, and the bars with nothing to compare.

#include "Rainfall/RainfallCharts.h"
#include "Rainfall/gra_DailyWeather.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include <QDate>
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Vcl/Spin.h"
#include "tests/Rainfall/RainfallFixture.h"
#include "tests/Rainfall/ReportsDriving.h"

#include <gtest/gtest.h>

using namespace ReportsDriving;

namespace {

class RainCharts : public RainfallFixture {
protected:
    // The points of a series as "label=value", with "@x" when asked.
    static QStringList Points(const TChartSeries* s, bool withX = false)
    {
        QStringList points;
        for (int i = 0; i < s->Count(); ++i)
            points << s->Label(i) + (withX ? QStringLiteral("@") + QString::number(s->XValue(i)) : QString()) + QLatin1Char('=') +
                          QString::number(s->YValue(i));
        return points;
    }
    // Months of a year: January 1, February 2 ... December 12 (the month's number as its rain).
    void AddNumberedYear(int gauge, int year, double rain = 0, double gsr = 0)
    {
        AddMonthRow(gauge, year, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, gsr);
        Exec(QStringLiteral("UPDATE MonthTot SET Rain = %1 WHERE GaugeID = %2 AND [Year] = '%3'").arg(rain).arg(gauge).arg(year));
    }
};

} // namespace

TEST(RainMonthWalk, PastDecemberTheFollowingYearOrNothing)
{
    std::map<int, TRainYearRow> years;
    for (int y : {2003, 2005, 2007}) {
        TRainYearRow r;
        for (int m = 0; m < 12; ++m)
            r.Months[m] = (y - 2000) * 100 + m + 1;
        years[y] = r;
    }
    struct Case {
        const char* name;
        int year, start;
        TMonthCompare compare;
        int compared;
        QStringList steps; // "month:value/compared"
    };
    const Case cases[] = {
        {"July 2005 against 2003, 2004 missing", 2005, 7, mcYear, 2003,
         {"7:507/307", "8:508/308", "9:509/309", "10:510/310", "11:511/311", "12:512/312"}},
        {"July 2005 with 2006 missing takes nothing of 2007", 2005, 7, mcNothing, 0, {"7:507/-", "8:508/-", "9:509/-", "10:510/-", "11:511/-", "12:512/-"}},
        {"a year from January", 2007, 1, mcNothing, 0,
         {"1:701/-", "2:702/-", "3:703/-", "4:704/-", "5:705/-", "6:706/-", "7:707/-", "8:708/-", "9:709/-", "10:710/-", "11:711/-", "12:712/-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList steps;
        for (const TMonthStep& s : WalkMonths(years, std::nullopt, c.year, c.start, c.compare, c.compared))
            steps << QStringLiteral("%1:%2/%3").arg(s.Month).arg(s.Value ? QString::number(*s.Value) : QStringLiteral("-"),
                                                               s.Compared ? QString::number(*s.Compared) : QStringLiteral("-"));
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(RainCharts, ThePatternPlacesEachMonthByItsYear)
{
    const int home = AddStation(QStringLiteral("Home"));
    AddNumberedYear(home, 2000);
    AddNumberedYear(home, 2002);
    Exec(QStringLiteral("INSERT INTO LngtRmav (ClientID, GaugeID, Jan, Feb, Mar, Apr, May, Jun, Jul, Aug, Sep, Oct, Nov, Dec, LtRain) VALUES (1, %1, 50, 0, 0, "
                        "0, 0, 0, 0, 0, 0, 0, 0, 0, 50)")
             .arg(home));
    QStringList area, line;
    QString title;
    TTestScript script;
    script.ExpectForm(QStringLiteral("RainPattern")).Do([&](TForm& f) {
        auto& g = dynamic_cast<TRainPattern&>(f);
        EXPECT_EQ(g.YearStart->Value(), 2000);
        area = Points(g.Series1, true);
        line = Points(g.Series2, true);
        title = g.Chart().Title.Text.value(0);
        GridDriving::Click(g.CloseButton);
    });
    ShowRainMonthPattern();
    script.Verify();
    ASSERT_EQ(area.size(), 24);
    EXPECT_EQ(area[0], QStringLiteral("J@0=1"));
    EXPECT_EQ(area[5], QStringLiteral("00@5=6"));
    EXPECT_EQ(area[11], QStringLiteral("D@11=12"));
    EXPECT_EQ(area[12], QStringLiteral("J@24=1")) << "January 2002 after the missing 2001";
    EXPECT_EQ(area[23], QStringLiteral("D@35=12"));
    EXPECT_EQ(line[12], QStringLiteral("J@24=50"));
    EXPECT_EQ(title, QStringLiteral("Monthly Totals: Home : Versus Long Term Averages"));
}

TEST_F(RainCharts, TheAnnualBarsStandAsHighAsEachYearsRain)
{
    const int home = AddStation(QStringLiteral("Home"));
    AddNumberedYear(home, 2001, 450.4, 300.2);
    AddNumberedYear(home, 2002, 610, 410);
    AddNumberedYear(home, 2003, 200, 150);
    QStringList heights;
    QString line1, line2, average;
    TTestScript script;
    script.ExpectForm(QStringLiteral("AnnualTots")).Do([&](TForm& f) {
        auto& g = dynamic_cast<TAnnualTots&>(f);
        Choose(g.YearEnd, QStringLiteral("2002"));
        for (int i = 0; i < g.Series1->Count(); ++i)
            heights << g.Series1->Label(i) + QLatin1Char('=') + QString::number(g.Series1->YValue(i) + g.Series2->YValue(i));
        line1 = g.Chart().Title.Text.value(0);
        line2 = g.Chart().Title.Text.value(1);
        average = g.Series3->Title;
        GridDriving::Click(g.CloseButton);
    });
    ShowAnnualRainTotals();
    script.Verify();
    EXPECT_EQ(heights, (QStringList{QStringLiteral("2001=450"), QStringLiteral("2002=610")}));
    EXPECT_EQ(line1, QStringLiteral("Annual Totals for Home : From 2001 to 2002"));
    EXPECT_EQ(line2, QStringLiteral(" Average for Selected Years   530"));
    EXPECT_EQ(average, QStringLiteral(" Annual Average (Unknown)")) << "no long-term row";
}

TEST_F(RainCharts, TheDecilesStandAgainstTheYearsCumulativeSeason)
{
    const int home = AddStation(QStringLiteral("Home"));
    AddNumberedYear(home, 2004);
    AddNumberedYear(home, 2005);
    const char* const labels[] = {"Apr", "Apr-May", "Apr-Jun", "Apr-Jul", "Apr-Aug", "Apr-Sep", "Apr-Oct"};
    for (int k = 1; k <= 7; ++k)
        Exec(QStringLiteral("INSERT INTO DecileDet (ClientID, GaugeID, [Month], MonthLabel, Decile1, Decile5, Decile9) VALUES (1, %1, %2, '%3', %4, %5, %6)")
                 .arg(home)
                 .arg(k)
                 .arg(QLatin1String(labels[k - 1]))
                 .arg(k * 10)
                 .arg(k * 20)
                 .arg(k * 30));
    Exec(QStringLiteral("INSERT INTO DecileDet (ClientID, GaugeID, [Month], MonthLabel, Decile1, Decile5, Decile9) VALUES (1, %1, 0, 'Summer', 1, 2, 3)").arg(home));
    QStringList year, d9, d1;
    QString chosen;
    TTestScript script;
    script.ExpectForm(QStringLiteral("Deciles")).Do([&](TForm& f) {
        auto& g = dynamic_cast<TDeciles&>(f);
        EXPECT_EQ(g.YearStart->Text(), QStringLiteral("2005")) << "the latest year";
        Choose(g.YearStart, QStringLiteral("2004"));
        year = Points(g.Series4);
        d9 = Points(g.Series1);
        d1 = Points(g.Series3);
        chosen = g.Series4->Title;
        GridDriving::Click(g.CloseButton);
    });
    ShowRainDecilesChart(4, 10);
    script.Verify();
    // April 4, then 4 + 5, 4 + 5 + 6 ... to October.
    EXPECT_EQ(year, (QStringList{"Apr=4", "Apr-May=9", "Apr-Jun=15", "Apr-Jul=22", "Apr-Aug=30", "Apr-Sep=39", "Apr-Oct=49"}));
    EXPECT_EQ(d9.value(6), QStringLiteral("Apr-Oct=210"));
    EXPECT_EQ(d1.value(0), QStringLiteral("Apr=10"));
    EXPECT_EQ(d9.size(), 7) << "the summer period is not charted";
    EXPECT_EQ(chosen, QStringLiteral("2004"));
}

TEST_F(RainCharts, TheBarsWithNothingToCompareShowTheYearAlone)
{
    const int home = AddStation(QStringLiteral("Home"));
    AddNumberedYear(home, 2003);
    AddNumberedYear(home, 2005);
    QStringList alone, compared, cumulative;
    QString aloneTitle, comparedTitle;
    bool secondActive = true;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("Monthtots")).Do([&](TForm& f) {
            auto& g = dynamic_cast<TMonthtots&>(f);
            EXPECT_EQ(g.ComparedTo->Text(), QStringLiteral("< Nothing >"));
            Choose(g.Years, QStringLiteral("2005"));
            alone = Points(g.Series2);
            secondActive = g.Series2->Active;
            aloneTitle = g.Chart().Title.Text.value(0);
            Choose(g.Months, QStringLiteral("July"));
            Choose(g.ComparedTo, QStringLiteral("2003"));
            compared = Points(g.Series1);
            comparedTitle = g.Chart().Title.Text.value(0);
            GridDriving::Click(g.CloseButton);
        });
        ShowMonthTotalsCharts();
        script.Verify();
    }
    EXPECT_TRUE(alone.isEmpty());
    EXPECT_FALSE(secondActive);
    EXPECT_EQ(aloneTitle, QStringLiteral("Monthly Totals Home : 2005"));
    EXPECT_EQ(compared, (QStringList{"Jul=7", "Aug=8", "Sep=9", "Oct=10", "Nov=11", "Dec=12"})) << "2004 has no row: the bars stop after December";
    EXPECT_EQ(comparedTitle, QStringLiteral("Monthly Totals Home : starting July : 2005 Versus 2003"));

    TTestScript script;
    script.ExpectForm(QStringLiteral("MonthTots1")).Do([&](TForm& f) {
        auto& g = dynamic_cast<TMonthTots1&>(f);
        Choose(g.Years, QStringLiteral("2003"));
        Choose(g.Months, QStringLiteral("November"));
        cumulative = Points(g.Series1);
        GridDriving::Click(g.CloseButton);
    });
    ShowCumulativeMonthTotals();
    script.Verify();
    EXPECT_EQ(cumulative, (QStringList{"Nov=11", "Dec=23"})) << "2004 has no row, and 2005 does not take its place";
}

TEST_F(RainCharts, OneMonthOverTheChosenYears)
{
    const int home = AddStation(QStringLiteral("Home"));
    for (int y : {2001, 2002, 2003})
        AddMonthRow(home, y, {1, 2, double(y - 2000) * 10 + 0.5});
    QStringList january, march;
    QString title;
    TTestScript script;
    script.ExpectForm(QStringLiteral("AnnualMTots")).Do([&](TForm& f) {
        auto& g = dynamic_cast<TAnnualMTots&>(f);
        january = Points(g.Series1);
        Choose(g.Months, QStringLiteral("March"));
        Choose(g.YearStart, QStringLiteral("2002"));
        march = Points(g.Series1);
        title = g.Chart().Title.Text.value(0);
        GridDriving::Click(g.CloseButton);
    });
    ShowAnnualMonthTotals();
    script.Verify();
    EXPECT_EQ(january, (QStringList{"2001=1", "2002=1", "2003=1"}));
    // 20.5 and 30.5 read as whole numbers, halves to even.
    EXPECT_EQ(march, (QStringList{"2002=20", "2003=30"}));
    EXPECT_EQ(title, QStringLiteral("March Totals for Home : 2002 to 2003"));
}

TEST(DailyWeatherPeriod, WholeMonthsIntoTheFollowingYears)
{
    struct Case {
        int start, months;
        QDate from, to;
    };
    const Case cases[] = {
        {1, 12, QDate(2023, 1, 1), QDate(2023, 12, 31)},
        {1, 24, QDate(2023, 1, 1), QDate(2024, 12, 31)},
        {11, 3, QDate(2023, 11, 1), QDate(2024, 1, 31)},
        {3, 12, QDate(2023, 3, 1), QDate(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        TDateTime from, to;
        DailyWeatherPeriod(2023, c.start, c.months, from, to);
        EXPECT_EQ(DateTimeToQDate(from), c.from) << c.start << "/" << c.months;
        EXPECT_EQ(DateTimeToQDate(to), c.to) << c.start << "/" << c.months;
    }
}

TEST_F(RainCharts, TheDailyWeatherLinesSpanTheMonthsAndTheLeftAxisEveryValue)
{
    const int home = AddStation(QStringLiteral("Home"));
    AddMonthRow(home, 2024);
    const auto day = [&](int y, int m, int d, double rain, double minTemp, double maxTemp) {
        ExecuteSQL(QStringLiteral("INSERT INTO WeatherStationData (ClientID, GaugeID, [Year], MonthNumber, DayNumber, TheDate, Rainfall, MinTemp, MaxTemp) "
                                  "VALUES (1, :G, :Y, :M, :D, :TheDate, :Rain, :MinT, :MaxT)"),
                   {{"G", home}, {"Y", y}, {"M", m}, {"D", d}, {"TheDate", double(EncodeDate(y, m, d)), ftDateTime}, {"Rain", rain, ftFloat},
                    {"MinT", minTemp, ftFloat}, {"MaxT", maxTemp, ftFloat}});
    };
    day(2024, 10, 31, 9, 5, 20);
    day(2024, 11, 1, 4, 6, 38);
    day(2025, 1, 31, 6, -3, 25);
    day(2025, 2, 1, 2, 5, 20);
    QString period, title;
    int beforeYear = -1, rainPoints = 0, maxPoints = 0;
    double axisMax = 0, axisMin = 0, keptMin = 0;
    TTestScript script;
    script.ExpectForm(QStringLiteral("DailyWeather")).Do([&](TForm& f) {
        auto& g = dynamic_cast<TDailyWeather&>(f);
        beforeYear = g.Series[0]->Count();
        Choose(g.Years, QStringLiteral("2024"));
        Choose(g.Months, QStringLiteral("November"));
        g.SeasonSpin->Step(btNext);
        g.SeasonSpin->Step(btNext);
        GridDriving::Click(g.Boxes[3]);
        title = g.Chart().Title.Text.value(0);
        period = g.Chart().Title.Text.value(1);
        rainPoints = g.Series[0]->Count();
        maxPoints = g.Series[3]->Count();
        axisMax = g.Chart().LeftAxis.Maximum;
        GridDriving::Click(g.Boxes[2]);
        axisMin = g.Chart().LeftAxis.Minimum;
        GridDriving::Click(g.Boxes[2]);
        keptMin = g.Chart().LeftAxis.Minimum;
        GridDriving::Click(g.CloseButton);
    });
    ShowDailyWeatherGraphs();
    script.Verify();
    EXPECT_EQ(beforeYear, 0) << "nothing drawn before a year is chosen";
    EXPECT_EQ(title, QStringLiteral("Daily Weather Data For -Home"));
    EXPECT_EQ(period, DateToStr(EncodeDate(2024, 11, 1)) + QStringLiteral("-") + DateToStr(EncodeDate(2025, 1, 31)));
    EXPECT_EQ(rainPoints, 2) << "1 November to 31 January";
    EXPECT_EQ(maxPoints, 2);
    EXPECT_DOUBLE_EQ(axisMax, 43) << "a maximum of 38 raises the left axis";
    EXPECT_DOUBLE_EQ(axisMin, -3);
    EXPECT_DOUBLE_EQ(keptMin, -3) << "a low once reached is kept";
}
