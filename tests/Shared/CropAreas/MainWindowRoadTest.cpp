// From the main window: Program Settings changes the seasons and switches fertilising off through the
// modal seam; the seasons follow at once, the area unit is made again, and once the dataset is opened
// again its activity filter hides the fertiliser records.

#include "Shared/CropAreas/ActivityFilter.h"
#include "Shared/CropAreas/Seasons.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ProgramSettings.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

class MainWindowRoad : public DatasetFixture {
protected:
    MainWindowRoad() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        if (HasFatalFailure())
            return;
        FreeActivityFilter();
        SetUserIsAdmin(true);
        GetMultiClient();
        // The client registry where the edition keeps it: the dataset itself in the server editions,
        // reached by its alias as the switch has not opened it yet.
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (1, 'TAV.MDB', 'TAV.mdb', 'CLIENT', 'Main')"),
             OnServer() ? TavAliasName(TTavAlias::TAV) : TavCBDBName);
    }
    void TearDown() override
    {
        FreeActivityFilter();
        DatasetFixture::TearDown();
        Application->ResetTerminated();
    }
};

} // namespace

TEST_F(MainWindowRoad, ProgramSettingsSetTheSeasonsAndTheActivityFilter)
{
    ASSERT_TRUE(SwitchToDB(1, {}, {})) << Dialogs.Shown.join('\n').toStdString();
    // The fertiliser activity of the dataset's activities (the reference data gives every activity).
    Exec(QStringLiteral("INSERT INTO Activities (ClientID, ActivityID, Activity, Disabled) SELECT 1, 7, 'Fertilising', 0 FROM Formulae "
                        "WHERE NOT EXISTS (SELECT ActivityID FROM Activities WHERE ActivityID = 7)"));
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    ASSERT_FALSE(HiddenRecsIDs().Contains(5)) << "fertilising is on to begin with";

    auto* main = new TScafoldForm;
    const auto free = qScopeGuard([main] {
        delete main;
        SetCurrentCountry(nullptr);
        FreeUnitsList();
        DestroyGlobalAreaUnitObject();
    });
    main->SetProgramOptions(true);
    // The area unit is made again after the settings: here from a hectare the units list gained.
    SetCurrentCountry(new TCountry(1));
    TUnitRecord hectare;
    hectare.UnitID = 11;
    hectare.ShortName = hectare.ShortSingular = QStringLiteral("ha");
    hectare.Scale = 10000;
    hectare.IsMetric = true;
    SetUnitsList({hectare});
    DestroyGlobalAreaUnitObject();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
            FindControl<TComboBox>(&f, QStringLiteral("cbxCycle"))->UserSelect(6);       // July
            FindControl<TComboBox>(&f, QStringLiteral("cbxStartFinish"))->UserSelect(1); // named by the start year
            auto* fertilisers = FindControl<TCheckBox>(&f, QStringLiteral("Fertilisers"));
            ASSERT_TRUE(fertilisers->Checked());
            fertilisers->click();
        }).Click(QStringLiteral("OKBtn"));
        main->RunCommand(QStringLiteral("CustomiseClick"), nullptr);
    }
    ASSERT_NE(GlobalAreaUnit(), nullptr);
    EXPECT_EQ(GlobalAreaUnit()->ConvertToScale, 10000);
    EXPECT_EQ(CalculateSeason(EncodeDate(2005, 3, 15)), 2004);
    EXPECT_EQ(CalculateSeason(EncodeDate(2005, 7, 1)), 2005);
    TDateTime first = 0, last = 0;
    GetSeasonRange(2005, first, last);
    EXPECT_EQ(DateToStr(first) + QStringLiteral(" - ") + DateToStr(last), QStringLiteral("1/07/2005 - 30/06/2006"));
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT Disabled FROM Activities WHERE ActivityID = 7")).toBool()) << "stored switched off";

    // The filter of the run is read again when the dataset is opened.
    ClearActivityFilter();
    SetActivityShown(7, true);
    ASSERT_FALSE(HiddenRecsIDs().Contains(5));
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    EXPECT_TRUE(HiddenRecsIDs().Contains(5)) << "the fertiliser records are hidden";
    EXPECT_FALSE(IsActivityEnabled(7));
}
