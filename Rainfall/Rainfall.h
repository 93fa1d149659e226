#pragma once

// The rules that keep a station's rainfall and weather records in step: the wet days and total of a
// month's day row, the year's totals of a monthly row, the day rows carried into the monthly row, the
// days with rain carried into the daily weather rows, and the long-term averages. Each works on the
// rows its caller holds (the recording screen's views) or on the tables by station, so that every
// writer of the rain tables keeps the same rules.
//
// Tables (current client dataset): MonthTot (one row per station and year: Jantot..Dectot,
// Janwet..Decwet, Rain, Gsr), DayTotal (one row per station, year and month on the daily basis:
// Day1..Day31, Wets, MonthTot), LngtRmav (one row per station), WeatherStationData (one row per
// station and day). Years are four-digit texts in MonthTot and DayTotal, numbers in
// WeatherStationData.

#include <QString>

class TDataSet;

// --- The growing season ------------------------------------------------------------------------------

// The growing season of the dataset (Formulae Gsrstart and Gsrstop, defaults 4 and 10), kept as the
// current growing season that UpdateYearTotals sums, and given back.
void GetGrowingSeasonMonths(int& start, int& stop);
// The current growing season: as last read by GetGrowingSeasonMonths or set (April to October until
// then).
int CurrentGrowingSeasonStart();
int CurrentGrowingSeasonStop();
void SetCurrentGrowingSeason(int start, int stop);

// --- Field names ------------------------------------------------------------------------------------

// A monthly total field: the characters 4 to 6 of its name read "TOT" (without regard to case).
bool IsMonthlyTotalField(const QString& fieldName);
// The month (1 to 12) of the fields "JANTOT" to "DECTOT" (without regard to case); 0 for any other.
int MonthOfTotalField(const QString& fieldName);
// The day (1 to 31) of the fields "Day1" to "Day31" (without regard to case); 0 for any other.
int DayOfDayField(const QString& fieldName);

// --- Rows -------------------------------------------------------------------------------------------

// A month's day row before it is written: Wets the number of its Day fields above 0, MonthTot their
// sum to two decimals. The row is put into edit state when it is browsing.
void UpdateDayRowTotals(TDataSet* dayRow);
// A monthly row's totals: Rain the sum of its monthly totals, Gsr the sum of those of the current
// growing season. The row is put into edit state when it is browsing; it is not posted.
void UpdateYearTotals(TDataSet* monthRow);
// Carries the current day row's MonthTot and Wets into the total and wet-day fields of its month in
// the station-year's monthly row, runs UpdateYearTotals and posts the monthly row when it changed.
// monthRow is the caller's view of the station-year's MonthTot row (opened when closed, then found by
// GaugeID and Year); without one the row is read and written by itself. With keepPosition the day
// view comes back to the day row afterwards. A station-year without its monthly row raises "There
// should always be a record in Monthly Totals Table".
void PostMonthToMonthlyTotals(TDataSet* dayRow, TDataSet* monthRow, bool keepPosition);
// PostMonthToMonthlyTotals for every day row of the day view from its first, in one transaction;
// nothing is written when one fails. The day view is opened when closed. A failure is shown
// ("Rainfall.UpdateAllMonthlyTotalsFromDailyData()", naming the day view) and gives false.
bool UpdateAllMonthlyTotalsFromDailyData(TDataSet* days, TDataSet* monthRow);
// Saves a day row the person entered, as one job: its totals (UpdateDayRowTotals), the row, with
// syncWeather the daily weather rows of its days (SyncDayRowToWeatherData), and the station-year's
// monthly row (PostMonthToMonthlyTotals) are written in one transaction. On a failure nothing is
// written, both views are read again, the day row is back in edit state with the days as entered,
// and the error goes to the caller.
void SaveDayRow(TDataSet* dayRow, TDataSet* monthRow, bool syncWeather);

// --- The daily weather rows -------------------------------------------------------------------------

// One day's rainfall into the daily weather rows of the station (client 0 or less: the current one):
// a value above 0 sets the day's Rainfall (the row is added when missing); 0 or less deletes the
// day's row, whatever else it holds. A day its month lacks (31 April, 29 February of a common year)
// changes nothing. A failure is written to the debug log and raised again.
void UpdateWeatherStationData_SingleDay(int clientID, int gaugeID, int year, double value, int day, int month);
// UpdateWeatherStationData_SingleDay for every day field of the day row, with the row's ClientID,
// GaugeID, Year and Month.
void SyncDayRowToWeatherData(TDataSet* dayRow);
// The same for every day row of the client (0 or less: the current one), in one transaction:
// nothing is written when one fails (the error goes to the caller).
void SyncAllDailyTotalsToWeatherData(int clientID);
// Every day above 0 of every day row (of every client, each row with its own) into the daily weather
// rows, after a rainfall import; days of 0 leave the weather rows alone, and a day its month lacks is
// passed over. One transaction.
void CopyDailyTotalsToWeatherData();

// --- Long-term averages -----------------------------------------------------------------------------

// The station's long-term averages made again from all its monthly rows (every year, either basis):
// the average of each monthly total and wet-day count, of Rain and of each year's wet days. The
// station's row keeps its URI. The delete and the insert are one transaction, so a failure leaves the
// averages as they were; it is shown ("Rainfall.GenerateLongTermAverages()") and gives false.
bool GenerateLongTermAverages(int gaugeID);
