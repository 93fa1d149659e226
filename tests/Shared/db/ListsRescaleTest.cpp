// Re-scaling a consumable's records and inventory after its units change, on a seeded dataset.

#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbListsRescale.h"
#include "src/Platform/Vcl/Controls.h"
#include "tests/Shared/db/ListsFixture.h"

#include <cmath>

namespace {

class ListsRescaleTest : public ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* row : {"(1, 1, 'L', 'Litres', 'V', 1, True)", "(1, 2, 'mL', 'Millilitres', 'V', 0.001, True)",
                                "(1, 3, 'drum', 'Drums', 'V', 20, True)", "(1, 4, 'kg', 'Kilograms', 'W', 1, True)",
                                "(1, 5, 't', 'Tonnes', 'W', 1000, True)", "(1, 6, 'gal', 'Gallons', 'V', 4.546, False)"})
            Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric) VALUES ") + QLatin1String(row));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES (1, 1, 'Glyphosate', 2)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES (1, 2, 'Drench', 16)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES (1, 3, 'Seed', 64)"));
        for (const char* row : {"(1, 1, 1, 1, 2.5, 10)", "(1, 2, 2, 1, 4, 12)", "(1, 3, 3, 9, 7, 7)"})
            Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, AutoRecID, JobNo, ConID, Rate, Cost) VALUES ") + QLatin1String(row));
        Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, Quantity, Cost) VALUES (1, 1, 1, 100, 5)"));
        Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, Quantity, Cost) VALUES (1, 2, 3, 40, 2)"));
        Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, MobRecsKey, JobNo, ConID, RateHd, UnitID, Cost) VALUES (1, 1, 1, 2, 5, 2, 3)"));
        FreeUnitsList();
        Dialogs.Answer = mrYes;
    }
    double Value(const QString& sql) { return Scalar(sql).toDouble(); }
};

bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

} // namespace

TEST_F(ListsRescaleTest, ApplicationRatesKeepTheirQuantityInTheNewUnit)
{
    struct Case {
        int from, to;
        double factor; // new rate = old rate x factor
    };
    // Compatible pairs change by the ratio of their scales; another type or system changes nothing.
    for (const Case& c : {Case{1, 2, 1000}, Case{2, 1, 0.001}, Case{1, 3, 0.05}, Case{3, 2, 20000}, Case{1, 4, 1}, Case{1, 6, 1}}) {
        Exec(QStringLiteral("UPDATE ChemRecs SET Rate = 2.5, Cost = 10 WHERE AutoRecID = 1"));
        EXPECT_TRUE(BackCalculateOneConsumableUnit(2, 1, c.from, c.to, true, false)) << c.from << "->" << c.to;
        const double rate = Value(QStringLiteral("SELECT Rate FROM ChemRecs WHERE AutoRecID = 1"));
        EXPECT_TRUE(Near(rate, 2.5 * c.factor)) << c.from << "->" << c.to << ": " << rate;
        if (c.factor != 1) {
            EXPECT_TRUE(Near(rate * GetUnitScale(c.to), 2.5 * GetUnitScale(c.from))) << c.from << "->" << c.to;
        }
        EXPECT_EQ(Value(QStringLiteral("SELECT Cost FROM ChemRecs WHERE AutoRecID = 1")), 10);
        EXPECT_EQ(Value(QStringLiteral("SELECT Rate FROM ChemRecs WHERE AutoRecID = 3")), 7) << "another consumable";
    }
    EXPECT_EQ(Value(QStringLiteral("SELECT Quantity FROM Inventory WHERE InventoryID = 1")), 100);
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsRescaleTest, APurchaseUnitChangeRescalesInventoryAndCosts)
{
    // Litres to 20-litre drums: quantities a twentieth, costs per unit twenty times.
    EXPECT_TRUE(BackCalculateConsumableUnits(2, 1, 1, 3, 1, 1, false));
    EXPECT_EQ(Value(QStringLiteral("SELECT Quantity FROM Inventory WHERE InventoryID = 1")), 5);
    EXPECT_EQ(Value(QStringLiteral("SELECT Cost FROM Inventory WHERE InventoryID = 1")), 100);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Cost, Rate FROM ChemRecs WHERE ConID = 1 ORDER BY AutoRecID")),
              (QStringList{QStringLiteral("200|2.5"), QStringLiteral("240|4")}));
}

TEST_F(ListsRescaleTest, BothUnitsAskOnceAndANoChangesNothing)
{
    Dialogs.Answer = mrNo;
    EXPECT_FALSE(BackCalculateConsumableUnits(2, 1, 1, 3, 1, 2, true));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].startsWith(QStringLiteral("Update Consumable Purchase Units")));
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("Units for the Consumable \"Glyphosate\" has changed.\n\nFrom Litres to Drums.")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Cost, Rate FROM ChemRecs WHERE AutoRecID = 1")), QStringList{QStringLiteral("10|2.5")});

    Dialogs.Shown.clear();
    Dialogs.Answer = mrYes;
    EXPECT_TRUE(BackCalculateConsumableUnits(2, 1, 1, 3, 1, 2, true));
    EXPECT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Cost, Rate FROM ChemRecs WHERE AutoRecID = 1")), QStringList{QStringLiteral("200|2500")});

    Dialogs.Shown.clear();
    EXPECT_FALSE(BackCalculateOneConsumableUnit(2, 1, -1, 2, true, true));
    EXPECT_FALSE(BackCalculateOneConsumableUnit(2, 1, 1, -1, false, true));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(ListsRescaleTest, TreatmentsTakeTheNewUnitEvenWhenItCannotBeConverted)
{
    EXPECT_TRUE(BackCalculateOneConsumableUnit(16, 2, 2, 4, true, false));
    EXPECT_EQ(Rows(QStringLiteral("SELECT RateHd, UnitID FROM LS_MobRecs WHERE MobRecsKey = 1")), QStringList{QStringLiteral("5|4")});
    EXPECT_TRUE(BackCalculateOneConsumableUnit(16, 2, 4, 5, true, false));
    EXPECT_EQ(Rows(QStringLiteral("SELECT RateHd, UnitID FROM LS_MobRecs WHERE MobRecsKey = 1")), QStringList{QStringLiteral("0.005|5")});
}

TEST_F(ListsRescaleTest, SundryRatesAndCostsAreRescaledToo)
{
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES (1, 4, 'Wetter', 4)"));
    Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, AutoRecID, JobNo, ConID, Rate, Cost) VALUES (1, 1, 1, 4, 2, 6)"));
    EXPECT_TRUE(BackCalculateConsumableUnits(4, 4, 1, 3, 1, 2, false));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Rate, Cost FROM SundRecs WHERE AutoRecID = 1")), QStringList{QStringLiteral("2000|120")});
}

TEST_F(ListsRescaleTest, ATypeWithoutRecordsReportsItAfterTheInventory)
{
    EXPECT_FALSE(BackCalculateOneConsumableUnit(64, 3, 1, 3, false, false));
    EXPECT_EQ(Value(QStringLiteral("SELECT Quantity FROM Inventory WHERE InventoryID = 2")), 2);
    EXPECT_NE(ErrorsShown().find("No update table specified."), std::string::npos) << ErrorsShown();
}
