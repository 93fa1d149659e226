#include "src/Map/View/MapView.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapViewDialogs.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/Dialogs.h"

#include <algorithm>

namespace {

const QString TempViewName = QStringLiteral("@@@ZTempWorkView");

// The manager's map database, named for every statement.
QString ViewDatabase(const TMapManager* manager)
{
    return manager ? manager->DatabaseName() : QString();
}

int ViewTypeOf(int viewID, const QString& db)
{
    const TParams params = MapParams({{"ViewID", viewID}});
    return MapSQLScalar(QStringLiteral("SELECT ViewType FROM Views WHERE ViewID=:ViewID"), int(vtNone), MapNoClient, db, &params);
}

// The rows of one view in every view table. The print settings go with it, so that a view saved
// again or deleted leaves no settings behind under its number.
void DeleteViewRowsOf(int viewID, const QString& db)
{
    const TParams params = MapParams({{"ViewID", viewID}});
    for (const char* table : {"ViewsLayers", "ViewsLayerGroups", "ViewsMaps", "ViewsPrintInfo", "Views"})
        MapExecSQL(QStringLiteral("DELETE FROM %1 WHERE ViewID=:ViewID").arg(QLatin1String(table)), MapNoClient, db, &params);
}

// Deletes a view and what it owns, inside the caller's transaction.
void DeleteViewInTransaction(int viewID, const QString& db)
{
    const int type = ViewTypeOf(viewID, db);
    switch (type) {
    case vtNone:
        return;
    case vtUserView:
    case vtEmbeddedView:
    case vtSnapshot:
        DeleteViewRowsOf(viewID, db);
        return;
    case vtPrintView: {
        const TParams params = MapParams({{"ViewID", viewID}, {"ObjectType", otMapSection}});
        std::vector<int> embedded;
        {
            std::unique_ptr<TkxQuery> q(MapCreateQuery(
                QStringLiteral("SELECT Objects.ExtraID as ViewID FROM (ViewsMaps INNER JOIN ViewsLayers ON ViewsMaps.ViewID = ViewsLayers.ViewID) "
                               "INNER JOIN Objects ON ViewsLayers.LayerID = Objects.LayerID WHERE Objects.ObjectType=:ObjectType AND "
                               "ViewsMaps.ViewID=:ViewID"),
                MapNoClient, db, &params));
            for (; !q->Eof(); q->Next())
                embedded.push_back(q->Fields().Fields(0)->AsInteger());
        }
        for (int id : embedded)
            if (id != viewID)
                DeleteViewRowsOf(id, db);
        std::vector<int> maps;
        {
            const TParams only = MapParams({{"ViewID", viewID}});
            std::unique_ptr<TkxQuery> q(MapCreateQuery(QStringLiteral("SELECT MapID FROM ViewsMaps WHERE ViewID=:ViewID"), MapNoClient, db, &only));
            for (; !q->Eof(); q->Next())
                maps.push_back(q->Fields().Fields(0)->AsInteger());
        }
        for (int mapID : maps) {
            const TParams map = MapParams({{"MapID", mapID}, {"MapType", int(mtPrintMap)}});
            MapExecSQL(QStringLiteral("DELETE FROM Maps WHERE MapID=:MapID AND MapType=:MapType"), MapNoClient, db, &map);
        }
        DeleteViewRowsOf(viewID, db);
        return;
    }
    default:
        throw EMapViewError(QStringLiteral("Delete of unknown view type %1").arg(type));
    }
}

// The name asked for by the host's save-as dialog when it has one, else by the library's own.
bool AskViewName(QString& name, int& existingID, TMapViewType type, TMapManager* manager)
{
    if (MapViewSaveAsHook)
        return MapViewSaveAsHook(name, existingID, type);
    return MapViewSaveAsDlg(name, existingID, type, manager);
}

} // namespace

std::function<bool(QString& name, int& existingID, TMapViewType type)> MapViewSaveAsHook;

void MapViewDelete(int viewID, TMapManager* manager)
{
    TMapManager* m = manager ? manager : MapManager;
    const QString db = ViewDatabase(m);
    TMapTransaction transaction(db);
    DeleteViewInTransaction(viewID, db);
    transaction.Commit();
}

int TMapView::GetViewID()
{
    if (ViewID == 0 && !GetReadOnly() && Manager() && !Manager()->DatabaseName().isEmpty())
        ViewID = Manager()->GetNextID(QStringLiteral("ViewID"));
    return ViewID;
}

int TMapView::AssignNewViewID()
{
    ViewID = Manager()->GetNextID(QStringLiteral("ViewID"));
    return ViewID;
}

void TMapView::WriteViewRows()
{
    TMapManager* manager = Manager();
    const QString db = ViewDatabase(manager);
    const int id = GetViewID();
    const int client = manager->GetClientID();
    {
        const QColor c = Background.BrushColor;
        const TParams params = MapParams({{"ClientID", client},
                                          {"ViewID", id},
                                          {"ViewType", int(ViewType)},
                                          {"Description", ActiveView},
                                          {"North", Window.North},
                                          {"South", Window.South},
                                          {"East", Window.East},
                                          {"West", Window.West},
                                          {"BackGroundColor", int(c.red() | (c.green() << 8) | (c.blue() << 16))}});
        MapExecSQL(QStringLiteral("INSERT INTO Views (ClientID, ViewID, ViewType, Description, North, South, East, West, BackGroundColor) "
                                  "VALUES (:ClientID, :ViewID, :ViewType, :Description, :North, :South, :East, :West, :BackGroundColor)"),
                   MapNoClient, db, &params);
    }
    if (Maps.Count() > 1 && !Maps.GetMap(1)->Flags().Contains(mfSystemWork))
        ShowMessage(QStringLiteral("Note: More than 1 map exists for this view..."));
    for (int i = 0; i < Maps.Count(); ++i) {
        TMap* map = Maps.GetMap(i);
        if (map->Flags().Contains(mfSystemWork))
            continue;
        const TParams params = MapParams({{"ClientID", client}, {"ViewID", id}, {"MapID", map->GetID()}});
        MapExecSQL(QStringLiteral("INSERT INTO ViewsMaps (ClientID, ViewID, MapID) VALUES (:ClientID, :ViewID, :MapID)"), MapNoClient, db, &params);
    }
    int order = 0;
    for (int i = 0; i < Maps.Count(); ++i) {
        TMap* map = Maps.GetMap(i);
        if (map->Flags().Contains(mfSystemWork))
            continue;
        for (int g = 0; g < map->LayerGroups.Count(); ++g) {
            TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
            const TParams params = MapParams({{"ClientID", client},
                                              {"ViewID", id},
                                              {"LayerGroupID", group->GetID()},
                                              {"ZOrder", order++},
                                              {"Collapsed", group->Flags().Contains(gfHidden)}});
            MapExecSQL(QStringLiteral("INSERT INTO ViewsLayerGroups (ClientID, ViewID, LayerGroupID, ZOrder, Collapsed) VALUES (:ClientID, "
                                      ":ViewID, :LayerGroupID, :ZOrder, :Collapsed)"),
                       MapNoClient, db, &params);
        }
    }
    order = 0;
    for (int i = 0; i < Maps.Count(); ++i) {
        TMap* map = Maps.GetMap(i);
        for (int g = 0; g < map->LayerGroups.Count(); ++g) {
            TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
            for (int l = 0; l < group->Layers.Count(); ++l) {
                TMapLayer* layer = group->Layers.GetLayer(l);
                const TMapLayerFlags flags = layer->Flags();
                if (flags.Contains(lfSystemWork) && !flags.Contains(lfSystemWorkSaveInView))
                    continue;
                const TParams params = MapParams({{"ClientID", client},
                                                  {"ViewID", id},
                                                  {"LayerID", layer->GetID()},
                                                  {"Visible", flags.Contains(lfVisible)},
                                                  {"Locked", !flags.Contains(lfEditable)},
                                                  {"ZOrder", order++}});
                MapExecSQL(QStringLiteral("INSERT INTO ViewsLayers (ClientID, ViewID, LayerID, Visible, Locked, ZOrder) VALUES (:ClientID, "
                                          ":ViewID, :LayerID, :Visible, :Locked, :ZOrder)"),
                           MapNoClient, db, &params);
            }
        }
    }
    if (ViewType == vtPrintView) {
        const TParams params = MapParams({{"ClientID", client},
                                          {"ViewID", id},
                                          {"Printer", PrintInfo.Printer},
                                          {"PageWidth", PrintInfo.PageWidth},
                                          {"PageHeight", PrintInfo.PageHeight},
                                          {"Orientation", PrintInfo.Orientation},
                                          {"DrawWidth", PrintInfo.DrawWidth},
                                          {"DrawHeight", PrintInfo.DrawHeight},
                                          {"MarginX", PrintInfo.MarginX},
                                          {"MarginY", PrintInfo.MarginY}});
        MapExecSQL(QStringLiteral("INSERT INTO ViewsPrintInfo (ClientID, ViewID, Printer, PageWidth, PageHeight, Orientation, DrawWidth, "
                                  "DrawHeight, MarginX, MarginY) VALUES (:ClientID, :ViewID, :Printer, :PageWidth, :PageHeight, "
                                  ":Orientation, :DrawWidth, :DrawHeight, :MarginX, :MarginY)"),
                   MapNoClient, db, &params);
    }
}

bool TMapView::SaveViewToFile()
{
    if (ViewType == vtEmbeddedView)
        ActiveView = QStringLiteral("Embedded View ") + QString::number(GetViewID());
    if (ViewType == vtSnapshot) {
        AssignNewViewID();
        if (ActiveView.isEmpty())
            ActiveView = QStringLiteral("Snapshot ") + QString::number(ViewID);
    }
    if (ActiveView.isEmpty())
        return SaveAsViewToFile(false);
    try {
        ResetEdit();
        ApplyVisibleLayersToMaps();
        TCursorWaitScope wait;
        const QString db = ViewDatabase(Manager());
        // The old rows go and the new ones come in one transaction: a failure part way leaves the
        // view as it was stored before.
        TMapTransaction transaction(db);
        DeleteViewInTransaction(GetViewID(), db);
        WriteViewRows();
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("Error Saving View .. ") + e.Message() + QStringLiteral(" .. aborted"));
        return false;
    }
    if (ViewType == vtUserView)
        Statistic(siViewsChanged, nullptr);
    return true;
}

bool TMapView::SaveAsViewToFile(bool asUserView)
{
    if (!asUserView && ViewType == vtEmbeddedView)
        return SaveViewToFile();
    if (asUserView)
        ViewType = vtUserView;
    QString name;
    int existing = -1;
    if (!AskViewName(name, existing, ViewType, Manager()))
        return false;
    {
        TCursorWaitScope wait;
        if (existing != -1)
            MapViewDelete(existing, Manager());
    }
    ViewID = 0;
    ActiveView = name;
    return SaveViewToFile();
}

void TMapView::SaveAsTempView()
{
    // Every earlier temporary view goes with all its rows, so that none is left behind in the view
    // tables under an old number.
    const QString db = ViewDatabase(Manager());
    std::vector<int> old;
    {
        const TParams params = MapParams({{"Description", TempViewName}});
        std::unique_ptr<TkxQuery> q(MapCreateQuery(QStringLiteral("SELECT ViewID FROM Views WHERE Description=:Description"), MapNoClient, db, &params));
        for (; !q->Eof(); q->Next())
            old.push_back(q->Fields().Fields(0)->AsInteger());
    }
    {
        TMapTransaction transaction(db);
        for (int id : old)
            DeleteViewRowsOf(id, db);
        transaction.Commit();
    }
    ActiveView = TempViewName;
    AssignNewViewID();
    SaveViewToFile();
}

void TMapView::CreateView(const QString& name)
{
    if (ViewType != vtUserView)
        throw EMapViewError(QStringLiteral("Create View only available for User views"));
    ActiveView = name;
    ViewID = 0;
    SaveViewToFile();
}

int TMapView::TakeSnapshot()
{
    const TMapViewType type = ViewType;
    const int id = ViewID;
    const QString name = ActiveView;
    int snapshot = 0;
    try {
        ViewType = vtSnapshot;
        SaveViewToFile();
        snapshot = GetViewID();
    } catch (...) {
        ViewType = type;
        ViewID = id;
        ActiveView = name;
        throw;
    }
    ViewType = type;
    ViewID = id;
    ActiveView = name;
    return snapshot;
}

void TMapView::SetActiveView(const QString& name)
{
    if (name.isEmpty()) {
        ActiveView.clear();
        return;
    }
    const TParams params = MapParams({{"Description", name}, {"ViewType", int(ViewType)}});
    const int id = MapSQLScalar(QStringLiteral("SELECT ViewID FROM Views WHERE Description=:Description AND ViewType=:ViewType"), -1,
                                MapNoClient, ViewDatabase(Manager()), &params);
    SetViewID(id);
}

void TMapView::SetViewID(int viewID)
{
    TMapManager* manager = Manager();
    if (!manager || manager->DatabaseName().isEmpty())
        return;
    const QString db = manager->DatabaseName();
    ResetEdit();
    try {
        const bool print = ViewType == vtPrintView;
        const TParams byID = MapParams({{"ViewID", viewID}});
        std::unique_ptr<TkxQuery> row(MapCreateQuery(QStringLiteral("SELECT * FROM Views WHERE (ViewID = :ViewID) AND ")
                                                         + (print ? QStringLiteral("(ViewType = 1)") : QStringLiteral("(ViewType <> 1)")),
                                                     MapNoClient, db, &byID));
        if (row->Eof()) {
            row.reset();
            const int lowest = MapSQLScalar(print ? QStringLiteral("SELECT Min(ViewID) FROM Views  WHERE (ViewType = 1)")
                                                  : QStringLiteral("SELECT Min(ViewID) FROM Views WHERE (ViewType <> 1)"),
                                            -1, MapNoClient, db);
            if (lowest > 0 && lowest != viewID) {
                SetViewID(lowest);
                return;
            }
            // No view of the class: the first user map (or a new one) under "Default View".
            TMap* map = nullptr;
            const int firstMap = MapSQLScalar(QStringLiteral("SELECT Min(MapID) FROM Maps WHERE MapType=0"), -1, MapNoClient, db);
            if (firstMap > 0)
                map = manager->LoadMapID(firstMap);
            if (!map) {
                map = new TMap(manager);
                map->Description = QStringLiteral("User Map ") + QString::number(map->GetID());
                PrepareFarmMapLayers(map);
                map->SaveToFile();
            }
            Maps.Clear();
            AddMap(map);
            SetMapWindow(map->Bounds.West, map->Bounds.North, map->Bounds.East, map->Bounds.South);
            VisibleLayers.clear();
            ViewType = vtUserView;
            ActiveView = QStringLiteral("Default View");
            ViewID = 0;
            SaveViewToFile();
            return;
        }
        ViewType = TMapViewType(row->FieldByName("ViewType")->AsInteger());
        ActiveView = row->FieldByName("Description")->AsString();
        const TMapRect rect = MapRect(row->FieldByName("West")->AsFloat(), row->FieldByName("North")->AsFloat(),
                                      row->FieldByName("East")->AsFloat(), row->FieldByName("South")->AsFloat());
        const int colour = row->FieldByName("BackGroundColor")->AsInteger();
        Background.BrushColor = MapColor(quint32(colour));
        row.reset();
        Maps.Clear();
        VisibleLayers.clear();
        {
            std::unique_ptr<TkxQuery> q(MapCreateQuery(QStringLiteral("SELECT * FROM ViewsMaps WHERE ViewID=:ViewID"), MapNoClient, db, &byID));
            std::vector<int> ids;
            for (; !q->Eof(); q->Next())
                ids.push_back(q->FieldByName("MapID")->AsInteger());
            q.reset();
            for (int id : ids)
                if (TMap* map = manager->LoadMapID(id)) {
                    if (Maps.IndexOf(map) < 0) {
                        CoordSystem = map->CoordSystem;
                        Maps.Add(map);
                        map->SetReadOnly(ReadOnlyFlag);
                    }
                }
        }
        {
            std::unique_ptr<TkxQuery> q(MapCreateQuery(QStringLiteral("SELECT * FROM ViewsLayerGroups WHERE ViewID=:ViewID ORDER BY ZOrder DESC"),
                                                       MapNoClient, db, &byID));
            for (; !q->Eof(); q->Next()) {
                TMapLayerGroup* group = manager->FindLayerGroupID(q->FieldByName("LayerGroupID")->AsInteger());
                if (!group || Maps.IndexOf(group->Map()) < 0)
                    continue;
                TMapLayerGroups& groups = group->Map()->LayerGroups;
                groups.Move(groups.IndexOf(group), 0);
                const bool collapsed = q->FieldByName("Collapsed")->AsBoolean();
                group->SetFlagsDirect(collapsed ? group->Flags() + gfHidden : group->Flags() - gfHidden);
            }
        }
        VisibleLayers.clear();
        ApplyVisibleLayersToMaps();
        {
            std::unique_ptr<TkxQuery> q(MapCreateQuery(QStringLiteral("SELECT * FROM ViewsLayers WHERE ViewID=:ViewID ORDER BY ZOrder"), MapNoClient,
                                                       db, &byID));
            for (; !q->Eof(); q->Next()) {
                TMapLayer* layer = manager->FindLayerID(q->FieldByName("LayerID")->AsInteger());
                if (!layer || Maps.IndexOf(layer->Map()) < 0 || !layer->LayerGroup())
                    continue;
                TMapLayers& layers = layer->LayerGroup()->Layers;
                layers.Move(layers.IndexOf(layer), 0);
                VisibleLayers.push_back({layer, q->FieldByName("Visible")->AsBoolean()});
                const bool locked = q->FieldByName("Locked")->AsBoolean();
                if (locked)
                    layer->SetFlagsDirect(layer->Flags() - lfEditable);
                else if (!layer->Flags().Contains(lfSystemWork) && !(layer->Map() && layer->Map()->ReadOnly()))
                    layer->SetFlagsDirect(layer->Flags() + lfEditable);
            }
        }
        ApplyVisibleLayersToMaps();
        if (ViewType == vtPrintView) {
            std::unique_ptr<TkxQuery> q(MapCreateQuery(QStringLiteral("SELECT * FROM ViewsPrintInfo WHERE ViewID=:ViewID"), MapNoClient, db, &byID));
            if (!q->Eof()) {
                PrintInfo.Printer = q->FieldByName("Printer")->AsString();
                PrintInfo.PageWidth = q->FieldByName("PageWidth")->AsInteger();
                PrintInfo.PageHeight = q->FieldByName("PageHeight")->AsInteger();
                PrintInfo.Orientation = q->FieldByName("Orientation")->AsInteger();
                PrintInfo.DrawWidth = q->FieldByName("DrawWidth")->AsInteger();
                PrintInfo.DrawHeight = q->FieldByName("DrawHeight")->AsInteger();
                PrintInfo.MarginX = q->FieldByName("MarginX")->AsInteger();
                PrintInfo.MarginY = q->FieldByName("MarginY")->AsInteger();
            }
        }
        SetMapWindow(rect.West, rect.North, rect.East, rect.South);
        SavedViewRect = rect;
        ViewID = viewID;
        ApplyVisibleLayersToMaps();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("Error whilst loading View .. ") + e.Message() + QStringLiteral(" .. aborted"));
    }
    InvalidateMap();
}

void TMapView::ApplyVisibleLayersToMaps()
{
    TMapManager* manager = Manager();
    for (int i = 0; i < Maps.Count(); ++i) {
        TMap* map = Maps.GetMap(i);
        for (int g = 0; g < map->LayerGroups.Count(); ++g) {
            TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
            for (int l = 0; l < group->Layers.Count(); ++l) {
                TMapLayer* layer = group->Layers.GetLayer(l);
                layer->SetFlagsDirect(layer->Flags() - lfVisible);
            }
        }
    }
    std::vector<TMapLayer*> gone;
    for (int i = int(VisibleLayers.size()) - 1; i >= 0; --i) {
        const TVisibleLayer& entry = VisibleLayers[size_t(i)];
        try {
            TMapLayer* layer = entry.Layer;
            const bool known = manager && (manager->FindLayerID(layer->GetID()) == layer || (WorkLayer == layer));
            if (known && layer->LayerGroup()) {
                TMapLayers& layers = layer->LayerGroup()->Layers;
                const int index = layers.IndexOf(layer);
                if (index > 0)
                    layers.Move(index, 0);
                layer->SetFlagsDirect(entry.Shown ? layer->Flags() + lfVisible : layer->Flags() - lfVisible);
            } else
                gone.push_back(layer);
        } catch (const Exception&) {
            ShowMessage(QStringLiteral("Visible Layer error on item ") + QString::number(i));
        }
    }
    for (TMapLayer* layer : gone)
        DelVisibleLayer(layer);
}

void TMapView::FetchVisibleLayersFromMap(TMap* map)
{
    if (!map)
        map = GetDefaultMap();
    if (!map)
        throw Exception(QStringLiteral("No map set in FVLFM"));
    VisibleLayers.erase(std::remove_if(VisibleLayers.begin(), VisibleLayers.end(), [map](const TVisibleLayer& e) { return e.Layer->Map() == map; }),
                        VisibleLayers.end());
    for (int g = 0; g < map->LayerGroups.Count(); ++g) {
        TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
        for (int l = 0; l < group->Layers.Count(); ++l) {
            TMapLayer* layer = group->Layers.GetLayer(l);
            VisibleLayers.push_back({layer, layer->GetVisible()});
        }
    }
    TMapLayer* active = Editor ? Editor->ActiveLayer : nullptr;
    if (active && (VisibleLayerIndexOf(active) < 0 || !active->Flags().Contains(lfEditable)))
        Editor->ActiveLayer = nullptr;
}

TkxQuery* TMapView::GetViewsTable()
{
    TMapManager* manager = Manager();
    const QString database = MapDatabaseOf(manager ? manager->DatabaseName() : QString());
    try {
        if (!ViewsQuery) {
            ViewsQuery = std::make_unique<TkxQuery>();
            // Rows posted through it carry the client number.
            ViewsQuery->SetFilterByID(true);
            ViewsQuery->SetRequestLive(true);
            ViewsQuery->SetSQLText(QStringLiteral("SELECT * FROM Views ORDER BY Description"));
        }
        if (ViewsQuery->DatabaseName() != database) {
            ViewsQuery->Close();
            ViewsQuery->SetDatabaseName(database);
        }
        if (!ViewsQuery->Active())
            ViewsQuery->Open();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw EMapViewError(QStringLiteral("Unable to get View Table open ... ") + e.Message() + QStringLiteral("\r\rDatabase: ") + database);
    }
    return ViewsQuery.get();
}
