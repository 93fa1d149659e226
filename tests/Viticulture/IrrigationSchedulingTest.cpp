// The vine growth and irrigation scheduling form driven as a grower drives it: readings added by
// typing the season and date and picking the block and phenology by name, the checks that refuse a
// reading, the shoot lengths' average, the outline by season and by paddock, the advice and the next
// irrigation, a reading that the dataset refuses; the soil moisture plans typed into their grid and
// the water management chart drawn from the readings and the plan.

#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/Scafold.h"
#include "Viticulture/fmSoilMoisturePlan.h"
#include "Viticulture/fmTendroIrriSched.h"
#include "Viticulture/graTendroSoilMoisture.h"
#include "src/Controls/kxDBDate.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/DBSpinEdit.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/Viticulture/IrrigationDriving.h"
#include "tests/Viticulture/IrrigationFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace GridDriving;
using namespace IrrigationDriving;

namespace {

TfmTendroIrriSched& Sched(TForm& f)
{
    return dynamic_cast<TfmTendroIrriSched&>(f);
}

class IrrigationScheduling : public IrrigationFixture {
protected:
    // A reading entered on the open form: Add, the season and date typed, the block and phenology
    // picked, the tension at depth 2 typed and, with save, the navigator's Post.
    struct TEntry {
        QString Season = QStringLiteral("2006");
        QString Date = DateToStr(EncodeDate(2006, 12, 1));
        QString Block = QStringLiteral("North");
        QString Stage = QStringLiteral("Flowering");
        QString Tension = QStringLiteral("20");
        QStringList ShootLengths;
    };
    static void Enter(TfmTendroIrriSched& f, const TEntry& e, bool save = true)
    {
        Activate(&f);
        Click(f.btnAdd);
        ASSERT_EQ(f.SoilMoistureRecs->State(), dsInsert);
        TypeOver(f.edSeason, e.Season);
        TypeOver(f.edTheDate, e.Date);
        if (!e.Block.isEmpty())
            PickStarting(f.cbCrops, e.Block);
        if (!e.Stage.isEmpty())
            PickStarting(f.cbGrowthStage, e.Stage);
        TypeOver(f.edTension[1], e.Tension);
        for (int i = 0; i < e.ShootLengths.size(); ++i)
            TypeOver(f.edShootLength[i], e.ShootLengths[i]);
        if (save)
            ClickNavigator(f.navSoilMoisture, nbPost);
    }
    // Opens the form from the main window and runs the steps on it, then closes it.
    void OnForm(const std::function<void(TfmTendroIrriSched&)>& steps, const std::function<void(TTestScript&)>& expect = {})
    {
        TScafoldForm main;
        TTestScript script;
        if (expect)
            expect(script);
        script.ExpectForm(QStringLiteral("fmTendroIrriSched")).Do([&steps](TForm& f) { steps(Sched(f)); }).Click(QStringLiteral("btClose"));
        main.RunCommand(QStringLiteral("TendroIrriSched1Click"), nullptr);
        script.Verify();
    }
};

TEST_F(IrrigationScheduling, ReadingsAddedWithTheirAdviceAndTheOutlineBothWays)
{
    // Another block's reading between the two never enters North's forecast.
    Reading(South, Dec(3), 30);
    OnForm([this](TfmTendroIrriSched& f) {
        EXPECT_EQ(OutlineLines(f.mol), (QStringList{"2006", "\tSouth"}));
        EXPECT_EQ(f.gbShootLengths->Caption(), QStringLiteral(" Shoot Length Status (cm) "));
        // The phenology offers no stage the rules never advise on.
        QStringList stages;
        for (int i = 0; i < f.cbGrowthStage->Items().Count(); ++i)
            stages << f.cbGrowthStage->Items().Strings(i);
        EXPECT_EQ(stages, (QStringList{"Flowering", "Veraison"}));
        Enter(f, {});
        Enter(f, {QStringLiteral("2006"), DateToStr(Dec(5)), QStringLiteral("North"), QStringLiteral("Flowering"), QStringLiteral("40"), {}});
        EXPECT_EQ(f.SoilMoistureRecs->State(), dsBrowse);
        EXPECT_EQ(OutlineLines(f.mol), (QStringList{"2006", "\tNorth", "\tSouth"}));
        EXPECT_EQ(f.GetSelectedPdkID(), North);
        EXPECT_EQ(f.GetSelectedSeason(), QStringLiteral("2006"));
        EXPECT_EQ(f.GetSelectedPaddockName(), QStringLiteral("North"));
        EXPECT_EQ(f.pnlTitle->Caption(), QStringLiteral("North ") + DateToStr(Dec(5))) << "the reading just saved";
        Click(f.btnSuggest);
        EXPECT_EQ(f.lblRecmd->Caption(), QStringLiteral("Irrigation is NOT necessary until soil water tension reaches 60kPa."));
        EXPECT_EQ(f.lblIrriDays->Caption(), QStringLiteral("4 days"));
        EXPECT_EQ(f.lblIrriDate->Caption(), QStringLiteral("Sat. 9 Dec 2006"));
        Activate(&f);
        Click(f.grpSortBy->Buttons(1));
        EXPECT_EQ(OutlineLines(f.mol), (QStringList{"North", "\t2006", "South", "\t2006"}));
        EXPECT_EQ(f.GetSelectedPaddockName(), QStringLiteral("North"));
        EXPECT_EQ(f.GetSelectedSeason(), QStringLiteral("2006"));
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, [Year], TheDate, GrowthID, TensionAtDepth2, TensionUsedIndex, SurfaceIsDry, AppearanceIndex, "
                                  "ClientID FROM SoilMoistureRecs WHERE PdkID = %1 ORDER BY TheDate").arg(North)),
              (QStringList{QStringLiteral("%1|A|2006|%2|%3|20|1|False|3|%4").arg(North).arg(DateToStr(Dec(1))).arg(Flowering).arg(Client),
                           QStringLiteral("%1|A|2006|%2|%3|40|1|False|3|%4").arg(North).arg(DateToStr(Dec(5))).arg(Flowering).arg(Client)}));
}

TEST_F(IrrigationScheduling, AReadingMissingAnItemIsRefusedAndStaysInEdit)
{
    struct Case {
        const char* name;
        const char* item;
        std::function<void(TEntry&)> leaveOut;                // what is never entered
        std::function<void(TfmTendroIrriSched&)> takeOut;      // what is taken out again before saving
        std::function<QWidget*(TfmTendroIrriSched&)> focus;
    };
    const auto none = [](TfmTendroIrriSched&) {};
    const Case cases[] = {
        {"no season", "Season", [](TEntry&) {}, [](TfmTendroIrriSched& f) { TypeOver(f.edSeason, QString()); },
         [](TfmTendroIrriSched& f) -> QWidget* { return f.edSeason; }},
        {"no date", "Moisture Sensing Date", [](TEntry& e) { e.Date.clear(); }, none, [](TfmTendroIrriSched& f) -> QWidget* { return f.edTheDate; }},
        {"no block", "Crop", [](TEntry& e) { e.Block.clear(); }, none, [](TfmTendroIrriSched& f) -> QWidget* { return f.cbCrops; }},
        {"no phenology", "Phenology", [](TEntry& e) { e.Stage.clear(); }, none, [](TfmTendroIrriSched& f) -> QWidget* { return f.cbGrowthStage; }},
    };
    // Without a growth stage of its own the block gives the reading none.
    Write(QStringLiteral("UPDATE PerennialCrops SET GrowthID = NULL"));
    for (const Case& c : cases)
        OnForm(
            [&c](TfmTendroIrriSched& f) {
                TEntry e;
                c.leaveOut(e);
                Enter(f, e, false);
                c.takeOut(f);
                ClickNavigator(f.navSoilMoisture, nbPost);
                EXPECT_EQ(f.SoilMoistureRecs->State(), dsInsert) << c.name << ": the reading is kept in edit";
                EXPECT_EQ(f.focusWidget(), c.focus(f)) << c.name;
                ClickNavigator(f.navSoilMoisture, nbCancel);
            },
            [&c](TTestScript& script) {
                script.ExpectMessage(QStringLiteral("Please specify the %1 before proceeding.").arg(QLatin1String(c.item))).Answer(mrOk);
            });
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo FROM SoilMoistureRecs")), QStringList());
}

TEST_F(IrrigationScheduling, TheShootLengthsAverageThoseAboveNothing)
{
    OnForm([](TfmTendroIrriSched& f) {
        TEntry e;
        e.ShootLengths = {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("12")};
        Enter(f, e);
        EXPECT_EQ(f.edAverageShootLength->Text(), QStringLiteral("11"));
    });
    EXPECT_EQ(Rows(QStringLiteral("SELECT ShootLength1, ShootLength2, ShootLength3, ShootLength4, AverageShootLength FROM SoilMoistureRecs")),
              QStringList{QStringLiteral("10|0|12|NULL|11")});
}

TEST_F(IrrigationScheduling, AReadingTheDatasetRefusesLeavesEverythingAsItWas)
{
    Reading(North, Dec(1), 20);
    TestSupport::TWriteFault fault;
    fault.Table = QStringLiteral("SoilMoistureRecs");
    InjectFault(fault);
    OnForm(
        [](TfmTendroIrriSched& f) {
            const QStringList outline = OutlineLines(f.mol);
            TEntry e;
            e.Date = DateToStr(Dec(5));
            Enter(f, e);
            EXPECT_EQ(f.SoilMoistureRecs->State(), dsInsert) << "the reading stays in edit";
            EXPECT_EQ(OutlineLines(f.mol), outline);
            ClickNavigator(f.navSoilMoisture, nbCancel);
        },
        [](TTestScript& script) { script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk); });
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate FROM SoilMoistureRecs")), QStringList{DateToStr(Dec(1))});
}

TEST_F(IrrigationScheduling, NotesOfAReadingAndNotesTakenAway)
{
    const int job = Reading(North, Dec(1), 20);
    for (const QString& text : {QStringLiteral("Dripper line 4 blocked"), QString()}) {
        OnForm([](TfmTendroIrriSched& f) {
            Click(f.btnNotes);
            ClickNavigator(f.navSoilMoisture, nbPost);
        },
               [&text](TTestScript& script) {
                   script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&text](TForm& f) {
                       TMemo* memo = dynamic_cast<TMemoEditForm&>(f).Memo;
                       memo->setFocus();
                       memo->selectAll();
                       QTest::keyClick(memo, Qt::Key_Delete);
                       QTest::keyClicks(memo, text);
                   }).Click(QStringLiteral("btOK"));
               });
        EXPECT_EQ(Rows(QStringLiteral("SELECT Notes FROM SoilMoistureRecs WHERE JobNo = %1").arg(job)), QStringList{text.isEmpty() ? QStringLiteral("NULL") : text});
    }
}

TEST_F(IrrigationScheduling, DeleteAsksFirst)
{
    Reading(North, Dec(1), 20);
    for (const TModalResult answer : {mrNo, mrYes})
        OnForm([](TfmTendroIrriSched& f) { Click(f.btnDelete); },
               [answer](TTestScript& script) { script.ExpectMessage(QStringLiteral("Are you sure you want to Delete this record?")).Answer(answer); });
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo FROM SoilMoistureRecs")), QStringList());
}

TEST_F(IrrigationScheduling, ALeapDayMovedIntoACommonSeasonKeepsItsDate)
{
    const int job = Reading(North, EncodeDate(2008, 2, 29), 20, 1, QStringLiteral("2008"));
    OnForm(
        [](TfmTendroIrriSched& f) {
            Activate(&f);
            TypeOver(f.edSeason, QStringLiteral("2007"));
            ClickNavigator(f.navSoilMoisture, nbCancel);
        },
        [](TTestScript& script) { script.ExpectMessage().Answer(mrOk); });
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate, [Year] FROM SoilMoistureRecs WHERE JobNo = %1").arg(job)),
              QStringList{DateToStr(EncodeDate(2008, 2, 29)) + QStringLiteral("|2008")});
}

// --- Plans and the chart ---------------------------------------------------------------------------

TEST_F(IrrigationScheduling, APlanRowNeedsItsDateAndThenShowsOnTheChart)
{
    Reading(North, Dec(1), 20);
    const int gap = Reading(North, Dec(3), 30);
    const int odd = Reading(North, Dec(5), 40);
    Write(QStringLiteral("UPDATE SoilMoistureRecs SET AppearanceIndex = 2 WHERE JobNo = :Job"), {{"Job", gap}});
    Write(QStringLiteral("UPDATE SoilMoistureRecs SET AppearanceIndex = 7 WHERE JobNo = :Job"), {{"Job", odd}});
    OnForm(
        [](TfmTendroIrriSched& f) {
            f.mniSetupPlan->Click();
            f.mniGraphSoilMoistureData->Click();
        },
        [this](TTestScript& script) {
            // The plans, from the Tools menu: a row without a date is refused, then given one.
            script.ExpectForm(QStringLiteral("fmSoilMoisturePlan")).Do([this](TForm& form) {
                auto& plan = dynamic_cast<TfmSoilMoisturePlan&>(form);
                Activate(&plan);
                const int season = plan.cbSeasons->Items().IndexOf(QStringLiteral("2006"));
                ASSERT_GE(season, 0);
                plan.cbSeasons->UserSelect(season);
                PickStarting(plan.cbCrops, QStringLiteral("North"));
                ClickNavigator(plan.navSoilMoisturePlans, nbInsert);
                PickInCell(plan.grd, 0, QStringLiteral("GrowthID"), QStringLiteral("Flo"), QStringLiteral("Flowering"));
                TypeInCell(plan.grd, 0, QStringLiteral("Tension"), QStringLiteral("15"));
                ClickNavigator(plan.navSoilMoisturePlans, nbPost);
                EXPECT_EQ(plan.qry->State(), dsInsert) << "the row stays in the grid";
                EXPECT_EQ(Rows(QStringLiteral("SELECT Tension FROM SoilMoisturePlans")), QStringList()) << "nothing written";
                TypeInCell(plan.grd, 0, QStringLiteral("TheDate"), DateToStr(Dec(2)));
                ClickNavigator(plan.navSoilMoisturePlans, nbPost);
                EXPECT_EQ(plan.qry->State(), dsBrowse);
            }).Click(QStringLiteral("btnOk"));
            script.ExpectMessage(QStringLiteral("Please specify the Estimated Date before proceeding.")).Answer(mrOk);
            script.ExpectForm(QStringLiteral("graTendroSoilMoisture")).Do([this](TForm& form) {
                auto& chart = dynamic_cast<TgraTendroSoilMoisture&>(form);
                EXPECT_EQ(chart.YearList->Text(), QStringLiteral("2006"));
                EXPECT_EQ(chart.Chart().Title.Text, (QStringList{"Water Management", chart.CropList->Text() + QStringLiteral(" 2006")}));
                const auto points = [](TChartSeries* s) {
                    QStringList p;
                    for (int i = 0; i < s->Count(); ++i)
                        p << (s->IsNull(i) ? QStringLiteral("%1:gap").arg(s->XValue(i)) : QStringLiteral("%1:%2").arg(s->XValue(i)).arg(s->YValue(i)));
                    return p;
                };
                const auto at = [](TDateTime d, const char* v) { return QStringLiteral("%1:").arg(d) + QLatin1String(v); };
                EXPECT_EQ(points(chart.Series4), (QStringList{at(Dec(1), "20"), at(Dec(3), "30"), at(Dec(5), "40")})) << "Tension at Depth 2";
                EXPECT_EQ(points(chart.Series2), (QStringList{at(Dec(1), "-8"), at(Dec(3), "gap"), at(Dec(5), "-1")})) << "Appearance Index";
                EXPECT_EQ(chart.Series6->Title, QStringLiteral("User Strategy"));
                EXPECT_EQ(points(chart.Series6), QStringList{at(Dec(2), "15")});
                EXPECT_EQ(chart.Series6->VertAxis, aRightAxis);
                EXPECT_EQ(chart.Series2->VertAxis, aRightAxis);
                EXPECT_EQ(chart.Chart().RightAxis.Minimum, -25);
                EXPECT_EQ(chart.Chart().RightAxis.Maximum, 25);
            }).Click(QStringLiteral("CloseButton"));
        });
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Year], PdkID, CropCode, GrowthID, TheDate, Tension, ClientID FROM SoilMoisturePlans")),
              QStringList{QStringLiteral("2006|%1|A|%2|%3|15|%4").arg(North).arg(Flowering).arg(DateToStr(Dec(2))).arg(Client)});
}

TEST_F(IrrigationScheduling, TheChartDoesNotOpenWithoutReadings)
{
    TTestScript script;
    ShowSoilMoistureChart(QStringLiteral("2006"));
    script.Verify();
    EXPECT_EQ(AppearanceChartValue(0), 25);
    EXPECT_EQ(AppearanceChartValue(2), std::nullopt);
    EXPECT_EQ(AppearanceChartValue(6), -25);
    EXPECT_EQ(AppearanceChartValue(-3), -1);
}

} // namespace
