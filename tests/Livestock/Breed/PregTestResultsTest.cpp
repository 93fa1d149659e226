// Pregnancy tests with individual animals, from the diary's Add: the mob's numbers on the first page,
// the tested females chosen on the animal page, each female's result set on the results page, Finish
// writing one test row and one job row per female with the mob records, as one job; the results
// edited again; the stored values made consistent; failures leaving nothing of the job.

#include "Animals/sa_Global.h"
#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/PregTestFrm.h"
#include "Livestock/Wizard/fmPregTestsResult.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "tests/Livestock/Breed/BreedDriving.h"
#include "tests/Support/FaultInjection.h"

#include <QTest>

using namespace GridDriving;

namespace {

class PregResults : public AnimalBreedFixture {
protected:
    void SetUp() override
    {
        AnimalBreedFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("UPDATE LS_Categories SET Gestation = 150 WHERE CatID = 1"));
        Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
        // Four of the ten carry tags: A01 to A04.
        for (int id = 1; id <= 4; ++id)
            TagAnimal(id, QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0')), "F", Ewes, Creek);
        ValidateLivestockDiary(false, false, false, 0);
    }
    // The first page, the ewes ticked and the number tested typed, Next to the animal page.
    static void ToAnimalPage(TForm& wizard, int tested)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Pregnancy Tests"), QStringLiteral("12/03/2024"));
        auto* page = Page<TPregTestForm>();
        ASSERT_NE(page, nullptr);
        PickCategory(page->cbStock, QStringLiteral("Sheep"));
        TickMob(page->MO, Ewes);
        TypeNumber(page->edtNum, tested);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the animals' pages follow";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        ASSERT_NE(Page<TfmSelectAnimal>(), nullptr) << "the animal page follows";
    }
    // The females of the left list whose text begins with the visual IDs chosen with Ctrl, then [>].
    static void IncludeFemales(TfmSelectAnimal* page, const QStringList& ids)
    {
        for (const QString& id : ids) {
            int row = -1;
            for (int i = 0; i < page->lbxLeft->Count(); ++i)
                if (page->lbxLeft->Items()[i].startsWith(id))
                    row = i;
            ASSERT_GE(row, 0) << id.toStdString();
            QTest::mouseClick(page->lbxLeft->viewport(), Qt::LeftButton, Qt::ControlModifier, page->lbxLeft->ItemRect(row).center());
        }
        Click(page->btnInclude);
    }
    // The female of the results list clicked alone.
    static void PickFemale(TfmPregTestsResult* page, const QString& id)
    {
        for (int i = 0; i < page->lbxFemale->Count(); ++i)
            if (page->lbxFemale->Items()[i].startsWith(id)) {
                Activate(page->lbxFemale);
                QTest::mouseClick(page->lbxFemale->viewport(), Qt::LeftButton, Qt::NoModifier, page->lbxFemale->ItemRect(i).center());
                return;
            }
        ADD_FAILURE() << id.toStdString() << " is not listed";
    }
    // The result set and applied to the females chosen.
    static void SetResult(TfmPregTestsResult* page, bool pregnant, int embryos, const QString& group)
    {
        if (page->chkPregnant->Checked() != pregnant) {
            Activate(page->chkPregnant);
            QTest::mouseClick(page->chkPregnant, Qt::LeftButton, Qt::NoModifier, QPoint(8, page->chkPregnant->height() / 2));
        }
        ASSERT_EQ(page->chkPregnant->Checked(), pregnant);
        if (pregnant) {
            Activate(page->spnEmbryos);
            page->spnEmbryos->setFocus();
            page->spnEmbryos->selectAll();
            QTest::keyClicks(page->spnEmbryos, QString::number(embryos));
            const int index = page->cbxBirthGroup->Items().IndexOf(group);
            ASSERT_GE(index, 0);
            page->cbxBirthGroup->UserSelect(index);
        }
        Click(page->btnApply);
    }
    QStringList Results()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, IIF(t.Pregnant, 1, 0), t.Embryo, t.PredictedBirthGroup FROM SA_PregTests t "
                                   "INNER JOIN SA_AllAnimals a ON a.AnimalID = t.AnimalID ORDER BY a.VisualID"));
    }
    // The rows tested on 12 March 2024 whose birth is due 150 days on, 9 August.
    int DueInAugust()
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM SA_PregTests WHERE TheDate = #3/12/2024# AND PredictedBirthDate = #8/9/2024#"));
    }
    QStringList AnimalJobs(int job)
    {
        return Rows(QStringLiteral("SELECT a.VisualID, j.OperationID FROM SA_Jobs j INNER JOIN SA_AllAnimals a ON a.AnimalID = j.AnimalID WHERE j.JobNo = %1 "
                                   "ORDER BY a.VisualID")
                        .arg(job));
    }
};

} // namespace

// F9, Add, "Pregnancy Tests" with individual animals: 4 of the 10 ewes tested, A01 to A04 chosen on the
// animal page; on the results page every female starts empty with a birth date 150 days on; A01 and A02
// carry twins born early, A03 is pregnant with 0 embryos typed (stored as 1), A04 stays empty. Finish
// writes the mob record, four test rows and four job rows of the one job.
TEST_F(PregResults, EachTestedFemaleGetsHerResult)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToAnimalPage(wizard, 4);
        auto* select = Page<TfmSelectAnimal>();
        EXPECT_EQ(select->lbxLeft->Count(), 4) << "the tagged ewes of the mob";
        EXPECT_TRUE(Button(wizard, "Next")->isEnabled()) << "untagged ewes may be the ones tested";
        IncludeFemales(select, {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04")});
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        auto* page = Page<TfmPregTestsResult>();
        ASSERT_NE(page, nullptr) << "the results page follows";
        ASSERT_EQ(page->lbxFemale->Count(), 4);
        EXPECT_EQ(page->txtTotal->Caption(), QStringLiteral("4"));
        EXPECT_EQ(page->txtEmpty->Caption(), QStringLiteral("4")) << "every female starts empty";
        EXPECT_EQ(page->txtPregnant->Caption(), QStringLiteral("No"));
        EXPECT_EQ(page->txtBirthDate->Caption(), DateToStr(Day(2024, 3, 12) + 150));
        EXPECT_TRUE(page->lblDetails->Caption().contains(QStringLiteral("<b>A01</b>")));
        // Two chosen: the details are cleared.
        PickFemale(page, QStringLiteral("A01"));
        QTest::mouseClick(page->lbxFemale->viewport(), Qt::LeftButton, Qt::ControlModifier, page->lbxFemale->ItemRect(1).center());
        EXPECT_EQ(page->lbxFemale->SelCount(), 2);
        EXPECT_EQ(page->lblDetails->Caption(), QString());
        SetResult(page, true, 2, QStringLiteral("E"));
        EXPECT_EQ(page->txtMultiples->Caption(), QStringLiteral("2"));
        PickFemale(page, QStringLiteral("A03"));
        SetResult(page, true, 0, QStringLiteral("M"));
        EXPECT_EQ(page->spnEmbryos->Value(), 1) << "a pregnant female carries at least one";
        EXPECT_EQ(page->txtPregnantCount->Caption(), QStringLiteral("3"));
        EXPECT_EQ(page->txtEmpty->Caption(), QStringLiteral("1"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "back to the first page for the next job";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();

    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobRecs"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, MobID, Tally FROM LS_MobRecs")), QStringList{QStringLiteral("%1|%2|4").arg(job).arg(Ewes)});
    EXPECT_EQ(Results(), (QStringList{QStringLiteral("A01|1|2|E"), QStringLiteral("A02|1|2|E"), QStringLiteral("A03|1|1|M"), QStringLiteral("A04|0|0|")}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_PregTests WHERE JobNo = %1").arg(job)), 4);
    EXPECT_EQ(DueInAugust(), 4);
    EXPECT_EQ(AnimalJobs(job), (QStringList{QStringLiteral("A01|1171"), QStringLiteral("A02|1171"), QStringLiteral("A03|1171"), QStringLiteral("A04|1171")}));
}

// A saved test edited from the diary: the results page shows the stored results; A04 taken off the
// animal page loses her test and job rows, A02 made empty is stored with no embryos (the group as
// applied).
TEST_F(PregResults, EditingTheResultsReplacesThem)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToAnimalPage(wizard, 4);
            IncludeFemales(Page<TfmSelectAnimal>(), {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04")});
            Click(Button(wizard, "Next"));
            auto* page = Page<TfmPregTestsResult>();
            ASSERT_NE(page, nullptr);
            page->SelectAll1->Click();
            SetResult(page, true, 2, QStringLiteral("L"));
            FinishEdit(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobRecs"));
    ASSERT_EQ(Results().size(), 4);

    EditFromDiary(diary, job, [&](TForm& wizard) {
        ASSERT_NE(Page<TPregTestForm>(), nullptr);
        TypeNumber(Page<TPregTestForm>()->edtNum, 3);
        Click(Button(wizard, "Next"));
        auto* select = Page<TfmSelectAnimal>();
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->lbxRight->Count(), 4) << "the job's females come back chosen";
        for (int i = 0; i < select->lbxRight->Count(); ++i)
            if (select->lbxRight->Items()[i].startsWith(QStringLiteral("A04")))
                QTest::mouseClick(select->lbxRight->viewport(), Qt::LeftButton, Qt::NoModifier, select->lbxRight->ItemRect(i).center());
        Click(select->btnExclude);
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        auto* page = Page<TfmPregTestsResult>();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->lbxFemale->Count(), 3);
        EXPECT_EQ(page->txtMultiples->Caption(), QStringLiteral("3")) << "the stored results";
        PickFemale(page, QStringLiteral("A02"));
        EXPECT_EQ(page->txtBirthGroup->Caption(), QStringLiteral("L"));
        SetResult(page, false, 0, QString());
        FinishEdit(wizard);
    });
    EXPECT_EQ(Results(), (QStringList{QStringLiteral("A01|1|2|L"), QStringLiteral("A02|0|0|L"), QStringLiteral("A03|1|2|L")}));
    EXPECT_EQ(DueInAugust(), 3);
    EXPECT_EQ(AnimalJobs(job), (QStringList{QStringLiteral("A01|1171"), QStringLiteral("A02|1171"), QStringLiteral("A03|1171")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tally FROM LS_MobRecs WHERE JobNo = %1").arg(job)), QStringList{QStringLiteral("3")});
}

// A failure at any test row or job row, answered Abort or Ignore, leaves nothing of the job.
TEST_F(PregResults, AFailureAtAnyFemaleLeavesNothing)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    struct Case {
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    for (const Case c : {Case{"SA_PregTests", 1, mrAbort}, Case{"SA_PregTests", 2, mrIgnore}, Case{"SA_Jobs", 2, mrAbort}, Case{"SA_Jobs", 1, mrIgnore}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToAnimalPage(wizard, 2);
            IncludeFemales(Page<TfmSelectAnimal>(), {QStringLiteral("A01"), QStringLiteral("A02")});
            Click(Button(wizard, "Next"));
            auto* page = Page<TfmPregTestsResult>();
            ASSERT_NE(page, nullptr);
            FinishEdit(wizard);
            EXPECT_EQ(Page<TfmPregTestsResult>(), page) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        diary->Add->Click();
        script.Verify();
        for (const char* table : {"LS_MobRecs", "SA_PregTests", "SA_Jobs", "JobNotes"})
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
    }
}

// The stored values of a result and the summary over the females.
TEST(PregTestResults, StoredValuesAndSummary)
{
    struct Case {
        bool Pregnant;
        int Typed, Stored;
    };
    for (const Case c : {Case{true, 0, 1}, Case{true, 3, 3}, Case{false, 2, 0}, Case{false, 0, 0}}) {
        TPregTestObj f;
        f.Pregnant = c.Pregnant;
        f.Embryo = c.Typed;
        MakePregTestConsistent(f);
        EXPECT_EQ(f.Embryo, c.Stored) << c.Pregnant << ' ' << c.Typed;
    }
    TPregTestObj a, b, c;
    a.Pregnant = true;
    a.Embryo = 2;
    b.Pregnant = true;
    b.Embryo = 1;
    const TPregTestSummary s = SummarisePregTests({&a, &b, &c});
    EXPECT_EQ(std::vector<int>({s.Total, s.Pregnant, s.Empty, s.Multiples}), std::vector<int>({3, 2, 1, 1}));
    EXPECT_EQ(DefaultPredictedBirthDate(EncodeDate(2024, 3, 12) + 0.5, 150), EncodeDate(2024, 8, 9));
}
