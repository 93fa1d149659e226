// A new paddock-season record and the project of a job, on the databases a fresh install builds.

#include "Cropping/View/PdkYearSetupNew.h"
#include "Cropping/View/ProjectAssign.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

class PdkYearSetupNew : public PadWizardFixture {
protected:
    std::string Joined(const QString& sql) { return Rows(sql).join(QLatin1Char(',')).toStdString(); }
};

// A season the paddock already has is refused with the paddock's text and the season, and the dialog
// stays; another season is created with every total 0 and widens the dataset's season range.
TEST_F(PdkYearSetupNew, ExistingSeasonRefusedNewSeasonCreated)
{
    Exec(QStringLiteral("UPDATE Formulae SET Year1 = '2004', Year2 = '2006'"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkYearSetupNewForm"))
        .Do([](TForm& f) {
            auto& form = dynamic_cast<TPdkYearSetupNewForm&>(f);
            EXPECT_EQ(form.cbFarmPdk->Text(), QStringLiteral("Home : Flat")) << "the paddock passed in";
            EXPECT_EQ(form.Season->Position(), 2005);
            form.Season->SetPosition(2006);
            ClickFormButton(f, "OK");
            EXPECT_EQ(f.ModalResult(), mrNone) << "the dialog stays";
            form.Season->SetPosition(2011);
        })
        .Click(QStringLiteral("OK"));
    script.ExpectMessage(QStringLiteral("Paddock/Season \"Home : Flat - 2006\" already exists\n\nPlease specify another Paddock/Season before proceeding.")).Answer(mrOk);
    int farm = 1, pdk = 22;
    QString season = QStringLiteral("2005");
    ASSERT_TRUE(ShowPdkYearSetupNew(farm, pdk, season));
    EXPECT_EQ(farm, 1);
    EXPECT_EQ(pdk, 22);
    EXPECT_EQ(season, QStringLiteral("2011"));
    EXPECT_EQ(Joined(QStringLiteral("SELECT [Year] FROM FPYStats WHERE PdkID = 22 ORDER BY [Year]")), "2004,2005,2006,2011");
    EXPECT_EQ(Joined(QStringLiteral("SELECT ClientID, Seed, Income, Total, Net, InsCst FROM FPYStats WHERE PdkID = 22 AND [Year] = '2011'")), "1|0|0|0|0|0");
    EXPECT_EQ(Joined(QStringLiteral("SELECT Year1, Year2 FROM Formulae")), "2004|2011");
}

// Without any paddock nothing can be created: the message says so and no row is written.
TEST_F(PdkYearSetupNew, NoPaddockNoRecord)
{
    Exec(QStringLiteral("DELETE FROM PdkStats"));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Please configure at least one Paddock/Season via the Configuration menu before proceeding.")).Answer(mrOk);
    int farm = 0, pdk = 0;
    QString season = QStringLiteral("not a year");
    EXPECT_FALSE(ShowPdkYearSetupNew(farm, pdk, season));
    EXPECT_EQ(season, QStringLiteral("not a year"));
    EXPECT_EQ(Joined(QStringLiteral("SELECT COUNT(*) FROM FPYStats")), "6");
}

class JobProjects : public PdkYearSetupNew {
protected:
    void SetUp() override
    {
        PdkYearSetupNew::SetUp();
        if (HasFatalFailure())
            return;
        for (const auto& [id, name, current] : {std::tuple{3, "Dam", true}, std::tuple{4, "Fence", true}, std::tuple{5, "Old shed", false}})
            Exec(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, IsCurrent) VALUES (1, %1, '%2', %3)")
                     .arg(id)
                     .arg(QString::fromLatin1(name), current ? QStringLiteral("True") : QStringLiteral("False")));
    }
};

// A second project for a job changes its link (same key); clearing one job's link leaves the other
// jobs of that project linked.
TEST_F(JobProjects, ProjectLinkPerJob)
{
    SaveProjectJob(3, 101);
    SaveProjectJob(3, 102);
    const QString key = Scalar(QStringLiteral("SELECT ProjectJobID FROM ProjectJobs WHERE JobNo = 101")).toString();
    SaveProjectJob(4, 101);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ProjectJobID FROM ProjectJobs WHERE JobNo = 101")).toString(), key);
    EXPECT_EQ(Joined(QStringLiteral("SELECT JobNo, ProjectID FROM ProjectJobs ORDER BY JobNo")), "101|4,102|3");
    ClearProjectJob(101);
    EXPECT_EQ(Joined(QStringLiteral("SELECT JobNo, ProjectID FROM ProjectJobs ORDER BY JobNo")), "102|3");
}

// The dialog opens on the job's project with its name as the title; OK with another project chosen
// links that one, "&None" unlinks this job only, and a job without a project opens with none chosen
// and OK writes nothing. A job number below 1 opens nothing.
TEST_F(JobProjects, AssignDialogLinksAndUnlinks)
{
    SaveProjectJob(3, 101);
    SaveProjectJob(3, 102);
    struct Case {
        int JobNo;
        const char* Title;      // as the dialog opens
        const char* Choose;     // the project chosen, empty for none
        const char* Button;
        const char* Links;
    };
    const Case cases[] = {
        {101, "Dam", "Fence", "btnOk", "101|4,102|3"},
        {101, "Fence", "", "btnNone", "102|3"},
        {103, "Please select a Project", "", "btnOk", "102|3"},
        {103, "Please select a Project", "Old shed", "btnCancel", "102|3"},
    };
    for (const Case& c : cases) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmAssignProject"))
            .Do([&](TForm& f) {
                auto& form = dynamic_cast<TfmAssignProject&>(f);
                EXPECT_EQ(form.pnlTitle->Caption().toStdString(), c.Title);
                EXPECT_EQ(form.lb->Items().Count(), 3) << "every project, current or not";
                if (*c.Choose) {
                    form.lb->SetItemIndex(form.lb->Items().IndexOf(QString::fromLatin1(c.Choose)));
                    form.lbClick();
                    EXPECT_EQ(form.pnlTitle->Caption().toStdString(), c.Choose);
                }
            })
            .Click(QString::fromLatin1(c.Button));
        ShowAssignProject(c.JobNo);
        EXPECT_EQ(Joined(QStringLiteral("SELECT JobNo, ProjectID FROM ProjectJobs ORDER BY JobNo")), c.Links) << c.JobNo << ' ' << c.Button;
    }
    ShowAssignProject(0);
}

} // namespace
