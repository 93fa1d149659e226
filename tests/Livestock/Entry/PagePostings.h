/*
 * Drives the livestock wizard and diary with simulated clicks and keys, then reads the database to
 * check what each job wrote. Job methods register their dialog handlers on a TTestScript, run the
 * wizard modally inside it, and query the stock tables once it closes. FailureAnswer and
 * ArmFailures switch the same methods to failure runs, in which their checks of the posted result
 * are skipped and messages are gathered in Shown. Edits and deletes depend on Save having put a
 * job's number in SavedJob. The Postings table pairs each job with its preparation, and both must
 * run in that order on one fixture object, because Station and SavedJob pass between them.
 */
#pragma once

// Each kind of livestock job posted through its page as a person enters it, on a farm where ewes 10
// stand in Creek, hoggets 60 in Flat, lambs 10 and one weaner in Hill, bought on 1 March 2024: new jobs
// of 12 March 2024, saved jobs of that day edited to 15 March through the diary's Edit and deleted
// through its Delete. The rebuild, failure and kill tests drive the same postings (TPosting, Postings).

#include "Animals/sa_Global.h"
#include "Inventory/StockOnHand.h"
#include "Livestock/Wizard/AgistmentInFrm.h"
#include "Livestock/Wizard/AgistmentSelector.h"
#include "Livestock/Wizard/BirthsFrm.h"
#include "Livestock/Wizard/DeathsFrm.h"
#include "Livestock/Wizard/FrameSelectAnimals.h"
#include "Livestock/Wizard/LSMobRecsPage.h"
#include "Livestock/Wizard/MoveMobfrm.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/PurchaseFrm.h"
#include "Livestock/Wizard/SelectMobLines.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Livestock/Wizard/SplitsFrm.h"
#include "Livestock/Wizard/StockRemain.h"
#include "Livestock/Wizard/fmSelectAnimalsIAR.h"
#include "Livestock/Wizard/ls_MobAttribs.h"
#include "Livestock/Wizard/ls_SalesDetails.h"
#include "Reports/StockingCalcs.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "tests/Livestock/Breed/BreedDriving.h"
#include "tests/Livestock/Entry/SelectionDriving.h"
#include "Shared/Shell/ErrorTrap.h"
#include "tests/Support/FaultInjection.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <stdexcept>

// Holds the farm for one test and the state its steps share. A job method can be called directly
// or through a TPosting, and it relies on the starting head counts set up here: the expected
// figures in the checks, such as 7 ewes after 3 deaths or 80 head after a join, are worked from
// them. Changing a starting tally means reworking those figures throughout the class.
class PagePostings : public BreedPageFixture {
public:
    static constexpr int Weaners = 105;
    // Serves as both the ConID of the consumable and the InventoryID of its opening purchase, so
    // one number ties the two rows together.
    static constexpr int Drench = 601;

    void SetUp() override
    {
        // The base fixture must come first, as the inserts and purchases below need its database.
        // A fatal assertion inside it leaves just that function, so the check that follows is what
        // stops this set-up from carrying on without a farm.
        BreedPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Taken before the two flags below are changed, so that TearDown can put back the flags as
        // they were.
        SavedFlags = ProgramFlags;
        ProgramFlags.CattleStation = false;
        ProgramFlags.KelmCompanyFlag = false;
        ProgramOptions.Pasture = false;
        ProgramOptions.LSEstDeaths = true;
        ProgramOptions.DeathCauses = true;
        ProgramOptions.LSMultiSelectAlterNum = false;
        ProgramOptions.SA_PastoralMode = false;
        // The same option is written to the stored system settings as well as to ProgramOptions,
        // so the two agree whichever of them is read.
        SetConfigBoolean(clSystem, QStringLiteral("LSMultiSelectAlterNum"), false);
        // The weaners' mob must exist before the purchase below can refer to it. The births
        // postings later find it in the mob picker by its code WEA24.
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, TransferedIN, "
                            "InternalAgistment) VALUES (1, %1, 'WEA24', 'Weaners', 'F', '2024', 1, 'E', True, False, False, False)")
                 .arg(Weaners));
        Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 60, Day(2024, 3, 1));
        Purchase(Lambs, Hill, 10, Day(2024, 3, 1));
        Purchase(Weaners, Hill, 1, Day(2024, 3, 1));
        // The diary is validated after all four purchases, so the postings start from a stock
        // chain already worked through. The list of dialogs is emptied afterwards, leaving a test
        // to see the dialogs of its own job and none from the set-up.
        ValidateLivestockDiary(false, false, false, 0);
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        // The hook is static and outlives this object, so it is emptied here. Left set, it would
        // run again at the next test's Finish or delete.
        ArmFailures() = nullptr;
        ProgramFlags = SavedFlags;
        // The diary goes before the main window, and both before the base fixture takes down what
        // lies beneath them. Deleting a null pointer does nothing, so a test that never opened the
        // diary needs no special case.
        delete LSDiaryForm();
        delete MainWindow;
        BreedPageFixture::TearDown();
    }

    // Every column of every row but the row's own identities (URI, GUID), by name, in a fixed order (the
    // order given, else the rows' texts sorted).
    QStringList Table(const QString& table, const QString& order)
    {
        TkxQuery q;
        q.SetDatabaseName(TavLocalDBName);
        q.SetSQLText(order.isEmpty() ? QStringLiteral("SELECT * FROM %1").arg(table) : QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order));
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList values;
            // Each value carries its column name, so a row reads like "MobID=105 BW=NULL" and a
            // difference between two lists shows which column changed. A null is spelled out to
            // keep it apart from an empty text or a zero.
            for (int i = 0; i < q.FieldCount(); ++i) {
                TField* f = q.Fields().Fields(i);
                if (f->FieldName().compare(QLatin1String("URI"), Qt::CaseInsensitive) != 0 && f->FieldName().compare(QLatin1String("GUID"), Qt::CaseInsensitive) != 0)
                    values << f->FieldName() + QLatin1Char('=') + (f->IsNull() ? QStringLiteral("NULL") : f->AsString());
            }
            rows << values.join(QLatin1Char(' '));
        }
        // Without an ORDER BY a database may return rows in any order. Sorting the finished texts
        // makes two reads of the same content compare equal.
        if (order.isEmpty())
            rows.sort();
        return rows;
    }
    // Sorted by mob, paddock and then time, so the rows of one mob in one paddock stand together
    // in date order. The brackets let Sequence and Current be used as column names where SQL could
    // take them for keywords.
    QStringList StockedPaddocks() { return Table(QStringLiteral("LS_StkdPdks"), QStringLiteral("MobID, PdkID, TheDate, TheTime, [Sequence], JobNo, Tally, [Current]")); }
    QStringList AttributeRecords() { return Table(QStringLiteral("LS_Attributes"), QStringLiteral("JobNo, MobID, PdkID, BCDExcept, TheDate")); }
    QStringList MobStatistics() { return Table(QStringLiteral("LS_MobStats"), QStringLiteral("JobNo, MobID, PdkID, ActivityID, DamMobID")); }
    // The rows a treatment of a stocked product, its labour and its batches write, the splits, and the
    // animals' register, whereabouts, jobs and weights.
    QStringList StockAndAnimals()
    {
        // Each table's name goes in ahead of its rows, even when the table is empty, so a mismatch
        // can be traced to its table and a row cannot be mistaken for one of the table before.
        QStringList rows;
        for (const char* table : {"LS_MobRecs", "LS_Splits", "LabrRecs", "ChemRecsBatch", "SA_AllAnimals", "SA_StkdPdks", "SA_Jobs", "SA_WeightRecs"})
            rows << QString::fromLatin1(table) << Table(QString::fromLatin1(table), QString());
        return rows;
    }

    template <class T>
    static T* Page()
    {
        // Gives null both when no wizard is open and when the current page is of another type,
        // since dynamic_cast of a null pointer is null. Callers assert on the result, which also
        // proves that the wizard reached the page they expect.
        return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    // Types into a cell of the move grid and leaves it with Tab.
    static void TypeInMoveGrid(TkxStringGrid* grid, int col, int row, const QString& text)
    {
        GridDriving::Activate(grid);
        grid->setFocus();
        grid->FocusCell(col, row);
        // The in-place editor is looked up again for each character because the first key may be
        // what opens it. Until it exists the keys go to the grid itself; a pointer taken before
        // the loop would keep sending them there.
        for (QChar c : text)
            QTest::keyClicks(grid->InplaceEditor() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, QString(c));
        // Tab leaves the cell, and whatever the page does on leaving it happens inside this call.
        // A dialog that opens then, as in MoveWithDeaths, must have its handler registered before
        // this method is called.
        QTest::keyClick(grid->InplaceEditor() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, Qt::Key_Tab);
    }
    // Answers the script's dialogs while a failure is injected (FailureAnswer set): the error trap as
    // asked, the rest by their default, every message recorded in Shown.
    void AnswerFailures(TTestScript& script)
    {
        // Covers any number of messages with any text. The handler holds a pointer to this
        // fixture, so the script must not outlive it; the scripts here are locals of the job
        // methods.
        script.ExpectMessage().Always().Handle([this](TModalRequest& request) {
            Shown << request.Text;
            return request.Caption == QLatin1String("Error Trap...") ? FailureAnswer : request.DefaultResult;
        });
    }
    // Runs the wizard of the script. While a failure is injected (FailureAnswer set) the error trap is
    // answered so and every message recorded in Shown, and the posting's checks of what it posted are
    // left out: false. Otherwise the wizard posts the job: true.
    bool Posted(TTestScript& script)
    {
        // mrNone stands for a normal run. The callers go on to their database checks when this
        // returns true and return at once when it is false, so a failed post in a normal run is
        // reported here and not a second time by figures that could not be right.
        if (FailureAnswer == mrNone) {
            const bool posted = RunWizard(script);
            EXPECT_TRUE(posted);
            return posted;
        }
        // The catch-all for messages has to be registered before the wizard runs, because the
        // wizard is modal and its dialogs must be answered while RunWizard is still on the stack.
        AnswerFailures(script);
        EXPECT_FALSE(RunWizard(script)) << "a job that met a failure is not posted";
        return false;
    }
    // Finish pressed: the failures of a failure test are armed first (what the pages read and write on
    // the way to Finish, a saved job's stock shown without it among them, is not the job's post).
    static void Finish(TForm& wizard)
    {
        // A failed assertion leaves this function alone, not the handler that called it. The
        // handlers therefore call Cancel next, which closes a wizard that Finish did not.
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        // An empty std::function tests as false, so a normal run skips the call. When one is set,
        // it runs immediately before the click, and everything the pages did earlier has already
        // gone through undisturbed.
        if (ArmFailures())
            ArmFailures()();
        GridDriving::Click(Button(wizard, "Commit"));
    }
    // Returns a reference to a function-local static, so a test arms its failures by assigning to
    // the result. It can be static because Finish, itself static, must reach it without a fixture
    // object. There is one hook for the whole process, which is why TearDown clears it.
    static std::function<void()>& ArmFailures()
    {
        static std::function<void()> arm;
        return arm;
    }
    // Called after every Finish. When the job was posted and the wizard is gone, WizardForm is
    // null and nothing happens; when the wizard is still open, this ends its modal loop so that
    // the test returns instead of hanging.
    static void Cancel(TForm& wizard)
    {
        if (WizardForm)
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    }

    // --- new jobs of 12 March ------------------------------------------------------------------------

    // "Livestock Purchases": 30 head bought into the ewes' mob at 500 a head, standing in Flat.
    void BuyEwes()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Purchases"), QStringLiteral("12/03/2024"));
            auto* page = Page<TPurchaseFrm>();
            ASSERT_NE(page, nullptr);
            // Opens the NewExistingMobFrm dialog, whose handler is registered further down but
            // still before Posted runs the wizard. The handlers run when their forms appear, not
            // in the order they are written here.
            GridDriving::Click(page->MobCodeDlg);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("30"));
            // Tab after each value leaves the cell, so the grid takes the entry before the next
            // column is edited.
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("CostPerHead"), QStringLiteral("500"));
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::PickInCell(page->Selections, 0, QStringLiteral("PdkID"), QStringLiteral("Fla"), QStringLiteral("Flat : Home"));
            GridDriving::Key(Qt::Key_Tab);
            Finish(wizard);
            Cancel(wizard);
        });
        script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([](TForm& f) {
            QTest::mouseClick(FindControl<TButton>(&f, QStringLiteral("btExisting")), Qt::LeftButton);
            auto* list = FindControl<TListBox>(&f, QStringLiteral("lbMobs"));
            // The mob is found by the start of its text, as the entry may go on after the code.
            // Row -1 means no entry matched, and the assertion then prints the whole list to show
            // what was offered.
            int row = -1;
            for (int i = 0; i < list->Items().Count(); ++i)
                if (list->Items()[i].startsWith(QStringLiteral("EWE19")))
                    row = i;
            ASSERT_GE(row, 0) << list->Items().Text().toStdString();
            GridDriving::Activate(list);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(row).center());
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        if (!Posted(script))
            return;
        // The purchase adds a second current row instead of raising the first: 10 ewes stay in
        // Creek and the 30 bought stand in Flat. The expected order relies on Creek having the
        // lower paddock number.
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 ORDER BY PdkID").arg(Ewes)),
                  (QStringList{QStringLiteral("%1|10").arg(Creek), QStringLiteral("%1|30").arg(Flat)}));
    }
    // "Livestock Movements" on 12 March 2024: the mob clicked on the first page, then each destination,
    // and Next.
    static void ChooseMove(TForm& wizard, const QString& mob, const QStringList& destinations)
    {
        // Assertions here return to the caller's handler without stopping it. That is why the
        // callers then check that the page behind Next is a TMoveMobfrm before they use it.
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Movements"), QStringLiteral("12/03/2024"));
        auto* first = Page<TMoveStockFrm>();
        ASSERT_NE(first, nullptr);
        WizardDriving::ClickOutlineEntry(first->moMobCodes, mob);
        for (const QString& destination : destinations)
            WizardDriving::ClickOutlineEntry(first->moDestPaddocks, destination);
        GridDriving::Click(Button(wizard, "Next"));
    }
    // "Livestock Movements": the whole mob of ewes from Creek to Hill.
    void MoveEwes()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseMove(wizard, QStringLiteral("EWE19"), {QStringLiteral("Hill")});
            ASSERT_NE(Page<TMoveMobfrm>(), nullptr);
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        // The query has no filter on Tally, so it also proves that Creek keeps no current row, not
        // even one of 0 head. One row of 10 in Hill is the whole answer.
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Ewes)),
                  QStringList{QStringLiteral("%1|10").arg(Hill)});
    }
    // "Livestock Movements" at the wizard's 12:00: 8 of the ewes' 10 go from Creek to Hill; the stock
    // remaining dialog records 2 deaths and leaves none behind.
    void MoveWithDeaths()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseMove(wizard, QStringLiteral("EWE19"), {QStringLiteral("Hill")});
            auto* page = Page<TMoveMobfrm>();
            ASSERT_NE(page, nullptr);
            // Registered from inside the running wizard's handler, before the moved figure is
            // typed, because leaving that cell is what brings up the dialog. The three figures
            // account for the mob of 10: 2 deaths, 0 left behind and 8 moving.
            script.ExpectForm(QStringLiteral("StockRemain")).Do([](TForm& form) {
                auto& dialog = static_cast<TStockRemain&>(form);
                WizardDriving::TypeNumber(dialog.edtDeaths, QStringLiteral("2"));
                WizardDriving::TypeNumber(dialog.edtLeaving, QStringLiteral("0"));
                WizardDriving::TypeNumber(dialog.edtMoving, QStringLiteral("8"));
                GridDriving::Click(dialog.btOK);
            });
            TypeInMoveGrid(page->Grid, TMoveMobfrm::colMoved, 1, QStringLiteral("8"));
            // Read before Finish, this shows that the dialog's deaths reached the page's own
            // figures for grid row 1. The check after the post then shows them in the stock: 10
            // less 2 gives 8 in Hill.
            EXPECT_EQ(page->BlockAdjustments(1)->Figures.Deaths, 2);
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Ewes)),
                  QStringList{QStringLiteral("%1|8").arg(Hill)});
    }
    // The whole mob of hoggets from Flat to Creek and Hill by area, with a new body weight of 52.
    void MoveWithANewWeight()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseMove(wizard, QStringLiteral("HOG20"), {QStringLiteral("Creek"), QStringLiteral("Hill")});
            auto* page = Page<TMoveMobfrm>();
            ASSERT_NE(page, nullptr);
            TypeInMoveGrid(page->Grid, TMoveMobfrm::colBW, 1, QStringLiteral("52"));
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        // One current row is expected for each of the two destinations, and both must carry the
        // mark B in BCDExcept. How the 60 head divide between the paddocks is not checked here.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 AND BCDExcept = 'B'").arg(Hoggets)), 2);
    }
    // "Livestock Sales": the ewes chosen whole in Creek and sold in one row of 10 at 100 a head.
    void SellEwes()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Sales"), QStringLiteral("12/03/2024"));
            SelectionDriving::ClickMob(Ewes, Creek);
            GridDriving::Click(Button(wizard, "Next"));
            auto* page = Page<TSalesDetFrm>();
            ASSERT_NE(page, nullptr);
            // Confirms that the selection page passed on the whole mob before any row is typed.
            // With another total, the row of 10 below would no longer be a sale of every ewe.
            ASSERT_EQ(page->TotalHead(), 10);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("10"));
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("CostPerHead"), QStringLiteral("100"));
            GridDriving::Key(Qt::Key_Tab);
            // Posts a row still being edited to the page's dataset, so Finish finds it complete.
            page->NewRecs->CheckBrowseMode();
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        // Rows of 0 head are allowed to remain current, so the filter counts those with stock on
        // them. The sale itself is checked separately in the statistics, where the mob's Sales
        // must add up to 10.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 AND Tally <> 0").arg(Ewes)), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT SUM(Sales) FROM LS_MobStats WHERE MobID = %1").arg(Ewes)), 10);
    }
    // The drench "Stocked" held in inventory, 500 kg on hand from a purchase of 1 March, used at its
    // default 0.85 kg a head.
    void StockTheDrench()
    {
        // Count returns the first number of whatever the query selects, so here it fetches an ID.
        // The activity is looked up by name because its number belongs to the base data, and an ID
        // of 0 or less stops the set-up before a consumable is tied to it.
        const int drenching = Count(QStringLiteral("SELECT ActivityID FROM LS_Activity WHERE Activity = 'Drenching'"));
        ASSERT_GT(drenching, 0);
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], ActivityID, ApplUnits, PurchUnits, Cost, DefaultRate, "
                            "CurrentlyInUse) VALUES (1, %1, 'Stocked', 16, %2, 2, 2, 4, 0.85, True)")
                 .arg(Drench)
                 .arg(drenching));
        // QString replaces every %1 with the first argument, so one value fills both InventoryID
        // and ConID. The 500 bought on 1 March are what the treatment of the 12th draws on.
        Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, TheDate, Quantity, Cost, Purchase, TransactionType) VALUES "
                            "(1, %1, %1, %2, 500, 4, True, 'P')")
                 .arg(Drench)
                 .arg(DateToSQLStr(false, Day(2024, 3, 1))));
    }
    // Figured as at 31 March, so a use on 12 March and one moved to the 15th by an edit are both
    // inside the period.
    double DrenchOnHand() { return CalculateStockOnHand(0, Drench, QString(), Day(2024, 3, 31), -2); }
    // "Veterinary Treatments": the ewes (10) and hoggets (60) drenched with the stocked drench, 59.5 kg.
    void DrenchFromStock()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Veterinary Treatments"), QStringLiteral("12/03/2024"));
            TSelectTreatMobs* selection = SelectionDriving::SelectionPage();
            ASSERT_NE(selection, nullptr);
            TPageControl* views = selection->pcViews;
            // The view by mob code is brought forward with a click on its tab, found through its
            // index in the page control, so the step does not depend on which view opens first.
            QTest::mouseClick(views->tabBar(), Qt::LeftButton, Qt::NoModifier, views->tabBar()->tabRect(views->indexOf(selection->tsMobCodes)).center());
            SelectionDriving::ClickMob(Ewes, Creek);
            SelectionDriving::ClickMob(Hoggets, Flat);
            GridDriving::Click(Button(wizard, "Next"));
            auto* page = Page<TLSMobRecsPage>();
            ASSERT_NE(page, nullptr);
            GridDriving::PickInCell(page->Selections, 0, QStringLiteral("ActivityID"), QStringLiteral("Dren"), QStringLiteral("Drenching"));
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::PickInCell(page->Selections, 0, QStringLiteral("Consumable"), QStringLiteral("Stoc"), QStringLiteral("Stocked"));
            GridDriving::Key(Qt::Key_Tab);
            // The page works this out from the rate and the chosen mobs: 10 ewes and 60 hoggets
            // make 70 head, and 70 times 0.85 is 59.5. The comparison allows a tiny difference
            // because the figures are floating point.
            EXPECT_NEAR(page->NewRecs->FieldByName("TotUnits")->AsFloat(), 59.5, 1e-9);
            Finish(wizard);
            Cancel(wizard);
        });
        // The question about storage locations is answered Yes in a normal run. In a failure run
        // Posted registers a handler for every message, so none is added here.
        if (FailureAnswer == mrNone)
            script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        if (!Posted(script))
            return;
        // 440.5 should remain, which shows that the amount used came off the stock once and not
        // twice.
        EXPECT_NEAR(DrenchOnHand(), 500 - 59.5, 1e-9);
    }
    // "Alter Mob Numbers": 3 of the ewes die.
    void Deaths()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("12/03/2024"));
            auto* page = Page<TDeathsFrm>();
            ASSERT_NE(page, nullptr);
            BreedPageFixture::TickMob(page->MO, Ewes);
            WizardDriving::TypeNumber(page->edtDeaths, QStringLiteral("3"));
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        // The query names no paddock and reads a single value, so it fits a mob standing in one
        // place. The 10 ewes are all in Creek, and 3 deaths leave 7.
        EXPECT_EQ(Count(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Ewes)), 7);
    }
    // "Split and Join Mobs": 4 of the ewes into the lambs' mob.
    void Split()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Split and Join Mobs"), QStringLiteral("12/03/2024"));
            auto* page = Page<TSplitsForm>();
            ASSERT_NE(page, nullptr);
            BreedPageFixture::TickMob(page->MO, Ewes);
            PickExistingMob(script, page->btnAddLine, QStringLiteral("LAM21"));
            TypeCell(page->grdSplits, TSplitsForm::ColTally, 1, QStringLiteral("4"));
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        // The paddock is part of the query because the lambs' mob now stands in two: its own 10 in
        // Hill and the 4 ewes, which changed mob but stayed in Creek.
        EXPECT_EQ(Count(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 AND PdkID = %2").arg(Lambs).arg(Creek)), 4);
    }
    // "Split and Join Mobs": the ewes and the hoggets joined into the lambs' mob.
    void Join()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Split and Join Mobs"), QStringLiteral("12/03/2024"));
            auto* page = Page<TSplitsForm>();
            ASSERT_NE(page, nullptr);
            BreedPageFixture::TickMob(page->MO, Ewes);
            BreedPageFixture::TickMob(page->MO, Hoggets);
            PickExistingMob(script, page->btnAddLine, QStringLiteral("LAM21"));
            // Asserted before Lines[0] is read, since indexing an empty vector is undefined. The
            // one line should take 10 ewes and 60 hoggets, 70 in all.
            ASSERT_EQ(page->Lines.size(), 1u);
            EXPECT_EQ(page->Lines[0].Tally, 70) << "a join takes the whole sources";
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        // Summed over the paddocks, because a join changes the mob and this check does not ask
        // where the animals stand. The 70 joined and the lambs' own 10 make 80.
        EXPECT_EQ(Count(QStringLiteral("SELECT SUM(Tally) FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Lambs)), 80);
    }
    // "Livestock Births": the ewes and hoggets mothers of 35 weaners, the line's attributes cell
    // weighing 9 of them at 30 kg.
    void BirthsWithAttributes()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Births"), QStringLiteral("12/03/2024"));
            auto* page = Page<TBirthsFrm>();
            ASSERT_NE(page, nullptr);
            PickCategory(page->cbStock, QStringLiteral("Sheep"));
            BreedPageFixture::TickMob(page->MO, Ewes);
            BreedPageFixture::TickMob(page->MO, Hoggets);
            TypeNumber(page->edtLive, 35);
            PickExistingMob(script, page->btnAddOffspring, QStringLiteral("WEA24"));
            TypeCell(page->grdOffspring, TBirthsFrm::ColNumber, 1, QStringLiteral("35"));
            // The handler must be in place before the double click below, which opens the
            // attributes dialog for the offspring line. The cell's text then turns to "Entered",
            // which is how the test knows the dialog's figures were accepted.
            script.ExpectForm(QStringLiteral("MobAttribsFrm")).Do([&](TForm& f) {
                auto& dialog = dynamic_cast<TMobAttribsFrm&>(f);
                TypeNumber(dialog.edAve, 30);
                TypeNumber(dialog.edWeighed, 9);
                GridDriving::Click(dialog.btOK);
            });
            GridDriving::Activate(page->grdOffspring);
            QTest::mouseDClick(page->grdOffspring->viewport(), Qt::LeftButton, Qt::NoModifier,
                               page->grdOffspring->CellRect(TBirthsFrm::ColAttribs, 1).center());
            EXPECT_EQ(page->grdOffspring->Cells(TBirthsFrm::ColAttribs, 1), QStringLiteral("Entered"));
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Attributes WHERE MobID = %1 AND BW = 30").arg(Weaners)), 0);
    }
    // Three of the ewes tagged A01 to A03 in Creek; two lambs C01 and C02 in the register in no mob.
    void TagEwesAndLambs()
    {
        ProgramOptions.IndividualAnimalsInUse = true;
        Exec(QStringLiteral("INSERT INTO LS_MatingSeasons (ClientID, MatingID, MatingSeason, LivestockTypeID, IsCurrent, [Default]) VALUES (1, 7001, "
                            "'Spring', 1, True, True)"));
        // The register rows start with -99 for mob and paddock, and InsertAnimalMove then places
        // each animal with the ewes in Creek. The number is padded to two digits, so id 1 becomes
        // A01. These three are part of the 10 ewes already bought, not extra head.
        for (int id = 1; id <= 3; ++id) {
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, :VisualID, "
                                      "'F', 0, -99, -99)"),
                       {{"AnimalID", id}, {"VisualID", QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0'))}});
            InsertAnimalMove(id, -1, 100 + id, -1, Day(2024, 3, 1), -99, -99, Ewes, Creek);
            InsertAnimalJob(id, -1, 100 + id, Day(2024, 3, 1), -1, -1, QString(), 0, 0, 0);
        }
        // These two get a register row but no move, so they belong to no mob and can be found
        // under AnimalsUnassigned in the births dialog. Id 11 becomes C01 and id 12 becomes C02.
        for (int id = 11; id <= 12; ++id)
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, :VisualID, "
                                      "'F', 0, -99, -99)"),
                       {{"AnimalID", id}, {"VisualID", QStringLiteral("C%1").arg(id - 10, 2, 10, QLatin1Char('0'))}});
    }
    // "Livestock Births" by animals: the dams A01 and A02 ticked one by one, one lamb born into the
    // weaners, C02 picked for it; the job finishes on the births page and the lamb stands in the yards.
    void BirthsByAnimals()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Births"), QStringLiteral("12/03/2024"));
            auto* page = Page<TBirthsFrm>();
            ASSERT_NE(page, nullptr);
            PickCategory(page->cbStock, QStringLiteral("Sheep"));
            if (page->pcSelect->ActivePage() != page->tshAnimals) {
                ASSERT_TRUE(page->pcSelect->UserChangePage(page->tshAnimals));
            }
            TFrameSelectAnimals* frame = page->FrameSelectAnimals1;
            GridDriving::Click(frame->btnSelectAnimals);
            // Triggers the menu's action directly; the popup opened by the button is closed
            // afterwards so that it does not stay over the page and take the clicks that follow.
            frame->AllFemales->trigger();
            frame->popmShowAnimals->close();
            for (int i = 0; i < frame->lstAnimals->Count(); ++i)
                if (frame->lstAnimals->Items()[i].startsWith(QStringLiteral("A01")) || frame->lstAnimals->Items()[i].startsWith(QStringLiteral("A02")))
                    frame->lstAnimals->ToggleCheck(i);
            // Ticking the two dams should set the number of mothers by itself. It is asserted here
            // so that a wrong tick stops the handler before any offspring is entered.
            ASSERT_EQ(page->edtNum->ValueasInt(), 2);
            TypeNumber(page->edtLive, 1);
            PickExistingMob(script, page->btnAddOffspring, QStringLiteral("WEA24"));
            TypeCell(page->grdOffspring, TBirthsFrm::ColNumber, 1, QStringLiteral("1"));
            script.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([](TForm& form) {
                auto& f = dynamic_cast<TfmSelectAnimalsIAR&>(form);
                GridDriving::Click(f.FrameSelectAnimals1->btnSelectAnimals);
                f.FrameSelectAnimals1->AnimalsUnassigned->trigger();
                f.FrameSelectAnimals1->popmShowAnimals->close();
                GridDriving::Activate(f.lstAnimals);
                for (int i = 0; i < f.lstAnimals->Count(); ++i)
                    if (f.lstAnimals->Items()[i].startsWith(QStringLiteral("C02")))
                        QTest::mouseClick(f.lstAnimals->viewport(), Qt::LeftButton, Qt::ControlModifier, f.lstAnimals->ItemRect(i).center());
                GridDriving::Click(f.btnOK);
            });
            TkxStringGrid* grid = page->grdOffspring;
            GridDriving::Activate(grid);
            // The cell is selected with a click and Space then opens the animal picker for that
            // line, so the picker's handler has to be registered above this point.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(TBirthsFrm::ColNumber, 1).center());
            QTest::keyClick(grid->viewport(), Qt::Key_Space);
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        // The lamb must have joined the weaners, and its paddock of -1 is how standing in the
        // yards is stored. The expected text is therefore "105|-1".
        EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID FROM SA_AllAnimals WHERE VisualID = 'C02'")), QStringList{QStringLiteral("%1|-1").arg(Weaners)});
    }
    // "Agistment Event", "Agistment In": 120 head of a new mob at 0.45 a head a week.
    void AgistedIn()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Agistment Event"), QStringLiteral("12/03/2024"));
            GridDriving::Click(FindControl<TRadioButton>(&wizard, QStringLiteral("rbAgistmentIn")));
            GridDriving::Click(Button(wizard, "Next"));
            auto* page = Page<TAgistmentInFrm>();
            ASSERT_NE(page, nullptr);
            GridDriving::Click(page->MobCodeDlg);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("120"));
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("CostPerHead"), QStringLiteral("0.45"));
            GridDriving::Key(Qt::Key_Tab);
            Finish(wizard);
            Cancel(wizard);
        });
        // Registers the answers for making the new mob. It comes after the wizard's handler in the
        // text but before Posted runs it, and so is ready when the page's mob button is clicked.
        WizardDriving::AnswerNewEweMob(script, QStringLiteral("AG"));
        if (!Posted(script))
            return;
        // The new mob's number is not known beforehand, so the head are found by where they stand.
        // The farm's starting stock is in Creek, Flat and Hill, so the 120 at paddock -1 are the
        // ones that arrived.
        EXPECT_EQ(Count(QStringLiteral("SELECT SUM(Tally) FROM LS_StkdPdks WHERE [Current] <> 0 AND PdkID = -1")), 120);
    }
    // The station "Bourke Downs" on the agistment farm.
    void MakeStation()
    {
        // The agistment farm has to exist before a station can be added to it. The second call
        // fills Station, which the later checks use as a paddock number; until this has run it is
        // 0.
        ASSERT_TRUE(MakeAgistmentFarm());
        ASSERT_TRUE(MakeAgistmentPdkUsingKelmStation(QStringLiteral("Bourke Downs"), Station, false, -1));
    }
    // "Agistment Event", "Agistment Away" on the day: 20 of the hoggets from Flat to the station, with 10
    // of costs.
    void SendHoggetsAway(const QString& day)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Agistment Event"), day);
            GridDriving::Click(FindControl<TRadioButton>(&wizard, QStringLiteral("rbAgistmentAway")));
            GridDriving::Click(Button(wizard, "Next"));
            TSelectTreatMobs* page = SelectionDriving::SelectionPage();
            ASSERT_NE(page, nullptr);
            SelectionDriving::ClickMob(Hoggets, Flat);
            GridDriving::TypeInCell(page->Lines->grdSel, 0, QStringLiteral("Tally"), QStringLiteral("20"));
            GridDriving::Key(Qt::Key_Tab);
            // The tally is posted to the selection before the supplier is picked, and the supplier
            // after it, so each edit is complete before the next begins on the same row.
            page->Lines->PostPending();
            GridDriving::PickInCell(page->Lines->grdSel, 0, QStringLiteral("SupplierID"), QStringLiteral("Bour"), QStringLiteral("Bourke Downs"));
            GridDriving::Key(Qt::Key_Tab);
            page->Lines->PostPending();
            TEdit* misc = page->edMiscCosts;
            GridDriving::Activate(misc);
            misc->setFocus();
            misc->selectAll();
            QTest::keyClicks(misc, QStringLiteral("10"));
            page->CanNext();
            Finish(wizard);
            Cancel(wizard);
        });
        // The wizard's data is global, so it is marked as a new job here before the wizard is
        // opened directly. This method does not go through Posted, since it passes its own start
        // date, and so it repeats the handling of failures below.
        glsWizardData.IsEdit = false;
        const QStringList date = day.split(QLatin1Char('/'));
        if (FailureAnswer != mrNone)
            AnswerFailures(script);
        // The day comes as dd/mm/yyyy, so the parts are taken in reverse: "05/03/2024" splits into
        // 05, 03 and 2024 and becomes Day(2024, 3, 5). Another format would give a wrong date or
        // read past the list.
        TDateTime start = Day(date[2].toInt(), date[1].toInt(), date[0].toInt());
        const bool posted = ShowLivestockWizard(start, 24);
        script.Verify();
        if (FailureAnswer != mrNone) {
            EXPECT_FALSE(posted);
            return;
        }
        EXPECT_TRUE(posted);
        // The 60 hoggets are divided, 40 still in Flat and 20 at the station. The expected order
        // needs Flat's paddock number to be below the station's.
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 ORDER BY PdkID").arg(Hoggets)),
                  (QStringList{QStringLiteral("%1|40").arg(Flat), QStringLiteral("%1|20").arg(Station)}));
    }
    void AgistedAway() { SendHoggetsAway(QStringLiteral("12/03/2024")); }
    // The hoggets sent away on 5 March, as the agistment page posts it.
    void HoggetsAwaySinceTheFifth()
    {
        // The station comes first because the posting picks it by name. The diary is validated
        // after the posting, so that the return on 12 March starts from a chain that already
        // includes the absence since the 5th.
        MakeStation();
        SendHoggetsAway(QStringLiteral("05/03/2024"));
        ValidateLivestockDiary(false, false, false, 0);
    }
    // "Agistment Event", "Agistment Return": the hoggets away at the station come back to Flat with their
    // 20 head, at 2.10 a head a week.
    void AgistmentReturn()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Agistment Event"), QStringLiteral("12/03/2024"));
            GridDriving::Click(FindControl<TRadioButton>(&wizard, QStringLiteral("rbAgistmentReturn")));
            GridDriving::Click(Button(wizard, "Next"));
            auto* page = Page<TPurchaseFrm>();
            ASSERT_NE(page, nullptr);
            GridDriving::Click(page->MobCodeDlg);
            // The tally comes from the herd picked in the arrival dialog and is not typed. A value
            // of 20 proves that the page found the head away at the station rather than the whole
            // mob of 60.
            ASSERT_EQ(page->NewRecs->FieldByName(QStringLiteral("Tally"))->AsInteger(), 20);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("CostPerHead"), QStringLiteral("2.10"));
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::PickInCell(page->Selections, 0, QStringLiteral("PdkID"), QStringLiteral("Fla"), QStringLiteral("Flat : Home"));
            GridDriving::Key(Qt::Key_Tab);
            Finish(wizard);
            Cancel(wizard);
        });
        script.ExpectForm(QStringLiteral("AgistArrivalForm")).Do([](TForm& f) {
            auto* herds = FindControl<TComboBox>(&f, QStringLiteral("cbHerds"));
            ASSERT_NE(herds, nullptr);
            herds->UserSelect(herds->Items().IndexOf(QStringLiteral("Sheep")));
            auto* outline = FindControl<TMultiOutline>(&f, QStringLiteral("moMobs"));
            // The outline's items count from 1, so 0 can mean that none was found. Only entries at
            // level 2 are considered, which keeps a heading that happens to contain the code from
            // being clicked.
            int node = 0;
            for (int i = 1; i <= outline->GetItemCount(); ++i)
                if (outline->Items(i)->GetLevel() == 2 && outline->Items(i)->Text().contains(QStringLiteral("HOG20")))
                    node = i;
            ASSERT_GT(node, 0);
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->TextRect(node).center());
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        if (!Posted(script))
            return;
        // Rows of 0 head are left out, so the station may keep an empty current row. In Flat the
        // 20 returned must be added to the 40 in a single row of 60, not stand beside them.
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 AND Tally <> 0 ORDER BY PdkID").arg(Hoggets)),
                  QStringList{QStringLiteral("%1|60").arg(Flat)})
            << "the 20 back with the 40 at home";
    }
    // "Mob Attributes" on the day: the ewes weighed at 45 kg, their livestock units typed when given.
    void WeighEwes(const QString& day, const QString& units)
    {
        // Turned off so that the livestock units come from the caller's choice: typed when a
        // figure is passed, left alone when the text is empty.
        ProgramOptions.LsAutoUpdateLU = false;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Mob Attributes"), day);
            auto* page = Page<TMobAttribsFrm>();
            ASSERT_NE(page, nullptr);
            WizardDriving::ClickOutlineEntry(page->moPaddocks, QStringLiteral("EWE19"));
            ASSERT_EQ(page->SelectedMobs.Count(), 1);
            TypeNumber(page->edAve, 45);
            if (!units.isEmpty())
                TypeNumber(page->edLU, units);
            Finish(wizard);
            Cancel(wizard);
        });
        if (FailureAnswer != mrNone)
            AnswerFailures(script);
        glsWizardData.IsEdit = false;
        const QStringList date = day.split(QLatin1Char('/'));
        TDateTime start = Day(date[2].toInt(), date[1].toInt(), date[0].toInt());
        const bool posted = ShowLivestockWizard(start, 44);
        script.Verify();
        // One comparison serves both kinds of run: the wizard must post when no failure is
        // injected and must not when one is.
        EXPECT_EQ(posted, FailureAnswer == mrNone);
        if (!posted)
            return;
        // With "1.5" typed, the expected row is "45|1.5". With no units given, the row must show 2
        // a head even though the weight has changed to 45.
        EXPECT_EQ(Rows(QStringLiteral("SELECT BodyWgt, DSE FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Ewes)),
                  QStringList{QStringLiteral("45|%1").arg(units.isEmpty() ? QStringLiteral("2") : units)});
    }
    void WeighingWithUnits() { WeighEwes(QStringLiteral("12/03/2024"), QStringLiteral("1.5")); }
    void WeighingWithoutUnits() { WeighEwes(QStringLiteral("12/03/2024"), QString()); }
    // The ewes weighed at 45 kg and 1.5 livestock units a head on 5 March, eight of them tagged.
    void TagAndWeighEwes()
    {
        // Eight of the 10 ewes are tagged, which leaves two in the mob that the register does not
        // know. The page of animals in TickedAnimalsMoved must therefore list 8 entries, not 10.
        for (int id = 1; id <= 8; ++id) {
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, :VisualID, "
                                      "'F', 0, -99, -99)"),
                       {{"AnimalID", id}, {"VisualID", QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0'))}});
            InsertAnimalMove(id, -1, 100 + id, -1, Day(2024, 3, 1), -99, -99, Ewes, Creek);
            InsertAnimalJob(id, -1, 100 + id, Day(2024, 3, 1), -1, -1, QString(), 0, 0, 0);
        }
        WeighEwes(QStringLiteral("05/03/2024"), QStringLiteral("1.5"));
        // Switched on after the weighing has been posted, ready for the move that picks its
        // animals one by one.
        ProgramOptions.IndividualAnimalsInUse = true;
    }
    // On 12 March two of the ewes' eight tagged animals ticked on the first page of "Livestock
    // Movements" go to Flat.
    void TickedAnimalsMoved()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Movements"), QStringLiteral("12/03/2024"));
            auto* first = Page<TMoveStockFrm>();
            ASSERT_NE(first, nullptr);
            ASSERT_TRUE(first->pcSelect->UserChangePage(first->tshAnimals));
            GridDriving::Click(first->FrameSelectAnimals1->btnSelectAnimals);
            first->FrameSelectAnimals1->AllCurrent->trigger();
            first->FrameSelectAnimals1->popmShowAnimals->close();
            // Also guards the two ticks below. Indexes count from 0, so 2 and 5 are the third and
            // sixth entries; which animals they are does not matter, as the checks go by head
            // count.
            ASSERT_EQ(first->FrameSelectAnimals1->lstAnimals->Count(), 8);
            first->FrameSelectAnimals1->lstAnimals->ToggleCheck(2);
            first->FrameSelectAnimals1->lstAnimals->ToggleCheck(5);
            WizardDriving::ClickOutlineEntry(first->moDestPaddocks, QStringLiteral("Flat"));
            GridDriving::Click(Button(wizard, "Next"));
            ASSERT_NE(Page<TMoveMobfrm>(), nullptr);
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        EXPECT_EQ(Count(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 AND PdkID = %2").arg(Ewes).arg(Flat)), 2);
        // Both rows are expected to show 1.5 and 45: the ewes left in Creek and the two now in
        // Flat. A move that dropped the figures on either side would fail here.
        EXPECT_EQ(Rows(QStringLiteral("SELECT DSE, BodyWgt FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 ORDER BY PdkID").arg(Ewes)),
                  (QStringList{QStringLiteral("1.5|45"), QStringLiteral("1.5|45")}))
            << "the figures stay on the source row and go with the animals";
    }

    // --- saved jobs ----------------------------------------------------------------------------------

    // The latest job of the dataset (the one the preparation posted).
    int LatestJob()
    {
        // Takes the highest job number found in any of the three tables, since a given kind of job
        // need not write to all of them. It relies on new jobs being numbered above the old ones.
        return Count(QStringLiteral("SELECT MAX(JobNo) FROM (SELECT JobNo FROM LS_StkdPdks UNION SELECT JobNo FROM LS_MobRecs UNION SELECT JobNo FROM "
                                    "LS_MobStats) AS Jobs"));
    }
    // Posts the job through its page and keeps its number for the edit or the delete that follows.
    void Save(void (PagePostings::*post)())
    {
        (this->*post)();
        // Read straight after the post, before another job can take a higher number. The post must
        // be a normal one, with FailureAnswer still mrNone and no failures armed, otherwise this
        // would pick up an earlier job.
        SavedJob = LatestJob();
    }
    // Opens the diary on first use and returns the same form afterwards, so a test can edit or
    // delete without opening a second one.
    TLS_DiaryForm* Diary()
    {
        if (!LSDiaryForm())
            WizardDriving::OpenLivestockDiary(MainWindow);
        return LSDiaryForm();
    }
    // The saved job chosen in the diary and its Edit pressed: the date typed over with 15 March 2024,
    // Next, and the job's pages walked by pages, which ends by pressing Finish.
    void EditToTheFifteenth(const std::function<void(TForm&)>& pages)
    {
        TLS_DiaryForm* diary = Diary();
        ASSERT_NE(diary, nullptr);
        ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 12), SavedJob)) << "job " << SavedJob;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            auto* date = FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("TheDate"));
            ASSERT_NE(date, nullptr);
            ASSERT_TRUE(date->isEnabled());
            // Focus is given as if by Tab, which in a Qt line edit selects the whole text, so that
            // the typed date replaces the old one instead of being added to it.
            date->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(date, QStringLiteral("15/03/2024"));
            // The first Next is pressed here for every kind of job, so the function passed in
            // starts on the page behind the date.
            GridDriving::Click(Button(wizard, "Next"));
            pages(wizard);
            Cancel(wizard);
        });
        // In a failure run the catch-all answers every message. Otherwise the storage question is
        // answered Yes; Always lets it come any number of times, and not every edit has a drench
        // to ask about.
        if (FailureAnswer != mrNone)
            AnswerFailures(script);
        else
            script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        ASSERT_TRUE(diary->EditRec->isEnabled());
        diary->EditRec->Click();
        script.Verify();
        if (FailureAnswer != mrNone)
            return;
        // The three counts together show that no row of the job stayed on its old date. They would
        // also pass if the job had vanished, which is why the last check looks for rows on the
        // 15th.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE JobNo = %1 AND TheDate = %2").arg(SavedJob).arg(DateToSQLStr(false, Day(2024, 3, 12)))),
                  0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE JobNo = %1 AND TheDate = %2").arg(SavedJob).arg(DateToSQLStr(false, Day(2024, 3, 12)))),
                  0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE JobNo = %1 AND TheDate = %2").arg(SavedJob).arg(DateToSQLStr(false, Day(2024, 3, 12)))),
                  0)
            << "the job moved to the 15th";
        // QString fills the lowest-numbered marker first, so SavedJob goes to %1 although %2
        // appears earlier in the text. Stock rows and job records are counted together because one
        // kind of job may write to just one of the two.
        EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM (SELECT JobNo FROM LS_StkdPdks WHERE TheDate = %2 UNION ALL SELECT JobNo FROM LS_MobRecs WHERE TheDate = %2) "
                                       "AS Rows WHERE JobNo = %1")
                            .arg(SavedJob)
                            .arg(DateToSQLStr(false, Day(2024, 3, 15)))),
                  0);
    }
    // Next through the pages of a job that finishes on its second page, then Finish.
    static void ThroughPages(TForm& wizard, int nexts)
    {
        for (int i = 0; i < nexts; ++i) {
            // Numbered from 2 in the message because the caller has already left the first page.
            // With nexts at 1, Next is pressed once more and Finish is then expected to be
            // enabled.
            ASSERT_TRUE(Button(wizard, "Next")->isEnabled()) << "page " << i + 2;
            GridDriving::Click(Button(wizard, "Next"));
        }
        Finish(wizard);
    }
    // A purchase finishes on the page straight after the date. Moves, sales and treatments have
    // one more page to pass, their selection or destinations coming first, and so use ThroughPages
    // with 1.
    void EditPurchase() { EditToTheFifteenth([](TForm& wizard) { Finish(wizard); }); }
    void EditMove() { EditToTheFifteenth([](TForm& wizard) { ThroughPages(wizard, 1); }); }
    void EditSale() { EditToTheFifteenth([](TForm& wizard) { ThroughPages(wizard, 1); }); }
    void EditTreatment() { EditToTheFifteenth([](TForm& wizard) { ThroughPages(wizard, 1); }); }
    void EditDeaths() { EditToTheFifteenth([](TForm& wizard) { Finish(wizard); }); }
    void EditSplit() { EditToTheFifteenth([](TForm& wizard) { Finish(wizard); }); }
    void EditAgistedAway() { EditToTheFifteenth([](TForm& wizard) { Finish(wizard); }); }
    // The saved job chosen in the diary and Delete... of its Tools menu, every confirmation answered Yes.
    // The saved jobs an edit or a delete starts from.
    void SavedPurchase() { Save(&PagePostings::BuyEwes); }
    void SavedMove() { Save(&PagePostings::MoveEwes); }
    void SavedSale() { Save(&PagePostings::SellEwes); }
    void SavedTreatment()
    {
        // The drench must be in stock before the treatment is posted, since the page picks it by
        // the name "Stocked".
        StockTheDrench();
        Save(&PagePostings::DrenchFromStock);
    }
    void SavedDeaths() { Save(&PagePostings::Deaths); }
    void SavedSplit() { Save(&PagePostings::Split); }
    void SavedAgistedAway()
    {
        // Must run first: it fills Station, and the posting both picks that station and checks its
        // head count.
        MakeStation();
        Save(&PagePostings::AgistedAway);
    }
    // Selects the saved job by its date and number and presses the diary's delete command. No
    // wizard opens, so neither Posted nor Finish takes part, and this method answers the dialogs
    // and arms the failures itself.
    void DeleteSaved()
    {
        TLS_DiaryForm* diary = Diary();
        ASSERT_NE(diary, nullptr);
        ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 12), SavedJob)) << "job " << SavedJob;
        TTestScript script;
        // The delete's own confirmation is found by the start of its caption and answered Yes even
        // in a failure run, or the delete would never begin. The error trap gets FailureAnswer
        // when one is set, and other messages get their default.
        script.ExpectMessage().Always().Handle([this](TModalRequest& request) {
            Shown << request.Text;
            if (request.Caption.startsWith(QStringLiteral("Delete Livestock Activity")))
                return mrYes;
            return request.Caption == QLatin1String("Error Trap...") && FailureAnswer != mrNone ? FailureAnswer : request.DefaultResult;
        });
        // Armed after the job has been found in the diary, so that opening the diary and choosing
        // the row cannot meet the failure.
        if (ArmFailures())
            ArmFailures()();
        try {
            diary->Delete1->Click();
        } catch (const std::exception& e) {
            // An error that no step showed reaches the event loop's handler in the program, which shows it.
            Shown << ErrorMessage(e);
        }
        script.Verify();
        if (FailureAnswer != mrNone)
            return;
        // The saved job had the highest number, so once its rows are gone the highest is that of
        // an earlier job. If any of the three tables still held a row of it, the two numbers would
        // be equal.
        EXPECT_EQ(LatestJob() == SavedJob, false) << "the job went";
    }

    // March's stocking of each paddock, as the stocking reports figure it from the chain's times.
    QStringList MarchStocking()
    {
        QStringList figures;
        for (const int pdk : {Creek, Flat, Hill}) {
            // The period runs from the start of 1 March to the end of the 31st, and the first
            // month returned is the one used. Six fixed decimals turn the figure into a text that
            // can be compared exactly, and a paddock with no month at all gives "none".
            std::vector<TLSPdkMonthInfo> months;
            EXPECT_TRUE(CalcPdkMonthlyStocking(months, pdk, false, {Day(2024, 3, 1)}, {Day(2024, 3, 31) + EndOfDay}, false, 1));
            figures << (months.empty() ? QStringLiteral("none") : QString::number(months[0].Stocking, 'f', 6));
        }
        return figures;
    }

    // Every row of the tables a livestock job writes, as JobTables and the four above give them.
    QStringList Everything() { return JobTables() + StockedPaddocks() + AttributeRecords() + MobStatistics() + StockAndAnimals(); }

    TProgramFlags SavedFlags;
    TScafoldForm* MainWindow = nullptr;
    // Selects the kind of run. Set it after the preparation: preparations that post a job go
    // through the same methods, and with an answer set they would expect that post to fail.
    TModalResult FailureAnswer = mrNone;
    // Gathers message texts in the order they appeared, during failure runs and during every
    // delete. Nothing in this class empties it, so the messages of successive steps in one test
    // add up.
    QStringList Shown;
    int Station = 0;
    // Links Save to EditToTheFifteenth and DeleteSaved. It stays 0 until a Saved method has run.
    int SavedJob = 0;
};

// A kind of job: what stands before it (the stock, a saved job), then the job itself; a delete says so,
// since it shows no wizard of its own.
struct TPosting {
    const char* Name;
    // Null when the starting farm is enough, so it must be tested before it is called. A null
    // member pointer cannot be invoked.
    void (PagePostings::*Prepare)();
    // Must be called on the same fixture object as Prepare, whose results it may need in Station
    // or SavedJob.
    void (PagePostings::*Post)();
    bool IsDelete = false;
};

// Every kind, each driven through its page.
inline const TPosting Postings[] = {
    {"Purchase", nullptr, &PagePostings::BuyEwes},
    {"Move", nullptr, &PagePostings::MoveEwes},
    {"MoveWithDeathsAtNoon", nullptr, &PagePostings::MoveWithDeaths},
    {"MoveWithANewWeight", nullptr, &PagePostings::MoveWithANewWeight},
    {"Sale", nullptr, &PagePostings::SellEwes},
    {"TreatmentFromStock", &PagePostings::StockTheDrench, &PagePostings::DrenchFromStock},
    {"Deaths", nullptr, &PagePostings::Deaths},
    {"Split", nullptr, &PagePostings::Split},
    {"Join", nullptr, &PagePostings::Join},
    {"BirthsWithAttributes", nullptr, &PagePostings::BirthsWithAttributes},
    {"BirthsByAnimals", &PagePostings::TagEwesAndLambs, &PagePostings::BirthsByAnimals},
    {"AgistedIn", nullptr, &PagePostings::AgistedIn},
    {"AgistedAway", &PagePostings::MakeStation, &PagePostings::AgistedAway},
    {"AgistmentReturn", &PagePostings::HoggetsAwaySinceTheFifth, &PagePostings::AgistmentReturn},
    {"WeighingWithUnits", nullptr, &PagePostings::WeighingWithUnits},
    {"WeighingWithoutUnits", nullptr, &PagePostings::WeighingWithoutUnits},
    {"TickedAnimalsMoved", &PagePostings::TagAndWeighEwes, &PagePostings::TickedAnimalsMoved},
    {"PurchaseEdited", &PagePostings::SavedPurchase, &PagePostings::EditPurchase},
    {"MoveEdited", &PagePostings::SavedMove, &PagePostings::EditMove},
    {"SaleEdited", &PagePostings::SavedSale, &PagePostings::EditSale},
    {"TreatmentEdited", &PagePostings::SavedTreatment, &PagePostings::EditTreatment},
    {"DeathsEdited", &PagePostings::SavedDeaths, &PagePostings::EditDeaths},
    {"SplitEdited", &PagePostings::SavedSplit, &PagePostings::EditSplit},
    {"AgistedAwayEdited", &PagePostings::SavedAgistedAway, &PagePostings::EditAgistedAway},
    {"PurchaseDeleted", &PagePostings::SavedPurchase, &PagePostings::DeleteSaved, true},
    {"MoveDeleted", &PagePostings::SavedMove, &PagePostings::DeleteSaved, true},
    {"SaleDeleted", &PagePostings::SavedSale, &PagePostings::DeleteSaved, true},
    {"TreatmentDeleted", &PagePostings::SavedTreatment, &PagePostings::DeleteSaved, true},
    {"DeathsDeleted", &PagePostings::SavedDeaths, &PagePostings::DeleteSaved, true},
    {"SplitDeleted", &PagePostings::SavedSplit, &PagePostings::DeleteSaved, true},
    {"AgistedAwayDeleted", &PagePostings::SavedAgistedAway, &PagePostings::DeleteSaved, true},
};

// The posting of the name.
inline const TPosting& PostingNamed(const char* name)
{
    // The names are compared by content, since the pointers of two equal literals need not match.
    // The first match is returned by reference into the table, which lasts for the whole program.
    for (const TPosting& p : Postings)
        if (qstrcmp(p.Name, name) == 0)
            return p;
    // An unknown name stops the test with that name in the error, so a mistyped posting cannot
    // pass by running nothing.
    throw std::invalid_argument(name);
}
