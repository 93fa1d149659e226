// What the livestock library installs when it is loaded: its routines that the lower libraries call,
// and its commands of the main window.

#include "Livestock/Entry/fmMatingSeasons.h"
#include "Livestock/Entry/fmRebuildStockNumbers.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/View/LS_SupplierList.h"
#include "Livestock/Reports/LADiaryReport.h"
#include "Livestock/Reports/LSNumbersReports.h"
#include "Livestock/Reports/LSReconRep.h"
#include "Livestock/Reports/WoolReportSelect.h"
#include "Livestock/View/LS_Diary.h"
#include "Livestock/View/MobsFrm.h"
#include "Livestock/View/SANList.h"
#include "Livestock/View/ls_WoolView.h"
#include "Livestock/Wool/lsShearings.h"
#include "Livestock/Wizard/PastureCovers.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"

namespace {

// "Rebuild Stock Numbers for All Business Units...": every business unit with a log, in the editions
// whose business units share one server dataset; nothing in the others.
void RebuildStockNumbersforAllBusinessUnits1Click(TScafoldForm& form, TObject*)
{
    if (!EditionFlags.SqlServerEdition)
        return;
    form.RunGuarded(true, [] {
        ShowRebuildStockNumbersDialog(rsoAllBusinessUnits | rsoInteractive | rsoWriteLog | rsoShowLog | rsoStopOnSwitchFailure, 0);
    });
}

const bool LivestockRegistered = [] {
    TLivestockRoutines routines;
    routines.RebuildStockedPaddocks = &RebuildStockedPaddocksEngine;
    routines.ValidateLivestockDiary = &ValidateLivestockDiaryIndex;
    routines.RebuildAllBusinessUnits = &RunRebuildAllBusinessUnits;
    routines.CancelSANForJob = &CancelSANForJobRoutine;
    routines.DeleteSANViaField = [](int option, const QString& field, int value) { DeleteSANViaFieldRoutine(option != 0, field, value); };
    routines.DeleteOtherStationSANs = &DeleteSANsForAgistmentPaddocks;
    routines.DeleteLSJob = &DeleteLivestockJob;
    routines.UpdateContributingMobs = [](int shearingID) { UpdateContributingMobs(shearingID, true); };
    SetLivestockRoutines(std::move(routines));
    RegisterAreaCommand(QStringLiteral("RebuildStockNumbersforAllBusinessUnits1Click"), &RebuildStockNumbersforAllBusinessUnits1Click);
    RegisterAreaCommand(QStringLiteral("LivestockServices1Click"), [](TScafoldForm& form, TObject*) { form.RunGuarded(true, [] { ShowLivestockServicesForm(1); }); });
    // "Livestock Activities Diary..." (F9) and the tool bar's "Livestock Diary (F9)": the diary docked.
    RegisterAreaCommand(QStringLiteral("LivestockActivitiesDiary1Click"), [](TScafoldForm&, TObject*) { ShowLivestockActivitiesDiary(true, 0); });
    // "Livestock Categories and Mobs...": the mobs set-up.
    RegisterAreaCommand(QStringLiteral("mniLS_CatMobsClick"), [](TScafoldForm& form, TObject*) { form.RunGuarded(true, [] { ShowMobsConfiguration(); }); });
    // The tool bar's notices list and "Print Any Livestock Transaction Advice (LTA)...": the notice list,
    // which previews and prints any notice.
    // The docked livestock diary stays, and the tool bar's button shows it again on its last date.
    RegisterAreaCommand(QStringLiteral("SANListButtonClick"), [](TScafoldForm& form, TObject*) {
        const bool diaryDocked = form.DockedPanel() && form.DockedViewKind == dvLivestockDiary;
        form.RunGuarded(false, [] { ShowSANList(-1); });
        if (diaryDocked)
            ShowLivestockActivitiesDiary(true, 0);
    });
    RegisterAreaCommand(QStringLiteral("ShowSANClick"), [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowSANList(-1); }); });
    // The report selectors leave the docked view (the livestock diary) where it is.
    // "Deaths, Sales, Purchases etc Reports...": the livestock numbers reports selector.
    RegisterAreaCommand(QStringLiteral("DeathsSalesPurchasesBirthsetcReports1Click"),
                        [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowLivestockNumbersReports(0); }); });
    // "Reconciliation Reports...": the livestock reconciliation reports selector.
    RegisterAreaCommand(QStringLiteral("ReconciliationReports1Click"),
                        [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowReconciliationReports(); }); });
    // "Activities Diary Reports...": the livestock diary reports selector.
    RegisterAreaCommand(QStringLiteral("ActivitiesDiaryReports1Click"),
                        [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowLivestockDiaryReports(0); }); });
    // "Reproductive Season Names...": the seasons list.
    RegisterAreaCommand(QStringLiteral("MatingSeasonNames1Click"), [](TScafoldForm& form, TObject*) { form.RunGuarded(true, [] { ShowMatingSeasons(); }); });
    // "Pasture Covers...": covers and growth rates of every paddock on a chosen date.
    // "Wool Records..." and the tool bar's "Access Wool Records": the Wool System view, docked.
    RegisterAreaCommand(QStringLiteral("Woolrecords1Click"), [](TScafoldForm&, TObject*) { ShowWoolSystem(); });
    // "Wool Reports...": the wool reports selector.
    RegisterAreaCommand(QStringLiteral("MobWoolReports1Click"), [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowWoolReports(); }); });
    RegisterAreaCommand(QStringLiteral("Pasture1Click"), [](TScafoldForm& form, TObject*) { form.RunGuarded(true, [] { ShowPastureCoversDialog(); }); });
    return true;
}();

} // namespace
