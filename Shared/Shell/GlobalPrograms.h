#pragma once

#include <QString>

// The help file and the sibling pasture program SwardLookout.

// The help index the main window binds: the help's pages beside the program (HelpViewer.h).
inline const QString DefaultHelpFile = QStringLiteral("help/contexts.txt");
// Binds the help's index file in the program's folder (its language variant "contexts_EN.txt" when
// there is one, else the plain name), so that a help context (F1, a Help button, the Help menu) opens
// the help window at its page; an empty name closes the help window and unbinds it. A missing or
// unreadable index is told in a message when help is asked for.
void SetHelpFile(const QString& FileName);
// The help index bound; empty when none.
QString HelpFileName();
// The interface language's code for the help's variant (empty: the plain file).
void SetHelpLanguageCode(const QString& code);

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
