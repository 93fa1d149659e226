#pragma once

#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

// The concise recommendation reports of one date: each farm on a page of its own, each job under its
// heading with its spray settings and notes, a line per paddock and item with its rate, water, nozzle
// and the days within which it is due.
class TChemRexReportForm : public T_StdListingForm {
public:
    explicit TChemRexReportForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TChemRexReportForm"); }

    TQRLabel* RptTitle = nullptr;
    TQRLabel* lblChemRec = nullptr;
    TQRLabel* Notes = nullptr;
    TQRLabel* lblItemHead = nullptr;
    TQRLabel* dbPdk = nullptr;
    TQRLabel* Timing = nullptr;
    TQRLabel* PCWater = nullptr;
    TQRDBText* dbWaterRate = nullptr;
    TQRLabel* lblRate = nullptr;

    bool Recommendation = false;
    QString LastPdk;
    int LastJob = -1;

    // "Now" when the recommendation is due on its date, "1 - " and the days when later, empty without
    // a due date.
    static QString TimingText(TDateTime TheDate, TDateTime EndDate, bool HasEndDate);
};

// "Chemical Recommendations" of the date, and the recommendation report of every kind for the date.
void ShowChemRecommendationsReport(TDateTime TheDate);
void ShowRecommendationsReportForDate(TDateTime TheDate);
