// The main window's inventory commands: the report entries open their options, the stock-take report
// of the main window among them; in the consumable-interfacing mode the stock-take status and the
// interface views are browsed, and outside it they do nothing.

#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Inventory/InventoryFixture.h"

namespace {

// Triggers entries of the main form by component name and lets a script check which form each one
// opens. Run cancels the expected form, so a command is followed no further than its opening. An
// empty form name means that no form is expected. The tests end by checking that Dialogs.Shown is
// empty, which catches messages that came up beside the expected forms.
class InventoryCommands : public InventoryFixture {
protected:
    void Run(TScafoldForm* main, const char* entry, const QString& form)
    {
        // A missing component and one that is not a menu item both give null here. The assertion
        // then leaves Run but not the calling loop, so the other entries are still tried.
        auto* command = dynamic_cast<TMenuItem*>(main->FindComponent(QString::fromLatin1(entry)));
        ASSERT_NE(command, nullptr) << entry;
        TTestScript script;
        if (!form.isEmpty())
            script.ExpectForm(form).Answer(mrCancel);
        // Enabled by hand, so that the command runs whatever state the form has given its entry.
        command->SetEnabled(true);
        command->trigger();
        script.Verify();
    }
};

} // namespace

TEST_F(InventoryCommands, TheReportEntriesOpenTheirOptions)
{
    auto* main = new TScafoldForm;
    const auto free = qScopeGuard([main] { delete main; });
    main->SetProgramOptions(true);
    for (const char* entry : {"ConsumablesStockOnHandReport1", "ConsumablesStockonhandByBatchNumber1"})
        Run(main, entry, QStringLiteral("Inv_SOHDate"));
    for (const char* entry : {"ConsumablesInventoryTransactionReport1", "HarvestInventoryTransactionsReport1", "HarvestInventoryRecordsReport1",
                              "ConsumablesInventoryStockTakeReport1"})
        Run(main, entry, QStringLiteral("InventoryReportForm"));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

TEST_F(InventoryCommands, TheInterfacingBrowsesShowTheirViewsInThatModeOnly)
{
    const char* const entries[] = {"EnterpriseStockTakeStatus1",       "InventoryInterfaceSuccesses1",    "InventoryInterfaceYettoProcess1",
                                   "InventoryInterfaceErrors1",        "InventoryDataModificationsAudit1", "InventoryConsumptionEvents1",
                                   "InventoryAdjustmentEvents1",       "InventoryTransferEvents"};
    auto* main = new TScafoldForm;
    const auto free = qScopeGuard([main] { delete main; });
    main->SetProgramOptions(true);
    // Set after SetProgramOptions, so that the values here hold whatever that call does to the
    // flags.
    EditionFlags.UseConsumableInterfacing = false;
    EditionFlags.UseEnterprise = false;
    for (const char* entry : entries)
        Run(main, entry, QString());
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    // The file-based editions end here, with the half about doing nothing already checked.
    if (!OnServer())
        return;
    EditionFlags.UseConsumableInterfacing = true;
    EditionFlags.UseEnterprise = true;
    ExecuteSQL(QStringLiteral("INSERT INTO InvStockTake (ClientID, StockTakeID, TheDate, ConID, CalculatedSOH) VALUES (1, 5, :TheDate, 601, 3)"),
               {{"TheDate", double(EncodeDate(2011, 3, 4)), ftDateTime}});
    // The same entries that opened nothing above must now each open the browse form.
    for (const char* entry : entries)
        Run(main, entry, QStringLiteral("BrowseViewForm"));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}
