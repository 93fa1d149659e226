#include "Rainfall/Rainfall.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/KeptStatement.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QDate>
#include <QScopeGuard>
#include <vector>

namespace {

int GrowingSeasonStart = 4;
int GrowingSeasonStop = 10;

const char* const MonthCodes[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

QString TotalField(int month)
{
    return QLatin1String(MonthCodes[month - 1]) + QStringLiteral("TOT");
}

QString WetField(int month)
{
    return QLatin1String(MonthCodes[month - 1]) + QStringLiteral("WET");
}

bool RowBeingEdited(const TDataSet* data)
{
    return data->State() == dsEdit || data->State() == dsInsert;
}

void MakeEditable(TDataSet* data)
{
    if (!RowBeingEdited(data))
        data->Edit();
}

double NumberOf(const TField* f)
{
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

// The year of a row's Year text.
int YearOf(const TDataSet* row)
{
    return row->FieldByName("Year")->AsString().trimmed().toInt();
}

// The statements of one day's rainfall in the daily weather rows, kept prepared for a run of days.
class TWeatherDayWriter {
public:
    // The day's rainfall: above 0 sets (or adds) the day's row, otherwise, with deleteRainless, the row
    // goes. Days their month lacks are passed over.
    void Write(int clientID, int gaugeID, int year, int month, int day, double value, bool deleteRainless)
    {
        if (!QDate::isValid(year, month, day))
            return;
        try {
            const TSQLParams key{{"ClientID", clientID}, {"GaugeID", gaugeID}, {"Year", year}, {"MonthNumber", month}, {"DayNumber", day}};
            if (value > 0) {
                const bool found = FFind.Run(key);
                FFind.Done();
                TSQLParams values = key;
                values.emplace_back("Rainfall", value, ftFloat);
                if (found) {
                    FUpdate.Run(values);
                    FUpdate.Done();
                } else {
                    values.emplace_back("TheDate", double(EncodeDate(year, month, day)), ftDateTime);
                    FInsert.Run(values);
                    FInsert.Done();
                }
            } else if (deleteRainless) {
                FDelete.Run(key);
                FDelete.Done();
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            LogDebug(QStringLiteral("Rainfall.UpdateWeatherStationData_SingleDay()"),
                     QStringLiteral("Client %1, station %2, year %3, month %4, day %5, rainfall %6: %7")
                         .arg(clientID)
                         .arg(gaugeID)
                         .arg(year)
                         .arg(month)
                         .arg(day)
                         .arg(value)
                         .arg(QString::fromUtf8(e.what())));
            throw;
        }
    }

    // Every day field of the row.
    void WriteRow(const TDataSet* row, int clientID, bool deleteRainless)
    {
        const int gaugeID = row->FieldByName("GaugeID")->AsInteger();
        const int year = YearOf(row);
        const int month = row->FieldByName("Month")->AsInteger();
        const TFields& fields = row->Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const TField* f = fields.Fields(i);
            if (const int day = DayOfDayField(f->FieldName()))
                Write(clientID, gaugeID, year, month, day, NumberOf(f), deleteRainless);
        }
    }

private:
    static QString Where()
    {
        return QStringLiteral(" WHERE (ClientID = :ClientID) AND (GaugeID = :GaugeID) AND ([Year] = :Year) AND (MonthNumber = :MonthNumber) "
                              "AND (DayNumber = :DayNumber)");
    }
    TKeptStatement FFind{QStringLiteral("SELECT DayNumber FROM WeatherStationData") + Where()};
    TKeptStatement FUpdate{QStringLiteral("UPDATE WeatherStationData SET Rainfall = :Rainfall") + Where()};
    TKeptStatement FInsert{QStringLiteral("INSERT INTO WeatherStationData (ClientID, GaugeID, [Year], MonthNumber, DayNumber, TheDate, Rainfall) "
                                          "VALUES (:ClientID, :GaugeID, :Year, :MonthNumber, :DayNumber, :TheDate, :Rainfall)")};
    TKeptStatement FDelete{QStringLiteral("DELETE FROM WeatherStationData") + Where()};
};

int ClientOrCurrent(int clientID)
{
    return clientID > 0 ? clientID : CurrentClientID();
}

// The station-year's monthly row as a live query of its own.
std::unique_ptr<TkxQuery> OpenMonthRow(int gaugeID, const QString& year)
{
    return OpenQuery(QStringLiteral("SELECT * FROM MonthTot WHERE (GaugeID = :GaugeID) AND ([Year] = :Year)"),
                     {{"GaugeID", gaugeID}, {"Year", year, ftString}}, ooLive | ooReRaise);
}

[[noreturn]] void RaiseMissingMonthRow()
{
    throw EDatabaseError(QStringLiteral("There should always be a record in Monthly Totals Table"));
}

// Carries one day row into a monthly row that is on its station-year.
void CarryDayRow(const TDataSet* dayRow, TDataSet* monthRow, bool logEdit)
{
    const int month = dayRow->FieldByName("Month")->AsInteger();
    const int wets = int(Round(NumberOf(dayRow->FieldByName("Wets"))));
    const double total = NumberOf(dayRow->FieldByName("MonthTot"));
    const bool wasEditing = RowBeingEdited(monthRow);
    if (!wasEditing && logEdit)
        GetEditOrDelete()->BeforeEdit(monthRow, QStringLiteral("MonthTot"));
    MakeEditable(monthRow);
    if (month >= 1 && month <= 12) {
        monthRow->FieldByName(TotalField(month))->SetAsFloat(total);
        monthRow->FieldByName(WetField(month))->SetAsFloat(wets);
    }
    UpdateYearTotals(monthRow);
    if (monthRow->Modified() || monthRow->State() == dsInsert) {
        if (logEdit)
            GetEditOrDelete()->BeforePost(monthRow, QStringLiteral("MonthTot"));
        monthRow->Post();
    } else if (!wasEditing) {
        monthRow->Cancel();
        if (logEdit)
            GetEditOrDelete()->ForgetEdit(monthRow);
    }
}

// The caller's monthly view brought to the day row's station-year (false when it has no such row).
bool FindMonthRow(TDataSet* monthRow, const TDataSet* dayRow)
{
    if (!monthRow->Active())
        monthRow->Open();
    const int gaugeID = dayRow->FieldByName("GaugeID")->AsInteger();
    const QString year = dayRow->FieldByName("Year")->AsString();
    if (!monthRow->IsEmpty() && monthRow->FieldByName("GaugeID")->AsInteger() == gaugeID && monthRow->FieldByName("Year")->AsString() == year)
        return true;
    return monthRow->Locate(QStringLiteral("GaugeID;Year"), QVariantList{gaugeID, year}, {});
}

TDatabase* Dataset()
{
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    return db;
}

} // namespace

// --- The growing season ------------------------------------------------------------------------------

void GetGrowingSeasonMonths(int& start, int& stop)
{
    start = GetFormulaeValue(QStringLiteral("gsrStart"), 4).toInt();
    stop = GetFormulaeValue(QStringLiteral("gsrStop"), 10).toInt();
    SetCurrentGrowingSeason(start, stop);
}

int CurrentGrowingSeasonStart()
{
    return GrowingSeasonStart;
}

int CurrentGrowingSeasonStop()
{
    return GrowingSeasonStop;
}

void SetCurrentGrowingSeason(int start, int stop)
{
    GrowingSeasonStart = start;
    GrowingSeasonStop = stop;
}

// --- Field names ------------------------------------------------------------------------------------

bool IsMonthlyTotalField(const QString& fieldName)
{
    return fieldName.mid(3, 3).compare(QStringLiteral("TOT"), Qt::CaseInsensitive) == 0;
}

int MonthOfTotalField(const QString& fieldName)
{
    for (int month = 1; month <= 12; ++month)
        if (fieldName.compare(TotalField(month), Qt::CaseInsensitive) == 0)
            return month;
    return 0;
}

int DayOfDayField(const QString& fieldName)
{
    if (fieldName.size() < 4 || !fieldName.startsWith(QStringLiteral("Day"), Qt::CaseInsensitive))
        return 0;
    bool number = false;
    const int day = fieldName.mid(3).toInt(&number);
    return number && day >= 1 && day <= 31 && fieldName.mid(3) == QString::number(day) ? day : 0;
}

// --- Rows -------------------------------------------------------------------------------------------

void UpdateDayRowTotals(TDataSet* dayRow)
{
    int wets = 0;
    double sum = 0;
    const TFields& fields = dayRow->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const TField* f = fields.Fields(i);
        if (!f->FieldName().startsWith(QStringLiteral("Day"), Qt::CaseInsensitive))
            continue;
        const double value = NumberOf(f);
        if (value > 0)
            ++wets;
        sum += value;
    }
    // The total as the month's page shows it: two decimals at most.
    const double total = StrToFloatDef(FormatFloat(QStringLiteral("#.##"), sum), 0);
    MakeEditable(dayRow);
    dayRow->FieldByName("Wets")->SetAsFloat(wets);
    dayRow->FieldByName("MonthTot")->SetAsFloat(total);
}

void UpdateYearTotals(TDataSet* monthRow)
{
    double year = 0;
    double growingSeason = 0;
    const TFields& fields = monthRow->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const TField* f = fields.Fields(i);
        if (!IsMonthlyTotalField(f->FieldName()))
            continue;
        const double value = NumberOf(f);
        year += value;
        const int month = MonthOfTotalField(f->FieldName());
        if (month >= GrowingSeasonStart && month <= GrowingSeasonStop)
            growingSeason += value;
    }
    MakeEditable(monthRow);
    monthRow->FieldByName("Rain")->SetAsFloat(year);
    monthRow->FieldByName("Gsr")->SetAsFloat(growingSeason);
}

void PostMonthToMonthlyTotals(TDataSet* dayRow, TDataSet* monthRow, bool keepPosition)
{
    TBookmark mark;
    if (keepPosition)
        mark = dayRow->GetBookmark();
    const auto back = qScopeGuard([&] {
        if (keepPosition && dayRow->BookmarkValid(mark))
            dayRow->GotoBookmark(mark);
    });
    if (monthRow) {
        if (!FindMonthRow(monthRow, dayRow))
            RaiseMissingMonthRow();
        CarryDayRow(dayRow, monthRow, true);
        return;
    }
    const std::unique_ptr<TkxQuery> own = OpenMonthRow(dayRow->FieldByName("GaugeID")->AsInteger(), dayRow->FieldByName("Year")->AsString());
    if (own->IsEmpty())
        RaiseMissingMonthRow();
    CarryDayRow(dayRow, own.get(), true);
}

bool UpdateAllMonthlyTotalsFromDailyData(TDataSet* days, TDataSet* monthRow)
{
    try {
        if (!days->Active())
            days->Open();
        TDatabase* db = Dataset();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // The monthly rows read by the run when the caller has no view of them, one per station-year.
        std::unique_ptr<TkxQuery> own;
        int ownGauge = 0;
        QString ownYear;
        for (days->First(); !days->Eof(); days->Next()) {
            if (monthRow) {
                PostMonthToMonthlyTotals(days, monthRow, false);
                continue;
            }
            const int gaugeID = days->FieldByName("GaugeID")->AsInteger();
            const QString year = days->FieldByName("Year")->AsString();
            if (!own || gaugeID != ownGauge || year != ownYear) {
                own = OpenMonthRow(gaugeID, year);
                ownGauge = gaugeID;
                ownYear = year;
            }
            if (own->IsEmpty())
                RaiseMissingMonthRow();
            CarryDayRow(days, own.get(), true);
        }
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (monthRow && monthRow->Active()) {
            if (RowBeingEdited(monthRow))
                monthRow->Cancel();
            monthRow->Refresh();
        }
        ShowDatasetError(e, days, QStringLiteral("Rainfall.UpdateAllMonthlyTotalsFromDailyData()"));
        return false;
    }
}

void SaveDayRow(TDataSet* dayRow, TDataSet* monthRow, bool syncWeather)
{
    // The days as entered, put back after a failure so that nothing typed is lost.
    std::vector<std::pair<TField*, Variant>> entered;
    const TFields& fields = dayRow->Fields();
    for (int i = 0; i < fields.Count(); ++i)
        if (TField* f = fields.Fields(i); DayOfDayField(f->FieldName()))
            entered.emplace_back(f, f->Value());
    const bool inserting = dayRow->State() == dsInsert;
    try {
        TDatabase* db = Dataset();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        UpdateDayRowTotals(dayRow);
        dayRow->Post();
        if (syncWeather)
            SyncDayRowToWeatherData(dayRow);
        PostMonthToMonthlyTotals(dayRow, monthRow, true);
        transaction.Commit();
    } catch (...) {
        for (TDataSet* view : {dayRow, monthRow})
            if (view && view->Active()) {
                if (RowBeingEdited(view))
                    view->Cancel();
                view->Refresh();
            }
        if (!inserting && dayRow->Active() && !dayRow->IsEmpty()) {
            dayRow->Edit();
            for (const auto& [field, value] : entered)
                field->SetValue(value);
        }
        throw;
    }
}

// --- The daily weather rows -------------------------------------------------------------------------

void UpdateWeatherStationData_SingleDay(int clientID, int gaugeID, int year, double value, int day, int month)
{
    TWeatherDayWriter writer;
    writer.Write(ClientOrCurrent(clientID), gaugeID, year, month, day, value, true);
}

void SyncDayRowToWeatherData(TDataSet* dayRow)
{
    TWeatherDayWriter writer;
    writer.WriteRow(dayRow, ClientOrCurrent(dayRow->FieldByName("ClientID")->AsInteger()), true);
}

void SyncAllDailyTotalsToWeatherData(int clientID)
{
    const int client = ClientOrCurrent(clientID);
    TDatabase* db = Dataset();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const std::unique_ptr<TkxQuery> rows =
        OpenQuery(QStringLiteral("SELECT * FROM DayTotal WHERE (ClientID = :ClientID) ORDER BY ClientID, GaugeID, [Year], [Month]"),
                  {{"ClientID", client}}, ooReRaise | ooOneWay);
    TWeatherDayWriter writer;
    for (; !rows->Eof(); rows->Next())
        writer.WriteRow(rows.get(), client, true);
    transaction.Commit();
}

void CopyDailyTotalsToWeatherData()
{
    TDatabase* db = Dataset();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const std::unique_ptr<TkxQuery> rows = OpenQuery(QStringLiteral("SELECT DayTotal.* FROM DayTotal"), ooReRaise | ooOneWay);
    TWeatherDayWriter writer;
    for (; !rows->Eof(); rows->Next())
        writer.WriteRow(rows.get(), rows->FieldByName("ClientID")->AsInteger(), false);
    transaction.Commit();
}

// --- Long-term averages -----------------------------------------------------------------------------

bool GenerateLongTermAverages(int gaugeID)
{
    try {
        QString uri = GetValueFromSQL(QStringLiteral("SELECT URI FROM LngtRmav WHERE GaugeID = :GaugeID"), {{"GaugeID", gaugeID}}, Variant())
                          .toString();
        if (uri.trimmed().isEmpty())
            uri = NewURI();
        QStringList columns{QStringLiteral("GaugeID"), QStringLiteral("LtRain"), QStringLiteral("LtWets")};
        QStringList values{QStringLiteral("MonthTot.GaugeID"), QStringLiteral("Avg(MonthTot.Rain)")};
        QStringList wets;
        for (int month = 1; month <= 12; ++month)
            wets << QStringLiteral("Nz(MonthTot.%1, 0)").arg(WetField(month));
        values << QStringLiteral("Avg(") + wets.join(QStringLiteral(" + ")) + QLatin1Char(')');
        for (int month = 1; month <= 12; ++month) {
            columns << QString::fromLatin1(MonthCodes[month - 1]).left(1) + QString::fromLatin1(MonthCodes[month - 1]).mid(1).toLower();
            values << QStringLiteral("Avg(MonthTot.%1)").arg(TotalField(month));
        }
        for (int month = 1; month <= 12; ++month) {
            columns << QStringLiteral("Lt") + QString::fromLatin1(MonthCodes[month - 1]).left(1) + QString::fromLatin1(MonthCodes[month - 1]).mid(1).toLower();
            values << QStringLiteral("Avg(MonthTot.%1)").arg(WetField(month));
        }
        columns << QStringLiteral("URI") << QStringLiteral("ClientID");
        values << QStringLiteral(":URI") << QStringLiteral(":ClientID");
        const QString insert = QStringLiteral("INSERT INTO LngtRmav (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT DISTINCTROW ")
                               + values.join(QStringLiteral(", "))
                               + QStringLiteral(" FROM MonthTot WHERE (MonthTot.GaugeID = :GaugeID) GROUP BY MonthTot.GaugeID");
        PushBusyCursor();
        const auto idle = qScopeGuard([] { PopBusyCursor(); });
        TDatabase* db = Dataset();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        ExecuteSQL(QStringLiteral("DELETE FROM LngtRmav WHERE GaugeID = :GaugeID"), {{"GaugeID", gaugeID}});
        ExecuteSQL(insert, {{"GaugeID", gaugeID}, {"URI", uri, ftString}, {"ClientID", CurrentClientID()}});
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowDatasetError(e, nullptr, QStringLiteral("Rainfall.GenerateLongTermAverages()"));
        return false;
    }
}
