// Shapefile export and import of a layer of paddocks, each timed as the user waits for it.
//
// The export: the map view's export command after its dialogs (MapExportShapeFiles of the view
// showing the paddocks: the polygons to .shp and .shx, their attribute table .dbf with each
// paddock's name from its linked label and its area in hectares, and the project file) against
// shapelib writing the same rings (SHPCreateObject, SHPWriteObject) and the same table (DBFCreate,
// DBFAddField, DBFWriteStringAttribute) with the areas measured on the grid through the projection
// library.
//
// The import: the map view's import command (MapImportShapeFile of the view, its file dialog
// answered with a paddock file whose table names each paddock) and then the map's save, as the
// host's Save Map does it, into a fresh copy of the map database; against shapelib reading every
// record's vertices (SHPReadObject) and name (DBFReadStringAttribute) and the same rows written
// through the sqlite3 C API in one transaction.
//
// Before timing, both exports' files are compared record by record and both saves' rows table by
// table (TAV_BENCH_SHOW_ROWS=1 prints a sample of both saves' rows as compared). 10,000 and 100,000
// paddocks of 20 corners around 147 degrees east, 35 south in a geographic map, so that neither side
// converts the points themselves.

#include "src/DbDDF/AccessDDF.h"
#include "src/Db/ConfigFiler.h"
#include "src/Map/Formats/MapShapeFile.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Vcl/ModalScript.h"

#include "bench/BenchSupport.h"
#include "bench/MapTemplate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <proj.h>
#include <shapefil.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int Corners = 20;

void Check(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "shapefile bench: %s\n", what.c_str());
        std::exit(1);
    }
}

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// The paddocks of one size: rings (clockwise, as an outer ring is written) and names.
struct TPaddocks {
    std::vector<std::vector<double>> X, Y; // open rings of Corners points
    std::vector<std::string> Names;
};

const TPaddocks& Paddocks(size_t count)
{
    static std::map<size_t, TPaddocks> made;
    TPaddocks& p = made[count];
    if (!p.X.empty())
        return p;
    QRandomGenerator rng(20261229);
    double fx = 0, fy = 0;
    for (size_t k = 0; k < count; ++k) {
        if (k % 20 == 0)
            fx = 146 + rng.generateDouble() * 2, fy = -36 + rng.generateDouble() * 2;
        const double cx = fx + (rng.generateDouble() - 0.5) * 0.05, cy = fy + (rng.generateDouble() - 0.5) * 0.04;
        const double radius = 0.0005 + rng.generateDouble() * 0.0025;
        std::vector<double> x, y;
        for (int i = 0; i < Corners; ++i) {
            const double a = -2 * M_PI * i / Corners;
            const double r = radius * (0.8 + 0.4 * rng.generateDouble());
            x.push_back(cx + r * std::cos(a));
            y.push_back(cy + r * std::sin(a));
        }
        p.X.push_back(std::move(x));
        p.Y.push_back(std::move(y));
        p.Names.push_back("Farm " + std::to_string(k / 20 + 1) + " paddock " + std::to_string(k % 20 + 1));
    }
    return p;
}

QString Template();

// --- Export -------------------------------------------------------------------------------------------

// A map of the paddocks shown in a view: each polygon names its label (on a layer of labels the view
// does not show, so that the export writes one file set) through its ExtraID, as a farm's paddock
// map does.
struct TExportCase {
    std::unique_ptr<TMapManager> Manager;
    std::unique_ptr<TMapView> View;
    TMap* Map = nullptr;
    TMapLayer* Layer = nullptr;
    QString Ours, Peers;
};

TExportCase& ExportCase(size_t n)
{
    static std::map<size_t, std::unique_ptr<TExportCase>> cases;
    auto& made = cases[n];
    if (made)
        return *made;
    made = std::make_unique<TExportCase>();
    TExportCase& c = *made;
    const TPaddocks& p = Paddocks(n);
    // The map's database (its fonts), a copy of a fresh one; the map is not saved.
    const QString file = Folder().filePath(QStringLiteral("Export%1.mdb").arg(n));
    const QString alias = QStringLiteral("zShapeExport%1").arg(n);
    Check(QFile::copy(Template(), file), "cannot copy the database");
    Session()->AddStandardAlias(alias, file);
    c.Manager = std::make_unique<TMapManager>();
    c.Manager->SetDatabaseName(alias);
    c.Manager->CurrentUserID = 1;
    c.Manager->SetFastAddNoUpdate(true);
    c.Map = new TMap(c.Manager.get());
    c.Map->Description = QStringLiteral("Farm");
    c.Map->CoordSystem = mcWGS84;
    auto* group = new TMapLayerGroup(c.Map);
    c.Layer = new TMapLayer(group);
    c.Layer->SetDescription(QStringLiteral("Paddocks"));
    auto* names = new TMapLayer(group);
    names->SetDescription(QStringLiteral("Names"));
    int key = 10001;
    for (size_t k = 0; k < n; ++k) {
        auto* object = new TMapObject(c.Layer, otPolygon);
        object->SetID(key++);
        for (int i = 0; i < Corners; ++i)
            new TMapPoint(object, p.X[k][i], p.Y[k][i], 0);
        object->UpdateBounds();
        TMapObject* label = TMapObject::CreateLabel(names, (object->Bounds.West + object->Bounds.East) / 2,
                                                    (object->Bounds.North + object->Bounds.South) / 2, 0,
                                                    QString::fromStdString(p.Names[k]), 0, 10, fuFontFixed);
        label->SetID(key++);
        object->ExtraID = label->ObjectID;
    }
    c.Manager->SetFastAddNoUpdate(false);
    c.View = std::make_unique<TMapView>();
    c.View->SetManager(c.Manager.get());
    c.View->AddMap(c.Map);
    c.View->AddVisibleLayer(c.Layer, true);
    c.View->DelVisibleLayer(names); // the export writes the paddocks' file set only
    c.Ours = Folder().filePath(QStringLiteral("ours%1").arg(n));
    c.Peers = Folder().filePath(QStringLiteral("peers%1").arg(n));
    QDir().mkpath(c.Ours);
    QDir().mkpath(c.Peers);
    return c;
}

QString OursBase(size_t n)
{
    return ExportCase(n).Ours + QStringLiteral("/paddocks_polygons");
}

QString PeersBase(size_t n)
{
    return ExportCase(n).Peers + QStringLiteral("/paddocks");
}

int ShapeExport(size_t n)
{
    TExportCase& c = ExportCase(n);
    return MapExportShapeFiles(c.View.get(), c.Ours, false, true, mcWGS84);
}

PJ* Grid55()
{
    static PJ* utm = proj_create(PJ_DEFAULT_CTX, "+proj=utm +zone=55 +south +ellps=GRS80");
    return utm;
}

// The peer's area of a ring in square metres: its corners on the grid of zone 55, then the shoelace.
double PeerArea(const std::vector<double>& x, const std::vector<double>& y, std::vector<double>& gx, std::vector<double>& gy)
{
    const size_t m = x.size();
    gx.resize(m), gy.resize(m);
    for (size_t i = 0; i < m; ++i)
        gx[i] = x[i] * M_PI / 180, gy[i] = y[i] * M_PI / 180;
    proj_trans_generic(Grid55(), PJ_FWD, gx.data(), sizeof(double), m, gy.data(), sizeof(double), m, nullptr, 0, 0, nullptr, 0, 0);
    double twice = 0;
    for (size_t i = 0; i < m; ++i) {
        const size_t j = (i + 1) % m;
        twice += gx[i] * gy[j] - gx[j] * gy[i];
    }
    return std::fabs(twice) / 2;
}

void PeerExport(size_t n)
{
    const TPaddocks& p = Paddocks(n);
    const QByteArray base = PeersBase(n).toLocal8Bit();
    SHPHandle shp = SHPCreate(base.constData(), SHPT_POLYGON);
    DBFHandle dbf = DBFCreate(base.constData());
    DBFAddField(dbf, "LABEL", FTString, 50, 0);
    DBFAddField(dbf, "CALC_AREA", FTString, 32, 0);
    const int start = 0;
    std::vector<double> x, y, gx, gy;
    char area[64];
    for (size_t k = 0; k < n; ++k) {
        x.assign(p.X[k].begin(), p.X[k].end());
        y.assign(p.Y[k].begin(), p.Y[k].end());
        std::snprintf(area, sizeof area, "%0.4f", PeerArea(x, y, gx, gy) / 10000.0);
        x.push_back(x.front());
        y.push_back(y.front());
        SHPObject* shape = SHPCreateObject(SHPT_POLYGON, -1, 1, &start, nullptr, int(x.size()), x.data(), y.data(), nullptr, nullptr);
        const int record = SHPWriteObject(shp, -1, shape);
        SHPDestroyObject(shape);
        DBFWriteStringAttribute(dbf, record, 0, p.Names[k].c_str());
        DBFWriteStringAttribute(dbf, record, 1, area);
    }
    DBFClose(dbf);
    SHPClose(shp);
}

// Both exports hold the same records: the same vertices, the same names, and areas that agree to the
// hundred-thousandth of a hectare (each side measures on its own grid). Prints how many area texts differ.
void CheckExports(size_t n)
{
    const int written = ShapeExport(n);
    Check(written == int(n), "the export wrote " + std::to_string(written) + " objects");
    PeerExport(n);
    SHPHandle a = SHPOpen(OursBase(n).toLocal8Bit().constData(), "rb");
    SHPHandle b = SHPOpen(PeersBase(n).toLocal8Bit().constData(), "rb");
    DBFHandle ta = DBFOpen(OursBase(n).toLocal8Bit().constData(), "rb");
    DBFHandle tb = DBFOpen(PeersBase(n).toLocal8Bit().constData(), "rb");
    Check(a && b && ta && tb, "an export's files do not open");
    int ca = 0, cb = 0;
    SHPGetInfo(a, &ca, nullptr, nullptr, nullptr);
    SHPGetInfo(b, &cb, nullptr, nullptr, nullptr);
    Check(ca == int(n) && cb == int(n) && DBFGetRecordCount(ta) == int(n) && DBFGetRecordCount(tb) == int(n), "record counts differ");
    Check(DBFGetFieldCount(ta) == 2 && DBFGetFieldIndex(ta, "LABEL") == 0 && DBFGetFieldIndex(ta, "CALC_AREA") == 1, "our table's fields");
    int texts = 0;
    double worst = 0;
    for (int i = 0; i < ca; ++i) {
        SHPObject* sa = SHPReadObject(a, i);
        SHPObject* sb = SHPReadObject(b, i);
        Check(sa->nVertices == sb->nVertices && sa->nParts == sb->nParts, "record " + std::to_string(i) + " differs in size");
        for (int k = 0; k < sa->nVertices; ++k)
            Check(sa->padfX[k] == sb->padfX[k] && sa->padfY[k] == sb->padfY[k], "record " + std::to_string(i) + " differs in a vertex");
        SHPDestroyObject(sa);
        SHPDestroyObject(sb);
        Check(std::string(DBFReadStringAttribute(ta, i, 0)) == DBFReadStringAttribute(tb, i, 0), "record " + std::to_string(i) + " differs in its name");
        const std::string aa = DBFReadStringAttribute(ta, i, 1), ab = DBFReadStringAttribute(tb, i, 1);
        texts += aa != ab;
        worst = std::max(worst, std::fabs(std::atof(aa.c_str()) - std::atof(ab.c_str())));
    }
    Check(worst < 0.00011, "the areas differ by " + std::to_string(worst) + " ha");
    std::printf("%zu paddocks exported: the same vertices and names on both sides; %d of the area texts differ in the last place "
                "(largest difference %.4f ha)\n",
                n, texts, worst);
    DBFClose(ta);
    DBFClose(tb);
    SHPClose(a);
    SHPClose(b);
}

// --- Import and save -----------------------------------------------------------------------------------

// The paddock file imported: the rings (closed) and a table of the paddock's name and its area in
// hectares, as another program writes a farm's paddocks; its one text column becomes the labels.
QString ImportFile(size_t n)
{
    static std::map<size_t, QString> files;
    QString& file = files[n];
    if (!file.isEmpty())
        return file;
    const TPaddocks& p = Paddocks(n);
    file = Folder().filePath(QStringLiteral("boundaries%1.shp").arg(n));
    const QByteArray base = Folder().filePath(QStringLiteral("boundaries%1").arg(n)).toLocal8Bit();
    SHPHandle shp = SHPCreate(base.constData(), SHPT_POLYGON);
    DBFHandle dbf = DBFCreate(base.constData());
    DBFAddField(dbf, "NAME", FTString, 40, 0);
    DBFAddField(dbf, "AREA_HA", FTDouble, 12, 4);
    const int start = 0;
    std::vector<double> x, y, gx, gy;
    for (size_t k = 0; k < n; ++k) {
        x.assign(p.X[k].begin(), p.X[k].end());
        y.assign(p.Y[k].begin(), p.Y[k].end());
        const double area = PeerArea(x, y, gx, gy) / 10000.0;
        x.push_back(x.front());
        y.push_back(y.front());
        SHPObject* shape = SHPCreateObject(SHPT_POLYGON, -1, 1, &start, nullptr, int(x.size()), x.data(), y.data(), nullptr, nullptr);
        const int record = SHPWriteObject(shp, -1, shape);
        SHPDestroyObject(shape);
        DBFWriteStringAttribute(dbf, record, 0, p.Names[k].c_str());
        DBFWriteDoubleAttribute(dbf, record, 1, area);
    }
    DBFClose(dbf);
    SHPClose(shp);
    return file;
}

// The map database as a fresh install builds it: the schema and the point-table rows.
QString Template()
{
    static QString file;
    if (!file.isEmpty())
        return file;
    file = Folder().filePath(QStringLiteral("Template.mdb"));
    const QString error = MakeMapTemplate(file);
    Check(error.isEmpty(), error.toStdString());
    return file;
}

struct TImportRound {
    int Round = 0;
    QString File, Alias;
    std::unique_ptr<TMapManager> Manager;
    std::unique_ptr<TMapView> View;
    TMap* Map = nullptr;
};

TImportRound& Current()
{
    static TImportRound round;
    return round;
}

void EndRound()
{
    TImportRound& r = Current();
    r.View.reset();
    r.Manager.reset();
    r.Map = nullptr;
    if (!r.Alias.isEmpty()) {
        Session()->DeleteAlias(r.Alias);
        Session()->DropConnections();
        QFile::remove(r.File);
        r.Alias.clear();
    }
}

// A fresh copy of the map database and, for the project, a new map "Farm" shown in a view (the map
// the import goes into, as the user has it open).
void FreshRound(bool project)
{
    EndRound();
    TImportRound& r = Current();
    ++r.Round;
    r.File = Folder().filePath(QStringLiteral("Round%1.mdb").arg(r.Round));
    r.Alias = QStringLiteral("zShapeRound%1").arg(r.Round);
    Check(QFile::copy(Template(), r.File), "cannot copy the database");
    Session()->AddStandardAlias(r.Alias, r.File);
    if (!project)
        return;
    // The user's settings (the file dialog's last folder) in the map database, as the map host keeps them.
    SetConfigDatabase(clUser, r.Alias);
    r.Manager = std::make_unique<TMapManager>();
    r.Manager->SetDatabaseName(r.Alias);
    r.Manager->CurrentUserID = 1;
    r.Map = new TMap(r.Manager.get());
    r.Map->Description = QStringLiteral("Farm");
    r.Map->CoordSystem = mcWGS84;
    r.View = std::make_unique<TMapView>();
    r.View->SetManager(r.Manager.get());
    r.View->resize(800, 600);
    r.View->AddMap(r.Map);
}

// The import command with its file dialog answered, then the host's Save Map.
void ShapeImportAndSave(size_t n)
{
    TImportRound& r = Current();
    TModalScript script([](const QString& m) { Check(false, m.toStdString()); });
    script.ExpectOpenFile().AnswerFiles({ImportFile(n)});
    script.ExpectMessage(QStringLiteral("Shape File Import complete")).Answer(mrOk);
    Check(MapImportShapeFile(r.View.get()), "the import was refused");
    r.View->ResetEdit();
    r.Map->SaveToFile();
}

void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        Check(false, std::string(sql) + ": " + (error ? error : "?"));
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK, std::string(sql) + ": " + sqlite3_errmsg(db));
    return statement;
}

void Step(sqlite3_stmt* statement)
{
    Check(sqlite3_step(statement) == SQLITE_DONE, "a row was not written");
    sqlite3_reset(statement);
}

// The Julian-style day number the map database keeps dates in: days since 30 December 1899.
double Now()
{
    return double(std::time(nullptr)) / 86400.0 + 25569.0;
}

// The peer reads every record and its name, then writes the map, its group "ESRI", the paddock layer
// and the layer of their names, every polygon with its points and every name as a label, with keys
// taken from the counters as the program's are.
void PeerImportAndSave(size_t n)
{
    struct TRead {
        std::vector<double> X, Y;
        std::string Name;
        double North = -1e300, South = 1e300, East = -1e300, West = 1e300;
    };
    const QByteArray base = ImportFile(n).chopped(4).toLocal8Bit();
    SHPHandle shp = SHPOpen(base.constData(), "rb");
    DBFHandle dbf = DBFOpen(base.constData(), "rb");
    Check(shp && dbf, "the peer cannot open the file");
    int count = 0;
    SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
    const int nameField = DBFGetFieldIndex(dbf, "NAME");
    std::vector<TRead> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SHPObject* shape = SHPReadObject(shp, i);
        TRead& o = records[size_t(i)];
        int m = shape->nVertices;
        if (m >= 2 && shape->padfX[m - 1] == shape->padfX[0] && shape->padfY[m - 1] == shape->padfY[0])
            --m;
        o.X.assign(shape->padfX, shape->padfX + m);
        o.Y.assign(shape->padfY, shape->padfY + m);
        for (int k = 0; k < m; ++k) {
            o.West = std::min(o.West, o.X[size_t(k)]), o.East = std::max(o.East, o.X[size_t(k)]);
            o.South = std::min(o.South, o.Y[size_t(k)]), o.North = std::max(o.North, o.Y[size_t(k)]);
        }
        SHPDestroyObject(shape);
        std::string name = DBFReadStringAttribute(dbf, i, nameField);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        o.Name = std::move(name);
    }
    DBFClose(dbf);
    SHPClose(shp);
    // A label's stored bounds take in a margin for picking it (about ten metres each way).
    constexpr double marginEW = 0.0001079335, marginNS = 0.00008952909;
    double west = 1e300, east = -1e300, south = 1e300, north = -1e300;
    for (const TRead& o : records)
        west = std::min(west, o.West), east = std::max(east, o.East), south = std::min(south, o.South), north = std::max(north, o.North);
    double lWest = 1e300, lEast = -1e300, lSouth = 1e300, lNorth = -1e300;
    for (const TRead& o : records) {
        const double x = (o.West + o.East) / 2, y = (o.North + o.South) / 2;
        lWest = std::min(lWest, x - marginEW), lEast = std::max(lEast, x + marginEW);
        lSouth = std::min(lSouth, y - marginNS), lNorth = std::max(lNorth, y + marginNS);
    }

    sqlite3* db = nullptr;
    Check(sqlite3_open(Current().File.toUtf8().constData(), &db) == SQLITE_OK, "the peer cannot open the database");
    Exec(db, "BEGIN");
    const double now = Now();
    // Keys: the map, the group and the two layers from the counter of maps and layers, the objects
    // (polygons, then labels) from the counter of objects.
    Exec(db, "INSERT INTO ID (KeyName, ID) VALUES ('MapID', 10001)");
    Exec(db, "INSERT INTO ID (KeyName, ID) VALUES ('LayerID', 10003)");
    const int mapID = 10001, groupID = 10001, layerID = 10002, labelLayerID = 10003;
    sqlite3_stmt* key = Prepare(db, "INSERT INTO ID (KeyName, ID) VALUES ('ObjectID', ?)");
    sqlite3_bind_int(key, 1, 10000 + 2 * count);
    Step(key);
    sqlite3_finalize(key);
    sqlite3_stmt* map = Prepare(db, "INSERT INTO Maps (MapID, Description, Author, LastEdit, MapType, CoordSystem, Zone, Restricted) "
                                    "VALUES (?, 'Farm', NULL, ?, 0, 'WGS84', 0, 0)");
    sqlite3_bind_int(map, 1, mapID);
    sqlite3_bind_double(map, 2, now);
    Step(map);
    sqlite3_finalize(map);
    sqlite3_stmt* group = Prepare(db, "INSERT INTO LayerGroups (LayerGroupID, MapID, Description, Fixed, HasData, LayersLocked, ManualLoading, "
                                      "North, South, East, West) VALUES (?, ?, 'ESRI', 0, 0, 0, 0, ?, ?, ?, ?)");
    sqlite3_bind_int(group, 1, groupID);
    sqlite3_bind_int(group, 2, mapID);
    sqlite3_bind_double(group, 3, std::max(north, lNorth));
    sqlite3_bind_double(group, 4, std::min(south, lSouth));
    sqlite3_bind_double(group, 5, std::max(east, lEast));
    sqlite3_bind_double(group, 6, std::min(west, lWest));
    Step(group);
    sqlite3_finalize(group);
    sqlite3_stmt* layer = Prepare(db, "INSERT INTO Layers (LayerID, MapID, LayerGroupID, Description, Visible, Editable, Fixed, HasData, "
                                      "ManualLoading, TrackChanges, DataEntry, MinViewSize, MaxViewSize, Revision, RestrictedObjectType, "
                                      "LastEdit, North, South, East, West) VALUES (?, ?, ?, ?, -1, -1, 0, 0, 0, 0, 0, 0, 0, 1, ?, ?, ?, ?, ?, ?)");
    const auto addLayer = [&](int id, const std::string& name, int restricted, double north, double south, double east, double west) {
        sqlite3_bind_int(layer, 1, id);
        sqlite3_bind_int(layer, 2, mapID);
        sqlite3_bind_int(layer, 3, groupID);
        sqlite3_bind_text(layer, 4, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(layer, 5, restricted);
        sqlite3_bind_double(layer, 6, now);
        sqlite3_bind_double(layer, 7, north);
        sqlite3_bind_double(layer, 8, south);
        sqlite3_bind_double(layer, 9, east);
        sqlite3_bind_double(layer, 10, west);
        Step(layer);
    };
    const std::string layerName = QFileInfo(ImportFile(n)).completeBaseName().toStdString();
    addLayer(layerID, layerName, otPolygon, north, south, east, west);
    addLayer(labelLayerID, layerName + " - NAME", 0, lNorth, lSouth, lEast, lWest);
    sqlite3_finalize(layer);
    // The same colour for every polygon of the file, chosen at random for the file.
    const qint64 fill = qint64(QRandomGenerator::global()->bounded(0x1000000));
    sqlite3_stmt* object = Prepare(db, "INSERT INTO Objects (ObjectID, ExtraID, LayerID, ObjectType, PointTableID, Tag, CreateDate, UserID, "
                                       "stLineColor, stLineWidth, stLineStyle, stFillColor, stFillStyle, stFillChar, stFontColor, stFontID, "
                                       "stFontStyle, stFontHeight, stFontEscapement, stFontOrientation, stFontUnits, North, South, East, West) "
                                       "VALUES (?, ?, ?, ?, ?, 0, ?, NULL, 0, 1, 0, ?, ?, ' ', 0, 10001, 0, 12, 0, 0, 0, ?, ?, ?, ?)");
    sqlite3_stmt* point = Prepare(db, "INSERT INTO Points3d (ClientID, PointID, ObjectID, X, Y, Z) VALUES (0, ?, ?, ?, ?, 0)");
    sqlite3_stmt* text = Prepare(db, "INSERT INTO Points3dText (ClientID, PointID, ObjectID, X, Y, Z, [Text]) VALUES (0, 0, ?, ?, ?, 0, ?)");
    const auto addObject = [&](int id, int extra, int layerKey, int type, int table, qint64 colour, int style, double n, double s, double e,
                               double w) {
        sqlite3_bind_int(object, 1, id);
        sqlite3_bind_int(object, 2, extra);
        sqlite3_bind_int(object, 3, layerKey);
        sqlite3_bind_int(object, 4, type);
        sqlite3_bind_int(object, 5, table);
        sqlite3_bind_double(object, 6, now);
        sqlite3_bind_int64(object, 7, colour);
        sqlite3_bind_int(object, 8, style);
        sqlite3_bind_double(object, 9, n);
        sqlite3_bind_double(object, 10, s);
        sqlite3_bind_double(object, 11, e);
        sqlite3_bind_double(object, 12, w);
        Step(object);
    };
    for (int i = 0; i < count; ++i) {
        const TRead& o = records[size_t(i)];
        const int id = 10001 + i;
        addObject(id, 10001 + count + i, layerID, otPolygon, 1, fill, mfSolid, o.North, o.South, o.East, o.West);
        for (size_t k = 0; k < o.X.size(); ++k) {
            sqlite3_bind_int(point, 1, int(k));
            sqlite3_bind_int(point, 2, id);
            sqlite3_bind_double(point, 3, o.X[k]);
            sqlite3_bind_double(point, 4, o.Y[k]);
            Step(point);
        }
    }
    for (int i = 0; i < count; ++i) {
        const TRead& o = records[size_t(i)];
        const int id = 10001 + count + i;
        const double x = (o.West + o.East) / 2, y = (o.North + o.South) / 2;
        addObject(id, 0, labelLayerID, otLabel, 2, 0, mfClear, y + marginNS, y - marginNS, x + marginEW, x - marginEW);
        sqlite3_bind_int(text, 1, id);
        sqlite3_bind_double(text, 2, x);
        sqlite3_bind_double(text, 3, y);
        sqlite3_bind_text(text, 4, o.Name.c_str(), -1, SQLITE_TRANSIENT);
        Step(text);
    }
    sqlite3_finalize(object);
    sqlite3_finalize(point);
    sqlite3_finalize(text);
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The saved rows of a database file in a comparable form, each table's rows sorted: the keys, the
// dates and the polygons' random colour left out (each object's points and its label's text in
// their place).
std::vector<std::string> SavedRows(const QString& file)
{
    Session()->DropConnections();
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "cannot read a saved database");
    const char* const queries[] = {
        "SELECT 'map', Description, Author, MapType, CoordSystem, Zone, Restricted FROM Maps",
        "SELECT 'group', G.Description, Fixed, HasData, LayersLocked, ManualLoading, North, South, East, West FROM LayerGroups G",
        "SELECT 'layer', Description, Visible, Editable, Fixed, HasData, ManualLoading, TrackChanges, DataEntry, MinViewSize, MaxViewSize, "
        "Revision, RestrictedObjectType, North, South, East, West FROM Layers",
        "SELECT 'object', L.Description, O.ObjectType, O.PointTableID, O.Tag, O.UserID, O.stLineColor, O.stLineWidth, O.stLineStyle, "
        "O.stFillStyle, O.stFillChar, O.stFontColor, O.stFontID, O.stFontStyle, O.stFontHeight, O.stFontEscapement, O.stFontOrientation, "
        "O.stFontUnits, O.North, O.South, O.East, O.West, O.CreateDate IS NULL, O.ExpiryDate IS NULL, "
        "(SELECT [Text] FROM Points3dText T WHERE T.ObjectID = O.ExtraID), "
        "(SELECT group_concat(PointID || ' ' || X || ' ' || Y || ' ' || Z, ';') FROM (SELECT * FROM Points3d P WHERE P.ObjectID = O.ObjectID "
        "ORDER BY PointID)), "
        "(SELECT group_concat(PointID || ' ' || X || ' ' || Y || ' ' || Z || ' ' || [Text], ';') FROM (SELECT * FROM Points3dText P WHERE "
        "P.ObjectID = O.ObjectID ORDER BY PointID)) "
        "FROM Objects O JOIN Layers L ON L.LayerID = O.LayerID",
        "SELECT 'points', (SELECT Count(*) FROM Points3d), (SELECT Count(*) FROM Points3dText), (SELECT Count(DISTINCT stFillColor) FROM "
        "Objects WHERE ObjectType = 1)",
    };
    std::vector<std::string> rows;
    for (const char* sql : queries) {
        sqlite3_stmt* q = Prepare(db, sql);
        std::vector<std::string> part;
        while (sqlite3_step(q) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(q); ++c) {
                const unsigned char* t = sqlite3_column_text(q, c);
                row += (t ? reinterpret_cast<const char*>(t) : "NULL") + std::string("|");
            }
            part.push_back(std::move(row));
        }
        sqlite3_finalize(q);
        std::sort(part.begin(), part.end());
        rows.insert(rows.end(), part.begin(), part.end());
    }
    sqlite3_close(db);
    return rows;
}

void CheckSaves(size_t n)
{
    FreshRound(true);
    ShapeImportAndSave(n);
    const std::vector<std::string> ours = SavedRows(Current().File);
    FreshRound(false);
    PeerImportAndSave(n);
    const std::vector<std::string> peers = SavedRows(Current().File);
    EndRound();
    if (qEnvironmentVariableIsSet("TAV_BENCH_SHOW_ROWS"))
        for (size_t i = 0; i < ours.size(); i += std::max<size_t>(1, ours.size() / 8))
            std::printf("ours:   %s\npeer's: %s\n", ours[i].substr(0, 300).c_str(), i < peers.size() ? peers[i].substr(0, 300).c_str() : "");
    Check(ours.size() == peers.size(), "the saves hold " + std::to_string(ours.size()) + " and " + std::to_string(peers.size()) + " rows");
    for (size_t i = 0; i < ours.size(); ++i)
        Check(ours[i] == peers[i], "the saves differ:\n  ours:  " + ours[i].substr(0, 600) + "\n  peer's: " + peers[i].substr(0, 600));
    Check(ours.size() == 2 * n + 5, "the saves do not hold every paddock and its label");
    std::printf("%zu paddocks imported and saved: the same %zu rows on both sides (%s)\n", n, ours.size(), ours.back().c_str());
}

} // namespace

void AddShapeFiles(TPairBench& bench)
{
    for (const size_t n : {size_t(10000), size_t(100000)}) {
        TPair write{std::to_string(n) + " paddocks of 20 corners: export with the attribute table / shapelib SHP+DBF",
                    {[n] { ExportCase(n); }, [n] { ShapeExport(n); }},
                    {[n] { ExportCase(n); }, [n] { PeerExport(n); }},
                    n > 10000 ? 3 : 7,
                    "1.5"};
        write.Units = double(n);
        bench.Add(write);
        TPair read{std::to_string(n) + " paddocks of 20 corners: import with the attribute table and the map's save / shapelib SHP+DBF and sqlite3",
                   {[n] {
                        ImportFile(n);
                        FreshRound(true);
                    },
                    [n] { ShapeImportAndSave(n); }},
                   {[n] {
                        ImportFile(n);
                        FreshRound(false);
                    },
                    [n] { PeerImportAndSave(n); }},
                   n > 10000 ? 3 : 5,
                   "1.5"};
        read.Units = double(n);
        read.Done = [] { EndRound(); };
        bench.Add(read);
    }
}

// Run before the timing, for the sizes the filter selects: both sides' results compared.
bool CheckShapeFiles(const TPairBench& bench)
{
    for (const size_t n : {size_t(10000), size_t(100000)}) {
        const std::string size = std::to_string(n) + " paddocks of 20 corners: ";
        if (bench.Selected(size + "export with the attribute table / shapelib SHP+DBF"))
            CheckExports(n);
        if (bench.Selected(size + "import with the attribute table and the map's save / shapelib SHP+DBF and sqlite3"))
            CheckSaves(n);
    }
    return true;
}

// The memory of an import of 100,000 paddocks with the map's save, each side in a child process of its
// own: the heap held at the end and the growth of the resident set at its peak.
void ReportShapeFileMemory(const TPairBench& bench)
{
    const char* const name = "100000 paddocks of 20 corners: memory of the import and save";
    if (!bench.Memory() || !bench.Selected(name))
        return;
    constexpr size_t n = 100000;
    ImportFile(n); // the file made before, so that neither side counts it
    FreshRound(true);
    const TMemory ours = MeasureMemory([] {
        ShapeImportAndSave(n);
        MarkHeld();
    });
    FreshRound(false);
    const TMemory peer = MeasureMemory([] {
        PeerImportAndSave(n);
        MarkHeld();
    });
    EndRound();
    std::printf("%s (heap held at the end, peak RSS growth): ours %.1f MB, %.1f MB; shapelib and sqlite3 %.1f MB, %.1f MB\n", name,
                ours.Held / 1e6, ours.Peak / 1e6, peer.Held / 1e6, peer.Peak / 1e6);
    std::fflush(stdout);
}
