#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapLists.h"
#include "src/Map/Model/dbMapRecs.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Map/View/MapView.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DatasetChange.h"
#include "src/Shared/DebugOutput.h"
#include "src/Shared/NTRegistry.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/Graphics.h"

#include <algorithm>
#include <memory>

TMapManager* MapManager = nullptr;
bool gPrinting = false;
int DefaultFontHeight = 12;
TMapFontUnits DefaultFontUnits = fuFontFixed;

namespace {
const QString MappingKey = QStringLiteral("\\Software\\Brindell\\Mapping\\");
} // namespace

TMapManager::TMapManager()
{
    DefaultBounds = MapRect(105.357594, -30.0053235, 105.357594, -30.79054);
    ReadRegistry();
}

TMapManager::~TMapManager()
{
    while (Maps.Count() > 0)
        delete Maps.GetMap(0);
}

void TMapManager::ReadRegistry()
{
    TNTRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(MappingKey, false))
        return;
    const auto flag = [&](const char* name, bool& target) {
        const QString n = QString::fromLatin1(name);
        if (reg.ValueExists(n))
            target = reg.ReadInteger(n) != 0;
    };
    try {
        flag("BoundRectMode", BoundRectMode);
        flag("VRT256", VRT256);
        flag("SlowPolygons", SlowPolygons);
        flag("IgnoreFPUErrors", IgnoreFPUErrors);
        flag("DrawBoundingRects", DrawBoundingRects);
        flag("DrawObjectID", DrawObjectID);
        flag("DrawCoordInfo", DrawCoordInfo);
        if (reg.ValueExists(QStringLiteral("LockRetries")))
            LockRetries = reg.ReadInteger(QStringLiteral("LockRetries"));
        if (reg.ValueExists(QStringLiteral("LockTimeoutMilliSecs")))
            LockTimeoutMilliSecs = reg.ReadInteger(QStringLiteral("LockTimeoutMilliSecs"));
        if (reg.ValueExists(QStringLiteral("PreferredZone")))
            PreferredZone = reg.ReadFloat(QStringLiteral("PreferredZone"));
    } catch (const Exception&) {
        // A value of another type reads as missing.
    }
    reg.CloseKey();
}

void TMapManager::SetDatabaseName(const QString& alias)
{
    if (alias == FDatabaseName)
        return;
    if (!FDatabaseName.isEmpty())
        if (TDatabase* old = kxSession()->FindDatabase(FDatabaseName))
            old->Close();
    PushCursorWait();
    struct TPop {
        ~TPop() { PopCursorWait(); }
    } pop;
    FDatabaseName.clear();
    FollowedByModules();
    if (alias.isEmpty())
        return;
    FDatabaseName = alias;
    gMapDatabaseName = alias;
    FollowedByModules();
    kxSession()->OpenDatabase(alias);
    FPointTables.clear();
    LoadPointTableDefs();
    LoadFontDefs();
}

void TMapManager::SetDataDatabaseName(const QString& alias)
{
    FDataDatabaseName = alias;
    FollowedByModules();
}

void TMapManager::FollowedByModules() const
{
    if (this != MapManager)
        return;
    if (MapRecs)
        MapRecs->SetDatabases(FDatabaseName, FDataDatabaseName);
    if (MapLists)
        MapLists->SetDatabases(FDatabaseName, FDataDatabaseName);
}

namespace {

TkxDatabase* HookedDatabase(const QString& alias)
{
    auto* database = dynamic_cast<TkxDatabase*>(kxSession()->FindDatabase(alias));
    if (database && !database->BeforePost)
        database->BeforePost = [](TDataSet* dataSet) { MapDatabaseBeforePost(dataSet); };
    return database;
}

} // namespace

TkxDatabase* TMapManager::GetMapDatabase() const
{
    NeedDatabase();
    return HookedDatabase(FDatabaseName);
}

TkxDatabase* TMapManager::GetMapDataDatabase() const
{
    NeedDataDatabase();
    return HookedDatabase(FDataDatabaseName);
}

void TMapManager::NeedDatabase() const
{
    if (UseDatabase && FDatabaseName.isEmpty())
        throw EMapError(QStringLiteral("No Database specified."));
}

void TMapManager::NeedDataDatabase() const
{
    if (FDataDatabaseName.isEmpty())
        throw EMapError(QStringLiteral("No Mapping Data Database Name specified!"));
}

bool TMapManager::IsDatabaseOk()
{
    try {
        NeedDatabase();
        TkxQuery query;
        query.SetDatabaseName(FDatabaseName);
        query.SetFilterByID(false);
        query.SetSQLText(QStringLiteral("SELECT * FROM Formulae"));
        query.Open();
        query.Close();
        LastDatabaseError.clear();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        LastDatabaseError = e.Message();
        return false;
    }
}

void TMapManager::SetFastAdd(bool value)
{
    FFastAdd = value;
    if (!value)
        UpdateBounds();
}

TDateTime TMapManager::GetNow() const
{
    if (int(FixedNow) != 0)
        return FixedNow;
    return Now();
}

QString TMapManager::GetUserName(int userID)
{
    QString name;
    if (OnGetUserName) {
        OnGetUserName(this, userID, name);
        return name;
    }
    return QStringLiteral("User #") + QString::number(userID);
}

void TMapManager::EnsureUserIsAdmin() const
{
    if (!IsAdmin)
        throw EAdministratorOnlyError(QStringLiteral("Function only available to Map administrators"));
}

int TMapManager::GetNextID(const QString& keyName)
{
    return GetNextIDs(keyName, 1);
}

int TMapManager::GetNextIDs(const QString& keyName, int count)
{
    if (count < 1)
        throw EMapError(QStringLiteral("GetNextIDs: a count of %1 keys").arg(count));
    const QString key = keyName.isEmpty() ? QStringLiteral("Generic") : keyName;
    if (!UseDatabase) {
        const QString name = QStringLiteral("KEY_") + key;
        const int value = GetConfigInteger(name, 1) + count;
        SetConfigInteger(name, value);
        return value - count + 1;
    }
    NeedDatabase();
    // The counter moves on in one statement, so that two users never take the same key; a key met
    // for the first time starts at 10001.
    TMapTransaction transaction(FDatabaseName);
    const auto done = [&](int value) {
        transaction.Commit();
        return value;
    };
    TkxQuery& raise = MapStatement(FDatabaseName, QStringLiteral("UPDATE ID SET ID = ID + :Count WHERE KeyName=:KeyName"));
    raise.ParamByName(QStringLiteral("Count"))->SetAsInteger(count);
    raise.ParamByName(QStringLiteral("KeyName"))->SetAsString(key);
    raise.ExecSQL();
    if (raise.RowsAffected() == 0) {
        TkxQuery& first = MapStatement(FDatabaseName, QStringLiteral("INSERT INTO ID (KeyName, ID) VALUES (:KeyName, :Last)"));
        first.ParamByName(QStringLiteral("KeyName"))->SetAsString(key);
        first.ParamByName(QStringLiteral("Last"))->SetAsInteger(10000 + count);
        first.ExecSQL();
        return done(10001);
    }
    TkxQuery& read = MapStatement(FDatabaseName, QStringLiteral("SELECT ID FROM ID WHERE KeyName=:KeyName"));
    read.Close();
    read.ParamByName(QStringLiteral("KeyName"))->SetAsString(key);
    read.Open();
    const int value = read.Fields().Fields(0)->AsInteger();
    read.Close();
    return done(value - count + 1);
}

void TMapManager::LoadFontDefs()
{
    FFonts.Clear();
    std::unique_ptr<TkxQuery> query(MapCreateQuery(QStringLiteral("SELECT * FROM Fonts"), MapNoClient, FDatabaseName));
    for (; !query->Eof(); query->Next())
        FFonts.AddObject(query->FieldByName("FontName")->AsString(),
                         reinterpret_cast<TObject*>(qintptr(query->FieldByName("FontID")->AsInteger())));
}

QString TMapManager::GetFontName(int fontID) const
{
    for (int i = 0; i < FFonts.Count(); ++i)
        if (int(reinterpret_cast<qintptr>(FFonts.Objects(i))) == fontID)
            return FFonts.Strings(i);
    return QStringLiteral("Arial");
}

const TFont& TMapManager::GetFillFont()
{
    if (!FFillFont) {
        FFillFont = std::make_unique<TFont>();
        FFillFont->Name = QStringLiteral("Brindell Hatch Patterns");
        FFillFont->Size = FillFontHeight;
    }
    return *FFillFont;
}

const TFont& TMapManager::GetSymbolFont()
{
    if (!FSymbolFont) {
        FSymbolFont = std::make_unique<TFont>();
        FSymbolFont->Name = QStringLiteral("Brindell Symbols");
    }
    return *FSymbolFont;
}

int TMapManager::GetFontID(const QString& fontName)
{
    for (int i = 0; i < FFonts.Count(); ++i)
        if (FFonts.Strings(i).compare(fontName, Qt::CaseInsensitive) == 0)
            return int(reinterpret_cast<qintptr>(FFonts.Objects(i)));
    try {
        NeedDatabase();
    } catch (const EMapError&) {
        return 0;
    }
    if (UseDatabase && FDatabaseName.isEmpty())
        return 0;
    const int id = GetNextID(QStringLiteral("FontID"));
    FFonts.AddObject(fontName, reinterpret_cast<TObject*>(qintptr(id)));
    if (UseDatabase) {
        const TParams params = MapParams({{"FontID", id}, {"FontName", fontName}});
        MapSQLExec(QStringLiteral("INSERT INTO Fonts (FontID, FontName) VALUES (:FontID, :FontName)"), MapNoClient, FDatabaseName, &params);
    }
    return id;
}

void TMapManager::LoadPointTableDefs()
{
    std::unique_ptr<TkxQuery> query(
        MapCreateQuery(QStringLiteral("SELECT * FROM PointTables ORDER BY PointTableID"), MapNoClient, FDatabaseName));
    for (; !query->Eof(); query->Next())
        FPointTables.push_back({query->FieldByName("PointTableID")->AsInteger(), query->FieldByName("TableName")->AsString(),
                                query->FieldByName("Description")->AsString(), query->FieldByName("PointType")->AsInteger()});
}

const TMapPointTable& TMapManager::FindTableID(int pointTableID) const
{
    for (const TMapPointTable& table : FPointTables)
        if (table.PointTableID == pointTableID)
            return table;
    throw Exception(QStringLiteral("Unknown point table #") + QString::number(pointTableID));
}

int TMapManager::FindDatasetID(const QString& name) const
{
    if (name.compare(QLatin1String("microtrak"), Qt::CaseInsensitive) == 0)
        return 4;
    throw Exception(QStringLiteral("Unsupported Dataset \"") + name + QStringLiteral("\"!"));
}

TMap* TMapManager::FindMapID(int mapID) const
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (Maps.GetMap(i)->MapIDValue() == mapID)
            return Maps.GetMap(i);
    return nullptr;
}

TMapLayer* TMapManager::FindLayer(const QString& description) const
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (TMapLayer* layer = Maps.GetMap(i)->FindLayer(description))
            return layer;
    return nullptr;
}

TMapLayer* TMapManager::FindLayerID(int layerID) const
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (TMapLayer* layer = Maps.GetMap(i)->FindLayerID(layerID))
            return layer;
    return nullptr;
}

TMapLayerGroup* TMapManager::FindLayerGroup(const QString& description) const
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (TMapLayerGroup* group = Maps.GetMap(i)->FindLayerGroup(description))
            return group;
    return nullptr;
}

TMapLayerGroup* TMapManager::FindLayerGroupID(int layerGroupID) const
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (TMapLayerGroup* group = Maps.GetMap(i)->FindLayerGroupID(layerGroupID))
            return group;
    return nullptr;
}

TMapObject* TMapManager::FindObjectID(int objectID) const
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (TMapObject* object = Maps.GetMap(i)->FindObjectID(objectID))
            return object;
    return nullptr;
}

TMap* TMapManager::LoadMapID(int mapID)
{
    if (TMap* loaded = FindMapID(mapID))
        return loaded;
    auto map = std::make_unique<TMap>(this);
    map->LoadFromFile(mapID);
    return map.release();
}

TMapLayerGroup* TMapManager::ForceLoadLayerGroupID(int layerGroupID)
{
    if (TMapLayerGroup* group = FindLayerGroupID(layerGroupID))
        return group;
    const TParams params = MapParams({{"ID", layerGroupID}});
    const int mapID = MapSQLScalar(QStringLiteral("SELECT MapID FROM LayerGroups WHERE LayerGroupID=:ID"), -1, MapNoClient, FDatabaseName, &params);
    if (mapID == -1)
        return nullptr;
    return LoadMapID(mapID)->FindLayerGroupID(layerGroupID);
}

TMapLayer* TMapManager::ForceLoadLayerID(int layerID)
{
    if (TMapLayer* layer = FindLayerID(layerID)) {
        layer->ForceLoad();
        return layer;
    }
    const TParams params = MapParams({{"ID", layerID}});
    const int groupID = MapSQLScalar(QStringLiteral("SELECT LayerGroupID FROM Layers WHERE LayerID=:ID"), -1, MapNoClient, FDatabaseName, &params);
    TMapLayerGroup* group = groupID == -1 ? nullptr : ForceLoadLayerGroupID(groupID);
    TMapLayer* layer = group ? group->FindLayerID(layerID) : nullptr;
    if (layer)
        layer->ForceLoad();
    return layer;
}

TMapObject* TMapManager::ForceLoadObjectID(int objectID)
{
    if (TMapObject* object = FindObjectID(objectID)) {
        object->ForceLoad();
        return object;
    }
    const TParams params = MapParams({{"ID", objectID}});
    const int layerID = MapSQLScalar(QStringLiteral("SELECT LayerID FROM Objects WHERE ObjectID=:ID"), -1, MapNoClient, FDatabaseName, &params);
    TMapLayer* layer = layerID == -1 ? nullptr : ForceLoadLayerID(layerID);
    TMapObject* object = layer ? layer->FindObjectID(objectID) : nullptr;
    if (object)
        object->ForceLoad();
    return object;
}

TMapLayerGroup* TMapManager::GetWorkLayerGroup()
{
    if (!FWorkGroup) {
        FWorkMap = new TMap(this);
        FWorkMap->Description = QStringLiteral("Work_Map");
        FWorkMap->SetFlags(FWorkMap->Flags() + mfSystemWork);
        FWorkGroup = new TMapLayerGroup(FWorkMap);
        FWorkGroup->SetFlagsDirect(FWorkGroup->Flags() + gfSystemWork);
        FWorkGroup->SetDescription(QStringLiteral("/$Work_Layer_Group"));
    }
    return FWorkGroup;
}

bool TMapManager::EnumAllObjects(const TEnumObjectsProc& callback, int value) const
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (Maps.GetMap(i)->EnumAllObjects(callback, value))
            return true;
    return false;
}

bool TMapManager::GetModified() const
{
    for (int i = 0; i < Maps.Count(); ++i) {
        TMap* map = Maps.GetMap(i);
        if (!map->Flags().Contains(mfSystemWork) && map->GetModified())
            return true;
    }
    return false;
}

void TMapManager::SaveMapsToFile()
{
    PushCursorWait();
    struct TPop {
        ~TPop() { PopCursorWait(); }
    } pop;
    for (int i = 0; i < Maps.Count(); ++i)
        Maps.GetMap(i)->SaveToFile();
}

void TMapManager::UpdateBounds()
{
    for (int i = 0; i < Maps.Count(); ++i)
        Maps.GetMap(i)->UpdateBounds();
}

void TMapManager::ValidateObjects()
{
    std::vector<TMapObject*> failed;
    EnumAllObjects(
        [&](TMapObject* object, int, bool&) {
            if (object->Flags().Contains(ofInMemory) && !object->Validate())
                failed.push_back(object);
        },
        0);
    for (TMapObject* object : failed)
        delete object;
}

void TMapManager::UnloadAllMaps()
{
    for (int i = Maps.Count() - 1; i >= 0; --i) {
        TMap* map = Maps.GetMap(i);
        if (!map->Flags().Contains(mfSystemWork))
            delete map;
    }
}

void TMapManager::UnloadDistantMaps(const TMapRect&, double)
{
    // Maps stay loaded whatever their distance.
}

void TMapManager::PreLoadMapsInRect(const TMapRect&)
{
    throw Exception(QStringLiteral("redunant function preload maps in rect"));
}

void TMapManager::ClearLayerLocks(int userID)
{
    // Freeing another user's locks (or everyone's) is an administrator's act; one's own locks anyone.
    if ((userID <= 0 || userID != CurrentUserID) && !IsAdmin)
        return;
    if (userID > 0) {
        const TParams params = MapParams({{"UserID", userID}});
        MapSQLExecNoError(QStringLiteral("UPDATE Layers SET LockedByID = NULL, LockDateTime = NULL WHERE (LockedByID = :UserID)"), MapNoClient,
                          FDatabaseName, &params);
    } else
        MapSQLExecNoError(QStringLiteral("UPDATE Layers SET LockedByID = NULL, LockDateTime = NULL"), MapNoClient, FDatabaseName);
}

void TMapManager::BroadcastStatistic(TStatisticID id, void* data)
{
    if (Updating)
        return;
    // Every open view on this manager hears it, in the order the views were made.
    for (TMapView* view : std::vector<TMapView*>(ViewManager()))
        if (view->Manager() == this)
            view->Statistic(id, data);
}

void TMapManager::ClearActiveEdit(void* modelObject)
{
    // A model object about to be freed (an object, a layer or a layer group): every view on this
    // manager lets go of it and of what hangs on it.
    for (TMapView* view : ViewManager()) {
        if (view->Manager() != this)
            continue;
        TMapEdit& editor = *view->Editor;
        const auto owned = [modelObject](const TMapObject* object) {
            return object == modelObject || object->Layer() == modelObject || (object->Layer() && object->Layer()->LayerGroup() == modelObject);
        };
        if (editor.ActiveObject && owned(editor.ActiveObject)) {
            editor.ActiveObject = nullptr;
            editor.ActivePoint = nullptr;
            view->Rubber->Shown = false;
        }
        const auto layerOwned = [modelObject](const TMapLayer* layer) { return layer == modelObject || layer->LayerGroup() == modelObject; };
        if (editor.ActiveLayer && layerOwned(editor.ActiveLayer))
            editor.ActiveLayer = nullptr;
        if (editor.SketchLayer && layerOwned(editor.SketchLayer))
            editor.SketchLayer = nullptr;
        if (view->SelectLayer && layerOwned(view->SelectLayer))
            view->SelectLayer = nullptr;
        if (view->WorkLayer && layerOwned(view->WorkLayer))
            view->WorkLayer = nullptr;
        auto& layers = view->VisibleLayers;
        layers.erase(std::remove_if(layers.begin(), layers.end(), [&](const TVisibleLayer& e) { return layerOwned(e.Layer); }), layers.end());
        for (auto* list : {&editor.SelectedObjects, &view->SketchObjects, &view->SelectableObjects})
            list->erase(std::remove_if(list->begin(), list->end(), owned), list->end());
    }
}

void TMapManager::HandleException(const Exception& e, const QString& functionName)
{
    ShowMessage(QStringLiteral("Unexpected error \"") + e.Message() + QStringLiteral("\" while in function \"") + functionName
                + QStringLiteral("\""));
    Abort();
}

void TMapManager::HandleDBException(const Exception& e, TDataSet*, const QString& functionName)
{
    ShowMessage(QStringLiteral("Database error \"") + e.Message() + QStringLiteral("\" while in function \"") + functionName
                + QStringLiteral("\""));
    Abort();
}

void TMapManager::RaiseErrorOnce(const QString& message)
{
    QString key = message;
    key.replace(QLatin1Char('\r'), QLatin1Char('_')).replace(QLatin1Char('\n'), QLatin1Char('_'));
    if (RaisedErrors.IndexOf(key) >= 0)
        Abort();
    RaisedErrors.Add(key);
    throw Exception(message);
}

void TMapManager::DatasetChanging()
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (TMap* map = Maps.GetMap(i); map->GetModified() && !map->Flags().Contains(mfSystemWork))
            map->SaveToFile();
}

void TMapManager::DatasetChanged(int clientID)
{
    while (Maps.Count() > 0)
        delete Maps.GetMap(Maps.Count() - 1);
    SetClientID(clientID);
    for (const QString& name : {FDatabaseName, FDataDatabaseName})
        if (!name.isEmpty())
            if (TDatabase* database = kxSession()->FindDatabase(name))
                database->Close();
    if (FDatabaseName.isEmpty())
        return;
    FPointTables.clear();
    LoadPointTableDefs();
    LoadFontDefs();
}

namespace {
int DatasetChangeHandle = 0;
} // namespace

void MapStoreStart()
{
    gPrinting = false;
    DefaultCoordSystem = mcWGS84;
    DefaultFontHeight = 12;
    DefaultFontUnits = fuFontFixed;
    if (!MapManager)
        MapManager = new TMapManager();
    // The data modules follow the library's manager.
    if (!MapLists)
        MapLists = new TMapLists();
    if (!MapRecs)
        MapRecs = new TMapRecs();
    // The library's manager follows the host's current dataset.
    if (!DatasetChangeHandle)
        DatasetChangeHandle = AddDatasetChangeHandler({[] {
                                                           if (MapManager)
                                                               MapManager->DatasetChanging();
                                                       },
                                                       [](int clientID) {
                                                           if (MapManager)
                                                               MapManager->DatasetChanged(clientID);
                                                       }});
}

void MapStoreStop()
{
    RemoveDatasetChangeHandler(DatasetChangeHandle);
    DatasetChangeHandle = 0;
    FreeMapObjectClasses();
    delete MapRecs;
    MapRecs = nullptr;
    delete MapLists;
    MapLists = nullptr;
    delete MapManager;
    MapManager = nullptr;
}

namespace {
// The library's start: the one manager exists from the library's load to its unload.
const struct TMapStoreLife {
    TMapStoreLife() { MapStoreStart(); }
    ~TMapStoreLife() { MapStoreStop(); }
} MapStoreLife;
} // namespace
