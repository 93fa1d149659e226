#pragma once

// What the viticulture tests share in driving forms: texts in messages as they read, a check box
// ticked where a person ticks it, the plain print jobs into a PDF file.

#include <QString>
#include <ostream>

// Texts in test messages as they read.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

#include "tests/Support/GridDriving.h"

#include <QCheckBox>
#include <QTest>

// A click on a check box's box, where a person ticks it.
using GridDriving::Tick;

#include "tests/Support/PrintIntoPdf.h"

#include "Rainfall/frmEnvironConfigLists.h"
#include "Setup/PdkStats.h"
#include "Setup/PdkStatsPanels.h"
#include "Setup/PdkStatsPerennialTabs.h"
#include "Setup/PerennialsForm.h"
#include "Shared/Shell/Scafold.h"
#include "Viticulture/TendroPestRecmd.h"
#include "src/Controls/kxTreeView.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/TendroDriving.h"
#include "tests/Support/RoadDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace ViticultureDriving {

// The text typed into an edit, over what it selects.
inline void TypeInto(QWidget* w, const QString& text)
{
    ASSERT_NE(w, nullptr);
    GridDriving::Activate(w);
    w->setFocus();
    if (auto* line = dynamic_cast<QLineEdit*>(w))
        line->selectAll();
    QTest::keyClicks(w, text);
}
// Types over what an edit or editable combo holds, as a person replaces a value.
inline void Retype(QWidget* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    GridDriving::Activate(edit);
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->selectAll();
        line->del();
    } else if (auto* combo = qobject_cast<QComboBox*>(edit); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
        combo->lineEdit()->del();
        edit = combo->lineEdit();
    }
    SimulateTyping(edit, text);
}
// Picks the entry of the drop-down that starts with the text.
inline bool ChooseItem(TComboBox* box, const QString& text)
{
    for (int i = 0; box && i < box->count(); ++i)
        if (box->itemText(i).startsWith(text)) {
            GridDriving::Activate(box);
            box->UserSelect(i);
            return true;
        }
    return false;
}

// A crop name added in the varieties list, counted in plants.
inline void AddCropName(TScafoldForm& main, const QString& crop)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("RootstockandClone")).Do([](TForm& f) { ClickFormButton(f, "btnAddVariety"); }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("frmCropNames")).Do([&](TForm& f) {
        SimulateTyping(FindControl<TDBComboBox>(&f, "cbCropName"), crop);
        auto* units = FindControl<TwwDBComboBox>(&f, "cbPlantUnits");
        ASSERT_GT(units->Items().Count(), 0);
        GridDriving::Activate(units);
        ASSERT_TRUE(ChooseItem(units, QStringLiteral("Plants")));
    }).Click(QStringLiteral("btOK"));
    main.RunCommand(main.CommandOf(QStringLiteral("RootstockVarietiesandClonesLists1")), nullptr);
    script.Verify();
}

// What the farms and paddocks list is given: a new farm and its new block; the block's new station
// (added on the stations page by the name typed, picked by the name offered) when one is named; its
// planting of the crop (a new variety, the season established when given, its row and plant spacings
// typed when given) when a crop is named, and the planting's model attributes picked by their texts
// when given.
struct TBlock {
    QString Farm = QStringLiteral("Home");
    QString Block{};
    QString Size = QStringLiteral("4");
    QString Station{}, StationOffered{};
    QString Crop{}, Variety{}, Established{};
    QString EndUse{}, Irrigation{};
    QString TensionLimit{}; // typed on the planting's page when given
    bool WaterLimited = false;
    QString RowSpacing{}, PlantSpacing{};
};
// What the layout page of the block showed once its planting was added: the summary's label, its
// plants per area unit and its total plants.
struct TBlockShown {
    QString SummaryLabel, PlantsPerArea, TotalPlants;
};

inline TBlockShown AddFarmAndBlock(TScafoldForm& main, const TBlock& b)
{
    TBlockShown shown;
    TTestScript script;
    // The diary's routines not built yet say so.
    script.ExpectMessage(QStringLiteral("has not been implemented")).Answer(mrOk).Always();
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([&](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        ClickFormButton(f, QStringLiteral("btnNewFarm"));
        ClickFormButton(f, QStringLiteral("btnNewPdk"));
        RoadDriving::ClickPaddock(list, b.Farm, b.Block);
        if (::testing::Test::HasFatalFailure())
            return;
        if (!b.Station.isEmpty()) {
            GridDriving::Click(list.DetailPanels->btnNewGauge);
            auto* gauge = list.DetailPanels->cbGauge;
            const int at = gauge->findText(b.StationOffered.isEmpty() ? b.Station : b.StationOffered);
            ASSERT_GE(at, 0) << "the new station is offered";
            GridDriving::Activate(gauge);
            gauge->UserSelect(at);
        }
        if (b.Crop.isEmpty())
            return;
        GridDriving::ClickTab(list.PageControl1, list.PerennialTabs->tsPerennials);
        GridDriving::Click(list.PerennialTabs->btnAddPerennial);
        shown = {list.PerennialTabs->lbPlantsPerHa->Caption(), list.PerennialTabs->edPlantsPerHa->Text(), list.PerennialTabs->edTotalPlants->Text()};
        for (const auto& [name, text] : {std::pair{"cbEndUse", b.EndUse}, std::pair{"cbIrrigationType", b.Irrigation}})
            if (!text.isEmpty()) {
                EXPECT_TRUE(ChooseItem(FindControl<TwwDBComboBox>(list.PerennialTabs->paViti, QLatin1String(name)), text)) << name;
            }
        if (!b.TensionLimit.isEmpty())
            Retype(FindControl<TDBEdit>(list.PerennialTabs->paViti, QStringLiteral("edTensionLimit")), b.TensionLimit);
        if (b.WaterLimited)
            Tick(FindControl<TDBCheckBox>(list.PerennialTabs->paViti, QStringLiteral("cbxAttrWaterLimited")));
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("NewFarmForm")).Do([&](TForm& f) { TypeInto(FindControl<TEdit>(&f, QStringLiteral("edFarm")), b.Farm); })
        .Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([&](TForm& f) {
        TypeInto(FindControl<TEdit>(&f, QStringLiteral("edPdk")), b.Block);
        TypeInto(FindControl<TEdit>(&f, QStringLiteral("edSize")), b.Size);
    }).Click(QStringLiteral("btOK"));
    if (!b.Station.isEmpty()) {
        script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([](TForm& f) { ListsDriving::Press(f, "btnAddStations"); }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("InputForm")).Do(ListsDriving::TypeName(b.Station));
    }
    if (!b.Crop.isEmpty()) {
        script.ExpectForm(QStringLiteral("PerennialsForm")).Do([&](TForm& f) {
            auto& dlg = dynamic_cast<TPerennialsForm&>(f);
            const int at = dlg.cbCrop->Items().IndexOf(b.Crop);
            ASSERT_GE(at, 0) << dlg.cbCrop->Items().Text().toStdString();
            GridDriving::Activate(dlg.cbCrop);
            dlg.cbCrop->UserSelect(at);
            if (!b.Established.isEmpty()) {
                EXPECT_TRUE(ChooseItem(dlg.cbCropYear, b.Established));
            }
            for (const auto& [edit, text] : {std::pair{dlg.edRowSpacing, b.RowSpacing}, std::pair{dlg.edPlantsPerMetre, b.PlantSpacing}})
                if (!text.isEmpty()) {
                    Retype(edit, text);
                    GridDriving::Key(Qt::Key_Tab); // leaving the edit writes it
                }
            GridDriving::Click(dlg.btnNewVariety);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("frmCropVariety")).Do([&](TForm& f) {
            SimulateTyping(FindControl<TDBComboBox>(&f, "cbVariety"), b.Variety);
            auto* unit = FindControl<TwwDBComboBox>(&f, "cbSeedCostUnit");
            ASSERT_GT(unit->Items().Count(), 0);
            GridDriving::Activate(unit);
            ASSERT_TRUE(ChooseItem(unit, QStringLiteral("Plants")));
        }).Click(QStringLiteral("btOK"));
    }
    main.RunCommand(main.CommandOf(QStringLiteral("FarmPdk")), nullptr);
    script.Verify();
    return shown;
}

// The only station's model location picked with its Location button in "Weather and Rainfall
// Stations List...", the latitude and longitude taken too. What the page showed before the pick: its
// last model update; after it: the location.
struct TStationPage {
    QString LastModelUpdate, Location;
};
inline TStationPage GiveStationLocation(TScafoldForm& main, const QString& location)
{
    TStationPage shown;
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmEnvironConfigLists")).Do([&](TForm& f) {
        auto& lists = dynamic_cast<TfrmEnvironConfigLists&>(f);
        shown.LastModelUpdate = lists.txLastModelUpdate->Caption();
        ListsDriving::Press(f, "btnLocation");
        shown.Location = lists.edLocation->Text();
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("frmPickTendroLocation")).Do(TendroDriving::PickLocation(location));
    script.ExpectMessage(QStringLiteral("Do you wish to update the Latitude and Longitude settings")).Answer(mrYes);
    main.RunCommand(QStringLiteral("WeatherStationsList1Click"), nullptr);
    script.Verify();
    return shown;
}

// The lines of a file of the last recommendation run, "<missing>" when there is none.
inline QStringList RecommendationFile(const QString& name)
{
    QFile f(GetRecommendationFolder() + name);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace ViticultureDriving
