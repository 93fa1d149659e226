// What the livestock road shows on the way, from a fresh install through the forms: a mob started at 0
// holds no head in the yards, the diary shows the purchase's prices and names its activity, the
// purchase's mob dialog lists a mob once with where it stands, a line without a vendor shows none, the
// move's time reads am or pm, and a line of "Alter Mob Numbers" waiting for its mob judges no animals.

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/DeathsQAForm.h"
#include "src/Controls/CellGrid.h"
#include "tests/Livestock/Wizard/LivestockRoad.h"

#include <QRegularExpression>

namespace {

class RoadDetails : public LivestockRoad {};

} // namespace

// The mob dialog's "Start Number" typed 0: the mobs set-up shows 0, the mob stands in the yards with
// no head, and after the purchase its 200 head are all there is of it.
TEST_F(RoadDetails, AMobStartedAtNoneHasNoPhantomHeadInTheYards)
{
    WalkToThePurchase(QStringLiteral("0"));
    ASSERT_FALSE(HasFatalFailure());
    const int mob = Scalar(QStringLiteral("SELECT MobID FROM LS_MobsList WHERE NickName = 'Merino Ewes'")).toInt();
    QString startNumber;
    TTestScript script;
    script.ExpectForm(QStringLiteral("MobsFrm")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TMobsFrm&>(f);
        const int entry = FindMobInOutline(form.outMobs, mob);
        ASSERT_GT(entry, 0) << "the mob is listed under its category";
        GridDriving::Activate(form.outMobs);
        QTest::mouseClick(form.outMobs->viewport(), Qt::LeftButton, {}, form.outMobs->TextRect(entry).center());
        startNumber = form.lblNumStart->Caption();
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    MainWindow->RunCommand(QStringLiteral("mniLS_CatMobsClick"), nullptr);
    script.Verify();
    EXPECT_EQ(startNumber, QStringLiteral("0")) << "Start Number";
    EXPECT_EQ(Rows(QStringLiteral("SELECT NumStart FROM LS_MobsList WHERE MobID = %1").arg(mob)), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, Tally FROM LS_CurrentStkdPdks WHERE MobID = %1 AND Tally <> 0").arg(mob)), QStringList{QStringLiteral("Back Flat|200")})
        << "the yards hold none of the mob";
    EXPECT_EQ(Rows(QStringLiteral("SELECT Corrections, [Add] FROM LS_MobStats WHERE MobID = %1 AND ActivityID = 1154").arg(mob)), QStringList{QStringLiteral("0|0")});
}

// With "Show Costs and Income" ticked the purchase's row of the diary shows what was paid: $165 a head
// as bought, $167 a head with the $400 of miscellaneous costs shared over the 200, $33,400 in all; the
// activity column, headed "Activity", names the purchase.
TEST_F(RoadDetails, TheDiaryShowsThePurchasesPricesAndItsActivity)
{
    WalkToThePurchase();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Diary->ShowCosts1->Checked()) << "costs are shown as shipped";
    Diary->ShowDate(true, EncodeDate(2026, 3, 2));
    const QStringList headings = DiaryHeadings();
    ASSERT_EQ(headings.size(), 11);
    EXPECT_EQ(headings[5], QStringLiteral("Activity"));
    EXPECT_EQ(headings.mid(7), (QStringList{QStringLiteral("No."), QStringLiteral("Rate / Hd"), QStringLiteral("$ / Hd"), QStringLiteral("Total $")}));
    int purchase = -1;
    for (int r = 0; r < Diary->Rows.size(); ++r)
        if (Diary->Rows[r].Kind == 26)
            purchase = r + 1;
    ASSERT_GT(purchase, 0) << "the purchase has its row on 2 March 2026";
    const QStringList cells = DiaryRow(purchase);
    EXPECT_EQ(cells[4], QStringLiteral("Livestock Purchases"));
    EXPECT_EQ(cells.mid(6), (QStringList{QStringLiteral("200"), QStringLiteral("$165.00"), QStringLiteral("$167.00"), QStringLiteral("$33,400.00")}));
    EXPECT_EQ(cells[2], QStringLiteral("Back Flat (Hom)"));
}

// The purchase's mob dialog lists a mob once, with its head in all and where it stands: a mob started
// with 5 in the yards and bought 200 more into Back Flat is one entry of 205 in both. The purchase line
// without a vendor shows an empty "Purchased From".
TEST_F(RoadDetails, ThePurchasesMobDialogListsAMobOnceWithWhereItStands)
{
    WalkToThePurchase(QStringLiteral("5"));
    ASSERT_FALSE(HasFatalFailure());
    const QString code = MobCode();
    EXPECT_EQ(PurchaseMobEntries, QStringList{code + QStringLiteral(" : Merino Ewes  [5]  *Yards*")}) << "before the purchase";
    const int vendor = PurchaseGridHeadings.indexOf(QStringLiteral("Purchased From"));
    ASSERT_GE(vendor, 0) << PurchaseGridHeadings.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(PurchaseLineCells[vendor], QString()) << "no vendor chosen";
    PostPurchase();
    EXPECT_EQ(PurchaseMobEntries, QStringList{code + QStringLiteral(" : Merino Ewes  [205]  *Yards*, Back Flat")}) << "after the purchase";
}

// The first page of "Livestock Movements" shows the move's time on the twelve-hour clock with its am
// or pm; and "Alter Mob Numbers" with individual animals in use shows nothing under "IAR Details" on
// its first line until a mob is chosen.
TEST_F(RoadDetails, TheMovesTimeAndAnEmptyNumberChangeLine)
{
    WalkToThePurchase();
    ASSERT_FALSE(HasFatalFailure());
    ProgramOptions.IndividualAnimalsInUse = true;
    QString time, animals, animalsHeading;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        auto* list = FindControl<TListBox>(&wizard, QStringLiteral("lbActivity"));
        const int index = list->Items().IndexOf(QStringLiteral("Livestock Movements"));
        ASSERT_GE(index, 0);
        GridDriving::Activate(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ItemRect(index).center());
        auto* picker = FindControl<TDateTimePicker>(&wizard, QStringLiteral("TheTime"));
        ASSERT_TRUE(picker->isVisibleTo(&wizard)) << "a move has a time";
        time = picker->Text();
        WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("03/03/2026"));
        auto* page = dynamic_cast<TDeathsQAForm*>(WizardForm->CurrentForm.data());
        ASSERT_NE(page, nullptr) << "the page of many mobs";
        for (int c = 0; c < page->Selections->VisibleColumnCount(); ++c)
            if (page->Selections->VisibleColumn(c)->FieldName() == QLatin1String("IAREntered"))
                animalsHeading = page->Selections->VisibleColumn(c)->Title();
        animals = page->Selections->CellText(0, QStringLiteral("IAREntered"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    Diary->Add->Click();
    script.Verify();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d (AM|PM)$")).match(time).hasMatch()) << time.toStdString();
    EXPECT_EQ(animalsHeading, QStringLiteral("IAR~Details")) << "the column is shown";
    EXPECT_EQ(animals, QString()) << "a line without its mob";
}
