#pragma once

// Two installations, both as a first start made them, of the consultant's edition: its edition file as
// the README's editions table gives it, the country New Zealand's units.

#include "Exchange/DataMerge.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/UnitsList.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Support/CurrentCountry.h"
#include "tests/Support/EditionStart.h"

#include <memory>

class ConsultantInstallations : public TwoInstallationsFixture {
protected:
    void SetUp() override
    {
        TwoInstallationsFixture::SetUp();
        if (HasFatalFailure())
            return;
        Edition = EditionStart::StartEdition(EditionStart::ReadmeEdition(QStringLiteral("Consultant (data merging)")));
        Exchange::DataMergeFlags() = Exchange::TDataMergeFlags();
        UseCountry(1);
    }
    void TearDown() override
    {
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        TwoInstallationsFixture::TearDown();
        Edition.reset();
    }
    std::unique_ptr<EditionStart::TProgramFolder> Edition;
};
