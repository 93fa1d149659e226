/*
 * Previews consumables in a grid with a column per calendar month, built by way of a work table.
 * ShowBudgetedMonthlyConsumables picks the date range and titles, has FillWorkTable write a row
 * per consumable and month, then has QryBeforeOpen set a crosstab query that turns the months into
 * columns. The month columns are laid out from the opened query, so filling, setting the SQL,
 * opening and adding columns must keep that order. Costs is set on the form first because it
 * decides which amount the crosstab reads. The work table is emptied before filling and again when
 * the preview ends.
 */
#include "Cropping/Reports/BudgetedMonthlyConsumablesForm.h"

#include "Cropping/Reports/MonthlySpreadsheet.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <cmath>

namespace {

// The budget's name and dates; raises when the budget has no row.
struct TSpreadsheetBudget {
    QString Name;
    TDateTime Start = 0;
    TDateTime End = 0;
};

} // namespace

TBudgetedMonthlyConsumablesForm::TBudgetedMonthlyConsumablesForm(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("BudgetedMonthlyConsumablesForm"))
{
    SetCaption(QStringLiteral("Paddock Budget - Consumables Required by Month"));
    QR.Font.Size = 8;
    Qry->SetDatabaseName(TavWorkDBName);
    // The base form's group and footer bands are switched off and given no height, as the grid is
    // one flat list of detail rows.
    for (TQRBand* b : {static_cast<TQRBand*>(QRGroup2), static_cast<TQRBand*>(PdkGroup), PdkFooter, Footer}) {
        b->Enabled = false;
        b->Height = 0;
    }
    // AutoSize is off so that captions and data keep the same fixed widths. The three columns end
    // at 264, and the month columns are added when the report is shown.
    auto head = [this](const char* name, const char* caption, double left, double width) {
        TQRLabel* l = ColHead->AddLabel(QString::fromLatin1(name), QString::fromLatin1(caption), left);
        l->AutoSize = false;
        l->Width = width;
        return l;
    };
    auto text = [this](const char* name, const char* field, double left, double width) {
        TQRDBText* t = Details->AddDBText(QString::fromLatin1(name), QString::fromLatin1(field), left);
        t->AutoSize = false;
        t->Width = width;
        return t;
    };
    lblType = head("lblType", "Type", 0, 70);
    lblItem = head("lblItem", "Item", 72, 150);
    lblUnit = head("lblUnit", "Unit", 224, 40);
    dbtType = text("dbtType", "Type", 0, 70);
    dbtItem = text("dbtItem", "Item", 72, 150);
    // A long item name wraps and stretches its row instead of being cut at 150.
    dbtItem->WordWrap = true;
    dbtItem->AutoStretch = true;
    dbtUnit = text("dbtUnit", "Unit", 224, 40);
    Total->SetCaption(QStringLiteral("Totals :"));
    // Three kinds of row arrive here: placeholders with a null type, headings with a type but a
    // null item, and consumables with both. Hiding dbtType on consumable rows leaves the type to
    // its heading row.
    Details->BeforePrint = [this](TQRBand*, bool& printBand) {
        // Placeholder rows only give the months their columns; a type prints on its heading row.
        printBand = !Qry->FieldByName(QStringLiteral("Type"))->IsNull();
        dbtType->Enabled = Qry->FieldByName(QStringLiteral("Item"))->IsNull();
    };
    DoCreate();
}

// Must run after Costs is set and before the query opens. The pivot key pads the month to two
// digits so that the columns sort by date: year 2024 with month 3 gives 2024_03, and month 11
// gives 2024_11. FillWorkTable groups its source by type, consumable, unit and month, so Max picks
// that amount for a cell, while the Total column adds the months up.
void TBudgetedMonthlyConsumablesForm::QryBeforeOpen()
{
    // One row per consumable (type heading rows have no item) with a column per month of its records.
    QString sql = QStringLiteral("TRANSFORM Max(Quantity) AS Qty SELECT Type, Item, Unit, SUM(Quantity) AS Total FROM BudgetedMonthlyConsumablesSpreadSheet "
                                 "GROUP BY [Type], Item, Unit ORDER BY [Type], Item PIVOT [Year] + ")
                  + Quote(QStringLiteral("_")) + QStringLiteral("+ STRING(2 - LEN(TRIM([MonthNumber])), ") + Quote(QStringLiteral("0"))
                  + QStringLiteral(") + Trim([MonthNumber])");
    // The match ignores case because the query spells Max where the pattern has MAX. A replace
    // that finds nothing changes nothing and gives no error, so a change to the wording of the
    // query above has to be made here too.
    if (Costs) {
        sql.replace(QStringLiteral("SUM(Quantity) AS Total"), QStringLiteral("SUM(TotCst) AS Total"), Qt::CaseInsensitive);
        sql.replace(QStringLiteral("MAX(Quantity) AS Qty"), QStringLiteral("MAX(TotCst) AS Cost"), Qt::CaseInsensitive);
    }
    Qry->SetSQLText(sql);
}

// Mode 1 selects by season through the join to PABR and puts no limit on the dates, so first and
// last set just its placeholder months. The other modes use the two dates as a filter as well.
void TBudgetedMonthlyConsumablesForm::FillWorkTable(int mode, int budgetID, const QString& season, TDateTime first, TDateTime last)
{
    // Holds the SQL being run, so that the error message can show which statement failed.
    QString statement;
    try {
        ExecuteWorkSQLQuiet(QStringLiteral("DELETE FROM BudgetedMonthlyConsumablesSpreadSheet"));
        const QString insert = QStringLiteral("INSERT INTO BudgetedMonthlyConsumablesSpreadSheet ([Type], [Item], [Unit], [Year], [MonthNumber], [TotCst], "
                                              "[Quantity]) VALUES (:Type, :Item, :Unit, :Year, :MonthNumber, :TotCst, :Quantity)");
        statement = insert;
        // The null type keeps these rows off the page, while their year and month make the
        // crosstab produce a column even for a month without records.
        for (const TSpreadsheetMonth& m : SpreadsheetMonths(first, last))
            ExecuteWorkSQL(insert, TSQLParams{{"Type", Variant()}, {"Item", Variant()}, {"Unit", Variant()}, {"Year", QString::number(m.Year)},
                                              {"MonthNumber", m.Month}, {"TotCst", 0.0}, {"Quantity", 0.0}});
        // %1 takes the join and %2 the condition, both filled in by mode below. Grouping by year
        // and month folds the dated records of a consumable into one row per month.
        QString sql = QStringLiteral(" SELECT ConsumablesTotal.[Type], ConsumablesTotal.[Consumable], Year(ConsumablesTotal.TheDate) AS [Year], "
                                     "Month(ConsumablesTotal.[TheDate]) AS MonthNumber, SUM(ConsumablesTotal.TotCst) AS [Cost],ConsumablesTotal.[Unit], "
                                     "SUM(ConsumablesTotal.Qty) AS [Quantity] FROM ConsumablesTotal %1 WHERE %2 GROUP BY ConsumablesTotal.[Type], "
                                     "ConsumablesTotal.[Consumable], ConsumablesTotal.[Unit], Year(ConsumablesTotal.TheDate), Month(ConsumablesTotal.[TheDate]) "
                                     "ORDER BY ConsumablesTotal.[Type], ConsumablesTotal.[Consumable]");
        TSQLParams params{{"ClientID", CurrentClientID()}};
        if (mode == 1) {
            sql = sql.arg(QStringLiteral(" INNER JOIN PABR ON ConsumablesTotal.PABRID = PABR.PABRID "),
                          QStringLiteral("(ConsumablesTotal.ClientID = :ClientID) AND (PABR.PabrType = 1) AND (PABR.Season = :Season) "));
            params.emplace_back("Season", season);
        } else {
            // The whole of the last day counts.
            sql = sql.arg(QString(), QStringLiteral("(ConsumablesTotal.PABRID = :PABRID) AND (ConsumablesTotal.ClientID = :ClientID) AND "
                                                    "(ConsumablesTotal.TheDate >= :FirstDate) AND (ConsumablesTotal.TheDate < :AfterLastDate) "));
            // Planned activities are read under the key -1, a budget's under its own key.
            params.emplace_back("PABRID", mode == 3 ? budgetID : -1);
            // Dates are day numbers with the time as a fraction. With a last day of 45291 the
            // limit is below 45292, so a record at 45291.6 is still included.
            params.emplace_back("FirstDate", double(std::floor(first)));
            params.emplace_back("AfterLastDate", double(std::floor(last) + 1));
        }
        statement = sql;
        std::unique_ptr<TkxQuery> q = OpenQuery(sql, params, ooReRaise);
        QString lastType;
        bool firstRow = true;
        statement = insert;
        // The source is ordered by type, so a change of type marks the start of a new group and
        // its heading row goes in once. Month 0 and a null year keep the heading out of the month
        // columns.
        for (; !q->Eof(); q->Next()) {
            const QString type = q->FieldByName(QStringLiteral("Type"))->AsString();
            // firstRow gives the first group a heading even if its type is empty text, which would
            // equal the initial lastType.
            if (firstRow || type != lastType)
                ExecuteWorkSQL(insert, TSQLParams{{"Type", type}, {"Item", Variant()}, {"Unit", Variant()}, {"Year", Variant()}, {"MonthNumber", 0},
                                                  {"TotCst", 0.0}, {"Quantity", 0.0}});
            firstRow = false;
            lastType = type;
            // Empty text is stored as null, so that the null tests made at print time treat both
            // alike.
            auto orNull = [](TField* f) { return f->IsNull() || f->AsString().isEmpty() ? Variant() : Variant(f->AsString()); };
            ExecuteWorkSQL(insert, TSQLParams{{"Type", orNull(q->FieldByName(QStringLiteral("Type")))},
                                              {"Item", orNull(q->FieldByName(QStringLiteral("Consumable")))},
                                              {"Unit", orNull(q->FieldByName(QStringLiteral("Unit")))},
                                              {"Year", orNull(q->FieldByName(QStringLiteral("Year")))},
                                              {"MonthNumber", q->FieldByName(QStringLiteral("MonthNumber"))->AsInteger()},
                                              {"TotCst", q->FieldByName(QStringLiteral("Cost"))->AsFloat()},
                                              {"Quantity", q->FieldByName(QStringLiteral("Quantity"))->AsFloat()}});
        }
    } catch (const EAbort&) {
        // An abort passes on to the caller and is not shown as an error.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TBudgetedMonthlyConsumablesForm.FillWorkTable() - ") + statement);
    }
}

void ShowBudgetedMonthlyConsumables(int BudgetID, bool Costs, int Mode, const QString& Season)
{
    PushBusyCursor();
    auto form = std::make_unique<TBudgetedMonthlyConsumablesForm>(nullptr);
    // Runs on a normal return and on an exception. It is declared after the form, so it is
    // destroyed first and the query is still there to be closed before its rows are deleted.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form->Qry->Close();
        ExecuteWorkSQLQuiet(QStringLiteral("DELETE FROM BudgetedMonthlyConsumablesSpreadSheet"));
    });
    form->Costs = Costs;
    // Costs can be added down the page. Quantities come in different units, so their column sums
    // would mean nothing and the summary band stays off.
    form->Summary->Enabled = Costs;
    for (TQRPrintable* e : std::initializer_list<TQRPrintable*>{form->lblUnit, form->dbtUnit})
        e->Enabled = !Costs;
    TDateTime first = 0, last = 0;
    QString title;
    if (Mode == 1 || Mode == 2) {
        // The season must be a plain year number, since toInt gives 0 for other text. Season 2024
        // runs from 1 January to 31 December 2024.
        const int year = Season.toInt();
        first = EncodeDate(year, 1, 1);
        last = EncodeDate(year, 12, 31);
        form->SetCaption(QString(Mode == 1 ? QStringLiteral("Recommended") : QStringLiteral("Planned")) + QStringLiteral(" - ")
                         + (Costs ? QStringLiteral("Consumables Costs by Month") : QStringLiteral("Consumables Required by Month")));
        title = form->Caption() + QStringLiteral(" - ") + QStringLiteral("Season") + QLatin1Char(' ') + Season;
    } else {
        std::unique_ptr<TkxQuery> budget = OpenQuery(QStringLiteral("SELECT * FROM PABR WHERE PABRID = :PABRID"), TSQLParams{{"PABRID", BudgetID}}, ooReRaise);
        if (budget->Eof())
            throw Exception(QStringLiteral("Unable to Locate Budget Information for Report!?"));
        // A budget starts at its own date rather than in January, and the end of its range is
        // worked out from that start.
        first = budget->FieldByName(QStringLiteral("StartOrRecheckedDate"))->AsFloat();
        last = SpreadsheetYearEnd(first);
        if (Costs)
            form->SetCaption(QStringLiteral("Paddock Budget - Consumables Costs by Month"));
        title = form->Caption() + QStringLiteral(" - ") + QStringLiteral("Budget") + QStringLiteral(" : ")
                + budget->FieldByName(QStringLiteral("PABRName"))->AsString();
    }
    form->QRTitle->SetCaption(title);
    form->QR.ReportTitle = title;
    form->FillWorkTable(Mode, BudgetID, Season, first, last);
    form->QryBeforeOpen();
    OpenDataset(form->Qry, ooReRaise);
    // Month columns come from the fields of the opened query. The formatter leaves blank cells
    // blank and prints the rest as whole amounts without a sign, so -12.4 becomes 12.
    AddSpreadsheetColumns(*form, SpreadsheetMonthColumns(form->Qry), Costs ? form->Summary : nullptr, 40, 55, false, [](const QString& v) {
        if (v.trimmed().isEmpty())
            return v;
        return FormatFloat(QStringLiteral("#########"), std::abs(StrToFloatDef(v.trimmed(), 0)));
    });
    // The cursor goes back to normal before the preview, which would otherwise show as busy while
    // the user reads it.
    ResetBusyCursor();
    form->QR.Preview();
}
