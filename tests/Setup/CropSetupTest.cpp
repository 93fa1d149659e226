// Crop Setup from the main window: a new crop with its type's growth stages, a variety and a class
// through their dialogs; the master crop alone in the viticulture-only mode, with the changed tables
// copied to every grape variety on closing.

#include "Setup/CropSetupForm.h"
#include "Setup/ViticultureOnly.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CropSetup : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        SetUserIsAdmin(true);
        GrantAllRecordRights();
        for (const char* row : {"1, 'ha', 'Hectares', 'A', 1", "2, 'kg', 'Kilograms', 'M', 1", "3, 't', 'Tonnes', 'M', 1000"})
            Exec(QStringLiteral("INSERT INTO Units (UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial, UserDefined) VALUES (%1, True, False, False)")
                     .arg(QString::fromLatin1(row)));
        RefreshUnitsList();
        SetAreaUnitShort("ha");
        Exec("INSERT INTO CropGrowthStages (CropType_Description, Crop_GS_Description) VALUES ('Cereal', 'Tillering')", "TAVCBLocal");
        Exec("INSERT INTO CropGrowthStages (CropType_Description, Crop_GS_Description) VALUES ('Cereal', 'tillering')", "TAVCBLocal");
        Exec("INSERT INTO CropGrowthStages (CropType_Description, Crop_GS_Description) VALUES ('Cereal', 'Anthesis')", "TAVCBLocal");
    }
    void TearDown() override
    {
        delete Form;
        SetUserIsAdmin(false);
        FreeUnitsList();
        ProgramFlags = TProgramFlags();
        DatasetFixture::TearDown();
    }
    TScafoldForm* Form = nullptr;
};

} // namespace

TEST_F(CropSetup, NewCropVarietyAndClassFromTheMainWindow)
{
    TTestScript script;
    script.ExpectForm("CropSetupForm").Do([](TForm& f) {
        EXPECT_EQ(FindControl<TListBox>(&f, "lbCrops")->Count(), 0);
        EXPECT_FALSE(FindControl<TButton>(&f, "btEditCrop")->Enabled());
        ClickFormButton(f, "btNewCrop");
        auto* crops = FindControl<TListBox>(&f, "lbCrops");
        ASSERT_EQ(crops->Count(), 1);
        EXPECT_EQ(crops->ItemIndex(), 0);
        ClickFormButton(f, "btAddVariety");
        ClickFormButton(f, "btAddClass");
        ClickFormButton(f, "btPickNutrients");
    }).Click("btClose");
    script.ExpectForm("frmCropNames").Do([](TForm& f) {
        auto* type = FindControl<TDBComboBox>(&f, "cbCropType");
        type->UserSelect(type->Items().IndexOf("Cereal"));
        SimulateTyping(FindControl<TDBComboBox>(&f, "cbCropName"), "wheat");
    }).Click("btOK");
    script.ExpectForm("frmCropVariety").Do([](TForm& f) {
        SimulateTyping(FindControl<TDBComboBox>(&f, "cbVariety"), "Mace");
    }).Click("btOK");
    script.ExpectForm("frmHarvestClass").Do([](TForm& f) { SimulateTyping(FindControl<TDBEdit>(&f, "edClass"), "h1 grade"); }).Click("btOK");
    script.ExpectForm("frmPickItems").Do([](TForm& f) { ClickFormButton(f, "btnInclude"); }).Click("btnClose");
    Exec("INSERT INTO MasterNutrients (NutrientID, Nutrient) VALUES (70, 'Nitrogen')");

    Form = new TScafoldForm;
    Form->SetProgramOptions(true);
    Form->RunCommand(QStringLiteral("CropListsClick"), nullptr);

    const QString id = Scalar("SELECT CropID FROM CropNames WHERE CropName = 'wheat'").toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Rows("SELECT M.Stage, G.DaysFromOrigin FROM GrowthStages G INNER JOIN GrowthStagesMaster M ON G.GrowthID = M.GrowthId ORDER BY M.Stage"),
              (QStringList{"Anthesis|0", "Tillering|0"}));
    EXPECT_EQ(Rows("SELECT CropID, Variety, SeedCostUnit, IsCurrent FROM CropVarieties"), QStringList{id + "|Mace|3|True"});
    EXPECT_EQ(Rows("SELECT CropId, Class, IsCurrent FROM HarvestClasses"), QStringList{id + "|H1 Grade|True"});
    EXPECT_EQ(Rows("SELECT CropID, NutrientID FROM CropNutrRemoved"), QStringList{id + "|70"});
}

TEST_F(CropSetup, OpensPositionedOnACropAndPage)
{
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (1, 'Barley', 'Cereal')");
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (2, 'Wheat', 'Cereal')");
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (-999, 'Grapes', 'Vine')");
    ProgramOptions.NutrientRemoval = false;
    struct Case {
        int crop, page;
        const char* name;
        const char* sheet;
    };
    for (const Case& c : {Case{2, 6, "Wheat", "tsClasses"}, Case{77, 1, "Barley", "tsVarieties"}, Case{1, 2, "Barley", "tsGrowthStages"}}) {
        TTestScript script;
        script.ExpectForm("CropSetupForm").Do([c](TForm& f) {
            EXPECT_EQ(FindControl<TListBox>(&f, "lbCrops")->Count(), 2);   // no master crop
            EXPECT_EQ(FindControl<TLabel>(&f, "lbCropName")->Caption(), QString::fromLatin1(c.name));
            EXPECT_EQ(FindControl<TPageControl>(&f, "pcPages")->currentWidget()->objectName(), QString::fromLatin1(c.sheet));
        }).Click("btClose");
        ShowCropSetupForCrop(c.crop, c.page, 9);
    }
}

TEST_F(CropSetup, ViticultureOnlyShowsTheMasterCropAndCopiesChangedTablesOnClosing)
{
    ProgramFlags.ViticultureOnlyFlag = true;
    Exec("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture) VALUES (5, 'Shiraz', 'Vine', True)");
    Exec("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture) VALUES (-999, 'Grapes', 'Vine', True)");
    ASSERT_TRUE(VitiSetConfigFlag("VitOnlyPromoted", true, -1));
    TTestScript script;
    script.ExpectForm("CropSetupForm").Do([](TForm& f) {
        EXPECT_EQ(FindControl<TLabel>(&f, "lbCropName")->Caption(), QStringLiteral("Grapes"));
        EXPECT_FALSE(FindControl<TTabSheet>(&f, "tsVarieties")->TabVisible());
        ClickFormButton(f, "btAddClass");
    }).Click("btClose");
    script.ExpectForm("frmHarvestClass").Do([](TForm& f) { SimulateTyping(FindControl<TDBEdit>(&f, "edClass"), "Premium"); }).Click("btOK");
    ShowCropSetup(7);
    EXPECT_EQ(Rows("SELECT CropId, Class FROM HarvestClasses ORDER BY CropId"), (QStringList{"-999|Premium", "5|Premium"}));

    // A user who is not an administrator changes nothing that is copied.
    SetUserIsAdmin(false);
    script.ExpectForm("CropSetupForm").Do([](TForm& f) { EXPECT_FALSE(FindControl<TButton>(&f, "btAddClass")->Enabled()); }).Click("btClose");
    ShowCropSetup(7);
}

// Deleting a crop asks twice and then removes every row that carries the crop, or nothing when declined;
// the crop named Fodder cannot be deleted here.
TEST_F(CropSetup, DeleteCropTakesItsRowsOrNothing)
{
    RegisterTables({"CropNames", "CropVarieties", "HarvestClasses", "GrowthStages", "CropRecs"});
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (1, 'Barley', 'Cereal')");
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (2, 'Fodder', 'Other')");
    Exec("INSERT INTO CropVarieties (VarietyID, CropID, Variety) VALUES (10, 1, 'Scope')");
    Exec("INSERT INTO HarvestClasses (CropId, Class) VALUES (1, 'Malt')");
    Exec("INSERT INTO CropRecs (JobNo, CropID, sowrate) VALUES (1, 1, 80)");
    for (TModalResult answer : {mrNo, mrYes}) {
        TTestScript script;
        // The paddock diary's flags are rebuilt after the delete by an area not built yet.
        script.ExpectMessage("not been implemented").Answer(mrOk).Always();
        script.ExpectForm("CropSetupForm").Do([](TForm& f) {
            auto* crops = FindControl<TListBox>(&f, "lbCrops");
            crops->SetItemIndex(1);
            crops->OnClick(crops);   // Fodder
            EXPECT_FALSE(FindControl<TButton>(&f, "btDeleteCrop")->Enabled());
            crops->SetItemIndex(0);
            crops->OnClick(crops);   // Barley
            ClickFormButton(f, "btDeleteCrop");
        }).Click("btClose");
        script.ExpectMessage("Delete the Crop \"Barley\" and all its associated data?").Answer(mrYes);
        script.ExpectMessage("The number of records that will be removed").Answer(answer);
        ShowCropSetup(7);
        const int left = answer == mrYes ? 0 : 1;
        for (const char* table : {"CropVarieties", "HarvestClasses", "CropRecs"})
            EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE CropID = 1").arg(QString::fromLatin1(table))).toInt(), left) << table;
        EXPECT_EQ(Scalar("SELECT Count(*) FROM CropNames WHERE CropID = 1").toInt(), left);
    }
}

// The pages show the names and codes of the master lists their rows point at; a monitoring item gone
// from its list shows as not found, a target of type 0 as a disease.
TEST_F(CropSetup, PagesShowTheMasterListNames)
{
    ShowCACode = true;
    Exec("INSERT INTO CropNames (CropID, CropName, CropType, HarvestUnit, HarvestUnitPer, PlantUnits, PlantUnitsPer) VALUES (1, 'Barley', 'Cereal', 3, 1, 2, 1)");
    Exec("INSERT INTO MasterNutrients (NutrientID, Nutrient, CACode) VALUES (70, 'Nitrogen', 'N1')");
    Exec("INSERT INTO CropNutrRemoved (CropID, NutrientID, Amount) VALUES (1, 70, 17.5)");
    Exec("INSERT INTO GrowthStagesMaster (GrowthID, Stage, CACode) VALUES (3, 'Booting', 'B3')");
    Exec("INSERT INTO GrowthStages (CropID, GrowthID, DaysFromOrigin) VALUES (1, 3, 60)");
    Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType, CACode) VALUES (8, 'Rust', 0, 'R8')");
    Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType, CACode) VALUES (9, 'Aphid', 1, 'A9')");
    Exec("INSERT INTO PestList (CropID, PestID) VALUES (1, 8)");
    Exec("INSERT INTO PestList (CropID, PestID) VALUES (1, 9)");
    Exec("INSERT INTO CMonItemsMaster (ItemID, Item, CACode) VALUES (4, 'Weeds', 'W4')");
    Exec("INSERT INTO CMonItems (CropID, ItemID, GrowthID) VALUES (1, 4, 3)");
    Exec("INSERT INTO CMonItems (CropID, ItemID) VALUES (1, 99)");
    Exec("INSERT INTO HarvMonMaster (HarvMonID, Item, CACode) VALUES (6, 'Protein', 'P6')");
    Exec("INSERT INTO HarvMonSel (CropID, HarvMonID) VALUES (1, 6)");
    struct Case {
        const char* grid;
        QStringList fields;
        QStringList rows;   // cells joined by "|"
    };
    const QList<Case> cases = {
        {"grNutrients", {"Nutrient", "CACode", "Amount"}, {"Nitrogen|N1|17.5"}},
        {"grGrowthStages", {"Stage", "CACode", "DaysFromOrigin"}, {"Booting|B3|60"}},
        {"grPests", {"ItemName", "CACode", "ItemType"}, {"Rust|R8|Disease", "Aphid|A9|Pest"}},
        {"grCmon", {"Item", "CACode", "GrowthID"}, {"Weeds|W4|Booting", "Item Not Found||"}},
        {"grHarvMon", {"Item", "CACode"}, {"Protein|P6"}},
    };
    TTestScript script;
    script.ExpectForm("CropSetupForm").Do([&cases](TForm& f) {
        EXPECT_EQ(FindControl<TLabel>(&f, "lbCropType")->Caption(), "Crop Type: Cereal");
        EXPECT_TRUE(FindControl<TLabel>(&f, "lbHarvestUnits")->Caption().startsWith("Harvest Units: Tonnes per Hectare"));
        // The header's long unit names neither overlap nor run past the window.
        QStringList problems;
        for (const TLayoutProblem& p : CheckWindowLayout(&f).Problems)
            problems << p.Control + QStringLiteral(": ") + p.Problem;
        EXPECT_EQ(problems, QStringList());
        EXPECT_FALSE(FindControl<TDBEdit>(&f, "edSeedGradeFactor")->isVisibleTo(&f));
        for (const Case& c : cases) {
            auto* grid = FindControl<TDBGrid>(&f, c.grid);
            QStringList rows;
            for (int row = 0; row < grid->DataSet()->RecordCount(); ++row) {
                QStringList cells;
                for (const QString& field : c.fields)
                    cells << grid->CellText(row, field);
                rows << cells.join('|');
            }
            EXPECT_EQ(rows, c.rows) << c.grid;
            EXPECT_EQ(grid->VisibleColumnCount(), c.fields.size()) << c.grid;
        }
        // "Performed at Growth Stage" is chosen from the crop's stages; the post takes a merge number.
        EXPECT_TRUE(FindControl<TDBGrid>(&f, "grCmon")->EditCell(1, "GrowthID", 3));
        FindControl<TDBGrid>(&f, "grCmon")->DataSet()->Post();
    }).Click("btClose");
    ShowCropSetup(7);
    EXPECT_EQ(Rows("SELECT ItemID, GrowthID, MergeJobNo IS NOT NULL FROM CMonItems ORDER BY ItemID"), (QStringList{"4|3|0", "99|3|-1"}));
    ShowCACode = false;
}

// Without the option to show them, the C.A. code columns and box are hidden; one firm sees the seed
// grade factor.
TEST_F(CropSetup, CACodesAndSeedGradeFactorFollowTheSettings)
{
    ShowCACode = false;
    ProgramFlags.TarsenGrainsCompanyFlag = true;
    Exec("INSERT INTO CropNames (CropID, CropName, CropType, SeedGradeFactor) VALUES (1, 'Barley', 'Cereal', 1.5)");
    TTestScript script;
    script.ExpectForm("CropSetupForm").Do([](TForm& f) {
        EXPECT_FALSE(FindControl<TDBEdit>(&f, "edCACode")->isVisibleTo(&f));
        EXPECT_EQ(FindControl<TDBGrid>(&f, "grVarieties")->Columns().Find("CACode"), nullptr);
        auto* factor = FindControl<TDBEdit>(&f, "edSeedGradeFactor");
        EXPECT_TRUE(factor->isVisibleTo(&f));
        factor->SetText("1.25");
    }).Click("btClose");
    ShowCropSetup(7);
    EXPECT_EQ(Scalar("SELECT SeedGradeFactor FROM CropNames WHERE CropID = 1").toDouble(), 1.25);
}

// The crop's notes are edited in the notes editor and stored with the crop; emptied notes are stored
// as null.
TEST_F(CropSetup, NotesOfTheCrop)
{
    Exec("INSERT INTO CropNames (CropID, CropName, CropType, Notes) VALUES (1, 'Barley', 'Cereal', 'Old')");
    for (const char* text : {"Sow after the break", ""}) {
        TTestScript script;
        script.ExpectForm("CropSetupForm").Do([](TForm& f) { ClickFormButton(f, "btNotes"); }).Click("btClose");
        script.ExpectForm("MemoEditForm").Do([text](TForm& f) { dynamic_cast<TMemoEditForm&>(f).Memo->SetText(QString::fromLatin1(text)); }).Click("btOK");
        ShowCropSetup(7);
        EXPECT_EQ(Rows("SELECT Notes FROM CropNames"), QStringList{*text ? QString::fromLatin1(text) : QStringLiteral("NULL")});
    }
}

// A row typed into a page's grid is refused: the dialogs and selection lists add the rows.
TEST_F(CropSetup, GridsTakeNoTypedRows)
{
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (1, 'Barley', 'Cereal')");
    TTestScript script;
    script.ExpectMessage("Before editing this record a variety must first be added.").Answer(mrOk);
    script.ExpectForm("CropSetupForm").Do([](TForm& f) {
        f.activateWindow();
        QCoreApplication::processEvents();
        auto* grid = FindControl<TDBGrid>(&f, "grVarieties");
        FindControl<TPageControl>(&f, "pcPages")->setCurrentWidget(FindControl<TTabSheet>(&f, "tsVarieties"));
        grid->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        EXPECT_ANY_THROW(grid->DataSet()->Append());
        EXPECT_EQ(grid->DataSet()->State(), dsBrowse);
    }).Click("btClose");
    ShowCropSetup(7);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CropVarieties").toInt(), 0);
}

// In the viticulture-only mode a Tendro ID typed on the growth stage or pest page is written to the
// master list's row.
TEST_F(CropSetup, TendroIDsReachTheMasterLists)
{
    ProgramFlags.ViticultureOnlyFlag = true;
    Exec("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture) VALUES (-999, 'Grapes', 'Vine', True)");
    Exec("INSERT INTO GrowthStagesMaster (GrowthID, Stage) VALUES (3, 'Budburst')");
    Exec("INSERT INTO GrowthStages (CropID, GrowthID) VALUES (-999, 3)");
    Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType) VALUES (8, 'Downy Mildew', 0)");
    Exec("INSERT INTO PestList (CropID, PestID) VALUES (-999, 8)");
    ASSERT_TRUE(VitiSetConfigFlag("VitOnlyPromoted", true, -1));
    TTestScript script;
    script.ExpectForm("CropSetupForm").Do([](TForm& f) {
        for (const char* grid : {"grGrowthStages", "grPests"}) {
            auto* g = FindControl<TDBGrid>(&f, grid);
            EXPECT_TRUE(g->EditCell(0, "TendroID", 41)) << grid;
            g->DataSet()->Post();
        }
    }).Click("btClose");
    ShowCropSetup(7);
    EXPECT_EQ(Scalar("SELECT TendroGrowthStageID FROM GrowthStagesMaster WHERE GrowthID = 3").toInt(), 41);
    EXPECT_EQ(Scalar("SELECT TendroID FROM TargetsList WHERE ItemID = 8").toInt(), 41);
}

// The back-date buttons follow the caller's option flags.
TEST_F(CropSetup, BackDateButtonsFollowTheOptionFlags)
{
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (1, 'Barley', 'Cereal')");
    for (int flags : {1, 2, 4, 7}) {
        TTestScript script;
        script.ExpectForm("CropSetupForm").Do([flags](TForm& f) {
            // Each sits on its page (a page not shown hides its controls): asked whether it was hidden.
            EXPECT_EQ(!FindControl<TButton>(&f, "btBackDateCosts")->isHidden(), (flags & 2) != 0) << flags;
            EXPECT_EQ(!FindControl<TButton>(&f, "btBackDateIncome")->isHidden(), (flags & 4) != 0) << flags;
        }).Click("btClose");
        ShowCropSetup(flags);
    }
}

// A variety's cost units chosen with the keys, as a person tabs to the box and picks with the arrows or
// a letter: the choice is the variety's when OK is pressed.
TEST_F(CropSetup, AVarietysCostUnitsChosenWithTheKeysAreTaken)
{
    struct Case {
        const char* what;
        std::function<void(QWidget*)> keys;
        const char* stored; // Units.UnitID
    };
    const Case cases[] = {{"Up from tonnes", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Up); }, "2"},
                          {"the letter k", [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("k")); }, "2"},
                          {"Up, then Down back to tonnes", [](QWidget* w) {
                               QTest::keyClick(w, Qt::Key_Up);
                               QTest::keyClick(w, Qt::Key_Down);
                           }, "3"}};
    int n = 0;
    for (const Case& c : cases) {
        const QString variety = QStringLiteral("Mace%1").arg(++n);
        TTestScript script;
        script.ExpectForm("CropSetupForm").Do([](TForm& f) {
            if (FindControl<TListBox>(&f, "lbCrops")->Count() == 0)
                ClickFormButton(f, "btNewCrop");
            ClickFormButton(f, "btAddVariety");
        }).Click("btClose");
        if (n == 1)
            script.ExpectForm("frmCropNames").Do([](TForm& f) {
                auto* type = FindControl<TDBComboBox>(&f, "cbCropType");
                type->UserSelect(type->Items().IndexOf("Cereal"));
                SimulateTyping(FindControl<TDBComboBox>(&f, "cbCropName"), "wheat");
            }).Click("btOK");
        script.ExpectForm("frmCropVariety").Do([&](TForm& f) {
            SimulateTyping(FindControl<TDBComboBox>(&f, "cbVariety"), variety);
            auto* units = FindControl<TwwDBComboBox>(&f, "cbSeedCostUnit");
            units->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            c.keys(units);
        }).Click("btOK");
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        delete Form;
        Form = new TScafoldForm;
        Form->SetProgramOptions(true);
        Form->RunCommand(QStringLiteral("CropListsClick"), nullptr);
        script.Verify();
        EXPECT_EQ(Rows(QStringLiteral("SELECT SeedCostUnit FROM CropVarieties WHERE Variety = '%1'").arg(variety)), QStringList{QLatin1String(c.stored)})
            << c.what;
    }
}

// A crop counted in plants: a new variety's cost starts in plants (tonnes would be refused on OK), and
// the box offers no "Undefined", so that the first key in it gives a unit the variety keeps.
TEST_F(CropSetup, AVarietyOfACropCountedInPlantsStartsInPlantsAndNeverOnUndefined)
{
    for (const char* row : {"0, '', 'Undefined', 'O', 1", "4, 'pl', 'Plants', 'O', 1", "5, 'tr', 'Trays', 'O', 24"})
        Exec(QStringLiteral("INSERT INTO Units (UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial, UserDefined) VALUES (%1, True, True, False)")
                 .arg(QString::fromLatin1(row)));
    RefreshUnitsList();
    Exec("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, PlantUnits, PlantUnitsPer) VALUES (1, 7, 'Vines', 'Vine', 4, 1)");
    struct Case {
        const char* what;
        std::function<void(QWidget*)> keys;
        const char* stored; // the unit's long name
    };
    const Case cases[] = {{"nothing chosen", [](QWidget*) {}, "Plants"},
                          {"the letter t", [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("t")); }, "Trays"},
                          {"Home, the first unit offered", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Home); }, "Plants"}};
    int n = 0;
    QStringList offered;
    for (const Case& c : cases) {
        const QString variety = QStringLiteral("Clone %1").arg(++n);
        TTestScript script;
        script.ExpectForm("CropSetupForm").Do([](TForm& f) {
            auto* crops = FindControl<TListBox>(&f, "lbCrops");
            crops->SetItemIndex(crops->Items().IndexOf(QStringLiteral("Vines")));
            crops->Click();
            ClickFormButton(f, "btAddVariety");
        }).Click("btClose");
        script.ExpectForm("frmCropVariety").Do([&](TForm& f) {
            SimulateTyping(FindControl<TDBComboBox>(&f, "cbVariety"), variety);
            auto* units = FindControl<TwwDBComboBox>(&f, "cbSeedCostUnit");
            units->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            offered.clear();
            for (int i = 0; i < units->count(); ++i)
                offered << units->DisplayText(i);
            c.keys(units);
        }).Click("btOK");
        delete Form;
        Form = new TScafoldForm;
        Form->SetProgramOptions(true);
        Form->RunCommand(QStringLiteral("CropListsClick"), nullptr);
        script.Verify();
        EXPECT_FALSE(offered.contains(QStringLiteral("Undefined"))) << offered.join('|').toStdString();
        EXPECT_EQ(Rows(QStringLiteral("SELECT Units.LongUnit FROM CropVarieties INNER JOIN Units ON CropVarieties.SeedCostUnit = Units.UnitID WHERE Variety = '%1'")
                           .arg(variety)),
                  QStringList{QLatin1String(c.stored)})
            << c.what;
    }
}
