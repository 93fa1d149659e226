#pragma once

#include "src/Map/Coords/MapGlobal.h"

#include <QLocale>
#include <QString>

// Numbers of the exchange files: written with "." whatever the user's decimal separator (readers of
// these formats take nothing else), read with "." or "," (files written under a decimal comma).
namespace MapFormatText {

// The shortest text that reads back as the value, with ".".
inline QString NumberText(double value)
{
    return FloatToStrAus(value);
}

// The trimmed text as a number with "." or "," as the decimal point; false for anything else.
inline bool ReadNumber(const QString& text, double& value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (!t.contains(u'.'))
        t.replace(u',', u'.');
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok;
}

} // namespace MapFormatText
