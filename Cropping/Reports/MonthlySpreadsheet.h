#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class T_StdListingForm;
class TDataSet;
class TQRBand;

// What the month-by-month spreadsheets share: one column per calendar month of a range, named by the
// crosstab "yyyy_mm", whether anything falls in the month or not.

struct TSpreadsheetMonth {
    int Year = 0;
    int Month = 0;
};
// Every calendar month from the month of the first date to the month of the last, in order.
QList<TSpreadsheetMonth> SpreadsheetMonths(TDateTime first, TDateTime last);
// The last day of the month eleven months after the date's (twelve months from the date's month).
TDateTime SpreadsheetYearEnd(TDateTime start);
// The last day of the date's month.
TDateTime SpreadsheetMonthEnd(TDateTime date);
// The crosstab's month columns ("2024_07": a whole number above 0 before "_"), sorted by name, then
// "Total" when the rows have it.
QStringList SpreadsheetMonthColumns(TDataSet* rows);
// The month of a column name ("2024_07": 2024 and 7); false for another name.
bool SpreadsheetColumnMonth(const QString& column, int& year, int& month);

// Adds the month and total columns to the listing through its column builder, heads each month
// column with the month's short or long name, centred, and draws a line after each month column of
// the detail and summary bands (not after the last). Values print through the given formatter (the
// row's value text in, the printed text out).
void AddSpreadsheetColumns(T_StdListingForm& form, const QStringList& columns, TQRBand* summary, int minWidth, int maxWidth, bool longMonthNames,
                           const std::function<QString(const QString& text)>& value);
