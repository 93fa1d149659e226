// The deciles of a station's rainfall: the computation table by table (ranks by the year count's
// tenth, values as they stand, the summer and season periods), and the generation from the recording
// screen's Tools menu on the decile page: refused under ten years with the old deciles kept, the
// periods of the growing season written, and a failed row leaving the old deciles in place; the page's
// chart against the selected year, and decile values typed over in its grid and stored.

#include "Rainfall/RainfallDeciles.h"
#include "Rainfall/frmRainfall.h"
#include "Reports/GraphForm.h"
#include "Shared/db/Formulae.h"
#include "src/Controls/kxStringGrid.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"

#include <gtest/gtest.h>

using namespace ListsDriving;
using TestSupport::TWriteKind;

namespace {

// Years whose one month holds the totals given (the rest 0).
QList<std::array<double, 12>> YearsWithMonth(int month, const QList<double>& totals)
{
    QList<std::array<double, 12>> years;
    for (double t : totals) {
        std::array<double, 12> y{};
        y[size_t(month - 1)] = t;
        years << y;
    }
    return years;
}

QList<double> Steps(int count, double step)
{
    QList<double> values;
    for (int i = count; i >= 1; --i)
        values << i * step;
    return values;
}

class Deciles : public RainfallFixture {
protected:
    void SetUp() override
    {
        RainfallFixture::SetUp();
        if (HasFatalFailure())
            return;
        Home = AddStation(QStringLiteral("Home"));
    }
    // Years from 2000 with the April total given.
    void AprilYears(const QList<double>& totals)
    {
        for (int i = 0; i < totals.size(); ++i)
            AddMonthRow(Home, 2000 + i, {0, 0, 0, totals[i]});
    }
    void Generate(TTestScript& script)
    {
        script.ExpectForm(QStringLiteral("frmRainfall")).Do([](TForm& f) {
            Press(f, "btTools");
            ChooseMenu(f, "miUpdateDeciles");
            Press(f, "btClose");
        });
        ShowRainfallRecording(rpDeciles, Home, 2000);
        script.Verify();
    }
    QStringList Stored() { return Rows(QStringLiteral("SELECT [Month], MonthLabel, Decile1, Decile5, Decile9 FROM DecileDet ORDER BY [Month]")); }
    int Home = 0;
};

} // namespace

TEST(DecileList, RanksFollowTheYearCountsTenthAndValuesStandAsTheyAre)
{
    struct Case {
        QList<double> totals;
        double d1, d5, d9;
    };
    const Case cases[] = {
        // 10 years, 100 to 1000 (given largest first): ranks 1, 5 and 9.
        {Steps(10, 100), 200, 600, 1000},
        // 19 years: still ranks 1, 5 and 9.
        {Steps(19, 10), 20, 60, 100},
        // 20 years: ranks 2, 10 and 18.
        {Steps(20, 10), 30, 110, 190},
        // Equal totals both count, and totals above 1000 keep their place and value.
        {{1500, 50, 50, 2250.456, 70, 80, 90, 100, 110, 999.99}, 50, 100, 2250.46},
    };
    for (const Case& c : cases) {
        TCDecileList list(YearsWithMonth(1, c.totals), 0);
        list.CalcDeciles();
        const TDecileRow& season = list.Table()[12];
        EXPECT_DOUBLE_EQ(season.Decile1, c.d1) << c.totals.size();
        EXPECT_DOUBLE_EQ(season.Decile5, c.d5) << c.totals.size();
        EXPECT_DOUBLE_EQ(season.Decile9, c.d9) << c.totals.size();
        EXPECT_EQ(season.Period, 12);
    }
}

TEST(DecileList, SummerMonthsComeBeforeTheSeasonAndBadArgumentsAreRefused)
{
    // Ten years: January 10 to 100, April 1 to 10, May 100 each.
    QList<std::array<double, 12>> years;
    for (int i = 1; i <= 10; ++i) {
        std::array<double, 12> y{};
        y[0] = 10.0 * i;
        y[3] = i;
        y[4] = 100;
        years << y;
    }
    TCDecileList april(years, 3);
    april.CalcDeciles();
    EXPECT_DOUBLE_EQ(april.Table()[0].Decile5, 60) << "summer: January to March";
    EXPECT_DOUBLE_EQ(april.Table()[1].Decile5, 6) << "April alone";
    EXPECT_DOUBLE_EQ(april.Table()[2].Decile5, 106) << "April and May";
    EXPECT_TRUE(april.HasPeriod(9));
    EXPECT_FALSE(april.HasPeriod(10)) << "nine season months after three of summer";
    TCDecileList january(years, 0);
    january.CalcDeciles();
    EXPECT_DOUBLE_EQ(january.Table()[0].Decile9, 0) << "no summer months";
    EXPECT_DOUBLE_EQ(january.Table()[1].Decile1, 20);
    EXPECT_THROW(TCDecileList(years, 12), EDecileError);
    try {
        TCDecileList(0, 3);
        ADD_FAILURE() << "a station ID of 0 is refused";
    } catch (const EDecileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Gauge Identifier contains an invalid value"));
    }
}

TEST_F(Deciles, GeneratedForTheSeasonFromTheToolsMenu)
{
    struct Case {
        int start, stop;
        QStringList labels;
        const char* summer;
    };
    const Case cases[] = {
        {4, 10,
         {QStringLiteral("Summer"), QStringLiteral("Apr"), QStringLiteral("Apr-May"), QStringLiteral("Apr-Jun"), QStringLiteral("Apr-Jul"),
          QStringLiteral("Apr-Aug"), QStringLiteral("Apr-Sep"), QStringLiteral("Apr-Oct")},
         "0|Summer|0|0|0"},
        {1, 7, {}, "0|Summer|0|0|0"},
    };
    AprilYears(Steps(10, 100));
    for (const Case& c : cases) {
        SetFormulaeValue(QStringLiteral("gsrstart"), c.start);
        SetFormulaeValue(QStringLiteral("gsrstop"), c.stop);
        TTestScript script;
        Generate(script);
        const QStringList rows = Stored();
        ASSERT_EQ(rows.size(), c.stop - c.start + 2) << c.start;
        EXPECT_EQ(rows.first(), QLatin1String(c.summer));
        QStringList labels;
        for (const QString& r : rows)
            labels << r.section(QLatin1Char('|'), 1, 1);
        if (!c.labels.isEmpty()) {
            EXPECT_EQ(labels, c.labels);
        }
        EXPECT_EQ(rows.last().section(QLatin1Char('|'), 2), QStringLiteral("200|600|1000")) << "the whole season";
    }
    EXPECT_EQ(Count(QStringLiteral("DecileMast")), 1);
}

TEST_F(Deciles, NineYearsOrAFailedRowKeepTheOldDeciles)
{
    AprilYears(Steps(9, 100));
    SetFormulaeValue(QStringLiteral("gsrstart"), 4);
    SetFormulaeValue(QStringLiteral("gsrstop"), 10);
    Exec(QStringLiteral("INSERT INTO DecileDet (ClientID, GaugeID, [Month], MonthLabel, Decile1, Decile5, Decile9) VALUES (1, %1, 0, 'Summer', 1, 2, 3)").arg(Home));
    const QStringList old = Stored();
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("you will require at least 10 years of rainfall data")).Answer(mrOk);
        Generate(script);
    }
    EXPECT_EQ(Stored(), old);
    AddMonthRow(Home, 2020, {0, 0, 0, 50});
    TestSupport::TWriteFault fault;
    fault.Table = QStringLiteral("DecileDet");
    fault.Kind = TWriteKind::Insert;
    fault.Nth = 3;
    InjectFault(fault);
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
        Generate(script);
    }
    EXPECT_EQ(Stored(), old);
    EXPECT_EQ(Count(QStringLiteral("DecileMast")), 0);
}

TEST_F(Deciles, ThePageChartsTheDecilesAgainstTheYearAndStoresValuesTypedOver)
{
    // Eleven years: April 1000 down to 100, and 2010 with April 40 and May 25.4 (rank step 1).
    AprilYears(Steps(10, 100));
    AddMonthRow(Home, 2010, {0, 0, 0, 40, 25.4});
    SetFormulaeValue(QStringLiteral("gsrstart"), 4);
    SetFormulaeValue(QStringLiteral("gsrstop"), 10);
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmRainfall")).Do([](TForm& f) {
        Press(f, "btTools");
        ChooseMenu(f, "miUpdateDeciles");
        auto& screen = dynamic_cast<TfrmRainfall&>(f);
        TChart& chart = screen.chtDeciles->Chart();
        EXPECT_EQ(chart.Title.Text.join(QString()), QStringLiteral("Rainfall Deciles Chart for The Growing Season : Home"));
        ASSERT_EQ(chart.SeriesCount(), 4);
        QStringList titles, labels, points;
        for (int i = 0; i < 4; ++i)
            titles << chart.Series(i)->Title;
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Decile 9"), QStringLiteral("Decile 5"), QStringLiteral("Decile 1"), QStringLiteral("2010")}));
        TChartSeries* year = chart.Series(3);
        ASSERT_EQ(year->Count(), 7) << "April to October, the summer left out";
        for (int p = 0; p < year->Count(); ++p) {
            labels << year->Label(p);
            points << QStringLiteral("%1/%2/%3/%4").arg(chart.Series(0)->YValue(p)).arg(chart.Series(1)->YValue(p)).arg(chart.Series(2)->YValue(p)).arg(year->YValue(p));
        }
        EXPECT_EQ(labels.first(), QStringLiteral("Apr"));
        EXPECT_EQ(labels.last(), QStringLiteral("Apr-Oct"));
        EXPECT_EQ(points.first(), QStringLiteral("900/500/100/40"));
        EXPECT_EQ(points[1], QStringLiteral("900/500/100/65")) << "the year's running total over the season";
        EXPECT_EQ(points.last(), QStringLiteral("900/500/100/65"));
        EXPECT_FALSE(chart.View3D);
        GridDriving::Click(screen.cbDeciles3D);
        EXPECT_TRUE(chart.View3D);

        // Decile 5 of April typed over and the row left: stored, and the chart follows.
        TkxStringGrid* grid = screen.grdDeciles;
        ASSERT_EQ(grid->Cells(0, 2), QStringLiteral("Apr"));
        GridDriving::TypeInStringGrid(grid, 2, 2, QStringLiteral("555.5"), Qt::Key_Down);
        EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("555.5"));
        EXPECT_EQ(grid->Row(), 3);
        EXPECT_DOUBLE_EQ(chart.Series(1)->YValue(0), 556);
        // The period names cannot be typed over.
        GridDriving::TypeInStringGrid(grid, 0, 3, QStringLiteral("May"), Qt::Key_Down);
        EXPECT_EQ(grid->Cells(0, 3), QStringLiteral("Apr-May"));
        // Decile 9 of April-May typed and the screen closed: stored too.
        GridDriving::TypeInStringGrid(grid, 3, 3, QStringLiteral("950"));
        EXPECT_EQ(grid->Cells(3, 3), QStringLiteral("950"));
        Press(f, "btClose");
    });
    ShowRainfallRecording(rpDeciles, Home, 2010);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT MonthLabel, Decile1, Decile5, Decile9 FROM DecileDet WHERE [Month] IN (1, 2, 3) ORDER BY [Month]")),
              (QStringList{QStringLiteral("Apr|100|555.5|900"), QStringLiteral("Apr-May|100|500|950"), QStringLiteral("Apr-Jun|100|500|900")}));
}
