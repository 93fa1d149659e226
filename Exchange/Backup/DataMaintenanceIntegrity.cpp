// Dataset Maintenance: the Data Integrity Checks page, its run of the checks and the fixes of the
// ticked findings.

#include "Exchange/Backup/DataMaintenance.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <optional>

namespace {

const QString ChecksCaption = QStringLiteral("Data Integrity Checks");

} // namespace

// Builds the checks with the function of the same name outside the class and gives each one a row.
// Row i stands for CheckList[i] in the other methods here, so the list box must not be sorted or
// filtered by itself.
void TDataMaintenance::BuildDataIntegrityCheckList()
{
    ::BuildDataIntegrityCheckList(CheckList);
    clbDataIntegrityCheckList->Items().BeginUpdate();
    clbDataIntegrityCheckList->Items().Clear();
    for (const auto& item : CheckList)
        clbDataIntegrityCheckList->Items().Add(item->Title);
    clbDataIntegrityCheckList->Items().EndUpdate();
    // A check the user may not change keeps its tick (it stays selectable, to show its findings).
    for (int i = 0; i < int(CheckList.size()); ++i)
        clbDataIntegrityCheckList->SetChecked(i, CheckList[size_t(i)]->Checked);
    clbDataIntegrityCheckList->SetItemIndex(0);
    // Called by hand after the row is set in code, as in the run below, to show the texts and
    // findings of that check.
    clbDataIntegrityCheckListClick();
    btnDataIntegrityRunCheckList->SetFocus();
}

void TDataMaintenance::ShowCheckInfo(const TDataIntegrityCheckListItem& item)
{
    lblCheckTitle->SetCaption(item.Title);
    lblSeverity->SetCaption(QStringLiteral(" %1 ").arg(item.Severity));
    TFont font = lblSeverity->Font();
    font.Color = item.Severity == 1 ? clRed : item.Severity == 2 ? clBlue : clWindowText;
    lblSeverity->SetFont(font);
    lblSymptoms->SetCaption(item.Symptoms);
    lblCauses->SetCaption(item.Causes);
    lblResolutions->SetCaption(item.Resolutions);
    FitInfoLabels();
}

void TDataMaintenance::clbDataIntegrityCheckListClick()
{
    const int index = clbDataIntegrityCheckList->ItemIndex();
    // With no row selected the index is -1 and the page stays as it is.
    if (index < 0 || index >= int(CheckList.size()))
        return;
    ShowCheckInfo(*CheckList[size_t(index)]);
    ShowDataIntegrityResults(CheckList[size_t(index)]->ID);
}

void TDataMaintenance::clbDataIntegrityCheckListClickCheck()
{
    // All rows are walked, as the handler is not told which one was clicked. A check the user may
    // change takes over the tick; for the others the tick is put back, so unticking check 5 has no
    // effect.
    for (int i = 0; i < int(CheckList.size()) && i < clbDataIntegrityCheckList->Items().Count(); ++i) {
        TDataIntegrityCheckListItem& item = *CheckList[size_t(i)];
        if (item.Enabled)
            item.Checked = clbDataIntegrityCheckList->Checked(i);
        else if (clbDataIntegrityCheckList->Checked(i) != item.Checked)
            clbDataIntegrityCheckList->SetChecked(i, item.Checked);
    }
}

void TDataMaintenance::ShowDataIntegrityResults(int checkID)
{
    PushBusyCursor();
    // Pops the cursor on the early return for an unknown check as well as at the end.
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    TCheckListBox* results = clbDataIntegrityCheckListResults;
    results->Items().Clear();
    pnlNoResults->SetVisible(false);
    TDataIntegrityCheckListItem* item = FindDataIntegrityCheck(CheckList, checkID);
    if (!item) {
        btnDataIntegritySelectAllResults->SetEnabled(false);
        btnDataIntegritySelectNone->SetEnabled(false);
        ShowInfoMessage(windowTitle(), QStringLiteral("Problem"), QStringLiteral("Unable to find Data Integrity Check List Item!? : %1").arg(checkID),
                        1, 2);
        return;
    }
    results->Items().BeginUpdate();
    // A row carries a plain pointer to its finding, which CheckList owns. The rows must therefore
    // be cleared before the findings are freed.
    for (const auto& r : item->Results)
        results->Items().AddObject(r->Line(), r.get());
    results->Items().EndUpdate();
    // Ticks come from the findings, not from the list box, so the user's choices survive a look at
    // another check.
    for (int i = 0; i < int(item->Results.size()); ++i) {
        results->SetChecked(i, item->Results[size_t(i)]->Selected);
        results->SetItemEnabled(i, item->Results[size_t(i)]->Enabled);
    }
    const bool any = !item->Results.empty();
    pnlNoResults->SetVisible(!any);
    btnDataIntegritySelectAllResults->SetEnabled(any);
    btnDataIntegritySelectNone->SetEnabled(any);
    if (any)
        results->SetItemIndex(0);
}

void TDataMaintenance::clbDataIntegrityCheckListResultsClickCheck()
{
    TCheckListBox* results = clbDataIntegrityCheckListResults;
    // A row without a finding is passed over, and a manual finding stays unselected whatever its
    // tick shows.
    for (int i = 0; i < results->Items().Count(); ++i)
        if (auto* r = dynamic_cast<TDataIntegrityCheckListItemResult*>(results->Items().Objects(i)); r && r->Enabled)
            r->Selected = results->Checked(i);
}

void TDataMaintenance::btnDataIntegritySelectAllResultsClick(int tag)
{
    TCheckListBox* results = clbDataIntegrityCheckListResults;
    for (int i = 0; i < results->Items().Count(); ++i) {
        auto* r = dynamic_cast<TDataIntegrityCheckListItemResult*>(results->Items().Objects(i));
        if (!r || !r->Enabled)
            continue;  // a finding left to a manual fix is never ticked
        // Tag 1 ticks, any other tag unticks. The flag and the tick are set together because the
        // fix reads Selected and never looks at the list box.
        r->Selected = tag == 1;
        results->SetChecked(i, r->Selected);
    }
}

// While the checks run or fix: the form, Run and Fix disabled, the busy cursor and the progress panel
// at 0; afterwards the form and Run enabled again (Fix as the findings say).
void TDataMaintenance::SetChecksBusy(bool busy)
{
    setEnabled(!busy);
    btnDataIntegrityRunCheckList->SetEnabled(!busy);
    if (busy) {
        btnDataIntegrityFix->SetEnabled(false);
        PushBusyCursor();
        pbDataIntegrity->SetPosition(0);
    } else {
        // This half may run twice, once by a direct call and again from the caller's scope guard,
        // so it sets fixed states. It leaves the Fix button alone; otherwise the guard would undo
        // what the run decided about it.
        ResetBusyCursor();
    }
    pnlProgress->SetVisible(busy);
}

void TDataMaintenance::btnDataIntegrityRunCheckListClick()
{
    SetChecksBusy(true);
    // The rows point at findings that RunDataIntegrityCheck is about to free, so they go first.
    clbDataIntegrityCheckListResults->Items().Clear();
    const auto restore = qScopeGuard([this] { SetChecksBusy(false); });
    int performed = 0;
    try {
        const int count = int(CheckList.size());
        for (int i = 0; i < count; ++i) {
            // Skipped checks move the bar too. With seven checks the third gives 42 and the last
            // 100; in whole numbers the division would give 0 until the last.
            pbDataIntegrity->SetPosition(int(double(i + 1) / count * 100));
            TDataIntegrityCheckListItem& item = *CheckList[size_t(i)];
            if (!item.Checked)
                continue;
            clbDataIntegrityCheckList->SetItemIndex(i);
            RunDataIntegrityCheck(item);
            ++performed;
            RefreshActiveForm(true);
        }
    } catch (const EAbort&) {
        // An abort ends the run without a message. Fix was disabled at the start and stays so, as
        // after an error.
        return;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("TDataMaintenance.btnDataIntegrityRunCheckListClick()"));
        return;
    }
    // Busy ends before the message, so that the form is enabled again when it appears. The Fix
    // button is set only after this call.
    SetChecksBusy(false);
    const int found = CountDataIntegrityResults(CheckList);
    btnDataIntegrityFix->SetEnabled(found > 0);
    clbDataIntegrityCheckList->SetItemIndex(0);
    clbDataIntegrityCheckListClick();
    ShowInfoMessage(ChecksCaption, QStringLiteral("Please Note"),
                    QStringLiteral("%1 Data Integrity Checks performed.\n\n%2 Results were found.\n\n"
                                   "Select a Data Integrity Check List item in the list to see the results.")
                        .arg(performed)
                        .arg(found),
                    5, 2);
}

void TDataMaintenance::btnDataIntegrityFixClick()
{
    if (AskYesNoCancelDefaultYes(
            ChecksCaption, QStringLiteral("Confirmation"),
            QStringLiteral("The Data Integrity Checks Fix procedures may require executing multiple times.\n\nAfter the Data Integrity Checks "
                           "Fix procedures have been executed successfully, you will be prompted to run another Data Integrity Checks scan "
                           "again.\n\nTypically, you will need to execute the Data Integrity Checks Fix procedures repeatedly, until no more "
                           "results are found.\n\nDo you wish to execute the Data Integrity Checks Fix procedures for ALL selected Data "
                           "Integrity Checks now?"),
            3, 2)
        != TavMsgYes)
        return;
    SetChecksBusy(true);
    const auto restore = qScopeGuard([this] { SetChecksBusy(false); });
    // The browse and result queries close first: a fix may switch to another client dataset.
    qryDM->Close();
    qrySQL->Close();
    // FixClients changes while the transaction is still open. The copy restores it when the run is
    // rolled back, so closing does not offer rebuilds for clients whose data did not change.
    const QStringList fixClientsBefore = FixClients;
    // Holds what is left to do after the commit, and once filled it also ends the loop over the
    // checks.
    std::optional<TClientRenumbering> renumbering;
    try {
        TDatabase* db = CurrentDatabase();
        db->Open();
        // Work still open on the connection is committed first, so a rollback of this run takes
        // back only its own changes.
        if (db->InTransaction())
            db->Commit();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const int count = int(CheckList.size());
        // The pass stops after a client renumbering because findings of check 1 may still name the
        // old client ID; they need a fresh scan.
        for (int i = 0; i < count && !renumbering; ++i) {
            pbDataIntegrity->SetPosition(int(double(i + 1) / count * 100));
            TDataIntegrityCheckListItem& item = *CheckList[size_t(i)];
            // With the list as built, only checks 7 and 1 are enabled, and those are the two
            // handled below.
            if (!item.Checked || !item.Enabled)
                continue;
            clbDataIntegrityCheckList->SetItemIndex(i);
            for (const auto& finding : item.Results) {
                if (!finding->Selected || !finding->Enabled)
                    continue;
                const QString client = QString::number(finding->ClientID);
                if (item.ID == 1) {
                    // The client is noted before its fix runs; should the fix raise, the copy
                    // taken above removes it again.
                    if (!FixClients.contains(client))
                        FixClients << client;
                    ExecuteFix_ReNumberSingleIDField(*finding);
                } else if (item.ID == 7) {
                    // After the fix no rows of the dataset should carry the old ID, so it leaves
                    // the list and the fix adds the new one.
                    FixClients.removeAll(client);
                    renumbering = ExecuteFix_ReNumberClientIDField(*finding, FixClients);
                    break;  // the client-2 fix ends the pass
                }
            }
        }
        transaction.Commit();
    } catch (const EAbort&) {
        FixClients = fixClientsBefore;
        return;
    } catch (const std::exception& e) {
        FixClients = fixClientsBefore;
        ResetBusyCursor();
        ShowError(e, QStringLiteral("TDataMaintenance.btnDataIntegrityFixClick()"));
        return;
    }
    // Committed: the registry follows, and the switch to the renumbered client comes last.
    if (renumbering) {
        // The dataset is already committed here, so an error is shown but undoes nothing in it,
        // and FixClients keeps the new ID. The question about another run is then left out.
        try {
            CompleteClientRenumbering(*renumbering);
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            ResetBusyCursor();
            ShowError(e, QStringLiteral("TDataMaintenance.ExecuteFix_ReNumberClientIDField()"));
            return;
        }
    }
    const int again = AskYesNoCancelDefaultYes(ChecksCaption, QStringLiteral("Confirmation"),
                                               QStringLiteral("Process Complete\n\nNot all issues may be resolved and may require multiple "
                                                              "execution of the fix routines.\n\nDo you wish to run Data Integrity Checks "
                                                              "again now?"),
                                               3, 2);
    // Ends this run's busy state before the scan starts its own. If the user declines, Fix stays
    // disabled until a new run has found something, so the findings just treated cannot be applied
    // a second time.
    SetChecksBusy(false);
    if (again == TavMsgYes)
        btnDataIntegrityRunCheckListClick();
}
