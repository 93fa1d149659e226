// The comparison bar graphs: gross margins per paddock-season or cropped area, and costs and income
// per harvest unit against yield.

#include "Reports/GrossMarginGraph.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/db/dBLists.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Loads one season of two paddocks whose figures divide evenly, then drives the graph forms
// without showing them. The tests fill the year list, call the handlers directly and read the bars
// back from the chart series. North has income, cost and yield, while Creek has a cost but no
// harvest, which exercises negative margins and the zero-yield case.
class ComparisonGraphs : public DatasetFixture {
protected:
    ComparisonGraphs() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        OpenDatabases();
        // The currency sign goes into the axis title checked below, so it is fixed here instead of
        // being left to the system's settings.
        FormatSettings.CurrencyString = QStringLiteral("$");
        Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (1, 'Hillview')"));
        for (const char* p : {"11, 1, 'North', 40", "12, 1, 'Creek', 10"})
            Exec(QStringLiteral("INSERT INTO PdkStats (PdkID, FarmID, Pdk, AArea) VALUES (") + QString::fromLatin1(p) + QLatin1Char(')'));
        // Wheat is harvested in Bales per ha and Barley in Tns per ha through these unit IDs. The
        // two crops therefore give one or two harvest units, depending on which are planted.
        for (const char* u : {"1, 'Bales'", "2, 'ha'", "3, 'Tns'"})
            Exec(QStringLiteral("INSERT INTO Units (UnitID, Unit) VALUES (") + QString::fromLatin1(u) + QLatin1Char(')'));
        Exec(QStringLiteral("INSERT INTO CropNames (CropID, CropName, HarvestUnit, HarvestUnitPer) VALUES (1, 'Wheat', 1, 2)"));
        Exec(QStringLiteral("INSERT INTO CropNames (CropID, CropName, HarvestUnit, HarvestUnitPer) VALUES (2, 'Barley', 3, 2)"));
        // North: 80 bales from 40 ha for $800 income and $200 seed; Creek: nothing harvested yet.
        Exec(QStringLiteral("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, Area, TotYield, TotInc, SeedCost) VALUES (11, '2023', 'A', 1, 40, 80, 800, 200)"));
        Exec(QStringLiteral("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, Area, TotYield, TotInc, SeedCost) VALUES (12, '2023', 'B', 1, 10, 0, 0, 50)"));
        // The paddock graph takes its margins from these net figures, while the cropped-area graph
        // works from the income and costs in CropStats. North's 600 agrees with 800 - 200, so both
        // modes should give the same bar.
        Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year], Net) VALUES (11, '2023', 600)"));
        Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year], Net) VALUES (12, '2023', -50)"));
        // The filter is refreshed last, once the farm and its paddocks are in the tables.
        RefreshFarmFilter();
    }
    // Turns a series into "label=value" text, so one comparison covers labels, values and order.
    // Whole numbers print without decimals, as in "Creek=-5".
    static QStringList Bars(const TChartSeries* s)
    {
        QStringList out;
        for (int i = 0; i < s->Count(); ++i)
            out << QStringLiteral("%1=%2").arg(s->Label(i)).arg(s->YValue(i));
        return out;
    }
};

} // namespace

TEST_F(ComparisonGraphs, GrossMarginPerPaddockAndPerCroppedArea)
{
    TGrossMarginGraphForm form;
    form.YearList->Items().Add(QStringLiteral("2023"));
    // The test calls YearListChange itself after selecting the year, so the mode must be set
    // before that call.
    form.YearList->SetItemIndex(0);
    form.FPaddockMode = true;
    form.YearListChange();
    EXPECT_EQ(form.Chart().Title.Text, QStringList({"Gross Margins for ALL AREAS for the year :   2023"}));
    // Net divided by paddock area: Creek is -50 / 10 = -5 and North is 600 / 40 = 15. Creek comes
    // first although it was inserted second.
    EXPECT_EQ(Bars(form.Series1), QStringList({"Creek=-5", "North=15"}));

    form.FPaddockMode = false;
    // Paddock, farm and crop code together pick out North's CropStats row. The object is handed to
    // FAreas and the test doesn't delete it.
    auto* north = new TReportAreaObject();
    north->Pdk = QStringLiteral("North");
    north->Farm = QStringLiteral("Hillview");
    north->CropCode = QStringLiteral("A");
    form.FAreas.AddObject(QStringLiteral("North"), north);
    form.GrabFPYData();
    EXPECT_EQ(form.Chart().Title.Text, QStringList({"Gross Margins for 1 Selected Areas  2023"}));
    ASSERT_EQ(form.Series1->Count(), 1);
    EXPECT_DOUBLE_EQ(form.Series1->YValue(0), 15) << "(800 - 200) / 40 ha";
    // Just the start of the label is checked, which leaves the text after the slash open.
    EXPECT_TRUE(form.Series1->Label(0).startsWith(QStringLiteral("North:Wheat/")));
}

// A cropped area without yield shows 0 for every bar; one harvest unit names the series by it, two
// units give the generic titles.
TEST_F(ComparisonGraphs, CropCostsPerHarvestUnit)
{
    TCropCostsGraphs form;
    form.YearList->Items().Add(QStringLiteral("2023"));
    form.YearList->SetItemIndex(0);
    form.YearListChange();
    EXPECT_EQ(form.PdksList->Caption(), QStringLiteral("Select 2023 Areas"));
    EXPECT_EQ(form.Chart().Title.Text.at(0), QStringLiteral("Crop Costs and Income vs Yields for ALL AREAS for the year :   2023"));
    // Creek keeps its place in the series at index 0 even without yield, so North is at index 1 in
    // the checks that follow.
    EXPECT_EQ(form.Series1->Count(), 2);
    // North's figures are (800 - 200) / 80 bales = 7.5 net income, 200 / 80 = 2.5 costs and 80 /
    // 40 ha = 2 bales per ha.
    EXPECT_DOUBLE_EQ(form.Series1->YValue(1), 7.5);
    EXPECT_DOUBLE_EQ(form.Series2->YValue(1), 2.5);
    EXPECT_DOUBLE_EQ(form.Series3->YValue(1), 2);
    // The casts give the braced list a single element type. Creek's 50 of seed cost has no yield
    // to be divided by, so its bars are expected to be 0.
    for (const TChartSeries* s : {static_cast<TChartSeries*>(form.Series1), static_cast<TChartSeries*>(form.Series2),
                                  static_cast<TChartSeries*>(form.Series3)})
        EXPECT_EQ(s->YValue(0), 0) << s->Name.toStdString() << ": Creek has no yield";
    // The unit name "Bales" appears in the singular after "Per" and in the plural where it is
    // counted.
    EXPECT_EQ(form.Series1->Title, QStringLiteral("Net Income Per Bale"));
    EXPECT_EQ(form.Series3->Title, QStringLiteral("Bales Per ha"));
    EXPECT_EQ(form.Chart().LeftAxis.Title, QStringLiteral("$ Per Bale"));

    // Creek becomes Barley, measured in Tns, so two harvest units are now present. Creek counts
    // towards that although it has no yield, and GrabFPYData alone is enough to read the change
    // and retitle the series.
    Exec(QStringLiteral("UPDATE CropStats SET CropID = 2 WHERE PdkID = 12"));
    form.GrabFPYData();
    EXPECT_EQ(form.Series1->Title, QStringLiteral("Income Per Harvest Unit"));
    // The titles are compared character by character, including the two spaces in this one.
    EXPECT_EQ(form.Series2->Title, QStringLiteral("Costs Per  Harvest Unit"));

    TestSupport::TempFolder folder;
    EXPECT_TRUE(form.SaveToPng(folder.File(QStringLiteral("crop-costs.png"))));
}
