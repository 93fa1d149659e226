// The date and time functions of Access and its aggregates as SQLite engine functions. Dates are
// REAL day counts from 30 December 1899.

#include "src/Platform/Data/AccessSqlFunctionArgs.h"

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"

#include <sqlite3.h>

#include <cmath>
#include <iterator>

namespace AccessSql::Functions {

namespace {

using namespace Values;

// --- Dates -----------------------------------------------------------------------------------------

void DatePartResult(sqlite3_context* c, sqlite3_value* v, int part, const char* function)
{
    // When DateArg answers false nothing more is set here, so the result is whatever DateArg left,
    // or Null if it left none, which is what SQLite returns when a function sets no result.
    double d = 0;
    if (!DateArg(c, v, d, function))
        return;
    int y, m, day, h, n, s, ms;
    DecodeDateTime(d, y, m, day, h, n, s, ms);
    // part is an index into this array (0 year to 5 second) and is not range-checked. The order
    // must stay in step with the numbers the six functions below pass. Milliseconds are decoded
    // but cannot be asked for.
    const int values[] = {y, m, day, h, n, s};
    sqlite3_result_int64(c, values[part]);
}

void FnYear(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 0, "Year"); }
void FnMonth(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 1, "Month"); }
void FnDay(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 2, "Day"); }
void FnHour(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 3, "Hour"); }
void FnMinute(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 4, "Minute"); }
void FnSecond(sqlite3_context* c, int, sqlite3_value** argv) { DatePartResult(c, argv[0], 5, "Second"); }

// Reads the optional first-day-of-week argument at index. A missing or Null argument gives 1, and
// so does a value outside 1 to 7, such as 0 or 8; fractions are cut off, so 2.9 is 2. ok turns
// false just when NumArg refuses the value, and the caller must then return without setting a
// result.
int FirstDay(sqlite3_context* c, int argc, sqlite3_value** argv, int index, bool& ok)
{
    ok = true;
    if (argc <= index || sqlite3_value_type(argv[index]) == SQLITE_NULL)
        return 1;
    double x = 0;
    if (!NumArg(c, argv[index], x, "first day of week")) {
        ok = false;
        return 1;
    }
    const int d = int(x);
    return d < 1 || d > 7 ? 1 : d;
}

// Renumbers DayOfWeek so that firstDay becomes 1 and the day before it 7. With firstDay 2, a
// DayOfWeek of 2 gives 1, and a DayOfWeek of 1 gives (1 - 2 + 7) % 7 + 1 = 7. Without the + 7 the
// remainder could be negative, because % keeps the sign of its left side.
int WeekdayFrom(double date, int firstDay)
{
    return (DayOfWeek(date) - firstDay + 7) % 7 + 1;
}

void FnWeekday(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    double d = 0;
    bool ok = true;
    if (!DateArg(c, argv[0], d, "Weekday"))
        return;
    const int first = FirstDay(c, argc, argv, 1, ok);
    if (ok)
        sqlite3_result_int64(c, WeekdayFrom(d, first));
}

void FnMonthName(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    double m = 0;
    if (!NumArg(c, argv[0], m, "MonthName"))
        return;
    const int month = int(m);
    // The range is checked after the cut to a whole number, so 12.9 still names month 12. The name
    // lists start at index 0, hence month - 1 below.
    if (month < 1 || month > 12)
        return ResultError(c, "MonthName", "Invalid procedure call or argument");
    bool abbreviate = false;
    if (argc > 1) {
        double a = 0;
        if (!NumArg(c, argv[1], a, "MonthName"))
            return;
        abbreviate = a != 0;
    }
    ResultText(c, abbreviate ? FormatSettings.ShortMonthNames.value(month - 1) : FormatSettings.LongMonthNames.value(month - 1));
}

void FnDate(sqlite3_context* c, int, sqlite3_value**)
{
    sqlite3_result_double(c, ::Date());
}

void FnNow(sqlite3_context* c, int, sqlite3_value**)
{
    sqlite3_result_double(c, ::Now());
}

void FnTime(sqlite3_context* c, int, sqlite3_value**)
{
    sqlite3_result_double(c, ::Time());
}

// RecordinDateRange(start, end, day, current, client) of the server editions: whether a stocked row
// covers the day, read as the chain of the client reads it: on the chain's latest day (today when it
// has none) only the current flag counts; else from the start day up to but not including the end
// day, and every day from its start for a current row; a row that starts and ends on one day never.
void FnRecordInDateRange(sqlite3_context* c, int, sqlite3_value** argv)
{
    // Null is accepted for every argument but the day and leaves the 0 set here. A Null start
    // therefore counts as the base date, and a Null end lies before any later day, so such a row
    // covers later days through its current flag alone.
    double start = 0, end = 0, day = 0, current = 0, client = 0;
    if (!DateArg(c, argv[2], day, "RecordinDateRange"))
        return;
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL && !DateArg(c, argv[0], start, "RecordinDateRange"))
        return;
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL && !DateArg(c, argv[1], end, "RecordinDateRange"))
        return;
    if (sqlite3_value_type(argv[3]) != SQLITE_NULL && !NumArg(c, argv[3], current, "RecordinDateRange"))
        return;
    if (sqlite3_value_type(argv[4]) != SQLITE_NULL && !NumArg(c, argv[4], client, "RecordinDateRange"))
        return;
    // Today stays in force when the query below cannot be prepared, gives no row or gives Null.
    // MAX over no matching rows still returns one row holding Null, which is why the column type
    // is tested as well as the step.
    double lastDay = std::floor(::Date());
    sqlite3_stmt* st = nullptr;
    // The query runs on the connection that is evaluating the function, and is prepared and
    // finalised again on each call, so once for every row the function is applied to.
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(c), "SELECT MAX(TheDate) FROM LS_StkdPdks WHERE ClientID = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_double(st, 1, client);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            lastDay = std::floor(sqlite3_column_double(st, 0));
    }
    // Stands outside the block because a failed prepare leaves st null, and sqlite3_finalize does
    // nothing with null.
    sqlite3_finalize(st);
    // Times of day are dropped from all three so that the equality tests below compare whole days.
    day = std::floor(day);
    start = std::floor(start);
    end = std::floor(end);
    bool covered = false;
    // This test must come first: on the latest day a current row counts even if it starts and ends
    // on one day. For other days, a row from 100 to 105 that is not current covers 104 but not
    // 105.
    if (day == lastDay)
        covered = current != 0;
    else if (start == end || start > day)
        covered = false;
    else
        covered = current != 0 || end > day;
    sqlite3_result_int(c, covered ? -1 : 0);
}

void FnDateSerial(sqlite3_context* c, int, sqlite3_value** argv)
{
    double y = 0, m = 0, d = 0;
    if (!NumArg(c, argv[0], y, "DateSerial") || !NumArg(c, argv[1], m, "DateSerial") || !NumArg(c, argv[2], d, "DateSerial"))
        return;
    // Two-digit years are placed in a century: 0 to 29 become 2000 to 2029, and 30 to 99 become
    // 1930 to 1999. Negative years and those from 100 up are taken as given.
    qint64 year = Banker(y);
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Months and days outside their ranges carry into the neighbouring months and years.
    const qint64 months = year * 12 + Banker(m) - 1;
    // Division rounded down, so that mm stays within 1 to 12 for negative totals too: months = -1
    // gives yy = -1 and mm = 12. For year 2024 and month 0, months is 24287, which gives yy = 2023
    // and mm = 12, December of the year before.
    const qint64 yy = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int mm = int(months - yy * 12) + 1;
    TDateTime first = 0;
    if (!TryEncodeDate(int(yy), mm, 1, first))
        return ResultError(c, "DateSerial", "Invalid procedure call or argument");
    // The day is added as an offset from the first of the month and so needs no range check: day 0
    // of March 2024 gives 29 February 2024, and day 31 of April gives 1 May.
    sqlite3_result_double(c, first + double(Banker(d) - 1));
}

void FnTimeSerial(sqlite3_context* c, int, sqlite3_value** argv)
{
    double h = 0, n = 0, s = 0;
    if (!NumArg(c, argv[0], h, "TimeSerial") || !NumArg(c, argv[1], n, "TimeSerial") || !NumArg(c, argv[2], s, "TimeSerial"))
        return;
    // The parts are summed as seconds, so a part beyond its usual range carries over: 90 minutes
    // are 5400 seconds, or 0.0625 of a day, and 25 hours give a value above 1. The cast to double
    // keeps the division from being done in integers.
    sqlite3_result_double(c, double(Banker(h) * 3600 + Banker(n) * 60 + Banker(s)) / SecsPerDay);
}

void FnDateValue(sqlite3_context* c, int, sqlite3_value** argv)
{
    double d = 0;
    // Cuts towards zero rather than down, because the fraction of a negative date is a time of day
    // counted forward: -1.25 is day -1 at 6:00, and rounding down would give day -2.
    if (DateArg(c, argv[0], d, "DateValue"))
        sqlite3_result_double(c, std::trunc(d));
}

void FnTimeValue(sqlite3_context* c, int, sqlite3_value** argv)
{
    double d = 0;
    // The sign is dropped for the same reason: -1.25 gives 0.25, which is 6:00.
    if (DateArg(c, argv[0], d, "TimeValue"))
        sqlite3_result_double(c, std::fabs(d - std::trunc(d)));
}

// Seconds from the base date, reading a negative date as its day before the base and its time of
// day as the fraction's size.
qint64 TotalSeconds(double date)
{
    // Day and time are converted apart so that the result rises with real time before the base
    // date as well: -1.25 gives -86400 + 21600 = -64800. Rounding the time to the nearest second
    // absorbs the inexact fraction; cutting it off could lose a second.
    const double days = std::trunc(date);
    const double time = std::fabs(date - days);
    return qint64(days) * SecsPerDay + qint64(std::llround(time * SecsPerDay));
}

// Integer division rounded down, where / rounds towards zero. FloorDiv(-1, 3600) is -1 but -1 /
// 3600 is 0, which would merge the hours on either side of the base date into one when DateDiff
// counts boundaries. b must not be 0.
qint64 FloorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Week 1 is the week that holds 1 January, however short, and a new week starts on each firstDay.
// If 1 January is weekday 7, day 1 gives (1 + 7 - 2) / 7 + 1 = 1 and day 2 already gives 2, so a
// leap year can reach week 54.
int WeekOfYear(double date, int firstDay)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    const int jan1 = WeekdayFrom(EncodeDate(y, 1, 1), firstDay);
    return (DayOfTheYear(date) + jan1 - 2) / 7 + 1;
}

bool Interval(sqlite3_context* c, sqlite3_value* v, QString& interval, const char* function)
{
    QString s;
    if (!TextArg(c, v, s))
        return false;
    interval = s.trimmed().toLower();
    // DateAdd, DateDiff and DatePart treat whatever their branches do not name as seconds, relying
    // on this list to let nothing else through. A code added here needs a branch in all three.
    static const QStringList known = {"yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"};
    if (!known.contains(interval)) {
        ResultError(c, function, "Invalid procedure call or argument");
        return false;
    }
    return true;
}

void FnDateAdd(sqlite3_context* c, int, sqlite3_value** argv)
{
    QString interval;
    double n = 0, d = 0;
    if (!Interval(c, argv[0], interval, "DateAdd") || !NumArg(c, argv[1], n, "DateAdd") || !DateArg(c, argv[2], d, "DateAdd"))
        return;
    const qint64 k = Banker(n);
    double r = d;
    // Years, quarters and months all become a number of months, and "y", "d" and "w" all add
    // single days. "w" thus differs from DateDiff, where it counts spans of seven days; "ww" is
    // the code that adds weeks here.
    if (interval == QLatin1String("yyyy"))
        r = IncMonth(d, int(k * 12));
    else if (interval == QLatin1String("q"))
        r = IncMonth(d, int(k * 3));
    else if (interval == QLatin1String("m"))
        r = IncMonth(d, int(k));
    else if (interval == QLatin1String("y") || interval == QLatin1String("d") || interval == QLatin1String("w"))
        r = IncDay(d, int(k));
    else if (interval == QLatin1String("ww"))
        r = IncDay(d, int(k * 7));
    else if (interval == QLatin1String("h"))
        r = IncHour(d, k);
    else if (interval == QLatin1String("n"))
        r = IncMinute(d, k);
    else
        r = IncSecond(d, k);
    sqlite3_result_double(c, r);
}

void FnDateDiff(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString interval;
    double d1 = 0, d2 = 0;
    if (!Interval(c, argv[0], interval, "DateDiff") || !DateArg(c, argv[1], d1, "DateDiff") || !DateArg(c, argv[2], d2, "DateDiff"))
        return;
    bool ok = true;
    // Only "ww" uses the first day, but a refused argument ends the call whichever interval is
    // asked for.
    const int firstDay = FirstDay(c, argc, argv, 3, ok);
    if (!ok)
        return;
    int y1, m1, dd1, y2, m2, dd2;
    DecodeDate(d1, y1, m1, dd1);
    DecodeDate(d2, y2, m2, dd2);
    // Times are dropped before subtracting, so 23:59 to 00:01 on the next day is one day for "d".
    const qint64 day1 = qint64(std::trunc(d1)), day2 = qint64(std::trunc(d2));
    const qint64 s1 = TotalSeconds(d1), s2 = TotalSeconds(d2);
    qint64 r = 0;
    // Years, quarters and months count calendar boundaries crossed, not elapsed time: 31 December
    // to 1 January gives 1 for each. The result is negative when the second date is the earlier
    // one. "w" counts full spans of seven days, so 13 days give 1.
    if (interval == QLatin1String("yyyy"))
        r = y2 - y1;
    else if (interval == QLatin1String("q"))
        r = (y2 * 4 + (m2 - 1) / 3) - (y1 * 4 + (m1 - 1) / 3);
    else if (interval == QLatin1String("m"))
        r = (y2 * 12 + m2) - (y1 * 12 + m1);
    else if (interval == QLatin1String("y") || interval == QLatin1String("d"))
        r = day2 - day1;
    else if (interval == QLatin1String("w"))
        r = (day2 - day1) / 7;
    else if (interval == QLatin1String("ww")) {
        // Moves a day back to the first day of its week. Two such days lie a multiple of 7 apart,
        // so the division is exact and counts the week starts crossed: from a weekday 7 to the
        // next day gives 1, where "w" gives 0.
        auto weekStart = [&](qint64 day) { return day - (WeekdayFrom(double(day), firstDay) - 1); };
        r = (weekStart(day2) - weekStart(day1)) / 7;
    } else if (interval == QLatin1String("h"))
        r = FloorDiv(s2, 3600) - FloorDiv(s1, 3600);
    else if (interval == QLatin1String("n"))
        r = FloorDiv(s2, 60) - FloorDiv(s1, 60);
    else
        r = s2 - s1;
    sqlite3_result_int64(c, r);
}

void FnDatePart(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    QString interval;
    double d = 0;
    if (!Interval(c, argv[0], interval, "DatePart") || !DateArg(c, argv[1], d, "DatePart"))
        return;
    bool ok = true;
    const int firstDay = FirstDay(c, argc, argv, 2, ok);
    if (!ok)
        return;
    int y, m, day, h, n, s, ms;
    DecodeDateTime(d, y, m, day, h, n, s, ms);
    qint64 r = 0;
    // The quarter comes from integer division: month 8 gives 7 / 3 + 1 = 3. Here "y" is the day of
    // the year and "d" the day of the month, though DateAdd and DateDiff treat the two alike.
    if (interval == QLatin1String("yyyy"))
        r = y;
    else if (interval == QLatin1String("q"))
        r = (m - 1) / 3 + 1;
    else if (interval == QLatin1String("m"))
        r = m;
    else if (interval == QLatin1String("y"))
        r = DayOfTheYear(d);
    else if (interval == QLatin1String("d"))
        r = day;
    else if (interval == QLatin1String("w"))
        r = WeekdayFrom(d, firstDay);
    else if (interval == QLatin1String("ww"))
        r = WeekOfYear(d, firstDay);
    else if (interval == QLatin1String("h"))
        r = h;
    else if (interval == QLatin1String("n"))
        r = n;
    else
        r = s;
    sqlite3_result_int64(c, r);
}

// --- Aggregates ------------------------------------------------------------------------------------

struct KeptValue {
    // A copy owned by the aggregate, made with sqlite3_value_dup and released by LastStep or
    // KeptFinal.
    sqlite3_value* Value;
    // Tells a kept Null from nothing kept. SQLite hands out the aggregate's memory zeroed and no
    // constructor runs, so a group starts with this false.
    bool Set;
};

void FirstStep(sqlite3_context* c, int, sqlite3_value** argv)
{
    auto* k = static_cast<KeptValue*>(sqlite3_aggregate_context(c, sizeof(KeptValue)));
    if (k && !k->Set) {
        // The arguments are valid only during the call, so the value has to be copied. A Null in
        // the first row is kept too, and later rows do not replace it. First means the order in
        // which the engine delivers the rows.
        k->Value = sqlite3_value_dup(argv[0]);
        k->Set = true;
    }
}

void LastStep(sqlite3_context* c, int, sqlite3_value** argv)
{
    auto* k = static_cast<KeptValue*>(sqlite3_aggregate_context(c, sizeof(KeptValue)));
    if (!k)
        return;
    // The copy of the previous row is released before it is replaced; otherwise each further row
    // would leak one.
    if (k->Set)
        sqlite3_value_free(k->Value);
    k->Value = sqlite3_value_dup(argv[0]);
    k->Set = true;
}

void KeptFinal(sqlite3_context* c)
{
    // Size 0 asks for the existing memory without allocating any, so a group for which no step ran
    // gets a null pointer and the result is Null.
    auto* k = static_cast<KeptValue*>(sqlite3_aggregate_context(c, 0));
    if (!k || !k->Set)
        return sqlite3_result_null(c);
    // SQLite takes its own copy of the result, so the kept value can be freed right after.
    // Clearing Set keeps the freed pointer from being used again.
    sqlite3_result_value(c, k->Value);
    sqlite3_value_free(k->Value);
    k->Set = false;
}

// Running state of a variance in one pass: the count, the mean so far, and the sum of squared
// distances from that mean. It relies on starting zeroed, as KeptValue does.
struct Spread {
    qint64 N;
    double Mean;
    double M2;
};

void SpreadStep(sqlite3_context* c, int, sqlite3_value** argv)
{
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(c, sizeof(Spread)));
    const Value a = Arg(argv[0]);
    double x = 0;
    // Nulls and values that ToNumber refuses are left out altogether and do not raise the count.
    if (!s || a.IsNull() || !ToNumber(a, x))
        return;
    ++s->N;
    // The order matters: N is already raised, delta uses the old mean, and the last factor uses
    // the new one. For 2, 4, 6 the mean runs 2, 3, 4 and M2 runs 0, 2, 8, giving a Var of 8 / 2 =
    // 4, a StDev of 2 and a VarP of 8 / 3.
    const double delta = x - s->Mean;
    s->Mean += delta / double(s->N);
    s->M2 += delta * (x - s->Mean);
}

// Sample divides by n - 1 instead of n, and Root returns the deviation instead of the variance.
template <bool Sample, bool Root>
void SpreadFinal(sqlite3_context* c)
{
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(c, 0));
    const qint64 n = s ? s->N : 0;
    // One value is too few for a sample, whose divisor would be 0, and gives Null; the population
    // forms give 0 for it. The test also catches a null s, which counts as n = 0, before it is
    // read below.
    if (n < (Sample ? 2 : 1))
        return sqlite3_result_null(c);
    const double var = s->M2 / double(Sample ? n - 1 : n);
    sqlite3_result_double(c, Root ? std::sqrt(var) : var);
}

} // namespace

void RegisterDateFunctions(sqlite3* db)
{
    // An argument count of -1 stands on the four functions with optional trailing arguments, which
    // check argc themselves; the others index argv by their fixed count. The names are those the
    // translated texts call, so both must change together.
    static const Scalar scalars[] = {
        {"Year", 1, FnYear, false},
        {"Month", 1, FnMonth, false},
        {"Day", 1, FnDay, false},
        {"Hour", 1, FnHour, false},
        {"Minute", 1, FnMinute, false},
        {"Second", 1, FnSecond, false},
        {"Weekday", -1, FnWeekday, false},
        {"MonthName", -1, FnMonthName, false},
        {"AccDate", 0, FnDate, false},
        {"Now", 0, FnNow, false},
        {"AccTime", 0, FnTime, false},
        {"DateSerial", 3, FnDateSerial, true},
        {"TimeSerial", 3, FnTimeSerial, true},
        {"DateValue", 1, FnDateValue, false},
        {"TimeValue", 1, FnTimeValue, false},
        {"DateAdd", 3, FnDateAdd, false},
        {"DateDiff", -1, FnDateDiff, false},
        {"DatePart", -1, FnDatePart, false},
        {"RecordinDateRange", 5, FnRecordInDateRange, false},
    };
    RegisterScalars(db, scalars, std::size(scalars));
}

void RegisterAggregates(sqlite3* db)
{
    // Each step function must be paired with the final function that reads the same struct:
    // KeptValue with KeptFinal, Spread with SpreadFinal. Both sides cast the aggregate's raw
    // memory, so the compiler would not notice a mix-up.
    sqlite3_create_function_v2(db, "AccFirst", 1, SQLITE_UTF8, nullptr, nullptr, FirstStep, KeptFinal, nullptr);
    sqlite3_create_function_v2(db, "AccLast", 1, SQLITE_UTF8, nullptr, nullptr, LastStep, KeptFinal, nullptr);
    sqlite3_create_function_v2(db, "StDev", 1, SQLITE_UTF8, nullptr, nullptr, SpreadStep, SpreadFinal<true, true>, nullptr);
    sqlite3_create_function_v2(db, "StDevP", 1, SQLITE_UTF8, nullptr, nullptr, SpreadStep, SpreadFinal<false, true>, nullptr);
    sqlite3_create_function_v2(db, "Var", 1, SQLITE_UTF8, nullptr, nullptr, SpreadStep, SpreadFinal<true, false>, nullptr);
    sqlite3_create_function_v2(db, "VarP", 1, SQLITE_UTF8, nullptr, nullptr, SpreadStep, SpreadFinal<false, false>, nullptr);
}

} // namespace AccessSql::Functions
