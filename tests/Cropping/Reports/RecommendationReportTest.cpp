// The recommendation report: one job from its options dialog, every job of a date span from the
// diary's command, the totals by the job's area, band and configuration, product names that carry a
// quote, and the options each user keeps.

#include "Cropping/Reports/PdkYearRecRpt.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Cropping/Reports/CroppingReportsFixture.h"

namespace {

const TDateTime RecDay = EncodeDate(2005, 3, 12);

class RecommendationReport : public CroppingReportsFixture {
protected:
    void SetUp() override
    {
        CroppingReportsFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddChemical(611, QStringLiteral("Grower's Mix"), 4, 0);
    }
    // "Grower's Mix" recommended at 60 L over Creek and Flat (40 ha) against the weed; the job.
    int RecommendMix() { return PostChemical({21, 22}, 611, 60, RecDay, "rbRecommendation", true); }
};

TEST(RecommendationTotals, TheRateOverTheJobsAreaByBandAndConfiguration)
{
    struct Case {
        Variant rate;
        double band, config;
        const char* expected;
    };
    for (const Case& c : {Case{1.5, 100, 100, "60"}, Case{1.5, 60, 100, "36"}, Case{1.5, 50, 50, "15"}, Case{0.0, 100, 100, ""}, Case{Variant(), 100, 100, ""},
                         Case{-2.0, 100, 100, ""}}) {
        EXPECT_EQ(TPdkYearRecRpt::TotalQuantityText(c.rate, 40, c.band, c.config), QString::fromLatin1(c.expected))
            << c.rate.toString().toStdString() << " " << c.band << " " << c.config;
    }
}

// A product whose name carries a quote finds its rate type and targets; the contact details follow
// their option; a band of 60 % prints its line and scales the total.
TEST_F(RecommendationReport, OneJobFromTheOptionsDialog)
{
    const int job = RecommendMix();
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecs WHERE JobNo = %1 AND PABRID > 0").arg(job)).toInt(), 2);
    const int spray = Scalar(QStringLiteral("SELECT SprayID FROM ChemRecs WHERE JobNo = %1").arg(job)).toInt();
    struct Case {
        bool contact;
        double band;
        const char* total;
    };
    for (const Case c : {Case{true, 100, "60"}, Case{false, 60, "36"}}) {
        SCOPED_TRACE(c.contact ? "contact details" : "none");
        Exec(QStringLiteral("UPDATE ChemRecsSpray SET BandPc = %1 WHERE SprayID = %2").arg(c.band).arg(spray));
        Text.clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("rep_PdkRexForm")).Do([&](TForm& f) {
            auto& form = static_cast<Trep_PdkRexForm&>(f);
            form.cbxClientContactInfo->SetChecked(c.contact);
            form.cbxChemTargets->SetChecked(true);
            form.btDoIt->Click();
            EXPECT_EQ(form.ModalResult(), mrNone) << "the dialog stays for another report";
            form.btClose->Click();
        });
        ShowRecommendationReportOptions(job);
        script.Verify();
        EXPECT_EQ(Text.contains(QStringLiteral("Client: Green Valley & Co")), c.contact) << Text.toStdString();
        const QString line = LineStarting(QStringLiteral("Grower's Mix"));
        EXPECT_TRUE(line.contains(QStringLiteral("1.5"))) << "the rate of a product of rate type 0: " << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral(" ") + QString::fromLatin1(c.total) + QStringLiteral(" "))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("Ryegrass : "))) << "its target, found by the name with its quote";
        EXPECT_EQ(Text.contains(QStringLiteral("Band % : 60")), c.band == 60) << Text.toStdString();
        EXPECT_TRUE(Text.contains(QStringLiteral("Home / Creek  [30"))) << Text.toStdString();
        EXPECT_EQ(int(Text.count(QStringLiteral("Grower's Mix"))), 1) << "the product of both paddocks prints once";
        EXPECT_TRUE(Text.contains(QStringLiteral("Recommendation #:")));
    }
    EXPECT_FALSE(GetConfigBoolean(clUser, QStringLiteral("RepPdkRexConatctInfo"), true)) << "the last options are kept";
    EXPECT_TRUE(GetConfigBoolean(clUser, QStringLiteral("RepPdkRexChemTargets"), false));

    TTestScript none;
    const int before = Previews;
    ShowRecommendationReportOptions(0);
    none.Verify();
    EXPECT_EQ(Previews, before) << "no job, no dialog and no report";
}

// From the diary: every recommendation within the span, each job on a page of its own when asked; a
// span without recommendations gives an empty preview.
TEST_F(RecommendationReport, AllRecommendationsBetweenDatesFromTheDiary)
{
    RecommendMix();
    PostFertiliser(RecDay + 5, {23}, "rbRecommendation");
    PostFertiliser(RecDay + 40, {23}, "rbRecommendation");
    struct Case {
        TDateTime from, to;
        bool pageBreak;
        int jobs, pages;
    };
    for (const Case c : {Case{RecDay, RecDay + 10, true, 2, 2}, Case{RecDay, RecDay + 10, false, 2, 1}, Case{RecDay + 50, RecDay + 60, false, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.jobs) + (c.pageBreak ? " jobs, a page each" : " jobs"));
        TPadViewForm* view = Diary(RecDay);
        ASSERT_NE(view, nullptr);
        Pages.clear();
        Text.clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("Rep_Pick2Dates")).Do([&](TForm& f) {
            auto& form = static_cast<TRep_Pick2Dates&>(f);
            form.DatePanel1->SetFromDate(c.from);
            form.DatePanel1->SetToDate(c.to);
            form.PageBreak->SetChecked(c.pageBreak);
            form.btDoIt->Click();
        });
        view->AllRecommendationsBetweenDates1->trigger();
        script.Verify();
        EXPECT_EQ(int(Text.count(QStringLiteral("Recommendation #:"))), c.jobs) << Text.toStdString();
        EXPECT_EQ(int(Pages.size()), c.pages);
        EXPECT_EQ(int(Text.count(QStringLiteral("Paddock Recommendations - Season"))), c.jobs > 0 ? 1 : 0) << "the title heads the first job only";
        delete view;
        delete Main;
        Main = nullptr;
    }
}

} // namespace
