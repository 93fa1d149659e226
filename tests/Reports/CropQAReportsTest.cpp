#include "Reports/CropQAReports.h"
#include "Reports/PdkSelector.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/db/Formulae.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

QString Day(int y, int m, int d) { return QString::number(EncodeDate(y, m, d)); }

// North (gauge 7) grows wheat (A) and canola (B) in 2013 after canola in 2012 and wheat in 2011;
// South has no history and no gauge.
class CropQAReports : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        areas.SetOwnsObjects(true);
        Exec("INSERT INTO Farms (FarmID, Farm, ClientID) VALUES (1, 'Home', 1)");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, GaugeID, AArea, ClientID) VALUES (11, 1, 'North', 7, 50, 1)");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, GaugeID, AArea, ClientID) VALUES (12, 1, 'South', 0, 30, 1)");
        Exec("INSERT INTO CropNames (CropID, CropName) VALUES (1, 'Wheat')");
        Exec("INSERT INTO CropNames (CropID, CropName) VALUES (2, 'Canola')");
        for (const char* row : {"11, '2013', 'A', 1, 40", "11, '2013', 'B', 2, 10", "11, '2012', 'A', 2, 50", "11, '2011', 'A', 1, 50",
                                "12, '2013', 'A', 1, 30"})
            Exec(QStringLiteral("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, Area, ClientID) VALUES (%1, 1)").arg(QLatin1String(row)));
        Exec("INSERT INTO CropRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID) VALUES (1, 1, " + Day(2013, 5, 3) + ", '2013', 11, 'A', 0)");
        Exec("INSERT INTO WorkList (MethodId, Method, MachOpID) VALUES (1, 'Cultivate', 1)");
        Exec("INSERT INTO WorkList (MethodId, Method, MachOpID) VALUES (2, 'Direct Drill', 7)");
        Exec("INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, MethodID, Area) VALUES (1, 2, " + Day(2013, 4, 20) + ", '2013', 11, 'A', 0, 1, 40)");
        Exec("INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, MethodID, Area) VALUES (1, 3, " + Day(2013, 5, 3) + ", '2013', 11, 'A', 0, 2, 40)");
        Exec("INSERT INTO TargetsList (ItemID, ItemName) VALUES (9, 'Ryegrass')");
        Exec("INSERT INTO CMonRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, CmonType, ProblemID, Reading) VALUES (1, 4, " + Day(2013, 7, 1) + ", '2013', 11, '#', 0, 1, 9, 12)");
        // Rain on the first day of the chart year and in its last, short week.
        Exec("INSERT INTO DayTotal (GaugeID, [Year], [Month], Day3, Day4) VALUES (7, '2013', 5, 2, 1)");
        Exec("INSERT INTO DayTotal (GaugeID, [Year], [Month], Day30) VALUES (7, '2013', 12, 4)");
        RefreshFarmFilter();
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            titles << r.Pages->Title;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    void AddArea(int pdkID, const QString& pdk, const QString& cropCode)
    {
        auto* a = new TReportAreaObject();
        a->PdkID = pdkID;
        a->Pdk = pdk;
        a->Season = QStringLiteral("2013");
        a->CropCode = cropCode;
        areas.AddObject(QString::number(pdkID), a);
    }
    TStringList areas;
    TQRPreviewer old;
    QStringList titles;
    QString text;
};

} // namespace

// The crop's history: the crops before it, latest first, and the seasons since the same crop.
TEST_F(CropQAReports, CropHistory)
{
    struct Case { int pdk; const char* crop; const char* previous; const char* before; const char* since; };
    for (const Case& c : {Case{11, "Wheat", "Canola", "Wheat", "2"}, Case{11, "Canola", "Canola", "Wheat", "1"},
                          Case{12, "Wheat", "N/A", "N/A", "N/A"}}) {
        QString previous, before, since;
        CropQAHistory(c.pdk, "2013", c.crop, previous, before, since);
        EXPECT_EQ(previous, c.previous) << c.pdk << c.crop;
        EXPECT_EQ(before, c.before) << c.pdk << c.crop;
        EXPECT_EQ(since, c.since) << c.pdk << c.crop;
    }
}

// The chart year runs from the sowing to 31 December; each week is dated by its first day, and the
// last week, cut short by the end date, keeps its rain.
TEST_F(CropQAReports, WeeklyRainIncludesTheLastShortWeek)
{
    AddArea(11, "North", "A");
    TDateTime start = 0, end = 0;
    CropQAChartYear(*dynamic_cast<TReportAreaObject*>(areas.Objects(0)), start, end);
    EXPECT_EQ(start, EncodeDate(2013, 5, 3));
    EXPECT_EQ(end, EncodeDate(2013, 12, 31));
    FillWeeklyRain(7, start, end);
    const QStringList rows = Rows("SELECT thedate, rainfall FROM DailyRain ORDER BY thedate", "TavWorkLocal");
    ASSERT_EQ(rows.size(), 35);   // 34 whole weeks and 5 days
    EXPECT_TRUE(rows.first().endsWith("|3")) << rows.first().toStdString();
    EXPECT_TRUE(rows.last().endsWith("|4")) << rows.last().toStdString();
    EXPECT_EQ(Scalar("SELECT Count(*) FROM DailyRain WHERE rainfall > 0", "TavWorkLocal").toInt(), 2);
    // Without a sowing the year runs from the first of the month 365 days before the end.
    AddArea(11, "North", "B");
    CropQAChartYear(*dynamic_cast<TReportAreaObject*>(areas.Objects(1)), start, end);
    EXPECT_EQ(start, EncodeDate(2012, 12, 1));
}

// The food report: the crop header, one machinery heading over two machinery groups, the paddock's
// monitoring record under each of its crops, and the weekly rain.
TEST_F(CropQAReports, FoodReportOfTheChosenCrops)
{
    AddArea(11, "North", "A");
    AddArea(11, "North", "B");
    AddArea(12, "South", "A");
    ShowFoodQAReport(&areas, true, true, false, false, false, false);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0], "Food Quality Assurance Report");
    EXPECT_EQ(text.count("Years Since Same Crop:"), 3) << text.toStdString();
    EXPECT_TRUE(text.contains("Canola")) << text.toStdString();
    EXPECT_GE(text.count("N/A"), 3);
    EXPECT_EQ(text.count("Machinery Operations"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("Land Preparation") && text.contains("Planting and Seeding Operations")) << text.toStdString();
    EXPECT_EQ(text.count("Ryegrass"), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("Weekly Rainfall Totals for 12 Months to")) << text.toStdString();
}

// The barley report shows "NR" for every month when the gauge has no monthly row for the season, and
// an empty choice gives the no-records message instead of a report.
TEST_F(CropQAReports, BarleyReportWeatherAndNoData)
{
    AddArea(11, "North", "A");
    ShowZELBarleyQAReport(&areas, true, false, false, false, false, false);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(text.count("NR"), 12) << text.toStdString();
    EXPECT_TRUE(text.contains("1. VARIETY") && text.contains("7. HARVEST")) << text.toStdString();
    Exec("INSERT INTO MonthTot (GaugeID, [Year], JanTot) VALUES (7, '2013', 31)");
    text.clear();
    ShowZELBarleyQAReport(&areas, true, false, false, false, false, false);
    EXPECT_EQ(text.count("NR"), 0) << text.toStdString();
    EXPECT_TRUE(text.contains("JAN 31")) << text.toStdString();
    TStringList none;
    ShowZELBarleyQAReport(&none, true, false, false, false, false, false);
    EXPECT_EQ(titles.size(), 2);
}

// The main window's food and barley QA items share one command; each opens the QA selector for its
// own report.
TEST_F(CropQAReports, MenuItemsOpenTheSelectorForTheirReport)
{
    TScafoldForm form;
    form.SetProgramOptions(true);
    for (const auto& [item, kind] : {std::pair{"FoodCropQA", 1}, std::pair{"BarleyQAReport1", 2}}) {
        TTestScript script;
        int shown = 0;
        script.ExpectForm(QStringLiteral("PdkSelector")).Do([&shown](TForm& f) { shown = dynamic_cast<TPdkSelector&>(f).QAKind; })
            .Click(QStringLiteral("btnCancel"));
        TMenuItem sender;
        sender.setObjectName(QString::fromLatin1(item));
        form.RunCommand(QStringLiteral("FoodCropQAClick"), &sender);
        EXPECT_EQ(shown, kind) << item;
    }
}

// Machinery after chemicals is headed again, and a fertiliser row repeating the job and product of the
// row before prints only its method.
TEST_F(CropQAReports, FoodReportHeadingsAndRepeatedRows)
{
    Exec("INSERT INTO Units (UnitID, Unit) VALUES (1, 'kg')");
    Exec("INSERT INTO Consumables (ConID, Consumable, ApplUnits, ChemType) VALUES (5, 'Urea', 1, 'N')");
    Exec("INSERT INTO Consumables (ConID, Consumable, ApplUnits, ChemType) VALUES (6, 'Glyphosate', 1, 'H')");
    Exec("INSERT INTO WorkList (MethodId, Method, MachOpID) VALUES (3, 'Spreader', 0)");
    Exec("INSERT INTO WorkList (MethodId, Method, MachOpID) VALUES (4, 'Header', 2)");
    Exec("INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, MethodID) VALUES (1, 20, " + Day(2013, 6, 1) + ", '2013', 11, 'A', 0, 3)");
    for (int rate : {70, 71})
        Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, ConID, Rate) VALUES (1, 20, ") +
             Day(2013, 6, 1) + QStringLiteral(", '2013', 11, 'A', 0, 5, %1)").arg(rate));
    Exec("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, ConID, Rate) VALUES (1, 21, " + Day(2013, 6, 5) + ", '2013', 11, 'A', 0, 6, 2)");
    Exec("INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, MethodID) VALUES (1, 22, " + Day(2013, 12, 1) + ", '2013', 11, 'A', 0, 4)");
    AddArea(11, "North", "A");
    ShowFoodQAReport(&areas, false, false, false, false, false, false);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(text.count("Machinery Operations"), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("Herbicides") && text.contains("Harvest Operations")) << text.toStdString();
    EXPECT_EQ(text.count("Urea"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("70")) << text.toStdString();
    EXPECT_FALSE(text.contains("71")) << text.toStdString();
    EXPECT_EQ(text.count("Spreader"), 2) << text.toStdString();
}
