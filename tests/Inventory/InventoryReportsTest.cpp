// The inventory reports: the stock on hand with its prices held to four decimals, by type or by
// location; the consumables transactions of a period (its last day whole, nothing before November
// 1997, every item when none is chosen); the options form of each kind.

#include "Inventory/InventoryReportForm.h"
#include "Inventory/Inv_SOHDate.h"
#include "Inventory/qrep_inventory.h"
#include "Inventory/qrep_soh.h"
#include "src/Controls/DatePanel.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Inventory/InventoryFixture.h"
#include "tests/Support/PreviewTexts.h"

namespace {

// Adds one storage location and a way to set a record's price, since AddInventory writes a cost of
// 2 on every record.
class InventoryReports : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        Shed = AddLocation(QStringLiteral("Shed"));
    }
    // Writes the cost with five decimals, one more than the reports keep, so that 1.23456 reaches
    // the table whole and the rounding to 1.2346 is left to the report.
    void Price(int inventoryID, double cost) { Exec(QStringLiteral("UPDATE Inventory SET Cost = %1 WHERE InventoryID = %2").arg(cost, 0, 'f', 5).arg(inventoryID)); }
    int Shed = 0;
};

} // namespace

TEST_F(InventoryReports, PricesAreHeldToFourDecimalsAndPrintedToTwo)
{
    EXPECT_DOUBLE_EQ(SOHReportPrice(1.23456), 1.2346);
    // The value is worked out from the rounded price: 3 x 1.2346 = 3.7038, which prints as 3.70.
    // The comparison allows for the last bits of binary rounding.
    EXPECT_DOUBLE_EQ(SOHReportValue(SOHReportPrice(1.23456), 3), 3.7038);
    Price(AddInventory(601, 3, QString(), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true), 1.23456);
    // Declared before the form is shown, so that it is in place to collect the text when OK prints
    // the report.
    TPreviewTexts previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("Inv_SOHDate")).Do([](TForm& f) {
        auto& d = static_cast<TInv_SOHDate&>(f);
        d.ShowCosts->SetChecked(true);
        d.cbxExcludeZeroSOH->SetChecked(true);
        d.rbType->SetChecked(true);
        // The stock date lies after the purchase of 1 January, so the three litres count as on
        // hand.
        d.dDate->SetDate(EncodeDate(2005, 6, 30));
        ClickFormButton(f, QStringLiteral("btOK"));
        // OK prints without closing the form, so the script needs the Cancel click after this step
        // to end it.
        EXPECT_EQ(f.ModalResult(), mrNone) << "the options stay for the next report";
    }).Click(QStringLiteral("btCancel"));
    ShowStockOnHandReportOptions(false);
    script.Verify();
    // Exactly one report is expected, from OK; Cancel must not add another. The assertion also
    // guards the first() below against an empty list.
    ASSERT_EQ(previews.Texts.size(), 1);
    const QString text = previews.Texts.first();
    EXPECT_TRUE(text.contains(QStringLiteral("Stock on Hand Report - Grouped by Item Type"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1.23"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3.70"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("3.71"))) << "the value of the held price, not of the full one";
    EXPECT_TRUE(text.contains(QStringLiteral("Chemical"))) << "the type's name, not its code";
}

TEST_F(InventoryReports, ByLocationTheUnspecifiedOnesPrintOnlyWhenChosen)
{
    AddInventory(601, 3, QString(), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    // A location of 0 is stored as NULL, so this purchase belongs to no location.
    AddInventory(501, 4, QString(), 0, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    const int options = sohrByLocation | sohrShowCosts;
    TPreviewTexts previews;
    // Both calls name both items, so the location list alone decides what prints. The first names
    // the Shed only and leaves out the Urea; the second adds the entry with the key -2, which
    // brings in the stock that has no location.
    PrintStockOnHandReport(options, {QStringLiteral("601"), QStringLiteral("501")}, {{QStringLiteral("Shed"), Shed}}, EncodeDate(2005, 6, 30));
    PrintStockOnHandReport(options, {QStringLiteral("601"), QStringLiteral("501")},
                           {{QStringLiteral("Un-specified"), -2}, {QStringLiteral("Shed"), Shed}}, EncodeDate(2005, 6, 30));
    ASSERT_EQ(previews.Texts.size(), 2);
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Roundup")));
    EXPECT_FALSE(previews.Texts[0].contains(QStringLiteral("Un-specified"))) << previews.Texts[0].toStdString();
    EXPECT_FALSE(previews.Texts[0].contains(QStringLiteral("Urea")));
    EXPECT_TRUE(previews.Texts[1].contains(QStringLiteral("Un-specified"))) << previews.Texts[1].toStdString();
    EXPECT_TRUE(previews.Texts[1].contains(QStringLiteral("Urea")));
}

TEST_F(InventoryReports, TheTransactionsOfAPeriodTakeItsLastDayWholeAndEveryItemWhenNoneIsChosen)
{
    // A date counts in days, so 23.0 / 24 puts this movement at 23:00 on 31 May. A period that
    // ended at midnight at the start of its last day would miss it.
    AddInventory(601, 7.25, QString(), Shed, EncodeDate(2010, 5, 31) + 23.0 / 24, QStringLiteral("P"), true);
    AddInventory(501, 4, QString(), Shed, EncodeDate(2010, 5, 2), QStringLiteral("P"), true);
    // October 1997 lies inside the period chosen below, which starts on 1 January 1997, so only
    // the report's own lower limit can keep this record out. Its quantity would print as 3.50, a
    // figure no other record gives.
    AddInventory(501, 3.5, QString(), Shed, EncodeDate(1997, 10, 1), QStringLiteral("P"), true);
    // A write-off is a negative quantity of kind W that is not a purchase; the report has to name
    // it and mark it as an adjustment.
    AddInventory(501, -1.5, QString(), Shed, EncodeDate(2010, 5, 3), QStringLiteral("W"), false);
    TPreviewTexts previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("InventoryReportForm")).Do([](TForm& f) {
        auto& d = static_cast<TInventoryReportForm&>(f);
        // The check box is named after harvest deliveries but shows purchase costs in this report,
        // so the caption is checked before the box is used.
        EXPECT_EQ(d.cbxShowHarvestDeliveries->Caption(), QStringLiteral("Show Purchase Costs?"));
        d.cbxShowHarvestDeliveries->SetChecked(true);
        d.cbxShowPurchasesAndAdjOnly->SetChecked(false);
        d.DatePanel1->SetFromDate(EncodeDate(1997, 1, 1));
        d.DatePanel1->SetToDate(EncodeDate(2010, 5, 31));
        // Nothing has been picked in the outline, yet the selection holds both consumables of the
        // fixture.
        EXPECT_EQ(d.SelectedItems().size(), 2) << "no item chosen: every item";
        ClickFormButton(f, QStringLiteral("btOK"));
    }).Click(QStringLiteral("btCancel"));
    ShowInventoryTransactionsReport(2);
    script.Verify();
    ASSERT_EQ(previews.Texts.size(), 1);
    const QString text = previews.Texts.first();
    // The heading repeats the dates as entered, even though the rows begin later than the first of
    // them. DateToStr builds the expected text, so it follows the date format in force.
    EXPECT_TRUE(text.contains(QStringLiteral("Inventory Transactions for Selected Period ") + DateToStr(EncodeDate(1997, 1, 1)) + QStringLiteral(" - ") +
                              DateToStr(EncodeDate(2010, 5, 31))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("7.25"))) << "the movement at 23:00 of the last day";
    EXPECT_TRUE(text.contains(QStringLiteral("Urea")));
    EXPECT_FALSE(text.contains(QStringLiteral("3.50"))) << "nothing before November 1997";
    EXPECT_TRUE(text.contains(QStringLiteral("Adj"))) << "the write-off is marked";
    EXPECT_TRUE(text.contains(QStringLiteral("Write On/Off"))) << text.toStdString();
}

TEST_F(InventoryReports, TheMainWindowsStockTakeReportPrintsNothing)
{
    TPreviewTexts previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("InventoryReportForm")).Do([](TForm& f) {
        auto& d = static_cast<TInventoryReportForm&>(f);
        // For kind 3 the outline has no items to choose from, and pressing OK must still end
        // without a preview.
        EXPECT_EQ(d.mo->ItemCount(), 0);
        ClickFormButton(f, QStringLiteral("btOK"));
    }).Click(QStringLiteral("btCancel"));
    ShowInventoryTransactionsReport(3);
    script.Verify();
    EXPECT_TRUE(previews.Texts.isEmpty());
    // A quantity of zero gives an empty text instead of "0.00 L", and spaces around the unit are
    // trimmed: 2.5 with " L " gives "2.50 L".
    EXPECT_EQ(InventoryListingQuantity(0, QStringLiteral("L")), QString());
    EXPECT_EQ(InventoryListingQuantity(2.5, QStringLiteral(" L ")), QStringLiteral("2.50 L"));
}

// The reports of the stock a farm holds, printed as a person reads them (and saved as PDF): a long
// fertiliser name in "Machinery Shed" with its batch, by location and by batch, with costs, in detail
// and summed; the transactions of the period. No text is cut at its box or printed over another, the
// subtotals stand on one line each, and the footnote of a totally consumed item prints only on a page
// that marks one.
TEST_F(InventoryReports, StockReportsPrintEveryNameAndSubtotalWholeAndTheFootnoteOnlyWhenMarked)
{
    // The name is made long enough to wrap in the stock report's column, which is what the checks
    // for cut text need.
    Exec(QStringLiteral("UPDATE Consumables SET Consumable = 'MAP (Mono Ammonium Phosphate) Granular' WHERE ConID = 501"));
    const int shed = AddLocation(QStringLiteral("Machinery Shed"));
    Price(AddInventory(501, 1200, QStringLiteral("B2026-01"), shed, EncodeDate(2005, 1, 10), QStringLiteral("P"), true), 1234.5678);
    Price(AddInventory(601, 250.5, QStringLiteral("R-77"), shed, EncodeDate(2005, 1, 11), QStringLiteral("P"), true), 12.5);
    // The fixture starts with fertiliser batches optional, so they are made mandatory in the
    // shared settings here. TearDown calls SetTracking, which puts them back for the next test.
    InvBatchNoTracking().Fertilisers.Mandatory = true;
    TPreviewTexts previews(true);
    const QStringList items{QStringLiteral("501"), QStringLiteral("601")};
    const QList<QPair<QString, int>> locations{{QStringLiteral("Machinery Shed"), shed}};
    // The order matters below, where the results are read by index: 0 is by location in detail, 1
    // adds the batches, 2 is by type and summed.
    for (int options : {sohrByLocation | sohrShowCosts, sohrByLocation | sohrShowCosts | sohrByBatch, sohrByType | sohrShowCosts | sohrSummary})
        PrintStockOnHandReport(options, items, locations, EncodeDate(2005, 6, 30));
    ASSERT_EQ(previews.Texts.size(), 3);
    EXPECT_TRUE(previews.Cut.isEmpty()) << previews.Cut.join('\n').toStdString();
    for (int i = 0; i < 3; ++i) {
        // Runs of spaces and line ends become single spaces, so gaps left by the page layout do
        // not break a match. The long name is still looked for in two pieces, one for each line it
        // takes.
        const QString pdf = previews.Pdfs[i].simplified();
        // The long name on two lines of its column.
        for (const char* shown : {"MAP (Mono Ammonium", "Phosphate) Granular", "Roundup", "Report Totals :"})
            EXPECT_TRUE(pdf.contains(QLatin1String(shown))) << i << " " << shown << "\n" << previews.Pdfs[i].toStdString();
        EXPECT_FALSE(pdf.contains(QStringLiteral("Totally Consumed"))) << i << ": nothing is marked consumed";
    }
    EXPECT_TRUE(previews.Pdfs[0].contains(QStringLiteral("Machinery Shed"))) << previews.Pdfs[0].toStdString();
    EXPECT_TRUE(previews.Pdfs[1].contains(QStringLiteral("B2026-01"))) << previews.Pdfs[1].toStdString();
    // The location's subtotal and the item's line each on one line of the page.
    const QStringList lines = previews.Pdfs[0].split(QLatin1Char('\n'));
    bool subtotal = false;
    for (const QString& line : lines)
        subtotal = subtotal || (line.contains(QStringLiteral("Machinery Shed")) && line.contains(FormatSettings.CurrencyString));
    EXPECT_TRUE(subtotal) << "the location's total beside its name\n" << previews.Pdfs[0].toStdString();

    // A batch used up: marked, and the footnote prints on that page.
    Exec(QStringLiteral("UPDATE Inventory SET Finished = True WHERE ConID = 601"));
    PrintStockOnHandReport(sohrByLocation | sohrShowCosts | sohrByBatch, items, locations, EncodeDate(2005, 6, 30));
    ASSERT_EQ(previews.Pdfs.size(), 4);
    EXPECT_TRUE(previews.Pdfs[3].contains(QStringLiteral("marked as Totally Consumed"))) << previews.Pdfs[3].toStdString();

    // The transactions of the period: the long name, the location and the item's totals whole.
    TTestScript script;
    script.ExpectForm(QStringLiteral("InventoryReportForm")).Do([](TForm& f) {
        auto& d = static_cast<TInventoryReportForm&>(f);
        d.cbxShowHarvestDeliveries->SetChecked(true);
        d.cbxShowPurchasesAndAdjOnly->SetChecked(false);
        d.DatePanel1->SetFromDate(EncodeDate(2005, 1, 1));
        d.DatePanel1->SetToDate(EncodeDate(2005, 6, 30));
        ClickFormButton(f, QStringLiteral("btOK"));
    }).Click(QStringLiteral("btCancel"));
    ShowInventoryTransactionsReport(2);
    script.Verify();
    // Three stock reports, the repeat with the consumed item and this one make five, so the
    // transactions are at index 4.
    ASSERT_EQ(previews.Pdfs.size(), 5);
    EXPECT_TRUE(previews.Cut.isEmpty()) << previews.Cut.join('\n').toStdString();
    const QString transactions = previews.Pdfs[4];
    // The long name must stand unbroken here, while the two words of the location are looked for
    // separately and may fall on different lines.
    for (const char* shown : {"MAP (Mono Ammonium Phosphate) Granular", "Machinery", "Shed", "B2026-01", "1200.00"})
        EXPECT_TRUE(transactions.contains(QLatin1String(shown))) << shown << "\n" << transactions.toStdString();
}
