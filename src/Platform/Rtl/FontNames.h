#pragma once

#include <QString>

// The face drawn for a font name that forms and reports are written with. The desktop fonts their
// layouts were measured with are drawn with the metric-compatible faces of fonts-liberation ("Arial",
// "MS Sans Serif", "Tahoma" -> "Liberation Sans"), so that a caption takes the width it was given;
// other names are left as they are.
QString MetricCompatibleFamily(const QString& name);
