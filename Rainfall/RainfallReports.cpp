/*
 * Opens the rainfall reports and the daily weather browser. Each routine proposes a station and a
 * span, lets the user change them in a picker that writes back into the same variables, and stops
 * quietly when the picker is cancelled. The choice then becomes either SQL text or a query with
 * bound parameters, which is handed to the report or browser. The daily weather browser and the
 * yearly weather report share one SELECT and one parameter list.
 */
#include "Rainfall/RainfallReports.h"

#include "Rainfall/fmPickStnYear.h"
#include "Rainfall/qrep_Daytotal.h"
#include "Rainfall/qrep_MonthTot.h"
#include "Rainfall/qrep_WeatherData.h"
#include "Rainfall/qrep_WeeklyTotals.h"
#include "Reports/StandardReports.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"

#include <algorithm>

namespace {

int ThisYear()
{
    int y = 0, m = 0, d = 0;
    DecodeDate(Date(), y, m, d);
    return y;
}

const QString WeatherRows = QStringLiteral("Select * FROM WeatherStationData WHERE GaugeID = :GaugeID AND TheDate BETWEEN :FromDate AND :ToDate");

// The names must match the markers in WeatherRows. The dates are passed as numbers, so their type
// is given as ftDateTime. BETWEEN takes in both ends.
TSQLParams WeatherSpan(int gaugeID, TDateTime from, TDateTime to)
{
    return {{"GaugeID", gaugeID}, {"FromDate", double(from), ftDateTime}, {"ToDate", double(to), ftDateTime}};
}

} // namespace

void ShowRainfallReportForYears(int tag, const QString& station, const QString& year)
{
    const std::unique_ptr<TkxQuery> span = OpenQuery(QStringLiteral("SELECT MAX([Year]) AS MaxYear, MIN([Year]) AS MinYear FROM MonthTot"), ooReRaise);
    // MAX and MIN over an empty table still give one row, with nulls in it, so the end-of-data
    // test alone would not notice that there are no records.
    if (!span || span->Eof() || span->FieldByName(QStringLiteral("MaxYear"))->IsNull()) {
        ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"), QStringLiteral("No data found in your rainfall records file"));
        return;
    }
    QString chosen = station;
    QString first = QString::number(StrToIntDef(span->FieldByName(QStringLiteral("MinYear"))->AsString().trimmed(), 1899));
    QString last = QString::number(StrToIntDef(span->FieldByName(QStringLiteral("MaxYear"))->AsString().trimmed(), 1899));
    if (!PickStationYears(chosen, first, last, year, true) || chosen.isEmpty())
        return;
    // The years may be picked in either order: 2015 to 2008 is turned into 2008 to 2015, as the
    // conditions below would otherwise match no row.
    int low = StrToIntDef(first, 0), high = StrToIntDef(last, 0);
    if (high < low)
        std::swap(low, high);
    // The station and years are put into the text itself, because the reports take finished SQL
    // without parameters; Quote makes the station name a string literal.
    const QString sql = QStringLiteral("SELECT RainGauges.Gauge, MonthTot.* FROM MonthTot INNER JOIN RainGauges ON MonthTot.GaugeID = RainGauges.GaugeID "
                                       "WHERE (Gauge = ")
                        + Quote(chosen) + QStringLiteral(") AND (Year >= ") + Quote(QString::number(low)) + QStringLiteral(") AND (Year <= ")
                        + Quote(QString::number(high)) + QStringLiteral(") ") + QStringLiteral("ORDER BY Year");
    // Any tag other than 1 opens the growing-season report.
    if (tag == 1)
        ShowMonthTotalsReport(sql);
    else
        RunStandardReport(QStringLiteral("qrep_gsr"), QString(), sql, QStringLiteral("9999"), true, 0);
}

void ShowWeatherDataBrowse(const QString& station)
{
    QString chosen = station;
    TDateTime from = EncodeDate(ThisYear(), 1, 1), to = Now();
    if (!PickStationDates(chosen, from, to))
        return;
    from = DateOf(from);
    // The whole of the last day.
    to = TDateTime(double(DateOf(to)) + 86399.0 / 86400);
    TkxQuery query;
    query.SetDatabaseName(CurrentDatabaseName());
    query.SetRequestLive(false);
    query.SetSQLText(WeatherRows);
    BindSQLParams(&query, WeatherSpan(GetGaugeIDForName(chosen), from, to));
    BrowseDataset(Format(QStringLiteral("Daily Weather Data for %s for the Period %s to %s"), {chosen, DateToStr(from), DateToStr(to)}), &query,
                  boAllowExport);
}

void ShowWeatherDataReportForYear(const QString& station)
{
    const int thisYear = ThisYear();
    // The earliest year on file opens the range offered; 1900 stands in when there are no rows or
    // the year is no number.
    const int firstYear = StrToIntDef(GetStringFromSQL(QStringLiteral("SELECT MIN([Year]) FROM WeatherStationData"), QString()).trimmed(), 1900);
    QString chosen = station, start = QString::number(firstYear), end = QString::number(thisYear);
    if (!PickStationYears(chosen, start, end, QString::number(thisYear), false))
        return;
    // The report covers one year, taken from the start value; the end value is not used after the
    // picker returns.
    const int year = StrToIntDef(start, thisYear);
    ShowWeatherDataReport(WeatherRows + QStringLiteral(" ORDER BY GaugeID, Year, MonthNumber, TheDate"),
                          WeatherSpan(GetGaugeIDForName(chosen), EncodeDate(year, 1, 1), EncodeDate(year, 12, 31)), chosen, start);
}

// Entries are told apart by their exact caption, with the "&" and the dots, so a caption changed
// in the menu must be changed here too. An unknown caption does nothing. Without a valid gauge the
// station name is empty, and the report opens with no station proposed.
void ShowRainfallRecordingReport(const QString& entry, int gaugeID, const QString& year)
{
    const QString station = gaugeID > 0 ? GetGaugeName(gaugeID) : QString();
    if (entry == QLatin1String("Daily Weather Data (Browse View)..."))
        ShowWeatherDataBrowse(station);
    else if (entry == QLatin1String("Daily Weather Data (Report)..."))
        ShowWeatherDataReportForYear(station);
    else if (entry == QLatin1String("&Daily Rainfall Totals Chart"))
        ShowDailyTotalsReport(station, year);
    else if (entry == QLatin1String("&Weekly Totals"))
        ShowWeeklyTotalsReport(station, year);
}
