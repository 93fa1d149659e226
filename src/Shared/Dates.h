#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

// Calendar arithmetic that every area uses: parts of a date, months, calendar quarters and the
// financial year from 1 July to 30 June. Dates returned here carry no time of day.

// Month 1-12, day of the month 1-31 and year of the date; 0 when the value is no date.
int Month(TDateTime date);
int DayOfMonth(TDateTime date);
int Year(TDateTime date);
// True when the value is a calendar date; never raises.
bool IsDateValid(TDateTime date);
// True when the text reads as a date in the short date format in force; never raises.
bool IsDate(const QString& text);
bool IsLeapYear(int year);
// Number of days of the month; a month outside 1-12 raises ERangeError.
int LastDayInMonth(int year, int month);
// Last day of the month before the date's month.
TDateTime GetLastMonthEnd(TDateTime date);
// First day of the date's calendar quarter, first and last day of the quarter before it.
TDateTime StartThisQtr(TDateTime date);
TDateTime StartLastQtr(TDateTime date);
TDateTime EndLastQtr(TDateTime date);
// Ordinal ending of a day number: "st.", "nd.", "rd." or "th.".
QString GetDayExtention(int day);
// 1 July that starts the financial year of the date, and the year as "2004/2005".
TDateTime GetFinYearStart(TDateTime date);
QString GetFinYearText(TDateTime date);

// Puts the process-wide date settings into the form the system's date handling expects: the short
// date format in upper case with "/" between its parts, four-digit years and numeric months, and the
// currency symbol without surrounding blanks.
void MakeValidDate();
