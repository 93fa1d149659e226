#pragma once

// The rainfall reports as the recording screen's Reports menu and the main window's rainfall menu
// open them.

#include <QString>

// The monthly totals report (tag 1) or the growing-season rainfall report (tag 2) of a station over a
// span of years, asked for with the station and year proposed.
void ShowRainfallReportForYears(int tag, const QString& station, const QString& year);
// An entry of the recording screen's Reports menu (by its caption) for the station and year shown:
// the daily weather data browsed or printed, the daily totals report, the weekly totals report.
void ShowRainfallRecordingReport(const QString& entry, int gaugeID, const QString& year);
// The daily weather rows of a station and a span of dates (1 January of this year to today proposed)
// in the browser.
void ShowWeatherDataBrowse(const QString& station);
// The weather data report of a station and one year (this year proposed).
void ShowWeatherDataReportForYear(const QString& station);
