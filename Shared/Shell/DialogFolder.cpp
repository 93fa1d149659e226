// Open and save dialogs that name no folder of their own start in the user's documents folder; on a
// desktop without one, in the home folder (never the program's own hidden data folder).

#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Shared/FileUtils.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString DocumentsOrHomeFolder()
{
    const QString folder = GetMyDocumentsPath();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty() && QDir(folder) == QDir(data))
        return IncludeTrailingPathDelimiter(QDir::homePath());
    return folder;
}

struct TInstallDialogFolder {
    TInstallDialogFolder() { SetDefaultDialogFolder(&DocumentsOrHomeFolder); }
} InstallDialogFolder;

} // namespace
