// Matings with individual animals, from the diary's Add: the ewes and the rams taken whole on the
// matings page, the pairs chosen on the pairs page, Finish writing the mob records, each animal's job
// row and the job's dams, sires and pairs as one job; failures leaving nothing of the job.

#include "Animals/sa_Global.h"
#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/FrameSelectAnimals.h"
#include "Livestock/Wizard/MatingFrm.h"
#include "Livestock/Wizard/fmSelectAnimalsIAR.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Shell/Scafold.h"
#include "tests/Livestock/Breed/BreedDriving.h"
#include "tests/Support/FaultInjection.h"

#include <QTest>

using namespace GridDriving;

namespace {

constexpr int RamMob = 104;

class MatingAnimals : public AnimalBreedFixture {
protected:
    void SetUp() override
    {
        AnimalBreedFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, TransferedIN, "
                            "InternalAgistment) VALUES (1, %1, 'RAM19', 'Rams', 'M', '2019', 1, 'E', True, False, False, False)")
                 .arg(RamMob));
        Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
        Purchase(RamMob, Hill, 2, Day(2024, 3, 1));
        // Three of the ten ewes carry tags, A01 to A03, and one of the two rams, R01.
        for (int id = 1; id <= 3; ++id)
            TagAnimal(id, QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0')), "F", Ewes, Creek);
        TagAnimal(9, QStringLiteral("R01"), "M", RamMob, Hill);
        ValidateLivestockDiary(false, false, false, 0);
    }
    // The matings page: the ewes whole, 10 % sires, the rams picked in the sire dialog; Next.
    static void ToPairsPage(TForm& wizard, TTestScript& script)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Mating Records"), QStringLiteral("12/03/2024"));
        auto* page = Page<TMatingFrm>();
        ASSERT_NE(page, nullptr);
        PickCategory(page->cbStock, QStringLiteral("Sheep"));
        TickMob(page->MO, Ewes);
        TypeNumber(page->edtPerc, QStringLiteral("20"));
        PickExistingMob(script, page->btnSelectSires, QStringLiteral("RAM19"), false);
        EXPECT_EQ(page->edtTotalSires->ValueasInt(), 2);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the animals' pages follow";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        auto* pairs = Page<TfmSelectAnimal>();
        ASSERT_NE(pairs, nullptr);
        EXPECT_EQ(pairs->Page(), 142) << "with both mobs whole the choice of animals is passed over";
    }
    // The sire's row of the pairs grid clicked, the females chosen with Ctrl and [>] (none: the row only).
    static void PairWith(TfmSelectAnimal* page, const QString& sire, const QStringList& females)
    {
        TkxStringGrid* grid = page->grdMatingsSelMate;
        int row = -1;
        for (int r = 1; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c)
                if (grid->Cells(c, r).startsWith(sire))
                    row = r;
        ASSERT_GT(row, 0) << sire.toStdString();
        Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, row).center());
        for (const QString& id : females) {
            int item = -1;
            for (int i = 0; i < page->lbxLeft->Count(); ++i)
                if (page->lbxLeft->Items()[i].startsWith(id))
                    item = i;
            ASSERT_GE(item, 0) << id.toStdString();
            QTest::mouseClick(page->lbxLeft->viewport(), Qt::LeftButton, Qt::ControlModifier, page->lbxLeft->ItemRect(item).center());
        }
        if (!females.isEmpty())
            Click(page->btnInclude);
    }
    QStringList AnimalRows()
    {
        const QString vid = QStringLiteral("(SELECT VisualID FROM SA_AllAnimals a WHERE a.AnimalID = %1)");
        return Rows(QStringLiteral("SELECT 'dam', %1, MatingType FROM SA_MatingDams").arg(vid.arg(QStringLiteral("SA_MatingDams.AnimalID"))))
               + Rows(QStringLiteral("SELECT 'sire', %1, MatingType FROM SA_MatingSires").arg(vid.arg(QStringLiteral("SA_MatingSires.AnimalID"))))
               + Rows(QStringLiteral("SELECT 'pair', %1, %2 FROM SA_MatingPairs")
                          .arg(vid.arg(QStringLiteral("SA_MatingPairs.SireAID")), vid.arg(QStringLiteral("SA_MatingPairs.DamAID"))));
    }
};

} // namespace

// F9, Add, "Mating Records" with individual animals: the ten ewes (A01 to A03 tagged) and both rams (R01
// tagged) taken whole; on the pairs page R01 is paired with A01 and A02. Finish writes the two mob
// records' job, a job row and a stay-put move for each of the four animals, three dams, one sire and
// his two pairs.
TEST_F(MatingAnimals, TheAnimalsOfWholeMobsArePaired)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToPairsPage(wizard, script);
        auto* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        PairWith(page, QStringLiteral("R01"), {QStringLiteral("A01"), QStringLiteral("A02")});
        EXPECT_EQ(page->lbxRight->Count(), 2);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "back to the first page for the next job";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();

    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobRecs"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, Tally FROM LS_MobRecs WHERE JobNo = %1").arg(job)), QStringList{QStringLiteral("%1|10").arg(Ewes)});
    EXPECT_EQ(AnimalRows(), (QStringList{QStringLiteral("dam|A01|N"), QStringLiteral("dam|A02|N"), QStringLiteral("dam|A03|N"), QStringLiteral("sire|R01|N"),
                                         QStringLiteral("pair|R01|A01"), QStringLiteral("pair|R01|A02")}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE JobNo = %1 AND OperationID = 1157").arg(job)), 4);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE JobNo = %1 AND FromMobID = ToMobID AND FromPdkID = ToPdkID").arg(job)), 4);
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, MobID, PdkID FROM SA_AllAnimals ORDER BY VisualID")),
              (QStringList{QStringLiteral("A01|%1|%2").arg(Ewes).arg(Creek), QStringLiteral("A02|%1|%2").arg(Ewes).arg(Creek),
                           QStringLiteral("A03|%1|%2").arg(Ewes).arg(Creek), QStringLiteral("R01|%1|%2").arg(RamMob).arg(Hill)}))
        << "the animals stay where they are";
}

// A failure at any dam, sire, pair or job row, answered Abort or Ignore, leaves nothing of the job.
TEST_F(MatingAnimals, AFailureAtAnyAnimalRowLeavesNothing)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    struct Case {
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    for (const Case c : {Case{"SA_MatingDams", 2, mrAbort}, Case{"SA_MatingSires", 1, mrIgnore}, Case{"SA_MatingPairs", 1, mrAbort},
                         Case{"SA_Jobs", 3, mrIgnore}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPairsPage(wizard, script);
            auto* page = Page<TfmSelectAnimal>();
            ASSERT_NE(page, nullptr);
            PairWith(page, QStringLiteral("R01"), {QStringLiteral("A03")});
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(Page<TfmSelectAnimal>(), page) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        diary->Add->Click();
        script.Verify();
        for (const char* table : {"LS_MobRecs", "LS_MateSires", "SA_MatingDams", "SA_MatingSires", "SA_MatingPairs", "JobNotes"})
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1157")), 0);
    }
}

// A saved mating with its animals edited from the diary: the animal page shows the job's animals
// chosen, the pairs page R01's two ewes; A02 taken from him leaves one pair, the dams and sire as they
// were, under the job's own number.
TEST_F(MatingAnimals, EditingThePairsRewritesThem)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPairsPage(wizard, script);
            PairWith(Page<TfmSelectAnimal>(), QStringLiteral("R01"), {QStringLiteral("A01"), QStringLiteral("A02")});
            FinishEdit(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobRecs"));
    ASSERT_EQ(AnimalRows().size(), 6);

    EditFromDiary(diary, job, [&](TForm& wizard) {
        ASSERT_NE(Page<TMatingFrm>(), nullptr);
        Click(Button(wizard, "Next"));
        auto* animals = Page<TfmSelectAnimal>();
        ASSERT_NE(animals, nullptr);
        EXPECT_EQ(animals->Page(), 141) << "an edited job shows its animals";
        EXPECT_EQ(animals->lbxRight->Count(), 3) << "the job's ewes chosen";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        auto* pairs = Page<TfmSelectAnimal>();
        ASSERT_NE(pairs, nullptr);
        ASSERT_EQ(pairs->Page(), 142);
        PairWith(pairs, QStringLiteral("R01"), {});
        ASSERT_EQ(pairs->lbxRight->Count(), 2) << "R01's ewes of the saved job";
        for (int i = 0; i < pairs->lbxRight->Count(); ++i)
            if (pairs->lbxRight->Items()[i].startsWith(QStringLiteral("A02")))
                QTest::mouseClick(pairs->lbxRight->viewport(), Qt::LeftButton, Qt::NoModifier, pairs->lbxRight->ItemRect(i).center());
        Click(pairs->btnExclude);
        FinishEdit(wizard);
    });
    EXPECT_EQ(AnimalRows(), (QStringList{QStringLiteral("dam|A01|N"), QStringLiteral("dam|A02|N"), QStringLiteral("dam|A03|N"), QStringLiteral("sire|R01|N"),
                                         QStringLiteral("pair|R01|A01")}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE JobNo = %1").arg(job)), 4);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM SA_MatingDams")), 1);
}

// Females ticked one by one on the matings page: A01 and A02 make 2 mating; the sire picker's "All
// Males" lists R01, who becomes the sire mob's one sire. Finish on the matings page writes the ewes' mob
// record of 2, the rams' sire row of 1, both dams and the sire; the next job the same with Next, where
// the choice of animals is passed over and R01 is paired with A02 on the pairs page.
TEST_F(MatingAnimals, FemalesTickedOneByOneWithAPickedSire)
{
    for (int id : {1, 2, 3, 9})
        TagJob(id);
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    const auto choose = [](TForm& wizard, TTestScript& script) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Mating Records"), QStringLiteral("12/03/2024"));
        auto* page = Page<TMatingFrm>();
        ASSERT_NE(page, nullptr);
        PickCategory(page->cbStock, QStringLiteral("Sheep"));
        ASSERT_TRUE(page->tshAnimals->TabVisible());
        // The tab last used comes first.
        if (page->pcSelect->ActivePage() != page->tshAnimals) {
            ASSERT_TRUE(page->pcSelect->UserChangePage(page->tshAnimals));
        }
        TFrameSelectAnimals* frame = page->FrameSelectAnimals1;
        Click(frame->btnSelectAnimals);
        frame->AllFemales->trigger();
        frame->popmShowAnimals->close();
        for (int i = 0; i < frame->lstAnimals->Count(); ++i)
            if (frame->lstAnimals->Items()[i].startsWith(QStringLiteral("A01")) || frame->lstAnimals->Items()[i].startsWith(QStringLiteral("A02")))
                frame->lstAnimals->ToggleCheck(i);
        EXPECT_EQ(page->edtNum->ValueasInt(), 2);
        EXPECT_EQ(page->TotalFemaleTally, 2);
        EXPECT_FALSE(page->edtNum->isEnabled());
        ASSERT_TRUE(page->btnSelectSires->isEnabled());
        script.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([](TForm& form) {
            auto& f = dynamic_cast<TfmSelectAnimalsIAR&>(form);
            EXPECT_EQ(f.Caption(), QStringLiteral("Select Sires"));
            EXPECT_FALSE(f.lblNumEntered->isVisible());
            Click(f.FrameSelectAnimals1->btnSelectAnimals);
            f.FrameSelectAnimals1->AllMales->trigger();
            f.FrameSelectAnimals1->popmShowAnimals->close();
            int r01 = -1;
            for (int i = 0; i < f.lstAnimals->Count(); ++i) {
                EXPECT_FALSE(f.lstAnimals->Items()[i].startsWith(QStringLiteral("A0"))) << "males only";
                if (f.lstAnimals->Items()[i].startsWith(QStringLiteral("R01")))
                    r01 = i;
            }
            ASSERT_GE(r01, 0);
            Activate(f.lstAnimals);
            QTest::mouseClick(f.lstAnimals->viewport(), Qt::LeftButton, Qt::ControlModifier, f.lstAnimals->ItemRect(r01).center());
            Click(f.btnOK);
        });
        Click(page->btnSelectSires);
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColMobCode, 1), QStringLiteral("RAM19"));
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColTally, 1), QStringLiteral("1"));
        EXPECT_EQ(page->edtTotalSires->ValueasInt(), 1);
        EXPECT_DOUBLE_EQ(page->edtPerc->Value(), 50);
    };
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            choose(wizard, script);
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled()) << "females ticked one by one may finish here";
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int first = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobRecs"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, Tally, IIF(SelectByIAR <> 0, -1, 0) FROM LS_MobRecs WHERE JobNo = %1").arg(first)),
              QStringList{QStringLiteral("%1|2|-1").arg(Ewes)});
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, Tally FROM LS_MateSires WHERE JobNo = %1").arg(first)), QStringList{QStringLiteral("%1|1").arg(RamMob)});
    EXPECT_EQ(AnimalRows(), (QStringList{QStringLiteral("dam|A01|N"), QStringLiteral("dam|A02|N"), QStringLiteral("sire|R01|N")}));

    Exec(QStringLiteral("DELETE FROM SA_MatingDams"));
    Exec(QStringLiteral("DELETE FROM SA_MatingSires"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        choose(wizard, script);
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        auto* pairs = Page<TfmSelectAnimal>();
        ASSERT_NE(pairs, nullptr);
        EXPECT_EQ(pairs->Page(), 142) << "animals ticked one by one need no choice of animals";
        PairWith(pairs, QStringLiteral("R01"), {QStringLiteral("A02")});
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();
    EXPECT_EQ(AnimalRows(), (QStringList{QStringLiteral("dam|A01|N"), QStringLiteral("dam|A02|N"), QStringLiteral("sire|R01|N"),
                                         QStringLiteral("pair|R01|A02")}));
}

// A saved mating of females ticked one by one opened from the diary's Edit: the animals' tab with A01
// and A02 ticked and R01's sire mob; Finish without a change keeps every row; A02 unticked rewrites the
// job with one female mating and A01 alone as dam.
TEST_F(MatingAnimals, ASavedMatingOfTickedFemalesEditedFromTheDiary)
{
    for (int id : {1, 2, 3, 9})
        TagJob(id);
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Mating Records"), QStringLiteral("12/03/2024"));
            auto* page = Page<TMatingFrm>();
            ASSERT_NE(page, nullptr);
            PickCategory(page->cbStock, QStringLiteral("Sheep"));
            if (page->pcSelect->ActivePage() != page->tshAnimals) {
                ASSERT_TRUE(page->pcSelect->UserChangePage(page->tshAnimals));
            }
            TFrameSelectAnimals* frame = page->FrameSelectAnimals1;
            Click(frame->btnSelectAnimals);
            frame->AllFemales->trigger();
            frame->popmShowAnimals->close();
            for (int i = 0; i < frame->lstAnimals->Count(); ++i)
                if (frame->lstAnimals->Items()[i].startsWith(QStringLiteral("A01")) || frame->lstAnimals->Items()[i].startsWith(QStringLiteral("A02")))
                    frame->lstAnimals->ToggleCheck(i);
            script.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([](TForm& form) {
                auto& f = dynamic_cast<TfmSelectAnimalsIAR&>(form);
                Click(f.FrameSelectAnimals1->btnSelectAnimals);
                f.FrameSelectAnimals1->AllMales->trigger();
                f.FrameSelectAnimals1->popmShowAnimals->close();
                Activate(f.lstAnimals);
                for (int i = 0; i < f.lstAnimals->Count(); ++i)
                    if (f.lstAnimals->Items()[i].startsWith(QStringLiteral("R01")))
                        QTest::mouseClick(f.lstAnimals->viewport(), Qt::LeftButton, Qt::ControlModifier, f.lstAnimals->ItemRect(i).center());
                Click(f.btnOK);
            });
            Click(page->btnSelectSires);
            FinishEdit(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobRecs"));
    const auto jobRows = [this, job] {
        return Rows(QStringLiteral("SELECT MobID, Tally FROM LS_MobRecs WHERE JobNo = %1").arg(job))
               + Rows(QStringLiteral("SELECT MobID, Tally FROM LS_MateSires WHERE JobNo = %1").arg(job)) + AnimalRows();
    };
    const QStringList saved = jobRows();
    ASSERT_EQ(saved.size(), 5);
    const auto opened = [](TForm&) {
        auto* page = Page<TMatingFrm>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pcSelect->ActivePage(), page->tshAnimals) << "the females were ticked one by one";
        EXPECT_EQ(page->FrameSelectAnimals1->CountSelectedFemales(), 2);
        EXPECT_EQ(page->edtNum->ValueasInt(), 2);
        EXPECT_EQ(page->sgSires->Cells(TMatingFrm::ColMobCode, 1), QStringLiteral("RAM19"));
    };
    EditFromDiary(diary, job, [&](TForm& wizard) {
        opened(wizard);
        FinishEdit(wizard);
    });
    EXPECT_EQ(jobRows(), saved);

    EditFromDiary(diary, job, [&](TForm& wizard) {
        opened(wizard);
        TFrameSelectAnimals* frame = Page<TMatingFrm>()->FrameSelectAnimals1;
        for (int i = 0; i < frame->lstAnimals->Count(); ++i)
            if (frame->lstAnimals->Items()[i].startsWith(QStringLiteral("A02")))
                frame->lstAnimals->ToggleCheck(i);
        EXPECT_EQ(Page<TMatingFrm>()->edtNum->ValueasInt(), 1);
        FinishEdit(wizard);
    });
    EXPECT_EQ(jobRows(), (QStringList{QStringLiteral("%1|1").arg(Ewes), QStringLiteral("%1|1").arg(RamMob), QStringLiteral("dam|A01|N"),
                                      QStringLiteral("sire|R01|N")}));
}

// Both rams tagged (R01, R02): R01 paired with A01, R02 with A02 and A03. Opened from the diary's
// Edit, the pairs page counts each sire's saved females ("Identified Females" 1 and 2). One sire of the
// mob on the matings page, R02 taken out on the animals page: his row and his pairs are gone, the ewes
// he had are unpaired on the pairs page, and the job keeps R01 with his one pair.
TEST_F(MatingAnimals, ASireTakenOutOfAnEditedJobTakesHisPairs)
{
    TagAnimal(10, QStringLiteral("R02"), "M", RamMob, Hill);
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    const auto identifiedOf = [](TfmSelectAnimal* page, const QString& sire) {
        TkxStringGrid* grid = page->grdMatingsSelMate;
        for (int r = 1; r < grid->RowCount(); ++r)
            if (grid->Cells(2, r) == sire)
                return grid->Cells(5, r);
        return QStringLiteral("no row");
    };
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToPairsPage(wizard, script);
            auto* pairs = Page<TfmSelectAnimal>();
            ASSERT_NE(pairs, nullptr);
            EXPECT_EQ(identifiedOf(pairs, QStringLiteral("R01")), QStringLiteral("0")) << "a new job's sires have none yet";
            PairWith(pairs, QStringLiteral("R01"), {QStringLiteral("A01")});
            PairWith(pairs, QStringLiteral("R02"), {QStringLiteral("A02"), QStringLiteral("A03")});
            FinishEdit(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobRecs"));
    ASSERT_EQ(AnimalRows(), (QStringList{QStringLiteral("dam|A01|N"), QStringLiteral("dam|A02|N"), QStringLiteral("dam|A03|N"), QStringLiteral("sire|R01|N"),
                                         QStringLiteral("sire|R02|N"), QStringLiteral("pair|R01|A01"), QStringLiteral("pair|R02|A02"),
                                         QStringLiteral("pair|R02|A03")}));

    // Unchanged: each sire's row counts his saved ewes.
    EditFromDiary(diary, job, [&](TForm& wizard) {
        Click(Button(wizard, "Next"));
        ASSERT_EQ(Page<TfmSelectAnimal>()->Page(), 141);
        Click(Button(wizard, "Next"));
        auto* pairs = Page<TfmSelectAnimal>();
        ASSERT_EQ(pairs->Page(), 142);
        EXPECT_EQ(identifiedOf(pairs, QStringLiteral("R01")), QStringLiteral("1"));
        EXPECT_EQ(identifiedOf(pairs, QStringLiteral("R02")), QStringLiteral("2"));
        FinishEdit(wizard);
    });
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_MatingPairs")), 3);

    EditFromDiary(diary, job, [&](TForm& wizard) {
        // One sire of the mob now, and on the animals page R02 taken from the animals mating.
        auto* matings = Page<TMatingFrm>();
        ASSERT_NE(matings, nullptr);
        TypeCell(matings->sgSires, TMatingFrm::ColTally, 1, QStringLiteral("1"));
        EXPECT_EQ(matings->edtTotalSires->ValueasInt(), 1);
        Click(Button(wizard, "Next"));
        auto* animals = Page<TfmSelectAnimal>();
        ASSERT_EQ(animals->Page(), 141);
        TkxStringGrid* grid = animals->grdMatingsSelAni;
        int sireRow = -1;
        for (int r = 1; r < grid->RowCount(); ++r)
            if (grid->Cells(0, r) == QStringLiteral("RAM19"))
                sireRow = r;
        ASSERT_GT(sireRow, 0);
        Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, sireRow).center());
        int item = -1;
        for (int i = 0; i < animals->lbxRight->Count(); ++i)
            if (animals->lbxRight->Items()[i].startsWith(QStringLiteral("R02")))
                item = i;
        ASSERT_GE(item, 0) << "R02 is among the sires mating";
        QTest::mouseClick(animals->lbxRight->viewport(), Qt::LeftButton, Qt::NoModifier, animals->lbxRight->ItemRect(item).center());
        Click(animals->btnExclude);
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        auto* pairs = Page<TfmSelectAnimal>();
        ASSERT_EQ(pairs->Page(), 142);
        EXPECT_EQ(identifiedOf(pairs, QStringLiteral("R02")), QStringLiteral("no row"));
        EXPECT_EQ(identifiedOf(pairs, QStringLiteral("R01")), QStringLiteral("1"));
        // R02's ewes are unpaired: listed on the left of R01's row.
        PairWith(pairs, QStringLiteral("R01"), {});
        EXPECT_EQ(pairs->lbxRight->Count(), 1);
        EXPECT_EQ(pairs->lbxLeft->Count(), 2);
        FinishEdit(wizard);
    });
    EXPECT_EQ(AnimalRows(), (QStringList{QStringLiteral("dam|A01|N"), QStringLiteral("dam|A02|N"), QStringLiteral("dam|A03|N"), QStringLiteral("sire|R01|N"),
                                         QStringLiteral("pair|R01|A01")}));
}
