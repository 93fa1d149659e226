// Agistment returns with individual animals in use: the animal page after the returns page is shown
// while animals are left to choose, and passed over, the return finishing on its own page, once the
// animals chosen make up the head of every line (back from the animal page, or an edited return).

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/AgistmentAnimals.h"
#include "Livestock/Wizard/PurchaseFrm.h"
#include "Livestock/Wizard/SelectMobLines.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Livestock/Agist/AgistKinds.h"
#include "tests/Livestock/Entry/SelectionDriving.h"

#include <QTest>

using namespace GridDriving;

namespace {

constexpr int ReturnAnimalPage = 153;

class AgistReturnAnimals : public AgistKindsFixture {
protected:
    bool IndividualAnimals() const override { return true; }
    // Two of the hundred ewes carry tags: A01 and A02.
    void Stock() override
    {
        for (int id = 1; id <= 2; ++id) {
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, :VisualID, "
                                      "'F', 0, -99, -99)"),
                       {{"AnimalID", id}, {"VisualID", QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0'))}});
            InsertAnimalMove(id, -1, 100 + id, -1, Day(2024, 3, 1), -99, -99, Ewes, Creek);
        }
    }
    // The first row of the animal page's grid clicked, then the first n animals of the left list added.
    static void MarkAnimals(TfmSelectAnimal* page, TkxStringGrid* grid, int n)
    {
        Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, 1).center());
        for (int i = 0; i < n; ++i)
            QTest::mouseClick(page->lbxLeft->viewport(), Qt::LeftButton, Qt::ControlModifier, page->lbxLeft->ItemRect(i).center());
        ASSERT_EQ(page->lbxLeft->SelCount(), n);
        Click(page->btnInclude);
    }
    // 50 ewes of Creek to "Bourke Downs" on 12 March with both tagged ewes.
    void BothAway()
    {
        TTestScript away;
        away.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseKind(wizard, "rbAgistmentAway", QStringLiteral("12/03/2024"));
            TSelectTreatMobs* page = SelectionDriving::SelectionPage();
            ASSERT_NE(page, nullptr);
            SelectionDriving::ClickMob(Ewes, Creek);
            TypeInCell(page->Lines->grdSel, 0, QStringLiteral("Tally"), QStringLiteral("50"));
            Key(Qt::Key_Tab);
            PickInCell(page->Lines->grdSel, 0, QStringLiteral("SupplierID"), QStringLiteral("Bour"), QStringLiteral("Bourke Downs"));
            Key(Qt::Key_Tab);
            page->Lines->PostPending();
            page->CanNext();
            Click(Button(wizard, "Next"));
            TfmSelectAnimal* animals = Page<TfmSelectAnimal>();
            ASSERT_NE(animals, nullptr);
            MarkAnimals(animals, animals->grdMobMove, 2);
            Click(Button(wizard, "Commit"));
            ASSERT_EQ(WizardForm->CurrentIndex, 0) << "the job saved";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        RunWizard(Day(2024, 3, 12));
        away.Verify();
        ASSERT_EQ(Animals(), (QStringList{QStringLiteral("A01|%1|%2|1").arg(Ewes).arg(Station), QStringLiteral("A02|%1|%2|1").arg(Ewes).arg(Station)}));
    }
    // The agisted-mob dialog: the mob's node under its station clicked, OK.
    static void ReturningMob(TTestScript& script)
    {
        script.ExpectForm(QStringLiteral("AgistArrivalForm")).Do([](TForm& f) {
            auto* herds = FindControl<TComboBox>(&f, QStringLiteral("cbHerds"));
            herds->UserSelect(herds->Items().IndexOf(QStringLiteral("Sheep")));
            auto* outline = FindControl<TMultiOutline>(&f, QStringLiteral("moMobs"));
            int node = 0;
            for (int i = 1; i <= outline->GetItemCount(); ++i)
                if (outline->Items(i)->GetLevel() == 2 && outline->Items(i)->Text().contains(QStringLiteral("EWE19")))
                    node = i;
            ASSERT_GT(node, 0);
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->TextRect(node).center());
            ClickFormButton(f, QStringLiteral("btOK"));
        });
    }
    // Where the returns page leads: Next to the animal page (shown) or Finish here (passed over).
    static void ExpectAnimalPage(TForm& wizard, bool shown)
    {
        TPurchaseFrm* returns = Page<TPurchaseFrm>();
        ASSERT_NE(returns, nullptr);
        returns->CheckCanFinish();
        EXPECT_EQ(AgistmentAnimals::AnimalPageSkipped(ReturnAnimalPage), !shown);
        EXPECT_EQ(Button(wizard, "Next")->isEnabled(), shown);
        EXPECT_EQ(Button(wizard, "Commit")->isEnabled(), !shown);
    }
    QStringList Animals() { return Rows(QStringLiteral("SELECT VisualID, MobID, PdkID, Status FROM SA_AllAnimals ORDER BY VisualID")); }
    QStringList ReturnMoves()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, m.FromMobID, m.FromPdkID, m.ToMobID, m.ToPdkID FROM SA_StkdPdks AS m INNER JOIN SA_AllAnimals AS a ON "
                                   "a.AnimalID = m.AnimalID WHERE m.OperationID = 1173 ORDER BY a.VisualID"));
    }
    QStringList BothBack()
    {
        return {QStringLiteral("A01|%1|%2|%1|%3").arg(Ewes).arg(Station).arg(Flat), QStringLiteral("A02|%1|%2|%1|%3").arg(Ewes).arg(Station).arg(Flat)};
    }
    // Two of the ewes come back to Flat on 20 March: the returns page filled, before Next.
    void ReturnTwo(TForm& wizard)
    {
        ChooseKind(wizard, "rbAgistmentReturn", QStringLiteral("20/03/2024"));
        TPurchaseFrm* returns = Page<TPurchaseFrm>();
        ASSERT_NE(returns, nullptr);
        Click(returns->MobCodeDlg);
        TypeInCell(returns->Selections, 0, QStringLiteral("Tally"), QStringLiteral("2"));
        Key(Qt::Key_Tab);
        PickInCell(returns->Selections, 0, QStringLiteral("PdkID"), QStringLiteral("Fla"), QStringLiteral("Flat : Home"));
        Key(Qt::Key_Tab);
    }
    // The return of both tagged ewes, saved: chosen on the animal page, then back to the returns page.
    void SaveReturnOfBoth()
    {
        TTestScript back;
        back.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ReturnTwo(wizard);
            Click(Button(wizard, "Next"));
            TfmSelectAnimal* page = Page<TfmSelectAnimal>();
            ASSERT_NE(page, nullptr);
            MarkAnimals(page, page->grdTreatments, 2);
            Click(Button(wizard, "Commit"));
            ASSERT_EQ(WizardForm->CurrentIndex, 0) << "the job saved";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        ReturningMob(back);
        RunWizard(Day(2024, 3, 20));
        back.Verify();
        ASSERT_EQ(ReturnMoves(), BothBack());
    }
};

} // namespace

// A new return of two head: Next leads to the animal page. One ewe chosen there and back: still Next.
// Both chosen and back: nothing is left to choose, the return finishes on its page, and the animals
// chosen are written once.
TEST_F(AgistReturnAnimals, ShownWhileAnimalsAreLeftToChoose)
{
    BothAway();
    TTestScript back;
    back.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ReturnTwo(wizard);
        ExpectAnimalPage(wizard, true);
        Click(Button(wizard, "Next"));
        TfmSelectAnimal* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        MarkAnimals(page, page->grdTreatments, 1);
        Click(Button(wizard, "Previous"));
        ExpectAnimalPage(wizard, true);
        Click(Button(wizard, "Next"));
        page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->lbxLeft->Count(), 1) << "the ewe chosen before stays chosen";
        MarkAnimals(page, page->grdTreatments, 1);
        Click(Button(wizard, "Previous"));
        ExpectAnimalPage(wizard, false);
        Click(Button(wizard, "Commit"));
        ASSERT_EQ(WizardForm->CurrentIndex, 0) << "the job saved";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    ReturningMob(back);
    RunWizard(Day(2024, 3, 20));
    back.Verify();
    EXPECT_EQ(ReturnMoves(), BothBack());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1173")), 2);
    EXPECT_EQ(Animals(), (QStringList{QStringLiteral("A01|%1|%2|0").arg(Ewes).arg(Flat), QStringLiteral("A02|%1|%2|0").arg(Ewes).arg(Flat)}));
}

// The saved return of both tagged ewes, edited from the diary: its animals make up its head, so it
// finishes on the returns page; moved a day on and its costs changed, the job is written again with both
// ewes' moves and job rows, once each, on its new day.
TEST_F(AgistReturnAnimals, AnEditedReturnOfItsAnimalsFinishesOnItsPage)
{
    BothAway();
    SaveReturnOfBoth();
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobStats WHERE ActivityID = 1173"));
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    // The main window read the program's options afresh: individual animals stay in use.
    ProgramOptions.IndividualAnimalsInUse = true;
    ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 20), job));
    TTestScript edit;
    edit.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        // A day later.
        auto* date = FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("TheDate"));
        ASSERT_NE(date, nullptr);
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Backspace);
        QTest::keyClicks(date, QStringLiteral("21/03/2024"));
        Click(Button(wizard, "Next"));
        TPurchaseFrm* returns = Page<TPurchaseFrm>();
        ASSERT_NE(returns, nullptr);
        ExpectAnimalPage(wizard, false);
        returns->eMiscCosts->setFocus();
        returns->eMiscCosts->selectAll();
        QTest::keyClicks(returns->eMiscCosts, QStringLiteral("12"));
        ExpectAnimalPage(wizard, false);
        Click(Button(wizard, "Commit"));
        ASSERT_EQ(WizardForm->CurrentIndex, 0) << "the job saved";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    ASSERT_TRUE(diary->EditRec->isEnabled());
    diary->EditRec->Click();
    edit.Verify();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1173 AND MiscCosts > 0")), 1) << "the job written again";
    EXPECT_EQ(ReturnMoves(), BothBack());
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT TheDate FROM SA_StkdPdks WHERE OperationID = 1173")), Rows(QStringLiteral("SELECT DISTINCT TheDate FROM "
                                                                                                                        "LS_MobStats WHERE ActivityID = 1173")))
        << "the animals' moves written again with the job";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1173")), 2);
    EXPECT_EQ(Animals(), (QStringList{QStringLiteral("A01|%1|%2|0").arg(Ewes).arg(Flat), QStringLiteral("A02|%1|%2|0").arg(Ewes).arg(Flat)}));
}
