#pragma once

#include "Reports/StdCompositeReport.h"

// Everything recorded under one job number of the paddock activities diary as one document: the areas,
// a section per kind of record in the job, the labour and contractors, the notes and the rows worked.
class TfmViewActivitiesDiaryJob : public T_StdCompositeReport {
public:
    explicit TfmViewActivitiesDiaryJob(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmViewActivitiesDiaryJob"); }

    int JobNo = 0;
    // Builds the sections of the job into the report list.
    void AddJobReports();
};

// Previews the job details report of the job; nothing for a job number below 1.
void ShowJobDetailsReport(int jobNo);
