#pragma once

#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;

// Report type codes of the laboratory test and crop monitoring listings; each names its item table
// (TestReportItemTable).
enum TTestReportType {
    trtSoil = 1,
    trtLeaf = 2,
    trtWater = 3,
    trtSap = 4,
    trtSalt = 5,
    trtVirus = 6,
    trtNutrients = 7,
    trtCmonItems = 8,
    trtTargets = 9,
    trtTargets2 = 10,
    trtBud = 11
};

// The per-column average of a results report's footers: the non-zero results only, 0 when there are none.
inline const QString NonZeroAverageExpr = QStringLiteral(
    "sum( if( ($ <> 0.0), $ ,0.0) ) / if( Sum( if( ($ <> 0.0), 1,0) ) <> 0, Sum( if( ($ <> 0.0), 1,0) ) , 1)");

// The report's heading: the title, then " Between <from> and <to>" with the date range, else the season
// unless it is "9999".
QString TestReportTitle(const QString& title, const QString& season, bool dateRange, TDateTime fromDate, TDateTime toDate);
// The item table a details report reads, by its title: "ap" SapTest, "oil" SoilTest, "alt" SaltTest,
// "ater" WaterTest, "eaf" LeafTest, "utrient" MasterNutrients, the last match winning.
QString DetailsItemTableFromTitle(const QString& title, bool withSalt = true);

// The common part of the listings: the heading, the record filter (the selector's choices on the
// listed fields, or the chosen water sources, and the date range), the summary style and the
// paddocks an indicator paddock represents.
class TTestListingForm : public T_StdListingForm {
public:
    TTestListingForm(TComponent* owner, const QString& name, const QString& caption);
    QString ClassName() const override { return QStringLiteral("TTestListingForm"); }

    QString FilterFields;
    bool WaterSources = false;
    bool DateRange = false;
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    bool Full = true;
    // Filters extra to the choices (the farm filter of the crop listings).
    std::function<bool(TDataSet*)> ExtraFilter;

    TQRLabel* lblIndicator = nullptr;
    // Paddock ID to the paddocks it represents as an indicator paddock.
    QMap<int, QStringList> Represented;

    // The style and the date range the records are taken from.
    void SetRange(bool full, bool dateRange, TDateTime fromDate, TDateTime toDate);
    bool QryFilterRecord(TDataSet* record) const;
    // Sets the heading and the query, switches the record filter on and opens it; with indicator
    // paddocks the paddock group doubles in height and shows them below its caption.
    void Prepare(const QString& title, const QString& season, const QString& sql, bool indicators, bool captionToo);
    void PdkGroupBeforePrint();
    // Previews the report with the report-running flag set, then closes the query.
    void Run();

    // A group below the paddock group, with its caption and data text; its footer when asked.
    TQRGroup* AddInnerGroup(const QString& name, const QString& expression, const QString& caption, const QString& field, TQRBand* footer);
    TQRBand* AddFooter(const QString& name, const QString& caption);
    // A heading over a column and the column's data text.
    TQRDBText* AddColumn(const QString& name, const QString& caption, const QString& field, double left, double width);
};

// Results by paddock (or water source), one row per test and one column per chosen item, with the
// non-zero averages in the footers.
void ShowTestResultsReport(int type, const QString& sql, const QString& season, bool byManagementGroup, bool byZone, bool listIndicators,
                           TDateTime toDate, TDateTime fromDate, bool dateRange, const QStringList& items, bool full, const QString& title);
// Results grouped by crop, variety and season.
void ShowTestResultsByCropReport(int type, const QString& sql, const QString& season, TDateTime toDate, TDateTime fromDate, bool dateRange,
                                 const QStringList& items, bool full, const QString& title);
// One line per item result with its comment and guide range, by paddock or water source.
void ShowTestDetailsReport(const QString& recordTable, const QString& sql, const QString& season, bool listIndicators, TDateTime toDate,
                           TDateTime fromDate, bool dateRange, bool full, const QString& title);
// The same grouped by crop and variety.
void ShowTestDetailsByCropReport(int type, const QString& sql, const QString& season, TDateTime toDate, TDateTime fromDate, bool dateRange,
                                 const QStringList& items, bool full, const QString& title);
// The soil and the leaf/tissue results of one paddock, season, date and zone side by side.
void ShowSoilLeafCombinedReport(const QString& recordTable, const QString& groupingSQL, const QString& dataSQL, bool listIndicators,
                                TDateTime toDate, TDateTime fromDate, bool dateRange, bool full, const QString& title, const QString& season);

// The six columns of one test date of the combined report: soil site, item, result and leaf site, item,
// result, a site printed on the first of its lines only. Rows are (table name, site, item, result).
struct TCombinedRow {
    QString Table;
    QString Site;
    QString Item;
    QString Result;
};
QList<QStringList> CombinedColumns(const QList<TCombinedRow>& rows);
