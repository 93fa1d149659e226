// The harvest class dialog: the name rules on OK, and a rename that reaches the crop's harvest records
// together with the class row, or neither.

#include "Setup/frmHarvestClass.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Drives the harvest class dialog with scripted input and checks the outcome by reading the tables
// back with SQL. Both seeded harvest records carry class A, one for crop 1 and one for crop 2, so
// a rename that strays to another crop shows up. The dialog works on the current row of the shared
// live query, so a test first locates the class, then queues the script, and only then calls
// EditHarvestClass, which runs the dialog.
class HarvestClass : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        Exec("INSERT INTO HarvestClasses (CropId, Class, IsCurrent) VALUES (1, 'A', True)");
        Exec("INSERT INTO HarvestClasses (CropId, Class, IsCurrent) VALUES (1, 'Feed', True)");
        Exec("INSERT INTO HarvRecs (JobNo, CropID, Class) VALUES (1, 1, 'A')");
        Exec("INSERT INTO HarvRecs (JobNo, CropID, Class) VALUES (2, 2, 'A')");
        Classes = OpenQuery("SELECT * FROM HarvestClasses WHERE CropId = 1 ORDER BY Class", ooLive | ooReRaise);
    }
    void TearDown() override
    {
        // Release the live query before the base TearDown, so that it is not still open on the
        // dataset when the fixture ends.
        Classes.reset();
        DatasetFixture::TearDown();
    }
    // Opens the dialog on the first class, types the name and presses OK.
    bool Rename(const QString& name, TTestScript& script, const QString& current = QStringLiteral("A"))
    {
        Classes->Locate("Class", current);
        script.ExpectForm("frmHarvestClass").Do([name](TForm& f) {
            auto* ed = FindControl<TDBEdit>(&f, "edClass");
            // Typed text replaces a selection; without this the new name would be mixed with the
            // old one.
            ed->selectAll();
            SimulateTyping(ed, name);
        }).Click("btOK");
        return EditHarvestClass(Classes.get());
    }
    std::unique_ptr<TkxQuery> Classes;
};

} // namespace

TEST_F(HarvestClass, RenameReachesThisCropsHarvestRecordsOnly)
{
    TTestScript script;
    ASSERT_TRUE(Rename("B", script));
    EXPECT_EQ(Rows("SELECT CropID, Class FROM HarvRecs ORDER BY JobNo"), (QStringList{"1|B", "2|A"}));
    EXPECT_EQ(Rows("SELECT Class FROM HarvestClasses WHERE CropId = 1 ORDER BY Class"), (QStringList{"B", "Feed"}));
}

TEST_F(HarvestClass, CaseOnlyRenamePassesAndReachesTheRecords)
{
    Exec("UPDATE HarvestClasses SET Class = 'prime' WHERE Class = 'A'");
    Exec("UPDATE HarvRecs SET Class = 'prime' WHERE JobNo = 1");
    // The SQL updates went past the open query, so it is reopened to read 'prime' before Rename
    // looks for that name.
    Classes->Close();
    Classes->Open();
    TTestScript script;
    ASSERT_TRUE(Rename("Prime", script, "prime"));
    EXPECT_EQ(Rows("SELECT Class FROM HarvRecs WHERE JobNo = 1"), QStringList{"Prime"});
}

TEST_F(HarvestClass, RenameToAnotherClassOfTheCropIsRefused)
{
    TTestScript script;
    Classes->Locate("Class", "A");
    // "feed" differs from the stored "Feed" in case alone, so the duplicate check has to ignore
    // case. OK is clicked inside the step because the refused dialog stays open: its restored text
    // can be read before Cancel closes it.
    script.ExpectForm("frmHarvestClass").Do([](TForm& f) {
        auto* ed = FindControl<TDBEdit>(&f, "edClass");
        ed->selectAll();
        SimulateTyping(ed, "feed");
        ClickFormButton(f, "btOK");
        EXPECT_EQ(ed->Text(), QStringLiteral("A"));   // the name went back
    }).Click("btCancel");
    script.ExpectMessage("Edited Harvest Class already exists").Answer(mrOk);
    EXPECT_FALSE(EditHarvestClass(Classes.get()));
    EXPECT_EQ(Rows("SELECT Class FROM HarvRecs ORDER BY JobNo"), (QStringList{"A", "A"}));
}

TEST_F(HarvestClass, AFailedPostOfTheClassLeavesTheHarvestRecords)
{
    // Makes the post of the class row fail after OK, so a harvest record already changed to B
    // would be left without its class. Both tables must still hold A.
    Classes->BeforePost = [](TDataSet*) { throw Exception(QStringLiteral("disk full")); };
    TTestScript script;
    script.ExpectMessage("disk full").Answer(mrOk).Always();
    EXPECT_FALSE(Rename("B", script));
    EXPECT_EQ(Rows("SELECT Class FROM HarvRecs ORDER BY JobNo"), (QStringList{"A", "A"}));
    EXPECT_EQ(Rows("SELECT Class FROM HarvestClasses WHERE CropId = 1 ORDER BY Class"), (QStringList{"A", "Feed"}));
}
