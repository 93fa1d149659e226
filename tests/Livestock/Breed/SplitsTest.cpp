// Splitting and joining mobs through the wizard as a person does it: the sources ticked in the outline,
// the destination mobs picked in the mob dialog and their numbers typed into the grid, Finish; the head
// moved out of the sources into the destinations with the moves and split rows; a join taking the
// whole sources; the split rule's message; failures at each row leaving nothing of the job.

#include "Livestock/Wizard/SplitsFrm.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "tests/Livestock/Breed/BreedDriving.h"
#include "tests/Support/FaultInjection.h"

#include <QScopeGuard>
#include <QTest>

using namespace GridDriving;

namespace {

class Splits : public BreedPageFixture {
protected:
    void Stock(int ewes, int hoggets, int lambs)
    {
        Purchase(Ewes, Creek, ewes, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, hoggets, Day(2024, 3, 1));
        Purchase(Lambs, Hill, lambs, Day(2024, 3, 1));
        ValidateLivestockDiary(false, false, false, 0);
        Dialogs.Shown.clear();
    }
    static TSplitsForm* Page() { return WizardForm ? dynamic_cast<TSplitsForm*>(WizardForm->CurrentForm.data()) : nullptr; }
    static void ToPage(TForm& wizard)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Split and Join Mobs"), QStringLiteral("12/03/2024"));
        ASSERT_NE(Page(), nullptr) << "the splits page follows";
    }
    static void TickMob(int mobID) { BreedPageFixture::TickMob(Page()->MO, mobID); }
    static void TypeLineNumber(int row, int value) { TypeCell(Page()->grdSplits, TSplitsForm::ColTally, row, QString::number(value)); }
    static void AddDestination(TTestScript& script, const QString& code) { PickExistingMob(script, Page()->btnAddLine, code); }
    QStringList Standing()
    {
        return Rows(QStringLiteral("SELECT MobID, PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND Tally <> 0 ORDER BY MobID, PdkID"));
    }
    void TearDown() override
    {
        delete LSDiaryForm();
        delete MainWindow;
        BreedPageFixture::TearDown();
    }
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// The ewes of 100 split into 40 hoggets and 35 lambs in the same paddock: 25 ewes stay, two split rows
// carry the source's 100, two moves.
TEST_F(Splits, AMobOfOneHundredSplitIntoFortyAndThirtyFive)
{
    Stock(100, 10, 10);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TSplitsForm* page = Page();
        TickMob(Ewes);
        EXPECT_EQ(page->lblSourceTotal->Caption(), QStringLiteral("Total to be split from original tally [100]"));
        AddDestination(script, QStringLiteral("HOG20"));
        TypeLineNumber(1, 40);
        AddDestination(script, QStringLiteral("LAM21"));
        TypeLineNumber(2, 35);
        EXPECT_EQ(page->lblTotalMobs->Caption(), QStringLiteral("Total Mobs: 2"));
        EXPECT_EQ(page->lblDestinationTotal->Caption(), QStringLiteral("75"));
        TypeLineNumber(2, 65);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "105 out of 100";
        TypeLineNumber(2, 35);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    EXPECT_TRUE(RunWizard(script));
    EXPECT_EQ(Standing(), (QStringList{QStringLiteral("%1|%2|25").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|40").arg(Hoggets).arg(Creek),
                                       QStringLiteral("%1|%2|10").arg(Hoggets).arg(Flat), QStringLiteral("%1|%2|35").arg(Lambs).arg(Creek),
                                       QStringLiteral("%1|%2|10").arg(Lambs).arg(Hill)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, GoneToMobID, GoneToPdkID, Tally, CurrentMobTally FROM LS_Splits ORDER BY GoneToMobID")),
              (QStringList{QStringLiteral("%1|%2|%3|%2|40|100").arg(Ewes).arg(Creek).arg(Hoggets), QStringLiteral("%1|%2|%3|%2|35|100").arg(Ewes).arg(Creek).arg(Lambs)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, FromPdkID, ToPdkID, Tally FROM LS_Moves ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|%2|%2|40").arg(Hoggets).arg(Creek), QStringLiteral("%1|%2|%2|35").arg(Lambs).arg(Creek)}));
}

// A join of 30 ewes and 50 hoggets into the lambs: the line takes the whole 80 and finishes; a second
// destination mob is refused while two sources are ticked.
TEST_F(Splits, AJoinTakesTheWholeSources)
{
    Stock(30, 50, 5);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TSplitsForm* page = Page();
        TickMob(Ewes);
        TickMob(Hoggets);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no destination yet";
        AddDestination(script, QStringLiteral("LAM21"));
        ASSERT_EQ(page->Lines.size(), 1u);
        EXPECT_EQ(page->Lines[0].Tally, 80) << "a join takes the whole sources";
        AddDestination(script, QStringLiteral("EWE19"));
        EXPECT_EQ(page->Lines.size(), 1u) << "one destination for a join";
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("You cannot join several mobs into more than one mob")).Answer(mrOk);
    EXPECT_TRUE(RunWizard(script));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Tally, CurrentMobTally FROM LS_Splits ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|%2|30|30").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|50|50").arg(Hoggets).arg(Flat)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT SUM(Tally) FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Lambs)), 85);
}

// While Finish is greyed the page says what it still needs, step by step: a mob ticked, the mob they go
// into, and, for two mobs joined into one of them, that a join goes into a mob of its own; joined into
// another mob, the words go and Finish is offered.
TEST_F(Splits, AGreyedFinishSaysWhatThePageNeeds)
{
    Stock(30, 50, 5);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TSplitsForm* page = Page();
        const auto needs = [page] { return page->lblFinishNeeds->isVisible() ? page->lblFinishNeeds->Caption() : QString(); };
        EXPECT_EQ(needs(), QStringLiteral("Tick the mob to split, or the mobs to join."));
        TickMob(Ewes);
        TickMob(Hoggets);
        EXPECT_EQ(needs(), QStringLiteral("Add the mob the joined mobs go into."));
        AddDestination(script, QStringLiteral("EWE19"));
        ASSERT_EQ(page->Lines.size(), 1u);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the ewes joined into themselves";
        EXPECT_TRUE(needs().startsWith(QStringLiteral("Mobs are joined into a mob of their own: EWE19 is one of the mobs ticked."))) << needs().toStdString();
        Click(page->btnDeleteLine);
        AddDestination(script, QStringLiteral("LAM21"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        EXPECT_EQ(needs(), QString());
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QString()).Answer(mrYes).Always();
    RunWizard(script);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Splits")), 0);
}

// Ticking a second source while the lines name two destination mobs is refused and unticked.
TEST_F(Splits, OnlyOneMobSplitsIntoSeveral)
{
    Stock(100, 10, 10);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TickMob(Ewes);
        AddDestination(script, QStringLiteral("HOG20"));
        AddDestination(script, QStringLiteral("LAM21"));
        TickMob(Lambs);
        EXPECT_EQ(Page()->SelectedMobs.Count(), 1);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("You can only split one mob into several mobs")).Answer(mrOk);
    EXPECT_FALSE(RunWizard(script));
}

// The shares of sources over lines with numbers typed: mobs of 1 and 2 over lines of 2 and 1.
TEST(SplitShares, EachSourceGivesItsPartOfEachLine)
{
    EXPECT_EQ(SplitShares({1, 2}, {2, 1}), (std::vector<std::vector<int>>{{1, 0}, {1, 1}}));
    EXPECT_EQ(SplitShares({100}, {40, 35}), (std::vector<std::vector<int>>{{40, 35}}));
    EXPECT_EQ(SplitShares({30, 50}, {80}), (std::vector<std::vector<int>>{{30}, {50}}));
    EXPECT_EQ(SplitShares({0, 0}, {5}), (std::vector<std::vector<int>>{{0}, {0}}));
}

// A failure at each row the job writes, answered Abort or Ignore, leaves the chain as it was and no
// row of the job.
TEST_F(Splits, AFailureAtAnyRowLeavesNothing)
{
    Stock(100, 10, 10);
    const QStringList chain = Chain(true);
    struct Case {
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    for (const Case c : {Case{"LS_Splits", 1, mrAbort}, Case{"LS_Splits", 2, mrIgnore}, Case{"LS_Moves", 1, mrIgnore}, Case{"LS_Moves", 2, mrAbort}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            TickMob(Ewes);
            AddDestination(script, QStringLiteral("HOG20"));
            TypeLineNumber(1, 40);
            AddDestination(script, QStringLiteral("LAM21"));
            TypeLineNumber(2, 35);
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            EXPECT_NE(Page(), nullptr) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        EXPECT_FALSE(RunWizard(script));
        for (const char* table : {"LS_Splits", "LS_Moves", "JobNotes"})
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
        EXPECT_EQ(Chain(true), chain);
    }
}

// A saved split opened from the diary's Edit shows its source with the head it had and its two lines;
// Finish without a change keeps its rows; a failure at a row of the rewrite, answered Abort or Ignore,
// leaves the saved rows and the head where they stood; 50 lambs in place of 35 leaves 10 ewes.
TEST_F(Splits, ASavedSplitEditedFromTheDiary)
{
    Stock(100, 10, 10);
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    Dialogs.Shown.clear();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            TickMob(Ewes);
            AddDestination(script, QStringLiteral("HOG20"));
            TypeLineNumber(1, 40);
            AddDestination(script, QStringLiteral("LAM21"));
            TypeLineNumber(2, 35);
            FinishEdit(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_Splits"));
    auto jobRows = [&] {
        return Rows(QStringLiteral("SELECT JobNo, MobID, PdkID, GoneToMobID, GoneToPdkID, Tally, CurrentMobTally FROM LS_Splits ORDER BY GoneToMobID")) +
               Rows(QStringLiteral("SELECT JobNo, MobID, FromPdkID, ToPdkID, Tally FROM LS_Moves ORDER BY MobID")) + Standing();
    };
    const QStringList saved = jobRows();

    EditFromDiary(diary, job, [&](TForm& wizard) {
        TSplitsForm* page = Page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->SourceTotal, 100) << "the ewes as they stood before the split";
        ASSERT_EQ(page->Lines.size(), 2u);
        EXPECT_EQ(page->grdSplits->Cells(TSplitsForm::ColMobCode, 1), QStringLiteral("HOG20"));
        EXPECT_EQ(page->grdSplits->Cells(TSplitsForm::ColTally, 1), QStringLiteral("40"));
        EXPECT_EQ(page->grdSplits->Cells(TSplitsForm::ColTally, 2), QStringLiteral("35"));
        FinishEdit(wizard);
    });
    EXPECT_EQ(jobRows(), saved) << "nothing changed";

    EditWithFaults(diary, job, {TEditFault{"LS_Splits", TestSupport::TWriteKind::Insert, 2, mrAbort}, TEditFault{"LS_Moves", TestSupport::TWriteKind::Insert, 2, mrIgnore},
                                  TEditFault{"LS_Splits", TestSupport::TWriteKind::Delete, 1, mrAbort}},
                   [&](TForm& wizard) {
                       TypeLineNumber(2, 50);
                       FinishEdit(wizard);
                   },
                   jobRows, saved);

    EditFromDiary(diary, job, [&](TForm& wizard) {
        TypeLineNumber(2, 50);
        FinishEdit(wizard);
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, GoneToMobID, Tally, CurrentMobTally FROM LS_Splits ORDER BY GoneToMobID")),
              (QStringList{QStringLiteral("%1|%2|40|100").arg(job).arg(Hoggets), QStringLiteral("%1|%2|50|100").arg(job).arg(Lambs)}));
    EXPECT_EQ(Standing(), (QStringList{QStringLiteral("%1|%2|10").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|40").arg(Hoggets).arg(Creek),
                                       QStringLiteral("%1|%2|10").arg(Hoggets).arg(Flat), QStringLiteral("%1|%2|50").arg(Lambs).arg(Creek),
                                       QStringLiteral("%1|%2|10").arg(Lambs).arg(Hill)}));
}

// The destination paddocks offered: every current paddock of every farm and the yards; in the pastoral
// firm's mode only those of the farm chosen above the outline, following the farm.
TEST_F(Splits, TheDestinationPaddocksFollowTheFarmInThePastoralMode)
{
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 2, 'Ridge')"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, DseArea, IsCurrent) VALUES (1, 31, 2, 'Top', 5, 5, 5, True)"));
    Stock(100, 10, 10);
    const TProgramFlags savedFlags = ProgramFlags;
    const auto restore = qScopeGuard([&] { ProgramFlags = savedFlags; });
    for (const bool pastoral : {false, true}) {
        SCOPED_TRACE(pastoral ? "pastoral" : "standard");
        ProgramFlags.KelmCompanyFlag = pastoral;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            TSplitsForm* page = Page();
            const int home = page->cbFarm->Items().IndexOf(QStringLiteral("Home"));
            ASSERT_GE(home, 0);
            page->cbFarm->UserSelect(home);
            const QStringList all{QStringLiteral("Creek"), QStringLiteral("Flat"), QStringLiteral("Hill"), QStringLiteral("Top"), QStringLiteral("*Yards*")};
            QStringList shown = page->cbDestination->Items().ToQStringList();
            shown.sort();
            QStringList expected = pastoral ? QStringList{QStringLiteral("Creek"), QStringLiteral("Flat"), QStringLiteral("Hill"), QStringLiteral("*Yards*")} : all;
            expected.sort();
            EXPECT_EQ(shown, expected);
            if (pastoral) {
                page->cbFarm->UserSelect(page->cbFarm->Items().IndexOf(QStringLiteral("Ridge")));
                shown = page->cbDestination->Items().ToQStringList();
                shown.sort();
                EXPECT_EQ(shown, (QStringList{QStringLiteral("*Yards*"), QStringLiteral("Top")}));
            }
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        EXPECT_FALSE(RunWizard(script));
    }
}

// A saved split opened by a user without the livestock write right: "View Mode Only", the outline and
// the lines disabled, no Finish, and the job as it was.
TEST_F(Splits, ASavedSplitIsOnlyShownWithoutTheWriteRight)
{
    Stock(100, 10, 10);
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    Dialogs.Shown.clear();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            TickMob(Ewes);
            AddDestination(script, QStringLiteral("HOG20"));
            TypeLineNumber(1, 40);
            FinishEdit(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_Splits"));
    const QStringList saved = Rows(QStringLiteral("SELECT JobNo, MobID, GoneToMobID, Tally FROM LS_Splits")) + Standing();
    LivestockWriteRight = [] { return false; };
    EditFromDiary(diary, job, [&](TForm& wizard) {
        TSplitsForm* page = Page();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->stOnlyView->isVisibleTo(page));
        EXPECT_EQ(page->grdSplits->Cells(TSplitsForm::ColTally, 1), QStringLiteral("40")) << "the saved line shown";
        EXPECT_FALSE(page->grdSplits->isEnabled());
        EXPECT_FALSE(page->MO->isEnabled());
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled());
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, MobID, GoneToMobID, Tally FROM LS_Splits")) + Standing(), saved);
}

// In the pastoral firm's mode a single source is the new mob's template: a source of mixed years
// ("MX") has the mob dialog offer the years its class holds off the farm, and no mixed year.
TEST_F(Splits, APastoralSourceOfMixedYearsOffersTheYearsOfItsClass)
{
    Stock(100, 10, 10);
    Exec(QStringLiteral("UPDATE LS_MobsList SET YearBorn = 'MX' WHERE MobID = %1").arg(Ewes));
    Exec(QStringLiteral("UPDATE LS_MobsList SET YearBorn = '2020' WHERE MobID = %1").arg(Hoggets));
    Exec(QStringLiteral("UPDATE LS_MobsList SET YearBorn = '2021' WHERE MobID = %1").arg(Lambs));
    for (const int mob : {Hoggets, Lambs})
        Exec(QStringLiteral("INSERT INTO LS_StkdPdks (ClientID, JobNo, [Sequence], TheDate, TheTime, MobID, PdkID, Tally, [Current]) VALUES (1, 9%1, 1, "
                            "'2024-03-01', 0.5, %1, -99, 5, True)")
                 .arg(mob));
    const TProgramFlags savedFlags = ProgramFlags;
    const auto restore = qScopeGuard([&] { ProgramFlags = savedFlags; });
    ProgramFlags.KelmCompanyFlag = true;
    QStringList years;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TSplitsForm* page = Page();
        page->cbFarm->UserSelect(page->cbFarm->Items().IndexOf(QStringLiteral("Home")));
        TickMob(Ewes);
        script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([&](TForm& f) {
            years = FindControl<TComboBox>(&f, QStringLiteral("cbYear"))->Items().ToQStringList();
            ClickFormButton(f, QStringLiteral("btCancel"));
        });
        GridDriving::Click(page->btnAddLine);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    EXPECT_FALSE(RunWizard(script));
    years.sort();
    EXPECT_EQ(years, (QStringList{QStringLiteral("2020"), QStringLiteral("2021")}));
}
