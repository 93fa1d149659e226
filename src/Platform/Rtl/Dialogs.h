#pragma once

#include <QString>
#include <functional>

// The simple message box of the run time, for code that has no windows of its own (the utility
// libraries). The interface layer installs the handler that shows the message to the user; without
// one the text goes to the program's warning output. Tests install a handler to see what was shown.
using TShowMessageHandler = std::function<void(const QString& text)>;

void ShowMessage(const QString& text);
// Installs the handler and returns the one it replaces; an empty handler puts back the default.
TShowMessageHandler SetShowMessageHandler(TShowMessageHandler handler);
