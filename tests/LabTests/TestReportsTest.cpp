// The laboratory test reports and graphs: the report selector opened from the main window and driven
// as a person does, the listings it previews (what their pages print), the selector's entry points, and
// the graphs' chart model.

#include "Reports/ReportSelections.h"
#include "Reports/ReportSelector.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "LabTests/SoilLeafRepForm.h"
#include "LabTests/SoilTestGraphs.h"
#include "LabTests/TestReports.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Report/Preview.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/LabTests/LabTestsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

void ClickButton(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

class LabReports : public LabTestsFixture {
protected:
    LabReports() { StandInModules = false; }
    void SetUp() override
    {
        LabTestsFixture::SetUp();
        if (HasFatalFailure())
            return;
        OpenDatabases();
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            QString text;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
            previews << text;
        });
        ReportIsRunning = false;
        AddPaddock(1, 1, QStringLiteral("Hillview"), 101, QStringLiteral("North"));
        AddPaddock(1, 1, QStringLiteral("Hillview"), 102, QStringLiteral("South"));
        // Two soil tests of North in 2024: pH (CaCl2) 6.0 and 5.0, Phosphorus Colwell 0 and 30.
        AddSoilTest(5001, 101, "2024", "#3/12/2024#", "1", {{1, "6"}, {7, "0"}});
        AddSoilTest(5002, 101, "2024", "#4/20/2024#", "2", {{1, "5"}, {7, "30"}});
        // The server editions offer the items that the records of the user's filtered business units hold.
        if (EditionFlags.SqlServerEdition && Scalar(QStringLiteral("SELECT COUNT(*) FROM rptFarmFilter WHERE ClientID = 1 AND UserID = 0")).toInt() == 0)
            Exec(QStringLiteral("INSERT INTO rptFarmFilter (ClientID, UserID, Filter) VALUES (1, 0, 1)"));
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        ReportIsRunning = false;
        LabTestsFixture::TearDown();
    }
    void AddSoilTest(int job, int pdk, const char* season, const char* date, const char* site, const QList<std::pair<int, const char*>>& results,
                     const char* table = "SoilRecs")
    {
        Exec(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode) VALUES (1, %2, %3, '%4', %5, '%6', '#')")
                 .arg(QLatin1String(table))
                 .arg(job)
                 .arg(pdk)
                 .arg(QLatin1String(season), QLatin1String(date), QLatin1String(site)));
        int pick = 1;
        for (const auto& [id, result] : results)
            Exec(QStringLiteral("INSERT INTO %1Det (ClientID, JobNo, Id, UserPick, Result) VALUES (1, %2, %3, %4, %5)")
                     .arg(QLatin1String(table))
                     .arg(job)
                     .arg(id)
                     .arg(pick++)
                     .arg(QLatin1String(result)));
    }
    // Opens the entry, lets the action drive the selector, closes it; returns what the previews printed.
    QStringList Run(const QString& entry, const std::function<void(TSoilLeafRepForm&)>& action)
    {
        previews.clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("SoilLeafRepForm")).Do([&](TForm& f) { action(static_cast<TSoilLeafRepForm&>(f)); }).Click(
            QStringLiteral("btCancel"));
        RunEntry(entry);
        return previews;
    }
    // Chooses the report, the items and the seasons by their lines, then Generate Report.
    static void Generate(TSoilLeafRepForm& f, const QString& report, const QStringList& items, const QStringList& seasons, bool full = true)
    {
        if (!report.isEmpty()) {
            ASSERT_TRUE(ChooseItem(f.cbReportList, report)) << report.toStdString();
        }
        for (const QString& item : items)
            ASSERT_TRUE(ClickLine(f.AvailableItems, item)) << item.toStdString();
        for (const QString& season : seasons)
            ASSERT_TRUE(ClickLine(f.YearList, season)) << season.toStdString();
        if (!full)
            f.FullorSummary->SetItemIndex(1);
        ClickButton(f.btDoIt);
    }
    TQRPreviewer old;
    QStringList previews;
};

} // namespace

// "Soil && Leaf Test Results..." from the main window: the results by paddock print both tests with the
// averages of the non-zero results; the summary style prints the groups and averages only.
TEST_F(LabReports, SoilResultsByPaddockFromTheMainWindow)
{
    const QStringList items{QStringLiteral("pH (CaCl2)"), QStringLiteral("Phosphorus Colwell")};
    QStringList pages = Run(QStringLiteral("LabTests2"), [&](TSoilLeafRepForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Soil and Leaf Tests Reports"));
        Generate(f, QStringLiteral("Soil Test Results : by Paddocks"), items, {QStringLiteral("2024")});
    });
    ASSERT_EQ(pages.size(), 1);
    const QString full = pages[0];
    EXPECT_TRUE(full.contains(QStringLiteral("Soil Test Results Listed by Paddocks 2024"))) << full.toStdString();
    for (const char* shown : {"North", "6.00", "5.00", "30.00", "5.50", "pH Ca", "P Col", "Averages"})
        EXPECT_TRUE(full.contains(QLatin1String(shown))) << shown << ": " << full.toStdString();
    EXPECT_FALSE(full.contains(QStringLiteral("15.00"))) << "a result of 0 is no result: " << full.toStdString();

    pages = Run(QStringLiteral("LabTests2"), [&](TSoilLeafRepForm& f) {
        Generate(f, QStringLiteral("Soil Test Results : by Paddocks"), items, {QStringLiteral("2024")}, false);
    });
    ASSERT_EQ(pages.size(), 1);
    const QString summary = pages[0];
    EXPECT_TRUE(summary.contains(QStringLiteral("5.50")) && summary.contains(QStringLiteral("30.00"))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral("6.00"))) << "no test lines in a summary: " << summary.toStdString();
}

// A date range drops a test of the chosen season dated outside it and heads the report "Between" both dates.
TEST_F(LabReports, ADateRangeDropsTestsOutsideIt)
{
    AddSoilTest(5003, 101, "2024", "#9/1/2024#", "3", {{1, "9"}});
    const TDateTime from = EncodeDate(2024, 1, 1), to = EncodeDate(2024, 6, 30);
    const QStringList pages = Run(QStringLiteral("LabTests2"), [&](TSoilLeafRepForm& f) {
        ASSERT_TRUE(ChooseItem(f.cbReportList, QStringLiteral("Soil Test Results : by Paddocks")));
        f.GrpReportDateType->SetItemIndex(1);
        f.DatePanel1->SetFromDate(from);
        f.DatePanel1->SetToDate(to);
        Generate(f, QString(), {QStringLiteral("pH (CaCl2)")}, {});
    });
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0];
    EXPECT_TRUE(text.contains(QStringLiteral("Between ") + DateToStr(from) + QStringLiteral(" and ") + DateToStr(to))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("5.50"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("9.00"))) << "the September test lies outside: " << text.toStdString();
}

// Each entry point: its caption, its report list, its kind of areas and of items.
TEST_F(LabReports, EachEntryPointSetsItsMode)
{
    const struct {
        void (*Show)();
        const char* Caption;
        QStringList Reports;
        int AreaKind;
        int ItemKind;
    } cases[] = {
        {[] { ShowSoilLeafTestReports(0); }, "Soil and Leaf Tests Reports",
         {"Soil Test Results : by Paddocks", "Leaf Test Results : by Paddocks", "Soil Test Details : by Paddocks", "Leaf Test Details : by Paddocks",
          "Soil and Leaf/Tissue Test Details : by Paddocks"},
         1, 2},
        {[] { ShowSoilLeafTestReports(1); }, "Soil, Sap, and Leaf Tests Reports",
         {"Soil Test Results : Grouped by Crops", "Leaf Test Results : Grouped by Crops", "Soil Test Details : Grouped by Crops",
          "Leaf Test Details : Grouped by Crops", "Sap Test Results : Grouped by Crops", "Sap Test Details : Grouped by Crops"},
         0, 2},
        {ShowWaterTestReports, "Water Test Reports", {"Water Test Results : Basic", "Water Test Results : Details"}, 4, 16},
        {ShowSaltTestReports, "Salt Test Results", {"Salt Test Results : Basic", "Salt Test Results : Details"}, 1, 128},
        {ShowVirusTestReports, "Virus Test Results", {}, 1, 64},
        {ShowBudDissectionReports, "Bud Dissection Results", {}, 1, 32},
        {ShowSoilLeafTestGraphs, "Soil & Leaf Test Graphs",
         {"Average Soil Results Over Years", "Soil Results Comparisons (1 Yr)", "Leaf Results Between Dates", "Average Leaf Test Results Over Years",
          "Leaf Results Comparisons (1 Yr)"},
         1, 2},
    };
    for (const auto& c : cases) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("SoilLeafRepForm")).Do([&](TForm& form) {
            auto& f = static_cast<TSoilLeafRepForm&>(form);
            EXPECT_EQ(f.Caption(), QString::fromLatin1(c.Caption));
            QStringList reports;
            for (int i = 0; f.cbReportList->isVisible() && i < f.cbReportList->Items().Count(); ++i)
                reports << f.cbReportList->Items()[i];
            EXPECT_EQ(reports, c.Reports) << c.Caption;
            EXPECT_EQ(f.AreaKind, c.AreaKind) << c.Caption;
            EXPECT_EQ(f.ItemKind, c.ItemKind) << c.Caption;
            EXPECT_EQ(f.GraphsBtn->isEnabled(), QString::fromLatin1(c.Caption).contains(QStringLiteral("Graphs"))) << c.Caption;
        }).Click(QStringLiteral("btCancel"));
        c.Show();
    }
}

// Virus results: no type chosen lists every virus test (those whose type is gone too), one type only
// its tests.
TEST_F(LabReports, VirusTestTypesNarrowTheListing)
{
    Exec("INSERT INTO VirusTestTypes (ClientID, VirusTestTypeID, VirusTestType) VALUES (1, 71, 'ELISA')");
    Exec("INSERT INTO VirusTestTypes (ClientID, VirusTestTypeID, VirusTestType) VALUES (1, 72, 'PCR')");
    Exec("INSERT INTO VirusTest (ClientID, Id, LongName, ShortName, UserPick) VALUES (1, 951, 'Leafroll', 'LR', 1)");
    const int item = 951;
    for (const auto& [job, type, testID] : {std::tuple{6001, 71, "T-ELISA"}, std::tuple{6002, 72, "T-PCR"}, std::tuple{6003, 79, "T-GONE"}}) {
        Exec(QStringLiteral("INSERT INTO VirusRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode, TestID, VirusTestTypeID) VALUES "
                            "(1, %1, 101, '2024', #5/1/2024#, 'S%1', '#', '%2', %3)")
                 .arg(job)
                 .arg(QLatin1String(testID))
                 .arg(type));
        Exec(QStringLiteral("INSERT INTO VirusRecsDet (ClientID, JobNo, Id, UserPick, Result) VALUES (1, %1, %2, 1, 1)").arg(job).arg(item));
    }
    const auto run = [&](const QStringList& types) {
        previews.clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("SoilLeafRepForm")).Do([&](TForm& form) {
            auto& f = static_cast<TSoilLeafRepForm&>(form);
            for (const QString& t : types)
                EXPECT_TRUE(ClickLine(f.lbVirusTypes, t)) << t.toStdString();
            ClickButton(f.btDoIt);
        }).Click(QStringLiteral("btCancel"));
        RunEntry(QStringLiteral("VirusTestResults2"));
        return previews.value(0);
    };
    {
        QString sql = Browse()->Query(QStringLiteral("VirusRecs"))->Text();
        std::unique_ptr<TkxQuery> q = OpenQuery(sql, ooReRaise);
        int n = 0;
        for (q->First(); !q->Eof(); q->Next())
            ++n;
        EXPECT_EQ(n, 3) << sql.toStdString();
    }
    QString text = run({});
    for (const char* id : {"T-ELISA", "T-PCR", "T-GONE"})
        EXPECT_TRUE(text.contains(QLatin1String(id))) << id << ": " << text.toStdString();
    text = run({QStringLiteral("PCR")});
    EXPECT_TRUE(text.contains(QStringLiteral("T-PCR"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("T-ELISA")) || text.contains(QStringLiteral("T-GONE"))) << text.toStdString();
}

// Water results are grouped by source; the sources are a plain list whose choice is the one taken.
TEST_F(LabReports, WaterResultsByChosenSource)
{
    Exec("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 81, 'Creek Pump')");
    Exec("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 82, 'Bore 2')");
    const int item = Scalar("SELECT MIN(Id) FROM WaterTest WHERE UserPick > 0").toInt();
    const QString name = Scalar(QStringLiteral("SELECT LongName FROM WaterTest WHERE Id = %1").arg(item)).toString();
    for (const auto& [job, pump, result] : {std::tuple{7001, 81, "7.25"}, std::tuple{7002, 82, "3.5"}}) {
        Exec(QStringLiteral("INSERT INTO WaterRecs (ClientID, JobNo, PumpID, TheDate) VALUES (1, %1, %2, #5/1/2024#)").arg(job).arg(pump));
        Exec(QStringLiteral("INSERT INTO WaterRecsDet (ClientID, JobNo, Id, UserPick, Result) VALUES (1, %1, %2, 1, %3)")
                 .arg(job)
                 .arg(item)
                 .arg(QLatin1String(result)));
    }
    const QStringList pages = Run(QStringLiteral("Pump2"), [&](TSoilLeafRepForm& f) {
        EXPECT_FALSE(f.CurrentPdk->isVisible());
        EXPECT_EQ(f.GrpReportDateType->ItemIndex(), 1);
        f.DatePanel1->SetFromDate(EncodeDate(2024, 1, 1));
        f.DatePanel1->SetToDate(EncodeDate(2024, 12, 31));
        ASSERT_TRUE(ClickLine(f.AvailableAreas, QStringLiteral("Creek Pump")));
        Generate(f, QStringLiteral("Water Test Results : Basic"), {name}, {});
    });
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Water Source")) && pages[0].contains(QStringLiteral("7.25"))) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Bore 2"))) << pages[0].toStdString();
}

// The bud dissection results keep the items in the bud items' picking order; other results reports
// list them sorted by name.
TEST_F(LabReports, BudColumnsInPickingOrder)
{
    // Two picked bud items: the one picked last has the name that sorts first.
    Exec("INSERT INTO BudTest (ClientID, Id, LongName, ShortName, UserPick) VALUES (1, 901, 'Primary Bud', 'Prim', 1)");
    Exec("INSERT INTO BudTest (ClientID, Id, LongName, ShortName, UserPick) VALUES (1, 902, 'AAA Last Picked', 'AAA', 2)");
    const QList<QStringList> buds{{"901", "Primary Bud"}, {"902", "AAA Last Picked"}};
    const QString first = buds[0][1];
    Exec("INSERT INTO BudRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode) VALUES (1, 8001, 101, '2024', #8/1/2024#, '', '#')");
    Exec(QStringLiteral("INSERT INTO BudRecsDet (ClientID, JobNo, Site, Id, UserPick, Result) VALUES (1, 8001, '1', %1, 1, 4)").arg(buds[0][0].toInt()));
    Exec(QStringLiteral("INSERT INTO BudRecsDet (ClientID, JobNo, Site, Id, UserPick, Result) VALUES (1, 8001, '1', %1, 2, 6)").arg(buds.last()[0].toInt()));
    const QStringList pages = Run(QStringLiteral("BudDissectionResults1"), [&](TSoilLeafRepForm& f) { Generate(f, QString(), {}, {}); });
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0];
    const int a = text.indexOf(first), b = text.indexOf(QStringLiteral("AAA Last Picked"));
    ASSERT_TRUE(a >= 0 && b >= 0) << text.toStdString();
    EXPECT_LT(a, b) << "picking order, not by name: " << text.toStdString();
}

// The combined report sets soil and leaf results side by side; a date with only leaf results prints
// empty soil columns, a site once per run of its lines.
TEST_F(LabReports, CombinedSoilAndLeafReport)
{
    const QList<QStringList> columns = CombinedColumns({{"LeafRecs", "A", "Nitrogen", "2.10"}, {"LeafRecs", "A", "Potassium", "1.50"}});
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns[0], (QStringList{QString(), QString()}));
    EXPECT_EQ(columns[1], (QStringList{QString(), QString()}));
    EXPECT_EQ(columns[3], (QStringList{"A", QString()}));
    EXPECT_EQ(columns[4], (QStringList{"Nitrogen", "Potassium"}));

    const int leafItem = Scalar("SELECT MIN(Id) FROM LeafTest WHERE UserPick > 0").toInt();
    AddSoilTest(9001, 101, "2024", "#4/20/2024#", "L1", {{leafItem, "2.75"}}, "LeafRecs");
    // A paddock name holding both quote kinds.
    Exec("UPDATE PdkStats SET Pdk = 'O''Neil \"Top\"' WHERE PdkID = 102");
    AddSoilTest(9002, 102, "2024", "#6/2/2024#", "L2", {{leafItem, "3.25"}}, "LeafRecs");
    const QStringList pages = Run(QStringLiteral("LabTests2"), [&](TSoilLeafRepForm& f) {
        Generate(f, QStringLiteral("Soil and Leaf/Tissue Test Details : by Paddocks"), {}, {QStringLiteral("2024")});
    });
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0];
    for (const char* shown : {"Soil Test Item", "Leaf/Tissue Test Item", "6.00", "30.00", "2.75", "3.25", "O'Neil \"Top\""})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << ": " << text.toStdString();
}

// The item columns: as wide as the room gives, between 45 and 80; too many for the page warn and keep
// those that fit.
TEST_F(LabReports, ItemColumnsFitThePage)
{
    const QStringList items = Rows("SELECT Id, LongName FROM SoilTest WHERE UserPick > 0 ORDER BY UserPick");
    ASSERT_GE(items.size(), 14);
    QStringList all;
    for (const QString& row : items) {
        const int id = row.section(QLatin1Char('|'), 0, 0).toInt();
        if (id != 1 && id != 7)
            Exec(QStringLiteral("INSERT INTO SoilRecsDet (ClientID, JobNo, Id, UserPick, Result) VALUES (1, 5001, %1, 99, 1.5)").arg(id));
        all << row.section(QLatin1Char('|'), 1);
    }
    const auto widths = [&](const QStringList& names, bool warned) {
        TTestScript script;
        if (warned)
            script.ExpectMessage(QStringLiteral("Some data could not be displayed."));
        T_StdListingForm form(nullptr);
        form.Qry->SetDatabaseName(QStringLiteral("TavLocal"));
        form.Qry->SetSQLText(Browse()->Query(QStringLiteral("SoilRecsShort"))->Text());
        OpenDataset(form.Qry, ooReRaise);
        TStringList list;
        for (const QString& n : names)
            list.Add(n);
        const int before = form.ColHead->ElementCount();
        form.AddItemColumns(form.QR, list, true, true, form.ColHead, form.Details, false, 80, 45, nullptr, QString(), form.Footer, NonZeroAverageExpr,
                            nullptr, QString(), nullptr, QString(), QStringLiteral("####0.00; ; "), QStringLiteral("SoilTest"), true);
        QList<double> w;
        for (int i = before; i < form.ColHead->ElementCount(); ++i)
            w << form.ColHead->Element(i)->Width;
        return w;
    };
    const QList<double> two = widths({QStringLiteral("pH (CaCl2)"), QStringLiteral("Phosphorus Colwell")}, false);
    EXPECT_EQ(two, (QList<double>{80, 80}));
    const QList<double> many = widths(all, true);
    ASSERT_FALSE(many.isEmpty());
    EXPECT_LT(many.size(), all.size()) << "only the columns that fit";
    for (double w : many)
        EXPECT_EQ(w, 45);
}

// The graphs read the chart model: a point per test between dates, yearly averages of the tests that
// have a result, a bar per paddock, one item without a legend, and the notice when nothing is in range.
TEST_F(LabReports, GraphsPlotTheChosenTests)
{
    // A third test of 2024 without a pH result, and one of North in 2023.
    AddSoilTest(5003, 101, "2024", "#9/1/2024#", "3", {{7, "10"}});
    Exec("UPDATE SoilRecsDet SET Result = NULL WHERE JobNo = 5003 AND Id = 1");
    AddSoilTest(5004, 101, "2023", "#3/1/2023#", "1", {{1, "7"}});
    AddSoilTest(5005, 102, "2024", "#3/1/2024#", "1", {{1, "4"}});
    QString sql = Browse()->Query(QStringLiteral("SoilRecsShort"))->Text();
    SetSQLSortOrder(sql, QStringLiteral("SoilRecs.Year;Farm;Pdk;SoilRecs.TheDate"), QString());
    const QString north = QStringLiteral("North") + AreaKeySeparator + QStringLiteral("Hillview");
    const QString south = QStringLiteral("South") + AreaKeySeparator + QStringLiteral("Hillview");
    struct TSeen {
        QStringList Labels;
        QList<double> Values;
        int Series = 0;
        bool Legend = true;
        QStringList Title;
        bool Bars = false;
    };
    const auto draw = [&](int kind, const QStringList& items, const QStringList& areas, const QStringList& seasons, TDateTime from = 0,
                          TDateTime to = 0) {
        TSeen seen;
        TTestScript script;
        script.ExpectForm(QStringLiteral("SoilTestGraphs")).Do([&](TForm& form) {
            TChart& chart = static_cast<TSoilTestGraphs&>(form).Chart();
            seen.Series = chart.SeriesCount();
            seen.Legend = chart.Legend.Visible;
            seen.Title = chart.Title.Text;
            if (seen.Series > 0) {
                TChartSeries* s = chart.Series(0);
                seen.Bars = dynamic_cast<TBarSeries*>(s) != nullptr;
                for (int i = 0; i < s->Count(); ++i) {
                    seen.Labels << s->Label(i);
                    seen.Values << (s->IsNull(i) ? -1 : s->YValue(i));
                }
            }
        }).Click(QStringLiteral("CloseButton"));
        ShowTestGraph(kind, true, sql, false, from, to, seasons, items, areas, QStringLiteral("Graph"));
        return seen;
    };
    // Between dates: one point per test of North in the range with a pH result.
    TSeen s = draw(tgkBetweenDates, {QStringLiteral("pH (CaCl2)"), QStringLiteral("Phosphorus Colwell")}, {north}, {}, EncodeDate(2024, 1, 1),
                   EncodeDate(2024, 12, 31));
    EXPECT_EQ(s.Series, 2);
    EXPECT_EQ(s.Labels, (QStringList{DateToStr(EncodeDate(2024, 3, 12)), DateToStr(EncodeDate(2024, 4, 20))}));
    EXPECT_EQ(s.Values, (QList<double>{6, 5}));
    EXPECT_TRUE(s.Legend);
    // Over years: 2023 is 7; 2024 averages 6 and 5, the test without a result is left out.
    s = draw(tgkOverYears, {QStringLiteral("pH (CaCl2)")}, {north}, {QStringLiteral("2023"), QStringLiteral("2024")});
    EXPECT_EQ(s.Labels, (QStringList{"2023", "2024"}));
    EXPECT_EQ(s.Values, (QList<double>{7, 5.5}));
    EXPECT_FALSE(s.Legend) << "one item: no legend";
    EXPECT_TRUE(s.Title.value(0).contains(QStringLiteral("pH (CaCl2)"))) << s.Title.join('|').toStdString();
    // One season's comparison: a bar per paddock.
    SetSQLSortOrder(sql, QStringLiteral("Farm;Pdk;SoilRecs.Year;SoilRecs.TheDate"), QString());
    s = draw(tgkComparison, {QStringLiteral("pH (CaCl2)")}, {north, south}, {QStringLiteral("2024")});
    EXPECT_TRUE(s.Bars);
    EXPECT_EQ(s.Labels, (QStringList{"North", "South"}));
    EXPECT_EQ(s.Values, (QList<double>{5.5, 4}));
    // Nothing in the range.
    s = draw(tgkBetweenDates, {QStringLiteral("pH (CaCl2)")}, {north}, {}, EncodeDate(2020, 1, 1), EncodeDate(2020, 12, 31));
    EXPECT_EQ(s.Series, 0);
    EXPECT_EQ(s.Title.value(1), QStringLiteral("*** SORRY... NO DATA IN SELECTED RANGE ***"));
}

// A failure while an entry point sets the selector up is shown and leaves no report-running flag: the
// next report opens and generates.
TEST_F(LabReports, AFailedSetUpLeavesNoRunningFlag)
{
    ReportIsRunning = true;
    Exec("DROP TABLE VirusTestTypes");
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("VirusTestTypes")).Answer(mrOk);
        ShowVirusTestReports();
    }
    EXPECT_FALSE(ReportIsRunning);
    const QStringList pages = Run(QStringLiteral("LabTests2"), [&](TSoilLeafRepForm& f) {
        Generate(f, QStringLiteral("Soil Test Results : by Paddocks"), {QStringLiteral("pH (CaCl2)")}, {QStringLiteral("2024")});
    });
    EXPECT_EQ(pages.size(), 1);
}

// The soil results by paddock as a person reads them, printed and saved as PDF: each test's date as a
// date (not the engine's day number), the "Test Depth" heading whole on two lines, no text cut at its
// box or printed over another.
TEST_F(LabReports, SoilResultsPrintDatesAsDatesAndEveryHeadingWhole)
{
    TPreviewTexts previews(true);
    Run(QStringLiteral("LabTests2"), [&](TSoilLeafRepForm& f) {
        Generate(f, QStringLiteral("Soil Test Results : by Paddocks"), {QStringLiteral("pH (CaCl2)"), QStringLiteral("Phosphorus Colwell")},
                 {QStringLiteral("2024")});
    });
    ASSERT_EQ(previews.Pdfs.size(), 1);
    EXPECT_TRUE(previews.Cut.isEmpty()) << previews.Cut.join('\n').toStdString();
    const QString pdf = previews.Pdfs.first();
    for (const TDateTime day : {EncodeDate(2024, 3, 12), EncodeDate(2024, 4, 20)}) {
        EXPECT_TRUE(pdf.contains(DateToStr(day))) << DateToStr(day).toStdString() << "\n" << pdf.toStdString();
        EXPECT_FALSE(pdf.contains(QString::number(int(day)))) << "the day number " << int(day) << "\n" << pdf.toStdString();
    }
    const QString words = pdf.simplified();
    for (const char* shown : {"Test", "Depth", "Site #", "Averages"})
        EXPECT_TRUE(words.contains(QLatin1String(shown))) << shown << "\n" << pdf.toStdString();
}

// The combined report prints each paddock's date once, though its soil and leaf tests were taken at
// different times of the day; each zone titles its own lines.
TEST_F(LabReports, CombinedReportPrintsEachDateOnceAndEachZoneUnderItsTitle)
{
    const int leafItem = Scalar("SELECT MIN(Id) FROM LeafTest WHERE UserPick > 0").toInt();
    Exec("INSERT INTO SoilList (ClientID, SoilId, Soil) VALUES (1, 71, 'Red Loam')");
    Exec("INSERT INTO SoilList (ClientID, SoilId, Soil) VALUES (1, 72, 'Grey Sand')");
    Exec("UPDATE SoilRecs SET SoilTypeID = 71 WHERE JobNo = 5001");
    Exec("UPDATE SoilRecs SET SoilTypeID = 72 WHERE JobNo = 5002");
    // The leaf test of the soil test's day, sampled later that morning.
    AddSoilTest(9001, 101, "2024", "#4/20/2024 10:30:00#", "L1", {{leafItem, "2.75"}}, "LeafRecs");
    Exec("UPDATE LeafRecs SET SoilTypeID = 72 WHERE JobNo = 9001");
    TPreviewTexts previews(true);
    Run(QStringLiteral("LabTests2"), [&](TSoilLeafRepForm& f) {
        Generate(f, QStringLiteral("Soil and Leaf/Tissue Test Details : by Paddocks"), {}, {QStringLiteral("2024")});
    });
    ASSERT_EQ(previews.Texts.size(), 1);
    EXPECT_TRUE(previews.Cut.isEmpty()) << previews.Cut.join('\n').toStdString();
    const QString text = previews.Texts.first();
    EXPECT_EQ(text.count(QStringLiteral("2.75")), 1) << "the day's lines once\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("30.00")), 1) << text.toStdString();
    for (const char* zone : {"Red Loam", "Grey Sand"})
        EXPECT_TRUE(text.contains(QStringLiteral("Zone / Region : ") + QLatin1String(zone)) || text.contains(QStringLiteral("Zone / Region :  ") + QLatin1String(zone)))
            << zone << "\n" << text.toStdString();
}

// The tests of one season over years, or one test between dates, make a line of one point: the point
// is marked, so the graph shows it (a line of one point draws nothing but its mark).
TEST_F(LabReports, AGraphOfOneSeasonsTestsMarksItsPoint)
{
    QString sql = Browse()->Query(QStringLiteral("SoilRecsShort"))->Text();
    SetSQLSortOrder(sql, QStringLiteral("SoilRecs.Year;Farm;Pdk;SoilRecs.TheDate"), QString());
    const QString north = QStringLiteral("North") + AreaKeySeparator + QStringLiteral("Hillview");
    for (int kind : {tgkOverYears, tgkBetweenDates}) {
        int points = -1;
        bool marked = false;
        TTestScript script;
        script.ExpectForm(QStringLiteral("SoilTestGraphs")).Do([&](TForm& form) {
            TChart& chart = static_cast<TSoilTestGraphs&>(form).Chart();
            ASSERT_EQ(chart.SeriesCount(), 1);
            auto* line = dynamic_cast<TLineSeries*>(chart.Series(0));
            ASSERT_NE(line, nullptr);
            points = line->Count();
            marked = line->Pointer.Visible;
        }).Click(QStringLiteral("CloseButton"));
        ShowTestGraph(kind, true, sql, false, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31), {QStringLiteral("2024")},
                      {QStringLiteral("pH (CaCl2)")}, {north}, QStringLiteral("Graph"));
        script.Verify();
        EXPECT_EQ(points, 1) << kind;
        EXPECT_TRUE(marked) << kind;
    }
}
