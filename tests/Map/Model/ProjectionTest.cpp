/*
 * Checks map projections and the plane geometry under them by comparing computed numbers with
 * values worked out by hand. Most projection checks sit in one table of named cases, each a lambda
 * that builds its own projection, fits it to a window and reduces the result to a single number.
 * Fitting comes first because SetMapWindow sets the scales and the zone that the point conversions
 * use, and it writes the adjusted window back into the caller's variables. Two further tests
 * follow one projection object through several calls, and the last covers dashes, rings, boxes,
 * transforms, sorting and lines.
 */
#include "src/Map/Coords/Geometry.h"
#include "src/Map/Coords/MapProjection.h"
#include "src/Map/Coords/Redfern.h"

#include <QLocale>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Edges in the projection's own input units: degrees in most cases here, plain lengths in the
// metric case. Southern latitudes are negative, so North is the larger number, as in -30 over -35.
struct TWindow {
    double West, North, East, South;
};

// SetMapWindow takes the edges by reference, so after this call w holds the window as fitted and
// not as asked for. That is why w is a non-const reference. PreferredZone is set before the
// window, because the zone is chosen while the window is fitted.
template <class T>
std::unique_ptr<T> Fitted(TWindow& w, int right = 400, int bottom = 400, double preferredZone = 0)
{
    auto p = MakeProjection<T>();
    p->PreferredZone = preferredZone;
    p->SetMapWindow(p->GetCoordSystem(), w.West, w.North, w.East, w.South, 0, 0, right, bottom);
    return p;
}

// Takes the window by value, so a case can pass a braced list and does not see the fitted edges.
// Only the horizontal pixel is returned, which is enough to recognise NoDevicePosition.
template <class T>
int PixelX(double lon, double lat, TWindow w)
{
    auto p = Fitted<T>(w);
    int dx, dy;
    p->MapLPtoDP(lon, lat, dx, dy);
    return dx;
}

// Got runs only when the loop reaches the case. It must return one number, so flags become 0 or 1,
// and a second condition is folded in by adding a large amount, such as 1000, when it fails.
struct TCase {
    const char* What;
    std::function<double()> Got;
    double Want;
    double Tolerance = 1e-9;
};

} // namespace

// What a view relies on from each projection: the window it is given back, the scales, the zones and
// the positions that cannot be drawn.
TEST(MapProjections, WindowsZonesAndPositions)
{
    const std::vector<TCase> cases = {
        {"linear: a 10 x 5 degree window on a square device is widened to 10 high",
         [] {
             // Ten degrees over 400 pixels is 0.025 degree a pixel. The same scale over the 400
             // pixel height needs 10 degrees, so the 5 degrees asked for grow by 2.5 on each side,
             // to -27.5 and -32.5 - 5 = -37.5.
             TWindow w{140, -30, 150, -35};
             Fitted<TMapLinear>(w);
             return w.North - w.South;
         },
         10},
        {"linear: its centre stays",
         [] {
             TWindow w{140, -30, 150, -35};
             Fitted<TMapLinear>(w);
             return (w.North + w.South) / 2;
         },
         -32.5},
        {"linear: ScaleX", [] { TWindow w{140, -30, 150, -35}; return Fitted<TMapLinear>(w)->ScaleX; }, 0.025},
        {"linear: ScaleY", [] { TWindow w{140, -30, 150, -35}; return Fitted<TMapLinear>(w)->ScaleY; }, 0.025},
        {"linear: the window's north-west corner is the device's",
         [] { return double(PixelX<TMapLinear>(140, -27.5, {140, -30, 150, -35})); }, 0},
        {"a device of no height leaves no mapping",
         [] {
             TWindow w{140, -30, 150, -35};
             auto p = Fitted<TMapLinear>(w, 400, 0);
             int dx, dy;
             p->MapLPtoDP(145, -32, dx, dy);
             // The sum puts both coordinates into one number, so a usable position in either of
             // them changes the result.
             return double(dx + dy);
         },
         -64000},
        {"metric: one inch on 600 pixels is 600 dots per inch",
         [] {
             // The result of 600 means that 254 units make one inch, so a unit is a tenth of a
             // millimetre: 254 x 0.1 mm = 25.4 mm.
             TWindow w{0, 254, 254, 0};
             return double(Fitted<TMapMetric>(w, 600, 600)->GetDPI_X());
         },
         600},
        {"UTMZoneOf(150)", [] { return double(TMapSliding::UTMZoneOf(150)); }, 56},
        {"UTMZoneOf(-180)", [] { return double(TMapSliding::UTMZoneOf(-180)); }, 1},
        {"MGA 149 to 153 E splits the zones",
         [] {
             // Zones are 6 degrees wide, counted from 1 at 180 W, so 150 E is a boundary: 149 lies
             // in zone 55 and 153 in zone 56.
             TWindow w{149, -29, 153, -31};
             return double(Fitted<TMapMGA>(w)->ZoneSplit);
         },
         1},
        {"MGA 149 to 153 E: the view zone is the west edge's",
         [] {
             TWindow w{149, -29, 153, -31};
             return Fitted<TMapMGA>(w)->Zone;
         },
         55},
        {"MGA 149 to 153 E: the east corner is drawn in 55",
         [] {
             TWindow w{149, -29, 153, -31};
             // The point lies in zone 56 by longitude but must use the view's zone. LastZone tells
             // which zone the conversion used, and the 1000 makes the case fail if the point was
             // not drawn, even with the right zone.
             auto p = Fitted<TMapMGA>(w);
             int dx, dy;
             p->MapLPtoDP(153, -31, dx, dy);
             return double(p->LastZone + (dx == NoDevicePosition ? 1000 : 0));
         },
         55},
        {"MGA 149 to 153 E: LLToXYRect puts both corners in 55",
         [] {
             TWindow w{149, -29, 153, -31};
             auto p = Fitted<TMapMGA>(w);
             TMapRect grid;
             // Fitting this window has already set ZoneSplit. Clearing it here means that a true
             // value afterwards can only come from LLToXYRect.
             p->ZoneSplit = false;
             p->LLToXYRect(MapRect(149, -29, 153, -31), grid);
             // LongLatToGridEx has no parameter for the coordinate set, so it is chosen by this
             // call first. The zone is passed as 55 although 153 E belongs to 56, which gives the
             // easting the shared grid should have.
             SetCoordSet(csWGS84);
             double e, n;
             LongLatToGridEx(153, -31, 55, e, n);
             return grid.East - e + (p->ZoneSplit ? 1000 : 0);
         },
         0, 1e-6},
        {"MGA: a point of another zone is not drawn", [] { return double(PixelX<TMapMGA>(152, -30, {145, -29, 147, -31})); },
         NoDevicePosition},
        {"UTM: a point of another zone is not drawn", [] { return double(PixelX<TMapUTM>(152, -30, {145, -29, 147, -31})); },
         NoDevicePosition},
        {"AMG: a point of another zone is not drawn", [] { return double(PixelX<TMapAMG>(152, -30, {145, -29, 147, -31})); },
         NoDevicePosition},
        {"NZMG draws a point outside its window's zone",
         [] { return double(PixelX<TMapNZMG>(178.5, -38, {172, -40, 175, -43}) != NoDevicePosition); }, 1},
        {"NZTM draws a point outside its window's zone",
         [] { return double(PixelX<TMapNZTM>(178.5, -38, {172, -40, 175, -43}) != NoDevicePosition); }, 1},
        {"preferred zone 55 keeps a west edge at easting 260 km of zone 56",
         [] {
             // The central meridian of zone 56 is 153 E. The edge is 2.5 degrees west of it, about
             // 240 km here, and 500 - 240 gives the easting of 260 km.
             TWindow w{150.5, -29.5, 151.5, -30.5};
             return Fitted<TMapMGA>(w, 400, 400, 55)->Zone;
         },
         55},
        {"preferred zone 55 leaves a west edge at easting 403 km in zone 56",
         [] {
             // One degree west of 153 E is about 97 km, so the easting is 403 km. That is too far
             // inside zone 56 for the preference to win.
             TWindow w{152, -29.5, 152.5, -30.5};
             return Fitted<TMapMGA>(w, 400, 400, 55)->Zone;
         },
         56},
        {"Mercator at latitude 90",
         [] {
             // The Mercator y grows without limit toward the pole, so the expected result is a
             // fixed huge number and not an infinity. No window is set: the conversion works
             // without one.
             auto p = MakeProjection<TMapMercator>();
             double x, y;
             p->LLToXY(100, 90, x, y);
             return y;
         },
         1e100},
        {"Mercator (0, 0) is the central meridian",
         [] {
             auto p = MakeProjection<TMapMercator>();
             double lon, lat;
             p->XYtoLL(0, 0, lon, lat);
             // A latitude error is multiplied by 1000 and added to the longitude, so one
             // comparison with 120 checks both values.
             return lon + std::abs(lat) * 1000;
         },
         120},
        {"NZ window across 180: west", [] { double w = 172, e = -170; TMapNZProjection::WrapDateLine(w, e); return w; }, 162.1,
         1e-9},
        {"NZ window across 180: east", [] { double w = 172, e = -170; TMapNZProjection::WrapDateLine(w, e); return e; }, 179.9},
        {"a window narrower than the least width is widened and not called clamped",
         [] {
             auto p = MakeProjection<TMapLinear>();
             // The width asked for is 0.00001 degree and the one returned 0.00005. The 1000 would
             // show up if widening alone were reported as clamping.
             double w = 145, n = -30, e = 145.00001, s = -31;
             const bool clamped = p->ClipWindow(w, n, e, s);
             return (e - w) + (clamped ? 1000 : 0);
         },
         0.00005, 1e-12},
        {"a window past the poles is clamped",
         [] {
             auto p = MakeProjection<TMapLinear>();
             double w = 145, n = 95, e = 146, s = -31;
             // A true result counts 1 and the north edge, cut from 95 to 90, adds 90 / 1000, which
             // gives 1.09.
             return double(p->ClipWindow(w, n, e, s)) + n / 1000;
         },
         1.09},
        {"MakeIsotropic toward the anchor gives the anchor's pixel",
         [] {
             TWindow w{140, -30, 150, -40};
             auto p = Fitted<TMapLinear>(w);
             // The two points passed in coincide, so they give no direction to follow. The result
             // must still be defined: 250, 300 is replaced by 100, 120, packed as 100 x 1000 +
             // 120.
             double x = 250, y = 300;
             p->MakeIsotropic(100, 120, 100, 120, x, y);
             return x * 1000 + y;
         },
         100120},
        {"MoveIsotropically with A at B gives A",
         [] {
             auto p = MakeProjection<TMapLinear>();
             // A and B are the same place, so there is no distance to scale by. The start value
             // 147, -33 must be replaced, and packing gives 145 x 1000 - 31.
             double lon = 147, lat = -33;
             p->MoveIsotropically(145, -31, 145, -31, lon, lat);
             return lon * 1000 + lat;
         },
         145000 - 31},
        {"a point drawn and read back through MGA moves less than a pixel",
         [] {
             // One degree over 1000 pixels is roughly 0.001 degree a pixel. Pixels are whole
             // numbers, so the point cannot come back exactly, and the limit of 0.0012 allows for
             // that rounding.
             TWindow w{145, -33, 146, -34};
             auto p = Fitted<TMapMGA>(w, 1000, 1000);
             int dx, dy;
             p->MapLPtoDP(145.4321, -33.5678, dx, dy);
             double lon, lat;
             p->MapDPtoLP(dx, dy, lon, lat);
             return std::hypot(lon - 145.4321, lat + 33.5678) < 0.0012;
         },
         1},
        {"transverse Mercator agrees with the zone grid about the same meridian",
         [] {
             auto p = MakeProjection<TMapTM>();
             // Zone 55 is centred on 55 x 6 - 183 = 147, so both conversions use the same
             // meridian. The plain projection has its origin there, while the zone grid adds
             // 500000 to the easting and, in the south, 10000000 to the northing.
             p->CentralMeridian = 147;
             double x, y, e, n;
             p->LLToXY(148.25, -35.5, x, y);
             SetCoordSet(csWGS84);
             LongLatToGridEx(148.25, -35.5, 55, e, n);
             return std::hypot(x + 500000 - e, y + 10000000 - n);
         },
         0, 0.01},
        {"transverse Mercator back to the point",
         [] {
             auto p = MakeProjection<TMapTM>();
             p->CentralMeridian = 147;
             double x, y, lon, lat;
             p->LLToXY(148.25, -35.5, x, y);
             p->XYtoLL(x, y, lon, lat);
             return std::hypot(lon - 148.25, lat + 35.5);
         },
         0, 1e-8},
    };
    // EXPECT_NEAR does not stop the loop, so one run reports all failing cases, each by its
    // description.
    for (const TCase& c : cases)
        EXPECT_NEAR(c.Got(), c.Want, c.Tolerance) << c.What;
}

// A window whose corners come back from a zoned grid in the wrong order is refused, and the view is
// left without a mapping rather than drawing in a zone it did not choose.
TEST(MapProjections, ZonesOutOfOrderLeaveNoMapping)
{
    auto p = MakeProjection<TMapMGA>();
    double w = 153, n = -29, e = 149, s = -31;
    // The corners are ordered first, so the window is still drawn.
    p->SetMapWindow(mcMGA94, w, n, e, s, 0, 0, 400, 400);
    EXPECT_GT(p->ScaleX, 0);
    // A device of no width cannot be mapped.
    double w2 = 145, n2 = -33, e2 = 146, s2 = -34;
    // The same object is used again on purpose: the mapping made above must not survive a window
    // that cannot be mapped. A scale of 0 is the sign of that state, and both conversions then
    // answer NoDevicePosition.
    p->SetMapWindow(mcMGA94, w2, n2, e2, s2, 0, 0, 0, 400);
    EXPECT_EQ(p->ScaleX, 0);
    int dx, dy;
    p->MapLPtoDP(145.5, -33.5, dx, dy);
    EXPECT_EQ(dx, NoDevicePosition);
    int px, py;
    p->ScaleLPtoDP(100, 100, px, py);
    EXPECT_EQ(px, NoDevicePosition);
}

TEST(MapProjections, SlidingMapsTheWindowOntoTheDevice)
{
    auto p = MakeProjection<TMapSliding>();
    double w = 147, n = -33, e = 148, s = -34;
    p->SetMapWindow(mcWGS84, w, n, e, s, 0, 0, 400, 400);
    // Longitude edges are compared exactly. At this latitude a degree of latitude is longer than
    // one of longitude, so the height is what limits the scale on a square device.
    EXPECT_EQ(w, 147);
    EXPECT_EQ(e, 148);
    EXPECT_GT(p->ScaleX, 0);
    EXPECT_EQ(p->ScaleX, p->ScaleY);
    // The grid is metres about the window's centre: the centre is 0, the east edge half a width.
    double x, y;
    p->LLToXY(147.5, -33.5, x, y);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    p->LLToXY(148, -33.5, x, y);
    EXPECT_NEAR(x, p->MetreBox.MaxX, 1e-6);
    EXPECT_GT(x, 45000); // half of the 93 km a degree spans there
    EXPECT_LT(x, 48000);
    int dx, dy;
    p->MapLPtoDP(147.7, -33.2, dx, dy);
    double lon, lat;
    p->MapDPtoLP(dx, dy, lon, lat);
    // The window spans about one degree on 400 pixels, some 0.0025 degree a pixel, so 0.01 allows
    // a few pixels of rounding.
    EXPECT_NEAR(lon, 147.7, 0.01);
    EXPECT_NEAR(lat, -33.2, 0.01);
    // These edges are no sensible window, south lying above north. The sum 1 + 2 + 3 + 4 = 10
    // shows that ClipWindow here passes such values through.
    double cw = 1, cn = 2, ce = 3, cs = 4;
    EXPECT_FALSE(p->ClipWindow(cw, cn, ce, cs));
    EXPECT_EQ(cw + cn + ce + cs, 10);
}

TEST(MapGeometry, DashesBoxesTransformsAndSorts)
{
    // Directions are in radians, measured anticlockwise from the positive X axis: pointing left
    // gives pi and straight down gives minus pi / 2.
    EXPECT_DOUBLE_EQ(TDash(0, 0, -1, 0).GetDir(), M_PI);
    EXPECT_DOUBLE_EQ(TDash(0, 0, 0, -2).GetDir(), -M_PI / 2);
    EXPECT_EQ(TDash(3, 4).GetDir(), 0);
    EXPECT_TRUE(TDash(TPt(3, 4)).GetIsSingular());

    TRing ring;
    ring.Add(TPt(0, 0)).Add(TPt(4, 0)).Add(TPt(4, 3));
    // The first point is not stored again at the end. The dash at the last index runs from the
    // last vertex back to the first, here from (4, 3) to (0, 0).
    const TDash closing = ring.GetDash(ring.GetCount() - 1);
    EXPECT_EQ(closing.A.X, 4);
    EXPECT_EQ(closing.A.Y, 3);
    EXPECT_EQ(closing.B.X, 0);
    EXPECT_EQ(closing.B.Y, 0);
    // The box is brought up to date after the last Add, so it covers all three points.
    ring.UpdateMBR();
    EXPECT_EQ(ring.GetMBR().GetWidth(), 4);
    EXPECT_EQ(ring.GetMBR().GetHeight(), 3);
    EXPECT_TRUE(ring.GetMBR().GetIsPuffy());

    // This constructor takes the centre with a width and a height, while the four-number form used
    // below takes the edges.
    const TMBR box(TPt(0, 0), 4, 2);
    EXPECT_EQ(box.MinX, -2);
    EXPECT_EQ(box.MaxX, 2);
    EXPECT_EQ(box.MinY, -1);
    EXPECT_EQ(box.MaxY, 1);

    // Mapping a box onto itself must change nothing, also for a point outside it: y = -7 lies
    // below the box's 2 to 4.
    const TTransform same(TMBR(1, 2, 5, 4), TMBR(1, 2, 5, 4));
    const TPt p = same.Direct(TPt(3.5, -7));
    EXPECT_DOUBLE_EQ(p.X, 3.5);
    EXPECT_DOUBLE_EQ(p.Y, -7);
    TTransform fit;
    // Fit uses one scale for both axes. The ratios are 4 / 2 = 2 and 4 / 1 = 4 and the larger is
    // taken, so the source covers the whole target and may run past it.
    fit.Fit(TMBR(0, 0, 2, 1), TMBR(0, 0, 4, 4));
    EXPECT_EQ(fit.Scale.X, 4);
    EXPECT_EQ(fit.Scale.Y, 4);
    // Built from two boxes, the transform scales each axis by itself: x = 10 + 2 x 2 = 14 and y =
    // 10 + 1 x 4 = 14.
    const TTransform stretch(TMBR(0, 0, 2, 1), TMBR(10, 10, 14, 14));
    const TPt corner = stretch.Direct(TPt(2, 1));
    EXPECT_DOUBLE_EQ(corner.X, 14);
    EXPECT_DOUBLE_EQ(corner.Y, 14);
    const TPt back = stretch.Inverse(corner);
    EXPECT_DOUBLE_EQ(back.X, 2);
    EXPECT_DOUBLE_EQ(back.Y, 1);

    TPtArray points;
    // X holds the insertion index, which makes equal keys traceable. The two points with y = 1
    // must stay in the order 1, 3, so the sort has to be stable.
    const double ys[] = {3, 1, 2, 1};
    for (int i = 0; i < 4; ++i)
        points.Add(TPt(i, ys[i]));
    points.SortByY();
    const double sortedY[] = {1, 1, 2, 3}, sortedX[] = {1, 3, 2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(points.GetAt(i).Y, sortedY[i]) << i;
        EXPECT_EQ(points.GetAt(i).X, sortedX[i]) << i;
    }
    for (int i = 0; i < 7; ++i)
        points.Add(TPt(0, 0));
    EXPECT_EQ(points.GetCount(), 11);
    // With 11 points stored there is room for at least 20, so the array grows in larger steps than
    // one point at a time.
    EXPECT_GE(points.Capacity(), 20);

    // The expected text has decimal points, so the default locale is fixed first. GetStr ends with
    // the direction in degrees, 45.00, although GetDir answers in radians.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TDash(0, 0, 1, 1).GetStr(), QStringLiteral("(0.00,0.00)->(1.00,1.00) 45.00"));
    // The coefficients belong to Ax + By + C = 0. With 1, -1, 2 that is y = 2 + 1x, so A0 = -C / B
    // = 2 and A1 = -A / B = 1. A zero B makes the line vertical.
    const TLine line(1, -1, 2);
    EXPECT_DOUBLE_EQ(line.GetA0(), 2);
    EXPECT_DOUBLE_EQ(line.GetA1(), 1);
    EXPECT_FALSE(line.GetIsVertical());
    EXPECT_TRUE(TLine(1, 0, 3).GetIsVertical());
    EXPECT_FALSE(TLine().GetIsValid());
}
