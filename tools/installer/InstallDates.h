#pragma once

#include <QString>

// The program's calendar routines under names of their own, for the exports that carry their names.
namespace InstallDates {

bool IsDate(const QString& text);
bool IsDateValid(double date);
bool IsLeapYear(int year);
int LastDayInMonth(int year, int month);
double GetLastMonthEnd(double date);
double StartLastQtr(double date);
double EndLastQtr(double date);
double StartThisQtr(double date);

} // namespace InstallDates
