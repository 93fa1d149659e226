// The mob selection page of the jobs that take stock off the farm (sales, transfers out, group
// transfers): the mobs chosen in its outline stand one line each in its grid, the numbers typed there are
// cut back to what a mob holds, and where the page finishes the job it writes a mob statistics row per
// line with its share of the costs and takes the head out of the paddock, all or nothing.

#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/SelectMobLines.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/SelectionDriving.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTabBar>
#include <QTest>

using namespace GridDriving;

namespace {

class SalesSelection : public LivestockFixture {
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
        ProgramOptions.IndividualAnimalsInUse = false;
        Purchase(Ewes, Creek, 30, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 10, Day(2024, 3, 1));
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramFlags = SavedFlags;
        ProgramOptions = SavedOptions;
        LivestockFixture::TearDown();
    }
    static TSelectTreatMobs* Selection() { return SelectionDriving::SelectionPage(); }
    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    static void ClickMob(int mobID, int pdkID) { SelectionDriving::ClickMob(mobID, pdkID); }
    // The ewes of Creek and the hoggets of Flat chosen, in that order.
    static void ChooseBothMobs()
    {
        ASSERT_NE(Selection(), nullptr);
        ASSERT_EQ(Selection()->pcViews->ActivePage(), Selection()->tsMobCodes) << "the line layout lists mob codes by paddock";
        ClickMob(Ewes, Creek);
        ClickMob(Hoggets, Flat);
    }
    // A value typed into a line's cell and the line kept.
    static void TypeInLine(int row, const char* field, const QString& text)
    {
        TwwDBGrid* grid = Selection()->Lines->grdSel;
        TypeInCell(grid, row, QString::fromLatin1(field), text);
        Key(Qt::Key_Tab);
        Selection()->Lines->PostPending();
    }
    static void TypeMiscCosts(const QString& text)
    {
        TEdit* edit = Selection()->edMiscCosts;
        Activate(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QStringList Stats()
    {
        return Rows(QStringLiteral("SELECT ActivityID, MobID, PdkID, Sales, Transfers, MiscCosts, CostPerHead, TotVal, SaleGroup FROM LS_MobStats WHERE "
                                   "(Purchases IS NULL) OR (Purchases = 0) ORDER BY MobID"));
    }
    QStringList Standing()
    {
        return Rows(QStringLiteral("SELECT MobID, PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND Tally <> 0 ORDER BY MobID"));
    }
    std::function<bool()> SavedRight;
    TProgramFlags SavedFlags;
    TProgramOptions SavedOptions;
};

} // namespace

// The page finishes the job itself for transfers out, and for sales and group transfers in the company
// mode without a sales details page: one row per line, the costs for all mobs shared by head (80 over 30
// and 10 head: 60 and 20), a transfer's expenses per head in its value, the head out of their paddocks.
// A number typed above what a mob holds goes back to its tally.
TEST_F(SalesSelection, ThePagePostsItsLinesWhereItFinishesTheJob)
{
    struct Case {
        const char* Activity;
        int Kind;
        bool Kelm;
        const char* EwesTyped;
        const char* Expenses;
        const char* Misc;
        QStringList Rows;
        QStringList Standing;
    };
    const Case cases[] = {
        {"Livestock Sales",
         25,
         true,
         nullptr,
         nullptr,
         "80",
         {QStringLiteral("1160|%1|%2|30|0|60|0|NULL|A").arg(Ewes).arg(Creek), QStringLiteral("1160|%1|%2|10|0|20|0|NULL|A").arg(Hoggets).arg(Flat)},
         {}},
        {"Mob Transfers",
         32,
         false,
         "20",
         "5",
         "90",
         {QStringLiteral("1166|%1|%2|0|-20|60|8|160|E").arg(Ewes).arg(Creek), QStringLiteral("1166|%1|%2|0|-10|30|8|80|E").arg(Hoggets).arg(Flat)},
         {QStringLiteral("%1|%2|10").arg(Ewes).arg(Creek)}},
        {"Group Transfer",
         38,
         true,
         nullptr,
         nullptr,
         "80",
         {QStringLiteral("1174|%1|%2|0|30|60|0|NULL|A").arg(Ewes).arg(Creek), QStringLiteral("1174|%1|%2|0|10|20|0|NULL|A").arg(Hoggets).arg(Flat)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Activity);
        // The mobs back as bought: the last case's job gone and the stock history replayed.
        Exec(QStringLiteral("DELETE FROM LS_MobStats WHERE (Purchases IS NULL) OR (Purchases = 0)"));
        RebuildStockedPaddocks(0, nullptr, nullptr, 0, nullptr, true, false);
        ASSERT_EQ(Standing(), (QStringList{QStringLiteral("%1|%2|30").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|10").arg(Hoggets).arg(Flat)}));
        ProgramFlags.KelmCompanyFlag = c.Kelm;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QString::fromLatin1(c.Activity), QStringLiteral("12/03/2024"));
            ASSERT_NE(Selection(), nullptr);
            EXPECT_EQ(Selection()->RecordKind(), c.Kind);
            EXPECT_TRUE(Selection()->Lines->grdSel->isVisible()) << "the lines' grid in front";
            EXPECT_FALSE(Selection()->Selected->isVisible());
            EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no mob chosen";
            ChooseBothMobs();
            TkxTable* lines = Selection()->Lines->tbSel;
            ASSERT_EQ(lines->RecordCount(), 2);
            TypeInLine(1, "Tally", QStringLiteral("120"));
            EXPECT_EQ(Rows(QStringLiteral("SELECT AutoID, MobID, Tally, CurrentMobTally FROM LSMobSelections ORDER BY AutoID"), QStringLiteral("TavWorkLocal")),
                      (QStringList{QStringLiteral("1|%1|30|30").arg(Ewes), QStringLiteral("2|%1|10|10").arg(Hoggets)}))
                << "120 typed on a mob of 10 gives 10";
            if (c.EwesTyped)
                TypeInLine(0, "Tally", QString::fromLatin1(c.EwesTyped));
            if (c.Expenses) {
                TypeInLine(0, "CostPerHead", QString::fromLatin1(c.Expenses));
                TypeInLine(1, "CostPerHead", QString::fromLatin1(c.Expenses));
            }
            TypeMiscCosts(QString::fromLatin1(c.Misc));
            Selection()->CanNext();
            EXPECT_FALSE(Button(wizard, "Next")->isEnabled());
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_TRUE(ShowLivestockWizard(day, c.Kind));
        script.Verify();
        EXPECT_EQ(Stats(), c.Rows);
        EXPECT_EQ(Standing(), c.Standing);
    }
}

// Unchoosing a mob takes its line away and numbers the rest again in the view's order; 0 keeps the page
// from going on.
TEST_F(SalesSelection, LinesFollowTheMobsChosen)
{
    ProgramFlags.KelmCompanyFlag = false;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Sales"), QStringLiteral("12/03/2024"));
        ChooseBothMobs();
        EXPECT_TRUE(Button(wizard, "Next")->isEnabled());
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "a sale goes on to its details";
        TypeInLine(0, "Tally", QStringLiteral("0"));
        EXPECT_FALSE(Button(wizard, "Next")->isEnabled()) << "a line of 0 head";
        ClickMob(Ewes, Creek);
        EXPECT_EQ(Rows(QStringLiteral("SELECT AutoID, MobID, Tally FROM LSMobSelections ORDER BY AutoID"), QStringLiteral("TavWorkLocal")),
                  QStringList{QStringLiteral("1|%1|10").arg(Hoggets)});
        EXPECT_EQ(glsWizardData.TotalHead, 10);
        EXPECT_TRUE(Button(wizard, "Next")->isEnabled());
        ClickMob(Ewes, Creek);
        EXPECT_EQ(Rows(QStringLiteral("SELECT AutoID, MobID, Tally FROM LSMobSelections ORDER BY AutoID"), QStringLiteral("TavWorkLocal")),
                  (QStringList{QStringLiteral("1|%1|30").arg(Ewes), QStringLiteral("2|%1|10").arg(Hoggets)}))
            << "in the view's order, the mob chosen again whole";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_FALSE(ShowLivestockWizard(day, 25));
    script.Verify();
    EXPECT_EQ(Stats(), QStringList());
}

// A failure at a row the transfer writes (its second mob's statistics, a row of the stock history),
// answered Abort or Ignore, leaves nothing of the job, the mobs where they stood and the wizard on the page.
TEST_F(SalesSelection, AFailureAtAnyRowLeavesNothingOfTheJob)
{
    struct Case {
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    const QStringList standing = Standing();
    for (const Case c : {Case{"LS_MobStats", 1, mrAbort}, Case{"LS_MobStats", 2, mrIgnore}, Case{"LS_StkdPdks", 1, mrIgnore}, Case{"LS_StkdPdks", 2, mrAbort}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Mob Transfers"), QStringLiteral("12/03/2024"));
            ChooseBothMobs();
            TSelectTreatMobs* page = Selection();
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(Selection(), page) << "the wizard stays on the page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_FALSE(ShowLivestockWizard(day, 32));
        script.Verify();
        EXPECT_EQ(Stats(), QStringList());
        EXPECT_EQ(Standing(), standing);
    }
}

// With notices in use the page shows the notice button and says while the job has no notice; the
// notice saved from the button gives the sale's rows its number and its herd.
TEST_F(SalesSelection, TheNoticeButtonGivesTheSaleItsNotice)
{
    ProgramFlags.CattleStation = true;
    ProgramFlags.KelmCompanyFlag = true;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Sales"), QStringLiteral("12/03/2024"));
        ChooseBothMobs();
        TSelectTreatMobs* page = Selection();
        ASSERT_TRUE(page->btnSAN->isVisible());
        EXPECT_TRUE(page->lbSAN->isVisible()) << "no notice yet";
        EXPECT_TRUE(Button(wizard, "Commit")->isEnabled()) << "a sale's notice may come later";
        SelectionDriving::SaveNoticeFrom(script, page->btnSAN);
        EXPECT_FALSE(page->lbSAN->isVisible()) << "the notice entered";
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 25));
    script.Verify();
    const QStringList notice = Rows(QStringLiteral("SELECT SANID, JobNo, SANType, HerdIDFrom FROM QV_SAN"));
    ASSERT_EQ(notice.size(), 1);
    const QString sanID = notice[0].section(QLatin1Char('|'), 0, 0);
    const QString job = notice[0].section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(notice[0].section(QLatin1Char('|'), 2), QStringLiteral("0|%1").arg(GetMobListField(Ewes, QStringLiteral("CatID"))));
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, SANID, Sales FROM LS_MobStats WHERE Sales > 0 ORDER BY MobID")),
              (QStringList{job + QLatin1Char('|') + sanID + QStringLiteral("|30"), job + QLatin1Char('|') + sanID + QStringLiteral("|10")}));
}

// A notice made from the page for a new job that is then cancelled goes with the job.
TEST_F(SalesSelection, ACancelledSaleTakesItsNoticeWithIt)
{
    ProgramFlags.CattleStation = true;
    ProgramFlags.KelmCompanyFlag = true;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Sales"), QStringLiteral("12/03/2024"));
        ChooseBothMobs();
        SelectionDriving::SaveNoticeFrom(script, Selection()->btnSAN);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_SAN")), 1);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_FALSE(ShowLivestockWizard(day, 25));
    script.Verify();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_SAN")), 0);
    EXPECT_EQ(Stats(), QStringList());
}

// The diary's Edit of a job this page wrote (a sale in the company mode, a transfer out): the lines come
// back with their mobs and numbers; Finish without a change keeps the saved rows; a number changed
// writes the job anew, whole, under its own number.
TEST_F(SalesSelection, EditingAJobOfThePageKeepsOrRewritesIt)
{
    struct Case {
        const char* Activity;
        int Kind;
        bool Kelm;
        const char* Table;
    };
    for (const Case& c : {Case{"Livestock Sales", 25, true, "SalRecs"}, Case{"Mob Transfers", 32, false, "TrnRecs"}}) {
        SCOPED_TRACE(c.Activity);
        Exec(QStringLiteral("DELETE FROM LS_MobStats WHERE (Purchases IS NULL) OR (Purchases = 0)"));
        RebuildStockedPaddocks(0, nullptr, nullptr, 0, nullptr, true, false);
        ProgramFlags.KelmCompanyFlag = c.Kelm;
        {
            TTestScript script;
            script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
                WizardDriving::StartActivity(wizard, QString::fromLatin1(c.Activity), QStringLiteral("12/03/2024"));
                ChooseBothMobs();
                TypeMiscCosts(QStringLiteral("90"));
                Click(Button(wizard, "Commit"));
                FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
            });
            glsWizardData.IsEdit = false;
            TDateTime day = Day(2024, 3, 12);
            EXPECT_TRUE(ShowLivestockWizard(day, c.Kind));
            script.Verify();
        }
        const QString all = QStringLiteral("SELECT JobNo, MobID, Sales, Transfers, MiscCosts, URI FROM LS_MobStats WHERE (Purchases IS NULL) OR (Purchases = 0) "
                                           "ORDER BY MobID");
        const QStringList saved = Rows(all);
        ASSERT_EQ(saved.size(), 2);
        const int job = saved[0].section(QLatin1Char('|'), 0, 0).toInt();
        auto edit = [&](const QString& ewes) {
            TTestScript script;
            script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
                Click(Button(wizard, "Next"));
                ASSERT_NE(Selection(), nullptr);
                EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, Tally FROM LSMobSelections ORDER BY AutoID"), QStringLiteral("TavWorkLocal")),
                          (QStringList{QStringLiteral("%1|30").arg(Ewes), QStringLiteral("%1|10").arg(Hoggets)}))
                    << "the job's lines back";
                if (!ewes.isEmpty())
                    TypeInLine(0, "Tally", ewes);
                ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
                Click(Button(wizard, "Commit"));
                FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
            });
            TkxQuery record;
            record.SetName(QString::fromLatin1(c.Table));
            record.SetDatabaseName(TavLocalDBName);
            record.SetSQLText(QStringLiteral("SELECT * FROM LS_MobStats WHERE JobNo = %1").arg(job));
            record.Open();
            TDateTime day = Day(2024, 3, 12);
            EditLivestockRecord(&record, day);
            script.Verify();
        };
        edit(QString());
        EXPECT_EQ(Rows(all), saved) << "nothing rewritten";
        edit(QStringLiteral("20"));
        const int sign = c.Kind == 25 ? 1 : -1;
        EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, MobID, Sales + Transfers, MiscCosts FROM LS_MobStats WHERE (Purchases IS NULL) OR (Purchases = 0) ORDER "
                                      "BY MobID")),
                  (QStringList{QStringLiteral("%1|%2|%3|60").arg(job).arg(Ewes).arg(sign * 20),
                               QStringLiteral("%1|%2|%3|30").arg(job).arg(Hoggets).arg(sign * 10)}))
            << "the costs shared again by the new head";
        if (c.Kind == 32) {
            EXPECT_EQ(Rows(QStringLiteral("SELECT TotVal FROM LS_MobStats WHERE Transfers < 0 ORDER BY MobID")), (QStringList{QStringLiteral("60"), QStringLiteral("30")}))
                << "the value holds the costs' share once";
        }
        EXPECT_EQ(Standing(), QStringList{QStringLiteral("%1|%2|10").arg(Ewes).arg(Creek)});
    }
}
