#pragma once

#include <QString>

class TForm;

// Lets the user choose a folder of this computer, starting at StartFolder (the user folder when
// empty); the prompt is the browser's title with "..." and its status text ("Please select a Folder"
// when empty). True when a usable folder was chosen: Folder then holds it with a trailing "/". A
// folder that is not a path of this computer (a network location) is refused with a message and gives
// false; Cancel gives false with Folder holding the start folder.
bool SelectFolder(const QString& StartFolder, QString& Folder, TForm* Owner, const QString& Prompt);
