// Number changes and estimated deaths of mobs with individually recorded animals: the mob page leads to
// the animal page, where the animals of each kind (or the dead of each mob) are picked, and Finish
// writes each animal's job row, move and status with the mob's rows, as one job.

#include "Animals/sa_Global.h"
#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/DeathCausesForm.h"
#include "Livestock/Wizard/DeathsFrm.h"
#include "Livestock/Wizard/DeathsQAForm.h"
#include "Livestock/Wizard/EstDeathsFrm.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/AnimalPageDriving.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace AnimalPageDriving;
using namespace GridDriving;

namespace {

using WizardDriving::TypeNumber;

// Fixture shared by the tests below. SetUp seeds two mobs and seven tagged animals, the static
// helpers drive wizard pages, and Animals, AnimalRows and Ewe turn database rows and expected
// values into the same text so that they can be compared as string lists. The write right, the
// options and the flags are globals, so they are copied before being changed and put back in
// TearDown.
class DeathAnimalsRoad : public LivestockFixture {
protected:
    // The base fixture goes first because the purchases and inserts need its database. A fatal
    // failure there only returns from the base method, so it has to be tested for here before
    // anything is seeded.
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The globals are copied before the first change to them; copying after UseOptions would
        // make TearDown restore the test's own settings.
        SavedRight = LivestockWriteRight;
        LivestockWriteRight = [] { return true; };
        SavedOptions = ProgramOptions;
        SavedFlags = ProgramFlags;
        // These two settings are written to the configuration with the same values that UseOptions
        // puts in ProgramOptions, so both places agree.
        SetConfigBoolean(clSystem, QStringLiteral("LSMultiSelectAlterNum"), false);
        SetConfigBoolean(clSystem, QStringLiteral("LSEstDeaths"), true);
        // The sizes make the 20 % estimate come out whole: 10 ewes give 2 deaths and 100 hoggets
        // give 20, 22 together.
        Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 100, Day(2024, 3, 1));
        // Fate 5 is the number expected in the fate column of ewes whose deaths were given the
        // cause Fox.
        Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name) VALUES (1, 5, 'Fox')"));
        // Five of the ten ewes carry tags (A01 to A05); D01 died out of the mob on 5 March; T01 is a tag in
        // no mob.
        int id = 0;
        // Inserts one animal and returns its ID. The counter lives outside the lambda and is
        // captured by reference, so IDs follow the order of the calls: A01 to A05 get 1 to 5, D01
        // gets 6 and T01 gets 7.
        const auto animal = [&](const QString& visualID, int status, int mobID, int pdkID) {
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, "
                                      ":VisualID, 'F', :Status, :MobID, :PdkID)"),
                       {{"AnimalID", ++id}, {"VisualID", visualID}, {"Status", status}, {"MobID", mobID}, {"PdkID", pdkID}});
            return id;
        };
        // Each ewe is inserted at -99/-99, in no mob, and the move from -99/-99 to the ewes in
        // Creek is what places it there. The padded argument turns 1 into A01, and 100 + n gives
        // each move a number of its own, 101 to 105.
        for (int n = 1; n <= 5; ++n)
            InsertAnimalMove(animal(QStringLiteral("A%1").arg(n, 2, 10, QLatin1Char('0')), 0, -99, -99), -1, 100 + n, -1, Day(2024, 3, 1), -99, -99, Ewes,
                             Creek);
        // D01 has two moves, into the mob on 1 March and out to -9/-9 on 5 March. The second is
        // what ties the dead ewe to this mob, so that a reinstatement in it can offer her.
        const int dead = animal(QStringLiteral("D01"), 3, -9, -9);
        InsertAnimalMove(dead, -1, 200, -1, Day(2024, 3, 1), -99, -99, Ewes, Creek);
        InsertAnimalMove(dead, -1, 201, 1154, Day(2024, 3, 5), Ewes, Creek, -9, -9);
        // T01 gets no move at all, which leaves it as the one candidate for an addition.
        animal(QStringLiteral("T01"), 0, -99, -99);
        // Runs after the purchases and moves are in place, so that the diary is validated with the
        // seeded rows in it.
        ValidateLivestockDiary(false, false, false, 0);
        UseOptions();
        // Forgets whatever was shown while seeding, so that a later look at the list sees only the
        // test's own dialogs.
        Dialogs.Shown.clear();
    }
    // Individual animals in use, estimated deaths offered (to cattle stations), one mob a number change.
    static void UseOptions()
    {
        // Tests that open the diary call this again afterwards, so that these values are in force
        // when the wizard runs, whatever opening the diary did to them.
        ProgramOptions.IndividualAnimalsInUse = true;
        ProgramOptions.SA_PastoralMode = false;
        ProgramOptions.LSEstDeaths = true;
        ProgramOptions.DeathCauses = true;
        ProgramOptions.LSMultiSelectAlterNum = false;
        ProgramFlags.CattleStation = true;
    }
    // Restores the globals, then deletes the diary form before the main window, and leaves the
    // base fixture's clean-up to the end. MainWindow is still null in tests that never open the
    // diary, and deleting null does nothing.
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramOptions = SavedOptions;
        ProgramFlags = SavedFlags;
        delete LSDiaryForm();
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    // Looks a wizard button up by its object name. The button called Commit is the one the
    // comments here call Finish; Cancel is looked up separately as a TButton.
    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    template <class T>
    static T* Page()
    {
        // Gives null both when no wizard is open and when the current page is of another type, so
        // a null check on the result also checks that the last click on Next led to the expected
        // page.
        return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    // The estimated deaths page: the sheep, 20 % applied to both mobs (ewes 2, hoggets 20), then Next.
    static TfmSelectAnimal* ToEstDeathAnimals(TForm& wizard)
    {
        // Shared by the estimate tests. It returns null if a page is not the expected one, and
        // callers must check that before using it. EXPECT with an explicit return is used because
        // the ASSERT macros cannot be used in a function that returns a value.
        WizardDriving::StartActivity(wizard, QStringLiteral("Estimated Deaths"), QStringLiteral("12/03/2024"));
        auto* page = Page<TEstDeathsFrm>();
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        page->cbStock->UserSelect(page->cbStock->Items().IndexOf(QStringLiteral("Sheep")));
        TypeNumber(page->edtPerc, QStringLiteral("20"));
        Click(page->btnSelectAll);
        Click(page->btnApply);
        // 20 % of 10 is 2 and 20 % of 100 is 20, so the total is 22.
        EXPECT_EQ(page->stTotal->Caption(), QStringLiteral("22"));
        // Finish has to stay off even though the estimate is complete, because with individual
        // animals in use the dead have yet to be picked.
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the animals' page follows";
        EXPECT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        auto* animals = Page<TfmSelectAnimal>();
        EXPECT_NE(animals, nullptr) << "the animal page after the estimate";
        return animals;
    }
    // Each tagged animal's status and whereabouts, and its fate.
    QStringList Animals()
    {
        // One line for each animal, such as A01|0|mob|paddock|-1, sorted by tag. Nz turns a null
        // fate into -1, which keeps an animal with no fate apart from one whose stored fate is 0;
        // the tests rely on that difference.
        return Rows(QStringLiteral("SELECT VisualID, Status, MobID, PdkID, Nz(FateID, -1) FROM SA_AllAnimals ORDER BY VisualID"));
    }
    // Lists the animals written by jobs of one activity. Both joins are inner joins, so an animal
    // shows up only if it has a job row and a move under the same job number; losing either makes
    // its line vanish and the comparison fail. The last four columns are the mob and paddock left,
    // then those entered.
    QStringList AnimalRows(int activity)
    {
        return Rows(QStringLiteral("SELECT a.VisualID, j.AlterType, j.Comment, m.FromMobID, m.FromPdkID, m.ToMobID, m.ToPdkID FROM (SA_Jobs AS j INNER "
                                   "JOIN SA_AllAnimals AS a ON a.AnimalID = j.AnimalID) INNER JOIN SA_StkdPdks AS m ON (m.AnimalID = j.AnimalID) AND "
                                   "(m.JobNo = j.JobNo) WHERE j.OperationID = %1 ORDER BY a.VisualID")
                        .arg(activity));
    }
    // Builds a line in the format of Animals(), for D01 and T01 as well as the ewes. Ewe("A02", 3,
    // -9, -9) gives A02|3|-9|-9|-1, where the default fate of -1 stands for a null in the table.
    QString Ewe(const char* vid, int status, int mob, int pdk, int fate = -1)
    {
        return QStringLiteral("%1|%2|%3|%4|%5").arg(QString::fromLatin1(vid)).arg(status).arg(mob).arg(pdk).arg(fate);
    }
    // Copies taken in SetUp and written back by TearDown.
    std::function<bool()> SavedRight;
    TProgramOptions SavedOptions;
    TProgramFlags SavedFlags;
    // Handed to OpenLivestockDiary by the tests that need a diary and deleted in TearDown; null
    // otherwise.
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// F9, Add, "Estimated Deaths" of 20 %: the ewes' line of 2 and the hoggets' of 20 on the animal page.
// Three ewes picked for a line of 2 leave -1 unidentified and Finish off; with two, Finish records A02
// and A04 dead (a job row of kind 2, a move out of the mob, status Dead), the others stay.
TEST_F(DeathAnimalsRoad, EstimatedDeathsRecordThePickedAnimalsDead)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    // Set again now that the diary is open, and before the wizard reads the options.
    UseOptions();
    Dialogs.Shown.clear();
    TTestScript script;
    // The steps are queued before Add is clicked, since that click opens the wizard they drive. An
    // ASSERT inside the lambda leaves only the lambda; the checks after Verify still run.
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        TfmSelectAnimal* page = ToEstDeathAnimals(wizard);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pnlTitle->Caption(), QStringLiteral("Select Animals for Estimated Deaths"));
        // The three figures are the deaths to account for, the animals picked, and the remainder
        // that stays unidentified. Nothing is picked yet, so 2/0/2.
        EXPECT_EQ(GridCounts(page->grdTreatments, 2, true), (QStringList{QStringLiteral("EWE19 2/0/2"), QStringLiteral("HOG20 20/0/20")}));
        PickAnimals(page, page->grdTreatments, QStringLiteral("EWE19"), {QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04")});
        // Column 4 holds the unidentified remainder: 2 deaths less 3 picked animals is -1, which
        // is what keeps Finish off.
        EXPECT_EQ(page->grdTreatments->Cells(4, page->grdTreatments->Row()), QStringLiteral("-1"));
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "three animals on a line of two deaths";
        UnpickAnimal(page, QStringLiteral("A03"));
        EXPECT_EQ(GridCounts(page->grdTreatments, 2, true), (QStringList{QStringLiteral("EWE19 2/2/0"), QStringLiteral("HOG20 20/0/20")}));
        // Finish is allowed although the hoggets' 20 deaths have no animals picked: none of the
        // 100 hoggets is tagged, so unidentified deaths are acceptable there.
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        // Finish leaves the wizard open, so Cancel is needed to close it. The job already saved is
        // not undone by this, as the queries below show.
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();
    // The mob rows count the whole estimate, 2 ewes and 20 hoggets, whether or not the dead were
    // identified.
    EXPECT_EQ(Count(QStringLiteral("SELECT SUM(Deaths) FROM LS_MobStats WHERE ActivityID = 1175")), 22);
    // The moves of estimated deaths end at 0/0, while deaths entered as a number change end at
    // -9/-9. The animal itself reads -9/-9 in both cases.
    EXPECT_EQ(AnimalRows(1175), (QStringList{QStringLiteral("A02|2|2|%1|%2|0|0").arg(Ewes).arg(Creek), QStringLiteral("A04|2|2|%1|%2|0|0").arg(Ewes).arg(Creek)}));
    // The estimate leaves the fate null, shown as -1. D01 and T01 are listed to prove that animals
    // outside the job were not touched.
    EXPECT_EQ(Animals(), (QStringList{Ewe("A01", 0, Ewes, Creek), Ewe("A02", 3, -9, -9), Ewe("A03", 0, Ewes, Creek), Ewe("A04", 3, -9, -9),
                                      Ewe("A05", 0, Ewes, Creek), Ewe("D01", 3, -9, -9), Ewe("T01", 0, -99, -99)}));
}

// Alter mob numbers on the ewes: add 1, remove 1, deaths 2 (cause Fox), reinstated deaths 1. The animal
// page lists a line per kind; each line offers its own candidates (the tag in no mob for the addition,
// the mob's ewes for the removal and deaths, the ewe that died out of the mob for the reinstatement).
// Finish writes each animal's job row of its kind, its move and status, the dead with their fate.
TEST_F(DeathAnimalsRoad, EachKindOfANumberChangeTakesItsAnimals)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("12/03/2024"));
        auto* numbers = Page<TDeathsFrm>();
        ASSERT_NE(numbers, nullptr);
        WizardDriving::ClickOutlineEntry(numbers->MO, QStringLiteral("EWE19"));
        // Makes sure that the click on the outline really selected the mob, as the numbers typed
        // next apply to it.
        ASSERT_NE(numbers->SelectedMob(), nullptr);
        TypeNumber(numbers->edtAlter, QStringLiteral("1"));
        TypeNumber(numbers->edtRemove, QStringLiteral("1"));
        TypeNumber(numbers->edtDeaths, QStringLiteral("2"));
        TypeNumber(numbers->edtReinstDeaths, QStringLiteral("1"));
        // Queued from inside the running wizard handler, and before the click on Details that
        // brings the causes dialog up.
        script.ExpectForm(QStringLiteral("DeathCausesForm")).Do([](TForm& form) {
            auto& dialog = static_cast<TDeathCausesForm&>(form);
            PickInCell(dialog.TheGrid, 0, QStringLiteral("FateID"), QStringLiteral("Fo"), QStringLiteral("Fox"));
            Key(Qt::Key_Tab);
            Click(dialog.OK);
        });
        Click(numbers->btnDetails);
        // 10 head + 1 added - 1 removed - 2 dead + 1 reinstated = 9.
        EXPECT_EQ(numbers->NewTally->Caption(), QStringLiteral("9"));
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the animals' page follows";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        auto* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        TkxStringGrid* grid = page->grdAdjustment;
        // Only the kinds with a number typed get a line, so four lines appear, each with its whole
        // number still unidentified.
        EXPECT_EQ(GridCounts(grid, 1), (QStringList{QStringLiteral("Added to Original Number 1/0/1"), QStringLiteral("Removed from Original Number 1/0/1"),
                                                    QStringLiteral("Deaths 2/0/2"), QStringLiteral("Reinstated Deaths 1/0/1")}));
        PickAnimals(page, grid, QStringLiteral("Added to Original Number"), {QStringLiteral("T01")});
        // The left list holds the candidates not yet picked. T01 was the only one for an addition,
        // so picking it empties the list.
        EXPECT_EQ(page->lbxLeft->Count(), 0) << "only the tag in no mob is new";
        // The removal is picked before the deaths on purpose: with A05 taken by it, the deaths'
        // line offers A01 to A04, and picking two leaves 2. Picked the other way round, 3 would
        // remain at the check below.
        PickAnimals(page, grid, QStringLiteral("Removed from Original Number"), {QStringLiteral("A05")});
        PickAnimals(page, grid, QStringLiteral("Deaths"), {QStringLiteral("A01"), QStringLiteral("A02")});
        EXPECT_EQ(page->lbxLeft->Count(), 2) << "A03 and A04 remain; the removed one is not offered again";
        PickAnimals(page, grid, QStringLiteral("Reinstated Deaths"), {QStringLiteral("D01")});
        EXPECT_EQ(GridCounts(grid, 1), (QStringList{QStringLiteral("Added to Original Number 1/1/0"), QStringLiteral("Removed from Original Number 1/1/0"),
                                                    QStringLiteral("Deaths 2/2/0"), QStringLiteral("Reinstated Deaths 1/1/0")}));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // The wizard data is global, so the flag is set explicitly to have the wizard start a new job
    // instead of an edit.
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    // The result is true because a job was saved, even though the wizard was closed with Cancel;
    // the tests that save nothing expect false.
    EXPECT_TRUE(ShowLivestockWizard(day, 33));
    script.Verify();
    // The mob's current row carries the same 9 that the page announced.
    EXPECT_EQ(Count(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE (MobID = %1) AND (PdkID = %2) AND (Current <> 0)").arg(Ewes).arg(Creek)), 9);
    // The second column is the kind: 0 added, 1 removed, 2 dead, 3 reinstated. Animals that join
    // the mob come from 0/0, as T01 and D01 do; the removed A05 goes to -99/-99 and the dead go to
    // -9/-9.
    EXPECT_EQ(AnimalRows(1154), (QStringList{QStringLiteral("A01|2|2|%1|%2|-9|-9").arg(Ewes).arg(Creek), QStringLiteral("A02|2|2|%1|%2|-9|-9").arg(Ewes).arg(Creek),
                                             QStringLiteral("A05|1|1|%1|%2|-99|-99").arg(Ewes).arg(Creek), QStringLiteral("D01|3|3|0|0|%1|%2").arg(Ewes).arg(Creek),
                                             QStringLiteral("T01|0|0|0|0|%1|%2").arg(Ewes).arg(Creek)}));
    // A05 ends where T01 began, alive and in no mob. The two dead carry fate 5 from the causes
    // dialog, and the reinstated D01 is back in the mob with status 0 and no fate.
    EXPECT_EQ(Animals(), (QStringList{Ewe("A01", 3, -9, -9, 5), Ewe("A02", 3, -9, -9, 5), Ewe("A03", 0, Ewes, Creek), Ewe("A04", 0, Ewes, Creek),
                                      Ewe("A05", 0, -99, -99), Ewe("D01", 0, Ewes, Creek), Ewe("T01", 0, Ewes, Creek)}));
}

// Deaths of more unidentified head than the mob has: with 5 of its 10 tagged, 7 deaths with no animal
// picked leave 7 unidentified against 5, so Finish stays off until two tagged ewes are picked. Strays
// removed past the 5 untagged are refused on the number page with the count and set back to 0.
TEST_F(DeathAnimalsRoad, UnidentifiedRemovalsCannotPassTheMobsUntaggedHead)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("12/03/2024"));
        auto* numbers = Page<TDeathsFrm>();
        ASSERT_NE(numbers, nullptr);
        WizardDriving::ClickOutlineEntry(numbers->MO, QStringLiteral("EWE19"));
        // The message is expected before the number is typed, because typing 6 raises it at once:
        // 10 head less 5 tagged leaves 5 that can be strays.
        script.ExpectMessage(QStringLiteral("There are 5 unidentified animals in Mob EWE19"));
        TypeNumber(numbers->edtStraysRemoved, QStringLiteral("6"));
        EXPECT_EQ(numbers->edtStraysRemoved->Value(), 0);
        // 7 is within the mob's 10 head, so the number page lets it through; the limit on untagged
        // head is checked on the animal page.
        TypeNumber(numbers->edtDeaths, QStringLiteral("7"));
        Click(Button(wizard, "Next"));
        auto* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "7 untagged deaths, 5 untagged head";
        // One picked ewe leaves 6 unidentified deaths, still more than the 5 untagged head.
        PickAnimals(page, page->grdAdjustment, QStringLiteral("Deaths"), {QStringLiteral("A03")});
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled());
        // Adds to the earlier pick, so 7 - 2 = 5 deaths are unidentified. Exactly as many as the
        // untagged head is allowed.
        PickAnimals(page, page->grdAdjustment, QStringLiteral("Deaths"), {QStringLiteral("A04")});
        EXPECT_TRUE(Button(wizard, "Commit")->isEnabled());
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    // Finish was available but never clicked, so nothing was saved and the result is false.
    EXPECT_FALSE(ShowLivestockWizard(day, 33));
    script.Verify();
}

// A failure at the second animal row written (job row, status or move) of estimated deaths (A01 and A05
// dead) or of a number change (A01 and A02 removed), answered Abort or Ignore: nothing of the job is kept
// (numbers, chain, animals) and the wizard stays on the animal page.
TEST_F(DeathAnimalsRoad, AFailureAtAnAnimalLeavesNothingOfTheJob)
{
    // Taken once and compared after each run below. This works only because a failed job leaves
    // the data as it was, so each run starts from the same state.
    const QStringList chain = Chain(true);
    const QStringList before = Animals();
    // The activity driven up to its animal page with the two animals picked.
    const auto estimate = [](TForm& wizard) {
        // Leaves both ewes' deaths identified, so that Finish writes rows for two animals and the
        // second write of a table belongs to the second animal.
        TfmSelectAnimal* page = ToEstDeathAnimals(wizard);
        if (page)
            PickAnimals(page, page->grdTreatments, QStringLiteral("EWE19"), {QStringLiteral("A01"), QStringLiteral("A05")});
        return page;
    };
    // The return type is spelled out because the lambda returns both nullptr and a page pointer,
    // from which no single type can be deduced.
    const auto removal = [](TForm& wizard) -> TfmSelectAnimal* {
        WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("12/03/2024"));
        auto* numbers = Page<TDeathsFrm>();
        EXPECT_NE(numbers, nullptr);
        if (!numbers)
            return nullptr;
        WizardDriving::ClickOutlineEntry(numbers->MO, QStringLiteral("EWE19"));
        TypeNumber(numbers->edtRemove, QStringLiteral("2"));
        Click(Button(wizard, "Next"));
        TfmSelectAnimal* page = Page<TfmSelectAnimal>();
        if (page)
            PickAnimals(page, page->grdAdjustment, QStringLiteral("Removed from Original Number"), {QStringLiteral("A01"), QStringLiteral("A02")});
        return page;
    };
    // One failure point: the activity to drive, and the table and kind of write that together
    // select which statements are counted. Activity is used only in the trace text.
    struct Case {
        const char* Activity;
        std::function<TfmSelectAnimal*(TForm&)> Drive;
        const char* Table;
        TestSupport::TWriteKind Kind;
    };
    // Four failure points, each run with two answers, make eight runs. They hit the job row, the
    // move and the status, so the undoing is tested at different stages of writing an animal.
    const Case cases[] = {
        {"estimate", estimate, "SA_Jobs", TestSupport::TWriteKind::Insert},
        {"estimate", estimate, "SA_StkdPdks", TestSupport::TWriteKind::Insert},
        {"number change", removal, "SA_AllAnimals", TestSupport::TWriteKind::Update},
        {"number change", removal, "SA_StkdPdks", TestSupport::TWriteKind::Insert},
    };
    for (const Case& c : cases)
        for (const TModalResult answer : {mrAbort, mrIgnore}) {
            // Names the activity, table and answer in a failure message; without it the eight runs
            // could not be told apart.
            SCOPED_TRACE(std::string(c.Activity) + " " + c.Table + (answer == mrAbort ? " Abort" : " Ignore"));
            // Fails the second matching write. By then the first one has gone through, so there is
            // something to undo. The fault is made anew in each run, so counting starts over.
            auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), c.Kind, 2);
            TTestScript script;
            script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
                TfmSelectAnimal* page = c.Drive(wizard);
                ASSERT_NE(page, nullptr);
                Click(Button(wizard, "Commit"));
                // Compares pointers, so the page must be the very one the animals were picked on,
                // not a new page of the same type.
                EXPECT_EQ(Page<TfmSelectAnimal>(), page) << "the wizard stays on the page";
                FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
            });
            // Two messages are expected in this order: the error itself, which gets the answer
            // under test, and then the notice that the job was not saved. Ignore must not let a
            // half-written job stand.
            script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
            script.ExpectMessage(QStringLiteral("The job was not saved"));
            glsWizardData.IsEdit = false;
            TDateTime day = Day(2024, 3, 12);
            EXPECT_FALSE(ShowLivestockWizard(day, 33));
            script.Verify();
            // Proves that the failing write was reached; otherwise the checks below would also
            // pass if the wizard had written nothing. It is a lower bound, so further counted
            // writes do not matter.
            EXPECT_GE(fault->Counted(), 2);
            // Covers both activities, so the same check serves the estimates and the number
            // changes.
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID IN (1154, 1175)")), 0);
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE JobNo > 0")), 0);
            EXPECT_EQ(Chain(true), chain);
            EXPECT_EQ(Animals(), before);
        }
}

// Many mobs at once: the ewes' line of 7 deaths leaves more untagged deaths than the 5 untagged ewes and
// cannot finish; two ewes picked for its deaths in the stock-adjustment dialog (space in "IAR~Details")
// make it valid, and Finish records them dead under the line's job (SAID -1).
TEST_F(DeathAnimalsRoad, ManyMobsAtOnceTakeEachLinesAnimalsFromTheDialog)
{
    // Switches the wizard from the page for one mob to the page for many. It must be set before
    // the wizard is opened, and TearDown restores it with the other options.
    ProgramOptions.LSMultiSelectAlterNum = true;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("12/03/2024"));
        auto* page = Page<TDeathsQAForm>();
        ASSERT_NE(page, nullptr) << "the page of many mobs";
        script.ExpectForm(QStringLiteral("QuickAddMobs")).Do([](TForm& form) {
            auto& dialog = static_cast<TQuickAddMobsForm&>(form);
            // The outline counts its items from 1. An item's data may be something other than a
            // mob, so it is tested with IsMobObj before the cast.
            for (int i = 1; i <= dialog.moMobs->ItemCount(); ++i) {
                TObject* data = dialog.moMobs->Items(i)->Data;
                auto* m = TMobObj::IsMobObj(data) ? static_cast<TMobObj*>(data) : nullptr;
                if (m && m->MobID == Ewes) {
                    Activate(dialog.moMobs);
                    // The click goes to the middle of the item's text, in viewport coordinates, to
                    // select the mob the way a user would.
                    QTest::mouseClick(dialog.moMobs->viewport(), Qt::LeftButton, Qt::NoModifier, dialog.moMobs->TextRect(i).center());
                }
            }
            Click(dialog.btOK);
        });
        Click(page->btnMobs);
        ASSERT_EQ(page->NewRecs->RecordCount(), 1);
        EXPECT_EQ(page->NewRecs->FieldByName("IARTally")->AsInteger(), 5);
        // 7 deaths of 10 head, the same figures as in the test for one mob, so the same limit of 5
        // unidentified applies.
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("7"));
        Key(Qt::Key_Return);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "7 untagged deaths, 5 untagged ewes";
        // The same form class that serves as a wizard page is opened here as a dialog of its own,
        // so it is closed with its OK button instead of the wizard's Finish.
        script.ExpectForm(QStringLiteral("fmSelectAnimal")).Do([](TForm& f) {
            auto& dialog = static_cast<TfmSelectAnimal&>(f);
            EXPECT_EQ(GridCounts(dialog.grdAdjustment, 1), QStringList{QStringLiteral("Deaths 7/0/7")});
            PickAnimals(&dialog, dialog.grdAdjustment, QStringLiteral("Deaths"), {QStringLiteral("A01"), QStringLiteral("A02")});
            Click(dialog.btnOk);
        });
        // The space key works on the focused cell, so the cell is clicked first; the key then
        // opens the dialog queued above.
        ClickCell(page->Selections, 0, QStringLiteral("IAREntered"));
        Key(Qt::Key_Space);
        // With two ewes picked, 7 - 2 = 5 deaths are unidentified against 5 untagged head, so the
        // line becomes valid.
        EXPECT_EQ(page->NewRecs->FieldByName("IAREntered")->DisplayText(), QStringLiteral("Valid"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 33));
    script.Verify();
    // 10 - 7 = 3: the five unidentified deaths reduce the tally as well as the two picked ones.
    EXPECT_EQ(Count(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE (MobID = %1) AND (PdkID = %2) AND (Current <> 0)").arg(Ewes).arg(Creek)), 3);
    EXPECT_EQ(AnimalRows(1154), (QStringList{QStringLiteral("A01|2|2|%1|%2|-9|-9").arg(Ewes).arg(Creek), QStringLiteral("A02|2|2|%1|%2|-9|-9").arg(Ewes).arg(Creek)}));
    // The join on the job number shows that the animal rows share the number of the ewes' mob row.
    // Two picked animals and one mob row give 2.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs j INNER JOIN LS_MobStats s ON s.JobNo = j.JobNo WHERE j.SAID = -1 AND s.MobID = %1").arg(Ewes)), 2)
        << "the animals go with the line's job";
    // Deaths of a number change with no cause given store fate 0, while animals that the job did
    // not touch still read -1 for null.
    EXPECT_EQ(Animals(), (QStringList{Ewe("A01", 3, -9, -9, 0), Ewe("A02", 3, -9, -9, 0), Ewe("A03", 0, Ewes, Creek), Ewe("A04", 0, Ewes, Creek),
                                      Ewe("A05", 0, Ewes, Creek), Ewe("D01", 3, -9, -9), Ewe("T01", 0, -99, -99)}));
}

// Editing a number change whose deaths were A01 and A02: the animal page opens with both on the deaths'
// line; A02 taken off and A03 put on, Finish records A03 dead and brings A02 back to the mob as it stood
// before the job, current and without a fate.
TEST_F(DeathAnimalsRoad, EditingANumberChangeChangesItsAnimals)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    UseOptions();
    Dialogs.Shown.clear();
    // Goes from the number page to the animal page. Both the first entry and the edit use it, and
    // its null result must be checked by the caller.
    const auto deathsPage = [&](TForm& wizard) -> TfmSelectAnimal* {
        auto* numbers = Page<TDeathsFrm>();
        EXPECT_NE(numbers, nullptr);
        if (!numbers)
            return nullptr;
        EXPECT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        return Page<TfmSelectAnimal>();
    };
    {
        TTestScript script;
        // The block around this first script ends its life before the second one is set up for the
        // edit.
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("12/03/2024"));
            auto* numbers = Page<TDeathsFrm>();
            ASSERT_NE(numbers, nullptr);
            WizardDriving::ClickOutlineEntry(numbers->MO, QStringLiteral("EWE19"));
            TypeNumber(numbers->edtDeaths, QStringLiteral("2"));
            TfmSelectAnimal* page = deathsPage(wizard);
            ASSERT_NE(page, nullptr);
            PickAnimals(page, page->grdAdjustment, QStringLiteral("Deaths"), {QStringLiteral("A01"), QStringLiteral("A02")});
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    // Only one number change has been saved through the wizard at this point, so the highest job
    // number is the one to edit.
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobStats WHERE ActivityID = 1154"));
    diary->ShowDate(true, Day(2024, 3, 12));
    bool found = false;
    // Starts at 1 because row 0 is the heading. Each row is clicked in turn until the diary's
    // selection reports the job; SelectedRow may be null, so it is tested before its job number is
    // read.
    for (int r = 1; r < diary->RecList->RowCount() && !found; ++r) {
        QTest::mouseClick(diary->RecList->viewport(), Qt::LeftButton, Qt::NoModifier, diary->RecList->visualRect(diary->RecList->model()->index(r, 1)).center());
        found = diary->SelectedRow() && diary->SelectedRow()->JobNo == job;
    }
    ASSERT_TRUE(found) << "the job is on the day's grid";
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        // An edit opens with its activity already set, so a click on Next leads to the number page
        // and StartActivity is not needed.
        Click(Button(wizard, "Next"));
        TfmSelectAnimal* page = deathsPage(wizard);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(GridCounts(page->grdAdjustment, 1), QStringList{QStringLiteral("Deaths 2/2/0")}) << "the job's animals on their line";
        // A02 is taken off before A03 goes on, so the line never holds more animals than its 2
        // deaths.
        UnpickAnimal(page, QStringLiteral("A02"));
        PickAnimals(page, page->grdAdjustment, QStringLiteral("Deaths"), {QStringLiteral("A03")});
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // Edit acts on the row selected in the diary, which is why the job was looked up and clicked
    // first.
    ASSERT_TRUE(diary->EditRec->isEnabled());
    diary->EditRec->Click();
    script.Verify();
    // A02 must have no row left under the activity, while A01, left alone in the edit, still has
    // exactly one.
    EXPECT_EQ(AnimalRows(1154), (QStringList{QStringLiteral("A01|2|2|%1|%2|-9|-9").arg(Ewes).arg(Creek), QStringLiteral("A03|2|2|%1|%2|-9|-9").arg(Ewes).arg(Creek)}));
    // A02 reads -1 and not 0, so its fate was set back to null and not merely to no cause. A01 and
    // A03 keep the 0 of a death without a cause.
    EXPECT_EQ(Animals(), (QStringList{Ewe("A01", 3, -9, -9, 0), Ewe("A02", 0, Ewes, Creek), Ewe("A03", 3, -9, -9, 0), Ewe("A04", 0, Ewes, Creek),
                                      Ewe("A05", 0, Ewes, Creek), Ewe("D01", 3, -9, -9), Ewe("T01", 0, -99, -99)}));
}

// A saved estimate of 20 % (A02 and A04 dead among the ewes) edited from the diary: its page shows the
// job's mobs with their deaths, the animal page the job's dead ewes chosen. A02 taken back and A03
// chosen: Finish keeps the mob rows (their deaths unchanged), A02 is current in the ewes' mob again with
// no row of the job, A03 is recorded dead, A04 stays dead.
TEST_F(DeathAnimalsRoad, EditingAnEstimateChangesItsDeadAnimals)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    UseOptions();
    Dialogs.Shown.clear();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TfmSelectAnimal* page = ToEstDeathAnimals(wizard);
            ASSERT_NE(page, nullptr);
            PickAnimals(page, page->grdTreatments, QStringLiteral("EWE19"), {QStringLiteral("A02"), QStringLiteral("A04")});
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    // The job number comes first so that it can be cut out of the text, and sorting by mob puts
    // the ewes' row before the hoggets'.
    const QString stats = QStringLiteral("SELECT JobNo, MobID, PdkID, Deaths, CurrentMobTally FROM LS_MobStats WHERE ActivityID = 1175 ORDER BY MobID");
    const QStringList saved = Rows(stats);
    // Guards the index below: an estimate over two mobs must have saved two rows.
    ASSERT_EQ(saved.size(), 2);
    const int job = saved[0].section(QLatin1Char('|'), 0, 0).toInt();
    ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 12), job)) << "the job is on the day's grid";
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        Click(Button(wizard, "Next"));
        auto* estimate = Page<TEstDeathsFrm>();
        ASSERT_NE(estimate, nullptr);
        QStringList rows;
        // Skips the heading row and joins the mob's name, its head and its deaths into one line of
        // text.
        for (int r = 1; r < estimate->sel->RowCount(); ++r)
            rows << estimate->sel->Cells(0, r) + QLatin1Char(' ') + estimate->sel->Cells(3, r) + QLatin1Char(' ') + estimate->sel->Cells(5, r);
        // The head shown is 10 and 100, as it stood before this job's deaths, not the 8 and 80
        // left after them. Otherwise an edit would count its own deaths twice.
        EXPECT_EQ(rows, (QStringList{QStringLiteral("EWE19 10 2"), QStringLiteral("HOG20 100 20")}));
        EXPECT_EQ(estimate->stTotal->Caption(), QStringLiteral("22"));
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the animals' page follows";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        TfmSelectAnimal* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        Activate(page->grdTreatments);
        // Clicking the ewes' line makes the two lists show the animals of that line; the check
        // below confirms that it is the current one.
        QTest::mouseClick(page->grdTreatments->viewport(), Qt::LeftButton, Qt::NoModifier, page->grdTreatments->CellRect(1, 1).center());
        EXPECT_EQ(page->grdTreatments->Cells(0, page->grdTreatments->Row()), QStringLiteral("EWE19"));
        QStringList right;
        // An entry's text begins with the tag, followed by a comma and more details, so only the
        // part before the first comma is compared.
        for (int i = 0; i < page->lbxRight->Count(); ++i)
            right << page->lbxRight->Items()[i].section(QLatin1Char(','), 0, 0);
        EXPECT_EQ(right, (QStringList{QStringLiteral("A02"), QStringLiteral("A04")})) << "the job's dead ewes";
        UnpickAnimal(page, QStringLiteral("A02"));
        PickAnimals(page, page->grdTreatments, QStringLiteral("EWE19"), {QStringLiteral("A03")});
        EXPECT_EQ(GridCounts(page->grdTreatments, 2, true).first(), QStringLiteral("EWE19 2/2/0"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    ASSERT_TRUE(diary->EditRec->isEnabled());
    diary->EditRec->Click();
    script.Verify();
    // The edit has to go through without a message; the list was cleared after the diary was
    // opened.
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    // The job number is among the compared columns, so the edited estimate also has to keep its
    // number.
    EXPECT_EQ(Rows(stats), saved) << "the mob rows as they were";
    EXPECT_EQ(AnimalRows(1175), (QStringList{QStringLiteral("A03|2|2|%1|%2|0|0").arg(Ewes).arg(Creek), QStringLiteral("A04|2|2|%1|%2|0|0").arg(Ewes).arg(Creek)}));
    EXPECT_EQ(Animals(), (QStringList{Ewe("A01", 0, Ewes, Creek), Ewe("A02", 0, Ewes, Creek), Ewe("A03", 3, -9, -9), Ewe("A04", 3, -9, -9),
                                      Ewe("A05", 0, Ewes, Creek), Ewe("D01", 3, -9, -9), Ewe("T01", 0, -99, -99)}));
}

// The same edit with the ewes' deaths typed as 1: the job's mob rows are written anew (the ewes' row
// with 1 death, the tally falling by 1), and a failure at the new dead ewe's job row, answered Abort,
// leaves the saved job and its animals as they were.
TEST_F(DeathAnimalsRoad, AnEditedEstimateIsRewrittenWholeOrNotAtAll)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    UseOptions();
    Dialogs.Shown.clear();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TfmSelectAnimal* page = ToEstDeathAnimals(wizard);
            ASSERT_NE(page, nullptr);
            PickAnimals(page, page->grdTreatments, QStringLiteral("EWE19"), {QStringLiteral("A02"), QStringLiteral("A04")});
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->Add->Click();
        script.Verify();
    }
    const QString stats = QStringLiteral("SELECT JobNo, MobID, PdkID, Deaths, CurrentMobTally FROM LS_MobStats WHERE ActivityID = 1175 ORDER BY MobID");
    const QStringList saved = Rows(stats);
    ASSERT_EQ(saved.size(), 2);
    const int job = saved[0].section(QLatin1Char('|'), 0, 0).toInt();
    // The state of the saved job's animals, to which the failed edit has to return.
    const QStringList animalsBefore = Animals();
    const QStringList rowsBefore = AnimalRows(1175);
    // Runs the whole edit, once with a write that fails and once without, so both go through
    // identical steps. The job is selected in the diary again on each call.
    const auto edit = [&](bool fail) {
        ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 12), job)) << "the job is on the day's grid";
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            Click(Button(wizard, "Next"));
            auto* estimate = Page<TEstDeathsFrm>();
            ASSERT_NE(estimate, nullptr);
            ASSERT_EQ(estimate->sel->Cells(0, 1), QStringLiteral("EWE19"));
            Activate(estimate->sel);
            // F2 opens the editor in the focused cell. The editor then has the keyboard focus, so
            // the keys are sent to the focused widget and not to the grid.
            estimate->sel->FocusCell(TEstDeathsGrid::colDeaths, 1);
            QTest::keyClick(estimate->sel->viewport(), Qt::Key_F2);
            QWidget* editor = QApplication::focusWidget();
            ASSERT_NE(editor, nullptr);
            // Selects the old value so that the typed 1 replaces the 2 instead of being added to
            // it.
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                line->selectAll();
            QTest::keyClicks(editor, QStringLiteral("1"));
            QTest::keyClick(editor, Qt::Key_Return);
            // 1 ewe and the hoggets' unchanged 20 make 21.
            EXPECT_EQ(estimate->stTotal->Caption(), QStringLiteral("21"));
            ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
            Click(Button(wizard, "Next"));
            TfmSelectAnimal* page = Page<TfmSelectAnimal>();
            ASSERT_NE(page, nullptr);
            // With only 1 death left on the line, both old picks have to go before A03 is chosen,
            // or the remainder would be negative and Finish off.
            UnpickAnimal(page, QStringLiteral("A02"));
            UnpickAnimal(page, QStringLiteral("A04"));
            PickAnimals(page, page->grdTreatments, QStringLiteral("EWE19"), {QStringLiteral("A03")});
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            // Only the failed save is expected to leave the same page in place, so this is not
            // checked for the successful one.
            if (fail) {
                EXPECT_EQ(Page<TfmSelectAnimal>(), page) << "the wizard stays on the page";
            }
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        // Messages are queued only for the failing run; in the other run they would never come.
        if (fail) {
            script.ExpectMessage(QStringLiteral("disk full")).Answer(mrAbort);
            script.ExpectMessage(QStringLiteral("The job was not saved"));
        }
        ASSERT_TRUE(diary->EditRec->isEnabled());
        diary->EditRec->Click();
        script.Verify();
    };
    {
        // A03 is the only animal picked, so the first job row inserted is hers. The inner block
        // limits the fault to the first edit and lets the second one write normally.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_Jobs"), TestSupport::TWriteKind::Insert, 1);
        edit(true);
        EXPECT_GE(fault->Counted(), 1);
    }
    // The old mob rows, the old animal rows and the animals' states are compared separately, since
    // the rewrite touches each of them.
    EXPECT_EQ(Rows(stats), saved);
    EXPECT_EQ(AnimalRows(1175), rowsBefore);
    EXPECT_EQ(Animals(), animalsBefore);
    edit(false);
    // The job number stays the same, the ewes' deaths drop to 1, and their head before the deaths
    // is still 10. The hoggets' row is the same as the one saved first.
    EXPECT_EQ(Rows(stats), (QStringList{QStringLiteral("%1|%2|%3|1|10").arg(job).arg(Ewes).arg(Creek), saved[1]}));
    EXPECT_EQ(AnimalRows(1175), QStringList{QStringLiteral("A03|2|2|%1|%2|0|0").arg(Ewes).arg(Creek)});
    // 10 - 1 = 9, worked out from the head before the job and not from the 8 that the first
    // estimate left.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE MobID = %1 AND PdkID = %2 AND [Current] <> 0").arg(Ewes).arg(Creek)),
              QStringList{QStringLiteral("9")});
    // A02 and A04 are both alive in the mob again, and A03 is the job's only dead ewe.
    EXPECT_EQ(Animals(), (QStringList{Ewe("A01", 0, Ewes, Creek), Ewe("A02", 0, Ewes, Creek), Ewe("A03", 3, -9, -9), Ewe("A04", 0, Ewes, Creek),
                                      Ewe("A05", 0, Ewes, Creek), Ewe("D01", 3, -9, -9), Ewe("T01", 0, -99, -99)}));
}
