// What the pasture budget library installs when it is loaded: its command of the main window.

#include "PastureBudget/fmPastureBudgetView.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool PastureBudgetRegistered = [] {
    // "Livestock and Pasture Planner...": the budget view, docked.
    RegisterAreaCommand(QStringLiteral("PastureBudget1Click"), [](TScafoldForm&, TObject*) { ShowPastureBudget(1); });
    return true;
}();

} // namespace
