// The water use efficiency graphs and report: the crop water figures (rainfall of the crop's water
// year, irrigation through listed pumps), the four comparison modes, the seasons of the efficiency
// against yield and the ranked report, in both measurement systems.

#include "Reports/ReportSelections.h"
#include "Reports/WUEGraphs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/CropWaterUse.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks crop water figures from the database rows up to the graphs and the ranked report. The
// fixture stores two crops whose results can be worked out by hand, together with the country,
// units and area unit that the calculations read from global state. The first test calls the water
// functions on query rows; the others script a form or capture a preview, and compare bars, titles
// or the rows left in the work table. Scripts are set up before the call that shows their form,
// and TearDown clears the global units and country.
TUnitRecord WueUnit(int id, const char* name, const char* type, double scale, bool metric)
{
    TUnitRecord u;
    u.UnitID = id;
    u.ShortName = u.ShortSingular = u.LongName = u.LongSingular = QString::fromLatin1(name);
    u.TypeLetter = QString::fromLatin1(type);
    u.Scale = scale;
    u.IsMetric = metric;
    u.IsImperial = !metric;
    return u;
}

// North grows 30 t of wheat on 10 ha, South 20 bales of cotton on 10 ha, both harvested in November
// 2023 and ending their water year in November: December 2022's 20 and eleven months of 10 in 2023
// count in full, plus 40 of soil moisture, less 50 of run-off: 120. North was irrigated with 30 on its
// crop and 10 on the whole paddock through a listed pump, and 99 through a pump not listed.
class WUEGraphs : public DatasetFixture {
protected:
    WUEGraphs() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        OpenDatabases();
        SetCurrentCountry(new TCountry(1));
        FormatSettings.CurrencyString = QStringLiteral("$");
        // Two units are called bale and differ by ID and scale. Unit 37, which the cotton uses, is
        // 480 lb: 480 * 0.4536 = 217.728 kg. The wheat is in unit 3, tonnes of 1000 kg.
        SetUnitsList({WueUnit(2, "kg", "M", 1, true), WueUnit(3, "t", "M", 1000, true), WueUnit(9, "bale", "M", 227, true),
                      WueUnit(19, "lb", "M", 0.4536, false), WueUnit(37, "bale", "M", 217.7280, false), WueUnit(31, "mm", "D", 0.001, true),
                      WueUnit(10, "m2", "A", 1, true), WueUnit(11, "ha", "A", 10000, true), WueUnit(25, "ac", "A", 4046.856, false)});
        // Made after the country and the units list are set; the imperial test makes it again once
        // it has changed the country.
        CreateGlobalAreaUnitObject();
        const QString client = QString::number(CurrentClientID());
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, 1, 'Hillview')").arg(client));
        // Both paddocks read gauge 3, so North and South get the same rainfall.
        for (const char* p : {"11, 'North'", "12, 'South'"})
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, FarmID, PdkID, Pdk, GaugeID, IsCurrent) VALUES (%1, 1, %2, 3, -1)").arg(client, QString::fromLatin1(p)));
        // Builds the column names PercRain01 to PercRain12, padded to two digits. Each gets 100
        // below, so a month inside the water year counts in full.
        QString shares;
        for (int m = 1; m <= 12; ++m)
            shares += QStringLiteral(", PercRain%1").arg(m, 2, 10, QLatin1Char('0'));
        // Each string gives the ID, name, type, harvest unit and potential yield. The wheat's 20
        // kg per ha and mm over 120 mm makes a potential of 2400 kg / ha. Both crops end in month
        // 11 and lose 50 to run-off.
        for (const char* c : {"1, 'Wheat', 'Wheat', 3, 20", "2, 'Cotton', 'Cotton', 37, 5"})
            Exec(QStringLiteral("INSERT INTO CropNames (CropID, CropName, CropType, HarvestUnit, PotentialYieldGS, CropEndMonth, LossToRunoff%1) VALUES (%2, 11, 50%3)")
                     .arg(shares, QString::fromLatin1(c), QStringLiteral(", 100").repeated(12)));
        Exec(QStringLiteral("INSERT INTO CropVarieties (VarietyID, CropID, Variety) VALUES (5, 1, 'Spitfire')"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (VarietyID, CropID, Variety) VALUES (6, 2, 'Sicot')"));
        // The wheat earns 30 * 200 = 6000 less 1000 for fertiliser, which is 500 per ha and, over
        // 120 mm, about 4.17 per mm.
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, TotYield, AvgHarvPrice, FertCost, SoilMoisture, "
                            "IsActive) VALUES (%1, 11, '2023', 'A', 1, 5, 10, 30, 200, 1000, 40, -1)").arg(client));
        // With no price and no costs, the cotton has a money return of 0 in the ranked report.
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, TotYield, AvgHarvPrice, FertCost, SoilMoisture, "
                            "IsActive) VALUES (%1, 12, '2023', 'A', 2, 6, 10, 20, 0, 0, 40, -1)").arg(client));
        for (const char* h : {"1, 11", "2, 12"})
            Exec(QStringLiteral("INSERT INTO HarvRecs (JobNo, PdkID, TheDate, [Year], CropCode, PABRID, TotUnits) VALUES (%1, 45250, '2023', 'A', 0, 1)").arg(QString::fromLatin1(h)));
        // Only December is filled in for 2022, the one month of that year inside the water year.
        Exec(QStringLiteral("INSERT INTO MonthTot (GaugeID, [Year], DecTot) VALUES (3, '2022', 20)"));
        // December 2023 lies after the crop's last month. Its 500 would lift the available water
        // from 120 to 620 if it were counted by mistake.
        Exec(QStringLiteral("INSERT INTO MonthTot (GaugeID, [Year], JanTot, FebTot, MarTot, AprTot, MayTot, JunTot, JulTot, AugTot, SepTot, OctTot, NovTot, "
                            "DecTot) VALUES (3, '2023', 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 500)"));
        // Pump 1 is the one pump listed, so the record made through pump 2 does not count.
        Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (%1, 1, 'River')").arg(client));
        // The first value is the job number and the rest follows the year. Jobs 10 and 11 count,
        // 30 + 10 = 40; job 12 uses the unlisted pump 2 and job 13 belongs to crop code B, which
        // is not North's crop.
        for (const char* i : {"10, 'A', 30, 1", "11, '#', 10, 1", "12, 'A', 99, 2", "13, 'B', 7, 1"})
            Exec(QStringLiteral("INSERT INTO IrriRecs (JobNo, PdkID, [Year], CropCode, AppRate, PumpID, PABRID) VALUES (%1, 11, '2023', %2, 0)")
                     .arg(QString::fromLatin1(i).section(QLatin1Char(','), 0, 0), QString::fromLatin1(i).section(QLatin1Char(','), 1)));
        // Emptied first so that the row for 2023 to 2023 is the only one in the table.
        Exec(QStringLiteral("DELETE FROM Formulae"));
        Exec(QStringLiteral("INSERT INTO Formulae (Year1, Year2) VALUES ('2023', '2023')"));
        RefreshFarmFilter();
    }
    void TearDown() override
    {
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        SetCurrentCountry(nullptr);
        DatasetFixture::TearDown();
    }
    // Looks a bar up by its label, so the tests do not depend on the order of the bars. A missing
    // label is reported as a failure, and the -1 returned lets the caller carry on.
    static double Bar(const TChartSeries* s, const QString& label)
    {
        for (int i = 0; i < s->Count(); ++i)
            if (s->Label(i) == label)
                return s->YValue(i);
        ADD_FAILURE() << "no bar " << label.toStdString();
        return -1;
    }
};

} // namespace

TEST_F(WUEGraphs, CropWaterFigures)
{
    // The graph's own query is used with an order added, so that North is the first row and South
    // the second.
    auto rows = OpenQuery(Browse()->Query(QStringLiteral("WUEQry"))->Text() + QStringLiteral(" ORDER BY PdkStats.Pdk"), ooReRaise);
    rows->First();
    ASSERT_EQ(rows->FieldByName(QStringLiteral("Pdk"))->AsString(), QStringLiteral("North"));
    // 20 + 11 * 10 = 130 of rain, plus 40 of soil moisture, less 50 of run-off, gives 120.
    EXPECT_DOUBLE_EQ(GetCropAvailableRainfall(rows.get()), 120) << "December before and January to November, soil moisture, less run-off";
    EXPECT_DOUBLE_EQ(GetCropIrrigationApplied(rows.get()), 40) << "the crop's and the whole paddock's records through listed pumps";
    rows->Next();
    EXPECT_DOUBLE_EQ(GetCropIrrigationApplied(rows.get()), 0);
    // The rows stay open on South while the totals go, so the function must read the rainfall
    // afresh. The result is 40 and not -10: run-off does not eat into the soil moisture.
    Exec(QStringLiteral("DELETE FROM MonthTot"));
    EXPECT_DOUBLE_EQ(GetCropAvailableRainfall(rows.get()), 40) << "the soil moisture alone without monthly totals";
}

TEST_F(WUEGraphs, ComparisonModesInBothSystems)
{
    struct Case { int mode; bool irrigation; double wheat; const char* axis; };
    // The wheat yields 30000 kg on 10 ha, or 3000 kg / ha. Over 120 mm that is 25 and over 160 mm,
    // with the 40 of irrigation, 18.75; against the potential of 2400 it is 125 percent.
    const Case cases[] = {
        {1, false, 500.0 / 120, "$ / ha / mm Available Water "},          // (6000 - 1000) / 10 ha per mm
        {2, false, 3000.0 / 2400 * 100, "Percentage of Potential Yield "},
        {3, false, 3000.0 / 120, "Water Use Efficiency (kg / ha / mm Water)"},
        {3, true, 3000.0 / 160, "Water Use Efficiency (kg / ha / mm Water)"},
        {4, true, 160, "Effective Available Water (mm.)"},
    };
    for (const Case& c : cases) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WUEGraphForm")).Do([&c](TForm& f) {
            auto& g = dynamic_cast<TWUEGraphForm&>(f);
            g.YearList->SetItemIndex(g.YearList->Items().IndexOf(QStringLiteral("2023")));
            // Called directly after the index is set, so the check does not rely on the list
            // raising its change event from code.
            g.YearListChange();
            EXPECT_EQ(g.PdksList->Caption(), QStringLiteral("Select 2023 Areas"));
            if (c.irrigation)
                g.Irrigation->click();
            EXPECT_NEAR(Bar(g.Series1, QStringLiteral("North:Wheat/Spitfire")), c.wheat, 1e-9) << c.mode;
            EXPECT_EQ(g.Chart().LeftAxis.Title.toStdString(), c.axis);
            // Compared to the last space: two axis titles end in a space of their own, which
            // doubles the gap before ALL AREAS.
            const QString title = QString::fromLatin1(c.axis) + QStringLiteral(" ALL AREAS for the year :   2023")
                                  + (c.irrigation ? QStringLiteral("  (Incl. Applied Irrigation Water)") : QString());
            EXPECT_EQ(g.Chart().Title.Text.value(0).toStdString(), title.toStdString());
            EXPECT_EQ(g.Chart().Title.Text.size(), c.mode == 1 ? 2 : 1);
            if (c.mode == 3 && !c.irrigation) {
                TestSupport::TempFolder folder;
                EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("wue.png"))));
            }
        }).Click(QStringLiteral("CloseButton"));
        ShowWUEGraph(c.mode);
    }

    // Imperial: the cotton's yield per acre in pounds against the water as US gallons per acre.
    SetCurrentCountry(new TCountry(3));
    // The area unit object is made again so that it follows the new country.
    CreateGlobalAreaUnitObject();
    TTestScript script;
    script.ExpectForm(QStringLiteral("WUEGraphForm")).Do([](TForm& f) {
        auto& g = dynamic_cast<TWUEGraphForm&>(f);
        g.YearList->SetItemIndex(g.YearList->Items().IndexOf(QStringLiteral("2023")));
        g.YearListChange();
        // 20 bales * 480 lb / 10 = 960 per acre, and 120 * 271.54285468 is about 32585, giving
        // roughly 0.0295. So small a value needs the tight tolerance.
        EXPECT_NEAR(Bar(g.Series1, QStringLiteral("South:Cotton/Sicot")), 20 * 480.0 / 10 / (120 * 271.54285468), 1e-9);
        EXPECT_NEAR(Bar(g.Series1, QStringLiteral("North:Wheat/Spitfire")), 0, 1e-12) << "tonnes do not convert to pounds here";
    }).Click(QStringLiteral("CloseButton"));
    ShowWUEGraph(3);
}

TEST_F(WUEGraphs, EfficiencyAgainstYieldOverTheSeasons)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WUEvsYield")).Do([](TForm& f) {
        auto& g = dynamic_cast<TWUEvsYield&>(f);
        ASSERT_EQ(g.Series2->Count(), 1);
        EXPECT_EQ(g.Series2->Label(0), QStringLiteral("2023"));
        // (30 + 20) / (10 + 10) = 2.5: tonnes and bales are added as they stand, without
        // conversion.
        EXPECT_DOUBLE_EQ(g.Series2->YValue(0), 2.5) << "harvest units per area over both crops";
        // The cotton adds its 10 ha but no weight, so 30000 kg is spread over 20 ha: 1500 / 120 =
        // 12.5.
        EXPECT_NEAR(g.Series1->YValue(0), 30000.0 / 20 / 120, 1e-9) << "the cotton's imperial bales give no kilograms";
        EXPECT_EQ(g.Series3->Title, QString()) << "no potential line";
        EXPECT_EQ(g.Series3->Count(), 0);
    }).Click(QStringLiteral("CloseButton"));
    ShowWUEvsYieldGraph(false, false);
}

TEST_F(WUEGraphs, RankedReportOfTheIncludedWater)
{
    QStringList titles;
    const TQRPreviewer old = RegisterPreviewClass([&titles](const TQRPreviewRequest& r) { titles << r.Pages->Title; });
    // The previewer refers to the local titles, so the guard restores the old one on every way
    // out, including a failed ASSERT.
    const auto restore = qScopeGuard([&old] { RegisterPreviewClass(old); });
    CreateSelectionLists();
    RunWUEvsYieldReport(true, true, false, 0);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.first(), QStringLiteral("Water Use Efficiency vs Yield Report Including [Irrigation Water] [Rainfall] Ranked by Water Use Efficiency"));
    // The report leaves its rows in the work table, which is read back here to check the figures
    // behind the printed pages.
    auto rows = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT Pdk, AvailableWater, WUE, PCofPY, DollarsPerMM FROM WaterUseEfficiency ORDER BY WUE DESC"),
                            TSQLParams{}, ooReRaise);
    QStringList lines;
    for (rows->First(); !rows->Eof(); rows->Next())
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(rows->Fields().Fields(0)->AsString())
                     .arg(rows->Fields().Fields(1)->AsFloat())
                     .arg(rows->Fields().Fields(2)->AsFloat())
                     .arg(rows->Fields().Fields(3)->AsFloat())
                     .arg(rows->Fields().Fields(4)->AsFloat());
    // North: rain 80 and irrigation 40; South: rain 80.
    EXPECT_EQ(lines.join(QStringLiteral(" | ")).toStdString(), QStringList({"North 120 25 125 4.17", "South 80 0 0 0"}).join(QStringLiteral(" | ")).toStdString());

    // The previewer appends, so the first run's title has to go before value(0) can mean the
    // second run's.
    titles.clear();
    RunWUEvsYieldReport(false, false, false, 2);
    EXPECT_TRUE(titles.value(0).endsWith(QStringLiteral("Ranked by $ / ha / mm Water")));
    // A count of 0 also shows that the two rows of the first run were cleared and not kept.
    auto none = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT Count(*) FROM WaterUseEfficiency"), TSQLParams{}, ooReRaise);
    EXPECT_EQ(none->Fields().Fields(0)->AsInteger(), 0) << "without any water every row is left out";
    FreeSelectionLists();
}

TEST_F(WUEGraphs, SelectorRemembersItsBoxes)
{
    // Stored before the dialog opens, since the box is expected to be ticked as soon as it
    // appears.
    SetConfigBoolean(clUser, QStringLiteral("Rep_WUEvYield_IncludeRain"), true);
    TTestScript script;
    script.ExpectForm(QStringLiteral("REP_WUEvsYieldForm")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TREP_WUEvsYieldForm&>(f);
        EXPECT_TRUE(dlg.cbIncludeRain->Checked());
        EXPECT_FALSE(dlg.Irrigation2->isVisible());
        dlg.cbReportList->SetItemIndex(2);
        dlg.ReportListChange();
        EXPECT_TRUE(dlg.TheStory->Caption().endsWith(QStringLiteral("ranks the listing by $ / ha / mm of Water")));
        // Ticked and then left through Cancel: the choice is stored all the same. The default of
        // false in the check below means that a true can only come from the saved setting.
        dlg.Irrigation->click();
    }).Click(QStringLiteral("btCancel"));
    ShowWUEvsYieldReports();
    EXPECT_TRUE(GetConfigBoolean(clUser, QStringLiteral("Rep_WUEvYield_IncludeIrri"), false));
}
