#pragma once

#include "Reports/GraphForm.h"
#include "Reports/StdListingForm.h"
#include "Shared/Shell/BaseForms.h"

#include <QStringList>

class TCheckBox;
class TRadioGroup;

// "Area Summary Report Options...": the area table, the percentage table or the pie graph, and
// whether the tables are grouped by farm.
class TAreaSummaryRepForm : public T_KeyDlgForm {
public:
    explicit TAreaSummaryRepForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TAreaSummaryRepForm"); }
    TRadioGroup* rgAreas = nullptr;
    TCheckBox* cbGroupFarms = nullptr;
    void rgAreasClick();
};

// Shows the options; true when confirmed, with the three choices.
bool ShowAreaSummaryOptions(bool& notGrouped, bool& percentages, bool& graph);

// "Area Summary Report": the cropped areas of the current paddocks in the four seasons before a
// budget's season ("(A)") beside the budget's own ("(B)"), by crop type and crop, by farm or all farms
// together; a paddock without a crop in a season counts as "Out of Crop" with its arable area.
class TAreaSummaryReport : public T_StdListingForm {
public:
    explicit TAreaSummaryReport(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TAreaSummaryReport"); }

    QString Season;
    QString BudgetID;
    bool GroupByFarm = true;
    double OutOfCropArea = 0;
    TQRLabel* lblFarm = nullptr;
    TQRDBText* dbFarm = nullptr;
    TQRLabel* lblCurrentNote = nullptr;
    TQRLabel* lblPercentNote = nullptr;

    // Empties the work table and fills it; the names of the five season columns.
    QStringList FillWorkTable();
    // The crosstab of the work table: areas or percentages, by farm or not.
    static QString ReportSQL(bool percentages, bool byFarm);
    // Puts each season's (and, by farm, each farm's) share of its total area into the rows.
    void CalculatePercentages();
    void Run(bool percentages);
};

// "Budgeted Areas Graph ": the budget's crops as slices of a pie, with the out-of-crop area.
class TBudgetedAreasGraphForm : public TGraphForm {
public:
    explicit TBudgetedAreasGraphForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TBudgetedAreasGraphForm"); }
    TPieSeries* Series1 = nullptr;
};

void ShowAreaSummaryReports(const QString& Season, const QString& BudgetID);
void ShowBudgetedAreasGraph(const QString& BudgetID, double OutOfCropArea);
