// Stock on hand: inventory records in, uses out, by batch and location, at a moment, and the table of
// many items.

#include "tests/Inventory/InventoryFixture.h"

namespace {

class StockOnHand : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetTracking(true);
        Shed = AddLocation(QStringLiteral("Shed"));
        Silo = AddLocation(QStringLiteral("Silo"));
    }
    int Shed = 0, Silo = 0;
    const int ByBoth = sohByBatch | sohByLocation;
};

} // namespace

TEST_F(StockOnHand, EachMovementCountsWhereItHappened)
{
    const TDateTime jan = EncodeDate(2005, 1, 1);
    AddInventory(601, 100, QStringLiteral("B1"), Shed, jan, QStringLiteral("P"), true);
    struct Step {
        const char* What;
        std::function<void()> Do;
        double Shed, Silo, Item;
    };
    const Step steps[] = {
        {"purchase 100", [] {}, 100, 0, 100},
        {"use 30 from B1 at the shed", [&] { AddChemUse(21, 601, 30, EncodeDate(2005, 2, 1), {{QStringLiteral("B1"), Shed, 100}}); }, 70, 0, 70},
        {"transfer 20 from the shed to the silo",
         [&] {
             const int out = AddInventory(601, -20, QStringLiteral("B1"), Shed, EncodeDate(2005, 2, 2), QStringLiteral("T"), false);
             AddInventory(601, 20, QStringLiteral("B1"), Silo, EncodeDate(2005, 2, 2), QStringLiteral("T"), false, out);
         },
         50, 20, 70},
        {"write off 5 at the shed", [&] { AddInventory(601, -5, QStringLiteral("B1"), Shed, EncodeDate(2005, 2, 3), QStringLiteral("W"), false); }, 45, 20,
         65},
        {"a use split 75/25 over both places, recorded on two areas",
         [&] {
             AddChemUse(21, 601, 30, EncodeDate(2005, 2, 4), {{QStringLiteral("B1"), Shed, 75}, {QStringLiteral("B1"), Silo, 25}});
             AddChemUse(22, 601, 10, EncodeDate(2005, 2, 4), {{QStringLiteral("B1"), Shed, 75}, {QStringLiteral("B1"), Silo, 25}});
         },
         15, 10, 25},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        s.Do();
        EXPECT_NEAR(Stock(ByBoth, 601, QStringLiteral("B1"), Shed), s.Shed, 1e-9);
        EXPECT_NEAR(Stock(ByBoth, 601, QStringLiteral("B1"), Silo), s.Silo, 1e-9);
        EXPECT_NEAR(Stock(0, 601), s.Item, 1e-9);
    }
    // The moment counts: before the use of February the 1st the shed held 100.
    EXPECT_NEAR(CalculateStockOnHand(ByBoth, 601, QStringLiteral("B1"), EncodeDate(2005, 1, 31), Shed), 100, 1e-9);
    // Another client's records and uses are not this client's stock.
    AddInventory(601, 1000, QStringLiteral("B1"), Shed, jan, QStringLiteral("P"), true, 0, 2);
    EXPECT_NEAR(Stock(0, 601), 25, 1e-9);
}

TEST_F(StockOnHand, UsesBeforeTheFirstRecordAreNotDeductedAndTinyRemaindersAreNothing)
{
    // Urea's batches are not tracked: with batches asked for, every row of it counts.
    AddChemUse(21, 501, 10, EncodeDate(2005, 2, 1));
    AddInventory(501, 100, QStringLiteral("U1"), 0, EncodeDate(2005, 3, 1), QStringLiteral("P"), true);
    EXPECT_NEAR(Stock(sohByBatch, 501, QStringLiteral("other")), 100, 1e-9) << "the use before the purchase is not deducted";
    AddChemUse(21, 501, 10, EncodeDate(2005, 3, 1));
    EXPECT_NEAR(Stock(sohByBatch, 501, QStringLiteral("other")), 90, 1e-9) << "a use at the purchase's moment is";
    // The rows without a location, asked as -2, 0 or -5, are one and the same.
    AddInventory(601, 7, QStringLiteral("B9"), 0, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    AddInventory(601, 3, QStringLiteral("B9"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    for (int loc : {-2, 0, -5})
        EXPECT_NEAR(Stock(ByBoth, 601, QStringLiteral("B9"), loc), 7, 1e-9) << loc;
    // A difference of 0.00000005 is none.
    AddInventory(601, 0.00000005, QStringLiteral("B8"), Silo, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    EXPECT_EQ(Stock(ByBoth, 601, QStringLiteral("B8"), Silo), 0.0);
    EXPECT_EQ(CalculateStockOnHand(0, 0, QString(), Now(), 0), 0.0);
}

TEST_F(StockOnHand, TheTableLeavesOutZeroOnlyWhenAsked)
{
    AddInventory(601, 5, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    AddInventory(601, -5, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 2), QStringLiteral("W"), false);
    AddInventory(601, 0.0001, QStringLiteral("B2"), Silo, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    AddInventory(501, 40, QString(), Silo, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    const QString rows = QStringLiteral("SELECT ConID, BatchNo, Location, LocID, SOH FROM InvSOH ORDER BY ConID, BatchNo");
    FillStockOnHandTable(ByBoth, QString(), QString(), EncodeDate(2005, 6, 30));
    EXPECT_EQ(Rows(rows, TavWorkDBName), (QStringList{QStringLiteral("501|NULL|Silo|%1|40").arg(Silo), QStringLiteral("601|B1|Shed|%1|0").arg(Shed),
                                                      QStringLiteral("601|B2|Silo|%1|0.0001").arg(Silo)}));
    FillStockOnHandTable(ByBoth | sohOmitZero, QString(), QString(), EncodeDate(2005, 6, 30));
    EXPECT_EQ(Rows(rows, TavWorkDBName), (QStringList{QStringLiteral("501|NULL|Silo|%1|40").arg(Silo), QStringLiteral("601|B2|Silo|%1|0.0001").arg(Silo)}));
    // One item, one location; the records dated after the day are not counted.
    FillStockOnHandTable(sohByLocation, QStringLiteral("601"), QString::number(Silo), EncodeDate(2005, 6, 30));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, LocID, SOH FROM InvSOH"), TavWorkDBName), (QStringList{QStringLiteral("601|%1|0.0001").arg(Silo)}));
    FillStockOnHandTable(0, QStringLiteral("501"), QString(), EncodeDate(2004, 12, 31));
    EXPECT_TRUE(Rows(QStringLiteral("SELECT ConID FROM InvSOH"), TavWorkDBName).isEmpty());
}
