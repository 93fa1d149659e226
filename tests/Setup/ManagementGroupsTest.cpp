// Management groups through their real dialog: the areas saved as a group of one season (the whole
// paddock with its arable area, a crop with its cropped area), a replaced group, and deletes and
// renames that leave other seasons' groups alone.

#include "Setup/PdkGroupsForm.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/db/dBLists.h"
#include "src/Global/GlobalTools.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the management groups dialog against one farm with three paddocks and compares the
// PdkGroups table afterwards. SetUp seeds the table and fills Areas with the 2008 areas that a
// test hands to ShowManagementGroups. A test lays down its script of forms and messages first,
// because the scripted steps run while that call is still open, and reads the stored rows through
// Groups() once it has returned.
class ManagementGroups : public DatasetFixture {
protected:
    // Set in the constructor so that the choice is already in place when DatasetFixture::SetUp
    // runs.
    ManagementGroups() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it is checked
        // here before any SQL runs.
        if (HasFatalFailure())
            return;
        OpenDatabases();
        SetCurrentClientID(1);
        Exec("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')");
        for (int pdk : {10, 11, 12})
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, %1, 1, 'P%1')").arg(pdk));
        // Another season's group of the same name, and a row that lost its group name.
        Exec("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode, Area) VALUES (1, 'North', '2007', 10, '#', 5)");
        Exec("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode, Area) VALUES (1, NULL, '2008', 11, '#', 5)");
        // The three areas cover both sources of the stored figure: "#" and "@" store the arable
        // area (40 and 8), while crop "A" stores its cropped area, 12 and not 30.
        Add(10, "#", 40, 0);
        Add(11, "A", 30, 12);
        Add(12, "@", 8, 3);
    }
    // Areas holds plain pointers to items allocated here; they are released through
    // FreeAreaListItems.
    void Add(int pdk, const char* cropCode, double arable, double cropped)
    {
        auto* area = new TAreaInfo;
        area->PdkID = pdk;
        area->Year = QStringLiteral("2008");
        area->CropCode = QString::fromLatin1(cropCode);
        area->AArea = arable;
        area->CroppedArea = cropped;
        Areas.Add(area);
    }
    // Each row comes back as one text with its columns joined by "|", such as "North|2007|10|#|5".
    // Sorting by season first puts the 2007 group ahead of the 2008 ones.
    QStringList Groups() { return Rows("SELECT GroupName, [Year], PdkID, CropCode, Area FROM PdkGroups ORDER BY [Year], GroupName, PdkID"); }
    // Outline positions count from 1. Only level 1 items are compared, so a nested item with the
    // same text is never taken for the group. A group that is not found is reported without
    // stopping the script.
    static void SelectGroup(TForm& f, const QString& group)
    {
        TMultiOutline* outline = dynamic_cast<TPdkGroupsForm&>(f).olGroups;
        for (int i = 1; i <= outline->ItemCount(); ++i)
            if (outline->Items(i)->GetLevel() == 1 && outline->Items(i)->Text() == group) {
                outline->SetSelectedItem(i);
                return;
            }
        ADD_FAILURE() << "no group " << group.toStdString();
    }
    static void Type(TForm& f, const QString& name) { FindControl<TEdit>(&f, "edName")->SetText(name); }
    // GoogleTest calls this even after a failed SetUp or an assertion that ended the test early,
    // so the areas are freed in those cases too.
    void TearDown() override
    {
        FreeAreaListItems(&Areas);
        DatasetFixture::TearDown();
    }
    TAreaList Areas;
};

} // namespace

TEST_F(ManagementGroups, SavingWritesOneRowPerAreaAndReplacesOnlyWhenConfirmed)
{
    const QStringList saved{"North|2007|10|#|5", "North|2008|10|#|40", "North|2008|11|A|12", "North|2008|12|@|8"};
    TTestScript script;
    script.ExpectForm("PdkGroupsForm").Do([](TForm& f) {
        EXPECT_EQ(FindControl<TLabel>(&f, "lbNote")->Caption(), QStringLiteral("(New Management Group consists of 3 areas)"));
        EXPECT_FALSE(FindControl<TButton>(&f, "btOK")->Enabled()) << "no name yet";
        Type(f, "North");
        EXPECT_TRUE(FindControl<TButton>(&f, "btOK")->Enabled());
    }).Click("btOK");
    EXPECT_TRUE(ShowManagementGroups(&Areas, "2008"));
    EXPECT_EQ(Groups(), saved) << "the nameless row is gone, the 2007 group kept";

    // The same name again: declined, nothing changes; confirmed, the group holds the new areas.
    FreeAreaListItems(&Areas);
    Add(11, "B", 30, 7);
    script.ExpectForm("PdkGroupsForm").Do([](TForm& f) {
        // The name differs from the stored "North" in case only, and the replace question is still
        // expected: groups are matched without regard to case. After the answer No the dialog
        // stays open, so Cancel has to close it and the call returns false.
        Type(f, "north");
        ClickFormButton(f, "btOK");
    }).Click("btCancel");
    script.ExpectMessage("Replace existing group \"north\"?").Answer(mrNo);
    EXPECT_FALSE(ShowManagementGroups(&Areas, "2008"));
    EXPECT_EQ(Groups(), saved);
    script.ExpectForm("PdkGroupsForm").Do([](TForm& f) { Type(f, "North"); }).Click("btOK");
    script.ExpectMessage("Replace existing group \"North\"?").Answer(mrYes);
    EXPECT_TRUE(ShowManagementGroups(&Areas, "2008"));
    // Confirmed, the single new area takes the place of all three 2008 rows, and crop "B" stores
    // its cropped 7, not the arable 30.
    EXPECT_EQ(Groups(), (QStringList{"North|2007|10|#|5", "North|2008|11|B|7"}));
}

TEST_F(ManagementGroups, DeleteAndRenameStayInTheirSeason)
{
    Exec("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode, Area) VALUES (1, 'North', '2008', 10, '#', 40)");
    Exec("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode, Area) VALUES (1, 'Southern Blocks', '2008', 11, '#', 30)");
    TTestScript script;
    script.ExpectForm("PdkGroupsForm").Do([](TForm& f) {
        // The group is selected again before each click, so no step relies on what the previous
        // action left selected.
        SelectGroup(f, "Southern Blocks");
        ClickFormButton(f, "btRename");  // spaces only: nothing
        SelectGroup(f, "Southern Blocks");
        ClickFormButton(f, "btRename");  // South
        SelectGroup(f, "North");
        ClickFormButton(f, "btDelete");  // declined
        SelectGroup(f, "North");
        ClickFormButton(f, "btDelete");
    }).Click("btCancel");
    script.ExpectForm("InputForm").Do([](TForm& f) {
        // The prompt shortens a long name: "Southern Blocks" becomes its first seven letters and
        // three dots.
        EXPECT_EQ(dynamic_cast<TInputForm&>(f).lbPrompt->Caption(), QStringLiteral("New name for group \"Souther...\":"));
        dynamic_cast<TInputForm&>(f).edInput->SetText("   ");
    }).Click("OK");
    script.ExpectForm("InputForm").Do([](TForm& f) { dynamic_cast<TInputForm&>(f).edInput->SetText("South"); }).Click("OK");
    // The same question comes twice, once for each click on btDelete, and the answers are used in
    // this order.
    script.ExpectMessage("Delete group \"North\" for 2008 season ?").Answer(mrNo);
    script.ExpectMessage("Delete group \"North\" for 2008 season ?").Answer(mrYes);
    // The dialog is closed with Cancel and the call still returns true, as a group was renamed and
    // another deleted before that.
    EXPECT_TRUE(ShowManagementGroups(&Areas, "2008"));
    // The rename keeps the row's paddock 11 and area 30; the delete takes North of 2008 and leaves
    // North of 2007.
    EXPECT_EQ(Groups(), (QStringList{"North|2007|10|#|5", "South|2008|11|#|30"}));
}
