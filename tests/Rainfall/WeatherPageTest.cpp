// The "Daily Environmental Data" page in daily weather mode: a month's weather typed into the grid
// and saved as the month is left, with the day row and the monthly row following; a day cleared of
// every value losing its row; a rain of 0 kept as no rain; February of a leap year with 29 days; and
// a failed row leaving the month unwritten.

#include "Rainfall/frmRainfall.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/ConfigFiler.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace ListsDriving;
using TestSupport::TWriteKind;

namespace {

class WeatherPage : public RainfallFixture {
protected:
    void SetUp() override
    {
        RainfallFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetConfigBoolean(clDataset, QStringLiteral("DailyWeather"), true);
        Home = AddStation(QStringLiteral("Home"));
        AddMonthRow(Home, 2024);
        for (int m = 1; m <= 12; ++m)
            AddDayRow(Home, 2024, m, {});
    }
    void TearDown() override
    {
        SetConfigBoolean(clDataset, QStringLiteral("DailyWeather"), false);
        RainfallFixture::TearDown();
    }
    void OnPage(TTestScript& script, std::function<void(TfrmRainfall&)> action)
    {
        script.ExpectForm(QStringLiteral("frmRainfall")).Do([action](TForm& f) {
            auto& screen = dynamic_cast<TfrmRainfall&>(f);
            EXPECT_EQ(f.Caption(), QStringLiteral("Weather and Rainfall Recording System"));
            ASSERT_EQ(screen.PageControl1->ActivePageIndex(), rpWeather);
            action(screen);
            Press(f, "btClose");
        });
        ShowRainfallRecording(rpWeather, Home, 2024);
        script.Verify();
    }
    QString January()
    {
        return Rows(QStringLiteral("SELECT Day2, Day5, Day7, Wets, MonthTot FROM DayTotal WHERE [Month] = 1")).join(QString()) + QLatin1Char('/')
               + Rows(QStringLiteral("SELECT JanTot, JanWet, Rain, Gsr FROM MonthTot")).join(QString());
    }
    int Home = 0;
};

} // namespace

TEST_F(WeatherPage, AMonthsWeatherIsSavedWithItsDayAndMonthTotals)
{
    int februaryRows = 0;
    QString secondOfJanuary;
    TTestScript script;
    OnPage(script, [&](TfrmRainfall& f) {
        ASSERT_EQ(f.lbWeatherMonth->Text(), QStringLiteral("January"));
        secondOfJanuary = f.grdWeather->Cells(0, 2);
        GridDriving::TypeInStringGrid(f.grdWeather, 1, 2, QStringLiteral("3.5"));
        GridDriving::TypeInStringGrid(f.grdWeather, 1, 5, QStringLiteral("10"));
        GridDriving::TypeInStringGrid(f.grdWeather, 3, 5, QStringLiteral("12.5"));
        // A rain of 0 with nothing else: a row without rain.
        GridDriving::TypeInStringGrid(f.grdWeather, 1, 7, QStringLiteral("0"));
        GridDriving::Click(f.btNextWeatherMonth);
        EXPECT_EQ(f.lbWeatherMonth->Text(), QStringLiteral("February"));
        februaryRows = f.grdWeather->RowCount() - 1;
    });
    EXPECT_EQ(secondOfJanuary, QLatin1Char(' ') + QLocale().toString(QDate(2024, 1, 2), QStringLiteral("ddd d")) + QStringLiteral("nd."));
    EXPECT_EQ(februaryRows, 29) << "2024 is a leap year";
    EXPECT_EQ(January(), QStringLiteral("3.5|10|0|2|13.5/13.5|2|13.5|0")) << "the season rain is not the page's to change";
    EXPECT_EQ(Rows(QStringLiteral("SELECT DayNumber, Rainfall, MinTemp FROM WeatherStationData ORDER BY DayNumber")),
              (QStringList{QStringLiteral("2|3.5|NULL"), QStringLiteral("5|10|12.5"), QStringLiteral("7|NULL|NULL")}));

    // Every cell of the 2nd cleared: its row goes and the month's totals with it (the 7th, shown empty,
    // goes as well).
    TTestScript again;
    OnPage(again, [&](TfrmRainfall& f) {
        GridDriving::TypeInStringGrid(f.grdWeather, 1, 2, QString());
        GridDriving::Click(f.btNextWeatherMonth);
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT DayNumber FROM WeatherStationData ORDER BY DayNumber")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(January(), QStringLiteral("0|10|0|1|10/10|1|10|0"));
}

TEST_F(WeatherPage, AFailedRowLeavesTheMonthUnwritten)
{
    TestSupport::TWriteFault fault;
    fault.Table = QStringLiteral("WeatherStationData");
    fault.Kind = TWriteKind::Insert;
    fault.Nth = 2;
    InjectFault(fault);
    TTestScript script;
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
    OnPage(script, [&](TfrmRainfall& f) {
        GridDriving::TypeInStringGrid(f.grdWeather, 1, 2, QStringLiteral("3.5"));
        GridDriving::TypeInStringGrid(f.grdWeather, 1, 5, QStringLiteral("10"));
        GridDriving::Click(f.btNextWeatherMonth);
        EXPECT_EQ(f.lbWeatherMonth->Text(), QStringLiteral("January")) << "the month stays as typed";
        EXPECT_EQ(f.grdWeather->Cells(1, 5), QStringLiteral("10"));
        f.WeatherSaved = true;
    });
    EXPECT_EQ(Count(QStringLiteral("WeatherStationData")), 0);
    EXPECT_EQ(January(), QStringLiteral("0|0|0|0|0/0|0|0|0"));
}
