// Companion users and synchronisation settings on the clients-and-budgets database built from the
// schema: adding refuses a taken name, names are bound, and the schedule keys are only touched when
// the exchange-service page is shown.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/PocketTAV.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"
#include "tests/Support/GridDriving.h"

#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using PocketTavTest = DatasetFixture;

QStringList Names(const QList<TPPUser>& users)
{
    QStringList names;
    for (const TPPUser& u : users)
        names << u.UserName;
    return names;
}

} // namespace

TEST_F(PocketTavTest, UsersAreAddedOnceAndRemovedByName)
{
    EditionFlags = TEditionFlags();
    EXPECT_TRUE(AddPocketTavUserNamed(QStringLiteral("O'Neill")));
    EXPECT_TRUE(AddPocketTavUserNamed(QStringLiteral("Ann")));
    EXPECT_FALSE(AddPocketTavUserNamed(QStringLiteral("  ")));
    EXPECT_FALSE(AddPocketTavUserNamed(QStringLiteral("Ann")));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("PocketTAV User \"Ann\" already exists")));
    const QList<TPPUser> users = LoadPocketTavUsers();
    EXPECT_EQ(Names(users), (QStringList{QStringLiteral("Ann"), QStringLiteral("O'Neill")}));
    EXPECT_TRUE(users[0].Active);
    EXPECT_NE(users[0].UserID, users[1].UserID);
    RemovePocketTavUser(users[1]);
    EXPECT_EQ(Names(LoadPocketTavUsers()), QStringList{QStringLiteral("Ann")});
}

TEST_F(PocketTavTest, SettingsKeepTheScheduleOnlyWhenAsked)
{
    struct Case { int type, minimum, maximum, step; };
    for (const Case c : {Case{1, 15, 720, 15}, Case{2, 1, 24, 1}, Case{3, 1, 7, 1}, Case{4, 1, 52, 1}, Case{5, 1, 12, 1}, Case{9, 15, 720, 15}}) {
        int minimum = 0, maximum = 0, step = 0;
        IntervalRange(c.type, minimum, maximum, step);
        EXPECT_EQ(QList<int>({minimum, maximum, step}), QList<int>({c.minimum, c.maximum, c.step})) << c.type;
    }
    TPocketTavSettings s;
    s.CroppingMonths = 6;
    s.AutoSync = true;
    s.IntervalType = 3;
    s.Interval = 2;
    SavePocketTavSettings(s, false);
    TPocketTavSettings read = LoadPocketTavSettings(true);
    EXPECT_EQ(read.CroppingMonths, 6);
    EXPECT_FALSE(read.AutoSync);
    EXPECT_EQ(read.Interval, 15);
    SavePocketTavSettings(s, true);
    read = LoadPocketTavSettings(true);
    EXPECT_TRUE(read.AutoSync);
    EXPECT_EQ(read.IntervalType, 3);
    EXPECT_EQ(read.Interval, 2);
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.AutoSync.IntervalType"), 7);
    EXPECT_EQ(LoadPocketTavSettings(true).IntervalType, 1);
}

// The add dialog offers OK once a name is typed, stays open on a name that is taken, and adds the
// user on a new one.
TEST_F(PocketTavTest, TheAddDialogAddsANewNameAndStaysOpenOnATakenOne)
{
    EditionFlags = TEditionFlags();
    ASSERT_TRUE(AddPocketTavUserNamed(QStringLiteral("Ann")));
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPPAddUser")).Do([](TForm& f) {
        auto& d = dynamic_cast<TfmPPAddUser&>(f);
        EXPECT_FALSE(d.cbUserName->Visible());
        EXPECT_FALSE(d.btOK->Enabled());
        SimulateTyping(d.edtUserName, QStringLiteral("  "));
        EXPECT_FALSE(d.btOK->Enabled()) << "blanks are no name";
        d.edtUserName->SetText(QStringLiteral("Ann"));
        EXPECT_TRUE(d.btOK->Enabled());
        ClickFormButton(f, "btOK");
        EXPECT_TRUE(f.isVisible()) << "a name that is taken keeps the dialog open";
        d.edtUserName->SetText(QStringLiteral("Bob"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QStringLiteral("PocketTAV User \"Ann\" already exists")).Answer(mrOk);
    EXPECT_TRUE(AddPocketTavUser());
    EXPECT_EQ(Names(LoadPocketTavUsers()), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
    script.ExpectForm(QStringLiteral("fmPPAddUser")).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(AddPocketTavUser());
}

namespace {

// The rows of the user "Ann" and their companion flag, as the database holds them.
const QString AnnRows = QStringLiteral("SELECT UserName, PPUser FROM CurrentUsers WHERE UserName = 'Ann' ORDER BY PPUser");

void ClickListItem(TListBox* list, int index)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(index).center());
}

void ClickTab(TPageControl* pages, int index)
{
    GridDriving::ClickTab(pages, index);
}

void TypeInto(QAbstractSpinBox* spin, const QString& text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Tab);
}

} // namespace

// The dialog of the main menu (without the exchange-service page) driven as a person does: a user
// added through the add dialog, a name taken twice refused with nothing written, Delete answered No
// keeps her and Yes removes her, the months stored by OK.
TEST_F(PocketTavTest, TheUtilitiesDialogAddsAndRemovesUsersAndStoresTheMonths)
{
    EditionFlags = TEditionFlags();
    auto addAnn = [](TTestScript& script) {
        script.ExpectForm(QStringLiteral("fmPPAddUser")).Do([](TForm& f) {
            auto& d = dynamic_cast<TfmPPAddUser&>(f);
            QTest::keyClicks(d.edtUserName, QStringLiteral(" Ann "));
            ClickFormButton(f, QStringLiteral("btOK"));
        });
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPocketTAV2Utilities")).Do([&](TForm& f) {
        auto& d = dynamic_cast<TfmPocketTAV2Utilities&>(f);
        EXPECT_FALSE(d.tsExchange->TabVisible()) << "no exchange page without option bit 0";
        EXPECT_FALSE(d.btDelete->Enabled()) << "nothing selected";
        {
            TTestScript inner;
            addAnn(inner);
            ClickFormButton(f, QStringLiteral("btAdd"));
            inner.Verify();
        }
        ASSERT_EQ(d.lbUsers->Count(), 1);
        EXPECT_EQ(d.lbUsers->Items().Strings(0), QStringLiteral("Ann"));
        {
            // A second "Ann": refused, the add dialog stays open until cancelled, nothing written.
            TTestScript inner;
            inner.ExpectForm(QStringLiteral("fmPPAddUser")).Do([](TForm& a) {
                QTest::keyClicks(dynamic_cast<TfmPPAddUser&>(a).edtUserName, QStringLiteral("Ann"));
                ClickFormButton(a, QStringLiteral("btOK"));
                EXPECT_TRUE(a.isVisible());
            }).Click(QStringLiteral("btCancel"));
            inner.ExpectMessage(QStringLiteral("PocketTAV User \"Ann\" already exists")).Answer(mrOk);
            ClickFormButton(f, QStringLiteral("btAdd"));
            inner.Verify();
        }
        EXPECT_EQ(Rows(AnnRows, ClientBudgetDatabaseName()), QStringList{QStringLiteral("Ann|1")});
        ClickListItem(d.lbUsers, 0);
        EXPECT_TRUE(d.btDelete->Enabled());
        for (const TModalResult answer : {mrNo, mrYes}) {
            TTestScript inner;
            inner.ExpectMessage(QStringLiteral("Are you sure you want to remove this PocketTAV User?")).Answer(answer);
            ClickFormButton(f, QStringLiteral("btDelete"));
            inner.Verify();
            EXPECT_EQ(d.lbUsers->Count(), answer == mrNo ? 1 : 0);
        }
        EXPECT_FALSE(d.btDelete->Enabled());
        ClickTab(d.pcMain, 1);
        TypeInto(d.seCropping, QStringLiteral("24"));
        TypeInto(d.seWeather, QStringLiteral("0"));
        TypeInto(d.seGPDiary, QStringLiteral("7"));
    }).Click(QStringLiteral("btOK"));
    ShowPocketTavUtilities(0);
    script.Verify();
    EXPECT_TRUE(Rows(AnnRows, ClientBudgetDatabaseName()).isEmpty());
    const TPocketTavSettings s = LoadPocketTavSettings(false);
    EXPECT_EQ(QList<int>({s.CroppingMonths, s.WeatherMonths, s.GPDiaryMonths}), QList<int>({24, 0, 7}));
}

// Cancel stores nothing, also after a page switch and a change.
TEST_F(PocketTavTest, CancelStoresNothing)
{
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.CroppingData.SyncMonths"), 6);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPocketTAV2Utilities")).Do([](TForm& f) {
        auto& d = dynamic_cast<TfmPocketTAV2Utilities&>(f);
        ClickTab(d.pcMain, 1);
        EXPECT_EQ(d.seCropping->Value(), 6);
        TypeInto(d.seCropping, QStringLiteral("12"));
    }).Click(QStringLiteral("btCancel"));
    ShowPocketTavUtilities(0);
    script.Verify();
    EXPECT_EQ(LoadPocketTavSettings(false).CroppingMonths, 6);
}

// With option bit 0 the exchange-service page shows; each interval type sets the interval's range and
// step and starts it at the minimum; OK stores the schedule.
TEST_F(PocketTavTest, TheExchangePageSetsTheIntervalByItsType)
{
    struct Case { const char* type; int minimum, maximum, step; };
    const Case cases[] = {{"Hour", 1, 24, 1}, {"Days", 1, 7, 1}, {"Weeks", 1, 52, 1}, {"Months", 1, 12, 1}, {"Minutes", 15, 720, 15}};
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPocketTAV2Utilities")).Do([&](TForm& f) {
        auto& d = dynamic_cast<TfmPocketTAV2Utilities&>(f);
        ASSERT_TRUE(d.tsExchange->TabVisible());
        ClickTab(d.pcMain, 2);
        EXPECT_FALSE(d.cbIntervalType->isEnabled()) << "no schedule stored";
        QTest::mouseClick(d.cbAutoSync, Qt::LeftButton, {}, QPoint(6, d.cbAutoSync->height() / 2));
        EXPECT_TRUE(d.cbIntervalType->isEnabled());
        for (const Case& c : cases) {
            d.cbIntervalType->UserSelect(d.cbIntervalType->Items().IndexOf(QString::fromLatin1(c.type)));
            EXPECT_EQ(QList<int>({d.seInterval->MinValue(), d.seInterval->MaxValue(), d.seInterval->Increment(), d.seInterval->Value()}),
                      QList<int>({c.minimum, c.maximum, c.step, c.minimum}))
                << c.type;
        }
        d.cbIntervalType->UserSelect(d.cbIntervalType->Items().IndexOf(QStringLiteral("Hour")));
        TypeInto(d.seInterval, QStringLiteral("6"));
    }).Click(QStringLiteral("btOK"));
    ShowPocketTavUtilities(1);
    script.Verify();
    const TPocketTavSettings s = LoadPocketTavSettings(true);
    EXPECT_TRUE(s.AutoSync);
    EXPECT_EQ(s.IntervalType, 2);
    EXPECT_EQ(s.Interval, 6);
}

// Removing a companion user by name takes only the companion row: a desktop user of that name stays.
// In the server editions a system user becomes a companion user and back, without a notice.
TEST_F(PocketTavTest, RemovingByNameKeepsADesktopUserAndServerUsersStay)
{
    const TEditionFlags edition = EditionFlags;
    const QString users = TavCBDBName;
    EditionFlags.SqlServerEdition = false;
    Exec(QStringLiteral("INSERT INTO CurrentUsers (UserID, UserName, PPUser, Active) VALUES (501, 'Ann', 0, True)"), users);
    TPPUser ann;
    ann.UserID = 501;
    ann.UserName = QStringLiteral("Ann");
    RemovePocketTavUser(ann);
    EXPECT_EQ(Rows(AnnRows, users), QStringList{QStringLiteral("Ann|0")});

    EditionFlags.SqlServerEdition = true;
    Dialogs.Shown.clear();
    EXPECT_TRUE(AddPocketTavUserNamed(QStringLiteral("Ann"), 501));
    EXPECT_EQ(Rows(AnnRows, users), QStringList{QStringLiteral("Ann|1")});
    RemovePocketTavUser(ann);
    EXPECT_EQ(Rows(AnnRows, users), QStringList{QStringLiteral("Ann|0")});
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('|')).toStdString();
    EditionFlags = edition;
}
