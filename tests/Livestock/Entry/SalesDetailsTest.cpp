// The sales details page from the wizard, after the mobs being sold were chosen on the mob selection
// page: rows typed in its grid, Finish only when the rows add up to the head sold, and each row split
// over the mobs of its sale group.

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/ls_SalesDetails.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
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

class SalesDetails : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedRight = LivestockWriteRight;
        LivestockWriteRight = [] { return true; };
        SavedCattle = ProgramFlags.CattleStation;
        ProgramFlags.CattleStation = false;
        Purchase(Ewes, Creek, 30, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 10, Day(2024, 3, 1));
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramFlags.CattleStation = SavedCattle;
        LivestockFixture::TearDown();
    }
    // The ewes (30) and hoggets (10) chosen and sold in rows of 25 at $100 and 15 at $80 a head, with
    // $400 of costs.
    void SellBothMobs()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Sales"), QStringLiteral("12/03/2024"));
            auto* finish = FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"));
            // The mobs chosen on the selection page: one sale group of 40 head.
            SelectionDriving::ClickMob(Ewes, Creek);
            SelectionDriving::ClickMob(Hoggets, Flat);
            EXPECT_FALSE(finish->isEnabled()) << "a sale finishes on its details";
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
            auto* page = WizardForm ? dynamic_cast<TSalesDetFrm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->TotalHead(), 40);
            EXPECT_EQ(page->NewRecs->RecordCount(), 1) << "one row for the group's head";
            TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("25"));
            Key(Qt::Key_Tab);
            TypeInCell(page->Selections, 0, QStringLiteral("CostPerHead"), QStringLiteral("100"));
            Key(Qt::Key_Tab);
            page->NewRecs->CheckBrowseMode();
            EXPECT_FALSE(finish->isEnabled()) << "25 of 40 head";
            ClickNavigator(page->DBNavigator1, nbInsert);
            EXPECT_EQ(page->NewRecs->FieldByName(QStringLiteral("Tally"))->AsInteger(), 15) << "what the group has left";
            TypeInCell(page->Selections, 1, QStringLiteral("CostPerHead"), QStringLiteral("80"));
            Key(Qt::Key_Tab);
            page->NewRecs->CheckBrowseMode();
            Activate(page->eMiscCosts);
            page->eMiscCosts->setFocus();
            page->eMiscCosts->selectAll();
            QTest::keyClicks(page->eMiscCosts, QStringLiteral("400"));
            EXPECT_EQ(page->TotalSold(), 40);
            ASSERT_TRUE(finish->isEnabled());
            Click(finish);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_TRUE(ShowLivestockWizard(day, 25));
        script.Verify();
    }
    // The saved sale opened again as the diary's Edit opens it.
    bool EditSale(int job)
    {
        TkxQuery record;
        record.SetName(QStringLiteral("SalRecs"));
        record.SetDatabaseName(TavLocalDBName);
        record.SetSQLText(QStringLiteral("SELECT * FROM LS_MobStats WHERE JobNo = %1").arg(job));
        record.Open();
        TDateTime day = Day(2024, 3, 12);
        return EditLivestockRecord(&record, day);
    }
    std::function<bool()> SavedRight;
    bool SavedCattle = false;
};

} // namespace

// Rows of 25 and 15 for mobs of 30 and 10 sold in one group of 40, with $400 of costs: the first row
// gives 19 and 6, the last what each mob has left, 11 and 4; a share of 19 carries $190 of the costs.
TEST_F(SalesDetails, EachRowIsSplitOverTheMobsOfItsGroup)
{
    SellBothMobs();
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, Sales, CostPerHead, TotVal, MiscCosts FROM LS_MobStats WHERE ActivityID = 1160 AND Sales > 0 ORDER BY CostPerHead DESC, MobID")),
              (QStringList{QStringLiteral("%1|19|100|1900|190").arg(Ewes), QStringLiteral("%1|6|100|600|60").arg(Hoggets),
                           QStringLiteral("%1|11|80|880|110").arg(Ewes), QStringLiteral("%1|4|80|320|40").arg(Hoggets)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND Tally <> 0 ORDER BY MobID")), QStringList())
        << "every head sold left its paddock";
}

// The diary's Edit of a sale: the mobs and the rows come back as entered; Finish without a change keeps
// the saved rows; a changed price with a failure injected at the second row, answered Abort or Ignore,
// leaves the sale and the stock history as they were; without the failure the rows are written anew.
TEST_F(SalesDetails, EditingASaleKeepsItWholeOrRewritesIt)
{
    SellBothMobs();
    const QString all = QStringLiteral("SELECT JobNo, MobID, Sales, CostPerHead, TotVal, MiscCosts, URI FROM LS_MobStats WHERE Sales > 0 ORDER BY CostPerHead DESC, MobID");
    const QStringList saved = Rows(all);
    ASSERT_EQ(saved.size(), 4);
    const int job = saved[0].section(QLatin1Char('|'), 0, 0).toInt();
    const QStringList chain = Chain(true);
    // The job through its two pages, the first row's price changed when asked.
    auto edit = [&](TTestScript& script, const QString& price) {
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&, price](TForm& wizard) {
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
            ASSERT_NE(SelectionDriving::SelectionPage(), nullptr);
            EXPECT_EQ(glsWizardData.TotalHead, 40) << "the sale's mobs chosen again, whole";
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
            auto* page = WizardForm ? dynamic_cast<TSalesDetFrm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->NewRecs->RecordCount(), 2) << "a row per price, each with its head";
            EXPECT_NEAR(page->eMiscCosts->Value(), 400, 1e-9);
            if (!price.isEmpty()) {
                TypeInCell(page->Selections, 0, QStringLiteral("CostPerHead"), price);
                Key(Qt::Key_Tab);
                page->NewRecs->CheckBrowseMode();
            }
            auto* finish = FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"));
            ASSERT_TRUE(finish->isEnabled());
            Click(finish);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
    };
    {
        TTestScript script;
        edit(script, QString());
        EditSale(job);
        script.Verify();
    }
    EXPECT_EQ(Rows(all), saved) << "nothing rewritten";
    for (const TModalResult answer : {mrAbort, mrIgnore}) {
        SCOPED_TRACE(answer == mrAbort ? "Abort" : "Ignore");
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_MobStats"), TestSupport::TWriteKind::Insert, 2);
        TTestScript script;
        edit(script, QStringLiteral("110"));
        script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        EXPECT_FALSE(EditSale(job));
        script.Verify();
        EXPECT_EQ(Rows(all), saved);
        EXPECT_EQ(Chain(true), chain);
    }
    {
        TTestScript script;
        edit(script, QStringLiteral("110"));
        EXPECT_TRUE(EditSale(job));
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, Sales, CostPerHead, TotVal, MiscCosts FROM LS_MobStats WHERE Sales > 0 ORDER BY CostPerHead DESC, MobID")),
              (QStringList{QStringLiteral("%1|19|110|2090|190").arg(Ewes), QStringLiteral("%1|6|110|660|60").arg(Hoggets),
                           QStringLiteral("%1|11|80|880|110").arg(Ewes), QStringLiteral("%1|4|80|320|40").arg(Hoggets)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND Tally <> 0 ORDER BY MobID")), QStringList());
}

// The Tools menu's sale classes: "New Sales Class..." adds the class and a row carrying it for the head
// left; "Maintain Sales Classes..." opens the list, and a class deleted there leaves its rows without one.
TEST_F(SalesDetails, TheSaleClassesCommandsKeepTheRowsInStep)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Sales"), QStringLiteral("12/03/2024"));
        SelectionDriving::ClickMob(Ewes, Creek);
        SelectionDriving::ClickMob(Hoggets, Flat);
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
        auto* page = WizardForm ? dynamic_cast<TSalesDetFrm*>(WizardForm->CurrentForm.data()) : nullptr;
        ASSERT_NE(page, nullptr);
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("25"));
        Key(Qt::Key_Tab);
        page->NewRecs->CheckBrowseMode();
        script.ExpectForm(QStringLiteral("NewClassForm")).Do([](TForm& f) {
            auto* name = FindControl<TEdit>(&f, QStringLiteral("edName"));
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("Prime"));
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        page->NewConsumable->trigger();
        page->NewRecs->CheckBrowseMode();
        const int prime = Count(QStringLiteral("SELECT MAX(SalesClassID) FROM LS_SaleClasses WHERE className = 'Prime'"));
        ASSERT_GT(prime, 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Tally, SalesClassID FROM LSMobStatsWork ORDER BY AutoID"), QStringLiteral("TavWorkLocal")),
                  (QStringList{QStringLiteral("25|0"), QStringLiteral("15|%1").arg(prime)}))
            << "a row of the new class for the head left";
        script.ExpectForm(QStringLiteral("lsProduceConfig")).Do([](TForm& f) {
            auto* grid = FindControl<TDBGrid>(&f, QStringLiteral("grd3"));
            ASSERT_NE(grid, nullptr);
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                if (grid->CellText(row, QStringLiteral("className")) == QLatin1String("Prime"))
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(grid->model()->index(row, 0)).center());
            QTest::mouseClick(FindControl<TButton>(&f, QStringLiteral("btDel3")), Qt::LeftButton);
            ClickFormButton(f, QStringLiteral("btClose"));
        });
        script.ExpectMessage(QStringLiteral("Are you sure you wish to remove this Sales Class name")).Answer(mrYes);
        page->MaintainSalesClasses1->trigger();
        EXPECT_EQ(Rows(QStringLiteral("SELECT Tally, SalesClassID FROM LSMobStatsWork ORDER BY AutoID"), QStringLiteral("TavWorkLocal")),
                  (QStringList{QStringLiteral("25|0"), QStringLiteral("15|NULL")}))
            << "the deleted class taken off its row";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_FALSE(ShowLivestockWizard(day, 25));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT className FROM LS_SaleClasses")), QStringList());
}

// With notices in use the sale waits for its notice: Finish stays off, and says why, until the notice is
// saved from the page's button; the rows then carry its number and the notice the herd sold from.
TEST_F(SalesDetails, WithNoticesTheSaleWaitsForItsNotice)
{
    ProgramFlags.CattleStation = true;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Sales"), QStringLiteral("12/03/2024"));
        SelectionDriving::ClickMob(Ewes, Creek);
        SelectionDriving::ClickMob(Hoggets, Flat);
        Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
        auto* page = WizardForm ? dynamic_cast<TSalesDetFrm*>(WizardForm->CurrentForm.data()) : nullptr;
        ASSERT_NE(page, nullptr);
        auto* finish = FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"));
        ASSERT_TRUE(page->btnSAN->isVisible());
        EXPECT_EQ(page->TotalSold(), page->TotalHead()) << "every head on the groups' rows";
        EXPECT_FALSE(finish->isEnabled()) << "no notice yet";
        EXPECT_TRUE(page->TotCostHa->isVisible());
        SelectionDriving::SaveNoticeFrom(script, page->btnSAN);
        EXPECT_FALSE(page->TotCostHa->isVisible());
        ASSERT_TRUE(finish->isEnabled());
        Click(finish);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 25));
    script.Verify();
    const QStringList notice = Rows(QStringLiteral("SELECT SANID, JobNo, SANType, HerdIDFrom FROM QV_SAN"));
    ASSERT_EQ(notice.size(), 1);
    const QString sanID = notice[0].section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(notice[0].section(QLatin1Char('|'), 2), QStringLiteral("0|%1").arg(GetMobListField(Ewes, QStringLiteral("CatID"))));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT SANID FROM LS_MobStats WHERE Sales > 0")), QStringList{sanID});
    EXPECT_EQ(Count(QStringLiteral("SELECT SUM(Sales) FROM LS_MobStats WHERE Sales > 0")), 40);
}
