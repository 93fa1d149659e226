// The project of a job on the program's road: the wizard links the job it posts to the project chosen
// on its first page, and the diary's "Assign Project for Job..." changes or removes that link.

#include "Cropping/Entry/PadView.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Cropping/View/ProjectAssign.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"

#include <QScopeGuard>

namespace {

// The fixture turns the projects feature on and gives the wizard and the diary two projects to
// offer. The test creates the main form and stores it in Main, which the fixture then owns:
// TearDown deletes it even when a failed ASSERT leaves the test early.
class ProjectRoad : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // ProgramFlags is global, so the copy is taken before the flag changes and TearDown puts
        // it back; otherwise the feature would stay on for later tests in the same process.
        SavedFlags = ProgramFlags;
        ProgramFlags.ProjectsFeatureFlag = true;
        // Dam is project 3 and Fence is 4, the numbers that the expected link texts end in.
        Exec(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, IsCurrent) VALUES (1, 3, 'Dam', True)"));
        Exec(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, IsCurrent) VALUES (1, 4, 'Fence', True)"));
    }
    void TearDown() override
    {
        // The diary form goes before the main form, and the base's teardown comes last. Main is
        // still null if the test stopped before creating it, and deleting null does nothing.
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete Main;
        Main = nullptr;
        ProgramFlags = SavedFlags;
        DiaryActionsFixture::TearDown();
    }
    // Gives one "job|project" entry per link in job order, so job 5 on Fence reads "5|4". An empty
    // text means that no job is linked at all.
    std::string Links() { return Rows(QStringLiteral("SELECT JobNo, ProjectID FROM ProjectJobs ORDER BY JobNo")).join(QLatin1Char(',')).toStdString(); }

    TProgramFlags SavedFlags;
    TScafoldForm* Main = nullptr;
};

TEST_F(ProjectRoad, WizardLinksTheJobAndTheDiaryChangesIt)
{
    const TDateTime day = EncodeDate(2005, 3, 12);
    AreaPaddocks = {21};
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
            OnlyThePrimaryPage(wizard, QStringLiteral("Fertiliser Applications"));
            SetDate(wizard, day, "rbActual");
            auto* projects = FindControl<TListBox>(&wizard, QStringLiteral("lbProjects"));
            ASSERT_EQ(projects->Items().Count(), 2);
            // The project is looked up by name, so the order of the list does not matter. It has
            // to be chosen before the area page, while the first page is still showing.
            projects->SetItemIndex(projects->Items().IndexOf(QStringLiteral("Fence")));
            PassAreaPage(wizard);
            EnterFertiliser(501, 100);
            Finish(wizard);
            // Cancel follows Finish, and the job and its link are still expected below.
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        TDateTime shown = day;
        ShowPadWizard(shown, QStringLiteral("2005"), -999);
    }
    // Without any posted record MAX is Null, which reads as 0, and the next check stops the test.
    const int job = Scalar(QStringLiteral("SELECT MAX(JobNo) FROM FertRecs")).toInt();
    ASSERT_GT(job, 0);
    EXPECT_EQ(Links(), QStringLiteral("%1|4").arg(job).toStdString()) << "the wizard's project";

    Main = new TScafoldForm;
    Main->SetProgramOptions(true);
    Main->resize(1100, 700);
    auto* f7 = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
    ASSERT_NE(f7, nullptr);
    f7->SetEnabled(true);
    f7->trigger();
    TPadViewForm* view = PadViewForm();
    ASSERT_NE(view, nullptr);
    view->GotoDate(day);
    view->RecList->SetRow(1);
    // The date and the row are set first, so that the commands are updated for the selected
    // record. The checks below make sure that this row is the wizard's job before its link is
    // changed.
    view->UpdateDiaryCommands();
    ASSERT_NE(view->GetSelectedGridRowInfo(), nullptr);
    ASSERT_EQ(view->GetSelectedGridRowInfo()->JobNo, job);
    ASSERT_TRUE(view->AssignProjectforJob1->Visible());

    TTestScript script;
    script.ExpectForm(QStringLiteral("fmAssignProject"))
        .Do([](TForm& f) {
            auto& form = dynamic_cast<TfmAssignProject&>(f);
            EXPECT_EQ(form.pnlTitle->Caption(), QStringLiteral("Fence"));
            form.lb->SetItemIndex(form.lb->Items().IndexOf(QStringLiteral("Dam")));
        })
        .Click(QStringLiteral("btnOk"));
    view->AssignProjectforJob1->trigger();
    EXPECT_EQ(Links(), QStringLiteral("%1|3").arg(job).toStdString());
    // The second dialog is announced only after the first has moved the link from 4 to 3, so
    // "btnNone" here removes the link to Dam.
    script.ExpectForm(QStringLiteral("fmAssignProject")).Click(QStringLiteral("btnNone"));
    view->AssignProjectforJob1->trigger();
    EXPECT_EQ(Links(), "");
}

} // namespace
