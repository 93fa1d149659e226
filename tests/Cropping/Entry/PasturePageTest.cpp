// The pasture monitoring page: the site number an assessment starts with, one record per area with the
// paddock's size, the species rows saved once for the job, the diary flag of the day, and a page left
// without its assessment.

#include "Cropping/Entry/PastureMonitoring.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

// Ryegrass and clover as pasture species.
class PastureRoad : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 901, 'Ryegrass', 2)"));
        Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 902, 'Clover', 2)"));
        // The pasture feature offers the operation.
        ProgramOptions.Pasture = true;
        SetOperationsAndActivities();
    }
    void TearDown() override
    {
        ProgramOptions.Pasture = false;
        PadWizardFixture::TearDown();
    }
    // Earlier assessments of the paddock on the day of the job.
    void SitesOnTheDay(int pdk, const QStringList& sites)
    {
        for (const QString& site : sites)
            Exec(QStringLiteral("INSERT INTO PastureRecs (ClientID, JobNo, PdkID, TheDate, [Year], Site) VALUES (1, 5, %1, #3/12/2005#, '2005', '%2')")
                     .arg(pdk)
                     .arg(site));
    }
    static TPastureMonitoringForm* Page()
    {
        return WizardForm ? dynamic_cast<TPastureMonitoringForm*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    // The wizard from its first page over the area page to the pasture page.
    void ToPasturePage(TForm& wizard)
    {
        ChooseOperation(wizard, QStringLiteral("Pasture Monitoring"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        PassAreaPage(wizard);
        ASSERT_NE(Page(), nullptr) << "the pasture page follows the area page";
    }
    static void AddSpecies(TPastureMonitoringForm* page, int species, double result)
    {
        page->NewRecs->Append();
        page->NewRecs->FieldByName("SpeciesID")->SetAsInteger(species);
        page->NewRecs->FieldByName("Result")->SetAsFloat(result);
        page->NewRecs->Post();
    }
    static QString Site(TPastureMonitoringForm* page) { return page->tbPastureQuality->FieldByName("Site")->AsString(); }
};

// One paddock takes the next site of its day (after 9 and 10 comes 11, not a second 10); several
// paddocks share site 1.
TEST_F(PastureRoad, TheSiteFollowsTheSitesOfTheDay)
{
    struct Case {
        const char* name;
        std::vector<int> paddocks;
        QStringList earlier;
        const char* site;
    };
    for (const Case& c : {Case{"none yet", {21}, {}, "1"}, Case{"sites 1 and 2", {21}, {"1", "2"}, "3"}, Case{"sites 9 and 10", {21}, {"9", "10"}, "11"},
                          Case{"two paddocks", {21, 22}, {"1", "2"}, "1"}}) {
        Exec(QStringLiteral("DELETE FROM PastureRecs"));
        SitesOnTheDay(21, c.earlier);
        AreaPaddocks = c.paddocks;
        QString site;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPasturePage(wizard);
            if (TPastureMonitoringForm* page = Page())
                site = Site(page);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime date = EncodeDate(2005, 3, 1);
        ShowPadWizard(date, QStringLiteral("2005"), -999);
        EXPECT_EQ(site, QString::fromLatin1(c.site)) << c.name;
    }
}

// Over Creek and Flat: a record for each with its paddock's size, the same site and figures, and the
// species rows once under the job, so the job's records each show them once.
TEST_F(PastureRoad, EachAreaGetsTheAssessmentAndTheJobItsSpeciesOnce)
{
    Exec(QStringLiteral("UPDATE PdkStats SET AArea = 8 WHERE PdkID = 22"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPasturePage(wizard);
        TPastureMonitoringForm* page = Page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Site(page), QStringLiteral("1"));
        page->edTdm->SetText(QStringLiteral("1500"));
        page->edPGR->SetText(QStringLiteral("35"));
        page->edCp->SetText(QStringLiteral("18"));
        AddSpecies(page, 901, 70);
        AddSpecies(page, 902, 30);
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Site, Tdm, PGR, Cp, Area, CropCode, [Year] FROM PastureRecs ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|1|1500|35|18|30|#|2005"), QStringLiteral("22|1|1500|35|18|10|#|2005")}))
        << "the paddock's size, not its worked area";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PastureRecs.PdkID, PastureRecsDet.SpeciesID, PastureRecsDet.Result FROM PastureRecs INNER JOIN PastureRecsDet ON "
                                  "PastureRecs.JobNo = PastureRecsDet.JobNo ORDER BY PastureRecs.PdkID, PastureRecsDet.SpeciesID")),
              (QStringList{QStringLiteral("21|901|70"), QStringLiteral("21|902|30"), QStringLiteral("22|901|70"), QStringLiteral("22|902|30")}))
        << "each area shows the job's species once";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PA_Diary WHERE TheDate = #3/12/2005# AND PastureRecs <> 0")).toInt(), 1);
}

// An assessment without species is saved; going back and coming again starts a fresh assessment.
TEST_F(PastureRoad, ComingBackStartsAFreshAssessment)
{
    AreaPaddocks = {21};
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPasturePage(wizard);
        TPastureMonitoringForm* page = Page();
        ASSERT_NE(page, nullptr);
        page->edTdm->SetText(QStringLiteral("900"));
        page->tbPastureQuality->Post();
        SitesOnTheDay(21, {"1"});
        FindControl<TBitBtn>(&wizard, QStringLiteral("Previous"))->Click();
        Next(wizard);
        page = Page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Site(page), QStringLiteral("2")) << "a fresh site";
        EXPECT_TRUE(page->tbPastureQuality->FieldByName("Tdm")->IsNull()) << "the earlier figures are gone";
        EXPECT_EQ(page->tbPastureQuality->RecordCount(), 1);
        page->edTdm->SetText(QStringLiteral("1200"));
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Site, Tdm FROM PastureRecs WHERE JobNo <> 5")), QStringList{QStringLiteral("21|2|1200")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PastureRecsDet")).toInt(), 0);
}

TEST_F(PastureRoad, FinishWithoutAnAssessmentIsRefused)
{
    AreaPaddocks = {21};
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPasturePage(wizard);
        TPastureMonitoringForm* page = Page();
        ASSERT_NE(page, nullptr);
        page->tbPastureQuality->Delete();
        try {
            Finish(wizard);
            ADD_FAILURE() << "Finish went through";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Please enter some Pasture Quality Data"));
        }
        EXPECT_EQ(Page(), page) << "the wizard stays on the page";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TDateTime date = EncodeDate(2005, 3, 1);
    ShowPadWizard(date, QStringLiteral("2005"), -999);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PastureRecs")).toInt(), 0);
}

} // namespace
