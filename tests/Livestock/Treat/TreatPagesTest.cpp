// The mob selection page with the treatments, feeding and shearing jobs of the livestock wizard: the
// road from the main window's diary, the shares each mob's row takes, a management group spread over
// its members, counts cut back to the tally, edits that change nothing and failures at a mob's row.

#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/CommodityFrm2.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Livestock/Wizard/SuppFeedFrm.h"
#include "Livestock/Wizard/TreatDetailsFrm.h"
#include "Cropping/Entry/PickLabour.h"
#include "Inventory/StockOnHand.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <QTabBar>
#include <QTest>

using namespace GridDriving;

namespace {

// Drives the wizard mostly by clicks and keys, as a user would, and then reads the tables it
// wrote. SetUp gives the tests the same 100 head, 30 ewes in Creek and 70 hoggets in Flat, so a
// share by head is 30 or 70 per cent of a total. A test opens the wizard from the diary's buttons
// or through ShowLivestockWizard; either way its handler must be registered on the TTestScript
// beforehand, because it runs while the modal form is open.
class TreatRoad : public LivestockFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since Purchase and Exec below write to the dataset it
        // prepares. A fatal assertion in there leaves just that function and control comes back
        // here, so the check after it keeps the rest from running on a half-built fixture.
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The write right is a global function object. It is swapped for one that grants the
        // right, and TearDown puts the saved one back so that later tests in the same process
        // don't inherit it.
        SavedRight = LivestockWriteRight;
        LivestockWriteRight = [] { return true; };
        // The whole options structure is copied, so a test may switch on a further option, as the
        // production tests do with LSHarvest, without having to switch it off again.
        SavedOptions = ProgramOptions;
        ProgramOptions.WoolSystem = true;
        ProgramOptions.IndividualAnimalsInUse = false;
        // Bought on 1 March, ahead of the jobs on 12 March. Many expected values below rest on the
        // tallies of 30 and 70 and on their sum of 100, as does the page title checked in
        // DrenchingLine.
        Purchase(Ewes, Creek, 30, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 70, Day(2024, 3, 1));
        // Id 7 and the rate of 25 are used again in the Labour helper and in the expected labour
        // rows, so they have to change together.
        Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent) VALUES (1, 7, 'Sam', 25, True, True)"));
        ValidateLivestockDiary(false, false, false, 0);
        // The shipped mass units, as the dataset's after-schema step copies them, read as the program
        // reads them when it opens a dataset.
        Exec(QStringLiteral("DELETE FROM Units WHERE UnitID IN (2, 3)"));
        // Units 2 and 3 were deleted just above, so these inserts neither clash with nor double
        // rows the dataset may already hold.
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, [Type], Scale, UserDefined, IsMetric, IsImperial) VALUES "
                            "(0, 2, 'kg', 'Kilograms', 'M', 1, False, True, False)"));
        // The scale of 1000 against the kilogram's 1 is what turns 200 kg of feed into 0.2 t in
        // the feeding test.
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, [Type], Scale, UserDefined, IsMetric, IsImperial) VALUES "
                            "(0, 3, 't', 'Tonnes', 'M', 1000, False, True, False)"));
        // The unit rows went in by plain SQL behind the program's back, so the list is refreshed
        // once they are in place.
        RefreshUnitsList();
        // Forgets the dialogs recorded while the data was built, so that a test starts with an
        // empty record.
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramOptions = SavedOptions;
        // The forms go before the base fixture takes its own state down. MainWindow is still null
        // in a test that calls ShowLivestockWizard without the diary, and deleting a null pointer
        // does nothing.
        delete LSDiaryForm();
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    // Opens the diary with the fixture's MainWindow and forgets the dialogs shown on the way.
    // TearDown deletes both forms, so a test must not delete the diary it gets back.
    TLS_DiaryForm* OpenDiary()
    {
        TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
        Dialogs.Shown.clear();
        return diary;
    }
    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    // Looks the current page up afresh at each call and gives null when no wizard is open or
    // another page is showing. That makes it a test of where the wizard stands as well as a way to
    // reach the page's controls.
    static TSelectTreatMobs* Selection() { return WizardForm ? dynamic_cast<TSelectTreatMobs*>(WizardForm->CurrentForm.data()) : nullptr; }
    // Works like Selection, for the pages that take the job's lines. The feeding page is reached
    // through it and then cast further, while the production page is cast straight from
    // CurrentForm.
    static TLSMobRecsPage* Items() { return WizardForm ? dynamic_cast<TLSMobRecsPage*>(WizardForm->CurrentForm.data()) : nullptr; }
    // The first page: the activity clicked, the date typed, Next.
    static void ToSelectionPage(TForm& wizard, const QString& activity, const QString& date = QStringLiteral("12/03/2024"))
    {
        // The assertions in this helper are fatal for the helper alone: after a failure the
        // calling handler still goes on with its next step.
        auto* list = FindControl<TListBox>(&wizard, QStringLiteral("lbActivity"));
        ASSERT_NE(list, nullptr);
        const int index = list->Items().IndexOf(activity);
        ASSERT_GE(index, 0) << activity.toStdString() << " not in " << list->Items().Text().toStdString();
        Activate(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ItemRect(index).center());
        auto* day = FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("TheDate"));
        // When the wizard has the date disabled, typing is skipped and the date it was opened with
        // stands. The default text is day first, 12/03/2024 for 12 March, the day the tests pass
        // to ShowLivestockWizard and look up in the tables.
        if (day->isEnabled()) {
            Activate(day);
            day->setFocus();
            day->selectAll();
            // The selected old date is cleared before typing, so the new digits don't mix with
            // what was there.
            QTest::keyClick(day, Qt::Key_Backspace);
            QTest::keyClicks(day, date);
        }
        Click(Button(wizard, "Next"));
        ASSERT_NE(Selection(), nullptr) << "the mob selection page follows";
    }
    // The tab of a view of the selection page clicked.
    static void ShowView(TTabSheet* sheet)
    {
        // The tab itself is clicked instead of setting the active page, so the page control
        // changes views the way it does for a user. The last assertion makes sure that the click
        // landed before anything is looked for in the view.
        TPageControl* pages = Selection()->pcViews;
        const int index = pages->indexOf(sheet);
        ASSERT_GE(index, 0);
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(index).center());
        ASSERT_EQ(pages->ActivePage(), sheet);
    }
    // A node of the view clicked: the mob in the paddock (or the group there, mob 0).
    static void ClickMob(TCustomMultiOutline* view, int mobID, int pdkID, const QString& group = QString())
    {
        // Outline items count from 1. A node's Data is cast to TMobObj only after IsMobObj has
        // accepted it, so other nodes are passed over. With a group name the match is on group and
        // paddock and mobID is ignored; without one it is on mob and paddock. The first match is
        // clicked.
        for (int i = 1; i <= view->GetItemCount(); ++i) {
            auto* mob = TMobObj::IsMobObj(view->Items(i)->Data) ? static_cast<TMobObj*>(view->Items(i)->Data) : nullptr;
            if (mob && mob->PdkID == pdkID && (group.isEmpty() ? mob->MobID == mobID : mob->Group == group)) {
                Activate(view);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->TextRect(i).center());
                return;
            }
        }
        // A missing node is a non-fatal failure, so the handler carries on and can still reach the
        // step that closes the wizard.
        ADD_FAILURE() << "mob " << mobID << " in paddock " << pdkID << " is not listed";
    }
    // A count typed into a row of the selection grid, Enter to end it.
    static void TypeCount(int row, const QString& text)
    {
        // Column 4 of the grid holds the head count, and the chosen mobs start at row 1. F2 opens
        // the cell's editor, which then has the keyboard focus; that is how the helper gets hold
        // of it.
        TkxStringGrid* grid = Selection()->Selected;
        Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(4, row).center());
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        // Selecting the old count makes the typed text replace it. Without this, typing 12 over 30
        // could give a number made of both.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The mobs of 30 (ewes in Creek) and 70 (hoggets in Flat), chosen in the mob code view.
    static void ChooseBothMobs()
    {
        // The order of the clicks matters: the ewes land in row 1 of the selection grid and the
        // hoggets in row 2, which the first test checks through Cells(4, 1) and Cells(4, 2).
        ShowView(Selection()->tsMobCodes);
        ClickMob(Selection()->moMobCodes, Ewes, Creek);
        ClickMob(Selection()->moMobCodes, Hoggets, Flat);
    }
    // The treatment line: "Drenching" picked, its total labour from the picker and its total cost typed.
    static void DrenchingLine(TTestScript& script, const QString& total)
    {
        // Usable when both mobs are chosen whole, because it expects the title to speak of 100
        // livestock. Tests with another head count pick the treatment themselves.
        TLSMobRecsPage* page = Items();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->DialogTitle->Caption(), QStringLiteral("Treatment Details for 100 livestock"));
        PickInCell(page->Selections, 0, QStringLiteral("ActivityID"), QStringLiteral("Dren"), QStringLiteral("Drenching"));
        Key(Qt::Key_Tab);
        // The answer is registered before the button is clicked, since the picker opens modally
        // inside the click and must find its handler waiting. The total is typed after the labour,
        // so that the typed figure is the one that stands.
        Labour(script, 100);
        Click(page->LabourDlg);
        TypeInCell(page->Selections, 0, QStringLiteral("TtlCst"), total);
        Key(Qt::Key_Tab);
    }
    // The labour picker's answer: Sam for the hours that make the cost.
    static void Labour(TTestScript& script, double cost)
    {
        // The cost is captured by value because the handler runs later, when this function has
        // already returned. For a cost of 100 it enters 100 / 25 = 4 hours at 25; the additional
        // cost is set to 0 so that nothing is added to that.
        script.ExpectForm(QStringLiteral("PickLabourForm")).Do([cost](TForm& form) {
            auto& picker = static_cast<TPickLabourForm&>(form);
            picker.edtAdditional->SetText(QStringLiteral("0"));
            TDataSet* rows = picker.tbPickRecs;
            rows->Append();
            rows->FieldByName("LabrID")->SetAsInteger(7);
            rows->FieldByName("HoursWorked")->SetAsFloat(cost / 25);
            rows->FieldByName("Rate")->SetAsFloat(25);
        }).Click(QStringLiteral("OK"));
    }
    // The treatment of 30 and 70 through the wizard on 12 March 2024.
    void AddDrenching(TTestScript& script)
    {
        // Registers the handler and opens nothing; the caller does that by clicking Add in the
        // diary. The handler uses the caller's script again for the labour picker, so that script
        // has to live until the wizard has closed.
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToSelectionPage(wizard, QStringLiteral("Veterinary Treatments"));
            ChooseBothMobs();
            Click(Button(wizard, "Next"));
            DrenchingLine(script, QStringLiteral("250"));
            Click(Button(wizard, "Commit"));
            // A successful Commit goes back to the first page for another job instead of closing
            // the wizard, so Cancel is what ends the modal form. The committed job stays saved.
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
    }
    // Gives one string per row with the columns joined by a bar, for example
    // mob|paddock|30|30|2|30|75 for tally, current tally, activity, labour and cost. The fixed
    // order by mob and paddock lets a test compare the whole list at once.
    QStringList MobRecs(const QString& where = QStringLiteral("1 = 1"))
    {
        return Rows(QStringLiteral("SELECT MobID, PdkID, Tally, CurrentMobTally, ActivityID, Labour, TtlCst FROM LS_MobRecs WHERE %1 ORDER BY MobID, PdkID")
                        .arg(where));
    }
    std::function<bool()> SavedRight;
    TProgramOptions SavedOptions;
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// F9, Add, "Veterinary Treatments", the mobs of 30 and 70 whole, "Drenching" with labour of 100 from
// the picker and a total cost of 250: one row per mob sharing labour and cost by head, the labour rows
// once under the line's key, and the day's treatment flag in the diary.
TEST_F(TreatRoad, ATreatmentFromTheDiarySharesItsCostsByHead)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToSelectionPage(wizard, QStringLiteral("Veterinary Treatments"));
        EXPECT_TRUE(Selection()->lbGuide->isVisibleTo(Selection()));
        EXPECT_TRUE(Selection()->lbGuide->Caption().startsWith(QStringLiteral("\nTo add jobs like drenching"))) << Selection()->lbGuide->Caption().toStdString();
        EXPECT_FALSE(Button(wizard, "Next")->isEnabled()) << "no mob chosen yet";
        ChooseBothMobs();
        EXPECT_EQ(glsWizardData.TotalHead, 100);
        EXPECT_EQ(Selection()->Selected->Cells(4, 1), QStringLiteral("30"));
        EXPECT_EQ(Selection()->Selected->Cells(4, 2), QStringLiteral("70"));
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "a treatment finishes on its own page";
        Click(Button(wizard, "Next"));
        TLSMobRecsPage* page = Items();
        ASSERT_NE(page, nullptr);
        // Typing the start of the name without picking it shows what the list offers. The two
        // Escapes then leave the cell, so that DrenchingLine can start on it afresh.
        TypeInCell(page->Selections, 0, QStringLiteral("ActivityID"), QStringLiteral("Dren"));
        EXPECT_TRUE(OfferedNames(page->Selections).contains(QStringLiteral("Drenching")));
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
        DrenchingLine(script, QStringLiteral("250"));
        EXPECT_EQ(page->TotCostHa->Caption(), QStringLiteral("Total Treatment Costs: $250.00"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "back to the first page for the next job";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    diary->Add->Click();
    script.Verify();

    // The ewes take 30 of the 100 head, so 100 x 0.3 = 30 of labour and 250 x 0.3 = 75 of cost;
    // the hoggets take the other 70 and 175.
    EXPECT_EQ(MobRecs(), (QStringList{QStringLiteral("%1|%2|30|30|2|30|75").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|70|70|2|70|175").arg(Hoggets).arg(Flat)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM LS_MobRecs")), 1);
    // Both mobs' rows share one job number and one key. Because there is a single key, MAX below
    // simply reads it, and the labour row can be matched to it.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT MobRecsKey) FROM LS_MobRecs")), 1);
    const int key = Count(QStringLiteral("SELECT MAX(MobRecsKey) FROM LS_MobRecs"));
    ASSERT_GT(key, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT WorkRecsKey, LabrID, TotalCost FROM LabrRecs")), QStringList{QStringLiteral("%1|7|100").arg(key)})
        << "the labour rows once, under the line's key";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LA_Diary WHERE TheDate = %1 AND vetrecs <> 0").arg(DateToSQLStr(false, Day(2024, 3, 12)))), 1);
}

// The head a row takes: a count typed above the mob's tally is cut back to it; a management group of
// 10, 10 and 5 head of which 10 are treated gives its members 4, 4 and 2.
TEST_F(TreatRoad, CountsAreCutToTheTallyAndGroupsSharedByTheirMembers)
{
    // Puts 10, 10 and 5 head into Hill under the group name Mixed, besides the mobs of 30 and 70
    // that the other case uses.
    NewJob(Day(2024, 3, 2));
    for (const auto& [mob, tally] : {std::pair{Ewes, 10}, std::pair{Hoggets, 10}, std::pair{Lambs, 5}})
        MoveTheseIn(0, Hill, mob, Day(2024, 3, 2), 0, tally, QStringLiteral("Mixed"), 0, 0, 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, false, 0);
    // Rows lists what MobRecs must return once the job is saved. For the single mob, 120 is cut to
    // 70. For the group, 10 of 25 gives 10 x 10 / 25 = 4 twice and 5 x 10 / 25 = 2. The current
    // tally of a member's row is the group's 25 here, not the member's own head.
    struct Case {
        const char* Name;
        bool Group;
        const char* Typed;
        QStringList Rows;
    };
    const Case cases[] = {
        {"120 typed on the 70 hoggets", false, "120", {QStringLiteral("%1|%2|70|70|2|0|0").arg(Hoggets).arg(Flat)}},
        {"10 of the group of 25",
         true,
         "10",
         {QStringLiteral("%1|%2|4|25|2|0|0").arg(Ewes).arg(Hill), QStringLiteral("%1|%2|4|25|2|0|0").arg(Hoggets).arg(Hill),
          QStringLiteral("%1|%2|2|25|2|0|0").arg(Lambs).arg(Hill)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case compares the whole table, so the rows of the case before have to go first.
        Exec(QStringLiteral("DELETE FROM LS_MobRecs"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToSelectionPage(wizard, QStringLiteral("Veterinary Treatments"));
            if (c.Group) {
                ShowView(Selection()->tsGroups);
                // The group is matched by its name, and the mob passed is 0 because the node
                // stands for several mobs. In the grid it takes a single row marked [Group], which
                // is why the count goes into row 1 in both cases.
                ClickMob(Selection()->moGroups, 0, Hill, QStringLiteral("Mixed"));
                EXPECT_EQ(Selection()->Selected->Cells(0, 1), QStringLiteral("[Group]"));
            } else {
                ShowView(Selection()->tsMobCodes);
                ClickMob(Selection()->moMobCodes, Hoggets, Flat);
            }
            TypeCount(1, QString::fromLatin1(c.Typed));
            Click(Button(wizard, "Next"));
            TLSMobRecsPage* page = Items();
            ASSERT_NE(page, nullptr);
            PickInCell(page->Selections, 0, QStringLiteral("ActivityID"), QStringLiteral("Dren"), QStringLiteral("Drenching"));
            Key(Qt::Key_Tab);
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        // The wizard's data is global, so the edit flag is cleared before each direct opening to
        // make sure a new job is started. ShowLivestockWizard returns true when a job was
        // committed, even though the wizard is then closed with Cancel.
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_TRUE(ShowLivestockWizard(day, 23));
        script.Verify();
        EXPECT_EQ(MobRecs(), c.Rows);
    }
}

// A count of 0 or an empty count keeps Next off.
TEST_F(TreatRoad, AZeroCountKeepsNextOff)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToSelectionPage(wizard, QStringLiteral("Veterinary Treatments"));
        ShowView(Selection()->tsMobCodes);
        // A mob comes in with its full tally of 30, so Next is on at once. That makes the change
        // to 0 the step that switches it off.
        ClickMob(Selection()->moMobCodes, Ewes, Creek);
        EXPECT_TRUE(Button(wizard, "Next")->isEnabled());
        TypeCount(1, QStringLiteral("0"));
        EXPECT_FALSE(Button(wizard, "Next")->isEnabled());
        // A valid count brings Next back, so the earlier 0 leaves no lasting block. The total then
        // follows the typed 12 and not the mob's tally of 30.
        TypeCount(1, QStringLiteral("12"));
        EXPECT_TRUE(Button(wizard, "Next")->isEnabled());
        EXPECT_EQ(glsWizardData.TotalHead, 12);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    // Leaving without a commit gives false, the opposite of the result after a saved job.
    EXPECT_FALSE(ShowLivestockWizard(day, 23));
    script.Verify();
}

// Feeding: a feed of 2 kg a head bought by the tonne over 100 head is 0.2 t; labour 50 and a total
// cost of 250 give the mobs 15 and 35 of labour, 75 and 175 of cost; the rows are feeding rows.
TEST_F(TreatRoad, AFeedingSharesItsQuantityAndCostsByHead)
{
    const int feeding = Count(QStringLiteral("SELECT ActivityID FROM LS_Activity WHERE Activity = 'Feeding'"));
    // The id found here has to differ from 1, because the saved rows are expected to carry
    // activity 1. Were the two equal, the test could not tell which of them had been stored.
    ASSERT_GT(feeding, 1);
    // The product is applied in unit 2, kilograms, and bought in unit 3, tonnes, at 400 a tonne
    // with a default rate of 2 kg a head. The differing units are what makes the page convert the
    // quantity.
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], ActivityID, ApplUnits, PurchUnits, Cost, DefaultRate, "
                        "CurrentlyInUse) VALUES (1, 501, 'Lupins', 32, %1, 2, 3, 400, 2, True)")
             .arg(feeding));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToSelectionPage(wizard, QStringLiteral("Supplementary Feed"));
        ChooseBothMobs();
        Click(Button(wizard, "Next"));
        auto* page = dynamic_cast<TSuppFeedForm*>(Items());
        ASSERT_NE(page, nullptr);
        PickInCell(page->Selections, 0, QStringLiteral("Consumable"), QStringLiteral("Lup"), QStringLiteral("Lupins"));
        Key(Qt::Key_Tab);
        // 2 kg x 100 head is 200 kg, and 200 / 1000 = 0.2 t. At 400 a tonne that costs 80 before
        // any labour is entered.
        EXPECT_NEAR(page->NewRecs->FieldByName("TotUnits")->AsFloat(), 0.2, 1e-9) << "2 kg a head for 100 head in tonnes";
        EXPECT_NEAR(page->NewRecs->FieldByName("TtlCst")->AsFloat(), 80, 1e-9) << "0.2 t at 400";
        TypeInCell(page->Selections, 0, QStringLiteral("Labour"), QStringLiteral("50"));
        Key(Qt::Key_Tab);
        TypeInCell(page->Selections, 0, QStringLiteral("TtlCst"), QStringLiteral("250"));
        Key(Qt::Key_Tab);
        // The typed total includes labour, so changing it works back to the unit price: 250 less
        // 50 leaves 200 for 0.2 t, or 1000 a tonne in place of the product's 400.
        EXPECT_NEAR(page->NewRecs->FieldByName("Cost")->AsFloat(), 1000, 1e-6) << "(250 - 50) / 0.2";
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 35));
    script.Verify();
    EXPECT_EQ(MobRecs(), (QStringList{QStringLiteral("%1|%2|30|30|1|15|75").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|70|70|1|35|175").arg(Hoggets).arg(Flat)}));
    // The rate stays as entered, 2 in kilograms, on both mobs' rows; the conversion to tonnes
    // touches the quantity and not the rate.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE ConID = 501 AND RateHd = 2 AND UnitID = 2")), 2);
    ValidateLivestockDiary(false, false, false, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LA_Diary WHERE TheDate = %1 AND suprecs <> 0").arg(DateToSQLStr(false, Day(2024, 3, 12)))), 1);
}

// A drench and a feed of products held in inventory, 500 kg on hand from a purchase of 1 March, each
// used at 0.85 kg a head over the mobs of 30 and 70: the job's rows carry the 85 kg used, shared by
// head (25.5 and 59.5), and the stock on hand after the job is 415. An edit of the drench to 1 kg a
// head leaves 400.
TEST_F(TreatRoad, ATreatmentOrAFeedOfAStockedProductDrawsOnStock)
{
    struct Case {
        const char* Activity;
        int ConsumableType;
        const char* ItemActivity;
        int RecordKind;
    };
    // The two jobs differ in the consumable's type, in the activity it belongs to and in the
    // number the wizard is opened with. The drench comes first and so gets product 601, which the
    // edit at the end of the test relies on.
    const Case cases[] = {{"Veterinary Treatments", 16, "Drenching", 23}, {"Supplementary Feed", 32, "Feeding", 35}};
    int conID = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Activity);
        // A product of its own for each case keeps the stock apart, so the second job starts from
        // a full 500 as well.
        ++conID;
        const int activity = Count(QStringLiteral("SELECT ActivityID FROM LS_Activity WHERE Activity = '%1'").arg(QLatin1String(c.ItemActivity)));
        ASSERT_GT(activity, 0);
        // QString::arg fills both places marked %1, so the id also becomes part of the product's
        // name and the picker can find the right one. Unit 2 is used for applying and for buying,
        // so no conversion takes place and 0.85 x 100 head stays 85.
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], ActivityID, ApplUnits, PurchUnits, Cost, DefaultRate, "
                            "CurrentlyInUse) VALUES (1, %1, 'Stocked %1', %2, %3, 2, 2, 4, 0.85, True)")
                 .arg(conID)
                 .arg(c.ConsumableType)
                 .arg(activity));
        Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, TheDate, Quantity, Cost, Purchase, TransactionType) VALUES "
                            "(1, %1, %1, %2, 500, 4, True, 'P')")
                 .arg(conID)
                 .arg(DateToSQLStr(false, Day(2024, 3, 1))));
        // The balance is taken at the end of March, after the job's date, so that it includes what
        // the job draws. The check before the job shows that the purchase alone gives 500.
        const TDateTime end = Day(2024, 3, 31);
        ASSERT_NEAR(CalculateStockOnHand(0, conID, QString(), end, -2), 500, 1e-9);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToSelectionPage(wizard, QString::fromLatin1(c.Activity));
            ChooseBothMobs();
            Click(Button(wizard, "Next"));
            TLSMobRecsPage* page = Items();
            ASSERT_NE(page, nullptr);
            // A treatment needs its activity picked before the product; on the feeding page the
            // product is picked straight away.
            if (c.ConsumableType == 16) {
                PickInCell(page->Selections, 0, QStringLiteral("ActivityID"), QStringLiteral("Dren"), QStringLiteral("Drenching"));
                Key(Qt::Key_Tab);
            }
            PickInCell(page->Selections, 0, QStringLiteral("Consumable"), QStringLiteral("Stoc"), QStringLiteral("Stocked %1").arg(conID));
            Key(Qt::Key_Tab);
            EXPECT_NEAR(page->NewRecs->FieldByName("TotUnits")->AsFloat(), 85, 1e-9);
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_TRUE(ShowLivestockWizard(day, c.RecordKind));
        script.Verify();
        // The rows of the first case are still in the table during the second, so the query is
        // narrowed to this case's product.
        EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, TotUnits FROM LS_MobRecs WHERE ConID = %1 ORDER BY MobID").arg(conID)),
                  (QStringList{QStringLiteral("%1|25.5").arg(Ewes), QStringLiteral("%1|59.5").arg(Hoggets)}));
        EXPECT_NEAR(CalculateStockOnHand(0, conID, QString(), end, -2), 415, 1e-9);
        // The draw counts from the job's own date: on 11 March the balance is still the full
        // purchase.
        EXPECT_NEAR(CalculateStockOnHand(0, conID, QString(), Day(2024, 3, 11), -2), 500, 1e-9) << "the day before the job";
    }

    // The drench edited to 1 kg a head: 100 kg used.
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobRecs WHERE ConID = 601"));
    ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 12), job));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        // The first Next leaves the activity and date page and the second the mob page, both as
        // the saved job filled them in, so that the rate is the one thing changed.
        Click(Button(wizard, "Next"));
        Click(Button(wizard, "Next"));
        TLSMobRecsPage* page = Items();
        ASSERT_NE(page, nullptr);
        EXPECT_NEAR(page->NewRecs->FieldByName("TotUnits")->AsFloat(), 85, 1e-9) << "the saved job's quantity";
        TypeInCell(page->Selections, 0, QStringLiteral("RateHd"), QStringLiteral("1"));
        Key(Qt::Key_Tab);
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
    diary->EditRec->Click();
    script.Verify();
    // The edit replaces the old usage instead of adding to it: 500 - 100 = 400. Had the earlier 85
    // stayed drawn, 315 would be left.
    EXPECT_NEAR(CalculateStockOnHand(0, 601, QString(), Day(2024, 3, 31), -2), 400, 1e-9);
}

// Production: 500 litres of milk at 1.20 over mobs of 30 and 70 give each mob its share by head, 150
// (180) and 350 (420); the job comes back in the editor as one line of the summed quantity.
TEST_F(TreatRoad, AHarvestSharesItsQuantityByHead)
{
    // Set for this test; TearDown restores the saved options, so the tests after it don't see the
    // change.
    ProgramOptions.LSHarvest = true;
    Exec(QStringLiteral("INSERT INTO LS_HarvestTypes (ClientID, HarvestID, Item, UnitID, Price) VALUES (1, 801, 'Milk', 6, 1.2)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToSelectionPage(wizard, QStringLiteral("Livestock Production"));
        ChooseBothMobs();
        Click(Button(wizard, "Next"));
        // The production page is cast from CurrentForm directly, since it has its own class and
        // its own fields, such as TotalYield.
        auto* page = WizardForm ? dynamic_cast<TCommodityFrm2*>(WizardForm->CurrentForm.data()) : nullptr;
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->DialogTitle->Caption(), QStringLiteral("Livestock Produce Details for 100 livestock"));
        PickInCell(page->Selections, 0, QStringLiteral("HarvestID"), QStringLiteral("Mil"), QStringLiteral("Milk"));
        Key(Qt::Key_Tab);
        // The product alone is not enough to finish the job. Commit comes on once a quantity has
        // been entered, here 500 x 1.2 = 600 in value.
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no quantity yet";
        TypeInCell(page->Selections, 0, QStringLiteral("TotalYield"), QStringLiteral("500"));
        Key(Qt::Key_Tab);
        EXPECT_EQ(page->TotCostHa->Caption(), QStringLiteral("Total Value: $600.00"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 31));
    script.Verify();
    // Production goes to LS_Harvest and not to LS_MobRecs. The unit price is the same on both
    // rows, and quantity and value are split: 150 x 1.2 = 180 and 350 x 1.2 = 420, together the
    // 600 shown on the page.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, HarvestID, Tally, CurrentMobTally, TotalYield, UnitPrice, TotVal FROM LS_Harvest ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|%2|801|30|30|150|1.2|180").arg(Ewes).arg(Creek),
                           QStringLiteral("%1|%2|801|70|70|350|1.2|420").arg(Hoggets).arg(Flat)}));
}

// A shearing of both mobs with a shearing added on the page, misc. costs of 2 a head and labour of
// 300: one row of activity 9 per mob, each with the whole labour, tied to the shearing, whose
// contributing mobs are rebuilt; the diary shows the day's shearing.
TEST_F(TreatRoad, AShearingPostsItsRowsAndContributingMobs)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToSelectionPage(wizard, QStringLiteral("Shearing and Crutching"));
        TSelectTreatMobs* page = Selection();
        EXPECT_TRUE(page->paShearing->isVisibleTo(page));
        EXPECT_EQ(page->lbHeader->Caption(), QStringLiteral("Shearing and Crutching"));
        EXPECT_FALSE(page->lbGuide->isVisibleTo(page)) << "the treatments' guide is not shearing's";
        ChooseBothMobs();
        // A shearing job is finished on the selection page itself, so Commit is looked at here and
        // Next is not used. Chosen mobs are not enough; a shearing must be selected too.
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no shearing chosen";
        // The click opens the new shearing form modally, and its handler is registered further
        // down, before the wizard is shown. On return the new shearing is already the one
        // selected.
        Click(page->btNewShearing);
        ASSERT_EQ(page->cbShearing->Text(), QStringLiteral("Autumn 2024"));
        EXPECT_TRUE(Button(wizard, "Commit")->isEnabled());
        for (const auto& [edit, text] : {std::pair{page->edRateHd, "2"}, std::pair{page->edLabour, "300"}}) {
            Activate(edit);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
        }
        // 2 x 100 head is 200, and with 300 of labour the page shows 500.
        EXPECT_TRUE(page->lbTotal->Caption().contains(QStringLiteral("$500.00"))) << page->lbTotal->Caption().toStdString();
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectForm(QStringLiteral("ls_NewShearingForm")).Do([](TForm& f) {
        auto* name = FindControl<TEdit>(&f, QStringLiteral("edName"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Autumn 2024"));
        auto* start = FindControl<TDateTimePicker>(&f, QStringLiteral("dtStartDate"));
        start->SetDate(EncodeDate(2024, 3, 1));
    }).Click(QStringLiteral("btOK"));
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 45));
    script.Verify();
    const int shearing = Count(QStringLiteral("SELECT ShearingID FROM LS_Shearings WHERE Name = 'Autumn 2024'"));
    ASSERT_GT(shearing, 0);
    // A row's cost is its own head at 2 plus the whole labour: 30 x 2 + 300 = 360 and 70 x 2 + 300
    // = 440. Unlike in a treatment, the labour is not split by head.
    EXPECT_EQ(MobRecs(), (QStringList{QStringLiteral("%1|%2|30|30|9|300|360").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|70|70|9|300|440").arg(Hoggets).arg(Flat)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE ShearingID = %1").arg(shearing)), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Tally FROM LS_WoolRecs WHERE ShearingID = %1 ORDER BY MobID").arg(shearing)),
              (QStringList{QStringLiteral("%1|%2|30").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|70").arg(Hoggets).arg(Flat)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LA_Diary WHERE TheDate = %1 AND shearingrecs <> 0").arg(DateToSQLStr(false, Day(2024, 3, 12)))),
              1);
}

// A management group shorn as chosen in the group view: its 10, 10 and 5 head in Hill, all 25 shorn at
// 2 a head, give each member mob its row (never one row for the group without a mob) with its own
// number shorn and cost, and each member is a contributing mob of the shearing.
TEST_F(TreatRoad, AShearingOfAGroupWritesARowForEachMemberMob)
{
    NewJob(Day(2024, 3, 2));
    for (const auto& [mob, tally] : {std::pair{Ewes, 10}, std::pair{Hoggets, 10}, std::pair{Lambs, 5}})
        MoveTheseIn(0, Hill, mob, Day(2024, 3, 2), 0, tally, QStringLiteral("Mixed"), 0, 0, 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, false, 0);
    // The shearing is there before the wizard opens, and the page shows it as selected without a
    // click, as the check on cbShearing's text proves.
    Exec(QStringLiteral("INSERT INTO LS_Shearings (ClientID, ShearingID, [Name], StartDate, ShearYear, ShearMonth, LotsOnly) VALUES "
                        "(1, 900, 'Spring 2024', %1, '2024', '3', 0)")
             .arg(DateToSQLStr(false, Day(2024, 3, 1))));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToSelectionPage(wizard, QStringLiteral("Shearing and Crutching"));
        TSelectTreatMobs* page = Selection();
        ShowView(page->tsGroups);
        ClickMob(page->moGroups, 0, Hill, QStringLiteral("Mixed"));
        EXPECT_EQ(page->Selected->Cells(0, 1), QStringLiteral("[Group]"));
        EXPECT_EQ(page->cbShearing->Text(), QStringLiteral("Spring 2024"));
        Activate(page->edRateHd);
        page->edRateHd->setFocus();
        page->edRateHd->selectAll();
        QTest::keyClicks(page->edRateHd, QStringLiteral("2"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 45));
    script.Verify();
    // At 2 a head the members cost 20, 20 and 10, and no labour was entered. The current tally is
    // each member's own head, whereas a treatment of a group stores the group's total in that
    // column.
    EXPECT_EQ(MobRecs(QStringLiteral("ShearingID = 900")),
              (QStringList{QStringLiteral("%1|%2|10|10|9|0|20").arg(Ewes).arg(Hill), QStringLiteral("%1|%2|10|10|9|0|20").arg(Hoggets).arg(Hill),
                           QStringLiteral("%1|%2|5|5|9|0|10").arg(Lambs).arg(Hill)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Tally FROM LS_WoolRecs WHERE ShearingID = 900 ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|%2|10").arg(Ewes).arg(Hill), QStringLiteral("%1|%2|10").arg(Hoggets).arg(Hill),
                           QStringLiteral("%1|%2|5").arg(Lambs).arg(Hill)}));
}

// The diary's Edit on the treatment: Finish without a change keeps the saved rows (and their keys);
// a changed job with a failure injected at the second mob's row, answered Abort or Ignore, leaves the
// saved job, its labour and the chain as they were.
TEST_F(TreatRoad, EditingATreatmentKeepsTheJobWholeOnAFailure)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    {
        TTestScript script;
        AddDrenching(script);
        diary->Add->Click();
        script.Verify();
    }
    // Job number, sequence, key and URI are read along with the amounts, so rows deleted and
    // written again under new keys would show up even if their figures were the same.
    const QString all = QStringLiteral("SELECT JobNo, [Sequence], MobID, PdkID, Tally, MobRecsKey, Labour, TtlCst, URI FROM LS_MobRecs ORDER BY MobID");
    const QStringList saved = Rows(all);
    ASSERT_EQ(saved.size(), 2);
    const int job = saved[0].section(QLatin1Char('|'), 0, 0).toInt();
    const QStringList labour = Rows(QStringLiteral("SELECT WorkRecsKey, LabrID, TotalCost, URI FROM LabrRecs"));
    const QStringList chain = Chain(true);
    // Clicks down the diary's list, from row 1 below the heading, until the selected row belongs
    // to the job. It is called before each edit, because EditRec works on the selected row and the
    // diary has to show the right day first.
    auto selectJob = [&] {
        diary->ShowDate(true, Day(2024, 3, 12));
        for (int r = 1; r < diary->RecList->RowCount(); ++r) {
            QTest::mouseClick(diary->RecList->viewport(), Qt::LeftButton, Qt::NoModifier,
                              diary->RecList->visualRect(diary->RecList->model()->index(r, 1)).center());
            if (diary->SelectedRow() && diary->SelectedRow()->JobNo == job)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(selectJob());
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            Click(Button(wizard, "Next"));
            ASSERT_NE(Selection(), nullptr);
            EXPECT_EQ(glsWizardData.TotalHead, 100) << "the job's mobs chosen again";
            Click(Button(wizard, "Next"));
            ASSERT_NE(Items(), nullptr);
            // The two mobs' rows are gathered back into the line they came from, with 30 + 70 =
            // 100 of labour and 75 + 175 = 250 of cost.
            EXPECT_EQ(Items()->NewRecs->RecordCount(), 1) << "the rows of the line come back as one line";
            EXPECT_NEAR(Items()->NewRecs->FieldByName("Labour")->AsFloat(), 100, 1e-9);
            EXPECT_NEAR(Items()->NewRecs->FieldByName("TtlCst")->AsFloat(), 250, 1e-9);
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        diary->EditRec->Click();
        script.Verify();
    }
    EXPECT_EQ(Rows(all), saved) << "nothing rewritten";
    EXPECT_EQ(Rows(QStringLiteral("SELECT WorkRecsKey, LabrID, TotalCost, URI FROM LabrRecs")), labour);

    for (const TModalResult answer : {mrAbort, mrIgnore}) {
        SCOPED_TRACE(answer == mrAbort ? "Abort" : "Ignore");
        // The second insert is made to fail, so the first mob's new row has already been written
        // by then. That is the state in which a job could be left half replaced. The fault is held
        // in a variable for the length of one pass.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_MobRecs"), TestSupport::TWriteKind::Insert, 2);
        ASSERT_TRUE(selectJob());
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            Click(Button(wizard, "Next"));
            Click(Button(wizard, "Next"));
            TLSMobRecsPage* page = Items();
            ASSERT_NE(page, nullptr);
            // A real change is needed: an unchanged line writes nothing, as the first half of the
            // test shows, and the fault would never be reached.
            TypeInCell(page->Selections, 0, QStringLiteral("TtlCst"), QStringLiteral("300"));
            Key(Qt::Key_Tab);
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(Items(), page) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        // The treatment was never bought into stock: its changed lines are asked for no storage location.
        script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
        // The refused write brings up the error first, and the wizard then reports that the job
        // was not saved. Ignore must not let the rest of the job through, so both answers end in
        // the same checks.
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        diary->EditRec->Click();
        script.Verify();
        EXPECT_EQ(Rows(all), saved);
        EXPECT_EQ(Rows(QStringLiteral("SELECT WorkRecsKey, LabrID, TotalCost, URI FROM LabrRecs")), labour);
        // The chain was captured before the edits and must be equal afterwards, so a failed edit
        // leaves no trace there either.
        EXPECT_EQ(Chain(true), chain);
    }
}

// A failure at each row a new job writes (its mob records, its labour rows, the shearing's contributing
// mobs, its produce rows), answered Abort or Ignore in the error trap, leaves nothing of the job and the
// wizard on its page.
TEST_F(TreatRoad, AFailureAtAnyRowOfANewJobLeavesNothing)
{
    // The production type and the shearing are added once for all the cases; a case that needs
    // neither simply doesn't touch them.
    ProgramOptions.LSHarvest = true;
    Exec(QStringLiteral("INSERT INTO LS_HarvestTypes (ClientID, HarvestID, Item, UnitID, Price) VALUES (1, 801, 'Milk', 6, 1.2)"));
    Exec(QStringLiteral("INSERT INTO LS_Shearings (ClientID, ShearingID, [Name], StartDate, ShearYear, ShearMonth, LotsOnly) VALUES (1, 901, 'Autumn', %1, "
                        "'2024', '3', 0)")
             .arg(DateToSQLStr(false, Day(2024, 3, 1))));
    // Nth counts the inserts into Table from 1. With two mobs, failing row 2 means that one row of
    // that table has already gone in, while row 1 fails before the table has received anything.
    struct Case {
        const char* Activity;
        int Kind;
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    const QStringList chain = Chain(true);
    // LabrRecs appears with row 1 alone, because the picker's answer holds a single labourer and
    // so yields one labour row for the job.
    for (const Case c : {Case{"Veterinary Treatments", 23, "LS_MobRecs", 1, mrAbort}, Case{"Veterinary Treatments", 23, "LS_MobRecs", 2, mrIgnore},
                         Case{"Veterinary Treatments", 23, "LabrRecs", 1, mrAbort}, Case{"Veterinary Treatments", 23, "LabrRecs", 1, mrIgnore},
                         Case{"Shearing and Crutching", 45, "LS_MobRecs", 2, mrAbort}, Case{"Shearing and Crutching", 45, "LS_WoolRecs", 1, mrIgnore},
                         Case{"Shearing and Crutching", 45, "LS_WoolRecs", 2, mrAbort}, Case{"Livestock Production", 31, "LS_Harvest", 2, mrIgnore}}) {
        SCOPED_TRACE(std::string(c.Activity) + ", " + c.Table + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToSelectionPage(wizard, QString::fromLatin1(c.Activity));
            ChooseBothMobs();
            // Remembers the page on which Commit is clicked, so that afterwards the wizard can be
            // shown to stand on the very same form and not on a fresh one.
            QWidget* page = nullptr;
            if (c.Kind == 45) {
                page = Selection();
                // Shearing 901 is the one this test inserted, and it is picked by its place in the
                // list. There is no Next in this branch, as the job commits from the selection
                // page.
                Selection()->cbShearing->UserSelect(0);
                Activate(Selection()->edLabour);
                Selection()->edLabour->setFocus();
                Selection()->edLabour->selectAll();
                QTest::keyClicks(Selection()->edLabour, QStringLiteral("300"));
            } else if (c.Kind == 31) {
                Click(Button(wizard, "Next"));
                auto* harvest = dynamic_cast<TCommodityFrm2*>(WizardForm->CurrentForm.data());
                ASSERT_NE(harvest, nullptr);
                page = harvest;
                PickInCell(harvest->Selections, 0, QStringLiteral("HarvestID"), QStringLiteral("Mil"), QStringLiteral("Milk"));
                Key(Qt::Key_Tab);
                TypeInCell(harvest->Selections, 0, QStringLiteral("TotalYield"), QStringLiteral("500"));
                Key(Qt::Key_Tab);
            } else {
                Click(Button(wizard, "Next"));
                page = Items();
                DrenchingLine(script, QStringLiteral("250"));
            }
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(WizardForm->CurrentForm.data(), page) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        // False here means that no job was saved, although Commit was clicked.
        EXPECT_FALSE(ShowLivestockWizard(day, c.Kind));
        script.Verify();
        // All the tables a job might write to are counted, whichever of them the fault was in. The
        // zeros also prove that the next case starts with empty tables.
        for (const char* table : {"LS_MobRecs", "LabrRecs", "LS_WoolRecs", "LS_Harvest", "JobNotes"})
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
        EXPECT_EQ(Chain(true), chain);
    }
}

// The share of a group member: rounded to the nearest head, halves to the even number; nothing from
// a group without head.
TEST(GroupMemberShare, RoundsHalvesToEven)
{
    struct Case {
        int Member, Group, Chosen, Share;
    };
    // The exact share is member x chosen / group. 5 x 10 / 20 = 2.5 gives 2 and 15 x 10 / 20 = 7.5
    // gives 8, which together make the 10 chosen; rounding both halves up would give 11. In the
    // same way 0.5 becomes 0 and 1.5 becomes 2. A group of 0 must give 0 instead of dividing by
    // it.
    for (const Case c : {Case{10, 25, 10, 4}, Case{5, 25, 10, 2}, Case{5, 20, 10, 2}, Case{15, 20, 10, 8}, Case{1, 4, 2, 0}, Case{3, 4, 2, 2},
                         Case{7, 0, 10, 0}, Case{40, 40, 40, 40}})
        EXPECT_EQ(GroupMemberShare(c.Member, c.Group, c.Chosen), c.Share) << c.Member << " of " << c.Group << " with " << c.Chosen << " chosen";
}
