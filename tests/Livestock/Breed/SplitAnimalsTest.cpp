// Splits and joins of mobs with individually recorded animals: a split goes on to the animal page where
// each destination line takes its tagged animals; a join finishes on its own page and takes every
// tagged animal of its sources; each animal's move and job row go with the job.

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/SplitsFrm.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "tests/Livestock/Breed/BreedDriving.h"
#include "tests/Livestock/Entry/AnimalPageDriving.h"
#include "tests/Support/FaultInjection.h"

#include <QScopeGuard>
#include <QTest>

using namespace AnimalPageDriving;
using namespace GridDriving;

namespace {

class SplitAnimals : public BreedPageFixture {
protected:
    void SetUp() override
    {
        BreedPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        Purchase(Ewes, Creek, 20, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 10, Day(2024, 3, 1));
        Purchase(Lambs, Hill, 5, Day(2024, 3, 1));
        // Six of the ewes carry tags (A01 to A06), two of the lambs (L01, L02).
        int id = 0;
        const auto tag = [&](const QString& visualID, int mob, int pdk) {
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, "
                                      ":VisualID, 'F', 0, -99, -99)"),
                       {{"AnimalID", ++id}, {"VisualID", visualID}});
            InsertAnimalMove(id, -1, 100 + id, -1, Day(2024, 3, 1), -99, -99, mob, pdk);
        };
        for (int n = 1; n <= 6; ++n)
            tag(QStringLiteral("A%1").arg(n, 2, 10, QLatin1Char('0')), Ewes, Creek);
        for (int n = 1; n <= 2; ++n)
            tag(QStringLiteral("L%1").arg(n, 2, 10, QLatin1Char('0')), Lambs, Hill);
        ValidateLivestockDiary(false, false, false, 0);
        ProgramOptions.IndividualAnimalsInUse = true;
        ProgramOptions.SA_PastoralMode = false;
        Dialogs.Shown.clear();
    }
    static TSplitsForm* Page() { return WizardForm ? dynamic_cast<TSplitsForm*>(WizardForm->CurrentForm.data()) : nullptr; }
    static TfmSelectAnimal* AnimalPage() { return WizardForm ? dynamic_cast<TfmSelectAnimal*>(WizardForm->CurrentForm.data()) : nullptr; }
    // The ewes split into hoggets 8 and lambs 4 in Creek, then Next to the animal page.
    static TfmSelectAnimal* ToAnimalPage(TForm& wizard, TTestScript& script)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Split and Join Mobs"), QStringLiteral("12/03/2024"));
        EXPECT_NE(Page(), nullptr);
        if (!Page())
            return nullptr;
        TickMob(Page()->MO, Ewes);
        PickExistingMob(script, Page()->btnAddLine, QStringLiteral("HOG20"));
        TypeCell(Page()->grdSplits, TSplitsForm::ColTally, 1, QStringLiteral("8"));
        PickExistingMob(script, Page()->btnAddLine, QStringLiteral("LAM21"));
        TypeCell(Page()->grdSplits, TSplitsForm::ColTally, 2, QStringLiteral("4"));
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "a split's animals follow";
        EXPECT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        EXPECT_NE(AnimalPage(), nullptr) << "the animal page after the split";
        return AnimalPage();
    }
    // Each tagged animal's move of the split job (From and To sides) and where it stands.
    QStringList SplitMoves()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, m.FromMobID, m.FromPdkID, m.ToMobID, m.ToPdkID FROM SA_StkdPdks AS m INNER JOIN SA_AllAnimals AS a ON "
                                   "a.AnimalID = m.AnimalID WHERE m.OperationID = 1176 ORDER BY a.VisualID"));
    }
    QStringList Whereabouts() { return Rows(QStringLiteral("SELECT VisualID, MobID, PdkID FROM SA_AllAnimals ORDER BY VisualID")); }
    QString At(const char* vid, int mob, int pdk) { return QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(vid)).arg(mob).arg(pdk); }
};

} // namespace

// Ewes of 20 (6 tagged) split into hoggets 8 and lambs 4: the page lists both lines; five tagged ewes on
// the line of 4 leave -1 and Finish off; three for the hoggets and one for the lambs move with the
// split, two stay.
TEST_F(SplitAnimals, ASplitsLinesTakeThePickedAnimals)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        TfmSelectAnimal* page = ToAnimalPage(wizard, script);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->lblTop->Caption(), QStringLiteral("Select a Split and Join Stock Class, and then select the animals from mob EWE19."));
        EXPECT_EQ(GridCounts(page->grdAdjustment, 1), (QStringList{QStringLiteral("HOG20 8/0/8"), QStringLiteral("LAM21 4/0/4")}));
        PickAnimals(page, page->grdAdjustment, QStringLiteral("LAM21"),
                    {QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04"), QStringLiteral("A05"), QStringLiteral("A06")});
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "five animals on a line of four";
        for (const char* vid : {"A02", "A03", "A05", "A06"})
            UnpickAnimal(page, QString::fromLatin1(vid));
        PickAnimals(page, page->grdAdjustment, QStringLiteral("HOG20"), {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03")});
        EXPECT_EQ(GridCounts(page->grdAdjustment, 1), (QStringList{QStringLiteral("HOG20 8/3/5"), QStringLiteral("LAM21 4/1/3")}));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    EXPECT_TRUE(RunWizard(script));
    EXPECT_EQ(Rows(QStringLiteral("SELECT GoneToMobID, Tally FROM LS_Splits ORDER BY GoneToMobID")),
              (QStringList{QStringLiteral("%1|8").arg(Hoggets), QStringLiteral("%1|4").arg(Lambs)}));
    EXPECT_EQ(SplitMoves(), (QStringList{QStringLiteral("A01|%1|%2|%3|%2").arg(Ewes).arg(Creek).arg(Hoggets), QStringLiteral("A02|%1|%2|%3|%2").arg(Ewes).arg(Creek).arg(Hoggets),
                                         QStringLiteral("A03|%1|%2|%3|%2").arg(Ewes).arg(Creek).arg(Hoggets), QStringLiteral("A04|%1|%2|%3|%2").arg(Ewes).arg(Creek).arg(Lambs)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1176")), 4);
    EXPECT_EQ(Whereabouts(), (QStringList{At("A01", Hoggets, Creek), At("A02", Hoggets, Creek), At("A03", Hoggets, Creek), At("A04", Lambs, Creek),
                                          At("A05", Ewes, Creek), At("A06", Ewes, Creek), At("L01", Lambs, Hill), At("L02", Lambs, Hill)}));
}

// A join of the ewes (20) and the lambs (5) into the hoggets finishes on its own page: every tagged
// animal of both sources goes to the hoggets in the line's paddock.
TEST_F(SplitAnimals, AJoinTakesEveryAnimalOfItsSources)
{
    TTestScript script;
    int destination = 0;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Split and Join Mobs"), QStringLiteral("12/03/2024"));
        TSplitsForm* page = Page();
        ASSERT_NE(page, nullptr);
        TickMob(page->MO, Ewes);
        TickMob(page->MO, Lambs);
        PickExistingMob(script, page->btnAddLine, QStringLiteral("HOG20"));
        ASSERT_EQ(page->Lines.size(), 1u);
        EXPECT_EQ(page->Lines[0].Tally, 25);
        destination = page->Lines[0].DestinationPdkID;
        EXPECT_FALSE(Button(wizard, "Next")->isEnabled()) << "a join has no animal page";
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    EXPECT_TRUE(RunWizard(script));
    QStringList expected;
    for (const char* vid : {"A01", "A02", "A03", "A04", "A05", "A06", "L01", "L02"})
        expected << At(vid, Hoggets, destination);
    EXPECT_EQ(Whereabouts(), expected);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1176")), 8);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE OperationID = 1176 AND FromMobID = %1 AND FromPdkID = %2").arg(Lambs).arg(Hill)), 2);
}

// A failure at the second animal's move or job row, answered Abort or Ignore: nothing of the split is
// kept (its rows, the chain, the animals) and the wizard stays on the animal page.
TEST_F(SplitAnimals, AFailureAtAnAnimalOfTheSplitLeavesNothing)
{
    const QStringList chain = Chain(true);
    const QStringList before = Whereabouts();
    struct Case {
        const char* Table;
        TModalResult Answer;
    };
    for (const Case c : {Case{"SA_StkdPdks", mrAbort}, Case{"SA_StkdPdks", mrIgnore}, Case{"SA_Jobs", mrAbort}, Case{"SA_Jobs", mrIgnore}}) {
        SCOPED_TRACE(std::string(c.Table) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, 2);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TfmSelectAnimal* page = ToAnimalPage(wizard, script);
            ASSERT_NE(page, nullptr);
            PickAnimals(page, page->grdAdjustment, QStringLiteral("HOG20"), {QStringLiteral("A01"), QStringLiteral("A02")});
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(AnimalPage(), page) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        EXPECT_FALSE(RunWizard(script));
        EXPECT_GE(fault->Counted(), 2);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Splits")), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE JobNo > 0")), 0);
        EXPECT_EQ(Chain(true), chain);
        EXPECT_EQ(Whereabouts(), before);
    }
}

// An edited split's animals: its own come back on the lines their moves took them to (A01 to A03 with
// the hoggets, A04 with the lambs), the others wait for a line; with A03 taken off and A05 given to the
// lambs, the post leaves A03 in the ewes' paddock and each split animal one move of the job.
TEST_F(SplitAnimals, AnEditedSplitKeepsItsAnimalsOnTheirLines)
{
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TfmSelectAnimal* page = ToAnimalPage(wizard, script);
            ASSERT_NE(page, nullptr);
            PickAnimals(page, page->grdAdjustment, QStringLiteral("HOG20"), {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03")});
            PickAnimals(page, page->grdAdjustment, QStringLiteral("LAM21"), {QStringLiteral("A04")});
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        EXPECT_TRUE(RunWizard(script));
    }
    const QStringList key = Rows(QStringLiteral("SELECT JobNo, [Sequence] FROM SA_StkdPdks WHERE OperationID = 1176"));
    ASSERT_FALSE(key.isEmpty());
    glsWizardData.Reset();
    glsWizardData.ActivityID = 1176;
    glsWizardData.IsEdit = true;
    glsWizardData.JobNo = key.first().section(QLatin1Char('|'), 0, 0).toInt();
    glsWizardData.Sequence = key.first().section(QLatin1Char('|'), 1, 1).toInt();
    glsWizardData.SetTheDate(Day(2024, 3, 12));
    const auto clear = qScopeGuard([] {
        FreeAnimalSelectionLists();
        glsWizardData.Reset();
    });
    TMobObj ewes;
    ewes.MobID = Ewes;
    ewes.PdkID = Creek;
    ewes.Tally = 20;
    ewes.MobCode = QStringLiteral("EWE19");
    ewes.Pdk = QStringLiteral("Creek");
    PrepareSplitAnimals({&ewes}, {{QStringLiteral("HOG20"), Hoggets, Creek, 8}, {QStringLiteral("LAM21"), Lambs, Creek, 4}});
    QStringList lines;
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        lines << QStringLiteral("%1|%2|%3").arg(a->VisualID).arg(a->ToMobID).arg(a->ToPdkID);
    }
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("A01|%1|%2").arg(Hoggets).arg(Creek), QStringLiteral("A02|%1|%2").arg(Hoggets).arg(Creek),
                                  QStringLiteral("A03|%1|%2").arg(Hoggets).arg(Creek), QStringLiteral("A04|%1|%2").arg(Lambs).arg(Creek), "A05|-1|-1", "A06|-1|-1"}));
    EXPECT_EQ(SplitSource().AvailableUnidentified, 14);
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        if (a->VisualID == QLatin1String("A03"))
            a->ToMobID = a->ToPdkID = -1;
        if (a->VisualID == QLatin1String("A05")) {
            a->ToMobID = Lambs;
            a->ToPdkID = Creek;
        }
    }
    PostSplitAnimals();
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, m.ToMobID, COUNT(*) FROM SA_StkdPdks AS m INNER JOIN SA_AllAnimals AS a ON a.AnimalID = m.AnimalID WHERE "
                                  "m.OperationID = 1176 GROUP BY a.VisualID, m.ToMobID ORDER BY a.VisualID")),
              (QStringList{QStringLiteral("A01|%1|1").arg(Hoggets), QStringLiteral("A02|%1|1").arg(Hoggets), QStringLiteral("A04|%1|1").arg(Lambs),
                           QStringLiteral("A05|%1|1").arg(Lambs)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1176")), 4);
    EXPECT_EQ(Whereabouts(), (QStringList{At("A01", Hoggets, Creek), At("A02", Hoggets, Creek), At("A03", Ewes, Creek), At("A04", Lambs, Creek),
                                          At("A05", Lambs, Creek), At("A06", Ewes, Creek), At("L01", Lambs, Hill), At("L02", Lambs, Hill)}));
}
