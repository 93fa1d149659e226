// What the backup and exchange library gives the rest of the program when it is loaded: the e-mail
// sender and the main window's commands of this area.

#include "Shared/Backup/frmConnection.h"
#include "Shared/Backup/frmSendEmail.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/SendEmail.h"

namespace {

const bool BackupCommandsRegistered = [] {
    SetSendEmailRoutine(&TfrmSendEmail::Execute);
    RegisterAreaCommand(QStringLiteral("EmailConnectionSettings1Click"), [](TScafoldForm&, TObject*) { ShowEmailSettings(); });
    return true;
}();

} // namespace
