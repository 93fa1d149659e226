#pragma once

// The weekly rainfall totals report: a station's daily rain between two dates summed into weeks that
// run from Monday to Sunday, each week listed by its Monday.

#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <array>
#include <vector>

// A month's day row of a station: the rain of days 1 to 31 (days the month lacks included as stored).
struct TRainMonthRow {
    int Year = 0;
    int Month = 0;
    std::array<double, 31> Days{};
};

struct TRainWeek {
    TDateTime Monday;
    double Rain = 0;
};

// The weeks of the rows between the two dates (both included): every existing day of the rows in the
// span goes into the week (Monday to Sunday) that holds it; weeks in which the rows have no day are
// left out, so a gap in the records leaves later rain in its own weeks. The rows may come in any order;
// the weeks come in date order.
std::vector<TRainWeek> WeeklyRainTotals(const std::vector<TRainMonthRow>& rows, TDateTime fromDate, TDateTime toDate);

// The Monday of the week (Monday to Sunday) that holds the day.
TDateTime MondayOfWeek(TDateTime day);

class TrptRainWeekTots : public T_StdListingForm {
public:
    explicit TrptRainWeekTots(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TrptRainWeekTots"); }
};

// Asks for a station and a span of dates and prints its weekly totals (the station proposed; the year
// is not used).
void ShowWeeklyTotalsReport(const QString& station, const QString& year);

// The station's day rows of the years from the first to the last, in year and month order.
std::vector<TRainMonthRow> ReadRainMonthRows(int gaugeID, int firstYear, int lastYear);
// Replaces the work table's rows by the weeks of the station, in one transaction.
void StoreRainWeeks(const QString& station, const std::vector<TRainWeek>& weeks);
