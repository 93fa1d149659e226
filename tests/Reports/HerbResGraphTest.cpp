// The herbicide resistance graph: the selector's groups, the ten-year window of hits per group of one
// paddock, moving the window and the notice when nothing was found.

#include "Reports/HerbResGraph.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/db/dBLists.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Stores chemical applications for two paddocks and follows them from the group selector into the
// graph. The graph has one bar series per year of a ten-year window and one label per herbicide
// group. The tests move the window and change the paddock, then check that each hit lands in the
// series of its year. All expected positions are the application year minus the start year.
class HerbResGraph : public DatasetFixture {
protected:
    HerbResGraph() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        OpenDatabases();
        Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (1, 'Hillview')"));
        for (const char* p : {"11, 1, 'North'", "12, 1, 'South'"})
            Exec(QStringLiteral("INSERT INTO PdkStats (PdkID, FarmID, Pdk, IsCurrent) VALUES (") + QString::fromLatin1(p) + QStringLiteral(", -1)"));
        // The three products cover the cases the selector must tell apart: a herbicide in a
        // lettered group, one with a second group outside the letters, and an insecticide.
        Exec(QStringLiteral("INSERT INTO Consumables (ConID, Consumable, ChemType, ChemGroup) VALUES (1, 'Glyphosate', 'H', 'M Group')"));
        Exec(QStringLiteral("INSERT INTO Consumables (ConID, Consumable, ChemType, ChemGroup, ChemScndGroup) VALUES (2, 'Mix', 'H', 'B Group', 'Z9')"));
        Exec(QStringLiteral("INSERT INTO Consumables (ConID, Consumable, ChemType, ChemGroup) VALUES (3, 'Pirimor', 'I', 'Q1')"));
        // North: glyphosate twice in 2017; the mix in 2012 and 2023 (each a B and a Z9 hit). South: glyphosate
        // in 2020. The seasons run from 2012 to 2023.
        int job = 1;
        // The values are paddock, product and year. The repeated 2017 row is deliberate, since two
        // applications in one year must count as 2 hits.
        for (const char* r : {"11, 1, '2017'", "11, 1, '2017'", "11, 2, '2012'", "11, 2, '2023'", "12, 1, '2020'"})
            Exec(QStringLiteral("INSERT INTO ChemRecs (JobNo, PdkID, ConID, [Year], CropCode, PABRID) VALUES (%1, %2, '#', 0)").arg(job++).arg(QString::fromLatin1(r)));
        RefreshFarmFilter();
    }
    // Collects one group's value from each year series in order. A group that is charted gives ten
    // values, zeros included, while a group without bars gives an empty list.
    static QStringList Bars(const TgraHerbRes& g, const QString& group)
    {
        QStringList out;
        for (const TBarSeries* s : g.Series)
            for (int i = 0; i < s->Count(); ++i)
                if (s->Label(i) == group)
                    out << QString::number(s->YValue(i));
        return out;
    }
};

} // namespace

TEST_F(HerbResGraph, TenYearWindowOfHitsPerGroup)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("HerbiResRepForm1")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<THerbiResRepForm1&>(f);
        // An ASSERT because the next checks read index 26, which must exist. The 27 entries are
        // the 26 lettered groups and Z9 at the end.
        ASSERT_EQ(dlg.AvailableItems->Count(), 27) << "the 26 lettered groups hold M and B; Z9 is new, the insecticide group is not a herbicide";
        EXPECT_EQ(dlg.AvailableItems->Items().Strings(0), QStringLiteral("A Group"));
        EXPECT_EQ(dlg.AvailableItems->Items().Strings(26), QStringLiteral("Z9"));
        EXPECT_EQ(dlg.btDoIt->Caption(), QStringLiteral("Generate Graph"));
        // This click opens the graph form while the selector is still open, so the graph's
        // expectation has to be registered before the selector is shown at the end of the test.
        dlg.btDoIt->click();
    }).Click(QStringLiteral("btCancel"));
    script.ExpectForm(QStringLiteral("graHerbRes")).Do([](TForm& f) {
        auto& g = dynamic_cast<TgraHerbRes&>(f);
        EXPECT_EQ(g.cbPaddock->Text(), QStringLiteral("North: Hillview"));
        // The list holds each year from 2012 to 2023, including years without any application.
        EXPECT_EQ(g.YearStart->Items().Count(), 12);
        EXPECT_EQ(g.YearStart->Text(), QStringLiteral("2014")) << "the latest year less nine";
        EXPECT_EQ(g.Series[0]->Title, QStringLiteral("2014"));
        EXPECT_EQ(g.Series[9]->Title, QStringLiteral("2023"));
        // Index 3 is 2014 + 3 = 2017, with both glyphosate applications.
        EXPECT_EQ(Bars(g, QStringLiteral("M Group")), QStringList({"0", "0", "0", "2", "0", "0", "0", "0", "0", "0"})) << "hits in year four only";
        EXPECT_EQ(Bars(g, QStringLiteral("B Group")), QStringList({"0", "0", "0", "0", "0", "0", "0", "0", "0", "1"})) << "2012 is outside";
        EXPECT_EQ(Bars(g, QStringLiteral("Z9")).size(), 10) << "the second group of the mix";
        EXPECT_EQ(g.Chart().Title.Text, QStringList{QStringLiteral("Herbicide Group Hits for Hillview: North for 10 years starting 2014")});
        TestSupport::TempFolder folder;
        EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("herbicide.png"))));

        // Starting in 2012 the window ends in 2021. The mix of 2012 moves in at index 0 and that
        // of 2023 drops out, while the 2017 hits shift to index 5. FillSeries has to be called
        // after the selection to redraw.
        g.YearStart->SetItemIndex(g.YearStart->Items().IndexOf(QStringLiteral("2012")));
        g.FillSeries();
        EXPECT_EQ(Bars(g, QStringLiteral("B Group")), QStringList({"1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
        EXPECT_EQ(Bars(g, QStringLiteral("M Group")), QStringList({"0", "0", "0", "0", "0", "2", "0", "0", "0", "0"}));

        g.cbPaddock->SetItemIndex(1);
        g.FillSeries();
        // The start year stays at 2012 when the paddock changes, so South's hit of 2020 is at
        // index 8.
        EXPECT_EQ(Bars(g, QStringLiteral("M Group")), QStringList({"0", "0", "0", "0", "0", "0", "0", "0", "1", "0"}));
        // South had no group B product, so the group has no bars at all instead of ten zeros.
        EXPECT_TRUE(Bars(g, QStringLiteral("B Group")).isEmpty());
    }).Click(QStringLiteral("CloseButton"));
    ShowHerbicideResistanceSelector();
}

TEST_F(HerbResGraph, NoHitsShowsTheNoticeAndNoGraph)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("There were no records found using your Graph Options.")).Answer(mrOk);
    // No farm has this name, so the query returns nothing. The script expects the message and
    // registers no graph form.
    ShowHerbicideResistanceGraph(QStringLiteral("SELECT * FROM HerbResGroupsBrowse WHERE Farm = 'Nowhere'"));
}
