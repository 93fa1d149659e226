// The road of a grower in viticulture-only mode from the dataset a fresh install makes, through the
// main window and the forms alone: the variety Pinot Noir added in the varieties list, the farm and its
// block North planted with it, a petiole test of the block with its phosphorus, nitrogen and magnesium
// results typed into the test's grid, and "Recommendation": each nutrient's advice from its bands, the
// paragraphs on the screen and on the printed page. Then the block's bud counts from the main
// window's (hidden) "Bud Counts" entry: a first vintage added and its counts typed and saved.

#include "Setup/PdkStats.h"
#include "Setup/PdkStatsPerennialTabs.h"
#include "Setup/PerennialsForm.h"
#include "Shared/CropAreas/Seasons.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/Scafold.h"
#include "Viticulture/TendroNutrientRecmd.h"
#include "Viticulture/frmTendroAddBudCount.h"
#include "Viticulture/frmTendroBudCounts.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxTreeView.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/GridDriving.h"
#include "tests/Viticulture/PetioleFixture.h"
#include "tests/Viticulture/ViticultureDriving.h"

#include <QLineEdit>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ViticultureDriving;

namespace {

class PetioleRoad : public PetioleFixture {
protected:
    PetioleRoad() { FromInstall = true; }
    void SetUp() override
    {
        PetioleFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The viticulture-only edition opening the dataset: its model steps give the leaf test items
        // their nutrient numbers.
        EditionFlags.VitOnly = EditionFlags.UseViticulture = true;
        ASSERT_TRUE(SwitchToDB(Client, {}, {})) << Dialogs.Shown.join('\n').toStdString();
        OpenMainWindow();
    }
};

} // namespace

TEST_F(PetioleRoad, APetioleTestsAdviceAndTheBlocksBudCountsFromAFreshInstall)
{
    ASSERT_EQ(Count(QStringLiteral("PdkStats")) + Count(QStringLiteral("LeafRecs")) + Count(QStringLiteral("CMonRecs")), 0) << "a fresh dataset";
    const int season = CalculateSeason(Date());

    // The variety, in the varieties list; the farm, its block North and the block's planting.
    AddCropName(*Main, QStringLiteral("Pinot Noir"));
    AddFarmAndBlock(*Main, {.Block = QStringLiteral("North"), .Crop = QStringLiteral("Pinot Noir"), .Variety = QStringLiteral("MV6")});
    ASSERT_EQ(Count(QStringLiteral("PerennialCrops")), 1);

    // The petiole test, its results typed into the grid, and its advice.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("advice.pdf"));
    const auto restore = PrintIntoPdf(pdf);
    QStringList advice;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmLeafRecs")).Do([&](TForm& f) {
            ClickFormButton(f, "btnAdd");
            auto* grid = FindControl<TDBGrid>(&f, "DBGrid1");
            for (const auto& [item, value] : {std::pair{"Phosphorus (%)", "0.25"}, std::pair{"Nitrogen (%)", "0.9"}, std::pair{"Magnesium (%)", "0.25"}}) {
                GridDriving::TypeInCell(grid, GridDriving::RowShowing(grid, QStringLiteral("LongName"), QLatin1String(item)), QStringLiteral("Result"), QLatin1String(value));
                GridDriving::Key(Qt::Key_Return);
            }
            GridDriving::Click(FindControl<TButton>(&f, "btnRecommendation"));
        }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("frmLeafRecsMaint")).Do([&](TForm& f) {
            EXPECT_TRUE(ChooseItem(FindControl<TwwDBComboBox>(&f, "cbxPdkId"), QStringLiteral("North")));
            Retype(FindControl<TkxDBDateEdit>(&f, "cbxDate"), DateToStr(Date()));
            if (auto* year = FindControl<TComboBox>(&f, "cbxYear"); year->isVisibleTo(&f))
                Retype(year, QString::number(season));
            auto* crop = FindControl<TDBLookupComboBox>(&f, "lkupCropCode");
            GridDriving::Activate(crop);
            crop->setFocus();
            EXPECT_TRUE(ChooseItem(crop, QStringLiteral("Pinot Noir")));
            Retype(FindControl<TDBEdit>(&f, "edtSite"), QStringLiteral("7"));
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("TendroNutrientRecmd")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TTendroNutrientRecmd&>(f);
            for (TButton* button : {form.btnPhosRex, form.btnNitrRex, form.btnMagRex}) {
                GridDriving::ClickTab(form.pcNutrients, button->parentWidget()->parentWidget());
                GridDriving::Click(button);
                advice << form.memRex->Text();
            }
            GridDriving::ClickTab(form.pcNutrients, form.btnPhosRex->parentWidget()->parentWidget());
            GridDriving::Click(form.btnPhosRex);
            GridDriving::Click(form.btnPrint);
        }).Click(QStringLiteral("btnOk"));
        script.ExpectMessage(QStringLiteral("Recommendation printed successfully.")).Answer(mrOk);
        Main->RunCommand(Main->CommandOf(QStringLiteral("PetioleTestandNutritionRecommendations1")), nullptr);
        script.Verify();
    }
    // Phosphorus 0.25 is marginal and nitrogen 0.9 deficient on Pinot Noir's bands; magnesium 0.25
    // is classed on the normal bands (Pinot Noir's would not hold it).
    EXPECT_EQ(advice, (QStringList{QStringLiteral("Test the soil for phosphorus.\n\nApply phosphorus every season.\n\nLime acid soils before applying phosphorus."),
                                   QStringLiteral("Nitrogen is taken up best in spring.\n\nApply more nitrogen after flowering."),
                                   QStringLiteral("Apply dolomite to acid soils.")}));
    const QString text = ExportReaders::PdfText(pdf);
    QStringList printed;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.startsWith(QStringLiteral("----")))
            printed << line.trimmed();
    ASSERT_GE(printed.size(), 8) << text.toStdString();
    EXPECT_TRUE(printed[0].startsWith(QStringLiteral("Petiole Nutrient Recommendations for "))) << printed[0].toStdString();
    EXPECT_EQ(printed.mid(1, 7), (QStringList{QStringLiteral("Vintage : %1").arg(season), QStringLiteral("Area : Home : North - Pinot Noir MV6 [4 ha]"),
                                              QStringLiteral("Site Number : 7"), QStringLiteral("Phenology :"), QStringLiteral("Test the soil for phosphorus."),
                                              QStringLiteral("Apply phosphorus every season."), QStringLiteral("Lime acid soils before applying phosphorus.")}))
        << text.toStdString();
    EXPECT_EQ(Count(QStringLiteral("LeafRecs"), QStringLiteral("PHLevel = 4 AND ClimateIndex = 0")), 1) << "the opening defaults saved with the test";

    // The block's bud counts: the first vintage added, its counts typed and saved with OK.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmTendroBudCounts")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfrmTendroBudCounts&>(f);
            EXPECT_EQ(form.cbSeason->Items().Count(), 0);
            GridDriving::Click(form.btAddVintage);
            EXPECT_EQ(form.cbSeason->Text(), QString::number(season));
            ASSERT_EQ(form.tbBudCounts->RecordCount(), 1);
            EXPECT_EQ(form.wwDBGrid1->CellText(0, QStringLiteral("PaddockName")), QStringLiteral("North"));
            EXPECT_EQ(form.wwDBGrid1->CellText(0, QStringLiteral("CropName")), QStringLiteral("Pinot Noir"));
            GridDriving::TypeInCell(form.wwDBGrid1, 0, QStringLiteral("TargetCount"), QStringLiteral("40"));
            GridDriving::Key(Qt::Key_Return);
            GridDriving::TypeInCell(form.wwDBGrid1, 0, QStringLiteral("ActualCount"), QStringLiteral("38"));
            GridDriving::Key(Qt::Key_Return);
            GridDriving::Click(form.btnOK);
        });
        script.ExpectForm(QStringLiteral("frmTendroAddBudCount")).Do([&](TForm& f) {
            EXPECT_EQ(dynamic_cast<TfrmTendroAddBudCount&>(f).edVintage->Text(), QString::number(season));
        }).Click(QStringLiteral("BitBtn1"));
        script.ExpectMessage(QStringLiteral("Your data has been modified do you want to save the changes?")).Answer(mrYes);
        Main->RunCommand(QStringLiteral("BudCounts1Click"), nullptr);
        script.Verify();
    }
    {
        // Read back on the screen.
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmTendroBudCounts")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfrmTendroBudCounts&>(f);
            EXPECT_EQ(form.wwDBGrid1->CellText(0, QStringLiteral("TargetCount")) + QLatin1Char('/') + form.wwDBGrid1->CellText(0, QStringLiteral("ActualCount")),
                      QStringLiteral("40/38"));
        }).Click(QStringLiteral("btnOK"));
        Main->RunCommand(QStringLiteral("BudCounts1Click"), nullptr);
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ProblemID, Reading FROM CMonRecs WHERE ClientID = %1 ORDER BY ProblemID").arg(Client)),
              (QStringList{"-103|38", "-102|40"}));
}
