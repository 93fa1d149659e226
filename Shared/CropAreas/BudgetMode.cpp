/*
 * Switches the program between actual and budget totals by rewriting table names in SQL texts and
 * table datasets, and works out the dates of budget periods. The mode and the current plan link
 * live in the shared PABRState, which InBudgetMode and UseBudgetTables read. SetBudgetViewMode
 * changes that state and re-points two shared queries of the records module, while
 * SetPABRTableNamesForObject goes through all of that module's datasets. TKeepBudgetViewMode saves
 * the state and restores it through SetBudgetViewMode. The date functions do not depend on the
 * mode.
 */
#include "Shared/CropAreas/BudgetMode.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbRecs.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/SQLMassage.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

const QString CropStats = QStringLiteral("CropStats");
const QString CropStatsBudget = QStringLiteral("CropStats_Budget");
const QString FPYStats = QStringLiteral("FPYStats");
const QString FPYStatsBudget = QStringLiteral("FPYStats_Budget");

// The text pointed at the budget totals tables or back at the actual ones. The budget names are first
// taken back, so a text already pointing where it should stays as it is.
QString PointTotals(QString text, bool budget)
{
    // Traced for a text on CropStats_Budget with budget true: it becomes CropStats here and
    // CropStats_Budget again below, so the caller sees no change.
    ReplaceTableInSQL(text, CropStatsBudget, CropStats);
    ReplaceTableInSQL(text, FPYStatsBudget, FPYStats);
    if (budget) {
        ReplaceTableInSQL(text, CropStats, CropStatsBudget);
        ReplaceTableInSQL(text, FPYStats, FPYStatsBudget);
    }
    return text;
}

void PointDataSet(TDataSet* dataSet, bool budget)
{
    // The dataset is closed only when its text or table name really changes, so one that already
    // points the right way stays open on its row. A dataset that is neither a query nor a table is
    // left alone.
    if (auto* query = dynamic_cast<TQuery*>(dataSet)) {
        const QString text = PointTotals(query->Text(), budget);
        if (text != query->Text()) {
            CloseDataset(query);
            query->SetSQLText(text);
        }
    } else if (auto* table = dynamic_cast<TTable*>(dataSet)) {
        const QString name = PointTotals(table->TableName(), budget);
        if (name != table->TableName()) {
            CloseDataset(table);
            table->SetTableName(name);
        }
    }
}

// A record query's text: its crop totals joined only for its own budget in budget mode, ordered by
// date, job, farm and paddock.
QString RecordQueryText(QString text, const QString& table, bool budget)
{
    text = NormaliseSQL(text).remove(QLatin1Char('\t'));
    if (text.contains(CropStats, Qt::CaseInsensitive)) {
        // For FertRecs this reads (FertRecs.PABRID = CropStats_Budget.BudgetID) AND, put right
        // after the ON of the join; the contains test below keeps it from being inserted twice.
        const QString budgetJoin = QStringLiteral(" (%1.%2 = CropStats_Budget.BudgetID) AND ").arg(table, QStringLiteral("PABRID"));
        if (budget) {
            const QString marker = QStringLiteral(" LEFT JOIN CropStats_Budget ON ");
            const int at = int(text.indexOf(marker, 0, Qt::CaseInsensitive));
            if (at >= 0 && !text.contains(budgetJoin, Qt::CaseInsensitive))
                text.insert(at + marker.size(), budgetJoin);
        } else {
            // PointTotals has already turned CropStats_Budget back into CropStats, so the budget
            // join to take out is spelled with the actual table's name.
            text.remove(QStringLiteral(" (%1.%2 = CropStats.BudgetID) AND ").arg(table, QStringLiteral("PABRID")), Qt::CaseInsensitive);
        }
        text = NormaliseSQL(text);
    }
    SetSQLSortOrder(text, QString(), QString());
    SetSQLSortOrder(text, table + QStringLiteral(".TheDate;") + table + QStringLiteral(".JobNo;Farm;Pdk"), QStringLiteral("AAAA"));
    return text;
}

// The record kind of a query named after a cropping record table; 0 for any other query.
int RecordKindOfQuery(const QString& name)
{
    const int kind = GetRecsIDForTableName(name, true);
    return kind >= 3 && kind <= 22 ? kind : 0;
}

} // namespace

bool InBudgetMode()
{
    return PABRState.PABRMode == amBudget;
}

bool UseBudgetTables()
{
    return InBudgetMode() && (PABRState.ConversionKind == 0 || PABRState.ConversionKind == 6);
}

void SetBudgetViewMode(bool Budget, int Key)
{
    TRecs* recs = Recs();
    if (Budget) {
        // Going through actual mode first puts both queries back on the actual tables. The early
        // return below relies on it: during a conversion the mode is budget but the queries must
        // stay on the actual tables.
        SetBudgetViewMode(false, -999);
        PABRState.PABRID = Key;
        PABRState.PABRMode = amBudget;
        if (!UseBudgetTables())
            return;
        if (recs) {
            ReplaceTableInDataset(recs->Query(FPYStats), FPYStats, FPYStatsBudget);
            ReplaceTableInDataset(recs->Query(CropStats), CropStats, CropStatsBudget);
        }
        return;
    }
    PABRState.PABRID = Key;
    PABRState.PABRMode = amActual;
    if (recs) {
        ReplaceTableInDataset(recs->Query(FPYStats), FPYStatsBudget, FPYStats);
        ReplaceTableInDataset(recs->Query(CropStats), CropStatsBudget, CropStats);
    }
}

void SetPABRTableNamesForObject(TObject* Module, bool Budget)
{
    auto* recs = dynamic_cast<TRecs*>(Module);
    if (!recs)
        throw Exception(QStringLiteral("SetPABRTableNamesForObject - unknown object type"));
    for (TDataSet* dataSet : recs->DataSets()) {
        const QString design = recs->DesignSQL(dataSet->Name());
        auto* query = dynamic_cast<TQuery*>(dataSet);
        const int kind = query ? RecordKindOfQuery(dataSet->Name()) : 0;
        if (!query || (design.isEmpty() && kind == 0)) {
            PointDataSet(dataSet, Budget);
            continue;
        }
        QString text = PointTotals(design.isEmpty() ? query->Text() : design, Budget);
        if (kind != 0)
            text = RecordQueryText(text, GetTableNameForRecsID(kind), Budget);
        if (text != query->Text()) {
            CloseDataset(query);
            query->SetSQLText(text);
        }
    }
}

void FillObjectWithBudgetDates(TObject* Control, bool Monthly, TDateTime FirstDate, TDateTime LastDate)
{
    auto* combo = dynamic_cast<TComboBox*>(Control);
    if (!combo)
        return;
    auto* mapped = dynamic_cast<TwwDBComboBox*>(Control);
    const bool withValues = mapped && mapped->MapList();
    TStrings& items = combo->Items();
    items.BeginUpdate();
    try {
        items.Clear();
        const TDateTime last = std::floor(double(LastDate));
        // The loop steps from the first date itself and not from the 1st: monthly, 15 July to 20
        // September gives July, August and September, each carrying its 1st.
        for (TDateTime d = std::floor(double(FirstDate)); d <= last;) {
            TDateTime value = d;
            QString text;
            if (Monthly) {
                int y = 0, m = 0, day = 0;
                DecodeDate(d, y, m, day);
                value = EncodeDate(y, m, 1);
                text = FormatSettings.LongMonthNames.at(m - 1) + QLatin1Char(' ') + QString::number(y);
                d = std::floor(double(IncMonth(d, 1)));
            } else {
                text = FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), d);
                d = d + 7;
            }
            // A mapped list takes the text and the stored value in one line parted by a tab; a
            // plain combo box keeps the whole day number in the item's object.
            if (withValues)
                items.Add(text + QLatin1Char('\t') + DateToStr(value));
            else
                items.AddObject(text, IntToObj(std::intptr_t(value)));
        }
    } catch (const EAbort&) {
        items.EndUpdate();
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadGlobals.FillObjectWithBudgetDates()"));
    }
    items.EndUpdate();
    if (withValues)
        mapped->ApplyList();
}

TDateTime BudgetPeriodStart(bool Monthly, TDateTime Date)
{
    TDateTime x = std::floor(double(Date));
    int y = 0, m = 0, d = 0;
    DecodeDate(x, y, m, d);
    const TDateTime first = EncodeDate(y, m, 1);
    if (Monthly)
        return first;
    // DayOfWeek counts from Sunday as 1. Weekly, Wednesday 20 July 2005 goes back to Monday 18
    // July, while Friday 1 July goes on to Monday 4 July.
    constexpr int Monday = 2;
    if (x > first && d >= 8) {
        while (DayOfWeek(x) != Monday)
            x = x - 1;
    } else {
        while (DayOfWeek(x) != Monday)
            x = x + 1;
    }
    return x;
}

TDateTime AlignToBudgetPeriod(bool Monthly, int Year, int Month, int Day, TDateTime Date)
{
    const TDateTime anchor = BudgetPeriodStart(Monthly, EncodeDate(Year, Month, Day));
    TDateTime x = std::floor(double(Date));
    const auto step = [Monthly](TDateTime d, int direction) {
        return Monthly ? IncMonth(d, direction) : TDateTime(d + 7 * direction);
    };
    // With the weekly anchor Monday 4 July 2005, 20 July steps back over 13 and 6 July to 29 June,
    // and 1 June steps forward to 6 July. The weekday of the date is kept, not the anchor's.
    if (x > anchor) {
        while (x > anchor)
            x = step(x, -1);
    } else {
        while (x < anchor)
            x = step(x, 1);
    }
    return x;
}

TKeepBudgetViewMode::TKeepBudgetViewMode() : FBudget(InBudgetMode()), FKey(PABRState.PABRID) {}

TKeepBudgetViewMode::~TKeepBudgetViewMode()
{
    // A destructor may not let an exception out: it would end the program.
    try {
        SetBudgetViewMode(FBudget, FKey);
    } catch (...) {
        // The error that ended the owner's work is the one reported.
    }
}
