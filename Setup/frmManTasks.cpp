/*
 * Adds, edits and deletes manual tasks by passing the caller's dataset on to the shared
 * working-list routines.
 */
#include "Setup/frmManTasks.h"

#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"

namespace {

bool RunManualTaskDialog(TDataSet* items, bool adding)
{
    TfrmManTasks dlg(nullptr, adding);
    return RunWorkingListDialog(dlg, items, adding);
}

} // namespace

bool AddManualTask(TDataSet* items)
{
    // Reopened before the dialog appends its row; an edit works on the dataset's current row and
    // skips this.
    ReopenSharedWorkList();
    return RunManualTaskDialog(items, true);
}

bool EditManualTask(TDataSet* items)
{
    return RunManualTaskDialog(items, false);
}

bool DelManualTask(TDataSet* items)
{
    return DeleteWorkingListItem(items, QStringLiteral("Manual Task"));
}
