// The harvest deliveries and irrigation records graphs: paddocks offered for the period, one bar per
// harvest record, the report period dialog, and the irrigation of an area or a budget by month with its
// titles in both measurement systems.

#include "Reports/HarvestIrriGraphs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/db/dBLists.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Sets up harvest and irrigation records that differ in one respect each: date, budget, crop code
// or paddock. Each test can then show which records a graph takes in and which it leaves out. The
// harvest graph is driven directly on a form object, while the irrigation graph is opened through
// its public functions and inspected by a script. Day numbers in the SQL count from 30 December
// 1899, so 44987 is 2 March 2023.
class HarvestIrriGraphs : public DatasetFixture {
protected:
    HarvestIrriGraphs() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        OpenDatabases();
        SetCurrentCountry(nullptr);
        // The unit list is global and is freed again in TearDown, ahead of the base class.
        SetUnitsList({RainUnit()});
        SetConfigInteger(clDataset, QStringLiteral("CropCycleMonth"), 1);
        Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (1, 'Hillview')"));
        for (const char* p : {"11, 1, 'North', 100", "12, 1, 'South', 50", "13, 1, 'Creek', 30"})
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, AArea, IsCurrent) VALUES (%1, %2, -1)").arg(CurrentClientID()).arg(QString::fromLatin1(p)));
        Exec(QStringLiteral("INSERT INTO CropNames (CropID, CropName) VALUES (1, 'Strawberry')"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (VarietyID, CropID, Variety) VALUES (5, 1, 'Red Gauntlet')"));
        Exec(QStringLiteral("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (11, '2023', 'A', 1, 5, 40, -1)"));
        // The table is emptied first, so the 2023 row is the one season range it holds.
        Exec(QStringLiteral("DELETE FROM Formulae"));
        Exec(QStringLiteral("INSERT INTO Formulae (Year1, Year2) VALUES ('2023', '2023')"));
        // North: two pickings on 2 March 2023, one on 9 March; a budgeted picking; South: one picking in
        // 2022 only; Creek: none.
        int job = 1;
        // The values are paddock, date, units and PABRID. A PABRID of 0 marks an actual record,
        // and 5 marks the budgeted 99 units that must not show up as a bar.
        for (const char* h : {"11, 44987, 10, 0", "11, 44987, 12, 0", "11, 44994, 7, 0", "11, 44994, 99, 5", "12, 44600, 5, 0"})
            Exec(QStringLiteral("INSERT INTO HarvRecs (JobNo, PdkID, TheDate, TotUnits, PABRID, [Year], CropCode, CropID, VarietyID) VALUES (%1, %2, '2023', 'A', 1, 5)")
                     .arg(job++)
                     .arg(QString::fromLatin1(h)));
        // Irrigation of North's strawberries: 20 and 10 in March 2023, 15 in February 2024; the budget
        // plans 30 in March 2023.
        Exec(QStringLiteral("INSERT INTO PABR (PABRID, PABRName, PABRType, Season) VALUES (5, 'Plan A', 2, 2023)"));
        // The values are paddock, date, rate, PABRID and crop code. The last record is an actual
        // one of 4 under '#', not crop 'A', so it separates the crop graph (30 in March) from the
        // paddock graph (34). The job numbers carry on from the harvest records.
        for (const char* i : {"11, 44990, 20, 0, 'A'", "11, 45005, 10, 0, 'A'", "11, 45332, 15, 0, 'A'", "11, 44990, 30, 5, 'A'", "11, 44990, 4, 0, '#'"})
            Exec(QStringLiteral("INSERT INTO IrriRecs (JobNo, PdkID, TheDate, AppRate, PABRID, CropCode, [Year]) VALUES (%1, %2, '2023')")
                     .arg(job++)
                     .arg(QString::fromLatin1(i)));
        RefreshFarmFilter();
    }
    void TearDown() override
    {
        FreeUnitsList();
        DatasetFixture::TearDown();
    }
    // Describes millimetres as a metric unit with a scale of 0.001, the size of a millimetre in
    // metres.
    static TUnitRecord RainUnit()
    {
        TUnitRecord u;
        u.UnitID = 31;
        u.ShortName = u.ShortSingular = QStringLiteral("mm");
        u.LongName = QStringLiteral("Millimetres");
        u.LongSingular = QStringLiteral("Millimetre");
        u.TypeLetter = QStringLiteral("D");
        u.Scale = 0.001;
        u.IsMetric = true;
        return u;
    }
    // Gives each point as "label=value" in series order, so points with equal labels stay visible
    // as separate entries.
    static QStringList Points(const TChartSeries* s)
    {
        QStringList out;
        for (int i = 0; i < s->Count(); ++i)
            out << QStringLiteral("%1=%2").arg(s->Label(i)).arg(s->YValue(i));
        return out;
    }
};

} // namespace

TEST_F(HarvestIrriGraphs, HarvestRecordsOfThePeriod)
{
    THarvestGraph g;
    // The period is set directly on the form and must be in place before FillPaddocks, which
    // offers the paddocks harvested within it. The same call also selects the first paddock and
    // draws its bars, as the checks below need no further step.
    g.FStartDate = EncodeDate(2023, 1, 1);
    g.FEndDate = EncodeDate(2023, 3, 31);
    g.FillPaddocks();
    ASSERT_EQ(g.Paddocks->Items().Count(), 1) << "South's harvest lies outside the period; Creek has none";
    EXPECT_EQ(g.Paddocks->Text(), QStringLiteral("North : Hillview"));
    // The two pickings of 2 March stay separate as 10 and 12 instead of being added up. Labels are
    // built with DateToStr, so the test holds under any date format.
    EXPECT_EQ(Points(g.Series1), QStringList({DateToStr(44987) + "=10", DateToStr(44987) + "=12", DateToStr(44994) + "=7"}))
        << "one bar per record, the budgeted one left out";
    EXPECT_EQ(g.Chart().Title.Text.value(0),
              QStringLiteral("Harvest Records Graph : North : Hillview ") + DateToStr(g.FStartDate) + QStringLiteral(" - ") + DateToStr(g.FEndDate));
    TestSupport::TempFolder folder;
    EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("harvest.png"))));

    // Cancelling the period keeps the period and the graph.
    TTestScript script;
    // The dialog opens inside Button1Click, so its expectation is registered first.
    script.ExpectForm(QStringLiteral("GPD_ReportInfoP")).Click(QStringLiteral("btCancel"));
    g.Button1Click();
    EXPECT_EQ(g.FStartDate, EncodeDate(2023, 1, 1));
    EXPECT_EQ(g.Series1->Count(), 3);

    script.ExpectForm(QStringLiteral("GPD_ReportInfoP")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TGPD_ReportInfoP&>(f);
        EXPECT_EQ(dlg.DatePanel1->FromDate(), EncodeDate(2023, 1, 1)) << "the dialog starts on the period";
        // The new period runs from 1 January 2022 to 5 March 2023. It takes in South's picking of
        // 8 February 2022 and drops North's of 9 March 2023.
        dlg.DatePanel1->SetFromDate(EncodeDate(2022, 1, 1));
        dlg.DatePanel1->SetToDate(EncodeDate(2023, 3, 5));
    }).Click(QStringLiteral("btOK"));
    g.Button1Click();
    EXPECT_EQ(g.Paddocks->Items().Count(), 2);
    // North is still the paddock drawn after the refill, now with the two bars of 2 March.
    EXPECT_EQ(Points(g.Series1), QStringList({DateToStr(44987) + "=10", DateToStr(44987) + "=12"}));
}

TEST_F(HarvestIrriGraphs, IrrigationByMonthOfAnAreaAndABudget)
{
    // The same records are shown for both countries. The expected numbers don't change, just the
    // unit in the axis title and the total.
    struct Case { int country; const char* unit; };
    for (const Case c : {Case{0, "mm."}, Case{3, "pt."}}) {
        SetCurrentCountry(c.country ? new TCountry(c.country) : nullptr);
        const QString unit = QString::fromLatin1(c.unit);
        TTestScript script;
        script.ExpectForm(QStringLiteral("IrriGraphsForm")).Do([&](TForm& f) {
            auto& g = dynamic_cast<TIrriGraphsForm&>(f);
            EXPECT_EQ(g.Chart().LeftAxis.Title, QStringLiteral("Total Application Rate (%1)").arg(unit));
            // The budget series exists just when the graph is opened for a budget, so code working
            // on Series2 has to allow for null here.
            EXPECT_EQ(g.Series2, nullptr) << "no budget series";
            EXPECT_EQ(g.Chart().Title.Text.mid(0, 2), QStringList({"Irrigation Records Graph", "** No Area Selected**"}))
                << "the newest season has no crop areas";
            // The year is looked up by its text because the form opens on another season.
            // Selecting it fills the area list but doesn't choose an area.
            g.YearList->SetItemIndex(g.YearList->Items().IndexOf(QStringLiteral("2023")));
            g.YearListChange();
            ASSERT_EQ(g.cbAreas->Items().Count(), 1);
            EXPECT_EQ(g.Chart().Title.Text.value(1), QStringLiteral("** No Area Selected**")) << "a season chosen, no area yet";
            g.cbAreas->SetItemIndex(0);
            g.FillGraph();
            // March adds 20 and 10. February 2024 belongs to season 2023 because the record's Year
            // says so, which is why the labels carry the calendar year. The budgeted 30 and the
            // '#' record of 4 are left out.
            EXPECT_EQ(Points(g.Series1), QStringList({"Mar '23=30", "Feb '24=15"})) << "the crop's records only, by calendar month";
            ASSERT_EQ(g.Chart().Title.Text.size(), 3);
            EXPECT_EQ(g.Chart().Title.Text.value(0), QStringLiteral("Crop Irrigation Records for Season : 2023"));
            // The 40 is the cropped area from CropStats, not the paddock's full 100.
            EXPECT_TRUE(g.Chart().Title.Text.value(1).startsWith(QStringLiteral("Area : Hillview : North Red Gauntlet (40"))) << g.Chart().Title.Text.value(1).toStdString();
            // The total is 30 + 15 = 45, and the expected text ends in a space.
            EXPECT_EQ(g.Chart().Title.Text.value(2), QStringLiteral("Total Application Rate for Season : 45 %1 ").arg(unit));
            TestSupport::TempFolder folder;
            EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("irrigation.png"))));
        }).Click(QStringLiteral("CloseButton"));
        ShowIrrigationGraph(true);
    }
    // The loop ends on country 3, and the budget title below expects mm. TearDown doesn't reset
    // the country, so this also clears it for later tests.
    SetCurrentCountry(nullptr);

    TTestScript script;
    script.ExpectForm(QStringLiteral("IrriGraphsForm")).Do([](TForm& f) {
        auto& g = dynamic_cast<TIrriGraphsForm&>(f);
        EXPECT_EQ(Points(g.Series2), QStringList({"Mar '23=30"}));
        // The budget graph compares against the whole paddock, so March is 20 + 10 + 4 = 34,
        // whatever the crop code. With February's 15 that makes the 49 in the title.
        EXPECT_EQ(Points(g.Series1), QStringList({"Mar '23=34", "Feb '24=15"})) << "every actual record of the paddock in the season";
        EXPECT_EQ(g.Chart().Title.Text.join(QStringLiteral(" | ")).toStdString(),
                  "Irrigation Records for Budget : Plan A | Area : Hillview : North | Total Application Rate for Season : Budget 30 mm.  / Actual 49 mm.");
        // The season comes from the budget, so there is no year to choose.
        EXPECT_FALSE(g.YearList->isVisible());
    }).Click(QStringLiteral("CloseButton"));
    // The first argument is the budget's PABRID and the second the paddock, North.
    ShowBudgetIrrigationGraph(5, 11);
}
