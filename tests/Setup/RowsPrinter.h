#pragma once

#include <QStringList>
#include <ostream>

// Lists of rows print as their lines when a comparison fails.
inline void PrintTo(const QStringList& rows, std::ostream* os)
{
    *os << rows.join(QStringLiteral(" / ")).toStdString();
}
