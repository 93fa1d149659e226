// The crop record delete confirmation: what it answers for each way of closing it, and the texts that
// follow from its flags.

#include "Shared/CropAreas/CropRecDeleteForm.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

using CropRecDelete = CroppingFixture;

// Runs the real modal dialog once per table row, with a script playing the user, and compares the
// return value and both output flags of ConfirmCropRecordDelete.
TEST_F(CropRecDelete, EachWayOfClosingGivesItsAnswer)
{
    struct Case {
        const char* name;
        int flags;
        std::function<void(TModalScript&)> script;
        // Expected return value, then the two output arguments in the order of the call: keep,
        // deleteConfig.
        bool result, keep, deleteConfig;
    };
    const std::vector<Case> cases{
        {"Cancel at once", 1, [](TModalScript& s) { s.ExpectForm(QStringLiteral("TCropRecDeleteForm")).Click(QStringLiteral("btCancel")); }, false, true, false},
        {"OK without a choice, then Cancel", 1,
         [](TModalScript& s) {
             s.ExpectForm(QStringLiteral("TCropRecDeleteForm")).Do([](TForm& f) {
                 FindControl<TButton>(&f, QStringLiteral("btOK"))->Click();
                 EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
             }).Click(QStringLiteral("btCancel"));
             // Listed after the form because the form opens first, although the message comes up
             // while the form's own steps are still running, at the OK click.
             s.ExpectMessage(QStringLiteral("Please select an option first...")).Answer(mrOk);
         },
         false, false, false},
        {"Delete them, No to the second question, then keep them", 1 | 4,
         [](TModalScript& s) {
             s.ExpectForm(QStringLiteral("TCropRecDeleteForm")).Do([](TForm& f) {
                 FindControl<TRadioButton>(&f, QStringLiteral("rbDelete"))->click();
                 FindControl<TCheckBox>(&f, QStringLiteral("cbxDeletePerennialConfig"))->click();
                 FindControl<TButton>(&f, QStringLiteral("btOK"))->Click();
                 EXPECT_TRUE(f.isVisible()) << "No keeps the dialog open";
                 // Only the radio choice changes here. The perennial tick stays set, so the row
                 // expects keep and deleteConfig both true.
                 FindControl<TRadioButton>(&f, QStringLiteral("rbNoDelete"))->click();
                 FindControl<TButton>(&f, QStringLiteral("btOK"))->Click();
             });
             s.ExpectMessage(QStringLiteral("delete all associated records for this Perennial Crop?")).Answer(mrNo);
         },
         true, true, true},
        {"Delete them, confirmed", 1,
         [](TModalScript& s) {
             s.ExpectForm(QStringLiteral("TCropRecDeleteForm")).Do([](TForm& f) {
                 FindControl<TRadioButton>(&f, QStringLiteral("rbDelete"))->click();
             }).Click(QStringLiteral("btOK"));
             s.ExpectMessage(QStringLiteral("Seeding and Planting?")).Answer(mrYes);
         },
         true, false, false},
        {"a whole job: OK at once", 13,
         [](TModalScript& s) {
             // 13 is 8 + 4 + 1: the job caption wins over the perennial one, while bit 4 still
             // shows the perennial panel. With the delete choice hidden, OK needs no selection and
             // no message is scripted.
             s.ExpectForm(QStringLiteral("TCropRecDeleteForm")).Do([](TForm& f) {
                 EXPECT_EQ(f.Caption(), QStringLiteral("Job Delete"));
                 EXPECT_FALSE(FindControl<TRadioButton>(&f, QStringLiteral("rbDelete"))->isVisibleTo(&f));
                 EXPECT_TRUE(FindControl<TkxPanel>(&f, QStringLiteral("pnlPerennialConfigDelete"))->isVisibleTo(&f));
             }).Click(QStringLiteral("btOK"));
         },
         true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestScript script;
        // The steps must be queued before the call below, which does not return until the dialog
        // has closed.
        c.script(script);
        // Start values are the reverse of what an immediate Cancel must give (true, false), so
        // that row fails if the call leaves its outputs untouched.
        bool keep = false, deleteConfig = true;
        EXPECT_EQ(ConfirmCropRecordDelete(c.flags, keep, deleteConfig), c.result);
        EXPECT_EQ(keep, c.keep);
        EXPECT_EQ(deleteConfig, c.deleteConfig);
        script.Verify();
    }
}

TEST_F(CropRecDelete, TheRecordNameFollowsTheFlags)
{
    // The flags combine as bits: 5 is 4 + 1 and takes the perennial name, 9 is 8 + 1 and takes the
    // job name with a plural warning.
    for (const auto& [flags, caption, warning] :
         {std::tuple{1, "Seeding and Planting Delete", " Warning!  You have chosen to delete a Seeding and Planting record!"},
          std::tuple{2, "Fodder Delete", " Warning!  You have chosen to delete a Fodder record!"},
          std::tuple{5, "Perennial Crop Delete", " Warning!  You have chosen to delete a Perennial Crop record!"},
          std::tuple{9, "Job Delete", " Warning!  You have chosen to delete one or more Seeding and Planting records!"}}) {
        TCropRecDeleteForm form(nullptr, flags);
        EXPECT_EQ(form.Caption(), QString::fromLatin1(caption)) << flags;
        EXPECT_EQ(form.Label1->Text(), QString::fromLatin1(warning)) << flags;
        // The form is never shown here, so isVisible would be false throughout; isVisibleTo tells
        // whether the panel would appear with the form. For 5, 5 & 4 is 4, so it would; for 9 it
        // is 0.
        EXPECT_EQ(form.pnlPerennialConfigDelete->isVisibleTo(&form), bool(flags & 4)) << flags;
    }
}

} // namespace
