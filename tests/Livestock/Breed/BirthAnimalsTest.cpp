// Births with individual animals, from the diary's Add: the newborns of an offspring line picked one by
// one through the Number cell's picker (its source menu bringing in the register's animals in no mob),
// the dams chosen on the dams' page or ticked one by one on the births page, the parents and details
// given on the parents' page; Finish writes the births and the animals as one job, and a failure at an
// animal's row leaves nothing of it.

#include "Animals/sa_Global.h"
#include "Animals/sa_SearchAnimal.h"
#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/BirthsFrm.h"
#include "Livestock/Wizard/BirthsSelParents.h"
#include "Livestock/Wizard/FrameSelectAnimals.h"
#include "Livestock/Wizard/fmSelectAnimalsIAR.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Livestock/Breed/BreedDriving.h"
#include "tests/Support/FaultInjection.h"

#include <QRadioButton>
#include <QTest>

using namespace GridDriving;

namespace {

constexpr int WeanerMob = 105;

class BirthAnimals : public AnimalBreedFixture {
protected:
    void SetUp() override
    {
        AnimalBreedFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, TransferedIN, "
                            "InternalAgistment) VALUES (1, %1, 'FWEA24', 'WeanerMob', 'F', '2024', 1, 'E', True, False, False, False)")
                 .arg(WeanerMob));
        Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
        // One weaner already in the hills, so that the mob dialog lists the offspring mob.
        Purchase(WeanerMob, Hill, 1, Day(2024, 3, 1));
        // Three of the ewes carry tags; two tagged lambs stand in the register in no mob yet.
        for (int id = 1; id <= 3; ++id) {
            TagAnimal(id, QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0')), "F", Ewes, Creek);
            TagJob(id);
        }
        for (int id = 11; id <= 12; ++id)
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, :VisualID, "
                                      "'F', 0, -99, -99)"),
                       {{"AnimalID", id}, {"VisualID", QStringLiteral("C%1").arg(id - 10, 2, 10, QLatin1Char('0'))}});
        // A ram of the register, found through the parent search.
        Exec(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, 9, 'R01', 'M', 0, -99, -99)"));
        ValidateLivestockDiary(false, false, false, 0);
    }
    static TBirthsFrm* Births() { return Page<TBirthsFrm>(); }
    static QStringList Listed(TListBox* list)
    {
        QStringList ids;
        for (int i = 0; i < list->Count(); ++i)
            ids << list->Items()[i].section(QLatin1Char(','), 0, 0);
        return ids;
    }
    static void Choose(TListBox* list, const QStringList& ids)
    {
        Activate(list);
        for (int i = 0; i < list->Count(); ++i)
            if (ids.contains(list->Items()[i].section(QLatin1Char(','), 0, 0)))
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->ItemRect(i).center());
    }
    // The Number cell of line 1 opened with the space bar: the picker's "&Show Animals" menu lists the
    // animals in no mob, and the lambs given are chosen.
    static void PickLambs(TTestScript& script, const QStringList& lambs)
    {
        script.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([lambs](TForm& form) {
            auto& f = dynamic_cast<TfmSelectAnimalsIAR&>(form);
            EXPECT_EQ(f.lblNumEntered->Caption(), QString::number(lambs.size()));
            Click(f.FrameSelectAnimals1->btnSelectAnimals);
            EXPECT_TRUE(f.FrameSelectAnimals1->AnimalsUnassigned->isVisible());
            EXPECT_FALSE(f.FrameSelectAnimals1->AllCurrent->isVisible()) << "newborns come from no mob";
            f.FrameSelectAnimals1->AnimalsUnassigned->trigger();
            f.FrameSelectAnimals1->popmShowAnimals->close();
            EXPECT_EQ(Listed(f.lstAnimals), (QStringList{QStringLiteral("C01"), QStringLiteral("C02")}));
            Choose(f.lstAnimals, lambs);
            EXPECT_EQ(f.lblNumSelected->Caption(), QString::number(lambs.size()));
            Click(f.btnOK);
        });
        TkxStringGrid* grid = Births()->grdOffspring;
        Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(TBirthsFrm::ColNumber, 1).center());
        QTest::keyClick(grid->viewport(), Qt::Key_Space);
    }
    // The births page by mobs: the ewes, 3 mothers, 2 live in the weaners, both lambs picked; the dams'
    // page with A01 added; the parents' page: A01 the dam of both, R01 (found through the parent search)
    // the sire of both, C01 named "Lucky" of 4.5 kg.
    static void ToParentsPage(TForm& wizard, TTestScript& script)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Births"), QStringLiteral("12/03/2024"));
        TBirthsFrm* page = Births();
        ASSERT_NE(page, nullptr);
        PickCategory(page->cbStock, QStringLiteral("Sheep"));
        ASSERT_TRUE(page->tshAnimals->TabVisible()) << "dams by mobs or one by one";
        TickMob(page->MO, Ewes);
        EXPECT_EQ(page->edtNum->ValueasInt(), 10);
        TypeNumber(page->edtNum, 3);
        TypeNumber(page->edtLive, 2);
        PickExistingMob(script, page->btnAddOffspring, QStringLiteral("FWEA24"));
        TypeCell(page->grdOffspring, TBirthsFrm::ColNumber, 1, QStringLiteral("2"));
        PickLambs(script, {QStringLiteral("C01"), QStringLiteral("C02")});
        ASSERT_EQ(page->Lines.size(), 1u);
        EXPECT_EQ(page->Lines[0].IARTally, 2);
        EXPECT_EQ(page->grdOffspring->Cells(TBirthsFrm::ColNumber, 1), QStringLiteral("2"));
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "dams by mobs go on to the dams' page";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));

        auto* dams = Page<TfmSelectAnimal>();
        ASSERT_NE(dams, nullptr);
        EXPECT_EQ(dams->Page(), 161);
        EXPECT_EQ(Listed(dams->lbxLeft), (QStringList{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03")}));
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the dams' page never finishes";
        Choose(dams->lbxLeft, {QStringLiteral("A01")});
        Click(dams->btnInclude);
        EXPECT_EQ(Listed(dams->lbxRight), QStringList{QStringLiteral("A01")});
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));

        auto* parents = Page<TfmBirthsSelParents>();
        ASSERT_NE(parents, nullptr);
        EXPECT_EQ(parents->lbxOffsprings->Count(), 2);
        EXPECT_EQ(parents->cbxDamVID->Items().Text().trimmed().split(QLatin1Char('\n')), (QStringList{QStringLiteral("Unknown"), QStringLiteral("A01")}));
        parents->cbxDamVID->UserSelect(1);
        parents->rgpDam->findChildren<QRadioButton*>().at(1)->click();
        Click(parents->btnApplyDam);
        script.ExpectForm(QStringLiteral("fmSearchAnimal")).Do([](TForm& f) {
            auto* search = dynamic_cast<TfmSearchAnimal*>(&f);
            ASSERT_NE(search, nullptr);
            for (int i = 0; i < search->lbFound->Count(); ++i)
                if (search->lbFound->Items()[i].startsWith(QLatin1String("R01")))
                    search->lbFound->SetItemIndex(i);
            Click(search->btSelect);
        });
        Click(parents->edtSireVID);
        EXPECT_EQ(parents->cbxSireVID->Text(), QStringLiteral("R01"));
        parents->rgpSire->findChildren<QRadioButton*>().at(1)->click();
        Click(parents->btnApplySire);
        // The display options of the Tools menu rebuild the list's texts.
        parents->ShowSex->trigger();
        EXPECT_TRUE(parents->lbxOffsprings->Items()[0].contains(QStringLiteral("Female"))) << parents->lbxOffsprings->Items()[0].toStdString();
        parents->ShowSex->trigger();
        EXPECT_FALSE(parents->lbxOffsprings->Items()[0].contains(QStringLiteral("Female")));
        Activate(parents->lbxOffsprings);
        QTest::mouseClick(parents->lbxOffsprings->viewport(), Qt::LeftButton, Qt::NoModifier, parents->lbxOffsprings->ItemRect(0).center());
        EXPECT_EQ(parents->lblDetails->Caption(), QStringLiteral("Details of <b>C01</b>"));
        EXPECT_EQ(parents->txtDamVID->Text(), QStringLiteral("A01"));
        EXPECT_EQ(parents->txtSireVID->Text(), QStringLiteral("R01"));
        QTest::keyClicks(parents->edtNickname, QStringLiteral("Lucky"));
        TypeNumber(parents->edtWeight, QStringLiteral("4.5"));
        Click(parents->btnUpdate);
        // Two chosen: no details to give.
        QTest::mouseClick(parents->lbxOffsprings->viewport(), Qt::LeftButton, Qt::ControlModifier, parents->lbxOffsprings->ItemRect(1).center());
        EXPECT_FALSE(parents->btnUpdate->isEnabled());
        EXPECT_FALSE(parents->edtNickname->isEnabled());
        EXPECT_FALSE(Button(wizard, "Next")->isEnabled()) << "the parents' page is the last";
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
    }
    QStringList Lambs()
    {
        return Rows(QStringLiteral("SELECT VisualID, IIF(DamAID IS NULL, 'none', DamAID), IIF(SireAID IS NULL, 'none', SireAID), Nz(Nickname, ''), "
                                   "Nz(BirthWeight, 0), MobID, PdkID FROM SA_AllAnimals WHERE AnimalID > 10 ORDER BY VisualID"));
    }
    QStringList AnimalJobs()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, j.SAID FROM SA_Jobs j INNER JOIN SA_AllAnimals a ON a.AnimalID = j.AnimalID WHERE j.OperationID = 1162 "
                                   "ORDER BY a.VisualID"));
    }
};

} // namespace

// F9, Add, "Livestock Births" by mobs with individual animals: the lambs C01 and C02 picked for the
// weaners, A01 chosen on the dams' page, the parents given on the parents' page. Finish writes the
// births row and the lambs in the weaners in the ewes' paddock with their dam, C01's nickname and weight,
// the job rows of both lambs (their line) and of their dam (999).
TEST_F(BirthAnimals, ByMobsThroughTheDamsAndParentsPages)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToParentsPage(wizard, script);
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "back to the first page for the next job";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();

    EXPECT_EQ(Rows(QStringLiteral("SELECT DamMobID, PdkID, MobID, Births, DamTally FROM LS_MobStats WHERE ActivityID = 1162")),
              QStringList{QStringLiteral("%1|%2|%3|2|3").arg(Ewes).arg(Creek).arg(WeanerMob)});
    EXPECT_EQ(Lambs(), (QStringList{QStringLiteral("C01|1|9|Lucky|4.5|%1|%2").arg(WeanerMob).arg(Creek),
                                    QStringLiteral("C02|1|9||0|%1|%2").arg(WeanerMob).arg(Creek)}));
    EXPECT_EQ(AnimalJobs(), (QStringList{QStringLiteral("A01|999"), QStringLiteral("C01|1"), QStringLiteral("C02|1")}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE OperationID = 1162 AND FromMobID = 0 AND ToMobID = %1 AND ToPdkID = %2")
                        .arg(WeanerMob)
                        .arg(Creek)),
              2)
        << "each lamb moved into the weaners";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM SA_Jobs WHERE OperationID = 1162")), 1);
}

// A failure at a lamb's or the dam's row, answered Abort or Ignore, leaves nothing of the job: no births
// row, no animal's row, the lambs in no mob and without a dam.
TEST_F(BirthAnimals, AFailureAtAnAnimalRowLeavesNothing)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    struct Case {
        const char* Table;
        TestSupport::TWriteKind Kind;
        int Nth;
        TModalResult Answer;
    };
    for (const Case c : {Case{"SA_Jobs", TestSupport::TWriteKind::Insert, 2, mrAbort}, Case{"SA_StkdPdks", TestSupport::TWriteKind::Insert, 2, mrIgnore},
                         Case{"SA_AllAnimals", TestSupport::TWriteKind::Update, 1, mrAbort}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), c.Kind, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToParentsPage(wizard, script);
            Click(Button(wizard, "Commit"));
            EXPECT_NE(Page<TfmBirthsSelParents>(), nullptr) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        diary->Add->Click();
        script.Verify();
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1162")), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1162")), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE OperationID = 1162")), 0);
        EXPECT_EQ(Lambs(), (QStringList{QStringLiteral("C01|none|none||0|-99|-99"), QStringLiteral("C02|none|none||0|-99|-99")}));
    }
}

// Dams ticked one by one on the births page: A01 and A02 make 2 mothers, the dams' page is passed over
// and the job finishes on the births page; the lamb goes to the yards with the dams' job rows.
TEST_F(BirthAnimals, DamsTickedOneByOneFinishOnTheBirthsPage)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Births"), QStringLiteral("12/03/2024"));
        TBirthsFrm* page = Births();
        ASSERT_NE(page, nullptr);
        PickCategory(page->cbStock, QStringLiteral("Sheep"));
        if (page->pcSelect->ActivePage() != page->tshAnimals) {
            ASSERT_TRUE(page->pcSelect->UserChangePage(page->tshAnimals));
        }
        TFrameSelectAnimals* frame = page->FrameSelectAnimals1;
        Click(frame->btnSelectAnimals);
        EXPECT_FALSE(frame->AllMales->isVisible()) << "the dams' frame offers females";
        frame->AllFemales->trigger();
        frame->popmShowAnimals->close();
        for (int i = 0; i < frame->lstAnimals->Count(); ++i)
            if (frame->lstAnimals->Items()[i].startsWith(QStringLiteral("A01")) || frame->lstAnimals->Items()[i].startsWith(QStringLiteral("A02")))
                frame->lstAnimals->ToggleCheck(i);
        EXPECT_EQ(page->edtNum->ValueasInt(), 2);
        EXPECT_FALSE(page->edtNum->isEnabled()) << "the mothers are the dams ticked";
        TypeNumber(page->edtLive, 1);
        PickExistingMob(script, page->btnAddOffspring, QStringLiteral("FWEA24"));
        TypeCell(page->grdOffspring, TBirthsFrm::ColNumber, 1, QStringLiteral("1"));
        PickLambs(script, {QStringLiteral("C02")});
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        for (const auto& activity : WizardForm->ActivityList)
            if (activity->ActivityID == 161) {
                EXPECT_TRUE(activity->Skip) << "dams ticked one by one need no dams' page";
            }
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();

    EXPECT_EQ(Rows(QStringLiteral("SELECT DamMobID, Births, DamTally, IIF(SelectByIAR <> 0, -1, 0) FROM LS_MobStats WHERE ActivityID = 1162")),
              QStringList{QStringLiteral("%1|1|2|-1").arg(Ewes)});
    EXPECT_EQ(AnimalJobs(), (QStringList{QStringLiteral("A01|999"), QStringLiteral("A02|999"), QStringLiteral("C02|1")}));
    EXPECT_EQ(Lambs(), (QStringList{QStringLiteral("C01|none|none||0|-99|-99"), QStringLiteral("C02|none|none||0|%1|-1").arg(WeanerMob)}))
        << "the lamb in the yards";
}

// Two lambs chosen for a line of 1 make its number 2; the picker's Cancel after changing the choice
// leaves the line as it was.
TEST_F(BirthAnimals, CancelInThePickerLeavesTheLine)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Births"), QStringLiteral("12/03/2024"));
        TBirthsFrm* page = Births();
        ASSERT_NE(page, nullptr);
        PickCategory(page->cbStock, QStringLiteral("Sheep"));
        TickMob(page->MO, Ewes);
        TypeNumber(page->edtLive, 2);
        PickExistingMob(script, page->btnAddOffspring, QStringLiteral("FWEA24"));
        TypeCell(page->grdOffspring, TBirthsFrm::ColNumber, 1, QStringLiteral("1"));
        script.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([](TForm& form) {
            auto& f = dynamic_cast<TfmSelectAnimalsIAR&>(form);
            Click(f.FrameSelectAnimals1->btnSelectAnimals);
            f.FrameSelectAnimals1->AnimalsUnassigned->trigger();
            f.FrameSelectAnimals1->popmShowAnimals->close();
            Choose(f.lstAnimals, {QStringLiteral("C01"), QStringLiteral("C02")});
            Click(f.btnOK);
        });
        TkxStringGrid* grid = page->grdOffspring;
        Activate(grid);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(TBirthsFrm::ColNumber, 1).center());
        EXPECT_EQ(page->Lines[0].IARTally, 2);
        EXPECT_EQ(page->Lines[0].Tally, 2) << "the lambs chosen make the number";
        EXPECT_EQ(page->grdOffspring->Cells(TBirthsFrm::ColNumber, 1), QStringLiteral("2"));
        script.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([](TForm& form) {
            auto& f = dynamic_cast<TfmSelectAnimalsIAR&>(form);
            EXPECT_EQ(f.lstAnimals->SelCount(), 2) << "the line's lambs come chosen";
            Choose(f.lstAnimals, {QStringLiteral("C02")});
            Click(f.btnCancel);
        });
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(TBirthsFrm::ColNumber, 1).center());
        EXPECT_EQ(page->Lines[0].IARTally, 2);
        int onLine = 0;
        for (int i = 0; i < JobAnimals().Count(); ++i)
            onLine += JobAnimals().Animal(i)->InJob && JobAnimals().Animal(i)->SAID == 1 ? 1 : 0;
        EXPECT_EQ(onLine, 2) << "both lambs still on the line";
        // The line removed frees its lambs.
        Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(TBirthsFrm::ColMobCode, 1).center());
        Click(page->btnDeleteOffspring);
        EXPECT_TRUE(page->Lines.empty());
        for (int i = 0; i < JobAnimals().Count(); ++i) {
            const TAnimalObj* a = JobAnimals().Animal(i);
            EXPECT_FALSE(a->InJob) << a->VisualID.toStdString();
            EXPECT_EQ(a->MobID, SaLocation::None) << a->VisualID.toStdString();
        }
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();
}

// The saved birth opened from the diary's Edit: the dams' page shows A01 chosen, the parents' page the
// lambs with their dam and C01's details; Finish without a change keeps every row; C02 named "Second"
// rewrites the job, the lambs keeping their dam and C01 its name and weight.
TEST_F(BirthAnimals, ASavedBirthWithItsAnimalsEditedFromTheDiary)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToParentsPage(wizard, script);
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobStats WHERE ActivityID = 1162"));
    const QStringList lambs = Lambs();
    const QStringList jobs = AnimalJobs();
    ASSERT_EQ(jobs.size(), 3);
    const auto toParents = [](TForm& wizard) {
        ASSERT_NE(Births(), nullptr);
        EXPECT_EQ(Births()->Lines.size(), 1u);
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        auto* dams = Page<TfmSelectAnimal>();
        ASSERT_NE(dams, nullptr);
        EXPECT_EQ(Listed(dams->lbxRight), QStringList{QStringLiteral("A01")}) << "the job's dam chosen";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        auto* parents = Page<TfmBirthsSelParents>();
        ASSERT_NE(parents, nullptr);
        ASSERT_EQ(parents->lbxOffsprings->Count(), 2);
        Activate(parents->lbxOffsprings);
        QTest::mouseClick(parents->lbxOffsprings->viewport(), Qt::LeftButton, Qt::NoModifier, parents->lbxOffsprings->ItemRect(0).center());
        EXPECT_EQ(parents->txtDamVID->Text(), QStringLiteral("A01"));
        EXPECT_EQ(parents->edtNickname->Text(), QStringLiteral("Lucky"));
    };
    EditFromDiary(diary, job, [&](TForm& wizard) {
        toParents(wizard);
        FinishEdit(wizard);
    });
    EXPECT_EQ(Lambs(), lambs);
    EXPECT_EQ(AnimalJobs(), jobs);

    EditFromDiary(diary, job, [&](TForm& wizard) {
        toParents(wizard);
        auto* parents = Page<TfmBirthsSelParents>();
        ASSERT_NE(parents, nullptr);
        QTest::mouseClick(parents->lbxOffsprings->viewport(), Qt::LeftButton, Qt::NoModifier, parents->lbxOffsprings->ItemRect(1).center());
        QTest::keyClicks(parents->edtNickname, QStringLiteral("Second"));
        Click(parents->btnUpdate);
        FinishEdit(wizard);
    });
    EXPECT_EQ(Lambs(), (QStringList{QStringLiteral("C01|1|9|Lucky|4.5|%1|%2").arg(WeanerMob).arg(Creek),
                                    QStringLiteral("C02|1|9|Second|0|%1|%2").arg(WeanerMob).arg(Creek)}));
    EXPECT_EQ(AnimalJobs(), jobs);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1162 AND JobNo = %1").arg(job)), 1);
}
