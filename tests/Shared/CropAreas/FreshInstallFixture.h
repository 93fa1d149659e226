#pragma once

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"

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
        SetUserIsAdmin(true);
        GetMultiClient();
        if (OnServer())
            EditionFlags.UseEnterprise = EditionFlags.SqlServerEdition = EditionFlags.UseMultiClient = true;
        ASSERT_TRUE(SwitchToDB(StartClientID(), {}, {})) << Dialogs.Shown.join('\n').toStdString();
        Dialogs.Shown.clear();
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1200, 760);
        Main->show();
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        EditionFlags = TEditionFlags();
        CroppingFixture::TearDown();
        Application->ResetTerminated();
    }
    TScafoldForm* Main = nullptr;
};
