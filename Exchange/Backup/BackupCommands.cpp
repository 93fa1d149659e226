// What the backup and exchange library gives the rest of the program when it is loaded: the e-mail
// sender and the main window's commands of this area.

#include "Exchange/Backup/DataMaintenance.h"
#include "Exchange/Backup/ListExchangeForms.h"
#include "Exchange/Backup/fmClientAdd.h"
#include "Exchange/Backup/frmSelectAClient.h"
#include "Exchange/Backup/pt_BackupData.h"
#include "Exchange/Backup/pt_RestoreData.h"
#include "Shared/Shell/ClientCommands.h"
#include "Exchange/Backup/frmConnection.h"
#include "Exchange/Backup/frmSendEmail.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/SendEmail.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Vcl/Menus.h"

namespace {

// Dataset Maintenance and the four repairs of the fix-up items, by the item chosen; the two other
// items of the group open nothing. Administrators only. Afterwards every view reads its data again.
void DataMaintenance2Click(TScafoldForm& form, TObject* sender)
{
    if (!IsAdminUser())
        return;
    const auto* item = dynamic_cast<TMenuItem*>(sender);
    const QString name = item ? item->Name() : QString();
    int mode = -1;
    if (name == QLatin1String("DataMaintenance2"))
        mode = 0;
    else if (name == QLatin1String("FixP2PCropDups1"))
        mode = 4;
    else if (name == QLatin1String("FixP2PLSDups1"))
        mode = 3;
    else if (name == QLatin1String("FixInvalidCropCodes1"))
        mode = 5;
    else if (name == QLatin1String("FixLabourCosts1"))
        mode = 6;
    const auto refresh = [&form] {
        MarkAllDatasetsStale();
        RefreshFarmFilter();
        RefreshUnitsList();
        form.RefreshAfterDatasetChange(5);
        ResetBusyCursor();
    };
    try {
        form.RunGuarded(false, [mode] {
            if (mode >= 0)
                ShowDatasetMaintenance(mode, -1);
        });
    } catch (...) {
        try {
            refresh();
        } catch (...) {
        }
        throw;
    }
    refresh();
}

const bool BackupCommandsRegistered = [] {
    SetSendEmailRoutine(&TfrmSendEmail::Execute);
    TClientDatasetDialogs dialogs;
    dialogs.SelectClient = [] { return ShowClientSelection(); };
    dialogs.AddClient = [] { return ShowAddClient(); };
    dialogs.Backup = [] { ShowBackupForm(); };
    dialogs.Restore = [](int helpContext, const QString& caption) { return ShowRestoreForm(helpContext, caption); };
    dialogs.ImportClientLists = [] { return ShowClientListImport(); };
    SetClientDatasetDialogs(std::move(dialogs));
    RegisterAreaCommand(QStringLiteral("EmailConnectionSettings1Click"), [](TScafoldForm&, TObject*) { ShowEmailSettings(); });
    RegisterAreaCommand(QStringLiteral("DataMaintenance2Click"), &DataMaintenance2Click);
    RegisterAreaCommand(QStringLiteral("ExportConfigurationLists2Click"), [](TScafoldForm& form, TObject*) {
        form.RunGuarded(false, [] { ShowExportLists(73100); });
    });
    RegisterAreaCommand(QStringLiteral("ImportConfigurationLists1Click"), [](TScafoldForm& form, TObject*) {
        bool imported = false;
        form.RunGuarded(false, [&imported] { imported = ShowImportLists(73100); });
        if (imported) {
            MarkAllDatasetsStale();
            RefreshUnitsList();
            form.RefreshAfterDatasetChange(5);
        }
        ResetBusyCursor();
    });
    return true;
}();

} // namespace
