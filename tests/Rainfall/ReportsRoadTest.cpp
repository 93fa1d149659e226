// The road of a farmer printing the week's rain for the bank, from the dataset a fresh install makes,
// through the main window and the forms alone: the rain of three January days typed on the recording
// screen, then "Weekly Rainfall Totals Report..." for the station picked by name and a Wednesday to a
// Tuesday, read back from the printed page. And the road to the irrigation reports for the water
// authority: a farm with North and South, wheat set up, a bore in litres, the wheat sown and watered
// from the bore in the diary, then "Irrigation Reports..." of the crop reports and of the paddock
// reports, their pages read back.

#include "Cropping/Entry/CropPanelForm.h"
#include "Cropping/Entry/IrriPanel.h"
#include "Cropping/Entry/PadView.h"
#include "Rainfall/frmEnvironConfigLists.h"
#include "Rainfall/frmRainfall.h"
#include "Rainfall/rep_IrriRecs.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "src/Controls/kxWizard.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"
#include "tests/Rainfall/ReportsDriving.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ReportsRoad : public RainfallFixture {
protected:
    ReportsRoad() { FromInstall = true; }
    void SetUp() override
    {
        RainfallFixture::SetUp();
        if (HasFatalFailure())
            return;
        Main = ShowMainWindow();
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        RainfallFixture::TearDown();
    }
    TMenuItem* Entry(const char* name)
    {
        auto* entry = dynamic_cast<TMenuItem*>(Main->FindComponent(QLatin1String(name)));
        EXPECT_NE(entry, nullptr) << name;
        if (entry) {
            EXPECT_TRUE(entry->Visible() && entry->Enabled()) << name;
        }
        return entry;
    }
    static void TypeInto(QWidget* w, const QString& text)
    {
        ASSERT_NE(w, nullptr);
        GridDriving::Activate(w);
        w->setFocus();
        if (auto* line = dynamic_cast<QLineEdit*>(w))
            line->selectAll();
        QTest::keyClicks(w, text);
    }
    static void Pick(TComboBox* combo, const QString& text)
    {
        ASSERT_NE(combo, nullptr);
        const int i = combo->Items().IndexOf(text);
        ASSERT_GE(i, 0) << text.toStdString() << " in " << combo->Name().toStdString() << ": " << combo->Items().Text().toStdString();
        combo->UserSelect(i);
    }
    // A row of a wizard page: its item picked by typing part of its name, its amount typed, saved with ✓.
    static void EnterRow(TMultiPanelForm* page, const QString& itemField, const QString& typed, const QString& name, const QString& amountField,
                         const QString& amount)
    {
        ASSERT_NE(page, nullptr);
        GridDriving::PickInCell(page->Selections, 0, itemField, typed, name);
        GridDriving::Key(Qt::Key_Return);
        GridDriving::TypeInCell(page->Selections, 0, amountField, amount);
        GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
    }
    // The irrigation selector: the report chosen by name, the water source clicked, the season 2026
    // clicked, Generate Report; the page printed.
    static void RunIrrigationReport(TForm& f, const QString& report)
    {
        auto& s = dynamic_cast<TIrriRepsForm&>(f);
        ReportsDriving::Choose(s.cbReportList, report);
        ReportsDriving::ClickLine(s.AvailableItems, QStringLiteral("Bore"));
        ReportsDriving::ClickLine(s.YearList, QStringLiteral("2026"));
        GridDriving::Click(s.btDoIt);
        GridDriving::Click(s.btCancel);
    }
    TScafoldForm* Main = nullptr;
};

} // namespace

TEST_F(ReportsRoad, AWeekOfRainPrintedFromAFreshInstall)
{
    using namespace ListsDriving;
    ASSERT_EQ(Count(QStringLiteral("RainGauges")) + Count(QStringLiteral("DayTotal")), 0) << "a fresh dataset";
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmRainfall")).Do([&](TForm& f) {
            Press(f, "btAdd");
            ChooseMenu(f, "miAddDaily");
            GridDriving::Click(FindControl<TLabel>(&f, QStringLiteral("lbBar1")));
            TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("Day3")), QStringLiteral("5"));
            TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("Day9")), QStringLiteral("2.5"));
            TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("Day16")), QStringLiteral("1"));
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btNextMonth")));
            Press(f, "btClose");
        });
        script.ExpectForm(QStringLiteral("frmGaugeYearMaint")).Do([](TForm& f) {
            Press(f, "btNew");
            TypeInto(FindControl<TEdit>(&f, QStringLiteral("edYear")), QStringLiteral("2024"));
            Press(f, "btOK");
        });
        script.ExpectForm(QStringLiteral("frmRainGaugeMaint")).Do([](TForm& f) {
            TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("edStation")), QStringLiteral("home"));
            Press(f, "btOK");
        });
        TMenuItem* recording = Entry("Rainfall1");
        ASSERT_NE(recording, nullptr);
        recording->trigger();
        script.Verify();
    }
    ASSERT_EQ(Rows(QStringLiteral("SELECT Day3, Day9, Day16 FROM DayTotal WHERE [Month] = 1")), QStringList{QStringLiteral("5|2.5|1")});

    TPreviewTexts previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("RainPickStnYear")).Do([&](TForm& f) {
        EXPECT_EQ(ReportsDriving::Picker(f).paHeading->Caption(), QStringLiteral("Select Station,Start and End Dates"));
        ReportsDriving::PickDates(f, QStringLiteral("Home"), ReportsDriving::DateText(2024, 1, 3), ReportsDriving::DateText(2024, 1, 16));
        ReportsDriving::PressOK(f);
    });
    TMenuItem* weekly = Entry("WeeklyTotalsReport1");
    ASSERT_NE(weekly, nullptr);
    EXPECT_EQ(weekly->Caption(), QStringLiteral("Weekly Rainfall Totals Report..."));
    weekly->trigger();
    script.Verify();
    ASSERT_EQ(previews.Texts.size(), 1);
    const QStringList lines = ReportsDriving::Lines(previews.Texts[0]);
    const qsizetype first = lines.indexOf(QStringLiteral("Mon 1 Jan 2024 5"));
    ASSERT_GE(first, 0) << previews.Texts[0].toStdString();
    ASSERT_LT(first + 3, lines.size());
    EXPECT_EQ(lines.mid(first - 1, 5), (QStringList{QStringLiteral("Rainfall Station : Home"), QStringLiteral("Mon 1 Jan 2024 5"),
                                                    QStringLiteral("Mon 8 Jan 2024 2.5"), QStringLiteral("Mon 15 Jan 2024 1"),
                                                    QStringLiteral("Totals : 8.5")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Home Weekly Rainfall Totals Report")));
}

TEST_F(ReportsRoad, IrrigationOfTheWheatReportedByCropAndByPaddockFromAFreshInstall)
{
    using namespace DiaryDriving;
    WizardData = TWizardData();
    const auto clearWizard = qScopeGuard([] { WizardData = TWizardData(); });
    ASSERT_EQ(Count(QStringLiteral("PdkStats")) + Count(QStringLiteral("PumpList")) + Count(QStringLiteral("IrriRecs")), 0) << "a fresh dataset";

    // The farm Home with North (48 ha) and South (40 ha).
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
            ClickFormButton(f, QStringLiteral("btnNewFarm"));
            ClickFormButton(f, QStringLiteral("btnNewPdk"));
            ClickFormButton(f, QStringLiteral("btnNewPdk"));
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) { TypeInto(FindControl<TEdit>(&f, QStringLiteral("edFarm")), QStringLiteral("Home")); })
            .Click(QStringLiteral("btOK"));
        for (const auto& [name, size] : {std::pair{"North", "48"}, std::pair{"South", "40"}})
            script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([name, size](TForm& f) {
                TypeInto(FindControl<TEdit>(&f, QStringLiteral("edPdk")), QString::fromLatin1(name));
                TypeInto(FindControl<TEdit>(&f, QStringLiteral("edSize")), QString::fromLatin1(size));
            }).Click(QStringLiteral("btOK"));
        Main->RunCommand(Main->CommandOf(QStringLiteral("FarmPdk")), nullptr);
        script.Verify();
    }
    // Wheat and its variety Stronghold.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("CropSetupForm")).Do([](TForm& f) {
            ClickFormButton(f, QStringLiteral("btNewCrop"));
            ClickFormButton(f, QStringLiteral("btAddVariety"));
        }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("frmCropNames")).Do([](TForm& f) {
            Pick(FindControl<TDBComboBox>(&f, QStringLiteral("cbCropType")), QStringLiteral("Cereal"));
            TypeInto(FindControl<TDBComboBox>(&f, QStringLiteral("cbCropName")), QStringLiteral("Wheat"));
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("frmCropVariety")).Do([](TForm& f) {
            TypeInto(FindControl<TDBComboBox>(&f, QStringLiteral("cbVariety")), QStringLiteral("Stronghold"));
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        Main->RunCommand(QStringLiteral("CropListsClick"), nullptr);
        script.Verify();
    }
    // The bore, in litres at 2,000 litres an hour.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) {
            auto& lists = dynamic_cast<TfrmEnvironConfigLists&>(f);
            ListsDriving::Press(f, "btnAddWater");
            GridDriving::Activate(lists.cbUnitId);
            int litres = -1;
            for (int i = 0; i < lists.cbUnitId->Items().Count(); ++i)
                if (lists.cbUnitId->DisplayText(i) == QLatin1String("Litres"))
                    litres = i;
            ASSERT_GE(litres, 0);
            lists.cbUnitId->setFocus();
            lists.cbUnitId->UserSelect(litres);
            TypeInto(lists.edOutput, QStringLiteral("2000"));
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("InputForm")).Do(ListsDriving::TypeName(QStringLiteral("Bore")));
        TMenuItem* sources = Entry("Pump1");
        ASSERT_NE(sources, nullptr);
        sources->trigger();
        script.Verify();
    }
    ASSERT_EQ(Rows(QStringLiteral("SELECT Pump, UnitID, ReportUnitID, Output FROM PumpList")), QStringList{QStringLiteral("Bore|6|6|2000")});

    // The diary: Stronghold sown on both paddocks, then 5 hours from the bore on the wheat.
    const TDateTime watered = EncodeDate(2026, 3, 10);
    {
        TMenuItem* diary = Entry("PaddockActivitiesDiary1");
        ASSERT_NE(diary, nullptr);
        diary->trigger();
    }
    TPadViewForm* view = PadViewForm();
    ASSERT_NE(view, nullptr);
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("require storage locations")).Answer(mrYes).Always();
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            StartJob(wizard, QStringLiteral("Seeding and Planting"), {QStringLiteral("Seeding and Planting")}, EncodeDate(2026, 3, 1));
            ChooseBothPaddocks(wizard, false);
            EnterRow(WizardForm ? dynamic_cast<TCropPanelForm*>(WizardForm->CurrentForm.data()) : nullptr, QStringLiteral("VarietyID"),
                     QStringLiteral("Stro"), QStringLiteral("Wheat : Stronghold"), QStringLiteral("SowRate"), QStringLiteral("80"));
            GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
            StartJob(wizard, QStringLiteral("Irrigation"), {QStringLiteral("Irrigation")}, watered);
            ChooseBothPaddocks(wizard, true);
            EnterRow(WizardForm ? dynamic_cast<TIrriPanelForm*>(WizardForm->CurrentForm.data()) : nullptr, QStringLiteral("PumpID"), QStringLiteral("bor"),
                     QStringLiteral("Bore"), QStringLiteral("Hours"), QStringLiteral("5"));
            GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
            GridDriving::Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
        });
        GridDriving::Click(view->Add);
        script.Verify();
    }
    delete view;
    const QStringList watering = Rows(QStringLiteral("SELECT Pdk, CropCode, ROUND(TotOp, 3) FROM IrriRecs INNER JOIN PdkStats ON IrriRecs.PdkID = "
                                                     "PdkStats.PdkID ORDER BY Pdk"));
    ASSERT_EQ(watering.size(), 2) << watering.join('\n').toStdString();

    // "Irrigation Reports..." of the crop reports: the wheat's histories in litres.
    TPreviewTexts previews;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("IrriRepsForm")).Do([](TForm& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Irrigation Reports"));
            RunIrrigationReport(f, QStringLiteral("Irrigation Histories : Grouped by Crops"));
        });
        TMenuItem* byCrops = Entry("IrrigationReports2");
        ASSERT_NE(byCrops, nullptr);
        EXPECT_EQ(byCrops->Caption(), QStringLiteral("Irrigation Reports..."));
        byCrops->trigger();
        script.Verify();
    }
    // "Irrigation Reports..." of the paddock reports: by paddocks.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("IrriRepsForm")).Do([](TForm& f) { RunIrrigationReport(f, QStringLiteral("Irrigation Histories : Grouped by Paddocks")); });
        TMenuItem* byPaddocks = Entry("IrrigationReports3");
        ASSERT_NE(byPaddocks, nullptr);
        byPaddocks->trigger();
        script.Verify();
    }
    ASSERT_EQ(previews.Texts.size(), 2);
    const QStringList crops = ReportsDriving::Lines(previews.Texts[0]);
    const QStringList paddocks = ReportsDriving::Lines(previews.Texts[1]);
    EXPECT_TRUE(crops.contains(QStringLiteral("Irrigation Histories : Grouped by Crops 2026"))) << previews.Texts[0].toStdString();
    EXPECT_TRUE(crops.contains(QStringLiteral("Crop : Wheat"))) << previews.Texts[0].toStdString();
    EXPECT_TRUE(paddocks.contains(QStringLiteral("Irrigation Histories : Grouped by Paddocks 2026"))) << previews.Texts[1].toStdString();
    EXPECT_TRUE(paddocks.contains(QStringLiteral("Farm : Home"))) << previews.Texts[1].toStdString();
    // The job's 10,000 litres (5 hours at 2,000 litres an hour) shared over the paddocks by their area.
    const QString date = DateToStr(watered);
    EXPECT_TRUE(crops.contains(QStringLiteral("Stronghold Home North %1 48.00 5,454.55").arg(date))) << previews.Texts[0].toStdString();
    EXPECT_TRUE(crops.contains(QStringLiteral("Stronghold Home South %1 40.00 4,545.45").arg(date))) << previews.Texts[0].toStdString();
    EXPECT_TRUE(paddocks.contains(QStringLiteral("North %1 Stronghold 48.00 5.00 5,454.55").arg(date))) << previews.Texts[1].toStdString();
    EXPECT_TRUE(paddocks.contains(QStringLiteral("South %1 Stronghold 40.00 5.00 4,545.45").arg(date))) << previews.Texts[1].toStdString();
    for (const QStringList* page : {&crops, &paddocks}) {
        const QString text = page->join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("Total Units Litres"))) << text.toStdString();
        EXPECT_TRUE(page->contains(QStringLiteral("Report Totals : 10,000.00 0"))) << text.toStdString();
    }
}
