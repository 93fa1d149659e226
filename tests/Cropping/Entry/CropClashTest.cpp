// The existing-crop dialog: when a replacement of a perennial planting is offered, the existing crops
// offered for a re-seeding, the answers and the crop code they give back, and the retirement of a
// replaced planting, recorded by the dialog and written only by the sowing post.

#include "Cropping/Entry/CropClashForm.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

TEST(CropClashRules, AReplacementIsOfferedOnlyOverAPerennialCoveringTheArableArea)
{
    struct Case {
        double arable, existing, sown;
        bool existingPerennial, sownPerennial;
        int offered;
    };
    for (const Case c : {Case{100, 95, 95, true, false, ccReplaceWithAnnual}, Case{100, 95, 80, true, false, 0},
                         Case{100, 95, 95, true, true, ccReplaceWithPerennial}, Case{100, 95, 95, false, true, 0},
                         Case{100, 89, 95, true, false, 0}, Case{100, 90, 90, true, false, ccReplaceWithAnnual}})
        EXPECT_EQ(CropClashReplacementOption(c.arable, c.existing, c.sown, c.existingPerennial, c.sownPerennial), c.offered)
            << c.existing << "% existing, " << c.sown << "% sown, perennials " << c.existingPerennial << c.sownPerennial;
}

class CropClash : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial) VALUES (1, 951, 'Wheat', 'Cereal', False)"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial) VALUES (1, 952, 'Lucerne', 'Pasture', True)"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial) VALUES (1, 953, 'Oats', 'Cereal', False)"));
        // Creek (30 units) holds lucerne planted in 2001 on 29 units.
        Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, Area, CropYear) VALUES (1, 77, 21, 952, 29, '2001')"));
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, PerennialID) VALUES (1, 21, '2005', 'B', 952, -1, 29, 77)"));
    }
    QString Retired() { return Scalar(QStringLiteral("SELECT RetiredYear FROM PerennialCrops WHERE AutoRecID = 77")).toString(); }
};

TEST_F(CropClash, OneExistingCropIsChosenAlreadyAndTheReplacementFollowsTheAreas)
{
    struct Case {
        int sownCrop;
        double sownArea;
        bool replacementShown;
        const char* caption;
    };
    for (const Case c : {Case{951, 28.5, true, "I am replacing the existing perennial with this annual crop"}, Case{951, 24, false, ""},
                         Case{952, 28.5, true, "I am replacing the existing crop with this perennial crop"}}) {
        SCOPED_TRACE(c.sownArea);
        QString code = QStringLiteral("C");
        TTestScript script;
        script.ExpectForm(QStringLiteral("CropClashForm")).Do([&](TForm& form) {
            auto& dialog = dynamic_cast<TCropClashForm&>(form);
            EXPECT_EQ(dialog.rbReplacingCrop->isVisibleTo(&dialog), c.replacementShown);
            if (c.replacementShown) {
                EXPECT_EQ(dialog.rbReplacingCrop->Caption(), QString::fromLatin1(c.caption));
            }
            EXPECT_TRUE(dialog.WhereLabel->Caption().endsWith(QStringLiteral("'Creek'")));
            EXPECT_EQ(dialog.cbExisting->Items().Count(), 1) << "no \"(Please Choose)\" for one crop";
            EXPECT_TRUE(dialog.rbWhoops->Checked());
            EXPECT_FALSE(dialog.cbExisting->Enabled());
            dialog.rbReseeding->click();
            EXPECT_TRUE(dialog.cbExisting->Enabled());
        }).Click(QStringLiteral("btOK"));
        EXPECT_EQ(ShowExistingCropDialog(QStringLiteral("Wheat Unspecified"), 21, 952, c.sownCrop, 77, c.sownArea, 29, QStringLiteral("2005"), code),
                  ccReseeding);
        EXPECT_EQ(code, QStringLiteral("B")) << "the sowing joins the existing crop";
    }
}

TEST_F(CropClash, WithTwoCropsAReseedingNeedsItsCropAndCancelChecksTheAreas)
{
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area) VALUES (1, 21, '2005', 'A', 953, -1, 1)"));
    QString code = QStringLiteral("C");
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("CropClashForm")).Do([](TForm& form) {
            auto& dialog = dynamic_cast<TCropClashForm&>(form);
            EXPECT_EQ(dialog.cbExisting->Items().Count(), 3);
            EXPECT_EQ(dialog.cbExisting->Text(), QStringLiteral("(Please Choose)"));
            dialog.rbReseeding->click();
            dialog.btOK->Click();
            EXPECT_TRUE(dialog.Visible()) << "refused without a crop";
            for (int i = 0; i < dialog.cbExisting->Items().Count(); ++i)
                if (dialog.cbExisting->DisplayText(i).startsWith(QStringLiteral("Oats")))
                    dialog.cbExisting->SetItemIndex(i);
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QStringLiteral("Please select the existing crop before continuing")).Answer(mrOk);
        EXPECT_EQ(ShowExistingCropDialog(QString(), 21, -1, 951, -1, 10, 1, QStringLiteral("2005"), code), ccReseeding);
    }
    EXPECT_EQ(code, QStringLiteral("A"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("CropClashForm")).Do([](TForm& form) {
            dynamic_cast<TCropClashForm&>(form).rbAnotherCrop->click();
        }).Click(QStringLiteral("btCancel"));
        EXPECT_EQ(ShowExistingCropDialogSimple(QString(), 21, QStringLiteral("2005"), code), ccCheckAreas);
    }
    EXPECT_EQ(code, QStringLiteral("A")) << "Cancel leaves the code";
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("CropClashForm")).Do([](TForm& form) {
            auto& dialog = dynamic_cast<TCropClashForm&>(form);
            EXPECT_FALSE(dialog.rbReplacingCrop->isVisibleTo(&dialog)) << "copying offers no replacement";
            EXPECT_EQ(dialog.Caption(), QStringLiteral("Existing Crop..."));
            dialog.rbAnotherCrop->click();
        }).Click(QStringLiteral("btOK"));
        EXPECT_EQ(ShowExistingCropDialogSimple(QString(), 21, QStringLiteral("2005"), code), ccAnotherMainCrop);
    }
    EXPECT_EQ(code, QStringLiteral("A"));
}

TEST_F(CropClash, AReplacementRetiresThePlantingOnlyWhenTheSowingIsPosted)
{
    auto answer = [](TRadioButton* TCropClashForm::*button) {
        return [button](TForm& form) {
            auto& dialog = dynamic_cast<TCropClashForm&>(form);
            (dialog.*button)->click();
        };
    };
    QString code = QStringLiteral("C");
    TTestScript script;
    script.ExpectForm(QStringLiteral("CropClashForm")).Do(answer(&TCropClashForm::rbReplacingCrop)).Click(QStringLiteral("btOK"));
    EXPECT_EQ(ShowExistingCropDialog(QString(), 21, 952, 951, 77, 28.5, 29, QStringLiteral("2005"), code), ccReplaceWithAnnual);
    EXPECT_EQ(code, QStringLiteral("C"));
    EXPECT_TRUE(Retired().isEmpty()) << "nothing is written while the entry can still be cancelled";
    WritePlantingRetirements(22);
    EXPECT_TRUE(Retired().isEmpty()) << "another paddock's post";
    WritePlantingRetirements(21);
    EXPECT_EQ(Retired(), QStringLiteral("2004")) << "the planting ends with the season before";

    // A later answer about the same planting that is no replacement drops the retirement.
    Exec(QStringLiteral("UPDATE PerennialCrops SET RetiredYear = NULL"));
    script.ExpectForm(QStringLiteral("CropClashForm")).Do(answer(&TCropClashForm::rbAnotherCrop)).Click(QStringLiteral("btOK"));
    EXPECT_EQ(ShowExistingCropDialog(QString(), 21, 952, 951, 77, 28.5, 29, QStringLiteral("2005"), code), ccAnotherMainCrop);
    WritePlantingRetirements(21);
    EXPECT_TRUE(Retired().isEmpty());

    // A season that is no number stops the dialog before anything is recorded.
    script.ExpectForm(QStringLiteral("CropClashForm")).Do([](TForm& form) {
        auto& dialog = dynamic_cast<TCropClashForm&>(form);
        dialog.rbReplacingCrop->click();
        EXPECT_THROW(dialog.OKClick(), Exception);
        EXPECT_EQ(dialog.ModalResult(), mrNone);
    }).Click(QStringLiteral("btCancel"));
    EXPECT_EQ(ShowExistingCropDialog(QString(), 21, 952, 951, 77, 28.5, 29, QStringLiteral("2005x"), code), ccCheckAreas);
    EXPECT_TRUE(WizardData.PlantingRetirements.empty());
    WizardData.ClearEntryValues();
}

} // namespace
