/*
 * Sums a station's daily rain into weeks starting on Monday and previews them as a report.
 * ShowWeeklyTotalsReport drives the path: it takes the proposed span from the recorded years, lets
 * the user pick a station and dates, reads the month rows, sums them into weeks and stores those
 * in the work table DailyRain. The report's query is opened after that, because the bands print
 * from this table and not from the weeks in memory. Each stored run replaces the rows of the one
 * before.
 */
#include "Rainfall/qrep_WeeklyTotals.h"

#include "Rainfall/RainReportBands.h"
#include "Rainfall/fmPickStnYear.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <algorithm>

using namespace RainReportBands;

// DayOfTheWeek counts Monday as 1 and Sunday as 7, so a Monday goes back 0 days and a Sunday 6.
// Cutting off the time of day first gives all days of a week the same value, which
// WeeklyRainTotals needs to compare Mondays for equality.
TDateTime MondayOfWeek(TDateTime day)
{
    const TDateTime d = DateOf(day);
    return IncDay(d, -(DayOfTheWeek(d) - 1));
}

std::vector<TRainWeek> WeeklyRainTotals(const std::vector<TRainMonthRow>& rows, TDateTime fromDate, TDateTime toDate)
{
    // Without their time of day the limits take in the whole first and last day, even when the
    // caller passes an hour within them.
    const double from = double(DateOf(fromDate)), to = double(DateOf(toDate));
    std::vector<const TRainMonthRow*> ordered;
    ordered.reserve(rows.size());
    for (const TRainMonthRow& r : rows)
        ordered.push_back(&r);
    // Sorting pointers leaves the caller's rows as they are. The order is needed below, where a
    // day is compared with the last week alone and so the dates have to ascend.
    std::stable_sort(ordered.begin(), ordered.end(), [](const TRainMonthRow* a, const TRainMonthRow* b) {
        return a->Year != b->Year ? a->Year < b->Year : a->Month < b->Month;
    });
    std::vector<TRainWeek> weeks;
    for (const TRainMonthRow* r : ordered)
        for (int day = 1; day <= 31; ++day) {
            TDateTime date;
            // A value stored for a day the month lacks, such as 30 February, has no date and is
            // dropped here.
            if (!TryEncodeDate(r->Year, r->Month, day, date))
                continue;
            if (double(date) < from || double(date) > to)
                continue;
            const TDateTime monday = MondayOfWeek(date);
            // A week may cross two month rows: after a month that ends on a Wednesday, days 1 to 4
            // of the next month have the same Monday and add to the week already open. A span that
            // starts on a Wednesday lists its first week by the Monday before it, with the rain
            // from Wednesday on.
            if (weeks.empty() || double(weeks.back().Monday) != double(monday))
                weeks.push_back({monday, 0});
            weeks.back().Rain += r->Days[day - 1];
        }
    return weeks;
}

std::vector<TRainMonthRow> ReadRainMonthRows(int gaugeID, int firstYear, int lastYear)
{
    std::vector<TRainMonthRow> rows;
    const std::unique_ptr<TkxQuery> q =
        OpenQuery(QStringLiteral("SELECT * FROM DayTotal WHERE GaugeID = :GaugeID ORDER BY GaugeID, [Year], [Month]"), {{"GaugeID", gaugeID}}, ooReRaise);
    std::array<TField*, 31> days{};
    for (int d = 0; d < 31; ++d)
        days[d] = q->FieldByName(QStringLiteral("Day%1").arg(d + 1));
    TField* year = q->FieldByName(QStringLiteral("Year"));
    TField* month = q->FieldByName(QStringLiteral("Month"));
    for (q->First(); !q->Eof(); q->Next()) {
        TRainMonthRow row;
        row.Year = StrToIntDef(year->AsString().trimmed(), 0);
        // The year is read as text and filtered here, not in the SQL. Text that is not a number
        // counts as year 0 and is left out when the range starts later than that.
        if (row.Year < firstYear || row.Year > lastYear)
            continue;
        row.Month = month->AsInteger();
        for (int d = 0; d < 31; ++d)
            row.Days[d] = days[d]->AsFloat();
        rows.push_back(row);
    }
    return rows;
}

void StoreRainWeeks(const QString& station, const std::vector<TRainWeek>& weeks)
{
    TDatabase* db = WorkConnection();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The delete has no condition, so the table then holds this one station's weeks. The report
    // relies on that, as its own select has no condition either.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM DailyRain"));
    for (const TRainWeek& w : weeks) {
        transaction.CheckOpen();
        ExecuteWorkSQL(QStringLiteral("INSERT INTO DailyRain (ClientID, gauge, thedate, rainfall) VALUES (:ClientID, :Gauge, :TheDate, :Rainfall)"),
                       {{"ClientID", CurrentClientID()}, {"Gauge", station, ftString}, {"TheDate", double(w.Monday), ftDateTime}, {"Rainfall", w.Rain, ftFloat}});
    }
    transaction.Commit();
}

TrptRainWeekTots::TrptRainWeekTots(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("rptRainWeekTots"))
{
    SetCaption(QStringLiteral("Weekly Totals Rainfall Report"));
    Qry->SetRequestLive(false);
    DisableBusinessUnitGrouping();
    PdkGroup->Enabled = false;
    PdkFooter->Enabled = false;
    Summary->Enabled = false;
    Label(ColHead, QStringLiteral("lblWeekHead"), QStringLiteral("Week Starting"), 0, 140);
    Label(ColHead, QStringLiteral("lblRainHead"), QStringLiteral("Total Rainfall"), 150, 110, true);
    QRGroup2->Expression = QStringLiteral("qry.gauge");
    QRGroup2->Height = 22;
    Label(QRGroup2, QStringLiteral("lblStationHead"), QStringLiteral("Rainfall Station :"), 0, 110);
    Field(QRGroup2, QStringLiteral("dbGauge"), QStringLiteral("gauge"), 115, 300, QString(), false);
    Field(Details, QStringLiteral("dbTheDate"), QStringLiteral("thedate"), 0, 140, QStringLiteral("ddd d mmm yyyy"), false);
    // The second and third parts of the mask print negative and zero amounts as blanks, so a dry
    // week shows its date without a figure. Position and width repeat those of the column head.
    Field(Details, QStringLiteral("dbRainfall"), QStringLiteral("rainfall"), 150, 110, QStringLiteral("########.##; ; "));
    GroupTotal(Footer, QStringLiteral("exRainfall"), QStringLiteral("sum(rainfall)"), 150, 110, QStringLiteral("########.##; ; "));
    DoCreate();
}

void ShowWeeklyTotalsReport(const QString& station, const QString& /*year*/)
{
    TrptRainWeekTots report;
    // Declared after the report, so it runs before the report is destroyed, on the early returns
    // and on exceptions too.
    const auto done = qScopeGuard([&report] {
        ResetBusyCursor();
        report.Qry->Close();
    });
    PushBusyCursor();
    int firstYear = 0, lastYear = 0;
    {
        const std::unique_ptr<TkxQuery> years = OpenQuery(QStringLiteral("Select year from daytotal order by year"), ooReRaise);
        if (years->Eof()) {
            ResetBusyCursor();
            ShowInfoMessage(QStringLiteral("Weekly Totals Rainfall Report"), QStringLiteral("Please Note"),
                            QStringLiteral("No rainfall data was found in your daily rainfall records.\n\nPlease select a rainfall station which has "
                                           "daily rainfall information."));
            return;
        }
        years->First();
        // The rows are sorted by year, so the first and the last give the proposed span; a year
        // that is not a number counts as 1900.
        firstYear = StrToIntDef(years->Fields().Fields(0)->AsString().trimmed(), 1900);
        years->Last();
        lastYear = StrToIntDef(years->Fields().Fields(0)->AsString().trimmed(), 1900);
    }
    ResetBusyCursor();
    QString chosen = station;
    TDateTime from = EncodeDate(firstYear, 1, 1), to = EncodeDate(lastYear, 12, 31);
    if (!PickStationDates(chosen, from, to))
        return;
    PushBusyCursor();
    report.SetCaption(chosen + QStringLiteral(" Weekly Rainfall Totals Report"));
    report.Advert->SetCaption(Application->Title() + QStringLiteral(" Report"));
    if (TScafoldForm* main = ScafoldForm())
        report.TradingName->SetCaption(main->Caption());
    report.QRTitle->SetCaption(report.Caption());
    try {
        // Just the years limit what is read; WeeklyRainTotals applies the exact days. A span from
        // March of one year to February of the next reads both years' rows. The month and day
        // parts are not used.
        int fromYear = 0, toYear = 0, m = 0, d = 0;
        DecodeDate(from, fromYear, m, d);
        DecodeDate(to, toYear, m, d);
        StoreRainWeeks(chosen, WeeklyRainTotals(ReadRainMonthRows(GetGaugeIDForName(chosen), fromYear, toYear), from, to));
    } catch (const EAbort&) {
        // An abort goes on to the caller without the load message that other errors get.
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("Load work table - ") + QString::fromUtf8(e.what()));
        return;
    }
    report.Qry->SetDatabaseName(TavWorkDBName);
    report.Qry->SetSQLText(QStringLiteral("select * from dailyrain order by thedate"));
    OpenDataset(report.Qry, ooReRaise);
    ResetBusyCursor();
    report.QR.Preview();
}
