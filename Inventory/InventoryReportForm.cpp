// The options of the inventory transactions reports.

#include "Inventory/InventoryReportForm.h"

#include "Inventory/InvReportParts.h"
#include "Inventory/qrep_inventory.h"
#include "Reports/ReportSelections.h"
#include "Reports/StandardReports.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// Whether this form made the shared selection lists (and frees them again).
bool OwnsSelectionLists = false;

} // namespace

// Collects the period, items and style of an inventory report and runs it from inside the open
// dialog. The constructor builds the controls and adapts them to the kind, ReportSQL turns the
// dates and boxes into a query, and btDoItClick hands that query and the chosen item keys to the
// report code. Each of these three tests the kind for itself. The two check boxes are shared
// between kinds and change meaning with them.
TInventoryReportForm::TInventoryReportForm(TComponent* owner, int kind) : T_KeyDlgForm(owner, QStringLiteral("InventoryReportForm")), FKind(kind)
{
    SetCaption(QStringLiteral("Inventory Transactions Report"));
    SetDialogLook(*this, 520, 520);
    SetHelpContext(11403);
    btDoIt = btOK;
    btDoIt->SetCaption(QStringLiteral("&OK"));
    // Without a modal result the OK button leaves the dialog open after a report, so several can
    // be run in a row; the Close button ends it.
    btDoIt->SetModalResult(mrNone);
    btCancel->SetCaption(QStringLiteral("&Close"));
    btHelp->SetVisible(false);
    // ChosenItems is shared with code outside this form, so it is made only when it does not exist
    // yet; btDoItClick fills it for kinds 0 and 1.
    if (!ChosenItems) {
        CreateSelectionLists();
        OwnsSelectionLists = true;
    }
    paData = new TPanel(this, QStringLiteral("paData"));
    paData->SetAlign(alTop);
    paData->SetBevelOuter(bvNone);
    paDates = new TPanel(paData, QStringLiteral("paDates"));
    paDates->SetAlign(alTop);
    paDates->SetHeight(110);
    paDates->SetBevelOuter(bvNone);
    DatePanel1 = new TDatePanel(paDates, QStringLiteral("DatePanel1"));
    DatePanel1->SetBounds(8, 4, 500, 100);
    FillDateRangePresets(DatePanel1);
    gbItems = new TGroupBox(paData, QStringLiteral("gbItems"), QStringLiteral(" &Select Items... "));
    gbItems->SetAlign(alTop);
    gbItems->SetHeight(250);
    mo = new TMultiOutline(gbItems, QStringLiteral("mo"));
    mo->SetBounds(8, 20, 370, 220);
    auto button = [this](const char* name, const QString& caption, int top, int tag) {
        auto* b = new TButton(gbItems, QString::fromLatin1(name), caption);
        b->SetBounds(392, top, 110, 25);
        b->SetTag(tag);
        // The tag is read at the click, so one handler serves all three buttons: 0 marks all, 1
        // none and 2 inverts.
        b->OnClick = [this, b](TObject*) { btnAllClick(b->Tag()); };
        return b;
    };
    btnAll = button("btnAll", QStringLiteral("Select &All"), 20, 0);
    btnNone = button("btnNone", QStringLiteral("Select &None"), 50, 1);
    btnInvert = button("btnInvert", QStringLiteral("&Invert"), 80, 2);
    auto boxPanel = [this](const char* name) {
        auto* p = new TPanel(paData, QString::fromLatin1(name));
        p->SetAlign(alTop);
        p->SetHeight(26);
        p->SetBevelOuter(bvNone);
        return p;
    };
    paPurchases = boxPanel("paPurchases");
    cbxShowPurchasesAndAdjOnly = new TCheckBox(paPurchases, QStringLiteral("cbxShowPurchasesAndAdjOnly"),
                                               QStringLiteral("Show Purchases and Adjustments Records Only?"));
    cbxShowPurchasesAndAdjOnly->SetBounds(10, 4, 400, 17);
    paDeliveries = boxPanel("paDeliveries");
    cbxShowHarvestDeliveries = new TCheckBox(paDeliveries, QStringLiteral("cbxShowHarvestDeliveries"), QStringLiteral("Show Harvest Deliveries?"));
    cbxShowHarvestDeliveries->SetBounds(10, 4, 400, 17);
    paStyle = new TPanel(paData, QStringLiteral("paStyle"));
    paStyle->SetAlign(alTop);
    paStyle->SetHeight(66);
    paStyle->SetBevelOuter(bvNone);
    rgFullOrSummary = new TRadioGroup(paStyle, QStringLiteral("rgFullOrSummary"), QStringLiteral("Select Report Style"));
    rgFullOrSummary->SetBounds(8, 4, 300, 58);
    // The order of the two entries matters: btDoItClick takes index 0 as the full report.
    rgFullOrSummary->Items().Add(QStringLiteral("Full detailed report"));
    rgFullOrSummary->Items().Add(QStringLiteral("Summary report only"));
    rgFullOrSummary->SetItemIndex(0);

    // The items of the kind.
    if (kind == 0 || kind == 1)
        FillInvHarvCropVarieties(mo);
    else if (kind == 2)
        FillInventoryItemsByType(mo, 0);
    mo->FullCollapse();
    if (kind == 0) {
        cbxShowPurchasesAndAdjOnly->SetCaption(QStringLiteral("Show Harvest Inventory Records?"));
    } else if (kind == 1) {
        // The boxes are hidden, not left out, because the code below and the destructor still load
        // and save their states; ReportSQL ignores them for this kind.
        paPurchases->SetVisible(false);
        paDeliveries->SetVisible(false);
    } else if (kind == 2) {
        cbxShowHarvestDeliveries->SetCaption(QStringLiteral("Show Purchase Costs?"));
    }
    // Both settings are stored under the same names for all kinds, so a tick left by kind 0 also
    // shows up under kind 2, where the box has another caption.
    cbxShowPurchasesAndAdjOnly->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepShowPurchases"), false));
    cbxShowHarvestDeliveries->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepShowHarvDel"), true));
    // The data panel holds its visible panels, each a pixel more, and the form fits it.
    int height = 0;
    // Runs after the kind has hidden its panels, since only visible ones count. Kind 0 gives 110 +
    // 250 + 26 + 26 + 66 plus 5, or 483; kind 1 drops two panels of 27 and gives 429.
    for (TControl* c : std::initializer_list<TControl*>{paDates, gbItems, paPurchases, paDeliveries, paStyle})
        if (c->Visible())
            height += c->Height() + 1;
    paData->SetHeight(height);
    SetClientHeight(height + paKeyButtons->Height() + 4);
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };
    DoCreate();
}

// Saves the boxes whenever the form goes away, whether or not a report was run. The ownership flag
// outlives the form, so it is cleared to keep a later form from freeing lists it did not make.
TInventoryReportForm::~TInventoryReportForm()
{
    SetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepShowPurchases"), cbxShowPurchasesAndAdjOnly->Checked());
    SetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepShowHarvDel"), cbxShowHarvestDeliveries->Checked());
    if (OwnsSelectionLists) {
        FreeSelectionLists();
        OwnsSelectionLists = false;
    }
}

void TInventoryReportForm::btnAllClick(int tag)
{
    MarkOutlineItems(mo, tag);
}

QStringList TInventoryReportForm::SelectedItems() const
{
    return ChosenOutlineItems(mo);
}

// Appends text in a fixed order: the date range opens the WHERE clause, box conditions and client
// follow as AND terms, and the sorting comes last. The chosen items are not part of the query;
// btDoItClick passes them on separately.
QString TInventoryReportForm::ReportSQL() const
{
    const TDateTime from = DatePanel1->FromDate();
    const TDateTime to = DatePanel1->ToDate();
    const QString client = QStringLiteral(" AND (ClientID = %1)").arg(CurrentClientID());
    if (FKind == 0 || FKind == 1) {
        QString sql = QStringLiteral("SELECT * FROM HarvStorageTransactions WHERE (TheDate >= %1) AND (TheDate <= %2)")
                          .arg(DateToSQLStr(false, from), DateToSQLStr(false, to));
        if (FKind == 0) {
            const bool deliveries = cbxShowHarvestDeliveries->Checked();
            const bool records = cbxShowPurchasesAndAdjOnly->Checked();
            // Only a single ticked box narrows the rows: deliveries alone keep those with a QtyIn,
            // records alone those with a QtyOut. Both ticked or both clear return everything in
            // the period.
            if (deliveries && !records)
                sql += QStringLiteral(" AND (QtyIn <> 0)");
            else if (!deliveries && records)
                sql += QStringLiteral(" AND (QtyOut <> 0)");
            return sql + client + QStringLiteral(" ORDER BY Destination, TheDate, CropName, Variety");
        }
        return sql + QStringLiteral(" AND (SoldTo IS NOT NULL)") + client + QStringLiteral(" ORDER BY DestTo, TheDate, CropName, Variety");
    }
    if (FKind == 2) {
        // The end date is cut to midnight and moved on by 0.99999 of a day, about 23:59:59, so
        // entries with a time on the last day still count. Without DateOf, a time already in it
        // could push the limit into the next day.
        QString sql = QStringLiteral("select * from InventoryTransactions  WHERE (TheDate >= %1) AND (TheDate <= %2)")
                          .arg(DateToSQLStr(false, from), DateTimeToSQLStr(DateOf(to) + 0.99999));
        if (cbxShowPurchasesAndAdjOnly->Checked())
            sql += QStringLiteral(" AND (QuantityIn <> 0)");
        return sql + client + QStringLiteral(" ORDER BY Consumable, TheDate, MergeJobNo");
    }
    return QString();
}

void TInventoryReportForm::btDoItClick()
{
    PushBusyCursor();
    // The guard resets the cursor on every way out, including the rethrow below.
    const auto done = qScopeGuard([] { ResetBusyCursor(); });
    try {
        const QStringList items = SelectedItems();
        const bool full = rgFullOrSummary->ItemIndex() == 0;
        if (FKind == 0 || FKind == 1) {
            // Emptied first, or the keys of an earlier run in the same dialog would stay in. The
            // list is filled before RunStandardReport, whose arguments name the VarietyID field
            // but not the chosen keys.
            ChosenItems->Clear();
            for (const QString& key : items)
                ChosenItems->Add(key);
            RunStandardReport(FKind == 0 ? QStringLiteral("qrep_HarvStoreTrans") : QStringLiteral("qrep_HarvStoreSales"), QStringLiteral("Filtered"),
                              ReportSQL(), QStringLiteral("9999"), full, srfItemField, QString(), QStringLiteral("VarietyID"));
        } else if (FKind == 2) {
            const bool purchases = cbxShowPurchasesAndAdjOnly->Checked();
            QString title = QStringLiteral("Inventory Transactions for Selected Period");
            if (purchases)
                title += QStringLiteral(" - ") + QStringLiteral("Purchases Only");
            title += QLatin1Char(' ') + DateToStr(DatePanel1->FromDate()) + QStringLiteral(" - ") + DateToStr(DatePanel1->ToDate());
            PrintInventoryTransactions(ReportSQL(), title, full, cbxShowHarvestDeliveries->Checked(), purchases, items);
        }
        // Kind 3 prints nothing: the stock-take listing is printed from the stock take itself.
    } catch (const EAbort&) {
        // EAbort stands for a quiet cancel, so it passes on without the message that other
        // exceptions get below.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TInventoryReportForm.btDoItClick()"));
    }
}

// The form lives on the stack, so its destructor has saved the boxes and freed any lists it made
// by the time this returns.
void ShowInventoryTransactionsReport(int kind)
{
    TInventoryReportForm form(nullptr, kind);
    form.ShowModal();
}
