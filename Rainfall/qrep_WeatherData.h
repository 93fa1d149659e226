#pragma once

// "Weather Data Report For Station : ": the daily weather rows of one station and year, a month at a
// time, with the month's and the year's rain totals and the averages of the other measures.

#include "Reports/StdListingForm.h"
#include "Shared/db/dbUtil.h"

#include <array>

class TqrepWeather : public T_StdListingForm {
public:
    explicit TqrepWeather(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TqrepWeather"); }

    // The measures averaged besides the rain, in column order.
    static constexpr int MeasureCount = 6;
    static const std::array<const char*, MeasureCount> Measures;

    TQRLabel* lblStation = nullptr;
    TQRLabel* lblMonth = nullptr;
    std::array<TQRLabel*, MeasureCount> MonthAverages{};
    std::array<TQRLabel*, MeasureCount> ReportAverages{};
    std::array<TQRLabel*, MeasureCount + 1> Heads{};
    std::array<TQRDBText*, MeasureCount> Values{};

    // Leaves out the "Max. Temp. Humidity" column (its head, its values and both averages).
    void HideMaxTempHumidity();

    void QRBeforePrint();
    void PdkGroupBeforePrint();
    void DetailsBeforePrint();
    void PdkFooterBeforePrint();
    void FooterBeforePrint();

    // The average of a sum over a count (0 without values) as printed: one decimal, halves away from 0.
    static QString AverageText(double sum, int count);

private:
    std::array<double, MeasureCount> FMonthSum{}, FReportSum{};
    std::array<int, MeasureCount> FMonthCount{}, FReportCount{};
};

// Prints the weather rows the SQL selects (one station between two dates, ordered by GaugeID, Year,
// MonthNumber and TheDate) for the station and year of the title.
void ShowWeatherDataReport(const QString& sql, const TSQLParams& params, const QString& station, const QString& year);
