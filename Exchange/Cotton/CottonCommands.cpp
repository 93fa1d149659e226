// The main window's cotton commands: "Cotton Ginning Results..." of the data entry menu and the two
// gin file imports of the import menu.

#include "Exchange/Cotton/CottonTest.h"
#include "Exchange/Cotton/fmImportCottonGinningCSV.h"
#include "Exchange/Import/fmImportDataset.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool CottonCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("CottonRecords1Click"), [](TScafoldForm&, TObject*) { ShowCottonGinResults(); });
    RegisterAreaCommand(QStringLiteral("ImportCottonGinningResults1Click"), [](TScafoldForm& form, TObject*) {
        if (ShowImportCottonGinningCSV()) {
            MarkDatasetStale(7);
            form.RefreshAfterDatasetChange(1);
        }
    });
    RegisterAreaCommand(QStringLiteral("CottonModulesandGinningResults1Click"), [](TScafoldForm& form, TObject*) {
        if (ShowImportDataset(imGinningResults)) {
            MarkAllDatasetsStale();
            form.RefreshAfterDatasetChange(1);
        }
    });
    return true;
}();

} // namespace
