// Matings through the wizard as a person enters them: the female mobs ticked, the number mating and the
// share of sires typed, the sire mobs picked in their dialog and their counts and out dates typed into
// the sire grid, Finish; the number mating shared by tally, a sire count past the mob's tally put back
// to it, an out date before the activity not kept, a typed sires total unlike the grid emptying it, a
// dataset without the "Mating" activity refused and failures at each row leaving nothing of the job.

#include "Livestock/Wizard/MatingFrm.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Livestock/Breed/BreedDriving.h"
#include "tests/Support/FaultInjection.h"

#include <QTest>

using namespace GridDriving;

namespace {

constexpr int Rams = 104;

class Matings : public BreedPageFixture {
protected:
    void SetUp() override
    {
        BreedPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LS_MatingSeasons (ClientID, MatingID, MatingSeason, LivestockTypeID, IsCurrent, [Default]) VALUES (1, 7001, "
                            "'Spring', 1, True, True)"));
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, TransferedIN, "
                            "InternalAgistment) VALUES (1, %1, 'RAM19', 'Rams', 'M', '2019', 1, 'E', True, False, False, False)")
                 .arg(Rams));
        Purchase(Ewes, Creek, 30, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 70, Day(2024, 3, 1));
        Purchase(Rams, Hill, 5, Day(2024, 3, 1));
        ValidateLivestockDiary(false, false, false, 0);
        Dialogs.Shown.clear();
    }
    static TMatingFrm* Page() { return WizardForm ? dynamic_cast<TMatingFrm*>(WizardForm->CurrentForm.data()) : nullptr; }
    static void ToPage(TForm& wizard)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Mating Records"), QStringLiteral("12/03/2024"));
        ASSERT_NE(Page(), nullptr) << "the matings page follows";
        PickCategory(Page()->cbStock, QStringLiteral("Sheep"));
    }
    static void TickMob(int mobID) { BreedPageFixture::TickMob(Page()->MO, mobID); }
    static void TypeCell(int col, int row, const QString& text) { BreedPageFixture::TypeCell(Page()->sgSires, col, row, text); }
    // "&Select Sires..." and the rams picked in the sire dialog.
    static void PickRams(TTestScript& script) { PickExistingMob(script, Page()->btnSelectSires, QStringLiteral("RAM19"), false); }
    // Both female mobs, 50 mating at 2 a head, the rams as sires.
    static void EnterMating(TTestScript& script)
    {
        TickMob(Ewes);
        TickMob(Hoggets);
        TypeNumber(Page()->edtNum, QStringLiteral("50"));
        TypeNumber(Page()->edtcph, QStringLiteral("2"));
        TypeNumber(Page()->edtPerc, QStringLiteral("2"));
        PickRams(script);
    }
    int Mating() { return Count(QStringLiteral("SELECT ActivityID FROM LS_Activity WHERE Activity = 'Mating'")); }
    void TearDown() override
    {
        delete LSDiaryForm();
        delete MainWindow;
        BreedPageFixture::TearDown();
    }
    QStringList JobRows()
    {
        return Rows(QStringLiteral("SELECT JobNo, MobID, PdkID, Tally, CurrentMobTally, MatingID, RateHd, Cost, TtlCst FROM LS_MobRecs ORDER BY MobID")) +
               Rows(QStringLiteral("SELECT JobNo, MobID, PdkID, Tally, CurrentMobTally, SireOutDate FROM LS_MateSires ORDER BY MobID"));
    }
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// Females of 30 and 70 with 50 mating get 15 and 35; the rams' count typed past their 5 is put back to
// 5; an out date before the activity is not kept; the rows carry the shipped "Mating" activity, the
// default season, the share of sires and the cost.
TEST_F(Matings, FiftyMatingOverThirtyAndSeventy)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TMatingFrm* page = Page();
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no mob chosen yet";
        TickMob(Ewes);
        TickMob(Hoggets);
        EXPECT_EQ(page->TotalFemaleTally, 100);
        EXPECT_EQ(page->edtNum->ValueasInt(), 100) << "the whole mobs to start";
        EXPECT_EQ(page->cbxMatingSeason->Text(), QStringLiteral("Spring"));
        TypeNumber(page->edtNum, QStringLiteral("120"));
        EXPECT_LE(page->edtNum->ValueasInt(), 100) << "no more mating than the females";
        TypeNumber(page->edtNum, QStringLiteral("50"));
        TypeNumber(page->edtcph, QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(page->edtTotalCost->Value(), 100);
        TypeNumber(page->edtPerc, QStringLiteral("2"));
        EXPECT_EQ(page->edtTotalSires->ValueasInt(), 1);
        PickRams(script);
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColMobCode, 1), QStringLiteral("RAM19"));
        EXPECT_EQ(page->edtTotalSires->ValueasInt(), 5) << "the sires of the grid";
        EXPECT_DOUBLE_EQ(page->edtPerc->Value(), 10);
        TypeCell(TMatingFrm::ColTally, 1, QStringLiteral("7"));
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColTally, 1), QStringLiteral("5"));
        ASSERT_EQ(page->SelectedMobs2.size(), 1u);
        EXPECT_EQ(page->SelectedMobs2[0]->ActionTally, 5) << "the cell and the count agree";
        TypeCell(TMatingFrm::ColTally, 1, QStringLiteral("4"));
        EXPECT_EQ(page->edtTotalSires->ValueasInt(), 4);
        EXPECT_DOUBLE_EQ(page->edtPerc->Value(), 8);
        TypeCell(TMatingFrm::ColOutDate, 1, DateToStr(Day(2024, 3, 1)));
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColOutDate, 1), QString()) << "before the activity";
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("The total livestock tally for this sire mob is")).Answer(mrOk);
    EXPECT_TRUE(RunWizard(script));

    const QString common = QStringLiteral("|%1|7001|8|2").arg(Mating());
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Tally, CurrentMobTally, ActivityID, MatingID, RateHd, Cost, TtlCst FROM LS_MobRecs ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|%2|15|30").arg(Ewes).arg(Creek) + common + QStringLiteral("|30"),
                           QStringLiteral("%1|%2|35|70").arg(Hoggets).arg(Flat) + common + QStringLiteral("|70")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Tally, CurrentMobTally, IIF(SireOutDate IS NULL, 'none', 'dated') FROM LS_MateSires")),
              QStringList{QStringLiteral("%1|%2|4|5|none").arg(Rams).arg(Hill)});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MateSires WHERE JobNo IN (SELECT JobNo FROM LS_MobRecs)")), 1) << "the sires go with the job";
}

// A sires total typed unlike the grid's sum empties the grid; an out date on the activity day is kept.
TEST_F(Matings, ATypedSiresTotalUnlikeTheGridEmptiesIt)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TMatingFrm* page = Page();
        EnterMating(script);
        TypeCell(TMatingFrm::ColOutDate, 1, DateToStr(Day(2024, 3, 20)));
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColOutDate, 1), DateToStr(Day(2024, 3, 20)));
        TypeNumber(page->edtTotalSires, QStringLiteral("3"));
        EXPECT_TRUE(page->SelectedMobs2.empty());
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColMobCode, 1), QString());
        EXPECT_DOUBLE_EQ(page->edtPerc->Value(), 6);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled()) << "a share of sires without sire mobs";
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    EXPECT_TRUE(RunWizard(script));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MateSires")), 0);
}

// Without a "Mating" activity the Finish is refused and nothing is written.
TEST_F(Matings, WithoutTheMatingActivityNothingIsPosted)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        EnterMating(script);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Exec(QStringLiteral("UPDATE LS_Activity SET Activity = 'Joining' WHERE Activity = 'Mating'"));
        Click(Button(wizard, "Commit"));
        EXPECT_NE(Page(), nullptr) << "the wizard stays on the page";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("Unable to retrieve record set for Livestock Activity.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("The job was not saved"));
    EXPECT_FALSE(RunWizard(script));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MateSires")), 0);
}

// A failure at each row the job writes, answered Abort or Ignore, leaves nothing of the job.
TEST_F(Matings, AFailureAtAnyRowLeavesNothing)
{
    const QStringList chain = Chain(true);
    const QStringList attributes = Attributes();
    struct Case {
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    for (const Case c : {Case{"LS_MobRecs", 1, mrAbort}, Case{"LS_MobRecs", 2, mrIgnore}, Case{"LS_MateSires", 1, mrAbort},
                         Case{"LS_MateSires", 1, mrIgnore}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            TMatingFrm* page = Page();
            EnterMating(script);
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(Page(), page) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        EXPECT_FALSE(RunWizard(script));
        for (const char* table : {"LS_MobRecs", "LS_MateSires", "JobNotes"})
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
        EXPECT_EQ(Attributes(), attributes);
        EXPECT_EQ(Chain(true), chain);
    }
}

// A saved mating opened from the diary's Edit shows its females, numbers, cost and sire mobs; Finish
// without a change keeps its rows; a failure at a row of the rewrite, answered Abort or Ignore, leaves
// the saved rows; 80 mating in place of 50 rewrites them under the job's own number, sires and all.
TEST_F(Matings, ASavedMatingEditedFromTheDiary)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    Dialogs.Shown.clear();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            EnterMating(script);
            TypeCell(TMatingFrm::ColOutDate, 1, DateToStr(Day(2024, 3, 20)));
            FinishEdit(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobRecs"));
    const QStringList saved = JobRows();
    ASSERT_EQ(saved.size(), 3);
    // The diary lists the mating's mob records as matings, never as treatments.
    EXPECT_EQ(DiaryKinds(diary, job), (QList<int>{27, 27}));
    EXPECT_EQ(DayIndexFlags(), QStringList{QStringLiteral("matrecs")});

    EditFromDiary(diary, job, [&](TForm& wizard) {
        TMatingFrm* page = Page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->TotalFemaleTally, 100) << "the job's two female mobs ticked";
        EXPECT_EQ(page->edtNum->ValueasInt(), 50);
        EXPECT_DOUBLE_EQ(page->edtTotalCost->Value(), 100);
        EXPECT_DOUBLE_EQ(page->edtcph->Value(), 2);
        EXPECT_EQ(page->cbxMatingSeason->Text(), QStringLiteral("Spring"));
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColMobCode, 1), QStringLiteral("RAM19"));
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColTally, 1), QStringLiteral("5"));
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColOutDate, 1), DateToStr(Day(2024, 3, 20)));
        EXPECT_EQ(page->edtTotalSires->ValueasInt(), 5);
        FinishEdit(wizard);
    });
    EXPECT_EQ(JobRows(), saved) << "nothing changed";

    EditWithFaults(diary, job, {TEditFault{"LS_MobRecs", TestSupport::TWriteKind::Insert, 1, mrIgnore}, TEditFault{"LS_MateSires", TestSupport::TWriteKind::Insert, 1, mrAbort},
                                  TEditFault{"LS_MateSires", TestSupport::TWriteKind::Delete, 1, mrAbort}},
                   [&](TForm& wizard) {
                       TypeNumber(Page()->edtNum, QStringLiteral("80"));
                       FinishEdit(wizard);
                   },
                   [&] { return JobRows(); }, saved);

    EditFromDiary(diary, job, [&](TForm& wizard) {
        TypeNumber(Page()->edtNum, QStringLiteral("80"));
        EXPECT_EQ(Page()->edtTotalSires->ValueasInt(), 5) << "the sires of the grid stay";
        FinishEdit(wizard);
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, MobID, Tally, TtlCst FROM LS_MobRecs ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|%2|24|48").arg(job).arg(Ewes), QStringLiteral("%1|%2|56|112").arg(job).arg(Hoggets)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, MobID, Tally FROM LS_MateSires")), QStringList{QStringLiteral("%1|%2|5").arg(job).arg(Rams)});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MateSires WHERE SireOutDate IS NOT NULL")), 1) << "the out date kept";
}
