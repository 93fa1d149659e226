// The main window's commands of the stock take, the stored harvest, the inventory reports and the
// consumable-interfacing browses.

#include "Inventory/InvSOHMaintenance.h"
#include "Inventory/Inv_SOHDate.h"
#include "Inventory/InventoryReportForm.h"
#include "Inventory/SilosForm.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Menus.h"

namespace {

// The caption of the menu entry that ran the command, without its accelerator mark.
QString EntryCaption(TObject* sender, const QString& fallback)
{
    // When the command did not come from a menu entry, or the sender is null, the cast gives null
    // and the fallback becomes the title. A caption such as "&Status" comes back as "Status".
    if (auto* item = dynamic_cast<TMenuItem*>(sender))
        return item->Caption().remove(QLatin1Char('&'));
    return fallback;
}

// Browses a read-only statement of the current dataset titled with the entry's caption.
void BrowseStatement(TObject* sender, const QString& fallback, const QString& sql, int options)
{
    // The query is owned by this block and the browse gets a plain pointer to it, so the dataset
    // lives just until the block ends.
    try {
        const std::unique_ptr<TkxQuery> q = OpenQuery(sql, ooReRaise);
        BrowseDataset(EntryCaption(sender, fallback), q.get(), options);
    } catch (const EAbort&) {
        // An abort is passed on without a message. This handler has to stand before the general
        // one, which would otherwise show the abort as an error.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TScafoldForm.") + fallback);
    }
    // Reached after a browse and after a reported error alike, but not after an abort.
    RefreshActiveForm(true);
}

// The stock take's state of each business unit.
const QString StockTakeStatusSQL =
    QStringLiteral("SELECT ClientBudget.ChildName AS [Business~Unit],  InvStockTake.TheDate  AS [Last Stock~Take Date], CASE Month(MAX(InvStockTake.TheDate))  "
                   "WHEN 1 THEN 'January' WHEN 2 THEN 'February' WHEN 3 THEN 'March' WHEN 4 THEN 'April' WHEN 5 THEN 'May' WHEN 6 THEN 'June' WHEN 7 "
                   "THEN 'July' WHEN 8 THEN 'August' WHEN 9 THEN 'September' WHEN 10 THEN 'October' WHEN 11 THEN 'November' WHEN 12 THEN 'December' "
                   "END AS [Month of~Last Stock Take], InvStockTake.SubmitDate,CASE WHEN InvStockTake.SubmitDate IS NULL THEN 'In Progress' ELSE "
                   "'Finalised' END AS [Status]  FROM InvStockTake INNER JOIN ClientBudget ON InvStockTake.ClientID = ClientBudget.ID Group by "
                   "ClientBudget.ChildName, InvStockTake.TheDate, Submitdate ORDER BY ClientBudget.ChildName \n\r/*KX*/\n\r");

// The initialiser runs once as the program loads and registers the handlers as its side effect;
// the constant only gives it something to initialise. Nothing is opened here, as each handler
// waits for its command.
const bool InventoryCommandsInstalled = [] {
    RegisterAreaCommand(QStringLiteral("InventoryofConsumablesStockTake1Click"), [](TScafoldForm&, TObject*) {
        ShowStockTake(0);
        RefreshActiveForm(false);
    });
    RegisterAreaCommand(QStringLiteral("HarvInvMenuClick"), [](TScafoldForm&, TObject*) { ShowStoredHarvest(); });
    RegisterAreaCommand(QStringLiteral("ConsumablesStockOnHandReport1Click"), [](TScafoldForm&, TObject*) { ShowStockOnHandReportOptions(false); });
    RegisterAreaCommand(QStringLiteral("ConsumablesStockonhandByBatchNumber1Click"), [](TScafoldForm&, TObject*) { ShowStockOnHandReportOptions(true); });
    // This command and the next three open the same report form and differ only in the number
    // passed: 2 and 3 for the consumables commands, 0 and 1 for the harvest ones.
    RegisterAreaCommand(QStringLiteral("ConsumablesInventoryTransactionReport1Click"), [](TScafoldForm&, TObject*) { ShowInventoryTransactionsReport(2); });
    RegisterAreaCommand(QStringLiteral("HarvestInventoryTransactionsReport1Click"), [](TScafoldForm&, TObject*) { ShowInventoryTransactionsReport(0); });
    RegisterAreaCommand(QStringLiteral("HarvestInventoryRecordsReport1Click"), [](TScafoldForm&, TObject*) { ShowInventoryTransactionsReport(1); });
    RegisterAreaCommand(QStringLiteral("ConsumablesInventoryStockTakeReport1Click"), [](TScafoldForm&, TObject*) { ShowInventoryTransactionsReport(3); });
    RegisterAreaCommand(QStringLiteral("EnterpriseStockTakeStatus1Click"), [](TScafoldForm&, TObject* sender) {
        // The flag is read when the command runs, not when it is registered. Without it the
        // command does nothing.
        if (EditionFlags.UseConsumableInterfacing)
            BrowseStatement(sender, QStringLiteral("EnterpriseStockTakeStatus1Click"), StockTakeStatusSQL, 49);
    });
    // The interface reports: each browses its view of the current dataset.
    struct TView {
        const char* Command;
        const char* View;
        int Options;
        // Chooses which edition flag the command needs: UseEnterprise when true,
        // UseConsumableInterfacing when false.
        bool EnterpriseOnly;
    };
    static const TView views[] = {
        {"InventoryInterfaceSuccesses1Click", "InventoryInterfaceSuccesses", 49, true},
        {"InventoryInterfaceYettoProcess1Click", "InventoryInterfaceYetToProcess", 49 | boProcessInventory, false},
        {"InventoryInterfaceErrors1Click", "InventoryInterfaceErrors", 49, false},
        {"InventoryDataModificationsAudit1Click", "InventoryDataModificationsAudit", 49, false},
        {"InventoryConsumptionEvents1Click", "InventoryConsumptionEvents", 49, false},
        {"InventoryAdjustmentEvents1Click", "InventoryAdjustmentEvents", 49, false},
        {"InventoryTransferEventsClick", "InventoryTransferEvents", 49, false},
    };
    // Each handler captures its own copy of the row. The copied pointers stay valid because they
    // point to string literals.
    for (const TView& v : views)
        RegisterAreaCommand(QString::fromLatin1(v.Command), [v](TScafoldForm&, TObject* sender) {
            // The command returns silently when its flag is off. InventoryInterfaceSuccesses asks
            // for UseEnterprise alone, while InventoryInterfaceErrors asks for
            // UseConsumableInterfacing alone.
            if (v.EnterpriseOnly ? !EditionFlags.UseEnterprise : !EditionFlags.UseConsumableInterfacing)
                return;
            // A view's name cannot be bound as a parameter, so it is put into the text; it comes
            // only from the table above.
            BrowseStatement(sender, QString::fromLatin1(v.Command), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(v.View)), v.Options);
        });
    return true;
}();

} // namespace
