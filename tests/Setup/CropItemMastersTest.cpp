// The record dialogs of the crop item master lists: the short name taken from the name, the name
// checks, and the new key from the record-ID counter.

#include "Setup/CropItemMasters.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "Shared/Shell/GlobalPanel.h"
#include "src/Global/GlobalTools.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class CropItemMasters : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
    }
    // Types the name into the dialog's name box, leaves it and presses OK.
    static std::function<void(TForm&)> TypeName(const char* name)
    {
        return [name](TForm& f) {
            if (auto* ed = f.findChild<TDBEdit*>("edName")) {
                ed->selectAll();
                SimulateTyping(ed, QString::fromLatin1(name));
                ed->OnExit(ed);
                return;
            }
            // Growth stages: a combo box of suggestions.
            auto* cb = FindControl<TDBComboBox>(&f, "cbName");
            cb->lineEdit()->selectAll();
            SimulateTyping(cb, QString::fromLatin1(name));
            cb->OnExit(cb);
        };
    }
};

} // namespace

TEST_F(CropItemMasters, ShortNameTakenFromTheName)
{
    struct Case {
        const char* form;
        const char* table;
        const char* nameField;
        bool (*add)(TDataSet*);
        const char* expected;
    };
    const Case cases[] = {
        {"frmGrowthStagesMaster", "GrowthStagesMaster", "Stage", &AddGrowthStage, "EL"},
        {"frmCMonItemsMaster", "CMonItemsMaster", "Item", &AddMonitoringItem, "E.L"},
    };
    for (const Case& c : cases) {
        auto table = OpenQuery(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(c.table)), ooLive | ooReRaise);
        TTestScript script;
        script.ExpectForm(c.form).Do(TypeName("E.L. 23")).Click("btOK");
        ASSERT_TRUE(c.add(table.get())) << c.form;
        EXPECT_EQ(Rows(QStringLiteral("SELECT %1, ShortName FROM %2").arg(QString::fromLatin1(c.nameField), QString::fromLatin1(c.table))),
                  QStringList{QStringLiteral("E.L. 23|") + QString::fromLatin1(c.expected)})
            << c.form;
    }
    EXPECT_NE(Scalar("SELECT GrowthId FROM GrowthStagesMaster").toInt(), Scalar("SELECT ItemID FROM CMonItemsMaster").toInt());
}

TEST_F(CropItemMasters, NameChecks)
{
    Exec("INSERT INTO MasterNutrients (NutrientID, Nutrient, ShortName) VALUES (1, 'Nitrogen', 'N')");
    Exec("INSERT INTO MasterNutrients (NutrientID, Nutrient, ShortName) VALUES (2, 'potassium', 'K')");
    auto table = OpenQuery("SELECT * FROM MasterNutrients ORDER BY NutrientID", ooLive | ooReRaise);
    {
        TTestScript script;
        script.ExpectForm("frmMasterNutrients").Do([](TForm& f) {
            TypeName("NITROGEN")(f);
            ClickFormButton(f, "btOK");
        }).Click("btCancel");
        script.ExpectMessage("Nutrient \"NITROGEN\" already exists").Answer(mrOk);
        EXPECT_FALSE(AddMasterNutrient(table.get()));
    }
    {
        TTestScript script;
        table->Locate("NutrientID", 2);
        script.ExpectForm("frmMasterNutrients").Do([](TForm& f) {
            TypeName("nitrogen")(f);
            ClickFormButton(f, "btOK");
        }).Click("btCancel");
        script.ExpectMessage("Edited Nutrient already exists").Answer(mrOk);
        EXPECT_FALSE(EditMasterNutrient(table.get()));
    }
    {
        TTestScript script;
        table->Locate("NutrientID", 2);
        script.ExpectForm("frmMasterNutrients").Do(TypeName("Potassium")).Click("btOK");
        EXPECT_TRUE(EditMasterNutrient(table.get()));
    }
    EXPECT_EQ(Rows("SELECT Nutrient FROM MasterNutrients ORDER BY NutrientID"), (QStringList{"Nitrogen", "Potassium"}));
}

// Deleting a target item takes every row holding its key once both questions are answered Yes.
TEST_F(CropItemMasters, DeleteTargetItemTakesItsRows)
{
    RegisterTables({"TargetsList", "PestList"});
    Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType) VALUES (7, 'Wild Oats', 2)");
    Exec("INSERT INTO TargetsList (ItemID, ItemName, ItemType) VALUES (8, 'Ryegrass', 2)");
    Exec("INSERT INTO PestList (CropID, PestID) VALUES (1, 7)");
    auto table = OpenQuery("SELECT * FROM TargetsList ORDER BY ItemID", ooLive | ooReRaise);
    table->First();
    TTestScript script;
    script.ExpectMessage("Delete the Item \"Wild Oats\"").Answer(mrYes);
    script.ExpectMessage("The number of records that will be removed").Answer(mrYes);
    EXPECT_TRUE(DeleteTargetItem(table.get()));
    EXPECT_EQ(Rows("SELECT ItemID FROM TargetsList"), QStringList{"8"});
}

// The growth stage name offers the crop types' stage names not yet in the master list, with the
// current name.
TEST_F(CropItemMasters, GrowthStageSuggestions)
{
    Exec("DELETE FROM CropGrowthStages", "TAVCBLocal"); // the test's own stage names
    for (const char* name : {"Tillering", " anthesis ", "Flowering"})
        Exec(QStringLiteral("INSERT INTO CropGrowthStages (CropType_Description, Crop_GS_Description) VALUES ('Cereal', '%1')").arg(QString::fromLatin1(name)), "TAVCBLocal");
    Exec("INSERT INTO GrowthStagesMaster (GrowthID, Stage) VALUES (1, 'FLOWERING')");
    Exec("INSERT INTO GrowthStagesMaster (GrowthID, Stage) VALUES (2, 'Booting')");
    auto table = OpenQuery("SELECT * FROM GrowthStagesMaster ORDER BY GrowthID", ooLive | ooReRaise);
    struct Case {
        bool adding;
        QStringList offered;
    };
    for (const Case& c : {Case{true, {"anthesis", "Tillering"}}, Case{false, {"anthesis", "Booting", "Tillering"}}}) {
        TTestScript script;
        script.ExpectForm("frmGrowthStagesMaster").Do([&c](TForm& f) {
            auto* cb = FindControl<TDBComboBox>(&f, "cbName");
            QStringList items;
            for (int i = 0; i < cb->Items().Count(); ++i)
                items << cb->Items().Strings(i);
            EXPECT_EQ(items, c.offered);
            EXPECT_FALSE(FindControl<TDBEdit>(&f, "edTendroID")->isVisibleTo(&f));
        }).Click("btCancel");
        table->Locate("GrowthID", 2);
        if (c.adding)
            AddGrowthStage(table.get());
        else
            EditGrowthStage(table.get());
    }
}

// Crop pests and diseases need a type; weeds and pasture species are type 2 without the type box; a
// disease changed to a pest with its name unchanged is saved.
TEST_F(CropItemMasters, TargetItemTypes)
{
    auto table = OpenQuery("SELECT * FROM TargetsList ORDER BY ItemID", ooLive | ooReRaise);
    {
        TTestScript script;
        script.ExpectForm("frmTargetsListMaster").Do([](TForm& f) {
            TypeName("Rust")(f);
            ClickFormButton(f, "btOK");
            auto* type = FindControl<TwwDBComboBox>(&f, "cbItemType");
            type->UserSelect(type->Items().IndexOf("Disease\t0"));
        }).Click("btOK");
        script.ExpectMessage("\"Item Type\" must have a value").Answer(mrOk);
        EXPECT_TRUE(AddTargetItem(table.get(), 0));
    }
    int withType = 0;
    {
        TTestScript script;
        script.ExpectForm("frmTargetsListMaster").Do([&withType](TForm& f) {
            EXPECT_FALSE(FindControl<TwwDBComboBox>(&f, "cbItemType")->isVisibleTo(&f));
            EXPECT_EQ(FindControl<TkxPanel>(&f, "paTitle")->Caption(), "Weeds and Pasture Species");
            withType = f.ClientHeight();
            TypeName("Wild Oats")(f);
        }).Click("btOK");
        EXPECT_TRUE(AddTargetItem(table.get(), 1));
    }
    {
        TTestScript script;
        script.ExpectForm("frmTargetsListMaster").Do([withType](TForm& f) {
            EXPECT_GT(f.ClientHeight(), withType);   // the type box takes a row
            auto* type = FindControl<TwwDBComboBox>(&f, "cbItemType");
            type->UserSelect(type->Items().IndexOf("Pest\t1"));
        }).Click("btOK");
        table->Locate("ItemName", "Rust");
        EXPECT_TRUE(EditTargetItem(table.get()));
    }
    EXPECT_EQ(Rows("SELECT ItemName, ItemType, ShortName FROM TargetsList ORDER BY ItemName"), (QStringList{"Rust|1|Rus", "Wild Oats|2|Wil"}));
}

// Without the C.A. code option the dialogs have no C.A. code field and are shorter; one firm sees the
// contaminant box.
TEST_F(CropItemMasters, OptionalFieldsCloseUp)
{
    auto table = OpenQuery("SELECT * FROM TargetsList", ooLive | ooReRaise);
    QList<int> heights;
    for (bool firm : {false, true})
        for (bool codes : {true, false}) {
            ShowCACode = codes;
            ProgramFlags.TarsenGrainsCompanyFlag = firm;
            TTestScript script;
            script.ExpectForm("frmTargetsListMaster").Do([&](TForm& f) {
                EXPECT_EQ(FindControl<TDBEdit>(&f, "edCACode")->isVisibleTo(&f), codes);
                EXPECT_EQ(FindControl<TDBCheckBox>(&f, "cbxContaminant")->isVisibleTo(&f), firm);
                heights << f.ClientHeight();
            }).Click("btCancel");
            AddTargetItem(table.get(), 0);
        }
    ShowCACode = false;
    ProgramFlags.TarsenGrainsCompanyFlag = false;
    ASSERT_EQ(heights.size(), 4);
    EXPECT_GT(heights[0], heights[1]);
    EXPECT_GT(heights[2], heights[0]);
    EXPECT_EQ(heights[2] - heights[3], heights[0] - heights[1]);
}

// A field that is closed up takes its label with it, at the design font and a quarter larger alike
// (the label sits a few pixels below the field's top, more at the larger font).
TEST_F(CropItemMasters, AClosedUpFieldTakesItsLabelAtEitherFont)
{
    auto table = OpenQuery("SELECT * FROM TargetsList", ooLive | ooReRaise);
    const double saved = FontScale();
    for (double scale : {1.0, 1.25}) {
        SetFontScale(scale);
        ShowCACode = false;
        TTestScript script;
        script.ExpectForm("frmTargetsListMaster").Do([&](TForm& f) {
            EXPECT_FALSE(FindControl<TDBEdit>(&f, "edCACode")->isVisibleTo(&f)) << scale;
            EXPECT_FALSE(FindControl<TLabel>(&f, "lbCACode")->isVisibleTo(&f)) << "font scale " << scale;
        }).Click("btCancel");
        AddTargetItem(table.get(), 0);
    }
    SetFontScale(saved);
}

// A nutrient's short name is a letter raised to upper case, then letters, then digits.
TEST_F(CropItemMasters, NutrientShortNameEntry)
{
    auto table = OpenQuery("SELECT * FROM MasterNutrients", ooLive | ooReRaise);
    struct Case {
        const char* typed;
        const char* kept;
    };
    for (const Case& c : {Case{"zn", "Zn"}, Case{"1k", "K"}, Case{"n2o", "N2"}, Case{"p-5", "P5"}}) {
        TTestScript script;
        script.ExpectForm("frmMasterNutrients").Do([&c](TForm& f) {
            auto* ed = FindControl<TDBEdit>(&f, "edShortName");
            SimulateTyping(ed, QString::fromLatin1(c.typed));
            EXPECT_EQ(ed->Text(), QString::fromLatin1(c.kept)) << c.typed;
        }).Click("btCancel");
        AddMasterNutrient(table.get());
    }
}

// A harvest monitoring item's name is checked as soon as the user leaves it.
TEST_F(CropItemMasters, HarvestMonitoringNameCheckedOnLeaving)
{
    Exec("INSERT INTO HarvMonMaster (HarvMonID, Item) VALUES (1, 'Protein')");
    auto table = OpenQuery("SELECT * FROM HarvMonMaster ORDER BY HarvMonID", ooLive | ooReRaise);
    TTestScript script;
    script.ExpectMessage("Harvest Monitoring Item \"protein\" already exists").Answer(mrOk);
    script.ExpectForm("frmHarvMonMaster").Do([](TForm& f) {
        TypeName("protein")(f);
        TypeName("Screenings")(f);
    }).Click("btOK");
    EXPECT_TRUE(AddHarvestMonitoringItem(table.get()));
    EXPECT_EQ(Rows("SELECT Item, ShortName FROM HarvMonMaster ORDER BY Item"), (QStringList{"Protein|NULL", "Screenings|Scr"}));
}
