// Open and save dialogs that name no folder of their own start in the user's documents folder.

#include "src/Platform/Vcl/Dialogs.h"
#include "src/Shared/FileUtils.h"

namespace {

struct TInstallDialogFolder {
    TInstallDialogFolder() { SetDefaultDialogFolder([] { return GetMyDocumentsPath(); }); }
} InstallDialogFolder;

} // namespace
