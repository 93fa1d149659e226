#include "src/Platform/Rtl/Dialogs.h"

#include <QtGlobal>

namespace {

TShowMessageHandler& Handler()
{
    static TShowMessageHandler handler;
    return handler;
}

} // namespace

void ShowMessage(const QString& text)
{
    if (Handler())
        Handler()(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

TShowMessageHandler SetShowMessageHandler(TShowMessageHandler handler)
{
    TShowMessageHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}
