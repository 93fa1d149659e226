// The fertiliser dialog on a client dataset and a clients-and-budgets database built from the schema:
// the master fertilisers offered, the cost and analysis taken from the chosen one, and the liquid box.

#include "Setup/frmFertilizers.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FertiliserDialog : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        for (const char* row : {"2, 'kg', 'Kilograms', 'M', 1", "3, 't', 'Tonnes', 'M', 1000"})
            Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial) VALUES (1, %1, True, False)")
                     .arg(QLatin1String(row)));
        Exec(QStringLiteral("INSERT INTO MasterNutrients (ClientID, NutrientID, Nutrient) VALUES (1, 1, 'Nitrogen')"));
        Exec(QStringLiteral("INSERT INTO MasterNutrients (ClientID, NutrientID, Nutrient) VALUES (1, 2, 'Phosphorus')"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES (1, 100, 'urea', 1)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES (1, 101, 'UAN', 9)"));
        Exec(QStringLiteral("DELETE FROM Fertilisers"), QStringLiteral("TAVCBLocal")); // the test's own master list
        for (const char* row : {"'Urea', 600, 0, 46, 0, 0", "'MAP', 800, 0, 10, 22, 3", "'UAN', 700, 0, 32, 0, 0", "'Potash', 900, 0, 0, 0, 0", "'Other country', 1, 5, 1, 1, 1"})
            Exec(QStringLiteral("INSERT INTO Fertilisers (Fertiliser_Name, Fertiliser_Cost, CountryID, N_Percent, P_Percent, Zn_Percent) VALUES (%1)")
                     .arg(QLatin1String(row)),
                 QStringLiteral("TAVCBLocal"));
        RefreshUnitsList();
    }
    void TearDown() override
    {
        FreeUnitsList();
        DatasetFixture::TearDown();
    }
};

} // namespace

// Solid fertilisers already held are not offered, a liquid one is; nutrients the dataset does not know
// are left out of the analysis.
TEST_F(FertiliserDialog, MasterListLeavesOutHeldSolidFertilisers)
{
    const std::vector<TAvailFerts> masters = LoadAvailableFertilisers();
    QStringList names;
    for (const TAvailFerts& f : masters)
        names << f.Name;
    EXPECT_EQ(names, (QStringList{"MAP", "Potash", "UAN"}));
    EXPECT_EQ(masters[0].Nutrients[0].NutrientID, 1);
    EXPECT_EQ(masters[0].Nutrients[1].Percent, 22);
    EXPECT_EQ(masters[0].Nutrients[6].NutrientID, 0) << "zinc is not a master nutrient";
}

// A master fertiliser chosen for a new item with a blank cost takes the master cost and analysis; the
// liquid box stores Type 9. A typed cost is kept.
TEST_F(FertiliserDialog, AddedFertiliserTakesTheMastersCostAndAnalysis)
{
    const auto q = OpenQuery(QStringLiteral("SELECT Consumables.*, Consumables.Cost AS Cost_ClientPrice FROM Consumables WHERE Type IN (1, 9)"),
                             ooLive | ooReRaise);
    TTestScript script;
    script.ExpectForm(QStringLiteral("TfrmFertilizers")).WithCaption(QStringLiteral("Add a Fertiliser")).Do([](TForm& f) {
        FindControl<TComboBox>(&f, QStringLiteral("cbFertilisers"))->SetText(QStringLiteral("MAP"));
        FindControl<TCheckBox>(&f, QStringLiteral("cbLiquid"))->SetChecked(true);
    }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(AddFertiliser(q.get()));
    const int id = Scalar(QStringLiteral("SELECT ConID FROM Consumables WHERE Consumable = 'MAP'")).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Type, Cost, PurchUnits, ApplUnits, CurrentlyInUse FROM Consumables WHERE ConID = %1").arg(id)),
              QStringList{"9|800|3|2|True"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT NutrientID, Percent FROM FertNutrList WHERE ConId = %1 ORDER BY NutrientID").arg(id)),
              (QStringList{"1|10", "2|22"}));

    TTestScript typed;
    typed.ExpectForm(QStringLiteral("TfrmFertilizers")).Do([](TForm& f) {
        FindControl<TDBEdit>(&f, QStringLiteral("edCost"))->SetText(QStringLiteral("650"));
        FindControl<TComboBox>(&f, QStringLiteral("cbFertilisers"))->SetText(QStringLiteral("Potash"));
    }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(AddFertiliser(q.get()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Type, Cost FROM Consumables WHERE Consumable = 'Potash'")), QStringList{"1|650"});
}
