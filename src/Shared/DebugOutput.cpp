/*
 * Sends trace lines to a logging category and tells whether it is on.
 */
#include "src/Shared/DebugOutput.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcTavDebug, "tav.trace", QtWarningMsg)
}

void SendDebug(const QString& text)
{
    qCDebug(lcTavDebug, "%s", qUtf8Printable(text));
}

bool DebugWanted()
{
    return lcTavDebug().isDebugEnabled();
}
