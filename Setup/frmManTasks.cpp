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
    const bool ok = dlg.ShowForm(items, adding ? 0 : 1);
    if (!adding) {
        CancelIfEditing(items);
        if (dlg.DataChanged)
            RefreshMainPanelView();
    }
    return ok;
}

} // namespace

bool AddManualTask(TDataSet* items)
{
    ReopenSharedWorkList();
    return RunManualTaskDialog(items, true);
}

bool EditManualTask(TDataSet* items)
{
    return RunManualTaskDialog(items, false);
}

bool DelManualTask(TDataSet* items)
{
    const QString word = QStringLiteral("Manual Task");
    return DeleteWithAssociatedData(items, QStringLiteral("Remove a %1").arg(word), word, items->FieldByName("Method")->AsString(),
                                    QStringLiteral("MethodID"), items->FieldByName("MethodId")->AsString(), false, true);
}
