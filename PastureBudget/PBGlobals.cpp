/*
 * Holds the open plan in shared globals and does the calendar, rounding and table work around it.
 * LoadPBBudgetInfo fills PBBudgetInfo, and the period functions then read its Weekly flag to
 * choose between weeks and months, so it must be loaded before they are used. Intakes and nitrogen
 * settings have loaders of their own, and GetPBIntake gives zeros until LoadPBIntakes has run. The
 * row routines bind the current client and whole days, so that rows written for a date are found
 * again by equality. Deleting a plan and copying one open their own transactions; the other writes
 * leave that to the caller.
 */
#include "PastureBudget/PBGlobals.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Reports/StockingCalcs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbLSData.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QSet>
#include <cmath>

TPBBudgetInfo PBBudgetInfo;
// Thirteen entries let a month number index the array directly; entry 0 is not used.
std::array<Currency, 13> PBIntake{};
Currency PBNResponse;
int PBNResponsePeriod = 2;

namespace {

// The year, month and day of a whole day count (30 December 1899 is 0) by arithmetic alone: the
// periods' sums and the intakes ask for them at every value.
void CivilFromDays(double date, int& year, int& month, int& day)
{
    // Days from 1 March 0000 of the proleptic Gregorian calendar.
    const qint64 z = qint64(std::floor(date)) + 693594 + 306 - 1;
    // An era is 400 years, 146097 days. The shift for negative values makes the division round
    // down, so the day within the era is never negative. Day 0 gives z = 693899, era 4 and day
    // 109511 of it.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so that the last day of a leap year does not
    // count as the next year. For day 0: (109511 - 75 + 2 - 0) / 365 = 299.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years are counted from March, which puts the leap day at the very end, and five months from
    // March hold 153 days. For day 0, day 304 of the year gives month index 9, December, and the
    // next line gives 304 - 275 + 1 = 30.
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began in March, so they belong to the next calendar
    // year. Day 0 is in December: 299 + 4 x 400 = 1899.
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

TSQLParam DayParam(const char* name, TDateTime date)
{
    // The time of day is dropped here, because the queries match TheDate with an equals sign.
    return {name, std::floor(double(date)), ftDateTime};
}

} // namespace

TSQLParam PBClientParam()
{
    return {"ClientID", CurrentClientID()};
}

// --- arithmetic ---------------------------------------------------------------------------------------

Currency PBRound(long double value)
{
    // Scales to the raw unit and rounds by the current floating-point mode, which is halves to
    // even unless changed: 1.23456 becomes 12345.6, then raw 12346, which is 1.2346.
    return Currency::FromRaw(qint64(std::nearbyintl(value * 10000.0L)));
}

Currency PBMul(Currency a, Currency b)
{
    // A product of a farm's sizes is exact in whole numbers: its quotient by 10000 rounded halves to
    // the even neighbour, as the long double division below rounds it for every product this small
    // (the quotient's error there stays far below the 1/10000 between a half and its neighbours).
    qint64 product = 0;
    // Products that overflow 64 bits, or reach 2 to the power 62 either way, take the long double
    // path at the end.
    if (!__builtin_mul_overflow(a.Raw(), b.Raw(), &product) && product < (qint64(1) << 62) && product > -(qint64(1) << 62)) {
        qint64 quotient = product / 10000;
        const qint64 rest = product % 10000; // the sign of the product
        // An exact half moves away from zero only when the quotient is odd: a product of 15000
        // gives 1 rest 5000 and becomes 2, while 5000 gives 0 rest 5000 and stays 0. The negative
        // branch mirrors this, as the remainder carries the product's sign.
        if (rest > 5000 || (rest == 5000 && (quotient & 1)))
            ++quotient;
        else if (rest < -5000 || (rest == -5000 && (quotient & 1)))
            --quotient;
        return Currency::FromRaw(quotient);
    }
    return Currency::FromRaw(qint64(std::nearbyintl((long double)a.Raw() * (long double)b.Raw() / 10000.0L)));
}

Currency PBDiv(Currency a, Currency b)
{
    if (b.Raw() == 0)
        return Currency();
    // The scale of 10000 cancels in the quotient and has to be put back: 1 / 3 is 10000 / 30000 x
    // 10000, rounded to raw 3333, or 0.3333.
    return Currency::FromRaw(qint64(std::nearbyintl((long double)a.Raw() / (long double)b.Raw() * 10000.0L)));
}

Currency PBMax0(Currency value)
{
    return value.Raw() < 0 ? Currency() : value;
}

// --- the open plan and its periods -------------------------------------------------------------------------

void ClearPBBudgetInfo()
{
    PBBudgetInfo = TPBBudgetInfo();
}

QString GetPBFarmName(int farmID)
{
    return GetStringFromSQL(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = %1").arg(farmID), QString());
}

void LoadPBBudgetInfo(int budgetID)
{
    // Clearing first means that a plan that is not found, or a query that throws, does not leave
    // the previous plan's settings behind.
    ClearPBBudgetInfo();
    auto q = OpenQuery(QStringLiteral("SELECT * FROM PB_Budgets WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID)"),
                       {{"BudgetID", budgetID}, PBClientParam()}, ooReRaise);
    if (q->Eof())
        return;
    TPBBudgetInfo& info = PBBudgetInfo;
    info.BudgetID = budgetID;
    info.BudgetName = q->FieldByName(QStringLiteral("BudgetName"))->AsString();
    info.StartDate = std::floor(double(q->FieldByName(QStringLiteral("StartDate"))->AsDateTime()));
    info.Periods = q->FieldByName(QStringLiteral("Periods"))->AsInteger();
    info.LinkedMobs = q->FieldByName(QStringLiteral("LinkedMobs"))->AsBoolean();
    info.ExistingCover = Currency(q->FieldByName(QStringLiteral("ExistingCover"))->AsFloat());
    info.ResidualCover = Currency(q->FieldByName(QStringLiteral("ResidualCover"))->AsFloat());
    info.FarmID = q->FieldByName(QStringLiteral("FarmID"))->AsInteger();
    if (info.FarmID != 0)
        info.Farm = GetPBFarmName(info.FarmID);
    info.Weekly = q->FieldByName(QStringLiteral("BudgetMode"))->AsInteger() == 1;
    info.IsActual = q->FieldByName(QStringLiteral("BudgetType"))->AsInteger() != 0;
    // The stored 0 has to be replaced before the end date is worked out from the number of
    // periods.
    if (info.Periods == 0)
        info.Periods = info.Weekly ? 52 : 12;
    if (info.Weekly) {
        // The start must be on its Sunday before the end is counted from it. With 52 weeks from
        // Sunday 6 July 2025, the end is 363 days on, Saturday 4 July 2026.
        info.StartDate = PBWeekStart(info.StartDate);
        info.EndDate = PBWeekEnd(info.StartDate + 7.0 * info.Periods - 1);
    } else {
        // The start month is itself a period, hence one step fewer: 12 months from 1 July 2025
        // steps 11 months to 1 June 2026 and ends on 30 June.
        info.EndDate = PBMonthEnd(IncMonth(info.StartDate, info.Periods - 1));
    }
}

TDateTime NextPBPeriod(TDateTime date)
{
    return PBBudgetInfo.Weekly ? TDateTime(double(date) + 7) : IncMonth(date, 1);
}

TDateTime PrevPBPeriod(TDateTime date)
{
    return PBBudgetInfo.Weekly ? TDateTime(double(date) - 7) : IncMonth(date, -1);
}

void GetPBPeriodRange(TDateTime date, TDateTime& first, TDateTime& last)
{
    const double day = PBDay(date);
    if (PBBudgetInfo.Weekly) {
        first = PBWeekStart(day);
        // The period dates of a weekly plan are Sundays, so six days on is the Saturday.
        last = day + 6;
        return;
    }
    // A month's range from the calendar arithmetic: its first day, and the day before the same day
    // of the next month (kept within that month), as IncMonth steps.
    int y, m, d;
    CivilFromDays(day, y, m, d);
    first = day - (d - 1);
    const int ny = m == 12 ? y + 1 : y;
    const int nm = m == 12 ? 1 : m + 1;
    // Days left in this month, plus the day number in the next, less one: 1 July gives 30 + 1 - 1
    // = 30 days on, 31 July. The minimum holds a late day inside a shorter month: 31 January 2025
    // gives 0 + 28 - 1 days, 27 February.
    last = day + (DaysInAMonth(y, m) - d) + std::min(d, DaysInAMonth(ny, nm)) - 1;
}

int PBMonthOf(TDateTime date)
{
    int y, m, d;
    CivilFromDays(PBDay(date), y, m, d);
    return m;
}

int PBDaysInPeriod(TDateTime date)
{
    // Weekly plans need no calendar work; otherwise the length is that of the calendar month, leap
    // years included.
    if (PBBudgetInfo.Weekly)
        return 7;
    int y, m, d;
    CivilFromDays(PBDay(date), y, m, d);
    return DaysInAMonth(y, m);
}

TDateTime PBWeekStart(TDateTime date)
{
    // DayOfWeek counts from 1 for Sunday to 7 for Saturday. Wednesday 9 July 2025 is 4, so the
    // result is three days back, Sunday 6 July; a Sunday stays where it is.
    return std::floor(double(date) - DayOfWeek(date) + 1);
}

TDateTime PBWeekEnd(TDateTime date)
{
    // The same Wednesday gives 7 - 4 = 3 days on, Saturday 12 July; a Saturday stays where it is.
    return std::floor(double(date) + 7 - DayOfWeek(date));
}

TDateTime PBMonthEnd(TDateTime date)
{
    // Going to the first of the next month and one day back avoids needing the month's length: 15
    // February 2024 goes to 1 February, 1 March, then 29 February.
    return double(IncMonth(StartOfTheMonth(std::floor(double(date))), 1)) - 1;
}

QString PBPeriodCaption(TDateTime date)
{
    return FormatDateTime(PBBudgetInfo.Weekly ? QStringLiteral("d mmmm yyyy") : QStringLiteral("mmmm yyyy"), date);
}

QString PBPeriodShortCaption(TDateTime date)
{
    return FormatDateTime(PBBudgetInfo.Weekly ? QStringLiteral("d mmm") : QStringLiteral("mmm"), date);
}

std::vector<TDateTime> PBPeriodDates()
{
    std::vector<TDateTime> dates;
    // In a cleared record start and end are both 0, and the loop below would give one date for it.
    // A plan that has dates but no key yet still gets its periods.
    if (PBBudgetInfo.BudgetID == 0 && PBBudgetInfo.EndDate == 0)
        return dates;
    for (TDateTime d = PBBudgetInfo.StartDate; double(d) <= double(PBBudgetInfo.EndDate); d = NextPBPeriod(d))
        dates.push_back(d);
    return dates;
}

// --- intakes and nitrogen -------------------------------------------------------------------------------------

void LoadPBIntakes()
{
    // Months without a row stay at zero, and values from an earlier load do not linger.
    PBIntake.fill(Currency());
    auto q = OpenQuery(QStringLiteral("SELECT TheMonth, Intake FROM IntakeDefaults WHERE Intake <> 0 ORDER BY TheMonth"), ooReRaise);
    for (; !q->Eof(); q->Next()) {
        const int month = q->FieldByName(QStringLiteral("TheMonth"))->AsInteger();
        // A month outside 1 to 12 is skipped, as it could index past the array. If a month has
        // several rows, the last one read stands.
        if (month >= 1 && month <= 12)
            PBIntake[size_t(month)] = Currency(q->FieldByName(QStringLiteral("Intake"))->AsFloat());
    }
}

Currency GetPBIntake(TDateTime date)
{
    return PBIntake[size_t(PBMonthOf(date))];
}

void LoadPBNResponse()
{
    PBNResponse = PBRound(SafeStrToFloat(GetConfigString(clDataset, QStringLiteral("NResponse"), QStringLiteral("19")), 2));
    PBNResponsePeriod = GetConfigInteger(clDataset, QStringLiteral("NResponsePeriod"), 2);
}

Currency GetPBResidualPerDay(TDateTime date)
{
    int y, m, d;
    CivilFromDays(PBDay(date), y, m, d);
    // Divides by the length of the calendar month, not of the period, because the residual is a
    // monthly figure: 1500 in a 31-day month is 48.3871 a day.
    return PBRound(SafeDivide(PBBudgetInfo.ResidualCover.ToDouble(), DaysInAMonth(y, m)));
}

bool LoadPBMonthlyValues(const QString& sql, const QString& paramName, int paramValue, std::array<Currency, 13>& values,
                         const QString& field)
{
    values.fill(Currency());
    TSQLParams params;
    // A query without a parameter is run by passing an empty name; paramValue is then ignored.
    if (!paramName.isEmpty())
        params.emplace_back(paramName, paramValue);
    auto q = OpenQuery(sql, params, ooReRaise);
    bool any = false;
    for (; !q->Eof(); q->Next()) {
        // Set for each row read, before the month is checked, so true means that the query gave
        // rows, not that a value was stored.
        any = true;
        const int month = q->FieldByName(QStringLiteral("TheMonth"))->AsInteger();
        if (month >= 1 && month <= 12)
            values[size_t(month)] = Currency(q->FieldByName(field)->AsFloat());
    }
    return any;
}

// --- single rows ------------------------------------------------------------------------------------------------

void SavePBStats(int budgetID, int stockClassID, int tallyType, TDateTime date, Currency tally)
{
    // Only inserts are made here, so a zero does not clear a value stored earlier for the same
    // key; old rows have to be deleted before a plan's values are written again.
    if (tally.Raw() == 0)
        return;
    ExecuteSQL(QStringLiteral("INSERT INTO PB_Stats (ClientID, BudgetID, TheDate, StockClassID, TallyType, Tally) "
                              "VALUES (:ClientID, :BudgetID, :TheDate, :StockClassID, :TallyType, :Tally)"),
               {PBClientParam(), {"BudgetID", budgetID}, DayParam("TheDate", date), {"StockClassID", stockClassID},
                {"TallyType", tallyType}, {"Tally", tally.ToDouble(), ftFloat}});
}

void SavePBPdkStats(int budgetID, int pdkID, int tallyType, TDateTime date, Currency tally, int stockClassID, int columnNum)
{
    // As with the stock class values, a zero leaves the table untouched and nothing already stored
    // is replaced.
    if (tally.Raw() == 0)
        return;
    ExecuteSQL(QStringLiteral("INSERT INTO PB_PdkStats (ClientID, BudgetID, TheDate, PdkID, TallyType, Tally, StockClassID, ColumnNum) "
                              "VALUES (:ClientID, :BudgetID, :TheDate, :PdkID, :TallyType, :Tally, :StockClassID, :ColumnNum)"),
               {PBClientParam(), {"BudgetID", budgetID}, DayParam("TheDate", date), {"PdkID", pdkID}, {"TallyType", tallyType},
                {"Tally", tally.ToDouble(), ftFloat}, {"StockClassID", stockClassID}, {"ColumnNum", columnNum}});
}

// Goes through the stocked paddock rows, keeps those of linked mobs that were stocked on the day,
// and adds their heads up in PB_Stats by stock class. With mobs of 120 and 80 in one class, the
// first inserts 120 and a rating of 1, and the second raises the head to 200. Unlinked mobs are
// passed over.
void RetrievePBTallies(int budgetID, const TStringList& mobLinks, TDateTime date)
{
    const double day = std::floor(double(date));
    QString sql = LSData() ? LSData()->DesignSQL(QStringLiteral("StockedPaddocks")) : QString();
    if (sql.isEmpty())
        sql = QStringLiteral("SELECT ls_StockedPaddocks.* FROM ls_StockedPaddocks WHERE ls_StockedPaddocks.Current <> 0");
    // The client condition is added to whichever query was chosen above, as neither it nor the
    // fallback can be relied on to hold one.
    InsertSQLWhere(sql, QStringLiteral("ls_StockedPaddocks.ClientID = :ClientID"));
    SetSQLSortOrder(sql, QStringLiteral("Farm;Pdk;Category;MobCode"), QStringLiteral("AAAA"));
    TDateTime lastDate = 0;
    IsBeforeLastDiaryDate(lastDate, day);

    // The classes that have a head row for the day. It starts with those already in the table,
    // whose stored head is added to, and grows as classes are inserted below, so that a class is
    // inserted once.
    QSet<int> seen;
    {
        auto q = OpenQuery(QStringLiteral("SELECT DISTINCT StockClassID FROM PB_Stats WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID) "
                                          "AND (TheDate = :TheDate) AND (TallyType = 1)"),
                           {{"BudgetID", budgetID}, PBClientParam(), DayParam("TheDate", day)}, ooReRaise);
        for (; !q->Eof(); q->Next())
            seen.insert(q->FieldByName(QStringLiteral("StockClassID"))->AsInteger());
    }
    auto rows = OpenQuery(sql, {PBClientParam()}, ooReRaise);
    for (; !rows->Eof(); rows->Next()) {
        // The codes in the link list are lower case, so the row's code is lowered to match.
        const int link = mobLinks.IndexOf(rows->FieldByName(QStringLiteral("MobCode"))->AsString().toLower());
        if (link < 0)
            continue;
        if (!IsStockedOnDate(rows->FieldByName(QStringLiteral("Current"))->AsBoolean(), rows->FieldByName(QStringLiteral("TheDate"))->AsDateTime(),
                             rows->FieldByName(QStringLiteral("OutDate"))->AsDateTime(), day, lastDate))
            continue;
        const int stockClassID = int(ObjToInt(mobLinks.Objects(link)));
        const double tally = rows->FieldByName(QStringLiteral("Tally"))->AsFloat();
        // Shared by the inserts and updates; each statement with a tally adds it to a copy, so the
        // key itself stays as it is.
        const TSQLParams key = {{"BudgetID", budgetID}, PBClientParam(), DayParam("TheDate", day), {"StockClassID", stockClassID}};
        if (!seen.contains(stockClassID)) {
            seen.insert(stockClassID);
            // Type 1 is the head and type 2 the DSE rating, which starts at 1.
            for (const auto& [type, value] : {std::pair{1, tally}, std::pair{2, 1.0}}) {
                TSQLParams values = key;
                values.emplace_back("TallyType", type);
                values.emplace_back("Tally", value, ftFloat);
                ExecuteSQL(QStringLiteral("INSERT INTO PB_Stats (ClientID, BudgetID, TheDate, StockClassID, TallyType, Tally) "
                                          "VALUES (:ClientID, :BudgetID, :TheDate, :StockClassID, :TallyType, :Tally)"),
                           values);
            }
        } else {
            TSQLParams values = key;
            values.emplace_back("Tally", tally, ftFloat);
            ExecuteSQL(QStringLiteral("UPDATE PB_Stats SET Tally = Tally + :Tally WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID) "
                                      "AND (TheDate = :TheDate) AND (StockClassID = :StockClassID) AND (TallyType = 1)"),
                       values);
            // Resets the rating of a class that was stored before this call; it changes nothing if
            // the class has no type 2 row.
            ExecuteSQL(QStringLiteral("UPDATE PB_Stats SET Tally = 1 WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID) "
                                      "AND (TheDate = :TheDate) AND (StockClassID = :StockClassID) AND (TallyType = 2)"),
                       key);
        }
    }
}

// --- plans and stock classes ---------------------------------------------------------------------------------------

namespace {

// The table names and the condition become part of the SQL text, while values are bound. The
// parameters must therefore hold ClientID and each name the condition uses.
void DeleteBudgetRows(const QStringList& tables, const QString& condition, const TSQLParams& params)
{
    for (const QString& table : tables)
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (ClientID = :ClientID) AND %2").arg(table, condition), params);
}

} // namespace

void DeletePBBudget(int budgetID)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    DeleteBudgetRows({QStringLiteral("PB_Budgets"), QStringLiteral("PB_MobSCLinks"), QStringLiteral("PB_Stats"), QStringLiteral("PB_PdkStats"),
                      QStringLiteral("PB_Slider"), QStringLiteral("PB_Supplements"), QStringLiteral("PB_PdkPGR"),
                      QStringLiteral("PB_UsedStockClasses"), QStringLiteral("PB_Paddocks")},
                     QStringLiteral("(BudgetID = :BudgetID)"), {PBClientParam(), {"BudgetID", budgetID}});
    // Reached only after the deletes on all nine tables, so one that throws skips the commit.
    transaction.Commit();
}

// Removes the paddock's values from the plan but leaves its PB_Paddocks row. No transaction is
// opened, so a caller that needs the four deletes to stand or fall together must hold one.
void DeletePBBudgetPaddock(int budgetID, int pdkID)
{
    DeleteBudgetRows({QStringLiteral("PB_PdkPGR"), QStringLiteral("PB_PdkStats"), QStringLiteral("PB_Slider"), QStringLiteral("PB_Supplements")},
                     QStringLiteral("(BudgetID = :BudgetID) AND (PdkID = :PdkID)"), {PBClientParam(), {"BudgetID", budgetID}, {"PdkID", pdkID}});
}

// Takes the class out of one plan only; its definition in PB_StockClasses stays, since other plans
// may use it.
void DeletePBBudgetStockClass(int budgetID, int stockClassID)
{
    DeleteBudgetRows({QStringLiteral("PB_MobSCLinks"), QStringLiteral("PB_PdkStats"), QStringLiteral("PB_Stats"), QStringLiteral("PB_UsedStockClasses")},
                     QStringLiteral("(BudgetID = :BudgetID) AND (StockClassID = :StockClassID)"),
                     {PBClientParam(), {"BudgetID", budgetID}, {"StockClassID", stockClassID}});
}

bool IsUserDefinedStockClass(int stockClassID)
{
    auto q = OpenQuery(QStringLiteral("SELECT UserDefined FROM PB_StockClasses WHERE (StockClassID = :StockClassID) AND (ClientID = :ClientID)"),
                       {{"StockClassID", stockClassID}, PBClientParam()}, ooReRaise);
    // A class that is not found for this client counts as not user-defined, which also stops
    // DeletePBStockClass from touching it.
    return !q->Eof() && q->FieldByName(QStringLiteral("UserDefined"))->AsBoolean();
}

void DeletePBStockClass(int stockClassID)
{
    if (stockClassID < 1 || !IsUserDefinedStockClass(stockClassID))
        return;
    // The condition names no plan, so the class goes from each of the client's plans along with
    // its definition.
    DeleteBudgetRows({QStringLiteral("PB_MobSCLinks"), QStringLiteral("PB_PdkStats"), QStringLiteral("PB_Stats"), QStringLiteral("PB_StockClasses"),
                      QStringLiteral("PB_UsedStockClasses")},
                     QStringLiteral("(StockClassID = :StockClassID)"), {PBClientParam(), {"StockClassID", stockClassID}});
}

bool PBBudgetNameExists(const QString& name, int budgetID)
{
    // Names are compared as the embedded engine compares texts, without case, on both engines.
    auto q = OpenQuery(QStringLiteral("SELECT BudgetID, BudgetName FROM PB_Budgets WHERE (ClientID = :ClientID)"), {PBClientParam()}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        if (q->FieldByName(QStringLiteral("BudgetName"))->AsString().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A plan may keep its own name, so its own row is passed over and the search goes on
        // through the rest.
        if (budgetID == -1 || q->FieldByName(QStringLiteral("BudgetID"))->AsInteger() != budgetID)
            return true;
    }
    return false;
}

void InsertPBBudget(int budgetID, const QString& budgetName, int periods, TDateTime startDate, bool linkedMobs, Currency existingCover,
                    Currency residualCover, bool weekly, bool isActual, int farmID)
{
    // Stores the flags as the numbers LoadPBBudgetInfo reads back: BudgetMode 1 for weekly and
    // BudgetType 1 for actual. The start date loses its time of day on the way.
    ExecuteSQL(QStringLiteral("INSERT INTO PB_Budgets (ClientID, BudgetID, BudgetName, StartDate, LinkedMobs, ExistingCover, ResidualCover, "
                              "BudgetMode, Periods, BudgetType, FarmID) VALUES (:ClientID, :BudgetID, :BudgetName, :StartDate, :LinkedMobs, "
                              ":ExistingCover, :ResidualCover, :BudgetMode, :Periods, :BudgetType, :FarmID)"),
               {PBClientParam(), {"BudgetID", budgetID}, {"BudgetName", budgetName, ftString}, DayParam("StartDate", startDate),
                {"LinkedMobs", linkedMobs ? 1 : 0}, {"ExistingCover", existingCover.ToDouble(), ftFloat},
                {"ResidualCover", residualCover.ToDouble(), ftFloat}, {"BudgetMode", weekly ? 1 : 0}, {"Periods", periods},
                {"BudgetType", isActual ? 1 : 0}, {"FarmID", farmID}});
}

bool CopyPBBudget(int newID, const QString& newName)
{
    const TPBBudgetInfo& info = PBBudgetInfo;
    if (info.BudgetID == 0)
        return false;
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The new plan's row comes from the settings in memory, so changes made there but not stored
    // go into the copy; the tables below are copied from their stored rows.
    InsertPBBudget(newID, newName, info.Periods, info.StartDate, info.LinkedMobs, info.ExistingCover, info.ResidualCover, info.Weekly,
                   info.IsActual, info.FarmID);
    const TSQLParams params = {{"NewID", newID}, {"BudgetID", info.BudgetID}, PBClientParam()};
    const std::pair<const char*, const char*> tables[] = {{"PB_Slider", "PdkID, TheDate, Position"},
                                                          {"PB_UsedStockClasses", "StockClassID"},
                                                          {"PB_Paddocks", "PdkID"},
                                                          {"PB_MobSCLinks", "MobID, StockClassID"}};
    // One column list serves both the INSERT and the SELECT, which keeps the columns in step. A
    // column added to one of these tables must be added to its list, or the copy will not carry
    // it.
    for (const auto& [table, columns] : tables)
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (ClientID, BudgetID, %2) SELECT ClientID, :NewID, %2 FROM %1 "
                                  "WHERE (BudgetID = :BudgetID) AND (ClientID = :ClientID)")
                       .arg(QString::fromLatin1(table), QString::fromLatin1(columns)),
                   params);
    transaction.Commit();
    return true;
}
