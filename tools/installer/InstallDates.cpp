#include "tools/installer/InstallDates.h"

#include "src/Shared/Dates.h"

namespace InstallDates {

bool IsDate(const QString& text) { return ::IsDate(text); }
bool IsDateValid(double date) { return ::IsDateValid(date); }
bool IsLeapYear(int year) { return ::IsLeapYear(year); }
int LastDayInMonth(int year, int month) { return month < 1 || month > 12 ? 0 : ::LastDayInMonth(year, month); }
double GetLastMonthEnd(double date) { return ::GetLastMonthEnd(date); }
double StartLastQtr(double date) { return ::StartLastQtr(date); }
double EndLastQtr(double date) { return ::EndLastQtr(date); }
double StartThisQtr(double date) { return ::StartThisQtr(date); }

} // namespace InstallDates
