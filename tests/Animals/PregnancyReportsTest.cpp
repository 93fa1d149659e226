// The pregnancy reports from the register's Reports menu: the pregnant animals on a date, the test
// results of a period with their matings, and the predicted birth groups of a period or a year.

#include "Animals/sa_ReportsPregnancy.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Animals/SAReportsFixture.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

namespace {

class PregnancyReports : public SAReportsFixture {
protected:
    void SetUp() override
    {
        SAReportsFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LS_MatingSeasons (ClientID, MatingID, MatingSeason, IsCurrent) VALUES (1, 1, 'Spring 2020', True)"));
        for (int a = 1; a <= 6; ++a)
            AddAnimal(a, QStringLiteral("P0%1").arg(a), QStringLiteral("F"));
    }
    // A pregnancy-test job of the ewes on the date, with one animal's result.
    void Test(int jobNo, int animalID, TDateTime date, bool pregnant, const Variant& group, TDateTime birthDate)
    {
        if (Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE JobNo = %1").arg(jobNo)).toInt() == 0)
            ExecuteSQL(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, Sequence, TheDate, MobID, PdkID, ActivityID, MatingID, MatingGroup) VALUES "
                                      "(1, :J, 1, :D, :M, :P, -2, 1, 0)"),
                       {{"J", jobNo}, {"D", date, ftDateTime}, {"M", Ewes}, {"P", Creek}});
        ExecuteSQL(QStringLiteral("INSERT INTO SA_PregTests (ClientID, JobNo, AnimalID, TheDate, Pregnant, Embryo, PredictedBirthGroup, PredictedBirthDate) VALUES "
                                  "(1, :J, :A, :D, :P, 1, :G, :B)"),
                   {{"J", jobNo},
                    {"A", animalID},
                    {"D", date, ftDateTime},
                    {"P", pregnant, ftBoolean},
                    {"G", group, ftString},
                    {"B", birthDate > 0 ? Variant(birthDate) : Variant(), ftDateTime}});
    }
    void RunSelector(TMenuItem* entry, const QString& name, const std::function<void(TfmSARepSel&)>& step, TTestScript& script)
    {
        CloseTips(script);
        script.ExpectForm(name).Do([&](TForm& f) {
            auto* form = dynamic_cast<TfmSARepSel*>(&f);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->lbxAnimals->Count(), 6) << "the screen's list handed over";
            step(*form);
            GridDriving::Click(form->btnCancel);
        });
        entry->Click();
        script.Verify();
    }
};

} // namespace

// A positive test on 1 June due 1 November is listed as at 31 October, not as at 1 November; one
// without a predicted birth stays listed, "Birth Date Unknown"; a negative test never. The test
// results of the year: every test with "Yes" or "No" and the mating not found.
TEST_F(PregnancyReports, PregnantAnimalsOnADateAndTheTestResults)
{
    Test(501, 1, Day(2021, 6, 1), true, QStringLiteral("E"), Day(2021, 11, 1));
    Test(501, 2, Day(2021, 6, 1), true, Variant(), 0);
    Test(501, 3, Day(2021, 6, 1), false, Variant(), 0);
    TIARMainMenus* menus = ReportsOf(4);
    ASSERT_NE(menus, nullptr);
    TPreviewTexts previews;
    TTestScript script;
    RunSelector(
        menus->PregnancyReports1, QStringLiteral("fmSAPregListSelect"),
        [&](TfmSARepSel& f) {
            auto& form = dynamic_cast<TfmSAPregListSelect&>(f);
            EXPECT_EQ(form.Caption(), QStringLiteral("Pregnancy Reports"));
            form.cbReportList->UserSelect(0);
            EXPECT_EQ(form.Notebook1->PageIndex(), 0);
            TypeDate(form.RepDate, Day(2021, 10, 31));
            GridDriving::Click(form.btnGenerateReport);
            TypeDate(form.RepDate, Day(2021, 11, 1));
            GridDriving::Click(form.btnGenerateReport);
            form.cbReportList->UserSelect(1);
            EXPECT_EQ(form.Notebook1->PageIndex(), 1);
            TypeDate(FindControl<TwwDBDateEdit>(form.DatePanel2, QStringLiteral("edFromDate")), Day(2021, 1, 1));
            TypeDate(FindControl<TwwDBDateEdit>(form.DatePanel2, QStringLiteral("edToDate")), Day(2021, 12, 31));
            GridDriving::Click(form.btnGenerateReport);
        },
        script);
    ASSERT_EQ(previews.Texts.size(), 3);
    const QString october = previews.Texts[0];
    EXPECT_TRUE(october.contains(QStringLiteral("Pregnant Animals List as at %1").arg(DateToStr(Day(2021, 10, 31))))) << october.toStdString();
    EXPECT_EQ(LinesOf(october, QStringLiteral("P01")).size(), 1);
    EXPECT_TRUE(LinesOf(october, QStringLiteral("P02")).value(0).endsWith(QStringLiteral("Birth Date Unknown")));
    EXPECT_TRUE(LinesOf(october, QStringLiteral("P03")).isEmpty());
    const QString november = previews.Texts[1];
    EXPECT_TRUE(LinesOf(november, QStringLiteral("P01")).isEmpty()) << "born by then";
    EXPECT_EQ(LinesOf(november, QStringLiteral("P02")).size(), 1);
    const QString results = previews.Texts[2];
    EXPECT_TRUE(results.contains(QStringLiteral("Pregnancy Test Results for the Period %1 to %2").arg(DateToStr(Day(2021, 1, 1)), DateToStr(Day(2021, 12, 31)))));
    const QString p3 = LinesOf(results, QStringLiteral("P03")).value(0);
    EXPECT_TRUE(p3.contains(QStringLiteral(" No ")) && p3.endsWith(QStringLiteral("Mating Record not Found"))) << p3.toStdString();
    EXPECT_TRUE(LinesOf(results, QStringLiteral("P01")).value(0).contains(QStringLiteral(" Yes ")));
}

// The predicted birth groups: "Late" and "Unspecified" chosen give two groups, each with its total of
// pregnant animals; only "Unspecified" gives the tests without a group (NULL or empty); the year 2021
// covers 1 January to 31 December although the list's 2021 was made from July 2020 to June 2021.
TEST_F(PregnancyReports, PredictedBirthGroupsByGroupAndYear)
{
    Test(601, 1, Day(2021, 3, 1), true, QStringLiteral("E"), Day(2021, 8, 1));
    Test(601, 2, Day(2021, 3, 1), true, QStringLiteral("L"), Day(2021, 9, 1));
    Test(601, 3, Day(2021, 3, 1), true, QStringLiteral(""), 0);
    Test(601, 4, Day(2021, 3, 1), false, Variant(), 0);
    Test(601, 5, Day(2021, 3, 1), true, QStringLiteral("L"), Day(2021, 9, 5));
    // Counted in the list's year 2021, but outside the calendar year.
    Test(602, 6, Day(2020, 8, 15), true, QStringLiteral("L"), Day(2021, 1, 10));
    TIARMainMenus* menus = ReportsOf(4);
    ASSERT_NE(menus, nullptr);
    TPreviewTexts previews;
    TTestScript script;
    RunSelector(
        menus->PredictedParturition1, QStringLiteral("fmSAPregTestListSelect"),
        [&](TfmSARepSel& f) {
            auto& form = dynamic_cast<TfmSAPregTestListSelect&>(f);
            EXPECT_EQ(form.Caption(), QStringLiteral("Pregnancy Test Reports"));
            EXPECT_EQ(form.cbxSeason->Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList{QStringLiteral("2021")});
            Tick(form.rbSeason);
            EXPECT_TRUE(form.SeasonPanel->isVisible());
            EXPECT_FALSE(form.DatePanel1->isVisible());
            PickAnimals(form.lbxBirthGroup, {QStringLiteral("Late"), QStringLiteral("Unspecified")});
            GridDriving::Click(form.btnGenerateReport);
            PickAnimals(form.lbxBirthGroup, {QStringLiteral("Unspecified")});
            GridDriving::Click(form.btnGenerateReport);
        },
        script);
    ASSERT_EQ(previews.Texts.size(), 2);
    QStringList heads;
    for (const QString& l : Lines(previews.Texts[0]))
        if (l.startsWith(QLatin1String("Predicted Birth Group:")) || l.startsWith(QLatin1String("Total Pregnant")) || l.startsWith(QLatin1String("P0")))
            heads << (l.startsWith(QLatin1String("P0")) ? l.left(3) : l);
    EXPECT_EQ(heads, (QStringList{"Predicted Birth Group: Late", "P02", "P05", "Total Pregnant : 2", "Predicted Birth Group: Unspecified", "P03", "P04",
                                  "Total Pregnant : 1"}))
        << previews.Texts[0].toStdString();
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Predicted Birth Group Report -  for the Period %1 to %2").arg(DateToStr(Day(2021, 1, 1)), DateToStr(Day(2021, 12, 31)))));
    const QStringList unspecified = LinesOf(previews.Texts[1], QStringLiteral("P0"));
    ASSERT_EQ(unspecified.size(), 2) << previews.Texts[1].toStdString();
    EXPECT_TRUE(unspecified[0].startsWith(QStringLiteral("P03")) && unspecified[1].startsWith(QStringLiteral("P04")));
}
