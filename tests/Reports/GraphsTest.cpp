// The graph chooser: the rows each category offers under the feature settings and the country, the
// user's paddock term, and every row's opener run from the chooser.

#include "Reports/Graphs.h"
#include "Reports/ReportFavourites.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dBLists.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Vcl/ImgList.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Runs the chooser against a real dataset while the tests change three pieces of global state:
// ProgramOptions, the current country and the configuration. SetUp copies the options and clears
// the country once the databases are open, and TearDown puts both back before the base class tears
// down. Other globals a test changes, such as the terminology or the main window hooks, are
// outside that cleanup and are reset in the test itself.
class GraphChooser : public DatasetFixture {
protected:
    // Set in the constructor because DatasetFixture::SetUp runs after it, so the choice is already
    // in place when the base class starts.
    GraphChooser() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        OpenDatabases();
        saved = ProgramOptions;
        SetCurrentCountry(nullptr);
    }
    void TearDown() override
    {
        ProgramOptions = saved;
        SetCurrentCountry(nullptr);
        DatasetFixture::TearDown();
    }
    // Switches the feature flags through pointers into the global ProgramOptions. Options not in
    // the list keep their value, so a new feature that adds chooser rows has to be added here for
    // the all-on and all-off counts to stay meaningful.
    static void AllFeatures(bool on)
    {
        TProgramOptions& o = ProgramOptions;
        for (bool* flag : {&o.Chemicals, &o.Crops, &o.Perennial, &o.SoilTests, &o.LeafTests, &o.Pasture, &o.Irrigation, &o.WUE,
                           &o.Cmon, &o.Sap, &o.DailyWeather, &o.WoolSystem})
            *flag = on;
    }
    static QStringList Titles(int category)
    {
        QStringList titles;
        for (const TGraphEntry& e : LoadGraphEntries(category))
            titles << GraphEntryTitle(e.Text);
        return titles;
    }
    TProgramOptions saved;
};

} // namespace

TEST_F(GraphChooser, RowsFollowTheFeaturesAndTheCountry)
{
    // Country 0 stands for no country object at all, not for a TCountry built with 0. The last
    // four numbers are the expected row counts per category.
    struct Case { bool features; int country; int cropCycleMonth; int general, crop, rain, livestock; };
    const Case cases[] = {
        {false, 0, 6, 2, 4, 7, 3},   // every feature off; the growing season starts after May: no deciles
        {false, 0, 1, 2, 4, 8, 3},   // deciles while the growing season starts by May
        {false, 3, 1, 2, 4, 7, 3},   // imperial: no deciles
        {true, 0, 1, 9, 14, 9, 4},
        {true, 3, 1, 9, 13, 8, 4},   // imperial: no water use efficiency against yield, no deciles
    };
    for (const Case& c : cases) {
        AllFeatures(c.features);
        SetCurrentCountry(c.country ? new TCountry(c.country) : nullptr);
        // The month is set before the entries are loaded because the rain list depends on it: with
        // every feature off, month 6 gives 7 rows and month 1 gives 8.
        SetConfigInteger(clPrivate, QStringLiteral("CropCycleMonth"), c.cropCycleMonth);
        // The four counts are compared as one vector, so a failure prints all categories of the
        // case together.
        const std::vector<int> counts{int(LoadGraphEntries(gcGeneral).size()), int(LoadGraphEntries(gcCrop).size()),
                                      int(LoadGraphEntries(gcRain).size()), int(LoadGraphEntries(gcLivestock).size())};
        EXPECT_EQ(counts, std::vector<int>({c.general, c.crop, c.rain, c.livestock}))
            << "features " << c.features << " country " << c.country << " month " << c.cropCycleMonth;
    }
    // The loop ends with all features on and country 3, so both are set back before the exact
    // titles are compared. The order of the titles matters as well as their text.
    AllFeatures(false);
    SetCurrentCountry(nullptr);
    EXPECT_EQ(Titles(gcCrop), QStringList({"Income and Expenses", "Cropped Areas Graph", "Gross Margin Comparison",
                                           "Crop Costs and Income vs Yields"}));
    EXPECT_EQ(Titles(gcGeneral), QStringList({"Income and Expenses", "Gross Margin Comparison"}));

    AllFeatures(true);
    SetCurrentCountry(new TCountry(3));
    const QStringList imperial = Titles(gcCrop);
    EXPECT_FALSE(imperial.contains(QStringLiteral("Water Use Efficiency vs Yield")));
    // The unit in the title follows the country, pt here and mm below. The row sits at index 3 in
    // both lists, so the row dropped for the imperial country comes after it.
    EXPECT_EQ(imperial.at(3), QStringLiteral("$ / pt Available Water Comparison"));
    SetCurrentCountry(nullptr);
    EXPECT_EQ(Titles(gcCrop).at(3), QStringLiteral("$ / mm Available Water Comparison"));
    // Row 3 yields picture 5, so a picture number can't be taken from the row position alone.
    EXPECT_EQ(GraphEntryPicture(LoadGraphEntries(gcGeneral).at(3).Text, 3), 5) << "harvest deliveries show picture 5";
}

TEST_F(GraphChooser, TitleAndDescriptionsSpeakTheUsersPaddockTerm)
{
    AllFeatures(false);
    // The new term takes effect through LoadTerminology, so the setting must be written first.
    SetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Block"));
    LoadTerminology(true);
    TTestScript script;
    // The expectation is registered before ShowGraphList because the script acts on the form while
    // that call has it open. Clicking btCancel then closes the form.
    script.ExpectForm(QStringLiteral("Graphs")).Do([](TForm& f) {
        auto& g = dynamic_cast<TGraphs&>(f);
        EXPECT_EQ(g.Panel2->Caption(), QStringLiteral("Select Block Graph..."));
        EXPECT_EQ(g.GraphList->rowCount(), 2);
        EXPECT_EQ(g.GraphList->currentRow(), 0);
        // The description uses the term in lower case inside the sentence, while the caption above
        // uses it capitalised.
        EXPECT_EQ(GraphEntryDescription(g.FEntries[1].Text),
                  QStringLiteral("Select one, all or several block and see the gross margins of each block shown as bars on a Bar Graph."));
        EXPECT_TRUE(g.btOK->isHidden());
        EXPECT_EQ(g.btCancel->Caption(), QStringLiteral("Close"));
    }).Click(QStringLiteral("btCancel"));
    ShowGraphList(gcGeneral);

    // The livestock caption doesn't contain the paddock term, so it reads the same with "Block" in
    // force.
    script.ExpectForm(QStringLiteral("Graphs")).Do([](TForm& f) {
        EXPECT_EQ(dynamic_cast<TGraphs&>(f).Panel2->Caption(), QStringLiteral("Select Livestock Graph..."));
    }).Click(QStringLiteral("btCancel"));
    ShowGraphList(gcLivestock);
    // TearDown doesn't touch the terminology. Without these two steps "Block" would stay loaded,
    // and the main window test expects "Select Paddock Graph...".
    SetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Paddock"));
    LoadTerminology(true);
}

// Every row of every category runs its opener from "Show Graph..." and the chooser closes after.
TEST_F(GraphChooser, EveryOpenerRunsFromTheChooser)
{
    AllFeatures(true);
    ProgramOptions.WoolSystem = true;
    int opened = 0;
    TTestScript script;
    // A row whose opener shows this message instead of a form counts as opened too. The handler
    // stays registered for the whole test, since several rows may reach it.
    script.ExpectMessage(QStringLiteral("not been implemented")).Handle([&](TModalRequest&) {
        ++opened;
        return mrOk;
    }).Always();
    // The forms are grouped by the name of the button that closes them: CloseButton here, btClose
    // and btCancel in the two loops below. A graph form added to the chooser needs its name in the
    // matching group.
    for (const char* graph : {"PdkYearGraphForm", "GrossMarginGraphForm", "CropCostsGraphs", "WoolGraphs", "HarvestGraph", "IrriGraphsForm",
                              "FoodOnOfferGraph", "CummPGRGraph", "LSGraph1Form",
                              "lsGraphForm2", "lsFeedWedge", "AgeSex", "WUEGraphForm"})
        script.ExpectForm(QString::fromLatin1(graph)).Do([&](TForm&) { ++opened; }).Click(QStringLiteral("CloseButton")).Always();
    for (const char* selector : {"PdkSelector1", "PdkSelector2"})
        script.ExpectForm(QString::fromLatin1(selector)).Do([&](TForm&) { ++opened; }).Click(QStringLiteral("btClose")).Always();
    for (const char* selector : {"HerbiResRepForm1", "REP_WUEvsYieldForm"})
        script.ExpectForm(QString::fromLatin1(selector)).Do([&](TForm&) { ++opened; }).Click(QStringLiteral("btCancel")).Always();
    int rows = 0;
    for (int category : {gcGeneral, gcCrop, gcRain, gcLivestock}) {
        // The lambda holds category and the counters by reference, so the chooser has to be shown
        // within the same pass of the loop.
        script.ExpectForm(QStringLiteral("Graphs")).Do([&](TForm& f) {
            auto& g = dynamic_cast<TGraphs&>(f);
            // Every row has its picture in the category's list.
            for (int row = 0; row < int(g.FEntries.size()); ++row) {
                const int picture = GraphEntryPicture(g.FEntries[size_t(row)].Text, row);
                // A failed ASSERT leaves just this lambda, not the test. The rows of that category
                // are then not run, so the total checked at the end falls short too.
                ASSERT_LT(picture, g.CategoryImages()->Count()) << category << '/' << row;
                EXPECT_FALSE(g.CategoryImages()->GetBitmap(picture).isNull());
            }
            if (category == gcCrop) {
                TestSupport::TempFolder folder;
                EXPECT_TRUE(g.grab().save(folder.File(QStringLiteral("chooser.png"))));
            }
            for (int row = 0; row < g.GraphList->rowCount(); ++row) {
                // The button opens the graph of the current row, so the row is selected before the
                // click.
                g.GraphList->setCurrentCell(row, 1);
                g.btnShowGraph->click();
                ++rows;
            }
        }).Click(QStringLiteral("btCancel"));
        ShowGraphList(category);
    }
    // These are the counts of the case with every feature on and no country, 36 in all. The 9 for
    // rain includes the deciles row, so it relies on a crop cycle month no later than May, which
    // this test doesn't set.
    EXPECT_EQ(rows, 9 + 14 + 9 + 4);
    // At least, not exactly: an opener that shows more than one form or message is counted for
    // each.
    EXPECT_GE(opened, rows) << "each opener ran";
}

// The main window's four graph commands open the chooser on their category.
TEST_F(GraphChooser, MainWindowCommandsOpenTheChooser)
{
    // Default flags are put in place before the main window is built, so the result doesn't depend
    // on flags set by an earlier test.
    EditionFlags = TEditionFlags();
    ProgramFlags = TProgramFlags();
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    auto form = std::make_unique<TScafoldForm>();
    form->SetProgramOptions(true);
    struct Case { const char* command; const char* title; };
    for (const Case c : {Case{"GraphsPaddockClick", "Select Paddock Graph..."}, Case{"GraphsCroppedClick", "Select Crop Graph..."},
                         Case{"RainfallGraphs2Click", "Select Rain Graph..."}, Case{"GraphsLivestockClick", "Select Livestock Graph..."}}) {
        // The case is captured by value, so the lambda carries its own command and title.
        script.ExpectForm(QStringLiteral("Graphs")).Do([c](TForm& f) {
            EXPECT_EQ(dynamic_cast<TGraphs&>(f).Panel2->Caption(), QString::fromLatin1(c.title)) << c.command;
        }).Click(QStringLiteral("btCancel"));
        form->RunCommand(QString::fromLatin1(c.command), nullptr);
    }
    // Both globals are cleared while the form still exists. It is destroyed at the end of the
    // test, and later tests must not reach a main window that is gone.
    RunMainWindowCommand = nullptr;
    FindMenuCommandItem = nullptr;
}
