// Companion users and synchronisation settings on the clients-and-budgets database built from the
// schema: adding refuses a taken name, names are bound, and the schedule keys are only touched when
// the exchange-service page is shown.

#include "Shared/Shell/PocketTAV.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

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
