// The weeds and pasture species list and the pest growth stages list through their real window and
// dialog: what each list shows, the pest stage name checks, the delete that takes a stage out of the
// crop monitoring records all or nothing, and the buttons a read-only user or one without the delete
// right does not get.

#include "Setup/fmPestStages.h"
#include "Setup/fmWeedsPastureAndPestStagesList.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Seeds client 1 with two current pest stages, Egg (1) and Larva (2), and drives the real forms
// over them. A TTestScript lists in advance the dialogs and messages a command will raise and how
// each is answered; the code in a form's Do step then clicks buttons that open the next scripted
// dialog while the first is still open. Results are read back from the tables with Rows and
// Scalar, so a test checks both what the window showed and what was stored.
class WeedsAndPestStages : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        // An empty command line followed by UpdateUserIsAdmin gives every test the same starting
        // rights; the rights test changes both.
        SetCommandLineParams({});
        UpdateUserIsAdmin();
        RegisterTables({"PestStages", "CMonRecs", "TargetsList", "PestList"});
        Exec("INSERT INTO PestStages (ClientID, PestStageID, PestStage, ShortName, IsCurrent) VALUES (1, 1, 'Egg', 'Egg', -1)");
        Exec("INSERT INTO PestStages (ClientID, PestStageID, PestStage, ShortName, IsCurrent) VALUES (1, 2, 'Larva', 'Lar', -1)");
    }
    void TearDown() override
    {
        // The last case of the rights test leaves "/reporter" on the command line, so it is
        // emptied and the rights worked out again before the base class tears down.
        SetCommandLineParams({});
        UpdateUserIsAdmin();
        DatasetFixture::TearDown();
    }
    // The cast is to a reference, so a form of another type throws std::bad_cast instead of
    // handing back a null pointer.
    static TfrmWeedsPastureAndPestStagesList& List(TForm& f) { return dynamic_cast<TfrmWeedsPastureAndPestStagesList&>(f); }
    // Types a name as a user would and then leaves the field. Selecting the old text first makes
    // the typing replace it: on the row "Egg", typing "EGG" gives "EGG" and not both joined.
    // OnExit is called by hand so that the field's exit handler runs on the typed text before the
    // test goes on.
    static void TypeName(TForm& f, const QString& name)
    {
        auto* ed = FindControl<TDBEdit>(&f, "edName");
        ed->selectAll();
        SimulateTyping(ed, name);
        ed->OnExit(ed);
    }
};

} // namespace

// The list has to leave out Rust (type 0) and Aphid (type 1) and show the two items of type 2 by
// name: Clover, ID 13, comes before Wild Oats, ID 12.
TEST_F(WeedsAndPestStages, TheWeedsListShowsOnlyWeedsAndPastureSpecies)
{
    Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType) VALUES (10, 'Rust', 0)");
    Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType) VALUES (11, 'Aphid', 1)");
    Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType) VALUES (12, 'Wild Oats', 2)");
    Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType) VALUES (13, 'Clover', 2)");
    TTestScript script;
    script.ExpectForm("frmWeedsPastureAndPestStagesList").Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Weeds and Pasture Species List..."));
        auto& list = List(f);
        QStringList shown;
        for (list.Table->First(); !list.Table->Eof(); list.Table->Next())
            shown << list.Table->FieldByName("ItemName")->AsString();
        EXPECT_EQ(shown, (QStringList{"Clover", "Wild Oats"}));
        ClickFormButton(f, "btnAdd");  // Ryegrass, a weed
        // Goes to Wild Oats by its ID, since the add just before may have left the table on
        // another row.
        ASSERT_TRUE(list.Table->Locate("ItemID", 12));
        EXPECT_TRUE(FindControl<TButton>(&f, "btnDelete")->Enabled());
        ClickFormButton(f, "btnDelete");  // declined
        // Deleted has to stay false after the refusal and turn true only after the confirmed
        // delete below.
        EXPECT_FALSE(list.Deleted);
        EXPECT_EQ(list.Table->FieldByName("ItemID")->AsInteger(), 12) << "back on the row it stood on";
        ClickFormButton(f, "btnDelete");
        EXPECT_TRUE(list.Deleted);
    }).Click("btnClose");
    script.ExpectForm("frmTargetsListMaster").Do([](TForm& f) { TypeName(f, "Ryegrass"); }).Click("btOK");
    // The two expectations have the same text and are told apart by order: the first click on
    // btnDelete is answered No, the second Yes, and only the second goes on to the question about
    // the number of records.
    script.ExpectMessage("Delete the Item \"Wild Oats\"").Answer(mrNo);
    script.ExpectMessage("Delete the Item \"Wild Oats\"").Answer(mrYes);
    script.ExpectMessage("The number of records that will be removed").Answer(mrYes);
    script.ExpectMessage("has not been implemented").Always().Answer(mrOk);  // the diary flags' rebuild, where it is not built yet
    ShowWeedsList();
    // Ryegrass has type 2 although no type was picked in its dialog, and it comes last by ItemID,
    // so its new ID is above Clover's 13.
    EXPECT_EQ(Rows("SELECT ItemName, ItemType FROM TargetsList ORDER BY ItemID"),
              (QStringList{"Rust|0", "Aphid|1", "Clover|2", "Ryegrass|2"}));
}

// Walks through two adds and two edits. "larva" is refused because Larva exists; "EGG" is accepted
// on row 1, whose only match is the row itself; "egg" is then refused on row 2 because row 1 now
// holds "EGG".
TEST_F(WeedsAndPestStages, PestStageNamesAreUniqueWithoutRegardToCase)
{
    TTestScript script;
    script.ExpectForm("frmWeedsPastureAndPestStagesList").Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Pests Growth Stages..."));
        EXPECT_FALSE(FindControl<TButton>(&f, "btnHelp")->isVisible());
        ClickFormButton(f, "btnAdd");  // "larva" refused
        ClickFormButton(f, "btnAdd");  // Adult
        ASSERT_TRUE(List(f).Table->Locate("PestStageID", 1));
        ClickFormButton(f, "btnEdit");  // "EGG": a change of case
        ASSERT_TRUE(List(f).Table->Locate("PestStageID", 2));
        ClickFormButton(f, "btnEdit");  // "egg" refused, the old name back
    }).Click("btnClose");
    // The four frmPestStages expectations answer the four button clicks above in the same order,
    // so a click added or moved there needs its expectation moved here too.
    script.ExpectForm("frmPestStages").Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Add a Pest Growth Stage"));
        TypeName(f, "larva");
        ClickFormButton(f, "btOK");
    }).Click("btCancel");
    script.ExpectMessage("Pest Growth Stage \"larva\" already exists\n\nPlease try again.").WithCaption("Pests Growth Stages").Answer(mrOk);
    script.ExpectForm("frmPestStages").Do([](TForm& f) {
        EXPECT_TRUE(FindControl<TDBCheckBox>(&f, "cbIsCurrent")->isChecked()) << "a new stage starts as current";
        TypeName(f, "Adult");
    }).Click("btOK");
    script.ExpectForm("frmPestStages").Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit a Pest Growth Stage"));
        TypeName(f, "EGG");
    }).Click("btOK");
    script.ExpectForm("frmPestStages").Do([](TForm& f) {
        TypeName(f, "egg");
        ClickFormButton(f, "btOK");
        // After the refusal the field holds the stored name again, and the dialog is still open
        // for btCancel to close.
        EXPECT_EQ(FindControl<TDBEdit>(&f, "edName")->Text(), QStringLiteral("Larva"));
    }).Click("btCancel");
    script.ExpectMessage("Edited Pest Growth Stage already exists").Answer(mrOk);
    ShowPestGrowthStages();
    // Three rows prove that the refused add left nothing behind, and the Larva row that the
    // refused edit was not stored.
    EXPECT_EQ(Rows("SELECT PestStage, IIf(IsCurrent, 1, 0) FROM PestStages ORDER BY PestStage"), (QStringList{"Adult|1", "EGG|1", "Larva|1"}));
    // Egg and Larva hold 1 and 2, so the new stage must have been given a higher key of its own.
    EXPECT_GT(Scalar("SELECT PestStageID FROM PestStages WHERE PestStage = 'Adult'").toInt(), 2);
}

// The monitoring records lose the stage only together with the stage's own delete.
TEST_F(WeedsAndPestStages, DeletingAPestStageIsAllOrNothing)
{
    // Job 100 refers to the stage that is deleted, job 101 to the other one, which shows whether
    // the delete touches records of a stage it should leave alone.
    Exec("INSERT INTO CMonRecs (ClientID, JobNo, PdkID, PestStageID) VALUES (1, 100, 5, 1)");
    Exec("INSERT INTO CMonRecs (ClientID, JobNo, PdkID, PestStageID) VALUES (1, 101, 5, 2)");
    const QString monitoring = QStringLiteral("SELECT JobNo, PestStageID FROM CMonRecs ORDER BY JobNo");
    // The answers to the two questions, and the stage IDs and monitoring records expected
    // afterwards. A second answer of mrNone means that the second question is not expected at all.
    struct Case {
        TModalResult first, second;
        QStringList stages, records;
    };
    // The data is not reset between cases, so the order matters: the two refusals leave everything
    // as it was, and the case that really deletes must come last.
    const Case cases[] = {
        {mrNo, mrNone, {"1", "2"}, {"100|1", "101|2"}},
        {mrYes, mrNo, {"1", "2"}, {"100|1", "101|2"}},
        {mrYes, mrYes, {"2"}, {"100|NULL", "101|2"}},
    };
    for (const Case& c : cases) {
        // Each case opens its own live query. Ordered by ID, its first row is stage 1, the "Egg"
        // named in the expected question.
        auto table = OpenQuery("SELECT * FROM PestStages ORDER BY PestStageID", ooLive | ooReRaise);
        table->First();
        TTestScript script;
        script.ExpectMessage("Delete the Pest Growth Stage \"Egg\"").WithCaption("Remove a Pest Growth Stage").Answer(c.first);
        if (c.second != mrNone)
            script.ExpectMessage("The number of records that will be removed").Answer(c.second);
        EXPECT_EQ(DeletePestStage(table.get()), c.second == mrYes);
        EXPECT_EQ(Rows("SELECT PestStageID FROM PestStages ORDER BY PestStageID"), c.stages) << c.first << c.second;
        // After the confirmed delete job 100 is still there with its stage set to NULL: the
        // monitoring record outlives the stage.
        EXPECT_EQ(Rows(monitoring), c.records) << c.first << c.second;
    }
}

TEST_F(WeedsAndPestStages, ReadOnlyAndDeleteRights)
{
    struct Case {
        const char* param;
        bool add, edit, del;
    };
    // With no parameter all three buttons are offered, "-READONLY" takes all of them away, and
    // "/reporter" takes away only the delete.
    const Case cases[] = {{"", true, true, true}, {"-READONLY", false, false, false}, {"/reporter", true, true, false}};
    for (const Case& c : cases) {
        // The empty parameter becomes an empty list, not a list holding one empty string.
        SetCommandLineParams(*c.param ? QStringList{QString::fromLatin1(c.param)} : QStringList{});
        UpdateUserIsAdmin();
        for (int mode : {0, 1}) {
            // The form is built but never shown, so the checks use isHidden: isVisible would be
            // false for every button of an unshown window, whatever the user's rights.
            TfrmWeedsPastureAndPestStagesList form(nullptr, mode);
            EXPECT_EQ(!form.btnAdd->isHidden(), c.add) << c.param << " mode " << mode;
            EXPECT_EQ(!form.btnEdit->isHidden(), c.edit) << c.param;
            EXPECT_EQ(!form.btnDelete->isHidden(), c.del) << c.param;
            // A hidden button's action does nothing, whichever way it is reached.
            form.grdItems->OnDblClick(form.grdItems);
        }
    }
}
