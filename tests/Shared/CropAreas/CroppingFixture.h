#pragma once

#include "Shared/CropAreas/ActivityFilter.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dBLists.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

// A client dataset built from the schema with the program's own data modules open, client 1
// ("Green Valley & Co") current, and the program-wide plan state and activity filter as a run starts.
class CroppingFixture : public DatasetFixture {
protected:
    CroppingFixture() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        if (HasFatalFailure())
            return;
        ResetState();
        OpenDatabases();
        SetCurrentClientID(StartClientID());
        // The client registry where the edition keeps it (the dataset itself in the server editions).
        // A road keeps the registry as the installation made it: the program's first switch registers
        // the shipped dataset, tav-serverdb its business unit.
        if (!FromInstall)
            Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES "
                                "(1, 'TAV.MDB', 'TAV.mdb', 'CLIENT', 'Green Valley & Co')"),
                 ClientBudgetDatabaseName());
    }
    void TearDown() override
    {
        SetBudgetViewMode(false, -999);
        ResetState();
        DatasetFixture::TearDown();
    }
    // The dataset opened as the program's start opens it for an administrator: the switch to the start
    // client runs the first start's data steps. On the server, with enterpriseOnServer, in the
    // enterprise edition the server's dataset is opened in.
    void SwitchAsAdministrator(bool enterpriseOnServer)
    {
        SetUserIsAdmin(true);
        GetMultiClient();
        if (enterpriseOnServer && OnServer())
            EditionFlags.UseEnterprise = EditionFlags.SqlServerEdition = EditionFlags.UseMultiClient = true;
        ASSERT_TRUE(SwitchToDB(StartClientID(), {}, {})) << Dialogs.Shown.join('\n').toStdString();
    }
    static void ResetState()
    {
        PABRState = TPABRState();
        FreeActivityFilter();
        WizardData.AreaList = nullptr;
    }
};
