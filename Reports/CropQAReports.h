#pragma once

// The crop quality-assurance reports handed to food-crop and barley buyers: per chosen crop area the
// crop's header and history, its operations by kind, and the rainfall of its year.

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>
#include <vector>

class TChart;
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

// The charts of a crop area's year: which of the rainfall, irrigation and combined charts it shows,
// the rainfall chart's title, the weekly rain (bars dated by each week's first day) and the area's
// irrigation records.
struct TCropQAChartData {
    bool Rainfall = false;
    bool Irrigation = false;
    bool Combined = false;
    QString RainfallTitle;
    std::vector<std::pair<TDateTime, double>> Rain;
    std::vector<std::pair<TDateTime, double>> Irrigations;
};
// The charts of the area: the combined chart only when irrigation and rainfall are combined, the
// irrigation chart only when they are not and the area has irrigation, the rainfall chart only with
// rainfall asked for and not combined. Refills DailyRain with the weekly rain of the paddock's gauge.
TCropQAChartData CropQAChartData(const TReportAreaObject& area, int gaugeID, bool rainfall, bool combineIrrigationAndRainfall);
// Fills the three charts with the area's series, titles and axes.
void FillCropQACharts(const TCropQAChartData& data, TChart& rainfall, TChart& irrigation, TChart& combined);

// The paddock's crops before the season, latest first ("N/A" for each missing), and the seasons
// since the same crop was grown ("N/A" when it never was).
void CropQAHistory(int pdkID, const QString& season, const QString& cropName, QString& previous, QString& before,
                   QString& yearsSince);

void ShowFoodQAReport(TStringList* areas, bool rainfall, bool cropMonitoring, bool combineIrrigationAndRainfall,
                      bool seasonNotes, bool allMachineryEvents, bool manualTasks);
void ShowZELBarleyQAReport(TStringList* areas, bool rainfall, bool cropMonitoring, bool combineIrrigationAndRainfall,
                           bool seasonNotes, bool allMachineryEvents, bool manualTasks);
