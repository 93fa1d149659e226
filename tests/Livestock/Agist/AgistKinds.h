#pragma once

// What the tests of agistment out, away and returns from the agistment choice share: the ewes of Creek
// (100 since 1 March 2024), the station "Bourke Downs" on the agistment farm, the livestock write right
// granted and the flags and options put back afterwards, and the wizard driven from its first page.

#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <functional>

class AgistKindsFixture : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedRight = LivestockWriteRight;
        LivestockWriteRight = [] { return true; };
        SavedFlags = ProgramFlags;
        SavedOptions = ProgramOptions;
        ProgramFlags.CattleStation = false;
        ProgramFlags.KelmCompanyFlag = false;
        ProgramOptions.Pasture = false;
        ProgramOptions.IndividualAnimalsInUse = IndividualAnimals();
        ProgramOptions.SA_PastoralMode = false;
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        Stock();
        ASSERT_TRUE(MakeAgistmentFarm());
        ASSERT_TRUE(MakeAgistmentPdkUsingKelmStation(QStringLiteral("Bourke Downs"), Station, false, -1));
        ValidateLivestockDiary(false, false, false, 0);
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        delete LSDiaryForm();
        delete MainWindow;
        LivestockWriteRight = SavedRight;
        ProgramFlags = SavedFlags;
        ProgramOptions = SavedOptions;
        LivestockFixture::TearDown();
    }
    // Whether the tests keep individual animal records.
    virtual bool IndividualAnimals() const { return false; }
    // The test's own stock, before the diary is validated.
    virtual void Stock() {}

    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    template <class T> static T* Page() { return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr; }
    // The first page on the day ("dd/mm/yyyy"), "Agistment Event", the kind chosen, Next.
    static void ChooseKind(TForm& wizard, const char* choice, const QString& day)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Agistment Event"), day);
        auto* button = FindControl<TRadioButton>(&wizard, QString::fromLatin1(choice));
        EXPECT_TRUE(button->isEnabled()) << choice;
        GridDriving::Click(button);
        GridDriving::Click(Button(wizard, "Next"));
    }
    // The wizard as the diary's Add opens it, on the day.
    bool RunWizard(TDateTime day = EncodeDate(2024, 3, 12))
    {
        glsWizardData.IsEdit = false;
        return ShowLivestockWizard(day, 24);
    }

    std::function<bool()> SavedRight;
    TProgramFlags SavedFlags;
    TProgramOptions SavedOptions;
    TScafoldForm* MainWindow = nullptr;
    int Station = 0;
};
