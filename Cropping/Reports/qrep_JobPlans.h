#pragma once

#include "Reports/StdListingForm.h"

// "Paddock Plans ": the plan rows of the diary report table (PaDiaryReport of the work database) by job,
// and in each job by paddock (or, for one paddock and season, by date), with the job's notes and room
// for comments.
class TPADPlansByPdk : public T_StdListingForm {
public:
    explicit TPADPlansByPdk(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TPADPlansByPdk"); }

    TQRLabel* lblGroupCaption = nullptr;
    TQRDBText* dbGroupValue = nullptr;
    TQRLabel* lblFarmCaption = nullptr;
    TQRDBText* dbFarm = nullptr;
};

// Previews the listing of what the diary report table holds, titled with the text: one job's rows
// when the job number is above 0, else one paddock's rows of the season by date when a paddock is
// named, else every row.
void ShowPaddockPlansReport(const QString& Title, const QString& PdkName, const QString& Season, int JobNo);
