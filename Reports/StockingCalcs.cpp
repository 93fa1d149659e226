/*
 * Turns the rows of ls_StockedPaddocks into stocking, weight load and mob weights per period. The
 * two paddock calculations run through ForEachStockedPeriod, which builds the period entries and
 * hands each row and begun period to a step that adds the row's share; the mob calculation builds
 * its calendar months itself. All three measure a row's stay with CalcStockedDaysInPeriod, so a
 * change there moves all their figures. Supplementary feed and locked-up fodder come from their
 * own tables and correct the paddock stocking after its rows are summed.
 */
#include "Reports/StockingCalcs.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

// A missing field and a null one both read as 0, so callers need no null test of their own.
double StockNumber(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

// Null becomes day 0, which lies before present-day periods; a closed row without an OutDate
// therefore counts no days.
TDateTime StockDate(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsDateTime() : 0;
}

// One period entry per period start, keyed by its month's short name, with the paddock's area.
std::vector<TLSPdkMonthInfo> PeriodMonths(int pdkID, double area, const std::vector<TDateTime>& periodStarts, size_t count)
{
    std::vector<TLSPdkMonthInfo> months;
    for (size_t i = 0; i < count; ++i) {
        int y = 0, m = 0, d = 0;
        DecodeDate(periodStarts[i], y, m, d);
        TLSPdkMonthInfo month;
        // Months count from 1 and the name list from 0, so June (6) takes entry 5. Periods
        // starting in the same month of different years share a key.
        month.Key = FormatSettings.ShortMonthNames.value(m - 1);
        month.PdkID = pdkID;
        month.Area = area;
        months.push_back(month);
    }
    return months;
}

// Opens the paddock's stocked rows, makes one entry per period with the paddock's livestock area (per
// hundred when asked) and hands every row and period begun before today that the row covers, with its
// days in the period, to the step; false when the paddock has no stocked rows.
bool ForEachStockedPeriod(std::vector<TLSPdkMonthInfo>& months, int pdkID, const std::vector<TDateTime>& periodStarts,
                          const std::vector<TDateTime>& periodEnds, bool perHundred, const std::function<void(TDataSet*, size_t, double)>& step)
{
    // Cleared before the query, so a false result leaves no entries of an earlier paddock behind.
    months.clear();
    auto rows = OpenQuery(QStringLiteral("SELECT * FROM ls_StockedPaddocks WHERE (PdkId = :PdkID)"), {{"PdkID", pdkID}}, ooReRaise);
    rows->First();
    if (rows->Eof())
        return false;
    // The first row's area serves the whole run of periods. Per hundred, 250 becomes 2.5, which
    // makes the results per area a hundred times larger.
    const double area = StockNumber(rows.get(), "DSEArea") * (perHundred ? 0.01 : 1);
    const size_t count = std::min(periodStarts.size(), periodEnds.size());
    months = PeriodMonths(pdkID, area, periodStarts, count);
    const double today = Date();
    for (; !rows->Eof(); rows->Next()) {
        const bool current = StockNumber(rows.get(), "Current") != 0;
        for (size_t i = 0; i < count; ++i) {
            // A period that starts today or later keeps its entry but gets no step. The days
            // handed on can be 0, so each step tests them.
            if (!(periodStarts[i] < today))
                continue;
            const double days = CalcStockedDaysInPeriod(current, periodStarts[i], periodEnds[i], StockDate(rows.get(), "TheDate"),
                                                        StockDate(rows.get(), "OutDate"), StockDate(rows.get(), "TheTime"), StockDate(rows.get(), "OutTime"));
            step(rows.get(), i, days);
        }
    }
    return true;
}

} // namespace

double CalcLivestockUnitsFromWeight(double weight)
{
    // The negated comparison turns away a NaN weight together with zero and negative ones.
    if (!(weight > 0))
        return 0;
    const double denominator = std::pow(double(ProgramOptions.LivestockUnit), 0.75);
    if (!(denominator > 0))
        return 0;
    double units = 0;
    // Formatting to two decimals and reading the text back does the rounding. With LivestockUnit
    // at 45, 90 kg gives 2^0.75 = 1.6818 and returns 1.68; text that does not parse gives 0.
    return TryStrToFloat(Format(QStringLiteral("%.2f"), {std::pow(weight, 0.75) / denominator}), units) ? units : 0;
}

double CalcStockedDaysInPeriod(bool current, TDateTime periodStart, TDateTime periodEnd, TDateTime inDate, TDateTime outDate, TDateTime inTime,
                               TDateTime outTime)
{
    // The end moves to the end of its day, so a row that enters on the last afternoon still falls
    // in the period.
    double end = std::floor(periodEnd) + EndOfDay;
    const double in = inDate + inTime;
    const double out = outDate + outTime;
    if (in > end)
        return 0;
    if (!current && out < periodStart)
        return 0;
    // A row entering tomorrow can pass the tests above when the period runs on; with the end cut
    // back to today its days turn negative and are returned as 0.
    const double todayEnd = std::floor(double(Date())) + EndOfDay;
    if (todayEnd < end)
        end = todayEnd;
    const double start = in < periodStart ? periodStart - 1 : in;
    double days = 0;
    // A current row runs to the end of the period or of today, whatever its out date says. Another
    // row stops at its exit if that is earlier: in on the 10th at 06:00 and out on the 12th at
    // 18:00 gives 2.5 days.
    if (current)
        days = end == start ? 1 : end - start;
    else
        days = std::min(out, end) - start;
    return days < 0 ? 0 : days;
}

int CalcFeedDSEDays(int pdkID, TDateTime start, TDateTime end)
{
    int total = 0;
    auto q = OpenQuery(QStringLiteral("SELECT * FROM ls_SupplementaryFeeding WHERE (PdkID = %1) AND (TheDate >= %2) AND (TheDate <= %3)")
                           .arg(pdkID)
                           .arg(DateToSQLStr(false, start), DateToSQLStr(false, end)),
                       ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        // Each record is rounded before it is added: 200 head at 0.5 kg of a feed with
        // FeedKgPerDay 0.8 give 200 * 0.5 / 0.8 = 125. A record without a daily ration is passed
        // over, as it would divide by zero.
        const double perDay = StockNumber(q.get(), "FeedKgPerDay");
        if (perDay <= 0)
            continue;
        double rate = StockNumber(q.get(), "RateHd");
        const int unit = int(StockNumber(q.get(), "UnitID"));
        // The feed rate in kilograms, the unit of the feed's daily ration.
        if (unit > 0 && UnitsCompatible(unit, 2))
            rate = UnitConvert(unit, 2, rate);
        total += int(Round(StockNumber(q.get(), "Tally") * rate / perDay));
    }
    ResetBusyCursor();
    return total;
}

int CalcLockedUpFodderDSEDays(int pdkID, TDateTime start, TDateTime end)
{
    int total = 0;
    auto q = OpenQuery(QStringLiteral("SELECT * FROM HarvRecsOther WHERE (HarvRecsOther.LockedUp IS NOT NULL) AND (HarvRecsOther.DSEHa > 0) AND (PdkID = %1)")
                           .arg(pdkID),
                       ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        // Only the overlap with the period counts: locked up on 25 May with TheDate 11 June, a
        // period from 1 June gets 10 days, which at DSEHa 5 adds 50. A null TheDate reads as 0 and
        // makes the span negative, so that record adds nothing.
        const double from = std::max(double(StockDate(q.get(), "LockedUp")), double(start));
        const double to = std::min(double(StockDate(q.get(), "TheDate")), double(end));
        if (to - from > 0)
            total += int(Round(StockNumber(q.get(), "DSEHa") * (to - from)));
    }
    return total;
}

bool CalcPdkMonthlyStocking(std::vector<TLSPdkMonthInfo>& months, int pdkID, bool includeFeed, const std::vector<TDateTime>& periodStarts,
                            const std::vector<TDateTime>& periodEnds, bool perHundred, double factor)
{
    if (factor == 0)
        factor = 1;
    // Rows add up within a period: 200 head of 1.5 DSE for 10 days on an area of 50 add 200 * 1.5
    // * 10 / 50 = 60. A zero area is passed over and leaves Stocking at 0.
    if (!ForEachStockedPeriod(months, pdkID, periodStarts, periodEnds, perHundred, [&](TDataSet* row, size_t i, double days) {
            if (days > 0 && months[i].Area != 0)
                months[i].Stocking += StockNumber(row, "DSE") * StockNumber(row, "Tally") * factor * days / months[i].Area;
        }))
        return false;
    const size_t count = months.size();
    const double area = count > 0 ? months[0].Area : 0;
    if (includeFeed) {
        for (size_t i = 0; i < count; ++i) {
            // Feed worth 100 days on an area of 50 takes 2 off the stocking. Adjusted is set even
            // when the area is 0 and the figure does not move.
            const int feed = CalcFeedDSEDays(pdkID, periodStarts[i], periodEnds[i]);
            if (feed != 0) {
                months[i].Stocking -= area == 0 ? 0 : feed / area;
                months[i].Adjusted = true;
            }
        }
        for (size_t i = 0; i < count; ++i) {
            const int fodder = CalcLockedUpFodderDSEDays(pdkID, periodStarts[i], periodEnds[i]);
            if (fodder != 0) {
                months[i].Stocking += area == 0 ? 0 : fodder / area;
                months[i].Adjusted = true;
            }
        }
    }
    return true;
}

bool CalcPdkMonthlyWeightLoad(std::vector<TLSPdkMonthInfo>& months, int pdkID, const std::vector<TDateTime>& periodStarts,
                              const std::vector<TDateTime>& periodEnds, bool perHundred)
{
    if (!ForEachStockedPeriod(months, pdkID, periodStarts, periodEnds, perHundred, [&](TDataSet* row, size_t i, double days) {
            // Only whole days carry weight: a stay from before the start to the end of a 30-day
            // month comes back as about 30.99999 days and counts as 30.
            days = std::trunc(days);
            if (days > 0 && months[i].Area != 0)
                months[i].WeightLoad += StockNumber(row, "BodyWgt") * StockNumber(row, "Tally") * days / months[i].Area;
        }))
        return false;
    const size_t count = months.size();
    // Per day of the period: the day of the month of its end (the month's length for months).
    for (size_t i = 0; i < count; ++i) {
        int y = 0, m = 0, d = 0;
        DecodeDate(periodEnds[i], y, m, d);
        // 100 head of 400 kg for 15 days on an area of 50 sum to 12000; for a period ending on the
        // 30th this leaves 400.
        if (d > 0)
            months[i].WeightLoad /= d;
    }
    return true;
}

bool CalcMobMonthlyWeights(std::vector<TLSMobMonthInfo>& months, int mobID, int monthCount, TDateTime firstMonthDate)
{
    months.clear();
    int year = 0, month = 0, day = 0;
    DecodeDate(firstMonthDate, year, month, day);
    for (int i = 0; i < monthCount; ++i) {
        TLSMobMonthInfo info;
        info.Month = month;
        info.Year = year;
        info.DaysInMonth = DaysInAMonth(year, month);
        info.MobID = mobID;
        info.Key = FormatSettings.ShortMonthNames.value(month - 1);
        months.push_back(info);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    auto rows = OpenQuery(QStringLiteral("SELECT BodyWgt, [Current], OutDate, OutTime, TheDate, TheTime, Tally FROM ls_StockedPaddocks WHERE (MobId = :MobID) "
                                         "and (BodyWgt > 0) ORDER BY TheDate"),
                          {{"MobID", mobID}}, ooReRaise);
    rows->First();
    if (rows->Eof())
        return false;
    const int today = int(std::floor(double(Date())));
    for (; !rows->Eof(); rows->Next()) {
        const bool current = StockNumber(rows.get(), "Current") != 0;
        const TDateTime in = StockDate(rows.get(), "TheDate");
        const TDateTime out = StockDate(rows.get(), "OutDate");
        // StockDate gives 0 for a null OutDate, which the comparisons below would take for an exit
        // long past, so its presence is tested separately.
        const bool hasOut = !rows->FieldByName(QStringLiteral("OutDate"))->IsNull();
        for (TLSMobMonthInfo& m : months) {
            const int first = int(EncodeDate(m.Year, m.Month, 1));
            const int last = int(EncodeDate(m.Year, m.Month, m.DaysInMonth));
            if (!(CalcStockedDaysInPeriod(current, first, last, in, out, StockDate(rows.get(), "TheTime"), StockDate(rows.get(), "OutTime")) > 0))
                continue;
            if (first > in)
                m.FirstDay = first;
            else if (int(in) < m.FirstDay)
                m.FirstDay = int(in);
            // The second test repeats the condition because the first also fails for an exit no
            // later than LastDay; a plain else would then stretch the stay to the month's end or
            // today.
            if (hasOut && out <= last && int(out) > m.LastDay)
                m.LastDay = int(out);
            else if (!(hasOut && out <= last))
                m.LastDay = last < today ? last : today;
            // A row adds its tally to each month it touches, so a mob of 100 with two rows in June
            // counts 200 there. The average is weighted by the same tallies: 100 head at 40 kg and
            // 50 at 46 kg give 6300 / 150 = 42.
            m.Head += int(StockNumber(rows.get(), "Tally"));
            m.WeightSum += StockNumber(rows.get(), "BodyWgt") * StockNumber(rows.get(), "Tally");
        }
    }
    int head = 0;
    for (size_t i = 0; i < months.size(); ++i) {
        TLSMobMonthInfo& m = months[i];
        m.AvgWeight = m.Head > 0 ? m.WeightSum / m.Head : 0;
        if (m.AvgWeight > 0) {
            // Head in a neighbouring month joins the two stays up to the month's edge. First and
            // last days of 10 and 20 June make 11 days; with head in July the last day becomes the
            // 30th and the count 21.
            if (i + 1 < months.size() && months[i + 1].Head > 0)
                m.LastDay = int(EncodeDate(m.Year, m.Month, m.DaysInMonth));
            if (i > 0 && months[i - 1].Head > 0)
                m.FirstDay = int(EncodeDate(m.Year, m.Month, 1));
            m.Days = m.LastDay - m.FirstDay + 1;
        }
        head += m.Head;
    }
    return head > 0;
}

bool IsBeforeLastDiaryDate(TDateTime& lastDate, TDateTime date)
{
    // Today stands for an empty diary, and the result is then false. Otherwise the first row in
    // descending order gives the last day; times are dropped, so a date on that same day is not
    // before it.
    lastDate = std::floor(double(Date()));
    auto q = OpenQuery(QStringLiteral("SELECT TheDate FROM LA_Diary WHERE (ClientID = :ClientID) ORDER BY TheDate DESC"), {{"ClientID", CurrentClientID()}},
                       ooReRaise);
    if (q->IsEmpty())
        return false;
    lastDate = std::floor(StockDate(q.get(), "TheDate"));
    return std::floor(double(date)) < lastDate;
}
