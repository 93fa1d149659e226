// The budgeted operations and costs of one paddock: its sections in their fixed order, each record's
// quantity from its total and unit cost, the paddock's cost totals from the budget's paddock-season
// row, the fertiliser nutrients, the crops of the seasons before, and the message when the budget
// has nothing for the paddock.

#include "Cropping/Reports/BudgetSummaryRep.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/PreviewTexts.h"

namespace {

class BudgetSummaryRep : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        if (HasFatalFailure())
            return;
        InsertPABRRecord(1, 700, QStringLiteral("Wheat Plan"), 3, EncodeDate(2024, 7, 1), EncodeDate(2025, 6, 30), 0, 0, QStringLiteral("2025"), false);
        Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], BudgetID, InsCst, Other1, CarriedCosts, Total) "
                            "VALUES (1, 21, '2025', 700, 10, 20, 5, 165)"));
        Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 41, 'Bore')"));
        Exec(QStringLiteral("INSERT INTO FertNutrList (ClientID, ConID, NutrientID, [Percent]) VALUES (1, 501, 1, 46)"));
    }
    // A budget record of the table on Creek (30 ha) in the budget.
    void AddBudgetRecord(const QString& table, const QString& columns, const QString& values, int budget = 700, int pdk = 21)
    {
        static int job = 5000;
        Exec(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, PdkID, [Year], CropCode, Area, PABRID, TheDate, %2) VALUES (1, %3, %4, '2025', '#', 30, %5, %6, %7)")
                 .arg(table, columns)
                 .arg(++job)
                 .arg(pdk)
                 .arg(budget)
                 .arg(double(EncodeDate(2024, 9, 10)), 0, 'f', 0)
                 .arg(values));
    }
    static QString LineOf(const QString& text, const QString& start)
    {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(start))
                return line;
        return QString();
    }
    TPreviewTexts capture;
    QStringList& previews = capture.Texts;
};

} // namespace

// Fertiliser and irrigation records give two sections, fertilisers first; a fertiliser total of 50 at
// 12.5 a tonne is 4 tonnes; the irrigation row without a unit cost shows its rate times the area.
TEST_F(BudgetSummaryRep, SectionsQuantitiesAndTotals)
{
    AddBudgetRecord(QStringLiteral("IrriRecs"), QStringLiteral("PumpID, AppRate, TotCst"), QStringLiteral("41, 25, 80"));
    AddBudgetRecord(QStringLiteral("FertRecs"), QStringLiteral("ConID, Rate, Cost, TotCst"), QStringLiteral("501, 100, 12.5, 50"));
    // Another budget's and another paddock's records stay out.
    AddBudgetRecord(QStringLiteral("FertRecs"), QStringLiteral("ConID, Rate, Cost, TotCst"), QStringLiteral("501, 100, 12.5, 999"), 701);
    AddBudgetRecord(QStringLiteral("FertRecs"), QStringLiteral("ConID, Rate, Cost, TotCst"), QStringLiteral("501, 100, 12.5, 777"), 700, 22);
    // The crop of 2023 heads the report; 2022 and 2024 had none.
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 5, 'Wheat')"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, Area, TotYield, IsActive) VALUES (1, 21, '2023', 'A', 5, 30, 90, True)"));
    Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, PdkID, [Year], CropCode, CropID, Area, PABRID, TheDate) VALUES (1, 4001, 21, '2023', 'A', 5, 30, 0, %1)")
             .arg(double(EncodeDate(2022, 5, 1)), 0, 'f', 0));

    ShowBudgetSummaryReport(700, 21);
    ASSERT_EQ(previews.size(), 1) << Dialogs.Shown.join('\n').toStdString();
    const QString text = previews.first();
    const int fert = text.indexOf(QStringLiteral("Fertiliser Applications"));
    const int irri = text.indexOf(QStringLiteral("\nIrrigation"));
    EXPECT_TRUE(fert >= 0 && irri > fert) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Fertiliser Applications")), 1);
    for (const char* absent : {"Chemical Applications", "Machinery Operations", "Manual Tasks", "999", "777"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
    EXPECT_EQ(LineOf(text, QStringLiteral("Sep Urea")).split(QLatin1Char(' '), Qt::SkipEmptyParts),
              QStringList({"Sep", "Urea", "100", "kg", "4", "t", "1.67", "50.00"}))
        << text.toStdString();
    EXPECT_EQ(LineOf(text, QStringLiteral("Sep Bore")).split(QLatin1Char(' '), Qt::SkipEmptyParts),
              QStringList({"Sep", "Bore", "25", "mm.", "750", "mm.", "2.67", "80.00"}))
        << text.toStdString();
    // 130 of operations, insurance 10, other 20 + carried 5; 165 over 30 ha.
    EXPECT_TRUE(LineOf(text, QStringLiteral("Total Operation Costs:")).endsWith(QStringLiteral("$130.00"))) << text.toStdString();
    EXPECT_TRUE(LineOf(text, QStringLiteral("Total Costs:")).endsWith(QStringLiteral("$165.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("$25.00")));
    EXPECT_TRUE(LineOf(text, QStringLiteral("Costs per")).endsWith(QStringLiteral("$5.50"))) << text.toStdString();
    // 100 kg of Urea at 46 % nitrogen.
    EXPECT_TRUE(text.contains(QStringLiteral("Fertiliser Nutrient Quantities:")));
    EXPECT_TRUE(LineOf(text, QStringLiteral("Nitrogen:")).contains(QStringLiteral("46 kg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2022: No Crop")));
    EXPECT_TRUE(text.contains(QStringLiteral("2023: Wheat 3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2024: No Crop")));
    EXPECT_FALSE(text.contains(QStringLiteral("Season Notes:"))) << "no notes, no notes band";
    EXPECT_FALSE(text.contains(QStringLiteral("Spraying Configurations")));
}

// A paddock the budget has no totals row for gives the message and no preview.
TEST_F(BudgetSummaryRep, NothingForThePaddock)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("There were no records found using your Report Options.")).Answer(mrOk);
    ShowBudgetSummaryReport(700, 22);
    script.Verify();
    EXPECT_TRUE(previews.isEmpty());
}
