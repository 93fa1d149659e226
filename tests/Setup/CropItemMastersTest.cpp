// The record dialogs of the crop item master lists: the short name taken from the name, the name
// checks, and the new key from the record-ID counter.

#include "Setup/CropItemMasters.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBCtrls.h"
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
            auto* ed = FindControl<TDBEdit>(&f, "edName");
            ed->selectAll();
            SimulateTyping(ed, QString::fromLatin1(name));
            ed->OnExit(ed);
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
