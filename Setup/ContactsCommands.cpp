// The main window's commands of the contacts and of the storage locations, registered when the
// library is loaded.

#include "Setup/inv_ListsForm.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool ContactsCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("mniVendorsClick"), [](TScafoldForm&, TObject*) { ShowContacts(0, false); });
    RegisterAreaCommand(QStringLiteral("mniStorageLocationsClick"), [](TScafoldForm&, TObject*) { ShowStorageLocations(); });
    return true;
}();

} // namespace
