// The paddock-season pie: income and expense slices with their titles, the chosen areas, and the area
// usage of a season against the area out of crop.

#include "Shared/CropAreas/Seasons.h"
#include "Reports/PdkYearGraph.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PdkYearGraph : public DatasetFixture {
protected:
    PdkYearGraph() { StandInModules = false; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        OpenDatabases();
        SetConfigInteger(clDataset, QStringLiteral("CropCycleMonth"), 1);
        for (const char* f : {"1, 'Hillview'", "2, 'Avon'"})
            Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (") + QString::fromLatin1(f) + QLatin1Char(')'));
        // North and South stood all of 2023; Creek began in March 2023; Old was retired in June 2023;
        // Gully was retired in 2024, after the season.
        for (const char* p : {"11, 1, 'North', 100, -1, 44000, 0", "12, 1, 'South', 50, -1, 44000, 0", "21, 2, 'Creek', 30, -1, 44986, 0",
                              "22, 2, 'Old', 20, 0, 44000, 45090", "23, 2, 'Gully', 7, 0, 44000, 45400"})
            Exec(QStringLiteral("INSERT INTO PdkStats (PdkID, FarmID, Pdk, AArea, IsCurrent, LifeBegin, LifeEnd) VALUES (")
                 + QString::fromLatin1(p) + QLatin1Char(')'));
        Exec(QStringLiteral("INSERT INTO CropNames (CropID, CropName) VALUES (1, 'Wheat')"));
        Exec(QStringLiteral("INSERT INTO CropNames (CropID, CropName) VALUES (2, 'Barley')"));
        for (const char* c : {"11, '2023', 'A', 1, 40", "11, '2023', 'B', 2, 60", "21, '2023', 'C', 1, 12", "12, '2024', 'A', 1, 7"})
            Exec(QStringLiteral("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, Area, IsActive) VALUES (") + QString::fromLatin1(c) + QStringLiteral(", -1)"));
        RefreshFarmFilter();
    }
    static QStringList Slices(const std::vector<TPieSlice>& slices)
    {
        QStringList out;
        for (const TPieSlice& s : slices)
            out << QStringLiteral("%1=%2").arg(s.Label).arg(s.Value);
        return out;
    }
};

} // namespace

// Crop areas of one crop name on several paddocks form one slice; a paddock without crops counts as out
// of crop only when it stood through the whole season.
TEST_F(PdkYearGraph, AreaUsageCountsOutOfCropByThePaddocksLife)
{
    EXPECT_EQ(Slices(AreaUsageSlices(QStringLiteral("2023"))),
              QStringList({"Barley=60", "Wheat=52", "Out Of Crop=57"})) << "South 50 and Gully 7; not Creek, not Old";
    EXPECT_EQ(Slices(AreaUsageSlices(QStringLiteral("2024"))), QStringList({"Wheat=7", "Out Of Crop=130"}))
        << "North and Creek; Gully was retired within 2024";
    EXPECT_TRUE(AreaUsageSlices(QStringLiteral("x")).empty());
}

TEST_F(PdkYearGraph, IncomeAndExpenseSlicesAndTitles)
{
    FormatSettings.CurrencyString = QStringLiteral("$");
    TPdkYearGraphForm form;
    form.YearList->Items().Add(QStringLiteral("2023"));
    form.YearList->SetItemIndex(0);
    form.YearListChange();
    EXPECT_EQ(form.Chart().Title.Text, QStringList({"Expenses for All Areas (2023)", "(Total Costs : $0.00)"}));
    EXPECT_EQ(form.Series1->Count(), 0);
    EXPECT_EQ(form.PdksList->Caption(), QStringLiteral("Select 2023 Areas"));

    Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year], Seed, Fert, Chem, Income, OtherIncome, Total) VALUES (11, '2023', 100, 50, 0, 0, 0, 150)"));
    Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year], Seed, Fert, Chem, Income, OtherIncome, Total) VALUES (12, '2023', 20, 0, -5, 400, 0, 15)"));
    form.YearListChange();
    EXPECT_EQ(form.Chart().Title.Text,
              QStringList({"Income and Expenses for All Areas (2023)", "(Total Income : $400.00  Total Costs : $165.00  Net : $235.00)"}));
    QStringList slices;
    for (int i = 0; i < form.Series1->Count(); ++i)
        slices << QStringLiteral("%1=%2").arg(form.Series1->Label(i)).arg(form.Series1->YValue(i));
    EXPECT_EQ(slices, QStringList({"Production Income=400", "Seeding and Planting=120", "Fertilisers=50", "Chemicals=-5"}));

    // One chosen paddock: only its record.
    auto* south = new TReportAreaObject();
    south->Pdk = QStringLiteral("South");
    south->Farm = QStringLiteral("Hillview");
    form.FAreas.AddObject(QStringLiteral("South: Hillview"), south);
    form.cbPdkList->Items().Add(QStringLiteral("All Selected Areas for 2023 season."));
    form.cbPdkList->Items().AddObject(QStringLiteral("South: Hillview"), south);
    form.cbPdkList->UserSelect(1);
    EXPECT_EQ(form.Chart().Title.Text.at(0), QStringLiteral("Income and Expenses for South: Hillview (2023)"));
    EXPECT_EQ(form.Series1->Count(), 3) << "income, seeding and chemicals of South";

    TestSupport::TempFolder folder;
    EXPECT_TRUE(form.SaveToPng(folder.File(QStringLiteral("paddock-season.png"))));
}

// The graph of one paddock-season from the view: names reach the SQL as quoted texts.
TEST_F(PdkYearGraph, PaddockSeasonGraphQuotesTheNames)
{
    Exec(QStringLiteral("UPDATE PdkStats SET Pdk = 'O''Brien''s' WHERE PdkID = 11"));
    Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year], Seed, Income, Total) VALUES (11, '2023', 10, 30, 10)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkYearGraphForm")).Do([](TForm& f) {
        auto& g = dynamic_cast<TPdkYearGraphForm&>(f);
        EXPECT_EQ(g.Chart().Title.Text.at(0), QStringLiteral("Income and Expenses for Hillview/O'Brien's : 2023"));
        EXPECT_EQ(g.Series1->Count(), 2);
        EXPECT_TRUE(g.YearList->isHidden());
    }).Click(QStringLiteral("CloseButton"));
    ShowPaddockSeasonGraph(QStringLiteral("Hillview"), QStringLiteral("O'Brien's"), QStringLiteral("2023"));
}

// A budget's paddock graph reads the budget totals of that budget only, titled with the budget's name;
// a key that is no number reaches the SQL only as a number.
TEST_F(PdkYearGraph, BudgetPaddockSeasonGraph)
{
    Exec(QStringLiteral("INSERT INTO PABR (PABRID, PABRName, PABRType, Season) VALUES (7, 'Dry year', 2, 2023)"));
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (PdkID, [Year], BudgetID, Seed, Income, Total) VALUES (11, '2023', 7, 10, 30, 10)"));
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (PdkID, [Year], BudgetID, Seed, Fert, Income, Total) VALUES (11, '2023', 8, 10, 5, 30, 15)"));
    Exec(QStringLiteral("INSERT INTO FPYStats (PdkID, [Year], Seed, Fert, Chem, Income, Total) VALUES (11, '2023', 1, 2, 3, 30, 6)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkYearGraphForm")).Do([](TForm& f) {
        auto& g = dynamic_cast<TPdkYearGraphForm&>(f);
        EXPECT_EQ(g.Chart().Title.Text.at(0), QStringLiteral("Income and Expenses for Hillview/North : Dry year"));
        EXPECT_EQ(g.Series1->Count(), 2) << "income and seeding of budget 7";
    }).Click(QStringLiteral("CloseButton"));
    ShowBudgetPaddockSeasonGraph(QStringLiteral("Hillview"), QStringLiteral("North"), QStringLiteral("7"));
    script.ExpectForm(QStringLiteral("PdkYearGraphForm")).Do([](TForm& f) {
        EXPECT_EQ(dynamic_cast<TPdkYearGraphForm&>(f).Series1->Count(), 0);
    }).Click(QStringLiteral("CloseButton"));
    ShowBudgetPaddockSeasonGraph(QStringLiteral("Hillview"), QStringLiteral("North"), QStringLiteral("7) OR (1=1"));
}

// Seasons by start month and naming: the season of a date and a season's first and last day.
TEST_F(PdkYearGraph, SeasonsOfDatesAndTheirRanges)
{
    struct Case { int start, naming; int y, m, d; int season; int rangeOf; const char* first; const char* last; };
    const Case cases[] = {
        {7, 1, 2005, 3, 15, 2004, 2005, "2005-07-01", "2006-06-30"},
        {7, 1, 2005, 8, 15, 2005, 2005, "2005-07-01", "2006-06-30"},
        {7, 0, 2005, 8, 15, 2006, 2006, "2005-07-01", "2006-06-30"},
        {7, 0, 2005, 3, 15, 2005, 2006, "2005-07-01", "2006-06-30"},
        {1, 1, 2005, 6, 1, 2005, 2005, "2005-01-01", "2005-12-31"},
        {3, 0, 2006, 2, 15, 2006, 2006, "2006-03-01", "2007-02-28"},
        {5, 0, 2005, 5, 15, 2006, 2006, "2005-05-01", "2006-04-30"},
    };
    for (const Case& c : cases) {
        SetConfigInteger(clDataset, QStringLiteral("CropCycleMonth"), c.start);
        SetConfigInteger(clDataset, QStringLiteral("SeasonYear"), c.naming);
        EXPECT_EQ(CalculateSeason(EncodeDate(c.y, c.m, c.d)), c.season) << c.start << '/' << c.naming << ' ' << c.y << '-' << c.m;
        TDateTime first = 0, last = 0;
        GetSeasonRange(c.rangeOf, first, last);
        EXPECT_EQ(DateTimeToQDate(first).toString(Qt::ISODate), QString::fromLatin1(c.first)) << c.start << '/' << c.naming;
        EXPECT_EQ(DateTimeToQDate(last).toString(Qt::ISODate), QString::fromLatin1(c.last)) << c.start << '/' << c.naming;
    }
    EXPECT_THROW(CalculateSeason(1e12), Exception);
}
