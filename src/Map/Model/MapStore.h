#pragma once

#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Set.h"
#include "src/Platform/Rtl/StringList.h"

#include <QImage>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The map model: the manager with its loaded maps, each map a tree of layer groups, layers, objects
// and points with their styles, loaded from and saved to the map database under edit locks shared
// between users. Every model object reaches its manager through its map, so that two managers (two
// users, each on a connection of its own) can share one process.

class TMapManager;
class TMap;
class TMapLayerGroup;
class TMapLayer;
class TMapObject;
class TMapPoint;
class TDataSet;
class TField;
class TkxDatabase;
struct TFont;

// The one manager of the library, created when the library is loaded.
extern TMapManager* MapManager;
extern bool gPrinting;

// --- Lists --------------------------------------------------------------------------------------

// A growable list of references that tells its owner before and after every change.
class TMapList {
public:
    static constexpr int MaxListSize = 134217727;
    TMapList() = default;
    virtual ~TMapList();
    TMapList(const TMapList&) = delete;
    TMapList& operator=(const TMapList&) = delete;

    std::function<void(TMapList* sender, int& index)> OnGetAddIndex;
    std::function<void()> OnBeforeChange;
    std::function<void()> OnChange;

    int Add(void* item);
    // Appends count items, the i-th made by make(i), as one change: the hooks run once before and
    // once after (the add-index hook is not asked).
    template <class F>
    void AddMany(int count, F&& make)
    {
        if (count <= 0)
            return;
        BeforeChange();
        if (count > MaxListSize - FCount)
            Error();
        if (FCount + count > FCapacity)
            SetCapacity(std::min(MaxListSize, std::max(FCount + count, FCapacity + FCapacity / 2)));
        for (int i = 0; i < count; ++i) {
            FItems[size_t(FCount)] = make(i);
            ++FCount;
        }
        Changed();
    }
    void Insert(int index, void* item);
    // Shows "Error in MapList.Delete - <message>" instead of raising.
    void Delete(int index);
    int Remove(void* item);
    void Clear();
    void Exchange(int index1, int index2);
    void Move(int from, int to);
    void Put(int index, void* item);
    void* Get(int index) const { return FItems[size_t(index)]; }
    void* First() const;
    void* Last() const;
    int IndexOf(const void* item) const;
    void Pack();
    void Expand();
    void SetCapacity(int capacity);
    void SetCount(int count);
    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }
    [[noreturn]] virtual void Error();
    virtual void Grow();

private:
    void BeforeChange();
    void Changed();
    void DeleteItem(int index);
    std::vector<void*> FItems;
    int FCount = 0;
    int FCapacity = 0;
};

template <class T>
class TMapTypedList : public TMapList {
public:
    T* At(int index) const { return static_cast<T*>(Get(index)); }
    void PutAt(int index, T* item) { Put(index, item); }
};

class TMaps : public TMapTypedList<TMap> {
public:
    TMap* GetMap(int index) const { return At(index); }
};
class TMapLayerGroups : public TMapTypedList<TMapLayerGroup> {
public:
    TMapLayerGroup* GetLayerGroup(int index) const { return At(index); }
};
class TMapLayers : public TMapTypedList<TMapLayer> {
public:
    TMapLayer* GetLayer(int index) const { return At(index); }
};
class TMapObjects : public TMapTypedList<TMapObject> {
public:
    TMapObject* GetObject(int index) const { return At(index); }
};
class TMapPoints : public TMapTypedList<TMapPoint> {
public:
    TMapPoint* GetPoint(int index) const { return At(index); }
    int IndexOfCoord(const TMapPoint* point) const;
};

// The notifications of the model and the views to the hosts' handlers.
enum TStatisticID : quint8 {
    siCoordsChanged, siScaleChanged, siObjectChanged, siObjectMoved, siObjectResized, siObjectArea,
    siLayerChanged, siProgressStart, siProgressing, siProgressFinished, siProgressMessage, siErrorMessage,
    siLayersChanged, siEditModeChanged, siSnapModeChanged, siObjectDeselected, siObjectSelected,
    siLegendChanged, siViewsChanged, siGPSStartup, siGPSFinish, siGPSNoCoords, siGPSCoords,
    siImagesChanged, siImageManagerClosed, siLegendSelect, siShowObjectInfo,
};

// --- Styles -------------------------------------------------------------------------------------

enum TMapObjectFillStyle : quint8 {
    mfSolid, mfClear, mfHorizontal, mfVertical, mfFDiagonal, mfBDiagonal, mfCross, mfDiagCross,
    mfBitmapTile, mfBitmapFill, mfText, mfChar, mfTransparentChar,
};
enum TMapFontUnits : quint8 { fuFontFixed, fuFontMillimetres, fuFontCentimetres, fuFontMetres, fuFontKilometres, fuFontImperial };
enum TMapFontStyle : quint8 { fsMapBold, fsMapItalic, fsMapUnderline, fsMapStrikeOut };
using TMapFontStyles = TSet<TMapFontStyle>;
enum TMapPointType : quint8 { ptStandard, ptFixedCircle };
enum TMapStyleClass : quint8 { scFill, scLine, scText };

// The line, fill and font settings with which an object is drawn.
struct TMapObjectStyle {
    quint32 LineColor = 0;
    quint16 LineWidth = 0;
    quint8 LineStyle = 0;
    quint32 FillColor = 0;
    TMapObjectFillStyle FillStyle = mfSolid;
    char FillChar = 0;
    qint32 FontID = 0;
    TMapFontStyles FontStyle;
    qint32 FontHeight = 0;
    TMapFontUnits FontUnits = fuFontFixed;
    quint32 FontColor = 0;
    qint32 FontEscapement = 0;
    qint32 FontOrientation = 0;
    bool operator==(const TMapObjectStyle& o) const;
};

extern int DefaultFontHeight;
extern TMapFontUnits DefaultFontUnits;

// The defaults (the FontID of "Arial" from the manager, which may store a Fonts row).
void InitStyle(TMapObjectStyle& style, TMapManager* manager = nullptr);
void CopyStyle(const TMapObjectStyle& source, TMapObjectStyle& destination);
void LoadStyle(TMapObjectStyle& style, TDataSet* dataSet, TMapManager* manager = nullptr);
// The style columns of a dataset found once, for reading the style of row after row.
struct TStyleFields {
    explicit TStyleFields(TDataSet* dataSet);
    TField *LineColor, *LineWidth, *LineStyle, *FillColor, *FillStyle, *FillChar, *FontColor, *FontID, *FontHeight,
        *FontEscapement, *FontOrientation, *FontUnits, *FontStyle;
};
void LoadStyle(TMapObjectStyle& style, const TStyleFields& fields, TMapManager* manager = nullptr);
void SaveStyle(const TMapObjectStyle& style, TDataSet* dataSet);
// The 44-byte registry form, little-endian.
QByteArray StyleToRegistryBytes(const TMapObjectStyle& style);
void StyleFromRegistryBytes(const QByteArray& bytes, TMapObjectStyle& style);
void SaveStyleToRegistry(const TMapObjectStyle& style, const QString& name);
void LoadStyleFromRegistry(TMapObjectStyle& style, const QString& name, TMapManager* manager = nullptr);
QString FontUnitsAsText(TMapFontUnits units);
QString FontStyleDesc(const TMapObjectStyle& style, TMapManager* manager = nullptr);
// The style takes the font: the key of its name (GetFontID, which may add a Fonts row), its colour,
// its bold, italic, underline and strike-out, and its size as the height.
void AssignFontToStyle(const TFont& font, TMapObjectStyle& style, TMapManager* manager = nullptr);
// The font takes the style, made when there is none: the name of the style's font key (GetFontName),
// its colour, its bold, italic, underline and strike-out, and its height as the size.
void AssignStyleToFont(const TMapObjectStyle& style, std::unique_ptr<TFont>& font, TMapManager* manager = nullptr);
// The style's font height in the units of the coordinate system.
double GetFontHeight(const TMapObjectStyle& style, TMapCoordSystem system);

// --- Bound rectangles -----------------------------------------------------------------------------

void ClearBoundRect(TMapRect& rect);
bool MapRectValid(const TMapRect& rect);
// Puts an unsound rectangle (inverted, or beyond +-9999999999) into the empty state.
void MakeBoundRectSound(TMapRect& rect);
void UnionBoundRect(TMapRect& rect, const TMapRect& other);
void LoadBoundRect(TMapRect& rect, TDataSet* dataSet);
// The bound columns of a dataset found once.
struct TBoundFields {
    explicit TBoundFields(TDataSet* dataSet);
    TField *West, *East, *South, *North;
};
void LoadBoundRect(TMapRect& rect, const TBoundFields& fields);
void SaveBoundRect(TMapRect rect, TDataSet* dataSet);

// --- The manager ----------------------------------------------------------------------------------

struct TMapPointTable {
    int PointTableID = 0;
    QString TableName;
    QString Description;
    int PointType = 0;
};

enum TMapFieldType : quint8 { mfLong, mfInteger, mfSingle, mfDouble, mfDateTime, mfString, mfMemo };
struct TMapField {
    TMapFieldType FieldType = mfLong;
    QString Name;
    int Size = 0;
};

enum TProgressState : quint8 { psStart, psProgressing, psMessage, psFinished };
using TProgressEvent = std::function<void(TMap* map, TProgressState state, int value, const QString& text)>;
class TMapPointText;
using TMapPointSetTextEvent = std::function<void(TMapPointText* point, const QString& newText, bool& allowChange)>;

struct TMapLockInfo {
    int LockedByID = 0;
    TDateTime LockDateTime = 0;
};

// What the manager keeps of a loaded background image and a legend of a data image; the image and
// legend classes themselves belong to the images and the view.
class TMapImageEntry {
public:
    virtual ~TMapImageEntry() = default;
    virtual int GetImageID() = 0;
    // Where the image lies, in the map's units (West, North, East, South).
    virtual TMapRect ImageRect() const { return TMapRect{}; }
    // The image object that shows the image (0: none yet).
    int ObjectID = 0;
};
class TMapLegendEntry {
public:
    virtual ~TMapLegendEntry() = default;
    int LegendID = -1;
};
class TMapImageList : public TMapTypedList<TMapImageEntry> {};
class TMapLegendList : public TMapTypedList<TMapLegendEntry> {};

class TMapManager {
public:
    TMapManager();
    ~TMapManager();
    TMapManager(const TMapManager&) = delete;
    TMapManager& operator=(const TMapManager&) = delete;

    // The map database by its alias; naming one loads the point-table and font definitions.
    void SetDatabaseName(const QString& alias);
    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDataDatabaseName(const QString& alias);
    const QString& DataDatabaseName() const { return FDataDatabaseName; }
    void NeedDatabase() const;
    void NeedDataDatabase() const;
    // The connections of the map database and the map data database (nullptr when the session has
    // none); one without a before-post hook gets the map lists module's.
    TkxDatabase* GetMapDatabase() const;
    TkxDatabase* GetMapDataDatabase() const;
    // Opens the manager's own map database and reads its connection test table.
    bool IsDatabaseOk();
    QString LastDatabaseError;

    int GetClientID() const { return FClientID; }
    void SetClientID(int clientID) { FClientID = clientID; }
    // The host's dataset changes: before, the maps changed and not yet saved are saved to the map
    // database still open (a failed save stops the change); after, the maps held (rows of the other
    // dataset's map database, with their objects' images) are let go, the connections of the two databases
    // closed so that they and the data modules' datasets open where the aliases now point, the
    // point tables and fonts read again and the client number taken. The library's manager hears it.
    void DatasetChanging();
    void DatasetChanged(int clientID);

    void SetFastAdd(bool value);
    void SetFastAddNoUpdate(bool value) { FFastAdd = value; }
    bool FastAdd() const { return FFastAdd; }
    void BeginUpdate() { Updating = true; }
    void EndUpdate() { Updating = false; }
    TDateTime GetNow() const;
    void SetNow(TDateTime now) { FixedNow = now; }
    QString GetUserName(int userID);
    void EnsureUserIsAdmin() const;

    int GetNextID(const QString& keyName);
    // Takes count keys at once and answers the first; the others follow it.
    int GetNextIDs(const QString& keyName, int count);
    int NextMapID() { return GetNextID(QStringLiteral("MapID")); }
    int NextLayerGroupID() { return GetNextID(QStringLiteral("LayerGroup")); }
    int NextLayerID() { return GetNextID(QStringLiteral("LayerID")); }
    int NextDataID() { return GetNextID(QStringLiteral("DataID")); }
    int NextObjectID() { return GetNextID(QStringLiteral("ObjectID")); }
    int NextPointID() { return GetNextID(QStringLiteral("PointID")); }
    int NextImageID() { return GetNextID(QStringLiteral("ImageID")); }
    int NextUserID() { return GetNextID(QStringLiteral("UserID")); }
    int NextReadOnlyID() { return --FReadOnlyID; }

    void LoadFontDefs();
    QString GetFontName(int fontID) const;
    int GetFontID(const QString& fontName);
    // The fonts of the pattern fills ("Brindell Hatch Patterns", of FillFontHeight as it is when first
    // asked for) and of the symbols ("Brindell Symbols", of the default size), plain, made once and
    // kept by the manager; a canvas font copies them.
    const TFont& GetFillFont();
    const TFont& GetSymbolFont();
    // The size of the fill font made from now on; a fill font made already keeps its size.
    void SetFillFontHeight(int height) { FillFontHeight = height; }
    void LoadPointTableDefs();
    const TMapPointTable& FindTableID(int pointTableID) const;
    int FindDatasetID(const QString& name) const;
    int PointTableCount() const { return int(FPointTables.size()); }

    TMap* FindMapID(int mapID) const;
    TMapLayer* FindLayer(const QString& description) const;
    TMapLayer* FindLayerID(int layerID) const;
    TMapLayerGroup* FindLayerGroup(const QString& description) const;
    TMapLayerGroup* FindLayerGroupID(int layerGroupID) const;
    TMapObject* FindObjectID(int objectID) const;
    TMap* LoadMapID(int mapID);
    TMapLayerGroup* ForceLoadLayerGroupID(int layerGroupID);
    TMapLayer* ForceLoadLayerID(int layerID);
    TMapObject* ForceLoadObjectID(int objectID);
    TMapLayerGroup* GetWorkLayerGroup();
    using TEnumObjectsProc = std::function<void(TMapObject* object, int value, bool& stop)>;
    bool EnumAllObjects(const TEnumObjectsProc& callback, int value) const;

    // Images and legends (MapImages.cpp).
    TMapImageEntry* FindImageID(int imageID) const;
    // The last image object of a loaded map that shows the image.
    TMapObject* FindObjectWithImageID(int imageID) const;
    // The image's picture, the caller's; nullptr for a missing row, file or picture.
    std::unique_ptr<QImage> LoadImageID(int imageID);
    // The image's rows and the image objects showing it, in one transaction, and the loaded image
    // objects; with deleteFile the picture file too when it lies inside the library's image or
    // precision folders (else the file stays and a note is logged).
    void DeleteImageID(int imageID, bool deleteFile);
    int NextLegendID() { return ++FLegendCounter; }
    TMapLegendEntry* FindLegendID(int legendID) const;
    void DeleteLegendID(int legendID);
    // The user's data folder of the library (DataFolderPath, else the desktop's data folder + "TAV"),
    // its image folder and its precision data folders, made when missing.
    QString DataFolder() const;
    QString ImageFolder() const;
    QString GetPrecisionPath(const QString& first, const QString& second, const QString& season) const;
    QString GetPrecisionArchivePath(const QString& season) const;
    QString GetGroupAreaYear(int groupID, int areaID, int year);
    QString GetGroupAreaYear(int groupID, int areaID, const QString& year);
    TMapImageList Images;
    TMapLegendList Legends;
    QString DataFolderPath;

    bool GetModified() const;
    void SaveMapsToFile();
    void UpdateBounds();
    void ValidateObjects();
    void UnloadAllMaps();
    void UnloadDistantMaps(const TMapRect& rect, double distance);
    [[noreturn]] void PreLoadMapsInRect(const TMapRect& rect);
    // Frees the edit locks of the user (all users for 0 or below). Another user's locks only for a
    // map administrator; never raises.
    void ClearLayerLocks(int userID);

    void BroadcastStatistic(TStatisticID id, void* data);
    void ClearActiveEdit(void* modelObject);

    [[noreturn]] void HandleException(const Exception& e, const QString& functionName);
    [[noreturn]] void HandleDBException(const Exception& e, TDataSet* dataSet, const QString& functionName);
    void RaiseErrorOnce(const QString& message);

    TMaps Maps;
    TStringList RaisedErrors;
    TDateTime FixedNow = 0;
    bool Updating = false;
    bool TrackingGuard = false;
    int FillFontHeight = 35;
    TProgressEvent OnProgress;
    std::function<void(TMapManager* manager, int userID, QString& name)> OnGetUserName;
    TMapPointSetTextEvent OnPointSetText;
    bool UseDatabase = true;
    bool BoundRectMode = false;
    bool DrawBoundingRects = false;
    bool DrawObjectID = false;
    bool DrawCoordInfo = false;
    bool VRT256 = false;
    bool IgnoreFPUErrors = false;
    bool SlowPolygons = false;
    bool DrawCircleCentres = false;
    qint16 MemoryLoad = 75;
    int SaveProgressCounter = 0;
    QString DataAreasSQL = QStringLiteral("SELECT * From DataAreas");
    QString DataGroupsSQL = QStringLiteral("SELECT * FROM DataGroups");
    QString DataAreaGroupsSQL = QStringLiteral(
        "SELECT DataAreas.Group, DataAreas.Area, DataAreas.GroupID, DataAreas.AreaID FROM DataAreas INNER JOIN DataGroups ON "
        "DataAreas.Group = DataGroups.Group ORDER BY DataAreas.Group, DataAreas.Area");
    QString AreaCaption = QStringLiteral("Area");
    QString GroupCaption = QStringLiteral("Group");
    QString AreaUnassignedText = QStringLiteral("(Unassigned)");
    QString GroupUnassignedText = QStringLiteral("(Unassigned)");
    TMapRect DefaultBounds;
    int LockRetries = 10;
    int LockTimeoutMilliSecs = 250;
    // 0: no user, locking off.
    int CurrentUserID = 0;
    // Whether the current user is a map administrator: false until the host says so.
    bool IsAdmin = false;
    double PreferredZone = 0;

private:
    void ReadRegistry();
    // The library's data modules follow the library's manager's aliases.
    void FollowedByModules() const;
    QString FDatabaseName;
    QString FDataDatabaseName;
    int FReadOnlyID = -100;
    bool FFastAdd = false;
    int FClientID = 0;
    TStringList FFonts; // name, FontID as the object
    std::unique_ptr<TFont> FFillFont;
    std::unique_ptr<TFont> FSymbolFont;
    std::vector<TMapPointTable> FPointTables;
    TMap* FWorkMap = nullptr;
    TMapLayerGroup* FWorkGroup = nullptr;
    int FLegendCounter = 0;
};

// --- Maps ---------------------------------------------------------------------------------------

enum TMapFlag : quint8 { mfVisible, mfEditable, mfSystemWork, mfRestricted };
using TMapFlags = TSet<TMapFlag>;
enum TMapType : quint8 { mtUserMap, mtPrintMap };

// The point table of a number ("Points3d" ...), and the value columns of the variable ones.
QString GetTableIDName(int pointTableID);
int PointTableFieldCount(int pointTableID);

class TMap {
public:
    explicit TMap(TMapManager* manager = nullptr);
    ~TMap();
    TMap(const TMap&) = delete;
    TMap& operator=(const TMap&) = delete;

    TMapManager* Manager() const { return FManager; }
    int GetID();
    void SetID(int id);
    int MapIDValue() const { return FMapID; }
    TMapFlags Flags() const { return FFlags; }
    void SetFlags(TMapFlags flags);
    QString GetCoordSystemText() const;
    void SetCoordSystemText(const QString& text);
    bool GetModified() const;
    void SetModified(bool value) { FModified = value; }
    void ClearModifiedFlags();
    void ClearObjectFlags();
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);

    TMapLayerGroup* CreateLayerGroup(const QString& description);
    TMapLayer* CreateLayer(TMapLayerGroup* group, const QString& description);
    [[noreturn]] void CreateMap();
    void CreateUserPointTable(int dataType, const QString& name, const std::vector<TMapField>& fields);
    static TMapField MapField(TMapFieldType type, const QString& name, int size);

    TMapLayer* FindLayer(const QString& description) const;
    TMapLayer* FindLayerID(int layerID) const;
    TMapLayerGroup* FindLayerGroup(const QString& description) const;
    TMapLayerGroup* FindLayerGroupID(int layerGroupID) const;
    TMapObject* FindObjectID(int objectID) const;
    bool EnumAllObjects(const TMapManager::TEnumObjectsProc& callback, int value) const;

    int CreateCheckpoint(const QString& description, TDateTime date);
    TDateTime GetLastCheckpointDate();
    TDateTime UpdateLastCheckpointDate();

    void DeleteLayerGroupFromFile(int layerGroupID);
    void DeleteLayerFromFile(int layerID);
    void DeleteObjectFromFile(int objectID);

    void UpdateBounds();
    void ForceUpdateBounds();
    int FixedLayersCount() const;
    int UserLayersCount() const;
    void SaveToTextFile(const QString& fileName) const;

    // Storage.
    void LoadFromFile(int mapID);
    void SaveToFile();
    const QString& SaveStage() const { return FStage; }

    QString Author;
    TDateTime CreatedOn = 0;
    TMapCoordSystem CoordSystem = mcWGS84;
    QString Description;
    int Zone = 0;
    TMapRect Bounds;
    TMapLayerGroups LayerGroups;
    TMapType MapType = mtUserMap;
    double RestrictWest = 0, RestrictNorth = 0, RestrictEast = 0, RestrictSouth = 0;

private:
    friend class TMapLayerGroup;
    friend class TMapLayer;
    friend class TMapObject;
    void Stage(const QString& text) { FStage = text; }
    void SaveRows();
    TMapManager* FManager;
    int FMapID = -9999;
    TMapFlags FFlags;
    bool FModified = false;
    bool FReadOnly = false;
    TDateTime FLastCheckpointDate = -1;
    std::vector<int> FSavedEditableLayers;
    QString FStage;
};

// --- Layer groups and layers ----------------------------------------------------------------------

enum TMapLayerGroupFlag : quint8 { gfFixed, gfHasData, gfSystemWork, gfManualLoading, gfHidden, gfLayersLocked, gfModified };
using TMapLayerGroupFlags = TSet<TMapLayerGroupFlag>;

class TMapLayerGroup {
public:
    explicit TMapLayerGroup(TMap* map);
    ~TMapLayerGroup();
    TMapLayerGroup(const TMapLayerGroup&) = delete;
    TMapLayerGroup& operator=(const TMapLayerGroup&) = delete;

    TMap* Map() const { return FMap; }
    int GetID();
    void SetID(int id) { FLayerGroupID = id; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& name);
    TMapLayerGroupFlags Flags() const { return FFlags; }
    void SetFlags(TMapLayerGroupFlags flags);
    void SetFlagsDirect(TMapLayerGroupFlags flags) { FFlags = flags; }
    QString FlagsToStr() const;
    TMapLayer* CreateLayer(const QString& name);
    bool ExistsOnDisk();
    TMapLayer* FindLayer(const QString& name) const;
    TMapLayer* FindLayerID(int layerID) const;
    TMapObject* FindObjectID(int objectID) const;
    void UpdateBounds();
    void SaveToFile();

    TMapLayers Layers;
    TMapRect Bounds;

private:
    TMap* FMap;
    int FLayerGroupID = -9999;
    QString FDescription;
    TMapLayerGroupFlags FFlags;
};

enum TMapLayerFlag : quint8 {
    lfVisible, lfEditable, lfFixed, lfHasData, lfHasHiddenObjects, lfManualLoading, lfTrackChanges, lfDataEntry,
    lfInMemory, lfModified, lfSystemWork, lfSystemWorkPrint, lfSystemWorkSaveInView, lfSystemWorkEditable,
};
using TMapLayerFlags = TSet<TMapLayerFlag>;

class TMapLayer {
public:
    explicit TMapLayer(TMapLayerGroup* group);
    ~TMapLayer();
    TMapLayer(const TMapLayer&) = delete;
    TMapLayer& operator=(const TMapLayer&) = delete;

    TMap* Map() const { return FMap; }
    TMapLayerGroup* LayerGroup() const { return FGroup; }
    TMapManager* Manager() const { return FMap ? FMap->Manager() : MapManager; }
    void Delete();
    int GetID();
    void SetID(int id) { FLayerID = id; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& name);
    void SetLayerGroup(TMapLayerGroup* group);
    TMapLayerFlags Flags() const { return FFlags; }
    void SetFlags(TMapLayerFlags flags);
    // Without locks or checks (loading, saving, clearing marks).
    void SetFlagsDirect(TMapLayerFlags flags) { FFlags = flags; }
    void SetVisible(bool visible);
    bool GetVisible() const { return FFlags.Contains(lfVisible); }
    QString FlagsToStr() const;
    double MinViewSize() const { return FMinViewSize; }
    double MaxViewSize() const { return FMaxViewSize; }
    void SetMinViewSize(double value);
    void SetMaxViewSize(double value);
    bool GetViewSizeClipped() const { return FMinViewSize > 1 && FMaxViewSize > 1; }
    int RestrictedObjectType() const { return FRestrictedObjectType; }
    void SetRestrictedObjectType(int type);
    void OnBeforeModify();
    void OnModify();
    bool ExistsOnDisk();
    void ForceLoad();
    void Unload();
    TMapObject* FindObjectID(int objectID) const;
    TMapObject* GetNearestObject(double x, double y) const;
    double Area() const;
    double Length() const;
    QString AreaString() const;
    QString LengthString() const;
    TMapLayer* Copy(const QString& description);
    // Removes and frees the objects with an expiry date inside (outside) the rectangle.
    void DeleteObjectsInRect(const TMapRect& rect);
    void DeleteObjectsOutsideRect(const TMapRect& rect);
    void DeleteAttachedObjects(int objectID);
    void UpdateBounds();

    void AcquireLock();
    void ReleaseLock();
    void ForceReleaseLock();
    TMapLockInfo GetLockInfo();
    bool IsLockedByMe();

    void LoadFromFile();
    void SaveToFile();

    TMapObjects Objects;
    TMapRect Bounds;
    TMapObjectStyle Style;
    int CurrentObjectType = 1;
    int Revision = 0;
    bool Loading = false;
    // The last load did not read every row: a save must not remove rows it never saw.
    bool LoadIncomplete = false;

    // The last save left the layer unwritten (its lock held by another user).
    bool SaveSkipped = false;

private:
    friend class TMapLayerGroup;
    friend class TMap;
    void DeleteObjectsByRect(const TMapRect& rect, bool inside);
    TMap* FMap = nullptr;
    TMapLayerGroup* FGroup = nullptr;
    int FLayerID = -9999;
    QString FDescription;
    TMapLayerFlags FFlags;
    double FMinViewSize = 0;
    double FMaxViewSize = 0;
    int FRestrictedObjectType = 0;
};

// --- Objects ------------------------------------------------------------------------------------

enum TEditCap : quint8 {
    ecCanAppend, ecCanCreate, ecCanInsert, ecCanPrepend, ecCanMove, ecCanDelete, ecCanMovePoint, ecCanExport,
    ecCanDragObject, ecHasData, ecHasText, ecHasLinkedText, ecHasArea, ecHasLength, ecInstantDrag,
    ecMultiCreateObject, ecIsotropic, ecUseRubber, ecIsClosed, ecMax1Point, ecMax2Points, ecMin2Points,
    ecMin3Points, ecNeedPickBorder, ecLineStyle, ecLineColor, ecLineWidth, ecFillStyle, ecFillColor, ecFontFill,
};
using TEditCaps = TSet<TEditCap>;

enum TMapObjectFlag : quint8 {
    ofVisible, ofModified, ofInMemory, ofDiscardable, ofMultipart, ofNotPrinted, ofNotSaved, ofNotSelectable,
    ofSelectedColor_CroppedArea, ofSelectableColor_PaddockOrUnCroppedArea, ofLabelCenterVertical, ofLabelOffset,
    ofHasScale,
};
using TMapObjectFlags = TSet<TMapObjectFlag>;

constexpr int otPolygon = 1, otLine = 2, otPoint = 3, otCircle = 4, otSymbol = 5, otLabel = 6, otNote = 7,
              otImage = 8, otScale = 9, otMapSection = 10, otRectangle = 11, otNorthArrow = 12, otLegend = 13,
              otMetafile = 14, otLogo = 15, otAny = 0, otNone = 32768, otInnerPolygon = 17, otOuterPolygon = 18;

QString ObjectTypeToStr(int objectType);
int StrToObjectType(const QString& name);
// The name of a type in a failed destruction's message (the short table, any type named).
QString ObjectTypeDestroyName(int objectType);
TEditCaps GetEditCapsOfType(int objectType);
// A combo box gets the names of the types, in order, and selects one.
void FillObjectTypes(TObject* control, const std::vector<int>& types, int selected);

class TMapObjectParts;

class TMapObject {
public:
    TMapObject(TMapLayer* layer, int objectType);
    // The same steps, for the importers.
    static TMapObject* CreateNoUpdate(TMapLayer* layer, int objectType);
    // A detached object with no layer.
    static TMapObject* CreateOfType(int objectType, TMapManager* manager = nullptr);
    static TMapObject* CreateLabel(TMapLayer* layer, double x, double y, double z, const QString& text, quint32 color,
                                   int fontHeight, TMapFontUnits units);
    // A point object of the colour (its style otherwise empty, drawn as a transparent character) and,
    // for a text, a label on the point carrying the first 50 characters; the two name each other in
    // their ExtraIDs.
    static TMapObject* CreateLabelledPoint(TMapLayer* layer, double x, double y, double z, quint32 color, const QString& text,
                                           quint32 textColor, int textHeight, TMapFontUnits textUnits);
    // A symbol (a character of the symbol font) at the point and, for a text, its label beside it;
    // the two name each other in their ExtraIDs.
    static TMapObject* CreateSymbol(TMapLayer* layer, double x, double y, double z, char symbol, quint32 symbolColor,
                                    int symbolHeight, TMapFontUnits symbolUnits, const QString& text, quint32 textColor,
                                    int textHeight, TMapFontUnits textUnits);
    // An image object showing the image (which it takes) over the image's rectangle; the image learns
    // the object's ID.
    static TMapObject* CreateImage(TMapLayer* layer, std::unique_ptr<TMapImageEntry> image);
    virtual ~TMapObject();
    // A new object of this object's class for the layer and the type: what a layer's load makes of a
    // row whose type has this object as its registered prototype. A host's class answers with its own.
    virtual TMapObject* NewOfClass(TMapLayer* layer, int objectType) const;
    // The datasets of an object class; a plain object has none and raises.
    virtual QString GetDatasetName() const;
    virtual void GetFieldNames(TStrings* list) const;
    // The field of the object's dataset at a position of its field names, and binding one there; a
    // plain object has no fields (nil) and binds nothing.
    virtual TField* GetDataField(int index) const;
    virtual void SetDataField(int index, TField* field);
    TMapObject(const TMapObject&) = delete;
    TMapObject& operator=(const TMapObject&) = delete;

    TMapManager* Manager() const { return FManager; }
    TMapLayer* Layer() const { return FLayer; }
    TMap* GetMap() const;
    int GetID();
    void SetID(int id) { ObjectID = id; }
    // A key just taken from the counter for an object of which no row is stored yet: its next save
    // adds the row without first looking for one to change or points to remove.
    void SetFreshID(int id)
    {
        ObjectID = id;
        FFreshKey = true;
    }
    int ObjectType() const { return FObjectType; }
    TEditCaps GetEditCaps() const;
    TMapObjectFlags Flags() const { return FFlags; }
    void SetFlags(TMapObjectFlags flags);
    void SetFlagsDirect(TMapObjectFlags flags) { FFlags = flags; }
    const TMapObjectStyle& Style() const { return FStyle; }
    void SetStyle(const TMapObjectStyle& style);
    void SetStyleDirect(const TMapObjectStyle& style) { FStyle = style; }
    void SetLayer(TMapLayer* layer);
    void SetExpiryDate(TDateTime date);
    void NeedLayer() const;
    void AcquireLayerLock();
    void ForceLoad();
    void Unload();
    virtual int GetDefaultPointTableID() const;

    int Add(TMapPoint* point);
    // Appends a run of points (at height z) as one change of the list, with the checks and marks
    // that adding them one by one gives; with startsPart the first begins a new part.
    void AppendPoints(std::span<const TLogPoint> points, double z = 0, bool startsPart = false);
    TMapPoint* Insert(int index, TMapPoint* point);
    void Delete(TMapPoint* point);
    void Remove(int index);
    int GetPointPart(const TMapPoint* point) const;
    bool GetIsMultiPart() const { return FFlags.Contains(ofMultipart); }
    TMapObjectParts* GetParts();
    QString GetText() const;
    int PointCount() const { return Points.Count(); }
    TMapPoint* Point(int index) const { return Points.GetPoint(index); }

    // Measures.
    void UpdateBounds();
    TMapRect RotateBounds(double angle) const;
    double Area() const;
    double Length() const;
    QString AreaString() const;
    QString LengthString() const;
    QString MeasureString() const;
    bool Center(TLogPoint& point) const;
    bool IsPointInside(double x, double y) const;
    bool Equals(const TMapObject* other) const;
    bool Validate();
    bool Intersect(TMapObject* line, TMapLayer* layer);

    TMapObject* HandleTrackChanges(TDateTime expiry);
    bool IsCurrent(TDateTime date) const;
    TMapObject* CopyToLayer(TMapLayer* layer);
    // The whole object: frees it unless its layer keeps its history.
    TMapObject* DeleteObject();
    QString FlagsToStr() const;

    void LoadFromFile();
    void SaveToFile();

    TDateTime CreateDate = 0;
    TDateTime ExpiryDate = 0;
    qint32 UserID = 0;
    qint32 ObjectID = 0;
    bool ContentSupplied = false;
    TMapRect Bounds;
    qint32 ExtraID = 0;
    // The background image an image object shows (loaded with the object).
    std::unique_ptr<TMapImageEntry> AttachedImage;
    qint32 PointTableID = 1;
    TMapPoints Points;
    qint64 HostValue1 = 0, HostValue2 = 0;
    qint32 Tag = 0;
    // Point rows are stored but were not read (they do not start at PointID 0): a save keeps them.
    bool PointsUnread = false;

protected:
    void Init(int objectType);

private:
    friend class TMapLayer;
    double RingArea(int first, int last) const;
    // The bounds of the manager's grid-extent mode: the points' extent on the AMG 84 grid brought
    // back to the geographic system; false (bounds untouched) when a point lies in another zone.
    bool GridExtentBounds(TMapCoordSystem system);
    TMapCoordSystem System() const;
    void OnPointsBeforeModify();
    void OnPointsModify();
    TMapManager* FManager;
    TMapLayer* FLayer = nullptr;
    TMapObjectFlags FFlags;
    TMapObjectStyle FStyle;
    int FObjectType = 0;
    std::unique_ptr<TMapObjectParts> FParts;
    // The key was taken from the counter (by the save now running, or given through SetFreshID) and
    // no row of it is stored yet.
    bool FFreshKey = false;
};

// --- Points and parts -----------------------------------------------------------------------------

enum TMapPointFlag : quint8 { pfBreak };
using TMapPointFlags = TSet<TMapPointFlag>;

class TMapPoint {
public:
    TMapPoint(TMapObject* object, double x, double y, double z);
    // Plain points come from blocks kept by the library, not one heap block each (see MapObjects.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    static TMapPoint* CreateConverted(TMapObject* object, double x, double y, double z, double zone, TMapCoordSystem source,
                                      TMapCoordSystem target);
    virtual ~TMapPoint() = default;
    TMapPoint(const TMapPoint&) = delete;
    TMapPoint& operator=(const TMapPoint&) = delete;

    double GetX() const { return FX; }
    double GetY() const { return FY; }
    double GetZ() const { return FZ; }
    void SetX(double value);
    void SetY(double value);
    void SetZ(double value);
    TMapPointFlags Flags() const { return FBreak ? TMapPointFlags{pfBreak} : TMapPointFlags(); }
    void SetFlags(TMapPointFlags flags);
    TMapObject* MapObject() const { return FObject; }
    void SetMapObject(TMapObject* object) { FObject = object; }
    int GetID() const;
    void AcquireLayerLock();
    void HandleTrackChanges();
    bool IsSameCoord(const TMapPoint* other) const;
    void XYAsGrid(double& x, double& y, double& zoneOut, TMapCoordSystem target, double zone) const;
    virtual TMapPoint* CopyToObject(TMapObject* object) const;

private:
    friend class TMapObject;
    struct TUnlisted {};
    // A point of the object that is not yet on its list, without checks (AppendPoints).
    TMapPoint(TMapObject* object, double x, double y, double z, TUnlisted) : FX(x), FY(y), FZ(z), FObject(object) {}
    void SetCoord(double& field, double value, bool isX);
    double FX = 0, FY = 0, FZ = 0;
    // The point's one flag, pfBreak (a set of the kind takes several words a point).
    bool FBreak = false;
    TMapObject* FObject = nullptr;
};

class TMapPointText : public TMapPoint {
public:
    TMapPointText(TMapObject* object, double x, double y, double z, const QString& text);
    const QString& Text() const { return FText; }
    void SetText(const QString& text);
    TMapPoint* CopyToObject(TMapObject* object) const override;

private:
    QString FText;
};

class TMapPointVar : public TMapPoint {
public:
    TMapPointVar(TMapObject* object, double x, double y, double z, int datasetID);
    TMapPoint* CopyToObject(TMapObject* object) const override;
    int DatasetID = 0;
    QVariantList Values;
};

class TMapObjectPart {
public:
    void Prepare(TMapObject* object, int index);
    void Recalc();
    int GetCount() const { return Last < 0 ? 0 : Last - First + 1; }
    TMapPoint* GetPoint(int index) const;
    void Delete();
    void AssignTo(std::vector<TMapPoint*>& list) const;
    bool IsClockwise() const;
    TMapObject* Object = nullptr;
    int Index = 0;
    int First = -1;
    int Last = -1;
};

class TMapObjectParts {
public:
    explicit TMapObjectParts(TMapObject* object) : FObject(object) {}
    int GetPartCount() const;
    TMapObjectPart* GetPart(int index);

private:
    TMapObject* FObject;
    TMapObjectPart FPart;
};

// The report object a host asks a view to report.
class TMapReportObject {
public:
    TMapReportObject();
    void Assign(const TMapReportObject& other);
    int ID = -1;
    QString Text;
    int Value = 0;
    TMapObject* MapObject = nullptr;
    bool Flag = true;
    TMapObjectStyle Style;
};

// Fills a control with the map's layers and selects the layer of that ID: a cell grid gets a row per
// group and layer (last first), a tree view (TkxTreeView) a node per group with its layers (last
// first), a combo box the layers sorted by description; another control raises "FillLayers: <class>
// not supported". A layer's node holds the layer (LayerNodeDataRole) and each node its pictures'
// indexes: the image, the image when chosen and the state (1 visible, 2 hidden; -1 none).
constexpr int LayerNodeDataRole = Qt::UserRole;
constexpr int LayerNodeImageRole = Qt::UserRole + 1;
constexpr int LayerNodeSelectedImageRole = Qt::UserRole + 2;
constexpr int LayerNodeStateRole = Qt::UserRole + 3;
void FillLayers(TMap* map, TObject* control, int layerID);
void FillLayers2(TMap* map, TObject* control, TMapLayer* layer);

// Object prototypes: a host registers an object of its own class (made with that type, the
// registry then owns it) so that loading a layer makes the rows of its type as objects of that class.
// The same prototype twice raises "MapObject already registered!". Without a prototype for a type the
// fallback, a plain object, answers.
void RegisterMapObjectClass(TMapObject* prototype);
TMapObject* GetMapObjectClass(int objectType);
// Takes a registered prototype away and frees it.
void UnregisterMapObjectClass(TMapObject* prototype);
// Frees every prototype and the fallback (the library's stop, before its manager goes).
void FreeMapObjectClasses();

// The library's start and stop: the manager and the defaults.
void MapStoreStart();
void MapStoreStop();
