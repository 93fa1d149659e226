#pragma once

#include <QString>
#include <functional>

// The help file and the sibling pasture program SwardLookout.

// Binds the help file beside the program (its language variant "tav_EN.chm" when there is one, else
// the plain name), so that a help context opens it with the desktop's viewer; an empty name unbinds it.
// A missing file is told in a message when help is asked for.
void SetHelpFile(const QString& FileName);
// The help file bound; empty when none.
QString HelpFileName();
// The interface language's code for the help file's variant (empty: the plain file).
void SetHelpLanguageCode(const QString& code);
// How a file is opened with the desktop's viewer (tests replace it); true when it was.
void SetDocumentOpener(std::function<bool(const QString& fileName)> opener);

// Whether the main window offers SwardLookout: dataset 1 open in the multi-client editions (but the
// Central edition), livestock in use, the machine setting "UseTavData" under
// "\Software\Brindell\SwardLookout" on, and the program file there. Never raises.
bool IsSwardLookoutAvailable();
// The program file: the setting "Path" with a trailing delimiter and "SwardLookout.exe".
QString GetSwardLookoutPath();
// Starts SwardLookout as one absolute program file with no shell in between and waits until it has
// ended. A path that is not absolute, names no file or is the bare root is refused with a message;
// the result is whether the program ran.
bool RunSwardLookout();
