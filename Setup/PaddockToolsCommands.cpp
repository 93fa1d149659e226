// The main window's commands of the weeds and pasture species, the pest growth stages and the paddock
// crop phenology, registered when the library is loaded.

#include "Setup/fmCropGrowthStages.h"
#include "Setup/fmWeedsPastureAndPestStagesList.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool PaddockToolsCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("WeedsListClick"), [](TScafoldForm&, TObject*) { ShowWeedsList(); });
    RegisterAreaCommand(QStringLiteral("PestsGrowthStages1Click"), [](TScafoldForm&, TObject*) { ShowPestGrowthStages(); });
    RegisterAreaCommand(QStringLiteral("CropPhenology1Click"), [](TScafoldForm&, TObject*) { ShowPaddockCropPhenology(-1, -1); });
    return true;
}();

} // namespace
