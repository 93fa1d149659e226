// The coordinate grid over a view: which system labels it, where its lines fall and what they read,
// checked against the projection library's grids and datum shift.
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Print/MapFurniture.h"
#include "tests/Map/Coords/ProjReference.h"
#include "tests/Map/View/ViewFixture.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cmath>

namespace {

// MGA zone 55 (GDA 94 on GRS 80, taken as WGS 84 here) from longitude and latitude.
QString Mga55()
{
    return UtmSouth(55, "GRS80");
}

// MGA 94 zone 55 to AMG 84 zone 55: the grid back to GDA 94, the seven-parameter shift of AGD 84
// undone, the grid of the Australian National ellipsoid.
QString Mga55ToAmg55()
{
    return QStringLiteral("+proj=pipeline +step +inv +proj=utm +zone=55 +south +ellps=GRS80 +step +proj=cart +ellps=GRS80 "
                          "+step +inv +proj=helmert +x=-117.736 +y=-51.51 +z=139.061 +rx=-0.292 +ry=-0.443 +rz=-0.277 +s=-0.191 "
                          "+convention=coordinate_frame +step +inv +proj=cart +a=6378160 +rf=298.25 "
                          "+step +proj=utm +zone=55 +south +a=6378160 +rf=298.25");
}

// The number of a grid label ("500250.0E" is 500250).
double LabelValue(const QString& label)
{
    static const QRegularExpression number(QStringLiteral("^(-?\\d+\\.\\d)[EN]$"));
    const QRegularExpressionMatch m = number.match(label);
    return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}

// How far a value lies from the nearest multiple of the step.
double OffWhole(double value, double step)
{
    const double r = std::fmod(std::fabs(value), step);
    return std::min(r, step - r);
}

class GridTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        Metric = gMetric;
        gMetric = true;
    }
    void TearDown() override
    {
        gMetric = Metric;
        Geo.reset();
        ViewFixture::TearDown();
    }
    // A view of 401 x 301 pixels over a map in longitude and latitude; the window chooses the grid.
    TMapView& Geographic(double west, double north, double east, double south)
    {
        auto* world = new TMap(Manager.get());
        world->Description = QStringLiteral("World");
        world->CoordSystem = mcWGS84;
        Geo = std::make_unique<TMapView>();
        Geo->SetManager(Manager.get());
        Geo->resize(401, 301);
        Geo->show();
        QApplication::processEvents();
        Geo->AddMap(world);
        Geo->GridType = gtFullLines;
        EXPECT_TRUE(Geo->SetMapWindow(west, north, east, south));
        return *Geo;
    }

    bool Metric = true;
    std::unique_ptr<TMapView> Geo;
};

} // namespace

// The labels' system: the one the view names, else its projection's MGA or New Zealand grid, else
// longitude and latitude.
TEST_F(GridTest, LabelSystemFollowsTheViewOrItsProjection)
{
    struct TCase {
        const char* What;
        double West, North, East, South;
        TMapCoordSystem Named;
        TMapCoordSystem Labels;
    };
    const TCase cases[] = {
        {"a farm on the MGA grid", 146.99, -35.0, 147.01, -35.015, mcNone, mcMGA94},
        {"a region in plain degrees", 146.0, -35.0, 148.0, -36.0, mcNone, mcWGS84},
        {"a farm in New Zealand", 172.5, -43.5, 172.52, -43.515, mcNone, mcNZMG},
        {"the older grid named", 146.99, -35.0, 147.01, -35.015, mcAMG84, mcAMG84},
        {"degrees named over the MGA grid", 146.99, -35.0, 147.01, -35.015, mcWGS84, mcWGS84},
    };
    for (const TCase& c : cases) {
        TMapView& view = Geographic(c.West, c.North, c.East, c.South);
        view.GridCoordSystem = c.Named;
        EXPECT_EQ(GridLabelSystem(view), c.Labels) << c.What;
        EXPECT_EQ(GridLayout(view).LabelSystem, c.Labels) << c.What;
    }
    // The farm's own grid map, shown as it is, is labelled in its grid.
    EXPECT_EQ(GridLabelSystem(*View), mcMGA94);
}

// Over longitudes and latitudes drawn on the MGA grid the lines fall on whole eastings and
// northings: the central meridian of zone 55 (147 degrees) is the line "500000.0E", and every line's
// pixel lies on the ground its label names.
TEST_F(GridTest, MgaLinesOverLongitudesLieOnTheirEastingsAndNorthings)
{
    TMapView& view = Geographic(146.99, -35.0, 147.01, -35.015);
    const TGridLayout layout = GridLayout(view);
    ASSERT_TRUE(layout.Valid);
    ASSERT_EQ(layout.LabelSystem, mcMGA94);
    const TProjReference mga(Mga55());
    QPoint meridian;
    TLogPoint bottom;
    view.MapDPtoLP(view.ViewPort.left(), view.ViewPort.bottom(), bottom);
    view.MapLPtoDP(147.0, bottom.Y, meridian);
    bool sawMeridian = false;
    const double metresPerPixel = view.Projection->ScaleX;
    ASSERT_GT(metresPerPixel, 0);
    for (const TGridMark& line : layout.EastLines) {
        SCOPED_TRACE(line.Label.toStdString());
        EXPECT_NEAR(OffWhole(line.Grid, layout.X.Major), 0, 1e-6);
        EXPECT_EQ(line.Label, QString::asprintf("%.1fE", line.Grid));
        TLogPoint lp;
        view.MapDPtoLP(line.Pixel, view.ViewPort.bottom(), lp);
        double e = 0, n = 0;
        mga.Forward(lp.X, lp.Y, e, n);
        EXPECT_NEAR(e, line.Grid, metresPerPixel) << "the line's pixel is on its easting";
        if (line.Label == QStringLiteral("500000.0E")) {
            sawMeridian = true;
            EXPECT_NEAR(line.Pixel, meridian.x(), 1) << "the central meridian";
        }
    }
    EXPECT_TRUE(sawMeridian);
    ASSERT_FALSE(layout.NorthLines.empty());
    for (const TGridMark& line : layout.NorthLines) {
        SCOPED_TRACE(line.Label.toStdString());
        EXPECT_EQ(line.Label, QString::asprintf("%.1fN", line.Grid));
        TLogPoint lp;
        view.MapDPtoLP(view.ViewPort.left(), line.Pixel, lp);
        double e = 0, n = 0;
        mga.Forward(lp.X, lp.Y, e, n);
        EXPECT_NEAR(n, line.Grid, metresPerPixel) << "the line's pixel is on its northing";
    }
}

// A region in plain degrees has lines every half degree, written in the view's format; named MGA
// labels give each line the easting of the point under it.
TEST_F(GridTest, DegreeLinesWrittenInTheFormatOrAsTheNamedGrid)
{
    TMapView& view = Geographic(146.0, -35.0, 148.0, -36.0);
    view.GridCoordDisplay = cdDecimalDegrees;
    TGridLayout layout = GridLayout(view);
    ASSERT_TRUE(layout.Valid);
    EXPECT_DOUBLE_EQ(layout.X.Major, 0.5);
    QStringList labels;
    for (const TGridMark& line : layout.EastLines) {
        labels << line.Label;
        QPoint p;
        view.MapLPtoDP(line.Grid, -35.5, p);
        EXPECT_NEAR(line.Pixel, p.x(), 1) << line.Label.toStdString();
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("146.5")) && labels.contains(QStringLiteral("147")) && labels.contains(QStringLiteral("147.5")))
        << labels.join(QLatin1Char(' ')).toStdString();
    QStringList latitudes;
    for (const TGridMark& line : layout.NorthLines)
        latitudes << line.Label;
    EXPECT_TRUE(latitudes.contains(QStringLiteral("-35.5"))) << latitudes.join(QLatin1Char(' ')).toStdString();

    view.GridCoordDisplay = cdDegreesMinutesSeconds;
    layout = GridLayout(view);
    const auto half = std::find_if(layout.EastLines.begin(), layout.EastLines.end(), [](const TGridMark& m) { return m.Grid == 146.5; });
    ASSERT_NE(half, layout.EastLines.end());
    EXPECT_TRUE(half->Label.startsWith(QStringLiteral("146") + QChar(0xB0) + QStringLiteral(" 30'"))) << half->Label.toStdString();

    // The same lines named in MGA read the easting of their bottom point.
    view.GridCoordSystem = mcMGA94;
    layout = GridLayout(view);
    const TProjReference mga(Mga55());
    const auto meridian = std::find_if(layout.EastLines.begin(), layout.EastLines.end(), [](const TGridMark& m) { return m.Grid == 147.0; });
    ASSERT_NE(meridian, layout.EastLines.end());
    double e = 0, n = 0;
    mga.Forward(147.0, layout.South, e, n);
    EXPECT_NEAR(LabelValue(meridian->Label), e, 0.1) << meridian->Label.toStdString();
    EXPECT_EQ(meridian->Label, QStringLiteral("500000.0E"));
}

// Full lines over the farm's MGA grid labelled in AMG 84 fall on whole AMG values: the steps are
// found in the older grid and its first lines brought back, so each line lies some 200 m from the
// whole MGA value and reads a whole AMG one. Crosses keep the MGA grid's own values.
TEST_F(GridTest, OlderAustralianGridLinesFallOnItsWholeValues)
{
    ASSERT_TRUE(View->SetMapWindow(500000, 6100300, 500400, 6100000));
    View->GridType = gtFullLines;
    View->GridCoordSystem = mcAMG84;
    const TProjReference amg(Mga55ToAmg55());
    const TGridLayout layout = GridLayout(*View);
    ASSERT_TRUE(layout.Valid);
    EXPECT_TRUE(layout.Aligned);
    EXPECT_DOUBLE_EQ(layout.X.Major, 50);
    ASSERT_FALSE(layout.EastLines.empty());
    ASSERT_FALSE(layout.NorthLines.empty());
    for (const TGridMark& line : layout.EastLines) {
        SCOPED_TRACE(line.Label.toStdString());
        double e = 0, n = 0;
        amg.Forward(line.Grid, layout.South, e, n);
        EXPECT_LT(OffWhole(e, 50), 0.5) << "a whole AMG easting";
        EXPECT_GT(OffWhole(line.Grid, 50), 1) << "not a whole MGA easting";
        EXPECT_NEAR(LabelValue(line.Label), e, 0.15);
        EXPECT_NEAR(line.Pixel, Pixel(line.Grid - 500000, 0).x(), 1) << "one metre a pixel";
    }
    for (const TGridMark& line : layout.NorthLines) {
        SCOPED_TRACE(line.Label.toStdString());
        double e = 0, n = 0;
        amg.Forward(layout.West, line.Grid, e, n);
        EXPECT_LT(OffWhole(n, 50), 0.5) << "a whole AMG northing";
        EXPECT_NEAR(LabelValue(line.Label), n, 0.15);
        EXPECT_NEAR(line.Pixel, Pixel(0, line.Grid - 6100000).y(), 1);
    }

    View->GridType = gtCrosses;
    const TGridLayout crosses = GridLayout(*View);
    ASSERT_TRUE(crosses.Valid);
    EXPECT_FALSE(crosses.Aligned);
    for (const TGridMark& line : crosses.EastLines) {
        EXPECT_NEAR(OffWhole(line.Grid, 50), 0, 1e-6);
        double e = 0, n = 0;
        amg.Forward(line.Grid, crosses.South, e, n);
        EXPECT_NEAR(LabelValue(line.Label), e, 0.15) << "still labelled in AMG";
    }

    // The drawing puts a black line on the first aligned easting and none on the whole MGA value
    // beside it.
    View->GridType = gtFullLines;
    View->ShowGrid = true;
    const QImage picture = View->DrawToUserBitmap();
    const int x = layout.EastLines.front().Pixel;
    EXPECT_EQ(picture.pixel(x, 150) & 0xFFFFFF, 0u);
    const int whole = Pixel(std::ceil(layout.EastLines.front().Grid / 50) * 50 - 500000, 0).x();
    if (std::abs(whole - x) > 2 && whole < View->ViewPort.right()) {
        EXPECT_NE(picture.pixel(whole, 150) & 0xFFFFFF, 0u);
    }
}

// Feet: the steps fall on whole feet and the labels are written in feet.
TEST_F(GridTest, FeetLabelsOnWholeFeet)
{
    gMetric = false;
    ASSERT_TRUE(View->SetMapWindow(0, 300, 400, 0));
    View->GridType = gtFullLines;
    const TGridLayout layout = GridLayout(*View);
    ASSERT_TRUE(layout.Valid);
    QStringList labels;
    for (const TGridMark& line : layout.EastLines)
        labels << line.Label;
    EXPECT_TRUE(labels.contains(QStringLiteral("500.0E"))) << labels.join(QLatin1Char(' ')).toStdString();
}
