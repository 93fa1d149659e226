// Bee hive configurations through their real list window: names unique without regard to case, an
// edit that changes no name writing nothing, and a delete that takes the configuration out of the
// records naming it only when confirmed.

#include "Setup/BeeHiveConfig.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Both tests that open the list window run against the same two configurations, keys 1 and 2,
// stored under client 0 although the current client is 1. SetUp clears the command line and works
// out the user's rights again, so what a previous test set does not hide buttons here.
class BeeHives : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        SetCommandLineParams({});
        UpdateUserIsAdmin();
        RegisterTables({"BeeHiveConfig", "SeedRecs"});
        Exec("INSERT INTO BeeHiveConfig (ClientID, HiveConfigID, HiveConfig, IsCurrent) VALUES (0, 1, 'Double Box', -1)");
        Exec("INSERT INTO BeeHiveConfig (ClientID, HiveConfigID, HiveConfig, IsCurrent) VALUES (0, 2, 'Single Box', -1)");
    }
    // Answers the name dialog with the name and the tick.
    static std::function<void(TForm&)> Name(const QString& name, bool ticked)
    {
        // The name is captured by value because the dialog opens long after this function has
        // returned. Each answer also checks that the tick box starts ticked, for a new
        // configuration and for an edited one.
        return [name, ticked](TForm& f) {
            auto& input = dynamic_cast<TInputForm&>(f);
            EXPECT_TRUE(input.cbx->Checked()) << "ticked at the start";
            EXPECT_EQ(input.cbx->Caption(), QStringLiteral("Include in current Pick Lists?"));
            input.edInput->SetText(name);
            input.cbx->SetChecked(ticked);
        };
    }
    // Finds by key, not by name, so it still works after a rename. A failed ASSERT leaves only
    // this helper, so the calling step carries on.
    static void Select(TForm& f, int id) { ASSERT_TRUE(dynamic_cast<TBeeHiveConfigForm&>(f).Hives->Locate("HiveConfigID", id)); }
    // Gives one text per row with the fields joined by a bar, sorted by name; a current Double Box
    // reads "Double Box|Yes|0".
    QStringList Stored() { return Rows("SELECT HiveConfig, IIf(IsCurrent, 'Yes', 'No'), ClientID FROM BeeHiveConfig ORDER BY HiveConfig"); }
};

} // namespace

TEST_F(BeeHives, NamesAreUniqueAndOnlyANewNameIsWritten)
{
    TTestScript script;
    // The whole dialogue is queued before the window opens. Each of the five button clicks below
    // takes the next InputForm answer, so the clicks and the answers must stay in the same order.
    script.ExpectForm("BeeHiveConfigForm").Do([](TForm& f) {
        ClickFormButton(f, "btnAdd");  // double box: refused
        ClickFormButton(f, "btnAdd");  // Nucleus, not current
        Select(f, 2);
        ClickFormButton(f, "btnEdit");  // SINGLE BOX unticked: the same name, nothing written
        Select(f, 2);
        ClickFormButton(f, "btnEdit");  // Double Box: refused
        Select(f, 2);
        ClickFormButton(f, "btnEdit");  // Eight Frame, unticked
    }).Click("btnClose");
    script.ExpectForm("InputForm").Do(Name("double box", true)).Click("OK");
    script.ExpectMessage("Bee Hive Configuration \"double box\" already exists\n\nPlease specify another Bee Hive Configuration before proceeding.")
        .Answer(mrOk);
    script.ExpectForm("InputForm").Do(Name("Nucleus", false)).Click("OK");
    // The final rows cannot show this step, since the last edit overwrites both name and tick of
    // record 2. The two later edits of that record do expect the box to open ticked again.
    script.ExpectForm("InputForm").Do(Name("SINGLE BOX", false)).Click("OK");
    script.ExpectForm("InputForm").Do(Name("Double Box", true)).Click("OK");
    // A part of the message is enough: the second sentence, spelled out for the first refusal, is
    // left out here.
    script.ExpectMessage("Bee Hive Configuration \"Double Box\" already exists").Answer(mrOk);
    script.ExpectForm("InputForm").Do(Name("Eight Frame", false)).Click("OK");
    ShowBeeHiveConfigurations();
    EXPECT_EQ(Stored(), (QStringList{"Double Box|Yes|0", "Eight Frame|No|0", "Nucleus|No|0"}));
    // A new configuration gets a key above the two that SetUp inserted.
    EXPECT_GT(Scalar("SELECT HiveConfigID FROM BeeHiveConfig WHERE HiveConfig = 'Nucleus'").toInt(), 2);
}

TEST_F(BeeHives, DeleteTellsTheRecordsAndChangesNothingUnlessConfirmed)
{
    // Three records name hive 1, the one deleted, and job 4 names hive 2 to show that other
    // records keep their configuration.
    for (int job : {1, 2, 3})
        Exec(QStringLiteral("INSERT INTO SeedRecs (ClientID, JobNo, HiveConfigID) VALUES (1, %1, 1)").arg(job));
    Exec("INSERT INTO SeedRecs (ClientID, JobNo, HiveConfigID) VALUES (1, 4, 2)");
    const QString seeds = QStringLiteral("SELECT JobNo, HiveConfigID FROM SeedRecs ORDER BY JobNo");
    struct Case {
        TModalResult answer;
        QStringList hives, records;
    };
    const Case cases[] = {
        {mrNo, {"Double Box|Yes|0", "Single Box|Yes|0"}, {"1|1", "2|1", "3|1", "4|2"}},
        {mrYes, {"Single Box|Yes|0"}, {"1|NULL", "2|NULL", "3|NULL", "4|2"}},
    };
    // The refused delete must run first: it leaves every row as it was, so the confirmed one
    // starts from the same data.
    for (const Case& c : cases) {
        TTestScript script;
        script.ExpectForm("BeeHiveConfigForm").Do([](TForm& f) {
            Select(f, 1);
            ClickFormButton(f, "btnDelete");
        }).Click("btnClose");
        // The 3 is the count of jobs 1 to 3; job 4 is not counted.
        script.ExpectMessage("is \n\n1\n\n3 associated records will also be updated to reflect this change.\n\nDo you wish to proceed?")
            .WithCaption("Bee Hive Configurations")
            .Answer(c.answer);
        ShowBeeHiveConfigurations();
        EXPECT_EQ(Stored(), c.hives) << c.answer;
        EXPECT_EQ(Rows(seeds), c.records) << c.answer;
    }
}

TEST_F(BeeHives, ReadOnlyAndDeleteRights)
{
    struct Case {
        const char* param;
        bool add, del;
    };
    for (const Case c : {Case{"-READONLY", false, false}, Case{"/reporter", true, false}}) {
        SetCommandLineParams({QString::fromLatin1(c.param)});
        // The rights are worked out from the parameters just set, and the form reads them when it
        // is built, so this order matters.
        UpdateUserIsAdmin();
        TBeeHiveConfigForm form;
        // The form is never shown, and Qt reports children of an unshown window as not visible.
        // Asking for isHidden tells only whether the button itself was hidden.
        EXPECT_EQ(!form.btnAdd->isHidden(), c.add) << c.param;
        EXPECT_EQ(!form.btnEdit->isHidden(), c.add) << c.param;
        EXPECT_EQ(!form.btnDelete->isHidden(), c.del) << c.param;
    }
    SetCommandLineParams({});
    UpdateUserIsAdmin();
}
