// The reports over chosen paddocks of a season: the season, the summary keys, and the products
// consumed and cropped areas of the chosen paddocks.

#include "Reports/PaddockSummaryReports.h"
#include "Reports/PdkSelector.h"
#include "Shared/CropAreas/Seasons.h"
#include "Reports/kxPreviewForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Xml/XmlDataFile.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>
#include <tuple>

// The timing of an operation against the first sowing of its paddock-season.
TEST(PaddockSummary, Timing)
{
    // Used below both as the sowing date and, with half a day added, as the date of an operation
    // at noon on the sowing day.
    const TDateTime sown = EncodeDate(2013, 5, 3);
    struct Case { TDateTime date; TDateTime sowing; const char* stage; const char* timing; };
    // The expected results give an order of precedence. The sowing day reads "At Planting" even
    // where a stage was recorded, a later date shows its stage, and "_" stands for no stage, so 9
    // July falls back to "Post Planting (July)". Noon on the sowing day must still match, so the
    // date-times can't be compared for plain equality.
    for (const Case& c : {Case{EncodeDate(2013, 4, 20), sown, "_", "Pre Planting"},
                          Case{sown + 0.5, sown, "Tillering", "At Planting"},
                          Case{EncodeDate(2013, 7, 9), sown, "Tillering", "Tillering"},
                          Case{EncodeDate(2013, 7, 9), sown, "_", "Post Planting (July)"},
                          // Without a sowing date every operation counts as after sowing.
                          Case{EncodeDate(2013, 4, 20), 0, "_", "Post Planting (April)"},
                          Case{EncodeDate(2013, 4, 20), 0, "Booting", "Booting"}})
        EXPECT_EQ(PaddockSummaryTiming(c.date, c.sowing, QString::fromLatin1(c.stage)), c.timing) << c.timing;
}

TEST(SelectedPaddocks, SeasonAndSummaryKeys)
{
    // The fallback season is the calendar year of today's date, so the expected value is worked
    // out at run time instead of being written in.
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    struct Case { const char* in; QString out; };
    // A text that is a real year passes through unchanged. "-1", "0" and a word that is no number
    // all give the current year.
    for (const Case& c : {Case{"2013", "2013"}, Case{"-1", QString::number(year)}, Case{"Wheat", QString::number(year)}, Case{"0", QString::number(year)}})
        EXPECT_EQ(SelectedPaddocksSeason(QString::fromLatin1(c.in)), c.out) << c.in;
    TStringList areas;
    areas.AddStrings(QStringList{"North: Home", "South: Home"});
    // A summary key is the area text with the season appended directly, with no separator, and the
    // keys keep the order of the areas. ShowPaddockSummaryReport is given keys of this same form
    // further down.
    EXPECT_EQ(PaddockSummaryKeys(areas, "2013"), QStringList({"North: Home2013", "South: Home2013"}));
}

namespace {

// Holds two paddocks that match in farm, season, crop and product, so when South is missing from a
// report it is the choice of paddocks that left it out, not a lack of data.
class SelectedPaddocksReports : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        Exec("INSERT INTO Farms (FarmID, Farm, ClientID) VALUES (1, 'Home', 1)");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, ClientID) VALUES (11, 1, 'North', 1)");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, ClientID) VALUES (12, 1, 'South', 1)");
        Exec("INSERT INTO FPYStats (PdkID, [Year], ClientID) VALUES (11, '2013', 1)");
        Exec("INSERT INTO FPYStats (PdkID, [Year], ClientID) VALUES (12, '2013', 1)");
        Exec("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, VarietyID, Area, ClientID) VALUES (11, '2013', 'A', 1, 1, 40, 1)");
        Exec("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, VarietyID, Area, ClientID) VALUES (12, '2013', 'A', 1, 1, 25, 1)");
        Exec("INSERT INTO CropNames (CropID, CropName) VALUES (1, 'Wheat')");
        Exec("INSERT INTO CropVarieties (CropID, VarietyID, Variety) VALUES (1, 1, 'Mace')");
        Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (1, 'L', 'Litres')");
        Exec("INSERT INTO Consumables (ConID, Consumable, Type, ApplUnits) VALUES (5, 'Glyphosate', 1, 1)");
        // Quantity is rate times area, so this record gives 2 x 10 = 20 litres, the "20.00 Litres"
        // the test looks for. South's record would add 3 x 10 = 30 and make it 50.
        Exec("INSERT INTO ChemRecs (ClientID, TheDate, [Year], PdkID, Area, Rate, PABRID, TotCst, ConID) VALUES (1, 41400, '2013', 11, 10, 2, 0, 80, 5)");
        Exec("INSERT INTO ChemRecs (ClientID, TheDate, [Year], PdkID, Area, Rate, PABRID, TotCst, ConID) VALUES (1, 41401, '2013', 12, 10, 3, 0, 90, 5)");
        // The same paddock, product and season, but with PABRID -1 where the actual records have
        // 0. If it were counted, North's quantity would be 20 + 70 = 90 litres.
        Exec("INSERT INTO ChemRecs (ClientID, TheDate, [Year], PdkID, Area, Rate, PABRID, TotCst, ConID) VALUES (1, 41402, '2013', 11, 10, 7, -1, 70, 5)");
        RefreshFarmFilter();
        UpdateFormulaeYearRange(2013);
        // Catches each report at its preview and keeps its title and page text for the checks. The
        // handler captures this fixture, so it must not stay registered after the fixture is gone;
        // the previous handler is kept for TearDown to put back.
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            // One title is added per previewed report, so the size of the list also tells how many
            // reports were shown.
            titles << r.Pages->Title;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
        });
    }
    void TearDown() override
    {
        // Puts the earlier handler back first, while the fixture that the current one points to
        // still exists.
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    // Answers the paddock picker with the season 2013 and the North paddock.
    void PickNorth(TTestScript& script)
    {
        // Queues the answer to one opening of the selector, so a test calls this once for each
        // command that will ask for paddocks.
        script.ExpectForm(QStringLiteral("PdkSelector")).Do([](TForm& f) {
            auto& d = dynamic_cast<TPdkSelector&>(f);
            d.cbSeason->SetItemIndex(d.cbSeason->Items().IndexOf("2013"));
            // The season's handler is called by hand after the index is set from code, and the
            // available paddocks are read only after that, since they depend on the season.
            d.SeasonChange();
            const int north = d.AvailablePdks->Items().IndexOf("North: Home");
            // A paddock that isn't listed gives -1, which must not reach SetSelected. ASSERT
            // leaves just this lambda, not the whole test; the message prints both lists to show
            // what the selector offered.
            ASSERT_GE(north, 0) << d.cbSeason->Items().Text().toStdString() << "/" << d.AvailablePdks->Items().Text().toStdString();
            d.AvailablePdks->SetSelected(north, true);
        }).Click(QStringLiteral("btnOK"));
    }
    TQRPreviewer old;
    QStringList titles;
    // The text of all pages of all previews so far, appended without a break. A test that looks at
    // a second report has to clear it first.
    QString text;
};

} // namespace

// The main window's products consumed and cropped areas commands report the chosen paddocks' actual
// records of the season.
TEST_F(SelectedPaddocksReports, ProductsConsumedAndCroppedAreasOfTheChosenPaddocks)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    // Two answers are queued because both commands run below open the selector. They must be in
    // place beforehand, as the form is shown from inside RunCommand.
    PickNorth(script);
    PickNorth(script);
    TScafoldForm form;
    form.SetProgramOptions(true);
    form.RunCommand(QStringLiteral("ProductsConsumed1Click"), nullptr);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0], "Products Consumed 2013 (Summary)");
    EXPECT_TRUE(text.contains("Glyphosate 20.00 Litres")) << text.toStdString();
    // Drops the first report's text so that the checks on North and South see the cropped areas
    // alone. The titles are not cleared, which is why two are expected afterwards.
    text.clear();
    form.RunCommand(QStringLiteral("CroppedAreasReport1Click"), nullptr);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(text.contains("North")) << text.toStdString();
    EXPECT_FALSE(text.contains("South")) << text.toStdString();
}

namespace {

// Gives the day number as text, ready to go unquoted into an SQL statement: 3 May 2013 becomes
// 41397. A whole day number has five digits here, within the six that QString::number prints for a
// floating value by default.
QString DayText(int y, int m, int d) { return QString::number(EncodeDate(y, m, d)); }

// North grows wheat in 2013 after canola in 2012 and barley in 2005; its season holds a spray before
// sowing, the sowing with its fertiliser, two sprays in July (one at a recorded growth stage) and a
// weed. South's season is not chosen. Budget 5 ("Plan A") plans a sowing of North in 2014.
class PaddockSummaryReport : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        Exec("INSERT INTO Farms (FarmID, Farm, ClientID) VALUES (1, 'Home', 1)");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, Size, AArea, ClientID) VALUES (11, 1, 'North', 50, 50, 1)");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, Size, AArea, ClientID) VALUES (12, 1, 'South', 30, 30, 1)");
        UpdateFormulaeYearRange(2013);
        Exec("INSERT INTO FPYStats (PdkID, [Year], ClientID, Notes) VALUES (11, '2013', 1, 'Dry finish')");
        Exec("INSERT INTO FPYStats (PdkID, [Year], ClientID, Notes) VALUES (12, '2013', 1, 'Not chosen')");
        Exec("INSERT INTO CropNames (CropID, CropName) VALUES (1, 'Wheat')");
        Exec("INSERT INTO CropNames (CropID, CropName) VALUES (2, 'Canola')");
        Exec("INSERT INTO CropNames (CropID, CropName) VALUES (3, 'Barley')");
        Exec("INSERT INTO CropVarieties (CropID, VarietyID, Variety) VALUES (1, 1, 'Mace')");
        // Each row fills the first seven columns and the client is fixed at 1. The last two values
        // are area and total yield, so North's wheat yields 80 / 40 = 2.00. Six seasons ending in
        // 2013 reach back to 2008, which takes in the canola of 2012 and leaves out the barley of
        // 2005.
        for (const char* row : {"11, '2013', 'A', 1, 1, 40, 80", "11, '2012', 'A', 2, 0, 50, 60", "11, '2005', 'A', 3, 0, 50, 100",
                                "12, '2013', 'A', 1, 1, 30, 30"})
            Exec(QStringLiteral("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, VarietyID, Area, TotYield, ClientID) VALUES (%1, 1)")
                     .arg(QLatin1String(row)));
        Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (1, 'L', 'Litres')");
        Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (2, 'kg', 'Kilograms')");
        // The one product here with a chemical group. The crop history is expected to show "Group
        // M" as just "M".
        Exec("INSERT INTO Consumables (ConID, Consumable, ApplUnits, ChemType, ChemGroup) VALUES (5, 'Glyphosate', 1, 'H', 'Group M')");
        Exec("INSERT INTO Consumables (ConID, Consumable, ApplUnits, ChemType) VALUES (6, 'Urea', 2, '')");
        Exec("INSERT INTO Consumables (ConID, Consumable, ApplUnits, ChemType) VALUES (7, 'Tilt', 1, 'F')");
        Exec("INSERT INTO GrowthStagesMaster (GrowthID, Stage) VALUES (3, 'Flag Leaf')");
        // Ties spray 1 to the stage "Flag Leaf". The July spray with SprayID 1 gets its stage
        // through this row, while the one with SprayID 0 has no such row and falls back to the
        // month.
        Exec("INSERT INTO ChemRecsSpray (SprayID, GrowthID) VALUES (1, 3)");
        // The sowing that the other operations are timed against. Its cost per area is 1200 / 40 =
        // 30.00, and it shares job 2 and its date with the fertiliser below.
        Exec("INSERT INTO CropRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, VarietyID, SowRate, PlantUnits, Area, TotCst, PABRID) "
             "VALUES (1, 2, " + DayText(2013, 5, 3) + ", '2013', 11, 'A', 1, 80, 2, 40, 1200, 0)");
        Exec("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, ConID, Rate, Area, TotCst, PABRID) VALUES (1, 1, " +
             DayText(2013, 4, 20) + ", '2013', 11, 'A', 5, 1.5, 40, 400, 0)");
        Exec("INSERT INTO FertRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, ConID, Rate, Area, TotCst, PABRID) VALUES (1, 2, " +
             DayText(2013, 5, 3) + ", '2013', 11, 'A', 6, 70, 40, 2000, 0)");
        // Two sprays alike in product, rate and cost, on 10 and 12 July, each costing 200 / 40 =
        // 5.00 per area. They differ in job, day and SprayID, so the report has to keep them as
        // two lines with different timings.
        for (const auto& [job, day, spray] : {std::tuple{3, 10, 0}, std::tuple{4, 12, 1}})
            Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, ConID, Rate, Area, TotCst, PABRID, "
                                "SprayID) VALUES (1, %1, %2, '2013', 11, 'A', 7, 0.5, 40, 200, 0, %3)")
                     .arg(job).arg(DayText(2013, 7, day)).arg(spray));
        // Another season's spray and a plan's spray stay out of the season's list.
        Exec("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, ConID, Rate, Area, TotCst, PABRID) VALUES (1, 8, " +
             DayText(2012, 7, 1) + ", '2012', 11, 'A', 5, 9, 40, 400, 0)");
        // The two targets differ in ItemType, and just the one of type 2 is expected among the
        // weeds. Both get a monitoring record on the same day, so the type alone separates them.
        Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType) VALUES (9, 'Ryegrass', 2)");
        Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType) VALUES (10, 'Aphids', 1)");
        // The reading and the comment are stored with blanks around them. The test looks for
        // "Ryegrass 12" with a single space, so the report must trim the reading.
        Exec("INSERT INTO CMonRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, ProblemID, Reading, Comment) VALUES (1, 6, " +
             DayText(2013, 7, 1) + ", '2013', 11, 'A', 0, 9, ' 12 ', ' In the gateway ')");
        Exec("INSERT INTO CMonRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, ProblemID, Reading) VALUES (1, 7, " +
             DayText(2013, 7, 1) + ", '2013', 11, 'A', 0, 10, '3')");
        // The budget.
        Exec("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType) VALUES (1, 5, 'Plan A', 3)");
        Exec("INSERT INTO FPYStats_Budget (PdkID, [Year], BudgetID, ClientID, Notes) VALUES (11, '2014', 5, 1, 'Budget notes')");
        // The budget's crop is CropID 3, barley. The budget test relies on this row to find
        // "Barley", because the barley grown in 2005 is too old for the crop history of a 2014
        // season.
        Exec("INSERT INTO CropStats_Budget (PdkID, [Year], CropCode, BudgetID, CropID, Area, ClientID) VALUES (11, '2014', 'A', 5, 3, 50, 1)");
        Exec("INSERT INTO CropRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, VarietyID, SowRate, Area, TotCst, PABRID) VALUES (1, 30, " +
             DayText(2014, 5, 10) + ", '2014', 11, 'A', 1, 90, 50, 1000, 5)");
        // The planned spray on 1 May 2014 comes before the planned sowing on 10 May, hence "Pre
        // Planting". Both carry PABRID 5, the budget's number.
        Exec("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, ConID, Rate, Area, TotCst, PABRID) VALUES (1, 31, " +
             DayText(2014, 5, 1) + ", '2014', 11, 'A', 5, 2, 50, 250, 5)");
        RefreshFarmFilter();
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            titles << r.Pages->Title;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    // The printed lines holding the text.
    QStringList LinesWith(const QString& what) const
    {
        // The filter keeps lines that contain the text anywhere and is case sensitive, so a
        // product name also matches lines other than its cost line.
        return text.split(QLatin1Char('\n')).filter(what);
    }
    TQRPreviewer old;
    QStringList titles;
    QString text;
};

} // namespace

// The chosen paddock-season: its crop history of the last six seasons, its operations timed against
// the sowing with their cost per area and total, its weeds and its notes.
TEST_F(PaddockSummaryReport, ChosenPaddockSeason)
{
    ShowPaddockSummaryReport({"North: Home2013"});
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0], "Paddock Summary Report - 2013");
    EXPECT_FALSE(text.contains("South") || text.contains("Not chosen")) << text.toStdString();
    EXPECT_TRUE(text.contains("Crop History:")) << text.toStdString();
    EXPECT_TRUE(text.contains("This Year")) << text.toStdString();
    EXPECT_TRUE(text.contains("Canola")) << text.toStdString();
    EXPECT_FALSE(text.contains("Barley")) << text.toStdString();   // more than six seasons before
    EXPECT_TRUE(text.contains("2.00")) << text.toStdString();       // 80 over 40
    // Canola's season had the glyphosate of group M.
    ASSERT_EQ(LinesWith("Canola").size(), 1);
    // The group comes from the 2012 glyphosate spray, the same record whose rate must stay out of
    // the 2013 operations. The assertion above makes sure there is a line to index.
    EXPECT_TRUE(LinesWith("Canola")[0].trimmed().endsWith("M")) << LinesWith("Canola")[0].toStdString();
    // An empty timing means the timing is not checked for that row. Urea has none because it was
    // spread with the sowing, and the shared timing is printed once.
    struct Row { const char* item; const char* timing; const char* cost; };
    for (const Row& r : {Row{"Glyphosate", "Pre Planting", "10.00"}, Row{"Mace", "At Planting", "30.00"}, Row{"Urea", "", "50.00"},
                         Row{"Tilt", "Post Planting (July)", "5.00"}}) {
        // Keeps the item's lines that carry a price, since the name may also be printed elsewhere
        // in the report. The costs are total over area, for example 400 / 40 = 10.00 for the
        // glyphosate.
        const QStringList lines = LinesWith(QString::fromLatin1(r.item)).filter(QStringLiteral("$"));
        ASSERT_FALSE(lines.isEmpty()) << r.item << text.toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromLatin1(r.cost))) << lines[0].toStdString();
        if (*r.timing) {
            EXPECT_TRUE(lines[0].contains(QString::fromLatin1(r.timing))) << lines[0].toStdString();
        }
    }
    // The fertiliser shares the sowing's timing and the two July sprays show "Post Planting" once; the
    // spray at a recorded growth stage shows the stage.
    EXPECT_EQ(text.count("At Planting"), 1) << text.toStdString();
    EXPECT_EQ(text.count("Post Planting (July)"), 1) << text.toStdString();
    // The two July sprays stay separate lines although product, rate and cost are equal.
    EXPECT_EQ(LinesWith("Tilt").size(), 2);
    EXPECT_TRUE(text.contains("Flag Leaf")) << text.toStdString();
    EXPECT_TRUE(text.contains("100.00")) << text.toStdString();     // 10 + 30 + 50 + 5 + 5
    // The 2012 spray has a rate of 9, against 1.5 for the one in 2013, so "9.00" on a glyphosate
    // line would mean that another season's record got in.
    EXPECT_FALSE(LinesWith("Glyphosate").join("").contains("9.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Ryegrass 12")) << text.toStdString();
    EXPECT_TRUE(text.contains("In the gateway")) << text.toStdString();
    EXPECT_FALSE(text.contains("Aphids")) << text.toStdString();
    EXPECT_TRUE(text.contains("General Comments") && text.contains("Dry finish")) << text.toStdString();
}

// The budget's summary: every paddock of the budget, its planned operations, the budget's crops.
TEST_F(PaddockSummaryReport, BudgetSummary)
{
    ShowBudgetSummaryReport(5);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0], "Paddock Summary Report - Budget : Plan A");
    EXPECT_TRUE(text.contains("Barley")) << text.toStdString();
    EXPECT_TRUE(text.contains("This Year")) << text.toStdString();
    // North has three glyphosate sprays in all, in 2012, 2013 and the budget. A single line shows
    // that the two actual ones, with PABRID 0, are left out of the budget's report.
    ASSERT_EQ(LinesWith("Glyphosate").size(), 1) << text.toStdString();
    EXPECT_TRUE(LinesWith("Glyphosate")[0].contains("Pre Planting")) << text.toStdString();
    EXPECT_TRUE(LinesWith("At Planting").join("").contains("Mace")) << text.toStdString();
    // Tilt and urea occur only in actual records, so neither belongs in the plan.
    EXPECT_FALSE(text.contains("Tilt") || text.contains("Urea")) << text.toStdString();
    EXPECT_TRUE(text.contains("Budget notes")) << text.toStdString();
}

// The main window's command asks for the paddocks and prints the summary of the chosen season. The
// selector opens on the current season; asked to report on a season without paddocks it says so and
// stays open.
TEST_F(PaddockSummaryReport, MenuCommand)
{
    TTestScript script;
    // Answers the first run of the command. The season shown is checked before it is changed, as
    // this is the moment when the selector's own starting choice can be seen.
    script.ExpectForm(QStringLiteral("PdkSelector")).Do([](TForm& f) {
        auto& d = dynamic_cast<TPdkSelector&>(f);
        EXPECT_EQ(d.cbSeason->Text(), QString::number(CalculateSeason(Date())));
        d.cbSeason->SetItemIndex(d.cbSeason->Items().IndexOf("2013"));
        d.SeasonChange();
        d.AvailablePdks->SetSelected(d.AvailablePdks->Items().IndexOf("North: Home"), true);
    }).Click(QStringLiteral("btnOK"));
    // Answers the second run, in which the season is left as it opened. The seeded paddock-seasons
    // are of 2013 and of the 2014 budget, so the current season offers nothing to choose.
    script.ExpectForm(QStringLiteral("PdkSelector")).Do([](TForm& f) {
        auto& d = dynamic_cast<TPdkSelector&>(f);
        ASSERT_EQ(d.AvailablePdks->Count(), 0) << "no paddock in the current season";
        // OK is clicked inside the step so that the form can be looked at after the message has
        // been answered. The Cancel that follows the step is what closes it.
        ClickFormButton(f, "btnOK");
        EXPECT_TRUE(f.isVisible()) << "the selector stays after the message";
    }).Click(QStringLiteral("btnCancel"));
    // The answer to the message raised by that click. It is queued before the command runs because
    // the message appears while the command is still waiting on the selector.
    script.ExpectMessage(QStringLiteral("No Item selected")).Answer(mrOk);
    TScafoldForm form;
    form.SetProgramOptions(true);
    form.RunCommand(QStringLiteral("PaddockSummaryReport1Click"), nullptr);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_TRUE(text.contains("Dry finish") && !text.contains("Not chosen")) << text.toStdString();
    form.RunCommand(QStringLiteral("PaddockSummaryReport1Click"), nullptr);
    // Still one title: the cancelled second run printed nothing.
    EXPECT_EQ(titles.size(), 1);
}

// The season a selector opens on: the one asked for when listed, else the current season, else the
// first.
TEST_F(PaddockSummaryReport, TheSelectorOpensOnTheSeasonAskedForElseTheCurrentSeason)
{
    const QString current = QString::number(CalculateSeason(Date()));
    // A later season goes first in the lists below, so that picking the current season (index 1)
    // and picking the first entry (index 0) give different results.
    const QString later = QString::number(CalculateSeason(Date()) + 2);
    struct Case {
        QStringList seasons;
        QString asked;
        int index;
    };
    // "2013" is listed and is taken at index 2. "-1" and the unlisted "1999" fall to the current
    // season at index 1. With just 2013 and 2012 listed the current season is missing too, so the
    // first entry is taken, and an empty list gives -1, no selection.
    const Case cases[] = {
        {{later, current, "2013"}, "2013", 2},
        {{later, current, "2013"}, "-1", 1},
        {{later, current, "2013"}, "1999", 1},
        {{"2013", "2012"}, "-1", 0},
        {{}, "-1", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultSeasonIndex(c.seasons, c.asked), c.index) << c.seasons.join(',').toStdString() << " / " << c.asked.toStdString();
}

namespace {

// Three farms of eight paddocks (the paddock names repeat from farm to farm), a dozen chemicals and
// fertilisers, and 720 sprays and spreadings over three seasons with varied rates, areas and costs:
// a few belong to a plan or to another client.
class ProductsConsumedOverManyPaddocks : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        // Puts the many inserts into one transaction. The result tells whether this call started
        // it, and the commit below depends on that, so a transaction already open is left to its
        // owner.
        const bool mine = TavDatabase->StartTransactionIfNone();
        Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (1, 'L', 'Litres')");
        Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (2, 'kg', 'Kilograms')");
        for (int farm = 1; farm <= 3; ++farm) {
            Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm, ClientID) VALUES (%1, 'Farm %1', 1)").arg(farm));
            for (int p = 0; p < 8; ++p)
                Exec(QStringLiteral("INSERT INTO PdkStats (PdkID, FarmID, Pdk, ClientID) VALUES (%1, %2, 'Block %3', 1)")
                         .arg(100 + farm * 10 + p)
                         .arg(farm)
                         .arg(p));
        }
        // The number is padded to two digits so that names sort in numeric order; without it
        // "Product 10" would come before "Product 2". Products 1 to 6 are in litres and 7 to 12 in
        // kilograms.
        for (int c = 1; c <= 12; ++c)
            Exec(QStringLiteral("INSERT INTO Consumables (ConID, Consumable, ApplUnits, ChemType) VALUES (%1, 'Product %2', %3, '')")
                     .arg(c)
                     .arg(c, 2, 10, QLatin1Char('0'))
                     .arg(c <= 6 ? 1 : 2));
        for (int i = 0; i < 720; ++i) {
            // Every 24 records visit all 24 paddocks once. Every 12 records use all 12 products,
            // and i / 12 shifts the product by one per round so that it doesn't stay tied to the
            // same paddock. Record 25 is farm 2, paddock 120, product 10, season 2013, with rate
            // 3.0, area 6 and cost 979.75, adding 18 kilograms to Product 10.
            const int farm = 1 + i % 3, pdk = 100 + farm * 10 + (i / 3) % 8, con = 1 + (i * 7 + i / 12) % 12;
            const QString season = QString::number(2012 + (i / 24) % 3);
            // The season moves on after each full round of paddocks. It doesn't follow the date,
            // which simply rises by a day per record from 1 January 2013, so a report must select
            // by the Year column: record 385 is dated January 2014 but belongs to season 2013.
            const int plan = i % 17 == 0 ? 5 : 0, client = i % 23 == 0 ? 2 : 1;
            const double rate = 0.5 + (i * 37 % 50) / 10.0, area = 1 + (i * 13 % 40), cost = (i * 7919 % 100000) / 100.0;
            // Qt reads %10 and %11 as markers ten and eleven, not as %1 followed by a digit. Each
            // arg call fills the lowest marker left, so the calls must stay in this order.
            Exec(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, ConID, Rate, Area, TotCst, PABRID) "
                                "VALUES (%2, %3, %4, '%5', %6, 'A', %7, %8, %9, %10, %11)")
                     .arg(con <= 6 ? QStringLiteral("ChemRecs") : QStringLiteral("FertRecs"))
                     .arg(client)
                     .arg(i + 1)
                     .arg(41275 + i)
                     .arg(season)
                     .arg(pdk)
                     .arg(con)
                     .arg(rate)
                     .arg(area)
                     .arg(cost)
                     .arg(plan));
        }
        if (mine)
            TavDatabase->Commit();
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            // A line break is added after each page, so the last line of one page can't run into
            // the first of the next when the test splits the text.
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i) + QLatin1Char('\n');
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    TQRPreviewer old;
    QString text;
};

} // namespace

// The summary of two farms' paddocks for a season gives one line per product, each with the quantity
// and cost a plain sum of the client's actual records of those paddocks and that season gives; the
// third farm's paddocks of the same names, the other seasons, the plan and the other client stay out.
TEST_F(ProductsConsumedOverManyPaddocks, EachLineIsThePlainSumOfTheChosenPaddocksRecordsOfTheSeason)
{
    TStringList areas;
    // The list owns the area objects created below and frees them when it goes out of scope.
    areas.SetOwnsObjects(true);
    QStringList ids;
    for (int farm = 1; farm <= 2; ++farm)
        for (int p = 0; p < 8; ++p) {
            auto* a = new TReportAreaObject();
            // Must follow the same numbering as SetUp. The number, not the name, is what tells
            // "Block 3" of farm 2 (123) from "Block 3" of farm 3 (133).
            a->PdkID = 100 + farm * 10 + p;
            a->Pdk = QStringLiteral("Block %1").arg(p);
            a->Farm = QStringLiteral("Farm %1").arg(farm);
            a->KeyText = a->Pdk + QStringLiteral(": ") + a->Farm;
            areas.AddObject(a->KeyText, a);
            ids << QString::number(a->PdkID);
        }
    RunProductsConsumedSummary(areas, QStringLiteral("2013"));

    // What the report must print, by a plain sum of the records themselves (not of the report's view).
    QStringList expected;
    // The report prints amounts with English digit grouping, such as 1,234.50, so the expected
    // figures are formatted the same way whatever the machine's locale.
    const QLocale english(QLocale::English);
    const QString sums = QStringLiteral("SELECT Consumables.Consumable, Units.LongUnit, SUM(R.Rate * R.Area), SUM(R.TotCst) FROM (%1 R INNER JOIN "
                                        "Consumables ON R.ConID = Consumables.ConID) INNER JOIN Units ON Consumables.ApplUnits = Units.UnitID "
                                        "WHERE R.ClientID = 1 AND R.PABRID = 0 AND R.[Year] = '2013' AND R.PdkID IN (%2) "
                                        "GROUP BY Consumables.Consumable, Units.LongUnit ORDER BY Consumables.Consumable");
    // Sprays come first and spreadings second, each sorted by name. As products 1 to 6 are in the
    // first table and 7 to 12 in the second, the joined list runs from 01 to 12, the order
    // expected on paper.
    for (const char* table : {"ChemRecs", "FertRecs"})
        for (const QString& row : Rows(sums.arg(QLatin1String(table), ids.join(QLatin1Char(','))))) {
            // The columns of a row arrive joined by a bar: name, unit, quantity, cost. The printed
            // line puts the quantity before the unit, hence v[2] ahead of v[1].
            const QStringList v = row.split(QLatin1Char('|'));
            expected << QStringLiteral("%1 %2 %3 $%4").arg(v[0], english.toString(v[2].toDouble(), 'f', 2), v[1], english.toString(v[3].toDouble(), 'f', 2));
        }
    ASSERT_EQ(expected.size(), 12) << "every product is used on the chosen paddocks in the season";
    QStringList printed;
    // Takes just the product lines. The space after "Product" keeps out a heading that starts with
    // "Products", and the dollar sign requires a cost.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Product ")) && line.contains(QLatin1Char('$')))
            printed << line.trimmed();
    // Compares whole lists in order, so a missing, extra, repeated or misplaced line fails as well
    // as a wrong sum.
    EXPECT_EQ(printed, expected) << text.toStdString();
}
