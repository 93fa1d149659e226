#include "tools/installer/TavUtilDates.h"

#include "tools/installer/InstallDates.h"

extern "C" {

int32_t IsDate(const char* text) { return text && InstallDates::IsDate(QString::fromUtf8(text)) ? 1 : 0; }
int32_t IsDateValid(double date) { return InstallDates::IsDateValid(date) ? 1 : 0; }
int32_t IsLeapYear(int32_t year) { return InstallDates::IsLeapYear(year) ? 1 : 0; }
int32_t LastDayInMonth(int32_t year, int32_t month) { return InstallDates::LastDayInMonth(year, month); }
double GetLastMonthEnd(double date) { return InstallDates::GetLastMonthEnd(date); }
double StartLastQtr(double date) { return InstallDates::StartLastQtr(date); }
double EndLastQtr(double date) { return InstallDates::EndLastQtr(date); }
double StartThisQtr(double date) { return InstallDates::StartThisQtr(date); }

} // extern "C"
