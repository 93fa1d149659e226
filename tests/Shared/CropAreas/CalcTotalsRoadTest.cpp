// Recalculating all totals from the main window, through the modal seam: every paddock over the
// seasons of the records and of the dataset's range, the rows nothing supports removed, the budgets,
// an abort, one paddock-season without a window, the livestock cost repair and the shared progress
// window.

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbRecs.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/CalcTotalsWatch.h"
#include "tests/Shared/CropAreas/TotalsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class RebuildFinancials : public TotalsFixture {
protected:
    void SetUp() override
    {
        TotalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        // Records of 2001 to 2004; the dataset's range is 2003 to 2006.
        Exec(QStringLiteral("UPDATE Formulae SET Year1 = '2003', Year2 = '2006'"));
        AddPaddock(10, QStringLiteral("North"));
        AddPaddock(11, QStringLiteral("South"));
        AddRecord(QStringLiteral("FertRecs"), 10, QStringLiteral("2001"), QStringLiteral("#"), 100, QStringLiteral("TotCst"), QStringLiteral("100"));
        AddRecord(QStringLiteral("CropRecs"), 10, QStringLiteral("2003"), QStringLiteral("A"), 40, QStringLiteral("MainCrop, CropID, VarietyID, TotCst"),
                  QStringLiteral("True, 1, 1, 300"));
        AddRecord(QStringLiteral("FertRecs"), 10, QStringLiteral("2004"), QStringLiteral("#"), 100, QStringLiteral("TotCst"), QStringLiteral("50"));
        // A crop row no sowing backs, and one only a plan sowing backs.
        AddCropRow(10, QStringLiteral("2003"), QStringLiteral("B"), 20);
        AddCropRow(10, QStringLiteral("2004"), QStringLiteral("C"), 20);
        AddRecord(QStringLiteral("CropRecs"), 10, QStringLiteral("2004"), QStringLiteral("C"), 20, QStringLiteral("MainCrop, CropID, VarietyID, TotCst"),
                  QStringLiteral("True, 1, 1, 80"), -1);
        // South: notes on 2002, other costs on 2001 and 2006.
        Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Notes) VALUES (1, 11, '2002', 'Gravel pit')"));
        Exec(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType) VALUES (1, 1, 'Rates', False)"));
        InsertRows(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], PABRID)"),
                   {"1, 1, 15, 1, 11, '2001', 0", "1, 1, 25, 1, 11, '2006', 0"});
        // A budget of 2005 with one fertiliser record.
        Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 42, 'Dry year', 3, 2005)"));
        AddRecord(QStringLiteral("FertRecs"), 10, QStringLiteral("2005"), QStringLiteral("#"), 100, QStringLiteral("TotCst"), QStringLiteral("70"), 42);
    }
    void TearDown() override
    {
        delete Main;
        FreeUnitsList();
        TotalsFixture::TearDown();
    }
    // Runs the command, answering its confirmation with Yes; the form runs and closes itself.
    void Rebuild(const std::function<void(TModalScript&)>& more = {})
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("TAV will now validate your data files")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("CalcTotalsForm"));
        if (more)
            more(script);
        Main->RunCommand(QStringLiteral("UpdatePaddockandCropFinancials1Click"), nullptr);
    }
    TScafoldForm* Main = nullptr;
};

// Calls the action once, while the totals form runs, when its labels first show the stage and the
// season given.
void WhenRunReaches(const QString& stage, const QString& season, const std::function<void(TCalcTotalsForm*)>& action)
{
    WhenTotalsForm([stage, season](TCalcTotalsForm* form) { return form->Running && form->laStage->Caption().startsWith(stage) && form->laYear->Caption() == season; },
                   action);
}

} // namespace

TEST_F(RebuildFinancials, EverySeasonOfEveryPaddockFromTheMainWindow)
{
    ASSERT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("RefreshAllData"), true));
    Rebuild();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year] FROM FPYStats ORDER BY PdkID, [Year]")),
              QStringList({"10|2001", "10|2003", "10|2004", "11|2001", "11|2002", "11|2006"}))
        << "2001 to 2006 were made for both paddocks; those without records, amounts or notes went";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], CropCode, SeedCost FROM CropStats")), QStringList({"10|2003|A|300"}))
        << "the crop rows of no sowing and of a plan sowing only went";
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Year], Fert, Seed, Other1 FROM FPYStats WHERE [Year] IN ('2001', '2003') ORDER BY PdkID, [Year]")),
              QStringList({"2001|100|0|0", "2003|0|300|0", "2001|0|0|15"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], BudgetID, Fert FROM FPYStats_Budget")), QStringList({"10|2005|42|70"}));
    EXPECT_FALSE(GetConfigBoolean(clAllClients, QStringLiteral("RefreshAllData"), true));
    EXPECT_EQ(PABRState.PABRMode, amActual) << "the budget pass ends in actual mode";
    EXPECT_EQ(Recs()->Query(QStringLiteral("CropStats"))->Text().toStdString(), "SELECT CropStats.* FROM CropStats");
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// Abort (confirmed) or the emergency keys stop the run at the next check: what was written stays
// (the crops of the seasons before 2004), the paddock-season step is not done, the warning is shown
// and the setting stays for the start-up.
TEST_F(RebuildFinancials, AnAbortKeepsWhatWasWritten)
{
    for (const bool keys : {false, true}) {
        WhenRunReaches(QStringLiteral("Step 1 of 2"), QStringLiteral("2004"), [keys](TCalcTotalsForm* form) {
            if (keys)
                SimulateKey(form, Word('0'), ssCtrl | ssAlt);
            else
                QTest::mouseClick(form->btAbort, Qt::LeftButton);
        });
        Rebuild([keys](TModalScript& script) {
            if (!keys)
                script.ExpectMessage(QStringLiteral("Are you sure you want to abort this process?")).Answer(mrYes);
            script.ExpectMessage(QStringLiteral("Because you aborted the procedure, not all totals may be correct."));
        });
        EXPECT_EQ(Rows(QStringLiteral("SELECT [Year], CropCode FROM CropStats ORDER BY [Year], CropCode")), QStringList({"2003|A", "2004|C"}))
            << "2003 was done, 2004 not";
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year] FROM FPYStats")), QStringList({"11|2002"})) << "no paddock-season step";
        EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("RefreshAllData"), true));
    }
}

// Once the run is over, while the form waits a moment before it closes, Abort is no longer offered:
// a click on it asks nothing and the complete run keeps its result.
TEST_F(RebuildFinancials, AbortIsNotOfferedOnceTheRunIsOver)
{
    bool checked = false;
    WhenTotalsForm(TotalsRunIsOver, [&checked](TCalcTotalsForm* form) {
        checked = true;
        EXPECT_FALSE(form->btAbort->isEnabled());
        QTest::mouseClick(form->btAbort, Qt::LeftButton);
    });
    Rebuild();
    EXPECT_TRUE(checked) << "the form was seen between the run's end and its closing";
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_FALSE(GetConfigBoolean(clAllClients, QStringLiteral("RefreshAllData"), true));
}

// One paddock-season without a window: its crops and totals; the start-up's offer stays.
TEST_F(RebuildFinancials, OnePaddockSeasonWithoutAWindow)
{
    CalculateTotalsForPaddockSeason(10, QStringLiteral("2003"), false);
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Year], CropCode, SeedCost FROM CropStats ORDER BY CropCode")), QStringList({"2003|A|300", "2004|C|NULL"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], Seed FROM FPYStats WHERE PdkID = 10")), QStringList({"10|2003|300"}));
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("RefreshAllData"), true));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// The livestock repair: a record whose unit cost gives more than twice its total gets the unit cost
// of its total, its rate taken in purchase units of its own consumable (found by the record's
// consumable); exactly twice is left alone.
TEST_F(RebuildFinancials, LivestockUnitCostsFromTheMainWindow)
{
    TUnitRecord gram, kilogram;
    gram.UnitID = 1;
    gram.Scale = 1000;
    kilogram.UnitID = 2;
    kilogram.Scale = 1;
    SetUnitsList({gram, kilogram});
    InsertRows(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, ApplUnits, PurchUnits)"),
               {"1, 77, 'Drench', 1, 2", "1, 5, 'Salt', 2, 2"});
    InsertRows(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, TheDate, [Group], ConID, UnitID, RateHd, Tally, Cost, Labour, TtlCst)"),
               {"1, 1, 38565, 'Ewes', 77, 5, 2, 10, 1, 0, 40", "1, 2, 38565, 'Rams', 77, 5, 2, 10, 0.004, 0, 40",
                "1, 3, 38565, 'Lambs', 77, 12, 2, 10, 1, 0, 5"});
    TTestScript script;
    script.ExpectMessage(QStringLiteral("This process will recalculate the \"costs\" field")).Answer(mrYes);
    script.ExpectForm(QStringLiteral("CalcTotalsForm"));
    Main->RunCommand(QStringLiteral("UpdateLivestockActivitiesCosts1Click"), nullptr);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, Cost FROM LS_MobRecs ORDER BY JobNo")), QStringList({"1|0.002", "2|0.004", "3|0.25"}));
}

// The shared progress window: an empty label is hidden with its value and the window shrinks.
TEST_F(RebuildFinancials, SharedProgressWindow)
{
    ShowCalcTotalsProgress(QStringLiteral("Working"), QStringLiteral("Heading"), QStringLiteral("Paddock :"), QStringLiteral("Season :"),
                           QStringLiteral("Crop :"), 10, false);
    TCalcTotalsForm* form = CalcTotalsProgressForm();
    ASSERT_NE(form, nullptr);
    const int full = form->ClientHeight();
    EXPECT_FALSE(form->btAbort->isVisible());
    ShowCalcTotalsProgress(QStringLiteral("Working"), QStringLiteral("Heading"), QStringLiteral("Paddock :"), QString(), QString(), 10, false);
    EXPECT_EQ(CalcTotalsProgressForm(), form) << "one window";
    EXPECT_EQ(full - form->ClientHeight(), 40) << "two label rows shorter";
    EXPECT_FALSE(form->laYear->isVisible());
    UpdateCalcTotalsProgress(4, QStringLiteral("North"), QString(), QString());
    EXPECT_EQ(form->ProgressBar->Position(), 4);
    EXPECT_EQ(form->laPdk->Caption().toStdString(), "North");
    ShowCalcTotalsProgress(QString(), QString(), QString(), QString(), QString(), 0, true);
    EXPECT_EQ(CalcTotalsProgressForm(), nullptr);
}
