/*
 * Holds a map in memory as a tree of maps, layer groups, layers and objects, and keeps that tree
 * in step with database rows for deletions, checkpoints and edit locks. Constructors add each new
 * node to its parent's list and destructors take it off again, so the lists own their children.
 * Edits reach a layer through its setters or its object list's callbacks, which first take the
 * layer's database lock and then mark it modified. The lfModified flag therefore also tells that
 * the lock is held, and the Loading and fast-add switches suppress both steps during bulk work.
 * Bounds are worked out from the bottom up, from objects to layers to groups to the map.
 */
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/DebugOutput.h"

#include <QFile>
#include <QTextStream>
#include <QThread>
#include <memory>

namespace {
// Marks an empty rectangle and also limits the coordinates that MakeBoundRectSound accepts.
constexpr double EmptyBig = 9999999999.0;

QString LockedMessage(const QString& description)
{
    return QStringLiteral("Layer \"%1\" is currently locked by another user and cannot be edited.").arg(description);
}

QString GroupLockedMessage(const QString& description)
{
    return QStringLiteral("Layer Group \"%1\" is locked - layers cannot be added, removed or renamed while the Layer Group is locked.  "
                          "Please create/choose an alternate Layer Group.")
        .arg(description);
}
} // namespace

// --- Bound rectangles -----------------------------------------------------------------------------

void ClearBoundRect(TMapRect& rect)
{
    rect.West = EmptyBig;
    rect.North = -EmptyBig;
    rect.East = -EmptyBig;
    rect.South = EmptyBig;
}

// Looks at North alone, which is enough for rectangles emptied by ClearBoundRect. It does not
// notice swapped or infinite sides, so data from elsewhere should go through MakeBoundRectSound
// first.
bool MapRectValid(const TMapRect& rect)
{
    return rect.North > -EmptyBig;
}

// Turns any unusable rectangle into the standard empty one. North 5 with South 10 is emptied,
// while a single point with North equal to South is kept.
void MakeBoundRectSound(TMapRect& rect)
{
    const auto within = [](double v) { return v >= -EmptyBig && v <= EmptyBig; };
    // The test is written as "not all good" because comparisons with NaN are false, so a NaN on
    // any side also ends in ClearBoundRect.
    if (!(rect.North >= rect.South && rect.East >= rect.West && within(rect.North) && within(rect.South) && within(rect.East)
          && within(rect.West)))
        ClearBoundRect(rect);
}

// The four tests are independent, with no else between them, because the first merge into an empty
// rectangle has to set both sides of each axis. Merging West 10, East 20 into an empty one gives
// 10 and 20; merging West 5, East 8 after that gives 5 and 20.
void UnionBoundRect(TMapRect& rect, const TMapRect& other)
{
    if (other.South < rect.South)
        rect.South = other.South;
    if (other.North > rect.North)
        rect.North = other.North;
    if (other.West < rect.West)
        rect.West = other.West;
    if (other.East > rect.East)
        rect.East = other.East;
}

// Looks the four fields up once, so a loop over many rows can reuse them instead of searching by
// name for each row. The pointers come from the data set and must not be used after it is gone.
TBoundFields::TBoundFields(TDataSet* dataSet)
    : West(dataSet->FieldByName("West")), East(dataSet->FieldByName("East")), South(dataSet->FieldByName("South")),
      North(dataSet->FieldByName("North"))
{
}

void LoadBoundRect(TMapRect& rect, TDataSet* dataSet)
{
    LoadBoundRect(rect, TBoundFields(dataSet));
}

void LoadBoundRect(TMapRect& rect, const TBoundFields& fields)
{
    rect.West = fields.West->AsFloat();
    rect.East = fields.East->AsFloat();
    rect.South = fields.South->AsFloat();
    rect.North = fields.North->AsFloat();
    // Stored values are not taken on trust: a row with swapped or out-of-range sides loads as
    // empty rather than spoiling the bounds it is later merged into.
    MakeBoundRectSound(rect);
}

// Takes the rectangle by value, so the tidying before the write does not alter the caller's copy.
// An unsound rectangle is stored as the empty one.
void SaveBoundRect(TMapRect rect, TDataSet* dataSet)
{
    MakeBoundRectSound(rect);
    dataSet->FieldByName("North")->SetAsFloat(rect.North);
    dataSet->FieldByName("South")->SetAsFloat(rect.South);
    dataSet->FieldByName("East")->SetAsFloat(rect.East);
    dataSet->FieldByName("West")->SetAsFloat(rect.West);
}

// --- Point tables ---------------------------------------------------------------------------------

QString GetTableIDName(int pointTableID)
{
    static const char* const names[] = {"Points3d", "Points3dText", "Points3dNotes", "Points3dVar10x10", "Points3dVar20x10",
                                        "Points3dVar10x50", "Points3dVar20x50"};
    if (pointTableID < 1 || pointTableID > 7)
        throw Exception(QStringLiteral("TableID type ") + QString::number(pointTableID) + QStringLiteral(" not supported in GetTableIDName"));
    // IDs count from 1 and the array from 0, so ID 4 reads names[3], which is Points3dVar10x10.
    return QString::fromLatin1(names[pointTableID - 1]);
}

// Agrees with the first number in the table names above: 4 and 6 are the Var10 tables, 5 and 7 the
// Var20 ones. The tables numbered 1 to 3 have no such count and throw, as does any unknown number.
int PointTableFieldCount(int pointTableID)
{
    switch (pointTableID) {
    case 4:
    case 6:
        return 10;
    case 5:
    case 7:
        return 20;
    default:
        throw Exception(QStringLiteral("Unable to get field count for Point Table #%1").arg(pointTableID));
    }
}

// --- Maps ---------------------------------------------------------------------------------------

TMap::TMap(TMapManager* manager)
    : FManager(manager ? manager : MapManager)
{
    Bounds = FManager->DefaultBounds;
    FManager->Maps.Add(this);
    CreatedOn = Now();
    SetFlags(TMapFlags{mfVisible, mfEditable});
    CoordSystem = DefaultCoordSystem;
}

TMap::~TMap()
{
    const bool fastAdd = FManager->FastAdd();
    FManager->SetFastAddNoUpdate(true);
    // Each group's destructor takes the group off this list, so the loop deletes index 0 until
    // nothing is left. The groups still use the map and its manager while they go, which is why
    // the map leaves the manager's list last.
    while (LayerGroups.Count() > 0)
        delete LayerGroups.GetLayerGroup(0);
    FManager->SetFastAddNoUpdate(false);
    (void)fastAdd;
    FManager->Maps.Remove(this);
}

// The ID is drawn on first use, with -9999 meaning none yet. The mode at that moment decides the
// source: a read-only map takes a number from the read-only sequence and keeps it afterwards.
int TMap::GetID()
{
    if (FMapID == -9999)
        FMapID = FReadOnly ? FManager->NextReadOnlyID() : FManager->NextMapID();
    return FMapID;
}

void TMap::SetID(int id)
{
    // Giving a map the ID it already has is allowed; only a different loaded map with that ID is
    // refused, before anything changes.
    if (TMap* loaded = FManager->FindMapID(id); loaded && loaded != this)
        throw EMapError(QStringLiteral("An attempt to load the same map into memory twice occurred - Aborted."));
    FMapID = id;
}

void TMap::SetFlags(TMapFlags flags)
{
    // Only a change of mfRestricted counts as an edit of the map. Switching the other flags leaves
    // FModified alone.
    if (flags.Contains(mfRestricted) != FFlags.Contains(mfRestricted))
        FModified = true;
    FFlags = flags;
}

QString TMap::GetCoordSystemText() const
{
    return CoordSystemAsText(CoordSystem);
}

void TMap::SetCoordSystemText(const QString& text)
{
    CoordSystem = TextAsCoordSystem(text);
}

// Searches objects first, then groups and layers, and stops at the first change found. Layers
// marked lfSystemWork do not count, nor do their objects, and objects flagged ofNotSaved are
// passed over.
bool TMap::GetModified() const
{
    if (FModified)
        return true;
    bool found = false;
    EnumAllObjects(
        [&](TMapObject* object, int, bool& stop) {
            if (object->Flags().Contains(ofModified) && !object->Flags().Contains(ofNotSaved) && object->Layer()
                && !object->Layer()->Flags().Contains(lfSystemWork)) {
                SendDebug(QStringLiteral("IsModifiedProc: Layer ") + object->Layer()->Description() + QStringLiteral(", Obj#")
                          + QString::number(object->ObjectID) + QStringLiteral(" modified"));
                found = true;
                stop = true;
            }
        },
        0);
    for (int g = 0; !found && g < LayerGroups.Count(); ++g) {
        TMapLayerGroup* group = LayerGroups.GetLayerGroup(g);
        if (group->Flags().Contains(gfModified))
            found = true;
        for (int l = 0; !found && l < group->Layers.Count(); ++l) {
            const TMapLayerFlags f = group->Layers.GetLayer(l)->Flags();
            if (f.Contains(lfModified) && !f.Contains(lfSystemWork))
                found = true;
        }
    }
    // A positive answer is remembered in FModified despite the const, so later calls skip the
    // whole walk. A negative one is not stored, since the next edit may set a flag deep in the
    // tree without telling the map.
    if (found)
        const_cast<TMap*>(this)->FModified = true;
    return found;
}

// Clears the flags on objects, layers and groups as well as the map's own, since GetModified would
// otherwise find a leftover flag and report the map as changed again.
void TMap::ClearModifiedFlags()
{
    FManager->SetFastAddNoUpdate(true);
    EnumAllObjects([](TMapObject* object, int, bool&) { object->SetFlagsDirect(object->Flags() - ofModified); }, 0);
    FManager->SetFastAddNoUpdate(false);
    for (int g = 0; g < LayerGroups.Count(); ++g) {
        TMapLayerGroup* group = LayerGroups.GetLayerGroup(g);
        // The direct setter is used instead of SetFlags, where dropping lfModified leads on to
        // ReleaseLock.
        for (int l = 0; l < group->Layers.Count(); ++l)
            group->Layers.GetLayer(l)->SetFlagsDirect(group->Layers.GetLayer(l)->Flags() - lfModified);
        // TMapLayerGroup::SetFlags adds gfModified to every change, so it could not be used to
        // remove that flag.
        group->SetFlagsDirect(group->Flags() - gfModified);
    }
    FModified = false;
}

void TMap::ClearObjectFlags()
{
    EnumAllObjects(
        [](TMapObject* object, int, bool&) {
            object->SetFlagsDirect((object->Flags() + ofVisible) - ofSelectedColor_CroppedArea - ofSelectableColor_PaddockOrUnCroppedArea);
        },
        0);
}

void TMap::SetReadOnly(bool value)
{
    // Also protects the saved list: a second switch to read-only would find no editable layers
    // left and overwrite the list with an empty one.
    if (value == FReadOnly)
        return;
    if (value) {
        FSavedEditableLayers.clear();
        for (int g = 0; g < LayerGroups.Count(); ++g)
            for (int l = 0; l < LayerGroups.GetLayerGroup(g)->Layers.Count(); ++l) {
                TMapLayer* layer = LayerGroups.GetLayerGroup(g)->Layers.GetLayer(l);
                if (layer->Flags().Contains(lfEditable)) {
                    // GetID runs while FReadOnly is still false, so a layer without a number gets
                    // a normal ID rather than a read-only one.
                    FSavedEditableLayers.push_back(layer->GetID());
                    layer->SetFlagsDirect(layer->Flags() - lfEditable);
                }
            }
        FReadOnly = true;
    } else {
        // Cleared before the lookups, because FindLayerID calls GetID and may number new layers,
        // which should now come from the normal sequence. Layers are remembered by ID and not by
        // pointer, so one deleted in the meantime is simply not found.
        FReadOnly = false;
        for (int id : FSavedEditableLayers)
            if (TMapLayer* layer = FindLayerID(id))
                layer->SetFlagsDirect(layer->Flags() + lfEditable);
    }
}

// The group's constructor puts it in the map's list, so the map owns the returned pointer and
// deletes it in its destructor.
TMapLayerGroup* TMap::CreateLayerGroup(const QString& description)
{
    // A name in use is refused before the group joins the map.
    if (FindLayerGroup(description))
        throw EMapError(QStringLiteral("A layer group by the name ") + description + QStringLiteral(" already exists."));
    auto* group = new TMapLayerGroup(this);
    group->SetDescription(description);
    return group;
}

TMapLayer* TMap::CreateLayer(TMapLayerGroup* group, const QString& description)
{
    if (!group)
        throw EMapError(QStringLiteral("No Layer Group specified when creating a new layer"));
    return group->CreateLayer(description);
}

void TMap::CreateMap()
{
    throw EMapError(QStringLiteral("CreateMap not supported in this release"));
}

void TMap::CreateUserPointTable(int dataType, const QString&, const std::vector<TMapField>&)
{
    if (dataType == 4)
        dataType += 16384;
    if (dataType < 0 || dataType > 16384)
        throw EMapError(QStringLiteral("DataType out of range when trying to create a user point table"));
}

TMapField TMap::MapField(TMapFieldType type, const QString& name, int size)
{
    return {type, name, size};
}

// Compares without regard to case but keeps spaces, unlike TMapLayerGroup::FindLayer, which also
// trims. When several layers match, the first in group and layer order is returned, and null when
// there is none.
TMapLayer* TMap::FindLayer(const QString& description) const
{
    const QString lower = description.toLower();
    for (int g = 0; g < LayerGroups.Count(); ++g)
        for (int l = 0; l < LayerGroups.GetLayerGroup(g)->Layers.Count(); ++l) {
            TMapLayer* layer = LayerGroups.GetLayerGroup(g)->Layers.GetLayer(l);
            if (layer->Description().toLower() == lower)
                return layer;
        }
    return nullptr;
}

TMapLayer* TMap::FindLayerID(int layerID) const
{
    for (int g = 0; g < LayerGroups.Count(); ++g)
        if (TMapLayer* layer = LayerGroups.GetLayerGroup(g)->FindLayerID(layerID))
            return layer;
    return nullptr;
}

// Makes two passes so that a close match never hides an exact one. With groups " Roads" and
// "Roads" in that order, a search for "roads" finds the second; a search for "roads " matches
// neither at first and then returns the first one by trimming.
TMapLayerGroup* TMap::FindLayerGroup(const QString& description) const
{
    const QString lower = description.toLower();
    for (int g = 0; g < LayerGroups.Count(); ++g)
        if (LayerGroups.GetLayerGroup(g)->Description().toLower() == lower)
            return LayerGroups.GetLayerGroup(g);
    const QString trimmed = lower.trimmed();
    for (int g = 0; g < LayerGroups.Count(); ++g)
        if (LayerGroups.GetLayerGroup(g)->Description().toLower().trimmed() == trimmed)
            return LayerGroups.GetLayerGroup(g);
    return nullptr;
}

TMapLayerGroup* TMap::FindLayerGroupID(int layerGroupID) const
{
    for (int g = 0; g < LayerGroups.Count(); ++g)
        if (LayerGroups.GetLayerGroup(g)->GetID() == layerGroupID)
            return LayerGroups.GetLayerGroup(g);
    return nullptr;
}

// Sees only objects now in memory, because the enumeration does not load layers. Null therefore
// does not prove that the object is absent from the database.
TMapObject* TMap::FindObjectID(int objectID) const
{
    TMapObject* found = nullptr;
    EnumAllObjects(
        [&](TMapObject* object, int, bool& stop) {
            if (object->GetID() == objectID) {
                found = object;
                stop = true;
            }
        },
        0);
    return found;
}

// Calls back for each object in group, layer and list order until the callback sets stop, and
// returns true only in that case. The value argument is passed through untouched. A callback must
// not remove objects, since the following ones would move down an index and one would be skipped.
bool TMap::EnumAllObjects(const TMapManager::TEnumObjectsProc& callback, int value) const
{
    bool stop = false;
    for (int g = 0; g < LayerGroups.Count(); ++g) {
        TMapLayerGroup* group = LayerGroups.GetLayerGroup(g);
        for (int l = 0; l < group->Layers.Count(); ++l) {
            TMapLayer* layer = group->Layers.GetLayer(l);
            for (int o = 0; o < layer->Objects.Count(); ++o) {
                callback(layer->Objects.GetObject(o), value, stop);
                if (stop)
                    return true;
            }
        }
    }
    return false;
}

// Checks the date against the manager's clock, where the present moment is still accepted, then
// inserts the row and returns its new ID.
int TMap::CreateCheckpoint(const QString& description, TDateTime date)
{
    if (FManager->GetNow() < date)
        throw EMapError(QStringLiteral("You cannot create a checkpoint in the future!"));
    const int id = FManager->GetNextID(QStringLiteral("Generic"));
    const TParams params = MapParams({{"ClientID", FManager->GetClientID()},
                                      {"MapID", GetID()},
                                      {"CheckpointID", id},
                                      {"Description", description},
                                      {"CheckpointDate", double(date)},
                                      {"ValidatedByID", FManager->CurrentUserID}});
    MapSQLExec(QStringLiteral("INSERT INTO Checkpoints (ClientID, MapID, CheckpointID, Description, CheckpointDate, ValidatedByID) VALUES "
                              "(:ClientID, :MapID, :CheckpointID, :Description, :CheckpointDate, :ValidatedByID)"),
               MapNoClient, FManager->DatabaseName(), &params);
    // The date is read back as a maximum and not just copied, because a checkpoint may be created
    // with a date earlier than the latest one.
    UpdateLastCheckpointDate();
    return id;
}

// Refreshes the cached date and returns it. Two negative values have a meaning here: -1 makes
// GetLastCheckpointDate run this query, while -2 records that it ran and found no checkpoint, so
// maps without any are not queried each time.
TDateTime TMap::UpdateLastCheckpointDate()
{
    const TDateTime now = FManager->GetNow();
    const TParams params = MapParams({{"MapID", GetID()}});
    std::unique_ptr<TkxQuery> query(MapCreateQuery(QStringLiteral("SELECT Max(CheckpointDate) AS LastDate FROM Checkpoints WHERE MapID=:MapID"),
                                                   MapNoClient, FManager->DatabaseName(), &params));
    double date = 0;
    // Max over no rows still returns one row, holding NULL, so both tests are needed before the
    // value is read.
    if (!query->Eof() && !query->Fields().Fields(0)->IsNull())
        date = query->Fields().Fields(0)->AsFloat();
    query.reset();
    if (date == 0) {
        FLastCheckpointDate = -2;
        return FLastCheckpointDate;
    }
    FLastCheckpointDate = date;
    // Dates count in days, so 1/(24*60) is one minute of tolerance for clocks that differ
    // slightly. With the clock at 12:00:00, a checkpoint at 12:00:30 passes and one at 12:02:00 is
    // reported. The date is cached in either case.
    if (date > now + 1.0 / (24 * 60))
        FManager->RaiseErrorOnce(QStringLiteral("Error! Last checkpoint is in the future! (%1 .. today is %2) \r\nIt is recommended that you "
                                                "make no further changes until the problem is fixed.")
                                     .arg(FormatDateTime(QStringLiteral("d/m/yyyy hh:nn:ss.zzz"), date),
                                          FormatDateTime(QStringLiteral("d/m/yyyy hh:nn:ss.zzz"), now)));
    return FLastCheckpointDate;
}

TDateTime TMap::GetLastCheckpointDate()
{
    if (FLastCheckpointDate == -1)
        UpdateLastCheckpointDate();
    return FLastCheckpointDate;
}

// Works on the database only and leaves the object in memory alone. An object with no row in
// Objects is ignored.
void TMap::DeleteObjectFromFile(int objectID)
{
    const TParams params = MapParams({{"ID", objectID}});
    const int table = MapSQLScalar(QStringLiteral("SELECT PointTableID FROM Objects WHERE ObjectID=:ID"), -1, MapNoClient,
                                   FManager->DatabaseName(), &params);
    if (table == -1)
        return;
    // The points go first because the Objects row is what names their table; without it they could
    // no longer be found. An unsupported table number throws here, before either delete has run.
    MapSQLExec(QStringLiteral("DELETE FROM ") + GetTableIDName(table) + QStringLiteral(" WHERE ObjectID=:ID"), MapNoClient,
               FManager->DatabaseName(), &params);
    MapSQLExec(QStringLiteral("DELETE FROM Objects WHERE ObjectID=:ID"), MapNoClient, FManager->DatabaseName(), &params);
}

void TMap::DeleteLayerFromFile(int layerID)
{
    // If the layer belongs to this map, its lock is taken first. A refusal throws while all rows
    // are still in place.
    if (TMapLayer* layer = FindLayerID(layerID))
        layer->AcquireLock();
    const TParams params = MapParams({{"ID", layerID}});
    // The IDs are collected and the query is closed by the end of its block before any deletes
    // run, so no rows are removed beneath an open result set.
    std::vector<int> objects;
    {
        std::unique_ptr<TkxQuery> query(
            MapCreateQuery(QStringLiteral("SELECT ObjectID FROM Objects WHERE LayerID=:ID"), MapNoClient, FManager->DatabaseName(), &params));
        for (; !query->Eof(); query->Next())
            objects.push_back(query->Fields().Fields(0)->AsInteger());
    }
    for (int id : objects)
        DeleteObjectFromFile(id);
    MapSQLExec(QStringLiteral("DELETE FROM Layers WHERE LayerID=:ID"), MapNoClient, FManager->DatabaseName(), &params);
}

// Deletes from the bottom up: points and objects through DeleteLayerFromFile, then each layer, and
// the group's own row last. A lock refused on one layer ends the loop by exception, and the group
// row stays.
void TMap::DeleteLayerGroupFromFile(int layerGroupID)
{
    const TParams params = MapParams({{"ID", layerGroupID}});
    std::vector<int> layers;
    {
        std::unique_ptr<TkxQuery> query(MapCreateQuery(QStringLiteral("SELECT LayerID FROM Layers WHERE LayerGroupID=:ID"), MapNoClient,
                                                       FManager->DatabaseName(), &params));
        for (; !query->Eof(); query->Next())
            layers.push_back(query->Fields().Fields(0)->AsInteger());
    }
    for (int id : layers)
        DeleteLayerFromFile(id);
    MapSQLExec(QStringLiteral("DELETE FROM LayerGroups WHERE LayerGroupID=:ID"), MapNoClient, FManager->DatabaseName(), &params);
}

// Unloaded layers are not read; they contribute the Bounds they already have. ForceUpdateBounds is
// the costly variant that loads everything first.
void TMap::UpdateBounds()
{
    ClearBoundRect(Bounds);
    for (int g = 0; g < LayerGroups.Count(); ++g) {
        LayerGroups.GetLayerGroup(g)->UpdateBounds();
        UnionBoundRect(Bounds, LayerGroups.GetLayerGroup(g)->Bounds);
    }
}

void TMap::ForceUpdateBounds()
{
    PushCursorWait();
    // Restores the cursor through a destructor, so it also happens when loading a layer throws.
    struct TPop {
        ~TPop() { PopCursorWait(); }
    } pop;
    for (int g = 0; g < LayerGroups.Count(); ++g) {
        TMapLayerGroup* group = LayerGroups.GetLayerGroup(g);
        for (int l = 0; l < group->Layers.Count(); ++l) {
            TMapLayer* layer = group->Layers.GetLayer(l);
            layer->ForceLoad();
            for (int o = 0; o < layer->Objects.Count(); ++o)
                layer->Objects.GetObject(o)->ForceLoad();
            // A layer that could not be loaded is skipped by its own UpdateBounds, so without this
            // its old rectangle would still enter the new total.
            ClearBoundRect(layer->Bounds);
        }
        ClearBoundRect(group->Bounds);
    }
    UpdateBounds();
}

int TMap::FixedLayersCount() const
{
    int count = 0;
    for (int g = 0; g < LayerGroups.Count(); ++g)
        for (int l = 0; l < LayerGroups.GetLayerGroup(g)->Layers.Count(); ++l)
            count += LayerGroups.GetLayerGroup(g)->Layers.GetLayer(l)->Flags().Contains(lfFixed) ? 1 : 0;
    return count;
}

// Counts every layer without lfFixed, so this and FixedLayersCount add up to all layers of the
// map.
int TMap::UserLayersCount() const
{
    int count = 0;
    for (int g = 0; g < LayerGroups.Count(); ++g)
        for (int l = 0; l < LayerGroups.GetLayerGroup(g)->Layers.Count(); ++l)
            count += LayerGroups.GetLayerGroup(g)->Layers.GetLayer(l)->Flags().Contains(lfFixed) ? 0 : 1;
    return count;
}

// Writes one line per point in right-aligned columns: X, Y, layer ID, line colour, object number,
// Z, combined style and a filler. Only objects in memory are written. An existing file is
// replaced.
void TMap::SaveToTextFile(const QString& fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    QTextStream out(&file);
    // QString::number ignores the user's locale, so the decimal sign is always a point. 1234.5 at
    // width 11 becomes four spaces and 1234.50; a longer number widens the column instead of being
    // cut.
    const auto num = [](double v, int width) { return QStringLiteral("%1").arg(QString::number(v, 'f', 2), width); };
    const auto integer = [](qint64 v, int width) { return QStringLiteral("%1").arg(v, width); };
    int running = 0;
    for (int g = 0; g < LayerGroups.Count(); ++g) {
        TMapLayerGroup* group = LayerGroups.GetLayerGroup(g);
        for (int l = 0; l < group->Layers.Count(); ++l) {
            TMapLayer* layer = group->Layers.GetLayer(l);
            for (int o = 0; o < layer->Objects.Count(); ++o) {
                TMapObject* object = layer->Objects.GetObject(o);
                // Numbers objects from 1 across the whole map, so all points of one object share a
                // number by which a reader can group them.
                ++running;
                for (int p = 0; p < object->PointCount(); ++p) {
                    const TMapPoint* point = object->Point(p);
                    out << num(point->GetX(), 11) << num(point->GetY(), 11) << integer(layer->GetID(), 12)
                        << integer(object->Style().LineColor, 12) << integer(running, 12) << num(point->GetZ(), 12)
                        << integer(object->Style().LineWidth * 10 + object->Style().FillStyle, 12)
                        << QStringLiteral("%1").arg(QStringLiteral("..........."), 12) << '\n';
                }
            }
        }
    }
    // The stream buffers its output, so a full disk may show only once it is flushed. The status
    // is therefore checked afterwards.
    out.flush();
    if (out.status() != QTextStream::Ok)
        throw EInOutError(QStringLiteral("Unable to write \"%1\"").arg(fileName));
}

// --- Layer groups -------------------------------------------------------------------------------

TMapLayerGroup::TMapLayerGroup(TMap* map)
    : FMap(map)
{
    if (!map)
        throw EMapError(QStringLiteral("No map specified for new layer group"));
    ClearBoundRect(Bounds);
    map->LayerGroups.Add(this);
}

TMapLayerGroup::~TMapLayerGroup()
{
    FMap->Manager()->ClearActiveEdit(this);
    // Removing a gfSystemWork group is not a change the user has to save.
    if (!FFlags.Contains(gfSystemWork))
        FMap->SetModified(true);
    // Each layer removes itself from the list and reads this group's flags while doing so, so the
    // layers have to go while the group is still whole.
    while (Layers.Count() > 0)
        delete Layers.GetLayer(0);
    FMap->LayerGroups.Remove(this);
}

// Draws from the same sequence as TMapLayer::GetID, on first use.
int TMapLayerGroup::GetID()
{
    if (FLayerGroupID == -9999)
        FLayerGroupID = FMap->ReadOnly() ? FMap->Manager()->NextReadOnlyID() : FMap->Manager()->NextLayerID();
    return FLayerGroupID;
}

void TMapLayerGroup::SetDescription(const QString& name)
{
    if (FMap->FindLayerGroup(name))
        throw EMapError(QStringLiteral("A layer group by the name ") + name + QStringLiteral(" already exists."));
    FDescription = name;
}

// Any real change also sets gfModified, so passing the current flags without gfModified leaves it
// set. ClearModifiedFlags uses the direct setter for that reason.
void TMapLayerGroup::SetFlags(TMapLayerGroupFlags flags)
{
    if (flags == FFlags)
        return;
    FFlags = flags + gfModified;
}

QString TMapLayerGroup::FlagsToStr() const
{
    QStringList words;
    if (FFlags.Contains(gfFixed))
        words << QStringLiteral("Fixed");
    if (FFlags.Contains(gfHasData))
        words << QStringLiteral("HasData");
    if (FFlags.Contains(gfSystemWork))
        words << QStringLiteral("Work");
    if (FFlags.Contains(gfManualLoading))
        words << QStringLiteral("ManualLoad");
    return QLatin1Char('[') + words.join(QLatin1Char(',')) + QLatin1Char(']');
}

TMapLayer* TMapLayerGroup::CreateLayer(const QString& name)
{
    // The constructor already adds the layer to the group, yet SetDescription can still throw. The
    // unique_ptr then deletes the layer, whose destructor takes it off the list again. After
    // release the group's list owns it.
    auto layer = std::make_unique<TMapLayer>(this);
    // This special name asks for a generated one, such as "Layer 12" when the next UsrLayerID is
    // 12.
    if (name == QLatin1String("$AUTO$"))
        layer->SetDescription(QStringLiteral("Layer ") + QString::number(FMap->Manager()->GetNextID(QStringLiteral("UsrLayerID"))));
    else
        layer->SetDescription(name);
    return layer.release();
}

// Asks for the row itself and not for a flag. GetID gives the group a number if it had none, so
// the call can change the group even when the answer is false.
bool TMapLayerGroup::ExistsOnDisk()
{
    const TParams params = MapParams({{"ID", GetID()}});
    return MapSQLScalar(QStringLiteral("SELECT LayerGroupID FROM LayerGroups WHERE LayerGroupID=:ID"), -1, MapNoClient,
                        FMap->Manager()->DatabaseName(), &params)
           != -1;
}

TMapLayer* TMapLayerGroup::FindLayer(const QString& name) const
{
    const QString wanted = name.toLower().trimmed();
    for (int l = 0; l < Layers.Count(); ++l)
        if (Layers.GetLayer(l)->Description().toLower().trimmed() == wanted)
            return Layers.GetLayer(l);
    return nullptr;
}

TMapLayer* TMapLayerGroup::FindLayerID(int layerID) const
{
    for (int l = 0; l < Layers.Count(); ++l)
        if (Layers.GetLayer(l)->GetID() == layerID)
            return Layers.GetLayer(l);
    return nullptr;
}

TMapObject* TMapLayerGroup::FindObjectID(int objectID) const
{
    for (int l = 0; l < Layers.Count(); ++l)
        if (TMapObject* object = Layers.GetLayer(l)->FindObjectID(objectID))
            return object;
    return nullptr;
}

void TMapLayerGroup::UpdateBounds()
{
    ClearBoundRect(Bounds);
    for (int l = 0; l < Layers.Count(); ++l) {
        Layers.GetLayer(l)->UpdateBounds();
        UnionBoundRect(Bounds, Layers.GetLayer(l)->Bounds);
    }
}

// --- Layers -------------------------------------------------------------------------------------

TMapLayer::TMapLayer(TMapLayerGroup* group)
{
    if (!group)
        throw EMapError(QStringLiteral("No Layer Group specified when creating a new layer"));
    // Checked before the layer joins the group, so a locked group is left unchanged when this
    // throws.
    if (group->Flags().Contains(gfLayersLocked))
        throw EMapError(GroupLockedMessage(group->Description()));
    Loading = true;
    FMap = group->Map();
    ClearBoundRect(Bounds);
    FGroup = group;
    group->Layers.Add(this);
    InitStyle(Style, FMap->Manager());
    // The object list reports through these two callbacks: before a change the layer takes its
    // lock, which may throw and stop the change, and afterwards it is marked modified.
    Objects.OnBeforeChange = [this] { OnBeforeModify(); };
    Objects.OnChange = [this] { OnModify(); };
    // A new layer starts as modified, so AcquireLock returns at once and does not look for a row.
    // It also counts as in memory, so ForceLoad does not try to read it.
    FFlags = TMapLayerFlags{lfVisible, lfEditable, lfInMemory, lfModified};
    if (group->Flags().Contains(gfManualLoading))
        FFlags.Include(lfManualLoading);
    Loading = false;
}

TMapLayer::~TMapLayer()
{
    Manager()->ClearActiveEdit(this);
    // Stops AcquireLock and OnModify from acting while the object list shrinks.
    Loading = true;
    while (Objects.Count() > 0) {
        TMapObject* object = Objects.GetObject(Objects.Count() - 1);
        // The object is cut loose from the layer and dropped from the list before it is freed, so
        // neither side refers to the other during its destruction. Working from the end avoids
        // moving the remaining entries.
        object->FLayer = nullptr;
        Objects.SetCount(Objects.Count() - 1);
        delete object;
    }
    if (!FFlags.Contains(lfSystemWork) && !(FGroup && FGroup->Flags().Contains(gfSystemWork)))
        FMap->SetModified(true);
    // Comes last because the test above still reads the group's flags. The group can be null after
    // SetLayerGroup(nullptr).
    if (FGroup)
        FGroup->Layers.Remove(this);
}

// Frees the layer itself, so the caller must not touch it afterwards. The manager is fetched
// beforehand because Manager() cannot be called on a deleted layer, and the broadcast passes null
// because there is no layer left to name.
void TMapLayer::Delete()
{
    TMapManager* manager = Manager();
    manager->ClearActiveEdit(this);
    delete this;
    manager->BroadcastStatistic(siLayersChanged, nullptr);
}

int TMapLayer::GetID()
{
    if (FLayerID == -9999)
        FLayerID = FMap->ReadOnly() ? Manager()->NextReadOnlyID() : Manager()->NextLayerID();
    return FLayerID;
}

// Names are unique over the whole map, not just within the group. A clash does not fail: if
// "Roads" and "Roads (1)" exist, a new "Roads" becomes "Roads (2)" and the user is told. The lock
// is taken first, so a refusal leaves the old name.
void TMapLayer::SetDescription(const QString& name)
{
    if (FGroup->Flags().Contains(gfLayersLocked))
        throw EMapError(GroupLockedMessage(FGroup->Description()));
    AcquireLock();
    TMapLayer* other = FMap->FindLayer(name);
    if (other && other != this) {
        // The unique variant: the name with the first free number after it.
        QString unique;
        for (int n = 1;; ++n) {
            unique = name + QStringLiteral(" (%1)").arg(n);
            if (!FMap->FindLayer(unique))
                break;
        }
        ShowMessage(QStringLiteral("Warning: Layer \"%1\" already existed whilst loading .. renamed to %2").arg(name, unique));
        FDescription = unique;
    } else
        FDescription = name;
    if (!Loading)
        SetFlags(FFlags + lfModified);
}

// Moves the layer between groups; null leaves it in none, and then the caller has to keep track of
// it.
void TMapLayer::SetLayerGroup(TMapLayerGroup* group)
{
    AcquireLock();
    if (FGroup)
        FGroup->Layers.Remove(this);
    FGroup = group;
    if (group) {
        group->Layers.Add(this);
        if (FFlags.Contains(lfInMemory))
            group->UpdateBounds();
    }
    // Set explicitly because AcquireLock returns without setting it during fast add, while loading
    // or when there is no current user.
    FFlags.Include(lfModified);
    SendDebug(QStringLiteral("TMapLayer.SetLayerGroup: ") + FDescription + QStringLiteral(" Modified"));
}

// Central point for flag changes, where a change of lfModified also takes or gives back the
// database lock and showing an unloaded layer loads it. Calls made while Loading is set are
// ignored altogether.
void TMapLayer::SetFlags(TMapLayerFlags flags)
{
    if (!Manager() || Loading)
        return;
    if (FMap->ReadOnly())
        flags.Exclude(lfEditable);
    else {
        // The order matters: lfSystemWork removes editing and lfSystemWorkEditable then restores
        // it, so a layer with both ends up editable. Read-only maps skip this branch and never
        // allow editing.
        if (flags.Contains(lfSystemWork))
            flags.Exclude(lfEditable);
        if (flags.Contains(lfSystemWorkEditable))
            flags.Include(lfEditable);
    }
    const bool work = flags.Contains(lfSystemWork);
    const bool adding = flags.Contains(lfModified) && !FFlags.Contains(lfModified);
    const bool removing = !flags.Contains(lfModified) && FFlags.Contains(lfModified);
    // Must run before FFlags is assigned, because AcquireLock returns at once when lfModified is
    // already set. If it throws, the old flags remain.
    if (!work && adding)
        AcquireLock();
    FFlags = flags;
    // Must run after the assignment, because ReleaseLock does nothing while lfModified is still
    // set.
    if (!work && removing)
        ReleaseLock();
    if (FFlags.Contains(lfVisible) && !FFlags.Contains(lfInMemory))
        ForceLoad();
}

void TMapLayer::SetVisible(bool visible)
{
    SetFlags(visible ? FFlags + lfVisible : FFlags - lfVisible);
}

QString TMapLayer::FlagsToStr() const
{
    QStringList words;
    if (FFlags.Contains(lfVisible))
        words << QStringLiteral("Visible");
    if (FFlags.Contains(lfModified))
        words << QStringLiteral("Modified");
    // "Locked" here means that lfEditable is missing. It says nothing about the database lock that
    // GetLockInfo reports.
    words << (FFlags.Contains(lfEditable) ? QStringLiteral("Edit") : QStringLiteral("Locked"));
    if (FFlags.Contains(lfFixed))
        words << QStringLiteral("Fixed");
    if (FFlags.Contains(lfHasData))
        words << QStringLiteral("HasData");
    if (FFlags.Contains(lfInMemory))
        words << QStringLiteral("InMemory");
    if (FFlags.Contains(lfSystemWork))
        words << QStringLiteral("Work");
    if (FFlags.Contains(lfManualLoading))
        words << QStringLiteral("ManualLoad");
    if (FFlags.Contains(lfTrackChanges))
        words << QStringLiteral("TrackChanges");
    return QLatin1Char('[') + words.join(QLatin1Char(',')) + QLatin1Char(']');
}

void TMapLayer::SetMinViewSize(double value)
{
    if (value == FMinViewSize)
        return;
    // The lock comes before the new value, so a refused edit leaves the layer as it was. The other
    // property setters follow the same order.
    AcquireLock();
    FMinViewSize = value;
    OnModify();
}

void TMapLayer::SetMaxViewSize(double value)
{
    if (value == FMaxViewSize)
        return;
    AcquireLock();
    FMaxViewSize = value;
    OnModify();
}

void TMapLayer::SetRestrictedObjectType(int type)
{
    if (type == FRestrictedObjectType)
        return;
    AcquireLock();
    FRestrictedObjectType = type;
    // A restriction also switches the current type to match. Lifting it with 0 keeps the current
    // type as it is.
    if (type != 0)
        CurrentObjectType = type;
    OnModify();
}

void TMapLayer::OnBeforeModify()
{
    AcquireLock();
}

// Marks the layer directly and relies on the lock having been taken already. During fast add or
// loading nothing is marked, so filling a layer from the database does not make it look edited.
void TMapLayer::OnModify()
{
    if (!Manager()->FastAdd() && !Loading)
        FFlags.Include(lfModified);
}

bool TMapLayer::ExistsOnDisk()
{
    const TParams params = MapParams({{"ID", GetID()}});
    return MapSQLScalar(QStringLiteral("SELECT LayerID FROM Layers WHERE LayerID=:ID"), -1, MapNoClient, Manager()->DatabaseName(), &params)
           != -1;
}

// Does nothing for a layer already in memory or one flagged LoadIncomplete, so callers can use it
// freely before they need the objects.
void TMapLayer::ForceLoad()
{
    if (!FFlags.Contains(lfInMemory) && !LoadIncomplete)
        LoadFromFile();
}

void TMapLayer::Unload()
{
    SendDebug(QStringLiteral("Unloading Layer \"") + FDescription + QStringLiteral("\""));
    if (!FFlags.Contains(lfInMemory))
        return;
    // The earlier fast-add state is saved and put back, so unloading inside a larger bulk
    // operation does not end that operation's quiet mode.
    const bool fastAdd = Manager()->FastAdd();
    Manager()->SetFastAddNoUpdate(true);
    Loading = true;
    while (Objects.Count() > 0) {
        TMapObject* object = Objects.GetObject(Objects.Count() - 1);
        object->FLayer = nullptr;
        Objects.SetCount(Objects.Count() - 1);
        delete object;
    }
    Loading = false;
    Manager()->SetFastAddNoUpdate(fastAdd);
    // A work layer keeps lfInMemory although it is now empty, so ForceLoad will not try to read it
    // from the database.
    if (!FFlags.Contains(lfSystemWork))
        FFlags.Exclude(lfInMemory);
}

TMapObject* TMapLayer::FindObjectID(int objectID) const
{
    for (int o = 0; o < Objects.Count(); ++o)
        if (Objects.GetObject(o)->GetID() == objectID)
            return Objects.GetObject(o);
    return nullptr;
}

// Measures to the objects' points and not to the lines between them, so a long line passing close
// by can lose to an object with a nearer point. On a tie the earlier object wins, and the result
// is null if there are no points.
TMapObject* TMapLayer::GetNearestObject(double x, double y) const
{
    double best = 1e38;
    TMapObject* nearest = nullptr;
    for (int o = 0; o < Objects.Count(); ++o) {
        TMapObject* object = Objects.GetObject(o);
        for (int p = 0; p < object->PointCount(); ++p) {
            const double d = LogPtDistance(FMap->CoordSystem, LogPoint(object->Point(p)->GetX(), object->Point(p)->GetY()), LogPoint(x, y));
            if (d < best) {
                best = d;
                nearest = object;
            }
        }
    }
    return nearest;
}

double TMapLayer::Area() const
{
    // An unloaded layer gives 0 and is not loaded for the purpose, so 0 can mean either no area or
    // not known. AreaString returns an empty text in both cases.
    if (!FFlags.Contains(lfInMemory))
        return 0;
    double sum = 0;
    for (int o = 0; o < Objects.Count(); ++o)
        sum += Objects.GetObject(o)->Area();
    return sum;
}

double TMapLayer::Length() const
{
    if (!FFlags.Contains(lfInMemory))
        return 0;
    double sum = 0;
    for (int o = 0; o < Objects.Count(); ++o)
        sum += Objects.GetObject(o)->Length();
    return sum;
}

QString TMapLayer::AreaString() const
{
    const double area = Area();
    return FFlags.Contains(lfInMemory) && area > 0 ? BestTextArea(area) : QString();
}

QString TMapLayer::LengthString() const
{
    const double length = Length();
    return FFlags.Contains(lfInMemory) && length > 0 ? BestTextDistance(length) : QString();
}

// Creates the copy in the same group, where a name already in use gets a number from
// SetDescription. Only objects in memory with an ExpiryDate of 0 are copied, so an unloaded layer
// gives an empty copy.
TMapLayer* TMapLayer::Copy(const QString& description)
{
    TMapLayer* copy = FMap->CreateLayer(FGroup, description);
    for (int o = 0; o < Objects.Count(); ++o)
        if (Objects.GetObject(o)->ExpiryDate == 0)
            Objects.GetObject(o)->CopyToLayer(copy);
    return copy;
}

void TMapLayer::DeleteObjectsByRect(const TMapRect& rect, bool inside)
{
    AcquireLock();
    // Unloaded objects could not be compared with the rectangle, so they are brought in first,
    // after the lock has been granted.
    ForceLoad();
    // Runs backwards because removing an entry moves the later ones down; going forwards would
    // skip the object after each removal.
    for (int o = Objects.Count() - 1; o >= 0; --o) {
        TMapObject* object = Objects.GetObject(o);
        if (object->ExpiryDate != 0 && IsRectInside(object->Bounds, rect) == inside) {
            // Out of the list first, then freed: nothing is left pointing at it.
            Objects.Delete(o);
            object->FLayer = nullptr;
            delete object;
        }
    }
}

void TMapLayer::DeleteObjectsInRect(const TMapRect& rect)
{
    DeleteObjectsByRect(rect, true);
}

void TMapLayer::DeleteObjectsOutsideRect(const TMapRect& rect)
{
    DeleteObjectsByRect(rect, false);
}

void TMapLayer::DeleteAttachedObjects(int objectID)
{
    for (int o = Objects.Count() - 1; o >= 0; --o) {
        TMapObject* object = Objects.GetObject(o);
        if (object->ExtraID == objectID)
            delete object;
    }
}

void TMapLayer::UpdateBounds()
{
    // Without objects there is nothing to measure, so the layer keeps its last known rectangle and
    // still counts in the bounds of its group.
    if (!FFlags.Contains(lfInMemory))
        return;
    ClearBoundRect(Bounds);
    for (int o = 0; o < Objects.Count(); ++o) {
        Objects.GetObject(o)->UpdateBounds();
        UnionBoundRect(Bounds, Objects.GetObject(o)->Bounds);
    }
}

// Claims the layer's row for the current user or throws, and on success sets lfModified. It
// returns at once if that flag is already set, while loading, in fast add, or when the user ID is
// 0, which turns locking off. Callers must run it before they change anything.
void TMapLayer::AcquireLock()
{
    TMapManager* manager = Manager();
    if (Loading || FFlags.Contains(lfModified) || manager->FastAdd() || manager->CurrentUserID == 0)
        return;
    if (FMap->ReadOnly())
        throw EMapReadOnly(QStringLiteral("The map is \"view only\" and cannot be edited."));
    const QString db = manager->DatabaseName();
    const TParams idParams = MapParams({{"ID", GetID()}});
    // The layer's own Revision serves as the default, so a layer with no row yet passes the
    // comparison. A different stored number means someone saved the layer after it was loaded
    // here, and editing would start from old data.
    const int stored = MapSQLScalar(QStringLiteral("SELECT Revision FROM Layers WHERE LayerID=:ID"), Revision, MapNoClient, db, &idParams);
    if (stored != Revision)
        throw EMapLockError(QStringLiteral("You cannot edit this layer, as another user has edited it in since you have loaded it.\r\nYou "
                                           "will need to revert/restart mapping to get the latest revision of the layer."));
    if (manager->LockRetries <= 0)
        throw EMapLockError(LockedMessage(FDescription));
    bool pushed = false;
    const auto restore = [&] {
        if (pushed)
            PopCursorWait();
    };
    try {
        for (int attempt = 0; attempt < manager->LockRetries; ++attempt) {
            const TParams params = MapParams({{"UserID", manager->CurrentUserID}, {"Now", double(manager->GetNow())}, {"ID", GetID()}});
            // The NULL condition makes testing and claiming one statement, so two users cannot
            // both take a free lock. A row that is already held is left alone.
            MapSQLExec(QStringLiteral("UPDATE Layers SET LockedByID=:UserID, LockDateTime=:Now WHERE LayerID=:ID AND LockedByID IS NULL"),
                       MapNoClient, db, &params);
            // Reading the holder back shows who won, and also accepts a lock this user already
            // had. A layer with no row has nothing to lock and succeeds as well.
            const int holder = MapSQLScalar(QStringLiteral("SELECT LockedByID FROM Layers WHERE LayerID=:ID"), -1, MapNoClient, db, &idParams);
            const bool onFile = MapSQLScalar(QStringLiteral("SELECT Count(*) FROM Layers WHERE LayerID=:ID"), 0, MapNoClient, db, &idParams) > 0;
            if (!onFile || holder == manager->CurrentUserID) {
                FFlags.Include(lfModified);
                restore();
                return;
            }
            // The wait cursor appears only after a first failed attempt, and once however many
            // follow, so the usual quick success does not make it flicker.
            if (!pushed) {
                PushCursorWait();
                pushed = true;
            }
            // A negative setting has to become 0 here, since converting it to unsigned would give
            // an enormous wait. With 3 retries and 500 ms the call gives up after about 1.5
            // seconds plus the queries.
            QThread::msleep(ulong(qMax(0, manager->LockTimeoutMilliSecs)));
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    throw EMapLockError(LockedMessage(FDescription));
}

// Does nothing while lfModified is set, so the flag has to be cleared first, as SetFlags does.
void TMapLayer::ReleaseLock()
{
    TMapManager* manager = Manager();
    if (FMap->ReadOnly() || Loading || manager->CurrentUserID == 0 || FFlags.Contains(lfModified))
        return;
    const TParams params = MapParams({{"ID", GetID()}, {"UserID", manager->CurrentUserID}});
    // The user condition ensures that only this user's own lock is cleared, even if the row has
    // changed hands since.
    MapSQLExec(QStringLiteral("UPDATE Layers SET LockedByID=NULL, LockDateTime=NULL WHERE LayerID=:ID AND LockedByID=:UserID"), MapNoClient,
               manager->DatabaseName(), &params);
}

// Clears the lock whoever holds it, which is why it is limited to administrators; for others it
// returns silently. Unsaved changes of one's own have to be saved or reverted first.
void TMapLayer::ForceReleaseLock()
{
    if (!Manager()->IsAdmin)
        return;
    if (FFlags.Contains(lfModified))
        throw Exception(QStringLiteral("You have the layer locked!  Save or Revert changes to unlock."));
    const TParams params = MapParams({{"ID", GetID()}});
    MapSQLExec(QStringLiteral("UPDATE Layers SET LockedByID=NULL, LockDateTime=NULL WHERE LayerID=:ID"), MapNoClient, Manager()->DatabaseName(),
               &params);
}

// Reads the holder and time from the layer's row, with NULL turned into 0 for nobody. The two
// branches differ only when there is no row: a modified layer is then reported as held by the
// current user since now, an unmodified one as not locked.
TMapLockInfo TMapLayer::GetLockInfo()
{
    TMapManager* manager = Manager();
    if (manager->CurrentUserID == 0)
        return {};
    if (FFlags.Contains(lfModified)) {
        // A layer never stored is held by its maker; a stored one by whoever its row names.
        const TParams params = MapParams({{"ID", GetID()}});
        std::unique_ptr<TkxQuery> query(MapCreateQuery(QStringLiteral("SELECT LockedByID,LockDateTime FROM Layers WHERE LayerID=:ID"),
                                                       MapNoClient, manager->DatabaseName(), &params));
        if (query->Eof())
            return {manager->CurrentUserID, manager->GetNow()};
        return {query->Fields().Fields(0)->IsNull() ? 0 : query->Fields().Fields(0)->AsInteger(),
                query->Fields().Fields(1)->IsNull() ? 0 : query->Fields().Fields(1)->AsFloat()};
    }
    const TParams params = MapParams({{"ID", GetID()}});
    std::unique_ptr<TkxQuery> query(MapCreateQuery(QStringLiteral("SELECT LockedByID,LockDateTime FROM Layers WHERE LayerID=:ID"), MapNoClient,
                                                   manager->DatabaseName(), &params));
    if (query->Eof())
        return {};
    return {query->Fields().Fields(0)->IsNull() ? 0 : query->Fields().Fields(0)->AsInteger(),
            query->Fields().Fields(1)->IsNull() ? 0 : query->Fields().Fields(1)->AsFloat()};
}

bool TMapLayer::IsLockedByMe()
{
    TMapManager* manager = Manager();
    // With locking turned off no one else can hold the layer, so the answer is true without a
    // query.
    if (manager->CurrentUserID == 0)
        return true;
    return GetLockInfo().LockedByID == manager->CurrentUserID;
}
