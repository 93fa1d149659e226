// Agistment with individual animals in use: the tagged ewes picked on the animal page after the mob
// lines go to the agistment station with their mob (agisted away there) and come back with it (current
// in the paddock they return to), each with its move and job row of the job, all or nothing.

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/AgistArrivalFrm.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/PurchaseFrm.h"
#include "Livestock/Wizard/SelectMobLines.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Agist/AgistKinds.h"
#include "tests/Livestock/Entry/SelectionDriving.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

using namespace GridDriving;

namespace {

// Drives the livestock wizard through its real forms with scripted clicks, then reads the database
// back to check what a job wrote for the tagged ewes. The fixture's SetUp calls the two overrides
// here, so the option is on and the ewes are in Creek before a test starts. Each test registers
// its form handlers in a script, calls RunWizard, which runs them, and then verifies the script.
// The helpers take the wizard to the animal page, mark animals there and answer the agisted-mob
// dialog; the row queries supply the before and after states.
class AgistAnimals : public AgistKindsFixture {
protected:
    bool IndividualAnimals() const override { return true; }
    // Three of the hundred ewes carry tags: A01 to A03.
    void Stock() override
    {
        for (int id = 1; id <= 3; ++id) {
            // The id is padded to two digits, so 1 gives A01. Status 0 with mob and paddock -99 is
            // the starting state, and the move below leaves from that same -99 pair.
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, :VisualID, "
                                      "'F', 0, -99, -99)"),
                       {{"AnimalID", id}, {"VisualID", QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0'))}});
            // Dated 1 March, the day the fixture buys the hundred ewes into Creek, so mob and
            // tagged ewes arrive together. SetUp validates the diary only after this.
            InsertAnimalMove(id, -1, 100 + id, -1, Day(2024, 3, 1), -99, -99, Ewes, Creek);
        }
    }
    // 50 ewes of Creek to the station, then on to the animal page.
    static void AwayToAnimalPage(TForm& wizard)
    {
        // The day is fixed here, so callers have to run the wizard for 12 March 2024 as well.
        ChooseKind(wizard, "rbAgistmentAway", QStringLiteral("12/03/2024"));
        TSelectTreatMobs* page = SelectionDriving::SelectionPage();
        ASSERT_NE(page, nullptr);
        SelectionDriving::ClickMob(Ewes, Creek);
        TypeInCell(page->Lines->grdSel, 0, QStringLiteral("Tally"), QStringLiteral("50"));
        Key(Qt::Key_Tab);
        PickInCell(page->Lines->grdSel, 0, QStringLiteral("SupplierID"), QStringLiteral("Bour"), QStringLiteral("Bourke Downs"));
        Key(Qt::Key_Tab);
        // The row still being edited is posted before CanNext looks at the lines; the button
        // states are read only after that.
        page->Lines->PostPending();
        page->CanNext();
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the animals are chosen on the next page";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        // A failed ASSERT returns from this helper alone, not from the test, which is why callers
        // fetch the page again and check it themselves.
        ASSERT_NE(Page<TfmSelectAnimal>(), nullptr);
    }
    // The first row of the page's grid clicked, then the first n animals of the left list added.
    static void MarkAnimals(TfmSelectAnimal* page, TkxStringGrid* grid, int n)
    {
        Activate(grid);
        // Row 0 holds the headings, so the first mob line is row 1.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, 1).center());
        // Control adds each click to the selection; plain clicks would leave only the last animal
        // selected. The list needs at least n animals.
        for (int i = 0; i < n; ++i)
            QTest::mouseClick(page->lbxLeft->viewport(), Qt::LeftButton, Qt::ControlModifier, page->lbxLeft->ItemRect(i).center());
        ASSERT_EQ(page->lbxLeft->SelCount(), n);
        Click(page->btnInclude);
    }
    // Returns the row's cells from column 0 on, so callers cut off the leading columns they don't
    // compare.
    static QStringList Cells(TkxStringGrid* grid, int row)
    {
        QStringList cells;
        for (int c = 0; c < grid->ColCount(); ++c)
            cells << grid->Cells(c, row);
        return cells;
    }
    // The agisted-mob dialog: the mob's node under its station clicked, OK.
    static void ReturningMob(TTestScript& script)
    {
        // Only registers the handler; it runs when the dialog opens during RunWizard.
        script.ExpectForm(QStringLiteral("AgistArrivalForm")).Do([](TForm& f) {
            auto* herds = FindControl<TComboBox>(&f, QStringLiteral("cbHerds"));
            herds->UserSelect(herds->Items().IndexOf(QStringLiteral("Sheep")));
            auto* outline = FindControl<TMultiOutline>(&f, QStringLiteral("moMobs"));
            // Outline items count from 1, so 0 can stand for "not found". Level 2 keeps the search
            // to mobs beneath a station, and the last match wins.
            int node = 0;
            for (int i = 1; i <= outline->GetItemCount(); ++i)
                if (outline->Items(i)->GetLevel() == 2 && outline->Items(i)->Text().contains(QStringLiteral("EWE19")))
                    node = i;
            ASSERT_GT(node, 0);
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->TextRect(node).center());
            ClickFormButton(f, QStringLiteral("btOK"));
        });
    }
    // Each tagged ewe: where it stands and its status.
    QStringList Animals() { return Rows(QStringLiteral("SELECT VisualID, MobID, PdkID, Status FROM SA_AllAnimals ORDER BY VisualID")); }
    QStringList AnimalMoves(int activity)
    {
        // The inner join drops moves whose AnimalID belongs to no tagged ewe. OperationID
        // separates the away job (1172) from the return (1173).
        return Rows(QStringLiteral("SELECT a.VisualID, m.FromMobID, m.FromPdkID, m.ToMobID, m.ToPdkID FROM SA_StkdPdks AS m INNER JOIN SA_AllAnimals AS a ON "
                                   "a.AnimalID = m.AnimalID WHERE m.OperationID = %1 ORDER BY a.VisualID")
                        .arg(activity));
    }
};

} // namespace

// 50 ewes go to "Bourke Downs" with A01 and A02 picked on the animal page: both move there with the
// mob and are agisted away, A03 stays in Creek. On 20 March 40 come back to Flat with both tagged ewes,
// which are current again in Flat.
TEST_F(AgistAnimals, PickedAnimalsGoAwayAndComeBackWithTheirMob)
{
    TTestScript away;
    away.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        AwayToAnimalPage(wizard);
        TfmSelectAnimal* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->grdMobMove->isVisible());
        // From column 2 the row reads station, tally, animals picked and head left without a tag:
        // 50, 0, 50 before picking, and 50, 2, 48 once two are added.
        EXPECT_EQ(Cells(page->grdMobMove, 1).mid(2), (QStringList{QStringLiteral("Bourke Downs"), QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("50")}));
        EXPECT_EQ(page->lbxLeft->Count(), 3);
        MarkAnimals(page, page->grdMobMove, 2);
        EXPECT_EQ(Cells(page->grdMobMove, 1).mid(3), (QStringList{QStringLiteral("50"), QStringLiteral("2"), QStringLiteral("48")}));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "the job saved";
        // Saving puts the wizard back on its first page instead of closing it, so Cancel is needed
        // to end the run.
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    RunWizard(Day(2024, 3, 12));
    away.Verify();
    // The mob's count goes out and in as a pair, -50 at Creek and 50 at the station; sorting by
    // SaleGroup puts E before I.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Agistments, SaleGroup FROM LS_MobStats WHERE ActivityID = 1172 ORDER BY SaleGroup")),
              (QStringList{QStringLiteral("%1|%2|-50|E").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|50|I").arg(Ewes).arg(Station)}));
    // The repeated %1 fills both mob columns: the ewe keeps her mob and only the paddock changes.
    EXPECT_EQ(AnimalMoves(1172), (QStringList{QStringLiteral("A01|%1|%2|%1|%3").arg(Ewes).arg(Creek).arg(Station),
                                              QStringLiteral("A02|%1|%2|%1|%3").arg(Ewes).arg(Creek).arg(Station)}));
    // One job row for each picked ewe, not one for each of the 50 head.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1172")), 2);
    // Status 1 marks a ewe agisted away, 0 a current one; A03 was not picked and keeps 0 in Creek.
    EXPECT_EQ(Animals(), (QStringList{QStringLiteral("A01|%1|%2|1").arg(Ewes).arg(Station), QStringLiteral("A02|%1|%2|1").arg(Ewes).arg(Station),
                                      QStringLiteral("A03|%1|%2|0").arg(Ewes).arg(Creek)}));

    // Builds on the job saved above: the station holds 50 ewes, two of them tagged, and 40 are
    // brought back.
    TTestScript back;
    back.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseKind(wizard, "rbAgistmentReturn", QStringLiteral("20/03/2024"));
        TPurchaseFrm* returns = Page<TPurchaseFrm>();
        ASSERT_NE(returns, nullptr);
        // Opens the agisted-mob dialog, whose handler picks the mob before the tally is typed.
        Click(returns->MobCodeDlg);
        TypeInCell(returns->Selections, 0, QStringLiteral("Tally"), QStringLiteral("40"));
        Key(Qt::Key_Tab);
        PickInCell(returns->Selections, 0, QStringLiteral("PdkID"), QStringLiteral("Fla"), QStringLiteral("Flat : Home"));
        Key(Qt::Key_Tab);
        returns->CheckCanFinish();
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the animals are chosen on the next page";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        TfmSelectAnimal* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->grdTreatments->isVisible());
        // The station is in column 1 of this grid, not column 2 as on the way out; only four cells
        // are compared.
        EXPECT_EQ(Cells(page->grdTreatments, 1).mid(1, 4),
                  (QStringList{QStringLiteral("Bourke Downs"), QStringLiteral("40"), QStringLiteral("0"), QStringLiteral("40")}));
        EXPECT_EQ(page->lbxLeft->Count(), 2) << "the tagged ewes at the station";
        MarkAnimals(page, page->grdTreatments, 2);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "the job saved";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // Registered after the wizard's form because the dialog opens from within the wizard's
    // handler.
    ReturningMob(back);
    RunWizard(Day(2024, 3, 20));
    back.Verify();
    EXPECT_EQ(AnimalMoves(1173), (QStringList{QStringLiteral("A01|%1|%2|%1|%3").arg(Ewes).arg(Station).arg(Flat),
                                              QStringLiteral("A02|%1|%2|%1|%3").arg(Ewes).arg(Station).arg(Flat)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE OperationID = 1173")), 2);
    EXPECT_EQ(Animals(), (QStringList{QStringLiteral("A01|%1|%2|0").arg(Ewes).arg(Flat), QStringLiteral("A02|%1|%2|0").arg(Ewes).arg(Flat),
                                      QStringLiteral("A03|%1|%2|0").arg(Ewes).arg(Creek)}));
}

// A failure at an animal's move or job row, answered Abort or Ignore, keeps no row of the job (mob rows,
// chain, animals) and the animals where they were; the wizard stays on the animal page.
TEST_F(AgistAnimals, AFailureAtAnAnimalsRowLeavesNothing)
{
    // Taken once, before the loop: every case must leave the data as it found it, or the cases
    // after it start from a changed state.
    const QStringList chainBefore = Chain();
    const QStringList animalsBefore = Animals();
    struct Case {
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    // A saved job writes two rows to SA_Jobs, so failing the second means one is already inserted
    // and has to be undone; failing the first stops before any. Both answers are tried at both
    // positions across the two tables.
    for (const Case c : {Case{"SA_StkdPdks", 2, mrAbort}, Case{"SA_StkdPdks", 1, mrIgnore}, Case{"SA_Jobs", 2, mrIgnore}, Case{"SA_Jobs", 1, mrAbort}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        // Set up after the stock is in place, so the fixture's own inserts aren't counted towards
        // Nth.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            AwayToAnimalPage(wizard);
            TfmSelectAnimal* page = Page<TfmSelectAnimal>();
            ASSERT_NE(page, nullptr);
            MarkAnimals(page, page->grdMobMove, 2);
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(Page<TfmSelectAnimal>(), page) << "the wizard stays on the page";
            // These counts run before Cancel, which shows that the failed Commit itself removed
            // the rows, not the closing of the wizard.
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1172")), 0);
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE JobNo > 0")), 0);
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE JobNo > 0")), 0);
            EXPECT_EQ(Chain(), chainBefore);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        // The write error is answered first, then comes the notice that nothing was saved; with
        // either answer the result is the same.
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        EXPECT_FALSE(RunWizard(Day(2024, 3, 12)));
        script.Verify();
        // Proves the insert due to fail was reached; otherwise a case could pass without its
        // failure ever happening.
        EXPECT_GE(fault->Counted(), c.Nth);
    }
    EXPECT_EQ(Animals(), animalsBefore);
}
