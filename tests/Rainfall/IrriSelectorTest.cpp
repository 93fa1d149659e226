// The irrigation reports as a person runs them: the selector opened by crops or by paddocks, a report
// chosen from its list, water sources, valves and seasons clicked by name, a date range typed, the style
// chosen and Generate Report pressed; the printed pages read back. The report unit follows the listed
// or chosen sources (never lowered by a smaller one; unit 8 with the Halden features), a date range
// titles the report "Between ... and ...", a budget's reports are titled by the budget and read its
// own crop rows, and the crop irrigation plus effective rainfall report lists each crop once per water
// source with the crop's full rainfall.

#include "Rainfall/qrep_CIrriPlusRain.h"
#include "Rainfall/rep_IrriRecs.h"
#include "Reports/ReportSelections.h"
#include "Shared/CropAreas/PABR.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/Wwdate.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Rainfall/RainfallFixture.h"
#include "tests/Rainfall/ReportsDriving.h"
#include "tests/Support/PreviewTexts.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ReportsDriving;

namespace {

// The farm Hillview with North (4 ha, on the station Home, rain 10 mm. every month of 2024) and South
// (6 ha, no station), Wheat (Std) on both in 2024, North with 20 mm. of stored soil moisture; the water
// sources Bore (reporting in kilolitres) and Tank (in litres), the valve V1 on Bore; the season's
// irrigation: North 2,000 L from Bore on 10 March through V1 (5 mm.), North 500 L from Tank on 20 March
// (3 mm.), South 3,000 L from Bore on 15 June (4 mm.).
class IrriSelector : public RainfallFixture {
protected:
    // Rows go in from parent to child, because paddocks need the farm and station IDs, crops the
    // paddock IDs and irrigation the pump and valve IDs. The expected figures in all the tests
    // come from these amounts.
    void SetUp() override
    {
        RainfallFixture::SetUp();
        // A fatal failure in the base SetUp does not stop this function by itself, so the rows are
        // not attempted after one.
        if (HasFatalFailure())
            return;
        const int farm = AddFarm(QStringLiteral("Hillview"));
        Home = AddStation(QStringLiteral("Home"));
        North = AddPaddock(farm, QStringLiteral("North"), 4, 0, Home);
        South = AddPaddock(farm, QStringLiteral("South"), 6);
        // Twelve months of 10 mm. make 120 mm.; with North's 20 mm. of stored moisture, that is
        // the 140 mm. the rainfall report shows.
        AddMonthRow(Home, 2024, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
        // No loss to runoff and 100 percent for every month make all the rain effective, and the
        // end month of 12 makes the crop's water year the calendar year. Changing any of these
        // changes the expected 140 mm.
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial, CropEndMonth, LossToRunoff, PercRain01, PercRain02, "
                            "PercRain03, PercRain04, PercRain05, PercRain06, PercRain07, PercRain08, PercRain09, PercRain10, PercRain11, PercRain12) "
                            "VALUES (1, 951, 'Wheat', 'Cereal', False, 12, 0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, 301, 951, 'Std', True)"));
        for (const auto& [pdk, area, moisture] : {std::tuple{North, 4, 20}, std::tuple{South, 6, 0}}) {
            Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '2024')").arg(pdk));
            // CropCode 'A' is the code AddIrrigation uses by default, which ties an irrigation
            // record to its paddock's crop of the same year.
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, SoilMoisture, IsActive) VALUES (1, %1, "
                                "'2024', 'A', 951, 301, %2, %3, True)")
                     .arg(pdk)
                     .arg(area)
                     .arg(moisture));
        }
        Bore = AddPump(QStringLiteral("Bore"), 6);
        Tank = AddPump(QStringLiteral("Tank"), 6);
        // Bore alone is given kilolitres, so the two sources differ in their report unit although
        // both record in litres.
        Exec(QStringLiteral("UPDATE PumpList SET ReportUnitID = 7 WHERE PumpID = %1").arg(Bore));
        V1 = AddValve(QStringLiteral("V1"), Bore);
        AddIrrigation(1, North, EncodeDate(2024, 3, 10), Bore, 2000, 5, 80, 4, V1);
        AddIrrigation(2, North, EncodeDate(2024, 3, 20), Tank, 500, 3, 10, 4);
        // Drawn from Bore but through no valve, so it must be missing from the valves report while
        // it counts for Bore.
        AddIrrigation(3, South, EncodeDate(2024, 6, 15), Bore, 3000, 4, 90, 6);
    }
    void TearDown() override
    {
        // The budget is program-wide state. Left at 5, the next test's selector would open for
        // that budget instead of for the actual records.
        PABRState.ReportBudgetID = 0;
        RainfallFixture::TearDown();
    }
    // Litres are the recorded volume and mm the depth applied; neither is worked out from the
    // other. A pabr of 0 makes an actual record, any other value puts it in that budget. The
    // season is always 2024, so a date from another year would not match its season.
    void AddIrrigation(int job, int pdk, TDateTime date, int pump, double litres, double mm, double cost, double area, int valve = 0, int pabr = 0,
                       const char* cropCode = "A")
    {
        ExecuteSQL(QStringLiteral("INSERT INTO IrriRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, TotCst, PumpID, ValveID, Hours, "
                                  "TotOp, AppRate, UnitID) VALUES (1, :Job, :TheDate, '2024', :Pdk, :Crop, :Area, :PABRID, :Cost, :Pump, :Valve, 1.5, "
                                  ":Litres, :Mm, 6)"),
                   {{"Job", job},
                    {"TheDate", date, ftDateTime},
                    {"Pdk", pdk},
                    {"Crop", QString::fromLatin1(cropCode), ftString},
                    {"Area", area, ftFloat},
                    {"PABRID", pabr},
                    {"Cost", cost, ftFloat},
                    {"Pump", pump},
                    {"Valve", valve},
                    {"Litres", litres, ftFloat},
                    {"Mm", mm, ftFloat}});
    }
    static void ClickRadio(TRadioGroup* group, int index)
    {
        ASSERT_NE(group, nullptr);
        QRadioButton* button = group->Buttons(index);
        // Checked first because Qt drops clicks on a disabled button, and the failure would
        // otherwise show up only as a wrong index.
        ASSERT_TRUE(button->isEnabled()) << group->Name().toStdString() << " item " << index;
        GridDriving::Activate(button);
        // By default the click goes to the middle of the widget, which can lie beyond a short
        // label, where a radio button does not react. A point near the left edge at mid height
        // falls on the button's indicator.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
        ASSERT_EQ(group->ItemIndex(), index);
    }

    // What a person chooses on the selector.
    struct TChoice {
        // The tests fill this struct by position, so the order of the fields matters. Season, From
        // and To are all strings, and swapping them would still compile.
        bool ByCrops = false;
        const char* Report = "";
        QStringList Items;     // water sources or valves clicked
        QString Season;        // clicked in the season list
        QString From, To;      // a date range typed
        bool Summary = false;
    };
    // Runs the selector with the choice and returns the texts of the pages previewed.
    QStringList Generate(const TChoice& c, const std::function<void(TIrriRepsForm&)>& check = {})
    {
        // Collects the pages while the selector is open, so it has to exist before
        // ShowIrrigationReports is called.
        TPreviewTexts previews;
        TTestScript script;
        script.ExpectForm(QStringLiteral("IrriRepsForm")).Do([&](TForm& f) {
            // The cast is to a reference, so a form of another class throws here instead of giving
            // a null pointer.
            auto& s = dynamic_cast<TIrriRepsForm&>(f);
            // The report comes first, because choosing one refills the list of items with valves
            // or with water sources; a line clicked earlier would be lost.
            Choose(s.cbReportList, QString::fromLatin1(c.Report));
            for (const QString& item : c.Items)
                ClickLine(s.AvailableItems, item);
            if (!c.Season.isEmpty())
                ClickLine(s.YearList, c.Season);
            // Dates are typed only after the range option is chosen. To is looked at only when
            // From is given.
            if (!c.From.isEmpty()) {
                ClickRadio(s.GrpReportDateType, 1);
                GridDriving::TypeOver(s.DatePanel1->edFromDate, c.From);
                GridDriving::TypeOver(s.DatePanel1->edToDate, c.To);
            }
            if (c.Summary)
                ClickRadio(s.FullorSummary, 1);
            // Runs after the choices and before the report, so a test can inspect the selector as
            // chosen and may even choose another report.
            if (check)
                check(s);
            GridDriving::Click(s.btDoIt);
            // Generating a report does not close the selector, so Cancel is needed for
            // ShowIrrigationReports to return.
            GridDriving::Click(s.btCancel);
        });
        ShowIrrigationReports(c.ByCrops);
        script.Verify();
        return previews.Texts;
    }

    int Home = 0, North = 0, South = 0, Bore = 0, Tank = 0, V1 = 0;
};

// Joins the texts for a failure message, with a rule between them.
QString Dump(const QStringList& pages)
{
    return pages.join(QStringLiteral("\n----\n"));
}

} // namespace

TEST_F(IrriSelector, TheReportsShowTheirRecordsInTheReportUnit)
{
    // One case chooses the valves report, which is in the list only when valves are in use.
    ProgramOptions.UseValves = true;
    struct Case {
        const char* name;
        TChoice choice;
        bool halden;
        QStringList shown, absent;
    };
    // The same texts are typed into the date edits and looked for in the title, so both follow the
    // program's date format.
    const QString march1 = DateText(2024, 3, 1), march31 = DateText(2024, 3, 31);
    // All three records make 2,000 + 500 + 3,000 = 5,500 litres, shown as 5.50 in kilolitres.
    // March alone leaves out South's 3,000 and gives 2.50, V1 carried just the first 2,000 and
    // gives 2.00, and Bore alone gives 2.00 + 3.00 = 5.00. With Tank chosen the unit drops to
    // litres and its record reads 500.00. The absent texts are the figures or dates that would
    // appear if the filter or the unit were wrong.
    const Case cases[] = {
        {"by paddocks, no source chosen: every listed source decides, Tank's litres do not lower Bore's kilolitres",
         {false, "Irrigation Histories : Grouped by Paddocks", {}, {}, {}, {}, false},
         false,
         {"Total Units KiloLitres", "2.00", "0.50", "3.00", "Report Totals : 5.50"},
         {"2,000.00"}},
        {"Tank chosen alone: its litres, its record alone",
         {false, "Irrigation Histories : Grouped by Paddocks", {"Tank"}, {}, {}, {}, false},
         false,
         {"Total Units Litres", "500.00"},
         {"3,000.00", "2,000.00"}},
        {"a season chosen titles the report",
         {false, "Irrigation Records : Grouped by Water Source", {}, "2024", {}, {}, false},
         false,
         {"Irrigation Records : Grouped by Water Source 2024", "Water Source : Bore", "Water Source : Tank"},
         {}},
        {"a date range: the records between the dates and its title",
         {false, "Irrigation Histories : Grouped by Paddocks", {}, {}, march1, march31, false},
         false,
         {QStringLiteral("Between %1 and %2").arg(march1, march31), "2.00", "0.50", "Report Totals : 2.50"},
         {"3.00"}},
        {"Halden: unit 8 whatever is chosen",
         {false, "Irrigation Histories : Grouped by Paddocks", {"Tank"}, {}, {}, {}, false},
         true,
         {"Total Units MegaLitres"},
         {"Total Units Litres"}},
        {"by valves: the valve's records in its water source's unit",
         {false, "Irrigation Records : Grouped by Valve", {"V1"}, {}, {}, {}, false},
         false,
         {"Valve : V1", "Total Units KiloLitres", "Report Totals : 2.00"},
         {DateText(2024, 3, 20), DateText(2024, 6, 15)}},
        {"by crops", {true, "Irrigation Histories : Grouped by Crops", {}, {}, {}, {}, false}, false, {"Crop : Wheat", "Total Units KiloLitres", "Report Totals : 5.50"}, {}},
        {"by crops and water source: each row's own report unit",
         {true, "Irrigation Records : Grouped by Water Source", {"Bore"}, {}, {}, {}, false},
         false,
         {"Water Source : Bore", "Total Units KiloLitres", "5.00"},
         {"Water Source : Tank"}},
        {"summary style: totals without record lines",
         {false, "Irrigation Histories : Grouped by Paddocks", {}, {}, {}, {}, true},
         false,
         {"Report Totals : 5.50"},
         {DateText(2024, 3, 10), DateText(2024, 6, 15)}},
    };
    for (const Case& c : cases) {
        // Set in each round, so that the Halden case does not decide the unit of the cases after
        // it.
        ProgramFlags.HaldenCompanyFlag = c.halden;
        const QStringList pages = Generate(c.choice);
        // Exactly one report is previewed per choice. An ASSERT, because the first text is read
        // next.
        ASSERT_EQ(pages.size(), 1) << c.name << '\n' << Dialogs.Shown.join('\n').toStdString();
        const QString page = Lines(pages[0]).join(QLatin1Char('\n'));
        for (const QString& s : c.shown)
            EXPECT_TRUE(page.contains(s)) << c.name << ": " << s.toStdString() << '\n' << page.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(page.contains(s)) << c.name << ": " << s.toStdString() << '\n' << page.toStdString();
    }
}

TEST_F(IrriSelector, TheSelectorsStepsFollowTheChosenReport)
{
    ProgramOptions.UseValves = true;
    // The pages are ignored here; what counts is the state of the selector seen by the check. The
    // check leaves another report chosen, and that is the one then generated.
    Generate({false, "Irrigation Records : Grouped by Valve", {}, {}, {}, {}, false}, [](TIrriRepsForm& s) {
        EXPECT_EQ(s.cbReportList->Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  (QStringList{"Irrigation Histories : Grouped by Paddocks", "Irrigation Records : Grouped by Water Source",
                               "Irrigation Records : Grouped by Valve"}));
        EXPECT_EQ(s.AvailableItems->Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList{"V1"}) << "the valves";
        // Asks about visibility relative to the form, so the answer does not depend on whether the
        // form itself is on screen.
        EXPECT_TRUE(s.CurrentPdk->isVisibleTo(&s));
        EXPECT_EQ(s.TheStory->Caption(), QStringLiteral("This report lists irrigation records Paddock showing amounts and costs. The report groups records "
                                                        "by Paddock. That is sub-totals are calculated for each Paddock."));
        // Changing the report on the open selector must refill the list, from the valve to the two
        // water sources.
        Choose(s.cbReportList, QStringLiteral("Irrigation Records : Grouped by Water Source"));
        EXPECT_EQ(s.AvailableItems->Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{"Bore", "Tank"})) << "the water sources";
    });
    Generate({true, "Irrigation Plus Rainfall : Grouped by Crops", {}, {}, {}, {}, false}, [](TIrriRepsForm& s) {
        // The ampersand marks the shortcut key in the caption and is taken out before comparing.
        EXPECT_EQ(QString(s.grpSelect_2->Text()).remove(QLatin1Char('&')), QStringLiteral("Step 3 : Crop Selection "));
        EXPECT_FALSE(s.CurrentPdk->isVisibleTo(&s));
        EXPECT_EQ(s.GrpReportDateType->ItemIndex(), 0) << "by seasons";
        EXPECT_FALSE(s.GrpReportDateType->Enabled()) << "the rainfall follows each crop's water year";
        EXPECT_TRUE(s.TheStory->Caption().startsWith(QStringLiteral("This report lists water applied plus effective rainfall on crop ")));
        // Going to another report frees the date choice and coming back locks it again, so the
        // lock must follow the chosen report and not just the way the selector was opened.
        Choose(s.cbReportList, QStringLiteral("Irrigation Histories : Grouped by Crops"));
        EXPECT_TRUE(s.GrpReportDateType->Enabled());
        Choose(s.cbReportList, QStringLiteral("Irrigation Plus Rainfall : Grouped by Crops"));
    });
    // Switched off before the selector opens, because its list of reports depends on it; the two
    // reports without valves remain.
    ProgramOptions.UseValves = false;
    Generate({false, "Irrigation Records : Grouped by Water Source", {}, {}, {}, {}, false}, [](TIrriRepsForm& s) {
        EXPECT_EQ(s.cbReportList->Items().Count(), 2) << "no valves report without valves in use";
    });
}

TEST_F(IrriSelector, CropIrrigationIsSetBesideEffectiveRainfall)
{
    struct Case {
        const char* name;
        TChoice choice;
        QStringList lines, absent;
    };
    // The figures in a line are irrigation, rainfall and their sum in millimetres. North has 120
    // of rain plus 20 stored, so Bore's 5 gives 145 and Tank's 3 gives 143; the 140 is repeated in
    // full, not shared between the sources. South has no station and no stored moisture, so its 4
    // stays 4.
    const Case cases[] = {
        {"a line per crop and water source, each with the crop's full rainfall",
         {true, "Irrigation Plus Rainfall : Grouped by Crops", {}, {}, {}, {}, false},
         {"Wheat Std Hillview North 2024 5 140 145 Bore", "Wheat Std Hillview North 2024 3 140 143 Tank", "Wheat Std Hillview South 2024 4 0 4 Bore"},
         {}},
        {"the chosen water source alone",
         {true, "Irrigation Plus Rainfall : Grouped by Crops", {"Tank"}, {}, {}, {}, false},
         {"Wheat Std Hillview North 2024 3 140 143 Tank"},
         {"Bore"}},
        {"summary style: no lines", {true, "Irrigation Plus Rainfall : Grouped by Crops", {}, {}, {}, {}, true}, {}, {"Wheat Std"}},
    };
    for (const Case& c : cases) {
        const QStringList pages = Generate(c.choice);
        ASSERT_EQ(pages.size(), 1) << c.name << '\n' << Dialogs.Shown.join('\n').toStdString();
        const QStringList lines = Lines(pages[0]);
        // The column heads are expected in every case, the summary style included, where the crop
        // lines themselves are left out.
        EXPECT_TRUE(lines.contains(QStringLiteral("Crop Variety Farm Paddock Season Application Total mm. Rainfall mm. Total mm. Water Source")))
            << c.name << '\n' << Dump(lines).toStdString();
        for (const QString& l : c.lines)
            EXPECT_TRUE(lines.contains(l)) << c.name << ": " << l.toStdString() << '\n' << lines.join('\n').toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(s)) << c.name << ": " << s.toStdString() << '\n' << lines.join('\n').toStdString();
    }
    // The title ends in "(Summary)" for the summary style, and in the season when one is chosen,
    // as the next run shows.
    const QStringList summary = Generate({true, "Irrigation Plus Rainfall : Grouped by Crops", {}, {}, {}, {}, true});
    ASSERT_EQ(summary.size(), 1);
    EXPECT_TRUE(Lines(summary[0]).contains(QStringLiteral("Crop Irrigation Plus Effective Rainfall Report : Listed by Crops (Summary)")))
        << summary[0].toStdString();
    const QStringList season = Generate({true, "Irrigation Plus Rainfall : Grouped by Crops", {}, "2024", {}, {}, false});
    ASSERT_EQ(season.size(), 1);
    EXPECT_TRUE(Lines(season[0]).contains(QStringLiteral("Crop Irrigation Plus Effective Rainfall Report : Listed by Crops 2024")))
        << season[0].toStdString();
}

// A budget's reports: titled by the budget's name, its records alone, each listed once although another
// budget holds its own copy of the paddock-season's crop.
TEST_F(IrriSelector, ABudgetsReportsAreTitledByItAndReadItsOwnCrops)
{
    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 5, 'Dry year', 3, '2024')"));
    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 6, 'Wet year', 3, '2024')"));
    // Both budgets get a row for the same paddock, season and crop code. A report that joined the
    // crops without matching the budget would list the irrigation record twice.
    for (int budget : {5, 6})
        Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, PdkID, [Year], CropCode, BudgetID, CropID, VarietyID, Area, SoilMoisture) VALUES (1, %1, "
                            "'2024', 'A', %2, 951, 301, 4, 20)")
                 .arg(North)
                 .arg(budget));
    // The budget's single record: 7,000 litres from Bore make 7.00 kilolitres, and its 9 mm. with
    // North's 140 make 149. Its date, 1 April, is shared by none of the actual records, so it can
    // be searched for.
    AddIrrigation(4, North, EncodeDate(2024, 4, 1), Bore, 7000, 9, 50, 4, 0, 5);
    struct Case {
        const char* name;
        TChoice choice;
        QStringList shown;
        QString once; // in one line only
    };
    const QString april1 = DateText(2024, 4, 1);
    // The first three reports print the record's date, which serves to count it; the rainfall
    // report has no dates, so there the crop and paddock are counted instead.
    const Case cases[] = {
        {"by paddocks", {false, "Irrigation Histories : Grouped by Paddocks", {}, {}, {}, {}, false}, {"Report Totals : 7.00"}, april1},
        {"by crops", {true, "Irrigation Histories : Grouped by Crops", {}, {}, {}, {}, false}, {"Report Totals : 7.00"}, april1},
        {"by crops and water source", {true, "Irrigation Records : Grouped by Water Source", {}, {}, {}, {}, false}, {"Report Totals : 7.00"}, april1},
        {"plus rainfall",
         {true, "Irrigation Plus Rainfall : Grouped by Crops", {}, {}, {}, {}, false},
         {"Wheat Std Hillview North 2024 9 140 149 Bore"},
         QStringLiteral("Wheat Std Hillview North")},
    };
    for (const Case& c : cases) {
        // Set before the selector opens, which takes its caption and its locked date choice from
        // the budget.
        PABRState.ReportBudgetID = 5;
        const QStringList pages = Generate(c.choice, [](TIrriRepsForm& s) {
            EXPECT_FALSE(s.GrpReportDateType->Enabled()) << "a budget has no dates";
            EXPECT_EQ(s.lblBudgetReport2->Caption(), QStringLiteral("Dry year"));
        });
        ASSERT_EQ(pages.size(), 1) << c.name << '\n' << Dialogs.Shown.join('\n').toStdString();
        const QStringList lines = Lines(pages[0]);
        const QString page = lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(page.contains(QStringLiteral(" - Budget: Dry year"))) << c.name << '\n' << page.toStdString();
        // 10 March is the date of an actual record, and "Hillview North 2024 5 " is how the
        // rainfall report would begin that same record's figures, with its 5 mm.; one of the two
        // would show in whichever report let it in.
        EXPECT_FALSE(page.contains(DateText(2024, 3, 10)) || page.contains(QStringLiteral("Hillview North 2024 5 "))) << c.name << ": the actual records stay out\n" << page.toStdString();
        for (const QString& s : c.shown)
            EXPECT_TRUE(page.contains(s)) << c.name << ": " << s.toStdString() << '\n' << page.toStdString();
        // filter keeps the lines that contain the text, so a size of 1 rules out both a missing
        // record and a doubled one.
        EXPECT_EQ(lines.filter(c.once).size(), 1) << c.name << ": the record once\n" << page.toStdString();
    }
}
