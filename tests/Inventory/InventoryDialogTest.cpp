// The inventory record dialog: a purchase in packages with its default price, write-offs and transfers
// written on OK, the seed batch number, the rename of a purchase's batch in its item's uses, and
// failures at a transfer's second row or a rename's second table that leave nothing written.

#include "Inventory/InventoryMaintenanceForm.h"
#include "src/Controls/kxDBDate.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Inventory/InventoryFixture.h"

#include <QCoreApplication>

namespace {

// Plays the inventory dialog through scripts and compares the rows it leaves in the database. A
// script has to be set up before AddPurchase, AddAdjustment, AddTransfer or
// EditPurchaseOrAdjustment is called, because the dialog opens and closes inside that call. Its Do
// step fills in the fields, its Click step closes the form, and Verify follows once the call has
// returned. The Add calls return true after OK and false after Cancel. SetUp adds two locations,
// so that a transfer has somewhere to go, and a package of 20 units.
class InventoryDialog : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        // A fatal failure in the base SetUp leaves that function only, so it has to be asked for
        // here before the database is used.
        if (HasFatalFailure())
            return;
        Shed = AddLocation(QStringLiteral("Shed"));
        Silo = AddLocation(QStringLiteral("Silo"));
        Exec(QStringLiteral("INSERT INTO Packages (ClientID, PackID, PackName, UnitID, Multiples, HarvestUnit) VALUES (1, 801, '20 L Drum', 6, 20, False)"));
    }
    // The list's row of the record, as the list hands it to the dialog.
    std::unique_ptr<TkxQuery> ListRow(int inventoryID)
    {
        // The caller owns the query. The dialog calls get its raw pointer, so the tests keep it in
        // a local variable until they have returned.
        return OpenQuery(QStringLiteral("SELECT * FROM InventoryRecords WHERE InventoryID = :ID"), {{"ID", inventoryID}}, ooReRaise);
    }
    // The cast checks nothing, so use it only on a form that ExpectForm has matched as
    // InventoryMaintenanceForm.
    static TInventoryMaintenanceForm& Dialog(TForm& form) { return static_cast<TInventoryMaintenanceForm&>(form); }
    // The IDs come from AddLocation in SetUp, so expected rows take them through arg() instead of
    // spelling out a number.
    int Shed = 0, Silo = 0;
};

} // namespace

TEST(SeedBatch, TheCertificateAndGenerationMakeTheBatchNumber)
{
    // Both parts are trimmed and joined with " - ", and a part that stands alone gets no
    // separator. The last case shows the limit of 30 characters: the certificate is itself 30 long
    // and is cut to 25, so that 25 + 3 + 2 makes 30 and the generation survives whole.
    for (const auto& [cert, gen, batch] : {std::tuple{"C123", "2", "C123 - 2"}, std::tuple{"", "2", "2"}, std::tuple{" C9 ", "", "C9"},
                                           std::tuple{"", "", ""}, std::tuple{"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "12", "ABCDEFGHIJKLMNOPQRSTUVWXY - 12"}})
        EXPECT_EQ(SeedBatchNumber(QLatin1String(cert), QLatin1String(gen)), QLatin1String(batch)) << cert << " / " << gen;
}

TEST_F(InventoryDialog, PackagesOfAPurchaseStoreBaseUnitsAndSetTheDefaultPrice)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([this](TForm& form) {
        TInventoryMaintenanceForm& d = Dialog(form);
        EXPECT_EQ(d.Caption(), QStringLiteral("Add a Inventory Stock Addition Record..."));
        EXPECT_FALSE(d.btOK->Enabled()) << "nothing to record before an item is chosen";
        Choose(d.cbItem, QStringLiteral("Roundup"));
        Choose(d.cbPackages, QStringLiteral("20 L Drum"));
        Type(d.Qty, QStringLiteral("3"));
        Type(d.Cost, QStringLiteral("100.00"));
        // 3 drums of 20 litres make 60.
        EXPECT_EQ(d.lblTotalUnits->Caption(), QStringLiteral("(Total Litres : 60)"));
        Choose(d.cbLocations, QStringLiteral("Shed"));
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(AddPurchase(2, 0));
    script.Verify();
    // The quantity is stored in litres and the cost per litre. The 100.00 typed is the price of
    // one drum, so 100 / 20 = 5; taken as the price of all 60 litres it would give about 1.67.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, Quantity, Cost, PackID, Package, TransactionType, LocID FROM Inventory WHERE Purchase <> 0")),
              (QStringList{QStringLiteral("601|60|5|801|20 L Drum|P|%1").arg(Shed)}));
    // The same price per litre becomes the item's own cost.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Cost FROM Consumables WHERE ConID = 601")).toDouble(), 5.0);
}

// A batch's expiry and manufacture dates may be left out: a purchase whose expiry box was entered and
// left empty, and whose manufacture date was typed and emptied again, stores neither (no date of the
// day of entry), and its list row shows none.
TEST_F(InventoryDialog, ExpiryAndManufactureDatesLeftEmptyStayEmpty)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& form) {
        TInventoryMaintenanceForm& d = Dialog(form);
        // Keyboard focus needs a visible window, so the form is shown before the script moves
        // between boxes.
        form.Show();
        Choose(d.cbItem, QStringLiteral("Roundup"));
        Type(d.Qty, QStringLiteral("100"));
        Choose(d.cbLocations, QStringLiteral("Shed"));
        EXPECT_TRUE(d.expiryDate->Text().trimmed().isEmpty()) << "a new purchase has no expiry";
        d.expiryDate->setFocus();
        // Lets the events of the focus change run before the next step, so that entering and
        // leaving the box are really handled.
        QCoreApplication::processEvents();
        d.ManuDate->setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.expiryDate->Text().trimmed().isEmpty()) << "leaving the empty box leaves it empty";
        // DateToStr writes the date in the format in force, so the typed text is one the box can
        // read.
        SimulateTyping(d.ManuDate, DateToStr(EncodeDate(2005, 1, 10)));
        d.ManuDate->selectAll();
        SimulateKey(d.ManuDate, VK_BACK);
        // The emptied box has to be left as well, since leaving it is when a date could be filled
        // in again.
        d.edComments->setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.ManuDate->Text().trimmed().isEmpty());
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(AddPurchase(2, 0));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, Quantity, ExpieryDate, ManufactureDate FROM Inventory")), QStringList{QStringLiteral("601|100|NULL|NULL")});
}

// Add Stock: the withholding period an item was set up with is the record's (a veterinary treatment's
// own period, a chemical's, none for a fertiliser), and the person may change it on the record; the
// price of one purchase unit is "Price Per Litre".
TEST_F(InventoryDialog, TheItemsWithholdingPeriodIsCarriedToTheRecordAndStaysEditable)
{
    // The options are shared by the whole program. The guard puts the saved copy back however the
    // test ends, so the two switches set below do not reach later tests.
    const TProgramOptions saved = ProgramOptions;
    const auto restore = qScopeGuard([saved] { ProgramOptions = saved; });
    ProgramOptions.LivestockInUse = true;
    ProgramOptions.ChemDBEnabled = true;
    Exec(QStringLiteral("UPDATE Consumables SET ChemWithHold = 7 WHERE ConID = 601"));
    // The drench has WithHold 14 and ChemWithHold 0, so a 14 in the dialog shows that a veterinary
    // treatment takes its period from WithHold. Roundup's 7 was put into ChemWithHold above.
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits, DefaultRate, WithHold, ChemWithHold, "
                        "CurrentlyInUse) VALUES (1, 701, 'Sheep Drench', 16, 2, 6, 5, 1, 14, 0, True)"));
    struct Case {
        const char* type;
        const char* item;
        const char* shown;
        const char* typed; // empty: the period is left as shown
        int conID;
        double stored;
        const char* price;
    };
    // The first two cases differ only in the typed period: left alone, 14 is stored, and typed
    // over it, 21 is. Urea has no period and stores 0, and its price label names kilograms instead
    // of litres.
    for (const Case& c : {Case{"Veterinary Treatment", "Sheep Drench", "14", "", 701, 14, "Price Per Litre"},
                         Case{"Veterinary Treatment", "Sheep Drench", "14", "21", 701, 21, "Price Per Litre"},
                         Case{"Chemical", "Roundup", "7", "", 601, 7, "Price Per Litre"},
                         Case{"Fertiliser", "Urea", "0", "", 501, 0, "Price Per Kilogram"}}) {
        SCOPED_TRACE(std::string(c.item) + " " + c.typed);
        // Each case starts from an empty table, because the check at its end expects exactly one
        // row.
        Exec(QStringLiteral("DELETE FROM Inventory"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([this, c](TForm& form) {
            TInventoryMaintenanceForm& d = Dialog(form);
            Choose(d.cbInvType, QString::fromLatin1(c.type));
            Choose(d.cbItem, QString::fromLatin1(c.item));
            EXPECT_TRUE(d.paWHP->isVisibleTo(&form));
            EXPECT_EQ(d.edWHP->Text(), QString::fromLatin1(c.shown));
            EXPECT_TRUE(d.edWHP->isEnabled() && !d.edWHP->isReadOnly());
            EXPECT_EQ(d.lblPUCost->Caption(), QString::fromLatin1(c.price));
            if (*c.typed)
                Type(d.edWHP, QString::fromLatin1(c.typed));
            Type(d.Qty, QStringLiteral("2"));
            Choose(d.cbLocations, QStringLiteral("Shed"));
        }).Click(QStringLiteral("btOK"));
        EXPECT_TRUE(AddPurchase(2, 0));
        script.Verify();
        // Whichever column of the item the period came from, the record keeps it in ChemWithHold.
        EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, ChemWithHold FROM Inventory")), QStringList{QStringLiteral("%1|%2").arg(c.conID).arg(c.stored)});
    }
}

TEST_F(InventoryDialog, AdjustmentsAndTransfersAreWrittenOnOKAndNotOnCancel)
{
    // This purchase of 100 is the stock that the write-off and the transfer below draw on.
    const int purchase = AddInventory(601, 100, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    auto row = ListRow(purchase);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& form) {
            Type(Dialog(form).Qty, QStringLiteral("5"));
            // Nothing is written while the dialog is open.
        }).Click(QStringLiteral("btCancel"));
        // Cancel makes the call return false and leaves the purchase as the only row.
        EXPECT_FALSE(AddAdjustment(row.get(), 2, 0));
        script.Verify();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 1);
    }
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& form) {
            TInventoryMaintenanceForm& d = Dialog(form);
            EXPECT_EQ(d.Caption(), QStringLiteral("Add an Inventory Write-On / Write-Off Record..."));
            // Write-off is preselected, so the 5 typed as a positive number is stored as -5.
            EXPECT_TRUE(d.rbWriteOff->Checked());
            Type(d.Qty, QStringLiteral("5"));
        }).Click(QStringLiteral("btOK"));
        EXPECT_TRUE(AddAdjustment(row.get(), 2, 0));
        script.Verify();
    }
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& form) {
            TInventoryMaintenanceForm& d = Dialog(form);
            // The source of the transfer comes from the list row and is shown as fixed text; only
            // the destination is chosen.
            EXPECT_EQ(d.stLocFrom->Caption(), QStringLiteral("Shed"));
            EXPECT_EQ(d.cbLocations->Items().IndexOf(QStringLiteral("Shed")), -1) << "a transfer goes elsewhere";
            Type(d.Qty, QStringLiteral("20"));
            Choose(d.cbLocations, QStringLiteral("Silo"));
        }).Click(QStringLiteral("btOK"));
        EXPECT_TRUE(AddTransfer(row.get(), 2, 0));
        script.Verify();
    }
    const QStringList moves =
        Rows(QStringLiteral("SELECT Quantity, TransactionType, BatchNo, LocID FROM Inventory WHERE Purchase = 0 ORDER BY Quantity"));
    // Sorted by quantity, the outgoing half of the transfer comes first, then the write-off, then
    // the incoming half. Both halves carry batch B1 and differ in sign and location.
    EXPECT_EQ(moves, (QStringList{QStringLiteral("-20|T|B1|%1").arg(Shed), QStringLiteral("-5|W|B1|%1").arg(Shed), QStringLiteral("20|T|B1|%1").arg(Silo)}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT MergeJobNo) FROM Inventory WHERE TransactionType = 'T'")).toInt(), 1)
        << "both rows of a transfer are one movement";
    // 100 - 5 - 20 leaves 75 in the shed, and the silo holds the 20 that were moved.
    EXPECT_NEAR(Stock(sohByBatch | sohByLocation, 601, QStringLiteral("B1"), Shed), 75, 1e-9);
    EXPECT_NEAR(Stock(sohByBatch | sohByLocation, 601, QStringLiteral("B1"), Silo), 20, 1e-9);
}

TEST_F(InventoryDialog, ATransferFailingAtItsSecondRowWritesNothing)
{
    const int purchase = AddInventory(601, 100, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    auto row = ListRow(purchase);
    // The condition matches the incoming row of 20 but not the outgoing row of -20, so the
    // transfer is refused halfway and not at its start.
    RefuseWhen(TestSupport::TWriteKind::Insert, QStringLiteral("Inventory"), QStringLiteral("NEW.Quantity = 20"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& form) {
        TInventoryMaintenanceForm& d = Dialog(form);
        Type(d.Qty, QStringLiteral("20"));
        Choose(d.cbLocations, QStringLiteral("Silo"));
        // The failure message comes up during the click on OK, while the outer script is still in
        // its Do step, so it needs a script of its own that is ready before the click.
        TTestScript inner;
        inner.ExpectMessage(QStringLiteral("injected failure")).Answer(mrIgnore);
        // OK is clicked inside the step, so that the dialog can be examined after the failure; the
        // outer script then closes it with Cancel.
        ClickFormButton(form, QStringLiteral("btOK"));
        inner.Verify();
        EXPECT_EQ(form.ModalResult(), mrNone) << "the dialog stays for another try";
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(AddTransfer(row.get(), 2, 0));
    script.Verify();
    // A row of -20 left here would mean that stock had gone out of the shed without arriving
    // anywhere.
    EXPECT_EQ(Rows(QStringLiteral("SELECT InventoryID, Quantity FROM Inventory")), (QStringList{QStringLiteral("%1|100").arg(purchase)}));
}

TEST_F(InventoryDialog, ARenamedBatchFollowsItsItemsUsesOnly)
{
    const int purchase = AddInventory(601, 100, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    AddChemUse(21, 601, 10, EncodeDate(2005, 2, 1), {{QStringLiteral("B1"), Shed, 100}});
    // No condition is needed yet, because the use of item 601 is the only one so far. The same
    // update for urea further down has to name its item.
    Exec(QStringLiteral("UPDATE ChemRecs SET BatchNo = 'B1'"));
    AddInventory(601, -2, QStringLiteral("B1"), Shed, EncodeDate(2005, 2, 2), QStringLiteral("W"), false);
    // Urea's batch B1 is another item's.
    AddInventory(501, 10, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    AddInventory(501, -1, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 5), QStringLiteral("W"), false);
    AddChemUse(22, 501, 1, EncodeDate(2005, 2, 1), {{QStringLiteral("B1"), Shed, 100}});
    Exec(QStringLiteral("UPDATE ChemRecs SET BatchNo = 'B1' WHERE ConID = 501"));
    const QString batches = QStringLiteral("SELECT ConID, BatchNo FROM ChemRecs ORDER BY ConID");
    const QString batchRows = QStringLiteral("SELECT r.ConID, b.BatchNo FROM ChemRecs AS r INNER JOIN ChemRecsBatch AS b ON r.BatchID = b.BatchID ORDER BY r.ConID");
    const QString inventory = QStringLiteral("SELECT ConID, Quantity, BatchNo FROM Inventory ORDER BY ConID, Quantity");
    // Renames batch B1 through the dialog. A failure of mrNone means that the save should succeed;
    // any other value expects the injected failure after the question and is also the answer given
    // to it.
    auto rename = [&](const QString& to, TModalResult failure) {
        // The row is read anew for each run, so the dialog starts from what the database holds at
        // that moment.
        auto row = ListRow(purchase);
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([&](TForm& form) {
            TInventoryMaintenanceForm& d = Dialog(form);
            EXPECT_EQ(d.Caption(), QStringLiteral("Edit a Inventory Stock Addition Record..."));
            d.edBatch->setFocus();
            d.edBatch->selectAll();
            SimulateTyping(d.edBatch, to);
            TTestScript inner;
            // The question about the changed number comes before anything is saved, so it is
            // expected in both runs, ahead of a possible failure.
            inner.ExpectMessage(QStringLiteral("has changed from...\n\n\"B1\"\n\nto\n\n\"%1\"").arg(to)).Answer(mrYes);
            if (failure != mrNone)
                inner.ExpectMessage(QStringLiteral("injected failure")).Answer(failure);
            ClickFormButton(form, QStringLiteral("btOK"));
            inner.Verify();
            // After a refused save the dialog is still open and has to be cancelled for the call
            // to return. After a successful one the result is already mrOk and there is nothing
            // left to click.
            if (form.ModalResult() != mrOk)
                ClickFormButton(form, QStringLiteral("btCancel"));
        });
        EditPurchaseOrAdjustment(row.get(), 2, 0);
        script.Verify();
    };
    // The second table refuses: the purchase and the first table keep the old number.
    RefuseWhen(TestSupport::TWriteKind::Update, QStringLiteral("ChemRecsBatch"), QStringLiteral("OLD.BatchNo = 'B1'"));
    // The three lists are joined into one, so a single comparison shows that none of the tables
    // has changed.
    const QStringList before = Rows(batches) + Rows(batchRows) + Rows(inventory);
    rename(QStringLiteral("B7"), mrIgnore);
    EXPECT_EQ(Rows(batches) + Rows(batchRows) + Rows(inventory), before);
    // From here on the same rename can go through, which shows that the refused attempt did not
    // block a second try.
    StopRefusing();

    rename(QStringLiteral("B7"), mrNone);
    // Only item 601 moves to B7, in the uses, in their batch rows and in the inventory, where its
    // write-off of -2 follows the purchase. Urea's B1 stays in all three tables although the
    // number was the same.
    EXPECT_EQ(Rows(batches), (QStringList{QStringLiteral("501|B1"), QStringLiteral("601|B7")}));
    EXPECT_EQ(Rows(batchRows), (QStringList{QStringLiteral("501|B1"), QStringLiteral("601|B7")}));
    EXPECT_EQ(Rows(inventory), (QStringList{QStringLiteral("501|-1|B1"), QStringLiteral("501|10|B1"), QStringLiteral("601|-2|B7"), QStringLiteral("601|100|B7")}));
}

TEST_F(InventoryDialog, AnEditedStockTakeAdjustmentIsAWriteOnOrOff)
{
    // A stock-take row of kind S with +4, to be edited as if it were a write-on.
    const int id = AddInventory(601, 4, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("S"), false);
    auto row = ListRow(id);
    TTestScript script;
    script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& form) {
        TInventoryMaintenanceForm& d = Dialog(form);
        EXPECT_EQ(d.Caption(), QStringLiteral("Edit an Inventory Write-On / Write-Off Record..."));
        EXPECT_TRUE(d.rbWriteOn->Checked()) << "a positive adjustment is a write-on";
        d.rbWriteOff->click();
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(EditPurchaseOrAdjustment(row.get(), 2, 0));
    script.Verify();
    // Switching to write-off turns 4 into -4 without the quantity being typed again, and saving
    // changes the kind from S to W.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Quantity, TransactionType FROM Inventory")), (QStringList{QStringLiteral("-4|W")}));
}

TEST_F(InventoryDialog, ACropSeedPurchaseProposesItsBatchNumber)
{
    // Crop seed needs records of its own: the crop and variety that the dialog offers as "Wheat :
    // Gladius", and a harvest destination marked as an inventory store, which it offers as the
    // location.
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 301, 'Wheat')"));
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, CropID, VarietyID, Variety, SeedCost, SeedCostUnit, IsCurrent) VALUES (1, 301, 302, 'Gladius', "
                        "400, 10, True)"));
    Exec(QStringLiteral("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, InventoryStore, OnFarm) VALUES (1, 4990, 'Seed Shed', True, True)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& form) {
        TInventoryMaintenanceForm& d = Dialog(form);
        Choose(d.cbInvType, QStringLiteral("Crop Seed"));
        Choose(d.cbItem, QStringLiteral("Wheat : Gladius"));
        d.edCertNo->setFocus();
        SimulateTyping(d.edCertNo, QStringLiteral("C123"));
        d.edSeedGen->setFocus();
        SimulateTyping(d.edSeedGen, QStringLiteral("2"));
        Choose(d.cbLocations, QStringLiteral("Seed Shed"));
    }).Click(QStringLiteral("btOK"));
    // The question comes after OK, so it is expected after the form's own steps. Yes accepts the
    // number built from certificate C123 and generation 2.
    script.ExpectMessage(QStringLiteral("\"C123 - 2\"?")).Answer(mrYes);
    EXPECT_TRUE(AddPurchase(2, 0));
    script.Verify();
    // The row holds the variety, the accepted batch number and also the two parts it was built
    // from, each in its own column.
    EXPECT_EQ(Rows(QStringLiteral("SELECT VarietyID, BatchNo, CertificationNo, SeedGeneration FROM Inventory")),
              (QStringList{QStringLiteral("302|C123 - 2|C123|2")}));
}
