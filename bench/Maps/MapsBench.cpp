// ConvertCoords of paddock boundaries from WGS 84 to MGA 94 against the projection library's UTM
// (proj_trans_generic) on the same points, at 100,000 and 1,000,000 points, in one run. The points
// are the corners of the paddocks of farms spread over a district of zone 55 (Riverina to the
// Monaro): each farm some twenty paddocks, each paddock a ring of 12 to 60 corners a few hundred
// metres across, as the map's boundary layers hold them. Then the same corners drawn through a
// view's MGA projection (MapLPtoDP) against the projection library to the grid followed by one
// transform to the device, at 1,000,000 and 10,000,000 points.

#include "bench/BenchSupport.h"
#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/MapProjection.h"

#include <proj.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace BenchSupport;

namespace {

double g_sink = 0;

struct TPoints {
    std::vector<double> Lon;
    std::vector<double> Lat;
};

// The corners of whole paddocks until the count is reached.
TPoints FarmPoints(size_t count)
{
    QRandomGenerator rng(20260614);
    TPoints p;
    p.Lon.reserve(count);
    p.Lat.reserve(count);
    while (p.Lon.size() < count) {
        const double farmLon = 144.3 + rng.generateDouble() * 5.4;
        const double farmLat = -36.5 + rng.generateDouble() * 3.0;
        const int paddocks = 12 + int(rng.bounded(16));
        for (int k = 0; k < paddocks && p.Lon.size() < count; ++k) {
            const double centreLon = farmLon + (rng.generateDouble() - 0.5) * 0.06;
            const double centreLat = farmLat + (rng.generateDouble() - 0.5) * 0.05;
            const double radius = 0.002 + rng.generateDouble() * 0.006; // 200 to 800 m
            const int corners = 12 + int(rng.bounded(49));
            for (int c = 0; c < corners && p.Lon.size() < count; ++c) {
                const double angle = 2 * M_PI * c / corners;
                const double r = radius * (0.8 + 0.4 * rng.generateDouble());
                p.Lon.push_back(centreLon + r * std::cos(angle) / std::cos(centreLat * M_PI / 180));
                p.Lat.push_back(centreLat + r * std::sin(angle));
            }
        }
    }
    return p;
}

const TPoints& Points(size_t count)
{
    static TPoints small = FarmPoints(100000);
    static TPoints large = FarmPoints(1000000);
    if (count == 10000000) {
        static TPoints huge = FarmPoints(10000000);
        return huge;
    }
    return count == 100000 ? small : large;
}

// The view of the whole district on a screen of 1600 x 1000 pixels, in zone 55.
TMapMGA& View()
{
    static std::unique_ptr<TMapMGA> view = [] {
        auto p = MakeProjection<TMapMGA>();
        double w = 144.2, n = -33.4, e = 149.8, s = -36.6;
        p->SetMapWindow(mcMGA94, w, n, e, s, 0, 0, 1600, 1000);
        return p;
    }();
    return *view;
}

// The grid to the device as one transform, from the same window as the view's.
QTransform ViewTransform()
{
    const TMapMGA& v = View();
    return QTransform(1 / v.ScaleX, 0, 0, -1 / v.ScaleY, v.DevOrgX - v.LogCentreX / v.ScaleX, v.DevOrgY + v.LogCentreY / v.ScaleY);
}

// Ours: every corner drawn through the view's projection, as the view draws a boundary.
void Draw(const TPoints& p)
{
    const size_t n = p.Lon.size();
    std::vector<int> dx(n), dy(n);
    TMapMGA& view = View();
    for (size_t i = 0; i < n; ++i)
        view.MapLPtoDP(p.Lon[i], p.Lat[i], dx[i], dy[i]);
    MarkHeld();
    g_sink += dx[n / 2] + dy[n - 1];
}

// The project: every corner through the library's conversion entry, the zone chosen from the longitude.
void Project(const TPoints& p)
{
    const size_t n = p.Lon.size();
    std::vector<double> x(n), y(n);
    double zone = 0;
    for (size_t i = 0; i < n; ++i)
        ConvertCoords(mcWGS84, p.Lon[i], p.Lat[i], 0, mcMGA94, x[i], y[i], zone);
    MarkHeld();
    g_sink += x[n / 2] + y[n - 1] + zone;
}

// The peer: the projection library's UTM of zone 55 on GRS80 over the arrays in one call (the
// degrees turned into radians first, as it takes them).
PJ* Utm55()
{
    static PJ* utm = proj_create(PJ_DEFAULT_CTX, "+proj=utm +zone=55 +south +ellps=GRS80");
    return utm;
}

void Peer(const TPoints& p)
{
    const size_t n = p.Lon.size();
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = p.Lon[i] * (M_PI / 180);
        y[i] = p.Lat[i] * (M_PI / 180);
    }
    proj_trans_generic(Utm55(), PJ_FWD, x.data(), sizeof(double), n, y.data(), sizeof(double), n, nullptr, 0, 0,
                       nullptr, 0, 0);
    MarkHeld();
    g_sink += x[n / 2] + y[n - 1];
}

// The peer of the drawing: the projection library to the grid over the arrays, then one transform
// to the device, rounded to pixels.
void PeerDraw(const TPoints& p)
{
    const size_t n = p.Lon.size();
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = p.Lon[i] * (M_PI / 180);
        y[i] = p.Lat[i] * (M_PI / 180);
    }
    proj_trans_generic(Utm55(), PJ_FWD, x.data(), sizeof(double), n, y.data(), sizeof(double), n, nullptr, 0, 0, nullptr, 0, 0);
    const QTransform t = ViewTransform();
    std::vector<int> dx(n), dy(n);
    for (size_t i = 0; i < n; ++i) {
        qreal px, py;
        t.map(x[i], y[i], &px, &py);
        dx[i] = qRound(px);
        dy[i] = qRound(py);
    }
    MarkHeld();
    g_sink += dx[n / 2] + dy[n - 1];
}

} // namespace

void AddViewDrawing(TPairBench& bench);
void AddLegendCounting(TPairBench& bench);
bool CheckLegendCounting();
void AddShapeFiles(TPairBench& bench);
void ReportShapeFileMemory(const TPairBench& bench);
bool CheckShapeFiles(const TPairBench& bench);
void AddImageDrawing(TPairBench& bench);

int main(int argc, char** argv)
{
    // The view draws on an offscreen platform: nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("ConvertCoords WGS 84 to MGA 94 against proj_trans_generic (UTM 55, GRS80) on the corners of paddocks");
    for (const size_t n : {size_t(100000), size_t(1000000)}) {
        TPair pair{std::to_string(n) + " points / proj_trans_generic",
                   {[n] { Points(n); }, [n] { Project(Points(n)); }},
                   {[n] { Points(n); }, [n] { Peer(Points(n)); }},
                   n > 100000 ? 5 : 9,
                   "1.5"};
        pair.Units = double(n);
        bench.Add(pair);
    }
    for (const size_t n : {size_t(1000000), size_t(10000000)}) {
        TPair pair{std::to_string(n) + " points MapLPtoDP (TMapMGA) / proj_trans_generic + QTransform",
                   {[n] { Points(n); }, [n] { Draw(Points(n)); }},
                   {[n] { Points(n); }, [n] { PeerDraw(Points(n)); }},
                   n > 1000000 ? 3 : 5,
                   "2"};
        pair.Units = double(n);
        bench.Add(pair);
    }
    AddViewDrawing(bench);
    AddLegendCounting(bench);
    AddShapeFiles(bench);
    AddImageDrawing(bench);
    if (!bench.ParseOptions(argc, argv))
        return 0;
    if (!Utm55()) {
        std::fprintf(stderr, "the projection library refused its UTM definition\n");
        return 1;
    }
    // The two agree on the grid (both are exact to well under a millimetre in the zone).
    {
        const TPoints& p = Points(100000);
        double worst = 0;
        for (size_t i = 0; i < p.Lon.size(); i += 97) {
            double x = 0, y = 0, zone = 0;
            ConvertCoords(mcWGS84, p.Lon[i], p.Lat[i], 0, mcMGA94, x, y, zone);
            PJ_COORD c = proj_trans(Utm55(), PJ_FWD, proj_coord(p.Lon[i] * M_PI / 180, p.Lat[i] * M_PI / 180, 0, 0));
            worst = std::max(worst, std::hypot(c.xy.x - x, c.xy.y - y));
        }
        std::printf("largest difference between the two grids: %.6f m\n", worst);
    }
    // The view and its peer put the corners on the same pixels (within the rounding of a pixel).
    {
        const TPoints& p = Points(100000);
        const QTransform t = ViewTransform();
        int worst = 0;
        for (size_t i = 0; i < p.Lon.size(); i += 97) {
            int dx = 0, dy = 0;
            View().MapLPtoDP(p.Lon[i], p.Lat[i], dx, dy);
            PJ_COORD c = proj_trans(Utm55(), PJ_FWD, proj_coord(p.Lon[i] * M_PI / 180, p.Lat[i] * M_PI / 180, 0, 0));
            qreal px, py;
            t.map(c.xy.x, c.xy.y, &px, &py);
            worst = std::max({worst, std::abs(dx - qRound(px)), std::abs(dy - qRound(py))});
        }
        std::printf("largest difference between the two drawings: %d pixel(s)\n", worst);
    }
    if (bench.Memory() && bench.Selected("memory")) {
        Points(1000000); // made before, so that neither side counts it
        const TMemory ours = MeasureMemory([] { Project(Points(1000000)); });
        const TMemory peer = MeasureMemory([] { Peer(Points(1000000)); });
        std::printf("memory of 1,000,000 points converted (heap held at the end, peak RSS): ConvertCoords %.1f MB, %.1f MB; "
                    "proj_trans_generic %.1f MB, %.1f MB\n",
                    ours.Held / 1e6, ours.Peak / 1e6, peer.Held / 1e6, peer.Peak / 1e6);
        std::fflush(stdout);
    }
    if (!CheckLegendCounting() || !CheckShapeFiles(bench))
        return 1;
    ReportShapeFileMemory(bench);
    bench.Run();
    return g_sink == 42 ? 1 : 0;
}
