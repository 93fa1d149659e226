// The map model's save (TMap.SaveToFile) and load (the map, its layer and every object's points) of
// paddock polygons of 20 points, at 10,000 and 100,000 polygons, against the same rows written and
// read through the sqlite3 C API (prepared statements, one transaction), in one run. The polygons are
// paddocks of farms spread over zone 55, each a ring of 20 corners a few hundred metres across.

#include "bench/BenchSupport.h"
#include "bench/MapTemplate.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Map/Model/MapStore.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace BenchSupport;

namespace {

// Sizes the arrays of TPolygon and bounds every loop over corners, in the model and in the peer
// alike. The ring is left open: the last corner doesn't repeat the first.
constexpr int Corners = 20;

// One ring, with the longitude and latitude of corner c in degrees at X[c] and Y[c].
struct TPolygon {
    double X[Corners];
    double Y[Corners];
};

// The fixed seed gives the same polygons on every run. As the numbers are drawn in the same order
// for any count, the first 10,000 of the large set equal the small set.
std::vector<TPolygon> Paddocks(size_t count)
{
    QRandomGenerator rng(20261219);
    std::vector<TPolygon> p(count);
    double farmLon = 0, farmLat = 0;
    for (size_t i = 0; i < count; ++i) {
        // Every 20 paddocks share a farm centre, drawn from 144.3 to 149.7 degrees east. The
        // offsets below add at most about 0.03 degrees and a corner about 0.012 more, so
        // everything stays within zone 55, which runs from 144 to 150.
        if (i % 20 == 0) {
            farmLon = 144.3 + rng.generateDouble() * 5.4;
            farmLat = -36.5 + rng.generateDouble() * 3.0;
        }
        const double cx = farmLon + (rng.generateDouble() - 0.5) * 0.06, cy = farmLat + (rng.generateDouble() - 0.5) * 0.05;
        // In degrees of latitude, from 0.002 to 0.008, which is roughly 220 to 890 m on the
        // ground.
        const double radius = 0.002 + rng.generateDouble() * 0.006;
        for (int c = 0; c < Corners; ++c) {
            // The corners are 18 degrees apart and only their distance from the centre varies,
            // between 0.8 and 1.2 of the radius. The ring is therefore uneven but never crosses
            // itself.
            const double angle = 2 * M_PI * c / Corners, r = radius * (0.8 + 0.4 * rng.generateDouble());
            // A degree of longitude is shorter than one of latitude away from the equator.
            // Dividing by the cosine evens this out: at 35 degrees south it is about 0.82, so
            // 0.005 degrees becomes about 0.0061.
            p[i].X[c] = cx + r * std::cos(angle) / std::cos(cy * M_PI / 180);
            p[i].Y[c] = cy + r * std::sin(angle);
        }
    }
    return p;
}

const std::vector<TPolygon>& Data(size_t count)
{
    // Both sets are made on the first call, whichever size it asks for, and live until the program
    // ends. Any count other than 10000 gets the large set, so a new size needs a set of its own
    // here.
    static std::vector<TPolygon> small = Paddocks(10000);
    static std::vector<TPolygon> large = Paddocks(100000);
    return count == 10000 ? small : large;
}

QTemporaryDir& Folder()
{
    // Made on first use and removed with all the databases in it when the program exits.
    static QTemporaryDir folder;
    return folder;
}

// Ends the whole program on failure, so callers go on without handling errors. std::exit still
// destroys the statics, and the temporary folder with them.
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::exit(1);
    }
}

// The map database as a fresh install builds it: the schema and the point-table rows.
QString Template()
{
    // Remembers the path, so the schema is applied once and later calls only return the file to
    // copy from.
    static QString file;
    if (!file.isEmpty())
        return file;
    file = Folder().filePath(QStringLiteral("Template.mdb"));
    const QString error = MakeMapTemplate(file);
    Check(error.isEmpty(), qPrintable(error));
    return file;
}

// The state of the current round, which FreshCopy alone changes: the model reaches the database
// through the alias, the peer opens the file by its path.
int Round = 0;
QString CurrentFile;
QString CurrentAlias;

// A new copy of the template (or of a saved map) under an alias of its own.
void FreshCopy(const QString& from)
{
    // Releases the previous round, if there was one. The alias and the connections go before the
    // file, which might otherwise still be open when it is removed.
    if (!CurrentAlias.isEmpty()) {
        Session()->DeleteAlias(CurrentAlias);
        Session()->DropConnections();
        QFile::remove(CurrentFile);
    }
    // A new number each time gives names not used before, such as Round3.mdb with zBenchRound3.
    // QFile::copy doesn't overwrite, so a repeated name could make the copy fail.
    ++Round;
    CurrentFile = Folder().filePath(QStringLiteral("Round%1.mdb").arg(Round));
    CurrentAlias = QStringLiteral("zBenchRound%1").arg(Round);
    Check(QFile::copy(from, CurrentFile), "cannot copy the database");
    Session()->AddStandardAlias(CurrentAlias, CurrentFile);
}

// Map is tied to the Manager it was made with: BuildModel sets both together, and the pointer
// isn't to be used once that Manager is reset.
std::unique_ptr<TMapManager> Manager;
TMap* Map = nullptr;
// Collects a sum from every load and is tested in main, so the compiler can't drop the reads as
// unused.
double g_sink = 0;

// The model of the map built before the timing: one layer of paddocks, every one modified.
void BuildModel(size_t count)
{
    // Needs FreshCopy to have run, as the new manager takes its database from CurrentAlias.
    Manager = std::make_unique<TMapManager>();
    Manager->SetDatabaseName(CurrentAlias);
    Manager->CurrentUserID = 1;
    Map = new TMap(Manager.get());
    Map->Description = QStringLiteral("Farm");
    TMapLayerGroup* group = Map->CreateLayerGroup(QStringLiteral("Paddocks"));
    TMapLayer* layer = Map->CreateLayer(group, QStringLiteral("Boundaries"));
    for (const TPolygon& p : Data(count)) {
        // Objects and points attach themselves to the parent given to the constructor, so nothing
        // is kept or deleted here.
        auto* object = new TMapObject(layer, otPolygon);
        for (int c = 0; c < Corners; ++c)
            new TMapPoint(object, p.X[c], p.Y[c], 0);
    }
}

void ProjectSave()
{
    // Depends on the Map that BuildModel left in the globals, so that the timing covers the
    // writing and not the building.
    Map->SaveToFile();
    MarkHeld();
}

// The peer writes the same rows (the map, group, layer, object rows with their style and bounds, and
// every point) through prepared statements in one transaction.
void PeerSave(size_t count)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open(CurrentFile.toUtf8().constData(), &db) == SQLITE_OK, "cannot open");
    // Without an open transaction SQLite would commit every insert by itself, and the many commits
    // would swamp the cost of the rows.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // The IDs are fixed by hand and link the rows: map 10001, group 10002 and layer 10003, which
    // the object statement below repeats.
    sqlite3_exec(db, "INSERT INTO Maps (MapID, Description, CoordSystem) VALUES (10001, 'Farm', 'WGS84')", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO LayerGroups (LayerGroupID, MapID, Description) VALUES (10002, 10001, 'Paddocks')", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO Layers (LayerID, MapID, LayerGroupID, Description, Revision) VALUES (10003, 10001, 10002, 'Boundaries', 1)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* object = nullptr;
    sqlite3_stmt* point = nullptr;
    // Parsed once and run for every polygon. The five parameters are the ID, then north, south,
    // east and west; the binds below follow that order.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Objects (ObjectID, LayerID, ObjectType, PointTableID, Tag, ExtraID, stLineColor, stLineWidth, stFillColor, "
                       "stFillStyle, stFontID, stFontHeight, North, South, East, West) VALUES (?, 10003, 1, 1, 0, 0, 0, 1, 8839292, 1, 10001, 12, "
                       "?, ?, ?, ?)",
                       -1, &object, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO Points3d (ClientID, PointID, ObjectID, X, Y, Z) VALUES (0, ?, ?, ?, ?, 0)", -1, &point, nullptr);
    const std::vector<TPolygon>& polygons = Data(count);
    for (size_t i = 0; i < polygons.size(); ++i) {
        const TPolygon& p = polygons[i];
        // The bounds start inside out, far beyond any degree value, so the first corner replaces
        // all four.
        double w = 1e9, e = -1e9, s = 1e9, n = -1e9;
        for (int c = 0; c < Corners; ++c) {
            w = std::min(w, p.X[c]);
            e = std::max(e, p.X[c]);
            s = std::min(s, p.Y[c]);
            n = std::max(n, p.Y[c]);
        }
        // Numbered from 20000 in the order of the polygons: the last of 100,000 gets 119999.
        const int id = 20000 + int(i);
        sqlite3_bind_int(object, 1, id);
        sqlite3_bind_double(object, 2, n);
        sqlite3_bind_double(object, 3, s);
        sqlite3_bind_double(object, 4, e);
        sqlite3_bind_double(object, 5, w);
        Check(sqlite3_step(object) == SQLITE_DONE, "object row");
        // A statement that has been stepped must be reset before new values can be bound to it for
        // the next row.
        sqlite3_reset(object);
        for (int c = 0; c < Corners; ++c) {
            // The corner number comes first and the object second, as in the column list. PointID
            // runs from 0 to 19 within each object and keeps the order of the ring.
            sqlite3_bind_int(point, 1, c);
            sqlite3_bind_int(point, 2, id);
            sqlite3_bind_double(point, 3, p.X[c]);
            sqlite3_bind_double(point, 4, p.Y[c]);
            Check(sqlite3_step(point) == SQLITE_DONE, "point row");
            sqlite3_reset(point);
        }
    }
    // Both statements are finalized before the close, since sqlite3_close refuses a connection
    // that still has some.
    sqlite3_finalize(object);
    sqlite3_finalize(point);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    MarkHeld();
}

// Saved maps, one per size, that the loads start from.
QString Saved(size_t count)
{
    static QString files[2];
    // A reference into the array, so the assignment below is what later calls find.
    QString& file = files[count == 10000 ? 0 : 1];
    if (file.isEmpty()) {
        // Takes over the current round. A caller that passes Saved(n) to FreshCopy is unaffected:
        // the argument is evaluated first, and FreshCopy then replaces this round with a copy of
        // the result.
        FreshCopy(Template());
        BuildModel(count);
        Map->SaveToFile();
        // The model and the connections are let go before the copy, so that the file is taken with
        // nothing of this program still working on it.
        Manager.reset();
        file = Folder().filePath(QStringLiteral("Saved%1.mdb").arg(count));
        Session()->DropConnections();
        Check(QFile::copy(CurrentFile, file), "cannot keep the saved map");
    }
    return file;
}

// The ID under which the saved map is looked up. It isn't read from the file, so it has to match
// what the first save into a fresh template assigns.
int SavedMapID = 10001;

void ProjectLoad()
{
    Manager = std::make_unique<TMapManager>();
    Manager->SetDatabaseName(CurrentAlias);
    TMap* map = Manager->LoadMapID(SavedMapID);
    TMapLayer* layer = map->LayerGroups.GetLayerGroup(0)->Layers.GetLayer(0);
    // The layer's objects are asked for explicitly, and each object's points in the loop, so that
    // the whole map is read within the timing. BuildModel makes just one group with one layer,
    // hence the index 0 for both.
    layer->ForceLoad();
    double sum = 0;
    for (int o = 0; o < layer->Objects.Count(); ++o) {
        TMapObject* object = layer->Objects.GetObject(o);
        object->ForceLoad();
        // Touches the last point of each object. PointCount() - 1 needs at least one point;
        // BuildModel gives each object 20.
        sum += object->Point(object->PointCount() - 1)->GetX();
    }
    MarkHeld();
    g_sink += sum;
}

// What the peer keeps of an object: its ID, its bounds and its points as pairs of X and Y.
struct TReadObject {
    int ID = 0;
    double North = 0, South = 0, East = 0, West = 0;
    std::vector<std::pair<double, double>> Points;
};

// The peer reads the layer's object rows and then each object's points in order, into objects of its own.
void PeerLoad()
{
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(CurrentFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "cannot open");
    sqlite3_stmt* objects = nullptr;
    sqlite3_stmt* points = nullptr;
    // The lowest LayerID finds the one layer in the file without relying on the number the model's
    // save gave it.
    sqlite3_prepare_v2(db, "SELECT ObjectID, North, South, East, West FROM Objects WHERE LayerID=(SELECT Min(LayerID) FROM Layers) ORDER BY ObjectID",
                       -1, &objects, nullptr);
    sqlite3_prepare_v2(db, "SELECT PointID, X, Y, Z FROM Points3d WHERE ObjectID=? ORDER BY PointID", -1, &points, nullptr);
    std::vector<TReadObject> read;
    while (sqlite3_step(objects) == SQLITE_ROW) {
        TReadObject o;
        o.ID = sqlite3_column_int(objects, 0);
        o.North = sqlite3_column_double(objects, 1);
        o.South = sqlite3_column_double(objects, 2);
        o.East = sqlite3_column_double(objects, 3);
        o.West = sqlite3_column_double(objects, 4);
        read.push_back(std::move(o));
    }
    double sum = 0;
    for (TReadObject& o : read) {
        sqlite3_bind_int(points, 1, o.ID);
        while (sqlite3_step(points) == SQLITE_ROW)
            o.Points.emplace_back(sqlite3_column_double(points, 1), sqlite3_column_double(points, 2));
        // Makes the statement ready for the next object's ID after its rows have run out.
        sqlite3_reset(points);
        // back() needs a point in every object, which holds for the saved maps with their 20
        // corners.
        sum += o.Points.back().first;
    }
    sqlite3_finalize(objects);
    sqlite3_finalize(points);
    sqlite3_close(db);
    // Called while read still holds all objects and points, as ProjectLoad calls it while its
    // Manager holds the map.
    MarkHeld();
    g_sink += sum;
}

} // namespace

int main(int argc, char** argv)
{
    // Needed before the first template is made, because MakeMapTemplate asks it for the program's
    // folder to find the schema.
    QCoreApplication app(argc, argv);
    // Sends message texts to stderr, as this program has no windows to show them in.
    SetShowMessageHandler([](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
    TPairBench bench("The map model's save and load of paddock polygons of 20 points against the same rows through the sqlite3 C API");
    for (const size_t n : {size_t(10000), size_t(100000)}) {
        const int rounds = n > 10000 ? 3 : 5;
        // Each side is a preparation followed by the timed work. Copying the database and building
        // the model belong to the first, so only the save itself is compared.
        TPair save{std::to_string(n) + " polygons saved / sqlite3 prepared, one transaction",
                   {[n] {
                        FreshCopy(Template());
                        BuildModel(n);
                    },
                    [] { ProjectSave(); }},
                   {[n] {
                        // Drops the model of an earlier round, so the peer runs without it in
                        // memory. Data(n) makes sure the polygons exist before the timing starts.
                        Manager.reset();
                        Data(n);
                        FreshCopy(Template());
                    },
                    [n] { PeerSave(n); }},
                   rounds,
                   "2"};
        save.Units = double(n);
        save.Done = [] { Manager.reset(); };
        bench.Add(save);
        TPair load{std::to_string(n) + " polygons loaded / sqlite3 prepared reads",
                   {[n] {
                        Manager.reset();
                        // Both sides load a copy of the same file, written by the model. The first
                        // call for a size also builds and saves that map; later ones only copy it.
                        FreshCopy(Saved(n));
                    },
                    [] { ProjectLoad(); }},
                   {[n] {
                        Manager.reset();
                        FreshCopy(Saved(n));
                    },
                    [] { PeerLoad(); }},
                   rounds,
                   "2"};
        load.Units = double(n);
        load.Done = [] { Manager.reset(); };
        bench.Add(load);
    }
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    // Frees the last model while the application object still exists, instead of leaving it to the
    // destruction of the globals after main.
    Manager.reset();
    return g_sink == 42 ? 1 : 0;
}
