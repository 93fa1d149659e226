// The inventory list: the client's records in the chosen order with the two filters, the buttons by the
// current row, and deletes that take a transfer's other row and a purchase's actives with them, all or
// nothing.

#include "Inventory/InventoryForm.h"
#include "Shared/Common/InventoryHooks.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Inventory/InventoryFixture.h"

namespace {

// Gives each test two storage locations on top of the base dataset, and a way to run the list's
// own query without opening the form.
class InventoryList : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // asked for here; otherwise the inserts below would run on a dataset that may not have
        // opened.
        if (HasFatalFailure())
            return;
        Shed = AddLocation(QStringLiteral("Shed"));
        Silo = AddLocation(QStringLiteral("Silo"));
    }
    // Runs the list's SQL for the current client and flattens each row to its fields joined by
    // "|", so that a whole result compares as one list. The field names are split at bare commas,
    // so a space after a comma would become part of a name. The caller passes today, which keeps
    // the age filter independent of the clock.
    QStringList Listed(bool hideConsumed, bool hideOld, int sort, TDateTime today, const char* fields = "InventoryID")
    {
        QStringList rows;
        for (const auto q = OpenQuery(InventoryListSQL(hideConsumed, hideOld, sort, today), {{"ClientID", CurrentClientID()}}, ooReRaise); !q->Eof(); q->Next()) {
            QStringList values;
            for (const QString& f : QString::fromLatin1(fields).split(QLatin1Char(',')))
                values << q->FieldByName(f)->AsString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    int Shed = 0, Silo = 0;
};

} // namespace

TEST_F(InventoryList, TheListKeepsToTheClientAndItsFilters)
{
    const TDateTime today = EncodeDate(2024, 3, 31);
    // The two dates sit on either side of the age limit: with today at 31 March 2024, 31 March
    // 2023 is still listed and 30 March 2023 is not.
    const int recent = AddInventory(601, 10, QStringLiteral("B1"), Shed, EncodeDate(2023, 3, 31), QStringLiteral("P"), true);
    const int old = AddInventory(601, 10, QStringLiteral("B2"), Shed, EncodeDate(2023, 3, 30), QStringLiteral("P"), true);
    const int consumedEmpty = AddInventory(501, 10, QString(), Silo, EncodeDate(2024, 1, 1), QStringLiteral("P"), true);
    const int consumedNull = AddInventory(501, 10, QString(), Silo, EncodeDate(2024, 1, 2), QStringLiteral("P"), true);
    Exec(QStringLiteral("UPDATE Inventory SET Finished = True WHERE InventoryID IN (%1, %2)").arg(consumedEmpty).arg(consumedNull));
    // AddInventory stores an empty batch as NULL, so the empty string has to be written
    // separately. The consumed filter tells the two apart: the row with '' stays listed and the
    // one with NULL goes.
    Exec(QStringLiteral("UPDATE Inventory SET BatchNo = '' WHERE InventoryID = %1").arg(consumedEmpty));
    // Client 2's record is recent and not consumed, so nothing but the client condition can keep
    // it out of the lists.
    AddInventory(601, 99, QStringLiteral("B3"), Shed, EncodeDate(2024, 1, 1), QStringLiteral("P"), true, 0, 2);
    auto ids = [](std::initializer_list<int> list) {
        QStringList s;
        for (int i : list)
            s << QString::number(i);
        return s;
    };
    EXPECT_EQ(Listed(false, false, 0, today), ids({consumedNull, consumedEmpty, recent, old})) << "newest first, the client's own";
    EXPECT_EQ(Listed(false, true, 0, today), ids({consumedNull, consumedEmpty, recent})) << "twelve months back from the 31st of March";
    EXPECT_EQ(Listed(true, false, 0, today), ids({consumedEmpty, recent, old})) << "a consumed row without a batch number stays";
    QStringList byBatch = Listed(false, false, 3, today, "BatchNo");
    // Rows without a batch come out as empty strings and are dropped, which leaves only the order
    // of the named batches to compare.
    byBatch.removeAll(QString());
    EXPECT_EQ(byBatch, (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    EXPECT_EQ(InventorySortOrder(5), QStringLiteral("Destination, DisplayItem, BatchNo, TheDate DESC, InventoryID DESC"));
}

TEST_F(InventoryList, DeletingATransferRowTakesItsOtherRowAndNothingOnAFailure)
{
    const int purchase = AddInventory(601, 100, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    Exec(QStringLiteral("INSERT INTO InvActiveIngredients (ClientID, InventoryID, ActiveID, Quantity) VALUES (1, %1, 77, 450)").arg(purchase));
    const int out = AddInventory(601, -20, QStringLiteral("B1"), Shed, EncodeDate(2005, 2, 1), QStringLiteral("T"), false);
    // The incoming row carries the outgoing row's ID as its MergeJobNo, while the outgoing row,
    // given none, carries its own ID. That shared number makes the two one transfer.
    const int in = AddInventory(601, 20, QStringLiteral("B1"), Silo, EncodeDate(2005, 2, 1), QStringLiteral("T"), false, out);
    // Another movement's transfer rows stay.
    const int other = AddInventory(601, -1, QStringLiteral("B1"), Shed, EncodeDate(2005, 2, 5), QStringLiteral("T"), false);
    // The delete starts from the incoming row but the refusal is set on its partner. All four rows
    // must still be there afterwards, so the incoming row may not be lost when the other cannot
    // go.
    RefuseWhen(TestSupport::TWriteKind::Delete, QStringLiteral("Inventory"), QStringLiteral("OLD.InventoryID = ") + QString::number(out));
    EXPECT_ANY_THROW(DeleteInventoryRecord(in));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 4);
    StopRefusing();

    DeleteInventoryRecord(in);
    EXPECT_EQ(Rows(QStringLiteral("SELECT InventoryID FROM Inventory ORDER BY InventoryID")),
              (QStringList{QString::number(purchase), QString::number(other)}));
    DeleteInventoryRecord(purchase);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM InvActiveIngredients")).toInt(), 0) << "a purchase goes with its actives";
}

TEST_F(InventoryList, TheButtonsFollowTheRowAndDeleteAsks)
{
    AddInventory(601, 100, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    const int out = AddInventory(601, -20, QStringLiteral("B1"), Shed, EncodeDate(2005, 2, 1), QStringLiteral("T"), false);
    AddInventory(601, 20, QStringLiteral("B1"), Silo, EncodeDate(2005, 2, 1), QStringLiteral("T"), false, out);
    TTestScript script;
    script.ExpectForm(QStringLiteral("InventoryForm")).Do([](TForm& form) {
        auto& list = static_cast<TInventoryForm&>(form);
        // The 2005 records are older than twelve months and start out hidden; this click turns the
        // filter off, and the stored option is checked at the end.
        list.cbxHideOld->click();
        ASSERT_EQ(list.Inventory->RecordCount(), 3);
        // Sort by item type: the type column comes first.
        TMenuItem* byType = list.ViewByMenu->Items()->Items(2);
        byType->Click();
        EXPECT_EQ(list.grdInventory->VisibleColumn(0)->FieldName(), QStringLiteral("Type"));
        EXPECT_EQ(list.grdInventory->CellText(0, QStringLiteral("Type")), QStringLiteral("Chemical"));
        // Back to the first order, because the First and Last steps below count on the newest
        // record being on top and the January purchase at the bottom.
        list.ViewByMenu->Items()->Items(0)->Click();
        // Newest first: a transfer row, which cannot be edited.
        list.Inventory->First();
        EXPECT_EQ(list.grdInventory->CellText(0, QStringLiteral("TransactionType")), QStringLiteral("Transfer"));
        EXPECT_FALSE(list.btnEdit->Enabled());
        EXPECT_TRUE(list.btnDelete->Enabled());
        list.Inventory->Last();
        EXPECT_TRUE(list.btnEdit->Enabled());
        EXPECT_EQ(list.grdInventory->CellText(2, QStringLiteral("Quantity")), QStringLiteral("100.00 L"));
        // The question comes up while the outer script is still inside its step, so it gets a
        // script of its own.
        TTestScript inner;
        inner.ExpectMessage(QStringLiteral("Are you sure you want to Delete this record?")).Answer(mrYes);
        // The cursor was left on the purchase; it must return to a transfer row, or the delete
        // would take the wrong record.
        list.Inventory->First();
        list.btnDelete->Click();
        inner.Verify();
        EXPECT_EQ(list.Inventory->RecordCount(), 1) << "the transfer's two rows went together";
    }).Click(QStringLiteral("btCancel2"));
    ShowInventoryOfConsumables(1);
    script.Verify();
    // The default passed is true, so false can only come from a stored value.
    EXPECT_FALSE(GetConfigBoolean(clUser, QStringLiteral("InvHideOld"), true)) << "the options are kept for the next time";
}
