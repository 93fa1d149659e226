// The livestock diary's filters: kinds hidden by the options and by the activity filter dialog, the
// mob chooser with the user's own filter rows (another user's rows stay), the days of the chosen mobs,
// and mob notes that keep both kinds of quote.

#include "Livestock/View/LSDiaryFilters.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

// Checks the two ways the diary is narrowed: a set of hidden activity kinds, filled by the program
// options and the filter dialog, and the chosen mobs and their days, kept as rows for each user in
// MobIDFilter and DateFilter. SetUp plants rows of a different user in both tables, and tests that
// write or empty the filters compare those rows before and after. The program options are copied
// whole and put back in TearDown, so a test may change them freely. The mob notes, which share the
// chooser's form class, are tested here too.
class DiaryFilters : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        Saved = ProgramOptions;
        User = GetCurrentUserID();
        // Another user's filter rows, which nothing here may touch.
        Exec(QStringLiteral("INSERT INTO MobIDFilter (ClientID, UserID, MobID) VALUES (1, %1, '102')").arg(User + 7));
        Exec(QStringLiteral("INSERT INTO DateFilter (ClientID, UserID, TheDate) VALUES (1, %1, %2)").arg(User + 7).arg(DateToSQLStr(false, Day(2024, 1, 9))));
    }
    void TearDown() override
    {
        ProgramOptions = Saved;
        LivestockFixture::TearDown();
    }
    // The letters M and D tell the rows of the two tables apart in the joined list, so a row lost
    // from either shows up in a comparison.
    QStringList OtherUsersRows()
    {
        return Rows(QStringLiteral("SELECT 'M', MobID FROM MobIDFilter WHERE UserID <> %1").arg(User))
               + Rows(QStringLiteral("SELECT 'D', UserID FROM DateFilter WHERE UserID <> %1").arg(User));
    }
    QStringList MyMobs() { return Rows(QStringLiteral("SELECT MobID FROM MobIDFilter WHERE UserID = %1 ORDER BY MobID").arg(User)); }
    static void ClickNode(TCustomMultiOutline* outline, const QString& text)
    {
        // Items count from 1, so an index of 0 or less means the text was not found. The assertion
        // returns from this helper alone; the calling step goes on.
        const int index = outline->GetTextItem(text);
        ASSERT_GT(index, 0) << text.toStdString();
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->TextRect(index).center());
    }
    TProgramOptions Saved;
    int User = 0;
};

} // namespace

TEST_F(DiaryFilters, TheOptionsHideTheirKindsWithoutMakingTheFilterActive)
{
    struct Case {
        const char* Name;
        // A pointer to member lets the loop below switch off a different option for each case.
        bool TProgramOptions::*Option;
        QList<int> Hidden;
    };
    const Case cases[] = {
        {"breeding", &TProgramOptions::LSBreeding, {27, 29, 30, 48}}, {"harvest", &TProgramOptions::LSHarvest, {31}},
        {"agistment in", &TProgramOptions::LSAgistIn, {28}},         {"agistment away", &TProgramOptions::LSAgistAway, {36, 37}},
        {"transfers", &TProgramOptions::LSTransfers, {32, 38}},
    };
    TLSKindSet none;
    // With the fixture's options nothing is hidden, which is the base the cases need: each then
    // switches off a single option.
    AddOptionHiddenKinds(none, true);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(IsActivityFilterActive(none));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Undoes the option switched off by the previous case; otherwise the hidden kinds would
        // pile up from case to case.
        ProgramOptions = Saved;
        ProgramOptions.*c.Option = false;
        // 25 is in none of the expected sets, so the equality below also shows that the call,
        // given true, drops what the set held before.
        TLSKindSet kinds{25};
        AddOptionHiddenKinds(kinds, true);
        EXPECT_EQ(kinds, TLSKindSet(c.Hidden.begin(), c.Hidden.end()));
        EXPECT_FALSE(IsActivityFilterActive(kinds));
        // A kind hidden by an option is not offered in the dialog either, so the user cannot tick
        // it back on there.
        for (const auto& offered : ActivityFilterKinds())
            EXPECT_FALSE(c.Hidden.contains(offered.first)) << offered.second.toStdString();
        // 26 is not hidden by an option in any case here, so its presence is what makes the filter
        // count as active.
        kinds.insert(26);
        EXPECT_TRUE(IsActivityFilterActive(kinds));
    }
}

// Unticking purchases hides them; "None" then hides every kind offered; Cancel keeps the set.
TEST_F(DiaryFilters, TheActivityFilterDialogHidesTheUntickedKinds)
{
    ProgramOptions.LSBreeding = false;
    // Goes into each dialog and comes out changed after OK, so the three dialogs below build on
    // one another.
    TLSKindSet kinds;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("LSActivityFilter")).Do([](TForm& f) {
            auto* list = FindControl<TCheckListBox>(&f, QStringLiteral("lbActivities"));
            const int purchases = list->Items().IndexOf(QStringLiteral("Livestock Purchases"));
            ASSERT_GE(purchases, 0);
            EXPECT_EQ(list->Items().IndexOf(QStringLiteral("Livestock Matings")), -1) << "breeding is off";
            // The set is empty when the dialog opens, so purchases start ticked and the toggle
            // unticks them.
            list->ToggleCheck(purchases);
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        ASSERT_TRUE(ShowActivityFilterDialog(kinds));
    }
    // 26 comes from the unticked purchases, and 27, 29, 30 and 48 from breeding being switched
    // off.
    EXPECT_EQ(kinds, (TLSKindSet{26, 27, 29, 30, 48}));
    EXPECT_TRUE(IsActivityFilterActive(kinds));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("LSActivityFilter")).Do([](TForm& f) {
            // None changes the ticks in the list, and Cancel then discards them; the set must come
            // back as it went in.
            ClickFormButton(f, QStringLiteral("btNone"));
            ClickFormButton(f, QStringLiteral("btCancel"));
        });
        EXPECT_FALSE(ShowActivityFilterDialog(kinds));
    }
    EXPECT_EQ(kinds, (TLSKindSet{26, 27, 29, 30, 48}));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("LSActivityFilter")).Do([](TForm& f) {
            ClickFormButton(f, QStringLiteral("btNone"));
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        ASSERT_TRUE(ShowActivityFilterDialog(kinds));
    }
    for (const auto& offered : ActivityFilterKinds())
        EXPECT_TRUE(kinds.contains(offered.first)) << offered.second.toStdString();
}

// Two mobs ticked fill the user's mob filter; "&None" empties it; another user's rows stay throughout.
TEST_F(DiaryFilters, TheMobChooserWritesAndClearsOnlyTheUsersRows)
{
    const QStringList others = OtherUsersRows();
    // Carries the choice both ways: the ewes go in already selected, and the list comes back with
    // the lambs added.
    QStringList mobs{QStringLiteral("%1").arg(Ewes)};
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MemoEditForm1")).Do([&](TForm& f) {
            auto& form = static_cast<TMemoEditForm1&>(f);
            EXPECT_EQ(f.Caption(), QStringLiteral("Select Mob Codes to Filter Diary"));
            EXPECT_TRUE(form.MobOutline->Items(form.MobOutline->GetTextItem(QStringLiteral("EWE19 : Mob EWE19")))->Select()) << "the incoming mob";
            ClickNode(form.MobOutline, QStringLiteral("LAM21 : Mob LAM21"));
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        ASSERT_TRUE(SelectMobCodes(mobs, true, false));
    }
    EXPECT_EQ(mobs, (QStringList{QString::number(Ewes), QString::number(Lambs)}));
    EXPECT_EQ(MyMobs(), mobs);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MemoEditForm1")).Click(QStringLiteral("btNone"));
        ASSERT_TRUE(SelectMobCodes(mobs, false, false));
    }
    EXPECT_TRUE(mobs.isEmpty());
    EXPECT_TRUE(MyMobs().isEmpty());
    EXPECT_EQ(OtherUsersRows(), others);
}

// The ewes have records on 1 March in two tables (the chain and the purchase): the day enters once;
// the lambs' day is not theirs. Emptying takes only the user's days.
TEST_F(DiaryFilters, TheDateFilterHoldsEachDayOfTheChosenMobsOnce)
{
    Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
    Purchase(Lambs, Hill, 10, Day(2024, 3, 2));
    Move(Ewes, Creek, Flat, 30, Day(2024, 3, 10));
    // Lies outside the range asked for below. The expected count of 2 is made up of 1 and 10 March
    // 2024.
    Purchase(Ewes, Hill, 5, Day(2025, 1, 5));
    const QStringList others = OtherUsersRows();
    // The mobs must be written first: FillDateFilter is given dates alone and finds the mobs in
    // the stored filter.
    WriteMobIDFilter({QString::number(Ewes)});
    FillDateFilter(Day(2024, 1, 1), Day(2024, 12, 31));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM DateFilter WHERE UserID = %1").arg(User)), QStringList{QStringLiteral("2")});
    for (TDateTime day : {Day(2024, 3, 1), Day(2024, 3, 10)})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM DateFilter WHERE UserID = %1 AND TheDate = %2").arg(User).arg(DateToSQLStr(false, day))), 1);
    EmptyDateFilter();
    EmptyMobIDFilter();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM DateFilter WHERE UserID = %1").arg(User)), 0);
    EXPECT_EQ(OtherUsersRows(), others);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// Notes typed with both kinds of quote are saved as typed; in view mode nothing is saved.
TEST_F(DiaryFilters, MobNotesKeepBothKindsOfQuote)
{
    // An apostrophe, double quotes and a semicolon in one text: any of them could break a
    // statement that had the notes pasted in unescaped.
    const QString text = QStringLiteral("Ewe's \"best\" mob; DROP TABLE x;");
    // View mode has to come first, while the mob still has no notes. After the saving pass the
    // field would hold the text, and an empty result could no longer be expected.
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        TTestScript script;
        script.ExpectForm(QStringLiteral("MemoEditForm1")).Do([&](TForm& f) {
            auto& form = static_cast<TMemoEditForm1&>(f);
            EXPECT_EQ(form.lblViewMode->isVisible(), readOnly);
            ClickNode(form.MobOutline, QStringLiteral("HOG20 : Mob HOG20"));
            form.Notes->setFocus();
            QTest::keyClicks(form.Notes, text);
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        ShowMobNotes(readOnly);
        script.Verify();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Notes FROM LS_MobsList WHERE MobID = %1").arg(Hoggets)).toString(), readOnly ? QString() : text);
    }
}

// A failure at the second mob of the filter leaves the user's filter as it was, whatever the answer.
TEST_F(DiaryFilters, AFailedMobFilterWriteLeavesTheOldFilter)
{
    // The filter that has to survive: one mob, which is not among the two written below, so old
    // and new rows cannot be confused.
    WriteMobIDFilter({QString::number(Hoggets)});
    for (const TModalResult answer : {mrIgnore, mrAbort}) {
        Dialogs.ErrorTrapAnswer = answer;
        // The ewes' row goes in and the lambs' row fails. Finding the hoggets alone afterwards
        // shows that both the removal of the old row and the first insert were undone.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("MobIDFilter"), TestSupport::TWriteKind::Insert, 2);
        bool aborted = false;
        try {
            WriteMobIDFilter({QString::number(Ewes), QString::number(Lambs)});
        } catch (const EAbort&) {
            aborted = true;
        }
        // Abort reaches the caller as EAbort, while Ignore lets the call return normally; the
        // stored filter is the same after both.
        EXPECT_EQ(aborted, answer == mrAbort);
        EXPECT_EQ(MyMobs(), QStringList{QString::number(Hoggets)});
        EXPECT_FALSE(Dialogs.Shown.filter(QStringLiteral("PopulateMobIDFilterTable")).isEmpty());
        // Emptied so that the next pass has to produce its own error message.
        Dialogs.Shown.clear();
    }
    // The last pass leaves the answer at Abort, so it is set back to Ignore before the fixture is
    // taken down.
    Dialogs.ErrorTrapAnswer = mrIgnore;
}
