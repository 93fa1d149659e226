#pragma once

#include <QString>

// The application's help file: the file that TApplication::HelpContext opens a topic of. A library
// with a help file of its own names it for the span of one call and puts the program's back after
// it; the program's OnHelp handler reads it to tell whose help is asked for. Empty: the program's own.
QString ApplicationHelpFile();
void SetApplicationHelpFile(const QString& fileName);
