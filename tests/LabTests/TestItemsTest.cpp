// The laboratory test items: the page the set-up opens on, the chosen list built by including items
// one by one and all at once, the item dialog's names, the crop set-up's way in, and the two qualifier
// lists.

#include "Setup/CropSetupForm.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "LabTests/SoilTestDepthsForm.h"
#include "LabTests/VirusTestTypesForm.h"
#include "LabTests/frmSLWTest.h"
#include "LabTests/frmSoilTestEdit.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/LabTests/LabTestsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using TestItems = LabTestsFixture;

// Makes a row of a grid current as a person does, by clicking it.
void ClickRow(TkxStringGrid* grid, const QString& text)
{
    // The search starts at row 1 and matches by prefix, so the first row beginning with the text
    // wins and an empty text takes row 1. The prefix match lets a caller pass a bare name where
    // the cell adds something after it, such as " (Num)".
    for (int r = 1; r < grid->RowCount(); ++r)
        if (grid->Cells(0, r).startsWith(text)) {
            // The click goes to the viewport because a Qt scroll area takes its mouse events
            // there, not on the outer widget.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, r).center());
            // A failed ASSERT returns from this helper only; the calling test goes on with its
            // next step.
            ASSERT_EQ(grid->Row(), r) << text.toStdString();
            return;
        }
    // This failure does not stop the caller either, so later clicks then act on whichever row was
    // current before.
    ADD_FAILURE() << "no row " << text.toStdString();
}

// Reads the first column below row 0 in the order shown. A blank row comes back as an empty
// string, so an emptied grid that keeps one blank row gives a list of one, not an empty list.
QStringList GridColumn(TkxStringGrid* grid)
{
    QStringList rows;
    for (int r = 1; r < grid->RowCount(); ++r)
        rows << grid->Cells(0, r);
    return rows;
}

} // namespace

// Each case is checked twice: through LabTestStartPage alone, then through the form that
// ShowLabTestItemsSetup opens, so the two have to agree.
TEST_F(TestItems, TheSetUpOpensOnTheFirstShownPageFromTheOneAsked)
{
    struct Case {
        const char* what;
        // Run after both sets of flags are back at their defaults, so a case names only what
        // differs from them.
        std::function<void()> settings;
        int page;
        int opened; // -1: none left
    };
    // The search moves forward from the page asked for. With soil, leaf and water off, lpSoil
    // gives lpNutrient; with nutrients off as well it gives lpSap. Asking for lpBud under the
    // defaults finds nothing and does not wrap round to the soil page.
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
        // These are globals, so without the reset the pages turned off by one case would stay off
        // in the next. The last case changes nothing and so leaves the defaults behind.
        ProgramOptions = TProgramOptions();
        ProgramFlags = TProgramFlags();
        c.settings();
        const int page = LabTestStartPage(c.page, LabTestPageShown);
        // A result at or beyond lpCount means no page was found; it is folded to -1 to compare
        // with the table.
        EXPECT_EQ(page >= lpCount ? -1 : page, c.opened) << c.what;
        TTestScript script;
        if (c.opened < 0) {
            // The inner catch checks the wording and throws again, because EXPECT_THROW looks only
            // at the type and would fail if the exception stopped here.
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
            // No form opens in these cases, and an opened value of -1 must not reach the names
            // array below.
            continue;
        }
        QString active;
        // The steps are laid down before the call that opens the form. The page name is copied out
        // while the form is open and compared after the call returns.
        script.ExpectForm(QStringLiteral("frmSLWTest")).Do([&](TForm& f) {
            active = FindControl<TPageControl>(&f, "PageControl1")->ActivePage()->Name();
        }).Click(QStringLiteral("btnClose"));
        ShowLabTestItemsSetup(c.page);
        // Indexed by the lp page constants, so the names must stay in the order of those
        // constants.
        const char* const names[] = {"tsSoil", "tsLeaf", "tsWater", "tbsNutrient", "Sap", "tbsHarvestTests", "tsSalt", "tsVirus", "tsBud"};
        EXPECT_EQ(active, QString::fromLatin1(names[c.opened])) << c.what;
    }
}

// Including into an empty chosen list numbers 1, then 2; including all numbers the rest by name after
// the highest; each change is in the table at once.
TEST_F(TestItems, IncludedItemsArePickedInTheOrderTheyJoin)
{
    // With every pick cleared the chosen list starts empty, which is what makes the first number
    // 1.
    Exec(QStringLiteral("UPDATE WaterTest SET UserPick = 0"));
    const QStringList all = Rows(QStringLiteral("SELECT LongName FROM WaterTest ORDER BY LongName"));
    // Two items are picked singly, so four leave at least two for Include All to put in order.
    ASSERT_GE(all.size(), 4);
    // The item picked first sorts after the one picked second; a list merely sorted by name would
    // therefore fail the order check.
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
    // For items A, B, C and D, C is picked first and A second, and Include All adds B and D, so
    // the expected order is C, A, B, D with picks 1 to 4.
    QStringList expected{first, second};
    for (const QString& n : all)
        if (!expected.contains(n))
            expected << n;
    EXPECT_EQ(Rows(QStringLiteral("SELECT LongName FROM WaterTest ORDER BY UserPick")), expected);
    // The highest pick equals the number of items, so a number skipped along the way would show
    // here.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MAX(UserPick) FROM WaterTest")), QStringList{QString::number(all.size())});
}

// The item dialog: a change of letter case is the item's own name, another item's name is refused,
// and a text item keeps no guide.
TEST_F(TestItems, TheItemDialogKeepsNamesUniqueWithoutRegardToCase)
{
    Exec("UPDATE SoilTest SET UserPick = 0");
    // Item 5 becomes the only chosen soil item, so the empty text given to ClickRow below is sure
    // to land on it. Item 6 stays unpicked, which shows that a name clashes even with an item that
    // is not chosen.
    Exec("UPDATE SoilTest SET UserPick = 1 WHERE Id = 5");
    const QString name = Scalar("SELECT LongName FROM SoilTest WHERE Id = 5").toString();
    const QString other = Scalar("SELECT LongName FROM SoilTest WHERE Id = 6").toString();
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSLWTest")).Do([](TForm& f) {
        ClickRow(FindControl<TkxStringGrid>(&f, "tsSoilChosen"), QString());
        // Each of these three clicks opens the item dialog, and the three frmSoilTestEdit
        // expectations below answer them in this order: a refused name, a change of case, a new
        // item.
        ClickFormButton(f, "tsSoilEdit");
        ClickFormButton(f, "tsSoilEdit");
        ClickFormButton(f, "tsSoilAdd");
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("frmSoilTestEdit")).Do([&](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit..."));
        Retype(FindControl<TDBEdit>(&f, "edtLongName"), other.toUpper());
        // OK is refused with the message expected below and the dialog stays open, so Cancel is
        // what closes it and item 5 keeps its name for the second edit.
        ClickFormButton(f, "btOK");
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("You already have a Test Item by this name:\n\n") + other.toUpper()).Answer(mrOk);
    script.ExpectForm(QStringLiteral("frmSoilTestEdit")).Do([&](TForm& f) { Retype(FindControl<TDBEdit>(&f, "edtLongName"), name.toUpper()); }).Click(
        QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("frmSoilTestEdit")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Add..."));
        Retype(FindControl<TDBEdit>(&f, "edtLongName"), QStringLiteral("Ped colour"));
        Retype(FindControl<TDBEdit>(&f, "edtGuideLow"), QStringLiteral("1"));
        Retype(FindControl<TDBEdit>(&f, "edtGuideHigh"), QStringLiteral("2"));
        // The guides are typed before the item is switched to text, so the zeros expected at the
        // end show that entered values are dropped, not just that none were given.
        FindControl<TRadioGroup>(&f, "rdgTextOrNum")->Buttons(0)->click();
    }).Click(QStringLiteral("btOK"));
    ShowLabTestItemsSetup(lpSoil);
    script.Verify();
    EXPECT_EQ(Rows("SELECT LongName FROM SoilTest WHERE Id = 5"), QStringList{name.toUpper()}) << "a change of case alone is accepted";
    // Rows joins the columns with a bar: type T, both guides 0, and pick 0, as a newly added item
    // is not yet chosen.
    EXPECT_EQ(Rows("SELECT TextOrNum, GuideLow, GuideHigh, UserPick FROM SoilTest WHERE LongName = 'Ped colour'"), QStringList{"T|0|0|0"});
}

// Taking a leaf item off the list takes its crop guides with it; a soil item has none to take.
TEST_F(TestItems, ExcludingALeafItemRemovesItsGuides)
{
    const QString leaf = Scalar("SELECT LongName FROM LeafTest WHERE UserPick > 0 ORDER BY UserPick").toString();
    ASSERT_FALSE(leaf.isEmpty());
    // The guide is tied to the leaf item by LongName; its ItemID is not looked up in LeafTest. The
    // second guide has the same client and variety but another name, and must survive.
    Exec(QStringLiteral("INSERT INTO CropLTGSGuide (ClientID, VarietyID, ItemID, GrowthID, LongName, LowValue, HighValue) VALUES (1, 1, 1, 1, '%1', 1, 2)")
             .arg(leaf));
    Exec("INSERT INTO CropLTGSGuide (ClientID, VarietyID, ItemID, GrowthID, LongName, LowValue, HighValue) VALUES (1, 1, 2, 1, 'Other', 1, 2)");
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSLWTest")).Do([&](TForm& f) {
        auto* chosen = FindControl<TkxStringGrid>(&f, "tsLeafChosen");
        ClickRow(chosen, leaf);
        // In the chosen grid the space bar excludes, the reverse of what it does in the available
        // grid.
        SimulateKey(chosen, VK_SPACE);
    }).Click(QStringLiteral("btnClose"));
    ShowLabTestItemsSetup(lpLeaf);
    EXPECT_EQ(Rows(QStringLiteral("SELECT UserPick FROM LeafTest WHERE LongName = '%1'").arg(leaf)), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT LongName FROM CropLTGSGuide"), QStringList{"Other"});
}

// The nutrient page is written when the form closes: the chosen nutrients numbered in their order,
// the others unpicked.
TEST_F(TestItems, NutrientPicksAreWrittenInTheirOrderOnClosing)
{
    Exec("UPDATE MasterNutrients SET UserPick = 0");
    const QStringList names = Rows("SELECT Nutrient FROM MasterNutrients ORDER BY Nutrient");
    ASSERT_GE(names.size(), 3);
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSLWTest")).Do([&](TForm& f) {
        auto* available = FindControl<TkxStringGrid>(&f, "grdNutrient");
        // Picking names[1] and then names[0] gives the order 1, 0; moving names[0] up turns it
        // into 0, 1, so the final check fails if the move is lost.
        ClickRow(available, names[1]);
        ClickFormButton(f, "btnNutrientInclude");
        ClickRow(available, names[0]);
        SimulateKey(available, VK_SPACE);
        auto* chosen = FindControl<TkxStringGrid>(&f, "grdSelNutrient");
        ClickRow(chosen, names[0]);
        ClickFormButton(f, "btnNutrientUp");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM MasterNutrients WHERE UserPick > 0"), QStringList{"0"}) << "nothing is written before closing";
    }).Click(QStringLiteral("btnClose"));
    ShowLabTestItemsSetup(lpNutrient);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(Rows("SELECT Nutrient FROM MasterNutrients WHERE UserPick > 0 ORDER BY UserPick"), (QStringList{names[0], names[1]}));
}

// The crop set-up's sap guides, with no sap item chosen, offer the test items' set-up on its sap page;
// an item chosen there is what the guides then look for.
TEST_F(TestItems, CropSetUpOpensTheTestItemsWhenNoneIsChosen)
{
    Exec("UPDATE SapTest SET UserPick = 0");
    // The item is added unpicked, so the crop set-up still finds no sap item chosen and asks its
    // question.
    Exec("INSERT INTO SapTest (ClientID, Id, LongName, TextOrNum, UserPick) VALUES (0, 701, 'Sap nitrate', 'N', 0)");
    Exec("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, HarvestUnit, HarvestUnitPer, PlantUnits, PlantUnitsPer) VALUES (1, 9001, "
         "'Test crop', 'Cereal', 1, 1, 1, 1)");
    TTestScript script;
    script.ExpectForm(QStringLiteral("CropSetupForm")).Do([](TForm& f) {
        auto* entry = dynamic_cast<TMenuItem*>(f.FindComponent(QStringLiteral("miSapTestGuides")));
        ASSERT_TRUE(entry);
        entry->Click();
    }).Click(QStringLiteral("btClose"));
    script.ExpectMessage(QStringLiteral("Would you like to select / setup sap test items now?")).Answer(mrYes);
    script.ExpectForm(QStringLiteral("frmSLWTest")).Do([](TForm& f) {
        EXPECT_EQ(FindControl<TPageControl>(&f, "PageControl1")->ActivePage()->Name(), QStringLiteral("Sap"));
        ClickRow(FindControl<TkxStringGrid>(&f, "SapAvailable"), QStringLiteral("Sap nitrate"));
        ClickFormButton(f, "SapInclude");
    }).Click(QStringLiteral("btnClose"));
    // Being asked for a variety shows that the guides now find a sap item and have moved on to
    // their next requirement.
    script.ExpectMessage(QStringLiteral("Please select at least one Variety to configure a Sap Test Item guide.")).Answer(mrOk);
    ShowCropSetupForCrop(9001, TCropSetupForm::pgVarieties, 7);
    script.Verify();
    EXPECT_EQ(Rows("SELECT LongName FROM SapTest WHERE UserPick > 0"), QStringList{"Sap nitrate"});
}

// Only a user who may change the configuration lists changes the test types and depths.
TEST_F(TestItems, TestTypesAndDepthsChangeOnlyWithTheRight)
{
    Exec("INSERT INTO VirusTestTypes (ClientID, VirusTestTypeID, VirusTestType) VALUES (1, 31, 'ELISA')");
    // A virus test record uses type 31, which is why its deletion is refused below.
    Exec("INSERT INTO VirusRecs (ClientID, JobNo, PdkID, [Year], Site, VirusTestTypeID) VALUES (1, 7001, 1, '2024', '1', 31)");
    for (bool admin : {false, true}) {
        SetUserIsAdmin(admin);
        TTestScript script;
        script.ExpectForm(QStringLiteral("VirusTestTypesForm")).Do([&](TForm& f) {
            EXPECT_EQ(FindControl<TButton>(&f, "btnAdd")->Enabled(), admin);
            EXPECT_EQ(FindControl<TButton>(&f, "btnDelete")->Enabled(), admin);
            if (admin) {
                // Delete comes before Add, while ELISA is still the only type, so it can only meet
                // the type in use.
                ClickFormButton(f, "btnDelete");
                ClickFormButton(f, "btnAdd");
            }
        }).Click(QStringLiteral("btnClose"));
        // The message and the input form are expected only in the pass that clicks the buttons, in
        // the order of those clicks.
        if (admin) {
            script.ExpectMessage(QStringLiteral("This test type has already been used in a virus test record. Deletion not permitted.")).Answer(mrOk);
            script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& f) { Retype(FindControl<TEdit>(&f, "edInput"), QStringLiteral("PCR")); }).Click(
                QStringLiteral("OK"));
        }
        ShowVirusTestTypes();
        script.Verify();
        script.ExpectForm(QStringLiteral("SoilTestDepthsForm")).Do([&](TForm& f) {
            EXPECT_EQ(FindControl<TButton>(&f, "btnAdd")->Enabled(), admin);
        }).Click(QStringLiteral("btnClose"));
        ShowSoilTestDepths();
    }
    // ELISA is still there because its deletion was refused, and PCR comes from the
    // administrator's pass alone.
    EXPECT_EQ(Rows("SELECT VirusTestType FROM VirusTestTypes ORDER BY VirusTestType"), (QStringList{"ELISA", "PCR"}));
}
