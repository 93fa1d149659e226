#pragma once

#include "Reports/StdListingForm.h"

// "Paddock Crop Monitoring Report": a page per chosen crop of a season with the crop's farm, paddock,
// variety, planting date, area and whether the paddock was irrigated, its crop monitoring
// observations in date order and the notes of their jobs under "OBSERVATIONS & RECOMMENDATIONS".
class TAnnualCropSummaryRep2 : public T_StdListingForm {
public:
    explicit TAnnualCropSummaryRep2(TComponent* owner);
    ~TAnnualCropSummaryRep2() override;
    QString ClassName() const override { return QStringLiteral("TAnnualCropSummaryRep2"); }

    TkxQuery* Cmon = nullptr;
    QString Season;
    // The chosen crops: the paddock key followed by the crop code.
    QStringList Chosen;
    int LastNotesJob = -1;

    TQRLabel* TradeName = nullptr;
    TQRLabel* ReportTitle = nullptr;
    TQRLabel* lblIrrigated = nullptr;
    TQRSubDetail* QRSubDetail2 = nullptr;
    TQRBand* CmonHead = nullptr;
    TQRSubDetail* QRSubDetail4 = nullptr;
    TQRLabel* JobNotes = nullptr;

    void QryFilterRecord(TDataSet* dataSet, bool& accept);
    void DetailsBeforePrint();
    void QRSubDetail2BeforePrint();
    // "Yes" when the irrigation feature is on and the paddock has irrigation records in the season.
    QString IrrigatedText(int clientID, int pdkID) const;
};

// Builds and previews the report of the season for the chosen crops (texts of the paddock key followed
// by the crop code; the list is copied).
void ShowPaddockCropMonitoringReport(const QString& Season, const QStringList& Crops);
