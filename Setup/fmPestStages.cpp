/*
 * Adds, edits and deletes a pest growth stage in the table that the caller passes in. Adding and
 * editing share one routine, which runs the dialog on that table and leaves no edit pending
 * afterwards. The dialog is the common crop item form with one more check box, bound to the same
 * data source as the rest. Deleting works inside one transaction, because the monitoring records
 * must let go of the stage before its row goes.
 */
#include "Setup/fmPestStages.h"

#include "Setup/SetupDlg.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

constexpr int CheckBoxGap = 28;  // one row of the dialog
const QString PestStageWord = QStringLiteral("Pest Growth Stage");
const QString PestStagesTitle = QStringLiteral("Pests Growth Stages");

const TCropItemMasterKind PestStageKind{"frmPestStages", "Pests Growth Stages", "PestStages", "PestStageID", "PestStage", "&Pest Stage",
                                        "Pest Growth Stage", "Add New Pest Growth Stage", 50, 0, false};

bool RunPestStage(TDataSet* pestStages, bool adding)
{
    TfrmPestStages dlg(nullptr, adding);
    if (!adding)
        dlg.OldName = pestStages->FieldByName("PestStage")->AsString();
    // The dialog's new row picks up its default through this handler, so it has to be in place
    // before ShowForm.
    if (adding)
        pestStages->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("IsCurrent")->SetAsBoolean(true); };
    // The table outlives this call, so the handler is cleared on every way out, an exception
    // included; otherwise rows appended later would get the default too.
    const auto restore = qScopeGuard([pestStages] { pestStages->OnNewRecord = nullptr; });
    const bool ok = dlg.ShowForm(pestStages, adding ? 0 : 1);
    // A dialog closed without saving can leave the row in edit or insert state, which is undone
    // here.
    if (IsEditing(pestStages))
        pestStages->Cancel();
    if (dlg.Edited)
        RefreshMainPanelView();
    return ok;
}

} // namespace

TfrmPestStages::TfrmPestStages(TComponent* owner, bool adding) : TfrmCropItemMaster(owner, PestStageKind, adding)
{
    MessageCaption = PestStagesTitle;
    btHelp->SetVisible(false);
    cbIsCurrent = new TDBCheckBox(this, QStringLiteral("cbIsCurrent"), QStringLiteral("&Include in current data entry picklist?"));
    // Below the CA code, which closes up when CA codes are not shown.
    cbIsCurrent->SetBounds(130, edCACode->Top() + CheckBoxGap, 220, 17);
    cbIsCurrent->SetDataSource(wwDataSource);
    cbIsCurrent->SetDataField(QStringLiteral("IsCurrent"));
    // The form grows by the same gap that placed the check box, which makes room for the added
    // row.
    SetClientHeight(ClientHeight() + CheckBoxGap);
}

bool AddPestStage(TDataSet* pestStages) { return RunPestStage(pestStages, true); }

bool EditPestStage(TDataSet* pestStages) { return RunPestStage(pestStages, false); }

bool DeletePestStage(TDataSet* pestStages)
{
    const QString caption = QStringLiteral("Remove a %1").arg(PestStageWord);
    // The ID and name are read first, while the row is still there to read.
    const int id = pestStages->FieldByName("PestStageID")->AsInteger();
    const QString name = pestStages->FieldByName("PestStage")->AsString();
    TDatabase* db = CurrentDatabase();
    try {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // The monitoring records lose the stage; a declined delete gives it back with the rollback.
        ExecuteSQL(QStringLiteral("UPDATE CmonRecs SET PestStageId = Null WHERE PestStageId = :ID"), {{"ID", id}});
        if (!DeleteWithAssociatedData(pestStages, caption, PestStageWord, name, QStringLiteral("PestStageId"), QString::number(id), false,
                                      true))
            return false;
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        // An abort goes on to the caller without a message; this handler stands before the general
        // one so that ShowError is not reached for it. The transaction object belongs to the try
        // block, so it is already destroyed when either handler runs.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Removing a Pest Stage"));
        return false;
    }
}
