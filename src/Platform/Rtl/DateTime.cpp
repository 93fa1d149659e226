#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whole days and milliseconds of the day, as the run time splits a value: the day toward zero, the
// time as the absolute fraction rounded to the millisecond.
struct Split {
    qint64 days;
    qint64 msec;
};

Split SplitValue(TDateTime value)
{
    // Values far outside the calendar (or no number at all) are held to a range that converts
    // without overflow; they decode to no date.
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, -1e12, 1e12);
    double whole = std::trunc(value);
    qint64 msec = std::llround(std::fabs(value - whole) * double(MSecsPerDay));
    qint64 days = qint64(whole);
    if (msec >= MSecsPerDay) {
        msec -= MSecsPerDay;
        days += value < 0 ? -1 : 1;
    }
    return {days, msec};
}

TDateTime Combine(TDateTime date, TDateTime time)
{
    return date < 0 ? date - time : date + time;
}

} // namespace

QDate DateTimeBase()
{
    return QDate(1899, 12, 30);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    result = double(DateTimeBase().daysTo(QDate(year, month, day)));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result)
{
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
        return false;
    result = double(((qint64(hour) * 60 + min) * 60 + sec) * 1000 + msec) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime result;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    return Combine(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

bool TryDecodeDate(TDateTime value, int& year, int& month, int& day)
{
    year = month = day = 0;
    if (!std::isfinite(value) || value < MinDateTime - 1 || value > MaxDateTime + 1)
        return false;
    const QDate d = DateTimeBase().addDays(SplitValue(value).days);
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return false;
    year = d.year();
    month = d.month();
    day = d.day();
    return true;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    TryDecodeDate(value, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    qint64 ms = std::isfinite(value) ? SplitValue(value).msec : 0;
    hour = int(ms / 3600000);
    ms %= 3600000;
    min = int(ms / 60000);
    ms %= 60000;
    sec = int(ms / 1000);
    msec = int(ms % 1000);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec)
{
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime value)
{
    // 30 December 1899 was a Saturday.
    qint64 d = SplitValue(value).days;
    int r = int(((d - 1) % 7 + 7) % 7); // 0 for Sunday
    return r + 1;
}

int DayOfTheWeek(TDateTime value)
{
    int d = DayOfWeek(value) - 1; // 0 Sunday
    return d == 0 ? 7 : d;
}

int DayOfTheYear(TDateTime value)
{
    return DateTimeToQDate(value).dayOfYear();
}

int DaysInAMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && QDate::isLeapYear(year))
        return 29;
    return days[month - 1];
}

TDateTime Date()
{
    return QDateToDateTime(QDate::currentDate());
}

TDateTime Time()
{
    return QTimeToDateTime(QTime::currentTime());
}

TDateTime Now()
{
    // The local offset from UTC is asked of the system once per minute of the clock (per thread): the
    // system looks at its zone file each time it is asked, and zones change their offset only at
    // whole minutes. The value is then the one the local date and time give.
    constexpr qint64 MSecsPerMinute = 60000;
    thread_local qint64 offsetMinute = std::numeric_limits<qint64>::min();
    thread_local qint64 offsetMSecs = 0;
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    const qint64 minute = utc >= 0 ? utc / MSecsPerMinute : -((-utc + MSecsPerMinute - 1) / MSecsPerMinute);
    if (minute != offsetMinute) {
        offsetMSecs = qint64(QDateTime::fromMSecsSinceEpoch(utc, Qt::LocalTime).offsetFromUtc()) * 1000;
        offsetMinute = minute;
    }
    const qint64 local = utc + offsetMSecs;
    qint64 days = local / MSecsPerDay;
    qint64 msec = local % MSecsPerDay;
    if (msec < 0) {
        msec += MSecsPerDay;
        --days;
    }
    // Days from the Unix epoch (1 January 1970) to days from 30 December 1899.
    return Combine(double(days + 25569), double(msec) / double(MSecsPerDay));
}

TDateTime DateOf(TDateTime value)
{
    return double(SplitValue(value).days);
}

TDateTime TimeOf(TDateTime value)
{
    return double(SplitValue(value).msec) / double(MSecsPerDay);
}

TDateTime IncMonth(TDateTime value, int months)
{
    int y, m, d;
    if (!TryDecodeDate(value, y, m, d))
        return value;
    int total = y * 12 + (m - 1) + months;
    y = total / 12;
    m = total % 12 + 1;
    d = std::min(d, DaysInAMonth(y, m));
    return Combine(EncodeDate(y, m, d), TimeOf(value));
}

TDateTime IncYear(TDateTime value, int years)
{
    return IncMonth(value, years * 12);
}

TDateTime IncDay(TDateTime value, int days)
{
    return value + days;
}

TDateTime IncHour(TDateTime value, qint64 hours)
{
    return value + double(hours) / HoursPerDay;
}

TDateTime IncMinute(TDateTime value, qint64 minutes)
{
    return value + double(minutes) / MinsPerDay;
}

TDateTime IncSecond(TDateTime value, qint64 seconds)
{
    return value + double(seconds) / SecsPerDay;
}

int DaysBetween(TDateTime a, TDateTime b)
{
    return int(std::trunc(std::fabs(a - b) + 0.5 / double(MSecsPerDay)));
}

int MonthsBetween(TDateTime a, TDateTime b)
{
    // Whole months from the earlier to the later value, counting a month only once its day is reached.
    if (a > b)
        std::swap(a, b);
    const QDateTime qa = DateTimeToQDateTime(a), qb = DateTimeToQDateTime(b);
    int months = (qb.date().year() - qa.date().year()) * 12 + qb.date().month() - qa.date().month();
    if (months > 0 && qa.addMonths(months) > qb)
        --months;
    return months;
}

int YearsBetween(TDateTime a, TDateTime b)
{
    return MonthsBetween(a, b) / 12;
}

bool SameDate(TDateTime a, TDateTime b)
{
    return DateOf(a) == DateOf(b);
}

TDateTime StartOfTheMonth(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return EncodeDate(y, m, DaysInAMonth(y, m)) + double(MSecsPerDay - 1) / double(MSecsPerDay);
}

TDateTime StartOfTheYear(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return EncodeDate(y, 1, 1);
}

TDateTime EndOfTheYear(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return EncodeDate(y, 12, 31) + double(MSecsPerDay - 1) / double(MSecsPerDay);
}

QDate DateTimeToQDate(TDateTime value)
{
    // Only dates of the run time's calendar (years 1 to 9999) convert.
    int y, m, d;
    if (!TryDecodeDate(value, y, m, d))
        return QDate();
    return QDate(y, m, d);
}

QTime DateTimeToQTime(TDateTime value)
{
    if (!std::isfinite(value))
        return QTime();
    return QTime::fromMSecsSinceStartOfDay(int(SplitValue(value).msec));
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    if (!std::isfinite(value))
        return QDateTime();
    return QDateTime(DateTimeToQDate(value), DateTimeToQTime(value));
}

TDateTime QDateToDateTime(const QDate& date)
{
    return date.isValid() ? double(DateTimeBase().daysTo(date)) : 0.0;
}

TDateTime QTimeToDateTime(const QTime& time)
{
    return time.isValid() ? double(time.msecsSinceStartOfDay()) / double(MSecsPerDay) : 0.0;
}

TDateTime QDateTimeToDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    return Combine(QDateToDateTime(dateTime.date()), QTimeToDateTime(dateTime.time()));
}
