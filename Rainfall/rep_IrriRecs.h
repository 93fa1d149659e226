#pragma once

#include <QString>
#include <vector>

// The unit the irrigation reports show water volumes in, and how the report's SQL takes it.

struct TIrriReportUnit {
    int UnitID = 0;
    double Scale = 1.0;
};

// A line of the water-source (or valve) list: its ID (0 or less for a line without one) and whether
// it is chosen.
struct TIrriListItem {
    int ID = 0;
    bool Selected = false;
};

// The unit of the type (without regard to case) with the smallest scale among the units of the
// current measurement system; 0 when there is none.
int GetSmallestUnitOfType(const QString& typeLetter);

// The report's starting unit: the smallest volume unit of the measurement system, else unit 5
// (metric) or 22 (imperial); unit 8 with the Halden features.
TIrriReportUnit DefaultIrriReportUnit();

// The report unit: the largest (by scale) of the starting unit and the report units of the chosen
// water sources (of the chosen valves' water sources), every listed one when none is chosen. With the
// Halden features unit 8 whatever is chosen.
TIrriReportUnit ChooseIrriReportUnit(const std::vector<TIrriListItem>& items, bool byValves);

// The SQL with its spacing normalised and the water volumes divided by the scale in place of each
// row's own report unit scale.
QString WriteReportUnitScale(const QString& sql, double scale);

// The unit a standard irrigation report row's volumes are in: a water-source unit of 0 or less is
// unit 6 (metric) or 24 (imperial); a record unit of 0 or less the water-source unit; a report unit
// of 0 or less the record unit; a unit whose type is not volume is unit 7 (metric) or 24 (imperial).
int IrriRowReportUnit(int recordUnitID, int waterSourceUnitID, int waterSourceReportUnitID, bool metric);

class T_StdListingForm1;

// Before a standard irrigation report prints: the "Total Units" head takes the name of the unit its
// volumes are in (the selector's report unit for the reports by crops, by paddocks and by valves,
// else the first row's own, IrriRowReportUnit); with the Halden features the reports by crops and by
// paddocks show volumes per area under "Cost/Ha" in place of the cost per area, with their totals;
// the report by valves with valves in use names its "Units/Ha" head by the unit per area.
void IrriReportBeforePrint(T_StdListingForm1& report, int selectorReportUnit);

// Runs the standard irrigation report of the key over the SQL with IrriReportBeforePrint before it
// prints, and previews it; a key without a definition is reported.
void RunIrrigationStandardReport(const QString& reportKey, const QString& filterFieldNames, const QString& sql, const QString& title,
                                 bool detailed, int selectorReportUnit);

#include "Reports/ReportSelector.h"

// One entry of the irrigation report list: the base query of the browse module, whether the report
// unit is chosen (and from valves), the sort order, the stored report (empty: the crop irrigation plus
// rainfall report), the fields of its record filter and an extra condition.
struct TIrriReportEntry {
    const char* Query;
    bool SetsUnit;
    bool ByValves;
    const char* Sort;
    const char* ReportKey;
    const char* FilterFields;
    const char* Condition;
};
// The entry of a report of the list, by crops or by paddocks, by its index.
const TIrriReportEntry& IrriReportEntry(bool byPaddocks, int index);

// "Irrigation Reports": the irrigation records of the chosen crops or paddocks, water sources or
// valves, and seasons or dates, with their volumes in one report unit.
class TIrriRepsForm : public T_ReportSelector {
public:
    explicit TIrriRepsForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TIrriRepsForm"); }

    bool ByPaddocks = false;
    int ReportUnitID = 0;
    double ReportUnitScale = 1.0;

    // Whether the selector reports a budget (the main window's budget copies of the entries).
    static bool BudgetMode();
    void RefreshLists(bool reloadAreas, bool reloadItems) override;
    void btDoItClick() override;
    void ReportListChange();
    // Chooses the report unit from the listed water sources (or valves) and writes its scale into the SQL.
    QString SetReportUnits(const QString& sql, bool byValves);
    // The text the reports of a budget take as their title.
    QString BudgetTitle() const;
    // The SQL of the chosen report as it runs, and its title (the season text).
    QString ReportSQL(QString& title);
};

// Opens the selector by crops or by paddocks and shows it until it is closed.
void ShowIrrigationReports(bool byCrops);
