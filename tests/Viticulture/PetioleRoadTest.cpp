// The road of a grower in viticulture-only mode from the dataset a fresh install makes, through the
// main window and the forms alone: the variety Chardonnay added in the varieties list, the farm and its
// block North planted with it in rows 3 m apart, its vines 1.5 m apart (its vines a hectare and in all
// on its layout page), a petiole test of the block (its crop shown in the test list) with a result of
// each of the ten nutrients the advice reads typed into the test's grid, and "Recommendation": each
// nutrient's advice from the bands and paragraphs that ship (data/TavClients), on the screen and on the
// printed page; a deficient phosphorus on a neutral soil, which no published advice covers, told so.
// Then the block's bud counts from the main window's (hidden) "Bud Counts" entry: a first
// vintage added and its counts typed and saved.

#include "Setup/PdkStats.h"
#include "Setup/PdkStatsPerennialTabs.h"
#include "Setup/PerennialsForm.h"
#include "Shared/CropAreas/Seasons.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/MeasurementWording.h"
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
#include "tests/Support/EditionStart.h"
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

// A result of each of the ten nutrients the advice reads, by the shipped leaf test items' names.
const std::pair<const char*, const char*> Results[] = {{"Phosphorus (%)", "0.25"}, {"Boron ppm", "40"},    {"Magnesium (%)", "0.3"},
                                                       {"Manganese ppm", "100"},   {"Zinc ppm", "40"},     {"Iron ppm", "40"},
                                                       {"Copper ppm", "10"},       {"Potassium (%)", "2"}, {"Chlorine (%)", "0.5"},
                                                       {"Nitrogen (%)", "1"}};

// The advice the shipped paragraphs give for each nutrient's codes, the paragraphs joined as the form
// shows them.
QStringList ShippedAdvice(const QList<std::pair<int, QList<int>>>& codes)
{
    QStringList advice;
    for (const auto& [nutrient, list] : codes) {
        QStringList paragraphs;
        for (const int code : list)
            paragraphs << GetValueFromSQL(QStringLiteral("SELECT Recommendation FROM TendroNutrRecmd WHERE (NutrientID = :N) AND (RecCode = :Code)"),
                                          {{"N", nutrient}, {"Code", code}}, QString(), TavCBDBName)
                              .toString();
        paragraphs.removeAll(QString());
        advice << paragraphs.join(QStringLiteral("\n\n"));
    }
    return advice;
}

class PetioleRoad : public PetioleFixture {
protected:
    PetioleRoad() { FromInstall = true; }
    void SetUp() override
    {
        PetioleFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The viticulture-only edition, started as the README says, opening the dataset: its model
        // steps give the leaf test items their nutrient numbers.
        const EditionStart::TEditionRow edition = EditionStart::ReadmeEdition(QStringLiteral("Viticulture-only, Tendro"));
        Edition = EditionStart::StartEdition(edition);
        ASSERT_TRUE(SwitchToDB(Client, {}, {})) << Dialogs.Shown.join('\n').toStdString();
        OpenMainWindow();
        EditionStart::TakeSteps(edition, Main);
    }
    void TearDown() override
    {
        CloseMainWindow();
        Edition.reset();
        PetioleFixture::TearDown();
    }
    std::unique_ptr<EditionStart::TProgramFolder> Edition;
};

} // namespace

TEST_F(PetioleRoad, APetioleTestsAdviceAndTheBlocksBudCountsFromAFreshInstall)
{
    ASSERT_EQ(Count(QStringLiteral("PdkStats")) + Count(QStringLiteral("LeafRecs")) + Count(QStringLiteral("CMonRecs")), 0) << "a fresh dataset";
    const int season = CalculateSeason(Date());

    // The variety, in the varieties list; the farm, its block North and the block's planting.
    AddCropName(*Main, QStringLiteral("Chardonnay"));
    // Rows 3 m apart and vines 1.5 m apart on the block's 4 ha: 10000 / (3 x 1.5) = 2,222 vines a
    // hectare, 8,889 on the block, shown on the block's layout page and kept in its summary.
    const TBlockShown shown = AddFarmAndBlock(*Main, {.Block = QStringLiteral("North"),
                                                      .Crop = QStringLiteral("Chardonnay"),
                                                      .Variety = QStringLiteral("I10V1"),
                                                      .RowSpacing = QStringLiteral("3"),
                                                      .PlantSpacing = QStringLiteral("1.5")});
    ASSERT_EQ(Count(QStringLiteral("PerennialCrops")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowSpacing, PlantsPerMetre, TotalPlants FROM PerennialCrops")), QStringList{"3|1.5|8889"});
    EXPECT_EQ(shown.SummaryLabel, QStringLiteral("Plants / %1 (4 %1)").arg(AreaUnitShort()));
    EXPECT_EQ(shown.PlantsPerArea, QStringLiteral("2,222"));
    EXPECT_EQ(shown.TotalPlants, QStringLiteral("8,889"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TotalPlants, PlantsPerHa FROM PdkStats WHERE Pdk = 'North'")), QStringList{"8889|2222.25"});

    // The petiole test, its results typed into the grid, and its advice.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("advice.pdf"));
    const auto restore = PrintIntoPdf(pdf);
    QStringList advice;
    QString deficientAdvice = QStringLiteral("<not asked>");
    bool deficientPrintable = true;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmLeafRecs")).Do([&](TForm& f) {
            ClickFormButton(f, "btnAdd");
            // The test's crop as chosen: the block's planting, whose season's crop the dialog made.
            EXPECT_EQ(FindControl<TDBText>(&f, "stVariety")->Caption().trimmed(), QStringLiteral("Chardonnay"));
            auto* grid = FindControl<TDBGrid>(&f, "DBGrid1");
            for (const auto& [item, value] : Results) {
                GridDriving::TypeInCell(grid, GridDriving::RowShowing(grid, QStringLiteral("LongName"), QLatin1String(item)), QStringLiteral("Result"), QLatin1String(value));
                GridDriving::Key(Qt::Key_Return);
            }
            GridDriving::Click(FindControl<TButton>(&f, "btnRecommendation"));
            // Phosphorus deficient at 0.10%, asked again.
            GridDriving::TypeInCell(grid, GridDriving::RowShowing(grid, QStringLiteral("LongName"), QStringLiteral("Phosphorus (%)")), QStringLiteral("Result"),
                                    QStringLiteral("0.10"));
            GridDriving::Key(Qt::Key_Return);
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
            EXPECT_TRUE(ChooseItem(crop, QStringLiteral("Chardonnay")));
            Retype(FindControl<TDBEdit>(&f, "edtSite"), QStringLiteral("7"));
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("TendroNutrientRecmd")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TTendroNutrientRecmd&>(f);
            for (TButton* button : {form.btnPhosRex, form.btnBoronRex, form.btnMagRex, form.btnMangRex, form.btnZincRex, form.btnIronRex,
                                    form.btnCopperRex, form.btnPotRex, form.btnChlorideRex, form.btnNitrRex}) {
                GridDriving::ClickTab(form.pcNutrients, button->parentWidget()->parentWidget());
                GridDriving::Click(button);
                advice << form.memRex->Text();
            }
            GridDriving::ClickTab(form.pcNutrients, form.btnPhosRex->parentWidget()->parentWidget());
            GridDriving::Click(form.btnPhosRex);
            GridDriving::Click(form.btnPrint);
        }).Click(QStringLiteral("btnOk"));
        script.ExpectMessage(QStringLiteral("Recommendation printed successfully.")).Answer(mrOk);
        // On a neutral soil no published advice covers a deficient phosphorus (the codes 22, 32 and 44
        // ship no paragraph): the grower is told so, and there is nothing to print.
        script.ExpectForm(QStringLiteral("TendroNutrientRecmd")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TTendroNutrientRecmd&>(f);
            GridDriving::ClickTab(form.pcNutrients, form.btnPhosRex->parentWidget()->parentWidget());
            Retype(form.edPhosPHLevel, QStringLiteral("7"));
            GridDriving::Click(form.btnPhosRex);
            deficientAdvice = form.memRex->Text();
            deficientPrintable = form.btnPrint->Enabled();
        }).Click(QStringLiteral("btnOk"));
        script.ExpectMessage(QStringLiteral("No published source found gives advice for a level of 0.1 (Deficient) with these answers")).Answer(mrOk);
        EditionStart::RunReachableItem(Main, QStringLiteral("PetioleTestandNutritionRecommendations1"));
        script.Verify();
    }
    // Each nutrient in its band of the shipped rows, nothing ticked: the soil's pH, its extractable
    // potassium and the nitrogen applied open at their bands' lowest (0: acid, low, low), the climate
    // mild or cool and more vigour wanted. Phosphorus 0.25% adequate (codes 24, 34, 49, 63, 71; only 63
    // has a paragraph); boron 40 adequate (17); magnesium 0.3% adequate (38); manganese 100 satisfactory
    // in an acid soil, neither sprayed nor seen (14); zinc 40 satisfactory, not sprayed (12, 33); iron
    // 40 (11, 22); copper 10 adequate, not sprayed (13); potassium 2% adequate on a low soil (45, 52);
    // chloride 0.5% satisfactory without burn (12; 32 has none); nitrogen 1% with little applied and more
    // vigour wanted (11, 26).
    const QStringList expected = ShippedAdvice({{203, {63}}, {192, {17}}, {198, {38}}, {199, {14}}, {210, {12, 33}}, {197, {11, 22}}, {195, {13}},
                                                {205, {45, 52}}, {194, {12}}, {202, {11, 26}}});
    ASSERT_EQ(expected.size(), 10);
    EXPECT_EQ(advice, expected);
    const QString text = ExportReaders::PdfText(pdf);
    QStringList printed;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.startsWith(QStringLiteral("----")))
            printed << line.trimmed();
    ASSERT_GE(printed.size(), 6) << text.toStdString();
    EXPECT_TRUE(printed[0].startsWith(QStringLiteral("Petiole Nutrient Recommendations for "))) << printed[0].toStdString();
    EXPECT_EQ(printed.mid(1, 5), (QStringList{QStringLiteral("Vintage : %1").arg(season), QStringLiteral("Area : Home : North - Chardonnay I10V1 [4 ha]"),
                                              QStringLiteral("Site Number : 7"), QStringLiteral("Phenology :"), expected[0]}))
        << text.toStdString();
    EXPECT_EQ(deficientAdvice, QString()) << "no advice of the program's own making";
    EXPECT_FALSE(deficientPrintable);
    EXPECT_EQ(Count(QStringLiteral("LeafRecs"), QStringLiteral("PHLevel = 7 AND ClimateIndex = 0")), 1) << "the pH typed saved with the test";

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
            EXPECT_EQ(form.wwDBGrid1->CellText(0, QStringLiteral("CropName")), QStringLiteral("Chardonnay"));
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
