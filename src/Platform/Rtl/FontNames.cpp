/*
 * Maps common font family names to a Liberation family, ignoring case and surrounding blanks; "
 * courier " gives "Liberation Mono".
 */
#include "src/Platform/Rtl/FontNames.h"

QString MetricCompatibleFamily(const QString& name)
{
    const QString n = name.trimmed();
    auto is = [&n](const char* face) { return n.compare(QLatin1String(face), Qt::CaseInsensitive) == 0; };
    // Whole names are compared, so "Arial Narrow" does not match here and reaches its own test.
    if (n.isEmpty() || is("Arial") || is("Helvetica") || is("MS Sans Serif") || is("Microsoft Sans Serif")
        || is("MS Shell Dlg") || is("MS Shell Dlg 2") || is("Tahoma") || is("Verdana") || is("Segoe UI"))
        return QStringLiteral("Liberation Sans");
    if (is("Arial Narrow"))
        return QStringLiteral("Liberation Sans Narrow");
    if (is("Times New Roman") || is("Times") || is("MS Serif"))
        return QStringLiteral("Liberation Serif");
    if (is("Courier New") || is("Courier"))
        return QStringLiteral("Liberation Mono");
    // Other names are returned trimmed.
    return n;
}
