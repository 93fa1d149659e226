// A treatment with individual animals in use: the mob selection page leads to the animal page while the
// mobs' animals are left to choose; once the animals chosen there make up every mob's number, Next and
// Back pass over it (its own post still writes them with the job).

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/AgistmentAnimals.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Livestock/Wizard/SuppFeedFrm.h"
#include "Livestock/Wizard/TreatDetailsFrm.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/SelectionDriving.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace GridDriving;

namespace {

constexpr int TreatAnimalPage = 147;

class TreatAnimals : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedRight = LivestockWriteRight;
        LivestockWriteRight = [] { return true; };
        SavedFlags = ProgramFlags;
        SavedOptions = ProgramOptions;
        ProgramFlags.CattleStation = false;
        ProgramFlags.KelmCompanyFlag = false;
        ProgramOptions.IndividualAnimalsInUse = true;
        ProgramOptions.SA_PastoralMode = false;
        Purchase(Ewes, Creek, 30, Day(2024, 3, 1));
        // Two of the thirty ewes carry tags.
        for (int id = 1; id <= 2; ++id) {
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, :VisualID, "
                                      "'F', 0, -99, -99)"),
                       {{"AnimalID", id}, {"VisualID", QStringLiteral("T%1").arg(id, 2, 10, QLatin1Char('0'))}});
            InsertAnimalMove(id, -1, 100 + id, -1, Day(2024, 3, 1), -99, -99, Ewes, Creek);
        }
        ValidateLivestockDiary(false, false, false, 0);
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramFlags = SavedFlags;
        ProgramOptions = SavedOptions;
        LivestockFixture::TearDown();
    }
    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    template <class T> static T* Page() { return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr; }
    // The count of the selection grid's first row typed, Enter to end it.
    static void TypeCount(const QString& text)
    {
        TkxStringGrid* grid = SelectionDriving::SelectionPage()->Selected;
        Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(4, 1).center());
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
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
    std::function<bool()> SavedRight;
    TProgramFlags SavedFlags;
    TProgramOptions SavedOptions;
};

} // namespace

// Two of the thirty ewes treated: Next leads to the animal page; one ewe chosen there and back, it
// still does. Both chosen and back: Next goes on to the treatment's details, and Back from them to the
// mob selection page; fewer treated again, the animal page is shown again.
TEST_F(TreatAnimals, ShownUntilTheChosenAnimalsMakeUpTheNumberTreated)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Veterinary Treatments"), QStringLiteral("12/03/2024"));
        TSelectTreatMobs* selection = SelectionDriving::SelectionPage();
        ASSERT_NE(selection, nullptr);
        TPageControl* views = selection->pcViews;
        GridDriving::ClickTab(views, selection->tsMobCodes);
        SelectionDriving::ClickMob(Ewes, Creek);
        ASSERT_EQ(selection->Selected->Cells(4, 1), QStringLiteral("30"));
        TypeCount(QStringLiteral("2"));
        ASSERT_EQ(selection->Selected->Cells(4, 1), QStringLiteral("2"));
        ASSERT_TRUE(selection->CanNext());
        EXPECT_FALSE(AgistmentAnimals::AnimalPageSkipped(TreatAnimalPage));
        Click(Button(wizard, "Next"));
        TfmSelectAnimal* animals = Page<TfmSelectAnimal>();
        ASSERT_NE(animals, nullptr) << "the animal page follows";
        MarkAnimals(animals, animals->grdTreatments, 1);
        Click(Button(wizard, "Previous"));
        ASSERT_EQ(SelectionDriving::SelectionPage(), selection);
        selection->CanNext();
        EXPECT_FALSE(AgistmentAnimals::AnimalPageSkipped(TreatAnimalPage)) << "one ewe is left to choose";
        Click(Button(wizard, "Next"));
        animals = Page<TfmSelectAnimal>();
        ASSERT_NE(animals, nullptr);
        MarkAnimals(animals, animals->grdTreatments, 1);
        Click(Button(wizard, "Previous"));
        selection->CanNext();
        EXPECT_TRUE(AgistmentAnimals::AnimalPageSkipped(TreatAnimalPage));
        Click(Button(wizard, "Next"));
        EXPECT_NE(Page<TTreatDetailsForm>(), nullptr) << "the animal page passed over";
        Click(Button(wizard, "Previous"));
        ASSERT_EQ(SelectionDriving::SelectionPage(), selection) << "passed over backwards too";
        TypeCount(QStringLiteral("3"));
        selection->CanNext();
        EXPECT_FALSE(AgistmentAnimals::AnimalPageSkipped(TreatAnimalPage));
        Click(Button(wizard, "Next"));
        EXPECT_NE(Page<TfmSelectAnimal>(), nullptr);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_FALSE(ShowLivestockWizard(day, 24));
    script.Verify();
}

// Two of the thirty ewes fed 2 kg a head of lupins bought by the tonne at $400, both chosen on the
// feeding's animal page: each ewe takes the feed with its share a head (the rate with its dose unit, the
// $0.80 of feed and no labour), the rows the animal records' feedings tab lists.
TEST_F(TreatAnimals, AFeedOfTaggedEwesReachesEachOfThem)
{
    const int feeding = Count(QStringLiteral("SELECT ActivityID FROM LS_Activity WHERE Activity = 'Feeding'"));
    ASSERT_GT(feeding, 1);
    ExecuteSQL(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], ActivityID, ApplUnits, PurchUnits, Cost, DefaultRate, "
                              "CurrentlyInUse) VALUES (1, 501, 'Lupins', 32, :Activity, 2, 3, 400, 2, True)"),
               {{"Activity", feeding}});
    // The shipped mass units, read as the program reads them when it opens a dataset.
    ExecuteSQL(QStringLiteral("DELETE FROM Units WHERE UnitID IN (2, 3)"));
    ExecuteSQL(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, [Type], Scale, UserDefined, IsMetric, IsImperial) VALUES "
                              "(0, 2, 'kg', 'Kilograms', 'M', 1, False, True, False)"));
    ExecuteSQL(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, [Type], Scale, UserDefined, IsMetric, IsImperial) VALUES "
                              "(0, 3, 't', 'Tonnes', 'M', 1000, False, True, False)"));
    RefreshUnitsList();
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Supplementary Feed"), QStringLiteral("12/03/2024"));
        TSelectTreatMobs* selection = SelectionDriving::SelectionPage();
        ASSERT_NE(selection, nullptr);
        GridDriving::ClickTab(selection->pcViews, selection->tsMobCodes);
        SelectionDriving::ClickMob(Ewes, Creek);
        TypeCount(QStringLiteral("2"));
        Click(Button(wizard, "Next"));
        TfmSelectAnimal* animals = Page<TfmSelectAnimal>();
        ASSERT_NE(animals, nullptr) << "the feeding's animal page";
        MarkAnimals(animals, animals->GetGrid(), 2);
        Click(Button(wizard, "Next"));
        auto* page = Page<TSuppFeedForm>();
        ASSERT_NE(page, nullptr);
        PickInCell(page->Selections, 0, QStringLiteral("Consumable"), QStringLiteral("Lup"), QStringLiteral("Lupins"));
        Key(Qt::Key_Tab);
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 24));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, Consumable, TheDate, RateHd, Unit, LabourCost, FeedCost, TotalCost, OperationID FROM SA_SuppFeed "
                                  "ORDER BY AnimalID")),
              (QStringList{QStringLiteral("1|Lupins|%1|2|kg|0|0.8|0.8|1163").arg(DateToStr(day)), QStringLiteral("2|Lupins|%1|2|kg|0|0.8|0.8|1163").arg(DateToStr(day))}));
}

// The ewes and ten hoggets (one tagged) run together in Creek as the group "Breeders"; three of its
// forty head treated, chosen in the group view. The animal page lists the group's mobs by their codes,
// each with its share of the three and its own tagged animals; once two ewes and the hogget are chosen
// there, Back and Next pass over it.
TEST_F(TreatAnimals, AGroupChosenWholeListsItsMobsOnTheAnimalPage)
{
    Purchase(Hoggets, Creek, 10, Day(2024, 3, 1));
    ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, 3, 'H03', 'F', 0, -99, -99)"));
    InsertAnimalMove(3, -1, 103, -1, Day(2024, 3, 1), -99, -99, Hoggets, Creek);
    Rename(Ewes, Creek, QStringLiteral("Breeders"), Day(2024, 3, 2));
    Rename(Hoggets, Creek, QStringLiteral("Breeders"), Day(2024, 3, 2));
    ValidateLivestockDiary(false, false, false, 0);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Veterinary Treatments"), QStringLiteral("12/03/2024"));
        TSelectTreatMobs* selection = SelectionDriving::SelectionPage();
        ASSERT_NE(selection, nullptr);
        GridDriving::ClickTab(selection->pcViews, selection->tsGroups);
        TCustomMultiOutline* groups = selection->moGroups;
        int node = 0;
        for (int i = 1; i <= groups->GetItemCount() && !node; ++i)
            if (groups->Items(i)->Text().startsWith(QStringLiteral("Breeders")))
                node = i;
        ASSERT_GT(node, 0) << "the group is listed";
        Activate(groups);
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, groups->TextRect(node).center());
        ASSERT_EQ(selection->Selected->Cells(3, 1), QStringLiteral("40"));
        TypeCount(QStringLiteral("3"));
        ASSERT_TRUE(selection->CanNext());
        Click(Button(wizard, "Next"));
        TfmSelectAnimal* animals = Page<TfmSelectAnimal>();
        ASSERT_NE(animals, nullptr) << "the animal page follows";
        TkxStringGrid* grid = animals->grdTreatments;
        ASSERT_EQ(grid->RowCount(), 3) << "one line per mob of the group";
        // Mob code, paddock, number, identified, unidentified.
        EXPECT_EQ((QStringList{grid->Cells(0, 1), grid->Cells(1, 1), grid->Cells(2, 1)}), (QStringList{"EWE19", "Creek", "2"}));
        EXPECT_EQ((QStringList{grid->Cells(0, 2), grid->Cells(1, 2), grid->Cells(2, 2)}), (QStringList{"HOG20", "Creek", "1"}));
        MarkAnimals(animals, grid, 2);
        Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, 2).center());
        ASSERT_EQ(animals->lbxLeft->Count(), 1) << "the hogget's own tagged animal";
        EXPECT_EQ(animals->lbxLeft->Items()[0].section(QLatin1Char(','), 0, 0).trimmed(), QStringLiteral("H03"));
        QTest::mouseClick(animals->lbxLeft->viewport(), Qt::LeftButton, Qt::NoModifier, animals->lbxLeft->ItemRect(0).center());
        Click(animals->btnInclude);
        Click(Button(wizard, "Previous"));
        ASSERT_EQ(SelectionDriving::SelectionPage(), selection);
        selection->CanNext();
        EXPECT_TRUE(AgistmentAnimals::AnimalPageSkipped(TreatAnimalPage)) << "the group's animals make up its number";
        Click(Button(wizard, "Next"));
        EXPECT_NE(Page<TTreatDetailsForm>(), nullptr) << "the animal page passed over";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_FALSE(ShowLivestockWizard(day, 24));
    script.Verify();
}
