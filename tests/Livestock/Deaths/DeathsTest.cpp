// Number changes of mobs: the causes of deaths dialog, the alter mob numbers page from the diary, the
// estimated deaths page and the stock remaining dialog of a move, with failures at each row of a job.

#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/DeathCausesForm.h"
#include "Livestock/Wizard/DeathsFrm.h"
#include "Livestock/Wizard/EstDeathsFrm.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/MoveMobfrm.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/StockRemain.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "Livestock/Wizard/DeathsQAForm.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Global/GlobalTools.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace GridDriving;

namespace {

using WizardDriving::TypeNumber;

// Puts each test on the same ground: 10 ewes in Creek and 100 hoggets in Flat, bought on 1 March
// 2024, and two extra causes of death. A test registers what the wizard and its dialogs shall do
// in a TTestScript, runs the wizard, calls Verify, and then compares the stored rows through
// StockedTally, MobStats and Causes. The script has to be filled first because showing the wizard
// returns only when it closes.
class DeathsRoad : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so the base SetUp can fail and
        // still return here; nothing more is prepared in that case.
        if (HasFatalFailure())
            return;
        // The write right, options and flags are globals shared by the whole test program. They
        // are copied before the first change so that TearDown can put them back.
        SavedRight = LivestockWriteRight;
        // Grants the right to write whoever the user is, so a test that changes the administrator
        // state does not lose it.
        LivestockWriteRight = [] { return true; };
        // Whole structures are copied, so a test may set any option or flag (KelmCompanyFlag,
        // CattleStation, LSMultiSelectAlterNum) without undoing it itself.
        SavedOptions = ProgramOptions;
        SavedFlags = ProgramFlags;
        ProgramOptions.IndividualAnimalsInUse = false;
        ProgramOptions.LSEstDeaths = true;
        ProgramOptions.DeathCauses = true;
        // The one-mob page unless a test asks for many mobs at once.
        SetConfigBoolean(clSystem, QStringLiteral("LSMultiSelectAlterNum"), false);
        // The stored setting and the option in memory are both set, so they agree whichever of the
        // two is read.
        SetConfigBoolean(clSystem, QStringLiteral("LSEstDeaths"), true);
        ProgramOptions.LSMultiSelectAlterNum = false;
        // The purchases lie before 12 March 2024, the date of the tests' jobs, so the mobs have a
        // tally to change on that day.
        Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 100, Day(2024, 3, 1));
        // The IDs come back in the expected cause rows: 5 is Fox, 6 is Flood, and 0 stands for
        // "Unknown", which is not inserted here.
        Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name) VALUES (1, 5, 'Fox')"));
        Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name) VALUES (1, 6, 'Flood')"));
        ValidateLivestockDiary(false, false, false, 0);
        // Drops what the set-up recorded, so a test starts from an empty list.
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramOptions = SavedOptions;
        ProgramFlags = SavedFlags;
        // The diary is deleted ahead of the main window, and both ahead of the base TearDown.
        // MainWindow is still null in a test that opened no diary, where delete does nothing.
        delete LSDiaryForm();
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    // Null when no wizard is open or when another page is the current one, so callers assert on
    // the result before they use it.
    static TDeathsFrm* Page() { return WizardForm ? dynamic_cast<TDeathsFrm*>(WizardForm->CurrentForm.data()) : nullptr; }
    static TEstDeathsFrm* EstPage() { return WizardForm ? dynamic_cast<TEstDeathsFrm*>(WizardForm->CurrentForm.data()) : nullptr; }
    // The mob clicked in the page's outline.
    static void ClickMob(TCustomMultiOutline* view, int mobID, int pdkID)
    {
        // Outline items count from 1 up to and including the item count.
        for (int i = 1; i <= view->GetItemCount(); ++i) {
            // An item's Data need not be a mob. IsMobObj decides before the static_cast, and other
            // items give null and are passed over.
            auto* mob = TMobObj::IsMobObj(view->Items(i)->Data) ? static_cast<TMobObj*>(view->Items(i)->Data) : nullptr;
            // Both IDs have to match, since stocked tallies are kept per mob and paddock and the
            // same mob can stand in more than one.
            if (mob && mob->PdkID == pdkID && mob->MobID == mobID) {
                Activate(view);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->TextRect(i).center());
                return;
            }
        }
        // Reports the failure without stopping, so the caller's action still runs and the wizard
        // still gets its Cancel; without that the modal call would not return.
        ADD_FAILURE() << "mob " << mobID << " in paddock " << pdkID << " is not listed";
    }
    // F9, Add, "Alter Mob Numbers" on 12 March 2024, the ewes of 10 in Creek clicked; then the action.
    // The action and mob are kept by the script, which runs them when the wizard shows.
    void AlterNumbers(TTestScript& script, std::function<void(TForm& wizard, TDeathsFrm& page)> action, int mobID = Ewes)
    {
        // The action and mob ID are captured by value because this function has returned by the
        // time the wizard shows. What the action itself captures by reference must live until
        // then, which holds as long as the wizard is run from the same test body.
        script.ExpectForm(QStringLiteral("WizardForm")).Do([action, mobID](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("12/03/2024"));
            TDeathsFrm* page = Page();
            // An ASSERT in a script step leaves just that step; the test body goes on after the
            // wizard call.
            ASSERT_NE(page, nullptr) << "the alter mob numbers page follows";
            // The paddock is fixed to Creek, so a mob passed in must be stocked there.
            ClickMob(page->MO, mobID, Creek);
            action(wizard, *page);
            // WizardForm is looked at again because the action may have closed the wizard; if it
            // is still open, Cancel ends the modal run.
            if (WizardForm)
                FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
    }
    // The page of many mobs at once from the first page, the mobs (MobID, PdkID) ticked in its mob dialog.
    static TDeathsQAForm* ManyMobsPage(TForm& wizard, TTestScript& script, const std::vector<std::pair<int, int>>& mobs)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("12/03/2024"));
        // The many-mobs page follows only with LSMultiSelectAlterNum set to true. SetUp turns it
        // off, so a test must switch it on before it shows the wizard, or the cast gives null
        // here.
        auto* page = WizardForm ? dynamic_cast<TDeathsQAForm*>(WizardForm->CurrentForm.data()) : nullptr;
        // ASSERT needs a function returning void, so the missing page is reported with EXPECT and
        // handed back as null; the caller asserts on that.
        EXPECT_NE(page, nullptr) << "the page of many mobs follows";
        if (!page)
            return nullptr;
        // Registered before the click on btnMobs below, because that click opens the dialog and
        // comes back only after it has closed.
        script.ExpectForm(QStringLiteral("QuickAddMobs")).Do([mobs](TForm& form) {
            auto& dialog = static_cast<TQuickAddMobsForm&>(form);
            for (const auto& [mob, pdk] : mobs)
                for (int i = 1; i <= dialog.moMobs->ItemCount(); ++i) {
                    TObject* data = dialog.moMobs->Items(i)->Data;
                    auto* m = TMobObj::IsMobObj(data) ? static_cast<TMobObj*>(data) : nullptr;
                    if (m && m->MobID == mob && m->PdkID == pdk) {
                        Activate(dialog.moMobs);
                        QTest::mouseClick(dialog.moMobs->viewport(), Qt::LeftButton, Qt::NoModifier, dialog.moMobs->TextRect(i).center());
                    }
                }
            Click(dialog.btOK);
        });
        Click(page->btnMobs);
        // One line per ticked mob is expected. A test in which a mob is refused cannot use this
        // helper, since the count would then be lower than the number ticked.
        EXPECT_EQ(page->NewRecs->RecordCount(), int(mobs.size()));
        return page;
    }
    int StockedTally(int mob, int pdk)
    {
        // The condition on Current picks the standing tally. After 3 deaths in the mob of 10 this
        // is 7; the row for the 10 no longer counts.
        return Count(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE (MobID = %1) AND (PdkID = %2) AND (Current <> 0)").arg(mob).arg(pdk));
    }
    QStringList MobStats()
    {
        // Gives one text per row with the fields joined by "|". 1154 is the activity of a number
        // change and 1175 that of estimated deaths. CurrentMobTally is the tally before the
        // change, so 3 deaths in a mob of 10 end in "1154|10|3|3|0|0|0|0". Add and Remove are
        // bracketed because they can clash with SQL keywords.
        return Rows(QStringLiteral("SELECT MobID, PdkID, ActivityID, CurrentMobTally, Deaths, DeathsSA, DeathsReinst, Corrections, [Add], [Remove] FROM "
                                   "LS_MobStats WHERE ActivityID IN (1154, 1175) ORDER BY MobID"));
    }
    // Sorted by FateID, so an "Unknown" cause (0) comes before Fox (5) and Flood (6) in the
    // expected lists.
    QStringList Causes() { return Rows(QStringLiteral("SELECT MobID, PdkID, FateID, NumberOfDeaths FROM LS_DeathCauses ORDER BY FateID")); }
    std::function<bool()> SavedRight;
    TProgramOptions SavedOptions;
    TProgramFlags SavedFlags;
    // Filled in by the tests that open the diary and deleted in TearDown.
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// F9, Add, "Alter Mob Numbers", deaths 3 on the mob of 10: the number row, the tally down to 7 and one
// "Unknown" cause of 3.
TEST_F(DeathsRoad, DeathsFromTheDiaryTakeTheTallyDownWithAnUnknownCause)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    // Opening the diary may have recorded dialogs of its own; the list starts empty for the steps
    // that follow.
    Dialogs.Shown.clear();
    TTestScript script;
    AlterNumbers(script, [&](TForm& wizard, TDeathsFrm& page) {
        // The button named Commit is the wizard's Finish. It stays disabled until a count makes a
        // change that can be stored.
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no count yet";
        TypeNumber(page.edtDeaths, QStringLiteral("3"));
        EXPECT_EQ(page.NewTally->Caption(), QStringLiteral("7"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
    });
    // Runs the whole wizard inside the click, so the script is complete before this line and is
    // verified after it.
    diary->Add->Click();
    script.Verify();
    // The stats row keeps the 10 from before the deaths, while the stocked tally holds the 7 that
    // are left.
    EXPECT_EQ(MobStats(), QStringList{QStringLiteral("%1|%2|1154|10|3|3|0|0|0|0").arg(Ewes).arg(Creek)});
    EXPECT_EQ(StockedTally(Ewes, Creek), 7);
    EXPECT_EQ(Causes(), QStringList{QStringLiteral("%1|%2|0|3").arg(Ewes).arg(Creek)});
}

// "Details..." splits 5 deaths as 3 (Fox) and 2 (Unknown); deaths then changed to 6 are refused on
// Finish with the "Deaths" message, and put back to 5 the job stores both causes.
TEST_F(DeathsRoad, CausesThatNoLongerAddUpAreRefusedOnFinish)
{
    TTestScript script;
    // The script is captured by reference because the action adds further expectations to it while
    // it is already running, each just before the click that triggers the dialog or message.
    AlterNumbers(script, [&](TForm& wizard, TDeathsFrm& page) {
        TypeNumber(page.edtDeaths, QStringLiteral("5"));
        script.ExpectForm(QStringLiteral("DeathCausesForm")).Do([](TForm& form) {
            auto& dialog = static_cast<TDeathCausesForm&>(form);
            EXPECT_EQ(dialog.Panel3->Caption(), QStringLiteral("Causes of 5 Deaths"));
            // The dialog opens with a single "Unknown" row for all 5 deaths; lowering it to 2
            // leaves 3 to be given to another cause.
            TypeInCell(dialog.TheGrid, 0, QStringLiteral("NumberOfDeaths"), QStringLiteral("2"));
            Key(Qt::Key_Return);
            ClickNavigator(dialog.DBNavigator1, nbInsert);
            // No count is typed for Fox. The total of 5 checked below and the stored 3 show that
            // the new row takes what is left, 5 - 2 = 3.
            PickInCell(dialog.TheGrid, 1, QStringLiteral("FateID"), QStringLiteral("Fo"), QStringLiteral("Fox"));
            Key(Qt::Key_Tab);
            Click(dialog.OK);
        });
        Click(page.btnDetails);
        EXPECT_EQ(page.CausesTotal(), 5);
        // Changes the deaths but not the causes: 6 against a causes total of 5, which Finish has
        // to refuse.
        TypeNumber(page.edtDeaths, QStringLiteral("6"));
        script.ExpectMessage(QStringLiteral("Please check that the number of Deaths matches the number specified in the details"));
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1154")), 0) << "nothing stored";
        // Back at 5 the figures agree again, and the same page can finish without a second visit
        // to the causes dialog.
        TypeNumber(page.edtDeaths, QStringLiteral("5"));
        Click(Button(wizard, "Commit"));
    });
    // glsWizardData is shared, so IsEdit is cleared here to make the wizard start a new job and
    // not edit a stored one.
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 33));
    script.Verify();
    // "Unknown" has 2 and Fox 3, and the mob goes from 10 to 5.
    EXPECT_EQ(Causes(), (QStringList{QStringLiteral("%1|%2|0|2").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|5|3").arg(Ewes).arg(Creek)}));
    EXPECT_EQ(StockedTally(Ewes, Creek), 5);
}

// The kinds of a number change and what they make of the mob of 10.
TEST_F(DeathsRoad, EachKindMovesTheTallyItsWay)
{
    // Typed lists the counts to enter, in order. Stats is the expected row in the order
    // CurrentMobTally, Deaths, DeathsSA, DeathsReinst, Corrections, Add, Remove; null means that
    // no row may be stored.
    struct Case {
        const char* Name;
        std::vector<std::pair<TDeathsFrm::TCount, const char*>> Typed;
        const char* NewTally;
        bool CanFinish;
        const char* Stats;
        int Stocked;
    };
    // In the first case DeathsSA keeps the 2 entered while Deaths is net, 2 - 2 = 0, and the tally
    // stays 10. Adding 4 shows up in both Corrections and Add. Losses 3 and found 1 give 10 - 3 +
    // 1 = 8 with zeros in these columns, so there only the tally shows the change.
    const Case cases[] = {
        {"deaths 2 and reinstated 2", {{TDeathsFrm::cDeaths, "2"}, {TDeathsFrm::cReinstDeaths, "2"}}, "10", true, "10|0|2|2|0|0|0", 10},
        {"add 4", {{TDeathsFrm::cAlter, "4"}}, "14", true, "10|0|0|0|4|4|0", 14},
        {"a removal of 11, above the tally", {{TDeathsFrm::cRemove, "11"}}, "N/A", false, nullptr, 10},
        {"losses 3 and found 1", {{TDeathsFrm::cLosses, "3"}, {TDeathsFrm::cFound, "1"}}, "8", true, "10|0|0|0|0|0|0", 8},
    };
    int mob = 110;
    // The cases share one database, so a change stored by one case would shift the starting tally
    // of the next if they used the same mob. The mobs run from 111 to 114.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case on a mob of 10 of its own.
        ++mob;
        // QString::arg replaces each occurrence of %1, so the one number gives the MobID, the code
        // and the nickname, such as 111, M111 and M111.
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, "
                            "TransferedIN, InternalAgistment) VALUES (1, %1, 'M%1', 'M%1', 'F', '2019', 1, 'E', True, False, False, False)")
                 .arg(mob));
        Purchase(mob, Creek, 10, Day(2024, 3, 1));
        // Clears what the previous case left in the shared wizard data before the next wizard
        // opens.
        glsWizardData.Reset();
        TTestScript script;
        AlterNumbers(script, [&](TForm& wizard, TDeathsFrm& page) {
            // The new tally is read only after all counts are in, since some cases need two of
            // them to reach their result.
            for (const auto& [kind, text] : c.Typed)
                TypeNumber(page.CountEdit(kind), QString::fromLatin1(text));
            EXPECT_EQ(page.NewTally->Caption(), QString::fromLatin1(c.NewTally));
            EXPECT_EQ(Button(wizard, "Commit")->isEnabled(), c.CanFinish);
            if (c.CanFinish)
                Click(Button(wizard, "Commit"));
        }, mob);
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        // The removal of 11 from 10 cannot finish, so that wizard is cancelled and the call
        // returns false; the mob must then still hold 10.
        EXPECT_EQ(ShowLivestockWizard(day, 33), c.CanFinish);
        script.Verify();
        const QStringList stats = Rows(QStringLiteral("SELECT CurrentMobTally, Deaths, DeathsSA, DeathsReinst, Corrections, [Add], [Remove] FROM LS_MobStats "
                                                      "WHERE ActivityID = 1154 AND MobID = %1").arg(mob));
        EXPECT_EQ(stats, c.Stats ? QStringList{QString::fromLatin1(c.Stats)} : QStringList());
        EXPECT_EQ(StockedTally(mob, Creek), c.Stocked);
    }
}

// In the pastoral-firm mode the remove, reinstated-deaths and strays rows are hidden.
TEST_F(DeathsRoad, ThePastoralFirmModeHidesItsRows)
{
    // Set before the wizard opens, and put back by TearDown with the rest of the flags.
    ProgramFlags.KelmCompanyFlag = true;
    TTestScript script;
    AlterNumbers(script, [&](TForm&, TDeathsFrm& page) {
        // isVisibleTo asks whether the edit would show if the page did, so the result does not
        // depend on whether the wizard window itself is on the screen.
        for (auto kind : {TDeathsFrm::cRemove, TDeathsFrm::cReinstDeaths, TDeathsFrm::cStraysIn, TDeathsFrm::cStraysRemoved})
            EXPECT_FALSE(page.CountEdit(kind)->isVisibleTo(&page)) << kind;
        for (auto kind : {TDeathsFrm::cAlter, TDeathsFrm::cDeaths, TDeathsFrm::cRations, TDeathsFrm::cLosses, TDeathsFrm::cFound})
            EXPECT_TRUE(page.CountEdit(kind)->isVisibleTo(&page)) << kind;
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    // The result is not looked at: nothing is typed, and the wizard is just cancelled once the
    // rows have been checked.
    ShowLivestockWizard(day, 33);
    script.Verify();
}

// A failure at any row of a number change, answered Abort or Ignore, leaves no row of that Finish and
// the chain as it was.
TEST_F(DeathsRoad, AFailureAtAnyRowLeavesTheJobOut)
{
    // Taken once ahead of the loop. Each pass has to end with this same chain, which also means
    // that each pass starts from the ewes' full tally of 10.
    const QStringList chain = Chain(true);
    struct Case {
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    // One entry for each table a number change inserts into, with both answers to the error.
    // Ignore is tried as well because carrying on after a failed row could otherwise store half a
    // job.
    for (const Case c : {Case{"LS_MobStats", 1, mrAbort}, Case{"LS_MobStats", 1, mrIgnore}, Case{"LS_StkdPdks", 1, mrAbort},
                         Case{"LS_StkdPdks", 1, mrIgnore}, Case{"LS_DeathCauses", 1, mrAbort}, Case{"LS_DeathCauses", 1, mrIgnore}}) {
        SCOPED_TRACE(std::string(c.Table) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        // Held in a variable until the end of the pass, so the fault is still in place when Finish
        // writes inside the wizard call below.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        AlterNumbers(script, [&](TForm& wizard, TDeathsFrm& page) {
            TypeNumber(page.edtDeaths, QStringLiteral("3"));
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            // Compared by address: it must be the very page the counts were typed on, not a new
            // one of the same kind.
            EXPECT_EQ(WizardForm->CurrentForm.data(), &page) << "the wizard stays on the page";
        });
        // Both messages come from the one click on Finish: first the database error with the
        // answer under test, then the notice that nothing was saved.
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_FALSE(ShowLivestockWizard(day, 33));
        script.Verify();
        // These tables are empty before the job, so any row in them would be left over from the
        // failed Finish.
        for (const char* table : {"LS_DeathCauses", "JobNotes"})
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1154")), 0);
        EXPECT_EQ(Chain(true), chain);
    }
}

// The causes dialog on a caller's table: an empty table opens with one "Unknown" row of all deaths; a
// strict total refuses a split that adds up to less or more; a cause chosen twice is refused.
TEST_F(DeathsRoad, TheCausesDialogKeepsItsTotal)
{
    {
        // Created without an owner, so the unique_ptr deletes it. The dialog works on this table
        // directly, with no wizard page behind it.
        std::unique_ptr<TMemTable> causes(NewDeathCausesTable(nullptr));
        TTestScript script;
        script.ExpectForm(QStringLiteral("DeathCausesForm")).Do([](TForm& form) {
            auto& dialog = static_cast<TDeathCausesForm&>(form);
            EXPECT_EQ(dialog.TheGrid->DataSet()->RecordCount(), 1);
            EXPECT_EQ(dialog.TheGrid->DataSet()->FieldByName("FateID")->AsInteger(), 0);
            Click(dialog.OK);
        });
        // Starts at a value that is no valid sum, so the 4 checked afterwards can only have come
        // from the dialog.
        int total = -1;
        EXPECT_TRUE(EditDeathCauses(-1, Ewes, Creek, total, causes.get(), 4, 0));
        script.Verify();
        EXPECT_EQ(total, 4);
    }
    struct Case {
        const char* Name;
        const char* First;
        const char* Second;
        const char* Message;
    };
    // Against a total of 5, 3 + 1 = 4 is one too few and 3 + 3 = 6 one too many, so both sides of
    // the strict check are covered.
    const Case cases[] = {
        {"3 and 1 of 5", "3", "1", "The number of deaths is lower than the total number of deaths"},
        {"3 and 3 of 5", "3", "3", "The number of deaths exceeds the total number of deaths"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMemTable> causes(NewDeathCausesTable(nullptr));
        TTestScript script;
        script.ExpectForm(QStringLiteral("DeathCausesForm")).Do([&](TForm& form) {
            auto& dialog = static_cast<TDeathCausesForm&>(form);
            TypeInCell(dialog.TheGrid, 0, QStringLiteral("NumberOfDeaths"), QString::fromLatin1(c.First));
            Key(Qt::Key_Return);
            ClickNavigator(dialog.DBNavigator1, nbInsert);
            PickInCell(dialog.TheGrid, 1, QStringLiteral("FateID"), QStringLiteral("Fl"), QStringLiteral("Flood"));
            Key(Qt::Key_Tab);
            TypeInCell(dialog.TheGrid, 1, QStringLiteral("NumberOfDeaths"), QString::fromLatin1(c.Second));
            Key(Qt::Key_Return);
            // Added only now, since the message belongs to the click on OK that follows and not to
            // the typing before it.
            script.ExpectMessage(QString::fromLatin1(c.Message));
            Click(dialog.OK);
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
            // The refused OK has left the dialog open, so it takes Cancel to end the modal call,
            // which then returns false.
            Click(dialog.btCancel);
        });
        int total = -1;
        EXPECT_FALSE(EditDeathCauses(-1, Ewes, Creek, total, causes.get(), 5, 0));
        script.Verify();
        // The sum is handed back although the dialog was cancelled: 4 in the first case, 6 in the
        // second. Callers must go by the returned bool and not by the total.
        EXPECT_EQ(total, QString::fromLatin1(c.First).toInt() + QString::fromLatin1(c.Second).toInt());
    }
    // The administrator state outlives the test and is not among the things TearDown restores, so
    // it is kept here and set back after the loop.
    const bool wasAdmin = IsAdminUser();
    for (const bool admin : {true, false}) {
        SCOPED_TRACE(admin ? "administrator" : "user");
        SetUserIsAdmin(admin);
        std::unique_ptr<TMemTable> causes(NewDeathCausesTable(nullptr));
        TTestScript script;
        script.ExpectForm(QStringLiteral("DeathCausesForm")).Do([&](TForm& form) {
            auto& dialog = static_cast<TDeathCausesForm&>(form);
            EXPECT_EQ(dialog.btnAddCause->isVisibleTo(&dialog), admin) << "only an administrator adds causes";
            // The first row already holds "Unknown", so choosing the same cause in the new second
            // row makes the duplicate.
            ClickNavigator(dialog.DBNavigator1, nbInsert);
            // The refusal comes while the cause is being picked, before OK, so the expectation
            // must be in place ahead of the pick.
            script.ExpectMessage(QStringLiteral("Cause of Death Unknown has already been selected"));
            PickInCell(dialog.TheGrid, 1, QStringLiteral("FateID"), QStringLiteral("Unk"), QStringLiteral("Unknown"));
            Key(Qt::Key_Tab);
            Key(Qt::Key_Escape);
            Key(Qt::Key_Escape);
            Click(dialog.btCancel);
        });
        int total = -1;
        EXPECT_FALSE(EditDeathCauses(3, Ewes, Creek, total, causes.get(), 0, 0));
        script.Verify();
    }
    SetUserIsAdmin(wasAdmin);
}

// The stock remaining dialog of a move line of 50: deaths of 2 move 48; leaving 10 and moving 45 is
// refused; removing all 50 is refused outside the pastoral-firm mode, where the tally must stay at least 1; in the
// pastoral-firm mode a tally of 0 is accepted.
TEST_F(DeathsRoad, TheStockRemainingDialogBalancesTheLine)
{
    // Message is null for a case that OK accepts. Moving is the number expected to move and is
    // compared for accepted cases only, so the 0 of the refused ones has no meaning.
    struct Case {
        const char* Name;
        bool PastoralFirm;
        std::vector<std::pair<const char*, const char*>> Typed;
        const char* Message;
        int Moving;
    };
    // With 2 deaths the dialog works out 50 - 2 = 48 by itself. Leaving 10 and moving 45 makes 55
    // against a line of 50. Taking all 50 away leaves a tally of 0, which only the pastoral-firm
    // mode lets through.
    const Case cases[] = {
        {"deaths 2", false, {{"edtDeaths", "2"}}, nullptr, 48},
        {"leaving 10 and moving 45", false, {{"edtLeaving", "10"}, {"edtMoving", "45"}}, "Please make sure that both figures in the total line match.", 0},
        {"all 50 removed", false, {{"edtRemove", "50"}}, "Your Mob tally must be greater than or equal to One(1).", 0},
        {"all 50 dead, pastoral-firm mode", true, {{"edtDeaths", "50"}}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set in each pass, false as well as true, so no case inherits the mode of the one before.
        ProgramFlags.KelmCompanyFlag = c.PastoralFirm;
        TTestScript script;
        script.ExpectForm(QStringLiteral("StockRemain")).Do([&](TForm& form) {
            for (const auto& [name, text] : c.Typed)
                TypeNumber(FindControl<QWidget>(&form, QString::fromLatin1(name)), QString::fromLatin1(text));
            if (c.Message) {
                script.ExpectMessage(QString::fromLatin1(c.Message));
                // A refused OK must keep the dialog open; Cancel then closes it and makes the call
                // return false.
                Click(FindControl<TButton>(&form, QStringLiteral("btOK")));
                EXPECT_TRUE(form.isVisible());
                Click(FindControl<TButton>(&form, QStringLiteral("btCancel")));
            } else {
                Click(FindControl<TButton>(&form, QStringLiteral("btOK")));
            }
        });
        TStockAdjustmentFigures figures;
        // Goes in as the planned 50 and is overwritten with the accepted number, such as 48 after
        // 2 deaths.
        figures.Moving = 50;
        const bool ok = ShowStockRemainingDialog(figures, 0, Ewes, Creek, -1, 50, QStringLiteral("Move Livestock out of 50 in mob EWE19"));
        script.Verify();
        EXPECT_EQ(ok, c.Message == nullptr);
        if (ok) {
            EXPECT_EQ(figures.Moving, c.Moving);
        }
    }
}

// Estimated deaths: 3.5 % applied to the selected mob of 100 gives 3, to the mob of 10 gives 0 (which
// unselects it); 12.000 divided is 1.000; 120 typed on the mob of 100 is erased; Finish stores the 3.
TEST_F(DeathsRoad, EstimatedDeathsFollowThePercentage)
{
    // Estimated deaths are offered to the cattle stations.
    ProgramFlags.CattleStation = true;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Estimated Deaths"), QStringLiteral("12/03/2024"));
        TEstDeathsFrm* page = EstPage();
        ASSERT_NE(page, nullptr);
        page->cbStock->UserSelect(page->cbStock->Items().IndexOf(QStringLiteral("Sheep")));
        // Three rows are the heading and the two sheep mobs; the loop below relies on this count.
        ASSERT_EQ(page->sel->RowCount(), 3);
        // The button divides by 12, so 12 becomes 1.000, shown with three decimals.
        TypeNumber(page->edtPerc, QStringLiteral("12"));
        Click(page->btnDiv);
        EXPECT_EQ(page->edtPerc->Text(), QStringLiteral("1.000"));
        // The fraction is dropped, not rounded: 3.5 % of 100 is 3.5 and gives 3, and 3.5 % of 10
        // is 0.35 and gives 0.
        TypeNumber(page->edtPerc, QStringLiteral("3.5"));
        Click(page->btnSelectAll);
        Click(page->btnApply);
        int hoggets = -1, ewes = -1;
        // The order of the mobs in the grid is not assumed. The conditional picks which of the two
        // variables receives the row number.
        for (int row = 1; row < 3; ++row)
            (page->sel->Cells(0, row) == QLatin1String("HOG20") ? hoggets : ewes) = row;
        EXPECT_EQ(page->sel->Cells(5, hoggets), QStringLiteral("3"));
        // The percentage is worked out again from the whole deaths, 3 of 100, so it reads 3.000
        // and no longer the 3.5 that was applied.
        EXPECT_EQ(page->sel->Cells(4, hoggets), QStringLiteral("3.000"));
        EXPECT_EQ(page->sel->Cells(5, ewes), QStringLiteral("0"));
        // A mob with 0 deaths has nothing to store, so applying the percentage takes its mark away
        // although all mobs had been selected.
        EXPECT_FALSE(page->sel->Marked(ewes));
        EXPECT_TRUE(page->sel->Marked(hoggets));
        // The typed number goes to the ewes' row, whose tally is 10, so 120 is far above what the
        // mob can lose.
        page->sel->FocusCell(5, ewes);
        QTest::keyClick(page->sel->viewport(), Qt::Key_F2);
        // F2 opens an editor inside the grid; it is found through the keyboard focus, which it
        // must have in order to take the keys.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        // Selects the 0 already in the cell so that the typing replaces it and does not add to it.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, QStringLiteral("120"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(page->sel->Cells(5, ewes), QString()) << "more deaths than the tally are erased";
        // Only the hoggets' 3 are left in the total, as the ewes' cell is now empty.
        EXPECT_EQ(page->stTotal->Caption(), QStringLiteral("3"));
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        // Cancel closes the wizard after the job is stored. The call below still returns true, so
        // its result tells whether a job was saved, not which button ended the wizard.
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 33));
    script.Verify();
    // A single row, for the hoggets: the ewes with no deaths get none. The hoggets' stocked tally
    // falls from 100 to 97.
    EXPECT_EQ(MobStats(), QStringList{QStringLiteral("%1|%2|1175|100|3|3|0|0|0|0").arg(Hoggets).arg(Flat)});
    EXPECT_EQ(StockedTally(Hoggets, Flat), 97);
}

// Many mobs at once: the ewes of 10 and hoggets of 100 chosen in the mob dialog make two lines; causes
// 3 (Fox) and 2 (Flood) set the ewes' deaths to 5 and the hoggets get Add 4. Finish makes two jobs with
// their own numbers: the ewes' with both causes, the hoggets' with Corrections 4.
TEST_F(DeathsRoad, ManyMobsAtOnceMakeAJobPerLine)
{
    ProgramOptions.LSMultiSelectAlterNum = true;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        // The page is ready with both lines when this returns, because the mob dialog has been
        // opened, ticked and closed inside the helper.
        TDeathsQAForm* page = ManyMobsPage(wizard, script, {{Ewes, Creek}, {Hoggets, Flat}});
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no count yet";
        // The rows are looked up by MobID, since the order of the lines need not be the order in
        // which the mobs were ticked.
        int ewesRow = -1, hoggetsRow = -1;
        page->NewRecs->First();
        for (int row = 0; !page->NewRecs->Eof(); page->NewRecs->Next(), ++row)
            (page->NewRecs->FieldByName("MobID")->AsInteger() == Ewes ? ewesRow : hoggetsRow) = row;
        // Must be registered before F2 is pressed in the Tally cell, which is what opens the
        // causes dialog for that line.
        script.ExpectForm(QStringLiteral("DeathCausesForm")).Do([](TForm& form) {
            auto& dialog = static_cast<TDeathCausesForm&>(form);
            // Unlike on the one-mob page no deaths have been typed yet, so the causes come first
            // and their sum becomes the line's count.
            PickInCell(dialog.TheGrid, 0, QStringLiteral("FateID"), QStringLiteral("Fo"), QStringLiteral("Fox"));
            Key(Qt::Key_Tab);
            TypeInCell(dialog.TheGrid, 0, QStringLiteral("NumberOfDeaths"), QStringLiteral("3"));
            Key(Qt::Key_Return);
            ClickNavigator(dialog.DBNavigator1, nbInsert);
            PickInCell(dialog.TheGrid, 1, QStringLiteral("FateID"), QStringLiteral("Fl"), QStringLiteral("Flood"));
            Key(Qt::Key_Tab);
            TypeInCell(dialog.TheGrid, 1, QStringLiteral("NumberOfDeaths"), QStringLiteral("2"));
            Key(Qt::Key_Return);
            Click(dialog.OK);
        });
        ClickCell(page->Selections, ewesRow, QStringLiteral("Tally"));
        Key(Qt::Key_F2);
        // Read from the line the dialog was opened on: 3 + 2 = 5 written back without typing in
        // the Tally cell.
        EXPECT_EQ(page->NewRecs->FieldByName("Tally")->AsInteger(), 5);
        // A second line with another kind of change, so the two jobs can be told apart in the
        // stored rows.
        TypeInCell(page->Selections, hoggetsRow, QStringLiteral("Add"), QStringLiteral("4"));
        Key(Qt::Key_Return);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 33));
    script.Verify();
    // The hoggets' row has no deaths and 4 in both Corrections and Add; the ewes' row has 5 deaths
    // and no correction.
    EXPECT_EQ(MobStats(), (QStringList{QStringLiteral("%1|%2|1154|10|5|5|0|0|0|0").arg(Ewes).arg(Creek),
                                       QStringLiteral("%1|%2|1154|100|0|0|0|4|4|0").arg(Hoggets).arg(Flat)}));
    // Two different job numbers prove that the lines were not stored together under one job.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM LS_MobStats WHERE ActivityID = 1154")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT [Sequence]) FROM LS_MobStats WHERE ActivityID = 1154")), 2);
    EXPECT_EQ(Causes(), (QStringList{QStringLiteral("%1|%2|5|3").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|6|2").arg(Ewes).arg(Creek)}));
    // The join goes through the job number to the ewes' stats row. Causes stored under the
    // hoggets' job would find no partner, and the count would be below 2.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_DeathCauses D INNER JOIN LS_MobStats S ON (S.JobNo = D.JobNo) AND (S.MobID = %1) "
                                   "WHERE S.ActivityID = 1154").arg(Ewes)),
              2)
        << "the causes are the ewes' job's";
    EXPECT_EQ(StockedTally(Ewes, Creek), 5);
    EXPECT_EQ(StockedTally(Hoggets, Flat), 104);
}

// A line's remaining tally counts its removals: 8 deaths and 5 removed of 10 are refused on the line.
TEST_F(DeathsRoad, ALineThatWouldLeaveFewerThanNoneIsRefused)
{
    ProgramOptions.LSMultiSelectAlterNum = true;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        TDeathsQAForm* page = ManyMobsPage(wizard, script, {{Ewes, Creek}});
        ASSERT_NE(page, nullptr);
        // The Tally column of a line holds its deaths, not the mob's size: 10 - 8 leaves 2, so the
        // line may still finish.
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("8"));
        Key(Qt::Key_Tab);
        EXPECT_TRUE(Button(wizard, "Commit")->isEnabled());
        // Now 10 - 8 - 5 = -3. Finish is disabled as soon as the cell is left, before the line is
        // posted.
        TypeInCell(page->Selections, 0, QStringLiteral("Remove"), QStringLiteral("5"));
        Key(Qt::Key_Tab);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled());
        // Posting the line through the navigator is what brings up the message, and the refused
        // line must not enable Finish again.
        script.ExpectMessage(QStringLiteral("because tally will be negative"));
        ClickNavigator(page->DBNavigator1, nbPost);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled());
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    // False because nothing could be finished and the wizard was cancelled; the count below
    // confirms that no row was stored.
    EXPECT_FALSE(ShowLivestockWizard(day, 33));
    script.Verify();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1154")), 0);
}

// A failure at the second line's job, answered Abort or Ignore, leaves neither job.
TEST_F(DeathsRoad, AFailureAtTheSecondLineLeavesNoJob)
{
    ProgramOptions.LSMultiSelectAlterNum = true;
    const QStringList chain = Chain(true);
    for (TModalResult answer : {mrAbort, mrIgnore}) {
        SCOPED_TRACE(answer == mrAbort ? "Abort" : "Ignore");
        // The second insert into LS_MobStats belongs to the second line. The first line's row has
        // gone in by then, so the test shows that it is taken out again along with the failed one.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_MobStats"), TestSupport::TWriteKind::Insert, 2);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TDeathsQAForm* page = ManyMobsPage(wizard, script, {{Ewes, Creek}, {Hoggets, Flat}});
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(page->NewRecs->RecordCount(), 2);
            // Both lines get a count, as a line without a change might make no job and the second
            // insert would then not happen.
            for (int row = 0; row < 2; ++row) {
                TypeInCell(page->Selections, row, QStringLiteral("Lost"), QStringLiteral("1"));
                Key(Qt::Key_Return);
            }
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            // After the failure the same page is still current, so the lines typed on it are not
            // lost with the failed Finish.
            EXPECT_EQ(WizardForm->CurrentForm.data(), page) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_FALSE(ShowLivestockWizard(day, 33));
        script.Verify();
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1154")), 0);
        // The chain must match the one taken before the first pass, so neither mob has lost its 1,
        // and the second answer starts from the same tallies.
        EXPECT_EQ(Chain(true), chain);
    }
}

// Cancel in the causes dialog keeps the causes the page had: a row changed to 3 of 5 deaths and the
// dialog cancelled leaves the one "Unknown" cause of 5, and the job finishes with it.
TEST_F(DeathsRoad, CancelledCausesLeaveThePageAsItWas)
{
    TTestScript script;
    AlterNumbers(script, [&script](TForm& wizard, TDeathsFrm& page) {
        TypeNumber(page.edtDeaths, QStringLiteral("5"));
        script.ExpectForm(QStringLiteral("DeathCausesForm")).Do([](TForm& form) {
            auto& dialog = static_cast<TDeathCausesForm&>(form);
            TypeInCell(dialog.TheGrid, 0, QStringLiteral("NumberOfDeaths"), QStringLiteral("3"));
            Key(Qt::Key_Return);
            // Posts the changed row, so that Cancel has to undo a change already in the dialog's
            // data and not just an unfinished edit.
            ClickNavigator(dialog.DBNavigator1, nbPost);
            // The caption follows the causes entered, 3, and not the 5 deaths typed on the page.
            EXPECT_EQ(dialog.Panel3->Caption(), QStringLiteral("Causes of 3 Deaths")) << "the running sum";
            Click(dialog.btCancel);
        });
        Click(page.btnDetails);
        // The page still has its one cause of 5, which matches the deaths typed, so Finish is
        // accepted.
        EXPECT_EQ(page.CausesTotal(), 5);
        Click(Button(wizard, "Commit"));
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 33));
    script.Verify();
    EXPECT_EQ(Causes(), QStringList{QStringLiteral("%1|%2|0|5").arg(Ewes).arg(Creek)});
}

// A move of 8 of the ewes' 10 to Hill: the stock remaining dialog opens from the move grid, deaths of 2
// are entered with nothing left behind; Finish records the deaths with their cause as a number change
// and moves the 8.
TEST_F(DeathsRoad, AMoveRecordsItsDeathsThroughTheStockRemainingDialog)
{
    // Clicks the first entry without children whose text begins with the given one. Headings are
    // passed over, and the beginning is enough because an entry may show more after the code or
    // name.
    auto clickOutline = [](TCustomMultiOutline* outline, const QString& text) {
        for (int i = 1; i <= outline->ItemCount(); ++i) {
            TOutlineNode* node = outline->Items(i);
            if (!node->Text().startsWith(text) || node->HasChildren())
                continue;
            Activate(outline);
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->RowRect(outline->GetRowOfNode(node)).center());
            return;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Movements"), QStringLiteral("12/03/2024"));
        auto* first = dynamic_cast<TMoveStockFrm*>(WizardForm->CurrentForm.data());
        ASSERT_NE(first, nullptr);
        clickOutline(first->moMobCodes, QStringLiteral("EWE19"));
        clickOutline(first->moDestPaddocks, QStringLiteral("Hill"));
        Click(Button(wizard, "Next"));
        auto* page = dynamic_cast<TMoveMobfrm*>(WizardForm->CurrentForm.data());
        ASSERT_NE(page, nullptr);
        // Registered ahead of the typing in the grid below, which is what opens the dialog.
        script.ExpectForm(QStringLiteral("StockRemain")).Do([](TForm& form) {
            auto& dialog = static_cast<TStockRemain&>(form);
            EXPECT_TRUE(dialog.lblTitle->Caption().startsWith(QStringLiteral("Move Livestock out of 10 in mob ")));
            // The grid asked for 8 of the 10 to be moved, so the dialog opens with the other 2
            // staying behind.
            EXPECT_EQ(dialog.edtLeaving->Value(), 2);
            TypeNumber(dialog.edtDeaths, QStringLiteral("2"));
            // The 2 deaths bring the tally to 8; with 2 still entered as leaving, 6 remain to
            // move.
            EXPECT_EQ(dialog.edtMoving->Value(), 6) << "moving follows the new tally";
            // The 2 missing animals are dead, not left behind, so leaving goes to 0 and moving
            // back to 8. The total line then balances at 0 + 8 = 8.
            TypeNumber(dialog.edtLeaving, QStringLiteral("0"));
            TypeNumber(dialog.edtMoving, QStringLiteral("8"));
            EXPECT_EQ(dialog.stTotal->Caption(), QStringLiteral("8"));
            Click(dialog.btOK);
        });
        TkxStringGrid* grid = page->Grid;
        Activate(grid);
        grid->setFocus();
        grid->FocusCell(TMoveMobfrm::colMoved, 1);
        // The first key goes to the grid while no in-place editor is open; once there is one, it
        // gets the keys. The editor is asked for again each time because typing can open it.
        for (QChar c : QStringLiteral("8"))
            QTest::keyClicks(grid->InplaceEditor() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, QString(c));
        QTest::keyClick(grid->InplaceEditor() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, Qt::Key_Tab);
        // The dialog's figures are kept with the grid line until Finish, which stores them as a
        // job of their own beside the move.
        EXPECT_EQ(page->BlockAdjustments(1)->Figures.Deaths, 2);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 24));
    script.Verify();
    // The deaths become an ordinary number change in Creek, taken from the 10 before the move, and
    // their cause is "Unknown" because none was chosen.
    EXPECT_EQ(MobStats(), QStringList{QStringLiteral("%1|%2|1154|10|2|2|0|0|0|0").arg(Ewes).arg(Creek)});
    EXPECT_EQ(Causes(), QStringList{QStringLiteral("%1|%2|0|2").arg(Ewes).arg(Creek)});
    // The move itself carries 8, so deaths and move together account for the ewes' 10.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, FromPdkID, ToPdkID, Tally FROM LS_Moves")),
              QStringList{QStringLiteral("%1|%2|%3|8").arg(Ewes).arg(Creek).arg(Hill)});
    EXPECT_EQ(StockedTally(Ewes, Hill), 8);
}

// The diary's Edit on deaths of 3: the page shows the saved counts; Finish without a change rewrites
// nothing; deaths changed to 4 rewrite the job and its cause, and the chain follows.
TEST_F(DeathsRoad, EditingANumberChangeRewritesItOnlyWhenChanged)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    Dialogs.Shown.clear();
    {
        // The block ends this script before the edits below, which each use a script of their own.
        TTestScript script;
        AlterNumbers(script, [](TForm& wizard, TDeathsFrm& page) {
            TypeNumber(page.edtDeaths, QStringLiteral("3"));
            Click(Button(wizard, "Commit"));
        });
        diary->Add->Click();
        script.Verify();
    }
    // Includes the job number, which MobStats leaves out, to tell a rewritten job from a new one.
    const QString stats = QStringLiteral("SELECT JobNo, MobID, PdkID, CurrentMobTally, DeathsSA, Deaths FROM LS_MobStats WHERE ActivityID = 1154");
    const QStringList saved = Rows(stats);
    ASSERT_EQ(saved.size(), 1);
    // The job number is the first field of the joined row; openEdit uses it to find the job in the
    // diary.
    const int job = saved[0].section(QLatin1Char('|'), 0, 0).toInt();
    // Selects the saved job in the diary, opens it with Edit, lets onPage change the page and
    // finishes. It runs twice below, first with no change and then with one.
    auto openEdit = [&](const std::function<void(TDeathsFrm&)>& onPage) {
        diary->ShowDate(true, Day(2024, 3, 12));
        bool found = false;
        // Row 0 is the heading. The rows are clicked one after another until the selected one
        // carries the job number.
        for (int r = 1; r < diary->RecList->RowCount() && !found; ++r) {
            QTest::mouseClick(diary->RecList->viewport(), Qt::LeftButton, Qt::NoModifier,
                              diary->RecList->visualRect(diary->RecList->model()->index(r, 1)).center());
            // A clicked row may have no record behind it, so SelectedRow is tested for null before
            // its JobNo is read.
            found = diary->SelectedRow() && diary->SelectedRow()->JobNo == job;
        }
        ASSERT_TRUE(found) << "the job is on the day's grid";
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            // An edit opens on the wizard's first page, with activity and date already known, so
            // Next leads straight to the counts.
            Click(Button(wizard, "Next"));
            TDeathsFrm* page = Page();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->edtDeaths->Value(), 3);
            // The new tally is worked out from the 10 before the job, 10 - 3 = 7. Starting from
            // the present tally of 7 would count the deaths twice and show 4.
            EXPECT_EQ(page->NewTally->Caption(), QStringLiteral("7"));
            onPage(*page);
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        ASSERT_TRUE(diary->EditRec->isEnabled());
        diary->EditRec->Click();
        script.Verify();
    };
    // Taken after the deaths were stored, so it is the state an unchanged edit has to leave alone.
    const QStringList chain = Chain(true);
    openEdit([](TDeathsFrm&) {});
    EXPECT_EQ(Rows(stats), saved);
    EXPECT_EQ(Chain(true), chain) << "nothing rewritten";
    openEdit([](TDeathsFrm& page) { TypeNumber(page.edtDeaths, QStringLiteral("4")); });
    // The job keeps its number and its starting tally of 10; only the deaths differ.
    EXPECT_EQ(Rows(stats), QStringList{QStringLiteral("%1|%2|%3|10|4|4").arg(job).arg(Ewes).arg(Creek)});
    // 10 - 4 = 6: the edit replaces the old 3 deaths and does not come on top of them, which would
    // give 3. The cause below is likewise one row of 4.
    EXPECT_EQ(StockedTally(Ewes, Creek), 6);
    EXPECT_EQ(Causes(), QStringList{QStringLiteral("%1|%2|0|4").arg(Ewes).arg(Creek)});
}

// In the Kelm mode the many-mobs page takes each chosen mob's year born as the line's year group; a mob
// of mixed years ("MX") is refused with its code over the message, and no line or chosen mob is made
// of it.
TEST_F(DeathsRoad, TheKelmModeTakesTheYearGroupFromTheYearBorn)
{
    ProgramOptions.LSMultiSelectAlterNum = true;
    ProgramFlags.KelmCompanyFlag = true;
    // One mob with a plain year and one with mixed years, so that a single visit to the mob dialog
    // shows both the accepted and the refused case.
    Exec(QStringLiteral("UPDATE LS_MobsList SET YearBorn = '2021' WHERE MobID = %1").arg(Ewes));
    Exec(QStringLiteral("UPDATE LS_MobsList SET YearBorn = 'MX' WHERE MobID = %1").arg(Hoggets));
    QStringList refusals;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        // The steps are written out here because ManyMobsPage expects a line for each ticked mob,
        // while of these two only one gets a line.
        WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("12/03/2024"));
        auto* page = WizardForm ? dynamic_cast<TDeathsQAForm*>(WizardForm->CurrentForm.data()) : nullptr;
        ASSERT_NE(page, nullptr);
        script.ExpectForm(QStringLiteral("QuickAddMobs")).Do([](TForm& form) {
            auto& dialog = static_cast<TQuickAddMobsForm&>(form);
            for (int i = 1; i <= dialog.moMobs->ItemCount(); ++i) {
                TObject* data = dialog.moMobs->Items(i)->Data;
                // Matched by MobID alone, without the paddock, since each of the two mobs was
                // bought into a single paddock.
                if (TMobObj::IsMobObj(data) && (static_cast<TMobObj*>(data)->MobID == Hoggets || static_cast<TMobObj*>(data)->MobID == Ewes)) {
                    Activate(dialog.moMobs);
                    QTest::mouseClick(dialog.moMobs->viewport(), Qt::LeftButton, Qt::NoModifier, dialog.moMobs->TextRect(i).center());
                }
            }
            Click(dialog.btOK);
        });
        Click(page->btnMobs);
        ASSERT_EQ(page->NewRecs->RecordCount(), 1) << "no line of the mixed years";
        page->NewRecs->First();
        EXPECT_EQ(page->NewRecs->FieldByName("MobID")->AsInteger(), Ewes);
        EXPECT_EQ(page->NewRecs->FieldByName("YearGroup")->AsString(), QStringLiteral("2021"));
        EXPECT_EQ(page->Selections->Columns().Find(QStringLiteral("YearGroup"))->Visible(), true);
        QStringList chosen;
        // The shared list of chosen mobs is checked as well as the lines; a refused mob left in it
        // would still count as chosen without having a line.
        for (int i = 0; i < glsWizardData.MobList.Count(); ++i)
            chosen << QString::number(static_cast<TMobObj*>(glsWizardData.MobList.Objects(i))->MobID);
        EXPECT_EQ(chosen, QStringList{QString::number(Ewes)}) << "the refused mob is not among the chosen";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // Handle records the caption along with the text, because the mob's code stands over the
    // message and not necessarily in it.
    script.ExpectMessage(QStringLiteral("There appears to be no Stock Return Year Groups for this Stock Class")).Handle([&](TModalRequest& request) {
        refusals << request.Caption + QLatin1Char('|') + request.Text;
        return mrOk;
    });
    // Answers any other message with Yes so that it cannot hold up the run; the refusal has its
    // own expectation above.
    script.ExpectMessage().Always().Answer(mrYes);
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    ShowLivestockWizard(day, 33);
    script.Verify();
    // Exactly one refusal: the ewes with a plain year must not cause one.
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].contains(QStringLiteral("HOG20"))) << refusals[0].toStdString();
}
