#include "tests/Map/View/ViewFixture.h"

#include <cmath>

using ViewWindowTest = ViewFixture;

namespace {

struct TWindowCase {
    const char* Name;
    TMapCoordSystem System;
    std::function<void(TMapView&)> Act;
    double West, North, East, South;
};

} // namespace

// The window a view ends with after setting, moving and zooming, on a viewport of 400 x 300 pixels
// (the fit to the viewport's proportions changes nothing on these windows).
TEST_F(ViewWindowTest, WindowSetMovedAndZoomed)
{
    const std::vector<TWindowCase> cases = {
        {"edges in any order", mcMGA94, [](TMapView& v) { v.SetMapWindow(10, 5, 0, 12.5); }, 0, 12.5, 10, 5},
        // West 0, east 10, south 5, north 20, then widened to the viewport's proportions.
        {"edges in any order, fitted", mcMGA94, [](TMapView& v) { v.SetMapWindow(10, 5, 0, 20); }, -5, 20, 15, 5},
        // North of 30 degrees south and too wide for a grid: plain degrees, so nothing but the move.
        {"across 180 degrees moved west", mcWGS84, [](TMapView& v) { v.SetMapWindow(179.0, 11.5, 181.0, 10.0); }, 177.9, 11.5, 179.9, 10.0},
        {"zoom in by 10 percent", mcMGA94, [](TMapView& v) { v.Zoom(-10); }, 40, 270, 360, 30},
        {"zoom out by 20 percent", mcMGA94, [](TMapView& v) { v.Zoom(20); }, -80, 360, 480, -60},
        {"zoom in then out is not the window before", mcMGA94, [](TMapView& v) { v.ZoomIn(); v.ZoomOut(); }, -24, 318, 424, -18},
        {"centred on a point", mcMGA94, [](TMapView& v) { v.SetMapWindowCentre(1000, 2000); }, 800, 2150, 1200, 1850},
    };
    for (const TWindowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Farm->CoordSystem = c.System;
        TMapView view;
        view.SetManager(Manager.get());
        view.SetMapViewPort(0, 0, 400, 300);
        view.AddMap(Farm);
        view.SetMapWindow(0, 300, 400, 0);
        c.Act(view);
        EXPECT_NEAR(view.Window.West, c.West, 1e-6);
        EXPECT_NEAR(view.Window.North, c.North, 1e-6);
        EXPECT_NEAR(view.Window.East, c.East, 1e-6);
        EXPECT_NEAR(view.Window.South, c.South, 1e-6);
    }
}

// The widths the zoom steps give: 80 % and 140 % of the window before.
TEST_F(ViewWindowTest, ZoomStepsScaleTheWindow)
{
    for (const auto& [percent, factor] : {std::pair{-10.0, 0.8}, std::pair{20.0, 1.4}, std::pair{-25.0, 0.5}}) {
        ASSERT_TRUE(View->SetMapWindow(0, 300, 400, 0));
        View->Zoom(percent);
        EXPECT_NEAR(View->Window.East - View->Window.West, 400 * factor, 1e-6) << percent;
        EXPECT_NEAR(View->Window.North - View->Window.South, 300 * factor, 1e-6) << percent;
    }
}

// A view with no map has no coordinate system: the window stays empty; the conversions of a point
// beyond the drawing calls' 16-bit range and of a pixel outside the drawing rectangle are refused.
TEST_F(ViewWindowTest, NoMapNoWindowAndOutOfRangeRefused)
{
    TMapView empty;
    empty.SetManager(Manager.get());
    EXPECT_FALSE(empty.SetMapWindow(0, 10, 10, 0));
    EXPECT_EQ(empty.Window.West, 0);
    EXPECT_EQ(empty.Window.East, 0);

    QPoint p;
    EXPECT_TRUE(View->MapLPtoDPBool(200, 150, p));
    EXPECT_EQ(p, QPoint(200, 150));
    EXPECT_FALSE(View->MapLPtoDPBool(40000, 150, p));
    EXPECT_EQ(p.x(), 40000);
    EXPECT_TRUE(View->MapLPtoDPBool(32767, 150, p));

    TLogPoint lp = LogPoint(-1, -1);
    EXPECT_FALSE(View->InMapRect(400, 10, lp)) << "the right edge is outside";
    EXPECT_EQ(lp.X, -1) << "the point is left as it was";
    EXPECT_TRUE(View->InMapRect(399, 10, lp));
    EXPECT_NEAR(lp.X, 399, 1e-9);
    EXPECT_NEAR(lp.Y, 290, 1e-9);
    EXPECT_NEAR(View->GetUnitsPerPixelX(), 1.0, 1e-9);
}

// A restricted map keeps the window inside its rectangle, the mouse outside it gives no point, and
// its scroll bars stand for where the window's centre lies.
TEST_F(ViewWindowTest, RestrictionClampsWindowAndScrollBars)
{
    View->SetRestrictedMapRect(MapRect(0, 300, 800, 0));
    View->SetRestrictedView(true);
    EXPECT_TRUE(View->GetRestrictedView());
    View->SetMapWindow(-100, 300, 300, 75);
    EXPECT_NEAR(View->Window.West, 0, 1e-9);
    EXPECT_NEAR(View->Window.East, 300, 1e-9);
    EXPECT_TRUE(View->HorzScrollBar->isVisible());
    View->SetMapWindow(0, 300, 400, 0);
    EXPECT_EQ(View->HorzScrollBar->value(), 2500);
    EXPECT_EQ(View->VertScrollBar->value(), 5000);
    TLogPoint lp;
    View->SetRestrictedMapRect(MapRect(0, 300, 100, 0));
    EXPECT_FALSE(View->InMapRect(200, 10, lp)) << "x 200 lies outside the restriction";
    EXPECT_NEAR(lp.X, 200, 1e-9) << "converted all the same";
}

// Hits use boxes of 9 pixels each way around a point, left and top edges in, right and bottom out;
// a line is hit closer than 9 pixels; the top-most layer is searched first.
TEST_F(ViewWindowTest, HitBoxesAndLineDistance)
{
    TMapObject* point = PointObject(Boundaries, 100, 200);
    const QPoint at = Pixel(100, 200);
    struct TProbe {
        int Dx, Dy;
        bool Hit;
    };
    for (const TProbe& probe : {TProbe{9, 0, false}, TProbe{8, -9, true}, TProbe{-9, 0, true}, TProbe{0, 9, false}, TProbe{0, 8, true}})
        EXPECT_EQ(View->GetPointAtPt(point, at.x() + probe.Dx, at.y() + probe.Dy) != nullptr, probe.Hit) << probe.Dx << "," << probe.Dy;

    TMapObject* line = Line(Boundaries, {{50, 100}, {350, 100}});
    // One of the 15 places along the segment that the distance is measured from.
    const QPoint on = Pixel(210, 100);
    EXPECT_TRUE(View->HitObject(line, on.x(), on.y() - 8));
    EXPECT_FALSE(View->HitObject(line, on.x(), on.y() - 9));

    Boundaries->SetFlagsDirect(Boundaries->Flags() - lfEditable);
    EXPECT_FALSE(View->HitObject(line, on.x(), on.y())) << "a layer that cannot be edited is not hit";
    View->Editor->SetEditMode(emChooseObject);
    EXPECT_TRUE(View->HitObject(line, on.x(), on.y())) << "choosing accepts it";
    EXPECT_TRUE(View->GetObjectsAtPt(nullptr, nullptr, on.x(), on.y()).empty()) << "but the search skips its layer";
}

// Snapping: to the grid of the snap distance (always up to the next line), to the nearest shown
// point within the snap radius, never without a snap distance set.
TEST_F(ViewWindowTest, SnapToGridAndToPoints)
{
    PointObject(Boundaries, 205, 105);
    View->Editor->SetActiveLayer(Boundaries);
    View->Editor->SetEditMode(emCreateObject);
    TLogPoint lp;

    View->SnapStyle = ssSnapToVisiblePoints;
    ASSERT_TRUE(View->InMapRect(Pixel(203, 103).x(), Pixel(203, 103).y(), lp));
    EXPECT_NEAR(lp.X, 203, 1e-9) << "no snap distance: no radius";

    View->SetSnapMode(smFine);
    ASSERT_TRUE(View->InMapRect(Pixel(203, 103).x(), Pixel(203, 103).y(), lp));
    EXPECT_NEAR(lp.X, 205, 1e-9);
    EXPECT_NEAR(lp.Y, 105, 1e-9);
    ASSERT_TRUE(View->InMapRect(Pixel(215, 105).x(), Pixel(215, 105).y(), lp));
    EXPECT_NEAR(lp.X, 215, 1e-9) << "10 pixels is beyond the fine radius of 7";

    View->SnapStyle = ssSnapToLogCoords;
    View->SnapSpacingX = View->SnapSpacingY = 50;
    for (const auto& [x, snapped] : {std::pair{120, 150.0}, std::pair{150, 200.0}, std::pair{10, 50.0}}) {
        ASSERT_TRUE(View->InMapRect(x, 150, lp));
        EXPECT_NEAR(lp.X, snapped, 1e-9) << x;
    }
    View->Editor->SetEditMode(emSelectObject);
    ASSERT_TRUE(View->InMapRect(120, 150, lp));
    EXPECT_NEAR(lp.X, 120, 1e-9) << "only the drawing modes snap";
}

// The nearest segment of an open line never closes back to its first point; a polygon's closing
// segment is a candidate and a point put there goes before the ring's first point.
TEST_F(ViewWindowTest, NearestSegmentOpenAndClosed)
{
    TMapObject* line = Line(Boundaries, {{100, 100}, {200, 100}, {200, 200}});
    TMapObject* square = Polygon(Boundaries, {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    TLogPoint a, b;
    int index = -1;
    const double toLine = GetNearestPointsEx(line, LogPoint(100, 150), a, b, index, View.get());
    EXPECT_GT(toLine, 40) << "the line does not run from its last point to its first";
    const double toSquare = GetNearestPointsEx(square, LogPoint(100, 150), a, b, index, View.get());
    EXPECT_LT(toSquare, 5);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(a.Y, 200, 1e-9);
    EXPECT_NEAR(b.Y, 100, 1e-9);
    EXPECT_THROW(GetNearestPointsEx(nullptr, LogPoint(0, 0), a, b, index, View.get()), ECoordsError);
}

// Text zoom steps by a quarter between 0.25 and 3; the colour index of an unknown colour is 0.
TEST_F(ViewWindowTest, TextZoomLimitsAndColourIndex)
{
    for (int i = 0; i < 20; ++i)
        View->TextZoomIncrease();
    EXPECT_DOUBLE_EQ(View->TextZoom, 3.0);
    for (int i = 0; i < 20; ++i)
        View->TextZoomDecrease();
    EXPECT_DOUBLE_EQ(View->TextZoom, 0.25);
    View->TextZoomReset();
    EXPECT_DOUBLE_EQ(View->TextZoom, 1.0);
    EXPECT_EQ(GetMapColourIndex(0xFF), 12);
    EXPECT_EQ(GetMapColourIndex(0x123456), 0);
}
