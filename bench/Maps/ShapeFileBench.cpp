// Shapefile export and import of a layer of paddocks: MapExportShapeFile (the polygons to .shp and
// .shx, the attribute table left to the caller's event) against shapelib's SHPCreateObject and
// SHPWriteObject of the same rings, closed as the export closes them; MapImportShapeFile of that file
// into an empty layer (objects, points and parts made) against shapelib's SHPReadObject of every
// record with its vertices copied out. 10,000 and 100,000 paddocks of 20 corners each around 147
// degrees east, 35 south (a geographic map, so that neither side converts).

#include "src/Map/Formats/MapShapeFile.h"
#include "src/Map/Model/MapStore.h"

#include "bench/BenchSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <shapefil.h>

#include <cmath>
#include <map>
#include <memory>

using namespace BenchSupport;

namespace {

struct TShapeCase {
    std::unique_ptr<TMapManager> Manager;
    TMap* Map = nullptr;
    TMapLayer* Layer = nullptr;
    TMapLayer* Imported = nullptr;
    QTemporaryDir Dir;
    QString Ours;
    QString Peers;
    std::vector<std::vector<double>> X, Y; // the closed rings, for shapelib
    size_t Vertices = 0;
};

TShapeCase& ShapeCase(size_t paddocks)
{
    static std::map<size_t, std::unique_ptr<TShapeCase>> cases;
    auto& made = cases[paddocks];
    if (made)
        return *made;
    made = std::make_unique<TShapeCase>();
    TShapeCase& c = *made;
    c.Manager = std::make_unique<TMapManager>();
    c.Manager->SetFastAddNoUpdate(true);
    c.Map = new TMap(c.Manager.get());
    c.Map->CoordSystem = mcWGS84;
    c.Map->SetReadOnly(true);
    auto* group = new TMapLayerGroup(c.Map);
    c.Layer = new TMapLayer(group);
    c.Imported = new TMapLayer(group);
    QRandomGenerator rng(20261220);
    for (size_t k = 0; k < paddocks; ++k) {
        auto* object = new TMapObject(c.Layer, otPolygon);
        const double cx = 146 + rng.generateDouble() * 2, cy = -36 + rng.generateDouble() * 2;
        const double radius = 0.0005 + rng.generateDouble() * 0.0025;
        std::vector<double> x, y;
        for (int i = 0; i < 20; ++i) {
            const double a = -2 * M_PI * i / 20; // clockwise, as an outer ring is written
            const double r = radius * (0.8 + 0.4 * rng.generateDouble());
            new TMapPoint(object, cx + r * std::cos(a), cy + r * std::sin(a), 0);
            x.push_back(cx + r * std::cos(a));
            y.push_back(cy + r * std::sin(a));
        }
        x.push_back(x.front());
        y.push_back(y.front());
        object->UpdateBounds();
        c.Vertices += x.size();
        c.X.push_back(std::move(x));
        c.Y.push_back(std::move(y));
    }
    c.Ours = c.Dir.filePath(QStringLiteral("ours.shp"));
    c.Peers = c.Dir.filePath(QStringLiteral("peers"));
    return c;
}

const TMapSHPDataEvent NoTable = [](TMapSHPDataMode, TMapObject*, bool&) {};

void ShapeExport(size_t n)
{
    TShapeCase& c = ShapeCase(n);
    MapExportShapeFile(c.Ours, c.Layer, NoTable);
}

void PeerExport(size_t n)
{
    TShapeCase& c = ShapeCase(n);
    SHPHandle h = SHPCreate(c.Peers.toLocal8Bit().constData(), SHPT_POLYGON);
    const int start = 0;
    for (size_t k = 0; k < c.X.size(); ++k) {
        SHPObject* shape = SHPCreateObject(SHPT_POLYGON, -1, 1, &start, nullptr, int(c.X[k].size()), c.X[k].data(), c.Y[k].data(), nullptr,
                                           nullptr);
        SHPWriteObject(h, -1, shape);
        SHPDestroyObject(shape);
    }
    SHPClose(h);
}

void ClearImported(size_t n)
{
    TShapeCase& c = ShapeCase(n);
    if (!QFileInfo::exists(c.Ours))
        ShapeExport(n);
    // A fresh layer each round (a layer lets its objects go from the end of its list at once).
    TMapLayerGroup* group = c.Imported->LayerGroup();
    delete c.Imported;
    c.Imported = new TMapLayer(group);
}

void ShapeImport(size_t n)
{
    TShapeCase& c = ShapeCase(n);
    MapImportShapeFile(c.Imported, c.Ours, NoTable);
}

// With markHeld, the heap is noted while the arrays are held (for the memory figures, not timed).
void PeerImport(size_t n, bool markHeld = false)
{
    TShapeCase& c = ShapeCase(n);
    SHPHandle h = SHPOpen(c.Peers.toLocal8Bit().constData(), "rb");
    int count = 0, type = 0;
    SHPGetInfo(h, &count, &type, nullptr, nullptr);
    std::vector<std::vector<double>> rings;
    rings.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        SHPObject* shape = SHPReadObject(h, i);
        std::vector<double> xy;
        xy.reserve(size_t(shape->nVertices) * 2);
        for (int k = 0; k < shape->nVertices; ++k)
            xy.push_back(shape->padfX[k]), xy.push_back(shape->padfY[k]);
        rings.push_back(std::move(xy));
        SHPDestroyObject(shape);
    }
    SHPClose(h);
    if (markHeld)
        MarkHeld();
}

} // namespace

void AddShapeFiles(TPairBench& bench)
{
    for (const size_t n : {size_t(10000), size_t(100000)}) {
        TPair write{std::to_string(n) + " paddocks of 20 corners: MapExportShapeFile / SHPWriteObject",
                    {[n] { ShapeCase(n); }, [n] { ShapeExport(n); }},
                    {[n] { ShapeCase(n); }, [n] { PeerExport(n); }},
                    n > 10000 ? 3 : 7,
                    "1.5"};
        write.Units = double(n);
        bench.Add(write);
        TPair read{std::to_string(n) + " paddocks of 20 corners: MapImportShapeFile / SHPReadObject",
                   {[n] { ClearImported(n); }, [n] { ShapeImport(n); }},
                   {[n] {
                        if (!QFileInfo::exists(ShapeCase(n).Peers + QStringLiteral(".shp")))
                            PeerExport(n);
                    },
                    [n] { PeerImport(n); }},
                   n > 10000 ? 3 : 7,
                   "1.5"};
        read.Units = double(n);
        read.Note = [n] {
            const TShapeCase& c = ShapeCase(n);
            return std::to_string(c.Imported->Objects.Count()) + " paddocks imported, " + std::to_string(c.Vertices) +
                   " vertices in the peer's file";
        };
        bench.Add(read);
    }
}

// The memory of an import of 100,000 paddocks, each side in a child process of its own: the heap the
// imported objects (the peer's arrays) hold at the end and the growth of the resident set at its peak.
void ReportShapeFileMemory(const TPairBench& bench)
{
    const char* const name = "100000 paddocks of 20 corners: memory of the import";
    if (!bench.Memory() || !bench.Selected(name))
        return;
    constexpr size_t n = 100000;
    ClearImported(n); // the source layer and both files made before, so that neither side counts them
    PeerExport(n);
    const TMemory ours = MeasureMemory([] {
        ShapeImport(n);
        MarkHeld();
    });
    const TMemory peer = MeasureMemory([] { PeerImport(n, true); });
    std::printf("%s (heap held at the end, peak RSS growth): MapImportShapeFile %.1f MB, %.1f MB; SHPReadObject %.1f MB, %.1f MB\n", name,
                ours.Held / 1e6, ours.Peak / 1e6, peer.Held / 1e6, peer.Peak / 1e6);
    std::fflush(stdout);
}
