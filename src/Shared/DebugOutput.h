#pragma once

#include <QString>

// Hands one trace line to the developer's debug output (the logging category "tav.trace", silent
// unless switched on, e.g. QT_LOGGING_RULES="tav.trace=true"); never raises.
void SendDebug(const QString& text);
// Whether the trace is switched on: a caller that would build a trace line in a loop asks first.
bool DebugWanted();
