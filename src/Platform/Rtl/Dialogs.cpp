/*
 * Passes a message to the handler currently installed, or to the warning output when none is.
 */
#include "src/Platform/Rtl/Dialogs.h"

#include <QtGlobal>

namespace {

TShowMessageHandler& ShowMessageHandler()
{
    // Built on first use, so a handler can be installed during static initialisation.
    static TShowMessageHandler handler;
    return handler;
}

} // namespace

void ShowMessage(const QString& text)
{
    if (ShowMessageHandler())
        ShowMessageHandler()(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

TShowMessageHandler SetShowMessageHandler(TShowMessageHandler handler)
{
    TShowMessageHandler previous = std::move(ShowMessageHandler());
    ShowMessageHandler() = std::move(handler);
    return previous;
}
