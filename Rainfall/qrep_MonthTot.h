#pragma once

// "Rainfall Monthly Totals Report": a line per year of a station's monthly totals with the year's
// total, then the average of each month over the printed years and the sum of those averages.

#include "Reports/StdListingForm.h"

#include <array>

class TMonthTotRepForm : public T_StdListingForm {
public:
    explicit TMonthTotRepForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMonthTotRepForm"); }

    std::array<TQRLabel*, 12> lblMnth{};
    std::array<TQRLabel*, 12> QRLabelM{};
    TQRLabel* QRLabelMTotal = nullptr;

    void QRGroup2BeforePrint();
    void DetailsBeforePrint();
    void FooterBeforePrint();

private:
    std::array<int, 12> FCount{};
    std::array<double, 12> FSum{};
    std::array<double, 12> FAverage{};
};

// Prints the report over the SQL, which returns Gauge, Year, Jantot ... Dectot and Rain.
void ShowMonthTotalsReport(const QString& sql);
