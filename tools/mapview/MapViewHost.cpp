#include "tools/mapview/MapViewHost.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDrawTools.h"
#include "src/Map/Dialogs/MapSketchPad.h"
#include "src/Map/Dialogs/MapViewDialogs.h"
#include "src/Map/Dialogs/MapWaypoints.h"
#include "src/Map/Formats/MapDXF.h"
#include "src/Map/Formats/MapMIF.h"
#include "src/Map/Formats/MapShapeFile.h"
#include "src/Map/Images/MapImage.h"
#include "src/Map/Images/MapPhoto.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Map/Print/MapPrintForm.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QStringList>

#include <proj.h>

#include <algorithm>
#include <cmath>

namespace {

// The ID of the map or view of that name, -1 when there is none.
int IdByName(const QString& alias, const QString& sql, const QString& name)
{
    const TParams params = MapParams({{"Description", name}});
    return MapSQLScalar(sql, -1, MapNoClient, alias, &params);
}

// The register code of a coordinate system (its zone for a zoned grid), empty for one it lacks.
QString RegisterCode(TMapCoordSystem system, int zone)
{
    switch (system) {
    case mcWGS84:
        return QStringLiteral("EPSG:4326");
    case mcGDA94:
        return QStringLiteral("EPSG:4283");
    case mcAGD66:
        return QStringLiteral("EPSG:4202");
    case mcAGD84:
        return QStringLiteral("EPSG:4203");
    case mcNZGD49:
        return QStringLiteral("EPSG:4272");
    case mcNZGD2000:
        return QStringLiteral("EPSG:4167");
    case mcMGA94:
        return zone >= 1 && zone <= 60 ? QStringLiteral("EPSG:%1").arg(28300 + zone) : QString();
    case mcAMG84:
        return zone >= 48 && zone <= 58 ? QStringLiteral("EPSG:%1").arg(20300 + zone) : QString();
    case mcUTM:
        return zone >= 1 && zone <= 60 ? QStringLiteral("EPSG:%1").arg(32700 + zone) : QString();
    case mcNZMG:
        return QStringLiteral("EPSG:27200");
    case mcNZTM:
        return QStringLiteral("EPSG:2193");
    default:
        return QString();
    }
}

// The area the map's coordinate system is meant for, in the map's own units: the longitudes and
// latitudes the projection library's register of systems gives it, their edges converted. False
// when the register does not know the system.
bool SystemExtent(const TMap& map, TMapRect& extent)
{
    const QString code = RegisterCode(map.CoordSystem, map.Zone);
    if (code.isEmpty())
        return false;
    PJ_CONTEXT* context = proj_context_create();
    proj_log_level(context, PJ_LOG_NONE);
    PJ* crs = proj_create(context, code.toLatin1().constData());
    double west = 0, south = 0, east = 0, north = 0;
    const bool known = crs && proj_get_area_of_use(context, crs, &west, &south, &east, &north, nullptr) && west < east && south < north;
    proj_destroy(crs);
    proj_context_destroy(context);
    if (!known)
        return false;
    if (EllipsoidSystems.Contains(map.CoordSystem)) {
        extent = MapRect(west, north, east, south);
        return true;
    }
    ClearBoundRect(extent);
    // The edges, not only the corners: a grid's lines of longitude bow.
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            if (i != 0 && i != 8 && j != 0 && j != 8)
                continue;
            double x = 0, y = 0;
            ConvertIntoMapSystem(map, mcWGS84, west + (east - west) * i / 8, south + (north - south) * j / 8, 0, x, y);
            extent.West = std::min(extent.West, x);
            extent.East = std::max(extent.East, x);
            extent.South = std::min(extent.South, y);
            extent.North = std::max(extent.North, y);
        }
    return MapRectValid(extent);
}

// Where the farm's maps of the map database lie, in the map's units: the union of their layer
// groups' stored bounds, each converted from its own map's system. False when none is stored.
bool FarmExtent(const QString& alias, const TMap& map, TMapRect& extent)
{
    ClearBoundRect(extent);
    std::unique_ptr<TkxQuery> rows(MapCreateQuery(QStringLiteral("SELECT Maps.CoordSystem, Maps.Zone, LayerGroups.West, LayerGroups.North, "
                                                                 "LayerGroups.East, LayerGroups.South FROM LayerGroups INNER JOIN Maps ON "
                                                                 "Maps.MapID = LayerGroups.MapID WHERE Maps.MapType = 0"),
                                                  MapNoClient, alias));
    for (; !rows->Eof(); rows->Next()) {
        TMapCoordSystem system = mcNone;
        try {
            system = TextAsCoordSystem(rows->Fields().Fields(0)->AsString());
        } catch (const Exception&) {
            continue;
        }
        const TMapRect stored = MapRect(rows->Fields().Fields(2)->AsFloat(), rows->Fields().Fields(3)->AsFloat(),
                                        rows->Fields().Fields(4)->AsFloat(), rows->Fields().Fields(5)->AsFloat());
        // An empty group, and a box of no size (a group's bounds before it held anything), say nowhere.
        if (!MapRectValid(stored) || stored.East <= stored.West || stored.North <= stored.South || NonGeographicSystem.Contains(system))
            continue;
        const double zone = rows->Fields().Fields(1)->AsInteger();
        for (const auto& [x, y] : {std::pair{stored.West, stored.North}, std::pair{stored.East, stored.North},
                                   std::pair{stored.West, stored.South}, std::pair{stored.East, stored.South}}) {
            double mx = 0, my = 0;
            ConvertIntoMapSystem(map, system, x, y, zone, mx, my);
            extent.West = std::min(extent.West, mx);
            extent.East = std::max(extent.East, mx);
            extent.South = std::min(extent.South, my);
            extent.North = std::max(extent.North, my);
        }
    }
    return MapRectValid(extent) && extent.East > extent.West && extent.North > extent.South;
}

} // namespace

TMapViewHostForm::TMapViewHostForm(const QString& alias, TComponent* owner) : TForm(owner, QStringLiteral("MapViewHostForm"))
{
    SetCaption(QStringLiteral("Map View"));
    SetClientWidth(640);
    SetClientHeight(480);
    FManager = std::make_unique<TMapManager>();
    FManager->SetDatabaseName(alias);
    // The user's settings (the print designer's among them) live in the map database unless the
    // program put them elsewhere.
    try {
        GetConfigDatabaseName(clUser);
    } catch (const Exception&) {
        SetConfigDatabase(clUser, alias);
    }
    // Lengths and grid steps in the units of the region the user keeps in the view options ("USA"
    // in feet, every other region in metres); the library itself starts in feet.
    FKeptMetric = gMetric;
    try {
        gMetric = GetConfigString(QStringLiteral("DefRegion"), QStringLiteral("Australia and New Zealand")) != QLatin1String("USA");
    } catch (const Exception&) {
        gMetric = true;
    }
    MainMenu = new TMainMenu(this, QStringLiteral("MainMenu"));
    TMenuItem* root = MainMenu->Items();
    TMenuItem* file = Item(root, "miFile", QStringLiteral("&File"), {});
    Item(file, "miNewMap", QStringLiteral("&New Map..."), [this] { NewMap(); });
    Item(file, "miOpenMap", QStringLiteral("&Open Map..."), [this] { OpenMap(); });
    Item(file, "miSaveMap", QStringLiteral("&Save Map"), [this] { SaveMap(); });
    Item(file, "miOpenView", QStringLiteral("Open &View..."), [this] { OpenView(); });
    Item(file, "miSaveView", QStringLiteral("Save Vie&w"), [this] { View->SaveViewToFile(); });
    Item(file, "miSaveViewAs", QStringLiteral("Save View &As..."), [this] { View->SaveAsViewToFile(true); });
    Item(file, "miSaveTempView", QStringLiteral("Save &Temporary View"), [this] { View->SaveAsTempView(); });
    Item(file, "miImportDXF", QStringLiteral("Import &Drawing..."), [this] { MapImportDXFFile(View); });
    Item(file, "miImportMapInfo", QStringLiteral("Import &MapInfo..."), [this] { ImportMapInfoFile(View); });
    Item(file, "miImportShapefile", QStringLiteral("Import S&hapefile..."), [this] {
        if (NeedMap())
            MapImportShapeFile(View);
    });
    Item(file, "miExportShapefile", QStringLiteral("Export Shape&files..."), [this] {
        if (NeedMap())
            MapExportShapeFile(View);
    });
    Item(file, "miExportDXF", QStringLiteral("Export Dra&wing..."), [this] {
        if (NeedMap())
            MapExportDXFFile(View);
    });
    Item(file, "miAddImage", QStringLiteral("Add &Image..."), [this] { AddImage(); });
    Item(file, "miImportImages", QStringLiteral("Import Image &Folder..."), [this] {
        if (View->GetDefaultMap())
            ImportMultipleImages(View);
    });
    Item(file, "miExportPicture", QStringLiteral("&Export Picture..."), [this] { ExportScreenToBitmap(View); });
    Item(file, "miPrint", QStringLiteral("&Print to PDF..."), [this] { PrintToPdf(); });
    Item(file, "miPrintDesign", QStringLiteral("Print &Design..."), [this] { ShowMapPrintDlg(View, {}); });
    Item(file, "miClose", QStringLiteral("&Close"), [this] { Close(); });
    TMenuItem* draw = Item(root, "miDraw", QStringLiteral("&Draw"), {});
    Item(draw, "miSelect", QStringLiteral("&Select"), [this] { Tool(emSelectObject); });
    Item(draw, "miPolygon", QStringLiteral("&Polygon"), [this] { Draw(otPolygon); });
    Item(draw, "miLine", QStringLiteral("&Line"), [this] { Draw(otLine); });
    Item(draw, "miCircle", QStringLiteral("&Circle"), [this] { Draw(otCircle); });
    Item(draw, "miRectangle", QStringLiteral("&Rectangle"), [this] { Draw(otRectangle); });
    Item(draw, "miPoint", QStringLiteral("P&oint"), [this] { Draw(otPoint); });
    Item(draw, "miLabel", QStringLiteral("La&bel"), [this] { Draw(otLabel); });
    Item(draw, "miNote", QStringLiteral("&Note"), [this] { Draw(otNote); });
    Item(draw, "miSymbol", QStringLiteral("S&ymbol"), [this] { Draw(otSymbol); });
    Item(draw, "miMovePoints", QStringLiteral("&Move Points"), [this] { Tool(emMovePoint); });
    Item(draw, "miInsertPoints", QStringLiteral("&Insert Points"), [this] { Tool(emInsertPoint); });
    Item(draw, "miDeletePoints", QStringLiteral("&Delete Points"), [this] { Tool(emDeletePoint); });
    Item(draw, "miMeasure", QStringLiteral("Mea&sure"), [this] { Tool(emMeasureDistance); });
    Item(draw, "miDeleteObject", QStringLiteral("Delete &Object"), [this] { View->Editor->DeleteActiveObject(false); });
    Item(draw, "miMoveToLayer", QStringLiteral("Mo&ve to Layer..."), [this] { View->ShowMoveObjectToNewLayerDlg(); });
    Item(draw, "miCopyToLayer", QStringLiteral("Cop&y to Layer..."), [this] { View->ShowCopyObjectToNewLayerDlg(); });
    TMenuItem* zoom = Item(root, "miView", QStringLiteral("&View"), {});
    Item(zoom, "miWindow", QStringLiteral("&Window..."), [this] { SetWindow(); });
    Item(zoom, "miZoomIn", QStringLiteral("Zoom &In"), [this] { View->ZoomIn(); });
    Item(zoom, "miZoomOut", QStringLiteral("Zoom &Out"), [this] { View->ZoomOut(); });
    Item(zoom, "miZoomAll", QStringLiteral("Zoom to &All"), [this] {
        View->ZoomToVisibleObjects();
        View->InvalidateMap();
    });
    Item(zoom, "miPan", QStringLiteral("&Pan"), [this] { Tool(emDragMap); });
    Item(zoom, "miLayers", QStringLiteral("&Layers..."), [this] {
        if (NeedMap() && View->ShowLayerManager())
            View->InvalidateMap();
    });
    Item(zoom, "miOptions", QStringLiteral("O&ptions..."), [this] {
        if (ShowMapViewOptionsDlg(View))
            View->InvalidateMap();
    });
    TMenuItem* tools = Item(root, "miTools", QStringLiteral("&Tools"), {});
    Item(tools, "miDrawingTools", QStringLiteral("&Drawing Tools"), [this] { ShowDrawBar(View, true); });
    Item(tools, "miSketchPad", QStringLiteral("S&ketch Pad..."), [this] { SketchPad(); });
    Item(tools, "miCheckpoints", QStringLiteral("&Checkpoints..."), [this] { View->ShowCheckpointToolbar(); });
    Item(tools, "miWaypointPrefix", QStringLiteral("&Waypoint Prefix..."), [] { ShowMapWayPointPrefixDlg(); });
    Item(tools, "miDigitiseImage", QStringLiteral("Digitise &Image..."), [this] { DigitiseImageToMap(); });
    Item(tools, "miExportImage", QStringLiteral("&Export Stored Image..."), [this] { View->ShowExportImageDlg(); });

    StatusBar = new TStatusBar(this, QStringLiteral("StatusBar"));
    StatusBar->SetAlign(alBottom);
    View = new TMapView(this, QStringLiteral("MapView"));
    View->SetManager(FManager.get());
    View->SetAlign(alClient);
    View->OnStatistics = [this](TMapView* view, TStatisticID id, void* data) {
        if (id == siCoordsChanged && data) {
            const auto* p = static_cast<const TLogPoint*>(data);
            StatusBar->SetSimpleText(LogPtToText(view->CoordSystem, *p, cdDecimalDegrees));
        } else if (id == siObjectArea && data)
            StatusBar->SetSimpleText(*static_cast<const QString*>(data));
    };
    View->OnMeasure = [](TMapView*, const TMapMeasure& measure) { UpdateMeasureForm(measure); };
    // The view's save-as question: a name; a view of that name is replaced.
    MapViewSaveAsHook = [this](QString& name, int& existingID, TMapViewType) {
        QString answer = View->ActiveView;
        if (!InputQuery(QStringLiteral("Save View As"), QStringLiteral("View name:"), answer) || answer.trimmed().isEmpty())
            return false;
        name = answer.trimmed();
        existingID = IdByName(FManager->DatabaseName(), QStringLiteral("SELECT ViewID FROM Views WHERE Description=:Description"), name);
        return true;
    };
    DoCreate();
}

TMapViewHostForm::~TMapViewHostForm()
{
    gMetric = FKeptMetric;
    MapViewSaveAsHook = nullptr;
    if (TMapDrawBarForm* bar = MapDrawBarForm(); bar && bar->View() == View)
        CloseDrawBar();
    delete View;
    View = nullptr;
    FManager->UnloadAllMaps();
}

TMenuItem* TMapViewHostForm::Item(TMenuItem* parent, const char* name, const QString& caption, std::function<void()> action)
{
    auto* item = new TMenuItem(this, QString::fromLatin1(name), caption);
    if (action)
        item->OnClick = [action](TObject*) { action(); };
    parent->Add(item);
    FItems.push_back(item);
    return item;
}

TMenuItem* TMapViewHostForm::MenuItem(const QString& name) const
{
    for (TMenuItem* item : FItems)
        if (item->Name() == name)
            return item;
    return nullptr;
}

void TMapViewHostForm::NewMap()
{
    QString name;
    if (!InputQuery(QStringLiteral("New Map"), QStringLiteral("Map name:"), name) || name.trimmed().isEmpty())
        return;
    View->ResetEdit();
    auto* map = new TMap(FManager.get());
    map->Description = name.trimmed();
    map->CoordSystem = mcMGA94;
    map->Zone = 55;
    PrepareFarmMapLayers(map);
    View->ResetToNew();
    View->AddMap(map);
    View->Editor->SetActiveLayer(map->FindLayer(QStringLiteral("Paddocks")));
    // A new map opens where the farm's maps are, else over the whole area its system is meant for.
    TMapRect start;
    if (FarmExtent(FManager->DatabaseName(), *map, start) || SystemExtent(*map, start)) {
        View->SetMapWindow(start.West, start.North, start.East, start.South);
        View->Zoom(10);
    }
    View->InvalidateMap();
}

bool TMapViewHostForm::NeedMap()
{
    if (View->GetDefaultMap())
        return true;
    ShowMessage(QStringLiteral("Open or make a map first."));
    return false;
}

void TMapViewHostForm::OpenMap()
{
    QString name;
    if (!InputQuery(QStringLiteral("Open Map"), QStringLiteral("Map name:"), name))
        return;
    const int id = IdByName(FManager->DatabaseName(), QStringLiteral("SELECT MapID FROM Maps WHERE Description=:Description"), name.trimmed());
    if (id < 0) {
        ShowMessage(QStringLiteral("There is no map \"%1\".").arg(name.trimmed()));
        return;
    }
    View->ResetEdit();
    TMap* map = FManager->LoadMapID(id);
    View->ResetToNew();
    View->AddMap(map);
    // The shown layers are read in, so that what the map holds is drawn.
    for (int i = 0; i < View->VisibleLayerCount(); ++i)
        View->GetVisibleLayer(i).Layer->ForceLoad();
    if (TMapLayer* paddocks = map->FindLayer(QStringLiteral("Paddocks")))
        View->Editor->SetActiveLayer(paddocks);
    if (MapRectValid(map->Bounds))
        View->SetMapWindow(map->Bounds.West, map->Bounds.North, map->Bounds.East, map->Bounds.South);
    View->InvalidateMap();
}

void TMapViewHostForm::SaveMap()
{
    // The drawing ends (the object being drawn is finished), the layer drawn on stays chosen.
    TMapLayer* layer = View->Editor->ActiveLayer;
    View->ResetEdit();
    if (TMap* map = View->GetDefaultMap())
        map->SaveToFile();
    if (layer)
        View->Editor->SetActiveLayer(layer);
}

void TMapViewHostForm::OpenView()
{
    QString name;
    if (!InputQuery(QStringLiteral("Open View"), QStringLiteral("View name:"), name))
        return;
    View->SetActiveView(name.trimmed());
    if (TMapLayer* paddocks = View->GetDefaultMap() ? View->GetDefaultMap()->FindLayer(QStringLiteral("Paddocks")) : nullptr)
        View->Editor->SetActiveLayer(paddocks);
}

void TMapViewHostForm::SetWindow()
{
    const TMapRect w = View->Window;
    QString text = QStringLiteral("%1 %2 %3 %4").arg(w.West).arg(w.North).arg(w.East).arg(w.South);
    if (!InputQuery(QStringLiteral("Window"), QStringLiteral("West North East South:"), text))
        return;
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    if (parts.size() != 4)
        throw Exception(QStringLiteral("Please give four numbers: west, north, east and south."));
    double edge[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        edge[i] = parts[i].toDouble(&ok);
        if (!ok)
            throw Exception(QStringLiteral("\"%1\" is not a number.").arg(parts[i]));
    }
    View->SetMapWindow(edge[0], edge[1], edge[2], edge[3]);
    View->InvalidateMap();
}

void TMapViewHostForm::PrintToPdf()
{
    TSaveDialog dialog(this, QStringLiteral("dlgPrint"));
    dialog.SetTitle(QStringLiteral("Print to PDF"));
    dialog.SetFilter(QStringLiteral("PDF files|*.pdf"));
    dialog.SetDefaultExt(QStringLiteral("pdf"));
    if (dialog.Execute())
        View->PrintToPdf(dialog.FileName());
}

void TMapViewHostForm::Draw(int objectType)
{
    TMapLayer* layer = View->Editor->ActiveLayer;
    if (!layer && View->GetDefaultMap())
        layer = View->GetDefaultMap()->FindLayer(QStringLiteral("Paddocks"));
    View->EditModeSet(emCreateObject, layer, objectType);
}

void TMapViewHostForm::SketchPad()
{
    TMapLayer* layer = View->Editor->ActiveLayer;
    if (!layer && View->GetDefaultMap())
        layer = View->GetDefaultMap()->FindLayer(QStringLiteral("Paddocks"));
    if (!layer)
        throw Exception(QStringLiteral("Please open a map first..."));
    if (ShowMapSketchDlg(View, QStringLiteral("Sketch on ") + layer->Description(), layer, nullptr, nullptr, nullptr))
        View->InvalidateMap();
}

void TMapViewHostForm::Tool(TMapEditMode mode)
{
    View->Editor->SetEditMode(mode);
}

void TMapViewHostForm::AddImage()
{
    TMap* map = View->GetDefaultMap();
    if (!map) {
        ShowMessage(QStringLiteral("Open or make a map first."));
        return;
    }
    TOpenDialog dialog(this, QStringLiteral("dlgImage"));
    dialog.SetTitle(QStringLiteral("Select an Aerial Photo..."));
    dialog.SetFilter(QStringLiteral("Image Files (*.bmp, *.jpg, *.tif, *.ecw)|*.bmp;*.jpg;*.tiff;*.tif;*.ecw"));
    if (!dialog.Execute())
        return;
    auto image = std::make_unique<TMapImage>(FManager.get());
    image->LoadFromFile(dialog.FileName());
    if (image->GetEmpty())
        return;
    if (!image->GetHasCoords()) {
        ShowMessage(QStringLiteral("The image \"%1\" has no coordinates.").arg(dialog.FileName()));
        return;
    }
    image->SaveImageInfo();
    ShowImageOnMap(map, std::move(image));
}

void TMapViewHostForm::ShowImageOnMap(TMap* map, std::unique_ptr<TMapImage> image)
{
    TMapObject* object = AddImageObject(MakeAerialPhotoLayer(map), std::move(image));
    View->FetchVisibleLayersFromMap(map);
    View->SetMapWindow(object->Bounds.West, object->Bounds.North, object->Bounds.East, object->Bounds.South);
    View->InvalidateMap();
}

void TMapViewHostForm::DigitiseImageToMap()
{
    TMap* map = View->GetDefaultMap();
    if (!map) {
        ShowMessage(QStringLiteral("Open or make a map first."));
        return;
    }
    // The image the digitiser hands back is laid on the map's photos.
    int imageID = -1;
    if (!DigitiseImage(map->CoordSystem, imageID, FManager.get()))
        return;
    auto image = std::make_unique<TMapImage>(imageID, FManager.get());
    if (image->Loaded && !image->GetEmpty())
        ShowImageOnMap(map, std::move(image));
}
