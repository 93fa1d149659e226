// The inventory of harvested produce from the main window: produce delivered into a silo sold,
// transferred, adjusted and a transfer deleted again, the balances of each store after each step; a
// use as stock feed or as crop seed entering the consumables inventory; failures that write nothing.

#include "Shared/CropAreas/Seasons.h"
#include "Inventory/InventoryReportForm.h"
#include "Inventory/SellHarvestForm.h"
#include "Inventory/SilosForm.h"
#include "Inventory/InventoryMaintenanceForm.h"
#include "Inventory/invHarvSales.h"
#include "Shared/Shell/Scafold.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckCombo.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Inventory/InventoryFixture.h"
#include "tests/Support/PreviewTexts.h"

#include <QTest>

namespace {

// Each test starts from the same small stock: crop 31 with variety 32, two silos, a buyer, and one
// delivery of 100 in class H1 to Silo 1. The tests repeat 31, 32 and H1 as literals, so a change
// here has to be made there too.
class StoredHarvest : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        // A fatal assertion leaves just the function it stands in, so a failed base SetUp still
        // returns here. Without this check the inserts below would run on an unfinished fixture.
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, HarvestUnit) VALUES (1, 31, 'Wheat', 0)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCost, SeedCostUnit, IsCurrent) VALUES (1, 32, 31, 'Std', 0, "
                            "0, True)"));
        // The third argument marks a store that holds inventory. The buyer is a row of the same
        // table with the flag off, so it can be the other party of a sale without being a silo.
        Silo1 = Store(QStringLiteral("Silo 1"), true);
        Silo2 = Store(QStringLiteral("Silo 2"), true);
        Buyer = Store(QStringLiteral("GrainCorp"), false);
        // The feed test picks this consumable by its name and expects ConID 801 in the inventory.
        // It types a price other than this cost of 150, so the two can be told apart.
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, CurrentlyInUse) VALUES (1, 801, 'Wheat Feed', 32, 150, True)"));
        // 100 t delivered to Silo 1.
        ExecuteSQL(QStringLiteral("INSERT INTO HarvRecs (ClientID, JobNo, PdkID, [Year], CropCode, TheDate, CropID, VarietyID, Class, TotUnits, UnitPrice, "
                                  "HarvDestID, PABRID) VALUES (1, 7001, 21, '2005', 'A', :TheDate, 31, 32, 'H1', 100, 250, :Silo, 0)"),
                   {{"TheDate", double(Date()), ftDateTime}, {"Silo", Silo1}});
    }
    int Store(const QString& name, bool store)
    {
        // Ids come from the fixture's running number, so tests must use the returned id and not
        // assume one.
        const int id = NextID++;
        // The flag fills both %3 places, InventoryStore and OnFarm. The name goes into the SQL
        // text as it is, so a name with an apostrophe would break the statement.
        Exec(QStringLiteral("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, InventoryStore, OnFarm) VALUES (1, %1, '%2', %3, %3)")
                 .arg(id)
                 .arg(name, store ? QStringLiteral("True") : QStringLiteral("False")));
        return id;
    }
    // The balance of every store of the crop as the list shows it, "store|balance".
    static QStringList Balances(TSilosForm& form)
    {
        QStringList lines;
        // This is the form's own query, not a copy, so the loop leaves its cursor at the end.
        // Whoever acts on a row afterwards has to locate it again, as Movement does.
        TkxQuery* q = form.Silos.get();
        for (q->First(); !q->Eof(); q->Next())
            lines << QStringLiteral("%1|%2").arg(q->FieldByName(QStringLiteral("Destination"))->AsString()).arg(q->FieldByName(QStringLiteral("SumOfTotUnits"))->AsFloat());
        // Sorted so that the comparison does not depend on the order in which the list shows its
        // rows.
        lines.sort();
        return lines;
    }
    // The record dialog of the store's row: the kind (or none for an adjustment), the other party and
    // the quantity.
    static void Movement(TSilosForm& form, int store, int tag, const QString& kind, const QString& other, const QString& quantity)
    {
        // If the store is not listed, the assertion ends Movement but not the calling test, which
        // goes on to its next check of the balances. With several groups in one store, Locate
        // would not tell them apart, since it looks at the store alone.
        ASSERT_TRUE(form.Silos->Locate(QStringLiteral("HarvDestID"), store));
        // The script has to be filled before the button is clicked below, because the click opens
        // the dialog and the steps run while it is open. Verify comes last, once the dialog has
        // closed.
        TTestScript script;
        script.ExpectForm(QStringLiteral("SellHarvestForm")).Do([&](TForm& f) {
            auto& d = static_cast<TSellHarvestForm&>(f);
            // An empty kind or other party leaves its combo untouched, which is how an adjustment
            // is entered.
            if (!kind.isEmpty())
                Choose(d.cbRecordType, kind);
            if (!other.isEmpty())
                Choose(d.NewDestCombo, other);
            Type(d.edtQuantity, quantity);
        }).Click(QStringLiteral("btOK"));
        (tag == 1 ? form.btnSellTransferUseStock : form.btnAdjustStock)->Click();
        script.Verify();
    }
    QStringList Movements()
    {
        // Nz turns a missing receiving store into 0, so sales and transfers can be compared with
        // rows that name no such store. Ordering by MergeJobNo gives the rows in the order they
        // were posted.
        return Rows(QStringLiteral("SELECT SoldTo, HarvDestID, PrevHarvDestID, Nz(NewHarvDestID,0), TotUnits, Class, [Year] FROM HarvInvSales ORDER BY MergeJobNo"));
    }
    int Silo1 = 0;
    int Silo2 = 0;
    int Buyer = 0;
};

} // namespace

// Drives the whole path from the menu command through the list to the record dialogs, with scripts
// nested as the windows are. Silo 1 goes 100, 60 after the sale, 50 after the transfer, 47 after
// the adjustment, and 57 once the transfer is deleted.
TEST_F(StoredHarvest, SoldTransferredAdjustedAndATransferDeletedFromTheMainWindow)
{
    auto* main = new TScafoldForm;
    // The guard deletes the main window even when an ASSERT returns early. It needs its name: an
    // unnamed guard would run at the end of this statement.
    const auto free = qScopeGuard([main] { delete main; });
    main->SetProgramOptions(true);
    auto* command = dynamic_cast<TMenuItem*>(main->FindComponent(QStringLiteral("HarvInvMenu")));
    ASSERT_NE(command, nullptr);
    // The movements carry the season of their own date, here today, and not the '2005' of the
    // delivery they draw on.
    const QString season = QString::number(CalculateSeason(Date()));
    TTestScript script;
    script.ExpectForm(QStringLiteral("SilosForm")).Do([&](TForm& f) {
        auto& form = static_cast<TSilosForm&>(f);
        // Silo 2 is missing because it has no deliveries or movements yet; a store gets a line
        // through its rows, not through its entry in the list of destinations.
        ASSERT_EQ(Balances(form), (QStringList{QStringLiteral("Silo 1|100")}));
        Movement(form, Silo1, 1, QStringLiteral("Sold Commercially"), QStringLiteral("GrainCorp"), QStringLiteral("40"));
        EXPECT_EQ(Balances(form), (QStringList{QStringLiteral("Silo 1|60")}));
        Movement(form, Silo1, 1, QStringLiteral("Transfer location"), QStringLiteral("Silo 2"), QStringLiteral("10"));
        EXPECT_EQ(Balances(form), (QStringList{QStringLiteral("Silo 1|50"), QStringLiteral("Silo 2|10")}));
        Movement(form, Silo1, 2, QString(), QString(), QStringLiteral("-3"));
        EXPECT_EQ(Balances(form), (QStringList{QStringLiteral("Silo 1|47"), QStringLiteral("Silo 2|10")}));
        // TotUnits counts what leaves a store, so the receiving row L holds -10 and the typed
        // adjustment of -3 is stored as 3. Silo 1 is then 100 - (40 + 10 + 3) = 47 and Silo 2 is 0
        // - (-10) = 10. The L row has the receiving store in HarvDestID and the giving one in
        // PrevHarvDestID.
        EXPECT_EQ(Movements(), (QStringList{QStringLiteral("C|%1|%1|%2|40|H1|%3").arg(Silo1).arg(Buyer).arg(season),
                                            QStringLiteral("T|%1|%1|%2|10|H1|%3").arg(Silo1).arg(Silo2).arg(season),
                                            QStringLiteral("L|%2|%1|0|-10|H1|%3").arg(Silo1).arg(Silo2).arg(season),
                                            QStringLiteral("A|%1|%1|0|3|H1|%2").arg(Silo1).arg(season)}));
        // The transfer deleted: its receiving row goes with it.
        ASSERT_TRUE(form.Silos->Locate(QStringLiteral("HarvDestID"), Silo1));
        TTestScript deleting;
        deleting.ExpectForm(QStringLiteral("invHarvSales")).Do([](TForm& d) {
            auto& list = static_cast<TinvHarvSales&>(d);
            // The table holds four rows at this point; the three listed are the sale, the transfer
            // and the adjustment of Silo 1.
            EXPECT_EQ(list.qryHarvestIventoryRecords->RecordCount(), 3) << "the receiving row is not listed";
            ASSERT_TRUE(list.qryHarvestIventoryRecords->Locate(QStringLiteral("SoldTo"), QStringLiteral("T")));
            // The field keeps the code T, which Locate searches for, while its display text is the
            // readable name.
            EXPECT_EQ(list.qryHarvestIventoryRecords->FieldByName(QStringLiteral("SoldTo"))->DisplayText(), QStringLiteral("Transfer"));
            TTestScript asking;
            asking.ExpectMessage(QStringLiteral("Are you sure you want to Delete this record?")).Answer(mrYes);
            list.btnDelete->Click();
            asking.Verify();
            EXPECT_EQ(list.qryHarvestIventoryRecords->RecordCount(), 2);
        }).Click(QStringLiteral("btnClose"));
        form.btnDeleteHarvInvRecords->Click();
        deleting.Verify();
        // The 10 are back in Silo 1, 47 + 10 = 57, and Silo 2 has lost its line altogether since
        // its one row is gone.
        EXPECT_EQ(Balances(form), (QStringList{QStringLiteral("Silo 1|57")}));
    }).Click(QStringLiteral("btCancel2"));
    // Qt ignores trigger() on a disabled action, so the command is enabled first.
    command->SetEnabled(true);
    command->trigger();
    script.Verify();
    // Looks past the form at the stored data: both halves of the transfer are gone. Nz is needed
    // because SUM over no rows gives null.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Nz(SUM(Qty),0) FROM StoredHarvestProduce WHERE HarvDestID = %1").arg(Silo2)).toDouble(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM HarvInvSales WHERE SoldTo IN ('T', 'L')")).toInt(), 0);
}

TEST_F(StoredHarvest, TheListHidesEmptyAndOldGroupsOnlyWhenAskedAndKeepsToTheTickedStores)
{
    // Silo 3 never receives anything, so ticking it alone later gives an empty list.
    Store(QStringLiteral("Silo 3"), true);
    // Groups of Silo 2 told apart by their class: sold out, a hundred-thousandth left, last moved a
    // year and a day ago, and a year less a day ago.
    int job = 7100;
    // Delivers into Silo 2 under a fresh JobNo from 7100 upwards, clear of the fixture's 7001.
    const auto deliver = [&](const QString& grade, double quantity, TDateTime date) {
        ExecuteSQL(QStringLiteral("INSERT INTO HarvRecs (ClientID, JobNo, PdkID, [Year], CropCode, TheDate, CropID, VarietyID, Class, TotUnits, UnitPrice, "
                                  "HarvDestID, PABRID) VALUES (1, :JobNo, 21, '2005', 'A', :TheDate, 31, 32, :Class, :Quantity, 250, :Silo, 0)"),
                   {{"JobNo", job++}, {"TheDate", double(date)}, {"Class", grade}, {"Quantity", quantity}, {"Silo", Silo2}});
    };
    // Posts straight through PostHarvestMovement, without the dialog, dated today.
    const auto sell = [&](const QString& grade, double quantity) {
        THarvestMovement sale;
        sale.CropID = 31;
        sale.VarietyID = 32;
        sale.Class = grade;
        sale.Store = Silo2;
        sale.Other = Buyer;
        sale.Quantity = quantity;
        sale.Date = Date();
        PostHarvestMovement(sale);
    };
    deliver(QStringLiteral("Gone"), 5, Date());
    sell(QStringLiteral("Gone"), 5);
    // 5.00001 - 5 leaves 0.00001, which must still count as stock. Hiding by a rounded balance
    // would drop this group along with Gone, whose balance is exactly 0.
    deliver(QStringLiteral("Dust"), 5.00001, Date());
    sell(QStringLiteral("Dust"), 5);
    // The limit is a calendar year, not 365 days: Old lies one day before it and Recent one day
    // after.
    const TDateTime yearAgo = IncMonth(Date(), -12);
    deliver(QStringLiteral("Old"), 3, yearAgo - 1);
    deliver(QStringLiteral("Recent"), 3, yearAgo + 1);

    const auto groups = [](TSilosForm& form) {
        QStringList lines;
        TkxQuery* q = form.Silos.get();
        for (q->First(); !q->Eof(); q->Next())
            lines << q->FieldByName(QStringLiteral("Destination"))->AsString() + QLatin1Char('/') + q->FieldByName(QStringLiteral("Class"))->AsString();
        lines.sort();
        return lines;
    };
    // Ticks the store of the given name and clears the others; a null string matches no store and
    // so clears them all. The ticks take effect with the click on the filter button.
    const auto tick = [](TSilosForm& form, const QString& only) {
        for (int i = 0; i < form.cbLocations->Items().Count(); ++i)
            form.cbLocations->SetChecked(i, form.cbLocations->Items()[i] == only);
        form.btnFilter->Click();
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("SilosForm")).Do([&](TForm& f) {
        auto& form = static_cast<TSilosForm&>(f);
        EXPECT_EQ(groups(form), (QStringList{QStringLiteral("Silo 1/H1"), QStringLiteral("Silo 2/Dust"), QStringLiteral("Silo 2/Gone"),
                                             QStringLiteral("Silo 2/Old"), QStringLiteral("Silo 2/Recent")}))
            << "no store ticked: every store, every group";
        // A mouse click on the check box is enough to refresh the list; the filter button is not
        // needed here.
        QTest::mouseClick(form.cbxHideZeroQuantityItems, Qt::LeftButton);
        EXPECT_EQ(groups(form), (QStringList{QStringLiteral("Silo 1/H1"), QStringLiteral("Silo 2/Dust"), QStringLiteral("Silo 2/Old"),
                                             QStringLiteral("Silo 2/Recent")}));
        QTest::mouseClick(form.cbxHideOldRecords, Qt::LeftButton);
        EXPECT_EQ(groups(form), (QStringList{QStringLiteral("Silo 1/H1"), QStringLiteral("Silo 2/Dust"), QStringLiteral("Silo 2/Recent")}));
        // The ticked store is combined with the two hide options, which are still on, so Gone and
        // Old stay out.
        tick(form, QStringLiteral("Silo 2"));
        EXPECT_EQ(groups(form), (QStringList{QStringLiteral("Silo 2/Dust"), QStringLiteral("Silo 2/Recent")}));
        for (TButton* b : {form.btnSellTransferUseStock, form.btnAdjustStock, form.btnDeleteHarvInvRecords})
            EXPECT_TRUE(b->Enabled()) << b->Name().toStdString();
        tick(form, QStringLiteral("Silo 3"));
        EXPECT_TRUE(form.Silos->IsEmpty());
        for (TButton* b : {form.btnSellTransferUseStock, form.btnAdjustStock, form.btnDeleteHarvInvRecords})
            EXPECT_FALSE(b->Enabled()) << "an empty list: " << b->Name().toStdString();
        // Left as found for the other tests.
        tick(form, QString());
        // A second click on each box turns it off again, which brings back all five groups.
        QTest::mouseClick(form.cbxHideZeroQuantityItems, Qt::LeftButton);
        QTest::mouseClick(form.cbxHideOldRecords, Qt::LeftButton);
        EXPECT_EQ(groups(form).size(), 5);
    }).Click(QStringLiteral("btCancel2"));
    // Opens the list, so it has to come after the script has been filled.
    ShowStoredHarvest();
    script.Verify();
}

TEST_F(StoredHarvest, FeedAndSeedUsesEnterTheConsumablesInventory)
{
    TSilosForm form;
    // The form is not shown in this test, so the list is filled by hand before a row can be
    // located.
    form.RebuildList();
    ASSERT_TRUE(form.Silos->Locate(QStringLiteral("HarvDestID"), Silo1));
    TTestScript script;
    script.ExpectForm(QStringLiteral("SellHarvestForm")).Do([](TForm& f) {
        auto& d = static_cast<TSellHarvestForm&>(f);
        Choose(d.cbRecordType, QStringLiteral("On Farm Stock Feed"));
        // For feed the list of consumables takes the place of the destination combo.
        EXPECT_TRUE(d.ConList->isVisible());
        EXPECT_FALSE(d.NewDestCombo->isVisible());
        Type(d.edtQuantity, QStringLiteral("5"));
        Type(d.ePrice, QStringLiteral("200"));
        // Without a feed chosen the dialog refuses.
        TTestScript refusing;
        refusing.ExpectMessage(QStringLiteral("\"Consumable\" must have a value")).Answer(mrOk);
        // This OK is refused and the dialog stays open, so the steps go on with choosing the feed.
        // The OK at the end of the script is the one that posts.
        ClickFormButton(f, QStringLiteral("btOK"));
        refusing.Verify();
        Choose(d.ConList, QStringLiteral("Wheat Feed"));
    }).Click(QStringLiteral("btOK"));
    // 1 is the same value that stands for selling, transferring or using stock in Movement.
    form.btnAddClick(1);
    script.Verify();
    // The cost is the 200 typed in the dialog, not the consumable's own 150, and the location is
    // the silo it came from. IIf reduces the flags to 1 or 0, so the check does not depend on how
    // the database stores true.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, Quantity, Cost, LocID, IIf(Purchase <> 0, 1, 0), IIf(UseThisCost <> 0, 1, 0) FROM Inventory")),
              (QStringList{QStringLiteral("801|5|200|%1|1|1").arg(Silo1)}));

    // Seed of the second generation gives the third.
    Exec(QStringLiteral("INSERT INTO StoredHarvestSeedGenerations (ClientID, CropID, VarietyID, CertificationNo, LastSeedGeneration) VALUES (1, 31, 32, "
                        "' C7 ', 2)"));
    THarvestMovement seed;
    seed.Kind = hkSeed;
    seed.CropID = 31;
    seed.VarietyID = 32;
    seed.Class = QStringLiteral("H1");
    seed.Store = Silo1;
    seed.Quantity = 2;
    seed.Price = 310;
    seed.Date = EncodeDate(2006, 4, 1);
    PostHarvestMovement(seed);
    // The stored generation 2 gives 2 + 1 = 3. The certification number was entered as ' C7 ' with
    // blanks and must arrive trimmed, in its own column and in the batch number made from it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT VarietyID, Quantity, CertificationNo, SeedGeneration, BatchNo FROM Inventory WHERE VarietyID = 32")),
              (QStringList{QStringLiteral("32|2|C7|3|%1").arg(SeedBatchNumber(QStringLiteral("C7"), QStringLiteral("3")))}));
    // The price of the movement becomes the seed cost of the variety, which the fixture set to 0.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SeedCost FROM CropVarieties WHERE VarietyID = 32")).toDouble(), 310);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [Year] FROM HarvInvSales WHERE SoldTo = 'S'")).toString(), QString::number(CalculateSeason(seed.Date)))
        << "the season of the movement's date";
    // Without a row of generations the seed is of the first.
    Exec(QStringLiteral("DELETE FROM StoredHarvestSeedGenerations"));
    PostHarvestMovement(seed);
    // The earlier posting is still there with generation 3, so MIN picks out the new row: the
    // smaller of 3 and 1.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MIN(SeedGeneration) FROM Inventory WHERE VarietyID = 32")).toInt(), 1);
}

// A transfer writes two rows to HarvInvSales, the giving and the receiving one. The second insert
// is made to fail, so the first has already been written and must be undone.
TEST_F(StoredHarvest, AFailedReceivingRowWritesNoTransferAndKeepsTheDialog)
{
    TSilosForm form;
    form.RebuildList();
    ASSERT_TRUE(form.Silos->Locate(QStringLiteral("HarvDestID"), Silo1));
    const auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("HarvInvSales"), TestSupport::TWriteKind::Insert, 2,
                                                 QStringLiteral("injected failure"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("SellHarvestForm")).Do([](TForm& f) {
        auto& d = static_cast<TSellHarvestForm&>(f);
        Choose(d.cbRecordType, QStringLiteral("Transfer location"));
        Choose(d.NewDestCombo, QStringLiteral("Silo 2"));
        Type(d.edtQuantity, QStringLiteral("10"));
        TTestScript failing;
        failing.ExpectMessage(QStringLiteral("injected failure")).Answer(mrOk);
        ClickFormButton(f, QStringLiteral("btOK"));
        failing.Verify();
        // mrNone means the failed OK did not close the dialog, which is why the script has to end
        // with Cancel.
        EXPECT_EQ(f.ModalResult(), mrNone) << "the dialog stays for another try";
    }).Click(QStringLiteral("btCancel"));
    form.btnAddClick(1);
    script.Verify();
    // A count of 1 here would be a giving row without its partner: stock gone from Silo 1 that
    // arrived nowhere.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM HarvInvSales")).toInt(), 0);
}

TEST_F(StoredHarvest, ATransferWithoutItsReceivingRowIsNotDeleted)
{
    THarvestMovement move;
    move.Kind = hkTransfer;
    move.CropID = 31;
    move.VarietyID = 32;
    move.Class = QStringLiteral("H1");
    move.Store = Silo1;
    move.Other = Silo2;
    move.Quantity = 10;
    move.Date = Date();
    // The returned number identifies the giving row and is what DeleteHarvestMovement takes.
    const int transfer = PostHarvestMovement(move);
    // Another transfer of the day between the same stores, of another quantity, is no partner.
    move.Quantity = 4;
    PostHarvestMovement(move);
    // Removes the partner of the first transfer alone. Left are the giving rows of 10 and 4 and
    // the receiving row of -4.
    Exec(QStringLiteral("DELETE FROM HarvInvSales WHERE (SoldTo = 'L') AND (TotUnits = -10)"));
    // The remaining receiving row agrees in day, stores and class, so a search that left out the
    // quantity would take -4 as the partner of 10 and delete the wrong row.
    EXPECT_THROW(DeleteHarvestMovement(transfer), Exception);
    // All three rows are still there, so the refusal comes without the giving row being deleted.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM HarvInvSales")).toInt(), 3);
    // The code is read without regard to case, and an empty code counts as an adjustment.
    EXPECT_EQ(HarvestMovementKindName(QStringLiteral("t")), QStringLiteral("Transfer"));
    EXPECT_EQ(HarvestMovementKindName(QString()), QStringLiteral("Adjusted"));
    EXPECT_EQ(HarvestMovementKindName(QStringLiteral("S")), QStringLiteral("On Farm Use"));
}

TEST_F(StoredHarvest, TheHarvestReportsListTheChosenVarietiesMovements)
{
    THarvestMovement sale;
    sale.Kind = hkSale;
    sale.CropID = 31;
    sale.VarietyID = 32;
    sale.Class = QStringLiteral("H1");
    sale.Store = Silo1;
    sale.Other = Buyer;
    sale.Quantity = 40;
    sale.Price = 260;
    sale.Date = Date();
    PostHarvestMovement(sale);
    // Collects the text of the previews in the order they are made: the two transaction reports
    // first, then the stock report. It must exist before the first report is run.
    TPreviewTexts previews;
    for (int kind : {0, 1}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryReportForm")).Do([kind](TForm& f) {
            auto& d = static_cast<TInventoryReportForm&>(f);
            // Kind 0 is the report with the purchases panel; the options set below belong to it,
            // so they are left alone for kind 1.
            EXPECT_EQ(d.paPurchases->Visible(), kind == 0);
            // The range has to include today, the date of both the delivery and the sale.
            d.DatePanel1->SetFromDate(Date() - 30);
            d.DatePanel1->SetToDate(Date());
            if (kind == 0) {
                d.cbxShowHarvestDeliveries->SetChecked(true);
                d.cbxShowPurchasesAndAdjOnly->SetChecked(true);
            }
            // The variety is already selected when the dialog opens; the test does not choose it.
            EXPECT_EQ(d.SelectedItems(), QStringList{QStringLiteral("32")});
            // OK makes the preview and leaves the dialog open, so Cancel is still needed to close
            // it.
            ClickFormButton(f, QStringLiteral("btOK"));
        }).Click(QStringLiteral("btCancel"));
        ShowInventoryTransactionsReport(kind);
        script.Verify();
    }
    // Fatal, because the lines below index into the list and would read past its end if a preview
    // were missing.
    ASSERT_EQ(previews.Texts.size(), 2);
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Silo 1"))) << previews.Texts[0].toStdString();
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("100.00"))) << "the delivery";
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("40.00"))) << "the sale";
    EXPECT_TRUE(previews.Texts[1].contains(QStringLiteral("GrainCorp"))) << previews.Texts[1].toStdString();
    EXPECT_FALSE(previews.Texts[1].contains(QStringLiteral("100.00"))) << "deliveries are no inventory records";

    // The list's stock on hand report.
    TSilosForm form;
    form.RebuildList();
    // The first entry of the reports menu works on the rebuilt list without the form being shown.
    form.ReportsMenu->Items()->Items(0)->Click();
    ASSERT_EQ(previews.Texts.size(), 3);
    // 100 delivered less 40 sold.
    EXPECT_TRUE(previews.Texts[2].contains(QStringLiteral("60.00"))) << previews.Texts[2].toStdString();
}
