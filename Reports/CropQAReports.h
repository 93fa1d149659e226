#pragma once

// The crop quality-assurance reports handed to food-crop and barley buyers: per chosen crop area the
// crop's header and history, its operations by kind, and the rainfall of its year.

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>
#include <vector>

class TStringList;
class TReportAreaObject;

// One kind of operation the reports list: the record table, the record kind, the heading printed
// when the kind changes, the group's sub-heading and its query (actual records only).
class TSqlData {
public:
    QString TableName;
    int RecsID = 0;
    QString OperationName;
    QString Caption;
    QString SQL;
};

// The operation groups of the food report (with its options) and of the barley report.
std::vector<TSqlData> FoodQAGroups(bool cropMonitoring, bool allMachinery, bool manualTasks);
std::vector<TSqlData> ZELBarleyQAGroups();

// The chart year of a crop area: up to its latest harvest (else 31 December of the season), from the
// first day of the month a year before, or from its earliest sowing when it has one.
void CropQAChartYear(const TReportAreaObject& area, TDateTime& start, TDateTime& end);

// Refills the work table DailyRain with the weekly rain of the gauge from start to end, each week
// dated by its first day; the last week, cut short by the end date, is written as well.
void FillWeeklyRain(int gaugeID, TDateTime start, TDateTime end);

// The paddock's crops before the season, latest first ("N/A" for each missing), and the seasons
// since the same crop was grown ("N/A" when it never was).
void CropQAHistory(int pdkID, const QString& season, const QString& cropName, QString& previous, QString& before,
                   QString& yearsSince);

void ShowFoodQAReport(TStringList* areas, bool rainfall, bool cropMonitoring, bool combineIrrigationAndRainfall,
                      bool seasonNotes, bool allMachineryEvents, bool manualTasks);
void ShowZELBarleyQAReport(TStringList* areas, bool rainfall, bool cropMonitoring, bool combineIrrigationAndRainfall,
                           bool seasonNotes, bool allMachineryEvents, bool manualTasks);
