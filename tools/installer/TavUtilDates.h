#pragma once

// The calendar routines of the program among the installer support library's exports, for the
// installer's scripts: 1 for true, 0 for false; dates are day numbers as the program keeps them (days
// since 30 December 1899). IsDate reads the text in the program's short date format (d/m/yyyy).
// Their names are those of the program's own routines (src/Shared/Dates.h): the two headers are never
// included together.

#include <cstdint>

extern "C" {

int32_t IsDate(const char* text);
int32_t IsDateValid(double date);
int32_t IsLeapYear(int32_t year);
// 0 for a month outside 1-12.
int32_t LastDayInMonth(int32_t year, int32_t month);
double GetLastMonthEnd(double date);
double StartLastQtr(double date);
double EndLastQtr(double date);
double StartThisQtr(double date);

} // extern "C"
