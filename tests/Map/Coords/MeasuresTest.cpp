// Distances, bearings, rotations and the rectangle, segment and polygon tests.

#include "src/Map/Coords/MapCoords.h"
#include "tests/Map/Coords/ProjReference.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Measures, BearingsRunAnticlockwiseFromNorth)
{
    struct Case {
        double x, y, bearing;
    };
    for (const Case c : {Case{0, 1, 0}, Case{1, 0, 270}, Case{-1, 0, 90}, Case{0, -1, 180}, Case{1, 1, 315},
                         Case{-1, 1, 45}, Case{-1, -1, 135}, Case{1, -1, 225},
                         Case{0, 0, 270}}) { // one point: no difference north or south, taken as east
        EXPECT_NEAR(LogPtBearing(LogPoint(0, 0), LogPoint(c.x, c.y)), c.bearing, 1e-9) << c.x << ", " << c.y;
        const TLogPoint from = LogPoint(10, 20), to = LogPoint(10 + c.x, 20 + c.y);
        EXPECT_EQ(LogPtBearing2(&from, &to), LogPtBearing(from, to));
    }
    EXPECT_EQ(DegToCompass(LogPtBearing(LogPoint(0, 0), LogPoint(5, 0))), QStringLiteral("E"));
}

TEST(Measures, DistancesOnTheGroundAndOnTheGrid)
{
    // On one meridian 0.01 degree apart: the MGA grid distance of the two points (about 1.1 km).
    const TLogPoint a = LogPoint(147.3, -35.00), b = LogPoint(147.3, -35.01);
    double ea = 0, na = 0, za = 0, eb = 0, nb = 0, zb = 0;
    ConvertCoords(mcWGS84, a.X, a.Y, 51, mcMGA94, ea, na, za);
    ConvertCoords(mcWGS84, b.X, b.Y, 51, mcMGA94, eb, nb, zb);
    const double grid = std::hypot(eb - ea, nb - na);
    EXPECT_NEAR(grid, 1109, 2);
    EXPECT_DOUBLE_EQ(LogPtDistance(mcWGS84, a, b), grid);
    // Within a zone but east-west: the grid distance too (it carries the grid's scale).
    const TLogPoint c = LogPoint(145, -35), d = LogPoint(149, -35);
    const double geodesic = ReferenceGeodesic(145, -35, 149, -35);
    EXPECT_GT(std::fabs(LogPtDistance(mcWGS84, c, d) - geodesic), 1) << "the grid distance, not the geodesic";
    // Across two zones, or 500 km and more apart: the geodesic on GRS80.
    struct Far {
        double lon1, lat1, lon2, lat2;
    };
    for (const Far f : {Far{143.9, -35, 144.1, -35.2}, Far{140, -30, 150, -38}, Far{147, -10, 157, -45},
                        Far{170, -40, -170, -40}}) {
        EXPECT_NEAR(LogPtDistance(mcGDA94, LogPoint(f.lon1, f.lat1), LogPoint(f.lon2, f.lat2)),
                    ReferenceGeodesic(f.lon1, f.lat1, f.lon2, f.lat2), 0.001)
            << f.lon1 << ", " << f.lat1 << " to " << f.lon2 << ", " << f.lat2;
        double metres = 0;
        ASSERT_TRUE(GeodesicDistance(f.lon1, f.lat1, f.lon2, f.lat2, metres));
    }
    // Latitudes are held to 89 degrees.
    EXPECT_EQ(LogPtDistance(mcWGS84, LogPoint(0, 90), LogPoint(10, 90)),
              LogPtDistance(mcWGS84, LogPoint(0, 89), LogPoint(10, 89)));
    // Nearly antipodal points have no distance.
    EXPECT_EQ(LogPtDistance(mcWGS84, LogPoint(0, 0), LogPoint(179.8, 0.5)), 1.7e308);
    // Grid and paper systems: the straight line in their units.
    EXPECT_EQ(LogPtDistance(mcMGA94, LogPoint(0, 0), LogPoint(3, 4)), 5);
    EXPECT_EQ(LogPtDistance(mcLoMetric, LogPoint(0, 0), LogPoint(30, 40)), 50);
    EXPECT_EQ(Distance(1, 1, 4, 5), 5);
    EXPECT_EQ(ApproxDistance(1, 1, 4, 5), 7);
    EXPECT_EQ(PtDistance(QPoint(0, 0), QPoint(6, 8)), 10);
    EXPECT_EQ(ApproxPtDistance(QPoint(0, 0), QPoint(-6, 8)), 14);
}

TEST(Measures, RectangleMeasures)
{
    const TMapRect r = MapRect(147, -35, 147.01, -35.01);
    double width = 0, height = 0;
    MapRectDimensions(r, mcWGS84, width, height);
    EXPECT_NEAR(width, 912, 2);
    EXPECT_NEAR(height, 1109, 2);
    const double north = LogPtDistance(mcWGS84, LogPoint(147, -35), LogPoint(147.01, -35));
    const double south = LogPtDistance(mcWGS84, LogPoint(147, -35.01), LogPoint(147.01, -35.01));
    const double middle = LogPtDistance(mcWGS84, LogPoint(147, -35.005), LogPoint(147.01, -35.005));
    EXPECT_DOUBLE_EQ(LogPtMaxLatitudeDistance(mcWGS84, r), std::max({north, south, middle}));
    EXPECT_DOUBLE_EQ(LogPtAvgLatitudeDistance(mcWGS84, r), (north + south + middle) / 3);
    EXPECT_GT(north, south) << "the edge nearer the equator is the longer";
    EXPECT_EQ(MapRectDistance(MapRect(0, 10, 10, 0), MapRect(30, 50, 40, 40)), 50);
    // A distance in map units: degrees of latitude, paper units, or metres.
    EXPECT_NEAR(ConvertMetresToLats(111000, mcWGS84), 1.0, 0.01);
    EXPECT_EQ(ConvertMetresToLats(1, mcLoMetric), 10000);
    EXPECT_EQ(ConvertMetresToLats(25, mcMGA94), 25);
}

TEST(Measures, RotationsAndRectangles)
{
    double x = 0, y = 0;
    PtRotate(1, 1, 2, 1, M_PI / 2, x, y); // a quarter turn anticlockwise about (1, 1)
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    int ix = 0, iy = 0;
    PtRotateInt(0, 0, 10, 0, M_PI / 4, ix, iy);
    EXPECT_EQ(ix, 7);
    EXPECT_EQ(iy, 7);
    TLogPoint p = LogPoint(3, 0);
    LogPtRotate(p, LogPoint(0, 0), M_PI);
    EXPECT_NEAR(p.X, -3, 1e-12);
    EXPECT_NEAR(p.Y, 0, 1e-12);
    TMapRect r = MapRect(0, 1, 1, 0);
    MapRectRotate(0, 0, M_PI / 2, r);
    EXPECT_NEAR(r.West, -1, 1e-12);
    EXPECT_NEAR(r.North, 0, 1e-12);
    EXPECT_NEAR(r.East, 0, 1e-12);
    EXPECT_NEAR(r.South, 1, 1e-12);
    EXPECT_EQ(RectRotateInt(0, 0, QRect(QPoint(0, 0), QPoint(10, 4)), M_PI / 2), QRect(QPoint(-4, 0), QPoint(0, 10)));

    TMapRect m = MapRect(10, 20, 30, 5);
    MapRectOffset(m, 1, -2);
    EXPECT_EQ(m.West, 11);
    EXPECT_EQ(m.East, 31);
    EXPECT_EQ(m.North, 18);
    EXPECT_EQ(m.South, 3);
    InflateMapRect(m, 1, 2);
    EXPECT_EQ(m.West, 10);
    EXPECT_EQ(m.East, 32);
    EXPECT_EQ(m.North, 20);
    EXPECT_EQ(m.South, 1);
    EXPECT_EQ(MapRectMiddle(m).X, 21);
    EXPECT_EQ(MapRectMiddle(m).Y, 10.5);
    EXPECT_EQ(RectMiddle(QRect(QPoint(-3, 1), QPoint(0, 4))), QPoint(-1, 2)); // toward zero
    QRect reversed(QPoint(10, 20), QPoint(0, 5));
    FixupRect(reversed);
    EXPECT_EQ(RectToText(reversed), QStringLiteral("(0,5)-(10,20)"));
    EXPECT_EQ(Angle(QPoint(0, 0), QPoint(0, 2), QPoint(0, 6)), 2);
    EXPECT_EQ(Angle(QPoint(1, 1), QPoint(1, 1), QPoint(5, 5)), 0);
    QPoint centre;
    EXPECT_FALSE(DevPointsCentre({QPoint(0, 0), QPoint(4, 0)}, centre));
    // A large triangle and a sliver: the centroid of the whole (59, 30), not the mean of the two
    // triangles' centroids (45, 30).
    ASSERT_TRUE(DevPointsCentre({QPoint(0, 0), QPoint(90, 0), QPoint(90, 90), QPoint(0, 3)}, centre));
    EXPECT_EQ(centre, QPoint(59, 30));
}

TEST(Measures, RectangleAndSegmentTests)
{
    const TMapRect r = MapRect(0, 10, 10, 0);
    EXPECT_TRUE(IsLogPtInRect(LogPoint(5, 5), r));
    EXPECT_FALSE(IsLogPtInRect(LogPoint(0, 5), r)) << "an edge is outside";
    EXPECT_FALSE(IsLogPtInRect(LogPoint(5, 10), r));
    const TLogPoint inside = LogPoint(1, 1);
    EXPECT_TRUE(IsPLogPtInRect(&inside, r));
    EXPECT_TRUE(IsRectInside(MapRect(1, 9, 9, 1), r));
    EXPECT_FALSE(IsRectInside(MapRect(0, 9, 9, 1), r)) << "a shared edge is not inside";
    EXPECT_TRUE(DoMapRectIntersect(MapRect(10, 5, 20, 0), r)) << "rectangles that touch intersect";
    EXPECT_TRUE(DoMapRectIntersect(MapRect(-5, 15, 15, -5), r));
    EXPECT_FALSE(DoMapRectIntersect(MapRect(10.1, 5, 20, 0), r));
    EXPECT_FALSE(DoMapRectIntersect(MapRect(0, 20, 10, 10.5), r));

    struct Case {
        TMapLine a, b;
        bool meet;
    };
    const Case cases[] = {
        {MapLine(0, 0, 10, 10), MapLine(0, 10, 10, 0), true},   // a cross
        {MapLine(0, 0, 10, 10), MapLine(10, 10, 20, 0), true},  // end on end
        {MapLine(0, 0, 10, 10), MapLine(11, 11, 20, 0), false}, // their lines cross beyond the ends
        {MapLine(0, 0, 10, 0), MapLine(0, 1, 10, 1), false},    // parallel
        {MapLine(5, -5, 5, 5), MapLine(0, 0, 10, 0), true},     // a vertical through a horizontal
        {MapLine(0, 0, 10, 0), MapLine(5, -5, 5, 5), true},
        {MapLine(5, 1, 5, 5), MapLine(0, 0, 10, 0), false},     // a vertical above it
        {MapLine(0, 0, 10, 10), MapLine(5, 5, 15, 15), true},   // on one line, overlapping
        {MapLine(0, 0, 4, 4), MapLine(5, 5, 15, 15), false},    // on one line, apart
        {MapLine(2, 0, 2, 4), MapLine(2, 3, 2, 9), true},       // one vertical line, overlapping
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoLinesIntersect(c.a, c.b), c.meet) << c.a.X1 << "," << c.a.Y1 << " " << c.b.X1 << "," << c.b.Y1;
}

TEST(Measures, PolygonTestsInOneSystemAndAcrossSystems)
{
    // A paddock of about 1 km by 1.1 km, in WGS 84, corners clockwise with north up, and the same
    // ring anticlockwise.
    const std::vector<TLogPoint> clockwise = {LogPoint(147.00, -35.00), LogPoint(147.01, -35.00),
                                              LogPoint(147.01, -35.01), LogPoint(147.00, -35.01)};
    std::vector<TLogPoint> anticlockwise(clockwise.rbegin(), clockwise.rend());
    const TLogPointPoly cw(mcWGS84, 0, clockwise), acw(mcWGS84, 0, anticlockwise);
    EXPECT_TRUE(IsPolyClockwise(cw, mcWGS84, mcMGA94));
    EXPECT_FALSE(IsPolyClockwise(acw, mcWGS84, mcMGA94));
    EXPECT_TRUE(IsPolyClockwise(cw, mcWGS84, mcWGS84)) << "the same answer in the points' own system";
    EXPECT_FALSE(IsPolyClockwise(acw, mcWGS84, mcWGS84));
    // A triangle in grid coordinates, clockwise.
    const TLogPointPoly triangle(mcMGA94, 55, {LogPoint(0, 0), LogPoint(0, 10), LogPoint(10, 0)});
    EXPECT_TRUE(IsPolyClockwise(triangle, mcMGA94, mcMGA94));
    EXPECT_TRUE(IsPolyClockwise(triangle, mcMGA94, mcUTM));

    struct Probe {
        double x, y;
        bool inside;
    };
    for (const Probe p : {Probe{147.005, -35.005, true}, Probe{147.011, -35.005, false}, Probe{147.005, -34.999, false},
                          Probe{146.99, -35.02, false}}) {
        EXPECT_EQ(IsPointInPoly(cw, p.x, p.y, mcWGS84, mcWGS84), p.inside) << p.x << ", " << p.y;
        EXPECT_EQ(IsPointInPoly(cw, p.x, p.y, mcWGS84, mcMGA94), p.inside) << p.x << ", " << p.y << " on the grid";
    }
    // A point given in the grid, tested against the paddock's ring.
    double e = 0, n = 0, zone = 0;
    ConvertCoords(mcWGS84, 147.005, -35.005, 0, mcMGA94, e, n, zone);
    const TLogPointPoly gridRing(mcMGA94, zone, [&] {
        std::vector<TLogPoint> ring;
        for (const TLogPoint& p : clockwise) {
            double x = 0, y = 0, z = 0;
            ConvertCoords(mcWGS84, p.X, p.Y, 0, mcMGA94, x, y, z);
            ring.push_back(LogPoint(x, y));
        }
        return ring;
    }());
    EXPECT_TRUE(IsPointInPoly(gridRing, e, n, mcMGA94, mcMGA94));
    EXPECT_TRUE(IsPointInPoly(gridRing, 147.005, -35.005, mcWGS84, mcMGA94));
    // The half-open rule: a square's south edge belongs to it, its north edge does not.
    const TLogPointPoly square(mcMGA94, 55, {LogPoint(0, 0), LogPoint(0, 10), LogPoint(10, 10), LogPoint(10, 0)});
    EXPECT_TRUE(IsPointInPoly(square, 5, 0, mcMGA94, mcMGA94));
    EXPECT_FALSE(IsPointInPoly(square, 5, 10, mcMGA94, mcMGA94));
    // Across systems the test runs on a grid only.
    for (TMapCoordSystem testIn : {mcWGS84, mcOneToOne}) {
        try {
            IsPointInPoly(cw, 147.005, -35.005, mcMGA94, testIn);
            ADD_FAILURE() << "tested in " << int(testIn);
        } catch (const Exception& x) {
            EXPECT_EQ(x.Message(), QStringLiteral("Illegal coord system in IsPointInPoly"));
        }
        EXPECT_THROW(IsPolyClockwise(cw, mcMGA94, testIn), Exception);
    }
}

// A polygon crosses itself where two of its edges cross and neither ends there: a bow tie, a ring
// through another, a spike across the ring; touching corners, a hole inside and edges along one line
// are not crossings. A ring of 100,000 corners is answered both ways (its edges sorted into cells,
// each compared only with its neighbours).
TEST(Measures, PolygonsThatCrossThemselves)
{
    using TRings = std::vector<std::vector<TLogPoint>>;
    const auto square = [](double x, double y, double side) {
        return std::vector<TLogPoint>{LogPoint(x, y), LogPoint(x + side, y), LogPoint(x + side, y + side), LogPoint(x, y + side)};
    };
    const struct {
        const char* Name;
        TRings Rings;
        bool Crosses;
    } cases[] = {
        {"a square", {square(0, 0, 10)}, false},
        {"a bow tie", {{LogPoint(0, 0), LogPoint(10, 10), LogPoint(10, 0), LogPoint(0, 10)}}, true},
        {"a bow tie closed by its first point again", {{LogPoint(0, 0), LogPoint(10, 10), LogPoint(10, 0), LogPoint(0, 10), LogPoint(0, 0)}}, true},
        {"two squares touching at a corner", {{LogPoint(0, 0), LogPoint(5, 0), LogPoint(5, 5), LogPoint(10, 5), LogPoint(10, 10), LogPoint(5, 10),
                                               LogPoint(5, 5), LogPoint(0, 5)}},
         false},
        {"a hole inside", {square(0, 0, 10), square(2, 2, 3)}, false},
        {"a ring through another", {square(0, 0, 10), square(8, 8, 5)}, true},
        {"a corner on an edge", {{LogPoint(0, 0), LogPoint(10, 0), LogPoint(10, 10), LogPoint(5, 0), LogPoint(0, 10)}}, false},
        {"an edge doubling back along itself", {{LogPoint(0, 0), LogPoint(10, 0), LogPoint(5, 0), LogPoint(5, 5)}}, false},
        {"a spike across the far edge", {{LogPoint(0, 0), LogPoint(10, 0), LogPoint(10, 10), LogPoint(5, 10), LogPoint(5, -3), LogPoint(4, 10),
                                          LogPoint(0, 10)}},
         true},
        {"too few corners", {{LogPoint(0, 0), LogPoint(1, 1)}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PolygonCrossesItself(c.Rings), c.Crosses) << c.Name;
    // The same rings, each edge's cells found on a grid: 17 corners an edge (none of them where two
    // edges cross).
    for (const auto& c : cases) {
        TRings dense;
        for (const std::vector<TLogPoint>& ring : c.Rings) {
            std::vector<TLogPoint> many;
            for (size_t i = 0; i < ring.size(); ++i) {
                const TLogPoint& a = ring[i];
                const TLogPoint& b = ring[(i + 1) % ring.size()];
                for (int k = 0; k < 17; ++k)
                    many.push_back(LogPoint(a.X + (b.X - a.X) * k / 17, a.Y + (b.Y - a.Y) * k / 17));
            }
            dense.push_back(many);
        }
        EXPECT_EQ(PolygonCrossesItself(dense), c.Crosses) << c.Name << ", on the grid";
    }

    std::vector<TLogPoint> circle;
    for (int i = 0; i < 100000; ++i)
        circle.push_back(LogPoint(650000 + 500 * std::cos(i * 2 * M_PI / 100000), 6100000 + 500 * std::sin(i * 2 * M_PI / 100000)));
    EXPECT_FALSE(PolygonCrossesItself({&circle, 1}));
    std::swap(circle[10], circle[50000]);
    EXPECT_TRUE(PolygonCrossesItself({&circle, 1})) << "two corners across the ring swapped";
}
