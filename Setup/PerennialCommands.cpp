// The main window's commands of the perennial plantings' lists, registered when the library is loaded.

#include "Setup/Rootstock.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool PerennialCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("RootstockVarietiesandClonesLists1Click"), [](TScafoldForm&, TObject*) { ShowRootstocksAndClones(0); });
    return true;
}();

} // namespace
