// The batch-number and storage-location tracking tests that every page using stock asks, the names of
// the transaction kinds and the tracked batch-number expression.

#include "Inventory/Inv_Globals.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/BatchNoTracking.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

// Puts the shared batch tracking settings into a known state, the overall switch on and the area
// and chemical flags off, so that a test turns on just the flags it is about. InvBatchNoTracking()
// hands out a reference to settings that outlive a test, which is why Reset runs both before and
// after. TearDown also puts back the edition flag and location tracking, which the tests change
// directly. The InvRules tests need none of this, because they pass what they check as arguments.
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
        // The pointer from ForType is used at once, so the list may hold only letters that have an
        // entry.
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
    // Reset left the flags off, so each true comes from one of the three set above. "H" and "h"
    // both reach the herbicide flag, while "F", an empty type and the unknown "Z" find no flag
    // that is set. The last case pairs "H" with area 3: the chemical type counts in the chemical
    // area alone.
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
    // With location tracking off, batch numbers are the one remaining reason to require a choice,
    // so both functions must give the same answer in every case.
    ProgramOptions.InvLocationTracking = false;
    for (const Case& c : cases) {
        EXPECT_EQ(IsBatchNumberMandatory(c.Area, QLatin1String(c.ChemType)), c.Mandatory) << c.Area << c.ChemType;
        EXPECT_EQ(IsBatchOrLocationRequired(c.Area, QLatin1String(c.ChemType)), c.Mandatory) << c.Area << c.ChemType;
    }

    // Storage locations tracked: the choice is offered for any area, batch numbers stay as they are.
    ProgramOptions.InvLocationTracking = true;
    // The sundry flag is off, so this true can come from location tracking alone.
    EXPECT_TRUE(IsBatchOrLocationRequired(itaSundry, QString()));
    EXPECT_FALSE(IsBatchNumberMandatory(itaSundry, QString()));

    // The overall switch off: no flag counts.
    t.Mandatory = false;
    EXPECT_FALSE(IsBatchNumberMandatory(itaChemical, QStringLiteral("H")));
    EXPECT_FALSE(IsBatchNumberMandatory(itaFertiliser, QString()));
    // The switch goes back on so that the edition is the one thing that can turn the results below
    // to false.
    t.Mandatory = true;

    // The crop-diary edition tracks nothing.
    EditionFlags.CropDiaryEdition = true;
    // The fertiliser flag and location tracking are both still on here, so the edition overrides
    // both of them.
    EXPECT_FALSE(IsBatchNumberMandatory(itaFertiliser, QString()));
    EXPECT_FALSE(IsBatchOrLocationRequired(itaFertiliser, QString()));
    EXPECT_FALSE(IsBatchOrLocationRequired(itaSundry, QString()));
}

TEST(InvRules, TransactionKindNamesFollowTheLetterAndThePurchaseFlag)
{
    struct Case {
        const char* Code;
        bool Purchase;
        const char* Name;
    };
    // An empty code falls back on the purchase flag: true gives Purchase, false gives Adjustment,
    // and a blank counts as empty. Letter case is ignored, as "a", "c" and "t" show. A and P must
    // also agree with the flag: A with a purchase or P without one yields an empty name, as does
    // the unknown X.
    for (const Case c : {Case{"", true, "Purchase"}, Case{"", false, "Adjustment"}, Case{" ", false, "Adjustment"}, Case{"a", false, "Adjustment"},
                         Case{"A", true, ""}, Case{"P", true, "Purchase"}, Case{"P", false, ""}, Case{"c", false, "Consumption"},
                         Case{"S", true, "StockTake"}, Case{"t", false, "Transfer"}, Case{"W", false, "Write On/Off"}, Case{"X", false, ""}})
        EXPECT_EQ(GetTransactionTypeName(QLatin1String(c.Code), c.Purchase), QLatin1String(c.Name)) << '"' << c.Code << "\" " << c.Purchase;
}

TEST(InvRules, ATransferIsAKindStartingWithT)
{
    // Without a dataset the code alone decides. Leading blanks are skipped, case is ignored and
    // just the first letter counts, so " T" and "Transfer" are both transfers.
    for (const auto& [code, transfer] : {std::pair{"t", true}, std::pair{"Transfer", true}, std::pair{" T", true}, std::pair{"W", false}})
        EXPECT_EQ(IsIventoryTransferRecord(nullptr, QLatin1String(code)), transfer) << code;
    // Neither a dataset nor a code: the error its callers show.
    try {
        // Two blanks count as an empty code, so nothing is left to tell the kind from and the call
        // must throw. The try block is there because the message text is compared as well as the
        // type.
        IsIventoryTransferRecord(nullptr, QStringLiteral("  "));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Inv_Globals.IsIventoryTransferRecord  - Dataset is nil and TypeCode is empty!?"));
    }
}

TEST(InvRules, TheTrackedBatchExpressionHasFourShapes)
{
    const QString t = QStringLiteral("InventoryRecords");
    struct Case {
        const char* Types;
        const char* Chems;
        bool Alias;
        const char* Replacement;
        const char* Expression;
    };
    // The shape depends on which lists are filled: neither, types alone, both, or chemical types
    // alone. With both, the chemical list restricts type 2 only: a row of type 1 keeps its batch
    // number, while one of type 2 with ChemType 'F' gets the replacement. An empty replacement
    // becomes NULL, and any other is quoted and stands in both IIF levels. The alias ends in a
    // blank that is part of the expected text.
    const Case cases[] = {
        {"", "", false, "", "(NULL)"},
        {"", "", true, "Un-specified", "('Un-specified') AS BatchNo "},
        {"1, 9", "", true, "", "(IIF(InventoryRecords.Type IN (1, 9), InventoryRecords.BatchNo, NULL) ) AS BatchNo "},
        {"1, 9, 2", "'H'", false, "",
         "(IIF(InventoryRecords.Type IN (1, 9, 2), IIF((InventoryRecords.Type <> 2) OR ((InventoryRecords.Type = 2) AND InventoryRecords.ChemType IN "
         "('H')), InventoryRecords.BatchNo, NULL), NULL) )"},
        {"1, 9, 2", "'H'", true, "Un-specified",
         "(IIF(InventoryRecords.Type IN (1, 9, 2), IIF((InventoryRecords.Type <> 2) OR ((InventoryRecords.Type = 2) AND InventoryRecords.ChemType IN "
         "('H')), InventoryRecords.BatchNo, 'Un-specified'), 'Un-specified') ) AS BatchNo "},
        {"", "'A', 'H'", false, "", "(IIF(InventoryRecords.ChemType IN ('A', 'H'), InventoryRecords.BatchNo, NULL) )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackedBatchNoExpression(t, QLatin1String(c.Types), QLatin1String(c.Chems), c.Alias, QLatin1String(c.Replacement)),
                  QLatin1String(c.Expression))
            << c.Types << " / " << c.Chems;
}

TEST_F(InvTracking, TheMandatoryListsFollowTheSettings)
{
    TInventoryBatchNoTracking& t = InvBatchNoTracking();
    // The overall switch is on but no flag is, so the list is empty and the expression takes its
    // shortest shape, with the alias because the second argument asks for it.
    EXPECT_EQ(GetBatchNoMandatoryConTypes(), QString());
    EXPECT_EQ(BuildTrackedBatchNoExpression(QStringLiteral("X"), true), QStringLiteral("(NULL) AS BatchNo "));
    t.Fertilisers.Mandatory = true;
    t.CropSeeds.Mandatory = true;
    t.Chemicals.Herbicide.Mandatory = true;
    t.Chemicals.Adjuvant.Mandatory = true;
    // Two chemical flags add the 2 just once, at the end.
    EXPECT_EQ(GetBatchNoMandatoryConTypes(), QStringLiteral("1, 9, 64, 2"));
    // The letters come in alphabetical order, although the herbicide flag was set before the
    // adjuvant one.
    EXPECT_EQ(GetBatchNoMandatoryChemTypes(), QStringLiteral("'A', 'H'"));
    // The root switch off, or the crop-diary edition: nothing is listed.
    t.Mandatory = false;
    EXPECT_EQ(GetBatchNoMandatoryConTypes(), QString());
    t.Mandatory = true;
    // The overall switch is on again, so the empty list comes from the edition.
    EditionFlags.CropDiaryEdition = true;
    EXPECT_EQ(GetBatchNoMandatoryChemTypes(), QString());
}
