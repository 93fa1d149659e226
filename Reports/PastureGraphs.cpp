#include "Reports/PastureGraphs.h"

#include <QDate>

void PastureGraphPeriod(int yearStyle, int year, TDateTime& start, TDateTime& end)
{
    if (year <= 0)
        year = 1900;
    if (yearStyle == 0) {
        start = EncodeDate(year - 1, 7, 1);
        end = EncodeDate(year, 7, 1) - 1;
    } else {
        start = EncodeDate(year, 1, 1);
        end = EncodeDate(year + 1, 1, 1) - 1;
    }
}

std::vector<double> CumulativeGrowth(const std::vector<std::pair<TDateTime, double>>& records)
{
    std::vector<double> totals;
    totals.reserve(records.size());
    double total = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const double days = i == 0 ? 7 : int(records[i].first) - int(records[i - 1].first);
        total += records[i].second * days;
        totals.push_back(total);
    }
    return totals;
}

TDateTime SameDayInYear(TDateTime date, int year)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    d = std::min(d, DaysInAMonth(year, m));
    return EncodeDate(year, m, d) + (date - int(date));
}
