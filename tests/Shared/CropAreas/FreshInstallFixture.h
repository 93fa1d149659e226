#pragma once

#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/Support/RoadDriving.h"

// The main window as the program's start shows it, at a size the roads' windows fit in.
inline TScafoldForm* ShowMainWindow()
{
    auto* main = new TScafoldForm;
    main->SetProgramOptions(true);
    main->resize(1200, 760);
    main->show();
    return main;
}

// The dataset a fresh install makes, opened as the program's start opens it, with the main window
// shown: on the file engine the shipped dataset, on the server the database tav-serverdb prepared in
// the business unit it made (the enterprise edition on the server); the user an administrator, the
// first start's data steps run by the switch to the dataset.
class FreshInstallFixture : public CroppingFixture {
protected:
    FreshInstallFixture() { FromInstall = true; }
    void SetUp() override
    {
        CroppingFixture::SetUp();
        if (HasFatalFailure())
            return;
        SwitchAsAdministrator(true);
        if (HasFatalFailure())
            return;
        Dialogs.Shown.clear();
        Main = ShowMainWindow();
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        EditionFlags = TEditionFlags();
        CroppingFixture::TearDown();
        Application->ResetTerminated();
    }
    // A main-window entry run as a click on it (RoadDriving::RunEntry).
    void Run(const char* command) { RoadDriving::RunEntry(Main, command); }
    TScafoldForm* Main = nullptr;
};
