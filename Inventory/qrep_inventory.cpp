// The consumables transactions listing.

#include "Inventory/qrep_inventory.h"

#include "Inventory/InvReportParts.h"
#include "Inventory/Inv_Globals.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

namespace {

// Lists the stock movements of chosen items, with totals per item and a cost total for the report.
// PrintInventoryTransactions builds the form, whose constructor creates the cells and print
// handlers; Prepare then hides what the options leave out and opens the caller's SQL, and Preview
// runs the report. During the run a filter drops rows of other items, the group band zeroes the
// item sums, each detail row adds to them and the item footer prints them. The handlers read the
// current row straight from Qry, so it has to stay open while the report runs.
const QString ReportQuantityMask = QStringLiteral("#########.00;-#########.00; ");

// Tests for null first, so a movement without an expiry date leaves its cell blank instead of
// printing a converted null.
QString DateText(TField* f)
{
    return f->IsNull() ? QString() : DateToStr(f->AsDateTime());
}

} // namespace

QString InventoryListingQuantity(double quantity, const QString& unit)
{
    const QString text = FormatFloat(ReportQuantityMask, quantity);
    if (text.trimmed().isEmpty() || quantity == 0)
        return text.trimmed();
    return text + QLatin1Char(' ') + unit.trimmed();
}

Tqrep_inventory::Tqrep_inventory(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("qrep_inventory"))
{
    SetCaption(QStringLiteral("Inventory Transactions for Selected Period"));
    QR.Page.Orientation = poLandscape;
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    Qry->SetRequestLive(false);
    Qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) {
        // EncodeDate gives midnight, so a row dated exactly 1 November 1997 00:00 is dropped while
        // one at 09:00 that day passes. FItems is read when a row is tested, not when this handler
        // is set, and an empty set rejects every row.
        accept = d->FieldByName(QStringLiteral("TheDate"))->AsDateTime() > EncodeDate(1997, 11, 1) &&
                 FItems.contains(d->FieldByName(QStringLiteral("ConID"))->AsString());
    });
    // A heading shares its left position with the cells below it, such as 88 for the quantity in
    // or 752 for the total cost. To move a column, change its heading, detail, footer and summary
    // cells together.
    lblDate = AddColumnHeading(ColHead, "lblDate", QStringLiteral("Date"), 10);
    AddColumnHeading(ColHead, "lblQtyIn", QStringLiteral("Quantity In"), 88, true);
    lblQtyOut = AddColumnHeading(ColHead, "lblQtyOut", QStringLiteral("Quantity Out"), 182, true);
    lblBalance = AddColumnHeading(ColHead, "lblBalance", QStringLiteral("Balance"), 276, true);
    AddColumnHeading(ColHead, "lblBatch", QStringLiteral("Batch Number"), 372);
    lblExpiry = AddColumnHeading(ColHead, "lblExpiry", QStringLiteral("Expiry Date"), 466);
    lblCost = AddColumnHeading(ColHead, "lblCost", QStringLiteral("Cost/Unit"), 540, true);
    lblManufacture = AddColumnHeading(ColHead, "lblManufacture", QStringLiteral("Manufacture Date"), 644);
    lblTotalCost = AddColumnHeading(ColHead, "lblTotalCost", QStringLiteral("Total Cost"), 752, true);
    AddColumnHeading(ColHead, "lblLocation", QStringLiteral("Location"), 838);
    lblTransactionType = AddColumnHeading(ColHead, "lblTransactionType", QStringLiteral("Transaction Type"), 928);

    // Each item: its name above its movements, its totals below.
    PdkGroup->Expression = QStringLiteral("Qry.Consumable");
    dbtGroupItem = PdkGroup->AddLabel(QStringLiteral("dbtGroupItem"), QString(), 10);
    // Starts a new item: the three item sums go back to 0 before its first detail row adds to
    // them. FTotalCost is left alone, as it runs through the whole report.
    PdkGroup->BeforePrint = [this](TQRBand*, bool&) {
        dbtGroupItem->SetCaption(Qry->FieldByName(QStringLiteral("Consumable"))->AsString());
        FIn = FOut = FCost = 0;
    };
    qrDate = AddColumnCell(Details, "qrDate", 10, 78);
    dbtQuantityIn = AddColumnCell(Details, "dbtQuantityIn", 88, 90, true);
    dbtQuantityOut = AddColumnCell(Details, "dbtQuantityOut", 182, 90, true);
    qrBatch = AddColumnCell(Details, "qrBatch", 372, 90);
    qrExpiry = AddColumnCell(Details, "qrExpiry", 466, 70);
    qrCost = AddColumnCell(Details, "qrCost", 540, 72, true);
    // Fits the gap between two columns: the cost cell ends at 540 + 72 = 612 and the manufacture
    // date starts at 644.
    lblAdj = AddColumnCell(Details, "lblAdj", 616, 24);
    lblAdj->SetCaption(QStringLiteral("Adj"));
    lblAdj->Font().Color = clGreen;
    qrManufacture = AddColumnCell(Details, "qrManufacture", 644, 90);
    qrTotalCost = AddColumnCell(Details, "qrTotalCost", 752, 80, true);
    qrLocation = AddColumnCell(Details, "qrLocation", 838, 90);
    qrTransactionType = AddColumnCell(Details, "qrTransactionType", 928, 110);
    Details->Height = 17;
    Details->BeforePrint = [this](TQRBand*, bool& printBand) {
        // Only the printing of the row depends on FFullDetail. The sums below are built either
        // way, since the item footer needs them in the short form too.
        printBand = FFullDetail;
        const double in = Qry->FieldByName(QStringLiteral("QuantityIn"))->AsFloat();
        const double out = Qry->FieldByName(QStringLiteral("QuantityOut"))->AsFloat();
        const double cost = Qry->FieldByName(QStringLiteral("LastCost"))->AsFloat();
        FIn += in;
        FOut += out;
        // Only incoming stock is costed. A row of 10 in at 2.50 adds 25.00, and a later row of 4
        // out takes nothing off, so the item shows a balance of 6.00 and a cost of 25.00.
        FCost += in * cost;
        FTotalCost += in * cost;
        const QString unit = Qry->FieldByName(QStringLiteral("PU"))->AsString();
        qrDate->SetCaption(DateText(Qry->FieldByName(QStringLiteral("TheDate"))));
        dbtQuantityIn->SetCaption(InventoryListingQuantity(in, unit));
        dbtQuantityOut->SetCaption(InventoryListingQuantity(out, unit));
        qrBatch->SetCaption(Qry->FieldByName(QStringLiteral("BatchNo"))->AsString());
        qrExpiry->SetCaption(DateText(Qry->FieldByName(QStringLiteral("ExpireDate"))));
        // The second and third parts of the mask are blanks, so a zero or negative cost prints as
        // an empty cell. The sums still take in the real figure.
        qrCost->SetCaption(FormatFloat(QStringLiteral("#########.00; ; "), cost).trimmed());
        qrTotalCost->SetCaption(FormatFloat(QStringLiteral("#########.00; ; "), in * cost).trimmed());
        qrLocation->SetCaption(Qry->FieldByName(QStringLiteral("Location"))->AsString());
        // Used twice: it keeps purchases from being marked "Adj" and it helps to choose the
        // transaction type's name. The mark is set anew for each row because all rows share one
        // label.
        const bool purchase = Qry->FieldByName(QStringLiteral("IsPurchase"))->AsBoolean();
        // Inventory rows that are no purchases are adjustments (not marked for the Halden company).
        lblAdj->Enabled = !ProgramFlags.HaldenCompanyFlag && !purchase &&
                          Qry->FieldByName(QStringLiteral("TableType"))->AsString() == QLatin1String("Z");
        TField* made = Qry->FieldByName(QStringLiteral("ManufactureDate"));
        // A manufacture date up to and including 1 January 1990 counts as not given and prints
        // blank, as a null one does.
        qrManufacture->SetCaption(!made->IsNull() && made->AsDateTime() > EncodeDate(1990, 1, 1) ? DateText(made) : QString());
        qrTransactionType->SetCaption(GetTransactionTypeName(Qry->FieldByName(QStringLiteral("TransactionType"))->AsString(), purchase));
    };
    ftItem = AddColumnCell(PdkFooter, "ftItem", 10, 78);
    ftQtyIn = AddColumnCell(PdkFooter, "ftQtyIn", 88, 90, true);
    ftQtyOut = AddColumnCell(PdkFooter, "ftQtyOut", 182, 90, true);
    ftBalance = AddColumnCell(PdkFooter, "ftBalance", 276, 90, true);
    ftCost = AddColumnCell(PdkFooter, "ftCost", 752, 80, true);
    PdkFooter->Height = 18;
    PdkFooter->Frame.DrawTop = true;
    PdkFooter->BeforePrint = [this](TQRBand*, bool&) {
        ftItem->SetCaption(Qry->FieldByName(QStringLiteral("Consumable"))->AsString());
        ftQtyIn->SetCaption(FormatFloat(ReportQuantityMask, FIn).trimmed());
        ftQtyOut->SetCaption(FormatFloat(ReportQuantityMask, FOut).trimmed());
        // The net movement of the listed rows, with no opening stock added: 4 in and 10 out print
        // as -6.00.
        ftBalance->SetCaption(FormatFloat(ReportQuantityMask, FIn - FOut).trimmed());
        ftCost->SetCaption(FormatFloat(QStringLiteral("#########.00; ; "), FCost).trimmed());
    };
    lblTotals = Summary->AddLabel(QStringLiteral("lblTotals"), QStringLiteral("Report Totals :"), 10);
    smCost = AddColumnCell(Summary, "smCost", 752, 80, true);
    Summary->BeforePrint = [this](TQRBand*, bool&) { smCost->SetCaption(FormatFloat(QStringLiteral("#########.00; ; "), FTotalCost).trimmed()); };
    // Clears the report total as well, so that running the same form again does not add to the
    // figures of the run before.
    QR.BeforePrint = [this](TQuickRep*, bool&) { FIn = FOut = FCost = FTotalCost = 0; };
    // The item's name heads its lines and its totals, and the report totals print their own caption,
    // where the listing's "Paddock :" and "Totals :" stand.
    for (TQRLabel* l : {QRLabel21, QRLabel22, Total})
        l->Enabled = false;
    // The braced list needs one common element type, so the bands of a derived class are cast to
    // TQRBand*.
    for (TQRBand* b : {static_cast<TQRBand*>(ProjectHeader), ProjectFooter, static_cast<TQRBand*>(QRGroup2), Footer}) {
        b->Enabled = false;
        b->Height = 0;
    }
    DisableBusinessUnitGrouping();
    DoCreate();
}

// Parts are only switched off here, never on again, so a form should be prepared once.
// PrintInventoryTransactions builds a new one for each call.
void Tqrep_inventory::Prepare(const QString& sql, const QString& title, bool fullDetail, bool showCosts, bool purchasesOnly, const QStringList& items)
{
    // Filled before the query opens because the row filter looks items up here; duplicates in the
    // list collapse.
    FItems = QSet<QString>(items.begin(), items.end());
    FPurchasesOnly = purchasesOnly;
    FFullDetail = fullDetail;
    QRTitle->SetCaption(title);
    QR.ReportTitle = title;
    // The group and detail bands shrink to height 0 but stay enabled, as their handlers zero and
    // build the sums that the footer prints.
    if (!fullDetail) {
        // Each item prints as its footer line.
        PdkGroup->Height = 0;
        dbtGroupItem->Enabled = false;
        Details->Height = 0;
        for (TQRLabel* l : {lblDate, lblExpiry, lblManufacture, lblTransactionType})
            l->Enabled = false;
    }
    if (purchasesOnly)
        for (TQRLabel* l : {lblQtyOut, lblBalance, dbtQuantityOut, ftQtyOut, ftBalance})
            l->Enabled = false;
    // The summary band goes as a whole, because the cost total and its caption are all it holds.
    if (!showCosts) {
        for (TQRLabel* l : {lblCost, lblTotalCost, qrCost, qrTotalCost, ftCost, lblTotals, smCost})
            l->Enabled = false;
        Summary->Enabled = false;
    }
    // The SQL must return every field that the filter and the handlers read, and keep the rows of
    // one Consumable together: a change of that value starts a new group with sums from 0.
    Qry->SetSQLText(sql);
    Qry->SetFiltered(true);
    OpenDataset(Qry, ooReRaise);
}

void PrintInventoryTransactions(const QString& sql, const QString& title, bool fullDetail, bool showCosts, bool purchasesOnly,
                                const QStringList& items)
{
    PushBusyCursor();
    Tqrep_inventory form;
    // Declared after the form, so it runs before the form is destroyed, also when Prepare throws.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form.Qry->Close();
    });
    form.Prepare(sql, title, fullDetail, showCosts, purchasesOnly, items);
    // The wait is over once the rows are open, so the busy cursor ends before the preview appears.
    ResetBusyCursor();
    form.QR.Preview();
}
