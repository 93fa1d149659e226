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

const QString QuantityMask = QStringLiteral("#########.00;-#########.00; ");

QString DateText(TField* f)
{
    return f->IsNull() ? QString() : DateToStr(f->AsDateTime());
}

} // namespace

QString InventoryListingQuantity(double quantity, const QString& unit)
{
    const QString text = FormatFloat(QuantityMask, quantity);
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
        accept = d->FieldByName(QStringLiteral("TheDate"))->AsDateTime() > EncodeDate(1997, 11, 1) &&
                 FItems.contains(d->FieldByName(QStringLiteral("ConID"))->AsString());
    });
    lblDate = AddColumnHeading(ColHead, "lblDate", QStringLiteral("Date"), 10);
    AddColumnHeading(ColHead, "lblQtyIn", QStringLiteral("Quantity In"), 90, true);
    lblQtyOut = AddColumnHeading(ColHead, "lblQtyOut", QStringLiteral("Quantity Out"), 200, true);
    lblBalance = AddColumnHeading(ColHead, "lblBalance", QStringLiteral("Balance"), 310, true);
    AddColumnHeading(ColHead, "lblBatch", QStringLiteral("Batch Number"), 420);
    lblExpiry = AddColumnHeading(ColHead, "lblExpiry", QStringLiteral("Expiry Date"), 520);
    lblCost = AddColumnHeading(ColHead, "lblCost", QStringLiteral("Cost/Unit"), 600, true);
    lblManufacture = AddColumnHeading(ColHead, "lblManufacture", QStringLiteral("Manufacture Date"), 710);
    lblTotalCost = AddColumnHeading(ColHead, "lblTotalCost", QStringLiteral("Total Cost"), 810, true);
    AddColumnHeading(ColHead, "lblLocation", QStringLiteral("Location"), 900);
    lblTransactionType = AddColumnHeading(ColHead, "lblTransactionType", QStringLiteral("Transaction Type"), 1000);

    // Each item: its name above its movements, its totals below.
    PdkGroup->Expression = QStringLiteral("Qry.Consumable");
    dbtGroupItem = PdkGroup->AddLabel(QStringLiteral("dbtGroupItem"), QString(), 10);
    PdkGroup->BeforePrint = [this](TQRBand*, bool&) {
        dbtGroupItem->SetCaption(Qry->FieldByName(QStringLiteral("Consumable"))->AsString());
        FIn = FOut = FCost = 0;
    };
    qrDate = AddColumnCell(Details, "qrDate", 10, 78);
    dbtQuantityIn = AddColumnCell(Details, "dbtQuantityIn", 90, 106, true);
    dbtQuantityOut = AddColumnCell(Details, "dbtQuantityOut", 200, 106, true);
    qrBatch = AddColumnCell(Details, "qrBatch", 420, 96);
    qrExpiry = AddColumnCell(Details, "qrExpiry", 520, 78);
    qrCost = AddColumnCell(Details, "qrCost", 600, 80, true);
    lblAdj = AddColumnCell(Details, "lblAdj", 684, 24);
    lblAdj->SetCaption(QStringLiteral("Adj"));
    lblAdj->Font().Color = clGreen;
    qrManufacture = AddColumnCell(Details, "qrManufacture", 710, 96);
    qrTotalCost = AddColumnCell(Details, "qrTotalCost", 810, 86, true);
    qrLocation = AddColumnCell(Details, "qrLocation", 900, 96);
    qrTransactionType = AddColumnCell(Details, "qrTransactionType", 1000, 110);
    Details->Height = 17;
    Details->BeforePrint = [this](TQRBand*, bool& printBand) {
        printBand = FFullDetail;
        const double in = Qry->FieldByName(QStringLiteral("QuantityIn"))->AsFloat();
        const double out = Qry->FieldByName(QStringLiteral("QuantityOut"))->AsFloat();
        const double cost = Qry->FieldByName(QStringLiteral("LastCost"))->AsFloat();
        FIn += in;
        FOut += out;
        FCost += in * cost;
        FTotalCost += in * cost;
        const QString unit = Qry->FieldByName(QStringLiteral("PU"))->AsString();
        qrDate->SetCaption(DateText(Qry->FieldByName(QStringLiteral("TheDate"))));
        dbtQuantityIn->SetCaption(InventoryListingQuantity(in, unit));
        dbtQuantityOut->SetCaption(InventoryListingQuantity(out, unit));
        qrBatch->SetCaption(Qry->FieldByName(QStringLiteral("BatchNo"))->AsString());
        qrExpiry->SetCaption(DateText(Qry->FieldByName(QStringLiteral("ExpireDate"))));
        qrCost->SetCaption(FormatFloat(QStringLiteral("#########.00; ; "), cost).trimmed());
        qrTotalCost->SetCaption(FormatFloat(QStringLiteral("#########.00; ; "), in * cost).trimmed());
        qrLocation->SetCaption(Qry->FieldByName(QStringLiteral("Location"))->AsString());
        const bool purchase = Qry->FieldByName(QStringLiteral("IsPurchase"))->AsBoolean();
        // Inventory rows that are no purchases are adjustments (not marked for the Halden company).
        lblAdj->Enabled = !ProgramFlags.HaldenCompanyFlag && !purchase &&
                          Qry->FieldByName(QStringLiteral("TableType"))->AsString() == QLatin1String("Z");
        TField* made = Qry->FieldByName(QStringLiteral("ManufactureDate"));
        qrManufacture->SetCaption(!made->IsNull() && made->AsDateTime() > EncodeDate(1990, 1, 1) ? DateText(made) : QString());
        qrTransactionType->SetCaption(GetTransactionTypeName(Qry->FieldByName(QStringLiteral("TransactionType"))->AsString(), purchase));
    };
    ftItem = AddColumnCell(PdkFooter, "ftItem", 10, 78);
    ftQtyIn = AddColumnCell(PdkFooter, "ftQtyIn", 90, 106, true);
    ftQtyOut = AddColumnCell(PdkFooter, "ftQtyOut", 200, 106, true);
    ftBalance = AddColumnCell(PdkFooter, "ftBalance", 310, 106, true);
    ftCost = AddColumnCell(PdkFooter, "ftCost", 810, 86, true);
    PdkFooter->Height = 18;
    PdkFooter->Frame.DrawTop = true;
    PdkFooter->BeforePrint = [this](TQRBand*, bool&) {
        ftItem->AutoSize = true;
        ftItem->SetCaption(Qry->FieldByName(QStringLiteral("Consumable"))->AsString());
        ftQtyIn->SetCaption(FormatFloat(QuantityMask, FIn).trimmed());
        ftQtyOut->SetCaption(FormatFloat(QuantityMask, FOut).trimmed());
        ftBalance->SetCaption(FormatFloat(QuantityMask, FIn - FOut).trimmed());
        ftCost->SetCaption(FormatFloat(QStringLiteral("#########.00; ; "), FCost).trimmed());
    };
    lblTotals = Summary->AddLabel(QStringLiteral("lblTotals"), QStringLiteral("Report Totals :"), 10);
    smCost = AddColumnCell(Summary, "smCost", 810, 86, true);
    Summary->BeforePrint = [this](TQRBand*, bool&) { smCost->SetCaption(FormatFloat(QStringLiteral("#########.00; ; "), FTotalCost).trimmed()); };
    QR.BeforePrint = [this](TQuickRep*, bool&) { FIn = FOut = FCost = FTotalCost = 0; };
    for (TQRBand* b : {static_cast<TQRBand*>(ProjectHeader), ProjectFooter, static_cast<TQRBand*>(QRGroup2), Footer}) {
        b->Enabled = false;
        b->Height = 0;
    }
    DisableBusinessUnitGrouping();
    DoCreate();
}

void Tqrep_inventory::Prepare(const QString& sql, const QString& title, bool fullDetail, bool showCosts, bool purchasesOnly, const QStringList& items)
{
    FItems = QSet<QString>(items.begin(), items.end());
    FPurchasesOnly = purchasesOnly;
    FFullDetail = fullDetail;
    QRTitle->SetCaption(title);
    QR.ReportTitle = title;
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
    if (!showCosts) {
        for (TQRLabel* l : {lblCost, lblTotalCost, qrCost, qrTotalCost, ftCost, lblTotals, smCost})
            l->Enabled = false;
        Summary->Enabled = false;
    }
    Qry->SetSQLText(sql);
    Qry->SetFiltered(true);
    OpenDataset(Qry, ooReRaise);
}

void PrintInventoryTransactions(const QString& sql, const QString& title, bool fullDetail, bool showCosts, bool purchasesOnly,
                                const QStringList& items)
{
    PushBusyCursor();
    Tqrep_inventory form;
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form.Qry->Close();
    });
    form.Prepare(sql, title, fullDetail, showCosts, purchasesOnly, items);
    ResetBusyCursor();
    form.QR.Preview();
}
