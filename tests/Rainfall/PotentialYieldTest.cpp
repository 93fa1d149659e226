// The water figures of a gauge-year and of a crop: the potential yield its rainfall supports under the
// dataset's settings (a new dataset's own and the defaults of a null field), the yield of two rainfall
// amounts, the crop's water year across a harvest, and names holding both quote marks.

#include "Shared/db/CropWaterUse.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Rainfall/RainfallFixture.h"

#include <gtest/gtest.h>

namespace {

class PotentialYield : public RainfallFixture {
protected:
    void SetUp() override
    {
        RainfallFixture::SetUp();
        if (HasFatalFailure())
            return;
        Gauge = AddStation(QStringLiteral("Home Gauge"));
    }
    void Settings(const char* potYield, const char* runOff, const char* summerRn, const char* start)
    {
        Exec(QStringLiteral("UPDATE Formulae SET PotYield = %1, RunOff = %2, SummerRn = %3, Gsrstart = %4")
                 .arg(QLatin1String(potYield), QLatin1String(runOff), QLatin1String(summerRn), QLatin1String(start)));
    }
    int Gauge = 0;
};

} // namespace

TEST_F(PotentialYield, TheGrowingSeasonAndTheSummersShareLessTheRunOff)
{
    AddMonthRow(Gauge, 2005, {40, 20.4, 10.6, 30, 5, 7, 50}, 300);
    // A new dataset's own settings row: 20, 100 mm, 30 %, the season from January.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PotYield, RunOff, SummerRn, Gsrstart, Gsrstop FROM Formulae")), QStringList{QStringLiteral("20|100|30|1|12")});
    EXPECT_NEAR(GetPotentialYield(QStringLiteral("2005"), Gauge), 4.24, 1e-9) << "(300 + 40 x 30% - 100) x 20 / 1000";
    struct Case {
        const char *potYield, *runOff, *summerRn, *start;
        double yield;
        const char* shown;
    };
    const Case cases[] = {
        // January to April rounded: 40 + 20 + 11 + 30 = 101.
        {"15", "110", "30", "4", 3.3045, "3.30"},
        // The start counts at most to June: 101 + 5 + 7.
        {"15", "110", "30", "9", 3.3585, "3.36"},
        {"15", "110", "30", "0", 2.85, "2.85"},
        // Null fields take the defaults 15, 110 mm, 30 % and April.
        {"NULL", "NULL", "NULL", "NULL", 3.3045, "3.30"},
        {"0", "110", "30", "4", 0, "0.00"},
        {"15", "400", "30", "4", 0, "0.00"},
    };
    for (const Case& c : cases) {
        Settings(c.potYield, c.runOff, c.summerRn, c.start);
        const double yield = GetPotentialYield(QStringLiteral("2005"), Gauge);
        EXPECT_NEAR(yield, c.yield, 1e-9) << c.potYield << ' ' << c.runOff << ' ' << c.summerRn << ' ' << c.start;
        EXPECT_EQ(Format(QStringLiteral("%.2f"), {yield}), QLatin1String(c.shown));
    }
    EXPECT_EQ(GetPotentialYield(QStringLiteral("2006"), Gauge), 0) << "no monthly totals that year";
}

// The yield of two amounts has no floor and no test of the factor; the gauge-year's never goes below 0.
TEST_F(PotentialYield, TwoAmountsMayGiveANegativeYield)
{
    Settings("15", "110", "30", "4");
    EXPECT_NEAR(CalcPotentialYield(50, 0), -0.9, 1e-9);
    EXPECT_NEAR(CalcPotentialYield(300, 101), 3.3045, 1e-9);
    AddMonthRow(Gauge, 2005, {}, 50);
    EXPECT_EQ(GetPotentialYield(QStringLiteral("2005"), Gauge), 0);
    Settings("0", "110", "30", "4");
    EXPECT_NEAR(CalcPotentialYield(300, 101), 0, 1e-12);
}

// A crop's water year ends in its end month: harvested in December, a crop ending in November counts
// December before to November; a paddock named with both quote marks gets its figures.
TEST_F(PotentialYield, ACropsWaterYearAndIrrigationByItsPaddocksName)
{
    const int farm = AddFarm(QStringLiteral("Home"));
    const QString name = QStringLiteral("O'Brien \"North\"");
    const int pdk = AddPaddock(farm, name, 12.5, 0, Gauge);
    AddMonthRow(Gauge, 2003, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 7});
    AddMonthRow(Gauge, 2004, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1000});
    const int pump = AddPump(QStringLiteral("Bore 1"));
    for (const auto& [crop, rate] : {std::pair{"W", 12.5}, std::pair{"#", 3.0}, std::pair{"B", 100.0}})
        ExecuteSQL(QStringLiteral("INSERT INTO IrriRecs (ClientID, JobNo, PdkID, PumpID, [Year], CropCode, AppRate, TheDate) VALUES (1, 1, :Pdk, :Pump, "
                                  "'2004', :Crop, :Rate, 38000)"),
                   {{"Pdk", pdk}, {"Pump", pump}, {"Crop", QLatin1String(crop), ftString}, {"Rate", rate}});
    QStringList shares;
    for (int m = 1; m <= 12; ++m)
        shares << QStringLiteral("100 AS PercRain%1").arg(m, 2, 10, QLatin1Char('0'));
    auto row = OpenQuery(QStringLiteral("SELECT PaddockList.Farm, PaddockList.Pdk, '2004' AS [Year], 'W' AS CropCode, 11 AS CropEndMonth, #12/20/2004# AS "
                                        "MaxOfTheDate, 5 AS SoilMoisture, PaddockList.GaugeID, %1, 10 AS LossToRunOff FROM PaddockList WHERE "
                                        "PaddockList.PdkID = :Pdk")
                             .arg(shares.join(QStringLiteral(", "))),
                         {{"Pdk", pdk}}, ooReRaise);
    ASSERT_FALSE(row->IsEmpty());
    ASSERT_EQ(row->FieldByName("Pdk")->AsString(), name);
    EXPECT_DOUBLE_EQ(GetCropAvailableRainfall(row.get()), 5 + 7 + 11 - 10) << "December 2003 and January to November 2004";
    EXPECT_DOUBLE_EQ(GetCropIrrigationApplied(row.get()), 15.5) << "the crop's and the whole paddock's records";
}
