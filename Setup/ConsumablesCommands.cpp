// The main window's command of the consumables list, registered when the library is loaded.

#include "Setup/ListsForm.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool ConsumablesCommandsRegistered = [] {
    // From the main window the inventory and back-date entries of the list may be used.
    RegisterAreaCommand(QStringLiteral("ConsumablesLists1Click"), [](TScafoldForm&, TObject*) { ShowConsumablesList(0, -1, 3); });
    return true;
}();

} // namespace
