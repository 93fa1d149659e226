// The crop monitoring and test graphs: the selectors' areas and items, readings by date and by growth
// stage between the guides, comparison bars, and pest counts against the insecticide sprays.

#include "Shared/CropAreas/AreaInfo.h"
#include "Reports/CmonGraphs.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dBLists.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Seeds one farm with two paddocks, a season of readings, pest counts and sprays, then drives the
// selector and graph forms over it. A selector turns the user's choices into a list of areas and a
// list of item names, and the graphs take those same two lists, so several tests build them by
// hand and open a graph directly. Each form is queued on the script before the call that opens it,
// and chart contents are compared as short texts made by Points.
class CmonGraphs : public DatasetFixture {
protected:
    // Set in the constructor so that it is already in place when DatasetFixture::SetUp runs.
    CmonGraphs() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        OpenDatabases();
        SetConfigInteger(clDataset, QStringLiteral("CropCycleMonth"), 1);
        Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (1, 'Hillview')"));
        // Each text fills the columns from PdkID to AArea, and the -1 added behind it sets
        // IsCurrent.
        for (const char* p : {"11, 1, 'North', 100", "12, 1, 'South', 50"})
            Exec(QStringLiteral("INSERT INTO PdkStats (PdkID, FarmID, Pdk, AArea, IsCurrent) VALUES (") + QString::fromLatin1(p) + QStringLiteral(", -1)"));
        Exec(QStringLiteral("INSERT INTO CropNames (CropID, CropName) VALUES (1, 'Wheat')"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (VarietyID, CropID, Variety) VALUES (5, 1, 'Spitfire')"));
        for (const char* c : {"11, '2023', 'A', 1, 5, 40", "12, '2023', 'A', 1, 5, 50"})
            Exec(QStringLiteral("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (") + QString::fromLatin1(c)
                 + QStringLiteral(", -1)"));
        Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ItemID, Item) VALUES (7, 'Tillers')"));
        Exec(QStringLiteral("INSERT INTO CMonItems (CropID, ItemID) VALUES (1, 7)"));
        Exec(QStringLiteral("INSERT INTO TargetsList (ItemID, ItemName, ItemType) VALUES (30, 'Aphids', 1)"));
        Exec(QStringLiteral("INSERT INTO PestList (CropID, PestID) VALUES (1, 30)"));
        for (const char* g : {"1, 'Tillering', 20", "2, 'Booting', 50", "3, 'Flowering', 70"}) {
            // The stage name keeps its quotes through the split, so f[1] goes into the SQL as a
            // finished text literal.
            const QStringList f = QString::fromLatin1(g).split(QStringLiteral(", "));
            Exec(QStringLiteral("INSERT INTO GrowthStagesMaster (GrowthID, Stage) VALUES (%1, %2)").arg(f[0], f[1]));
            Exec(QStringLiteral("INSERT INTO GrowthStages (CropID, GrowthID, DaysFromOrigin) VALUES (1, %1, %2)").arg(f[0], f[2]));
            Exec(QStringLiteral("INSERT INTO CropMIGSGuide (VarietyID, ItemID, GrowthID, LowValue, HighValue) VALUES (5, 7, %1, %1, %1 + 10)").arg(f[0]));
        }
        // Tillers: North 3 at tillering and 6 at flowering (nothing at booting); South 4 at tillering.
        // Aphids on North: 12, then 0 (not drawn).
        int job = 100;
        // The fields run PdkID, CmonType, ProblemID, Reading, GrowthID, TheDate, so "11, 0, 7, 6,
        // 3, 45030" is a reading of 6 tillers on North at flowering. Job numbers count up from 100
        // to keep the records apart.
        for (const char* r : {"11, 0, 7, 3, 1, 45000", "11, 0, 7, 6, 3, 45030", "12, 0, 7, 4, 1, 45001", "11, 1, 30, 12, 1, 45002",
                              "11, 1, 30, 0, 1, 45010"})
            Exec(QStringLiteral("INSERT INTO CMonRecs (JobNo, PdkID, CmonType, ProblemID, Reading, GrowthID, TheDate, [Year], CropCode, CropID, "
                                "VarietyID, PABRID) VALUES (%1, %2, '2023', 'A', 1, 5, 0)")
                     .arg(job++)
                     .arg(QString::fromLatin1(r)));
        Exec(QStringLiteral("INSERT INTO Consumables (ConID, Consumable, ChemType) VALUES (40, 'Pirimor', 'I')"));
        // Two sprays on North, one of them at a rate of 0, and one on South: a graph of North may
        // show only the 0.5.
        for (const char* s : {"200, 11, 45005, 0.5", "201, 11, 45006, 0", "202, 12, 45005, 0.7"})
            Exec(QStringLiteral("INSERT INTO ChemRecs (JobNo, PdkID, TheDate, Rate, ConID, [Year], CropCode, PABRID) VALUES (%1, 40, '2023', 'A', 0)")
                     .arg(QString::fromLatin1(s)));
        Exec(QStringLiteral("DELETE FROM Formulae"));
        // One row spanning 2022 to 2024 replaces whatever the dataset came with, and takes in the
        // 2023 season of the records.
        Exec(QStringLiteral("INSERT INTO Formulae (Year1, Year2) VALUES ('2022', '2024')"));
        // Comes last, when the farm and paddock rows are in the tables.
        RefreshFarmFilter();
    }
    // Writes each point as "x=y", with the x value where the point has one and its label
    // otherwise: "45000=3" or "Tillering=3". A null point becomes "Booting=-", so a gap cannot be
    // mistaken for a reading of 0.
    static QStringList Points(const TChartSeries* s)
    {
        QStringList out;
        for (int i = 0; i < s->Count(); ++i) {
            const QString at = s->Value(i).HasX ? QString::number(s->XValue(i)) : s->Label(i);
            out << (s->IsNull(i) ? at + QStringLiteral("=-") : QStringLiteral("%1=%2").arg(at).arg(s->YValue(i)));
        }
        return out;
    }
    // The selector's areas as they are handed to the graphs.
    static void AreasOf(TCmonSelectorBase& dlg, TStringList& areas, QStringList& items)
    {
        // The list is made owner before it is filled, so the area objects that CollectChoices puts
        // in it are freed with it.
        areas.SetOwnsObjects(true);
        // ASSERT can only be used in a function returning void, which is why both results come
        // back through references.
        ASSERT_TRUE(dlg.CollectChoices(areas, items));
    }
};

} // namespace

TEST_F(CmonGraphs, MonitoringSelectorOffersTheSeasonsAreasAndItems)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkSelector1")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TPdkSelector1&>(f);
        EXPECT_EQ(dlg.pnlTitle->Caption(), QStringLiteral("Crop Monitoring : Line Graphs"));
        EXPECT_EQ(dlg.SeasonCombo->ItemIndex(), 0) << "the newest season first";
        dlg.SeasonCombo->SetItemIndex(dlg.SeasonCombo->Items().IndexOf(QStringLiteral("2023")));
        // The season was set from code, so the handler is called here to bring the areas and items
        // in line with it.
        dlg.SeasonComboChange();
        EXPECT_EQ(dlg.Areas->Text(), QStringLiteral("Step 3 : Select Cropped Areas in 2023 "));
        EXPECT_EQ(dlg.AvailableItems->Items().Strings(0), QStringLiteral("Tillers"));
        EXPECT_EQ(dlg.AvailablePdks->Count(), 2) << "both paddocks have observations";
        // The fourth entry, pest counts with insecticides, which the bar graph selector does not
        // have.
        dlg.ReportGroup->SetItemIndex(3);
        dlg.ReportGroupClick();
        EXPECT_EQ(dlg.AvailableItems->Count(), 1);
        EXPECT_EQ(dlg.AvailablePdks->Count(), 1) << "only North has pest counts";
        EXPECT_FALSE(dlg.XAxis->Enabled());
        dlg.AvailablePdks->SetSelected(0, true);
        // Inverting the single selected area leaves nothing selected, which sets up the check
        // below that an empty selection stands for every area.
        dlg.ChangeStateClick(2);
        EXPECT_FALSE(dlg.AvailablePdks->Selected(0)) << "invert";
        TStringList areas;
        QStringList items;
        AreasOf(dlg, areas, items);
        EXPECT_EQ(areas.Strings(0), QStringLiteral("Wheat Spitfire  - Hillview: North")) << "none selected takes every area";
        EXPECT_EQ(items, QStringList{QStringLiteral("Aphids")});
    }).Click(QStringLiteral("btClose"));
    // 1 opens the selector for line graphs and 2, further down, for bar graphs. ShowCmonGraph
    // takes the same two values as its fifth argument.
    ShowCropMonitoringGraphSelector(1);

    script.ExpectForm(QStringLiteral("PdkSelector1")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TPdkSelector1&>(f);
        EXPECT_EQ(dlg.ReportGroup->Items().Count(), 3) << "the bar graphs have no pests and insecticides";
    }).Click(QStringLiteral("btClose"));
    ShowCropMonitoringGraphSelector(2);
}

TEST_F(CmonGraphs, NoItemsAsksForOne)
{
    // This table ties items to crops. Tillers stays in CMonItemsMaster, but without the tie the
    // selector has nothing to offer.
    Exec(QStringLiteral("DELETE FROM CMonItems"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkSelector1")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TPdkSelector1&>(f);
        EXPECT_EQ(dlg.AvailableItems->Count(), 0);
        // With no item to take, the button must answer with the message and leave the selector
        // open, so that btClose can still be clicked.
        dlg.btDoIt->click();
    }).Click(QStringLiteral("btClose"));
    script.ExpectMessage(QStringLiteral("Please select a Test Item before proceeding.")).Answer(mrOk);
    ShowCropMonitoringGraphSelector(1);
}

TEST_F(CmonGraphs, LineGraphsByDateByGrowthStageAndComparisonBars)
{
    TStringList areas;
    areas.SetOwnsObjects(true);
    // The areas are built as a selector would hand them over: North at index 0, South at index 1,
    // each owned by the list.
    for (int pdk : {11, 12}) {
        auto* a = new TAreaInfo;
        a->PdkID = pdk;
        a->CropID = 1;
        a->VarietyID = 5;
        a->CropCode = QStringLiteral("A");
        a->Farm = QStringLiteral("Hillview");
        a->Pdk = pdk == 11 ? QStringLiteral("North") : QStringLiteral("South");
        areas.AddObject(QStringLiteral("Wheat Spitfire - Hillview: ") + a->Pdk, a);
    }
    TTestScript script;
    // One item with guides: readings by growth stage between the guide lines, a gap at booting.
    script.ExpectForm(QStringLiteral("CmonGraph")).Do([](TForm& f) {
        auto& g = dynamic_cast<TCmonGraph&>(f);
        ASSERT_EQ(g.Chart().SeriesCount(), 3);
        // North has no reading at booting, yet the stage keeps its place on the axis as a gap,
        // because the guides cover it.
        EXPECT_EQ(Points(g.Chart().Series(0)), QStringList({"Tillering=3", "Booting=-", "Flowering=6"}));
        // The low guide values, equal to the growth ids they were stored with.
        EXPECT_EQ(Points(g.Chart().Series(1)), QStringList({"Tillering=1", "Booting=2", "Flowering=3"}));
        EXPECT_EQ(g.Chart().Series(2)->Title, QStringLiteral("High Guide Values"));
        // With guides the second title line names the area and the item; without them, in the next
        // graph, it names the area alone.
        EXPECT_EQ(g.Chart().Title.Text, QStringList({"Crop Observation Items Graph : 2023", "Wheat Spitfire - Hillview: North : Tillers"}));
        EXPECT_EQ(g.Chart().BottomAxis.Title, QStringLiteral("Growth Stage"));
        // Switches from North to South, which was read at tillering only, so the other two stages
        // become gaps.
        g.Areas->SetItemIndex(1);
        g.AreasChange();
        EXPECT_EQ(Points(g.Chart().Series(0)), QStringList({"Tillering=4", "Booting=-", "Flowering=-"})) << "the other area only";
        TestSupport::TempFolder folder;
        EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("cmon-guides.png"))));
    }).Click(QStringLiteral("CloseButton"));
    ShowCmonGraph(QStringLiteral("2023"), {QStringLiteral("Tillers")}, areas, 0, 1, ctObservations);

    // Without guides the readings stand at their dates.
    Exec(QStringLiteral("DELETE FROM CropMIGSGuide"));
    script.ExpectForm(QStringLiteral("CmonGraph")).Do([](TForm& f) {
        auto& g = dynamic_cast<TCmonGraph&>(f);
        ASSERT_EQ(g.Chart().SeriesCount(), 1);
        // The x values are serial day numbers, so the two readings stand 30 days apart instead of
        // one stage apart. South's reading at 45001 is missing because the graph opens on the
        // first area.
        EXPECT_EQ(Points(g.Chart().Series(0)), QStringList({"45000=3", "45030=6"}));
        EXPECT_EQ(g.Chart().BottomAxis.Title, QStringLiteral("Dates"));
        EXPECT_EQ(g.Chart().Title.Text.value(1), QStringLiteral("Wheat Spitfire - Hillview: North"));
    }).Click(QStringLiteral("CloseButton"));
    // The same call as the one before: only the emptied guide table turns the axis from growth
    // stages to dates.
    ShowCmonGraph(QStringLiteral("2023"), {QStringLiteral("Tillers")}, areas, 0, 1, ctObservations);

    // Comparison bars: the average reading of each area, labelled with the paddock.
    script.ExpectForm(QStringLiteral("CmonGraph")).Do([](TForm& f) {
        auto& g = dynamic_cast<TCmonGraph&>(f);
        ASSERT_EQ(g.Chart().SeriesCount(), 1);
        EXPECT_EQ(g.Chart().Series(0)->Kind(), skBar);
        // North averages its two readings, (3 + 6) / 2 = 4.5, while South has the single reading
        // of 4.
        EXPECT_EQ(Points(g.Chart().Series(0)), QStringList({"North=4.5", "South=4"}));
        EXPECT_EQ(g.Chart().Title.Text.value(1), QStringLiteral("Paddock Comparisons"));
        // All areas share the one bar chart, so there is no area to choose.
        EXPECT_FALSE(g.Areas->isVisible());
        TestSupport::TempFolder folder;
        EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("cmon-bars.png"))));
    }).Click(QStringLiteral("CloseButton"));
    ShowCmonGraph(QStringLiteral("2023"), {QStringLiteral("Tillers")}, areas, 0, 2, ctObservations);

    // A season without readings keeps the apology line.
    script.ExpectForm(QStringLiteral("CmonGraph")).Do([](TForm& f) {
        auto& g = dynamic_cast<TCmonGraph&>(f);
        // A graph without data still opens, with an empty chart and the apology in its title.
        EXPECT_EQ(g.Chart().SeriesCount(), 0);
        EXPECT_EQ(g.Chart().Title.Text.value(1), QStringLiteral(" Sorry... No data in your selected areas - season range "));
    }).Click(QStringLiteral("CloseButton"));
    ShowCmonGraph(QStringLiteral("2024"), {QStringLiteral("Tillers")}, areas, 0, 1, ctWeeds);

    // No form is scripted for this call: an empty item list has to be refused with an exception.
    EXPECT_THROW(ShowCmonGraph(QStringLiteral("2023"), {}, areas, 0, 1, ctObservations), Exception);
}

TEST_F(CmonGraphs, PestCountsAgainstInsecticideSprays)
{
    TStringList areas;
    areas.SetOwnsObjects(true);
    // No crop or variety id is set here, unlike in the line graph test; paddock, season and crop
    // code have to be enough to find the counts and the sprays.
    auto* a = new TAreaInfo;
    a->PdkID = 11;
    a->CropCode = QStringLiteral("A");
    a->Farm = QStringLiteral("Hillview");
    a->Pdk = QStringLiteral("North");
    areas.AddObject(QStringLiteral("Wheat Spitfire - Hillview: North"), a);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PestGraphForm")).Do([](TForm& f) {
        auto& g = dynamic_cast<TPestGraphForm&>(f);
        ASSERT_EQ(g.Chart().SeriesCount(), 2);
        // The sprays come first and the pest counts second, so the indexes below depend on that
        // order.
        TChartSeries* sprays = g.Chart().Series(0);
        EXPECT_EQ(sprays->Title, QStringLiteral("Pirimor"));
        EXPECT_EQ(Points(sprays), QStringList({"45005=0.5"})) << "a rate of 0 and the other paddock's spray are left out";
        TChartSeries* pests = g.Chart().Series(1);
        EXPECT_EQ(pests->Title, QStringLiteral("Aphids"));
        // Counts have the right axis to themselves: on a shared scale a rate of 0.5 would hardly
        // show beside a count of 12.
        EXPECT_EQ(pests->VertAxis, aRightAxis);
        EXPECT_EQ(Points(pests), QStringList({"45002=12"})) << "a count of 0 is not drawn";
        EXPECT_EQ(g.Chart().Title.Text, QStringList({"Pest Counts and Insecticide Applications Graph : 2023", "Wheat Spitfire - Hillview: North"}));
        TestSupport::TempFolder folder;
        EXPECT_TRUE(g.SaveToPng(folder.File(QStringLiteral("pests.png"))));
    }).Click(QStringLiteral("CloseButton"));
    ShowPestInsecticideGraph(QStringLiteral("2023"), {QStringLiteral("Aphids")}, areas);
}

// The leaf test selector offers the tested areas of the season and the picked test items; its graph
// plots each result above 0 at its date.
TEST_F(CmonGraphs, LeafTestSelectorAndGraph)
{
    Exec(QStringLiteral("INSERT INTO LeafTest (Id, LongName, UserPick) VALUES (1, 'Nitrogen', 1)"));
    Exec(QStringLiteral("INSERT INTO LeafTest (Id, LongName, UserPick) VALUES (2, 'Boron', 2)"));
    Exec(QStringLiteral("INSERT INTO LeafRecs (JobNo, PdkID, [Year], CropCode, TheDate, GrowthID, PABRID) VALUES (300, 11, '2023', 'A', 45010, 1, 0)"));
    Exec(QStringLiteral("INSERT INTO LeafRecs (JobNo, PdkID, [Year], CropCode, TheDate, GrowthID, PABRID) VALUES (301, 11, '2023', 'A', 45040, 2, 0)"));
    // The fields are JobNo, Id and Result. Nitrogen has 4.2 and 3.9 on the two test dates, Boron
    // just a 0 on the first.
    for (const char* d : {"300, 1, 4.2", "300, 2, 0", "301, 1, 3.9"})
        Exec(QStringLiteral("INSERT INTO LeafRecsDet (ClientID, JobNo, Id, Result) VALUES (1, %1)").arg(QString::fromLatin1(d)));
    // The server editions offer the items that the records of the user's filtered business units hold.
    if (EditionFlags.SqlServerEdition)
        Exec(QStringLiteral("INSERT INTO rptFarmFilter (ClientID, UserID, Filter) VALUES (1, 0, 1)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkSelector2")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TPdkSelector2&>(f);
        EXPECT_EQ(dlg.pnlTitle->Caption(), QStringLiteral("Leaf Test Results"));
        EXPECT_EQ(dlg.AvailableItems->Count(), 2);
        dlg.SeasonCombo->SetItemIndex(dlg.SeasonCombo->Items().IndexOf(QStringLiteral("2023")));
        dlg.SeasonComboChange();
        ASSERT_EQ(dlg.AvailablePdks->Count(), 1) << "only North was tested";
        // Opens the graph from within the selector, so the CmonGraph step queued below runs before
        // the selector's own btClose.
        dlg.btDoIt->click();
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("CmonGraph")).Do([](TForm& f) {
        auto& g = dynamic_cast<TCmonGraph&>(f);
        EXPECT_EQ(g.Chart().Title.Text.value(0), QStringLiteral("Leaf Test Graph : 2023"));
        ASSERT_EQ(g.Chart().SeriesCount(), 2);
        // One series an item: by name in the server editions, by pick order in the others.
        const int nitrogen = g.Chart().Series(0)->Title == QStringLiteral("Nitrogen") ? 0 : 1;
        EXPECT_EQ(g.Chart().Series(nitrogen)->Title, QStringLiteral("Nitrogen"));
        EXPECT_EQ(g.Chart().Series(1 - nitrogen)->Title, QStringLiteral("Boron"));
        EXPECT_EQ(Points(g.Chart().Series(nitrogen)), QStringList({"45010=4.2", "45040=3.9"}));
        // The series of an item with nothing to draw is still there, under its title but without
        // points.
        EXPECT_EQ(g.Chart().Series(1 - nitrogen)->Count(), 0) << "a result of 0 is not drawn";
    }).Click(QStringLiteral("CloseButton"));
    ShowAnalysisGraphSelector(1);
}
