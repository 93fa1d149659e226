#pragma once

// "Daily Totals Rainfall Report": one year of a station as a calendar, 31 day lines by 12 month
// columns, then the monthly totals, the wet days, the long-term averages and each month's share of its
// long-term average.

#include "Reports/StdListingForm.h"

#include <array>

class TkxQuery;

class TReportForm : public T_StdListingForm {
public:
    explicit TReportForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TReportForm"); }

    // The station-year's day rows, a row per month in month order.
    TkxQuery* Daytotal = nullptr;

    std::array<TQRLabel*, 12> MonthHeads{};
    TQRLabel* lblDay = nullptr;
    std::array<TQRLabel*, 12> DayCells{};
    // The summary rows: 0 the monthly totals, 1 the wet days, 2 the long-term averages, 3 the share of
    // the long-term average; each with its twelve month cells.
    std::array<std::array<TQRLabel*, 12>, 4> SummaryCells{};
    TQRLabel* lblAnnualTotal = nullptr;
    TQRLabel* lblWetDaysTotal = nullptr;
    TQRLabel* lblLongTermTotal = nullptr;

    int DayCounter = 1;
    double AnnualTotal = 0;
    double WetDayTotal = 0;

    void QRBeforePrint();
    void QRNeedData(bool& moreData);
    // The text when it reads as a number other than 0, else the replacement.
    static QString NoZero(const QString& text, const QString& replacement);
};

// Prints the daily totals of a station and year, asked for (the given ones proposed; both may be empty).
void ShowDailyTotalsReport(const QString& station, const QString& year);
