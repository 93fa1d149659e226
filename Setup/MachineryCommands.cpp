// The main window's command of the machinery costs calculator, registered when the library is
// loaded.

#include "Setup/frmMachines.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool MachineryCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("Machinerylist1Click"), [](TScafoldForm&, TObject*) { ShowMachineryCostsCalculator(-1); });
    return true;
}();

} // namespace
