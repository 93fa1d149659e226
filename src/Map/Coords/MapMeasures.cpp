// Distances, bearings, rotations and the rectangle, segment and polygon tests of the map library.

#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/Redfern.h"

#include "src/Platform/Rtl/RtlMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double NoDistance = 1.7e308;
constexpr double GeodesicA = 6378137.0;
constexpr double GeodesicF = 0.003352810681183668;

} // namespace

// --- Measures -------------------------------------------------------------------------------------

double ConvertMetresToLats(double metres, TMapCoordSystem system)
{
    if (EllipsoidSystems.Contains(system)) {
        SetCoordSystem(system);
        double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
        GridToLongLat(500200, 6100200, 51, lon1, lat1);
        GridToLongLat(500200, 6100200 + metres, 51, lon2, lat2);
        return std::fabs(lat2 - lat1);
    }
    if (system == mcLoMetric)
        return metres * 10000;
    return metres;
}

double Distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double PtDistance(const QPoint& p1, const QPoint& p2)
{
    return Distance(p1.x(), p1.y(), p2.x(), p2.y());
}

double ApproxDistance(double x1, double y1, double x2, double y2)
{
    return std::fabs(x2 - x1) + std::fabs(y2 - y1);
}

double ApproxPtDistance(const QPoint& p1, const QPoint& p2)
{
    return ApproxDistance(p1.x(), p1.y(), p2.x(), p2.y());
}

bool GeodesicDistance(double lon1, double lat1, double lon2, double lat2, double& metres)
{
    const double a = GeodesicA, f = GeodesicF, b = a * (1 - f);
    const double rad = M_PI / 180;
    const double l = (lon2 - lon1) * rad;
    const double u1 = std::atan((1 - f) * std::tan(lat1 * rad));
    const double u2 = std::atan((1 - f) * std::tan(lat2 * rad));
    const double sinU1 = std::sin(u1), cosU1 = std::cos(u1), sinU2 = std::sin(u2), cosU2 = std::cos(u2);
    double lambda = l;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cos2Alpha = 0, cos2SigmaM = 0;
    // Nearly antipodal points keep the iteration from settling: such a distance cannot be computed.
    for (int i = 0;; ++i) {
        if (i >= 1000)
            return false;
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double p = cosU2 * sinLambda;
        const double q = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        sinSigma = std::sqrt(p * p + q * q);
        if (sinSigma == 0) {
            metres = 0;
            return true;
        }
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cos2Alpha = 1 - sinAlpha * sinAlpha;
        cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0;
        const double c = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
        const double previous = lambda;
        lambda = l + (1 - c) * f * sinAlpha
                         * (sigma + c * sinSigma * (cos2SigmaM + c * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        if (std::fabs(lambda - previous) <= 5e-14)
            break;
    }
    const double u2Sq = cos2Alpha * (a * a - b * b) / (b * b);
    const double bigA = 1 + u2Sq / 16384 * (4096 + u2Sq * (-768 + u2Sq * (320 - 175 * u2Sq)));
    const double bigB = u2Sq / 1024 * (256 + u2Sq * (-128 + u2Sq * (74 - 47 * u2Sq)));
    const double deltaSigma =
        bigB * sinSigma
        * (cos2SigmaM + bigB / 4
                            * (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)
                               - bigB / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    metres = b * bigA * (sigma - deltaSigma);
    return std::isfinite(metres);
}

double LogPtDistance(TMapCoordSystem system, const TLogPoint& p1, const TLogPoint& p2)
{
    if (!EllipsoidSystems.Contains(system))
        return Distance(p1.X, p1.Y, p2.X, p2.Y);
    try {
        const double lat1 = std::clamp(p1.Y, -89.0, 89.0);
        const double lat2 = std::clamp(p2.Y, -89.0, 89.0);
        double distance = 0;
        if (p1.X != p2.X && !GeodesicDistance(p1.X, lat1, p2.X, lat2, distance))
            return NoDistance;
        if (distance >= 500000)
            return distance;
        // Within one grid zone the grid distance stands (without a correction for the scale).
        double x1 = 0, y1 = 0, zone1 = 0, x2 = 0, y2 = 0, zone2 = 0;
        ConvertCoords(system, p1.X, lat1, 51, mcMGA94, x1, y1, zone1);
        ConvertCoords(system, p2.X, lat2, 51, mcMGA94, x2, y2, zone2);
        if (zone1 != zone2)
            return distance;
        return Distance(x1, y1, x2, y2);
    } catch (...) {
        return NoDistance;
    }
}

namespace {

// The distances across the rectangle at its north edge, its south edge and its middle.
void LatitudeDistances(TMapCoordSystem system, const TMapRect& rect, double (&d)[3])
{
    const double ys[3] = {rect.North, rect.South, (rect.North + rect.South) / 2};
    for (int i = 0; i < 3; ++i)
        d[i] = LogPtDistance(system, LogPoint(rect.West, ys[i]), LogPoint(rect.East, ys[i]));
}

} // namespace

double LogPtMaxLatitudeDistance(TMapCoordSystem system, const TMapRect& rect)
{
    double d[3];
    LatitudeDistances(system, rect, d);
    return std::max({d[0], d[1], d[2]});
}

double LogPtAvgLatitudeDistance(TMapCoordSystem system, const TMapRect& rect)
{
    double d[3];
    LatitudeDistances(system, rect, d);
    return (d[0] + d[1] + d[2]) / 3;
}

void MapRectDimensions(const TMapRect& rect, TMapCoordSystem system, double& width, double& height)
{
    const TLogPoint middle = MapRectMiddle(rect);
    width = LogPtDistance(system, LogPoint(rect.West, middle.Y), LogPoint(rect.East, middle.Y));
    height = LogPtDistance(system, LogPoint(middle.X, rect.North), LogPoint(middle.X, rect.South));
}

double MapRectDistance(const TMapRect& a, const TMapRect& b)
{
    const TLogPoint ma = MapRectMiddle(a), mb = MapRectMiddle(b);
    return Distance(ma.X, ma.Y, mb.X, mb.Y);
}

double LogPtBearing2(const TLogPoint* p1, const TLogPoint* p2)
{
    const double dx = p2->X - p1->X;
    const double dy = p2->Y - p1->Y;
    double alpha = 0;
    if (std::fabs(dy) > 1e-8) {
        alpha = std::atan(dx / dy);
        if (dy < 0)
            alpha += M_PI;
        else if (dx < 0)
            alpha += 2 * M_PI;
    } else {
        alpha = dx < 0 ? 3 * M_PI / 2 : M_PI / 2;
    }
    if (alpha <= 1e-4)
        return 0;
    return 360 - alpha * 180 / M_PI;
}

double LogPtBearing(TLogPoint p1, TLogPoint p2)
{
    return LogPtBearing2(&p1, &p2);
}

double Angle(const QPoint& p1, const QPoint& p2, const QPoint& p3)
{
    const double d21 = PtDistance(p2, p1);
    if (d21 == 0)
        return 0;
    return PtDistance(p2, p3) / d21;
}

// --- Rotations and rectangles ---------------------------------------------------------------------

void PtRotate(double cx, double cy, double x, double y, double angle, double& x2, double& y2)
{
    const double c = std::cos(angle), s = std::sin(angle);
    x2 = cx + (x - cx) * c - (y - cy) * s;
    y2 = cy + (x - cx) * s + (y - cy) * c;
}

void PtRotateInt(int cx, int cy, int x, int y, double angle, int& x2, int& y2)
{
    double rx = 0, ry = 0;
    PtRotate(cx, cy, x, y, angle, rx, ry);
    x2 = int(Round(rx));
    y2 = int(Round(ry));
}

void LogPtRotate(TLogPoint& point, const TLogPoint& centre, double angle)
{
    PtRotate(centre.X, centre.Y, point.X, point.Y, angle, point.X, point.Y);
}

void MapRectRotate(double cx, double cy, double angle, TMapRect& rect)
{
    PtRotate(cx, cy, rect.West, rect.North, angle, rect.West, rect.North);
    PtRotate(cx, cy, rect.East, rect.South, angle, rect.East, rect.South);
}

QRect RectRotateInt(int cx, int cy, const QRect& rect, double angle)
{
    const QPoint corners[4] = {{rect.left(), rect.top()}, {rect.right(), rect.top()}, {rect.right(), rect.bottom()},
                               {rect.left(), rect.bottom()}};
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        int x = 0, y = 0;
        PtRotateInt(cx, cy, corners[i].x(), corners[i].y(), angle, x, y);
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x : std::max(right, x);
        top = i == 0 ? y : std::min(top, y);
        bottom = i == 0 ? y : std::max(bottom, y);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void MapRectOffset(TMapRect& rect, double dx, double dy)
{
    rect.West += dx;
    rect.East += dx;
    rect.North += dy;
    rect.South += dy;
}

void InflateMapRect(TMapRect& rect, double dx, double dy)
{
    rect.West -= dx;
    rect.East += dx;
    rect.South -= dy;
    rect.North += dy;
}

TLogPoint MapRectMiddle(const TMapRect& rect)
{
    return LogPoint((rect.West + rect.East) / 2, (rect.North + rect.South) / 2);
}

QPoint RectMiddle(const QRect& rect)
{
    return QPoint((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
}

void FixupRect(QRect& rect)
{
    int left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    rect = QRect(QPoint(left, top), QPoint(right, bottom));
}

bool DevPointsCentre(const std::vector<QPoint>& points, QPoint& centre)
{
    if (points.size() < 3)
        return false;
    // The fan of triangles from the first point, each centroid weighted by its area; a polygon of no
    // area takes the plain average of the centroids.
    double sumX = 0, sumY = 0, sumArea = 0, plainX = 0, plainY = 0;
    const QPoint& p0 = points.front();
    const size_t triangles = points.size() - 2;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const QPoint& p1 = points[i];
        const QPoint& p2 = points[i + 1];
        const double cx = (p0.x() + p1.x() + p2.x()) / 3.0;
        const double cy = (p0.y() + p1.y() + p2.y()) / 3.0;
        const double area = ((p1.x() - p0.x()) * double(p2.y() - p0.y()) - (p2.x() - p0.x()) * double(p1.y() - p0.y())) / 2;
        sumX += cx * area;
        sumY += cy * area;
        sumArea += area;
        plainX += cx;
        plainY += cy;
    }
    if (sumArea != 0)
        centre = QPoint(int(sumX / sumArea), int(sumY / sumArea));
    else
        centre = QPoint(int(plainX / double(triangles)), int(plainY / double(triangles)));
    return true;
}

// --- Tests ----------------------------------------------------------------------------------------

bool IsLogPtInRect(const TLogPoint& point, const TMapRect& rect)
{
    return rect.West < point.X && point.X < rect.East && rect.South < point.Y && point.Y < rect.North;
}

bool IsPLogPtInRect(const TLogPoint* point, const TMapRect& rect)
{
    return IsLogPtInRect(*point, rect);
}

bool IsRectInside(const TMapRect& a, const TMapRect& b)
{
    return a.West > b.West && a.East < b.East && a.South > b.South && a.North < b.North;
}

bool DoMapRectIntersect(const TMapRect& a, const TMapRect& b)
{
    return a.East >= b.West && a.West <= b.East && a.South <= b.North && a.North >= b.South;
}

namespace {

constexpr double VerticalSlope = 1e100;

double Slope(const TMapLine& l)
{
    return l.X1 == l.X2 ? VerticalSlope : (l.Y2 - l.Y1) / (l.X2 - l.X1);
}

bool Within(double v, double a, double b)
{
    return std::min(a, b) <= v && v <= std::max(a, b);
}

} // namespace

bool DoLinesIntersect(const TMapLine& line1, const TMapLine& line2)
{
    const double m1 = Slope(line1), m2 = Slope(line2);
    const double c1 = line1.Y1 - m1 * line1.X1, c2 = line2.Y1 - m2 * line2.X1;
    if (m1 != m2) {
        const double x = (c2 - c1) / (m1 - m2);
        const double y = m1 >= 1e10 ? m2 * x + c2 : m1 * x + c1;
        return Within(x, line1.X1, line1.X2) && Within(y, line1.Y1, line1.Y2) && Within(x, line2.X1, line2.X2)
               && Within(y, line2.Y1, line2.Y2);
    }
    if (c1 != c2)
        return false;
    // On one line: they meet when their extents overlap.
    return std::max(std::min(line1.X1, line1.X2), std::min(line2.X1, line2.X2))
               <= std::min(std::max(line1.X1, line1.X2), std::max(line2.X1, line2.X2))
           && std::max(std::min(line1.Y1, line1.Y2), std::min(line2.Y1, line2.Y2))
                  <= std::min(std::max(line1.Y1, line1.Y2), std::max(line2.Y1, line2.Y2));
}

TLogPointPoly::TLogPointPoly(TMapCoordSystem system, double zone, std::vector<TLogPoint> points)
    : FSystem(system), FZone(zone), FPoints(std::move(points))
{
}

void TLogPointPoly::XYAsGrid(int index, double& x, double& y, double& zoneOut, TMapCoordSystem target, double zone) const
{
    if (!GridSystems.Contains(target))
        throw ECoordsError(QStringLiteral("GetXY: not a grid output"));
    const TLogPoint& p = FPoints[size_t(index)];
    if (GridSystems.Contains(FSystem)) {
        x = p.X;
        y = p.Y;
        zoneOut = FZone;
        return;
    }
    if (zone >= 0) {
        SetCoordSystem(FSystem);
        LongLatToGridEx(p.X, p.Y, zone, x, y);
        return;
    }
    ConvertCoords(FSystem, p.X, p.Y, FZone, target, x, y, zoneOut);
}

namespace {

void CheckTestSystem(TMapCoordSystem system)
{
    if (!GridSystems.Contains(system))
        throw Exception(QStringLiteral("Illegal coord system in IsPointInPoly"));
}

} // namespace

bool IsPointInPoly(const TPolyPoints& points, double x, double y, TMapCoordSystem pointSystem,
                   TMapCoordSystem polygonSystem)
{
    const int n = points.Count();
    std::vector<TLogPoint> vertices(size_t(std::max(n, 0)));
    if (pointSystem == polygonSystem) {
        for (int i = 0; i < n; ++i)
            vertices[size_t(i)] = points.Point(i);
    } else {
        CheckTestSystem(polygonSystem);
        double px = 0, py = 0, zone = 0;
        ConvertCoords(pointSystem, x, y, 0, polygonSystem, px, py, zone);
        x = px;
        y = py;
        for (int i = 0; i < n; ++i) {
            double zoneOut = zone;
            points.XYAsGrid(i, vertices[size_t(i)].X, vertices[size_t(i)].Y, zoneOut, polygonSystem, zone);
        }
    }
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const TLogPoint& pi = vertices[size_t(i)];
        const TLogPoint& pj = vertices[size_t(j)];
        if (((pi.Y <= y && y < pj.Y) || (pj.Y <= y && y < pi.Y))
            && pi.X + (pj.X - pi.X) * (y - pi.Y) / (pj.Y - pi.Y) > x)
            inside = !inside;
    }
    return inside;
}

bool IsPolyClockwise(const TPolyPoints& points, TMapCoordSystem a, TMapCoordSystem b)
{
    const int n = points.Count();
    if (a == b) {
        // The signed area, closing the ring: negative runs clockwise with north up.
        double area = 0;
        for (int i = 0; i < n; ++i) {
            const TLogPoint p = points.Point(i);
            const TLogPoint q = points.Point((i + 1) % n);
            area += p.X * q.Y - q.X * p.Y;
        }
        return area / 2 < 0;
    }
    CheckTestSystem(b);
    if (n == 0)
        return true;
    double x = 0, y = 0, zone = 0;
    points.XYAsGrid(0, x, y, zone, b, -1);
    std::vector<TLogPoint> grid(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double zoneOut = zone;
        points.XYAsGrid(i, grid[size_t(i)].X, grid[size_t(i)].Y, zoneOut, b, zone);
    }
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const TLogPoint& p0 = grid[size_t(i)];
        const TLogPoint& p1 = grid[size_t((i + 1) % n)];
        const TLogPoint& p2 = grid[size_t((i + 2) % n)];
        const double turn = (p1.X - p0.X) * (p2.Y - p1.Y) - (p1.Y - p0.Y) * (p2.X - p1.X);
        if (turn < 0)
            --count;
        else if (turn > 0)
            ++count;
    }
    return count <= 0;
}

// --- Crossing edges ---------------------------------------------------------------------------------

namespace {

// The side of c from the line a to b: positive to the left, negative to the right, 0 on it.
int Side(const TLogPoint& a, const TLogPoint& b, const TLogPoint& c)
{
    const double cross = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

// The segments cross where neither ends: each one's ends lie strictly on both sides of the other.
bool SegmentsCross(const TLogPoint& a, const TLogPoint& b, const TLogPoint& c, const TLogPoint& d)
{
    return Side(a, b, c) * Side(a, b, d) < 0 && Side(c, d, a) * Side(c, d, b) < 0;
}

} // namespace

bool PolygonCrossesItself(std::span<const std::vector<TLogPoint>> rings)
{
    struct TEdge {
        TLogPoint A, B;
    };
    std::vector<TEdge> edges;
    double west = 0, east = 0, south = 0, north = 0;
    for (const std::vector<TLogPoint>& ring : rings) {
        if (ring.size() < 2)
            continue;
        for (size_t i = 0; i < ring.size(); ++i) {
            const TLogPoint& a = ring[i];
            const TLogPoint& b = ring[(i + 1) % ring.size()];
            if (a.X == b.X && a.Y == b.Y)
                continue;
            if (edges.empty())
                west = east = a.X, south = north = a.Y;
            for (const TLogPoint& p : {a, b})
                west = std::min(west, p.X), east = std::max(east, p.X), south = std::min(south, p.Y), north = std::max(north, p.Y);
            edges.push_back({a, b});
        }
    }
    if (edges.size() < 3)
        return false;
    // A paddock of a few dozen corners is compared edge by edge, with no grid to build.
    if (edges.size() <= 64) {
        for (size_t i = 0; i < edges.size(); ++i)
            for (size_t j = i + 1; j < edges.size(); ++j)
                if (SegmentsCross(edges[i].A, edges[i].B, edges[j].A, edges[j].B))
                    return true;
        return false;
    }
    // About one edge a cell: each edge goes into the cells its box covers, and only edges that share
    // a cell are compared.
    const int side = std::clamp(int(std::sqrt(double(edges.size()))), 1, 1024);
    const double width = std::max(east - west, 1e-300), height = std::max(north - south, 1e-300);
    const auto column = [&](double x) { return std::clamp(int((x - west) / width * side), 0, side - 1); };
    const auto row = [&](double y) { return std::clamp(int((y - south) / height * side), 0, side - 1); };
    std::vector<std::vector<int>> cells(size_t(side) * size_t(side));
    for (size_t e = 0; e < edges.size(); ++e) {
        const TEdge& edge = edges[e];
        const TLogPoint& left = edge.A.X <= edge.B.X ? edge.A : edge.B;
        const TLogPoint& right = edge.A.X <= edge.B.X ? edge.B : edge.A;
        const int c0 = column(left.X), c1 = column(right.X);
        // Column by column, the rows the edge passes through there (a long edge takes the cells
        // along it, not every cell of its box).
        for (int c = c0; c <= c1; ++c) {
            double y0 = left.Y, y1 = right.Y;
            if (c0 != c1) {
                const double x0 = std::max(left.X, west + width * c / side), x1 = std::min(right.X, west + width * (c + 1) / side);
                const double slope = (right.Y - left.Y) / (right.X - left.X);
                y0 = left.Y + slope * (x0 - left.X);
                y1 = left.Y + slope * (x1 - left.X);
            }
            const int r0 = row(std::min(y0, y1)), r1 = row(std::max(y0, y1));
            // A neighbouring row is taken too where the edge meets a cell's corner.
            for (int r = std::max(r0 - 1, 0); r <= std::min(r1 + 1, side - 1); ++r)
                cells[size_t(r) * size_t(side) + size_t(c)].push_back(int(e));
        }
    }
    for (const std::vector<int>& cell : cells)
        for (size_t i = 0; i < cell.size(); ++i)
            for (size_t j = i + 1; j < cell.size(); ++j) {
                const TEdge& p = edges[size_t(cell[i])];
                const TEdge& q = edges[size_t(cell[j])];
                if (SegmentsCross(p.A, p.B, q.A, q.B))
                    return true;
            }
    return false;
}
