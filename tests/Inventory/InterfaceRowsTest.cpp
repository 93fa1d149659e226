// The interface database of the consumable-interfacing mode: transaction numbers, consumption lines
// whatever the regional number format, and the release.

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Inventory/InventoryFixture.h"

namespace {

// Checks how consumption transactions are numbered, filled and released in the interface tables,
// reading the rows back as text with the fields joined by '|'. The test changes the shared
// FormatSettings, so TearDown resets them before the base fixture takes itself down, even if a
// check has ended the test early.
class InterfaceRows : public InventoryFixture {
protected:
    void TearDown() override
    {
        ResetFormatSettings();
        InventoryFixture::TearDown();
    }
};

} // namespace

TEST_F(InterfaceRows, TransactionsAreNumberedFromOneAndReleasedWithTheirLines)
{
    if (!OnServer()) {
        // The file-based editions have no interface database: the routines say so.
        EXPECT_THROW(InsertConsumptionTrigger(QStringLiteral("S")), Exception);
        return;
    }
    Exec(QStringLiteral("UPDATE ClientBudget SET CustomerNum = 'BU-7' WHERE ID = 1"));
    EXPECT_EQ(InsertConsumptionTrigger(QStringLiteral("S")), 1);
    EXPECT_EQ(InsertConsumptionTrigger(QStringLiteral("S")), 2);
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char('.');
    // Formatted with the separators set above, 12.5 would become 12,5; the row must still read
    // back as 12.5.
    InsertConsumptionInterfaceRow(1, 1, QStringLiteral("RU-01"), EncodeDate(2010, 5, 1), 12.5, QStringLiteral("B1"), QStringLiteral("S"), QString(),
                                  QString());
    // The comma is in force for the insert alone; the read-back runs under the default format.
    ResetFormatSettings();
    EXPECT_EQ(Rows(QStringLiteral("SELECT BusinessUnit, TransactionID, ConsumableCode, Quantity, BatchNumber, MessageType, ToBusinessUnit FROM "
                                  "TAV_Interfacing..Consumption_Interface /*KX*/")),
              (QStringList{QStringLiteral("BU-7|1|RU-01|12.5|B1|S|NULL")}));
    // Releasing 1 sets its flag to N and must leave transaction 2 at NULL.
    ReleaseConsumptionTrigger(1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT TransactionID, ProcessFlag FROM TAV_Interfacing..Consumption_Trigger ORDER BY TransactionID /*KX*/")),
              (QStringList{QStringLiteral("1|N"), QStringLiteral("2|NULL")}));
}
