// Pregnancy tests through the wizard as a person enters them: the mobs ticked in the outline, the
// numbers typed, Finish; the number tested and the embryo counts shared by tally, a mob whose share
// comes to nothing asked about, counts above the number tested keeping Finish off, a dataset without
// the "Pregnancy" activity refused, and failures at each row leaving nothing of the job.

#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/PregTestFrm.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Livestock/Breed/BreedDriving.h"
#include "tests/Support/FaultInjection.h"

#include <QTest>

using namespace GridDriving;

namespace {

class PregTests : public BreedPageFixture {
protected:
    void SetUp() override
    {
        BreedPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LS_MatingSeasons (ClientID, MatingID, MatingSeason, LivestockTypeID, IsCurrent, [Default]) VALUES (1, 7001, "
                            "'Spring', 1, True, True)"));
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        delete LSDiaryForm();
        delete MainWindow;
        BreedPageFixture::TearDown();
    }
    void Stock(int ewes, int hoggets, int lambs)
    {
        Purchase(Ewes, Creek, ewes, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, hoggets, Day(2024, 3, 1));
        Purchase(Lambs, Hill, lambs, Day(2024, 3, 1));
        ValidateLivestockDiary(false, false, false, 0);
    }
    static TPregTestForm* Page() { return WizardForm ? dynamic_cast<TPregTestForm*>(WizardForm->CurrentForm.data()) : nullptr; }
    static void ToPage(TForm& wizard)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Pregnancy Tests"), QStringLiteral("12/03/2024"));
        ASSERT_NE(Page(), nullptr) << "the pregnancy test page follows";
        PickCategory(Page()->cbStock, QStringLiteral("Sheep"));
    }
    static void TickMob(int mobID) { BreedPageFixture::TickMob(Page()->MO, mobID); }
    QStringList MobRecs()
    {
        return Rows(QStringLiteral("SELECT MobID, PdkID, Tally, CurrentMobTally, ActivityID, MatingID, DueDate, Round(RateHd, 2), ExtraData "
                                   "FROM LS_MobRecs ORDER BY MobID"));
    }
    QStringList Embryos()
    {
        return Rows(QStringLiteral("SELECT MobID, OneEmbryo, TwoEmbryos, ThreeEmbryos, FourEmbryos, IIF(Pregnant, 1, 0), IIF(Mated, 1, 0) "
                                   "FROM LS_Attributes WHERE Mated <> 0 ORDER BY MobID"));
    }
    int Pregnancy() { return Count(QStringLiteral("SELECT ActivityID FROM LS_Activity WHERE Activity = 'Pregnancy'")); }
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// F9, Add, "Pregnancy Tests": mobs of 30, 10 and 20 ticked, 30 tested, 20 pregnant of which 5 carry
// twins; the mobs take 5, 10 and 15 of the tested in ascending tally order, the shipped "Pregnancy"
// activity, the default season and the activity date as the due date.
TEST_F(PregTests, ATestFromTheDiarySharesItsNumbersByTally)
{
    Stock(30, 10, 20);
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    Dialogs.Shown.clear();
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TPregTestForm* page = Page();
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no mob chosen yet";
        for (int mob : {Ewes, Hoggets, Lambs})
            TickMob(mob);
        EXPECT_EQ(page->TotalTally, 60);
        EXPECT_EQ(page->lblOutOf->Caption(), QStringLiteral("out of  ...60"));
        EXPECT_EQ(page->cbxMatingSeason->Text(), QStringLiteral("Spring")) << "the type's default season";
        TypeNumber(page->edtNum, 30);
        TypeNumber(page->edtTotal, 20);
        EXPECT_EQ(page->edt1->ValueasInt(), 20) << "the pregnant carry one embryo until told otherwise";
        TypeNumber(page->edtTotalMultiples, 5);
        EXPECT_EQ(page->edt2->ValueasInt(), 5);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "25 counted against 20 pregnant";
        TypeNumber(page->edt1, 15);
        EXPECT_EQ(page->stEmpty->Caption(), QStringLiteral("10"));
        EXPECT_EQ(page->stExpectedTally->Caption(), QStringLiteral("25"));
        EXPECT_EQ(page->edtPerc->Caption(), QStringLiteral("66.67"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "back to the first page for the next job";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();

    const QString due = DateToStr(Day(2024, 3, 12));
    const QString common = QStringLiteral("|%1|7001|%2|83.33|25").arg(Pregnancy()).arg(due);
    EXPECT_EQ(MobRecs(), (QStringList{QStringLiteral("%1|%2|15|30").arg(Ewes).arg(Creek) + common, QStringLiteral("%1|%2|5|10").arg(Hoggets).arg(Flat) + common,
                                      QStringLiteral("%1|%2|10|20").arg(Lambs).arg(Hill) + common}));
    // 15 single and 5 twin carriers over 10, 20 and 30: 2 (2.5 to even), 5 and the remaining 8; 1, 2, 2.
    EXPECT_EQ(Embryos(), (QStringList{QStringLiteral("%1|8|2|0|0|1|1").arg(Ewes), QStringLiteral("%1|2|1|0|0|1|1").arg(Hoggets),
                                      QStringLiteral("%1|5|2|0|0|1|1").arg(Lambs)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM LS_MobRecs")), 1);
}

// Shares of a job's total by tally: rounded halves to even, cut to what is left, the last mob with a
// tally taking the rest; mobs without head nothing.
TEST(ShareByTally, AddsUpToTheTotal)
{
    struct Case {
        std::vector<int> Tallies;
        int Total;
        std::vector<int> Parts;
    };
    const Case cases[] = {
        {{10, 20, 30}, 30, {5, 10, 15}}, {{1, 1, 1}, 2, {1, 1, 0}}, {{10, 20, 30}, 15, {2, 5, 8}},
        {{1, 1, 1}, 4, {1, 1, 2}},       {{5, 0, 5}, 3, {2, 0, 1}}, {{0, 0}, 4, {0, 0}},
        {{3}, 2, {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShareByTally(c.Tallies, c.Total), c.Parts) << c.Total;
}

// Three mobs of one head with 2 tested: the third mob's share comes to nothing, so Finish asks; No
// keeps the page and writes nothing, Yes writes 1, 1 and 0.
TEST_F(PregTests, AMobLeftWithoutAShareIsAskedAbout)
{
    Stock(1, 1, 1);
    for (const TModalResult answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            for (int mob : {Ewes, Hoggets, Lambs})
                TickMob(mob);
            TypeNumber(Page()->edtNum, 2);
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            if (answer == mrNo) {
                EXPECT_NE(Page(), nullptr) << "the wizard stays on the page";
            }
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("Some female mobs could not be allocated an amount pregnant.")).Answer(answer);
        RunWizard(script);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Tally FROM LS_MobRecs ORDER BY MobID")), answer == mrYes ? (QStringList{"1", "1", "0"}) : QStringList{});
    }
}

// The embryo counts past the number tested keep Finish off and show the empty females in yellow;
// a dataset without the "Pregnancy" activity refuses the Finish and writes nothing.
TEST_F(PregTests, CountsPastTheTestedAndAMissingActivityPostNothing)
{
    Stock(30, 10, 20);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPage(wizard);
        TPregTestForm* page = Page();
        TickMob(Ewes);
        TypeNumber(page->edtNum, 10);
        TypeNumber(page->edtTotal, 10);
        TypeNumber(page->edt3, 4);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled());
        EXPECT_EQ(page->stEmpty->Caption(), QStringLiteral("-4"));
        EXPECT_EQ(page->stEmpty->Color(), clYellow);
        TypeNumber(page->edt1, 6);
        TypeNumber(page->edtTotalMultiples, 4);
        TypeNumber(page->edt3, 4);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Exec(QStringLiteral("UPDATE LS_Activity SET Activity = 'Scanning' WHERE Activity = 'Pregnancy'"));
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(Page(), page) << "the wizard stays on the page";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("Unable to retrieve record set for Livestock Activity.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("The job was not saved"));
    RunWizard(script);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs")), 0);
    EXPECT_EQ(Embryos(), QStringList{});
}

// A failure at each row the job writes (each mob record, each attribute record), answered Abort or
// Ignore, leaves nothing of the job and the wizard on its page.
TEST_F(PregTests, AFailureAtAnyRowLeavesNothing)
{
    Stock(30, 10, 20);
    const QStringList chain = Chain(true);
    const QStringList attributes = Attributes();
    struct Case {
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    for (const Case c : {Case{"LS_MobRecs", 1, mrAbort}, Case{"LS_MobRecs", 3, mrIgnore}, Case{"LS_Attributes", 1, mrIgnore},
                         Case{"LS_Attributes", 2, mrAbort}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            TPregTestForm* page = Page();
            for (int mob : {Ewes, Hoggets, Lambs})
                TickMob(mob);
            TypeNumber(page->edtNum, 60);
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(Page(), page) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        EXPECT_FALSE(RunWizard(script));
        for (const char* table : {"LS_MobRecs", "JobNotes"})
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
        EXPECT_EQ(Attributes(), attributes);
        EXPECT_EQ(Chain(true), chain);
    }
}

// A saved test opened from the diary's Edit shows its mobs, numbers, embryo counts and due date; Finish
// without a change keeps its rows; a failure at a row of the rewrite, answered Abort or Ignore, leaves
// the saved rows; 60 tested in place of 30 rewrites the rows under the job's own number.
TEST_F(PregTests, ASavedTestEditedFromTheDiary)
{
    Stock(30, 10, 20);
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    Dialogs.Shown.clear();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPage(wizard);
            TPregTestForm* page = Page();
            for (int mob : {Ewes, Hoggets, Lambs})
                TickMob(mob);
            TypeNumber(page->edtNum, 30);
            TypeNumber(page->edtcph, 2);
            TypeNumber(page->edtTotal, 20);
            TypeNumber(page->edtTotalMultiples, 5);
            TypeNumber(page->edt1, 15);
            FinishEdit(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobRecs"));
    const QStringList saved = MobRecs() + Embryos();
    // The diary lists the test's mob records as pregnancy tests, never as treatments.
    EXPECT_EQ(DiaryKinds(diary, job), (QList<int>{29, 29, 29}));
    EXPECT_EQ(DayIndexFlags(), QStringList{QStringLiteral("prgrecs")});
    ASSERT_EQ(MobRecs().size(), 3);
    // 60 tested in place of 30: a new number tested clears the counts, which are typed again.
    const auto TestSixty = [](TForm& wizard) {
        TPregTestForm* page = Page();
        TypeNumber(page->edtNum, 60);
        EXPECT_EQ(page->edtTotal->ValueasInt(), 0) << "the counts go with the number they were of";
        TypeNumber(page->edtTotal, 20);
        TypeNumber(page->edtTotalMultiples, 5);
        TypeNumber(page->edt1, 15);
        FinishEdit(wizard);
    };

    SCOPED_TRACE("unchanged");
    EditFromDiary(diary, job, [&](TForm& wizard) {
        TPregTestForm* page = Page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->TotalTally, 60) << "the job's three mobs ticked";
        EXPECT_EQ(page->edtNum->ValueasInt(), 30);
        EXPECT_DOUBLE_EQ(page->edtTotalCost->Value(), 60);
        EXPECT_EQ(page->edtTotal->ValueasInt(), 20);
        EXPECT_EQ(page->edtTotalMultiples->ValueasInt(), 5);
        EXPECT_EQ(page->edt1->ValueasInt(), 15);
        EXPECT_EQ(page->edt2->ValueasInt(), 5);
        EXPECT_EQ(page->cbxMatingSeason->Text(), QStringLiteral("Spring"));
        FinishEdit(wizard);
    });
    EXPECT_EQ(MobRecs() + Embryos(), saved) << "nothing changed";

    EditWithFaults(diary, job, {TEditFault{"LS_MobRecs", TestSupport::TWriteKind::Insert, 2, mrAbort}, TEditFault{"LS_Attributes", TestSupport::TWriteKind::Insert, 2, mrIgnore},
                                  TEditFault{"LS_MobRecs", TestSupport::TWriteKind::Delete, 1, mrIgnore}},
                   TestSixty,
                   [&] { return MobRecs() + Embryos(); }, saved);

    SCOPED_TRACE("changed");
    EditFromDiary(diary, job, [&](TForm& wizard) { TestSixty(wizard); });
    const QString due = DateToStr(Day(2024, 3, 12));
    const QString common = QStringLiteral("|%1|7001|%2|41.67|25").arg(Pregnancy()).arg(due);
    EXPECT_EQ(MobRecs(), (QStringList{QStringLiteral("%1|%2|30|30").arg(Ewes).arg(Creek) + common, QStringLiteral("%1|%2|10|10").arg(Hoggets).arg(Flat) + common,
                                      QStringLiteral("%1|%2|20|20").arg(Lambs).arg(Hill) + common}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE JobNo = %1").arg(job)), 3) << "the job keeps its number";
    EXPECT_EQ(Embryos(), saved.mid(3)) << "the embryo counts as they were";
}
