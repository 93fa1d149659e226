// Births through the wizard as a person enters them: the dam mobs ticked, the mothers, live and
// stillborn typed, the offspring mobs picked in the mob dialog and their numbers typed into the grid,
// Finish; the newborns and mothers shared over the dam mobs by tally, the stillborn never below 0 and
// adding up, the newborns standing in each dam's paddock; the offspring lines' checks; failures at each
// row leaving nothing of the job.

#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/BirthsFrm.h"
#include "Livestock/Wizard/ls_MobAttribs.h"
#include "Shared/Shell/Scafold.h"
#include "tests/Livestock/Breed/BreedDriving.h"
#include "tests/Support/FaultInjection.h"

#include <QTest>

using namespace GridDriving;

namespace {

constexpr int Weaners = 105;

class Births : public BreedPageFixture {
protected:
    void SetUp() override
    {
        BreedPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, TransferedIN, "
                            "InternalAgistment) VALUES (1, %1, 'WEA24', 'Weaners', 'F', '2024', 1, 'E', True, False, False, False)")
                 .arg(Weaners));
        Purchase(Ewes, Creek, 40, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 60, Day(2024, 3, 1));
        // One weaner already in the hills, so that the mob dialog lists the offspring mob.
        Purchase(Weaners, Hill, 1, Day(2024, 3, 1));
        ValidateLivestockDiary(false, false, false, 0);
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        delete LSDiaryForm();
        delete MainWindow;
        BreedPageFixture::TearDown();
    }
    static TBirthsFrm* Page() { return WizardForm ? dynamic_cast<TBirthsFrm*>(WizardForm->CurrentForm.data()) : nullptr; }
    static void ToPage(TForm& wizard)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Births"), QStringLiteral("12/03/2024"));
        ASSERT_NE(Page(), nullptr) << "the births page follows";
        PickCategory(Page()->cbStock, QStringLiteral("Sheep"));
    }
    static void TickMob(int mobID) { BreedPageFixture::TickMob(Page()->MO, mobID); }
    static void TypeLineNumber(int row, int value) { TypeCell(Page()->grdOffspring, TBirthsFrm::ColNumber, row, QString::number(value)); }
    static void AddOffspring(TTestScript& script, const QString& code) { PickExistingMob(script, Page()->btnAddOffspring, code); }
    QStringList BirthRows()
    {
        return Rows(QStringLiteral("SELECT DamMobID, PdkID, MobID, Births, DamTally, StillBorns, CurrentMobTally, ActivityID FROM LS_MobStats "
                                   "WHERE ActivityID = 1162 ORDER BY DamMobID"));
    }
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// F9, Add, "Livestock Births": dam mobs of 40 and 60, 100 mothers, 90 live and 5 stillborn in one
// offspring line: 36 newborns and 40 mothers, 54 and 60; the stillborn 2 and 3; the newborns stand in
// each dam's paddock as a "B" row.
TEST_F(Births, ABirthFromTheDiarySharesItsNumbersByTally)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    Dialogs.Shown.clear();
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TBirthsFrm* page = Page();
        TickMob(Ewes);
        TickMob(Hoggets);
        EXPECT_EQ(page->TotalMums->Caption(), QStringLiteral("100"));
        EXPECT_EQ(page->edtNum->ValueasInt(), 100);
        TypeNumber(page->edtLive, 90);
        TypeNumber(page->edtStillBorn, 5);
        EXPECT_EQ(page->PercentageLabel->Caption(), QStringLiteral("90%"));
        AddOffspring(script, QStringLiteral("WEA24"));
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no newborns in the line yet";
        TypeLineNumber(1, 90);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "back to the first page for the next job";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();

    EXPECT_EQ(BirthRows(), (QStringList{QStringLiteral("%1|%2|%3|36|40|2|40|1162").arg(Ewes).arg(Creek).arg(Weaners),
                                        QStringLiteral("%1|%2|%3|54|60|3|60|1162").arg(Hoggets).arg(Flat).arg(Weaners)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally, BCDExcept FROM LS_StkdPdks WHERE MobID = %1 AND PdkID <> %2 AND [Current] <> 0 "
                                  "ORDER BY PdkID")
                       .arg(Weaners)
                       .arg(Hill)),
              (QStringList{QStringLiteral("%1|36|B").arg(Creek), QStringLiteral("%1|54|B").arg(Flat)}));
}

// The shares of newborns, mothers and stillborn: the last dam mob takes the rest of a line's newborns;
// the stillborn add up to the number and none is below 0, over several lines and dam mobs.
TEST(ShareBirths, StillbornAddUpAndNeverGoBelowNothing)
{
    struct Case {
        std::vector<int> Dams, Lines;
        int Mothers, Still;
    };
    const Case cases[] = {{{40, 60}, {90}, 100, 5}, {{1, 1, 1}, {1, 1}, 3, 3}, {{10, 30}, {4, 5}, 40, 1}, {{7}, {3, 3, 3}, 7, 2}, {{50, 50}, {1}, 100, 0}};
    for (const Case& c : cases) {
        const auto shares = ShareBirths(c.Dams, c.Lines, c.Mothers, c.Still);
        int still = 0;
        for (size_t l = 0; l < c.Lines.size(); ++l) {
            int births = 0;
            for (const TBirthShare& s : shares[l]) {
                EXPECT_GE(s.StillBorn, 0);
                EXPECT_GE(s.Births, 0);
                births += s.Births;
                still += s.StillBorn;
            }
            EXPECT_EQ(births, c.Lines[l]);
        }
        EXPECT_EQ(still, c.Still);
    }
    const auto shares = ShareBirths({40, 60}, {90}, 100, 5);
    EXPECT_EQ(shares[0][0].Births, 36);
    EXPECT_EQ(shares[0][1].Births, 54);
    EXPECT_EQ(shares[0][0].Mothers, 40);
    EXPECT_EQ(shares[0][1].Mothers, 60);
}

// The offspring lines: live 10 over lines of 4 and 5 leaves "1 still to assign" and Finish off; a dam
// mob as an offspring mob and one mob on two lines are refused.
TEST_F(Births, TheOffspringLinesChecks)
{
    Purchase(Lambs, Flat, 10, Day(2024, 3, 1));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TBirthsFrm* page = Page();
        TickMob(Ewes);
        TypeNumber(page->edtLive, 10);
        AddOffspring(script, QStringLiteral("WEA24"));
        TypeLineNumber(1, 4);
        AddOffspring(script, QStringLiteral("LAM21"));
        TypeLineNumber(2, 5);
        EXPECT_EQ(page->lblStillToAssign->Caption(), QStringLiteral("1 still to assign"));
        EXPECT_EQ(page->lblOffspringTotal->Caption(), QStringLiteral("9"));
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled());
        AddOffspring(script, QStringLiteral("EWE19"));
        AddOffspring(script, QStringLiteral("WEA24"));
        EXPECT_EQ(page->Lines.size(), 2u) << "neither a dam mob nor a mob twice";
        TypeLineNumber(2, 6);
        EXPECT_EQ(page->lblStillToAssign->Caption(), QString());
        EXPECT_TRUE(Button(wizard, "Commit")->isEnabled());
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("Offspring mob(s) cannot be the same as Dam mob(s)")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Mob \"WEA24\" has already been selected as an offspring mob")).Answer(mrOk);
    EXPECT_FALSE(RunWizard(script));
}

// A failure at each row the job writes, answered Abort or Ignore, leaves nothing of the job and the
// chain as it was.
TEST_F(Births, AFailureAtAnyRowLeavesNothing)
{
    const QStringList chain = Chain(true);
    const QStringList attributes = Attributes();
    struct Case {
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    for (const Case c : {Case{"LS_MobStats", 1, mrAbort}, Case{"LS_MobStats", 2, mrIgnore}, Case{"LS_StkdPdks", 1, mrIgnore},
                         Case{"LS_StkdPdks", 2, mrAbort}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            TBirthsFrm* page = Page();
            TickMob(Ewes);
            TickMob(Hoggets);
            TypeNumber(page->edtLive, 90);
            AddOffspring(script, QStringLiteral("WEA24"));
            TypeLineNumber(1, 90);
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(Page(), page) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        EXPECT_FALSE(RunWizard(script));
        EXPECT_EQ(BirthRows(), QStringList{});
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JobNotes")), 0);
        EXPECT_EQ(Attributes(), attributes);
        EXPECT_EQ(Chain(true), chain);
    }
}

// A saved birth opened from the diary's Edit shows its dams, mothers, live and stillborn and its
// offspring line; Finish without a change keeps its rows and the newborns where they stand; a failure at
// a row of the rewrite, answered Abort or Ignore, leaves the saved rows; 80 live in place of 90 rewrites
// the rows under the job's own number and stands 32 and 48 newborns in the dams' paddocks.
TEST_F(Births, ASavedBirthEditedFromTheDiary)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    Dialogs.Shown.clear();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            TickMob(Ewes);
            TickMob(Hoggets);
            TypeNumber(Page()->edtLive, 90);
            TypeNumber(Page()->edtStillBorn, 5);
            AddOffspring(script, QStringLiteral("WEA24"));
            TypeLineNumber(1, 90);
            FinishEdit(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobStats WHERE ActivityID = 1162"));
    auto newborns = [&] {
        return Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE MobID = %1 AND PdkID <> %2 AND [Current] <> 0 ORDER BY PdkID").arg(Weaners).arg(Hill));
    };
    const QStringList saved = BirthRows() + newborns();
    ASSERT_EQ(saved.size(), 4);

    EditFromDiary(diary, job, [&](TForm& wizard) {
        TBirthsFrm* page = Page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->TotalFemaleTally, 100) << "the job's two dam mobs ticked";
        EXPECT_EQ(page->edtNum->ValueasInt(), 100);
        EXPECT_EQ(page->edtLive->ValueasInt(), 90);
        EXPECT_EQ(page->edtStillBorn->ValueasInt(), 5);
        EXPECT_EQ(page->grdOffspring->Cells(TBirthsFrm::ColMobCode, 1), QStringLiteral("WEA24"));
        EXPECT_EQ(page->grdOffspring->Cells(TBirthsFrm::ColNumber, 1), QStringLiteral("90"));
        FinishEdit(wizard);
    });
    EXPECT_EQ(BirthRows() + newborns(), saved) << "nothing changed";

    EditWithFaults(diary, job, {TEditFault{"LS_MobStats", TestSupport::TWriteKind::Insert, 2, mrAbort}, TEditFault{"LS_StkdPdks", TestSupport::TWriteKind::Insert, 1, mrIgnore},
                                  TEditFault{"LS_MobStats", TestSupport::TWriteKind::Delete, 1, mrIgnore}},
                   [&](TForm& wizard) {
                       TypeNumber(Page()->edtLive, 80);
                       TypeLineNumber(1, 80);
                       FinishEdit(wizard);
                   },
                   [&] { return BirthRows() + newborns(); }, saved);

    EditFromDiary(diary, job, [&](TForm& wizard) {
        TypeNumber(Page()->edtLive, 80);
        EXPECT_EQ(Page()->lblStillToAssign->Caption(), QString()) << "90 assigned of 80";
        TypeLineNumber(1, 80);
        FinishEdit(wizard);
    });
    EXPECT_EQ(BirthRows(), (QStringList{QStringLiteral("%1|%2|%3|32|40|2|40|1162").arg(Ewes).arg(Creek).arg(Weaners),
                                        QStringLiteral("%1|%2|%3|48|60|3|60|1162").arg(Hoggets).arg(Flat).arg(Weaners)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE JobNo = %1").arg(job)), 2) << "the job keeps its number";
    EXPECT_EQ(newborns(), (QStringList{QStringLiteral("%1|32").arg(Creek), QStringLiteral("%1|48").arg(Flat)}));
}

// The Attributes cell of an offspring line (a double click) opens the mob attributes dialog over the
// line's mob in each dam's paddock with the dams' shares of its newborns (36 and 54 of 90); 30 kg with
// 9 weighed are written with the job for the newborns in each paddock, the weighed shared as the dams
// stand (4 and 5 of 9).
TEST_F(Births, TheAttributesCellWeighsAnOffspringLine)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TBirthsFrm* page = Page();
        TickMob(Ewes);
        TickMob(Hoggets);
        TypeNumber(page->edtLive, 90);
        AddOffspring(script, QStringLiteral("WEA24"));
        TypeLineNumber(1, 90);
        EXPECT_EQ(page->grdOffspring->Cells(TBirthsFrm::ColAttribs, 1), QStringLiteral("..."));
        script.ExpectForm(QStringLiteral("MobAttribsFrm")).Do([&](TForm& f) {
            auto& dialog = dynamic_cast<TMobAttribsFrm&>(f);
            EXPECT_EQ(dialog.TotalHead, 90) << "the line's newborns in the dams' paddocks";
            ASSERT_EQ(dialog.SelectedMobs.Count(), 2);
            TypeNumber(dialog.edAve, 30);
            TypeNumber(dialog.edWeighed, 9);
            Click(dialog.btOK);
        });
        Activate(page->grdOffspring);
        QTest::mouseDClick(page->grdOffspring->viewport(), Qt::LeftButton, Qt::NoModifier,
                           page->grdOffspring->CellRect(TBirthsFrm::ColAttribs, 1).center());
        EXPECT_EQ(page->grdOffspring->Cells(TBirthsFrm::ColAttribs, 1), QStringLiteral("Entered"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    EXPECT_TRUE(RunWizard(script));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, BW, TallyWeighed FROM LS_Attributes WHERE MobID = %1 AND BCDExcept = 'B' AND JobNo IN "
                                  "(SELECT JobNo FROM LS_MobStats WHERE Births > 0) ORDER BY PdkID")
                       .arg(Weaners)),
              (QStringList{QStringLiteral("%1|30|4").arg(Creek), QStringLiteral("%1|30|5").arg(Flat)}));
}
