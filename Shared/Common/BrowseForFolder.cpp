#include "Shared/Common/BrowseForFolder.h"

#include "src/Platform/Vcl/Dialogs.h"

TBrowseForFolder::TBrowseForFolder(TComponent* owner) : TComponent(owner) {}

bool TBrowseForFolder::Execute()
{
    // Every root the program names is the computer's drives: its file system from the top.
    QString folder = FolderName;
    if (!SelectDirectory(Caption, StatusText, QStringLiteral("/"), folder))
        return false;
    FolderName = folder;
    return true;
}
