// The main window's recommendation file commands: "Import Recommendations..." and "Export
// Recommendations..." of the utilities and client menus.

#include "Exchange/Export/fmExportDataset.h"
#include "Exchange/Import/fmImportDataset.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool RecommendationCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("ImportRecommendations1Click"), [](TScafoldForm& form, TObject*) {
        if (ShowImportDataset(imRecommendations)) {
            MarkAllDatasetsStale();
            form.RefreshAfterDatasetChange(1);
        }
    });
    RegisterAreaCommand(QStringLiteral("ExportRecommendations1Click"), [](TScafoldForm&, TObject*) { ShowExportRecommendations(); });
    return true;
}();

} // namespace
