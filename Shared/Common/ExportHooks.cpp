// The "Export Data..." dialog reached from below the exchange library.

#include "Shared/Common/ExportHooks.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

// A function-local static is built on first use, so routines can be installed while libraries are
// still loading, whatever the order of static initialisation.
TExportHooks& ExportHookSet()
{
    static TExportHooks hooks;
    return hooks;
}

} // namespace

// Replaces the whole set: a member left empty here also drops a routine installed by an earlier
// call.
void SetExportHooks(const TExportHooks& hooks)
{
    ExportHookSet() = hooks;
}

namespace ExportHooks {

bool ExportDatasetToDelimited(TDataSet* dataSet, const QList<TDelimitedColumn>* columns, int kind)
{
    if (!ExportHookSet().ExportDatasetToDelimited) {
        ShowNotImplemented();
        return false;
    }
    return ExportHookSet().ExportDatasetToDelimited(dataSet, columns, kind);
}

bool ShowExportBudget()
{
    if (!ExportHookSet().ShowExportBudget) {
        ShowNotImplemented();
        return false;
    }
    return ExportHookSet().ShowExportBudget();
}

} // namespace ExportHooks
