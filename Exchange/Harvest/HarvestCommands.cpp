// The main window's "Harvest Deliveries..." of the external data imports.

#include "Exchange/Harvest/Import_CBH_HarvestData.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool HarvestCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("ImportHarvestDeliveries1Click"), [](TScafoldForm& form, TObject*) {
        if (ShowImportHarvestDeliveryData()) {
            MarkAllDatasetsStale();
            form.RefreshAfterDatasetChange(1);
        }
    });
    return true;
}();

} // namespace
