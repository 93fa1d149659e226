#include "Shared/Shell/FolderPicker.h"

#include "Shared/Shell/Folders.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QDir>

namespace {

// A folder of this computer's own file system: an absolute path that is not a network share.
bool IsLocalFolder(const QString& folder)
{
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && !folder.startsWith(QLatin1String("//"))
           && !folder.contains(QLatin1String("://"));
}

} // namespace

bool SelectFolder(const QString& StartFolder, QString& Folder, TForm* Owner, const QString& Prompt)
{
    (void)Owner; // the modal seam places the browser over the active form
    const QString start = StartFolder.isEmpty() ? ExcludeTrailingPathDelimiter(GetUserPath()) : StartFolder;
    Folder = start;
    const QString prompt = Prompt.isEmpty() ? QStringLiteral("Please select a Folder") : Prompt;
    TModalRequest r;
    r.Kind = mkFolder;
    r.Caption = prompt + QStringLiteral("...");
    r.Text = prompt;
    r.InitialDir = QStringLiteral("/");
    r.Value = start;
    if (ExecuteModal(r) != mrOk)
        return false;
    if (!IsLocalFolder(r.Value)) {
        ShowInfoMessage(r.Caption, QStringLiteral("Please Note"),
                        QStringLiteral("Please select a folder which exists on your computer or is mapped to a drive letter eg. p:\\\\")
                            + QStringLiteral("\n\n")
                            + QStringLiteral("You cannot specify a network or system folder which is not mapped to a drive letter."),
                        5, 2);
        return false;
    }
    Folder = IncludeTrailingPathDelimiter(r.Value);
    return true;
}
