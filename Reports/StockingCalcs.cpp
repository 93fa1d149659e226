#include "Reports/StockingCalcs.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace {

double StockNumber(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

TDateTime StockDate(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsDateTime() : 0;
}

} // namespace

double CalcStockedDaysInPeriod(bool current, TDateTime periodStart, TDateTime periodEnd, TDateTime inDate, TDateTime outDate, TDateTime inTime,
                               TDateTime outTime)
{
    double end = std::floor(periodEnd) + EndOfDay;
    const double in = inDate + inTime;
    const double out = outDate + outTime;
    if (in > end)
        return 0;
    if (!current && out < periodStart)
        return 0;
    const double todayEnd = std::floor(double(Date())) + EndOfDay;
    if (todayEnd < end)
        end = todayEnd;
    const double start = in < periodStart ? periodStart - 1 : in;
    double days = 0;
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
        const double perDay = StockNumber(q.get(), "FeedKgPerDay");
        if (perDay <= 0)
            continue;
        double rate = StockNumber(q.get(), "RateHd");
        const int unit = int(StockNumber(q.get(), "UnitID"));
        // The feed rate in kilograms, the unit of the feed's daily ration.
        if (unit > 0 && UnitsCompatible(unit, 2))
            rate = UnitConvert(unit, 2, rate);
        total += int(std::lround(StockNumber(q.get(), "Tally") * rate / perDay));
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
        const double from = std::max(double(StockDate(q.get(), "LockedUp")), double(start));
        const double to = std::min(double(StockDate(q.get(), "TheDate")), double(end));
        if (to - from > 0)
            total += int(std::lround(StockNumber(q.get(), "DSEHa") * (to - from)));
    }
    return total;
}

bool CalcPdkMonthlyStocking(std::vector<TLSPdkMonthInfo>& months, int pdkID, bool includeFeed, const std::vector<TDateTime>& periodStarts,
                            const std::vector<TDateTime>& periodEnds, bool perHundred, double factor)
{
    months.clear();
    auto rows = OpenQuery(QStringLiteral("SELECT * FROM ls_StockedPaddocks WHERE (PdkId = %1)").arg(pdkID), ooReRaise);
    rows->First();
    if (rows->Eof())
        return false;
    const double area = StockNumber(rows.get(), "DSEArea") * (perHundred ? 0.01 : 1);
    const size_t count = std::min(periodStarts.size(), periodEnds.size());
    for (size_t i = 0; i < count; ++i) {
        int y = 0, m = 0, d = 0;
        DecodeDate(periodStarts[i], y, m, d);
        TLSPdkMonthInfo month;
        month.Key = FormatSettings.ShortMonthNames.value(m - 1);
        month.PdkID = pdkID;
        month.Area = area;
        months.push_back(month);
    }
    if (factor == 0)
        factor = 1;
    const double today = Date();
    for (; !rows->Eof(); rows->Next()) {
        const bool current = StockNumber(rows.get(), "Current") != 0;
        for (size_t i = 0; i < count; ++i) {
            if (!(periodStarts[i] < today))
                continue;
            const double days = CalcStockedDaysInPeriod(current, periodStarts[i], periodEnds[i], StockDate(rows.get(), "TheDate"),
                                                        StockDate(rows.get(), "OutDate"), StockDate(rows.get(), "TheTime"), StockDate(rows.get(), "OutTime"));
            if (days > 0 && area != 0)
                months[i].Stocking += StockNumber(rows.get(), "DSE") * StockNumber(rows.get(), "Tally") * factor * days / area;
        }
    }
    if (includeFeed) {
        for (size_t i = 0; i < count; ++i) {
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
