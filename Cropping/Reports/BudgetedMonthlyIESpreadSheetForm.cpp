/*
 * Previews a budget's income and expenditure by month, optionally with the actual figures beside
 * it. FillWorkTable writes income as positive and expenses as negative amounts, so plain sums give
 * balances, and it tags each row with a ReportOrder code that drives sorting, headings and the
 * split between budget and actuals. QryBeforeOpen then pivots those rows into month columns, which
 * ShowBudgetedMonthlyIESpreadsheet adds to the form once the query is open. Against actuals,
 * AddBalanceRows uses the positions of the new column sums to place budget, actual and variance
 * figures beneath them. AgainstActuals must therefore be set before the table is filled.
 */
#include "Cropping/Reports/BudgetedMonthlyIESpreadSheetForm.h"

#include "Cropping/Reports/MonthlySpreadsheet.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <cmath>

// The record kinds FillWorkTable reads, one query per kind, or two against actuals. A kind added
// here also needs the right answer from IESpreadsheetIsIncome, or its amounts get the wrong sign
// and section.
const std::vector<int>& IESpreadsheetKinds()
{
    static const std::vector<int> kinds{3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14};
    return kinds;
}

// Decides both the section a kind prints in and how its amount is worked out. Kinds not named here
// count as expenses.
bool IESpreadsheetIsIncome(int recsID)
{
    return recsID == 7 || recsID == 11 || recsID == 12 || recsID == 13;
}

TBudgetedMonthlyIESpreadSheetForm::TBudgetedMonthlyIESpreadSheetForm(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("BudgetedMonthlyIESpreadSheetForm"))
{
    SetCaption(QStringLiteral("Paddock Budget - Income and Expenditure by Month"));
    QR.Font.Size = 8;
    QR.Page.Orientation = poLandscape;
    Qry->SetDatabaseName(TavWorkDBName);
    for (TQRBand* b : {static_cast<TQRBand*>(QRGroup2), static_cast<TQRBand*>(PdkGroup), PdkFooter, Footer}) {
        b->Enabled = false;
        b->Height = 0;
    }
    TQRLabel* itemHead = ColHead->AddLabel(QStringLiteral("lblItem"), QStringLiteral("Item"), 0);
    itemHead->AutoSize = false;
    itemHead->Width = 140;
    dbItem = Details->AddDBText(QStringLiteral("dbItem"), QStringLiteral("Item"), 0);
    dbItem->AutoSize = false;
    dbItem->Width = 140;
    // A narrow marker column between item and months, shown when the report compares with actuals.
    lblActual = Details->AddLabel(QStringLiteral("lblActual"), QString(), 142);
    lblActual->AutoSize = false;
    lblActual->Width = 12;
    lblActual->Enabled = false;
    Total->SetCaption(QStringLiteral("Balance"));
    // The balance bands are chained, each a child of the one before, so they follow the summary in
    // the order budget, actual, variance.
    Budget = Summary->ChildBand();
    Budget->Name = QStringLiteral("Budget");
    Actual = Budget->ChildBand();
    Actual->Name = QStringLiteral("Actual");
    Variance = Actual->ChildBand();
    Variance->Name = QStringLiteral("Variance");
    const std::pair<TQRBand*, const char*> balances[] = {{Budget, "Budget Balance"}, {Actual, "Actuals Balance"}, {Variance, "Variance"}};
    for (const auto& [band, caption] : balances) {
        band->Height = 19;
        // They stay off for a plain budget report, where the summary band carries the balance.
        band->Enabled = false;
        band->AddLabel(QStringLiteral("lbl") + band->Name, QString::fromLatin1(caption), 0, 2);
    }
    // Heading rows carry a negative RecsID and print in bold. The marker depends on the last
    // letter of ReportOrder: E06a is a budget row and shows B, E06b is an actual row and shows A.
    // Headings must be tested first, as their codes have no such letter and would fall through to
    // A.
    Details->BeforePrint = [this](TQRBand*, bool&) {
        const bool heading = Qry->FieldByName(QStringLiteral("RecsID"))->AsInteger() < 0;
        dbItem->Font().Bold = heading;
        if (!AgainstActuals)
            return;
        const QString order = Qry->FieldByName(QStringLiteral("ReportOrder"))->AsString();
        if (heading) {
            lblActual->SetCaption(QStringLiteral(" "));
            lblActual->Color = QColor(255, 255, 225);
        } else if (order.endsWith(QLatin1Char('a'))) {
            lblActual->SetCaption(QStringLiteral("B"));
            lblActual->Color = Qt::white;
        } else {
            lblActual->SetCaption(QStringLiteral("A"));
            lblActual->Color = QColor(192, 220, 192);
        }
    };
    DoCreate();
}

// Sorting by ReportOrder puts income (A) before expenses (E), and a kind's budget row just above
// its actual row, as A08a comes before A08b. The pivot key pads the month, so March 2024 becomes
// 2024_03, the form AddBalanceRows later reads back.
void TBudgetedMonthlyIESpreadSheetForm::QryBeforeOpen()
{
    Qry->SetSQLText(QStringLiteral(
        "TRANSFORM Sum(BudgetedMonthlyIESpreadSheet.TotCst) AS SumOfTotCst "
        "SELECT BudgetedMonthlyIESpreadSheet.ReportOrder, BudgetedMonthlyIESpreadSheet.RecsID, BudgetedMonthlyIESpreadSheet.Item, "
        "Sum(BudgetedMonthlyIESpreadSheet.TotCst) AS Total "
        "FROM BudgetedMonthlyIESpreadSheet "
        "GROUP BY BudgetedMonthlyIESpreadSheet.ReportOrder, BudgetedMonthlyIESpreadSheet.RecsID, BudgetedMonthlyIESpreadSheet.Item "
        "ORDER BY BudgetedMonthlyIESpreadSheet.ReportOrder "
        "PIVOT [Year]+'_'+STRING(2 - len(Trim([MonthNumber])), '0') + Trim([MonthNumber])"));
}

void TBudgetedMonthlyIESpreadSheetForm::FillWorkTable(int budgetID, TDateTime start, TDateTime end)
{
    // Names the table being read, for the error message.
    QString table;
    try {
        ExecuteWorkSQLQuiet(QStringLiteral("DELETE FROM BudgetedMonthlyIESpreadSheet"));
        const QString insert = QStringLiteral("INSERT INTO BudgetedMonthlyIESpreadSheet (ReportOrder, RecsID, Item, [Year], MonthNumber, TotCst) "
                                              "VALUES (:ReportOrder, :RecsID, :Item, :Year, :MonthNumber, :TotCst)");
        // The amount is null rather than zero, so heading and placeholder rows add nothing to the
        // sums.
        auto row = [&](const QString& order, int recsID, const QString& item, const Variant& year, int month) {
            ExecuteWorkSQL(insert, TSQLParams{{"ReportOrder", order}, {"RecsID", recsID}, {"Item", item}, {"Year", year}, {"MonthNumber", month},
                                              {"TotCst", Variant()}});
        };
        // The number 00 sorts a heading ahead of its section's kinds, whose numbers start at 04.
        // The negative RecsID is what marks the row as a heading when printing.
        row(QStringLiteral("A00"), -1, QStringLiteral("Income"), Variant(), 0);
        row(QStringLiteral("E00"), -2, QStringLiteral("Expenses"), Variant(), 0);
        if (AgainstActuals)
            row(QStringLiteral("Z00"), -3, QStringLiteral("Totals"), Variant(), 0);
        // Placeholders repeat the Income heading's code, RecsID and item, so the crosstab folds
        // them into that one row. They give a month its column even when it has no records.
        for (const TSpreadsheetMonth& m : SpreadsheetMonths(start, end))
            row(QStringLiteral("A00"), -1, QStringLiteral("Income"), QString::number(m.Year), m.Month);

        // Actuals are read up to this date rather than to the budget's own end date.
        const TDateTime lastDay = SpreadsheetMonthEnd(end);
        // Read where the dataset is (the work file cannot name a dataset on the server).
        const QString columns = QStringLiteral("ReportOrder, RecsID, Item, [Year], MonthNumber, TotCst");
        // A kind without records yields no groups, so it gets no row in the report.
        for (int recsID : IESpreadsheetKinds()) {
            table = GetTableNameForRecsID(recsID);
            const bool income = IESpreadsheetIsIncome(recsID);
            // The number is the kind plus one, padded to two digits so that text order equals
            // numeric order: kind 7 gives A08 and kind 10 gives E11.
            const QString code = (income ? QStringLiteral("A") : QStringLiteral("E")) + QStringLiteral("%1").arg(recsID + 1, 2, 10, QLatin1Char('0'));
            // Income is price times units. Expenses are negated here, which lets the balances be
            // simple sums.
            QString value = income ? QStringLiteral("SUM(%s.[UnitPrice] * %s.[TotUnits])") : QStringLiteral("-(SUM(%s.[TotCst]))");
            QString harvType;
            // Kinds 11, 12 and 13 take just the records with their own HarvType letter. The letter
            // is found by position in FHS below, so kind 12 reads H.
            if (recsID >= 11 && recsID <= 13)
                harvType = QStringLiteral(" AND (%s.HarvType = :HarvType)");
            QString select = QStringLiteral("SELECT :ReportOrder AS ReportOrder, :RecsID AS RecsID, :Item AS Item, Year(%s.[TheDate]) AS [Year], "
                                            "Month(%s.[TheDate]) AS MonthNumber, %1 AS TotCst FROM %2 WHERE (%s.[PABRID] = :PABRID) %3 %4 "
                                            "GROUP BY Year(%s.[TheDate]), Month(%s.[TheDate])");
            // The table name goes in before the numbered places are filled. The later arg call
            // fills its four places in one pass, so the percent signs in source are not taken for
            // places.
            const QString prefix = table + QLatin1Char('.');
            value.replace(QStringLiteral("%s."), prefix);
            harvType.replace(QStringLiteral("%s."), prefix);
            select.replace(QStringLiteral("%s."), prefix);
            const QString source = table + QStringLiteral(" %IN%");
            TSQLParams params{{"RecsID", recsID}, {"Item", GetCaptionForRecsID(recsID)}};
            if (!harvType.isEmpty())
                params.emplace_back("HarvType", QString(QLatin1Char("FHS"[recsID - 11])));
            // Actuals are the records with PABRID 0, limited by date because that key is not tied
            // to one budget. The budget's own records are picked by key alone.
            if (AgainstActuals) {
                // The copy is taken before ReportOrder and PABRID are added, so that the two
                // queries do not share those values.
                TSQLParams actual = params;
                actual.emplace_back("ReportOrder", code + QLatin1Char('b'));
                actual.emplace_back("PABRID", 0);
                actual.emplace_back("FirstDate", double(std::floor(start)));
                actual.emplace_back("LastDate", double(std::floor(lastDay)));
                InsertIntoWorkFromDataset(QStringLiteral("BudgetedMonthlyIESpreadSheet"), columns,
                                          select.arg(value, source, harvType, QStringLiteral("AND [TheDate] Between :FirstDate AND :LastDate")), actual);
            }
            params.emplace_back("ReportOrder", code + QLatin1Char('a'));
            params.emplace_back("PABRID", budgetID);
            InsertIntoWorkFromDataset(QStringLiteral("BudgetedMonthlyIESpreadSheet"), columns, select.arg(value, source, harvType, QString()), params);
        }
    } catch (const EAbort&) {
        // An abort passes on to the caller and is not shown as an error.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TBudgetedMonthlyIESpreadSheetForm.FillWorkTable() - ") + table);
    }
}

// Needs the filled work table and the column sums already placed on the summary band, since it
// reads their expressions, positions and widths. Elements that are not expressions are skipped.
void TBudgetedMonthlyIESpreadSheetForm::AddBalanceRows(const std::vector<TQRPrintable*>& monthSums)
{
    struct TRunning {
        double Budget = 0, Actual = 0;
    };
    auto running = std::make_shared<TRunning>();
    TQRPrintable* totalColumn = nullptr;
    for (TQRPrintable* sum : monthSums) {
        auto* e = dynamic_cast<TQRExpr*>(sum);
        if (!e)
            continue;
        int year = 0, month = 0;
        const QString expr = e->Expression();
        // Takes the field name from between the square brackets: an expression such as
        // SUM([2024_03]) gives 2024_03.
        const QString column = expr.mid(expr.indexOf(QLatin1Char('[')) + 1).section(QLatin1Char(']'), 0, 0);
        // A field that is not a month is taken as the total column and kept until the months have
        // been added up.
        if (!SpreadsheetColumnMonth(column, year, month)) {
            totalColumn = sum;
            continue;
        }
        // The month's own year and month: two months of the same name in one budget stay apart.
        auto balance = [year, month](QChar letter) {
            // The last letter of ReportOrder separates budget from actuals. Heading and
            // placeholder codes end in 0, so they match neither letter.
            return GetValueFromSQL(QStringLiteral("SELECT SUM(TotCst) FROM BudgetedMonthlyIESpreadSheet WHERE [Year] = :Year AND MonthNumber = :MonthNumber "
                                                  "AND RIGHT(ReportOrder, 1) = :Letter"),
                                   TSQLParams{{"Year", QString::number(year)}, {"MonthNumber", month}, {"Letter", QString(letter)}}, 0.0, TavWorkDBName)
                .toDouble();
        };
        const double b = balance(QLatin1Char('a'));
        const double a = balance(QLatin1Char('b'));
        running->Budget += b;
        running->Actual += a;
        // Since expenses are negative, a budget of 5000 income and 3000 expenses gives 2000.
        // Actuals of 4500 and 2800 give 1700, and the variance is 300. A positive variance means
        // the actual balance fell short of the budget.
        const double values[] = {b, a, b - a};
        TQRBand* bands[] = {Budget, Actual, Variance};
        for (int i = 0; i < 3; ++i) {
            // The label takes its left edge and width from the month's sum, so the three figures
            // line up under their column.
            TQRLabel* l = bands[i]->AddLabel(bands[i]->Name + column, FormatFloat(QStringLiteral("##########"), values[i]), sum->Left + 1, 2);
            l->AutoSize = false;
            l->Width = sum->Width;
            l->Height = 15;
            l->Alignment = taRightJustify;
        }
    }
    // The totals are built from the months handled above, so this has to follow the loop. Without
    // a total column the bands show months alone.
    if (totalColumn) {
        const double values[] = {running->Budget, running->Actual, running->Budget - running->Actual};
        TQRBand* bands[] = {Budget, Actual, Variance};
        for (int i = 0; i < 3; ++i) {
            TQRLabel* l = bands[i]->AddLabel(bands[i]->Name + QStringLiteral("Total"), FormatFloat(QStringLiteral("##########"), values[i]),
                                             totalColumn->Left + 1, 2);
            l->AutoSize = false;
            l->Width = totalColumn->Width;
            l->Height = 15;
            l->Alignment = taRightJustify;
        }
    }
}

void ShowBudgetedMonthlyIESpreadsheet(int BudgetID, bool AgainstActuals)
{
    PushBusyCursor();
    auto form = std::make_unique<TBudgetedMonthlyIESpreadSheetForm>(nullptr);
    // Also runs when the budget is not found or a query fails. The query is closed before the rows
    // it reads are deleted.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form->Qry->Close();
        ExecuteWorkSQLQuiet(QStringLiteral("DELETE FROM BudgetedMonthlyIESpreadSheet"));
    });
    form->AgainstActuals = AgainstActuals;
    if (AgainstActuals) {
        form->lblActual->Enabled = true;
        // The summary band is flattened rather than disabled, because the three balance bands hang
        // from it.
        form->Summary->Height = 0;
        for (TQRBand* b : {form->Budget, form->Actual, form->Variance})
            b->Enabled = true;
        form->SetCaption(QStringLiteral("Paddock Budget vs Actuals - Income and Expediture by Month"));
    }
    std::unique_ptr<TkxQuery> budget = OpenQuery(QStringLiteral("SELECT * FROM PABR WHERE PABRID = :PABRID"), TSQLParams{{"PABRID", BudgetID}}, ooReRaise);
    // Without its row there are no dates to build the months from, so the report stops here and
    // the guard cleans up.
    if (budget->Eof())
        throw Exception(QStringLiteral("Unable to Locate Budget Information for Report!?"));
    const TDateTime start = budget->FieldByName(QStringLiteral("StartOrRecheckedDate"))->AsFloat();
    const TDateTime end = budget->FieldByName(QStringLiteral("EndDate"))->AsFloat();
    const QString title = form->Caption() + QStringLiteral(" - ") + QStringLiteral("Budget") + QStringLiteral(" : ")
                          + budget->FieldByName(QStringLiteral("PABRName"))->AsString();
    form->QRTitle->SetCaption(title);
    form->QR.ReportTitle = title;
    form->FillWorkTable(BudgetID, start, end);
    form->QryBeforeOpen();
    OpenDataset(form->Qry, ooReRaise);
    // Remembers how many elements the summary band held, so that the loop below picks up just the
    // sums added for the spreadsheet columns.
    const int sumsBefore = form->Summary->ElementCount();
    TDataSet* rows = form->Qry;
    // The formatter looks at the current row's ReportOrder, which is why it keeps a pointer to the
    // query. In an expense row -250.4 prints as 250, while an income value is returned unchanged
    // and keeps its sign.
    AddSpreadsheetColumns(*form, SpreadsheetMonthColumns(form->Qry), form->Summary, 45, 70, true, [rows](const QString& v) {
        // Expenses are stored negative and print as amounts.
        if (v.trimmed().isEmpty() || !rows->FieldByName(QStringLiteral("ReportOrder"))->AsString().startsWith(QLatin1Char('E'), Qt::CaseInsensitive))
            return v;
        return FormatFloat(QStringLiteral("#########"), std::abs(StrToFloatDef(v.trimmed(), 0)));
    });
    if (AgainstActuals) {
        std::vector<TQRPrintable*> sums;
        // Collects the new sums in column order, leaving out added elements that are not
        // expressions.
        for (int i = sumsBefore; i < form->Summary->ElementCount(); ++i)
            if (dynamic_cast<TQRExpr*>(form->Summary->Element(i)))
                sums.push_back(form->Summary->Element(i));
        form->AddBalanceRows(sums);
        // The balance row gives way to the budget, actual and variance rows under it.
        for (int i = 0; i < form->Summary->ElementCount(); ++i)
            form->Summary->Element(i)->Enabled = false;
    }
    // Ends the busy cursor before the preview opens, while the guard covers the paths that fail
    // earlier.
    ResetBusyCursor();
    form->QR.Preview();
}
