#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Rtl/Rtl.h"
#include "tests/Support/TestSupport.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <gtest/gtest.h>

namespace {

// Charts drawn by the tests are kept here for a person to look at.
QString ReviewFile(const QString& name)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("kx-chart-review"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// Pixels of the image within a small distance of the colour.
int PixelsOf(const QImage& image, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) < 12 && std::abs(c.green() - color.green()) < 12
                && std::abs(c.blue() - color.blue()) < 12)
                ++n;
        }
    return n;
}

QStringList CategoryLabels(QAbstractAxis* axis)
{
    if (auto* c = qobject_cast<QCategoryAxis*>(axis)) {
        QStringList l = c->categoriesLabels();
        for (QString& s : l)
            s.remove(QChar(0x200B));
        return l;
    }
    if (auto* b = qobject_cast<QBarCategoryAxis*>(axis))
        return b->categories();
    return {};
}

QAbstractAxis* AxisAt(QChart& chart, Qt::Alignment where)
{
    for (QAbstractAxis* a : chart.axes())
        if (a->alignment() == where)
            return a;
    return nullptr;
}

void FillCrops(TChartSeries* s)
{
    s->Add(12.5, "Wheat");
    s->Add(7.25, "Barley");
    s->Add(3, "Canola");
}

} // namespace

TEST(Chart, EachSeriesKindIsDrawnFromItsModel)
{
    struct Case {
        const char* file;
        std::function<TChartSeries*(TChart&)> make;
        std::function<void(QChart&, TChartSeries*)> check;
    };
    const QColor blue(0, 0, 255);
    const std::vector<Case> cases = {
        {"bar.png",
         [&](TChart& c) {
             auto* s = c.AddSeries<TBarSeries>("Yield");
             s->SeriesColor = blue;
             FillCrops(s);
             auto* t = c.AddSeries<TBarSeries>("Target");
             t->SeriesColor = QColor(255, 128, 0);
             t->BarBrush.Style = bsDiagCross;
             FillCrops(t);
             return s;
         },
         [](QChart& q, TChartSeries*) {
             auto* bars = qobject_cast<QBarSeries*>(q.series().value(0));
             ASSERT_NE(bars, nullptr);
             ASSERT_EQ(bars->count(), 2);
             EXPECT_EQ(bars->barSets()[0]->at(1), 7.25);
             EXPECT_EQ(bars->barSets()[1]->brush().style(), Qt::DiagCrossPattern);
             EXPECT_EQ(CategoryLabels(AxisAt(q, Qt::AlignBottom)), (QStringList{"Wheat", "Barley", "Canola"}));
         }},
        {"stacked-bar.png",
         [&](TChart& c) {
             auto* s = c.AddSeries<TBarSeries>("Chemicals");
             s->SeriesColor = blue;
             s->MultiBar = mbStacked;
             FillCrops(s);
             auto* t = c.AddSeries<TBarSeries>("Fertiliser");
             t->SeriesColor = QColor(0, 160, 0);
             FillCrops(t);
             return s;
         },
         [](QChart& q, TChartSeries*) {
             auto* bars = qobject_cast<QStackedBarSeries*>(q.series().value(0));
             ASSERT_NE(bars, nullptr);
             EXPECT_EQ(bars->count(), 2);
         }},
        {"horizontal-bar.png",
         [&](TChart& c) {
             auto* s = c.AddSeries<THorizBarSeries>("Area");
             s->SeriesColor = blue;
             FillCrops(s);
             return s;
         },
         [](QChart& q, TChartSeries*) {
             ASSERT_NE(qobject_cast<QHorizontalBarSeries*>(q.series().value(0)), nullptr);
             EXPECT_EQ(CategoryLabels(AxisAt(q, Qt::AlignLeft)), (QStringList{"Wheat", "Barley", "Canola"}));
         }},
        {"line.png",
         [&](TChart& c) {
             auto* s = c.AddSeries<TLineSeries>("Rain");
             s->SeriesColor = blue;
             s->Pointer.Visible = true;
             s->LinePen.Style = psDash;
             s->XValuesDateTime = true;
             c.BottomAxis.DateTimeFormat = "mmm yy";
             for (int m = 1; m <= 6; ++m)
                 s->AddXY(EncodeDate(2024, m, 1), m * m);
             return s;
         },
         [](QChart& q, TChartSeries*) {
             auto* line = qobject_cast<QLineSeries*>(q.series().value(0));
             ASSERT_NE(line, nullptr);
             EXPECT_EQ(line->count(), 6);
             EXPECT_TRUE(line->pointsVisible());
             EXPECT_EQ(line->pen().style(), Qt::DashLine);
             const QStringList labels = CategoryLabels(AxisAt(q, Qt::AlignBottom));
             EXPECT_FALSE(labels.isEmpty());
             for (const QString& l : labels)
                 EXPECT_TRUE(l.endsWith(" 24")) << l.toStdString();
         }},
        {"pie.png",
         [&](TChart& c) {
             auto* s = c.AddSeries<TPieSeries>("Crops");
             FillCrops(s);
             s->Value(0).Color = blue;
             s->RotationAngle = 90;
             s->Value(2).ShowInLegend = false;
             return s;
         },
         [](QChart& q, TChartSeries*) {
             auto* pie = qobject_cast<QPieSeries*>(q.series().value(0));
             ASSERT_NE(pie, nullptr);
             EXPECT_EQ(pie->pieStartAngle(), 90);
             ASSERT_EQ(pie->count(), 3);
             EXPECT_EQ(pie->slices()[0]->label(), "Wheat 54.95 %");
             QGraphicsScene scene; // markers show once the chart is in a scene
             scene.addItem(&q);
             q.resize(600, 400);
             QCoreApplication::processEvents();
             const QList<QLegendMarker*> markers = q.legend()->markers(pie);
             ASSERT_EQ(markers.size(), 3);
             EXPECT_EQ(markers[0]->label(), "Wheat");
             EXPECT_TRUE(markers[0]->isVisible());
             EXPECT_FALSE(markers[2]->isVisible());
             scene.removeItem(&q);
         }},
        {"area.png",
         [&](TChart& c) {
             auto* s = c.AddSeries<TAreaSeries>("Feed supply");
             s->SeriesColor = blue;
             for (int i = 0; i < 8; ++i)
                 s->Add(10 + 5 * std::sin(i), FormatSettings.ShortMonthNames[i]);
             auto* t = c.AddSeries<TAreaSeries>("Feed demand");
             t->MultiArea = maStacked;
             t->SeriesColor = QColor(0, 160, 0);
             for (int i = 0; i < 8; ++i)
                 t->Add(4, FormatSettings.ShortMonthNames[i]);
             return s;
         },
         [](QChart& q, TChartSeries*) {
             auto* area = qobject_cast<QAreaSeries*>(q.series().value(1));
             ASSERT_NE(area, nullptr);
             ASSERT_NE(area->lowerSeries(), nullptr); // stacked on the first
             EXPECT_NEAR(area->upperSeries()->at(0).y(), 14, 1e-9);
             EXPECT_EQ(CategoryLabels(AxisAt(q, Qt::AlignBottom)).value(2), "Mar");
         }},
    };
    for (const Case& c : cases) {
        TChart chart;
        chart.Title.Text = {QString("Test chart: ") + c.file, "Second line"};
        chart.Gradient.Visible = true;
        chart.Legend.Alignment = laTop;
        chart.LeftAxis.Title = "Tonnes";
        TChartSeries* s = c.make(chart);
        std::unique_ptr<QChart> q = chart.BuildQChart();
        EXPECT_TRUE(q->title().contains("<br>Second line")) << c.file;
        EXPECT_EQ(q->legend()->alignment(), Qt::AlignTop) << c.file;
        EXPECT_NE(q->backgroundBrush().gradient(), nullptr) << c.file;
        c.check(*q, s);

        const QImage image = chart.ToImage(QSize(770, 500));
        EXPECT_TRUE(image.save(ReviewFile(c.file)));
        EXPECT_GT(PixelsOf(image, blue), 300) << c.file << ": the series colour is not drawn";
    }
}

TEST(Chart, MarkTextsFollowTheStyleAndTheHook)
{
    TChart chart;
    auto* pie = chart.AddSeries<TPieSeries>("Pie");
    FillCrops(pie);
    EXPECT_EQ(pie->Total(), 22.75);
    pie->Marks.Style = smsValue;
    EXPECT_EQ(pie->MarkText(1), "7.25");
    pie->Marks.Style = smsPercent;
    EXPECT_EQ(pie->MarkText(2), "13.19 %");
    pie->Marks.Style = smsLabelPercent;
    // The graph windows put their own percentage after the label.
    pie->OnGetMarkText = [](TChartSeries& s, int i, QString& text) {
        const int at = text.indexOf('%');
        if (at < 0)
            return;
        text = text.left(text.lastIndexOf(' ', at - 2) + 1) + FormatFloat("#.##%", s.YValue(i) / s.Total() * 100);
    };
    EXPECT_EQ(pie->MarkText(0), "Wheat 54.95%");
    std::unique_ptr<QChart> q = chart.BuildQChart();
    EXPECT_EQ(qobject_cast<QPieSeries*>(q->series()[0])->slices()[0]->label(), "Wheat 54.95%");

    auto* empty = chart.AddSeries<TPieSeries>("Zero");
    empty->Add(0, "Nothing");
    empty->Marks.Style = smsPercent;
    EXPECT_EQ(empty->MarkText(0), "0 %");
    EXPECT_THROW(empty->Value(3), EListError);
}

TEST(Chart, AxesTakeManualRangesTitlesAnglesAndFormats)
{
    TChart chart;
    auto* s = chart.AddSeries<TLineSeries>("Weight");
    for (int i = 0; i < 5; ++i)
        s->AddXY(i, 1000 + i * 250.5);
    auto* r = chart.AddSeries<TLineSeries>("Score");
    r->VertAxis = aRightAxis;
    r->AddXY(0, 1);
    r->AddXY(4, 3);
    chart.LeftAxis.SetMinMax(0, 3000);
    chart.LeftAxis.Increment = 1000;
    chart.LeftAxis.AxisValuesFormat = "#,##0 kg";
    chart.BottomAxis.LabelsAngle = 90;
    chart.BottomAxis.Title = "Day";
    chart.RightAxis.Title = "Condition";
    std::unique_ptr<QChart> q = chart.BuildQChart();
    auto* left = qobject_cast<QCategoryAxis*>(AxisAt(*q, Qt::AlignLeft));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->min(), 0);
    EXPECT_EQ(left->max(), 3000);
    EXPECT_EQ(CategoryLabels(left), (QStringList{"0 kg", "1,000 kg", "2,000 kg", "3,000 kg"}));
    QAbstractAxis* bottom = AxisAt(*q, Qt::AlignBottom);
    EXPECT_EQ(bottom->labelsAngle(), -90);
    EXPECT_EQ(bottom->titleText(), "Day");
    QAbstractAxis* right = AxisAt(*q, Qt::AlignRight);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->titleText(), "Condition");
    EXPECT_EQ(q->series()[1]->attachedAxes().contains(right), true);
}

TEST(Chart, HooksDrawAndExportsWritePngAndPdf)
{
    TChart chart;
    chart.Title.Text = {"Rainfall deciles"};
    auto* s = chart.AddSeries<TBarSeries>("Rain");
    FillCrops(s);
    s->Marks.Visible = true;
    s->Marks.Style = smsValue;
    int before = 0;
    QRectF drawnIn;
    chart.OnBeforeDrawSeries = [&](TChart&) { ++before; };
    chart.OnAfterDraw = [&](TChart&, QPainter& p, const QRectF& rect) {
        drawnIn = rect;
        p.fillRect(QRectF(rect.right() - 30, rect.bottom() - 12, 25, 7), QColor(255, 0, 255));
    };
    const QImage image = chart.ToImage(QSize(600, 400));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(drawnIn, QRectF(0, 0, 600, 400));
    EXPECT_EQ(image.pixelColor(580, 391), QColor(255, 0, 255));
    // The marks stand above the bars on a pale box.
    EXPECT_GT(PixelsOf(image, QColor(255, 255, 225)), 200);

    TestSupport::TempFolder dir;
    EXPECT_TRUE(chart.SaveToPng(dir.File("chart.png")));
    EXPECT_EQ(QImage(dir.File("chart.png")).size(), QSize(770, 500));
    ASSERT_TRUE(chart.SaveToPdf(dir.File("chart.pdf")));
    EXPECT_EQ(before, 3);
    QProcess p;
    p.start("pdftotext", {dir.File("chart.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Rainfall deciles")) << text.toStdString();
    EXPECT_TRUE(text.contains("Barley")) << text.toStdString();

    // Printing: one landscape page within the print margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.File("printed.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    chart.PrintMargins = QMarginsF(3, 5, 3, 5);
    chart.PrintResolution = -10;
    chart.Print(printer);
    QProcess info;
    info.start("pdfinfo", {dir.File("printed.pdf")});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString pages = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(pages.contains(QRegularExpression("Pages: +1\\n"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QRegularExpression("Page size: +842 x 595"))) << pages.toStdString();
}

// A print that cannot start (its file cannot be made) is told to the caller and draws nothing: no
// drawing on a painter that did not start, and no hooks run.
TEST(Chart, APrintThatCannotStartIsToldAndDrawsNothing)
{
    TChart chart;
    chart.Title.Text = QStringList{QStringLiteral("Nowhere")};
    chart.AddSeries<TBarSeries>()->Add(3, QStringLiteral("A"));
    int drawn = 0;
    chart.OnBeforeDrawSeries = [&](TChart&) { ++drawn; };
    chart.OnAfterDraw = [&](TChart&, QPainter& p, const QRectF&) {
        p.save();
        p.restore();
    };
    static QStringList complaints;
    complaints.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QLatin1String("Painter not active")) || m.contains(QLatin1String("Unbalanced save/restore")))
            complaints << m;
    });
    TestSupport::TempFolder dir;
    const QString missing = dir.File("no such folder/chart.pdf");
    EXPECT_FALSE(chart.SaveToPdf(missing));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(missing);
    EXPECT_FALSE(chart.Print(printer));
    qInstallMessageHandler(previous);
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join('\n').toStdString();

    ASSERT_TRUE(chart.SaveToPdf(dir.File("chart.pdf")));
    EXPECT_EQ(drawn, 1);
}

// The pest counts and sprays graph: bars of spray rates at their dates on the left axis, pest counts
// as a line of dated points on the right axis, both along one date axis; and the supply graph's
// bars stacked at the same dates.
TEST(Chart, BarsAtDatesStandBesideDatedLines)
{
    TChart chart;
    chart.Title.Text = {"Pest Counts and Insecticide Applications Graph : 2024"};
    chart.BottomAxis.DateTimeFormat = "d/MM/yy";
    chart.BottomAxis.LabelsAngle = 270;
    chart.LeftAxis.Title = "Spray Rate";
    chart.RightAxis.Title = "Pest Population";
    auto* spray = chart.AddSeries<TBarSeries>("Insecticide");
    spray->XValuesDateTime = true;
    spray->BarWidthPercent = 25;
    spray->BarStyle = bsRectGradient;
    spray->SeriesColor = QColor(0, 0, 255);
    spray->AddXY(EncodeDate(2024, 3, 1), 1.5);
    spray->AddXY(EncodeDate(2024, 3, 21), 2.0);
    auto* pests = chart.AddSeries<TLineSeries>("Aphids");
    pests->VertAxis = aRightAxis;
    pests->XValuesDateTime = true;
    pests->Pointer.Visible = true;
    for (int i = 0; i < 8; ++i)
        pests->AddXY(EncodeDate(2024, 2, 20) + i * 7, 20 + i * 5);
    std::unique_ptr<QChart> q = chart.BuildQChart();
    std::vector<QAreaSeries*> bars;
    QLineSeries* line = nullptr;
    for (QAbstractSeries* s : q->series()) {
        if (auto* a = qobject_cast<QAreaSeries*>(s))
            bars.push_back(a);
        else
            line = qobject_cast<QLineSeries*>(s);
    }
    ASSERT_EQ(bars.size(), 2u);
    ASSERT_NE(line, nullptr);
    // Each bar is a quarter of the 20 days between the sprays wide, centred on its date.
    const double first = EncodeDate(2024, 3, 1);
    EXPECT_NEAR(bars[0]->upperSeries()->at(0).x(), first - 2.5, 1e-9);
    EXPECT_NEAR(bars[0]->upperSeries()->at(1).x(), first + 2.5, 1e-9);
    EXPECT_EQ(bars[0]->upperSeries()->at(0).y(), 1.5);
    EXPECT_EQ(bars[0]->lowerSeries()->at(0).y(), 0);
    QAbstractAxis* bottom = AxisAt(*q, Qt::AlignBottom);
    QAbstractAxis* right = AxisAt(*q, Qt::AlignRight);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(right, nullptr);
    for (const QString& l : CategoryLabels(bottom))
        EXPECT_TRUE(l.endsWith("/24")) << l.toStdString();
    EXPECT_TRUE(line->attachedAxes().contains(bottom));
    EXPECT_TRUE(line->attachedAxes().contains(right));
    EXPECT_TRUE(bars[1]->attachedAxes().contains(bottom));
    EXPECT_EQ(right->titleText(), "Pest Population");
    // One legend entry for the bars, one for the line.
    QGraphicsScene scene;
    scene.addItem(q.get());
    q->resize(770, 500);
    QCoreApplication::processEvents();
    int shown = 0;
    for (QLegendMarker* m : q->legend()->markers())
        shown += m->isVisible();
    EXPECT_EQ(shown, 2);
    scene.removeItem(q.get());
    const QImage image = chart.ToImage(QSize(770, 500));
    EXPECT_TRUE(image.save(ReviewFile("bars-at-dates.png")));
    EXPECT_GT(PixelsOf(image, QColor(0, 0, 255)), 100);

    // Stacked bars at dates: each stands on the one before it at the same date.
    TChart supply;
    auto* growth = supply.AddSeries<TBarSeries>("Growth");
    growth->MultiBar = mbStacked;
    auto* feed = supply.AddSeries<TBarSeries>("Feed");
    for (int m = 0; m < 3; ++m) {
        growth->AddXY(EncodeDate(2024, 7 + m, 1), 10 + m);
        feed->AddXY(EncodeDate(2024, 7 + m, 1), 4);
    }
    std::unique_ptr<QChart> sq = supply.BuildQChart();
    std::vector<QAreaSeries*> stacked;
    for (QAbstractSeries* s : sq->series())
        if (auto* a = qobject_cast<QAreaSeries*>(s))
            stacked.push_back(a);
    ASSERT_EQ(stacked.size(), 6u);
    EXPECT_EQ(stacked[4]->lowerSeries()->at(0).y(), 11); // August's feed stands on August's growth
    EXPECT_EQ(stacked[4]->upperSeries()->at(0).y(), 15);
    auto* left = qobject_cast<QCategoryAxis*>(AxisAt(*sq, Qt::AlignLeft));
    ASSERT_NE(left, nullptr);
    EXPECT_GE(left->max(), 16);
}

// A value axis covers every series on it: the annual totals graph's average line stands above its
// stacked bars; bars may stand on the right axis.
TEST(Chart, AxisRangesCoverBarsAndLinesTogether)
{
    TChart chart;
    auto* gsr = chart.AddSeries<TBarSeries>("Growing Season Rain");
    gsr->MultiBar = mbStacked;
    auto* rest = chart.AddSeries<TBarSeries>("Non Growing Season Rain");
    auto* average = chart.AddSeries<TLineSeries>("Annual Average (512)");
    for (int y = 2000; y < 2004; ++y) {
        gsr->Add(300, QString::number(y));
        rest->Add(100, QString::number(y));
        average->Add(512, QString::number(y));
    }
    gsr->BarWidthPercent = 50;
    std::unique_ptr<QChart> q = chart.BuildQChart();
    auto* left = qobject_cast<QCategoryAxis*>(AxisAt(*q, Qt::AlignLeft));
    ASSERT_NE(left, nullptr);
    EXPECT_GE(left->max(), 512);
    EXPECT_EQ(left->min(), 0);
    auto* bars = qobject_cast<QStackedBarSeries*>(q->series().value(0));
    ASSERT_NE(bars, nullptr);
    EXPECT_DOUBLE_EQ(bars->barWidth(), 0.5);
    EXPECT_EQ(CategoryLabels(AxisAt(*q, Qt::AlignBottom)), (QStringList{"2000", "2001", "2002", "2003"}));

    TChart utilisation;
    auto* cover = utilisation.AddSeries<TBarSeries>("Cover");
    auto* used = utilisation.AddSeries<TBarSeries>("% Utilisation");
    used->VertAxis = aRightAxis;
    for (int i = 0; i < 3; ++i) {
        cover->Add(2000 + i * 500, QString("P%1").arg(i));
        used->Add(40 + i * 10, QString("P%1").arg(i));
    }
    std::unique_ptr<QChart> u = utilisation.BuildQChart();
    auto* uleft = qobject_cast<QCategoryAxis*>(AxisAt(*u, Qt::AlignLeft));
    auto* uright = qobject_cast<QCategoryAxis*>(AxisAt(*u, Qt::AlignRight));
    ASSERT_NE(uleft, nullptr);
    ASSERT_NE(uright, nullptr);
    EXPECT_GE(uleft->max(), 3000);
    EXPECT_LT(uright->max(), 100);
    EXPECT_TRUE(u->series().value(1)->attachedAxes().contains(uright));
}

// Empty points keep their place and label: a comparison bar of 0 is an empty point labelled with its
// paddock, and a growth stage without a reading leaves a gap in the line.
TEST(Chart, EmptyPointsLeaveGapsAndKeepTheirLabels)
{
    TChart chart;
    auto* readings = chart.AddSeries<TLineSeries>("Nitrogen");
    readings->Marks.Visible = true;
    readings->Marks.Style = smsValue;
    readings->Add(3, "Budburst");
    readings->Add(4, "Flowering");
    readings->AddNull("Veraison");
    readings->Add(6, "Harvest");
    EXPECT_TRUE(readings->IsNull(2));
    EXPECT_EQ(readings->Total(), 13);
    EXPECT_EQ(readings->MaxY(), 6);
    EXPECT_EQ(readings->MarkText(2), "");
    std::unique_ptr<QChart> q = chart.BuildQChart();
    ASSERT_EQ(q->series().size(), 2);
    EXPECT_EQ(qobject_cast<QLineSeries*>(q->series()[0])->count(), 2);
    EXPECT_EQ(qobject_cast<QLineSeries*>(q->series()[1])->count(), 1);
    EXPECT_EQ(CategoryLabels(AxisAt(*q, Qt::AlignBottom)), (QStringList{"Budburst", "Flowering", "Veraison", "Harvest"}));

    TChart bars;
    auto* avg = bars.AddSeries<TBarSeries>("Nitrogen");
    avg->Add(3, "Top");
    avg->AddNull("Creek");
    avg->Add(5, "Flat");
    std::unique_ptr<QChart> b = bars.BuildQChart();
    auto* set = qobject_cast<QBarSeries*>(b->series().value(0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->barSets()[0]->at(1), 0);
    EXPECT_EQ(CategoryLabels(AxisAt(*b, Qt::AlignBottom)), (QStringList{"Top", "Creek", "Flat"}));

    TChart pie;
    auto* p = pie.AddSeries<TPieSeries>("Areas");
    p->Add(10, "Wheat");
    p->AddNull("Barley");
    p->Add(30, "Canola");
    EXPECT_EQ(p->MarkText(2), "Canola 75 %");
    std::unique_ptr<QChart> pq = pie.BuildQChart();
    EXPECT_EQ(qobject_cast<QPieSeries*>(pq->series().value(0))->count(), 2);
}

// The monthly pattern: sixty points of which only some are labelled, on a bottom axis fixed from 0
// to 60.
TEST(Chart, LabelledPointsOnAFixedBottomAxis)
{
    TChart chart;
    auto* totals = chart.AddSeries<TAreaSeries>("Monthly Totals");
    for (int i = 0; i < 60; ++i)
        totals->Add(20 + i % 12, i % 12 == 0 ? "J" : i % 12 == 11 ? "D" : i % 12 == 5 ? QString("%1").arg(i / 12, 2, 10, QChar('0')) : "");
    chart.BottomAxis.SetMinMax(0, 60);
    std::unique_ptr<QChart> q = chart.BuildQChart();
    auto* bottom = qobject_cast<QCategoryAxis*>(AxisAt(*q, Qt::AlignBottom));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->min(), 0);
    EXPECT_EQ(bottom->max(), 60);
    const QStringList labels = CategoryLabels(bottom);
    ASSERT_EQ(labels.size(), 60);
    EXPECT_EQ(labels[0], "J");
    EXPECT_EQ(labels[1], "");
    EXPECT_EQ(labels[5], "00");
    EXPECT_EQ(labels[11], "D");
    EXPECT_EQ(labels[17], "01");
}

// Legends: the paddock-season pie lists its slices with their values on the right; a legend by
// series gives the pie one entry; a legend by values lists the bars of a single bar series.
TEST(Chart, LegendStylesListSlicesSeriesOrValues)
{
    auto markerLabels = [](TChart& chart) {
        std::unique_ptr<QChart> q = chart.BuildQChart();
        QGraphicsScene scene;
        scene.addItem(q.get());
        q->resize(600, 400);
        QCoreApplication::processEvents();
        QStringList labels;
        for (QLegendMarker* m : q->legend()->markers())
            if (m->isVisible())
                labels << m->label();
        scene.removeItem(q.get());
        return labels;
    };
    TChart chart;
    auto* pie = chart.AddSeries<TPieSeries>("Series1");
    pie->Title = "Income";
    pie->Marks.ValueFormat = "#,##0";
    pie->Add(1250, "Fertilisers");
    pie->Add(310.4, "Chemicals");
    chart.Legend.TextStyle = ltsRightValue;
    EXPECT_EQ(markerLabels(chart), (QStringList{"Fertilisers 1,250", "Chemicals 310"}));
    chart.Legend.TextStyle = ltsLeftPercent;
    EXPECT_EQ(markerLabels(chart), (QStringList{"80.11 % Fertilisers", "19.89 % Chemicals"}));
    chart.Legend.LegendStyle = lsSeries;
    EXPECT_EQ(markerLabels(chart), (QStringList{"Income"}));

    TChart bars;
    auto* b = bars.AddSeries<TBarSeries>("Series1");
    FillCrops(b);
    EXPECT_EQ(markerLabels(bars), (QStringList{"Series1"}));
    bars.Legend.LegendStyle = lsValues;
    EXPECT_EQ(markerLabels(bars), (QStringList{"Wheat", "Barley", "Canola"}));
}

// The water management chart labels its dates by the day over a whole season: the labels thin out
// to every few days instead of running into each other; fonts take Delphi heights.
TEST(Chart, DailyIncrementsOverASeasonThinTheirLabels)
{
    TChart chart;
    auto* tension = chart.AddSeries<TLineSeries>("Tension at Depth 1");
    tension->XValuesDateTime = true;
    const double start = EncodeDate(2023, 9, 1);
    for (int d = 0; d < 240; d += 3)
        tension->AddXY(start + d, 20 + d % 30);
    chart.BottomAxis.DateTimeFormat = "d mmm";
    chart.BottomAxis.Increment = 1;
    chart.BottomAxis.LabelsAngle = 90;
    chart.BottomAxis.LabelsFont.SetHeight(-9);
    EXPECT_DOUBLE_EQ(chart.BottomAxis.LabelsFont.Size, 6.75);
    std::unique_ptr<QChart> q = chart.BuildQChart();
    const QStringList labels = CategoryLabels(AxisAt(*q, Qt::AlignBottom));
    EXPECT_GE(labels.size(), 40);
    EXPECT_LE(labels.size(), 61);
    EXPECT_EQ(labels.value(0), "1 Sep");
    EXPECT_EQ(labels.value(1), "5 Sep"); // every fourth day over 237 days
}

// A pie's slice labels stand outside it: at a window's size the pie is drawn small enough that its
// longest label is drawn whole inside the picture (the chart would otherwise cut it short), while a pie
// with a short label keeps its size.
TEST(Chart, PieLabelsStayWholeInsideThePicture)
{
    // The columns the labelled slice's text covers, its measured width, and the pie's blue area (the
    // other slices show their values on the left).
    const auto drawn = [](const QString& label) {
        TChart chart;
        chart.Legend.Visible = false;
        auto* pie = chart.AddSeries<TPieSeries>("Costs");
        pie->Marks.Style = smsLabel;
        pie->Marks.Font.Color = QColor(255, 0, 0);
        pie->Add(40, label, QColor(0, 0, 255));
        pie->Add(35, QStringLiteral("Seed"), QColor(0, 0, 255));
        pie->Add(25, QStringLiteral("Oil"), QColor(0, 0, 255));
        const QImage image = chart.ToImage(QSize(480, 320));
        int first = image.width(), last = -1, blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The labelled slice is the first, drawn on the right: its label lies right of the middle.
                if (x > image.width() / 2 && c.red() > 160 && c.green() < 90 && c.blue() < 90) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
                if (c == QColor(0, 0, 255))
                    ++blue;
            }
        const double width = QFontMetricsF(pie->Marks.Font.ToQFont()).horizontalAdvance(label);
        return std::tuple{first, last, width, blue};
    };
    const auto [shortFirst, shortLast, shortWidth, shortPie] = drawn("Wheat");
    const auto [longFirst, longLast, longWidth, longPie] = drawn("Fertiliser applications and spreading");
    ASSERT_GE(longLast, 0) << "the label is drawn";
    EXPECT_GE(longLast - longFirst + 1, longWidth * 0.9) << "the whole label, not a shortened one";
    EXPECT_GT(longFirst, 0);
    EXPECT_LT(longLast, 479);
    EXPECT_GE(shortLast - shortFirst + 1, shortWidth * 0.9);
    EXPECT_LT(longPie, shortPie) << "the pie of the long label is drawn smaller";
}

// A pie beside a legend on its right, as the paddock-season graph draws its costs: at a window's size
// every slice label and legend entry is drawn whole, none cut short with "..."; in a chart too narrow
// for the labels beside the pie the labels keep their percentages (the legend names the slices), and
// still nothing is cut short.
TEST(Chart, PieLabelsAndLegendBesideItAreDrawnWhole)
{
    TChart chart;
    chart.Legend.Alignment = laRight;
    chart.Legend.TextStyle = ltsRightValue;
    auto* pie = chart.AddSeries<TPieSeries>("Series1");
    pie->Marks.Visible = true;
    pie->Marks.Style = smsLabelPercent;
    pie->Marks.PercentFormat = "##0.# %";
    pie->Marks.ValueFormat = "$#,##0.00";
    pie->Add(3840, "Seeding and Planting");
    pie->Add(4224, "Fertiliser Applications");
    pie->Add(2610, "Chemical Applications");
    struct Case {
        int width;
        const char* slice;
    };
    for (const Case c : {Case{770, "Seeding and Planting 36 %"}, Case{1000, "Seeding and Planting 36 %"}, Case{520, "36 %"}}) {
        SCOPED_TRACE(c.width);
        const QStringList texts = chart.DrawnTexts(QSize(c.width, 500));
        for (const QString& t : texts)
            EXPECT_FALSE(t.contains(QLatin1String("..."))) << t.toStdString();
        EXPECT_TRUE(texts.contains(QString::fromLatin1(c.slice))) << texts.join(QLatin1String(" | ")).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Seeding and Planting $3,840.00"))) << texts.join(QLatin1String(" | ")).toStdString();
    }
}

// Labels closer to the one before them than their separation allows are left out, the more the
// narrower the chart; with a separation of 0 every label stays. Minor ticks stand evenly between each
// two labels, and are drawn. The first label stands on a round value unless told to stand at the
// minimum itself.
TEST(Chart, LabelSeparationMinorTicksAndTheFirstLabel)
{
    const double start = EncodeDate(2025, 6, 29);
    const auto weekly = [start](TChart& chart) {
        auto* cover = chart.AddSeries<TLineSeries>("Feed on Offer");
        cover->XValuesDateTime = true;
        for (int w = 0; w < 52; ++w)
            cover->AddXY(start + 7 * w, 500 + w * 10);
        chart.BottomAxis.DateTimeFormat = "d mmm yyyy";
        chart.BottomAxis.Increment = 7;
    };
    {
        TChart chart;
        weekly(chart);
        struct Case {
            int separation;
            int width;
            bool all;
        };
        for (const Case c : {Case{10, 600, false}, Case{0, 600, true}, Case{10, 6000, true}}) {
            chart.BottomAxis.LabelsSeparation = c.separation;
            const QStringList labels = chart.DrawnAxis(apBottom, QSize(c.width, 400)).Labels;
            EXPECT_EQ(labels.value(0), "29 Jun 2025") << c.separation << " at " << c.width;
            if (c.all)
                EXPECT_EQ(labels.size(), 52) << c.separation << " at " << c.width;
            else
                EXPECT_TRUE(labels.size() > 3 && labels.size() < 20) << labels.size() << " labels of 52 at " << c.width;
        }
    }
    {
        // Minor ticks: three between each two labels by default, evenly; none when told so.
        TChart chart;
        weekly(chart);
        chart.BottomAxis.LabelsSeparation = 0;
        const TDrawnAxis drawn = chart.DrawnAxis(apBottom, QSize(800, 400));
        ASSERT_EQ(drawn.MinorTicks.size(), size_t(51 * 3));
        EXPECT_NEAR(drawn.MinorTicks[0], start + 1.75, 1e-9);
        EXPECT_NEAR(drawn.MinorTicks[2], start + 5.25, 1e-9);
        const QImage with = chart.ToImage(QSize(800, 400));
        chart.BottomAxis.MinorTickCount = 0;
        EXPECT_TRUE(chart.DrawnAxis(apBottom, QSize(800, 400)).MinorTicks.empty());
        const QImage without = chart.ToImage(QSize(800, 400));
        int differ = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                differ += with.pixel(x, y) != without.pixel(x, y);
        EXPECT_GT(differ, 51 * 3) << "every minor tick is drawn";
    }
    {
        // The first label: round, or at the minimum itself; numbers and dates a month apart.
        TChart numbers;
        auto* line = numbers.AddSeries<TLineSeries>("Yield");
        for (int x = 3; x <= 47; x += 4)
            line->AddXY(x, x * 2);
        numbers.BottomAxis.SetMinMax(3, 47);
        numbers.BottomAxis.Increment = 10;
        numbers.BottomAxis.LabelsSeparation = 0;
        EXPECT_EQ(numbers.DrawnAxis(apBottom, QSize(600, 400)).Labels, QStringList({"10", "20", "30", "40"}));
        numbers.BottomAxis.RoundFirstLabel = false;
        EXPECT_EQ(numbers.DrawnAxis(apBottom, QSize(600, 400)).Labels, QStringList({"3", "13", "23", "33", "43"}));

        TChart months;
        auto* supply = months.AddSeries<TLineSeries>("Growth");
        supply->XValuesDateTime = true;
        for (int m = 0; m < 3; ++m)
            supply->AddXY(start + 30 * m, 18);
        months.BottomAxis.DateTimeFormat = "d mmm";
        months.BottomAxis.Increment = 30;
        months.BottomAxis.LabelsSeparation = 0;
        EXPECT_EQ(months.DrawnAxis(apBottom, QSize(600, 400)).Labels.mid(0, 2), QStringList({"1 Jul", "1 Aug"}));
        months.BottomAxis.RoundFirstLabel = false;
        EXPECT_EQ(months.DrawnAxis(apBottom, QSize(600, 400)).Labels.mid(0, 2), QStringList({"29 Jun", "29 Jul"}));
    }
}
