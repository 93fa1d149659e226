#pragma once

// The water management chart of one vineyard block and season: the readings' tensions at the three
// depths and average shoot length on the left axis, the vines' appearance index and the grower's planned
// tensions (the user strategy) on the right axis, fixed from -25 to 25.

#include "Reports/GraphForm.h"

#include <optional>

class TComboBox;
class TLabel;
class TLineSeries;
class TAreaInfo;

// The right axis' value of an appearance index position: 0 25, 1 8, 3 -8, 4 -10, 5 -12, 6 -25, any
// other -1; position 2 is a gap in the line (nullopt).
std::optional<double> AppearanceChartValue(int position);

class TgraTendroSoilMoisture : public TGraphForm {
public:
    explicit TgraTendroSoilMoisture(TComponent* owner = nullptr);
    ~TgraTendroSoilMoisture() override;
    QString ClassName() const override { return QStringLiteral("TgraTendroSoilMoisture"); }

    TLabel* lblYearList = nullptr;
    TComboBox* YearList = nullptr;
    TLabel* lblCropList = nullptr;
    TComboBox* CropList = nullptr;
    TLineSeries* Series1 = nullptr;
    TLineSeries* Series2 = nullptr;
    TLineSeries* Series3 = nullptr;
    TLineSeries* Series4 = nullptr;
    TLineSeries* Series5 = nullptr;
    TLineSeries* Series6 = nullptr;

    // Fills the seasons of the readings and chooses the season (else the newest); false when no
    // reading exists.
    bool Prepare(const QString& season);
    void YearListChange();
    void CropListChange();

private:
    TAreaInfo* ChosenBlock() const;
};

// Opens the chart on the season; it does not open while there is no reading.
void ShowSoilMoistureChart(const QString& season);
