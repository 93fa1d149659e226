#pragma once

#include "Reports/StdListingForm.h"

// "Paddock Activities Diary Report : Activities Grouped by Dates": the rows of the diary report table
// (PaDiaryReport of the work database) by date, with each date's, project's and the report's total
// cost, and a job's notes printed once under its first row.
class TPADByDate : public T_StdListingForm {
public:
    explicit TPADByDate(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TPADByDate"); }

    TQRChildBand* cbHarvMonDetails = nullptr;
    TQRLabel* HarvMon = nullptr;
    TQRDBText* Notes = nullptr;
    TQRLabel* lblArea = nullptr;
    TQRLabel* lblRate = nullptr;
    TQRLabel* lblCostPerHa = nullptr;
    TQRLabel* lblTotCost = nullptr;
    TQRLabel* lCosts = nullptr;
    TQRLabel* lblProjectCosts = nullptr;
    TQRLabel* lblReportTotal = nullptr;

    bool ShowNotes = false;
    int LastNotesJob = -1;
    double DateTotal = 0, ProjectTotal = 0, ReportTotal = 0;

    // The cost per area unit and total cost of the current row: the number in CostHa (0 when it is none)
    // and, when that is not 0 and the area a number above 0, their product.
    static void RowCosts(const QString& CostHa, const QString& Area, double& CostPerHa, double& TotCost);
};

// Previews the report of what the diary report table holds, titled with the text; filtered by the
// report selector's farm, paddock and activity choices unless Unfiltered; notes shown with ShowNotes;
// with projects in use, one project (above 0) or all grouped by project.
void ShowPADByDateReport(const QString& Title, bool Unfiltered, bool ShowNotes, int ProjectID);
