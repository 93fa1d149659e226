// The wool history graph: shear years summed over their wool summaries, the lines the boxes choose and
// their axis titles.

#include "Reports/WoolGraphs.h"
#include "Shared/Shell/Country.h"
#include "Shared/db/dBLists.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Draws the wool history graph from three shearings and checks its points, titles and axes. SetUp
// stores the shearings with one wool summary each, two of them in 2022, so that a year's figures
// must be combined from unequal clips. The test scripts the form: it ticks boxes step by step,
// reading the axis titles as the set of visible lines grows, and then switches from years to
// single shearings.
class WoolGraphs : public DatasetFixture {
protected:
    WoolGraphs() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        OpenDatabases();
        SetCurrentCountry(nullptr);
        FormatSettings.CurrencyString = QStringLiteral("$");
        for (const char* s : {"1, '2022', '10'", "2, '2022', '11'", "3, '2023', '9'"})
            Exec(QStringLiteral("INSERT INTO LS_Shearings (ShearingID, ShearYear, ShearMonth) VALUES (") + QString::fromLatin1(s) + QLatin1Char(')'));
        // 2022: 100 kg of 20 micron at 70 % for $500 from 10 head, and 300 kg of 22 micron at 68 % for
        // $1800 from 30 head; 2023: 50 kg of 19 micron with no tally.
        for (const char* w : {"1, 1, 10, 100, 70, 20, 500", "2, 2, 30, 300, 68, 22, 1800", "3, 3, 0, 50, 60, 19, 250"})
            Exec(QStringLiteral("INSERT INTO LS_WoolSummaries (SummaryID, ShearingID, SumTally, SumTotGfw, Aveyield, AveMicron, SumNet) VALUES (")
                 + QString::fromLatin1(w) + QLatin1Char(')'));
    }
    // Joins label and value into one text per point, so a single comparison covers the number of
    // points, their order and their figures.
    static QStringList Points(const TChartSeries* s)
    {
        QStringList out;
        for (int i = 0; i < s->Count(); ++i)
            out << QStringLiteral("%1=%2").arg(s->Label(i)).arg(s->YValue(i));
        return out;
    }
};

} // namespace

TEST_F(WoolGraphs, ShearYearsAndTheirLines)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WoolGraphs")).Do([](TForm& f) {
        auto& g = dynamic_cast<TWoolGraphs&>(f);
        // (100 * 20 + 300 * 22) / 400 = 21.5; a plain mean of the two clips would give 21.
        EXPECT_EQ(Points(g.Series[0]), QStringList({"2022=21.5", "2023=19"})) << "micron weighted by greasy weight";
        // 400 kg from 40 head is 10; for 2023 the tally of 0 must not be divided by.
        EXPECT_EQ(Points(g.Series[2]), QStringList({"2022=10", "2023=0"})) << "a year without tally gives 0 per head";
        EXPECT_FALSE(g.Series[1]->Active);
        EXPECT_EQ(g.Chart().LeftAxis.Title, QStringLiteral("Microns"));
        EXPECT_EQ(g.Chart().RightAxis.Title, QStringLiteral("Kilograms"));
        g.cbYield->click();
        g.cbDollarHead->click();
        EXPECT_EQ(g.Chart().RightAxis.Title, QStringLiteral("Kilograms and $"));
        g.cbDollarKg->click();
        // (100 * 70 + 300 * 68) / 400 = 68.5, weighted like the micron.
        EXPECT_EQ(Points(g.Series[1]), QStringList({"2022=68.5", "2023=60"}));
        // 2300 / 40 head = 57.5, and per kilogram below 2300 / 400 = 5.75.
        EXPECT_EQ(Points(g.Series[3]), QStringList({"2022=57.5", "2023=0"}));
        EXPECT_EQ(Points(g.Series[4]), QStringList({"2022=5.75", "2023=5"}));
        EXPECT_EQ(g.Series[3]->Title, QStringLiteral("Avg. $ / Head"));
        EXPECT_EQ(g.Chart().LeftAxis.Title, QStringLiteral("Microns and Percentage Yield"));
        EXPECT_EQ(g.Chart().RightAxis.Title, QStringLiteral("$")) << "the return per kilogram takes the axis from the mixed title";
        g.rgXAxis->SetItemIndex(1);
        // Redraws after the axis choice is set from code; the first point is then the shearing of
        // month 10 instead of the whole of 2022.
        g.DrawGraph();
        EXPECT_EQ(g.Series[0]->Label(0), QStringLiteral("Oct 2022"));
        EXPECT_EQ(g.Chart().BottomAxis.Title, QStringLiteral("Shearings"));
        TestSupport::TempFolder folder;
        EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("wool.png"))));
    }).Click(QStringLiteral("CloseButton"));
    ShowWoolGraphs();
}
