// The stock-take listing.

#include "Inventory/qrep_stocktake.h"

#include "Inventory/InvReportParts.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

namespace {

// Prints one stock take of the current client: calculated against observed stock for each item,
// with the variance in quantity, percent and value. PrintStockTakeReport builds the form, Prepare
// opens a query for the moment of the stock take, and Preview runs the report. The group header
// clears FGroupValue, each detail row adds its value variance to FGroupValue and FTotalValue, and
// the footer and summary print them. Small functions outside the class turn codes into words and
// work out the percentage.
const QString DateFormat = QStringLiteral("dddd, d mmmm yyyy h:nn am/pm");

// A quantity of the listing followed by its unit, blank without a figure.
QString QuantityWithUnit(TField* f, const QString& unit)
{
    // Null means that no figure was recorded, so the cell stays blank and shows no unit either.
    if (f->IsNull())
        return QString();
    // One decimal is shown: 12.34 with unit "kg" prints as "12.3 kg". An item without a unit
    // prints the bare figure, with no trailing blank.
    return FormatFloat(QStringLiteral("#0.0;-#0.0; "), f->AsFloat()) + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
}

} // namespace

QString StockTakeDecisionWords(const QString& decision)
{
    // Blanks and case do not matter, so " a " is read as "A".
    const QString d = decision.trimmed().toUpper();
    if (d == QLatin1String("A"))
        return QStringLiteral("Adjustment");
    if (d == QLatin1String("W"))
        return QStringLiteral("Write Off");
    if (d == QLatin1String("S"))
        return QStringLiteral("Stock Take");
    if (d == QLatin1String("I"))
        return QStringLiteral("Ignore");
    // Also the answer for an empty code, so a line without a decision reads as in progress, as
    // does one with an unlisted letter.
    return QStringLiteral("<In Progress>");
}

// Any number other than 1 and 2 falls through to "Sundry", 0 and negative numbers included.
QString StockTakeTypeWord(int type)
{
    // "Fertliser" is the listing's own spelling.
    return type == 2 ? QStringLiteral("Chemical") : type == 1 ? QStringLiteral("Fertliser") : QStringLiteral("Sundry");
}

// The variance as a share of the calculated stock: 80 calculated and 60 observed give -20 * 1.25 =
// -25. With 0 calculated there is nothing to divide by, so the result is 0 even if stock was
// found.
double StockTakeListingPercent(double calculated, double observed)
{
    return calculated == 0 ? 0.0 : (observed - calculated) * (100 / calculated);
}

Tqrep_stocktake::Tqrep_stocktake(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("qrep_stocktake"))
{
    SetCaption(QStringLiteral("Inventory Stock Take Report"));
    QR.Page.Orientation = poLandscape;
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    Qry->SetRequestLive(false);
    AddColumnHeading(ColHead, "lblType", QString(), 10);
    AddColumnHeading(ColHead, "lblItem", QStringLiteral("Item"), 80);
    AddColumnHeading(ColHead, "lblItemCode", QStringLiteral("Item Code"), 260);
    // The figures' headings stand over their columns, right-aligned, and wrap when wider than them.
    const struct {
        const char* name;
        const char* caption;
        double left, width;
    } figureHeads[] = {{"lblCalculated", "Calculated SOH", 340, 96},
                       {"lblObserved", "Observed SOH", 440, 96},
                       {"lblQtyVariance", "Quantity Variance", 540, 96},
                       {"lblPercentVariance", "Percentage Variance", 640, 106},
                       {"lblValueVariance", "Value Variance", 750, 86}};
    // The left and width of each heading repeat those of its detail cell, such as 340 and 96 for
    // the calculated stock, so change both together.
    for (const auto& h : figureHeads) {
        // Built as a cell, not with AddColumnHeading as the other headings are, because wrapping
        // needs a fixed width.
        TQRLabel* head = AddColumnCell(ColHead, h.name, h.left, h.width, true);
        head->WordWrap = true;
        head->AutoStretch = true;
        head->SetCaption(QString::fromLatin1(h.caption));
    }
    AddColumnHeading(ColHead, "lblReason", QStringLiteral("Variance Reason"), 840);
    AddColumnHeading(ColHead, "lblAction", QStringLiteral("Action Taken"), 1000);

    // One stock take a group: its date and when it was submitted.
    QRGroup2->Expression = QStringLiteral("Qry.TheDate");
    lblStockTake = QRGroup2->AddLabel(QStringLiteral("lblStockTake"), QString(), 10);
    lblSubmitted = QRGroup2->AddLabel(QStringLiteral("lblSubmitted"), QString(), 420);
    // Runs ahead of the group's detail rows, so FGroupValue starts at 0 for them. FTotalValue is
    // not touched here.
    QRGroup2->BeforePrint = [this](TQRBand*, bool&) {
        lblStockTake->SetCaption(QStringLiteral("Stock Take: ") + FormatDateTime(DateFormat, Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
        TField* submitted = Qry->FieldByName(QStringLiteral("SubmitDate"));
        lblSubmitted->SetCaption(QStringLiteral("Submitted On:") + QLatin1Char(' ') +
                                 (submitted->IsNull() ? QStringLiteral("Not Submitted") : FormatDateTime(DateFormat, submitted->AsDateTime())));
        FGroupValue = 0;
    };
    // There is no grouping by item in this report: each row is one item's line, so the item group
    // has no expression, and its footer is switched off further down.
    PdkGroup->Expression = QString();
    PdkGroup->Enabled = false;
    PdkGroup->Height = 0;
    qrType = AddColumnCell(Details, "qrType", 10, 68);
    qrItem = AddColumnCell(Details, "qrItem", 80, 178);
    qrItemCode = AddColumnCell(Details, "qrItemCode", 260, 78);
    qrCalculated = AddColumnCell(Details, "qrCalculated", 340, 96, true);
    qrObserved = AddColumnCell(Details, "qrObserved", 440, 96, true);
    qrQtyVariance = AddColumnCell(Details, "qrQtyVariance", 540, 96, true);
    qrPercentVariance = AddColumnCell(Details, "qrPercentVariance", 640, 106, true);
    qrValueVariance = AddColumnCell(Details, "qrValueVariance", 750, 86, true);
    qrReason = AddColumnCell(Details, "qrReason", 840, 158);
    qrAction = AddColumnCell(Details, "qrAction", 1000, 100);
    Details->Height = 17;
    // For 80 calculated, 60 observed and a cost of 2.50, the row shows a quantity variance of
    // -20.0, a percentage of -25.0 and a value of -50.00. A minus means that less was found than
    // calculated.
    Details->BeforePrint = [this](TQRBand*, bool&) {
        const QString unit = Qry->FieldByName(QStringLiteral("Unit"))->AsString().trimmed();
        TField* calculated = Qry->FieldByName(QStringLiteral("CalculatedSOH"));
        TField* observed = Qry->FieldByName(QStringLiteral("ObservedSOH"));
        const double difference = observed->AsFloat() - calculated->AsFloat();
        const double value = difference * Qry->FieldByName(QStringLiteral("Cost"))->AsFloat();
        // The sums take the unrounded value, so a total can differ by a cent from the printed
        // lines: two rows of 0.004 each print 0.00 but add up to .01.
        FGroupValue += value;
        FTotalValue += value;
        qrType->SetCaption(StockTakeTypeWord(Qry->FieldByName(QStringLiteral("Type"))->AsInteger()));
        qrItem->SetCaption(Qry->FieldByName(QStringLiteral("Consumable"))->AsString());
        qrItemCode->SetCaption(Qry->FieldByName(QStringLiteral("ACCode"))->AsString());
        qrCalculated->SetCaption(QuantityWithUnit(calculated, unit));
        qrObserved->SetCaption(QuantityWithUnit(observed, unit));
        // The third part of the mask prints a zero variance as 0.0, so a line that matches still
        // shows a figure.
        qrQtyVariance->SetCaption(FormatFloat(QStringLiteral("#0.0;-#0.0;#0.0"), difference));
        qrPercentVariance->SetCaption(FormatFloat(QStringLiteral("#0.0;-#0.0;#0.0"), StockTakeListingPercent(calculated->AsFloat(), observed->AsFloat())));
        qrValueVariance->SetCaption(FormatFloat(QStringLiteral("#0.00;-#0.00;#0.00"), value));
        qrReason->SetCaption(Qry->FieldByName(QStringLiteral("Reason"))->AsString());
        qrAction->SetCaption(StockTakeDecisionWords(Qry->FieldByName(QStringLiteral("TransactionType"))->AsString()));
    };
    ftDate = AddColumnCell(Footer, "ftDate", 10, 400);
    ftValue = AddColumnCell(Footer, "ftValue", 750, 86, true);
    Footer->Height = 18;
    Footer->Frame.DrawTop = true;
    Footer->BeforePrint = [this](TQRBand*, bool&) {
        ftDate->SetCaption(FormatDateTime(DateFormat, Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
        // Surplus and shortage offset each other: rows of 30.00 and -50.00 give a group total of
        // -20.00. The mask has no leading zero, so half a unit of currency prints as ".50".
        ftValue->SetCaption(FormatFloat(QStringLiteral("########.00"), FGroupValue));
    };
    Summary->AddLabel(QStringLiteral("lblTotals"), QStringLiteral("Report Totals :"), 10);
    ftTotal = AddColumnCell(Summary, "ftTotal", 750, 86, true);
    Summary->BeforePrint = [this](TQRBand*, bool&) { ftTotal->SetCaption(FormatFloat(QStringLiteral("########.00"), FTotalValue)); };
    // The report total has no group header to clear it, so it is set to 0 here at the start of
    // each run.
    QR.BeforePrint = [this](TQuickRep*, bool&) { FGroupValue = FTotalValue = 0; };
    // The item footer is switched off along with the project bands, since each item has just the
    // one line.
    for (TQRBand* b : {static_cast<TQRBand*>(ProjectHeader), ProjectFooter, PdkFooter}) {
        b->Enabled = false;
        b->Height = 0;
    }
    // The date's and the report's totals print their own captions where the listing's "Totals :" stand.
    for (TQRLabel* l : {QRLabel23, Total})
        l->Enabled = false;
    DisableBusinessUnitGrouping();
    DoCreate();
}

// Units and ClientBudget are left-joined, so an item without a purchase unit is still listed, with
// an empty unit. Consumables is inner-joined, so a stock-take line whose ConID has no match there
// does not appear.
void Tqrep_stocktake::Prepare(TDateTime stockTakeDate, const QString& sortFields)
{
    QRTitle->SetCaption(Caption());
    QR.ReportTitle = Caption();
    // Blank sort fields fall back to type and then name. The date need not be in the order
    // although the rows are grouped by it, as the query lets in a span of only one second.
    const QString order = sortFields.trimmed().isEmpty() ? QStringLiteral("Type, Consumable") : sortFields;
    // The stock take of exactly that moment: within half a second, as the engines keep a moment to
    // different fractions of a second.
    Qry->SetSQLText(QStringLiteral("SELECT ClientBudget.ChildName AS BusinessUnit, Consumables.Consumable, Consumables.Type, Consumables.ACCode, "
                                   "Consumables.Cost, InvStockTake.CalculatedSOH, InvStockTake.ObservedSOH, Units.Unit, InvStockTake.Reason, "
                                   "InvStockTake.TheDate, InvStockTake.SubmitDate, InvStockTake.TransactionType FROM ((InvStockTake INNER JOIN Consumables "
                                   "ON InvStockTake.ConID = Consumables.ConID) LEFT JOIN ClientBudget ON InvStockTake.ClientID = ClientBudget.ID) LEFT JOIN "
                                   "Units ON Consumables.PurchUnits = Units.UnitID WHERE (InvStockTake.TheDate >= :DateFrom) AND (InvStockTake.TheDate <= "
                                   ":DateTo) AND (InvStockTake.ClientID = :ClientID) ORDER BY ") +
                    order + QStringLiteral("\n/*KX*/\n"));
    // Dates count in days and a day has 86400 seconds, so this is half a second. A stock take of
    // 10:15:30 is found from 10:15:29.5 to 10:15:30.5, both ends included.
    const double half = 0.5 / 86400;
    Qry->ParamByName(QStringLiteral("DateFrom"))->SetAsDateTime(stockTakeDate - half);
    Qry->ParamByName(QStringLiteral("DateTo"))->SetAsDateTime(stockTakeDate + half);
    // Keeps out a stock take that another client made at the same moment. All three parameters
    // must be set before the query opens.
    Qry->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    OpenDataset(Qry, ooReRaise);
}

void PrintStockTakeReport(TDateTime stockTakeDate, const QString& sortFields)
{
    PushBusyCursor();
    Tqrep_stocktake form;
    // Leaves the query closed and the cursor reset whether the preview ends normally or opening
    // the query throws.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form.Qry->Close();
    });
    form.Prepare(stockTakeDate, sortFields);
    // Called ahead of the preview so that the user does not read the report under a busy cursor;
    // the guard's second call comes on leaving.
    ResetBusyCursor();
    form.QR.Preview();
}
