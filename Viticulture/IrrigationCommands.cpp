// The main window's "Vine Growth and Irrigation Scheduling...", which acts in viticulture-only mode.

#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Viticulture/fmTendroIrriSched.h"

namespace {

const bool IrrigationCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("TendroIrriSched1Click"), [](TScafoldForm& main, TObject*) {
        if (ProgramOptions.VitOnly)
            main.RunGuarded(true, [] { ShowIrrigationScheduling(); });
    });
    return true;
}();

} // namespace
