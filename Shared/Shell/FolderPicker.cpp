#include "Shared/Shell/FolderPicker.h"

#include "Shared/Common/BrowseForFolder.h"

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
    TBrowseForFolder browser;
    browser.Root = 14;
    browser.FolderName = start;
    browser.SetCaption(prompt + QStringLiteral("..."));
    browser.StatusText = prompt;
    if (!browser.Execute())
        return false;
    const TBrowseForFolder& r = browser;
    if (!IsLocalFolder(r.FolderName)) {
        ShowInfoMessage(r.Caption, QStringLiteral("Please Note"),
                        QStringLiteral("Please select a folder which exists on your computer or is mapped to a drive letter eg. p:\\\\")
                            + QStringLiteral("\n\n")
                            + QStringLiteral("You cannot specify a network or system folder which is not mapped to a drive letter."),
                        5, 2);
        return false;
    }
    Folder = IncludeTrailingPathDelimiter(r.FolderName);
    return true;
}
