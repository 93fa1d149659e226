// The main window's entries of the weeds, the pest growth stages and the paddock crop phenology open
// their forms.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Scafold.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

using PaddockToolsCommands = DatasetFixture;

} // namespace

// The script for a form is queued before its command runs, because running the command is what
// opens the form; the queued step notes the caption and presses the closing button.
TEST_F(PaddockToolsCommands, MenuEntriesOpenTheirForms)
{
    SetCurrentClientID(1);
    Exec("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 1, 'Grapes')");
    struct Case {
        const char* entry;
        const char* form;
        const char* caption;
        const char* close;
    };
    // The weeds and pests entries share one form, so only the caption tells which of the two was
    // opened. The two phenology entries expect the same form and the same caption.
    const Case cases[] = {
        {"WeedsList", "frmWeedsPastureAndPestStagesList", "Weeds and Pasture Species List...", "btnClose"},
        {"PestsGrowthStages1", "frmWeedsPastureAndPestStagesList", "Pests Growth Stages...", "btnClose"},
        {"CropPhenology1", "fmCropGrowthStages", "Paddock Crop Phenology", "btCancel"},
        {"PaddockCropPhenologyStatus1", "fmCropGrowthStages", "Paddock Crop Phenology", "btCancel"},
    };
    TScafoldForm main;
    for (const Case& c : cases) {
        const QString command = main.CommandOf(QString::fromLatin1(c.entry));
        // Stops at an entry without a command, as there would be nothing to run and the queued
        // form would not appear.
        ASSERT_FALSE(command.isEmpty()) << c.entry;
        TTestScript script;
        QString caption;
        script.ExpectForm(QString::fromLatin1(c.form)).Do([&](TForm& f) { caption = f.Caption(); }).Click(QString::fromLatin1(c.close));
        main.RunCommand(command, nullptr);
        EXPECT_EQ(caption, QString::fromLatin1(c.caption)) << c.entry;
    }
}
