// The batch-number and storage-location tracking tests that every page using stock asks.

#include "Inventory/Inv_Globals.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/BatchNoTracking.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

class InvTracking : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        Reset();
    }
    void TearDown() override
    {
        Reset();
        EditionFlags.CropDiaryEdition = false;
        ProgramOptions.InvLocationTracking = true;
        DatasetFixture::TearDown();
    }
    static void Reset()
    {
        TInventoryBatchNoTracking& t = InvBatchNoTracking();
        t.Mandatory = true;
        for (TMandatoryTracking* f : {&t.Fertilisers, &t.Sundries, &t.CropSeeds, &t.VetTreatments, &t.SupplementaryFeeds})
            f->Mandatory = false;
        for (const char* letter : {"A", "D", "E", "F", "G", "H", "I", "O", "R", "S", "T", "W"})
            t.Chemicals.ForType(QLatin1String(letter))->Mandatory = false;
    }
};

} // namespace

TEST_F(InvTracking, BatchNumbersAreMandatoryByAreaAndChemicalType)
{
    TInventoryBatchNoTracking& t = InvBatchNoTracking();
    t.Fertilisers.Mandatory = true;
    t.Chemicals.Herbicide.Mandatory = true;
    t.CropSeeds.Mandatory = true;
    struct Case {
        int Area;
        const char* ChemType;
        bool Mandatory;
    };
    const Case cases[] = {
        {itaFertiliser, "", true},
        {itaLiquidFertiliser, "", false},  // the fertiliser flag counts for area 1 only
        {itaChemical, "H", true},
        {itaChemical, "h", true},
        {itaChemical, "F", false},
        {itaChemical, "", false},
        {itaChemical, "Z", false},
        {itaSundry, "", false},
        {itaCropSeed, "", true},
        {itaVetTreatment, "", false},
        {3, "H", false},
    };
    ProgramOptions.InvLocationTracking = false;
    for (const Case& c : cases) {
        EXPECT_EQ(IsBatchNumberMandatory(c.Area, QLatin1String(c.ChemType)), c.Mandatory) << c.Area << c.ChemType;
        EXPECT_EQ(IsBatchOrLocationRequired(c.Area, QLatin1String(c.ChemType)), c.Mandatory) << c.Area << c.ChemType;
    }

    // Storage locations tracked: the choice is offered for any area, batch numbers stay as they are.
    ProgramOptions.InvLocationTracking = true;
    EXPECT_TRUE(IsBatchOrLocationRequired(itaSundry, QString()));
    EXPECT_FALSE(IsBatchNumberMandatory(itaSundry, QString()));

    // The overall switch off: no flag counts.
    t.Mandatory = false;
    EXPECT_FALSE(IsBatchNumberMandatory(itaChemical, QStringLiteral("H")));
    EXPECT_FALSE(IsBatchNumberMandatory(itaFertiliser, QString()));
    t.Mandatory = true;

    // The crop-diary edition tracks nothing.
    EditionFlags.CropDiaryEdition = true;
    EXPECT_FALSE(IsBatchNumberMandatory(itaFertiliser, QString()));
    EXPECT_FALSE(IsBatchOrLocationRequired(itaFertiliser, QString()));
    EXPECT_FALSE(IsBatchOrLocationRequired(itaSundry, QString()));
}
