// The screen settings dialog driven by its controls over the real main window.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/ScreenSettings.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Runs the screen settings dialog modally against a live TScafoldForm and checks both the window
// and the stored configuration. A test first stores a scheme name, then queues a TTestScript whose
// Do() step works the dialog's controls before OKBtn is clicked. ShowScreenSettings() opens the
// dialog that the script answers, so the script has to exist before that call. The main window is
// shared between the fixture and the script's lambda.
class ScreenSettings : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // The client is chosen before the form is built, so the form's constructor already runs
        // with client 1.
        SetCurrentClientID(1);
        Form = std::make_unique<TScafoldForm>();
    }
    void TearDown() override
    {
        // The form goes first, while the fixture's own set-up is still in place.
        Form.reset();
        DatasetFixture::TearDown();
    }
    std::unique_ptr<TScafoldForm> Form;
};

} // namespace

TEST_F(ScreenSettings, ChangesTakeEffectAtOnceAndAreStoredWhenTheDialogCloses)
{
    SetConfigString(clUserOrSystem, "ColourScheme", "Sunset");
    bool statusHiddenWhileOpen = false;
    QString selected;
    {
        TTestScript script;
        script.ExpectForm("PagesDlg1").Do([&](TForm& f) {
            selected = FindControl<TRadioGroup>(&f, "RadioGroup1")->Items().Strings(
                FindControl<TRadioGroup>(&f, "RadioGroup1")->ItemIndex());
            FindControl<TCheckBox>(&f, "StatusBarVisible")->click();
            // Read while the dialog is still open: a check after ShowScreenSettings() could not
            // tell an immediate change from one made on closing. isHidden() looks at the widget's
            // own state, whereas isVisible() is also false when a parent window is not shown.
            statusHiddenWhileOpen = Form->StatusBar1->isHidden();
            FindControl<TRadioGroup>(&f, "RadioGroup1")->Buttons(9)->click();
            FindControl<TCheckBox>(&f, "cbFlat")->click();
        }).Click("OKBtn");
        ShowScreenSettings();
    }
    EXPECT_EQ(selected, QStringLiteral("Sunset"));
    EXPECT_TRUE(statusHiddenWhileOpen);
    EXPECT_EQ(kxGlobal()->GetScheme(), QStringLiteral("Winter"));
    EXPECT_EQ(GetConfigString(clUserOrSystem, "ColourScheme", QString()), QStringLiteral("Winter"));
    // The fallback is the opposite of the expected value here and in the next check, so a key that
    // was never written fails the test.
    EXPECT_TRUE(GetConfigBoolean(clUserOrSystem, "ColourSchemeFlat", false));
    EXPECT_FALSE(GetConfigBoolean(clUserOrSystem, "ScrStatusbar", true));
}

TEST_F(ScreenSettings, AnUnknownSchemeOpensOnDefaultAndTheToolBarFollowsItsBox)
{
    SetConfigString(clUserOrSystem, "ColourScheme", "Purple Haze");
    QString selected;
    {
        TTestScript script;
        script.ExpectForm("PagesDlg1").Do([&](TForm& f) {
            auto* group = FindControl<TRadioGroup>(&f, "RadioGroup1");
            selected = group->Items().Strings(group->ItemIndex());
            FindControl<TCheckBox>(&f, "ToolBarVisible")->click();
        }).Click("OKBtn");
        ShowScreenSettings();
    }
    EXPECT_EQ(selected, QStringLiteral("Default"));
    EXPECT_TRUE(Form->ToolbarPanel->isHidden());
}
