// The main window's graph commands: the graph chooser on the paddock, crop, rainfall and livestock
// graphs, and the water use efficiency reports, registered when the report library is loaded.

#include "Reports/Graphs.h"
#include "Reports/WUEGraphs.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool GraphCommandsRegistered = [] {
    const std::pair<const char*, int> commands[] = {
        {"GraphsPaddockClick", gcGeneral}, {"GraphsCroppedClick", gcCrop}, {"RainfallGraphs2Click", gcRain}, {"GraphsLivestockClick", gcLivestock}};
    for (const auto& [command, category] : commands) {
        const int c = category;
        RegisterAreaCommand(QString::fromLatin1(command), [c](TScafoldForm&, TObject*) { ShowGraphList(c); });
    }
    RegisterAreaCommand(QStringLiteral("WUERepsClick"), [](TScafoldForm&, TObject*) { ShowWUEvsYieldReports(); });
    return true;
}();

} // namespace
