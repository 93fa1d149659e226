#pragma once

#include <QDate>
#include <QStringList>
#include <sqlite3.h>

// The rain of a day at a station in the rainfall benchmarks' data, shaped like a farm's records: rain on
// about a third of the days, 0.2 mm to 40 mm, the same for the same station and day in every run.
inline double DayRain(int station, int year, int month, int day)
{
    const unsigned h = unsigned(station * 7919 + year * 104729 + month * 131 + day * 31337) * 2654435761u;
    if (h % 3 != 0)
        return 0;
    return 0.2 + double((h >> 8) % 399) / 10.0;
}

// The statement that writes one DayTotal row (client, gauge, year, month and its 31 days), for WriteDayRain.
inline sqlite3_stmt* PrepareDayRain(sqlite3* db)
{
    QStringList columns{QStringLiteral("ClientID"), QStringLiteral("GaugeID"), QStringLiteral("[Year]"), QStringLiteral("[Month]")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    for (int d = 1; d <= 31; ++d) {
        columns << QStringLiteral("Day%1").arg(d);
        marks << QStringLiteral("?");
    }
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db,
                       QStringLiteral("INSERT INTO DayTotal (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))).toUtf8().constData(),
                       -1, &row, nullptr);
    return row;
}

// Writes the DayRain of every month of the years first..last of a client's gauge, through PrepareDayRain's statement.
inline void WriteDayRain(sqlite3_stmt* row, int client, int gauge, int first, int last)
{
    for (int y = first; y <= last; ++y)
        for (int m = 1; m <= 12; ++m) {
            sqlite3_bind_int(row, 1, client);
            sqlite3_bind_int(row, 2, gauge);
            const QByteArray year = QByteArray::number(y);
            sqlite3_bind_text(row, 3, year.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(row, 4, m);
            for (int d = 1; d <= 31; ++d)
                sqlite3_bind_double(row, 4 + d, d <= QDate(y, m, 1).daysInMonth() ? DayRain(gauge, y, m, d) : 0);
            sqlite3_step(row);
            sqlite3_reset(row);
        }
}
