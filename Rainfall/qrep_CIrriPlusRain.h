#pragma once

// "Crop Irrigation Plus Effective Rainfall Report : Listed by Crops": a line per crop of a
// paddock-season and water source with the rain equivalent of its irrigation, the crop's effective
// rainfall over its water year and their sum. A crop watered from two sources has two lines, each with
// its full rainfall; no totals are printed.

#include "Reports/StdListingForm.h"

// A line's figures: the crop's effective rainfall (GetCropAvailableRainfall of the row) and the sum of
// it and the irrigation's rain equivalent (SumOfAppRate).
struct TCropIrriFigures {
    double Rainfall = 0;
    double Total = 0;
};
TCropIrriFigures CropIrriLineFigures(TDataSet* row);
// A row is reported when it passes the selector's choice of crops, seasons and water sources and the
// farm filter.
bool CropIrriRowPasses(TDataSet* row);

class TCropIrriRepForm2 : public T_StdListingForm {
public:
    explicit TCropIrriRepForm2(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TCropIrriRepForm2"); }

    TQRLabel* lblRainfall = nullptr;
    TQRLabel* lblTotal = nullptr;

    // The chosen crops, seasons and water sources of the selector, and the farm filter.
    bool QryFilterRecord(TDataSet* row) const;
    // The line's rainfall and total.
    void DetailsBeforePrint();
    // The column heads are kept as they stand.
    void CullTitles() {}
};

// Previews the report over the SQL (the crop rows of Irri_TotalRainEquiv); a title other than "9999"
// follows the caption; the summary style prints no lines.
void ShowCropIrriPlusRainReport(const QString& title, const QString& sql, bool detailed);
