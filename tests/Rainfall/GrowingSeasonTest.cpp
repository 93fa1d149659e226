// The growing season set from the recording screen's Tools menu: a change of months, confirmed,
// gives every station-year of the client its growing-season rainfall for the new months; the yield
// settings alone are stored without a question; a station-year that cannot be written leaves every
// station-year's rainfall as it was, and the deciles are not offered.

#include "Rainfall/Rainfall.h"
#include "Rainfall/frmRainfall.h"
#include "Shared/db/Formulae.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace ListsDriving;
using TestSupport::TWriteKind;

namespace {

// Every test starts from April to October with three station-years, two for Home and one for
// Creek, and goes through Run, which opens the recording screen and picks the menu item.
class GrowingSeason : public RainfallFixture {
protected:
    void SetUp() override
    {
        RainfallFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the rows below would be written to a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // The months are stored counting from 1: 4 is April, 10 is October.
        SetFormulaeValue(QStringLiteral("gsrstart"), 4);
        SetFormulaeValue(QStringLiteral("gsrstop"), 10);
        Home = AddStation(QStringLiteral("Home"));
        Creek = AddStation(QStringLiteral("Creek"));
        // Each month is a different power of two, so a total tells exactly which months went into
        // it: the whole year gives 4095, April to October 8 + 16 + ... + 512 = 1016.
        const QList<double> months{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
        for (int year : {2021, 2022})
            AddMonthRow(Home, year, months);
        AddMonthRow(Creek, 2022, months);
    }
    // The index counts from 0 within the box's own list, so it is not the month number. Static, so
    // that the script lambdas can call it without capturing the test.
    static void Pick(TForm& f, const char* name, int index)
    {
        auto* box = FindControl<TComboBox>(&f, QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        GridDriving::Activate(box);
        box->setFocus();
        box->UserSelect(index);
    }
    static void TypeNumber(TForm& f, const char* name, const QString& text)
    {
        auto* edit = FindControl<TEdit>(&f, QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        GridDriving::Activate(edit);
        edit->setFocus();
        // With the old value selected, the first key typed replaces it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The recording screen is added to the script last although it opens first: SetGSMonths and
    // its messages come up while this step is choosing the menu item, and btClose is pressed once
    // they are gone.
    void Run(TTestScript& script)
    {
        script.ExpectForm(QStringLiteral("frmRainfall")).Do([](TForm& f) {
            Press(f, "btTools");
            ChooseMenu(f, "miSetGrowingSeason");
            Press(f, "btClose");
        });
        ShowRainfallRecording(rpMonthly, Home, 2022);
        script.Verify();
    }
    int Home = 0, Creek = 0;
};

} // namespace

TEST_F(GrowingSeason, NewMonthsConfirmedGiveEveryStationYearItsSeasonRain)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("SetGSMonths")).Do([](TForm& f) {
        EXPECT_EQ(FindControl<TComboBox>(&f, QStringLiteral("StartMonth"))->Text(), QStringLiteral("April"));
        EXPECT_EQ(FindControl<TComboBox>(&f, QStringLiteral("EndMonth"))->Text(), QStringLiteral("October"));
        // Item 4 means a different month in the two boxes: May in StartMonth (stored as 5) and
        // November in EndMonth (stored as 11).
        Pick(f, "StartMonth", 4);
        Pick(f, "EndMonth", 4);
        Press(f, "btOK");
    });
    script.ExpectMessage(QStringLiteral("Do you wish to update your growing season rainfall values ?")).Answer(mrYes);
    // The offer to redo the deciles follows a successful update and is declined here, so no
    // further form has to be scripted.
    script.ExpectMessage(QStringLiteral("re-generate your Decile Ranges")).Answer(mrNo);
    Run(script);
    // May to November: 16 + 32 + ... + 1024.
    EXPECT_EQ(Rows(QStringLiteral("SELECT GaugeID, [Year], Gsr, Rain FROM MonthTot ORDER BY GaugeID, [Year]")),
              (QStringList{QStringLiteral("%1|2021|2032|4095").arg(Home), QStringLiteral("%1|2022|2032|4095").arg(Home),
                           QStringLiteral("%1|2022|2032|4095").arg(Creek)}));
    EXPECT_EQ(GetFormulaeValue(QStringLiteral("gsrstart"), 0).toInt(), 5);
    EXPECT_EQ(GetFormulaeValue(QStringLiteral("gsrstop"), 0).toInt(), 11);
    // The season in use is held apart from the stored formulae values and has to follow them.
    EXPECT_EQ(CurrentGrowingSeasonStart(), 5);
}

TEST_F(GrowingSeason, YieldSettingsAloneAskNothing)
{
    TTestScript script;
    // The month boxes are left alone and no message is scripted, as the yield settings are to be
    // stored without one.
    script.ExpectForm(QStringLiteral("SetGSMonths")).Do([](TForm& f) {
        TypeNumber(f, "edtPotential", QStringLiteral("20"));
        TypeNumber(f, "edtRunOff", QStringLiteral("95"));
        Press(f, "btOK");
    });
    Run(script);
    EXPECT_EQ(GetFormulaeValue(QStringLiteral("PotYield"), 0).toInt(), 20);
    EXPECT_EQ(GetFormulaeValue(QStringLiteral("RunOff"), 0).toInt(), 95);
    EXPECT_EQ(GetFormulaeValue(QStringLiteral("gsrstart"), 0).toInt(), 4);
    // A recalculation for the unchanged April to October would have put 1016 in each row, so 0
    // shows there was none.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Gsr FROM MonthTot")), QStringList{QStringLiteral("0")}) << "nothing recomputed";
}

TEST_F(GrowingSeason, AStationYearThatCannotBeWrittenLeavesEveryYearAsItWas)
{
    // 7 is a marker that neither season can produce (1016 for the old months, 2032 for the new).
    // DISTINCT then returns the single value 7 only if all three rows still hold it.
    Exec(QStringLiteral("UPDATE MonthTot SET Gsr = 7"));
    // There are three station-years: failing the first update stops before anything is written,
    // failing the third comes when two rows already have their new rainfall.
    for (int nth : {1, 3}) {
        TestSupport::TWriteFault fault;
        fault.Table = QStringLiteral("MonthTot");
        fault.Kind = TWriteKind::Update;
        fault.Nth = nth;
        TestSupport::TInjectedFault& injected = InjectFault(fault);
        TTestScript script;
        script.ExpectForm(QStringLiteral("SetGSMonths")).Do([](TForm& f) {
            Pick(f, "StartMonth", 4);
            Pick(f, "EndMonth", 4);
            Press(f, "btOK");
        });
        script.ExpectMessage(QStringLiteral("Do you wish to update your growing season rainfall values ?")).Answer(mrYes);
        // The error takes the place of the decile question, which is not scripted here.
        script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
        Run(script);
        EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Gsr FROM MonthTot")), QStringList{QStringLiteral("7")}) << nth;
        // Taken out before the next round, which puts in its own fault with another count.
        injected.Remove();
        // The months back for the next round.
        SetFormulaeValue(QStringLiteral("gsrstart"), 4);
        SetFormulaeValue(QStringLiteral("gsrstop"), 10);
        // The season in use is reset along with the stored months. The next round picks May to
        // November again, which is a change only when it starts from April to October.
        SetCurrentGrowingSeason(4, 10);
    }
}
