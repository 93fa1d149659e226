// The stock-on-hand report.

#include "Inventory/qrep_soh.h"

#include "Inventory/InvReportParts.h"
#include "Inventory/Inv_Globals.h"
#include "Inventory/StockOnHand.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

namespace {


// Prints the stock on hand of chosen items at a date, with totals per item, per type or location,
// and for the report. PrintStockOnHandReport builds the form and its handlers, Prepare turns the
// options into layout, sort order and fill flags, has InvSOH filled and opens Qry on it, and
// Preview runs the report. Each detail row adds to the item, group and report sums; the footers
// print the item and group sums and then zero them. The filter and handlers read FOptions, FItems
// and FLocations, so these must be set before the query opens.
QString Money(double value)
{
    // The currency string stands before any minus sign: with "$", 1234.5 becomes "$1,234.50" and
    // -5 becomes "$-5.00" under settings that use comma and point.
    return FormatSettings.CurrencyString + FormatFloat(QStringLiteral("###,###,###,##0.00"), value);
}

} // namespace

double SOHReportPrice(double price)
{
    return RoundToDecimals(price, 4);
}

// Expects a price already rounded by SOHReportPrice, so that value and price agree on paper:
// 1.23456 is held as 1.2346, and 1000 units give 1234.6 instead of 1234.56.
double SOHReportValue(double price, double stock)
{
    return RoundToDecimals(price * stock, 4);
}

Tqrep_soh::Tqrep_soh(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("qrep_soh"))
{
    SetCaption(QStringLiteral("Stock on hand report"));
    // This database holds the InvSOH table, which Prepare has filled just before the query opens.
    Qry->SetDatabaseName(TavWorkDBName);
    Qry->SetRequestLive(false);
    Qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { QryFilterRecord(d, accept); });
    AddColumnHeading(ColHead, "lblItem", QStringLiteral("Item"), 10);
    AddColumnHeading(ColHead, "lblSOH", QStringLiteral("Stock on Hand"), 215, true)->Left = 215;
    lblBatch = AddColumnHeading(ColHead, "lblBatch", QStringLiteral("Batch Number"), 370);
    lblPrice = AddColumnHeading(ColHead, "lblPrice", QStringLiteral("Last Purchase Price"), 470);
    // Over the right of its column: "Last Purchase Price" takes the room left of it.
    lblValue = AddColumnHeading(ColHead, "lblValue", QStringLiteral("Value"), 610);
    AddColumnHeading(ColHead, "lblItemNo", QStringLiteral("Item Code"), 660);

    // The group: a consumable type or a storage location.
    dbtGroup = QRGroup2->AddLabel(QStringLiteral("dbtGroup"), QString(), 0);
    QRGroup2->BeforePrint = [this](TQRBand*, bool&) { dbtGroup->SetCaption(GroupText()); };
    // An item's lines, then its totals.
    PdkGroup->Expression = QStringLiteral("Qry.ConID");
    // The item group serves only as a break on ConID that brings up the item footer. It prints
    // nothing itself, so its height is 0.
    PdkGroup->Height = 0;
    qrItem = AddColumnCell(Details, "qrItem", 10, 200);
    qrSOH = AddColumnCell(Details, "qrSOH", 215, 80, true);
    lblUnits = AddColumnCell(Details, "lblUnits", 300, 65);
    qrBatch = AddColumnCell(Details, "qrBatch", 370, 95);
    qrPrice = AddColumnCell(Details, "qrPrice", 470, 90, true);
    qrValue = AddColumnCell(Details, "qrValue", 565, 90, true);
    qrItemNo = AddColumnCell(Details, "qrItemNo", 660, 80);
    Details->Height = 17;
    Details->BeforePrint = [this](TQRBand*, bool& printBand) {
        const double stock = Qry->FieldByName(QStringLiteral("SOH"))->AsFloat();
        // With this flag set, the Cost field supplies the price in place of the last purchase
        // price, and all values and totals follow from it.
        const double raw = ProgramFlags.HaldenCompanyFlag ? Qry->FieldByName(QStringLiteral("Cost"))->AsFloat()
                                                          : Qry->FieldByName(QStringLiteral("LastPurchasePrice"))->AsFloat();
        const double price = SOHReportPrice(raw);
        const double value = SOHReportValue(price, stock);
        // One row feeds all levels at once. Two batches of 5 and 3 at 2.00 add 10.00 and 6.00,
        // giving an item quantity of 8 and a value of 16.00 at item, group and report level.
        FItemQty += stock;
        FItemValue += value;
        FGroupValue += value;
        FTotalValue += value;
        qrItem->SetCaption(Qry->FieldByName(QStringLiteral("Consumable"))->AsString());
        qrSOH->SetCaption(FormatFloat(QStringLiteral("########0.000"), stock));
        const bool finished = Qry->FieldByName(QStringLiteral("Finished"))->AsBoolean();
        lblUnits->SetCaption(Qry->FieldByName(QStringLiteral("Unit"))->AsString() + (finished ? QStringLiteral(" *") : QString()));
        // Once set, the mark stays until the page footer has used it. Summary reports never set
        // it, because the line that carries the "*" is not printed there.
        FMarkedOnPage = FMarkedOnPage || (finished && !(FOptions & sohrSummary));
        qrBatch->SetCaption(Qry->FieldByName(QStringLiteral("BatchNo"))->AsString());
        qrPrice->SetCaption(Money(price));
        qrValue->SetCaption(Money(value));
        qrItemNo->SetCaption(Qry->FieldByName(QStringLiteral("ItemNo"))->AsString());
        // Comes after the sums, so a summary report still has its totals although no detail line
        // prints.
        if (FOptions & sohrSummary)
            printBand = false;
    };
    ftItem = AddColumnCell(PdkFooter, "ftItem", 10, 200);
    ftQuantity = AddColumnCell(PdkFooter, "ftQuantity", 215, 80, true);
    ftUnit = AddColumnCell(PdkFooter, "ftUnit", 300, 65);
    ftValue = AddColumnCell(PdkFooter, "ftValue", 565, 90, true);
    ftItemNo = AddColumnCell(PdkFooter, "ftItemNo", 660, 80);
    PdkFooter->Height = 18;
    PdkFooter->BeforePrint = [this](TQRBand*, bool&) {
        ftItem->SetCaption(Qry->FieldByName(QStringLiteral("Consumable"))->AsString());
        ftItemNo->SetCaption(Qry->FieldByName(QStringLiteral("ItemNo"))->AsString());
        ftUnit->SetCaption(Qry->FieldByName(QStringLiteral("Unit"))->AsString());
        // Drops trailing zeros, unlike the detail lines: 12.5 prints as "12.5" here and as
        // "12.500" above.
        ftQuantity->SetCaption(FormatFloat(QStringLiteral("#########0.###"), FItemQty));
        ftValue->SetCaption(Money(FItemValue));
        // Zeroed after printing, not in a group header, so the next item's first detail row starts
        // from 0.
        FItemQty = FItemValue = 0;
    };
    ftGroup = AddColumnCell(Footer, "ftGroup", 10, 300);
    ftGroupValue = AddColumnCell(Footer, "ftGroupValue", 565, 90, true);
    Footer->Height = 18;
    Footer->BeforePrint = [this](TQRBand*, bool&) {
        ftGroup->SetCaption(GroupText());
        ftGroupValue->SetCaption(Money(FGroupValue));
        // The group sum is likewise cleared only once its footer has shown it; FTotalValue runs on
        // to the summary.
        FGroupValue = 0;
    };
    Summary->AddLabel(QStringLiteral("lblTotals"), QStringLiteral("Report Totals :"), 10);
    ftTotalValue = AddColumnCell(Summary, "ftTotalValue", 565, 90, true);
    Summary->BeforePrint = [this](TQRBand*, bool&) { ftTotalValue->SetCaption(Money(FTotalValue)); };
    // Beside the printing date that the page footer starts with: the footnote of the "*", on a page
    // that prints one.
    lblNote = PageFooter->AddLabel(QStringLiteral("lblNote"), QString(), 200, 2);
    // The handler that the page footer already has is copied into the new one before it is
    // replaced, and runs first, so its own work is kept.
    PageFooter->BeforePrint = [this, before = PageFooter->BeforePrint](TQRBand* band, bool& print) {
        if (before)
            before(band, print);
        lblNote->SetCaption(FMarkedOnPage ? FNoteText : QString());
        // Cleared after the note is set, so the next page shows the footnote only if it prints a
        // marked line itself.
        FMarkedOnPage = false;
    };
    // A new run must not inherit sums or a page mark left over from an earlier run of the same
    // form.
    QR.BeforePrint = [this](TQuickRep*, bool&) {
        FItemQty = FItemValue = FGroupValue = FTotalValue = 0;
        FMarkedOnPage = false;
    };
    for (TQRBand* b : {static_cast<TQRBand*>(ProjectHeader), ProjectFooter}) {
        b->Enabled = false;
        b->Height = 0;
    }
    // The item, group and report totals print their own captions where the listing's "Totals :" stand.
    for (TQRLabel* l : {QRLabel21, QRLabel23, Total})
        l->Enabled = false;
    DisableBusinessUnitGrouping();
    DoCreate();
}

// Used by the group's header and its footer, so both show the same words. Location is tested
// first, as in Prepare, so it wins if both grouping bits are set.
QString Tqrep_soh::GroupText() const
{
    if (FOptions & sohrByLocation) {
        const QString location = Qry->FieldByName(QStringLiteral("Location"))->AsString().trimmed();
        return location.isEmpty() ? UnspecifiedText : location;
    }
    return GetConsumableTypeName(Qry->FieldByName(QStringLiteral("Type"))->AsInteger());
}

// A blank location is turned into UnspecifiedText exactly as GroupText does it, so stock without a
// location passes only if that text is among the chosen names. Grouped by type, the location is
// not tested here.
void Tqrep_soh::QryFilterRecord(TDataSet* dataSet, bool& accept)
{
    accept = FItems.contains(dataSet->FieldByName(QStringLiteral("ConID"))->AsString());
    if (accept && (FOptions & sohrByLocation)) {
        QString location = dataSet->FieldByName(QStringLiteral("Location"))->AsString().trimmed();
        if (location.isEmpty())
            location = UnspecifiedText;
        accept = FLocations.contains(location);
    }
}

// The options are added bits: 2 + 16 + 128 = 146 asks for batches, costs and grouping by location,
// and leaves zero stock in since bit 8 is not set.
void Tqrep_soh::Prepare(int options, const QStringList& items, const QList<QPair<QString, int>>& locations, TDateTime reportDate)
{
    // Stored first, because the row filter and the print handlers read the options from this field
    // and not from the argument.
    FOptions = options;
    FItems = QSet<QString>(items.begin(), items.end());
    FLocations.clear();
    for (const auto& [name, id] : locations)
        FLocations.insert(name);
    const bool byBatch = options & sohrByBatch;
    QString caption = byBatch ? QStringLiteral("Stock on Hand Report by Batch Number") : QStringLiteral("Stock on Hand Report");
    // Without batches the batch column stays empty: the item's column keeps its width (it lies left of
    // the stock column, so taking the batch column's room would print the name over the stock).
    lblBatch->Enabled = qrBatch->Enabled = byBatch;
    FNoteText = byBatch ? QStringLiteral("* ") + QStringLiteral("One or more Batch Numbers for this Item has been marked as Totally Consumed")
                        : QStringLiteral("* This Item has been marked as Totally Consumed");
    // The order must begin with the field that QRGroup2 breaks on, and then bring each item's rows
    // together for the break on ConID. Otherwise one group or item would print in several pieces.
    QString order;
    if (options & sohrByLocation) {
        caption += QStringLiteral(" - ") + QStringLiteral("Grouped by Location");
        order = QStringLiteral("Location, Type, Consumable, BatchNo, TheDate");
        QRGroup2->Expression = QStringLiteral("Qry.Location");
    } else if (options & sohrByType) {
        caption += QStringLiteral(" - ") + QStringLiteral("Grouped by Item Type");
        order = QStringLiteral("Type, Consumable, BatchNo, TheDate");
        QRGroup2->Expression = QStringLiteral("Qry.Type");
    } else {
        // Raised before InvSOH is filled or the query opened.
        throw Exception(QStringLiteral("Unknown Group By Report Option Type."));
    }
    // The line above an item's total parts it from its detail lines, so it is dropped when those
    // are not printed.
    if (options & sohrSummary) {
        Details->Height = 0;
        PdkFooter->Frame.DrawTop = false;
    } else {
        PdkFooter->Frame.DrawTop = true;
    }
    const bool costs = options & sohrShowCosts;
    for (TQRLabel* l : {lblPrice, lblValue, qrPrice, qrValue, ftValue, ftGroupValue, ftTotalValue})
        l->Enabled = costs;
    // Apart from the group's name, this footer shows only its value, so it disappears with the
    // costs.
    Footer->Enabled = costs;
    SetCaption(caption);
    QRTitle->SetCaption(QStringLiteral("%1 as at %2").arg(caption, DateToStr(reportDate)));
    QR.ReportTitle = QRTitle->Caption;
    // The locations are used in two forms: their ids go to the filling of the table, their names
    // to the row filter.
    QStringList locationKeys;
    for (const auto& [name, id] : locations)
        locationKeys << QString::number(id);
    // The fill routine has its own flags, so the report's bits are translated one by one and not
    // passed on. Zero stock is left out at this stage, not by the row filter.
    int fill = 0;
    if (byBatch)
        fill |= sohByBatch;
    if (options & sohrByLocation)
        fill |= sohByLocation;
    if (options & sohrHideZero)
        fill |= sohOmitZero;
    // Must run before the query opens, since that reads the filled table. A day counts as 1.0, so
    // adding 0.999999 to midnight gives about 23:59:59.9 and takes in the whole report date.
    FillStockOnHandTable(fill, items.join(QLatin1Char(',')), locationKeys.join(QLatin1Char(',')), DateOf(reportDate) + 0.999999);
    Qry->SetSQLText(QStringLiteral("SELECT * FROM InvSOH ORDER BY ") + order);
    Qry->SetFiltered(true);
    OpenDataset(Qry, ooReRaise);
}

void PrintStockOnHandReport(int options, const QStringList& items, const QList<QPair<QString, int>>& locations, TDateTime reportDate)
{
    PushBusyCursor();
    Tqrep_soh form;
    // Closes the query and resets the cursor on every way out, including the exception for a
    // missing grouping.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form.Qry->Close();
    });
    form.Prepare(options, items, locations, reportDate);
    ResetBusyCursor();
    form.QR.Preview();
}
