// "Weather Stations" opened as the main window opens it: read-only for a user who may not change
// stations, Edit and Delete off on an empty list, and an add cancelled keeping the station chosen.

#include "Rainfall/frmRainStations.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace ListsDriving;

namespace {

// Opens the station list through ShowWeatherStations under chosen user rights and reads back what
// the form leaves enabled. What the form should do is queued on a TTestScript first; the queued
// action copies the state out and closes the form, and the checks follow once the call has
// returned. The rights are shared state outside the fixture, so the test that lowers them raises
// them again at its end.
class WeatherStationsList : public RainfallFixture {
protected:
    // The user as an administrator or not, with write on Weather and on ConfigAdmin as given.
    static void User(bool admin, bool weather, bool configAdmin)
    {
        SetUserIsAdmin(admin);
        // The rebuild comes before the two Write flags are set, so that it cannot overwrite them.
        RebuildUserRights();
        TavPermission()->Weather->Write = weather;
        TavPermission()->GlobalRights->ConfigAdmin->Write = configAdmin;
    }
    struct TSeen {
        bool add = false, edit = false, remove = false, readOnly = false;
    };
    // readOnly needs both the grid locked and the form's own CanChangeStations off, so a locked
    // grid on a form that still allows changes does not count as read-only.
    static TSeen Look(TForm& f)
    {
        auto& list = dynamic_cast<TfrmRainStations&>(f);
        return {list.btnAdd->Enabled(), list.btnEdit->Enabled(), list.btnDelete->Enabled(), list.grdStations->ReadOnly() && !list.CanChangeStations};
    }
};

} // namespace

TEST_F(WeatherStationsList, OnlyAUserWhoMayChangeStationsChangesThem)
{
    AddStation(QStringLiteral("Home"));
    struct Case {
        bool admin, weather, configAdmin;
        bool changes;
    };
    // Any one of the three rights is enough: an administrator with neither Write flag may still
    // change stations.
    const Case cases[] = {
        {false, false, false, false},
        {false, true, false, true},
        {false, false, true, true},
        {true, false, false, true},
    };
    for (const Case& c : cases) {
        User(c.admin, c.weather, c.configAdmin);
        TSeen seen;
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmRainStations")).Do([&seen](TForm& f) {
            seen = Look(f);
            Press(f, "btnClose");
        });
        ShowWeatherStations();
        script.Verify();
        EXPECT_EQ(seen.edit, c.changes) << c.admin << c.weather << c.configAdmin;
        EXPECT_EQ(seen.remove, c.changes);
        EXPECT_EQ(seen.add, c.changes);
        EXPECT_EQ(seen.readOnly, !c.changes);
    }
    SetUserIsAdmin(true);
    RebuildUserRights();
}

TEST_F(WeatherStationsList, AnEmptyListOffersOnlyAddAndACancelledAddKeepsTheChoice)
{
    TSeen empty;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmRainStations")).Do([&empty](TForm& f) {
            empty = Look(f);
            auto* grid = FindControl<TDBGrid>(&f, QStringLiteral("grdStations"));
            GridDriving::Activate(grid);
            grid->setFocus();
            // Ctrl+Delete is the grid's own delete key. With no row to delete it has to pass
            // quietly, as no message is scripted here.
            QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
            Press(f, "btnClose");
        });
        ShowWeatherStations();
        script.Verify();
    }
    EXPECT_TRUE(empty.add);
    EXPECT_FALSE(empty.edit);
    EXPECT_FALSE(empty.remove);

    AddStation(QStringLiteral("Creek"));
    AddStation(QStringLiteral("Home"));
    AddStation(QStringLiteral("West"));
    QString chosen;
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmRainStations")).Do([&chosen](TForm& f) {
        auto& list = dynamic_cast<TfrmRainStations&>(f);
        // Rows count from 0, so 1 is Home, between Creek and West; a choice that jumped to the
        // first or last row after the cancel would show.
        GridDriving::ClickCell(list.grdStations, 1, QStringLiteral("Gauge"));
        ASSERT_EQ(list.tblGauges->FieldByName("Gauge")->AsString(), QStringLiteral("Home")) << "the second row clicked";
        Press(f, "btnAdd");
        chosen = list.tblGauges->FieldByName("Gauge")->AsString();
        Press(f, "btnClose");
    });
    // Queued second, but it opens while the list is still up, from the press on btnAdd.
    script.ExpectForm(QStringLiteral("frmRainGaugeMaint")).Click(QStringLiteral("btCancel"));
    ShowWeatherStations();
    script.Verify();
    EXPECT_EQ(chosen, QStringLiteral("Home"));
    EXPECT_EQ(Count(QStringLiteral("RainGauges")), 3);
}
