// The sales details page from the wizard, entered as the mob selection page leaves it (the mobs being
// sold in the work table lsMobSelections): rows typed in its grid, Finish only when the rows add up to
// the head sold, and each row split over the mobs of its sale group.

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
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <QTest>

using namespace GridDriving;

namespace {

// The mob selection page as it stands until it is built: a page that shows nothing and lets Next on.
class TSelectionStandIn : public TForm {
public:
    TSelectionStandIn() : TForm(nullptr, QStringLiteral("SelectionStandIn"))
    {
        new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
        DoCreate();
    }
};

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
        SetLivestockPageFactory(105, [](int) -> TForm* { return new TSelectionStandIn; });
        // The two mobs as the mob selection page leaves them: one sale group of 40 head.
        ExecuteWorkSQL(QStringLiteral("DELETE FROM lsMobSelections"));
        for (const auto& [auto_, mob, pdk, tally] : {std::tuple{1, int(Ewes), int(Creek), 30}, std::tuple{2, int(Hoggets), int(Flat), 10}})
            ExecuteWorkSQL(QStringLiteral("INSERT INTO lsMobSelections (ClientID, AutoID, LineNo, MobID, PdkID, SaleGroup, Tally, CurrentMobTally) VALUES (1, %1, "
                                          "%1, %2, %3, 'A', %4, %4)")
                               .arg(auto_)
                               .arg(mob)
                               .arg(pdk)
                               .arg(tally));
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        SetLivestockPageFactory(105, {});
        LivestockWriteRight = SavedRight;
        ProgramFlags.CattleStation = SavedCattle;
        LivestockFixture::TearDown();
    }
    std::function<bool()> SavedRight;
    bool SavedCattle = false;
};

} // namespace

// Rows of 25 and 15 for mobs of 30 and 10 sold in one group of 40, with $400 of costs: the first row
// gives 19 and 6, the last what each mob has left, 11 and 4; a share of 19 carries $190 of the costs.
TEST_F(SalesDetails, EachRowIsSplitOverTheMobsOfItsGroup)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Sales"), QStringLiteral("12/03/2024"));
        auto* finish = FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"));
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
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, Sales, CostPerHead, TotVal, MiscCosts FROM LS_MobStats WHERE ActivityID = 1160 AND Sales > 0 ORDER BY CostPerHead DESC, MobID")),
              (QStringList{QStringLiteral("%1|19|100|1900|190").arg(Ewes), QStringLiteral("%1|6|100|600|60").arg(Hoggets),
                           QStringLiteral("%1|11|80|880|110").arg(Ewes), QStringLiteral("%1|4|80|320|40").arg(Hoggets)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND Tally <> 0 ORDER BY MobID")), QStringList())
        << "every head sold left its paddock";
}
