// The inventory's road from the dataset a fresh install makes, through the main window and the forms
// alone: the fertilisers' batch numbers tracked, set in Program Settings; the fertiliser MAP set up in
// the consumables lists; 12 t bought with the batch B2026-01 into
// the new location Machinery Shed; 2 t moved to the new location Silo Shed; 0.5 t written off at the
// shed; the stock on hand by location and by batch, and the transactions of the year, each previewed
// from the main window's entries; the write-off deleted from the list, which gives its stock back.

#include "Inventory/Inv_SOHDate.h"
#include "Inventory/InventoryForm.h"
#include "Inventory/InventoryMaintenanceForm.h"
#include "Inventory/InventoryReportForm.h"
#include "Shared/Shell/ProgramSettings.h"
#include "Shared/db/BatchNoTracking.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Inventory/InventoryDriving.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/KeptBatchNoTracking.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/Support/RoadDriving.h"

#include <QTest>
#include <optional>

using namespace GridDriving;
using namespace RoadDriving;

namespace {

class InventoryFreshRoad : public FreshInstallFixture {
protected:
    void SetUp() override
    {
        FreshInstallFixture::SetUp();
        KeptTracking.emplace();
    }
    void TearDown() override
    {
        KeptTracking.reset();
        FreshInstallFixture::TearDown();
    }
    // The stock-on-hand report previewed from the main window's entry (by batch number or not), by
    // location with costs, every item ticked; its text.
    QString StockOnHandReport(bool byBatch)
    {
        TPreviewTexts previews;
        TTestScript script;
        script.ExpectForm(QStringLiteral("Inv_SOHDate")).Do([](TForm& form) {
            auto& d = static_cast<TInv_SOHDate&>(form);
            Click(d.rbLocation);
            EXPECT_TRUE(d.rbLocation->Checked());
            Click(d.btnSelAll);
            EXPECT_TRUE(d.ShowCosts->Checked()) << "costs are shown unless asked not to";
            ClickFormButton(form, QStringLiteral("btOK"));
        }).Click(QStringLiteral("btCancel"));
        Run(byBatch ? "ConsumablesStockonhandByBatchNumber1Click" : "ConsumablesStockOnHandReport1Click");
        script.Verify();
        EXPECT_EQ(previews.Texts.size(), 1);
        return previews.Texts.value(0);
    }
    std::optional<TKeptBatchNoTracking> KeptTracking;
};

} // namespace

TEST_F(InventoryFreshRoad, StockBoughtMovedWrittenOffReportedAndDeletedFromAFreshInstall)
{
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 0) << "a fresh dataset holds no stock";
    {
        TTestScript settings;
        settings.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
            auto& s = static_cast<TMoreGeneralSettingsForm&>(f);
            ClickTab(s.PageControl, s.tsInventorySettings);
            EXPECT_TRUE(s.cbxTrackByBatchNo->Checked()) << "a fresh install tracks batch numbers";
            EXPECT_FALSE(s.cbxBatchNosForFertilisers->Checked()) << "but not yet the fertilisers'";
            Tick(s.cbxBatchNosForFertilisers);
            EXPECT_TRUE(s.cbxBatchNosForFertilisers->Checked());
        }).Click(QStringLiteral("OKBtn"));
        settings.ExpectMessage(QString()).Answer(mrYes).Always();
        Run("CustomiseClick");
        settings.Verify();
    }
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Fertilisers"), false));
    EXPECT_TRUE(InvBatchNoTracking().Fertilisers.IsMandatory()) << "the pages follow the setting at once";
    AddFertiliser(Main, QStringLiteral("MAP"), QStringLiteral("800"));
    ASSERT_EQ(Rows(QStringLiteral("SELECT Consumable FROM Consumables")), QStringList{QStringLiteral("MAP")});

    const auto stock = [this] {
        return Rows(QStringLiteral("SELECT Destination, SUM(Quantity) FROM Inventory INNER JOIN HarDsLst ON Inventory.LocID = HarDsLst.HarvDestID "
                                   "GROUP BY Destination ORDER BY Destination"));
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("InventoryForm")).Do([this, &stock](TForm& form) {
        auto& list = static_cast<TInventoryForm&>(form);
        // 12 t bought with its batch number into a location made on the way.
        {
            TTestScript dialog;
            dialog.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& f) {
                EnterPurchase(static_cast<TInventoryMaintenanceForm&>(f), QStringLiteral("Fertiliser"), QStringLiteral("MAP"), QStringLiteral("12"),
                              QStringLiteral("B2026-01"), QStringLiteral("Machinery Shed"));
            }).Click(QStringLiteral("btOK"));
            Click(list.btnAdd);
            dialog.Verify();
        }
        ASSERT_EQ(list.Inventory->RecordCount(), 1);
        EXPECT_EQ(stock(), QStringList{QStringLiteral("Machinery Shed|12")});

        // 2 t of the purchase moved to a second new location.
        ClickCell(list.grdInventory, 0, QStringLiteral("Quantity"));
        {
            TTestScript dialog;
            dialog.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& f) {
                auto& d = static_cast<TInventoryMaintenanceForm&>(f);
                EXPECT_EQ(d.stLocFrom->Caption(), QStringLiteral("Machinery Shed"));
                TypeOver(d.Qty, QStringLiteral("2"));
                MakeNewLocation(d, QStringLiteral("Silo Shed"));
            }).Click(QStringLiteral("btOK"));
            Click(list.btnTransfer);
            dialog.Verify();
        }
        EXPECT_EQ(stock(), (QStringList{QStringLiteral("Machinery Shed|10"), QStringLiteral("Silo Shed|2")}));

        // 0.5 t of the purchase written off at the shed.
        ClickCell(list.grdInventory, RowShowing(list.grdInventory, QStringLiteral("TransactionType"), QStringLiteral("Purchase")), QStringLiteral("Quantity"));
        {
            TTestScript dialog;
            dialog.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([](TForm& f) {
                auto& d = static_cast<TInventoryMaintenanceForm&>(f);
                EXPECT_TRUE(d.rbWriteOff->Checked());
                TypeOver(d.Qty, QStringLiteral("0.5"));
            }).Click(QStringLiteral("btOK"));
            Click(list.AdjustBtn);
            dialog.Verify();
        }
        EXPECT_EQ(stock(), (QStringList{QStringLiteral("Machinery Shed|9.5"), QStringLiteral("Silo Shed|2")}));
        EXPECT_EQ(list.Inventory->RecordCount(), 4) << "the purchase, the transfer's two rows and the write-off";
    }).Click(QStringLiteral("btCancel2"));
    Run("mniInv");
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT TransactionType, Quantity, BatchNo FROM Inventory ORDER BY Quantity")),
              (QStringList{QStringLiteral("T|-2|B2026-01"), QStringLiteral("W|-0.5|B2026-01"), QStringLiteral("T|2|B2026-01"),
                           QStringLiteral("P|12|B2026-01")}));

    // The stock on hand by location, then by batch: what each place holds.
    const QString byLocation = StockOnHandReport(false);
    for (const char* shown : {"MAP", "Machinery Shed", "9.50", "Silo Shed", "2.00"})
        EXPECT_TRUE(byLocation.contains(QLatin1String(shown))) << shown << "\n" << byLocation.toStdString();
    const QString byBatch = StockOnHandReport(true);
    for (const char* shown : {"MAP", "B2026-01", "Machinery Shed", "9.50", "Silo Shed"})
        EXPECT_TRUE(byBatch.contains(QLatin1String(shown))) << shown << "\n" << byBatch.toStdString();

    // The transactions of the year to date, every item (none chosen).
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    {
        TPreviewTexts previews;
        TTestScript report;
        report.ExpectForm(QStringLiteral("InventoryReportForm")).Do([year](TForm& f) {
            auto& d = static_cast<TInventoryReportForm&>(f);
            Pick(d.DatePanel1->cbDate, QStringLiteral("This Year-to-date"));
            EXPECT_EQ(d.DatePanel1->FromDate(), EncodeDate(year, 1, 1));
            EXPECT_FALSE(d.cbxShowPurchasesAndAdjOnly->Checked());
            Click(d.btDoIt);
        }).Click(QStringLiteral("btCancel"));
        Run("ConsumablesInventoryTransactionReport1Click");
        report.Verify();
        ASSERT_EQ(previews.Texts.size(), 1);
        const QString text = previews.Texts.first();
        EXPECT_TRUE(text.contains(QStringLiteral("Inventory Transactions for Selected Period ") + DateToStr(EncodeDate(year, 1, 1)) +
                                  QStringLiteral(" - ") + DateToStr(Date())))
            << text.toStdString();
        for (const char* shown : {"MAP", "12.00 t", "-2.00 t", "-.50 t", "Machinery Shed", "Silo Shed", "Transfer", "Write On/Off"})
            EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    }

    // The write-off deleted from the list, asked first: its 0.5 t is back at the shed.
    {
        TTestScript list;
        list.ExpectForm(QStringLiteral("InventoryForm")).Do([this, &stock](TForm& form) {
            auto& l = static_cast<TInventoryForm&>(form);
            ClickCell(l.grdInventory, RowShowing(l.grdInventory, QStringLiteral("Quantity"), QStringLiteral("-0.50 t")), QStringLiteral("Quantity"));
            TTestScript ask;
            ask.ExpectMessage(QStringLiteral("Are you sure you want to Delete this record?")).Answer(mrYes);
            Click(l.btnDelete);
            ask.Verify();
            EXPECT_EQ(l.Inventory->RecordCount(), 3);
            EXPECT_EQ(stock(), (QStringList{QStringLiteral("Machinery Shed|10"), QStringLiteral("Silo Shed|2")}));
        }).Click(QStringLiteral("btCancel2"));
        Run("mniInv");
        list.Verify();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE TransactionType = 'W'")).toInt(), 0);
}
