// The form routines of the docked views: switching controls off, CA-code fields, parent colours, the
// options line of the dataset closing and the livestock flags.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

TEST(GlobalPanel, DisablingChildControlsLeavesLabelsAndContainers)
{
    TForm form(nullptr, "SomeForm");
    auto* panel = new TPanel(&form, "Panel1");
    auto* group = new TGroupBox(panel, "GroupBox1");
    auto* e1 = new TEdit(group, "Edit1");
    auto* e2 = new TEdit(group, "Edit2");
    auto* label = new TLabel(group, "Label1", "Name");
    DisableChildControls(panel, true);
    EXPECT_FALSE(e1->Enabled());
    EXPECT_FALSE(e2->Enabled());
    EXPECT_TRUE(label->Enabled());
    EXPECT_TRUE(group->Enabled());
    DisableChildControls(panel, false);
    EXPECT_TRUE(e1->Enabled());
}

TEST(GlobalPanel, CACodeFieldsFollowTheSetting)
{
    TForm form(nullptr, "SomeForm");
    auto* code = new TDBEdit(&form, "edCode");
    code->SetDataField("CACode");
    auto* name = new TDBEdit(&form, "edName");
    name->SetDataField("Name");
    auto* caption = new TLabel(&form, "lbCACode", "CA code");
    ShowCACode = false;
    ShowCACodeFields(&form);
    EXPECT_FALSE(code->Visible());
    EXPECT_FALSE(caption->Visible());
    EXPECT_TRUE(name->Visible());
    ShowCACode = true;
    ShowCACodeFields(&form);
    EXPECT_TRUE(code->Visible());
    ShowCACode = false;
}

TEST(GlobalPanel, UntaggedPanelsTakeTheirParentsColour)
{
    TForm form(nullptr, "SomeForm");
    auto* plain = new TPanel(&form, "Plain");
    auto* own = new TPanel(plain, "Own");
    own->SetTag(6);
    auto* inner = new TGroupBox(own, "Inner");
    InheritParentColours(plain);
    EXPECT_TRUE(plain->ParentColor());
    EXPECT_EQ(plain->Tag(), 2);
    EXPECT_EQ(own->Tag(), 6);
    EXPECT_EQ(inner->Tag(), 2);
}

TEST(GlobalPanel, CloseOptionsAreNamedInOrder)
{
    EXPECT_EQ(CloseDiaryDatasetsOptionNames(0), QStringLiteral("None"));
    EXPECT_EQ(CloseDiaryDatasetsOptionNames(CloseDiaryOption(cddo_IgnorePADDatasets) | CloseDiaryOption(cddo_PADWizard)),
              QStringLiteral("cddo_PADWizard, cddo_IgnorePADDatasets"));
}

TEST(GlobalPanel, MainPanelNeedsAMainWindow)
{
    try {
        SetMainPanel(nullptr);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Global.SetMainPanel() - called without a main form!?"));
    }
}

namespace {
class LivestockFlags : public DatasetFixture {
protected:
    void TearDown() override
    {
        LivestockWriteRight = nullptr;
        EditionFlags = TEditionFlags();
        DatasetFixture::TearDown();
    }
};
} // namespace

TEST_F(LivestockFlags, OutsideDataMergingTheStoredFlagsAreResetUnlessLivestockIsReadOnly)
{
    SetConfigBoolean(clDataset, "LoggedOut", true);
    LivestockWriteRight = [] { return false; };
    LoadLivestockLoggedOutFlags();
    EXPECT_FALSE(LivestockLoggedOut);
    EXPECT_FALSE(LivestockEditAllowed);
    EXPECT_TRUE(GetConfigBoolean(clDataset, "LoggedOut", false));  // untouched

    LivestockWriteRight = nullptr;
    LoadLivestockLoggedOutFlags();
    EXPECT_TRUE(LivestockEditAllowed);
    EXPECT_FALSE(GetConfigBoolean(clDataset, "LoggedOut", true));

    EditionFlags.UseDataMerging = true;
    SetConfigBoolean(clDataset, "LoggedOut", true);
    SetConfigBoolean(clDataset, "AllowLSEdit", false);
    LoadLivestockLoggedOutFlags();
    EXPECT_TRUE(LivestockLoggedOut);
    EXPECT_FALSE(LivestockEditAllowed);
}
