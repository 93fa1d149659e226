// What the exports to outside parties give the libraries below this one when it is loaded: the
// "Export Data..." dialog behind the browsers' Export and the Paddock/Season View's budget export.

#include "Exchange/Export/fmExportDataset.h"
#include "Shared/Common/ExportHooks.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool ExportCommandsRegistered = [] {
    TExportHooks hooks;
    hooks.ExportDatasetToDelimited = [](TDataSet* dataSet, const QList<TDelimitedColumn>* columns, int kind) {
        return ExportDatasetToDelimited(dataSet, columns, kind);
    };
    hooks.ShowExportBudget = [] { return ShowExportBudget(); };
    SetExportHooks(hooks);
    // The exchange with the accounting package (the menu rules keep its entry hidden).
    RegisterAreaCommand(QStringLiteral("ExchangeAccountingData1Click"), [](TScafoldForm&, TObject*) { ShowExportKind(ekAccounting); });
    return true;
}();

} // namespace
