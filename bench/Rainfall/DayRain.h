#pragma once

// The rain of a day at a station in the rainfall benchmarks' data, shaped like a farm's records: rain on
// about a third of the days, 0.2 mm to 40 mm, the same for the same station and day in every run.
inline double DayRain(int station, int year, int month, int day)
{
    const unsigned h = unsigned(station * 7919 + year * 104729 + month * 131 + day * 31337) * 2654435761u;
    if (h % 3 != 0)
        return 0;
    return 0.2 + double((h >> 8) % 399) / 10.0;
}
