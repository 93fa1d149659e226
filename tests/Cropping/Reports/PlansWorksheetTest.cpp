// The report options of a planned job and the papers it chooses: the spraying worksheet for a job
// with chemicals (with a notes template), the planned event worksheet for fertiliser, the Paddock
// Plans listing otherwise; the options kept per user; management groups in place of the areas.

#include "Cropping/Reports/qrep_ChemSprayWorkSheet.h"
#include "Cropping/Reports/qrep_JobPlans.h"
#include "Cropping/Reports/qrep_PlannedEventWorkSheet.h"
#include "Cropping/Reports/rep_PlansWorkSheet.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Cropping/Reports/PlanPapersFixture.h"

namespace {

// Posts planned jobs to the test database, prints them and checks the captured text. The option
// tests go through WithOptions, which opens the dialog for a job, lets the test act on it and then
// presses btCancel, so each use ends with the dialog closed and its options stored. Other tests
// call the Show functions directly with the same choices as arguments. The fixture's previews
// counts the papers shown, while text and pages hold the latest one, so text must be checked
// before the next paper is printed. Areas 22 and 23 have 10 ha each and area 21 has 30 ha, which
// gives the expected amounts.
class PlansWorksheet : public PlanPapersFixture {
protected:
    // The options dialog of the job, run by the action.
    void WithOptions(int job, const std::function<void(Trep_PlansWorkSheetForm&)>& action)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("rep_PlansWorkSheetForm")).Do([&](TForm& form) { action(static_cast<Trep_PlansWorkSheetForm&>(form)); }).Click(
            QStringLiteral("btCancel"));
        ShowPlansWorkSheetOptions(job, EncodeDate(2005, 3, 12));
        script.Verify();
    }
};

TEST_F(PlansWorksheet, TheJobsRecordsChooseThePaper)
{
    const int spray = PostSpray({22, 23}, {{601, 2}}, {120, 1000, 100, 100}, false);
    const int fert = PostFertiliser(EncodeDate(2005, 3, 12), {22, 23}, "rbPlan");
    // The two jobs need different numbers, or one job would hold both chemicals and fertiliser,
    // the mixed case tested at the end.
    ASSERT_NE(spray, fert);
    struct Case {
        const char* what;
        int job;
        const char* paper;
        bool templates;
    };
    // The fertiliser case has to stay last, because the checks after the loop read the text it
    // leaves behind.
    for (const Case& c : {Case{"chemicals", spray, "Planned Spraying Worksheet", true}, Case{"fertiliser", fert, "Planned Event Worksheet", false}}) {
        SCOPED_TRACE(c.what);
        previews = 0;
        WithOptions(c.job, [&](Trep_PlansWorkSheetForm& form) {
            EXPECT_EQ(form.pnlTemplates->isVisibleTo(&form), c.templates);
            // -999 stands for no template chosen; the same number is stored when the choice is
            // cleared.
            EXPECT_EQ(form.TemplateID, -999);
            form.btDoIt->Click();
            form.btDoIt->Click();
            EXPECT_TRUE(form.isVisible()) << "the dialog stays open for the next paper";
        });
        EXPECT_EQ(previews, 2);
        EXPECT_TRUE(text.contains(QLatin1String(c.paper))) << text.toStdString();
    }
    // The fertiliser's amount for the job's 20 ha, the product once, under its kind.
    EXPECT_EQ(text.count(QStringLiteral("Urea")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FERTILISER : Urea"))) << text.toStdString();
    // 100 a hectare over the 10 ha of area 22 and the 10 ha of area 23 gives 2000.
    EXPECT_TRUE(text.contains(QStringLiteral(" 2000 "))) << text.toStdString();

    // A job of neither gives the Paddock Plans listing of its date, of that job only.
    const int machinery = PostMachinery(EncodeDate(2005, 3, 12), {22}, 3, "rbPlan");
    // Makes sure the job has planned machinery rows, so that a listing without them fails here and
    // not in the text checks below.
    ASSERT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM MachRecs WHERE JobNo = %1 AND PABRID = -1").arg(machinery)).toInt(), 0);
    previews = 0;
    WithOptions(machinery, [](Trep_PlansWorkSheetForm& form) { form.btDoIt->Click(); });
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Paddock Plans  : 12/03/2005"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Tractor"))) << text.toStdString();
    // The spray and fertiliser jobs fall on the same day, so a listing chosen by date alone would
    // bring in Urea and Knockdown.
    EXPECT_FALSE(text.contains(QStringLiteral("Urea"))) << "another job of the date\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Knockdown"))) << text.toStdString();

    // A job with chemicals and fertiliser gives the spraying worksheet only.
    Exec(QStringLiteral("UPDATE FertRecs SET JobNo = %1").arg(spray));
    // The fertiliser rows now carry the spray job's number, so one job holds records of both kinds
    // and a second paper would show in the count.
    previews = 0;
    WithOptions(spray, [](Trep_PlansWorkSheetForm& form) { form.btDoIt->Click(); });
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Planned Spraying Worksheet"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Urea")));
}

// The same job is printed whole and then with a page per area, so the amounts of the pages can be
// held against the job's total: 3000 for Creek and 1000 for Flat make the 4000.
TEST_F(PlansWorksheet, ThePlannedEventWorksheetGivesEachAreaItsAmount)
{
    const int fert = PostFertiliser(EncodeDate(2005, 3, 12), {21, 22}, "rbPlan");
    ShowPlannedEventWorkSheet(fert, false, false, false);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral(" 4000 "))) << "100 a hectare over 40 ha\n" << text.toStdString();
    ShowPlannedEventWorkSheet(fert, true, false, false);
    ASSERT_EQ(pages.size(), 2) << text.toStdString();
    for (const auto& [paddock, amount] : {std::pair{"Creek", " 3000 "}, std::pair{"Flat", " 1000 "}}) {
        // The order of the pages is left open; the page that names the paddock is looked up before
        // its amount is checked.
        const QString page = pages[0].contains(QLatin1String(paddock)) ? pages[0] : pages[1];
        EXPECT_TRUE(page.contains(QLatin1String(amount))) << paddock << "\n" << page.toStdString();
        EXPECT_EQ(page.count(QStringLiteral("Urea")), 1) << page.toStdString();
    }
}

// Nothing is printed here: the dialog is left by btCancel without btDoIt, and the options must be
// stored all the same.
TEST_F(PlansWorksheet, OptionsAreKeptForTheUserAndPagePerAreaExcludesGroups)
{
    const int spray = PostSpray({22, 23}, {{601, 2}}, {120, 1000, 100, 100}, false);
    // Has to be stored before the dialog is opened, since the dialog takes its first state from
    // the user's configuration.
    SetConfigBoolean(clUser, QStringLiteral("RepChemWorkSheetMgntGroups"), true);
    WithOptions(spray, [](Trep_PlansWorkSheetForm& form) {
        EXPECT_TRUE(form.cbxManagementGroups->Checked()) << "the stored choice";
        // The three clicks on this box run on, off, on. The first clears and disables the groups
        // box, the second enables it without ticking it again, and the third leaves page per area
        // as the state to be stored.
        form.cbxPagePerArea->click();
        EXPECT_FALSE(form.cbxManagementGroups->Checked());
        EXPECT_FALSE(form.cbxManagementGroups->isEnabled());
        form.cbxHideCropNames->click();
        form.cbxPagePerArea->click();
        EXPECT_TRUE(form.cbxManagementGroups->isEnabled());
        EXPECT_FALSE(form.cbxManagementGroups->Checked()) << "enabled again, but left unchecked";
        form.cbxPagePerArea->click();
    });
    // Each default passed here and below is the opposite of the expected value, so an option that
    // was never stored fails the check.
    EXPECT_TRUE(GetConfigBoolean(clUser, QStringLiteral("RepChemWorkSheetPerArea"), false));
    EXPECT_TRUE(GetConfigBoolean(clUser, QStringLiteral("RepChemWorkSheetHideCropNames"), false));
    EXPECT_FALSE(GetConfigBoolean(clUser, QStringLiteral("RepChemWorkSheetMgntGroups"), true));
    WithOptions(spray, [](Trep_PlansWorkSheetForm& form) {
        EXPECT_TRUE(form.cbxPagePerArea->Checked()) << "the next dialog opens with the user's choices";
        EXPECT_TRUE(form.cbxHideCropNames->Checked());
        // The groups box must be disabled from the stored page per area choice as the dialog
        // opens, without a click.
        EXPECT_FALSE(form.cbxManagementGroups->isEnabled());
    });
}

TEST_F(PlansWorksheet, ANotesTemplateOfThisClientPrintsAsTheJobsNotes)
{
    const int spray = PostSpray({22, 23}, {{601, 2}}, {120, 1000, 100, 100}, false);
    // The jobs belong to client 1. Its own template and the one under client 0 are offered, the
    // one of client 2 is not.
    for (const auto& [client, id, name, notes] : {std::tuple{1, 11, "Fence line", "Keep off the fence line"},
                                                  std::tuple{0, 12, "General", "Check the nozzles"},
                                                  std::tuple{2, 13, "Neighbour", "Not ours"}})
        Exec(QStringLiteral("INSERT INTO RecommendationNotesTemplates (ClientID, TemplateID, TemplateName, Notes) VALUES (%1, %2, '%3', '%4')")
                 .arg(client)
                 .arg(id)
                 .arg(QString::fromLatin1(name), QString::fromLatin1(notes)));
    WithOptions(spray, [](Trep_PlansWorkSheetForm& form) {
        QStringList names;
        for (int i = 0; i < form.cbTemplates1->Items().Count(); ++i)
            names << form.cbTemplates1->Items().Strings(i);
        EXPECT_EQ(names, (QStringList{QStringLiteral("Fence line"), QStringLiteral("General")})) << "another client's template is not offered";
        EXPECT_FALSE(form.cbTemplates1->isEnabled());
        form.cbxUseTemplateNotes->click();
        // A failing ASSERT leaves just this lambda; the script still presses btCancel, so the
        // dialog does not stay open.
        ASSERT_TRUE(form.cbTemplates1->isEnabled());
        // Index 0 is "Fence line", the template with ID 11, and that ID is what gets stored, not
        // the index.
        form.cbTemplates1->UserSelect(0);
        form.btDoIt->Click();
    });
    EXPECT_TRUE(text.contains(QStringLiteral("Keep off the fence line"))) << text.toStdString();
    // The default of -1 is neither a template's ID nor the -999 for none, so a missing entry
    // cannot pass.
    EXPECT_EQ(GetConfigInteger(clUser, QStringLiteral("RepEventWorkSheetTemplateID"), -1), 11);
    WithOptions(spray, [](Trep_PlansWorkSheetForm& form) {
        EXPECT_EQ(form.TemplateID, 11) << "the stored choice";
        EXPECT_EQ(form.cbTemplates1->ItemIndex(), 0);
        // The box opens ticked because a template was stored, so this click unticks it and must
        // clear the list's choice with it.
        form.cbxUseTemplateNotes->click();
        EXPECT_EQ(form.cbTemplates1->ItemIndex(), -1) << "unchecking clears the choice";
        form.btDoIt->Click();
    });
    EXPECT_FALSE(text.contains(QStringLiteral("Keep off the fence line"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("JOB NOTES :"))) << "a job without notes has no notes heading";
    // Clearing writes -999 over the 11. With 0 as the default, a deleted entry would fail.
    EXPECT_EQ(GetConfigInteger(clUser, QStringLiteral("RepEventWorkSheetTemplateID"), 0), -999);
}

TEST_F(PlansWorksheet, AGroupOfExactlyTheJobsAreasStandsForThem)
{
    const int spray = PostSpray({22, 23}, {{601, 2}}, {120, 1000, 100, 100}, false);
    // North holds areas 22 and 23, exactly those of the job. Wide holds them as well, but also 21,
    // so printing its name would claim an area that is not sprayed.
    for (const auto& [group, pdk] : {std::pair{"North", 22}, std::pair{"North", 23}, std::pair{"Wide", 21}, std::pair{"Wide", 22}, std::pair{"Wide", 23}})
        Exec(QStringLiteral("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode, Area) VALUES (1, '%1', '2005', %2, '#', 10)")
                 .arg(QString::fromLatin1(group))
                 .arg(pdk));
    // The fourth argument asks for the groups; the second call below turns it off and must name
    // the areas again.
    ShowChemSprayWorkSheet(spray, false, false, true, -999);
    EXPECT_TRUE(text.contains(QStringLiteral("MNGT GROUPS : North"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Wide"))) << text.toStdString();
    ShowChemSprayWorkSheet(spray, false, false, false, -999);
    EXPECT_TRUE(text.contains(QStringLiteral("AREA(S) : Home : Flat"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("North")));
}

// The Paddock Plans listing: one job's rows, or one paddock's rows of a season by date, whatever
// quotes the paddock's name holds.
TEST_F(PlansWorksheet, ThePaddockPlansListingKeepsToItsJobOrPaddock)
{
    // The listing reads its rows from this work table, so rows left from an earlier listing would
    // mix with those added below.
    Exec(QStringLiteral("DELETE FROM PaDiaryReport"), TavWorkDBName);
    struct Row {
        const char* pdk;
        int job;
        const char* season;
        const char* item;
    };
    // Job 5 covers two paddocks and the quoted paddock has three jobs over two seasons, so each
    // way of choosing must leave out rows the other takes. The date literal is month first: 12
    // March 2005.
    for (const Row& r : {Row{"O'Brien's \"Top\"", 5, "2005", "Urea"}, Row{"Flat", 5, "2005", "Potash"}, Row{"O'Brien's \"Top\"", 6, "2005", "Lime"},
                         Row{"O'Brien's \"Top\"", 7, "2006", "Gypsum"}})
        ExecuteSQLAlias(QStringLiteral("INSERT INTO PaDiaryReport (Farm, Pdk, TheDate, JobNo, Activity, CropVar, Item, Area, Rate, Season) VALUES "
                                       "('Home', :Pdk, #3/12/2005#, :Job, 'Fert', '', :Item, '3', '100', :Season)"),
                        TavWorkDBName,
                        {{"Pdk", QString::fromLatin1(r.pdk)}, {"Job", r.job}, {"Item", QString::fromLatin1(r.item)}, {"Season", QString::fromLatin1(r.season)}});
    struct Case {
        const char* what;
        const char* pdk;
        int job;
        QStringList present, absent;
    };
    // Job 5 takes Urea and Potash. Job 0 chooses by paddock and season instead: Urea and Lime,
    // without Potash of the other paddock or Gypsum of 2006. That listing is headed by date and
    // drops the farm heading.
    for (const Case& c : {Case{"a job", "", 5, {QStringLiteral("Urea"), QStringLiteral("Potash")}, {QStringLiteral("Lime"), QStringLiteral("Gypsum")}},
                          Case{"a paddock and season", "O'Brien's \"Top\"", 0, {QStringLiteral("Urea"), QStringLiteral("Lime"), QStringLiteral("Date :")},
                               {QStringLiteral("Potash"), QStringLiteral("Gypsum"), QStringLiteral("Farm :")}}}) {
        SCOPED_TRACE(c.what);
        ShowPaddockPlansReport(QStringLiteral("12/03/2005"), QString::fromLatin1(c.pdk), QStringLiteral("2005"), c.job);
        EXPECT_TRUE(text.contains(QStringLiteral("Paddock Plans  : 12/03/2005"))) << text.toStdString();
        for (const QString& p : c.present)
            EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(text.contains(a)) << a.toStdString() << "\n" << text.toStdString();
    }
}

} // namespace
