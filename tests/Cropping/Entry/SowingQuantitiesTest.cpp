// The sowing page's quantities over the units a new dataset ships: rates per area unit, the seed sown,
// the rate from a total and the sow rate a required establishment needs; the sowing work table holds
// one row per variety.

#include "Cropping/Entry/CropPanelForm.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/UnitsList.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

class SowingQuantities : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        RefreshUnitsList();
        UseCountry(1);
        ASSERT_NE(GlobalAreaUnit(), nullptr);
        ASSERT_EQ(GlobalAreaUnit()->UnitID, 11) << "a metric country works in hectares";
    }
    void TearDown() override
    {
        SetCurrentCountry(nullptr);
        SetIsMetric(true);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        PadWizardFixture::TearDown();
    }
    static void UseCountry(int id)
    {
        auto* country = new TCountry(0);
        SetCurrentCountry(country);
        country->SetID(id);
    }
};

TEST_F(SowingQuantities, RatesAreConvertedToRatesPerHectare)
{
    struct Case {
        int per; // the unit the rate is given per
        double rate;
        double perHectare;
    };
    // 11 hectares, 10 square metres, 2 kilograms (no area), 38 square feet (imperial, no conversion).
    for (const Case c : {Case{11, 80, 80}, Case{10, 20, 200000}, Case{10, 0.5, 5000}, Case{2, 80, 80}, Case{38, 3, 3}})
        EXPECT_NEAR(SowRateInAreaUnit(c.per, c.rate), c.perHectare, 1e-6) << "unit " << c.per << " rate " << c.rate;
}

TEST_F(SowingQuantities, SeedSownIsCountedInTonnesOrTonsOrItsOwnUnit)
{
    struct Case {
        int unit;
        double area, rate;
        double quantity;
    };
    // kilograms and grams in tonnes, pounds in tons, bags as they are.
    for (const Case c : {Case{2, 10, 80, 0.8}, Case{1, 40, 5000, 0.2}, Case{3, 10, 0.1, 1}, Case{19, 10, 200, 1}, Case{12, 10, 3, 30}, Case{2, 0, 80, 0}})
        EXPECT_NEAR(SeedQuantity(c.unit, c.area, c.rate), c.quantity, 1e-9) << "unit " << c.unit << " area " << c.area << " rate " << c.rate;
}

TEST_F(SowingQuantities, TheRateAndTheTotalFollowEachOther)
{
    EXPECT_DOUBLE_EQ(SowTotalFromRate(80, 40), 3200);
    EXPECT_DOUBLE_EQ(SowRateFromTotal(3200, 40), 80);
    EXPECT_DOUBLE_EQ(SowRateFromTotal(3200, 0), 0) << "no area gives no rate";
}

TEST_F(SowingQuantities, TheRequiredSowRateFollowsTheSeedDetails)
{
    struct Case {
        TSeedRequirement seed;
        double kgPerHectare;
    };
    // 100 plants a square metre of seeds of 40 g a thousand, 80 % germinating and 20 % lost:
    // 100 x 10,000 x 0.00004 kg x 1.25 x 1.25 = 62.5 kg/ha.
    for (const Case& c : {Case{{100, 40, 1000, 80, 20}, 62.5}, Case{{100, 0.04, 1, 80, 20}, 62.5}, Case{{100, 40, 1000, 100, 0}, 40},
                          Case{{100, 40, 1000, 0, 20}, 0}, Case{{100, 40, 1000, 80, 100}, 0}, Case{{0, 40, 1000, 80, 20}, 0}})
        EXPECT_NEAR(CalcSeedRequired(c.seed, true), c.kgPerHectare, 1e-9)
            << c.seed.EstablishmentRate << " " << c.seed.SeedWeight << "/" << c.seed.SeedsPerWeight << " " << c.seed.Germination << "% " << c.seed.FieldLoss << "%";
}

TEST_F(SowingQuantities, ImperialSeedWeightsAreOuncesGivingPoundsPerAcre)
{
    UseCountry(3);
    ASSERT_NE(GlobalAreaUnit(), nullptr);
    ASSERT_EQ(GlobalAreaUnit()->UnitID, 25) << "country 3 works in acres";
    // 2 plants a square foot of seeds of 16 oz a thousand (1 lb), all germinating, none lost:
    // 2 x 43,560 x 0.001 lb = 87.12 lb/ac.
    EXPECT_NEAR(CalcSeedRequired({2, 16, 1000, 100, 0}, false), 87.12, 1e-9);
    // 20 plants a square foot are 871,200 an acre.
    EXPECT_NEAR(SowRateInAreaUnit(38, 20), 871200, 1e-6);
}

TEST_F(SowingQuantities, TheSowingWorkTableHoldsOneRowPerVariety)
{
    Exec(QStringLiteral("INSERT INTO CropRecsWork (ClientID, VarietyID, SowRate) VALUES (1, 7, 80)"), QStringLiteral("TavWorkLocal"));
    Exec(QStringLiteral("INSERT INTO CropRecsWork (ClientID, VarietyID, SowRate) VALUES (1, 8, 60)"), QStringLiteral("TavWorkLocal"));
    EXPECT_ANY_THROW(Exec(QStringLiteral("INSERT INTO CropRecsWork (ClientID, VarietyID, SowRate) VALUES (1, 7, 90)"), QStringLiteral("TavWorkLocal")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT VarietyID, SowRate FROM CropRecsWork ORDER BY VarietyID"), QStringLiteral("TavWorkLocal")),
              (QStringList{QStringLiteral("7|80"), QStringLiteral("8|60")}));
    Exec(QStringLiteral("DELETE FROM CropRecsWork"), QStringLiteral("TavWorkLocal"));
}

}
