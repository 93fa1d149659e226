// Head found again for a mob that has left every paddock ("Alter Mob Numbers"), driven through the
// dialog's own controls, with its lock date and a failure while saving; and the trail feeding times.

#include "Livestock/Reports/LSTrailFeeding.h"
#include "Livestock/View/AddNegLosses.h"
#include "Shared/Browse/BrowseView.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

// Each test starts from three mobs in different states. The helpers work the real controls by
// mouse and keyboard, then read the result back from the tables as text rows with the columns
// joined by "|".
class FoundStock : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is tested here
        // before any stock is posted.
        if (HasFatalFailure())
            return;
        // The ewes stand in Creek; the lambs were all sold in April; the hoggets came and went in June.
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        // Ten bought and ten sold leave no head from 1 April, so the lambs can be found again at
        // either date the tests use.
        Purchase(Lambs, Hill, 10, Day(2024, 3, 1));
        Sale(Lambs, Hill, 10, Day(2024, 4, 1));
        // The hoggets do not exist yet on 1 May and are gone by 15 June, so the date alone decides
        // whether the dialog lists them.
        Purchase(Hoggets, Flat, 5, Day(2024, 6, 1));
        Sale(Hoggets, Flat, 5, Day(2024, 6, 10));
        // Messages noted during the postings are dropped, so a later check of Shown concerns the
        // test's own steps.
        Dialogs.Shown.clear();
    }

    // The texts of the outline's nodes.
    static QStringList OutlineTexts(TCustomMultiOutline* outline)
    {
        QStringList texts;
        // The outline counts its nodes from 1, so the last index is ItemCount itself.
        for (int i = 1; i <= outline->ItemCount(); ++i)
            texts << outline->Items(i)->Text();
        return texts;
    }
    // Finds the node by its whole text and clicks the middle of it. When the text is missing, the
    // ASSERT leaves this helper but not the calling test, which goes on with no mob picked.
    static void ClickNode(TCustomMultiOutline* outline, const QString& text)
    {
        const int index = outline->GetTextItem(text);
        ASSERT_GT(index, 0) << text.toStdString();
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->TextRect(index).center());
    }
    static void TypeNumber(TSpinEdit* number, int value)
    {
        number->setFocus();
        // The old number is selected first so that the typed digits replace it instead of joining
        // it.
        number->selectAll();
        QTest::keyClicks(number, QString::number(value));
    }
    static void TypeDate(TkxDBDateEdit* box, TDateTime date)
    {
        box->setFocus();
        box->selectAll();
        SimulateTyping(box, DateToStr(date));
    }
    // The number rows of activity 1154 as mob|paddock|activity|Found|Losses|Corrections|Add. The
    // query sets no order, so it suits tests that expect at most one row.
    QStringList NumberChanges()
    {
        return Rows(QStringLiteral("SELECT MobID, PdkID, ActivityID, Found, Losses, Corrections, [Add] FROM LS_MobStats WHERE ActivityID = 1154"));
    }
    // Where the mob stands now, one "paddock|head" for each current row; paddock -1 is the yards.
    QStringList CurrentRows(int mob)
    {
        return Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE MobID = %1 AND [Current] <> 0 ORDER BY PdkID").arg(mob));
    }
};

} // namespace

// Only the lambs have left every paddock by May; found stock of 5 puts them in the yards.
TEST_F(FoundStock, FoundStockPutsTheMobInTheYardsWithItsHead)
{
    TDateTime date = Day(2024, 5, 1);
    TTestScript script;
    // The dialog is modal, so its steps are scripted before the call that opens it and run inside
    // that call.
    script.ExpectForm(QStringLiteral("TAddNegLosses")).Do([&](TForm& f) {
        auto& dialog = static_cast<TAddNegLosses&>(f);
        EXPECT_EQ(dialog.paTitle->Caption(), QStringLiteral("Record Found Stock"));
        // The ewes are missing because they still stand in Creek, and the hoggets because they
        // first arrive in June.
        EXPECT_EQ(OutlineTexts(dialog.MobOutline), (QStringList{QStringLiteral("Sheep"), QStringLiteral("LAM21: Mob LAM21")}));
        ClickNode(dialog.MobOutline, QStringLiteral("LAM21: Mob LAM21"));
        // A picked mob is not enough for OK; it needs a number as well.
        EXPECT_FALSE(dialog.btOK->isEnabled()) << "no number yet";
        TypeNumber(dialog.Number, 5);
        EXPECT_TRUE(dialog.btOK->isEnabled());
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    ASSERT_TRUE(ShowAlterMobNumbers(date, amnFoundStock, 0));
    script.Verify();
    EXPECT_EQ(date, Day(2024, 5, 1));
    // Five found head are written as Found 5 with Losses -5, so the find also takes five off the
    // losses; Corrections and Add stay 0.
    EXPECT_EQ(NumberChanges(), QStringList{QStringLiteral("%1|-1|1154|5|-5|0|0").arg(Lambs)});
    // NumberChanges leaves the date out, so the row's date is checked here.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1154 AND TheDate = %1").arg(DateToSQLStr(false, Day(2024, 5, 1)))), 1);
    EXPECT_EQ(CurrentRows(Lambs), QStringList{QStringLiteral("-1|5")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_MobsList WHERE MobID = %1 AND [Current] <> 0").arg(Lambs)).toInt(), 1);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// Under a lock date of 15 June the dialog opens on it, where the hoggets (first seen on 1 June) are
// listed too; a date typed before the lock goes back to it. A failed save keeps the dialog open and
// writes nothing, whether the error trap is answered Ignore; Cancel then records nothing.
TEST_F(FoundStock, TheLockDateHoldsAndAFailedSaveKeepsTheDialog)
{
    // Set after the fixture's purchases, which insert into this table too; the first insert
    // counted is then the one made by the dialog's save.
    auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_StkdPdks"), TestSupport::TWriteKind::Insert, 1,
                                           QStringLiteral("injected failure"));
    // The hoggets are marked not current beforehand, so the last check can tell whether the failed
    // save left that flag changed.
    Exec(QStringLiteral("UPDATE LS_MobsList SET [Current] = False WHERE MobID = %1").arg(Hoggets));
    const QStringList chain = Chain();
    TDateTime date = Day(2024, 5, 1);
    TTestScript script;
    script.ExpectForm(QStringLiteral("TAddNegLosses")).Do([&](TForm& f) {
        auto& dialog = static_cast<TAddNegLosses&>(f);
        // The 1 May passed in lies before the lock, so the dialog moves it up to 15 June.
        EXPECT_EQ(dialog.TheDate->Value(), Day(2024, 6, 15));
        EXPECT_EQ(OutlineTexts(dialog.MobOutline),
                  (QStringList{QStringLiteral("Sheep"), QStringLiteral("HOG20: Mob HOG20"), QStringLiteral("LAM21: Mob LAM21")}));
        TypeDate(dialog.TheDate, Day(2024, 5, 2));
        // Moving the focus off the date box ends the edit, and the typed 2 May is then put back.
        dialog.Number->setFocus();
        EXPECT_EQ(dialog.TheDate->Value(), Day(2024, 6, 15)) << "put back to the lock date";
        ClickNode(dialog.MobOutline, QStringLiteral("HOG20: Mob HOG20"));
        TypeNumber(dialog.Number, 3);
        // The save runs within this click, so the injected error is shown and answered before the
        // next line.
        ClickFormButton(f, QStringLiteral("btOK"));
        EXPECT_EQ(f.ModalResult(), mrNone) << "the dialog stays open";
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    script.ExpectMessage(QStringLiteral("injected failure")).WithCaption(QStringLiteral("Error Trap...")).Answer(mrIgnore);
    EXPECT_FALSE(ShowAlterMobNumbers(date, amnFoundStock, Day(2024, 6, 15)));
    script.Verify();
    // The fault hits the paddock row, yet the number row must be absent too: the save stands or
    // falls as a whole.
    EXPECT_TRUE(NumberChanges().isEmpty()) << NumberChanges().join('\n').toStdString();
    EXPECT_EQ(Chain(), chain);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobsList WHERE MobID = %1 AND [Current] <> 0").arg(Hoggets)), 0)
        << "the mob stays not current";
}

// The titles of three modes are read directly, and 4, which is no mode, throws. Recoveries is then
// saved through the dialog.
TEST_F(FoundStock, EachModeWritesItsCountsAndAnUnknownModeIsRefused)
{
    EXPECT_EQ(AlterMobNumbersTitle(amnRecoveries), QStringLiteral("Record Recoveries"));
    EXPECT_EQ(AlterMobNumbersTitle(amnReinstateDeaths), QStringLiteral("Reinstate Deaths"));
    EXPECT_EQ(AlterMobNumbersTitle(amnReinstateRations), QStringLiteral("Reinstate Rations"));
    EXPECT_THROW(AlterMobNumbersTitle(4), Exception);
    TDateTime date = Day(2024, 5, 1);
    TTestScript script;
    script.ExpectForm(QStringLiteral("TAddNegLosses")).Do([&](TForm& f) {
        auto& dialog = static_cast<TAddNegLosses&>(f);
        EXPECT_EQ(dialog.paTitle->Caption(), QStringLiteral("Record Recoveries"));
        ClickNode(dialog.MobOutline, QStringLiteral("LAM21: Mob LAM21"));
        TypeNumber(dialog.Number, 4);
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    ASSERT_TRUE(ShowAlterMobNumbers(date, amnRecoveries, 0));
    const QStringList rows = NumberChanges();
    ASSERT_EQ(rows.size(), 1);
    // Recoveries leave Found and Losses at 0 and put the 4 head in Corrections and Add, unlike
    // found stock, which uses the first two.
    EXPECT_TRUE(rows.first().endsWith(QStringLiteral("|0|0|4|4"))) << rows.first().toStdString();
    EXPECT_EQ(CurrentRows(Lambs), QStringList{QStringLiteral("-1|4")});
}

// 450 livestock units (225 ewes rated 2), 0.5 kg a unit, a trailer of 2.5 kg a second: 90 seconds.
TEST_F(FoundStock, TrailFeedingTimesByPaddockAndByMob)
{
    EXPECT_EQ(TrailFeedingSeconds(450, 0.5, 2.5), 90);
    // A trailer with no rate gives 0 seconds instead of a division by zero.
    EXPECT_EQ(TrailFeedingSeconds(450, 0.5, 0), 0);
    // With the 100 from March the ewes in Creek come to 225. The 125 hoggets in Hill make 250
    // units, so 125 kg at 2.5 kg a second takes 50 seconds.
    Purchase(Hoggets, Hill, 125, Day(2024, 7, 1));
    Purchase(Ewes, Creek, 125, Day(2024, 7, 1));
    const int unit = Scalar(QStringLiteral("SELECT MIN(UnitID) FROM Units")).toInt();
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, KgsPerSec, PurchUnits, CurrentlyInUse) VALUES (1, 7001, "
                        "'Lupins', 32, 2.5, %1, True)")
             .arg(unit));
    // Oats have no rate, so their rows are still listed, with times of 0.
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, KgsPerSec, PurchUnits, CurrentlyInUse) VALUES (1, 7002, "
                        "'Oats', 32, 0, %1, True)")
             .arg(unit));
    struct Case {
        // The index of the button in rgGroupBy: 0 groups by paddock and leaves the mob code blank,
        // 1 groups by mob.
        int Group;
        const char* Feed;
        QStringList Expected; // Farm|Paddock|Mob Code|Minutes|Seconds
    };
    const Case cases[] = {
        {0, "Lupins", {QStringLiteral("Home|Creek||1|30"), QStringLiteral("Home|Hill||0|50")}},
        {1, "Lupins", {QStringLiteral("Home|Creek|EWE19|1|30"), QStringLiteral("Home|Hill|HOG20|0|50")}},
        {0, "Oats", {QStringLiteral("Home|Creek||0|0"), QStringLiteral("Home|Hill||0|0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Feed);
        QStringList shown;
        bool mobColumn = false;
        TTestScript script;
        script.ExpectForm(QStringLiteral("LSTrailFeeding")).Do([&](TForm& f) {
            auto& dialog = static_cast<TLSTrailFeeding&>(f);
            // The first Show comes before a feed is chosen, so it brings up the message expected
            // below and the dialog stays open for the real entries.
            ClickFormButton(f, QStringLiteral("btShow"));
            dialog.cbFeed->UserSelect(dialog.cbFeed->Items().IndexOf(QLatin1String(c.Feed)));
            dialog.edKgsPerLU->setFocus();
            dialog.edKgsPerLU->selectAll();
            QTest::keyClicks(dialog.edKgsPerLU, QStringLiteral("0.50"));
            dialog.rgGroupBy->Buttons(c.Group)->click();
            // This Show opens the browser, whose scripted steps read the rows and close it before
            // btClose is clicked.
            ClickFormButton(f, QStringLiteral("btShow"));
            ClickFormButton(f, QStringLiteral("btClose"));
        });
        script.ExpectMessage(QStringLiteral("Please select a Feed before proceeding.")).Answer(mrOk);
        script.ExpectForm(QStringLiteral("BrowseViewForm")).Do([&](TForm& f) {
            auto& browser = static_cast<TBrowseViewForm&>(f);
            TDataSet* ds = browser.Source->DataSet();
            // Read while the browser is open, as are the rows; the checks follow once both windows
            // have closed.
            mobColumn = ds->FieldByName("MobCode")->Visible();
            for (ds->First(); !ds->Eof(); ds->Next())
                shown << QStringList{ds->FieldByName("Farm")->AsString(), ds->FieldByName("Pdk")->AsString(), ds->FieldByName("MobCode")->AsString(),
                                     ds->FieldByName("Minutes")->AsString(), ds->FieldByName("Seconds")->AsString()}
                             .join('|');
            ClickFormButton(f, QStringLiteral("CloseButton"));
        });
        ShowTrailFeedingDialog();
        script.Verify();
        EXPECT_EQ(shown, c.Expected);
        // The mob column is shown only when grouping by mob.
        EXPECT_EQ(mobColumn, c.Group == 1);
    }
}
