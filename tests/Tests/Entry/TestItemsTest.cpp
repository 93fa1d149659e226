// The laboratory test items: the page the set-up opens on, the chosen list built by including items
// one by one and all at once, the item dialog's names, and the two qualifier lists.

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "Tests/Entry/SoilTestDepthsForm.h"
#include "Tests/Entry/VirusTestTypesForm.h"
#include "Tests/Entry/frmSLWTest.h"
#include "Tests/Entry/frmSoilTestEdit.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Tests/Entry/LabTestsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using TestItems = LabTestsFixture;

// Makes a row of a grid current as a person does, by clicking it.
void ClickRow(TkxStringGrid* grid, const QString& text)
{
    for (int r = 1; r < grid->RowCount(); ++r)
        if (grid->Cells(0, r).startsWith(text)) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, r).center());
            ASSERT_EQ(grid->Row(), r) << text.toStdString();
            return;
        }
    ADD_FAILURE() << "no row " << text.toStdString();
}

QStringList GridColumn(TkxStringGrid* grid)
{
    QStringList rows;
    for (int r = 1; r < grid->RowCount(); ++r)
        rows << grid->Cells(0, r);
    return rows;
}

} // namespace

TEST_F(TestItems, TheSetUpOpensOnTheFirstShownPageFromTheOneAsked)
{
    struct Case {
        const char* what;
        std::function<void()> settings;
        int page;
        int opened; // -1: none left
    };
    const Case cases[] = {
        {"soil shown", [] {}, lpSoil, lpSoil},
        {"soil, leaf and water off", [] { ProgramOptions.SoilTests = ProgramOptions.LeafTests = ProgramOptions.WaterTests = false; }, lpSoil, lpNutrient},
        {"nutrients off too",
         [] {
             ProgramOptions.SoilTests = ProgramOptions.LeafTests = ProgramOptions.WaterTests = false;
             ProgramOptions.NutrientRemoval = false;
         },
         lpSoil, lpSap},
        {"no cropping", [] { ProgramOptions.Crops = ProgramOptions.Perennial = false; }, lpNutrient, -1},
        {"the firm's pages", [] { ProgramFlags.HaldenCompanyFlag = true; }, lpHarvest, lpSalt},
        {"past the last", [] {}, lpBud, -1},
    };
    for (const Case& c : cases) {
        ProgramOptions = TProgramOptions();
        ProgramFlags = TProgramFlags();
        c.settings();
        const int page = LabTestStartPage(c.page, LabTestPageShown);
        EXPECT_EQ(page >= lpCount ? -1 : page, c.opened) << c.what;
        TTestScript script;
        if (c.opened < 0) {
            EXPECT_THROW(
                {
                    try {
                        ShowLabTestItemsSetup(c.page);
                    } catch (const Exception& e) {
                        EXPECT_EQ(e.Message(), QStringLiteral("Test Items page not available!?"));
                        throw;
                    }
                },
                Exception)
                << c.what;
            continue;
        }
        QString active;
        script.ExpectForm(QStringLiteral("frmSLWTest")).Do([&](TForm& f) {
            active = FindControl<TPageControl>(&f, "PageControl1")->ActivePage()->Name();
        }).Click(QStringLiteral("btnClose"));
        ShowLabTestItemsSetup(c.page);
        const char* const names[] = {"tsSoil", "tsLeaf", "tsWater", "tbsNutrient", "Sap", "tbsHarvestTests", "tsSalt", "tsVirus", "tsBud"};
        EXPECT_EQ(active, QString::fromLatin1(names[c.opened])) << c.what;
    }
}

// Including into an empty chosen list numbers 1, then 2; including all numbers the rest by name after
// the highest; each change is in the table at once.
TEST_F(TestItems, IncludedItemsArePickedInTheOrderTheyJoin)
{
    Exec(QStringLiteral("UPDATE WaterTest SET UserPick = 0"));
    const QStringList all = Rows(QStringLiteral("SELECT LongName FROM WaterTest ORDER BY LongName"));
    ASSERT_GE(all.size(), 4);
    const QString first = all[2], second = all[0];
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSLWTest")).Do([&](TForm& f) {
        auto* available = FindControl<TkxStringGrid>(&f, "tsWaterAvailable");
        auto* chosen = FindControl<TkxStringGrid>(&f, "tsWaterChosen");
        EXPECT_FALSE(FindControl<TButton>(&f, "tsWaterExclude")->Enabled()) << "nothing chosen yet";
        ClickRow(available, first);
        ClickFormButton(f, "tsWaterInclude");
        EXPECT_EQ(Rows(QStringLiteral("SELECT UserPick FROM WaterTest WHERE LongName = '%1'").arg(first)), QStringList{"1"});
        ClickRow(available, second);
        SimulateKey(available, VK_SPACE); // the space bar includes too
        ClickFormButton(f, "tsWaterIncludeAll");
        EXPECT_EQ(GridColumn(available), QStringList{QString()}) << "one blank row is left";
        EXPECT_FALSE(FindControl<TButton>(&f, "tsWaterInclude")->Enabled());
        EXPECT_TRUE(GridColumn(chosen).first().startsWith(first + QStringLiteral(" (Num)")));
    }).Click(QStringLiteral("btnClose"));
    ShowLabTestItemsSetup(lpWater);
    QStringList expected{first, second};
    for (const QString& n : all)
        if (!expected.contains(n))
            expected << n;
    EXPECT_EQ(Rows(QStringLiteral("SELECT LongName FROM WaterTest ORDER BY UserPick")), expected);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MAX(UserPick) FROM WaterTest")), QStringList{QString::number(all.size())});
}
