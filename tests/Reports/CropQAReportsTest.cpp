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

#include "Shared/Shell/UnitsList.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Prepared.h"
#include "tests/src/Platform/Report/TestHelpers.h"
#include "Shared/db/dbUtil.h"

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
            prepared = *r.Pages;
            pages.clear();
            charts.clear();
            for (int i = 0; i < r.Pages->PageCount(); ++i) {
                text += r.Pages->PageText(i);
                pages << r.Pages->PageText(i);
                QStringList images;
                for (const TQRItem& item : r.Pages->Page(i).Items)
                    if (item.Name == QLatin1String("Cell5") && !item.Text.isEmpty())
                        commentHeights << item.Rect.height();
                for (const TQRItem& item : r.Pages->Page(i).Items)
                    if (item.Kind == ikImage)
                        images << QStringLiteral("%1 %2 %3").arg(item.Name).arg(item.Rect.left() - r.Pages->Page(i).Items.front().Rect.left()).arg(item.Rect.width());
                charts << images.join(QStringLiteral(", "));
            }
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
    // Each page's text, and its charts as "name left width" (left from the page's first item).
    QStringList pages;
    QStringList charts;
    // The last report previewed.
    TQRPreparedReport prepared;
    // The printed heights of the last column's texts.
    QList<double> commentHeights;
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
    // A page per area, each with its own header and the rainfall chart.
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(i < 2 ? "Paddock : North" : "Paddock : South")) << pages[i].toStdString();
        EXPECT_EQ(pages[i].count("Paddock :"), 1) << pages[i].toStdString();
        EXPECT_TRUE(charts[i].startsWith("RainfallChart")) << charts[i].toStdString();
    }
    // Exported to PDF, the record reads the same.
    TestSupport::TempFolder folder;
    ExportQRReport(prepared, qefPdf, folder.File("QA.pdf"));
    const QString pdf = RunProgram(QStringLiteral("pdftotext"), {folder.File("QA.pdf"), QStringLiteral("-")});
    EXPECT_EQ(pdf.count("Years Since Same Crop:"), 3) << pdf.toStdString();
    EXPECT_EQ(pdf.count("Ryegrass"), 2) << pdf.toStdString();
    EXPECT_EQ(pdf.count(QLatin1Char('\f')), 3) << pdf.toStdString();
}

// The charts of an area by the options: irrigation at the left with rainfall beside it, either alone
// across the width, or the combined chart.
TEST_F(CropQAReports, ChartsInTheCropBand)
{
    Exec("INSERT INTO PumpList (PumpID, Pump) VALUES (1, 'River')");
    // South is irrigated in the season; North is not.
    Exec("INSERT INTO IrriRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, PumpID, AppRate) VALUES (1, 9, " + Day(2013, 9, 2) + ", '2013', 12, 'A', 0, 1, 25)");
    struct Case { int pdk; bool rainfall; bool combine; const char* charts; };
    for (const Case& c : {Case{12, true, false, "IrrigationChart 0 350, RainfallChart 360 350"},
                          Case{11, true, false, "RainfallChart 0 710"},
                          Case{12, false, false, "IrrigationChart 0 710"},
                          Case{11, true, true, "CombinedChart 0 710"},
                          Case{12, false, true, "CombinedChart 0 710"},
                          Case{11, false, false, ""}}) {
        areas.Clear();
        AddArea(c.pdk, c.pdk == 11 ? "North" : "South", "A");
        ShowFoodQAReport(&areas, c.rainfall, false, c.combine, false, false, false);
        ASSERT_EQ(charts.size(), 1) << c.charts;
        EXPECT_EQ(charts[0].toStdString(), c.charts) << c.pdk << c.rainfall << c.combine;
    }
    areas.Clear();
    AddArea(11, "North", "A");
    AddArea(12, "South", "A");
    // The data behind them: the rain of the chart year by weeks and the area's irrigations.
    const TCropQAChartData data = CropQAChartData(*dynamic_cast<TReportAreaObject*>(areas.Objects(0)), 7, true, false);
    const TCropQAChartData irrigated = CropQAChartData(*dynamic_cast<TReportAreaObject*>(areas.Objects(1)), 0, false, false);
    EXPECT_EQ(data.RainfallTitle, "Weekly Rainfall Totals for 12 Months to " + DateToStr(EncodeDate(2013, 12, 31)));
    ASSERT_EQ(data.Rain.size(), 2u);
    EXPECT_EQ(data.Rain[1].first, EncodeDate(2013, 12, 27));   // the last, short week
    EXPECT_EQ(data.Rain[1].second, 4);
    EXPECT_TRUE(data.Irrigations.empty());
    ASSERT_EQ(irrigated.Irrigations.size(), 1u);
    EXPECT_EQ(irrigated.Irrigations[0].second, 25);
    EXPECT_TRUE(irrigated.Rain.empty() && irrigated.RainfallTitle.isEmpty());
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
    EXPECT_TRUE(Dialogs.Shown.join("\n").contains("There were no records found using your Report Options.")) << Dialogs.Shown.join("\n").toStdString();
    // A crop area without its crop row is reported, and its record still prints.
    areas.Clear();
    AddArea(12, "South", "B");
    ShowZELBarleyQAReport(&areas, true, false, false, false, false, false);
    EXPECT_EQ(titles.size(), 3);
    EXPECT_TRUE(Dialogs.Shown.join("\n").contains("No Data Found...? ")) << Dialogs.Shown.join("\n").toStdString();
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

// The food report's header: management group, sow rate with its units, and the yield in the crop's
// harvest unit, in total and per area.
TEST_F(CropQAReports, FoodReportHeader)
{
    Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (1, 'kg', 'Kilograms')");
    Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (2, 'ha', 'Hectares')");
    Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (3, 't', 'Tonnes')");
    RefreshUnitsList();
    Exec("UPDATE CropNames SET HarvestUnit = 3 WHERE CropID = 1");
    Exec("UPDATE CropStats SET TotYield = 100 WHERE PdkID = 11 AND CropCode = 'A'");
    Exec("UPDATE CropRecs SET SowRate = 75.5, PlantUnits = 1, PlantUnitsPer = 2");
    Exec("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode) VALUES (1, 'Early Sown', '2013', 11, 'A')");
    AddArea(11, "North", "A");
    AddArea(12, "South", "A");
    ShowFoodQAReport(&areas, false, false, false, false, false, false);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Management Group: Early Sown")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("Sow Rate: 75.5 kg / ha")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("Total Crop Yield: 100 Tonnes (2.5 Tonnes / ")) << pages[0].toStdString();
    // No group, sowing or harvest unit: blanks, never a made-up unit.
    EXPECT_FALSE(pages[1].contains("Early Sown") || pages[1].contains("NA?")) << pages[1].toStdString();
}

// The barley record: the seed sown with its generation and purchase, the grower's address, every
// application with its applicator and comments, the grain treatments after harvest, and the
// season's weather and acquirer's notes.
TEST_F(CropQAReports, BarleyRecordSections)
{
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildType, Address1, Address2, State, PostCode) VALUES (1, 'Riverside "
                        "Pastoral', 'CLIENT', '12 Mill Rd', 'Longreach', 'QLD', '4730')"),
         ClientBudgetDatabaseName());
    Exec("INSERT INTO CropVarieties (CropID, VarietyID, Variety) VALUES (1, 4, 'Scope')");
    Exec("UPDATE CropStats SET VarietyID = 4, TotYield = 120, ContractNumber = 'ZB-1' WHERE PdkID = 11 AND CropCode = 'A'");
    Exec("UPDATE CropRecs SET VarietyID = 4, BatchNo = 'B1', SowRate = 60");
    Exec("INSERT INTO Inventory (InventoryID, VarietyID, BatchNo, CertificationNo, SeedGeneration, TheDate, Purchase) VALUES (1, 4, 'B1', "
         "'C-77', 2, " + Day(2012, 3, 1) + ", 0)");
    Exec("INSERT INTO Inventory (InventoryID, VarietyID, BatchNo, CertificationNo, SeedGeneration, TheDate, Purchase) VALUES (2, 4, 'B0', "
         "'C-77', 1, " + Day(2011, 2, 14) + ", -1)");
    Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (1, 'L', 'Litres')");
    Exec("INSERT INTO Consumables (ConID, Consumable, ApplUnits, ChemType) VALUES (6, 'Glyphosate', 1, 'H')");
    Exec("INSERT INTO Consumables (ConID, Consumable, ApplUnits, ChemType) VALUES (8, 'Phosphine', 1, 'G')");
    Exec("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, ConID, Rate) VALUES (1, 21, " + Day(2013, 6, 5) + ", '2013', 11, 'A', 0, 6, 2)");
    Exec("INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, MethodID, WorkRecsKey) VALUES (1, 21, " + Day(2013, 6, 5) + ", '2013', 11, 'A', 0, 1, 500)");
    Exec("INSERT INTO LabrList (LabrId, LabrName) VALUES (3, 'Sam Smith')");
    Exec("INSERT INTO LabrRecs (WorkRecsKey, LabrID) VALUES (500, 3)");
    Exec("INSERT INTO JobNotes (JobNo, Notes) VALUES (21, 'Sprayed the whole paddock in the early morning before the wind rose; "
         "the eastern headland was sprayed again two days later after a blockage in the boom')");
    // Harvested into silo 2 on 1 December; treated 10 days later and again after 200 days.
    Exec("INSERT INTO HarvRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, PABRID, HarvDestID) VALUES (1, 40, " + Day(2013, 12, 1) + ", '2013', 11, 'A', 0, 2)");
    Exec("INSERT INTO LabrList (LabrId, LabrName) VALUES (4, 'Jo Storer')");
    for (const auto& [job, date] : {std::pair{41, Day(2013, 12, 11)}, std::pair{42, Day(2014, 6, 19)}}) {
        Exec(QStringLiteral("INSERT INTO InvChemRecs (JobNo, [Year], HarvDestID, TheDate, LabrID) VALUES (%1, '2013', 2, %2, 4)").arg(job).arg(date));
        Exec(QStringLiteral("INSERT INTO InvChemRecsDet (JobNo, ConID, Rate, ApplUnits) VALUES (%1, 8, %2, 1)").arg(job).arg(job == 41 ? 3 : 9));
    }
    Exec("INSERT INTO CropQANotes (PdkID, [Year], CropCode, WeatherNotes, AcquirersNotes) VALUES (11, '2013', 'A', 'Hail in October', "
         "'Plump grain, good colour')");
    AddArea(11, "North", "A");
    AddArea(11, "North", "B");
    ShowZELBarleyQAReport(&areas, false, false, false, false, false, false);
    ASSERT_EQ(pages.size(), 2);   // a page per area
    const QString& page = pages[0];
    EXPECT_TRUE(page.contains("ZEL Barley Quality Assurance Records")) << page.toStdString();
    EXPECT_TRUE(page.contains("Contract No. ZB-1")) << page.toStdString();
    EXPECT_TRUE(page.contains("Address 12 Mill Rd Longreach, QLD, 4730")) << page.toStdString();
    EXPECT_TRUE(page.contains("Seed Generation 2 Certification No. C-77")) << page.toStdString();
    EXPECT_TRUE(page.contains("Date Purchased " + DateToStr(EncodeDate(2011, 2, 14)))) << page.toStdString();
    EXPECT_TRUE(page.contains("Applicator")) << page.toStdString();
    const QStringList glyphosate = page.split('\n').filter("Glyphosate");
    ASSERT_EQ(glyphosate.size(), 1) << page.toStdString();
    EXPECT_TRUE(glyphosate[0].contains("2 L/")) << glyphosate[0].toStdString();
    EXPECT_TRUE(glyphosate[0].contains("Sam Smith")) << glyphosate[0].toStdString();
    // The long comments wrap within their own column, the row 20 pixels high per line.
    EXPECT_TRUE(page.contains("boom")) << page.toStdString();
    double tallest = 0;
    for (double h : commentHeights)
        tallest = std::max(tallest, h);
    EXPECT_GE(tallest, 60) << page.toStdString();
    EXPECT_TRUE(page.contains("Grain Treatments")) << page.toStdString();
    const QStringList phosphine = page.split('\n').filter("Phosphine");
    ASSERT_EQ(phosphine.size(), 1) << page.toStdString();
    EXPECT_TRUE(phosphine[0].contains("3 L") && !phosphine[0].contains("L/") && phosphine[0].contains("Jo Storer")) << phosphine[0].toStdString();
    EXPECT_TRUE(page.contains("Unusual Weather Occurrences Hail in October")) << page.toStdString();
    EXPECT_TRUE(page.contains("Plump grain, good colour")) << page.toStdString();
    // The other crop has no notes, seed or applications: "N/A" in their place.
    EXPECT_FALSE(pages[1].contains("Glyphosate") || pages[1].contains("Hail")) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains("Unusual Weather Occurrences N/A")) << pages[1].toStdString();
}
