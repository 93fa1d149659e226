// The month-by-month spreadsheets: a column for every month of the range, empty months too; expenses
// printed as amounts with a negative balance; the budget against the actual records of its months;
// a budget of fourteen months keeps its two Marches apart; the export to a spreadsheet file; and the
// planned consumables selector over plans posted through the wizard.

#include "Cropping/Reports/BudgetedMonthlyConsumablesForm.h"
#include "Cropping/Reports/BudgetedMonthlyIESpreadSheetForm.h"
#include "Cropping/Reports/MonthlySpreadsheet.h"
#include "Cropping/Reports/REP_PlannedConsumables.h"
#include "Shared/Common/RecsCvt.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/TestSupport.h"

namespace {

class MonthlyBudgetReports : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        if (HasFatalFailure())
            return;
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            QString text;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i) + QLatin1Char('\n');
            previews << text;
            if (!xlsxFile.isEmpty())
                ExportQRReport(*r.Pages, qefXlsx, xlsxFile, {});
        });
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits, DefaultRate, CurrentlyInUse) "
                            "VALUES (1, 502, 'Potash', 1, 150, 3, 2, 50, True)"));
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        DiaryActionsFixture::TearDown();
    }
    void AddBudget(int id, TDateTime start, TDateTime end)
    {
        InsertPABRRecord(1, id, QStringLiteral("Budget %1").arg(id), 3, start, end, 0, 0, QStringLiteral("2025"), true);
    }
    // A fertiliser record of the budget (or of the actuals, 0) on Creek.
    void AddFertiliser(int planLink, int conID, TDateTime date, double rate, double area, double totCst)
    {
        static int job = 7000;
        Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, PdkID, [Year], CropCode, Area, PABRID, TheDate, ConID, Rate, TotCst) "
                            "VALUES (1, %1, 21, '2025', '#', %2, %3, %4, %5, %6, %7)")
                 .arg(++job)
                 .arg(area)
                 .arg(planLink)
                 .arg(double(date), 0, 'f', 0)
                 .arg(conID)
                 .arg(rate)
                 .arg(totCst));
    }
    static QString LineOf(const QString& text, const QString& start)
    {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(start))
                return line.trimmed();
        return QString();
    }
    static QStringList Words(const QString& line) { return line.split(QLatin1Char(' '), Qt::SkipEmptyParts); }
    TQRPreviewer old;
    QStringList previews;
    QString xlsxFile;
};

} // namespace

TEST(SpreadsheetMonths, RangesAndColumnNames)
{
    struct Case {
        TDateTime first, last;
        int count;
        int lastYear, lastMonth;
    };
    for (const Case c : {Case{EncodeDate(2024, 7, 1), SpreadsheetYearEnd(EncodeDate(2024, 7, 1)), 12, 2025, 6},
                         Case{EncodeDate(2024, 2, 15), EncodeDate(2025, 3, 31), 14, 2025, 3},
                         Case{EncodeDate(2025, 1, 1), EncodeDate(2025, 12, 31), 12, 2025, 12},
                         Case{EncodeDate(2025, 5, 31), EncodeDate(2025, 5, 1), 1, 2025, 5}}) {
        const QList<TSpreadsheetMonth> months = SpreadsheetMonths(c.first, c.last);
        ASSERT_EQ(months.size(), c.count) << DateToStr(c.first).toStdString();
        EXPECT_EQ(months.last().Year, c.lastYear);
        EXPECT_EQ(months.last().Month, c.lastMonth);
    }
    EXPECT_EQ(SpreadsheetYearEnd(EncodeDate(2024, 2, 10)), EncodeDate(2025, 1, 31));
    int y = 0, m = 0;
    EXPECT_TRUE(SpreadsheetColumnMonth(QStringLiteral("2024_07"), y, m));
    EXPECT_EQ(y * 100 + m, 202407);
    for (const char* name : {"Total", "<>", "_07", "Type", "0_03"})
        EXPECT_FALSE(SpreadsheetColumnMonth(QString::fromLatin1(name), y, m)) << name;
}

// A budget from 1 July 2024: twelve month columns from July to June, empty months too; a type of two
// consumables prints one heading row and a row for each; the costs version sums each month.
TEST_F(MonthlyBudgetReports, ConsumablesByMonthOfABudget)
{
    AddBudget(700, EncodeDate(2024, 7, 1), EncodeDate(2025, 3, 31));
    AddFertiliser(700, 501, EncodeDate(2025, 3, 10), 100, 30, 300);
    AddFertiliser(700, 502, EncodeDate(2024, 9, 2), 50, 10, 75);
    AddFertiliser(701, 502, EncodeDate(2024, 9, 2), 50, 10, 999);                // another budget
    AddFertiliser(700, 502, EncodeDate(2025, 7, 1), 50, 10, 888);                // after the twelve months
    ShowBudgetedMonthlyConsumables(700, false, 3, QString());
    ASSERT_EQ(previews.size(), 1);
    QString text = previews.first();
    EXPECT_TRUE(text.contains(QStringLiteral("Paddock Budget - Consumables Required by Month - Budget : Budget 700"))) << text.toStdString();
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Type"))),
              QStringList({"Type", "Item", "Unit", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Total"}))
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Fertiliser")), 1) << text.toStdString();
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Potash"))), QStringList({"Potash", "kg", "500", "500"})) << text.toStdString();
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Urea"))), QStringList({"Urea", "kg", "3000", "3000"}));
    EXPECT_FALSE(text.contains(QStringLiteral("999")) || text.contains(QStringLiteral("888")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM BudgetedMonthlyConsumablesSpreadSheet"), TavWorkDBName).toInt(), 0)
        << "the work table is emptied after the preview";

    previews.clear();
    ShowBudgetedMonthlyConsumables(700, true, 3, QString());
    text = previews.value(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Paddock Budget - Consumables Costs by Month"))) << text.toStdString();
    EXPECT_FALSE(LineOf(text, QStringLiteral("Type")).contains(QStringLiteral("Unit")));
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Totals :"))), QStringList({"Totals", ":", "75", "300", "375"})) << text.toStdString();
}

// An expense of 1,250 in March prints as 1250 under Expenses and the balance shows -1250; the
// spreadsheet file reads back with its months and totals.
TEST_F(MonthlyBudgetReports, IncomeAndExpenditureOfABudget)
{
    AddBudget(700, EncodeDate(2024, 7, 1), EncodeDate(2025, 6, 30));
    AddFertiliser(700, 501, EncodeDate(2025, 3, 10), 100, 30, 1250);
    TestSupport::TempFolder tmp;
    xlsxFile = tmp.File(QStringLiteral("IE.xlsx"));
    ShowBudgetedMonthlyIESpreadsheet(700, false);
    ASSERT_EQ(previews.size(), 1);
    const QString text = previews.first();
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Item"))),
              QStringList({"Item", "July", "August", "September", "October", "November", "December", "January", "February", "March", "April", "May",
                           "June", "Total"}))
        << text.toStdString();
    const int expenses = text.indexOf(QStringLiteral("\nExpenses"));
    ASSERT_GT(expenses, 0) << text.toStdString();
    const QString fert = LineOf(text.mid(expenses), GetCaptionForRecsID(5));
    EXPECT_EQ(Words(fert).mid(Words(fert).size() - 2), QStringList({"1250", "1250"})) << fert.toStdString();
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Balance"))), QStringList({"Balance", "-1250", "-1250"})) << text.toStdString();

    const auto cells = ExportReaders::XlsxCells(xlsxFile);
    for (const char* value : {"July", "March", "June", "Total", "Balance"})
        EXPECT_NE(ExportReaders::FindCell(cells, QString::fromLatin1(value)), nullptr) << value << "\n" << ExportReaders::CellsText(cells);
    EXPECT_NE(ExportReaders::FindCell(cells, QStringLiteral("-1250")), nullptr) << ExportReaders::CellsText(cells);
}

// Against actuals: each kind's budget row "B" before its actual row "A"; actual records after the
// budget's end month are left out; the balances of each month (budget, actual, variance).
TEST_F(MonthlyBudgetReports, BudgetAgainstActuals)
{
    AddBudget(700, EncodeDate(2025, 1, 1), EncodeDate(2025, 3, 15));
    AddFertiliser(700, 501, EncodeDate(2025, 3, 10), 100, 30, 1250);
    PostFertiliser(EncodeDate(2025, 3, 12), {21});  // 300 of Urea on Creek, within the budget's months
    PostFertiliser(EncodeDate(2025, 4, 2), {22});   // 100 on Flat, after them
    ASSERT_EQ(Scalar(QStringLiteral("SELECT SUM(TotCst) FROM FertRecs WHERE PABRID = 0")).toDouble(), 400);
    ShowBudgetedMonthlyIESpreadsheet(700, true);
    ASSERT_EQ(previews.size(), 1);
    const QString text = previews.first();
    EXPECT_TRUE(text.contains(QStringLiteral("Paddock Budget vs Actuals - Income and Expediture by Month"))) << text.toStdString();
    QStringList marks;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(GetCaptionForRecsID(5)))
            marks << Words(line).mid(Words(GetCaptionForRecsID(5)).size()).join(QLatin1Char(' '));
    EXPECT_EQ(marks, QStringList({"B 1250 1250", "A 300 300"})) << text.toStdString();
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Budget Balance"))), QStringList({"Budget", "Balance", "-1250", "-1250"})) << text.toStdString();
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Actuals Balance"))), QStringList({"Actuals", "Balance", "-300", "-300"}));
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Variance"))), QStringList({"Variance", "-950", "-950"}));
}

// A budget of fourteen months: February 2024 to March 2025; the two Marches are columns of their own
// and their balances are not added together.
TEST_F(MonthlyBudgetReports, FourteenMonthsKeepTheirTwoMarchesApart)
{
    AddBudget(700, EncodeDate(2024, 2, 1), EncodeDate(2025, 3, 31));
    AddFertiliser(700, 501, EncodeDate(2024, 3, 10), 10, 10, 100);
    AddFertiliser(700, 501, EncodeDate(2025, 3, 10), 100, 30, 1250);
    ShowBudgetedMonthlyIESpreadsheet(700, true);
    ASSERT_EQ(previews.size(), 1);
    const QString text = previews.first();
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Item"))).count(QStringLiteral("March")), 2) << text.toStdString();
    // Months without records print blank: March 2024, March 2025 and the total remain.
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Budget Balance"))), QStringList({"Budget", "Balance", "-100", "-1250", "-1350"})) << text.toStdString();
}

// The planned consumables from the diary's selector: the plans posted through the wizard, month by
// month over the season's calendar year; recommendations are a report of their own.
TEST_F(MonthlyBudgetReports, PlannedConsumablesSelector)
{
    PostFertiliser(EncodeDate(2025, 3, 12), {21, 22}, "rbPlan");
    PostFertiliser(EncodeDate(2025, 3, 12), {21}, "rbActual");
    for (const bool planned : {true, false}) {
        previews.clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("REP_PlannedConsumables")).Do([&](TForm& f) {
            auto* s = static_cast<TREP_PlannedConsumables*>(&f);
            EXPECT_EQ(s->cbReportList->ItemIndex(), 1);
            EXPECT_EQ(s->FullorSummary->ItemIndex(), planned ? 0 : 1);
            EXPECT_FALSE(s->GrpReportDateType->isEnabled());
            for (int i = 0; i < s->YearList->Count(); ++i)
                s->YearList->SetSelected(i, s->YearList->Items()[i] == QLatin1String("2025"));
            s->btDoIt->click();
        }).Click(QStringLiteral("btCancel"));
        ShowPlannedConsumablesReports(1, planned);
        script.Verify();
        ASSERT_EQ(previews.size(), 1);
        const QString text = previews.first();
        const QString caption = planned ? QStringLiteral("Planned - Consumables Required by Month - Season 2025")
                                        : QStringLiteral("Recommended - Consumables Required by Month - Season 2025");
        EXPECT_TRUE(text.contains(caption)) << text.toStdString();
        EXPECT_EQ(Words(LineOf(text, QStringLiteral("Type"))).mid(3, 12),
                  QStringList({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}));
        // 100 kg/ha over Creek's 30 and Flat's 10 hectares; the actual job is not a plan.
        if (planned)
            EXPECT_EQ(Words(LineOf(text, QStringLiteral("Urea"))), QStringList({"Urea", "kg", "4000", "4000"})) << text.toStdString();
        else
            EXPECT_TRUE(LineOf(text, QStringLiteral("Urea")).isEmpty()) << text.toStdString();
    }
}
