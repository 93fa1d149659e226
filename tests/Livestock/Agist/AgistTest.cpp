// Agistment from the livestock diary: the choice of its kind, stock agisted in, the farm's own stock
// back from an agistment station, the arrivals of an agisted-in mob, open gates, and failures at each
// row of the posts.

#include "Livestock/View/LS_Diary.h"
#include "Livestock/View/SANRecs.h"
#include "Livestock/Wizard/AgistArrivalFrm.h"
#include "Livestock/Wizard/AgistmentInFrm.h"
#include "Livestock/Wizard/AgistmentSelector.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/OpenGatesFrm.h"
#include "Livestock/Wizard/PurchaseFrm.h"
#include "Livestock/Wizard/SelectMobLines.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/SelectionDriving.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <QTest>

using namespace GridDriving;

namespace {

// Every test starts from 100 ewes bought into Creek on 1 March 2024, with the write right granted.
// The wizard is modal, so a test first queues what each expected dialog is to do on a TTestScript,
// then opens the wizard, and at the end calls Verify before it reads the database.
class AgistRoad : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be asked for here. Without this test the purchase would be posted although the base
        // had not finished setting up.
        if (HasFatalFailure())
            return;
        // The previous right is kept so that TearDown can put it back. Until then the replacement
        // grants writing whatever the user's rights are.
        SavedRight = LivestockWriteRight;
        LivestockWriteRight = [] { return true; };
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        ValidateLivestockDiary(false, false, false, 0);
        // Forgets the dialogs recorded during the set-up, so a test sees only those its own steps
        // bring up.
        Dialogs.Shown.clear();
    }
    // The diary form goes before the main window, and the base fixture is taken down last.
    // MainWindow is still nullptr in the tests that never open the diary, and deleting a null
    // pointer does nothing.
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        delete LSDiaryForm();
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    // The record of dialogs is cleared again after the opening, so what the opening itself showed
    // does not count against the test. The callers check the result for nullptr before they use
    // the diary.
    TLS_DiaryForm* OpenDiary()
    {
        TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
        Dialogs.Shown.clear();
        return diary;
    }
    // 40 of the ewes sent away on 2 March 2024 through the agistment page to the station "Bourke
    // Downs" with 10 of costs shared (0.25 a head on the record).
    void EwesAwayOnAgistment()
    {
        ASSERT_TRUE(MakeAgistmentFarm());
        // Station goes in as 0 and must come out as the paddock made for the station. The row
        // check at the end of this helper compares against it, and so do the expectations of the
        // return test.
        ASSERT_TRUE(MakeAgistmentPdkUsingKelmStation(QStringLiteral("Bourke Downs"), Station, false, -1));
        // Types into the first line of the selection grid. The Tab ends the edit of the cell and
        // PostPending then posts the line; both have to happen before the page is asked whether
        // the job can finish.
        const auto typeInLine = [](const char* field, const QString& text) {
            TypeInCell(SelectionDriving::SelectionPage()->Lines->grdSel, 0, QString::fromLatin1(field), text);
            Key(Qt::Key_Tab);
            SelectionDriving::SelectionPage()->Lines->PostPending();
        };
        TTestScript script;
        // These steps are only stored here; they run while ShowLivestockWizard below has the
        // wizard open. They may capture locals by reference because the script is run and verified
        // within this same function.
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Agistment Event"), QStringLiteral("02/03/2024"));
            Click(Choice(wizard, "rbAgistmentAway"));
            Click(Button(wizard, "Next"));
            TSelectTreatMobs* page = SelectionDriving::SelectionPage();
            ASSERT_NE(page, nullptr);
            SelectionDriving::ClickMob(Ewes, Creek);
            typeInLine("Tally", QStringLiteral("40"));
            PickInCell(page->Lines->grdSel, 0, QStringLiteral("SupplierID"), QStringLiteral("Bour"), QStringLiteral("Bourke Downs"));
            Key(Qt::Key_Tab);
            page->Lines->PostPending();
            // The costs are typed after the line has its head and destination. They belong to the
            // whole job and are spread over the head: 10 over 40 ewes gives the 0.25 a head in the
            // row checked below. CanNext then judges the page with the new amount before Commit is
            // tested.
            TEdit* misc = page->edMiscCosts;
            Activate(misc);
            misc->setFocus();
            misc->selectAll();
            QTest::keyClicks(misc, QStringLiteral("10"));
            page->CanNext();
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            // A saved job does not close the wizard, it returns to its first page for another one.
            // Cancel is what ends the modal run, so it follows Commit here and in the other tests.
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        // The wizard is shown directly, not through the diary's Add or Edit, so the caller has to
        // state in the shared wizard data that this is a new job.
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 2);
        ShowLivestockWizard(day, 24);
        script.Verify();
        // Going away writes two rows: "E" takes 40 from Creek and carries the costs, "I" puts 40
        // at the station with no amounts. Sorting by SaleGroup puts "E" first, so the expected
        // list has to keep that order.
        ASSERT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Agistments, SaleGroup, CostPerHead, MiscCosts, TotVal FROM LS_MobStats WHERE ActivityID = 1172 "
                                      "ORDER BY SaleGroup")),
                  (QStringList{QStringLiteral("%1|%2|-40|E|0.25|10|10").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|40|I|0|0|0").arg(Ewes).arg(Station)}));
        ValidateLivestockDiary(false, false, false, 0);
    }
    // Gives the mob's current paddocks in ascending paddock number, so expected lists must be in
    // that order too. Rows of 0 head are not filtered out: a paddock the mob has left must have no
    // current row at all for the lists to match.
    QStringList Standing(int mob)
    {
        return Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 ORDER BY PdkID").arg(mob));
    }
    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    static TRadioButton* Choice(TForm& wizard, const char* name) { return FindControl<TRadioButton>(&wizard, QString::fromLatin1(name)); }
    // Gives nullptr when no wizard is open or when the page showing is of another type. Tests
    // therefore use it both to reach a page and to prove which page the wizard is on.
    template <class T> static T* Page() { return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr; }
    // The first page to the agistment choice on 12 March 2024.
    static void ToSelector(TForm& wizard)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Agistment Event"), QStringLiteral("12/03/2024"));
    }
    // From the first page: the agistment choice, then the kind's page (nullptr when it is not shown).
    template <class T> static T* ToKind(TForm& wizard, const char* choice)
    {
        ToSelector(wizard);
        Click(Choice(wizard, choice));
        Click(Button(wizard, "Next"));
        return Page<T>();
    }
    // A line of agistment in: the mob from the dialog, then the head and the weekly income typed.
    static void EnterAgistedIn(TAgistmentInFrm* page, const QString& tally, const QString& income)
    {
        // This click opens the mob dialog, which the script has to answer. The caller must have
        // queued NewMob before the wizard is opened.
        Click(page->MobCodeDlg);
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), tally);
        Key(Qt::Key_Tab);
        TypeInCell(page->Selections, 0, QStringLiteral("CostPerHead"), income);
        Key(Qt::Key_Tab);
    }
    // The mob dialog's answer for stock arriving: a new ewe mob tagged as given.
    static void NewMob(TTestScript& script, const QString& tag) { WizardDriving::AnswerNewEweMob(script, tag); }
    // Takes the highest mob number outside the three listed ones. It identifies the new mob as
    // long as the test has added just one.
    int NewMobID() { return Count(QStringLiteral("SELECT MAX(MobID) FROM LS_MobsList WHERE MobID NOT IN (101, 102, 103)")); }
    // The agisted-mob dialog: the category chosen, the mob's node clicked, OK.
    static void AgistedAwayMob(TTestScript& script, const QString& mobCode)
    {
        // The mob code is captured by value because the steps run later, when the dialog opens,
        // and by then this function has returned.
        script.ExpectForm(QStringLiteral("AgistArrivalForm")).Do([mobCode](TForm& f) {
            auto* herds = FindControl<TComboBox>(&f, QStringLiteral("cbHerds"));
            ASSERT_NE(herds, nullptr);
            ASSERT_GE(herds->Items().IndexOf(QStringLiteral("Sheep")), 0) << herds->Items().Text().toStdString();
            // The category is chosen before the outline is searched, since the mob is looked for
            // among the nodes shown for that category.
            herds->UserSelect(herds->Items().IndexOf(QStringLiteral("Sheep")));
            auto* outline = FindControl<TMultiOutline>(&f, QStringLiteral("moMobs"));
            auto* ok = FindControl<TButton>(&f, QStringLiteral("btOK"));
            EXPECT_FALSE(ok->isEnabled()) << "no mob chosen yet";
            // Outline items count from 1, so 0 can stand for "not found" and the assertion below
            // catches it. Mobs are the nodes at level 2, under their station; if several contain
            // the code, the last one is taken.
            int node = 0;
            for (int i = 1; i <= outline->GetItemCount(); ++i)
                if (outline->Items(i)->GetLevel() == 2 && outline->Items(i)->Text().contains(mobCode))
                    node = i;
            ASSERT_GT(node, 0);
            // Only the first two words of the station's node are compared, so whatever the node
            // shows after the name does not matter.
            EXPECT_EQ(outline->Items(node)->Parent()->Text().section(QLatin1Char(' '), 0, 1), QStringLiteral("Bourke Downs"));
            // The station's node is clicked first to show that selecting it leaves OK off. Only
            // the second click, on the mob beneath it, may enable the button.
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->TextRect(outline->Items(node)->Parent()->Index()).center());
            EXPECT_FALSE(ok->isEnabled()) << "a station is not a mob";
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->TextRect(node).center());
            ASSERT_TRUE(ok->isEnabled());
            ClickFormButton(f, QStringLiteral("btOK"));
        });
    }
    // The diary's Edit on the job, the page it opens handled, then Finish.
    void EditJob(TLS_DiaryForm* diary, int job, const std::function<void(TForm&)>& onPage)
    {
        // The row is looked up on 12 March 2024, so this helper serves only jobs entered for that
        // day. The wizard opens on its first page, and one Next leads straight to the page of the
        // kind without passing the choice again.
        ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 12), job));
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            Click(Button(wizard, "Next"));
            // The steps of the caller run inside the open wizard, between Next and Commit. A
            // failed assertion in them leaves only those steps, so the Commit check and Cancel are
            // still reached.
            onPage(wizard);
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        ASSERT_TRUE(diary->EditRec->isEnabled());
        diary->EditRec->Click();
        script.Verify();
    }
    std::function<bool()> SavedRight;
    TScafoldForm* MainWindow = nullptr;
    // The station's paddock, filled by EwesAwayOnAgistment. It stays 0 in tests that do not call
    // that helper, so they cannot use it in an expectation.
    int Station = 0;
};

} // namespace

// F9, Add, "Agistment Event": Next stays off until a kind is chosen and the wizard never finishes on
// the choice; "Agistment In" leads to the agistment in page, where 120 head at 0.45 a head a week
// record a weekly income of 54 and stand in the yards.
TEST_F(AgistRoad, AgistmentInFromTheDiaryBooksTheHeadIntoTheYards)
{
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToSelector(wizard);
        ASSERT_NE(Page<TfmAgistmentSelector>(), nullptr);
        EXPECT_FALSE(Button(wizard, "Next")->isEnabled()) << "no kind chosen";
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled());
        // isVisibleTo asks whether the panel would show with the wizard as its ancestor, so the
        // answer does not depend on whether the wizard's own window is on the screen.
        EXPECT_EQ(FindControl<TPanel>(&wizard, QStringLiteral("pnlTAVEE"))->isVisibleTo(&wizard), OnServer())
            << "agistment between business units in the server editions only";
        EXPECT_EQ(Choice(wizard, "rbAgistmentIn")->parentWidget()->findChild<TLabel*>(QStringLiteral("lbExplain3"))->Caption(),
                  QStringLiteral("Select this option if you are receiving animals on to your property that belong to another Farmer"));
        Click(Choice(wizard, "rbAgistmentIn"));
        EXPECT_TRUE(Button(wizard, "Next")->isEnabled());
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "never Finish on the choice";
        // The choice alone already renames the job in the shared wizard data, before Next is
        // pressed.
        EXPECT_EQ(glsWizardData.ActivityName, QStringLiteral("Agistment In"));
        Click(Button(wizard, "Next"));
        TAgistmentInFrm* page = Page<TAgistmentInFrm>();
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no line yet";
        // Back passes over the choice to the first page; the job is an agistment event again there.
        Click(Button(wizard, "Previous"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0);
        Click(Button(wizard, "Next"));
        ASSERT_NE(Page<TfmAgistmentSelector>(), nullptr);
        // Coming back through the first page must not keep the earlier choice: the button is
        // unchecked and Next is off again, so the kind has to be chosen a second time.
        EXPECT_FALSE(Choice(wizard, "rbAgistmentIn")->isChecked());
        EXPECT_FALSE(Button(wizard, "Next")->isEnabled());
        Click(Choice(wizard, "rbAgistmentIn"));
        Click(Button(wizard, "Next"));
        // The page is fetched anew after the way back and forward, not reached through the pointer
        // from the first visit.
        page = Page<TAgistmentInFrm>();
        ASSERT_NE(page, nullptr);
        EnterAgistedIn(page, QStringLiteral("120"), QStringLiteral("0.45"));
        EXPECT_EQ(page->TotalHead(), 120);
        EXPECT_TRUE(page->TotCostHa->Caption().startsWith(QStringLiteral("Total Agistments In: 120 head at "))) << page->TotCostHa->Caption().toStdString();
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "back to the first page for the next job";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // The answer for the mob dialog is queued after the wizard's because the dialog opens from
    // within it. Both must be in place before Add is clicked, as that click does not return until
    // the wizard has closed.
    NewMob(script, QStringLiteral("AG"));
    diary->Add->Click();
    script.Verify();

    const int mob = NewMobID();
    ASSERT_GT(mob, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Agistments, SaleGroup, TotVal, CostPerHead, MiscCosts FROM LS_MobStats WHERE ActivityID = 1156")),
              QStringList{QStringLiteral("%1|-1|120|I|54|0.45|0").arg(mob)});
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(mob)),
              QStringList{QStringLiteral("%1|-1|120").arg(mob)});
}

// The finish test looks at the current line: a new line without a mob keeps Finish off while the
// first is complete; a line of 0 head writes nothing.
TEST_F(AgistRoad, FinishWaitsForTheCurrentLine)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        TAgistmentInFrm* page = ToKind<TAgistmentInFrm>(wizard, "rbAgistmentIn");
        ASSERT_NE(page, nullptr);
        Click(page->MobCodeDlg);
        // A negative count is turned into 0, and a line of 0 head is not enough to finish,
        // although the mob is already named. Typing 12 into the same cell then makes the line
        // complete.
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("-5"));
        Key(Qt::Key_Tab);
        EXPECT_EQ(page->TotalHead(), 0) << "a negative head becomes 0";
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled());
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("12"));
        Key(Qt::Key_Tab);
        EXPECT_TRUE(Button(wizard, "Commit")->isEnabled());
        // The inserted line becomes the current one. The line of 12 head above it is still
        // complete, so Commit going off shows that the test follows the current line and not the
        // list as a whole.
        ClickNavigator(page->DBNavigator1, nbInsert);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the new line names no mob";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    NewMob(script, QStringLiteral("AG"));
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_FALSE(ShowLivestockWizard(day, 24));
    script.Verify();
    // The complete line of 12 head was in the grid when Cancel was clicked, so finding no row also
    // shows that lines are not written before Commit.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1156")), 0);
}

// "Agistment Return": the mob away at the station comes back with its 40 head, 14 days away and the
// expenses per head a week it left with (none once the costs shared on the way out are taken off),
// 2.10 typed: 40 x 2.10 / 7 x 14 = 168, a row "E" for the mob arriving in Flat and a row "I" taking the head out
// of the station. More head than the mob has there is cut back.
TEST_F(AgistRoad, AReturnFromAgistmentCostsItsDaysAway)
{
    EwesAwayOnAgistment();
    // The rebuild derives the chain the away posted: 60 at home, 40 at the station.
    const QStringList away = Chain();
    EXPECT_EQ(Standing(Ewes), (QStringList{QStringLiteral("%1|60").arg(Creek), QStringLiteral("%1|40").arg(Station)}));
    // The paddock chain posted by the job must equal the one rebuilt from the records. A
    // difference would mean that the posting and the rebuild follow different rules, and that a
    // later rebuild would move stock.
    RebuildStockedPaddocks(0, nullptr, nullptr, 0, nullptr, true, false);
    EXPECT_EQ(Chain(), away);
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToSelector(wizard);
        EXPECT_TRUE(Choice(wizard, "rbAgistmentOut")->isEnabled());
        // ToKind starts from the first page, so the look at the choice has to be undone with
        // Previous before it is called.
        Click(Button(wizard, "Previous"));
        TPurchaseFrm* page = ToKind<TPurchaseFrm>(wizard, "rbAgistmentReturn");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->RecordKind(), 36);
        // A return uses the purchase page with other columns: the days away are shown and the
        // supplier's column is hidden. The station's name is still filled into the line, as the
        // check of Supplier below shows.
        EXPECT_TRUE(page->Selections->Columns().Find(QStringLiteral("TotalDays"))->Visible());
        EXPECT_FALSE(page->Selections->Columns().Find(QStringLiteral("SupplierID"))->Visible());
        Click(page->MobCodeDlg);
        TDataSet* lines = page->NewRecs;
        EXPECT_EQ(lines->FieldByName(QStringLiteral("Tally"))->AsInteger(), 40);
        // Sent away on 2 March and back on 12 March gives 10 days. The cost starts at 0 because
        // the 0.25 a head on the leaving row is nothing but the shared costs, and 0.25 less 0.25
        // leaves nothing.
        EXPECT_EQ(lines->FieldByName(QStringLiteral("TotalDays"))->AsInteger(), 10);
        EXPECT_EQ(lines->FieldByName(QStringLiteral("Supplier"))->AsString(), QStringLiteral("Bourke Downs"));
        EXPECT_NEAR(lines->FieldByName(QStringLiteral("CostPerHead"))->AsFloat(), 0, 1e-9);
        TypeInCell(page->Selections, 0, QStringLiteral("CostPerHead"), QStringLiteral("2.10"));
        Key(Qt::Key_Tab);
        // Only 40 head stand at the station, so the 50 typed must fall back to 40 once the cell is
        // left.
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("50"));
        Key(Qt::Key_Tab);
        EXPECT_EQ(lines->FieldByName(QStringLiteral("Tally"))->AsInteger(), 40) << "no more than the mob has at the station";
        // The days worked out can be typed over, and the total follows the typed figure: the 10
        // days filled in would have given 120.
        TypeInCell(page->Selections, 0, QStringLiteral("TotalDays"), QStringLiteral("14"));
        Key(Qt::Key_Tab);
        PickInCell(page->Selections, 0, QStringLiteral("PdkID"), QStringLiteral("Fla"), QStringLiteral("Flat : Home"));
        Key(Qt::Key_Tab);
        EXPECT_NEAR(lines->FieldByName(QStringLiteral("TotalCost"))->AsFloat(), 168, 1e-9);
        EXPECT_TRUE(page->TotCostHa->Caption().endsWith(QStringLiteral(" per Head per week "))) << page->TotCostHa->Caption().toStdString();
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    AgistedAwayMob(script, QStringLiteral("EWE19"));
    diary->Add->Click();
    script.Verify();

    // The signs are the reverse of going away: "E" now adds 40 in Flat and carries the cost, while
    // "I" takes 40 from the station with no amount. MobID and NewMobID are equal because the head
    // rejoin the mob they left.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, NewMobID, PdkID, Agistments, SaleGroup, TotVal FROM LS_MobStats WHERE ActivityID = 1173 ORDER BY SaleGroup")),
              (QStringList{QStringLiteral("%1|%1|%2|40|E|168").arg(Ewes).arg(Flat), QStringLiteral("%1|%1|%2|-40|I|0").arg(Ewes).arg(Station)}));
    EXPECT_EQ(Standing(Ewes), (QStringList{QStringLiteral("%1|60").arg(Creek), QStringLiteral("%1|40").arg(Flat)}));
    const QStringList returned = Chain();
    RebuildStockedPaddocks(0, nullptr, nullptr, 0, nullptr, true, false);
    EXPECT_EQ(Chain(), returned);
    EXPECT_EQ(Standing(Ewes), (QStringList{QStringLiteral("%1|60").arg(Creek), QStringLiteral("%1|40").arg(Flat)}));
}

// The arrivals of an agisted-in mob: only its arrivals (head in, not a return, on or before the
// day), newest first; the one picked gives its income per head and the days since it came.
TEST_F(AgistRoad, TheArrivalPickedGivesItsIncomeAndDaysIn)
{
    struct Row {
        int Job, Mob, Agistments;
        const char* SaleGroup;
        TDateTime Date;
        double CostPerHead;
    };
    // Jobs 501 and 502 are the two arrivals that must be listed. Each of the other four breaks
    // just one condition, so if one of them shows up, it tells which condition is not applied.
    const Row rows[] = {
        {501, Hoggets, 50, "I", Day(2024, 3, 2), 0.45},  // 10 days before
        {502, Hoggets, 30, "I", Day(2024, 2, 20), 0.60}, // older
        {503, Hoggets, -20, "I", Day(2024, 3, 5), 0.45}, // head leaving
        {504, Hoggets, 40, "E", Day(2024, 3, 6), 2.10},  // a return of own stock
        {505, Hoggets, 25, "I", Day(2024, 3, 20), 0.50}, // after the day
        {506, Lambs, 25, "I", Day(2024, 3, 1), 0.50},    // another mob
    };
    for (const Row& r : rows)
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, [Group], Comments, Agistments, "
                            "SaleGroup, CostPerHead) VALUES (1, %1, %1, 1156, %2, %3, -1, 'Agisted', 'Smith', %4, '%5', %6)")
                 .arg(r.Job)
                 .arg(DateToSQLStr(false, r.Date))
                 .arg(r.Mob)
                 .arg(r.Agistments)
                 .arg(QString::fromLatin1(r.SaleGroup))
                 .arg(r.CostPerHead));
    struct Case {
        int Pick;
        double Income;
        int Days;
    };
    // From 2 March to 12 March is 10 days. From 20 February it is 21: 9 days to the end of
    // February, as 2024 is a leap year, and 12 more in March.
    for (const Case c : {Case{0, 0.45, 10}, Case{1, 0.60, 21}}) {
        SCOPED_TRACE(c.Pick);
        TTestScript script;
        script.ExpectForm(QStringLiteral("AgistArrivalForm")).Do([&](TForm& f) {
            auto* list = FindControl<TListBox>(&f, QStringLiteral("lbArrivals"));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->Items().Count(), 2) << list->Items().Text().toStdString();
            // The text is put together from the record's Group ("Agisted"), its Comments ("Smith")
            // and the date it came.
            EXPECT_EQ(list->Items()[0], QStringLiteral("Agisted Smith Arrived : ") + DateToStr(Day(2024, 3, 2)));
            EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btOK"))->isEnabled()) << "no arrival chosen";
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(c.Pick).center());
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        // Both start at -1, which neither arrival can give, so a value that was never filled in
        // cannot pass for a right one.
        double income = -1;
        int days = -1;
        EXPECT_TRUE(GetArrivalData(income, days, Hoggets, Day(2024, 3, 12)));
        script.Verify();
        EXPECT_NEAR(income, c.Income, 1e-9);
        EXPECT_EQ(days, c.Days);
    }
    // Cancelling must report false, which tells the caller that no arrival was picked. The test
    // makes no claim about the two values in that case.
    TTestScript cancel;
    cancel.ExpectForm(QStringLiteral("AgistArrivalForm")).Click(QStringLiteral("btCancel"));
    double income = -1;
    int days = -1;
    EXPECT_FALSE(GetArrivalData(income, days, Hoggets, Day(2024, 3, 12)));
    cancel.Verify();
}

// "Open Gates" finishes at once and writes no livestock record.
TEST_F(AgistRoad, OpenGatesFinishesWithNoRecord)
{
    const QStringList chainBefore = Chain();
    const int stats = Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Open Gates"), QStringLiteral("12/03/2024"));
        ASSERT_NE(Page<TOpenGatesFrm>(), nullptr);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    ShowLivestockWizard(day, 24);
    script.Verify();
    EXPECT_EQ(Chain(), chainBefore);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats")), stats);
    // Stock that changes paddock could leave the counts above untouched, so the table of moves is
    // checked as well.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Moves")), 0);
}

// A failure at each row an agistment in or a return writes, answered Abort or Ignore, leaves no row of
// that Finish and the chain as it was; the wizard stays on its page.
TEST_F(AgistRoad, AFailureAtAnyRowOfAnAgistmentLeavesNothing)
{
    EwesAwayOnAgistment();
    const QStringList chainBefore = Chain();
    struct Case {
        const char* Kind;
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    int tag = 0;
    // An agistment in writes one row to each table, a return writes two. Failing the second row is
    // the harder case: the first has already been written by then and has to be taken back.
    for (const Case c : {Case{"rbAgistmentIn", "LS_MobStats", 1, mrAbort}, Case{"rbAgistmentIn", "LS_MobStats", 1, mrIgnore},
                         Case{"rbAgistmentIn", "LS_StkdPdks", 1, mrIgnore}, Case{"rbAgistmentReturn", "LS_MobStats", 1, mrAbort},
                         Case{"rbAgistmentReturn", "LS_MobStats", 2, mrIgnore}, Case{"rbAgistmentReturn", "LS_StkdPdks", 1, mrAbort},
                         Case{"rbAgistmentReturn", "LS_StkdPdks", 2, mrIgnore}}) {
        SCOPED_TRACE(std::string(c.Kind) + " " + c.Table + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        const bool in = QLatin1String(c.Kind) == QLatin1String("rbAgistmentIn");
        const int statsBefore = Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats"));
        // The failure is tied to inserts into one table, so the new mob's own record, which goes
        // into LS_MobsList, does not use up the count before the job's rows are written.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            // The pages of both kinds share this base, so one set of steps drives either. The mob
            // button is found by its name, not through a member of the particular page.
            TMultiPanelForm* page = ToKind<TMultiPanelForm>(wizard, c.Kind);
            ASSERT_NE(page, nullptr);
            Click(FindControl<TBitBtn>(page, QStringLiteral("MobCodeDlg")));
            if (in) {
                TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("20"));
                Key(Qt::Key_Tab);
            } else {
                // The dialog has already filled in the head and the days of a return, so only the
                // paddock the mob comes back to is needed to finish.
                PickInCell(page->Selections, 0, QStringLiteral("PdkID"), QStringLiteral("Fla"), QStringLiteral("Flat : Home"));
                Key(Qt::Key_Tab);
            }
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            // These checks run while the wizard is still open, so they show that the failed Commit
            // itself left nothing behind, not that Cancel cleared it away.
            EXPECT_EQ(Page<TMultiPanelForm>(), page) << "the wizard stays on the page";
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats")), statsBefore);
            EXPECT_EQ(Chain(), chainBefore);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        // The mob dialog keeps a new mob whatever becomes of the job: each case tags its own.
        if (in)
            NewMob(script, QStringLiteral("A%1").arg(++tag));
        else
            AgistedAwayMob(script, QStringLiteral("EWE19"));
        // The first message is the write error and takes the answer of the case. The second must
        // follow both answers: even Ignore may not let the rest of the job be saved without the
        // failed row.
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_FALSE(ShowLivestockWizard(day, 24));
        script.Verify();
    }
    EXPECT_EQ(Chain(), chainBefore);
}

// In the pastoral firm the herd of an agistment return's notice is the category of the mob that came
// back, and of an agistment away's notice that of the mob that left; outside the wizard the herd cannot
// be changed.
TEST_F(AgistRoad, TheNoticeOfAnAgistmentTakesTheHerdOfItsMobs)
{
    ProgramFlags.KelmCompanyFlag = true;
    // The guard switches the flag off however the test ends, including the early return of a
    // failed assertion, so later tests do not run as the pastoral firm.
    const auto restore = qScopeGuard([] { ProgramFlags.KelmCompanyFlag = false; });
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType, DefaultLSUnitRating, IncludeInPickLists) VALUES (1, 2, 'Cattle', 2, "
                        "8, True)"));
    // The steers are put in category 2 while the expected herd of the ewes is 1. The herd number
    // saved on a notice therefore shows which of the two mobs it was taken from.
    Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, TransferedIN, "
                        "InternalAgistment) VALUES (1, 104, 'STR22', 'Steers', 'M', '2022', 2, 'S', True, False, False, False)"));
    struct Case {
        int Type;
        const char* Herd;
    };
    int job = 6000;
    // The return (type 6) must take the herd of NewMobID, the steers. The agistment away (type 7)
    // must take that of MobID, the ewes.
    for (const Case c : {Case{6, "2"}, Case{7, "1"}}) {
        SCOPED_TRACE(c.Type);
        ++job;
        // Gives 101 for job 6001 and 102 for job 6002. Notice and job numbers differ, so mixing
        // them up would not go unnoticed.
        const int san = job - 5900;
        Exec(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID, DisplaySANID, SANType, JobNo, Status, Cancelled, TheDate, StationID) VALUES (1, %1, %1, "
                            "%2, %3, 'O', False, %4, 1)")
                 .arg(san)
                 .arg(c.Type)
                 .arg(job)
                 .arg(DateToSQLStr(false, Day(2024, 5, 1))));
        // The mob that left (Ewes) and the mob that arrived (the steers).
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, NewMobID, PdkID, Agistments, SANID) VALUES "
                            "(1, %1, 1, %2, %3, %4, 104, %5, 10, %6)")
                 .arg(job)
                 .arg(c.Type == 6 ? 1173 : 1172)
                 .arg(DateToSQLStr(false, Day(2024, 5, 1)))
                 .arg(Ewes)
                 .arg(Flat)
                 .arg(san));
        TTestScript script;
        script.ExpectForm(QStringLiteral("ls_SANRecs")).Do([&](TForm& f) {
            auto* consignee = FindControl<TwwDBComboBox>(&f, QStringLiteral("cbConsignee"));
            ASSERT_NE(consignee, nullptr);
            EXPECT_FALSE(consignee->isEnabled()) << "the herd follows the job's mobs";
            // Nothing is entered before Save, so the herd found in the record afterwards was
            // supplied by the form and not by the user.
            ClickFormButton(f, QStringLiteral("btSave"));
        });
        EXPECT_TRUE(EditSANForJob(job, c.Type, Day(2024, 5, 1)));
        script.Verify();
        // The herd is kept in a different field for each type of notice: ConsigneeID for a return,
        // ConsignedToID for an agistment away.
        const QString field = c.Type == 6 ? QStringLiteral("ConsigneeID") : QStringLiteral("ConsignedToID");
        EXPECT_EQ(Rows(QStringLiteral("SELECT %1 FROM QV_SAN WHERE SANID = %2").arg(field).arg(san)), QStringList{QString::fromLatin1(c.Herd)});
    }
}

// The diary's Edit: an agistment in nothing changed keeps its rows; a new head count rewrites the job
// whole under its number; a return opens with its days away and weekly expenses and keeps its rows.
TEST_F(AgistRoad, EditingAnAgistmentRewritesItWholeOnlyWhenChanged)
{
    EwesAwayOnAgistment();
    TLS_DiaryForm* diary = OpenDiary();
    ASSERT_NE(diary, nullptr);
    TTestScript add;
    add.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        TAgistmentInFrm* page = ToKind<TAgistmentInFrm>(wizard, "rbAgistmentIn");
        ASSERT_NE(page, nullptr);
        EnterAgistedIn(page, QStringLiteral("120"), QStringLiteral("0.45"));
        Click(Button(wizard, "Commit"));
        // Both jobs are entered in one run of the wizard: after the first Commit it is back on its
        // first page, where ToKind starts. The two mob dialogs must be queued below in the order
        // in which these steps open them.
        TPurchaseFrm* returns = ToKind<TPurchaseFrm>(wizard, "rbAgistmentReturn");
        ASSERT_NE(returns, nullptr);
        Click(returns->MobCodeDlg);
        TypeInCell(returns->Selections, 0, QStringLiteral("CostPerHead"), QStringLiteral("2.10"));
        Key(Qt::Key_Tab);
        PickInCell(returns->Selections, 0, QStringLiteral("PdkID"), QStringLiteral("Fla"), QStringLiteral("Flat : Home"));
        Key(Qt::Key_Tab);
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    NewMob(add, QStringLiteral("AG"));
    AgistedAwayMob(add, QStringLiteral("EWE19"));
    diary->Add->Click();
    add.Verify();
    const int mob = NewMobID();
    const int agistIn = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobStats WHERE ActivityID = 1156"));
    const int agistReturn = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobStats WHERE ActivityID = 1173"));
    // Sorting by job and then SaleGroup fixes the places: the agistment in comes first, then the
    // return's "E" row, then its "I" row. The check of saved[1] below relies on this. Job and
    // sequence numbers are selected too, so rows written again under new numbers would differ.
    const QString stats = QStringLiteral("SELECT JobNo, [Sequence], MobID, PdkID, Agistments, SaleGroup, TotVal FROM LS_MobStats WHERE ActivityID IN (1156, 1173) "
                                         "ORDER BY JobNo, SaleGroup");
    const QStringList saved = Rows(stats);
    ASSERT_EQ(saved.size(), 3) << saved.join('\n').toStdString();
    EXPECT_TRUE(saved[1].endsWith(QStringLiteral("|E|120"))) << "40 head at 2.10 for 10 days";
    const QStringList chain = Chain(true);

    EditJob(diary, agistIn, [&](TForm&) {
        ASSERT_NE(Page<TAgistmentInFrm>(), nullptr);
        EXPECT_EQ(Page<TAgistmentInFrm>()->TotalHead(), 120);
    });
    EditJob(diary, agistReturn, [&](TForm&) {
        TPurchaseFrm* page = Page<TPurchaseFrm>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->NewRecs->RecordCount(), 1) << "the station's row is no line";
        EXPECT_EQ(page->NewRecs->FieldByName(QStringLiteral("TotalDays"))->AsInteger(), 10);
        EXPECT_NEAR(page->NewRecs->FieldByName(QStringLiteral("CostPerHead"))->AsFloat(), 2.10, 1e-9);
        EXPECT_NEAR(page->NewRecs->FieldByName(QStringLiteral("TotalCost"))->AsFloat(), 120, 1e-9);
    });
    EXPECT_EQ(Rows(stats), saved);
    EXPECT_EQ(Chain(true), chain) << "nothing rewritten";

    // Only the head count changes; the 0.45 a week stays from the first entry, so 100 head must
    // give 45 in place of 54.
    EditJob(diary, agistIn, [&](TForm&) {
        TAgistmentInFrm* page = Page<TAgistmentInFrm>();
        ASSERT_NE(page, nullptr);
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("100"));
        Key(Qt::Key_Tab);
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, MobID, PdkID, Agistments, TotVal FROM LS_MobStats WHERE ActivityID = 1156")),
              QStringList{QStringLiteral("%1|%2|-1|100|45").arg(agistIn).arg(mob)});
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(mob)), QStringList{QStringLiteral("-1|100")});
    // This count takes in rows that are no longer current, so a chain row left over from the first
    // saving of 120 head would show up here.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE JobNo = %1").arg(agistIn)), 1) << "the job's chain row written once";
}

// The grids of agistment in and of returns fit their titles once the window has settled.
TEST_F(AgistRoad, TheAgistmentGridsFitTheirTitles)
{
    for (const char* kind : {"rbAgistmentIn", "rbAgistmentReturn"}) {
        SCOPED_TRACE(kind);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TMultiPanelForm* page = ToKind<TMultiPanelForm>(wizard, kind);
            ASSERT_NE(page, nullptr);
            // Lets the event loop run for a moment, so the grid has been laid out in its final
            // window size before the column widths are read.
            QTest::qWait(300);
            QStringList titles;
            for (int c = 0; c < page->Selections->VisibleColumnCount(); ++c) {
                titles << page->Selections->VisibleColumn(c)->Title();
                EXPECT_GE(page->Selections->columnWidth(c), page->Selections->TitleWidthNeeded(c)) << titles.last().toStdString();
            }
            // The loop above would pass without checking anything if the grid had no visible
            // columns. Finding this title proves that columns were really measured.
            EXPECT_TRUE(titles.contains(QStringLiteral("Mob Code"))) << titles.join(',').toStdString();
            EXPECT_EQ(CheckWindowLayout(&wizard).ClippedTitles, 0);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_FALSE(ShowLivestockWizard(day, 24));
        script.Verify();
    }
}
