// The rules that keep the rain and weather records in step, on a dataset as a new one ships: a month's
// wet days and total, the year's totals and the growing season, the day rows carried into the monthly
// row, the days with rain in the daily weather rows (days their month lacks never among them), the
// long-term averages, and each job written whole or not at all.

#include "Rainfall/Rainfall.h"
#include "Shared/Common/RainfallHooks.h"
#include "Shared/db/ClientData.h"
#include "Shared/db/Formulae.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "tests/Rainfall/RainfallFixture.h"

#include <gtest/gtest.h>

using TestSupport::TWriteKind;

namespace {

class RainRules : public RainfallFixture {
protected:
    void SetUp() override
    {
        RainfallFixture::SetUp();
        if (HasFatalFailure())
            return;
        Gauge = AddStation(QStringLiteral("Home Gauge"));
        SetCurrentGrowingSeason(4, 10);
    }
    std::unique_ptr<TkxQuery> DayRow(int year, int month)
    {
        return OpenQuery(QStringLiteral("SELECT * FROM DayTotal WHERE GaugeID = :G AND [Year] = :Y AND [Month] = :M"),
                         {{"G", Gauge}, {"Y", QString::number(year), ftString}, {"M", month}}, ooLive | ooReRaise);
    }
    std::unique_ptr<TkxQuery> MonthRow(int year)
    {
        return OpenQuery(QStringLiteral("SELECT * FROM MonthTot WHERE GaugeID = :G AND [Year] = :Y"), {{"G", Gauge}, {"Y", QString::number(year), ftString}},
                         ooLive | ooReRaise);
    }
    QString MonthFigures(int year, const char* month)
    {
        return Rows(QStringLiteral("SELECT %1Tot, %1Wet, Rain, Gsr FROM MonthTot WHERE GaugeID = %2 AND [Year] = '%3'").arg(QLatin1String(month)).arg(Gauge).arg(year))
            .join(QLatin1Char(','));
    }
    int Gauge = 0;
};

} // namespace

TEST_F(RainRules, AMonthsWetDaysAndTotalComeFromItsDays)
{
    struct Case {
        QList<double> days;
        int wets;
        double total;
    };
    const Case cases[] = {
        {{0.2, 0, 12.35}, 2, 12.55},
        {{}, 0, 0},
        // The total keeps two decimals.
        {{0.004, 0.004}, 2, 0.01},
        {QList<double>(31, 1.111), 31, 34.44},
    };
    int month = 1;
    for (const Case& c : cases) {
        AddDayRow(Gauge, 2005, month, c.days);
        auto row = DayRow(2005, month);
        UpdateDayRowTotals(row.get());
        row->Post();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Wets FROM DayTotal WHERE [Month] = %1").arg(month)).toInt(), c.wets) << month;
        EXPECT_NEAR(Scalar(QStringLiteral("SELECT MonthTot FROM DayTotal WHERE [Month] = %1").arg(month)).toDouble(), c.total, 1e-9) << month;
        ++month;
    }
}

TEST_F(RainRules, TheYearsTotalsSumTheMonthsAndTheGrowingSeasonItsOwn)
{
    AddMonthRow(Gauge, 2005, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
    struct Case {
        int start, stop;
        double gsr;
    };
    for (const Case c : {Case{4, 10, 490}, Case{1, 12, 780}, Case{6, 7, 130}}) {
        SetCurrentGrowingSeason(c.start, c.stop);
        auto row = MonthRow(2005);
        UpdateYearTotals(row.get());
        row->Post();
        EXPECT_EQ(MonthFigures(2005, "Jan"), QStringLiteral("10|0|780|%1").arg(c.gsr)) << c.start << '-' << c.stop;
    }
}

// The growing season of the dataset: the defaults while the fields are null, else the row's; it
// becomes the season the year's totals sum.
TEST_F(RainRules, TheGrowingSeasonComesFromTheDatasetsSettings)
{
    int start = 0, stop = 0;
    GetGrowingSeasonMonths(start, stop);
    EXPECT_EQ(QStringLiteral("%1-%2").arg(start).arg(stop), QStringLiteral("1-12")) << "a new dataset's row";
    Exec(QStringLiteral("UPDATE Formulae SET Gsrstart = NULL, Gsrstop = NULL"));
    GetGrowingSeasonMonths(start, stop);
    EXPECT_EQ(QStringLiteral("%1-%2").arg(start).arg(stop), QStringLiteral("4-10"));
    EXPECT_EQ(CurrentGrowingSeasonStart(), 4);
    EXPECT_EQ(CurrentGrowingSeasonStop(), 10);
}

TEST_F(RainRules, ADayRowIsCarriedIntoItsMonthOfTheMonthlyRow)
{
    AddMonthRow(Gauge, 2005, {0, 0, 0, 40});
    AddDayRow(Gauge, 2005, 3, {0.2, 0, 12.35});
    // Without a view of the monthly row the rule reads and writes it by itself.
    {
        auto day = DayRow(2005, 3);
        UpdateDayRowTotals(day.get());
        day->Post();
        PostMonthToMonthlyTotals(day.get(), nullptr, true);
    }
    EXPECT_EQ(MonthFigures(2005, "Mar"), QStringLiteral("12.55|2|52.55|40"));
    // Through the caller's view of it, which stays on its row.
    {
        Exec(QStringLiteral("UPDATE DayTotal SET Day1 = 5, Wets = 1, MonthTot = 5"));
        auto day = DayRow(2005, 3);
        auto month = MonthRow(2005);
        PostMonthToMonthlyTotals(day.get(), month.get(), false);
        EXPECT_EQ(month->FieldByName("MarTot")->AsFloat(), 5);
    }
    EXPECT_EQ(MonthFigures(2005, "Mar"), QStringLiteral("5|1|45|40"));
    // A station-year without its monthly row.
    AddDayRow(Gauge, 2006, 3, {1});
    auto orphan = DayRow(2006, 3);
    try {
        PostMonthToMonthlyTotals(orphan.get(), nullptr, false);
        ADD_FAILURE() << "no monthly row was refused";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "There should always be a record in Monthly Totals Table");
    }
}

// One day into the daily weather rows: rain adds or sets the day's row (the value bound as it is),
// no rain deletes it whatever else it holds, and a day its month lacks changes nothing.
TEST_F(RainRules, ADayReachesTheWeatherRowsOnlyWhenItIsADay)
{
    struct Case {
        int year, month, day;
        double value;
        const char* rows;  // the station's weather rows afterwards
    };
    const Case cases[] = {
        {2023, 4, 10, 5, "4|10|5"},
        {2023, 4, 10, 12.3456789, "4|10|12.3456789"},
        {2023, 4, 31, 8, "4|10|12.3456789"},
        {2023, 2, 29, 8, "4|10|12.3456789"},
        {2024, 2, 29, 8, "4|10|12.3456789,2|29|8"},
        {2023, 4, 10, 0, "2|29|8"},
        {2024, 2, 29, -1, ""},
    };
    for (const Case& c : cases) {
        UpdateWeatherStationData_SingleDay(0, Gauge, c.year, c.value, c.day, c.month);
        EXPECT_EQ(WeatherDays(Gauge).join(QLatin1Char(',')), QLatin1String(c.rows)) << c.year << '/' << c.month << '/' << c.day << ' ' << c.value;
    }
    // A day's other values stay when its rain changes, and go with the row when it has none.
    UpdateWeatherStationData_SingleDay(1, Gauge, 2023, 5, 1, 5);
    Exec(QStringLiteral("UPDATE WeatherStationData SET MinTemp = 3.5"));
    UpdateWeatherStationData_SingleDay(1, Gauge, 2023, 6, 1, 5);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Rainfall, MinTemp FROM WeatherStationData")), QStringList{QStringLiteral("6|3.5")});
    EXPECT_EQ(Count(QStringLiteral("WeatherStationData"), QStringLiteral("TheDate = #5/1/2023#")), 1) << "the row is dated";
    UpdateWeatherStationData_SingleDay(1, Gauge, 2023, 0, 1, 5);
    EXPECT_EQ(Count(QStringLiteral("WeatherStationData")), 0);
}

// Every day row of the client, all days at once: the days with rain have their rows, the others none,
// and the rows of other clients and days their month lacks are left alone.
TEST_F(RainRules, EveryDayRowOfTheClientIsSyncedToTheWeatherRows)
{
    AddDayRow(Gauge, 2023, 2, QList<double>{0, 2.5} + QList<double>(25, 0) + QList<double>{1, 7, 7, 7});
    AddDayRow(Gauge, 2023, 4, QList<double>(30, 0) + QList<double>{9});
    Exec(QStringLiteral("INSERT INTO WeatherStationData (ClientID, GaugeID, [Year], MonthNumber, DayNumber, Rainfall, MinTemp) VALUES (1, %1, 2023, "
                        "2, 5, 4, 12)")
             .arg(Gauge));
    Exec(QStringLiteral("INSERT INTO DayTotal (ClientID, GaugeID, [Year], [Month], Day1) VALUES (2, %1, '2023', 3, 6)").arg(Gauge));
    SyncAllDailyTotalsToWeatherData(0);
    EXPECT_EQ(WeatherDays(Gauge), (QStringList{QStringLiteral("2|2|2.5"), QStringLiteral("2|28|1")}))
        << "29, 30 and 31 February and 31 April are no days; the rainless 5 February lost its row";
    EXPECT_EQ(Count(QStringLiteral("WeatherStationData"), QStringLiteral("ClientID = 2")), 0) << "another client's day rows wait for their own";
    // The hook the data step calls is this routine.
    ASSERT_TRUE(RainfallHooks::Installed());
    Exec(QStringLiteral("UPDATE DayTotal SET Day2 = 0, Day3 = 4 WHERE ClientID = 1 AND [Month] = 2"));
    RainfallHooks::SyncAllDailyTotalsToWeatherData(1);
    EXPECT_EQ(WeatherDays(Gauge), (QStringList{QStringLiteral("2|3|4"), QStringLiteral("2|28|1")}));
}

// The data step of a dataset that records weather and rainfall runs the sync when the dataset opens,
// once.
TEST_F(RainRules, TheDailyWeatherStepSyncsTheDayRowsWhenTheDatasetOpens)
{
    SetConfigBoolean(clDataset, QStringLiteral("Weather"), true);
    SetConfigBoolean(clDataset, QStringLiteral("Rainfall"), true);
    SetConfigBoolean(clAllClients, QStringLiteral("UpdateDailyWeatherRecords1"), false);
    AddDayRow(Gauge, 2005, 1, {0, 3});
    ASSERT_TRUE(ClientDataStepNames({}).contains(QStringLiteral("UpdateDailyWeatherRecords1")));
    InitialiseClientData({});
    EXPECT_EQ(WeatherDays(Gauge), QStringList{QStringLiteral("1|2|3")});
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("UpdateDailyWeatherRecords1"), false));
}

// After an import every day with rain reaches the weather rows; days of 0 leave them alone, and a
// day its month lacks is passed over.
TEST_F(RainRules, ImportedDaysWithRainAreCopiedToTheWeatherRows)
{
    AddDayRow(Gauge, 2023, 4, QList<double>{6} + QList<double>(29, 0) + QList<double>{9});
    Exec(QStringLiteral("INSERT INTO WeatherStationData (ClientID, GaugeID, [Year], MonthNumber, DayNumber, Rainfall) VALUES (1, %1, 2023, 4, 2, 4)")
             .arg(Gauge));
    CopyDailyTotalsToWeatherData();
    EXPECT_EQ(WeatherDays(Gauge), (QStringList{QStringLiteral("4|1|6"), QStringLiteral("4|2|4")}));
    Exec(QStringLiteral("UPDATE DayTotal SET Day1 = 2.25"));
    CopyDailyTotalsToWeatherData();
    EXPECT_EQ(WeatherDays(Gauge), (QStringList{QStringLiteral("4|1|2.25"), QStringLiteral("4|2|4")}));
}

TEST_F(RainRules, LongTermAveragesAreTheStationsYearsAndKeepTheirURI)
{
    AddMonthRow(Gauge, 2004, {10, 20});
    Exec(QStringLiteral("UPDATE MonthTot SET Rain = 30, JanWet = 2, FebWet = 4"));
    ASSERT_TRUE(GenerateLongTermAverages(Gauge));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Jan, Feb, Mar, LtJan, LtFeb, LtRain, LtWets, ClientID FROM LngtRmav WHERE GaugeID = %1").arg(Gauge)),
              QStringList{QStringLiteral("10|20|0|2|4|30|6|1")})
        << "one year: the averages are that year";
    const QString uri = Scalar(QStringLiteral("SELECT URI FROM LngtRmav")).toString();
    EXPECT_FALSE(uri.isEmpty());
    AddMonthRow(Gauge, 2005, {30, 0, 6});
    Exec(QStringLiteral("UPDATE MonthTot SET Rain = 36, JanWet = 4 WHERE [Year] = '2005'"));
    ASSERT_TRUE(GenerateLongTermAverages(Gauge));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Jan, Feb, Mar, LtJan, LtRain, LtWets FROM LngtRmav")), QStringList{QStringLiteral("20|10|3|3|33|5")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT URI FROM LngtRmav")).toString(), uri) << "made twice, the station keeps its URI";
    EXPECT_EQ(Count(QStringLiteral("LngtRmav")), 1);
}

// The averages are replaced in one transaction: a failed insert leaves the old ones.
TEST_F(RainRules, AFailedAveragesInsertLeavesTheOldAverages)
{
    AddMonthRow(Gauge, 2004, {10});
    ASSERT_TRUE(GenerateLongTermAverages(Gauge));
    AddMonthRow(Gauge, 2005, {30});
    FailAt(QStringLiteral("LngtRmav"), TWriteKind::Insert);
    EXPECT_FALSE(GenerateLongTermAverages(Gauge));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Jan FROM LngtRmav")), QStringList{QStringLiteral("10")});
    EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char('\n')).contains(QStringLiteral("disk full"))) << Dialogs.Shown.join('\n').toStdString();
}

// Saving a day row is one job: the row, its weather rows and its month in the monthly row.
TEST_F(RainRules, ADaySavedWritesTheRowItsWeatherAndItsMonthTogether)
{
    AddMonthRow(Gauge, 2005);
    AddDayRow(Gauge, 2005, 5, {});
    {
        auto day = DayRow(2005, 5);
        auto month = MonthRow(2005);
        day->Edit();
        day->FieldByName("Day3")->SetAsFloat(4.5);
        day->FieldByName("Day9")->SetAsFloat(1);
        SaveDayRow(day.get(), month.get(), true);
        EXPECT_EQ(day->State(), dsBrowse);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Wets, MonthTot FROM DayTotal")), QStringList{QStringLiteral("2|5.5")});
    EXPECT_EQ(WeatherDays(Gauge), (QStringList{QStringLiteral("5|3|4.5"), QStringLiteral("5|9|1")}));
    EXPECT_EQ(MonthFigures(2005, "May"), QStringLiteral("5.5|2|5.5|5.5"));

    // The month row's post fails: nothing of the job is written, and the day stays as entered.
    FailAt(QStringLiteral("MonthTot"), TWriteKind::Update);
    auto day = DayRow(2005, 5);
    auto month = MonthRow(2005);
    day->Edit();
    day->FieldByName("Day3")->SetAsFloat(0);
    day->FieldByName("Day20")->SetAsFloat(7);
    EXPECT_THROW(SaveDayRow(day.get(), month.get(), true), std::exception);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Day3, Day20, Wets, MonthTot FROM DayTotal")), QStringList{QStringLiteral("4.5|0|2|5.5")});
    EXPECT_EQ(WeatherDays(Gauge), (QStringList{QStringLiteral("5|3|4.5"), QStringLiteral("5|9|1")}));
    EXPECT_EQ(MonthFigures(2005, "May"), QStringLiteral("5.5|2|5.5|5.5"));
    EXPECT_EQ(day->State(), dsEdit) << "the day row is still being entered";
    EXPECT_EQ(day->FieldByName("Day20")->AsFloat(), 7);
    EXPECT_EQ(month->FieldByName("MayTot")->AsFloat(), 5.5) << "the monthly view shows what is stored";
}

// Carrying every day row of a view into the monthly row is one transaction too.
TEST_F(RainRules, AFailedMonthLeavesEveryMonthAsItWas)
{
    AddMonthRow(Gauge, 2005);
    for (int m = 1; m <= 3; ++m) {
        AddDayRow(Gauge, 2005, m, {double(m)});
        Exec(QStringLiteral("UPDATE DayTotal SET Wets = 1, MonthTot = %1 WHERE [Month] = %1").arg(m));
    }
    auto days = OpenQuery(QStringLiteral("SELECT * FROM DayTotal ORDER BY [Month]"), ooLive | ooReRaise);
    {
        auto month = MonthRow(2005);
        FailAt(QStringLiteral("MonthTot"), TWriteKind::Update, 3);
        EXPECT_FALSE(UpdateAllMonthlyTotalsFromDailyData(days.get(), month.get()));
        EXPECT_EQ(month->FieldByName("JanTot")->AsFloat(), 0) << "the view shows what is stored";
    }
    EXPECT_EQ(MonthFigures(2005, "Jan") + QLatin1Char(';') + MonthFigures(2005, "Feb"), QStringLiteral("0|0|0|0;0|0|0|0"));
    EXPECT_FALSE(Dialogs.Shown.isEmpty()) << "the failure is shown";
    // Without the fault every month is carried, the monthly row read by the run itself.
    Dialogs.Shown.clear();
    auto again = OpenQuery(QStringLiteral("SELECT * FROM DayTotal ORDER BY [Month]"), ooLive | ooReRaise);
    SetCurrentGrowingSeason(2, 10);
    EXPECT_TRUE(UpdateAllMonthlyTotalsFromDailyData(again.get(), nullptr));
    EXPECT_EQ(MonthFigures(2005, "Mar"), QStringLiteral("3|1|6|5"));
}
