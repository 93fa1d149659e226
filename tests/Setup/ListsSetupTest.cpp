// The rules every writer of the consumables tables keeps: fertiliser kinds, once-off blends, the
// default rate type, the chemical's actives and the values derived for display.

#include "Setup/ListsSetup.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules for consumables rows by calling the free functions directly against a dataset,
// without opening a dialog. The posting tests append a row through a live query, let the function
// under test fill or judge it, post it themselves and read the table back with SQL. The checks of
// kinds and display values need no dataset, so they run as plain tests outside the fixture. The
// units list is shared state: a test that needs units inserts them and then refreshes the list,
// and teardown frees it.
class ConsumableRules : public DatasetFixture {
protected:
    void TearDown() override
    {
        // Freed before the base teardown, so units loaded for one test neither outlive its dataset
        // nor carry over into the next test.
        FreeUnitsList();
        DatasetFixture::TearDown();
    }
};

} // namespace

TEST(ConsumableKinds, FertiliserTypeAndListing)
{
    EXPECT_EQ(FertiliserTypeForLiquid(true), 9);
    EXPECT_EQ(FertiliserTypeForLiquid(false), 1);
    EXPECT_TRUE(IsFertiliserType(9));
    EXPECT_FALSE(IsFertiliserType(2));
    // Here 2 is the fertiliser's own kind, a once-off blend, not the consumable type checked
    // above. Null and 0 count as ordinary fertilisers and are listed like 1, while a once-off
    // blend shows up when the flag asks for it.
    struct Case {
        Variant fertType;
        bool showOnceOff;
        bool listed;
    } cases[] = {{Variant(), false, true}, {0, false, true}, {1, false, true}, {2, false, false}, {2, true, true}};
    for (const Case& c : cases)
        EXPECT_EQ(FertiliserListed(c.fertType, c.showOnceOff), c.listed) << c.fertType.toString().toStdString() << c.showOnceOff;
}

TEST(ConsumableKinds, DerivedDisplayValues)
{
    // Missing parts add nothing as long as one part is set, so 2.5 with two nulls stays 2.5. With
    // all three missing the total is null, which keeps "not known" apart from a real total of 0.
    EXPECT_EQ(ChemicalSoftnessIndexTotal(2.5, Variant(), Variant()).toDouble(), 2.5);
    EXPECT_TRUE(VarIsNull(ChemicalSoftnessIndexTotal(Variant(), Variant(), Variant())));
    EXPECT_EQ(ChemicalSoftnessIndexTotal(1, 2, 3).toDouble(), 6);
    // The code is matched whatever its case. A blank code gives an empty text, while a letter
    // without a meaning of its own falls back to "Other".
    EXPECT_EQ(ChemTypeDesc(QStringLiteral("h")), QStringLiteral("Herbicide"));
    EXPECT_EQ(ChemTypeDesc(QStringLiteral(" ")), QString());
    EXPECT_EQ(ChemTypeDesc(QStringLiteral("Q")), QStringLiteral("Other"));
}

// A chemical posted without a rate type stores 0; a set one stays.
TEST_F(ConsumableRules, EmptyDefaultRateTypeIsStoredAsZero)
{
    const auto q = OpenQuery(QStringLiteral("SELECT * FROM Consumables"), ooLive | ooReRaise);
    for (int id : {1, 2}) {
        q->Append();
        q->FieldByName("ConID")->SetAsInteger(id);
        q->FieldByName("Type")->SetAsInteger(2);
        // Row 1 leaves the field null and row 2 sets it to 1, so the pair shows that the default
        // fills a gap and does not overwrite a choice.
        if (id == 2)
            q->FieldByName("DefaultRateType")->SetAsInteger(1);
        // Has to run between filling the fields and Post, because it changes the row that is still
        // being edited.
        PrepareConsumableForPost(q.get());
        q->Post();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, DefaultRateType FROM Consumables ORDER BY ConID")), (QStringList{"1|0", "2|1"}));
}

// A new active takes the chemical and the base unit of its purchase unit's kind; a duplicate active or a
// row without chemical or active is never stored.
TEST_F(ConsumableRules, ActivesAreHeldOnceEach)
{
    // The values after the id are short name, long name, kind and scale. Tonnes share kind M with
    // kilograms at scale 1000, so the base unit for a purchase in tonnes is unit 2.
    for (const char* row : {"1, 'L', 'Litres', 'L', 1", "2, 'kg', 'Kilograms', 'M', 1", "3, 't', 'Tonnes', 'M', 1000"})
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial) VALUES (1, %1, True, False)")
                 .arg(QLatin1String(row)));
    // The units were inserted by SQL behind the list's back, so it must be reloaded before
    // InitActiveIngredient can find a purchase unit's kind.
    RefreshUnitsList();
    const auto q = OpenQuery(QStringLiteral("SELECT * FROM ConsumablesActiveIngredients"), ooLive | ooReRaise);
    // The order matters: the third case is a duplicate because the first one has already stored
    // active 7. The fourth has no active and is refused. Unit 99 does not exist, which leaves the
    // denominator null but does not stop the row from being stored.
    struct Case {
        int purchaseUnit;
        int activeID;
        const char* denominator;
        bool stored;
    } cases[] = {{1, 7, "1", true}, {3, 8, "2", true}, {1, 7, "1", false}, {1, 0, "1", false}, {99, 9, "NULL", true}};
    TTestScript script;
    // One message is scripted for two refused rows: the duplicate is reported by name, and active
    // 0 has no message of its own here.
    script.ExpectMessage(QStringLiteral("Consumable Active \"Glyphosate\" already exists\n\nPlease try again.")).Answer(mrOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activeID);
        // Counted afresh for each case, so a refused row must leave the number as it was and a
        // stored one must raise it by exactly 1.
        const int before = Scalar(QStringLiteral("SELECT Count(*) FROM ConsumablesActiveIngredients")).toInt();
        q->Append();
        InitActiveIngredient(q.get(), 5, c.purchaseUnit);
        q->FieldByName("ActiveID")->SetAsInteger(c.activeID);
        EXPECT_EQ(q->FieldByName("DenominatorUnitID")->IsNull() ? QStringLiteral("NULL") : q->FieldByName("DenominatorUnitID")->AsString(),
                  QString::fromLatin1(c.denominator));
        // The validation judges the row but leaves posting to the caller, so a false result must
        // skip the Post.
        if (ValidateActiveIngredient(q.get(), QStringLiteral("Glyphosate")))
            q->Post();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ConsumablesActiveIngredients")).toInt(), before + (c.stored ? 1 : 0));
    }
    // Three of the five cases are stored. The numerator is unit 1 in each of them, even where the
    // purchase unit is tonnes or unknown.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, ActiveID, NumeratorUnitID FROM ConsumablesActiveIngredients ORDER BY ActiveID")),
              (QStringList{"5|7|1", "5|8|1", "5|9|1"}));
}

// The constituents of a mix come in the order of the fertilisers' names; a mix without any empties
// the caller's list.
TEST_F(ConsumableRules, FertiliserMixConstituentsInNameOrder)
{
    // Urea has the lower id and is also inserted first, so finding DAP at the top shows that the
    // names decide the order.
    for (const char* row : {"10, 'Urea', 1, 2", "11, 'DAP', 1, 2"})
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ApplUnits) VALUES (1, %1)").arg(QLatin1String(row)));
    Exec(QStringLiteral("INSERT INTO FertiliserMixes (ClientID, MixID, MixName) VALUES (1, 7, 'Starter')"));
    Exec(QStringLiteral("INSERT INTO FertiliserMixesConstituents (ClientID, MixID, ConID, Percentage) VALUES (1, 7, 10, 40)"));
    Exec(QStringLiteral("INSERT INTO FertiliserMixesConstituents (ClientID, MixID, ConID, Percentage) VALUES (1, 7, 11, 60)"));
    TStringList list;
    // The stale entry must be gone after the load, otherwise the count below would be 3.
    list.AddObject(QStringLiteral("stale"), new TFertObj);
    LoadFertiliserMixConstituents(7, &list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], QStringLiteral("DAP"));
    // Each entry carries its figures in a TFertObj. They are read before the next load, which
    // replaces the entries.
    auto* dap = static_cast<TFertObj*>(list.Objects(0));
    EXPECT_EQ(dap->ConID, 11);
    EXPECT_EQ(dap->Percentage, 60);
    EXPECT_EQ(dap->ApplUnits, 2);
    EXPECT_TRUE(dap->Chosen);
    EXPECT_EQ(list[1], QStringLiteral("Urea"));
    // No mix 8 exists while the list still holds the two entries of mix 7, so the list has to be
    // cleared even when nothing is found to fill it.
    LoadFertiliserMixConstituents(8, &list);
    EXPECT_EQ(list.Count(), 0);
}

// An active joins the dataset's actives list once; the inventory's actives of the consumable's
// purchases go, those of other rows stay.
TEST_F(ConsumableRules, ActivesListAndInventoryActives)
{
    AddActiveToLocalMasterList(7, QStringLiteral("Glyphosate"));
    AddActiveToLocalMasterList(7, QStringLiteral("Glyphosate"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActiveID, Active FROM Actives")), QStringList{"7|Glyphosate"});
    // Inventory 1 is a purchase of consumable 5, 2 is the same consumable but not a purchase, and
    // 3 is a purchase of another one. Just the first meets both conditions of the delete.
    for (const char* row : {"1, 5, True", "2, 5, False", "3, 6, True"})
        Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, Purchase) VALUES (1, %1)").arg(QLatin1String(row)));
    for (int inv : {1, 2, 3})
        Exec(QStringLiteral("INSERT INTO InvActiveIngredients (ClientID, InventoryID, ActiveID) VALUES (1, %1, 7)").arg(inv));
    // Consumable 0 stands for none, so the call must leave all three rows in place.
    DeleteInvActiveRecsForConID(0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM InvActiveIngredients")).toInt(), 3);
    DeleteInvActiveRecsForConID(5);
    EXPECT_EQ(Rows(QStringLiteral("SELECT InventoryID FROM InvActiveIngredients ORDER BY InventoryID")), (QStringList{"2", "3"}));
}
